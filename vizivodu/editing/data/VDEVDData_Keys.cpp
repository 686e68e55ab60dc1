// Caret movement by keys: left and right by stops and words, home and end, up and down aiming
// at a kept x, page up and down; with Shift the selection end follows the caret, by whole
// paragraphs in paragraph selection mode.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/layout/formatting/DLines.h"
#include "vizivodu/styles/VDStyle.h"

#include <algorithm>

namespace vizivodu {

// CaretOffs is an index into CharEnds, the caret stops of the current line. Selection ends are
// kept as a draw item with an offset in it, so the stop is converted here. CharEnds must already
// describe the line the caret has moved to.
void TVDEditVDData::UpdateSelectionEnd() {
    const TVDCharPos &stop = CharEnds[static_cast<size_t>(CaretOffs)];
    FSelEndNo = stop.DrawItemNo;
    FSelEndOffs = stop.Offset;
}

// The last step of a key move, run once CaretOffs and the caret's line are final. An existing
// selection start is left alone, so a run of Shift moves stretches from one anchor while the end
// follows the caret.
void TVDEditVDData::FinishMove(bool shift) {
    if (shift) {
        if (FSelStartNo < 0) {
            GetSelStart(FSelStartNo, FSelStartOffs);
        }
        UpdateSelectionEnd();
    } else {
        // A start of -1 is the state the test above reads as no selection, so the next Shift move
        // takes a new anchor.
        FSelStartNo = FSelEndNo = -1;
        FSelStartOffs = FSelEndOffs = 0;
    }
    ChangeCaret(false, true, false, false);
}

// Returns true when the key has been used up here, and the arrow handlers then stop. It takes over
// while Shift extends a selection that already spans several paragraphs; a selection inside one
// paragraph still moves by stops.
bool TVDEditVDData::MovedByParagraphSelection(bool shift, bool backward) {
    if (!shift || !GetVDStyle() || GetVDStyle()->GetSelectionMode() != vdsmParagraph ||
        !IsMultiParagraphSelection()) {
        return false;
    }
    if (backward) {
        MoveCaretToTheBeginningOfThePrevParagraph(true);
    } else {
        MoveCaretToTheEndOfTheNextParagraph(true);
    }
    return true;
}

// While an item holds a partial selection, a Shift+arrow belongs to that item: it gets the key
// code and the document's own caret is not moved.
bool TVDEditVDData::PassedToPartialSelection(bool shift, uint16_t key) {
    if (!shift || !FPartialSelectedItem) {
        return false;
    }
    FPartialSelectedItem->KeyDown(key, true);
    return true;
}

// Without select the selection stays as it is.
void TVDEditVDData::MoveByParagraph(bool select) {
    if (select) {
        FinishMove(true);
    } else {
        ChangeCaret(false, true, false, false);
    }
}

// Goes back to the start of the caret's own paragraph, then over the one before. With paragraphs
// starting at draw items 0, 3 and 5 and the caret in 6, the first loop stops at 5, the step gives
// 4 and the second loop ends at 3. From the first paragraph the caret lands at draw item 0.
void TVDEditVDData::MoveCaretToTheBeginningOfThePrevParagraph(bool select) {
    int32_t d = CaretDrawItemNo;
    while (d > 0 && !DrawItems[d]->FromNewPara) {
        --d;
    }
    if (d > 0) {
        --d;
        while (d > 0 && !DrawItems[d]->FromNewPara) {
            --d;
        }
    }
    CaretDrawItemNo = d;
    // OnChangeCaretLine takes the offset less 2, as the other moves here pass it too.
    OnChangeCaretLine(GetOffsBeforeDrawItem(d) - 2);
    MoveByParagraph(select);
}

// The mirror of the move back. With paragraphs starting at draw items 0, 3 and 5 and the caret in
// 1, the first toParaEnd stops at 2, the step gives 3 and the second stops at 4. In the last
// paragraph the caret goes to the document's last draw item.
void TVDEditVDData::MoveCaretToTheEndOfTheNextParagraph(bool select) {
    const int32_t last = DrawItems.Count() - 1;
    int32_t d = CaretDrawItemNo;
    const auto toParaEnd = [&] {
        while (d < last && !DrawItems[d + 1]->FromNewPara) {
            ++d;
        }
    };
    toParaEnd();
    if (d < last) {
        ++d;
        toParaEnd();
    }
    CaretDrawItemNo = d;
    OnChangeCaretLine(GetOffsAfterDrawItem(d) - 2);
    MoveByParagraph(select);
}

// Characters a Ctrl+Left passes from item position p (the characters before the caret).
int32_t TVDEditVDData::WordLeftCount(int32_t itemNo, int32_t p) {
    const TVDRawByteString &text = GetItem(itemNo)->ItemText;
    const TVDItemOptions options = GetItem(itemNo)->ItemOptions;
    const TVDCodePage codePage = GetItemCodePage(itemNo);
    auto delim = [&](int32_t n) { return IsDelimiter(text, n, options, codePage); };
    auto space = [&](int32_t n) { return IsItemTextSpaceAt(text, n, options); };
    // At least one character is passed, so the caret leaves a word start it already stands on. In
    // "ab cd" with p = 5, i = 1 looks at "c" and goes on, i = 2 finds the space before "c" and
    // stops: the caret lands before "c". With no word start found the result is p, the item's
    // beginning.
    int32_t i = 1;
    while (p - i >= 1) {
        const int32_t n = p - i; // the character passed next
        // A word starts where a delimiter is followed by a non-delimiter, or where a non-delimiter
        // is followed by a delimiter other than a space. Punctuation after a word is thus a stop
        // of its own, a space is not.
        const bool wordStart =
            (delim(n) && !delim(n + 1)) || (!delim(n) && delim(n + 1) && !space(n + 1));
        if (wordStart) {
            break;
        }
        ++i;
    }
    return i;
}

// Characters a Ctrl+Right passes from 1-based position p (before character p).
int32_t TVDEditVDData::WordRightCount(int32_t itemNo, int32_t p) {
    const TVDRawByteString &text = GetItem(itemNo)->ItemText;
    const TVDItemOptions options = GetItem(itemNo)->ItemOptions;
    const TVDCodePage codePage = GetItemCodePage(itemNo);
    const int32_t length = ItemLength(itemNo);
    auto delim = [&](int32_t n) { return IsDelimiter(text, n, options, codePage); };
    auto space = [&](int32_t n) { return IsItemTextSpaceAt(text, n, options); };
    // The count may be 0, as OnRightPress has already moved one stop. In "ab cd" with p = 2,
    // positions 2 and 3 are passed and 4 is a word start, so the count is 2. The test reads
    // character p - 1, so p must be at least 2; past the item's end nothing is read.
    int32_t count = 0;
    while (p <= length) {
        const bool wordStart = (space(p - 1) && !space(p)) || (delim(p - 1) && !delim(p)) ||
                               (!delim(p - 1) && !space(p) && delim(p));
        if (wordStart) {
            break;
        }
        ++p;
        ++count;
    }
    return count;
}

// Returns true when the caret is at the document's beginning and cannot go further left, else
// false, also when another handler took the key.
bool TVDEditVDData::OnLeftPress(bool shift, bool ctrl) {
    if (PassedToPartialSelection(shift, 0x25) || MovedByParagraphSelection(shift, true)) {
        return false;
    }
    const TVDCharPos stop = CharEnds[static_cast<size_t>(CaretOffs)];
    const TVDDrawLineInfo &d = *DrawItems[stop.DrawItemNo];
    // The number of the item's characters before the caret. A draw item starting at character 11
    // with the caret at offset 4 in it gives 13.
    const int32_t p = stop.Offset + d.Offs - 2;
    if (ctrl && GetItem(d.ItemNo)->IsText() && p > 0) {
        const int32_t i = WordLeftCount(d.ItemNo, p);
        // If the word start is in the same draw item, moving along the stops is enough. Otherwise
        // the word began on an earlier line, and the caret is set by its item offset, where p - i
        // characters before it make offset p - i + 1.
        if (i <= CaretOffs &&
            CharEnds[static_cast<size_t>(CaretOffs - i)].DrawItemNo == stop.DrawItemNo) {
            CaretOffs -= i;
        } else {
            SetCaretToItem(d.ItemNo, p - i + 1);
            MoveCaretOffMarker(false);
        }
    } else if (CaretOffs == 0) {
        // At the first stop of a line the caret goes to the end of the draw item before it, which
        // closes the line above.
        const int32_t first = CharEnds[0].DrawItemNo;
        if (first == 0) {
            return true;
        }
        const int32_t oldDrawItem = CaretDrawItemNo, oldOffs = CaretOffs;
        CaretDrawItemNo = first - 1;
        // A list marker that opens the document has no caret position before it. The line and the
        // stop are put back, and the key counts as one at the document's beginning.
        if (GetItem(DrawItems[CaretDrawItemNo]->ItemNo)->StyleNo == StyleNoListMarker &&
            CaretDrawItemNo == 0) {
            CaretDrawItemNo = oldDrawItem;
            OnChangeCaretLine(GetOffsBeforeDrawItem(first) - 2);
            CaretOffs = oldOffs;
            return true;
        }
        OnChangeCaretLine(GetOffsAfterDrawItem(CaretDrawItemNo) - 2);
        MoveCaretOffMarker(false);
    } else if (shift || ctrl || !GetItem(d.ItemNo)->EnterItem(vdedRight, 0)) {
        --CaretOffs;
    }
    FinishMove(shift);
    return false;
}

bool TVDEditVDData::OnRightPress(bool shift, bool ctrl) {
    if (PassedToPartialSelection(shift, 0x27) || MovedByParagraphSelection(shift, false)) {
        return false;
    }
    // Moves one stop right, going on to the next line after the last stop, and returns false when
    // no draw item follows. The item asked to take the caret is that of the next stop, as that is
    // the one being entered.
    auto stepRight = [&]() {
        if (CaretOffs + 1 < static_cast<int32_t>(CharEnds.size())) {
            const int32_t next = CharEnds[static_cast<size_t>(CaretOffs + 1)].DrawItemNo;
            if (shift || ctrl || !GetItem(DrawItems[next]->ItemNo)->EnterItem(vdedLeft, 0)) {
                ++CaretOffs;
            }
            return true;
        }
        const int32_t last = CharEnds.back().DrawItemNo;
        if (last + 1 >= DrawItems.Count()) {
            return false;
        }
        CaretDrawItemNo = last + 1;
        OnChangeCaretLine(GetOffsBeforeDrawItem(CaretDrawItemNo) - 2);
        MoveCaretOffMarker(true);
        return true;
    };
    if (!stepRight()) {
        return true;
    }
    if (ctrl) {
        const TVDCharPos &stop = CharEnds[static_cast<size_t>(CaretOffs)];
        const TVDDrawLineInfo &d = *DrawItems[stop.DrawItemNo];
        // The 1-based position of the character after the caret, one more than the count
        // OnLeftPress uses. Below 2 there is no character before it for WordRightCount to compare
        // with.
        const int32_t p = d.Offs + stop.Offset - 1;
        if (GetItem(d.ItemNo)->IsText() && p >= 2) {
            const int32_t count = WordRightCount(d.ItemNo, p);
            const int32_t target = CaretOffs + count;
            // The stops hold one line, so a word start beyond this line or draw item is reached by
            // item offset. A count of 0 means the single step already ended at a word start.
            if (target < static_cast<int32_t>(CharEnds.size()) &&
                CharEnds[static_cast<size_t>(target)].DrawItemNo == stop.DrawItemNo) {
                CaretOffs = target;
            } else if (count > 0) {
                SetCaretToItem(d.ItemNo, p + count);
            }
        }
    }
    FinishMove(shift);
    return false;
}

bool TVDEditVDData::OnHomePress(bool shift, bool ctrl) {
    // The line is changed first, since CaretOffs = 0 and CharEnds[0] below must refer to the
    // document's first line.
    if (ctrl) {
        CaretDrawItemNo = 0;
        OnChangeCaretLine(GetOffsBeforeDrawItem(0) - 2);
    }
    CaretOffs = 0;
    CaretDrawItemNo = CharEnds[0].DrawItemNo;
    FinishMove(shift);
    return ctrl;
}

bool TVDEditVDData::OnEndPress(bool shift, bool ctrl) {
    if (ctrl) {
        CaretDrawItemNo = DrawItems.Count() - 1;
        // The offset passed does not matter, as CaretOffs is set just below; the call is needed to
        // load the last line's stops into CharEnds.
        OnChangeCaretLine(0);
    }
    CaretOffs = static_cast<int32_t>(CharEnds.size()) - 1;
    CaretDrawItemNo = CharEnds.back().DrawItemNo;
    FinishMove(shift);
    return ctrl;
}

// INT_MAX means that no x is kept yet, so the caret's present x is stored. Later vertical moves
// aim at the same x, and a short line on the way does not pull the caret left for good.
int32_t TVDEditVDData::KeptUpDownX() {
    int32_t x = GetUpDownMovingX();
    if (x == INT_MAX) {
        x = CharEnds[static_cast<size_t>(CaretOffs)].X;
        SetUpDownMovingX(x);
    }
    return x;
}

// index is a draw item of the line to reach: the last one of the line above, or the first one of
// the line below.
void TVDEditVDData::MoveVertically(int32_t index, bool up, bool shift, bool ctrl) {
    const int32_t keptX = KeptUpDownX();
    const int32_t aimX = ctrl ? CharEnds[static_cast<size_t>(CaretOffs)].X : keptX;
    const TVDDrawLineInfo &target = *DrawItems[index];
    // One pixel inside the item keeps the hit test off the border between lines. With a top of 100
    // and a height of 20, y is 101; going down with 5 of extra space above, it is 96.
    int32_t y = GetTransformedDItemTop(index) + (target.Height >= 2 ? 1 : 0);
    if (!up) {
        y -= target.GetExtraSpaceAbove();
    }
    int32_t no = -1, offs = -1;
    FindDrawItemForSel(aimX, y, no, offs, false, true, true, false);
    if (no < 0) {
        return;
    }
    const TVDDrawLineInfo &found = *DrawItems[no];
    // A plain move may go into the item found, when x lies within its width; x is passed relative
    // to the item's left edge. If the item takes the caret, this document's caret line and
    // selection are left as they are.
    if (!shift && !ctrl && aimX >= found.Left && aimX <= found.Left + found.Width &&
        GetItem(found.ItemNo)->EnterItem(up ? vdedBottom : vdedTop, aimX - found.Left)) {
        return;
    }
    CaretDrawItemNo = no;
    OnChangeCaretLine(offs - 2);
    MoveCaretOffMarker(true);
    FinishMove(shift);
}

// Up goes to the start of the caret's paragraph, or of the one before when the caret is already
// there; down goes to the start of the next, or to the document's end from the last.
void TVDEditVDData::ParagraphJump(bool up, bool shift) {
    int32_t d = CharEnds[static_cast<size_t>(CaretOffs)].DrawItemNo;
    if (up) {
        // At a line's first stop the search starts one draw item earlier. On a later line of a
        // paragraph that still finds its own start. With a marker at 4 and its text at 5, it steps
        // over the marker to 3, or the loop would stop at the same paragraph.
        if (CaretOffs == 0 && d > 0) {
            --d;
            if (d > 0 && GetItem(DrawItems[d]->ItemNo)->StyleNo == StyleNoListMarker) {
                --d;
            }
        }
        while (d > 0 && !IsDrawItemParaStart(d)) {
            --d;
        }
    } else {
        ++d;
        while (d < DrawItems.Count() && !IsDrawItemParaStart(d)) {
            ++d;
        }
        if (d >= DrawItems.Count()) {
            CaretDrawItemNo = DrawItems.Count() - 1;
            OnChangeCaretLine(GetOffsAfterDrawItem(CaretDrawItemNo) - 2);
            FinishMove(shift);
            return;
        }
    }
    CaretDrawItemNo = d;
    OnChangeCaretLine(GetOffsBeforeDrawItem(d) - 2);
    MoveCaretOffMarker(true);
    FinishMove(shift);
}

bool TVDEditVDData::OnUpPress(bool shift, bool ctrl) {
    if (PassedToPartialSelection(shift, 0x26) || MovedByParagraphSelection(shift, true)) {
        return false;
    }
    const int32_t first = CharEnds[0].DrawItemNo;
    // A marker is not part of the line's stops, so a document that begins with one has its first
    // line's stops starting at draw item 1.
    const bool firstIsMarkerOnly =
        first == 1 && GetItem(DrawItems[0]->ItemNo)->StyleNo == StyleNoListMarker;
    if (first == 0 || firstIsMarkerOnly) {
        if (shift && CaretOffs != 0) {
            CaretOffs = 0;
            FinishMove(shift);
        } else if (ctrl) {
            ParagraphJump(true, shift);
        } else {
            ScrollTo(0, true);
        }
        return true;
    }
    if (ctrl) {
        ParagraphJump(true, shift);
        return false;
    }
    int32_t index = first - 1;
    // The draw item before the line may be the marker of the caret's own paragraph. With a marker
    // at 4 and text from 5, the line above ends at 3. A marker at 0 was dealt with above, so the
    // index stays in range.
    if (GetItem(DrawItems[index]->ItemNo)->StyleNo == StyleNoListMarker) {
        index = first - 2;
    }
    MoveVertically(index, true, shift, ctrl);
    return false;
}

bool TVDEditVDData::OnDownPress(bool shift, bool ctrl) {
    if (PassedToPartialSelection(shift, 0x28) || MovedByParagraphSelection(shift, false)) {
        return false;
    }
    const int32_t last = CharEnds.back().DrawItemNo;
    // On the last line there is nothing below to aim at: Shift extends to the line's end, Ctrl
    // jumps by paragraph, and otherwise the view scrolls to the bottom.
    if (last == DrawItems.Count() - 1) {
        if (shift && CaretOffs != static_cast<int32_t>(CharEnds.size()) - 1) {
            CaretOffs = static_cast<int32_t>(CharEnds.size()) - 1;
            FinishMove(shift);
        } else if (ctrl) {
            ParagraphJump(false, shift);
        } else {
            ScrollTo(GetFullDocumentHeight(), true);
        }
        return true;
    }
    if (ctrl) {
        ParagraphJump(false, shift);
        return false;
    }
    MoveVertically(last + 1, false, shift, ctrl);
    return false;
}

namespace {

// Where a page key measures its page from: the top of the caret's line while that line is in
// view, else the view's top. The view's top alone moved the caret a page and three quarters
// up from a caret at the bottom of the view, and by a single line down once the view could
// scroll no further at the document's end.
int32_t PageKeyBase(int32_t caretTop, int32_t vOffs, int32_t height) {
    // With the view at 300 and a height of 400, a caret line at 500 is its own base; one at 900 is
    // out of view and the base is 300.
    return caretTop >= vOffs && caretTop < vOffs + height ? caretTop : vOffs;
}

} // namespace

bool TVDEditVDData::OnPgUpPress(bool shift) {
    const int32_t h = GetHeight();
    const int32_t keptX = KeptUpDownX();
    const int32_t caretDI = CharEnds[static_cast<size_t>(CaretOffs)].DrawItemNo;
    // Aims three quarters of a view up, then half a view further each time, until a draw item
    // before the caret's is hit. With a height of 400 and a base of 1000, y runs 700, 500, 300,
    // 100. The step is at least 1, so that a view of height 0 or 1 does not loop forever.
    for (int32_t y = PageKeyBase(DrawItems[caretDI]->Top, GetVOffs(), h) - (3 * h) / 4; y > 0;
         y -= std::max(h / 2, 1)) {
        int32_t no = -1, offs = -1;
        FindDrawItemForSel(keptX, y, no, offs, false, true, true, false);
        if (no >= 0 && no < caretDI) {
            CaretDrawItemNo = no;
            OnChangeCaretLine(offs - 2);
            MoveCaretOffMarker(true);
            FinishMove(shift);
            return false;
        }
    }
    // No earlier draw item was hit, so the caret goes to the document's beginning.
    OnHomePress(shift, true);
    return false;
}

bool TVDEditVDData::OnPgDownPress(bool shift) {
    const int32_t h = GetHeight();
    const int32_t keptX = KeptUpDownX();
    const int32_t caretDI = CharEnds[static_cast<size_t>(CaretOffs)].DrawItemNo;
    // The same search downwards, bounded by the document's height; a hit in the caret's own draw
    // item or before it does not count, as the caret would not advance.
    for (int32_t y = PageKeyBase(DrawItems[caretDI]->Top, GetVOffs(), h) + (3 * h) / 4;
         y < DocumentHeight; y += std::max(h / 2, 1)) {
        int32_t no = -1, offs = -1;
        FindDrawItemForSel(keptX, y, no, offs, false, true, true, false);
        if (no > caretDI) {
            CaretDrawItemNo = no;
            OnChangeCaretLine(offs - 2);
            MoveCaretOffMarker(true);
            // The caret's line becomes the top line: the next press then starts from it and
            // moves a page again, where scrolling just far enough to show the caret left it at
            // the bottom and each press moved less than the one before.
            const int32_t landed = CharEnds[static_cast<size_t>(CaretOffs)].DrawItemNo;
            ScrollTo(DrawItems[landed]->Top, true);
            FinishMove(shift);
            return false;
        }
    }
    OnEndPress(shift, true);
    return false;
}

} // namespace vizivodu
