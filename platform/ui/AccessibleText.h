// Own-drawn text editors for screen readers: a control that registers the text it shows, its
// caret and its selection is presented as editable text; the control tells when they change.
#pragma once

#include "platform/gfx/Types.h"
#include "platform/rtl/System.h"

#include <cstdint>
#include <functional>

namespace ui {

class TControl;

// The text of an own-drawn editor as a screen reader reads it. Offsets count the UTF-16 units
// of Text(). Called on the user-interface thread while the control lives.
class IAccessibleText {
public:
    virtual ~IAccessibleText() = default;
    virtual rtl::UnicodeString Text() = 0;
    // The units from start, up to the end when count is below 0.
    virtual rtl::UnicodeString TextRange(int32_t start, int32_t count) = 0;
    virtual int32_t CharacterCount() = 0;
    // The whole lines (each up to and with its "\n") that hold the units from start to end
    // (at least one), and in first the offset where they start: what a reader's question about
    // the character, word, sentence or line at an offset reads. This one reads Text().
    virtual rtl::UnicodeString Lines(int32_t start, int32_t end, int32_t &first);
    virtual int32_t CaretOffset() = 0;
    // The selection as start <= end; equal when nothing is selected.
    virtual void Selection(int32_t &start, int32_t &end) = 0;
    // Selects from anchor to caret (equal: places the caret there).
    virtual void SetSelection(int32_t anchor, int32_t caret) = 0;
    virtual bool ReadOnly() = 0;
    // Where the character at offset is drawn, in the control's client coordinates; false when
    // there is no such character or it is not shown. Offset CharacterCount() stands for the end
    // of the text, where a caret can stand.
    virtual bool CharacterRect(int32_t offset, gfx::TRect &rect) {
        (void)offset;
        (void)rect;
        return false;
    }
    // The offset of the character at the client point; -1 when none is there.
    virtual int32_t OffsetAtPoint(gfx::TPoint point) {
        (void)point;
        return -1;
    }
};

// Makes the control's window present text (not owned: remove it with nullptr before it goes).
void SetAccessibleText(TControl &control, IAccessibleText *text);
IAccessibleText *GetAccessibleText(const TControl &control);
// Whether a screen reader (or a test) listens: without one the notifications cost nothing and
// a control need not compute what they would tell.
bool AccessibilityActive();
// Tell listeners that the text changed (removed at start, inserted in its place), that the
// caret moved and that the selection changed.
void AccessibleTextRemoved(TControl &control, int32_t start, const rtl::UnicodeString &text);
void AccessibleTextInserted(TControl &control, int32_t start, const rtl::UnicodeString &text);
void AccessibleCaretMoved(TControl &control, int32_t offset);
void AccessibleSelectionChanged(TControl &control, int32_t start, int32_t end);

// ---- Testing hooks ----
// What a listener hears (offscreen there is no accessibility bus): the change, its offsets
// (start and end of a selection; the position of a caret or a text change) and text.
struct TAccessibleTextEvent {
    enum TKind : uint8_t { Inserted, Removed, CaretMoved, SelectionChanged } Kind;
    int32_t Start = 0, End = 0;
    rtl::UnicodeString Text;
};
// Listening counts as active while a listener is set (an empty function ends it).
void ListenToAccessibleTextForTesting(std::function<void(const TAccessibleTextEvent &)> listener);

} // namespace ui
