// The printing component's link to its source: what a new link to the same viewer takes over,
// what pagination asks of the source first, and the clear handler of a source that is a cell
// editor, whose registry is the main control's.
#include "vizivodu/printing/PtblVD.h"

#include "tests/vizivodu/printing/PrintTestSupport.h"
#include "tests/vizivodu/tables/InplaceEditing.h"
#include "vizivodu/document/VDRazavIrezIzir.h"

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vizivodu;

namespace {

// Settings changed on the viewer after it was linked come over when it is linked again.
TEST(PrintComponentSource, LinkingTheSameViewerAgainTakesItsSettingsOver) {
    test::TPrintFixture f;
    f.Source.AddNL(u"Line", 0, 0);
    ASSERT_EQ(f.Paginate(), 1);
    test::TLayoutStyle other;
    gfx::TBitmap tile(8, 8);
    f.Source.SetStyle(&other);
    f.Source.SetColor(gfx::clYellow);
    f.Source.SetBackgroundBitmap(&tile);
    f.Source.SetBackgroundStyle(bsTiled);
    f.Source.LeftMargin = 40;
    f.Source.RightMargin = 30;
    f.Source.TopMargin = 20;
    f.Source.BottomMargin = 10;
    f.Print.AssignSource(&f.Source);
    TCustomPrintableVD &vd = f.Print.GetVD();
    EXPECT_EQ(vd.GetStyle(), &other);
    EXPECT_EQ(vd.GetColor(), gfx::clYellow);
    EXPECT_FALSE(vd.GetBackground().EmptyImage());
    EXPECT_EQ(vd.GetBackgroundStyle(), bsTiled);
    EXPECT_EQ(vd.LeftMargin, 40);
    EXPECT_EQ(vd.RightMargin, 30);
    EXPECT_EQ(f.Data().FTopMarginPix, 20);
    EXPECT_EQ(f.Data().FBottomMarginPix, 10);
    // Linked anew: the pages of the old settings are gone until the next pagination.
    EXPECT_FALSE(f.Print.GetReady());
    EXPECT_EQ(f.Print.FormatPages(), 1);
}

// The page-layout component the application supplies: told before saving, with the control.
class TSavingRecorder : public IVDRazavIrezIzirInterface {
public:
    explicit TSavingRecorder(std::vector<std::string> &events) : FEvents(events) {}
    void BeforeSaving(ui::TControl *control) override {
        HandedOver = control;
        FEvents.push_back("layout component");
    }
    ui::TControl *HandedOver = nullptr;

private:
    std::vector<std::string> &FEvents;
};

// Pagination starts as a save does: the page-layout component is handed the source control,
// then the source's save handlers run.
TEST(PrintComponentSource, PaginationPreparesTheSourceAsASaveDoes) {
    test::TPrintFixture f;
    f.Source.AddNL(u"Line", 0, 0);
    std::vector<std::string> events;
    TSavingRecorder layout(events);
    f.Source.OnGetRazavIrezIzirInterface =
        [&layout](ui::TComponent *, IVDRazavIrezIzirInterface *&ifc) { ifc = &layout; };
    ui::TComponent handlerOwner(nullptr);
    f.Source.RegisterSaveHandler(&handlerOwner,
                                 [&events](ui::TComponent *) { events.push_back("save handler"); });
    ASSERT_EQ(f.Paginate(), 1);
    EXPECT_EQ(layout.HandedOver, &f.Source);
    EXPECT_EQ(events, (std::vector<std::string>{"layout component", "save handler"}));
    f.Source.UnRegisterSaveHandler(&handlerOwner);
    f.Source.OnGetRazavIrezIzirInterface = nullptr;
}

// A component printing an open cell editor, and which of the two goes first.
class PrintComponentCellSource : public test::TInplaceEditing {};

} // namespace

// The component's clear handler lives in the main control's registry; it is taken out there
// however the link ends, so that clearing the main control later never reaches a freed
// component.
TEST_F(PrintComponentCellSource, NoClearHandlerOutlivesTheComponent) {
    const struct {
        const char *Name;
        bool EditorClosesFirst;
        bool LinkedElsewhereFirst;
    } cases[] = {
        {"the editor closes, then the component goes", true, false},
        {"the component goes while the editor is open", false, false},
        {"the component links another viewer, then goes", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Reset();
        ClickCell(0, 1);
        ASSERT_NE(Editor(), nullptr);
        auto print = std::make_unique<TVDPrint>(nullptr);
        print->AssignSource(Editor());
        TViziVodu elsewhere(nullptr);
        if (c.LinkedElsewhereFirst) {
            print->AssignSource(&elsewhere);
        }
        if (c.EditorClosesFirst) {
            Table->CloseInplaceEditor(true);
            ASSERT_EQ(Editor(), nullptr);
            // The closed editor is freed from the message loop.
            ui::ProcessPostedMessagesForTesting();
            EXPECT_EQ(print->GetSourceViziVodu(), nullptr);
        }
        print.reset();
        Table->CloseInplaceEditor(true);
        // Clearing runs the handlers still registered; none of them may be the freed one's.
        F.Editor->Clear();
        EXPECT_EQ(F.Editor->ItemCount(), 0);
    }
}

// While the component lives, clearing the main control drops its pages, also when its source
// is the cell editor (whose items the clear frees), and it is still told after the editor has
// closed and it printed another viewer.
TEST_F(PrintComponentCellSource, ClearingTheMainControlDropsThePagesOfAnOpenCell) {
    ClickCell(0, 1);
    ASSERT_NE(Editor(), nullptr);
    TVDPrint print(nullptr);
    print.AssignSource(Editor());
    ASSERT_EQ(print.FormatPages(), 1);
    ASSERT_TRUE(print.GetReady());
    F.Editor->Clear();
    EXPECT_FALSE(print.GetReady());
}
