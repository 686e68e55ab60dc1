// An edit whose item-action handler folds an open cell's undo lists while the edit still has to
// record (its record follows the notice): an edit of the main document whose handler opens a
// cell and lets it go keeps its group, and an edit in the open cell whose handler changes the
// table keeps the cell's lists.
#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

using namespace vizivodu;

namespace {

using TNoticeFoldFixture = test::TInplaceFixture;

// The caret ("before", the table, "after") and the key.
struct TNoticeFoldEdit {
    const char *Name;
    int32_t ItemNo, Offs;
    uint16_t Key;
};
const TNoticeFoldEdit NoticeFoldEdits[] = {
    {"EnterAtTheEndOfTheParagraphAfter", 2, 6, ui::VK_RETURN},
    {"EnterInsideTheParagraphAfter", 2, 3, ui::VK_RETURN},
    {"BackspaceInTheTextAfter", 2, 3, ui::VK_BACK},
    {"DeleteInTheTextBefore", 0, 3, ui::VK_DELETE},
    {"LetterInTheTextBefore", 0, 3, 'Q'},
};

// What the handler does with a cell, once, at the first notice.
struct TNoticeFoldHandler {
    const char *Name;
    std::function<void(TNoticeFoldFixture &)> Run;
};
const TNoticeFoldHandler NoticeFoldHandlers[] = {
    {"OpensACellAndClosesIt",
     [](TNoticeFoldFixture &t) {
         t.Table->EditCell(0, 0);
         t.Table->CloseInplaceEditor(true);
     }},
    {"OpensACellAndClosesItWithoutCommit",
     [](TNoticeFoldFixture &t) {
         t.Table->EditCell(0, 0);
         t.Table->CloseInplaceEditor(false);
     }},
    {"OpensACellAndPutsItAway",
     [](TNoticeFoldFixture &t) {
         t.Table->EditCell(1, 1);
         t.Table->SaveInplace();
     }},
    {"OpensACellTypesAndClosesIt",
     [](TNoticeFoldFixture &t) {
         t.Table->EditCell(0, 0);
         if (TVDTableInplaceEdit *cell = t.Editor()) {
             cell->TypeTextForTesting(u"x");
         }
         t.Table->CloseInplaceEditor(true);
     }},
    {"OpensACellAndRunsTheMessageLoop",
     [](TNoticeFoldFixture &t) {
         t.Table->EditCell(0, 1);
         t.Settle();
         t.F.Doc().DestroyInplace();
         t.Settle();
     }},
};

void CheckNoticeFold(const TNoticeFoldEdit &edit, const TNoticeFoldHandler &handler) {
    TNoticeFoldFixture t;
    wbtest::TApplicationErrors errors;
    const std::string start = t.F.VDFBytes();
    t.F.SetCaret(edit.ItemNo, edit.Offs);
    bool ran = false;
    t.F.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction, TCustomVDItemInfo &,
                                   TVDRawByteString &, TCustomVDData &) {
        if (!std::exchange(ran, true)) {
            handler.Run(t);
        }
    };
    t.F.Editor->KeyPressForTesting(edit.Key, {});
    t.Settle();
    t.F.Editor->OnItemAction = nullptr;
    ASSERT_TRUE(ran);
    EXPECT_EQ(errors.Messages, "");
    t.F.Doc().DestroyInplace();
    t.Settle();
    const std::string end = t.F.VDFBytes();
    ASSERT_NE(end, start);
    ASSERT_NO_THROW(t.UndoAll());
    EXPECT_EQ(t.F.VDFBytes(), start);
    ASSERT_NO_THROW(t.RedoAll());
    EXPECT_EQ(t.F.VDFBytes(), end);
    EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
    EXPECT_EQ(errors.Messages, "");
}

} // namespace

// The fold of a cell with nothing to fold dropped the main list's last group when it was empty:
// the group the edit had opened and was to record into once its notice was heard, so its record
// found the list empty ("Can't modify empty undo list" reached the application).
TEST(TNoticeFold, RegressionACellLetGoDuringAnEditsNoticeLeavesTheEditItsGroup) {
    for (const TNoticeFoldEdit &edit : NoticeFoldEdits) {
        for (const TNoticeFoldHandler &handler : NoticeFoldHandlers) {
            SCOPED_TRACE(std::string(edit.Name) + ", the handler " + handler.Name);
            CheckNoticeFold(edit, handler);
        }
    }
}

namespace {

// An edit in the open cell (0, 0) and a change of the table that its item-action handler makes.
const TNoticeFoldEdit CellNoticeEdits[] = {
    {"EnterInTheCell", 0, 2, ui::VK_RETURN},
    {"BackspaceInTheCell", 0, 2, ui::VK_BACK},
    {"DeleteInTheCell", 0, 1, ui::VK_DELETE},
    {"LetterInTheCell", 0, 2, 'Q'},
};
const TNoticeFoldHandler CellNoticeChanges[] = {
    {"SetsTheBorderWidth", [](TNoticeFoldFixture &t) { t.Table->SetBorderWidth(2); }},
    {"SetsAnotherCellsColour",
     [](TNoticeFoldFixture &t) { t.Table->SetCellColor(gfx::clRed, 1, 1); }},
    {"InsertsARow", [](TNoticeFoldFixture &t) { t.Table->InsertRows(2, 1, 0, false); }},
};

void CheckCellNoticeFold(const TNoticeFoldEdit &edit, const TNoticeFoldHandler &handler) {
    TNoticeFoldFixture t;
    wbtest::TApplicationErrors errors;
    const std::string start = t.F.VDFBytes();
    bool ran = false, armed = false;
    // The cell's editor takes the main control's handlers as it opens.
    t.F.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction, TCustomVDItemInfo &,
                                   TVDRawByteString &, TCustomVDData &) {
        if (armed && !std::exchange(ran, true)) {
            handler.Run(t);
        }
    };
    t.Table->EditCell(0, 0);
    t.Settle();
    TVDTableInplaceEdit *cell = t.Editor();
    ASSERT_NE(cell, nullptr);
    cell->GetEditVDData().SetSelectionBounds(edit.ItemNo, edit.Offs, edit.ItemNo, edit.Offs);
    armed = true;
    cell->KeyPressForTesting(edit.Key, {});
    t.Settle();
    t.F.Editor->OnItemAction = nullptr;
    ASSERT_TRUE(ran);
    EXPECT_EQ(errors.Messages, "");
    t.Table->CloseInplaceEditor(true);
    t.Settle();
    const std::string end = t.F.VDFBytes();
    ASSERT_NO_THROW(t.UndoAll());
    t.Table->CloseInplaceEditor(true);
    EXPECT_EQ(t.F.VDFBytes(), start);
    ASSERT_NO_THROW(t.RedoAll());
    t.Table->CloseInplaceEditor(true);
    EXPECT_EQ(t.F.VDFBytes(), end);
    EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
    EXPECT_EQ(errors.Messages, "");
}

} // namespace

// A change of the table asked by a handler of an edit's notice in the open cell opens a group of
// the main document, which first folded the cell's lists into it: the edit, recording after its
// notice, went on in the cell's new, empty lists ("Can't modify empty undo list" reached the
// application).
TEST(TNoticeFold, RegressionATableChangeDuringAnEditInTheOpenCellLeavesTheEditItsLists) {
    for (const TNoticeFoldEdit &edit : CellNoticeEdits) {
        for (const TNoticeFoldHandler &handler : CellNoticeChanges) {
            SCOPED_TRACE(std::string(edit.Name) + ", the handler " + handler.Name);
            CheckCellNoticeFold(edit, handler);
        }
    }
}
