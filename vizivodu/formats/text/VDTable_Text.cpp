// The table as plain text: all its cells, or its selected ones, with its separators.
#include "vizivodu/tables/VDTable.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable_Cells.h"

namespace vizivodu {

namespace {

// A separator in the item-text encoding: UTF-16, or the style sheet's default code page.
TVDRawByteString EncodedSeparator(TCustomVDData *vdData, const rtl::UnicodeString &s,
                                  bool unicode) {
    // vdData and its style sheet are used only when unicode is false, and must then exist.
    return unicode
               ? StringToRawUnicode(s)
               : RawUnicodeToAnsi(vdData->GetVDStyle()->GetDefCodePage(), StringToRawUnicode(s));
}

// Appends to out and never clears it, so the callers build the whole table in one string. A cell
// whose stream has no memory block adds nothing.
void AppendCellText(TVDTableCellData &cell, const rtl::UnicodeString &path, int32_t lineWidth,
                    bool textOnly, bool unicode, TVDCodePage codePage, TVDRawByteString &out) {
    TVDMemoryStream stream;
    cell.SaveTextToStream(path, stream, lineWidth, false, textOnly, unicode, false, codePage,
                          false);
    if (const auto *bytes = reinterpret_cast<const char *>(stream.GetMemory())) {
        out.append(bytes, static_cast<size_t>(stream.GetSize()));
    }
}

} // namespace

void TVDTableItemInfo::SaveTextSelection(rtl::TStream &stream, TCustomVDData *vdData,
                                         int32_t lineWidth, const rtl::UnicodeString &path,
                                         bool textOnly, bool unicode, TVDCodePage codePage) {
    const TInplaceItemsLent lent(*this);
    const TVDRawByteString colSep = EncodedSeparator(vdData, GetTextColSeparator(), unicode);
    const TVDRawByteString rowSep = EncodedSeparator(vdData, GetTextRowSeparator(), unicode);
    TVDRawByteString result;
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        // Starts anew for each row and tells both whether a column separator is due and whether
        // the row gets its ending.
        bool rowHasCell = false;
        for (int32_t c = 0; c < GetColCount(); ++c) {
            TVDTableCellData *cell = GetCells(r, c);
            if (!cell || !IsCellSelected(r, c)) {
                continue;
            }
            // The separator goes before every written cell but the row's first, so skipped cells
            // leave no gap: with columns 0 and 2 selected the row is A, one separator, C.
            if (rowHasCell) {
                result += colSep;
            }
            rowHasCell = true;
            AppendCellText(*cell, path, lineWidth, textOnly, unicode, codePage, result);
        }
        // Every row that wrote a cell ends with the separator, the last one too; rows without a
        // selected cell leave no trace.
        if (rowHasCell) {
            result += rowSep;
        }
    }
    // With no cell selected the stream is left untouched. A single selected cell without text
    // still writes its row separator.
    if (!result.empty()) {
        stream.WriteBuffer(result.data(), static_cast<int32_t>(result.size()));
    }
}

TVDRawByteString TVDTableItemInfo::AsText(int32_t lineWidth, TCustomVDData *vdData,
                                          const TVDRawByteString &, const rtl::UnicodeString &path,
                                          bool textOnly, bool unicode, TVDCodePage codePage) {
    const TInplaceItemsLent lent(*this);
    const TVDRawByteString colSep = EncodedSeparator(vdData, GetTextColSeparator(), unicode);
    const TVDRawByteString rowSep = EncodedSeparator(vdData, GetTextRowSeparator(), unicode);
    TVDRawByteString result;
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        for (int32_t c = 0; c < GetColCount(); ++c) {
            // A null cell adds no text but keeps its column separator, so later cells stay in
            // their columns: A, null, C gives A, two separators, C.
            if (TVDTableCellData *cell = GetCells(r, c)) {
                AppendCellText(*cell, path, lineWidth, textOnly, unicode, codePage, result);
            }
            if (c + 1 < GetColCount()) {
                result += colSep;
            }
        }
        // Separators stand only between rows, unlike in SaveTextSelection: a table of 2 rows and 2
        // columns has two column separators and one row separator.
        if (r + 1 < GetRowCount()) {
            result += rowSep;
        }
    }
    return result;
}

} // namespace vizivodu
