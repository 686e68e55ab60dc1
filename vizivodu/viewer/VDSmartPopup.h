// The smart popup: a small button a rich-document control shows beside an item (in the editor,
// the caret's) that opens its settings' menu when clicked (without one, raises the control's
// OnSmartPopupClick), and its settings, which the controls publish as SmartPopupProperties. The
// button widens and shows its type's mark while the mouse is over it or its menu is open.
#pragma once

#include "platform/gfx/Colors.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/CustomControl.h"

namespace gfx {
class TCustomImageList;
}
namespace ui {
class TPopupMenu;
}

namespace vizivodu {

class TCustomVDData;
class TCustomVDItemInfo;
class TVDScroller;
class TVDSmartPopupButton;

enum TVDSmartPopupType : uint8_t { vdsptDropDown, vdsptShowDialog, vdsptSimple };
// Where the button goes beside the item's last draw item.
enum TVDSmartPopupPosition : uint8_t {
    vdsppTopLeft,
    vdsppTopRight,
    vdsppBottomRight,
    vdsppBottomLeft
};

class TVDSmartPopupProperties {
public:
    explicit TVDSmartPopupProperties(TVDScroller *viziVodu = nullptr) : ViziVodu(viziVodu) {}
    ~TVDSmartPopupProperties();
    // All settings but the bound button and the owner.
    void Assign(const TVDSmartPopupProperties &source);

    int32_t GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int32_t value);
    // The image list and the menu are forgotten when they are destroyed (the owning control is
    // told of it).
    gfx::TCustomImageList *GetImageList() const { return FImageList; }
    void SetImageList(gfx::TCustomImageList *value);
    // The menu a click opens below the button; nullptr: a click raises OnSmartPopupClick.
    ui::TPopupMenu *GetMenu() const { return FMenu; }
    void SetMenu(ui::TPopupMenu *value);
    gfx::TColor GetColor() const { return FColor; }
    void SetColor(gfx::TColor value);
    gfx::TColor GetHoverColor() const { return FHoverColor; }
    void SetHoverColor(gfx::TColor value);
    gfx::TColor GetLineColor() const { return FLineColor; }
    void SetLineColor(gfx::TColor value);
    gfx::TColor GetHoverLineColor() const { return FHoverLineColor; }
    void SetHoverLineColor(gfx::TColor value);
    const rtl::UnicodeString &GetHint() const { return FHint; }
    // Also the shown button's hint.
    void SetHint(const rtl::UnicodeString &value);
    ui::TShortCut ShortCut = ui::scCtrl | ui::scShift | ui::VK_DOWN;
    TVDSmartPopupType ButtonType = vdsptDropDown;
    TVDSmartPopupPosition Position = vdsppBottomRight;
    TVDSmartPopupButton *GetButton() const { return FButton; }
    // Holds the bound button hot (its menu is open) or lets it go.
    void SetButtonState(bool hot);

    TVDScroller *ViziVodu;

private:
    friend class TVDSmartPopupButton;
    void RepaintButton();
    // The owning control is told when the component goes.
    void WatchComponent(rtl::TComponent *component);
    int32_t FImageIndex = 0;
    gfx::TCustomImageList *FImageList = nullptr;
    gfx::TColor FColor = gfx::clWindow;
    gfx::TColor FHoverLineColor = gfx::clInfoText;
    gfx::TColor FLineColor = gfx::clHighlight;
    gfx::TColor FHoverColor = gfx::clInfoBk;
    ui::TPopupMenu *FMenu = nullptr;
    rtl::UnicodeString FHint;
    TVDSmartPopupButton *FButton = nullptr;
};

class TVDSmartPopupButton : public ui::TCustomControl {
public:
    explicit TVDSmartPopupButton(ui::TComponent *owner);
    ~TVDSmartPopupButton() override;
    TVDSmartPopupProperties *GetSmartPopupProperties() const { return FSmartPopupProperties; }
    // Binds both ways and takes the settings' hint and size (the image list's plus 4, or 20).
    void SetSmartPopupProperties(TVDSmartPopupProperties *value);
    bool IsHot() const { return FHot; }

    // The item the button belongs to, its document and its number there.
    TCustomVDItemInfo *Item = nullptr;
    TCustomVDData *VDData = nullptr;
    int32_t ItemNo = -1;

    // The action runs once the click is processed (a posted message).
    void Click() override;
    void WndProc(ui::TMessage &message) override;

protected:
    void Paint() override;

private:
    friend class TVDSmartPopupProperties;
    static constexpr uint32_t WM_SMARTPOPUPACTION = ui::WM_USER + 100;
    void MouseEntered();
    void MouseLeft();
    void PopupAction();
    bool FHot = false;
    bool FAlwaysHot = false;
    TVDSmartPopupProperties *FSmartPopupProperties = nullptr;
};

} // namespace vizivodu
