// The viewer's touch selection handles: the root document owns them, makes them after a touch
// tap selected something, keeps them at the selection's bounds and draws them over its content.
#include "vizivodu/viewer/VDVDData.h"

#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/viewer/VDSelectionHandles.h"

namespace vizivodu {

namespace {

// Null when nothing is chosen and also when the chosen document is not a formatted one, so callers
// test the result before use.
TCustomVDFormattedData *TopLevelChosen(TCustomVDData &data) {
    return dynamic_cast<TCustomVDFormattedData *>(data.GetTopLevelChosenVDData());
}

} // namespace

TVDSelectionHandles *TViziVoduVDData::GetSelectionHandles() {
    return IsRoot() ? FSelectionHandles.get() : AbsoluteRootViewerData().FSelectionHandles.get();
}

// Does nothing when handles already exist, so a drag in progress keeps its object. New handles
// have no document or position until UpdateSelectionHandles runs.
void TViziVoduVDData::CreateSelectionHandles(bool evenForEmptySelection) {
    if (!IsRoot() || FSelectionHandles) {
        return;
    }
    if (!evenForEmptySelection) {
        TCustomVDFormattedData *top = TopLevelChosen(*this);
        if (!top || !top->SelectionExists(false, false)) {
            return;
        }
    }
    FSelectionHandles = std::make_unique<TVDSelectionHandles>();
}

void TViziVoduVDData::CreateSelectionHandlesAfterTap() {
    if (!IsRoot()) {
        TVDControlData::CreateSelectionHandlesAfterTap();
        return;
    }
    if (!State.Contains(vdstTouchMouseDown)) {
        return;
    }
    CreateSelectionHandles(false);
    // Must follow the creation: it binds new handles to their document and places them, or drops
    // them again if the bounds cannot be had.
    UpdateSelectionHandles(false);
}

void TViziVoduVDData::DestroySelectionHandles() {
    FSelectionHandles.reset();
}

void TViziVoduVDData::UpdateSelectionHandles(bool evenForEmptySelection) {
    if (!IsRoot() || !FSelectionHandles) {
        return;
    }
    TVDSelectionHandles &h = *FSelectionHandles;
    TCustomVDFormattedData *top = TopLevelChosen(*this);
    h.VDData = top;
    int32_t x1 = 0, top1 = 0, bottom1 = 0, x2 = 0, top2 = 0, bottom2 = 0;
    // While a handle is dragged, an empty selection still counts, so the handles follow when both
    // ends meet. Bounds go through locals, so a failed call leaves the old positions in place.
    if (top && (top->SelectionExists(false, false) || evenForEmptySelection || h.IsDragging()) &&
        top->GetSelectionBoundsCoords(x1, top1, bottom1, x2, top2, bottom2)) {
        h.X1 = x1, h.Top1 = top1, h.Bottom1 = bottom1;
        h.X2 = x2, h.Top2 = top2, h.Bottom2 = bottom2;
        h.CalculatePositions();
        return;
    }
    // A dragged handle is in use (its MoveTo is running): it stays.
    if (!h.IsDragging()) {
        // Frees the object h refers to, so h must not be used after this.
        DestroySelectionHandles();
    }
}

void TViziVoduVDData::DrawSelectionHandles(gfx::TCanvas &canvas, int32_t xShift, int32_t yShift,
                                           bool draw1, bool draw2) {
    TVDSelectionHandles *h = GetSelectionHandles();
    TVDStyle *style = GetVDStyle();
    // Only the document the last update bound the handles to draws them; for other documents the
    // call does nothing.
    if (!h || h->VDData != this || !style) {
        return;
    }
    h->Draw(canvas, xShift, yShift, *style, draw1, draw2);
}

} // namespace vizivodu
