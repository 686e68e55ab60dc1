// The plain-text loaders: any bytes loaded as 8-bit text (UTF-8, or one of sixteen code pages:
// 1251, the multi-byte ones, Johab, which the platform converts itself, and some no table
// converts) or as UTF-16, with tabs as items or spaces, as paragraphs or one paragraph; a loaded
// document is saved as text again in both forms, the 8-bit one in the same code page. The first
// byte chooses the mode. The seeds also run as an ordinary test.
#include "fuzz/FuzzDocument.h"
#include "fuzz/FuzzTarget.h"

#include "platform/rtl/Classes.h"

#include "vizivodu/VDStartup.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/CodePages.h"

void wbfuzz::FuzzOne(TInput input) {
    using namespace vizivodu;
    if (input.empty() || input.size() > (1u << 20)) {
        return;
    }
    InitializeLibrary();
    const uint8_t mode = input[0];
    TVDStyle style(nullptr);
    style.SetSpacesInTab((mode & 4) != 0 ? 0 : 8);
    wbfuzz::TFuzzDocument doc(&style);
    // Plain memory streams: the document stream's 256 KB steps cost the sanitizer an mmap each.
    rtl::TMemoryStream stream;
    stream.WriteBuffer(input.data() + 1, static_cast<int32_t>(input.size() - 1));
    stream.SetPosition(0);
    const bool single = (mode & 2) != 0;
    static constexpr TVDCodePage CodePages[16] = {1251, 1361, 932,   936, 949,  950, 1252, 866,
                                                  2,    4242, 10007, 874, 1250, 437, 1,    1200};
    const TVDCodePage codePage = (mode & 8) != 0 ? rtl::CP_UTF8 : CodePages[mode >> 4];
    const bool loaded = (mode & 1) != 0 ? doc.LoadTextFromStreamW(stream, 0, 0, single)
                                        : doc.LoadTextFromStream(stream, 0, 0, single, codePage);
    if (loaded) {
        rtl::TMemoryStream again;
        doc.SaveTextToStream(u"", again, 80, false, false, false, false, codePage, true);
        again.SetSize(0);
        doc.SaveTextToStream(u"", again, 80, false, false, true, true, 0, true);
    }
}
