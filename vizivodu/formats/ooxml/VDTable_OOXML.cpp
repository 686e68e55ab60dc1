// The DOCX half of tables: table properties, the grid, rows and cells with vertical and
// horizontal merges, borders and shading, and the cells' documents.
#include "vizivodu/tables/VDTable.h"

#include "vizivodu/base/VDOptions.h"
#include "vizivodu/formats/common/VDFuncs_OOXML.h"
#include "vizivodu/formats/ooxml/VDDocXSavingData.h"
#include "vizivodu/layout/formatting/CVDFData.h"
#include "vizivodu/layout/formatting/DLines.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/tables/VDTable_Cells.h"
#include "vizivodu/tables/VDTable_MainCells.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Rounding.h"

#include <utility>

namespace vizivodu {

namespace {

// The clear pattern leaves the fill as the one colour seen. Callers test for clNone first and
// write no shading then.
AnsiString Shading(gfx::TColor color) {
    return "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + ColorToOOXMLStr(color, false) +
           "\"/>";
}

// Writes one table as a stream of XML pieces. The calls have a fixed order: ChooseColumns if only
// a part is wanted, then WriteTableProperties, WriteGrid and WriteRow for ascending rows, with the
// caller writing the enclosing w:tbl tags. The table must be laid out before, since widths come
// from its formatting info. Lines that the table's properties can state for all inner cells are
// left out of the cells, so TableBorders and CellNeedsBorders must agree on when that holds.
class TTableOOXMLWriter {
public:
    // Takes the page break request out of the shared saving data, so that it stays pending here
    // until a cell's document is written. The data must have a style, which is dereferenced at
    // once.
    TTableOOXMLWriter(TVDTableItemInfo &table, rtl::TStream &stream, TCustomVDData &data,
                      TVDDocXSavingData &saving, bool hidden)
        : FTable(table), FStream(stream), FData(data), FStyle(*data.GetVDStyle()), FSaving(saving),
          FHidden(hidden), FColCount(table.GetColCount()), FMainCells(table.GetRows()),
          FBreakBefore(std::exchange(saving.SavePageBreakBeforePara, false)) {}

    // Writes only the columns left .. left + count - 1 (a selection's rectangle, which holds
    // its merged cells whole); the table's width becomes theirs.
    void ChooseColumns(int32_t left, int32_t count) {
        // Must come before the properties and the grid are written, as both read these fields.
        // Columns and rows keep their indexes in the whole table.
        FLeft = left;
        FColCount = count;
        FChosen = true;
    }
    void WriteTableProperties();
    void WriteGrid();
    void WriteRow(int32_t r);

private:
    int32_t Twips(TVDStyleLength value) const { return FStyle.GetAsTwips(value); }
    // Builds the four sides for a table or for a cell. A hidden side of a cell is written as nil,
    // because a side left out would fall back to the table's lines; a table has nothing to fall
    // back to, so its hidden sides are left out.
    AnsiString Borders(TVDTableBorderStyle style, TVDStyleLength width,
                       const TVDBooleanRect &visible, gfx::TColor color, gfx::TColor light,
                       bool cell) const;
    AnsiString TableBorders() const;
    AnsiString TableWidthAndAlignment(const TParaInfo &para) const;
    bool CellNeedsBorders(int32_t r, int32_t c, const TVDTableCellData &cell) const;
    AnsiString CellWidth(const TVDTableCellData &cell) const;
    AnsiString CellBorders(int32_t mr, int32_t c, const TVDTableCellData &cell) const;
    AnsiString MainRowProperties(int32_t r, int32_t c, TVDTableCellData &cell);
    void WriteCellProperties(int32_t r, int32_t c, int32_t mr, TVDTableCellData &cell);

    TVDTableItemInfo &FTable;
    rtl::TStream &FStream;
    TCustomVDData &FData;
    const TVDStyle &FStyle;
    TVDDocXSavingData &FSaving;
    bool FHidden;
    int32_t FLeft = 0;
    int32_t FColCount;
    bool FChosen = false;
    // The rows are written in order; the row being written is the walk's current row.
    TVDTableMainCells FMainCells;
    // The table starts a page: its first cell's paragraph says so.
    bool FBreakBefore;
    int32_t GridColumnTwips(int32_t c) const;
};

AnsiString TTableOOXMLWriter::Borders(TVDTableBorderStyle style, TVDStyleLength width,
                                      const TVDBooleanRect &visible, gfx::TColor color,
                                      gfx::TColor light, bool cell) const {
    // The schema's order of the sides (CT_TblBorders, CT_TcBorders).
    static constexpr const char *kSides[] = {"top", "left", "bottom", "right"};
    const bool shown[] = {visible.Top, visible.Left, visible.Bottom, visible.Right};
    AnsiString s;
    // Without a width a cell still states nil for each side, while a table gets an empty string
    // and so no border element from here.
    if (width <= 0) {
        for (const char *side : kSides) {
            s += cell ? AnsiString("<w:") + side + " w:val=\"nil\"/>" : AnsiString();
        }
        return s;
    }
    // Border sizes are in eighths of a point and a twip is a twentieth of a point: 15 twips give
    // 15 * 8 / 20 = 6, which is 0.75 point.
    const std::string sz = Num(rtl::Round(Twips(width) * 8 / 20.0));
    for (int32_t i = 0; i < 4; ++i) {
        const std::string side = kSides[i];
        if (!shown[i]) {
            s += cell ? "<w:" + side + " w:val=\"nil\"/>" : "";
            continue;
        }
        // The first two sides are top and left, which take the light colour when raised and the
        // dark one when lowered; bottom and right take the other.
        const bool topLeft = i < 2;
        gfx::TColor sideColor = color;
        if (style == vdtbRaisedColor) {
            sideColor = topLeft ? light : color;
        } else if (style == vdtbLoweredColor) {
            sideColor = topLeft ? color : light;
        }
        s.append("<w:").append(side);
        // The outset and inset line styles shade themselves, so no colour is written for them.
        if (style == vdtbRaised || style == vdtbLowered) {
            s.append(" w:val=\"").append(style == vdtbRaised ? "outset" : "inset");
            s.append("\" w:sz=\"").append(sz).append("\"/>");
        } else {
            s.append(" w:val=\"single\" w:sz=\"").append(sz).append("\" w:color=\"");
            s.append(ColorToOOXMLStr(sideColor, true)).append("\"/>");
        }
    }
    return s;
}

AnsiString TTableOOXMLWriter::TableBorders() const {
    AnsiString borders =
        Borders(FTable.GetBorderStyle(), FTable.GetTableBorderWidth(), FTable.GetVisibleBorders(),
                FTable.GetColor(vdtcBorderColor), FTable.GetColor(vdtcBorderLightColor), false);
    const gfx::TColor cellColor = FTable.GetColor(vdtcCellBorderColor);
    const TVDTableBorderStyle cellStyle = FTable.GetCellBorderStyle();
    // A two-colour border whose colours are equal looks like a plain line, so it can be stated
    // once for the table as well. For other styles the sides differ within a cell, and each cell
    // has to write its own.
    const bool twoEqual = (cellStyle == vdtbRaisedColor || cellStyle == vdtbLoweredColor) &&
                          cellColor == FTable.GetColor(vdtcCellBorderLightColor);
    if (FTable.GetCellBorderWidth() > 0 && cellColor != gfx::clNone &&
        (cellStyle == vdtbColor || twoEqual)) {
        const std::string inside = " w:val=\"single\" w:sz=\"" +
                                   Num(rtl::Round(Twips(FTable.GetCellBorderWidth()) * 8 / 20.0)) +
                                   "\" w:color=\"" + ColorToOOXMLStr(cellColor, true) + "\"/>";
        borders += "<w:insideH" + inside + "<w:insideV" + inside;
    }
    return borders.empty() ? borders : "<w:tblBorders>" + borders + "</w:tblBorders>";
}

AnsiString TTableOOXMLWriter::TableWidthAndAlignment(const TParaInfo &para) const {
    AnsiString s;
    // A negative best width is a percentage, a positive one a length, and zero leaves the width to
    // the layout.
    const TVDHTMLLength best = FTable.GetBestWidth();
    // A selection is as wide as its chosen grid columns, whatever width the whole table asks for.
    // The sum is 64-bit because there can be very many columns.
    if (FChosen) {
        int64_t w = 0;
        for (int32_t c = FLeft; c < FLeft + FColCount; ++c) {
            w += GridColumnTwips(c);
        }
        s += "<w:tblW w:w=\"" + Num(w) + "\" w:type=\"dxa\"/>";
    } else if (best < 0) {
        // Percentages are written in fiftieths of a percent: -50 becomes 2500. The product is
        // widened first so that it cannot overflow.
        s += "<w:tblW w:w=\"" + Num(-50 * int64_t{best}) + "\" w:type=\"pct\"/>";
    } else {
        // The formatted width is in pixels, not in style units, hence the separate conversion.
        const int32_t w =
            best > 0 ? Twips(best) : TVDStyle::PixelsToTwips(FTable.GetFormattingInfo().FWidth);
        s += "<w:tblW w:w=\"" + Num(w) + "\" w:type=\"dxa\"/>";
    }
    if (para.GetAlignment() == vdaRight) {
        s += "<w:jc w:val=\"right\"/>";
    } else if (para.GetAlignment() == vdaCenter) {
        s += "<w:jc w:val=\"center\"/>";
    }
    if (!FTable.GetTableOptions().Contains(vdtoRTFAllowAutofit)) {
        s += "<w:tblLayout w:type=\"fixed\"/>";
    }
    return s;
}

void TTableOOXMLWriter::WriteTableProperties() {
    const TParaInfos &paras = FStyle.GetParaStyles();
    // A paragraph number outside the style list falls back to style 0, so the list must hold at
    // least one style.
    const TParaInfo &para =
        paras.GetItem(FTable.ParaNo >= 0 && FTable.ParaNo < paras.GetCount() ? FTable.ParaNo : 0);
    AnsiString s = TableWidthAndAlignment(para) + TableBorders();
    const std::string hp = Num(Twips(FTable.GetCellHPadding()));
    const std::string vp = Num(Twips(FTable.GetCellVPadding()));
    s += "<w:tblCellMar><w:top w:w=\"" + vp + "\" w:type=\"dxa\"/><w:left w:w=\"" + hp +
         "\" w:type=\"dxa\"/><w:bottom w:w=\"" + vp + "\" w:type=\"dxa\"/><w:right w:w=\"" + hp +
         "\" w:type=\"dxa\"/></w:tblCellMar>";
    // The format has one spacing for both directions, so half the average of the two is used: 40
    // and 20 twips give 60 / 4 = 15. A zero or negative result is not written.
    const int64_t spacing =
        rtl::Round(Twips(FTable.GetCellHSpacing() + FTable.GetCellVSpacing()) / 4.0);
    if (spacing > 0) {
        s += "<w:tblCellSpacing w:w=\"" + Num(spacing) + "\" w:type=\"dxa\"/>";
    }
    if (para.GetLeftIndent() != 0) {
        s += "<w:tblInd w:w=\"" + Num(Twips(para.GetLeftIndent())) + "\" w:type=\"dxa\"/>";
    }
    if (FTable.GetColor(vdtcColor) != gfx::clNone) {
        s += Shading(FTable.GetColor(vdtcColor));
    }
    s += FData.GetExtraDocXCode(vd_docxs_TableProps, &FTable, -1, -1);
    // The pieces above are gathered in no particular order, the application's extra code among
    // them. The schema fixes the order of these children, so they have to pass through
    // OrderOOXMLChildren before they are written.
    OOXMLWrite(FStream, "<w:tblPr>" + OrderOOXMLChildren(vdoxsTableProps, s) + "</w:tblPr>");
}

// The laid out width covers the content only, so the padding of both sides and one horizontal
// spacing are added. A column that the layout does not list counts as 0 pixels but still gets
// these additions.
int32_t TTableOOXMLWriter::GridColumnTwips(int32_t c) const {
    const TVDTableItemFormattingInfo &fmt = FTable.GetFormattingInfo();
    const int32_t pixels = c < fmt.ColWidths.GetCount() ? fmt.ColWidths.Get(c) : 0;
    return Twips(FStyle.PixelsToUnits(pixels) + 2 * FTable.GetCellHPadding() +
                 FTable.GetCellHSpacing());
}

// Written in pieces: a grid of millions of columns made one string of over 100 MB, copied
// whole.
void TTableOOXMLWriter::WriteGrid() {
    AnsiString s = "<w:tblGrid>";
    for (int32_t c = FLeft; c < FLeft + FColCount; ++c) {
        s.append("<w:gridCol w:w=\"").append(Num(GridColumnTwips(c))).append("\"/>");
        // The buffer is emptied after each flush; the closing tag goes out with the remainder
        // after the loop.
        if (s.size() >= 65536) {
            OOXMLWrite(FStream, s);
            s.clear();
        }
    }
    s += "</w:tblGrid>";
    OOXMLWrite(FStream, s);
}

// Tells whether a cell differs from what the table's inside lines already say. Here r and c are
// where the cell begins, not the row being written, so all rows of a merged cell get the same
// answer.
bool TTableOOXMLWriter::CellNeedsBorders(int32_t r, int32_t c, const TVDTableCellData &cell) const {
    if (FTable.GetCellBorderWidth() <= 0) {
        return false;
    }
    const TVDTableBorderStyle style = FTable.GetCellBorderStyle();
    const bool twoColor = style == vdtbRaisedColor || style == vdtbLoweredColor;
    const gfx::TColor color = FTable.GetColor(vdtcCellBorderColor);
    const gfx::TColor light = FTable.GetColor(vdtcCellBorderLightColor);
    const TVDBooleanRect &v = cell.GetVisibleBorders();
    // Cells on the table's edge write their borders because the table's outer border would apply
    // there otherwise. Spans count: in a table of 4 rows, a cell from row 2 over 2 rows reaches
    // the bottom edge, as 2 + 2 >= 4.
    if (r == 0 || c == 0 || r + cell.GetRowSpan() >= FTable.GetRowCount() ||
        c + cell.GetColSpan() >= FTable.GetColCount() || !v.Left || !v.Top || !v.Right ||
        !v.Bottom || style == vdtbRaised || style == vdtbLowered || (twoColor && color != light)) {
        return true;
    }
    // A cell colour of clNone means the table's colour, so it is no difference.
    const bool ownColor = cell.GetBorderColor() != gfx::clNone && cell.GetBorderColor() != color;
    const bool ownLight =
        cell.GetBorderLightColor() != gfx::clNone && cell.GetBorderLightColor() != light;
    // The plain style draws with one colour, so a different light colour does not matter for it.
    return style == vdtbColor ? ownColor : (ownColor || ownLight);
}

// A percentage is written whatever the options say, but a positive width only with the pixel width
// option. In other cases the result is empty and the grid alone gives the width.
AnsiString TTableOOXMLWriter::CellWidth(const TVDTableCellData &cell) const {
    const TVDHTMLLength best = cell.GetBestWidth();
    if (best > 0 && FTable.GetTableOptions().Contains(vdtoRTFSaveCellPixelBestWidth)) {
        // The best width is that of the content, so padding and border are added for both sides:
        // 100 with padding 2 and border 1 gives 106 units before conversion. Negative spacing
        // means overlapping cells and narrows the result.
        int32_t w = Twips(2 * (FTable.GetCellHPadding() + FTable.GetCellBorderWidth()) + best);
        if (FTable.GetCellHSpacing() < 0) {
            w += Twips(FTable.GetCellHSpacing());
        }
        return "<w:tcW w:w=\"" + Num(w) + "\" w:type=\"dxa\"/>";
    }
    if (best < 0) {
        return "<w:tcW w:w=\"" + Num(-50 * int64_t{best}) + "\" w:type=\"pct\"/>";
    }
    return {};
}

// Called for continued rows of a merged cell too, with the row where the cell begins, so that the
// border runs down the whole merged area. Colours the cell does not set come from the table.
AnsiString TTableOOXMLWriter::CellBorders(int32_t mr, int32_t c,
                                          const TVDTableCellData &cell) const {
    if (!CellNeedsBorders(mr, c, cell)) {
        return {};
    }
    const gfx::TColor color = cell.GetBorderColor() != gfx::clNone
                                  ? cell.GetBorderColor()
                                  : FTable.GetColor(vdtcCellBorderColor);
    const gfx::TColor light = cell.GetBorderLightColor() != gfx::clNone
                                  ? cell.GetBorderLightColor()
                                  : FTable.GetColor(vdtcCellBorderLightColor);
    return "<w:tcBorders>" +
           Borders(FTable.GetCellBorderStyle(), FTable.GetCellBorderWidth(),
                   cell.GetVisibleBorders(), color, light, true) +
           "</w:tcBorders>";
}

// Alignment, direction, shading and the application's code: only where the cell begins.
AnsiString TTableOOXMLWriter::MainRowProperties(int32_t r, int32_t c, TVDTableCellData &cell) {
    AnsiString s;
    if (cell.GetRealVAlign() == vdcMiddle) {
        s += "<w:vAlign w:val=\"center\"/>";
    } else if (cell.GetRealVAlign() == vdcBottom) {
        s += "<w:vAlign w:val=\"bottom\"/>";
    }
    // The two quarter turns have a text direction; other rotations write nothing.
    const TVDDocRotation rotation = cell.GetRealRotation(false);
    if (rotation == vdrot90) {
        s += "<w:textDirection w:val=\"tbRl\"/>";
    } else if (rotation == vdrot270) {
        s += "<w:textDirection w:val=\"btLr\"/>";
    }
    // A cell without a colour of its own repeats the table's colour in its own shading.
    gfx::TColor back = FTable.GetCellColor(r, c, false, false);
    if (back == gfx::clNone) {
        back = FTable.GetColor(vdtcColor);
    }
    if (back != gfx::clNone) {
        s += Shading(back);
    }
    // The column is passed before the row here, the reverse of this class's own methods. The row
    // and table calls pass -1 for what does not apply.
    return s + FData.GetExtraDocXCode(vd_docxs_CellProps, &cell, c, r);
}

void TTableOOXMLWriter::WriteCellProperties(int32_t r, int32_t c, int32_t mr,
                                            TVDTableCellData &cell) {
    AnsiString s;
    // A vertical merge is one cell per row: the first says restart and the later ones carry a bare
    // w:vMerge. A cell from row 1 over 3 rows gives restart in row 1 and continuations in rows 2
    // and 3.
    if (r != mr) {
        s += "<w:vMerge/>";
    } else if (cell.GetRowSpan() > 1) {
        s += "<w:vMerge w:val=\"restart\"/>";
    }
    s += CellWidth(cell);
    // The horizontal span is repeated in each row of a merged cell, otherwise the later cells of a
    // continued row would move to the left.
    if (cell.GetColSpan() > 1) {
        s += "<w:gridSpan w:val=\"" + Num(cell.GetColSpan()) + "\"/>";
    }
    s += CellBorders(mr, c, cell);
    if (r == mr) {
        s += MainRowProperties(r, c, cell);
    }
    if (!s.empty()) {
        OOXMLWrite(FStream, "<w:tcPr>" + OrderOOXMLChildren(vdoxsCellProps, s) + "</w:tcPr>");
    }
}

void TTableOOXMLWriter::WriteRow(int32_t r) {
    TVDTableRow &row = *FTable.GetRows().Get(r);
    AnsiString props;
    // The index is that of the whole table, so a selection that begins below the heading rows has
    // no heading.
    if (r < FTable.GetHeadingRowCount()) {
        props += "<w:tblHeader/>";
    }
    if (row.KeepTogether) {
        props += "<w:cantSplit/>";
    }
    if (row.GetBestHeight() > 0) {
        props +=
            "<w:trHeight w:val=\"" + Num(Twips(row.GetBestHeight())) + "\" w:hRule=\"atLeast\"/>";
    }
    if (FHidden) {
        props += "<w:hidden/>";
    }
    props += FData.GetExtraDocXCode(vd_docxs_RowProps, &FTable, -1, r);
    OOXMLWrite(FStream, props.empty() ? "<w:tr>"
                                      : "<w:tr><w:trPr>" +
                                            OrderOOXMLChildren(vdoxsRowProps, props) + "</w:trPr>");
    // The walk has to stand on this row before Get is asked about its columns.
    FMainCells.SeekRow(r);
    for (int32_t c = FLeft; c < FLeft + FColCount; ++c) {
        int32_t mr = r;
        int32_t mc = c;
        TVDTableCellData *cell = FMainCells.Get(c, mr, mc);
        // Get sets mr and mc to where the covering cell begins. For a cell at row 1, column 0 that
        // spans 2 by 2, row 2 writes a continuation at column 0 and skips column 1, which the grid
        // span covers.
        if (!cell || mc != c) {
            continue;
        }
        OOXMLWrite(FStream, "<w:tc>");
        WriteCellProperties(r, c, mr, *cell);
        // A cell must hold at least one paragraph, so a continued one gets an empty one; its
        // document was written in the row where it begins.
        if (mr != r) {
            OOXMLWrite(FStream, "<w:p/>");
        } else {
            // The table's own page break goes with its first cell, as a row's does.
            const bool pageBreak =
                (c == 0 && row.PageBreakBefore) || std::exchange(FBreakBefore, false);
            // The saving data carries the page break into the cell's document. It is cleared
            // afterwards so that it cannot reach the next cell or whatever follows the table.
            FSaving.SavePageBreakBeforePara = pageBreak;
            cell->SaveOOXMLDocumentToStream(FStream, {}, false, false, true, FHidden, gfx::clNone,
                                            nullptr, FSaving);
            FSaving.SavePageBreakBeforePara = false;
        }
        OOXMLWrite(FStream, "</w:tc>");
    }
    // The checkpoint belongs to the table but is written inside its first row, so a selection
    // without row 0 leaves it out.
    if (r == 0 && FTable.Checkpoint) {
        OOXMLWrite(FStream, FData.GetOOXMLCheckpointStr(*FTable.Checkpoint, FSaving));
    }
    OOXMLWrite(FStream, "</w:tr>");
}

// A table inside a cell of a document never formatted has no layout and no document width of
// its own: it is laid out at the content width of its cell (which the outer table's layout
// gave), not at the default 600 pixels that is wider than most cells and that readers clip.
void LayOutNestedTable(TVDTableItemInfo &table, TCustomVDData *vdData) {
    auto *cell = dynamic_cast<TVDTableCellData *>(vdData);
    // A width other than 0 means that the table already has a layout, which is kept. Outside a
    // cell, in a cell with no width yet, or where the cell has a document width, nothing is done.
    if (table.GetFormattingInfo().FWidth != 0 || !cell || cell->GetWidth() <= 0 ||
        cell->DocumentWidth > 0) {
        return;
    }
    // The bitmap only lends its canvas to the layout, and the values returned through dli, hShift
    // and desc are not used.
    gfx::TBitmap bitmap;
    bitmap.SetSize(1, 1);
    TVDDrawLineInfo dli;
    int32_t hShift = 0;
    int32_t desc = 0;
    table.OnDocWidthChange(cell->GetWidth(), dli, false, bitmap.GetCanvas(), vdData, nullptr,
                           hShift, desc, false, false, false);
}

} // namespace

// The order matters: both layout steps run before the writer, which reads the widths. A table
// without rows or columns writes nothing and leaves a pending page break in savingData, because
// the writer that would take it is not created.
void TVDTableItemInfo::SaveOOXML(rtl::TStream &stream, TCustomVDData *vdData, int32_t,
                                 TVDDocXSavingData &savingData, bool hiddenParent) {
    // Held until the function returns, so it covers the layout as well as the writing.
    const TInplaceItemsLent lent(*this);
    if (GetRowCount() == 0 || GetColCount() == 0) {
        return;
    }
    LayOutNestedTable(*this, vdData);
    EnsureLayoutForRTF(vdData);
    TTableOOXMLWriter writer(*this, stream, *vdData, savingData, Hidden || hiddenParent);
    OOXMLWrite(stream, "<w:tbl>");
    writer.WriteTableProperties();
    writer.WriteGrid();
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        writer.WriteRow(r);
    }
    OOXMLWrite(stream, "</w:tbl>");
}

// Writes the selected rectangle as a table of its own. False means that there was no selection or
// no cells, and that nothing was written to the stream.
bool TVDTableItemInfo::SaveOOXMLSelection(rtl::TStream &stream, TCustomVDData *vdData,
                                          TVDDocXSavingData &savingData) {
    const TInplaceItemsLent lent(*this);
    int32_t top = 0;
    int32_t left = 0;
    int32_t colSpan = 0;
    int32_t rowSpan = 0;
    if (GetRowCount() == 0 || GetColCount() == 0 ||
        !GetNormalizedSelectionBounds(false, top, left, colSpan, rowSpan)) {
        return false;
    }
    LayOutNestedTable(*this, vdData);
    EnsureLayoutForRTF(vdData);
    TTableOOXMLWriter writer(*this, stream, *vdData, savingData, Hidden);
    writer.ChooseColumns(left, colSpan);
    OOXMLWrite(stream, "<w:tbl>");
    writer.WriteTableProperties();
    writer.WriteGrid();
    // The bounds are a start and a span: top 2 and rowSpan 3 write rows 2, 3 and 4.
    for (int32_t r = top; r < top + rowSpan; ++r) {
        writer.WriteRow(r);
    }
    OOXMLWrite(stream, "</w:tbl>");
    return true;
}

} // namespace vizivodu
