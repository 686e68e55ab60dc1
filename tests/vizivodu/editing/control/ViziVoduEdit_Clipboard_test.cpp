// Pasting into the editor: each format in its order of preference as the accepted formats
// allow (the native format, RTF, Unicode and 8-bit text, pictures, metafiles), one undoable
// insertion each; a native block whose length field overruns the block refused, a broken
// metafile too; the paste shortcuts and EM_CANPASTE; a selected metafile copied as its file.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/document/VDClipboardFormats.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ClipboardHtml.h"
#include "platform/gfx/Clipbrd.h"
#include "platform/gfx/Metafile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cstring>

using namespace vizivodu;

namespace {

// The native-format block of a document holding text: its length, then its bytes.
std::vector<uint8_t> VDFBlock(const char16_t *text) {
    test::TEditorFixture source({text});
    const std::string bytes = source.VDFBytes();
    std::vector<uint8_t> block(4 + bytes.size());
    const auto n = static_cast<uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i) {
        block[size_t(i)] = uint8_t(n >> (8 * i));
    }
    std::memcpy(block.data() + 4, bytes.data(), bytes.size());
    return block;
}

enum TContent : uint8_t { cVDF, cRTF, cUnicode, cAnsi, cBitmap };
using TContents = rtl::TSet<TContent, 5>;

// Puts the contents on the clipboard in one go.
void Put(TContents contents) {
    gfx::TClipboard &clip = gfx::Clipboard();
    clip.Open();
    clip.Clear();
    if (contents.Contains(cVDF)) {
        const std::vector<uint8_t> block = VDFBlock(u"vdf");
        clip.SetBuffer(CF_VDF, block.data(), block.size());
    }
    if (contents.Contains(cRTF)) {
        // The final \par ends the pasted paragraph, as an insertion into an editor does.
        const char rtf[] = "{\\rtf1\\ansi rtf\\par}";
        clip.SetBuffer(CF_RTF, rtf, sizeof rtf - 1);
    }
    // Both text formats travel as the desktop's one text type: a test puts one of them.
    if (contents.Contains(cUnicode)) {
        const char16_t text[] = u"юникод";
        clip.SetBuffer(gfx::CF_UNICODETEXT, text, sizeof text);
    }
    if (contents.Contains(cAnsi)) {
        const char text[] = "ansi";
        clip.SetBuffer(gfx::CF_TEXT, text, sizeof text);
    }
    if (contents.Contains(cBitmap)) {
        gfx::TBitmap bitmap(4, 4);
        clip.Assign(bitmap);
    }
    clip.Close();
}

// The clipboard as another program leaves it: one MIME type with its bytes.
void PutAsAnotherProgram(const char *mime, const std::string &bytes) {
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(mime), QByteArray::fromStdString(bytes));
    QGuiApplication::clipboard()->setMimeData(data); // the clipboard takes it
}

// The picture of an item, when it is a metafile.
const gfx::TMetafile *MetafileAt(test::TEditorFixture &f, int32_t itemNo) {
    const auto *item = dynamic_cast<const TVDGraphicItemInfo *>(f.Doc().GetItem(itemNo));
    return item ? dynamic_cast<const gfx::TMetafile *>(item->GetImage()) : nullptr;
}

} // namespace

TEST(EditorPaste, EachFormatIsPastedInItsOrderOfPreference) {
    const TVDDragDropFormats all{vdddVDF,    vdddRTF,      vdddText, vdddUnicodeText,
                                 vdddBitmap, vdddMetafile, vdddFiles};
    TVDDragDropFormats noVDF = all, noRTF = all;
    noVDF.Exclude(vdddVDF);
    noRTF.Exclude(vdddRTF);
    noRTF.Exclude(vdddVDF);
    struct TCase {
        const char *Name;
        TContents Contents;
        TVDDragDropFormats Accept;
        int32_t CurTextStyle;
        const char *Text;
    } cases[] = {
        {"VDF before RTF", {cVDF, cRTF, cUnicode}, all, 0, "abvdf"},
        {"RTF when VDF is not accepted", {cVDF, cRTF, cUnicode}, noVDF, 0, "abrtf¶"},
        {"Unicode text", {cRTF, cUnicode}, noRTF, 0, "abюникод"},
        {"8-bit text for an 8-bit style", {cAnsi}, all, 1, "ab|ansi"},
        {"8-bit text alone", {cAnsi}, all, 0, "abansi"},
        {"a picture", {cBitmap}, all, 0, "ab|[pic]"},
    };
    for (const TCase &c : cases) {
        test::TEditorFixture f({u"ab"});
        f.SetCaret(0, 3);
        f.Editor->SetCurTextStyleNo(c.CurTextStyle);
        const std::string start = f.VDFBytes();
        Put(c.Contents);
        f.Editor->AcceptPasteFormats = c.Accept;
        f.Editor->KeyPressForTesting('V', {ui::ssCtrl});
        EXPECT_EQ(f.Text(), c.Text) << c.Name;
        EXPECT_EQ(f.Editor->UndoAction(), vdutInsert) << c.Name;
        f.ExpectOneUndoStepBackTo(start, c.Name);
    }
}

TEST(EditorPaste, ANativeBlockShorterThanItsLengthFieldIsRefusedWithABeep) {
    test::TEditorFixture f({u"ab"});
    f.SetCaret(0, 3);
    const std::string start = f.VDFBytes();
    std::vector<uint8_t> block = VDFBlock(u"vdf");
    block[0] = uint8_t(block[0] + 40); // says 40 bytes more than there are
    gfx::Clipboard().Open();
    gfx::Clipboard().Clear();
    gfx::Clipboard().SetBuffer(CF_VDF, block.data(), block.size());
    gfx::Clipboard().Close();
    test::TBeepCounter beeps;
    f.Editor->Paste();
    EXPECT_EQ(beeps.Count, 1);
    EXPECT_EQ(f.VDFBytes(), start);
}

TEST(EditorPaste, ANativeBlockLongerThanItsLengthFieldPastesTheStatedBytes) {
    test::TEditorFixture f({u"ab"});
    f.SetCaret(0, 3);
    std::vector<uint8_t> block = VDFBlock(u"vdf");
    block.insert(block.end(), 40, 0xFF); // trailing bytes beyond the stated length
    gfx::Clipboard().Open();
    gfx::Clipboard().Clear();
    gfx::Clipboard().SetBuffer(CF_VDF, block.data(), block.size());
    gfx::Clipboard().Close();
    f.Editor->Paste();
    EXPECT_EQ(f.Text(), "abvdf");
}

TEST(EditorPaste, CanPasteFollowsTheAcceptedFormatsAndReadOnlyAnswersNothing) {
    test::TEditorFixture f({u"ab"});
    Put({cAnsi});
    EXPECT_TRUE(f.Editor->CanPaste());
    EXPECT_EQ(f.Editor->Perform(EM_CANPASTE, gfx::CF_TEXT), 1);
    EXPECT_EQ(f.Editor->Perform(EM_CANPASTE, 0), 1);
    f.Editor->AcceptPasteFormats.Exclude(vdddText);
    f.Editor->AcceptPasteFormats.Exclude(vdddUnicodeText);
    EXPECT_FALSE(f.Editor->CanPaste());
    EXPECT_EQ(f.Editor->Perform(EM_CANPASTE, gfx::CF_TEXT), 0);
    f.Editor->AcceptPasteFormats.Include(vdddText);
    f.Editor->SetReadOnly(true);
    EXPECT_EQ(f.Editor->Perform(EM_CANPASTE, gfx::CF_TEXT), 0);
    EXPECT_EQ(f.Editor->Perform(EM_CANPASTE, 0), 0);
}

TEST(EditorPaste, OnPasteCanTakeThePasteOver) {
    test::TEditorFixture f({u"ab"});
    Put({cAnsi});
    f.Editor->OnPaste = [](TCustomViziVoduEdit *sender, bool &doDefault) {
        sender->InsertText(u"own");
        doDefault = false;
    };
    f.SetCaret(0, 3);
    f.Editor->Perform(ui::WM_PASTE);
    EXPECT_EQ(f.Text(), "abown");
}

TEST(EditorPaste, CopiedTextPastesBackWithItsParagraphs) {
    test::TEditorFixture f({u"первый", u"second"});
    f.Select(0, 1, 1, 7);
    f.Editor->KeyPressForTesting('C', {ui::ssCtrl});
    f.SetCaret(1, 7);
    f.Editor->KeyPressForTesting('V', {ui::ssCtrl});
    EXPECT_EQ(f.Text(), "первый¶secondпервый¶second");
}

TEST(EditorPaste, AMetafileOfAnotherProgramIsPastedAsAMetafilePictureOfItsSize) {
    const gfx::TMetafile drawing = test::SmallDrawing();
    const struct {
        const char *Mime;
        std::string Bytes;
    } cases[] = {
        {"image/emf", test::Chars(drawing.EmfBytes())},
        {"image/x-emf", test::Chars(drawing.EmfBytes())},
        {"image/wmf", test::Chars(drawing.WmfBytes())},
        {"image/x-wmf", test::Chars(drawing.WmfBytes())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Mime);
        test::TEditorFixture f({u"ab"});
        f.SetCaret(0, 3);
        const std::string start = f.VDFBytes();
        PutAsAnotherProgram(c.Mime, c.Bytes);
        f.Editor->KeyPressForTesting('V', {ui::ssCtrl});
        EXPECT_EQ(f.Text(), "ab|[pic]");
        const gfx::TMetafile *pasted = MetafileAt(f, 1);
        ASSERT_NE(pasted, nullptr);
        EXPECT_EQ(GlobalGraphicHandler->GetGraphicType(*pasted), vdgtMetafile);
        EXPECT_EQ(pasted->GetWidth(), 120);
        EXPECT_EQ(pasted->GetHeight(), 80);
        EXPECT_GT(pasted->GetOperationCount(), 0u);
        f.Editor->Undo();
        EXPECT_EQ(f.VDFBytes(), start);
    }
}

TEST(EditorPaste, CanPasteAndEmCanPasteAnswerForMetafiles) {
    test::TEditorFixture f({u"ab"});
    PutAsAnotherProgram("image/x-emf", test::Chars(test::SmallDrawing().EmfBytes()));
    EXPECT_TRUE(f.Editor->CanPaste());
    EXPECT_EQ(f.Editor->Perform(EM_CANPASTE, 0), 1);
    EXPECT_EQ(f.Editor->Perform(EM_CANPASTE, gfx::CF_METAFILEPICT), 1);
    EXPECT_EQ(f.Editor->Perform(EM_CANPASTE, gfx::CF_ENHMETAFILE), 0); // not a paste format
    EXPECT_EQ(f.Editor->Perform(EM_CANPASTE, gfx::CF_BITMAP), 0);
    f.Editor->AcceptPasteFormats.Exclude(vdddMetafile);
    EXPECT_FALSE(f.Editor->CanPaste());
    EXPECT_EQ(f.Editor->Perform(EM_CANPASTE, gfx::CF_METAFILEPICT), 0);
    f.SetCaret(0, 3);
    f.Editor->Paste();
    EXPECT_EQ(f.Text(), "ab");
    f.Editor->AcceptPasteFormats.Include(vdddMetafile);
    f.Editor->SetReadOnly(true);
    EXPECT_EQ(f.Editor->Perform(EM_CANPASTE, gfx::CF_METAFILEPICT), 0);
}

// Another program's metafile goes through the bounded reader: one that breaks its format is
// refused whole, with the paste's beep.
TEST(EditorPaste, ABrokenMetafilePastesNothingWithABeep) {
    const std::string emf = test::Chars(test::SmallDrawing().EmfBytes());
    std::string longRecord = emf;
    const size_t header = uint8_t(emf[4]) | (uint8_t(emf[5]) << 8);
    longRecord.replace(header + 4, 4, std::string("\xF0\xFF\xFF\x0F", 4));
    const struct {
        const char *Name;
        std::string Bytes;
    } cases[] = {
        {"cut in its header", emf.substr(0, 60)},
        {"cut after its header", emf.substr(0, emf.size() - 20)},
        {"a record longer than the file", longRecord},
        {"no metafile at all", std::string(200, 'x')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TEditorFixture f({u"ab"});
        f.SetCaret(0, 3);
        const std::string start = f.VDFBytes();
        PutAsAnotherProgram("image/x-emf", c.Bytes);
        test::TBeepCounter beeps;
        f.Editor->Paste();
        EXPECT_EQ(beeps.Count, 1);
        EXPECT_EQ(f.VDFBytes(), start);
        EXPECT_FALSE(f.Editor->GetModified());
    }
}

TEST(EditorPaste, ASelectedMetafileIsCopiedAsItsEnhancedFileAndPastesBack) {
    test::TEditorFixture f({u"ab"});
    f.SetCaret(0, 3);
    ASSERT_TRUE(f.Editor->InsertPicture("", std::make_unique<gfx::TMetafile>(test::SmallDrawing()),
                                        vdvaBaseline));
    f.Select(1, 0, 1, 1);
    ASSERT_NE(f.Editor->GetSelectedImage(), nullptr);
    f.Editor->KeyPressForTesting('C', {ui::ssCtrl});
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QByteArray emf = data->data(QStringLiteral("image/emf"));
    EXPECT_EQ(data->data(QStringLiteral("image/x-emf")), emf);
    EXPECT_FALSE(data->hasImage()); // a metafile is not offered drawn
    gfx::TMetafile back;
    back.LoadFromMemory(reinterpret_cast<const uint8_t *>(emf.constData()), size_t(emf.size()));
    EXPECT_EQ(back.GetWidth(), 120);
    EXPECT_EQ(back.GetHeight(), 80);
    EXPECT_TRUE(back.GetEnhanced());
    // Without the document formats the picture comes back as a metafile.
    f.Editor->AcceptPasteFormats = {vdddBitmap, vdddMetafile};
    f.SetCaret(0, 1);
    f.Editor->KeyPressForTesting('V', {ui::ssCtrl});
    EXPECT_EQ(f.Text(), "[pic]|ab|[pic]");
    ASSERT_NE(MetafileAt(f, 0), nullptr);
    EXPECT_EQ(MetafileAt(f, 0)->GetWidth(), 120);
}

// An RTF fragment copied from a page comes with the page's address in its HTML: its relative
// links start from the page's folder, a web page's with its scheme and slashes, a local file's as
// a path; without the HTML they stay relative, and the reading settings keep no folder after.
TEST(EditorPaste, PastedRTFLinksStartFromTheFolderOfThePageItWasCopiedFrom) {
    struct TCase {
        const char *Name;
        const char *Source; // nullptr: no HTML
        const char16_t *Target;
    };
    const TCase cases[] = {
        {"a web page", "http://example.org/dir/page.html", u"http://example.org/dir/doc.rtf"},
        {"a local file", "file:///home/u/page.html", u"/home/u/doc.rtf"},
        {"no HTML", nullptr, u"doc.rtf"},
    };
    for (const TCase &c : cases) {
        test::TEditorFixture f({u"ab"});
        f.SetCaret(0, 3);
        gfx::TClipboard &clip = gfx::Clipboard();
        clip.Open();
        clip.Clear();
        const char rtf[] = "{\\rtf1\\ansi {\\field{\\*\\fldinst HYPERLINK \"doc.rtf\"}"
                           "{\\fldrslt see}}\\par}";
        clip.SetBuffer(CF_RTF, rtf, sizeof rtf - 1);
        if (c.Source) {
            const std::string html =
                gfx::AddHtmlClipboardHeader("<html><body>see</body></html>", c.Source);
            clip.SetBuffer(CF_HTML, html.data(), html.size());
        }
        clip.Close();
        f.Editor->Paste();
        int32_t link = -1;
        for (int32_t i = 0; i < f.Doc().ItemCount(); ++i) {
            link = f.Doc().GetItemTextW(i) == u"see" ? i : link;
        }
        ASSERT_GE(link, 0) << c.Name;
        EXPECT_EQ(f.Doc().GetItemTag(link), c.Target) << c.Name;
        EXPECT_EQ(f.Editor->GetRTFReadProperties()->BasePath, u"") << c.Name;
    }
}
