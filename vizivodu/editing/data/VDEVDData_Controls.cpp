// Control items whose control changed its own size or place: the control put back onto its draw
// item, or the document formatted again around the new size.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/document/VDItem_Control.h"

#include "platform/ui/Control.h"

namespace vizivodu {

// The draw item's size is compared with the item's box around the control as it is now: the
// box gives the border formatting put around the control, so a control that kept its size
// fits exactly.
void TVDEditVDData::AdjustControlPlacement(int32_t itemNo) {
    auto *item = dynamic_cast<TVDControlItemInfo *>(GetItem(itemNo));
    ui::TControl *control = item ? item->GetControl() : nullptr;
    if (!control || control == ResizingControl) {
        return;
    }
    int32_t dNo = -1;
    Item2FirstDrawItem(itemNo, dNo);
    if (dNo < 0 || dNo >= DrawItems.Count()) {
        return;
    }
    const TVDDrawLineInfo &d = *DrawItems[dNo];
    const TVDStyle *style = GetVDStyle();
    const int32_t boxWidth = item->GetWidth(style), boxHeight = item->GetHeight(style);
    if (d.GetObjectWidth() == boxWidth && d.GetObjectHeight() == boxHeight) {
        item->AdjustInserted(d.GetObjectLeft() - GetHOffs(),
                             GetTransformedDItemObjectTop(dNo) - GetVOffs(), true, this);
    } else {
        ReformatAfterControlResize(itemNo, control->GetWidth() + d.GetObjectWidth() - boxWidth,
                                   control->GetHeight() + d.GetObjectHeight() - boxHeight,
                                   control->GetWidth(), control->GetHeight());
    }
    CreateResizer();
}

} // namespace vizivodu
