// Edits in an open cell whose item-action handler (of a text changed, an item put in, taken out or
// replaced) lets the cell go by a table operation, a key or a click: what the edit recorded before
// the handler is what it did.
#include "tests/vizivodu/tables/InplaceEditing.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

using namespace vizivodu;

namespace {

struct TCellRecordStep {
    const char *Name;
    std::function<void(test::TInplaceEditing &)> Run;
    // What the edit needs in the cell, done before the handler is hooked.
    std::function<void(test::TInplaceEditing &)> Setup = nullptr;
    // The item action whose handler lets the cell go; the edit's first when none.
    std::optional<TVDItemAction> At = std::nullopt;
};

// Two tabs and "z" after the cell's text.
void TabsAtTheEnd(test::TInplaceEditing &t) {
    t.CaretInCell(1);
    t.Editor()->InsertTab();
    t.Editor()->InsertTab();
    t.Type(u"z");
}

// The caret in the cell's "x00" (typed before), inside its text.
void CaretInsideCellText(test::TInplaceEditing &t) {
    t.Editor()->GetEditVDData().SetSelectionBounds(0, 2, 0, 2);
}

void StringInsideCellText(test::TInplaceEditing &t) {
    CaretInsideCellText(t);
    t.Editor()->InsertStringTag(u"s", u"t");
}

// The cell's picture or hot picture.
int32_t CellPicture(test::TInplaceEditing &t) {
    TVDEditVDData &doc = t.Editor()->GetEditVDData();
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        if (doc.GetItem(i)->StyleNo == StyleNoPicture ||
            doc.GetItem(i)->StyleNo == StyleNoHotPicture) {
            return i;
        }
    }
    return -1;
}

void PictureInsideCellText(test::TInplaceEditing &t) {
    CaretInsideCellText(t);
    t.Editor()->InsertPicture("p", std::make_unique<gfx::TBitmap>(8, 8), vdvaBaseline);
}

// The new object takes the old one's checkpoint and tag.
void MarkedPictureInsideCellText(test::TInplaceEditing &t) {
    PictureInsideCellText(t);
    t.Editor()->SetCheckpointInfoEd(CellPicture(t), u"cp", u"mark", false);
    t.Editor()->SetItemTagEd(CellPicture(t), u"tag");
}

void HotPictureInsideCellText(test::TInplaceEditing &t) {
    PictureInsideCellText(t);
    t.Editor()->ConvertToHotPicture(CellPicture(t));
}

void MakeThePictureHot(test::TInplaceEditing &t) {
    t.Editor()->ConvertToHotPicture(CellPicture(t));
}

// Each edit's first item action (or its At) comes from a primitive that records its change: a
// text split, changed or typed into, an item put in, taken out or replaced.
const TCellRecordStep RecordingCellEdits[] = {
    {"TypeALetter",
     [](test::TInplaceEditing &t) {
         CaretInsideCellText(t);
         t.Type(u"y");
     }},
    {"InsertATable",
     [](test::TInplaceEditing &t) {
         CaretInsideCellText(t);
         TVDEditVDData &doc = t.Editor()->GetEditVDData();
         t.Editor()->InsertItem(u"", TVDTableItemInfo::CreateEx(1, 1, &doc));
     }},
    {"InsertAString", StringInsideCellText},
    {"InsertLines",
     [](test::TInplaceEditing &t) {
         CaretInsideCellText(t);
         t.Editor()->InsertText(u"a\r\nb");
     }},
    {"Enter",
     [](test::TInplaceEditing &t) {
         CaretInsideCellText(t);
         t.Key(ui::VK_RETURN);
     }},
    {"Backspace",
     [](test::TInplaceEditing &t) {
         CaretInsideCellText(t);
         t.Key(ui::VK_BACK);
     }},
    {"DeleteASelection",
     [](test::TInplaceEditing &t) {
         t.Editor()->GetEditVDData().SetSelectionBounds(0, 1, 0, 3);
         t.Key(ui::VK_DELETE);
     }},
    {"SetTheItemsText", [](test::TInplaceEditing &t) { t.Editor()->SetItemTextEd(0, u"new"); }},
    {"BackspaceAfterATab",
     [](test::TInplaceEditing &t) {
         TVDEditVDData &doc = t.Editor()->GetEditVDData();
         doc.SetSelectionBounds(1, doc.GetOffsAfterItem(1), 1, doc.GetOffsAfterItem(1));
         t.Key(ui::VK_BACK);
     },
     TabsAtTheEnd},
    {"DeleteTheTabsBetween",
     [](test::TInplaceEditing &t) {
         TVDEditVDData &doc = t.Editor()->GetEditVDData();
         doc.SetSelectionBounds(0, doc.GetOffsAfterItem(0), 3, doc.GetOffsBeforeItem(3));
         t.Key(ui::VK_DELETE);
     },
     TabsAtTheEnd},
    {"UndoAStringInserted", [](test::TInplaceEditing &t) { t.Editor()->Undo(); },
     StringInsideCellText},
    {"RedoAStringInserted", [](test::TInplaceEditing &t) { t.Editor()->Redo(); },
     [](test::TInplaceEditing &t) {
         StringInsideCellText(t);
         t.Editor()->Undo();
     }},
    // A picture replaced by a hot one and back: the old object's move to the undo list, then
    // the new one's insertion.
    {"MakeAPictureHot", MakeThePictureHot, PictureInsideCellText},
    {"MakeAPictureHotAtTheNewOnesInsertion", MakeThePictureHot, PictureInsideCellText,
     vdiaInserting},
    {"MakeAMarkedPictureHot", MakeThePictureHot, MarkedPictureInsideCellText},
    {"MakeAMarkedPictureHotAtTheNewOnesInsertion", MakeThePictureHot, MarkedPictureInsideCellText,
     vdiaInserting},
    {"MakeAHotPictureAPicture",
     [](test::TInplaceEditing &t) { t.Editor()->ConvertToPicture(CellPicture(t)); },
     HotPictureInsideCellText},
    {"UndoAPictureMadeHot", [](test::TInplaceEditing &t) { t.Editor()->Undo(); },
     HotPictureInsideCellText},
    {"UndoAPictureMadeHotAtTheOldOnesInsertion",
     [](test::TInplaceEditing &t) { t.Editor()->Undo(); }, HotPictureInsideCellText, vdiaInserting},
    {"RedoAPictureMadeHot", [](test::TInplaceEditing &t) { t.Editor()->Redo(); },
     [](test::TInplaceEditing &t) {
         HotPictureInsideCellText(t);
         t.Editor()->Undo();
     }},
};

// What the handler asks of the table around the open cell: each lets the cell go first.
const TCellRecordStep CellLeavingOperations[] = {
    {"ClosesTheCell", [](test::TInplaceEditing &t) { t.Table->CloseInplaceEditor(true); }},
    {"SavesTheCellAway", [](test::TInplaceEditing &t) { t.Table->SaveInplace(); }},
    {"OpensAnotherCell", [](test::TInplaceEditing &t) { t.Table->EditCell(1, 1); }},
    {"InsertsARow", [](test::TInplaceEditing &t) { t.Table->InsertRows(1, 1, -1, false); }},
    {"DeletesTheOtherRow", [](test::TInplaceEditing &t) { t.Table->DeleteRows(1, 1, false); }},
    {"Tab", [](test::TInplaceEditing &t) { t.Editor()->KeyPressForTesting(ui::VK_TAB, {}); }},
    // On "before", outside the table.
    {"ClicksOutTheTable",
     [](test::TInplaceEditing &t) {
         test::TInplaceEditing::Send(*t.F.Editor, ui::WM_LBUTTONDOWN, 8, 6, t.Time, ui::MK_LBUTTON);
         test::TInplaceEditing::Send(*t.F.Editor, ui::WM_LBUTTONUP, 8, 6, t.Time);
     }},
};

struct TCellLeavingRecords : test::TInplaceEditing,
                             ::testing::WithParamInterface<std::tuple<int, int, int>> {};

} // namespace

// The edit's primitive recorded its change, then told of it: a handler there that let the cell go
// folded a record of a change never made into the main editor's list, and undoing everything put
// text in twice or took out what was never put in.
TEST_P(TCellLeavingRecords, RegressionAnEditWhoseHandlerLetsTheCellGoUndoesToTheStart) {
    const TCellRecordStep &leaving = CellLeavingOperations[std::get<0>(GetParam())];
    const TCellRecordStep &edit = RecordingCellEdits[std::get<1>(GetParam())];
    const bool groupMode = std::get<2>(GetParam()) == 1;
    const std::string start = F.VDFBytes();
    if (groupMode) {
        F.Editor->SetUndoGroupMode(true);
    }
    ClickCell(0, 0);
    ASSERT_EQ(Edited(), "00");
    Type(u"x");
    if (edit.Setup) {
        edit.Setup(*this);
    }
    bool ran = false;
    F.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action, TCustomVDItemInfo &,
                                 TVDRawByteString &, TCustomVDData &) {
        if ((!edit.At || action == *edit.At) && !std::exchange(ran, true)) {
            leaving.Run(*this);
        }
    };
    EXPECT_NO_THROW(edit.Run(*this));
    Settle();
    F.Editor->OnItemAction = nullptr;
    if (groupMode) {
        F.Editor->SetUndoGroupMode(false);
    }
    EXPECT_TRUE(ran);
    Table->CloseInplaceEditor(true);
    Settle();
    F.Editor->Format();
    EXPECT_EQ(CheckViewerConsistency(*F.Editor), "");
    // An undo that never empties the list is cut short.
    for (int i = 0; i < 100 && F.Editor->UndoAction() != vdutNone; ++i) {
        F.Editor->Undo();
        Settle();
    }
    EXPECT_EQ(F.VDFBytes(), start);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TCellLeavingRecords,
    ::testing::Combine(::testing::Range(0, int(std::size(CellLeavingOperations))),
                       ::testing::Range(0, int(std::size(RecordingCellEdits))),
                       ::testing::Range(0, 2)),
    [](const ::testing::TestParamInfo<std::tuple<int, int, int>> &info) {
        return std::string(CellLeavingOperations[std::get<0>(info.param)].Name) + "_" +
               RecordingCellEdits[std::get<1>(info.param)].Name +
               (std::get<2>(info.param) ? "_InGroupMode" : "");
    });
