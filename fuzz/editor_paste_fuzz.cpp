// Pasting into the editor control: any bytes put on the clipboard as the native-format block
// (a length, then a document), RTF, UTF-16 or 8-bit text (chosen by the first byte), pasted
// into a small document, then undone and redone.
#include "fuzz/FuzzTarget.h"

#include "vizivodu/VDStartup.h"
#include "vizivodu/document/VDClipboardFormats.h"
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Clipbrd.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Forms.h"

#include <cstdlib>
#include <memory>

namespace {

// The form and the editor in it, made once: making the control's window and scroll bars and
// destroying them again is a part of every input that no input changes. Each input starts
// with a new style sheet and the document "ab" formatted, with nothing to undo or redo, as a
// new editor has; when it ends, what it made is freed (libFuzzer runs an input again, to look
// for a leak, whenever it ends with more allocations than it freed).
class TPasteEditor {
public:
    TPasteEditor() : FForm(nullptr), FEditor(new vizivodu::TViziVoduEdit(&FForm)) {
        FEditor->SetStyle(&FIdle);
        FEditor->SetBounds(0, 0, 300, 200);
        FEditor->SetParent(&FForm);
    }

    vizivodu::TViziVoduEdit &Start() {
        FStyle = std::make_unique<vizivodu::TVDStyle>(nullptr);
        FStyle->GetTextStyles().GetItem(0).SetUnicode(true);
        FEditor->SetStyle(FStyle.get());
        FEditor->AddNL(u"ab", 0, 0);
        FEditor->Format();
        return *FEditor;
    }

    void Finish() {
        FEditor->Clear();
        FEditor->ClearUndo();
        FEditor->SetStyle(&FIdle);
        FStyle.reset();
    }

private:
    vizivodu::TVDStyle FIdle{nullptr}; // held between inputs, never changed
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
    const uint32_t formats[] = {CF_VDF, CF_RTF, gfx::CF_UNICODETEXT, gfx::CF_TEXT};
    const uint32_t format = formats[input[0] % 4];
    gfx::TClipboard &clip = gfx::Clipboard();
    clip.Open();
    clip.Clear();
    clip.SetBuffer(format, input.data() + 1, input.size() - 1);
    clip.Close();
    // Kept for the life of the process (and so never reported as a leak).
    static TPasteEditor *const editors = new TPasteEditor;
    TViziVoduEdit &editor = editors->Start();
    const rtl::TScopeExit finish([]() noexcept { editors->Finish(); });
    editor.Paste();
    editor.Undo();
    editor.Redo();
}
