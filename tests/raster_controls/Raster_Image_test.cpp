// The paint box and the image control: buffer sizing, repaint modes, one paint per repaint
// without the parent, bitmap placement and scaling, paint stages, and the layer collection.
#include "raster/controls/Raster_Image.h"

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace raster;

namespace {

// Counts the WM_PAINT messages a control gets.
template <class Base> struct PaintCounter : Base {
    using Base::Base;
    // Counted before the base class sees the message, and every message is passed on, so counting
    // does not alter how the control paints.
    int paints = 0;
    void WndProc(ui::TMessage &m) override {
        if (m.Msg == ui::WM_PAINT) {
            ++paints;
        }
        Base::WndProc(m);
    }
};

// Puts the image inside a counting parent, so a test can tell a repaint of the image from one that
// also reaches the control behind it. Tests zero the counters themselves, because SetUp already
// causes paints.
struct ImageFixture : ::testing::Test {
    // Declared first because members initialise in declaration order and the two controls below
    // call form.get() in their initialisers.
    std::unique_ptr<ui::TForm> form = std::make_unique<ui::TForm>(nullptr);
    PaintCounter<ui::TCustomControl> *parent = new PaintCounter<ui::TCustomControl>(form.get());
    PaintCounter<TImage32> *image = new PaintCounter<TImage32>(form.get());
    // Counts renderings of the buffer, which differ from WM_PAINT messages: a paint that only
    // copies a valid buffer does not raise it.
    int stagesRun = 0;

    void SetUp() override {
        form->SetClientWidth(300);
        form->SetClientHeight(200);
        parent->SetParent(form.get());
        parent->SetBounds(0, 0, 300, 200);
        image->SetParent(parent);
        image->SetBounds(10, 10, 120, 80);
        image->SetColor(gfx::clRed);
        // The custom stage is what makes OnPaintStage fire. Being added after the stages already
        // there, it serves as a probe that runs once per rendering.
        TPaintStage *custom = image->GetPaintStages().Add();
        custom->Stage = stgCustom;
        image->OnPaintStage = [this](TCustomImage32 *, TBitmap32 *, uint32_t) { ++stagesRun; };
        form->Show();
        image->GrabForTesting(); // let the first paints happen
    }
};

// The slack is 40 pixels a side. A size above the buffer's reallocates to the size plus 40, one
// more than 40 below it shrinks to the exact size, and one in between keeps the buffer.
TEST(PaintBoxBuffer, GrowsWithSlackAndShrinksOnlyWellBelowIt) {
    ui::TForm form(nullptr);
    auto *box = new TImage32(&form);
    TBitmap32 &buffer = box->GetBuffer();
    EXPECT_EQ(box->GetWidth(), 192);
    EXPECT_EQ(buffer.GetWidth(), 232); // a new buffer grows with its slack
    // The steps depend on their order. 240 exceeds 232, giving 280; 192 is under 280 - 40, so it
    // shrinks to 192; 193 exceeds that, giving 233; 200 fits; the second 193 equals 233 - 40 and
    // so still keeps the buffer; 150 falls below the limit and shrinks it.
    struct Step {
        int32_t width, expected;
    } steps[] = {{240, 280}, {192, 192}, {193, 233}, {200, 233}, {193, 233}, {150, 150}};
    for (const Step &s : steps) {
        box->SetBounds(0, 0, s.width, 192);
        EXPECT_EQ(buffer.GetWidth(), s.expected) << s.width;
        // The height stays at 192, exactly 232 - 40, so width changes must leave the buffer's
        // height alone.
        EXPECT_EQ(buffer.GetHeight(), 232) << s.width;
    }
    // An empty control still keeps a buffer of one pixel, not a zero-sized one.
    box->SetBounds(0, 0, 0, 0);
    EXPECT_EQ(buffer.GetWidth(), 1);
    EXPECT_EQ(buffer.GetHeight(), 1);
    // A negative slack is stored as 0, so the next resize gives the control's exact size.
    box->SetBufferOversize(-5);
    EXPECT_EQ(box->GetBufferOversize(), 0);
    box->SetBounds(0, 0, 50, 60);
    EXPECT_EQ(buffer.GetWidth(), 50);
    EXPECT_EQ(buffer.GetHeight(), 60);
}

TEST(PaintBoxMessages, EraseBackgroundErasesNothingAndArrowKeysFollowTheOption) {
    ui::TForm form(nullptr);
    auto *box = new TImage32(&form);
    // In the Windows convention a non-zero answer says the background is dealt with, so no
    // separate erase shows before the buffer is copied.
    EXPECT_EQ(box->Perform(ui::WM_ERASEBKGND), 1);
    // Masked because the answer is a set of flags and only the arrow key bit matters here.
    EXPECT_EQ(box->Perform(ui::WM_GETDLGCODE) & DLGC_WANTARROWS, 0);
    box->SetOptions(pboWantArrowKeys);
    EXPECT_EQ(box->Perform(ui::WM_GETDLGCODE) & DLGC_WANTARROWS, DLGC_WANTARROWS);
    int entered = 0;
    box->OnMouseEnter = [&](ui::TComponent *) { ++entered; };
    box->Perform(ui::CM_MOUSEENTER);
    EXPECT_TRUE(box->GetMouseInControl());
    EXPECT_EQ(entered, 1);
    box->Perform(ui::CM_MOUSELEAVE);
    EXPECT_FALSE(box->GetMouseInControl());
}

// Compares two ways to repaint: the image's own Repaint renders the stages again, while the base
// class call leaves the buffer valid and just paints.
TEST_F(ImageFixture, OneRepaintPaintsTheControlOnceAndNotItsParent) {
    parent->paints = 0;
    image->paints = 0;
    stagesRun = 0;
    image->Repaint();
    EXPECT_EQ(image->paints, 1);
    EXPECT_EQ(stagesRun, 1);
    EXPECT_EQ(parent->paints, 0);
    // A paint of a valid buffer copies it without rendering the stages again.
    image->ui::TControl::Repaint();
    // The counters run on from the first repaint, so 2 means one more paint, and an unchanged
    // stagesRun means the buffer was reused.
    EXPECT_EQ(image->paints, 2);
    EXPECT_EQ(stagesRun, 1);
    EXPECT_EQ(parent->paints, 0);
}

TEST_F(ImageFixture, FullRepaintModeKeepsTheOptimiserOffAndRendersTheWholeViewport) {
    EXPECT_EQ(image->GetRepaintMode(), rmFull);
    EXPECT_FALSE(image->GetRepaintOptimizer().GetEnabled());
    // The bitmap has the control's exact size, so blue in both opposite corners, (0, 0) and (119,
    // 79), shows that the whole viewport was rendered.
    image->GetBitmap().SetSize(120, 80);
    image->GetBitmap().Clear(Color32(0, 0, 255));
    image->Repaint();
    // A full repaint must leave no pending areas behind for a later paint.
    EXPECT_EQ(image->GetInvalidRects().GetCount(), 0);
    gfx::TBitmap shot = image->GrabForTesting();
    EXPECT_EQ(shot.GetCanvas().GetPixel(0, 0), gfx::clBlue);
    EXPECT_EQ(shot.GetCanvas().GetPixel(119, 79), gfx::clBlue);
}

TEST_F(ImageFixture, ShowsTheViewersBitmapOneToOne) {
    // The viewer's set-up: bitmap as large as the control, top-left, no scaling.
    image->GetBitmap().SetResamplerClassName("TNearestResampler");
    // Sizes the bitmap to the control and leaves it opaque black, which the pixels just outside
    // the green fill rely on.
    image->SetupBitmap(true, 0xFF000000u);
    EXPECT_EQ(image->GetBitmap().GetWidth(), 120);
    EXPECT_EQ(image->GetBitmap().GetHeight(), 80);
    EXPECT_EQ(image->GetBitmapRect(), (TRect{0, 0, 120, 80}));
    // With the bitmap at the origin and unscaled, both mappings are the identity, so a point must
    // come back unchanged in either direction.
    EXPECT_EQ(image->BitmapToControl(TPoint{7, 9}), (TPoint{7, 9}));
    EXPECT_EQ(image->ControlToBitmap(TPoint{7, 9}), (TPoint{7, 9}));
    TBitmap32 &b = image->GetBitmap();
    // The bracket groups both edits, and the explicit Repaint below is what brings them to the
    // screen.
    b.BeginUpdate();
    // Right and bottom are exclusive: the fill covers x 10 to 29 and y 20 to 39, so (29, 39) is
    // lime while (30, 40) stays black.
    b.FillRect(10, 20, 30, 40, Color32(0, 255, 0));
    b.SetPixel(119, 79, Color32(255, 255, 255, 0)); // alpha is ignored on screen
    b.EndUpdate();
    image->Repaint();
    gfx::TBitmap shot = image->GrabForTesting();
    gfx::TCanvas &c = shot.GetCanvas();
    EXPECT_EQ(c.GetPixel(10, 20), gfx::clLime);
    EXPECT_EQ(c.GetPixel(29, 39), gfx::clLime);
    EXPECT_EQ(c.GetPixel(30, 40), gfx::clBlack);
    EXPECT_EQ(c.GetPixel(9, 20), gfx::clBlack);
    EXPECT_EQ(c.GetPixel(119, 79), gfx::clWhite);
}

// With no bitmap there is nothing to scale by, so the rectangle is all zeros and the mapping
// returns its input. The red seen on screen is the colour given in SetUp.
TEST_F(ImageFixture, AnEmptyBitmapLeavesTheControlsColour) {
    image->GetBitmap().SetSize(0, 0);
    EXPECT_EQ(image->GetBitmapRect(), TRect{});
    EXPECT_EQ(image->BitmapToControl(TPoint{5, 6}), (TPoint{5, 6}));
    image->Repaint();
    gfx::TBitmap shot = image->GrabForTesting();
    EXPECT_EQ(shot.GetCanvas().GetPixel(0, 0), gfx::clRed);
    EXPECT_EQ(shot.GetCanvas().GetPixel(60, 40), gfx::clRed);
}

TEST_F(ImageFixture, ABitmapChangeOutsideAnUpdateRepaints) {
    image->GetBitmap().SetSize(120, 80);
    // Brings the buffer up to date first, so the single stage run counted below belongs to Clear
    // and not to the resize.
    image->Repaint();
    stagesRun = 0;
    // No Repaint follows: the change notice alone must invalidate the buffer, and the grab then
    // paints it.
    image->GetBitmap().Clear(Color32(255, 255, 0)); // reports a change
    gfx::TBitmap shot = image->GrabForTesting();
    EXPECT_EQ(shot.GetCanvas().GetPixel(5, 5), gfx::clYellow);
    EXPECT_EQ(stagesRun, 1);
}

// Checks that a reported change is rendered through a clip of its own area plus a margin, while
// the rest of the buffer keeps its earlier content.
TEST_F(ImageFixture, OptimizerModeRendersOnlyTheChangedArea) {
    image->GetBitmap().SetSize(120, 80);
    image->GetBitmap().Clear(0xFF000000u);
    image->SetRepaintMode(rmOptimizer);
    EXPECT_TRUE(image->GetRepaintOptimizer().GetEnabled());
    image->GrabForTesting(); // the first paint renders everything
    std::vector<TRect> clips;
    // Replaces the fixture's counter. The buffer's clip rectangle during the stage is the area
    // being rendered, so each entry is one rendered area.
    image->OnPaintStage = [&](TCustomImage32 *, TBitmap32 *buffer, uint32_t) {
        clips.push_back(buffer->GetClipRect());
    };
    image->GetBitmap().FillRect(10, 20, 30, 40, Color32(0, 255, 0)); // reports its area
    gfx::TBitmap shot = image->GrabForTesting();
    const TCustomResampler *r = image->GetBitmap().GetResampler();
    // The margin covers neighbouring pixels the resampler can affect, plus one. A resampler width
    // of 1 gives w = 2 and the area (8, 18, 32, 42); without a resampler w is 1.
    const int32_t w = (r ? int32_t(r->GetWidth()) : 0) + 1;
    // A fatal check, because clips[0] is read next.
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0], (TRect{10 - w, 20 - w, 30 + w, 40 + w}));
    EXPECT_EQ(shot.GetCanvas().GetPixel(15, 25), gfx::clLime);
    EXPECT_EQ(shot.GetCanvas().GetPixel(50, 50), gfx::clBlack);
}

// A line reports its end points as the area's corners, so a line drawn up and to the left
// reports a reversed rectangle; growing it must widen it, not shrink it past the line's ends.
TEST_F(ImageFixture, OptimizerModeRepaintsTheWholeOfALineDrawnBackwards) {
    image->GetBitmap().SetSize(120, 80);
    image->GetBitmap().Clear(0xFF000000u);
    image->SetRepaintMode(rmOptimizer);
    image->GrabForTesting();
    std::vector<TRect> clips;
    image->OnPaintStage = [&](TCustomImage32 *, TBitmap32 *buffer, uint32_t) {
        clips.push_back(buffer->GetClipRect());
    };
    // Runs from the lower right to the upper left, so the raw corners are (40, 30, 10, 10). With w
    // = 2, growing them unsorted gives (38, 28, 12, 12), still reversed; sorted first, they give
    // (8, 8, 42, 32).
    image->GetBitmap().LineS(40, 30, 10, 10, Color32(0, 255, 0), true);
    gfx::TBitmap shot = image->GrabForTesting();
    const TCustomResampler *r = image->GetBitmap().GetResampler();
    const int32_t w = (r ? int32_t(r->GetWidth()) : 0) + 1;
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0], (TRect{10 - w, 10 - w, 40 + w, 30 + w}));
    EXPECT_EQ(shot.GetCanvas().GetPixel(40, 30), gfx::clLime);
    EXPECT_EQ(shot.GetCanvas().GetPixel(10, 10), gfx::clLime);
}

// In direct mode the paint happens inside the change notice, with no Repaint or grab in between.
TEST_F(ImageFixture, DirectModeRepaintsEachChangeAtOnce) {
    image->GetBitmap().SetSize(120, 80);
    image->GetBitmap().Clear(0xFF000000u);
    image->SetRepaintMode(rmDirect);
    image->GrabForTesting();
    image->paints = 0;
    image->GetBitmap().SetPixel(2, 2, Color32(255, 255, 255)); // silent
    // SetPixel reports nothing, so the area is reported by hand; it must contain (2, 2) for the
    // new pixel to show.
    image->GetBitmap().Changed(TRect{0, 0, 5, 5});
    // Read before the next grab, so the paint counted can only come from Changed.
    EXPECT_EQ(image->paints, 1);
    EXPECT_EQ(image->GrabForTesting().GetCanvas().GetPixel(2, 2), gfx::clWhite);
}

TEST(ImageGeometry, BitmapSizeFollowsTheScaleMode) {
    ui::TForm form(nullptr);
    auto *image = new TImage32(&form);
    // vw and vh are the control's size, bw and bh the bitmap's. The fitting modes use the smaller
    // ratio: 200 x 100 in 100 x 100 has ratios 0.5 and 1, giving 100 x 50. smOptimalScaled applies
    // the scale first: 100 x 50 at 2 is 200 x 100, kept in 400 x 400 but fitted to 100 x 50 in 100
    // x 100.
    struct Case {
        TScaleMode mode;
        int32_t vw, vh, bw, bh;
        float scale;
        TSize expected;
    } cases[] = {
        {smNormal, 100, 100, 200, 100, 1, {200, 100}},
        {smStretch, 100, 70, 200, 100, 1, {100, 70}},
        {smResize, 100, 100, 200, 100, 1, {100, 50}},
        {smResize, 400, 100, 200, 100, 1, {200, 100}},
        {smOptimal, 400, 300, 200, 100, 1, {200, 100}}, // smaller: its own size
        {smOptimal, 100, 100, 200, 100, 1, {100, 50}},  // larger: fitted
        {smScale, 100, 100, 200, 100, 1.5f, {300, 150}},
        {smOptimalScaled, 400, 400, 100, 50, 2, {200, 100}},
        {smOptimalScaled, 100, 100, 100, 50, 2, {100, 50}},
    };
    // One image serves all cases, so each sets all four inputs before the size is read; otherwise
    // a mode or scale would carry over.
    for (const Case &c : cases) {
        image->SetBounds(0, 0, c.vw, c.vh);
        image->GetBitmap().SetSize(c.bw, c.bh);
        image->SetScaleMode(c.mode);
        image->SetScale(c.scale);
        EXPECT_EQ(image->GetBitmapSize(), c.expected) << int(c.mode) << " " << c.vw;
    }
}

TEST(ImageGeometry, AlignmentScaleLimitAndZeroScale) {
    ui::TForm form(nullptr);
    auto *image = new TImage32(&form);
    image->SetBounds(0, 0, 101, 60);
    image->GetBitmap().SetSize(50, 20);
    image->SetBitmapAlign(baCenter);
    // Centring truncates: (101 - 50) / 2 is 25.5 and gives 25, unlike the custom offsets below,
    // which round.
    EXPECT_EQ(image->GetBitmapRect(), (TRect{25, 20, 75, 40}));
    image->SetBitmapAlign(baCustom);
    image->SetOffsetHorz(2.5f);
    image->SetOffsetVert(3.5f);
    EXPECT_EQ(image->GetBitmapRect(), (TRect{2, 4, 52, 24})); // halves to even
    // Zero is raised to the smallest scale, 0.001, so the stored scale stays above zero.
    image->SetScale(0);
    EXPECT_FLOAT_EQ(image->GetScale(), 0.001f);
    // A scale that sizes the bitmap to 0 pixels cannot be inverted.
    image->SetScaleMode(smScale);
    image->SetBitmapAlign(baTopLeft);
    // 50 x 0.001 is 0.05, which rounds to a width of 0. Mapping back would divide by it, so the
    // result is the largest integer instead.
    EXPECT_EQ(image->ControlToBitmap(TPoint{3, 3}).X, std::numeric_limits<int32_t>::max());
}

TEST(ImageUpdates, TheBitmapPixelCombineEventLivesInTheBitmapAndSettingItRepaints) {
    ui::TForm form(nullptr);
    auto *image = new TImage32(&form);
    int changes = 0;
    image->OnChange = [&](TCustomImage32 *) { ++changes; };
    int combined = 0;
    image->SetOnBitmapPixelCombine([&](TColor32, TColor32 &, TColor32) { ++combined; });
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(image->GetBitmap().OnPixelCombine);
    TColor32 b = 0;
    // The second parameter is a reference, hence the named variable. Calling through the getter
    // shows that it hands back the handler that was set.
    image->GetOnBitmapPixelCombine()(0, b, 0);
    EXPECT_EQ(combined, 1);
    image->BeginUpdate(); // inside an update bracket the change is not reported
    image->SetOnBitmapPixelCombine(nullptr);
    image->EndUpdate();
    // Still 1 after the bracket has closed, so EndUpdate does not deliver the change late; the
    // handler is cleared all the same.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(image->GetBitmap().OnPixelCombine);
}

// Insert clamps its index while Delete rejects a bad one. After the inserts the order is the new
// default stage, the bitmap stage, the layers stage.
TEST(PaintStages, EditingAndUnknownKinds) {
    TPaintStages stages;
    stages.Add()->Stage = stgDrawBitmap;
    // An index below 0 inserts at the front. The new stage keeps its defaults, active at run time
    // only and with no kind set.
    TPaintStage *first = stages.Insert(-3);
    EXPECT_TRUE(first->RunTime);
    EXPECT_FALSE(first->DsgnTime);
    EXPECT_EQ(first->Stage, 0u);
    stages.Insert(99)->Stage = stgDrawLayers;
    ASSERT_EQ(stages.Count(), 3);
    EXPECT_EQ(stages[1].Stage, uint32_t(stgDrawBitmap));
    EXPECT_EQ(stages[2].Stage, uint32_t(stgDrawLayers));
    try {
        // With three stages the valid indexes are 0 to 2, so 3 is the first one refused.
        stages.Delete(3);
        FAIL() << "no error";
    } catch (const rtl::EListError &e) {
        EXPECT_EQ(e.Message(), u"Invalid stage index");
    }
    stages.Delete(0);
    EXPECT_EQ(stages.Count(), 2);
}

TEST_F(ImageFixture, StagesOfUnknownKindAreSkippedAndPaintToUsesTheRunTimeStages) {
    // Neither 0 nor 8 is a kind the control knows, so the custom stage must remain the only one
    // that reaches the handler.
    image->GetPaintStages().Add()->Stage = 0;
    image->GetPaintStages().Add()->Stage = 8;
    image->GetBitmap().SetSize(4, 4);
    image->GetBitmap().Clear(Color32(0, 0, 255));
    stagesRun = 0;
    image->Repaint();
    EXPECT_EQ(stagesRun, 1);
    TBitmap32 dest;
    dest.SetSize(10, 10);
    dest.Clear(0xFF000000u);
    // The 4 x 4 bitmap lands on x and y 2 to 5, so (3, 3) is blue. The background stage is not
    // confined to that rectangle: (7, 7) turns from black to red.
    image->PaintTo(&dest, TRect{2, 2, 6, 6});
    EXPECT_EQ(dest.GetPixel(3, 3), Color32(0, 0, 255));
    EXPECT_EQ(dest.GetPixel(7, 7), Color32(255, 0, 0)); // the background stage, in red
    // PaintTo renders the stages itself, adding one run to the one from Repaint.
    EXPECT_EQ(stagesRun, 2);
    EXPECT_EQ(image->GetRepaintMode(), rmFull);
}

TEST(ImageUpdates, AnUnpairedEndUpdateFails) {
    ui::TForm form(nullptr);
    auto *image = new TImage32(&form);
    image->BeginUpdate();
    image->EndUpdate();
    try {
        // The pair above is balanced, so the count is back at zero and this extra call has nothing
        // to close.
        image->EndUpdate();
        FAIL() << "no error";
    } catch (const EBitmapException &e) {
        EXPECT_EQ(e.Message(), u"Unpaired EndUpdate call");
    }
}

TEST(ImageMouse, EventsReportNoLayerOverAnEmptyCollection) {
    ui::TForm form(nullptr);
    auto *image = new TImage32(&form);
    image->SetParent(&form);
    std::vector<TCustomLayer *> seen;
    image->OnMouseDown = [&](TCustomImage32 *, ui::TMouseButton, ui::TShiftState, int32_t, int32_t,
                             TCustomLayer *l) { seen.push_back(l); };
    image->OnMouseUp = [&](TCustomImage32 *, ui::TMouseButton, ui::TShiftState, int32_t, int32_t,
                           TCustomLayer *l) { seen.push_back(l); };
    image->Perform(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, ui::MakeLParam(5, 5));
    image->Perform(ui::WM_LBUTTONUP, 0, ui::MakeLParam(5, 5));
    // Two entries show that both events fired, and the nulls that neither was given a layer.
    EXPECT_EQ(seen, (std::vector<TCustomLayer *>{nullptr, nullptr}));
}

// ---- Layers -------------------------------------------------------------------------------

struct LayerFixture : ::testing::Test {
    // Built without an owner, so the layer rules are tested with no control involved.
    TLayerCollection layers{nullptr};
    int updated = 0, changed = 0;
    void SetUp() override {
        layers.OnLayerUpdated = [this](TLayerCollection *, TCustomLayer *) { ++updated; };
        layers.OnChange = [this](TLayerCollection *) { ++changed; };
    }
};

TEST_F(LayerFixture, AnEmptyCollectionHitsNoLayer) {
    EXPECT_EQ(layers.DispatchMouseDown(ui::mbLeft, {}, 1, 1), nullptr);
    EXPECT_EQ(layers.DispatchMouseMove({}, 1, 1), nullptr);
    EXPECT_EQ(layers.DispatchMouseUp(ui::mbLeft, {}, 1, 1), nullptr);
}

TEST_F(LayerFixture, HidingAVisibleLayerIsReportedOnce) {
    TCustomLayer *layer = layers.Add<TCustomLayer>();
    updated = 0;
    layer->SetVisible(false);
    EXPECT_EQ(updated, 1);
    EXPECT_FALSE(layer->GetVisible());
    // The flag must not stay set once hiding has been reported, and the option change that follows
    // stays silent.
    EXPECT_EQ(layer->GetLayerOptions() & loForceUpdate, 0u);
    layer->SetLayerOptions(layer->GetLayerOptions() | loMouseEvents); // invisible: silent
    EXPECT_EQ(updated, 1);
}

TEST_F(LayerFixture, OrderChangesThatChangeNothingReportNothing) {
    TCustomLayer *bottom = layers.Add<TCustomLayer>();
    TCustomLayer *top = layers.Add<TCustomLayer>();
    changed = 0;
    // Indexes run from the back, 0, to the front, so top is already last and bottom already first:
    // neither call moves anything.
    top->BringToFront();
    bottom->SendToBack();
    EXPECT_EQ(changed, 0);
    bottom->BringToFront();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(bottom->GetIndex(), 1);
    EXPECT_EQ(top->GetIndex(), 0);
}

TEST_F(LayerFixture, ALayerWithNoUpdateChangesSilently) {
    TCustomLayer *layer = layers.Add<TCustomLayer>();
    layer->SetLayerOptions(loVisible | loNoUpdate);
    // Zeroed after the options are set, since adding the layer and changing its options may report
    // by themselves.
    updated = changed = 0;
    layer->SetLayerOptions(loVisible | loNoUpdate | loMouseEvents);
    layer->Changed();
    EXPECT_EQ(updated, 0);
    EXPECT_EQ(changed, 0);
}

TEST_F(LayerFixture, PressedLayerListensUntilItsButtonsAreReleased) {
    TCustomLayer *layer = layers.Add<TCustomLayer>();
    // Only layers that accept mouse events are candidates for a press.
    layer->SetMouseEvents(true);
    EXPECT_EQ(layers.DispatchMouseDown(ui::mbLeft, {}, 1, 1), layer);
    EXPECT_EQ(layers.GetMouseListener(), layer);
    // The states form a bit set with one bit per button, at the position given by the enumerator.
    EXPECT_EQ(layer->GetLayerStates(), 1u << lsMouseLeft);
    EXPECT_EQ(layers.DispatchMouseUp(ui::mbLeft, {}, 1, 1), layer);
    EXPECT_EQ(layers.GetMouseListener(), nullptr);
    layers.Delete(0);
    EXPECT_EQ(layers.GetCount(), 0);
    EXPECT_THROW(layers.Delete(0), rtl::EListError);
}

TEST_F(LayerFixture, AnUnpairedEndUpdateFails) {
    EXPECT_THROW(layers.EndUpdate(), EBitmapException);
}

} // namespace
