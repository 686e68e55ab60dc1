// Style changes in the editor: the current text and paragraph styles kept valid when the style
// sheet's styles are renumbered (unused styles deleted, styles remapped), merging styles that
// became equal, and forcing the style-change events.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/styles/VDEditorHooks.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/ScopeExit.h"

#include <algorithm>
#include <climits>

namespace vizivodu {

// Keeps the current styles alive through a clean-up of unused styles. The current text style is
// first replaced by its actual number, so the entry marked after the inherited pass is the style
// really in effect, and -1 means no current style and marks nothing. FPrevTextStyleNo is not
// marked here, so AfterDeleteStyles has to allow for its style being gone.
void TVDEditVDData::MarkStylesInUse(TVDDeleteUnusedStylesData &data) {
    if (FCurTextStyleNo != -1) {
        FCurTextStyleNo = GetActualCurStyleNo();
    }
    TViziVoduVDData::MarkStylesInUse(data);
    // The current styles are kept even when no item uses them yet.
    if (FCurTextStyleNo != -1) {
        TVDDeleteUnusedStylesData::MarkUsed(data.UsedTextStyles(), FCurTextStyleNo);
    }
    if (FCurParaStyleNo != -1) {
        TVDDeleteUnusedStylesData::MarkUsed(data.UsedParaStyles(), FCurParaStyleNo);
    }
}

void TVDEditVDData::AfterDeleteStyles(TVDDeleteUnusedStylesData &data) {
    // The records hold the old style numbers.
    UndoList->Clear();
    RedoList->Clear();
    // By now the lists filled by MarkStylesInUse serve as renumbering tables, and both current
    // numbers were marked there, so they can simply be shifted.
    if (FCurTextStyleNo != -1) {
        TVDDeleteUnusedStylesData::Renumber(data.UsedTextStyles(), FCurTextStyleNo);
    }
    if (FCurParaStyleNo != -1) {
        TVDDeleteUnusedStylesData::Renumber(data.UsedParaStyles(), FCurParaStyleNo);
    }
    const TVDIntegerList &shifts = data.UsedTextStyles();
    // The previous text style may have been deleted, since nothing here protected it. An entry of
    // 0 or less sends it to style 0; the range test must come before the lookup.
    if (FPrevTextStyleNo >= 0 && FPrevTextStyleNo < shifts.GetCount() &&
        shifts[FPrevTextStyleNo] <= 0) {
        FPrevTextStyleNo = 0;
    } else {
        TVDDeleteUnusedStylesData::Renumber(shifts, FPrevTextStyleNo);
    }
    if (!GetInplaceEditor()) {
        // This comes after the renumbering because the events set the current style numbers again,
        // and old numbers could name the wrong style.
        CallStyleChangeEvents();
    }
    TViziVoduVDData::AfterDeleteStyles(data);
}

void TVDEditVDData::ChangeParagraphStyles(const TVDIntegerList *paraMapList,
                                          const TVDIntegerList *newIndices,
                                          TVDIntegerList *oldIndices, int32_t &index) {
    TViziVoduVDData::ChangeParagraphStyles(paraMapList, newIndices, oldIndices, index);
    if (paraMapList) {
        // The map is indexed by old style number: with {0, 1, 1} a current style of 2 becomes 1. A
        // number outside the map, -1 included, stays as it is.
        if (FCurParaStyleNo >= 0 && FCurParaStyleNo < paraMapList->GetCount()) {
            FCurParaStyleNo = (*paraMapList)[FCurParaStyleNo];
        }
    } else if (TCustomVDItemInfo *item = CurItemOrNull()) {
        FCurParaStyleNo = item->ParaNo;
    }
}

void TVDEditVDData::ChangeTextStyles(const TVDIntegerList *textMapList,
                                     const TVDIntegerList *newIndices, TVDIntegerList *oldIndices,
                                     int32_t &index) {
    TViziVoduVDData::ChangeTextStyles(textMapList, newIndices, oldIndices, index);
    if (textMapList) {
        if (FCurTextStyleNo >= 0 && FCurTextStyleNo < textMapList->GetCount()) {
            FCurTextStyleNo = (*textMapList)[FCurTextStyleNo];
        }
        // With a map the current style follows its own renumbering and the caret's item is not
        // consulted; only without one is the style taken from that item.
        return;
    }
    TCustomVDItemInfo *item = CurItemOrNull();
    if (!item) {
        return;
    }
    int32_t styleNo = 0;
    if (item->IsText()) {
        styleNo = item->StyleNo == INT_MAX ? 0 : item->StyleNo;
    } else {
        styleNo = std::max(item->GetAssociatedTextStyleNo(), 0);
    }
    const TFontInfos &fonts = GetVDStyle()->GetTextStyles();
    // The count is tested first so that GetItem never gets a number past the end. A style that
    // must not be switched to automatically also gives way to style 0.
    if (styleNo >= fonts.GetCount() ||
        fonts.GetItem(styleNo).GetProtection().Contains(vdprDoNotAutoSwitch)) {
        styleNo = 0;
    }
    FCurTextStyleNo = styleNo;
}

// Goes from the caret's draw item to its document item, checking both indexes, so an unplaced
// caret or an empty document gives null. Callers must test the result.
TCustomVDItemInfo *TVDEditVDData::CurItemOrNull() {
    if (CaretDrawItemNo < 0 || CaretDrawItemNo >= DrawItems.Count()) {
        return nullptr;
    }
    const int32_t itemNo = DrawItems[CaretDrawItemNo]->ItemNo;
    return itemNo >= 0 && itemNo < ItemCount() ? GetItem(itemNo) : nullptr;
}

// Fills map with the new number of each old style and deletes the duplicates from styles. On true
// the caller must renumber its items by map, because the deletions have already happened; on false
// the list is unchanged. A standard style is never merged away, though others may merge into it.
bool TVDEditVDData::MergeDuplicateStyles(TCustomVDInfos &styles, TVDIntegerList &map) {
    const int32_t count = styles.GetCount();
    map.InitWith(-1, count);
    bool merging = false;
    for (int32_t i = 0; i < count; ++i) {
        if (!styles.GetInfo(i)->GetStandard()) {
            map[i] = styles.FindDuplicate(i);
            // Only an earlier style represents a later one.
            if (map[i] > i) {
                map[i] = -1;
            }
        }
        if (map[i] == -1) {
            map[i] = i;
        } else {
            merging = true;
        }
    }
    if (!merging) {
        return false;
    }
    // Going from the end down keeps the lower indexes valid while styles are deleted. For example,
    // {0, 1, 0, 3, 2} first loses style 4; deleting style 2 then redirects entry 4 to 0 and lowers
    // entry 3 to 2, giving {0, 1, 0, 2, 0}.
    for (int32_t i = count - 1; i >= 0; --i) {
        if (map[i] == i) {
            continue;
        }
        const int32_t target = map[i];
        for (int32_t j = 0; j < count; ++j) {
            if (j != i && map[j] == i) {
                map[j] = target;
            }
        }
        for (int32_t j = 0; j < count; ++j) {
            if (map[j] > i) {
                --map[j];
            }
        }
        styles.Delete(i);
    }
    return true;
}

void TVDEditVDData::CallStyleChangeEvents() {
    TVDEditorHooks *editor = GetEditorHooks();
    if (!editor) {
        return;
    }
    TVDEditVDData &doc = *editor->TopLevelData();
    // If the flag was already set by an outer call, it is left for that call to clear; otherwise
    // the scope guard clears it on every way out.
    const bool wasForced = doc.State.Contains(vdstForceStyleChangeEvent);
    const rtl::TScopeExit restore([&doc, wasForced]() noexcept {
        if (!wasForced) {
            doc.State.Exclude(vdstForceStyleChangeEvent);
        }
    });
    doc.State.Include(vdstForceStyleChangeEvent);
    // The top-level editor's own document: setting its styles goes through that editor.
    doc.SetCurParaStyleNo(doc.FCurParaStyleNo);
    doc.SetCurTextStyleNo(doc.FCurTextStyleNo);
}

} // namespace vizivodu
