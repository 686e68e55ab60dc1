// What a screen reader asks of the editor's text (a range of it, the lines around an offset, the
// caret, a character's box, the character at a point), answered from the items known since the
// last change: a question reads the items it touches, not the document.
#include "vizivodu/editing/control/VDAccessibleText.h"

#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/layout/formatting/CVDFData.h"
#include "vizivodu/viewer/VDLinear.h"

#include <algorithm>

namespace vizivodu {

namespace {

// The caret's x at (dItemNo, dItemOffs), measured as the caret's own stops are.
int32_t ReaderCaretX(TCustomVDFormattedData &data, int32_t dItemNo, int32_t dItemOffs) {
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
        rect = OnDrawItem(data, d, ReaderCaretX(data, d, dOffs - 1), ReaderCaretX(data, d, dOffs));
        return true;
    }
    if (itemNo + 1 < data.ItemCount() && !data.IsFromNewLine(itemNo + 1)) {
        return CharacterAfter(data, itemNo + 1, data.GetOffsBeforeItem(itemNo + 1), rect);
    }
    data.Item2DrawItem(itemNo, itemOffs, d, dOffs, vddpStrict);
    if (d < 0) {
        return false;
    }
    const int32_t x = ReaderCaretX(data, d, dOffs);
    rect = OnDrawItem(data, d, x, x + 1);
    return true;
}

} // namespace

int32_t TVDAccessibleText::TItemText::ToReader(int32_t linear) const {
    int32_t reader = linear;
    for (const TObject &o : Objects) {
        if (o.Linear >= linear) {
            break;
        }
        reader += o.Length - 1;
    }
    return reader;
}

int32_t TVDAccessibleText::TItemText::ToLinear(int32_t reader, int32_t &part,
                                               const TObject *&object) const {
    part = 0;
    object = nullptr;
    int32_t shift = 0;
    for (const TObject &o : Objects) {
        if (reader < o.Reader) {
            break;
        }
        if (reader < o.Reader + o.Length) {
            part = reader - o.Reader;
            object = &o;
            return o.Linear;
        }
        shift += o.Length - 1;
    }
    return reader - shift;
}

int32_t TVDAccessibleText::ItemHolding(int32_t known, int32_t TItemLengths::*field) {
    const auto count = int32_t(FLengths.size());
    if (count == 0) {
        return -1;
    }
    // Walked from the item asked for last (the caret's, while one types and reads).
    int32_t i = std::clamp(FBeforeAt, 0, count - 1);
    while (i > 0 && KnownBefore(i).*field > known) {
        --i;
    }
    while (i + 1 < count && KnownBefore(i + 1).*field <= known) {
        ++i;
    }
    KnownBefore(i);
    return i;
}

int32_t TVDAccessibleText::ReaderToLinear(int32_t reader, int32_t &part, const TObject *&object) {
    part = 0;
    object = nullptr;
    const int32_t known = reader + FSkip, i = ItemHolding(known, &TItemLengths::Reader);
    if (i < 0) {
        return reader;
    }
    const TItemLengths before = KnownBefore(i);
    return before.Linear + FItems[size_t(i)].ToLinear(known - before.Reader, part, object) - FSkip;
}

int32_t TVDAccessibleText::LinearToReader(int32_t linear, const TObject **object) {
    const int32_t known = linear + FSkip, i = ItemHolding(known, &TItemLengths::Linear);
    if (i < 0) {
        return linear;
    }
    const TItemLengths before = KnownBefore(i);
    const TItemText &item = FItems[size_t(i)];
    if (object) {
        const auto at =
            std::find_if(item.Objects.begin(), item.Objects.end(),
                         [&](const TObject &o) { return o.Linear == known - before.Linear; });
        *object = at == item.Objects.end() ? nullptr : &*at;
    }
    return before.Reader + item.ToReader(known - before.Linear) - FSkip;
}

bool TVDAccessibleText::LinearToPosition(int32_t linear, TCustomVDData *&data, int32_t &itemNo,
                                         int32_t &itemOffs) {
    if (FItems.empty() || linear < 0 || linear > LinearLength()) {
        return false;
    }
    // The walk over the items resolves an offset at a border in the earlier item; the items
    // before it pass by whole.
    const int32_t known = linear + FSkip;
    const int32_t first = known > 0 ? ItemHolding(known - 1, &TItemLengths::Linear) : 0;
    int32_t pos = first == 0 ? linear : known - KnownBefore(first).Linear;
    return LinearToViziVodu(FOwner, FOwner.GetVDData(), pos, itemOffs, itemNo, data, first);
}

bool TVDAccessibleText::PositionToLinear(TCustomVDData &data, int32_t itemNo, int32_t itemOffs,
                                         int32_t &linear) {
    TCustomVDData &root = FOwner.GetVDData();
    int32_t rootItemNo = itemNo, local = 0;
    if (&data == &root) {
        if (itemNo < 0 || itemNo >= int32_t(FItems.size())) {
            return false;
        }
        const int32_t lineBreak = root.IsFromNewLine(itemNo) ? LinearLineBreakLength : 0;
        if (root.GetItem(itemNo)->IsText()) {
            local = lineBreak + ItemOffsToLinear(root, itemNo, itemOffs) - 1;
        } else {
            local = itemOffs > 0 ? FLengths[size_t(itemNo)].Linear : lineBreak;
        }
    } else {
        // An open cell's document lies in the chosen table; another in the item it names.
        rootItemNo = root.GetItemNo(root.GetChosenItem());
        const auto within = [&](int32_t no) {
            local = 0;
            return no >= 0 && no < int32_t(FItems.size()) &&
                   ItemToLinear(FOwner, root, no, &data, local, itemOffs, itemNo);
        };
        if (!within(rootItemNo) && !within(rootItemNo = data.GetAbsoluteRootItemNo(itemNo))) {
            int32_t pos = 0;
            if (!ViziVoduToLinear(FOwner, root, &data, pos, itemOffs, itemNo)) {
                return false;
            }
            linear = pos - FSkip;
            return true;
        }
    }
    linear = KnownBefore(rootItemNo).Linear + local - FSkip;
    return true;
}

rtl::UnicodeString TVDAccessibleText::KnownSlice(int64_t from, int64_t to) {
    rtl::UnicodeString text;
    to = std::min<int64_t>(to, FTotal.Reader);
    if (from >= to) {
        return text;
    }
    for (int32_t i = ItemHolding(int32_t(from), &TItemLengths::Reader);
         i >= 0 && i < int32_t(FItems.size()) && from < to; ++i) {
        const int64_t at = KnownBefore(i).Reader, length = FLengths[size_t(i)].Reader;
        const int64_t start = std::max<int64_t>(from - at, 0), stop = std::min(to - at, length);
        if (start < stop) {
            text.append(FItems[size_t(i)].Reader, size_t(start), size_t(stop - start));
        }
        from = at + stop;
    }
    return text;
}

int32_t TVDAccessibleText::LineStart(int32_t known) {
    if (known <= FSkip) {
        return FSkip;
    }
    int32_t i = ItemHolding(known - 1, &TItemLengths::Reader);
    int32_t from = known - 1 - KnownBefore(i).Reader;
    for (; i >= 0; --i) {
        const rtl::UnicodeString &text = FItems[size_t(i)].Reader;
        const size_t at = from < 0 ? rtl::UnicodeString::npos : text.rfind(u'\n', size_t(from));
        if (at != rtl::UnicodeString::npos) {
            return std::max(KnownBefore(i).Reader + int32_t(at) + 1, FSkip);
        }
        from = i > 0 ? FLengths[size_t(i - 1)].Reader - 1 : -1;
    }
    return FSkip;
}

int32_t TVDAccessibleText::LineEnd(int32_t known) {
    int32_t i = ItemHolding(known, &TItemLengths::Reader);
    int32_t from = std::max(known - KnownBefore(std::max(i, 0)).Reader, 0);
    for (; i >= 0 && i < int32_t(FItems.size()); ++i) {
        const size_t at = FItems[size_t(i)].Reader.find(u'\n', size_t(from));
        if (at != rtl::UnicodeString::npos) {
            return KnownBefore(i).Reader + int32_t(at) + 1;
        }
        from = 0;
    }
    return FTotal.Reader;
}

rtl::UnicodeString TVDAccessibleText::Text() {
    Refresh();
    return KnownSlice(FSkip, FTotal.Reader);
}

rtl::UnicodeString TVDAccessibleText::TextRange(int32_t start, int32_t count) {
    Refresh();
    const int64_t from = int64_t(std::max(start, 0)) + FSkip;
    if (count == 0) {
        return {};
    }
    return KnownSlice(from, count < 0 ? int64_t(FTotal.Reader) : from + count);
}

int32_t TVDAccessibleText::CharacterCount() {
    Refresh();
    return std::max(FTotal.Reader - FSkip, 0);
}

rtl::UnicodeString TVDAccessibleText::Lines(int32_t start, int32_t end, int32_t &first) {
    const int32_t count = CharacterCount();
    start = std::clamp(start, 0, count);
    end = std::clamp(end, start + 1, std::max(count, start + 1));
    const int32_t from = LineStart(start + FSkip);
    first = from - FSkip;
    return KnownSlice(from, LineEnd(end - 1 + FSkip));
}

int32_t TVDAccessibleText::CaretOffset() {
    Refresh();
    int32_t anchor = 0, caret = 0;
    KnownAnchorAndCaret(anchor, caret);
    return caret;
}

void TVDAccessibleText::Selection(int32_t &start, int32_t &end) {
    Refresh();
    int32_t anchor = 0, caret = 0;
    KnownAnchorAndCaret(anchor, caret);
    start = std::min(anchor, caret);
    end = std::max(anchor, caret);
}

void TVDAccessibleText::SetSelection(int32_t anchor, int32_t caret) {
    Refresh();
    if (FItems.empty()) {
        return;
    }
    // Each end found from the item it lies in.
    int32_t part = 0, no1 = -1, offs1 = 0, no2 = -1, offs2 = 0;
    const TObject *object = nullptr;
    TCustomVDData *data1 = nullptr, *data2 = nullptr;
    if (LinearToPosition(ReaderToLinear(anchor, part, object), data1, no1, offs1) &&
        LinearToPosition(ReaderToLinear(caret, part, object), data2, no2, offs2)) {
        SelectPositions(data1, no1, offs1, data2, no2, offs2);
    }
    FOwner.GetTopLevelEditor()->GetEditVDData().ChangeCaret(false, true, true, false);
    FOwner.Invalidate();
    FOwner.UpdateSystemCaret();
    Update();
}

bool TVDAccessibleText::ReadOnly() {
    return FOwner.GetReadOnly();
}

bool TVDAccessibleText::CharacterRect(int32_t offset, gfx::TRect &rect) {
    if (offset < 0 || offset > CharacterCount()) {
        return false;
    }
    int32_t part = 0;
    const TObject *o = nullptr;
    const int32_t linear = ReaderToLinear(offset, part, o);
    if (!LinearCharacterRect(linear, rect)) {
        return false;
    }
    // An object read as several characters shares its box among them.
    if (o) {
        const int32_t left = rect.Left, width = rect.Right - rect.Left;
        rect.Left = left + width * part / o->Length;
        rect.Right = std::max(rect.Left + 1, left + width * (part + 1) / o->Length);
    }
    return true;
}

bool TVDAccessibleText::LinearCharacterRect(int32_t linear, gfx::TRect &rect) {
    int32_t itemOffs = 0, itemNo = -1;
    TCustomVDData *found = nullptr;
    if (!LinearToPosition(linear, found, itemNo, itemOffs)) {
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
    Refresh();
    const int32_t linear = LinearOffsetAtPoint(point);
    if (linear < 0) {
        return -1;
    }
    const TObject *o = nullptr;
    const int32_t offset = LinearToReader(linear, &o);
    gfx::TRect r{};
    if (!o || !LinearCharacterRect(linear, r) || r.Right <= r.Left) {
        return offset;
    }
    // The part whose share of the box (as CharacterRect divides it) holds the point.
    int32_t part = o->Length - 1;
    while (part > 0 && point.X < r.Left + (r.Right - r.Left) * part / o->Length) {
        --part;
    }
    return offset + part;
}

int32_t TVDAccessibleText::LinearOffsetAtPoint(gfx::TPoint point) {
    if (FItems.empty()) {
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
    if (!PositionToLinear(*data, itemNo, itemOffs, pos)) {
        return -1;
    }
    // The hit gives the nearest position; the character is the one after or before it.
    const auto contains = [&](int32_t offset) {
        gfx::TRect r{};
        return LinearCharacterRect(offset, r) && r.Left <= point.X && point.X < r.Right &&
               r.Top <= point.Y && point.Y < r.Bottom;
    };
    if (contains(pos)) {
        return pos;
    }
    return pos > 0 && contains(pos - 1) ? pos - 1 : -1;
}

} // namespace vizivodu
