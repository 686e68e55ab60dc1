// The editor's text for screen readers, read through the linear positions of its documents.
#include "vizivodu/editing/control/VDAccessibleText.h"

#include "vizivodu/editing/control/ViziVoduEdit.h"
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
    return TextRange(0, -1);
}

rtl::UnicodeString TVDAccessibleText::TextRange(int32_t start, int32_t count) {
    rtl::UnicodeString text;
    if (FOwner.GetStyle() && FOwner.GetVDData().ItemCount() > 0) {
        GetLinearRangeText(FOwner, start, count, text);
    }
    return ForReaders(std::move(text));
}

int32_t TVDAccessibleText::CharacterCount() {
    return static_cast<int32_t>(Text().size());
}

void TVDAccessibleText::AnchorAndCaret(int32_t &anchor, int32_t &caret) {
    int32_t start = 0, length = 0;
    if (FOwner.GetStyle() && FOwner.GetVDData().ItemCount() > 0) {
        GetLinearSelection(FOwner, start, length);
    }
    anchor = start;
    caret = start + length;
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
    SetLinearSelection(FOwner, anchor, caret - anchor);
    FOwner.GetTopLevelEditor()->GetEditVDData().ChangeCaret(false, true, true, false);
    FOwner.Invalidate();
    FOwner.UpdateSystemCaret();
    Update();
}

bool TVDAccessibleText::ReadOnly() {
    return FOwner.GetReadOnly();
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
