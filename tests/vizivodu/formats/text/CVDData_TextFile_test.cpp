// Plain-text files of a document: 8-bit, UTF-8 and UTF-16 text with and without signature load
// with the right text and line breaks, and saved text reloads equal.
#include "vizivodu/document/CVDData.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/styles/VDStyle.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/LayoutTestSupport.h"

#include "platform/rtl/CodePages.h"

#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vizivodu;
using vizivodu::test::TTestDocument;

namespace {

// Loads plain text into documents and saves it back, through streams and through files, in code
// page 1251, UTF-8 and UTF-16. The expected bytes are spelled out for each encoding, and a loaded
// document is flattened into one string of paragraph marks and item texts, so a single comparison
// covers both the characters and the line breaks. Loads that are repeated over several cases go
// into a new document each time, all sharing the fixture's style sheet.
std::unique_ptr<TVDMemoryStream> StreamOf(const std::string &bytes) {
    auto stream = std::make_unique<TVDMemoryStream>();
    if (!bytes.empty()) {
        stream->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    // Writing leaves the position at the end, where a load would find nothing to read.
    stream->SetPosition(0);
    return stream;
}

// "Привет" and "мир" in each encoding.
const std::string Cp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";
const std::string Cp1251b = "\xEC\xE8\xF0";
// These two literals rely on the compiler keeping narrow strings in UTF-8; the 1251 ones above are
// escaped byte by byte and do not.
const std::string Utf8 = "Привет";
const std::string Utf8b = "мир";
// Splits each code unit by hand, so the result does not depend on the machine's byte order: U+041F
// gives 1F 04, or 04 1F when big-endian. No signature is added; callers put U+FEFF in front of the
// text when they want one.
std::string Utf16(std::u16string_view s, bool bigEndian = false) {
    std::string out;
    for (char16_t ch : s) {
        const char lo = static_cast<char>(ch & 0xFF), hi = static_cast<char>(ch >> 8);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

// Wide picks the loader. The wide one takes no code page, so CodePage is not used in those cases
// and stands at 0.
struct TLoadCase {
    const char *Name;
    std::string Bytes;
    bool Wide;
    TVDCodePage CodePage;
};

class TextFile : public ::testing::Test {
protected:
    TextFile() : Style(nullptr), Doc(&Style) {}

    // Items as "|" (new paragraph) or "+" (same line), then the text.
    std::string Text(TCustomVDData &doc) {
        std::string out;
        for (int32_t i = 0; i < doc.ItemCount(); ++i) {
            // An empty paragraph shows as a bare "|", so "||" in an expected string means a blank
            // line.
            out += (doc.GetItem(i)->GetSameAsPrev() ? "+" : "|") +
                   rtl::Utf16ToUtf8(doc.GetItemText(i));
        }
        return out;
    }
    // The items a new document reads from the case's bytes.
    std::string Loaded(const TLoadCase &c) {
        // A document of its own for each case, since a load into a shared one would meet the items
        // of the case before.
        TTestDocument doc(&Style);
        auto stream = StreamOf(c.Bytes);
        EXPECT_TRUE(c.Wide ? doc.LoadTextFromStreamW(*stream, 0, 0, false)
                           : doc.LoadTextFromStream(*stream, 0, 0, false, c.CodePage))
            << c.Name;
        return Text(doc);
    }
    std::string SaveToStream(TCustomVDData &doc, bool unicode, bool signature,
                             TVDCodePage codePage) {
        TVDMemoryStream stream;
        EXPECT_TRUE(doc.SaveTextToStream(u"", stream, 80, false, false, unicode, signature,
                                         codePage, true));
        return wbtest::StreamBytes(stream);
    }

    // Doc is constructed with the address of Style, so Style has to be declared first; it is then
    // also destroyed last.
    TVDStyle Style;
    TTestDocument Doc;
};

TEST_F(TextFile, LoadsEveryEncodingWithItsLineBreaks) {
    const std::u16string text = u"Привет\r\nмир";
    // CR LF, LF, CR and LF CR each count as one break; a pair read as two would give "||". A
    // signature must not show up in the text, and wide text without one is read as little-endian.
    const TLoadCase cases[] = {
        {"cp1251 CR LF", Cp1251 + "\r\n" + Cp1251b, false, 1251},
        {"cp1251 LF", Cp1251 + "\n" + Cp1251b, false, 1251},
        {"cp1251 CR", Cp1251 + "\r" + Cp1251b, false, 1251},
        {"utf-8", Utf8 + "\r\n" + Utf8b, false, rtl::CP_UTF8},
        {"utf-8 signature", "\xEF\xBB\xBF" + Utf8 + "\n" + Utf8b, false, rtl::CP_UTF8},
        {"utf-16", Utf16(text), true, 0},
        {"utf-16 signature", Utf16(u"\uFEFF" + text), true, 0},
        {"utf-16 big-endian signature", Utf16(u"\uFEFF" + text, true), true, 0},
        {"utf-16 LF CR", Utf16(u"Привет\n\rмир"), true, 0},
    };
    for (const TLoadCase &c : cases) {
        EXPECT_EQ(Loaded(c), "|Привет|мир") << c.Name;
    }
}

TEST_F(TextFile, TrailingLineEndGivesEmptyLastParagraph) {
    // The second CR LF makes the blank paragraph in the middle, and the last one opens an empty
    // paragraph after the final word, four items in all.
    auto stream = StreamOf(Cp1251 + "\r\n\r\n" + Cp1251b + "\r\n");
    EXPECT_TRUE(Doc.LoadTextFromStream(*stream, 0, 0, false, 1251));
    EXPECT_EQ(Text(Doc), "|Привет||мир|");
}

TEST_F(TextFile, StreamAtItsEndLoadsNothing) {
    auto stream = StreamOf("");
    // Empty input is a success, not an error, and does not even add an empty paragraph.
    EXPECT_TRUE(Doc.LoadTextFromStream(*stream, 0, 0, false, 1251));
    EXPECT_EQ(Doc.ItemCount(), 0);
}

TEST_F(TextFile, ZeroCharactersBecomeQuestionMarksInEveryEncoding) {
    // The length is given because a literal without it would end at its first zero. The six
    // characters are a, zero, b, CR, LF and zero, so the last zero becomes a paragraph "?" of its
    // own.
    const std::u16string text(u"a\0b\r\n\0", 6);
    const TLoadCase cases[] = {
        {"cp1251", std::string("a\0b\r\n\0", 6), false, 1251},
        {"utf-8", std::string("a\0b\r\n\0", 6), false, rtl::CP_UTF8},
        {"utf-16", Utf16(text), true, 0},
        {"utf-16 signature", Utf16(u"\uFEFF" + text), true, 0},
        {"utf-16 big-endian signature", Utf16(u"\uFEFF" + text, true), true, 0},
    };
    for (const TLoadCase &c : cases) {
        EXPECT_EQ(Loaded(c), "|a?b|?") << c.Name;
    }
}

TEST_F(TextFile, OddUtf16ByteCountFailsAndAddsNothing) {
    // Three bytes hold one whole code unit and half of another. The whole one is not kept either:
    // the load fails before an item is added.
    EXPECT_FALSE(Doc.LoadTextFromStreamW(*StreamOf(std::string("a\0b", 3)), 0, 0, false));
    EXPECT_EQ(Doc.ItemCount(), 0);
}

TEST_F(TextFile, EmptyDocumentSavesNothingNotEvenSignature) {
    EXPECT_EQ(SaveToStream(Doc, true, true, 0), "");
}

TEST_F(TextFile, UnicodeSaveWithSignatureBytes) {
    Doc.AddNLATag("a", 0, 0, {});
    Doc.AddNLATag("b", 0, 0, {});
    // Ten bytes: the signature, then four code units for a, CR, LF and b, with no line end after
    // the last paragraph. The literal is split because "a" is a hex digit and would otherwise be
    // read as part of the \xFE escape.
    EXPECT_EQ(SaveToStream(Doc, true, true, 0), std::string("\xFF\xFE"
                                                            "a\0\r\0\n\0b\0",
                                                            10));
}

// Mended: a hidden endnote wrote its mark in the text but not its own text below it: the
// endnotes below left hidden ones out.
TEST_F(TextFile, AHiddenEndnotesTextFollowsBelowTheText) {
    const struct {
        const char *Name;
        bool FirstHidden;
        bool SecondHidden;
    } cases[] = {{"none", false, false},
                 {"first", true, false},
                 {"second", false, true},
                 {"both", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TTestFormattedDocument doc(&Style); // a root document, which ends with its endnotes
        doc.AddNL(u"text", 0, 0);
        const auto fill = [](const char16_t *text) {
            return [text](TVDEndnoteItemInfo &note) { note.GetDocument().AddNL(text, 0, 0); };
        };
        test::AddNote<TVDEndnoteItemInfo>(doc, fill(u"one")).Hidden = c.FirstHidden;
        test::AddNote<TVDEndnoteItemInfo>(doc, fill(u"two")).Hidden = c.SecondHidden;
        const std::string text = SaveToStream(doc, false, false, 1251);
        // Both marks are expected in all four cases: a hidden endnote keeps its mark and its
        // number.
        const size_t marks = text.find("[i][ii]");
        const size_t one = text.find("one");
        ASSERT_NE(marks, std::string::npos) << text;
        // Checked apart from the order, because npos is the largest size_t and would pass the
        // comparison below when the text is missing.
        EXPECT_NE(one, std::string::npos) << text;
        EXPECT_GT(one, marks) << text;
        const size_t two = text.find("two");
        EXPECT_NE(two, std::string::npos) << text;
        EXPECT_GT(two, one) << text;
    }
}

TEST_F(TextFile, SavedTextReloadsEqual) {
    // The blank line in the middle checks that an empty paragraph survives the round trip. Every
    // character exists in code page 1251, so the 8-bit save loses nothing.
    Doc.AddTextNL(u"Привет\r\n\r\nмир, world", 0, 0, 0);
    const std::string expected = Text(Doc);
    for (const bool unicode : {false, true}) {
        SCOPED_TRACE(unicode ? "utf-16" : "cp1251");
        // The signature goes with the encoding: the UTF-16 save has one, the 8-bit save does not.
        const std::string bytes = SaveToStream(Doc, unicode, unicode, 1251);
        TTestDocument doc(&Style);
        auto stream = StreamOf(bytes);
        EXPECT_TRUE(unicode ? doc.LoadTextFromStreamW(*stream, 0, 0, false)
                            : doc.LoadTextFromStream(*stream, 0, 0, false, 1251));
        EXPECT_EQ(Text(doc), expected);
    }
    // A reload alone would accept other line ends too, so the bytes are also compared: paragraphs
    // are parted by CR LF and the last has none after it.
    EXPECT_EQ(SaveToStream(Doc, false, false, 1251), Cp1251 + "\r\n\r\n" + Cp1251b + ", world");
}

TEST_F(TextFile, FileSaveReloadsAndUnreachableNamesFail) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vd_text_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "a.txt";
    Doc.AddTextNL(u"Привет\r\nмир", 0, 0, 0);
    const rtl::UnicodeString name = rtl::Utf8ToUtf16(file.string());
    // Stops the test on failure, since the load below needs this file. It is written as UTF-16,
    // which is why LoadTextW reads it back.
    ASSERT_TRUE(Doc.SaveText(name, 80, true, 0));
    TTestDocument doc(&Style);
    EXPECT_TRUE(doc.LoadTextW(name, 0, 0, false));
    EXPECT_EQ(Text(doc), "|Привет|мир");
    // A name whose folder is missing cannot be saved; nothing else is touched.
    EXPECT_FALSE(Doc.SaveText(rtl::Utf8ToUtf16((dir / "no" / "b.txt").string()), 80, true, 0));
    // Loading a name that does not exist reports failure through the result, just as the save
    // does.
    EXPECT_FALSE(doc.LoadText(rtl::Utf8ToUtf16((dir / "missing.txt").string()), 0, 0, false, 0));
    std::filesystem::remove_all(dir);
}

} // namespace
