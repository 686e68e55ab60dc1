// A writer lends the open cell's items to the cell while it reads the table: the editor they
// leave and come back to keeps its current styles and tells no handler of them.
#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "tests/vizivodu/tables/LendingWriters.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"

#include <gtest/gtest.h>

#include <string>

using namespace vizivodu;

namespace {

struct TLendingWriterStyles : ::testing::TestWithParam<int> {};

} // namespace

// Emptying the editor's document for the lend reset its current styles through the control: a
// style handler ran in the middle of the writer, and one that cleared the document made the save
// fail and left the cell's editor over a freed table.
TEST_P(TLendingWriterStyles, RegressionALentCellsEditorKeepsItsCurrentStylesQuietly) {
    const test::TLendingWriter &writer = test::LendingWriters[GetParam()];
    wbtest::TApplicationErrors errors;
    test::TInplaceFixture t;
    t.Table->EditCell(1, 0);
    t.Settle();
    ASSERT_NE(t.Editor(), nullptr);
    t.Editor()->SetCurTextStyleNo(1);
    ASSERT_EQ(t.Editor()->GetCurTextStyleNo(), 1);
    bool ran = false;
    const auto clear = [&](ui::TComponent *) {
        ran = true;
        t.F.Editor->Clear();
    };
    t.F.Editor->OnCurTextStyleChanged = clear;
    t.Editor()->OnCurTextStyleChanged = clear;
    EXPECT_TRUE(writer.Save(*t.F.Editor));
    EXPECT_FALSE(ran);
    t.F.Editor->OnCurTextStyleChanged = nullptr;
    if (!ran) {
        t.Editor()->OnCurTextStyleChanged = nullptr;
        EXPECT_EQ(t.Editor()->GetCurTextStyleNo(), 1);
    }
    t.Settle();
    EXPECT_EQ(errors.Messages, "");
    EXPECT_EQ(test::TInplaceFixture::ClosedEditorsLeft(*t.F.Editor), 0);
    t.F.Editor->Format();
    EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
}

INSTANTIATE_TEST_SUITE_P(Writers, TLendingWriterStyles,
                         ::testing::Range(0, int(std::size(test::LendingWriters))),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(test::LendingWriters[info.param].Name);
                         });
