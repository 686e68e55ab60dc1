// Popup menus: TMenuItem (caption, shortcut, enabled, checked and visible states, OnClick,
// sub-items) and TPopupMenu (its items, automatic popup, the component it was shown for,
// OnPopup, and Popup at a screen point), shown with the desktop's menus.
#pragma once

#include "platform/gfx/Types.h"
#include "platform/rtl/System.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Component.h"
#include "platform/ui/Control.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ui {

class TPopupMenu;

// A caption of "-" makes the item a separator line; "&" marks the next letter as the item's
// access key ("&&" is a plain "&").
inline constexpr char16_t cLineCaption[] = u"-";

// An item of a menu, and the menu of its own sub-items. Items are components: one made with an
// owner is freed by that owner; one added without an owner is freed by the item it was added
// to. An item leaves its parent's list when it is destroyed; an item being destroyed lets go of
// its owned sub-items (their owner frees them).
class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent *owner);
    ~TMenuItem() override;

    const rtl::UnicodeString &GetCaption() const { return FCaption; }
    void SetCaption(const rtl::UnicodeString &value) { FCaption = value; }
    bool IsLine() const { return FCaption == cLineCaption; }
    TShortCut GetShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut value) { FShortCut = value; }
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    bool GetChecked() const { return FChecked; }
    void SetChecked(bool value) { FChecked = value; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    const rtl::UnicodeString &GetHint() const { return FHint; }
    void SetHint(const rtl::UnicodeString &value) { FHint = value; }

    // Sub-items. GetItem with an index outside 0..Count-1 raises EListError
    // "List index out of bounds (%d)"; adding an item that already has a parent raises
    // EMenuError "Menu inserted twice".
    int32_t GetCount() const { return int32_t(FItems.size()); }
    TMenuItem *GetItem(int32_t index) const;
    int32_t IndexOf(const TMenuItem *item) const;
    void Add(TMenuItem *item);
    void Insert(int32_t index, TMenuItem *item);
    // Takes the item out of the list; it is not freed (one added without an owner goes back to
    // the caller, who frees it).
    void Remove(TMenuItem *item);
    TMenuItem *GetParent() const { return FParent; }
    // The popup menu whose items this item is among (nullptr: none).
    TPopupMenu *GetParentMenu() const;
    // An enabled, visible item that every parent up to the menu lets through: what a user can
    // choose.
    bool IsSelectable() const;

    // OnClick when enabled.
    virtual void Click();
    TNotifyEvent OnClick;

    // Follows the item through its lifetime: empty once the item is gone (for calls made
    // after a menu closed).
    std::weak_ptr<TMenuItem *> GetLifeToken() const { return FLife; }

private:
    friend class TPopupMenu;
    rtl::UnicodeString FCaption;
    rtl::UnicodeString FHint;
    TShortCut FShortCut = scNone;
    bool FEnabled = true;
    bool FChecked = false;
    bool FVisible = true;
    TMenuItem *FParent = nullptr;
    TPopupMenu *FMenu = nullptr; // set on the root item of a popup menu only
    std::vector<TMenuItem *> FItems;
    std::vector<std::unique_ptr<TMenuItem>> FAdopted; // items added without an owner
    std::shared_ptr<TMenuItem *> FLife;
};

class EMenuError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

// A menu shown at a point on request (Popup), or by a control's context-menu request when the
// control's PopupMenu is this menu and AutoPopup is on. Popup runs OnPopup, shows the items
// and returns when the menu closes; the chosen item's click runs after that, with the posted
// messages, so a click handler may free the control that showed the menu. Tests choose the
// item through the dialog handler's PopupMenu member; without one, a menu shown on the
// offscreen platform closes at once, choosing nothing.
class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent *owner);
    ~TPopupMenu() override;

    TMenuItem *GetItems() const { return FItems.get(); }
    bool GetAutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool value) { FAutoPopup = value; }
    // The control (or other component) the menu was last shown for; nullptr once it is gone.
    TComponent *GetPopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent *component);
    // The screen point of the last Popup.
    gfx::TPoint GetPopupPoint() const { return FPopupPoint; }

    // Shows the menu with its top-left corner at (x, y) on the screen.
    virtual void Popup(int32_t x, int32_t y);
    TNotifyEvent OnPopup;

protected:
    void Notification(rtl::TComponent *component, rtl::TOperation operation) override;

private:
    std::unique_ptr<TMenuItem> FItems;
    bool FAutoPopup = true;
    TComponent *FPopupComponent = nullptr;
    gfx::TPoint FPopupPoint{};
};

// The first popup menu found on the control or its parents (nullptr: none).
TPopupMenu *FindPopupMenu(const TControl *control);

} // namespace ui
