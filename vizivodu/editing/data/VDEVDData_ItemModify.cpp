// Items replaced by new objects (a changed break, bullet or picture; a picture turned into a hot
// picture and back), controls resized, and the bracket around a change of one item's size that
// decides between formatting its paragraph and the whole document.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/editing/data/VDEVDData_p.h"
#include "vizivodu/editing/undo/VDUndo_Records.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Control.h"

namespace vizivodu {

namespace {

// A replaced item that no record keeps: the document hears of its end as of a freed item's. It
// is freed through the document even when a handler told cleared it (the thumbnail cache forgets
// it only there); the edit ends then.
void DestroyReplaced(TVDEditVDData &doc, int32_t itemNo, std::unique_ptr<TCustomVDItemInfo> item) {
    TVDRawByteString text = item->ItemText;
    try {
        detail::NotifyMidEdit(
            doc, [&] { doc.ItemAction(vdiaDestroying, *item, text, doc); },
            [&] { doc.ControlAction(&doc, vdcaDestroy, itemNo, *item); });
    } catch (const EVDDocumentCleared &) {
        doc.DestroyItem(std::move(item), false);
        throw;
    }
    doc.DestroyItem(std::move(item), false);
}

// The checkpoint of from moves to to (both ways linked); from has none afterwards.
void HandOverCheckpoint(TCustomVDItemInfo &from, TCustomVDItemInfo &to, int32_t itemNo) {
    to.Checkpoint = from.Checkpoint;
    from.Checkpoint = nullptr;
    if (to.Checkpoint) {
        to.Checkpoint->ItemInfo = &to;
        to.Checkpoint->ItemNo = itemNo;
    }
}

// The resizer shown for the item points at the object about to go; the change report makes it
// again for the new one.
void ForgetResizerOf(TVDEditVDData &doc, int32_t itemNo) {
    if (doc.GetResizer() && doc.GetResizer()->GetItemNo() == itemNo) {
        doc.DestroyResizer();
    }
}

TVDControlItemInfo *ControlItemAt(TVDEditVDData &doc, int32_t itemNo) {
    auto *item = dynamic_cast<TVDControlItemInfo *>(doc.GetItem(itemNo));
    return item && item->GetControl() ? item : nullptr;
}

} // namespace

void TVDEditVDData::Do_ModifyItem(int32_t itemNo, const TVDRawByteString &s,
                                  std::unique_ptr<TCustomVDItemInfo> item) {
    TCustomVDItemInfo &old = *GetItem(itemNo);
    // The record goes in before anything changes, so that a refused record leaves the document
    // as it was; it receives the old object once that is out of the list, and lives until then
    // whatever a handler of the notices between does to the list.
    const TVDUndoList::TRun recordHeld(*UndoList, *this);
    TVDUndoModifyItemInfo *info = nullptr;
    if (TVDUndoList *list = GetUndoList()) {
        auto record = std::make_unique<TVDUndoModifyItemInfo>();
        record->Action = vduModifyItem;
        record->ItemNo = itemNo;
        record->s = old.ItemText;
        info = record.get();
        list->AddInfo(std::move(record));
    }
    ForgetResizerOf(*this, itemNo);
    HandOverCheckpoint(old, *item, itemNo);
    item->ParaNo = old.ParaNo;
    item->ItemOptions = old.ItemOptions;
    item->JumpID = old.JumpID;
    item->DrawItemNo = old.DrawItemNo;
    item->TransferProperties(old, this);
    if (FActiveItem == &old) {
        FActiveItem = item.get();
    }
    if (FPartialSelectedItem == &old) {
        FPartialSelectedItem = item.get();
    }
    std::unique_ptr<TCustomVDItemInfo> replaced = GetItems().SetObject(itemNo, std::move(item));
    GetItems().SetItem(itemNo, s);
    if (info) {
        info->Item = std::move(replaced);
    } else {
        DestroyReplaced(*this, itemNo, std::move(replaced));
    }
}

void TVDEditVDData::Do_ReplaceItem(int32_t itemNo, std::unique_ptr<TCustomVDItemInfo> item) {
    TCustomVDItemInfo &old = *GetItem(itemNo);
    // As Do_ModifyItem's, the record lives until it has the old object.
    const TVDUndoList::TRun recordHeld(*UndoList, *this);
    TVDUndoReplaceItemInfo *info = nullptr;
    if (TVDUndoList *list = GetUndoList()) {
        auto record = std::make_unique<TVDUndoReplaceItemInfo>();
        record->Action = vduModifyItem;
        record->ItemNo = itemNo;
        info = record.get();
        list->AddInfo(std::move(record));
    }
    ForgetResizerOf(*this, itemNo);
    const int32_t styleNo = item->StyleNo;
    item->Assign(old);
    item->StyleNo = styleNo;
    item->DrawItemNo = old.DrawItemNo;
    item->Tag = old.Tag;
    item->ItemOptions = old.ItemOptions;
    item->JumpID = old.JumpID;
    ReleaseMouseCapture(&old);
    TVDRawByteString text = old.ItemText;
    // A handler told of the old item or the new one may clear the document, freeing the record
    // and the old item, or let the cell go, the old item going back to the cell: the edit ends
    // at that notice, and the record, without the old item, undoes nothing.
    if (info) {
        detail::ItemsTowardUndoList(*this, itemNo, itemNo, info);
    }
    TCustomVDItemInfo &added = *item;
    try {
        detail::NotifyMidEdit(*this, [&] { added.Inserting(this, text, true); });
    } catch (const EVDDocumentCleared &) {
        if (info) {
            detail::BackToListsIfStanding(*this, {&old});
        }
        throw;
    }
    // The old item gives up its checkpoint and tag only once the notices let the edit go on: an
    // edit stopped there left it, back in the cell, without them, its checkpoint naming the new
    // object freed with the edit.
    old.Tag.clear();
    HandOverCheckpoint(old, *item, itemNo);
    if (FActiveItem == &old) {
        FActiveItem = item.get();
    }
    std::unique_ptr<TCustomVDItemInfo> replaced = GetItems().SetObject(itemNo, std::move(item));
    GetItems().SetItem(itemNo, text);
    if (info) {
        info->Item = std::move(replaced);
    } else {
        DestroyReplaced(*this, itemNo, std::move(replaced));
    }
    detail::NotifyMidEdit(*this, [&] { added.Inserted(this, itemNo); });
}

void TVDEditVDData::Do_Resize(int32_t itemNo, int32_t width, int32_t height, bool reformat) {
    // Only control items have a size of their own to set; anything else changes nothing.
    TVDControlItemInfo *item = ControlItemAt(*this, itemNo);
    if (!item) {
        return;
    }
    const ui::TControl &control = *item->GetControl();
    if (control.GetWidth() == width && control.GetHeight() == height) {
        return;
    }
    if (TVDUndoList *list = GetUndoList()) {
        auto record = std::make_unique<TVDUndoResizeInfo>();
        record->Action = vduModifyItem;
        record->ItemNo = itemNo;
        record->Width = control.GetWidth();
        record->Height = control.GetHeight();
        list->AddInfo(std::move(record));
    }
    ResizeControlBeforeReport(itemNo, width, height, reformat);
}

// ---- The size of one item ----

void TVDEditVDData::BeginItemModify(int32_t itemNo, int32_t &modifyData) {
    modifyData = CalculateMinItemWidthPlusEx(itemNo);
}

void TVDEditVDData::EndItemModify(int32_t itemNo, int32_t modifyData) {
    EndItemModifyBeforeReport(itemNo, modifyData);
    LaidOutUnreported();
}

void TVDEditVDData::EndItemModifyEx(int32_t itemNo, int32_t modifyData, int32_t selStartNo,
                                    int32_t selStartOffs, int32_t selEndNo, int32_t selEndOffs) {
    EndItemModifyExBeforeReport(itemNo, modifyData, selStartNo, selStartOffs, selEndNo, selEndOffs);
    LaidOutUnreported();
}

void TVDEditVDData::EndItemModifyBeforeReport(int32_t itemNo, int32_t modifyData) {
    int32_t s = -1, so = 0, e = -1, eo = 0;
    if (SelectionExists(false, false)) {
        GetSelectionBounds(s, so, e, eo, false);
    }
    EndItemModifyExBeforeReport(itemNo, modifyData, s, so, e, eo);
}

void TVDEditVDData::EndItemModifyExBeforeReport(int32_t itemNo, int32_t modifyData,
                                                int32_t selStartNo, int32_t selStartOffs,
                                                int32_t selEndNo, int32_t selEndOffs) {
    const int32_t width = CalculateMinItemWidthPlusEx(itemNo);
    const bool full = width != modifyData && (modifyData >= DocumentWidth || width > DocumentWidth);
    ReformatEx(full, true, false, itemNo, false, selStartNo, selStartOffs, selEndNo, selEndOffs);
}

// ---- Controls ----

void TVDEditVDData::ResizeControl(int32_t itemNo, int32_t newWidth, int32_t newHeight,
                                  bool reformat) {
    if (ResizeControlBeforeReport(itemNo, newWidth, newHeight, reformat) && reformat) {
        LaidOutUnreported();
    }
}

bool TVDEditVDData::ResizeControlBeforeReport(int32_t itemNo, int32_t newWidth, int32_t newHeight,
                                              bool reformat) {
    TVDControlItemInfo *item = ControlItemAt(*this, itemNo);
    if (!item) {
        return false;
    }
    ui::TControl &control = *item->GetControl();
    const int32_t oldWidth = control.GetWidth(), oldHeight = control.GetHeight();
    if (oldWidth == newWidth && oldHeight == newHeight) {
        return false;
    }
    {
        // The control's own size change must not be taken for one the user made.
        ResizingControl = &control;
        const rtl::TScopeExit done([this]() noexcept { ResizingControl = nullptr; });
        control.SetBounds(control.GetLeft(), control.GetTop(), newWidth, newHeight);
    }
    if (reformat) {
        FormatAfterControlResize(itemNo, oldWidth, newWidth);
    }
    return true;
}

void TVDEditVDData::ReformatAfterControlResize(int32_t itemNo, int32_t oldWidth, int32_t,
                                               int32_t newWidth, int32_t) {
    FormatAfterControlResize(itemNo, oldWidth, newWidth);
    LaidOutUnreported();
}

void TVDEditVDData::FormatAfterControlResize(int32_t itemNo, int32_t oldWidth, int32_t newWidth) {
    const int32_t width = CalculateMinItemWidthPlusEx(itemNo);
    const int32_t was = width - newWidth + oldWidth;
    const bool full = was != width && (was >= DocumentWidth || width > DocumentWidth);
    // A full formatting asked for must happen even when the control's width left the
    // document's width as it was: items across the whole width follow the new minimum.
    Reformat(full, full, true, itemNo, false);
    Invalidate();
}

} // namespace vizivodu
