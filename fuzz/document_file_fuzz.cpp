// A file as the try-out programs read it through the library's entry point: any bytes as a
// native file, an RTF file, a text file or a file of no known ending (the first byte chooses,
// each way when the seeds are replayed), then written as text. Every way answers done or a
// reason; none throws or reads out of bounds.
#include "fuzz/FuzzTarget.h"

#include "fuzz/FuzzDocument.h"
#include "vizivodu/formats/VDFileFormats.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/Classes.h"

#include <cstdlib>
#include <string_view>

namespace {

void Load(std::string_view bytes, vizivodu::TVDFileFormat format) {
    using namespace vizivodu;
    TVDStyle style(nullptr);
    TViziVodu viewer(nullptr);
    viewer.SetStyle(&style);
    const TVDFileResult result = LoadDocumentBytes(viewer, u"/nonexistent/in", bytes, format);
    if (result.Done || viewer.ItemCount() > 0) {
        rtl::TMemoryStream text;
        viewer.SaveTextToStreamW(u"", text, 80, false, false);
    }
}

} // namespace

void wbfuzz::FuzzOne(TInput input) {
    using namespace vizivodu;
    if (input.empty() || input.size() > (1u << 20)) {
        return;
    }
    wbfuzz::StartLibraryOnce();
    const std::string_view bytes(reinterpret_cast<const char *>(input.data()) + 1,
                                 input.size() - 1);
    static constexpr TVDFileFormat kFormats[] = {vdffText, vdffUnknown, vdffRTF, vdffVDF};
    if (Replaying()) {
        for (const TVDFileFormat format : kFormats) {
            Load(bytes, format);
        }
        return;
    }
    Load(bytes, kFormats[input[0] % 4]);
}
