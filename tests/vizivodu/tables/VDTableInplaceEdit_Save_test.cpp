// Saving while a cell editor is open, with an application's handler of the selection or caret
// events that clears the document: the writer lends the cell its items and takes them back
// without raising either event, so no handler changes the document in the middle of the save.
#include "tests/vizivodu/tables/InplaceEditing.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/base/VDOptions.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

using namespace vizivodu;
using test::TInplaceEditing;

namespace {

using THandler = std::function<void(rtl::TComponent *)>;

// Where an application hangs its handler: the main editor's selection event, which the cell
// editor's selection reaches, or the cell editor's own caret event.
const struct {
    const char *Name;
    std::function<void(TInplaceEditing &, THandler)> Arm;
} Handlers[] = {
    {"MainOnSelect", [](TInplaceEditing &t, THandler h) { t.F.Editor->OnSelect = std::move(h); }},
    {"CellOnCaretMove",
     [](TInplaceEditing &t, THandler h) { t.Editor()->OnCaretMove = std::move(h); }},
};

} // namespace

TEST_F(TInplaceEditing, SaveFailedWhenAHandlerClearedTheDocumentWhileTheCellWasSaved) {
    for (const auto &c : Handlers) {
        SCOPED_TRACE(c.Name);
        SetUp();
        ClickCell(0, 1);
        ASSERT_EQ(Edited(), "01");
        Editor()->GetEditVDData().SetSelectionBounds(0, 2, 0, 3);
        int ran = 0;
        c.Arm(*this, [&](rtl::TComponent *) {
            ++ran;
            F.Editor->Clear();
            F.Editor->AddNL(u"", 0, 0);
            F.Editor->Format();
        });

        rtl::TMemoryStream stream;
        EXPECT_TRUE(F.Editor->SaveVDFToStream(stream, false));
        F.Editor->OnSelect = nullptr;
        if (ran != 0) {
            // The handler's clearing took the table with it.
            ADD_FAILURE() << "a handler ran during the save";
            continue;
        }
        ASSERT_EQ(Edited(), "01");
        Editor()->OnCaretMove = nullptr;
        int32_t startNo = -1, startOffs = -1, endNo = -1, endOffs = -1;
        Editor()->GetEditVDData().GetSelectionBounds(startNo, startOffs, endNo, endOffs, false);
        EXPECT_EQ(startNo, 0);
        EXPECT_EQ(startOffs, 2);
        EXPECT_EQ(endNo, 0);
        EXPECT_EQ(endOffs, 3);
        Table->CloseInplaceEditor(true);
        Settle();
    }
}

namespace {

using TSave = std::function<bool(TCustomViziVoduEdit &, rtl::TStream &)>;

// The HTML writers' pictures go to the temporary folder, each run over the last run's.
const rtl::UnicodeString PicturesFolder =
    rtl::Utf8ToUtf16(std::filesystem::temp_directory_path().string() + "/");
const TVDSaveOptions PictureOptions{vdsoOverrideImages};

// Every writer of the document, each reading the open cell.
const struct {
    const char *Name;
    TSave Save;
} Writers[] = {
    {"VDF", [](TCustomViziVoduEdit &e, rtl::TStream &s) { return e.SaveVDFToStream(s, false); }},
    {"RTF", [](TCustomViziVoduEdit &e, rtl::TStream &s) { return e.SaveRTFToStream(s, false); }},
    {"DOCX", [](TCustomViziVoduEdit &e, rtl::TStream &s) { return e.SaveDocXToStream(s, false); }},
    {"HTML",
     [](TCustomViziVoduEdit &e, rtl::TStream &s) {
         return e.SaveHTMLToStream(s, PicturesFolder, u"", u"vd_inplace_save_", PictureOptions);
     }},
    {"HTML with CSS",
     [](TCustomViziVoduEdit &e, rtl::TStream &s) {
         return e.SaveHTMLToStreamEx(s, PicturesFolder, u"", u"vd_inplace_save_css_", u"", u"", u"",
                                     PictureOptions);
     }},
    {"text", [](TCustomViziVoduEdit &e,
                rtl::TStream &s) { return e.SaveTextToStreamW(u"", s, 0, false, false); }},
};

} // namespace

// Saving RTF, DOCX or HTML raised OnCaretMove once each, with a cell open or not: clearing the
// hyperlink areas the writer had made showed the caret again and reported it moved. No writer
// moves the caret, of the cell's editor or of the main one.
TEST_F(TInplaceEditing, SavingRaisesNoCaretMove) {
    for (const bool cellOpen : {true, false}) {
        for (const auto &w : Writers) {
            SCOPED_TRACE(std::string(w.Name) + (cellOpen ? ", a cell open" : ", no cell open"));
            SetUp();
            if (cellOpen) {
                ClickCell(0, 1);
                ASSERT_EQ(Edited(), "01");
                Editor()->GetEditVDData().SetSelectionBounds(0, 2, 0, 3);
            }
            int moves = 0;
            if (cellOpen) {
                Editor()->OnCaretMove = [&moves](rtl::TComponent *) { ++moves; };
            }
            F.Editor->OnCaretMove = [&moves](rtl::TComponent *) { ++moves; };
            rtl::TMemoryStream stream;
            EXPECT_TRUE(w.Save(*F.Editor, stream));
            Settle();
            EXPECT_EQ(moves, 0);
            EXPECT_EQ(Edited(), cellOpen ? "01" : "-");
            F.Editor->OnCaretMove = nullptr;
            if (cellOpen) {
                Editor()->OnCaretMove = nullptr;
                Table->CloseInplaceEditor(true);
                Settle();
            }
        }
    }
}

// A writer lends the open cell its items and lays the editor out again as it takes them back:
// the editor kept its size, and the cell, typed into or not, closes afterwards as it closes
// without the save. The save left the editor counting as resized: the close laid the table out
// again and reported one more caret move, so that a handler met the save's trace there.
TEST_F(TInplaceEditing, ACellClosesAfterASaveAsItClosesWithoutIt) {
    for (const bool typed : {false, true}) {
        const auto closingMoves = [this, typed](const TSave *save) {
            SetUp();
            ClickCell(0, 1);
            if (typed) {
                Editor()->TypeTextForTesting(u"x");
                Settle();
            }
            if (save) {
                rtl::TMemoryStream stream;
                EXPECT_TRUE((*save)(*F.Editor, stream));
                Settle();
            }
            int moves = 0;
            F.Editor->OnCaretMove = [&moves](rtl::TComponent *) { ++moves; };
            Table->CloseInplaceEditor(true);
            Settle();
            F.Editor->OnCaretMove = nullptr;
            return moves;
        };
        const int unsaved = closingMoves(nullptr);
        for (const auto &w : Writers) {
            SCOPED_TRACE(std::string(w.Name) + (typed ? ", typed into" : ""));
            EXPECT_EQ(closingMoves(&w.Save), unsaved);
        }
    }
}

// A cell of a nested table open: a writer lets go of the inner cell before it reads the outer
// one. The closing told the application that the caret moved: its handler ran inside the writer,
// and one that inserted into the outer cell left its row shrunk under the open editor (the cell
// laid out from its own items, none while the editor holds them), one that cleared the document
// left the writer with the freed table. Saving raises no caret move.
TEST(TNestedCellSave, LettingGoOfTheInnerCellRunsNoCaretHandlerInTheWriter) {
    for (const auto &w : Writers) {
        for (const auto &insertion : test::GrowingInsertions()) {
            SCOPED_TRACE(std::string(w.Name) + ", " + insertion.Name);
            test::TNestedCells t;
            t.Table->EditCell(0, 0);
            t.Settle();
            t.Inner().EditCell(1, 1);
            t.Settle();
            t.Editor()->TypeTextForTesting(u"x");
            t.Settle();
            bool ran = false;
            t.F.Editor->OnCaretMove = [&t, &ran, &insertion](rtl::TComponent *) {
                if (!std::exchange(ran, true) && t.Editor()) {
                    insertion.Insert(*t.Editor());
                    t.F.Editor->Clear();
                }
            };
            rtl::TMemoryStream stream;
            EXPECT_TRUE(w.Save(*t.F.Editor, stream));
            t.Settle();
            t.F.Editor->OnCaretMove = nullptr;
            EXPECT_FALSE(ran);
            const std::string open = t.Layout();
            EXPECT_EQ(open, t.FullLayout());
            t.Table->CloseInplaceEditor(true);
            t.Settle();
            const std::string closed = t.Layout();
            EXPECT_EQ(closed, t.FullLayout());
        }
    }
}
