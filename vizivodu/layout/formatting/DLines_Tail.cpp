// The draw items' tail move kept pending: what a partial reformatting owes the draw items below
// it, made as they are reached, and the lowest bottom of such a tail.
#include "vizivodu/layout/formatting/DLines.h"

#include "vizivodu/layout/formatting/DLines_Changes.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace vizivodu {

namespace {

void Move(TVDDrawLineInfo &d, int32_t deltaTop, int32_t deltaItemNo) {
    d.Top += deltaTop;
    d.ItemNo += deltaItemNo;
    if (d.GetKind() == vddlkFloating) {
        static_cast<TVDFloatingDrawLineInfo &>(d).FloatTop += deltaTop;
    }
}

// Runs of this many draw items: a call walks the runs below its start, and scans at most one
// run's worth of draw items beside what changed.
constexpr int32_t RunLength = 256;

// Adjacent runs that together stay within RunLength become one, so that the calls at ever new
// places do not leave ever more runs behind.
void JoinShortTailRuns(std::vector<TTailRun> &runs) {
    size_t kept = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (kept > 0 && runs[kept - 1].End == runs[i].Start &&
            runs[i].End - runs[kept - 1].Start <= RunLength) {
            runs[kept - 1].End = runs[i].End;
            runs[kept - 1].Bottom = std::max(runs[kept - 1].Bottom, runs[i].Bottom);
        } else {
            runs[kept++] = runs[i];
        }
    }
    runs.resize(kept);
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
    // Runs below the change move with their slots; a run that held a removed slot or that an
    // inserted one splits is forgotten.
    std::erase_if(FTailRuns, [&](const TTailRun &r) { return r.Start < end && r.End > index; });
    for (TTailRun &r : FTailRuns) {
        if (r.Start >= end) {
            r.Start += delta;
            r.End += delta;
        }
    }
}

void TVDDrawLines::ForgetTailRuns(int32_t first, int32_t last) {
    std::erase_if(FTailRuns, [&](const TTailRun &r) { return r.Start <= last && r.End > first; });
}

void TVDDrawLines::ShiftTail(int32_t from, int32_t deltaTop, int32_t deltaItemNo) {
    if (from < 0 || from >= Count() || (deltaTop == 0 && deltaItemNo == 0)) {
        return;
    }
    CountDrawLinesChange();
    // A run that the move splits no longer knows its bottom.
    std::erase_if(FTailRuns, [&](const TTailRun &r) { return r.Start < from && r.End > from; });
    for (TTailRun &r : FTailRuns) {
        if (r.Start >= from) {
            r.Bottom += deltaTop;
        }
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

int32_t TVDDrawLines::KeepTailRuns(int32_t first, int32_t last, std::vector<TTailRun> &made) const {
    int32_t lowest = INT_MIN;
    for (int32_t start = first; start < last; start += RunLength) {
        TTailRun run{start, std::min(last, start + RunLength), INT_MIN};
        // Read without making the pending move: a first scan of a long tail stays one pass.
        for (int32_t i = run.Start; i < run.End; ++i) {
            const int32_t shift = i >= FShiftFrom ? FShiftTop : 0;
            run.Bottom = std::max(run.Bottom, BottomOf(*FItems[static_cast<size_t>(i)]) + shift);
        }
        lowest = std::max(lowest, run.Bottom);
        made.push_back(run);
    }
    return lowest;
}

int32_t TVDDrawLines::GetTailBottom(int32_t from) {
    if (from < 0 || from >= Count()) {
        return INT_MIN;
    }
    // A run that starts above `from` holds draw items that do not count.
    std::erase_if(FTailRuns, [&](const TTailRun &r) { return r.Start < from && r.End > from; });
    std::vector<TTailRun> made;
    int32_t bottom = INT_MIN;
    int32_t at = from;
    for (const TTailRun &r : FTailRuns) {
        if (r.End <= from) {
            continue;
        }
        bottom = std::max(bottom, KeepTailRuns(at, r.Start, made));
        bottom = std::max(bottom, r.Bottom);
        at = r.End;
    }
    bottom = std::max(bottom, KeepTailRuns(at, Count(), made));
    if (!made.empty()) {
        FTailRuns.insert(FTailRuns.end(), made.begin(), made.end());
        std::sort(FTailRuns.begin(), FTailRuns.end(),
                  [](const TTailRun &a, const TTailRun &b) { return a.Start < b.Start; });
        JoinShortTailRuns(FTailRuns);
    }
    return bottom;
}

} // namespace vizivodu
