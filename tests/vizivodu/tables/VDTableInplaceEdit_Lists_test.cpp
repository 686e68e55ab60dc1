// List commands on selected cells of a table that lies in a cell open in the in-place editor:
// one step in the cell editor, numbers in document order across the outer and the inner cells,
// undone and redone in the editor and, once it is closed, through the main document's record.
#include "tests/vizivodu/tables/CellLayoutTestSupport.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vizivodu;

namespace {

// List style 0 of two decimal levels.
void AddDecimalList(TVDStyle &style) {
    TVDListInfo &list = style.GetListStyles().Add();
    list.GetLevels().Add().SetListType(vdlstDecimal);
    list.GetLevels().Add().SetListType(vdlstDecimal);
}

// "before" and "after" in a numbered list (style 0, two decimal levels) around a 1 x 2 table;
// cell (0, 0) holds "00" in the list, cell (0, 1) holds "01", a 2 x 2 table ("00" .. "11")
// and "y". The undo lists are empty, the cells closed.
struct TNestedLists : test::TInplaceFixture {
    TNestedLists() : test::TInplaceFixture(1, 2) {
        AddDecimalList(F.Style);
        TVDTableCellData &outer = *Table->GetCells(0, 1);
        auto inner = TVDTableItemInfo::CreateEx(2, 2, &outer);
        test::FillWithPositions(*inner);
        outer.AddItem(u"", std::move(inner));
        outer.AddNL(u"y", 0, 0);
        F.Editor->Format();
        F.SetCaret(0, 1);
        F.Editor->ApplyListStyle(0, 0, 1, false, false);
        F.SetCaret(3, 1); // "after", behind the new marker
        F.Editor->ApplyListStyle(0, 0, 1, false, false);
        EXPECT_TRUE(Table->StartSelecting(0, 0, true));
        Table->Select(0, 0, 0, 0);
        F.Editor->ApplyListStyle(0, 0, 1, false, false);
        Table->Deselect();
        F.Doc().UndoList->Clear();
        Start = F.VDFBytes();
    }
    // The table inside cell (0, 1), wherever the cell's items are now.
    TVDTableItemInfo &Inner() {
        TCustomVDData &cell = *Table->GetCells(0, 1)->GetVDData();
        for (int32_t i = 0; i < cell.ItemCount(); ++i) {
            if (auto *t = dynamic_cast<TVDTableItemInfo *>(cell.GetItem(i))) {
                return *t;
            }
        }
        throw std::logic_error("no inner table");
    }
    // Cell (0, 1) open, the inner table's first column selected.
    void SelectInnerColumn() {
        Table->EditCell(0, 1);
        ASSERT_NE(Editor(), nullptr);
        TVDTableItemInfo &inner = Inner();
        ASSERT_TRUE(inner.StartSelecting(0, 0, true));
        inner.Select(0, 0, 1, 0);
        ASSERT_EQ(Editor()->GetEditVDData().FPartialSelectedItem, &inner);
    }
    // The markers of data, its tables' cells and theirs, in reading order (an open cell's items
    // are its editor's).
    static void Collect(TCustomVDData &data, std::vector<TVDMarkerItemInfo *> &out) {
        for (int32_t i = 0; i < data.ItemCount(); ++i) {
            TCustomVDItemInfo &item = *data.GetItem(i);
            if (auto *m = dynamic_cast<TVDMarkerItemInfo *>(&item)) {
                out.push_back(m);
            }
            if (auto *t = dynamic_cast<TVDTableItemInfo *>(&item)) {
                for (int32_t r = 0; r < t->GetRowCount(); ++r) {
                    for (int32_t c = 0; c < t->GetColCount(); ++c) {
                        if (TVDTableCellData *cell = t->GetCells(r, c)) {
                            Collect(*cell->GetVDData(), out);
                        }
                    }
                }
            }
        }
    }
    // The markers as "level:number" in the order of the document's marker list, which must be
    // the order in which they stand.
    std::string Numbers() {
        std::vector<TVDMarkerItemInfo *> inDocument;
        Collect(F.Doc(), inDocument);
        TVDMarkerList *list = F.Doc().GetMarkers(false);
        const int32_t count = list ? list->Count() : 0;
        EXPECT_EQ(static_cast<size_t>(count), inDocument.size());
        std::string out;
        for (int32_t i = 0; i < count; ++i) {
            TVDMarkerItemInfo &m = *list->Get(i);
            if (static_cast<size_t>(i) < inDocument.size()) {
                EXPECT_EQ(&m, inDocument[static_cast<size_t>(i)]) << "marker " << i;
            }
            out += (i > 0 ? " " : "") + std::to_string(m.Level) + ":" + std::to_string(m.Counter);
        }
        return out;
    }
    // The inner table's second column, which is not selected.
    std::string InnerSecondColumn() {
        TVDTableItemInfo &t = Inner();
        return test::CellText(*t.GetCells(0, 1)->GetVDData()) + "/" +
               test::CellText(*t.GetCells(1, 1)->GetVDData());
    }
    std::string Start;
};

struct TNestedListCase {
    const char *Name;
    bool CellsInListFirst; // the inner column is put in the list before the command
    TVDListRequest Request;
    const char *Numbers;
};

class EditListsOfNestedCells : public ::testing::TestWithParam<TNestedListCase> {};

} // namespace

// A new list item and a deleted one in the open cell renumber the list, whose later items stand
// in the main document after the table: the whole document is formatted again, and the editor
// stays open with the caret where the edit left it. A plain formatting of the main document put
// its caret at the start, which deselected the table and closed the editor under the edit.
TEST(EditListsInTheOpenCell, RenumberTheDocumentAndKeepTheEditorOpen) {
    TNestedLists d;
    d.Table->EditCell(0, 0);
    TVDTableInplaceEdit *editor = d.Editor();
    ASSERT_NE(editor, nullptr);
    TVDEditVDData &cell = editor->GetEditVDData();
    cell.SetCaretToItem(cell.ItemCount() - 1, cell.GetOffsAfterItem(cell.ItemCount() - 1));

    editor->KeyPressForTesting(ui::VK_RETURN);
    d.Settle();
    ASSERT_EQ(d.Editor(), editor);
    editor->TypeTextForTesting(u"z");
    EXPECT_EQ(test::CellText(cell), "#-1100+#-11z");
    EXPECT_EQ(d.Numbers(), "0:1 0:2 0:3 0:4");

    editor->SetSelectionBounds(1, 2, cell.ItemCount() - 1, 1);
    editor->KeyPressForTesting(ui::VK_DELETE);
    d.Settle();
    ASSERT_EQ(d.Editor(), editor);
    EXPECT_EQ(test::CellText(cell), "#-110z");
    EXPECT_EQ(d.Numbers(), "0:1 0:2 0:3");
}

// The command reaches the inner cells as one vdutList step of the cell editor; the inner cells'
// markers are numbered between the outer cell's and "after"; undo and redo in the editor, and
// after it closed through the main document's cell record, give the same documents back.
TEST_P(EditListsOfNestedCells, NumberTheInnerCellsInDocumentOrderAsOneStep) {
    const TNestedListCase &c = GetParam();
    TNestedLists d;
    ASSERT_EQ(d.Numbers(), "0:1 0:2 0:3");
    const char *startNumbers = "0:1 0:2 0:3";
    if (c.CellsInListFirst) {
        d.SelectInnerColumn();
        d.F.Editor->ApplyListStyle(0, 0, 1, false, false);
        d.Table->CloseInplaceEditor(true);
        d.F.Doc().UndoList->Clear();
        startNumbers = "0:1 0:2 0:3 0:4 0:5";
        ASSERT_EQ(d.Numbers(), startNumbers);
        d.Start = d.F.VDFBytes();
    }
    d.SelectInnerColumn();
    TVDTableInplaceEdit *editor = d.Editor();
    TVDEditVDData &cellDoc = editor->GetEditVDData();
    const int32_t undoCount = cellDoc.UndoList->Count();
    switch (c.Request.Operation) {
    case vdplopRemove:
        d.F.Editor->RemoveLists(false);
        break;
    case vdplopLevel:
        d.F.Editor->ChangeListLevels(c.Request.ListLevel);
        break;
    default:
        d.F.Editor->ApplyListStyle(c.Request.ListNo, c.Request.ListLevel, c.Request.StartFrom,
                                   c.Request.UseStartFrom, false);
    }
    ASSERT_EQ(d.Editor(), editor) << "the cell stays open";
    EXPECT_EQ(d.Numbers(), c.Numbers);
    EXPECT_EQ(cellDoc.UndoList->Count(), undoCount + 1);
    EXPECT_EQ(d.F.Editor->UndoAction(), vdutList);
    EXPECT_EQ(d.F.Doc().UndoList->Count(), 0) << "the step stays in the cell editor while open";
    EXPECT_EQ(d.InnerSecondColumn(), "01/11");
    const std::string end = d.F.VDFBytes();

    // In the open editor.
    d.F.Editor->Undo();
    d.Settle();
    EXPECT_EQ(d.F.VDFBytes(), d.Start);
    EXPECT_EQ(d.Numbers(), startNumbers);
    d.F.Editor->Redo();
    d.Settle();
    EXPECT_EQ(d.F.VDFBytes(), end);
    EXPECT_EQ(d.Numbers(), c.Numbers);

    // Closed: the step is the main document's cell record.
    d.Table->CloseInplaceEditor(true);
    ASSERT_EQ(d.F.Editor->UndoAction(), vdutModifyItem);
    for (int round = 0; round < 2; ++round) {
        d.UndoAll();
        EXPECT_EQ(d.F.VDFBytes(), d.Start) << round;
        EXPECT_EQ(d.Numbers(), startNumbers) << round;
        d.RedoAll();
        EXPECT_EQ(d.F.VDFBytes(), end) << round;
        EXPECT_EQ(d.Numbers(), c.Numbers) << round;
        d.Table->CloseInplaceEditor(true);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, EditListsOfNestedCells,
    ::testing::Values(
        TNestedListCase{"Apply", false, {0, 0, 1, false, vdplopChange}, "0:1 0:2 0:3 0:4 0:5"},
        // Numbering restarts at the first selected paragraph only, and goes on after the table.
        TNestedListCase{
            "ApplyRestarting", false, {0, 0, 7, true, vdplopChange}, "0:1 0:2 0:7 0:8 0:9"},
        TNestedListCase{"Remove", true, {-1, -1, -1, false, vdplopRemove}, "0:1 0:2 0:3"},
        TNestedListCase{"Level", true, {-1, 1, -1, false, vdplopLevel}, "0:1 0:2 1:1 1:2 0:3"}),
    [](const ::testing::TestParamInfo<TNestedListCase> &info) { return info.param.Name; });

namespace {

// One of the list commands, at random, through the main control.
std::string RandomListCommand(TViziVoduEdit &editor, std::mt19937 &rng) {
    switch (rng() % 4) {
    case 0:
        editor.RemoveLists(false);
        return "remove";
    case 1:
        editor.ChangeListLevels(rng() % 2 == 0 ? 1 : -1);
        return "level";
    default:
        editor.ApplyListStyle(0, int32_t(rng() % 2), 1 + int32_t(rng() % 3), rng() % 2 == 0, false);
        return "apply";
    }
}

// A random rectangle of a table's cells selected (the table's document allows selection).
void SelectSomeCells(TVDTableItemInfo &t, std::mt19937 &rng) {
    const int32_t row = int32_t(rng() % uint32_t(t.GetRowCount()));
    const int32_t col = int32_t(rng() % uint32_t(t.GetColCount()));
    const int32_t rowOffs = int32_t(rng() % uint32_t(t.GetRowCount() - row));
    const int32_t colOffs = int32_t(rng() % uint32_t(t.GetColCount() - col));
    t.StartSelecting(row, col, true);
    t.Select(row, col, rowOffs, colOffs);
}

} // namespace

// List commands on random cells of the outer table and, with its cell open, of the inner
// table, the cell opened and closed between them: the marker list keeps the document's order
// after every step, and undoing everything gives the start back, redoing it the end.
TEST(EditListsOfNestedCellsRandom, KeepTheDocumentOrderAndUndoAndRedoWholly) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        TNestedLists d;
        std::mt19937 rng(seed);
        std::string steps;
        for (int i = 0; i < 30; ++i) {
            switch (rng() % 3) {
            case 0:
                d.Table->CloseInplaceEditor(true);
                steps += "close; ";
                break;
            case 1:
                d.Table->CloseInplaceEditor(true);
                SelectSomeCells(*d.Table, rng);
                steps += "outer " + RandomListCommand(*d.F.Editor, rng) + "; ";
                d.Table->Deselect();
                break;
            default:
                if (!d.Editor()) {
                    d.Table->EditCell(0, 1);
                }
                ASSERT_NE(d.Editor(), nullptr);
                SelectSomeCells(d.Inner(), rng);
                steps += "inner " + RandomListCommand(*d.F.Editor, rng) + "; ";
                d.Inner().Deselect();
            }
            d.Settle();
            d.Numbers(); // checks the order
            if (HasFailure()) {
                FAIL() << steps;
            }
        }
        d.Table->CloseInplaceEditor(true);
        const std::string end = d.F.VDFBytes();
        d.UndoAll();
        EXPECT_EQ(d.F.VDFBytes(), d.Start) << steps;
        d.Numbers();
        d.RedoAll();
        EXPECT_EQ(d.F.VDFBytes(), end) << steps;
        d.Numbers();
    }
}

// Mended: with a cell open, its items are its editor's, and the search for the marker before a
// new one passed over them: a marker the application added after the open cell, with none
// between (a document appended, a marker added or set, in the main document or a later cell),
// was listed before the open cell's, and numbered so.
TEST(EditListsInTheOpenCell, MarkersAddedAfterTheOpenCellFollowItsMarkersInTheList) {
    const struct {
        const char *Name;
        std::function<void(TNestedLists &)> Add;
        const char *Numbers;
    } cases[] = {
        {"the document appended to itself",
         [](TNestedLists &d) { d.F.Editor->AppendFrom(*d.F.Editor); }, "0:1 0:2 0:3 0:4"},
        {"a document with a list item appended",
         [](TNestedLists &d) {
             TViziVoduEdit other(nullptr);
             other.SetStyle(d.F.Editor->GetStyle());
             other.AddNL(u"more", 0, 0);
             other.SetListMarkerInfo(0, 0, 0, 1, -1, false);
             d.F.Editor->AppendFrom(other);
         },
         "0:1 0:2 0:3"},
        {"a marker added raw",
         [](TNestedLists &d) {
             TCustomVDData &doc = d.F.Doc();
             doc.AddItemR("", std::make_unique<TVDMarkerItemInfo>(&doc, 0, 0, 1, false), true);
             doc.DoOnAddSpecialItem(doc.ItemCount() - 1);
             doc.AddNL(u"more", 0, -1);
         },
         "0:1 0:2 0:3"},
        {"a marker set on a paragraph added",
         [](TNestedLists &d) {
             d.F.Editor->AddNL(u"more", 0, 0);
             d.F.Editor->SetListMarkerInfo(d.F.Doc().ItemCount() - 1, 0, 0, 1, -1, false);
         },
         "0:1 0:2 0:3"},
        {"a marker set in a later cell",
         [](TNestedLists &d) {
             TVDTableCellData &cell = *d.Table->GetCells(0, 1);
             cell.SetListMarkerInfo(cell.ItemCount() - 1, 0, 0, 1, -1, false);
         },
         "0:1 0:2 0:3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TNestedLists d;
        // "after" out of the list: the open cell holds the last marker.
        d.F.Doc().RemoveListMarker(4);
        d.F.Editor->Format();
        ASSERT_EQ(d.Numbers(), "0:1 0:2");
        d.Table->EditCell(0, 0);
        ASSERT_NE(d.Editor(), nullptr);
        c.Add(d);
        d.Settle();
        EXPECT_EQ(d.Numbers(), c.Numbers);
        d.F.Editor->Format();
        d.Settle();
        EXPECT_EQ(d.Numbers(), c.Numbers);
    }
}

// The same search places a sequence item among the others.
TEST(EditListsInTheOpenCell, ASequenceItemAddedAfterTheOpenCellFollowsItsOwn) {
    TNestedLists d;
    TVDTableCellData &cell = *d.Table->GetCells(0, 0);
    auto own = std::make_unique<TVDSeqItemInfo>(&cell, u"fig", vdseqDecimal, 0, 0, false);
    const TVDSeqItemInfo *inCell = own.get();
    cell.AddItem(u"", std::move(own));
    d.F.Editor->Format();
    d.Table->EditCell(0, 0);
    ASSERT_NE(d.Editor(), nullptr);
    TCustomVDData &doc = d.F.Doc();
    auto added = std::make_unique<TVDSeqItemInfo>(&doc, u"fig", vdseqDecimal, 0, 0, false);
    const TVDSeqItemInfo *after = added.get();
    doc.AddItem(u"", std::move(added));
    const TVDSeqList *list = doc.GetSeqList(false);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Get(0), inCell);
    EXPECT_EQ(list->Get(1), after);
    EXPECT_EQ(after->Counter, 2);
}

namespace {

// The document's draw items, its height and the draw items of every cell.
std::string WholeLayout(TVDEditVDData &doc) {
    std::string out = test::DumpDrawItems(doc) + "height " + std::to_string(doc.DocumentHeight);
    test::CellLayouts(doc, out);
    return out;
}

// Numbers without a dot: "9" fits before the text, "10" does not.
void NumbersWithoutDot(TVDStyle &style) {
    TVDListLevelCollection &levels = style.GetListStyles().GetItem(0).GetLevels();
    const char16_t *const numbers[] = {u"%0:s", u"%1:s"};
    for (int32_t i = 0; i < 2; ++i) {
        levels.GetItem(i).SetFormatString(numbers[i]);
        levels.GetItem(i).SetFormatStringW(numbers[i]);
    }
}

// The layout of a new document of the same styles that reads bytes: it has laid nothing out
// before. openCell: cell (0, 1) is opened in its editor, which lays its items out from the start.
std::string FreshLayout(const std::string &bytes, TVDStyle &style, bool openCell) {
    TNestedLists fresh;
    fresh.F.Doc().Clear();
    fresh.F.Style.GetTextStyles().Assign(style.GetTextStyles());
    fresh.F.Style.GetParaStyles().Assign(style.GetParaStyles());
    fresh.F.Style.GetListStyles().Assign(style.GetListStyles());
    rtl::TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.SetPosition(0);
    uint32_t color = 0;
    EXPECT_TRUE(fresh.F.Doc().LoadVDFFromStream(stream, color, nullptr, nullptr));
    fresh.F.Editor->Format();
    for (int32_t i = 0; openCell && i < fresh.F.Doc().ItemCount(); ++i) {
        if (auto *table = dynamic_cast<TVDTableItemInfo *>(fresh.F.Doc().GetItem(i))) {
            table->EditCell(0, 1);
            fresh.Settle();
            break;
        }
    }
    return WholeLayout(fresh.F.Doc());
}

// The layout the editing left, against that of a new document reading the same bytes and,
// with no cell open, that of a full formatting.
void ExpectLaidOutAsWhole(TNestedLists &d, const char *step) {
    const std::string edited = WholeLayout(d.F.Doc());
    EXPECT_EQ(FreshLayout(d.F.VDFBytes(), d.F.Style, d.Editor() != nullptr), edited) << step;
    if (!d.Editor()) {
        d.F.Editor->Format();
        EXPECT_EQ(WholeLayout(d.F.Doc()), edited) << step;
    }
}

void PutCaret(TCustomViziVoduEdit &e, int32_t itemNo, bool atEnd) {
    TVDEditVDData &data = e.GetEditVDData();
    data.Deselect(nullptr, false);
    data.SetCaretToItem(itemNo,
                        atEnd ? data.GetOffsAfterItem(itemNo) : data.GetOffsBeforeItem(itemNo));
    data.ChangeCaret(false, false, false, false);
}

// "p" and "q" as items of a list like list 0, in the native format or in RTF.
std::string ListSource(bool rtf) {
    test::TEditorFixture source({u"p", u"q"});
    AddDecimalList(source.Style);
    NumbersWithoutDot(source.Style);
    source.Select(0, 1, 1, 2);
    source.Editor->ApplyListStyle(0, 0, 1, false, false);
    if (!rtf) {
        return source.VDFBytes();
    }
    rtl::TMemoryStream stream;
    source.Editor->SaveRTFToStream(stream, false);
    std::string text(reinterpret_cast<const char *>(stream.GetMemory()),
                     static_cast<size_t>(stream.GetSize()));
    // The list's two levels only, as a word processor that writes the levels in use does: a
    // list of more levels than list 0 would be read as a list of its own. The last paragraph
    // has no end, as in the native copy.
    size_t third = text.find("{\\listlevel");
    for (int i = 0; i < 2; ++i) {
        third = text.find("{\\listlevel", third + 1);
    }
    text.erase(third, text.find("\\listid", third) - third);
    text.erase(text.rfind("\\par"), 4);
    return text;
}

// The fixture's table alone, in the native format: its first cell is its only list item.
std::string TableSource() {
    TNestedLists source;
    NumbersWithoutDot(source.F.Style);
    source.F.Doc().RemoveListMarker(4);
    source.F.Doc().RemoveListMarker(0);
    source.F.Editor->Format();
    source.F.Doc().SetSelectionBounds(1, 0, 1, 1);
    rtl::TMemoryStream stream;
    source.F.Doc().SaveVDFToStream(stream, true, gfx::clNone, nullptr, nullptr, true);
    return std::string(reinterpret_cast<const char *>(stream.GetMemory()),
                       static_cast<size_t>(stream.GetSize()));
}

void ReadAtCaret(TCustomViziVoduEdit &e, bool rtf, bool table = false) {
    const std::string bytes = table ? TableSource() : ListSource(rtf);
    rtl::TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.SetPosition(0);
    // Markers are read from RTF where paragraph styles may be added.
    e.GetEditVDData().GetRTFReadProperties()->SetParaStyleMode(vdrsAddIfNeeded);
    ASSERT_TRUE(rtf ? e.InsertRTFFromStreamEd(stream) : e.InsertVDFFromStreamEd(stream));
}

// Where the edited list item stands: "before" in the main document before the table (whose
// first cell is in the list), the same with the first column of the table in cell (0, 1) in
// the list too, or "01" in the open cell (0, 1) before that inner table.
enum TListPlace { lpMain, lpMainNested, lpOpenCell };

// What the edit does to the list: adds an item before the table, removes one (the second of
// two items the preparation left before it), or takes the edited item's restart away.
enum TNumberChange { ncAdded, ncRemoved, ncRestartGone };

struct TCellNumberCase {
    const char *Name;
    TNumberChange Change;
    // Run on the edited item's editor after the numbering was set, before the edit; may be
    // empty. The edited item is item 1 (behind its marker), the table item 2 when none is
    // added.
    std::function<void(TCustomViziVoduEdit &)> Prepare;
    std::function<void(TCustomViziVoduEdit &)> Edit;
};

// The edited item's number, chosen so that the first number in a cell after it is "9" or
// "10" (the one that changes its width).
int32_t StartFrom(TListPlace place, TNumberChange change) {
    const int32_t start = change == ncRestartGone ? 9 : 8;
    return place == lpMainNested ? start - 1 : start;
}

// The numbers after the edit: the list's items in reading order.
std::string NumbersAfter(TListPlace place, TNumberChange change) {
    static const char *const numbers[3][3] = {
        {"0:8 0:9 0:10 0:11", "0:8 0:9 0:10", "0:1 0:2"},
        {"0:7 0:8 0:9 0:10 0:11 0:12", "0:7 0:8 0:9 0:10 0:11", "0:1 0:2 0:3 0:4"},
        {"0:1 0:2 0:8 0:9 0:10 0:11 0:12", "0:1 0:2 0:8 0:9 0:10 0:11", "0:1 0:2 0:3 0:4 0:5"},
    };
    return numbers[place][change];
}

// The editor of the edited item: the main control's, or that of the cell opened.
TCustomViziVoduEdit &EditedEditor(TNestedLists &d, TListPlace place) {
    if (place != lpOpenCell) {
        return *d.F.Editor;
    }
    if (!d.Editor()) {
        d.Table->EditCell(0, 1);
    }
    if (!d.Editor()) {
        throw std::logic_error("cell (0, 1) does not open");
    }
    return *d.Editor();
}

// The list set up for the case, formatted whole, with nothing to undo.
void PrepareNumbers(TNestedLists &d, TListPlace place, const TCellNumberCase &c) {
    NumbersWithoutDot(d.F.Style);
    if (place != lpMain) {
        d.SelectInnerColumn();
        d.F.Editor->ApplyListStyle(0, 0, 1, false, false);
        d.Table->CloseInplaceEditor(true);
    }
    TCustomViziVoduEdit &e = EditedEditor(d, place);
    PutCaret(e, place == lpOpenCell ? 0 : 1, false);
    e.ApplyListStyle(0, 0, StartFrom(place, c.Change), true, false);
    if (c.Prepare) {
        c.Prepare(e);
    }
    d.Table->CloseInplaceEditor(true);
    d.F.Editor->Format();
    d.Settle();
    d.F.Doc().UndoList->Clear();
}

// The numbers and the layout after undo and redo of the edit, whose numbers were after.
void ExpectUndoneAndRedone(TNestedLists &d, const std::string &before, const std::string &after,
                           const char *where) {
    SCOPED_TRACE(where);
    d.F.Editor->Undo();
    d.Settle();
    EXPECT_EQ(d.Numbers(), before);
    ExpectLaidOutAsWhole(d, "undone");
    d.F.Editor->Redo();
    d.Settle();
    EXPECT_EQ(d.Numbers(), after);
    ExpectLaidOutAsWhole(d, "redone");
}

} // namespace

// Mended: an edit that renumbered the list formatted the paragraphs up to its last changed number,
// but a table among them whose width stayed kept its cells' layout: a number in a cell (or a
// nested cell) that became wider or narrower ("9" and "10") kept its old width. Undo and redo
// of such an edit, which format in their own way, kept it too.
TEST(EditListsAroundTables, NumbersInCellsThatChangeWidthAreLaidOutAgain) {
    const auto lineAfterTheItem = [](TCustomViziVoduEdit &e) {
        PutCaret(e, 1, true);
        e.InsertText(u"\r\nx");
    };
    const TCellNumberCase cases[] = {
        {"Enter in the item before the table", ncAdded, nullptr,
         [](TCustomViziVoduEdit &e) {
             PutCaret(e, 1, true);
             e.KeyPressForTesting(ui::VK_RETURN);
         }},
        {"lines inserted in the item before the table", ncAdded, nullptr,
         [](TCustomViziVoduEdit &e) {
             PutCaret(e, 1, true);
             e.InsertText(u"x\r\ny");
         }},
        {"list items read at the caret in the native format", ncAdded, nullptr,
         [](TCustomViziVoduEdit &e) {
             PutCaret(e, 1, true);
             ReadAtCaret(e, false);
         }},
        {"list items read at the caret in RTF", ncAdded, nullptr,
         [](TCustomViziVoduEdit &e) {
             PutCaret(e, 1, true);
             ReadAtCaret(e, true);
         }},
        // The numbering after an insertion looked at the items of the main level only.
        {"a table with a list item in a cell read at the caret", ncAdded, nullptr,
         [](TCustomViziVoduEdit &e) {
             PutCaret(e, 1, true);
             ReadAtCaret(e, false, true);
         }},
        {"the list applied to the paragraph before the table", ncAdded,
         [](TCustomViziVoduEdit &e) {
             PutCaret(e, 1, true);
             e.InsertText(u"\r\nx");
             e.RemoveLists(false);
         },
         [](TCustomViziVoduEdit &e) {
             PutCaret(e, 2, true);
             e.ApplyListStyle(0, 0, 1, false, false);
         }},
        {"the marker before the table taken away", ncRestartGone, nullptr,
         [](TCustomViziVoduEdit &e) {
             PutCaret(e, 1, false);
             e.KeyPressForTesting(ui::VK_BACK);
         }},
        {"Delete joining the item before the table", ncRemoved, lineAfterTheItem,
         [](TCustomViziVoduEdit &e) {
             PutCaret(e, 1, true);
             e.KeyPressForTesting(ui::VK_DELETE);
         }},
        {"a selection deleted across the item before the table", ncRemoved, lineAfterTheItem,
         [](TCustomViziVoduEdit &e) {
             TVDEditVDData &data = e.GetEditVDData();
             data.SetSelectionBounds(1, data.GetOffsAfterItem(1), 3, data.GetOffsBeforeItem(3));
             e.DeleteSelection();
         }},
        {"the list removed from the item before the table", ncRemoved, lineAfterTheItem,
         [](TCustomViziVoduEdit &e) {
             PutCaret(e, 3, true);
             e.RemoveLists(false);
         }},
    };
    const char *const placeNames[] = {"in the main document", "nested cell numbers",
                                      "in the open cell"};
    for (const TCellNumberCase &c : cases) {
        for (const TListPlace place : {lpMain, lpMainNested, lpOpenCell}) {
            SCOPED_TRACE(std::string(c.Name) + ", " + placeNames[place]);
            TNestedLists d;
            PrepareNumbers(d, place, c);
            const std::string before = d.Numbers();
            c.Edit(EditedEditor(d, place));
            d.Settle();
            ASSERT_EQ(d.Numbers(), NumbersAfter(place, c.Change));
            ExpectLaidOutAsWhole(d, "edited");
            ExpectUndoneAndRedone(d, before, NumbersAfter(place, c.Change), "in its editor");
            if (place == lpOpenCell) {
                d.Table->CloseInplaceEditor(true);
                ExpectUndoneAndRedone(d, before, NumbersAfter(place, c.Change),
                                      "through the cell's record");
            }
        }
    }
}
