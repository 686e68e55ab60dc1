// The editor's text for screen readers, read through the linear positions of its documents.
#include "vizivodu/editing/control/VDAccessibleText.h"

#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/layout/formatting/CVDFData.h"
#include "vizivodu/viewer/VDLinear.h"

#include <algorithm>

namespace vizivodu {

namespace {

// Screen readers find lines by "\n"; a one-character break is shown as that, so offsets stay.
rtl::UnicodeString ForReaders(rtl::UnicodeString text) {
    if (LinearLineBreakLength == 1) {
        std::replace(text.begin(), text.end(), u'\r', u'\n');
    }
    return text;
}

// The caret's x at (dItemNo, dItemOffs), measured as the caret's own stops are.
int32_t CaretX(TCustomVDFormattedData &data, int32_t dItemNo, int32_t dItemOffs) {
    const TVDDrawLineInfo &d = *data.DrawItems[dItemNo];
    if (!data.GetItem(d.ItemNo)->IsText()) {
        return dItemOffs > data.GetOffsBeforeDrawItem(dItemNo) ? d.Left + d.Width : d.Left;
    }
    const std::vector<int32_t> xs =
        data.GetDrawItemCaretXs(dItemNo, {.AddSpaceAtLeft = true, .VerticalFonts = false});
    return xs[static_cast<size_t>(std::clamp(dItemOffs - 1, 0, d.Length))];
}

// The rectangle between left and right on the line of draw item dItemNo, in its document's
// coordinates: the whole line's height, so that characters of one line share their top however
// their fonts differ.
rtl::TRect OnDrawItem(TCustomVDFormattedData &data, int32_t dItemNo, int32_t left, int32_t right) {
    int32_t lineTop = 0, lineBottom = 0, first = 0, last = 0;
    data.GetLineVerticalBoundsOrigEx(dItemNo, lineTop, lineBottom, first, last);
    const int32_t top = data.GetTransformedY(lineTop, lineTop, lineBottom);
    return rtl::TRect{std::min(left, right), top,
                      std::max(std::max(left, right), std::min(left, right) + 1),
                      top + lineBottom - lineTop};
}

// Where the character after (itemNo, itemOffs) is drawn, in data's coordinates. At the end of a
// paragraph (or of the text) the character is its break: a narrow box where the caret stands.
bool CharacterAfter(TCustomVDFormattedData &data, int32_t itemNo, int32_t itemOffs,
                    rtl::TRect &rect) {
    int32_t d = -1, dOffs = 0;
    TCustomVDItemInfo &item = *data.GetItem(itemNo);
    if (itemOffs < data.GetOffsAfterItem(itemNo)) {
        // The position after the character finds the draw item it is drawn in (at a wrap, the
        // position before it would find the end of the previous line).
        data.Item2DrawItem(itemNo, item.IsText() ? itemOffs + 1 : itemOffs, d, dOffs, vddpStrict);
        if (d < 0) {
            return false;
        }
        if (!item.IsText()) {
            const TVDDrawLineInfo &di = *data.DrawItems[d];
            rect = OnDrawItem(data, d, di.Left, di.Left + di.Width);
            return true;
        }
        rect = OnDrawItem(data, d, CaretX(data, d, dOffs - 1), CaretX(data, d, dOffs));
        return true;
    }
    if (itemNo + 1 < data.ItemCount() && !data.IsFromNewLine(itemNo + 1)) {
        return CharacterAfter(data, itemNo + 1, data.GetOffsBeforeItem(itemNo + 1), rect);
    }
    data.Item2DrawItem(itemNo, itemOffs, d, dOffs, vddpStrict);
    if (d < 0) {
        return false;
    }
    const int32_t x = CaretX(data, d, dOffs);
    rect = OnDrawItem(data, d, x, x + 1);
    return true;
}

// What a reader reads for an object: a list marker's number or bullet and a label's text (a
// note's mark, a page number) as they are shown; empty for an object read as LinearObjectChar.
rtl::UnicodeString ReadAs(TCustomVDData &data, int32_t itemNo) {
    TCustomVDItemInfo *item = data.GetItem(itemNo);
    if (auto *marker = dynamic_cast<TVDMarkerItemInfo *>(item)) {
        return RawUnicodeToString(marker->AsText(0, &data, {}, u"", false, true, 0));
    }
    if (auto *label = dynamic_cast<TVDLabelItemInfo *>(item)) {
        return label->GetTextForFormatting(&data);
    }
    return {};
}

} // namespace

TVDAccessibleText::TVDAccessibleText(TCustomViziVoduEdit &owner) : FOwner(owner) {}

TVDAccessibleText::~TVDAccessibleText() {
    ui::SetAccessibleText(FOwner, nullptr);
}

void TVDAccessibleText::Register() {
    ui::SetAccessibleText(FOwner, this);
    FKnown = false;
}

rtl::UnicodeString TVDAccessibleText::Text() {
    return ReaderText().Text;
}

rtl::UnicodeString TVDAccessibleText::TextRange(int32_t start, int32_t count) {
    const rtl::UnicodeString text = ReaderText().Text;
    const size_t from = static_cast<size_t>(std::max(start, 0));
    if (count == 0 || from >= text.size()) {
        return {};
    }
    return text.substr(from, count < 0 ? rtl::UnicodeString::npos : static_cast<size_t>(count));
}

int32_t TVDAccessibleText::CharacterCount() {
    return static_cast<int32_t>(Text().size());
}

TVDAccessibleText::TItemText TVDAccessibleText::ReadItem(TCustomVDData &root, int32_t itemNo) {
    TItemText item;
    TCustomVDItemInfo *held = root.GetItem(itemNo);
    item.Item = held;
    std::unique_ptr<TVDStoreSubVDData> state;
    item.Nested = !held->IsText() && held->GetSubVDData(state, vddFirst) != nullptr;
    rtl::UnicodeString linear;
    GetItemLinearText(root, itemNo, linear);
    linear = ForReaders(std::move(linear));
    item.LinearLength = int32_t(linear.size());
    int32_t copied = 0;
    ForEachItemLinearObject(root, itemNo, [&](TCustomVDData &data, int32_t no, int32_t offset) {
        const rtl::UnicodeString shown = ReadAs(data, no);
        if (shown.empty() || offset < copied || offset >= int32_t(linear.size())) {
            return;
        }
        item.Reader.append(linear, size_t(copied), size_t(offset - copied));
        item.Objects.push_back({offset, int32_t(item.Reader.size()), int32_t(shown.size())});
        item.Reader += shown;
        copied = offset + 1;
    });
    if (copied < int32_t(linear.size())) {
        item.Reader.append(linear, size_t(copied));
    }
    return item;
}

int32_t TVDAccessibleText::Skipped(TCustomVDData &root) {
    return root.ItemCount() > 0 && root.IsFromNewLine(0) ? LinearLineBreakLength : 0;
}

TVDAccessibleText::TReaderText TVDAccessibleText::ReaderText() {
    TReaderText reader;
    if (!FOwner.GetStyle() || FOwner.GetVDData().ItemCount() == 0) {
        return reader;
    }
    TCustomVDData &root = FOwner.GetVDData();
    int32_t skip = Skipped(root);
    for (int32_t i = 0; i < root.ItemCount(); ++i) {
        const TItemText item = ReadItem(root, i);
        const int32_t linearAt = reader.LinearLength, readerAt = int32_t(reader.Text.size());
        for (const TReaderText::TObject &o : item.Objects) {
            reader.Objects.push_back(
                {linearAt + o.Linear - skip, readerAt + o.Reader - skip, o.Length});
        }
        reader.Text.append(item.Reader, size_t(std::min<int32_t>(skip, item.Reader.size())));
        reader.LinearLength += item.LinearLength - skip;
        skip = 0;
    }
    return reader;
}

int32_t TVDAccessibleText::TReaderText::ToReader(int32_t linear) const {
    int32_t shift = 0;
    for (const TObject &o : Objects) {
        if (o.Linear >= linear) {
            break;
        }
        shift += o.Length - 1;
    }
    return linear + shift;
}

int32_t TVDAccessibleText::TReaderText::ToLinear(int32_t reader, int32_t &part) const {
    part = 0;
    int32_t shift = 0;
    for (const TObject &o : Objects) {
        if (reader < o.Reader) {
            break;
        }
        if (reader < o.Reader + o.Length) {
            part = reader - o.Reader;
            return o.Linear;
        }
        shift += o.Length - 1;
    }
    return reader - shift;
}

const TVDAccessibleText::TReaderText::TObject *
TVDAccessibleText::TReaderText::ObjectAt(int32_t linear) const {
    for (const TObject &o : Objects) {
        if (o.Linear == linear) {
            return &o;
        }
    }
    return nullptr;
}

void TVDAccessibleText::LinearAnchorAndCaret(int32_t &anchor, int32_t &caret) {
    int32_t start = 0, length = 0;
    if (FOwner.GetStyle() && FOwner.GetVDData().ItemCount() > 0) {
        GetLinearSelection(FOwner, start, length);
    }
    anchor = start;
    caret = start + length;
}

void TVDAccessibleText::AnchorAndCaret(int32_t &anchor, int32_t &caret) {
    LinearAnchorAndCaret(anchor, caret);
    const TReaderText reader = ReaderText();
    anchor = reader.ToReader(anchor);
    caret = reader.ToReader(caret);
}

int32_t TVDAccessibleText::CaretOffset() {
    int32_t anchor = 0, caret = 0;
    AnchorAndCaret(anchor, caret);
    return caret;
}

void TVDAccessibleText::Selection(int32_t &start, int32_t &end) {
    int32_t anchor = 0, caret = 0;
    AnchorAndCaret(anchor, caret);
    start = std::min(anchor, caret);
    end = std::max(anchor, caret);
}

void TVDAccessibleText::SetSelection(int32_t anchor, int32_t caret) {
    if (!FOwner.GetStyle() || FOwner.GetVDData().ItemCount() == 0) {
        return;
    }
    const TReaderText reader = ReaderText();
    int32_t part = 0;
    const int32_t linearAnchor = reader.ToLinear(anchor, part);
    const int32_t linearCaret = reader.ToLinear(caret, part);
    SetLinearSelection(FOwner, linearAnchor, linearCaret - linearAnchor);
    FOwner.GetTopLevelEditor()->GetEditVDData().ChangeCaret(false, true, true, false);
    FOwner.Invalidate();
    FOwner.UpdateSystemCaret();
    Update();
}

bool TVDAccessibleText::ReadOnly() {
    return FOwner.GetReadOnly();
}

bool TVDAccessibleText::CharacterRect(int32_t offset, gfx::TRect &rect) {
    const TReaderText reader = ReaderText();
    if (offset < 0 || offset > int32_t(reader.Text.size())) {
        return false;
    }
    int32_t part = 0;
    const int32_t linear = reader.ToLinear(offset, part);
    if (!LinearCharacterRect(linear, reader.LinearLength, rect)) {
        return false;
    }
    // An object read as several characters shares its box among them.
    if (const TReaderText::TObject *o = reader.ObjectAt(linear)) {
        const int32_t left = rect.Left, width = rect.Right - rect.Left;
        rect.Left = left + width * part / o->Length;
        rect.Right = std::max(rect.Left + 1, left + width * (part + 1) / o->Length);
    }
    return true;
}

bool TVDAccessibleText::LinearCharacterRect(int32_t linear, int32_t linearLength,
                                            gfx::TRect &rect) {
    if (!FOwner.GetStyle() || FOwner.GetVDData().ItemCount() == 0 || linear < 0 ||
        linear > linearLength) {
        return false;
    }
    int32_t pos = linear, itemOffs = 0, itemNo = -1;
    TCustomVDData *found = nullptr;
    if (!LinearToViziVodu(FOwner, FOwner.GetVDData(), pos, itemOffs, itemNo, found)) {
        return false;
    }
    auto *data = dynamic_cast<TCustomVDFormattedData *>(found);
    rtl::TRect r{};
    if (!data || !CharacterAfter(*data, itemNo, itemOffs, r)) {
        return false;
    }
    // A sub-document's origin is in the root's coordinates, as the scroll position is.
    const rtl::TPoint origin = data->GetOrigin();
    const rtl::TPoint topLeft = FOwner.DocumentToClient({r.Left + origin.X, r.Top + origin.Y});
    rect = gfx::TRect{topLeft.X, topLeft.Y, topLeft.X + r.Right - r.Left,
                      topLeft.Y + r.Bottom - r.Top};
    return true;
}

int32_t TVDAccessibleText::OffsetAtPoint(gfx::TPoint point) {
    const TReaderText reader = ReaderText();
    const int32_t linear = LinearOffsetAtPoint(point, reader.LinearLength);
    if (linear < 0) {
        return -1;
    }
    const int32_t offset = reader.ToReader(linear);
    const TReaderText::TObject *o = reader.ObjectAt(linear);
    gfx::TRect r{};
    if (!o || !LinearCharacterRect(linear, reader.LinearLength, r) || r.Right <= r.Left) {
        return offset;
    }
    // The part whose share of the box (as CharacterRect divides it) holds the point.
    int32_t part = o->Length - 1;
    while (part > 0 && point.X < r.Left + (r.Right - r.Left) * part / o->Length) {
        --part;
    }
    return offset + part;
}

int32_t TVDAccessibleText::LinearOffsetAtPoint(gfx::TPoint point, int32_t linearLength) {
    if (!FOwner.GetStyle() || FOwner.GetVDData().ItemCount() == 0) {
        return -1;
    }
    TCustomVDFormattedData *data = nullptr;
    int32_t itemNo = -1, itemOffs = 0;
    // A strict hit misses objects the caret cannot stand before (a list marker): the nearest
    // position then tells which characters to look at.
    if ((!FOwner.GetItemAt(point.X, point.Y, data, itemNo, itemOffs, true) || !data) &&
        (!FOwner.GetItemAt(point.X, point.Y, data, itemNo, itemOffs, false) || !data)) {
        return -1;
    }
    int32_t pos = 0;
    if (!ViziVoduToLinear(FOwner, FOwner.GetVDData(), data, pos, itemOffs, itemNo)) {
        return -1;
    }
    pos -= FOwner.GetVDData().IsFromNewLine(0) ? LinearLineBreakLength : 0;
    // The hit gives the nearest position; the character is the one after or before it.
    const auto contains = [&](int32_t offset) {
        gfx::TRect r{};
        return LinearCharacterRect(offset, linearLength, r) && r.Left <= point.X &&
               point.X < r.Right && r.Top <= point.Y && point.Y < r.Bottom;
    };
    if (contains(pos)) {
        return pos;
    }
    return pos > 0 && contains(pos - 1) ? pos - 1 : -1;
}

void TVDAccessibleText::ItemsFormatted(int32_t firstItemNo, int32_t lastItemNo, int32_t itemCount) {
    if (!FKnown) {
        return;
    }
    if (FDirtyFirst > FDirtyLast) {
        FDirtyFirst = firstItemNo;
        FDirtyLast = lastItemNo;
    } else {
        // Items inserted or removed since the last formatting lie in this one's range: those
        // before it kept their numbers, those after it moved by the change in count.
        const int32_t moved = FDirtyLast + itemCount - FDirtyCount;
        FDirtyFirst = std::min(FDirtyFirst, firstItemNo);
        FDirtyLast = std::max({FDirtyLast, moved, lastItemNo});
    }
    FDirtyFirst = std::max(FDirtyFirst, 0);
    FDirtyLast = std::min(FDirtyLast, itemCount - 1);
    FDirtyCount = itemCount;
}

void TVDAccessibleText::ReadAllItems() {
    FItems.clear();
    FLengths.clear();
    FNestedItems = 0;
    FBeforeAt = 0;
    FBefore = {};
    TCustomVDData &root = FOwner.GetVDData();
    for (int32_t i = 0; i < root.ItemCount(); ++i) {
        TItemText item = ReadItem(root, i);
        FNestedItems += item.Nested ? 1 : 0;
        FLengths.push_back({int32_t(item.Reader.size()), item.LinearLength});
        FItems.push_back(std::move(item));
    }
    FSkip = Skipped(root);
}

TVDAccessibleText::TItemLengths TVDAccessibleText::KnownBefore(int32_t itemNo) {
    // Walked from the last item asked for (the caret's, again and again while one types).
    while (FBeforeAt < itemNo) {
        FBefore.Reader += FLengths[size_t(FBeforeAt)].Reader;
        FBefore.Linear += FLengths[size_t(FBeforeAt)].Linear;
        ++FBeforeAt;
    }
    while (FBeforeAt > itemNo) {
        --FBeforeAt;
        FBefore.Reader -= FLengths[size_t(FBeforeAt)].Reader;
        FBefore.Linear -= FLengths[size_t(FBeforeAt)].Linear;
    }
    return FBefore;
}

namespace {

// The text of the items from first to last, with the first skip characters left out.
template <class TItems>
rtl::UnicodeString Joined(const TItems &items, int32_t first, int32_t last, int32_t skip) {
    rtl::UnicodeString text;
    for (int32_t i = first; i <= last; ++i) {
        text += items[size_t(i)].Reader;
    }
    return text.erase(0, std::min(size_t(skip), text.size()));
}

// What the objects of the items from first to last read as, one after another (each ended by
// U+0001).
template <class TItems>
rtl::UnicodeString ObjectsRead(const TItems &items, int32_t first, int32_t last) {
    rtl::UnicodeString text;
    for (int32_t i = first; i <= last; ++i) {
        for (const auto &o : items[size_t(i)].Objects) {
            text.append(items[size_t(i)].Reader, size_t(o.Reader), size_t(o.Length));
            text += u'\x01';
        }
    }
    return text;
}

} // namespace

namespace {

// Tells listeners that was, at offset at, became now: the common start and end stay, what lies
// between was replaced.
void TellReplaced(ui::TControl &control, int32_t at, const rtl::UnicodeString &was,
                  const rtl::UnicodeString &now) {
    if (was == now) {
        return;
    }
    const size_t most = std::min(was.size(), now.size());
    size_t head = 0;
    while (head < most && was[head] == now[head]) {
        ++head;
    }
    size_t tail = 0;
    while (tail < most - head && was[was.size() - 1 - tail] == now[now.size() - 1 - tail]) {
        ++tail;
    }
    const int32_t from = at + int32_t(head);
    ui::AccessibleTextRemoved(control, from, was.substr(head, was.size() - head - tail));
    ui::AccessibleTextInserted(control, from, now.substr(head, now.size() - head - tail));
}

} // namespace

bool TVDAccessibleText::SpliceItems(int32_t first, int32_t lastOld, int32_t last) {
    TCustomVDData &root = FOwner.GetVDData();
    std::vector<TItemText> fresh;
    for (int32_t i = first; i <= last; ++i) {
        fresh.push_back(ReadItem(root, i));
    }
    const bool numbersMoved =
        ObjectsRead(FItems, first, lastOld) != ObjectsRead(fresh, 0, int32_t(fresh.size()) - 1);
    const int32_t skip = Skipped(root);
    const rtl::UnicodeString was = Joined(FItems, first, lastOld, first == 0 ? FSkip : 0);
    const rtl::UnicodeString now =
        Joined(fresh, 0, int32_t(fresh.size()) - 1, first == 0 ? skip : 0);
    const int32_t at = first == 0 ? 0 : KnownBefore(first).Reader - FSkip;
    for (int32_t i = first; i <= lastOld; ++i) {
        FNestedItems -= FItems[size_t(i)].Nested ? 1 : 0;
    }
    if (first < FBeforeAt) {
        FBeforeAt = 0;
        FBefore = {};
    }
    FItems.erase(size_t(first), size_t(lastOld - first + 1));
    FLengths.erase(size_t(first), size_t(lastOld - first + 1));
    for (size_t i = 0; i < fresh.size(); ++i) {
        FNestedItems += fresh[i].Nested ? 1 : 0;
        FLengths.insert(size_t(first) + i,
                        {int32_t(fresh[i].Reader.size()), fresh[i].LinearLength});
        FItems.insert(size_t(first) + i, std::move(fresh[i]));
    }
    FSkip = skip;
    TellReplaced(FOwner, at, was, now);
    return numbersMoved;
}

void TVDAccessibleText::ReplaceItems(int32_t first, int32_t lastOld, int32_t last) {
    if (!SpliceItems(first, lastOld, last)) {
        return;
    }
    // A list marker or a numbered label came, went or changed: the numbers after it may have
    // changed, though their paragraphs were not formatted again.
    for (int32_t i = last + 1; i < int32_t(FItems.size()); ++i) {
        if (!FItems[size_t(i)].Objects.empty()) {
            SpliceItems(i, i, i);
        }
    }
}

void TVDAccessibleText::UpdateItems() {
    TCustomVDData &root = FOwner.GetVDData();
    const int32_t count = root.ItemCount(), known = int32_t(FItems.size());
    int32_t first = FDirtyFirst, last = FDirtyLast;
    FDirtyFirst = 0;
    FDirtyLast = -1;
    // An open cell changes without formatting the document around it.
    if (TCustomVDItemInfo *table = root.GetChosenItem()) {
        const int32_t itemNo = root.GetItemNo(table);
        first = first > last ? itemNo : std::min(first, itemNo);
        last = std::max(last, itemNo);
    }
    if (first > last && count == known) {
        // A change reported after its formatting was read (or one inside a closed cell): only
        // the documents within items may have changed unformatted here.
        for (int32_t i = 0; FNestedItems > 0 && i < known; ++i) {
            if (FItems[size_t(i)].Nested) {
                ReplaceItems(i, i, i);
            }
        }
        return;
    }
    const int32_t lastOld = last - (count - known);
    // Only the formatted items changed when the known ones around them are today's; a change
    // that the formatted range does not explain reads every item again.
    const bool bounded =
        first >= 0 && first <= last && last < count && lastOld >= first - 1 && lastOld < known &&
        (first == 0 || FItems[size_t(first - 1)].Item == root.GetItem(first - 1)) &&
        (lastOld + 1 == known
             ? last + 1 == count
             : last + 1 < count && FItems[size_t(lastOld + 1)].Item == root.GetItem(last + 1));
    if (bounded) {
        // The first item's line break is left out of the text: the item after a new first one
        // shows its break now, and the one after a removed first one hides it.
        const int32_t more = first == 0 && lastOld + 1 < known ? 1 : 0;
        ReplaceItems(first, lastOld + more, last + more);
    } else {
        ReplaceItems(0, known - 1, count - 1);
    }
}

int32_t TVDAccessibleText::KnownOffset(TCustomVDData &root, TCustomVDFormattedData &data,
                                       int32_t itemNo, int32_t itemOffs) {
    int32_t rootItemNo = itemNo, linear = 0;
    if (&data == &root) {
        if (itemNo < 0 || itemNo >= int32_t(FItems.size())) {
            return 0;
        }
        const int32_t lineBreak = root.IsFromNewLine(itemNo) ? LinearLineBreakLength : 0;
        if (root.GetItem(itemNo)->IsText()) {
            linear = lineBreak + ItemOffsToLinear(root, itemNo, itemOffs) - 1;
        } else {
            linear = itemOffs > 0 ? FLengths[size_t(itemNo)].Linear : lineBreak;
        }
    } else {
        rootItemNo = root.GetItemNo(root.GetChosenItem());
        if (rootItemNo < 0 || rootItemNo >= int32_t(FItems.size()) ||
            !ItemToLinear(FOwner, root, rootItemNo, &data, linear, itemOffs, itemNo)) {
            return 0;
        }
    }
    int32_t reader = linear;
    for (const TReaderText::TObject &o : FItems[size_t(rootItemNo)].Objects) {
        if (o.Linear < linear) {
            reader += o.Length - 1;
        }
    }
    return std::max(KnownBefore(rootItemNo).Reader + reader - FSkip, 0);
}

void TVDAccessibleText::KnownAnchorAndCaret(int32_t &anchor, int32_t &caret) {
    anchor = caret = 0;
    TCustomVDData &root = FOwner.GetVDData();
    auto *chosen = dynamic_cast<TCustomVDFormattedData *>(root.GetTopLevelChosenVDData());
    if (!chosen || chosen->FSelStartNo < 0 || chosen->FSelEndNo < 0) {
        return;
    }
    int32_t s = 0, so = 0, e = 0, eo = 0;
    chosen->GetSelectionBounds(s, so, e, eo, false);
    anchor = KnownOffset(root, *chosen, s, so);
    caret = KnownOffset(root, *chosen, e, eo);
}

void TVDAccessibleText::Update() {
    if (!ui::AccessibilityActive() || !FOwner.GetStyle()) {
        FKnown = false;
        return;
    }
    if (!FKnown) {
        ReadAllItems();
        FKnown = true;
        FTextChanged = false;
        FDirtyFirst = 0;
        FDirtyLast = -1;
        int32_t anchor = 0;
        KnownAnchorAndCaret(anchor, FCaret);
        FSelStart = std::min(anchor, FCaret);
        FSelEnd = std::max(anchor, FCaret);
        return;
    }
    if (FTextChanged || FDirtyFirst <= FDirtyLast) {
        FTextChanged = false;
        UpdateItems();
    }
    int32_t anchor = 0, caret = 0;
    KnownAnchorAndCaret(anchor, caret);
    const int32_t selStart = std::min(anchor, caret), selEnd = std::max(anchor, caret);
    // A caret without a selection that moves is no change of the selection.
    if ((selStart != FSelStart || selEnd != FSelEnd) &&
        (selStart != selEnd || FSelStart != FSelEnd)) {
        ui::AccessibleSelectionChanged(FOwner, selStart, selEnd);
    }
    FSelStart = selStart;
    FSelEnd = selEnd;
    if (caret != FCaret) {
        FCaret = caret;
        ui::AccessibleCaretMoved(FOwner, caret);
    }
}

} // namespace vizivodu

namespace vizivodu {

void TCustomViziVoduEdit::RegisterAccessibleText() {
    if (!FAccessibleText) {
        FAccessibleText = std::make_unique<TVDAccessibleText>(*this);
    }
    FAccessibleText->Register();
}

} // namespace vizivodu
