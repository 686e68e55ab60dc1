// Control items: the control's window kept in step with the item (parent, place, visibility),
// the item's sizes and properties, and its picture on paper.
#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/layout/formatting/CVDFData.h"
#include "vizivodu/viewer/VDScroll.h"

#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/document/VDItem_p.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/ui/WinControl.h"

#include <algorithm>
#include <optional>

namespace vizivodu {

// Keeps a live control inside the document: it holds the control, gives it a parent window, places
// it where the layout put the item and derives the item's size from it. Inserting and unhiding
// attach the control while it is hidden, and AdjustInserted then places it and decides whether it
// shows. Hiding or moving to the undo list detaches it again. FVisible records whether the control
// is wanted on view, apart from the window's actual state. A PercentWidth from 1 to 100 makes the
// control's width follow the document's.
VD_DEFINE_ITEM_CLASS(TVDControlItemInfo, TVDRectItemInfo);

namespace {

// Stands in when no device is given: its screen and device figures are equal, so conversions leave
// pixels as they are.
const TVDScreenAndDevice &ScreenOnly() {
    static const TVDScreenAndDevice identity{96, 96, 96, 96, 0, 0};
    return identity;
}

// Tells the application of the item's action; false when the handler cleared the document,
// freeing the item that stood at itemNo.
bool ToldAndStands(TCustomVDData &doc, TVDControlAction action, int32_t itemNo,
                   TVDControlItemInfo &item) {
    doc.ControlAction(&doc, action, itemNo, item);
    // The item may be freed by now, so only its address is compared, and the range is checked
    // before GetItem is called. In an emptied document itemNo 0 already fails against a count of
    // 0.
    return itemNo >= 0 && itemNo < doc.ItemCount() && doc.GetItem(itemNo) == &item;
}

} // namespace

TVDControlItemInfo::TVDControlItemInfo(TCustomVDData *vdData) : TVDRectItemInfo(vdData) {
    StyleNo = StyleNoControl;
}

TVDControlItemInfo::TVDControlItemInfo(TCustomVDData *vdData, std::unique_ptr<ui::TControl> control,
                                       TVDVAlign vAlign)
    : TVDControlItemInfo(vdData) {
    FControl = std::move(control);
    VAlign = vAlign;
}

TVDControlItemInfo::~TVDControlItemInfo() {
    // The unique_ptr would delete the control along with the item; releasing it first keeps a
    // shared control alive.
    if (FShared) {
        (void)FControl.release(); // owned elsewhere
    }
}

void TVDControlItemInfo::SwapControl(ui::TControl *control) {
    (void)FControl.release(); // the handler freed or keeps the old one
    FControl.reset(control);
}

namespace {

// Where from's client origin stands in to's, when both show documents (a cell's editor and the
// control around it) and one of them holds the other.
std::optional<rtl::TPoint> OriginIn(const ui::TWinControl &from, const ui::TWinControl &to) {
    if (!dynamic_cast<const TVDScroller *>(&from) || !dynamic_cast<const TVDScroller *>(&to)) {
        return std::nullopt;
    }
    // Adds up the offsets of low and its parents, leaving out high's own. Running out of parents
    // means that high does not hold low, and gives no result.
    const auto climb = [](const ui::TWinControl &low, const ui::TWinControl &high) {
        rtl::TPoint sum{};
        const ui::TWinControl *c = &low;
        for (; c && c != &high; c = c->GetParent()) {
            sum.X += c->GetLeft();
            sum.Y += c->GetTop();
        }
        return c ? std::optional<rtl::TPoint>(sum) : std::nullopt;
    };
    if (const std::optional<rtl::TPoint> up = climb(from, to)) {
        return up;
    }
    // The opposite direction negates the sum. With an editor at (40, 30) directly inside the other
    // control, moving outwards takes a control from left 5 to 45, and moving inwards adds -40 and
    // brings it back to 5.
    if (const std::optional<rtl::TPoint> down = climb(to, from)) {
        return rtl::TPoint{-down->X, -down->Y};
    }
    return std::nullopt;
}

} // namespace

// A control moving between a cell's editor and the control around it (the editor's items lent
// to the cell while a writer reads it, and taken back) keeps its place on the screen: no layout
// places it again before the writer saves its place.
void TVDControlItemInfo::SetParentOf(ui::TControl &control, TCustomVDData *vdData) {
    ui::TWinControl *to =
        vdData ? dynamic_cast<ui::TWinControl *>(vdData->GetParentControl()) : nullptr;
    ui::TWinControl *from = control.GetParent();
    if (const std::optional<rtl::TPoint> origin =
            from && to && from != to ? OriginIn(*from, *to) : std::nullopt) {
        control.SetLeft(control.GetLeft() + origin->X);
        // The vertical shift goes into Tag, where AdjustInserted also keeps the vertical place. A
        // change to Top alone would be lost the next time Top is set from Tag.
        control.SetTag(control.GetTag() + origin->Y);
        TVDScroller::SetControlTopFromTag(control);
    }
    control.SetParent(to);
}

void TVDControlItemInfo::Assign(const TCustomVDItemInfo &source) {
    // The control itself is not copied: FControl is a unique_ptr, and two items cannot both own
    // one window.
    if (const auto *other = dynamic_cast<const TVDControlItemInfo *>(&source)) {
        PercentWidth = other->PercentWidth;
        FResizable = other->FResizable;
        FVisible = other->FVisible;
    }
    TVDRectItemInfo::Assign(source);
}

int32_t TVDControlItemInfo::GetImageWidth(const TVDStyle *) {
    return FControl ? FControl->GetWidth() : 0;
}

int32_t TVDControlItemInfo::GetImageHeight(const TVDStyle *) {
    return FControl ? FControl->GetHeight() : 0;
}

int32_t TVDControlItemInfo::GetMinWidth(PVDScreenAndDevice sad, gfx::TCanvas *,
                                        TCustomVDData *vdData) {
    const TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    // At 0 the control keeps its own width, so that width with the box is the least. Otherwise the
    // sum below applies: 20 plus two borders of 3 gives 26 when nothing is scaled.
    if (PercentWidth == 0) {
        return GetWidthEx(style, sad);
    }
    // A control stretched to the document width can shrink to 20 pixels.
    return (sad ? ScreenToDeviceX(20, *sad) : 20) + 2 * ToDeviceX(style, GetBorderWidth(), sad);
}

// A control without a parent window is never shown: it would stand on the desktop.
void TVDControlItemInfo::AdjustInserted(int32_t x, int32_t y, bool adjustY, TCustomVDData *vdData) {
    if (!FControl) {
        return;
    }
    const TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    FControl->SetLeft(x + ToPixels(style, GetBorderWidth()));
    FControl->SetTag(y + ToPixels(style, GetBorderHeight()));
    // Tag is updated either way, so Top can still be brought into line later.
    if (adjustY) {
        TVDScroller::SetControlTopFromTag(*FControl);
    }
    FControl->SetVisible(FVisible && FControl->GetParent() &&
                         !(vdData && vdData->IsRotationUsed()));
}

void TVDControlItemInfo::OnDocWidthChange(int32_t docWidth, TVDDrawLineInfo &dli, bool printing,
                                          gfx::TCanvas &, TCustomVDData *vdData,
                                          PVDScreenAndDevice sad, int32_t &hShift, int32_t &desc,
                                          bool, bool, bool) {
    hShift = 0;
    const TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    if (PercentWidth < 1 || PercentWidth > 100) {
        desc = ToPixels(style, GetBorderHeight());
        return;
    }
    const TVDScreenAndDevice &s = sad ? *sad : ScreenOnly();
    // A docWidth of 600 at 50 percent gives 300, and with borders of 5 pixels the control gets
    // 290.
    dli.Width = docWidth * PercentWidth / 100;
    // The live window is resized only for the screen; a width worked out for paper is in the
    // printer's units and would not suit it.
    if (!printing && FControl) {
        FControl->SetWidth(dli.Width - 2 * ToPixels(style, GetBorderWidth()));
    }
    const int32_t border = ToDeviceY(style, GetBorderHeight(), &s);
    // The height is read after the new width is set, so a control that adapts its height to its
    // width counts with its new height.
    dli.Height = 2 * border + ScreenToDeviceY(GetImageHeight(style), s);
    desc = border;
}

bool TVDControlItemInfo::GetBoolValue(TVDItemBoolProperty prop) const {
    switch (prop) {
    case vdbpValid:
        return FControl != nullptr;
    case vdbpResizable:
        // A width taken from the document is computed again at each layout, which would undo a
        // resize by hand.
        return FResizable && PercentWidth == 0;
    case vdbpCanSaveUnicode:
    case vdbpImmediateControlOwner:
    case vdbpResizeHandlesOutside:
        return true;
    default:
        return TVDRectItemInfo::GetBoolValue(prop);
    }
}

bool TVDControlItemInfo::GetBoolValueEx(TVDItemBoolPropertyEx prop, const TVDStyle *vdStyle) const {
    switch (prop) {
    case vdbpDisplayActiveState:
        return true;
    case vdbpAllowsFocus: {
        const auto *windowed = dynamic_cast<const ui::TWinControl *>(FControl.get());
        return windowed && windowed->GetTabStop() && windowed->CanFocus();
    }
    case vdbpXORFocus:
        return false;
    case vdbpActualPrintSize:
        return PercentWidth >= 1 && PercentWidth <= 100;
    default:
        return TVDRectItemInfo::GetBoolValueEx(prop, vdStyle);
    }
}

void TVDControlItemInfo::Paint(int32_t x, int32_t y, gfx::TCanvas &canvas, TVDItemDrawStates state,
                               TVDDrawLineInfo &dli, TCustomVDData *vdData, bool) {
    if (FVisible) {
        PaintDef(x, y, canvas, state, dli, vdData);
    }
}

void TVDControlItemInfo::Focusing() {
    if (auto *windowed = dynamic_cast<ui::TWinControl *>(FControl.get())) {
        windowed->SetFocus();
    }
}

void TVDControlItemInfo::Inserting(TCustomVDData *vdData, TVDRawByteString &text, bool safe) {
    if (FControl) {
        // Hidden before it gets its new parent, so it does not appear at an old place;
        // AdjustInserted shows it once it is positioned.
        FControl->SetVisible(false);
        // When safe is false the control is left without a parent, and AdjustInserted does not
        // show it in that state.
        SetParentOf(*FControl, safe ? vdData : nullptr);
    }
    TVDRectItemInfo::Inserting(vdData, text, safe);
}

void TVDControlItemInfo::MovingToUndoList(int32_t itemNo, TCustomVDData *vdData,
                                          TVDUndoInfo *container) {
    if (FControl) {
        FControl->SetVisible(false);
        FControl->SetParent(nullptr);
    }
    // A handler that cleared the document freed the item: nothing of it is left to tell.
    if (vdData && !ToldAndStands(*vdData, vdcaMoveToUndoList, itemNo, *this)) {
        return;
    }
    TVDRectItemInfo::MovingToUndoList(itemNo, vdData, container);
}

void TVDControlItemInfo::MovingFromUndoList(int32_t itemNo, TCustomVDData *vdData) {
    if (vdData) {
        // The application is told first and FControl is examined only afterwards, so a control
        // that the handler puts in through SwapControl is the one that gets the parent.
        vdData->ControlAction(vdData, vdcaMoveFromUndoList, itemNo, *this);
    }
    if (FControl) {
        SetParentOf(*FControl, vdData);
    }
    TVDRectItemInfo::MovingFromUndoList(itemNo, vdData);
}

void TVDControlItemInfo::Hiding() {
    if (FControl) {
        FControl->SetVisible(false);
        FControl->SetParent(nullptr);
    }
    TVDRectItemInfo::Hiding();
}

void TVDControlItemInfo::Unhiding(TCustomVDData *vdData) {
    if (FControl) {
        // It stays hidden until the next AdjustInserted, which sets the place before the
        // visibility.
        FControl->SetVisible(false);
        SetParentOf(*FControl, vdData);
    }
    TVDRectItemInfo::Unhiding(vdData);
}

bool TVDControlItemInfo::SetExtraIntProperty(TVDExtraItemProperty prop, int32_t value) {
    switch (prop) {
    case vdepMinHeightOnPage:
        FMinHeightOnPage = value;
        return true;
    case vdepResizable:
        FResizable = value != 0;
        return true;
    case vdepVisible:
        FVisible = value != 0;
        // Without a parent only the flag changes, and it takes effect at a later AdjustInserted.
        if (FControl && FControl->GetParent()) {
            FControl->SetVisible(FVisible);
        }
        return true;
    case vdepShared:
        FShared = value != 0;
        return true;
    default:
        return TVDRectItemInfo::SetExtraIntProperty(prop, value);
    }
}

bool TVDControlItemInfo::GetExtraIntProperty(TVDExtraItemProperty prop, int32_t &value) const {
    switch (prop) {
    case vdepMinHeightOnPage:
        value = FMinHeightOnPage;
        return true;
    case vdepResizable:
        value = FResizable ? 1 : 0;
        return true;
    case vdepVisible:
        // Reports the stored flag, not the window's state: a control hidden because of rotation
        // still reads as 1.
        value = FVisible ? 1 : 0;
        return true;
    case vdepShared:
        value = FShared ? 1 : 0;
        return true;
    default:
        return TVDRectItemInfo::GetExtraIntProperty(prop, value);
    }
}

} // namespace vizivodu
