// The editor-operations enumerator's cases and states (fuzz/EditorOpsEnum.h). Positions are
// the starting document's (fuzz/editor_ops_seeds.py lists its items).
#include "fuzz/EditorOpsEnum.h"

#include <string>
#include <utility>

namespace wbfuzz {

// Flattens one operation to its code byte followed by its argument bytes, with no length or
// separator. Op(TOp::Type, {0}) gives two bytes, and a call without arguments, such as
// Op(TOp::Undo), gives one. Since nothing marks where an operation ends, an operation given too
// few or too many arguments would shift whatever is appended after it, as States() does when it
// joins several into one prefix.
TBytes Op(TOp op, std::initializer_list<uint8_t> args) {
    TBytes bytes{uint8_t(op)};
    bytes.insert(bytes.end(), args);
    return bytes;
}

namespace {

// Table operation kind on table which (TProgram::TableOp).
TBytes Table(uint8_t which, uint8_t kind, uint8_t a = 0, uint8_t b = 0, uint8_t d = 0) {
    // The operation always takes six bytes, whichever kind it is, and arguments a kind does not
    // need stay 0. Table(1, 9, 5, 5) becomes the operation code, then 1, 9, 5, 5, 0.
    return Op(TOp::Table, {which, kind, a, b, d});
}

// Same six-byte layout as Table, but under another operation code, so the kinds are numbered
// separately. Kind 9 opens a cell's editor through Table and puts the editor away or back through
// Cell; picking the wrong helper still compiles and quietly tests something else.
TBytes Cell(uint8_t which, uint8_t kind, uint8_t a = 0, uint8_t b = 0, uint8_t d = 0) {
    return Op(TOp::Cell, {which, kind, a, b, d});
}

// The key is a small index, not a platform key code: 0 is Enter, 1 Back, 2 Delete, 3 Tab, and so
// on as the cases in AddEditingCases name them. Despite its name, shift carries either modifier:
// the Shift cases pass 1 and the Ctrl cases pass 2.
TBytes Key(uint8_t key, uint8_t shift = 0) {
    return Op(TOp::Key, {key, shift});
}

// Cells (2, 0) and (2, 1) of the outer table, (0, 0) and (0, 1) of the inner one, selected.
TBytes SelectTwoCells(uint8_t which) {
    // The same bytes serve both tables: row 2 as given here comes out as row 0 of the inner table,
    // so callers need no separate coordinates for it.
    return Table(which, 12, 2, 0, 3);
}

// One row of TableOps. AddTableCases turns it into two cases, one for each table, so the row holds
// what both share and leaves the differences between the tables to TableSetup.
struct TTableOp {
    const char *Name;
    bool Cell; // TOp::Cell, else TOp::Table
    // The operation's own bytes after the table number, in the order Table and Cell take them.
    // They are braced into uint8_t fields, so a constant above 255 does not compile: 0x10 | 6 << 5
    // is 208 and fits.
    uint8_t Kind, A, B, D;
    // True where the operation is also to be run inside an event handler; false leaves it as a
    // raiser only, the same split that Handled and Raiser make for the other cases.
    bool Handler;
    // Passed on unchanged to the case's Core, for the outer and the inner table alike.
    bool Core;
    // 1: two cells selected first; 2: a cell merged (the inner table's (0, 0) with (0, 1)) and
    // then selected; 3: for the inner table only, the cells merged first; 4: the cell editor put
    // away first; 5 (6): cells merged so that a row (a column) has no cell of its own.
    int Setup;
};

// The table's operations, each on the outer table and on the inner one (the nested table,
// where a cell is open or tables in closed cells are named).
const TTableOp TableOps[] = {
    {"InsertRowsAbove", false, 0, 0, 0, 0, true, false, 0},
    {"InsertRowsBelow", false, 1, 0, 0, 0, true, true, 0},
    {"InsertColsLeft", false, 2, 0, 0, 0, true, false, 0},
    {"InsertColsRight", false, 3, 0, 0, 0, true, false, 0},
    {"DeleteSelectedRows", false, 4, 0, 0, 0, true, false, 0},
    {"DeleteSelectedCols", false, 5, 0, 0, 0, true, false, 0},
    {"MergeSelectedCells", false, 6, 0, 0, 1, true, false, 1},
    {"UnmergeSelectedCells", false, 7, 0, 0, 3, true, false, 2},
    {"SplitHorizontally", false, 8, 0, 0, 2, true, false, 0},
    {"SplitVertically", false, 8, 0, 0, 3, true, false, 0},
    {"EditCell", false, 9, 2, 0, 0, true, true, 0},
    {"CloseInplaceEditor", false, 10, 0, 0, 1, true, true, 0},
    {"CloseWithoutCommit", false, 10, 0, 0, 0, true, false, 0},
    {"SelectRows", false, 11, 0, 0, 3, true, false, 0},
    {"SelectCols", false, 11, 0, 1, 2, true, false, 0},
    {"Select", false, 12, 0, 0, 4, true, true, 0},
    {"Deselect", false, 13, 0, 0, 0, true, false, 0},
    {"DeleteEmptyRows", false, 13, 0, 0, 1, true, false, 5},
    {"DeleteEmptyCols", false, 13, 0, 0, 2, true, false, 6},
    {"MergeCells", false, 14, 2, 0, 1, true, true, 0},
    {"UnmergeCells", false, 15, 0, 0, 7, true, false, 3},
    {"CellColor", false, 16, 0, 0, 1, true, false, 0},
    {"CellBackground", false, 17, 2, 2, 1, true, false, 0},
    {"CellVAlignBestWidth", false, 18, 2, 0, 4, true, false, 0},
    {"DeleteRows", false, 19, 0, 0, 0, true, true, 0},
    {"DeleteCols", false, 20, 0, 0, 0, true, false, 0},
    {"InsertRows", false, 21, 0, 0, 1, true, false, 0},
    {"InsertCols", false, 22, 0, 0, 0, true, false, 0},
    {"StartSelecting", false, 23, 0, 0, 4, true, false, 0},
    {"CellBestHeight", true, 0, 2, 0, 2, true, false, 0},
    {"CellRotation", true, 1, 2, 0, 1, true, false, 0},
    {"CellOptions", true, 2, 2, 0, 1, false, false, 0},
    {"CellBorders", true, 3, 2, 0, 5, true, false, 0},
    {"CellBorderColor", true, 4, 2, 0, 3, false, false, 0},
    {"CellBorderLightColor", true, 4, 2, 0, 2, false, false, 0},
    {"CellOpacity", true, 5, 2, 0, 3, false, false, 0},
    {"CellBackgroundStyle", true, 5, 2, 0, 2, false, false, 0},
    {"RowVAlign", true, 6, 2, 0, 3, false, false, 0},
    {"RowPageBreakBefore", true, 6, 2, 0, 13, false, false, 0},
    {"RowKeepTogether", true, 6, 2, 0, 14, false, false, 0},
    {"TableColor", true, 7, 0, 1, 0, false, false, 0},
    {"TableBorderWidth", true, 7, 0, 2, 1, true, false, 0},
    {"TableBorderStyle", true, 7, 0, 2, 2, false, false, 0},
    {"TableCellBorderWidth", true, 7, 0, 2, 3, false, false, 0},
    {"TableCellSpacing", true, 7, 0, 1, 4, false, false, 0},
    {"TableCellPadding", true, 7, 0, 7, 5, false, false, 0},
    {"TableRules", true, 7, 0, 1, 6, false, false, 0},
    {"TableOutermostRule", true, 7, 0, 3, 7, false, false, 0},
    {"TableBestWidth", true, 7, 0, 3, 8, true, false, 0},
    {"TableHeadingRows", true, 7, 0, 3, 9, false, false, 0},
    {"TableOpacity", true, 7, 0, 3, 10, false, false, 0},
    {"TableVisibleBorders", true, 7, 0, 2, 10, false, false, 0},
    {"TableBorderSpacing", true, 7, 0, 3, 11, false, false, 0},
    {"DeletePartiallySelected", true, 8, 0, 0, 0, true, false, 1},
    {"SaveInplace", true, 9, 0, 0, 0, true, false, 0},
    {"RestoreInplace", true, 9, 0, 0, 1, true, false, 4},
    {"CellHint", true, 10, 2, 0, 3, false, false, 0},
    {"CellTag", true, 10, 2, 0, 2, false, false, 0},
    {"CellBestWidthPercent", true, 11, 2, 0, 0, false, false, 0},
    {"TableOptions", true, 12, 0, 0, 0 | 4, false, false, 0},
    {"TablePrintOptions", true, 12, 0, 0, 1 | 4, false, false, 0},
    {"TableTextSeparators", true, 12, 0, 0, 2 | 4 | 8, false, false, 0},
    {"TableBackgroundFile", true, 12, 0, 0, 3 | 4, false, false, 0},
    {"TableBackgroundStyle", true, 13, 0, 0, 1 | 2, false, false, 0},
    {"CellBackgroundFile", true, 13, 2, 0, 2, false, false, 0},
    {"CellStringWritten", true, 14, 2, 0, 4, false, false, 0},
    {"RowResized", true, 15, 2, 0, 60, false, false, 0},
    {"SelectedCellsArrowKey", true, 16, 0, 0, 2, false, false, 1},
    {"PropertiesOfAnother", true, 16, 0, 0, 4 | 8, false, false, 0},
    {"RowsFilledOutsideUndo", true, 16, 0, 0, 0x10 | 6 << 5, true, false, 0},
};

// Builds the operations that must run before the case's own so that it finds something to act on.
// The result depends on the table because the outer one has a merged cell at (0, 0) in the
// starting document, while the inner one has none until a setup makes it. Setup 0 falls to the
// default and gives no operations.
std::vector<TBytes> TableSetup(const TTableOp &o, uint8_t which) {
    switch (o.Setup) {
    case 1:
        return {SelectTwoCells(which)};
    case 2:
        // The outer table's merged cell, or the inner one's merged first.
        if (which == 0) {
            // Selecting is enough here, as cell (0, 0) of the outer table is merged from the
            // start.
            return {Table(0, 12, 0, 0, 0)};
        }
        // The order matters: the merge has to come first, or the selection would cover a plain
        // cell and UnmergeSelectedCells would have nothing to undo.
        return {Table(1, 14, 0, 0, 1), Table(1, 12, 0, 0, 0)};
    case 3:
        if (which == 1) {
            // UnmergeCells works on the table without a selection, so merging is all the inner
            // table needs.
            return {Table(1, 14, 0, 0, 1)};
        }
        // The outer table's own merged cell will do.
        return {};
    case 4:
        // These are the bytes of the SaveInplace case. RestoreInplace differs from it only in its
        // last argument, 1 for 0, and brings back what this step put away.
        return {Cell(which, 9, 0, 0, 0)};
    case 5:
    case 6:
        // Rows and columns merged too: the inner table's four cells into one, the outer one's
        // cell (0, 2) with (1, 2) (row 1 then has none) or (2, 0) with (2, 1) (column 1).
        if (which == 1) {
            // One merge serves both setups: with the four cells made one, the inner table has both
            // a row and a column without a cell of their own, so DeleteEmptyRows and
            // DeleteEmptyCols each find something to delete.
            return {Table(1, 14, 0, 0, 0x8B)};
        }
        // Setup 5 empties row 1 by merging down from (0, 2), and setup 6 empties column 1 by
        // merging across from (2, 0). Swapping them would leave each deletion with nothing of its
        // kind to remove.
        return {o.Setup == 5 ? Table(0, 14, 0, 2, 0x83) : Table(0, 14, 2, 0, 0x82)};
    default:
        return {};
    }
}

// Lists all operations for the outer table, then all again for the inner one, so a new row in
// TableOps shifts the index of each inner case as well as of the outer ones after it.
void AddTableCases(std::vector<TCase> &cases) {
    for (uint8_t which = 0; which < 2; ++which) {
        for (const TTableOp &o : TableOps) {
            // The table's name is put before the operation's, so row InsertRowsBelow yields
            // OuterInsertRowsBelow and InnerInsertRowsBelow. The flag after the bytes marks a case
            // that needs the inner table to be reachable, which holds only in some of the states.
            TCase c{std::string(which ? "Inner" : "Outer") + o.Name,
                    o.Cell ? Cell(which, o.Kind, o.A, o.B, o.D)
                           : Table(which, o.Kind, o.A, o.B, o.D),
                    which == 1, o.Handler, TableSetup(o, which)};
            c.Core = o.Core;
            // Set for each table case, whether its operation goes through Table or Cell. No other
            // builder here sets it.
            c.UsesCell = true;
            cases.push_back(std::move(c));
        }
    }
}

// Keys and insertions where they take their other paths: in a list, in an empty list item, in
// the middle of a paragraph and in the last cell of the innermost table (Tab adds a row there).
void AddPlacedCases(std::vector<TCase> &cases) {
    // Select takes the item and the offset of each end of the selection. Equal ends place the
    // caret without selecting: 4, 0, 4, 0 stands before item 4, while 4, 0, 4, 3 takes its three
    // characters.
    const TBytes listItemStart = Op(TOp::Select, {4, 0, 4, 0}); // before "two", a list item
    const TBytes beforeMarker = Op(TOp::Select, {2, 3, 2, 3});  // after "one", before a marker
    const TBytes listItemWhole = Op(TOp::Select, {4, 0, 4, 3}); // "two" whole
    const TBytes midParagraph = Op(TOp::Select, {0, 3, 0, 3});  // "one| two"
    const TBytes lastCell = Table(1, 9, 5, 5);                  // the innermost table's last cell
    // Serves both as a step of the setups and as the operation under test. After listItemWhole it
    // removes "two" and leaves the list item empty, which is the state the three EmptyListItem
    // cases start from.
    const TBytes del = Key(2);
    // Each entry is an operation with the steps that bring the caret to its special place. The
    // steps run in the order given, so in {listItemWhole, del} the selection must precede the
    // deletion. DragWordOntoCell double-clicks the same point its drag starts from, as the drag
    // needs a selected word under it.
    const struct {
        const char *Name;
        TBytes Bytes;
        std::vector<TBytes> Setup;
    } placed[] = {
        {"BackAtListItemStart", Key(1), {listItemStart}},
        {"DeleteBeforeMarker", del, {beforeMarker}},
        {"EnterInEmptyListItem", Key(0), {listItemWhole, del}},
        {"DeleteInEmptyListItem", del, {listItemWhole, del}},
        {"BackInEmptyListItem", Key(1), {listItemWhole, del}},
        {"EnterMidParagraph", Key(0), {midParagraph}},
        {"PageBreakMidParagraph", Op(TOp::Insert, {8, 0}), {midParagraph}},
        {"CheckpointMidParagraph", Op(TOp::Insert, {7, 1}), {midParagraph}},
        {"TypeOverSelection", Op(TOp::Type, {0}), {listItemWhole}},
        {"TabInLastCell", Key(3), {lastCell}},
        {"LinesInListItem", Op(TOp::Insert, {0, 2}), {listItemStart}},
        {"CtrlClickLink", Op(TOp::Editor, {6, 9}), {}},
        // A word selected and dragged onto a closed cell.
        {"DragWordOntoCell", Op(TOp::Drag, {0, 15, 4, 1, 2, 0}), {Op(TOp::Click, {0, 15, 4, 4})}},
    };
    for (const auto &p : placed) {
        // The other setups use positions of the main document and so mean something only where
        // nothing is open; TabInLastCell reaches its cell through the inner table and is not tied
        // to that. The test for an empty setup has to come first, because front() on an empty
        // vector is undefined. CtrlClickLink, with no setup, therefore counts as root.
        const bool root = p.Setup.empty() || p.Setup.front() != lastCell;
        cases.push_back({p.Name, p.Bytes, false, false, p.Setup, root});
    }
}

// A handler's operation: also as a raiser, with no setup.
TCase Handled(const char *name, TBytes bytes, bool core = false) {
    // Only the name and the bytes are given, so the remaining members keep the defaults TCase
    // declares for them. A caller that needs a setup or another flag changes the returned case
    // before adding it, as Redo and ClickInnerCell do.
    TCase c{name, std::move(bytes)};
    c.Core = core;
    return c;
}

// An operation run as a raiser only.
TCase Raiser(const char *name, TBytes bytes, std::vector<TBytes> setup = {}) {
    // The two false values are the inner-table flag and the handler flag, in that order. An
    // inner-table case or one with Root set cannot be expressed by the arguments and needs the
    // member set afterwards.
    return {name, std::move(bytes), false, false, std::move(setup)};
}

// Operations of the caret, the mouse, the clipboard and insertion.
void AddEditingCases(std::vector<TCase> &c) {
    // Fills the clipboard for the paste cases. Deselect comes last so that the paste goes in at
    // the caret rather than over a selection of the whole document.
    const TBytes copied[] = {Op(TOp::SelectAll), Op(TOp::Copy), Op(TOp::Deselect)};
    const std::vector<TBytes> copy(std::begin(copied), std::end(copied));
    c.push_back(Handled("Type", Op(TOp::Type, {0}), true));
    c.push_back(Handled("Enter", Key(0), true));
    c.push_back(Handled("Back", Key(1), true));
    c.push_back(Handled("Delete", Key(2), true));
    c.push_back(Handled("Tab", Key(3)));
    c.push_back(Handled("Left", Key(4)));
    c.push_back(Handled("Right", Key(5)));
    c.push_back(Handled("ShiftRight", Key(5, 1)));
    c.push_back(Handled("Up", Key(6)));
    c.push_back(Raiser("Down", Key(7)));
    c.push_back(Handled("Home", Key(8)));
    c.push_back(Raiser("End", Key(9)));
    c.push_back(Raiser("PageUp", Key(10)));
    c.push_back(Raiser("PageDown", Key(11)));
    c.push_back(Raiser("InsertKey", Key(12)));
    c.push_back(Handled("Esc", Key(13)));
    c.push_back(Handled("CtrlZ", Key(14, 2)));
    c.push_back(Raiser("CtrlY", Key(15, 2)));
    c.push_back(Raiser("CtrlC", Key(16, 2)));
    c.push_back(Handled("CtrlX", Key(17, 2)));
    c.push_back(Handled("CtrlV", Key(18, 2)));
    c.push_back(Raiser("CtrlA", Key(19, 2)));
    c.push_back(Raiser("CtrlBack", Key(1, 2)));
    c.push_back(Raiser("CtrlDelete", Key(2, 2)));
    c.push_back(Raiser("CtrlLeft", Key(4, 2)));
    c.push_back(Raiser("CtrlHome", Key(8, 2)));
    c.push_back(Handled("CtrlEnd", Key(9, 2)));
    c.push_back(Raiser("ShiftEnter", Key(0, 1)));
    c.push_back(Raiser("CtrlEnter", Key(0, 2)));
    c.push_back(Handled("ClickText", Op(TOp::Click, {0, 15, 4, 0}), true));
    c.push_back(Handled("DoubleClickText", Op(TOp::Click, {0, 15, 4, 4})));
    c.push_back(Handled("ClickCell", Op(TOp::Click, {1, 2, 0, 0})));
    // Clicks a cell of the nested table, so the case has to be marked Inner by hand, Handled
    // having no argument for it.
    TCase inner = Handled("ClickInnerCell", Op(TOp::Click, {3, 0, 0, 0}));
    inner.Inner = true;
    c.push_back(inner);
    // Click and Drag name a place by three bytes, and a drag has two such places. Here the first
    // is cell (2, 0) of the outer table and the second cell (2, 1); DragText uses points in the
    // text instead, from (5, 4) to (60, 4).
    c.push_back(Handled("DragCells", Op(TOp::Drag, {1, 2, 0, 1, 2, 1})));
    c.push_back(Handled("DragText", Op(TOp::Drag, {0, 5, 4, 0, 60, 4})));
    // A column's left border dragged into the column: the column resized.
    c.push_back(Handled("ResizeColumn", Op(TOp::Drag, {17, 2, 1, 1, 2, 1})));
    // The press and the release are separate cases at the point ClickText uses, (15, 4), so each
    // half of a click is also run without the other.
    c.push_back(Handled("MouseDown", Op(TOp::MouseDown, {0, 15, 4, 0})));
    c.push_back(Raiser("MouseMove", Op(TOp::MouseMove, {0, 30, 4})));
    c.push_back(Handled("MouseUp", Op(TOp::MouseUp, {0, 15, 4})));
    c.push_back(Handled("SelectAll", Op(TOp::SelectAll), true));
    c.push_back(Handled("Select", Op(TOp::Select, {0, 0, 0, 3})));
    c.push_back(Handled("Deselect", Op(TOp::Deselect)));
    // Selects everything first, since copying with no selection would leave nothing to put on the
    // clipboard.
    c.push_back(Raiser("Copy", Op(TOp::Copy), {Op(TOp::SelectAll)}));
    c.push_back(Handled("Cut", Op(TOp::Cut), true));
    c.push_back(Raiser("PasteNative", Op(TOp::Paste, {0}), copy));
    c.push_back(Raiser("PasteRTF", Op(TOp::Paste, {1}), copy));
    c.push_back(Handled("PasteText", Op(TOp::Paste, {2})));
    c.push_back(Raiser("PasteAny", Op(TOp::Paste, {3}), copy));
    c.push_back(Handled("InsertText", Op(TOp::Insert, {0, 0})));
    c.push_back(Handled("InsertLines", Op(TOp::Insert, {0, 2})));
    c.push_back(Raiser("InsertEmptyLines", Op(TOp::Insert, {0, 3})));
    c.push_back(Raiser("InsertTextWithTab", Op(TOp::Insert, {0, 4})));
    c.push_back(Handled("InsertPicture", Op(TOp::Insert, {1, 10})));
    c.push_back(Handled("InsertBreak", Op(TOp::Insert, {2, 0})));
    c.push_back(Raiser("InsertTab", Op(TOp::Insert, {3, 0})));
    c.push_back(Handled("InsertControl", Op(TOp::Insert, {4, 0})));
    c.push_back(Handled("InsertNote", Op(TOp::Insert, {5, 0})));
    c.push_back(Handled("InsertTable", Op(TOp::Insert, {6, 4})));
    c.push_back(Handled("InsertCheckpoint", Op(TOp::Insert, {7, 1})));
    c.push_back(Handled("InsertPageBreak", Op(TOp::Insert, {8, 0})));
    c.push_back(Raiser("InsertHotPicture", Op(TOp::Insert, {9, 0})));
    c.push_back(Handled("NoteReplaced", Op(TOp::Note, {0, 0})));
    c.push_back(Raiser("NoteReplacedByTwo", Op(TOp::Note, {0, 1})));
}

// Styles, lists and templates; undo.
void AddStyleCases(std::vector<TCase> &c) {
    // Turns style templates on, then adds one, so the template cases have a template to change or
    // apply. StyleTemplatesUsed below takes the opposite order: the template is added first and
    // switching templates on is the operation under test.
    const std::vector<TBytes> templated = {Op(TOp::Editor, {8, 1}), Op(TOp::Style, {7, 1, 0})};
    c.push_back(Handled("TextStyle", Op(TOp::Style, {0, 1, 0}), true));
    c.push_back(Handled("HiddenStyle", Op(TOp::Style, {0, 5, 0})));
    c.push_back(Handled("ParaStyle", Op(TOp::Style, {1, 1, 0})));
    c.push_back(Handled("StyleConversion", Op(TOp::Style, {2, 1, 0}), true));
    c.push_back(Handled("ParaStyleConversion", Op(TOp::Style, {3, 1, 0})));
    c.push_back(Handled("ListStyle", Op(TOp::Style, {4, 0, 0})));
    c.push_back(Handled("RemoveLists", Op(TOp::Style, {5, 0, 0})));
    c.push_back(Handled("ListLevelUp", Op(TOp::Style, {6, 1, 0})));
    c.push_back(Raiser("ListLevelDown", Op(TOp::Style, {6, 0, 0})));
    c.push_back(Handled("TemplateAdded", Op(TOp::Style, {7, 1, 0})));
    c.push_back(Raiser("TemplateChanged", Op(TOp::Style, {7, 6, 0}), templated));
    c.push_back(Raiser("ParaTemplate", Op(TOp::Style, {8, 1, 0}), templated));
    c.push_back(Raiser("NoTemplate", Op(TOp::Style, {8, 0, 1}), templated));
    c.push_back(Raiser("StyleTemplate", Op(TOp::Style, {9, 1, 0}), templated));
    c.push_back(Raiser("StyleTemplatesUsed", Op(TOp::Editor, {8, 1}), {Op(TOp::Style, {7, 1, 0})}));
    c.push_back(Handled("Undo", Op(TOp::Undo), true));
    TCase redo = Handled("Redo", Op(TOp::Redo), true);
    // Redo has something to do only right after an undo, hence a typed character that is then
    // undone. The setup is assigned here because Handled takes none.
    redo.Setup = {Op(TOp::Type, {0}), Op(TOp::Undo)};
    c.push_back(redo);
    c.push_back(Handled("UndoLimit0", Op(TOp::UndoLimit, {0})));
    c.push_back(Raiser("UndoLimit2", Op(TOp::UndoLimit, {2})));
    // Three separate acts share the operation code: 0 begins a group, 1 and 2 switch the group
    // mode on and off. States() uses the 1 as its "group mode".
    c.push_back(Handled("BeginUndoGroup", Op(TOp::UndoGroup, {0})));
    c.push_back(Raiser("GroupModeOn", Op(TOp::UndoGroup, {1})));
    c.push_back(Raiser("GroupModeOff", Op(TOp::UndoGroup, {2})));
}

// Building through the viewer, files and loads.
void AddDocumentCases(std::vector<TCase> &c) {
    c.push_back(Handled("BuildAddNL", Op(TOp::Build, {0, 0, 1, 0})));
    c.push_back(Raiser("BuildAddBreak", Op(TOp::Build, {1, 0, 1, 0})));
    c.push_back(Raiser("BuildAddPicture", Op(TOp::Build, {1, 0, 0, 0})));
    c.push_back(Handled("BuildMarker", Op(TOp::Build, {2, 0, 0, 0})));
    c.push_back(Raiser("BuildMarkerAsIs", Op(TOp::Build, {2, 0, 1, 0})));
    c.push_back(Raiser("BuildMarkerDrained", Op(TOp::Build, {2, 0, 2, 0})));
    c.push_back(Handled("BuildDeleteParas", Op(TOp::Build, {3, 0, 1, 0})));
    c.push_back(Handled("BuildDeleteItems", Op(TOp::Build, {4, 2, 1, 0})));
    c.push_back(Raiser("BuildSetItemTextR", Op(TOp::Build, {5, 4, 1, 0})));
    c.push_back(Raiser("BuildAppendItself", Op(TOp::Build, {6, 0, 1, 0})));
    c.push_back(Handled("BuildAppendLists", Op(TOp::Build, {6, 0, 2, 0}), true));
    c.push_back(Raiser("BuildAppendNested", Op(TOp::Build, {6, 0, 4, 0})));
    c.push_back(Raiser("BuildAppendNestedNative", Op(TOp::Build, {6, 0, 4, 1})));
    // The Append and Drain cases share kind 6 and differ in the last two bytes. The third argument
    // can combine sources: BuildDrainBoth's 6 is the 2 of BuildDrainLists together with the 4 of
    // BuildAppendNested.
    c.push_back(Handled("BuildDrainLists", Op(TOp::Build, {6, 0, 2, 2})));
    c.push_back(Raiser("BuildDrainBoth", Op(TOp::Build, {6, 0, 6, 2})));
    c.push_back(Raiser("BuildListMarkerInfo", Op(TOp::Build, {7, 0, 0, 0})));
    c.push_back(Raiser("BuildPersistentCheckpoint", Op(TOp::Build, {8, 2, 3, 0})));
    c.push_back(Raiser("BuildRemoveCheckpoint", Op(TOp::Build, {8, 0, 0, 0})));
    c.push_back(Raiser("BuildNote", Op(TOp::Build, {9, 0, 0, 0})));
    c.push_back(Handled("Clear", Op(TOp::Clear), true));
    c.push_back(Handled("Format", Op(TOp::Format), true));
    c.push_back(Handled("ReloadNative", Op(TOp::Stream, {0}), true));
    c.push_back(Raiser("ReloadRTF", Op(TOp::Stream, {1})));
    c.push_back(Raiser("InsertInnerNative", Op(TOp::Stream, {2})));
    c.push_back(Raiser("InsertInnerRTF", Op(TOp::Stream, {3})));
    c.push_back(Handled("InsertNative", Op(TOp::Stream, {4}), true));
    c.push_back(Handled("InsertRTF", Op(TOp::Stream, {5})));
    // Loads: kind, cut (of 256; 0 whole), options (source in bits 0-1, the loader's above).
    const struct {
        const char *Name;
        // A cut of 128 falls at 128/256, half of the data, and 200 at about 78 percent. In
        // Options, 3 is source 3 with no loader option, 64 is source 0 with one loader option, and
        // 12 is source 0 with two (4 and 8).
        uint8_t Kind, Cut, Options;
        bool Handler;
    } loads[] = {
        {"LoadNativeCut", 0, 128, 0, true},        {"LoadNativeNoPictureBodies", 0, 200, 4, false},
        {"LoadNativeLayout", 0, 128, 8, false},    {"LoadNativeRichCut", 0, 200, 3, false},
        {"LoadRTFCut", 1, 128, 0, true},           {"LoadRTFKeepingHidden", 1, 0, 4, false},
        {"LoadAnyCut", 2, 128, 2, false},          {"LoadText", 3, 0, 0, false},
        {"LoadTextUTF16Cut", 4, 127, 0, false},    {"AppendNativeCut", 5, 128, 0, false},
        {"InsertNativeAtCut", 5, 128, 64, false},  {"InsertNativeEdCut", 6, 128, 0, true},
        {"InsertNativeEdRich", 6, 0, 3, false},    {"InsertRTFEdCut", 7, 128, 0, false},
        {"InsertNativeFileCut", 8, 128, 0, false}, {"InsertRTFFile", 8, 0, 4, false},
        {"InsertTextFile", 9, 0, 0, false},        {"InsertTextFileUTF8", 9, 0, 12, false},
        {"LoadNativeFileCut", 10, 128, 0, false},  {"LoadTextFile", 11, 0, 0, false},
    };
    for (const auto &l : loads) {
        // No setup is given, so a load meets the document as the state left it. The false is the
        // inner-table flag; whether the load also runs in a handler comes from the table.
        c.push_back({l.Name, Op(TOp::Load, {l.Kind, l.Cut, l.Options}), false, l.Handler});
    }
}

// The editor's modes and view, printing, the preview and spelling.
void AddViewCases(std::vector<TCase> &c) {
    c.push_back(Handled("ReadOnlyOn", Op(TOp::Editor, {0, 1}), true));
    c.push_back(Raiser("ReadOnlyOff", Op(TOp::Editor, {0, 0}), {Op(TOp::Editor, {0, 1})}));
    c.push_back(Raiser("TablesInClosedCells", Op(TOp::Editor, {1, 1})));
    // The document made taller than the window (the whole of it read in twice), a checkpoint
    // that raises its event at its end.
    const std::vector<TBytes> tall = {Op(TOp::Stream, {4}), Op(TOp::Stream, {4}),
                                      Op(TOp::Editor, {3, 0})};
    // Going back to the start shows something only if the view has moved, so this setup is the
    // tall document with the scroll to its end added. ScrollToEnd itself starts from the
    // unscrolled one.
    std::vector<TBytes> scrolled = tall;
    scrolled.push_back(Op(TOp::Editor, {2, 255}));
    TCase scroll = Handled("ScrollToEnd", Op(TOp::Editor, {2, 255}));
    scroll.Setup = tall;
    c.push_back(scroll);
    c.push_back(Raiser("ScrollToStart", Op(TOp::Editor, {2, 0}), scrolled));
    c.push_back(Handled("RaisingCheckpoint", Op(TOp::Editor, {3, 0})));
    TCase leftOut = Handled("PaintLeavingPicturesOut", Op(TOp::Editor, {4, 1}));
    // The same bytes as PictureDecodedWhenDrawn: a picture is left to be decoded at drawing time
    // before the painting that leaves pictures out is tried.
    leftOut.Setup = {Op(TOp::Editor, {5, 0})};
    c.push_back(leftOut);
    c.push_back(Handled("PictureDecodedWhenDrawn", Op(TOp::Editor, {5, 0})));
    c.push_back(Handled("NoteMarked", Op(TOp::Editor, {7, 1})));
    // Through the document, on a note put before the document's own: that one counts anew.
    c.push_back(
        Raiser("NoteMarkedInTheDocument", Op(TOp::Editor, {7, 3}), {Op(TOp::Insert, {5, 0})}));
    // The bytes that States() uses to open a nested cell, so the case also runs where such a cell,
    // or one deeper, is open already.
    c.push_back(Handled("Nest", Op(TOp::Nest, {0, 0x22, 0}), true));
    c.push_back(Handled("NestNew", Op(TOp::Nest, {0, 0x02, 1})));
    c.push_back(Raiser("PrintMain", Op(TOp::Print, {0, 0})));
    c.push_back(Raiser("PrintInnermost", Op(TOp::Print, {1, 0})));
    // The document's note made taller than a page first: it runs on over the pages.
    c.push_back(Raiser("PrintPaginated", Op(TOp::Print, {2, 0}),
                       {Op(TOp::Note, {0, 2}), Op(TOp::Print, {0, 0})}));
    // Prints first, so that there is a print to free.
    c.push_back(Raiser("PrintFreed", Op(TOp::Print, {4, 0}), {Op(TOp::Print, {0, 0})}));
    c.push_back(Handled("PreviewShown", Op(TOp::Preview, {0, 0})));
    // The document of two pages, shown in the preview.
    const std::vector<TBytes> shown = {Op(TOp::Insert, {8, 0}), Op(TOp::Preview, {0, 0})};
    c.push_back(Raiser("PreviewFreed", Op(TOp::Preview, {0, 1}), shown));
    c.push_back(Raiser("PreviewPage", Op(TOp::Preview, {1, 1}), shown));
    c.push_back(Raiser("PreviewZoom", Op(TOp::Preview, {2, 1}), shown));
    c.push_back(Raiser("PreviewZoomMode", Op(TOp::Preview, {2, 2}), shown));
    c.push_back(Raiser("PreviewLastPage", Op(TOp::Preview, {3, 1}), shown));
    c.push_back(Handled("PagePicture", Op(TOp::Preview, {5, 0})));
    c.push_back(Raiser("PageNativeBytes", Op(TOp::Preview, {6, 0})));
    c.push_back(Handled("PrintedToPDF", Op(TOp::Preview, {7, 0})));
    const struct {
        // Names with the two argument bytes of a Preview operation. All of these run as raisers on
        // a shown two-page preview, so a kind that needs more than that has to be given its extra
        // step in the loop below.
        const char *Name;
        uint8_t Kind, A;
    } printing[] = {
        {"PrintLeftMargin", 8, 0},      {"PrintRightMargin", 8, 1},
        {"PrintTopMargin", 8, 2},       {"PrintBottomMargin", 8, 3},
        {"PrintHeaderFooterMM", 8, 4},  {"PrintHeaderFooterY", 8, 5},
        {"PrintFacingPages", 8, 6},     {"PrintMirrorMargins", 8, 7},
        {"PrintTitlePage", 8, 8},       {"PrintUnits", 8, 9},
        {"PrintColorMode", 8, 10},      {"PrintTransparent", 8, 11},
        {"PrintHeader", 9, 0},          {"PrintFooter", 9, 1},
        {"PrintHeaderRemoved", 9, 2},   {"PreviewZoomAt", 10, 0},
        {"PreviewClickMode", 10, 1},    {"PreviewPens", 10, 2},
        {"PreviewCursors", 10, 3},      {"PrintCleared", 11, 0},
        {"PrintContinuous", 11, 1},     {"PrintWhole", 11, 2},
        {"PrintDocParameters", 11, 3},  {"PrintUnitsConverted", 11, 4 + 5},
        {"PageQueriedAndShown", 12, 1},
    };
    for (const auto &p : printing) {
        std::vector<TBytes> setup = shown;
        // Removing a header needs one to remove, so the bytes of PrintHeader are added to this
        // case's setup. The name is made a std::string because == on two char pointers would
        // compare addresses, not text. Renaming the entry in the table without changing it here
        // would silently drop the step.
        if (std::string(p.Name) == "PrintHeaderRemoved") {
            setup.push_back(Op(TOp::Preview, {9, 0}));
        }
        c.push_back(Raiser(p.Name, Op(TOp::Preview, {p.Kind, p.A}), setup));
    }
    // Started again after it finished: started while it runs, it does nothing.
    TCase started = Handled("SpellingStarted", Op(TOp::Spelling, {0}));
    started.Setup = {Op(TOp::Spelling, {4})};
    c.push_back(started);
    c.push_back(Raiser("SpellingCleared", Op(TOp::Spelling, {1})));
    // "ab" typed and marked misspelt, then made known.
    TCase validated = Handled("SpellingWordValidated", Op(TOp::Spelling, {3}));
    // One Type more than MisspellingSelected has; that case stops after two so that the caret is
    // still at the end of the word.
    validated.Setup = {Op(TOp::Type, {0}), Op(TOp::Type, {1}), Op(TOp::Type, {2})};
    c.push_back(validated);
    c.push_back(Raiser("SpellingFinished", Op(TOp::Spelling, {4})));
    // The caret at the end of "ab", marked misspelt.
    c.push_back(Raiser("MisspellingSelected", Op(TOp::Spelling, {5}),
                       {Op(TOp::Type, {0}), Op(TOp::Type, {1})}));
}

// The caret's item and the editor's own setters (TProgram::ItemOp), where the caret stands
// before the item they are about (the main document's positions: where nothing is open).
void AddItemCases(std::vector<TCase> &c) {
    // The caret in item 8 at offset 1, both ends equal so nothing is selected. The loop below also
    // uses this value to recognise the setups that depend on a main-document position.
    const TBytes atPicture = Op(TOp::Select, {8, 1, 8, 1});
    // Wraps a single insertion as a setup, for cases about an item the caret has just been given.
    // Such a setup uses no fixed position, so the case is not limited to the main document.
    const auto after = [](TBytes inserted) { return std::vector<TBytes>{std::move(inserted)}; };
    const auto editor = [](uint8_t kind, uint8_t a) { return Op(TOp::Editor, {kind, a}); };
    const std::vector<TBytes> templated = {Op(TOp::Editor, {8, 1}), Op(TOp::Style, {7, 1, 0})};
    const struct {
        const char *Name;
        // A often packs a selector in its low bits with a number above them, and how far the
        // number is shifted depends on the kind. ItemIntProperty's 2 | (8 << 3) is 66: selector 2
        // and item 8. ItemTag shifts by two instead, so 0 | (2 << 2) is 8 for item 2.
        uint8_t Kind, A;
        std::vector<TBytes> Setup;
    } items[] = {
        {"CurrentItemText", 9, 0, {}},
        {"CurrentItemTextA", 9, 1, {}},
        {"CurrentItemTextR", 9, 2, {}},
        {"CurrentItemTextEmptied", 9, 3, {}},
        {"ItemTextA", 9, 4 | (11 << 2), {}},
        {"ItemText", 9, 6 | (9 << 2), {}},
        {"CurrentTag", 10, 1, {}},
        {"ItemTag", 10, 0 | (2 << 2), {}},
        {"CurrentIntProperty", 11, 0 | (2 << 3), {atPicture}},
        {"CurrentStrProperty", 11, 1, {atPicture}},
        {"ItemIntProperty", 11, 2 | (8 << 3), {}},
        {"DocumentIntProperty", 11, 3, {}},
        {"DocumentStrProperty", 11, 4, {}},
        {"DocumentFloatProperty", 11, 5 | (1 << 3), {}},
        {"CurrentVAlign", 12, 2 | (1 << 3), {atPicture}},
        {"ItemVAlignModified", 12, 128 | 3 | (22 << 3), {atPicture}},
        {"CurrentPictureInfo", 12, 0, {atPicture}},
        {"PictureInfo", 12, 1, {atPicture}},
        {"PictureMadeHot", 12, 4, {atPicture}},
        {"HotPictureMadePlain", 12, 4, after(Op(TOp::Insert, {9, 0}))},
        {"CurrentBreakInfo", 12, 0, after(Op(TOp::Insert, {2, 0}))},
        {"BreakInfo", 12, 1 | (2 << 3), after(Op(TOp::Insert, {2, 0}))},
        {"CurrentControlInfo", 12, 0, after(Op(TOp::Insert, {4, 0}))},
        {"ControlResized", 12, 1, after(Op(TOp::Insert, {4, 0}))},
        {"CurrentBulletInfo", 12, 0, after(editor(15, 2))},
        {"CurrentHotspotInfo", 12, 0, after(editor(15, 3))},
        {"CheckpointRenamed", 13, 0, {}},
        {"CurrentCheckpointRemoved", 13, 1, {}},
        {"CheckpointAtCaretRemoved", 13, 2, {}},
        {"ItemCheckpointRemoved", 13, 3, {}},
        {"ItemCheckpointSet", 13, 4 | (2 << 3), {}},
        {"PageBreakRemoved", 13, 5, after(Op(TOp::Insert, {8, 0}))},
        {"TextFlowCleared", 13, 6 | 8 | 16, after(Op(TOp::Insert, {2, 0}))},
        {"SearchText", 14, 8, {}},
        {"SearchTextA", 14, 1 | 8, {}},
        {"SelectCurrentWord", 14, 2, {}},
        {"SelectCurrentLine", 14, 3, {}},
        {"InsertStringTag", 15, 0, {}},
        {"InsertStringATag", 15, 8, {}},
        {"InsertTextA", 15, 1, {}},
        {"InsertTextACaretBefore", 15, 9, {}},
        {"InsertBullet", 15, 2, {}},
        {"InsertHotspot", 15, 3, {}},
        {"CurTextStyleSet", 15, 4 | (1 << 3), {}},
        {"InsertRawString", 15, 5, {}},
        {"PasteBitmap", 16, 0, {}},
        {"PasteMetafile", 16, 1, {}},
        {"PasteTextA", 16, 2, {}},
        {"PasteURL", 16, 3, {}},
        {"PasteGraphicFiles", 16, 4, {}},
        {"Modified", 17, 8, {}},
        {"Disabled", 17, 1, {}},
        {"CustomUndoGroup", 17, 2, {}},
        {"BackgroundPicture", 17, 3 | 8, {}},
        {"StyleTemplateApplied", 17, 4 | (1 << 4), templated},
        {"TextTemplateApplied", 17, 12 | (1 << 4), templated},
        {"TabNavigation", 17, 5 | (1 << 3), {}},
        {"ChangeHandlers", 17, 6, {}},
        {"InsertNativeFile", 18, 0, {}},
        {"InsertRTFFile", 18, 1, {}},
        {"InsertOEMTextFile", 18, 2, {}},
        {"InsertUTF16TextFile", 18, 3, {}},
        {"InsertUTF8TextFile", 18, 4, {}},
        {"InsertCodePageTextFile", 18, 5, {}},
    };
    for (const auto &i : items) {
        TCase k = Raiser(i.Name, editor(i.Kind, i.A), i.Setup);
        // Only the setups beginning with atPicture name a position in the main document. An empty
        // setup gives false here, the opposite of AddPlacedCases, because these operations act on
        // the caret wherever the state has put it. The emptiness test also keeps front() from
        // being called on an empty vector.
        k.Root = !i.Setup.empty() && i.Setup.front() == atPicture;
        c.push_back(std::move(k));
    }
}

// The editor's operations the Editor kinds leave out (TProgram::EditorMore), the pages' numbers
// and breaks (TProgram::Pages) and another program's drop (TProgram::DropIn).
void AddMoreCases(std::vector<TCase> &c) {
    const TBytes atPicture = Op(TOp::Select, {8, 1, 8, 1});
    const auto more = [](uint8_t kind, uint8_t a) { return Op(TOp::EditorMore, {kind, a}); };
    // Marks a case as one for the main document. It takes the case by value and hands it back, so
    // it can be wrapped around a Raiser call, which has no argument for Root.
    const auto root = [](TCase k) {
        k.Root = true;
        return k;
    };
    c.push_back(Handled("ItemModifiedByTheApplication", more(0, 0)));
    // The setup inserts the bullet that the operation then asks about; the hotspot case does the
    // same with Editor kind 15, argument 3. These are the bytes of InsertBullet and InsertHotspot
    // in AddItemCases.
    c.push_back(Raiser("BulletInfoByNumber", more(1, 1), {Op(TOp::Editor, {15, 2})}));
    c.push_back(Raiser("HotspotInfoByNumber", more(1, 3), {Op(TOp::Editor, {15, 3})}));
    c.push_back(root(Raiser("CurrentIntPropertyEx", more(2, 1 << 2), {atPicture})));
    c.push_back(root(Raiser("CurrentStrPropertyEx", more(2, 1), {atPicture})));
    // Names its item by number, 2 | (8 << 4) being 130 for item 8, so unlike the two cases before
    // it this one needs no caret position and no Root.
    c.push_back(Raiser("ItemStrPropertyByNumber", more(2, 2 | (8 << 4))));
    c.push_back(root(Raiser("SplitAtCaret", more(3, 0), {Op(TOp::Select, {0, 3, 0, 3})})));
    c.push_back(Handled("InsertLink", more(4, 0)));
    c.push_back(Raiser("InsertRawUnicode", more(4, 1)));
    c.push_back(Raiser("InsertTextWCaretBefore", more(4, 2)));
    c.push_back(Raiser("PasteTextW", more(5, 0)));
    // Selects offsets 1 to 4 of item 0, the "ne " of "one two", so the deletion has both a word's
    // end and a space to remove.
    c.push_back(root(Raiser("DeleteSelection", more(5, 1), {Op(TOp::Select, {0, 1, 0, 4})})));
    c.push_back(Raiser("ItemTextEditHandler", more(6, 3)));
    c.push_back(Raiser("CanChange", more(8, 0)));
    c.push_back(Raiser("PrintedPagesFirstAndLast", Op(TOp::Pages, {0, 0x21})));
    c.push_back(Raiser("ComplexPageBreaksGiven", Op(TOp::Pages, {1, 0})));
    c.push_back(Raiser("PreviewZoomPercent", Op(TOp::Pages, {2, 6})));
    // After the kind of data come a place's three bytes. The text, RTF and URL drops use the point
    // of ClickText, (15, 4), while the native one lands elsewhere, at (5, 15).
    c.push_back(Handled("DropText", Op(TOp::DropIn, {0, 0, 15, 4})));
    c.push_back(Raiser("DropRTF", Op(TOp::DropIn, {1, 0, 15, 4})));
    c.push_back(Raiser("DropNative", Op(TOp::DropIn, {2, 0, 5, 15})));
    c.push_back(Raiser("DropURL", Op(TOp::DropIn, {3, 0, 15, 4})));
}

} // namespace

// Builds the list once, on the first call, and returns a reference that stays valid for the rest
// of the program; the initialisation of a local static is safe against concurrent first calls. The
// order of the Add calls fixes each case's index, so cases added at the very end of AddMoreCases
// leave all existing indices as they are.
const std::vector<TCase> &Cases() {
    static const std::vector<TCase> cases = [] {
        std::vector<TCase> c;
        AddEditingCases(c);
        AddStyleCases(c);
        AddDocumentCases(c);
        AddViewCases(c);
        AddTableCases(c);
        AddPlacedCases(c);
        AddItemCases(c);
        AddMoreCases(c);
        return c;
    }();
    return cases;
}

// Single operations kept as bare bytes, without a name, setup or flags: one that edits, one that
// takes an edit back and one that empties the document. Like Cases(), the list is built once and
// shared by reference.
const std::vector<TBytes> &Seconds() {
    static const std::vector<TBytes> seconds = {Op(TOp::Type, {0}), Op(TOp::Undo), Op(TOp::Clear)};
    return seconds;
}

// Crosses places in the document with modes of the editor and writes each pair as one string of
// operations to run beforehand. The places with AllModes get six modes, the others two, and the
// read-only editor one: 3 * 6 + 8 * 2 + 1 gives 35 states. The list is built anew on each call and
// returned by value.
std::vector<TState> States() {
    struct TPlace {
        const char *Name;
        std::vector<TBytes> Ops;
        // Whether a cell's editor is open once the operations have run. Nothing works this out
        // from Ops, so it has to be kept in step with them by hand.
        bool Open;
        // Whether the inner table can be reached. That is not the same as Open: with the tables in
        // closed cells named, no cell is open and yet the inner table is available.
        bool Inner;
        bool AllModes; // every mode, else the default undo limit and limit 0 only
        // False only for the read-only editor, which then gets the default undo limit alone. The
        // default value lets the other entries leave this member out.
        bool NoUndoToo = true;
    };
    // Typed after a cell is opened, so that these states hold an edit made inside the cell and not
    // just an open editor.
    const TBytes type = Op(TOp::Type, {0});
    // Applied to the caret before typing, so the typed text becomes the hidden start or end of the
    // list item and the caret stands right after it.
    const TBytes hidden = Op(TOp::Style, {0, 5, 0});
    const TPlace places[] = {
        {"nothing open", {}, false, false, true},
        {"a cell open", {Table(0, 9, 2, 0), type}, true, true, true},
        {"a nested cell open", {Op(TOp::Nest, {0, 0x22, 0}), type}, true, true, true},
        {"cells selected", {SelectTwoCells(0)}, false, false, false},
        {"the merged cell open", {Table(0, 9, 0, 0), type}, true, true, false},
        {"a cell of a table nested twice open",
         {Op(TOp::Nest, {0, 0x22, 0}), Op(TOp::Nest, {0, 0, 1}), type},
         true,
         true,
         false},
        {"the tables in closed cells named", {Op(TOp::Editor, {1, 1})}, false, true, false},
        {"the caret in hidden text", {Op(TOp::Select, {11, 2, 11, 2})}, false, false, false},
        {"the caret in protected text", {Op(TOp::Select, {10, 2, 10, 2})}, false, false, false},
        {"the caret after a list item's hidden start",
         {Op(TOp::Select, {4, 0, 4, 0}), hidden, type},
         false,
         false,
         false},
        {"the caret after a list item's hidden end",
         {Op(TOp::Select, {2, 3, 2, 3}), hidden, type},
         false,
         false,
         false},
        {"a read-only editor", {Op(TOp::Editor, {0, 1})}, false, false, false, false},
    };
    const struct {
        const char *Name;
        std::vector<TBytes> Ops;
        // Live spelling is a flag on the state, not an operation, which is why that mode has no
        // Ops. It therefore cannot be told from the default limit by its operations, only by this
        // member.
        bool Spelling;
        bool Every; // in every place
    } modes[] = {
        {"undo limit -1", {}, false, true},
        {"undo limit 0", {Op(TOp::UndoLimit, {0})}, false, true},
        {"undo limit 1", {Op(TOp::UndoLimit, {1})}, false, false},
        {"undo limit 2", {Op(TOp::UndoLimit, {2})}, false, false},
        {"group mode", {Op(TOp::UndoGroup, {1})}, false, false},
        {"live spelling", {}, true, false},
    };
    std::vector<TState> states;
    // The first fifteen keep the numbers they had before the others came (findings name them).
    for (int round = 0; round < 2; ++round) {
        // Round 0 takes the three AllModes places with five modes, 3 * 5 = 15 states, and round 1
        // adds the rest: those places with undo limit 2, then the other places. A state's number
        // is its index in the result, so new places or modes must fall in round 1, after the
        // existing ones, to keep the numbers stable.
        for (const TPlace &p : places) {
            for (const auto &m : modes) {
                // Decides the round. A new mode would count as old for the three AllModes places
                // unless it is excluded here by name as "undo limit 2" is, and would then push the
                // later states of round 0 to other numbers.
                const bool old = p.AllModes && std::string(m.Name) != "undo limit 2";
                // A place without AllModes takes only the modes marked Every. Where NoUndoToo is
                // false, the mode must also have no operations, which leaves "undo limit -1" and
                // drops "undo limit 0".
                const bool runs = p.AllModes || (m.Every && (p.NoUndoToo || m.Ops.empty()));
                // Each pair that runs is taken in exactly one of the two rounds, so none is listed
                // twice.
                if (!runs || old != (round == 0)) {
                    continue;
                }
                TState s{std::string(p.Name) + ", " + m.Name, {}, 0, p.Open, p.Inner, m.Spelling};
                // The mode's operations go before the place's, so the undo limit or group mode is
                // already in force while the place is being set up. For "a cell open, undo limit
                // 0" the prefix is UndoLimit, Table and Type, 2 + 6 + 2 = 10 bytes, and PrefixOps
                // is 3.
                for (const auto *list : {&m.Ops, &p.Ops}) {
                    for (const TBytes &op : *list) {
                        s.Prefix.insert(s.Prefix.end(), op.begin(), op.end());
                        // Counted here because the joined bytes carry no separators from which the
                        // number of operations could be read back directly.
                        ++s.PrefixOps;
                    }
                }
                states.push_back(std::move(s));
            }
        }
    }
    return states;
}

} // namespace wbfuzz
