// Operations of the editable document at the caret that the editor control publishes: the
// hyperlink areas built while Ctrl is held, splitting the caret's text item, a page break at the
// caret and selecting the caret's word.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/ScopeExit.h"

#include <algorithm>

namespace vizivodu {

namespace {

// A read-only editor shows its hyperlinks as a viewer does (unless told not to): the areas then
// stay as they are.
bool ReadOnlyKeepsJumps(const TVDEditVDData &doc) {
    return doc.ReadOnly && !doc.EditorOptions.Contains(vdoNoReadOnlyJumps);
}

} // namespace

// ---- The custom caret's hooks ----

void TVDEditVDData::PaintBuffered() {
    TViziVoduVDData::PaintBuffered();
    if (OnPaintCustomCaret) {
        if (gfx::TCanvas *canvas = GetCanvas()) {
            OnPaintCustomCaret(*canvas);
        }
    }
}

void TVDEditVDData::AfterFormattingCaret() {
    TViziVoduVDData::AfterFormattingCaret();
    if (OnCustomCaretRestart) {
        OnCustomCaretRestart();
    }
}

// ---- Hyperlink areas on demand ----

int32_t TVDEditVDData::BuildJumpsInfo(bool ignoreReadOnly) {
    if ((!ignoreReadOnly && ReadOnlyKeepsJumps(*this)) || FCaptureMouseItem) {
        return 0;
    }
    ClearJumps(false);
    int32_t jumpNo = 0;
    BuildJumps(jumpNo);
    TCustomVDData *absRoot = GetAbsoluteRootData();
    TVDFlags flags = absRoot->GetFlags();
    flags.Include(vdflUseJumps);
    absRoot->SetFlags(flags);
    absRoot->State.Include(vdstJumpsJustBuilt);
    State.Exclude(vdstDrawHover);
    Invalidate();
    return jumpNo;
}

void TVDEditVDData::ClearJumpsInfo() {
    TCustomVDData *absRoot = GetAbsoluteRootData();
    if (ReadOnlyKeepsJumps(*this) || FCaptureMouseItem ||
        !absRoot->GetFlags().Contains(vdflUseJumps)) {
        return;
    }
    ClearJumps(false);
    TVDFlags flags = absRoot->GetFlags();
    flags.Exclude(vdflUseJumps);
    absRoot->SetFlags(flags);
    State.Exclude(vdstDrawHover);
    if (CaretDrawItemNo >= 0) {
        // The caret is shown again where it stands: no move of the user's, so no caret event
        // (a save with jumps, a released Ctrl, a change, each raised one).
        const rtl::TFlagScope quiet(absRoot->State, vdstCreatingInplace);
        ChangeCaret(false, false, true, false);
    }
    Invalidate();
}

// ---- Splitting, page breaks, the caret's word ----

void TVDEditVDData::SplitAtCaret() {
    const int32_t itemNo = GetCurItemNo();
    const int32_t offs = GetOffsetInCurItem();
    if (itemNo < 0 || !GetItem(itemNo)->IsText() || offs <= GetOffsBeforeItem(itemNo) ||
        offs >= GetOffsAfterItem(itemNo)) {
        return;
    }
    if (IsProtected(itemNo, vdprModifyProtect)) {
        Beep();
        return;
    }
    Deselect(nullptr, true);
    int32_t startDI = 0, endDI = 0;
    GetParaDrawRange(itemNo, itemNo, startDI, endDI);
    BeginUndoSequence(vdutModifyItem, true);
    SetUndoGroupMode(true);
    {
        const rtl::TScopeExit groupOff([this]() noexcept { SetUndoGroupMode(false); });
        TCustomVDItemInfo &item = *GetItem(itemNo);
        SplitOffPiece(itemNo, offs - 1, ItemLength(itemNo), false, item.StyleNo, true, false);
    }
    {
        const rtl::TFlagScope invalidSelection(State, vdstInvalidSelection);
        Reformat_(false, startDI, endDI, 1);
    }
    LaterSetBackLiveSpellingTo(itemNo, 0, true);
    ShowCaretAt(itemNo, offs);
}

void TVDEditVDData::InsertPageBreak() {
    // As an insertion: a handler of a formatting's events asks before the caret is placed again.
    if (GetCurItemNo() < 0) {
        Beep();
        return;
    }
    Deselect(nullptr, true);
    BeginUndoSequence(vdutInsertPageBreak, true);
    SetUndoGroupMode(true);
    bool fullReformat = false;
    int32_t itemNo = 0;
    {
        const rtl::TScopeExit groupOff([this]() noexcept { SetUndoGroupMode(false); });
        itemNo = GetCurItemNo();
        const int32_t offs = GetOffsetInCurItem();
        const bool afterMarker = itemNo > 0 && GetItem(itemNo - 1)->StyleNo == StyleNoListMarker;
        const bool atItemStart = offs <= GetOffsBeforeItem(itemNo);
        const bool atDocStart = itemNo == 0 || (itemNo == 1 && afterMarker);
        const bool breakAlreadyThere =
            atItemStart && (GetItem(itemNo)->GetPageBreakBefore() ||
                            (afterMarker && GetItem(itemNo - 1)->GetPageBreakBefore()));
        // The break goes before a paragraph: one starts at the caret first where none does.
        // Its change is reported with the break's.
        if (!atItemStart || (GetItem(itemNo)->GetSameAsPrev() && !afterMarker) || atDocStart ||
            breakAlreadyThere) {
            const TVDChangeReportsHeld held(*this);
            OnEnterPress_(false, false);
        }
        itemNo = GetCurItemNo();
        int32_t target = itemNo;
        if (breakAlreadyThere && GetItem(itemNo)->GetPageBreakBefore()) {
            target -= itemNo > 1 && GetItem(itemNo - 1)->StyleNo == StyleNoListMarker ? 2 : 1;
            target = std::max(target, 0);
        }
        Do_BR(target, false, fullReformat);
        Do_PageBreak(target, true);
    }
    Reformat(fullReformat, true, true, itemNo, false);
    Change();
    Refresh();
}

void TVDEditVDData::SelectCurrentWord() {
    const int32_t itemNo = GetCurItemNo();
    if (itemNo < 0 || !GetItem(itemNo)->IsText()) {
        return;
    }
    const TVDUnicodeString text = GetItemTextW(itemNo);
    const int32_t length = static_cast<int32_t>(text.size());
    const int32_t offs = std::clamp(GetOffsetInCurItem(), 1, length + 1);
    int32_t wordEnd = offs;
    while (wordEnd <= length && !IsDelimiterW(text[static_cast<size_t>(wordEnd - 1)])) {
        ++wordEnd;
    }
    int32_t wordStart = offs - 1;
    while (wordStart >= 1 && !IsDelimiterW(text[static_cast<size_t>(wordStart - 1)])) {
        --wordStart;
    }
    SetSelectionBounds(itemNo, wordStart + 1, itemNo, wordEnd);
    Invalidate();
}

// ---- Search ----

// A search goes on from the caret, so that the next search continues after the last hit.
void TVDEditVDData::SrchStart(bool down, bool fromStart, bool smartStart, int32_t &strt,
                              int32_t &offs) {
    if (fromStart || (smartStart && SelectionExists(false, false))) {
        TViziVoduVDData::SrchStart(down, fromStart, smartStart, strt, offs);
        return;
    }
    strt = GetCurItemNo();
    offs = GetOffsetInCurItem();
    if (strt < 0) {
        strt = 0;
        offs = ItemCount() > 0 ? GetOffsBeforeItem(0) : 0;
        return;
    }
    if (down && offs >= GetOffsAfterItem(strt) && strt + 1 < ItemCount()) {
        ++strt;
        offs = GetOffsBeforeItem(strt);
    } else if (!down && offs <= GetOffsBeforeItem(strt) && strt > 0) {
        --strt;
        offs = GetOffsAfterItem(strt);
    }
}

} // namespace vizivodu
