// A program of operations on the editor control, read from fuzz input: the editor targets'
// common engine (editor_ops, editor_ops_spelling).
//
// The input is a list of operations: one byte chooses the operation (its value modulo the
// number of operations, in the order of TOp), the bytes after it its arguments; a program that
// ends in the middle of an operation reads zeros. The decoding never changes meaning with the
// state of the document except through numbers taken modulo what exists (an item, a table, a
// row), so a seed written by fuzz/editor_ops_seeds.py keeps its meaning. After each operation
// the document tree must be whole (CheckViewerConsistency) and its native bytes must read back
// to the same bytes; at the end, when nothing made undo inexact, undoing everything must give
// a whole tree with the first document's bytes and redoing everything a whole tree with the
// last one's. Any failure aborts with the operation's number and name.
#pragma once

#include "fuzz/FuzzTarget.h"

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
    Count
};

// Runs the program; with liveSpelling the spelling thread checks the document all along.
void RunEditorProgram(TInput input, bool liveSpelling);

} // namespace wbfuzz
