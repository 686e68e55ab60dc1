// The draw items' tail move kept pending: what a partial reformatting owes the draw items below
// it, made as they are reached, and the lowest bottom of such a tail.
#include "vizivodu/layout/formatting/DLines.h"

#include <algorithm>
#include <climits>

namespace vizivodu {

namespace {

void Move(TVDDrawLineInfo &d, int32_t deltaTop, int32_t deltaItemNo) {
    d.Top += deltaTop;
    d.ItemNo += deltaItemNo;
    if (d.GetKind() == vddlkFloating) {
        static_cast<TVDFloatingDrawLineInfo &>(d).FloatTop += deltaTop;
    }
}

int32_t BottomOf(const TVDDrawLineInfo &d) {
    int32_t bottom = d.Top + d.Height;
    if (d.GetKind() == vddlkFloating) {
        bottom = std::max(bottom, static_cast<const TVDFloatingDrawLineInfo &>(d).FloatBottom());
    }
    return bottom;
}

} // namespace

void TVDDrawLines::SettleTailTo(int32_t index) const {
    const int32_t last = std::min(index, Count() - 1);
    for (int32_t i = FShiftFrom; i <= last; ++i) {
        // Slots of a pending hole are empty.
        if (TVDDrawLineInfo *d = FItems[static_cast<size_t>(i)].get()) {
            Move(*d, FShiftTop, FShiftItemNo);
        }
    }
    FShiftFrom = std::max(FShiftFrom, last + 1);
    if (FShiftFrom >= Count()) {
        FShiftFrom = INT32_MAX;
        FShiftTop = FShiftItemNo = 0;
    }
}

void TVDDrawLines::OnSlotsMoved(int32_t index, int32_t delta) {
    // The slots from `end` on (before the change) moved by delta; the callers made the pending
    // move up to there.
    const int32_t end = delta > 0 ? index : index - delta;
    if (FShiftFrom != INT32_MAX) {
        FShiftFrom += delta;
        if (FShiftFrom >= Count()) {
            FShiftFrom = INT32_MAX;
            FShiftTop = FShiftItemNo = 0;
        }
    }
    if (FTailBottomFrom >= 0) {
        if (FTailBottomFrom >= end) {
            FTailBottomFrom += delta;
        } else {
            ForgetTailBottom();
        }
    }
}

void TVDDrawLines::ShiftTail(int32_t from, int32_t deltaTop, int32_t deltaItemNo) {
    if (from < 0 || from >= Count() || (deltaTop == 0 && deltaItemNo == 0)) {
        return;
    }
    if (FTailBottomFrom >= from) {
        if (FTailBottom != INT_MIN) {
            FTailBottom += deltaTop;
        }
    } else {
        ForgetTailBottom();
    }
    if (from > FShiftFrom) {
        SettleTailTo(from - 1);
    }
    if (FShiftFrom == INT32_MAX) {
        FShiftFrom = from;
        FShiftTop = deltaTop;
        FShiftItemNo = deltaItemNo;
        return;
    }
    // Draw items between the new start and the pending ones (made already, since something
    // read them) take this move at once; the pending ones owe both.
    for (int32_t i = from; i < FShiftFrom; ++i) {
        if (TVDDrawLineInfo *d = FItems[static_cast<size_t>(i)].get()) {
            Move(*d, deltaTop, deltaItemNo);
        }
    }
    FShiftTop += deltaTop;
    FShiftItemNo += deltaItemNo;
}

int32_t TVDDrawLines::GetTop(int32_t index) const {
    if (static_cast<uint32_t>(index) >= FItems.size()) {
        RaiseIndexError(index);
    }
    const int32_t top = FItems[static_cast<size_t>(index)]->Top;
    return index >= FShiftFrom ? top + FShiftTop : top;
}

int32_t TVDDrawLines::GetTailBottom(int32_t from) {
    if (from < 0 || from >= Count()) {
        return INT_MIN;
    }
    int32_t scanEnd = Count();
    int32_t bottom = INT_MIN;
    if (FTailBottomFrom >= from) {
        scanEnd = FTailBottomFrom;
        bottom = FTailBottom;
    }
    // Read without making the pending move: a first scan of a long tail stays one pass.
    for (int32_t i = from; i < scanEnd; ++i) {
        const int32_t shift = i >= FShiftFrom ? FShiftTop : 0;
        bottom = std::max(bottom, BottomOf(*FItems[static_cast<size_t>(i)]) + shift);
    }
    FTailBottomFrom = from;
    FTailBottom = bottom;
    return bottom;
}

} // namespace vizivodu
