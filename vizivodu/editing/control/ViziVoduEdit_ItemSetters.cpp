// The editor's item setters with undo: an item's text, a break, bullet, hotspot or picture
// replaced by a new item with the given properties, a control item's name, alignment, tag and
// size, pictures turned into hot pictures and back, and the same at the caret.
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/editing/control/ViziVoduEdit_ItemChange_p.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Bullet.h"
#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/document/VDItem_Rect.h"

#include "platform/gfx/Graphic.h"
#include "platform/rtl/ScopeExit.h"

namespace vizivodu {

namespace {

// Descendants of T pass, and both a null item and one of another class throw. The setters call it
// before BeginUndoSequence, so a wrong class leaves no undo step behind.
template <class T> T &ItemOfClass(TVDEditVDData &doc, int32_t itemNo) {
    auto *item = dynamic_cast<T *>(doc.GetItem(itemNo));
    if (!item) {
        throw EViziVoduError(errmsg::WrongItemClass);
    }
    return *item;
}

// A bullet that is not a hotspot: a hotspot given to the bullet setter would lose its link.
TVDBulletItemInfo &PlainBullet(TVDEditVDData &doc, int32_t itemNo) {
    auto &bullet = ItemOfClass<TVDBulletItemInfo>(doc, itemNo);
    if (dynamic_cast<TVDHotspotItemInfo *>(&bullet)) {
        throw EViziVoduError(errmsg::WrongItemClass);
    }
    return bullet;
}

} // namespace

// ---- Text ----

void TCustomViziVoduEdit::SetItemTextEdR(int32_t itemNo, const TVDRawByteString &s) {
    // The question comes first, because its handler can change the document; what is read from the
    // document afterwards is then up to date.
    if (!detail::BeforeChangeOfItem(*this, itemNo)) {
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    // Odd text is refused before anything changes, as the document's own setter refuses it: set,
    // it failed only in the item's measuring, with the document holding it.
    if (doc.GetItem(itemNo)->ItemOptions.Contains(vdioUnicode)) {
        CheckUnicodeByteLength(s.size());
    }
    // The selection is taken before the text changes, so that its bounds can be fitted to the new
    // length and handed back at the end.
    int32_t ss = -1, so = 0, se = -1, eo = 0;
    doc.GetSelectionBounds(ss, so, se, eo, false);
    doc.BeginUndoSequence(vdutModifyItem, true);
    int32_t modifyData = 0;
    doc.BeginItemModify(itemNo, modifyData);
    // When a handler cleared the document, itemNo and modifyData no longer describe anything in
    // it, so the method leaves without closing the modification or reporting a change.
    if (!detail::DoneUnlessCleared([&] { doc.Do_ChangeTextR(itemNo, s); })) {
        return;
    }
    // Only bounds lying in this item can overshoot. If the new text ends at offset 5, a bound at 9
    // moves to 5 and one at 3 stays; bounds in other items keep their offsets.
    const int32_t end = doc.GetOffsAfterItem(itemNo);
    if (ss == itemNo && so > end) {
        so = end;
    }
    if (se == itemNo && eo > end) {
        eo = end;
    }
    // The old text's spelling marks no longer fit; the thread checks the item again.
    doc.LaterSetBackLiveSpellingTo(itemNo, 0, true);
    // Closes the BeginItemModify above with the same modifyData and puts in the fitted bounds. It
    // runs before Change, so the handlers raised there meet a formatted document.
    doc.EndItemModifyExBeforeReport(itemNo, modifyData, ss, so, se, eo);
    Change();
}

// The text is first converted to the form in which this item stores its text, so the raw setter
// can take the bytes as they are.
void TCustomViziVoduEdit::SetItemTextEdW(int32_t itemNo, const TVDUnicodeString &s) {
    SetItemTextEdR(itemNo, GetEditVDData().GetTextInItemFormatW(itemNo, s));
}

void TCustomViziVoduEdit::SetItemTextEdA(int32_t itemNo, const TVDAnsiString &s) {
    SetItemTextEdR(itemNo, GetEditVDData().GetTextInItemFormatA(itemNo, s));
}

// ---- Items replaced by new ones ----

void TCustomViziVoduEdit::SetBreakInfoEd(int32_t itemNo, TVDStyleLength width, TVDBreakStyle style,
                                         TColor color, const TVDTag &tag) {
    if (!detail::BeforeChangeOfItem(*this, itemNo)) {
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    // Called only for its exception. It stands after the question and before the undo step, so an
    // item that is not a break throws with nothing recorded.
    ItemOfClass<TVDBreakItemInfo>(doc, itemNo);
    doc.BeginUndoSequence(vdutModifyItem, true);
    // The cast drops the high bits: a width of 300 becomes 44 here, and the assignment to
    // LineWidth below puts 300 back.
    auto item = std::make_unique<TVDBreakItemInfo>(&doc, static_cast<uint8_t>(width), style, color);
    item->LineWidth = width; // the constructor keeps only a byte of it
    item->Tag = tag;
    // A thicker or thinner rule changes the line's height: its paragraph is formatted again.
    int32_t modifyData = 0;
    doc.BeginItemModify(itemNo, modifyData);
    if (!detail::DoneUnlessCleared([&] { doc.Do_ModifyItem(itemNo, {}, std::move(item)); })) {
        return;
    }
    doc.EndItemModifyBeforeReport(itemNo, modifyData);
    Change();
    Invalidate();
}

// The image list argument is ignored: the new bullet keeps the old one's list and alignment, and
// only the index, name and tag are taken from the caller. The item is not formatted again, only
// repainted.
void TCustomViziVoduEdit::SetBulletInfoEd(int32_t itemNo, const TVDAnsiString &name,
                                          int32_t imageIndex, gfx::TCustomImageList *,
                                          const TVDTag &tag) {
    if (!detail::BeforeChangeOfItem(*this, itemNo)) {
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    // The old item is read only until Do_ModifyItem puts the new one in its place; the list and
    // alignment must be copied out before that.
    TVDBulletItemInfo &old = PlainBullet(doc, itemNo);
    doc.BeginUndoSequence(vdutModifyItem, true);
    auto item =
        std::make_unique<TVDBulletItemInfo>(&doc, imageIndex, old.GetImageList(), old.VAlign);
    item->Tag = tag;
    if (!detail::DoneUnlessCleared([&] { doc.Do_ModifyItem(itemNo, name, std::move(item)); })) {
        return;
    }
    Change();
    Invalidate();
}

// Works as SetBulletInfoEd does, again ignoring the image list argument, but requires a hotspot
// and replaces both image indexes.
void TCustomViziVoduEdit::SetHotspotInfoEd(int32_t itemNo, const TVDAnsiString &name,
                                           int32_t imageIndex, int32_t hotImageIndex,
                                           gfx::TCustomImageList *, const TVDTag &tag) {
    if (!detail::BeforeChangeOfItem(*this, itemNo)) {
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    auto &old = ItemOfClass<TVDHotspotItemInfo>(doc, itemNo);
    doc.BeginUndoSequence(vdutModifyItem, true);
    auto item = std::make_unique<TVDHotspotItemInfo>(&doc, imageIndex, hotImageIndex,
                                                     old.GetImageList(), old.VAlign);
    item->Tag = tag;
    if (!detail::DoneUnlessCleared([&] { doc.Do_ModifyItem(itemNo, name, std::move(item)); })) {
        return;
    }
    Change();
    Invalidate();
}

void TCustomViziVoduEdit::SetPictureInfoEd(int32_t itemNo, const TVDAnsiString &name,
                                           std::unique_ptr<gfx::TGraphic> gr, TVDVAlign vAlign,
                                           const TVDTag &tag) {
    TVDEditVDData &doc = GetEditVDData();
    // Looked up before the question only to compare pictures, so a wrong class does not throw yet;
    // ItemOfClass does that further down.
    auto *picture = dynamic_cast<TVDGraphicItemInfo *>(doc.GetItem(itemNo));
    // The item's own picture is never the caller's to free, whatever happens below.
    const bool own = picture && gr && gr.get() == picture->GetImage();
    // Released before the first return or exception that could destroy gr, since destroying it
    // would free the picture the document still shows.
    if (own) {
        (void)gr.release();
    }
    if (!detail::BeforeChangeOfItem(*this, itemNo)) {
        return;
    }
    TVDGraphicItemInfo &old = ItemOfClass<TVDGraphicItemInfo>(doc, itemNo);
    doc.BeginUndoSequence(vdutModifyItem, true);
    // The cache entry goes before the thumbnail itself, so that the cache does not keep an item
    // whose thumbnail has been freed.
    if (old.HasThumbnail()) {
        if (TVDThumbnailCache *cache = doc.GetThumbnailCache()) {
            cache->RemoveThumbnail(&old);
        }
        old.FreeThumbnail();
    }
    int32_t modifyData = 0;
    doc.BeginItemModify(itemNo, modifyData);
    gfx::TGraphic *oldImage = old.GetImage();
    // The old item keeps its own picture for undo: the new one shows a copy, or the same shared
    // picture, which neither owns.
    bool shared = false;
    // The caller passed the item's own picture back. A shared one is simply used again; one that
    // the item owns is cloned, because the old item stays in the undo record and two owners would
    // free the same picture twice.
    if (own) {
        shared = old.FShared;
        if (!shared && GlobalGraphicHandler) {
            gr = GlobalGraphicHandler->Clone(oldImage);
        }
    }
    const gfx::TGraphic *newImage = shared ? oldImage : gr.get();
    // A missing picture on either side counts as a new size, and so does another alignment.
    // Replacing a 100 by 50 picture with another of 100 by 50 at the same alignment gives false.
    const bool sizeChanged = !oldImage || !newImage ||
                             oldImage->GetWidth() != newImage->GetWidth() ||
                             oldImage->GetHeight() != newImage->GetHeight() || vAlign != old.VAlign;
    // Created through the old item's class, so a hot picture stays a hot picture. That class
    // passed ItemOfClass, which is why the static_cast below holds.
    std::unique_ptr<TCustomVDItemInfo> copy = old.GetClass()->Create(&doc);
    copy->StyleNo = old.StyleNo;
    copy->Assign(old);
    auto &item = static_cast<TVDGraphicItemInfo &>(*copy);
    // SetImage takes a unique_ptr, so the shared picture is wrapped although nobody hands over
    // ownership. SetShared must follow, or the item would free a picture that others still use.
    if (shared) {
        item.SetImage(std::unique_ptr<gfx::TGraphic>(oldImage), &doc);
        item.SetShared(true);
    } else {
        item.SetImage(std::move(gr), &doc);
    }
    // These come after Assign, which would otherwise overwrite the caller's values with the old
    // item's.
    item.VAlign = vAlign;
    item.ItemOptions = {};
    item.ParaNo = old.ParaNo;
    item.Tag = tag;
    if (!detail::DoneUnlessCleared([&] { doc.Do_ModifyItem(itemNo, name, std::move(copy)); })) {
        return;
    }
    // With the same size and alignment the line's layout still fits, and the Invalidate below is
    // enough to show the new picture.
    if (sizeChanged) {
        doc.EndItemModifyBeforeReport(itemNo, modifyData);
    }
    Change();
    Invalidate();
}

// ---- Controls ----

void TCustomViziVoduEdit::SetControlInfoEd(int32_t itemNo, const TVDAnsiString &name,
                                           TVDVAlign vAlign, const TVDTag &tag) {
    if (!detail::BeforeChangeOfItem(*this, itemNo)) {
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    // Copied by value, because Do_ChangeVAlign overwrites the field and the comparison after the
    // group needs the old alignment.
    const TVDVAlign oldVAlign = ItemOfClass<TVDControlItemInfo>(doc, itemNo).VAlign;
    doc.BeginUndoSequence(vdutModifyItem, true);
    {
        doc.SetUndoGroupMode(true);
        // Ends the group also on the early return and on an exception. The block closes before
        // Reformat and Change, so both run with the group finished.
        const rtl::TScopeExit groupEnd([&]() noexcept { doc.SetUndoGroupMode(false); });
        // A control's name is stored as its item's text, so it is changed by the same operation as
        // a text item's content.
        if (!detail::DoneUnlessCleared([&] { doc.Do_ChangeTextR(itemNo, name); })) {
            return;
        }
        doc.Do_ChangeVAlign(itemNo, vAlign);
        // Not through SetItemTagEd, which would report a change of its own.
        if (doc.GetItem(itemNo)->Tag != tag) {
            doc.Do_Tag(itemNo, tag, true);
        }
    }
    // Of the three properties only the alignment can move the control in its line; a new name or
    // tag needs no formatting.
    if (vAlign != oldVAlign) {
        doc.Reformat(false, true, false, itemNo, true);
    }
    Change();
}

void TCustomViziVoduEdit::ResizeControl(int32_t itemNo, int32_t newWidth, int32_t newHeight) {
    TVDEditVDData &doc = GetEditVDData();
    // The undo sequence starts before Do_Resize, so that the resize is recorded in a step of its
    // own.
    doc.BeginUndoSequence(vdutModifyItem, true);
    doc.Do_Resize(itemNo, newWidth, newHeight, true);
    Change();
}

// ---- Pictures and hot pictures ----

namespace {

// Replaces a picture item by one of class T within a single undo group. An item that does not have
// fromStyleNo, such as one already converted, is ignored without an exception.
template <class T>
void ConvertPicture(TCustomViziVoduEdit &editor, int32_t itemNo, int32_t fromStyleNo,
                    TVDUndoType undoType) {
    TVDEditVDData &doc = editor.GetEditVDData();
    // The order matters: the range is tested before GetItem, and the style before the question, so
    // the OnChanging handler is not asked about a conversion that would do nothing.
    if (itemNo < 0 || itemNo >= doc.ItemCount() || doc.GetItem(itemNo)->StyleNo != fromStyleNo ||
        !detail::BeforeChangeOfItem(editor, itemNo)) {
        return;
    }
    doc.BeginUndoSequence(undoType, true);
    {
        doc.SetUndoGroupMode(true);
        const rtl::TScopeExit groupEnd([&]() noexcept { doc.SetUndoGroupMode(false); });
        if (!detail::DoneUnlessCleared(
                [&] { doc.Do_ReplaceItem(itemNo, std::make_unique<T>(&doc)); })) {
            return;
        }
    }
    // Reached only after the group has closed and the document has survived the replacement.
    editor.Change();
}

} // namespace

// A negative itemNo means the caret's item, and only then is an open cell editor asked, since an
// explicit number counts in this editor's own document. The negative value is forwarded as it is,
// so the inner editor finds its own caret. If there is no current item, ConvertPicture's range
// test ends the call.
void TCustomViziVoduEdit::ConvertToHotPicture(int32_t itemNo) {
    if (itemNo < 0) {
        if (TCustomViziVoduEdit *e = InplaceEdit()) {
            e->ConvertToHotPicture(itemNo);
            return;
        }
        itemNo = GetEditVDData().GetCurItemNo();
    }
    ConvertPicture<TVDHotGraphicItemInfo>(*this, itemNo, StyleNoPicture, vdutToHypertext);
}

// The reverse of ConvertToHotPicture, with the same meaning of a negative itemNo; an item that is
// not a hot picture stays as it is.
void TCustomViziVoduEdit::ConvertToPicture(int32_t itemNo) {
    if (itemNo < 0) {
        if (TCustomViziVoduEdit *e = InplaceEdit()) {
            e->ConvertToPicture(itemNo);
            return;
        }
        itemNo = GetEditVDData().GetCurItemNo();
    }
    ConvertPicture<TVDGraphicItemInfo>(*this, itemNo, StyleNoHotPicture, vdutFromHypertext);
}

// Opens a change that the caller makes to the item directly. The modifyData it fills must go
// unchanged to EndItemModify for the same item.
void TCustomViziVoduEdit::BeginItemModify(int32_t itemNo, int32_t &modifyData) {
    GetEditVDData().BeginItemModify(itemNo, modifyData);
}

void TCustomViziVoduEdit::EndItemModify(int32_t itemNo, int32_t modifyData) {
    GetEditVDData().EndItemModify(itemNo, modifyData);
}

// ---- At the caret ----

void TCustomViziVoduEdit::SetCurrentItemTextR(const TVDRawByteString &s) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->SetCurrentItemTextR(s);
        return;
    }
    SetItemTextEdR(GetEditVDData().GetCurItemNo(), s);
}

void TCustomViziVoduEdit::SetCurrentItemTextA(const TVDAnsiString &s) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->SetCurrentItemTextA(s);
        return;
    }
    // The preparation comes before both the item number and the conversion of s, since the
    // conversion depends on the item that the number names.
    TVDEditVDData &doc = GetEditVDData();
    doc.PrepareForEdit();
    SetItemTextEdA(doc.GetCurItemNo(), s);
}

void TCustomViziVoduEdit::SetCurrentItemTextW(const TVDUnicodeString &s) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->SetCurrentItemTextW(s);
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    doc.PrepareForEdit();
    SetItemTextEdW(doc.GetCurItemNo(), s);
}

void TCustomViziVoduEdit::SetCurrentBreakInfo(TVDStyleLength width, TVDBreakStyle style,
                                              TColor color, const TVDTag &tag) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->SetCurrentBreakInfo(width, style, color, tag);
        return;
    }
    SetBreakInfoEd(GetEditVDData().GetCurItemNo(), width, style, color, tag);
}

// Resolves the caret's item and leaves the checks to SetBulletInfoEd. The image list is only
// carried along, as that setter does not use it.
void TCustomViziVoduEdit::SetCurrentBulletInfo(const TVDAnsiString &name, int32_t imageIndex,
                                               gfx::TCustomImageList *imageList,
                                               const TVDTag &tag) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->SetCurrentBulletInfo(name, imageIndex, imageList, tag);
        return;
    }
    SetBulletInfoEd(GetEditVDData().GetCurItemNo(), name, imageIndex, imageList, tag);
}

void TCustomViziVoduEdit::SetCurrentHotspotInfo(const TVDAnsiString &name, int32_t imageIndex,
                                                int32_t hotImageIndex,
                                                gfx::TCustomImageList *imageList,
                                                const TVDTag &tag) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->SetCurrentHotspotInfo(name, imageIndex, hotImageIndex, imageList, tag);
        return;
    }
    SetHotspotInfoEd(GetEditVDData().GetCurItemNo(), name, imageIndex, hotImageIndex, imageList,
                     tag);
}

// Ownership of gr moves to the editor that holds the item. This matters when the caller passes the
// item's own picture back, because only that editor's SetPictureInfoEd can recognise it by
// comparing pointers.
void TCustomViziVoduEdit::SetCurrentPictureInfo(const TVDAnsiString &name,
                                                std::unique_ptr<gfx::TGraphic> gr, TVDVAlign vAlign,
                                                const TVDTag &tag) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->SetCurrentPictureInfo(name, std::move(gr), vAlign, tag);
        return;
    }
    SetPictureInfoEd(GetEditVDData().GetCurItemNo(), name, std::move(gr), vAlign, tag);
}

void TCustomViziVoduEdit::SetCurrentControlInfo(const TVDAnsiString &name, TVDVAlign vAlign,
                                                const TVDTag &tag) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->SetCurrentControlInfo(name, vAlign, tag);
        return;
    }
    SetControlInfoEd(GetEditVDData().GetCurItemNo(), name, vAlign, tag);
}

void TCustomViziVoduEdit::ResizeCurrentControl(int32_t newWidth, int32_t newHeight) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->ResizeCurrentControl(newWidth, newHeight);
        return;
    }
    ResizeControl(GetEditVDData().GetCurItemNo(), newWidth, newHeight);
}

// This and EndCurrentItemModify each look up the open cell editor and the caret anew. Between the
// two calls the caret must stay on the item and the cell editor must not open or close, or
// modifyData would be applied to another item.
void TCustomViziVoduEdit::BeginCurrentItemModify(int32_t &modifyData) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->BeginCurrentItemModify(modifyData);
        return;
    }
    BeginItemModify(GetEditVDData().GetCurItemNo(), modifyData);
}

void TCustomViziVoduEdit::EndCurrentItemModify(int32_t modifyData) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->EndCurrentItemModify(modifyData);
        return;
    }
    EndItemModify(GetEditVDData().GetCurItemNo(), modifyData);
}

} // namespace vizivodu
