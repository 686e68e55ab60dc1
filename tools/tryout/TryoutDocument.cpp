// The try-out programs' reading and saving settings.
#include "tools/tryout/TryoutDocument.h"

#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/Files.h"

namespace tryout {

namespace {

// A document that takes a header or footer: a viewer that is never shown.
vizivodu::TCustomVDData &HeaderFooterDocument(vizivodu::TCustomViziVodu &viewer) {
    auto *target = new vizivodu::TViziVodu(&viewer); // owned by the viewer
    target->SetStyle(viewer.GetStyle());
    target->UseStyleTemplates = viewer.UseStyleTemplates;
    return target->GetVDData();
}

} // namespace

void UseWholeDocuments(vizivodu::TCustomViziVodu &viewer) {
    viewer.UseStyleTemplates = true;
    vizivodu::TVDRTFReaderProperties &props = *viewer.GetRTFReadProperties();
    props.SetTextStyleMode(vizivodu::vdrsAddIfNeeded);
    props.SetParaStyleMode(vizivodu::vdrsAddIfNeeded);
    props.SetReadDocParameters(true);
    for (vizivodu::TVDHFType kind :
         {vizivodu::vdhftNormal, vizivodu::vdhftFirstPage, vizivodu::vdhftEvenPages}) {
        props.SetHeader(&HeaderFooterDocument(viewer), kind);
        props.SetFooter(&HeaderFooterDocument(viewer), kind);
    }
    viewer.RTFOptions.Include(vizivodu::vdrtfSaveDocParameters);
    viewer.RTFOptions.Include(vizivodu::vdrtfSaveHeaderFooter);
    viewer.VDFOptions.Include(vizivodu::vdfoSaveTextStyles);
    viewer.VDFOptions.Include(vizivodu::vdfoSaveParaStyles);
}

rtl::UnicodeString HTMLTitle(vizivodu::TCustomViziVodu &viewer, const rtl::UnicodeString &path) {
    if (viewer.DocParametersAssigned() && !viewer.GetDocParameters()->Title.empty()) {
        return viewer.GetDocParameters()->Title;
    }
    return rtl::ExtractFileName(path);
}

} // namespace tryout
