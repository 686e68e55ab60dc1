// Actions, their links to clients, and action lists.
#include "platform/ui/ActnList.h"

#include "platform/rtl/ScopeExit.h"

#include <algorithm>

namespace ui {

// Packs a key and its modifiers into one 16-bit value. The key is cut to its low byte so it cannot
// reach the modifier bits: key 0x53 with ssCtrl gives 0x4053, and with ssShift as well 0x6053.
TShortCut ShortCut(uint16_t key, TShiftState shift) {
    TShortCut s = TShortCut(key & 0xFF);
    s |= shift.Contains(ssShift) ? scShift : 0;
    s |= shift.Contains(ssCtrl) ? scCtrl : 0;
    s |= shift.Contains(ssAlt) ? scAlt : 0;
    return s;
}

// --- links -----------------------------------------------------------------------------------

TBasicActionLink::~TBasicActionLink() {
    if (FAction) {
        FAction->UnRegisterChanges(this);
    }
}

// FAction is not assigned here: UnRegisterChanges and RegisterChanges set it together with the
// action's client list, so the two sides stay in step. Null just unlinks.
void TBasicActionLink::SetAction(TBasicAction *action) {
    if (action == FAction) {
        return;
    }
    if (FAction) {
        FAction->UnRegisterChanges(this);
    }
    if (action) {
        action->RegisterChanges(this);
    }
}

bool TBasicActionLink::Execute(rtl::TComponent *component) {
    TBasicAction *action = FAction;
    if (!action) {
        return false;
    }
    action->SetActionComponent(component);
    // Runs on leaving the function, after the result is computed or when a handler throws. It
    // reads FAction again instead of the local pointer, because a destroyed action has set FAction
    // to null in its destructor.
    const rtl::TScopeExit reset([this]() noexcept {
        // The action may have been freed by its own execution (and the link told).
        if (FAction) {
            FAction->SetActionComponent(nullptr);
        }
    });
    return action->Execute();
}

bool TBasicActionLink::Update() {
    return FAction && FAction->Update();
}

void TBasicActionLink::Change() {
    if (OnChange) {
        OnChange(FAction);
    }
}

// --- actions ---------------------------------------------------------------------------------

TBasicAction::~TBasicAction() {
    // The links are cleared directly. UnRegisterChanges would erase from FClients while this loop
    // walks it.
    for (TBasicActionLink *link : FClients) {
        link->FAction = nullptr;
    }
}

// The result tells whether a handler was there, not whether it achieved anything. TContainedAction
// falls back to this when its list has not handled the action.
bool TBasicAction::Execute() {
    if (!OnExecute) {
        return false;
    }
    OnExecute(this);
    return true;
}

bool TBasicAction::Update() {
    if (!OnUpdate) {
        return false;
    }
    OnUpdate(this);
    return true;
}

// Moves a link here from whatever action it had. A link that is already registered is ignored, so
// FClients holds it once and one change tells it once.
void TBasicAction::RegisterChanges(TBasicActionLink *link) {
    if (!link || link->FAction == this) {
        return;
    }
    if (link->FAction) {
        link->FAction->UnRegisterChanges(link);
    }
    link->FAction = this;
    FClients.push_back(link);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink *link) {
    // A link that belongs to another action is left alone, so a late or repeated call does no harm
    // to the new registration.
    if (link && link->FAction == this) {
        std::erase(FClients, link);
        link->FAction = nullptr;
    }
}

void TBasicAction::Change() {
    if (OnChange) {
        OnChange(this);
    }
    // A client may leave while being told.
    const std::vector<TBasicActionLink *> clients = FClients;
    for (TBasicActionLink *link : clients) {
        // The address is looked up before the link is used, since a link destroyed by an earlier
        // client has taken itself out of FClients. Links added during the round are not in the
        // copy and are not told in this round.
        if (std::find(FClients.begin(), FClients.end(), link) != FClients.end()) {
            link->Change();
        }
    }
}

// The list keeps plain pointers, so the action must take itself out before it is gone. The base
// destructor then clears the links.
TContainedAction::~TContainedAction() {
    SetActionList(nullptr);
}

// Keeps FActionList and the list's FActions in agreement. A new member goes to the end, so joining
// a list of three gives it index 3. No Change is sent.
void TContainedAction::SetActionList(TCustomActionList *list) {
    if (list == FActionList) {
        return;
    }
    if (FActionList) {
        std::erase(FActionList->FActions, this);
    }
    FActionList = list;
    if (list) {
        list->FActions.push_back(this);
    }
}

void TContainedAction::SetCategory(const rtl::UnicodeString &category) {
    if (category != FCategory) {
        FCategory = category;
        Change();
    }
}

int32_t TContainedAction::GetIndex() const {
    if (!FActionList) {
        return -1;
    }
    const auto &all = FActionList->FActions;
    return int32_t(std::find(all.begin(), all.end(), this) - all.begin());
}

// The list's OnExecute comes first, and when it sets handled the action's own OnExecute does not
// run. Without a list, or when the list leaves it unhandled, the base version calls the action's
// handler.
bool TContainedAction::Execute() {
    return (FActionList && FActionList->ExecuteAction(this)) || TBasicAction::Execute();
}

bool TContainedAction::Update() {
    return (FActionList && FActionList->UpdateAction(this)) || TBasicAction::Update();
}

void TContainedAction::SetParentComponent(rtl::TComponent *parent) {
    // A parent that is not an action list, or is null, leaves the current list as it is.
    if (auto *list = dynamic_cast<TCustomActionList *>(parent)) {
        SetActionList(list);
    }
}

void TCustomAction::SetCaption(const rtl::UnicodeString &caption) {
    // Equal values send no Change. A client that writes the same caption back while being told
    // therefore does not start another round; the other setters compare for the same reason.
    if (caption != FCaption) {
        FCaption = caption;
        Change();
    }
}

void TCustomAction::SetChecked(bool checked) {
    if (checked == FChecked) {
        return;
    }
    // Set before the group is scanned, so handlers called by the others' changes already see this
    // action as checked.
    FChecked = checked;
    if (checked && FGroupIndex > 0 && GetActionList()) {
        // The count and the entry are read afresh on each pass, because unchecking another action
        // runs change handlers that may alter the list.
        for (int32_t i = 0; i < GetActionList()->GetActionCount(); ++i) {
            auto *other = dynamic_cast<TCustomAction *>(GetActionList()->GetAction(i));
            if (other && other != this && other->FGroupIndex == FGroupIndex) {
                // The nested call cannot spread further, as the group is scanned only when
                // checking. The others announce their change before this action announces its own.
                other->SetChecked(false);
            }
        }
    }
    Change();
}

void TCustomAction::SetEnabled(bool enabled) {
    // While the list is in asSuspendedEnabled, a request to disable is turned into one to enable,
    // so an action that is already enabled stays so and sends no Change.
    if (GetActionList() && GetActionList()->GetState() == asSuspendedEnabled) {
        enabled = true;
    }
    if (enabled != FEnabled) {
        FEnabled = enabled;
        Change();
    }
}

void TCustomAction::SetHint(const rtl::UnicodeString &hint) {
    if (hint != FHint) {
        FHint = hint;
        Change();
    }
}

void TCustomAction::SetImageIndex(TImageIndex index) {
    if (index != FImageIndex) {
        FImageIndex = index;
        Change();
    }
}

void TCustomAction::SetShortCut(TShortCut shortCut) {
    if (shortCut != FShortCut) {
        FShortCut = shortCut;
        Change();
    }
}

void TCustomAction::SetVisible(bool visible) {
    if (visible != FVisible) {
        FVisible = visible;
        Change();
    }
}

void TCustomAction::SetAutoCheck(bool value) {
    if (value != FAutoCheck) {
        FAutoCheck = value;
        Change();
    }
}

void TCustomAction::SetGroupIndex(int32_t index) {
    if (index == FGroupIndex) {
        return;
    }
    FGroupIndex = index;
    if (FChecked) {
        // With FChecked still true, SetChecked(true) would return at once. Both branches end in
        // one Change for this action, which also reports the new group index.
        FChecked = false; // checked again below, unchecking the new group's others
        SetChecked(true);
    } else {
        Change();
    }
}

bool TCustomAction::Execute() {
    if (GetActionList() && GetActionList()->GetState() != asNormal) {
        return false;
    }
    // Enabled must be current before it is tested below, since an OnUpdate handler may just now
    // disable the action.
    Update();
    // A checked action in a nonzero group stays checked when executed again, as a radio button
    // does; with group 0 it toggles on and off. This happens before the handlers, so OnExecute
    // sees the new Checked value.
    if (FEnabled && FAutoCheck && (!FChecked || FGroupIndex == 0)) {
        SetChecked(!FChecked);
    }
    return FEnabled && TContainedAction::Execute();
}

bool TCustomAction::Update() {
    if (GetActionList() && GetActionList()->GetState() != asNormal) {
        return false;
    }
    const bool handled = TContainedAction::Update();
    // The list's OnExecute counts as a handler too, so an action without its own OnExecute is not
    // disabled when its list may execute it.
    const bool executable = OnExecute || (GetActionList() && GetActionList()->OnExecute);
    if (!handled && FDisableIfNoHandler && !executable) {
        SetEnabled(false);
    }
    return handled;
}

TAction::TAction(rtl::TComponent *owner) : TCustomAction(owner) {
    // The field starts as false in TCustomAction; this constructor makes true the starting value
    // for TAction.
    SetDisableIfNoHandler(true);
}

// The table is built on the first call and shared afterwards. Each Default equals the value a new
// TAction has, so DisableIfNoHandler says true as its constructor sets it, not false as the base
// field does. Change a starting value and its Default together.
const rtl::TClassInfo &TAction::StaticClassInfo() {
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<TAction>("TAction", &TComponent::StaticClassInfo())
            .Bool("AutoCheck", &TAction::GetAutoCheck, &TAction::SetAutoCheck)
            .Default(false)
            .Str("Caption", &TAction::GetCaption, &TAction::SetCaption)
            .Str("Category", &TAction::GetCategory, &TAction::SetCategory)
            .Bool("Checked", &TAction::GetChecked, &TAction::SetChecked)
            .Default(false)
            .Bool("DisableIfNoHandler", &TAction::GetDisableIfNoHandler,
                  &TAction::SetDisableIfNoHandler)
            .Default(true)
            .Bool("Enabled", &TAction::GetEnabled, &TAction::SetEnabled)
            .Default(true)
            .Int("GroupIndex", &TAction::GetGroupIndex, &TAction::SetGroupIndex)
            .Default(0)
            .Str("Hint", &TAction::GetHint, &TAction::SetHint)
            .Int("ImageIndex", &TAction::GetImageIndex, &TAction::SetImageIndex)
            .Default(-1)
            .Int("ShortCut", &TAction::GetShortCut, &TAction::SetShortCut)
            .Default(scNone)
            .Bool("Visible", &TAction::GetVisible, &TAction::SetVisible)
            .Default(true)
            .Build();
    return info;
}

// --- action lists ----------------------------------------------------------------------------

TCustomActionList::TCustomActionList(rtl::TComponent *owner) : TComponent(owner) {
    // The callback captures this, which holds because the link is a member and lives no longer
    // than the list. SetImages registers it with the image list.
    FImageChangeLink.OnChange = [this](gfx::TCustomImageList *) { Change(); };
}

TCustomActionList::~TCustomActionList() {
    // The actions stay with their owner, without a list.
    while (!FActions.empty()) {
        // SetActionList erases the action from FActions, which is what makes the loop end. Taking
        // the last one avoids shifting the rest.
        FActions.back()->SetActionList(nullptr);
    }
}

TContainedAction *TCustomActionList::GetAction(int32_t index) const {
    // Any index outside the list gives null, including the -1 that GetIndex returns for an action
    // without a list.
    return index >= 0 && index < GetActionCount() ? FActions[size_t(index)] : nullptr;
}

void TCustomActionList::SetImages(gfx::TCustomImageList *images) {
    if (images == FImages) {
        return;
    }
    if (FImages) {
        // The single change link and the free notification leave the old image list before they
        // are given to the new one. Otherwise changes of the old images would still reach this
        // list.
        FImages->UnRegisterChanges(&FImageChangeLink);
        FImages->RemoveFreeNotification(this);
    }
    FImages = images;
    if (images) {
        images->RegisterChanges(&FImageChangeLink);
        images->FreeNotification(this);
    }
    Change();
}

void TCustomActionList::SetState(TActionListState state) {
    if (state == FState) {
        return;
    }
    FState = state;
    if (state == asSuspendedEnabled) {
        for (TContainedAction *a : std::vector<TContainedAction *>(FActions)) {
            if (auto *action = dynamic_cast<TCustomAction *>(a)) {
                // The previous Enabled values are not kept, so going back to asNormal leaves the
                // actions enabled until something disables them.
                action->SetEnabled(true);
            }
        }
    }
}

bool TCustomActionList::ExecuteAction(TBasicAction *action) {
    // Starts as false, so a handler that does not touch it lets the action's own OnExecute run.
    bool handled = false;
    if (OnExecute) {
        OnExecute(action, handled);
    }
    return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction *action) {
    bool handled = false;
    if (OnUpdate) {
        OnUpdate(action, handled);
    }
    return handled;
}

bool TCustomActionList::IsShortCut(TShortCut shortCut) {
    if (shortCut == scNone) {
        return false;
    }
    // The loop walks a copy because the handlers run by Update may add actions to the list or take
    // them out.
    for (TContainedAction *a : std::vector<TContainedAction *>(FActions)) {
        auto *action = dynamic_cast<TCustomAction *>(a);
        if (!action || action->GetShortCut() != shortCut) {
            continue;
        }
        action->Update();
        // Tested after Update, which may have changed both. A disabled or hidden match does not
        // end the search: another action with the same shortcut may still take it.
        if (action->GetEnabled() && action->GetVisible()) {
            action->Execute();
            return true;
        }
    }
    return false;
}

void TCustomActionList::GetChildren(const std::function<void(rtl::TComponent *)> &proc,
                                    rtl::TComponent *root) {
    for (TContainedAction *action : FActions) {
        // Actions owned by some other component are passed over, so they are not reported as part
        // of this root.
        if (action->GetOwner() == root) {
            proc(action);
        }
    }
}

void TCustomActionList::Change() {
    if (OnChange) {
        OnChange(this);
    }
    // The actions' clients follow the images too.
    for (TContainedAction *action : std::vector<TContainedAction *>(FActions)) {
        action->Change();
    }
}

void TCustomActionList::Notification(rtl::TComponent *component, rtl::TOperation operation) {
    if (operation == rtl::opRemove && component == FImages) {
        // Cleared directly, since SetImages(nullptr) would call back into the image list that is
        // being removed.
        FImages = nullptr; // its change link is already gone with it
        Change();
    }
}

const rtl::TClassInfo &TActionList::StaticClassInfo() {
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<TActionList>("TActionList", &TComponent::StaticClassInfo())
            .Reference("Images", &TActionList::GetImages, &TActionList::SetImages)
            .Build();
    return info;
}

const rtl::TClassInfo &TActionManager::StaticClassInfo() {
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<TActionManager>("TActionManager", &TComponent::StaticClassInfo())
            .Reference("Images", &TActionManager::GetImages, &TActionManager::SetImages)
            .Str("Style", &TActionManager::GetStyle, &TActionManager::SetStyle)
            .Stored([](const TActionManager &m) { return m.GetStyle() != u"Platform Default"; })
            .Build();
    return info;
}

} // namespace ui
