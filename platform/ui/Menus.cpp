// Popup menus on Qt's QMenu: the item tree, showing it (or asking the dialog handler), and the
// chosen item's click once the menu has closed.
#include "platform/ui/Menus.h"

#include "platform/gfx/QtBridge_p.h"
#include "platform/ui/DialogHandler.h"
#include "platform/ui/QtBridge_p.h"
#include "platform/ui/WinControl.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <string>
#include <unordered_map>

namespace ui {

// ---- TMenuItem ----

TMenuItem::TMenuItem(TComponent *owner)
    : TComponent(owner), FLife(std::make_shared<TMenuItem *>(this)) {}

// The life token is cleared first, so code holding a locked copy of it reads null and not a dying
// item.
TMenuItem::~TMenuItem() {
    *FLife = nullptr;
    // FAdopted.clear() below destroys the adopted sub-items. With FParent already null their
    // destructors skip Remove, which would otherwise change both lists while they are being
    // emptied.
    for (TMenuItem *item : FItems) {
        item->FParent = nullptr;
    }
    FItems.clear();
    FAdopted.clear();
    // If the parent had adopted this item, Remove also releases the parent's unique_ptr, so
    // deleting the item directly does not lead to a second delete.
    if (FParent) {
        FParent->Remove(this);
    }
}

TMenuItem *TMenuItem::GetItem(int32_t index) const {
    if (index < 0 || index >= GetCount()) {
        throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    return FItems[size_t(index)];
}

int32_t TMenuItem::IndexOf(const TMenuItem *item) const {
    const auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : int32_t(it - FItems.begin());
}

void TMenuItem::Add(TMenuItem *item) {
    Insert(GetCount(), item);
}

// Null is ignored. An item that has a parent, the root of a popup menu and this item itself are
// refused, and both checks throw before anything changes. An index equal to GetCount() appends,
// which is what Add relies on.
void TMenuItem::Insert(int32_t index, TMenuItem *item) {
    if (!item) {
        return;
    }
    if (item->FParent || item->FMenu || item == this) {
        throw EMenuError("Menu inserted twice");
    }
    if (index < 0 || index > GetCount()) {
        throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    FItems.insert(FItems.begin() + index, item);
    item->FParent = this;
    if (!item->GetOwner()) {
        FAdopted.emplace_back(item);
    }
}

void TMenuItem::Remove(TMenuItem *item) {
    const auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it == FItems.end()) {
        return;
    }
    FItems.erase(it);
    item->FParent = nullptr;
    // An item without an owner stays the list's to free: the caller gets it back and holds it.
    const auto adopted = std::find_if(FAdopted.begin(), FAdopted.end(),
                                      [item](const auto &p) { return p.get() == item; });
    // release() must come before erase: erasing a unique_ptr that still holds the item would
    // delete it, for a second time when the caller is the item's own destructor.
    if (adopted != FAdopted.end()) {
        (void)adopted->release();
        FAdopted.erase(adopted);
    }
}

// Climbs to the root, the one item that can have FMenu set. A tree that belongs to no popup menu
// gives nullptr.
TPopupMenu *TMenuItem::GetParentMenu() const {
    const TMenuItem *root = this;
    while (root->FParent) {
        root = root->FParent;
    }
    return root->FMenu;
}

// The walk covers the item itself and the menu's root, so disabling or hiding a parent blocks
// everything below it.
bool TMenuItem::IsSelectable() const {
    if (IsLine()) {
        return false;
    }
    for (const TMenuItem *item = this; item; item = item->FParent) {
        if (!item->FEnabled || !item->FVisible) {
            return false;
        }
    }
    return true;
}

void TMenuItem::Click() {
    if (FEnabled && OnClick) {
        OnClick(this);
    }
}

// ---- Showing ----

namespace {

// The low byte is the virtual key, with the modifier flags outside it: 0x53 with scCtrl becomes
// Ctrl+S. For scNone, or a key that ToQtKey maps to 0, the sequence is empty and the menu shows no
// shortcut.
QKeySequence ToKeySequence(TShortCut shortCut) {
    const int key = qt::ToQtKey(uint16_t(shortCut & 0xFF));
    if (shortCut == scNone || key == 0) {
        return {};
    }
    Qt::KeyboardModifiers mods;
    if (shortCut & scShift) {
        mods |= Qt::ShiftModifier;
    }
    if (shortCut & scCtrl) {
        mods |= Qt::ControlModifier;
    }
    if (shortCut & scAlt) {
        mods |= Qt::AltModifier;
    }
    return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}

using TActionMap = std::unordered_map<QAction *, std::weak_ptr<TMenuItem *>>;

// Recurses into sub-items. Separators and submenu titles are not entered in actions, so ExecNative
// can return only plain entries.
void FillMenu(QMenu &menu, const TMenuItem &parent, TActionMap &actions) {
    for (int32_t i = 0; i < parent.GetCount(); ++i) {
        const TMenuItem &item = *parent.GetItem(i);
        if (!item.GetVisible()) {
            continue;
        }
        if (item.IsLine()) {
            menu.addSeparator();
            continue;
        }
        if (item.GetCount() > 0) {
            QMenu *sub = menu.addMenu(gfx::qt::ToQString(item.GetCaption())); // owned by menu
            sub->setEnabled(item.GetEnabled());
            FillMenu(*sub, item, actions);
            continue;
        }
        QAction *action = menu.addAction(gfx::qt::ToQString(item.GetCaption())); // owned by menu
        action->setEnabled(item.GetEnabled());
        // Choosing a checkable action toggles this temporary QAction only; the item's FChecked is
        // left to the click handler.
        action->setCheckable(item.GetChecked());
        action->setChecked(item.GetChecked());
        action->setStatusTip(gfx::qt::ToQString(item.GetHint()));
        // Only shown: the shortcut works through the control's own keys, not through the menu.
        action->setShortcut(ToKeySequence(item.GetShortCut()));
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setShortcutVisibleInContextMenu(true);
        // A weak token and not a pointer, because events handled while the menu is open may
        // destroy the item.
        actions[action] = item.GetLifeToken();
    }
}

// The desktop's menu, run until it closes; the item chosen, if it still exists. Nobody can
// close a menu on the offscreen platform: there it closes as soon as it has opened.
TMenuItem *ExecNative(const TPopupMenu &popup, gfx::TPoint at) {
    gfx::qt::EnsureApplication();
    QMenu menu;
    TActionMap actions;
    FillMenu(menu, *popup.GetItems(), actions);
    if (menu.isEmpty()) {
        return nullptr;
    }
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        // Queued before exec, which blocks; the timer then fires inside the menu's own event loop
        // and ends it.
        QTimer::singleShot(0, &menu, &QMenu::close);
    }
    // A dismissed menu gives a null action, which is not in the map, so the lookup below also
    // covers that case.
    QAction *chosen = menu.exec(QPoint(at.X, at.Y));
    const auto it = actions.find(chosen);
    if (it == actions.end()) {
        return nullptr;
    }
    const std::shared_ptr<TMenuItem *> item = it->second.lock();
    return item ? *item : nullptr;
}

} // namespace

// ---- TPopupMenu ----

TPopupMenu::TPopupMenu(TComponent *owner)
    : TComponent(owner), FItems(std::make_unique<TMenuItem>(nullptr)) {
    // Marks the root: GetParentMenu finds the menu through it, and Insert refuses to put the root
    // under another item.
    FItems->FMenu = this;
}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::SetPopupComponent(TComponent *component) {
    // An earlier component keeps its link: it may hold this menu as its PopupMenu.
    FPopupComponent = component;
    // Asks the component to report its destruction, so that Notification can clear the pointer
    // before it dangles.
    if (component) {
        component->FreeNotification(this);
    }
}

void TPopupMenu::Notification(rtl::TComponent *component, rtl::TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == rtl::opRemove && component == FPopupComponent) {
        FPopupComponent = nullptr;
    }
}

// The point is stored before OnPopup so the handler can read it, and the handler runs before the
// items are read so it can still change them.
void TPopupMenu::Popup(int32_t x, int32_t y) {
    FPopupPoint = gfx::TPoint{x, y};
    if (OnPopup) {
        OnPopup(this);
    }
    const auto &choose = GetDialogHandler().PopupMenu;
    TMenuItem *chosen = choose ? choose(*this, FPopupPoint) : ExecNative(*this, FPopupPoint);
    // Checked after the menu closes, since a dialog handler may return any item and an item's
    // state may have changed meanwhile.
    if (!chosen || chosen->GetParentMenu() != this || !chosen->IsSelectable()) {
        return;
    }
    // The posted call holds only the life token, so an item freed before the call runs is skipped.
    // Click tests FEnabled again at that point.
    qt::PostCall(nullptr, [life = chosen->GetLifeToken()] {
        if (const std::shared_ptr<TMenuItem *> item = life.lock(); item && *item) {
            (*item)->Click();
        }
    });
}

// The nearest menu wins: one set on the control itself hides those of its parents. A null control
// gives nullptr.
TPopupMenu *FindPopupMenu(const TControl *control) {
    for (const TControl *c = control; c; c = c->GetParent()) {
        if (TPopupMenu *menu = c->GetPopupMenu()) {
            return menu;
        }
    }
    return nullptr;
}

} // namespace ui
