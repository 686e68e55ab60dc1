// The root document's side of dragging the selection out: starting, the drop source, the drag
// loop and its end.
#include "vizivodu/viewer/VDVDData.h"

#include "vizivodu/viewer/VDDropSource.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/ui/DragDrop.h"

namespace vizivodu {

bool TViziVoduVDData::CanStartDrag() {
    if (!IsRoot()) {
        return TVDControlData::CanStartDrag();
    }
    return !GetOptions().Contains(vdoDisallowDrag) && !FDropSource;
}

// Creates the drop source whose existence marks a drag as under way. The permitted effects are
// asked from the viewer once, here, and kept until ReleaseDropSource resets them to 0. A second
// call during a drag returns false and leaves the current source in place.
bool TViziVoduVDData::GetDropSource() {
    if (!IsRoot()) {
        return TVDControlData::GetDropSource();
    }
    if (GetOptions().Contains(vdoDisallowDrag) || !FViewer || FDropSource) {
        return false;
    }
    FDropSource = FViewer->GetVDDropSourceClass()(*FViewer);
    FDragOKEffects = FViewer->GetDragSourceEffects();
    return true;
}

void TViziVoduVDData::ReleaseDropSource(bool deleteSelection) {
    if (!FDropSource) {
        return;
    }
    // Cleared before the viewer is told, so code run from DragSourceReleased already gets false
    // from IsDragging on this root.
    FDropSource.reset();
    FDragOKEffects = 0;
    if (FViewer) {
        FViewer->DragSourceReleased(deleteSelection);
    }
}

uint32_t TViziVoduVDData::GetDragOKEffects() {
    return IsRoot() ? FDragOKEffects : TVDControlData::GetDragOKEffects();
}

uint32_t TViziVoduVDData::RunDragLoop(uint32_t okEffects) {
    if (!IsRoot() || !FDropSource || !FViewer) {
        return ui::DROPEFFECT_NONE;
    }
    return ui::DoDragDrop(*FViewer, *FDropSource, okEffects);
}

TVDDropSource *TViziVoduVDData::GetDropSourceObject() {
    if (IsRoot()) {
        return FDropSource.get();
    }
    // An inner document gets the object from the absolute root. The test against this stops the
    // method from calling itself endlessly when the absolute root is this same document.
    auto *root = dynamic_cast<TViziVoduVDData *>(GetAbsoluteRootData());
    return root && root != this ? root->GetDropSourceObject() : nullptr;
}

bool TViziVoduVDData::IsDragging() {
    return IsRoot() ? FDropSource != nullptr : TVDControlData::IsDragging();
}

uint32_t TCustomViziVodu::GetDragSourceEffects() {
    return ui::DROPEFFECT_COPY;
}

} // namespace vizivodu
