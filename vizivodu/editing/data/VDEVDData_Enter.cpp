// Enter, Delete and Backspace without a selection: splitting and joining paragraphs and
// lines, removing characters and whole items, each key one undo group asked of the editor
// control first; where live spelling checks again after them.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/editing/data/VDEVDData_p.h"

#include "vizivodu/layout/formatting/DLines.h"
#include "vizivodu/styles/VDEditorHooks.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/ScopeExit.h"

#include <algorithm>

namespace vizivodu {

namespace {

const TVDStyleTemplate *TemplateOfId(const TVDStyleTemplateCollection &templates,
                                     TVDStyleTemplateId id) {
    return id > 0 ? templates.FindItemById(id) : nullptr;
}

// Delete and Backspace join a shown item to the line of the shown item before it, and the
// hidden items between go with it: the items from..to that start a line or a paragraph continue
// the line before instead, and the list markers among them go, as a marker starts its paragraph
// (the paragraphs of hidden list items join the line too). Returns the markers removed.
int32_t JoinLineStarts(TVDEditVDData &doc, int32_t from, int32_t to, bool &fullReformat) {
    int32_t removed = 0;
    for (int32_t k = from; k <= to - removed;) {
        bool fr = false;
        if (doc.GetItem(k)->StyleNo == StyleNoListMarker) {
            doc.Do_DeleteItem(k, fr);
            ++removed;
        } else {
            if (!doc.GetItem(k)->GetSameAsPrev()) {
                doc.Do_NewLine(k, true, -1, fr);
            }
            ++k;
        }
        fullReformat = fullReformat || fr;
    }
    return removed;
}

// The hidden items from..to that a join makes go on in the line allow it: no paragraph among
// them is read-only, protects its start or holds a persistent checkpoint, no marker among them
// is protected from deletion.
bool HiddenItemsAllowJoin(TVDEditVDData &doc, int32_t from, int32_t to) {
    for (int32_t k = from; k <= to; ++k) {
        if (doc.GetItem(k)->StyleNo == StyleNoListMarker
                ? doc.IsProtected(k, vdprDeleteProtect)
                : doc.IsParaStart(k) &&
                      (doc.IsParaReadOnly(k) || doc.IsProtected(k, vdprParaStartProtect) ||
                       doc.ParaHasPersistentCheckpoint(k))) {
            return false;
        }
    }
    return true;
}

// A full-width item (shown, or hidden between shown items) among first..last: no line goes on
// across it, so no key joins the shown items on its sides.
bool FullWidthAmong(TVDEditVDData &doc, int32_t first, int32_t last) {
    for (int32_t k = first; k <= last; ++k) {
        if (doc.GetItem(k)->GetBoolValue(vdbpFullWidth)) {
            return true;
        }
    }
    return false;
}

} // namespace

int32_t TVDEditVDData::GetNextParaNo(int32_t paraNo) {
    TVDStyle &style = *GetVDStyle();
    const TParaInfos &paras = style.GetParaStyles();
    if (paraNo < 0 || paraNo >= paras.GetCount()) {
        return paraNo;
    }
    const TParaInfo &para = paras.GetItem(paraNo);
    if (UseStyleTemplates()) {
        // The template's next template shapes the new paragraph; what the paragraph adds to
        // its template stays.
        const TVDStyleTemplate *templ =
            TemplateOfId(style.GetStyleTemplates(), para.GetStyleTemplateId());
        const TVDStyleTemplate *next = templ ? templ->GetNext() : nullptr;
        if (next && next != templ) {
            TParaInfo copy(nullptr);
            copy.Assign(para);
            TVDStyleTemplate::UpdateModifiedParaStyleProperties(templ, copy);
            TVDStyleTemplate::ApplyToParaStyle(next, copy);
            return GetOrAddParaStyle(copy);
        }
    } else if (const int32_t next = para.GetNextParaNo(); next >= 0 && next < paras.GetCount()) {
        return next;
    }
    return para.GetOptions().Contains(vdpaoReadOnly) ? 0 : paraNo;
}

int32_t TVDEditVDData::GetNextStyleNo(int32_t styleNo, int32_t paraNo, bool newLine) {
    TVDStyle &style = *GetVDStyle();
    const TFontInfos &fonts = style.GetTextStyles();
    if (styleNo < 0) {
        styleNo = FCurTextStyleNo;
    }
    if (styleNo < 0 || styleNo >= fonts.GetCount()) {
        return FCurTextStyleNo;
    }
    const TFontInfo &font = fonts.GetItem(styleNo);
    if (!UseStyleTemplates()) {
        if (styleNo != FCurTextStyleNo) {
            return FCurTextStyleNo;
        }
        const int32_t next = font.GetNextStyleNo();
        return next >= 0 && next < fonts.GetCount() ? next : FCurTextStyleNo;
    }
    if (!font.GetJump() && !newLine) {
        return styleNo;
    }
    const TVDStyleTemplateCollection &templates = style.GetStyleTemplates();
    const TVDStyleTemplate *textTemplate = TemplateOfId(templates, font.GetStyleTemplateId());
    const TVDStyleTemplate *paraTemplate = TemplateOfId(templates, font.GetParaStyleTemplateId());
    // The paragraph template of the text that follows: after Enter the next paragraph's.
    const TVDStyleTemplate *base = paraTemplate;
    if (newLine && paraTemplate && paraTemplate->GetNext()) {
        base = paraTemplate->GetNext();
    }
    const TParaInfos &paras = style.GetParaStyles();
    if (newLine && base == paraTemplate && paraNo >= 0 && paraNo < paras.GetCount() &&
        paras.GetItem(paraNo).GetOptions().Contains(vdpaoReadOnly) && paras.GetCount() > 0) {
        base = TemplateOfId(templates, paras.GetItem(0).GetStyleTemplateId());
    }
    TFontInfo copy(nullptr);
    copy.Assign(font);
    TVDStyleTemplate::UpdateModifiedTextStyleProperties(textTemplate, copy, paraTemplate);
    copy.SetJump(false);
    TVDStyleTemplate::ApplyToTextStyle(font.GetJump() ? nullptr : textTemplate, copy, base);
    copy.SetParaStyleTemplateId(base ? base->GetId() : -1);
    return GetOrAddTextStyle(copy);
}

// ---- Enter ----

bool TVDEditVDData::EnterInsideLine(int32_t itemNo, int32_t offs, bool shift) {
    TCustomVDItemInfo &i = *GetItem(itemNo);
    int32_t startDI = 0, endDI = 0;
    GetParaDrawRange(itemNo, std::min(itemNo + 1, ItemCount() - 1), startDI, endDI);
    bool fr = false;
    if (i.IsText() && offs > 1 && offs < GetOffsAfterItem(itemNo)) {
        if (IsProtected(itemNo, vdprParaStartProtect) || IsProtected(itemNo, vdprModifyProtect)) {
            Beep();
            return false;
        }
        // Split, the widest word may narrow the document.
        const int32_t before = CalculateParaSectionsMinWidthDef(itemNo, itemNo);
        const TVDRawByteString oldText = i.ItemText;
        TVDRawByteString tail = oldText.substr(static_cast<size_t>(offs - 1) *
                                               (i.ItemOptions.Contains(vdioUnicode) ? 2 : 1));
        Do_DeleteSubstring(itemNo, offs, -1);
        DoItemTextEdit(oldText, itemNo);
        LaterSetBackLiveSpellingTo(itemNo, offs, true);
        std::unique_ptr<TCustomVDItemInfo> item = CreateTextItemLike(i);
        item->SetSameAsPrev(false);
        item->SetBR(shift);
        // Outside Shift the second half is the list's next item.
        bool frMarker = false;
        const bool marker = !shift && InsertParaMarkerCopy(itemNo, itemNo + 1, false, frMarker);
        const int32_t at = marker ? itemNo + 2 : itemNo + 1;
        if (marker) {
            item->SetSameAsPrev(true);
        }
        Do_InsertItem(at, tail, std::move(item), false, fr);
        DoItemTextEdit(oldText, at);
        const int32_t after = CalculateParaSectionsMinWidthDef(itemNo, at);
        Reformat_(fr || frMarker || detail::WidthChangeNeedsFullFormat(*this, before, after),
                  startDI, endDI, marker ? 2 : 1);
        // Numbered before the caret shows: the application's caret handler may type, and the
        // typing group it begins takes no record of this operation.
        UpdateRangeAfterMarkersOrSeq(itemNo, at);
        ShowCaretAt(at, 1);
        return true;
    }
    // At the item's end the next shown item starts the new paragraph (or line): hidden text
    // between stays with the line it ends.
    const int32_t x = offs >= GetOffsAfterItem(itemNo) ? GetNextVisibleItemNo(itemNo) : itemNo;
    if (x < 0 || IsProtected(x, vdprParaStartProtect) || IsSticking(x - 1, false)) {
        Beep();
        return false;
    }
    // Outside Shift, X starts the list's next item when the paragraph is in a list: a copy of
    // the marker goes before it, and X goes on in the copy's line.
    bool frMarker = false;
    const bool marker = !shift && InsertParaMarkerCopy(x, x, false, frMarker);
    if (!marker) {
        Do_NewLine(x, false, -1, fr);
        if (shift) {
            Do_BR(x, true, fr);
        }
    }
    const int32_t target = marker ? x + 1 : x;
    Reformat_(fr || frMarker, startDI, endDI, marker ? 1 : 0);
    if (marker) {
        UpdateRangeAfterMarkersOrSeq(x, target);
    }
    ShowCaretAt(target, GetOffsBeforeItem(target));
    return true;
}

bool TVDEditVDData::EnterAtLineBoundary(int32_t itemNo, bool atLineStart, bool shift) {
    TCustomVDItemInfo &i = *GetItem(itemNo);
    const bool stick =
        atLineStart ? itemNo > 0 && IsSticking(itemNo - 1, true) : IsSticking(itemNo, true);
    if (IsProtected(itemNo, vdprParaStartProtect) || stick) {
        Beep();
        return false;
    }
    int32_t first = itemNo, last = itemNo;
    ExpandToParaSection(itemNo, itemNo, first, last);
    if (first > 0 && GetItem(first - 1)->StyleNo == StyleNoListMarker) {
        --first;
    }
    int32_t startDI = 0, endDI = 0;
    GetParaDrawRange(first, last, startDI, endDI);
    // The new line may split a hidden run: the lines the run gave their paragraph change.
    const int32_t before = detail::WidthOfSectionsReached(*this, first, last);
    const bool readOnly = IsParaReadOnly(itemNo);
    // The styles of the new paragraph, reported once it is in: their handlers may change the
    // document, which the insertion still reckons on.
    int32_t textStyleNo = FCurTextStyleNo, paraStyleNo = FCurParaStyleNo;
    const bool newPara = !shift && (!atLineStart || readOnly);
    if (!atLineStart) {
        textStyleNo = GetNextStyleNo(GetActualStyle(i), i.ParaNo, true);
    }
    if (newPara) {
        paraStyleNo = atLineStart ? 0 : GetNextParaNo(i.ParaNo);
    }
    const int32_t styleNo = IsProtected(itemNo, vdprModifyProtect) && i.IsText() &&
                                    GetActualStyleEx(textStyleNo, paraStyleNo) == GetActualStyle(i)
                                ? 0
                                : textStyleNo;
    std::unique_ptr<TCustomVDItemInfo> item =
        CreateEmptyTextItem(styleNo, shift ? i.ParaNo : paraStyleNo);
    if (shift) {
        item->SetBR(atLineStart ? i.GetBR() : !i.GetBoolValue(vdbpFullWidth));
    }
    if (item->StyleNo == i.StyleNo) {
        item->Tag = i.Tag;
        item->Hint = i.Hint;
    }
    bool fr = false, frMarker = false;
    TVDRawByteString none;
    int32_t at = atLineStart ? first : last + 1;
    // Shift+Enter at the start of a list item breaks the line after the marker, which starts its
    // paragraph: the empty line goes on after it.
    if (atLineStart && shift && GetItem(first)->StyleNo == StyleNoListMarker) {
        ++at;
        item->SetSameAsPrev(true);
        item->SetBR(false);
    }
    // A new paragraph after a list item in the same paragraph style continues the list.
    const bool marker = !atLineStart && !shift && paraStyleNo == i.ParaNo &&
                        InsertParaMarkerCopy(itemNo, at, false, frMarker);
    if (marker) {
        item->SetSameAsPrev(true);
        ++at;
    }
    Do_InsertItem(at, none, std::move(item), false, fr);
    if (atLineStart && shift && at + 1 < ItemCount()) {
        bool frLine = false;
        Do_NewLine(at + 1, false, -1, frLine);
        Do_BR(at + 1, true, fr);
        fr = fr || frLine;
    }
    LaterSetBackLiveSpellingTo(at, 0, false);
    const int32_t after = detail::WidthOfSectionsReached(
        *this, first, std::min(last + (marker ? 2 : 1), ItemCount() - 1));
    Reformat_(fr || frMarker || detail::WidthChangeNeedsFullFormat(*this, before, after), startDI,
              endDI, marker ? 2 : 1);
    // Numbered before the caret shows (see EnterInsideLine).
    if (marker) {
        UpdateRangeAfterMarkersOrSeq(at - 1, at);
    }
    // Reported before the caret arrives, which then changes nothing; a handler that cleared
    // the document or changed its items leaves the caret where its change put it.
    const uint32_t clears = FClearCount;
    const int32_t items = ItemCount();
    if (!atLineStart) {
        SetCurTextStyleNo(textStyleNo);
    }
    if (newPara) {
        SetCurParaStyleNo(paraStyleNo);
    }
    if (FClearCount != clears || ItemCount() != items) {
        return true;
    }
    if (atLineStart) {
        ShowCaretAt(at + 1, GetOffsBeforeItem(at + 1));
    } else {
        ShowCaretAt(at, GetOffsBeforeItem(at));
    }
    return true;
}

bool TVDEditVDData::IsEmptyListItem(int32_t itemNo) {
    const TCustomVDItemInfo &item = *GetItem(itemNo);
    if (!item.IsText() || !item.ItemText.empty()) {
        return false;
    }
    int32_t prev = itemNo - 1;
    while (prev >= 0 && IsItemHiddenInView(prev)) {
        --prev;
    }
    return prev >= 0 && GetItem(prev)->StyleNo == StyleNoListMarker;
}

bool TVDEditVDData::OnEnterPress_(bool shift, bool recursive) {
    const int32_t itemNo = GetCurItemNo();
    const int32_t offs = GetOffsetInCurItem();
    const int32_t paraNo = GetItem(itemNo)->ParaNo;
    const TParaInfos &paras = GetVDStyle()->GetParaStyles();
    const bool noReturns = paraNo >= 0 && paraNo < paras.GetCount() &&
                           paras.GetItem(paraNo).GetOptions().Contains(vdpaoDoNotWantReturns);
    const bool readOnly = IsParaReadOnly(itemNo);
    if (noReturns || (shift && readOnly)) {
        Beep();
        return false;
    }
    const int32_t lastStop = static_cast<int32_t>(CharEnds.size()) - 1;
    const int32_t nextDI = CharEnds.back().DrawItemNo + 1;
    const bool atLineEnd = IsCharOffsAtTheLineEndAndItemEnd(CaretOffs) &&
                           (nextDI >= DrawItems.Count() || DrawItems[nextDI]->FromNewLine);
    const bool atLineStart = !atLineEnd && IsCharOffsAtTheLineStartAndItemStart(CaretOffs);
    if ((atLineStart || atLineEnd) && !shift && !recursive && IsEmptyListItem(itemNo)) {
        // The paragraph leaves its list and no paragraph is added, as word processors do.
        OnBackSpacePress_(false, false, false, 0);
        return true;
    }
    bool result;
    if (atLineStart || atLineEnd) {
        const bool paraEdge =
            atLineStart ? CaretOffs == 0 && IsParaStart(itemNo) : CaretOffs == lastStop;
        if (readOnly && !paraEdge) {
            Beep();
            return false;
        }
        BeginUndoSequence(vdutMiscTyping, true);
        result = EnterAtLineBoundary(itemNo, atLineStart, shift);
    } else {
        if (readOnly) {
            Beep();
            return false;
        }
        BeginUndoSequence(vdutMiscTyping, true);
        result = EnterInsideLine(itemNo, offs, shift);
    }
    EndUndoSequence();
    if (result) {
        Change();
    }
    return result;
}

// ---- Delete ----

bool TVDEditVDData::EditorAllowsChange(bool keyPress) {
    TVDEditorHooks *editor = GetEditorHooks();
    if (!editor) {
        return true;
    }
    const bool had = State.Contains(vdstKeyPress);
    if (keyPress) {
        State.Include(vdstKeyPress);
    }
    const rtl::TScopeExit restore([this, had]() noexcept {
        if (!had) {
            State.Exclude(vdstKeyPress);
        }
    });
    // The key reckoned its items before asking: an OnChanging handler that cleared the document
    // (or closed the cell whose items it held) or added or removed items refuses it.
    const uint32_t clears = FClearCount;
    const int32_t items = ItemCount();
    return editor->AllowChange(false) && FClearCount == clears && ItemCount() == items;
}

// Delete in an empty line: the line goes (with the list marker before it), the next line keeps
// its own start and style, and the caret goes to its start.
bool TVDEditVDData::DeleteEmptyLine(int32_t itemNo, int32_t nextNo) {
    TCustomVDItemInfo &i = *GetItem(itemNo);
    const bool afterMarker =
        itemNo > 0 && i.GetSameAsPrev() && GetItem(itemNo - 1)->StyleNo == StyleNoListMarker;
    if (IsParaReadOnly(itemNo) || IsProtected(itemNo, vdprDeleteProtect) ||
        ParaHasPersistentCheckpoint(itemNo) ||
        (afterMarker && IsProtected(itemNo - 1, vdprDeleteProtect))) {
        Beep();
        return false;
    }
    const int32_t from = afterMarker ? itemNo - 1 : itemNo;
    int32_t startDI = 0, endDI = 0;
    GetParaDrawRange(from, nextNo, startDI, endDI);
    const TVDPendingRenumbering renumber = PrepareRenumberingForDeletion(from, nextNo);
    bool fr = false, frBR = false;
    const TCustomVDItemInfo &start = *GetItem(from);
    TCustomVDItemInfo &next = *GetItem(itemNo + 1);
    if (next.GetSameAsPrev() && (from == 0 || !start.GetSameAsPrev())) {
        // Hidden text goes on in the empty line: it takes the line's start, or it would be left
        // continuing the line before (or nothing, first in the document).
        Do_NewLine(itemNo + 1, false, start.ParaNo, fr);
        Do_BR(itemNo + 1, start.GetBR(), frBR);
    } else if (!i.GetBR() && next.GetBR()) {
        // The line after the empty one takes its paragraph start: the line's first item is the
        // next item, which may be hidden text before the next shown one.
        Do_BR(itemNo + 1, false, frBR);
    }
    bool frItems = false;
    Do_DeleteItems(from, itemNo, frItems);
    const int32_t removed = itemNo - from + 1;
    Reformat_(fr || frBR || frItems, startDI, endDI, -removed);
    RenumberAfterDeletionAndShowCaret(renumber, from, from, GetOffsBeforeItem(from));
    return true;
}

bool TVDEditVDData::JoinLines(int32_t itemNo, int32_t nextNo) {
    TCustomVDItemInfo &i = *GetItem(itemNo);
    TCustomVDItemInfo &n = *GetItem(nextNo);
    if (i.IsText() && i.ItemText.empty()) {
        return DeleteEmptyLine(itemNo, nextNo);
    }
    const bool nextEmpty = n.IsText() && n.ItemText.empty();
    // A delete-protected list marker or empty line of the next paragraph must stay.
    const bool nextGoes = nextEmpty || n.StyleNo == StyleNoListMarker;
    if (IsParaReadOnly(itemNo) || IsParaReadOnly(nextNo) ||
        IsProtected(nextNo, vdprParaStartProtect) || ParaHasPersistentCheckpoint(nextNo) ||
        (nextGoes && IsProtected(nextNo, vdprDeleteProtect)) ||
        !HiddenItemsAllowJoin(*this, itemNo + 1, nextNo - 1)) {
        Beep();
        return false;
    }
    int32_t startDI = 0, endDI = 0;
    GetParaDrawRange(itemNo, nextNo, startDI, endDI);
    const TVDPendingRenumbering renumber = PrepareRenumberingForDeletion(itemNo, nextNo);
    // Joined, the words at the seam become one, which may widen the document, and a hidden run
    // after the seam no longer starts a paragraph: the lines it gave their paragraph change.
    const int32_t before = detail::WidthOfSectionsReached(*this, itemNo, nextNo);
    bool fr = false;
    int32_t removed = 0;
    const int32_t caretItemNo = itemNo, caretOffs = GetOffsAfterItem(itemNo);
    if (nextEmpty) {
        Do_DeleteItem(nextNo, fr);
        removed = 1;
    } else if (nextNo == itemNo + 1 && CanConcateItems(itemNo, &i, &n, true, false)) {
        Do_Concate(itemNo);
        LaterSetBackLiveSpellingTo(itemNo, caretOffs, true);
        removed = 1;
    } else {
        // The next paragraph's marker goes with those of hidden list items before it; the text
        // after it may join the caret's item.
        const bool nextIsMarker = n.StyleNo == StyleNoListMarker;
        const TCustomVDItemInfo *afterNext =
            nextNo + 1 < ItemCount() ? GetItem(nextNo + 1) : nullptr;
        removed = JoinLineStarts(*this, itemNo + 1, nextNo, fr);
        if (nextIsMarker && afterNext && itemNo + 1 < ItemCount() &&
            GetItem(itemNo + 1) == afterNext &&
            CanConcateItems(itemNo, &i, GetItem(itemNo + 1), true, false)) {
            Do_Concate(itemNo);
            LaterSetBackLiveSpellingTo(itemNo, caretOffs, true);
            ++removed;
        }
    }
    int32_t first = 0, last = 0;
    ExpandToPara(caretItemNo, caretItemNo, first, last);
    Do_Para(first, last, GetItem(caretItemNo)->ParaNo, fr);
    const int32_t after = detail::WidthOfSectionsReached(*this, first, last);
    Reformat_(fr || detail::WidthChangeNeedsFullFormat(*this, before, after), startDI, endDI,
              -removed);
    RenumberAfterDeletionAndShowCaret(renumber, first, caretItemNo, caretOffs);
    return true;
}

void TVDEditVDData::OnDeletePress_(bool ctrl, bool movedFromLineEnd) {
    const int32_t itemNo = GetCurItemNo();
    const int32_t offs = GetOffsetInCurItem();
    if (IsParaReadOnly(itemNo)) {
        Beep();
        return;
    }
    TCustomVDItemInfo &i = *GetItem(itemNo);
    const bool lastStop = CaretOffs == static_cast<int32_t>(CharEnds.size()) - 1;
    if (lastStop && offs >= GetOffsAfterItem(itemNo)) {
        const bool emptyText = i.IsText() && i.ItemText.empty();
        // What follows is the next shown item: hidden text between is passed over.
        const int32_t nextNo = GetNextVisibleItemNo(itemNo);
        if (nextNo < 0) {
            if (emptyText && itemNo > 0) {
                OnBackSpacePress_(false, false, false, 0);
            }
            return;
        }
        if (i.GetBoolValue(vdbpFullWidth) ||
            (FullWidthAmong(*this, itemNo + 1, nextNo) && !emptyText)) {
            OnRightPress(false, false);
            return;
        }
        if (!IsVisibleFromNewLine(nextNo) && !movedFromLineEnd) {
            // Only hidden items may follow on the line's last draw item: nothing to delete.
            if (CharEnds.back().DrawItemNo + 1 >= DrawItems.Count()) {
                return;
            }
            CaretDrawItemNo = CharEnds.back().DrawItemNo + 1;
            OnChangeCaretLine(GetOffsBeforeDrawItem(CaretDrawItemNo) - 2);
            CaretOffs = 0;
            OnDeletePress_(ctrl, true);
            return;
        }
        if (!EditorAllowsChange(false)) {
            return;
        }
        BeginUndoSequence(vdutDelete, true);
        if (JoinLines(itemNo, nextNo)) {
            Change();
        }
        return;
    }
    int32_t count = 1;
    if (ctrl && i.IsText() && offs < GetOffsAfterItem(itemNo)) {
        count = std::max(1, WordRightCount(itemNo, offs + 1) + 1);
        SetCaretToItem(itemNo, std::min(offs + count, GetOffsAfterItem(itemNo)));
        OnBackSpacePress_(true, false, false, count);
        return;
    }
    if (CaretOffs + 1 < static_cast<int32_t>(CharEnds.size())) {
        ++CaretOffs;
        OnBackSpacePress_(false, true, false, 0);
        return;
    }
    // The last stop of a line inside an item: the next line goes on with the item, after the
    // space the wrap swallowed when there is a gap between the two draw items.
    const int32_t d = CharEnds.back().DrawItemNo;
    const bool gap = DrawItems[d + 1]->Offs > DrawItems[d]->Offs + DrawItems[d]->Length;
    CaretDrawItemNo = d + 1;
    OnChangeCaretLine(GetOffsBeforeDrawItem(CaretDrawItemNo) - 2);
    CaretOffs = 0;
    if (gap) {
        OnBackSpacePress_(false, true, false, 0);
    } else {
        OnDeletePress_(ctrl, true);
    }
}

// ---- Backspace ----

void TVDEditVDData::BackspaceInText(int32_t itemNo, int32_t offs, int32_t count) {
    if (IsProtected(itemNo, vdprModifyProtect)) {
        Beep();
        return;
    }
    int32_t startDI = 0, endDI = 0;
    GetParaDrawRange(itemNo, itemNo, startDI, endDI);
    int32_t first = itemNo, last = itemNo;
    ExpandToParaSection(itemNo, itemNo, first, last);
    const int32_t before = CalculateMinItemsWidthPlusEx(first, last);
    const TVDRawByteString oldText = GetItem(itemNo)->ItemText;
    Do_DeleteSubstring(itemNo, offs - count, count);
    DoItemTextEdit(oldText, itemNo);
    if (TVDEditorHooks *editor = GetEditorHooks()) {
        editor->SpellingOnDelete(this, itemNo, offs - count, count);
    } else {
        GetItem(itemNo)->ClearLiveSpellingResult();
    }
    Reformat_(detail::WidthChangeNeedsFullFormat(*this, before,
                                                 CalculateMinItemsWidthPlusEx(first, last)),
              startDI, endDI, 0);
    ShowCaretAt(itemNo, offs - count);
    Change();
}

bool TVDEditVDData::JoinWithPrevious(int32_t itemNo, bool afterMarker, int32_t &caretItemNo,
                                     int32_t &caretOffs, bool &fr, int32_t &removed) {
    const int32_t prevNo = GetPrevVisibleItemNo(itemNo);
    TCustomVDItemInfo &i = *GetItem(itemNo);
    TCustomVDItemInfo &p = *GetItem(prevNo);
    const bool adjacent = prevNo == itemNo - 1;
    if (afterMarker || (adjacent && p.IsText() && p.ItemText.empty())) {
        // The marker goes (the hidden text after it, if any, takes the paragraph's start), or the
        // empty line before.
        if (IsProtected(prevNo, vdprDeleteProtect) || IsParaReadOnly(prevNo)) {
            return false;
        }
        if (!afterMarker && !p.GetBR() && i.GetBR()) {
            Do_BR(itemNo, false, fr);
        }
        DeleteWholeItem(prevNo, caretItemNo, caretOffs, fr, removed, false);
        caretItemNo = itemNo - 1;
        caretOffs = GetOffsBeforeItem(caretItemNo);
        return true;
    }
    if (i.IsText() && i.ItemText.empty()) {
        if (IsProtected(itemNo, vdprDeleteProtect) || HasPersistentCheckpoint(itemNo)) {
            return false;
        }
        if (itemNo + 1 < ItemCount() && GetItem(itemNo + 1)->GetSameAsPrev()) {
            DeleteWholeItem(itemNo, caretItemNo, caretOffs, fr, removed, false);
        } else {
            // The next paragraph or line keeps its own start: only the empty line goes.
            bool frItem = false;
            Do_DeleteItem(itemNo, frItem);
            fr = fr || frItem;
            ++removed;
        }
        caretItemNo = prevNo;
        caretOffs = GetOffsAfterItem(caretItemNo);
        return true;
    }
    if (IsParaReadOnly(prevNo) || IsProtected(itemNo, vdprParaStartProtect) ||
        ParaHasPersistentCheckpoint(itemNo) ||
        !HiddenItemsAllowJoin(*this, prevNo + 1, itemNo - 1)) {
        return false;
    }
    if (adjacent && CanConcateItems(prevNo, &p, &i, true, false)) {
        Do_Concate(prevNo);
        LaterSetBackLiveSpellingTo(prevNo, caretOffs, true);
        removed = 1;
    } else {
        const int32_t markers = JoinLineStarts(*this, prevNo + 1, itemNo, fr);
        removed += markers;
        caretItemNo = itemNo - markers;
        caretOffs = GetOffsBeforeItem(caretItemNo);
    }
    return true;
}

void TVDEditVDData::RemovePageBreakAt(int32_t itemNo, int32_t offs) {
    Do_PageBreak(itemNo, false);
    Format(false, false);
    ShowCaretAt(itemNo, offs);
    Change();
}

void TVDEditVDData::BackspaceAtItemStart(int32_t itemNo, int32_t offs, bool ctrl, bool multiDelete,
                                         int32_t forceDeleteCount) {
    TCustomVDItemInfo &i = *GetItem(itemNo);
    const bool emptyText = i.IsText() && i.ItemText.empty();
    // What precedes is the previous shown item: hidden text between is passed over. A list marker
    // there is that of the item's own paragraph, also when hidden text starts the list item.
    const int32_t prevNo = GetPrevVisibleItemNo(itemNo);
    const bool afterMarker = prevNo >= 0 && GetItem(prevNo)->StyleNo == StyleNoListMarker;
    if (prevNo < 0) {
        if (i.GetPageBreakBefore() && EditorAllowsChange(false)) {
            BeginUndoSequence(vdutRemovePageBreak, true);
            RemovePageBreakAt(itemNo, offs);
        }
        return;
    }
    if (i.GetBoolValue(vdbpFullWidth) ||
        (FullWidthAmong(*this, prevNo, itemNo - 1) && !emptyText)) {
        OnLeftPress(false, false);
        return;
    }
    if (!IsVisibleFromNewLine(itemNo) && !afterMarker) {
        // The line wrapped before the item: Backspace goes on at the end of the line before.
        if (CharEnds[0].DrawItemNo == 0) {
            return;
        }
        CaretDrawItemNo = CharEnds[0].DrawItemNo - 1;
        OnChangeCaretLine(GetOffsAfterDrawItem(CaretDrawItemNo) - 2);
        OnBackSpacePress_(ctrl, multiDelete, true, forceDeleteCount);
        return;
    }
    if (!EditorAllowsChange(false)) {
        return;
    }
    BeginUndoSequence(vdutDelete, true);
    if (i.GetPageBreakBefore() && !afterMarker) {
        RemovePageBreakAt(itemNo, offs);
        return;
    }
    int32_t caretItemNo = prevNo, caretOffs = GetOffsAfterItem(prevNo);
    int32_t startDI = 0, endDI = 0;
    GetParaDrawRange(prevNo, itemNo, startDI, endDI);
    const TVDPendingRenumbering renumber = PrepareRenumberingForDeletion(prevNo, itemNo);
    // Joined, the words at the seam become one, which may widen the document, and a hidden run
    // after the seam no longer starts a paragraph: the lines it gave their paragraph change.
    const int32_t before = detail::WidthOfSectionsReached(*this, prevNo, itemNo);
    bool fr = false;
    int32_t removed = 0;
    if (!JoinWithPrevious(itemNo, afterMarker, caretItemNo, caretOffs, fr, removed)) {
        Beep();
        return;
    }
    // The joined paragraph is in the style of its first item, as it is saved: hidden text of a
    // list item whose marker went came in with the marker's style.
    int32_t first = 0, last = 0;
    ExpandToPara(caretItemNo, caretItemNo, first, last);
    Do_Para(first, last, GetItem(first)->ParaNo, fr);
    const int32_t after = detail::WidthOfSectionsReached(*this, first, last);
    Reformat_(fr || detail::WidthChangeNeedsFullFormat(*this, before, after), startDI, endDI,
              -removed);
    RenumberAfterDeletionAndShowCaret(renumber, first, caretItemNo, caretOffs);
    Change();
}

void TVDEditVDData::BackspaceWholeItem(int32_t itemNo, int32_t offs) {
    const int32_t x = offs <= GetOffsBeforeItem(itemNo) ? itemNo - 1 : itemNo;
    if (x < 0 || IsParaReadOnly(x) || IsProtected(x, vdprDeleteProtect) ||
        !MovePersistentCheckpoint(x, false)) {
        Beep();
        return;
    }
    TCustomVDItemInfo &victim = *GetItem(x);
    const bool startsLine =
        !victim.GetSameAsPrev() || (x > 0 && GetItem(x - 1)->StyleNo == StyleNoListMarker);
    const bool keepLine = startsLine && (x + 1 >= ItemCount() || !GetItem(x + 1)->GetSameAsPrev());
    int32_t startDI = 0, endDI = 0;
    GetParaDrawRange(x, x, startDI, endDI);
    const TVDPendingRenumbering renumber = PrepareRenumberingForDeletion(x, x);
    // The items on both sides may join into one word, which may widen the document, and hidden
    // runs on both sides join: the lines the second gave their paragraph change.
    const int32_t before = detail::WidthOfSectionsReached(*this, x, x);
    bool fr = false;
    int32_t removed = 0, caretItemNo = x, caretOffs = 0;
    DeleteWholeItem(x, caretItemNo, caretOffs, fr, removed, keepLine);
    if (caretItemNo + 1 < ItemCount() && !keepLine && GetItem(caretItemNo + 1)->GetSameAsPrev() &&
        CanConcateItems(caretItemNo, GetItem(caretItemNo), GetItem(caretItemNo + 1), false,
                        false)) {
        Do_Concate(caretItemNo);
        LaterSetBackLiveSpellingTo(caretItemNo, caretOffs, true);
        ++removed;
    }
    const int32_t after = caretItemNo < ItemCount()
                              ? detail::WidthOfSectionsReached(*this, caretItemNo, caretItemNo)
                              : 0;
    Reformat_(fr || detail::WidthChangeNeedsFullFormat(*this, before, after), startDI, endDI,
              -removed);
    RenumberAfterDeletionAndShowCaret(renumber, caretItemNo, caretItemNo, caretOffs);
    Change();
}

void TVDEditVDData::OnBackSpacePress_(bool ctrl, bool multiDelete, bool, int32_t forceDeleteCount) {
    const int32_t itemNo = GetCurItemNo();
    const int32_t offs = GetOffsetInCurItem();
    if (IsParaReadOnly(itemNo)) {
        Beep();
        return;
    }
    if (CaretOffs == 0 && offs <= GetOffsBeforeItem(itemNo)) {
        BackspaceAtItemStart(itemNo, offs, ctrl, multiDelete, forceDeleteCount);
        return;
    }
    // The characters removed inside the text item; 0: a whole item goes.
    int32_t count = 0;
    TCustomVDItemInfo &i = *GetItem(itemNo);
    if (i.IsText() && offs > GetOffsBeforeItem(itemNo)) {
        count = 1;
        if (ctrl) {
            count = forceDeleteCount > 0 ? forceDeleteCount : WordLeftCount(itemNo, offs - 1);
        } else if (multiDelete && i.ItemOptions.Contains(vdioUnicode)) {
            count = offs - GetPrevCharPos(i.ItemText, itemNo, offs);
        }
        count = std::clamp(count, 1, offs - 1);
        count = count < ItemLength(itemNo) ? count : 0;
    }
    if (!EditorAllowsChange(count > 0)) {
        return;
    }
    BeginUndoSequence(vdutDelete, true);
    if (count > 0) {
        BackspaceInText(itemNo, offs, count);
    } else {
        BackspaceWholeItem(itemNo, offs);
    }
}

} // namespace vizivodu
