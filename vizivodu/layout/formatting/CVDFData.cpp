// The formatted document: state, clearing, selection entry points, the font cache of a run,
// the formatting driver and the formatting stream.
#include "vizivodu/layout/formatting/CVDFData.h"

#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/document/VDItemEnds.h"
#include "vizivodu/layout/formatting/CVDFData_p.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>
#include <optional>

namespace vizivodu {

// ---- TVDSelectingInfo ----

void TVDSelectingInfo::InitE(TVDSelectingState sWordState) {
    // The moving end starts as a copy of the anchor's word, so AreWordsEqual holds right after
    // this call.
    DrawItemEOffs = DrawItemSOffs;
    DrawItemEWordOffs1 = DrawItemSWordOffs1;
    DrawItemEWordOffs2 = DrawItemSWordOffs2;
    DrawItemENo = DrawItemSNo;
    // Paragraph mode applies to both ends at once. In the other modes the given state goes to the
    // anchor alone, and the moving end starts inside a word.
    if (sWordState == vdsesParaMode) {
        SWordState = EWordState = vdsesParaMode;
    } else {
        SWordState = sWordState;
        EWordState = vdsesInWord;
    }
}

// Both borders belong to the word. With a word at offsets 3 to 7, offsets 3 and 7 are in it,
// IsAboveSWord holds up to 2 and IsBelowSWord from 8 on the same draw item, so the three tests do
// not overlap.
bool TVDSelectingInfo::IsInSWord(int32_t dItemNo, int32_t dItemOffs) const {
    return dItemNo == DrawItemSNo && DrawItemSWordOffs1 <= dItemOffs &&
           dItemOffs <= DrawItemSWordOffs2;
}

bool TVDSelectingInfo::IsBelowSWord(int32_t dItemNo, int32_t dItemOffs) const {
    return dItemNo > DrawItemSNo || (dItemNo == DrawItemSNo && dItemOffs > DrawItemSWordOffs2);
}

bool TVDSelectingInfo::IsAboveSWord(int32_t dItemNo, int32_t dItemOffs) const {
    return dItemNo < DrawItemSNo || (dItemNo == DrawItemSNo && dItemOffs < DrawItemSWordOffs1);
}

bool TVDSelectingInfo::AreWordsEqual() const {
    return DrawItemSNo == DrawItemENo && DrawItemSWordOffs1 == DrawItemEWordOffs1 &&
           DrawItemSWordOffs2 == DrawItemEWordOffs2;
}

bool TVDSelectingInfo::IsEWord(int32_t, int32_t wordOffs1, int32_t wordOffs2) const {
    return wordOffs1 == DrawItemEWordOffs1 && wordOffs2 == DrawItemEWordOffs2;
}

// Tells that the pointer, still outside the anchor's word, has turned back towards it. With the
// word at 5 to 9 and the moving end at offset 15, offset 12 gives true and offset 17 gives false;
// above the word the comparison is mirrored. The offsets are compared without regard to the draw
// item of the moving end.
bool TVDSelectingInfo::IsEFreeStateNeeded(int32_t dItemNo, int32_t dItemOffs) const {
    return (IsAboveSWord(dItemNo, dItemOffs) && dItemOffs > DrawItemEOffs) ||
           (IsBelowSWord(dItemNo, dItemOffs) && dItemOffs < DrawItemEOffs);
}

// ---- Construction and clearing ----

TCustomVDFormattedData::TCustomVDFormattedData() = default;

// The descendants are gone by now: only the draw items are released here.
TCustomVDFormattedData::~TCustomVDFormattedData() {
    DrawItems.Clear();
}

// The document keeps the strong reference and hands out weak ones, so a holder's token expires
// when FLife is destroyed with the document. The character it points to carries no meaning.
std::weak_ptr<const char> TCustomVDFormattedData::LifeToken() {
    if (!FLife) {
        FLife = std::make_shared<const char>('\0');
    }
    return FLife;
}

// Drops the layout and the state that refers to it by draw item number or item pointer, while the
// items themselves stay. Since LastItemFormatted becomes -1, the next formatting starts from item
// 0.
void TCustomVDFormattedData::ClearTemporal() {
    DrawItems.Clear();
    HasObjectDrawItems = false;
    ClearJumps(false);
    nJmps = 0;
    FActiveItem = nullptr;
    FCaptureMouseItem = nullptr;
    LastDIMovedAbove = -1;
    State.Exclude(vdstMakingSelection);
    State.Exclude(vdstLineSelection);
    State.Exclude(vdstDrawHover);
    LastRaisedCP = nullptr;
    FClickedDrawItemNo = -1;
    FSelectingInfo.reset();
    LastItemFormatted = -1;
    // Without draw items the height is the two margins, the same base that a full formatting
    // builds on.
    DocumentHeight = GetTopMargin() + GetBottomMargin();
}

void TCustomVDFormattedData::Clear() {
    // The order matters: the deselection needs the items alive, because it clears the focus of one
    // and may raise the selection event. The layout goes next, and the base class removes the
    // items last.
    const rtl::TFlagScope clearing(State, vdstClearing);
    FSoftPageBreaks.reset();
    Deselect(nullptr, true);
    ClearingItems();
    ClearTemporal();
    ForgetMinDocWidth();
    FLongestWords.reset();
    TCustomVDData::Clear();
}

// The mouse-move event with -1 is raised only when a hyperlink was highlighted. The range is reset
// after it, so a handler still finds the old values.
void TCustomVDFormattedData::ClearJumps(bool callEvent) {
    if (LastJumpDIMovedAboveFirst >= 0) {
        State.Exclude(vdstDrawHover);
        if (callEvent) {
            DoVDMouseMove(-1);
        }
    }
    LastJumpDIMovedAboveFirst = LastJumpDIMovedAboveLast = LastJumpDIDowned = -1;
}

void TCustomVDFormattedData::Hiding() {
    for (int32_t i = 0; i < ItemCount(); ++i) {
        GetItem(i)->Hiding();
    }
}

void TCustomVDFormattedData::Deselect(TCustomVDItemInfo *newPartiallySelected, bool makeEvent) {
    // Clearing the focus or raising the selection event may lead back here; the nested call
    // returns at once instead of repeating the work.
    if (State.Contains(vdstDeselecting)) {
        return;
    }
    const rtl::TFlagScope deselecting(State, vdstDeselecting);
    State.Exclude(vdstMakingSelection);
    State.Exclude(vdstLineSelection);
    FSelStartNo = FSelEndNo = -1;
    FSelStartOffs = FSelEndOffs = 0;
    if (FocusedItemNo >= 0 && FocusedItemNo < ItemCount()) {
        GetItem(FocusedItemNo)->ClearFocus();
    }
    FocusedItemNo = -1;
    DeselectPartiallySelectedItem(newPartiallySelected);
    // The event comes last, when the selection fields are already empty, so a handler that asks
    // for the selection sees the new state.
    if (makeEvent) {
        DoSelect();
    }
}

void TCustomVDFormattedData::SelectAll() {
    // The selection is stored as draw item numbers, so a document that has items but no layout
    // cannot be selected.
    if (ItemCount() == 0 || DrawItems.Count() == 0) {
        return;
    }
    // The spelling check and the closing of the in-place editor come before the bounds are set,
    // and the last draw item is looked up after them, so the count read is the current one.
    CheckCurrentItemSpelling();
    DestroyInplace();
    DeselectPartiallySelectedItem(nullptr);
    FSelStartNo = 0;
    FSelStartOffs = GetOffsBeforeDrawItem(0);
    FSelEndNo = DrawItems.Count() - 1;
    FSelEndOffs = GetOffsAfterDrawItem(FSelEndNo);
    DoOnSelection(false);
    DoSelect();
}

// Widens the highlighted hyperlink to the neighbouring draw items whose items carry the same tag.
// If draw items 3 to 7 have the tags a, b, b, b, c and 5 is under the mouse, the range becomes 4
// to 6. An empty tag joins nothing.
void TCustomVDFormattedData::ExtendJumpRangeByTag() {
    LastJumpDIMovedAboveLast = LastJumpDIMovedAboveFirst;
    const int32_t first = LastJumpDIMovedAboveFirst;
    if (first < 0 || first >= DrawItems.Count()) {
        return;
    }
    const TVDTag tag = GetItem(DrawItems[first]->ItemNo)->Tag;
    if (tag.empty()) {
        return;
    }
    const auto sameTag = [&](int32_t d) {
        return AreTagsEqual(GetItem(DrawItems[d]->ItemNo)->Tag, tag);
    };
    while (LastJumpDIMovedAboveFirst > 0 && sameTag(LastJumpDIMovedAboveFirst - 1)) {
        --LastJumpDIMovedAboveFirst;
    }
    while (LastJumpDIMovedAboveLast + 1 < DrawItems.Count() &&
           sameTag(LastJumpDIMovedAboveLast + 1)) {
        ++LastJumpDIMovedAboveLast;
    }
}

// Goes from the end to the start, so a deletion does not shift the pairs still to visit and a run
// collapses into one item: for A, B, C the first step gives A, BC and the second gives ABC.
void TCustomVDFormattedData::Normalize() {
    for (int32_t i = ItemCount() - 2; i >= 0; --i) {
        TCustomVDItemInfo *first = GetItem(i);
        TCustomVDItemInfo *second = GetItem(i + 1);
        if (!CanConcateItems(i, first, second, false, false)) {
            continue;
        }
        const bool firstUnicode = first->ItemOptions.Contains(vdioUnicode);
        const bool secondUnicode = second->ItemOptions.Contains(vdioUnicode);
        // Texts stored in different forms cannot be appended byte for byte. The second item stays
        // and takes over the first one's SameAsPrev and BR settings; the first goes with its text,
        // so this branch relies on CanConcateItems admitting such a pair only when that text may
        // go.
        if (firstUnicode != secondUnicode && !second->ItemText.empty()) {
            second->SetSameAsPrev(first->GetSameAsPrev());
            second->SetBR(first->GetBR());
            DeleteItems(i, 1);
        } else {
            first->ItemText += second->ItemText;
            DeleteItems(i + 1, 1);
        }
    }
}

void TCustomVDFormattedData::DeleteItems(int32_t firstItemNo, int32_t count) {
    // The selection goes, with its event, while the items it refers to still exist.
    Deselect(nullptr, true);
    DeleteLaidOutItems(firstItemNo, count);
}

void TCustomVDFormattedData::DeleteLaidOutItems(int32_t firstItemNo, int32_t count) {
    // Asked before the deletion, while the numbers still match. Both tests are needed: a hidden
    // item has no draw item but counts in LastItemFormatted.
    const int32_t last = DrawItems.Count() - 1;
    const bool named =
        LastItemFormatted >= firstItemNo || (last >= 0 && DrawItems[last]->ItemNo >= firstItemNo);
    TVDItemEnds ends(*this);
    {
        const TVDItemEndsHeld held(*this, ends);
        TCustomVDData::DeleteItems(firstItemNo, count);
        if (!held.Active()) {
            return;
        }
    }
    // The layout is cleared before the handlers are told, otherwise they could reach draw items
    // whose item numbers no longer fit the list.
    if (named && !ends.Empty()) {
        ClearTemporal();
    }
    ends.Tell();
}

// The document keeps plain pointers to some items and to the checkpoint of one. Each that refers
// to the dying item is cleared before the base class destroys it, so none is left dangling.
void TCustomVDFormattedData::DestroyItem(std::unique_ptr<TCustomVDItemInfo> item, bool clearing) {
    if (FCaptureMouseItem == item.get()) {
        FCaptureMouseItem = nullptr;
    }
    if (FActiveItem == item.get()) {
        FActiveItem = nullptr;
    }
    if (FPartialSelectedItem == item.get()) {
        FPartialSelectedItem = nullptr;
    }
    if (LastRaisedCP && item && LastRaisedCP == item->Checkpoint) {
        LastRaisedCP = nullptr;
    }
    TCustomVDData::DestroyItem(std::move(item), clearing);
}

// ---- Settings ----

bool TCustomVDFormattedData::SpecialCharactersShown() {
    return GetOptions().Contains(vdoShowSpecialCharacters) &&
           !State.Contains(vdstNoSpecialCharacters);
}

TVDDrawLineKind TCustomVDFormattedData::GetStandardDrawLineInfoClass(TCustomVDItemInfo &item,
                                                                     int32_t paraNo) {
    // The first matching rule decides: floating, then line spacing, then alignment. A justified
    // paragraph with 150 percent spacing is therefore vddlkSimpleLineHeight, while 100 percent, or
    // 0 for the space between lines, falls through to the alignment test. A list marker gives
    // vddlkJustify whatever the alignment.
    if (IsFloatingItem(item)) {
        return vddlkFloating;
    }
    const TParaInfo &para = GetVDStyle()->GetParaStyles().GetItem(paraNo);
    switch (para.GetLineSpacingType()) {
    case vdlsLineHeightAtLeast:
    case vdlsLineHeightExact:
        return vddlkComplexLineHeight;
    case vdlsPercent:
        if (para.GetLineSpacing() != 100) {
            return vddlkSimpleLineHeight;
        }
        break;
    case vdlsSpaceBetween:
        if (para.GetLineSpacing() != 0) {
            return vddlkSimpleLineHeight;
        }
        break;
    }
    if (para.GetAlignment() == vdaJustify || para.GetAlignment() == vdaDistribute ||
        item.StyleNo == StyleNoListMarker) {
        return vddlkJustify;
    }
    return vddlkPlain;
}

bool TCustomVDFormattedData::AllowChanging() {
    // A root answers no here, and a sub-document passes the question to the absolute root, so the
    // answer is yes only when a descendant overrides this for the root.
    if (GetFlags().Contains(vdflRoot)) {
        return false;
    }
    auto *root = dynamic_cast<TCustomVDFormattedData *>(GetAbsoluteRootData());
    return root && root != this && root->AllowChanging();
}

bool TCustomVDFormattedData::GetFirstParaListLevel(int32_t &listNo, int32_t &level) {
    listNo = level = -1;
    return false;
}

int32_t TCustomVDFormattedData::GetWidthRot() {
    return IsVerticalText() ? GetHeight() : GetWidth();
}

int32_t TCustomVDFormattedData::GetHeightRot() {
    return IsVerticalText() ? GetWidth() : GetHeight();
}

int32_t TCustomVDFormattedData::GetAreaWidthRot() {
    // For vertical text the lines run along the height. The area height is counted in vertical
    // scroll steps, so it is multiplied by the size of one step.
    return IsVerticalText() ? GetAreaHeight() * GetVSmallStep() : GetAreaWidth();
}

void TCustomVDFormattedData::GetPrerotatedSize(int32_t &w, int32_t &h) {
    w = GetWidth();
    h = GetHeight();
}

int32_t TCustomVDFormattedData::GetParentControlWidth() {
    return GetWidth();
}

// ---- Canvases and resolutions ----

gfx::TCanvas *TCustomVDFormattedData::GetFormatCanvasEx(gfx::TCanvas *defCanvas) {
    auto *root = dynamic_cast<TCustomVDFormattedData *>(GetRootData());
    return root && root != this ? root->GetFormatCanvasEx(defCanvas) : defCanvas;
}

void TCustomVDFormattedData::GetSaDForCanvas(gfx::TCanvas &canvas, TVDScreenAndDevice &sad) {
    // With an override, screen and device get the same resolution, so converting between them
    // changes nothing and the canvas is not asked.
    if (PixelsPerInchOverride > 0) {
        sad.ppixScreen = sad.ppiyScreen = sad.ppixDevice = sad.ppiyDevice = PixelsPerInchOverride;
        return;
    }
    TVDGraphicInterface &gi = GetVDStyle()->GetGraphicInterface();
    sad.ppixDevice = gi.GetDeviceCaps(canvas, gfx::LOGPIXELSX);
    sad.ppiyDevice = gi.GetDeviceCaps(canvas, gfx::LOGPIXELSY);
    std::unique_ptr<gfx::TCanvas> screen = gi.CreateScreenCanvas();
    sad.ppixScreen = gi.GetDeviceCaps(*screen, gfx::LOGPIXELSX);
    sad.ppiyScreen = gi.GetDeviceCaps(*screen, gfx::LOGPIXELSY);
}

// ---- Font cache of a formatting run ----

void TCustomVDFormattedData::CreateFontInfoCache(gfx::TCanvas &, gfx::TCanvas &) {}

TVDFontInfoCache *TCustomVDFormattedData::GetFontInfoCache(gfx::TCanvas &canvas,
                                                           gfx::TCanvas &formatCanvas,
                                                           TCustomVDFormattedData *vdData) {
    auto *root = dynamic_cast<TCustomVDFormattedData *>(GetRootData());
    // A sub-document passes the request up with vdData unchanged, so the root makes the cache with
    // its own settings.
    if (root && root != this) {
        return root->GetFontInfoCache(canvas, formatCanvas, vdData);
    }
    // The cache is stored in the document being formatted, not in the one that was asked, so a
    // table cell's run does not free the cache its parent is still using. A second request for the
    // same owner frees the earlier cache, and pointers to it must not be used afterwards.
    TCustomVDFormattedData *owner = vdData ? vdData : this;
    owner->FOwnFontCache = MakeFontInfoCache(canvas, formatCanvas, owner);
    return owner->FOwnFontCache.get();
}

std::unique_ptr<TVDFontInfoCache>
TCustomVDFormattedData::MakeFontInfoCache(gfx::TCanvas &canvas, gfx::TCanvas &formatCanvas,
                                          TCustomVDFormattedData *owner) {
    const bool customPPI = GetFlags().Contains(vdflCanUseCustomPPI);
    if (GetOptions().Contains(vdoFastFormatting)) {
        return std::make_unique<TVDFontInfoCacheFast>(owner, *GetVDStyle(), formatCanvas, canvas,
                                                      customPPI);
    }
    return std::make_unique<TVDFontInfoCacheLowResource>(owner, *GetVDStyle(), formatCanvas, canvas,
                                                         customPPI);
}

void TCustomVDFormattedData::DestroyFontInfoCache(TVDFontInfoCache *&cache) {
    // A cache that belongs to another document is left alone, but the caller's pointer is cleared
    // either way.
    if (cache && cache == FOwnFontCache.get()) {
        FOwnFontCache.reset();
    }
    cache = nullptr;
}

// ---- The driver ----

void TCustomVDFormattedData::Format(bool noCaching, bool absRotation) {
    // A forced run over all items from depth 0, on the document's own format canvas.
    Format_(false, true, false, 0, GetFormatCanvas(), false, noCaching, false, false, absRotation);
}

void TCustomVDFormattedData::InitFormattingState(TVDFormattingState &state, bool noCaching,
                                                 bool reformatting) {
    state.MaxLength = GetMaxLength();
    state.WordWrap = GetWordWrap();
    state.NoCaching = noCaching;
    state.Reformatting = reformatting;
}

namespace {

int32_t ParaSpaceAfter(TCustomVDFormattedData &doc, int32_t itemNo, const TVDScreenAndDevice &sad) {
    // With no visible item there is no paragraph whose space could be added.
    if (itemNo < 0) {
        return 0;
    }
    TVDStyle &style = *doc.GetVDStyle();
    return style.GetAsDevicePixelsY(
        style.GetParaStyles().GetItem(doc.GetVisibleItemPara(itemNo)).GetSpaceAfter(), &sad);
}

// What the driver remembers across a formatting that keeps the view: the selection as item
// positions and the item at the top of the view.
struct TKeptView {
    int32_t SelStartNo = -1, SelEndNo = -1, SelStartOffs = 0, SelEndOffs = 0;
    int32_t TopItemNo = -1;
    // The distance from the top of the item's draw item to the top of the view. An item at 480 in
    // a view scrolled to 500 gives 20; if formatting moves the item to 300, the view goes to 320.
    int32_t TopDistance = 0;
    int32_t OldVOffs = 0;
};

} // namespace

// Places the items from firstItemNo on (hidden ones are told so) and finishes the last line.
// LastItemFormatted follows the items really placed, so that a run broken by an error leaves
// the items it did not reach to the next formatting.
void TCustomVDFormattedData::RunFormatting(TVDFormattingState &state, const TVDScreenAndDevice &sad,
                                           gfx::TCanvas &canvas, int32_t firstItemNo) {
    // A document without a canvas of its own uses the format canvas for drawing measurements too.
    gfx::TCanvas *drawCanvas = GetCanvas() ? GetCanvas() : &canvas;
    CreateFontInfoCache(*drawCanvas, canvas);
    TVDFontInfoCache *cache = GetFontInfoCache(*drawCanvas, canvas, this);
    cache->Rotation = GetRealRotation(true);
    cache->UseVerticalFonts = UseVerticalFonts();
    state.FontCache = cache;
    // Asked with a null default, the call returns a canvas only when some document supplies a
    // special one for formatting.
    state.ScaledFormatCanvas = GetFormatCanvasEx(nullptr) != nullptr;
    state.SaD = &sad;
    state.FormatCanvas = &canvas;
    // Declared before the items are placed, so the cache is released also when an error ends the
    // run early.
    const rtl::TScopeExit release([&]() noexcept { DestroyFontInfoCache(cache); });
    FormatRange(firstItemNo, ItemCount() - 1, state, sad, canvas);
    // The last line is still open when the items run out: the pending tab is settled first, since
    // its width belongs to the line that FinishLine then places.
    FinishTab(state);
    int32_t extra = 0;
    FinishLine(sad, !State.Contains(vdstLastParaAborted), state, extra);
    // BaseY already counts the top margin. With BaseY 500, no pending space, 4 extra, 10 after the
    // last visible paragraph and a bottom margin of 5, the height is 519.
    int32_t height = GetBottomMargin() + state.BaseY + state.PendingSpace + extra +
                     ParaSpaceAfter(*this, GetLastVisibleItemNo(), sad);
    // A float may reach below the last line. In the example above, a float ending at 530 raises
    // the height to 535.
    if (state.Floats) {
        height = std::max(height, GetBottomMargin() + state.Floats->GetFloatBottom());
    }
    DocumentHeight = height;
}

void TCustomVDFormattedData::FormatHiddenItem(int32_t itemNo) {
    // These fields live in the item itself, so a document that shares its items must not overwrite
    // them for the others.
    if (SharesItems()) {
        return;
    }
    TCustomVDItemInfo *item = GetItem(itemNo);
    item->DrawItemNo = -1;
    item->JumpID = -1;
    item->Hiding();
}

void TCustomVDFormattedData::FormatRange(int32_t firstItemNo, int32_t lastItemNo,
                                         TVDFormattingState &state, const TVDScreenAndDevice &sad,
                                         gfx::TCanvas &canvas) {
    // Formatting changes no item either, and asks each item's paragraph style as it wraps it:
    // a walk back to the paragraph's start for every item of a paragraph of 25,000 line breaks.
    const TVDPaginationPass pass;
    for (int32_t i = firstItemNo; i <= lastItemNo; ++i) {
        if (IsItemHiddenInView(i)) {
            FormatHiddenItem(i);
        } else {
            if (IsVisibleParaStart(i)) {
                state.ParaFirstItemNo = i;
            }
            TCustomVDItemInfo *item = GetItem(i);
            if (item->IsText()) {
                FormatItem(&item->ItemText, GetItemTextLength(item->ItemText, item->ItemOptions),
                           state, sad, canvas, i);
            } else {
                FormatItem(nullptr, 0, state, sad, canvas, i);
            }
        }
        // Hidden items count as reached too, otherwise a document that ends with one would never
        // look fully formatted to the tail test in Format_.
        LastItemFormatted = i;
    }
}

bool TCustomVDFormattedData::Format_(bool onlyResized, bool forceFormat, bool noScroll,
                                     int32_t depth, gfx::TCanvas *canvas, bool onlyTail,
                                     bool noCaching, bool reformatting, bool callOnFormat,
                                     bool absRotation) {
    // Set while the area size is passed on below. A resize handler that formats again from there
    // is turned away once, because the layout has just been made.
    if (AlreadyFormatted) {
        AlreadyFormatted = false;
        return false;
    }
    // Refuses a third level of nesting, a document without a style, a call under the formatting
    // lock, and a tail formatting with no new items.
    if (depth > 1 || !GetVDStyle() || State.Contains(vdstSkipFormatting) ||
        (onlyTail && LastItemFormatted + 1 >= ItemCount())) {
        return false;
    }
    if (!canvas) {
        canvas = GetFormatCanvas();
    }
    if (!canvas) {
        return false;
    }
    // The view to keep is noted before the scroll bar is reserved below: reserving it clamps
    // the scroll position to two window heights.
    TKeptView kept;
    if (depth == 0 && onlyResized) {
        StoreSelBounds(kept.SelStartNo, kept.SelEndNo, kept.SelStartOffs, kept.SelEndOffs, false);
        if (!noScroll && DrawItems.Count() > 0) {
            // The index is held inside the list at both ends, so a position above the first or
            // below the last draw item still names an item. The item number is what is kept,
            // because draw item numbers do not survive a new wrapping.
            int32_t d = std::min(GetDrawItemNo(GetVOffs(), 1), DrawItems.Count() - 1);
            kept.TopItemNo = DrawItems[std::max(d, 0)]->ItemNo;
            d = GetItem(kept.TopItemNo)->DrawItemNo;
            kept.TopDistance = GetVOffs() - GetTransformedDItemTop(std::max(d, 0));
        }
    } else if (depth == 0 && onlyTail) {
        kept.OldVOffs = GetVOffs();
    }
    if (depth == 0) {
        // The lock comes before the hook, so a formatting requested from inside it is refused.
        BeginFormattingLock();
        DoBeforeFormat();
        // Pretending the document is two windows tall makes the scroll bar appear first, so the
        // width measured below already allows for it and a second run is less often needed.
        if (IsVScrollBarExpected() && GetRotation() == vdrotNone) {
            SetDocumentAreaSize(1, 2 * GetHeight(), true, false);
        }
    }
    bool rebuilt = false;
    bool completed = false;
    TVDFormattingState state;
    // The final steps run also when an error escapes. After an error LastItemFormatted stays
    // the last item really placed, and the fragments of an item left half placed go, so that
    // a later formatting of the tail starts where this one stopped.
    const rtl::TScopeFinally finish([&] {
        state.Floats.reset();
        state.ClearIgnore.reset();
        if (depth != 0) {
            return;
        }
        EndFormattingLock();
        if (completed) {
            LastItemFormatted = ItemCount() - 1;
        } else {
            DropDrawItemsAfter(LastItemFormatted);
        }
        AfterFormatting(0, ItemCount() - 1, false);
        AfterFormattingCaret();
    });
    InitFormattingState(state, noCaching, reformatting);

    // The canvas turns back also when formatting fails.
    TVDStoreDocTransform transform;
    const auto restoreTransform = [&] {
        RestoreTransform(*canvas, transform);
        // The explicit call further down and the scope's own call both come here; clearing Used
        // leaves the second one nothing to undo.
        transform.Used = false;
    };
    const rtl::TScopeFinally transformBack(restoreTransform);
    PrepareTransform(*canvas, transform, 0, 0, absRotation ? vdtrbAbsRoot : vdtrbRoot, -1);
    const int32_t oldTextWidth = TextWidth;
    const int32_t oldDocumentWidth = DocumentWidth;
    TVDScreenAndDevice sad;
    GetSaDForCanvas(*canvas, sad);
    sad.LeftMargin = ScreenToDeviceX(GetLeftMargin(), sad);
    sad.RightMargin = ScreenToDeviceX(GetRightMargin(), sad);
    // The tail goes on from the document's height, which counts the bottoms of floats too:
    // floats that reach down to it stand beside what comes next, which only a full formatting
    // knows.
    int32_t tailY = 0;
    bool tail = false;
    if (onlyTail) {
        // Takes off what RunFormatting added below the last line. From the height 519 with a
        // bottom margin of 5 and 10 after the paragraph, the new items start at 504.
        tailY = DocumentHeight - GetBottomMargin() -
                ParaSpaceAfter(*this,
                               GetVisibleItemPara(LastItemFormatted) >= 0 ? LastItemFormatted : -1,
                               sad);
        TVDFloatingDrawItems floats;
        floats.FillFloatingCrossingY(tailY, DrawItems.Count(), DrawItems);
        tail = floats.Count() == 0;
    }
    const int32_t firstItemNo = tail ? LastItemFormatted + 1 : 0;

    const int32_t clientWidth = GetWidthRot() - sad.LeftMargin - sad.RightMargin;
    const int32_t minTextWidth = ScreenToDeviceX(GetMinTextWidth(), sad);
    const int32_t maxTextWidth = ScreenToDeviceX(GetMaxTextWidth(), sad);
    // A resize of a document formatted whole and unchanged since keeps its minimum width.
    const bool keepsItems = onlyResized && !forceFormat && !onlyTail &&
                            LastItemFormatted == ItemCount() - 1 && FMinDocWidthPPI != 0 &&
                            FMinDocWidthPPI == sad.ppixDevice;
    // Measuring and formatting change no item: in one pass the formatting answers each item's
    // hidden state and paragraph style from the walks the measuring made.
    std::optional<TVDPaginationPass> pass(std::in_place);
    int32_t minDocWidth = keepsItems ? FMinDocWidth : 0;
    if (!keepsItems) {
        minDocWidth = CalculateMinDocWidthPlus(firstItemNo, &sad, *canvas);
        // A tail run measures the new items alone, so it may raise the kept width but not lower
        // it: 300 kept and 420 measured give 420. A width kept for another resolution is left as
        // it is, and the check of FMinDocWidthPPI stops it from being reused.
        if (firstItemNo == 0) {
            FMinDocWidth = minDocWidth;
            FMinDocWidthPPI = sad.ppixDevice;
        } else if (FMinDocWidthPPI == sad.ppixDevice) {
            FMinDocWidth = std::max(FMinDocWidth, minDocWidth);
        }
    }
    // With a client width of 800 and a minimum width of 950 the document is 950 wide. The text
    // then wraps at 950, at 800 with vdoClientTextWidth, or at 700 when the maximum is 700; a
    // maximum of 0 or less sets no limit.
    DocumentWidth = std::max(clientWidth, minDocWidth);
    DocumentWidth = std::max(DocumentWidth, minTextWidth);
    if (GetOptions().Contains(vdoClientTextWidth)) {
        TextWidth = std::max(clientWidth, minTextWidth);
    } else {
        TextWidth = DocumentWidth;
        if (maxTextWidth > 0 && maxTextWidth < TextWidth) {
            TextWidth = maxTextWidth;
        }
    }

    // A resize rebuilds the draw items only when a width they depend on changed. With a maximum
    // text width of 700, widening a root's window from 800 to 900 keeps the text at 700 and the
    // layout as it is.
    if ((depth == 0 && !onlyResized) || TextWidth != oldTextWidth ||
        (!GetFlags().Contains(vdflRoot) && DocumentWidth != oldDocumentWidth) || forceFormat) {
        // A tail run keeps the existing draw items and continues below them; any other run starts
        // from an empty layout under the top margin.
        if (tail) {
            state.BaseY = tailY;
        } else {
            ClearTemporal();
            state.BaseY = GetTopMargin();
        }
        rebuilt = true;
        state.DrawItemCount = DrawItems.Count();
        RunFormatting(state, sad, *canvas, firstItemNo);
        AdjustVScrollUnits();
    }
    // The pass promises that no item changes, so it must end before the size change below raises
    // events whose handlers may edit the document.
    pass.reset();

    restoreTransform();
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    AlreadyFormatted = true;
    // In a rotated document the lines are stacked across the window, so the document height
    // becomes the horizontal extent.
    if (GetRotation() != vdrotNone) {
        SetDocumentAreaSize(DocumentHeight, GetHeight(), true, true);
    } else {
        SetDocumentAreaSize(GetLeftMargin() + DocumentWidth + GetRightMargin(), DocumentHeight,
                            true, true);
    }
    // Cleared here too, in case no handler used it up; otherwise the nested call below would
    // return at once.
    AlreadyFormatted = false;
    // The new extent may show or hide a scroll bar and so change the area. The lock is lifted
    // because Format_ refuses to run under it. The nested run has depth 1, and a further change
    // there asks for depth 2, which is refused, so the layout cannot swing endlessly between two
    // widths.
    if (GetWidth() != width || GetHeight() != height) {
        EndFormattingLock();
        Format_(onlyResized, false, false, depth + 1, canvas, false, noCaching, reformatting, false,
                absRotation);
        BeginFormattingLock();
    }
    if (depth == 0) {
        if (onlyResized && !noScroll) {
            // The item is looked up again, as its draw items may be new. If it has none now, the
            // view goes to the top.
            const int32_t d = kept.TopItemNo >= 0 && kept.TopItemNo < ItemCount()
                                  ? GetItem(kept.TopItemNo)->DrawItemNo
                                  : -1;
            ScrollTo(d >= 0 ? GetTransformedDItemTop(d) + kept.TopDistance : 0, false);
        }
        AdjustChildrenCoords();
        if (onlyTail) {
            // The old offset is set again because reserving the scroll bar may have moved the
            // view.
            ScrollTo(GetOptions().Contains(vdoScrollToEnd) ? DocumentHeight : kept.OldVOffs, false);
        }
        if (onlyResized) {
            RestoreSelBounds(kept.SelStartNo, kept.SelEndNo, kept.SelStartOffs, kept.SelEndOffs,
                             false);
        }
    }
    (void)callOnFormat;
    // Reached only without an error; the final steps use it to tell a whole layout from a broken
    // one.
    completed = true;
    return rebuilt;
}

void TCustomVDFormattedData::DropDrawItemsAfter(int32_t itemNo) {
    // Draw items follow the order of the items, so removing from the end is enough. If item 8
    // failed halfway and 7 was the last one placed, the pieces of 8 go and those of 7 stay.
    DrawItems.DeleteMarked();
    while (DrawItems.Count() > 0 && DrawItems[DrawItems.Count() - 1]->ItemNo > itemNo) {
        DrawItems.Delete(DrawItems.Count() - 1);
    }
}

void TCustomVDFormattedData::BeginFormattingLock() {
    // These are flags, not a counter: one EndFormattingLock lifts the lock however often it was
    // set, which is why Format_ sets it again after its nested run.
    State.Include(vdstSkipFormatting);
    State.Include(vdstFormatting);
}

void TCustomVDFormattedData::EndFormattingLock() {
    State.Exclude(vdstSkipFormatting);
    State.Exclude(vdstFormatting);
}

// ---- Formatting stream ----

namespace {

void WriteInt(rtl::TStream &stream, int32_t value) {
    // The lowest byte goes first on any machine, so 258 is written as 2, 1, 0, 0; ReadInt puts the
    // bytes together in the same order.
    uint8_t b[4];
    for (int i = 0; i < 4; ++i) {
        b[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    }
    stream.WriteBuffer(b, 4);
}

int32_t ReadInt(rtl::TStream &stream) {
    uint8_t b[4];
    stream.ReadBuffer(b, 4);
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                uint32_t(b[3]) << 24);
}

} // namespace

void TCustomVDFormattedData::SaveFormattingToStream(rtl::TStream &stream) {
    int32_t s1, e1, so, eo;
    // The selection is kept as item positions and replaced by an empty one at the first draw item
    // while the data is written. The scope exit brings it back even when writing fails.
    StoreSelBounds(s1, e1, so, eo, false);
    FSelStartNo = FSelEndNo = DrawItems.Count() > 0 ? 0 : -1;
    FSelStartOffs = FSelEndOffs = DrawItems.Count() > 0 ? GetOffsBeforeDrawItem(0) : 0;
    const rtl::TScopeExit restore([&]() noexcept { RestoreSelBounds(s1, e1, so, eo, false); });
    // LoadFormattingFromStream reads these four numbers in the same order, so a change here must
    // be made there too.
    for (int32_t v : {LastItemFormatted, DocumentWidth, DocumentHeight, TextWidth}) {
        WriteInt(stream, v);
    }
    DrawItems.SaveToStream(stream, GetItems());
}

void TCustomVDFormattedData::LoadFormattingFromStream(rtl::TStream &stream) {
    LastItemFormatted = ReadInt(stream);
    DocumentWidth = ReadInt(stream);
    DocumentHeight = ReadInt(stream);
    TextWidth = ReadInt(stream);
    // The value -1 stands for nothing formatted and is accepted. An index past the items means the
    // data belongs to other content, so it is reset before the error leaves, and the next
    // formatting starts from item 0.
    if (LastItemFormatted < -1 || LastItemFormatted >= ItemCount()) {
        LastItemFormatted = -1;
        throw EViziVoduError("Invalid formatting data");
    }
    DrawItems.LoadFromStream(stream, GetItems());
    // The loaded draw items are not examined; true is the answer that cannot miss an inserted
    // control among them.
    HasObjectDrawItems = true;
    // The kept minimum width was not measured for this layout, so the next resize measures the
    // items again.
    ForgetMinDocWidth();
}

} // namespace vizivodu
