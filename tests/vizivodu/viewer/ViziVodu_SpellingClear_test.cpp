// Clearing, loading and reading into the document of a viewer or an editor while its
// live-spelling thread checks it: a clear ends the thread before the items go, checking starts
// again at the first item of the document loaded afterwards, and what a reading adds to a
// document is checked.
#include "vizivodu/viewer/VDWordEnumThread.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/LayoutTestSupport.h"
#include "tests/vizivodu/RandomDocument.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "tests/vizivodu/viewer/SpellingTestSupport.h"
#include "vizivodu/document/VDWordPainter.h"
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/viewer/VDVDData.h"

#include "platform/rtl/Classes.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>

using namespace vizivodu;

namespace {

using namespace vizivodu::test;

const std::string NextDocument =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 dgo the cat\\par on a mmat}";

// 200 paragraphs, then "gate" where the test holds the thread: in a paragraph of its own or in
// a table's cell.
void AddLongDocument(TCustomVDData &doc, bool gateInCell) {
    for (int i = 0; i < 200; ++i) {
        doc.AddNL(u"the cta sat on a mmat", 0, 0);
    }
    if (gateInCell) {
        auto table = TVDTableItemInfo::CreateEx(2, 2, &doc);
        test::SetCellText(*table->GetCells(0, 0), u"the gate dgo");
        doc.AddItem(u"", std::move(table));
    } else {
        doc.AddNL(u"the gate dgo", 0, 0);
    }
    doc.AddNL(u"the cat", 0, 0);
}

} // namespace

// The check holds the thread at "gate" until the control asks it to stop; a control that does not
// ask clears the document under it, and the thread is let go afterwards. A viewer starts checking
// the loaded document on request, an editor when the user types.
TEST(SpellingClear, TheThreadEndsBeforeTheItemsGoAndStartsAgainAtTheLoadedDocument) {
    const struct {
        const char *Name;
        bool Editor;
        bool GateInCell;
    } cases[] = {
        {"viewer, paragraph", false, false},
        {"viewer, table cell", false, true},
        {"editor, paragraph", true, false},
        {"editor, table cell", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TSpellingControl f(c.Editor);
        TCustomViziVodu *view = f.View;
        AddLongDocument(view->GetVDData(), c.GateInCell);
        view->Format();
        std::atomic<bool> reached{false}, released{false};
        view->OnSpellingCheck = [&reached, &released, view](ui::TComponent *,
                                                            const rtl::UnicodeString &word, int32_t,
                                                            bool &misspelled) {
            if (word == u"gate" && !reached.exchange(true)) {
                while (!released && view->GetWordEnumThread()->GetStatus() !=
                                        TVDWordEnumThread::wsStopRequested) {
                    std::this_thread::yield();
                }
            }
            misspelled = !KnownToTheCheck(word) && word != u"gate";
        };
        view->StartLiveSpelling();
        while (!reached) {
            ui::Application->ProcessMessages();
            std::this_thread::yield();
        }
        view->Clear();
        released = true;
        EXPECT_EQ(view->GetWordEnumThread(), nullptr);
        ASSERT_TRUE(LoadBytes(*view, NextDocument));
        ASSERT_EQ(view->GetVDData().ItemCount(), 2);
        if (TViziVoduEdit *editor = f.Editor()) {
            editor->GetEditVDData().SetSelectionBounds(1, 10, 1, 10);
            editor->TypeTextForTesting(u"x");
            f.WaitUntilChecked();
            EXPECT_EQ(DocumentMarks(view->GetVDData()), "0:1+3 1:6+5");
        } else {
            view->StartLiveSpelling();
            f.WaitUntilChecked();
            EXPECT_EQ(DocumentMarks(view->GetVDData()), "0:1+3 1:6+4");
        }
        view->FinishLiveSpelling();
    }
}

// Readings that add to a document the thread has checked whole (and waits for edits): the thread
// holds while they read and goes on into what they added.
TEST(SpellingClear, WhatAReadingAddsIsChecked) {
    const struct {
        const char *Name;
        std::function<bool(TCustomViziVodu &, TVDStyle &)> Read;
        const char *Marks;
    } cases[] = {
        {"RTF",
         [](TCustomViziVodu &v, TVDStyle &) {
             rtl::TMemoryStream s;
             FillStream(s, NextDocument.data(), NextDocument.size());
             return v.LoadRTFFromStream(s);
         },
         "0:5+3 1:1+3 2:6+4"},
        {"text",
         [](TCustomViziVodu &v, TVDStyle &) {
             const std::u16string text = u"dgo the cat\r\non a mmat";
             rtl::TMemoryStream s;
             FillStream(s, text.data(), text.size() * 2);
             return v.LoadTextFromStreamW(s, 0, 0, false);
         },
         "0:5+3 1:1+3 2:6+4"},
        {"native format before the first item",
         [](TCustomViziVodu &v, TVDStyle &style) {
             test::TTestDocument doc(&style);
             doc.AddNL(u"dgo the cat", 0, 0);
             const std::string bytes = NativeFormatBytes(doc);
             rtl::TMemoryStream s;
             FillStream(s, bytes.data(), bytes.size());
             return v.InsertVDFFromStream(s, 0);
         },
         "0:1+3 1:5+3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TSpellingControl f(false);
        TCustomViziVodu &view = *f.View;
        view.AddNL(u"the cta sat", 0, 0);
        view.Format();
        CheckAgainstTheWordList(view);
        view.StartLiveSpelling();
        f.WaitUntilChecked();
        ASSERT_TRUE(c.Read(view, f.Style));
        view.Format();
        f.WaitUntilChecked();
        EXPECT_EQ(DocumentMarks(view.GetVDData()), c.Marks);
        view.FinishLiveSpelling();
    }
}

namespace {

// A random document with tables, notes, sidenotes and text boxes, as native-format bytes.
std::string RandomDocumentBytes(TVDStyle &style, uint32_t seed) {
    test::TTestDocument doc(&style);
    test::TRandomDocumentKinds kinds;
    kinds.Boxes = true;
    test::FillRandomDocument(doc, seed, kinds);
    return NativeFormatBytes(doc);
}

// A word typed between spaces: the typed word and the words around it are checked again.
void TypeAt(TViziVoduEdit &editor, std::mt19937 &random) {
    TVDEditVDData &doc = editor.GetEditVDData();
    if (doc.ItemCount() == 0) {
        return;
    }
    const int32_t itemNo = static_cast<int32_t>(random() % uint32_t(doc.ItemCount()));
    if (!doc.GetItem(itemNo)->IsText()) {
        return;
    }
    const int32_t length = static_cast<int32_t>(doc.GetItemTextW(itemNo).size());
    const int32_t offs = 1 + static_cast<int32_t>(random() % uint32_t(length + 1));
    doc.SetSelectionBounds(itemNo, offs, itemNo, offs);
    editor.TypeTextForTesting(u" zz ");
}

class SpellingClearRandom : public ::testing::TestWithParam<uint32_t> {};

} // namespace

// Clears, loads, readings that add, typing and restarts in random order while the thread checks,
// in a viewer (odd seeds) and an editor (even seeds). Afterwards checking the whole document, as
// a viewer starts it on request and an editor when the user types, gives the marks a fresh check
// of the same document gives.
TEST_P(SpellingClearRandom, MarksEndAsAFreshCheckGivesThem) {
    std::mt19937 random(GetParam());
    TSpellingControl f(GetParam() % 2 == 0);
    test::AddRandomDocumentStyles(f.Style);
    TCustomViziVodu &view = *f.View;
    CheckAgainstTheWordList(view);
    ASSERT_TRUE(LoadBytes(view, RandomDocumentBytes(f.Style, random())));
    view.StartLiveSpelling();
    for (int step = 0; step < 12; ++step) {
        switch (random() % 6) {
        case 0:
            view.StartLiveSpelling();
            break;
        case 1:
            view.Clear();
            view.Format();
            EXPECT_EQ(view.GetWordEnumThread(), nullptr);
            break;
        case 2:
            ASSERT_TRUE(LoadBytes(view, RandomDocumentBytes(f.Style, random())));
            break;
        case 3: {
            rtl::TMemoryStream s;
            FillStream(s, NextDocument.data(), NextDocument.size());
            ASSERT_TRUE(view.LoadRTFFromStream(s));
            view.Format();
            break;
        }
        case 4:
            if (f.Editor()) {
                TypeAt(*f.Editor(), random);
            }
            break;
        default:
            for (uint32_t n = random() % 400; n > 0; --n) {
                ui::Application->ProcessMessages();
                std::this_thread::yield();
            }
        }
    }
    if (TViziVoduEdit *editor = f.Editor()) {
        TypeAt(*editor, random);
        // A document without a text item to type in is checked on request.
        if (!view.GetWordEnumThread()) {
            view.StartLiveSpelling();
        }
    } else {
        view.StartLiveSpelling();
    }
    f.WaitUntilChecked();
    const std::string marks = MarksOfTheTree(view.GetVDData());
    view.FinishLiveSpelling();

    TSpellingControl fresh(false);
    test::AddRandomDocumentStyles(fresh.Style);
    CheckAgainstTheWordList(*fresh.View);
    ASSERT_TRUE(LoadBytes(*fresh.View, NativeFormatBytes(view.GetVDData())));
    fresh.View->StartLiveSpelling();
    fresh.WaitUntilChecked();
    EXPECT_EQ(marks, MarksOfTheTree(fresh.View->GetVDData()));
    fresh.View->FinishLiveSpelling();
}

INSTANTIATE_TEST_SUITE_P(Seeds, SpellingClearRandom, ::testing::Range(1u, 13u));
