// Pasting links and files: a URL as text or, through OnReadHyperlink, named by its Internet
// shortcut; picture files as pictures in one undo group, other files left out.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/document/VDClipboardFormats.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Clipbrd.h"
#include "platform/rtl/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace vizivodu;

namespace {

// A FILEGROUPDESCRIPTORW of one file: the count, then the record whose name lies at byte 76.
std::vector<uint8_t> FileGroup(const std::u16string &name) {
    // The name field holds 260 two-byte units, so the name passed in must be shorter than that.
    // The zero fill then serves as its terminator.
    std::vector<uint8_t> block(76 + 2 * 260 + 4, 0);
    block[0] = 1;
    // The low byte goes first: the P of Page.url puts 0x50 at byte 76 and 0 at byte 77.
    for (size_t i = 0; i < name.size(); ++i) {
        block[76 + 2 * i] = uint8_t(name[i]);
        block[77 + 2 * i] = uint8_t(name[i] >> 8);
    }
    return block;
}

// Both formats are set within one Open and Close, so a paste finds them together. Clear drops what
// the case before left, such as its shortcut name. With an empty shortcut only the URL is offered.
void PutUrl(const char *url, const std::u16string &shortcut) {
    gfx::TClipboard &clip = gfx::Clipboard();
    clip.Open();
    clip.Clear();
    // The + 1 takes the terminating zero along.
    clip.SetBuffer(CF_URL, url, strlen(url) + 1);
    if (!shortcut.empty()) {
        const std::vector<uint8_t> group = FileGroup(shortcut);
        clip.SetBuffer(gfx::RegisterClipboardFormat(u"FileGroupDescriptorW"), group.data(),
                       group.size());
    }
    clip.Close();
}

} // namespace

// In the expected texts the bar separates items. Without a handler the URL joins the text item;
// with one it becomes an item of its own, named Page from Page.url. The name .url leaves nothing
// once its extension is off, so the URL itself is shown.
TEST(EditorPasteLinks, AUrlIsPastedAsTextOrAsTheHyperlinkHandlerMakesIt) {
    struct TCase {
        const char *Name;
        bool Admitted, Handler;
        std::u16string Shortcut;
        std::string Text;
    } cases[] = {
        {"not admitted", false, false, u"", "ab"},
        {"plain text without a handler", true, false, u"Page.url", "abhttp://example.org/a"},
        {"named by the shortcut", true, true, u"Page.url", "ab|Page"},
        {"a short shortcut name keeps the URL", true, true, u".url", "ab|http://example.org/a"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TEditorFixture f({u"ab"});
        // Offsets count from 1, so 3 is the place after both letters of ab.
        f.SetCaret(0, 3);
        // URLs are not among the formats a new editor accepts: the first case skips this and its
        // text stays ab.
        if (c.Admitted) {
            f.Editor->AcceptPasteFormats.Include(vdddURL);
        }
        rtl::UnicodeString target;
        if (c.Handler) {
            f.Editor->OnReadHyperlink = [&](ui::TComponent *, const rtl::UnicodeString &t,
                                            const rtl::UnicodeString &, TVDLoadFormat format,
                                            int32_t &, TVDTag &, TVDRawByteString &) {
                EXPECT_EQ(format, vdlfURL);
                target = t;
            };
        }
        PutUrl("http://example.org/a", c.Shortcut);
        f.Editor->Paste();
        EXPECT_EQ(f.Text(), c.Text);
        // The handler must be given the URL as target, even where the item is named by the
        // shortcut.
        EXPECT_EQ(target, c.Handler ? u"http://example.org/a" : u"");
    }
}

TEST(EditorPasteLinks, PictureFilesArePastedInOneUndoGroup) {
    const wbtest::TTempFolder folder;
    const rtl::UnicodeString png = folder.File("dnd_paste_test.png");
    const rtl::UnicodeString txt = folder.File("dnd_paste_test.txt");
    gfx::TBitmap(4, 3).SaveToFile(png);
    // The text file really exists, so it is left out for what it is and not because it is missing.
    wbtest::WriteFileBytes(folder / "dnd_paste_test.txt", "text");
    test::TEditorFixture f({u"ab"});
    f.SetCaret(0, 3);
    // The same picture is listed twice and must be pasted twice: files are not merged by name.
    gfx::Clipboard().SetFileNames({png, txt, png});
    EXPECT_TRUE(f.Editor->CanPaste());
    f.Editor->Paste();
    EXPECT_EQ(f.Text(), "ab|[pic]|[pic]"); // the text file is no picture
    // A single undo has to remove both pictures.
    f.Editor->Undo();
    EXPECT_EQ(f.Text(), "ab");
    // Files are accepted without any Include, unlike URLs. The clipboard still holds the names
    // here, so only the setting can turn CanPaste false.
    f.Editor->AcceptPasteFormats.Exclude(vdddFiles);
    EXPECT_FALSE(f.Editor->CanPaste());
    rtl::DeleteFile(png);
    rtl::DeleteFile(txt);
}

// The hyperlink handler's tag goes to the link's own item: the text the caret stood in keeps its
// tag, and one undo takes the whole paste back.
TEST(EditorPasteLinks, ThePastedLinkIsAnItemWithTheHandlersTag) {
    test::TEditorFixture f({u"ab"});
    f.SetCaret(0, 3);
    const std::string start = f.VDFBytes();
    f.Editor->AcceptPasteFormats.Include(vdddURL);
    // This handler sets the tag alone, so the name Page comes from the shortcut without its help.
    f.Editor->OnReadHyperlink = [&](ui::TComponent *, const rtl::UnicodeString &,
                                    const rtl::UnicodeString &, TVDLoadFormat, int32_t &,
                                    TVDTag &tag, TVDRawByteString &) { tag = u"link"; };
    PutUrl("http://example.org/a", u"Page.url");
    f.Editor->Paste();
    EXPECT_EQ(f.Text(), "ab|Page");
    EXPECT_EQ(f.Doc().GetItemTag(0), u"");
    EXPECT_EQ(f.Doc().GetItemTag(1), u"link");
    f.ExpectOneUndoStepBackTo(start, "a pasted link");
}
