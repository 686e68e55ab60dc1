// What documents below the top ask of the documents above them: a table cell in a viewer
// reaches the viewer's settings and raises its events; a document that is its own root answers
// itself.
#include "vizivodu/document/CVDData.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/LayoutTestSupport.h"
#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vizivodu;

namespace {

// Puts a one-cell table into a viewer and asks the cell for things the viewer decides: hyperlink
// targets, pictures, HTML code, format settings and warnings. The tests set handlers or settings
// on the viewer, call the cell, and then check both the cell's answer and what the viewer
// recorded. The fixture shares the style sheet, the viewer and two plain pointers into the table,
// so the cell is usable while the viewer keeps that table. The last test uses a document with no
// viewer above it, which answers from its own settings and item tags.
class CellInViewer : public ::testing::Test {
protected:
    // The table pointer is taken before the move, because the viewer then owns the item. The cell
    // is cleared first so that "link" is its item 0, the number the hyperlink and HTML calls pass.
    CellInViewer() : Viewer(nullptr) {
        Viewer.SetStyle(&Style);
        auto table = std::make_unique<TVDTableItemInfo>(1, 1, &Viewer.GetVDData());
        Table = table.get();
        Viewer.AddItem(u"", std::move(table));
        Cell = Table->GetCells(0, 0);
        Cell->Clear();
        Cell->AddNL(u"link", 0, 0);
    }

    // Declared before the viewer that points to it: members are destroyed in reverse order, so the
    // style sheet outlives the viewer.
    test::TLayoutStyle Style;
    TViziVodu Viewer;
    // Neither pointer owns anything; both point into the table item handed over to the viewer.
    TVDTableItemInfo *Table = nullptr;
    TVDTableCellData *Cell = nullptr;
};

} // namespace

// Each callback asked of the cell reaches the viewer's event, with the cell as the document
// where the event names one.
TEST_F(CellInViewer, ACellsHyperlinksAndPicturesRaiseTheViewersEvents) {
    // The handlers below hold both variables by reference, so every case writes to the same log
    // and must start from an emptied one.
    std::vector<std::string> raised;
    TCustomVDData *named = nullptr;
    Viewer.OnURLNeeded = [&](ui::TComponent *, int32_t id, rtl::UnicodeString &url) {
        raised.push_back("url " + std::to_string(id));
        url = u"http://x";
    };
    Viewer.OnWriteHyperlink = [&](ui::TComponent *, int32_t id, TCustomVDData *vdData, int32_t,
                                  TVDSaveFormat, rtl::UnicodeString &target, rtl::UnicodeString &) {
        raised.push_back("write " + std::to_string(id));
        named = vdData;
        target = u"t";
    };
    Viewer.OnVDFPictureNeeded = [&](ui::TComponent *, const rtl::UnicodeString &,
                                    TCustomVDItemInfo *, int32_t, int32_t,
                                    std::unique_ptr<gfx::TGraphic> &gr) {
        raised.push_back("vdf picture");
        gr = std::make_unique<gfx::TBitmap>(2, 2);
    };
    Viewer.OnImportPicture = [&](ui::TComponent *, const rtl::UnicodeString &, int32_t, int32_t,
                                 std::unique_ptr<gfx::TGraphic> &gr) {
        raised.push_back("import");
        gr = std::make_unique<gfx::TBitmap>(3, 3);
    };
    Viewer.OnHTMLSaveImage = [&](ui::TComponent *, TCustomVDData *vdData, int32_t,
                                 const rtl::UnicodeString &, gfx::TColor, rtl::UnicodeString &,
                                 bool &doDefault) {
        raised.push_back("html image");
        named = vdData;
        doDefault = false;
    };
    Viewer.OnSaveParaToHTML = [&](ui::TComponent *, TCustomVDData *vdData, int32_t, bool, bool,
                                  rtl::UnicodeString &code) {
        raised.push_back("para html");
        named = vdData;
        code = u"<p>";
    };
    // One request to the cell, the log entry it must cause, and whether the handler is told which
    // document asks.
    struct Case {
        std::string Event;
        std::function<void()> Ask;
        bool NamesTheCell;
    };
    // Declared outside the cases because the lambdas keep references to them until the loop runs.
    // doDefault starts as true, so the false seen later can only have come through the handler.
    rtl::UnicodeString target, extras, location;
    bool invalid = false, doDefault = true;
    const std::vector<Case> cases = {
        {"url 3", [&] { EXPECT_EQ(Cell->GetURL(3), u"http://x"); }, false},
        {"write 4",
         [&] {
             // The cell passes itself as the document, and the handler must receive that same
             // pointer, not the viewer's own document.
             Cell->WriteHyperlink(4, Cell, 0, vdsfHTML, target, extras);
             EXPECT_EQ(target, u"t");
         },
         true},
        {"vdf picture", [&] { EXPECT_NE(Cell->VDFPictureNeeded(u"p", nullptr, -1, -1), nullptr); },
         false},
        {"import", [&] { EXPECT_NE(Cell->ImportPicture(u"a.png", 0, 0, invalid), nullptr); },
         false},
        {"html image",
         [&] {
             Cell->HTMLSaveImage(Cell, 0, u"", gfx::clNone, location, doDefault);
             EXPECT_FALSE(doDefault);
         },
         true},
        {"para html", [&] { EXPECT_EQ(Cell->GetParaHTMLCode(Cell, 0, true, false), u"<p>"); },
         true},
    };
    for (const Case &c : cases) {
        raised.clear();
        named = nullptr;
        c.Ask();
        // Comparing the whole log also proves that the request raised its event exactly once and
        // raised none of the others recorded here.
        EXPECT_EQ(raised, std::vector<std::string>{c.Event});
        // The URL and picture handlers record no document, so for them the pointer stays null and
        // is not checked.
        if (c.NamesTheCell) {
            EXPECT_EQ(named, Cell) << c.Event;
        }
    }
}

// The native-format and RTF settings and warnings are the viewer's.
TEST_F(CellInViewer, ACellReadsAndWritesTheViewersSettings) {
    // The values are set after the cell was built, so the cell has to look them up in the viewer
    // when asked; a copy made at creation would still hold the old ones.
    Viewer.VDFOptions = {vdfoUseStyleNames};
    Viewer.RTFOptions = {vdrtfSaveBitmapDefault};
    Viewer.VDFTextStylesReadMode = vdf_sIgnore;
    Viewer.StyleTemplateInsertMode = vdstimUseSourceFormatting;
    EXPECT_EQ(Cell->GetVDFOptions(), TVDFOptions{vdfoUseStyleNames});
    EXPECT_EQ(Cell->GetRTFOptions(), TVDRTFOptions{vdrtfSaveBitmapDefault});
    EXPECT_EQ(Cell->GetVDFTextStylesReadMode(), vdf_sIgnore);
    EXPECT_EQ(Cell->StyleTemplateInsertMode(), vdstimUseSourceFormatting);
    // The opposite direction: a warning stored through the cell has to end up in the viewer's
    // public field.
    Cell->SetVDFWarnings({vdfwUnknownCtrls});
    EXPECT_EQ(Viewer.VDFWarnings, TVDFWarnings{vdfwUnknownCtrls});
    // A hyperlink read over a bullet becomes a hotspot; without a handler the tag is the target.
    int32_t styleNo = StyleNoBullet;
    TVDTag tag;
    TVDRawByteString name;
    Cell->ReadHyperlink(u"http://y", u"", vdlfRTF, styleNo, tag, name);
    EXPECT_EQ(styleNo, StyleNoHotspot);
    EXPECT_EQ(tag, u"http://y");
}

// A control inside a cell gets the viewer as its window's parent, and its destruction reaches
// the viewer's handler.
TEST_F(CellInViewer, AControlInACellTellsTheViewerOfItsDestruction) {
    std::vector<TVDControlAction> actions;
    Viewer.OnControlAction = [&](ui::TComponent *, TVDControlAction action, int32_t,
                                 ui::TControl *&) { actions.push_back(action); };
    // The raw pointer is kept because ownership of the button moves into the cell with the next
    // call.
    auto button = std::make_unique<ui::TButton>(nullptr);
    ui::TControl *control = button.get();
    Cell->AddControlEx("", std::move(button), 0, vdvaBaseline);
    EXPECT_EQ(control->GetParent(), &Viewer);
    // Clearing destroys the item and its button, so the pointer to the control must not be used
    // from here on.
    Cell->Clear();
    EXPECT_EQ(actions, std::vector<TVDControlAction>{vdcaDestroy});
}

// A document that is its own root keeps the settings given to it and answers without events.
TEST(OwnRoot, ADocumentWithoutARootAnswersItself) {
    TVDStyle style(nullptr);
    test::TTestDocument doc(&style);
    EXPECT_EQ(doc.GetVDFOptions(), TVDFOptions{});
    doc.SetVDFOptions({vdfoSaveBinary});
    doc.SetVDFWarnings({vdfwInvalidPicture});
    EXPECT_EQ(doc.GetVDFOptions(), TVDFOptions{vdfoSaveBinary});
    EXPECT_EQ(doc.GetVDFWarnings(), TVDFWarnings{vdfwInvalidPicture});
    // The style number is both input and output: the picture style goes in and the hot picture
    // style comes back, just as a bullet became a hotspot in the cell.
    int32_t styleNo = StyleNoPicture;
    TVDTag tag;
    TVDRawByteString name;
    doc.ReadHyperlink(u"t", u"", vdlfHTML, styleNo, tag, name);
    EXPECT_EQ(styleNo, StyleNoHotPicture);
    EXPECT_EQ(tag, u"t");
    doc.AddNL(u"a", 0, 0);
    // With no handler to supply a target, writing the hyperlink falls back to the tag of the item,
    // here item 0.
    doc.SetItemTag(0, u"target");
    rtl::UnicodeString target, extras;
    doc.WriteHyperlink(0, &doc, 0, vdsfHTML, target, extras);
    EXPECT_EQ(target, u"target");
    bool invalid = true;
    EXPECT_EQ(doc.ImportPicture(u"x", 0, 0, invalid), nullptr);
    EXPECT_TRUE(invalid);
    // The sub-document was given no warnings of its own, so it has to return those stored in the
    // document above it.
    test::TTestSubDocument sub(doc, 0);
    EXPECT_EQ(sub.GetVDFWarnings(), TVDFWarnings{vdfwInvalidPicture});
}
