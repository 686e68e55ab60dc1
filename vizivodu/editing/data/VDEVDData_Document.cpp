// The undoable primitives of the whole document: every item's paragraph or text style
// renumbered, the style sheet's text and paragraph styles remembered, a sub-document's content
// replaced from the native format, and the editor control's properties and background.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/editing/undo/VDUndo_Records.h"
#include "vizivodu/layout/formatting/VDBack.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/viewer/ViziVodu.h"

#include <cmath>

namespace vizivodu {

namespace {

// Creates an undo record of type T for a property of the whole control, files it under vduProperty
// and returns it for the caller to fill in. The list owns the record; the raw pointer is taken
// before the move, which empties info. A null list gives null, so callers test the result and
// still make their change unrecorded.
template <class T> T *RecordProp(TVDUndoList *list) {
    if (!list) {
        return nullptr;
    }
    auto info = std::make_unique<T>();
    info->Action = vduProperty;
    T *result = info.get();
    list->AddInfo(std::move(info));
    return result;
}

// As RecordProp, but the caller picks the action and the record also keeps the address of subDoc,
// the document the change applies to.
template <class T> T *RecordAll(TVDUndoList *list, TVDUndoAction action, TCustomVDData &subDoc) {
    if (!list) {
        return nullptr;
    }
    auto info = std::make_unique<T>();
    info->Action = action;
    info->SubDoc = &subDoc;
    T *result = info.get();
    list->AddInfo(std::move(info));
    return result;
}

} // namespace

void TVDEditVDData::Do_ChangeAllParas(const TVDIntegerList *paraMapList, TCustomVDData &subDoc,
                                      TVDUndoList *list, const TVDIntegerList *newIndices) {
    auto *info = RecordAll<TVDUndoChangeAllParasInfo>(list, vduPara, subDoc);
    int32_t index = 0;
    // The record's own Indices list goes into the call, to be filled while the items are
    // renumbered; without a record, null goes instead and the renumbering still runs.
    subDoc.ChangeParagraphStyles(paraMapList, newIndices, info ? info->Indices.get() : nullptr,
                                 index);
}

void TVDEditVDData::Do_ChangeAllTextStyles(const TVDIntegerList *styleMapList,
                                           TCustomVDData &subDoc, TVDUndoList *list,
                                           const TVDIntegerList *newIndices) {
    auto *info = RecordAll<TVDUndoChangeAllTextStyleInfo>(list, vduPara, subDoc);
    int32_t index = 0;
    subDoc.ChangeTextStyles(styleMapList, newIndices, info ? info->Indices.get() : nullptr, index);
}

// Changes nothing in the document, so it has to run before the styles are altered. Without an undo
// list it returns before building either copy.
void TVDEditVDData::Do_RememberStyles(TCustomVDData &subDoc, TVDUndoList *list) {
    auto *info = RecordAll<TVDUndoTextParaStyles>(list, vduMisc, subDoc);
    if (!info) {
        return;
    }
    TVDStyle &style = *subDoc.GetVDStyle();
    // The new collection is built with the style sheet's own style class, so that Assign fills
    // items of the matching type.
    info->OldTextStyles = std::make_unique<TFontInfos>(style.GetTextStyleClass(), nullptr);
    info->OldTextStyles->Assign(style.GetTextStyles());
    info->OldParaStyles = std::make_unique<TParaInfos>(style.GetParaStyleClass(), nullptr);
    info->OldParaStyles->Assign(style.GetParaStyles());
}

// Opens no undo group and doesn't call Change; both are left to the caller, unlike in
// RememberSubDoc.
void TVDEditVDData::Do_ChangeSubDoc(TVDMemoryStream &stream, TCustomVDData &subDoc) {
    if (auto *info = RecordAll<TVDUndoChangeSubDoc>(GetUndoList(), vduMisc, subDoc)) {
        // The old content must be saved before the load below replaces it.
        subDoc.SaveVDFToStream(*info->Stream, false, gfx::clNone, nullptr, nullptr, true);
    }
    // The stream may arrive positioned at its end, as after writing, so reading starts again from
    // the beginning.
    stream.Seek(0, rtl::soBeginning);
    uint32_t color = gfx::clNone;
    subDoc.LoadVDFFromStream(stream, color, nullptr, nullptr);
    if (auto *viewerData = dynamic_cast<TViziVoduVDData *>(&subDoc)) {
        viewerData->Format(false, false);
    }
    if (IVDRazavIrezIzirInterface *ifc = GetRazavIrezIzirInterface()) {
        ifc->StylesChanged(true);
    }
}

// For content the caller has already saved: the stream moves into the record, or is freed on
// return when there is no undo list.
void TVDEditVDData::RememberSubDoc(std::unique_ptr<TVDMemoryStream> stream, TCustomVDData &subDoc) {
    BeginUndoSequence(vdutSubDoc, true);
    if (auto *info = RecordAll<TVDUndoChangeSubDoc>(GetUndoList(), vduMisc, subDoc)) {
        info->Stream = std::move(stream);
    }
    Change();
}

void TVDEditVDData::Do_SetIntProperty(TVDIntProperty prop, int32_t value) {
    TCustomViziVodu *editor = Viewer();
    if (!editor) {
        return;
    }
    const int32_t old = editor->GetIntProperty(prop);
    // An equal value leaves no undo record: with 3 set, asking for 3 does nothing, while asking
    // for 5 records 3 and then sets 5.
    if (old == value) {
        return;
    }
    if (auto *info = RecordProp<TVDUndoEditorIntProp>(GetUndoList())) {
        info->Prop = prop;
        info->OldValue = old;
    }
    editor->SetIntProperty(prop, value);
}

void TVDEditVDData::Do_SetStrProperty(TVDStrProperty prop, const rtl::UnicodeString &value) {
    TCustomViziVodu *editor = Viewer();
    if (!editor) {
        return;
    }
    rtl::UnicodeString old = editor->GetStrProperty(prop);
    if (old == value) {
        return;
    }
    if (auto *info = RecordProp<TVDUndoEditorStrProp>(GetUndoList())) {
        info->Prop = prop;
        // The old text is moved only after the comparison above, its last use.
        info->OldValue = std::move(old);
    }
    editor->SetStrProperty(prop, value);
}

void TVDEditVDData::Do_SetFloatProperty(TVDFloatProperty prop, TVDLength value) {
    TCustomViziVodu *editor = Viewer();
    if (!editor) {
        return;
    }
    const TVDLength old = editor->GetFloatProperty(prop);
    // The tolerance is absolute: going from 0 to 1e-21 counts as no change, from 0 to 1e-19 as
    // one.
    if (std::fabs(old - value) <= 1e-20L) {
        return;
    }
    if (auto *info = RecordProp<TVDUndoEditorFloatProp>(GetUndoList())) {
        info->Prop = prop;
        info->OldValue = old;
    }
    editor->SetFloatProperty(prop, value);
}

// Has no test for an equal image, so each call with an editor and an undo list adds a record, even
// when no image was set before.
void TVDEditVDData::Do_SetBackgroundImage(const gfx::TGraphic *graphic) {
    TCustomViziVodu *editor = Viewer();
    if (!editor) {
        return;
    }
    if (auto *info = RecordProp<TVDUndoBackgroundImage>(GetUndoList())) {
        const gfx::TGraphic *present = editor->GetBackground().GetImage();
        if (present && GlobalGraphicHandler) {
            // Cloned before the new image is set, so the record has a graphic of its own rather
            // than a pointer to the one the background holds.
            info->OldGraphic = GlobalGraphicHandler->Clone(present);
        }
    }
    editor->SetBackgroundBitmap(graphic);
}

} // namespace vizivodu
