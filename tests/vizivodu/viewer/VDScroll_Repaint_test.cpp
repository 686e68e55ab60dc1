// What the viewer's window paints when it scrolls: by keys, the wheel and the scroll bar it moves
// its pixels and paints only the strip they uncover, and then shows what a full repaint shows;
// with FullRedraw set it paints the whole window at once.
#include "vizivodu/viewer/ViziVodu.h"

#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/StrUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ScrollWindow.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vizivodu;

namespace {

// A viewer that remembers which pixels of its client area it painted.
class TCountingViewer : public TViziVodu {
public:
    using TViziVodu::TViziVodu;
    std::vector<bool> Painted;
    int32_t Paints = 0;

    void StartCounting() {
        Painted.assign(size_t(GetClientWidth() * GetClientHeight()), false);
        Paints = 0;
    }
    int64_t PaintedPixels() const { return std::count(Painted.begin(), Painted.end(), true); }

protected:
    void Paint() override {
        ++Paints;
        const gfx::TRect r = GetCanvas().GetClipRect();
        const int32_t w = GetClientWidth(), h = GetClientHeight();
        if (int64_t(Painted.size()) == int64_t(w) * h) {
            for (int32_t y = std::max(r.Top, 0); y < std::min(r.Bottom, h); ++y) {
                for (int32_t x = std::max(r.Left, 0); x < std::min(r.Right, w); ++x) {
                    Painted[size_t(y * w + x)] = true;
                }
            }
        }
        TViziVodu::Paint();
    }
};

struct TShownViewer {
    ui::TForm Form{nullptr};
    TVDStyle Style{nullptr};
    TCountingViewer *View = new TCountingViewer(&Form);

    explicit TShownViewer(TVDBiDiMode mode = vdbdUnspecified) {
        Form.SetClientWidth(320);
        Form.SetClientHeight(240);
        View->SetStyle(&Style);
        View->SetBounds(0, 0, 300, 200);
        View->SetParent(&Form);
        View->SetBiDiMode(mode);
        // A word wider than the window, for the horizontal bar, then short paragraphs.
        View->AddNL(u"Wide" + std::u16string(80, u'w'), 0, 0);
        for (int32_t i = 1; i < 60; ++i) {
            View->AddNL(u"Paragraph " + rtl::IntToStr(rtl::Integer(i)), 0, 0);
        }
        View->Format();
        Form.Show();
        View->SetFocus();
        View->ScrollTo(View->DocumentHeight() / 3);
        View->Repaint();
        ui::Application->ProcessMessages();
    }
};

enum TViewerScrollBy { vsbKey, vsbWheel, vsbBar, vsbThumb };

struct TViewerScrollCase {
    const char *name;
    TViewerScrollBy by;
    uint16_t code; // the key or the scroll-bar request
    bool down;     // wheel and thumb
    bool vertical; // bar requests and thumb
    // What is painted again: a strip; a page less the rows of the last scroll unit that stay;
    // the whole window (a jump further than it is high).
    enum { Strip, Page, All } painted;
};

void ScrollViewer(TCountingViewer &v, const TViewerScrollCase &t) {
    switch (t.by) {
    case vsbKey:
        v.KeyPressForTesting(t.code);
        break;
    case vsbWheel:
        v.Perform(ui::WM_MOUSEWHEEL,
                  ui::WPARAM(uint16_t(t.down ? -ui::WHEEL_DELTA : ui::WHEEL_DELTA)) << 16);
        break;
    case vsbBar:
        v.Perform(t.vertical ? ui::WM_VSCROLL : ui::WM_HSCROLL, t.code, 0);
        break;
    case vsbThumb:
        v.TrackThumb(t.vertical, (t.vertical ? v.VPos : v.HPos) + (t.down ? 3 : -3), false);
        break;
    }
}

} // namespace

TEST(ViewerScrollRepaint, KeysTheWheelAndTheBarMoveThePixelsAndPaintOnlyTheUncoveredStrip) {
    const TViewerScrollCase cases[] = {
        {"Down", vsbKey, ui::VK_DOWN, true, true, TViewerScrollCase::Strip},
        {"Up", vsbKey, ui::VK_UP, false, true, TViewerScrollCase::Strip},
        {"Right", vsbKey, ui::VK_RIGHT, true, false, TViewerScrollCase::Strip},
        {"Page Down", vsbKey, ui::VK_NEXT, true, true, TViewerScrollCase::Page},
        {"Page Up", vsbKey, ui::VK_PRIOR, false, true, TViewerScrollCase::Page},
        {"Home", vsbKey, ui::VK_HOME, false, true, TViewerScrollCase::All},
        {"wheel down", vsbWheel, 0, true, true, TViewerScrollCase::Strip},
        {"wheel up", vsbWheel, 0, false, true, TViewerScrollCase::Strip},
        {"a line of the bar down", vsbBar, ui::SB_LINEDOWN, true, true, TViewerScrollCase::Strip},
        {"a line of the bar up", vsbBar, ui::SB_LINEUP, false, true, TViewerScrollCase::Strip},
        {"a line of the bar to the right", vsbBar, ui::SB_LINERIGHT, true, false,
         TViewerScrollCase::Strip},
        {"a page of the bar down", vsbBar, ui::SB_PAGEDOWN, true, true, TViewerScrollCase::Page},
        {"the thumb dragged down", vsbThumb, 0, true, true, TViewerScrollCase::Strip},
        {"the thumb dragged up", vsbThumb, 0, false, true, TViewerScrollCase::Strip},
    };
    for (const TViewerScrollCase &t : cases) {
        SCOPED_TRACE(t.name);
        TShownViewer s;
        TCountingViewer &v = *s.View;
        const int32_t vpos = v.VPos, hpos = v.HPos;
        v.StartCounting();
        ScrollViewer(v, t);
        ui::Application->ProcessMessages();
        ASSERT_TRUE(v.VPos != vpos || v.HPos != hpos);
        const int64_t area = int64_t(v.GetClientWidth()) * v.GetClientHeight();
        if (t.painted == TViewerScrollCase::Strip) {
            EXPECT_GT(v.PaintedPixels(), 0);
            EXPECT_LT(v.PaintedPixels(), area / 4);
        } else if (t.painted == TViewerScrollCase::Page) {
            EXPECT_GT(v.PaintedPixels(), area * 3 / 4);
            EXPECT_LT(v.PaintedPixels(), area);
        } else {
            EXPECT_EQ(v.PaintedPixels(), area);
        }
        EXPECT_EQ(wbtest::FirstDifferentRow(ui::ShownPixelsForTesting(v), v.GrabForTesting()), -1);
    }
}

// A background that moves with the view cannot be shifted: the whole window is painted again,
// before the scroll request returns.
TEST(ViewerScrollRepaint, WithFullRedrawTheWholeWindowIsPaintedAtOnce) {
    const TViewerScrollCase cases[] = {
        {"a line of the bar down", vsbBar, ui::SB_LINEDOWN, true, true, TViewerScrollCase::All},
        {"a line of the bar to the right", vsbBar, ui::SB_LINERIGHT, true, false,
         TViewerScrollCase::All},
    };
    for (const TViewerScrollCase &t : cases) {
        SCOPED_TRACE(t.name);
        TShownViewer s;
        TCountingViewer &v = *s.View;
        v.SetFullRedraw(true);
        v.StartCounting();
        ScrollViewer(v, t);
        EXPECT_EQ(v.PaintedPixels(), int64_t(v.GetClientWidth()) * v.GetClientHeight());
        ui::Application->ProcessMessages();
        EXPECT_EQ(wbtest::FirstDifferentRow(ui::ShownPixelsForTesting(v), v.GrabForTesting()), -1);
    }
}

// With the vertical bar on the left (right-to-left mode) the moved pixels are still the client
// area's, which starts right of the bar.
TEST(ViewerScrollRepaint, WithTheBarOnTheLeftTheWindowEqualsAFullRepaintAfterScrolling) {
    const TViewerScrollCase cases[] = {
        {"Down", vsbKey, ui::VK_DOWN, true, true, TViewerScrollCase::Strip},
        {"Right", vsbKey, ui::VK_RIGHT, true, false, TViewerScrollCase::Strip},
        {"wheel up", vsbWheel, 0, false, true, TViewerScrollCase::Strip},
        {"a page of the bar down", vsbBar, ui::SB_PAGEDOWN, true, true, TViewerScrollCase::Page},
        {"the thumb dragged down", vsbThumb, 0, true, true, TViewerScrollCase::Strip},
    };
    for (const TViewerScrollCase &t : cases) {
        SCOPED_TRACE(t.name);
        TShownViewer s(vdbdRightToLeft);
        TCountingViewer &v = *s.View;
        ASSERT_GT(v.GetClientOffset().X, 0);
        // Text along the right edge, where the client area's pixels end.
        s.Style.GetParaStyles().GetItem(0).SetAlignment(vdaRight);
        v.Format();
        v.Repaint();
        ui::Application->ProcessMessages();
        const int32_t vpos = v.VPos, hpos = v.HPos;
        v.StartCounting();
        ScrollViewer(v, t);
        ui::Application->ProcessMessages();
        ASSERT_TRUE(v.VPos != vpos || v.HPos != hpos);
        const int64_t area = int64_t(v.GetClientWidth()) * v.GetClientHeight();
        EXPECT_LT(v.PaintedPixels(), t.painted == TViewerScrollCase::Strip ? area / 4 : area);
        EXPECT_EQ(wbtest::FirstDifferentRow(ui::ShownPixelsForTesting(v), v.GrabForTesting()), -1);
    }
}
