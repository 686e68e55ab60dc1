// What a table does for its cells as a whole: style bookkeeping and renumbering, unit
// conversion, and the table's extra properties in the native format.
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_p.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/editing/undo/VDUndo.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/rtl/Classes.h"

namespace vizivodu {

namespace {

// Calls visit for every cell of its own, row by row, left to right.
template <class F> void ForEachCell(TVDTableRows &rows, F visit) {
    for (int32_t r = 0; r < rows.GetRowCount(); ++r) {
        const TVDTableRow &row = *rows.Get(r);
        for (int32_t c = 0; c < row.GetCount(); ++c) {
            // A position covered by a merged neighbour holds nullptr, so it is passed over here
            // and visit can take a reference without testing it. Whatever walks the grid through
            // this function therefore sees a merged cell once, at its main position.
            if (TVDTableCellData *cell = row.Get(c)) {
                visit(*cell);
            }
        }
    }
}

// The open editor shows the table's background through its content, whatever cell it edits;
// animated pictures keep the old background beneath them.
void TableBackgroundChanged(TVDTableItemInfo &table) {
    // GetEditedCell fills both numbers, but they go unused: whichever cell is open has to be
    // repainted.
    int32_t row = -1, col = -1;
    if (TVDTableInplaceEdit *editor = table.GetEditedCell(row, col)) {
        editor->Invalidate();
    }
    // A main document of another class has no animation background to reset, and the cast then
    // yields nullptr.
    if (auto *main = dynamic_cast<TCustomVDFormattedData *>(table.GetRows().GetMainVDData())) {
        main->ResetAniBackground();
    }
}

} // namespace

// Marking and renumbering are two passes over the same data. This one has to reach the cells'
// documents as well, or a style used in a cell alone would count as unused; UpdateStyles then
// visits the same cells to apply the outcome.
void TVDTableItemInfo::MarkStylesInUse(TVDDeleteUnusedStylesData &data) {
    TVDFullLineItemInfo::MarkStylesInUse(data);
    ForEachCell(*FRows, [&](TVDTableCellData &cell) { cell.GetVDData()->DoMarkStylesInUse(data); });
}

void TVDTableItemInfo::UpdateStyles(TVDDeleteUnusedStylesData &data) {
    TVDFullLineItemInfo::UpdateStyles(data);
    ForEachCell(*FRows, [&](TVDTableCellData &cell) { cell.GetVDData()->DoUpdateStyles(data); });
}

// The single index, passed by reference, runs on from the table's own part through the cells in
// grid order, so each cell starts where the one before it stopped. Passes that share oldIndices
// must keep this order, base class first, or entries would be matched with the wrong cells.
void TVDTableItemInfo::ChangeParagraphStyles(const TVDIntegerList *paraMapList,
                                             const TVDIntegerList *newIndices,
                                             TVDIntegerList *oldIndices, int32_t &index) {
    TVDFullLineItemInfo::ChangeParagraphStyles(paraMapList, newIndices, oldIndices, index);
    ForEachCell(*FRows, [&](TVDTableCellData &cell) {
        cell.GetVDData()->ChangeParagraphStyles(paraMapList, newIndices, oldIndices, index);
    });
}

void TVDTableItemInfo::ChangeTextStyles(const TVDIntegerList *textMapList,
                                        const TVDIntegerList *newIndices,
                                        TVDIntegerList *oldIndices, int32_t &index) {
    TVDFullLineItemInfo::ChangeTextStyles(textMapList, newIndices, oldIndices, index);
    ForEachCell(*FRows, [&](TVDTableCellData &cell) {
        cell.GetVDData()->ChangeTextStyles(textMapList, newIndices, oldIndices, index);
    });
}

void TVDTableItemInfo::ConvertToDifferentUnits(int32_t newUnits, TVDStyle *vdStyle,
                                               bool recursive) {
    TVDFullLineItemInfo::ConvertToDifferentUnits(newUnits, vdStyle, recursive);
    const auto units = static_cast<TVDStyleUnits>(newUnits);
    ForEachCell(*FRows, [&](TVDTableCellData &cell) {
        cell.ConvertToDifferentUnits(units, vdStyle, recursive);
    });
    auto convert = [&](TVDStyleLength value) {
        return TVDStyle::GetAsDifferentUnits(vdStyle, value, units);
    };
    // Setters of this class can branch on vdtsInserted: SetBackgroundStyle, for one, sends the
    // value through ChangeIntProperty while the table is in a document. The conversion stores
    // plain values, so the setters are called inside WithoutInserted.
    WithoutInserted([&] {
        SetBorderWidth(convert(FBorderWidth));
        SetBorderVSpacing(convert(FBorderVSpacing));
        SetBorderHSpacing(convert(FBorderHSpacing));
        SetCellBorderWidth(convert(FCellBorderWidth));
        SetCellHPadding(convert(FCellHPadding));
        SetCellVPadding(convert(FCellVPadding));
        SetVRuleWidth(convert(FVRuleWidth));
        SetHRuleWidth(convert(FHRuleWidth));
        SetCellVSpacing(convert(FCellVSpacing));
        SetCellHSpacing(convert(FCellHSpacing));
        // A width of 0 (automatic) or below (a percentage) is no length and has no units. A value
        // of -50 stays -50, still meaning 50 %, whereas a positive width is converted like the
        // others.
        if (FBestWidth > 0) {
            SetBestWidth(convert(FBestWidth));
        }
    });
}

// ---- Backgrounds ----

gfx::TGraphic *TVDTableItemInfo::GetBackgroundImage() const {
    return FBackground ? FBackground->GetImage() : nullptr;
}

// No background object means the defaults: no picture and vdbsColor. The methods below that change
// the picture or style keep to this by dropping the object once it is empty.
TVDItemBackgroundStyle TVDTableItemInfo::GetBackgroundStyle() const {
    return FBackground ? FBackground->GetItemBackStyle() : vdbsColor;
}

void TVDTableItemInfo::SetBackgroundImage(const gfx::TGraphic *value) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    // Pointers are compared, not pictures: passing the table's own image object, or nullptr when
    // there is none, changes nothing, while an equal picture in another object goes through as a
    // change.
    if (value == GetBackgroundImage()) {
        return;
    }
    // Row and column -1 stand for the table itself. The record comes before the copy, since the
    // copy replaces the picture that undo has to bring back.
    RecordBackgroundImage(vdutTable, -1, -1);
    SetBackgroundImageCopy(value);
    if (ReportingTable(*this)) {
        Changed();
        NotifyChangedOutsideGroup();
    }
}

// Hands the picture over to the caller without copying it, leaving the owner without one;
// PutBackgroundImage is the way back. Both indices must be 0 or above to mean a cell, which then
// has to exist; otherwise the table's own picture is meant.
std::unique_ptr<gfx::TGraphic> TVDTableItemInfo::TakeBackgroundImage(int32_t row, int32_t col) {
    if (row >= 0 && col >= 0) {
        return GetCells(row, col)->TakeBackgroundImage();
    }
    return TVDBackground::TakeImageOf(FBackground, FRows->GetMainVDData(), this);
}

void TVDTableItemInfo::PutBackgroundImage(std::unique_ptr<gfx::TGraphic> image, int32_t row,
                                          int32_t col) {
    if (row >= 0 && col >= 0) {
        GetCells(row, col)->PutBackgroundImage(std::move(image));
    } else {
        TVDBackground::PutImageInto(FBackground, std::move(image), FRows->GetMainVDData(), this);
        TableBackgroundChanged(*this);
    }
}

void TVDTableItemInfo::SetBackgroundImageCopy(const gfx::TGraphic *value) {
    // An object is made just for a picture with content. Clearing a table that has no background
    // leaves FBackground null.
    if (!FBackground && value && !value->Empty()) {
        FBackground = std::make_unique<TVDBackground>(false);
    }
    if (FBackground) {
        FBackground->AssignImage(value, FRows->GetMainVDData(), true, this);
        if (FBackground->Empty()) {
            FBackground.reset();
        }
    }
    TableBackgroundChanged(*this);
}

void TVDTableItemInfo::SetBackgroundStyle(TVDItemBackgroundStyle value) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    if (value == GetBackgroundStyle()) {
        return;
    }
    if (FState.Contains(vdtsInserted)) {
        ChangeIntProperty(u"BackgroundStyle", value, false, false);
    } else {
        ChangeBackgroundStyle(value);
    }
}

// Applies the style directly, without the checks of SetBackgroundStyle. As vdbsColor is what a
// missing background already reports, setting it creates no object.
void TVDTableItemInfo::ChangeBackgroundStyle(TVDItemBackgroundStyle value) {
    if (!FBackground && value != vdbsColor) {
        FBackground = std::make_unique<TVDBackground>(false);
    }
    if (!FBackground) {
        return;
    }
    // This has to come before the reset below: once FBackground is gone, HasThumbnail returns
    // false and the cache would keep its entry for this table.
    FreeThumbnail();
    FBackground->SetItemBackStyle(value);
    if (FBackground->Empty()) {
        FBackground.reset();
    }
    TableBackgroundChanged(*this);
}

bool TVDTableItemInfo::HasThumbnail() const {
    return FBackground && FBackground->HasThumbnail();
}

void TVDTableItemInfo::FreeThumbnail() {
    if (!HasThumbnail()) {
        return;
    }
    if (TCustomVDData *main = FRows->GetMainVDData()) {
        if (TVDThumbnailCache *cache = main->GetThumbnailCache()) {
            cache->RemoveThumbnail(this);
        }
    }
    FBackground->FreeThumbnail();
}

// ---- Formatting streams ----

namespace {

void WriteInt32(rtl::TStream &stream, int32_t value) {
    stream.WriteBuffer(&value, sizeof(value));
}

int32_t ReadInt32(rtl::TStream &stream) {
    int32_t value = 0;
    stream.ReadBuffer(&value, sizeof(value));
    return value;
}

[[noreturn]] void InvalidFormattingData() {
    throw EViziVoduError("Invalid formatting data");
}

} // namespace

// Writes -1, the four lists, the total size, then for each existing cell its rectangle followed by
// its document's formatting. LoadFormattingFromStream does not read the leading -1, so the stream
// must stand after it when loading starts; otherwise -1 would be taken for the first list's count
// and rejected.
void TVDTableItemInfo::SaveFormattingToStream(rtl::TStream &stream) {
    WriteInt32(stream, -1);
    Fmt->ColWidths.SaveToStream(stream);
    Fmt->RowHeights.SaveToStream(stream);
    Fmt->ColStarts.SaveToStream(stream);
    Fmt->RowStarts.SaveToStream(stream);
    WriteInt32(stream, Fmt->FWidth);
    WriteInt32(stream, Fmt->FHeight);
    ForEachCell(*FRows, [&](TVDTableCellData &cell) {
        for (int32_t v : {cell.FLeft, cell.FTop, cell.FWidth, cell.FHeight}) {
            WriteInt32(stream, v);
        }
        static_cast<TCustomVDFormattedData *>(cell.GetVDData())->SaveFormattingToStream(stream);
    });
}

// The lists must describe this grid: a stream of another table would place cells outside it
// and give the cells' documents formatting of other items.
void TVDTableItemInfo::LoadFormattingFromStream(rtl::TStream &stream) {
    auto readList = [&](TVDIntegerList &list, int32_t count) {
        const int64_t left = stream.GetSize() - stream.GetPosition();
        // Stays -1 when fewer than four bytes are left, which matches no row or column count and
        // so ends in the error below.
        int32_t n = -1;
        if (left >= 4) {
            stream.ReadBuffer(&n, sizeof(n));
        }
        // A list is its count followed by four bytes per entry. For 3 columns, 12 bytes must
        // follow the count: with 15 bytes left in all, 12 > 11 and the stream is refused. The
        // product is taken in 64 bits so that it cannot overflow.
        if (n != count || int64_t{n} * 4 > left - 4) {
            // Lists read before the bad one are emptied too, so no half-loaded layout remains
            // after the exception.
            Fmt->Clear();
            InvalidFormattingData();
        }
        // The count was read ahead for the check alone; LoadFromStream expects to read it itself,
        // so the position goes back by its four bytes.
        stream.Seek(-4, rtl::soCurrent);
        list.LoadFromStream(stream);
    };
    readList(Fmt->ColWidths, GetColCount());
    readList(Fmt->RowHeights, GetRowCount());
    readList(Fmt->ColStarts, GetColCount());
    readList(Fmt->RowStarts, GetRowCount());
    Fmt->FWidth = ReadInt32(stream);
    Fmt->FHeight = ReadInt32(stream);
    // Covered positions leave no mark in the stream, so cells are matched purely by visiting
    // order. The grid must have the same merged cells as when it was saved, which the list counts
    // alone do not show.
    ForEachCell(*FRows, [&](TVDTableCellData &cell) {
        cell.FLeft = ReadInt32(stream);
        cell.FTop = ReadInt32(stream);
        cell.FWidth = ReadInt32(stream);
        cell.FHeight = ReadInt32(stream);
        static_cast<TCustomVDFormattedData *>(cell.GetVDData())->LoadFormattingFromStream(stream);
    });
}

// ---- Extra properties ----

bool TVDTableItemInfo::GetExtraStrProperty(TVDExtraItemStrProperty prop,
                                           rtl::UnicodeString &value) const {
    // The file name is a separate string kept beside the picture; setting it neither loads nor
    // changes the image. Other properties go to the base class.
    if (prop == vdespImageFileName) {
        value = FBackgroundImageFileName;
        return true;
    }
    return TVDFullLineItemInfo::GetExtraStrProperty(prop, value);
}

bool TVDTableItemInfo::SetExtraStrProperty(TVDExtraItemStrProperty prop,
                                           const rtl::UnicodeString &value) {
    if (prop == vdespImageFileName) {
        FBackgroundImageFileName = value;
        return true;
    }
    return TVDFullLineItemInfo::SetExtraStrProperty(prop, value);
}

} // namespace vizivodu
