// The editor's drop target: which drags it accepts (a format its owner admits), the effect it
// proposes (a move only for the owner's own selection without Ctrl), and the owner's hooks
// called for entering, moving over, leaving and dropping.
#pragma once

#include "platform/ui/DragDrop.h"

#include <cstdint>

namespace vizivodu {

class TCustomViziVoduEdit;

class TVDDropTarget : public ui::IDropTarget {
public:
    // owner outlives the target (it owns it).
    explicit TVDDropTarget(TCustomViziVoduEdit &owner);
    ~TVDDropTarget() override;

    void DragEnter(ui::TDataObject &data, uint32_t keyState, gfx::TPoint pt,
                   uint32_t &effect) override;
    void DragOver(uint32_t keyState, gfx::TPoint pt, uint32_t &effect) override;
    void DragLeave() override;
    void Drop(ui::TDataObject &data, uint32_t keyState, gfx::TPoint pt, uint32_t &effect) override;

    bool RegisterDragDropWindow();
    void UnRegisterDragDropWindow();

    // Whether the drag over the control was accepted on entry.
    bool GetAccepted() const { return FAccepted; }

protected:
    gfx::TPoint ScreenToOwnerClient(gfx::TPoint pt);
    virtual void AfterDragEvent() {}
    virtual bool CanDropAt(gfx::TPoint) { return true; }

private:
    // Move when Ctrl is up, the source allows it and the drag is the owner's own; else copy
    // when allowed; else link.
    uint32_t ChosenEffect(uint32_t keyState, uint32_t allowed);
    bool IsMove(uint32_t keyState, uint32_t allowed);

    TCustomViziVoduEdit &FOwner;
    bool FAccepted = false;
    uint32_t FAllowedEffects = 0;
};

} // namespace vizivodu
