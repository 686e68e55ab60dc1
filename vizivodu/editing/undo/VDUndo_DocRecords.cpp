// The records of changes to the whole document: every item restyled, the style sheet's text
// and paragraph styles, and a sub-document's whole content.
#include "vizivodu/editing/undo/VDUndo_Records.h"

#include "vizivodu/document/VDClasses.h"
#include "vizivodu/editing/data/VDEVDData.h"
#include "vizivodu/styles/VDStyle.h"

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
}

TVDUndoStyleTemplate::~TVDUndoStyleTemplate() = default;

void TVDUndoStyleTemplate::Undo(TVDEditVDData &vdData) {
    vdData.Do_ChangeStyleTemplates(*OldStyleTemplates);
}

TVDUndoChangeSubDoc::TVDUndoChangeSubDoc() : Stream(std::make_unique<TVDMemoryStream>()) {}

TVDUndoChangeSubDoc::~TVDUndoChangeSubDoc() = default;

void TVDUndoChangeSubDoc::Undo(TVDEditVDData &vdData) {
    vdData.Do_ChangeSubDoc(*Stream, *SubDoc);
}

} // namespace vizivodu
