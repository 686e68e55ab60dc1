// Tests of the styled panel: frames and fill, caption, grid, child layout and enabling, and the
// styled buttons of the main window's result-file bar against their golden picture.
#include "controls/BvPanel.h"

#include "controls/BvButton.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Label.h"
#include "tests/support/GoldenImage.h"

#include "tests/support/PixelColors.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using wbtest::PixelRgb;
using wbtest::Rgb;
using namespace controls;
using gfx::RGB;

// The bitmap has the panel's own size, so its pixel coordinates are the panel's. It is a snapshot:
// after changing a property, a test has to paint again to see the effect.
gfx::TBitmap PaintPanel(TBvCustomPanel &p) {
    gfx::TBitmap b(p.GetWidth(), p.GetHeight());
    p.PaintTo(b.GetCanvas());
    return b;
}

// Counts the pixels that differ from c; 0 means that the whole bitmap has that one colour.
// PixelRgb and Rgb bring both sides to the same form, so c may also be a system colour such as
// clBtnFace.
int CountNot(gfx::TBitmap &b, TColor c) {
    int n = 0;
    for (int y = 0; y < b.GetHeight(); ++y) {
        for (int x = 0; x < b.GetWidth(); ++x) {
            n += PixelRgb(b, x, y) != Rgb(c);
        }
    }
    return n;
}

class PanelTest : public ::testing::Test {
protected:
    // The form owns the panel, so destroying FForm frees it and no test deletes it. The pixel
    // positions and rectangles in the tests rest on the 40 x 30 size unless a test sets its own
    // bounds.
    void SetUp() override {
        FForm = std::make_unique<ui::TForm>(nullptr);
        FForm->SetClientWidth(300);
        FForm->SetClientHeight(200);
        FPanel = new TBvPanel(FForm.get());
        FPanel->SetParent(FForm.get());
        FPanel->SetBounds(0, 0, 40, 30);
    }
    // The form owns the child, but FPanel is its parent, so it is FPanel's frame that decides
    // where an aligned child goes. The parent is set before the alignment for that reason.
    ui::TControl *AddChild(ui::TAlign align) {
        auto *c = new TBvPanel(FForm.get());
        c->SetParent(FPanel);
        c->SetAlign(align);
        return c;
    }
    std::unique_ptr<ui::TForm> FForm;
    TBvPanel *FPanel = nullptr;
};

TEST_F(PanelTest, DefaultsDrawARaisedFrame) {
    EXPECT_EQ(FPanel->GetBorderOuter(), fsRaised);
    EXPECT_EQ(FPanel->GetBorderInner(), fsNone);
    EXPECT_EQ(FPanel->GetVisualStyle(), vsWinXP);
    gfx::TBitmap b = PaintPanel(*FPanel);
    // Row 15 is halfway down, clear of the corners, so columns 0 and 39 show the left and right
    // edges alone.
    EXPECT_EQ(PixelRgb(b, 0, 15), Rgb(gfx::cl3DLight));
    EXPECT_EQ(PixelRgb(b, 39, 15), Rgb(gfx::cl3DDkShadow));
    EXPECT_EQ(PixelRgb(b, 20, 15), Rgb(gfx::clBtnFace));
    ui::TControl *child = AddChild(ui::alClient);
    // The raised frame takes 2 pixels on each side: 40 x 30 leaves 2 to 38 across and 2 to 28
    // down.
    EXPECT_EQ(child->GetBoundsRect(), gfx::Rect(2, 2, 38, 28));
}

TEST_F(PanelTest, NoFrameFillsEverythingAndAlignsInTheFullClientArea) {
    FPanel->SetBorderOuter(fsNone);
    FPanel->SetColor(RGB(10, 20, 30));
    gfx::TBitmap b = PaintPanel(*FPanel);
    EXPECT_EQ(CountNot(b, RGB(10, 20, 30)), 0) << "no frame, no caption";
    ui::TControl *child = AddChild(ui::alTop);
    child->SetHeight(10);
    EXPECT_EQ(child->GetBoundsRect(), gfx::Rect(0, 0, 40, 10));
}

TEST_F(PanelTest, EmptySidesDrawNoFrameAndInsetNothing) {
    FPanel->SetBorderOuter(fsFlatBold);
    FPanel->SetBorderInner(fsGroove);
    FPanel->SetBorderSides({});
    FPanel->SetColor(RGB(10, 20, 30));
    gfx::TBitmap b = PaintPanel(*FPanel);
    EXPECT_EQ(CountNot(b, RGB(10, 20, 30)), 0);
    ui::TControl *child = AddChild(ui::alClient);
    EXPECT_EQ(child->GetBoundsRect(), gfx::Rect(0, 0, 40, 30));
    FPanel->SetBorderSides({sdLeft});
    // With only the left side on, the bold outer and the grooved inner frame together inset 4
    // pixels there and nothing elsewhere. The child was aligned before the change, so the new
    // rectangle also proves a fresh layout.
    EXPECT_EQ(child->GetBoundsRect(), gfx::Rect(4, 0, 40, 30)) << "a side change realigns";
}

TEST_F(PanelTest, RoundedPanelCorners) {
    auto *outer = new TBvPanel(FForm.get());
    outer->SetParent(FForm.get());
    // The parent gets a colour found nowhere else in the picture, so a corner pixel left to the
    // parent can be told from frame and face.
    outer->SetColor(RGB(9, 9, 9));
    FPanel->SetParent(outer);
    FPanel->SetBorderOuter(fsFlatRounded);
    gfx::TBitmap b = PaintPanel(*FPanel);
    const uint32_t f = Rgb(LightenColor(gfx::clBtnShadow, 30));
    // Each entry is a corner and the step from it diagonally inwards. At (39, 0) with step (-1,
    // 1), for example, the corner shows the parent and (38, 1) the frame, which is what rounds it.
    for (auto [x, y, dx, dy] :
         {std::tuple{0, 0, 1, 1}, {39, 0, -1, 1}, {0, 29, 1, -1}, {39, 29, -1, -1}}) {
        EXPECT_EQ(PixelRgb(b, x, y), Rgb(RGB(9, 9, 9))) << x << "," << y;
        EXPECT_EQ(PixelRgb(b, x + dx, y + dy), f) << x << "," << y;
    }
    // Away from the corners the frame is a single pixel wide: column 0 is frame and column 1
    // already face.
    EXPECT_EQ(PixelRgb(b, 0, 15), f);
    EXPECT_EQ(PixelRgb(b, 1, 15), Rgb(gfx::clBtnFace));
}

TEST_F(PanelTest, CaptionIsDrawnOnlyWhenSet) {
    FPanel->SetBorderOuter(fsNone);
    FPanel->SetBounds(0, 0, 120, 30);
    gfx::TBitmap empty = PaintPanel(*FPanel);
    EXPECT_EQ(CountNot(empty, gfx::clBtnFace), 0);
    FPanel->SetCaption(u"Подписанты");
    gfx::TBitmap text = PaintPanel(*FPanel);
    // Only a lower bound, as the exact number of text pixels depends on the font and its
    // rendering.
    EXPECT_GT(CountNot(text, gfx::clBtnFace), 20);
    // Top placement keeps the text in the upper half.
    FPanel->SetAlignmentVertical(avTop);
    gfx::TBitmap top = PaintPanel(*FPanel);
    int lower = 0;
    // Looks at the bottom third only, rows 20 to 29, which text placed at the top must leave
    // untouched.
    for (int y = 20; y < 30; ++y) {
        for (int x = 0; x < 120; ++x) {
            lower += PixelRgb(top, x, y) != Rgb(gfx::clBtnFace);
        }
    }
    EXPECT_EQ(lower, 0);
}

TEST_F(PanelTest, GridDotsAndZeroSizes) {
    FPanel->SetBorderOuter(fsNone);
    // Dots fall on the last pixel of each 8-pixel cell, at 7 and 15. The next would be at 23,
    // outside both the width of 20 and the height of 17, which leaves two columns and two rows.
    FPanel->SetBounds(0, 0, 20, 17);
    FPanel->SetShowGrid(true);
    FPanel->SetGridColor(gfx::clRed);
    gfx::TBitmap dots = PaintPanel(*FPanel);
    EXPECT_EQ(CountNot(dots, gfx::clBtnFace), 4); // 2 columns x 2 rows
    EXPECT_EQ(PixelRgb(dots, 7, 7), Rgb(gfx::clRed));
    EXPECT_EQ(PixelRgb(dots, 15, 15), Rgb(gfx::clRed));
    // A size of 0 switches off the lines of that direction. A dot needs both a column and a row,
    // so none is left, while the line styles below still draw their rows.
    FPanel->SetGridSize(0, 8);
    gfx::TBitmap none = PaintPanel(*FPanel);
    EXPECT_EQ(CountNot(none, gfx::clBtnFace), 0);
    FPanel->SetGridStyle(gsSolidLines);
    gfx::TBitmap rows = PaintPanel(*FPanel);
    EXPECT_EQ(CountNot(rows, gfx::clBtnFace), 2 * 20) << "no columns, two full rows";
    FPanel->SetGridStyle(gsDottedLines);
    gfx::TBitmap dotted = PaintPanel(*FPanel);
    // A dotted row colours every second pixel, starting at x = 1: 10 of the 20 in each of the two
    // rows.
    EXPECT_EQ(CountNot(dotted, gfx::clBtnFace), 2 * 10);
    EXPECT_EQ(PixelRgb(dotted, 1, 7), Rgb(gfx::clRed));
    EXPECT_EQ(PixelRgb(dotted, 0, 7), Rgb(gfx::clBtnFace));
}

TEST_F(PanelTest, GradientStyleFillsWithTheCustomColours) {
    FPanel->SetBorderOuter(fsNone);
    FPanel->SetVisualStyle(vsGradient);
    FPanel->SetGradientColorStyle(gcsCustom);
    FPanel->SetGradientColorStart(gfx::clBlack);
    FPanel->SetGradientColorStop(gfx::clWhite);
    gfx::TBitmap b = PaintPanel(*FPanel);
    EXPECT_EQ(PixelRgb(b, 5, 0), 0u);
    // The colours run from black in the top row to white in the bottom one. The lowest byte is
    // enough because greys have equal channels, and the bound leaves room for a last step just
    // short of white.
    EXPECT_GT(PixelRgb(b, 5, 29) & 0xFF, 0xF0u);
}

TEST_F(PanelTest, DisablingRemembersTheChildrenThatWereDisabled) {
    ui::TControl *a = AddChild(ui::alNone);
    ui::TControl *b = AddChild(ui::alNone);
    ui::TControl *c = AddChild(ui::alNone);
    // This child is disabled on its own account before the panel is. Enabling the panel again must
    // bring back only the children that the panel itself had disabled, so a and c return and b
    // does not.
    b->SetEnabled(false);
    FPanel->SetEnabled(false);
    EXPECT_FALSE(a->GetEnabled());
    EXPECT_FALSE(c->GetEnabled());
    FPanel->SetEnabled(true);
    EXPECT_TRUE(a->GetEnabled());
    EXPECT_FALSE(b->GetEnabled());
    EXPECT_TRUE(c->GetEnabled());
}

TEST_F(PanelTest, ResizeWithoutFullRepaintInvalidatesOnlyStrips) {
    FPanel->SetFullRepaint(false);
    FPanel->SetBorderOuter(fsRaised);
    FPanel->SetBounds(0, 0, 50, 30);
    ASSERT_EQ(FPanel->ResizeStripsForTesting().size(), 1u);
    // Growing from 40 to 50 wide exposes the new area anyway; what must also be repainted is the
    // old right edge, where the frame was drawn. The strip is its last 3 pixels, 37 to 40.
    EXPECT_EQ(FPanel->ResizeStripsForTesting()[0], gfx::Rect(37, 0, 40, 30));
    FPanel->SetBounds(0, 0, 60, 40);
    ASSERT_EQ(FPanel->ResizeStripsForTesting().size(), 2u);
    // Both sizes grow now, so there are two strips. The second is the old bottom edge, 27 to 30,
    // across the old width of 50. The list describes the latest resize only.
    EXPECT_EQ(FPanel->ResizeStripsForTesting()[1], gfx::Rect(0, 27, 50, 30));
    FPanel->SetCaption(u"x");
    FPanel->SetBounds(0, 0, 70, 40);
    EXPECT_TRUE(FPanel->ResizeStripsForTesting().empty()) << "with a caption all is repainted";
}

TEST_F(PanelTest, BottomAlignedPanelKeepsItsBottomEdge) {
    FPanel->SetAlign(ui::alBottom);
    const int bottom = FPanel->GetTop() + FPanel->GetHeight();
    // Going from 30 to 12 pixels high has to move the top down by 18 for the bottom edge to stay
    // put.
    FPanel->SetHeight(12);
    EXPECT_EQ(FPanel->GetTop() + FPanel->GetHeight(), bottom);
}

TEST_F(PanelTest, FrameControllerPushesItsSettings) {
    TBvFrameController ctl(nullptr);
    ctl.SetFrameVisible(true);
    ctl.SetFrameStyle(fsFlatBold);
    ctl.SetFrameColor(gfx::clRed);
    ctl.SetColor(RGB(200, 100, 50));
    // Joining is enough to take over the settings made earlier; the style change further down
    // shows that later ones are passed on as well.
    FPanel->SetFrameController(&ctl);
    EXPECT_EQ(FPanel->GetBorderOuter(), fsFlatBold);
    EXPECT_EQ(FPanel->GetFlatColor(), gfx::clRed);
    EXPECT_EQ(FPanel->GetFlatColorAdjustment(), 0);
    EXPECT_EQ(FPanel->GetColor(), RGB(200, 100, 50));
    // The highlight is not set on the controller: it is worked out from the controller's colour,
    // lightened by 100.
    EXPECT_EQ(FPanel->GetBorderHighlight(), LightenColor(RGB(200, 100, 50), 100));
    ctl.SetFrameStyle(fsGroove);
    EXPECT_EQ(FPanel->GetBorderOuter(), fsGroove);
    // From here the panel accepts only the colour, so the next style change must not reach its
    // frame.
    FPanel->SetFrameControllerNotifications(TBvFrameControllerNotifications{fcpColor});
    ctl.SetFrameStyle(fsFlat);
    EXPECT_EQ(FPanel->GetBorderOuter(), fsGroove) << "a refused setting is left alone";
    FPanel->SetFrameController(nullptr);
    EXPECT_EQ(ctl.GetControlCount(), 0);
}

TEST_F(PanelTest, DestroyedControllerIsForgotten) {
    // Held by pointer so that it can be destroyed while the panel still refers to it. The panel
    // must drop the reference by itself, or it would be left with a dangling one.
    auto ctl = std::make_unique<TBvFrameController>(nullptr);
    FPanel->SetFrameController(ctl.get());
    ctl.reset();
    EXPECT_EQ(FPanel->GetFrameController(), nullptr);
}

// ---- the result-file bar of the main window ----

struct ResultBar {
    // Has to stay the first member: the initialisers below pass form.get() as owner, and members
    // are initialised in the order of declaration. The form frees the controls, so the raw
    // pointers last as long as it does.
    std::unique_ptr<ui::TForm> form = std::make_unique<ui::TForm>(nullptr);
    TBvPanel *bar = new TBvPanel(form.get());
    TBvBitBtn *open = new TBvBitBtn(form.get());
    TBvBitBtn *reload = new TBvBitBtn(form.get());

    ResultBar() {
        form->SetClientWidth(560);
        form->SetClientHeight(60);
        bar->SetParent(form.get());
        bar->SetAlign(ui::alTop);
        bar->SetHeight(25);
        bar->SetBorderOuter(fsNone);
        auto *label = new ui::TLabel(form.get());
        label->SetParent(bar);
        label->SetAlign(ui::alLeft);
        label->GetFont().SetSize(12);
        label->SetCaption(rtl::U("Путь к файлу Result.txt"));
        auto *edit = new ui::TEdit(form.get());
        edit->SetParent(bar);
        edit->SetAlign(ui::alClient);
        edit->SetReadOnly(true);
        edit->GetFont().SetSize(10);
        // "Перезагрузить" at the far right, "..." between it and the edit.
        reload->SetParent(bar);
        reload->SetWidth(105);
        reload->SetAlign(ui::alRight);
        reload->SetCaption(rtl::U("Перезагрузить"));
        open->SetParent(bar);
        open->SetWidth(33);
        open->SetAlign(ui::alRight);
        open->SetCaption(u"...");
        // The bar starts with this button disabled; GrabStyledButtons takes that state first and
        // then enables it.
        reload->SetEnabled(false);
        form->Show();
        ui::Application->ProcessMessages();
    }
};

// The styled buttons at the bar's right end, both states stacked: the reload button disabled
// (top) and enabled (bottom). The label and the edit are Qt's native widgets, left out.
const gfx::TRect kStyledButtons = gfx::Rect(422, 0, 560, 25);

gfx::TBitmap GrabStyledButtons() {
    ResultBar r;
    gfx::TBitmap disabled = r.bar->GrabForTesting();
    r.reload->SetEnabled(true);
    gfx::TBitmap enabled = r.bar->GrabForTesting();
    gfx::TBitmap both(kStyledButtons.Width(), kStyledButtons.Height() * 2);
    // Drawing at a negative offset of 422 brings the buttons to the left edge of a picture 138
    // wide and 50 high; the rest of the bar falls outside and is clipped. The enabled state goes
    // 25 pixels lower.
    both.GetCanvas().Draw(-kStyledButtons.Left, -kStyledButtons.Top, disabled);
    both.GetCanvas().Draw(-kStyledButtons.Left, kStyledButtons.Height() - kStyledButtons.Top,
                          enabled);
    return both;
}

TEST(ResultBarImage, StyledButtonsMatchTheirGoldenPicture) {
    const gfx::TBitmap actual = GrabStyledButtons();
    // The captions "..." (33 pixels wide) and "Перезагрузить" (105) inside their bevels.
    std::vector<gfx::TRect> captions;
    // The two tops are those of the stacked states. In picture coordinates the buttons span 0 to
    // 33 and 33 to 138, and each rectangle leaves out 2 pixels on every side for the bevel.
    for (const int32_t top : {0, 25}) {
        captions.push_back(gfx::Rect(2, top + 2, 31, top + 23));
        captions.push_back(gfx::Rect(35, top + 2, 136, top + 23));
    }
    wbtest::ExpectMatchesGolden(actual, "controls/result_bar_buttons.png", captions);
}

TEST(ResultBarImage, ButtonsTakeTheirPlacesAtTheRight) {
    ResultBar r;
    // Counted from the right edge: 560 - 105 = 455 for the reload button, then 455 - 33 = 422 for
    // the other. kStyledButtons relies on these places.
    EXPECT_EQ(r.reload->GetBoundsRect(), gfx::Rect(455, 0, 560, 25));
    EXPECT_EQ(r.open->GetBoundsRect(), gfx::Rect(422, 0, 455, 25));
    // The bar draws no frame: its own pixels are all face colour.
    gfx::TBitmap face(560, 25);
    r.bar->PaintTo(face.GetCanvas());
    EXPECT_EQ(CountNot(face, gfx::clBtnFace), 0);
}

} // namespace
