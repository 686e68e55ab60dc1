// Cells laid out as their native bytes read back lay out: a cell that the document's deletions
// empty whole keeps one empty line, as a cell read or inserted without items gets one, and a
// hidden table's cells keep no layout.
#include "tests/vizivodu/tables/CellLayoutTestSupport.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/formats/rtf/read/VDRTFReader.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>

using namespace vizivodu;

namespace {

struct TCellEmptying {
    const char *Name;
    // Prepares cell (0, 0) when needed, then empties it.
    std::function<void(TVDTableCellData &)> Empty;
};

const TCellEmptying CellEmptyings[] = {
    {"DeleteItems", [](TVDTableCellData &cell) { cell.DeleteItems(0, cell.ItemCount()); }},
    {"DeleteItemsBeyondTheEnd", [](TVDTableCellData &cell) { cell.DeleteItems(0, 1000); }},
    {"DeleteSection",
     [](TVDTableCellData &cell) {
         cell.AddNL(u"more", 0, 0);
         cell.CreateItemCheckpoint(0, u"", false, u"whole");
         cell.DeleteSection(u"whole");
     }},
    {"RemoveListMarkerOfTheOnlyItem",
     [](TVDTableCellData &cell) {
         cell.Clear();
         cell.SetListMarkerInfo(-1, -1, 0, 1, 0, false);
         ASSERT_EQ(cell.ItemCount(), 1);
         cell.RemoveListMarker(0);
     }},
};

// The cells' layouts of a new editor that reads bytes.
std::string CellLayoutsReadBack(const std::string &bytes) {
    test::TEditFixture fresh;
    fresh.Doc().Clear();
    rtl::TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.SetPosition(0);
    uint32_t color = 0;
    EXPECT_TRUE(fresh.Doc().LoadVDFFromStream(stream, color, nullptr, nullptr));
    fresh.Format();
    std::string out;
    test::CellLayouts(fresh.Doc(), out);
    return out;
}

// "before", a 2 x 2 table and "after", laid out in f's editor; the table.
TVDTableItemInfo &LaidOutTable(test::TEditFixture &f) {
    f.Doc().Clear();
    test::AddTableBetweenParagraphs(f.Doc(), 2, 2);
    f.Format();
    return *test::FirstTableIn(f.Doc());
}

// The cells' layouts of f's document equal those its native bytes read back give.
void ExpectCellsLaidOutAsReadBack(test::TEditFixture &f) {
    std::string laidOut;
    test::CellLayouts(f.Doc(), laidOut);
    EXPECT_EQ(laidOut, CellLayoutsReadBack(f.VDFBytes()));
}

class CellEmptiedWhole : public ::testing::TestWithParam<TCellEmptying> {};

} // namespace

TEST_P(CellEmptiedWhole, KeepsAnEmptyLineLaidOutAsItsBytesReadBack) {
    test::TEditFixture f;
    TVDTableItemInfo &table = LaidOutTable(f);
    TVDTableCellData &cell = *table.GetCells(0, 0);
    GetParam().Empty(cell);
    f.Format();

    ASSERT_EQ(cell.ItemCount(), 1);
    EXPECT_TRUE(cell.GetItem(0)->IsText());
    EXPECT_EQ(cell.GetItemTextR(0), "");
    EXPECT_GT(cell.GetHeight(), 0);
    ExpectCellsLaidOutAsReadBack(f);
}

INSTANTIATE_TEST_SUITE_P(Deletions, CellEmptiedWhole, ::testing::ValuesIn(CellEmptyings),
                         [](const auto &info) { return std::string(info.param.Name); });

// Clear empties a cell for a builder that furnishes it anew: the cell's first paragraph is the
// builder's.
TEST(CellEmptiedWholeByClear, TakesTheBuildersParagraphsAlone) {
    test::TEditFixture f;
    f.Doc().Clear();
    test::AddTableBetweenParagraphs(f.Doc(), 1, 1);
    TVDTableCellData &cell = *test::FirstTableIn(f.Doc())->GetCells(0, 0);
    cell.Clear();
    cell.AddNL(u"title", 0, 0);
    EXPECT_EQ(test::CellText(cell), "title");
}

// A table hidden after it was laid out keeps no layout of its cells, as a table never laid out
// has none; shown again, it lays out as its bytes read back do.
TEST(HiddenTable, KeepsNoLayoutOfItsCellsAndLaysOutAgainWhenShown) {
    test::TEditFixture f;
    TVDTableItemInfo &table = LaidOutTable(f);
    const int32_t itemNo = f.Doc().GetItemNo(&table);
    const std::string shown = CellLayoutsReadBack(f.VDFBytes());
    for (const int32_t hidden : {1, 0}) {
        SCOPED_TRACE(hidden);
        ASSERT_TRUE(f.Editor->SetItemExtraIntProperty(itemNo, vdepHidden, hidden));
        f.Format();
        std::string laidOut;
        test::CellLayouts(f.Doc(), laidOut);
        EXPECT_EQ(laidOut, CellLayoutsReadBack(f.VDFBytes()));
        for (int32_t r = 0; r < table.GetRowCount(); ++r) {
            for (int32_t c = 0; c < table.GetColCount(); ++c) {
                EXPECT_EQ(table.GetCells(r, c)->GetBoxWidth() == 0, hidden == 1) << r << c;
            }
        }
    }
    std::string again;
    test::CellLayouts(f.Doc(), again);
    EXPECT_EQ(again, shown);
}

namespace {

// A load into a cell, from a stream or from a file holding the same bytes.
struct TCellLoad {
    const char *Name;
    std::function<bool(TVDTableCellData &, rtl::TStream &, const rtl::UnicodeString &)> Load;
};

void PrintTo(const TCellLoad &load, std::ostream *out) {
    *out << load.Name;
}

const TCellLoad CellLoads[] = {
    {"NativeStream",
     [](TVDTableCellData &cell, rtl::TStream &stream, const rtl::UnicodeString &) {
         uint32_t color = 0;
         TVDLayoutInfo layout;
         return cell.LoadVDFFromStream(stream, color, nullptr, &layout);
     }},
    {"NativeFile",
     [](TVDTableCellData &cell, rtl::TStream &, const rtl::UnicodeString &file) {
         uint32_t color = 0;
         return cell.LoadVDF(file, color, nullptr, nullptr);
     }},
    {"TextStream",
     [](TVDTableCellData &cell, rtl::TStream &stream, const rtl::UnicodeString &) {
         return cell.LoadTextFromStream(stream, 0, 0, false, 1252);
     }},
    {"TextFile",
     [](TVDTableCellData &cell, rtl::TStream &, const rtl::UnicodeString &file) {
         return cell.LoadText(file, 0, 0, true, 65001);
     }},
    {"UnicodeTextStream",
     [](TVDTableCellData &cell, rtl::TStream &stream, const rtl::UnicodeString &) {
         return cell.LoadTextFromStreamW(stream, 0, 0, false);
     }},
    {"UnicodeTextFile",
     [](TVDTableCellData &cell, rtl::TStream &, const rtl::UnicodeString &file) {
         return cell.LoadTextW(file, 0, 0, true);
     }},
    {"RTFStream",
     [](TVDTableCellData &cell, rtl::TStream &stream, const rtl::UnicodeString &) {
         return cell.LoadRTFFromStream(stream) == rtf_ec_OK;
     }},
    {"RTFFile", [](TVDTableCellData &cell, rtl::TStream &,
                   const rtl::UnicodeString &file) { return cell.LoadRTF(file) == rtf_ec_OK; }},
};

// What a load reads: nothing, a native header without items, bytes no reader takes, a native
// document and an RTF one each cut part-way; "missing" names no file (a stream load reads
// nothing then).
const char *const LoadedContents[] = {"empty",      "header",  "junk",
                                      "cut-native", "cut-rtf", "missing"};

std::string LoadedBytes(const std::string &content) {
    if (content == "header") {
        return "-8 1 0\r\n";
    }
    if (content == "junk") {
        return "\x01\x02\x03";
    }
    if (content == "cut-native") {
        test::TEditFixture source;
        source.Doc().Clear();
        source.Doc().AddNL(u"first", 0, 0);
        source.Doc().AddNL(u"second", 0, 0);
        source.Doc().AddNL(u"third", 0, 0);
        const std::string bytes = source.VDFBytes();
        return bytes.substr(0, bytes.size() * 2 / 3);
    }
    if (content == "cut-rtf") {
        return "{\\rtf1\\ansi one\\par {\\b two";
    }
    return "";
}

class CellLoadedWithNothing : public ::testing::TestWithParam<std::tuple<TCellLoad, const char *>> {
};

} // namespace

// A load into a cell that reads no items or fails part-way leaves the cell with its content or
// one empty line: never empty, 0 pixels high while its bytes read back one line high.
TEST_P(CellLoadedWithNothing, LeavesALineLaidOutAsItsBytesReadBack) {
    const auto &[load, content] = GetParam();
    test::TEditFixture f;
    TVDTableCellData &cell = *LaidOutTable(f).GetCells(0, 0);
    const std::string bytes = LoadedBytes(content);
    rtl::TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.SetPosition(0);
    const std::string file = testing::TempDir() + "cell_load." + load.Name + "." + content;
    std::remove(file.c_str());
    if (std::string(content) != "missing") {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    try {
        load.Load(cell, stream, rtl::Utf8ToUtf16(file));
    } catch (const rtl::Exception &) {
        // A refusal: the cell must still be whole.
    }
    std::remove(file.c_str());
    f.Format();

    EXPECT_GT(cell.ItemCount(), 0);
    EXPECT_GT(cell.GetHeight(), 0);
    ExpectCellsLaidOutAsReadBack(f);
}

INSTANTIATE_TEST_SUITE_P(Loads, CellLoadedWithNothing,
                         ::testing::Combine(::testing::ValuesIn(CellLoads),
                                            ::testing::ValuesIn(LoadedContents)),
                         [](const auto &info) {
                             std::string name = std::string(std::get<0>(info.param).Name) + "_" +
                                                std::get<1>(info.param);
                             std::erase(name, '-');
                             return name;
                         });

// A table's stream whose cell holds an empty document block, loaded into the table in place,
// leaves the cell its line too.
TEST(CellOfATableStreamLoadedWithNothing, KeepsALineLaidOutAsItsBytesReadBack) {
    test::TEditFixture f;
    TVDTableItemInfo &table = LaidOutTable(f);
    rtl::TMemoryStream tableStream, cellBlock;
    table.SaveToStream(tableStream);
    table.GetCells(0, 0)->SaveVDFSubDocument(cellBlock);
    std::string bytes(reinterpret_cast<const char *>(tableStream.GetMemory()),
                      static_cast<size_t>(tableStream.GetSize()));
    const std::string block(reinterpret_cast<const char *>(cellBlock.GetMemory()),
                            static_cast<size_t>(cellBlock.GetSize()));
    // The binary property's size, then the block: an empty block instead.
    const size_t at = bytes.find(block);
    ASSERT_NE(at, std::string::npos);
    ASSERT_GE(at, 4U);
    bytes.replace(at - 4, block.size() + 4, std::string("\x04\0\0\0\0\0\0\0", 8));
    rtl::TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.SetPosition(0);
    table.LoadFromStreamEx(stream, 0, 0, true);
    f.Format();

    EXPECT_EQ(test::CellText(*table.GetCells(0, 0)), "");
    EXPECT_EQ(table.GetCells(0, 0)->ItemCount(), 1);
    ExpectCellsLaidOutAsReadBack(f);
}
