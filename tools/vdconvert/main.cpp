// A try-out program (not part of the workbench): "vdconvert IN OUT [OUT ...]" reads a document
// (.vdf, .rtf or .txt in UTF-8, UTF-16 or 8-bit, else whatever the stream's content says) and
// writes it as .vdf, .rtf, .txt, .html (CSS), .htm (font tags) or .docx (text in UTF-8), choosing
// each format by the file's ending; several outputs are written from one reading. DOCX and HTML,
// which the library writes but does not read, are refused as input (exit code 2); a file that
// cannot be read or written gives exit code 1 and a message in Russian naming it and the reason;
// an output that leaves something of the document out (headers and footers, which the native
// format, text and HTML do not hold; hidden text, which text and HTML with font tags show) is
// written and the loss told on the standard error.
// Without a display it runs on the offscreen platform.
#include "tools/tryout/TryoutDocument.h"
#include "tools/tryout/TryoutMessages.h"
#include "vizivodu/VDStartup.h"
#include "vizivodu/formats/VDFileFormats.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/System.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The formats the library writes but does not read: the converter refuses them as input instead
// of taking their markup for text (HTML) or finding nothing in them (DOCX).
const char *UnreadFormat(vizivodu::TVDFileFormat format) {
    if (vizivodu::IsReadableFileFormat(format)) {
        return nullptr;
    }
    return format == vizivodu::vdffDocX ? "DOCX" : "HTML";
}

void Say(const rtl::UnicodeString &message) {
    std::fprintf(stderr, "vdconvert: %s\n", rtl::Utf16ToUtf8(message).c_str());
}

// Writes the document in the format of the file's ending: 0, else the program's exit code.
int Save(vizivodu::TCustomViziVodu &viewer, const char *path) {
    const rtl::UnicodeString out = rtl::Utf8ToUtf16(path);
    const vizivodu::TVDFileFormat format = vizivodu::FileFormatOfName(out);
    if (format == vizivodu::vdffUnknown) {
        std::fprintf(stderr, "vdconvert: «%s»: такой формат не записывается\n", path);
        return 2;
    }
    vizivodu::TVDFileSaveSettings settings;
    settings.HTMLTitle = tryout::HTMLTitle(viewer, out);
    const vizivodu::TVDFileResult saved = vizivodu::SaveDocumentFile(viewer, out, format, settings);
    if (!saved.Done) {
        Say(tryout::SaveFailureMessage(out, saved));
        return 1;
    }
    if (const rtl::UnicodeString losses =
            tryout::SaveLossesMessage(out, tryout::SaveLosses(viewer, format));
        !losses.empty()) {
        Say(losses);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "Использование: vdconvert ВХОД.(vdf|rtf|txt) "
                             "ВЫХОД.(vdf|rtf|txt|html|htm|docx) [ВЫХОД ...]\n");
        return 2;
    }
    const rtl::UnicodeString in = rtl::Utf8ToUtf16(argv[1]);
    if (const char *format = UnreadFormat(vizivodu::FileFormatOfName(in))) {
        std::fprintf(stderr,
                     "vdconvert: «%s»: документы %s не читаются (читаются VDF, RTF и текст)\n",
                     argv[1], format);
        return 2;
    }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    ui::Application->Initialize();
    vizivodu::InitializeLibrary();
    ui::TForm *form = nullptr;
    ui::Application->CreateForm(form);
    form->SetBounds(0, 0, 800, 600);
    auto *style = new vizivodu::TVDStyle(form); // owned by the window
    auto *viewer = new vizivodu::TViziVodu(form);
    viewer->SetParent(form);
    viewer->SetAlign(ui::alClient);
    viewer->SetStyle(style);
    tryout::UseWholeDocuments(*viewer);
    const vizivodu::TVDFileResult loaded =
        vizivodu::LoadDocumentFile(*viewer, in, vizivodu::FileFormatOfName(in));
    if (!loaded.Done) {
        Say(tryout::ReadFailureMessage(in, loaded));
        return 1;
    }
    if (const rtl::UnicodeString changes = tryout::TextChangesMessage(in, loaded);
        !changes.empty()) {
        Say(changes);
    }
    if (const rtl::UnicodeString pictures = tryout::PictureProblemsMessage(in, loaded);
        !pictures.empty()) {
        Say(pictures);
    }
    viewer->Format();
    for (int i = 2; i < argc; ++i) {
        if (const int failed = Save(*viewer, argv[i])) {
            return failed;
        }
    }
    return 0;
}
