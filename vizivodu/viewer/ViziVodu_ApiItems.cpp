// The viewer control's item information, item options, list markers, style housekeeping, unit
// conversion and soft page breaks: the root document's operations, with what the control adds.
#include "vizivodu/viewer/ViziVodu.h"

#include "vizivodu/document/VDNotes.h"

#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/printing/PtblVD.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/viewer/VDVDData.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"

namespace vizivodu {

// ---- Item information ----

void TCustomViziVodu::GetPictureInfo(int32_t itemNo, TVDAnsiString &name, gfx::TGraphic *&gr,
                                     TVDVAlign &vAlign, TVDTag &tag) {
    // The results come back through the reference parameters, with no success flag to test. The
    // graphic is a plain pointer here, whereas SetPictureInfo takes an owning one.
    FVDData->GetPictureInfo(itemNo, name, gr, vAlign, tag);
}
bool TCustomViziVodu::SetPictureInfo(int32_t itemNo, const TVDAnsiString &name,
                                     std::unique_ptr<gfx::TGraphic> gr, TVDVAlign vAlign,
                                     const TVDTag &tag) {
    // Ownership of the graphic moves on into the document's call. The caller has already given up
    // its pointer by passing it, so a false result does not bring the graphic back.
    return FVDData->SetPictureInfo(itemNo, name, std::move(gr), vAlign, tag);
}
void TCustomViziVodu::GetControlInfo(int32_t itemNo, TVDAnsiString &name, ui::TControl *&ctrl,
                                     TVDVAlign &vAlign, TVDTag &tag) {
    FVDData->GetControlInfo(itemNo, name, ctrl, vAlign, tag);
}
bool TCustomViziVodu::SetControlInfo(int32_t itemNo, const TVDAnsiString &name, TVDVAlign vAlign,
                                     const TVDTag &tag) {
    // There is no parameter for the control itself, so this call can pass on a new name, alignment
    // and tag but cannot exchange the control that GetControlInfo returns.
    return FVDData->SetControlInfo(itemNo, name, vAlign, tag);
}
void TCustomViziVodu::GetBulletInfo(int32_t itemNo, TVDAnsiString &name, int32_t &imageIndex,
                                    gfx::TCustomImageList *&imageList, TVDTag &tag) {
    FVDData->GetBulletInfo(itemNo, name, imageIndex, imageList, tag);
}
void TCustomViziVodu::SetBulletInfo(int32_t itemNo, const TVDAnsiString &name, int32_t imageIndex,
                                    gfx::TCustomImageList *imageList, const TVDTag &tag) {
    // The document's setter is the whole operation: this level adds no formatting or repaint and
    // has no result to return.
    FVDData->SetBulletInfo(itemNo, name, imageIndex, imageList, tag);
}
void TCustomViziVodu::GetHotspotInfo(int32_t itemNo, TVDAnsiString &name, int32_t &imageIndex,
                                     int32_t &hotImageIndex, gfx::TCustomImageList *&imageList,
                                     TVDTag &tag) {
    FVDData->GetHotspotInfo(itemNo, name, imageIndex, hotImageIndex, imageList, tag);
}
void TCustomViziVodu::SetHotspotInfo(int32_t itemNo, const TVDAnsiString &name, int32_t imageIndex,
                                     int32_t hotImageIndex, gfx::TCustomImageList *imageList,
                                     const TVDTag &tag) {
    // Both image numbers go with the same imageList. They are neighbouring int32_t arguments, so
    // the compiler will not notice if they are swapped; keep the normal image before the hot one.
    FVDData->SetHotspotInfo(itemNo, name, imageIndex, hotImageIndex, imageList, tag);
}
void TCustomViziVodu::GetBreakInfo(int32_t itemNo, TVDStyleLength &width, TVDBreakStyle &style,
                                   TColor &color, TVDTag &tag) {
    FVDData->GetBreakInfo(itemNo, width, style, color, tag);
}
void TCustomViziVodu::SetBreakInfo(int32_t itemNo, TVDStyleLength width, TVDBreakStyle style,
                                   TColor color, const TVDTag &tag) {
    FVDData->SetBreakInfo(itemNo, width, style, color, tag);
}
void TCustomViziVodu::GetTextInfo(int32_t itemNo, TVDUnicodeString &text, TVDTag &tag) {
    FVDData->GetTextInfo(itemNo, text, tag);
}
bool TCustomViziVodu::GetItemExtraIntPropertyEx(int32_t itemNo, int32_t prop, int32_t &value) {
    // The bool is the document's own answer about the property and is separate from value, so a
    // stored 0 need not be confused with a refusal.
    return FVDData->GetItemExtraIntPropertyEx(itemNo, prop, value);
}
bool TCustomViziVodu::SetItemExtraIntPropertyEx(int32_t itemNo, int32_t prop, int32_t value) {
    return FVDData->SetItemExtraIntPropertyEx(itemNo, prop, value);
}
bool TCustomViziVodu::GetItemExtraStrPropertyEx(int32_t itemNo, int32_t prop,
                                                rtl::UnicodeString &value) {
    return FVDData->GetItemExtraStrPropertyEx(itemNo, prop, value);
}
bool TCustomViziVodu::SetItemExtraStrPropertyEx(int32_t itemNo, int32_t prop,
                                                const rtl::UnicodeString &value) {
    return FVDData->SetItemExtraStrPropertyEx(itemNo, prop, value);
}

// ---- Item options ----

bool TCustomViziVodu::GetClearLeft(int32_t index) {
    return FVDData->GetClearLeft(index);
}
void TCustomViziVodu::SetClearLeft(int32_t index, bool value) {
    // The flag goes straight to the document, and the control neither formats nor repaints after
    // it.
    FVDData->SetClearLeft(index, value);
}
bool TCustomViziVodu::GetClearRight(int32_t index) {
    return FVDData->GetClearRight(index);
}
void TCustomViziVodu::SetClearRight(int32_t index, bool value) {
    FVDData->SetClearRight(index, value);
}

// ---- Soft page breaks ----

void TCustomViziVodu::AssignSoftPageBreaks(ui::TComponent *vdPrint) {
    // The parameter is declared as a general component, so its real class is checked at run time.
    // A null vdPrint also ends in the exception, because a dynamic_cast of null gives null.
    auto *printing = dynamic_cast<TCustomVDPrint *>(vdPrint);
    if (!printing) {
        throw rtl::EInvalidCast("Invalid class typecast");
    }
    // The document takes a reference, which is why the null case has to be dealt with before this
    // line.
    FVDData->AssignSoftPageBreaks(*printing);
}
void TCustomViziVodu::ClearSoftPageBreaks() {
    // The document tells whether the clearing calls for a repaint; on false the window is left
    // alone.
    if (FVDData->ClearSoftPageBreaks()) {
        Invalidate();
    }
}

// ---- List markers and sequences ----

// The marker goes in outside the undo lists, which no longer describe the document until the
// application clears them: an undo or redo that the handler told of its going in asks for does
// nothing (as in the viewer's deletions).
int32_t TCustomViziVodu::SetListMarkerInfo(int32_t itemNo, int32_t listNo, int32_t listLevel,
                                           int32_t startFrom, int32_t paraNo, bool useStartFrom) {
    // The flag must cover the whole document call, including handlers that run inside it. The
    // scope object ends after the return value has been computed, and also when an exception
    // leaves the method.
    const rtl::TFlagScope unrecorded(FVDData->State, vdstChangingUnrecorded);
    return FVDData->SetListMarkerInfo(itemNo, listNo, listLevel, startFrom, paraNo, useStartFrom);
}
// A deletion outside the undo lists, as DeleteItems (ViziVodu_Api.cpp).
void TCustomViziVodu::RemoveListMarker(int32_t itemNo) {
    // Naming the scope object matters: an unnamed temporary would end at the semicolon, before the
    // marker is removed.
    const rtl::TFlagScope unrecorded(FVDData->State, vdstChangingUnrecorded);
    FVDData->RemoveListMarker(itemNo);
}
int32_t TCustomViziVodu::GetListMarkerInfo(int32_t itemNo, int32_t &listNo, int32_t &listLevel,
                                           int32_t &startFrom, bool &useStartFrom) {
    // The return value is separate from the four outputs and is passed on as the document gives
    // it.
    return FVDData->GetListMarkerInfo(itemNo, listNo, listLevel, startFrom, useStartFrom);
}
void TCustomViziVodu::RefreshListMarkers() {
    // The list can be null, so it is tested before use. Marker texts depend on the style sheet
    // too, and without one there is nothing to compute them from.
    TVDMarkerList *markers = FVDData->GetMarkers(false);
    if (markers && FStyle) {
        markers->RecalcDisplayStrings(FStyle);
    }
}
void TCustomViziVodu::RefreshSequences() {
    // Follows the same pattern as RefreshListMarkers, for the document's sequences: a missing list
    // or a missing sheet makes the call do nothing. Neither method repaints the control.
    TVDSeqList *sequences = FVDData->GetSeqList(false);
    if (sequences && FStyle) {
        sequences->RecalcDisplayStrings(FStyle);
    }
}

// ---- Styles in use ----

void TCustomViziVodu::DeleteUnusedStyles(bool textStyles, bool paraStyles, bool listStyles) {
    // Each flag selects one kind of style, in the order text, paragraph, list. As all three are
    // bool, a changed order would compile and clean up the wrong kind.
    FVDData->DeleteUnusedStyles(textStyles, paraStyles, listStyles);
}
void TCustomViziVodu::MarkStylesInUse(TVDDeleteUnusedStylesData &data) {
    // This and DeleteMarkedStyles split the work of DeleteUnusedStyles into two calls. The caller
    // owns data and carries it from the marking to the deletion, so the marking has to come first.
    FVDData->MarkStylesInUse(data);
}
void TCustomViziVodu::DeleteMarkedStyles(TVDDeleteUnusedStylesData &data) {
    FVDData->DeleteMarkedStyles(data);
}

// ---- Units ----

void TCustomViziVodu::ConvertDocToDifferentUnits(TVDStyleUnits newUnits) {
    // Without a sheet the present units are unknown, and with equal units there is nothing to
    // convert. Both cases leave the items and the sheet as they are, so repeating a call with the
    // same units changes nothing more.
    if (!FStyle || FStyle->GetUnits() == newUnits) {
        return;
    }
    // The items convert from the sheet's present units, so the sheet changes after them.
    FVDData->ConvertToDifferentUnits(newUnits, FStyle, true);
    FStyle->ConvertToDifferentUnits(newUnits);
}

TVDFootnoteItemInfo *GetFirstFootnote(TCustomViziVodu &viziVodu, bool allowHidden) {
    // The argument is a pointer to the document, so overload resolution picks the document's
    // function and not this one again. The other three note functions below rely on the same
    // difference.
    return GetFirstFootnote(&viziVodu.GetVDData(), allowHidden);
}

TVDFootnoteItemInfo *GetNextFootnote(TCustomViziVodu &viziVodu, const TVDFootnoteItemInfo *footnote,
                                     bool allowHidden) {
    // The footnote passed in marks the place to go on from. Use the same allowHidden as in the
    // call that returned it, so that one walk keeps one rule about hidden notes.
    return GetNextFootnote(&viziVodu.GetVDData(), footnote, allowHidden);
}

TVDEndnoteItemInfo *GetFirstEndnote(TCustomViziVodu &viziVodu, bool allowHidden) {
    return GetFirstEndnote(&viziVodu.GetVDData(), allowHidden);
}

TVDEndnoteItemInfo *GetNextEndnote(TCustomViziVodu &viziVodu, const TVDEndnoteItemInfo *endnote,
                                   bool allowHidden) {
    // The viewer must be the one whose document the endnote came from, since the search continues
    // in that document.
    return GetNextEndnote(&viziVodu.GetVDData(), endnote, allowHidden);
}

} // namespace vizivodu
