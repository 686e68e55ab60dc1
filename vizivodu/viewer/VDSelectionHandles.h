// The two touch selection handles: after a tap the viewer and the editor show a handle under
// each bound of the selection (the "upper" one at its start, the "lower" one at its end),
// drawn as wedges or circles, that a finger drags to move that bound. Positions are document
// coordinates of the document whose selection they handle; sizes follow the screen's pixels
// per inch.
#pragma once

#include "vizivodu/base/VDStyle_Types.h"

#include "platform/gfx/Region.h"
#include "platform/gfx/Types.h"

#include <cstdint>

namespace gfx {
class TCanvas;
}

namespace vizivodu {

class TCustomVDFormattedData;
class TVDStyle;

class TVDSelectionHandles {
public:
    // The caret x and the line's top and bottom at the selection's start (1) and end (2).
    int32_t X1 = 0, Top1 = 0, Bottom1 = 0;
    int32_t X2 = 0, Top2 = 0, Bottom2 = 0;
    // How far each handle is drawn from its caret point (kept inside the view).
    gfx::TSize Offset1{}, Offset2{};
    TCustomVDFormattedData *VDData = nullptr;
    // The device pixels of each handle as last drawn, kept only while a page-layout component
    // shows the document: it paints the pages itself and must leave the handles alone.
    gfx::TRegion Rgn1, Rgn2;
    bool RgnValid1 = false, RgnValid2 = false;

    // The sizes at the screen's resolution: the circle's diameter and the wedge's height
    // (also the hit radius), the handle's extent below its line, the wedge's half width. A
    // page-layout component that zooms the document has them shrink or grow against the zoom,
    // so that they keep their size on the screen.
    double Size() const;
    int32_t Extent() const;
    int32_t HalfWedgeWidth() const;

    // The offsets that keep the handles apart and inside the view.
    void CalculatePositions();
    // xOffs, yOffs: the document point at the canvas's origin.
    void Draw(gfx::TCanvas &canvas, int32_t xOffs, int32_t yOffs, const TVDStyle &style, bool draw1,
              bool draw2);
    // The handle at the document point (x, y), the nearer one when both are close; upperBound:
    // the start's.
    bool GetHandleAt(int32_t x, int32_t y, bool &upperBound);
    void StartDrag(int32_t x, int32_t y, bool upperBound);
    // Moves the dragged bound to the text under (x, y) as the drag carries it; true when the
    // selection changed. Handles that cross swap roles.
    bool MoveTo(int32_t x, int32_t y);
    void EndDrag() { FDragging = false; }
    // Takes the kept regions out of the canvas's clip (a canvas without a clip starts from its
    // whole area), so that painting under the handles does not cover them.
    void ExcludeRegions(gfx::TCanvas &canvas) const;
    bool IsDragging() const { return FDragging; }
    bool IsDraggingUpperBound() const { return FDraggingUpperBound; }

private:
    TVDSelectionHandleKind Kind() const;
    // 100 / the zoom percent of the document's page-layout component; 1 without one.
    double ZoomScale() const;
    gfx::TPoint Centre(bool upper) const;
    void DrawHandle(gfx::TCanvas &canvas, int32_t x, int32_t y, gfx::TSize offset, bool upper,
                    const TVDStyle &style);
    gfx::TPoint FStartPoint{};
    bool FDragging = false;
    bool FDraggingUpperBound = false;
};

} // namespace vizivodu
