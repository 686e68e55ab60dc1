// The viewer's RTF: its reading settings, loading RTF into its document and saving it.
#include "vizivodu/viewer/ViziVodu.h"

#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "vizivodu/formats/common/VDHFSavingData.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/VDWordEnumThread.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/SafeSave.h"

#include <algorithm>
#include <array>

namespace vizivodu {

namespace {

// The default factory, used when no other class of reading properties is supplied.
std::unique_ptr<TVDRTFReaderProperties> MakeRTFReaderProperties() {
    return std::make_unique<TVDRTFReaderProperties>();
}

} // namespace

// Looks for a factory in the document's interface first. Both the interface and the class it
// returns may be null, and either case ends with the default, so callers can call the result
// without a check.
TVDRTFReaderPropertiesClass TCustomViziVodu::GetRTFReadPropertiesClass() {
    IVDRazavIrezIzirInterface *ifc = GetVDData().GetRazavIrezIzirInterface();
    TVDRTFReaderPropertiesClass own = ifc ? ifc->GetRTFReadPropertiesClass() : nullptr;
    return own ? own : MakeRTFReaderProperties;
}

// Creates the reading properties on first use and returns the same object afterwards. The control
// keeps ownership; callers must not delete the pointer.
TVDRTFReaderProperties *TCustomViziVodu::GetRTFReadProperties() {
    if (!FRTFReadProperties) {
        FRTFReadProperties = GetRTFReadPropertiesClass()();
    }
    return FRTFReadProperties.get();
}

bool TCustomViziVodu::LoadRTF(const rtl::UnicodeString &fileName) {
    // Called for its effect, not its result: the properties must exist before the document starts
    // to read.
    GetRTFReadProperties();
    // The index of the last item is taken before loading, so it marks where the old content ends;
    // it is -1 for an empty document. The object lives until the load has returned, which is why
    // it is a named local.
    const TVDLiveSpellingLoad spelling(*this, FVDData->ItemCount() - 1);
    return FVDData->LoadRTF(fileName) == rtf_ec_OK;
}

bool TCustomViziVodu::LoadRTFFromStream(rtl::TStream &stream) {
    GetRTFReadProperties();
    const TVDLiveSpellingLoad spelling(*this, FVDData->ItemCount() - 1);
    return FVDData->LoadRTFFromStream(stream) == rtf_ec_OK;
}

namespace {

// Headers and footers on a style sheet of their own are written from copies over the control's
// sheet (whose styles added for them are freed afterwards); a header or footer that cannot be
// written so makes the save fail instead of being left out.
bool SaveRTFWithHeadersFooters(TCustomViziVodu &control, TViziVoduVDData &root,
                               const std::array<TCustomVDData *, 6> &docs, rtl::TStream &stream,
                               const rtl::UnicodeString &path) {
    TVDRTFSavingData savingData;
    // Pending changes are brought into the document before its styles are counted and its headers
    // copied.
    root.DoBeforeSaving();
    TVDStyle *style = control.GetStyle();
    if (!style) {
        return false;
    }
    TVDHFSavingData hf;
    // The count must be taken before ProcessVDData, which may add styles to the control's sheet.
    // It is what RestoreStylesCount goes back to.
    hf.StoreStylesCount(*style);
    bool result = false;
    // The exception is caught here so that the added styles are removed after a failed save as
    // well as after a good one.
    try {
        // The position in docs decides which header or footer a document is, and the same order is
        // used for the six arguments below.
        for (int32_t i = 0; i < TVDHFSavingData::Count; ++i) {
            hf.ProcessVDData(i, docs[size_t(i)], control);
        }
        savingData.Path = path;
        const std::array<TCustomVDData *, 6> written = hf.VDDatas();
        result = root.SaveRTFToStream(
            stream, false, 0, control.GetColor(), &control.GetBackground(), savingData, vdrtfdtMain,
            true, false, written[0], written[1], written[2], written[3], written[4], written[5]);
    } catch (const rtl::Exception &) {
        result = false;
    }
    hf.RestoreStylesCount(*style, root);
    return result;
}

} // namespace

// A save without headers and footers goes straight to the document. With them it takes the longer
// route, which writes the whole document and has no path to offer, as a stream has no folder.
bool TCustomViziVodu::SaveRTFToStream(rtl::TStream &stream, bool selectionOnly) {
    // The reading properties are passed as they are, possibly null, so saving does not create
    // them.
    const std::array<TCustomVDData *, 6> docs =
        HeaderFooterDocumentsToSave(*this, FRTFReadProperties.get(), selectionOnly);
    if (HasAnyDocument(docs)) {
        return SaveRTFWithHeadersFooters(*this, *FVDData, docs, stream, rtl::UnicodeString());
    }
    TVDRTFSavingData savingData;
    return FVDData->SaveRTFToStream(stream, selectionOnly, 0, GetColor(), FBackground.get(),
                                    savingData, vdrtfdtMain, true, false, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr);
}

// The same choice as in SaveRTFToStream, for a file. With headers and footers, the file's folder
// is handed on as the saving path, and the writer's result is returned to the file helper so that
// a failed save is reported.
bool TCustomViziVodu::SaveRTF(const rtl::UnicodeString &fileName, bool selectionOnly) {
    const std::array<TCustomVDData *, 6> docs =
        HeaderFooterDocumentsToSave(*this, FRTFReadProperties.get(), selectionOnly);
    if (HasAnyDocument(docs)) {
        return rtl::TrySaveFileSafely(fileName, [&](rtl::TStream &stream) {
            return SaveRTFWithHeadersFooters(*this, *FVDData, docs, stream,
                                             rtl::ExtractFilePath(fileName));
        });
    }
    return FVDData->SaveRTF(fileName, selectionOnly, GetColor(), FBackground.get());
}

} // namespace vizivodu
