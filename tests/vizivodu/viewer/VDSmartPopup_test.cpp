// The smart popup button: its size without and with an image list, widening while hot unless
// simple, held hot while its action runs, the hint following the settings, the editor binding
// it to the caret's item and placing it beside that item as the position says, its shortcut
// and click raising OnSmartPopupClick or opening the settings' menu below it, and typing
// hiding it.
#include "vizivodu/viewer/VDSmartPopup.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/layout/formatting/DLines.h"
#include "vizivodu/viewer/VDVDData.h"

#include "platform/gfx/ImgList.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogHandler.h"
#include "platform/ui/Menus.h"

#include <gtest/gtest.h>

using namespace vizivodu;

namespace {

// "abc def" and "ghi" in an editor, the caret in "def" of item 0.
struct TPopupFixture : test::TEditorFixture {
    TPopupFixture() : test::TEditorFixture({u"abc def", u"ghi"}) {
        Form.Show();
        SetCaret(0, 6);
        Editor->OnSmartPopupClick = [this](TCustomViziVodu *sender, TVDSmartPopupButton *b) {
            Sender = sender;
            Clicked = b;
        };
    }
    TVDSmartPopupButton *Button() { return Doc().GetSmartPopupButton(); }
    // "abc def" of two items, the second continuing the line, over "ghi"; the caret in "def".
    void CaretInAContinuedItem() {
        Doc().Clear();
        Doc().AddNL(u"abc ", 0, 0);
        Doc().AddNL(u"def", 0, -1);
        Doc().AddNL(u"ghi", 0, 0);
        Editor->Format();
        SetCaret(1, 2);
    }
    TCustomViziVodu *Sender = nullptr;
    TVDSmartPopupButton *Clicked = nullptr;
};

} // namespace

TEST(SmartPopup, TheButtonsSizeAndItsHotWidening) {
    struct TCase {
        const char *Name;
        int32_t ImageSize; // 0: no image list
        TVDSmartPopupType Type;
        int32_t Width, HotWidth;
    };
    const TCase cases[] = {
        {"NoImageList", 0, vdsptDropDown, 20, 30},
        {"SixteenPixelImages", 16, vdsptShowDialog, 20, 30},
        {"LargerImages", 24, vdsptDropDown, 28, 38},
        {"SimpleDoesNotWiden", 0, vdsptSimple, 20, 20},
    };
    for (const TCase &c : cases) {
        TPopupFixture f;
        gfx::TCustomImageList images(nullptr, std::max(c.ImageSize, 1), std::max(c.ImageSize, 1));
        f.Editor->GetSmartPopupProperties().ButtonType = c.Type;
        if (c.ImageSize > 0) {
            f.Editor->GetSmartPopupProperties().SetImageList(&images);
        }
        f.Editor->SetSmartPopupVisible(true);
        ASSERT_NE(f.Button(), nullptr) << c.Name;
        EXPECT_EQ(f.Button()->GetWidth(), c.Width) << c.Name;
        EXPECT_EQ(f.Button()->GetHeight(), c.ImageSize > 0 ? c.ImageSize + 4 : 20) << c.Name;
        f.Button()->Perform(ui::CM_MOUSEENTER);
        EXPECT_TRUE(f.Button()->IsHot()) << c.Name;
        EXPECT_EQ(f.Button()->GetWidth(), c.HotWidth) << c.Name;
        f.Button()->Perform(ui::CM_MOUSEENTER); // once hot, no further widening
        EXPECT_EQ(f.Button()->GetWidth(), c.HotWidth) << c.Name;
        f.Button()->Perform(ui::CM_MOUSELEAVE);
        EXPECT_EQ(f.Button()->GetWidth(), c.Width) << c.Name;
        f.Editor->SetSmartPopupVisible(false);
    }
}

TEST(SmartPopup, AButtonHeldHotStaysHotWhenTheMouseLeaves) {
    TPopupFixture f;
    f.Editor->SetSmartPopupVisible(true);
    TVDSmartPopupProperties &p = f.Editor->GetSmartPopupProperties();
    p.SetButtonState(true);
    f.Button()->Perform(ui::CM_MOUSELEAVE);
    EXPECT_TRUE(f.Button()->IsHot());
    EXPECT_EQ(f.Button()->GetWidth(), 30);
    p.SetButtonState(false);
    EXPECT_FALSE(f.Button()->IsHot());
    EXPECT_EQ(f.Button()->GetWidth(), 20);
}

TEST(SmartPopup, TheHintFollowsTheSettingsWhileShown) {
    TPopupFixture f;
    f.Editor->GetSmartPopupProperties().SetHint(u"Actions");
    f.Editor->SetSmartPopupVisible(true);
    EXPECT_EQ(f.Button()->GetHint(), u"Actions");
    EXPECT_TRUE(f.Button()->GetShowHint());
    f.Editor->GetSmartPopupProperties().SetHint(u"Other actions");
    EXPECT_EQ(f.Button()->GetHint(), u"Other actions");
}

TEST(SmartPopup, TheEditorPlacesItBesideTheCaretsItemAsThePositionSays) {
    TPopupFixture f;
    f.CaretInAContinuedItem();
    const TVDDrawLineInfo &d = *f.Doc().DrawItems[1];
    const rtl::TPoint origin = f.Editor->DocumentToClient(rtl::TPoint{0, 0});
    struct TCase {
        TVDSmartPopupPosition Position;
        int32_t Left, Top;
    };
    const TCase cases[] = {
        {vdsppBottomRight, d.Left + d.Width, d.Top + d.Height},
        {vdsppBottomLeft, d.Left - 20, d.Top + d.Height},
        {vdsppTopRight, d.Left + d.Width, 0}, // clamped to the top
    };
    for (const TCase &c : cases) {
        f.Editor->GetSmartPopupProperties().Position = c.Position;
        f.Editor->SetSmartPopupVisible(true);
        ASSERT_NE(f.Button(), nullptr);
        EXPECT_EQ(f.Button()->Item, f.Doc().GetItem(1));
        EXPECT_EQ(f.Button()->ItemNo, 1);
        EXPECT_EQ(f.Button()->VDData, &f.Doc());
        EXPECT_EQ(f.Button()->GetParent(), f.Editor);
        EXPECT_EQ(f.Button()->GetLeft(), c.Left + origin.X) << int(c.Position);
        EXPECT_EQ(f.Button()->GetTop(), c.Top + origin.Y) << int(c.Position);
        f.Editor->SetSmartPopupVisible(false);
    }
}

// A page-layout component that shows the document at twice its size and moves the button by
// (7, 3) in its own view.
class TZoomingPopupLayout : public IVDRazavIrezIzirInterface {
public:
    int32_t GetZoomPercent() override { return 200; }
    void AdjustSmartPopupPoint(rtl::TPoint &p) override { p.X += 7, p.Y += 3; }
};

// Under a zooming component the button keeps its size on the screen, so beside the item it
// takes half its size in the document; the component then has the last word on the point.
TEST(SmartPopup, AZoomingPageLayoutPlacesItByHalfItsSizeAndAdjustsThePoint) {
    TZoomingPopupLayout layout; // outlives the editor
    TPopupFixture f;
    f.Editor->OnGetRazavIrezIzirInterface =
        [&layout](ui::TComponent *, IVDRazavIrezIzirInterface *&ifc) { ifc = &layout; };
    f.CaretInAContinuedItem();
    const TVDDrawLineInfo &d = *f.Doc().DrawItems[1];
    const rtl::TPoint origin = f.Editor->DocumentToClient(rtl::TPoint{0, 0});
    f.Editor->GetSmartPopupProperties().Position = vdsppBottomLeft;
    f.Editor->SetSmartPopupVisible(true);
    ASSERT_NE(f.Button(), nullptr);
    const int32_t halfWidth = f.Button()->GetWidth() / 2;
    EXPECT_EQ(f.Button()->GetLeft(), d.Left - halfWidth + origin.X + 7);
    EXPECT_EQ(f.Button()->GetTop(), d.Top + d.Height + origin.Y + 3);
}

TEST(SmartPopup, ItsShortcutAndClickRaiseTheEventAfterTheClick) {
    TPopupFixture f;
    f.Editor->SetSmartPopupVisible(true);
    TVDSmartPopupButton *button = f.Button();
    f.Editor->KeyPressForTesting(ui::VK_DOWN, {ui::ssCtrl, ui::ssShift});
    EXPECT_EQ(f.Clicked, nullptr); // posted
    ui::ProcessPostedMessagesForTesting();
    EXPECT_EQ(f.Clicked, button);
    EXPECT_EQ(f.Sender, f.Editor);
    // Without a handler a click does nothing.
    f.Editor->OnSmartPopupClick = nullptr;
    button->Click();
    EXPECT_NO_THROW(ui::ProcessPostedMessagesForTesting());
}

TEST(SmartPopup, AnEditEvenByTheButtonsOwnHandlerHidesIt) {
    TPopupFixture f;
    f.Editor->SetSmartPopupVisible(true);
    f.Editor->TypeTextForTesting(u"x");
    EXPECT_FALSE(f.Editor->GetSmartPopupVisible());
    f.Editor->SetSmartPopupVisible(true);
    f.Editor->OnSmartPopupClick = [&](TCustomViziVodu *, TVDSmartPopupButton *) {
        f.Editor->InsertText(u"inserted ");
    };
    f.Button()->Click();
    ui::ProcessPostedMessagesForTesting();
    EXPECT_FALSE(f.Editor->GetSmartPopupVisible());
    EXPECT_EQ(f.Text(), "abc dxinserted ef¶ghi");
}

TEST(SmartPopup, AClickOpensTheMenuBelowTheButtonHeldHotWhileItIsOpen) {
    TPopupFixture f;
    ui::TPopupMenu menu(nullptr);
    auto *item = new ui::TMenuItem(&menu);
    menu.GetItems()->Add(item);
    int32_t clicks = 0;
    item->OnClick = [&](ui::TComponent *) { ++clicks; };
    f.Editor->GetSmartPopupProperties().SetMenu(&menu);
    gfx::TPoint shownAt{};
    bool hotWhileOpen = false;
    int32_t widthWhileOpen = 0;
    ui::TDialogHandlerScope handler{ui::TDialogHandler{
        nullptr, nullptr, nullptr, nullptr, nullptr, [&](ui::TPopupMenu &, gfx::TPoint at) {
            shownAt = at;
            hotWhileOpen = f.Button()->IsHot();
            widthWhileOpen = f.Button()->GetWidth();
            f.Button()->Perform(ui::CM_MOUSELEAVE); // the mouse moves into the menu
            return item;
        }}};
    for (TVDSmartPopupPosition position : {vdsppBottomRight, vdsppBottomLeft}) {
        f.Editor->GetSmartPopupProperties().Position = position;
        f.Editor->SetSmartPopupVisible(true);
        TVDSmartPopupButton *button = f.Button();
        ASSERT_NE(button, nullptr);
        const gfx::TPoint below = button->ClientToScreen(gfx::TPoint{0, button->GetHeight()});
        button->Click();
        ui::ProcessPostedMessagesForTesting();
        EXPECT_EQ(shownAt, below) << int(position);
        EXPECT_TRUE(hotWhileOpen);
        EXPECT_EQ(widthWhileOpen, 30);
        EXPECT_FALSE(button->IsHot());
        EXPECT_EQ(button->GetWidth(), 20);
        f.Editor->SetSmartPopupVisible(false);
    }
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(f.Clicked, nullptr); // the menu takes the event's place
}

TEST(SmartPopup, ADestroyedMenuOrImageListIsForgotten) {
    TPopupFixture f;
    auto menu = std::make_unique<ui::TPopupMenu>(nullptr);
    auto images = std::make_unique<gfx::TCustomImageList>(nullptr, 16, 16);
    TVDSmartPopupProperties &p = f.Editor->GetSmartPopupProperties();
    p.SetMenu(menu.get());
    p.SetImageList(images.get());
    f.Editor->SetSmartPopupVisible(true);
    menu.reset();
    images.reset();
    EXPECT_EQ(p.GetMenu(), nullptr);
    EXPECT_EQ(p.GetImageList(), nullptr);
    // Painting and clicking read the settings again: the event replaces the menu.
    (void)f.Button()->GrabForTesting();
    f.Button()->Click();
    ui::ProcessPostedMessagesForTesting();
    EXPECT_EQ(f.Clicked, f.Button());
}
