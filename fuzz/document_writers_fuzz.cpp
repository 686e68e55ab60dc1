// The writers on whatever the readers make of any bytes: read as RTF or as the native format (the
// first byte chooses, each way when the seeds are replayed), the document is saved as DOCX, as
// HTML (with CSS or with font tags, the first byte choosing again), as RTF and natively, each
// into a file of the process's folder in memory. Every save answers done or a reason; none
// throws, and what a writer decodes of the pictures (a DIB encoded as PNG, a metafile
// flattened) stays within its own bounds, which hold under the fuzzer's memory limit.
#include "fuzz/FuzzDocument.h"
#include "fuzz/FuzzTarget.h"

#include "vizivodu/formats/VDFileFormats.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vizivodu;

struct TWriterCase {
    TVDFileFormat Format;
    const char *FileName;
};

[[noreturn]] void Finding(const char *fileName, const std::string &what) {
    std::fprintf(stderr, "saving %s: %s\n", fileName, what.c_str());
    std::abort();
}

void SaveAs(TViziVodu &viewer, const TWriterCase &writer) {
    const rtl::UnicodeString fileName = wbfuzz::InputFile({}, writer.FileName);
    TVDFileResult result;
    try {
        result = SaveDocumentFile(viewer, fileName, writer.Format);
    } catch (const rtl::Exception &e) {
        Finding(writer.FileName, "threw " + rtl::Utf16ToUtf8(e.Message()));
    } catch (const std::exception &e) {
        Finding(writer.FileName, std::string("threw ") + e.what());
    }
    if (!result.Done && result.Error.empty()) {
        Finding(writer.FileName, "failed with no reason");
    }
}

void ReadAndSave(std::string_view bytes, TVDFileFormat source,
                 const std::vector<TWriterCase> &writers) {
    TVDStyle style(nullptr);
    TViziVodu viewer(nullptr);
    viewer.SetStyle(&style);
    const TVDFileResult read = LoadDocumentBytes(viewer, u"/nonexistent/in", bytes, source);
    if (!read.Done && viewer.ItemCount() == 0) {
        return;
    }
    for (const TWriterCase &writer : writers) {
        SaveAs(viewer, writer);
    }
}

} // namespace

void wbfuzz::FuzzOne(TInput input) {
    if (input.empty() || input.size() > (1u << 20)) {
        return;
    }
    wbfuzz::StartLibraryOnce();
    const std::string_view bytes(reinterpret_cast<const char *>(input.data()) + 1,
                                 input.size() - 1);
    static const TWriterCase kDocX{vdffDocX, "out.docx"}, kHTML{vdffHTML, "out.html"},
        kHTMLFontTags{vdffHTMLFontTags, "out.htm"}, kRTF{vdffRTF, "out.rtf"},
        kVDF{vdffVDF, "out.vdf"};
    if (Replaying()) {
        for (const TVDFileFormat source : {vdffRTF, vdffVDF}) {
            ReadAndSave(bytes, source, {kDocX, kHTML, kHTMLFontTags, kRTF, kVDF});
        }
        return;
    }
    const TVDFileFormat source = input[0] % 2 == 0 ? vdffRTF : vdffVDF;
    ReadAndSave(bytes, source, {kDocX, input[0] / 2 % 2 == 0 ? kHTML : kHTMLFontTags, kRTF, kVDF});
}
