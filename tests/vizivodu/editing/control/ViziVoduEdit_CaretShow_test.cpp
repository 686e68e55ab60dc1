// Where the editor shows its caret: not while a picture shows its resize handles or cells of a
// table are selected, again once the caret leaves them; and a caret shown with a refresh first
// paints what was pending before the caret moves; undo and redo show the caret where they put it.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/StrUtils.h"
#include "platform/ui/Caret.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Mouse.h"

#include <gtest/gtest.h>

using namespace vizivodu;

namespace {

// The system caret of the control is drawn in one of the two phases of its blinking.
bool CaretDrawn(const ui::TControl &control) {
    gfx::TRect r;
    if (ui::CaretDrawnForTesting(control, r)) {
        return true;
    }
    ui::BlinkCaretForTesting();
    return ui::CaretDrawnForTesting(control, r);
}

// Mouse messages far apart in time (never a double click).
struct TClicks {
    ~TClicks() { ui::SetMessageTimeForTesting(0); }
    void Send(ui::TControl &control, uint32_t msg, rtl::TPoint p, ui::WPARAM keys = 0) {
        Time += 10 * ui::GetDoubleClickTime();
        ui::SetMessageTimeForTesting(uint32_t(Time));
        control.Perform(msg, keys, ui::MakeLParam(p.X, p.Y));
    }
    int64_t Time = 1000;
};

// "ab" and a picture of 100 x 50 pixels on one line, in a focused editor.
struct TPictureLine : test::TEditorFixture, TClicks {
    TPictureLine() : test::TEditorFixture({u"ab"}) {
        Editor->AddPictureEx("", std::make_unique<gfx::TBitmap>(98, 48), -1, vdvaBaseline);
        Editor->Format();
        Form.Show();
        Editor->SetFocus();
    }
    rtl::TPoint PictureCentre() {
        int32_t left = 0, top = 0;
        Doc().GetItemClientCoords(1, left, top);
        return {left + 50, top + 25};
    }
};

} // namespace

TEST(EditorCaretShown, APictureShowingItsHandlesHidesTheCaretUntilAKeyLeavesIt) {
    TPictureLine f;
    f.SetCaret(0, 2);
    f.Editor->KeyPressForTesting(ui::VK_RIGHT);
    ASSERT_TRUE(CaretDrawn(*f.Editor));
    int32_t moves = 0;
    f.Editor->OnCaretMove = [&](ui::TComponent *) { ++moves; };
    f.Send(*f.Editor, ui::WM_LBUTTONDOWN, f.PictureCentre(), ui::MK_LBUTTON);
    f.Send(*f.Editor, ui::WM_LBUTTONUP, f.PictureCentre());
    ASSERT_NE(f.Doc().GetResizer(), nullptr);
    EXPECT_GE(moves, 1) << "the control still reports the caret";
    EXPECT_FALSE(CaretDrawn(*f.Editor)) << "the handles stand for the caret";
    // Left leaves the picture: no handles, the caret before it (the end of "ab").
    moves = 0;
    f.Editor->KeyPressForTesting(ui::VK_LEFT);
    EXPECT_EQ(f.Doc().GetResizer(), nullptr);
    EXPECT_EQ(f.Caret(), "0:3");
    EXPECT_EQ(moves, 1);
    EXPECT_TRUE(CaretDrawn(*f.Editor));
    EXPECT_GT(f.Doc().FCustomCaretRect.Bottom, f.Doc().FCustomCaretRect.Top);
}

// Cells selected by dragging over them: the main editor keeps no caret in its text meanwhile.
TEST(EditorCaretShown, SelectedCellsHideTheCaretOfTheMainEditor) {
    test::TInplaceFixture t(3, 3);
    TClicks clicks;
    t.F.Form.Show();
    t.F.Editor->SetFocus();
    t.F.SetCaret(0, 3);
    t.F.Editor->KeyPressForTesting(ui::VK_RIGHT);
    ASSERT_TRUE(CaretDrawn(*t.F.Editor));
    int32_t left = 0, top = 0;
    t.F.Doc().GetItemClientCoords(1, left, top);
    auto centre = [&](int32_t row, int32_t col) {
        const TVDTableCellData &cell = *t.Table->GetCells(row, col);
        return rtl::TPoint{left + cell.GetLeft() + cell.GetBoxWidth() / 2,
                           top + cell.GetTop() + cell.GetBoxHeight() / 2};
    };
    clicks.Send(*t.F.Editor, ui::WM_LBUTTONDOWN, centre(0, 0), ui::MK_LBUTTON);
    TVDTableInplaceEdit *e = t.Editor();
    ASSERT_NE(e, nullptr);
    const rtl::TPoint to = centre(1, 1);
    clicks.Send(*e, ui::WM_MOUSEMOVE, {to.X - e->GetLeft(), to.Y - e->GetTop()}, ui::MK_LBUTTON);
    clicks.Send(*e, ui::WM_LBUTTONUP, {to.X - e->GetLeft(), to.Y - e->GetTop()});
    t.Settle();
    ASSERT_EQ(t.F.Doc().FPartialSelectedItem, t.Table);
    EXPECT_FALSE(CaretDrawn(*t.F.Editor));
}

// A caret shown with a refresh first paints the invalidated control at once; without it the
// paint waits for the message loop.
TEST(EditorCaretShown, ShowingTheCaretWithARefreshPaintsWhatWasPending) {
    for (const bool refreshBefore : {false, true}) {
        test::TEditorFixture f({u"abc"});
        f.Form.Show();
        f.Editor->GrabForTesting();
        int32_t paints = 0;
        f.Editor->OnPaint = [&](ui::TComponent *, gfx::TCanvas &, bool) { ++paints; };
        f.Editor->Invalidate();
        f.Doc().ChangeCaret(false, false, true, refreshBefore);
        EXPECT_EQ(paints > 0, refreshBefore) << refreshBefore;
        f.Editor->OnPaint = nullptr;
    }
}

// Undo and redo put the caret where the change was made and show it there: the caret drawn is
// the caret's, the control hears of the move, and no selection is left.
TEST(EditorCaretShown, UndoAndRedoShowTheCaretWhereTheyPutIt) {
    test::TEditorFixture f({u"abc def", u"second line"});
    f.Form.Show();
    f.Editor->SetFocus();
    f.Select(0, 5, 0, 8);
    f.Editor->KeyPressForTesting(ui::VK_DELETE);
    ASSERT_EQ(f.Text(), "abc ¶second line");
    int32_t moves = 0;
    f.Editor->OnCaretMove = [&](ui::TComponent *) { ++moves; };
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "undo" : "redo");
        f.Editor->KeyPressForTesting(ui::VK_END, {ui::ssCtrl});
        moves = 0;
        undo ? f.Editor->Undo() : f.Editor->Redo();
        if (undo) {
            EXPECT_EQ(f.Caret(), "0:8") << "after the text brought back";
        }
        EXPECT_GE(moves, 1);
        EXPECT_FALSE(f.Doc().SelectionExists(false, false));
        const rtl::TRect shown = f.Doc().FCustomCaretRect;
        f.Doc().ChangeCaret(false, false, true, false);
        EXPECT_EQ(shown.Left, f.Doc().FCustomCaretRect.Left);
        EXPECT_EQ(shown.Top, f.Doc().FCustomCaretRect.Top);
    }
}

// Scrolling moves the text under a caret that stays at its place in the document: the caret
// (its rectangle and the system caret) moves with the text, no caret move is reported, and a
// text style chosen for the next typed text stays chosen.
TEST(EditorCaretShown, AScrollMovesTheCaretWithTheTextAndReportsNoMove) {
    struct TCase {
        const char *Name;
        bool Vertical;
    };
    for (const TCase &c : {TCase{"vertical", true}, TCase{"horizontal", false}}) {
        test::TEditorFixture f({u"first line"});
        TFontInfo &big = f.Style.GetTextStyles().Add();
        big.Assign(f.Style.GetTextStyles().GetItem(0));
        big.SetSize(20);
        f.Doc().AddNL(rtl::UnicodeString(400, u'w'), 0, 0);
        for (int32_t i = 0; i < 60; ++i) {
            f.Doc().AddNL(u"line " + rtl::IntToStr(i), 0, 0);
        }
        f.Editor->Format();
        f.Form.Show();
        f.Editor->SetFocus();
        f.SetCaret(0, 1);
        f.Editor->KeyPressForTesting(ui::VK_RIGHT);
        f.Editor->KeyPressForTesting(ui::VK_RIGHT);
        f.Editor->SetCurTextStyleNo(big.GetIndex());
        int32_t moves = 0, styles = 0;
        f.Editor->OnCaretMove = [&](ui::TComponent *) { ++moves; };
        f.Editor->OnCurTextStyleChanged = [&](ui::TComponent *) { ++styles; };
        const rtl::TRect before = f.Doc().FCustomCaretRect;
        int32_t dx = 0, dy = 0;
        const int32_t oldV = f.Editor->GetVScrollPos(), oldH = f.Editor->GetHScrollPos();
        f.Editor->Perform(c.Vertical ? ui::WM_VSCROLL : ui::WM_HSCROLL, ui::SB_LINEDOWN);
        dy = (f.Editor->GetVScrollPos() - oldV) * f.Editor->GetVSmallStep();
        dx = f.Editor->GetHScrollPos() - oldH;
        ASSERT_GT(dx + dy, 0) << c.Name;
        const rtl::TRect after = f.Doc().FCustomCaretRect;
        EXPECT_EQ(after.Left, before.Left - dx) << c.Name;
        EXPECT_EQ(after.Top, before.Top - dy) << c.Name;
        gfx::TPoint shown;
        ASSERT_TRUE(ui::GetCaretPos(shown)) << c.Name;
        EXPECT_EQ(shown.X, after.Left) << c.Name;
        EXPECT_EQ(shown.Y, after.Top) << c.Name;
        EXPECT_EQ(f.Caret(), "0:3") << c.Name;
        EXPECT_EQ(moves, 0) << c.Name;
        EXPECT_EQ(styles, 0) << c.Name;
        EXPECT_EQ(f.Editor->GetCurTextStyleNo(), big.GetIndex()) << c.Name;
    }
}
