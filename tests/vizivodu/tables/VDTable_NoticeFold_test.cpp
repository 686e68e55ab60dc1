// An edit of the main document whose item-action handler opens a cell of the table and lets it go
// (with nothing edited in it, or a letter typed) while the edit's group is still empty (its
// record follows the notice): the fold leaves the edit its group.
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
