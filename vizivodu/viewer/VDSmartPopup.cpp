// The smart popup button and its settings: binding, size, the hot state that widens the button
// and shows its mark, painting, and the click opening the menu or raising the control's
// OnSmartPopupClick.
#include "vizivodu/viewer/VDSmartPopup.h"

#include "vizivodu/document/CVDData.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/gfx/ImgList.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"

namespace vizivodu {

namespace {

// How much wider a hot button is, for its mark.
constexpr int32_t MarkWidth = 10;

} // namespace

// ---- Settings ----

TVDSmartPopupProperties::~TVDSmartPopupProperties() {
    // The button may outlive its settings, so it must lose its pointer to them. Paint then draws
    // nothing, and PopupAction goes on to the control's event.
    if (FButton) {
        FButton->FSmartPopupProperties = nullptr;
    }
}

void TVDSmartPopupProperties::Assign(const TVDSmartPopupProperties &source) {
    // The image list, menu and hint go through their setters, so that this object's own control is
    // asked for the destruction notices and a bound button gets the new hint. The plain fields
    // need only the one repaint at the end.
    SetImageList(source.FImageList);
    SetMenu(source.FMenu);
    FImageIndex = source.FImageIndex;
    FColor = source.FColor;
    FHoverColor = source.FHoverColor;
    FLineColor = source.FLineColor;
    FHoverLineColor = source.FHoverLineColor;
    ShortCut = source.ShortCut;
    ButtonType = source.ButtonType;
    SetHint(source.FHint);
    Position = source.Position;
    RepaintButton();
}

void TVDSmartPopupProperties::RepaintButton() {
    if (FButton) {
        FButton->Invalidate();
    }
}

void TVDSmartPopupProperties::SetImageIndex(int32_t value) {
    // No range check here: Paint skips the image for an index below 0 or past the end of the list.
    FImageIndex = value;
    RepaintButton();
}

void TVDSmartPopupProperties::WatchComponent(rtl::TComponent *component) {
    // Settings without an owning control register for no notice, so their list and menu must
    // outlive them or be cleared first.
    if (component && ViziVodu) {
        component->FreeNotification(ViziVodu);
    }
}

void TVDSmartPopupProperties::SetImageList(gfx::TCustomImageList *value) {
    FImageList = value;
    WatchComponent(value);
    RepaintButton();
}

void TVDSmartPopupProperties::SetMenu(ui::TPopupMenu *value) {
    FMenu = value;
    WatchComponent(value);
}

void TVDSmartPopupProperties::SetColor(TColor value) {
    FColor = value;
    RepaintButton();
}

void TVDSmartPopupProperties::SetHoverColor(TColor value) {
    FHoverColor = value;
    RepaintButton();
}

void TVDSmartPopupProperties::SetLineColor(TColor value) {
    FLineColor = value;
    RepaintButton();
}

void TVDSmartPopupProperties::SetHoverLineColor(TColor value) {
    FHoverLineColor = value;
    RepaintButton();
}

void TVDSmartPopupProperties::SetHint(const rtl::UnicodeString &value) {
    FHint = value;
    if (FButton) {
        FButton->SetHint(value);
    }
}

void TVDSmartPopupProperties::SetButtonState(bool hot) {
    if (!FButton) {
        return;
    }
    // Set before the calls below, because MouseLeft returns early while it is true: cleared
    // afterwards, it would leave the button hot and wide once the menu closes.
    FButton->FAlwaysHot = hot;
    if (hot) {
        FButton->MouseEntered();
    } else {
        FButton->MouseLeft();
    }
}

// ---- The button ----

TVDSmartPopupButton::TVDSmartPopupButton(ui::TComponent *owner) : ui::TCustomControl(owner) {
    SetBounds(0, 0, 20, 20);
}

TVDSmartPopupButton::~TVDSmartPopupButton() {
    if (FSmartPopupProperties) {
        FSmartPopupProperties->FButton = nullptr;
    }
}

void TVDSmartPopupButton::SetSmartPopupProperties(TVDSmartPopupProperties *value) {
    if (FSmartPopupProperties) {
        FSmartPopupProperties->FButton = nullptr;
    }
    FSmartPopupProperties = value;
    if (!value) {
        return;
    }
    value->FButton = this;
    SetShowHint(true);
    SetHint(value->GetHint());
    const gfx::TCustomImageList *images = value->GetImageList();
    // A list of 16 by 16 images gives a 20 by 20 button, which leaves a margin of 2 pixels around
    // the image that Paint draws at (2, 2).
    SetBounds(GetLeft(), GetTop(), images ? images->GetWidth() + 4 : 20,
              images ? images->GetHeight() + 4 : 20);
}

void TVDSmartPopupButton::MouseEntered() {
    // The FHot test makes the widening happen once. When the menu opens with the mouse already
    // over the button, SetButtonState comes here again, and a width of 30 must not grow to 40. A
    // vdsptSimple button has no mark and keeps its width.
    if (!FHot && FSmartPopupProperties && FSmartPopupProperties->ButtonType != vdsptSimple) {
        SetBounds(GetLeft(), GetTop(), GetWidth() + MarkWidth, GetHeight());
    }
    FHot = true;
    Invalidate();
}

void TVDSmartPopupButton::MouseLeft() {
    // The mouse may leave the button for its open menu; the button stays wide until
    // SetButtonState(false) clears the flag.
    if (FAlwaysHot) {
        return;
    }
    if (FHot && FSmartPopupProperties && FSmartPopupProperties->ButtonType != vdsptSimple) {
        SetBounds(GetLeft(), GetTop(), GetWidth() - MarkWidth, GetHeight());
    }
    FHot = false;
    Invalidate();
}

void TVDSmartPopupButton::Click() {
    ui::TCustomControl::Click();
    ui::PostMessage(this, WM_SMARTPOPUPACTION);
}

void TVDSmartPopupButton::WndProc(ui::TMessage &message) {
    switch (message.Msg) {
    case ui::WM_ERASEBKGND:
        // A nonzero result tells Windows that no erasing is needed. With settings bound, Paint
        // fills the whole rectangle itself, and erasing first would flicker.
        message.Result = 1;
        return;
    case ui::CM_MOUSEENTER:
        ui::TCustomControl::WndProc(message);
        MouseEntered();
        return;
    case ui::CM_MOUSELEAVE:
        ui::TCustomControl::WndProc(message);
        MouseLeft();
        return;
    case WM_SMARTPOPUPACTION:
        PopupAction();
        return;
    default:
        ui::TCustomControl::WndProc(message);
    }
}

// The menu opens below the button, which stays hot while it is open. The button may be gone
// when the menu closes (an edit hides it): only the settings are used afterwards.
void TVDSmartPopupButton::PopupAction() {
    TVDSmartPopupProperties *settings = FSmartPopupProperties;
    if (settings && settings->GetMenu()) {
        const gfx::TPoint at = ClientToScreen(gfx::TPoint{0, GetHeight()});
        settings->SetButtonState(true);
        try {
            settings->GetMenu()->Popup(at.X, at.Y);
        } catch (...) {
            settings->SetButtonState(false);
            throw;
        }
        // If the button was destroyed meanwhile, its destructor has cleared FButton and this call
        // does nothing.
        settings->SetButtonState(false);
        return;
    }
    // The button may stand in a page-layout component's window: the event is the document's.
    TCustomVDData *root = VDData ? VDData->GetAbsoluteRootData() : nullptr;
    // Missing settings lead here as well as settings without a menu. A null VDData, a root without
    // a parent control and a control of another class all give a null control, and the click then
    // has no effect.
    if (auto *control = dynamic_cast<TCustomViziVodu *>(root ? root->GetParentControl() : nullptr);
        control && control->OnSmartPopupClick) {
        control->OnSmartPopupClick(control, this);
    }
}

void TVDSmartPopupButton::Paint() {
    if (!FSmartPopupProperties) {
        return;
    }
    const TVDSmartPopupProperties &p = *FSmartPopupProperties;
    gfx::TCanvas &canvas = GetCanvas();
    const int32_t w = GetWidth(), h = GetHeight();
    const TColor line = FHot ? p.GetHoverLineColor() : p.GetLineColor();
    canvas.GetPen().SetColor(line);
    canvas.GetPen().SetStyle(gfx::psSolid);
    canvas.GetPen().SetWidth(1);
    canvas.GetBrush().SetColor(FHot ? p.GetHoverColor() : p.GetColor());
    canvas.GetBrush().SetStyle(gfx::bsSolid);
    canvas.Rectangle(0, 0, w, h);
    if (const gfx::TCustomImageList *images = p.GetImageList();
        images && p.GetImageIndex() >= 0 && p.GetImageIndex() < images->GetCount()) {
        images->Draw(canvas, 2, 2, p.GetImageIndex());
    }
    if (!FHot) {
        return;
    }
    // The mark takes the line colour and lies in the 10 pixels that MouseEntered added. On a 30 by
    // 20 button the triangle's corners are (20, 8), (26, 8) and (23, 11).
    canvas.GetBrush().SetColor(line);
    if (p.ButtonType == vdsptDropDown) {
        canvas.Polygon({{w - 10, h / 2 - 2}, {w - 4, h / 2 - 2}, {w - 7, h / 2 + 1}});
    } else if (p.ButtonType == vdsptShowDialog) {
        // On a 30 by 20 button y is 12, so the three strokes stand at x 20, 23 and 26 and run from
        // 11 to 13.
        const int32_t y = h / 2 + 2;
        for (int32_t x : {w - 10, w - 7, w - 4}) {
            canvas.MoveTo(x, y - 1);
            canvas.LineTo(x, y + 1);
        }
    }
}

} // namespace vizivodu
