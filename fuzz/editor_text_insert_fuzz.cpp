// Text files inserted at the editor's caret: any bytes read by the editable document's text
// insertion as 8-bit text (code page 1251 or UTF-8), OEM text or UTF-16 (chosen by the first
// byte; the next bit chooses tab items or spaces), into a small document in one insertion
// group, then undone and redone.
#include "fuzz/FuzzTarget.h"

#include "vizivodu/VDStartup.h"
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Forms.h"

#include <cstdlib>
#include <memory>

namespace {

// The form and the editor, made once (see editor_paste_fuzz.cpp): each input starts with a new
// style sheet and the document "ab" formatted, the caret between the letters.
class TTextEditor {
public:
    TTextEditor() : FForm(nullptr), FEditor(new vizivodu::TViziVoduEdit(&FForm)) {
        FEditor->SetStyle(&FIdle);
        FEditor->SetBounds(0, 0, 300, 200);
        FEditor->SetParent(&FForm);
    }

    vizivodu::TViziVoduEdit &Start(bool tabItems) {
        FStyle = std::make_unique<vizivodu::TVDStyle>(nullptr);
        FStyle->GetTextStyles().GetItem(0).SetUnicode(true);
        FStyle->SetSpacesInTab(tabItems ? 0 : 4);
        FEditor->SetStyle(FStyle.get());
        FEditor->AddNL(u"ab", 0, 0);
        FEditor->Format();
        vizivodu::TVDEditVDData &doc = FEditor->GetEditVDData();
        doc.SetSelectionBounds(0, 2, 0, 2);
        return *FEditor;
    }

    void Finish() {
        FEditor->Clear();
        FEditor->ClearUndo();
        FEditor->SetStyle(&FIdle);
        FStyle.reset();
    }

private:
    vizivodu::TVDStyle FIdle{nullptr};
    std::unique_ptr<vizivodu::TVDStyle> FStyle;
    ui::TForm FForm;
    vizivodu::TViziVoduEdit *FEditor; // owned by the form
};

} // namespace

void wbfuzz::FuzzOne(TInput input) {
    using namespace vizivodu;
    if (input.empty() || input.size() > (1u << 18)) {
        return;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    InitializeLibrary();
    static TTextEditor *const editors = new TTextEditor;
    const uint8_t mode = input[0];
    TViziVoduEdit &editor = editors->Start((mode & 4) != 0);
    const rtl::TScopeExit finish([]() noexcept { editors->Finish(); });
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
