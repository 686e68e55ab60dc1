// The RTF half of tables: the colours they need, and one row group per row with the row and
// cell properties, merged cells and nested tables (RTF 1.8 nesting keywords).
#include "vizivodu/tables/VDTable.h"

#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/formats/rtf/write/VDRTFWriter_p.h"
#include "vizivodu/layout/formatting/CVDFData.h"
#include "vizivodu/layout/formatting/DLines.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/tables/VDTable_Cells.h"
#include "vizivodu/tables/VDTable_MainCells.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Rounding.h"

namespace vizivodu {

namespace {

// Collects the colours that Borders will later look up through ColorIndex, so this switch and the
// one in Borders have to change together. A colour Borders asks for must have been added here,
// before any row is written.
void AddBorderColors(TCustomVDRTFTables &tables, TVDTableBorderStyle style, gfx::TColor color,
                     gfx::TColor lightColor) {
    switch (style) {
    case vdtbRaised:
    case vdtbLowered:
        tables.AddColor(gfx::clBtnHighlight);
        tables.AddColor(gfx::clBtnShadow);
        tables.AddColor(gfx::clBtnFace);
        break;
    // vdtbColor paints all four sides with the one colour, so the light colour is not needed. The
    // default branch adds both because vdtbRaisedColor and vdtbLoweredColor draw two sides in
    // each.
    case vdtbColor:
        tables.AddColor(color);
        break;
    default:
        tables.AddColor(color);
        tables.AddColor(lightColor);
        break;
    }
}

// What one table writes: the row properties and the rows.
class TTableRTFWriter {
public:
    // Binds the writer to one table for one save. It keeps references, so the table, stream,
    // document and saving data must outlive it.
    TTableRTFWriter(TVDTableItemInfo &table, rtl::TStream &stream, TCustomVDData &data,
                    int32_t level, TVDRTFSavingData &saving, TVDRTFDocType docType, bool hidden)
        : FTable(table), FStream(stream), FData(data), FStyle(*data.GetVDStyle()), FLevel(level),
          FSaving(saving), FDocType(docType), FHidden(hidden), FMainCells(table.GetRows()) {
        const TParaInfos &paras = FStyle.GetParaStyles();
        // A paragraph number outside the style list falls back to style 0, which means the list
        // must hold at least one paragraph style.
        const int32_t paraNo =
            table.ParaNo >= 0 && table.ParaNo < paras.GetCount() ? table.ParaNo : 0;
        FPara = &paras.GetItem(paraNo);
        // The left indent of the table's paragraph, in twips. It goes into \trleft and is added to
        // each \cellx, so the row's start and its cell edges shift together.
        FLeft = Twips(FPara->GetLeftIndent());
    }

    void WriteRow(int32_t r);

private:
    int32_t Twips(TVDStyleLength value) const { return FStyle.GetAsTwips(value); }
    // Without collected tables the index is 0, the first entry of the colour table, which RTF
    // conventionally leaves as the automatic colour.
    int32_t ColorIndex(gfx::TColor color) const {
        return FSaving.RTFTables ? FSaving.RTFTables->GetColorIndex(color) : 0;
    }
    void WriteRowProperties(int32_t r);
    void WriteRowSpacing(int32_t r);
    void WriteRowWidth();
    AnsiString Borders(const char *prefix, TVDTableBorderStyle style, TVDStyleLength width,
                       const TVDBooleanRect &visible, gfx::TColor color, gfx::TColor light) const;
    void WriteCellProperties(int32_t r, int32_t c);
    void WriteCell(int32_t r, int32_t c);

    TVDTableItemInfo &FTable;
    rtl::TStream &FStream;
    TCustomVDData &FData;
    const TVDStyle &FStyle;
    int32_t FLevel;
    TVDRTFSavingData &FSaving;
    TVDRTFDocType FDocType;
    bool FHidden;
    const TParaInfo *FPara = nullptr;
    int32_t FLeft = 0;
    // The rows are written in order; the row being written is the walk's current row.
    TVDTableMainCells FMainCells;
};

// Builds the border keywords for a row (prefix "tr") or a cell (prefix "cl"). A left side 15 twips
// wide in colour 2 with a plain style gives \clbrdrl\brdrs\brdrw15\brdrcf2. Hidden sides write
// nothing, and a width of zero or less writes no border at all.
AnsiString TTableRTFWriter::Borders(const char *prefix, TVDTableBorderStyle style,
                                    TVDStyleLength width, const TVDBooleanRect &visible,
                                    gfx::TColor color, gfx::TColor light) const {
    if (width <= 0) {
        return {};
    }
    const std::string w = Num(Twips(width));
    // Left and top pass true, right and bottom pass false. That makes the 3D look of the coloured
    // styles: raised puts the light colour on left and top, lowered swaps the two colours.
    auto side = [&](bool topLeft) -> AnsiString {
        switch (style) {
        case vdtbRaised:
            return "\\brdroutset\\brdrw" + w;
        case vdtbLowered:
            return "\\brdrinset\\brdrw" + w;
        case vdtbRaisedColor:
            return "\\brdrs\\brdrw" + w + "\\brdrcf" + Num(ColorIndex(topLeft ? light : color));
        case vdtbLoweredColor:
            return "\\brdrs\\brdrw" + w + "\\brdrcf" + Num(ColorIndex(topLeft ? color : light));
        default:
            return "\\brdrs\\brdrw" + w + "\\brdrcf" + Num(ColorIndex(color));
        }
    };
    const std::string p = prefix;
    AnsiString s;
    if (visible.Left) {
        s += "\\" + p + "brdrl" + side(true);
    }
    if (visible.Top) {
        s += "\\" + p + "brdrt" + side(true);
    }
    if (visible.Right) {
        s += "\\" + p + "brdrr" + side(false);
    }
    if (visible.Bottom) {
        s += "\\" + p + "brdrb" + side(false);
    }
    return s;
}

// Writes the spacing around the cells of a row. Each side gets half the distance, because the
// neighbouring cell or row contributes the other half: a vertical spacing of 150 twips becomes 75
// below one row and 75 above the next.
void TTableRTFWriter::WriteRowSpacing(int32_t r) {
    const TVDStyleLength h = FTable.GetCellHSpacing();
    const TVDStyleLength v = FTable.GetCellVSpacing();
    const TVDStyleLength border = FTable.GetBorderVSpacing();
    // A border spacing of 0 is still a setting worth writing, so only a negative one counts as
    // absent here.
    if (h <= 0 && v <= 0 && border < 0) {
        return;
    }
    const std::string hs = Num(rtl::Round(Twips(h) / 2.0));
    // Unit 3 says the value is in twips, unit 0 tells the reader to ignore it.
    const std::string hu = h > 0 ? "3" : "0";
    // The top of the first row and the bottom of the last face the table's border, so they take
    // half of the border spacing instead of the spacing between rows. In a table of one row both
    // edges are outer ones.
    auto edge = [&](bool outer) {
        const TVDStyleLength len = outer ? border : v;
        return std::make_pair(Num(rtl::Round(Twips(len) / 2.0)), std::string(len > 0 ? "3" : "0"));
    };
    const auto top = edge(r == 0);
    const auto bottom = edge(r == FTable.GetRowCount() - 1);
    RTFWrite(FStream, "\\trspdl" + hs + "\\trspdfl" + hu + "\\trspdr" + hs + "\\trspdfr" + hu +
                          "\\trspdt" + top.first + "\\trspdft" + top.second + "\\trspdb" +
                          bottom.first + "\\trspdfb" + bottom.second);
}

// Chooses how the row states its width from the sign of the best width: positive is a length,
// negative a percentage, zero means no preference. The last case reads the formatted width, so the
// table must have been laid out before.
void TTableRTFWriter::WriteRowWidth() {
    const TVDHTMLLength best = FTable.GetBestWidth();
    if (best > 0) {
        // The best width does not include the table's border, so the border is added for both
        // sides.
        RTFWrite(FStream, "\\trwWidth" + Num(Twips(best + 2 * FTable.GetTableBorderWidth())) +
                              "\\trftsWidth3");
    } else if (best < 0) {
        // Percentages are written in fiftieths of a percent: a best width of -100 becomes 5000.
        // The 64-bit product keeps a large value from overflowing.
        RTFWrite(FStream, "\\trwWidth" + Num(-50 * int64_t{best}) + "\\trftsWidth2");
    } else if (FTable.GetTableOptions().Contains(vdtoRTFAllowAutofit)) {
        RTFWrite(FStream, "\\trftsWidth1\\trautofit1");
    } else {
        // FWidth is in pixels whatever units the styles use, hence PixelsToTwips and not Twips.
        RTFWrite(FStream, "\\trwWidth" +
                              Num(TVDStyle::PixelsToTwips(FTable.GetFormattingInfo().FWidth)) +
                              "\\trftsWidth3");
    }
}

// Writes the complete definition of row r, from \trowd to the \cellx of its last cell. The table's
// own properties have to come first, since the cell definitions that follow belong to the row
// opened by \trowd.
void TTableRTFWriter::WriteRowProperties(int32_t r) {
    // \trgaph is half the distance between the text of neighbouring cells. With padding 3, cell
    // border 1 and spacing 2 that is (2 * 4 + 2) / 2 = 5 units. A negative spacing can lower the
    // sum, and the maximum keeps it from going below zero.
    const TVDStyleLength gap = static_cast<TVDStyleLength>(rtl::Round(
        std::max<int64_t>(0, 2 * int64_t{FTable.GetCellHPadding() + FTable.GetCellBorderWidth()} +
                                 FTable.GetCellHSpacing()) /
        2.0));
    // The row takes its alignment from the paragraph style of the table. Left, and alignments with
    // no counterpart here, write no keyword and leave the row at the left.
    const char *align = FPara->GetAlignment() == vdaRight    ? "\\trqr"
                        : FPara->GetAlignment() == vdaCenter ? "\\trqc"
                                                             : "";
    AnsiString s = "\\trowd\\trgaph" + Num(Twips(gap)) + align + "\\trleft" + Num(FLeft);
    if (r < FTable.GetHeadingRowCount()) {
        s += "\\trhdr";
    }
    TVDTableRow &row = *FTable.GetRows().Get(r);
    if (row.GetBestHeight() > 0) {
        // A positive \trrh is a minimum height, so a row with taller content still grows.
        s += "\\trrh" + Num(Twips(row.GetBestHeight()));
    }
    const std::string hp = Num(Twips(FTable.GetCellHPadding()));
    const std::string vp = Num(Twips(FTable.GetCellVPadding()));
    s += "\\trpaddl" + hp + "\\trpaddt" + vp + "\\trpaddr" + hp + "\\trpaddb" + vp +
         "\\trpaddfl3\\trpaddft3\\trpaddfr3\\trpaddfb3";
    RTFWrite(FStream, s);
    WriteRowSpacing(r);
    WriteRowWidth();
    s.clear();
    // When rows may not split, each row is also tied to the one after it, which holds the table
    // together across a page end. Otherwise a row is kept whole only if it asks for that itself.
    if (!FTable.GetPrintOptions().Contains(vdtoRowsSplit)) {
        s += "\\trkeep\\trkeepfollow";
    } else if (row.KeepTogether) {
        s += "\\trkeep";
    }
    // Only a top-level table marks its last row; nested rows are ended by \nestrow without it.
    if (FLevel == 0 && r == FTable.GetRowCount() - 1) {
        s += "\\lastrow";
    }
    // A private keyword keeps the best width as it is stored, with its sign and in the document's
    // own units, because \trwWidth has the borders added and is converted to twips. Readers that
    // do not know the keyword skip it.
    s += (FStyle.GetUnits() == vdstuTwips ? "\\vizivodutbwtw" : "\\vizivodutbw") +
         Num(FTable.GetBestWidth());
    s += Borders("tr", FTable.GetBorderStyle(), FTable.GetTableBorderWidth(),
                 FTable.GetVisibleBorders(), FTable.GetColor(vdtcBorderColor),
                 FTable.GetColor(vdtcBorderLightColor));
    if (FTable.GetColor(vdtcColor) != gfx::clNone) {
        s += "\\trcbpat" + Num(ColorIndex(FTable.GetColor(vdtcColor)));
    }
    RTFWrite(FStream, s);
    // The document's extra code goes in after the table's row properties and before the first cell
    // definition, so it still applies to the row. Column -1 stands for the whole row.
    RTFWrite(FStream, FData.GetExtraRTFCode(vd_rtfs_RowProps, &FTable, -1, r, false));
    for (int32_t c = 0; c < FTable.GetColCount(); ++c) {
        WriteCellProperties(r, c);
    }
}

// Writes the definition of one cell, closed by its \cellx. Get turns the position into that of the
// main cell covering it: in the row below the top of a vertical merge, mr is the earlier row while
// mc stays c.
void TTableRTFWriter::WriteCellProperties(int32_t r, int32_t c) {
    int32_t mr = r;
    int32_t mc = c;
    TVDTableCellData *cell = FMainCells.Get(c, mr, mc);
    // A column covered from the left gets no definition, because the \cellx of its main cell
    // already reaches past it. WriteRow applies the same test before it writes content, so the
    // number of cell definitions and of cell ends stays equal.
    if (!cell || mc != c) {
        return;
    }
    const bool own = mr == r;
    AnsiString s;
    // Rows under the first of a vertical merge only continue it; the first row opens it, and only
    // if the cell spans more than one row.
    if (!own) {
        s += "\\clvmrg";
    } else if (cell->GetRowSpan() > 1) {
        s += "\\clvmgf";
    }
    // Width and height preferences are stated once, in the row where the cell starts.
    if (own) {
        const TVDHTMLLength best = cell->GetBestWidth();
        if (best < 0) {
            // As for the row, a percentage goes out in fiftieths: -25 becomes 1250.
            s += "\\clwWidth" + Num(-50 * int64_t{best}) + "\\clftsWidth2";
        } else if (best == 0) {
            s += "\\clftsWidth1";
        } else if (FTable.GetTableOptions().Contains(vdtoRTFSaveCellPixelBestWidth)) {
            s += "\\clwWidth" + Num(Twips(best)) + "\\clftsWidth3";
        } else {
            // Unless the option asks for it, a length is not given to other readers as a preferred
            // width. The private keywords below still carry it, so the value is not lost.
            s += "\\clwWidth0";
        }
        const bool twips = FStyle.GetUnits() == vdstuTwips;
        s += (twips ? "\\vizivoducbwtw" : "\\vizivoducbw") + Num(best) +
             (twips ? "\\vizivoducbhtw" : "\\vizivoducbh") + Num(cell->GetBestHeight());
    }
    // Only quarter turns to either side have a text flow keyword here; any other rotation writes
    // none.
    const TVDDocRotation rotation = cell->GetRealRotation(false);
    if (rotation == vdrot90) {
        s += "\\cltxtbrl";
    } else if (rotation == vdrot270) {
        s += "\\cltxbtlr";
    }
    // A colour set on the cell wins over the table's. FillRTFTables adds both sources, so either
    // choice can be found by index.
    const gfx::TColor color = cell->GetBorderColor() != gfx::clNone
                                  ? cell->GetBorderColor()
                                  : FTable.GetColor(vdtcCellBorderColor);
    const gfx::TColor light = cell->GetBorderLightColor() != gfx::clNone
                                  ? cell->GetBorderLightColor()
                                  : FTable.GetColor(vdtcCellBorderLightColor);
    s += Borders("cl", FTable.GetCellBorderStyle(), FTable.GetCellBorderWidth(),
                 cell->GetVisibleBorders(), color, light);
    // The colour is asked for the main cell's row and column, not for r and c. A vertically merged
    // cell thus keeps one background in all its rows, even where row colours alternate.
    const gfx::TColor back = FTable.GetCellColor(mr, mc, false, false);
    if (back != gfx::clNone) {
        s += "\\clcbpat" + Num(ColorIndex(back));
    }
    if (cell->GetRealVAlign() == vdcMiddle) {
        s += "\\clvertalc";
    } else if (cell->GetRealVAlign() == vdcBottom) {
        s += "\\clvertalb";
    }
    RTFWrite(FStream, s);
    // This must stay ahead of \cellx, which ends the cell's definition.
    RTFWrite(FStream, FData.GetExtraRTFCode(vd_rtfs_CellProps, cell, c, r, false));
    const TVDTableItemFormattingInfo &fmt = FTable.GetFormattingInfo();
    // The last column the cell spans: a cell in column 1 with a column span of 2 ends with column
    // 2. The limit keeps the index inside the layout's columns, and an empty layout gives -1 and a
    // right edge of 0.
    const int32_t k = std::min(mc + cell->GetColSpan() - 1, fmt.ColStarts.GetCount() - 1);
    const int32_t right = k >= 0 ? fmt.ColStarts.Get(k) + fmt.ColWidths.Get(k) : 0;
    // Layout positions are pixels, while spacing and padding are in style units, so the edge is
    // converted before the sum. If it converts to 100 units, spacing 2 and padding 1 give 1 + 100
    // + 2 = 103.
    const auto x = static_cast<TVDStyleLength>(rtl::Round(FTable.GetCellHSpacing() / 2.0 +
                                                          FStyle.PixelsToUnits(right) +
                                                          2.0 * FTable.GetCellHPadding()));
    RTFWrite(FStream, "\\cellx" + Num(Twips(x) + FLeft));
}

// Writes the content of one cell and its end mark in a group of its own. A position without a cell
// object still gets the mark, because the reader matches marks to the cell definitions by count.
void TTableRTFWriter::WriteCell(int32_t r, int32_t c) {
    const bool nested = FLevel > 0;
    RTFWrite(FStream, "{");
    TVDTableCellData *cell = FTable.GetCells(r, c);
    if (cell) {
        // The page break before a row is carried by the first paragraph written in it, so only the
        // cell in column 0 raises the flag. It is lowered again right after, or the next cell
        // would start with a break too.
        const bool pageBreak = c == 0 && FTable.GetRows().Get(r)->PageBreakBefore;
        if (pageBreak) {
            FSaving.SavePageBreakBeforePara = true;
        }
        // The content is saved one level deeper than the table. For a top-level table that is
        // level 1, and a table written with level 1 takes the nested branches here and uses
        // \itap2.
        cell->SaveRTFToStream(FStream, false, FLevel + 1, gfx::clNone, nullptr, FSaving, FDocType,
                              false, FHidden, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (pageBreak) {
            FSaving.SavePageBreakBeforePara = false;
        }
        // A table ending the cell leaves the cell's end a paragraph of its own, under the
        // paragraph properties the table was written with: a border there would come back as a
        // break after the table.
        const int32_t count = cell->ItemCount();
        if (count > 0 && cell->GetItem(count - 1)->StyleNo == StyleNoTable) {
            RTFWrite(FStream, "\\pard\\intbl\\itap" + Num(FLevel + 1) + " ");
        }
    }
    // A hidden table's cell ends in hidden text, as its row does (the reader hides a table whose
    // every cell and row end is hidden): a paragraph of the cell holding only items of their own
    // groups (a nested table) reset the characters to shown.
    RTFWrite(FStream, std::string(FHidden ? "\\v" : "") + (nested ? "\\nestcell}" : "\\cell}"));
}

// Writes one row as a group: paragraph setup, cell contents, row definition, row end. Rows must
// come in ascending order, as the merge walk in FMainCells moves along with them.
void TTableRTFWriter::WriteRow(int32_t r) {
    const bool nested = FLevel > 0;
    FMainCells.SeekRow(r);
    RTFWrite(FStream, "{\\pard\\intbl");
    if (nested) {
        RTFWrite(FStream, "\\itap" + Num(FLevel + 1));
    }
    // Hidden among the row's own paragraph properties: a "\\v" before them stood under the
    // paragraph before the table, which then read an empty hidden paragraph of its own there.
    if (FHidden) {
        RTFWrite(FStream, "\\v");
    }
    // A top-level row states its definition before the cells and again before \row, so a reader
    // finds it in either place. A nested row has it only after its cells, where \nesttableprops
    // belongs.
    if (!nested) {
        WriteRowProperties(r);
    }
    for (int32_t c = 0; c < FTable.GetColCount(); ++c) {
        int32_t mr = r;
        int32_t mc = c;
        // The same condition as in WriteCellProperties; changing one without the other would shift
        // contents into the wrong cells.
        if (FMainCells.Get(c, mr, mc) && mc == c) {
            WriteCell(r, c);
        }
    }
    if (nested) {
        // The \* lets readers that do not know nested tables skip this whole group. \nestrow sits
        // inside it because it ends the row these properties describe.
        RTFWrite(FStream, "{\\*\\nesttableprops");
        WriteRowProperties(r);
        RTFWrite(FStream, "\\nestrow}");
    } else {
        WriteRowProperties(r);
        RTFWrite(FStream, "\\row");
    }
    RTFWrite(FStream, "}");
}

} // namespace

// Collects the colours of the table and its cells, then lets each cell do the same for its
// content. This has to happen before SaveRTF, which only looks up indexes. With no rtfTables the
// cells are still visited, for the list override counts.
void TVDTableItemInfo::FillRTFTables(TCustomVDRTFTables *rtfTables,
                                     TVDIntegerList *listOverrideCountList, TCustomVDData *) {
    const TInplaceItemsLent lent(*this);
    if (rtfTables) {
        rtfTables->AddColor(GetColor(vdtcColor));
        AddBorderColors(*rtfTables, GetBorderStyle(), GetColor(vdtcBorderColor),
                        GetColor(vdtcBorderLightColor));
        AddBorderColors(*rtfTables, GetCellBorderStyle(), GetColor(vdtcCellBorderColor),
                        GetColor(vdtcCellBorderLightColor));
        if (GetVRuleWidth() > 0) {
            rtfTables->AddColor(GetColor(vdtcVRuleColor));
        }
        if (GetHRuleWidth() > 0) {
            rtfTables->AddColor(GetColor(vdtcHRuleColor));
        }
        // Walks the colour properties by number, so the enumerators from vdtcHeadingRowColor to
        // vdtcEvenColumnsColor must stay consecutive; a new one placed between them is picked up
        // by itself.
        for (int32_t k = vdtcHeadingRowColor; k <= vdtcEvenColumnsColor; ++k) {
            rtfTables->AddColor(GetColor(static_cast<TVDTableColorProperty>(k)));
        }
    }
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        for (int32_t c = 0; c < GetColCount(); ++c) {
            TVDTableCellData *cell = GetCells(r, c);
            if (!cell) {
                continue;
            }
            if (rtfTables) {
                rtfTables->AddColor(cell->GetOwnColor());
                rtfTables->AddColor(cell->GetBorderColor());
                rtfTables->AddColor(cell->GetBorderLightColor());
            }
            cell->FillRTFTables(rtfTables, listOverrideCountList);
        }
    }
}

// Makes sure the table has the widths and column positions that WriteRowWidth and
// WriteCellProperties read. An existing layout is kept unless its width is 0 or the table has no
// draw item in a formatted document.
void TVDTableItemInfo::EnsureLayoutForRTF(TCustomVDData *vdData) {
    auto *formatted = dynamic_cast<TCustomVDFormattedData *>(vdData);
    // Without a draw item in a document that was formatted (a hidden table), the layout kept
    // is of the width the table was last shown at.
    const bool noDrawItem = formatted && formatted->DocumentWidth > 0 && DrawItemNo < 0;
    if (Fmt->FWidth != 0 && !noDrawItem) {
        return;
    }
    // A document that was never formatted has no width of its own, so the table is laid out as if
    // 600 pixels were available.
    int32_t width = 600;
    if (formatted && formatted->DocumentWidth > 0) {
        width = formatted->DocumentWidth;
    }
    // The layout needs a canvas to measure on; nothing is drawn, so one pixel is enough. The line
    // info and the shifts are required by the call and dropped afterwards.
    gfx::TBitmap bitmap;
    bitmap.SetSize(1, 1);
    TVDDrawLineInfo dli;
    int32_t hShift = 0;
    int32_t desc = 0;
    OnDocWidthChange(width, dli, false, bitmap.GetCanvas(), vdData, nullptr, hShift, desc, false,
                     false, false);
}

// Writes the table row by row. A table without rows or columns writes nothing and leaves the
// document's state as it was.
void TVDTableItemInfo::SaveRTF(rtl::TStream &stream, TCustomVDData *vdData, int32_t, int32_t level,
                               TVDRTFSavingData &savingData, TVDRTFDocType docType,
                               bool hiddenParent) {
    const TInplaceItemsLent lent(*this);
    if (GetRowCount() == 0 || GetColCount() == 0) {
        return;
    }
    // The layout comes before the first row, since the row definitions turn its pixel positions
    // into \cellx values.
    EnsureLayoutForRTF(vdData);
    // A table inside hidden content is hidden even if it is not marked so itself, and the writer
    // passes this on to its cells.
    TTableRTFWriter writer(*this, stream, *vdData, level, savingData, docType,
                           Hidden || hiddenParent);
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        writer.WriteRow(r);
    }
    vdData->State.Include(vdstRTFSkipPar);
}

} // namespace vizivodu
