// The text at an offset of an own-drawn editor, read from the lines around it. Qt's own answers
// read the whole text and run a boundary finder over it; these run the same searches over a
// window of whole lines and read more lines whenever a search reaches an edge of the window that
// is not an edge of the text. A line break ends every character, word and sentence and starts
// the next, so within a window the finder's boundaries are those of the whole text.
#include "platform/ui/AccessibleBoundaries_p.h"

#include "platform/gfx/QtBridge_p.h"
#include "platform/ui/AccessibleText.h"

#include <QAccessible>
#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>
#include <utility>

namespace ui {

rtl::UnicodeString IAccessibleText::Lines(int32_t start, int32_t end, int32_t &first) {
    const rtl::UnicodeString text = Text();
    const auto size = int32_t(text.size());
    start = std::clamp(start, 0, size);
    end = std::clamp(end, start + 1, std::max(size, start + 1));
    first = 0;
    if (start > 0) {
        const size_t lineBreak = text.rfind(u'\n', size_t(start - 1));
        first = lineBreak == rtl::UnicodeString::npos ? 0 : int32_t(lineBreak) + 1;
    }
    const size_t last = text.find(u'\n', size_t(end - 1));
    const size_t stop = last == rtl::UnicodeString::npos ? text.size() : last + 1;
    return text.substr(size_t(first), stop - size_t(first));
}

} // namespace ui

namespace ui::qt {

namespace {

// Whole lines of the text around an offset, read again wider on demand.
class TLinesWindow {
public:
    TLinesWindow(IAccessibleText &text, int offset) : FText(text), FCount(text.CharacterCount()) {
        Read(offset - 1, offset + 1);
    }
    const QString &Lines() const { return FLines; }
    int First() const { return FFirst; }
    int Count() const { return FCount; }
    bool AtStart() const { return FFirst <= 0; }
    bool AtEnd() const { return FFirst + int(FLines.size()) >= FCount; }
    // Reads about three times as many units around; false when the window holds the text.
    bool Grow() {
        if (AtStart() && AtEnd()) {
            return false;
        }
        const int size = std::max(int(FLines.size()), 1);
        const int first = FFirst, length = int(FLines.size());
        Read(FFirst - size, FFirst + 2 * size);
        if (FFirst >= first && int(FLines.size()) <= length) {
            // The text gave no more: the whole of it then.
            FLines = gfx::qt::ToQString(FText.Text());
            FFirst = 0;
        }
        return true;
    }

private:
    void Read(int start, int end) {
        start = std::clamp(start, 0, FCount);
        end = std::clamp(end, start + 1, std::max(FCount, start + 1));
        int32_t first = 0;
        FLines = gfx::qt::ToQString(FText.Lines(start, end, first));
        FFirst = first;
    }

    IAccessibleText &FText;
    int FCount;
    QString FLines;
    int FFirst = 0;
};

// A finder over the window in the text's offsets; Left is set once it stands on an edge of the
// window that is not one of the text, where its boundaries may differ from the whole text's.
class TWindowFinder {
public:
    TWindowFinder(const TLinesWindow &window, QTextBoundaryFinder::BoundaryType type, int offset)
        : FWindow(window), FFinder(type, window.Lines()) {
        FFinder.setPosition(offset - window.First());
        Check();
    }
    bool Left() const { return FLeft; }
    int Count() const { return FWindow.Count(); }
    int Position() const {
        const auto p = int(FFinder.position());
        return p < 0 ? p : p + FWindow.First();
    }
    // The position starts or ends an item.
    bool Marked() const {
        return !FLeft && (FFinder.boundaryReasons() &
                          (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem));
    }
    void MoveTo(int offset) {
        FFinder.setPosition(offset - FWindow.First());
        Check();
    }
    int Previous() { return Move(FFinder.toPreviousBoundary(), FWindow.AtStart()); }
    int Next() { return Move(FFinder.toNextBoundary(), FWindow.AtEnd()); }

private:
    // A move that finds no boundary leaves the finder off its text: past the window's edge
    // when that is not the text's own (where the whole text's finder stays off it too).
    int Move(qsizetype local, bool edgeOfText) {
        if (local < 0) {
            FLeft = FLeft || !edgeOfText;
            return -1;
        }
        Check();
        return FLeft ? -1 : int(local) + FWindow.First();
    }
    void Check() {
        const auto p = int(FFinder.position());
        FLeft = FLeft || (p <= 0 && !FWindow.AtStart()) ||
                (p >= int(FWindow.Lines().size()) && !FWindow.AtEnd());
    }

    const TLinesWindow &FWindow;
    QTextBoundaryFinder FFinder;
    bool FLeft = false;
};

using TSpan = std::pair<int, int>;
using TFound = std::optional<TSpan>;

// The searches of Qt's own answers for a character, word or sentence, over the window: nullopt
// when one left it.
TFound SpanAt(TWindowFinder &f) {
    do {
        if (f.Marked()) {
            break;
        }
    } while (f.Previous() > 0);
    // Qt's own search goes on for ever from before the text's start or from its end, where the
    // finder stays off the text: the piece ends there.
    if (!f.Left() && f.Position() < 0) {
        f.MoveTo(0);
    }
    const int start = f.Position();
    int next = 0;
    while (!f.Left() && (next = f.Next()) >= 0 && next < f.Count()) {
        if (f.Marked()) {
            break;
        }
    }
    if (f.Left()) {
        return std::nullopt;
    }
    return TSpan{start, next < 0 ? f.Count() : f.Position()};
}

TFound SpanBefore(TWindowFinder &f) {
    do {
        if (f.Marked()) {
            break;
        }
    } while (f.Previous() > 0);
    const int end = f.Position();
    while (f.Previous() > 0) {
        if (f.Marked()) {
            break;
        }
    }
    return f.Left() ? TFound() : TFound({f.Position(), end});
}

// Moves on to the next marked boundary or the text's end.
void NextMarked(TWindowFinder &f) {
    while (!f.Left()) {
        const int next = f.Next();
        if (f.Marked() || next < 0 || next >= f.Count()) {
            break;
        }
    }
}

TFound SpanAfter(TWindowFinder &f) {
    NextMarked(f);
    const int start = f.Position();
    NextMarked(f);
    if (f.Left()) {
        return std::nullopt;
    }
    const int end = f.Position();
    return start == -1 || end == -1 || start == end ? TSpan{-1, -1} : TSpan{start, end};
}

// The line break at or after from (-1 for none); nullopt when the window cannot tell.
std::optional<int> BreakFrom(const TLinesWindow &w, int from) {
    const auto local = int(w.Lines().indexOf(QChar::LineFeed, std::max(from - w.First(), 0)));
    if (from < w.First() || (local < 0 && !w.AtEnd())) {
        return std::nullopt;
    }
    return local < 0 ? -1 : local + w.First();
}

// The line break at or before from (-1 for none).
std::optional<int> BreakUpTo(const TLinesWindow &w, int from) {
    const int at = from - w.First();
    if (at >= int(w.Lines().size())) {
        return std::nullopt;
    }
    const auto local = at < 0 ? -1 : int(w.Lines().lastIndexOf(QChar::LineFeed, at));
    if (local < 0 && !w.AtStart()) {
        return std::nullopt;
    }
    return local < 0 ? -1 : local + w.First();
}

// Qt's lines: the text between line breaks, its break included.
TFound LineSpan(const TLinesWindow &w, TTextSide side, int offset) {
    const int length = w.Count();
    if (side != TTextSide::At) {
        const std::optional<int> lineBreak = side == TTextSide::After
                                                 ? BreakFrom(w, std::min(offset, length - 1))
                                                 : BreakUpTo(w, std::max(offset - 1, 0));
        if (!lineBreak || *lineBreak < 0) {
            return lineBreak ? TFound(TSpan{-1, -1}) : std::nullopt;
        }
        offset = *lineBreak + (side == TTextSide::After ? 1 : 0);
    }
    int start = -1;
    if (offset > 0) {
        const std::optional<int> before = BreakUpTo(w, offset - 1);
        if (!before) {
            return std::nullopt;
        }
        start = *before;
    }
    const std::optional<int> after = BreakFrom(w, std::min(offset, length - 1));
    if (!after) {
        return std::nullopt;
    }
    const int end = *after + 1;
    return TSpan{start + 1, end <= 0 || end > length ? length : end};
}

QTextBoundaryFinder::BoundaryType FinderType(QAccessible::TextBoundaryType type) {
    switch (type) {
    case QAccessible::WordBoundary:
        return QTextBoundaryFinder::Word;
    case QAccessible::SentenceBoundary:
        return QTextBoundaryFinder::Sentence;
    default:
        return QTextBoundaryFinder::Grapheme;
    }
}

TFound Search(const TLinesWindow &w, TTextSide side, int offset,
              QAccessible::TextBoundaryType type) {
    if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary) {
        return LineSpan(w, side, offset);
    }
    TWindowFinder f(w, FinderType(type), offset);
    return side == TTextSide::At       ? SpanAt(f)
           : side == TTextSide::Before ? SpanBefore(f)
                                       : SpanAfter(f);
}

// What QString::mid(start, length) of the whole text gives, from the window; nullopt when the
// window does not hold it.
std::optional<QString> Mid(const TLinesWindow &w, int start, int length) {
    if (start < 0) {
        if (length < 0 || length + start >= w.Count()) {
            return w.AtStart() && w.AtEnd() ? std::optional<QString>(w.Lines()) : std::nullopt;
        }
        if (length + start <= 0) {
            return QString();
        }
        length += start;
        start = 0;
    }
    if (start > w.Count()) {
        return QString();
    }
    length = std::min(length, w.Count() - start);
    if (start < w.First() || start + length > w.First() + int(w.Lines().size())) {
        return std::nullopt;
    }
    return w.Lines().mid(start - w.First(), length);
}

// Offsets for which Qt's answers are empty without a search.
bool NothingThere(TTextSide side, int offset, int count, QAccessible::TextBoundaryType type) {
    if (count == 0 || offset < 0 || offset > count) {
        return true;
    }
    switch (side) {
    case TTextSide::Before:
        return offset == 0 || type == QAccessible::NoBoundary;
    case TTextSide::After:
        return offset == count || type == QAccessible::NoBoundary;
    default:
        return offset == count && type == QAccessible::CharBoundary;
    }
}

} // namespace

QString TextAtBoundary(IAccessibleText &text, TTextSide side, int offset, int boundaryType,
                       int *start, int *end) {
    const auto type = QAccessible::TextBoundaryType(boundaryType);
    *start = *end = -1;
    const int count = text.CharacterCount();
    offset = offset == -1 ? count : offset;
    if (NothingThere(side, offset, count, type)) {
        return QString();
    }
    if (type == QAccessible::NoBoundary) {
        *start = 0;
        *end = count;
        return gfx::qt::ToQString(text.Text());
    }
    TLinesWindow window(text, offset);
    do {
        const TFound found = Search(window, side, offset, type);
        if (!found) {
            continue;
        }
        if (std::optional<QString> piece =
                Mid(window, found->first, found->second - found->first)) {
            *start = found->first;
            *end = found->second;
            return *piece;
        }
    } while (window.Grow());
    return QString();
}

} // namespace ui::qt
