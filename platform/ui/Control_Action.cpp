// TControl and its action: the link that makes the control follow the action's state.
#include "platform/ui/Control.h"

#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"

namespace ui {

// Copies an action's caption, enabled state, hint and visibility into the control, both when the
// action is assigned and whenever the link reports a change. SetAction creates the link on first
// use and asks for a free notification, so that Notification can drop the link when the action
// goes away.
TBasicAction *TControl::GetAction() const {
    return FActionLink ? FActionLink->GetAction() : nullptr;
}

void TControl::SetAction(TBasicAction *action) {
    if (action == GetAction()) {
        return;
    }
    // Must come before the link is pointed at the new action: GetAction reads the link and would
    // then no longer return the old one.
    if (TBasicAction *old = GetAction()) {
        old->RemoveFreeNotification(this);
    }
    if (!action) {
        FActionLink.reset();
        return;
    }
    if (!FActionLink) {
        FActionLink = std::make_unique<TBasicActionLink>(this);
        FActionLink->OnChange = [this](TBasicAction *a) { ActionChange(a, acmReplaceAll); };
    }
    FActionLink->SetAction(action);
    action->FreeNotification(this);
    // While the action is still loading, values already set on the control win over the action's.
    ActionChange(action, action->GetComponentState().Contains(rtl::csLoading) ? acmKeepSetValues
                                                                              : acmReplaceAll);
}

void TControl::InitiateAction() {
    if (FActionLink) {
        FActionLink->Update();
    }
}

void TControl::ActionChange(TBasicAction *sender, TActionChangeMode mode) {
    auto *action = dynamic_cast<TCustomAction *>(sender);
    if (!action) {
        return;
    }
    const bool all = mode == acmReplaceAll;
    // In keep mode a caption equal to the control's name counts as unset: "Button1" on Button1 is
    // replaced, "Save" stays.
    if (all || GetCaption().empty() || GetCaption() == GetName()) {
        SetCaption(action->GetCaption());
    }
    // In keep mode a control that is already disabled stays so, even if the action is enabled.
    if (all || GetEnabled()) {
        SetEnabled(action->GetEnabled());
    }
    if (all || GetHint().empty()) {
        SetHint(action->GetHint());
    }
    if (all || GetVisible()) {
        SetVisible(action->GetVisible());
    }
    if (all) {
        OnClick = nullptr; // a click executes the action
    }
}

void TControl::Notification(rtl::TComponent *component, rtl::TOperation operation) {
    TComponent::Notification(component, operation);
    // An action destroyed directly has already let go of the link, which then has none.
    if (operation == rtl::opRemove && FActionLink &&
        (FActionLink->GetAction() == component || !FActionLink->GetAction())) {
        FActionLink.reset();
    }
    if (operation == rtl::opRemove && component == static_cast<TComponent *>(FPopupMenu)) {
        FPopupMenu = nullptr;
    }
}

} // namespace ui
