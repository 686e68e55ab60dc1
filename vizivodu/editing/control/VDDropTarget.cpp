// The editor's drop target: accepting a drag, the proposed effect, and the owner's hooks.
#include "vizivodu/editing/control/VDDropTarget.h"

#include "vizivodu/editing/control/ViziVoduEdit.h"

namespace vizivodu {

TVDDropTarget::TVDDropTarget(TCustomViziVoduEdit &owner) : FOwner(owner) {}

TVDDropTarget::~TVDDropTarget() = default;

gfx::TPoint TVDDropTarget::ScreenToOwnerClient(gfx::TPoint pt) {
    return FOwner.ScreenToClient(pt);
}

// A move needs three things at once: Ctrl is up, the source allows moving, and the root document
// reports a drag of its own. Failing one of them, ChosenEffect falls back to copy or link.
bool TVDDropTarget::IsMove(uint32_t keyState, uint32_t allowed) {
    return !(keyState & ui::MK_CONTROL) && (allowed & ui::DROPEFFECT_MOVE) &&
           FOwner.GetVDData().IsDragging();
}

// With move and copy both allowed, holding Ctrl turns the answer from move to copy; link is left
// for a source that does not allow copying.
uint32_t TVDDropTarget::ChosenEffect(uint32_t keyState, uint32_t allowed) {
    if (IsMove(keyState, allowed)) {
        return ui::DROPEFFECT_MOVE;
    }
    return (allowed & ui::DROPEFFECT_COPY) ? ui::DROPEFFECT_COPY : ui::DROPEFFECT_LINK;
}

void TVDDropTarget::DragEnter(ui::TDataObject &data, uint32_t keyState, gfx::TPoint pt,
                              uint32_t &effect) {
    const gfx::TPoint p = ScreenToOwnerClient(pt);
    FAccepted = false;
    // On entry effect is the mask of what the source allows. It is overwritten below with the
    // single proposed effect, so the mask is kept here for later DragOver calls.
    FAllowedEffects = effect;
    bool admitted = false;
    for (uint32_t format : data.EnumFormats()) {
        if (FOwner.OleCanAcceptFormat(format)) {
            admitted = true;
            break;
        }
    }
    effect = admitted ? ChosenEffect(keyState, FAllowedEffects) : ui::DROPEFFECT_NONE;
    // The hook runs even when no format was admitted, with effect then at none; the position is
    // asked about only if effect is not none afterwards.
    FOwner.OleDragEnter(data, keyState, effect, FAllowedEffects, p);
    if (effect != ui::DROPEFFECT_NONE) {
        FAccepted = FOwner.OleDragEnterAt(p.X, p.Y);
        if (!FAccepted) {
            effect = ui::DROPEFFECT_NONE;
        }
    }
    AfterDragEvent();
}

void TVDDropTarget::DragOver(uint32_t keyState, gfx::TPoint pt, uint32_t &effect) {
    const gfx::TPoint p = ScreenToOwnerClient(pt);
    if (FAccepted && CanDropAt(p) && FOwner.OleDragOverAt(p.X, p.Y)) {
        // Worked out anew on each call, so pressing or releasing Ctrl during the drag changes the
        // effect.
        effect = ChosenEffect(keyState, FAllowedEffects);
        FOwner.OleDragOver(keyState, p, effect, FAllowedEffects);
    } else {
        effect = ui::DROPEFFECT_NONE;
    }
    AfterDragEvent();
}

void TVDDropTarget::DragLeave() {
    FOwner.OleDragLeave();
    AfterDragEvent();
}

void TVDDropTarget::Drop(ui::TDataObject &data, uint32_t keyState, gfx::TPoint pt,
                         uint32_t &effect) {
    const gfx::TPoint p = ScreenToOwnerClient(pt);
    const uint32_t allowed = effect;
    const uint32_t result = FOwner.OleDrop(data, IsMove(keyState, allowed), allowed, p, keyState);
    // A copy the source did not allow is reported as a link: with move and link allowed, a copy
    // result becomes link, while a move result passes unchanged.
    effect = result == ui::DROPEFFECT_COPY && !(allowed & ui::DROPEFFECT_COPY) ? ui::DROPEFFECT_LINK
                                                                               : result;
    AfterDragEvent();
}

bool TVDDropTarget::RegisterDragDropWindow() {
    // Without a window nothing is registered and the result is false.
    return FOwner.WindowCreated() && ui::RegisterDragDrop(FOwner, this);
}

void TVDDropTarget::UnRegisterDragDropWindow() {
    ui::RevokeDragDrop(FOwner);
}

} // namespace vizivodu
