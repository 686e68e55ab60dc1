// Typing into the editable document (compact typing groups), inserting text as a new item,
// the current tag, the item-text-edit hook, persistent checkpoints, live spelling's restarts
// and the check of the item the caret leaves, and change reports.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/editing/data/VDEVDData_p.h"

#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/styles/VDEditorHooks.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/ScopeExit.h"

#include <algorithm>
#include <utility>

namespace vizivodu {

void TVDEditVDData::KeyPress(char16_t key) {
    if (!GetVDStyle() || FPartialSelectedItem || !CanDelete()) {
        Beep();
        return;
    }
    const int32_t styleNo = GetActualCurStyleNo();
    TVDRawByteString text;
    if (IsUnicodeStyle(styleNo)) {
        text = StringToRawUnicode(std::u16string_view(&key, 1));
    } else {
        text = RawUnicodeToAnsi(GetStyleCodePage(styleNo),
                                StringToRawUnicode(std::u16string_view(&key, 1)));
    }
    InsertTextTyping(text, key);
}

bool TVDEditVDData::FindTypingTarget(int32_t itemNo, int32_t offs, bool unicodeStyle,
                                     int32_t &target, int32_t &pos) {
    target = -1;
    pos = 0;
    TCustomVDItemInfo &i = *GetItem(itemNo);
    if (i.IsText() && i.StyleNo == FCurTextStyleNo) {
        target = itemNo;
        pos = offs;
    } else if (offs >= GetOffsAfterItem(itemNo) && itemNo + 1 < ItemCount() &&
               GetItem(itemNo + 1)->GetSameAsPrev() &&
               GetItem(itemNo + 1)->StyleNo == FCurTextStyleNo) {
        target = itemNo + 1;
        pos = 1;
    }
    if (target >= 0 && IsProtected(target, vdprConcateProtect)) {
        target = -1;
    }
    if (target >= 0 && IsProtected(target, vdprModifyProtect)) {
        if (pos > 1 && pos < GetOffsAfterItem(target)) {
            return false;
        }
        target = -1;
    }
    if (target >= 0 && GetItem(target)->ItemOptions.Contains(vdioUnicode) != unicodeStyle) {
        target = -1; // the bytes of the typed text would not fit the item's encoding
    }
    return true;
}

void TVDEditVDData::TypeIntoItem(int32_t t, int32_t pos, const TVDRawByteString &text,
                                 bool unicodeStyle, char16_t key) {
    TCustomVDItemInfo &target = *GetItem(t);
    const size_t unit = unicodeStyle ? 2 : 1;
    const bool emptyOtherPara = target.ItemText.empty() && target.ParaNo != FCurParaStyleNo;
    TVDRawByteString newText = target.ItemText;
    newText.insert(std::min(newText.size(), static_cast<size_t>(pos - 1) * unit), text);
    if (text.size() == unit && !emptyOtherPara) {
        if (TypedTagOrStyleChange(t, pos, text, newText)) {
            return;
        }
        UndoDest = udUndo;
        // The marks move with the item's text as it was before the key.
        if (TVDEditorHooks *editor = GetEditorHooks()) {
            editor->SpellingOnKeyPress(this, t, pos, key);
        } else {
            target.ClearLiveSpellingResult();
        }
        // A handler that cleared the document, closed the cell whose items it held or deleted
        // items took the item away, or renumbered it: the letter is dropped, and its typing
        // never recorded.
        try {
            detail::TextModifyingMidEdit(*this, target, newText,
                                         [&] { UndoList->AddTyping(t, pos, unicodeStyle); });
        } catch (const EVDDocumentCleared &) {
            return;
        }
        target.ItemText = std::move(newText);
        return;
    }
    BeginUndoSequence(vdutMiscTyping, true);
    bool fr = false;
    if (emptyOtherPara) {
        int32_t first = 0, last = 0;
        ExpandToPara(t, t, first, last);
        Do_Para(first, last, FCurParaStyleNo, fr);
    }
    const TVDRawByteString oldText = target.ItemText;
    Do_InsertSubstring(t, pos, text);
    DoItemTextEdit(oldText, t);
    LaterSetBackLiveSpellingTo(t, 0, true);
}

// The item-text-edit handler sees the item holding the typed character. A handler that changes
// nothing leaves the typing group unbroken; a change of the tag or style is one typing group of
// its own, with the character inserted by the primitive.
bool TVDEditVDData::TypedTagOrStyleChange(int32_t t, int32_t pos, const TVDRawByteString &text,
                                          const TVDRawByteString &newText) {
    if (!OnItemTextEdit) {
        return false;
    }
    TCustomVDItemInfo &target = *GetItem(t);
    TVDRawByteString oldText = std::exchange(target.ItemText, newText);
    TVDTag newTag = target.Tag;
    int32_t newStyleNo = GetActualStyle(target);
    const uint32_t taken = FItemsTakenCount;
    {
        const rtl::TScopeFinally restore([&] {
            if (FItemsTakenCount == taken) {
                target.ItemText = oldText;
            }
        });
        OnItemTextEdit(oldText, *this, t, newTag, newStyleNo);
    }
    detail::StopIfItemsTakenSince(*this, taken);
    if (newTag == target.Tag && newStyleNo == target.StyleNo) {
        return false;
    }
    BeginUndoSequence(vdutTyping, true);
    Do_InsertSubstring(t, pos, text);
    Do_Tag(t, newTag, true);
    Do_StyleNo(t, newStyleNo);
    LaterSetBackLiveSpellingTo(t, 0, true);
    return true;
}

void TVDEditVDData::InsertTextTyping(const TVDRawByteString &text, char16_t key) {
    if (!GetVDStyle() || FPartialSelectedItem || !CanDelete() || text.empty()) {
        Beep();
        return;
    }
    const bool unicodeStyle = IsUnicodeStyle(GetActualCurStyleNo());
    const int32_t n = static_cast<int32_t>(unicodeStyle ? text.size() / 2 : text.size());
    const int32_t itemNo = GetCurItemNo();
    const int32_t offs = GetOffsetInCurItem();
    int32_t t = -1, pos = 0;
    // A handler of the events of a formatting types before the caret is placed again: there is
    // no place to type at.
    if (itemNo < 0 || itemNo >= ItemCount() || IsParaReadOnly(itemNo) ||
        !FindTypingTarget(itemNo, offs, unicodeStyle, t, pos)) {
        Beep();
        return;
    }
    if (t < 0) {
        BeginUndoSequence(vdutMiscTyping, true);
        AssignCurTag();
        TVDRawByteString s = text, split;
        InsertTextOfStyle(s, split, FCurTextStyleNo, true, false);
        Change();
        return;
    }
    int32_t startDI = 0, endDI = 0;
    GetParaDrawRange(t, t, startDI, endDI);
    int32_t sectionFirst = t, sectionLast = t;
    ExpandToParaSection(t, t, sectionFirst, sectionLast);
    // A space typed into the widest word narrows the document.
    const int32_t before = CalculateMinItemsWidthPlusEx(sectionFirst, sectionLast);
    const uint32_t taken = FItemsTakenCount;
    TypeIntoItem(t, pos, text, unicodeStyle, key);
    if (FItemsTakenCount != taken) {
        return;
    }
    const int32_t after = CalculateMinItemsWidthPlusEx(sectionFirst, sectionLast);
    Reformat_(detail::WidthChangeNeedsFullFormat(*this, before, after), startDI, endDI, 0);
    ShowCaretAt(t, pos + n);
    Change();
}

bool TVDEditVDData::InsertTextOfStyle(TVDRawByteString &s, TVDRawByteString &text, int32_t styleNo,
                                      bool autoTag, bool caretBefore) {
    std::unique_ptr<TCustomVDItemInfo> item = ViziVoduTextItemClass->Create(this);
    if (IsUnicodeStyle(GetActualStyleEx(styleNo, FCurParaStyleNo))) {
        item->ItemOptions.Include(vdioUnicode);
    }
    item->StyleNo = styleNo;
    return InsertSomething(std::move(item), s, text, autoTag, caretBefore, true);
}

// ---- Live spelling ----

void TVDEditVDData::LaterSetBackLiveSpellingTo(int32_t itemNo, int32_t offs, bool clearPainters) {
    if (itemNo < 0 || itemNo >= ItemCount()) {
        return;
    }
    if (clearPainters) {
        GetItem(itemNo)->ClearWordPainters(offs - 1);
    }
    if (TVDEditorHooks *editor = GetEditorHooks()) {
        editor->SpellLater(this, itemNo, offs);
    }
}

void TVDEditVDData::CheckCurrentItemSpelling() {
    if (TVDEditorHooks *editor = GetEditorHooks()) {
        editor->SpellCurrentItem();
    }
}

// ---- Change reports and reformatting ----

void TVDEditVDData::ChangeEx(bool clearRedo) {
    ResetUpDownMovingX();
    Modified = true;
    if (!State.Contains(vdstDoNotClearCurTag)) {
        ClearCurTag();
    }
    if (!FCaptureMouseItem) {
        LastDIMovedAbove = -1;
    }
    if (clearRedo) {
        RedoList->Clear();
    }
    if (ChangeReportsHeld > 0) {
        ChangeReportDue = true;
        return;
    }
    if (OnDoChange) {
        OnDoChange(clearRedo);
    }
}

void TVDEditVDData::Reformat(bool fullFormat, bool forceFormat, bool noScroll, int32_t itemNo,
                             bool updateView) {
    int32_t s = -1, e = -1, so = 0, eo = 0;
    if (SelectionExists(false, false)) {
        GetSelectionBounds(s, so, e, eo, false);
    }
    ReformatEx(fullFormat, forceFormat, noScroll, itemNo, updateView, s, so, e, eo);
}

void TVDEditVDData::ReformatEx(bool fullFormat, bool forceFormat, bool noScroll, int32_t itemNo,
                               bool updateView, int32_t selStartNo, int32_t selStartOffs,
                               int32_t selEndNo, int32_t selEndOffs) {
    const int32_t caretItemNo = GetCurItemNo();
    const int32_t caretOffs = GetOffsetInCurItem();
    bool formatted = false;
    if (fullFormat) {
        formatted = Format_(true, forceFormat, noScroll, 0, GetFormatCanvas(), false, true, false,
                            false, false);
        Invalidate();
    }
    if (!formatted && DrawItems.Count() > 0) {
        int32_t d = -1, dOffs = 0;
        if (itemNo == caretItemNo) {
            Item2DrawItem(caretItemNo, caretOffs, d, dOffs, vddpBetterBelow);
        } else {
            Item2DrawItem(itemNo, 0, d, dOffs, vddpBetterBelow);
        }
        if (d >= 0) {
            FormatParas(d, d, 0);
        }
    }
    SetCaretToItem(caretItemNo, caretOffs);
    if (selStartNo >= 0 && GetChosenVDData()) {
        // A cell's editor is open (its change may be what reformats here): the selection shown
        // is the editor's, and this document's own bounds at the table come back as they were.
        // Setting them would deselect the table and close the editor under its own operation.
        RestoreSelBounds(selStartNo, selEndNo, selStartOffs, selEndOffs, false);
    } else if (selStartNo >= 0) {
        DoSetSelectionBounds(selStartNo, selStartOffs, selEndNo, selEndOffs, false);
    }
    ChangeCaret(false, updateView, !updateView, false);
    DoAfterFormatAndCaretPositioning(true);
}

void TVDEditVDData::DoAfterFormatAndCaretPositioning(bool updateControl) {
    if (GetFlags().Contains(vdflRoot)) {
        if (IVDRazavIrezIzirInterface *ifc = GetRazavIrezIzirInterface()) {
            ifc->FormattedAndCaretPlaced(this);
        }
    }
    if (updateControl) {
        // The editor's caret moves before the paint, so that one paint shows the changed lines
        // and the caret in its new place (moved afterwards, it cost a second paint of its line).
        if (TVDEditorHooks *editor = GetEditorHooks()) {
            editor->PlaceCaret();
        }
        UpdateView();
    }
}

int32_t TVDEditVDData::GetActualCurStyleNo() {
    return GetActualStyleEx(FCurTextStyleNo, FCurParaStyleNo);
}

// ---- The current tag and the item-text-edit hook ----

void TVDEditVDData::ClearCurTag() {
    FCurTag.clear();
    FCurTagStyleNo = -1;
}

bool TVDEditVDData::CanKeepTagForStyle(int32_t styleNo, int32_t newStyleNo) {
    if (styleNo == newStyleNo) {
        return true;
    }
    if (EditorOptions.Contains(vdoClearTagOnStyleApp)) {
        return false;
    }
    const TFontInfos &fonts = GetVDStyle()->GetTextStyles();
    if (styleNo < 0 || newStyleNo < 0 || styleNo >= fonts.GetCount() ||
        newStyleNo >= fonts.GetCount()) {
        return false;
    }
    const TFontInfo &a = fonts.GetItem(styleNo);
    const TFontInfo &b = fonts.GetItem(newStyleNo);
    return a.GetJump() == b.GetJump() && a.GetProtection() == b.GetProtection();
}

void TVDEditVDData::AssignCurTag() {
    ClearCurTag();
    TCustomVDItemInfo *item = GetCurItem();
    if (item && CanKeepTagForStyle(item->StyleNo, FCurTextStyleNo)) {
        FCurTag = item->Tag;
        FCurTagStyleNo = FCurTextStyleNo;
    }
}

bool TVDEditVDData::DoItemTextEdit(const TVDRawByteString &oldText, int32_t itemNo) {
    if (!OnItemTextEdit) {
        return false;
    }
    TCustomVDItemInfo &item = *GetItem(itemNo);
    TVDTag newTag = item.Tag;
    int32_t newStyleNo = GetActualStyle(item);
    const uint32_t taken = FItemsTakenCount;
    OnItemTextEdit(oldText, *this, itemNo, newTag, newStyleNo);
    detail::StopIfItemsTakenSince(*this, taken);
    const bool changed = newTag != item.Tag || newStyleNo != item.StyleNo;
    Do_Tag(itemNo, newTag, true);
    Do_StyleNo(itemNo, newStyleNo);
    return changed;
}

bool TVDEditVDData::DoItemTextEditEx(const TVDRawByteString &oldText, int32_t itemNo,
                                     TVDUndoType undoType) {
    if (!OnItemTextEdit) {
        return false;
    }
    TCustomVDItemInfo &item = *GetItem(itemNo);
    TVDTag newTag = item.Tag;
    int32_t newStyleNo = GetActualStyle(item);
    const uint32_t taken = FItemsTakenCount;
    OnItemTextEdit(oldText, *this, itemNo, newTag, newStyleNo);
    detail::StopIfItemsTakenSince(*this, taken);
    if (newTag == item.Tag && newStyleNo == item.StyleNo) {
        return false;
    }
    BeginUndoSequence(undoType, true);
    Do_Tag(itemNo, newTag, true);
    Do_StyleNo(itemNo, newStyleNo);
    return true;
}

// ---- Persistent checkpoints ----

bool TVDEditVDData::HasPersistentCheckpoint(int32_t itemNo) {
    const TVDCPInfo *cp = GetItem(itemNo)->Checkpoint;
    return cp && cp->Persistent;
}

bool TVDEditVDData::ParaHasPersistentCheckpoint(int32_t itemNo) {
    int32_t first = 0, last = 0;
    ExpandToPara(itemNo, itemNo, first, last);
    for (int32_t i = first; i <= last; ++i) {
        if (HasPersistentCheckpoint(i)) {
            return true;
        }
    }
    return false;
}

bool TVDEditVDData::MovePersistentCheckpoint(int32_t itemNo, bool prev) {
    if (!HasPersistentCheckpoint(itemNo)) {
        return true;
    }
    if (!prev && itemNo + 1 < ItemCount() && GetItem(itemNo + 1)->GetSameAsPrev() &&
        !HasPersistentCheckpoint(itemNo + 1)) {
        Do_MoveCP(itemNo, itemNo + 1);
        return true;
    }
    if (itemNo > 0 && GetItem(itemNo)->GetSameAsPrev() && !GetItem(itemNo - 1)->Checkpoint) {
        Do_MoveCP(itemNo, itemNo - 1);
        return true;
    }
    return false;
}

} // namespace vizivodu
