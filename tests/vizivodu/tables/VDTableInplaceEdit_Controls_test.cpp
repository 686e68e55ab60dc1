// Controls in the cells of an open editor: their place in the native bytes does not depend on
// the main editor's scrolling, on undo and redo of the reading that brought them, nor on the cell
// being open or closed.
#include "tests/support/TempFolder.h"
#include "tests/vizivodu/editing/control/ClipboardTestSupport.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/document/VDClipboardFormats.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Classes.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vizivodu;

namespace {

// What the bytes read in hold besides "x": a button, a picture or a table.
enum TCellContent { ccControl, ccPicture, ccTable };
const char *const CellContentNames[] = {"a control", "a picture", "a table"};

void InsertContent(TCustomViziVoduEdit &e, TCellContent content) {
    switch (content) {
    case ccControl:
        ASSERT_TRUE(e.InsertControl("b", std::make_unique<ui::TButton>(nullptr), vdvaBaseline));
        break;
    case ccPicture:
        ASSERT_TRUE(e.InsertPicture("p", std::make_unique<gfx::TBitmap>(30, 25), vdvaBaseline));
        break;
    case ccTable:
        ASSERT_TRUE(e.InsertItem(u"", TVDTableItemInfo::CreateEx(2, 2, &e.GetEditVDData())));
        break;
    }
}

// The content after "x", as native bytes (rtf: as RTF).
std::string CellSource(TCellContent content, bool rtf) {
    test::TEditorFixture source({u"x"});
    source.SetCaret(0, 1);
    InsertContent(*source.Editor, content);
    return source.Written(rtf);
}

void ReadCellFromStream(TCustomViziVoduEdit &e, TCellContent content, bool rtf) {
    const std::string bytes = CellSource(content, rtf);
    rtl::TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.SetPosition(0);
    EXPECT_TRUE(rtf ? e.InsertRTFFromStreamEd(stream) : e.InsertVDFFromStreamEd(stream));
}

void ReadCellFromFile(TCustomViziVoduEdit &e, TCellContent content, bool rtf) {
    const wbtest::TTempFolder folder;
    {
        const std::string bytes = CellSource(content, rtf);
        rtl::TFileStream file(folder.File("in"), rtl::fmCreate);
        file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    EXPECT_TRUE(rtf ? e.InsertRTFFromFileEd(folder.File("in"))
                    : e.InsertVDFFromFileEd(folder.File("in")));
}

struct TCellReading {
    const char *Name;
    std::function<void(TCustomViziVoduEdit &, TCellContent)> Read;
};

const TCellReading CellReadings[] = {
    {"native stream",
     [](TCustomViziVoduEdit &e, TCellContent c) { ReadCellFromStream(e, c, false); }},
    {"RTF stream", [](TCustomViziVoduEdit &e, TCellContent c) { ReadCellFromStream(e, c, true); }},
    {"native file", [](TCustomViziVoduEdit &e, TCellContent c) { ReadCellFromFile(e, c, false); }},
    {"RTF file", [](TCustomViziVoduEdit &e, TCellContent c) { ReadCellFromFile(e, c, true); }},
    {"native pasted",
     [](TCustomViziVoduEdit &e, TCellContent c) {
         test::PutOnClipboard(CF_VDF, test::NativeBlock(CellSource(c, false)));
         e.PasteVDF();
     }},
    {"RTF pasted",
     [](TCustomViziVoduEdit &e, TCellContent c) {
         test::PutOnClipboard(CF_RTF, CellSource(c, true));
         EXPECT_TRUE(e.PasteRTF());
     }},
};

// The nested cells with lines enough after them for the main editor to scroll.
struct TScrollingNestedCells : test::TNestedCells {
    TScrollingNestedCells() {
        for (int i = 0; i < 40; ++i) {
            F.Doc().AddNL(u"line", 0, 0);
        }
        F.Editor->Format();
        F.Doc().UndoList->Clear();
    }
    // The outer cell (0, 1) opened, or the cell (1, 1) of the table nested in the outer cell (0,
    // 0); the caret at the end of its first item.
    TCustomViziVoduEdit *OpenCell(bool nested) {
        TCustomViziVoduEdit *e = nullptr;
        if (nested) {
            e = OpenInner(1, 1);
        } else {
            Table->EditCell(0, 1);
            Settle();
            e = Editor();
        }
        if (e) {
            TVDEditVDData &data = e->GetEditVDData();
            data.Deselect(nullptr, false);
            data.SetCaretToItem(0, data.GetOffsAfterItem(0));
            data.ChangeCaret(false, false, false, false);
        }
        return e;
    }
    void ScrollMain(int32_t y) {
        F.Editor->ScrollTo(y);
        Settle();
    }
};

const char *const CellPlaceNames[] = {"open cell", "nested open cell"};

} // namespace

// Mended: while a writer read an open cell, the controls of its items, lent back to the cell,
// kept their places in the cell's editor while they stood in the main control: the native bytes
// gave them the editor's place moved by the main editor's scrolling, so redoing a reading into
// the cell under another scroll position than the reading's own gave other bytes.
TEST(CellControls, AReadingIntoAnOpenCellRedoesToItsBytesUnderAnotherScroll) {
    for (const bool nested : {false, true}) {
        for (const TCellContent content : {ccControl, ccPicture, ccTable}) {
            for (const TCellReading &reading : CellReadings) {
                const std::string name = std::string(reading.Name) + ", " +
                                         CellContentNames[content] + ", " + CellPlaceNames[nested];
                TScrollingNestedCells d;
                TCustomViziVoduEdit *e = d.OpenCell(nested);
                ASSERT_NE(e, nullptr) << name;
                d.ScrollMain(40);
                ASSERT_GT(d.F.Editor->GetVScrollPos(), 0) << name;
                reading.Read(*e, content);
                d.Settle();
                const std::string read = d.F.VDFBytes();
                d.F.Editor->Undo();
                d.Settle();
                d.ScrollMain(0);
                d.F.Editor->Redo();
                d.Settle();
                EXPECT_EQ(d.F.VDFBytes(), read) << name;
            }
        }
    }
}

// The ways a cell editor closes with its table staying.
struct TCellClosing {
    const char *Name;
    std::function<void(test::TNestedCells &)> Close;
};

const TCellClosing CellClosings[] = {
    {"committed", [](test::TNestedCells &d) { d.Table->CloseInplaceEditor(true); }},
    {"not committed", [](test::TNestedCells &d) { d.Table->CloseInplaceEditor(false); }},
    {"deselected", [](test::TNestedCells &d) { d.F.Doc().Deselect(nullptr, true); }},
};

// Decided: a control's place in the native bytes is that of the closed cell, so closing the cell
// changes no bytes (and reports no change), whatever the main editor's scrolling.
TEST(CellControls, ClosingACellThatHoldsAControlKeepsTheBytes) {
    for (const TCellClosing &closing : CellClosings) {
        for (const bool nested : {false, true}) {
            for (const int32_t scroll : {0, 40}) {
                const std::string name = std::string(closing.Name) + ", " + CellPlaceNames[nested] +
                                         ", scrolled by " + std::to_string(scroll);
                TScrollingNestedCells d;
                TCustomViziVoduEdit *e = d.OpenCell(nested);
                ASSERT_NE(e, nullptr) << name;
                InsertContent(*e, ccControl);
                d.Settle();
                d.ScrollMain(scroll);
                const std::string open = d.F.VDFBytes();
                int changes = 0;
                d.F.Editor->OnChange = [&changes](ui::TComponent *) { ++changes; };
                closing.Close(d);
                d.Settle();
                ASSERT_EQ(d.Editor(), nullptr) << name;
                EXPECT_EQ(d.F.VDFBytes(), open) << name;
                EXPECT_EQ(changes, 0) << name;
            }
        }
    }
}
