// The state of one table being read from RTF: the rows collected so far, each with its row
// definition and a one-row table whose cells hold the text of its RTF cells.
#pragma once

#include "vizivodu/formats/rtf/read/VDRTFRecords.h"
#include "vizivodu/tables/VDTable.h"

#include <memory>
#include <vector>

namespace vizivodu {

struct TRTFCollectedRow {
    TVDRTFRowProperties Props;
    std::unique_ptr<TVDTableItemInfo> Cells;
    // RTF cells that hold text: the cell ends seen, and the cell after the last end when text
    // reached it.
    int32_t CellCount = 0;
    bool PageBreakBefore = false;
};

struct TTableSubDataInfo {
    TCustomVDData *PrevVDData = nullptr;
    int32_t ParentRow = -1;
    int32_t ParentCol = -1;
    rtl::UnicodeString BookmarkName;
    std::unique_ptr<TVDTableItemInfo> lastrow;
    std::vector<TRTFCollectedRow> Rows;
    int32_t CellEnds = 0;
    bool RowFinished = false;
    bool IsLastRow = false;
    bool PageBreakBefore = false;
    // No cell or row ended in visible text yet: the table is hidden text.
    bool Hidden = true;
};

// Unless item is still at index of doc, stops the reading: an item-action handler that cleared
// the document freed it. The places the reading noted in the document are forgotten and the
// tables it collects dropped (innermost first), so that nothing after it touches the document.
void StopUnlessStillPlaced(TCustomVDData &doc, int32_t index, const TCustomVDItemInfo *item,
                           int32_t &lastMarkerIndex, int32_t &lastNoteRefIndex,
                           std::vector<std::unique_ptr<TTableSubDataInfo>> &tables);

} // namespace vizivodu
