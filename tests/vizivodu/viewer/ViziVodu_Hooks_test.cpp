// What the viewer and its editor tell and ask an outside page-layout component: the undo lists'
// groups and repagination in their order, the smart popup button's settings and window; and the
// picture the style sheet shows for a picture that cannot be shown, from the program's resource.
#include "vizivodu/document/VDRazavIrezIzir.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/editing/undo/VDUndo.h"
#include "vizivodu/viewer/VDSmartPopup.h"
#include "vizivodu/viewer/VDVDData.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Resources.h"
#include "platform/ui/Panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vizivodu;

namespace {

// Records the undo lists' calls, with the editor each names.
class TRecordingPageLayout : public IVDRazavIrezIzirInterface {
public:
    void UndoGroupBegun(ui::TControl *editor) override { Record("begun", editor); }
    void EmptyUndoGroupDropped(ui::TControl *editor) override { Record("dropped", editor); }
    void Repaginate() override { Calls.emplace_back("repaginate"); }
    TVDSmartPopupProperties *GetSmartPopupProperties() override { return Properties; }
    ui::TWinControl *GetSmartPopupParent() override { return Parent; }

    std::vector<std::string> Calls;
    std::vector<ui::TControl *> Editors;
    TVDSmartPopupProperties *Properties = nullptr;
    ui::TWinControl *Parent = nullptr;

private:
    void Record(const char *call, ui::TControl *editor) {
        Calls.emplace_back(call);
        Editors.push_back(editor);
    }
};

// A change of what the pages hold that undoes without changing the document.
class TRepaginatingRecord : public TVDUndoInfo {
public:
    bool RequiresFormat() override { return false; }
    bool RequiresRepagination(TVDEditVDData &) override { return true; }
    void Undo(TVDEditVDData &) override {}
};

void UsePageLayout(test::TEditorFixture &f, TRecordingPageLayout &layout) {
    f.Editor->OnGetRazavIrezIzirInterface =
        [&layout](ui::TComponent *, IVDRazavIrezIzirInterface *&ifc) { ifc = &layout; };
}

} // namespace

TEST(PageLayoutHooks, TheUndoListsTellGroupsAndRepaginationInTheirOrder) {
    test::TEditorFixture f({u"abc"});
    TRecordingPageLayout layout;
    UsePageLayout(f, layout);
    // An operation that records nothing: its group opens, then goes at its end.
    f.Doc().BeginUndoSequence(vdutInsert, true);
    f.Doc().EndUndoSequence();
    // A group whose record asks for repagination, undone: the redo group opens, the pages follow.
    f.Doc().BeginUndoSequence(vdutInsert, true);
    f.Doc().UndoList->AddInfo(std::make_unique<TRepaginatingRecord>());
    f.Doc().EndUndoSequence();
    f.Editor->Undo();
    EXPECT_EQ(layout.Calls,
              (std::vector<std::string>{"begun", "dropped", "begun", "begun", "repaginate"}));
    EXPECT_EQ(layout.Editors, std::vector<ui::TControl *>(4, f.Editor));
    // Without a record asking for it, an undo does not repaginate.
    layout.Calls.clear();
    f.Doc().BeginUndoSequence(vdutInsert, true);
    f.Editor->InsertText(u"x");
    f.Doc().EndUndoSequence();
    f.Editor->Undo();
    EXPECT_EQ(std::count(layout.Calls.begin(), layout.Calls.end(), "repaginate"), 0);
    EXPECT_EQ(f.Text(), "abc");
}

TEST(PageLayoutHooks, TheSmartPopupButtonTakesTheComponentsSettingsAndWindow) {
    test::TEditorFixture f({u"abc"});
    auto *window = new ui::TPanel(&f.Form);
    window->SetParent(&f.Form);
    window->SetBounds(0, 0, 300, 200);
    TVDSmartPopupProperties own(nullptr);
    TRecordingPageLayout layout;
    layout.Properties = &own;
    layout.Parent = window;
    UsePageLayout(f, layout);
    struct TCase {
        const char *Name;
        bool WithInterface;
    };
    for (const TCase &c : {TCase{"the component's", true}, TCase{"the editor's own", false}}) {
        if (!c.WithInterface) {
            f.Editor->OnGetRazavIrezIzirInterface = nullptr;
        }
        f.Editor->SetSmartPopupVisible(true);
        TVDSmartPopupButton *button = f.Doc().GetSmartPopupButton();
        ASSERT_NE(button, nullptr) << c.Name;
        EXPECT_EQ(button->GetParent(),
                  c.WithInterface ? static_cast<ui::TWinControl *>(window) : f.Editor)
            << c.Name;
        EXPECT_EQ(button->GetSmartPopupProperties(),
                  c.WithInterface ? &own : &f.Editor->GetSmartPopupProperties())
            << c.Name;
        f.Editor->SetSmartPopupVisible(false);
    }
}

TEST(BadPicture, TheStyleSheetShowsTheProgramsBitmapResource) {
    ASSERT_NE(gfx::FindResource(gfx::HInstance, u"VD_BAD_PICTURE", gfx::TResName(uint16_t(2))), 0u);
    gfx::TBitmap expected;
    gfx::LoadBitmapResource(expected, gfx::HInstance, u"VD_BAD_PICTURE");
    test::TLayoutStyle style;
    const auto *shown = dynamic_cast<const gfx::TBitmap *>(style.GetInvalidPicture().GetGraphic());
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->GetWidth(), expected.GetWidth());
    ASSERT_EQ(shown->GetHeight(), expected.GetHeight());
    for (int32_t y = 0; y < expected.GetHeight(); ++y) {
        for (int32_t x = 0; x < expected.GetWidth(); ++x) {
            ASSERT_EQ(shown->ScanLine(y)[x] & 0xFFFFFFu, expected.ScanLine(y)[x] & 0xFFFFFFu)
                << x << "," << y;
        }
    }
    // Red frame and cross on white, as drawn.
    EXPECT_EQ(expected.ScanLine(0)[5] & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(expected.ScanLine(3)[3] & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(expected.ScanLine(3)[5] & 0xFFFFFFu, 0xFFFFFFu);
}
