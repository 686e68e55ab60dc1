// Test support for comparing layouts with tables: the draw items of every cell of a document's
// tables, nested ones too.
#pragma once

#include "tests/vizivodu/LayoutTestSupport.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include <string>

namespace vizivodu::test {

// The draw items of every cell of data's tables, nested ones too, in reading order (an open
// cell's are its editor's).
inline void CellLayouts(TCustomVDData &data, std::string &out) {
    for (int32_t i = 0; i < data.ItemCount(); ++i) {
        auto *t = dynamic_cast<TVDTableItemInfo *>(data.GetItem(i));
        for (int32_t r = 0; t && r < t->GetRowCount(); ++r) {
            for (int32_t c = 0; c < t->GetColCount(); ++c) {
                TVDTableCellData *cell = t->GetCells(r, c);
                auto *items =
                    cell ? dynamic_cast<TCustomVDFormattedData *>(cell->GetVDData()) : nullptr;
                if (items) {
                    out += "[" + DumpDrawItems(*items) + "]";
                    CellLayouts(*items, out);
                }
            }
        }
    }
}

} // namespace vizivodu::test
