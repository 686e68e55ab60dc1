// Drawings over the formatted document that are removed by drawing them again: the
// exclusive-or image of a drag in progress (a table border being moved) and the drag-and-drop
// caret.
#include "vizivodu/layout/formatting/CVDFData.h"

#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Control.h"

namespace vizivodu {

namespace {

// Puts the canvas transform back however the drawing between ends.
class TTransformScope {
public:
    TTransformScope(TCustomVDFormattedData &doc, gfx::TCanvas &canvas, TVDTransformBase base)
        : FDoc(doc), FCanvas(canvas) {
        FDoc.PrepareTransform(FCanvas, FState, 0, 0, base, -1);
    }
    ~TTransformScope() { FDoc.RestoreTransform(FCanvas, FState); }
    TTransformScope(const TTransformScope &) = delete;
    TTransformScope &operator=(const TTransformScope &) = delete;

private:
    TCustomVDFormattedData &FDoc;
    gfx::TCanvas &FCanvas;
    TVDStoreDocTransform FState;
};

bool ParentControlDestroying(TCustomVDFormattedData &doc) {
    ui::TControl *control = doc.GetParentControl();
    return control && control->IsDestroying();
}

// The drag-and-drop caret's top in the root's client area: from the document's coordinates by
// its origin (in the root's coordinates), less the root's offsets (scrolling, and the place of a
// short document).
rtl::TPoint DragDropCaretClientPos(TCustomVDFormattedData &doc, const TVDDragDropCaretInfo &caret) {
    auto *root = dynamic_cast<TCustomVDFormattedData *>(doc.GetRootData());
    if (!root) {
        root = &doc;
    }
    const rtl::TPoint origin = doc.GetOrigin();
    return {caret.X + origin.X - root->GetHOffs(), caret.Y + origin.Y - root->GetVOffs()};
}

// Repaints where the caret stands in the control's window.
void InvalidateDragDropCaret(TCustomVDFormattedData &doc, ui::TControl &control,
                             const TVDDragDropCaretInfo &caret) {
    if (doc.IsRotationUsed()) {
        control.Invalidate();
        return;
    }
    const rtl::TPoint p = DragDropCaretClientPos(doc, caret);
    control.InvalidateRect(rtl::Rect(p.X - 1, p.Y - 1, p.X + 2, p.Y + caret.Height + 1));
}

// The control whose window shows the document when drawing on its canvas would show nothing now
// (no paint of it is in progress); nullptr when the drawing can go straight to the canvas.
ui::TControl *ControlOutsidePaint(TCustomVDFormattedData &doc) {
    ui::TControl *control = doc.GetParentControl();
    return control && !control->IsPainting() ? control : nullptr;
}

} // namespace

// ---- Exclusive-or drawing ----

void TCustomVDFormattedData::AssignXorDrawing(const void *owner, TVDXorDrawingProc proc) {
    ClearXorDrawing();
    FXORDrawingOwner = owner;
    FXORDrawing = std::move(proc);
}

void TCustomVDFormattedData::UnAssignXorDrawing(const void *owner) {
    if (owner != FXORDrawingOwner) {
        return;
    }
    if (!ParentControlDestroying(*this)) {
        ClearXorDrawing();
    }
    FXORDrawingOwner = nullptr;
    FXORDrawing = nullptr;
    XorImageDrawn = false;
}

bool TCustomVDFormattedData::ClearXorDrawing() {
    if (!XorImageDrawn) {
        return false;
    }
    XorDrawing();
    return true;
}

void TCustomVDFormattedData::XorDrawingEx(int32_t x, int32_t y) {
    RotateCoordsFromScreenToDoc(x, y, false, false);
    MouseX = x;
    MouseY = y;
    XorDrawing();
}

// The callback draws in document coordinates: a rotated document's canvas turns them. Outside a
// paint the image is not drawn: the window is repainted, and its paint draws the image while it
// shows (the control's paint draws it again over what it painted).
void TCustomVDFormattedData::XorDrawing() {
    if (!FXORDrawing) {
        return;
    }
    if (ui::TControl *control = ControlOutsidePaint(*this)) {
        XorImageDrawn = !XorImageDrawn;
        control->Invalidate();
        return;
    }
    gfx::TCanvas *canvas = GetCanvas();
    if (canvas && GetVDStyle()) {
        TTransformScope transform(*this, *canvas, vdtrbAbsRoot);
        FXORDrawing(*this, MouseX, MouseY);
    } else {
        FXORDrawing(*this, MouseX, MouseY);
    }
    XorImageDrawn = !XorImageDrawn;
}

// ---- The drag-and-drop caret ----

void TCustomVDFormattedData::SetDragDropCaret(int32_t itemNo, int32_t offs) {
    TVDDragDropCaretInfo *caret = GetDragDropCaretInfo();
    if (!caret) {
        return;
    }
    caret->VDData = this;
    caret->VDDataLife = LifeToken();
    caret->ItemNo = itemNo;
    caret->ItemOffs = offs;
    int32_t x = 0, top = 0, bottom = 0;
    GetCoordsOf(itemNo, offs, x, top, bottom);
    caret->X = x;
    caret->Y = top;
    caret->Height = bottom - top;
}

void TCustomVDFormattedData::SetDragDropCaretTo(int32_t x, int32_t y) {
    TVDDragDropCaretInfo *caret = GetDragDropCaretInfo();
    if (!caret) {
        return;
    }
    RemoveDragDropCaret();
    TCustomVDFormattedData *found = nullptr;
    int32_t itemNo = -1, offs = 0;
    bool inOwner = false;
    GetItemAtEx(x + GetHOffs(), y + GetVOffs(), found, itemNo, offs, false, true, inOwner, false,
                true);
    if (itemNo >= 0 && found) {
        found->SetDragDropCaret(itemNo, offs);
    }
    if (gfx::TCanvas *canvas = GetCanvas()) {
        DrawDragDropCaret(*canvas, false);
    }
    if (TCustomVDFormattedData *doc = caret->Document(); !inOwner && doc) {
        doc->ShowRectangle(caret->X, caret->Y, 1, caret->Height);
    }
}

void TCustomVDFormattedData::RemoveDragDropCaret() {
    if (gfx::TCanvas *canvas = GetCanvas()) {
        DrawDragDropCaret(*canvas, false);
    }
}

void TCustomVDFormattedData::DrawDragDropCaret(gfx::TCanvas &canvas, bool redirected) {
    TVDDragDropCaretInfo *caret = GetDragDropCaretInfo();
    if (!caret) {
        return;
    }
    TCustomVDFormattedData *doc = caret->Document();
    if (!doc) {
        // A caret in a document gone (a handler cleared the editor) went with its window's
        // repaint: the next placing draws it anew.
        caret->Shown = false;
        return;
    }
    if (doc != this) {
        // A paint of this control leaves a caret shown by another control to that one's paint.
        ui::TControl *control = GetParentControl();
        const bool otherWindow =
            control && control->IsPainting() && doc->GetParentControl() != control;
        if (!redirected && !otherWindow) {
            if (gfx::TCanvas *own = doc->GetCanvas()) {
                doc->DrawDragDropCaret(*own, true);
            }
        }
        return;
    }
    TVDStyle *style = GetVDStyle();
    if (!style) {
        return;
    }
    // Outside a paint of its control, drawing turns the caret on or off and repaints its place; a
    // paint shows it while it is on, over what the paint drew. Without a control the canvas is
    // the document's own, where drawing twice removes it.
    if (ui::TControl *control = ControlOutsidePaint(*this)) {
        caret->Shown = !caret->Shown;
        InvalidateDragDropCaret(*this, *control, *caret);
        return;
    }
    if (!GetParentControl()) {
        caret->Shown = !caret->Shown;
    } else if (!caret->Shown) {
        return;
    }
    ResetSubCoords();
    TTransformScope transform(*this, canvas, vdtrbRecursive);
    gfx::TPen &pen = canvas.GetPen();
    pen.SetMode(gfx::pmNot);
    pen.SetWidth(1);
    pen.SetStyle(gfx::psDot);
    canvas.GetBrush().SetStyle(gfx::bsClear);
    const rtl::TScopeExit penBack([&pen]() noexcept {
        pen.SetStyle(gfx::psSolid);
        pen.SetMode(gfx::pmCopy);
    });
    const rtl::TPoint p = DragDropCaretClientPos(*this, *caret);
    style->GetGraphicInterface().LineDragDropCaret(canvas, p.X, p.Y, p.Y + caret->Height);
}

} // namespace vizivodu
