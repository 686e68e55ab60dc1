// An insertion into an open cell raises the application's events in its course: the caret move
// of the cell's editor and of the main editor (a note lays the main document out again), the
// change, the selection. A handler there closes the cell or clears the document, and may run
// the message loop, as a message box does. The insertion ends whole, its records in place, and
// no editor is freed while the insertion is still below the handler.
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/rtl/Classes.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

using namespace vizivodu;

namespace {

const struct {
    const char *Name;
    std::function<void(TCustomViziVoduEdit &cell)> Run;
} Insertions[] = {
    {"InsertText", [](TCustomViziVoduEdit &e) { e.InsertText(u"слово"); }},
    {"InsertBreak", [](TCustomViziVoduEdit &e) { e.InsertBreak(1, vdbsLine, gfx::clNone); }},
    {"InsertNote",
     [](TCustomViziVoduEdit &e) {
         auto note = std::make_unique<TVDFootnoteItemInfo>(&e.GetEditVDData());
         note->GetDocument().AddNL(u"заметка", 0, 0);
         e.InsertItemR("", std::move(note));
     }},
    {"InsertTable",
     [](TCustomViziVoduEdit &e) {
         e.InsertItem(u"", TVDTableItemInfo::CreateEx(1, 2, &e.GetEditVDData()));
     }},
    {"InsertCheckpoint", [](TCustomViziVoduEdit &e) { e.InsertCheckpoint(u"t", u"cp", false); }},
};

enum class TEvent { CaretMove, Change, Select };
const struct {
    const char *Name;
    TEvent Event;
} Events[] = {
    {"OnCaretMove", TEvent::CaretMove}, {"OnChange", TEvent::Change}, {"OnSelect", TEvent::Select}};

const struct {
    const char *Name;
    std::function<void(test::TInplaceFixture &)> Run;
} HandlerOperations[] = {
    {"CloseInplaceEditor", [](test::TInplaceFixture &t) { t.Table->CloseInplaceEditor(true); }},
    {"Clear", [](test::TInplaceFixture &t) { t.F.Editor->Clear(); }},
};

const int32_t InsertionUndoLimits[] = {-1, 0, 1};

struct TInsertionInAnOpenCell : ::testing::TestWithParam<std::tuple<int32_t, int32_t>> {};

} // namespace

TEST_P(TInsertionInAnOpenCell, AHandlerThatClosesTheCellOrClearsLeavesTheDocumentWhole) {
    const auto [insertionNo, eventNo] = GetParam();
    for (const auto &handlerOperation : HandlerOperations) {
        for (const int32_t limit : InsertionUndoLimits) {
            for (const bool loop : {false, true}) {
                SCOPED_TRACE(std::string(handlerOperation.Name) + " undo limit " +
                             std::to_string(limit) + (loop ? " with the message loop" : ""));
                test::TInplaceFixture t;
                t.F.Editor->SetUndoLimit(limit);
                bool armed = false, ran = false;
                const std::function<void()> run = [&] {
                    if (armed && !std::exchange(ran, true)) {
                        handlerOperation.Run(t);
                        if (loop) {
                            ui::Application->ProcessMessages();
                        }
                    }
                };
                switch (Events[eventNo].Event) {
                case TEvent::CaretMove:
                    t.F.Editor->OnCaretMove = [run](ui::TComponent *) { run(); };
                    break;
                case TEvent::Change:
                    t.F.Editor->OnChange = [run](ui::TComponent *) { run(); };
                    break;
                case TEvent::Select:
                    t.F.Editor->OnSelect = [run](ui::TComponent *) { run(); };
                    break;
                }
                t.Table->EditCell(0, 0);
                t.Settle();
                TVDTableInplaceEdit *cell = t.Editor();
                ASSERT_NE(cell, nullptr);
                cell->TypeTextForTesting(u"x");
                t.Settle();
                armed = true;
                Insertions[insertionNo].Run(*cell);
                t.Settle();

                EXPECT_EQ(test::TInplaceFixture::ClosedEditorsLeft(*t.F.Editor), 0);
                EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
                t.UndoAll();
                EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Insertions, TInsertionInAnOpenCell,
                         ::testing::Combine(::testing::Range(0, int32_t(std::size(Insertions))),
                                            ::testing::Range(0, int32_t(std::size(Events)))),
                         [](const ::testing::TestParamInfo<std::tuple<int32_t, int32_t>> &info) {
                             return std::string(Insertions[std::get<0>(info.param)].Name) + "_" +
                                    Events[std::get<1>(info.param)].Name;
                         });

namespace {

// What an application's caret or selection handler does while the document is laid out anew or
// changed through the viewer's calls with a cell open: the cell closes first, and the main
// editor's caret is at no item until the formatting places it. The undo lists hold records of
// items that moved until the application clears them.
const struct {
    const char *Name;
    std::function<void(TCustomViziVoduEdit &main)> Run;
} MainEditorOperations[] = {
    {"InsertCheckpoint", [](TCustomViziVoduEdit &e) { e.InsertCheckpoint(u"t", u"cp", false); }},
    {"InsertPageBreak", [](TCustomViziVoduEdit &e) { e.InsertPageBreak(); }},
    {"ApplyListStyle", [](TCustomViziVoduEdit &e) { e.ApplyListStyle(0, 0, 1, false, false); }},
    {"RemoveLists", [](TCustomViziVoduEdit &e) { e.RemoveLists(false); }},
    {"InsertText", [](TCustomViziVoduEdit &e) { e.InsertText(u"слово"); }},
    {"InsertRTFFromStreamEd",
     [](TCustomViziVoduEdit &e) {
         rtl::TMemoryStream rtf;
         const std::string text = "{\\rtf1 read}";
         rtf.WriteBuffer(text.data(), int32_t(text.size()));
         rtf.SetPosition(0);
         e.InsertRTFFromStreamEd(rtf);
     }},
    {"Clear", [](TCustomViziVoduEdit &e) { e.Clear(); }},
    {"Undo", [](TCustomViziVoduEdit &e) { e.Undo(); }},
    {"Redo", [](TCustomViziVoduEdit &e) { e.Redo(); }},
};

// The viewer's calls that change the document outside the undo lists, each followed by the
// formatting the application asks for.
const struct {
    const char *Name;
    std::function<void(TCustomViziVoduEdit &main)> Run;
} ViewerChanges[] = {
    {"AddNL", [](TCustomViziVoduEdit &e) { e.AddNL(u"added", 0, 0); }},
    {"DeleteParas", [](TCustomViziVoduEdit &e) { e.DeleteParas(0, 0); }},
    {"DeleteItems", [](TCustomViziVoduEdit &e) { e.DeleteItems(0, 1); }},
    {"SetItemTextR", [](TCustomViziVoduEdit &e) { e.SetItemTextR(0, TVDRawByteString()); }},
    {"Format", [](TCustomViziVoduEdit &) {}},
};

struct TViewerChangeWithACellOpen : ::testing::TestWithParam<int32_t> {};

} // namespace

TEST_P(TViewerChangeWithACellOpen, AHandlerEditingTheMainEditorLeavesTheDocumentWhole) {
    const auto &change = ViewerChanges[GetParam()];
    for (const auto &operation : MainEditorOperations) {
        for (const bool select : {false, true}) {
            for (const int32_t limit : {-1, 1}) {
                SCOPED_TRACE(std::string(operation.Name) + (select ? " OnSelect" : " OnCaretMove") +
                             " undo limit " + std::to_string(limit));
                test::TInplaceFixture t;
                t.F.Editor->SetUndoLimit(limit);
                t.Table->EditCell(0, 0);
                t.Settle();
                ASSERT_NE(t.Editor(), nullptr);
                t.Editor()->TypeTextForTesting(u"x");
                t.Settle();
                bool ran = false;
                const auto handler = [&](ui::TComponent *) {
                    if (!std::exchange(ran, true)) {
                        operation.Run(*t.F.Editor);
                    }
                };
                (select ? t.F.Editor->OnSelect : t.F.Editor->OnCaretMove) = handler;
                EXPECT_NO_THROW({
                    change.Run(*t.F.Editor);
                    t.F.Editor->ClearUndo();
                    t.F.Editor->Format();
                });
                t.Settle();
                t.F.Editor->OnCaretMove = nullptr;
                t.F.Editor->OnSelect = nullptr;
                // Only the deletions deselect.
                EXPECT_TRUE(ran || select);
                EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
                t.UndoAll();
                EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, TViewerChangeWithACellOpen,
                         ::testing::Range(0, int32_t(std::size(ViewerChanges))),
                         [](const ::testing::TestParamInfo<int32_t> &info) {
                             return std::string(ViewerChanges[info.param].Name);
                         });

namespace {

// The table's changes of its grid close the open cell first; its closing raises the caret
// handler.
const struct {
    const char *Name;
    std::function<void(TVDTableItemInfo &table)> Run;
} GridChanges[] = {
    {"InsertRows", [](TVDTableItemInfo &t) { t.InsertRows(0, 1, -1, false); }},
    {"InsertCols", [](TVDTableItemInfo &t) { t.InsertCols(0, 1, -1, false); }},
    {"DeleteRows", [](TVDTableItemInfo &t) { t.DeleteRows(0, 1, false); }},
    {"DeleteCols", [](TVDTableItemInfo &t) { t.DeleteCols(0, 1, false); }},
    {"MergeCells", [](TVDTableItemInfo &t) { t.MergeCells(0, 0, 2, 1, false); }},
};

// The caret handler that the closing raises opens another cell, and may let it go again, as a
// drag across cells does: what it leaves stands.
const struct {
    const char *Name;
    std::function<void(TVDTableItemInfo &table)> Run;
} ChoosingHandlers[] = {
    {"opens a cell", [](TVDTableItemInfo &t) { t.EditCell(1, 1); }},
    {"opens a cell and closes it",
     [](TVDTableItemInfo &t) {
         t.EditCell(1, 1);
         t.CloseInplaceEditor(true);
     }},
    {"opens a cell and selects a row",
     [](TVDTableItemInfo &t) {
         t.EditCell(1, 1);
         t.SelectRows(0, 1);
     }},
};

void ExpectWhatTheCaretHandlerChoosesStands(
    const std::function<void(test::TInplaceFixture &)> &change) {
    for (const auto &handler : ChoosingHandlers) {
        SCOPED_TRACE(handler.Name);
        test::TInplaceFixture t(3, 3);
        t.Table->EditCell(2, 2);
        t.Settle();
        ASSERT_NE(t.Editor(), nullptr);
        bool ran = false;
        t.F.Editor->OnCaretMove = [&](ui::TComponent *) {
            if (!std::exchange(ran, true)) {
                handler.Run(*t.Table);
            }
        };
        change(t);
        t.Settle();
        t.F.Editor->OnCaretMove = nullptr;
        EXPECT_TRUE(ran);
        EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
    }
}

} // namespace

TEST(TCaretHandlerChoosingCells, WhatItLeavesStandsAfterAGridChange) {
    for (const auto &change : GridChanges) {
        SCOPED_TRACE(change.Name);
        ExpectWhatTheCaretHandlerChoosesStands(
            [&](test::TInplaceFixture &t) { change.Run(*t.Table); });
    }
}

TEST(TCaretHandlerChoosingCells, WhatItLeavesStandsAfterAViewerChange) {
    for (const auto &change : ViewerChanges) {
        SCOPED_TRACE(change.Name);
        ExpectWhatTheCaretHandlerChoosesStands([&](test::TInplaceFixture &t) {
            change.Run(*t.F.Editor);
            t.F.Editor->Format();
        });
    }
}

namespace {

// The viewer's deletions, each followed by the formatting the application asks for. The
// document: "before" (a list item), the table, "after" (with a checkpoint).
const struct {
    const char *Name;
    std::function<void(TCustomViziVoduEdit &main)> Run;
} ViewerDeletions[] = {
    {"DeleteParas of the table's paragraph", [](TCustomViziVoduEdit &e) { e.DeleteParas(0, 2); }},
    {"DeleteParas before the table", [](TCustomViziVoduEdit &e) { e.DeleteParas(0, 0); }},
    {"DeleteParas after the table", [](TCustomViziVoduEdit &e) { e.DeleteParas(3, 3); }},
    {"DeleteItems", [](TCustomViziVoduEdit &e) { e.DeleteItems(0, 3); }},
    {"DeleteSection", [](TCustomViziVoduEdit &e) { e.DeleteSection(u"cp"); }},
    {"RemoveListMarker", [](TCustomViziVoduEdit &e) { e.RemoveListMarker(1); }},
};

// What the caret handler does the second time it runs, after it opened another cell the first
// time (the deletion closes that one too).
const struct {
    const char *Name;
    std::function<void(TCustomViziVoduEdit &main)> Run;
} SecondCaretMoves[] = {
    {"clears",
     [](TCustomViziVoduEdit &e) {
         e.Clear();
         e.AddNL(u"", 0, 0);
         e.Format();
     }},
    {"deletes the first paragraph",
     [](TCustomViziVoduEdit &e) {
         e.DeleteItems(0, 2);
         e.Format();
     }},
};

} // namespace

// Closing the open cell raises the caret handler, which opens another cell; the deletion closes
// that one too before it takes the items and the lines to lay out again, so that what the
// handler does then (clear, delete) comes before, and the deletion meets the document as the
// handler left it.
TEST(TCaretHandlerChoosingCells, ADeletionTakesItsRangeOnceTheCellsItOpensAreClosed) {
    for (const auto &deletion : ViewerDeletions) {
        for (const auto &second : SecondCaretMoves) {
            // Typed into or not: a cell whose editor changed size lays its table out again as it
            // closes, which moves the caret once more.
            for (const bool typed : {false, true}) {
                SCOPED_TRACE(std::string(deletion.Name) + ", then the handler " + second.Name +
                             (typed ? ", typed into" : ""));
                test::TInplaceFixture t(3, 3);
                t.F.Style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
                t.F.Editor->SetListMarkerInfo(0, 0, 0, 1, 0, false);
                t.F.Editor->SetCheckpointInfo(3, u"", u"cp", false);
                t.F.Editor->Format();
                t.Table = test::FirstTableIn(t.F.Doc());
                t.Table->EditCell(0, 0);
                t.Settle();
                ASSERT_NE(t.Editor(), nullptr);
                if (typed) {
                    t.Editor()->TypeTextForTesting(u"x");
                    t.Settle();
                }
                // Not again inside itself: the cell it opens moves the caret too.
                int runs = 0;
                bool running = false;
                t.F.Editor->OnCaretMove = [&](ui::TComponent *) {
                    if (std::exchange(running, true)) {
                        return;
                    }
                    if (++runs == 1) {
                        t.Table->EditCell(2, 2);
                    } else if (runs == 2) {
                        second.Run(*t.F.Editor);
                    }
                    running = false;
                };
                EXPECT_NO_THROW({
                    deletion.Run(*t.F.Editor);
                    t.F.Editor->Format();
                });
                t.Settle();
                t.F.Editor->OnCaretMove = nullptr;
                EXPECT_GE(runs, 2);
                EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
            }
        }
    }
}
