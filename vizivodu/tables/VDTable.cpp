// The table item: construction and defaults, table-wide setters, cell colours, heading rows,
// the table's place in its document, insertion hooks, item answers and the start-up
// registration.
#include "vizivodu/tables/VDTable.h"

#include "vizivodu/base/VDFuncs_Cursors.h"
#include "vizivodu/base/VDStartup_p.h"
#include "vizivodu/editing/undo/VDUndo.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable_p.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Cursors.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vizivodu {

// Builds the table item, stores its settings, and answers for its cells' colours, its heading rows
// and its place in the document. A setter takes one of two routes: while the table carries
// vdtsInserted the change goes by property name through ChangeIntProperty, otherwise the field is
// written directly. Inserting hands the table its document and sets that flag, and Inserted then
// lets the items of a newly created table's cells join their lists. Event handlers may free the
// table in the middle of a call, so code that goes on after a notice first asks a watch or a life
// token whether the table is still there.
VD_DEFINE_ITEM_CLASS(TVDTableItemInfo, TVDFullLineItemInfo);

// Ties StyleNoTable, the number InitTable gives each table, to this class, so the item type can be
// found from its number.
void startup::InitializeVDTable() {
    RegisterItemType(StyleNoTable, &TVDTableItemInfo::ClassInfo);
}

// ---- Construction ----

namespace {

// The cursors over the places where a click selects a column (105) or a row (104), from the
// program's cursor resources.
void SetSelectionCursors() {
    // Being a function-local static, the list is built once, when the first table is made, and
    // shared by later ones; only Set runs for each table.
    static const TVDResourceCursors cursors{{105, u"VD_SELECTCOL_CURSOR"},
                                            {104, u"VD_SELECTROW_CURSOR"}};
    cursors.Set();
}

} // namespace

// A table made from a document alone starts with one row and one column.
TVDTableItemInfo::TVDTableItemInfo(TCustomVDData *vdData) : TVDTableItemInfo(1, 1, vdData) {}

TVDTableItemInfo::TVDTableItemInfo(int32_t nRows, int32_t nCols, TCustomVDData *mainVDData)
    : TVDFullLineItemInfo(mainVDData) {
    InitTable(nRows, nCols, mainVDData);
    // Marks that the cells' items have not joined their lists yet. Inserted looks for this flag
    // and clears it, so the joining is done once for a table and not at every later insertion.
    FState.Include(vdtsJustCreated);
}

std::unique_ptr<TVDTableItemInfo> TVDTableItemInfo::CreateEx(int32_t nRows, int32_t nCols,
                                                             TCustomVDData *mainVDData) {
    return std::make_unique<TVDTableItemInfo>(nRows, nCols, mainVDData);
}

// Shared set-up of the constructors. The colours are written straight into FColors and not through
// SetColor, since a table still being built has no change to report.
void TVDTableItemInfo::InitTable(int32_t nRows, int32_t nCols, TCustomVDData *mainVDData) {
    InitFormattingInfo();
    StyleNo = StyleNoTable;
    FRows = std::make_unique<TVDTableRows>(nRows, nCols, mainVDData, this);
    for (int32_t i = 0; i < VDTableColorCount; ++i) {
        FColors[i] = GetDefaultColorValue(static_cast<TVDTableColorProperty>(i));
    }
    FTextRowSeparator = u"\r\n";
    FTextColSeparator = u"\r\n";
    SetSelectionCursors();
}

TVDTableItemInfo::~TVDTableItemInfo() {
    if (FRows->GetMainVDData()) {
        // A table being freed tells no handler of its cell's end: the handler would be given a
        // table half gone, and nothing it raised could leave a destructor.
        OnCellEndEdit = nullptr;
        {
            // The flag is up only for this inner block, so CloseInplaceEditor can tell that the
            // editor is being dropped with its table and not closed by the user's editing.
            const rtl::TFlagScope dropping(FState, vdtsDroppingInplace);
            CloseInplaceEditor(false);
        }
        // A rule being dragged leaves no drawing or capture behind that would call a freed table.
        if (auto *main = dynamic_cast<TCustomVDFormattedData *>(FRows->GetMainVDData())) {
            main->UnAssignXorDrawing(this);
            main->ReleaseMouseCapture(this);
        }
    }
    // The layout record is emptied first, while the cells it was worked out for still exist.
    Fmt->Clear();
    // The cells are freed while the table and its rows, which they ask about, still stand.
    FRows->Clear();
    FreeThumbnail();
}

// The row passed here becomes the cell's owning list, through which the cell finds its parent
// document and flags; the caller receives ownership of the cell.
std::unique_ptr<TVDTableCellData> TVDTableItemInfo::CreateCell(TVDTableRow *row) {
    return std::make_unique<TVDTableCellData>(row);
}

// Returns a new formatting object, not a class, despite the name; InitFormattingInfo stores it in
// Fmt, which then owns it.
std::unique_ptr<TVDTableItemFormattingInfo> TVDTableItemInfo::GetFormattingInfoClass() const {
    return std::make_unique<TVDTableItemFormattingInfo>();
}

void TVDTableItemInfo::InitFormattingInfo() {
    Fmt = GetFormattingInfoClass();
}

// ---- Colours and integer properties ----

namespace {

// The published names of the colour properties, by index.
constexpr const char16_t *ColorPropertyNames[VDTableColorCount] = {u"Color",
                                                                   u"BorderColor",
                                                                   u"BorderLightColor",
                                                                   u"CellBorderColor",
                                                                   u"CellBorderLightColor",
                                                                   u"HeadingRowColor",
                                                                   u"LastRowColor",
                                                                   u"OddRowsColor",
                                                                   u"EvenRowsColor",
                                                                   u"FirstColumnColor",
                                                                   u"LastColumnColor",
                                                                   u"OddColumnsColor",
                                                                   u"EvenColumnsColor",
                                                                   u"VRuleColor",
                                                                   u"HRuleColor"};

// The order must follow TVDTableIntegerProperty: SetIntegerProperty uses one index both for the
// name here and for the slot in FIntegerProperties.
constexpr const char16_t *IntegerPropertyNames[VDTableIntegerCount] = {
    u"RowBandSize", u"ColBandSize", u"HeadingRowCount"};

} // namespace

// Only the table's background, borders and rules start with a real colour. The heading, last-row,
// first- and last-column and band colours start as clNone, which GetCellColor takes as "not set"
// and passes over.
TColor TVDTableItemInfo::GetDefaultColorValue(TVDTableColorProperty colorType) {
    switch (colorType) {
    case vdtcColor:
        return gfx::clWindow;
    case vdtcBorderColor:
    case vdtcCellBorderColor:
    case vdtcVRuleColor:
    case vdtcHRuleColor:
        return gfx::clWindowText;
    case vdtcBorderLightColor:
    case vdtcCellBorderLightColor:
        return gfx::clBtnHighlight;
    default:
        return gfx::clNone;
    }
}

// The setters below tell the open cell after their change report, whose handler may free the
// table or type it over into an undo record.
void TVDTableItemInfo::SetColor(TVDTableColorProperty colorType, TColor value) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    // The watch has to be made before the change: it is asked afterwards whether the table
    // outlived the handlers that the change called.
    const TVDTableWatch watch(*this);
    if (FState.Contains(vdtsInserted)) {
        ChangeIntProperty(ColorPropertyNames[colorType], value, false, false);
    } else {
        FColors[colorType] = value;
    }
    // Only colours that can end up behind a cell's text matter to the open editor; borders and
    // rules are left out. The range test relies on the enum keeping the heading, last-row, band
    // and column colours together, indexes 5 to 12 in ColorPropertyNames.
    if (watch.Stays() && (colorType == vdtcColor || (colorType >= vdtcHeadingRowColor &&
                                                     colorType <= vdtcEvenColumnsColor))) {
        UpdateInplaceColor();
    }
}

void TVDTableItemInfo::SetIntegerProperty(TVDTableIntegerProperty index, int32_t value) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    const TVDTableWatch watch(*this);
    if (FState.Contains(vdtsInserted)) {
        ChangeIntProperty(IntegerPropertyNames[index], value, false, false);
    } else {
        FIntegerProperties[index] = value;
    }
    // The band sizes and the heading row count decide which colour GetCellColor picks for a cell,
    // so a change of any of the three can recolour the open one.
    if (watch.Stays()) {
        UpdateInplaceColor();
    }
}

// ---- Table-wide setters ----

template <class F>
void TVDTableItemInfo::SetTableProperty(const char16_t *name, int32_t value, bool affectSize,
                                        bool affectWidth, F write) {
    // For an inserted table the write function is not run at all: ChangeIntProperty finds the
    // property by its name, so the name given by a setter must be that of the field its lambda
    // writes. For a table outside a document the lambda alone does the work, with no report.
    if (FState.Contains(vdtsInserted)) {
        ChangeIntProperty(name, value, affectSize, affectWidth);
    } else {
        write();
    }
}

void TVDTableItemInfo::SetBestWidth(TVDHTMLLength value) {
    SetTableProperty(u"BestWidth", value, true, true, [&] { FBestWidth = value; });
}

void TVDTableItemInfo::SetBorderWidth(TVDStyleLength value) {
    SetTableProperty(u"BorderWidth", value, true, true, [&] { FBorderWidth = value; });
}

// Both flags are false because a border style alters how the table is drawn and not the room it
// takes; the other style, the rule widths and the outermost rules are passed the same way.
void TVDTableItemInfo::SetBorderStyle(TVDTableBorderStyle value) {
    SetTableProperty(u"BorderStyle", value, false, false, [&] { FBorderStyle = value; });
}

// A vertical gap changes the table's height but not its width, so affectSize is set without
// affectWidth. The horizontal gap below sets both.
void TVDTableItemInfo::SetBorderVSpacing(TVDStyleLength value) {
    SetTableProperty(u"BorderVSpacing", value, true, false, [&] { FBorderVSpacing = value; });
}

void TVDTableItemInfo::SetBorderHSpacing(TVDStyleLength value) {
    SetTableProperty(u"BorderHSpacing", value, true, true, [&] { FBorderHSpacing = value; });
}

void TVDTableItemInfo::SetCellBorderWidth(TVDStyleLength value) {
    SetTableProperty(u"CellBorderWidth", value, true, true, [&] { FCellBorderWidth = value; });
}

void TVDTableItemInfo::SetCellBorderStyle(TVDTableBorderStyle value) {
    SetTableProperty(u"CellBorderStyle", value, false, false, [&] { FCellBorderStyle = value; });
}

void TVDTableItemInfo::SetCellHSpacing(TVDStyleLength value) {
    SetTableProperty(u"CellHSpacing", value, true, true, [&] { FCellHSpacing = value; });
}

void TVDTableItemInfo::SetCellVSpacing(TVDStyleLength value) {
    SetTableProperty(u"CellVSpacing", value, true, false, [&] { FCellVSpacing = value; });
}

void TVDTableItemInfo::SetCellHPadding(TVDStyleLength value) {
    SetTableProperty(u"CellHPadding", value, true, true, [&] {
        // On the direct route nothing else tells an open cell editor of the new padding, so the
        // lambda does it after the field is written.
        FCellHPadding = value;
        UpdateInplacePaddings();
    });
}

void TVDTableItemInfo::SetCellVPadding(TVDStyleLength value) {
    SetTableProperty(u"CellVPadding", value, true, true, [&] {
        FCellVPadding = value;
        UpdateInplacePaddings();
    });
}

// The mean of the two paddings, so 3 and 5 give 4. The sum is taken in 64 bits so that two large
// values cannot overflow it. When the paddings differ, writing this value back through
// SetCellPadding makes them equal.
TVDStyleLength TVDTableItemInfo::GetCellPadding() const {
    return static_cast<TVDStyleLength>(
        RoundQuotient(int64_t{FCellHPadding} + int64_t{FCellVPadding}, 2));
}

void TVDTableItemInfo::SetCellPadding(TVDStyleLength value) {
    // One guard covers both paddings, so a refused call changes neither of them.
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    if (FState.Contains(vdtsInserted)) {
        // Two changes, each reported: a handler of the first may take the table away.
        const TVDTableWatch watch(*this);
        ChangeIntProperty(u"CellHPadding", value, true, true);
        if (watch.Stays()) {
            ChangeIntProperty(u"CellVPadding", value, true, true);
        }
    } else {
        // Both fields are written before the editor is told, so it never sees one new padding
        // beside one old.
        FCellHPadding = value;
        FCellVPadding = value;
        UpdateInplacePaddings();
    }
}

void TVDTableItemInfo::SetHRuleWidth(TVDStyleLength value) {
    SetTableProperty(u"HRuleWidth", value, false, false, [&] { FHRuleWidth = value; });
}

void TVDTableItemInfo::SetVRuleWidth(TVDStyleLength value) {
    SetTableProperty(u"VRuleWidth", value, false, false, [&] { FVRuleWidth = value; });
}

void TVDTableItemInfo::SetHOutermostRule(bool value) {
    SetTableProperty(u"HOutermostRule", value, false, false, [&] { FHOutermostRule = value; });
}

void TVDTableItemInfo::SetVOutermostRule(bool value) {
    SetTableProperty(u"VOutermostRule", value, false, false, [&] { FVOutermostRule = value; });
}

void TVDTableItemInfo::SetOpacity(TVDOpacity value) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    // SetTableProperty may run handlers that free the table, so the watch is set up here to decide
    // whether the editor's colour may still be refreshed.
    const TVDTableWatch watch(*this);
    SetTableProperty(u"Opacity", value, false, false, [&] { FOpacity = value; });
    if (watch.Stays()) {
        UpdateInplaceColor();
    }
}

// Leaves the table marked as inserted, whatever the flag was before, so that the next setter goes
// through ChangeIntProperty again.
void TVDTableItemInfo::AfterUndoChangeProperty() {
    FState.Include(vdtsInserted);
    Changed();
}

void TVDTableItemInfo::AssignProperties(const TVDTableItemInfo &source) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    // Each setter reports its change: a handler may free or take away this table or the source,
    // and the copy stops there.
    const TVDTableWatch watch(*this);
    // The watch covers this table only. The source may be freed by the same handlers, and the weak
    // token expires with its rows without keeping them alive.
    const std::weak_ptr<const char> sourceAlive = source.GetRows().LifeToken();
    // The two option sets are copied without a setter, so they report nothing and are in place
    // even if a later step ends the copy.
    FOptions = source.FOptions;
    FPrintOptions = source.FPrintOptions;
    // The setters are kept as separate steps so that the loop can test both tables after each one.
    // The lambdas hold the source by reference: running another step after it is gone would read
    // freed memory.
    const std::function<void()> steps[] = {
        [&] { SetBestWidth(source.FBestWidth); },
        [&] { SetBackgroundImage(source.GetBackgroundImage()); },
        [&] { SetBackgroundStyle(source.GetBackgroundStyle()); },
        [&] {
            // Plain fields that report nothing share a step with a setter and are copied before
            // it, while the source is known to be alive.
            FBackgroundImageFileName = source.FBackgroundImageFileName;
            SetHeadingRowCount(source.GetHeadingRowCount());
        },
        [&] {
            FTextRowSeparator = source.FTextRowSeparator;
            FTextColSeparator = source.FTextColSeparator;
            SetBorderWidth(source.FBorderWidth);
        },
        [&] { SetBorderStyle(source.FBorderStyle); },
        [&] { SetBorderVSpacing(source.FBorderVSpacing); },
        [&] { SetBorderHSpacing(source.FBorderHSpacing); },
        [&] { SetCellBorderWidth(source.FCellBorderWidth); },
        [&] { SetOpacity(source.FOpacity); },
        [&] { SetCellHPadding(source.FCellHPadding); },
        [&] { SetCellVPadding(source.FCellVPadding); },
        [&] { SetCellBorderStyle(source.FCellBorderStyle); },
        [&] { SetVRuleWidth(source.FVRuleWidth); },
        [&] { SetHRuleWidth(source.FHRuleWidth); },
        [&] { SetCellVSpacing(source.FCellVSpacing); },
        [&] { SetCellHSpacing(source.FCellHSpacing); },
        [&] { SetVOutermostRule(source.FVOutermostRule); },
        [&] { SetHOutermostRule(source.FHOutermostRule); },
        [&] { SetRowBandSize(source.GetRowBandSize()); },
        [&] { SetColBandSize(source.GetColBandSize()); },
    };
    for (const auto &step : steps) {
        step();
        if (!watch.Stays() || sourceAlive.expired()) {
            return;
        }
    }
    // Colours come last and by index, with the same test after each, as SetColor reports its
    // change too.
    for (int32_t i = 0; i < VDTableColorCount; ++i) {
        SetColor(static_cast<TVDTableColorProperty>(i), source.FColors[i]);
        if (!watch.Stays() || sourceAlive.expired()) {
            return;
        }
    }
}

// ---- Cell colours ----

namespace {

// The document colour behind a table cell: the background of the table's paragraph, else the
// document's own colour.
TColor ParentBackgroundColor(TCustomVDData &mainData, int32_t paraNo) {
    // A document without a style sheet is treated like a paragraph without a background: the
    // document's own colour is the answer.
    TVDStyle *style = mainData.GetVDStyle();
    const TColor paraColor =
        style ? style->GetParaStyles().GetItem(paraNo).GetBackground().Color : gfx::clNone;
    return paraColor != gfx::clNone ? paraColor : static_cast<TColor>(mainData.GetColor());
}

} // namespace

// The first colour found wins, in this order: the cell's own, heading row, last row, first column,
// last column, column bands, row bands, the table's, the paragraph's or document's. So the corner
// cell of a coloured heading shows the heading colour even if the first column has one too.
TColor TVDTableItemInfo::GetCellColor(int32_t row, int32_t col, bool useTableColor,
                                      bool useParentBackground) {
    const TColor own = GetCells(row, col)->GetOwnColor();
    if (own != gfx::clNone) {
        return own;
    }
    int32_t h = GetHeadingRowCount();
    if (FColors[vdtcHeadingRowColor] != gfx::clNone) {
        // With a heading colour set, the first row is a heading even when HeadingRowCount is 0.
        // The raised h is used again for the row bands, which then start at row 1.
        h = std::max(h, 1);
        if (row < h) {
            return FColors[vdtcHeadingRowColor];
        }
    }
    if (FColors[vdtcLastRowColor] != gfx::clNone && row == GetRowCount() - 1) {
        return FColors[vdtcLastRowColor];
    }
    if (FColors[vdtcFirstColumnColor] != gfx::clNone && col == 0) {
        return FColors[vdtcFirstColumnColor];
    }
    if (FColors[vdtcLastColumnColor] != gfx::clNone && col == GetColCount() - 1) {
        return FColors[vdtcLastColumnColor];
    }
    const int32_t colBand = GetColBandSize();
    if ((FColors[vdtcOddColumnsColor] != gfx::clNone ||
         FColors[vdtcEvenColumnsColor] != gfx::clNone) &&
        colBand > 0) {
        // A coloured first column is not part of the bands, which then start at column 1; column 0
        // has returned above, so c is not negative. With a band size of 2, columns 1 and 2 give 0
        // and 1 and take the odd colour, columns 3 and 4 give 2 and 3 and take the even one.
        const int32_t c = FColors[vdtcFirstColumnColor] != gfx::clNone ? col - 1 : col;
        const TColor color = c % (2 * colBand) < colBand ? FColors[vdtcOddColumnsColor]
                                                         : FColors[vdtcEvenColumnsColor];
        // If only one of the two band colours is set, the cells of the other band go on to the row
        // bands.
        if (color != gfx::clNone) {
            return color;
        }
    }
    // Rows are counted from the end of the heading. With h = 2, no heading colour and a band size
    // of 1, rows 0 and 1 give 0 and -1, both below 1, so they take the odd colour; row 2 gives 0
    // and is odd again, row 3 gives 1 and is even.
    const int32_t rowBand = GetRowBandSize();
    if ((FColors[vdtcOddRowsColor] != gfx::clNone || FColors[vdtcEvenRowsColor] != gfx::clNone) &&
        rowBand > 0) {
        // A remainder of truncating division: negative inside a heading area without a colour.
        const TColor color = (row - h) % (2 * rowBand) < rowBand ? FColors[vdtcOddRowsColor]
                                                                 : FColors[vdtcEvenRowsColor];
        if (color != gfx::clNone) {
            return color;
        }
    }
    // Callers that pass false for both switches get clNone when nothing more specific than the
    // table's colour applies; the transparency tests below depend on that.
    TColor result = useTableColor ? FColors[vdtcColor] : gfx::clNone;
    TCustomVDData *main = FRows->GetMainVDData();
    if (useParentBackground && result == gfx::clNone && main) {
        result = ParentBackgroundColor(*main, ParaNo);
    }
    return result;
}

// The table's own colour is not counted: a cell that only shows it through is transparent here. An
// opacity below 100000 counts as transparent even with a colour set.
bool TVDTableItemInfo::IsCellTransparent(int32_t row, int32_t col) {
    return GetCellColor(row, col, false, false) == gfx::clNone ||
           GetCells(row, col)->GetOpacity() < 100000;
}

// Looks through the layers from the front: the cell, the table, then the background of the table's
// paragraph. The first one with a colour and an opacity of at least 100000 hides what lies behind
// and ends the search with false; without a style sheet there is no paragraph background to ask,
// and the answer is true.
bool TVDTableItemInfo::IsCellUnderlayTransparent(int32_t row, int32_t col) {
    if (GetCellColor(row, col, false, false) != gfx::clNone &&
        GetCells(row, col)->GetOpacity() >= 100000) {
        return false;
    }
    if (FColors[vdtcColor] != gfx::clNone && FOpacity >= 100000) {
        return false;
    }
    TCustomVDData *main = FRows->GetMainVDData();
    TVDStyle *style = main ? main->GetVDStyle() : nullptr;
    if (!style) {
        return true;
    }
    const TVDBackgroundRect &background = style->GetParaStyles().GetItem(ParaNo).GetBackground();
    return background.Color == gfx::clNone || background.Opacity < 100000;
}

// ---- Heading rows ----

bool TVDTableItemInfo::IsRowBoundaryClear(int32_t aRow) {
    // No cell crosses the table's top or bottom, nor a boundary outside it.
    if (aRow < 0 || aRow >= GetRowCount()) {
        return true;
    }
    // Goes from right to left and jumps from each main cell to the column before it, so a merged
    // cell is tested once: one over columns 2 to 4 is met at 4, and the walk goes on at 1.
    int32_t col = GetColCount() - 1;
    while (col >= 0) {
        int32_t mRow = 0;
        int32_t mCol = 0;
        const TVDTableCellData *cell = FRows->GetMainCell(aRow, col, mRow, mCol);
        // The last row the cell covers is compared with aRow. For aRow = 1, a cell from row 0 with
        // a span of 2 ends at row 1 and is fine; with a span of 3 it ends at row 2 and crosses the
        // boundary.
        if (mRow + cell->GetRowSpan() - 1 > aRow) {
            return false;
        }
        col = mCol - 1;
    }
    return true;
}

bool TVDTableItemInfo::CanUseHeadingRowCount() {
    // A heading count above the number of rows is cut to it, so 5 in a table of 3 rows means 3.
    // The heading is usable only if no merged cell reaches from it into the row below.
    const int32_t h = std::min(GetHeadingRowCount(), GetRowCount());
    return h > 0 && IsRowBoundaryClear(h - 1);
}

// The count that can really be used: 0 when a merged cell crosses the heading's lower edge, never
// a shortened heading.
int32_t TVDTableItemInfo::GetRealHeadingRowCount() {
    return CanUseHeadingRowCount() ? std::min(GetHeadingRowCount(), GetRowCount()) : 0;
}

bool TVDTableItemInfo::HasPageBreakBefore(int32_t firstRow, int32_t lastRow) {
    if (firstRow < 0) {
        // A negative firstRow asks for the default start, one past the first row after the
        // heading: with 2 usable heading rows the search starts at row 3, with none at row 1. A
        // break before the first body row is therefore not counted.
        firstRow =
            (CanUseHeadingRowCount() ? std::min(GetHeadingRowCount(), GetRowCount()) : 0) + 1;
    }
    // Rows past the end hold no break: only those that exist are looked at.
    if (lastRow < 0 || lastRow >= GetRowCount()) {
        lastRow = GetRowCount() - 1;
    }
    for (int32_t r = firstRow; r <= lastRow; ++r) {
        if (FRows->Get(r)->PageBreakBefore) {
            return true;
        }
    }
    return false;
}

// ---- Position in the document ----

int32_t TVDTableItemInfo::GetMyItemNo() {
    TCustomVDData *main = FRows->GetMainVDData();
    // While the table is being built outside a document it has no number, even if a main document
    // is already known to its rows.
    if (!main || FBuildingOutsideDocument) {
        return -1;
    }
    // The cached number is only a hint, since items added or removed before the table shift it. It
    // is used only if the item at that place is still this table, which is also why relaxed
    // ordering is enough.
    const int32_t cached = CachedItemNo.load(std::memory_order_relaxed);
    if (cached >= 0 && cached < main->ItemCount() && main->GetItem(cached) == this) {
        return cached;
    }
    const int32_t itemNo = main->GetItemNo(this);
    CachedItemNo.store(itemNo, std::memory_order_relaxed);
    return itemNo;
}

// Climbs from the table's document through each item that holds it, keeping the last item number
// found. For a table in a cell of another table that is item 7 of the root document, the answer is
// 7; a table that is not nested gets its own number, and one without a document -1.
int32_t TVDTableItemInfo::GetTopLevelItemNo() {
    int32_t itemNo = GetMyItemNo();
    TCustomVDData *data = FRows->GetMainVDData();
    while (data) {
        int32_t parentItemNo = -1;
        std::unique_ptr<TVDStoreSubVDData> location;
        data->GetParentInfo(parentItemNo, location);
        if (parentItemNo < 0) {
            break;
        }
        itemNo = parentItemNo;
        data = data->GetAbsoluteParentData();
    }
    return itemNo;
}

void TVDTableItemInfo::Beep() {
    if (TCustomVDData *main = FRows->GetMainVDData()) {
        main->Beep();
    }
}

bool TVDTableItemInfo::DoCellEditing(int32_t row, int32_t col, bool automatic) {
    // Editing is allowed unless a handler clears this through its reference, so it stays allowed
    // with no handler or when RaiseTableEvent skips the call.
    bool allowEdit = true;
    if (OnCellEditing) {
        RaiseTableEvent(*this, [&] { OnCellEditing(*this, row, col, automatic, allowEdit); });
    }
    return allowEdit;
}

void RaiseTableEvent(TVDTableItemInfo &table, const std::function<void()> &raise) {
    // The control is looked up through the table before the handler runs, as the table may be gone
    // afterwards. A document not shown by a TCustomViziVodu still has its event raised, only
    // without the run marker.
    TCustomVDData *main = table.GetRows().GetMainVDData();
    auto *viewer = main ? dynamic_cast<TCustomViziVodu *>(main->GetParentControl()) : nullptr;
    // A control being destroyed (its document cleared, its open cell closed) tells no handler:
    // the handler would meet a control half gone, and nothing it raised could leave the
    // destructor.
    if (viewer && viewer->IsDestroying()) {
        return;
    }
    // The marker exists only when there is a control, and it lasts until raise returns or throws.
    std::optional<TCustomViziVodu::THandlerRun> run;
    if (viewer) {
        run.emplace(*viewer);
    }
    raise();
}

// ---- Insertion hooks ----

void TVDTableItemInfo::Inserting(TCustomVDData *vdData, TVDRawByteString &text, bool safe) {
    FBuildingOutsideDocument = false;
    FRows->FMainVDData = vdData;
    // A null document means the table is not in one: vdtsInserted is cleared, and with it
    // vdtsEditMode. The document is stored before this, so IsInEditorRoot is asked with the new
    // one in place.
    FState.Set(vdtsInserted, vdData != nullptr);
    FState.Set(vdtsEditMode, FState.Contains(vdtsInserted) && IsInEditorRoot());
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        TVDTableRow *row = FRows->Get(r);
        for (int32_t c = 0; c < row->GetCount(); ++c) {
            TVDTableCellData *cell = row->Get(c);
            if (!cell) {
                continue;
            }
            // Gives an empty cell one blank text item, so that each cell has an item before its
            // own hook runs.
            if (cell->ItemCount() == 0) {
                cell->AddNL(u"", 0, 0);
            }
            // A cell reaches its parent document, root and flags through FList, so it must point
            // to the row that holds the cell now before the cell's own Inserting is called.
            cell->FList = row;
            cell->Inserting(cell, safe);
        }
    }
    TVDFullLineItemInfo::Inserting(vdData, text, safe);
}

namespace {

// A root document (or one without a parent) takes the registrations of a new table's cell
// items; any other must already lie inside an item, or its items would join lists they cannot
// reach yet.
bool CellItemsMayJoin(TCustomVDData &vdData) {
    if (vdData.GetFlags().Contains(vdflRoot) || vdData.GetAbsoluteParentData() == nullptr) {
        return true;
    }
    int32_t parentItemNo = -1;
    std::unique_ptr<TVDStoreSubVDData> location;
    vdData.GetParentInfo(parentItemNo, location);
    return parentItemNo >= 0;
}

// The cells' items join their lists and are told they stand in their cells; false when a
// handler of those notices freed the table.
bool JoinCellItems(TVDTableItemInfo &table) {
    // The token belongs to the rows, which die with the table. It is tested after each notice and
    // before the row, the cell or its item count is read again.
    const std::weak_ptr<const char> alive = table.GetRows().LifeToken();
    for (int32_t r = 0; r < table.GetRowCount(); ++r) {
        TVDTableRow *row = table.GetRows().Get(r);
        for (int32_t c = 0; c < row->GetCount(); ++c) {
            TVDTableCellData *cell = row->Get(c);
            for (int32_t i = 0; cell && i < cell->ItemCount(); ++i) {
                cell->DoOnAddSpecialItem(i);
                cell->GetItem(i)->Inserted(cell, i);
                if (alive.expired()) {
                    return false;
                }
            }
        }
    }
    return true;
}

} // namespace

void TVDTableItemInfo::Inserted(TCustomVDData *vdData, int32_t itemNo) {
    // The cells' items reach their document's lists through the table's item number: without
    // it each would search the document for the table (reading and freeing a long document
    // took time quadratic in its tables).
    CachedItemNo.store(itemNo, std::memory_order_relaxed);
    if (vdData && FState.Contains(vdtsJustCreated) && CellItemsMayJoin(*vdData)) {
        // Cleared before the joining, so a handler that causes another insertion cannot register
        // the same items twice. If the document may not take the items yet, the flag stays set and
        // a later insertion does it.
        FState.Exclude(vdtsJustCreated);
        if (!JoinCellItems(*this)) {
            return;
        }
    }
    // The notice comes last, after the cells' own: a handler there may clear the document, and
    // the table with it.
    TVDFullLineItemInfo::Inserted(vdData, itemNo);
}

// ---- Item answers ----

bool TVDTableItemInfo::GetBoolValue(TVDItemBoolProperty prop) const {
    switch (prop) {
    case vdbpDrawingChangesFont:
    case vdbpCanSaveUnicode:
    case vdbpAlwaysInText:
    case vdbpHasSubVDData:
    case vdbpNoHTML_P:
        return true;
    case vdbpDocXInRun:
        return false;
    default:
        return TVDFullLineItemInfo::GetBoolValue(prop);
    }
}

bool TVDTableItemInfo::GetBoolValueEx(TVDItemBoolPropertyEx prop, const TVDStyle *vdStyle) const {
    // The printing draw item takes its size from the table's layout for the printer.
    return prop == vdbpActualPrintSize ||
           (prop != vdbpPrintToBMP && TVDFullLineItemInfo::GetBoolValueEx(prop, vdStyle));
}

void TVDTableItemInfo::Hiding() {
    TVDFullLineItemInfo::Hiding();
    {
        // As in the destructor, the editor is closed under vdtsDroppingInplace, and the flag is
        // down again before the cells are visited.
        const rtl::TFlagScope dropping(FState, vdtsDroppingInplace);
        CloseInplaceEditor(false);
    }
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        for (int32_t c = 0; c < GetColCount(); ++c) {
            if (TVDTableCellData *cell = GetCells(r, c)) {
                auto *data = static_cast<TCustomVDFormattedData *>(cell->GetVDData());
                data->Hiding();
                // A hidden table is not laid out: its cells keep no box and no lines of an
                // earlier layout, as those of a table never laid out have none.
                data->Deselect(nullptr, false);
                data->ClearTemporal();
                cell->FLeft = cell->FTop = cell->FWidth = cell->FHeight = 0;
            }
        }
    }
    if (auto *main = dynamic_cast<TCustomVDFormattedData *>(FRows->GetMainVDData())) {
        main->UnAssignXorDrawing(this);
        // The capture is dropped only if this table holds it; another item's capture in the same
        // document is left alone.
        if (main->FCaptureMouseItem == this) {
            main->FCaptureMouseItem = nullptr;
        }
    }
    Fmt->Clear();
}

// Searches row by row and stops at the first cell whose document holds the control. The three
// results are written only on success, so after false the caller's values are unchanged.
bool TVDTableItemInfo::GetCellWhichOwnsControl(ui::TControl *control, int32_t &row, int32_t &col,
                                               int32_t &itemNo) {
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        for (int32_t c = 0; c < GetColCount(); ++c) {
            TVDTableCellData *cell = GetCells(r, c);
            TCustomVDData *data = cell ? cell->GetVDData() : nullptr;
            const int32_t i = data ? data->FindControlItemNo(control) : -1;
            if (i >= 0) {
                row = r;
                col = c;
                itemNo = i;
                return true;
            }
        }
    }
    return false;
}

// The same search with the position thrown away, so it costs a walk over the cells at each call.
bool TVDTableItemInfo::OwnsControl(ui::TControl *control) {
    int32_t row = 0;
    int32_t col = 0;
    int32_t itemNo = 0;
    return GetCellWhichOwnsControl(control, row, col, itemNo);
}

} // namespace vizivodu
