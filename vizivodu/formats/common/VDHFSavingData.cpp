// The header and footer documents of an RTF or DOCX save, copied over the control's style sheet.
#include "vizivodu/formats/common/VDHFSavingData.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/VDItem.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>

namespace vizivodu {

namespace {

// Deletes the styles from count on, but those up to the last one used (flagged in used); one
// added while the flags were made (an editor's current style) counts as used.
void DeleteFrom(TVDCollection &collection, int32_t count, const TVDIntegerList &used) {
    if (count < 0) {
        return;
    }
    int32_t kept = collection.GetCount();
    while (kept > count && kept <= used.GetCount() && used.Get(kept - 1) == 0) {
        --kept;
    }
    while (collection.GetCount() > kept) {
        collection.Delete(collection.GetCount() - 1);
    }
}

// Clears the flags from count on: the styles there count as used only where a document uses
// them.
void Unflag(TVDIntegerList &flags, int32_t count) {
    for (int32_t i = std::max(count, 0); i < flags.GetCount(); ++i) {
        flags.Put(i, 0);
    }
}

// The document's native form with its styles, so that the reader can match them against the
// target's sheet whatever the document's own options say.
void SaveWithStyles(TCustomVDData &vdData, rtl::TStream &stream) {
    TVDStyle &sheet = *vdData.GetVDStyle();
    const rtl::TValueScope templates(sheet.SaveStyleTemplatesForNonMain, true);
    const TVDFOptions options = vdData.GetVDFOptions();
    vdData.SetVDFOptions(options + TVDFOptions{vdfoSaveTextStyles, vdfoSaveParaStyles});
    const rtl::TScopeExit restore([&]() noexcept { vdData.SetVDFOptions(options); });
    if (!vdData.SaveVDFToStream(stream, false, static_cast<uint32_t>(gfx::clNone), nullptr, nullptr,
                                true)) {
        throw EViziVoduError(u"The header or footer could not be copied");
    }
}

// Header, footer, first-page header, first-page footer, even-pages header, even-pages footer.
constexpr std::array<TVDRTFHeaderFooterType, TVDHFSavingData::Count> kHeaderFooterKinds{
    rtf_hf_Header, rtf_hf_Footer, rtf_hf_HeaderF, rtf_hf_FooterF, rtf_hf_HeaderL, rtf_hf_FooterL};

} // namespace

std::array<TCustomVDData *, TVDHFSavingData::Count>
HeaderFooterDocumentsToSave(const TCustomViziVodu &control, const TVDRTFReaderProperties *props,
                            bool selectionOnly) {
    std::array<TCustomVDData *, TVDHFSavingData::Count> docs{};
    if (!control.RTFOptions.Contains(vdrtfSaveHeaderFooter) || !props || selectionOnly) {
        return docs;
    }
    for (size_t i = 0; i < docs.size(); ++i) {
        TCustomVDData *doc = props->GetHFVDData(kHeaderFooterKinds[i]);
        docs[i] = doc && doc->ItemCount() > 0 ? doc : nullptr;
    }
    return docs;
}

bool HasAnyDocument(const std::array<TCustomVDData *, TVDHFSavingData::Count> &docs) {
    return std::any_of(docs.begin(), docs.end(), [](TCustomVDData *d) { return d != nullptr; });
}

TVDHFSavingData::TVDHFSavingData() = default;
TVDHFSavingData::~TVDHFSavingData() = default;

void TVDHFSavingData::StoreStylesCount(const TVDStyle &style) {
    TextStylesCount = style.GetTextStyles().GetCount();
    ParaStylesCount = style.GetParaStyles().GetCount();
    ListStylesCount = style.GetListStyles().GetCount();
}

void TVDHFSavingData::RestoreStylesCount(TVDStyle &style, TCustomVDData &main) {
    // The save gives items the styles their templates make of theirs, added to the sheet where
    // missing: those the main document and the headers and footers written in place now name
    // stay.
    TVDDeleteUnusedStylesData used(true, true, true);
    used.Init(style);
    Unflag(used.UsedTextStyles(), TextStylesCount);
    Unflag(used.UsedParaStyles(), ParaStylesCount);
    Unflag(used.UsedListStyles(), ListStylesCount);
    main.MarkStylesInUse(used);
    for (size_t i = 0; i < FVD.size(); ++i) {
        if (!FVD[i] && FVDData[i]) {
            FVDData[i]->MarkStylesInUse(used);
        }
    }
    // The copies use the styles about to go: they go first.
    for (auto &vd : FVD) {
        vd.reset();
    }
    FVDData = {};
    DeleteFrom(style.GetTextStyles(), TextStylesCount, used.UsedTextStyles());
    DeleteFrom(style.GetParaStyles(), ParaStylesCount, used.UsedParaStyles());
    DeleteFrom(style.GetListStyles(), ListStylesCount, used.UsedListStyles());
}

void TVDHFSavingData::ProcessVDData(int32_t index, TCustomVDData *vdData,
                                    TCustomViziVodu &control) {
    if (index < 0 || index >= Count) {
        return;
    }
    CheckStyleTemplates(vdData, control);
    FVD[size_t(index)] = MakeHeaderFooterCopy(vdData, control);
    FVDData[size_t(index)] = FVD[size_t(index)] ? &FVD[size_t(index)]->GetVDData() : vdData;
}

bool TVDHFSavingData::GetVDByIndex(int32_t index, TCustomViziVodu *&vd) const {
    if (index < 0 || index >= Count) {
        return false;
    }
    vd = FVD[size_t(index)].get();
    return true;
}

bool TVDHFSavingData::GetVDDataByIndex(int32_t index, TCustomVDData *&vdData) const {
    if (index < 0 || index >= Count) {
        return false;
    }
    vdData = FVDData[size_t(index)];
    return true;
}

void CheckStyleTemplates(TCustomVDData *vdData, TCustomViziVodu &control) {
    if (!vdData) {
        return;
    }
    TVDStyle *own = vdData->GetVDStyle();
    TVDStyle *main = control.GetStyle();
    if (control.UseStyleTemplates && own && main &&
        &own->GetStyleTemplates() != &main->GetStyleTemplates()) {
        throw EViziVoduError(u"Headers/footers must use StyleTemplates of the main document");
    }
    if (vdData->UseStyleTemplates() != control.UseStyleTemplates ||
        vdData->StyleTemplateInsertMode() != control.StyleTemplateInsertMode) {
        throw EViziVoduError(u"Headers/footers and main document have mismatched values of "
                             u"UseStyleTemplates and/or StyleTemplateInsertMode");
    }
}

std::unique_ptr<TCustomViziVodu> MakeHeaderFooterCopy(TCustomVDData *vdData,
                                                      TCustomViziVodu &control) {
    if (!vdData || !vdData->GetVDStyle() || vdData->GetVDStyle() == control.GetStyle()) {
        return nullptr;
    }
    // Formatting needs no window here, so the copy gets no parent.
    auto vd = std::make_unique<TViziVodu>(nullptr);
    vd->SetVisible(false);
    vd->SetStyle(control.GetStyle());
    vd->SetWidth(control.GetWidth());
    vd->SetOptions(vdData->GetOptions());
    vd->VDFOptions = vdData->GetVDFOptions();
    vd->RTFOptions = control.RTFOptions;
    vd->UseStyleTemplates = control.UseStyleTemplates;
    const auto *owner = dynamic_cast<const TCustomViziVodu *>(vdData->GetParentControl());
    vd->AssignEvents(owner ? *owner : control);
    rtl::TMemoryStream stream;
    SaveWithStyles(*vdData, stream);
    stream.SetPosition(0);
    if (stream.GetSize() > 0 && !vd->InsertVDFFromStream(stream, 0)) {
        throw EViziVoduError(u"The header or footer could not be copied");
    }
    return vd;
}

} // namespace vizivodu
