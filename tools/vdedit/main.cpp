// A try-out program (not part of the workbench): one editor control on a native-format file, an
// RTF file or a text file (by its ".vdf" or ".rtf" ending; anything else is UTF-8 text), saved
// back in the same format with Ctrl+S. A file that does not exist yet starts empty.
#include "tools/tryout/TryoutDocument.h"
#include "vizivodu/VDStartup.h"
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/System.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

#include <cstdio>
#include <string>

namespace {

enum class TKind : uint8_t { VDF, RTF, Text };

TKind KindOf(const std::string &path) {
    const auto ends = [&](const char *ext) {
        const std::string e(ext);
        return path.size() > e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0;
    };
    return ends(".vdf") ? TKind::VDF : ends(".rtf") ? TKind::RTF : TKind::Text;
}

bool Load(vizivodu::TViziVoduEdit &editor, TKind kind, const rtl::UnicodeString &name) {
    switch (kind) {
    case TKind::VDF:
        return editor.LoadVDF(name);
    case TKind::RTF:
        return editor.LoadRTF(name);
    default:
        return editor.LoadText(name, 0, 0, false, 65001);
    }
}

bool Save(vizivodu::TViziVoduEdit &editor, TKind kind, const rtl::UnicodeString &name) {
    switch (kind) {
    case TKind::VDF:
        return editor.SaveVDF(name, false);
    case TKind::RTF:
        return editor.SaveRTF(name, false);
    default:
        return editor.SaveText(name, 0, 65001);
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vdedit FILE.vdf|FILE.rtf|FILE.txt\n");
        return 2;
    }
    ui::Application->Initialize();
    vizivodu::InitializeLibrary();
    ui::TForm *form = nullptr;
    ui::Application->CreateForm(form);
    form->SetCaption(u"vdedit");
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
    const std::string path = argv[1];
    const TKind kind = KindOf(path);
    const rtl::UnicodeString name = rtl::Utf8ToUtf16(path);
    if (rtl::FileExists(name) && !Load(*editor, kind, name)) {
        std::fprintf(stderr, "vdedit: cannot read %s\n", argv[1]);
        return 1;
    }
    if (editor->ItemCount() == 0) {
        editor->AddNL(u"", 0, 0);
    }
    editor->Format();
    // Ctrl+S may come from a table cell's editor (it shares the main editor's key handler); the
    // writers read an open cell's items where they are, so the save needs no closing first.
    editor->OnKeyDown = [&](ui::TComponent *, uint16_t &key, ui::TShiftState shift) {
        if (key == 'S' && shift.Contains(ui::ssCtrl) && !shift.Contains(ui::ssAlt)) {
            key = 0;
            if (Save(*editor, kind, name)) {
                editor->SetModified(false);
                form->SetCaption(u"vdedit: saved");
            } else {
                std::fprintf(stderr, "vdedit: cannot write %s\n", path.c_str());
            }
        }
    };
    editor->SetFocus();
    ui::Application->Run();
    return 0;
}
