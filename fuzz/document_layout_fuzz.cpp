// Reading, laying out, paginating and writing as the try-out programs do: any bytes opened as a
// document (RTF or the native format, as the viewer tells them apart) with the try-out programs'
// settings (a style added where no equal one exists, page settings, headers and footers; half
// the inputs read their style sheet into style templates), formatted in the viewer, paginated
// on the PDF printer's page, drawn (the window, the first pages and their previews, each
// small) and written as RTF, DOCX and HTML. Pictures and tables may be as large as the library
// allows: the budget of decoded pixels keeps many large pictures out, and a drawing makes
// bitmaps only of what it shows.
#include "fuzz/FuzzTarget.h"

#include "tools/tryout/TryoutDocument.h"
#include "vizivodu/VDStartup.h"
#include "vizivodu/base/VDOptions.h"
#include "vizivodu/printing/PtblVD.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Printers.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/StrUtils.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The library started offscreen once, with the PDF printer as the only printer, so that every
// run paginates on the same page whatever queues the machine has.
void StartOnce() {
    static const bool started = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        vizivodu::InitializeLibrary();
        gfx::TPrinter &printer = gfx::Printer();
        printer.SetSystemPrintersForTesting({});
        const std::vector<rtl::UnicodeString> &names = printer.GetPrinters();
        for (size_t k = 0; k < names.size(); ++k) {
            if (names[k] == gfx::PdfPrinterName) {
                printer.SetPrinterIndex(int32_t(k));
            }
        }
        return true;
    }();
    (void)started;
}

// RTF, DOCX and HTML with CSS into memory; the HTML's pictures are named, not written to files.
void WriteEveryFormat(vizivodu::TViziVodu &viewer) {
    viewer.OnSaveImage2 = [](ui::TComponent *, gfx::TGraphic *, vizivodu::TVDSaveFormat,
                             const rtl::UnicodeString &, const rtl::UnicodeString &,
                             int32_t &imageSaveNo, rtl::UnicodeString &location, bool &doDefault) {
        location = u"picture" + rtl::IntToStr(imageSaveNo++) + u".png";
        doDefault = false;
    };
    rtl::TMemoryStream rtf, docx, html;
    viewer.SaveRTFToStream(rtf, false);
    viewer.SaveDocXToStream(docx, false);
    viewer.SaveHTMLToStreamEx(html, u"", u"Fuzz", u"", u"", u"", u"",
                              vizivodu::TVDSaveOptions{vizivodu::vdsoUTF8});
}

// The window, and the first pages and their previews, each into a small bitmap: an item too
// tall for the first page starts the second.
void DrawEveryView(vizivodu::TViziVodu &viewer, vizivodu::TVDPrint &print) {
    gfx::TBitmap window(200, 150);
    viewer.PaintTo_(window.GetCanvas(), 0, 0);
    constexpr int32_t PagesDrawn = 3;
    gfx::TBitmap page(120, 170);
    for (int32_t k = 1; k <= std::min(print.GetPagesCount(), PagesDrawn); ++k) {
        print.GetVD().DrawPage(k, page.GetCanvas(), true, false);
        print.DrawPreview(k, page.GetCanvas(), rtl::Rect(0, 0, 120, 170));
    }
}

} // namespace

void wbfuzz::FuzzOne(TInput input) {
    using namespace vizivodu;
    if (input.size() > (1u << 20)) {
        return;
    }
    StartOnce();
    TVDStyle style(nullptr);
    TViziVodu viewer(nullptr);
    viewer.SetBounds(0, 0, 600, 400);
    viewer.SetStyle(&style);
    tryout::UseWholeDocuments(viewer);
    // The header and footer documents must agree with the main one about templates.
    const bool templates = input.size() % 2 == 1;
    viewer.UseStyleTemplates = templates;
    for (int32_t k = 0; k < viewer.GetComponentCount(); ++k) {
        if (auto *part = dynamic_cast<TCustomViziVodu *>(viewer.GetComponent(k))) {
            part->UseStyleTemplates = templates;
        }
    }
    rtl::TMemoryStream stream;
    stream.WriteBuffer(input.data(), static_cast<int32_t>(input.size()));
    stream.SetPosition(0);
    bool unicode = false;
    TVDLoadFormat loaded = vdlfOther;
    const bool read = viewer.LoadFromStreamEx(stream, vdynaAuto, TVDLoadFormats{vdlfRTF, vdlfVDF},
                                              false, unicode, loaded);
    if (!read && viewer.ItemCount() == 0) {
        return;
    }
    viewer.Format();
    TVDPrint print(nullptr);
    print.AssignSource(&viewer);
    print.FormatPages();
    DrawEveryView(viewer, print);
    WriteEveryFormat(viewer);
}
