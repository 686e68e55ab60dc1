// The table's component stream: the two wrapper components (TVDTableSW, TD), the table's and
// the cells' published properties, the cells list, the row lists, background pictures, and the
// table stream operations.
#include "vizivodu/formats/vdf/VDTable_Stream.h"

#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/formats/vdf/VDFHelpers.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_MainCells.h"
#include "vizivodu/tables/VDTable_Print.h"
#include "vizivodu/tables/VDTable_p.h"

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphic.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streaming.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace vizivodu {

namespace {
// The largest number of grid positions that ReadCellsResetting accepts from a stream. It is a
// variable because SetStreamTablePositionLimitForTesting can lower it, which lets a test reach the
// limit with a small table.
int64_t gStreamTablePositionLimit = MaxStreamTablePositions;
constexpr int64_t MaxTextTableLine = std::numeric_limits<int32_t>::max();
int64_t gTextTableLineLimit = MaxTextTableLine;
} // namespace

int64_t StreamTablePositionLimit() {
    return gStreamTablePositionLimit;
}

// Zero or a negative number brings back MaxStreamTablePositions, so a test can undo its own change
// without knowing the default. The value is shared by the whole program and stays until it is set
// again.
void SetStreamTablePositionLimitForTesting(int64_t positions) {
    gStreamTablePositionLimit = positions > 0 ? positions : MaxStreamTablePositions;
}

int64_t TextTableLineLimit() {
    return gTextTableLineLimit;
}

// As above, a number that is not positive restores the default, here the largest 32-bit signed
// integer.
void SetTextTableLineLimitForTesting(int64_t bytes) {
    gTextTableLineLimit = bytes > 0 ? bytes : MaxTextTableLine;
}

namespace {

// The four sides of a TVDBooleanRect under "VisibleBorders", read and written through the
// holder's copy.
class TVDBooleanRectProps : public rtl::TPersistent {
public:
    // Both functions are filled in by the constructor of the object that holds this one, and
    // neither may be called before that.
    std::function<TVDBooleanRect()> Get;
    std::function<void(const TVDBooleanRect &)> Set;

    static const rtl::TClassInfo &StaticClassInfo();
    const rtl::TClassInfo &ClassInfo() const override { return StaticClassInfo(); }
};

template <bool TVDBooleanRect::*Side> auto SideGetter() {
    return [](TVDBooleanRectProps &p) { return p.Get().*Side; };
}

template <bool TVDBooleanRect::*Side> auto SideSetter() {
    return [](TVDBooleanRectProps &p, bool value) {
        // The owner can only be given a whole rectangle, so one side is changed in a copy of the
        // current four. Reading Left as false over four true sides sets {false, true, true, true},
        // and the sides that the stream leaves out keep their values.
        TVDBooleanRect rect = p.Get();
        rect.*Side = value;
        p.Set(rect);
    };
}

const rtl::TClassInfo &TVDBooleanRectProps::StaticClassInfo() {
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<TVDBooleanRectProps>("TVDBooleanRect",
                                                &rtl::TPersistent::StaticClassInfo())
            .Bool("Left", SideGetter<&TVDBooleanRect::Left>(), SideSetter<&TVDBooleanRect::Left>())
            .Bool("Top", SideGetter<&TVDBooleanRect::Top>(), SideSetter<&TVDBooleanRect::Top>())
            .Bool("Right", SideGetter<&TVDBooleanRect::Right>(),
                  SideSetter<&TVDBooleanRect::Right>())
            .Bool("Bottom", SideGetter<&TVDBooleanRect::Bottom>(),
                  SideSetter<&TVDBooleanRect::Bottom>())
            .Build();
    return info;
}

// ---- Background pictures: the class name, then the picture as a block ----

bool CanStorePicture(const gfx::TGraphic *picture) {
    // WriteBackgroundImg uses the result of GraphicClassOf without testing it, so a picture must
    // pass this check first. PictureWriter does that for the pictures of both the table and its
    // cells.
    return picture != nullptr && !picture->Empty() && GraphicClassOf(*picture) != nullptr;
}

// The name is stored as a four-byte length and then its characters with no closing zero, so a name
// of seven letters puts 11 bytes before the picture block. ReadBackgroundImg reads in the same
// order.
void WriteBackgroundImg(rtl::TStream &stream, const gfx::TGraphic &picture) {
    const std::string_view className = GraphicClassOf(picture)->GetName();
    const auto length = static_cast<int32_t>(className.size());
    stream.WriteBuffer(&length, 4);
    stream.WriteBuffer(className.data(), length);
    VDFSavePictureBinary(stream, picture);
}

// An unknown class gives no picture; an empty block changes nothing.
void ReadBackgroundImg(rtl::TStream &stream,
                       const std::function<void(const gfx::TGraphic *)> &set) {
    if (stream.GetPosition() >= stream.GetSize()) {
        return;
    }
    int32_t length = 0;
    stream.ReadBuffer(&length, 4);
    // The length comes from the stream and is compared with the bytes that remain before any
    // memory is reserved for it. A length of 1000 with 20 bytes left throws here, and so does a
    // negative one, which would turn into a huge size in the cast below.
    if (length < 0 || length > stream.GetSize() - stream.GetPosition()) {
        throw rtl::EReadError(std::string_view("Invalid picture class name length"));
    }
    std::string className(static_cast<size_t>(length), '\0');
    stream.ReadBuffer(className.data(), length);
    // The class is looked up by its stored name. When it is not found, the receiver is given
    // nullptr in place of a picture and the bytes after the name stay unread.
    const TVDGraphicClass *graphicClass = GlobalGraphicHandler->GetGraphicClass(
        rtl::UnicodeString(className.begin(), className.end()));
    if (graphicClass == nullptr) {
        set(nullptr);
        return;
    }
    // The picture belongs to this function and is destroyed when it returns, so the receiver must
    // not keep the pointer it is given.
    std::unique_ptr<gfx::TGraphic> picture = TVDGraphicHandler::CreateGraphic(*graphicClass);
    VDFLoadPictureBinary(stream, *picture);
    set(picture.get());
}

// An empty function is returned when there is nothing to store; otherwise the result holds a plain
// pointer, so the picture has to live until the property has been written.
rtl::TStreamProc PictureWriter(const gfx::TGraphic *picture, bool store) {
    if (!store || !CanStorePicture(picture)) {
        return {};
    }
    return [picture](rtl::TStream &stream) { WriteBackgroundImg(stream, *picture); };
}

// The rows a stream of info holds: the heading rows first when asked, then the rectangle's.
// Only heading rows above the rectangle are repeated: a page part that begins with them (the
// first part of a table that continues) holds them once, as its own rows.
std::vector<int32_t> WrittenRows(TVDTableItemInfo &table, const TVDTableStreamSaveInfo &info) {
    // With two heading rows, a rectangle of three rows from row 5 gives 0, 1, 5, 6, 7. From row 1
    // the minimum cuts the heading to row 0, giving 0, 1, 2, 3, so no row appears twice. The
    // result is also the order in which the cells and the row lists are written.
    std::vector<int32_t> rows;
    if (info.SaveHeadingRows) {
        for (int32_t r = 0; r < std::min(table.GetRealHeadingRowCount(), info.TopRow); ++r) {
            rows.push_back(r);
        }
    }
    for (int32_t r = info.TopRow; r < info.TopRow + info.RowCount; ++r) {
        rows.push_back(r);
    }
    return rows;
}

// The printable document of the cell of its own at (row, col) in the table a part cuts.
TCellPtblVDData *PartCellData(const TVDTablePrintPart &part, int32_t row, int32_t col) {
    // The cast relies on the owner of a part being a TVDTablePrintInfo. A part without an owner
    // gives nullptr, and the cell is then written as a whole document.
    auto *print = static_cast<TVDTablePrintInfo *>(part.GetOwner());
    return print != nullptr ? print->CellAt(row, col) : nullptr;
}

} // namespace

// ---- The cell under "c" ----

class TVDCellProps : public rtl::TPersistent {
public:
    // The functions look at Cell when they are called, not now, so one object can serve cell after
    // cell. They also hold the address of this object: a copy of it would go on using the Cell of
    // the original.
    TVDCellProps() {
        VisibleBorders.Get = [this] { return Cell->GetVisibleBorders(); };
        VisibleBorders.Set = [this](const TVDBooleanRect &r) { Cell->SetVisibleBorders(r); };
    }
    static const rtl::TClassInfo &StaticClassInfo();
    const rtl::TClassInfo &ClassInfo() const override { return StaticClassInfo(); }
    void DefineProperties(rtl::TFiler &filer) override;

    // Not owned. WriteStreamCells and ReadStreamCell point it at the current cell before the
    // component is written or read, and the property functions below use it without a test for
    // nullptr.
    TVDTableCellData *Cell = nullptr;
    bool SavePictures = false;
    TVDBooleanRectProps VisibleBorders;
    // The stream operation writing the cell (nullptr while reading).
    const TVDTableStreamSaveInfo *Info = nullptr;

private:
    rtl::TStreamProc DataWriter(bool content);
};

namespace {

// The color properties of a cell share clNone as their default, so a cell without a color of its
// own adds nothing to the stream for them.
template <class G, class S>
void AddColor(rtl::TClassBuilder<TVDCellProps> &b, const char *name, G get, S set) {
    b.Int(name, get, set).Default(gfx::clNone).Idents(gfx::ColorIdents());
}

} // namespace

const rtl::TClassInfo &TVDCellProps::StaticClassInfo() {
    // Built once, at the first call, and shared afterwards. The property names are part of the
    // stream format, so renaming one cuts off the values saved under the old name. A value equal
    // to its default can be left out, and for that reason the defaults have to agree with what
    // ResetProperties gives a cell before reading.
    static const rtl::TClassInfo info = [] {
        using P = TVDCellProps;
        rtl::TClassBuilder<P> b("TVDTableCellData", &rtl::TPersistent::StaticClassInfo());
        AddColor(
            b, "Color", [](P &p) { return p.Cell->GetOwnColor(); },
            [](P &p, TColor v) { p.Cell->SetColor(v); });
        b.Int(
             "Opacity", [](P &p) { return p.Cell->GetOpacity(); },
             [](P &p, TVDOpacity v) { p.Cell->SetOpacity(v); })
            .Default(100000);
        AddColor(
            b, "BorderColor", [](P &p) { return p.Cell->GetBorderColor(); },
            [](P &p, TColor v) { p.Cell->SetBorderColor(v); });
        AddColor(
            b, "BorderLightColor", [](P &p) { return p.Cell->GetBorderLightColor(); },
            [](P &p, TColor v) { p.Cell->SetBorderLightColor(v); });
        b.Int(
             "BestWidth", [](P &p) { return p.Cell->GetBestWidth(); },
             [](P &p, TVDHTMLLength v) { p.Cell->SetBestWidth(v); })
            .Default(0);
        b.Int(
             "BestHeight", [](P &p) { return p.Cell->GetBestHeight(); },
             [](P &p, TVDStyleLength v) { p.Cell->SetBestHeight(v); })
            .Default(0);
        // Left out while all four borders are visible; one hidden side is enough to store the
        // object.
        b.Object("VisibleBorders", [](P &p) { return &p.VisibleBorders; }).Stored([](P &p) {
            return !p.Cell->GetVisibleBorders().IsAllEqual(true);
        });
        // The names stand in the order of the enumerators. A name put in at another place would
        // shift the meaning of those after it.
        b.Enum(
             "VAlign", [](P &p) { return p.Cell->GetVAlign(); },
             [](P &p, TVDCellVAlign v) { p.Cell->SetVAlign(v); },
             {"vdcTop", "vdcMiddle", "vdcBottom", "vdcVDefault"})
            .Default(vdcVDefault);
        b.Enum(
             "BackgroundStyle", [](P &p) { return p.Cell->GetBackgroundStyle(); },
             [](P &p, TVDItemBackgroundStyle v) { p.Cell->SetBackgroundStyle(v); },
             {"vdbsColor", "vdbsStretched", "vdbsTiled", "vdbsCentered"})
            .Default(vdbsColor);
        b.Str(
            "BackgroundImageFileName", [](P &p) { return p.Cell->GetBackgroundImageFileName(); },
            [](P &p, const rtl::UnicodeString &v) { p.Cell->SetBackgroundImageFileName(v); });
        b.Str(
            "Hint", [](P &p) { return p.Cell->GetHint(); },
            [](P &p, const rtl::UnicodeString &v) { p.Cell->SetHint(v); });
        b.Enum(
            "Rotation", [](P &p) { return p.Cell->GetRotation(); },
            [](P &p, TVDDocRotation v) { p.Cell->SetRotation(v); },
            {"vdrotNone", "vdrot90", "vdrot180", "vdrot270"});
        b.Str(
            "Tag", [](P &p) { return p.Cell->GetTag(); },
            [](P &p, const rtl::UnicodeString &v) { p.Cell->SetTag(v); });
        b.Set(
            "Options", [](P &p) { return p.Cell->GetCellOptions(); },
            [](P &p, TVDTableCellOptions v) { p.Cell->SetCellOptions(v); },
            {"vdtcoReverseLineOrder", "vdtcoUseVerticalFonts"});
        return b.Build();
    }();
    return info;
}

// A cell cut between pages holds only the page its part shows, as a sub-document block.
rtl::TStreamProc TVDCellProps::DataWriter(bool content) {
    // There are three outcomes: no data at all, the whole document of the cell, or a single page
    // of it when the cell is cut between pages. The returned functions run later, so they hold the
    // cell or the page data by address, and both must still exist then.
    TVDTableCellData &cell = *Cell;
    if (!content || !cell.HasData(true)) {
        return {};
    }
    TCellPtblVDData *pageData = Info != nullptr ? Info->CellPtblVDData : nullptr;
    if (pageData == nullptr || !pageData->HasPages()) {
        return [&cell](rtl::TStream &stream) { cell.SaveVDFSubDocument(stream); };
    }
    // The page number is copied now, because WriteStreamCells puts a new one into the same Info
    // for the next cell.
    return [data = pageData, page = Info->CellPage](rtl::TStream &stream) {
        // A number of 0 or less means that there is no page to store. The block is still written,
        // with nothing in it, so the Data property keeps its usual form.
        if (page <= 0) {
            VDFWriteBlock(stream, [] {});
            return;
        }
        // The function given to VDFWriteBlock has no result to return, so success is carried out
        // through this variable and tested once the block is complete.
        bool ok = false;
        VDFWriteBlock(
            stream, [&] { ok = data->SavePageAsVDF(stream, page, gfx::clNone, nullptr, nullptr); });
        if (!ok) {
            throw rtl::EWriteError(u"Error in writing VDF subdocument");
        }
    };
}

void TVDCellProps::DefineProperties(rtl::TFiler &filer) {
    TVDTableCellData &cell = *Cell;
    // WriteStreamCells sets this state for cells outside the selection. It holds back both the
    // document and the background picture, while the published properties of the cell are still
    // written.
    const bool content = !cell.State.Contains(vdstDoNotSaveContent);
    // The writer argument is worked out even when the filer is reading, and Info is nullptr then,
    // hence the test before it is used. NoCellDocuments is set by TVDTableItemInfo::Assign, which
    // copies the items of the cells itself.
    filer.DefineBinaryProperty(
        "Data", [&cell](rtl::TStream &stream) { cell.LoadVDFSubDocument(stream); },
        DataWriter(content && (Info == nullptr || !Info->NoCellDocuments)));
    filer.DefineBinaryProperty(
        "BackgroundImg",
        [&cell](rtl::TStream &stream) {
            ReadBackgroundImg(stream,
                              [&cell](const gfx::TGraphic *p) { cell.SetBackgroundImage(p); });
        },
        PictureWriter(cell.GetBackgroundImage(), content && SavePictures));
}

// The wrapper of the cell being written or read.
class TD : public rtl::TComponent {
public:
    // One object without an owner stands in for the cells of a whole stream in turn: it is a
    // member of TVDTableSW, is reached through CellWrapper, and from cell to cell mainly its
    // Props.Cell changes.
    TD() : rtl::TComponent(nullptr) {}
    static const rtl::TClassInfo &StaticClassInfo() {
        static const rtl::TClassInfo info =
            rtl::TClassBuilder<TD>("TD", &rtl::TComponent::StaticClassInfo())
                .Object("c", [](TD &d) { return &d.Props; })
                .Build();
        return info;
    }
    const rtl::TClassInfo &ClassInfo() const override { return StaticClassInfo(); }

    TVDCellProps Props;
};

// ---- The table under "T" ----

class TVDTableProps : public rtl::TPersistent {
public:
    explicit TVDTableProps(TVDTableItemInfo &table) : Table(table) {
        // As in TVDCellProps, these functions hold the address of this object, so it must not be
        // copied or moved. The table takes the four sides as separate arguments, not as a
        // rectangle.
        VisibleBorders.Get = [this] { return Table.GetVisibleBorders(); };
        VisibleBorders.Set = [this](const TVDBooleanRect &r) {
            Table.SetTableVisibleBorders(r.Left, r.Top, r.Right, r.Bottom);
        };
    }
    static const rtl::TClassInfo &StaticClassInfo();
    const rtl::TClassInfo &ClassInfo() const override { return StaticClassInfo(); }
    void DefineProperties(rtl::TFiler &filer) override;

    TVDTableItemInfo &Table;
    TVDBooleanRectProps VisibleBorders;

private:
    void DefineRowList(rtl::TFiler &filer, std::string_view name,
                       const std::function<int32_t(const TVDTableRow &)> &get,
                       const std::function<void(rtl::TReader &, int32_t row)> &read,
                       const std::function<void(rtl::TWriter &, int32_t value)> &write,
                       int32_t defaultValue);
};

namespace {

using TP = TVDTableProps;

void AddTableColors(rtl::TClassBuilder<TP> &b) {
    static constexpr std::pair<const char *, TVDTableColorProperty> colors[] = {
        {"Color", vdtcColor},
        {"BorderColor", vdtcBorderColor},
        {"BorderLightColor", vdtcBorderLightColor},
        {"CellBorderColor", vdtcCellBorderColor},
        {"CellBorderLightColor", vdtcCellBorderLightColor},
        {"VRuleColor", vdtcVRuleColor},
        {"HRuleColor", vdtcHRuleColor},
        {"HeadingRowColor", vdtcHeadingRowColor},
        {"LastRowColor", vdtcLastRowColor},
        {"OddRowsColor", vdtcOddRowsColor},
        {"EvenRowsColor", vdtcEvenRowsColor},
        {"FirstColumnColor", vdtcFirstColumnColor},
        {"LastColumnColor", vdtcLastColumnColor},
        {"OddColumnsColor", vdtcOddColumnsColor},
        {"EvenColumnsColor", vdtcEvenColumnsColor},
    };
    for (const auto &[name, index] : colors) {
        // A lambda cannot capture a structured binding before C++20, so the index is copied to a
        // plain variable. The copy also outlives the loop, which the getter and the setter need.
        const TVDTableColorProperty i = index;
        b.Int(
             name, [i](TP &p) { return p.Table.GetColor(i); },
             [i](TP &p, TColor v) { p.Table.SetColor(i, v); })
            .Default(TVDTableItemInfo::GetDefaultColorValue(i))
            .Idents(gfx::ColorIdents());
    }
}

// A table length with a default, through its getter and setter.
template <class G, class S>
void AddLength(rtl::TClassBuilder<TP> &b, const char *name, G get, S set, int32_t def) {
    // The getter and the setter are pointers to members of the table, copied into the lambdas and
    // called through std::invoke, which lets the same helper serve properties of the table
    // whatever class declares their accessors.
    b.Int(
         name, [get](TP &p) { return std::invoke(get, p.Table); },
         [set](TP &p, int32_t v) { std::invoke(set, p.Table, v); })
        .Default(def);
}

// Used for both the table's border and the borders of its cells, so the order has to follow
// TVDTableBorderStyle for the two properties at once.
const std::vector<std::string> BorderStyleNames = {"vdtbRaised", "vdtbLowered", "vdtbColor",
                                                   "vdtbRaisedColor", "vdtbLoweredColor"};

void AddTableOptions(rtl::TClassBuilder<TP> &b) {
    b.Set(
         "Options", [](TP &p) { return p.Table.GetTableOptions(); },
         [](TP &p, TVDTableOptions v) { p.Table.SetTableOptions(v); },
         {"vdtoEditing", "vdtoRowSizing", "vdtoColSizing", "vdtoRowSelect", "vdtoColSelect",
          "vdtoNoCellSelect", "vdtoRTFSaveCellPixelBestWidth", "vdtoRTFAllowAutofit",
          "vdtoHideGridLines", "vdtoOverlappingCorners", "vdtoCellBelowBorders",
          "vdtoIgnoreContentWidth", "vdtoIgnoreContentHeight"})
        .Default(VDTableDefaultOptions);
    b.Set(
         "PrintOptions", [](TP &p) { return p.Table.GetPrintOptions(); },
         [](TP &p, TVDTablePrintOptions v) { p.Table.SetPrintOptions(v); },
         {"vdtoHalftoneBorders", "vdtoRowsSplit", "vdtoWhiteBackground", "vdtoContinue"})
        .Default(VDTableDefaultPrintOptions);
}

void AddTablePaddings(rtl::TClassBuilder<TP> &b) {
    // The three padding properties divide the work so that CellPadding never appears together with
    // the other two. Paddings of 4 and 4 store CellPadding alone; 4 and 2 store both CellHPadding
    // and CellVPadding; 4 and 1 store just CellHPadding; 1 and 1 store nothing. A value left out
    // keeps what the reading table already has, so that table should start with paddings of 1.
    b.Int(
         "CellHPadding", [](TP &p) { return p.Table.GetCellHPadding(); },
         [](TP &p, int32_t v) { p.Table.SetCellHPadding(v); })
        .Stored([](TP &p) {
            const int32_t h = p.Table.GetCellHPadding();
            return h != p.Table.GetCellVPadding() && h != 1;
        });
    b.Int(
         "CellVPadding", [](TP &p) { return p.Table.GetCellVPadding(); },
         [](TP &p, int32_t v) { p.Table.SetCellVPadding(v); })
        .Stored([](TP &p) {
            const int32_t v = p.Table.GetCellVPadding();
            return v != p.Table.GetCellHPadding() && v != 1;
        });
    b.Int(
         "CellPadding", [](TP &p) { return p.Table.GetCellPadding(); },
         [](TP &p, int32_t v) { p.Table.SetCellPadding(v); })
        .Stored([](TP &p) {
            // This is the counterpart of the two conditions above: equal paddings are stored once,
            // here, unless they are 1.
            const int32_t h = p.Table.GetCellHPadding();
            return h == p.Table.GetCellVPadding() && h != 1;
        });
}

} // namespace

const rtl::TClassInfo &TVDTableProps::StaticClassInfo() {
    // Built once and shared by every table. As with the cells, the names and the order of
    // enumerators belong to the stream format, and changing a default changes what a stream
    // without that property means.
    static const rtl::TClassInfo info = [] {
        using T = TVDTableItemInfo;
        rtl::TClassBuilder<TP> b("TVDTableItemInfo", &rtl::TPersistent::StaticClassInfo());
        AddTableColors(b);
        AddLength(b, "HeadingRowCount", &T::GetHeadingRowCount, &T::SetHeadingRowCount, 0);
        AddLength(b, "RowBandSize", &T::GetRowBandSize, &T::SetRowBandSize, 1);
        AddLength(b, "ColBandSize", &T::GetColBandSize, &T::SetColBandSize, 1);
        AddLength(b, "Opacity", &T::GetOpacity, &T::SetOpacity, 100000);
        b.Enum(
             "BackgroundStyle", [](TP &p) { return p.Table.GetBackgroundStyle(); },
             [](TP &p, TVDItemBackgroundStyle v) { p.Table.SetBackgroundStyle(v); },
             {"vdbsColor", "vdbsStretched", "vdbsTiled", "vdbsCentered"})
            .Default(vdbsColor);
        AddTableOptions(b);
        AddLength(b, "BestWidth", &T::GetBestWidth, &T::SetBestWidth, 0);
        // The separators are CR LF unless changed.
        b.Str(
             "TextRowSeparator", [](TP &p) { return p.Table.GetTextRowSeparator(); },
             [](TP &p, const rtl::UnicodeString &v) { p.Table.SetTextRowSeparator(v); })
            .Stored([](TP &p) { return p.Table.GetTextRowSeparator() != u"\r\n"; });
        b.Str(
             "TextColSeparator", [](TP &p) { return p.Table.GetTextColSeparator(); },
             [](TP &p, const rtl::UnicodeString &v) { p.Table.SetTextColSeparator(v); })
            .Stored([](TP &p) { return p.Table.GetTextColSeparator() != u"\r\n"; });
        AddLength(b, "BorderWidth", &T::GetTableBorderWidth, &T::SetBorderWidth, 0);
        b.Enum(
             "BorderStyle", [](TP &p) { return p.Table.GetBorderStyle(); },
             [](TP &p, TVDTableBorderStyle v) { p.Table.SetBorderStyle(v); }, BorderStyleNames)
            .Default(vdtbRaised);
        AddLength(b, "BorderVSpacing", &T::GetBorderVSpacing, &T::SetBorderVSpacing, 2);
        AddLength(b, "BorderHSpacing", &T::GetBorderHSpacing, &T::SetBorderHSpacing, 2);
        b.Object("VisibleBorders", [](TP &p) { return &p.VisibleBorders; }).Stored([](TP &p) {
            return !p.Table.GetVisibleBorders().IsAllEqual(true);
        });
        AddTablePaddings(b);
        b.Enum(
             "CellBorderStyle", [](TP &p) { return p.Table.GetCellBorderStyle(); },
             [](TP &p, TVDTableBorderStyle v) { p.Table.SetCellBorderStyle(v); }, BorderStyleNames)
            .Default(vdtbLowered);
        AddLength(b, "CellBorderWidth", &T::GetCellBorderWidth, &T::SetCellBorderWidth, 0);
        AddLength(b, "CellVSpacing", &T::GetCellVSpacing, &T::SetCellVSpacing, 2);
        AddLength(b, "CellHSpacing", &T::GetCellHSpacing, &T::SetCellHSpacing, 2);
        AddLength(b, "VRuleWidth", &T::GetVRuleWidth, &T::SetVRuleWidth, 0);
        AddLength(b, "HRuleWidth", &T::GetHRuleWidth, &T::SetHRuleWidth, 0);
        b.Bool(
             "VOutermostRule", [](TP &p) { return p.Table.GetVOutermostRule(); },
             [](TP &p, bool v) { p.Table.SetVOutermostRule(v); })
            .Default(false);
        b.Bool(
             "HOutermostRule", [](TP &p) { return p.Table.GetHOutermostRule(); },
             [](TP &p, bool v) { p.Table.SetHOutermostRule(v); })
            .Default(false);
        return b.Build();
    }();
    return info;
}

// Stores one value per written row, or no list at all when the rows have the default value
// throughout. For rows 5, 6 and 7 with a page break before row 6 the list is false, true, false:
// the defaults are included, because a value is matched to its row by position alone.
void TVDTableProps::DefineRowList(rtl::TFiler &filer, std::string_view name,
                                  const std::function<int32_t(const TVDTableRow &)> &get,
                                  const std::function<void(rtl::TReader &, int32_t row)> &read,
                                  const std::function<void(rtl::TWriter &, int32_t value)> &write,
                                  int32_t defaultValue) {
    TVDTableStreamSaveInfo *info = Table.FStreamSaveInfo;
    const std::vector<int32_t> rows = info ? WrittenRows(Table, *info) : std::vector<int32_t>();
    const bool stored = std::any_of(rows.begin(), rows.end(), [&](int32_t r) {
        return get(*Table.GetRows().Get(r)) != defaultValue;
    });
    rtl::TWriterProc writeData;
    if (stored) {
        // The parameters are captured by reference, so this function has to run before
        // DefineRowList returns. The row numbers are copied.
        writeData = [&, rows](rtl::TWriter &writer) {
            writer.WriteListBegin();
            for (int32_t r : rows) {
                write(writer, get(*Table.GetRows().Get(r)));
            }
            writer.WriteListEnd();
        };
    }
    // Values past the table's last row are read and dropped.
    const auto readData = [this, read](rtl::TReader &reader) {
        // The first value belongs to the first row of the target rectangle, so a list loaded into
        // the middle of a table starts at TopRow and not at row 0.
        int32_t row = Table.FStreamSaveInfo ? Table.FStreamSaveInfo->TopRow : 0;
        reader.ReadListBegin();
        while (!reader.EndOfList()) {
            // A row number of -1 tells the callback to take the value and drop it. It must still
            // read from the stream, or the loop would not get to the end of the list.
            read(reader, row >= 0 && row < Table.GetRowCount() ? row : -1);
            ++row;
        }
        reader.ReadListEnd();
    };
    filer.DefineProperty(name, readData, writeData);
}

void TVDTableProps::DefineProperties(rtl::TFiler &filer) {
    TVDTableStreamSaveInfo *info = Table.FStreamSaveInfo;
    filer.DefineBinaryProperty(
        "BackgroundImg",
        [this](rtl::TStream &stream) {
            ReadBackgroundImg(stream,
                              [this](const gfx::TGraphic *p) { Table.SetBackgroundImage(p); });
        },
        PictureWriter(Table.GetBackgroundImage(), info != nullptr && info->SavePictures));
    // The cells come before the row lists on purpose. Reading them can replace the rows, and the
    // lists below compare each position with the row count of the table; placed earlier, they
    // would be applied to the old rows. The writer is given without a condition, so a table
    // without rows still stores its count of 0.
    filer.DefineProperty(
        "C", [this](rtl::TReader &reader) { Table.ReadStreamCells(reader); },
        [this](rtl::TWriter &writer) { Table.WriteStreamCells(writer); });
    DefineRowList(
        filer, "RowVAlign", [](const TVDTableRow &r) { return int32_t(r.VAlign); },
        [this](rtl::TReader &reader, int32_t row) {
            const int32_t value = reader.ReadInteger();
            // Checked before the row number, so a wrong value is refused even if it belongs to a
            // row that would be dropped.
            if (value < vdcTop || value > vdcVDefault) {
                throw rtl::EReadError(std::string_view("Invalid property value"));
            }
            if (row >= 0) {
                Table.SetRowVAlign(static_cast<TVDCellVAlign>(value), row);
            }
        },
        [](rtl::TWriter &writer, int32_t value) { writer.WriteInteger(value); }, vdcTop);
    DefineRowList(
        filer, "RowPageBreakBefore",
        [](const TVDTableRow &r) { return int32_t(r.PageBreakBefore); },
        [this](rtl::TReader &reader, int32_t row) {
            // Read before the row is tested, so that a dropped value is still taken out of the
            // list.
            const bool value = reader.ReadBoolean();
            if (row >= 0) {
                Table.SetRowPageBreakBefore(value, row);
            }
        },
        [](rtl::TWriter &writer, int32_t value) { writer.WriteBoolean(value != 0); }, 0);
    DefineRowList(
        filer, "RowKeepTogether", [](const TVDTableRow &r) { return int32_t(r.KeepTogether); },
        [this](rtl::TReader &reader, int32_t row) {
            const bool value = reader.ReadBoolean();
            if (row >= 0) {
                Table.SetRowKeepTogether(value, row);
            }
        },
        [](rtl::TWriter &writer, int32_t value) { writer.WriteBoolean(value != 0); }, 0);
}

// The stream's root: the table under "T" and the cell wrapper it owns.
class TVDTableSW : public rtl::TComponent {
public:
    // Lives on the stack for one stream operation and holds everything that the operation needs:
    // the properties of the table, and the wrapper that its cells pass through.
    explicit TVDTableSW(TVDTableItemInfo &table) : rtl::TComponent(nullptr), Props(table) {}
    static const rtl::TClassInfo &StaticClassInfo() {
        static const rtl::TClassInfo info =
            rtl::TClassBuilder<TVDTableSW>("TVDTableSW", &rtl::TComponent::StaticClassInfo())
                .Object("T", [](TVDTableSW &sw) { return &sw.Props; })
                .Build();
        return info;
    }
    const rtl::TClassInfo &ClassInfo() const override { return StaticClassInfo(); }

    TVDTableProps Props;
    TD Cells;
};

// ---- The cells list ----

void TVDTableItemInfo::WriteStreamCells(rtl::TWriter &writer) {
    // The form is the row count, the column count, and a list with an entry per cell: its column
    // span, its row span and its component. Positions inside a merged cell have no entry. A 2 x 2
    // grid whose top row is merged has three entries, with spans 2 and 1, then 1 and 1 twice; a
    // reader finds their positions from the spans.
    TVDTableStreamSaveInfo &info = *FStreamSaveInfo;
    // The table ignores the mouse while its cells are written.
    StartExport();
    // Runs on an exception as well, so a failed write does not leave the table in its export
    // state.
    const rtl::TScopeExit endExport([this]() noexcept { EndExport(); });
    const std::vector<int32_t> rows = WrittenRows(*this, info);
    writer.WriteInteger(static_cast<int64_t>(rows.size()));
    // Without rows the list and the column count are left out, and ReadStreamCells likewise stops
    // after reading 0.
    if (rows.empty()) {
        return;
    }
    writer.WriteInteger(info.ColCount);
    writer.WriteListBegin();
    // The number of repeated heading rows placed before the rectangle. Five written rows with a
    // RowCount of 3 give 2, so indexes 0 and 1 are headings and the rectangle begins at index 2.
    const auto headingCount = static_cast<int32_t>(rows.size()) - info.RowCount;
    const int32_t bottom = info.TopRow + info.RowCount;
    const int32_t right = info.LeftCol + info.ColCount;
    TD &td = *info.CellWrapper;
    // These two hold for the whole list and are set once; the cell, its print data and its page
    // are set anew for each entry.
    td.Props.SavePictures = info.SavePictures;
    td.Props.Info = &info;
    TVDTableMainCells mainCells(*FRows);
    for (int32_t i = 0; i < static_cast<int32_t>(rows.size()); ++i) {
        const int32_t r = rows[static_cast<size_t>(i)];
        for (int32_t c = info.LeftCol; c < right; ++c) {
            int32_t mRow = r;
            int32_t mCol = c;
            TVDTableCellData *cell = GetCells(r, c);
            // A merged cell that starts outside what is written goes at its first position
            // inside, once. Only the first row or column written can hold such a position: the
            // main cell is looked up there alone, by a walk over the rows in order (searched for
            // up and to the left at each position, a wide or tall merged cell made saving
            // quadratic in the table's size).
            const bool edge =
                info.Part != nullptr ? i == headingCount : r == info.TopRow || c == info.LeftCol;
            if (cell == nullptr && i >= headingCount && edge) {
                // The lookup moves forward through the rows. The loop suits it, because the
                // heading rows are left out and the rows of the rectangle come in growing order.
                mainCells.SeekRow(r);
                // Also puts the real position of the merged cell into mRow and mCol, which the
                // spans, the selection test and the print data below depend on. For a page part,
                // the cell is then written at its own first column; otherwise at the first
                // position it has inside the rectangle.
                TVDTableCellData *main = mainCells.Get(c, mRow, mCol);
                const bool first = info.Part != nullptr ? mCol == c
                                                        : r == std::max(mRow, info.TopRow) &&
                                                              c == std::max(mCol, info.LeftCol);
                cell = first ? main : nullptr;
            }
            if (cell == nullptr) {
                continue;
            }
            // The spans are cut to what lies inside the rectangle. A 3 x 3 cell at (1, 1), saved
            // in a rectangle that starts at (2, 2) and reaches far enough, is written at (2, 2)
            // with spans of 1 + 3 - 2 = 2 both ways. For a cell that starts here, mRow and mCol
            // are r and c, and its own spans are used unless they cross the edge.
            writer.WriteInteger(std::min(right - c, mCol + cell->GetColSpan() - c));
            writer.WriteInteger(std::min(bottom - r, mRow + cell->GetRowSpan() - r));
            // Without selected cells the rectangle is the edited cell, which keeps its content.
            const rtl::TFlagScope noContent(cell->State, vdstDoNotSaveContent,
                                            cell->State.Contains(vdstDoNotSaveContent) ||
                                                (info.SelectionOnly &&
                                                 FState.Contains(vdtsSelExists) &&
                                                 !IsCellSelected(mRow, mCol)));
            // The component reaches the cell through this pointer alone, so it must be set before
            // WriteComponent.
            td.Props.Cell = cell;
            // Cleared for every entry, or a cell could be written with the page data of the one
            // before it. Heading rows keep these values, since they are repeated whole.
            info.CellPtblVDData = nullptr;
            info.CellPage = 1;
            if (info.Part != nullptr && i >= headingCount) {
                // The print data is looked up by the place where the merged cell really starts,
                // not by the position it is written at.
                info.CellPtblVDData = PartCellData(*info.Part, mRow, mCol);
                info.CellPage = info.Part->ShownPage(mRow, mCol);
            }
            writer.WriteComponent(td);
        }
    }
    writer.WriteListEnd();
}

void TVDTableItemInfo::DropScreenStateForReading() {
    // The cells are about to be replaced: nothing may keep one open or call the table back.
    if (FRows->GetMainVDData()) {
        {
            // The flag covers just the closing of the editor and is restored before the next
            // steps.
            const rtl::TFlagScope dropping(FState, vdtsDroppingInplace);
            CloseInplaceEditor(false);
        }
        if (auto *main = dynamic_cast<TCustomVDFormattedData *>(FRows->GetMainVDData())) {
            main->UnAssignXorDrawing(this);
            main->ReleaseMouseCapture(this);
        }
    }
    // What follows refers to cells by pointer or by row and column, and would point at the wrong
    // cells, or at none, once they are replaced. An index of -1 stands for no cell.
    FLastCellMovedAbove = nullptr;
    FocusedCellRow = FocusedCellCol = -1;
    ChosenCellRow = ChosenCellCol = -1;
    FSelStartRow = FSelStartCol = -1;
    FSelRowOffs = FSelColOffs = 0;
    FState.Exclude(vdtsSelExists);
    Fmt->Clear();
}

// Reads what WriteStreamCells wrote. The screen state is dropped first, before the counts are even
// checked, so a stream that is refused here still closes an open cell editor and clears the
// selection.
void TVDTableItemInfo::ReadStreamCells(rtl::TReader &reader) {
    DropScreenStateForReading();
    TVDTableStreamSaveInfo &info = *FStreamSaveInfo;
    const int32_t rowCount = reader.ReadInteger();
    if (rowCount < 0) {
        throw rtl::EReadError(std::string_view("Wrong end of cells list"));
    }
    // Nothing follows a count of 0, neither a column count nor a list, so the table is emptied and
    // the reading ends here.
    if (rowCount == 0) {
        FRows->Reset(0, 0);
        return;
    }
    const int32_t colCount = reader.ReadInteger();
    if (colCount < 0) {
        throw rtl::EReadError(std::string_view("Wrong end of cells list"));
    }
    reader.ReadListBegin();
    // The grid is rebuilt from the stream when loading starts at the top left corner and a reset
    // is allowed. In other cases the table keeps its size and the cells are read over the existing
    // ones.
    if (info.TopRow != 0 || info.LeftCol != 0 || info.NoReset) {
        ReadCellsInPlace(reader, rowCount, colCount);
    } else {
        ReadCellsResetting(reader, rowCount, colCount);
    }
    // Both ways of reading stop when the grid is filled, so an entry that is left over means that
    // the spans and the counts do not agree.
    if (!reader.EndOfList()) {
        throw rtl::EReadError(std::string_view("Wrong end of cells list"));
    }
    reader.ReadListEnd();
}

void TVDTableItemInfo::ReadStreamCell(rtl::TReader &reader, TVDTableCellData &cell) {
    TD &td = *FStreamSaveInfo->CellWrapper;
    try {
        // A property equal to its default is missing from the stream. Without the reset, a cell
        // read in place would keep its old color or hint wherever the new one has the default.
        cell.ResetProperties();
        td.Props.Cell = &cell;
        reader.ReadComponent(&td);
    } catch (const rtl::Exception &) {
        // Lets the holder of the info see that the content of a cell failed, while the exception
        // itself goes on to the caller.
        FStreamSaveInfo->LoadResult = false;
        throw;
    }
}

// The grid is built from the entries, one new cell per entry, rather than as rowCount x
// colCount cells merged afterwards: a merged cell costs one entry, not one document per
// position it covers. The result is the same: an entry whose rectangle would cross a cell
// placed before keeps spans of 1, as the merge would refuse it.
void TVDTableItemInfo::ReadCellsResetting(rtl::TReader &reader, int32_t rowCount,
                                          int32_t colCount) {
    // Multiplied in 64 bits, because 100000 x 100000 does not fit in 32. A table without columns
    // counts as one column wide, so its rows are limited too. The check comes before the grid is
    // reset, so a table refused here still has its old cells.
    const int64_t positions = int64_t(rowCount) * std::max(colCount, 1);
    if (positions > StreamTablePositionLimit() || rowCount > MaxStreamTableRows) {
        throw rtl::EReadError(
            rtl::Format(rtl::UnicodeString(u"Table of %d x %d cells is too large to read"),
                        {rowCount, colCount}));
    }
    // The rows are made without columns and then given empty positions, which cost no document.
    // Cells are created below, as entries arrive.
    FRows->Reset(rowCount, 0);
    for (int32_t r = 0; r < rowCount; ++r) {
        for (int32_t c = 0; c < colCount; ++c) {
            FRows->Get(r)->InsertEmpty(c);
        }
    }
    // One flag per position, row after row: with four columns, position (2, 1) has index 2 * 4 + 1
    // = 9. A set flag means that a cell covers the position, either starting there or reaching
    // over it.
    std::vector<bool> covered(static_cast<size_t>(rowCount) * static_cast<size_t>(colCount));
    const auto at = [colCount](int32_t r, int32_t c) { return size_t(r) * size_t(colCount) + c; };
    // A read that fails part-way still leaves every position covered by one cell: the row it
    // stopped in is completed by one cell per run of open positions, and the rows after it are
    // one cell (the spans that reached into them end above it). A cell per open position cost a
    // short stream announcing a large table a document for every position it announced.
    const rtl::TScopeExit fill([&]() noexcept {
        // Finds the first row that still has an open position. This code also runs after a
        // successful read, when no such row exists and nothing is changed.
        int32_t stop = 0;
        while (stop < rowCount && std::all_of(covered.begin() + ptrdiff_t(at(stop, 0)),
                                              covered.begin() + ptrdiff_t(at(stop + 1, 0)),
                                              [](bool b) { return b; })) {
            ++stop;
        }
        if (stop == rowCount) {
            return;
        }
        // Cuts the cells that reach below the stopping row, so that the rows after it are free for
        // the one cell placed there. A cell from row 1 with a span of 4 covers rows 1 to 4;
        // stopped in row 2, it is left with 2 - 1 + 1 = 2.
        for (int32_t r = 0; r <= stop; ++r) {
            for (int32_t c = 0; c < colCount; ++c) {
                TVDTableCellData *cell = FRows->Get(r)->Get(c);
                if (cell && r + cell->FRowSpan - 1 > stop) {
                    cell->FRowSpan = stop - r + 1;
                }
            }
        }
        const auto place = [this](int32_t r, int32_t c, int32_t colSpan, int32_t rowSpan) {
            TVDTableRow *row = FRows->Get(r);
            row->Put(c, CreateCell(row));
            row->Get(c)->FColSpan = colSpan;
            row->Get(c)->FRowSpan = rowSpan;
        };
        // Open positions side by side share a cell. If columns 0 and 3 of five are covered, one
        // cell with a span of 2 goes to column 1 and one with a span of 1 to column 4.
        for (int32_t c = 0; c < colCount;) {
            if (covered[at(stop, c)]) {
                ++c;
                continue;
            }
            int32_t end = c;
            while (end < colCount && !covered[at(stop, end)]) {
                ++end;
            }
            place(stop, c, end - c, 1);
            c = end;
        }
        // With 10 rows and a stop in row 3, a single cell at row 4 spans the remaining 10 - 3 - 1
        // = 6 rows and the full width.
        if (stop + 1 < rowCount) {
            place(stop + 1, 0, colCount, rowCount - stop - 1);
        }
    });
    for (int32_t r = 0; r < rowCount; ++r) {
        // The stream holds no coordinates: an entry belongs to the next open position, from left
        // to right and from top to bottom. This matches the order of WriteStreamCells, which skips
        // the positions inside a merged cell.
        for (int32_t c = 0; c < colCount; ++c) {
            if (covered[at(r, c)]) {
                continue;
            }
            if (reader.EndOfList()) {
                throw rtl::EReadError(std::string_view("Wrong end of cells list"));
            }
            int32_t colSpan = reader.ReadInteger();
            int32_t rowSpan = reader.ReadInteger();
            // A span below 1 would leave even the cell's own position open, so it is refused
            // rather than corrected.
            if (colSpan < 1 || rowSpan < 1) {
                throw EViziVoduError(u"Parameters for cell merging are not correct");
            }
            // Spans that cross the edge of the table are cut, which also keeps the indexes into
            // the flags below within range.
            colSpan = std::min(colSpan, colCount - c);
            rowSpan = std::min(rowSpan, rowCount - r);
            // Looks for a position already taken. If a cell above covers (1, 2) and an entry at
            // (1, 0) asks for three columns, it falls back to 1 x 1, and (1, 1) expects an entry
            // of its own. Setting the spans to 1 also ends the outer loop through its condition.
            for (int32_t rr = r; rr < r + rowSpan && colSpan * rowSpan > 1; ++rr) {
                for (int32_t cc = c; cc < c + colSpan; ++cc) {
                    if (covered[at(rr, cc)]) {
                        colSpan = rowSpan = 1;
                        break;
                    }
                }
            }
            for (int32_t rr = r; rr < r + rowSpan; ++rr) {
                for (int32_t cc = c; cc < c + colSpan; ++cc) {
                    covered[at(rr, cc)] = true;
                }
            }
            TVDTableRow *row = FRows->Get(r);
            // The cell is in its row, with its spans set and its positions marked, before its
            // content is read. If that read throws, the code that completes the grid finds the
            // position filled and leaves the cell there.
            row->Put(c, CreateCell(row));
            TVDTableCellData &cell = *row->Get(c);
            cell.FColSpan = colSpan;
            cell.FRowSpan = rowSpan;
            ReadStreamCell(reader, cell);
        }
    }
}

// Reads the cells over an existing part of the table. The announced size must fit between the
// start position and the edges, since no rows or columns are added; the sums are taken in 64 bits
// so that a huge count cannot wrap round and pass.
void TVDTableItemInfo::ReadCellsInPlace(rtl::TReader &reader, int32_t rowCount, int32_t colCount) {
    const TVDTableStreamSaveInfo &info = *FStreamSaveInfo;
    if (info.TopRow < 0 || info.LeftCol < 0 || int64_t(info.TopRow) + rowCount > GetRowCount() ||
        int64_t(info.LeftCol) + colCount > GetColCount()) {
        throw rtl::EReadError(std::string_view("Wrong end of cells list"));
    }
    for (int32_t r = info.TopRow; r < info.TopRow + rowCount; ++r) {
        for (int32_t c = info.LeftCol; c < info.LeftCol + colCount; ++c) {
            // A position inside a merged cell has no cell and takes no entry from the stream.
            TVDTableCellData *cell = GetCells(r, c);
            if (cell == nullptr) {
                continue;
            }
            if (reader.EndOfList()) {
                throw rtl::EReadError(std::string_view("Wrong end of cells list"));
            }
            const int32_t colSpan = reader.ReadInteger();
            const int32_t rowSpan = reader.ReadInteger();
            try {
                // Merged before the content is read, so the positions taken by this cell are
                // skipped when the loop comes to them, as the writer skipped them.
                FRows->MergeCells(r, c, colSpan, rowSpan, true, true);
            } catch (const rtl::Exception &) {
                FStreamSaveInfo->LoadResult = false;
                throw;
            }
            ReadStreamCell(reader, *cell);
        }
    }
}

// ---- Stream operations ----

void TVDTableItemInfo::WriteStreamComponent(rtl::TStream &stream, TVDTableStreamSaveInfo &info) {
    // An info that is already set means that another stream operation of this table is running.
    // The two would share one pointer, so the second is refused.
    if (FStreamSaveInfo != nullptr) {
        throw EViziVoduError(u"ViziVodu Error");
    }
    TVDTableSW wrapper(*this);
    // Points into a local object, so CellWrapper must not be used after this call, although the
    // info itself belongs to the caller.
    info.CellWrapper = &wrapper.Cells;
    FStreamSaveInfo = &info;
    // Cleared on an exception too; otherwise each later save or load of this table would be
    // refused by the check above.
    const rtl::TScopeExit done([this]() noexcept { FStreamSaveInfo = nullptr; });
    rtl::TWriter writer(stream);
    writer.WriteRootComponent(wrapper);
}

void TVDTableItemInfo::ReadStreamComponent(rtl::TStream &stream, TVDTableStreamSaveInfo &info) {
    if (FStreamSaveInfo != nullptr) {
        throw EViziVoduError(u"ViziVodu Error");
    }
    // Declared first and therefore ended last, when the reader and the wrapper are gone and
    // FStreamSaveInfo is already cleared.
    const TVDTablePublicChange reading(*this, false);
    TVDTableSW wrapper(*this);
    info.CellWrapper = &wrapper.Cells;
    FStreamSaveInfo = &info;
    const rtl::TScopeExit done([this]() noexcept { FStreamSaveInfo = nullptr; });
    rtl::TReader reader(stream);
    reader.ReadRootComponent(wrapper);
}

void TVDTableItemInfo::SaveToStream(rtl::TStream &stream) {
    SaveRowsToStream(stream, 0, GetRowCount(), false);
}

void TVDTableItemInfo::SaveRowsToStream(rtl::TStream &stream, int32_t index, int32_t count,
                                        bool fragmentOnly) {
    SaveRectangleToStream(stream, index, 0, count, GetColCount(), false, fragmentOnly);
}

void TVDTableItemInfo::SaveRectangleToStream(rtl::TStream &stream, int32_t topRow, int32_t leftCol,
                                             int32_t rowCount, int32_t colCount, bool selectionOnly,
                                             bool fragmentOnly) {
    // An open cell has its items in the editor. They are lent back to the cell until this method
    // returns, so the stream gets the current content.
    const TInplaceItemsLent lent(*this);
    if (FStreamSaveInfo != nullptr) {
        throw EViziVoduError(u"ViziVodu Error");
    }
    // A count of 0 is allowed and gives a stream without rows or without cells. The sums use 64
    // bits so that a large count cannot overflow and slip under the limit.
    if (topRow < 0 || leftCol < 0 || rowCount < 0 || colCount < 0 ||
        int64_t(topRow) + rowCount > GetRowCount() || int64_t(leftCol) + colCount > GetColCount()) {
        throw EViziVoduError(u"Invalid row or column index");
    }
    TVDTableStreamSaveInfo info;
    info.TopRow = topRow;
    info.LeftCol = leftCol;
    info.RowCount = rowCount;
    info.ColCount = colCount;
    info.SelectionOnly = selectionOnly;
    TCustomVDData *document = FRows->GetMainVDData();
    // The choice comes from the options of the document that holds the table, so a table outside a
    // document is saved without its background pictures.
    info.SavePictures =
        document != nullptr && document->GetVDFOptions().Contains(vdfoSavePicturesBody);
    // Keeps the state if an outer operation has already set it, even when this call does not ask
    // for a fragment.
    const rtl::TFlagScope fragment(FState, vdtsSavingFragment,
                                   fragmentOnly || FState.Contains(vdtsSavingFragment));
    WriteStreamComponent(stream, info);
}

// A start at (0, 0) with allowReset replaces the whole grid by the one in the stream. Any other
// start, or allowReset as false, reads over existing cells, and the stream's rectangle then has to
// fit into the table from that position.
void TVDTableItemInfo::LoadFromStreamEx(rtl::TStream &stream, int32_t startRow, int32_t startCol,
                                        bool allowReset) {
    TVDTableStreamSaveInfo info;
    info.TopRow = startRow;
    info.LeftCol = startCol;
    info.NoReset = !allowReset;
    ReadStreamComponent(stream, info);
}

} // namespace vizivodu
