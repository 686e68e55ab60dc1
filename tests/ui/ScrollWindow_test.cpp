// Moving a control's painted pixels: after the move and the paint of what it invalidated, the
// window shows what a full repaint shows, and only the uncovered parts were painted again.
#include "platform/ui/ScrollWindow.h"

#include "platform/ui/Application.h"
#include "platform/ui/Caret.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Forms.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ui;

namespace {

constexpr int32_t kBand = 10;

// Horizontal bands of 10 pixels, one colour each; remembers the rows it painted.
struct TBands : TCustomControl {
    using TCustomControl::TCustomControl;
    std::vector<gfx::TColor> colours;
    std::vector<bool> painted;

protected:
    void Paint() override {
        gfx::TCanvas &c = GetCanvas();
        const gfx::TRect clip = c.GetClipRect();
        for (int32_t y = std::max(clip.Top, 0); y < clip.Bottom && y < int32_t(painted.size());
             ++y) {
            painted[size_t(y)] = true;
        }
        for (size_t i = 0; i < colours.size(); ++i) {
            c.GetBrush().SetColor(colours[i]);
            c.FillRect(gfx::Bounds(0, int32_t(i) * kBand, GetWidth(), kBand));
        }
        c.GetBrush().SetColor(gfx::clWhite);
        c.FillRect(gfx::Rect(0, int32_t(colours.size()) * kBand, GetWidth(), GetHeight()));
    }
};

struct TCase {
    const char *name;
    int32_t band; // inserted before, or removed
    bool insert;
    bool caret;         // a caret stands in the moved rows (42 to 48)
    int32_t paintedTop; // the rows painted again: [paintedTop, paintedBottom)
    int32_t paintedBottom;
};

} // namespace

TEST(ScrollControlArea, MovesPixelsAndPaintsOnlyWhatNoPixelCovers) {
    const TCase cases[] = {
        {"insert", 2, true, false, 20, 30},
        {"remove", 2, false, false, 50, 60},
        // A paint covers the bounding box of what it paints: the band and the caret's two places.
        {"insert with the caret below", 1, true, true, 10, 58},
    };
    for (const TCase &t : cases) {
        SCOPED_TRACE(t.name);
        auto form = std::make_unique<TForm>(nullptr);
        form->SetClientWidth(100);
        form->SetClientHeight(100);
        auto *bands = new TBands(form.get());
        bands->SetParent(form.get());
        bands->SetBounds(0, 0, 30, 60);
        bands->colours = {gfx::clRed,  gfx::clGreen,  gfx::clBlue,
                          gfx::clNavy, gfx::clYellow, gfx::clMaroon};
        form->Show();
        if (t.caret) {
            ASSERT_TRUE(CreateCaret(*bands, 2, 6));
            SetCaretPos(3, 42);
            ShowCaret(bands);
        }
        Application->ProcessMessages();
        bands->painted.assign(60, false);

        const int32_t top = t.band * kBand;
        if (t.insert) {
            bands->colours.insert(bands->colours.begin() + t.band, gfx::clFuchsia);
            bands->colours.pop_back();
            ScrollControlArea(*bands, 0, kBand, gfx::Rect(0, top, 30, 60));
            bands->InvalidateRect(gfx::Bounds(0, top, 30, kBand));
        } else {
            bands->colours.erase(bands->colours.begin() + t.band);
            ScrollControlArea(*bands, 0, -kBand, gfx::Rect(0, top, 30, 60));
        }
        Application->ProcessMessages();

        const gfx::TBitmap shown = ShownPixelsForTesting(*bands);
        ASSERT_EQ(shown.GetHeight(), 60);
        for (int32_t y = 0; y < 60; ++y) {
            const bool expected = y >= t.paintedTop && y < t.paintedBottom;
            EXPECT_EQ(bands->painted[size_t(y)], expected) << "row " << y;
        }
        EXPECT_EQ(wbtest::FirstDifferentRow(shown, bands->GrabForTesting()), -1);
        DestroyCaret();
    }
}
