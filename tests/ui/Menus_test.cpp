// Popup menus: the item tree, the context-menu request of a control (its own menu, its
// parent's, the keyboard's request, OnContextPopup, AutoPopup), the chosen item's click after
// the menu closes, and menus, items and popup components destroyed while referenced.
#include "UiTestSupport.h"

#include "platform/ui/Application.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ui;

namespace {

// A form with a panel that has a menu of "Copy", a line and a disabled "Paste"; inside the
// panel an own-drawn child without a menu of its own.
struct MenuFixture : ::testing::Test {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TPanel *panel = new TPanel(form.get());
    TCustomControl *child = new TCustomControl(form.get());
    TPopupMenu *menu = new TPopupMenu(form.get());
    TMenuItem *copy = NewItem(u"&Copy");
    TMenuItem *line = NewItem(cLineCaption);
    TMenuItem *paste = NewItem(u"&Paste");

    // What happened, in order: "popup", "shown", "click <caption> for <component>".
    std::vector<std::string> log;
    gfx::TPoint shownAt{-100, -100};
    TMenuItem *choice = nullptr; // what the "user" chooses
    TDialogHandlerScope handler{TDialogHandler{nullptr, nullptr, nullptr, nullptr, nullptr,
                                               [this](TPopupMenu &m, gfx::TPoint at) {
                                                   EXPECT_EQ(&m, menu);
                                                   shownAt = at;
                                                   log.push_back("shown");
                                                   return choice;
                                               }}};

    TMenuItem *NewItem(const rtl::UnicodeString &caption) {
        auto *item = new TMenuItem(form.get());
        item->SetCaption(caption);
        item->OnClick = [this](TComponent *sender) {
            const TComponent *c = menu->GetPopupComponent();
            log.push_back("click " +
                          rtl::Utf16ToUtf8(static_cast<TMenuItem *>(sender)->GetCaption()) +
                          " for " +
                          (c == panel   ? "panel"
                           : c == child ? "child"
                                        : "other"));
        };
        menu->GetItems()->Add(item);
        return item;
    }

    void SetUp() override {
        form->SetBounds(100, 100, 300, 200);
        panel->SetParent(form.get());
        panel->SetBounds(10, 10, 200, 150);
        child->SetParent(panel);
        child->SetBounds(20, 20, 50, 40);
        paste->SetEnabled(false);
        panel->SetPopupMenu(menu);
        menu->OnPopup = [this](TComponent *) { log.push_back("popup"); };
        form->Show();
    }

    // The right button's request at a client point of the control.
    LRESULT RequestAt(TControl &control, gfx::TPoint p) {
        const gfx::TPoint s = control.ClientToScreen(p);
        return control.Perform(WM_CONTEXTMENU, WPARAM(&control), MakeLParam(s.X, s.Y));
    }
};

} // namespace

TEST_F(MenuFixture, TheChosenItemClicksOnceTheMenuHasClosedForThePopupComponent) {
    choice = copy;
    EXPECT_EQ(RequestAt(*panel, {5, 6}), 1);
    EXPECT_EQ(shownAt, panel->ClientToScreen({5, 6}));
    EXPECT_EQ(menu->GetPopupPoint(), shownAt);
    EXPECT_EQ(log, (std::vector<std::string>{"popup", "shown"})); // the click is posted
    ProcessPostedMessagesForTesting();
    EXPECT_EQ(log, (std::vector<std::string>{"popup", "shown", "click &Copy for panel"}));
}

TEST_F(MenuFixture, ARequestTheChildLeavesGoesToTheParentsMenu) {
    struct TCase {
        const char *Name;
        bool Keyboard;
        gfx::TPoint Expected; // on the screen
    };
    const TCase cases[] = {
        {"mouse", false, child->ClientToScreen({7, 8})},
        {"keyboard: at the top-left corner of the control that shows it", true,
         panel->ClientToScreen({0, 0})},
    };
    for (const TCase &c : cases) {
        log.clear();
        choice = copy;
        const LPARAM at = c.Keyboard ? MakeLParam(-1, -1)
                                     : MakeLParam(child->ClientToScreen({7, 8}).X,
                                                  child->ClientToScreen({7, 8}).Y);
        EXPECT_EQ(child->Perform(WM_CONTEXTMENU, WPARAM(child), at), 1) << c.Name;
        EXPECT_EQ(shownAt, c.Expected) << c.Name;
        ProcessPostedMessagesForTesting();
        EXPECT_EQ(log, (std::vector<std::string>{"popup", "shown", "click &Copy for panel"}))
            << c.Name;
    }
}

TEST_F(MenuFixture, TheMenuKeyOnAnOwnDrawnControlIsAKeyboardRequest) {
    child->SetPopupMenu(menu);
    choice = copy;
    child->KeyPressForTesting(VK_APPS);
    EXPECT_EQ(shownAt, child->ClientToScreen({0, 0}));
    log.clear();
    child->KeyPressForTesting(VK_F10, {ssShift});
    EXPECT_EQ(log, (std::vector<std::string>{"popup", "shown"}));
    ProcessPostedMessagesForTesting();
    EXPECT_EQ(log.back(), "click &Copy for child");
}

TEST_F(MenuFixture, NothingIsShownOrClickedWhenTheRequestIsDeclined) {
    // A disabled item, a line, or an item of another menu clicks nothing though the menu was
    // shown.
    TPopupMenu other(nullptr);
    auto *foreign = new TMenuItem(&other);
    foreign->SetCaption(u"Foreign");
    other.GetItems()->Add(foreign);
    struct TChoiceCase {
        const char *Name;
        TMenuItem *Choice;
    };
    for (const TChoiceCase &c :
         {TChoiceCase{"disabled", paste}, TChoiceCase{"line", line},
          TChoiceCase{"another menu's", foreign}, TChoiceCase{"none", nullptr}}) {
        log.clear();
        choice = c.Choice;
        RequestAt(*panel, {5, 5});
        ProcessPostedMessagesForTesting();
        EXPECT_EQ(log, (std::vector<std::string>{"popup", "shown"})) << c.Name;
    }
    // Handled by OnContextPopup, or a menu without automatic popup: no menu at all.
    choice = copy;
    gfx::TPoint askedAt{};
    panel->OnContextPopup = [&](TComponent *, gfx::TPoint p, bool &handled) {
        askedAt = p;
        handled = true;
    };
    log.clear();
    EXPECT_EQ(RequestAt(*panel, {5, 6}), 1);
    EXPECT_EQ(askedAt, (gfx::TPoint{5, 6}));
    panel->OnContextPopup = nullptr;
    menu->SetAutoPopup(false);
    EXPECT_EQ(RequestAt(*panel, {5, 6}), 0);
    ProcessPostedMessagesForTesting();
    EXPECT_TRUE(log.empty());
}

TEST_F(MenuFixture, DestroyedMenusItemsAndComponentsAreForgotten) {
    choice = copy;
    RequestAt(*child, {1, 1});
    EXPECT_EQ(menu->GetPopupComponent(), panel);
    // An item freed after it was chosen, before its click runs: nothing runs.
    copy->Free();
    choice = nullptr;
    EXPECT_EQ(menu->GetItems()->IndexOf(line), 0);
    ProcessPostedMessagesForTesting();
    EXPECT_EQ(log, (std::vector<std::string>{"popup", "shown"}));
    // The popup component goes: the menu forgets it.
    child->SetPopupMenu(menu);
    RequestAt(*child, {1, 1});
    EXPECT_EQ(menu->GetPopupComponent(), child);
    child->Free();
    EXPECT_EQ(menu->GetPopupComponent(), nullptr);
    // The menu goes: the panel forgets it and a request reaches nobody's menu.
    menu->Free();
    EXPECT_EQ(panel->GetPopupMenu(), nullptr);
    EXPECT_EQ(RequestAt(*panel, {5, 5}), 0);
}

TEST(Menus, TheItemTree) {
    TPopupMenu menu(nullptr);
    TMenuItem *root = menu.GetItems();
    auto *owned = new TMenuItem(&menu);
    root->Add(owned);
    // An item without an owner belongs to the item it is added to.
    auto *sub = new TMenuItem(nullptr);
    owned->Add(sub);
    auto *subSub = new TMenuItem(nullptr);
    sub->Add(subSub);
    EXPECT_EQ(subSub->GetParentMenu(), &menu);
    EXPECT_EQ(root->GetItem(0), owned);
    EXPECT_THROW(
        {
            try {
                root->GetItem(1);
            } catch (const rtl::EListError &e) {
                EXPECT_EQ(e.Message(), u"List index out of bounds (1)");
                throw;
            }
        },
        rtl::EListError);
    EXPECT_THROW(root->Add(sub), EMenuError);
    // Disabled or hidden anywhere above: not selectable.
    EXPECT_TRUE(subSub->IsSelectable());
    sub->SetVisible(false);
    EXPECT_FALSE(subSub->IsSelectable());
    sub->SetVisible(true);
    owned->SetEnabled(false);
    EXPECT_FALSE(subSub->IsSelectable());
    // Removing gives an unowned item back to the caller.
    owned->Remove(sub);
    const std::unique_ptr<TMenuItem> back(sub);
    EXPECT_EQ(owned->GetCount(), 0);
    EXPECT_EQ(subSub->GetParent(), sub);
}

TEST(Menus, AMenuShownOffscreenWithoutAHandlerClosesChoosingNothing) {
    TDialogHandlerScope none{TDialogHandler{}};
    TPopupMenu menu(nullptr);
    bool clicked = false;
    auto *item = new TMenuItem(&menu);
    item->SetCaption(u"&Open");
    item->SetShortCut(ShortCut('O', {ssCtrl}));
    item->SetChecked(true);
    item->OnClick = [&](TComponent *) { clicked = true; };
    menu.GetItems()->Add(item);
    auto *group = new TMenuItem(&menu);
    group->SetCaption(u"More");
    menu.GetItems()->Add(group);
    auto *inner = new TMenuItem(&menu);
    inner->SetCaption(u"Inner");
    group->Add(inner);
    menu.Popup(50, 60);
    ProcessPostedMessagesForTesting();
    EXPECT_FALSE(clicked);
    EXPECT_EQ(menu.GetPopupPoint(), (gfx::TPoint{50, 60}));
}
