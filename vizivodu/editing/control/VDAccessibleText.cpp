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

TVDAccessibleText::TReaderText TVDAccessibleText::ReaderText() {
    TReaderText reader;
    if (!FOwner.GetStyle() || FOwner.GetVDData().ItemCount() == 0) {
        return reader;
    }
    rtl::UnicodeString linear;
    GetLinearRangeText(FOwner, 0, -1, linear);
    linear = ForReaders(std::move(linear));
    reader.LinearLength = int32_t(linear.size());
    int32_t copied = 0;
    ForEachLinearObject(FOwner, [&](TCustomVDData &data, int32_t itemNo, int32_t offset) {
        const rtl::UnicodeString shown = ReadAs(data, itemNo);
        if (shown.empty() || offset < copied || offset >= int32_t(linear.size())) {
            return;
        }
        reader.Text.append(linear, size_t(copied), size_t(offset - copied));
        reader.Objects.push_back({offset, int32_t(reader.Text.size()), int32_t(shown.size())});
        reader.Text += shown;
        copied = offset + 1;
    });
    if (copied < int32_t(linear.size())) {
        reader.Text.append(linear, size_t(copied));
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

void TVDAccessibleText::Update() {
    if (!ui::AccessibilityActive() || !FOwner.GetStyle()) {
        FKnown = false;
        return;
    }
    int32_t anchor = 0, caret = 0;
    AnchorAndCaret(anchor, caret);
    const int32_t selStart = std::min(anchor, caret), selEnd = std::max(anchor, caret);
    if (!FKnown) {
        FText = Text();
        FTextChanged = false;
        FCaret = caret;
        FSelStart = selStart;
        FSelEnd = selEnd;
        FKnown = true;
        return;
    }
    // A typed character may reach the document before it reports the change (a typing group
    // reports at its end), so a moved caret compares the text too.
    const bool moved = caret != FCaret || selStart != FSelStart || selEnd != FSelEnd;
    if (FTextChanged || moved) {
        FTextChanged = false;
        rtl::UnicodeString text = Text();
        if (text != FText) {
            // The common start and end stay; what lies between was replaced.
            const size_t most = std::min(text.size(), FText.size());
            size_t head = 0;
            while (head < most && text[head] == FText[head]) {
                ++head;
            }
            size_t tail = 0;
            while (tail < most - head &&
                   text[text.size() - 1 - tail] == FText[FText.size() - 1 - tail]) {
                ++tail;
            }
            const auto at = static_cast<int32_t>(head);
            ui::AccessibleTextRemoved(FOwner, at, FText.substr(head, FText.size() - head - tail));
            ui::AccessibleTextInserted(FOwner, at, text.substr(head, text.size() - head - tail));
            FText = std::move(text);
        }
    }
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
