// A copy of a table item: the grid and every property of the table, its rows and its cells go
// through the table's own stream, as the native format writes them; the cells' items are copied
// one by one, as a document's are, so that the copy does not depend on the native-format options
// (pictures kept outside, controls without their bodies).
#include "vizivodu/tables/VDTable.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/formats/vdf/VDTable_Stream.h"
#include "vizivodu/viewer/VDQuietItemMoves.h"

namespace vizivodu {

void TVDTableItemInfo::Assign(const TCustomVDItemInfo &source) {
    const auto *from = dynamic_cast<const TVDTableItemInfo *>(&source);
    if (from != nullptr && from != this) {
        // Reading the source changes nothing of it; an open cell's items are lent back to their
        // cell meanwhile.
        auto &table = const_cast<TVDTableItemInfo &>(*from);
        const TInplaceItemsLent lent(table);
        TVDTableStreamSaveInfo out;
        out.RowCount = table.GetRowCount();
        out.ColCount = table.GetColCount();
        out.SavePictures = true;
        out.NoCellDocuments = true;
        TVDMemoryStream grid;
        table.WriteStreamComponent(grid, out);
        grid.SetPosition(0);
        TVDTableStreamSaveInfo in;
        ReadStreamComponent(grid, in);
        for (int32_t r = 0; r < GetRowCount(); ++r) {
            for (int32_t c = 0; c < GetColCount(); ++c) {
                TVDTableCellData *cell = GetCells(r, c);
                TVDTableCellData *original = table.GetCells(r, c);
                // A new cell holds an empty line; the copy holds the original's lines only.
                // The copy stands in no document yet (its placement tells its cells' items):
                // a handler told of them now could clear the document and free the original.
                if (cell != nullptr && original != nullptr) {
                    const TVDQuietItemMoves quiet(*original, *cell);
                    cell->Clear();
                    cell->AppendFrom(*original);
                }
            }
        }
        FBackgroundImageFileName = from->FBackgroundImageFileName;
        if (from->FStoredColWidths) {
            FStoredColWidths = std::make_unique<TVDTableStoredColWidths>(*from->FStoredColWidths);
        }
        // Placed in a document, the copy registers its cells' markers and sequences there.
        FState.Include(vdtsJustCreated);
    }
    TVDFullLineItemInfo::Assign(source);
}

} // namespace vizivodu
