// The viewer's changes outside the undo lists (its deletions, a list marker set or removed) and
// the editor's deletions tell an item-action handler of the items leaving or coming, in the main
// document (with a cell open or not) and in a cell. A handler that types and undoes there, or
// fails, leaves the marker lists and the undo lists whole.
#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vizivodu;

namespace {

// Where the change runs: the main editor (with the cell open or not) or the open cell's editor.
enum class TPlace { Main, MainWithCellOpen, Cell };
const struct {
    const char *Name;
    TPlace Place;
} Places[] = {
    {"the main document", TPlace::Main},
    {"the main document with a cell open", TPlace::MainWithCellOpen},
    {"a cell", TPlace::Cell},
};

// The first item of the third paragraph: the first two go in the deletions (in the main
// document, a list item and the table).
int32_t ThirdParagraph(TCustomVDData &doc) {
    int32_t paras = 0;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        if (doc.IsParaStart(i) && ++paras == 3) {
            return i;
        }
    }
    return doc.ItemCount();
}

struct TChange {
    const char *Name;
    std::function<void(TCustomViziVoduEdit &e)> Run;
};

// The changes that leave the undo lists to the application (Clear empties them first).
const TChange Changes[] = {
    {"DeleteItems",
     [](TCustomViziVoduEdit &e) { e.DeleteItems(0, ThirdParagraph(e.GetEditVDData())); }},
    {"DeleteParas",
     [](TCustomViziVoduEdit &e) { e.DeleteParas(0, ThirdParagraph(e.GetEditVDData()) - 1); }},
    {"DeleteSection",
     [](TCustomViziVoduEdit &e) {
         TVDEditVDData &doc = e.GetEditVDData();
         doc.SetCheckpointInfo(0, {}, u"first", false);
         doc.SetCheckpointInfo(ThirdParagraph(doc), {}, u"rest", false);
         e.DeleteSection(u"first");
     }},
    {"RemoveListMarker", [](TCustomViziVoduEdit &e) { e.RemoveListMarker(0); }},
    {"SetListMarkerInfo",
     [](TCustomViziVoduEdit &e) {
         e.SetListMarkerInfo(e.GetEditVDData().ItemCount() - 1, 0, 1, 1, -1, false);
     }},
};
const TChange Clear = {"Clear", [](TCustomViziVoduEdit &e) { e.Clear(); }};

// The fixture's document with two list items and a plain paragraph after them (in the main
// document "before", the table, "after" and "last"; in the cell "00", "one" and "two"), text
// typed where the change will run (recorded), and the editor that runs the change.
TCustomViziVoduEdit &Prepare(test::TInplaceFixture &t, TPlace place, int32_t undoLimit) {
    t.F.Editor->SetUndoLimit(undoLimit);
    TVDEditVDData &main = t.F.Doc();
    main.SetListMarkerInfo(main.ItemCount() - 1, 0, 0, 1, -1, false);
    main.SetListMarkerInfo(0, 0, 0, 1, -1, false);
    main.AddNL(u"last", 0, 0);
    t.F.Editor->Format();
    main.UndoList->Clear();
    if (place == TPlace::Main) {
        t.F.SetCaret(main.ItemCount() - 1, 2);
        t.F.Editor->TypeTextForTesting(u"x");
        t.Settle();
        return *t.F.Editor;
    }
    t.Table->EditCell(0, 0);
    t.Settle();
    TVDTableInplaceEdit *cell = t.Editor();
    if (!cell) {
        throw std::logic_error("the cell did not open");
    }
    if (place == TPlace::Cell) {
        TVDEditVDData &doc = cell->GetEditVDData();
        doc.AddNL(u"one", 0, 0);
        doc.AddNL(u"two", 0, 0);
        doc.SetListMarkerInfo(1, 0, 0, 1, -1, false);
        doc.SetListMarkerInfo(0, 0, 0, 1, -1, false);
        cell->Format();
        doc.UndoList->Clear();
    }
    cell->TypeTextForTesting(u"x");
    t.Settle();
    return place == TPlace::Cell ? static_cast<TCustomViziVoduEdit &>(*cell) : *t.F.Editor;
}

// The items' texts of doc and of the cells of its tables, as stored.
std::string Texts(TCustomVDData &doc) {
    std::string all;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        all += doc.GetItemTextR(i) + '|';
        if (auto *table = dynamic_cast<TVDTableItemInfo *>(doc.GetItem(i))) {
            for (int32_t r = 0; r < table->GetRowCount(); ++r) {
                for (int32_t c = 0; c < table->GetColCount(); ++c) {
                    if (TVDTableCellData *cell = table->GetCells(r, c)) {
                        all += '[' + Texts(*cell->GetVDData()) + ']';
                    }
                }
            }
        }
    }
    return all;
}

} // namespace

// The item-action handler of the main editor types and asks for an undo as each item leaves or
// comes. The undo lists no longer described the document: the undo of the text typed before
// ran over items gone or moved ("Undo error" reached the application), and a record that
// happened to fit would have changed another item. An undo asked meanwhile now does nothing.
TEST(ViewerUnrecordedChangeHandlers, RegressionAnUndoAskedByTheItemActionHandlerDoesNothing) {
    for (const TChange &change : Changes) {
        for (const auto &place : Places) {
            for (const int32_t limit : {-1, 1}) {
                SCOPED_TRACE(std::string(change.Name) + " in " + place.Name + ", undo limit " +
                             std::to_string(limit));
                const wbtest::TApplicationErrors errors;
                test::TInplaceFixture t;
                TCustomViziVoduEdit &e = Prepare(t, place.Place, limit);
                TVDEditVDData &doc = e.GetEditVDData();
                bool inside = false;
                int32_t undos = 0;
                t.F.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action,
                                               TCustomVDItemInfo &, TVDRawByteString &,
                                               TCustomVDData &) {
                    if (inside || (action != vdiaDestroying && action != vdiaInserted)) {
                        return;
                    }
                    inside = true;
                    e.KeyPressForTesting('Y');
                    const std::string before = Texts(doc);
                    t.F.Editor->Undo();
                    e.Undo();
                    EXPECT_EQ(Texts(doc), before);
                    ++undos;
                    inside = false;
                };
                try {
                    change.Run(e);
                } catch (const std::exception &error) {
                    ADD_FAILURE() << "escaped: " << error.what();
                }
                t.F.Editor->OnItemAction = nullptr;
                EXPECT_GE(undos, 1);
                t.F.Editor->ClearUndo();
                t.F.Editor->Format();
                t.Settle();
                EXPECT_EQ(errors.Messages, "");
                EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
            }
        }
    }
}

// The viewer's deletions tell of each item's end and free it: a handler that failed on a list
// marker's end freed the marker with the error while it still stood in the document's list of
// markers, and the next marker freed (or any reader of the list) counted over a freed one. The
// item failed on leaves its lists with the rest.
TEST(ViewerUnrecordedChangeHandlers, RegressionAMarkerWhoseEndHandlerFailedLeavesItsList) {
    std::vector<TChange> changes(std::begin(Changes), std::end(Changes));
    changes.push_back(Clear);
    for (const TChange &change : changes) {
        for (const auto &place : Places) {
            SCOPED_TRACE(std::string(change.Name) + " in " + place.Name);
            test::TInplaceFixture t;
            TCustomViziVoduEdit &e = Prepare(t, place.Place, -1);
            t.F.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action,
                                           TCustomVDItemInfo &item, TVDRawByteString &,
                                           TCustomVDData &) {
                if (action == vdiaDestroying && item.StyleNo == StyleNoListMarker) {
                    throw std::runtime_error("the application's handler failed");
                }
            };
            try {
                change.Run(e);
            } catch (const std::runtime_error &) {
            }
            t.F.Editor->OnItemAction = nullptr;
            t.F.Editor->ClearUndo();
            t.F.Editor->Format();
            t.Settle();
            EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
            TVDEditVDData &doc = t.F.Doc();
            EXPECT_GE(doc.SetListMarkerInfo(doc.ItemCount() - 1, 0, 0, 1, -1, false), 0);
            t.F.Editor->Format();
            EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
        }
    }
}

namespace {

// The editor's own edits that take list items out (and, over everything, the table): their
// items move to the undo list, or with nothing recorded are freed, with the same notices.
const TChange Edits[] = {
    {"Delete over everything",
     [](TCustomViziVoduEdit &e) {
         e.SelectAll();
         e.KeyPressForTesting(ui::VK_DELETE);
     }},
    {"Backspace at a list item's start",
     [](TCustomViziVoduEdit &e) {
         e.GetEditVDData().SetSelectionBounds(1, 1, 1, 1);
         e.KeyPressForTesting(ui::VK_BACK);
         e.KeyPressForTesting(ui::VK_BACK);
     }},
    {"CutDef",
     [](TCustomViziVoduEdit &e) {
         e.SelectAll();
         e.CutDef();
     }},
    {"InsertText over everything",
     [](TCustomViziVoduEdit &e) {
         e.SelectAll();
         e.InsertText(u"new");
     }},
    {"RemoveLists",
     [](TCustomViziVoduEdit &e) {
         e.SelectAll();
         e.RemoveLists(false);
     }},
};

} // namespace

// The same handler over the editor's own edits. With nothing recorded, a deleted table freed
// its cells' items, whose ends were told while the deletion's layout still named the items freed
// so far: what the handler typed there met "List index out of bounds". An undo asked while an
// item moved to the undo list was refused, but the editor reported a change, whose resizer read
// that layout. Both are refused as any edit in the edit's notices is, and the document, undone
// whole, stays whole.
TEST(ViewerUnrecordedChangeHandlers,
     RegressionAnEditsItemActionHandlerThatTypesAndUndoesIsRefused) {
    for (const TChange &edit : Edits) {
        for (const auto &place : Places) {
            for (const int32_t limit : {-1, 0, 1}) {
                SCOPED_TRACE(std::string(edit.Name) + " in " + place.Name + ", undo limit " +
                             std::to_string(limit));
                const wbtest::TApplicationErrors errors;
                test::TInplaceFixture t;
                TCustomViziVoduEdit &e = Prepare(t, place.Place, limit);
                bool inside = false;
                int32_t undos = 0;
                t.F.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action,
                                               TCustomVDItemInfo &, TVDRawByteString &,
                                               TCustomVDData &) {
                    if (inside || (action != vdiaDestroying && action != vdiaMovingToUndoList)) {
                        return;
                    }
                    inside = true;
                    e.KeyPressForTesting('Y');
                    e.KeyPressForTesting('Y');
                    t.F.Editor->Undo();
                    ++undos;
                    inside = false;
                };
                try {
                    edit.Run(e);
                } catch (const std::exception &error) {
                    ADD_FAILURE() << "escaped: " << error.what();
                }
                t.Settle();
                t.F.Editor->OnItemAction = nullptr;
                EXPECT_GE(undos, 1);
                EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
                EXPECT_NO_THROW(t.UndoAll());
                EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
                EXPECT_EQ(errors.Messages, "");
            }
        }
    }
}
