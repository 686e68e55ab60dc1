// A program of operations on the editor control, read from fuzz input: the editor targets'
// common engine (editor_ops, editor_ops_spelling).
//
// The input is a list of operations: one byte chooses the operation (its value modulo the
// number of operations, in the order of TOp), the bytes after it its arguments; a program that
// ends in the middle of an operation reads zeros. The decoding never changes meaning with the
// state of the document except through numbers taken modulo what exists (an item, a table, a
// row), so a seed written by fuzz/editor_ops_seeds.py keeps its meaning; new operations are
// added at the end, whose numbers no older seed holds. After each operation the document tree
// must be whole (CheckViewerConsistency), its native bytes must read back to the same bytes,
// the operation's own undo group (when it recorded exactly one) must undo to the bytes before
// it and redo to the bytes after it (a key, cut or typing among them must also keep every
// persistent checkpoint of its document), an editing operation must report its change once,
// when it is whole, and a load that failed must leave the document as it was, and the editor's
// layout must equal a full formatting of the same bytes, the numbers notes and list items show
// among it (TChecks says which of these run); after a pagination every footnote the pages
// reference must lie whole on the sheets unless a page counts a part cut off; at
// the end, when nothing made undo inexact, undoing everything must give a whole tree with the
// first document's bytes and redoing everything a whole tree with the last one's. Any failure
// aborts with the operation's number and name.
#pragma once

#include "fuzz/FuzzTarget.h"

#include <string>
#include <vector>

namespace wbfuzz {

// The operations, in the order of their numbers (fuzz/editor_ops_seeds.py lists the same).
enum class TOp : uint8_t {
    Type,      // char
    Key,       // key, shift bits (1 Shift, 2 Ctrl)
    Click,     // point, flags (1 Shift, 2 Ctrl, 4 double)
    Drag,      // point, point
    MouseDown, // point, flags
    MouseMove, // point
    MouseUp,   // point
    SelectAll, //
    Select,    // position, position
    Deselect,  //
    Copy,      //
    Cut,       //
    Paste,     // kind (native, RTF, text, any)
    Insert,    // kind, argument
    Table,     // table, operation, a, b, c, d
    Style,     // operation, a, b
    Undo,      //
    Redo,      //
    UndoLimit, // limit (0 to 3, else unlimited)
    UndoGroup, // 0 begin a group, 1 group mode on, 2 off
    Build,     // operation, a, b, c
    Clear,     //
    Format,    //
    Stream,    // operation
    Print,     // operation, argument
    Hook,      // event, editor (0 the innermost, 1 the main)
    Spelling,  // operation (the spelling target only; nothing otherwise)
    HookLoop,  // event, editor: as Hook, and the handler runs the message loop after its operation
    Nest, // table, cell, inner: a table nested in the open cell (opened first) and its cell opened
    Note, // note, content: a note of the innermost editor's document given new content (bit 1:
          // taller than a printed page; bit 2: read from RTF into the sheet the editor shares)
    Cell, // table, operation, a, b, d: the cell, row and table setters and the cell editor's upkeep
    Load, // kind, cut, options: a load or insertion of a document's bytes, cut short or whole
    HookOn,  // event, editor, shape: as Hook, over every event, with the handler's shape
    Editor,  // kind, argument: the editor's modes (read-only, tables in closed cells), scrolling,
             // painting, checkpoints that raise their event, pictures decoded when drawn, a
             // click with Ctrl on an item, a note's own mark, style templates used
    Preview, // kind, argument: the print preview control, printing and the pages' pictures
    Walk,    // kind, words: the spelling thread reads while the next operation runs (the spelling
             // target only): let go (kind modulo 3: by the next operation, which runs first once
             // the thread is idle; live spelling started again; a new thread), it holds in its
             // check after passing the words (modulo 8), the next operation runs, and it goes
             // on; no checks, painting or message loop come between
    Speller, // kind: what the spelling thread reads besides the items, changed by the
             // application without the editor (the spelling target only): a text style added to
             // the sheet, text style 0's link setting turned over, the viewer given another sheet
             // and its own again, another check, apostrophes in words turned over, or "ab" added
             // to the word list and validated
    EditorMore, // kind, argument: the editor's operations the Editor kinds leave out: an item's
                // modification by the application between its begin and end, bullets' and
                // hotspots' info by number, extra properties by number, the caret's item split,
                // links, raw and UTF-16 text, text pasted or the selection deleted, typing with a
                // handler of item text edits, the custom caret
    Getters,    // a, b: the editor's read-only getters with items and properties from a and b (-1,
                // past the end too): they change nothing a program sees
    Pages,      // kind, argument: the printing component's first and last printed pages, the
                // complex page breaks given to the document's tables, the preview's zoom
    DropIn,     // kind, point: another program's data (text, RTF, native bytes, a URL) dragged
                // over the innermost editor and dropped, or led away without a drop
    Count
};

// The events a program may hook, in the order of their numbers: TOp::Hook and TOp::HookLoop
// hook the first OldHooks, TOp::HookOn every one. The table's events are hooked on every table
// of the editor's document, those in closed cells too, when the hook is made.
enum class THook : uint8_t {
    KeyDown,
    KeyPress,
    KeyUp,
    MouseUp,
    Change,
    CaretMove,
    Select,
    Clear,
    CellEditing,
    CellEndEdit,
    StyleConversion,
    ParaStyleConversion,
    Changing,
    CurTextStyleChanged,
    CurParaStyleChanged,
    ItemAction,
    ItemResize,
    Paste,
    Copy,
    Deleting,
    Jump,
    MouseDown,
    MouseMove,
    Click,
    DblClick,
    VDMouseDown,
    VDMouseUp,
    VDMouseMove,
    VDDblClick,
    CheckpointVisible,
    PicturesLeftOut,
    Count
};
constexpr uint8_t OldHooks = 8;

// What a hooked handler does when its event comes (TOp::HookOn's shape, modulo Count): runs the
// program's next operation; two of them; the next one and then hooks itself again, so that the
// event's next coming runs the one after; or opens the cell the operation that raised the event
// was about to use (a table operation's, the cell an event of the table names) and then runs
// the next operation there. Bit 2 of the shape byte: the message loop runs after it.
enum class TShape : uint8_t { One, Two, Rearm, Cell, Count };

// A handler the program hooked that ran: during its operation'th operation (from 1), for the
// main editor's event or the innermost one's.
struct TEventSeen {
    int Operation;
    THook Hook;
    bool Main;
};
// Where every hooked handler that runs is recorded, armed or not (nullptr: nowhere; else the
// handlers run no operation); the enumerator (fuzz/editor_ops_enum.cpp) learns from it which
// events an operation raises.
extern std::vector<TEventSeen> *EventLog;

// Where a learning run notes whether its Operation'th operation (from 1, as TEventSeen counts)
// changed anything a program can see: the document, the open editors and their selections and
// undo lists, the tables' selections, the modes, the clipboard, printing and the preview.
struct TChangeWatch {
    int Operation = 0;
    bool Changed = false;
};
extern TChangeWatch *ChangeWatch;

// The checks run after each operation besides the tree's wholeness and the native round trip.
struct TChecks {
    // The operation's own undo group undoes to the bytes before it and redoes to those after.
    bool UndoEach = true;
    // The editor's layout equals a full formatting of the same bytes at the same width.
    bool Layout = true;
    // An editing operation that ran no handler's operation reports its change once (the main
    // editor's OnChange), after its undo group is whole; one that changed nothing, once at most.
    // A load that failed left the document as it was; an operation of the editor's own (not the
    // table's setters) left a read-only editor's document as it was. Off in the fuzz targets until
    // the library reports every insertion once (EDITOR_OPS_CHANGES=1 turns it on; the enumerator
    // has it on unless EDITOR_OPS_CHANGES=0).
    bool Changes = false;
    // The checks start after the From'th operation (from 0): those before it and the starting
    // document are checked by another run (the enumerator checks each state's steps once and
    // then runs its many programs from it).
    int From = 0;
    // A failing check throws TCheckFailed, the world reset for the next program, rather than
    // aborting: the enumerator records it and goes on. Crashes and exceptions still abort.
    bool GoOn = false;
};

// A check that failed (TChecks::GoOn).
struct TCheckFailed {
    std::string Message;
};

// The checks as the environment asks: EDITOR_OPS_CHECKS=none, undo or layout (all by default),
// and EDITOR_OPS_CHANGES=1 or 0 for the change reports.
TChecks ChecksFromEnvironment();

// Runs the program; with liveSpelling the spelling thread checks the document all along.
void RunEditorProgram(TInput input, bool liveSpelling,
                      const TChecks &checks = ChecksFromEnvironment());

} // namespace wbfuzz
