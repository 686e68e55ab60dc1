// The editor's text for screen readers: the document as its linear text (a line break before
// each paragraph, one character for each object), the caret and the selection at their linear
// offsets, and what changed since the last look told to listeners.
#pragma once

#include "platform/ui/AccessibleText.h"

#include <cstdint>

namespace vizivodu {

class TCustomViziVoduEdit;

class TVDAccessibleText : public ui::IAccessibleText {
public:
    // owner outlives this object (it owns it).
    explicit TVDAccessibleText(TCustomViziVoduEdit &owner);
    ~TVDAccessibleText() override;

    rtl::UnicodeString Text() override;
    rtl::UnicodeString TextRange(int32_t start, int32_t count) override;
    int32_t CharacterCount() override;
    int32_t CaretOffset() override;
    void Selection(int32_t &start, int32_t &end) override;
    void SetSelection(int32_t anchor, int32_t caret) override;
    bool ReadOnly() override;
    bool CharacterRect(int32_t offset, gfx::TRect &rect) override;
    int32_t OffsetAtPoint(gfx::TPoint point) override;

    // Registers this text for the owner's window (again for a new window).
    void Register();
    // The document changed: the next Update compares its text.
    void TextChanged() { FTextChanged = true; }
    // Tells listeners what changed since the last call: the text (as the part removed and the
    // part inserted between what stayed), the caret and the selection. Nothing is computed
    // while no one listens.
    void Update();

private:
    // The anchor and the caret (the selection's moving end).
    void AnchorAndCaret(int32_t &anchor, int32_t &caret);

    TCustomViziVoduEdit &FOwner;
    bool FKnown = false; // the fields below describe what listeners were last told
    bool FTextChanged = false;
    rtl::UnicodeString FText;
    int32_t FCaret = 0, FSelStart = 0, FSelEnd = 0;
};

} // namespace vizivodu
