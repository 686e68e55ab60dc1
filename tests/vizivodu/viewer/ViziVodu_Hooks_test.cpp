// What the viewer and its editor tell and ask an outside page-layout component: the undo lists'
// groups and repagination in their order, a style sheet replaced as a whole, the smart popup
// button's settings and window, the class of the RTF reading settings, the item properties only
// the pages show; the class of a drag's drop source; the frame of the missing-style message
// without the 3-D look; and the picture the style sheet shows for a picture that cannot be
// shown, from the program's resource.
#include "vizivodu/document/VDRazavIrezIzir.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/VDFieldItems.h"
#include "vizivodu/document/VDSidenotes.h"
#include "vizivodu/editing/undo/VDUndo.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/viewer/VDDropSource.h"
#include "vizivodu/viewer/VDLinear.h"
#include "vizivodu/viewer/VDSmartPopup.h"
#include "vizivodu/viewer/VDVDData.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Resources.h"
#include "platform/ui/Application.h"
#include "platform/ui/Panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace vizivodu;

namespace {

// Records the undo lists' calls, with the editor each names.
class TUndoHookRecorder : public IVDRazavIrezIzirInterface {
public:
    void UndoGroupBegun(ui::TControl *editor) override { Record("begun", editor); }
    void EmptyUndoGroupDropped(ui::TControl *editor) override { Record("dropped", editor); }
    void Repaginate() override { Calls.emplace_back("repaginate"); }
    void StylesChanged(bool repaint) override {
        Calls.emplace_back(repaint ? "styles" : "styles unpainted");
    }
    void EditorChanged(ui::TControl *editor, bool clearRedo) override {
        Changes.emplace_back(editor, clearRedo);
    }
    void NoteOrPrintFieldInserted(TCustomVDData *vdData, int32_t itemNo) override {
        Inserted.emplace_back(vdData, itemNo);
    }
    void ItemPropertyChanged(TCustomVDData *vdData, int32_t itemNo, bool repaintOnly) override {
        PropertyChanges.push_back({vdData, itemNo, repaintOnly});
    }
    void StyleTemplatesChanged(bool reformat) override {
        Calls.emplace_back(reformat ? "templates reformat" : "templates update");
    }
    ui::TControl *GetActiveEditor() override { return Active; }
    TVDRTFReaderPropertiesClass GetRTFReadPropertiesClass() override { return RTFClass; }
    TVDSmartPopupProperties *GetSmartPopupProperties() override { return Properties; }
    ui::TWinControl *GetSmartPopupParent() override { return Parent; }

    std::vector<std::string> Calls;
    std::vector<ui::TControl *> Editors;
    // The changes told: the editor, and whether the redo list was emptied.
    std::vector<std::pair<ui::TControl *, bool>> Changes;
    // The notes and print fields told inserted: the document and the item.
    std::vector<std::pair<TCustomVDData *, int32_t>> Inserted;
    // The item property changes told: the document, the item and whether a repaint is enough.
    std::vector<std::tuple<TCustomVDData *, int32_t, bool>> PropertyChanges;
    TVDSmartPopupProperties *Properties = nullptr;
    ui::TWinControl *Parent = nullptr;
    TVDRTFReaderPropertiesClass RTFClass = nullptr;
    ui::TControl *Active = nullptr;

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

class TOwnRTFReaderProperties : public TVDRTFReaderProperties {};

class TOwnDropSource : public TVDDropSource {
public:
    using TVDDropSource::TVDDropSource;
};

// A viewer whose drags make drop sources of its own class.
class TOwnDragViewer : public TViziVodu {
public:
    using TViziVodu::TViziVodu;
    TVDDropSourceClass GetVDDropSourceClass() override {
        return [](TCustomViziVodu &owner) -> std::unique_ptr<TVDDropSource> {
            return std::make_unique<TOwnDropSource>(owner);
        };
    }
};

// A side note whose hint only its page shows.
class TPageHintSidenote : public TVDSidenoteItemInfo {
public:
    using TVDSidenoteItemInfo::TVDSidenoteItemInfo;
    TVDReformatType GetExtraStrPropertyReformat(int32_t prop) const override {
        return prop == vdespHint ? vdrfSVDReformat
                                 : TVDSidenoteItemInfo::GetExtraStrPropertyReformat(prop);
    }
};

void UsePageLayout(test::TEditorFixture &f, TUndoHookRecorder &layout) {
    f.Editor->OnGetRazavIrezIzirInterface =
        [&layout](ui::TComponent *, IVDRazavIrezIzirInterface *&ifc) { ifc = &layout; };
}

} // namespace

// Told once a change is formatted, with the caret where the change leaves it.
class TCaretRecordingPageLayout : public IVDRazavIrezIzirInterface {
public:
    void FormattedAndCaretPlaced(TCustomVDData *vdData) override {
        int32_t start = 0, length = 0;
        GetLinearSelection(*Editor, start, length);
        Calls.emplace_back(vdData, start);
    }
    TCustomViziVodu *Editor = nullptr;
    std::vector<std::pair<TCustomVDData *, int32_t>> Calls;
};

TEST(PageLayoutHooks, TheUndoListsTellGroupsAndRepaginationInTheirOrder) {
    TUndoHookRecorder layout; // outlives the editor, which tells it of its end
    test::TEditorFixture f({u"abc"});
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

// A style sheet put back by an undo, and a document loaded again from its stored content, are
// told once each.
TEST(PageLayoutHooks, AStyleSheetPutBackAndADocumentLoadedAgainAreTold) {
    TUndoHookRecorder layout;
    test::TEditorFixture f({u"abc"});
    UsePageLayout(f, layout);
    f.Doc().BeginUndoSequence(vdutStyleTemplate, true);
    f.Doc().Do_RememberStyles(f.Doc(), f.Doc().GetUndoList());
    f.Doc().EndUndoSequence();
    layout.Calls.clear();
    f.Editor->Undo();
    EXPECT_EQ(std::count(layout.Calls.begin(), layout.Calls.end(), "styles"), 1);
    TVDMemoryStream stream;
    ASSERT_TRUE(f.Doc().SaveVDFToStream(stream, false, gfx::clNone, nullptr, nullptr, true));
    layout.Calls.clear();
    f.Doc().Do_ChangeSubDoc(stream, f.Doc());
    EXPECT_EQ(layout.Calls, std::vector<std::string>{"styles"});
    EXPECT_EQ(f.Text(), "abc");
}

// Each change the root editor reports reaches the component, with whether it emptied the redo
// list: typing does, an undo and a redo do not.
TEST(PageLayoutHooks, TheRootEditorTellsEachChangeAndWhetherItEmptiedTheRedoList) {
    TUndoHookRecorder layout;
    test::TEditorFixture f({u"abc"});
    UsePageLayout(f, layout);
    f.SetCaret(0, 4);
    f.Editor->TypeTextForTesting(u"d");
    f.Editor->Undo();
    f.Editor->Redo();
    ui::TControl *editor = f.Editor;
    EXPECT_EQ(layout.Changes, (std::vector<std::pair<ui::TControl *, bool>>{
                                  {editor, true}, {editor, false}, {editor, false}}));
    EXPECT_EQ(f.Text(), "abcd");
}

TEST(PageLayoutHooks, TheSmartPopupButtonTakesTheComponentsSettingsAndWindow) {
    TUndoHookRecorder layout;
    TVDSmartPopupProperties own(nullptr);
    test::TEditorFixture f({u"abc"});
    auto *window = new ui::TPanel(&f.Form);
    window->SetParent(&f.Form);
    window->SetBounds(0, 0, 300, 200);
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

// A click on the button raises the event of the document's own control, also when the button
// stands in the page-layout component's window.
TEST(PageLayoutHooks, TheSmartPopupButtonInTheComponentsWindowClicksForTheEditor) {
    TUndoHookRecorder layout;
    test::TEditorFixture f({u"abc"});
    auto *window = new ui::TPanel(&f.Form);
    window->SetParent(&f.Form);
    window->SetBounds(0, 0, 300, 200);
    layout.Parent = window;
    UsePageLayout(f, layout);
    for (bool withInterface : {true, false}) {
        if (!withInterface) {
            f.Editor->OnGetRazavIrezIzirInterface = nullptr;
        }
        std::vector<std::pair<TCustomViziVodu *, TVDSmartPopupButton *>> clicks;
        f.Editor->OnSmartPopupClick = [&clicks](TCustomViziVodu *sender, TVDSmartPopupButton *b) {
            clicks.emplace_back(sender, b);
        };
        f.Editor->SetSmartPopupVisible(true);
        TVDSmartPopupButton *button = f.Doc().GetSmartPopupButton();
        ASSERT_NE(button, nullptr) << withInterface;
        button->Click();
        ui::ProcessPostedMessagesForTesting();
        EXPECT_EQ(clicks, (std::vector<std::pair<TCustomViziVodu *, TVDSmartPopupButton *>>{
                              {f.Editor, button}}))
            << withInterface;
        f.Editor->SetSmartPopupVisible(false);
    }
}

TEST(PageLayoutHooks, TheRTFReadingSettingsAreOfTheComponentsClassWhenItNamesOne) {
    struct TCase {
        const char *Name;
        bool WithInterface;
        TVDRTFReaderPropertiesClass Class;
        bool Own;
    };
    const TCase cases[] = {
        {"the component's class", true,
         []() -> std::unique_ptr<TVDRTFReaderProperties> {
             return std::make_unique<TOwnRTFReaderProperties>();
         },
         true},
        {"a component naming none", true, nullptr, false},
        {"no component", false, nullptr, false},
    };
    for (const TCase &c : cases) {
        TUndoHookRecorder layout;
        test::TEditorFixture f({u"abc"});
        layout.RTFClass = c.Class;
        if (c.WithInterface) {
            UsePageLayout(f, layout);
        }
        TVDRTFReaderProperties *props = f.Editor->GetRTFReadProperties();
        ASSERT_NE(props, nullptr) << c.Name;
        EXPECT_EQ(dynamic_cast<TOwnRTFReaderProperties *>(props) != nullptr, c.Own) << c.Name;
    }
}

TEST(ViewerClasses, ADragMakesTheDropSourceOfTheViewersClass) {
    test::TLayoutStyle style;
    ui::TForm form(nullptr);
    auto *v = new TOwnDragViewer(&form);
    v->SetStyle(&style);
    v->SetParent(&form);
    v->AddNL(u"drag me", 0, 0);
    v->Format();
    v->SelectAll();
    ASSERT_TRUE(v->GetVDData().GetDropSource());
    EXPECT_NE(dynamic_cast<TOwnDropSource *>(v->GetVDData().GetDropSourceObject()), nullptr);
    v->GetVDData().ReleaseDropSource(false);
}

// Without a style sheet the viewer paints its message; without the 3-D look a one-pixel frame in
// the window-text colour surrounds the client area.
TEST(ViewerClasses, TheMissingStyleMessageIsFramedWithoutThe3DLook) {
    ui::TForm form(nullptr);
    auto *v = new TViziVodu(&form);
    v->SetBorderStyle(ui::bsNone);
    v->SetBounds(0, 0, 200, 120);
    v->SetParent(&form);
    for (const bool ctl3D : {true, false}) {
        v->SetCtl3D(ctl3D);
        const gfx::TBitmap shot = v->GrabForTesting();
        const uint32_t expected = ctl3D ? 0xFFFFFFu : 0x000000u;
        for (const gfx::TPoint p :
             {gfx::TPoint{199, 119}, gfx::TPoint{100, 119}, gfx::TPoint{199, 60}}) {
            EXPECT_EQ(shot.ScanLine(p.Y)[p.X] & 0xFFFFFFu, expected)
                << ctl3D << " " << p.X << "," << p.Y;
        }
        // Inside, the window colour shows beneath the text's end.
        EXPECT_EQ(shot.ScanLine(110)[190] & 0xFFFFFFu, 0xFFFFFFu) << ctl3D;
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
    // Red frame and cross on white, as drawn. The stand-in that a program without the resource
    // draws has no cross, so the picture shown is told from it.
    EXPECT_EQ(expected.ScanLine(0)[5] & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(expected.ScanLine(3)[3] & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(expected.ScanLine(3)[5] & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(shown->ScanLine(12)[3] & 0xFFFFFFu, 0xFF0000u);
}

TEST(PageLayoutHooks, AChangeTellsItsFormattingAndCaretDone) {
    TCaretRecordingPageLayout layout;
    test::TEditorFixture f({u"abc"});
    layout.Editor = f.Editor;
    f.Editor->OnGetRazavIrezIzirInterface =
        [&layout](ui::TComponent *, IVDRazavIrezIzirInterface *&ifc) { ifc = &layout; };
    f.Editor->InsertText(u"xy");
    ASSERT_FALSE(layout.Calls.empty());
    for (const auto &[document, caret] : layout.Calls) {
        EXPECT_EQ(document, &f.Doc());
        EXPECT_EQ(caret, 2);
    }
    f.Editor->OnGetRazavIrezIzirInterface = nullptr; // the recorder asks the editor
}

// An inserted print field (a page number) is told with its place; a picture is not.
TEST(PageLayoutHooks, AnInsertedPrintFieldIsToldWithItsPlace) {
    TUndoHookRecorder layout;
    test::TEditorFixture f({u"abc"});
    UsePageLayout(f, layout);
    f.SetCaret(0, 4);
    ASSERT_TRUE(f.Editor->InsertItem(u"", std::make_unique<TVDPageNumberItemInfo>(&f.Doc())));
    ASSERT_TRUE(f.Editor->InsertPicture("", std::make_unique<gfx::TBitmap>(4, 4), vdvaBaseline));
    EXPECT_EQ(layout.Inserted, (std::vector<std::pair<TCustomVDData *, int32_t>>{{&f.Doc(), 1}}));
}

// A side note's box properties are shown by the pages alone: a colour asks for a repaint, an
// offset for a new layout; a property the document lays out itself is not told, nor is a change
// made without reformatting.
TEST(PageLayoutHooks, AnItemPropertyShownOnlyOnThePagesIsToldWithItsKind) {
    struct Case {
        int32_t Prop, Value;
        bool AutoReformat, Told, RepaintOnly;
    };
    const Case cases[] = {
        {616, 0x123456, true, true, true}, // box colour
        {502, 40, true, true, false},      // horizontal offset
        {300, 7, true, false, false},      // numbering start
        {616, 0x654321, false, false, false},
    };
    for (const Case &c : cases) {
        TUndoHookRecorder layout;
        test::TEditorFixture f({u"abc"});
        f.SetCaret(0, 4);
        ASSERT_TRUE(f.Editor->InsertItem(u"", std::make_unique<TVDSidenoteItemInfo>(&f.Doc())));
        UsePageLayout(f, layout);
        f.Editor->SetItemExtraIntPropertyExEd(1, c.Prop, c.Value, c.AutoReformat);
        int32_t value = 0;
        ASSERT_TRUE(f.Editor->GetItemExtraIntPropertyEx(1, c.Prop, value));
        EXPECT_EQ(value, c.Value) << c.Prop;
        using TChanges = std::vector<std::tuple<TCustomVDData *, int32_t, bool>>;
        const TChanges told = c.Told ? TChanges{{&f.Doc(), 1, c.RepaintOnly}} : TChanges{};
        EXPECT_EQ(layout.PropertyChanges, told) << c.Prop << " " << c.AutoReformat;
    }
}

// Inside a cell edited in place the cell editor's document answers the component of the
// document that holds the table: an inserted print field and a side note's box colour are told
// with the cell editor's document and the item's place there.
TEST(PageLayoutHooks, ChangesInACellEditedInPlaceAreToldToTheComponent) {
    TUndoHookRecorder layout;
    test::TInplaceFixture t;
    UsePageLayout(t.F, layout);
    t.Table->EditCell(0, 1);
    t.Settle();
    TVDTableInplaceEdit *cell = t.Editor();
    ASSERT_NE(cell, nullptr);
    TVDEditVDData &cellDoc = cell->GetEditVDData();
    EXPECT_EQ(cellDoc.GetRazavIrezIzirInterface(), &layout);
    ASSERT_TRUE(t.F.Editor->InsertItem(u"", std::make_unique<TVDPageNumberItemInfo>(&cellDoc)));
    const int32_t field = cellDoc.GetCurItemNo();
    EXPECT_EQ(layout.Inserted,
              (std::vector<std::pair<TCustomVDData *, int32_t>>{{&cellDoc, field}}));
    ASSERT_TRUE(t.F.Editor->InsertItem(u"", std::make_unique<TVDSidenoteItemInfo>(&cellDoc)));
    const int32_t note = cellDoc.GetCurItemNo();
    t.F.Editor->SetCurrentItemExtraIntPropertyEx(616, 0x123456, true); // box colour
    EXPECT_EQ(layout.PropertyChanges,
              (std::vector<std::tuple<TCustomVDData *, int32_t, bool>>{{&cellDoc, note, true}}));
}

TEST(PageLayoutHooks, AStringPropertyShownOnlyOnThePagesIsTold) {
    TUndoHookRecorder layout;
    test::TEditorFixture f({u"abc"});
    f.SetCaret(0, 4);
    ASSERT_TRUE(f.Editor->InsertItem(u"", std::make_unique<TPageHintSidenote>(&f.Doc())));
    UsePageLayout(f, layout);
    f.Editor->SetItemExtraStrPropertyExEd(1, vdespHint, u"see page", true);
    EXPECT_EQ(layout.PropertyChanges,
              (std::vector<std::tuple<TCustomVDData *, int32_t, bool>>{{&f.Doc(), 1, false}}));
}

// Style templates are changed in the editor the component names active: there it is told to
// update and reformat; another editor hands the change on (the component told to update), one
// sharing the active editor's style sheet beeps, and with no active editor nothing changes.
TEST(PageLayoutHooks, StyleTemplatesChangeInTheEditorTheComponentNamesActive) {
    TVDStyleTemplateCollection replacement(nullptr);
    replacement.Add().SetName(u"Normal");
    auto templateCalls = [](const TUndoHookRecorder &layout) {
        std::vector<std::string> out;
        std::copy_if(layout.Calls.begin(), layout.Calls.end(), std::back_inserter(out),
                     [](const std::string &c) { return c.rfind("templates", 0) == 0; });
        return out;
    };
    TUndoHookRecorder layout; // outlives the editors, which ask for it while they are freed
    test::TEditorFixture f;
    test::TEditorFixture other;
    UsePageLayout(f, layout);
    UsePageLayout(other, layout);
    f.Editor->UseStyleTemplates = true;
    other.Editor->UseStyleTemplates = true;

    f.Editor->ChangeStyleTemplates(replacement); // no active editor
    EXPECT_EQ(f.Style.GetStyleTemplates().GetCount(), 0);
    EXPECT_EQ(templateCalls(layout), (std::vector<std::string>{"templates update"}));

    layout.Calls.clear();
    layout.Active = other.Editor;
    f.Editor->ChangeStyleTemplates(replacement);
    EXPECT_EQ(f.Style.GetStyleTemplates().GetCount(), 0);
    EXPECT_EQ(other.Style.GetStyleTemplates().GetCount(), 1);
    EXPECT_EQ(
        templateCalls(layout),
        (std::vector<std::string>{"templates update", "templates update", "templates reformat"}));

    layout.Calls.clear();
    layout.Active = f.Editor;
    f.Editor->ChangeStyleTemplates(replacement);
    EXPECT_EQ(f.Style.GetStyleTemplates().GetCount(), 1);
    EXPECT_EQ(f.Editor->UndoAction(), vdutStyleTemplate);
    EXPECT_EQ(templateCalls(layout),
              (std::vector<std::string>{"templates update", "templates reformat"}));

    layout.Calls.clear();
    auto *sharing = new TViziVoduEdit(&f.Form);
    sharing->SetStyle(&f.Style);
    sharing->SetParent(&f.Form);
    sharing->OnGetRazavIrezIzirInterface = f.Editor->OnGetRazavIrezIzirInterface;
    sharing->UseStyleTemplates = true;
    f.Style.SetUseSound(true);
    test::TBeepCounter beeps;
    sharing->ChangeStyleTemplates(TVDStyleTemplateCollection(nullptr));
    EXPECT_EQ(beeps.Count, 1);
    EXPECT_EQ(f.Style.GetStyleTemplates().GetCount(), 1);
    EXPECT_TRUE(templateCalls(layout).empty());
}
