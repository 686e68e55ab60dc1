// The caret of an editable document: the caret stops of the caret's line, showing the caret
// and the current styles that follow it, and the caret as an item position.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/layout/formatting/CVDFData_DrawItemPara.h"
#include "vizivodu/layout/formatting/DLines.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/ScopeExit.h"

#include <algorithm>

namespace vizivodu {

namespace {

constexpr int32_t NoStopChosen = 100000;

// An item that shows an active state (a control, a bullet) shows it while the caret is at it.
void FollowActiveItem(TVDEditVDData &doc, TCustomVDItemInfo &item) {
    TCustomVDItemInfo *active =
        item.GetBoolValueEx(vdbpDisplayActiveState, doc.GetVDStyle()) ? &item : nullptr;
    if (doc.FActiveItem != active) {
        doc.FActiveItem = active;
        doc.Invalidate();
    }
}

// A hyperlink at the caret of an editable editor is drawn as the mouse over it would draw it,
// so that the user sees the link being edited.
void HighlightJumpAtCaret(TVDEditVDData &doc, TCustomVDItemInfo &item) {
    if (doc.ReadOnly) {
        return;
    }
    if (item.GetBoolValueEx(vdbpHotColdJump, doc.GetVDStyle()) &&
        !doc.EditorOptions.Contains(vdoNoCaretHighlightJumps)) {
        doc.State.Include(vdstDrawHover);
        doc.LastJumpDIMovedAboveFirst = doc.CaretDrawItemNo;
        doc.LastJumpDIMovedAboveLast = doc.CaretDrawItemNo;
        doc.Invalidate();
    } else if (doc.State.Contains(vdstDrawHover)) {
        doc.LastJumpDIMovedAboveFirst = -1;
        doc.LastJumpDIMovedAboveLast = -1;
        doc.State.Exclude(vdstDrawHover);
        doc.Invalidate();
    }
}

} // namespace

std::vector<int32_t> TVDEditVDData::GetDrawItemStopXs(int32_t dItemNo) {
    return GetDrawItemCaretXs(dItemNo, {.AddSpaceAtLeft = true, .VerticalFonts = false});
}

void TVDEditVDData::AppendStopsOf(int32_t d, int32_t first, int32_t dlOffs) {
    const TVDDrawLineInfo &di = *DrawItems[d];
    TCustomVDItemInfo *item = GetItem(di.ItemNo);
    const bool rtl = GetParaBiDiMode(GetDrawItemPara(*this, d)) == vdbdRightToLeft;
    auto add = [&](int32_t x, int32_t offset, bool chosen) {
        CharEnds.push_back({x, d, offset});
        if (chosen) {
            CaretOffs = static_cast<int32_t>(CharEnds.size()) - 1;
        }
    };
    const bool onD = CaretDrawItemNo == d;
    const bool onNext = CaretDrawItemNo == d + 1;
    if (item->IsText() && di.Length > 0) {
        const std::vector<int32_t> xs = GetDrawItemStopXs(d);
        const bool unicode = item->ItemOptions.Contains(vdioUnicode);
        // In a combining sequence the stop before the sequence holds the caret.
        const int32_t target = std::clamp(dlOffs + 1, 0, di.Length);
        for (int32_t i = d == first ? 0 : 1; i <= di.Length;) {
            int32_t next = i + 1;
            if (unicode && i < di.Length) {
                next = GetNextCharPos(item->ItemText, di.ItemNo, di.Offs + i) - di.Offs;
                next = std::clamp(next, i + 1, di.Length);
            }
            const bool inCluster = target >= i && target < next;
            const bool chosen = (onD && ((dlOffs < 0 && i == 0) ||
                                         (dlOffs >= 0 && inCluster && target < di.Length) ||
                                         (dlOffs > di.Length - 2 && i == di.Length))) ||
                                (onNext && dlOffs < 0 && i == di.Length);
            add(xs[static_cast<size_t>(i)], i + 1, chosen);
            i = i == di.Length ? i + 1 : next;
        }
        return;
    }
    if (!item->IsText() && d == first) {
        add(rtl ? di.Left + di.Width : di.Left, 0, onD && dlOffs < 0);
    }
    add(rtl ? di.Left : di.Left + di.Width, GetOffsAfterDrawItem(d),
        (onNext && dlOffs < 0) || (onD && dlOffs >= -1));
}

void TVDEditVDData::OnChangeCaretLine(int32_t dlOffs) {
    CharEnds.clear();
    if (CaretDrawItemNo == -1) {
        return;
    }
    CaretOffs = NoStopChosen;
    int32_t first = 0, last = 0;
    GetLineDrawItemRange(CaretDrawItemNo, first, last);
    if (GetItem(DrawItems[first]->ItemNo)->StyleNo == StyleNoListMarker && first < last) {
        if (CaretDrawItemNo == first) {
            ++CaretDrawItemNo;
            dlOffs = GetOffsBeforeDrawItem(CaretDrawItemNo) - 2;
        }
        ++first;
    }
    for (int32_t d = first; d <= last; ++d) {
        AppendStopsOf(d, first, dlOffs);
    }
}

bool TVDEditVDData::IsCharOffsAtTheLineEndAndItemEnd(int32_t offs) {
    if (offs != static_cast<int32_t>(CharEnds.size()) - 1) {
        return false;
    }
    const TVDCharPos &stop = CharEnds[static_cast<size_t>(offs)];
    const TVDDrawLineInfo &d = *DrawItems[stop.DrawItemNo];
    const int32_t itemOffs = GetItem(d.ItemNo)->IsText() ? d.Offs + stop.Offset - 1 : stop.Offset;
    return itemOffs >= GetOffsAfterItem(d.ItemNo);
}

bool TVDEditVDData::IsCharOffsAtTheLineStartAndItemStart(int32_t offs) {
    if (offs != 0 || CharEnds.empty()) {
        return false;
    }
    const TVDCharPos &stop = CharEnds[0];
    const TVDDrawLineInfo &d = *DrawItems[stop.DrawItemNo];
    const int32_t itemOffs = GetItem(d.ItemNo)->IsText() ? d.Offs + stop.Offset - 1 : stop.Offset;
    return itemOffs <= GetOffsBeforeItem(d.ItemNo);
}

int32_t TVDEditVDData::GetCurItemNo() {
    PrepareForEdit();
    TCustomVDItemInfo *held = FPartialSelectedItem ? FPartialSelectedItem : GetChosenItem();
    if (held) {
        // The caret's draw item usually shows the item; during a partial formatting the draw
        // items are being replaced, so the item list is searched instead.
        if (!State.Contains(vdstFormattingPart) && CaretDrawItemNo >= 0 &&
            CaretDrawItemNo < DrawItems.Count() &&
            GetItem(DrawItems[CaretDrawItemNo]->ItemNo) == held) {
            return DrawItems[CaretDrawItemNo]->ItemNo;
        }
        return GetItemNo(held);
    }
    if (CaretOffs >= 0 && CaretOffs < static_cast<int32_t>(CharEnds.size())) {
        return DrawItems[CharEnds[static_cast<size_t>(CaretOffs)].DrawItemNo]->ItemNo;
    }
    if (CaretDrawItemNo >= 0 && CaretDrawItemNo < DrawItems.Count()) {
        return DrawItems[CaretDrawItemNo]->ItemNo;
    }
    return -1;
}

int32_t TVDEditVDData::GetOffsetInCurItem() {
    PrepareForEdit();
    if (FPartialSelectedItem) {
        return 1;
    }
    if (CaretOffs < 0 || CaretOffs >= static_cast<int32_t>(CharEnds.size())) {
        return CaretDrawItemNo >= 0 && CaretDrawItemNo < DrawItems.Count()
                   ? GetOffsBeforeItem(GetCurItemNo())
                   : -1;
    }
    const TVDCharPos &stop = CharEnds[static_cast<size_t>(CaretOffs)];
    const TVDDrawLineInfo &d = *DrawItems[stop.DrawItemNo];
    return GetItem(d.ItemNo)->IsText() ? d.Offs + stop.Offset - 1 : stop.Offset;
}

TCustomVDItemInfo *TVDEditVDData::GetCurItem() {
    const int32_t itemNo = GetCurItemNo();
    return itemNo >= 0 ? GetItem(itemNo) : nullptr;
}

void TVDEditVDData::MoveCaretOffMarker(bool forward) {
    if (CaretDrawItemNo < 0 ||
        GetItem(DrawItems[CaretDrawItemNo]->ItemNo)->StyleNo != StyleNoListMarker) {
        return;
    }
    if (forward && CaretDrawItemNo + 1 < DrawItems.Count()) {
        ++CaretDrawItemNo;
        OnChangeCaretLine(GetOffsBeforeDrawItem(CaretDrawItemNo) - 2);
    } else if (!forward && CaretDrawItemNo > 0) {
        --CaretDrawItemNo;
        OnChangeCaretLine(GetOffsAfterDrawItem(CaretDrawItemNo) - 2);
    }
}

void TVDEditVDData::SetCaretToItem(int32_t itemNo, int32_t offs) {
    int32_t d = -1, dOffs = 0;
    Item2DrawItem(itemNo, offs, d, dOffs, vddpBetterBelow);
    if (d < 0) {
        return;
    }
    CaretDrawItemNo = d;
    OnChangeCaretLine(dOffs - 2);
    MoveCaretOffMarker(true);
}

void TVDEditVDData::ShowCaretRect(int32_t dItemNo, int32_t x) {
    const TVDDrawLineInfo &d = *DrawItems[dItemNo];
    const int32_t bottom = GetTransformedDItemTop(dItemNo) + d.Height - GetVOffs();
    const int32_t left = x - GetHOffs();
    FCustomCaretRect = rtl::TRect{left, bottom - CaretHeight, left + 1, bottom};
}

// Without a shown caret the control takes its system caret away (see ShowCaretRect).
void TVDEditVDData::HideCaretRect() {
    FCustomCaretRect = rtl::TRect{};
}

// A resizer left from a selection that keys or the program have since changed would keep the
// caret hidden after the picture is no longer selected.
void TVDEditVDData::DropStaleResizer() {
    if (FResizer && !FResizer->GetDragging() &&
        GetSingleSelectedItemNo() != FResizer->GetItemNo()) {
        DestroyResizer();
    }
}

bool TVDEditVDData::ShowCaretAtStop(int32_t &x, int32_t &y) {
    int32_t height = 0;
    if (CaretDrawItemNo != -1) {
        if (CaretOffs < 0 || CaretOffs >= static_cast<int32_t>(CharEnds.size())) {
            CaretDrawItemNo = 0;
            MoveCaretOffMarker(true);
            OnChangeCaretLine(GetOffsBeforeDrawItem(CaretDrawItemNo) - 2);
            throw EViziVoduError(errmsg::InvalidCaretPosition);
        }
        const TVDCharPos &stop = CharEnds[static_cast<size_t>(CaretOffs)];
        CaretDrawItemNo = stop.DrawItemNo;
        if (FSelStartNo < 0 || (FSelStartNo == FSelEndNo && FSelStartOffs == FSelEndOffs)) {
            FSelStartNo = stop.DrawItemNo;
            FSelStartOffs = stop.Offset;
        }
        FSelEndNo = stop.DrawItemNo;
        FSelEndOffs = stop.Offset;
        height = std::clamp(DrawItems[CaretDrawItemNo]->Height + 2, 0, 1000);
        x = stop.X;
        y = GetTransformedDItemTop(CaretDrawItemNo) - 1;
    }
    CaretHeight = height;
    if (height > 0) {
        ShowCaretRect(CaretDrawItemNo, x);
    }
    return height > 0;
}

void TVDEditVDData::ChangeCaret(bool, bool scrollToCaret, bool dontChangeStyle,
                                bool refreshBefore) {
    if (State.Contains(vdstSkipFormatting)) {
        return;
    }
    if (refreshBefore && !GetRazavIrezIzirInterface()) {
        UpdateResizer();
        Refresh();
    }
    if (FPartialSelectedItem || GetInplaceEditor() || State.Contains(vdstCompletelySelected)) {
        HideCaretRect();
        AfterCaretMove();
        return;
    }
    DropStaleResizer();
    int32_t x = 0, y = 0;
    // The handles of a selected picture stand in for the caret.
    const bool resizing = FResizer != nullptr;
    if (resizing) {
        HideCaretRect();
        AfterCaretMove();
    } else {
        ShowCaretAtStop(x, y);
    }
    const uint32_t clears = FClearCount;
    if (CaretDrawItemNo != -1) {
        FollowCurrentStyles(dontChangeStyle);
    }
    // A style event's handler that cleared the document left no caret to show.
    if (!resizing && scrollToCaret && CaretHeight > 0 && !FCaptureMouseItem &&
        FClearCount == clears) {
        ShowRectangle(x, y, 5, CaretHeight);
    }
    AfterCaretMove();
}

// Typing at the start of an item continues the previous item's style.
int32_t TVDEditVDData::StyleSourceItemNo() {
    const int32_t itemNo = DrawItems[CaretDrawItemNo]->ItemNo;
    if (itemNo > 0 && GetItem(itemNo)->GetSameAsPrev() && !IsItemHiddenInView(itemNo - 1) &&
        GetItem(itemNo - 1)->StyleNo != StyleNoListMarker &&
        GetOffsetInCurItem() <= GetOffsBeforeItem(itemNo)) {
        return itemNo - 1;
    }
    return itemNo;
}

// A selection's active end decides the text style; a backward selection that ends at the end
// of a draw item selects from the start of the next one, whose style is taken.
int32_t TVDEditVDData::SelectionEndItemNo(int32_t itemNo) {
    if (!SelectionExists(false, false) || FSelEndNo < 0 || FSelEndNo >= DrawItems.Count()) {
        return itemNo;
    }
    const bool backward =
        FSelEndNo < FSelStartNo || (FSelEndNo == FSelStartNo && FSelEndOffs < FSelStartOffs);
    if (backward && FSelEndOffs >= GetOffsAfterDrawItem(FSelEndNo) &&
        FSelEndNo + 1 < DrawItems.Count() &&
        GetItem(DrawItems[FSelEndNo + 1]->ItemNo)->GetSameAsPrev()) {
        return DrawItems[FSelEndNo + 1]->ItemNo;
    }
    return DrawItems[FSelEndNo]->ItemNo;
}

void TVDEditVDData::FollowCurrentStyles(bool dontChangeStyle) {
    int32_t itemNo = StyleSourceItemNo();
    FollowActiveItem(*this, *GetItem(itemNo));
    if (dontChangeStyle) {
        HighlightJumpAtCaret(*this, *GetItem(SelectionEndItemNo(itemNo)));
        return;
    }
    const int32_t oldParaNo = FCurParaStyleNo;
    FCurParaStyleNo = GetItem(itemNo)->ParaNo;
    itemNo = SelectionEndItemNo(itemNo);
    TCustomVDItemInfo &item = *GetItem(itemNo);
    int32_t followed = -1;
    if (item.IsText()) {
        followed = GetActualStyle(item);
    } else if (item.GetBoolValue(vdbpSwitchToAssStyleNo)) {
        followed = item.GetAssociatedTextStyleNo();
    }
    // The caret's item is done with before the style events: their handlers may clear or load
    // the document, and the item with it.
    HighlightJumpAtCaret(*this, item);
    const uint32_t clears = FClearCount;
    if (followed >= 0) {
        const TFontInfos &fonts = GetVDStyle()->GetTextStyles();
        auto noSwitch = [&](int32_t styleNo) {
            return styleNo >= 0 && styleNo < fonts.GetCount() &&
                   fonts.GetItem(styleNo).GetProtection().Contains(vdprDoNotAutoSwitch);
        };
        if (!noSwitch(followed)) {
            FPrevTextStyleNo = followed;
            SetCurTextStyleNo(followed);
        } else if (!noSwitch(FPrevTextStyleNo)) {
            SetCurTextStyleNo(FPrevTextStyleNo);
        }
    }
    if (oldParaNo != FCurParaStyleNo && FClearCount == clears) {
        const rtl::TFlagScope forced(State, vdstForceStyleChangeEvent);
        SetCurParaStyleNo(FCurParaStyleNo);
    }
}

} // namespace vizivodu
