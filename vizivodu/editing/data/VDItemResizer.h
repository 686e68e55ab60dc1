// TVDItemResizer: the frame with eight handles around the one resizable item selected in an
// editor (a picture, an inserted control): geometry, hit testing, cursors, drawing and the
// dragged rectangle with its rules (minimum size, proportions, resizing about the centre).
#pragma once

#include "platform/gfx/Graphics.h"
#include "platform/rtl/Types.h"
#include "platform/ui/Control.h"
#include "platform/ui/Cursors.h"

#include <cstdint>

namespace vizivodu {

class TVDDrawLineInfo;
class TCustomVDItemInfo;
class TCustomVDFormattedData;

enum TVDResizeHandleIndex : uint8_t {
    vdrhLeftTop,
    vdrhRightTop,
    vdrhRightBottom,
    vdrhLeftBottom,
    vdrhTop,
    vdrhRight,
    vdrhBottom,
    vdrhLeft
};
enum TVDResizeHandlesPosition : uint8_t { vdhpInside, vdhpOutside };

// Corner handles keep the item's proportions without Shift while this is on.
extern bool ResizeCornersProportionally;

// All coordinates are the document's (scrolled, unrotated); sizes in pixels, border included.
// The draw item and the item belong to the document and must outlive the resizer.
class TVDItemResizer {
public:
    TVDItemResizer(TVDDrawLineInfo *drawItem, TCustomVDItemInfo *item, int32_t drawItemNo,
                   int32_t borderWidth, int32_t borderHeight, bool rotated,
                   TCustomVDFormattedData &vdData);
    void UpdateItem(TVDDrawLineInfo *drawItem, TCustomVDItemInfo *item, int32_t drawItemNo,
                    int32_t borderWidth, int32_t borderHeight, bool rotated,
                    TCustomVDFormattedData &vdData);

    // hOffs, vOffs: the scroll offsets subtracted to reach the canvas.
    void Draw(gfx::TCanvas &canvas, int32_t hOffs, int32_t vOffs);
    // The handle's point relative to the object's top-left corner; shifted: where it is drawn.
    void GetResizeHandleCoords(TVDResizeHandleIndex index, bool shifted, int32_t &x,
                               int32_t &y) const;
    bool GetResizeHandleAt(int32_t x, int32_t y, TVDResizeHandleIndex &index) const;
    ui::TCursor GetResizeHandleCursor(TVDResizeHandleIndex index) const;

    bool MouseDown(int32_t x, int32_t y);
    void DragTo(ui::TShiftState shift, int32_t x, int32_t y);
    void MouseUp(int32_t x, int32_t y);
    void CancelDrag();
    // The dragged frame, dotted and inverting: drawing it twice removes it.
    void XorDrawing(gfx::TCanvas &canvas, int32_t hOffs, int32_t vOffs);

    bool GetDragging() const { return FDragging; }
    bool GetDragCancelled() const { return FDragCancelled; }
    int32_t GetItemNo() const { return FItemNo; }
    int32_t GetDrawItemNo() const { return FDrawItemNo; }
    TVDDrawLineInfo *GetDrawItem() const { return FDrawItem; }
    int32_t GetWidth() const { return FWidth; }
    int32_t GetHeight() const { return FHeight; }
    TVDResizeHandlesPosition GetPosition() const { return FPosition; }
    void SetPosition(TVDResizeHandlesPosition value) { FPosition = value; }
    const rtl::TRect &DragRectForTesting() const { return FDragRect; }

private:
    int32_t ObjectLeft() const;
    bool Outside() const;
    void KeepProportions(bool ctrl, bool movedLeft, bool movedTop);

    int32_t FWidth = 0, FHeight = 0;
    bool FRotated = false;
    TVDDrawLineInfo *FDrawItem = nullptr;
    int32_t FBorderWidth = 0, FBorderHeight = 0;
    int32_t FDrawItemNo = -1, FItemNo = -1;
    bool FDragging = false, FDragCancelled = false;
    int32_t FDx = 0, FDy = 0;
    rtl::TRect FDragRect{};
    TVDResizeHandleIndex FDraggedResizeHandle = vdrhLeftTop;
    TCustomVDItemInfo *FItem = nullptr;
    TVDResizeHandlesPosition FPosition = vdhpInside;
    int32_t FObjectTop = 0;
};

} // namespace vizivodu
