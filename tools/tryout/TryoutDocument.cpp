// The try-out programs' reading and saving settings.
#include "tools/tryout/TryoutDocument.h"

#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/formats/common/VDHFSavingData.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/tables/VDTable.h"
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

// Whether doc, its tables' cells or its notes hold a hidden item.
bool HasHiddenItems(vizivodu::TCustomVDData &doc) {
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        vizivodu::TCustomVDItemInfo *item = doc.GetItem(i);
        if (doc.IsHiddenItem(i)) {
            return true;
        }
        if (auto *note = vizivodu::ItemCast<vizivodu::TCustomVDNoteItemInfo>(item);
            note && HasHiddenItems(note->GetDocument())) {
            return true;
        }
        auto *table = vizivodu::ItemCast<vizivodu::TVDTableItemInfo>(item);
        for (int32_t r = 0; table && r < table->GetRowCount(); ++r) {
            for (int32_t c = 0; c < table->GetColCount(); ++c) {
                if (vizivodu::TVDTableCellData *cell = table->GetCells(r, c);
                    cell && HasHiddenItems(*cell)) {
                    return true;
                }
            }
        }
    }
    return false;
}

} // namespace

void UseWholeDocuments(vizivodu::TCustomViziVodu &viewer) {
    viewer.UseStyleTemplates = true;
    vizivodu::TVDRTFReaderProperties &props = *viewer.GetRTFReadProperties();
    props.SetTextStyleMode(vizivodu::vdrsAddIfNeeded);
    props.SetParaStyleMode(vizivodu::vdrsAddIfNeeded);
    props.SetReadDocParameters(true);
    // Hidden text is the user's too: read and kept hidden, a save gives it back.
    props.SetSkipHiddenText(false);
    for (vizivodu::TVDHFType kind :
         {vizivodu::vdhftNormal, vizivodu::vdhftFirstPage, vizivodu::vdhftEvenPages}) {
        props.SetHeader(&HeaderFooterDocument(viewer), kind);
        props.SetFooter(&HeaderFooterDocument(viewer), kind);
    }
    viewer.RTFOptions.Include(vizivodu::vdrtfSaveDocParameters);
    viewer.RTFOptions.Include(vizivodu::vdrtfSaveHeaderFooter);
    viewer.VDFOptions.Include(vizivodu::vdfoSaveTextStyles);
    viewer.VDFOptions.Include(vizivodu::vdfoSaveParaStyles);
    // A native file's background and layout (its direction, margins and text widths) are the
    // document's too: read and written back.
    viewer.VDFOptions += vizivodu::TVDFOptions{vizivodu::vdfoLoadBack, vizivodu::vdfoSaveBack,
                                               vizivodu::vdfoLoadLayout, vizivodu::vdfoSaveLayout};
}

TSaveLosses SaveLosses(vizivodu::TCustomViziVodu &viewer, vizivodu::TVDFileFormat format) {
    using namespace vizivodu;
    TSaveLosses losses;
    if (format == vdffVDF || format == vdffText || format == vdffHTML ||
        format == vdffHTMLFontTags) {
        losses.HeadersAndFooters = HasAnyDocument(
            HeaderFooterDocumentsToSave(viewer, viewer.GetRTFReadProperties(), false));
    }
    if (format == vdffText || format == vdffHTMLFontTags) {
        losses.HiddenTextShown = HasHiddenItems(viewer.GetVDData());
    }
    return losses;
}

rtl::UnicodeString HTMLTitle(vizivodu::TCustomViziVodu &viewer, const rtl::UnicodeString &path) {
    if (viewer.DocParametersAssigned() && !viewer.GetDocParameters()->Title.empty()) {
        return viewer.GetDocParameters()->Title;
    }
    return rtl::ExtractFileName(path);
}

} // namespace tryout
