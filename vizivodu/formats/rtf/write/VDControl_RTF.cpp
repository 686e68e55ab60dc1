// The RTF half of control items: what the application writes for the control.
#include "vizivodu/document/VDItem_Control.h"

#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/formats/rtf/write/VDRTFWriter_p.h"

#include "platform/rtl/CodePages.h"

namespace vizivodu {

// The application's text is RTF code and goes out as 8-bit text in the system's code page, as
// the format's own keywords are.
void TVDControlItemInfo::SaveRTF(rtl::TStream &stream, TCustomVDData *vdData, int32_t, int32_t,
                                 TVDRTFSavingData &savingData, TVDRTFDocType, bool hiddenParent) {
    if (!vdData) {
        return;
    }
    const rtl::UnicodeString text =
        vdData->SaveComponentToFile(savingData.Path, GetControl(), vdsfRTF);
    if (text.empty()) {
        return;
    }
    const AnsiString code = rtl::UnicodeToAnsi(text);
    RTFWrite(stream, hiddenParent || Hidden ? RTFHiddenGroup(code) : code);
}

} // namespace vizivodu
