// The character, word, sentence and line at, before and after an offset of an own-drawn
// editor's text, found in the lines around the offset, are Qt's own answers over the whole text.
#include "platform/ui/AccessibleBoundaries_p.h"
#include "platform/ui/AccessibleText.h"

#include <QAccessible>
#include <QString>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

// Qt's own answers: its text interface with only the text given.
class TQtWhole : public QAccessibleTextInterface {
public:
    explicit TQtWhole(QString text) : FText(std::move(text)) {}
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return FText.mid(start, end - start); }
    int characterCount() const override { return int(FText.size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *, int *) const override { return {}; }

private:
    QString FText;
};

// A control's text that counts the units its lines gave; the whole text is read only for
// answers that are the whole text.
class TLinesOnly : public ui::IAccessibleText {
public:
    explicit TLinesOnly(std::u16string text) : FText(std::move(text)) {}
    rtl::UnicodeString Text() override {
        Read += int32_t(FText.size());
        return FText;
    }
    rtl::UnicodeString Lines(int32_t start, int32_t end, int32_t &first) override {
        const int32_t before = Read; // the default reads Text(): only its lines count
        rtl::UnicodeString lines = IAccessibleText::Lines(start, end, first);
        Read = before + int32_t(lines.size());
        return lines;
    }
    rtl::UnicodeString TextRange(int32_t start, int32_t count) override {
        return FText.substr(size_t(start), size_t(count));
    }
    int32_t CharacterCount() override { return int32_t(FText.size()); }
    int32_t CaretOffset() override { return 0; }
    void Selection(int32_t &start, int32_t &end) override { start = end = 0; }
    void SetSelection(int32_t, int32_t) override {}
    bool ReadOnly() override { return true; }
    int32_t Read = 0;

private:
    std::u16string FText;
};

const char16_t *const Texts[] = {
    u"",
    u"x",
    u"one two\nthree",
    u"  lead\n\n\n   \nword. Next one!\n",
    u"Hello world. This is\na sentence across lines? Yes.\n\nEnd",
    u"a\n b\n\n.c.\n",
    u"e\u0301\n\u0301x\n\u0301",
    u"\U0001F1F7\U0001F1FA\U0001F1F7\U0001F1FA\n\U0001F1FA\U0001F1F8x",
    u"Свадебная щука, торт!\nТак.",
    u"\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35\u0e04\u0e23\u0e31\u0e1a\n\u0e20\u0e32\u0e29\u0e32",
    u"\n\nabc\n",
    u"3.14\n15 000,5 \u0440\u0443\u0431.\n\"Quoted.\" (Then) it's\n",
    u"word   \n   word\n\n\n\n\n\n\n\n\n\n\n\n\n   \n.\nlast",
    u"Mr. Smith went.\nU.S.A. is\n  \n... Ok?!\n",
};

const QAccessible::TextBoundaryType Types[] = {
    QAccessible::CharBoundary,      QAccessible::WordBoundary, QAccessible::SentenceBoundary,
    QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary,
};

std::tuple<std::string, int, int> QtAnswer(TQtWhole &qt, ui::qt::TTextSide side, int offset,
                                           QAccessible::TextBoundaryType type) {
    int start = -7, end = -7;
    const QString text =
        side == ui::qt::TTextSide::Before ? qt.textBeforeOffset(offset, type, &start, &end)
        : side == ui::qt::TTextSide::At   ? qt.textAtOffset(offset, type, &start, &end)
                                          : qt.textAfterOffset(offset, type, &start, &end);
    return {text.toStdString(), start, end};
}

// Whether Qt's own answer for the piece at offset runs for ever: its search then leaves the
// text (an offset 0 that starts no item, or the text's end that ends one) and never returns.
bool QtRunsForEver(const std::u16string &whole, ui::qt::TTextSide side, int offset,
                   QAccessible::TextBoundaryType type) {
    if (side != ui::qt::TTextSide::At || whole.empty() ||
        (type != QAccessible::CharBoundary && type != QAccessible::WordBoundary &&
         type != QAccessible::SentenceBoundary)) {
        return false;
    }
    const int size = int(whole.size());
    offset = offset == -1 ? size : offset;
    if (offset != 0 && (offset != size || type == QAccessible::CharBoundary)) {
        return false;
    }
    QTextBoundaryFinder finder(type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                               : type == QAccessible::SentenceBoundary
                                   ? QTextBoundaryFinder::Sentence
                                   : QTextBoundaryFinder::Grapheme,
                               QString::fromStdU16String(whole));
    finder.setPosition(offset);
    const bool marked = (finder.boundaryReasons() &
                         (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)) != 0;
    return offset == 0 ? !marked : marked;
}

} // namespace

TEST(AccessibleBoundaries, AnswersFromTheLinesAroundAnOffsetAreQtsOverTheWholeText) {
    for (const char16_t *text : Texts) {
        const std::u16string whole = text;
        SCOPED_TRACE(rtl::Utf16ToUtf8(whole));
        TQtWhole qt(QString::fromStdU16String(whole));
        TLinesOnly lines(whole);
        const int size = int(whole.size());
        for (const ui::qt::TTextSide side :
             {ui::qt::TTextSide::Before, ui::qt::TTextSide::At, ui::qt::TTextSide::After}) {
            for (const QAccessible::TextBoundaryType type : Types) {
                for (int offset = -2; offset <= size + 1; ++offset) {
                    int start = -7, end = -7;
                    const QString found =
                        ui::qt::TextAtBoundary(lines, side, offset, int(type), &start, &end);
                    if (QtRunsForEver(whole, side, offset, type)) {
                        continue; // see below
                    }
                    ASSERT_EQ(std::make_tuple(found.toStdString(), start, end),
                              QtAnswer(qt, side, offset, type))
                        << "side " << int(side) << " type " << int(type) << " offset " << offset;
                }
            }
        }
    }
}

// A question at the caret of a long text reads the lines around the caret, not the text.
TEST(AccessibleBoundaries, AQuestionReadsTheLinesAroundItsOffset) {
    std::u16string text;
    for (int i = 0; i < 2000; ++i) {
        text += u"Line of words number " + rtl::Utf8ToUtf16(std::to_string(i)) + u". More.\n";
    }
    TLinesOnly lines(text);
    const int offset = int(text.size()) / 2;
    for (const QAccessible::TextBoundaryType type :
         {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
          QAccessible::LineBoundary}) {
        for (const ui::qt::TTextSide side :
             {ui::qt::TTextSide::Before, ui::qt::TTextSide::At, ui::qt::TTextSide::After}) {
            lines.Read = 0;
            int start = -1, end = -1;
            ui::qt::TextAtBoundary(lines, side, offset, int(type), &start, &end);
            EXPECT_GE(start, 0);
            EXPECT_LT(lines.Read, 500) << "type " << int(type) << " side " << int(side);
        }
    }
}

// A word or sentence asked for at the end of a long text (a screen reader at the caret after the
// last character) read the whole text: the finder's failed step off the text's end counted as
// leaving the window at its start, which grew to the whole text. Each edge reads its lines.
TEST(AccessibleBoundaries, AQuestionAtAnEdgeOfALongTextReadsTheLinesThere) {
    struct TCase {
        const char *Name;
        std::u16string Last; // the last line
    };
    const TCase cases[] = {
        {"a sentence ends the text", u"The last sentence."},
        {"a word ends the text", u"last words"},
        {"a line break ends the text", u"The last line.\n"},
        {"spaces end the text", u"last words.  "},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        std::u16string text;
        for (int i = 0; i < 2000; ++i) {
            text += u"Line of words number " + rtl::Utf8ToUtf16(std::to_string(i)) + u". More.\n";
        }
        text += c.Last;
        TLinesOnly lines(text);
        const int size = int(text.size());
        for (const int offset : {0, 1, size - 1, size, -1}) {
            for (const QAccessible::TextBoundaryType type :
                 {QAccessible::CharBoundary, QAccessible::WordBoundary,
                  QAccessible::SentenceBoundary, QAccessible::LineBoundary}) {
                for (const ui::qt::TTextSide side :
                     {ui::qt::TTextSide::Before, ui::qt::TTextSide::At, ui::qt::TTextSide::After}) {
                    lines.Read = 0;
                    int start = -1, end = -1;
                    ui::qt::TextAtBoundary(lines, side, offset, int(type), &start, &end);
                    EXPECT_LT(lines.Read, 500)
                        << "offset " << offset << " type " << int(type) << " side " << int(side);
                }
            }
        }
    }
}

// Qt's own answers ran for ever for the word or sentence at the text's end that ends one, and at
// offset 0 when no piece starts there (the editor hung when a reader asked for the word at a
// caret at the document's end): the piece ends at the text's edge.
TEST(AccessibleBoundaries, ThePieceAtAnEdgeOfTheTextEndsThere) {
    struct TCase {
        const char16_t *Text;
        int Offset;
        QAccessible::TextBoundaryType Type;
        const char *Piece;
        int Start, End;
    };
    const TCase cases[] = {
        {u"abc", 3, QAccessible::WordBoundary, "", 3, 3},
        {u"abc", -1, QAccessible::WordBoundary, "", 3, 3},
        {u"one.\ntwo.", 9, QAccessible::SentenceBoundary, "", 9, 9},
        {u" abc", 0, QAccessible::WordBoundary, " ", 0, 1},
        {u"\n\nabc", 0, QAccessible::WordBoundary, "\n\n", 0, 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(rtl::Utf16ToUtf8(c.Text));
        ASSERT_TRUE(QtRunsForEver(c.Text, ui::qt::TTextSide::At, c.Offset, c.Type));
        TLinesOnly lines(c.Text);
        int start = -7, end = -7;
        const QString piece = ui::qt::TextAtBoundary(lines, ui::qt::TTextSide::At, c.Offset,
                                                     int(c.Type), &start, &end);
        EXPECT_EQ(piece.toStdString(), c.Piece);
        EXPECT_EQ(start, c.Start);
        EXPECT_EQ(end, c.End);
    }
}
