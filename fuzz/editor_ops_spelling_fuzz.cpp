// The programs of editor_ops with the live-spelling thread checking the document all along:
// for the ThreadSanitizer build (scripts/tsan.sh fuzz), where a race is a finding.
#include "fuzz/EditorOps.h"
#include "fuzz/FuzzTarget.h"

void wbfuzz::FuzzOne(TInput input) {
    RunEditorProgram(input, true);
}
