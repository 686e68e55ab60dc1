// The in-place cell editor through the editor control's messages: a click in a cell opens an
// editor holding the cell's items, typing goes there, its undo groups fold into the main
// document's list as one cell record when the cell is left, undo after closing reopens the
// cell and undoes there, and the keys that leave a cell (Tab, Shift+Tab, arrows at its edges)
// move to the next cell or out of the table.
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "tests/support/GoldenImage.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/formats/ooxml/DocXTestSupport.h"
#include "tests/vizivodu/tables/InplaceEditing.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/document/VDClipboardFormats.h"
#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/viewer/VDSelectionHandles.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Clipbrd.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Mouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vizivodu;
using test::TInplaceEditing;

// While a cell is open its items live in the editor's document, not in the cell: the cell's own
// item count is 0 and GetVDData gives the editor's document. Opening a second cell has to hand the
// items back first, or the text of the first one would be lost to the table.
TEST_F(TInplaceEditing, AClickInACellOpensAnEditorHoldingTheCellsItems) {
    ClickCell(0, 1);
    TVDTableInplaceEdit *e = Editor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Edited(), "01");
    EXPECT_EQ(test::CellText(e->GetEditVDData()), "01");
    EXPECT_EQ(Table->GetCells(0, 1)->ItemCount(), 0) << "the cell is empty while edited";
    EXPECT_EQ(Table->GetCells(0, 1)->GetVDData(), &e->GetEditVDData());
    EXPECT_EQ(F.Editor->GetTopLevelEditor(), e);
    EXPECT_TRUE(e->GetVisible());
    // Over the cell's box.
    const rtl::TPoint p = CellPoint(0, 1);
    // The box is half open: the editor's left and top pixels belong to it, while left plus width
    // and top plus height are already outside.
    EXPECT_TRUE(p.X >= e->GetLeft() && p.X < e->GetLeft() + e->GetWidth());
    EXPECT_TRUE(p.Y >= e->GetTop() && p.Y < e->GetTop() + e->GetHeight());
    // Another cell: the first one gets its items back.
    ClickCell(1, 0);
    EXPECT_EQ(Edited(), "10");
    // This reads the cell itself and not what GetVDData gives, so it shows that the items have
    // really moved back.
    EXPECT_EQ(test::CellText(*Table->GetCells(0, 1)), "01");
    EXPECT_EQ(Cells(), "00|01/10|11");
}

// The groups make a round trip here. Typing collects them in the cell's editor, leaving the cell
// wraps them in one TVDUndoCellModify in the main list, undoing that record opens the cell and
// hands them back, and closing the cell once more wraps what is then left to redo. At no point may
// the same group be held in both places, which is why the main list is checked for 0 while the
// cell is open.
TEST_F(TInplaceEditing, TypingInACellThenLeavingItFoldsOneCellRecordThatUndoReopens) {
    const std::string start = F.VDFBytes();
    ClickCell(0, 0);
    CaretInCell(1);
    Type(u"abc");
    EXPECT_EQ(Cell(0, 0), "00abc");
    EXPECT_EQ(Editor()->UndoAction(), vdutTyping);
    EXPECT_EQ(F.Doc().UndoList->Count(), 0) << "the groups stay in the editor while it is open";

    ClickCell(1, 1);
    ASSERT_EQ(F.Doc().UndoList->Count(), 1);
    // The bytes to compare with later are taken while no cell is open, as they are at the end of
    // the test. Cell (1, 1) is then opened again, because the undo below has to start from an open
    // editor that has nothing of its own to undo.
    const std::string typed = [&] {
        Table->CloseInplaceEditor(true);
        const std::string bytes = F.VDFBytes();
        Table->EditCell(1, 1);
        return bytes;
    }();
    // The group and its record are looked at before the Undo below, which takes them off the list;
    // neither may be used after it.
    const TVDUndoInfos &group = *F.Doc().UndoList->Last();
    EXPECT_EQ(group.UndoType, vdutModifyItem);
    ASSERT_EQ(group.Count(), 1);
    auto *record = dynamic_cast<TVDUndoCellModify *>(group.GetItem(0));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Row, 0);
    EXPECT_EQ(record->Col, 0);
    // The count is of groups, not of undo steps: the three typed letters form one group, although
    // undo then takes them away one at a time.
    EXPECT_EQ(record->UndoList->Count(), 1);
    EXPECT_EQ(F.Editor->UndoAction(), vdutModifyItem);

    // Undo from the main control: the editor on (1, 1) has nothing to undo, so it closes, and
    // the record opens the first cell again and undoes the typing there, a character a time.
    F.Editor->Undo();
    Settle();
    EXPECT_EQ(Edited(), "00");
    EXPECT_EQ(Cells(), "00ab|01/10|11");
    EXPECT_EQ(F.Doc().UndoList->Count(), 0) << "the groups went back into the cell editor";
    // Together with the undo above these make three for the three letters: "00abc" became "00ab",
    // and now goes through "00a" to "00".
    F.Editor->Undo();
    F.Editor->Undo();
    EXPECT_EQ(Cells(), "00|01/10|11");
    EXPECT_EQ(F.Editor->UndoAction(), vdutNone);
    EXPECT_EQ(F.Editor->RedoAction(), vdutTyping) << "the redo group is the cell editor's";
    // Closed, the cell holds its items again, and the redo group is a cell record of the main
    // redo list.
    Table->CloseInplaceEditor(true);
    EXPECT_EQ(F.VDFBytes(), start);
    EXPECT_EQ(F.Editor->RedoAction(), vdutModifyItem);

    // The steps are not counted. The main control's RedoAction answers for the open cell's editor
    // as well as for the main list, so the loop ends when neither has anything left, however many
    // steps the record and the letters inside it take.
    while (F.Editor->RedoAction() != vdutNone) {
        F.Editor->Redo();
        Settle();
    }
    EXPECT_EQ(Cells(), "00abc|01/10|11");
    // Closing folds the redone typing again, and the bytes are the typed ones.
    ClickCell(1, 0);
    // The click on (1, 0) closed the first cell but opened another, so that one is closed too
    // before the bytes are taken and compared with those of the typed state.
    Table->CloseInplaceEditor(true);
    EXPECT_EQ(F.VDFBytes(), typed);
    EXPECT_EQ(F.Editor->UndoAction(), vdutModifyItem);
}

// A save has to find the text in two places: "00abc" is in the open editor's document and "11" in
// a closed cell. It must also leave the editing as it was. The "none" case saves nothing and
// returns the expected text, so it runs the same steps without a save, and a failure there is not
// the doing of a file format.
TEST_F(TInplaceEditing, SavingWithAnOpenCellWritesItsTypedTextAndKeepsTheEditor) {
    using TSave = std::function<std::string(TViziVoduEdit &)>;
    const auto bytes = [](rtl::TMemoryStream &stream) {
        const uint8_t *p = stream.GetMemory();
        // A stream without a buffer gives an empty string, so the searches for the texts below
        // fail with a message and nothing is read through a null pointer.
        return p ? std::string(reinterpret_cast<const char *>(p), size_t(stream.GetSize()))
                 : std::string();
    };
    const struct {
        const char *name;
        TSave save;
    } cases[] = {
        {"none", [&](TViziVoduEdit &) { return std::string("00abc 11"); }},
        {"VDF",
         [&](TViziVoduEdit &e) {
             rtl::TMemoryStream s;
             EXPECT_TRUE(e.SaveVDFToStream(s, false));
             return bytes(s);
         }},
        {"RTF",
         [&](TViziVoduEdit &e) {
             rtl::TMemoryStream s;
             EXPECT_TRUE(e.SaveRTFToStream(s, false));
             return bytes(s);
         }},
        {"DOCX",
         [&](TViziVoduEdit &e) {
             rtl::TMemoryStream s;
             EXPECT_TRUE(e.SaveDocXToStream(s, false));
             // A DOCX file is a ZIP package, so its text can't be searched for in the raw bytes;
             // the main document part is unpacked first.
             return test::EntryText(test::UnpackEntries(bytes(s)), "word/document.xml");
         }},
        {"HTML",
         [&](TViziVoduEdit &e) {
             rtl::TMemoryStream s;
             EXPECT_TRUE(e.SaveHTMLToStream(s, u"", u"t", u"img", {}));
             return bytes(s);
         }},
        {"text",
         [&](TViziVoduEdit &e) {
             rtl::TMemoryStream s;
             EXPECT_TRUE(e.SaveTextToStream(u"", s, 80, false, false, 65001));
             return bytes(s);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases change the text, so each needs the table as it was at the start. Without this
        // "abc" would be typed after the text left by the case before. The table and the editor
        // may be new objects after it, so pointers are fetched again below.
        SetUp();
        ClickCell(0, 0);
        ASSERT_EQ(Edited(), "00");
        CaretInCell(1);
        Type(u"abc");
        TVDTableInplaceEdit *editor = Editor();
        std::string out = c.save(*F.Editor);
        // Unicode text is written in UTF-16 by VDF.
        std::erase(out, '\0');
        EXPECT_EQ(Editor()->UndoAction(), vdutTyping);
        EXPECT_NE(out.find("00abc"), std::string::npos) << out;
        EXPECT_NE(out.find("11"), std::string::npos) << out;
        // The same editor stays open over the cell with its caret and undo groups.
        ASSERT_EQ(Editor(), editor);
        // The cell itself is still empty, so its items are with the editor; had the save closed
        // the cell, they would be back here.
        EXPECT_EQ(Table->GetCells(0, 0)->ItemCount(), 0);
        // One more letter shows that the caret survived the save: it lands at the end and gives
        // "00abcd". The undo then removes just that letter, so the earlier typing was not joined
        // to it or dropped.
        Type(u"d");
        EXPECT_EQ(Cells(), "00abcd|01/10|11");
        F.Editor->Undo();
        Settle();
        EXPECT_EQ(Cells(), "00abc|01/10|11");
        Table->CloseInplaceEditor(true);
        EXPECT_EQ(F.Editor->UndoAction(), vdutModifyItem);
    }
}

// The "+" in a cell's text stands between its paragraphs. The three edits give "11Ж", "11Ж+" and
// "11Ж+y", and three undos walk back through the same states in reverse order. The main list stays
// empty throughout, as the cell is never left.
TEST_F(TInplaceEditing, UndoInsideTheEditorUndoesItsOwnGroupsFirst) {
    ClickCell(1, 1);
    CaretInCell(1);
    Type(u"Ж");
    // Enter between the two letters keeps them in separate steps, so that the first undo can take
    // "y" and leave the paragraph break.
    Key(ui::VK_RETURN);
    Type(u"y");
    EXPECT_EQ(Cell(1, 1), "11Ж+y");
    Key('Z', {ui::ssCtrl});
    EXPECT_EQ(Cell(1, 1), "11Ж+");
    Key('Z', {ui::ssCtrl});
    EXPECT_EQ(Cell(1, 1), "11Ж");
    Key('Z', {ui::ssCtrl});
    EXPECT_EQ(Cell(1, 1), "11");
    EXPECT_EQ(F.Doc().UndoList->Count(), 0);
    Key('Z', {ui::ssCtrl, ui::ssShift});
    EXPECT_EQ(Cell(1, 1), "11Ж");
    EXPECT_EQ(Edited(), "11");
}

// The limit is set before the cell is opened, and the cell's editor has the same one. With 0 it
// collects no groups, so leaving the cell has nothing to wrap and must not add an empty record to
// the main list, while the typed text itself still goes back to the cell.
TEST_F(TInplaceEditing, AMainEditorWithoutUndoRecordsNothingForTheCell) {
    F.Editor->SetUndoLimit(0);
    ClickCell(0, 1);
    EXPECT_EQ(Editor()->GetUndoLimit(), 0);
    CaretInCell(1);
    Type(u"q");
    ClickCell(1, 1);
    EXPECT_EQ(Cell(0, 1), "01q");
    EXPECT_EQ(F.Doc().UndoList->Count(), 0);
    EXPECT_EQ(F.Doc().RedoList->Count(), 0);
}

// Tab alone moves to the next cell, so the tab character needs Ctrl. It is not part of the text
// "00" but an item of its own after it, marked by its style number, which makes two items.
TEST_F(TInplaceEditing, CtrlTabTypesATabInTheCell) {
    ClickCell(0, 0);
    CaretInCell(1);
    Key(ui::VK_TAB, {ui::ssCtrl});
    EXPECT_EQ(Edited(), "00");
    const TVDEditVDData &doc = Editor()->GetEditVDData();
    ASSERT_EQ(doc.ItemCount(), 2);
    EXPECT_EQ(doc.GetItem(1)->StyleNo, StyleNoTab);
}

// Keys that leave a cell: where the editor goes, or where the main caret lands.
struct TExitCase {
    const char *Name;
    int32_t Row, Col;
    // 1 puts the caret at the end of the cell's text and 0 at its start. It matters for Left and
    // Right, which leave a cell just from the matching edge.
    int32_t CaretAtEnd;
    uint16_t Key;
    ui::TShiftState Shift;
    const char *Edited;    // "-": no editor
    const char *MainCaret; // when no editor: item:offset in the main document
};

// Tab and Shift+Tab run through the cells row by row, so (0, 1) is followed by (1, 0); Shift+Tab
// in the first cell stays there. Arrows that find no further cell close the editor and put the
// caret beside the table, which is item 1: "1:0" is before it and "1:1" after it.
const TExitCase ExitCases[] = {
    {"Tab", 0, 0, 1, ui::VK_TAB, {}, "01", ""},
    {"Tab at a row's end", 0, 1, 1, ui::VK_TAB, {}, "10", ""},
    {"Shift+Tab", 1, 0, 0, ui::VK_TAB, {ui::ssShift}, "01", ""},
    {"Shift+Tab in the first cell", 0, 0, 0, ui::VK_TAB, {ui::ssShift}, "00", ""},
    {"Right at a cell's end", 0, 0, 1, ui::VK_RIGHT, {}, "01", ""},
    {"Left at a cell's start", 1, 1, 0, ui::VK_LEFT, {}, "10", ""},
    {"Down", 0, 1, 1, ui::VK_DOWN, {}, "11", ""},
    {"Up in the first row", 0, 1, 0, ui::VK_UP, {}, "-", "1:0"},
    {"Left in the first cell", 0, 0, 0, ui::VK_LEFT, {}, "-", "1:0"},
    {"Right at the end of the last cell", 1, 1, 1, ui::VK_RIGHT, {}, "-", "1:1"},
    {"Down in the last row", 1, 0, 0, ui::VK_DOWN, {}, "-", "1:1"},
};

TEST_F(TInplaceEditing, KeysAtTheCellsEdgesMoveToTheNextCellOrOutOfTheTable) {
    for (const TExitCase &c : ExitCases) {
        // The cases share one table, since these keys move the caret and must not change anything;
        // the checks of the text and of the row count at the end of the loop hold them to that.
        // Closing first gives EditCell the same starting point in each case.
        Table->CloseInplaceEditor(true);
        Table->EditCell(c.Row, c.Col);
        ASSERT_NE(Editor(), nullptr) << c.Name;
        CaretInCell(c.CaretAtEnd);
        Key(c.Key, c.Shift);
        EXPECT_EQ(Edited(), c.Edited) << c.Name;
        if (std::string(c.Edited) == "-") {
            EXPECT_EQ(F.Caret(), c.MainCaret) << c.Name;
        }
        EXPECT_EQ(Cells(), "00|01/10|11") << c.Name;
        EXPECT_EQ(Table->GetRowCount(), 2) << c.Name;
    }
}

// Tab in the last cell both changes the table and moves on: a third row is added and its first
// cell, "20", is opened. Undoing can leave a cell open, so the editor is closed again before the
// row count and the bytes are compared with the start.
TEST_F(TInplaceEditing, TabInTheLastCellAddsARowAndUndoRemovesIt) {
    const std::string start = F.VDFBytes();
    Table->EditCell(1, 1);
    Key(ui::VK_TAB);
    EXPECT_EQ(Table->GetRowCount(), 3);
    EXPECT_EQ(Edited(), "20");
    Table->CloseInplaceEditor(true);
    while (F.Editor->UndoAction() != vdutNone) {
        F.Editor->Undo();
        Settle();
    }
    Table->CloseInplaceEditor(true);
    EXPECT_EQ(Table->GetRowCount(), 2);
    EXPECT_EQ(F.VDFBytes(), start);

    // With the switch off Tab has nowhere to go from the last cell and the editor stays on it. The
    // switch is put back straight after the key, so it is off for that key alone.
    TabAddsTableRow = false;
    Table->EditCell(1, 1);
    Key(ui::VK_TAB);
    TabAddsTableRow = true;
    EXPECT_EQ(Table->GetRowCount(), 2);
    EXPECT_EQ(Edited(), "11");
}

// The sides of the table are caret stops of their own: from either neighbour the first key reaches
// "1:0" or "1:1" in the main document, and it takes a second one to enter a cell. The caret enters
// at the end nearer to where it came from, the start of the first cell going right and the end of
// the last cell going left.
TEST_F(TInplaceEditing, CaretKeysEnterTheTableThroughItsSides) {
    // Right at the end of "before" stops before the table, the next Right enters the first
    // cell at its start.
    F.SetCaret(0, F.Doc().GetOffsAfterItem(0));
    F.Editor->KeyPressForTesting(ui::VK_RIGHT);
    EXPECT_EQ(F.Caret(), "1:0");
    F.Editor->KeyPressForTesting(ui::VK_RIGHT);
    ASSERT_EQ(Edited(), "00");
    // The main document's selection lies after the table, not over it (which would paint every
    // cell as selected around the editor).
    EXPECT_FALSE(Table->IsInsideSelection());
    EXPECT_EQ(Editor()->GetEditVDData().GetOffsetInCurItem(),
              Editor()->GetEditVDData().GetOffsBeforeItem(0));
    Table->CloseInplaceEditor(true);
    // Left at the start of "after" stops after the table, the next Left enters the last cell
    // at its end.
    F.SetCaret(2, F.Doc().GetOffsBeforeItem(2));
    F.Editor->KeyPressForTesting(ui::VK_LEFT);
    EXPECT_EQ(F.Caret(), "1:1");
    F.Editor->KeyPressForTesting(ui::VK_LEFT);
    ASSERT_EQ(Edited(), "11");
    EXPECT_EQ(Editor()->GetEditVDData().GetOffsetInCurItem(),
              Editor()->GetEditVDData().GetOffsAfterItem(0));
    EXPECT_EQ(Cells(), "00|01/10|11");
}

// The cell's paddings become the margins of its editor. The colour is changed while the editor is
// open and has to reach that same editor: the pointer is compared to show that the cell was not
// closed and opened again for it.
TEST_F(TInplaceEditing, TheEditorTakesTheCellsColourPaddingsAndTableChanges) {
    Table->SetCellHPadding(4);
    Table->SetCellVPadding(4);
    F.Editor->Format();
    Table->EditCell(0, 0);
    TVDTableInplaceEdit *e = Editor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->LeftMargin, 4);
    EXPECT_EQ(e->RightMargin, 4);
    EXPECT_EQ(e->TopMargin, 4);
    EXPECT_EQ(e->BottomMargin, 4);
    Table->SetColor(vdtcColor, gfx::clRed);
    ASSERT_EQ(Editor(), e);
    EXPECT_EQ(e->GetColor(), gfx::clRed);
}

// The table is an item of the document being cleared, so the editor open over it has to go too,
// with unsaved typing in it. Afterwards the top level editor is the main control again. Table must
// not be used after Clear, which is why the checks ask the document and the main control.
TEST_F(TInplaceEditing, ClearingTheDocumentWithAnOpenEditorGivesTheItemsBackQuietly) {
    Table->EditCell(1, 0);
    CaretInCell(1);
    Type(u"z");
    F.Doc().Clear();
    EXPECT_EQ(F.Doc().ItemCount(), 0);
    EXPECT_EQ(F.Editor->GetTopLevelEditor(), F.Editor);
}

// ---- The mouse over the table: grid lines dragged, cells selected by dragging ----

namespace {

// The helpers turn places in the table into client points of the main control. Formatting info and
// rule numbers count from the table's own corner, so TableOrigin is added to them. The values are
// read from the current layout at each call, so a point taken before a drag may be out of date
// after it.
struct TTableMouse : TInplaceEditing {
    rtl::TPoint TableOrigin() {
        int32_t left = 0, top = 0;
        F.Doc().GetItemClientCoords(1, left, top);
        return {left, top};
    }
    // A table-relative coordinate on grid line n (vertical: a column line), in client
    // coordinates of the main control.
    int32_t LineAt(int32_t n, bool vertical) {
        const TVDTableItemFormattingInfo &fmt = Table->GetFormattingInfo();
        const int32_t size = vertical ? fmt.FWidth : fmt.FHeight;
        // The line is found by asking the table's own hit test for one pixel after another, and
        // the first that answers n is returned. Near the line is enough for a hit, so the result
        // may lie slightly before the line itself; tests therefore compare by how far they dragged
        // and not by where the mouse ended.
        for (int32_t v = 0; v < size; ++v) {
            int32_t minV = 0, zero = 0;
            const int32_t no = vertical ? Table->GetVerticalRuleNo(v, minV, zero)
                                        : Table->GetHorizontalRuleNo(v, minV, zero);
            if (no == n) {
                return v + (vertical ? TableOrigin().X : TableOrigin().Y);
            }
        }
        // This marks the test as failed but does not stop it, so the caller goes on with
        // coordinate 0.
        ADD_FAILURE() << "no grid line " << n;
        return 0;
    }
    // Not the middle of the table but 5 pixels below the start of the first row: a height at which
    // a column line can be gripped without being on the row line. MiddleX does the same for the
    // first column.
    int32_t MiddleY() { return TableOrigin().Y + Table->GetFormattingInfo().RowStarts.Get(0) + 5; }
    int32_t MiddleX() { return TableOrigin().X + Table->GetFormattingInfo().ColStarts.Get(0) + 5; }
    // Drags from (x, y) by (dx, dy) in the main control, which holds the mouse meanwhile.
    void Drag(int32_t x, int32_t y, int32_t dx, int32_t dy, ui::WPARAM keys = 0) {
        // The modifiers in keys go with all four messages, while the button flag is left out of
        // the release, as the button is up by then. The first move goes half way, rounded towards
        // zero: 15 gives 7 and then 15. With dx and dy both 0 the whole is a plain click.
        Send(*F.Editor, ui::WM_LBUTTONDOWN, x, y, Time, keys | ui::MK_LBUTTON);
        Send(*F.Editor, ui::WM_MOUSEMOVE, x + dx / 2, y + dy / 2, Time, keys | ui::MK_LBUTTON);
        Send(*F.Editor, ui::WM_MOUSEMOVE, x + dx, y + dy, Time, keys | ui::MK_LBUTTON);
        Send(*F.Editor, ui::WM_LBUTTONUP, x + dx, y + dy, Time, keys);
        Settle();
    }
    std::string ColWidths() {
        const TVDTableItemFormattingInfo &fmt = Table->GetFormattingInfo();
        return std::to_string(fmt.ColWidths.Get(0)) + "," + std::to_string(fmt.ColWidths.Get(1)) +
               " of " + std::to_string(fmt.FWidth);
    }
    std::string RowHeights() {
        const TVDTableItemFormattingInfo &fmt = Table->GetFormattingInfo();
        // A row's height is the distance to the start of the next one, and the last row's is the
        // distance to the bottom of the table, so spacing below a row counts as part of it.
        return std::to_string(fmt.RowStarts.Get(1) - fmt.RowStarts.Get(0)) + "," +
               std::to_string(fmt.FHeight - fmt.RowStarts.Get(1));
    }
};

// This is the width after layout, which can differ from the preferred width stored in the cells;
// BestWidths shows the latter.
int32_t Width(const TVDTableItemInfo &t, int32_t col) {
    return t.GetFormattingInfo().ColWidths.Get(col);
}

// The line moves by 10, so the left column gains 10, the right one loses 10 and the table keeps
// its width. Both changes have to be one undo step: a single Undo must give back the very bytes of
// the start.
TEST_F(TTableMouse, DraggingAColumnLineWidensOneColumnAndNarrowsTheNextInOneUndoStep) {
    const std::string start = F.VDFBytes();
    const int32_t w0 = Width(*Table, 0), w1 = Width(*Table, 1);
    const int32_t total = Table->GetFormattingInfo().FWidth;
    Drag(LineAt(1, true), MiddleY(), 10, 0);
    EXPECT_EQ(Width(*Table, 0), w0 + 10) << ColWidths();
    EXPECT_EQ(Width(*Table, 1), w1 - 10) << ColWidths();
    EXPECT_EQ(Table->GetFormattingInfo().FWidth, total);
    EXPECT_EQ(F.Editor->UndoAction(), vdutResize);
    const std::string resized = F.VDFBytes();
    F.Editor->Undo();
    EXPECT_EQ(F.VDFBytes(), start);
    EXPECT_EQ(Width(*Table, 0), w0);
    RedoAll();
    EXPECT_EQ(F.VDFBytes(), resized);
}

// The preferred widths a drag gave the cells of each column ("0": none).
std::string BestWidths(const TVDTableItemInfo &t) {
    // Columns are parted by commas and the two rows by a slash: with -30 in both cells of the
    // first column and nothing in the second it gives "-30/-30,0/0".
    std::string out;
    for (int32_t c = 0; c < t.GetColCount(); ++c) {
        out += (c ? "," : "") + std::to_string(t.GetCells(0, c)->GetBestWidth()) + "/" +
               std::to_string(t.GetCells(1, c)->GetBestWidth());
    }
    return out;
}

} // namespace

TEST_F(TTableMouse, ShiftAtThePressOrTheRightBorderChangeOnlyTheDraggedColumn) {
    struct TCase {
        const char *Name;
        int32_t Line, Dx;
        ui::WPARAM Keys;
        bool Col0, Col1;
    } cases[] = {
        {"line 1", 1, 10, 0, true, true},
        {"line 1 with Shift", 1, -8, ui::MK_SHIFT, true, false},
        {"right border", 2, -12, 0, false, true},
    };
    for (const TCase &c : cases) {
        // Preferred widths stay in the cells, so without a new table the columns set by one case
        // would count as changed in the next.
        SetUp();
        Drag(LineAt(c.Line, true), MiddleY(), c.Dx, 0, c.Keys);
        const std::string widths = BestWidths(*Table);
        EXPECT_EQ(Table->GetCells(0, 0)->GetBestWidth() != 0, c.Col0) << c.Name << ": " << widths;
        EXPECT_EQ(Table->GetCells(1, 0)->GetBestWidth() != 0, c.Col0) << c.Name << ": " << widths;
        EXPECT_EQ(Table->GetCells(0, 1)->GetBestWidth() != 0, c.Col1) << c.Name << ": " << widths;
        EXPECT_EQ(Table->GetCells(1, 1)->GetBestWidth() != 0, c.Col1) << c.Name << ": " << widths;
    }
}

TEST_F(TTableMouse, DraggingARowLineSetsTheRowsHeightAndUndoTakesItBack) {
    const std::string start = F.VDFBytes();
    const std::string before = RowHeights();
    // Despite its name this is where the second row starts, not a height. The first row's start
    // stays where it is, so the value grows by the same 15 pixels as the first row.
    const int32_t h0 = Table->GetFormattingInfo().RowStarts.Get(1);
    Drag(MiddleX(), LineAt(1, false), 0, 15);
    EXPECT_EQ(Table->GetFormattingInfo().RowStarts.Get(1), h0 + 15) << RowHeights();
    EXPECT_EQ(F.Editor->UndoAction(), vdutResize);
    UndoAll();
    EXPECT_EQ(RowHeights(), before);
    EXPECT_EQ(F.VDFBytes(), start);
    // Upwards past the row's top: no negative height, the content's height stays.
    Drag(MiddleX(), LineAt(1, false), 0, -200);
    EXPECT_EQ(RowHeights(), before);
}

TEST_F(TTableMouse, TheCursorShowsWhatAPressOnTheBordersWouldDo) {
    struct TCase {
        const char *Name;
        int32_t X, Y;
        ui::TCursor Cursor;
    };
    const int32_t colLine = LineAt(1, true), rowLine = LineAt(1, false);
    const TCase cases[] = {
        {"column line", colLine, MiddleY(), ui::crHSplit},
        {"row line", MiddleX(), rowLine, ui::crVSplit},
        {"left border", TableOrigin().X, MiddleY() + 2, 104},
        {"top border", MiddleX() + 2, TableOrigin().Y, 105},
    };
    for (const TCase &c : cases) {
        Send(*F.Editor, ui::WM_MOUSEMOVE, c.X, c.Y, Time);
        EXPECT_EQ(ui::GetShownCursor(*F.Editor), c.Cursor) << c.Name;
    }
    // A read-only editor sizes nothing.
    F.Editor->SetReadOnly(true);
    // The cursor is chosen when the mouse moves, so the move has to be sent again after the switch
    // to read-only; the earlier cursor says nothing about the new state.
    Send(*F.Editor, ui::WM_MOUSEMOVE, colLine, MiddleY(), Time);
    EXPECT_NE(ui::GetShownCursor(*F.Editor), ui::crHSplit);
}

// The press goes to the main control and opens the cell, and from then on the messages go to the
// editor, in its own coordinates: its left and top are taken off, and the point lies outside its
// box once the mouse is over another cell. During the drag the editor is still there, marked as
// completely selected; the release closes it, so e must not be used after that.
TEST_F(TTableMouse, DraggingFromACellOverOthersSelectsTheirRectangle) {
    const rtl::TPoint from = CellPoint(0, 0), to = CellPoint(1, 1);
    Send(*F.Editor, ui::WM_LBUTTONDOWN, from.X, from.Y, Time, ui::MK_LBUTTON);
    TVDTableInplaceEdit *e = Editor();
    ASSERT_NE(e, nullptr) << "the press opened the cell";
    // The editor holds the mouse: the move and the release reach it.
    Send(*e, ui::WM_MOUSEMOVE, to.X - e->GetLeft(), to.Y - e->GetTop(), Time, ui::MK_LBUTTON);
    EXPECT_TRUE(e->GetEditVDData().State.Contains(vdstCompletelySelected));
    Send(*e, ui::WM_LBUTTONUP, to.X - e->GetLeft(), to.Y - e->GetTop(), Time);
    Settle();
    int32_t top = -1, left = -1, cols = 0, rows = 0;
    // The bounds come as row, column, number of columns, number of rows, with the columns counted
    // first. In this square selection a swap would not show; the row selected by its border in the
    // next test, 2 columns by 1 row, tells them apart.
    ASSERT_TRUE(Table->GetNormalizedSelectionBounds(false, top, left, cols, rows));
    EXPECT_EQ(top, 0);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(cols, 2);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(Editor(), nullptr) << "a completed selection of cells closes the editor";
    EXPECT_EQ(Cells(), "00|01/10|11");
    for (int32_t r = 0; r < 2; ++r) {
        for (int32_t c = 0; c < 2; ++c) {
            EXPECT_TRUE(Table->GetCells(r, c)->State.Contains(vdstCompletelySelected));
        }
    }
}

TEST_F(TTableMouse, APressOnTheLeftBorderSelectsTheRow) {
    // A drag by nothing is a press and a release on one spot: the table's left edge, at the height
    // of the second row.
    Drag(TableOrigin().X, CellPoint(1, 0).Y, 0, 0);
    int32_t top = -1, left = -1, cols = 0, rows = 0;
    ASSERT_TRUE(Table->GetNormalizedSelectionBounds(false, top, left, cols, rows));
    EXPECT_EQ(top, 1);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(cols, 2);
    EXPECT_EQ(rows, 1);
}

// With cells selected, Shift with an arrow key goes to the table, which moves the far corner of
// the selection of cells; the main document's caret stays.
TEST_F(TInplaceEditing, ShiftWithArrowKeysMovesTheFarCornerOfASelectionOfCells) {
    // The selection starts as cell (0, 0) alone, and that corner stays fixed. The main document
    // then names the table as its partly selected item, and this has to hold after each key, or
    // the next one would move the main caret.
    ASSERT_TRUE(Table->StartSelecting(0, 0, true));
    ASSERT_EQ(F.Doc().FPartialSelectedItem, Table);
    const std::string caret = F.Caret();
    auto selected = [this] {
        std::string out;
        for (int32_t r = 0; r < 2; ++r) {
            out += r > 0 ? "/" : "";
            for (int32_t c = 0; c < 2; ++c) {
                out += Table->IsCellSelected(r, c) ? "x" : ".";
            }
        }
        return out;
    };
    // The far corner starts at (0, 0) and goes down to (1, 0), stays there at the last row, then
    // right to (1, 1), up to (0, 1), left to (0, 0), and stays there at the first column. A key
    // that meets the table's edge must neither leave the table nor drop the selection.
    const struct {
        uint16_t Key;
        const char *Selected;
    } steps[] = {{ui::VK_DOWN, "x./x."}, {ui::VK_DOWN, "x./x."}, {ui::VK_RIGHT, "xx/xx"},
                 {ui::VK_UP, "xx/.."},   {ui::VK_LEFT, "x./.."}, {ui::VK_LEFT, "x./.."}};
    for (const auto &step : steps) {
        F.Editor->KeyPressForTesting(step.Key, {ui::ssShift});
        Settle();
        EXPECT_EQ(selected(), step.Selected) << "after key " << step.Key;
        EXPECT_EQ(F.Doc().FPartialSelectedItem, Table);
        EXPECT_EQ(F.Caret(), caret);
    }
    EXPECT_EQ(Cells(), "00|01/10|11");
}

// The cell editor shares the main editor's style sheet: replacing the templates there beeps and
// changes nothing, while the main editor replaces them as one undo step.
TEST_F(TInplaceEditing, ReplacingStyleTemplatesFromTheCellEditorBeeps) {
    // The templates belong to the style sheet and not to one document, so the count read there
    // would show a change made from either editor. It has to be 0 after the refusal, 1 after the
    // main editor's replacement and 0 again after one Undo.
    F.Editor->UseStyleTemplates = true;
    F.Style.SetUseSound(true);
    TVDStyleTemplateCollection replacement(nullptr);
    replacement.Add().SetName(u"Normal");
    Table->EditCell(0, 0);
    ASSERT_NE(Editor(), nullptr);
    {
        test::TBeepCounter beeps;
        Editor()->ChangeStyleTemplates(replacement);
        EXPECT_EQ(beeps.Count, 1);
    }
    EXPECT_EQ(F.Style.GetStyleTemplates().GetCount(), 0);
    EXPECT_EQ(F.Editor->UndoAction(), vdutNone);
    Table->CloseInplaceEditor(true);
    F.Editor->ChangeStyleTemplates(replacement);
    EXPECT_EQ(F.Style.GetStyleTemplates().GetCount(), 1);
    EXPECT_EQ(F.Editor->UndoAction(), vdutStyleTemplate);
    F.Editor->Undo();
    EXPECT_EQ(F.Style.GetStyleTemplates().GetCount(), 0);
}

// ---- Double and triple clicks in a cell, changes that reach the open editor ----

namespace {

// Cell (0, 1) holds the paragraphs "one two" and "three"; presses come close in time.
struct TCellClicks : TInplaceEditing {
    void SetUp() override {
        TInplaceEditing::SetUp();
        TVDTableCellData &cell = *Table->GetCells(0, 1);
        test::SetCellText(cell, u"one two");
        cell.AddNL(u"three", 0, 0);
        F.Editor->Format();
        // Filling the cell must not leave records behind, or an undo in a test would reach into
        // this preparation.
        F.Doc().UndoList->Clear();
    }
    // A point on the first character of cell (0, 1), in the main control's client coordinates.
    rtl::TPoint FirstWord() {
        int32_t left = 0, top = 0;
        F.Doc().GetItemClientCoords(1, left, top);
        const TVDTableCellData &cell = *Table->GetCells(0, 1);
        return {left + cell.GetLeft() + 5, top + cell.GetTop() + 5};
    }
    // A press and a release 10 ms apart, at the given time: the first to the main control (it
    // opens the editor), the others to the editor, which holds the mouse.
    void Press(rtl::TPoint p, uint32_t time) {
        // Presses are told apart as single or double by the time between them, so the time is set
        // by hand; with the real clock the outcome would depend on how fast the test runs.
        ui::SetMessageTimeForTesting(time);
        ui::TControl *target = Editor();
        int32_t dx = 0, dy = 0;
        if (TVDTableInplaceEdit *e = Editor()) {
            dx = e->GetLeft();
            dy = e->GetTop();
        } else {
            target = F.Editor;
        }
        target->Perform(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, ui::MakeLParam(p.X - dx, p.Y - dy));
        Settle();
        ui::SetMessageTimeForTesting(time + 10);
        // The editor is asked for again, as the press may just have opened it: the release then
        // goes to the new editor, in its coordinates, although the press went to the main control.
        // If no cell is open after the press, no release is sent.
        if (TVDTableInplaceEdit *e = Editor()) {
            e->Perform(ui::WM_LBUTTONUP, 0, ui::MakeLParam(p.X - e->GetLeft(), p.Y - e->GetTop()));
        }
        Settle();
    }
    // A point on the "w" of "two".
    rtl::TPoint SecondWord() { return {FirstWord().X + 42, FirstWord().Y}; }
    std::string Selected() {
        TVDTableInplaceEdit *e = Editor();
        // A missing editor gets a text of its own, so a test expecting an empty selection can't
        // pass because the cell was not open.
        return e ? rtl::Utf16ToUtf8(e->GetSelText()) : "(no editor)";
    }
};

} // namespace

// The presses come at 100000, 100050 and 100100. The first goes to the main control and the others
// to the editor it opened, so the editor has to count the opening click as the first of the
// series, though it received no press for it.
TEST_F(TCellClicks, TheOpeningClickSelectsNothingADoubleClickAWordATripleClickTheParagraph) {
    const rtl::TPoint p = FirstWord();
    const uint32_t t = 100000;
    Press(p, t);
    ASSERT_EQ(Edited(), "01");
    EXPECT_EQ(Selected(), "") << "the press that opens the editor is a single click";
    Press(p, t + 50);
    EXPECT_EQ(Selected(), "one") << "a quick second press is a double click in the cell";
    Press(p, t + 100);
    EXPECT_EQ(Selected(), "one two") << "a third one selects the paragraph";
    EXPECT_EQ(Edited(), "01");
}

// Presses, releases, clicks and word double clicks in the open editor reach the main control's
// handlers once the message loop runs, with the main control as the sender, the point in its
// coordinates and the table's item number.
TEST_F(TCellClicks, EventsInTheOpenCellReachTheMainControlsHandlers) {
    std::vector<std::string> events;
    const auto who = [this](ui::TComponent *sender) {
        return sender == F.Editor ? std::string("main") : std::string("other");
    };
    const auto mouse = [&](const char *what) {
        // The name is copied into the handler because the parameter is gone once this outer call
        // returns, while the handlers run later; the list of events outlives them and is taken by
        // reference.
        return [&, what](ui::TComponent *sender, ui::TMouseButton, ui::TShiftState, int32_t itemNo,
                         int32_t x, int32_t y) {
            events.push_back(std::string(what) + " " + who(sender) + " " + std::to_string(itemNo) +
                             " " + std::to_string(x) + "," + std::to_string(y));
        };
    };
    F.Editor->OnVDMouseDown = mouse("down");
    F.Editor->OnVDMouseUp = mouse("up");
    F.Editor->OnVDDblClick = [&](ui::TComponent *sender, const TVDRawByteString &word, int32_t) {
        // An empty word is marked, so the search for "word main" below succeeds just when a word
        // really came along.
        events.push_back("word " + who(sender) + (word.empty() ? " empty" : ""));
    };
    F.Editor->OnClick = [&](ui::TComponent *sender) { events.push_back("click " + who(sender)); };
    const rtl::TPoint p = FirstWord();
    const uint32_t t = 100000;
    Press(p, t);
    ASSERT_EQ(Edited(), "01");
    events.clear();
    Press(p, t + 50);
    EXPECT_EQ(Selected(), "one");
    // The double click may bring other events with it, so the word's event is looked for among
    // them; the single click further down has to match in full and in order.
    EXPECT_NE(std::find(events.begin(), events.end(), "word main"), events.end())
        << testing::PrintToString(events);
    events.clear();
    // This press comes far too late to belong to the ones before: if the double click time were
    // 500 ms, it would be at 105000 after one at 100050. It has to give one down, one up and one
    // click. The 1 in the expected text is the table's number in the main document, not that of an
    // item in the cell.
    Press(p, t + 10 * ui::GetDoubleClickTime());
    const std::string at = " main 1 " + std::to_string(p.X) + "," + std::to_string(p.Y);
    EXPECT_EQ(events, (std::vector<std::string>{"down" + at, "up" + at, "click main"}));
}

TEST_F(TCellClicks, APressLongAfterTheOpeningClickIsASingleClick) {
    const rtl::TPoint p = FirstWord();
    const uint32_t t = 100000;
    Press(p, t);
    Press(p, t + 10 * ui::GetDoubleClickTime());
    EXPECT_EQ(Selected(), "");
    // Press sends plain WM_LBUTTONDOWN messages, and two of these 50 ms apart in an editor that is
    // already open select nothing. The click that opens the cell is the exception: a quick press
    // after it counts as a double click, as the test of the opening click shows.
    Press(p, t + 10 * ui::GetDoubleClickTime() + 50);
    EXPECT_EQ(Selected(), "") << "two presses inside the open editor are no window double click";
}

TEST_F(TInplaceEditing, PaddingChangesReachTheOpenEditor) {
    Table->EditCell(0, 0);
    TVDTableInplaceEdit *e = Editor();
    ASSERT_NE(e, nullptr);
    const int32_t width = e->GetEditVDData().DocumentWidth;
    // The two paddings get different values, 6 and 3, so that mixing up the horizontal and
    // vertical margins would show. The width to compare with was taken before, since it shrinks
    // when the side margins grow.
    Table->SetCellHPadding(6);
    ASSERT_EQ(Editor(), e) << "a table-wide change keeps the editor open";
    Table->SetCellVPadding(3);
    ASSERT_EQ(Editor(), e) << "a table-wide change keeps the editor open";
    EXPECT_EQ(e->LeftMargin, 6);
    EXPECT_EQ(e->RightMargin, 6);
    EXPECT_EQ(e->TopMargin, 3);
    EXPECT_EQ(e->BottomMargin, 3);
    EXPECT_LT(e->GetEditVDData().DocumentWidth, width) << "formatted again inside the margins";
}

// The editor of an upright cell keeps its text at the top even when the cell is aligned to the
// bottom; just a rotated cell hands its alignment on. The alignment is set after the cell is
// opened, so it has to reach an editor that already exists.
TEST_F(TInplaceEditing, VerticalAlignmentChangesReachTheEditorOfARotatedCell) {
    struct TCase {
        const char *Name;
        TVDDocRotation Rotation;
        TVDCellVAlign Align;
        TVDVerticalAlign Expected;
    } cases[] = {
        {"unrotated, bottom", vdrotNone, vdcBottom, vdveraTop},
        {"rotated, bottom", vdrot90, vdcBottom, vdveraBottom},
        {"rotated, middle", vdrot90, vdcMiddle, vdveraMiddle},
    };
    for (const TCase &c : cases) {
        SetUp();
        Table->SetCellRotation(c.Rotation, 0, 0);
        F.Editor->Format();
        Table->EditCell(0, 0);
        ASSERT_NE(Editor(), nullptr) << c.Name;
        Table->SetCellVAlign(c.Align, 0, 0);
        ASSERT_NE(Editor(), nullptr) << c.Name;
        EXPECT_EQ(Editor()->GetInplaceData().GetVerticalAlign(), c.Expected) << c.Name;
    }
}

// Lines of text stand upright at 90 and 270 degrees and need the laid cursor. At 180 they are
// level again, so the editor's ordinary cursor serves as it does without rotation.
TEST_F(TInplaceEditing, TheEditorOfARotatedCellShowsTheIBeamLaidOnItsSide) {
    const struct {
        TVDDocRotation Rotation;
        bool Laid;
    } cases[] = {{vdrotNone, false}, {vdrot90, true}, {vdrot180, false}, {vdrot270, true}};
    for (const auto &c : cases) {
        SetUp();
        Table->SetCellRotation(c.Rotation, 0, 0);
        F.Editor->Format();
        Table->EditCell(0, 0);
        ASSERT_NE(Editor(), nullptr) << int(c.Rotation);
        EXPECT_EQ(Editor()->GetInplaceData().GetNormalCursor(),
                  c.Laid ? ui::TCursor(107) : Editor()->GetCursor())
            << int(c.Rotation);
    }
}

// ---- Percent columns and the root editor hearing of resizes ----

TEST_F(TTableMouse, DraggingTheLineOfAPercentColumnSetsAPercentWidthNeverBelowOnePercent) {
    // A negative preferred width is a percentage: -30 means 30 percent. A drag must keep the
    // column in percent, so widening makes the number smaller than -30. Dragging far past the
    // column's start stops at -1, because 0 would mean no preferred width at all and a positive
    // number a width in pixels.
    struct TCase {
        const char *Name;
        int32_t Dx;
    } cases[] = {{"wider", 20}, {"past the column's start", -500}};
    for (const TCase &c : cases) {
        SetUp();
        for (int32_t r = 0; r < 2; ++r) {
            Table->SetCellBestWidth(-30, r, 0);
        }
        F.Editor->Format();
        // The widths set above must not be on the undo list, so that the resize step checked below
        // can come from the drag alone.
        F.Doc().UndoList->Clear();
        const int32_t w0 = Width(*Table, 0);
        Drag(LineAt(1, true), MiddleY(), c.Dx, 0);
        const std::string widths = BestWidths(*Table);
        const int32_t p0 = Table->GetCells(0, 0)->GetBestWidth();
        EXPECT_LT(p0, 0) << c.Name << ": still a percent width: " << widths;
        EXPECT_EQ(Table->GetCells(1, 0)->GetBestWidth(), p0) << c.Name << ": " << widths;
        EXPECT_EQ(Table->GetCells(0, 1)->GetBestWidth(), 0)
            << c.Name << ": the next column keeps its width: " << widths;
        EXPECT_EQ(F.Editor->UndoAction(), vdutResize) << c.Name;
        if (c.Dx > 0) {
            EXPECT_LT(p0, -30) << c.Name << ": " << widths;
            // The stored percentage is a whole number, so the column can't follow the mouse to the
            // pixel: in a table 200 pixels wide one percent is 2 pixels.
            EXPECT_NEAR(Width(*Table, 0), w0 + c.Dx, 2) << c.Name << ": " << ColWidths();
        } else {
            EXPECT_EQ(p0, -1) << c.Name << ": " << widths;
        }
    }
}

// The sender is the main control in all three cases, even for the picture inside the cell, so a
// handler has to look at the document it is given to know which list the item number counts in:
// item 1 is the table in the main document and the picture after the text "11" in the cell. The
// last two numbers tell a column drag, 1 0, from a row drag, 0 1, and from an ordinary item, -1
// -1.
TEST_F(TTableMouse, TheRootEditorHearsOfRowsColumnsAndItemsInCellsResized) {
    std::vector<std::string> heard;
    F.Editor->OnItemResize = [&](TCustomViziVoduEdit *sender, TCustomVDFormattedData &vdData,
                                 int32_t itemNo, int32_t val1, int32_t val2) {
        heard.push_back((sender == F.Editor ? "root " : "other ") +
                        std::string(&vdData == &F.Doc() ? "main " : "cell ") +
                        std::to_string(itemNo) + " " + std::to_string(val1) + " " +
                        std::to_string(val2));
    };
    Drag(LineAt(1, true), MiddleY(), 10, 0);
    Drag(MiddleX(), LineAt(2, false), 0, 8);
    Table->EditCell(1, 1);
    ASSERT_NE(Editor(), nullptr);
    CaretInCell(1);
    ASSERT_TRUE(Editor()->InsertPicture("", std::make_unique<gfx::TBitmap>(20, 10), vdvaBaseline));
    Editor()->GetEditVDData().ResizeItem(1, 40, 20);
    const std::vector<std::string> expected = {"root main 1 1 0", "root main 1 0 1",
                                               "root cell 1 -1 -1"};
    EXPECT_EQ(heard, expected);
}

// ---- The editor's own painting ----

namespace {

// A table without cell borders that shows solid blue grid lines, cell (0, 1) open; the
// characters are boxes.
struct TInplacePainting : TInplaceEditing {
    void SetUp() override {
        TInplaceEditing::SetUp();
        F.Style.GI->DrawGlyphBoxes = true;
        F.Style.SetGridStyle(gfx::psSolid);
        F.Style.SetGridColor(gfx::clBlue);
        F.Doc().SetOptions(F.Doc().GetOptions() + TVDOptions{vdoShowGridLines});
        F.Editor->Format();
        Table->EditCell(0, 1);
    }
    // The colour of the editor's left edge, half way down, in the main control's picture.
    gfx::TColor EditorEdge() {
        TVDTableInplaceEdit *e = Editor();
        gfx::TBitmap all(F.Editor->GetWidth(), F.Editor->GetHeight());
        F.Editor->PaintTo_(all.GetCanvas(), 0, 0);
        return all.GetCanvas().GetPixel(e->GetLeft(), e->GetTop() + e->GetHeight() / 2);
    }
    // The colour of a cell's left edge, half way down, as the table draws it.
    gfx::TColor CellEdge(int32_t row, int32_t col) {
        gfx::TBitmap all(F.Editor->GetWidth(), F.Editor->GetHeight());
        F.Editor->PaintTo_(all.GetCanvas(), 0, 0);
        int32_t left = 0, top = 0;
        F.Doc().GetItemClientCoords(1, left, top);
        const TVDTableCellData &cell = *Table->GetCells(row, col);
        return all.GetCanvas().GetPixel(left + cell.GetLeft(),
                                        top + cell.GetTop() + cell.GetBoxHeight() / 2);
    }
};

} // namespace

// Three things have to hold for a line to show: the option, a visible pen and a colour. Each case
// takes one of them away after SetUp has opened the cell, so the editor must look at the settings
// when it paints and not keep those it was opened with.
TEST_F(TInplacePainting, TheEditorShowsTheGridLinesOfATableWithoutCellBorders) {
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(EditorEdge(), gfx::clBlue);
    EXPECT_EQ(CellEdge(1, 0), gfx::clBlue) << "the table's own grid lines: the editing style";
    struct TCase {
        const char *Name;
        std::function<void()> Change;
    } cases[] = {
        {"no grid lines shown",
         [&] { F.Doc().SetOptions(F.Doc().GetOptions() - TVDOptions{vdoShowGridLines}); }},
        {"clear grid pen", [&] { F.Style.SetGridStyle(gfx::psClear); }},
        {"no grid colour", [&] { F.Style.SetGridColor(gfx::clNone); }},
    };
    for (const TCase &c : cases) {
        SetUp();
        c.Change();
        ASSERT_NE(Editor(), nullptr) << c.Name;
        EXPECT_NE(EditorEdge(), gfx::clBlue) << c.Name;
    }
}

TEST_F(TInplacePainting, GoldenACellEditorFrameOverATable) {
    ASSERT_NE(Editor(), nullptr);
    wbtest::ExpectMatchesGolden(TableShot(), "vizivodu/tables/cell_editor_frame.png");
}

TEST_F(TInplacePainting, PaintedOnTheMainCanvasAnOpenCellLooksAsWhenClosed) {
    // What a picture of the whole document shows (the editor's content drawn by the table).
    auto paint = [&] {
        // The picture starts as plain white, so that pixels the document doesn't paint are equal
        // in both pictures and the comparison can cover the whole area.
        gfx::TBitmap picture(400, 200);
        picture.GetCanvas().GetBrush().SetColor(gfx::clWhite);
        picture.GetCanvas().FillRect(rtl::Rect(0, 0, 400, 200));
        F.Doc().PaintTo(picture.GetCanvas(), rtl::Rect(0, 0, 400, 200), false, false, true, false,
                        false, 0, 0, 0, F.Doc().DrawItems.Count() - 1, nullptr, nullptr, false);
        return picture;
    };
    ASSERT_NE(Editor(), nullptr);
    const gfx::TBitmap open = paint();
    Table->CloseInplaceEditor(true);
    F.Editor->Format();
    const gfx::TBitmap closed = paint();
    EXPECT_EQ(wbtest::DifferingPixels(open, closed), 0);
}

TEST_F(TInplaceEditing, TheLinksOfAnOpenCellAreNumberedInTheMainDocumentsList) {
    // The count before adding is the index the new style will get.
    const int32_t link = F.Style.GetTextStyles().GetCount();
    F.Style.GetTextStyles().Add().SetJump(true);
    F.Style.GetTextStyles().GetItem(link).SetUnicode(true);
    test::SetCellText(*Table->GetCells(0, 0), u"first", link);
    test::SetCellText(*Table->GetCells(1, 1), u"third", link);
    test::SetCellText(*Table->GetCells(1, 0), u"second", link);
    F.Editor->Format();
    Table->EditCell(1, 0);
    ASSERT_EQ(Edited(), "10");
    // The numbers are given out while (1, 0) is open. Its item is in the editor's document then,
    // so the numbering has to go there: passing over the empty cell would give 1 to the link in
    // (1, 1), and a click would report the wrong link.
    F.Doc().BuildJumpsInfo(true);
    // The number a click reports: the document's first number plus the item's own.
    auto number = [](TCustomVDData &doc) { return doc.FFirstJumpNo + doc.GetItem(0)->JumpID; };
    EXPECT_EQ(number(*Table->GetCells(0, 0)), 0);
    EXPECT_EQ(number(Editor()->GetEditVDData()), 1) << "the open cell's link";
    EXPECT_EQ(number(*Table->GetCells(1, 1)), 2) << "numbers go on after the open cell";
}

TEST_F(TInplacePainting, AReadOnlyEditorShowsTheReadOnlyGridLines) {
    F.Style.SetGridReadOnlyStyle(gfx::psSolid);
    F.Style.SetGridReadOnlyColor(gfx::clRed);
    // Read-only is set with the cell already open, and both the table's lines and the editor's
    // have to change from the blue of editing to the red set here, or the open cell would stand
    // out.
    F.Editor->SetReadOnly(true);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(CellEdge(1, 0), gfx::clRed);
    EXPECT_EQ(EditorEdge(), gfx::clRed);
}

TEST_F(TInplaceEditing, TouchSelectionHandlesOfASelectionInACellAreDrawnInTheCell) {
    // A table that is not edited in place: the chosen cell holds the selection itself.
    Table->SetTableOptions(Table->GetTableOptions() - TVDTableOptions{vdtoEditing});
    F.Editor->Format();
    Table->ChooseCell(1, 1);
    TVDTableCellData &cell = *Table->GetCells(1, 1);
    ASSERT_EQ(cell.GetVDData(), &cell);
    // The selection is made before the first picture, so its highlight is in both of them and what
    // differs is the handles alone.
    cell.SetSelectionBounds(0, cell.GetOffsBeforeItem(0), 0, cell.GetOffsAfterItem(0));
    auto paint = [&] {
        gfx::TBitmap all(F.Editor->GetWidth(), F.Editor->GetHeight());
        F.Editor->PaintTo_(all.GetCanvas(), 0, 0);
        return all;
    };
    gfx::TBitmap without = paint();
    F.Editor->SetSelectionHandlesVisible(true);
    TVDSelectionHandles *handles = F.Doc().GetSelectionHandles();
    ASSERT_NE(handles, nullptr);
    ASSERT_EQ(handles->VDData, &cell);
    gfx::TBitmap with = paint();
    // Below the cell's line, around its text.
    int32_t left = 0, top = 0;
    F.Doc().GetItemClientCoords(1, left, top);
    int32_t inCell = 0, elsewhere = 0;
    for (int32_t y = 0; y < with.GetHeight(); ++y) {
        for (int32_t x = 0; x < with.GetWidth(); ++x) {
            if (with.GetCanvas().GetPixel(x, y) == without.GetCanvas().GetPixel(x, y)) {
                continue;
            }
            // The area reaches 15 pixels left of the cell and 50 down from its top, since handles
            // stick out around the selected text. A difference outside it would mean that they
            // were placed from the main document's corner and not the cell's.
            const bool near = x >= left + cell.GetLeft() - 15 &&
                              x < left + cell.GetLeft() + cell.GetBoxWidth() &&
                              y >= top + cell.GetTop() && y < top + cell.GetTop() + 50;
            ++(near ? inCell : elsewhere);
        }
    }
    EXPECT_GT(inCell, 10) << "the handles show at the cell's text";
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(TCellClicks, TheOpeningClickPutsTheCaretWhereItPressed) {
    Press(SecondWord(), 100000);
    ASSERT_EQ(Edited(), "01");
    TVDEditVDData &doc = Editor()->GetEditVDData();
    EXPECT_EQ(doc.GetCurItemNo(), 0);
    // Inside "two": after "one " (offsets count from 1).
    const int32_t offs = doc.GetOffsetInCurItem();
    // In "one two" offset 1 is before the first letter, so the four characters of "one " put the
    // start of "two" at 5 and its end at 8.
    EXPECT_GE(offs, 5) << "the caret went elsewhere: " << offs;
    EXPECT_LE(offs, 8) << offs;
}

// The cell reads and pages with the settings of the control showing the table: RTF pasted into
// an open cell keeps the hidden text the main control's reader is told to keep.
TEST_F(TInplaceEditing, RTFPastedIntoAnOpenCellIsReadWithTheMainControlsSettings) {
    ClickCell(0, 1);
    TVDTableInplaceEdit *e = Editor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->RTFReaderAssigned(), F.Editor->RTFReaderAssigned());
    EXPECT_EQ(e->DocParametersAssigned(), F.Editor->DocParametersAssigned());
    // The setting is changed through the main control after the cell was opened. It still reaches
    // the cell, because both give the same properties object and not two with equal values.
    F.Editor->GetRTFReadProperties()->SetSkipHiddenText(false);
    EXPECT_TRUE(e->RTFReaderAssigned());
    EXPECT_EQ(e->GetRTFReadProperties(), F.Editor->GetRTFReadProperties());
    EXPECT_EQ(e->GetDocParameters(), F.Editor->GetDocParameters());
    EXPECT_TRUE(F.Editor->DocParametersAssigned());
    gfx::TClipboard &clip = gfx::Clipboard();
    clip.Open();
    clip.Clear();
    const char rtf[] = "{\\rtf1\\ansi a{\\v hid}b}";
    // The length leaves out the zero that ends the C string, so that it does not become part of
    // the RTF. In this text \v makes "hid" hidden, which a reader told to skip hidden text would
    // drop.
    clip.SetBuffer(CF_RTF, rtf, sizeof rtf - 1);
    clip.Close();
    CaretInCell(1);
    ASSERT_TRUE(e->PasteRTF());
    Settle();
    EXPECT_NE(Cell(0, 1).find("hid"), std::string::npos) << Cell(0, 1);
}

// A hit inside a cell of an editable table opens the cell and selects the hit in its editor;
// the next search goes on from there to the cells after it.
TEST_F(TInplaceEditing, SearchingIntoACellOpensItAndSelectsTheHitInItsEditor) {
    // The word is in two cells with an unrelated one, "10", between them. Both searches are
    // started from the main control: the second has to go on from the hit in the open cell, leave
    // that cell and open (1, 1), and not begin again at the main caret.
    test::SetCellText(*Table->GetCells(0, 1), u"alpha beta gamma");
    test::SetCellText(*Table->GetCells(1, 1), u"one beta two");
    F.Editor->Format();
    F.SetCaret(0, 0);
    ASSERT_TRUE(F.Editor->SearchText(u"beta", {vdseoDown}));
    ASSERT_EQ(Edited(), "01");
    int32_t s = 0, so = 0, e = 0, eo = 0;
    Editor()->GetEditVDData().GetSelectionBounds(s, so, e, eo, true);
    // Offsets count from 1: six characters of "alpha " put the start of "beta" at 7, and its four
    // letters end at 11. In "one beta two" the same sum gives 5 and 9.
    EXPECT_EQ(std::vector<int32_t>({s, so, e, eo}), std::vector<int32_t>({0, 7, 0, 11}));
    ASSERT_TRUE(F.Editor->SearchText(u"beta", {vdseoDown}));
    ASSERT_EQ(Edited(), "11");
    Editor()->GetEditVDData().GetSelectionBounds(s, so, e, eo, true);
    EXPECT_EQ(std::vector<int32_t>({s, so, e, eo}), std::vector<int32_t>({0, 5, 0, 9}));
}
