// The viewer's smart popup: its settings, showing and hiding the button in the absolute root,
// placing it beside its item, and the shortcut that clicks it.
#include "vizivodu/viewer/ViziVodu.h"

#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/layout/formatting/DLines.h"
#include "vizivodu/viewer/VDSmartPopup.h"
#include "vizivodu/viewer/VDVDData.h"

#include "platform/rtl/ScopeExit.h"

#include <algorithm>
#include <cmath>

namespace vizivodu {

namespace {

// Falls back to the given data when the absolute root is not a TViziVoduVDData, so callers get a
// reference and need no null check.
TViziVoduVDData &AbsRootData(TViziVoduVDData &data) {
    auto *root = dynamic_cast<TViziVoduVDData *>(data.GetAbsoluteRootData());
    return root ? *root : data;
}

} // namespace

// ---- The control ----

TVDSmartPopupProperties &TCustomViziVodu::GetSmartPopupProperties() {
    // The settings are made on first use. Code that must not create them reads
    // FSmartPopupProperties directly, as SmartPopupShortCut does.
    if (!FSmartPopupProperties) {
        FSmartPopupProperties = std::make_unique<TVDSmartPopupProperties>(this);
    }
    return *FSmartPopupProperties;
}

// Null drops the settings, and the next GetSmartPopupProperties call makes new ones. Passing the
// control's own object changes nothing.
void TCustomViziVodu::SetSmartPopupProperties(const TVDSmartPopupProperties *value) {
    if (!value) {
        FSmartPopupProperties.reset();
    } else if (value != FSmartPopupProperties.get()) {
        GetSmartPopupProperties().Assign(*value);
    }
}

// Visibility is not stored: it is whether the absolute root holds a button, so a retired button
// already counts as hidden.
bool TCustomViziVodu::GetSmartPopupVisible() {
    return AbsRootData(GetVDData()).GetSmartPopupButton() != nullptr;
}

void TCustomViziVodu::SetSmartPopupVisible(bool value) {
    if (value) {
        ShowSmartPopupButton();
    } else {
        DestroySmartPopupButton();
    }
}

// Keeps at most one current button per absolute root: a call while one exists returns without
// moving it. Settings and parent come from the interface where it supplies them, otherwise from
// this control and the root's viewer.
void TCustomViziVodu::ShowSmartPopupButton() {
    TViziVoduVDData &root = AbsRootData(GetVDData());
    if (root.FSmartPopupButton) {
        return;
    }
    root.FRetiredSmartPopupButton.reset();
    auto button = std::make_unique<TVDSmartPopupButton>(nullptr);
    IVDRazavIrezIzirInterface *ifc = GetRazavIrezIzirInterface();
    TVDSmartPopupProperties *properties = ifc ? ifc->GetSmartPopupProperties() : nullptr;
    button->SetSmartPopupProperties(properties ? properties : &GetSmartPopupProperties());
    ui::TWinControl *parent = ifc ? ifc->GetSmartPopupParent() : nullptr;
    if (parent) {
        // The component's window keeps its children where its own layout puts them.
        parent->DisableAlign();
        const rtl::TScopeFinally enable([parent] { parent->EnableAlign(); });
        button->SetParent(parent);
    } else {
        button->SetParent(root.Viewer() ? root.Viewer() : this);
    }
    button->BringToFront();
    // The root takes ownership before the target is set, because the placing code finds the button
    // through this field.
    root.FSmartPopupButton = std::move(button);
    SetSmartPopupTarget();
}

void TCustomViziVodu::DestroySmartPopupButton() {
    TViziVoduVDData &root = AbsRootData(GetVDData());
    root.FRetiredSmartPopupButton.reset();
    if (!root.FSmartPopupButton) {
        return;
    }
    // An edit made by the button's own click handler hides it while its message runs: the
    // button is freed after that.
    root.FSmartPopupButton->Hide();
    // Moving the pointer empties FSmartPopupButton at once, while the object lives on in the
    // retired field until a later show or destroy call resets it.
    root.FRetiredSmartPopupButton = std::move(root.FSmartPopupButton);
}

// ---- The root document ----

TVDSmartPopupButton *TViziVoduVDData::GetSmartPopupButton() {
    return AbsoluteRootViewerData().FSmartPopupButton.get();
}

void TViziVoduVDData::RepaintSmartPopup() {
    if (TVDSmartPopupButton *button = GetSmartPopupButton()) {
        button->Invalidate();
    }
}

void TViziVoduVDData::AdjustSpecialControlsCoords(TCustomVDFormattedData *vdData) {
    TVDSmartPopupButton *button = GetSmartPopupButton();
    // The button's VDData is compared with the source data, so a call for another document leaves
    // the button where it is.
    if (!button || !vdData || button->VDData != vdData->GetSourceVDData()) {
        return;
    }
    TCustomVDData &doc = *button->VDData;
    // The item pointer is the identity and the index only a cache. If two items are inserted
    // before item 5, index 5 leads to another item, and the search finds 7.
    if (button->ItemNo < 0 || button->ItemNo >= doc.ItemCount() ||
        doc.GetItem(button->ItemNo) != button->Item) {
        button->ItemNo = doc.GetItemNo(button->Item);
    }
    SetSmartPopupCoords();
}

void TViziVoduVDData::SetSmartPopupCoords() {
    TViziVoduVDData &root = AbsoluteRootViewerData();
    TVDSmartPopupButton *button = root.FSmartPopupButton.get();
    TCustomViziVodu *viewer = root.Viewer();
    if (!button || !viewer || !button->GetSmartPopupProperties()) {
        return;
    }
    auto *doc = dynamic_cast<TCustomVDFormattedData *>(button->VDData);
    if (!doc || doc->GetAbsoluteRootData()->State.Contains(vdstFormattingPart)) {
        return;
    }
    // Stays -1 when the index is out of range, so the check below also covers an item that is
    // gone.
    int32_t dItemNo = -1;
    if (button->ItemNo >= 0 && button->ItemNo < doc->ItemCount()) {
        doc->Item2LastDrawItem(button->ItemNo, dItemNo);
    }
    if (dItemNo < 0 || dItemNo >= doc->DrawItems.Count()) {
        viewer->DestroySmartPopupButton();
        return;
    }
    const TVDDrawLineInfo &d = *doc->DrawItems[dItemNo];
    rtl::TRect r{d.Left, d.Top, d.Left + d.Width, d.Top + d.Height};
    IVDRazavIrezIzirInterface *ifc = root.GetRazavIrezIzirInterface();
    int32_t w = button->GetWidth(), h = button->GetHeight();
    // A component that zooms the view shows the button at its own size: in the document it
    // covers that size divided by the zoom.
    if (ifc) {
        // At 200 percent a button 32 wide covers 16 document units, at 50 percent 64. The lower
        // bound of 1 prevents division by zero.
        const double zoom = std::max(ifc->GetZoomPercent(), 1) / 100.0;
        w = static_cast<int32_t>(std::lrint(w / zoom));
        h = static_cast<int32_t>(std::lrint(h / zoom));
    }
    doc->ResetSubCoords();
    doc->RotateRectFromDocToScreen(r, vdtrbAbsRoot);
    int32_t left = 0, top = 0;
    // The button touches the chosen corner from outside. For a rectangle from (100, 50) to (180,
    // 70) and a 20 by 20 button, top left gives (80, 30) and bottom right gives (180, 70).
    switch (button->GetSmartPopupProperties()->Position) {
    case vdsppTopLeft:
        left = r.Left - w, top = r.Top - h;
        break;
    case vdsppTopRight:
        left = r.Right, top = r.Top - h;
        break;
    case vdsppBottomRight:
        left = r.Right, top = r.Bottom;
        break;
    case vdsppBottomLeft:
        left = r.Left - w, top = r.Bottom;
        break;
    }
    const int32_t hLimit = std::max(root.GetAreaWidth(), viewer->GetClientWidth());
    if (left + w > hLimit) {
        left = hLimit - w;
    }
    // Clamping to zero comes last, so a button wider than the limit starts at the left edge: limit
    // 100 and width 120 give -20, then 0.
    left = std::max(left, 0);
    // The area height is counted in small scroll steps, unlike the width, so it is multiplied
    // before the comparison.
    const int32_t vLimit =
        std::max(root.GetAreaHeight() * root.GetVSmallStep(), viewer->GetClientHeight());
    if (top + h > vLimit) {
        top = vLimit - h;
    }
    top = std::max(top, 0);
    rtl::TPoint p = viewer->DocumentToClient(rtl::TPoint{left, top});
    if (!ifc) {
        button->SetLeft(p.X);
        button->SetTag(p.Y);
        TVDScroller::SetControlTopFromTag(*button);
        return;
    }
    ifc->AdjustSmartPopupPoint(p);
    ui::TWinControl *parent = button->GetParent();
    if (parent) {
        parent->DisableAlign();
    }
    const rtl::TScopeFinally enable([parent] {
        if (parent) {
            parent->EnableAlign();
        }
    });
    // Uses the button's real size: w and h were divided by the zoom only for the document
    // arithmetic.
    button->SetBounds(p.X, p.Y, button->GetWidth(), button->GetHeight());
}

// The smart popup's shortcut clicks its button.
bool TCustomViziVodu::SmartPopupShortCut(uint16_t key, ui::TShiftState shift) {
    TViziVoduVDData &root = AbsRootData(GetVDData());
    TVDSmartPopupButton *button = root.FSmartPopupButton.get();
    TCustomViziVodu *owner = root.Viewer() ? root.Viewer() : this;
    if (!button || !owner->FSmartPopupProperties ||
        ui::ShortCut(key, shift) != owner->FSmartPopupProperties->ShortCut) {
        return false;
    }
    // The click handler may hide the button, so nothing here touches it afterwards.
    button->Click();
    return true;
}

} // namespace vizivodu
