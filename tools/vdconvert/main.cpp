// A try-out program (not part of the workbench): "vdconvert IN OUT" reads a document (.vdf, .rtf
// or .txt in UTF-8, UTF-16 or 8-bit, else whatever the stream's content says) and writes it as
// .vdf, .rtf, .txt, .html (CSS), .htm (font tags) or .docx (text in UTF-8), choosing each format by
// the file's ending. DOCX and HTML, which the library writes but does not read, are refused as
// input (exit code 2). Without a display it runs on the offscreen platform.
#include "tools/tryout/TryoutDocument.h"
#include "vizivodu/VDStartup.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string Ending(const std::string &path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string ending = path.substr(dot + 1);
    for (char &c : ending) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return ending;
}

// True for UTF-8 with at least one multi-byte sequence: the text loaders would take it for the
// 8-bit code page.
bool IsMultiByteUtf8(std::string_view bytes) {
    bool multiByte = false;
    int pending = 0; // continuation bytes still expected
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (pending > 0) {
            if ((c & 0xC0) != 0x80) {
                return false;
            }
            --pending;
        } else if (c >= 0x80) {
            pending = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
            if (pending < 0 || c == 0xC0 || c == 0xC1) {
                return false;
            }
            multiByte = true;
        }
    }
    return pending == 0 && multiByte;
}

// The formats the library writes but does not read: the converter refuses them as input instead
// of taking their markup for text (HTML) or finding nothing in them (DOCX).
const char *UnreadFormat(const std::string &ending) {
    if (ending == "docx") {
        return "DOCX";
    }
    if (ending == "html" || ending == "htm") {
        return "HTML";
    }
    return nullptr;
}

// Read through the file stream, as every reader of the library reads: a folder, a device or a
// FIFO is refused at once instead of blocking or reading without end.
bool LoadText(vizivodu::TViziVodu &viewer, const rtl::UnicodeString &name) {
    rtl::TMemoryStream bytes;
    {
        rtl::TFileStream file(name, rtl::fmOpenRead);
        bytes.CopyFrom(file, 0);
    }
    bytes.SetPosition(0);
    const std::string_view view(reinterpret_cast<const char *>(bytes.GetMemory()),
                                static_cast<size_t>(bytes.GetSize()));
    if (IsMultiByteUtf8(view)) {
        return viewer.LoadTextFromStream(bytes, 0, 0, false, rtl::CP_UTF8);
    }
    // Text is probed for UTF-16.
    bool unicode = false;
    vizivodu::TVDLoadFormat format;
    return viewer.LoadFromStreamEx(bytes, vizivodu::vdynaAuto,
                                   vizivodu::TVDLoadFormats{vizivodu::vdlfText}, true, unicode,
                                   format);
}

bool Load(vizivodu::TViziVodu &viewer, const std::string &path) {
    const rtl::UnicodeString name = rtl::Utf8ToUtf16(path);
    const std::string ending = Ending(path);
    if (ending == "vdf") {
        return viewer.LoadVDF(name);
    }
    if (ending == "rtf") {
        return viewer.LoadRTF(name);
    }
    if (ending == "txt") {
        return LoadText(viewer, name);
    }
    // Any other ending lets the content choose the format.
    rtl::TFileStream stream(name, rtl::fmOpenRead);
    bool unicode = false;
    vizivodu::TVDLoadFormat format;
    return viewer.LoadFromStreamEx(stream, vizivodu::vdynaAuto, vizivodu::TVDLoadFormats::All(),
                                   true, unicode, format);
}

// 0 when written, 1 when writing failed, 2 for an ending no writer takes.
int Save(vizivodu::TViziVodu &viewer, const std::string &path) {
    const rtl::UnicodeString name = rtl::Utf8ToUtf16(path);
    const std::string ending = Ending(path);
    bool saved = false;
    if (ending == "vdf") {
        saved = viewer.SaveVDF(name, false);
    } else if (ending == "rtf") {
        saved = viewer.SaveRTF(name, false);
    } else if (ending == "txt") {
        saved = viewer.SaveText(name, 80, rtl::CP_UTF8);
    } else if (ending == "html") {
        saved = viewer.SaveHTMLEx(name, tryout::HTMLTitle(viewer, name), u"", u"", u"", u"",
                                  vizivodu::TVDSaveOptions{vizivodu::vdsoUTF8});
    } else if (ending == "htm") {
        saved = viewer.SaveHTML(name, tryout::HTMLTitle(viewer, name), u"",
                                vizivodu::TVDSaveOptions{vizivodu::vdsoUTF8});
    } else if (ending == "docx") {
        saved = viewer.SaveDocX(name, false);
    } else {
        return 2;
    }
    return saved ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vdconvert IN.(vdf|rtf|txt) OUT.(vdf|rtf|txt|html|htm|docx)\n");
        return 2;
    }
    if (const char *format = UnreadFormat(Ending(argv[1]))) {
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
    try {
        if (!Load(*viewer, argv[1])) {
            std::fprintf(stderr, "vdconvert: не удалось прочитать «%s»\n", argv[1]);
            return 1;
        }
        viewer->Format();
        const int result = Save(*viewer, argv[2]);
        if (result != 0) {
            std::fprintf(stderr,
                         result == 2 ? "vdconvert: «%s»: такой формат не записывается\n"
                                     : "vdconvert: не удалось записать «%s»\n",
                         argv[2]);
        }
        return result;
    } catch (const rtl::Exception &e) {
        std::fprintf(stderr, "vdconvert: %s\n", e.what());
        return 1;
    }
}
