// The editor control's own protocol: its defaults, read-only mode and OnChanging refusing every
// change with one beep, Modified and OnChange, undo keeping the redo list while any other
// change empties it, the undo messages' answers, and tab navigation refused; undoing many
// lines typed over the whole document formats every item it gives back.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/base/VDUnicode.h"

#include "platform/rtl/StrUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Caret.h"
#include "platform/ui/Cursors.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vizivodu;

TEST(EditorControl, ANewEditorHasTheEditorsDefaults) {
    test::TEditorFixture f;
    TViziVoduEdit &e = *f.Editor;
    EXPECT_EQ(e.GetUndoLimit(), -1);
    EXPECT_EQ(e.GetEditorOptions(), (TVDEditorOptions{vdoCtrlJumps, vdoWantTabs}));
    EXPECT_EQ(e.AcceptPasteFormats, (TVDDragDropFormats{vdddVDF, vdddRTF, vdddText, vdddUnicodeText,
                                                        vdddBitmap, vdddMetafile, vdddFiles}));
    EXPECT_EQ(e.AcceptDragDropFormats, e.AcceptPasteFormats);
    EXPECT_EQ(e.GetCursor(), ui::crIBeam);
    EXPECT_EQ(e.LiveSpellingMode, vdlspOnChange);
    EXPECT_FALSE(e.KeyboardScroll);
    EXPECT_TRUE(e.Flags.Contains(vdflRootEditor));
    EXPECT_FALSE(e.GetReadOnly());
    EXPECT_EQ(e.Perform(ui::WM_GETDLGCODE),
              ui::DLGC_WANTCHARS | ui::DLGC_WANTARROWS | ui::DLGC_WANTALLKEYS | ui::DLGC_WANTTAB);
    e.SetEditorOptions({vdoDoNotWantReturns});
    EXPECT_EQ(e.Perform(ui::WM_GETDLGCODE), ui::DLGC_WANTCHARS | ui::DLGC_WANTARROWS);
    EXPECT_EQ(e.GetEditVDData().EditorOptions, (TVDEditorOptions{vdoDoNotWantReturns}));
}

// Each operation on "abc def" with "def" selected.
struct TRefusedCase {
    const char *Name;
    std::function<void(TViziVoduEdit &)> Op;
};

const TRefusedCase RefusedCases[] = {
    {"InsertText", [](TViziVoduEdit &e) { e.InsertText(u"x"); }},
    {"DeleteSelection", [](TViziVoduEdit &e) { e.DeleteSelection(); }},
    {"ApplyParaStyle", [](TViziVoduEdit &e) { e.ApplyParaStyle(1); }},
    {"ApplyTextStyle", [](TViziVoduEdit &e) { e.ApplyTextStyle(1); }},
    {"typed character", [](TViziVoduEdit &e) { e.Perform(ui::WM_CHAR, u'x'); }},
    {"Enter", [](TViziVoduEdit &e) { e.KeyPressForTesting(ui::VK_RETURN); }},
    {"Backspace over the selection", [](TViziVoduEdit &e) { e.KeyPressForTesting(ui::VK_BACK); }},
    {"InsertTextA", [](TViziVoduEdit &e) { e.InsertTextA("x"); }},
    {"SetItemTextEd", [](TViziVoduEdit &e) { e.SetItemTextEd(0, u"new"); }},
    {"SetCheckpointInfoEd", [](TViziVoduEdit &e) { e.SetCheckpointInfoEd(0, u"", u"cp", false); }},
    {"InsertPageBreak", [](TViziVoduEdit &e) { e.InsertPageBreak(); }},
    {"ClearTextFlow", [](TViziVoduEdit &e) { e.ClearTextFlow(true, true); }},
    {"InsertTab", [](TViziVoduEdit &e) { e.InsertTab(); }},
    {"InsertStringWTag", [](TViziVoduEdit &e) { e.InsertStringWTag(u"x", u""); }},
};

TEST(EditorControl, AReadOnlyEditorRefusesEveryChangeWithABeep) {
    for (const TRefusedCase &c : RefusedCases) {
        test::TEditorFixture f({u"abc def"});
        f.Select(0, 5, 0, 8);
        const std::string before = f.VDFBytes();
        f.Editor->SetReadOnly(true);
        test::TBeepCounter beeps;
        c.Op(*f.Editor);
        EXPECT_EQ(f.VDFBytes(), before) << c.Name;
        EXPECT_GE(beeps.Count, 1) << c.Name;
        EXPECT_EQ(f.Doc().UndoList->Count(), 0) << c.Name;
        EXPECT_FALSE(f.Editor->GetModified()) << c.Name;
    }
}

TEST(EditorControl, OnChangingRefusesTheChangeWithTheRootEditorAsSender) {
    for (const TRefusedCase &c : RefusedCases) {
        test::TEditorFixture f({u"abc def"});
        f.Select(0, 5, 0, 8);
        const std::string before = f.VDFBytes();
        ui::TComponent *sender = nullptr;
        f.Editor->OnChanging = [&](TCustomViziVoduEdit *s, bool &canEdit) {
            sender = s;
            canEdit = false;
        };
        c.Op(*f.Editor);
        EXPECT_EQ(f.VDFBytes(), before) << c.Name;
        EXPECT_EQ(sender, f.Editor) << c.Name;
    }
}

// Without a selection the keys delete at the caret; they asked nothing of the editor before,
// so a read-only editor lost text (and the spelling thread read it while it changed).
TEST(EditorControl, BackspaceAndDeleteAtTheCaretAreRefusedByAReadOnlyEditorAndOnChanging) {
    const struct {
        const char *Name;
        uint16_t Key;
        ui::TShiftState Shift;
        int32_t ItemNo, Offs;
    } keys[] = {
        {"Backspace inside text", ui::VK_BACK, {}, 0, 3},
        {"Ctrl+Backspace", ui::VK_BACK, {ui::ssCtrl}, 0, 8},
        {"Backspace at a paragraph's start", ui::VK_BACK, {}, 1, 1},
        {"Backspace after a whole item", ui::VK_BACK, {}, 2, 2},
        {"Delete inside text", ui::VK_DELETE, {}, 0, 3},
        {"Delete at a paragraph's end", ui::VK_DELETE, {}, 0, 8},
    };
    for (const bool readOnly : {true, false}) {
        for (const auto &k : keys) {
            SCOPED_TRACE(std::string(k.Name) + (readOnly ? ", read-only" : ", OnChanging"));
            test::TEditorFixture f({u"abc def", u"ghi", u"x"});
            const std::string before = f.Text();
            f.SetCaret(k.ItemNo, k.Offs);
            bool asked = false;
            if (readOnly) {
                f.Editor->SetReadOnly(true);
            } else {
                f.Editor->OnChanging = [&asked](TCustomViziVoduEdit *, bool &canEdit) {
                    asked = true;
                    canEdit = false;
                };
            }
            f.Editor->KeyPressForTesting(k.Key, k.Shift);
            EXPECT_EQ(f.Text(), before);
            EXPECT_EQ(asked, !readOnly);
            EXPECT_EQ(f.Editor->UndoAction(), vdutNone);
        }
    }
}

TEST(EditorControl, UndoOfAReadOnlyEditorGivesTheSystemBeepAndChangesNothing) {
    test::TEditorFixture f({u"abc"});
    f.SetCaret(0, 4);
    f.Editor->InsertText(u"d");
    const std::string typed = f.VDFBytes();
    f.Editor->SetReadOnly(true);
    f.Style.SetUseSound(false); // the system beep does not ask the style sheet
    test::TBeepCounter beeps;
    f.Editor->Undo();
    EXPECT_EQ(beeps.Count, 1);
    EXPECT_EQ(f.VDFBytes(), typed);
}

TEST(EditorControl, UndoKeepsTheRedoListAndAnyOtherChangeEmptiesIt) {
    test::TEditorFixture f({u"abc"});
    const std::string start = f.VDFBytes();
    int32_t changes = 0;
    f.Editor->OnChange = [&](ui::TComponent *) { ++changes; };
    f.SetCaret(0, 4);
    f.Editor->InsertText(u"d");
    f.Editor->InsertText(u"e");
    EXPECT_EQ(f.Text(), "abcde");
    EXPECT_TRUE(f.Editor->GetModified());
    EXPECT_GE(changes, 2);
    EXPECT_EQ(f.Editor->UndoAction(), vdutInsert);
    f.Editor->Undo();
    f.Editor->Undo();
    EXPECT_EQ(f.VDFBytes(), start);
    EXPECT_EQ(f.Editor->UndoAction(), vdutNone);
    EXPECT_EQ(f.Editor->RedoAction(), vdutInsert);
    f.Editor->Redo();
    EXPECT_EQ(f.Text(), "abcd");
    f.Editor->InsertText(u"x");
    EXPECT_EQ(f.Editor->RedoAction(), vdutNone);
    EXPECT_EQ(f.Text(), "abcdx");
}

// The undo removes the typed lines and gives back the paragraphs each by its own record, counted
// in the document the records before it left: the paragraphs given back after the first were
// left out of the range formatted again, and kept the draw items of the lines removed (the
// caret at the end found no draw item, an index error escaped).
TEST(EditorControl, RegressionUndoOfManyLinesTypedOverEverythingFormatsAllItGivesBack) {
    test::TEditorFixture f({u"a", u"b", u"c", u"d", u"e"});
    const std::string start = f.VDFBytes();
    f.Editor->SelectAll();
    std::u16string lines;
    for (int i = 0; i < 20; ++i) {
        lines += u"line\r\n";
    }
    f.Editor->InsertText(lines);
    const std::string typed = f.VDFBytes();
    f.Editor->Undo();
    EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
    EXPECT_EQ(f.VDFBytes(), start);
    f.Editor->Redo();
    EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
    EXPECT_EQ(f.VDFBytes(), typed);
}

TEST(EditorControl, TheUndoMessagesAnswerWhetherThereIsSomethingToUndo) {
    test::TEditorFixture f({u"abc"});
    test::TBeepCounter beeps;
    EXPECT_EQ(f.Editor->Perform(EM_CANUNDO), 0);
    EXPECT_EQ(f.Editor->Perform(EM_UNDO), 0);
    EXPECT_EQ(beeps.Count, 1); // nothing to undo
    f.SetCaret(0, 4);
    f.Editor->InsertText(u"d");
    EXPECT_EQ(f.Editor->Perform(EM_CANUNDO), 1);
    EXPECT_EQ(f.Editor->Perform(EM_CANREDO), 0);
    EXPECT_EQ(f.Editor->Perform(EM_REDO), 0);
    EXPECT_EQ(beeps.Count, 1); // EM_REDO does not try
    EXPECT_EQ(f.Editor->Perform(ui::WM_UNDO), 1);
    EXPECT_EQ(f.Text(), "abc");
    EXPECT_EQ(f.Editor->Perform(EM_CANREDO), 1);
    EXPECT_EQ(f.Editor->Perform(EM_REDO), 1);
    EXPECT_EQ(f.Text(), "abcd");
}

TEST(EditorControl, UndoLimitIsTheUndoListsLimit) {
    test::TEditorFixture f({u"abc"});
    f.Editor->SetUndoLimit(0);
    f.SetCaret(0, 4);
    f.Editor->InsertText(u"d");
    EXPECT_EQ(f.Text(), "abcd");
    EXPECT_EQ(f.Editor->UndoAction(), vdutNone);
}

TEST(EditorControl, TabNavigationOtherThanNoneIsNotSupported) {
    test::TEditorFixture f;
    try {
        f.Editor->SetTabNavigation(vdtnTab);
        FAIL() << "no exception";
    } catch (const EViziVoduError &e) {
        EXPECT_EQ(e.Message(), u"Not supported in editor");
    }
    EXPECT_EQ(int(f.Editor->GetTabNavigation()), int(vdtnNone));
}

TEST(EditorControl, StyleSettersRaiseTheirEventsOnlyOnChange) {
    test::TEditorFixture f({u"abc"});
    int32_t text = 0, para = 0;
    f.Editor->OnCurTextStyleChanged = [&](ui::TComponent *) { ++text; };
    f.Editor->OnCurParaStyleChanged = [&](ui::TComponent *) { ++para; };
    const int32_t current = f.Editor->GetActualCurTextStyleNo();
    f.Editor->SetCurTextStyleNo(current);
    f.Editor->SetCurTextStyleNo(1);
    f.Editor->SetCurParaStyleNo(f.Editor->GetCurParaStyleNo());
    f.Editor->SetCurParaStyleNo(1);
    EXPECT_EQ(text, 1);
    EXPECT_EQ(para, 1);
    EXPECT_EQ(f.Editor->GetActualCurTextStyleNo(), 1);
}

TEST(EditorControl, NestedUpdatesCountOnAControlWithoutAWindow) {
    test::TEditorFixture f;
    f.Editor->BeginUpdate();
    f.Editor->BeginUpdate();
    EXPECT_EQ(f.Editor->LockCountForTesting(), 2);
    f.Editor->EndUpdate();
    f.Editor->EndUpdate();
    f.Editor->EndUpdate(); // one too many stays at zero
    EXPECT_EQ(f.Editor->LockCountForTesting(), 0);
}

TEST(EditorControl, TheCaretIsDrawnAtTheDocumentsCaretWhileFocused) {
    test::TEditorFixture f({u"abc"});
    f.Form.Show();
    f.Editor->SetFocus();
    f.SetCaret(0, 3);
    f.Editor->KeyPressForTesting(ui::VK_RIGHT);
    gfx::TRect r;
    if (!ui::CaretDrawnForTesting(*f.Editor, r)) {
        ui::BlinkCaretForTesting(); // the blinking's other phase
    }
    ASSERT_TRUE(ui::CaretDrawnForTesting(*f.Editor, r));
    EXPECT_EQ(r.Left, f.Doc().FCustomCaretRect.Left);
    EXPECT_EQ(r.Top, f.Doc().FCustomCaretRect.Top);
    EXPECT_EQ(r.Bottom - r.Top, f.Doc().FCustomCaretRect.Bottom - f.Doc().FCustomCaretRect.Top);
}

// An editor keeps its vertical bar: shown disabled while nothing scrolls (so that the text does
// not rewrap when the document grows past the window), and formatting needs no room reserved
// for a bar that may appear; a viewer hides the bar and reserves the room.
TEST(EditorControl, TheVerticalBarIsShownDisabledWhileNothingScrolls) {
    test::TEditorFixture f({u"abc"});
    ui::TWindowScrollBar bar = f.Editor->GetWindowScrollBar(ui::sbVertical);
    EXPECT_TRUE(bar.Shown);
    EXPECT_FALSE(bar.Enabled);
    EXPECT_FALSE(f.Doc().IsVScrollBarExpected());
    for (int i = 0; i < 30; ++i) {
        f.Doc().AddNL(u"line", 0, 0);
    }
    f.Editor->Format();
    bar = f.Editor->GetWindowScrollBar(ui::sbVertical);
    EXPECT_TRUE(bar.Shown);
    EXPECT_TRUE(bar.Enabled);

    auto *viewer = new TViziVodu(&f.Form);
    viewer->SetStyle(&f.Style);
    viewer->SetBounds(0, 0, 200, 100);
    viewer->SetParent(&f.Form);
    viewer->AddNL(u"abc", 0, 0);
    viewer->Format();
    EXPECT_FALSE(viewer->GetWindowScrollBar(ui::sbVertical).Shown);
    EXPECT_TRUE(viewer->GetVDData().IsVScrollBarExpected());
}

// A cell editor losing the focus ends the hyperlink hover of the document around the cell too:
// Ctrl released in another window would leave it active.
TEST(EditorControl, ACellEditorLosingTheFocusEndsTheOuterDocumentsHyperlinkHover) {
    test::TInplaceFixture t;
    t.Table->EditCell(0, 0);
    t.Settle();
    ASSERT_NE(t.Editor(), nullptr);
    TVDEditVDData &outer = t.F.Doc();
    TVDFlags flags = outer.GetFlags();
    flags.Include(vdflUseJumps);
    outer.SetFlags(flags);
    outer.State.Include(vdstDrawHover);
    outer.LastJumpDIMovedAboveFirst = outer.LastJumpDIMovedAboveLast = 0;
    t.Editor()->Perform(ui::WM_KILLFOCUS, 0);
    EXPECT_FALSE(outer.State.Contains(vdstDrawHover));
    EXPECT_EQ(outer.LastJumpDIMovedAboveFirst, -1);
    EXPECT_FALSE(outer.GetFlags().Contains(vdflUseJumps));
}

TEST(EditorControl, TheItemTextEditEventReachesTheDocumentWithTheEditorAsSender) {
    test::TEditorFixture f({u"abc"});
    ui::TComponent *sender = nullptr;
    std::string oldText;
    f.Editor->SetOnItemTextEdit([&](TCustomViziVoduEdit *s, const TVDRawByteString &old,
                                    TCustomVDData &, int32_t, TVDTag &newTag, int32_t &) {
        sender = s;
        oldText = rtl::Utf16ToUtf8(RawUnicodeToString(old));
        newTag = u"edited";
    });
    f.SetCaret(0, 4);
    f.Editor->TypeTextForTesting(u"d");
    EXPECT_EQ(sender, f.Editor);
    EXPECT_EQ(oldText, "abc");
    EXPECT_EQ(f.Doc().GetItem(0)->Tag, u"edited");
    f.Editor->SetOnItemTextEdit(nullptr);
    EXPECT_FALSE(f.Doc().OnItemTextEdit);
}

TEST(EditorControl, AssignEventsCopiesTheEditingEventsButOnChangeAndOnCaretGetOut) {
    test::TEditorFixture source, target, fromViewer;
    int32_t calls = 0;
    source.Editor->OnChanging = [&](TCustomViziVoduEdit *, bool &) { ++calls; };
    source.Editor->OnPaste = [&](TCustomViziVoduEdit *, bool &) { ++calls; };
    source.Editor->OnChange = [&](ui::TComponent *) { ++calls; };
    source.Editor->OnCaretGetOut = [&](TCustomViziVoduEdit *, TVDGetOutDirection) { ++calls; };
    target.Editor->AssignEvents(*source.Editor);
    EXPECT_TRUE(target.Editor->OnChanging);
    EXPECT_TRUE(target.Editor->OnPaste);
    EXPECT_FALSE(target.Editor->OnChange);
    EXPECT_FALSE(target.Editor->OnCaretGetOut);
    TViziVodu viewer(&fromViewer.Form);
    fromViewer.Editor->OnChanging = source.Editor->OnChanging;
    fromViewer.Editor->AssignEvents(viewer);
    EXPECT_TRUE(fromViewer.Editor->OnChanging); // a viewer has none to give
}

// A click with Shift held selects from the caret (placed by the keys) to the point, as in every
// editor: forwards, backwards, and onto the next line, where the style sheet's word selection
// mode widens it to whole words once it leaves the caret's word.
TEST(EditorControl, ShiftClickSelectsFromTheCaret) {
    const struct {
        int32_t ItemNo, Offs;
        const char16_t *Selected;
    } cases[] = {{0, 8, u"cdefg"}, {1, 3, u"abcdefghij\r\nklmnopqrst"}, {0, 2, u"b"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(rtl::Utf16ToUtf8(c.Selected));
        test::TEditorFixture f({u"abcdefghij", u"klmnopqrst"});
        f.SetCaret(0, 1);
        f.Editor->KeyPressForTesting(ui::VK_RIGHT);
        f.Editor->KeyPressForTesting(ui::VK_RIGHT);
        ASSERT_EQ(f.Caret(), "0:3");
        int32_t x = 0, top = 0, bottom = 0;
        f.Doc().GetCoordsOf(c.ItemNo, c.Offs, x, top, bottom);
        const ui::LPARAM at = ui::MakeLParam(x + 1, top + 5);
        f.Editor->Perform(ui::WM_MOUSEMOVE, ui::MK_SHIFT, at);
        f.Editor->Perform(ui::WM_LBUTTONDOWN, ui::MK_SHIFT | ui::MK_LBUTTON, at);
        f.Editor->Perform(ui::WM_LBUTTONUP, ui::MK_SHIFT, at);
        ui::ProcessPostedMessagesForTesting();
        EXPECT_EQ(f.Editor->GetSelTextW(), c.Selected);
    }
}
