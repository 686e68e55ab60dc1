// Internal to platform/ui: the character, word, sentence or line at, before or after an offset
// of an own-drawn editor's text, as Qt's own text interface finds them over the whole text, found
// in the lines around the offset, so that a screen reader's question about the caret costs the
// lines it reads, not the document.
#pragma once

#include <cstdint>

class QString;

namespace ui {
class IAccessibleText;
}

namespace ui::qt {

// Which piece of text: the one before the offset's, the offset's own or the one after it.
enum class TTextSide : int8_t { Before = -1, At = 0, After = 1 };

// As QAccessibleTextInterface's textBeforeOffset, textAtOffset and textAfterOffset (type is a
// QAccessible::TextBoundaryType): start and end are -1 where there is no such piece. Qt is only
// declared here; callers include it themselves.
QString TextAtBoundary(IAccessibleText &text, TTextSide side, int offset, int type, int *start,
                       int *end);

} // namespace ui::qt
