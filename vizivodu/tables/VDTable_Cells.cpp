// Cells, rows and the rows of a table: construction, properties, lookups, the main-cell walk
// and the column queries.
#include "vizivodu/tables/VDTable_Cells.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/viewer/VDQuietItemMoves.h"

#include "platform/ui/WinControl.h"

#include <atomic>

namespace vizivodu {

// ---- Resolutions of the cells formatted in one go ----

namespace {

// Head of this thread's stack of scopes, null when none is alive. Each scope links to the one it
// replaced through FOuter, so scopes must be destroyed in the reverse order of their making, on
// the thread that made them.
thread_local TVDCellResolutionsScope *InnermostCellResolutions = nullptr;

} // namespace

TVDCellResolutionsScope::TVDCellResolutionsScope() : FOuter(InnermostCellResolutions) {
    InnermostCellResolutions = this;
}

TVDCellResolutionsScope::~TVDCellResolutionsScope() {
    InnermostCellResolutions = FOuter;
}

TVDCellResolutionsScope *TVDCellResolutionsScope::Current() {
    return InnermostCellResolutions;
}

// Answers only for the very canvas and graphic interface last given to Keep, compared by address.
// A hit copies the four resolutions and leaves the other fields of sad, such as its margins, as
// the caller had them; a miss leaves sad untouched.
bool TVDCellResolutionsScope::Find(const gfx::TCanvas &canvas, const TVDGraphicInterface &gi,
                                   TVDScreenAndDevice &sad) const {
    if (FCanvas != &canvas || FGI != &gi) {
        return false;
    }
    sad.ppixScreen = FSaD.ppixScreen;
    sad.ppiyScreen = FSaD.ppiyScreen;
    sad.ppixDevice = FSaD.ppixDevice;
    sad.ppiyDevice = FSaD.ppiyDevice;
    return true;
}

// Holds one pair at a time: a second canvas replaces the first, so cells that alternate between
// two canvases would be asked anew each time.
void TVDCellResolutionsScope::Keep(const gfx::TCanvas &canvas, const TVDGraphicInterface &gi,
                                   const TVDScreenAndDevice &sad) {
    FCanvas = &canvas;
    FGI = &gi;
    FSaD = sad;
}

// ---- Stored locations and formatting records ----

std::unique_ptr<TVDStoreSubVDData> TVDTableStoreSubVDData::Duplicate() const {
    return std::make_unique<TVDTableStoreSubVDData>(Row, Col);
}

// Orders by row, then by column: (1,5) against (2,0) gives -1, (2,3) against (2,1) gives 2. The
// cast is unchecked, so other must be a location in a table too.
int32_t TVDTableStoreSubVDData::Compare(const TVDStoreSubVDData &other) const {
    const auto &o = static_cast<const TVDTableStoreSubVDData &>(other);
    return Row != o.Row ? Row - o.Row : Col - o.Col;
}

void TVDTableItemFormattingInfo::Clear() {
    ColWidths.Clear();
    RowHeights.Clear();
    ColStarts.Clear();
    RowStarts.Clear();
}

void TVDTableItemFormattingInfo::QuickClear() {
    ColWidths.SetCount(0);
    RowHeights.SetCount(0);
    ColStarts.SetCount(0);
    RowStarts.SetCount(0);
}

// ---- Cell ----

TVDTableCellData::TVDTableCellData(TVDTableRow *row) : TVDItemFormattedData(row) {
    TVDTableCellData::ResetProperties();
    // Made before it takes its place in the grid (an operation splitting or inserting cells is
    // half done meanwhile): its first paragraph goes in unheard, as the items a merge moves do.
    const TVDQuietItemMoves quiet(*this, *this);
    // An empty text item of text style 0 and paragraph style 0: a new cell thus has one item from
    // the start, and HasData counts exactly this state as no data.
    AddNL(u"", 0, 0);
}

// Replaces the contents alone; colours, borders, best sizes and spans of the cell stay as they
// are.
void TVDTableCellData::ResetToEmptyParagraph(int32_t styleNo, int32_t paraNo) {
    const TVDQuietItemMoves quiet(*this, *this);
    Clear();
    AddNL(u"", styleNo, paraNo);
}

TVDTableCellData::~TVDTableCellData() {
    // The table remembers this cell by a plain pointer, which must not outlive it. A cell moved to
    // an undo list finds no table here, but MovingToUndoList has already cleared the pointer.
    if (TVDTableItemInfo *table = GetTable(); table && table->FLastCellMovedAbove == this) {
        table->FLastCellMovedAbove = nullptr;
    }
    // The cache knows the thumbnail by the cell's address, so the entry has to go while that
    // address still belongs to this cell.
    if (FBackground && FBackground->HasThumbnail()) {
        if (TVDThumbnailCache *cache = GetThumbnailCache()) {
            cache->RemoveThumbnail(this);
        }
    }
    // Clearing here, not in a base destructor, lets virtual calls made back to the cell while its
    // items go still reach the overrides of this class.
    Clear();
}

// The order matters: the cache, the table and the items are dealt with while the cell can still
// find its table, since GetTable goes through FList, which is nulled last. From then on
// ContainerUndoItem is the way to a document, the one that owns the undo list.
void TVDTableCellData::MovingToUndoList(TVDUndoInfo *container) {
    if (FBackground && FBackground->HasThumbnail()) {
        if (TVDThumbnailCache *cache = GetThumbnailCache()) {
            cache->RemoveThumbnail(this);
        }
        FBackground->FreeThumbnail();
    }
    if (TVDTableItemInfo *table = GetTable()) {
        table->RemoveCellFromLiveSpelling(this);
        if (table->FLastCellMovedAbove == this) {
            table->FLastCellMovedAbove = nullptr;
        }
    }
    // Detached, the cell reaches no list: a marker left listed would outlive its cell.
    for (int32_t i = 0; i < ItemCount(); ++i) {
        GetItem(i)->MovingToUndoList(i, this, container);
    }
    ContainerUndoItem = container;
    FList = nullptr;
}

// FList is not restored here; TVDTableRow::Put and InsertCell set it when the cell returns to a
// row. The container is forgotten before the items are told, so that what they ask of the cell no
// longer goes to the owner of the undo list.
void TVDTableCellData::MovingFromUndoList() {
    ContainerUndoItem = nullptr;
    for (int32_t i = 0; i < ItemCount(); ++i) {
        GetItem(i)->MovingFromUndoList(i, this);
    }
}

// Writes the fields directly, so no editor or main document is told, unlike with the setters.
// Spans, bounds, the cached position and the items are not touched.
void TVDTableCellData::ResetProperties() {
    FVisibleBorders.SetAll(true);
    FColor = gfx::clNone;
    FBorderColor = gfx::clNone;
    FBorderLightColor = gfx::clNone;
    FVAlign = vdcVDefault;
    FOpacity = 100000;
    State = {};
    FBestWidth = 0;
    FBestHeight = 0;
    FBackground.reset();
    FBackgroundImageFileName.clear();
    FHint.clear();
    FTag.clear();
    FRotation = vdrotNone;
    FOptions = {};
}

void TVDTableCellData::AssignAttributesFrom(const TVDTableCellData &cell, bool includeSize,
                                            int32_t divColSpan, int32_t divRowSpan) {
    FColor = cell.FColor;
    FBorderColor = cell.FBorderColor;
    FBorderLightColor = cell.FBorderLightColor;
    FVisibleBorders.Assign(cell.FVisibleBorders);
    FVAlign = cell.FVAlign;
    // The picture and the style go through the setters because FBackground exists only on demand:
    // they create it, or drop it once it is empty, for this cell alone.
    SetBackgroundImage(cell.GetBackgroundImage());
    SetBackgroundStyle(cell.GetBackgroundStyle());
    FBackgroundImageFileName = cell.FBackgroundImageFileName;
    FRotation = cell.FRotation;
    FOptions = cell.FOptions;
    FHint = cell.FHint;
    FTag = cell.FTag;
    // The divisors share the size among the cells a split makes, and must not be zero. A best
    // width of -50, a percentage, with divColSpan 2 gives -25 to each part.
    if (includeSize) {
        FBestWidth = cell.FBestWidth / divColSpan;
        FBestHeight = cell.FBestHeight / divRowSpan;
    }
}

void TVDTableCellData::CopyBounds(const TVDTableCellData &source) {
    FLeft = source.FLeft;
    FTop = source.FTop;
    FWidth = source.FWidth;
    FHeight = source.FHeight;
}

namespace {

// An open editor of the cell shows the background through its content; animated pictures keep
// the old background beneath them.
void CellBackgroundChanged(TVDTableCellData &cell) {
    // A detached cell, or one made while its table builds its rows, has nothing on screen to
    // refresh.
    TVDTableItemInfo *table = cell.GetTable();
    if (!table) {
        return;
    }
    if (ui::TWinControl *editor = cell.GetEditor()) {
        editor->Invalidate();
    }
    if (auto *main = dynamic_cast<TCustomVDFormattedData *>(table->GetRows().GetMainVDData())) {
        main->ResetAniBackground();
    }
}

} // namespace

gfx::TGraphic *TVDTableCellData::GetBackgroundImage() const {
    return FBackground ? FBackground->GetImage() : nullptr;
}

// A cell without a background object counts as vdbsColor, which is why setting that style on such
// a cell ends at the setter's first test and creates nothing.
TVDItemBackgroundStyle TVDTableCellData::GetBackgroundStyle() const {
    return FBackground ? FBackground->GetItemBackStyle() : vdbsColor;
}

// Compares pointers, not pictures: passing the cell's own image back does nothing, even if its
// contents changed meanwhile. Null on a cell without an image returns here too.
void TVDTableCellData::SetBackgroundImage(const gfx::TGraphic *value) {
    if (value == GetBackgroundImage()) {
        return;
    }
    if (!FBackground && value && !value->Empty()) {
        FBackground = std::make_unique<TVDBackground>(false);
    }
    if (FBackground) {
        FBackground->AssignImage(value, this, true, this);
        // Null or an empty picture can leave the background with nothing to keep. Dropping it
        // restores the rule that FBackground is null for a cell without one.
        if (FBackground->Empty()) {
            FBackground.reset();
        }
    }
    CellBackgroundChanged(*this);
}

// Hands the picture's ownership to the caller. Unlike PutBackgroundImage it tells neither an open
// editor nor the main document of the change.
std::unique_ptr<gfx::TGraphic> TVDTableCellData::TakeBackgroundImage() {
    return TVDBackground::TakeImageOf(FBackground, this, this);
}

// The counterpart of TakeBackgroundImage: the picture is moved in, not assigned. FBackground is
// passed as the pointer itself, so that the callee can create the object when the cell has none.
void TVDTableCellData::PutBackgroundImage(std::unique_ptr<gfx::TGraphic> image) {
    TVDBackground::PutImageInto(FBackground, std::move(image), this, this);
    CellBackgroundChanged(*this);
}

void TVDTableCellData::SetBackgroundStyle(TVDItemBackgroundStyle value) {
    if (value == GetBackgroundStyle()) {
        return;
    }
    if (!FBackground && value != vdbsColor) {
        FBackground = std::make_unique<TVDBackground>(false);
    }
    if (FBackground) {
        // The thumbnail was made for the old style. Its cache entry goes first, then the
        // thumbnail, both before the new style is set.
        if (FBackground->HasThumbnail()) {
            if (TVDThumbnailCache *cache = GetThumbnailCache()) {
                cache->RemoveThumbnail(this);
            }
            FBackground->FreeThumbnail();
        }
        FBackground->SetItemBackStyle(value);
        if (FBackground->Empty()) {
            FBackground.reset();
        }
    }
    CellBackgroundChanged(*this);
}

namespace {

// An editor open on the cell shows its colour and what shines through it; animated pictures
// keep backgrounds painted with the old colour, which they must drop.
void CellColorChanged(TVDTableCellData &cell) {
    TVDTableItemInfo *table = cell.GetTable();
    if (!table) {
        return;
    }
    if (cell.GetEditor()) {
        table->UpdateInplaceColor();
    } else if (auto *main =
                   dynamic_cast<TCustomVDFormattedData *>(table->GetRows().GetMainVDData())) {
        main->ResetAniBackground();
    }
}

} // namespace

void TVDTableCellData::SetColor(TColor value) {
    FColor = value;
    CellColorChanged(*this);
}

void TVDTableCellData::SetOpacity(TVDOpacity value) {
    FOpacity = value;
    CellColorChanged(*this);
}

// Null when the cell is in no row, so test FList or IsDetached before going through the result.
// The cast relies on cells being listed by table rows alone.
TVDTableRow *TVDTableCellData::GetRow() const {
    return static_cast<TVDTableRow *>(FList);
}

// Null for a detached cell and for one whose table is still building its rows, so callers have to
// test the result.
TVDTableItemInfo *TVDTableCellData::GetTable() const {
    if (IsDetached()) {
        return nullptr;
    }
    // The cells a table makes while it builds its rows are in no table yet: their first
    // paragraphs already tell the live-spelling thread of a change, which asks where they lie.
    const TVDTableRows *rows = GetRow()->GetRows();
    return rows->IsBuilding() ? nullptr : rows->GetTable();
}

// Gives -1, -1 for a cell without a table. Callers therefore test row >= 0, whatever they
// initialised their variables to.
void TVDTableCellData::GetPosition(int32_t &row, int32_t &col) const {
    row = col = -1;
    if (TVDTableItemInfo *table = GetTable()) {
        table->GetCellPosition(this, row, col);
    }
}

TCustomVDData *TVDTableCellData::Edit() {
    int32_t row = 0;
    int32_t col = 0;
    GetPosition(row, col);
    if (TVDTableItemInfo *table = GetTable(); table && row >= 0) {
        table->EditCell(row, col);
    }
    // Read after EditCell, not before: with an in-place editor open this is the editor's document,
    // which then holds the items, and not the cell.
    return GetVDData();
}

// A cell in no table yields item number -1 and the location (-1, -1), never a null location.
void TVDTableCellData::GetParentInfo(int32_t &parentItemNo,
                                     std::unique_ptr<TVDStoreSubVDData> &location) {
    int32_t row = 0;
    int32_t col = 0;
    GetPosition(row, col);
    location = std::make_unique<TVDTableStoreSubVDData>(row, col);
    TVDTableItemInfo *table = GetTable();
    parentItemNo = table ? table->GetMyItemNo() : -1;
}

// The hint passed in is ignored: the cell offers its own FHint to the parent, which may answer
// with another. If the parent is missing or answers with an empty string, FHint stands.
rtl::UnicodeString TVDTableCellData::GetItemHint(TCustomVDData &vdData, int32_t itemNo,
                                                 const rtl::UnicodeString &) {
    rtl::UnicodeString hint;
    if (TCustomVDData *parent = GetAbsoluteParentData()) {
        hint = parent->GetItemHint(vdData, itemNo, FHint);
    }
    return hint.empty() ? FHint : hint;
}

// Differs from GetCellColor in the two flags passed to the table and in the result type. Both fall
// back to the cell's own FColor when it has no table.
uint32_t TVDTableCellData::GetColor() {
    int32_t row = 0;
    int32_t col = 0;
    GetPosition(row, col);
    TVDTableItemInfo *table = GetTable();
    if (!table || row < 0) {
        return static_cast<uint32_t>(FColor);
    }
    return static_cast<uint32_t>(table->GetCellColor(row, col, true, true));
}

// Outside a TVDCellResolutionsScope every call asks the base. Inside one the first cell asks and
// the next ones copy its answer while canvas and graphic interface stay the same. As Find compares
// addresses only, a scope must not span a change of the canvas's resolution.
void TVDTableCellData::GetSaDForCanvas(gfx::TCanvas &canvas, TVDScreenAndDevice &sad) {
    TVDCellResolutionsScope *held = TVDCellResolutionsScope::Current();
    if (!held) {
        TVDItemFormattedData::GetSaDForCanvas(canvas, sad);
        return;
    }
    const TVDGraphicInterface &gi = GetVDStyle()->GetGraphicInterface();
    if (!held->Find(canvas, gi, sad)) {
        TVDItemFormattedData::GetSaDForCanvas(canvas, sad);
        held->Keep(canvas, gi, sad);
    }
}

TColor TVDTableCellData::GetCellColor() {
    int32_t row = 0;
    int32_t col = 0;
    GetPosition(row, col);
    TVDTableItemInfo *table = GetTable();
    return table && row >= 0 ? table->GetCellColor(row, col, false, false) : FColor;
}

bool TVDTableCellData::HasData(bool checkStyles) {
    const int32_t count = ItemCount();
    if (count != 1) {
        return count > 1;
    }
    TCustomVDItemInfo *item = GetItem(0);
    if (item->Checkpoint) {
        return true;
    }
    if (!item->IsText()) {
        return true;
    }
    if (!item->ItemText.empty()) {
        return true;
    }
    return checkStyles && (item->StyleNo != 0 || item->ParaNo != 0);
}

bool TVDTableCellData::CanClearCell() {
    // Protection of text lives in the styles; without a style object the cell is reported
    // clearable, and non-text items are not looked at either.
    TVDStyle *style = GetVDStyle();
    if (!style) {
        return true;
    }
    // While the cell is edited its items are lent to the editor's document, so the check has to
    // read them there.
    TCustomVDData *data = GetVDData();
    for (int32_t i = 0; i < data->ItemCount(); ++i) {
        TCustomVDItemInfo *item = data->GetItem(i);
        if (item->IsText()) {
            const int32_t styleNo = item->GetActualTextStyleNo(style);
            if (style->GetTextStyles().GetItem(styleNo).GetProtection().Contains(
                    vdprDeleteProtect)) {
                return false;
            }
        } else if (static_cast<TVDNonTextItemInfo *>(item)->DeleteProtect) {
            return false;
        }
    }
    return true;
}

// ---- Geometry ----

int32_t TVDTableCellData::HPad() {
    TVDTableItemInfo *table = GetTable();
    TVDStyle *style = GetVDStyle();
    return table && style ? style->GetAsPixels(table->GetCellHPadding()) : 0;
}

int32_t TVDTableCellData::VPad() {
    TVDTableItemInfo *table = GetTable();
    TVDStyle *style = GetVDStyle();
    return table && style ? style->GetAsPixels(table->GetCellVPadding()) : 0;
}

// Inner width, without the padding on both sides: FWidth 100 with a padding of 3 gives 94. Nothing
// stops the result from going below zero in a cell narrower than its paddings.
int32_t TVDTableCellData::GetWidth() {
    return FWidth - 2 * HPad();
}

int32_t TVDTableCellData::GetHeight() {
    return FHeight - 2 * VPad();
}

// The negated offset of the contents from the client area: padding 2, MyClientLeft 50 and FLeft 30
// give -82. GetVOffs does the same downwards and adds the shift of the vertical alignment.
int32_t TVDTableCellData::GetHOffs() {
    TVDTableItemInfo *table = GetTable();
    return -HPad() - (table ? table->MyClientLeft : 0) - FLeft;
}

int32_t TVDTableCellData::GetVOffs() {
    TVDTableItemInfo *table = GetTable();
    return -VPad() - (table ? table->MyClientTop : 0) - GetExtraVOffs() - FTop;
}

namespace {

// The main document's origin plus the table item's place in it.
rtl::TPoint TableOrigin(TVDTableItemInfo *table, bool ex) {
    // Stays (0, 0) when the cell has no table or the main data is not a formatted document. If the
    // item's coordinates are not known, the result is the document's origin alone.
    rtl::TPoint origin{};
    auto *main =
        table ? dynamic_cast<TCustomVDFormattedData *>(table->GetRows().GetMainVDData()) : nullptr;
    if (!main) {
        return origin;
    }
    origin = ex ? main->GetOriginEx() : main->GetOrigin();
    int32_t left = 0;
    int32_t top = 0;
    if (main->GetItemCoords(table->GetMyItemNo(), left, top)) {
        origin.X += left;
        origin.Y += top;
    }
    return origin;
}

} // namespace

rtl::TPoint TVDTableCellData::GetOrigin() {
    rtl::TPoint origin = TableOrigin(GetTable(), false);
    origin.X += HPad() + FLeft;
    origin.Y += VPad() + FTop + GetExtraVOffs();
    return origin;
}

rtl::TPoint TVDTableCellData::GetOriginEx() {
    rtl::TPoint origin = TableOrigin(GetTable(), true);
    origin.X += HPad() + FLeft;
    origin.Y += VPad() + FTop + GetExtraVOffs();
    return origin;
}

// The shift that aligns contents vertically, added by the origin methods to FTop and VPad. With
// FHeight 100, padding 5 and contents 40 high, vdcMiddle gives 30 - 5 = 25, so the contents start
// at 30, and vdcBottom gives 60 - 10 = 50, so they end at 95.
int32_t TVDTableCellData::GetExtraVOffs() {
    if (GetRotation() != vdrotNone) {
        return 0;
    }
    auto *data = static_cast<TCustomVDFormattedData *>(GetVDData());
    const int32_t h = data->DocumentHeight;
    // The editor's document includes the paddings in its height, 50 instead of 40 in that example,
    // so nothing is subtracted again: the middle is (100 - 50) / 2 = 25, the same shift as without
    // an editor.
    const bool edited = data != this;
    switch (GetRealVAlign()) {
    case vdcMiddle:
        return (FHeight - h) / 2 - (edited ? 0 : VPad());
    case vdcBottom:
        return FHeight - h - (edited ? 0 : 2 * VPad());
    default:
        return 0;
    }
}

int32_t TVDTableCellData::GetCellHeight() {
    TVDTableItemInfo *table = GetTable();
    // The option takes effect only for a cell with a best height; otherwise the contents still
    // count, or the cell would have no height at all.
    const bool ignoreContent =
        table && table->GetTableOptions().Contains(vdtoIgnoreContentHeight) && FBestHeight > 0;
    int32_t height = 0;
    if (!IsVerticalText() && !ignoreContent) {
        auto *data = static_cast<TCustomVDFormattedData *>(GetVDData());
        // The in-place editor's document has the paddings as its margins.
        height = data->DocumentHeight - (data != this ? 2 * VPad() : 0);
    }
    // The best height is a minimum: 60 pixels over contents of 40 give 60, over contents of 80
    // give 80, unless the contents are ignored. Vertical text without a best height leaves 0,
    // which TVDTableRow::GetHeight makes up for.
    if (FBestHeight > 0) {
        if (TVDStyle *style = GetVDStyle()) {
            height = std::max(height, style->GetAsPixels(FBestHeight));
        }
    }
    return height;
}

namespace {

std::atomic<int64_t> minWidthMeasures{0};

// Compares the margins as well, unlike TVDCellResolutionsScope::Find: a kept width is reused only
// if the whole device description matches.
bool SameDevice(const TVDScreenAndDevice &a, const TVDScreenAndDevice &b) {
    return a.ppixScreen == b.ppixScreen && a.ppiyScreen == b.ppiyScreen &&
           a.ppixDevice == b.ppixDevice && a.ppiyDevice == b.ppiyDevice &&
           a.LeftMargin == b.LeftMargin && a.RightMargin == b.RightMargin;
}

} // namespace

int64_t TVDTableCellData::MinWidthMeasuresForTesting() {
    // Relaxed order is enough, as the counter is a plain tally and no other data is published
    // through it.
    return minWidthMeasures.load(std::memory_order_relaxed);
}

// Every level of nested tables measures its cells several times while it lays out, and each
// measure goes down through all the levels below: kept for the pass, a cell is measured once.
int32_t TVDTableCellData::GetMinWidth(PVDScreenAndDevice sad, gfx::TCanvas &canvas) {
    // The first field tells a null sad from a device whose fields are all zero, which would
    // otherwise give equal keys.
    const TMinWidthKey key{sad == nullptr, sad ? *sad : TVDScreenAndDevice{}, &canvas};
    if (key.Screen != FMinWidthKey.Screen || key.Canvas != FMinWidthKey.Canvas ||
        !SameDevice(key.Sad, FMinWidthKey.Sad)) {
        FMinWidthKey = key;
        // The kept width belongs to another device or canvas; resetting the pass makes Get measure
        // again even within the same layout pass.
        FMinWidth.Pass = 0;
    }
    return FMinWidth.Get([&] {
        minWidthMeasures.fetch_add(1, std::memory_order_relaxed);
        return MeasureMinWidth(sad, canvas);
    });
}

int32_t TVDTableCellData::MeasureMinWidth(PVDScreenAndDevice sad, gfx::TCanvas &canvas) {
    auto *data = static_cast<TCustomVDFormattedData *>(GetVDData());
    if (data->ItemCount() == 0 || IsVerticalText()) {
        return 0;
    }
    TVDStyle *style = GetVDStyle();
    TCustomVDItemInfo *first = data->GetItem(0);
    if (data->ItemCount() == 1 && first->IsText() && first->ItemText.empty() && style) {
        const TParaInfo &para = style->GetParaStyles().GetItem(first->ParaNo);
        return style->GetAsDevicePixelsX(para.GetLeftIndent(), sad) +
               style->GetAsDevicePixelsX(para.GetRightIndent(), sad) +
               style->GetAsDevicePixelsX(para.GetFirstIndent(), sad);
    }
    const int32_t width = data->CalculateMinDocWidthPlus(0, sad, canvas);
    return width == 0 ? 10 : width;
}

// Works outwards: if the parent is itself a cell, this same method runs there and climbs on, so
// the coordinates kept at the outer levels are dropped too.
void TVDTableCellData::ResetSubCoords() {
    TVDItemFormattedData::ResetSubCoords();
    if (auto *parent = dynamic_cast<TCustomVDFormattedData *>(GetParentData())) {
        parent->ResetSubCoords();
    }
    if (TVDTableItemInfo *table = GetTable()) {
        table->ResetSubCoords();
    }
}

void TVDTableCellData::AdjustFocus(int32_t newFocusedItemNo, TCustomVDFormattedData *topLevelVDData,
                                   int32_t topLevelItemNo) {
    TVDItemFormattedData::AdjustFocus(newFocusedItemNo, topLevelVDData, topLevelItemNo);
    int32_t row = 0;
    int32_t col = 0;
    GetPosition(row, col);
    // Told after the base has moved the focus inside the cell. A cell with no place in a table
    // stops at the base's part.
    if (TVDTableItemInfo *table = GetTable(); table && row >= 0) {
        table->SetFocusedCell(row, col, topLevelItemNo, topLevelVDData);
    }
}

TVDVerticalAlign TVDTableCellData::GetVerticalAlign() {
    switch (GetRealVAlign()) {
    case vdcMiddle:
        return vdveraMiddle;
    case vdcBottom:
        return vdveraBottom;
    // Covers vdcTop and whatever else is neither middle nor bottom; vdcVDefault does not arrive
    // here, as GetRealVAlign resolves it.
    default:
        return vdveraTop;
    }
}

// The cell's own setting wins, then the row's, then the middle. FList is tested first because a
// detached cell has no row to ask: with its own setting at default it gets vdcMiddle.
TVDCellVAlign TVDTableCellData::GetRealVAlign() const {
    if (FVAlign != vdcVDefault) {
        return FVAlign;
    }
    if (FList && GetRow()->VAlign != vdcVDefault) {
        return GetRow()->VAlign;
    }
    return vdcMiddle;
}

bool TVDTableCellData::KeepTogether() {
    return FList && GetRow()->KeepTogether;
}

bool TVDTableCellData::UseVerticalFonts() {
    return IsVerticalText() && FOptions.Contains(vdtcoUseVerticalFonts);
}

// A table that is not yet an item of a document has no item number. Its cells then get no marker,
// sequence or print field list, so nothing in them is registered with a document too early.
bool TVDTableCellData::IsInDocument() {
    TVDTableItemInfo *table = GetTable();
    return table && table->GetMyItemNo() >= 0;
}

// Null is possible even with allowCreate true, when the cell is outside a document; callers have
// to expect it. The two list getters below follow the same rule.
TVDMarkerList *TVDTableCellData::GetMarkers(bool allowCreate) {
    if (!IsInDocument()) {
        return nullptr;
    }
    return TVDItemFormattedData::GetMarkers(allowCreate);
}

TVDSeqList *TVDTableCellData::GetSeqList(bool allowCreate) {
    if (!IsInDocument()) {
        return nullptr;
    }
    return TVDItemFormattedData::GetSeqList(allowCreate);
}

std::vector<TCustomVDItemInfo *> *TVDTableCellData::GetPrintFieldList(bool allowCreate) {
    if (!IsInDocument()) {
        return nullptr;
    }
    return TVDItemFormattedData::GetPrintFieldList(allowCreate);
}

void TVDTableCellData::ConvertToDifferentUnits(TVDStyleUnits newUnits, TVDStyle *vdStyle,
                                               bool convertItems) {
    TVDItemFormattedData::ConvertToDifferentUnits(newUnits, vdStyle, convertItems);
    FBestHeight = TVDStyle::GetAsDifferentUnits(vdStyle, FBestHeight, newUnits);
    // A negative best width is a percentage and has no units: -50 stays -50 whatever the units
    // are.
    if (FBestWidth > 0) {
        FBestWidth = TVDStyle::GetAsDifferentUnits(vdStyle, FBestWidth, newUnits);
    }
}

// ---- Row ----

TVDTableRow::TVDTableRow(int32_t nCols, TVDTableRows *rows) : FRows(rows) {
    SetCapacity(nCols);
    for (int32_t i = 0; i < nCols; ++i) {
        // The base's Add is named because the row's own Add, which takes no argument, makes a cell
        // itself.
        TVDDataList::Add(NewCell());
    }
}

TVDTableRow::~TVDTableRow() {
    // The cells are freed while they can still find their table.
    Clear();
}

// Asks the rows for the table, not a cell: TVDTableCellData::GetTable answers null during
// building, while this way CreateCell is used from the first row on.
std::unique_ptr<TVDTableCellData> TVDTableRow::NewCell() {
    TVDTableItemInfo *table = FRows ? FRows->GetTable() : nullptr;
    return table ? table->CreateCell(this) : std::make_unique<TVDTableCellData>(this);
}

// Relinks the cell to this row, since its table, position and alignment are all found through
// FList. A null cell is allowed and marks a slot covered by a merged cell.
void TVDTableRow::Put(rtl::Integer index, std::unique_ptr<TVDTableCellData> cell) {
    if (cell) {
        cell->FList = this;
    }
    TVDDataList::Put(index, std::move(cell));
}

std::unique_ptr<TVDTableCellData> TVDTableRow::ReleaseCell(rtl::Integer index) {
    std::unique_ptr<TVDItemFormattedData> data = Release(index);
    // The downcast holds because the row's own methods put nothing but TVDTableCellData into the
    // list.
    return std::unique_ptr<TVDTableCellData>(static_cast<TVDTableCellData *>(data.release()));
}

TVDTableCellData *TVDTableRow::Add() {
    std::unique_ptr<TVDTableCellData> cell = NewCell();
    TVDTableCellData *result = cell.get();
    TVDDataList::Add(std::move(cell));
    return result;
}

TVDTableCellData *TVDTableRow::Insert(rtl::Integer index) {
    std::unique_ptr<TVDTableCellData> cell = NewCell();
    TVDTableCellData *result = cell.get();
    TVDDataList::Insert(index, std::move(cell));
    return result;
}

// The null slot must lie within the spans of some cell by the time GetMainCell is asked for it, as
// that walk has no stop of its own for a slot nobody covers.
void TVDTableRow::InsertEmpty(rtl::Integer index) {
    TVDDataList::Insert(index, nullptr);
}

void TVDTableRow::InsertCell(rtl::Integer index, std::unique_ptr<TVDTableCellData> cell) {
    if (cell) {
        cell->FList = this;
    }
    TVDDataList::Insert(index, std::move(cell));
}

TCustomVDData *TVDTableRow::GetParentVDData() const {
    return FRows ? FRows->GetMainVDData() : nullptr;
}

TVDStyleLength TVDTableRow::GetBestHeight() const {
    TVDStyleLength result = 0;
    for (rtl::Integer i = 0; i < GetCount(); ++i) {
        const TVDTableCellData *cell = Get(i);
        // The height of a cell that spans rows is shared among them, so it says nothing about this
        // row alone. Covered slots are null and skipped.
        if (cell && cell->GetRowSpan() <= 1 && cell->GetBestHeight() > result) {
            result = cell->GetBestHeight();
        }
    }
    return result;
}

int32_t TVDTableRow::GetHeight() const {
    int32_t result = 0;
    for (rtl::Integer i = 0; i < GetCount(); ++i) {
        TVDTableCellData *cell = Get(i);
        if (cell && cell->GetRowSpan() <= 1) {
            result = std::max(result, cell->GetCellHeight());
        }
    }
    // Keeps a row from collapsing when nothing in it has a height, for instance when all its slots
    // belong to cells merged from above.
    return result == 0 ? 10 : result;
}

// rowIndex is this row's own index, as the row does not know it. With rowIndex 2, firstRow 1 and
// rowCount 3 the range ends at row 3: a cell spanning 2 rows ends there and counts, one spanning 3
// ends at row 4 and does not.
bool TVDTableRow::HasCellEndingWithin(int32_t rowIndex, int32_t firstRow, int32_t rowCount) const {
    if (rowIndex < firstRow) {
        return false;
    }
    for (rtl::Integer i = 0; i < GetCount(); ++i) {
        const TVDTableCellData *cell = Get(i);
        if (cell && firstRow + rowCount - 1 >= rowIndex + cell->GetRowSpan() - 1) {
            return true;
        }
    }
    return false;
}

// ---- Rows ----

TVDTableRows::TVDTableRows(int32_t nRows, int32_t nCols, TCustomVDData *mainVDData,
                           TVDTableItemInfo *table)
    : FMainVDData(mainVDData), FTable(table) {
    // While this is set the new cells' GetTable answers null, so nothing they do on creation
    // reaches a table whose rows do not exist yet.
    FBuilding = true;
    Reset(nRows, nCols);
    FBuilding = false;
}

TVDTableRows::~TVDTableRows() {
    // Frees the rows while this object is still whole, because the destructors of the cells go
    // through it to find their table.
    Clear();
}

std::unique_ptr<TVDTableRow> TVDTableRows::NewRow(int32_t nCols) {
    return std::make_unique<TVDTableRow>(nCols, this);
}

void TVDTableRows::Reset(int32_t nRows, int32_t nCols) {
    Clear();
    SetCapacity(nRows);
    for (int32_t i = 0; i < nRows; ++i) {
        TVDList::Add(NewRow(nCols));
    }
}

bool TVDTableRows::Empty() const {
    // The first row speaks for all: rows have equal counts, with merged slots kept as null
    // entries. GetColCount relies on the same rule.
    return GetCount() == 0 || Get(0)->GetCount() == 0;
}

TVDTableRow *TVDTableRows::Add(int32_t nCols) {
    std::unique_ptr<TVDTableRow> row = NewRow(nCols);
    TVDTableRow *result = row.get();
    TVDList::Add(std::move(row));
    return result;
}

TVDTableRow *TVDTableRows::Insert(rtl::Integer index, int32_t nCols) {
    std::unique_ptr<TVDTableRow> row = NewRow(nCols);
    TVDTableRow *result = row.get();
    TVDList::Insert(index, std::move(row));
    return result;
}

void TVDTableRows::InsertRow(rtl::Integer index, std::unique_ptr<TVDTableRow> row) {
    // The row must not be null here, unlike in Put. Its cells reach their table through this link,
    // so a row coming from elsewhere needs it renewed.
    row->FRows = this;
    TVDList::Insert(index, std::move(row));
}

void TVDTableRows::Put(rtl::Integer index, std::unique_ptr<TVDTableRow> row) {
    if (row) {
        row->FRows = this;
    }
    TVDList::Put(index, std::move(row));
}

int32_t TVDTableRows::GetColCount() const {
    return GetCount() == 0 ? 0 : Get(0)->GetCount();
}

// Finds the cell covering a slot, and its position. Say a 2 by 2 cell stands at (1,1) and (2,2) is
// asked: row 2 leads left to the cell at column 0, which does not reach column 2; row 1 leads to
// (1,1), where 2 - 1 is below both spans, so mRow and mCol become 1.
TVDTableCellData *TVDTableRows::GetMainCell(int32_t aRow, int32_t aCol, int32_t &mRow,
                                            int32_t &mCol) const {
    mRow = aRow;
    mCol = aCol;
    if (TVDTableCellData *cell = Cell(mRow, mCol)) {
        return cell;
    }
    // Ends only by finding a cell, so each null slot has to be covered by a span. An edit of the
    // grid must restore that before anything calls this.
    while (true) {
        TVDTableRow *row = Get(mRow);
        while (mCol > 0 && row->Get(mCol) == nullptr) {
            --mCol;
        }
        TVDTableCellData *cell = row->Get(mCol);
        // The nearest cell to the left may be an unrelated neighbour, so its spans must reach the
        // slot asked for; if they do not, the search resumes one row up from the original column.
        if (cell && aCol - mCol < cell->GetColSpan() && aRow - mRow < cell->GetRowSpan()) {
            return cell;
        }
        mCol = aCol;
        --mRow;
    }
}

TVDTableCellData *TVDTableRows::PlaceNewCell(int32_t row, int32_t col, int32_t colSpan,
                                             int32_t rowSpan) {
    return PlaceCell(row, col, colSpan, rowSpan, Get(row)->NewCell());
}

// Sets the spans and cached position but does not empty the other slots the spans cover; that is
// left to the caller. The cell must not be null, as it is read back and written to.
TVDTableCellData *TVDTableRows::PlaceCell(int32_t row, int32_t col, int32_t colSpan,
                                          int32_t rowSpan, std::unique_ptr<TVDTableCellData> cell) {
    TVDTableRow *list = Get(row);
    list->Put(col, std::move(cell));
    TVDTableCellData *placed = list->Get(col);
    placed->FColSpan = colSpan;
    placed->FRowSpan = rowSpan;
    placed->FCachedRow = row;
    placed->FCachedCol = col;
    return placed;
}

int32_t TVDTableRows::GetColMinWidth(int32_t col, PVDScreenAndDevice sad,
                                     gfx::TCanvas &canvas) const {
    int32_t result = 0;
    for (rtl::Integer r = 0; r < GetCount(); ++r) {
        TVDTableCellData *cell = Cell(r, col);
        // A merged cell's width is spread over several columns, so it sets no minimum for this one
        // alone.
        if (cell && cell->GetColSpan() <= 1) {
            result = std::max(result, cell->GetMinWidth(sad, canvas));
        }
    }
    return result;
}

TVDHTMLLength TVDTableRows::GetColBestWidth(int32_t col) const {
    TVDHTMLLength result = 0;
    for (rtl::Integer r = 0; r < GetCount(); ++r) {
        const TVDTableCellData *cell = Cell(r, col);
        if (!cell || cell->GetColSpan() > 1) {
            continue;
        }
        // A single percentage makes the whole column answer 0, whatever the other cells ask: 100,
        // -30, 200 give 0, while 100 and 200 alone give 200. GetColPercentWidth handles the
        // percentages.
        if (cell->GetBestWidth() < 0) {
            return 0;
        }
        result = std::max(result, cell->GetBestWidth());
    }
    return result;
}

int32_t TVDTableRows::GetColPercentWidth(int32_t col, int32_t totalWidth) const {
    int32_t result = 0;
    for (rtl::Integer r = 0; r < GetCount(); ++r) {
        const TVDTableCellData *cell = Cell(r, col);
        if (cell && cell->GetColSpan() <= 1 && cell->GetBestWidth() < 0) {
            // A best width of -25 in a total of 400 gives 100. The product is taken in 64 bits,
            // since a large total times the percentage could overflow 32, and the fraction is
            // dropped.
            result = std::max(
                result, static_cast<int32_t>(int64_t{totalWidth} * -cell->GetBestWidth() / 100));
        }
    }
    return result;
}

bool TVDTableRows::ColHasPercentWidth(int32_t col) const {
    const int32_t colCount = GetColCount();
    for (rtl::Integer r = 0; r < GetCount(); ++r) {
        const TVDTableCellData *cell = Cell(r, col);
        // The slot where a merged cell starts does not count, even if its width is a percentage:
        // the cell is credited to the last column of its span instead.
        if (cell) {
            if (cell->GetColSpan() <= 1 && cell->GetBestWidth() < 0) {
                return true;
            }
            continue;
        }
        int32_t mRow = 0;
        int32_t mCol = 0;
        // For a cell at column 1 spanning 3 with width -40, column 2 finds the same cell again at
        // column 3 and passes on; column 3 is where the span ends, so only that column reports the
        // percentage.
        const TVDTableCellData *main = GetMainCell(r, col, mRow, mCol);
        if (main->GetBestWidth() >= 0) {
            continue;
        }
        // The merged cell's span ends in this column.
        if (col == colCount - 1 || Cell(r, col + 1) != nullptr) {
            return true;
        }
        int32_t nRow = 0;
        int32_t nCol = 0;
        // The next slot is covered as well, but perhaps by another merged cell; a different main
        // cell means that this one's span ends here.
        if (GetMainCell(r, col + 1, nRow, nCol) != main) {
            return true;
        }
    }
    return false;
}

} // namespace vizivodu
