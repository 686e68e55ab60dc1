// Changing the document of a viewer or an editor through the public operations (the Add family,
// deletes, new item texts; an edit from a load's clear handler) while its live-spelling thread
// checks it: each change holds the thread while the items change, and the thread goes on from the
// first item changed, so that the marks end as a fresh check of the changed document gives them.
#include "vizivodu/viewer/VDWordEnumThread.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "tests/vizivodu/viewer/SpellingTestSupport.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>

using namespace vizivodu;
using namespace vizivodu::test;

namespace {

constexpr int32_t Paragraphs = 120;
constexpr int32_t SectionStart = 100; // the section "tail" runs from here to the end
constexpr int32_t GateItem = 110;     // the only "sat", where the test holds the thread

// One item a paragraph, and a last one; the checkpoint goes to the item added after it.
void AddDocument(TCustomViziVodu &view) {
    for (int32_t i = 0; i < Paragraphs; ++i) {
        if (i == SectionStart) {
            view.AddNamedCheckpoint(u"tail");
        }
        view.AddNL(i == GateItem ? u"the sat dgo" : u"the cta on a mmat", 0, 0);
    }
    view.AddNL(u"the cat", 0, 0);
}

struct TChange {
    const char *Name;
    std::function<void(TCustomViziVodu &)> Make;
};

std::unique_ptr<TVDMemoryStream> StreamOf(const std::string &bytes) {
    auto stream = std::make_unique<TVDMemoryStream>();
    stream->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream->SetPosition(0);
    return stream;
}

const std::string TwoParagraphsVDF = "-8 1 3 1\r\n0 2 0 0 0 0\r\ndgo the cta\r\na mmat\r\n";

// The document's own operations, without the control's wrappers around them.
void InsertVDF(TCustomVDData &doc, int32_t index) {
    uint32_t color = 0;
    doc.InsertVDFFromStream(*StreamOf(TwoParagraphsVDF), index, color, nullptr, nullptr, false);
}

void ChangeStyles(TCustomVDData &doc, bool paragraphs) {
    TVDIntegerList map;
    map.Add(0);
    int32_t index = 0;
    if (paragraphs) {
        doc.ChangeParagraphStyles(&map, nullptr, nullptr, index);
    } else {
        doc.ChangeTextStyles(&map, nullptr, nullptr, index);
    }
}

// Before, at and after the item the thread checks; appended items after the whole document.
const TChange Changes[] = {
    {"AddNL", [](TCustomViziVodu &v) { v.AddNL(u"dgo the cta", 0, 0); }},
    {"Add", [](TCustomViziVodu &v) { v.Add(u" mmat", 0); }},
    {"AddTextNL", [](TCustomViziVodu &v) { v.AddTextNL(u"dgo\r\nthe cta", 0, 0, 0); }},
    {"DeleteItems before", [](TCustomViziVodu &v) { v.DeleteItems(10, 5); }},
    {"DeleteItems at", [](TCustomViziVodu &v) { v.DeleteItems(GateItem, 1); }},
    {"DeleteParas", [](TCustomViziVodu &v) { v.DeleteParas(50, 60); }},
    {"DeleteSection", [](TCustomViziVodu &v) { v.DeleteSection(u"tail"); }},
    {"SetItemTextR before",
     [](TCustomViziVodu &v) { v.SetItemTextR(5, StringToRawUnicode(u"dgo cat mmat")); }},
    {"SetItemTextW at", [](TCustomViziVodu &v) { v.SetItemTextW(GateItem, u"the sat cta on"); }},
    {"SetItemTextW after", [](TCustomViziVodu &v) { v.SetItemTextW(Paragraphs, u"a dgo"); }},
    // Each new cell's first paragraph tells the thread of a change before the table has rows.
    {"AddItem table",
     [](TCustomViziVodu &v) { v.AddItem(u"", TVDTableItemInfo::CreateEx(2, 2, &v.GetVDData())); }},
    {"document InsertVDFFromStream before",
     [](TCustomViziVodu &v) { InsertVDF(v.GetVDData(), 5); }},
    {"document InsertVDFFromStream at end",
     [](TCustomViziVodu &v) { InsertVDF(v.GetVDData(), v.GetVDData().ItemCount()); }},
    {"document AppendVDFFromStream",
     [](TCustomViziVodu &v) {
         uint32_t color = 0;
         v.GetVDData().AppendVDFFromStream(*StreamOf(TwoParagraphsVDF), -1, color, nullptr);
     }},
    {"document LoadRTFFromStream",
     [](TCustomViziVodu &v) {
         v.GetVDData().LoadRTFFromStream(*StreamOf("{\\rtf1 dgo the {\\b cta}\\par a mmat}"));
     }},
    {"document MassSimpleConcate",
     [](TCustomViziVodu &v) { v.GetVDData().MassSimpleConcateAll(); }},
    {"document SetParagraphStyleToAll",
     [](TCustomViziVodu &v) { v.GetVDData().SetParagraphStyleToAll(0); }},
    {"document ChangeTextStyles", [](TCustomViziVodu &v) { ChangeStyles(v.GetVDData(), false); }},
    {"document ChangeParagraphStyles",
     [](TCustomViziVodu &v) { ChangeStyles(v.GetVDData(), true); }},
};

} // namespace

// The check holds the thread at "sat" until the control asks it to stop; a change that does not
// ask runs while the thread is in the middle of an item, and the thread is let go afterwards.
TEST(SpellingChanges, AChangeWhileCheckingHoldsTheThreadAndTheMarksFollowIt) {
    for (const bool editor : {false, true}) {
        for (const TChange &change : Changes) {
            SCOPED_TRACE(std::string(change.Name) + (editor ? ", editor" : ", viewer"));
            TSpellingControl f(editor);
            TCustomViziVodu *view = f.View;
            AddDocument(*view);
            view->Format();
            std::atomic<bool> reached{false}, released{false}, askedToStop{false};
            view->OnSpellingCheck = [&, view](ui::TComponent *, const rtl::UnicodeString &word,
                                              int32_t, bool &misspelled) {
                if (word == u"sat" && !reached.exchange(true)) {
                    while (!released && view->GetWordEnumThread()->GetStatus() !=
                                            TVDWordEnumThread::wsStopRequested) {
                        std::this_thread::yield();
                    }
                    askedToStop = !released;
                }
                misspelled = !KnownToTheCheck(word);
            };
            view->StartLiveSpelling();
            while (!reached) {
                ui::Application->ProcessMessages();
                std::this_thread::yield();
            }
            change.Make(*view);
            released = true;
            view->Format();
            EXPECT_TRUE(askedToStop);
            f.WaitUntilChecked();
            EXPECT_EQ(MarksOfTheTree(view->GetVDData()), MarksOfAFreshCheck(view->GetVDData()));
            view->FinishLiveSpelling();
        }
    }
}

// After the whole document: the thread waits for edits, and a change lets it check what changed.
TEST(SpellingChanges, AChangeAfterTheWholeDocumentIsChecked) {
    for (const bool editor : {false, true}) {
        for (const TChange &change : Changes) {
            SCOPED_TRACE(std::string(change.Name) + (editor ? ", editor" : ", viewer"));
            TSpellingControl f(editor);
            TCustomViziVodu &view = *f.View;
            AddDocument(view);
            view.Format();
            CheckAgainstTheWordList(view);
            view.StartLiveSpelling();
            f.WaitUntilChecked();
            change.Make(view);
            view.Format();
            f.WaitUntilChecked();
            EXPECT_EQ(MarksOfTheTree(view.GetVDData()), MarksOfAFreshCheck(view.GetVDData()));
            view.FinishLiveSpelling();
        }
    }
}

namespace {

void ApplyRandomChange(TCustomViziVodu &view, std::mt19937 &random) {
    const int32_t count = view.GetVDData().ItemCount();
    const int32_t itemNo = count > 0 ? static_cast<int32_t>(random() % uint32_t(count)) : 0;
    switch (random() % 9) {
    case 0:
        view.AddNL(u"the dgo sat", 0, 0);
        break;
    case 1:
        view.Add(u" mmat a", 0);
        break;
    case 2:
        view.AddTextNL(u"cta on\r\nthe mmat", 0, 0, 0);
        break;
    case 3:
        view.DeleteItems(itemNo, 1 + static_cast<int32_t>(random() % 20));
        break;
    case 4:
        if (count > 0) {
            view.DeleteParas(itemNo, std::min(count - 1, itemNo + 3));
        }
        break;
    case 5:
        view.DeleteSection(u"tail");
        break;
    case 6:
        if (count > 0 && view.GetVDData().GetItem(itemNo)->IsText()) {
            view.SetItemTextR(itemNo, StringToRawUnicode(u"a cta sat"));
        }
        break;
    case 7:
        view.Clear();
        AddDocument(view);
        break;
    default:
        view.StartLiveSpelling();
    }
    view.Format();
}

class SpellingChangesRandom : public ::testing::TestWithParam<uint32_t> {};

} // namespace

// Builds, changes and clears a document of 400 paragraphs while the thread checks it, without
// holding the thread anywhere: nothing of the document is read while it changes (the thread
// sanitizer sees no race), and the marks end as a fresh check gives them. A viewer on odd seeds,
// an editor on even ones.
TEST_P(SpellingChangesRandom, ChangesWhileTheThreadRunsLeaveTheMarksOfAFreshCheck) {
    std::mt19937 random(GetParam());
    TSpellingControl f(GetParam() % 2 == 0);
    TCustomViziVodu &view = *f.View;
    CheckAgainstTheWordList(view);
    for (int i = 0; i < 280; ++i) {
        view.AddNL(u"the cta sat on a mmat", 0, 0);
    }
    view.StartLiveSpelling();
    AddDocument(view);
    view.Format();
    for (int step = 0; step < 40; ++step) {
        ApplyRandomChange(view, random);
        for (uint32_t n = random() % 50; n > 0; --n) {
            ui::Application->ProcessMessages();
            std::this_thread::yield();
        }
    }
    // A clear ended the thread: the check of what was built since starts on request.
    if (!view.GetWordEnumThread()) {
        view.StartLiveSpelling();
    }
    f.WaitUntilChecked();
    EXPECT_EQ(MarksOfTheTree(view.GetVDData()), MarksOfAFreshCheck(view.GetVDData()));
    view.FinishLiveSpelling();
}

INSTANTIATE_TEST_SUITE_P(Seeds, SpellingChangesRandom, ::testing::Range(1u, 7u));

// A clear handler of a load that edits the document (the load clears it first) started the
// thread in the middle of the load, which went on adding items the thread read. No thread starts
// while a reading goes on.
TEST(SpellingChanges, AnEditFromAClearHandlerDuringALoadStartsNoThread) {
    TSpellingControl f(true);
    TViziVoduEdit &editor = *f.Editor();
    editor.LiveSpellingMode = vdlspOnChange;
    editor.AddNL(u"the cta", 0, 0);
    editor.Format();
    CheckAgainstTheWordList(editor);
    TVDMemoryStream stream;
    editor.SaveVDFToStream(stream, false);
    stream.SetPosition(0);
    ui::TComponent owner(nullptr);
    bool edited = false, threadDuringLoad = false;
    editor.RegisterClearHandler(&owner, [&](ui::TComponent *) {
        if (!std::exchange(edited, true)) {
            editor.InsertTextW(u"dgo ", false);
            threadDuringLoad = editor.GetWordEnumThread() != nullptr;
        }
    });

    EXPECT_TRUE(editor.LoadVDFFromStream(stream));
    editor.UnRegisterClearHandler(&owner);

    EXPECT_TRUE(edited);
    EXPECT_FALSE(threadDuringLoad);
    editor.Format();
    editor.InsertTextW(u"x", false);
    ASSERT_NE(editor.GetWordEnumThread(), nullptr);
    f.WaitUntilChecked();
    EXPECT_EQ(MarksOfTheTree(editor.GetVDData()), MarksOfAFreshCheck(editor.GetVDData()));
    editor.FinishLiveSpelling();
}
