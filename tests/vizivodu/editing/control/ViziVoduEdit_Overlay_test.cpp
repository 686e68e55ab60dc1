// Drawings over the document that are drawn outside a paint and removed by drawing them again:
// the drag-and-drop caret and an exclusive-or image. The window shows them (its pixels change
// only where they stand), and once removed it shows what it showed before, nothing left behind.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/support/GoldenImage.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"

#include "platform/ui/Application.h"
#include "platform/ui/ScrollWindow.h"

#include <gtest/gtest.h>

using namespace vizivodu;

namespace {

struct TOverlayEditor : test::TEditorFixture {
    TOverlayEditor() : test::TEditorFixture({u"abcdefghij abcdefghij", u"klmnopqrst"}) {
        Form.Show();
        ui::Application->ProcessMessages();
    }
    gfx::TBitmap Shown() {
        ui::Application->ProcessMessages();
        return ui::ShownPixelsForTesting(*Editor);
    }
};

// The pixels where two pictures of one size differ, as their bounding rectangle (empty: none).
gfx::TRect OverlayChangedArea(gfx::TBitmap &a, gfx::TBitmap &b) {
    gfx::TRect r{};
    bool any = false;
    for (int32_t y = 0; y < a.GetHeight(); ++y) {
        for (int32_t x = 0; x < a.GetWidth(); ++x) {
            if (a.ScanLine(y)[x] != b.ScanLine(y)[x]) {
                r = any ? gfx::Rect(std::min(r.Left, x), std::min(r.Top, y),
                                    std::max(r.Right, x + 1), std::max(r.Bottom, y + 1))
                        : gfx::Rect(x, y, x + 1, y + 1);
                any = true;
            }
        }
    }
    return r;
}

} // namespace

TEST(EditorOverlay, TheDragDropCaretShowsWhereItStandsAndGoesWithoutTrace) {
    TOverlayEditor f;
    gfx::TBitmap before = f.Shown();
    TVDEditVDData &doc = f.Doc();
    doc.CreateDragDropCaretInfo();
    int32_t left = 0, top = 0;
    f.Editor->GetItemClientCoords(0, left, top);
    // Between the third and fourth characters (10 pixels each) of the first line.
    doc.SetDragDropCaretTo(left + 31, top + 5);
    const TVDDragDropCaretInfo &caret = *doc.GetDragDropCaretInfo();
    ASSERT_EQ(caret.ItemOffs, 4);
    gfx::TBitmap shown = f.Shown();
    const gfx::TRect changed = OverlayChangedArea(before, shown);
    // A dotted line two pixels wide from the line's top to its bottom, before the fourth character.
    EXPECT_EQ(changed.Left, left + 30);
    EXPECT_EQ(changed.Width(), 2);
    EXPECT_GE(changed.Top, top);
    EXPECT_GE(changed.Height(), caret.Height - 2);
    EXPECT_LE(changed.Bottom, top + caret.Height + 1);
    // A paint of the window meanwhile keeps it.
    f.Editor->Repaint();
    gfx::TBitmap repainted = f.Shown();
    EXPECT_EQ(wbtest::FirstDifferentRow(repainted, shown), -1);

    doc.RemoveDragDropCaret();
    gfx::TBitmap after = f.Shown();
    EXPECT_EQ(wbtest::FirstDifferentRow(after, before), -1);
    doc.ReleaseDragDropCaretInfo();
}

TEST(EditorOverlay, AnExclusiveOrImageShowsMovesAndGoesWithoutTrace) {
    TOverlayEditor f;
    gfx::TBitmap before = f.Shown();
    TVDEditVDData &doc = f.Doc();
    int owner = 0;
    // A vertical rule 40 pixels high at the point, as a dragged table border draws itself.
    doc.AssignXorDrawing(&owner, [&doc](TCustomVDData &, int32_t x, int32_t y) {
        gfx::TCanvas &c = *doc.GetCanvas();
        c.GetPen().SetMode(gfx::pmNot);
        c.MoveTo(x, y);
        c.LineTo(x, y + 40);
        c.GetPen().SetMode(gfx::pmCopy);
    });
    const struct { int32_t x; } places[] = {{25}, {70}};
    for (const auto &p : places) {
        SCOPED_TRACE(p.x);
        doc.ClearXorDrawing();
        doc.XorDrawingEx(p.x, 3);
        gfx::TBitmap shown = f.Shown();
        EXPECT_EQ(OverlayChangedArea(before, shown), gfx::Rect(p.x, 3, p.x + 1, 43));
    }
    doc.UnAssignXorDrawing(&owner);
    gfx::TBitmap after = f.Shown();
    EXPECT_EQ(wbtest::FirstDifferentRow(after, before), -1);
}
