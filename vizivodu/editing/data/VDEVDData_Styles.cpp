// Applying paragraph styles and converting the text styles of the selection (or at the caret),
// splitting text items at the selection's edges so that exactly the selected characters change.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/editing/data/VDEVDData_p.h"

#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/ScopeExit.h"

#include <algorithm>

namespace vizivodu {

namespace detail {

bool KeepAVisibleItem(TVDEditVDData &doc) {
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        if (!doc.IsItemHiddenInView(i)) {
            return false;
        }
    }
    const TFontInfos &fonts = doc.GetVDStyle()->GetTextStyles();
    for (int32_t styleNo = 0; styleNo < fonts.GetCount(); ++styleNo) {
        if (!fonts.GetItem(styleNo).GetOptions().Contains(vdteoHidden)) {
            TVDRawByteString empty;
            bool fullReformat = false;
            doc.Do_InsertItem(doc.ItemCount(), empty, doc.CreateEmptyTextItem(styleNo, 0), false,
                              fullReformat);
            return true;
        }
    }
    return false;
}

// Sections as wide as the document gave it its width: narrowed, they may narrow it.
bool WidthChangeNeedsFullFormat(const TVDEditVDData &doc, int32_t before, int32_t after) {
    return before != after && (before >= doc.DocumentWidth || after > doc.DocumentWidth);
}

int32_t WidthOfSectionsReached(TVDEditVDData &doc, int32_t first, int32_t last) {
    int32_t sectionFirst = 0, end = 0;
    doc.ExpandToVisibleLine(last, last, sectionFirst, end);
    // A shown paragraph start that is not its item's own takes the paragraph of the hidden run
    // before it, and the lines after its line breaks take it too.
    bool runsPara = false;
    for (int32_t next = doc.GetNextVisibleItemNo(end); next >= 0;
         next = doc.GetNextVisibleItemNo(end)) {
        const bool paraStart = doc.IsVisibleParaStart(next);
        if (paraStart && runsPara) {
            break;
        }
        doc.ExpandToVisibleLine(next, next, sectionFirst, end);
        if (paraStart && doc.IsParaStart(next)) {
            break;
        }
        runsPara = runsPara || paraStart;
    }
    return doc.CalculateParaSectionsMinWidthDef(first, end);
}

} // namespace detail

int32_t TVDEditVDData::ConvertedStyle(int32_t styleNo, int32_t paraNo, int32_t userData,
                                      bool appliedToText) {
    int32_t result = styleNo;
    if (FCurStyleConversion) {
        // Called as a copy: the handler's own style command sets the routine anew while it runs.
        const TVDStyleConversionEvent_ routine = FCurStyleConversion;
        routine(*this, styleNo, paraNo, userData, appliedToText, result);
    }
    return result;
}

// A non-text item's text style is converted as the text it stands in is.
int32_t TVDEditVDData::ConvertedTextStyle(int32_t styleNo, int32_t paraNo, int32_t userData) {
    return ConvertedStyle(styleNo, paraNo, userData, true);
}

// ---- Paragraph styles ----

bool TVDEditVDData::ParaStyleToSubDocuments(int32_t first, int32_t firstOffs, int32_t last,
                                            int32_t lastOffs, int32_t paraStyleNo,
                                            TVDEStyleConversionType convType) {
    if (firstOffs >= GetOffsAfterItem(first)) {
        ++first;
    }
    if (lastOffs <= GetOffsBeforeItem(last)) {
        --last;
    }
    bool reached = false;
    // A handler that deleted items (the table's paragraph) leaves first..last naming others.
    const uint32_t taken = ItemsTakenCount();
    for (int32_t i = first; i <= last; ++i) {
        TCustomVDItemInfo &item = *GetItem(i);
        reached = reached || item.GetBoolValue(vdbpHasSubVDData);
        // A table asks the application before it changes a cell (OnCellEditing).
        item.ApplyStyleConversionToSubVDDatas(paraStyleNo, false, convType);
        detail::StopIfItemsTakenSince(*this, taken);
    }
    return reached;
}

void TVDEditVDData::ApplyParaStyle(int32_t paraStyleNo, TVDEStyleConversionType convType,
                                   bool recursive, bool callOnChange) {
    if (FPartialSelectedItem) {
        // The selected cells take the style, in the table's group.
        FPartialSelectedItem->ApplyStyleConversionToSubVDDatas(paraStyleNo, true, convType);
        return;
    }
    if (ItemCount() == 0) {
        return;
    }
    const int32_t caretItemNo = GetCurItemNo(), caretOffs = GetOffsetInCurItem();
    int32_t first = caretItemNo, firstOffs = caretOffs, last = caretItemNo, lastOffs = caretOffs;
    if (SelectionExists(false, false)) {
        GetSelectionBounds(first, firstOffs, last, lastOffs, true);
    }
    if (first < 0) {
        return;
    }
    const int32_t innerFirst = first, innerLast = last;
    int32_t sStart = 0, sEnd = 0, sStartOffs = 0, sEndOffs = 0;
    StoreSelBounds(sStart, sEnd, sStartOffs, sEndOffs, false);
    ExpandToVisiblePara(first, last, first, last);
    // Whole paragraphs, their hidden items too: a paragraph has one style, its first item's, as
    // the saved document keeps it. A shown paragraph may begin after hidden text of its own
    // paragraph, or end in hidden text that begins the next one.
    ExpandToPara(first, last, first, last);
    const int32_t w0 = recursive ? CalculateParaSectionsMinWidthDef(first, last) : 0;
    int32_t startDI = 0, endDI = 0;
    GetParaDrawRange(first, last, startDI, endDI);
    bool fullReformat = false, changed = false;
    if (convType == vdscParaStyle) {
        changed = Do_Para(first, last, paraStyleNo, fullReformat);
    } else {
        std::vector<int32_t> paras;
        for (int32_t i = first; i <= last; ++i) {
            const int32_t paraNo = GetItem(i)->ParaNo;
            paras.push_back(ConvertedStyle(paraNo, paraNo, paraStyleNo, false));
        }
        changed = Do_ParaList(first, paras, fullReformat);
    }
    // Changed cells may change the width a table needs, as a changed paragraph style may.
    if (recursive && ParaStyleToSubDocuments(innerFirst, firstOffs, innerLast, lastOffs,
                                             paraStyleNo, convType)) {
        const int32_t w1 = CalculateParaSectionsMinWidthDef(first, last);
        fullReformat = fullReformat || !(w0 == w1 || (w0 < DocumentWidth && w1 < DocumentWidth));
        changed = true;
    }
    if (changed) {
        const rtl::TFlagScope invalidSelection(State, vdstInvalidSelection);
        Reformat_(fullReformat, startDI, endDI, 0);
        SetCaretToItem(caretItemNo, caretOffs);
        if (sStart >= 0) {
            RestoreSelBounds(sStart, sEnd, sStartOffs, sEndOffs, false);
        }
    }
    ChangeCaret(false, true, false, false);
    DoAfterFormatAndCaretPositioning(true);
    if (callOnChange) {
        Change();
    }
    Invalidate();
}

// ---- Text styles: converting one item ----

// A converted item is checked again in its new style (a hyperlink's or a symbol font's text is
// not checked at all); the conversion restarts the spelling thread before its range.
void TVDEditVDData::ConvertTextItem(int32_t itemNo, int32_t styleNo) {
    TCustomVDItemInfo &item = *GetItem(itemNo);
    item.ClearLiveSpellingResult();
    if (EditorOptions.Contains(vdoClearTagOnStyleApp)) {
        Do_Tag(itemNo, TVDTag{}, true);
    }
    const int32_t oldStyleNo = GetActualStyle(item);
    const bool wasUnicode = IsUnicodeStyle(oldStyleNo);
    const bool isUnicode = IsUnicodeStyle(GetActualStyleEx(styleNo, item.ParaNo));
    // Between two records the item may hold 8-bit bytes flagged as UTF-16 only never: undo
    // measures the item after each record, and odd UTF-16 fails.
    if (wasUnicode && !isUnicode) {
        const TVDRawByteString text = RawUnicodeToAnsi(GetStyleCodePage(styleNo), item.ItemText);
        Do_StyleNo(itemNo, styleNo);
        Do_ChangeTextR(itemNo, text);
        return;
    }
    if (!wasUnicode && isUnicode) {
        Do_ChangeTextR(itemNo, AnsiToRawUnicode(GetStyleCodePage(oldStyleNo), item.ItemText));
    }
    Do_StyleNo(itemNo, styleNo);
}

bool TVDEditVDData::ConvertWholeItem(int32_t itemNo, const TVDStyleConversionRequest &r) {
    TCustomVDItemInfo &item = *GetItem(itemNo);
    if (!item.IsText()) {
        // Its own style and, with Recursive, its sub-documents (a table: every cell). The item
        // converts its text style itself; the change is recorded so that undo brings it back.
        const int32_t before = item.GetAssociatedTextStyleNo();
        // A handler there that deleted the table's paragraph freed item.
        const uint32_t taken = ItemsTakenCount();
        // A table asks the application before it changes a cell (OnCellEditing).
        item.ApplyStyleConversion(this, itemNo, r.UserData, r.ConvType, r.Recursive);
        detail::StopIfItemsTakenSince(*this, taken);
        const int32_t after = item.GetAssociatedTextStyleNo();
        if (after != before) {
            item.SetAssociatedTextStyleNo(before);
            Do_AssociatedTextStyleNo(itemNo, after);
        }
        return false;
    }
    const int32_t styleNo = ConvertedStyle(GetActualStyle(item), item.ParaNo, r.UserData, true);
    if (styleNo == item.StyleNo) {
        return false;
    }
    ConvertTextItem(itemNo, styleNo);
    return true;
}

TVDRawByteString TVDEditVDData::TextPiece(int32_t itemNo, int32_t from, int32_t to,
                                          int32_t styleNo) {
    TCustomVDItemInfo &item = *GetItem(itemNo);
    const bool unicode = item.ItemOptions.Contains(vdioUnicode);
    const size_t unit = unicode ? 2 : 1;
    TVDRawByteString piece = item.ItemText.substr(static_cast<size_t>(from) * unit,
                                                  static_cast<size_t>(to - from) * unit);
    const bool toUnicode = IsUnicodeStyle(GetActualStyleEx(styleNo, item.ParaNo));
    if (unicode && !toUnicode) {
        return RawUnicodeToAnsi(GetStyleCodePage(styleNo), piece);
    }
    if (!unicode && toUnicode) {
        return AnsiToRawUnicode(GetStyleCodePage(GetActualStyle(item)), piece);
    }
    return piece;
}

void TVDEditVDData::SplitOffPiece(int32_t itemNo, int32_t from, int32_t to, bool before,
                                  int32_t styleNo, bool keepTag, bool takeCheckpoint,
                                  TSplitPiece kind) {
    TCustomVDItemInfo &old = *GetItem(itemNo);
    TVDRawByteString text = TextPiece(itemNo, from, to, styleNo);
    std::unique_ptr<TCustomVDItemInfo> piece = kind == TSplitPiece::CopyOfItem
                                                   ? CreateTextItemCopy(old)
                                                   : CreateEmptyTextItem(styleNo, old.ParaNo);
    if (keepTag) {
        piece->Tag = old.Tag;
    }
    piece->SetSameAsPrev(true);
    if (before) {
        piece->AssignParaProperties(old);
    }
    const bool moveCheckpoint = takeCheckpoint && old.Checkpoint;
    Do_DeleteSubstring(itemNo, from + 1, to - from);
    old.ClearLiveSpellingResult();
    bool fr = false;
    const int32_t at = before ? itemNo : itemNo + 1;
    Do_InsertItem(at, text, std::move(piece), false, fr);
    if (before) {
        Do_NewLine(itemNo + 1, true, -1, fr);
        if (moveCheckpoint) {
            Do_MoveCP(itemNo + 1, itemNo);
        }
    } else if (moveCheckpoint) {
        Do_MoveCP(itemNo, itemNo + 1);
    }
}

// ---- Text styles: the selection ----

int32_t TVDEditVDData::ConvertPartOfItem(int32_t itemNo, int32_t a, int32_t b,
                                         const TVDStyleConversionRequest &r, int32_t &added) {
    TCustomVDItemInfo &item = *GetItem(itemNo);
    const int32_t len = ItemLength(itemNo);
    const int32_t styleNo = ConvertedStyle(GetActualStyle(item), item.ParaNo, r.UserData, true);
    if (styleNo == item.StyleNo) {
        return itemNo;
    }
    const bool clearTag = EditorOptions.Contains(vdoClearTagOnStyleApp);
    if (a <= 1) { // the head converted
        SplitOffPiece(itemNo, 0, b - 1, true, styleNo, !clearTag, true);
        ++added;
        return itemNo;
    }
    if (b > len) { // the tail converted
        SplitOffPiece(itemNo, a - 1, len, false, styleNo, !clearTag, false);
        ++added;
        return itemNo + 1;
    }
    const int32_t oldStyleNo = item.StyleNo;
    // The head and the tail stay what they were: copies of the item, its hint included.
    SplitOffPiece(itemNo, b - 1, len, false, oldStyleNo, true, false, TSplitPiece::CopyOfItem);
    SplitOffPiece(itemNo, 0, a - 1, true, oldStyleNo, true, true, TSplitPiece::CopyOfItem);
    added += 2;
    ConvertTextItem(itemNo + 1, styleNo);
    return itemNo + 1;
}

void TVDEditVDData::ConvertSelectedItems(int32_t s, int32_t a, int32_t e, int32_t b,
                                         const TVDStyleConversionRequest &r, int32_t &added,
                                         int32_t &convFirst, int32_t &convLast) {
    auto whole = [&](int32_t i) {
        return IsProtected(i, vdprStyleSplitProtect) ||
               ((a <= GetOffsBeforeItem(i) || i != s) && (b >= GetOffsAfterItem(i) || i != e));
    };
    if (s == e) {
        convFirst = convLast = s;
        if (GetItem(s)->IsText() && !whole(s)) {
            convFirst = convLast = ConvertPartOfItem(s, a, b, r, added);
        } else {
            ConvertWholeItem(s, r);
        }
        return;
    }
    convLast = e;
    if (GetItem(e)->IsText() && !whole(e)) {
        ConvertPartOfItem(e, 1, b, r, added);
    } else {
        ConvertWholeItem(e, r);
    }
    for (int32_t i = e - 1; i > s; --i) {
        ConvertWholeItem(i, r);
    }
    convFirst = s;
    if (!GetItem(s)->IsText()) {
        // Selected from its end on, it is only the selection's edge.
        if (a <= GetOffsBeforeItem(s)) {
            ConvertWholeItem(s, r);
        }
    } else if (!whole(s)) {
        const int32_t before = added;
        convFirst = ConvertPartOfItem(s, a, ItemLength(s) + 1, r, added);
        convLast += added - before;
    } else {
        ConvertWholeItem(s, r);
    }
}

void TVDEditVDData::JoinConverted(int32_t first, int32_t last, TVDItemPos &selStart,
                                  TVDItemPos &selEnd, int32_t &added) {
    auto moved = [](TVDItemPos &p, int32_t k, int32_t lengthOfK, bool firstDropped) {
        if (p.ItemNo == k + 1) {
            p.ItemNo = k;
            p.Offs = firstDropped ? p.Offs : lengthOfK + p.Offs;
        } else if (p.ItemNo == k && firstDropped) {
            p.Offs = 1;
        } else if (p.ItemNo > k + 1) {
            --p.ItemNo;
        }
    };
    for (int32_t i = std::min(last + 1, ItemCount() - 1); i >= std::max(first, 1); --i) {
        TCustomVDItemInfo *prev = GetItem(i - 1);
        if (!CanConcateItems(i - 1, prev, GetItem(i), false, false)) {
            continue;
        }
        const bool firstDropped = prev->IsText() && prev->ItemText.empty();
        const int32_t lengthOfK = ItemLength(i - 1);
        Do_Concate(i - 1);
        LaterSetBackLiveSpellingTo(i - 1, lengthOfK + 1, true);
        --added;
        moved(selStart, i - 1, lengthOfK, firstDropped);
        moved(selEnd, i - 1, lengthOfK, firstDropped);
    }
    LaterSetBackLiveSpellingTo(std::max(first - 1, 0), 0, false);
}

void TVDEditVDData::ApplyStyleConversion_(int32_t userData, TVDEStyleConversionType convType,
                                          bool recursive) {
    if (FPartialSelectedItem) {
        // The selected cells convert their text, in the table's group.
        FPartialSelectedItem->ApplyStyleConversionToSubVDDatas(userData, true, convType);
        return;
    }
    if (!GetVDStyle()) {
        return;
    }
    const TVDStyleConversionRequest r{userData, convType, recursive};
    const TFontInfos &fonts = GetVDStyle()->GetTextStyles();
    const int32_t actual = GetActualCurStyleNo();
    if (actual < 0 || actual >= fonts.GetCount() ||
        !fonts.GetItem(actual).GetProtection().Contains(vdprDoNotAutoSwitch)) {
        FPrevTextStyleNo = FCurTextStyleNo;
    }
    const int32_t newCur = ConvertedStyle(FCurTextStyleNo, FCurParaStyleNo, userData, false);
    if (!SelectionExists(false, false)) {
        ConvertAtCaret(r, newCur);
        return;
    }
    ConvertSelection(r, newCur);
}

void TVDEditVDData::ConvertAtCaret(const TVDStyleConversionRequest &r, int32_t newCur) {
    const int32_t itemNo = GetCurItemNo();
    TCustomVDItemInfo *item = itemNo >= 0 ? GetItem(itemNo) : nullptr;
    if (item && item->IsText() && item->ItemText.empty()) {
        BeginUndoSequence(vdutStyleNo, true);
        int32_t startDI = 0, endDI = 0;
        GetParaDrawRange(itemNo, itemNo, startDI, endDI);
        ConvertWholeItem(itemNo, r);
        LaterSetBackLiveSpellingTo(itemNo, 0, false);
        const bool added = detail::KeepAVisibleItem(*this);
        Reformat_(added, startDI, endDI, added ? 1 : 0);
        SetCurTextStyleNo(newCur);
        SetCaretToItem(itemNo, GetOffsBeforeItem(itemNo));
        ChangeCaret(false, true, true, false);
        DoAfterFormatAndCaretPositioning(true);
        Change();
    }
    SetCurTextStyleNo(newCur);
}

void TVDEditVDData::ConvertSelection(const TVDStyleConversionRequest &r, int32_t newCur) {
    BeginUndoSequence(vdutStyleNo, true);
    int32_t s = 0, a = 0, e = 0, b = 0;
    GetSelectionBounds(s, a, e, b, true);
    const bool forward = IsForwardSelection();
    int32_t startDI = 0, endDI = 0;
    GetParaDrawRange(s, e, startDI, endDI);
    // The item before the selection may take in its first converted item, which then no longer
    // stands at s: both widths are measured from the item before.
    const int32_t measureFrom = std::max(s - 1, 0);
    const int32_t b0 = detail::WidthOfSectionsReached(*this, measureFrom, e);
    int32_t added = 0, convFirst = s, convLast = e;
    ConvertSelectedItems(s, a, e, b, r, added, convFirst, convLast);
    TVDItemPos selStart{convFirst, convFirst == s ? std::max(a, GetOffsBeforeItem(convFirst))
                                                  : GetOffsBeforeItem(convFirst)};
    TVDItemPos selEnd{convLast, std::min(b, GetOffsAfterItem(convLast))};
    if (convLast != e) {
        selEnd.Offs = GetOffsAfterItem(convLast);
    }
    JoinConverted(s, e + added, selStart, selEnd, added);
    // Joined at both ends, the selection's items may all have gone into the item before; the
    // selection's end follows the joins to the item that holds it.
    const int32_t from1 = std::min(measureFrom, ItemCount() - 1);
    const int32_t b1 = detail::WidthOfSectionsReached(
        *this, from1, std::clamp(std::max(e + added, selEnd.ItemNo), from1, ItemCount() - 1));
    // An item added at the end lies outside the paragraphs formatted again.
    const bool visibleAdded = detail::KeepAVisibleItem(*this);
    {
        const rtl::TFlagScope invalidSelection(State, vdstInvalidSelection);
        Reformat_(visibleAdded || !(b1 == b0 || (b0 < DocumentWidth && b1 < DocumentWidth)),
                  startDI, endDI, added + (visibleAdded ? 1 : 0));
    }
    if (State.Contains(vdstSkipFormatting)) {
        return;
    }
    const TVDItemPos &anchor = forward ? selStart : selEnd;
    const TVDItemPos &active = forward ? selEnd : selStart;
    SetCaretToItem(active.ItemNo, active.Offs);
    DoSetSelectionBounds(anchor.ItemNo, anchor.Offs, active.ItemNo, active.Offs, false);
    SetCurTextStyleNo(newCur);
    ChangeCaret(false, true, true, false);
    DoAfterFormatAndCaretPositioning(true);
    Change();
}

} // namespace vizivodu
