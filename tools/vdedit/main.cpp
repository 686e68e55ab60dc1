// A try-out program (not part of the workbench): one editor control on a native-format file, an
// RTF file or a text file (by its ".vdf" or ".rtf" ending in any case; anything else is text),
// saved back in the same format with Ctrl+S. A file that does not exist yet starts empty; one
// that cannot be read at all is refused with a message (exit code 1).
#include "tools/tryout/TryoutDocument.h"
#include "tools/vdedit/EditorSession.h"
#include "vizivodu/VDStartup.h"
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/System.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Использование: vdedit ФАЙЛ.(vdf|rtf|txt)\n");
        return 2;
    }
    ui::Application->Initialize();
    vizivodu::InitializeLibrary();
    ui::Application->SetTitle(rtl::UnicodeString(vdedit::ProgramTitle));
    ui::TForm *form = nullptr;
    ui::Application->CreateForm(form);
    form->SetBounds(100, 100, 640, 480);
    auto *style = new vizivodu::TVDStyle(form); // owned by the window
    for (int32_t i = 0; i < style->GetTextStyles().GetCount(); ++i) {
        style->GetTextStyles().GetItem(i).SetUnicode(true);
    }
    auto *editor = new vizivodu::TViziVoduEdit(form);
    editor->SetParent(form);
    editor->SetAlign(ui::alClient);
    editor->SetStyle(style);
    tryout::UseWholeDocuments(*editor);
    vdedit::TEditorSession session(*form, *editor, rtl::Utf8ToUtf16(argv[1]));
    if (!session.Open()) {
        return 1;
    }
    editor->SetFocus();
    ui::Application->Run();
    return 0;
}
