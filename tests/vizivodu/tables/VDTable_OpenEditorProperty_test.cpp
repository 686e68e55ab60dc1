// A property test of the table's public operations called while a cell editor is open on a random
// cell: merging, unmerging, splitting, rows and columns inserted and deleted, the cell setters and
// typing, with undo and redo between them and undo limits 0 to 3. After every step every cell's
// text matches a plain model of the grid, undo and redo give back the states before and after,
// the document's marker and sequence lists name what it holds, and (in the sanitizer build)
// nothing freed is touched.
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "tests/vizivodu/tables/TableModel.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/tables/VDTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace vizivodu;
using test::TTableModel;

namespace {

// Upper bound for rows and for columns. Insert and Split give up the step when the result would
// pass it, so the grid stays small over a long run.
constexpr int32_t MaxSide = 6;

// One undoable step: the table before and after it, and the undo group it belongs to (the
// characters typed in one cell before anything else happens share one).
struct TStep {
    std::string Before;
    std::string After;
    // Trim drops all steps of a group together, as the undo list does with its groups.
    int32_t Group = 0;
    // Tells Undo and Redo whether the group is live again after the step is undone or redone.
    bool Typing = false;
};

// Drives the table and a plain record of its history side by side. Each operation changes a copy
// of the model and the real table, then compares them; Done and Undone hold the steps the editor's
// undo and redo are expected to offer, so they must be trimmed and cleared exactly when the
// editor's own lists are.
class TOpenEditorSteps : public test::TInplaceFixture {
public:
    TOpenEditorSteps(uint32_t seed, int32_t undoLimit)
        : test::TInplaceFixture(1, 1), Rng(seed), Limit(undoLimit) {
        // Fill puts a marker of list style 0 into every cell, so that style has to exist first.
        if (F.Style.GetListStyles().GetCount() == 0) {
            F.Style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
        }
        F.Doc().Clear();
        F.Doc().AddNL(u"before", 0, 0);
        auto table = TVDTableItemInfo::CreateEx(3, 3, &F.Doc());
        for (int32_t r = 0; r < 3; ++r) {
            for (int32_t c = 0; c < 3; ++c) {
                Fill(*table->GetCells(r, c), std::to_string(r) + std::to_string(c));
            }
        }
        // The raw pointer is taken before the move, which leaves the unique_ptr empty; the
        // document owns the table from then on.
        Table = table.get();
        F.Doc().AddItem(u"", std::move(table));
        F.Doc().AddNL(u"after", 0, 0);
        F.Editor->Format();
        F.Editor->SetUndoLimit(Limit);
        // Building the document must not count as history: Done starts empty, and Undo asserts
        // that the editor has something to undo only when Done has.
        F.Doc().UndoList->Clear();
    }

    // One random step, and the checks after it.
    void Step() {
        // An earlier step may have closed the editor, so one is opened when there is none, and
        // otherwise in one step out of three to move to another cell.
        if (!Editor() || Pick(3) == 0) {
            OpenOnRandomCell();
        }
        ASSERT_NE(Editor(), nullptr) << Trace;
        // Both are taken after the cell is opened and before the change, so they show the state an
        // undo has to return to.
        const std::string before = Snapshot();
        const TTableModel model = TTableModel::Of(*Table);
        // Thirteen equally likely draws: merging has two of them, and redo is the default, reached
        // by 12 alone.
        switch (Pick(13)) {
        case 0:
        case 1:
            return Merge(before, model);
        case 2:
            return Unmerge(before, model);
        case 3:
            return Split(before, model, true);
        case 4:
            return Split(before, model, false);
        case 5:
            return Insert(before, model, true);
        case 6:
            return Insert(before, model, false);
        case 7:
            return Delete(before, model, true);
        case 8:
            return Delete(before, model, false);
        case 9:
            return SetProperty(before);
        case 10:
            return Type(before, model);
        case 11:
            return Undo();
        default:
            return Redo();
        }
    }

    // Seeded by the test case, so a failing case can be run again with the same choices.
    std::mt19937 Rng;
    std::string Trace;

private:
    // One marker and one sequence item per cell give the document's marker and sequence lists
    // something to track whenever cells are merged, split or deleted. The marker starts paragraph
    // 0; the text and the sequence item, with -1, continue its line.
    static void Fill(TVDTableCellData &cell, const std::string &text) {
        cell.Clear();
        auto marker = std::make_unique<TVDMarkerItemInfo>(&cell, 0, 0, 1, false);
        marker->ParaNo = 0;
        cell.AddItem(u"", std::move(marker));
        cell.AddNL(rtl::Utf8ToUtf16(text), 0, -1);
        auto seq = std::make_unique<TVDSeqItemInfo>(&cell, u"fig", vdseqDecimal, 0, 0, false);
        seq->ParaNo = -1;
        cell.AddItem(u"", std::move(seq));
    }

    // A number from 0 to count - 1. The count must be at least 1, as the distribution needs a
    // lower bound not above the upper one.
    int32_t Pick(int32_t count) {
        return std::uniform_int_distribution<int32_t>(0, count - 1)(Rng);
    }

    // Keeps the latest operations for the failure messages. Past 4000 characters only the last
    // 3000 stay, so a trace of 4010 loses its first 1010 and may begin in the middle of a line.
    void Note(const std::string &what) {
        Trace += what + "\n";
        if (Trace.size() > 4000) {
            Trace.erase(0, Trace.size() - 3000);
        }
    }

    // The grid with every cell's text and the properties the setters change.
    std::string Snapshot() {
        // The model's dump covers the grid and the texts; the values added below are those
        // SetProperty can change, so that undoing a setter shows up too.
        std::string out = TTableModel::Of(*Table).Dump();
        for (int32_t r = 0; r < Table->GetRowCount(); ++r) {
            out += " v" + std::to_string(Table->GetRows().Get(r)->VAlign);
            for (int32_t c = 0; c < Table->GetColCount(); ++c) {
                // A position covered by a merged cell has no cell of its own and gives null.
                if (const TVDTableCellData *cell = Table->GetCells(r, c)) {
                    out += " [" + std::to_string(cell->GetOwnColor()) + "," +
                           std::to_string(cell->GetVAlign()) + "," +
                           std::to_string(cell->GetBestWidth()) + "," +
                           std::to_string(cell->GetBestHeight()) + "," +
                           rtl::Utf16ToUtf8(cell->GetHint()) + "]";
                }
            }
        }
        return out;
    }

    // Draws again until the position has a cell of its own, so the setters and EditCell are not
    // handed a covered position. It ends only because the grid holds at least one cell.
    void RandomOwnCell(int32_t &row, int32_t &col) {
        do {
            row = Pick(Table->GetRowCount());
            col = Pick(Table->GetColCount());
        } while (!Table->GetCells(row, col));
    }

    void OpenOnRandomCell() {
        int32_t row = 0, col = 0;
        RandomOwnCell(row, col);
        Note("edit " + std::to_string(row) + "," + std::to_string(col));
        Table->EditCell(row, col);
        Settle();
        // Moving to a cell finishes the typing in the previous one, so letters typed next start a
        // new group.
        EndTypingGroup();
    }

    // A rectangle of at least one position inside the grid.
    void RandomRectangle(int32_t &top, int32_t &left, int32_t &colSpan, int32_t &rowSpan) {
        top = Pick(Table->GetRowCount());
        left = Pick(Table->GetColCount());
        // The span is limited by what is left after the start: with 3 rows and top 2 it can only
        // be 1, with top 0 it is 1 to 3.
        rowSpan = 1 + Pick(Table->GetRowCount() - top);
        colSpan = 1 + Pick(Table->GetColCount() - left);
    }

    void Merge(const std::string &before, TTableModel model) {
        int32_t top = 0, left = 0, colSpan = 0, rowSpan = 0;
        RandomRectangle(top, left, colSpan, rowSpan);
        const bool allowMergeRC = Pick(2) == 0;
        Note("merge " + std::to_string(top) + "," + std::to_string(left) + " " +
             std::to_string(colSpan) + "x" + std::to_string(rowSpan) + (allowMergeRC ? " rc" : ""));
        // The model decides whether this merge changes anything, and Expect holds the table to it:
        // either one new undo step or an unchanged snapshot.
        const bool changed = model.Merge(top, left, colSpan, rowSpan, allowMergeRC);
        Table->MergeCells(top, left, colSpan, rowSpan, allowMergeRC);
        EndTypingGroup(); // the editor is closed whether or not the cells merge
        Expect(before, model, changed);
    }

    void Unmerge(const std::string &before, TTableModel model) {
        int32_t top = 0, left = 0, colSpan = 0, rowSpan = 0;
        RandomRectangle(top, left, colSpan, rowSpan);
        const bool rows = Pick(2) == 0;
        // At least one direction is always asked for: columns alone in half of the draws, rows
        // alone in a quarter and both in a quarter.
        const bool cols = !rows || Pick(2) == 0;
        Note("unmerge " + std::to_string(top) + "," + std::to_string(left) + " " +
             std::to_string(colSpan) + "x" + std::to_string(rowSpan) + (rows ? " rows" : "") +
             (cols ? " cols" : ""));
        const bool changed = model.Unmerge(top, left, colSpan, rowSpan, rows, cols);
        Table->UnmergeCells(top, left, colSpan, rowSpan, rows, cols);
        // Unlike a merge, an unmerge that changes nothing leaves the typing group live, and the
        // next letter still joins it.
        if (changed) {
            EndTypingGroup();
        }
        Expect(before, model, changed);
    }

    void Split(const std::string &before, TTableModel model, bool vertically) {
        int32_t row = -1, col = -1;
        // Step has made sure that an editor is open, so row and col are valid here. The model is
        // split at this cell, which is the one the table's operation on the selected cells must
        // pick.
        Table->GetEditedCell(row, col);
        const TVDTableCellData &cell = *Table->GetCells(row, col);
        // The columns or rows outside the cell. Adding the parts gives the size after the split: a
        // cell spanning 2 of 5 columns, split into 3, makes 5 - 2 + 3 = 6, which is still allowed.
        const int32_t side = vertically ? Table->GetColCount() - cell.GetColSpan()
                                        : Table->GetRowCount() - cell.GetRowSpan();
        const int32_t count = 2 + Pick(2);
        if (side + count > MaxSide) {
            return;
        }
        Note(std::string(vertically ? "split columns " : "split rows ") + std::to_string(row) +
             "," + std::to_string(col) + " into " + std::to_string(count));
        if (vertically) {
            model.SplitVertically(row, col, count);
            Table->SplitSelectedCellsVertically(count);
        } else {
            model.SplitHorizontally(row, col, count);
            Table->SplitSelectedCellsHorizontally(count);
        }
        EndTypingGroup();
        Expect(before, model, true);
    }

    void Insert(const std::string &before, TTableModel model, bool rows) {
        const int32_t side = rows ? Table->GetRowCount() : Table->GetColCount();
        const int32_t count = 1 + Pick(2);
        if (side + count > MaxSide) {
            return;
        }
        // An index equal to side is valid too and appends after the last row or column.
        const int32_t index = Pick(side + 1);
        Note(std::string(rows ? "insert rows " : "insert cols ") + std::to_string(index) + " " +
             std::to_string(count));
        if (rows) {
            model.InsertRows(index, count);
            Table->InsertRows(index, count, -1, false);
        } else {
            model.InsertCols(index, count);
            Table->InsertCols(index, count, -1, false);
        }
        EndTypingGroup();
        Expect(before, model, true);
    }

    void Delete(const std::string &before, TTableModel model, bool rows) {
        const int32_t side = rows ? Table->GetRowCount() : Table->GetColCount();
        // The last row or column is never deleted, so there is always a cell left to open.
        if (side < 2) {
            return;
        }
        const int32_t index = Pick(side);
        // Stays inside the grid and leaves at least one row or column: with side 3, index 0 allows
        // at most min(3, 2) = 2 and index 2 at most min(1, 2) = 1.
        const int32_t count = 1 + Pick(std::min(side - index, side - 1));
        Note(std::string(rows ? "delete rows " : "delete cols ") + std::to_string(index) + " " +
             std::to_string(count));
        if (rows) {
            model.DeleteRows(index, count);
            // The model takes no such flag, so the grid and the texts must come out the same with
            // either value.
            Table->DeleteRows(index, count, Pick(2) == 0);
        } else {
            model.DeleteCols(index, count);
            Table->DeleteCols(index, count, Pick(2) == 0);
        }
        EndTypingGroup();
        Expect(before, model, true);
    }

    void SetProperty(const std::string &before) {
        int32_t row = 0, col = 0;
        RandomOwnCell(row, col);
        const int32_t value = Pick(4);
        static const TColor colors[] = {gfx::clNone, 0x0000FF, 0x00FF00, 0xFF0000};
        static const TVDCellVAlign aligns[] = {vdcTop, vdcMiddle, vdcBottom, vdcVDefault};
        const int32_t setter = Pick(6);
        Note("set " + std::to_string(setter) + " of " + std::to_string(row) + "," +
             std::to_string(col) + " to " + std::to_string(value));
        switch (setter) {
        case 0:
            Table->SetCellColor(colors[value], row, col);
            break;
        case 1:
            Table->SetCellVAlign(aligns[value], row, col);
            break;
        case 2:
            // Gives -40, 0, 40 or 80.
            Table->SetCellBestWidth(value * 40 - 40, row, col);
            break;
        case 3:
            Table->SetCellBestHeight(value * 10, row, col);
            break;
        case 4:
            Table->SetCellHint(rtl::Utf8ToUtf16("h" + std::to_string(value)), row, col);
            break;
        default:
            Table->SetRowVAlign(aligns[value], row);
            break;
        }
        // A setter given the value the cell already has must leave no undo step, so the snapshots
        // decide whether there was a change.
        const bool changed = Snapshot() != before;
        if (changed) {
            EndTypingGroup();
        }
        // The model knows nothing of these properties, so it is read from the table; the snapshots
        // carry the comparison, and Check still tests the grid rule, the lists and the open
        // editor.
        Expect(before, TTableModel::Of(*Table), changed);
    }

    void Type(const std::string &before, TTableModel model) {
        int32_t row = -1, col = -1;
        TVDTableInplaceEdit *editor = Table->GetEditedCell(row, col);
        TVDEditVDData &doc = editor->GetEditVDData();
        const int32_t last = doc.ItemCount() - 1;
        const int32_t offs = doc.GetOffsAfterItem(last);
        // The caret goes behind the last item, so the letter lands at the end of the cell's text,
        // where the model appends it.
        doc.SetSelectionBounds(last, offs, last, offs);
        const char letter = char('a' + Pick(26));
        Note(std::string("type ") + letter + " in " + std::to_string(row) + "," +
             std::to_string(col));
        editor->TypeTextForTesting(rtl::Utf8ToUtf16(std::string(1, letter)));
        model.At(row, col)->Text += letter;
        // The first letter opens a group and the following ones join it: three letters in a row
        // make three steps in Done with one group number.
        if (LiveGroup < 0) {
            LiveGroup = NextGroup++;
        }
        Check(model);
        // Recorded directly and not through Expect, which would give each letter a group of its
        // own.
        Record({before, Snapshot(), LiveGroup, true});
    }

    void Undo() {
        const bool can = F.Editor->UndoAction() != vdutNone;
        Note(std::string("undo") + (can ? "" : " (nothing)"));
        // The editor must offer an undo exactly when the record has a step left, which also tests
        // that the undo limit dropped the right groups.
        ASSERT_EQ(can, !Done.empty()) << Trace;
        if (!can) {
            return;
        }
        F.Editor->Undo();
        Settle();
        // Copied, since pop_back destroys the element.
        const TStep step = Done.back();
        Done.pop_back();
        EXPECT_EQ(Snapshot(), step.Before) << Trace;
        Undone.push_back(step);
        // An undone character reopens its cell with the rest of its group in the cell editor.
        LiveGroup = step.Typing ? step.Group : -1;
        // Runs after LiveGroup is set, because a reopened group no longer counts towards the
        // limit.
        Trim();
        Check(TTableModel::Of(*Table));
    }

    void Redo() {
        const bool can = F.Editor->RedoAction() != vdutNone;
        Note(std::string("redo") + (can ? "" : " (nothing)"));
        ASSERT_EQ(can, !Undone.empty()) << Trace;
        if (!can) {
            return;
        }
        F.Editor->Redo();
        Settle();
        const TStep step = Undone.back();
        Undone.pop_back();
        EXPECT_EQ(Snapshot(), step.After) << Trace;
        // Not done through Record, which would throw away the steps still waiting to be redone.
        Done.push_back(step);
        LiveGroup = step.Typing ? step.Group : -1;
        Trim();
        Check(TTableModel::Of(*Table));
    }

    // The operation is done: the table must be the model, and a change is one undo step.
    void Expect(const std::string &before, const TTableModel &model, bool changed) {
        Settle();
        Check(model);
        if (changed) {
            Record({before, Snapshot(), NextGroup++, false});
        } else {
            // Nothing is recorded, so Undone keeps its steps and a redo is still expected to work.
            EXPECT_EQ(Snapshot(), before) << Trace;
        }
    }

    void Check(const TTableModel &model) {
        F.Editor->Reformat(); // a full format would close the editor
        ASSERT_TRUE(test::GridRuleHolds(*Table)) << Trace;
        ASSERT_EQ(TTableModel::Of(*Table).Dump(), model.Dump()) << Trace;
        ASSERT_TRUE(test::ListsMatchDocument(F.Doc())) << Trace;
        int32_t row = -1, col = -1;
        // An editor that is still open must belong to the cell the grid now holds at that
        // position, not to one that was merged away or replaced.
        if (TVDTableInplaceEdit *editor = Table->GetEditedCell(row, col)) {
            ASSERT_EQ(editor->Cell(), Table->GetCells(row, col)) << Trace;
        }
    }

    // A new change ends the chance to redo, whatever the limit. With limit 0 no step is kept, so
    // Undo then expects the editor to have nothing.
    void Record(const TStep &step) {
        Undone.clear();
        if (Limit == 0) {
            return;
        }
        Done.push_back(step);
        Trim();
    }

    // The characters typed in the open cell become one group of the main undo list.
    void EndTypingGroup() {
        // Cleared before trimming, so the finished group now counts. With limit 1, a merge
        // followed by two typed letters keeps all three steps while the cell is open; once typing
        // ends there are two groups and the merge is dropped.
        LiveGroup = -1;
        Trim();
    }

    // The main undo list keeps the newest Limit groups; the open cell's own groups are not in it
    // yet.
    void Trim() {
        if (Limit <= 0) {
            return;
        }
        std::set<int32_t> groups;
        for (const TStep &s : Done) {
            if (s.Group != LiveGroup) {
                groups.insert(s.Group);
            }
        }
        // Done runs from oldest to newest and a live group is at its end, so the front step
        // belongs to a counted group whenever there are too many, and each pass removes one.
        while (static_cast<int32_t>(groups.size()) > Limit) {
            const int32_t oldest = Done.front().Group;
            groups.erase(oldest);
            Done.erase(std::remove_if(Done.begin(), Done.end(),
                                      [oldest](const TStep &s) { return s.Group == oldest; }),
                       Done.end());
        }
    }

    int32_t Limit;
    // Oldest first; the back is the step the next undo must reverse.
    std::vector<TStep> Done;
    // The back is the step the next redo must repeat.
    std::vector<TStep> Undone;
    int32_t NextGroup = 0;
    // The group of the letters typed in the open cell, or -1 when the next letter has to start a
    // new one.
    int32_t LiveGroup = -1;
};

struct TPropertyCase {
    uint32_t Seed;
    int32_t UndoLimit;
};

class TableOperationsWithAnOpenEditor : public ::testing::TestWithParam<TPropertyCase> {};

} // namespace

TEST_P(TableOperationsWithAnOpenEditor, KeepEveryCellsTextAndTheUndoSteps) {
    TOpenEditorSteps steps(GetParam().Seed, GetParam().UndoLimit);
    // An ASSERT inside a step returns only from its own function, so the loop itself stops at the
    // first fatal failure; a failed EXPECT lets it go on.
    for (int32_t i = 0; i < 200 && !HasFatalFailure(); ++i) {
        steps.Step();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, TableOperationsWithAnOpenEditor,
                         ::testing::Values(TPropertyCase{11, 0}, TPropertyCase{12, 1},
                                           TPropertyCase{13, 2}, TPropertyCase{14, 3}),
                         [](const auto &info) {
                             // Makes names such as Seed11Limit0, since test names may hold only
                             // letters, digits and underscores and must differ.
                             return "Seed" + std::to_string(info.param.Seed) + "Limit" +
                                    std::to_string(info.param.UndoLimit);
                         });
