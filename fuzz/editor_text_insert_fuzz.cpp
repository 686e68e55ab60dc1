// Text files inserted at the editor's caret: any bytes read by the editable document's text
// insertion as 8-bit text (code page 1251 or UTF-8), OEM text or UTF-16 (chosen by the first
// byte; the next bit chooses tab items or spaces), into a small document in one insertion
// group, then undone and redone.
#include "fuzz/FuzzEditor.h"
#include "fuzz/FuzzTarget.h"

#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/ScopeExit.h"

void wbfuzz::FuzzOne(TInput input) {
    using namespace vizivodu;
    if (input.empty() || input.size() > (1u << 18)) {
        return;
    }
    wbfuzz::TFuzzEditor &editors = wbfuzz::TheFuzzEditor();
    const uint8_t mode = input[0];
    const bool tabItems = (mode & 4) != 0;
    TViziVoduEdit &editor =
        editors.Start([tabItems](TVDStyle &style) { style.SetSpacesInTab(tabItems ? 0 : 4); });
    editor.GetEditVDData().SetSelectionBounds(0, 2, 0, 2);
    const rtl::TScopeExit finish([&editors]() noexcept { editors.Finish(); });
    rtl::TMemoryStream stream;
    stream.WriteBuffer(input.data() + 1, static_cast<int32_t>(input.size() - 1));
    stream.SetPosition(0);
    TVDEditVDData &doc = editor.GetEditVDData();
    doc.BeginUndoSequence(vdutInsert, true);
    doc.SetUndoGroupMode(true);
    switch (mode & 3) {
    case 0:
        doc.InsertTextFromStream(stream, false, true, 1251);
        break;
    case 1:
        doc.InsertTextFromStream(stream, true, true, 0);
        break;
    case 2:
        doc.InsertTextFromStreamW(stream, true);
        break;
    default:
        doc.InsertTextFromStream(stream, false, false, rtl::CP_UTF8);
        break;
    }
    doc.SetUndoGroupMode(false);
    editor.Undo();
    editor.Redo();
}
