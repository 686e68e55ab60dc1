// Test support for tables: a table's grid as text, the grid rule as a check, cells filled with
// text, an editor holding a table and styles of its own, and a count of the system beeps.
#pragma once

#include "tests/vizivodu/editing/EditTestSupport.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/rtl/System.h"

#include <gtest/gtest.h>

#include <map>

#include <string>
#include <vector>

namespace vizivodu::test {

// The text of a cell: its text items in UTF-8, paragraphs joined by "+" ("" for one empty line).
std::string CellText(TCustomVDData &cell);

// Rows separated by " / ", positions by "|": a cell of its own shows its text and, when it
// spans, ":columns x rows"; "-" marks a covered position.
std::string DumpGrid(const TVDTableItemInfo &table);

// Every row holds ColCount positions, and every position is covered by exactly one cell, whose
// own position holds it while every other covered position is empty.
::testing::AssertionResult GridRuleHolds(const TVDTableItemInfo &table);

// The document's marker and sequence lists hold exactly its markers and sequence items (its
// tables' cells' too, an open cell's in its editor) in reading order, each showing the number a
// count from the start gives; its print-field list holds exactly its page fields; the same for
// the text of each note, which keeps lists of its own.
::testing::AssertionResult ListsMatchDocument(TCustomVDData &doc);

// Replaces a cell's content by one paragraph of text.
void SetCellText(TVDTableCellData &cell, std::u16string_view text, int32_t styleNo = 0,
                 int32_t paraNo = 0);

// Each cell of its own gets the text "<row><col>" ("00", "01", ...).
void FillWithPositions(TVDTableItemInfo &table);

// Adds the paragraph "before", a rows x cols table filled with positions, and "after".
void AddTableBetweenParagraphs(TCustomVDData &doc, int32_t rows, int32_t cols);

// The first table among the document's items; nullptr when it has none.
TVDTableItemInfo *FirstTableIn(TCustomVDData &doc);

// "before", a 2 x 2 table with the texts "00" .. "11", "after" in an editor; a Unicode text style
// and an indented paragraph style of their own; the caret in "before"; Start holds the VDF bytes.
class TTableStylesFixture : public TEditFixture {
public:
    TTableStylesFixture();
    TVDTableItemInfo &Table() { return static_cast<TVDTableItemInfo &>(*Doc().GetItem(1)); }
    int32_t TextStyle = 0;
    int32_t ParaStyle = 0;
    std::string Start;
};

// Counts the system beeps while it lives.
class TBeepCounter {
public:
    TBeepCounter();
    ~TBeepCounter();
    TBeepCounter(const TBeepCounter &) = delete;
    TBeepCounter &operator=(const TBeepCounter &) = delete;

    int Count = 0;
};

// A table that counts, per cell, the after-cell-background calls it gets.
class TBackgroundWatchingTable : public TVDTableItemInfo {
public:
    using TVDTableItemInfo::TVDTableItemInfo;
    void AfterCellBackground(gfx::TCanvas &, int32_t row, int32_t col,
                             const rtl::TRect &) override {
        ++Calls[{row, col}];
    }
    std::map<std::pair<int32_t, int32_t>, int> Calls;
};

} // namespace vizivodu::test
