// The editor control the editing targets work in, made once with its form: making the control's
// window and scroll bars and destroying them again is a part of every input that no input
// changes. Each input starts with a new style sheet (its text style 0 Unicode, then as the
// target prepares it) and the document "ab" formatted, with nothing to undo or redo, as a new
// editor has; when it ends, what it made is freed (libFuzzer runs an input again, to look for a
// leak, whenever it ends with more allocations than it freed).
#pragma once

#include "vizivodu/VDStartup.h"
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/ui/Forms.h"

#include <cstdlib>
#include <functional>
#include <memory>

namespace wbfuzz {

class TFuzzEditor {
public:
    TFuzzEditor() : FForm(nullptr), FEditor(new vizivodu::TViziVoduEdit(&FForm)) {
        FEditor->SetStyle(&FIdle);
        FEditor->SetBounds(0, 0, 300, 200);
        FEditor->SetParent(&FForm);
    }

    vizivodu::TViziVoduEdit &Start(const std::function<void(vizivodu::TVDStyle &)> &prepare = {}) {
        FStyle = std::make_unique<vizivodu::TVDStyle>(nullptr);
        FStyle->GetTextStyles().GetItem(0).SetUnicode(true);
        if (prepare) {
            prepare(*FStyle);
        }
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

// The process's editor, made at the first input with the library started offscreen; kept for
// the life of the process (and so never reported as a leak).
inline TFuzzEditor &TheFuzzEditor() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    vizivodu::InitializeLibrary();
    static auto *const editors = new TFuzzEditor;
    return *editors;
}

} // namespace wbfuzz
