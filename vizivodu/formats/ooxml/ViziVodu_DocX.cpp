// The viewer's DOCX saving: the package of its root document with the control's colour,
// background, and the headers and footers read with the document.
#include "vizivodu/viewer/ViziVodu.h"

#include "vizivodu/base/VDWriteFailure.h"
#include "vizivodu/formats/common/VDHFSavingData.h"
#include "vizivodu/formats/ooxml/VDDocXPackage.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/viewer/VDVDData.h"

#include "platform/rtl/SafeSave.h"

#include <algorithm>
#include <array>

namespace vizivodu {

namespace {

// Header, footer, first-page header, first-page footer, even-pages header, even-pages footer.
constexpr std::array<TVDRTFHeaderFooterType, 6> kHeaderFooterKinds{
    rtf_hf_Header, rtf_hf_Footer, rtf_hf_HeaderF, rtf_hf_FooterF, rtf_hf_HeaderL, rtf_hf_FooterL};

} // namespace

bool TCustomViziVodu::SaveDocXToStream(rtl::TStream &stream, bool selectionOnly) {
    TVDDocXPackageSource source;
    source.Data = FVDData.get();
    source.Color = GetColor();
    source.Background = FBackground.get();
    source.SelectionOnly = selectionOnly;
    if (!RTFOptions.Contains(vdrtfSaveHeaderFooter) || !FRTFReadProperties || selectionOnly ||
        !FRTFReadProperties->HasHeaderOrFooterVDData() || !FStyle) {
        return SaveDocXPackage(stream, source);
    }
    // Headers and footers on a style sheet of their own are written from copies over the
    // control's sheet; the styles added for them go when the package is complete.
    TVDHFSavingData hf;
    hf.StoreStylesCount(*FStyle);
    bool result = false;
    try {
        for (int32_t i = 0; i < TVDHFSavingData::Count; ++i) {
            hf.ProcessVDData(i, FRTFReadProperties->GetHFVDData(kHeaderFooterKinds[size_t(i)]),
                             *this);
        }
        const std::array<TCustomVDData *, 6> written = hf.VDDatas();
        std::copy(written.begin(), written.end(), source.Headers);
        result = SaveDocXPackage(stream, source);
    } catch (const rtl::Exception &e) {
        NoteWriteFailure(e.Message());
        result = false;
    }
    hf.RestoreStylesCount(*FStyle);
    return result;
}

bool TCustomViziVodu::SaveDocX(const rtl::UnicodeString &fileName, bool selectionOnly) {
    return rtl::TrySaveFileSafely(
        fileName, [&](rtl::TStream &stream) { return SaveDocXToStream(stream, selectionOnly); });
}

} // namespace vizivodu
