// The viewer's context menu: the right button's release shows the first popup menu of the
// viewer or its parents for the viewer, unless the outermost viewer's OnContextPopup handles
// it or the menu has no automatic popup; a keyboard request shows the menu of the control that
// takes it; a click request over the document shows nothing (the release does).
#include "vizivodu/viewer/ViziVodu.h"

#include "tests/vizivodu/LayoutTestSupport.h"

#include "platform/ui/Application.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/DialogHandler.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vizivodu;

namespace {

// A viewer inside a panel inside a form; the panel has a menu of one item.
class ContextMenu : public ::testing::Test {
protected:
    ContextMenu() : Form(nullptr) {
        Form.SetBounds(50, 50, 400, 300);
        Panel = new ui::TPanel(&Form);
        Panel->SetParent(&Form);
        Panel->SetBounds(10, 10, 350, 250);
        View = new TViziVodu(&Form);
        View->SetStyle(&Style);
        View->SetBounds(20, 30, 300, 200);
        View->SetParent(Panel);
        PanelMenu = new ui::TPopupMenu(&Form);
        auto *item = new ui::TMenuItem(&Form);
        item->SetCaption(u"Item");
        item->OnClick = [this](ui::TComponent *) {
            Clicked.push_back(PanelMenu->GetPopupComponent());
        };
        PanelMenu->GetItems()->Add(item);
        Panel->SetPopupMenu(PanelMenu);
        View->AddNL(u"alpha beta gamma", 0, 0);
        View->Format();
        Form.Show();
    }

    void RightClick(gfx::TPoint p) {
        View->Perform(ui::WM_RBUTTONDOWN, ui::MK_RBUTTON, ui::MakeLParam(p.X, p.Y));
        View->Perform(ui::WM_RBUTTONUP, 0, ui::MakeLParam(p.X, p.Y));
        ui::ProcessPostedMessagesForTesting();
    }

    // Every menu shown, and where; the first item is chosen.
    struct TShown {
        ui::TPopupMenu *Menu;
        gfx::TPoint At;
    };
    std::vector<TShown> Shown;
    std::vector<ui::TComponent *> Clicked;
    // The menu's showing destroys the viewer (an application closing the window, say).
    bool DestroyViewOnShow = false;
    ui::TDialogHandlerScope Handler{ui::TDialogHandler{
        nullptr, nullptr, nullptr, nullptr, nullptr, [this](ui::TPopupMenu &m, gfx::TPoint at) {
            Shown.push_back({&m, at});
            if (DestroyViewOnShow) {
                delete View;
                View = nullptr;
            }
            return m.GetItems()->GetCount() > 0 ? m.GetItems()->GetItem(0) : nullptr;
        }}};

    test::TLayoutStyle Style;
    ui::TForm Form;
    ui::TPanel *Panel;
    TViziVodu *View;
    ui::TPopupMenu *PanelMenu;
};

} // namespace

TEST_F(ContextMenu, ARightClickShowsTheParentsMenuForTheViewer) {
    RightClick({40, 12});
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Menu, PanelMenu);
    EXPECT_EQ(Shown[0].At, View->ClientToScreen({40, 12}));
    EXPECT_EQ(Clicked, (std::vector<ui::TComponent *>{View}));
    // The left button shows nothing.
    View->Perform(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, ui::MakeLParam(40, 12));
    View->Perform(ui::WM_LBUTTONUP, 0, ui::MakeLParam(40, 12));
    EXPECT_EQ(Shown.size(), 1u);
}

TEST_F(ContextMenu, TheRequestIsDeclinedOrTheNearestMenuWins) {
    ui::TPopupMenu own(nullptr);
    struct TCase {
        const char *Name;
        bool Handled;   // OnContextPopup handles the request
        bool OwnMenu;   // the viewer has a menu of its own
        bool AutoPopup; // of the first menu found
        ui::TPopupMenu *Expected;
    };
    const TCase cases[] = {
        {"handled", true, false, true, nullptr},
        {"the viewer's own menu", false, true, true, &own},
        {"the first menu found has no automatic popup", false, true, false, nullptr},
    };
    for (const TCase &c : cases) {
        Shown.clear();
        gfx::TPoint askedAt{-1, -1};
        View->OnContextPopup = [&](ui::TComponent *sender, gfx::TPoint p, bool &handled) {
            EXPECT_EQ(sender, View);
            askedAt = p;
            handled = c.Handled;
        };
        View->SetPopupMenu(c.OwnMenu ? &own : nullptr);
        own.SetAutoPopup(c.AutoPopup);
        RightClick({40, 12});
        EXPECT_EQ(askedAt, (gfx::TPoint{40, 12})) << c.Name;
        ASSERT_EQ(Shown.size(), c.Expected ? 1u : 0u) << c.Name;
        if (c.Expected) {
            EXPECT_EQ(Shown[0].Menu, c.Expected) << c.Name;
            EXPECT_EQ(own.GetPopupComponent(), View) << c.Name;
        }
    }
    View->SetPopupMenu(nullptr);
}

TEST_F(ContextMenu, RequestsByMessageFromTheKeyboardAndByClick) {
    // From the keyboard: the viewer has no menu, its parent shows its own for itself.
    View->Perform(ui::WM_CONTEXTMENU, ui::WPARAM(View), ui::MakeLParam(-1, -1));
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].At, Panel->ClientToScreen({0, 0}));
    ui::ProcessPostedMessagesForTesting();
    EXPECT_EQ(Clicked, (std::vector<ui::TComponent *>{Panel}));
    // A click request over the document itself: the release of the button shows the menu.
    const gfx::TPoint s = View->ClientToScreen({40, 12});
    View->Perform(ui::WM_CONTEXTMENU, ui::WPARAM(View), ui::MakeLParam(s.X, s.Y));
    EXPECT_EQ(Shown.size(), 1u);
    // The menu key on the focused viewer.
    View->KeyPressForTesting(ui::VK_APPS);
    EXPECT_EQ(Shown.size(), 2u);
}

// A click request over a child control that is no window goes on to the class library only
// when the child has a menu other than the viewer's: the child's own menu is its business.
TEST_F(ContextMenu, AClickRequestOverAChildGoesOnOnlyWhenTheChildsMenuDiffers) {
    ui::TPopupMenu own(nullptr), other(nullptr);
    View->SetPopupMenu(&own);
    auto *child = new ui::TPaintBox(&Form);
    child->SetParent(View);
    child->SetBounds(150, 100, 40, 20);
    const gfx::TPoint s = View->ClientToScreen({160, 110});
    struct TCase {
        const char *Name;
        ui::TPopupMenu *ChildMenu;
        size_t Shown;
    };
    const TCase cases[] = {
        {"the viewer's menu", &own, 0},
        {"a menu of its own", &other, 1},
    };
    for (const TCase &c : cases) {
        Shown.clear();
        child->SetPopupMenu(c.ChildMenu);
        View->Perform(ui::WM_CONTEXTMENU, ui::WPARAM(View), ui::MakeLParam(s.X, s.Y));
        EXPECT_EQ(Shown.size(), c.Shown) << c.Name;
    }
    child->SetPopupMenu(nullptr);
    View->SetPopupMenu(nullptr);
}

// The request from the keyboard goes on to the parent, whose menu's showing destroys the viewer:
// the viewer's handling ends there and reads nothing more of the freed control.
TEST_F(ContextMenu, AViewerDestroyedWhileItsKeyboardMenuShowsIsNotReadAgain) {
    DestroyViewOnShow = true;
    View->Perform(ui::WM_CONTEXTMENU, ui::WPARAM(View), ui::MakeLParam(-1, -1));
    EXPECT_EQ(View, nullptr);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Menu, PanelMenu);
    ui::ProcessPostedMessagesForTesting();
    EXPECT_EQ(Clicked, (std::vector<ui::TComponent *>{Panel}));
}
