// Properties set by name with undo: a table's own properties changed in the editor, several
// properties in one record, unknown names, unchanged values, and the opposite record made of the
// undone record's own class.
#include "vizivodu/editing/undo/VDUndo_Records.h"

#include "tests/vizivodu/editing/EditTestSupport.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/base/VDError.h"
#include "vizivodu/editing/data/VDEVDData.h"
#include "vizivodu/tables/VDTable.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vizivodu;

namespace {

// "before", a 2 x 2 table, "after"; formatted, the lists empty.
struct TTablePropsDoc : test::TEditFixture {
    // Start is taken last, after the layout and the caret are set, so that it is the state each
    // undo has to bring back byte for byte.
    TTablePropsDoc() {
        test::AddTableBetweenParagraphs(Doc(), 2, 2);
        Format();
        SetCaret(0, 1);
        Start = VDFBytes();
    }
    // The cast holds only because the table is item 1, between the two paragraphs. The item is
    // looked up on each call, so no reference is kept across undo and redo.
    TVDTableItemInfo &Table() { return static_cast<TVDTableItemInfo &>(*Doc().GetItem(1)); }
    std::string Start;
};

// Change calls one of the table's setters and Read gets the value back as an integer, whatever the
// property's own type. Groups is the number of undo groups that the single setter call leaves.
struct TTablePropCase {
    const char *Name;
    std::function<void(TVDTableItemInfo &)> Change;
    std::function<int32_t(TVDTableItemInfo &)> Read;
    int32_t Value;
    size_t Groups;
};

// Each Value has to differ from what the new table starts with, because an unchanged value records
// nothing. The padding setter leaves two groups, so its case also checks that both are undone and
// redone.
const TTablePropCase TablePropCases[] = {
    {"BestWidthAffectsTheWidth", [](TVDTableItemInfo &t) { t.SetBestWidth(150); },
     [](TVDTableItemInfo &t) { return t.GetBestWidth(); }, 150, 1},
    {"BorderWidthAffectsTheSize", [](TVDTableItemInfo &t) { t.SetBorderWidth(4); },
     [](TVDTableItemInfo &t) { return t.GetTableBorderWidth(); }, 4, 1},
    {"ColourByItsName", [](TVDTableItemInfo &t) { t.SetColor(vdtcColor, 0x00FF00); },
     [](TVDTableItemInfo &t) -> int32_t { return t.GetColor(vdtcColor); }, 0x00FF00, 1},
    {"HeadingRowCount", [](TVDTableItemInfo &t) { t.SetHeadingRowCount(1); },
     [](TVDTableItemInfo &t) { return t.GetHeadingRowCount(); }, 1, 1},
    {"PaddingIsTwoChanges", [](TVDTableItemInfo &t) { t.SetCellPadding(9); },
     [](TVDTableItemInfo &t) { return t.GetCellPadding(); }, 9, 2},
    {"OutermostRule", [](TVDTableItemInfo &t) { t.SetHOutermostRule(true); },
     [](TVDTableItemInfo &t) -> int32_t { return t.GetHOutermostRule(); }, 1, 1},
};

class EditTablePropsByName : public testing::TestWithParam<TTablePropCase> {};

// A record class with a field of its own that its opposite takes over.
class TMarkedIntProperty : public TVDUndoModifyItemIntProperty {
public:
    int32_t Mark = 0;
    // A record class is passed around as a pointer to the function that creates it. Returning this
    // class's own creator makes the redo record a TMarkedIntProperty too, which the cast in
    // SetOppositeUndoInfoProps relies on.
    TVDUndoPropsClass GetOppositeClass() const override {
        return &NewUndoProps<TMarkedIntProperty>;
    }
    // Runs on the record being undone and fills the new opposite one. Adding 1 shows that the
    // value was handed over here rather than left at its default: 7 becomes 8.
    void SetOppositeUndoInfoProps(TVDUndoModifyItemProps &undoInfo) override {
        static_cast<TMarkedIntProperty &>(undoInfo).Mark = Mark + 1;
    }
};

} // namespace

TEST_P(EditTablePropsByName, IsOneUndoStepThatUndoesAndRedoesToTheBytes) {
    const TTablePropCase &c = GetParam();
    TTablePropsDoc f;
    // No undo sequence is opened by the test: the setter of a table that is in an editor's
    // document makes its own group, of type vdutTable.
    c.Change(f.Table());
    EXPECT_EQ(c.Read(f.Table()), c.Value);
    EXPECT_EQ(f.UndoTypes(), std::vector<int>(c.Groups, vdutTable));
    // With two groups, as for the padding, this looks at the later one. The record must be of the
    // integer kind even for the colour and the boolean rule.
    auto *record =
        dynamic_cast<TVDUndoModifyItemIntProperty *>(f.Doc().UndoList->Last()->GetItem(0));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->ItemNo, 1);
    f.Format();
    const std::string end = f.VDFBytes();
    // Without a difference in the bytes, the comparisons after undo and redo would pass even if
    // neither did anything.
    ASSERT_NE(end, f.Start);
    f.UndoAll();
    EXPECT_EQ(f.VDFBytes(), f.Start);
    f.RedoAll();
    EXPECT_EQ(c.Read(f.Table()), c.Value);
    EXPECT_EQ(f.VDFBytes(), end);
    // The table still goes through the editor after its own records wrote it.
    EXPECT_TRUE(f.Table().GetState().Contains(vdtsInserted));
}

INSTANTIATE_TEST_SUITE_P(Cases, EditTablePropsByName, testing::ValuesIn(TablePropCases),
                         [](const testing::TestParamInfo<TTablePropCase> &info) {
                             // The names become part of the test names, where googletest accepts
                             // only letters, digits and underscores and wants no duplicates.
                             return std::string(info.param.Name);
                         });

TEST(EditPropsByName, TheSameValueAgainRecordsNothing) {
    TTablePropsDoc f;
    // Called outside any sequence, so a setter that opened a group for an equal value would show
    // up in the count at the end.
    f.Table().SetBestWidth(f.Table().GetBestWidth());
    TVDEditVDData &doc = f.Doc();
    doc.BeginUndoSequence(vdutModifyItem, true);
    EXPECT_EQ(doc.Do_ModifyItemIntProperty(1, nullptr, u"CellBorderWidth",
                                           f.Table().GetCellBorderWidth(), true, true, nullptr),
              nullptr);
    // When every property in the list is unchanged the result is null, not a record with an empty
    // list.
    EXPECT_EQ(doc.Do_ModifyItemIntProperties(1, nullptr,
                                             {{u"BorderWidth", f.Table().GetTableBorderWidth()},
                                              {u"Opacity", f.Table().GetOpacity()}},
                                             false, false, nullptr),
              nullptr);
    // Closing a sequence in which nothing was recorded leaves no empty group in the undo list.
    doc.EndUndoSequence();
    EXPECT_EQ(doc.UndoList->Count(), 0);
    EXPECT_EQ(f.VDFBytes(), f.Start);
}

TEST(EditPropsByName, AnUnknownNameIsAnErrorAndChangesNothing) {
    TTablePropsDoc f;
    TVDEditVDData &doc = f.Doc();
    doc.BeginUndoSequence(vdutModifyItem, true);
    EXPECT_THROW(doc.Do_ModifyItemIntProperty(1, nullptr, u"Width", 5, false, false, nullptr),
                 EViziVoduError);
    // A text item publishes nothing.
    EXPECT_THROW(doc.Do_ModifyItemStrProperty(0, nullptr, u"Hint", u"x", nullptr), EViziVoduError);
    // The exceptions leave the sequence open, so it still has to be closed; as neither call
    // recorded anything, the list stays empty.
    doc.EndUndoSequence();
    EXPECT_EQ(doc.UndoList->Count(), 0);
    // The inserted state has to survive a failed write as well, since the table's later changes go
    // through the editor only while it is set.
    EXPECT_TRUE(f.Table().GetState().Contains(vdtsInserted));
}

TEST(EditPropsByName, SeveralPropertiesInOneRecordComeBackTogether) {
    TTablePropsDoc f;
    TVDEditVDData &doc = f.Doc();
    const int32_t oldBorder = f.Table().GetTableBorderWidth();
    doc.BeginUndoSequence(vdutTable, true);
    // The returned record stays in the undo group, and the test only looks at it. It is examined
    // before UndoAll, which consumes the group.
    auto *record = dynamic_cast<TVDUndoModifyItemIntProperties *>(doc.Do_ModifyItemIntProperties(
        1, nullptr, {{u"BorderWidth", 3}, {u"Opacity", f.Table().GetOpacity()}, {u"BestWidth", 90}},
        true, true, nullptr));
    doc.EndUndoSequence();
    ASSERT_NE(record, nullptr);
    // Written from the last to the first; the unchanged one is left out.
    ASSERT_EQ(record->PropList.size(), 2u);
    EXPECT_EQ(record->PropList[0].first, u"BestWidth");
    // A record keeps the value to go back to, so the entry holds the old border width and not the
    // 3 just written.
    EXPECT_EQ(record->PropList[1],
              (std::pair<rtl::UnicodeString, int32_t>(u"BorderWidth", oldBorder)));
    f.Format();
    const std::string end = f.VDFBytes();
    f.UndoAll();
    EXPECT_EQ(f.VDFBytes(), f.Start);
    f.RedoAll();
    EXPECT_EQ(f.VDFBytes(), end);
    EXPECT_EQ(f.Table().GetBestWidth(), 90);
}

TEST(EditPropsByName, PropertiesWrittenBeforeAnUnknownNameAreStillUndone) {
    TTablePropsDoc f;
    TVDEditVDData &doc = f.Doc();
    doc.BeginUndoSequence(vdutTable, true);
    // The list is worked through from its end, so BorderWidth is already 6 when NoSuch throws. The
    // write is not rolled back; it must be in the record, or undo could not restore the starting
    // bytes.
    EXPECT_THROW(doc.Do_ModifyItemIntProperties(1, nullptr, {{u"NoSuch", 1}, {u"BorderWidth", 6}},
                                                true, true, nullptr),
                 EViziVoduError);
    doc.EndUndoSequence();
    EXPECT_EQ(f.Table().GetTableBorderWidth(), 6);
    EXPECT_TRUE(f.Table().GetState().Contains(vdtsInserted));
    f.UndoAll();
    f.Format();
    EXPECT_EQ(f.VDFBytes(), f.Start);
}

TEST(EditPropsByName, TheOppositeRecordIsOfTheUndoneRecordsClass) {
    TTablePropsDoc f;
    TVDEditVDData &doc = f.Doc();
    doc.BeginUndoSequence(vdutTable, true);
    // The table is passed as the sub-object together with its item number, and the last argument
    // asks for the marked record class in place of the default one.
    auto *made = dynamic_cast<TMarkedIntProperty *>(doc.Do_ModifyItemIntProperty(
        1, &f.Table(), u"BorderWidth", 5, true, true, &NewUndoProps<TMarkedIntProperty>));
    doc.EndUndoSequence();
    ASSERT_NE(made, nullptr);
    // The item itself is found by number, not kept.
    EXPECT_EQ(made->SubObject, nullptr);
    // Set on the record while it waits in the undo list, so that undoing it has something to pass
    // to the redo record.
    made->Mark = 7;
    f.UndoAll();
    auto *redo = dynamic_cast<TMarkedIntProperty *>(doc.RedoList->Last()->GetItem(0));
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(redo->Mark, 8);
    // The redo record takes the value that was current just before the undo, 5, and the size and
    // width flags given in the original call.
    EXPECT_EQ(redo->Value, 5);
    EXPECT_TRUE(redo->AffectSize && redo->AffectWidth);
    // A class outside the family the primitive fills is refused before anything changes.
    doc.BeginUndoSequence(vdutTable, true);
    // The string record's creator has the right pointer type, so the compiler accepts it; the
    // mismatch is found only at run time.
    EXPECT_THROW(doc.Do_ModifyItemIntProperty(1, nullptr, u"BorderWidth", 2, false, false,
                                              &NewUndoProps<TVDUndoModifyItemStrProperty>),
                 EViziVoduError);
    EXPECT_NE(f.Table().GetTableBorderWidth(), 2);
}
