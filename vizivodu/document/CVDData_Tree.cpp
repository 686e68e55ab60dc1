// The document tree and what a document asks of the documents above it: the operations
// answered by the parent, the root, the absolute root and the absolute parent, each forwarded
// up the tree; a document that is its own root answers with neutral values.
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/CVDData_Helpers.h"

#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDSeqItem.h"

#include "platform/gfx/Graphic.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace vizivodu {

// ---- The tree ----

TCustomVDData *TCustomVDData::GetTopLevelChosenVDData() {
    // Follows the chain of chosen documents down to the innermost one; with nothing chosen the
    // document returns itself.
    TCustomVDData *data = this;
    while (TCustomVDData *chosen = data->GetChosenVDData()) {
        data = chosen;
    }
    return data;
}

// The answer of a document that no item contains. FindPrevItemOfClass takes a negative item number
// as the sign to stop climbing.
void TCustomVDData::GetParentInfo(int32_t &parentItemNo,
                                  std::unique_ptr<TVDStoreSubVDData> &location) {
    parentItemNo = -1;
    location.reset();
}

// Climbs one level per pass, replacing itemNo with the number of the item that contains the
// current document. For item 5 of a cell whose table is item 3 of the root, the result is 3. In
// the root itself the number comes back unchanged.
int32_t TCustomVDData::GetAbsoluteRootItemNo(int32_t itemNo) {
    TCustomVDData *data = this;
    while (data != GetAbsoluteRootData()) {
        std::unique_ptr<TVDStoreSubVDData> location;
        // Must be asked before data moves up, since it is the inner document that knows its
        // containing item.
        data->GetParentInfo(itemNo, location);
        TCustomVDData *parent = data->GetAbsoluteParentData();
        if (!parent) {
            break;
        }
        // The next level is looked up in the parent's source document, where the containing item's
        // number applies.
        data = parent->GetSourceVDData();
    }
    return itemNo;
}

// Goes up one parent at a time, not straight to the root. The result is null when the chain ends
// without a style sheet, so callers have to check it.
TVDStyle *TCustomVDData::GetVDStyle() {
    TCustomVDData *parent = GetParentData();
    return parent ? parent->GetVDStyle() : nullptr;
}

// A document that is its own root answers the root's questions with the neutral values.
#define VD_ASK_ROOT(call, neutral)                                                                 \
    TCustomVDData *root = GetRootData();                                                           \
    return root != this ? root->call : neutral

TVDOptions TCustomVDData::GetOptions() {
    // The macro declares a local variable and returns, so it has to be the whole body of the
    // function. GetRootData must not give null. The recursion ends because the root, when asked,
    // finds that it is its own root and uses the neutral value.
    VD_ASK_ROOT(GetOptions(), FRootOptions);
}

// Writes to the same document GetOptions reads from, so a value set through a nested document is
// seen by the whole tree under that root. The field of a nested document stays unused.
void TCustomVDData::SetOptions(TVDOptions value) {
    TCustomVDData *root = GetRootData();
    if (root != this) {
        root->SetOptions(value);
    } else {
        FRootOptions = value;
    }
}

ui::TControl *TCustomVDData::GetParentControl() {
    VD_ASK_ROOT(GetParentControl(), nullptr);
}

TVDEditorHooks *TCustomVDData::GetEditorHooks() {
    VD_ASK_ROOT(GetEditorHooks(), nullptr);
}

rtl::UnicodeString TCustomVDData::GetDelimiters() {
    // The two escapes at the end are the en dash and the em dash.
    VD_ASK_ROOT(GetDelimiters(), rtl::UnicodeString(u" .;,:(){}\"/\\<>!?[]\u2013\u2014"));
}

TVDBiDiMode TCustomVDData::GetBiDiMode() {
    VD_ASK_ROOT(GetBiDiMode(), vdbdUnspecified);
}

TVDDocParameters *TCustomVDData::GetDocParameters(bool allowCreate) {
    // A document that is its own root gives null even when allowCreate is true, so the result
    // needs a check in either case.
    VD_ASK_ROOT(GetDocParameters(allowCreate), nullptr);
}

TVDRTFReaderProperties *TCustomVDData::GetRTFReadProperties() {
    VD_ASK_ROOT(GetRTFReadProperties(), nullptr);
}

TVDFOptions TCustomVDData::GetVDFOptions() {
    VD_ASK_ROOT(GetVDFOptions(), FRootVDFOptions);
}

void TCustomVDData::SetVDFOptions(TVDFOptions value) {
    // The getter and the setter pick their target by the same test, which keeps them on one field;
    // change both together.
    if (TCustomVDData *root = GetRootData(); root != this) {
        root->SetVDFOptions(value);
    } else {
        FRootVDFOptions = value;
    }
}

TVDRTFOptions TCustomVDData::GetRTFOptions() {
    VD_ASK_ROOT(GetRTFOptions(), FRootRTFOptions);
}

void TCustomVDData::SetRTFOptions(TVDRTFOptions value) {
    if (TCustomVDData *root = GetRootData(); root != this) {
        root->SetRTFOptions(value);
    } else {
        FRootRTFOptions = value;
    }
}

TVDFWarnings TCustomVDData::GetVDFWarnings() {
    VD_ASK_ROOT(GetVDFWarnings(), FRootVDFWarnings);
}

void TCustomVDData::SetVDFWarnings(TVDFWarnings value) {
    if (TCustomVDData *root = GetRootData(); root != this) {
        root->SetVDFWarnings(value);
    } else {
        FRootVDFWarnings = value;
    }
}

TVDFReaderStyleMode TCustomVDData::GetVDFTextStylesReadMode() {
    VD_ASK_ROOT(GetVDFTextStylesReadMode(), vdf_sInsertMerge);
}

TVDFReaderStyleMode TCustomVDData::GetVDFParaStylesReadMode() {
    VD_ASK_ROOT(GetVDFParaStylesReadMode(), vdf_sInsertMerge);
}

// styleNo is both input and output. At the root a bullet becomes a hotspot and a picture a hot
// picture, while other styles stay as they were. In each case the tag takes the target; extras and
// itemName play no part at this level.
void TCustomVDData::ReadHyperlink(const rtl::UnicodeString &target,
                                  const rtl::UnicodeString &extras, TVDLoadFormat docFormat,
                                  int32_t &styleNo, TVDTag &itemTag, TVDRawByteString &itemName) {
    if (TCustomVDData *root = GetRootData(); root != this) {
        root->ReadHyperlink(target, extras, docFormat, styleNo, itemTag, itemName);
        return;
    }
    if (styleNo == StyleNoBullet) {
        styleNo = StyleNoHotspot;
    } else if (styleNo == StyleNoPicture) {
        styleNo = StyleNoHotPicture;
    }
    itemTag = target;
}

ui::TControl *TCustomVDData::VDFControlNeeded(const rtl::UnicodeString &itemName,
                                              const TVDTag &itemTag) {
    VD_ASK_ROOT(VDFControlNeeded(itemName, itemTag), nullptr);
}

gfx::TCustomImageList *TCustomVDData::VDFImageListNeeded(int32_t imageListTag) {
    VD_ASK_ROOT(VDFImageListNeeded(imageListTag), nullptr);
}

std::unique_ptr<gfx::TGraphic> TCustomVDData::VDFPictureNeeded(const rtl::UnicodeString &itemName,
                                                               TCustomVDItemInfo *item,
                                                               int32_t index1, int32_t index2) {
    // The picture comes back as a unique_ptr, so the caller owns it; null means none was supplied.
    VD_ASK_ROOT(VDFPictureNeeded(itemName, item, index1, index2), nullptr);
}

// ---- Answered by the parent ----

void TCustomVDData::InitStyleMappings(TVDIntegerList *&textStylesMapping,
                                      TVDIntegerList *&paraStylesMapping,
                                      TVDIntegerList *&listStylesMapping, TVDStyleUnits *&units) {
    // The first document up the chain that has its own answer fills the references. If none does,
    // the top one sets all four to null, so callers never read pointers left uninitialised.
    if (TCustomVDData *parent = GetParentData()) {
        parent->InitStyleMappings(textStylesMapping, paraStylesMapping, listStylesMapping, units);
        return;
    }
    textStylesMapping = paraStylesMapping = listStylesMapping = nullptr;
    units = nullptr;
}

void TCustomVDData::DoneStyleMappings() {
    // Takes the same parent chain as InitStyleMappings, so it reaches the document that supplied
    // the mappings. At the top there is nothing to release.
    if (TCustomVDData *parent = GetParentData()) {
        parent->DoneStyleMappings();
    }
}

// ---- Answered by the absolute root ----

#define VD_ASK_ABSOLUTE_ROOT(call, neutral)                                                        \
    TCustomVDData *root = GetAbsoluteRootData();                                                   \
    return root != this ? root->call : neutral

bool TCustomVDData::GetWordWrap() {
    // Works like the macro for the root but starts from GetAbsoluteRootData, which must not give
    // null either. The neutral value is used only when this document is the absolute root.
    VD_ASK_ABSOLUTE_ROOT(GetWordWrap(), true);
}

int32_t TCustomVDData::GetMaxLength() {
    VD_ASK_ABSOLUTE_ROOT(GetMaxLength(), 0);
}

bool TCustomVDData::UseStyleTemplates() {
    VD_ASK_ABSOLUTE_ROOT(UseStyleTemplates(), false);
}

TVDStyleTemplateInsertMode TCustomVDData::StyleTemplateInsertMode() {
    VD_ASK_ABSOLUTE_ROOT(StyleTemplateInsertMode(), vdstimUseTargetFormatting);
}

void TCustomVDData::DoStyleTemplatesChange() {
    if (TCustomVDData *root = GetAbsoluteRootData(); root != this) {
        root->DoStyleTemplatesChange();
    }
}

TVDAnsiString TCustomVDData::GetExtraRTFCode(TVDRTFSaveArea area, const void *obj, int32_t index1,
                                             int32_t index2, bool inStyleSheet) {
    VD_ASK_ABSOLUTE_ROOT(GetExtraRTFCode(area, obj, index1, index2, inStyleSheet), TVDAnsiString());
}

TVDAnsiString TCustomVDData::GetExtraDocXCode(TVDDocXSaveArea area, const void *obj, int32_t index1,
                                              int32_t index2) {
    VD_ASK_ABSOLUTE_ROOT(GetExtraDocXCode(area, obj, index1, index2), TVDAnsiString());
}

rtl::UnicodeString TCustomVDData::GetExtraHTMLCode(TVDHTMLSaveArea area, bool cssVersion) {
    VD_ASK_ABSOLUTE_ROOT(GetExtraHTMLCode(area, cssVersion), rtl::UnicodeString());
}

rtl::UnicodeString TCustomVDData::GetParaHTMLCode(TCustomVDData *vdData, int32_t itemNo,
                                                  bool paraStart, bool cssVersion) {
    VD_ASK_ABSOLUTE_ROOT(GetParaHTMLCode(vdData, itemNo, paraStart, cssVersion),
                         rtl::UnicodeString());
}

// Only the Unicode code is asked of the absolute root; the conversion to bytes happens here, in
// UTF-8 if the options contain vdsoUTF8.
TVDRawByteString TCustomVDData::GetParaHTMLCode2(TCustomVDData *vdData, int32_t itemNo,
                                                 bool paraStart, bool cssVersion,
                                                 TVDSaveOptions options, const TVDStyle *vdStyle) {
    return UnicodeToHTMLEncoding(GetParaHTMLCode(vdData, itemNo, paraStart, cssVersion),
                                 options.Contains(vdsoUTF8), vdStyle);
}

// vdData and itemNo travel up unchanged, because the root that answers is usually not the document
// holding the item.
void TCustomVDData::WriteHyperlink(int32_t id, TCustomVDData *vdData, int32_t itemNo,
                                   TVDSaveFormat saveFormat, rtl::UnicodeString &target,
                                   rtl::UnicodeString &extras) {
    if (TCustomVDData *root = GetAbsoluteRootData(); root != this) {
        root->WriteHyperlink(id, vdData, itemNo, saveFormat, target, extras);
        return;
    }
    // Cleared first, so a null document or an item number out of range gives an empty target
    // instead of the caller's old text. By default the target is the item's tag.
    target.clear();
    extras.clear();
    if (vdData && itemNo >= 0 && itemNo < vdData->ItemCount()) {
        target = vdData->GetItem(itemNo)->Tag;
    }
}

bool TCustomVDData::SaveItemToFile(const rtl::UnicodeString &path, TCustomVDData *vdData,
                                   int32_t itemNo, TVDSaveFormat saveFormat, bool unicode,
                                   TVDRawByteString &text) {
    // On the neutral false, text keeps whatever the caller had in it.
    VD_ASK_ABSOLUTE_ROOT(SaveItemToFile(path, vdData, itemNo, saveFormat, unicode, text), false);
}

std::unique_ptr<gfx::TGraphic> TCustomVDData::ImportPicture(const rtl::UnicodeString &location,
                                                            int32_t width, int32_t height,
                                                            bool &invalid) {
    // With no other document to ask, invalid is left untouched, so the caller has to set it
    // beforehand.
    VD_ASK_ABSOLUTE_ROOT(ImportPicture(location, width, height, invalid), nullptr);
}

void TCustomVDData::SaveImage2(TCustomVDData *vdData, int32_t itemNo, gfx::TGraphic *graphic,
                               TVDSaveFormat saveFormat, const rtl::UnicodeString &path,
                               const rtl::UnicodeString &imagePrefix, int32_t &imageSaveNo,
                               rtl::UnicodeString &location, bool &doDefault) {
    if (TCustomVDData *root = GetAbsoluteRootData(); root != this) {
        root->SaveImage2(vdData, itemNo, graphic, saveFormat, path, imagePrefix, imageSaveNo,
                         location, doDefault);
        return;
    }
    // Asks the caller to save the image itself; location and imageSaveNo keep the caller's values.
    doDefault = true;
}

rtl::UnicodeString TCustomVDData::SaveComponentToFile(const rtl::UnicodeString &path,
                                                      ui::TControl *saveMe,
                                                      TVDSaveFormat saveFormat) {
    VD_ASK_ABSOLUTE_ROOT(SaveComponentToFile(path, saveMe, saveFormat), rtl::UnicodeString());
}

void TCustomVDData::HTMLSaveImage(TCustomVDData *vdData, int32_t itemNo,
                                  const rtl::UnicodeString &path, gfx::TColor backgroundColor,
                                  rtl::UnicodeString &location, bool &doDefault) {
    if (TCustomVDData *root = GetAbsoluteRootData(); root != this) {
        root->HTMLSaveImage(vdData, itemNo, path, backgroundColor, location, doDefault);
        return;
    }
    doDefault = true;
}

// The handler works on the item's control variable: whatever it leaves there becomes the item's
// control.
void TCustomVDData::ControlAction(TCustomVDData *vdData, TVDControlAction action, int32_t itemNo,
                                  TCustomVDItemInfo &item) {
    // Items that are not controls have nothing to act on and are left before the handler is
    // called.
    auto *controlItem = ItemCast<TVDControlItemInfo>(&item);
    if (!controlItem) {
        return;
    }
    // A handler that cleared the document freed an item standing in it; one out of the list is
    // its caller's own, alive whatever the handler does.
    const auto stands = [&] {
        // Compares addresses only and never reads the item, so it can be asked after the item has
        // been freed. vdData itself is read, so a document passed in must outlive the handler.
        return vdData && itemNo >= 0 && itemNo < vdData->ItemCount() &&
               vdData->GetItem(itemNo) == &item;
    };
    // Has to be taken before the handler runs; afterwards it could not be told whether the item
    // was removed or had never been in the list.
    const bool listed = stands();
    ui::TControl *control = controlItem->GetControl();
    // Called on the absolute root even when that is this document, unlike the forwarders that do
    // nothing in that case.
    GetAbsoluteRootData()->ControlAction2(vdData, action, itemNo, control);
    // Must precede any use of controlItem, which points at the same, possibly freed, item.
    if (listed && !stands()) {
        return;
    }
    // Swapped only on a real change. A handler that sets the variable to null leaves the item
    // without a control.
    if (control != controlItem->GetControl()) {
        controlItem->SwapControl(control);
    }
}

TVDThumbnailCache *TCustomVDData::GetThumbnailCache() {
    VD_ASK_ABSOLUTE_ROOT(GetThumbnailCache(), nullptr);
}

// The handler may change text through the reference. vdData names the document that holds the
// item, since the receiver changes on the way up.
void TCustomVDData::ItemAction(TVDItemAction action, TCustomVDItemInfo &item,
                               TVDRawByteString &text, TCustomVDData &vdData) {
    TCustomVDData *root = GetAbsoluteRootData();
    if (root != this) {
        root->ItemAction(action, item, text, vdData);
    }
}

bool TCustomVDData::IsAssignedItemAction() {
    VD_ASK_ABSOLUTE_ROOT(IsAssignedItemAction(), true);
}

rtl::UnicodeString TCustomVDData::GetNoteText() {
    VD_ASK_ABSOLUTE_ROOT(GetNoteText(), rtl::UnicodeString());
}

bool TCustomVDData::IsAssignedOnProgress() {
    VD_ASK_ABSOLUTE_ROOT(IsAssignedOnProgress(), false);
}

void TCustomVDData::DoProgress(TVDLongOperation operation, TVDProgressStage stage,
                               int32_t percent) {
    TCustomVDData *root = GetAbsoluteRootData();
    // Without this test the absolute root would call itself without end.
    if (root != this) {
        root->DoProgress(operation, stage, percent);
    }
}

void TCustomVDData::AfterAddStyle(TCustomVDInfo &styleInfo) {
    TCustomVDData *root = GetAbsoluteRootData();
    if (root != this) {
        root->AfterAddStyle(styleInfo);
    }
}

// Climbs to the document without an absolute parent and keeps the list there, so a whole tree
// shares one. With allowCreate false the result may be null.
TVDMarkerList *TCustomVDData::GetMarkers(bool allowCreate) {
    if (TCustomVDData *parent = GetAbsoluteParentData()) {
        return parent->GetMarkers(allowCreate);
    }
    if (!FMarkers && allowCreate) {
        FMarkers = std::make_unique<TVDMarkerList>();
        // The link to the earlier list is made only when this one is created. Later calls return
        // the same list with the link unchanged.
        FMarkers->PrevMarkerList = GetPrevMarkers();
    }
    return FMarkers.get();
}

// Frees the list shared by the whole tree, whichever document is asked, so pointers got earlier
// from GetMarkers must no longer be used. A later GetMarkers(true) starts with an empty list.
void TCustomVDData::DestroyMarkers() {
    if (TCustomVDData *parent = GetAbsoluteParentData()) {
        parent->DestroyMarkers();
    } else {
        FMarkers.reset();
    }
}

// Shared and created on demand in the same way as the markers, but without a link to an earlier
// list.
TVDSeqList *TCustomVDData::GetSeqList(bool allowCreate) {
    if (TCustomVDData *parent = GetAbsoluteParentData()) {
        return parent->GetSeqList(allowCreate);
    }
    if (!FSeqList && allowCreate) {
        FSeqList = std::make_unique<TVDSeqList>();
    }
    return FSeqList.get();
}

void TCustomVDData::DestroySeqList() {
    if (TCustomVDData *parent = GetAbsoluteParentData()) {
        parent->DestroySeqList();
    } else {
        FSeqList.reset();
    }
}

std::vector<TCustomVDItemInfo *> *TCustomVDData::GetPrintFieldList(bool allowCreate) {
    if (TCustomVDData *parent = GetAbsoluteParentData()) {
        return parent->GetPrintFieldList(allowCreate);
    }
    if (!FPrintFields && allowCreate) {
        // The vector holds plain pointers and does not own the items: destroying it leaves them
        // alive, and an item freed earlier must be taken out of it by other code.
        FPrintFields = std::make_unique<std::vector<TCustomVDItemInfo *>>();
    }
    return FPrintFields.get();
}

void TCustomVDData::DestroyPrintFieldList() {
    if (TCustomVDData *parent = GetAbsoluteParentData()) {
        parent->DestroyPrintFieldList();
    } else {
        FPrintFields.reset();
    }
}

// The topmost document decides for the whole tree. An item's own hint wins if it is not empty;
// otherwise, and for an item number out of range, upperHint is returned.
rtl::UnicodeString TCustomVDData::GetItemHint(TCustomVDData &vdData, int32_t itemNo,
                                              const rtl::UnicodeString &upperHint) {
    if (TCustomVDData *parent = GetAbsoluteParentData()) {
        return parent->GetItemHint(vdData, itemNo, upperHint);
    }
    if (itemNo < 0 || itemNo >= vdData.ItemCount()) {
        return upperHint;
    }
    const rtl::UnicodeString &hint = vdData.GetItem(itemNo)->Hint;
    return hint.empty() ? upperHint : hint;
}

// ---- Items before, in document order ----

namespace {

// The last item of the class in data up to fromItemNo, the cells of its tables searched from
// their last; accept, when given, passes over the items it refuses.
TCustomVDItemInfo *
FindPrevOfClassInside(TCustomVDData &data, int32_t fromItemNo, TVDItemClass itemClass,
                      const std::function<bool(const TCustomVDItemInfo &)> &accept) {
    // A number past the end is clamped to the last item, and -1 searches nothing, which also
    // covers empty cells. The item at fromItemNo is itself part of the search.
    for (int32_t i = std::min(fromItemNo, data.ItemCount() - 1); i >= 0; --i) {
        TCustomVDItemInfo *item = data.GetItem(i);
        // The item is tested before its contents, so a matching container is returned ahead of
        // matches inside it.
        if (item->GetClass()->InheritsFrom(itemClass) && (!accept || accept(*item))) {
            return item;
        }
        // Carries the position from one GetSubVDData call to the next, so each item needs a fresh
        // one.
        std::unique_ptr<TVDStoreSubVDData> state;
        std::vector<TCustomVDData *> subs;
        // An open cell's items are its editor's.
        for (TCustomVDData *sub = item->GetSubVDData(state, vddFirst); sub;
             sub = item->GetSubVDData(state, vddNext)) {
            subs.push_back(sub->GetVDData());
        }
        // The documents were gathered from first to last, so cells 0, 1, 2 are searched as 2, 1,
        // 0. The recursion handles tables nested in cells.
        for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
            if (TCustomVDItemInfo *found =
                    FindPrevOfClassInside(**it, (*it)->ItemCount() - 1, itemClass, accept)) {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace

// Searches backwards in document order. From item 4 in cell 2 of a table that is item 3 of its
// parent, it tries items 4 to 0 of the cell, then cells 1 and 0, then items 2 to 0 of the parent,
// and so on up. The containing item itself is not tested.
TCustomVDItemInfo *
TCustomVDData::FindPrevItemOfClass(int32_t itemNo, TVDItemClass itemClass,
                                   const std::function<bool(const TCustomVDItemInfo &)> &accept) {
    if (TCustomVDItemInfo *found = FindPrevOfClassInside(*this, itemNo, itemClass, accept)) {
        return found;
    }
    int32_t parentItemNo = -1;
    std::unique_ptr<TVDStoreSubVDData> location;
    GetParentInfo(parentItemNo, location);
    TCustomVDData *parent = GetAbsoluteParentData();
    // The top of the tree: nothing lies before this document.
    if (!parent || parentItemNo < 0) {
        return nullptr;
    }
    // The document that holds the containing item now: an open cell's items are its editor's.
    TCustomVDData *source = parent->GetSourceVDData()->GetVDData();
    // The containing item's documents before this one (the earlier cells of a table) come
    // first: a marker in a later cell follows the markers of the earlier cells.
    if (location && parentItemNo < source->ItemCount()) {
        TCustomVDItemInfo &container = *source->GetItem(parentItemNo);
        // Starts from this document's own place, as given by GetParentInfo, and each call moves
        // location one document back.
        for (TCustomVDData *sub = container.GetSubVDData(location, vddPrev); sub;
             sub = container.GetSubVDData(location, vddPrev)) {
            TCustomVDData &items = *sub->GetVDData();
            if (TCustomVDItemInfo *found =
                    FindPrevOfClassInside(items, items.ItemCount() - 1, itemClass, accept)) {
                return found;
            }
        }
    }
    // Calls the method, not the helper, so that the search can climb further. For a container at
    // item 0 this passes -1, which finds nothing at that level but still goes on to the next.
    return source->FindPrevItemOfClass(parentItemNo - 1, itemClass, accept);
}

// The item at itemNo counts too: to find the marker before a given marker, pass its number minus
// one. Classes derived from the marker item match as well.
TCustomVDItemInfo *TCustomVDData::FindPrevMarkerItem(int32_t itemNo) {
    return FindPrevItemOfClass(itemNo, &TVDMarkerItemInfo::ClassInfo);
}

TCustomVDItemInfo *TCustomVDData::FindPrevSeqItem(int32_t itemNo) {
    // Same search and same inclusive start as for markers, with the sequence item class and its
    // descendants.
    return FindPrevItemOfClass(itemNo, &TVDSeqItemInfo::ClassInfo);
}

} // namespace vizivodu
