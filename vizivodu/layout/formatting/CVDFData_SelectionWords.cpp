// The formatted document's word, line and paragraph selection and the word-aware extension of a
// selection while the mouse drags it.
#include "vizivodu/layout/formatting/CVDFData.h"

#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/document/VDItem.h"
#include "vizivodu/styles/VDStyle.h"

namespace vizivodu {

namespace {

// The four selection fields, to tell whether an operation moved the selection.
struct TSelSnapshot {
    int32_t StartNo, StartOffs, EndNo, EndOffs;
    explicit TSelSnapshot(const TCustomVDFormattedData &d)
        : StartNo(d.FSelStartNo), StartOffs(d.FSelStartOffs), EndNo(d.FSelEndNo),
          EndOffs(d.FSelEndOffs) {}
    // Compares the raw fields, so a selection whose start and end have changed places counts as
    // different even when it covers the same text.
    bool Differs(const TCustomVDFormattedData &d) const {
        return StartNo != d.FSelStartNo || StartOffs != d.FSelStartOffs || EndNo != d.FSelEndNo ||
               EndOffs != d.FSelEndOffs;
    }
};

} // namespace

// ---- Words ----

bool TCustomVDFormattedData::FindWordAtR(TVDRawByteString &word, int32_t x, int32_t y,
                                         int32_t &styleNo, int32_t &itemNo, int32_t &offs,
                                         TCustomVDFormattedData *&vdData) {
    // The scroll offsets are added here once. Nested documents are reached through FindWordAtR_
    // directly, with coordinates already converted.
    return FindWordAtR_(word, x + GetHOffs(), y + GetVOffs(), styleNo, itemNo, offs, vdData, true);
}

// Finds the item under the point, descends into a nested document if one lies there, and otherwise
// cuts the word out of the item's text. False means no draw item was hit, and then itemNo, offs,
// styleNo and word are not set by this level. True with an empty word means the point is on a
// delimiter or behind the text.
bool TCustomVDFormattedData::FindWordAtR_(TVDRawByteString &word, int32_t x, int32_t y,
                                          int32_t &styleNo, int32_t &itemNo, int32_t &offs,
                                          TCustomVDFormattedData *&vdData,
                                          bool coordRelativeToControl) {
    // Set before the first exit, so the caller gets the innermost document reached even when the
    // search fails there.
    vdData = this;
    RotateCoordsFromScreenToDoc(x, y, !coordRelativeToControl, false);
    int32_t no = -1, dOffs = -1;
    FindDrawItemForSel(x, y, no, dOffs, true, false, true, false);
    if (no < 0) {
        return false;
    }
    // From here on the offset counts in the whole item, so a word wrapped over two lines is still
    // found in one piece.
    DrawItem2Item(no, dOffs, itemNo, offs);
    TCustomVDItemInfo *item = GetItem(itemNo);
    // Items answer for points relative to their draw item, as their mouse operations do.
    if (auto *sub = dynamic_cast<TCustomVDFormattedData *>(
            item->GetSubVDDataAt(x - DrawItems[no]->Left, y - GetTransformedDItemTop(no), false))) {
        // The difference of the origins moves the point into the nested document's coordinates:
        // with own.X 10 and subOrigin.X 60, x 75 becomes 25.
        const rtl::TPoint own = GetOriginEx();
        const rtl::TPoint subOrigin = sub->GetOriginEx();
        return sub->FindWordAtR_(word, x + own.X - subOrigin.X, y + own.Y - subOrigin.Y, styleNo,
                                 itemNo, offs, vdData, false);
    }
    word = item->ItemText;
    styleNo = item->StyleNo;
    if (!item->IsText()) {
        return true;
    }
    const TVDItemOptions options = item->ItemOptions;
    const TVDCodePage codePage = GetItemCodePage(itemNo);
    const int32_t length = GetItemTextLength(word, options);
    // Text offsets are 1-based caret positions, so offs names the character to the right of the
    // caret. On this exit offs stays where the point was.
    if (IsDelimiter(word, offs, options, codePage) || offs > length) {
        word.clear();
        return true;
    }
    // Both ends walk outwards until a delimiter or the text's edge. In "one two" with offs 6,
    // first stops at 5 because character 4 is a space, and last stops at 7, the length; the result
    // is "two" and offs becomes 5.
    int32_t first = offs;
    while (first > 1 && !IsDelimiter(word, first - 1, options, codePage)) {
        --first;
    }
    int32_t last = offs;
    while (last < length && !IsDelimiter(word, last + 1, options, codePage)) {
        ++last;
    }
    // The caller gets the word's first character instead of the clicked one; SelectWordAt uses it
    // as the start of the selection.
    offs = first;
    // The string holds bytes while first and last count characters. The word from 5 to 7 is bytes
    // 4 to 6 at one byte a character, and bytes 8 to 13 in a Unicode item.
    const size_t unit = options.Contains(vdioUnicode) ? 2 : 1;
    word = word.substr(unit * static_cast<size_t>(first - 1),
                       unit * static_cast<size_t>(last - first + 1));
    return true;
}

void TCustomVDFormattedData::GetWordAtR(int32_t x, int32_t y, TCustomVDFormattedData *&vdData,
                                        int32_t &itemNo, TVDRawByteString &word) {
    int32_t styleNo = 0, offs = 0;
    if (!FindWordAtR(word, x, y, styleNo, itemNo, offs, vdData)) {
        // FindWordAtR can fail without touching these two, so they are set here to give callers
        // one sign of "nothing found". vdData keeps the document that was searched last.
        itemNo = -1;
        word.clear();
    }
}

// Selects in the document that holds the word, which can be a nested one, but the permission is
// read from the document the call was made on. On a delimiter the word is empty, so start and end
// coincide and the selection is empty.
void TCustomVDFormattedData::SelectWordAt(int32_t x, int32_t y) {
    if (!GetOptions().Contains(vdoAllowSelection)) {
        return;
    }
    TVDRawByteString word;
    int32_t styleNo = 0, itemNo = -1, offs = 0;
    TCustomVDFormattedData *vdData = nullptr;
    if (!FindWordAtR(word, x, y, styleNo, itemNo, offs, vdData)) {
        return;
    }
    TCustomVDItemInfo *item = vdData->GetItem(itemNo);
    if (!item->IsText()) {
        // An item that is not text has two caret positions, 0 before it and 1 after it, so this
        // pair covers it whole.
        vdData->SetSelectionBounds(itemNo, 0, itemNo, 1);
    } else {
        // Counted in characters, as selection offsets are; the byte size of word would be twice
        // that in a Unicode item.
        const int32_t length = GetItemTextLength(word, item->ItemOptions);
        vdData->SetSelectionBounds(itemNo, offs, itemNo, offs + length);
    }
    vdData->Invalidate();
}

// True when the caret has a non-delimiter on both sides within one draw item. In "ab cd" offset 2
// is inside a word, while offset 3, between "b" and the space, is not. A draw item number out of
// range, such as -1 for no selection, gives false.
bool TCustomVDFormattedData::IsInsideWord(int32_t dItemNo, int32_t offs) {
    if (dItemNo < 0 || dItemNo >= DrawItems.Count()) {
        return false;
    }
    const TVDDrawLineInfo &d = *DrawItems[dItemNo];
    TCustomVDItemInfo *item = GetItem(d.ItemNo);
    if (!item->IsText() || offs <= GetOffsBeforeDrawItem(dItemNo) ||
        offs >= GetOffsAfterDrawItem(dItemNo)) {
        return false;
    }
    const TVDRawByteString s = DrawItems.GetString(dItemNo, GetItems());
    const TVDCodePage codePage = GetStyleCodePage(GetActualStyle(*item));
    return !IsDelimiter(s, offs - 1, item->ItemOptions, codePage) &&
           !IsDelimiter(s, offs, item->ItemOptions, codePage);
}

// Gives the caret positions before and after the word around offs. Callers must have had true from
// IsInsideWord for the same position, because neither the number nor the two adjoining characters
// are checked here. In "ab cde f" with offs 5 the results are 4 and 7.
void TCustomVDFormattedData::GetWordBounds(int32_t dItemNo, int32_t offs, int32_t &wordOffs1,
                                           int32_t &wordOffs2) {
    const TVDDrawLineInfo &d = *DrawItems[dItemNo];
    TCustomVDItemInfo *item = GetItem(d.ItemNo);
    // This is the text of one draw item, so for a word broken over two lines the bounds end at the
    // line's edge, unlike in FindWordAtR_.
    const TVDRawByteString s = DrawItems.GetString(dItemNo, GetItems());
    const TVDCodePage codePage = GetStyleCodePage(GetActualStyle(*item));
    const int32_t length = GetItemTextLength(s, item->ItemOptions);
    wordOffs1 = offs - 1;
    while (wordOffs1 > 1 && !IsDelimiter(s, wordOffs1 - 1, item->ItemOptions, codePage)) {
        --wordOffs1;
    }
    wordOffs2 = offs;
    while (wordOffs2 <= length && !IsDelimiter(s, wordOffs2, item->ItemOptions, codePage)) {
        ++wordOffs2;
    }
}

// ---- Lines and paragraphs ----

void TCustomVDFormattedData::SelectLine(int32_t itemNo, int32_t offs) {
    int32_t dNo = -1, dOffs = 0;
    Item2DrawItem(itemNo, offs, dNo, dOffs, vddpBetterBelow);
    const int32_t count = DrawItems.Count();
    if (dNo < 0 || dNo >= count) {
        return;
    }
    int32_t first = dNo;
    while (first > 0 && !DrawItems[first]->FromNewLine) {
        --first;
    }
    int32_t last = dNo;
    while (last + 1 < count && !DrawItems[last + 1]->FromNewLine) {
        ++last;
    }
    FSelStartNo = first;
    FSelStartOffs = GetOffsBeforeDrawItem(first);
    FSelEndNo = last;
    FSelEndOffs = GetOffsAfterDrawItem(last);
    DoOnSelection(true);
    DoSelect();
}

// Widens the selection to whole paragraphs. False means it was left alone: there is none, it is
// empty, or onlyIfMultiple is set and it lies within one paragraph.
bool TCustomVDFormattedData::ExpandSelectionToParagraph(bool onlyIfMultiple) {
    if (FSelStartNo < 0 || FSelEndNo < 0 ||
        (FSelStartNo == FSelEndNo && FSelStartOffs == FSelEndOffs) ||
        (onlyIfMultiple && !IsMultiParagraphSelection())) {
        return false;
    }
    const bool forward = IsForwardSelection();
    // The references let one piece of code serve both directions. In a backward selection firstNo
    // is FSelEndNo, so the end moves to the paragraph's start and the direction of the drag is
    // kept.
    int32_t &firstNo = forward ? FSelStartNo : FSelEndNo;
    int32_t &firstOffs = forward ? FSelStartOffs : FSelEndOffs;
    int32_t &lastNo = forward ? FSelEndNo : FSelStartNo;
    int32_t &lastOffs = forward ? FSelEndOffs : FSelStartOffs;
    while (firstNo > 0 && !IsDrawItemParaStart(firstNo)) {
        --firstNo;
    }
    firstOffs = GetOffsBeforeDrawItem(firstNo);
    while (lastNo + 1 < DrawItems.Count() && !IsDrawItemParaStart(lastNo + 1)) {
        ++lastNo;
    }
    lastOffs = GetOffsAfterDrawItem(lastNo);
    return true;
}

// Unlike ExpandSelectionToParagraph, this also widens an empty selection, which then covers the
// line it stands in.
void TCustomVDFormattedData::ExpandSelectionToLines(bool fromStart) {
    if (FSelStartNo < 0 || FSelEndNo < 0) {
        return;
    }
    if (fromStart) {
        // With both ends in one draw item, the result is the single line that holds the start.
        FSelEndNo = FSelStartNo;
    }
    const bool forward = IsForwardSelection();
    int32_t &firstNo = forward ? FSelStartNo : FSelEndNo;
    int32_t &firstOffs = forward ? FSelStartOffs : FSelEndOffs;
    int32_t &lastNo = forward ? FSelEndNo : FSelStartNo;
    int32_t &lastOffs = forward ? FSelEndOffs : FSelStartOffs;
    while (firstNo > 0 && !DrawItems[firstNo]->FromNewLine) {
        --firstNo;
    }
    firstOffs = GetOffsBeforeDrawItem(firstNo);
    while (lastNo + 1 < DrawItems.Count() && !DrawItems[lastNo + 1]->FromNewLine) {
        ++lastNo;
    }
    lastOffs = GetOffsAfterDrawItem(lastNo);
}

// Searches depth first and selects the item that owns the control, in whatever nested document it
// is. The first match ends the search.
bool TCustomVDFormattedData::SelectControl(ui::TControl *control) {
    for (int32_t i = 0; i < ItemCount(); ++i) {
        TCustomVDItemInfo *item = GetItem(i);
        if (item->OwnsControl(control)) {
            // The selection is made in the document that GetVDData gives; this object is the
            // fallback when that is not a formatted one.
            auto *data = dynamic_cast<TCustomVDFormattedData *>(GetVDData());
            if (!data) {
                data = this;
            }
            data->SetSelectionBounds(i, 0, i, 1);
            data->Invalidate();
            return true;
        }
        if (item->IsText()) {
            continue;
        }
        // Carries the iteration from the first nested document to the next, so the same state must
        // go to both calls.
        std::unique_ptr<TVDStoreSubVDData> state;
        for (TCustomVDData *sub = item->GetSubVDData(state, vddFirst); sub;
             sub = item->GetSubVDData(state, vddNext)) {
            auto *formatted = dynamic_cast<TCustomVDFormattedData *>(sub);
            if (formatted && formatted->SelectControl(control)) {
                return true;
            }
        }
    }
    return false;
}

// ---- The mouse-drag extension ----

void TCustomVDFormattedData::InitSelectingInfo(bool paraMode) {
    // Takes the current selection start as the anchor of the drag, so the selection must be set
    // before this call. An earlier drag's information is replaced.
    FSelectingInfo = std::make_unique<TVDSelectingInfo>();
    TVDSelectingInfo &info = *FSelectingInfo;
    info.DrawItemSNo = FSelStartNo;
    info.DrawItemSOffs = FSelStartOffs;
    info.DrawItemEOffs = FSelStartOffs;
    if (paraMode) {
        info.InitE(vdsesParaMode);
    } else if (IsInsideWord(FSelStartNo, FSelStartOffs)) {
        // SelectTo compares the mouse with these bounds to learn when it leaves the anchor's word.
        GetWordBounds(FSelStartNo, FSelStartOffs, info.DrawItemSWordOffs1, info.DrawItemSWordOffs2);
        info.InitE(vdsesInWord);
    } else {
        info.InitE(vdsesFreeMode);
    }
}

// Moves the selection end to the mouse and, with FSelectingInfo present, rounds it to words or
// paragraphs. Returns whether any of the four fields changed; a point without a draw item changes
// nothing.
bool TCustomVDFormattedData::SelectTo(int32_t x, int32_t y) {
    const TSelSnapshot before(*this);
    int32_t no = -1, offs = -1;
    FindDrawItemForSel(x, y, no, offs, false, false, false, false);
    if (no < 0) {
        return false;
    }
    FSelEndNo = no;
    FSelEndOffs = offs;
    if (!FSelectingInfo) {
        return before.Differs(*this);
    }
    TVDSelectingInfo &info = *FSelectingInfo;
    if (info.SWordState == vdsesParaMode) {
        info.DrawItemENo = no;
        info.DrawItemEOffs = offs;
        // The previous call has widened the start to a paragraph edge. Starting again from the
        // stored anchor lets the selection shrink when the mouse comes back.
        FSelStartNo = info.DrawItemSNo;
        FSelStartOffs = info.DrawItemSOffs;
        ExpandSelectionToParagraph(true);
        return before.Differs(*this);
    }
    bool adjustEnd = info.SWordState == vdsesFreeMode;
    if (info.SWordState == vdsesInWord) {
        // While the mouse stays in the anchor's word, single characters are selected. On leaving
        // it, the start jumps to the word's far side so that the whole word is covered: with
        // bounds 4 and 7 and the anchor at 5, it becomes 7 upwards and 4 downwards.
        if (info.IsAboveSWord(no, offs)) {
            info.SWordState = vdsesOutsideWord;
            FSelStartOffs = info.DrawItemSWordOffs2;
            adjustEnd = true;
        } else if (info.IsBelowSWord(no, offs)) {
            info.SWordState = vdsesOutsideWord;
            FSelStartOffs = info.DrawItemSWordOffs1;
            adjustEnd = true;
        }
    } else if (info.SWordState == vdsesOutsideWord) {
        // Coming back into the word restores the exact anchor. The free state is not left again in
        // this drag, so the start then stays at that character.
        if (info.IsInSWord(no, offs)) {
            FSelStartOffs = info.DrawItemSOffs;
            info.SWordState = vdsesFreeMode;
        } else {
            adjustEnd = true;
        }
    }
    if (adjustEnd) {
        SelectToAdjustEnd(no, offs);
    }
    return before.Differs(*this);
}

// Rounds the selection end to the word under the mouse. SelectTo has already stored the raw
// position in the end fields, so every early return leaves the end exactly at the mouse.
void TCustomVDFormattedData::SelectToAdjustEnd(int32_t no, int32_t offs) {
    TVDSelectingInfo &info = *FSelectingInfo;
    if (!IsInsideWord(no, offs)) {
        info.EWordState = vdsesInWord;
        // Forgets the end word, so that the next word entered counts as a new one and is taken
        // whole.
        info.DrawItemEWordOffs1 = info.DrawItemEWordOffs2 = -1;
        return;
    }
    int32_t w1 = 0, w2 = 0;
    GetWordBounds(no, offs, w1, w2);
    // Within the same word the end may switch to single characters, and it keeps that state until
    // another word is entered or the mouse leaves words.
    if (info.IsEWord(no, w1, w2)) {
        if (info.EWordState == vdsesFreeMode) {
            return;
        }
        if (info.IsEFreeStateNeeded(no, offs)) {
            info.EWordState = vdsesFreeMode;
            return;
        }
    } else {
        info.DrawItemEWordOffs1 = w1;
        info.DrawItemEWordOffs2 = w2;
        info.EWordState = vdsesInWord;
    }
    // Stored after the test above, so that IsEFreeStateNeeded still finds the offset of an earlier
    // move in info.
    info.DrawItemEOffs = offs;
    // The end goes to the word's side away from the anchor. For a word from 4 to 7 with the mouse
    // at 5, it is 4 above the anchor's word and 7 below it.
    if (info.IsAboveSWord(no, offs)) {
        FSelEndOffs = w1;
    } else if (info.IsBelowSWord(no, offs)) {
        FSelEndOffs = w2;
    }
}

// Each mouse move sets the raw end first and then widens both ends to whole lines. FSelectingInfo
// plays no part here.
bool TCustomVDFormattedData::LineSelectTo(int32_t x, int32_t y) {
    const TSelSnapshot before(*this);
    int32_t no = -1, offs = -1;
    FindDrawItemForSel(x, y, no, offs, false, false, false, false);
    if (no >= 0) {
        FSelEndNo = no;
        FSelEndOffs = offs;
        ExpandSelectionToLines(false);
        TVDStyle *style = GetVDStyle();
        if (style && style->GetSelectionMode() == vdsmParagraph) {
            // With true as the argument, a selection within one paragraph stays at whole lines,
            // and one that reaches another paragraph grows to whole paragraphs.
            ExpandSelectionToParagraph(true);
        }
    }
    return before.Differs(*this);
}

} // namespace vizivodu
