// Reading and laying out as the viewer and printing do: any bytes opened as a document (RTF or
// the native format, as the viewer tells them apart), formatted in the viewer and paginated on
// the PDF printer's page. Pictures and tables may be as large as real documents make them
// (4 million pixels, 65,536 table positions): the readers' fuzz targets cap them far lower and
// never lay anything out, and hostile sizes hurt in layout.
#include "fuzz/FuzzTarget.h"

#include "vizivodu/VDStartup.h"
#include "vizivodu/base/VDOptions.h"
#include "vizivodu/formats/vdf/VDTable_Stream.h"
#include "vizivodu/printing/PtblVD.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/gfx/ImageCodecs.h"
#include "platform/gfx/Printers.h"
#include "platform/rtl/Classes.h"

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
        gfx::SetMaxPicturePixelsForTesting(int64_t(1) << 22);
        vizivodu::SetStreamTablePositionLimitForTesting(int64_t(1) << 16);
        return true;
    }();
    (void)started;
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
}
