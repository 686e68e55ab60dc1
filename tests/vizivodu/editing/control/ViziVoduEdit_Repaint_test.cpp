// What the editor's window shows after a key that moves the paragraphs below it: the pixels
// below the edit are moved rather than painted again, and the window then shows exactly what a
// full repaint shows, also where they cannot be moved (paragraph backgrounds). The same after
// scrolling by keys, the wheel and the scroll bar.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "vizivodu/layout/formatting/VDBack.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/StrUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Caret.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ScrollWindow.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace vizivodu;

namespace {

// The caret does not blink: a blink between the shown picture and the full drawing (which
// processes pending events first) would make them differ by the caret alone.
class EditorRepaint : public ::testing::Test {
protected:
    void SetUp() override { ui::SetCaretBlinkTime(0); }
    void TearDown() override { ui::SetCaretBlinkTime(FBlinkTime); }

private:
    uint32_t FBlinkTime = ui::GetCaretBlinkTime();
};

struct TCase {
    const char *name;
    uint16_t key;
    int32_t caretItem, caretOffs;
    bool backgroundBelow; // the paragraphs from the third on have a background colour
};

// An editor with the library's default styles on a shown form, taller text than its window.
struct TShownEditor {
    ui::TForm Form{nullptr};
    TVDStyle Style{nullptr};
    TViziVoduEdit *Editor = new TViziVoduEdit(&Form);

    explicit TShownEditor(bool backgroundBelow) {
        Form.SetClientWidth(320);
        Form.SetClientHeight(240);
        Editor->SetStyle(&Style);
        Editor->SetBounds(0, 0, 300, 200);
        Editor->SetParent(&Form);
        TVDEditVDData &doc = Editor->GetEditVDData();
        doc.Clear();
        int32_t backNo = 0;
        if (backgroundBelow) {
            Style.GetParaStyles().Add().GetBackground().Color = gfx::clYellow;
            backNo = Style.GetParaStyles().GetCount() - 1;
        }
        doc.AddNL(u"The first paragraph, long enough to wrap in the window at least once.", 0, 0);
        doc.AddNL(u"The second paragraph.", 0, 0);
        for (int32_t i = 3; i <= 20; ++i) {
            doc.AddNL(u"Paragraph " + rtl::IntToStr(rtl::Integer(i)), 0, backNo);
        }
        Editor->Format();
        Form.Show();
        Editor->SetFocus();
        ui::Application->ProcessMessages();
    }
};

} // namespace

TEST_F(EditorRepaint, AKeyThatMovesTheParagraphsBelowLeavesTheWindowAsAFullRepaint) {
    const TCase cases[] = {
        {"Enter in the first paragraph", ui::VK_RETURN, 0, 12, false},
        {"Enter at the end of the second", ui::VK_RETURN, 1, 21, false},
        {"Backspace joining the second to the first", ui::VK_BACK, 1, 0, false},
        {"Enter above paragraphs with a background", ui::VK_RETURN, 0, 12, true},
        {"Backspace above paragraphs with a background", ui::VK_BACK, 1, 0, true},
    };
    for (const TCase &t : cases) {
        SCOPED_TRACE(t.name);
        TShownEditor e(t.backgroundBelow);
        TVDEditVDData &doc = e.Editor->GetEditVDData();
        doc.Deselect(nullptr, false);
        doc.SetCaretToItem(t.caretItem, t.caretOffs);
        doc.ChangeCaret(false, false, false, false);
        ui::Application->ProcessMessages();
        const int32_t height = doc.DocumentHeight;
        e.Editor->KeyPressForTesting(t.key);
        ui::Application->ProcessMessages();
        EXPECT_NE(doc.DocumentHeight, height); // the paragraphs below moved
        EXPECT_EQ(wbtest::FirstDifferentRow(ui::ShownPixelsForTesting(*e.Editor),
                                            e.Editor->GrabForTesting()),
                  -1);
    }
}

namespace {

// Words to the width of the window and one more on a second line: split before the last word
// of its first line, both halves take one line each, so the paragraphs below stay in place.
std::u16string TwoLinesWithOneWordBelow(TShownEditor &e) {
    TVDEditVDData &doc = e.Editor->GetEditVDData();
    std::u16string text = u"Split";
    for (int32_t i = 0; i < 100; ++i) {
        text += u" word" + rtl::IntToStr(rtl::Integer(i));
        doc.Clear();
        doc.AddNL(text, 0, 0);
        e.Editor->Format();
        if (doc.DrawItems.Count() > 1) {
            break;
        }
    }
    return text;
}

enum TWindowAt { waTop, waMiddle, waEnd };

struct TPlacedCase {
    const char *name;
    uint16_t key;
    int32_t caretItem;  // negative: from the end (-1 the last)
    int32_t caretOffs;  // 0: before the last word of the paragraph's first line
    TWindowAt windowAt; // the caret's line in the middle of the window, or the document's end
    bool keepsHeight;   // the paragraphs below stay where they were
};

} // namespace

// The window shows what a full repaint shows after Enter and Backspace wherever the document is
// scrolled: in its middle, at its end (where the document's height changes below the window),
// and when a split paragraph keeps its height.
TEST_F(EditorRepaint, KeysInTheMiddleAndAtTheEndLeaveTheWindowAsAFullRepaint) {
    const TPlacedCase cases[] = {
        {"Enter keeping the height at the top", ui::VK_RETURN, 0, 0, waTop, true},
        {"Enter keeping the height in the middle", ui::VK_RETURN, 20, 0, waMiddle, true},
        {"Enter keeping the height at the end", ui::VK_RETURN, -1, 0, waEnd, true},
        {"Enter adding a line in the middle", ui::VK_RETURN, 20, 3, waMiddle, false},
        {"Enter adding a line at the end", ui::VK_RETURN, -1, 3, waEnd, false},
        {"Backspace joining in the middle", ui::VK_BACK, 21, 1, waMiddle, false},
        {"Backspace joining the last paragraph", ui::VK_BACK, -1, 1, waEnd, false},
    };
    for (const TPlacedCase &t : cases) {
        SCOPED_TRACE(t.name);
        TShownEditor e(false);
        TVDEditVDData &doc = e.Editor->GetEditVDData();
        const std::u16string split = TwoLinesWithOneWordBelow(e);
        doc.Clear();
        for (int32_t i = 0; i < 41; ++i) {
            doc.AddNL(i % 20 == 0 ? split : u"Paragraph " + rtl::IntToStr(rtl::Integer(i)), 0, 0);
        }
        e.Editor->Format();
        ui::Application->ProcessMessages();
        const int32_t item = t.caretItem < 0 ? doc.ItemCount() + t.caretItem : t.caretItem;
        const int32_t offs =
            t.caretOffs > 0 ? t.caretOffs
                            : static_cast<int32_t>(split.rfind(u' ', split.rfind(u' ') - 1)) + 2;
        doc.Deselect(nullptr, false);
        doc.SetCaretToItem(item, offs);
        doc.ChangeCaret(false, false, false, false);
        const int32_t caretTop = doc.GetTransformedDItemTop(doc.CaretDrawItemNo);
        e.Editor->ScrollTo(t.windowAt == waTop      ? 0
                           : t.windowAt == waMiddle ? caretTop - 100
                                                    : doc.DocumentHeight);
        ui::Application->ProcessMessages();
        ASSERT_TRUE(t.windowAt == waTop || doc.GetVOffs() > 0);
        const int32_t height = doc.DocumentHeight;
        e.Editor->KeyPressForTesting(t.key);
        ui::Application->ProcessMessages();
        if (t.keepsHeight) {
            EXPECT_EQ(doc.DocumentHeight, height);
        }
        EXPECT_EQ(wbtest::FirstDifferentRow(ui::ShownPixelsForTesting(*e.Editor),
                                            e.Editor->GrabForTesting()),
                  -1);
    }
}

namespace {

enum TScrollBy {
    sbEnterAtTheBottom,
    sbDownAtTheBottom,
    sbWheel,
    sbBarLine,
    sbBarPage,
    sbThumb,
    sbBarLineRight
};

struct TScrollCase {
    const char *name;
    TScrollBy by;
    bool down;
    TBackgroundStyle background; // bsNoBitmap: none
    // What is painted again: the strip the moved pixels uncover; the whole window; or not
    // checked, where the caret's old place lies at the other end of the window from the strip
    // (a paint covers the bounding box of what it is due).
    enum { Strip, All, Unchecked } painted;
};

// Yellow and white stripes, 8 pixels each: a picture whose place shows.
gfx::TBitmap Stripes() {
    gfx::TBitmap stripes(16, 16);
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            stripes.GetCanvas().SetPixel(x, y, y < 8 ? gfx::clYellow : gfx::clWhite);
        }
    }
    return stripes;
}

void Scroll(TShownEditor &e, const TScrollCase &t) {
    TViziVoduEdit &ed = *e.Editor;
    switch (t.by) {
    case sbEnterAtTheBottom:
        ed.KeyPressForTesting(ui::VK_RETURN);
        break;
    case sbDownAtTheBottom:
        ed.KeyPressForTesting(ui::VK_DOWN);
        break;
    case sbWheel:
        ed.Perform(ui::WM_MOUSEWHEEL,
                   ui::WPARAM(uint16_t(t.down ? -ui::WHEEL_DELTA : ui::WHEEL_DELTA)) << 16);
        break;
    case sbBarLine:
        ed.Perform(ui::WM_VSCROLL, t.down ? ui::SB_LINEDOWN : ui::SB_LINEUP);
        break;
    case sbBarPage:
        ed.Perform(ui::WM_VSCROLL, t.down ? ui::SB_PAGEDOWN : ui::SB_PAGEUP);
        break;
    case sbThumb:
        ed.TrackThumb(true, ed.VPos + (t.down ? 3 : -3), false);
        break;
    case sbBarLineRight:
        ed.Perform(ui::WM_HSCROLL, t.down ? ui::SB_LINERIGHT : ui::SB_LINELEFT);
        break;
    }
}

} // namespace

// Scrolling by a key, the wheel or the scroll bar moves the window's pixels and paints only the
// strip they uncover, and the window then shows what a full repaint shows: with the caret and a
// selection in the moved text, over a background picture that scrolls with the text; over one
// that stays in the window (tiled, stretched) the whole window is painted again.
TEST_F(EditorRepaint, ScrollingMovesThePixelsAndLeavesTheWindowAsAFullRepaint) {
    const TScrollCase cases[] = {
        {"Enter at the bottom of the window", sbEnterAtTheBottom, true, bsNoBitmap,
         TScrollCase::Unchecked},
        {"Down on the window's last line", sbDownAtTheBottom, true, bsNoBitmap,
         TScrollCase::Unchecked},
        {"wheel down", sbWheel, true, bsNoBitmap, TScrollCase::Unchecked},
        {"wheel up", sbWheel, false, bsNoBitmap, TScrollCase::Strip},
        {"a line of the bar down", sbBarLine, true, bsNoBitmap, TScrollCase::Unchecked},
        {"a line of the bar up", sbBarLine, false, bsNoBitmap, TScrollCase::Strip},
        {"a page of the bar down", sbBarPage, true, bsNoBitmap, TScrollCase::Unchecked},
        {"the thumb dragged down", sbThumb, true, bsNoBitmap, TScrollCase::Unchecked},
        {"the thumb dragged up", sbThumb, false, bsNoBitmap, TScrollCase::Strip},
        {"a line of the bar to the right", sbBarLineRight, true, bsNoBitmap,
         TScrollCase::Unchecked},
        {"wheel up over a picture scrolling with the text", sbWheel, false, bsTiledAndScrolled,
         TScrollCase::Strip},
        {"a line right over a picture scrolling with the text", sbBarLineRight, true,
         bsTiledAndScrolled, TScrollCase::Unchecked},
        {"wheel over a tiled picture", sbWheel, false, bsTiled, TScrollCase::Unchecked},
        {"a line right over a tiled picture", sbBarLineRight, true, bsTiled,
         TScrollCase::Unchecked},
        {"wheel over a stretched picture", sbWheel, false, bsStretched, TScrollCase::Unchecked},
        {"Enter at the bottom over a tiled picture", sbEnterAtTheBottom, true, bsTiled,
         TScrollCase::Unchecked},
    };
    for (const TScrollCase &t : cases) {
        SCOPED_TRACE(t.name);
        TShownEditor e(false);
        TViziVoduEdit &ed = *e.Editor;
        TVDEditVDData &doc = ed.GetEditVDData();
        doc.Clear();
        // A word wider than the window, for the horizontal bar, then short paragraphs.
        doc.AddNL(u"Wide" + std::u16string(80, u'w'), 0, 0);
        for (int32_t i = 1; i < 60; ++i) {
            doc.AddNL(u"Paragraph " + rtl::IntToStr(rtl::Integer(i)), 0, 0);
        }
        if (t.background != bsNoBitmap) {
            const gfx::TBitmap stripes = Stripes();
            ed.SetBackgroundBitmap(&stripes);
            ed.SetBackgroundStyle(t.background);
        }
        ed.Format();
        const bool atTheBottom = t.by == sbEnterAtTheBottom || t.by == sbDownAtTheBottom;
        const int32_t caretItem = atTheBottom ? 30 : 25;
        doc.SetCaretToItem(caretItem, 3);
        doc.ChangeCaret(false, false, false, false);
        // A selection in the text that moves, from the paragraph before the caret's.
        doc.SetSelectionBounds(caretItem - 1, 2, caretItem, 3);
        const int32_t caretBottom = doc.GetTransformedDItemTop(doc.CaretDrawItemNo) +
                                    doc.DrawItems[doc.CaretDrawItemNo]->Height;
        ed.ScrollTo(atTheBottom ? caretBottom - ed.GetClientHeight() + 1
                                : caretBottom - ed.GetClientHeight() / 2);
        ed.Repaint();
        ui::Application->ProcessMessages();
        const int32_t vpos = ed.VPos, hpos = ed.HPos;
        // The rows of the window painted again: the paint covers what it was asked to.
        std::vector<bool> painted(size_t(ed.GetClientHeight()), false);
        const std::function<void(gfx::TCanvas &)> caretPaint = doc.OnPaintCustomCaret;
        doc.OnPaintCustomCaret = [&](gfx::TCanvas &canvas) {
            const gfx::TRect r = canvas.GetClipRect();
            for (int32_t y = std::max(r.Top, 0); y < std::min(r.Bottom, int32_t(painted.size()));
                 ++y) {
                painted[size_t(y)] = true;
            }
            caretPaint(canvas);
        };
        Scroll(e, t);
        ui::Application->ProcessMessages();
        doc.OnPaintCustomCaret = caretPaint;
        ASSERT_TRUE(ed.VPos != vpos || ed.HPos != hpos);
        const auto rows = std::count(painted.begin(), painted.end(), true);
        if (t.painted == TScrollCase::Strip) {
            EXPECT_LT(rows, ed.GetClientHeight() / 2);
        } else if (t.painted == TScrollCase::All) {
            EXPECT_EQ(rows, ed.GetClientHeight());
        }
        EXPECT_EQ(wbtest::FirstDifferentRow(ui::ShownPixelsForTesting(ed), ed.GrabForTesting()),
                  -1);
    }
}
