// The try-out programs' settings: RTF from LibreOffice read whole (styles, page settings, headers
// and footers) in a file as in a paste, and saved back.
#include "tools/tryout/TryoutDocument.h"

#include "vizivodu/VDStartup.h"
#include "vizivodu/document/VDClipboardFormats.h"
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/gfx/Clipbrd.h"
#include "platform/rtl/Classes.h"
#include "platform/ui/Forms.h"
#include "tests/support/Paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vizivodu;

// Built while static objects are initialised, before main runs, so TestDataDir has to work that
// early.
const rtl::UnicodeString kWholeRTF =
    rtl::Utf8ToUtf16(wbtest::TestDataDir() + "/vizivodu/formats/rtf/lo_whole.rtf");

// The text style of the first item whose text is text.
const TFontInfo *StyleOf(TCustomViziVodu &viewer, const std::u16string &text) {
    // The comparison is with a whole item, so a word is found only when it forms a run of its own.
    // The style number is tested first because a negative one marks an item without a text style
    // and could not index the text styles.
    TCustomVDData &doc = viewer.GetVDData();
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        if (doc.GetItem(i)->StyleNo >= 0 && doc.GetItemTextW(i) == text) {
            return &viewer.GetStyle()->GetTextStyles().GetItem(doc.GetItem(i)->StyleNo);
        }
    }
    // Null means the text was not found or was split or merged with its neighbours; callers assert
    // on it before using the pointer.
    return nullptr;
}

// Joins the text items with nothing between them, so paragraph breaks leave no trace, and items
// with a negative style number add nothing.
std::string DocumentText(TCustomVDData &doc) {
    std::u16string text;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        text += doc.GetItem(i)->StyleNo >= 0 ? doc.GetItemTextW(i) : u"";
    }
    return rtl::Utf16ToUtf8(text);
}

// The nullptr and 0 defaults are resolved only by the file test, which puts Liberation Sans and 11
// in their place. The paste test compares the fields directly, so its cases have to fill in both.
struct TCharacterCase {
    std::u16string Text;
    gfx::TFontStyles Styles;
    gfx::TColor Color;
    const char16_t *FontName; // nullptr: the paragraph's
    int32_t Size;             // 0: the paragraph's
};

class WholeDocuments : public testing::Test {
protected:
    WholeDocuments() : Style(nullptr), Viewer(nullptr) {
        InitializeLibrary();
        Viewer.SetStyle(&Style);
        tryout::UseWholeDocuments(Viewer);
    }
    // The check is EXPECT because ASSERT cannot be used in a function that returns a value; a
    // failed save still returns what the stream holds.
    std::string SavedRTF() {
        rtl::TMemoryStream stream;
        EXPECT_TRUE(Viewer.SaveRTFToStream(stream, false));
        return std::string(reinterpret_cast<const char *>(stream.GetMemory()),
                           size_t(stream.GetSize()));
    }
    // Declared before Viewer so that it is destroyed after it, as the viewer is given a pointer to
    // it.
    TVDStyle Style;
    TViziVodu Viewer;
};

// With the closest existing styles, bold came out as the default sheet's navy and italic as its
// maroon, and the sizes, fonts and colours of the file were lost.
TEST_F(WholeDocuments, CharacterFormattingOfAFileIsKept) {
    ASSERT_TRUE(Viewer.LoadRTF(kWholeRTF));
    const TCharacterCase cases[] = {
        {u"жирный", {gfx::fsBold}, gfx::clWindowText, nullptr, 0},
        {u"курсив", {gfx::fsItalic}, gfx::clWindowText, nullptr, 0},
        {u"красный", {}, gfx::RGB(0xC0, 0, 0), nullptr, 0},
        {u"Times14", {}, gfx::clWindowText, u"Liberation Serif", 14},
        {u"подчёркнутый", {gfx::fsUnderline}, gfx::clWindowText, nullptr, 0},
        {u"зачёркнутый", {gfx::fsStrikeOut}, gfx::clWindowText, nullptr, 0},
    };
    for (const TCharacterCase &c : cases) {
        const TFontInfo *font = StyleOf(Viewer, c.Text);
        ASSERT_NE(font, nullptr) << rtl::Utf16ToUtf8(c.Text);
        // The whole set is compared, so a style too many fails as well as a missing one.
        EXPECT_EQ(font->GetStyle(), c.Styles) << rtl::Utf16ToUtf8(c.Text);
        EXPECT_EQ(font->GetColor(), c.Color) << rtl::Utf16ToUtf8(c.Text);
        EXPECT_EQ(font->GetFontName(), c.FontName ? c.FontName : u"Liberation Sans")
            << rtl::Utf16ToUtf8(c.Text);
        EXPECT_EQ(font->GetSize(), c.Size ? c.Size : 11) << rtl::Utf16ToUtf8(c.Text);
    }
}

// The page size, margins, header and footer were dropped on reading, so saving had none.
TEST_F(WholeDocuments, PageSettingsHeaderAndFooterGoBackIntoRTF) {
    ASSERT_TRUE(Viewer.LoadRTF(kWholeRTF));
    TVDRTFReaderProperties &props = *Viewer.GetRTFReadProperties();
    ASSERT_NE(props.GetHFVDData(rtf_hf_Header), nullptr);
    EXPECT_EQ(DocumentText(*props.GetHFVDData(rtf_hf_Header)), "Верхний колонтитул");
    EXPECT_EQ(DocumentText(*props.GetHFVDData(rtf_hf_Footer)), "Нижний колонтитул");
    const std::string rtf = SavedRTF();
    // RTF measures in twips, 1440 to the inch: 8391 by 11906 is 148 by 210 mm, and the margins
    // 1417 and 850 are about 25 and 15 mm.
    for (const char *word :
         {"\\paperw8391", "\\paperh11906", "\\margl1417", "\\margr850", "{\\header", "{\\footer"}) {
        EXPECT_NE(rtf.find(word), std::string::npos) << word;
    }
}

TEST_F(WholeDocuments, HTMLTitleIsTheDocumentsOwn) {
    // Nothing is loaded yet, so there is no title and the file name without its folders is used.
    EXPECT_EQ(tryout::HTMLTitle(Viewer, u"/home/user/page.html"), u"page.html");
    // The title is escaped in code page 1251, where ce f2 f7 b8 f2 spell the word expected below.
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1251{\\info{\\title \\'ce\\'f2\\'f7\\'b8\\'f2}} x}";
    rtl::TMemoryStream stream;
    stream.Write(rtf.data(), int32_t(rtf.size()));
    // Writing leaves the position at the end, so without the rewind the reader would start past
    // the data.
    stream.SetPosition(0);
    ASSERT_TRUE(Viewer.LoadRTFFromStream(stream));
    EXPECT_EQ(tryout::HTMLTitle(Viewer, u"/home/user/page.html"), u"Отчёт");
}

// RTF pasted from another program (xclip -t text/rtf) arrived as navy, maroon, black Arial 10.
TEST(WholeDocumentsPaste, PastedRTFKeepsItsFormatting) {
    InitializeLibrary();
    // Declared before the form, so it is destroyed after it.
    TVDStyle style(nullptr);
    ui::TForm form(nullptr);
    form.SetClientWidth(420);
    form.SetClientHeight(320);
    auto *editor = new TViziVoduEdit(&form);
    editor->SetStyle(&style);
    editor->SetBounds(0, 0, 400, 300);
    editor->SetParent(&form);
    tryout::UseWholeDocuments(*editor);
    // The paste goes into a document of one empty item in text style 0 and paragraph style 0,
    // already formatted.
    editor->AddNL(u"", 0, 0);
    editor->Format();
    // Sizes count half points, so fs28 is 14 points, and cf1 is the first colour after the empty
    // automatic entry, here pure red. The blanks stand outside the groups, which keeps each word
    // an item that StyleOf can match.
    const char rtf[] = "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times New Roman;}}"
                       "{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs28 {\\b bold} {\\i italic} "
                       "{\\cf1 red}\\par}";
    gfx::TClipboard &clip = gfx::Clipboard();
    clip.Open();
    clip.Clear();
    // The size leaves out the terminating zero of the array, which is not part of the RTF.
    clip.SetBuffer(CF_RTF, rtf, sizeof rtf - 1);
    clip.Close();
    ASSERT_TRUE(editor->PasteRTF());
    const TCharacterCase cases[] = {
        {u"bold", {gfx::fsBold}, gfx::clWindowText, u"Times New Roman", 14},
        {u"italic", {gfx::fsItalic}, gfx::clWindowText, u"Times New Roman", 14},
        {u"red", {}, gfx::clRed, u"Times New Roman", 14},
    };
    for (const TCharacterCase &c : cases) {
        const TFontInfo *font = StyleOf(*editor, c.Text);
        ASSERT_NE(font, nullptr) << rtl::Utf16ToUtf8(c.Text);
        EXPECT_EQ(font->GetStyle(), c.Styles) << rtl::Utf16ToUtf8(c.Text);
        EXPECT_EQ(font->GetColor(), c.Color) << rtl::Utf16ToUtf8(c.Text);
        EXPECT_EQ(font->GetFontName(), c.FontName) << rtl::Utf16ToUtf8(c.Text);
        EXPECT_EQ(font->GetSize(), c.Size) << rtl::Utf16ToUtf8(c.Text);
    }
}

} // namespace
