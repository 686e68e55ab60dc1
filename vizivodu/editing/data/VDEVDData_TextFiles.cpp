// Text files and streams inserted at the caret: 8-bit text in a code page or the OEM code page,
// and UTF-16 text, read whole and inserted as one text run.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/document/CVDData_Helpers.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePages.h"

namespace vizivodu {

// OEM text is read in the OEM code page itself rather than turned into the ANSI code page's
// bytes first: the same characters when the current style uses the ANSI code page, and the
// right ones when it uses another.
bool TVDEditVDData::InsertTextFromStream(rtl::TStream &stream, bool oem, bool autoTag,
                                         TVDCodePage codePage) {
    try {
        TVDAnsiString text = ReadRestOfStream(stream, u"The text file is too large");
        ReplaceZeroChars(text);
        InsertTextA_(text, autoTag, false, oem ? rtl::GetOEMCP() : codePage);
        return true;
    } catch (const rtl::Exception &) {
        return false;
    }
}

bool TVDEditVDData::InsertTextFromStreamW(rtl::TStream &stream, bool autoTag) {
    try {
        InsertTextW_(ReadRestOfStream(stream, u"The text file is too large"), autoTag, false);
        return true;
    } catch (const rtl::Exception &) {
        return false;
    }
}

bool TVDEditVDData::InsertTextFromFile(const rtl::UnicodeString &fileName, bool oem, bool autoTag,
                                       TVDCodePage codePage) {
    try {
        rtl::TFileStream stream(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
        return InsertTextFromStream(stream, oem, autoTag, codePage);
    } catch (const rtl::Exception &) {
        return false;
    }
}

bool TVDEditVDData::InsertTextFromFileW(const rtl::UnicodeString &fileName, bool autoTag) {
    try {
        rtl::TFileStream stream(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
        return InsertTextFromStreamW(stream, autoTag);
    } catch (const rtl::Exception &) {
        return false;
    }
}

} // namespace vizivodu
