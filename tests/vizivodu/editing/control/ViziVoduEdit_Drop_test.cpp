// Drag and drop into and out of the editor, through the window's drag events: each format of
// another program dropped in its order, formats the editor does not admit refused (a Windows
// metafile among them), a broken metafile not inserted, a drag of the selection moved (one
// undo group) or copied with Ctrl, a press at the caret that drags nothing, a drop onto the
// selection itself, the drop handler's own effect (also when it lets the editor insert), a
// dropped URL named by its shortcut, dropped text files read in the encoding their bytes show,
// the events of a drag over a cell in the main editor's terms, the data a drag of the selection
// offers, and scrolling while a drag is near an edge.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/document/VDClipboardFormats.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/viewer/VDDropSource.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Clipbrd.h"
#include "platform/gfx/Metafile.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Application.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/DragDrop.h"
#include "tests/support/TempFolder.h"

#include <QCursor>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

using namespace vizivodu;

namespace {

// A file of this process's own, so that test processes running side by side never share one.
std::string Scratch(std::string_view name) {
    static const wbtest::TTempFolder folder;
    return (folder / name).string();
}

// The client point at a character boundary of item 0 (characters are 10 pixels wide).
gfx::TPoint At(test::TEditorFixture &f, int32_t chars) {
    int32_t left = 0, top = 0;
    f.Editor->GetItemClientCoords(0, left, top);
    return {left + 10 * chars + 1, top + 5};
}

std::string VDFBytes(const char16_t *text) {
    test::TEditorFixture source({text});
    const std::string bytes = source.VDFBytes();
    std::string block(4, '\0');
    for (int i = 0; i < 4; ++i) {
        block[size_t(i)] = char(uint8_t(bytes.size() >> (8 * i)));
    }
    return block + bytes;
}

std::string PngBytes() {
    const std::string name = Scratch("dnd_drop_test.png");
    gfx::TBitmap bitmap(4, 3);
    bitmap.SaveToFile(rtl::Utf8ToUtf16(name));
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const gfx::TMetafile *DroppedMetafileAt(test::TEditorFixture &f, int32_t itemNo) {
    const auto *item = dynamic_cast<const TVDGraphicItemInfo *>(f.Doc().GetItem(itemNo));
    return item ? dynamic_cast<const gfx::TMetafile *>(item->GetImage()) : nullptr;
}

// The drag loop that drops the dragged data at a point of the same editor.
struct TDropAt {
    test::TEditorFixture &F;
    gfx::TPoint Point;
    ui::TShiftState Shift;
    uint32_t operator()(ui::TControl &, ui::TDataObject &data, uint32_t okEffects) {
        return ui::DragOverControlForTesting(*F.Editor, data, Point, Shift, okEffects, true);
    }
};

// A press inside the selection and a move beyond the drag distance start the drag.
void DragSelection(test::TEditorFixture &f, gfx::TPoint from) {
    f.Editor->Perform(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, ui::MakeLParam(from.X, from.Y));
    f.Editor->Perform(ui::WM_MOUSEMOVE, ui::MK_LBUTTON, ui::MakeLParam(from.X + 30, from.Y + 30));
    ui::ProcessPostedMessagesForTesting();
    f.Editor->Perform(ui::WM_LBUTTONUP, 0, ui::MakeLParam(from.X + 30, from.Y + 30));
}

class EditorDrop : public ::testing::Test {
protected:
    void TearDown() override {
        ui::SetDragLoopForTesting(nullptr);
        ui::SetDragExecForTesting(nullptr);
    }
};

} // namespace

TEST_F(EditorDrop, EachFormatOfAnotherProgramIsDroppedInItsOrder) {
    const std::string textFile = Scratch("dnd_drop_test.txt");
    std::ofstream(textFile, std::ios::binary) << "\xEF\xBB\xBFфайл";
    const std::string rtf = "{\\rtf1\\ansi rtf}";
    struct TCase {
        const char *Name;
        ui::TMimeItems Items;
        std::string Text;
    } cases[] = {
        {"native before RTF and text",
         {{"application/x-vizivodu", VDFBytes(u"vdf")}, {"text/rtf", rtf}, {"text/plain", "t"}},
         "abvdf"},
        {"RTF before text", {{"text/rtf", rtf}, {"text/plain;charset=utf-8", "t"}}, "abrtf"},
        {"RTF under its other name", {{"application/rtf", rtf}}, "abrtf"},
        {"Unicode text", {{"text/plain;charset=utf-8", "Привет"}}, "abПривет"},
        {"a web address as text", {{"text/uri-list", "http://example.org/a\r\n"}}, ""},
        {"a UTF-8 text file", {{"text/uri-list", "file://" + textFile + "\r\n"}}, "abфайл"},
        {"a picture", {{"image/png", PngBytes()}}, "ab|[pic]"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TEditorFixture f({u"ab"});
        const uint32_t effect = ui::DragMimeOverControlForTesting(
            *f.Editor, c.Items, At(f, 2), {}, ui::DROPEFFECT_COPY | ui::DROPEFFECT_MOVE, true);
        if (c.Text.empty()) { // the URL format is not admitted by default
            EXPECT_EQ(effect, ui::DROPEFFECT_NONE);
            EXPECT_EQ(f.Text(), "ab");
            continue;
        }
        // Data of another program is copied even when its source allows moving.
        EXPECT_EQ(effect, ui::DROPEFFECT_COPY);
        EXPECT_EQ(f.Text(), c.Text);
        EXPECT_TRUE(f.Editor->GetModified());
        f.Editor->Undo();
        EXPECT_EQ(f.Text(), "ab");
    }
    rtl::DeleteFile(rtl::Utf8ToUtf16(textFile));
}

TEST_F(EditorDrop, AdmittedFormatsDecideWhatIsDropped) {
    test::TEditorFixture f({u"ab"});
    const ui::TMimeItems items{{"text/uri-list", "http://example.org/a\r\n"},
                               {"text/plain;charset=utf-8", "text"}};
    f.Editor->AcceptDragDropFormats.Include(vdddURL);
    EXPECT_EQ(ui::DragMimeOverControlForTesting(*f.Editor, items, At(f, 2), {}, ui::DROPEFFECT_COPY,
                                                true),
              ui::DROPEFFECT_COPY);
    EXPECT_EQ(f.Text(), "abhttp://example.org/a");
    // Nothing admitted: the drag is refused on entry.
    f.Editor->AcceptDragDropFormats = {vdddRTF};
    EXPECT_EQ(ui::DragMimeOverControlForTesting(*f.Editor, items, At(f, 2), {}, ui::DROPEFFECT_COPY,
                                                true),
              ui::DROPEFFECT_NONE);
    EXPECT_EQ(ui::DragMimeOverControlForTesting(*f.Editor, {{"text/html", "<b>x</b>"}}, At(f, 2),
                                                {}, ui::DROPEFFECT_COPY, false),
              ui::DROPEFFECT_NONE);
}

// A dropped URL is named by the Internet shortcut offered beside it (its file name without the
// extension), as a pasted one is; the hyperlink handler gets that name.
TEST_F(EditorDrop, ADroppedUrlIsNamedByTheShortcutBesideIt) {
    const auto group = [](const std::u16string &name, size_t size) {
        std::string block(size, '\0');
        block[0] = 1;
        for (size_t i = 0; i < name.size() && 77 + 2 * i < size; ++i) {
            block[76 + 2 * i] = char(uint8_t(name[i]));
            block[77 + 2 * i] = char(uint8_t(name[i] >> 8));
        }
        return block;
    };
    const struct {
        const char *Name;
        std::string Group;
        std::string Text;
    } cases[] = {
        {"no shortcut", "", "ab|http://example.org/a"},
        {"named by the shortcut", group(u"Page.url", 600), "ab|Page"},
        {"a name of 4 characters keeps the URL", group(u".url", 600), "ab|http://example.org/a"},
        {"a block too short for a name keeps the URL", group(u"", 60), "ab|http://example.org/a"},
        {"a name cut by the block's end", group(u"Pages.url", 88), "ab|Pa"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TEditorFixture f({u"ab"});
        f.Editor->AcceptDragDropFormats.Include(vdddURL);
        rtl::UnicodeString target;
        f.Editor->OnReadHyperlink = [&](ui::TComponent *, const rtl::UnicodeString &t,
                                        const rtl::UnicodeString &, TVDLoadFormat, int32_t &,
                                        TVDTag &, TVDRawByteString &) { target = t; };
        ui::TMimeItems items{{"text/uri-list", "http://example.org/a\r\n"}};
        if (!c.Group.empty()) {
            items.push_back({"application/x-FileGroupDescriptorW", c.Group});
        }
        EXPECT_EQ(ui::DragMimeOverControlForTesting(*f.Editor, items, At(f, 2), {},
                                                    ui::DROPEFFECT_COPY, true),
                  ui::DROPEFFECT_COPY);
        EXPECT_EQ(f.Text(), c.Text);
        EXPECT_EQ(target, u"http://example.org/a");
    }
}

TEST_F(EditorDrop, ANativeBlockShorterThanItsLengthFieldIsRefusedWithABeep) {
    test::TEditorFixture f({u"ab"});
    std::string block = VDFBytes(u"vdf");
    block[3] = '\x7F'; // a length far beyond the block
    EXPECT_EQ(ui::DragMimeOverControlForTesting(*f.Editor, {{"application/x-vizivodu", block}},
                                                At(f, 2), {}, ui::DROPEFFECT_COPY, true),
              ui::DROPEFFECT_NONE);
    EXPECT_EQ(f.Text(), "ab");
}

TEST_F(EditorDrop, AReadOnlyEditorRefusesDrags) {
    test::TEditorFixture f({u"ab"});
    f.Editor->SetReadOnly(true);
    EXPECT_EQ(ui::DragMimeOverControlForTesting(*f.Editor, {{"text/plain", "x"}}, At(f, 2), {},
                                                ui::DROPEFFECT_COPY, true),
              ui::DROPEFFECT_NONE);
    EXPECT_EQ(f.Text(), "ab");
}

TEST_F(EditorDrop, DraggingTheSelectionMovesItAndCtrlCopiesIt) {
    struct TCase {
        const char *Name;
        ui::TShiftState Shift;
        uint32_t Effect;
        std::string Text;
    } cases[] = {
        {"move", {}, ui::DROPEFFECT_MOVE, "one  threetwo"},
        {"copy", {ui::ssCtrl}, ui::DROPEFFECT_COPY, "one two threetwo"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TEditorFixture f({u"one two three"});
        f.Select(0, 5, 0, 8); // "two"
        uint32_t effect = 0;
        ui::SetDragLoopForTesting([&](ui::TControl &source, ui::TDataObject &data, uint32_t ok) {
            EXPECT_EQ(ok, ui::DROPEFFECT_COPY | ui::DROPEFFECT_MOVE);
            effect = TDropAt{f, At(f, 13), c.Shift}(source, data, ok);
            return effect;
        });
        DragSelection(f, At(f, 5));
        EXPECT_EQ(effect, c.Effect);
        EXPECT_EQ(f.Text(), c.Text);
        EXPECT_EQ(f.Editor->GetSelText(), u"two"); // what was dropped is selected
        EXPECT_FALSE(f.Doc().IsDragging());
        f.Editor->Undo(); // one group, also for a move
        EXPECT_EQ(f.Text(), "one two three");
    }
}

TEST_F(EditorDrop, MovingForwardAndBackwardKeepsTheDropPlace) {
    struct TCase {
        int32_t SelStart, SelEnd, DropAt;
        std::string Text;
    } cases[] = {
        {1, 4, 8, " two onethree"},  // "one" before "three"
        {9, 14, 0, "threeone two "}, // "three" to the start
    };
    for (const TCase &c : cases) {
        test::TEditorFixture f({u"one two three"});
        f.Select(0, c.SelStart, 0, c.SelEnd);
        ui::SetDragLoopForTesting(TDropAt{f, At(f, c.DropAt), {}});
        DragSelection(f, At(f, c.SelStart));
        EXPECT_EQ(f.Text(), c.Text) << c.SelStart;
    }
}

// Another program (another editor's window) asks for the dragged data only after the drag loop
// has ended and the source has let go of its data object; a move deletes the selection then.
TEST_F(EditorDrop, ADragIntoAnotherProgramGivesItTheDataAfterTheLoop) {
    struct TCase {
        const char *Name;
        uint32_t Taken;
        std::string SourceText;
    } cases[] = {
        {"copied", ui::DROPEFFECT_COPY, "one two three"},
        {"moved", ui::DROPEFFECT_MOVE, "one  three"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TEditorFixture source({u"one two three"});
        test::TEditorFixture target({u"ab"});
        source.Select(0, 5, 0, 8); // "two"
        ui::SetDragExecForTesting([&](uint32_t ok) {
            EXPECT_EQ(ok, ui::DROPEFFECT_COPY | ui::DROPEFFECT_MOVE);
            return c.Taken;
        });
        DragSelection(source, At(source, 5));
        EXPECT_EQ(source.Text(), c.SourceText);
        EXPECT_EQ(ui::DropLastDragElsewhereForTesting(*target.Editor, At(target, 2), {},
                                                      ui::DROPEFFECT_COPY | ui::DROPEFFECT_MOVE),
                  ui::DROPEFFECT_COPY);
        EXPECT_EQ(target.Text(), "abtwo");
        EXPECT_EQ(target.Editor->GetSelText(), u"two");
    }
}

// A press at the caret with nothing selected lies inside the empty selection there (its borders
// count): it started a drag of nothing once the mouse went beyond the drag distance, whose drop
// put the items at the caret in again, a checkpoint among them, as an undo group of its own.
// It is a press like any other: nothing is dragged and the document stays as it was.
TEST_F(EditorDrop, APressAtTheCaretWithNothingSelectedDragsNothing) {
    const struct {
        const char *Name;
        int32_t Caret; // the caret's offset in the first paragraph, pressed at
        bool Checkpoint;
    } cases[] = {
        {"at the paragraph's start, on a checkpoint", 1, true},
        {"at the paragraph's start", 1, false},
        {"inside the text", 5, false},
        {"at the paragraph's end, on a checkpoint", 14, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TEditorFixture f({u"one two three", u"four"});
        if (c.Checkpoint) {
            f.Editor->SetCheckpointInfo(0, u"tag", u"start", false);
        }
        f.SetCaret(0, c.Caret);
        const std::string before = f.VDFBytes();
        bool dragged = false;
        ui::SetDragLoopForTesting([&](ui::TControl &source, ui::TDataObject &data, uint32_t ok) {
            dragged = true;
            return TDropAt{f, At(f, c.Caret == 1 ? 9 : 1), {}}(source, data, ok);
        });
        DragSelection(f, At(f, c.Caret - 1));
        EXPECT_FALSE(dragged);
        EXPECT_EQ(f.VDFBytes(), before);
        EXPECT_EQ(f.Editor->UndoAction(), vdutNone);
    }
}

TEST_F(EditorDrop, DroppingOntoTheSelectionItselfChangesNothing) {
    test::TEditorFixture f({u"one two three"});
    f.Select(0, 5, 0, 8);
    uint32_t effect = 99;
    ui::SetDragLoopForTesting([&](ui::TControl &source, ui::TDataObject &data, uint32_t ok) {
        return effect = TDropAt{f, At(f, 5), {}}(source, data, ok);
    });
    DragSelection(f, At(f, 5));
    EXPECT_EQ(effect, ui::DROPEFFECT_NONE);
    EXPECT_EQ(f.Text(), "one two three");
    EXPECT_FALSE(f.Editor->GetModified());
    EXPECT_EQ(f.Editor->GetSelText(), u""); // collapsed at the drop point
}

TEST_F(EditorDrop, TheDropHandlerCanTakeTheDropItself) {
    test::TEditorFixture f({u"ab"});
    std::string seen;
    f.Editor->OnOleDrop = [&](TCustomViziVodu *sender, ui::TDataObject &data, ui::TShiftState,
                              int32_t, int32_t, TVDOleDropEffects possible,
                              TVDOleDropEffect &effect, bool &doDefault) {
        EXPECT_EQ(sender, f.Editor);
        EXPECT_TRUE(possible.Contains(vddeCopy));
        EXPECT_EQ(effect, vddeCopy);
        const auto block = data.GetData(gfx::CF_TEXT);
        seen = block ? std::string(reinterpret_cast<const char *>(block->data())) : "";
        effect = vddeLink;
        doDefault = false;
    };
    EXPECT_EQ(ui::DragMimeOverControlForTesting(*f.Editor, {{"text/plain", "x"}}, At(f, 2), {},
                                                ui::DROPEFFECT_COPY | ui::DROPEFFECT_LINK, true),
              ui::DROPEFFECT_LINK);
    EXPECT_EQ(seen, "x");
    EXPECT_EQ(f.Text(), "ab");
    // The drop's undo group stayed empty: there is nothing to undo.
    EXPECT_EQ(f.Editor->UndoAction(), vdutNone);
}

// A drop handler that lets the editor insert the data still decides the effect reported;
// one that leaves the effect none leaves the editor's own (copy for another program's data).
TEST_F(EditorDrop, TheDropHandlersEffectStandsWhenTheEditorInserts) {
    const struct {
        TVDOleDropEffect Set;
        uint32_t Reported;
    } cases[] = {
        {vddeLink, ui::DROPEFFECT_LINK},
        {vddeCopy, ui::DROPEFFECT_COPY},
        {vddeNone, ui::DROPEFFECT_COPY},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Set));
        test::TEditorFixture f({u"ab"});
        f.Editor->OnOleDrop = [&](TCustomViziVodu *, ui::TDataObject &, ui::TShiftState, int32_t,
                                  int32_t, TVDOleDropEffects, TVDOleDropEffect &effect,
                                  bool &) { effect = c.Set; };
        EXPECT_EQ(ui::DragMimeOverControlForTesting(*f.Editor, {{"text/plain", "x"}}, At(f, 2), {},
                                                    ui::DROPEFFECT_COPY | ui::DROPEFFECT_LINK,
                                                    true),
                  c.Reported);
        EXPECT_EQ(f.Text(), "abx");
    }
}

TEST_F(EditorDrop, DroppedFilesGoThroughTheFilesEvent) {
    const std::string file = Scratch("dnd_drop_test_ev.txt");
    std::ofstream(file, std::ios::binary) << "text";
    struct TCase {
        bool DoDefault;
        TVDDropFileAction Action;
        uint32_t Effect;
        std::string Text;
    } cases[] = {
        {true, vddfNone, ui::DROPEFFECT_COPY, "abtext"},
        {false, vddfLink, ui::DROPEFFECT_COPY, "ab"},
        {false, vddfNone, ui::DROPEFFECT_NONE, "ab"},
    };
    for (const TCase &c : cases) {
        test::TEditorFixture f({u"ab"});
        std::vector<rtl::UnicodeString> seen;
        f.Editor->OnDropFiles = [&](TCustomViziVoduEdit *,
                                    const std::vector<rtl::UnicodeString> &files,
                                    TVDDropFileAction &action, bool &doDefault) {
            seen = files;
            action = c.Action;
            doDefault = c.DoDefault;
        };
        EXPECT_EQ(ui::DragMimeOverControlForTesting(*f.Editor,
                                                    {{"text/uri-list", "file://" + file + "\r\n"}},
                                                    At(f, 2), {}, ui::DROPEFFECT_COPY, true),
                  c.Effect);
        EXPECT_EQ(f.Text(), c.Text);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], rtl::Utf8ToUtf16(file));
    }
    rtl::DeleteFile(rtl::Utf8ToUtf16(file));
}

// A dropped text file is read by what its bytes say: UTF-16 only when the Unicode test holds
// (a signature, or a zero byte early in a file of even length), UTF-8 after its signature,
// else 8-bit text in which a zero byte shows as "?".
TEST_F(EditorDrop, ADroppedTextFileIsReadInTheEncodingItsBytesShow) {
    const std::string file = Scratch("dnd_drop_test_enc.txt");
    const struct {
        const char *Name;
        std::string Bytes;
        std::string Text;
    } cases[] = {
        {"UTF-16 after its signature", std::string("\xFF\xFEh\0i\0", 6), "abhi"},
        {"UTF-16 without a signature", std::string("h\0i\0", 4), "abhi"},
        {"UTF-8 after its signature", "\xEF\xBB\xBFя", "abя"},
        {"8-bit text of odd length with a zero byte", std::string("x\0y", 3), "abx?y"},
        {"8-bit text in the system's code page", "\xEF\xF0\xE8", "abпри"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        std::ofstream(file, std::ios::binary) << c.Bytes;
        test::TEditorFixture f({u"ab"});
        EXPECT_EQ(ui::DragMimeOverControlForTesting(*f.Editor,
                                                    {{"text/uri-list", "file://" + file + "\r\n"}},
                                                    At(f, 2), {}, ui::DROPEFFECT_COPY, true),
                  ui::DROPEFFECT_COPY);
        EXPECT_EQ(f.Text(), c.Text);
    }
    rtl::DeleteFile(rtl::Utf8ToUtf16(file));
}

// The cell editor takes the main editor's drop events when it opens: a drag over an open cell
// and a drop of files there reach the application's handlers, the main editor as sender.
TEST_F(EditorDrop, ADragOverAnOpenCellReachesTheMainEditorsHandlers) {
    const std::string file = Scratch("dnd_drop_test_cell.txt");
    std::ofstream(file, std::ios::binary) << "text";
    for (bool drop : {false, true}) {
        SCOPED_TRACE(drop);
        test::TInplaceFixture t;
        TCustomViziVoduEdit *main = t.F.Editor;
        std::vector<std::string> calls;
        const auto note = [&](const char *name, TCustomViziVodu *sender) {
            calls.push_back(sender == main ? name : std::string(name) + " from another sender");
        };
        main->OnOleDragEnter = [&](TCustomViziVodu *sender, ui::TDataObject &, ui::TShiftState,
                                   int32_t, int32_t, TVDOleDropEffects,
                                   TVDOleDropEffect &) { note("enter", sender); };
        main->OnOleDragOver = [&](TCustomViziVodu *sender, ui::TShiftState, int32_t, int32_t,
                                  TVDOleDropEffects, TVDOleDropEffect &) { note("over", sender); };
        main->OnOleDragLeave = [&](ui::TComponent *sender) {
            note("leave", static_cast<TCustomViziVodu *>(sender));
        };
        main->OnOleDrop = [&](TCustomViziVodu *sender, ui::TDataObject &, ui::TShiftState, int32_t,
                              int32_t, TVDOleDropEffects, TVDOleDropEffect &,
                              bool &) { note("drop", sender); };
        main->OnDropFiles = [&](TCustomViziVoduEdit *sender,
                                const std::vector<rtl::UnicodeString> &, TVDDropFileAction &action,
                                bool &doDefault) {
            note("files", sender);
            action = vddfLink;
            doDefault = false;
        };
        t.Table->EditCell(0, 0);
        t.Settle();
        TVDTableInplaceEdit *cell = t.Editor();
        ASSERT_NE(cell, nullptr);
        ui::DragMimeOverControlForTesting(*cell, {{"text/uri-list", "file://" + file + "\r\n"}},
                                          {3, 3}, {}, ui::DROPEFFECT_COPY, drop);
        const std::vector<std::string> expected =
            drop ? std::vector<std::string>{"enter", "over", "drop", "files"}
                 : std::vector<std::string>{"enter", "over", "leave"};
        EXPECT_EQ(calls, expected);
    }
    rtl::DeleteFile(rtl::Utf8ToUtf16(file));
}

// Over an open cell the drag events give the main editor's client point, and every event the
// keys and the mouse button held.
TEST_F(EditorDrop, TheDragEventsOfACellGiveTheMainEditorsPointAndTheKeysHeld) {
    test::TInplaceFixture t;
    TCustomViziVoduEdit *main = t.F.Editor;
    std::vector<std::string> seen;
    const auto note = [&](const char *name, ui::TShiftState shift, int32_t x, int32_t y) {
        seen.push_back(std::string(name) + " " + std::to_string(x) + "," + std::to_string(y) +
                       (shift == ui::TShiftState{ui::ssAlt, ui::ssLeft} ? " alt+left" : " other"));
    };
    main->OnOleDragOver = [&](TCustomViziVodu *, ui::TShiftState shift, int32_t x, int32_t y,
                              TVDOleDropEffects, TVDOleDropEffect &) { note("over", shift, x, y); };
    main->OnOleDrop = [&](TCustomViziVodu *, ui::TDataObject &, ui::TShiftState shift, int32_t x,
                          int32_t y, TVDOleDropEffects, TVDOleDropEffect &, bool &doDefault) {
        note("drop", shift, x, y);
        doDefault = false;
    };
    t.Table->EditCell(0, 0);
    t.Settle();
    TVDTableInplaceEdit *cell = t.Editor();
    ASSERT_NE(cell, nullptr);
    const gfx::TPoint inMain = main->ScreenToClient(cell->ClientToScreen({3, 3}));
    ASSERT_NE(inMain.Y, 3);
    ui::DragMimeOverControlForTesting(*cell, {{"text/plain", "x"}}, {3, 3}, {ui::ssAlt},
                                      ui::DROPEFFECT_COPY, true);
    const std::string at = std::to_string(inMain.X) + "," + std::to_string(inMain.Y);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"over " + at + " alt+left", "drop " + at + " alt+left"}));
}

TEST_F(EditorDrop, TheDraggedSelectionOffersItsFormats) {
    test::TEditorFixture f({u"one two"});
    f.Select(0, 5, 0, 8);
    TVDDropSource source(*f.Editor);
    const std::vector<uint32_t> formats{CF_VDF, CF_RTF, gfx::CF_TEXT, gfx::CF_UNICODETEXT};
    EXPECT_EQ(source.EnumFormats(), formats);
    const auto text = source.GetData(gfx::CF_UNICODETEXT);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, (std::vector<uint8_t>{'t', 0, 'w', 0, 'o', 0, 0, 0}));
    const auto vdf = source.GetData(CF_VDF);
    ASSERT_TRUE(vdf && vdf->size() > 4);
    const uint32_t n = (*vdf)[0] | ((*vdf)[1] << 8) | ((*vdf)[2] << 16) | ((*vdf)[3] << 24);
    EXPECT_EQ(n, vdf->size() - 4);
    EXPECT_FALSE(source.GetData(gfx::CF_BITMAP));
    // A format rendered ahead is handed out once, whatever is asked for.
    ASSERT_TRUE(source.StoreData(gfx::CF_TEXT));
    EXPECT_TRUE(source.QueryFormat(0xBEEF));
    EXPECT_EQ(source.GetData(CF_RTF), (std::vector<uint8_t>{'t', 'w', 'o', 0}));
    EXPECT_FALSE(source.QueryFormat(0xBEEF));
}

TEST_F(EditorDrop, AnEnhancedMetafileIsDroppedAsAMetafilePictureOfItsSize) {
    const std::string emf = test::Chars(test::SmallDrawing().EmfBytes());
    for (const char *mime : {"image/emf", "image/x-emf"}) {
        SCOPED_TRACE(mime);
        test::TEditorFixture f({u"ab"});
        EXPECT_EQ(ui::DragMimeOverControlForTesting(*f.Editor, {{mime, emf}}, At(f, 2), {},
                                                    ui::DROPEFFECT_COPY, true),
                  ui::DROPEFFECT_COPY);
        EXPECT_EQ(f.Text(), "ab|[pic]");
        const gfx::TMetafile *dropped = DroppedMetafileAt(f, 1);
        ASSERT_NE(dropped, nullptr);
        EXPECT_EQ(dropped->GetWidth(), 120);
        EXPECT_EQ(dropped->GetHeight(), 80);
        f.Editor->Undo();
        EXPECT_EQ(f.Text(), "ab");
    }
}

// Drags carry no converted kinds: a Windows metafile alone offers nothing the editor admits.
TEST_F(EditorDrop, AWindowsMetafileOrAnUnadmittedOneIsRefused) {
    const gfx::TMetafile drawing = test::SmallDrawing();
    const struct {
        const char *Name;
        ui::TMimeItems Items;
        bool AdmitMetafiles;
    } cases[] = {
        {"WMF", {{"image/wmf", test::Chars(drawing.WmfBytes())}}, true},
        {"WMF under its other name", {{"image/x-wmf", test::Chars(drawing.WmfBytes())}}, true},
        {"EMF without vdddMetafile", {{"image/x-emf", test::Chars(drawing.EmfBytes())}}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TEditorFixture f({u"ab"});
        if (!c.AdmitMetafiles) {
            f.Editor->AcceptDragDropFormats.Exclude(vdddMetafile);
        }
        for (bool drop : {false, true}) {
            EXPECT_EQ(ui::DragMimeOverControlForTesting(*f.Editor, c.Items, At(f, 2), {},
                                                        ui::DROPEFFECT_COPY, drop),
                      ui::DROPEFFECT_NONE);
        }
        EXPECT_EQ(f.Text(), "ab");
    }
}

// A metafile that breaks its format is read as no data: nothing is inserted, and the drop goes
// on to the formats after it.
TEST_F(EditorDrop, ABrokenMetafileIsNotInserted) {
    const std::string emf = test::Chars(test::SmallDrawing().EmfBytes());
    const std::string cut = emf.substr(0, emf.size() - 20);
    const std::string file = Scratch("dnd_drop_test_mf.txt");
    std::ofstream(file, std::ios::binary) << "file";
    struct TCase {
        const char *Name;
        ui::TMimeItems Items;
        uint32_t Effect;
        std::string Text;
    } cases[] = {
        {"alone", {{"image/x-emf", cut}}, ui::DROPEFFECT_NONE, "ab"},
        {"before files",
         {{"image/x-emf", cut}, {"text/uri-list", "file://" + file + "\r\n"}},
         ui::DROPEFFECT_COPY,
         "abfile"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TEditorFixture f({u"ab"});
        EXPECT_EQ(ui::DragMimeOverControlForTesting(*f.Editor, c.Items, At(f, 2), {},
                                                    ui::DROPEFFECT_COPY, true),
                  c.Effect);
        EXPECT_EQ(f.Text(), c.Text);
    }
    rtl::DeleteFile(rtl::Utf8ToUtf16(file));
}

TEST_F(EditorDrop, ADraggedMetafileOffersItsEnhancedFile) {
    test::TEditorFixture f({u"ab"});
    f.SetCaret(0, 3);
    ASSERT_TRUE(f.Editor->InsertPicture("", std::make_unique<gfx::TMetafile>(test::SmallDrawing()),
                                        vdvaBaseline));
    f.Select(1, 0, 1, 1);
    TVDDropSource source(*f.Editor);
    const std::vector<uint32_t> formats{CF_VDF, CF_RTF, gfx::CF_TEXT, gfx::CF_UNICODETEXT,
                                        gfx::CF_ENHMETAFILE};
    EXPECT_EQ(source.EnumFormats(), formats);
    EXPECT_FALSE(source.QueryFormat(gfx::CF_BITMAP));
    EXPECT_FALSE(source.QueryFormat(gfx::CF_METAFILEPICT)); // never offered
    const auto emf = source.GetData(gfx::CF_ENHMETAFILE);
    ASSERT_TRUE(emf);
    gfx::TMetafile back;
    back.LoadFromMemory(emf->data(), emf->size());
    EXPECT_EQ(back.GetWidth(), 120);
    EXPECT_EQ(back.GetHeight(), 80);
    // Another program that takes only metafiles reads it from the MIME data of the drag.
    test::TEditorFixture target({u"xy"});
    target.Editor->AcceptDragDropFormats = {vdddMetafile};
    ui::SetDragExecForTesting([](uint32_t) { return ui::DROPEFFECT_COPY; });
    EXPECT_EQ(ui::DoDragDrop(*f.Editor, source, ui::DROPEFFECT_COPY), ui::DROPEFFECT_COPY);
    EXPECT_EQ(
        ui::DropLastDragElsewhereForTesting(*target.Editor, At(target, 2), {}, ui::DROPEFFECT_COPY),
        ui::DROPEFFECT_COPY);
    EXPECT_EQ(target.Text(), "xy|[pic]");
    ASSERT_NE(DroppedMetafileAt(target, 1), nullptr);
    EXPECT_EQ(DroppedMetafileAt(target, 1)->GetWidth(), 120);
}

// While a drag rests near the top or bottom edge, each step of the auto-scroll timer scrolls on
// and the drop caret follows what scrolled under the mouse; in the middle nothing scrolls.
TEST_F(EditorDrop, ADragNearAnEdgeScrollsAtEveryTimerStep) {
    struct TCase {
        const char *Name;
        int32_t Y;
        int32_t Direction;
    } cases[] = {{"top", 5, -1}, {"bottom", 295, 1}, {"middle", 150, 0}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TEditorFixture f({u"first"});
        for (int i = 0; i < 60; ++i) {
            f.Doc().AddNL(u"line", 0, 0);
        }
        f.Editor->Format();
        const int32_t start = f.Editor->GetVScrollMax() / 2;
        f.Editor->SetVScrollPos(start);
        ASSERT_GT(start, 5);
        const gfx::TPoint screen = f.Editor->ClientToScreen({50, c.Y});
        const QPoint saved = QCursor::pos();
        const rtl::TScopeExit restore([saved]() noexcept { QCursor::setPos(saved); });
        QCursor::setPos(screen.X, screen.Y);
        ASSERT_EQ(ui::Screen->GetCursorPos().Y, screen.Y);
        ASSERT_TRUE(f.Editor->OleDragEnterAt(50, c.Y));
        const int32_t caretItem = f.Doc().GetDragDropCaretInfo()->ItemNo;
        for (int step = 0; step < 3; ++step) {
            const int32_t before = f.Editor->GetVScrollPos();
            f.Editor->Perform(ui::WM_TIMER, 1, 0);
            const int32_t moved = f.Editor->GetVScrollPos() - before;
            // One step and the drop caret kept in sight (a line partly shown is scrolled in).
            EXPECT_EQ(moved > 0 ? 1 : moved < 0 ? -1 : 0, c.Direction) << step;
        }
        ASSERT_NE(f.Doc().GetDragDropCaretInfo(), nullptr);
        if (c.Direction != 0) {
            EXPECT_NE(f.Doc().GetDragDropCaretInfo()->ItemNo, caretItem);
        }
        f.Editor->OleDragLeave();
        EXPECT_EQ(f.Doc().GetDragDropCaretInfo(), nullptr);
    }
}
