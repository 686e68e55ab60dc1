// Programs of operations on the editor control (typing, keys, the mouse, selection, the
// clipboard, insertions, tables, styles, undo, building through the viewer, files, printing
// and operations run from inside its events), each checked as fuzz/EditorOps.h says.
#include "fuzz/EditorOps.h"
#include "fuzz/FuzzTarget.h"

void wbfuzz::FuzzOne(TInput input) {
    RunEditorProgram(input, false);
}
