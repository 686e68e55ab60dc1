// The table's native-format record: writing the whole table or its selected cells, reading the
// record's lines, the stored column widths, and the loading hooks.
#include "vizivodu/tables/VDTable.h"

#include "vizivodu/formats/vdf/VDFHelpers.h"
#include "vizivodu/formats/vdf/VDTable_Stream.h"
#include "vizivodu/tables/VDTable_MainCells.h"
#include "vizivodu/tables/VDTable_Print.h"

#include "platform/gfx/Graphic.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>

namespace vizivodu {

namespace {

// Refused before the hexadecimal line is made: the line of each document around this one holds
// it spelt out again, twice as long.
void CheckTextLinesFit(TCustomVDData &vdData, int64_t bodySize) {
    // The body doubles once for its own document and once for each document around that one. A
    // body of 1000 bytes in a document with two parents gives 2000, 4000, then 8000.
    int64_t size = bodySize;
    // The test comes before each doubling, so the size stops growing as soon as it passes the
    // limit and a deep chain of parents cannot overflow it.
    for (TCustomVDData *d = &vdData; d != nullptr && size <= TextTableLineLimit();
         d = d->GetParentData()) {
        size *= 2;
    }
    if (size > TextTableLineLimit()) {
        throw rtl::EWriteError(u"The text form of the nested tables is too large");
    }
}

// Header, name, extra properties, the optional "colwidths" line, the picture-storage line and
// the stream.
void WriteTableRecord(rtl::TStream &stream, TVDTableItemInfo &table, TCustomVDData &vdData,
                      int32_t paraNo, const TVDRawByteString &name, bool forceSameAsPrev,
                      TVDMemoryStream &body, const std::string &colWidths) {
    const TVDFOptions options = vdData.GetVDFOptions();
    const bool binary = options.Contains(vdfoSaveBinary);
    // Checked before the header goes out, so a refused table leaves no half-written record in the
    // stream.
    if (!binary) {
        CheckTextLinesFit(vdData, body.GetSize());
    }
    // The three fixed lines are the name, the picture-storage line and the stream. One extra
    // property and stored widths give 1 + 3 + 1 = 5. ReadVDFLine finds the last two lines by
    // counting back from this number, so it must match exactly what is written below.
    const int32_t lines = table.GetVDFExtraPropertyCount() + 3 + (colWidths.empty() ? 0 : 1);
    VDFWriteLine(stream,
                 VDFItemHeader(table, vdData, lines, paraNo, forceSameAsPrev, binary ? 2 : 0));
    VDFWriteLine(stream, name);
    table.SaveVDFExtraProperties(stream);
    if (!colWidths.empty()) {
        VDFWriteLine(stream, "colwidths=" + colWidths);
    }
    // "2" says that the pictures are not in the body. ReadVDFLine then notes this and asks the
    // document for them after the cells are read.
    VDFWriteLine(stream, options.Contains(vdfoSavePicturesBody) ? "1" : "2");
    if (binary) {
        VDFWriteStreamBinary(body, stream);
    } else {
        VDFWriteLine(stream, VDFStreamToHex(body));
    }
}

} // namespace

namespace {

// "colwidths=": the device's resolution, the table's width and its columns' in the layout the
// part was printed with.
std::string PartColWidths(const TVDScreenAndDevice &sad, const TVDTableItemFormattingInfo &fmt) {
    // A table 600 wide with columns of 200 and 400 at 96 pixels per inch gives "96 600 200 400".
    // SetExtraCustomProperty reads the numbers back in this order.
    std::string out = std::to_string(sad.ppixDevice) + " " + std::to_string(fmt.FWidth);
    for (int32_t c = 0; c < fmt.ColWidths.GetCount(); ++c) {
        out += " " + std::to_string(fmt.ColWidths.Get(c));
    }
    return out;
}

// The selection widened over every merged cell on its four edges: a merged cell in the middle
// of an edge may reach past both corner cells, and saving half of it would break the grid. With
// no selection, the edited cell.
bool GetSelectionRectangle(TVDTableItemInfo &table, int32_t &topRow, int32_t &leftCol,
                           int32_t &colSpan, int32_t &rowSpan) {
    int32_t startRow = 0;
    int32_t startCol = 0;
    int32_t rowOffs = 0;
    int32_t colOffs = 0;
    // A negative start counts as no selection too. The answer of the fallback is passed on, and
    // when it is false SaveVDFSelection writes nothing.
    if (!table.GetSelectionBounds(startRow, startCol, rowOffs, colOffs) || startRow < 0 ||
        startCol < 0) {
        return table.GetNormalizedSelectionBounds(true, topRow, leftCol, colSpan, rowSpan);
    }
    // The offsets are negative when the selection runs up or left from its start: start row 5 with
    // offset -2 covers rows 3 to 5.
    const int32_t r0 = std::min(startRow, startRow + rowOffs);
    const int32_t r1 = std::max(startRow, startRow + rowOffs);
    const int32_t c0 = std::min(startCol, startCol + colOffs);
    const int32_t c1 = std::max(startCol, startCol + colOffs);
    // The bounds start inverted, so the first cell visited replaces all four.
    int32_t top = table.GetRowCount();
    int32_t left = table.GetColCount();
    int32_t bottom = -1;
    int32_t right = -1;
    // The main cells of the rectangle's edges, row by row.
    TVDTableMainCells mainCells(table.GetRows());
    // Takes the main cell that covers the column in the row last sought, and stretches the bounds
    // over its whole span. A main cell at row 1 with a row span of 3 moves the bottom to at least
    // 1 + 3 - 1 = 3.
    auto widen = [&](int32_t col) {
        int32_t r = 0;
        int32_t c = 0;
        const TVDTableCellData *cell = mainCells.Get(col, r, c);
        top = std::min(top, r);
        left = std::min(left, c);
        bottom = std::max(bottom, r + cell->GetRowSpan() - 1);
        right = std::max(right, c + cell->GetColSpan() - 1);
    };
    for (int32_t r = r0; r <= r1; ++r) {
        mainCells.SeekRow(r);
        // The first and last rows are walked column by column, the rows between only at their two
        // ends: for columns 2 to 5 the step is 3, which visits 2 and 5. The minimum step of 1 lets
        // a selection one column wide, where the difference is 0, come to its end.
        for (int32_t c = c0; c <= c1; c += r == r0 || r == r1 ? 1 : std::max(1, c1 - c0)) {
            widen(c);
        }
    }
    topRow = top;
    leftCol = left;
    rowSpan = bottom - top + 1;
    colSpan = right - left + 1;
    return true;
}

} // namespace

// Describes the rows to write in the save info, has the component written to memory, and then
// wraps it in a record. The body has to be complete first, because its size is checked and its
// text form is a single line.
void TVDTableItemInfo::SaveVDF(rtl::TStream &stream, TCustomVDData *vdData, int32_t, int32_t paraNo,
                               const TVDRawByteString &name, TVDMultiDrawItemPart *part,
                               bool forceSameAsPrev, PVDScreenAndDevice sad) {
    const TInplaceItemsLent lent(*this);
    TVDTableStreamSaveInfo info;
    info.RowCount = GetRowCount();
    info.ColCount = GetColCount();
    info.SavePictures = vdData->GetVDFOptions().Contains(vdfoSavePicturesBody);
    std::string colWidths;
    if (auto *printPart = dynamic_cast<TVDTablePrintPart *>(part)) {
        // The part's rows and the heading rows repeated above them.
        info.Part = printPart;
        info.SaveHeadingRows = true;
        // The part's first row and row count are held inside the table as it is now. Four row
        // indices stand for three rows; with six indices from row 8 of a table of 10 rows, the
        // count of 5 is cut to 2.
        info.TopRow = std::clamp(printPart->FirstRow(), 0, GetRowCount());
        info.RowCount =
            std::clamp(printPart->FRowIndices.GetCount() - 1, 0, GetRowCount() - info.TopRow);
        // Without a device or a layout for the part the string stays empty, and WriteTableRecord
        // leaves out both the line and its place in the line count.
        if (sad != nullptr && printPart->FFmtRef != nullptr) {
            colWidths = PartColWidths(*sad, *printPart->FFmtRef);
        }
    }
    TVDMemoryStream body;
    WriteStreamComponent(body, info);
    WriteTableRecord(stream, *this, *vdData, paraNo, name, forceSameAsPrev, body, colWidths);
}

// Writes the widened selection as a record of its own, with an empty name and no column widths.
// When there is no rectangle to save, the stream is left untouched.
void TVDTableItemInfo::SaveVDFSelection(rtl::TStream &stream, TCustomVDData *vdData, int32_t,
                                        int32_t paraNo) {
    const TInplaceItemsLent lent(*this);
    TVDTableStreamSaveInfo info;
    int32_t colSpan = 0;
    int32_t rowSpan = 0;
    if (!GetSelectionRectangle(*this, info.TopRow, info.LeftCol, colSpan, rowSpan)) {
        return;
    }
    info.RowCount = rowSpan;
    info.ColCount = colSpan;
    info.SelectionOnly = true;
    info.SavePictures = vdData->GetVDFOptions().Contains(vdfoSavePicturesBody);
    TVDMemoryStream body;
    WriteStreamComponent(body, info);
    WriteTableRecord(stream, *this, *vdData, paraNo, {}, false, body, {});
}

// Takes one line of the record per call, told apart by its number: with four lines, 0 is the name,
// 1 an extra property, 2 the picture storage and 3 the stream. What one line settles for a later
// one is kept in readType and FVDFPicturesOutside, so the lines must come in order. False rejects
// the record.
bool TVDTableItemInfo::ReadVDFLine(std::string_view s, TCustomVDData *vdData, int32_t &readType,
                                   int32_t lineNo, int32_t lineCount, TVDRawByteString &name,
                                   TVDFReadMode &readMode, TVDFReadState &readState, bool utf8,
                                   bool &assStyleNameUsed) {
    if (lineNo == 0) {
        name = TVDRawByteString(s);
        // Cleared at the start of each record, so that an earlier load cannot make this one ask
        // for pictures.
        FVDFPicturesOutside = false;
        return lineCount >= 3;
    }
    if (lineNo == lineCount - 2) {
        // Tells the caller that the next line is binary data and must not be read as text. This
        // has to happen before readType changes below.
        if (readType == 2) {
            readMode = rmBeforeBinary;
        }
        if (s == "2") {
            FVDFPicturesOutside = true;
            // Types 0 (text) and 2 (binary) become 4 and 5 when the pictures are outside. The last
            // line therefore accepts both members of each pair.
            readType = readType == 2 ? 5 : readType == 0 ? 4 : readType;
        }
        return true;
    }
    if (lineNo < lineCount - 1) {
        return TVDFullLineItemInfo::ReadVDFLine(s, vdData, readType, lineNo, lineCount, name,
                                                readMode, readState, utf8, assStyleNameUsed);
    }
    readState = rstSkip;
    const bool binary = readType == 2 || readType == 5;
    if (!binary && readType != 0 && readType != 4) {
        return false;
    }
    // Binary data is read where it lies: a copy at each level of nested tables held the file
    // many times over before the nesting limit refused it.
    TVDMemoryStream decoded;
    if (!binary && !VDFHexToStream(s, decoded)) {
        return false;
    }
    // Decoding leaves the position behind the written bytes, and the component is read from the
    // start.
    decoded.SetPosition(0);
    TVDFByteView view(s);
    TVDTableStreamSaveInfo info;
    try {
        ReadStreamComponent(binary ? static_cast<rtl::TStream &>(view) : decoded, info);
    } catch (const rtl::Exception &) {
        // A damaged stream becomes a failed line here instead of an exception that leaves the
        // reader.
        return false;
    }
    // Asked only after the component is read, since the rows and cells to ask for come from it.
    if (FVDFPicturesOutside) {
        AskVDFPictures(*vdData, name);
    }
    return info.LoadResult;
}

// Each answer, nil included, becomes the picture.
void TVDTableItemInfo::AskVDFPictures(TCustomVDData &vdData, const TVDRawByteString &name) {
    const std::string unescaped = VDFUnescapeLineBreaks(name);
    const rtl::UnicodeString itemName(unescaped.begin(), unescaped.end());
    // The position -1, -1 stands for the table's own background. The cells below are asked for by
    // column first and row second, the reverse of GetCells.
    SetBackgroundImage(vdData.VDFPictureNeeded(itemName, this, -1, -1).get());
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        for (int32_t c = 0; c < GetColCount(); ++c) {
            if (TVDTableCellData *cell = GetCells(r, c)) {
                cell->SetBackgroundImage(vdData.VDFPictureNeeded(itemName, this, c, r).get());
            }
        }
    }
}

// The column widths end at the first token that is not an integer.
bool TVDTableItemInfo::SetExtraCustomProperty(std::string_view propName,
                                              const rtl::UnicodeString &value) {
    if (propName != "colwidths") {
        return false;
    }
    const std::string text = rtl::Utf16ToUtf8(value);
    const char *p = text.c_str();
    auto widths = std::make_unique<TVDTableStoredColWidths>();
    // "96 600 200 400 x" gives resolution 96, table width 600 and columns 200 and 400. When one of
    // the first two numbers cannot be read, no columns are taken, but the property still counts as
    // handled and replaces the widths stored before.
    if (VDFReadInteger(p, widths->ppxDevice) && VDFReadInteger(p, widths->TableWidth)) {
        int32_t width = 0;
        while (VDFReadInteger(p, width)) {
            widths->ColWidths.Add(width);
        }
    }
    FStoredColWidths = std::move(widths);
    return true;
}

void TVDTableItemInfo::BeforeLoading(TVDLoadFormat fileFormat) {
    if (fileFormat == vdlfRTF || fileFormat == vdlfVDF || fileFormat == vdlfOther) {
        FState.Exclude(vdtsJustCreated);
    }
}

void TVDTableItemInfo::AfterLoading(TVDLoadFormat fileFormat) {
    AfterLoadingEx(fileFormat, 0, GetRowCount());
}

void TVDTableItemInfo::AfterLoadingEx(TVDLoadFormat fileFormat, int32_t firstRow,
                                      int32_t rowCount) {
    // The range is cut to the rows that exist: first row 2 with a count of 5 in a table of 4 rows
    // visits rows 2 and 3. The end is counted from the first row as given, so -1 with a count of 3
    // visits rows 0 and 1.
    for (int32_t r = std::max(firstRow, 0); r < std::min(firstRow + rowCount, GetRowCount()); ++r) {
        TVDTableRow *row = FRows->Get(r);
        for (int32_t c = 0; c < row->GetCount(); ++c) {
            // Positions without a cell of their own are null and are passed over.
            if (TVDTableCellData *cell = row->Get(c)) {
                for (int32_t i = 0; i < cell->ItemCount(); ++i) {
                    cell->DoOnAddSpecialItem(i);
                    cell->GetItem(i)->AfterLoading(fileFormat);
                }
            }
        }
    }
}

// Must count exactly the lines SaveVDFExtraProperties writes, under the same condition, because
// the record's line count is built from it.
int32_t TVDTableItemInfo::GetVDFExtraPropertyCount() const {
    return TVDFullLineItemInfo::GetVDFExtraPropertyCount() +
           (FBackgroundImageFileName.empty() ? 0 : 1);
}

void TVDTableItemInfo::SaveVDFExtraProperties(rtl::TStream &stream) const {
    TVDFullLineItemInfo::SaveVDFExtraProperties(stream);
    if (!FBackgroundImageFileName.empty()) {
        WriteVDFExtraStrProperty(stream, vdespImageFileName, FBackgroundImageFileName);
    }
}

} // namespace vizivodu
