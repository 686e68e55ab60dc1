// The editor's change reports: every editing operation raises OnChange once, after it, when its
// undo group is closed and the document is whole, with and without a selection to replace.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/support/TempFolder.h"
#include "tests/vizivodu/editing/control/ClipboardTestSupport.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/document/VDClipboardFormats.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Clipbrd.h"
#include "platform/ui/DragDrop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vizivodu;

namespace {

// What the document was when a report came.
struct TReport {
    int32_t GroupMode;
    std::string Bytes, Caret, Consistency;
};

std::string NativeBytesOf(std::initializer_list<const char16_t *> paragraphs) {
    test::TEditorFixture source(paragraphs);
    return source.VDFBytes();
}

void ReadInto(const std::string &bytes, rtl::TMemoryStream &stream) {
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.SetPosition(0);
}

using test::NativeBlock;
using test::PutOnClipboard;

gfx::TPoint StartOfText(test::TEditorFixture &f) {
    int32_t left = 0, top = 0;
    f.Editor->GetItemClientCoords(0, left, top);
    return {left + 11, top + 5};
}

struct TOperation {
    const char *Name;
    std::function<void(test::TEditorFixture &)> Run;
    // Reports of the operation at the caret (0: it changes nothing there); over a selection it
    // reports once (a key that replaces it too, two undo steps: the deletion, then the key's own).
    int32_t Reports = 1;
};

// The native bytes of two paragraphs, made on first use (an editor needs the application).
const std::string &TwoParagraphs() {
    static const std::string bytes = NativeBytesOf({u"vdf", u"second"});
    return bytes;
}
const char *const TwoParagraphsRTF = "{\\rtf1\\ansi one\\par two\\par three}";

const TOperation Operations[] = {
    {"a line of text inserted", [](test::TEditorFixture &f) { f.Editor->InsertText(u"x"); }},
    {"two lines of text inserted",
     [](test::TEditorFixture &f) { f.Editor->InsertText(u"x\r\ny"); }},
    {"two lines of 8-bit text inserted",
     [](test::TEditorFixture &f) { f.Editor->InsertTextA("x\r\ny"); }},
    {"two lines of raw UTF-16 inserted",
     [](test::TEditorFixture &f) { f.Editor->InsertRawUnicode(u"x\r\ny"); }},
    {"native bytes inserted",
     [](test::TEditorFixture &f) {
         rtl::TMemoryStream in;
         ReadInto(TwoParagraphs(), in);
         f.Editor->InsertVDFFromStreamEd(in);
     }},
    {"RTF inserted",
     [](test::TEditorFixture &f) {
         rtl::TMemoryStream in;
         ReadInto(TwoParagraphsRTF, in);
         f.Editor->InsertRTFFromStreamEd(in);
     }},
    {"a text file of two lines inserted",
     [](test::TEditorFixture &f) {
         const wbtest::TTempFolder folder;
         wbtest::WriteFileBytes(folder / "two.txt", "x\r\ny");
         f.Editor->InsertTextFromFile(folder.File("two.txt"), 1251);
     }},
    {"text of two lines pasted",
     [](test::TEditorFixture &f) {
         const char16_t text[] = u"x\r\ny";
         PutOnClipboard(gfx::CF_UNICODETEXT,
                        std::string(reinterpret_cast<const char *>(text), sizeof text));
         f.Editor->PasteTextW();
     }},
    {"native bytes pasted",
     [](test::TEditorFixture &f) {
         PutOnClipboard(CF_VDF, NativeBlock(TwoParagraphs()));
         f.Editor->PasteVDF();
     }},
    {"RTF pasted",
     [](test::TEditorFixture &f) {
         PutOnClipboard(CF_RTF, TwoParagraphsRTF);
         f.Editor->PasteRTF();
     }},
    {"native bytes dropped",
     [](test::TEditorFixture &f) {
         ui::DragMimeOverControlForTesting(
             *f.Editor, {{"application/x-vizivodu", NativeBlock(TwoParagraphs())}}, StartOfText(f),
             {}, ui::DROPEFFECT_COPY, true);
     }},
    {"text of two lines dropped",
     [](test::TEditorFixture &f) {
         ui::DragMimeOverControlForTesting(*f.Editor, {{"text/plain;charset=utf-8", "x\r\ny"}},
                                           StartOfText(f), {}, ui::DROPEFFECT_COPY, true);
     }},
    {"a picture inserted",
     [](test::TEditorFixture &f) {
         f.Editor->InsertPicture({}, std::make_unique<gfx::TBitmap>(4, 4), vdvaBaseline);
     }},
    {"a tab inserted", [](test::TEditorFixture &f) { f.Editor->InsertTab(); }},
    {"a break inserted",
     [](test::TEditorFixture &f) { f.Editor->InsertBreak(1, vdbsLine, gfx::clNone); }},
    {"a tagged string inserted",
     [](test::TEditorFixture &f) { f.Editor->InsertStringTag(u"x", u"tag"); }},
    {"a checkpoint inserted",
     [](test::TEditorFixture &f) { f.Editor->InsertCheckpoint({}, u"cp", false); }},
    {"a page break inserted", [](test::TEditorFixture &f) { f.Editor->InsertPageBreak(); }},
    {"the selection deleted", [](test::TEditorFixture &f) { f.Editor->DeleteSelection(); }, 0},
    {"the selection cut", [](test::TEditorFixture &f) { f.Editor->CutDef(); }, 0},
    {"Backspace", [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_BACK); }},
    {"Delete", [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_DELETE); }},
    {"Ctrl+Backspace",
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_BACK, {ui::ssCtrl}); }},
    {"Enter", [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_RETURN); }},
    {"a letter typed", [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting('Q'); }},
    {"a letter typed as the window system types it",
     [](test::TEditorFixture &f) { f.Editor->TypeTextForTesting(u"q"); }},
    {"a space typed", [](test::TEditorFixture &f) { f.Editor->TypeTextForTesting(u" "); }},
    {"a Unicode character sent",
     [](test::TEditorFixture &f) { f.Editor->Perform(ui::WM_UNICHAR, u'q', 0); }},
    {"a text style applied", [](test::TEditorFixture &f) { f.Editor->ApplyTextStyle(1); }, 0},
    {"a list applied",
     [](test::TEditorFixture &f) { f.Editor->ApplyListStyle(0, 0, 1, false, false); }},
    {"an item's text set", [](test::TEditorFixture &f) { f.Editor->SetItemTextEd(1, u"new"); }},
    {"undo",
     [](test::TEditorFixture &f) {
         const auto reported = std::move(f.Editor->OnChange);
         f.Editor->InsertText(u"x\r\ny");
         f.Editor->OnChange = reported;
         f.Editor->Undo();
     }},
};

} // namespace

// Each operation, at a caret and over a selection: one report, after it, of the whole document.
// Text, text pastes and files, native and RTF insertions reported a first time in the middle of
// their undo group, every insertion over a selection once more for the deletion, and a drop once
// more again for itself; a typed character, Enter or a Unicode character over a selection
// reported the deletion and then the key's own change.
TEST(EditorChangeReports, EveryOperationReportsOnceWhenItIsWhole) {
    for (const TOperation &op : Operations) {
        for (const bool selection : {false, true}) {
            const std::string name = std::string(op.Name) + (selection ? " over a selection" : "");
            test::TEditorFixture f({u"abc def", u"ghi"});
            f.Style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
            if (selection) {
                f.SetCaret(0, 6);
                f.Select(0, 2, 0, 6);
            } else {
                f.SetCaret(0, 3);
            }
            std::vector<TReport> reports;
            f.Editor->OnChange = [&](ui::TComponent *) {
                reports.push_back({f.Doc().UndoList->GroupModeCount, f.VDFBytes(), f.Caret(),
                                   CheckViewerConsistency(*f.Editor)});
            };
            op.Run(f);
            f.Editor->OnChange = nullptr;
            EXPECT_EQ(int32_t(reports.size()), selection ? 1 : op.Reports) << name;
            if (reports.empty()) {
                continue;
            }
            for (const TReport &r : reports) {
                EXPECT_EQ(r.GroupMode, 0) << name << ": a report inside the operation's group";
                EXPECT_EQ(r.Consistency, "") << name;
            }
            EXPECT_EQ(reports.back().Bytes, f.VDFBytes()) << name << ": reported before its end";
            EXPECT_EQ(reports.back().Caret, f.Caret()) << name << ": reported before its end";
        }
    }
}
