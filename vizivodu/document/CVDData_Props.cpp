// Item properties by index, paragraph structure, effective text styles, checkpoints and the
// saving-progress protocol of the document.
#include "vizivodu/document/CVDData.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Bullet.h"
#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Graphic.h"
#include "platform/rtl/Format.h"

namespace vizivodu {

namespace {

// Being noreturn, it lets a function that yields a value end with this call, as GetCheckpointNo
// does.
[[noreturn]] void Raise(const char16_t *message) {
    throw EViziVoduError(rtl::UnicodeString(message));
}

void CheckNotNil(TCheckpointData cp) {
    if (!cp) {
        Raise(errmsg::NilParameter);
    }
}

} // namespace

// ---- Guards and typed properties ----

void TCustomVDData::CheckItemClass(int32_t itemNo, TVDItemClass itemClass) {
    // Derived classes pass too. The typed getters and setters below call this before their
    // static_cast, which has no check of its own. The index is not tested here.
    if (!GetItem(itemNo)->GetClass()->InheritsFrom(itemClass)) {
        Raise(errmsg::WrongItemClass);
    }
}

void TCustomVDData::CheckItemIndex(int32_t itemNo) const {
    // In an empty document every index fails, 0 included.
    if (itemNo < 0 || itemNo >= ItemCount()) {
        Raise(errmsg::ItemIndexOutOfBounds);
    }
}

void TCustomVDData::GetPictureInfo(int32_t itemNo, TVDAnsiString &name, gfx::TGraphic *&gr,
                                   TVDVAlign &vAlign, TVDTag &tag) {
    CheckItemClass(itemNo, &TVDGraphicItemInfo::ClassInfo);
    auto *item = static_cast<TVDGraphicItemInfo *>(GetItem(itemNo));
    name = item->ItemText;
    gr = item->GetImage();
    vAlign = item->VAlign;
    tag = item->Tag;
}

bool TCustomVDData::SetPictureInfo(int32_t itemNo, const TVDAnsiString &name,
                                   std::unique_ptr<gfx::TGraphic> gr, TVDVAlign vAlign,
                                   const TVDTag &tag) {
    CheckItemClass(itemNo, &TVDGraphicItemInfo::ClassInfo);
    auto *item = static_cast<TVDGraphicItemInfo *>(GetItem(itemNo));
    const gfx::TGraphic *old = item->GetImage();
    // Worked out before SetImage, because gr is moved from there and its size could no longer be
    // read. Replacing a 100 x 50 picture by another of 100 x 50 with the same alignment gives
    // false, though the image itself is new; a missing old or new picture gives true.
    const bool changed = !old || !gr || old->GetWidth() != gr->GetWidth() ||
                         old->GetHeight() != gr->GetHeight() || item->VAlign != vAlign;
    item->SetImage(std::move(gr), this);
    item->VAlign = vAlign;
    item->Tag = tag;
    item->ItemText = name;
    return changed;
}

void TCustomVDData::GetControlInfo(int32_t itemNo, TVDAnsiString &name, ui::TControl *&ctrl,
                                   TVDVAlign &vAlign, TVDTag &tag) {
    CheckItemClass(itemNo, &TVDControlItemInfo::ClassInfo);
    const auto *item = static_cast<const TVDControlItemInfo *>(GetItem(itemNo));
    name = item->ItemText;
    ctrl = item->GetControl();
    vAlign = item->VAlign;
    tag = item->Tag;
}

bool TCustomVDData::SetControlInfo(int32_t itemNo, const TVDAnsiString &name, TVDVAlign vAlign,
                                   const TVDTag &tag) {
    CheckItemClass(itemNo, &TVDControlItemInfo::ClassInfo);
    auto *item = static_cast<TVDControlItemInfo *>(GetItem(itemNo));
    // Compared before the assignment below overwrites it. A new name or tag alone does not count
    // as a change.
    const bool changed = item->VAlign != vAlign;
    item->ItemText = name;
    item->VAlign = vAlign;
    item->Tag = tag;
    return changed;
}

void TCustomVDData::GetBulletInfo(int32_t itemNo, TVDAnsiString &name, int32_t &imageIndex,
                                  gfx::TCustomImageList *&imageList, TVDTag &tag) {
    CheckItemClass(itemNo, &TVDBulletItemInfo::ClassInfo);
    const auto *item = static_cast<const TVDBulletItemInfo *>(GetItem(itemNo));
    name = item->ItemText;
    imageIndex = item->ImageIndex;
    imageList = item->GetImageList();
    tag = item->Tag;
}

void TCustomVDData::SetBulletInfo(int32_t itemNo, const TVDAnsiString &name, int32_t imageIndex,
                                  gfx::TCustomImageList *, const TVDTag &tag) {
    CheckItemClass(itemNo, &TVDBulletItemInfo::ClassInfo);
    auto *item = static_cast<TVDBulletItemInfo *>(GetItem(itemNo));
    item->ImageIndex = imageIndex;
    item->Tag = tag;
    item->ItemText = name;
}

void TCustomVDData::GetHotspotInfo(int32_t itemNo, TVDAnsiString &name, int32_t &imageIndex,
                                   int32_t &hotImageIndex, gfx::TCustomImageList *&imageList,
                                   TVDTag &tag) {
    // Tested before GetBulletInfo, whose own check asks for a bullet: an item that is a bullet but
    // not a hotspot raises here, with no output parameter filled yet.
    CheckItemClass(itemNo, &TVDHotspotItemInfo::ClassInfo);
    GetBulletInfo(itemNo, name, imageIndex, imageList, tag);
    hotImageIndex = static_cast<const TVDHotspotItemInfo *>(GetItem(itemNo))->HotImageIndex;
}

void TCustomVDData::SetHotspotInfo(int32_t itemNo, const TVDAnsiString &name, int32_t imageIndex,
                                   int32_t hotImageIndex, gfx::TCustomImageList *imageList,
                                   const TVDTag &tag) {
    // As in the getter, the stricter check comes first, so an item of the wrong class raises
    // before its name, tag or image index is changed.
    CheckItemClass(itemNo, &TVDHotspotItemInfo::ClassInfo);
    SetBulletInfo(itemNo, name, imageIndex, imageList, tag);
    static_cast<TVDHotspotItemInfo *>(GetItem(itemNo))->HotImageIndex = hotImageIndex;
}

int32_t TCustomVDData::FindControlItemNo(ui::TControl *ctrl) const {
    for (int32_t i = 0; i < ItemCount(); ++i) {
        // The item itself decides whether the control is its own. The first that says yes wins,
        // and -1 means none did.
        if (GetItem(i)->OwnsControl(ctrl)) {
            return i;
        }
    }
    return -1;
}

void TCustomVDData::GetBreakInfo(int32_t itemNo, TVDStyleLength &width, TVDBreakStyle &style,
                                 TColor &color, TVDTag &tag) {
    CheckItemClass(itemNo, &TVDBreakItemInfo::ClassInfo);
    const auto *item = static_cast<const TVDBreakItemInfo *>(GetItem(itemNo));
    width = item->LineWidth;
    style = item->Style;
    color = item->Color;
    tag = item->Tag;
}

void TCustomVDData::SetBreakInfo(int32_t itemNo, TVDStyleLength width, TVDBreakStyle style,
                                 TColor color, const TVDTag &tag) {
    CheckItemClass(itemNo, &TVDBreakItemInfo::ClassInfo);
    auto *item = static_cast<TVDBreakItemInfo *>(GetItem(itemNo));
    item->LineWidth = width;
    item->Style = style;
    item->Color = color;
    item->Tag = tag;
}

void TCustomVDData::GetTextInfo(int32_t itemNo, TVDUnicodeString &text, TVDTag &tag) {
    // GetItemStyle has already replaced the paragraph-default mark, itself a negative number, by a
    // real text style, so a result still below 0 means the item is not text. The call may also
    // store a template's style number in the item, see GetActualStyle.
    if (GetItemStyle(itemNo) < 0) {
        Raise(errmsg::WrongItemClass);
    }
    tag = GetItem(itemNo)->Tag;
    text = GetItemText(itemNo);
}

TVDTag TCustomVDData::GetItemTag(int32_t itemNo) {
    return GetItem(itemNo)->Tag;
}

void TCustomVDData::SetItemTag(int32_t itemNo, const TVDTag &tag) {
    TCustomVDItemInfo *item = GetItem(itemNo);
    if (item->Tag != tag) {
        item->Tag = tag;
    }
}

TVDVAlign TCustomVDData::GetItemVAlign(int32_t itemNo) {
    CheckItemClass(itemNo, &TVDRectItemInfo::ClassInfo);
    return static_cast<TVDRectItemInfo *>(GetItem(itemNo))->VAlign;
}

void TCustomVDData::SetItemVAlign(int32_t itemNo, TVDVAlign vAlign) {
    CheckItemClass(itemNo, &TVDRectItemInfo::ClassInfo);
    static_cast<TVDRectItemInfo *>(GetItem(itemNo))->VAlign = vAlign;
}

void TCustomVDData::SetGrouped(int32_t itemNo, bool grouped) {
    GetItem(itemNo)->ItemOptions.Set(vdioGroupWithNext, grouped);
}

TVDItemOptions TCustomVDData::GetItemOptions(int32_t itemNo) {
    return GetItem(itemNo)->ItemOptions;
}

// ---- Extra properties ----

bool TCustomVDData::SetItemExtraIntProperty(int32_t itemNo, TVDExtraItemProperty prop,
                                            int32_t value) {
    // Goes through the Ex method so that the animator and sequence updates there happen for these
    // properties too.
    return SetItemExtraIntPropertyEx(itemNo, prop, value);
}

bool TCustomVDData::GetItemExtraIntProperty(int32_t itemNo, TVDExtraItemProperty prop,
                                            int32_t &value) {
    return GetItem(itemNo)->GetExtraIntProperty(prop, value);
}

bool TCustomVDData::SetItemExtraIntPropertyEx(int32_t itemNo, int32_t prop, int32_t value) {
    TCustomVDItemInfo *item = GetItem(itemNo);
    const bool accepted = item->SetExtraIntPropertyEx(prop, value);
    // A width or height refreshes the animator whatever the item answered; an animation interval
    // does so just when the item accepted it.
    if (prop == vdepImageWidth || prop == vdepImageHeight ||
        (prop == vdepAnimationInterval && accepted)) {
        item->UpdateAnimator(this);
    }
    // A new start value or reset can shift the numbers of later items, so counting is done again
    // from this one. A new number type alters how this item's number is shown and no counter, so
    // its display string is enough.
    if (auto *seq = dynamic_cast<TVDSeqItemInfo *>(item)) {
        if (prop == TVDSeqItemInfo::PropStartFrom || prop == TVDSeqItemInfo::PropReset) {
            RecountSequencesFrom(*seq);
        } else if (prop == TVDSeqItemInfo::PropNumberType) {
            seq->CalcDisplayString(GetSeqList(false));
        }
    }
    return accepted;
}

void TCustomVDData::RecountSequencesFrom(TVDSeqItemInfo &item) {
    // Counting starts at the item's own place in the list, so the items before it are not
    // recounted. Without a list there is nothing to do.
    if (TVDSeqList *list = GetSeqList(false)) {
        list->RecalcCounters(item.GetIndexInList(list), GetVDStyle(), true);
    }
}

bool TCustomVDData::GetItemExtraIntPropertyEx(int32_t itemNo, int32_t prop, int32_t &value) {
    return GetItem(itemNo)->GetExtraIntPropertyEx(prop, value);
}

bool TCustomVDData::SetItemExtraStrProperty(int32_t itemNo, TVDExtraItemStrProperty prop,
                                            const rtl::UnicodeString &value) {
    // Unlike the integer version, this goes straight to the item and not through the Ex method,
    // which holds the sequence updates.
    return GetItem(itemNo)->SetExtraStrProperty(prop, value);
}

bool TCustomVDData::GetItemExtraStrProperty(int32_t itemNo, TVDExtraItemStrProperty prop,
                                            rtl::UnicodeString &value) {
    return GetItem(itemNo)->GetExtraStrProperty(prop, value);
}

bool TCustomVDData::SetItemExtraStrPropertyEx(int32_t itemNo, int32_t prop,
                                              const rtl::UnicodeString &value) {
    TCustomVDItemInfo *item = GetItem(itemNo);
    const bool accepted = item->SetExtraStrPropertyEx(prop, value);
    if (auto *seq = dynamic_cast<TVDSeqItemInfo *>(item)) {
        // A property that lays out the whole document again renumbers: a new name, a note's own
        // mark given or taken.
        if (seq->GetExtraStrPropertyReformat(prop) == vdrfFull) {
            // Covers this item's text as well as the numbers after it, which is why the format
            // string is handled as the lesser case below.
            RecountSequencesFrom(*seq);
        } else if (prop == TVDSeqItemInfo::StrPropFormatString) {
            seq->CalcDisplayString(GetSeqList(false));
        }
    }
    return accepted;
}

bool TCustomVDData::GetItemExtraStrPropertyEx(int32_t itemNo, int32_t prop,
                                              rtl::UnicodeString &value) {
    return GetItem(itemNo)->GetExtraStrPropertyEx(prop, value);
}

// ---- Paragraph structure ----

bool TCustomVDData::IsFromNewLine(int32_t itemNo) {
    // True for the first item of a paragraph and also for one that follows a line break inside it
    // (vdioBR); IsParaStart is true for the former alone. For three items with no option,
    // vdioSameAsPrev and vdioBR this gives true, false, true, and IsParaStart gives true, false,
    // false.
    return !GetItem(itemNo)->ItemOptions.Contains(vdioSameAsPrev);
}

bool TCustomVDData::IsParaStart(int32_t itemNo) {
    const TVDItemOptions o = GetItem(itemNo)->ItemOptions;
    return !o.Contains(vdioSameAsPrev) && !o.Contains(vdioBR);
}

int32_t TCustomVDData::GetItemPara(int32_t itemNo) {
    return GetItem(itemNo)->ParaNo;
}

bool TCustomVDData::GetPageBreaksBeforeItems(int32_t index) {
    CheckItemIndex(index);
    return GetItem(index)->GetPageBreakBefore();
}

void TCustomVDData::SetPageBreaksBeforeItems(int32_t index, bool value) {
    CheckItemIndex(index);
    // With a marker at 4 and its text at 5, a call for 5 sets the break on 4. For index 0 there is
    // no item before to look at.
    if (index > 0 && GetItem(index - 1)->StyleNo == StyleNoListMarker) {
        --index; // the marker is the first item of its paragraph
    }
    GetItem(index)->SetPageBreakBefore(value);
}

bool TCustomVDData::GetClearLeft(int32_t index) {
    CheckItemIndex(index);
    return GetItem(index)->GetClearLeft();
}

void TCustomVDData::SetClearLeft(int32_t index, bool value) {
    CheckItemIndex(index);
    GetItem(index)->SetClearLeft(value);
}

bool TCustomVDData::GetClearRight(int32_t index) {
    CheckItemIndex(index);
    return GetItem(index)->GetClearRight();
}

void TCustomVDData::SetClearRight(int32_t index, bool value) {
    CheckItemIndex(index);
    GetItem(index)->SetClearRight(value);
}

// Gives all items of one paragraph the paragraph style of its first item: styles 2, 0, 0 become 2,
// 2, 2. Needed when an edit has joined items of different styles, as the other methods read ParaNo
// from the single item.
void TCustomVDData::SpreadParaNoInPara(int32_t itemNo) {
    if (ItemCount() == 0) {
        return;
    }
    // An index past the end is taken as the last item, so a caller may pass a position whose items
    // have just been deleted.
    itemNo = std::min(itemNo, ItemCount() - 1);
    const int32_t first = GetFirstParaItem(itemNo);
    const int32_t paraNo = GetItem(first)->ParaNo;
    for (int32_t i = first + 1; i < ItemCount() && !IsParaStart(i); ++i) {
        GetItem(i)->ParaNo = paraNo;
    }
}

int32_t TCustomVDData::GetFirstParaItem(int32_t itemNo) {
    // Item 0 ends the search whatever its options say, so a first item wrongly marked as a
    // continuation still gives a valid index.
    while (itemNo > 0 && !IsParaStart(itemNo)) {
        --itemNo;
    }
    return itemNo;
}

int32_t TCustomVDData::GetFirstParaSectionItem(int32_t itemNo) {
    // Stops at a line break inside the paragraph too, where GetFirstParaItem would go on to the
    // paragraph's start.
    while (itemNo > 0 && !IsFromNewLine(itemNo)) {
        --itemNo;
    }
    return itemNo;
}

void TCustomVDData::ExpandToPara(int32_t itemNo1, int32_t itemNo2, int32_t &firstItemNo,
                                 int32_t &lastItemNo) {
    // Widens a range to whole paragraphs: with paragraphs 0 to 2 and 3 to 5, the range 1 to 4
    // becomes 0 to 5. itemNo1 must not be greater than itemNo2, as each end is moved outwards on
    // its own.
    firstItemNo = GetFirstParaItem(itemNo1);
    lastItemNo = itemNo2;
    while (lastItemNo + 1 < ItemCount() && !IsParaStart(lastItemNo + 1)) {
        ++lastItemNo;
    }
}

void TCustomVDData::ExpandToParaSection(int32_t itemNo1, int32_t itemNo2, int32_t &firstItemNo,
                                        int32_t &lastItemNo) {
    // The same for the stretches between line breaks. In a paragraph of items 0 to 3 with a break
    // before 2, the range 1 to 1 becomes 0 to 1, where ExpandToPara gives 0 to 3.
    firstItemNo = GetFirstParaSectionItem(itemNo1);
    lastItemNo = itemNo2;
    while (lastItemNo + 1 < ItemCount() && !IsFromNewLine(lastItemNo + 1)) {
        ++lastItemNo;
    }
}

// ---- Effective text style ----

int32_t TCustomVDData::GetParaDefaultTextStyle(int32_t paraNo) {
    TVDStyle *style = GetVDStyle();
    // Without a style sheet, or when the paragraph style names no text style, the answer is style
    // 0. The result is thus never negative, which GetActualStyle relies on to tell text from other
    // items.
    const int32_t def = style ? style->GetParaStyles().GetItem(paraNo).GetDefStyleNo() : -1;
    return def >= 0 ? def : 0;
}

int32_t TCustomVDData::GetItemStyle(int32_t itemNo) {
    return GetActualStyle(*GetItem(itemNo));
}

int32_t TCustomVDData::GetActualStyle(TCustomVDItemInfo &item) {
    int32_t s = item.StyleNo;
    if (s == StyleNoParaDefault) {
        s = GetParaDefaultTextStyle(item.ParaNo);
    }
    // Still negative after the paragraph default is resolved: the number marks a kind of item,
    // such as a list marker, and is returned as it is, without asking the templates.
    if (s < 0) {
        return s;
    }
    const int32_t a = GetStyleFromStyleTemplate(s, item.ParaNo);
    // Reading the style can change the item: if the template lookup turns 3 into 7, 7 is stored
    // and returned. An item set to the paragraph default keeps that mark, so that it goes on
    // following its paragraph's style.
    if (a != item.StyleNo && item.StyleNo != StyleNoParaDefault) {
        ModifyStyleNoByTemplate(item, a);
    }
    return a;
}

// Like GetActualStyle, but for a non-text item it resolves the text style associated with it. A
// negative result means that it has none.
int32_t TCustomVDData::GetActualTextStyle(TCustomVDItemInfo &item) {
    if (item.IsText()) {
        return GetActualStyle(item);
    }
    const int32_t stored = item.GetAssociatedTextStyleNo();
    int32_t s = stored == StyleNoParaDefault ? GetParaDefaultTextStyle(item.ParaNo) : stored;
    if (s < 0) {
        return s;
    }
    const int32_t a = GetStyleFromStyleTemplate(s, item.ParaNo);
    // Compared with the stored number, not with s, so that the paragraph-default mark is left in
    // place here as well.
    if (a != stored && stored != StyleNoParaDefault) {
        ModifyStyleNoByTemplate(item, a);
    }
    return a;
}

// Resolves a pair of numbers with no item at hand, so unlike the two methods above it stores
// nothing.
int32_t TCustomVDData::GetActualStyleEx(int32_t styleNo, int32_t paraNo) {
    if (styleNo == StyleNoParaDefault) {
        styleNo = GetParaDefaultTextStyle(paraNo);
    }
    return styleNo < 0 ? styleNo : GetStyleFromStyleTemplate(styleNo, paraNo);
}

void TCustomVDData::ModifyStyleNoByTemplate(TCustomVDItemInfo &item, int32_t newStyleNo) {
    // The StyleNo of a non-text item tells its kind and must not be overwritten; such an item
    // keeps its text style separately.
    if (item.IsText()) {
        item.StyleNo = newStyleNo;
    } else {
        item.SetAssociatedTextStyleNo(newStyleNo);
    }
}

int32_t TCustomVDData::GetFirstTextStyleNo(bool onlyWithEmptyTags) {
    for (int32_t i = 0; i < ItemCount(); ++i) {
        TCustomVDItemInfo *item = GetItem(i);
        if (item->IsText() && (!onlyWithEmptyTags || item->Tag.empty())) {
            // Goes through GetActualStyle, so the item found may have its style number updated.
            // Without a matching text item the answer is 0.
            return GetActualStyle(*item);
        }
    }
    return 0;
}

int32_t TCustomVDData::GetFirstParaStyleNo() {
    return ItemCount() == 0 ? 0 : GetItem(0)->ParaNo;
}

// ---- Checkpoints ----

TCheckpointData TCustomVDData::GetFirstCheckpoint() {
    // NotAddedCP is a checkpoint not yet tied to an item. It is outside the linked list but counts
    // as coming after it, so it is first only when the list is empty. The methods below keep to
    // this order.
    return FirstCP ? FirstCP : NotAddedCP;
}

TCheckpointData TCustomVDData::GetLastCheckpoint() {
    return NotAddedCP ? NotAddedCP : LastCP;
}

TCheckpointData TCustomVDData::GetNextCheckpoint(TCheckpointData cp) {
    CheckNotNil(cp);
    // Nothing follows it, and it has to be tested first, since its own links are not part of the
    // list.
    if (cp == NotAddedCP) {
        return nullptr;
    }
    return cp->Next ? cp->Next : NotAddedCP;
}

TCheckpointData TCustomVDData::GetPrevCheckpoint(TCheckpointData cp) {
    CheckNotNil(cp);
    // Its predecessor is the end of the list, which is null when no checkpoint is linked.
    return cp == NotAddedCP ? LastCP : cp->Prev;
}

TCheckpointData TCustomVDData::GetItemCheckpoint(int32_t itemNo) {
    return GetItem(itemNo)->Checkpoint;
}

TCheckpointData TCustomVDData::FindCheckpointByName(const rtl::UnicodeString &name) {
    // Among equal names the one nearest the start of the document is found, and the checkpoint not
    // yet added comes last.
    for (TVDCPInfo *cp = FirstCP; cp; cp = cp->Next) {
        if (cp->Name == name) {
            return cp;
        }
    }
    return NotAddedCP && NotAddedCP->Name == name ? NotAddedCP : nullptr;
}

TCheckpointData TCustomVDData::FindCheckpointByTag(const TVDTag &tag) {
    for (TVDCPInfo *cp = FirstCP; cp; cp = cp->Next) {
        if (cp->Tag == tag) {
            return cp;
        }
    }
    return NotAddedCP && NotAddedCP->Tag == tag ? NotAddedCP : nullptr;
}

TCheckpointData TCustomVDData::GetCheckpointByNo(int32_t no) {
    if (no < 0 || no >= CPCount) {
        throw EViziVoduError(rtl::Format(rtl::UnicodeString(errmsg::InvalidCheckpointIndex), {no}));
    }
    // CPCount includes the checkpoint not yet added, which has the highest number: with three
    // linked ones and this one the count is 4, and number 3 is the one returned here.
    if (NotAddedCP && no == CPCount - 1) {
        return NotAddedCP;
    }
    TVDCPInfo *cp = FirstCP;
    for (int32_t i = 0; cp && i < no; ++i) {
        cp = cp->Next;
    }
    return cp;
}

int32_t TCustomVDData::GetCheckpointItemNo(TCheckpointData cp) {
    CheckNotNil(cp);
    if (cp == NotAddedCP) {
        return -1;
    }
    const int32_t itemNo = GetItemNo(cp->ItemInfo);
    // The checkpoint refers to an item that this document does not hold, for example because it
    // was taken from another one.
    if (itemNo < 0) {
        Raise(errmsg::InvalidCheckpointData);
    }
    return itemNo;
}

int32_t TCustomVDData::GetCheckpointNo(TCheckpointData cp) {
    CheckNotNil(cp);
    int32_t no = 0;
    for (TVDCPInfo *c = FirstCP; c; c = c->Next, ++no) {
        if (c == cp) {
            return no;
        }
    }
    // The loop has left no at the number of linked checkpoints, which is the number
    // GetCheckpointByNo uses for this one.
    if (cp == NotAddedCP) {
        return no;
    }
    Raise(errmsg::InvalidCheckpointData);
}

void TCustomVDData::GetCheckpointInfo(TCheckpointData cp, TVDTag &tag, rtl::UnicodeString &name,
                                      bool &raiseEvent) {
    CheckNotNil(cp);
    tag = cp->Tag;
    name = cp->Name;
    raiseEvent = cp->RaiseEvent;
}

void TCustomVDData::SetCheckpointInfo(int32_t itemNo, const TVDTag &tag,
                                      const rtl::UnicodeString &name, bool raiseEvent) {
    TCustomVDItemInfo *item = GetItem(itemNo);
    if (!item->Checkpoint) {
        CreateItemCheckpoint(itemNo, tag, raiseEvent, name);
        return;
    }
    // An existing checkpoint is changed in place, so its position in the list and pointers to it
    // stay valid.
    item->Checkpoint->Tag = tag;
    item->Checkpoint->Name = name;
    item->Checkpoint->RaiseEvent = raiseEvent;
}

bool TCustomVDData::RemoveCheckpoint(int32_t itemNo) {
    TCustomVDItemInfo *item = GetItem(itemNo);
    if (!item->Checkpoint) {
        return false;
    }
    FreeCheckpoint(item->Checkpoint, true, true);
    return true;
}

void TCustomVDData::CreateItemCheckpoint(int32_t itemNo, const TVDTag &tag, bool raiseEvent,
                                         const rtl::UnicodeString &name) {
    TCustomVDItemInfo *item = GetItem(itemNo);
    if (item->Checkpoint) {
        Raise(errmsg::CheckpointExists);
    }
    auto cp = std::make_unique<TVDCPInfo>();
    cp->Tag = tag;
    cp->Name = name;
    cp->RaiseEvent = raiseEvent;
    cp->ItemInfo = item;
    // The item and the count must be updated before UpdateCPPos. The renumbering there finds the
    // new checkpoint through its item and stops after CPCount of them; with the old count it would
    // miss the last one in the document. After release() no smart pointer owns it, so it has to be
    // freed explicitly.
    item->Checkpoint = cp.release();
    ++CPCount;
    UpdateCPPos(*item->Checkpoint, itemNo);
}

void TCustomVDData::UpdateCPPos(TVDCPInfo &cp, int32_t itemNo) {
    // With -1 the checkpoint is left out of the list. Otherwise its place is decided by ItemNo as
    // renumbered below, not by this parameter.
    if (itemNo == -1) {
        return;
    }
    // Stored item numbers go stale when items are inserted or deleted, and the comparisons below
    // need current ones.
    RefreshCheckpointItemNos();
    cp.Next = cp.Prev = nullptr;
    // Links cp after prev, or at the front when prev is null, and keeps both directions as well as
    // FirstCP and LastCP in step. cp.Next is read before prev->Next is overwritten, or the rest of
    // the list would be lost.
    auto insertAfter = [&](TVDCPInfo *prev) {
        cp.Prev = prev;
        cp.Next = prev ? prev->Next : FirstCP;
        if (cp.Next) {
            cp.Next->Prev = &cp;
        } else {
            LastCP = &cp;
        }
        if (prev) {
            prev->Next = &cp;
        } else {
            FirstCP = &cp;
        }
    };
    if (!FirstCP) {
        FirstCP = LastCP = &cp;
    } else if (cp.ItemNo < FirstCP->ItemNo) {
        insertAfter(nullptr);
    } else if (cp.ItemNo < LastCP->ItemNo) {
        // With checkpoints at items 2, 5 and 9, a new one at 7 walks from 2 to 5, stops because 9
        // is greater, and goes in between 5 and 9. One at 1 goes to the front and one at 12 to the
        // end, both without a walk.
        TVDCPInfo *prev = FirstCP;
        while (prev->Next && prev->Next->ItemNo <= cp.ItemNo) {
            prev = prev->Next;
        }
        insertAfter(prev);
    } else {
        insertAfter(LastCP);
    }
}

void TCustomVDData::RefreshCheckpointItemNos() {
    int32_t seen = 0;
    // Ends early once CPCount checkpoints have been met. One not yet added is counted but sits on
    // no item, so with it the loop runs through all items.
    for (int32_t i = 0; i < ItemCount() && seen < CPCount; ++i) {
        if (TVDCPInfo *cp = GetItem(i)->Checkpoint) {
            cp->ItemNo = i;
            ++seen;
        }
    }
}

TVDCPInfo *TCustomVDData::FindCheckpointBeforeItem(int32_t itemNo) {
    RefreshCheckpointItemNos();
    TVDCPInfo *found = nullptr;
    // The list is in item order, so the first checkpoint not before itemNo ends the search. With
    // checkpoints at 2, 5 and 9, item 5 gives the one at 2, and item 2 gives null.
    for (TVDCPInfo *cp = FirstCP; cp && cp->ItemNo < itemNo; cp = cp->Next) {
        found = cp;
    }
    return found;
}

// ---- Saving support ----

TVDFSaveScope TCustomVDData::GetVDFSaveScope(bool selectionOnly) {
    if (selectionOnly) {
        return vdfss_Selection;
    }
    // The flag is looked up in the root, so that a nested document, such as a cell, gets the same
    // answer as the whole.
    return GetAbsoluteRootData()->State.Contains(vdstSavingPage) ? vdfss_FullInPage : vdfss_Full;
}

bool TCustomVDData::SaveProgressInit(int32_t &progress, int32_t max, TVDLongOperation operation) {
    progress = 0;
    // With 1000 steps or fewer nothing is reported. The caller must keep the result and call
    // SaveProgressRun and SaveProgressDone just when it is true, as they do not test it again.
    const bool report = max > 1000 && IsAssignedOnProgress();
    if (report) {
        DoProgress(operation, vdpstgStarting, 0);
    }
    return report;
}

void TCustomVDData::SaveProgressRun(int32_t &progress, int32_t position, int32_t max,
                                    TVDLongOperation operation) {
    const int32_t percent =
        max == 0 ? 0 : static_cast<int32_t>((int64_t{position} * 100 + max / 2) / max);
    // An event is sent just when the percentage differs from the last one, so a long save does not
    // raise one for each step. Since progress starts at 0, the first running event comes with a
    // nonzero value.
    if (percent != progress) {
        progress = percent;
        DoProgress(operation, vdpstgRunning, percent);
    }
}

void TCustomVDData::SaveProgressDone(TVDLongOperation operation) {
    DoProgress(operation, vdpstgEnding, 0);
}

} // namespace vizivodu
