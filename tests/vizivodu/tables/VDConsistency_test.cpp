// The whole-document check: silent on a whole document with a list, a note and an open cell
// editor, and naming the place of each kind of damage.
#include "vizivodu/VDConsistency.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/tables/VDTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vizivodu;

namespace {

// "before" as a list item with a note, the 2 x 2 table, "after" with a checkpoint; cell (0, 1)
// open.
struct TConsistency : ::testing::Test, test::TInplaceFixture {
    TConsistency() {
        F.Style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
        F.Editor->SetListMarkerInfo(0, 0, 0, 1, 0, false);
        test::AddNote<TVDFootnoteItemInfo>(
            *F.Editor, [](TVDFootnoteItemInfo &note) { note.GetDocument().AddNL(u"note", 0, 0); });
        F.Editor->SetCheckpointInfo(3, u"", u"cp", false);
        F.Editor->Format();
        Table = static_cast<TVDTableItemInfo *>(F.Doc().GetItem(2));
        Table->EditCell(0, 1);
        Settle();
    }
};

struct TDamage {
    const char *Name;
    std::function<void(TConsistency &)> Do;
    std::function<void(TConsistency &)> Undo;
    const char *Reported; // a part of the report
};

const TDamage Damages[] = {
    {"a marker outside its list", [](TConsistency &t) { t.F.Doc().GetMarkers(false)->Delete(0); },
     [](TConsistency &t) {
         t.F.Doc().GetMarkers(false)->InsertAfter(
             static_cast<TVDMarkerItemInfo *>(t.F.Doc().GetItem(0)), nullptr);
     },
     "item 0 > the list marker is in no marker list"},
    {"an item naming another draw item",
     [](TConsistency &t) { ++t.F.Doc().GetItem(1)->DrawItemNo; },
     [](TConsistency &t) { --t.F.Doc().GetItem(1)->DrawItemNo; }, "item 1 names draw item"},
    {"a checkpoint whose item names another",
     [](TConsistency &t) { t.F.Doc().GetItem(3)->Checkpoint = nullptr; },
     [](TConsistency &t) { t.F.Doc().GetItem(3)->Checkpoint = t.F.Doc().FirstCP; },
     "checkpoint \"cp\" has an item that names another"},
};

TEST_F(TConsistency, AWholeDocumentWithAnOpenCellEditorPasses) {
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(CheckViewerConsistency(*F.Editor), "");
    Table->CloseInplaceEditor(true);
    Settle();
    EXPECT_EQ(CheckViewerConsistency(*F.Editor), "");
}

TEST_F(TConsistency, EachKindOfDamageIsNamedWithItsPlace) {
    for (const TDamage &d : Damages) {
        d.Do(*this);
        EXPECT_NE(CheckViewerConsistency(*F.Editor).find(d.Reported), std::string::npos)
            << d.Name << ": " << CheckViewerConsistency(*F.Editor);
        d.Undo(*this);
        EXPECT_EQ(CheckViewerConsistency(*F.Editor), "") << d.Name;
    }
}

} // namespace
