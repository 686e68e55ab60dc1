// The records of changes to the whole document: every item restyled, the style sheet's text
// and paragraph styles, a sub-document's whole content, and the editor control's properties
// and background picture.
#include "vizivodu/editing/undo/VDUndo_Records.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/base/VDError.h"
#include "vizivodu/document/VDItem.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/editing/data/VDEVDData.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/gfx/Graphic.h"
#include "platform/rtl/ScopeExit.h"

#include <memory>

namespace vizivodu {

TVDUndoChangeAllInfos::TVDUndoChangeAllInfos() : Indices(std::make_unique<TVDIntegerList>()) {}

TVDUndoChangeAllInfos::~TVDUndoChangeAllInfos() = default;

void TVDUndoChangeAllParasInfo::Undo(TVDEditVDData &vdData) {
    vdData.Do_ChangeAllParas(nullptr, *SubDoc, vdData.GetUndoList(), Indices.get());
}

void TVDUndoChangeAllTextStyleInfo::Undo(TVDEditVDData &vdData) {
    vdData.Do_ChangeAllTextStyles(nullptr, *SubDoc, vdData.GetUndoList(), Indices.get());
}

TVDUndoTextParaStyles::~TVDUndoTextParaStyles() = default;

bool TVDUndoTextParaStyles::RequiresFullReformat2(TVDEditVDData &vdData) {
    return SubDoc == &vdData;
}

bool TVDUndoTextParaStyles::RequiresRepagination(TVDEditVDData &vdData) {
    return SubDoc != &vdData;
}

void TVDUndoTextParaStyles::Undo(TVDEditVDData &vdData) {
    vdData.Do_RememberStyles(*SubDoc, vdData.GetUndoList());
    TVDStyle &style = *SubDoc->GetVDStyle();
    style.SetTextStyles(*OldTextStyles);
    style.SetParaStyles(*OldParaStyles);
    if (SubDoc != &vdData) {
        if (auto *root = dynamic_cast<TViziVoduVDData *>(SubDoc)) {
            root->Format(false, false);
        }
    }
    if (IVDRazavIrezIzirInterface *ifc = vdData.GetRazavIrezIzirInterface()) {
        ifc->StylesChanged(true);
    }
}

namespace {

// Every item of doc and its sub-documents takes the text style its paragraph's template gives
// it now, as laying it out would. Undone in one group with what changed the paragraphs since
// (group mode), the templates and then the styles put back would otherwise leave items
// numbering a style derived from the newer templates, which the sheet no longer has.
void TakeTemplateStyles(TCustomVDData &doc) {
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        TCustomVDItemInfo &item = *doc.GetItem(i);
        doc.GetActualTextStyle(item);
        std::unique_ptr<TVDStoreSubVDData> state;
        for (TCustomVDData *sub = item.GetSubVDData(state, vddFirst); sub;
             sub = item.GetSubVDData(state, vddNext)) {
            TakeTemplateStyles(*sub);
        }
    }
}

} // namespace

TVDUndoStyleTemplate::~TVDUndoStyleTemplate() = default;

void TVDUndoStyleTemplate::Undo(TVDEditVDData &vdData) {
    {
        // The run of records holds the adjustment back; this is where it is due.
        TCustomVDData &root = *vdData.GetAbsoluteRootData();
        const rtl::TFlagScope adjusting(root.State, vdstNoStyleTemplateAdustment, false);
        TakeTemplateStyles(vdData);
    }
    vdData.Do_ChangeStyleTemplates(*OldStyleTemplates);
}

TVDUndoChangeSubDoc::TVDUndoChangeSubDoc() : Stream(std::make_unique<TVDMemoryStream>()) {}

TVDUndoChangeSubDoc::~TVDUndoChangeSubDoc() = default;

void TVDUndoChangeSubDoc::Undo(TVDEditVDData &vdData) {
    vdData.Do_ChangeSubDoc(*Stream, *SubDoc);
}

TVDUndoChangeItemDocInfo::TVDUndoChangeItemDocInfo()
    : Stream(std::make_unique<TVDMemoryStream>()) {}

TVDUndoChangeItemDocInfo::~TVDUndoChangeItemDocInfo() = default;

void TVDUndoChangeItemDocInfo::Undo(TVDEditVDData &vdData) {
    auto *note = dynamic_cast<TCustomVDNoteItemInfo *>(vdData.GetItem(ItemNo));
    if (!note) {
        throw EViziVoduError(errmsg::UndoError);
    }
    note->DoReplaceDocument(Stream.get(), ItemNo);
}

bool TVDUndoEditorIntProp::AffectsLayout(TVDIntProperty prop) {
    switch (prop) {
    case vdipLeftMargin:
    case vdipRightMargin:
    case vdipTopMargin:
    case vdipBottomMargin:
    case vdipMaxTextWidth:
    case vdipMinTextWidth:
    case vdipBiDiMode:
        return true;
    default:
        return false;
    }
}

void TVDUndoEditorIntProp::Undo(TVDEditVDData &vdData) {
    vdData.Do_SetIntProperty(Prop, OldValue);
}

void TVDUndoEditorStrProp::Undo(TVDEditVDData &vdData) {
    vdData.Do_SetStrProperty(Prop, OldValue);
}

void TVDUndoEditorFloatProp::Undo(TVDEditVDData &vdData) {
    vdData.Do_SetFloatProperty(Prop, OldValue);
}

TVDUndoBackgroundImage::~TVDUndoBackgroundImage() = default;

void TVDUndoBackgroundImage::Undo(TVDEditVDData &vdData) {
    vdData.Do_SetBackgroundImage(OldGraphic.get());
}

} // namespace vizivodu
