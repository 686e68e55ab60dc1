// The document: construction, the paragraph rules and the Add family, the checkpoint chain,
// deleting and clearing, item text in its encodings, code-page queries, and moving item lists
// between documents.
#include "vizivodu/document/CVDData.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDItemEnds.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Bullet.h"
#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDItemsChange.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDMovedItems.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Graphic.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/WinControl.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace vizivodu {

namespace {

// Frees a checkpoint that the chain (or the pending slot) owned.
void DisposeCheckpoint(TVDCPInfo *&cp) {
    std::unique_ptr<TVDCPInfo> owner(cp);
    cp = nullptr;
}

std::function<void()> &SystemBeepHandler() {
    static std::function<void()> handler;
    return handler;
}

// Items first .. first + count - 1 leave doc whole, their checkpoints leave its chain, before
// any item's end is told; then each is told of and freed: a handler of the item actions meets the
// document without them, not with holes where they stood, and may read, lay out, add to or clear
// it. A deletion held (TVDItemEndsHeld) leaves the telling to its holder.
void RemoveThenTell(TCustomVDData &doc, int32_t first, int32_t count, bool clearing) {
    if (count <= 0) {
        return;
    }
    for (int32_t i = first; i < first + count; ++i) {
        if (TCustomVDItemInfo *inside = doc.GetItem(i)) {
            LeaveListsInside(*inside, clearing);
            if (inside->Checkpoint) {
                doc.UnlinkCheckpoint(*inside->Checkpoint, false);
            }
        }
    }
    TVDItemEnds own(doc, clearing);
    TVDItemEnds *held = clearing ? nullptr : TVDItemEndsHeld::Of(doc);
    TVDItemEnds &ends = held ? *held : own;
    std::vector<std::unique_ptr<TCustomVDItemInfo>> items;
    for (int32_t i = first; i < first + count; ++i) {
        items.push_back(doc.GetItems().ReleaseObject(i));
    }
    doc.GetItems().Delete(first, count);
    for (size_t k = 0; k < items.size(); ++k) {
        ends.Add(first + static_cast<int32_t>(k), std::move(items[k]));
    }
    if (!held) {
        own.Tell();
    }
}

// Whether doc is a cell of a table (a document inside a table item).
bool IsTableCell(TCustomVDData &doc) {
    TCustomVDData *parent = doc.GetParentData();
    if (!parent) {
        return false;
    }
    int32_t itemNo = -1;
    std::unique_ptr<TVDStoreSubVDData> location;
    doc.GetParentInfo(itemNo, location);
    return itemNo >= 0 && itemNo < parent->ItemCount() &&
           parent->GetItem(itemNo)->StyleNo == StyleNoTable;
}

// The item just appended joins its lists where it stands: a handler told of its going in may
// have appended items after it (the last item is then the handler's, and the item joined no
// list), or taken it away.
void ListAppended(TCustomVDData &doc, const TCustomVDItemInfo &added) {
    int32_t at = doc.ItemCount() - 1;
    if (at < 0 || doc.GetItem(at) != &added) {
        at = doc.GetItemNo(&added);
    }
    if (at >= 0) {
        doc.DoOnAddSpecialItem(at);
    }
}

} // namespace

void KeepLineInEmptyCell(TCustomVDData &doc) {
    if (doc.ItemCount() == 0 && IsTableCell(doc)) {
        doc.AddNL(u"", 0, 0);
    }
}

void SystemBeep() {
    if (SystemBeepHandler()) {
        SystemBeepHandler()();
    } else {
        ui::MessageBeep();
    }
}

void SetSystemBeepHandler(std::function<void()> handler) {
    SystemBeepHandler() = std::move(handler);
}

void TCustomVDData::Beep() {
    TVDStyle *style = GetVDStyle();
    if (style && style->GetUseSound()) {
        SystemBeep();
    }
}

TCustomVDData::TCustomVDData() {
    if (!SharesItems()) {
        FOwnItems = std::make_unique<TVDItemList>();
        FItems = FOwnItems.get();
    }
}

TCustomVDData::~TCustomVDData() {
    Clear();
}

// ---- The paragraph rules and the Add family ----

void TCustomVDData::PrepareItemForAdding(TCustomVDItemInfo &item) {
    const int32_t count = ItemCount();
    TCustomVDItemInfo *last = count > 0 ? GetItem(count - 1) : nullptr;
    if (item.ParaNo == -1 && last && !last->GetBoolValue(vdbpFullWidth)) {
        item.SetSameAsPrev(true);
        item.ParaNo = last->ParaNo;
        return;
    }
    if (last && last->StyleNo == StyleNoListMarker) {
        // A marker is never the last item of its paragraph when something follows it.
        AddNLR({}, 0, -1);
    }
    item.ItemOptions.Exclude(vdioSameAsPrev);
    const bool fullWidth = item.GetBoolValue(vdbpFullWidth);
    const bool br =
        (item.ItemOptions.Contains(vdioBR) || !FAllowNewPara) && !fullWidth && ItemCount() > 0;
    item.ItemOptions.Set(vdioBR, br);
    if (item.ParaNo == -1) {
        item.ParaNo = 0;
    }
}

void TCustomVDData::AddItemR(TVDRawByteString text, std::unique_ptr<TCustomVDItemInfo> item,
                             bool adjustPara) {
    if (adjustPara) {
        PrepareItemForAdding(*item);
    }
    if (item->Checkpoint) {
        TVDCPInfo *carried = item->Checkpoint;
        item->Checkpoint = nullptr;
        AddCarriedCheckpoint(*carried);
        DisposeCheckpoint(carried);
    }
    AddItemAsIsR(std::move(text), std::move(item));
}

// A copied item's checkpoint stays persistent (a checkpoint already pending wins).
void TCustomVDData::AddCarriedCheckpoint(const TVDCPInfo &carried) {
    const bool pending = NotAddedCP != nullptr;
    AddNamedCheckpointExTag(carried.Name, carried.RaiseEvent, carried.Tag);
    if (!pending) {
        NotAddedCP->Persistent = carried.Persistent;
    }
}

void TCustomVDData::AddItemAsIsR(TVDRawByteString text, std::unique_ptr<TCustomVDItemInfo> item) {
    const TVDItemsChange change(*this, ItemCount());
    if (item->Checkpoint) {
        // The carried checkpoint stays with the document that owns it; a copy becomes pending.
        const TVDCPInfo &carried = *item->Checkpoint;
        item->Checkpoint = nullptr;
        AddCarriedCheckpoint(carried);
    }
    item->Inserting(this, text, !State.Contains(vdstClearing));
    // The pending checkpoint joins the chain only after the notice: a handler there that cleared
    // the document freed the chain (and the checkpoint with it), and one that added items gave
    // it to the first of them.
    SetCP(*item, LastCP, NotAddedCP);
    TCustomVDItemInfo &added = *item;
    FItems->AddObject(std::move(text), std::move(item));
    added.Inserted(this, ItemCount() - 1);
}

void TCustomVDData::AddItem(const rtl::UnicodeString &text,
                            std::unique_ptr<TCustomVDItemInfo> item) {
    PrepareItemForAdding(*item);
    TVDRawByteString stored =
        StringToItemText(text, item->ItemOptions.Contains(vdioUnicode), GetItemCodePage2(*item));
    const TCustomVDItemInfo &added = *item;
    AddItemR(std::move(stored), std::move(item), false);
    ListAppended(*this, added);
}

void TCustomVDData::AddNLRTag(TVDRawByteString s, int32_t styleNo, int32_t paraNo,
                              const TVDTag &tag) {
    std::unique_ptr<TCustomVDItemInfo> item = ViziVoduTextItemClass->Create(this);
    item->StyleNo = styleNo < 0 ? StyleNoParaDefault : styleNo;
    item->ParaNo = paraNo;
    item->Tag = tag;
    PrepareItemForAdding(*item);
    const int32_t resolved = GetActualStyle(*item);
    if (TVDStyle *style = GetVDStyle()) {
        if (style->GetTextStyles().GetItem(resolved).GetUnicode()) {
            item->ItemOptions.Include(vdioUnicode);
        }
    }
    if (s.find('\t') != TVDRawByteString::npos) {
        s = ReplaceTabs(s, resolved, false);
    }
    AddItemR(std::move(s), std::move(item), false);
}

void TCustomVDData::AddNLR(TVDRawByteString s, int32_t styleNo, int32_t paraNo) {
    AddNLRTag(std::move(s), styleNo, paraNo, {});
}

int32_t TCustomVDData::ParaNoForAdding(int32_t paraNo) {
    if (paraNo != -1) {
        return paraNo;
    }
    const int32_t count = ItemCount();
    TCustomVDItemInfo *last = count > 0 ? GetItem(count - 1) : nullptr;
    return last && !last->GetBoolValue(vdbpFullWidth) ? last->ParaNo : 0;
}

void TCustomVDData::AddNLATag(const TVDAnsiString &s, int32_t styleNo, int32_t paraNo,
                              const TVDTag &tag) {
    if (styleNo < 0) {
        styleNo = StyleNoParaDefault;
    }
    if (TVDStyle *style = GetVDStyle()) {
        const int32_t actual = GetActualStyleEx(styleNo, ParaNoForAdding(paraNo));
        if (style->GetTextStyles().GetItem(actual).GetUnicode()) {
            AddNLRTag(AnsiToRawUnicode(GetStyleCodePage(actual), s), styleNo, paraNo, tag);
            return;
        }
    }
    AddNLRTag(s, styleNo, paraNo, tag);
}

void TCustomVDData::AddNLWTagRaw(const TVDRawByteString &s, int32_t styleNo, int32_t paraNo,
                                 const TVDTag &tag) {
    if (styleNo < 0) {
        styleNo = StyleNoParaDefault;
    }
    if (TVDStyle *style = GetVDStyle()) {
        const int32_t actual = GetActualStyleEx(styleNo, ParaNoForAdding(paraNo));
        if (!style->GetTextStyles().GetItem(actual).GetUnicode()) {
            AddNLRTag(RawUnicodeToAnsi(GetStyleCodePage(actual), s), styleNo, paraNo, tag);
            return;
        }
    }
    AddNLRTag(s, styleNo, paraNo, tag);
}

void TCustomVDData::AddNLWTag(std::u16string_view s, int32_t styleNo, int32_t paraNo,
                              const TVDTag &tag) {
    AddNLWTagRaw(StringToRawUnicode(s), styleNo, paraNo, tag);
}

void TCustomVDData::AddFmt(const rtl::UnicodeString &formatStr,
                           std::initializer_list<rtl::TVarRec> args, int32_t styleNo,
                           int32_t paraNo) {
    AddNLTag(rtl::Format(formatStr, args), styleNo, paraNo, {});
}

void TCustomVDData::AddTab(int32_t textStyleNo, int32_t paraNo) {
    auto tab = std::make_unique<TVDTabItemInfo>(this);
    tab->StyleNo = StyleNoTab;
    tab->SetAssociatedTextStyleNo(textStyleNo);
    tab->ParaNo = paraNo;
    AddItemR({}, std::move(tab), true);
}

void TCustomVDData::AddBreakExTag(TVDStyleLength width, TVDBreakStyle style, TColor color,
                                  const TVDTag &tag) {
    auto item = std::make_unique<TVDBreakItemInfo>(this);
    item->LineWidth = width;
    item->Style = style;
    item->Color = color;
    item->ParaNo = 0;
    item->Tag = tag;
    AddItemR({}, std::move(item), true);
}

void TCustomVDData::AddBreakTag(const TVDTag &tag) {
    AddBreakExTag(1, vdbsLine, gfx::clNone, tag);
}

void TCustomVDData::AddPictureExTag(const TVDAnsiString &name, std::unique_ptr<gfx::TGraphic> gr,
                                    int32_t paraNo, TVDVAlign vAlign, const TVDTag &tag) {
    auto item = std::make_unique<TVDGraphicItemInfo>(this, std::move(gr), vAlign);
    item->ParaNo = paraNo;
    item->Tag = tag;
    AddItemR(name, std::move(item), true);
}

void TCustomVDData::AddHotPictureTag(const TVDAnsiString &name, std::unique_ptr<gfx::TGraphic> gr,
                                     int32_t paraNo, TVDVAlign vAlign, const TVDTag &tag) {
    auto item = std::make_unique<TVDHotGraphicItemInfo>(this, std::move(gr), vAlign);
    item->ParaNo = paraNo;
    item->Tag = tag;
    AddItemR(name, std::move(item), true);
}

void TCustomVDData::AddControlExTag(const TVDAnsiString &name, std::unique_ptr<ui::TControl> ctrl,
                                    int32_t paraNo, TVDVAlign vAlign, const TVDTag &tag) {
    ui::TControl *control = ctrl.get();
    auto item = std::make_unique<TVDControlItemInfo>(this, std::move(ctrl), vAlign);
    item->ParaNo = paraNo;
    item->Tag = tag;
    AddItemR(name, std::move(item), true);
    if (control) {
        control->SetParent(dynamic_cast<ui::TWinControl *>(GetParentControl()));
    }
}

void TCustomVDData::AddControlEx(const TVDAnsiString &name, std::unique_ptr<ui::TControl> ctrl,
                                 int32_t paraNo, TVDVAlign vAlign) {
    AddControlExTag(name, std::move(ctrl), paraNo, vAlign, {});
}

void TCustomVDData::AddBulletExTag(const TVDAnsiString &name, int32_t imageIndex,
                                   gfx::TCustomImageList *imageList, int32_t paraNo,
                                   const TVDTag &tag) {
    auto item = std::make_unique<TVDBulletItemInfo>(this, imageIndex, imageList, vdvaBaseline);
    item->ParaNo = paraNo;
    item->Tag = tag;
    AddItemR(name, std::move(item), true);
}

void TCustomVDData::AddHotspotExTag(const TVDAnsiString &name, int32_t imageIndex,
                                    int32_t hotImageIndex, gfx::TCustomImageList *imageList,
                                    int32_t paraNo, const TVDTag &tag) {
    auto item = std::make_unique<TVDHotspotItemInfo>(this, imageIndex, hotImageIndex, imageList,
                                                     vdvaBaseline);
    item->ParaNo = paraNo;
    item->Tag = tag;
    AddItemR(name, std::move(item), true);
}

int32_t TCustomVDData::AddNamedCheckpointExTag(const rtl::UnicodeString &cpName, bool raiseEvent,
                                               const TVDTag &tag) {
    if (NotAddedCP) {
        return CPCount - 1;
    }
    auto cp = std::make_unique<TVDCPInfo>();
    cp->Name = cpName;
    cp->RaiseEvent = raiseEvent;
    cp->Tag = tag;
    NotAddedCP = cp.release();
    return CPCount++;
}

// ---- The checkpoint chain ----

void TCustomVDData::SetCP(TCustomVDItemInfo &item, TVDCPInfo *&prevCP, TVDCPInfo *&cp) {
    if (!cp) {
        return;
    }
    cp->Prev = prevCP;
    cp->Next = prevCP ? prevCP->Next : FirstCP;
    if (cp->Next) {
        cp->Next->Prev = cp;
    }
    if (prevCP) {
        prevCP->Next = cp;
    } else {
        FirstCP = cp;
    }
    if (prevCP == LastCP) {
        LastCP = cp;
    }
    cp->ItemInfo = &item;
    item.Checkpoint = cp;
    cp = nullptr;
}

void TCustomVDData::UnlinkCheckpoint(TVDCPInfo &cp, bool decCPCount) {
    if (cp.Prev) {
        cp.Prev->Next = cp.Next;
    } else if (FirstCP == &cp) {
        FirstCP = cp.Next;
    }
    if (cp.Next) {
        cp.Next->Prev = cp.Prev;
    } else if (LastCP == &cp) {
        LastCP = cp.Prev;
    }
    cp.Next = cp.Prev = nullptr;
    cp.ItemInfo = nullptr;
    if (decCPCount) {
        --CPCount;
    }
}

void TCustomVDData::FreeCheckpoint(TVDCPInfo *&cp, bool adjustLinks, bool decCPCount) {
    if (!cp) {
        return;
    }
    if (adjustLinks) {
        UnlinkCheckpoint(*cp, false);
    }
    DisposeCheckpoint(cp);
    if (decCPCount) {
        --CPCount;
    }
}

// ---- Deleting and clearing ----

void TCustomVDData::DeleteItems(int32_t firstItemNo, int32_t count) {
    if (SharesItems() || firstItemNo < 0 || firstItemNo >= ItemCount() || count <= 0) {
        return;
    }
    count = std::min(count, ItemCount() - firstItemNo);
    const TVDItemsChange change(*this, firstItemNo);
    RemoveThenTell(*this, firstItemNo, count, false);
    // Clear still empties a cell for a builder that furnishes it anew.
    KeepLineInEmptyCell(*this);
}

void TCustomVDData::DeleteSection(const rtl::UnicodeString &cpName) {
    if (SharesItems()) {
        return;
    }
    TVDCPInfo *cp = FirstCP;
    while (cp && cp->Name != cpName) {
        cp = cp->Next;
    }
    if (!cp) {
        return;
    }
    const int32_t first = GetItemNo(cp->ItemInfo);
    TVDCPInfo *next = cp->Next;
    while (next && next->Name.empty()) {
        next = next->Next;
    }
    const int32_t end = next ? GetItemNo(next->ItemInfo) : ItemCount();
    if (first >= 0 && end > first) {
        DeleteItems(first, end - first);
    }
}

void TCustomVDData::FreeItem(int32_t itemNo, bool clearing) {
    if (TCustomVDItemInfo *inside = GetItem(itemNo)) {
        LeaveListsInside(*inside, clearing);
    }
    std::unique_ptr<TCustomVDItemInfo> item = FItems->ReleaseObject(itemNo);
    FItems->Delete(itemNo);
    DestroyItem(std::move(item), clearing);
}

void TCustomVDData::DestroyItem(std::unique_ptr<TCustomVDItemInfo> item, bool clearing) {
    if (!item) {
        return;
    }
    DoOnDeleteSpecialItem(*item, clearing);
    FreeCheckpoint(item->Checkpoint, true, true);
    if (auto *nonText = ItemCast<TVDNonTextItemInfo>(item.get())) {
        if (nonText->HasThumbnail()) {
            // The cache forgets the owner (else a later eviction would look for a freed item,
            // and the slot stays taken); the thumbnail goes with the item.
            if (TVDThumbnailCache *cache = GetThumbnailCache()) {
                cache->RemoveThumbnail(item.get());
            }
            nonText->FreeThumbnail();
        }
    }
}

void TCustomVDData::Clear() {
    const rtl::TFlagScope clearing(State, vdstClearing);
    State.Exclude(vdstFirstParaAborted);
    State.Exclude(vdstLastParaAborted);
    FFirstParaListNo = -1;
    FFirstParaLevel = -1;
    // Only a list of its own: while a sharing document is destroyed its SharesItems override
    // no longer answers, and the items it shares are not its to free.
    if (!SharesItems() && FItems && FItems == FOwnItems.get()) {
        const TVDItemsChange change(*this, 0);
        // The sequence list of a root holds only items of its tree, all of which go now: it
        // goes whole, not item by item from its front (n^2 / 2 moves for n notes).
        if (!GetAbsoluteParentData()) {
            FSeqList.reset();
        }
        RemoveThenTell(*this, 0, ItemCount(), true);
    }
    FreeCheckpoint(NotAddedCP, false, true);
    FirstCP = LastCP = nullptr;
    if (rtl::TStringList *properties = GetDocProperties()) {
        properties->Clear();
    }
}

// ---- Item text ----

int32_t TCustomVDData::ItemLength(int32_t itemNo) {
    const TCustomVDItemInfo *item = GetItem(itemNo);
    return item->IsText() ? GetItemTextLength(item->ItemText, item->ItemOptions) : 1;
}

int32_t TCustomVDData::GetOffsBeforeItem(int32_t itemNo) {
    return GetItemStyle(itemNo) >= 0 ? 1 : 0;
}

int32_t TCustomVDData::GetOffsAfterItem(int32_t itemNo) {
    return GetItemStyle(itemNo) >= 0 ? ItemLength(itemNo) + 1 : 1;
}

TVDUnicodeString TCustomVDData::GetItemTextW(int32_t itemNo) {
    return GetItemTextExW(itemNo, GetItem(itemNo)->ItemText);
}

TVDUnicodeString TCustomVDData::GetItemTextEx(int32_t itemNo, TVDCodePage /*codePage*/) {
    return GetItemTextW(itemNo);
}

TVDUnicodeString TCustomVDData::GetItemTextExW(int32_t itemNo, const TVDRawByteString &source) {
    TCustomVDItemInfo *item = GetItem(itemNo);
    if (!item->IsText()) {
        return RawUnicodeToString(AnsiToRawUnicode(GetItemCodePage(itemNo), source));
    }
    if (item->ItemOptions.Contains(vdioUnicode)) {
        return RawUnicodeToString(source);
    }
    if (IsSymbolCharset(itemNo)) {
        return RawUnicodeToString(SymbolAnsiToRawUnicode(source));
    }
    return RawUnicodeToString(AnsiToRawUnicode(GetItemCodePage(itemNo), source));
}

TVDAnsiString TCustomVDData::GetItemTextExA(int32_t itemNo, TVDCodePage codePage) {
    TCustomVDItemInfo *item = GetItem(itemNo);
    if (!item->IsText() || !item->ItemOptions.Contains(vdioUnicode)) {
        return item->ItemText;
    }
    if (IsSymbolCharset(itemNo)) {
        TVDAnsiString bytes = UnicodeRawToSymbolAnsi(item->ItemText);
        return codePage == 0 ? bytes : RawUnicodeToAnsi(codePage, AnsiToRawUnicode(0, bytes));
    }
    return RawUnicodeToAnsi(codePage, item->ItemText);
}

TVDAnsiString TCustomVDData::GetItemTextA(int32_t itemNo) {
    return GetItemTextExA(itemNo, GetItemCodePage(itemNo));
}

TVDRawByteString TCustomVDData::GetTextInItemFormatA(int32_t itemNo, const TVDAnsiString &s) {
    TCustomVDItemInfo *item = GetItem(itemNo);
    if (item->IsText() && item->ItemOptions.Contains(vdioUnicode)) {
        return AnsiToRawUnicode(GetItemCodePage(itemNo), s);
    }
    return s;
}

TVDRawByteString TCustomVDData::GetTextInItemFormatW(int32_t itemNo, std::u16string_view s) {
    TCustomVDItemInfo *item = GetItem(itemNo);
    TVDRawByteString raw = StringToRawUnicode(s);
    if (item->IsText() && item->ItemOptions.Contains(vdioUnicode)) {
        return raw;
    }
    return RawUnicodeToAnsi(GetItemCodePage(itemNo), raw);
}

void TCustomVDData::SetItemTextW(int32_t itemNo, std::u16string_view s) {
    ReplaceItemText(itemNo, GetTextInItemFormatW(itemNo, s));
}

void TCustomVDData::SetItemTextA(int32_t itemNo, const TVDAnsiString &s) {
    ReplaceItemText(itemNo, GetTextInItemFormatA(itemNo, s));
}

// Marks of misspelt words no longer fit a new text: the item is checked again.
void TCustomVDData::ReplaceItemText(int32_t itemNo, TVDRawByteString stored) {
    TCustomVDItemInfo *item = GetItem(itemNo);
    const TVDItemsChange change(*this, itemNo);
    item->ItemText = std::move(stored);
    item->ClearLiveSpellingResult();
}

TVDRawByteString TCustomVDData::GetItemTextR(int32_t itemNo) {
    return GetItem(itemNo)->ItemText;
}

void TCustomVDData::SetItemTextR(int32_t itemNo, TVDRawByteString s) {
    if (GetItem(itemNo)->ItemOptions.Contains(vdioUnicode)) {
        CheckUnicodeByteLength(s.size());
    }
    ReplaceItemText(itemNo, std::move(s));
}

TVDRawByteString TCustomVDData::ReplaceTabs(const TVDRawByteString &s, int32_t styleNo,
                                            bool unicodeDef) {
    TVDStyle *style = GetVDStyle();
    const int32_t spaces = style ? std::max(0, style->GetSpacesInTab()) : 8;
    const bool unicode = style ? style->GetTextStyles().GetItem(styleNo).GetUnicode() : unicodeDef;
    TVDRawByteString out;
    out.reserve(s.size());
    if (unicode) {
        CheckUnicodeByteLength(s.size());
        for (size_t i = 0; i < s.size(); i += 2) {
            if (s[i] == '\t' && s[i + 1] == 0) {
                for (int32_t k = 0; k < spaces; ++k) {
                    out += " ";
                    out += '\0';
                }
            } else {
                out += s[i];
                out += s[i + 1];
            }
        }
        return out;
    }
    for (char c : s) {
        if (c == '\t') {
            out.append(static_cast<size_t>(spaces), ' ');
        } else {
            out += c;
        }
    }
    return out;
}

// ---- Items ----

void TCustomVDData::AdjustInItemsRange(int32_t &itemNo) const {
    itemNo = std::clamp(itemNo, 0, std::max(0, ItemCount() - 1));
}

void TCustomVDData::Inserting(TCustomVDData *vdData, bool safe) {
    for (int32_t i = 0; i < ItemCount(); ++i) {
        TCustomVDItemInfo *item = GetItem(i);
        TVDRawByteString text = item->ItemText;
        item->Inserting(vdData, text, safe);
        item->ItemText = std::move(text);
    }
}

// A style the sheet has not (-1, which the Add family reads as "the paragraph goes on", among
// them) would be stored in every item and read back as another: refused before any item takes it.
void TCustomVDData::SetParagraphStyleToAll(int32_t paraNo) {
    TVDStyle *style = GetVDStyle();
    if (paraNo < 0 || (style && paraNo >= style->GetParaStyles().GetCount())) {
        throw EViziVoduError("Invalid paragraph style");
    }
    const TVDItemsChange change(*this, 0);
    for (int32_t i = 0; i < ItemCount(); ++i) {
        if (GetItemStyle(i) != StyleNoBreak) {
            GetItem(i)->ParaNo = paraNo;
        }
    }
}

// ---- Code pages, locales, delimiters ----

TVDCodePage TCustomVDData::GetStyleCodePage(int32_t styleNo) {
    TVDStyle *style = GetVDStyle();
    if (!style) {
        return 0;
    }
    if (styleNo >= 0) {
        const uint8_t charset = style->GetTextStyles().GetItem(styleNo).GetCharset();
        if (charset != gfx::DEFAULT_CHARSET) {
            return CharsetToCodePage(charset);
        }
    }
    return style->GetDefCodePage();
}

TVDCodePage TCustomVDData::GetItemCodePage(int32_t itemNo) {
    return GetItemCodePage2(*GetItem(itemNo));
}

TVDCodePage TCustomVDData::GetItemCodePage2(TCustomVDItemInfo &item) {
    return GetStyleCodePage(GetActualStyle(item));
}

bool TCustomVDData::IsSymbolCharset(int32_t itemNo) {
    TCustomVDItemInfo *item = GetItem(itemNo);
    TVDStyle *style = GetVDStyle();
    if (!item->IsText() || !style) {
        return false;
    }
    return style->GetTextStyles().GetItem(GetActualStyle(*item)).IsSymbolCharset();
}

uint32_t TCustomVDData::GetStyleLocale(int32_t styleNo) {
    TVDStyle *style = GetVDStyle();
    if (!style || styleNo < 0) {
        return LanguageToLocale(0);
    }
    return LanguageToLocale(
        CharsetToLanguage(style->GetTextStyles().GetItem(styleNo).GetCharset()));
}

TVDCodePage TCustomVDData::GetDefaultCodePage() {
    TVDStyle *style = GetVDStyle();
    return style ? style->GetDefCodePage() : 0;
}

bool TCustomVDData::IsDelimiterW(char16_t ch) {
    return ch == u'\t' || GetDelimiters().find(ch) != rtl::UnicodeString::npos;
}

bool TCustomVDData::IsDelimiterA(char ch, TVDCodePage codePage) {
    if (ch == '\t') {
        return true;
    }
    const TVDUnicodeString w = RawUnicodeToString(AnsiToRawUnicode(codePage, std::string(1, ch)));
    return !w.empty() && GetDelimiters().find(w[0]) != rtl::UnicodeString::npos;
}

bool TCustomVDData::IsDelimiter(const TVDRawByteString &s, int32_t index,
                                TVDItemOptions itemOptions, TVDCodePage codePage) {
    if (index < 1 || index > GetItemTextLength(s, itemOptions)) {
        return false;
    }
    if (itemOptions.Contains(vdioUnicode)) {
        const size_t at = 2 * static_cast<size_t>(index - 1);
        const auto unit = static_cast<char16_t>(static_cast<uint8_t>(s[at]) |
                                                (static_cast<uint8_t>(s[at + 1]) << 8));
        return IsDelimiterW(unit);
    }
    return IsDelimiterA(s[static_cast<size_t>(index - 1)], codePage);
}

// ---- Moving item lists ----

void TCustomVDData::ShareItemsFrom(TCustomVDData &source) {
    if (SharesItems()) {
        Clear();
        FItems = source.FItems;
    }
}

void TCustomVDData::AssignItemsFrom(TCustomVDData &source) {
    FItems = source.FItems;
}

void TCustomVDData::AppendFrom(TCustomVDData &source) {
    // The count of the start: a document appended to itself grows while it is copied.
    const int32_t count = source.ItemCount();
    // An item-action handler of the copies may clear the source (this document itself): the
    // copying ends with the items the source still holds.
    for (int32_t i = 0; i < count && i < source.ItemCount(); ++i) {
        TCustomVDItemInfo *original = source.GetItem(i);
        std::unique_ptr<TCustomVDItemInfo> copy = original->CreateCopy(this, true);
        if (!copy->GetBoolValue(vdbpValid)) {
            if (copy->Checkpoint) {
                DisposeCheckpoint(copy->Checkpoint);
            }
            continue;
        }
        if (copy->GetSameAsPrev()) {
            copy->ParaNo = -1;
        }
        const TCustomVDItemInfo &added = *copy;
        AddItemR(original->ItemText, std::move(copy), true);
        ListAppended(*this, added);
    }
}

void TCustomVDData::DrainFrom(TCustomVDData *victim) {
    if (!victim || victim == this) {
        return;
    }
    // The victim's entries stand empty while its items move.
    const TVDItemsChange leaving(*victim, 0);
    // Items that keep their place in document order (a cell's items moving into the editor that
    // stands for the cell, and back) keep their list entries. Any other move takes them, with
    // the special items in their tables' cells, out of the lists where they stood and into those
    // where they come to stand, in document order. Lists this document does not share are left
    // without counting at each item; what remains in them (a cell of another document drained
    // leaves that document's items) is counted once afterwards.
    const bool relist = !StandAtOnePlace(*this, *victim);
    // From another tree, the items inside the moved ones (in tables' cells) take this tree for
    // theirs, as the moved items themselves do when they are added.
    const bool otherTree = victim->GetAbsoluteRootData() != GetAbsoluteRootData();
    if (relist) {
        const auto same = [](const void *victimList, const void *ownList) {
            return victimList && victimList == ownList;
        };
        const bool sharedLists = same(victim->GetMarkers(false), GetMarkers(false)) ||
                                 same(victim->GetSeqList(false), GetSeqList(false)) ||
                                 same(victim->GetPrintFieldList(false), GetPrintFieldList(false));
        LeaveLists(*victim, 0, victim->ItemCount() - 1, !sharedLists);
        if (!sharedLists) {
            RecountWhatRemains(*victim);
        }
    }
    // Each item carries its checkpoint along (AddItemR turns it into a pending one here); the
    // victim's chain is dropped whole afterwards.
    std::vector<const TCustomVDItemInfo *> moved;
    for (int32_t i = 0; i < victim->ItemCount(); ++i) {
        std::unique_ptr<TCustomVDItemInfo> item = victim->FItems->ReleaseObject(i);
        if (item->GetSameAsPrev()) {
            item->ParaNo = -1;
        }
        moved.push_back(item.get());
        TVDRawByteString text = std::move(item->ItemText);
        AddItemR(std::move(text), std::move(item), true);
    }
    // An item-action handler of the moved items may have cleared this document or changed it
    // meanwhile: the moved items that stand at its end, one after another, are told where they
    // stand and join the lists (those freed with the clear are gone).
    int32_t first = ItemCount();
    while (!moved.empty() && first > 0 && GetItem(first - 1) == moved.back()) {
        moved.pop_back();
        --first;
    }
    if (otherTree) {
        TellItemsInsideWhereTheyStand(*this, first, ItemCount() - 1);
    }
    if (relist) {
        JoinLists(*this, first, ItemCount() - 1);
    }
    if (victim->NotAddedCP) {
        if (!NotAddedCP) {
            NotAddedCP = victim->NotAddedCP;
            ++CPCount;
            victim->NotAddedCP = nullptr;
        } else {
            DisposeCheckpoint(victim->NotAddedCP);
        }
    }
    victim->FItems->Clear();
    victim->FirstCP = victim->LastCP = nullptr;
    victim->CPCount = 0;
    const rtl::TFlagScope preserve(victim->State, vdstPreserveSoftPageBreaks);
    // A formatted victim's draw items (its caret's among them) name the items that left: its
    // clearing must not read a selection from them.
    const rtl::TFlagScope invalidSelection(victim->State, vdstInvalidSelection);
    victim->Clear();
}

void TCustomVDData::ReplaceZeroChars(TVDAnsiString &s) {
    std::replace(s.begin(), s.end(), '\0', '?');
}

} // namespace vizivodu
