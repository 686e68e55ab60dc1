// The viewer's DOCX saving: the package of its root document with the control's colour,
// background, and the headers and footers read with the document.
#include "vizivodu/viewer/ViziVodu.h"

#include "vizivodu/base/VDWriteFailure.h"
#include "vizivodu/formats/common/VDHFSavingData.h"
#include "vizivodu/formats/ooxml/VDDocXPackage.h"
#include "vizivodu/viewer/VDVDData.h"

#include "platform/rtl/SafeSave.h"

#include <algorithm>
#include <array>

namespace vizivodu {

bool TCustomViziVodu::SaveDocXToStream(rtl::TStream &stream, bool selectionOnly) {
    TVDDocXPackageSource source;
    source.Data = FVDData.get();
    source.Color = GetColor();
    source.Background = FBackground.get();
    source.SelectionOnly = selectionOnly;
    // Empty documents are left out as in RTF: a first-page header part, even an empty one,
    // makes a title page, and page 1 lost its running header and page number.
    const std::array<TCustomVDData *, 6> docs =
        HeaderFooterDocumentsToSave(*this, FRTFReadProperties.get(), selectionOnly);
    if (!HasAnyDocument(docs) || !FStyle) {
        return SaveDocXPackage(stream, source);
    }
    // Headers and footers on a style sheet of their own are written from copies over the
    // control's sheet; the styles added for them go when the package is complete.
    TVDHFSavingData hf;
    hf.StoreStylesCount(*FStyle);
    bool result = false;
    try {
        for (int32_t i = 0; i < TVDHFSavingData::Count; ++i) {
            hf.ProcessVDData(i, docs[size_t(i)], *this);
        }
        const std::array<TCustomVDData *, 6> written = hf.VDDatas();
        std::copy(written.begin(), written.end(), source.Headers);
        result = SaveDocXPackage(stream, source);
    } catch (const rtl::Exception &e) {
        NoteWriteFailure(e.Message());
        result = false;
    }
    hf.RestoreStylesCount(*FStyle, *FVDData);
    return result;
}

bool TCustomViziVodu::SaveDocX(const rtl::UnicodeString &fileName, bool selectionOnly) {
    return rtl::TrySaveFileSafely(
        fileName, [&](rtl::TStream &stream) { return SaveDocXToStream(stream, selectionOnly); });
}

} // namespace vizivodu
