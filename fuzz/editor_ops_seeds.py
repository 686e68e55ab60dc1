#!/usr/bin/env python3
"""Writes the seeds of the editor_ops and editor_ops_spelling fuzz targets from readable programs.

Each seed is a list of operations, (name, argument bytes...), encoded as the targets read them
(fuzz/EditorOps.h): the operation's number, then its bytes. Run from the repository's root:
    python3 fuzz/editor_ops_seeds.py            writes every seed
    python3 fuzz/editor_ops_seeds.py --print N  prints seed N's bytes in hexadecimal
    python3 fuzz/editor_ops_seeds.py --decode F prints the program of input file F
Seeds of shapes that still find a fault of the library are written to fuzz/findings/editor_ops/,
which no test replays; each moves to EDITOR_OPS once its mend is in.
The starting document (fuzz/EditorOpsWorld.cpp): item 0 "one two" (checkpoint "start"), 1 a
marker, 2 "one", 3 a marker, 4 "two", 5 a 3 x 3 table (cells (0, 0) to (1, 1) merged; cell
(2, 2) holds a 2 x 2 table and "после"), 6 "a note", 7 the note, 8 a picture, 9 "link", 10
"locked" (protected), 11 "hidden", 12 "st" (sticking), 13 "" (sticking to the bottom); the
document has a property, saved with it.
"""
import os
import sys

OPS = ["Type", "Key", "Click", "Drag", "MouseDown", "MouseMove", "MouseUp", "SelectAll",
       "Select", "Deselect", "Copy", "Cut", "Paste", "Insert", "Table", "Style", "Undo", "Redo",
       "UndoLimit", "UndoGroup", "Build", "Clear", "Format", "Stream", "Print", "Hook",
       "Spelling", "HookLoop", "Nest", "Note", "Cell", "Load", "HookOn", "Editor", "Preview",
       "Walk", "Speller", "EditorMore", "Getters", "Pages", "DropIn"]

# Key numbers (TProgram::Key) and shift bits.
KEYS = {"Enter": 0, "Back": 1, "Delete": 2, "Tab": 3, "Left": 4, "Right": 5, "Up": 6,
        "Down": 7, "Home": 8, "End": 9, "PageUp": 10, "PageDown": 11, "Insert": 12, "Esc": 13,
        "Z": 14, "Y": 15, "C": 16, "X": 17, "V": 18, "A": 19}
SHIFT, CTRL = 1, 2
# Table operations (TProgram::TableSelection, then TProgram::TableCells from 12).
TABLE = {"InsertRowsAbove": 0, "InsertRowsBelow": 1, "InsertColsLeft": 2, "InsertColsRight": 3,
         "DeleteSelectedRows": 4, "DeleteSelectedCols": 5, "MergeSelectedCells": 6,
         "UnmergeSelectedCells": 7, "Split": 8, "EditCell": 9, "CloseInplaceEditor": 10,
         "SelectRowsOrCols": 11, "Select": 12, "Deselect": 13, "MergeCells": 14,
         "UnmergeCells": 15, "CellColor": 16, "CellBackground": 17, "CellVAlign": 18,
         "DeleteRows": 19, "DeleteCols": 20, "InsertRows": 21, "InsertCols": 22,
         "StartSelecting": 23}
# Deselect's d modulo 3: 0 deselects, 1 deletes the rows, 2 the columns, that hold no cell.
DESELECT, DELETE_EMPTY_ROWS, DELETE_EMPTY_COLS = 0, 1, 2
# Events: Hook and HookLoop take the first eight, HookOn every one.
HOOKS = {"KeyDown": 0, "KeyPress": 1, "KeyUp": 2, "MouseUp": 3, "Change": 4, "CaretMove": 5,
         "Select": 6, "Clear": 7, "CellEditing": 8, "CellEndEdit": 9, "StyleConversion": 10,
         "ParaStyleConversion": 11, "Changing": 12, "CurTextStyleChanged": 13,
         "CurParaStyleChanged": 14, "ItemAction": 15, "ItemResize": 16, "Paste": 17, "Copy": 18,
         "Deleting": 19, "Jump": 20, "MouseDown": 21, "MouseMove": 22, "Click": 23,
         "DblClick": 24, "VDMouseDown": 25, "VDMouseUp": 26, "VDMouseMove": 27, "VDDblClick": 28,
         "CheckpointVisible": 29, "PicturesLeftOut": 30}
# A HookOn handler's shape (TShape): the next operation; two; the next and hooked again; the
# cell of the raising operation opened first. LOOP: the message loop runs after it.
SHAPES = {"One": 0, "Two": 1, "Rearm": 2, "Cell": 3}
LOOP = 4
# Cell operations (TProgram::CellOp); TABLE_WIDE's value is the column byte b.
CELL = {"BestHeight": 0, "Rotation": 1, "Options": 2, "Borders": 3, "BorderColor": 4,
        "OpacityOrBackgroundStyle": 5, "Row": 6, "TableWide": 7, "DeletePartiallySelected": 8,
        "SaveOrRestoreInplace": 9, "HintOrTag": 10, "BestWidth": 11, "TableFields": 12,
        "BackgroundStyleOrFile": 13, "CellStringWritten": 14, "RowResized": 15,
        "SelectionKeyOrFormatting": 16}
# The table's calls outside the editor's commands (TProgram::TableRest): SelectionKeyOrFormatting
# with bit 16 of d, the call in d >> 5.
REST = {"Queries": 0, "StoredWidths": 1, "Units": 2, "Renumber": 3, "Focus": 4,
        "SoftPageBreaks": 5, "FillRows": 6}
# Loads (TProgram::LoadOp): kind, then the cut (of 256, 0 whole) and the options.
LOAD = {"LoadVDF": 0, "LoadRTF": 1, "LoadFromStreamEx": 2, "LoadText": 3, "LoadTextW": 4,
        "AppendOrInsertVDF": 5, "InsertVDFEd": 6, "InsertRTFEd": 7, "InsertFileEd": 8,
        "InsertTextFile": 9, "LoadFile": 10, "LoadTextFile": 11}
# The editor's modes and view (TProgram::EditorOp).
EDITOR = {"ReadOnly": 0, "TablesInClosedCells": 1, "Scroll": 2, "RaisingCheckpoint": 3,
          "Paint": 4, "PictureDecodedWhenDrawn": 5, "CtrlClickItem": 6, "NoteMark": 7,
          "StyleTemplates": 8, "CurrentItemText": 9, "Tag": 10, "Property": 11, "ItemInfo": 12,
          "Checkpoints": 13, "Search": 14, "InsertString": 15, "PasteFormat": 16, "Modes": 17,
          "InsertFile": 18}
# The printing component and preview (TProgram::PreviewOp, then TProgram::PrintMore from 8).
PREVIEW = {"Shown": 0, "Page": 1, "Zoom": 2, "Turn": 3, "Paint": 4, "PagePicture": 5,
           "PageNative": 6, "PrintPage": 7, "Setting": 8, "HeaderFooter": 9, "PreviewSetting": 10,
           "Component": 11, "PageQueries": 12}
# The editor's operations the Editor kinds leave out (TProgram::EditorMore).
EDITOR_MORE = {"ItemModified": 0, "BulletOrHotspotInfo": 1, "ExtraPropertyEx": 2, "Split": 3,
               "LinkRawOrW": 4, "PasteWOrDelete": 5, "ItemTextEdit": 6, "CustomCaret": 7,
               "CanChange": 8}
# The pages' numbers and breaks, the preview's zoom (TProgram::Pages).
PAGES = {"FirstLast": 0, "ComplexBreaks": 1, "ZoomPercent": 2}
# Another program's drop (TProgram::DropIn): the data's kind, and LEAVE to lead it away.
DROP = {"Text": 0, "RTF": 1, "Native": 2, "URL": 3}
LEAVE = 4
MAIN, INNERMOST = 1, 0
# Build operations (TProgram::Build).
BUILD = {"AddNL": 0, "AddBreakOrPicture": 1, "AddMarker": 2, "DeleteParas": 3,
         "DeleteItems": 4, "SetItemTextR": 5, "AppendFrom": 6, "SetListMarkerInfo": 7,
         "Checkpoint": 8, "AddNote": 9}
MARKER_BY_ADDITEMR, MARKER_BY_ADDITEMASISR, MARKER_BY_DRAINFROM = 0, 1, 2


# The number of argument bytes of each operation, in the order of OPS.
ARG_BYTES = [1, 2, 4, 6, 4, 3, 3, 0, 4, 0, 0, 0, 1, 2, 5, 3, 0, 0, 1, 1, 4, 0, 0, 1, 2, 2, 1,
             2, 3, 2, 5, 3, 3, 2, 2, 2, 1, 2, 2, 2, 4]


def decode(data):
    program, pos = [], 0
    while pos < len(data):
        op = data[pos] % len(OPS)
        args = list(data[pos + 1:pos + 1 + ARG_BYTES[op]])
        args += [0] * (ARG_BYTES[op] - len(args))
        program.append((OPS[op], *args))
        pos += 1 + ARG_BYTES[op]
    return program


def cell(table, row, col, place=0):
    """A point at a place of a cell: 0 its centre, 1 inside its top-left corner, 2 on its left
    border, 3 just below it."""
    return (1 | (table << 1) | (place << 3), row, col)


def at(x, y):
    return (0, x // 2, y // 2)


def table(op, which=0, a=0, b=0, d=0):
    return ("Table", which, TABLE[op], a, b, d)


def hook(event, editor=MAIN):
    return ("Hook", HOOKS[event], editor)


def hook_loop(event, editor=MAIN):
    """A hook whose handler runs the message loop after its operation, as a message box does."""
    return ("HookLoop", HOOKS[event], editor)


def hook_on(event, editor=MAIN, shape="One", loop=False):
    """A hook of any event, whose handler has the shape (SHAPES)."""
    return ("HookOn", HOOKS[event], editor, SHAPES[shape] | (LOOP if loop else 0))


def cell_op(op, which=0, a=0, b=0, d=0):
    return ("Cell", which, CELL[op], a, b, d)


def table_rest(call, which=0, a=0, b=0):
    return cell_op("SelectionKeyOrFormatting", which, a, b, 0x10 | (REST[call] << 5))


def nest(row=2, col=2, inner_row=0, inner_col=0, new=False, which=0):
    """Cell (row, col) of table which opened (when no cell is open), a table nested in the open
    cell (a new one, or the first it holds) and its cell (inner_row, inner_col) opened."""
    return ("Nest", which, row | (col << 4), int(new) | (inner_row << 1) | (inner_col << 3))


def key(name, shift=0):
    return ("Key", KEYS[name], shift)


def build(op, a=0, b=0, c=0):
    return ("Build", BUILD[op], a, b, c)


def encode(program):
    out = bytearray()
    for op in program:
        out.append(OPS.index(op[0]))
        for arg in op[1:]:
            if isinstance(arg, tuple):
                out.extend(arg)
            else:
                out.append(arg & 0xFF)
    return bytes(out)


# Undo off, then three paragraphs typed in cell (2, 0) and all of them selected.
NO_UNDO_CELL = [("UndoLimit", 0), table("EditCell", a=2, b=0), ("Type", 0), key("Enter"),
                ("Type", 0), key("Enter"), ("Type", 1), ("SelectAll",)]

# The editor_ops seeds: the shapes of operations together that once broke the editor, and a few
# plain programs over every kind of operation.
EDITOR_OPS = {
    # Table operations from the key events of an open cell editor (the handlers are the main
    # editor's, which the cell editor takes when it opens).
    "keydown-insert-rows-below-in-open-cell": [
        hook("KeyDown"), table("EditCell", a=2, b=0), key("Right"),
        table("InsertRowsBelow", d=0)],
    "keypress-delete-selected-rows-in-open-cell": [
        hook("KeyPress"), table("EditCell", a=2, b=1), ("Type", 0),
        table("DeleteSelectedRows")],
    "keyup-merge-cells-in-open-cell": [
        hook("KeyUp"), table("EditCell", a=0, b=2), key("Left"),
        table("MergeCells", a=0, b=2, d=3)],
    "keydown-select-rows-in-open-cell": [
        hook("KeyDown"), table("EditCell", a=2, b=0), key("End"),
        table("SelectRowsOrCols", a=0, d=3)],
    "keydown-close-editor-in-open-cell": [
        hook("KeyDown"), table("EditCell", a=2, b=1), key("Back"),
        table("CloseInplaceEditor", d=1)],
    "keypress-close-editor-in-open-cell": [
        hook("KeyPress"), table("EditCell", a=2, b=1), ("Type", 1),
        table("CloseInplaceEditor", d=1)],
    # Table operations from the release of a drag that started in the open cell (the handler
    # set on the open cell's editor).
    "mouseup-merge-after-drag-from-open-cell": [
        ("Click", cell(0, 2, 0), 0), hook("MouseUp", INNERMOST),
        ("Drag", cell(0, 2, 0), cell(0, 2, 1)), table("MergeSelectedCells", d=1)],
    "mouseup-delete-rows-after-drag-from-open-cell": [
        ("Click", cell(0, 2, 0), 0), hook("MouseUp", INNERMOST),
        ("Drag", cell(0, 2, 0), cell(0, 1, 2)), table("DeleteSelectedRows")],
    "mouseup-edit-cell-after-drag-from-open-cell": [
        ("Click", cell(0, 2, 0), 0), hook("MouseUp", INNERMOST),
        ("Drag", cell(0, 2, 0), cell(0, 2, 1)), table("EditCell", a=0, b=2)],
    # Deleting a selection of three items and more without undo (in a cell, whose editor takes
    # the main editor's limit when it opens).
    "no-undo-delete-selection": NO_UNDO_CELL + [key("Delete")],
    "no-undo-backspace-selection": NO_UNDO_CELL + [key("Back")],
    "no-undo-cut-selection": NO_UNDO_CELL + [("Cut",)],
    "no-undo-type-over-selection": NO_UNDO_CELL + [("Type", 1)],
    "no-undo-paste-over-selection": NO_UNDO_CELL + [("Copy",), ("Paste", 2)],
    # List markers added through the viewer.
    "marker-by-additemr": [build("AddMarker", 0, MARKER_BY_ADDITEMR)],
    "marker-by-additemasisr": [build("AddMarker", 0, MARKER_BY_ADDITEMASISR)],
    "marker-by-drainfrom": [build("AddMarker", 0, MARKER_BY_DRAINFROM)],
    "append-from-itself": [build("AppendFrom", 0, 1)],
    # Typing that goes on in the last group, then a caret handler's Enter at limit 1 pushes that
    # group out: undoing the key's one group gives back the Enter but not the typing.
    "typing-on-then-a-caret-handler-pushes-the-typing-group-out": [
        ("UndoLimit", 1), ("Type", 0), hook("CaretMove"), key("Z", 1), key("Enter")],
    # A press that opens a cell whose caret and change handlers type there twice (one typing
    # group), and whose selection handler closes it again: undoing the folded record in the main
    # editor gives the cell's group back to the reopened cell, one character a call.
    "handlers-type-twice-in-a-cell-a-press-opens-and-close-it": [
        hook("Change"), hook("CaretMove"), hook("Select"), ("MouseDown", (1, 0, 0), 0),
        ("Type", 0), ("Type", 0), ("Click", (122, 0, 0), 0)],
    # Typing, an empty group begun, then typing again: the empty group is dropped and the typing
    # goes on in the group before it; the change handler's Enter makes the key's only new group.
    "typing-on-past-an-empty-group-begun-last": [
        ("Type", 0), ("UndoGroup", 0), hook("Change"), ("Type", 0), key("Enter")],
    # A style applied to selected cells whose change report runs a change handler that clears
    # the document: the group mode ended through the freed table.
    "change-handler-clears-as-a-style-applies-to-selected-cells": [
        ("Click", (1, 66, 255), 255), ("Hook", 3, 0), ("Drag", (1, 2, 78), (56, 118, 96)),
        ("MouseUp", (96, 96, 96)), ("MouseUp", (96, 105, 122)), ("Style", 118, 111, 100),
        ("HookLoop", 49, 53), ("Print", 67, 117), ("Hook", 116, 111), ("UndoGroup", 86),
        ("Style", 122, 105, 86), ("Clear",), ("Copy",), ("HookLoop", 69, 0), ("Key", 0, 21),
        ("Table", 0, 4, 0, 0, 0)],
    # Undo after the limit went to 0.
    "undo-after-limit-zero": [
        ("Select", 4, 3, 4, 3), ("Type", 0), key("Enter"), ("UndoLimit", 0),
        ("Select", 0, 0, 6, 2), key("Delete"), ("Undo",), ("Undo",)],
    # The printing component on a cell editor, freed, then the main control cleared.
    "print-on-cell-editor-freed-then-clear": [
        table("EditCell", a=2, b=0), ("Print", 1, 0), ("Print", 2, 0),
        table("CloseInplaceEditor", d=1), ("Print", 4, 0), ("Clear",)],
    # A change in an open cell that formats the main document again, whose formatting closed
    # the cell's editor under the change.
    "cell-style-template-reformats-main-document": [
        ("Drag", (100, 117, 50), (49, 84, 71)), ("Style", 8, 0, 20)],
    "cell-list-delete-renumbers-main-document": [
        ("Click", (64, 64, 64), 64), ("Style", 4, 180, 180), ("Select", 97, 69, 9, 2),
        ("Key", 2, 8)],
    # Typing recorded in group mode among other records, undone and redone.
    "group-mode-paragraph-and-typing-undone": [
        ("UndoGroup", 1), key("Enter"), ("Type", 1), ("UndoGroup", 2), ("Undo",), ("Redo",)],
    # The whole document, with its checkpoints, read in at the caret as native bytes and RTF.
    "checkpoints-inserted-as-native-bytes": [build("Checkpoint", 2, 1), ("Stream", 4)],
    "checkpoints-inserted-as-rtf": [
        build("Checkpoint", 2, 1), ("Select", 9, 3, 9, 3), ("Stream", 5)],
    # A line "added два слова a b added" built, persistent checkpoints on its middle two items,
    # which are deleted: only the first checkpoint was kept, the second went with its item.
    "two-persistent-checkpoints-in-a-deleted-line-start": [
        build("AddNL", 0, 1, 0), build("AddNL", 0, 0, 2), build("AddNL", 0, 0, 3),
        build("AddNL", 0, 0, 0), build("Checkpoint", 15, 3), build("Checkpoint", 16, 3),
        ("Select", 15, 0, 16, 3), key("Delete")],
    # Handlers of an undo's own deselection that switch undo off or clear the document.
    "select-hook-switches-undo-off-during-undo": [
        hook("Select", INNERMOST), ("Type", 7), ("Undo",), ("UndoLimit", 0)],
    "select-hook-undoes-during-undo": [key("Enter"), hook("Select"), ("Undo",), ("Undo",)],
    "select-hook-clears-during-undo": [
        ("Stream", 3), hook("Select", INNERMOST), ("Undo",), ("Clear",)],
    # A selection handler that loads the document again while a column insertion reports.
    "select-hook-reloads-during-insert-cols": [
        ("MouseDown", (2, 4, 255), 255), hook("Select"), ("Table", 254, 118, 111, 100, 117),
        ("Stream", 0)],
    # Group mode begun from a key handler: the typing joins the insertion's group.
    "keypress-hook-group-mode-joins-typing": [
        hook("KeyPress", INNERMOST), ("Stream", 4), ("Type", 2), ("UndoGroup", 1), ("Type", 0)],
    # A page break after typing and a list style, its new paragraph recording nothing in group
    # mode; the list style made the break's item continue the marker's line, losing the break.
    "page-break-after-typing-in-a-list": [
        ("SelectAll",), ("Insert", 78, 247), ("Style", 64, 106, 105), ("Type", 54),
        ("Insert", 78, 247)],
    # Enter in an empty list item whose marker holds a page break: the item left lost the break.
    "enter-in-an-empty-list-item-after-a-page-break": [
        ("SelectAll",), ("Insert", 78, 247), ("Style", 64, 106, 105), key("Enter")],
    # A selection from just after the table to the start of the last item of a paragraph,
    # deleted by Enter.
    "enter-over-selection-after-table": [
        ("Drag", 6, 212, 0, 255, 0, 255), ("Type", 0), ("Select", 111, 109, 105, 0),
        ("Key", 0, 0)],
    # A drag from the end into the table, then every text style converted by 77 (to the one
    # before it: plain text to hidden), the text of every cell hidden.
    "style-conversion-hides-every-cell": [
        ("Drag", *at(0, 508), *cell(0, 1, 2, 3)), ("Style", 2, 77, 1)],
    # In group mode, typing over a word double-clicked in a cell, in the first paragraph and in
    # another cell (the merged one): each cell's record opens an undo group of its own.
    "group-mode-typing-between-two-cells": [
        ("Click", *at(178, 150), 5), ("UndoGroup", 1), ("Type", 0), ("MouseDown", *at(28, 8), 2),
        ("Type", 2), ("Click", *at(76, 104), 4), ("Type", 2), ("Click", *at(0, 0), 0)],
    # A comma typed, a word selected by a double click with Shift and Ctrl, then typed over in
    # group mode: the comma's redo keeps a group of its own.
    "typing-before-a-group-of-deletion-and-typing": [
        ("Type", 7), ("Click", *at(160, 20), SHIFT | CTRL | 4), ("UndoGroup", 1),
        ("Key", KEYS["Z"], 0)],
    # Handlers of an insertion's own deselection that clear the document or undo.
    "select-hook-clears-during-insertion": [hook("Select"), ("Insert", 3, 0), ("Clear",)],
    "select-hook-undoes-during-insertion": [
        ("Type", 0), hook("Select"), ("Insert", 3, 0), ("Undo",)],
    # Handlers of a press's selection events in the table that clear the document.
    "select-hook-clears-during-press-on-row-border": [
        hook("Select"), ("Click", 53, 2, 48, 48), ("Clear",)],
    "select-hook-clears-during-press-in-cell": [
        hook("Select", INNERMOST), ("MouseDown", 78, 73, 43, 110), ("Clear",)],
    # Table operations run from a posted caret move or a selection while the mouse is pressed
    # in an open cell, and every column deleted, also from an open cell.
    "caret-move-hook-deletes-rows-during-press-in-cell": [
        table("EditCell", a=2, b=0), ("Type", 0), ("MouseDown", cell(0, 2, 0, 1), 0),
        hook("CaretMove", INNERMOST), table("DeleteRows", a=2, b=1),
        ("MouseMove", cell(0, 2, 1)), ("MouseUp", cell(0, 2, 1))],
    "caret-move-hook-closes-editor-during-press-in-cell": [
        table("EditCell", a=2, b=0), ("Type", 0), ("MouseDown", cell(0, 2, 0, 1), 0),
        hook("CaretMove", INNERMOST), table("CloseInplaceEditor", d=1),
        ("MouseMove", cell(0, 2, 1)), ("MouseUp", cell(0, 2, 1))],
    "select-hook-merges-during-drag-in-cell": [
        table("EditCell", a=2, b=0), ("Type", 0), ("MouseDown", cell(0, 2, 0, 1), 0),
        hook("Select", INNERMOST), ("MouseMove", cell(0, 2, 0)),
        table("MergeCells", a=1, b=0, d=4), ("MouseMove", cell(0, 2, 1)),
        ("MouseUp", cell(0, 2, 1))],
    "delete-every-column": [
        table("Select", a=0, b=0, d=8), table("DeleteSelectedCols"), ("Undo",), ("Redo",)],
    "delete-every-column-from-open-cell": [
        table("EditCell", a=0, b=2), ("Type", 0), table("Select", a=0, b=0, d=8),
        table("DeleteSelectedCols"), ("Undo",)],
    "change-hook-during-save-and-load-with-open-cell": [
        table("EditCell", a=2, b=0), ("Type", 0), hook("Change"), hook("Change", INNERMOST),
        ("Stream", 0), table("DeleteRows", a=2, b=0)],
    # Many lines pasted as text over the whole document (a column inserted in the table and the
    # end restyled first), undone at the end.
    "paste-text-over-everything-undone": [
        table("InsertCols", which=105, a=111, b=100, d=117), ("Select", 111, 109, 118, 105),
        ("Style", 0, 0, 200), ("SelectAll",), ("Copy",), ("Paste", 2)],
    # A control inserted in the cell whose editor a column deletion opened, undone and redone.
    "control-in-cell-opened-by-delete-cols-redone": [
        table("DeleteCols", which=73, a=101, b=109, d=250), ("Insert", 84, 67)],
    # Typing in the merged cell, then the whole document read in RTF after the table: the first
    # item read is a table whose cell's runs join.
    "rtf-table-first-cell-runs-join": [
        ("Drag", 105, 63, 255, 255, 255, 255), ("Type", 78), ("Drag", 118, 67, 0, 0, 254, 187),
        ("Drag", 104, 117, 57, 84, 86, 70), ("Stream", 105)],
    # A double click opening a cell, all of it selected and the whole document's RTF read over
    # it: undoing takes away more paragraphs than it gives back.
    "undo-rtf-over-whole-cell": [
        ("Click", cell(3, 76, 105), 4), ("SelectAll",), ("Stream", 101)],
    # Paragraphs inserted, then in group mode typing in a cell whose record joins their group,
    # undone together.
    "undo-cell-record-grouped-with-insertion": [
        ("Stream", 4), ("Drag", at(136, 136), at(154, 210)), ("UndoGroup", 1), ("Type", 3),
        ("Click", cell(0, 0, 2), 1), ("Undo",)],
    # A cell editor undoing: closing it first runs the caret handler, which opens a cell again.
    "caret-handler-reopens-cell-while-closing": [
        ("Type", 25), ("Click", cell(3, 76, 105), 4), hook("CaretMove"), ("Undo",),
        ("Drag", cell(0, 0, 0, 1), at(140, 186)), ("Drag", cell(2, 165, 165), cell(2, 165, 105))],
    # Enter in a list item of the text typed after a footnote; the caret handler types.
    "caret-handler-types-during-enter-in-list": [
        ("Insert", 5, 0), ("Type", 0), hook("CaretMove"), key("Enter"), ("Type", 1)],
    # A cell open and a selection handler that clears the document: the save taking the cell's
    # items back into its editor raised the event mid-save.
    "save-cell-open-select-handler-clears": [
        ("Click", 1, 0, 20, 3), ("Hook", 254, 255), ("Clear",)],
    # A table's cell open and a caret handler that clears the document: the same, by the caret.
    "save-cell-open-caret-handler-clears": [
        ("Table", 97, 116, 97, 76, 105), ("Hook", 101, 102), ("Clear",)],
    # Everything hidden but protected text, then a break over the selection: what the deletion
    # leaves is all hidden.
    "hidden-all-then-break-over-selection": [
        ("SelectAll",), ("Style", 0, 5, 0), ("Insert", 2, 0)],
    # A selection made hidden, then typing over it: the typed hidden text takes the place of the
    # visible empty line the deletion left.
    "hidden-selection-then-typing-over-it": [
        ("Click", at(216, 322), 1), ("Style", 0, 5, 0), ("Type", 0)],
    # In group mode after a note, a character typed, then the next character selected with
    # the mouse and typed over.
    "group-mode-typing-over-selection-after-typing": [
        ("Insert", 5, 0), ("UndoGroup", 1), ("Type", 0), ("MouseDown", at(28, 0), 1),
        ("Type", 0)],
    # A caret handler of the main editor that clears the document while the open cell's editor
    # has the document laid out after a column deletion.
    "caret-hook-clears-while-cell-editor-relays-table": [
        ("Click", 150, 133, 77, 150), hook("CaretMove"), ("Table", 97, 116, 43, 106, 101),
        ("Clear",)],
    # A picture in cell (2, 2), its editor opened by a double click, then a row inserted above
    # it: the new row's cell copies the picture.
    "cell-picture-copied-into-inserted-row": [
        table("CellBackground", a=2, b=2, d=1), ("Click", cell(0, 2, 2), 4),
        table("InsertRowsAbove")],
    # The whole document read into itself as RTF at a double-clicked word, then a button
    # inserted into the copied text below the window's first lines: the editor scrolls to it.
    "control-inserted-into-scrolled-editor": [
        ("Click", at(226, 194), 4), ("Stream", 5), ("Click", at(386, 264), 7), ("Insert", 4, 0)],
    # A caret handler that loads the document again while a selection saved in the native format
    # is read back in: it runs as the first item read takes its place.
    "caret-hook-reloads-during-native-insertion": [
        hook("CaretMove"), ("Stream", 212), ("Stream", 186)],
    # A selection across list markers typed over; the caret handler builds and clears the undo
    # lists while the list is numbered anew.
    "caret-hook-clears-undo-during-deletion-in-list": [
        ("Drag", 39, 28, 42, 1, 8, 255), hook("CaretMove"), ("Type", 0),
        build("AddMarker", 0, 0, 8)],
    # A press that gives up a selection, whose handler types: the typing lays the document out
    # again under the press.
    "select-hook-types-during-press": [
        ("Click", at(30, 50), 0), hook("Select"), ("Click", at(44, 8), 0), ("Type", 0)],
    # A cell clicked, then a formatting that gives up the table's selection before it places
    # the caret, whose handler types.
    "select-hook-types-while-formatting-deselects-table": [
        ("Click", cell(3, 40, 102), 0), hook("Select"), ("Format",), ("Type", 1)],
    # A cell open and a caret handler of its editor that inserts RTF: the editor's RTF insertion
    # moves the caret while it places the first item, and the handler's insertion reads through
    # the same reader properties.
    "cell-caret-hook-inserts-rtf-during-rtf-insertion": [
        ("Click", cell(3, 76, 105, 12), 85), ("Deselect",), hook("CaretMove", INNERMOST),
        ("Stream", 185), ("Stream", 255)],
    # The whole document pasted into a cell, then a style applied across the cells of a
    # selection: redoing it undoes each cell's groups in a hidden editor that is not laid out.
    "style-on-cells-redone-after-pasting-document-into-cell": [
        ("SelectAll",), ("Copy",), ("Click", 3, 150, 255, 255), ("Paste", 0), ("Format",),
        ("Select", 255, 0, 133, 74), ("Style", 70, 127, 255)],
    # Paragraphs deleted through the viewer, the rest selected and given a style, then
    # Ctrl+Delete at the end of the last visible text, where only hidden text follows.
    "ctrl-delete-before-hidden-text-at-the-end": [
        build("DeleteItems", 113, 121, 246), ("Select", 116, 116, 199, 126), ("Style", 0, 113, 0),
        ("Key", 242, 242)],
    # A selection handler of the main editor that inserts a column while the open cell's
    # editor undoes: the editor closes under its own undo run.
    "select-hook-closes-cell-editor-during-its-undo": [
        ("SelectAll",), ("Undo",), ("Copy",), ("Click", 3, 150, 127, 255), ("Paste", 255),
        ("Paste", 0), ("Hook", 150, 255), ("Paste", 255), ("Type", 0), ("Undo",),
        ("Table", 69, 2, 1, 2, 2)],
    # A selection handler that inserts the selection as RTF in the middle of an undo run.
    "select-hook-inserts-during-undo": [
        ("Click", 113, 199, 41, 34), ("Type", 50), ("Hook", 150, 68), ("Undo",), ("Stream", 105)],
    # Drags that scroll the window sideways, then a button inserted into the open cell: the
    # control is saved at its place in the document whatever the horizontal scroll.
    "control-saved-in-sideways-scrolled-editor": [
        ("Drag", 105, 97, 110, 75, 97, 105), ("Drag", 113, 143, 142, 194, 142, 142),
        ("Insert", 84, 113), ("Select", 142, 194, 142, 255)],
    # A selection, then a press on a table that gives it up: the selection handler's click
    # opens another cell's editor before the press opens its own.
    "select-hook-opens-cell-during-press-on-table": [
        ("Drag", 150, 149, 68, 74, 9, 0), ("Hook", 22, 43), ("Drag", 150, 149, 68, 74, 77, 105),
        ("Click", 41, 47, 0, 0)],
    # Everything given a hidden style (the editor adds an empty visible line), then undone; the
    # selection handler converts the style at the caret, on that empty line, inside the undo.
    "select-hook-converts-empty-line-during-undo": [
        ("SelectAll",), ("Style", 100, 68, 70), ("Hook", 158, 158), ("Undo",), ("Style", 2, 1, 2)],
    # Pasted blocks fill the first line until it wraps at the leading space of the item after
    # them: that item's first line starts at its second character.
    "paste-wraps-at-leading-space-of-next-item": [
        ("Click", 1, 1, 0, 0), ("Copy",), ("Click", 0, 5, 0, 255), ("Paste", 8), ("Paste", 255),
        ("Paste", 8), ("Paste", 107), ("Paste", 127), ("Paste", 127), ("Paste", 13)],
    # A drag, a click at the start and an insertion there: redoing everything gives the last
    # document back.
    "drag-click-insert-redo": [
        ("Drag", 113, 179, 2, 113, 97, 180), ("Click", 0, 0, 0, 0), ("Insert", 54, 2)],
    # A native block read at the caret; the innermost editor's caret handler undoes it, and the
    # undo's change handler reads an RTF block in: the outer reading stops.
    "caret-hook-undoes-and-reads-during-native-read": [
        ("Hook", 84, 255), ("MouseDown", 141, 144, 147, 187), ("Hook", 141, 144), ("Stream", 116),
        ("Undo",), ("Stream", 105)],
    # A native block read into a cell; the cell's caret handler lays the main editor out again
    # while the block's first item goes in.
    "cell-caret-hook-formats-during-native-read": [
        ("MouseDown", 97, 161, 161, 161), ("Hook", 101, 102), ("Stream", 110), ("Format",)],
    # A press in a cell and the document read into it; the main editor's selection handler,
    # which the cell's editor raises through its own, presses Enter in the cell during the
    # cell's undo of the reading.
    "select-hook-presses-enter-during-cells-undo": [
        ("MouseDown", 205, 122, 192, 191), ("Stream", 178), ("Hook", 126, 7), ("Undo",),
        ("Key", 0, 0)],
    # A column inserted, then a click that opens a cell of the table inside cell (2, 2), whose
    # selection handler types there; the check's save after the click lends the outer cell its
    # items, which closes the inner cell's editor.
    "select-hook-types-in-inner-cell-before-a-save": [
        ("Table", 137, 70, 105, 77, 113), ("Hook", 142, 110), ("Click", 232, 86, 68, 70),
        ("Type", 49)],
    # Cells selected by a drag; the caret handler deletes a column while a split of the selected
    # cells reports its change, after which the split selected its cells by the old grid's numbers.
    "caret-hook-deletes-column-during-split": [
        ("Hook", 190, 105), ("Drag", 100, 117, 50, 54, 117, 84), ("Select", 54, 109, 77, 117),
        ("Hook", 101, 102), ("Table", 116, 80, 46, 97, 68), ("Table", 96, 68, 255, 0, 0)],
    # A change handler that clears the document while a dragged column line's resize reports its
    # change: the resize, the end of the drag and the release went on with the freed table.
    "change-hook-clears-during-column-resize": [
        ("Hook", 68, 70), ("Drag", 245, 248, 67, 255, 21, 21), ("Clear",)],
    # A cell holding the whole document (its checkpoint among it) merged into the cell beside it:
    # undoing the merge left the checkpoint in the main cell's chain too, never freed.
    "merge-of-a-cell-with-a-checkpoint-undone": [
        ("Click", 50, 133, 63, 68), ("Stream", 40), ("Drag", 100, 117, 49, 53, 149, 149),
        ("Table", 149, 78, 56, 1, 0)],
    # A caret handler that inserts a break as formatting closes the open cell, before the caret
    # is placed again: the insertion looked for the caret's paragraph at item -1.
    "caret-hook-inserts-break-during-format": [
        ("Click", 103, 40, 102, 111), ("Hook", 77, 83), ("Format",), ("Insert", 102, 111)],
    # A caret handler that clears the document as a press closes the open cell: the closing went
    # on with the freed table.
    "caret-hook-clears-as-press-closes-cell": [
        ("Drag", 150, 140, 60, 191, 199, 196), ("Hook", 205, 185),
        ("MouseDown", 177, 214, 0, 137), ("Clear",)],
    # Backspace at the start of visible text that only hidden text comes before in the first
    # paragraph: the caret stepped back to draw item -1.
    "backspace-after-hidden-text-at-the-start": [
        ("Style", 2, 41, 2), ("Type", 0), ("Key", 1, 255)],
    # A selection handler that types over a selection holding the table as deleting rows takes
    # the table's cell selection away: the deletion went on with the table the typing had moved
    # into its undo record, and undoing everything brought back another table.
    "select-hook-types-over-the-table-as-delete-rows-deselects": [
        hook("Select"), ("MouseDown", at(8, 210), 3), table("DeleteRows", a=2, b=1, d=2),
        ("Type", 100)],
    # List keys that take a marker away, whose caret handler types: the list was numbered only
    # after the caret showed.
    "caret-hook-types-during-backspace-in-list": [
        ("Select", 4, 0, 4, 0), hook("CaretMove"), key("Back"), ("Type", 0)],
    "caret-hook-types-during-delete-of-marker": [
        ("Select", 2, 3, 2, 3), hook("CaretMove"), key("Delete"), ("Type", 0)],
    # A page break inside a paragraph, whose change handler undoes: the paragraph's break
    # reported its change before the page break was set.
    "change-hook-undoes-during-page-break": [
        ("Select", 0, 3, 0, 3), hook("Change"), ("Insert", 8, 0), ("Undo",)],
    # Typing whose handler types on: one typing group, which gives back a character an undo.
    "caret-hook-types-during-typing-in-a-cell": [
        table("EditCell", a=2, b=0), hook("CaretMove", INNERMOST), ("Type", 0), ("Type", 1)],
    # Typing in a cell whose change handler clears the document: no group of the typing holds
    # that.
    "change-hook-clears-during-typing-in-a-cell": [
        ("Click", 150, 140, 60, 191), ("Hook", 196, 25), ("Click", 185, 4, 177, 214),
        ("Type", 137), ("Clear",)],
    # Plain programs.
    "typing-and-keys": [
        ("Click", at(30, 8), 0), ("Type", 0), ("Type", 2), key("Enter"), ("Type", 3),
        key("Left", SHIFT), key("Home", SHIFT | CTRL), key("Back"), key("Z", CTRL),
        key("Y", CTRL), key("End", CTRL), key("Tab"), key("PageUp"), key("Delete")],
    "table-editing-with-undo": [
        table("EditCell", a=2, b=0), ("Type", 0), key("Tab"), ("Type", 1),
        table("InsertRowsBelow"), table("StartSelecting", a=0, b=2, d=1),
        table("MergeSelectedCells"), table("Split", d=3), ("Undo",), ("Undo",), ("Redo",)],
    "cells-inner-table-and-styles": [
        ("Click", cell(0, 2, 2), 0), ("Click", cell(1, 0, 1), 0), ("Type", 3),
        ("Style", 4, 0, 0), ("Style", 0, 1, 0), table("Select", which=0, a=0, b=2, d=4),
        ("Style", 1, 1, 0), ("Undo",), ("Redo",)],
    "clipboard-and-streams": [
        ("SelectAll",), ("Copy",), ("Select", 2, 1, 9, 2), ("Paste", 1), ("Paste", 2),
        ("Stream", 2), ("Stream", 3), ("Cut",), ("Paste", 3), ("Undo",)],
    "inserts-and-checkpoints": [
        ("Select", 4, 2, 4, 2), ("Insert", 1, 3), ("Insert", 5, 0), ("Insert", 6, 4),
        ("Insert", 7, 1), ("Insert", 2, 0), ("Insert", 9, 0), ("Insert", 0, 2),
        ("Insert", 4, 0), ("Undo",), ("Undo",)],
    "styles-lists-templates": [
        ("SelectAll",), ("Style", 5, 1, 0), ("Style", 4, 1, 0), ("Style", 6, 1, 0),
        ("Style", 7, 1, 0), ("Style", 8, 0, 0), ("Style", 2, 1, 1), ("Style", 3, 1, 1),
        ("UndoGroup", 0), ("UndoGroup", 1), ("Type", 0), ("Type", 1), ("UndoGroup", 2),
        ("Undo",)],
    "viewer-building-and-print": [
        build("AddNL", 0, 1, 2), build("AddNote"), build("Checkpoint", 2, 1),
        build("SetListMarkerInfo", 4, 0, 1), build("DeleteItems", 2, 1),
        build("DeleteParas", 9, 1), build("SetItemTextR", 0, 1), ("Print", 0, 0),
        ("Print", 2, 0), ("Print", 3, 0), ("Stream", 0), ("Stream", 1), ("Format",)],
    "hooks-on-change-and-caret": [
        hook("Change"), hook("CaretMove"), hook("Select"), ("Type", 0), ("Type", 1),
        key("Right"), ("Type", 2), ("SelectAll",), ("Deselect",), ("Undo",)],
}

# Handlers raised in the course of an operation, found by editor_ops_enum.
EDITOR_OPS.update({
    # A cell open at undo limit 0, a note inserted through the main editor (which hands it to
    # the cell's editor), whose change handler clears the document and runs the message loop:
    # the cell's editor was freed under its own insertion.
    "enum-change-hook-loop-clears-during-note-insertion-in-cell": [
        ("UndoLimit", 0), table("EditCell", a=2, b=0), ("Type", 0), hook_loop("Change"),
        ("Insert", 5, 0), ("Clear",)],
    # A note inserted into an open cell lays the main document out again: the main editor's
    # caret handler closed the cell in the middle of the insertion.
    "enum-caret-hook-closes-cell-during-note-insertion": [
        ("UndoLimit", 1), table("EditCell", a=2, b=0), ("Type", 0), hook("CaretMove"),
        ("Insert", 5, 0), table("CloseInplaceEditor", d=1)],
    # An item or a string put inside the open cell's word splits it; the item-action handler of
    # the split's text change puts the cell away or inserts a row (which closes the cell first):
    # the split was recorded before its notice, and undoing everything put the text in twice.
    "enum-item-action-hook-saves-cell-away-during-split": [
        table("EditCell"), ("Type", 0), hook_on("ItemAction"), ("Insert", 6, 4),
        cell_op("SaveOrRestoreInplace")],
    "enum-item-action-hook-inserts-row-during-string-insertion": [
        table("EditCell"), ("Type", 0), hook_on("ItemAction"), ("Editor", 15, 0),
        table("InsertRows", d=1)],
    # A cell's options set on another table in group mode lay the open cell's editor out again,
    # which gave its selection back with the selection event: the handler pressed Enter in the
    # cell inside the layout around, which left the table's layout stale.
    "enum-select-hook-presses-enter-during-other-tables-cell-options": [
        ("UndoGroup", 1), table("EditCell", a=2, b=0), ("Type", 0), hook_on("Select"),
        cell_op("Options", which=1, a=2, b=0, d=1), key("Enter")],
    # A page break at the document's start whose caret handler undoes or clears the document
    # before the break is recorded.
    "enum-caret-hook-undoes-during-page-break": [
        hook("CaretMove"), ("Insert", 8, 0), ("Undo",)],
    "enum-caret-hook-clears-during-page-break": [
        hook("CaretMove"), ("Insert", 8, 0), ("Clear",)],
    # Paragraphs deleted through the viewer, whose selection handler presses Enter or clears the
    # document before the deletion's numbers are spent.
    "enum-select-hook-enter-during-delete-paras": [
        hook("Select"), build("DeleteParas", 0, 1, 0), key("Enter")],
    "enum-select-hook-clears-during-delete-paras": [
        hook("Select"), build("DeleteParas", 0, 1, 0), ("Clear",)],
    # A table nested in cell (2, 2), whose opening raises the caret handler, which clicks and
    # runs the message loop.
    "enum-caret-hook-loop-clicks-during-nest": [
        hook_loop("CaretMove"), ("Nest", 0, 0x22, 0), ("Click", 0, 15, 4, 4)],
    # A page break in a nested cell, whose change handler drags across the document and runs
    # the message loop: the cell closes before the table has laid out its new height.
    "enum-change-hook-loop-drags-during-page-break-in-nested-cell": [
        ("Nest", 0, 0x22, 0), ("Type", 0), hook_loop("Change", INNERMOST), ("Insert", 8, 0),
        ("Drag", 1, 2, 0, 1, 2, 1)],
    # At undo limit 0 the letter typed in a nested cell taken back with Backspace, whose change
    # handler tabs to the next inner cell: the outer table kept the column width of the letter.
    "enum-change-hook-tabs-out-after-back-in-nested-cell": [
        ("UndoLimit", 0), nest(), ("Type", 0), hook("Change", INNERMOST), key("Back"),
        key("Tab")],
    # A letter typed on in the cell whose change handler records a group of its own: the typing
    # goes on in the group before, so undoing the one new group leaves the letter (the own-undo
    # check took that for a fault).
    "enum-change-hook-inserts-during-typing-in-cell": [
        table("EditCell", a=2, b=0), ("Type", 0), hook("Change"), ("Type", 0),
        ("Insert", 8, 0)],
    # Cell (2, 2) opened, a letter typed before its nested table, a list applied to it and its
    # text cut up to the table: the marker was left alone in its paragraph, the table's layout
    # took the cell's height without its line, and undoing everything met the empty item a
    # later formatting added outside the undo list ("Undo error").
    "cut-whole-list-item-text-in-cell-leaves-its-line": [
        ("Click", 1, 2, 2, 0), ("Select", 0, 0, 0, 0), ("Type", 0), ("Select", 1, 0, 0, 35),
        ("Style", 4, 32, 0), ("Cut",)],
    # A cell closed without commit while its table stays (after columns deleted reopened it, or
    # during a drag with a selection handler): the cell was left with no lines, height 0.
    "cell-closed-without-commit-after-deleting-columns": [
        ("Table", 73, 20, 101, 109, 20), ("Table", 109, 250, 13, 84, 250), ("Insert", 84, 67)],
    "cell-closed-without-commit-during-a-drag": [
        ("Table", 0, 9, 2, 0, 0), ("Type", 0), ("MouseDown", 9, 2, 0, 0), ("Hook", 6, 0),
        ("MouseMove", 1, 2, 0), ("Table", 0, 58, 14, 1, 0), ("MouseDown", 5, 1, 2, 1),
        ("MouseUp", 1, 2, 1)],
    # A group begun by the application with a cell open and left empty: an undo passes it by
    # and undoes the typing before it (the own-undo check took that for a fault).
    "undo-group-begun-with-a-cell-open": [
        ("Type", 0), ("MouseDown", 9, 2, 0, 0), ("UndoGroup", 105)],
    # Found by editor_ops_enum (states 0 to 5). A caret or selection handler of the main editor
    # that clears the document (or reads it again, Stream 0) while a cell is being opened: a
    # table nested in a cell and its cell opened, or Tab in the last cell of the innermost table,
    # which adds a row and opens its first cell. The opening went on with the freed table
    # (UBSan: invalid vptr in TVDTableItemInfo::CreateInplace, and in InplaceCaretExit after it).
    "enum-caret-hook-clears-during-nest": [hook("CaretMove"), nest(), ("Clear",)],
    "enum-select-hook-reloads-during-new-nest": [
        hook("Select"), nest(2, 0, new=True), ("Stream", 0)],
    "enum-select-hook-clears-during-tab-in-last-cell": [
        table("EditCell", which=1, a=5, b=5), hook("Select"), key("Tab"), ("Clear",)],
    # Group mode on and a letter typed in cell (2, 0), then, the cell still open, a change of the
    # main document (a cell colour, rows inserted, a nesting, an undo group begun), directly or
    # from a handler of an operation in the cell: the cell's groups folded into a group of their
    # own, which the change joined, so undoing it took the letter too and one redo gave only the
    # letter back.
    "enum-group-mode-cell-color-after-typing-in-cell": [
        ("UndoGroup", 1), table("EditCell", a=2, b=0), ("Type", 0), table("CellColor", d=1)],
    "enum-group-mode-change-hook-loop-inserts-rows-during-new-nest": [
        ("UndoGroup", 1), hook_loop("Change"), nest(2, 0, new=True),
        table("InsertRows", d=1)],
    "enum-group-mode-keydown-hook-loop-nests-during-back": [
        ("UndoGroup", 1), hook_loop("KeyDown"), key("Back"), nest(2, 0, new=True)],
    "enum-group-mode-keyup-hook-cell-color-after-enter-in-cell": [
        ("UndoGroup", 1), table("EditCell", a=2, b=0), ("Type", 0), hook("KeyUp", INNERMOST),
        key("Enter"), table("CellColor", d=1)],
    "enum-group-mode-mouseup-hook-cell-color-after-click-in-cell": [
        ("UndoGroup", 1), table("EditCell", a=2, b=0), ("Type", 0), hook("MouseUp", INNERMOST),
        ("Click", 1, 2, 0, 0), table("CellColor", d=1)],
    "enum-group-mode-change-hook-cell-color-during-insert-in-cell": [
        ("UndoGroup", 1), table("EditCell", a=2, b=0), ("Type", 0), hook("Change"),
        ("Insert", 0, 0), table("CellColor", d=1)],
    "enum-group-mode-keyup-hook-cell-color-after-typing-in-cell": [
        ("UndoGroup", 1), table("EditCell", a=2, b=0), ("Type", 0), hook("KeyUp", INNERMOST),
        ("Type", 0), table("CellColor", d=1)],
    "enum-group-mode-change-hook-cell-color-during-paste-in-cell": [
        ("UndoGroup", 1), table("EditCell", a=2, b=0), ("Type", 0), hook("Change"),
        ("Paste", 2), table("CellColor", d=1)],
    "enum-group-mode-keydown-hook-begins-group-in-cell": [
        ("UndoGroup", 1), table("EditCell", a=2, b=0), ("Type", 0), hook("KeyDown", INNERMOST),
        key("Right"), ("UndoGroup", 0)],
    "enum-group-mode-caret-hook-cell-color-during-select-in-cell": [
        ("UndoGroup", 1), table("EditCell", a=2, b=0), ("Type", 0), hook("CaretMove", INNERMOST),
        ("Select", 0, 0, 0, 3), table("CellColor", d=1)],
    # At undo limit 1 a letter typed in cell (2, 0), then an undo whose cell's change handler
    # presses Enter: the undo is in no new group, the Enter's is the only one (the own-undo check took
    # undoing it for the whole operation's).
    # A cell open while the application changes the document through the viewer and formats it:
    # closing the cell raises the caret handler before the caret is placed again (a checkpoint
    # inserted at item -1), or inside DeleteParas (a Clear under the deletion's draw items).
    "enum-caret-hook-inserts-checkpoint-during-build-with-cell-open": [
        ("UndoLimit", 1), table("EditCell", a=2, b=0), ("Type", 0), hook("CaretMove"),
        build("AddNL", b=1), ("Insert", 7, 1)],
    "enum-caret-hook-clears-during-delete-paras-with-cell-open": [
        ("UndoLimit", 0), table("EditCell", a=2, b=0), ("Type", 0), hook("CaretMove"),
        build("DeleteParas", b=1), ("Clear",)],
    # Rows inserted with a cell open: closing it raises the caret handler, whose click opens
    # another cell, and the rows went in under that cell's editor.
    "enum-caret-hook-clicks-during-insert-rows-with-cell-open": [
        ("UndoLimit", 0), table("EditCell", a=2, b=0), ("Type", 0), hook("CaretMove"),
        ("Table", 0, 21, 0, 0, 1), ("Click", 1, 2, 0, 0)],
    # An undo in the open cell whose change handler (running the message loop) tabs out of it:
    # the undo asked no BeforeChange, and the close kept the widths of the undone letter.
    "enum-change-hook-loop-tabs-out-during-undo-in-cell": [
        ("UndoLimit", 1), table("EditCell", a=2, b=0), ("Type", 0),
        hook_loop("Change", INNERMOST), ("Undo",), key("Tab")],
    # Columns inserted with a cell open: closing it raises the caret handler, whose drag across
    # two cells opens one and lets it go; letting it go was ignored inside the closing, and the
    # table stayed chosen with no cell editor.
    "enum-caret-hook-loop-drags-during-insert-cols-with-cell-open": [
        ("UndoLimit", 0), table("EditCell", a=2, b=0), ("Type", 0), hook_loop("CaretMove"),
        table("InsertColsRight"), ("Drag", cell(0, 2, 0), cell(0, 2, 1))],
    # Paragraphs deleted with a cell open: the selection handler, raised after the deletion,
    # undid records of items that had moved before the application could clear them.
    "enum-select-hook-undoes-during-delete-paras-with-cell-open": [
        ("UndoLimit", 1), table("EditCell", a=2, b=0), ("Type", 0), hook("Select"),
        build("DeleteParas", b=1), ("Undo",)],
    # A new table nested in cell (2, 0) whose change handler drags across the outer table's
    # cells, resizing the new table and closing the cell: its two groups fold into one record,
    # whose undo takes back the last (the own-undo check took that for lost data).
    "enum-change-hook-drags-during-new-nest": [
        hook("Change"), nest(2, 0, new=True), ("Drag", 1, 2, 0, 1, 2, 1)],
    # A press in the open cell's table selects it; the document formatted gives the selection up
    # before it places the caret, and the selection handler's Delete acted at no item.
    "select-hook-presses-delete-during-format": [
        table("EditCell", a=2, b=0), ("Type", 0), ("MouseDown", 9, 2, 0, 0), hook("Select"),
        ("Format",), key("Delete")],
    "enum-change-hook-enter-during-undo-in-cell": [
        ("UndoLimit", 1), table("EditCell", a=2, b=0), ("Type", 0), hook("Change", INNERMOST),
        ("Undo",), key("Enter")],
    # A nested cell open and typed in, then a caret handler hooked (running the message loop):
    # saving the document for the checks lets go of the inner cell, whose closing raises the
    # handler, which inserts a page break into the outer cell. The table laid that cell out as
    # if its items were lent to the writer already, from none, and its row stayed shrunk once
    # the cell closed. Only the enumerator finds it (editor_ops_enum --program
    # 1c00220000001b05010d08000e010a000001 --state 10 --from 3): the fuzz target's checks undo
    # and redo every step first, which closes the inner cell before the handler is hooked.
    "enum-caret-hook-loop-page-break-while-save-lets-go-of-nested-cell": [
        ("Nest", 0, 0x22, 0), ("Type", 0), hook_loop("CaretMove"), ("Insert", 8, 0),
        table("CloseInplaceEditor", d=1)],
    # A nested cell open and typed in, then a caret handler hooked and the document changed
    # through the viewer and formatted: the formatting lets go of the outer cell, whose document
    # lets go of the inner one, and the inner cell's closing raised the handler while the viewer
    # still named the outer cell as chosen. A handler that cleared the document or deleted the
    # outer row left it naming the freed cell (UBSan: invalid vptr in TVDScroller::InplaceEditor,
    # GetChosenVDData). Only the enumerator finds these (editor_ops_enum --state 11 --from 100
    # --program HEX): the checks' save after every step lets go of the inner cell first.
    "enum-caret-hook-clears-during-build-with-nested-cell-open": [
        ("UndoLimit", 0), nest(), ("Type", 0), hook("CaretMove"), build("AddNL", b=1),
        ("Clear",)],
    "enum-caret-hook-deletes-selected-rows-during-build-with-nested-cell-open": [
        ("UndoLimit", 0), nest(), ("Type", 0), hook("CaretMove"), build("AddNL", b=1),
        table("DeleteSelectedRows")],
    # Another cell of the inner table opened: closing the open one raises the caret handler,
    # whose click outside the tables closes the outer cell, and the opening went on in the outer
    # editor's document with the inner table's old item number ("List index out of bounds";
    # editor_ops_enum --state 12 --from 100 --program HEX, as above).
    "enum-caret-hook-clicks-during-inner-edit-cell": [
        ("UndoLimit", 1), nest(), ("Type", 0), hook("CaretMove"),
        table("EditCell", which=1, a=1), ("Click", 0, 15, 4, 0)],
})

# The document pasted into cell (0, 0) of its table, the document appended to itself with the
# cell open, then pasted again: the search for the marker before each appended one passed over
# the open cell's items, so the cell's markers were listed after the appended ones; and the
# paste's renumbering laid out its range again without the cells of the tables in it, whose
# numbers grew wider ("8." to "10."; the layout check, found by a 25-minute run).
EDITOR_OPS["paste-after-appending-itself-leaves-cell-layout"] = [
    ("SelectAll",), ("Copy",), ("Click", 3, 150, 255, 255), ("Paste", 0),
    build("AppendFrom", b=1), ("Paste", 3)]
# The whole document read in at the caret as native bytes and undone, with a selection handler
# on; a paragraph added, then the first two deleted through the viewer, the handler typing at
# the start before the deletion: the items deleted were those typed, and "one two" was left
# continuing nothing. Its
# native bytes said so (paragraph reference -1) and read back as a paragraph start: they saved
# one byte shorter.
EDITOR_OPS["native-bytes-of-an-item-left-continuing-nothing"] = [
    ("MouseDown", 2, 0, 192, 191), ("Stream", 178), ("Hook", 126, 7), ("Undo",),
    build("AddNL", 0, 1, 2), build("DeleteItems", 0, 4, 0), ("Insert", 20, 4),
    ("Click", 1, 20, 0, 0), ("Type", 128), ("Type", 3), ("Deselect",), ("Key", 0, 20)]

# Shapes of the round of handlers that free the table that no program reached (found95b):
# a press on the left half of a closed cell's first character, moved right inside the cell,
# started a drag of nothing whose drop on the opened cell read no drop source (SIGSEGV in
# StoreData); and undoing or redoing a note's replacement added the main document's properties
# to it again each time.
EDITOR_OPS["drag-from-the-start-of-a-closed-cell"] = [
    ("Drag", cell(0, 2, 0, 1), cell(0, 2, 0, 0))]
EDITOR_OPS["note-replacement-undone-and-redone"] = [("Note", 0, 0), ("Undo",), ("Redo",)]

# Numbers shown against a fresh reading's (the layout check): a note put before the document's
# note and given its own mark, after which that note counts from 1 again.
EDITOR_OPS["note-given-its-own-mark-before-another"] = [
    ("Insert", 5, 0), ("Editor", EDITOR["NoteMark"], 1)]
# The document's note made taller than a page and the document paginated: the note printed its
# first lines and the rest nowhere, and nothing said so.
EDITOR_OPS["footnote-taller-than-a-page-paginated"] = [
    ("Note", 0, 2), ("Print", 0, 0), ("Print", 2, 0)]
# A column of a built table merged over the table nested in its lower cell, whose list items
# then stand before the list item of the cell beside them: the merge took the lists' entries
# of the moved cell's own items only, so the nested ones kept their numbers.
EDITOR_OPS["column-merged-over-a-nested-table-of-list-items"] = [
    build("AppendFrom", 0, 4), table("MergeCells", which=1, a=0, b=1, d=3)]
# A table in a closed cell opened while the outer cell's opening handler clears the document:
# the opening went on with the freed outer table.
EDITOR_OPS["edit-cell-in-a-closed-cell-whose-outer-opening-clears"] = [
    ("Editor", EDITOR["TablesInClosedCells"], 1), hook_on("CellEditing"),
    table("EditCell", which=1, a=2), ("Clear",)]
# A conversion in an open cell whose handler closes the cell and runs the message loop: the cell
# editor was freed under its own conversion.
EDITOR_OPS["conversion-handler-closes-the-cell-and-runs-the-message-loop"] = [
    table("EditCell", a=2, b=0), ("Type", 0), hook_on("StyleConversion", INNERMOST, loop=True),
    ("Style", 2, 1, 0), table("CloseInplaceEditor", d=1)]
# A cell open, then a handler that opens a cell nested twice and, run again, clears the
# document; the checks' native save lets go of the nested cells before it lends the outer
# cell's items, and the closings told the handler (the nested table's end of editing, the caret
# through the outer cell's editor): the save went on with the freed table (UBSan: invalid vptr
# in LendInplaceItems). Found by the enumerator with EDITOR_OPS_CHECKS=layout.
EDITOR_OPS["enum-cell-end-edit-hook-clears-as-a-save-lets-go-of-nested-cells"] = [
    table("EditCell"), ("Type", 0), hook_on("CellEndEdit", shape="Rearm"),
    build("AppendFrom", 0, 6, 2), ("Nest", 0, 0x22, 0), ("Clear",)]
EDITOR_OPS["enum-caret-hook-clears-as-a-save-lets-go-of-nested-cells"] = [
    ("Select", 11, 2, 11, 2), hook_on("CaretMove", shape="Rearm"), ("Stream", 2),
    ("Nest", 0, 0x22, 0), ("Clear",)]
# A cell of a table nested twice open, then RTF read from a file into it: the main editor
# scrolls to show the caret at the end, and its mouse-move handler (the text under a resting
# mouse moved) appends to the document, which closes the cells, and runs the message loop: the
# cell's editor was freed under the insertion showing its caret (UBSan: invalid vptr in
# ChangeCaret). Found by the enumerator with EDITOR_OPS_CHECKS=layout.
EDITOR_OPS["enum-scroll-mouse-move-hook-closes-the-cells-as-rtf-goes-into-a-nested-cell"] = [
    nest(), ("Nest", 0, 0, 1), ("Type", 0), hook_on("MouseMove", loop=True),
    ("Load", LOAD["InsertFileEd"], 0, 4), build("AppendFrom", 0, 2)]
# Raw text of an odd number of bytes set as a Unicode item's text: the editor set it, and the
# error came out of the item's measuring with the odd text in the document. Found by the
# operations fuzzer; the program now gives raw text in the item's own form.
EDITOR_OPS["raw-text-of-odd-bytes-for-a-unicode-item"] = [
    ("Editor", 255, 255), ("Editor", 28, 34), ("Type", 1), ("Drag", 105, 110, 103, 40, 102, 111),
    ("Drag", 32, 73, 83, 79, 49, 48), ("Redo",), ("Style", 54, 41, 201), ("Type", 4),
    ("Click", 0, 14, 19, 0), ("Type", 0)]
# A cell of a table nested twice open, then another table's properties taken by the table: the
# first copied setter's change moves the caret, and the caret handler clears the document: the
# copy went on with the next setter on the freed table (UBSan: invalid vptr in
# AssignProperties). Found by the enumerator with EDITOR_OPS_CHECKS=layout.
EDITOR_OPS["enum-caret-hook-clears-as-a-table-takes-another-tables-properties"] = [
    nest(), ("Nest", 0, 0, 1), ("Type", 0), hook_on("CaretMove", shape="Two"),
    cell_op("SelectionKeyOrFormatting", which=1, d=12), ("Clear",), ("Clear",)]
# Lines inserted at the caret whose caret handler builds (and empties the undo lists): it ran
# as the first line went in, and the rest met "Can't modify empty undo list".
EDITOR_OPS["caret-handler-empties-the-undo-lists-during-lines-inserted"] = [
    hook_on("CaretMove"), ("Insert", 0, 2), build("AddNL", 0, 1)]
# A merge (rows and columns allowed) leaves a column (a row) with no cell of its own; deleting
# such columns (rows) closes the open cell, whose caret handler clears the document: the
# deletion went on with the freed table.
EDITOR_OPS["caret-hook-clears-as-empty-columns-go"] = [
    table("MergeCells", a=2, b=0, d=0x82), table("EditCell", a=0, b=2), hook("CaretMove"),
    table("Deselect", d=DELETE_EMPTY_COLS), ("Clear",)]
# The same handler as the starting document's merged cell is unmerged.
EDITOR_OPS["caret-hook-clears-as-cells-unmerge"] = [
    table("EditCell", a=0, b=2), hook("CaretMove"), table("UnmergeCells", d=7), ("Clear",)]
EDITOR_OPS["caret-hook-clears-as-empty-rows-go"] = [
    table("MergeCells", a=0, b=2, d=0x83), table("EditCell", a=2, b=0), hook("CaretMove"),
    table("Deselect", d=DELETE_EMPTY_ROWS), ("Clear",)]

# Text styles converted until the current one is hidden, a hidden character typed at the
# document's start, then a paragraph style (centred) applied with the caret after it: the style
# reached the shown items only, the hidden one that starts the paragraph kept its style, and the
# editor laid the line out centred (left 150) while the saved paragraph, whose style its first
# item gives, read back at the left (5).
EDITOR_OPS["paragraph-style-on-a-paragraph-that-starts-in-hidden-text"] = [
    ("UndoLimit", 0), ("Table", 0, 9, 2, 0, 0), ("Type", 0), ("Undo",), ("Style", 112, 115, 91),
    ("Type", 149), ("Select", 74, 9, 0, 25), ("Format",), ("Table", 68, 149, 3, 43, 22),
    ("Redo",), ("Style", 2, 41, 47), ("Type", 255), ("Style", 251, 255, 255)]

# A cell's best width set (with its vertical alignment) in the application's group mode: the
# table took any group mode for that of one of its own operations, which formats the document
# at its end, and laid nothing out; the cell's box kept its old width (198 px, a full formatting
# 268). The group mode joins the group of the lists removed first: the setter makes no group
# of its own, whose undo and redo by the check would have formatted the document.
EDITOR_OPS["cell-best-width-in-the-applications-group-mode"] = [
    ("Select", 70, 74, 97, 227), ("Style", 45, 83, 83), ("MouseUp", (14, 0, 9)),
    ("UndoGroup", 79), ("UndoGroup", 79), ("UndoGroup", 79), ("UndoGroup", 79),
    ("UndoGroup", 28), ("Type", 34), ("Type", 65), ("Click", (0, 68, 249), 249),
    ("Table", 122, 66, 68, 74, 69)]

# A fuzz input kept as it was found (a clear handler that undid the typing), written from its
# program so that its operations keep their numbers now that there are more of them.
EDITOR_OPS["clear-hook-undoes-typing"] = [
    ("Hook", 68, 70), ("Key", 255, 9), ("Type", 0), ("Type", 241), ("Hook", 68, 70),
    ("Key", 255, 9), ("Type", 0), ("Type", 241), ("Style", 2, 255, 68), ("Copy",),
    ("Style", 97, 105, 45), ("Stream", 66), ("Click", 3, 0, 0, 0)]

# The programs' own second call on a table after a first whose handler cleared the document:
# the cell's best width set after its alignment, the cells selected after StartSelecting said
# the table went. Each second call went to the freed table (UndefinedBehaviorSanitizer).
EDITOR_OPS["change-handler-clears-before-the-programs-best-width"] = [
    hook("Change"), table("CellVAlign", a=2, b=0, d=4), ("Clear",)]
EDITOR_OPS["select-handler-clears-before-the-programs-cell-selection"] = [
    hook("Select"), table("StartSelecting", a=2, b=0, d=4), ("Clear",)]

# The editor's own selection, a table whose cell holds a footnote first, read back in over it
# as native bytes (no cell open: the innermost editor is the main one): the table, read first,
# was laid out as it went in, before its cells' notes were numbered, and the reformatting after
# the reading kept its layout, its width being the same; the note's mark in cell (1, 2) kept the
# width of no number (0, a full formatting 7).
EDITOR_OPS["native-bytes-inserted-in-a-nested-cell"] = [
    ("Drag", 105, 97, 41, 142, 194, 142), ("UndoLimit", 13), ("Spelling", 110),
    ("Style", 97, 105, 3), ("Stream", 143), ("Drag", 142, 194, 142, 142, 13, 84),
    ("Stream", 8), ("Format",), ("Table", 142, 255, 0, 0, 0)]

# The caret's item set through the editor: a control inserted and given a new name, alignment and
# tag (reported once, where the tag's own setter reported a second change), resized; a picture
# made hot and given its own picture back; a checkpoint renamed; a search; a file inserted.
EDITOR_OPS["caret-item-setters-control-picture-checkpoint-search-file"] = [
    ("Insert", 4, 0), ("Editor", EDITOR["ItemInfo"], 0), ("Editor", EDITOR["ItemInfo"], 1),
    ("Select", 8, 1, 8, 1), ("Editor", EDITOR["ItemInfo"], 0), ("Editor", EDITOR["ItemInfo"], 4),
    ("Select", 0, 1, 0, 1), ("Editor", EDITOR["Checkpoints"], 0), ("Editor", EDITOR["Search"], 8),
    ("Editor", EDITOR["InsertFile"], 1), ("Undo",), ("Redo",)]

# The table's fields outside the undo lists, its background style, a row resized, cells selected
# and an arrow key on them, the nested table's properties taken by the outer one.
EDITOR_OPS["table-fields-background-row-and-selection-keys"] = [
    cell_op("TableFields", 0, 0, 0, 4), cell_op("BackgroundStyleOrFile", 0, 0, 0, 3),
    cell_op("RowResized", 0, 2, 0, 60), table("Select", 0, 2, 0, 3),
    cell_op("SelectionKeyOrFormatting", 0, 0, 0, 2), ("Editor", EDITOR["TablesInClosedCells"], 1),
    cell_op("SelectionKeyOrFormatting", 0, 0, 0, 12), ("Undo",)]

# Two pages shown in the preview; margins, facing pages and a header set, paginated again; the
# preview zoomed at a point; the second page's first item found and asked back.
EDITOR_OPS["print-settings-header-preview-zoom-and-page-queries"] = [
    ("Insert", 8, 0), ("Preview", PREVIEW["Shown"], 0), ("Preview", PREVIEW["Setting"], 0),
    ("Preview", PREVIEW["Setting"], 6), ("Preview", PREVIEW["HeaderFooter"], 0),
    ("Preview", PREVIEW["PreviewSetting"], 0), ("Preview", PREVIEW["PageQueries"], 1),
    ("Preview", PREVIEW["Component"], 3)]

# The table's operations no other seed reaches, each with the checks after it: the selected
# merged cell unmerged, partly selected cells emptied, cell setters (light border colour,
# background style, tag, background picture's file), a row's page break and the printing
# options paginated, the table's formatting read back through a stream, a list applied to
# selected cells, a cell's background picture painted under its open editor, a column rule
# dragged with the mouse.
EDITOR_OPS["table-selected-merged-cell-unmerged"] = [
    table("Select", a=0, b=0, d=0), table("UnmergeSelectedCells", d=3), ("Undo",), ("Redo",)]
EDITOR_OPS["table-partly-selected-cells-emptied"] = [
    table("Select", a=2, b=0, d=3), cell_op("DeletePartiallySelected"), ("Undo",), ("Redo",)]
EDITOR_OPS["cell-light-border-background-style-tag-and-picture-file"] = [
    cell_op("BorderColor", a=2, d=2), cell_op("OpacityOrBackgroundStyle", a=2, d=2),
    cell_op("HintOrTag", a=2, d=2), cell_op("BackgroundStyleOrFile", a=2, d=2), ("Undo",),
    ("Redo",)]
EDITOR_OPS["row-page-break-and-printing-options-paginated"] = [
    cell_op("Row", a=2, d=13), cell_op("TableFields", d=1 | 4 | 8 | 16 | 32), ("Print", 0, 0),
    ("Print", 2, 0), ("Print", 3, 0)]
EDITOR_OPS["table-formatting-read-back-through-a-stream"] = [
    cell_op("SelectionKeyOrFormatting", d=4), nest(), cell_op("SelectionKeyOrFormatting", which=1, d=4)]
EDITOR_OPS["list-applied-to-selected-cells"] = [
    table("Select", a=2, b=0, d=3), ("Style", 4, 0, 0), ("Undo",), ("Redo",)]
EDITOR_OPS["cell-background-picture-painted-under-its-open-editor"] = [
    table("CellBackground", a=2, b=0, d=1), table("EditCell", a=2, b=0),
    ("Editor", EDITOR["Paint"], 0)]
EDITOR_OPS["column-rule-dragged-with-the-mouse"] = [
    ("MouseDown", cell(0, 2, 1, 2), 0), ("MouseMove", cell(0, 2, 2, 2)),
    ("Editor", EDITOR["Paint"], 0), ("MouseMove", cell(0, 2, 2, 0)),
    ("Editor", EDITOR["Paint"], 0), ("MouseUp", cell(0, 2, 2, 0))]
# The table's calls outside the editor's commands (TProgram::TableRest), on the outer table and
# on the nested one.
EDITOR_OPS["table-queries-with-rows-past-either-end"] = [
    table_rest("Queries", a=2), cell_op("Row", a=2, d=13), table_rest("Queries", a=1),
    nest(), table_rest("Queries", which=1)]
EDITOR_OPS["table-stored-column-widths"] = [
    table_rest("StoredWidths", a=1, b=1), nest(), table_rest("StoredWidths", which=1)]
EDITOR_OPS["table-lengths-converted-to-twips-and-back"] = [
    table("EditCell", a=2, b=0), table_rest("Units", a=1), table_rest("Units", a=0)]
EDITOR_OPS["table-styles-renumbered-and-back"] = [
    table("EditCell", a=2, b=0), ("Style", 0, 3, 0), ("Style", 1, 1, 0),
    table("CloseInplaceEditor", d=1), table_rest("Renumber"), ("Undo",), ("Redo",)]
EDITOR_OPS["table-focus-through-a-cells-control"] = [
    table("EditCell", a=2, b=0), ("Insert", 4, 0), table("CloseInplaceEditor", d=1),
    table_rest("Focus", a=2, b=0), table_rest("Focus", a=1, b=0), ("Editor", EDITOR["Paint"], 0)]
EDITOR_OPS["table-rows-filled-outside-undo"] = [
    table_rest("FillRows", a=1), ("Undo",), ("Redo",), ("Undo",), ("Undo",)]
EDITOR_OPS["table-soft-page-breaks-across-tall-rows"] = [
    table("InsertRows", a=2, d=1)] * 4 + [
    cell_op("RowResized", a=row, d=255) for row in range(7)] + [
    ("Print", 0, 0), ("Print", 2, 0), table_rest("SoftPageBreaks")]

# The caret in hidden text past items deleted through the viewer, whose item-action handler
# (running the message loop) inserts a table at the caret: the caret named draw items of the
# deleted items, and an index error escaped. The deletion drops a caret whose line reaches the
# items, and the insertion does nothing.
EDITOR_OPS["enum-item-action-hook-inserts-table-during-items-deleted"] = [
    ("Select", 11, 2, 11, 2), hook_on("ItemAction", shape="One", loop=True),
    build("DeleteItems", 2, 1, 0), ("Insert", 6, 4)]
# The caret in hidden text at undo limit 0, whole paragraphs deleted through the viewer, whose
# selection handler (raised once they are gone) presses Enter and types: the caret named draw
# items the deletion's layout had replaced, and an index error reached the application. The
# keys now do nothing until a formatting places the caret.
EDITOR_OPS["enum-select-hook-enter-during-delete-paras-in-hidden-text"] = [
    ("UndoLimit", 0), ("Select", 11, 2, 11, 2), hook_on("Select", shape="Two"),
    build("DeleteParas", 0, 1, 0), key("Enter"), ("Type", 0)]

# Cells selected, the caret at the picture, the picture's alignment set, whose re-armed changing
# handler selects cells: the setter asked again about the caret's new item, a table, and its
# refusal escaped the operation.
EDITOR_OPS["enum-changing-hook-selects-cells-during-picture-info"] = [
    table("Select", a=2, d=3), ("Select", 8, 1, 8, 1), hook_on("Changing", shape="Rearm"),
    ("Editor", 12, 10), table("Select", d=4), ("Clear",)]
# Undo limit 0, the caret at the picture, its alignment set inside the item's modification
# bracket, whose change handler presses Enter: the layout differed from a full formatting.
EDITOR_OPS["enum-change-hook-enter-during-picture-info-in-bracket"] = [
    ("UndoLimit", 0), ("Select", 11, 2, 11, 2), ("Select", 8, 1, 8, 1), hook_on("Change"),
    ("Editor", 12, 179), key("Enter")]
# Found in state 0: an item-action handler that sets the table's border width as Backspace takes
# a list marker before the table to its undo record: the setter's record named the table by its
# number before the marker went, and undoing the group wrote the property to another item
# ("Property BorderWidth does not exist"). The setter is refused there, as an edit is.
EDITOR_OPS["enum-item-action-hook-sets-table-border-as-backspace-takes-a-marker"] = [
    ("Select", 4, 0, 4, 0), ("HookOn", 15, 1, 0), ("Key", 1, 0), ("Cell", 0, 7, 0, 2, 1)]
# Found in state 0: the word clicked, an item-action handler that clears as a move drag deletes
# its selection: the drop went on opening a cell of the freed table.
EDITOR_OPS["enum-item-action-hook-clears-as-a-move-drag-deletes-its-selection"] = [
    ("Click", 0, 15, 4, 4), ("HookOn", 15, 1, 0), ("Drag", 0, 15, 4, 1, 2, 0), ("Clear",)]
# Found in state 0: a current-style handler, hooked again after each run, that opens a cell and
# inserts a table there, then types as the insertion sets the cell's current style back: the
# typing dropped the insertion's group for a typing group, and the insertion's next record had
# no group to join ("Incorrect adding into undo list"). The insertion stops there.
EDITOR_OPS["enum-rearmed-style-hook-types-as-a-cells-insertion-sets-its-style"] = [
    ("HookOn", 13, 1, 2), ("Nest", 0, 2, 1), ("Type", 0), ("Type", 0)]
# Found in state 0: a mouse-up handler that selects the table's rows as a move drag of the word
# clicked deletes its selection: the drop went on into a cell the deletion took away with its
# row (UBSan: a member call on a null table).
EDITOR_OPS["enum-mouse-up-hook-selects-rows-as-a-move-drag-deletes-its-selection"] = [
    ("Click", 0, 15, 4, 4), ("HookOn", 3, 1, 0), ("Drag", 0, 15, 4, 1, 2, 0),
    ("Table", 0, 11, 0, 1, 2)]
# Found in state 2: undo limit 1, an item-action handler of two operations that presses Enter
# and types as an edit's new group drops the oldest, whose records free their items: the typing
# began a group before the edit's ("Incorrect adding into undo list"). Refused there, as in a
# run.
EDITOR_OPS["enum-item-action-hook-types-as-the-undo-limit-drops-a-group"] = [
    ("UndoLimit", 1), ("Select", 4, 0, 4, 3), ("Key", 2, 0), ("HookOn", 15, 1, 1), ("Key", 0, 0),
    ("Type", 0), ("Undo",)]
# Found in states 0 to 4: a caret handler that clicks a closed cell as a move drag of the word
# clicked places its drop caret: the cell's editor took the cell's items, and the drag asked
# whether the caret's item, gone, takes a drop ("List index out of bounds"). A drop caret whose
# item is gone takes no drop.
EDITOR_OPS["enum-caret-hook-clicks-a-cell-as-a-drag-places-its-caret"] = [
    ("Click", 0, 15, 4, 4), ("HookOn", 5, 1, 0), ("Drag", 0, 15, 4, 1, 2, 0), ("Click", 1, 2, 0, 0)]
# Found in state 0: a changing handler that deletes the first column as a move drag asks its
# leave: the drop went on asking whether the cell, gone with its column, may be edited (UBSan: a
# member call on a null table).
EDITOR_OPS["enum-changing-hook-deletes-a-column-as-a-drag-asks-its-leave"] = [
    ("Click", 0, 15, 4, 4), ("HookOn", 12, 1, 0), ("Drag", 0, 15, 4, 1, 2, 0),
    ("Table", 0, 20, 0, 0, 0)]
# Found in state 1 (undo off, about 530 of its 610 crashing programs): Backspace freed a list
# marker unrecorded and told the item-action handler of its end with the marker's place empty;
# the handler's Backspace read it (UBSan: a member access through a null item). An item freed
# unrecorded is told of while it still stands, as one moving to its record is.
EDITOR_OPS["enum-item-action-hook-presses-backspace-as-an-unrecorded-backspace-frees-a-marker"] = [
    ("UndoLimit", 0), ("Select", 4, 0, 4, 0), ("HookOn", 15, 1, 0), ("Key", 1, 0), ("Key", 1, 0)]
# Found in state 1 (undo off): a selection handler that deletes the selected rows as a move drag
# opens the closed cell it drops into: the row's cells were freed, and the drop went on reading
# the cell (UBSan: a member call on freed memory). The drop stops when the opened cell is gone.
EDITOR_OPS["enum-select-hook-deletes-rows-as-a-drop-opens-its-cell"] = [
    ("UndoLimit", 0), ("Click", 0, 15, 4, 4), ("HookOn", 6, 1, 0), ("Drag", 0, 15, 4, 1, 2, 0),
    ("Table", 0, 4, 0, 0, 0)]
# Found in state 5 (a cell open): a paste handler that drags, running the message loop, as the
# application pastes into the open cell after a deselection: the drag closed the cell, the loop
# freed its editor under the paste (UBSan: a member access in freed memory). The editor's handlers
# of application calls hold its free until they return, and the paste stops when its cell closed.
EDITOR_OPS["enum-paste-hook-drags-as-a-cell-pastes"] = [
    ("Table", 0, 9, 2, 0, 0), ("Type", 0), ("SelectAll",), ("Copy",), ("Deselect",),
    ("HookOn", 17, 0, 4), ("Paste", 3), ("Drag", 17, 2, 1, 1, 2, 1)]
# Found in state 5 (a cell open): Ctrl+Z undoes the cell's last typed character, and its caret
# handler clicks the main text and undoes there: the cell editor closed during the run folded the
# finished typing group into the main list, whose undo gave it to the cell's next editor, and
# that editor undid it again ("basic_string::substr" reached the application). A typing record
# with nothing left undoes nothing.
EDITOR_OPS["enum-caret-hook-of-two-clicks-and-undoes-as-a-cell-undoes-typing"] = [
    ("Table", 0, 9, 2, 0, 0), ("Type", 0), ("HookOn", 5, 0, 1), ("Key", 14, 2),
    ("Click", 0, 15, 4, 0), ("Undo",)]
# Found in state 0: a caret handler of two operations that types and clears as a move drag
# places its caret in a closed cell: the clear freed the cell, and the next drag-over drew the
# drop caret with it (UBSan: a member call on freed memory). The caret keeps its document's
# life and stands nowhere once the document is gone. So another program's drag whose caret
# handler clears.
EDITOR_OPS["enum-caret-hook-of-two-types-and-clears-as-a-drag-places-its-caret"] = [
    ("Click", 0, 15, 4, 4), ("HookOn", 5, 1, 1), ("Drag", 0, 15, 4, 1, 2, 0), ("Type", 0),
    ("Clear",)]
EDITOR_OPS["caret-hook-clears-as-another-programs-drag-places-its-caret"] = [
    hook_on("CaretMove"), ("DropIn", 0, 1, 2, 0), ("Clear",)]
# Found in state 0: an item-action handler, hooked again after each run, that types and clears
# as Delete takes an empty list line with its marker: the items went to the undo record one by
# one, the line's place left empty as the marker was told, and the clear's deselection read the
# caret's item there (UBSan: a member call on a null item). Every item is told in its place
# before any leaves. So an undo of an inserted paragraph whose handler formats as the second
# item is told: the formatting read the empty place, and, that mended, the undo laid out the
# range it had found before its records ran over the handler's new draw items (the layout
# check); a layout made meanwhile is laid out whole.
EDITOR_OPS["enum-rearmed-item-action-hook-types-and-clears-as-delete-joins"] = [
    ("Select", 4, 0, 4, 3), ("Key", 2, 0), ("HookOn", 15, 1, 2), ("Key", 2, 0), ("Type", 0),
    ("Clear",)]
EDITOR_OPS["rearmed-item-action-hook-formats-as-an-undo-takes-a-paragraph"] = [
    ("Select", 0, 3, 0, 3), ("Insert", 0, 2), hook_on("ItemAction", shape="Rearm"), ("Undo",),
    ("Type", 0), ("Format",)]
# Found in state 0: an item-action handler that appends a built document with lists as
# Backspace takes the last list marker to its undo record: the appended markers joined their list
# after the taken one, which had left it already, so first, and the list counted on from them (the
# first list item showed 4.). An item joins its list after the nearest listed one.
EDITOR_OPS["enum-item-action-hook-appends-lists-as-backspace-takes-a-marker"] = [
    ("Select", 4, 0, 4, 0), ("HookOn", 15, 1, 0), ("Key", 1, 0), ("Build", 6, 0, 2, 0)]
# A list marker set through the viewer on the first paragraph, whose item-action handler applies a
# list there as the marker is told of: the marker went in before the handler's own, two markers
# starting one paragraph, which read back otherwise. The place is taken again after the notice,
# and the marker does not go in where a handler took it.
EDITOR_OPS["enum-item-action-hook-applies-a-list-as-a-marker-is-set"] = [
    ("HookOn", 15, 1, 0), ("Build", 7, 0, 0, 0), ("Style", 4, 0, 0)]
# Found in state 0 (the final run): two rows inserted into the table and filled outside the undo
# lists, whose change handler makes the editor read-only and types: the program filled the rows
# all the same, and the table's record and layout of the filling (DoAfterFillingRows) is refused
# in a read-only editor, so the filling stayed unlaid out (the editor 30 pixels short) and
# unrecorded (redoing the insertion gave empty rows). The program fills them only while the
# editor takes changes, as an application respecting its mode does.
EDITOR_OPS["enum-change-hook-of-two-makes-read-only-and-types-during-a-cell-call"] = [
    ("HookOn", 4, 1, 1), ("Cell", 0, 16, 0, 0, 208), ("Editor", 0, 1), ("Type", 0)]
# The same rows, whose caret handler opens the cell and makes the editor read-only.
EDITOR_OPS["enum-cell-caret-hook-makes-read-only-during-a-cell-call"] = [
    ("HookOn", 5, 1, 3), ("Cell", 0, 16, 0, 0, 208), ("Editor", 0, 1)]
# A text style applied whose changing handler drags from cell (2, 0) to cell (2, 1): the press
# left the cell's editor open under the cells the move selected, and the style went to the
# selected cells, each loaded into the table's temporary editor: the open cell gave its empty
# stand-in and took that back for its text, which undo could not bring back. The table closes
# the open cell first.
EDITOR_OPS["enum-changing-hook-drags-as-a-text-style-is-applied"] = [
    ("HookOn", 12, 1, 0), ("Style", 0, 1, 0), ("Drag", 1, 2, 0, 1, 2, 1)]
# Found in state 0 (about 120 of its 130 crashing programs): the viewer's DeleteParas told of
# each item's end before it laid the rest out again; an item-action handler that selected
# everything there read draw items that named the deleted items, and one that pressed Enter and
# cleared left the deletion laying out a range of a layout the handler had replaced ("List index
# out of bounds"). DeleteParas now lays the rest out before it tells; the viewer's other
# deletions drop a layout that names their items before they tell, as the clear does.
EDITOR_OPS["enum-item-action-hook-selects-all-as-delete-paras-frees-items"] = [
    ("HookOn", 15, 1, 0), ("Build", 3, 0, 1, 0), ("SelectAll",)]
EDITOR_OPS["enum-item-action-hook-of-two-deletes-paras-as-a-clear-tells"] = [
    ("HookOn", 15, 1, 1), ("Build", 3, 0, 1, 0), ("Key", 0, 0), ("Clear",)]
# Found in state 0: an item-action handler that deleted paragraphs through the viewer as
# Backspace took a list marker to its undo record: the edit stopped (items were taken), and the
# marker, which had left its list as it began to move, stayed in the document in no marker list.
# The items whose move began and that still stand go back to their lists when the edit stops.
EDITOR_OPS["enum-item-action-hook-deletes-paras-as-backspace-takes-a-marker"] = [
    ("Select", 4, 0, 4, 0), ("HookOn", 15, 1, 0), ("Key", 1, 0), ("Build", 3, 0, 1, 0)]
# Found in state 5 (a cell open; about 183 of its 498 crashing programs): the cell's picture made
# a hot picture (or back, or either undone or redone) records the replacement before it tells of
# the old object's move to the undo list and of the new one's insertion; an item-action handler
# there that left the cell (Tab, Shift+Tab) folded the record, still without the old object, into
# the main editor's list, and undoing the cell's change replaced the item by nothing (UBSan: a
# member access within a null pointer). Such a record undoes nothing now, and the old object
# gives its checkpoint and tag to the new one only once the notices let the edit go on.
EDITOR_OPS["enum-item-action-hook-as-a-cells-item-info-is-set-and-tab-leaves"] = [
    ("Table", 0, 9, 2, 0, 0), ("Type", 0), ("Insert", 9, 0), ("HookOn", 15, 1, 0),
    ("Editor", 12, 4), ("Key", 3, 0)]
EDITOR_OPS["enum-item-action-hook-as-a-cells-item-info-is-set-and-shift-tab-leaves"] = [
    ("Table", 0, 9, 2, 0, 0), ("Type", 0), ("Insert", 9, 0), ("HookOn", 15, 1, 0),
    ("Editor", 12, 4), ("Key", 3, 1)]
EDITOR_OPS["enum-item-action-hook-as-a-cells-hot-picture-is-made-a-picture-and-tab-leaves"] = [
    ("Table", 0, 9, 2, 0, 0), ("Type", 0), ("Insert", 9, 0), ("Editor", 12, 4),
    ("HookOn", 15, 1, 0), ("Editor", 12, 4), ("Key", 3, 0)]
EDITOR_OPS["enum-item-action-hook-as-a-cells-hot-picture-is-undone-and-tab-leaves"] = [
    ("Table", 0, 9, 2, 0, 0), ("Type", 0), ("Insert", 9, 0), ("Editor", 12, 4),
    ("HookOn", 15, 1, 0), ("Undo",), ("Key", 3, 0)]
EDITOR_OPS["enum-item-action-hook-as-a-cells-hot-picture-is-redone-and-tab-leaves"] = [
    ("Table", 0, 9, 2, 0, 0), ("Type", 0), ("Insert", 9, 0), ("Editor", 12, 4), ("Undo",),
    ("HookOn", 15, 1, 0), ("Redo",), ("Key", 3, 0)]
# Found in state 5 (a cell open; 58 of its 498 crashing programs): the viewer deletes paragraphs
# with the table through DeleteItems (the cell closes), and the item-action handler of two
# operations types and undoes as each item's end is told. The undo ran the records of the cell's
# typing over a document without the table ("Undo error" escaped the handler), and the item told
# of was freed with the error while it still stood in the list of markers, which the next marker
# freed counted over (UBSan: a freed marker read). An undo or redo asked while the viewer's
# deletions (and SetListMarkerInfo) change the document outside the undo lists does nothing, and
# an item whose end handler fails leaves its lists as it is freed.
EDITOR_OPS["enum-item-action-hook-of-two-types-as-a-cells-items-are-deleted"] = [
    ("Table", 0, 9, 2, 0, 0), ("Type", 0), ("HookOn", 15, 1, 1), ("Build", 4, 2, 1, 0),
    ("Type", 0), ("Undo",)]
# The same with a list marker set through the viewer: the handler, hooked again, lays the document
# out and undoes as the new marker is told of ("Undo error").
EDITOR_OPS["enum-rearmed-item-action-hook-undoes-as-a-marker-is-set-with-a-cell-open"] = [
    ("Table", 0, 9, 2, 0, 0), ("Type", 0), ("HookOn", 15, 1, 2), ("Build", 7, 0, 0, 0),
    ("Format",), ("Undo",)]
# Found in state 5 (a cell open, 8 programs): a cell-end handler, hooked again, nested a table in
# another cell as selecting rows closed the first; closing that cell then closed the nested one
# with its own editor already closing, and the nested table's end of editing ran the handler,
# which cleared the document and freed the cell under the closing (UBSan: invalid vptr in
# GetAbsoluteRootData). The nested cells now close quietly, as every letting go of nested cells
# does, and the handler runs only for the outer cell, once it is given back.
EDITOR_OPS["enum-rearmed-cell-end-hook-as-a-nested-table-is-cleared"] = [
    ("Table", 0, 9, 2, 0, 0), ("Type", 0), ("HookOn", 9, 1, 2), ("Table", 0, 11, 0, 0, 3),
    ("Nest", 0, 34, 0), ("Clear",)]
# Styles and lists applied to selected cells (the table's cells selected first), which a hidden
# editor takes one by one, with a handler that runs an operation of its own in the middle.
SELECTED_CELLS = ("Table", 0, 12, 2, 0, 3)
EDITOR_OPS.update({
    # The cell-editing handler opened the cell it was asked about and edited it there: the
    # hidden editor then took the open cell, which had lent its items to its editor, styled an
    # empty document and gave that back beside the items; undo brought neither back. The open
    # cell now closes first (its groups folded into the main list), and the cells styled after
    # it are recorded after its group, so that undo and redo run them in their order.
    "enum-cell-editing-hook-opens-the-cell-and-deletes-under-a-text-style": [
        SELECTED_CELLS, ("HookOn", 8, 1, 3), ("Style", 0, 1, 0), ("Key", 2, 0)],
    "enum-cell-editing-hook-opens-the-cell-and-deletes-under-a-para-style": [
        SELECTED_CELLS, ("HookOn", 8, 1, 3), ("Style", 1, 1, 0), ("Key", 2, 0)],
    # The handler of two operations opens a cell and types there under a list style.
    "enum-cell-editing-hook-opens-a-cell-and-types-under-a-list-style": [
        SELECTED_CELLS, ("HookOn", 8, 1, 1), ("Style", 4, 0, 0), ("Table", 0, 9, 2, 0, 0),
        ("Type", 0)],
    # The cell-editing handler undid the command's group (Ctrl+Z): the cells styled after it went
    # into no group, and undoing everything left them styled. The command now ends there.
    "enum-cell-editing-hook-undoes-the-groups-of-a-text-style": [
        SELECTED_CELLS, ("HookOn", 8, 1, 0), ("Style", 0, 5, 0), ("Key", 14, 2)],
    # A style conversion's handler edited the main document while a cell's items were out in the
    # hidden editor: Delete cleared the selected cells, that cell among them, Backspace too, and
    # a nested table opened a cell; the cell then took back items its record did not hold. Such
    # an edit is now refused (as in an undo run), and so is opening a cell; an edit that stops
    # the command (items taken) leaves the cell's groups recorded and the cells laid out.
    "enum-conversion-hook-deletes-while-a-cells-items-are-out": [
        SELECTED_CELLS, ("HookOn", 10, 1, 2), ("Style", 2, 1, 0), ("Key", 2, 0), ("Type", 0)],
    "enum-para-conversion-hook-presses-backspace-while-a-cells-items-are-out": [
        SELECTED_CELLS, ("HookOn", 11, 1, 0), ("Style", 3, 1, 0), ("Key", 1, 0)],
    "enum-conversion-hook-nests-a-table-while-a-cells-items-are-out": [
        SELECTED_CELLS, ("HookOn", 10, 1, 0), ("Style", 2, 1, 0), ("Nest", 0, 2, 1)],
    "enum-conversion-hook-deletes-rows-and-undoes-while-a-cells-items-are-out": [
        SELECTED_CELLS, ("HookOn", 10, 1, 2), ("Style", 2, 1, 0), ("Table", 0, 19, 0, 0, 0),
        ("Undo",)],
    # Without undo, the change handler of a style over the selected cells set a cell's width or
    # the table's: the report ran inside the table's group mode, where the setter took itself
    # for a step of the group and left its layout to the group's end, which formats nothing. The
    # group now ends before the report.
    "enum-change-hook-sets-a-cells-width-after-a-list-style-without-undo": [
        ("UndoLimit", 0), SELECTED_CELLS, ("HookOn", 4, 1, 0), ("Style", 4, 0, 0),
        ("Table", 0, 18, 2, 0, 4)],
    "enum-change-hook-sets-the-tables-width-after-a-text-style-without-undo": [
        ("UndoLimit", 0), SELECTED_CELLS, ("HookOn", 4, 1, 0), ("Style", 0, 5, 0),
        ("Cell", 0, 7, 0, 3, 8)],
    # Found in the first run of the cells-selected state, mended with the above: a cell-editing
    # handler that opens its cell and applies another style (undoing everything left the cells
    # styled), and a style-conversion handler, hooked again, that styles again (a cell's box was
    # left narrower than a full formatting gives).
    "enum-cell-editing-hook-styles-again-as-a-style-goes-over-selected-cells": [
        SELECTED_CELLS, ("HookOn", 8, 1, 3), ("Style", 0, 5, 0), ("Style", 2, 1, 0)],
    "enum-rearmed-style-conversion-hook-as-a-style-goes-over-selected-cells": [
        SELECTED_CELLS, ("HookOn", 10, 1, 2), ("Style", 2, 1, 0), ("Style", 0, 1, 0), ("Undo",)],
})
# Found in state 5 (a cell open): Tab moves to the next cell, and a caret handler, hooked again
# after each run, undoes as the cell closes: the undo reopened the cell its folded group names
# while Tab opened the next over it; the viewer, letting the reopened one go, closed the new one,
# and the table was left chosen with no cell editor, the reopened cell's editor freed with its
# text. A shard that ran such a program went on from that state and met std::bad_alloc or a
# segmentation fault in a later program's painting. A cell that a handler opens as the open one
# closes now stands, and the cell asked for does not open over it. So a cell-end handler.
EDITOR_OPS["enum-rearmed-caret-hook-undoes-as-tab-moves-to-the-next-cell"] = [
    ("Table", 0, 9, 2, 0, 0), ("Type", 0), ("HookOn", 5, 1, 2), ("Key", 3, 0), ("Undo",),
    ("Undo",)]
EDITOR_OPS["rearmed-cell-end-hook-undoes-as-tab-moves-to-the-next-cell"] = [
    table("EditCell", a=2, b=0), ("Type", 0), hook_on("CellEndEdit", shape="Rearm"), key("Tab"),
    ("Undo",), ("Undo",), ("Undo",)]
# Found in state 5 (a cell open, typed into), first when a program ran after one that began
# with the same steps in the enumerator's process: the viewer's DeleteParas closes the open cell,
# and a caret or cell-end handler, hooked again, opens another cell; the deletion's own
# deselection closed that one after the deletion had taken its range, and the handler's clear
# there left it laying out draw items of the layout the clear had replaced ("List index out of
# bounds"). DeleteParas now closes the cells the handlers open before it takes its range. A save
# with the cell open had hidden it: the save left the cell's editor counting as resized, and the
# close moved the caret once more, so that the handler opened and cleared before the range was
# taken; the program that ran first had kept its bytes after the shared steps, and the second
# skipped that save. A save now leaves the editor as it found it.
EDITOR_OPS["enum-rearmed-caret-hook-opens-a-cell-as-delete-paras-closes-one"] = [
    ("Table", 0, 9, 0, 0, 0), ("Type", 0), hook_on("CaretMove", shape="Rearm"),
    build("DeleteParas", b=1), table("EditCell", a=2), ("Clear",)]
EDITOR_OPS["enum-rearmed-cell-end-hook-opens-a-cell-as-delete-paras-closes-one"] = [
    table("EditCell", a=2), ("Type", 0), hook_on("CellEndEdit", shape="Rearm"),
    build("DeleteParas", b=1), table("EditCell", a=2), ("Clear",)]
# Found with the family of the handlers told of a later item of a deletion: Delete at the end of
# a paragraph whose next one starts with a list marker takes the marker and then joins the two
# texts; an item-action handler, hooked again, that selected everything as the join told of the
# text's change read the layout, whose draw items still named the marker's item numbers ("List
# index out of bounds"). A notice that comes after the edit put items in or took them out drops
# the layout first; the handler selects nothing, and the edit lays the document out whole.
EDITOR_OPS["rearmed-item-action-hook-selects-all-as-delete-joins-after-a-marker"] = [
    ("Select", 2, 3, 2, 3), hook_on("ItemAction", shape="Rearm"), key("Delete"), ("Type", 0),
    ("SelectAll",)]
# Found in state 5 (a cell open): the open cell's column deleted (DeleteSelectedCols, DeleteCols,
# in the table or in the one nested in it) told the item-action handler of the cells' items once
# the grid was whole but before the table was laid out again; a handler that dragged over the
# cells found them by the column starts of the grid before ("List index out of bounds"), also
# with the message loop run. The table is laid out for its new grid before the handler hears;
# with the cells only selected (no cell open) the same.
EDITOR_OPS["enum-item-action-hook-drags-over-cells-as-the-open-cells-column-goes"] = [
    table("EditCell", a=2), ("Type", 0), hook_on("ItemAction"), ("Table", 0, 5, 0, 0, 0),
    ("Drag", 1, 2, 0, 1, 2, 1)]
EDITOR_OPS["enum-looping-item-action-hook-drags-over-cells-as-columns-of-the-nested-table-go"] = [
    table("EditCell", a=2), ("Type", 0), hook_on("ItemAction", loop=True),
    ("Table", 1, 20, 0, 0, 0), ("Drag", 1, 2, 0, 1, 2, 1)]
EDITOR_OPS["item-action-hook-drags-over-cells-as-selected-columns-go"] = [
    table("Select"), hook_on("ItemAction"), table("DeleteCols"), ("Drag", 1, 2, 0, 1, 2, 1)]
# Found in the states never run before: the merged cell open, a cell-end handler, hooked again,
# as the document is cleared or loaded over. Closing the cell ran the handler, which deleted a
# row (an undo record of items about to go, kept past the clear, which empties the lists before
# the items go) and opened the cell again; the table's destructor closed it and ran the handler
# again, whose undo met the stale record: "List index out of bounds" left the destructor, and
# the process terminated. A freed table raises no cell-end event now, and the clear empties the
# undo and redo lists again once the items are gone; the undo has nothing to do.
EDITOR_OPS["enum-rearmed-cell-end-hook-as-the-document-is-cleared-then-undone"] = [
    ("Table", 0, 9, 0, 0, 0), ("Type", 0), ("HookOn", 9, 1, 2), ("Clear",),
    ("Table", 0, 19, 0, 0, 0), ("Undo",)]
EDITOR_OPS["enum-rearmed-cell-end-hook-as-a-vdf-load-reads-over-the-cell-then-undone"] = [
    ("Table", 0, 9, 0, 0, 0), ("Type", 0), ("HookOn", 9, 1, 2), ("Load", 0, 200, 3),
    ("Table", 0, 19, 0, 0, 0), ("Undo",)]
# The same with a selection handler, as a stream load of any format reads over the cell, and as
# the document is streamed out and read back: the row it deleted was undone over the new
# document ("List index out of bounds").
EDITOR_OPS["enum-rearmed-select-hook-as-a-stream-load-reads-over-the-cell-then-undone"] = [
    ("Table", 0, 9, 0, 0, 0), ("Type", 0), ("HookOn", 6, 1, 2), ("Load", 2, 128, 2),
    ("Table", 1, 19, 0, 0, 0), ("Undo",)]
EDITOR_OPS["enum-rearmed-select-hook-as-the-document-is-streamed-back-then-undone"] = [
    ("Table", 0, 9, 0, 0, 0), ("Type", 0), ("HookOn", 6, 1, 2), ("Stream", 0), ("Stream", 4),
    ("Undo",)]
# The cell call that inserts rows, fills them and tells the table (d 208), with a handler of the
# insertion (change, item action as cells leave the merged cell, caret move) that opens a cell of
# the new rows, and may nest a table there: the fill went into the cell beside the items its
# editor holds, which the editor alone lays out; the saved document held both, and the editor's
# layout was a full formatting's less the fill (height 298 against 313). Telling the table of
# the filled rows now closes the editor on one of them, which puts the two together and lets
# the table lay the cell out.
EDITOR_OPS["enum-rearmed-item-action-hook-nests-a-table-as-a-cell-call-formats"] = [
    ("HookOn", 15, 1, 2), ("Cell", 0, 16, 0, 0, 208), ("Nest", 0, 34, 0), ("Type", 0)]
EDITOR_OPS["enum-change-hook-nests-a-table-as-a-cell-setter-runs-in-the-merged-cell"] = [
    ("Table", 0, 9, 0, 0, 0), ("Type", 0), ("HookOn", 4, 1, 0), ("Cell", 1, 16, 0, 0, 208),
    ("Nest", 0, 34, 0)]
EDITOR_OPS["enum-caret-hook-opens-a-new-row-as-rows-are-filled-without-undo"] = [
    ("UndoLimit", 0), ("Select", 11, 2, 11, 2), ("HookOn", 5, 1, 0), ("Cell", 0, 16, 0, 0, 208),
    ("Nest", 0, 34, 0)]

# Found in states 10 (a nested cell open) and 22 (a cell of a table nested twice open): the
# program's two setters of a cell of the nested table (CellVAlign, then the cell's best width),
# whose change or caret handler runs a table operation on the outer table (inserting rows or
# columns, selecting, merging, dragging, putting the editor away): that closes the outer cell,
# and the nested table lies in the closed cell from then on, where its changes are not recorded
# for undo. The program's second setter went to it all the same, and undoing everything could
# not give the starting document back. The second call, and the filling of rows inserted into a
# nested table, now go only to a table still in the document it was in, as the library's own
# setters of two changes go on.
EDITOR_OPS["enum-change-hook-as-table-setters-run-in-a-cell-of-a-table-nested-twice"] = [
    ("Nest", 0, 34, 0), ("Nest", 0, 0, 1), ("Type", 0), ("HookOn", 4, 1, 4),
    ("Table", 1, 18, 2, 0, 4), ("Table", 0, 3, 0, 0, 0)]
EDITOR_OPS["enum-caret-hook-inserts-outer-rows-as-nested-cell-setters-run"] = [
    nest(), ("Type", 0), hook_on("CaretMove"), table("CellVAlign", which=1, a=2, d=4),
    table("InsertRowsBelow")]
EDITOR_OPS["enum-change-hook-drags-as-nested-cell-setters-run"] = [
    nest(), ("Type", 0), hook_on("Change"), table("CellVAlign", which=1, a=2, d=4),
    ("Drag", 0, 5, 4, 0, 60, 4)]
# Rows inserted into the nested table and filled, whose change or caret handler selects rows of
# the outer table: the filling's record is not made in the closed cell (redoing everything gave
# the rows filled unrecorded back empty).
EDITOR_OPS["change-hook-selects-outer-rows-as-rows-of-a-nested-table-are-filled"] = [
    nest(), ("Type", 0), hook_on("Change"), table_rest("FillRows", which=1),
    table("SelectRowsOrCols")]
EDITOR_OPS["caret-hook-inserts-outer-rows-as-rows-of-a-table-nested-twice-are-filled"] = [
    nest(), nest(0, 0, new=True), ("Type", 0), hook_on("CaretMove"),
    table_rest("FillRows", which=1), table("InsertRowsBelow")]
# Shapes that find a fault of the library not yet mended: fuzz/findings/editor_ops/.
EDITOR_OPS_FINDINGS = {
    # Found with the table's cells selected (state 19, no undo), though the selection plays no
    # part: with style templates in use, a paragraph template applied to everything selected and
    # then a character typed over it: the typing changes the document without a change report.
    # The key is refused (the deletion and the typing beep), but the protection query of the
    # deletion asks the items' actual text styles, which adjusts their style numbers to the
    # paragraph template there and then (GetStyleFromStyleTemplate, ModifyStyleNoByTemplate): the
    # template's application without undo had left them for later.
    "enum-typing-over-everything-after-a-para-template-unreported-without-undo": [
        ("UndoLimit", 0), ("Editor", 8, 1), ("Style", 7, 1, 0), ("SelectAll",), ("Style", 8, 1, 0),
        ("Type", 0)],
    # Found with the table's cells selected (state 18): a page break inserted whose current-style
    # handler undoes; undoing everything then does not give the starting document back.
    "enum-cur-style-hook-undoes-as-a-page-break-goes-in-with-cells-selected": [
        SELECTED_CELLS, ("HookOn", 13, 1, 0), ("Insert", 8, 0), ("Undo",)],
    # Shapes of the first run of the states never run before (one eighth of each). The merged
    # cell open: the rows of the cell call that fills rows (d 208) go in, and a change handler
    # that runs twice opens a cell of the new rows, nests a table there and types into it; the
    # rows are filled and told of: undoing the operation empties the filled cells first, and the
    # cell's own record then finds no table where it put one ("Undo error").
    "enum-change-hook-nests-and-types-in-a-new-row-as-rows-are-filled-then-undone": [
        ("Table", 0, 9, 0, 0, 0), ("Type", 0), ("HookOn", 4, 1, 1), ("Cell", 1, 16, 0, 0, 208),
        ("Nest", 0, 34, 0), ("Type", 0)],
}

# One program for each public operation of the editor and the printing component that no other
# seed runs, with the checks after it: the operation alone or after what it needs (the caret
# before the picture, an item of its kind inserted, templates in use, two pages shown).
AT_PICTURE = ("Select", 8, 1, 8, 1)
TEMPLATED = [("Editor", EDITOR["StyleTemplates"], 1), ("Style", 7, 1, 0)]
TWO_PAGES = [("Insert", 8, 0), ("Preview", PREVIEW["Shown"], 0)]
# A document of one table whose one cell is taller than a page: five lines typed, copied and
# pasted thirty times.
TALL_CELL = [("Clear",), ("Insert", 6, 0), table("EditCell")] + [("Insert", 0, 2)] * 5 + [
    ("SelectAll",), ("Copy",), key("End")] + [("Paste", 2)] * 30 + [
    table("CloseInplaceEditor", d=1)]
BULLET = ("Editor", EDITOR["InsertString"], 2)
HOTSPOT = ("Editor", EDITOR["InsertString"], 3)


def editor(kind, a=0):
    return ("Editor", EDITOR[kind], a)


def more(kind, a=0):
    return ("EditorMore", EDITOR_MORE[kind], a)


def preview(kind, a=0):
    return ("Preview", PREVIEW[kind], a)


REACHED = {
    "apply-style-template": TEMPLATED + [editor("Modes", 4 | (1 << 4))],
    "apply-text-style-template": TEMPLATED + [editor("Modes", 12 | (1 << 4))],
    "current-item-modify-around-valign": [AT_PICTURE, editor("ItemInfo", 128 | 2 | (1 << 3))],
    "item-valign-by-number": [AT_PICTURE, editor("ItemInfo", 128 | 3 | (22 << 3))],
    "undo-custom-group": [editor("Modes", 2), ("Undo",), ("Redo",)],
    "text-flow-cleared": [("Insert", 2, 0), editor("Checkpoints", 6 | 8 | 16)],
    "picture-made-hot": [AT_PICTURE, editor("ItemInfo", 4), ("Undo",)],
    "hot-picture-made-plain": [("Insert", 9, 0), editor("ItemInfo", 4)],
    "picture-info": [AT_PICTURE, editor("ItemInfo", 0), editor("ItemInfo", 1)],
    "bullet-info": [BULLET, editor("ItemInfo", 0)],
    "hotspot-info": [HOTSPOT, editor("ItemInfo", 0)],
    "break-info": [("Insert", 2, 0), editor("ItemInfo", 0), editor("ItemInfo", 1 | (2 << 3))],
    "current-str-property": [AT_PICTURE, editor("Property", 1)],
    "document-properties": [editor("Property", 3), editor("Property", 4),
                            editor("Property", 5 | (1 << 3)), editor("Property", 3 | 64)],
    "item-tags": [editor("Tag", 1), editor("Tag", 2 << 2)],
    "current-item-texts": [editor("CurrentItemText", 0), editor("CurrentItemText", 1),
                           editor("CurrentItemText", 2), editor("CurrentItemText", 3)],
    "item-texts-by-number": [editor("CurrentItemText", 4 | (11 << 2)),
                             editor("CurrentItemText", 6 | (9 << 2))],
    "strings-inserted": [editor("InsertString", 0), editor("InsertString", 8),
                         editor("InsertString", 1), editor("InsertString", 9),
                         editor("InsertString", 5)],
    "bullet-and-hotspot-inserted": [BULLET, HOTSPOT, ("Undo",), ("Undo",)],
    "clipboard-formats-pasted": [editor("PasteFormat", 0), editor("PasteFormat", 8),
                                 editor("PasteFormat", 1), editor("PasteFormat", 2),
                                 editor("PasteFormat", 3), editor("PasteFormat", 4)],
    "change-handlers": [editor("Modes", 6)],
    "page-break-removed": [("Insert", 8, 0), editor("Checkpoints", 5)],
    "checkpoints-at-the-caret": [editor("Checkpoints", 0), editor("Checkpoints", 1),
                                 editor("Checkpoints", 2)],
    "search-word-line": [editor("Search", 1 | 8), editor("Search", 2), editor("Search", 3)],
    "item-modified-by-the-application": [more("ItemModified", 0), more("ItemModified", 8 << 2)],
    "bullet-info-by-number": [BULLET, more("BulletOrHotspotInfo", 1)],
    "hotspot-info-by-number": [HOTSPOT, more("BulletOrHotspotInfo", 3)],
    "extra-properties-by-number": [AT_PICTURE, more("ExtraPropertyEx", 0 | (1 << 2)),
                                   more("ExtraPropertyEx", 1), more("ExtraPropertyEx", 2 | (8 << 4))],
    "split-at-caret": [("Select", 0, 3, 0, 3), more("Split"), ("Undo",)],
    "link-raw-and-w-text": [more("LinkRawOrW", 0), more("LinkRawOrW", 1), more("LinkRawOrW", 2)],
    "paste-w-and-delete-selection": [more("PasteWOrDelete", 0), ("Select", 0, 1, 0, 4),
                                     more("PasteWOrDelete", 1)],
    "item-text-edit-handler": [more("ItemTextEdit", 3), ("Type", 0), more("ItemTextEdit", 0)],
    "custom-caret": [more("CustomCaret", 2)],
    "can-change": [hook_on("Changing"), more("CanChange"), ("Type", 0)],
    "getters": [("Getters", 0, 0), AT_PICTURE, ("Getters", 3, 1), BULLET, ("Getters", 4, 2),
                HOTSPOT, ("Getters", 5, 3), ("Getters", 255, 255), table("EditCell", a=2, b=0),
                ("Getters", 1, 0)],
    "drop-text-rtf-native-url": [("DropIn", DROP["Text"], *at(30, 8)),
                                 ("DropIn", DROP["RTF"], *at(60, 8)),
                                 ("DropIn", DROP["Native"], *at(10, 30)),
                                 ("DropIn", DROP["URL"], *at(10, 8))],
    "drag-led-away": [("DropIn", DROP["Text"] | LEAVE, *at(30, 8))],
    "drop-into-a-cell": [("DropIn", DROP["Text"], *cell(0, 2, 0)), ("Undo",)],
    # Printing and the preview.
    "print-margins-and-transparency": TWO_PAGES + [
        preview("Setting", 1), preview("Setting", 2), preview("Setting", 3),
        preview("Setting", 11)],
    "preview-turned": TWO_PAGES + [preview("Turn", 1), preview("Turn", 0), preview("Turn", 2),
                                   preview("Turn", 3), preview("Zoom", 2), preview("Zoom", 4)],
    "preview-click-mode-and-cursors": TWO_PAGES + [preview("PreviewSetting", 1),
                                                   preview("PreviewSetting", 3)],
    "print-cleared-continuous-whole": TWO_PAGES + [preview("Component", 1),
                                                   preview("Component", 2),
                                                   preview("Component", 0)],
    "printed-pages-first-and-last": TWO_PAGES + [("Pages", PAGES["FirstLast"], 0x21),
                                                 ("Pages", PAGES["FirstLast"], 0xF0),
                                                 ("Pages", PAGES["FirstLast"], 0x0F)],
    "complex-page-breaks": TALL_CELL + [("Pages", PAGES["ComplexBreaks"], 0)],
    "preview-zoom-percent": TWO_PAGES + [("Pages", PAGES["ZoomPercent"], 0),
                                         ("Pages", PAGES["ZoomPercent"], 6),
                                         ("Pages", PAGES["ZoomPercent"], 4 | 8)],
    # The component's colour mode, header and footer places, units and footer, its units
    # converted, a page printed; the preview's zoom and pens.
    "print-settings-footer-and-preview-pens": TWO_PAGES + [
        preview("Setting", 10), preview("Setting", 4), preview("Setting", 9),
        preview("HeaderFooter", 1), preview("Component", 4), preview("PrintPage", 0),
        preview("Zoom", 1), preview("PreviewSetting", 2)],
    # The document written and inserted back as native bytes and OEM text, a background
    # picture set and taken away, an integer property of the caret's picture, and the caret's
    # text style set before typing.
    "files-inserted-background-property-and-caret-style": [
        editor("InsertFile", 0), editor("InsertFile", 2), editor("Modes", 3 | 8),
        editor("Modes", 3), AT_PICTURE, editor("Property", 0 | (1 << 3)),
        editor("InsertString", 4 | (1 << 3)), ("Type", 0)],
    # The table's background picture's file named and cleared, a cell's hint set and cleared.
    "table-background-file-and-cell-hint": [
        cell_op("TableFields", d=3 | 4), cell_op("TableFields", d=3),
        cell_op("HintOrTag", d=1 | 2), cell_op("HintOrTag", d=1)],
}
for _name, _program in REACHED.items():
    EDITOR_OPS["reach-" + _name] = _program

# Nested cells, the caret in the inner cell of the table in cell (2, 2), and a key handler that
# runs an operation on the outer table (table 0) and then the message loop.
OUTER_TABLE_OPS = {
    "insert-rows-below": table("InsertRowsBelow"),
    "delete-rows": table("DeleteRows", a=0, b=0),
    "merge-cells": table("MergeCells", a=0, b=2, d=3),
    "close-inplace-editor": table("CloseInplaceEditor", d=1),
    "clear": ("Clear",),
}
KEY_EVENTS = {"KeyDown": key("Right"), "KeyPress": ("Type", 0), "KeyUp": key("Left")}
for _event, _key in KEY_EVENTS.items():
    for _name, _op in OUTER_TABLE_OPS.items():
        EDITOR_OPS["nested-cell-" + _event.lower() + "-loop-" + _name] = [
            nest(), hook_loop(_event, INNERMOST), _key, _op]
# An operation that goes on after a caret handler it raised (closing the open cell) cleared the
# document: EditCell, Hook(CaretMove), the operation, Clear.
for _name, _op in {"merge-cells": table("MergeCells", a=0, b=1, d=0),
                   "unmerge-cells": table("UnmergeCells", a=0, b=0, d=4),
                   "select": table("Select", a=1, b=1, d=4),
                   "select-rows": table("SelectRowsOrCols", a=0, d=3),
                   "select-cols": table("SelectRowsOrCols", a=0, b=1, d=2),
                   "deselect": table("Deselect"),
                   "edit-cell": table("EditCell", a=0, b=2)}.items():
    EDITOR_OPS["caret-hook-clears-as-" + _name + "-closes-cell"] = [
        table("EditCell", a=2, b=0), hook("CaretMove"), _op, ("Clear",)]
# A table nested in a newly opened cell and its cell opened, typed in, undone and redone.
# A word double-clicked and dragged onto a closed cell, at undo limit 0: each move past the drag
# threshold started a drag, the second dropping the word again in the cell the first opened.
EDITOR_OPS["enum-word-dragged-onto-a-closed-cell-drags-once"] = [
    ("UndoLimit", 0), ("Click", 0, 15, 4, 4), ("Drag", (0, 15, 4), (1, 2, 0))]

# A cell open at undo limit 1, a caret handler that hooks itself again, a page break: the
# check's return to the read-only mode moved the caret, and the re-armed handler cleared the
# document inside the check.
EDITOR_OPS["enum-rearmed-caret-hook-clears-after-page-break-in-cell"] = [
    ("UndoLimit", 1), table("EditCell", a=2, b=0), ("Type", 0),
    hook_on("CaretMove", editor=INNERMOST, shape="Rearm"), ("Insert", 8, 0), ("Editor", 0, 1), ("Clear",)]

# The merged cell open, Ctrl+Z there, whose change handler inserts lines.
EDITOR_OPS["enum-change-hook-inserts-lines-during-undo-key-in-merged-cell"] = [
    table("EditCell"), ("Type", 0), hook_on("Change", editor=INNERMOST), key("Z", CTRL),
    ("Insert", 0, 2)]

# The merged cell open, rows inserted below, whose change report's handler (running the
# message loop) sets a cell's best height; and a cell open at undo limit 1, the nested table's
# cell split, whose handler sets the outer cell's alignment and best width: the table was left
# laid out as before the setter.
EDITOR_OPS["enum-change-hook-sets-best-height-during-rows-inserted-in-merged-cell"] = [
    table("EditCell"), ("Type", 0), hook_on("Change", shape="One", loop=True),
    table("InsertRowsBelow"), cell_op("BestHeight", a=2, d=2)]
EDITOR_OPS["enum-change-hook-sets-best-width-during-split-in-cell"] = [
    ("UndoLimit", 1), table("EditCell", a=2), ("Type", 0), hook_on("Change", shape="One", loop=True),
    table("Split", which=1, d=3), table("CellVAlign", a=2, d=4)]

# The document appended to itself, an item action's handler (running the message loop) deleting
# the outer table's first row before the copy reached the table.
EDITOR_OPS["enum-item-action-hook-deletes-row-during-append-to-itself"] = [
    hook_on("ItemAction", shape="One", loop=True), build("AppendFrom", 0, 1, 0),
    table("DeleteRows")]

# A cell open, items of the main document deleted through the viewer, whose item-action handler
# makes the editor read-only and types: the hyperlinks were numbered along the old lines, past
# the last item.
EDITOR_OPS["enum-item-action-hook-read-only-during-items-deleted"] = [
    table("EditCell", a=2), ("Type", 0), hook_on("ItemAction", shape="Two"),
    build("DeleteItems", 2, 1, 0), ("Editor", 0, 1), ("Type", 0)]

# A cell open at undo limit 0, a control inserted, a caret handler (running the message loop)
# that reloads the document while the control is resized.
EDITOR_OPS["enum-caret-hook-reloads-during-control-resize"] = [
    ("UndoLimit", 0), table("EditCell", a=2), ("Type", 0), ("Insert", 4, 0),
    hook_on("CaretMove", shape="One", loop=True), ("Editor", 12, 1), ("Stream", 0)]

EDITOR_OPS["nest-new-table-in-open-cell"] = [
    nest(2, 0, 1, 1, new=True), ("Type", 0), key("Enter"), ("Type", 1), ("Undo",), ("Redo",)]

# The editor_ops_spelling seeds: the viewer's building operations while the spelling thread
# reads the document.
EDITOR_OPS_SPELLING = {
    "spelling-while-addnl": [build("AddNL", 0, 1, 2), build("AddNL", 0, 1, 3)],
    "spelling-while-deleteparas": [build("DeleteParas", 0, 2), build("DeleteParas", 3, 1)],
    "spelling-while-deleteitems": [build("DeleteItems", 0, 2), build("DeleteItems", 2, 1)],
    "spelling-while-setitemtextr": [build("SetItemTextR", 0, 1), build("SetItemTextR", 2, 0)],
    # Rows deleted from a key handler while the thread walks the table's cells.
    "spelling-while-keyup-deletes-rows": [
        hook("KeyUp"), table("DeleteRows", a=8, b=2), ("Key", 103, 4), ("Type", 14),
        ("Type", 14), ("Type", 2), ("Drag", (0, 0, 0), (0, 0, 0))],
    # A clear handler that types while a load goes on, which started the thread mid-load.
    "spelling-clear-handler-types-during-load": [hook("Clear"), ("Stream", 0), ("Type", 0)],
    # A key handler that types: its change let the thread go on (here: started it) while the key
    # it ran for went on to type.
    "spelling-keypress-handler-types-before-the-key": [
        ("Clear",), hook("KeyPress"), ("Type", 0), ("Type", 2),
        ("Drag", (0, 23, 0), (23, 176, 22))],
    "spelling-typing-and-undo": [
        ("Spelling", 0), ("Click", at(30, 8), 0), ("Type", 0), ("Type", 2), ("Type", 1),
        key("Back"), ("Spelling", 2), ("Undo",), ("Spelling", 1), ("Spelling", 0)],
    # A selection handler that types while an insertion deselects: the typing dropped the
    # insertion's empty group for a typing group, which here took the freed group's memory.
    "spelling-select-hook-types-during-insertion": [hook("Select"), ("Insert", 0, 4), ("Type", 0)],
    # The same with a control inserted, and a key handler that types again from the typing.
    "spelling-select-and-key-hooks-type-during-insertion": [
        ("Undo",), hook("KeyDown", INNERMOST), hook("Select", INNERMOST), ("Insert", 4, 0),
        ("Type", 0), ("Type", 0)],
    # A key handler that selects text: the key deleted the selection, a change whose end let the
    # thread go on, and then typed into the items the thread walked.
    "spelling-keypress-handler-selects-before-the-key": [
        hook("KeyPress"), ("Type", 0), ("Select", 0, 0, 0, 3)],
    # A selection handler that starts live spelling while an insertion deselects: the thread
    # started walking the items the insertion went on changing.
    "spelling-select-hook-starts-spelling-during-insertion": [
        ("Hook", 254, 255), ("Insert", 80, 80), ("Spelling", 42)],
    # A caret handler that clears the document as a press outside the open cell closes it: the
    # closing, which had paused the spelling thread, let the thread the clearing freed go on.
    "spelling-caret-hook-clears-as-a-press-closes-the-cell": [
        ("Drag", (150, 140, 60), (191, 199, 196)), ("Hook", 205, 185),
        ("MouseDown", (177, 214, 0), 137), ("Clear",)],
}

# Shapes of the round that were found by hand, so that the fuzz targets find them again on the
# code before their mends (the check of a document appended to itself finds a table copied
# empty from append-from-itself). Native bytes read through the document's own reader while the
# thread checks the document: the reader did not hold the thread, so the thread read the item
# list it inserted into (a data race under the thread sanitizer).
EDITOR_OPS_SPELLING["spelling-while-the-document-reads-native-bytes"] = [
    build("AppendFrom", c=1), ("Type", 0), build("AppendFrom", c=1)]

# Enter above paragraphs typed into a cleared document: with no table or control, whose layout
# reads every item after an edit, the items below keep their draw-item numbers pending, and the
# thread, let go after the change, makes them while the screen paints (a data race under the
# thread sanitizer unless they are made before the thread reads).
EDITOR_OPS_SPELLING["spelling-enter-above-typed-paragraphs-while-the-screen-paints"] = [
    ("Clear",), ("Type", 0), key("Enter"), ("Type", 1), key("Enter"), ("Type", 0), key("Enter"),
    ("Type", 1), key("Up"), key("Up"), key("Enter")]

# A document appended to itself after pastes: the thread, walking the tables' cells, asks a
# table for its item number while the checks ask it too, and asking stores the answer (a data
# race under the thread sanitizer while the stored number was a plain field).
EDITOR_OPS_SPELLING["spelling-thread-and-checks-ask-a-table-its-item-number"] = [
    ("SelectAll",), ("Copy",), ("Click", (3, 150, 255), 255), ("Paste", 0),
    build("AppendFrom", 0, 1, 0), ("Paste", 3)]

# A selection handler that clicks while a drag's press opens a cell: the thread, idle when the
# opening paused it, was let go by the handler's change inside and read the cell the opening
# moved into its editor.
EDITOR_OPS_SPELLING["spelling-selection-handler-clicks-while-a-press-opens-a-cell"] = [
    ("Drag", (150, 149, 68), (74, 9, 0)), ("Hook", 22, 43), ("Drag", (150, 149, 68), (74, 77, 105)),
    ("Click", (41, 47, 0), 0)]

# Typing, then the document appended to itself through the viewer: the change holds the thread,
# paused after the typing. A hold of a thread waiting for work waited out the whole pause (hangs
# with EDITOR_OPS_DAY_PAUSE=1, where the pause is a day).
EDITOR_OPS_SPELLING["spelling-change-outside-the-editor-while-paused-after-typing"] = [
    ("Type", 0), build("AppendFrom", 0, 1)]

# Typing, then a note's text read from RTF by another viewer sharing the style sheet, whose
# styles join the sheet while the thread reads it (a data race under the thread sanitizer while
# the thread read the sheet itself); then a word typed, marked and made known, whose marks the
# interface thread removes while the thread may read them.
EDITOR_OPS_SPELLING["spelling-another-viewer-reads-rtf-into-the-shared-sheet"] = [
    ("Type", 0), ("Note", 0, 4), ("Type", 1), ("Type", 2), ("Spelling", 3)]

# The spelling thread walking while an operation runs (Walk): a new thread holds in its check of
# the first word ("one", item 0) or of a word deeper in (the sixth: a cell of the table), and the
# operation runs before the thread goes on. Everything the thread reads, changed: the items
# (through the editor and the viewer), their marks, the style sheet several viewers share, the
# viewer's settings and the application's word list. Each operation either holds the thread or
# changes nothing the thread reads without one; a race here is one the thread sanitizer names.
WALK_NEW, WALK_RESTARTED, WALK_AFTER_NEXT = 2, 1, 0
WALKED = {
    # The items, through the editor.
    "type": ("Type", 0), "enter": key("Enter"), "backspace": key("Back"),
    "delete": key("Delete"), "ctrl-delete": key("Delete", CTRL), "tab": key("Tab"),
    "cut-all": ("Cut",), "paste-text": ("Paste", 2), "paste-rtf": ("Paste", 1),
    "insert-lines": ("Insert", 0, 2), "insert-table": ("Insert", 6, 4),
    "insert-note": ("Insert", 5, 0), "drag": ("Drag", at(30, 8), at(60, 40)),
    "undo": ("Undo",), "redo": ("Redo",), "undo-limit": ("UndoLimit", 0),
    "table-rows": table("InsertRowsBelow", a=2, b=2), "table-merge": table("MergeCells", a=2, b=1, d=0),
    "table-delete-rows": table("DeleteRows", a=2, b=1), "cell-edit": table("EditCell", a=2, b=0),
    "cell-row": cell_op("Row", a=2), "nest": nest(), "style-text": ("Style", 0, 3, 0),
    "style-para": ("Style", 1, 1, 0), "style-conversion": ("Style", 2, 1, 0),
    "style-list": ("Style", 4, 0, 0), "style-templates-changed": ("Style", 7, 1, 0),
    "note-replaced": ("Note", 0, 1), "current-item-text": ("Editor", EDITOR["CurrentItemText"], 1),
    "note-mark": ("Editor", EDITOR["NoteMark"], 1), "insert-string": ("Editor", EDITOR["InsertString"], 1),
    # The items, through the viewer and the document.
    "clear": ("Clear",), "format": ("Format",), "addnl": build("AddNL", 0, 1, 2),
    "deleteparas": build("DeleteParas", 0, 2), "deleteitems": build("DeleteItems", 0, 2),
    "setitemtextr": build("SetItemTextR", 0, 1), "appendfrom": build("AppendFrom", c=1),
    "marker": build("AddMarker", 0, 0), "checkpoint": build("Checkpoint", 0, 0),
    "addnote": build("AddNote", 0, 0), "reload-native": ("Stream", 0), "reload-rtf": ("Stream", 1),
    "insert-native": ("Stream", 2), "load-rtf": ("Load", LOAD["LoadRTF"], 0, 0),
    "load-cut": ("Load", LOAD["LoadVDF"], 128, 0), "insert-rtf": ("Load", LOAD["InsertRTFEd"], 0, 0),
    # The marks.
    "spelling-started": ("Spelling", 0), "spelling-cleared": ("Spelling", 1),
    "spelling-restarted": ("Spelling", 2), "word-validated": ("Spelling", 3),
    "spelling-finished": ("Spelling", 4), "misspelling-selected": ("Spelling", 5),
    # The shared style sheet.
    "another-viewer-reads-rtf": ("Note", 0, 4), "text-style-added": ("Speller", 0),
    "link-setting": ("Speller", 1), "style-templates-used": ("Editor", EDITOR["StyleTemplates"], 1),
    # The viewer's settings and the word list.
    "another-sheet": ("Speller", 2), "another-check": ("Speller", 3),
    "apostrophes": ("Speller", 4), "word-list": ("Speller", 5),
}
for _name, _op in WALKED.items():
    EDITOR_OPS_SPELLING["spelling-walk-" + _name] = [
        ("Walk", WALK_NEW, 0), _op, ("Walk", WALK_NEW, 5), _op]
# The marks read: "ab" typed at the end of the first item and marked, then a delimiter typed
# after it, which has the thread check the item's unmarked words again, reading its marks.
MARKED_AB = [key("End"), ("Type", 2), ("Type", 0), ("Type", 1)]
for _name in ["spelling-started", "spelling-cleared", "spelling-restarted", "word-validated",
              "spelling-finished", "misspelling-selected", "word-list", "backspace", "type"]:
    EDITOR_OPS_SPELLING["spelling-walk-marks-" + _name] = MARKED_AB + [
        ("Walk", WALK_AFTER_NEXT, 0), ("Type", 2), WALKED[_name]]

# The two races of the thread's reads with a change on the user-interface thread that no hold
# ordered (found again by these with their mend taken back). A second viewer reads RTF whose
# text styles join the sheet both share while the thread, holding in its check of the first
# word, has read the first item's style in the sheet. A word typed, marked by the thread and
# made known while a typed delimiter has the thread check the item's unmarked words again: it
# reads the marks to pass the marked words and holds in its check of "one" as the user
# validates "ab", whose marks go.
EDITOR_OPS_SPELLING["spelling-walk-race-sheet-read-by-another-viewer"] = [
    ("Walk", WALK_NEW, 0), ("Note", 0, 4)]
EDITOR_OPS_SPELLING["spelling-walk-race-validated-word-marks"] = [
    key("End"), ("Type", 2), ("Type", 0), ("Type", 1), ("Walk", WALK_AFTER_NEXT, 0), ("Type", 2),
    ("Spelling", 3)]

# Found by editor_ops_enum (state 24, the tables in closed cells named). An item-action handler
# that builds and clears the document while a hot picture becomes a picture: the old item's
# notice of its move to the undo list freed the record and the item, which the replacement
# went on to fill (UBSan: invalid vptr in Do_ReplaceItem).
EDITOR_OPS["enum-item-action-hook-clears-during-convert-to-picture"] = [
    ("Editor", 1, 1), ("Insert", 9, 0), hook_on("ItemAction", shape="Two"), ("Editor", 12, 4),
    ("Build", 6, 0, 2, 0), ("Clear",)]

# The tables in closed cells named (state 24): a cell's colour set in the table nested in a
# closed cell, whose caret handler (running the message loop) selects rows of it. Such changes
# are not recorded for undo; the checks took the undo that did not give them back for a fault.
EDITOR_OPS["enum-closed-cell-table-colour-set-unrecorded"] = [
    ("Editor", 1, 1), hook_on("CaretMove", loop=True), table("CellColor", which=1, d=1),
    table("SelectRowsOrCols", which=1, b=1, d=2)]

# A cell-editing handler that presses Backspace and clears the document when asked whether a
# cell of the table in a closed cell may be edited: the program went on to query the freed
# table (UBSan: invalid vptr in TProgram::TableMore; a fault of the program, not the library).
EDITOR_OPS["enum-cell-editing-hook-clears-while-asked-for-closed-cell-table"] = [
    ("Editor", 1, 1), table("Select", which=1, a=2, d=3), hook_on("CellEditing", shape="Rearm"),
    ("Cell", 1, 16, 0, 0, 2), ("Key", 1, 0), ("Clear",)]

# A character typed and undone, then the border style of the table in a closed cell set: the
# undo left its records' destination behind, which the table took for an undo still running,
# and the change went unreported (found as "reported 0 times" after programs of the same
# process had undone).
EDITOR_OPS["enum-closed-cell-table-change-after-an-undo-is-reported"] = [
    ("Editor", 1, 1), ("Type", 0), ("Undo",), ("Cell", 1, 7, 0, 2, 2)]

# Found in state 24, and without its prefix as here: a caret handler, hooked again after each
# run, that presses Delete as Right moves the caret, or Backspace as the caret's item is set, left
# the first line laid out with the text before the deletion.
EDITOR_OPS["enum-rearmed-caret-hook-deletes-during-right-leaves-layout"] = [
    hook_on("CaretMove", shape="Rearm"), ("Key", 5, 1), ("Key", 2, 0), ("Type", 0)]
EDITOR_OPS["enum-rearmed-caret-hook-backspace-during-item-setter-leaves-layout"] = [
    hook_on("CaretMove", shape="Rearm"), ("Editor", 14, 3), ("Key", 1, 0), ("Undo",)]

# Found in state 24, and without its prefix: a changing handler that selects and clears as the
# caret's picture is given an alignment: the setter asked again about the caret's item, now
# text, and its refusal escaped the operation.
EDITOR_OPS["enum-changing-hook-clears-during-current-item-valign"] = [
    ("Select", 8, 1, 8, 1), hook_on("Changing", shape="Two"), ("Editor", 12, 10),
    ("Table", 1, 12, 0, 0, 4), ("Clear",)]
# A caret handler hooked again that read the document and cleared as the editor was made
# writable left the editor's height at the old document's.
EDITOR_OPS["enum-rearmed-caret-hook-reads-and-clears-as-editor-made-writable"] = [
    ("Editor", 0, 1), hook_on("CaretMove", shape="Rearm"), ("Editor", 0, 0), ("Stream", 4),
    ("Clear",)]

# An item-action handler that deletes the paragraph of the item a letter or the Delete key edits,
# as the edit tells of the item's new text: the edit wrote the text into the freed item.
EDITOR_OPS["letter-typed-into-a-paragraph-its-handler-deletes"] = [
    hook_on("ItemAction"), ("Type", 0), build("DeleteParas", 0, 1)]
EDITOR_OPS["letter-typed-into-a-paragraph-its-looping-handler-deletes"] = [
    hook_on("ItemAction", loop=True), ("Type", 0), build("DeleteParas", 0, 1)]
EDITOR_OPS["delete-key-in-a-paragraph-its-handler-deletes"] = [
    hook_on("ItemAction"), key("Delete"), build("DeleteParas", 0, 1)]

# A conversion handler that runs a style command of the editor's own (the text style, after a
# paragraph conversion or a text conversion): the command's routine took the running one's place
# and freed it under the handler (found by the enumerator in state 0).
EDITOR_OPS["enum-para-conversion-handler-applies-a-text-style"] = [
    hook_on("ParaStyleConversion"), ("Style", 3, 1, 0), ("Style", 0, 1, 0)]
EDITOR_OPS["enum-conversion-handler-of-two-applies-a-text-style"] = [
    hook_on("StyleConversion", shape="Two"), ("Style", 2, 1, 0), ("Style", 0, 1, 0), ("Type", 0)]
# A caret handler that runs the message loop, a drag whose press opens a cell and a click there:
# the cell editor, closed while the handler ran, posted its click to itself and again as it
# handled it, and the message loop never ended (found by the enumerator in state 0).
EDITOR_OPS["enum-looping-caret-hook-clicks-a-closed-cells-editor-during-a-drag"] = [
    hook_on("CaretMove", loop=True), ("Drag", 17, 2, 1, 1, 2, 1), ("Click", 1, 2, 0, 0)]
# A split at the caret whose selection handler selects all and clears: the split read the item's
# text by its old number (found by the enumerator in state 0).
EDITOR_OPS["enum-selection-hook-of-two-clears-during-a-split"] = [
    ("Select", 0, 3, 0, 3), hook_on("Select", shape="Two"), ("EditorMore", 3, 0), ("SelectAll",),
    ("Clear",)]

# Found by fuzzing from the seeds of the file insertion: a button inserted, a table nested in
# cell (0, 0), and the whole document inserted into the open cell as native bytes, from a stream
# or a file, which scrolls the main editor. While the writer read the cell, the button lent back
# to it stood in the main control at its place in the cell's editor, and the bytes gave it that
# place moved by the main editor's scrolling: redoing the insertion unscrolled gave other bytes.
for _name, _op in {"stream": ("Stream", 4), "file": ("Editor", EDITOR["InsertFile"], 0)}.items():
    EDITOR_OPS["document-with-a-control-inserted-from-a-" + _name +
               "-in-a-nested-cell-redone"] = [("Insert", 4, 0), nest(0, 0), _op]

# Found by the enumerator in state 0: a looping item-action handler that, as Enter puts its
# paragraph in, drags in the table (a cell opened and closed with nothing edited): folding the
# cell's empty lists dropped Enter's group, still empty, and "Can't modify empty undo list"
# reached the application.
EDITOR_OPS["enum-looping-item-action-hook-key-then-drag-empties-undo-list"] = [
    hook_on("ItemAction", loop=True), ("Key", 0, 0), ("Drag", 1, 2, 0, 1, 2, 1)]
# A key-down handler of two operations that opens a cell of the nested table and types there,
# and Backspace then deleting the table with its cells open: the inner cell's groups folded only
# then, after the key's group, and undoing their record met no table ("Undo error"). Without the
# letter (a handler hooked again that only opens the cells, or opens a cell of the outer table),
# the undo brought the table back with the cell it was open on of height 0.
EDITOR_OPS["enum-key-down-hook-of-two-then-nest-and-type-undo-error"] = [
    hook_on("KeyDown", shape="Two"), ("Key", 1, 0), ("Nest", 0, 34, 0), ("Type", 0)]
EDITOR_OPS["enum-rearmed-key-down-hook-nests-then-backspace-undone"] = [
    hook_on("KeyDown", shape="Rearm"), ("Key", 1, 0), ("Nest", 0, 34, 0), ("Undo",)]
EDITOR_OPS["enum-rearmed-key-down-hook-opens-a-cell-then-backspace-undone"] = [
    hook_on("KeyDown", shape="Rearm"), ("Key", 1, 0), table("EditCell", a=2), ("Undo",)]
# Found by the enumerator in state 5 (a cell open): a looping item-action handler that, as Enter
# in the open cell tells of its item, sets a table-wide property, whose group of the main
# document first folded the cell's lists: Enter went on in the cell's new, empty lists, and
# "Can't modify empty undo list" reached the application.
EDITOR_OPS["enum-looping-item-action-hook-table-wide-change-during-enter-in-cell"] = [
    table("EditCell", a=2), ("Type", 0), hook_on("ItemAction", loop=True), ("Key", 0, 0),
    cell_op("TableWide", which=1, b=2, d=1)]
# Found with the layout check: cell (2, 0) opened, and the application's bracket of an item's
# change around a text set on the cell's document, which reports no change: the cell's editor
# laid out its own document only, and the table kept the column widths of the cell's old text.
EDITOR_OPS["enum-item-modify-bracket-in-an-open-cell-lays-out-the-table"] = [
    table("EditCell", a=2), more("ItemModified")]

# Found by the enumerator in state 5 (a cell open): a load that clears the document first (native
# bytes read as any format, or the document read back into itself) with a selection or cell-end
# handler, hooked again after each run, that edits the main document as the clear closes the
# cell; then undo. The clear had emptied the undo lists before it closed the cell, and the
# handler's records, naming the items that went, stayed for the undo to run over the loaded
# document ("List index out of bounds" escaped). The lists are emptied again as the items go.
EDITOR_OPS["enum-rearmed-select-hook-types-as-a-load-clears-an-open-cell"] = [
    table("EditCell", a=2), ("Type", 0), hook_on("Select", shape="Rearm"),
    ("Load", LOAD["LoadFromStreamEx"], 128, 2), ("Type", 0), ("Undo",)]
EDITOR_OPS["enum-rearmed-cell-end-hook-inserts-as-a-reload-clears-an-open-cell"] = [
    table("EditCell", a=2), ("Type", 0), hook_on("CellEndEdit", shape="Rearm"), ("Stream", 0),
    ("Stream", 4), ("Undo",)]

# The seeds above that find a fault of the library on the code as it is now (none: the shapes
# of handlers that free the table and of nested cells whose key handler runs the message loop
# are mended, and their seeds are replayed).
FINDING_NAMES = set()


def write(folder, seeds):
    os.makedirs(folder, exist_ok=True)
    for name, program in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(encode(program))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--decode":
        with open(sys.argv[2], "rb") as f:
            for op in decode(f.read()):
                print(op)
        return
    if len(sys.argv) == 3 and sys.argv[1] == "--print":
        seeds = {**EDITOR_OPS, **EDITOR_OPS_SPELLING}
        print(encode(seeds[sys.argv[2]]).hex())
        return
    # The shapes found again with their mend missing go with the findings.
    found = {n: EDITOR_OPS.pop(n) for n in list(EDITOR_OPS) if n in FINDING_NAMES}
    write("fuzz/corpus/editor_ops", EDITOR_OPS)
    write("fuzz/findings/editor_ops", {**found, **EDITOR_OPS_FINDINGS})
    write("fuzz/corpus/editor_ops_spelling", EDITOR_OPS_SPELLING)


if __name__ == "__main__":
    main()
