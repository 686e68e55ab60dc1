// A document taken down every path a user's document goes (see DocumentPathsTestSupport.h).
#include "tests/vizivodu/formats/DocumentPathsTestSupport.h"

#include "vizivodu/VDConsistency.h"
#include "vizivodu/printing/PtblVD.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Printers.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StrUtils.h"

#include <algorithm>
#include <exception>

namespace vizivodu::test {

namespace {

// Holds what one run shares: the style sheet, the viewer that points to it, the print object and
// the faults gathered so far. Style is declared before Viewer and Print, so it is destroyed after
// them and the viewer's pointer to it stays good to the end.
class TPathsRun {
public:
    TPathsRun() : Style(nullptr), Viewer(nullptr), Print(nullptr) {
        Viewer.SetBounds(0, 0, 600, 400);
        Viewer.SetStyle(&Style);
    }

    // Runs step; what escapes it, and a document broken after it, is a fault of the step.
    template <class Step> bool Take(const char *name, Step step) {
        // The result tells the caller whether to go on: true only when the step returned normally
        // and the document passed the check. A step's own false answer is not seen here, so a step
        // must throw or store it.
        try {
            step();
        } catch (const rtl::Exception &e) {
            Fault(name, rtl::Utf16ToUtf8(e.Message()));
            return false;
        } catch (const std::exception &e) {
            Fault(name, e.what());
            return false;
        }
        if (const std::string broken = CheckViewerConsistency(Viewer); !broken.empty()) {
            Fault(name, "the document is broken: " + broken);
            return false;
        }
        return true;
    }

    void Fault(const char *step, const std::string &what) {
        Faults.push_back(std::string(step) + ": " + what);
    }

    TVDStyle Style;
    TViziVodu Viewer;
    TVDPrint Print;
    std::vector<std::string> Faults;
};

std::unique_ptr<rtl::TMemoryStream> StreamOf(std::string_view bytes) {
    auto stream = std::make_unique<rtl::TMemoryStream>();
    stream->WriteBuffer(bytes.data(), int32_t(bytes.size()));
    // Writing leaves the position at the end, where a reader would find nothing.
    stream->SetPosition(0);
    return stream;
}

bool Read(TViziVodu &viewer, std::string_view bytes, const TDocumentPaths &paths) {
    const std::unique_ptr<rtl::TMemoryStream> stream = StreamOf(bytes);
    switch (paths.Input) {
    case TDocumentInput::diRTF:
        return viewer.LoadRTFFromStream(*stream);
    case TDocumentInput::diText:
        return viewer.LoadTextFromStream(*stream, 0, 0, false, paths.CodePage);
    case TDocumentInput::diTextUTF16:
        return viewer.LoadTextFromStreamW(*stream, 0, 0, false);
    }
    return false;
}

// The window, and every page (at most a few) drawn and previewed, each into a small bitmap.
void Draw(TViziVodu &viewer, TVDPrint &print) {
    // One page bitmap serves both the drawing and the preview of a page, since nobody compares the
    // pixels. Pages count from 1: with 10 pages this takes 1, 2 and 3, with 2 pages both.
    gfx::TBitmap window(200, 150);
    viewer.PaintTo_(window.GetCanvas(), 0, 0);
    constexpr int32_t PagesDrawn = 3;
    gfx::TBitmap page(120, 170);
    for (int32_t k = 1; k <= std::min(print.GetPagesCount(), PagesDrawn); ++k) {
        print.GetVD().DrawPage(k, page.GetCanvas(), true, false);
        print.DrawPreview(k, page.GetCanvas(), rtl::Rect(0, 0, 120, 170));
    }
}

std::string Bytes(rtl::TMemoryStream &stream) {
    const auto *p = reinterpret_cast<const char *>(stream.GetMemory());
    // An empty stream may have no memory, and a string must not be built from a null pointer.
    return p ? std::string(p, size_t(stream.GetSize())) : std::string();
}

// Every writer into memory; the HTML's pictures are named, not written to files.
void Write(TViziVodu &viewer, TVDCodePage codePage, std::string *writtenRTF) {
    // The handler captures nothing, so it may stay on the viewer after this function returns. The
    // number is taken before it is raised: 4 gives "picture4.png" and leaves 5 for the next
    // picture.
    viewer.OnSaveImage2 = [](ui::TComponent *, gfx::TGraphic *, TVDSaveFormat,
                             const rtl::UnicodeString &, const rtl::UnicodeString &,
                             int32_t &imageSaveNo, rtl::UnicodeString &location, bool &doDefault) {
        location = u"picture" + rtl::IntToStr(imageSaveNo++) + u".png";
        doDefault = false;
    };
    rtl::TMemoryStream rtf, docx, html, htm, text, textW, vdf;
    // Turns a writer's false into an exception, which Take records as, say, "writing: DOCX was not
    // written". The formats after it are then not tried.
    const auto wrote = [](bool done, const char *format) {
        if (!done) {
            throw rtl::Exception(rtl::Utf8ToUtf16(std::string(format) + " was not written"));
        }
    };
    wrote(viewer.SaveRTFToStream(rtf, false), "RTF");
    wrote(viewer.SaveDocXToStream(docx, false), "DOCX");
    wrote(viewer.SaveHTMLToStreamEx(html, u"", u"Paths", u"", u"", u"", u"", {vdsoUTF8}), "HTML");
    wrote(viewer.SaveHTMLToStream(htm, u"", u"Paths", u"", {}), "HTML with font tags");
    wrote(viewer.SaveTextToStream(u"", text, 0, false, false, codePage), "text");
    wrote(viewer.SaveTextToStreamW(u"", textW, 0, false, false), "UTF-16 text");
    wrote(viewer.SaveVDFToStream(vdf, false), "the native format");
    // Reached only when every writer succeeded; otherwise the caller's string is left as it was.
    if (writtenRTF) {
        *writtenRTF = Bytes(rtf);
    }
}

} // namespace

std::vector<std::string> TakeDocumentEverywhere(std::string_view bytes,
                                                const TDocumentPaths &paths) {
    TPathsRun run;
    TViziVodu &viewer = run.Viewer;
    if (paths.Setup) {
        paths.Setup(viewer);
    }
    viewer.UseStyleTemplates = paths.StyleTemplates;
    // Runs after Setup, because the documents Setup makes must exist before they can be given the
    // setting.
    for (int32_t k = 0; k < viewer.GetComponentCount(); ++k) {
        if (auto *part = dynamic_cast<TCustomViziVodu *>(viewer.GetComponent(k))) {
            part->UseStyleTemplates = paths.StyleTemplates;
        }
    }
    bool read = false;
    // A read that returns false but placed items goes on with them; one that placed none ends here
    // with no fault added.
    if (!run.Take("read", [&] { read = Read(viewer, bytes, paths); }) ||
        (!read && viewer.ItemCount() == 0)) {
        // Faults is a member, not a local variable, so without the move it would be copied.
        return std::move(run.Faults);
    }
    const TVDCodePage codePage = paths.Input == TDocumentInput::diText ? paths.CodePage : 0;
    // The && chain stops at the first step that fails, as each later one works on what the earlier
    // ones left.
    run.Take("layout", [&] { viewer.Format(); }) &&
        run.Take("pages",
                 [&] {
                     run.Print.AssignSource(&viewer);
                     run.Print.FormatPages();
                 }) &&
        run.Take("drawing", [&] { Draw(viewer, run.Print); }) &&
        run.Take("printing",
                 [&] {
                     if (!paths.PdfFile.empty()) {
                         gfx::Printer().SetFileName(paths.PdfFile);
                         // The printer object is shared by the whole program, so its file name is
                         // cleared even when Print throws.
                         const rtl::TScopeExit noFile(
                             []() noexcept { gfx::Printer().SetFileName(u""); });
                         run.Print.Print(u"Paths", 1, false);
                     }
                 }) &&
        run.Take("writing", [&] { Write(viewer, codePage, paths.WrittenRTF); });
    return std::move(run.Faults);
}

} // namespace vizivodu::test
