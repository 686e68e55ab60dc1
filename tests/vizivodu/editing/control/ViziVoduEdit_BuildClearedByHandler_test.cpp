// Documents drained or appended into the editor's document whose item-action handler clears it
// while the items move: what stands afterwards is whole, and a note in a moved table's cell
// takes the editor's tree for its own even after the scratch document is gone.
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/tables/VDTable.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>

using namespace vizivodu;

namespace {

// A paragraph, a 2 x 2 table whose cells hold a note and a table, and a paragraph after it.
void FillWithNoteInACell(TCustomVDData &doc) {
    doc.AddNL(u"before", 0, 0);
    auto owned = TVDTableItemInfo::CreateEx(2, 2, &doc);
    TVDTableItemInfo &table = *owned;
    doc.AddItemR("", std::move(owned), true);
    for (int32_t r = 0; r < 2; ++r) {
        for (int32_t c = 0; c < 2; ++c) {
            table.GetCells(r, c)->Clear();
            table.GetCells(r, c)->AddNL(u"cell", 0, 0);
        }
    }
    auto note = std::make_unique<TVDFootnoteItemInfo>(table.GetCells(0, 1));
    note->GetDocument().AddNL(u"cell note", 0, 0);
    table.GetCells(0, 1)->AddItemR("", std::move(note), false);
    auto inner = TVDTableItemInfo::CreateEx(1, 1, table.GetCells(1, 1));
    TVDTableItemInfo &innerTable = *inner;
    table.GetCells(1, 1)->AddItemR("", std::move(inner), true);
    innerTable.GetCells(0, 0)->Clear();
    innerTable.GetCells(0, 0)->AddNL(u"inner", 0, 0);
    doc.AddNL(u"after", 0, 0);
}

struct TBuildMove {
    const char *Name;
    std::function<void(test::TEditorFixture &)> Move;
};

const TBuildMove BuildMoves[] = {
    {"a scratch document drained",
     [](test::TEditorFixture &f) {
         test::TTestDocument scratch(&f.Style);
         FillWithNoteInACell(scratch);
         f.Doc().DrainFrom(&scratch);
     }},
    {"a scratch document appended",
     [](test::TEditorFixture &f) {
         test::TTestDocument scratch(&f.Style);
         FillWithNoteInACell(scratch);
         f.Doc().AppendFrom(scratch);
     }},
    {"the document appended to itself",
     [](test::TEditorFixture &f) { f.Doc().AppendFrom(f.Doc()); }},
};

} // namespace

TEST(BuildMovesClearedByAHandler, RegressionANoteInADrainedCellKeepsNoFreedRoot) {
    for (const TBuildMove &move : BuildMoves) {
        for (int clearAt = 1; clearAt < 12; ++clearAt) {
            SCOPED_TRACE(std::string(move.Name) + ", cleared at notice " + std::to_string(clearAt));
            test::TEditorFixture f;
            f.Doc().Clear();
            FillWithNoteInACell(f.Doc());
            f.Editor->Format();
            int notices = 0;
            f.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action,
                                         TCustomVDItemInfo &, TVDRawByteString &, TCustomVDData &) {
                if ((action == vdiaInserting || action == vdiaInserted) && ++notices == clearAt) {
                    f.Editor->Clear();
                    f.Editor->AddNL(u"", 0, 0);
                    f.Editor->Format();
                }
            };
            try {
                move.Move(f);
            } catch (const std::exception &e) {
                ADD_FAILURE() << "escaped: " << e.what();
            }
            f.Editor->OnItemAction = nullptr;
            f.Editor->Format();
            EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
            // The scratch document is gone: clearing meets every note's tree.
            f.Editor->Clear();
        }
    }
}
