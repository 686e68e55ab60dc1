// Keys that join or delete paragraphs, and operations on an item, whose OnChanging handler
// clears, refills or extends the document: the operation gives up with the items it reckoned gone
// or moved.
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/VDNotes.h"

#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>

using namespace vizivodu;

namespace {

// What the handler does to the document, once.
struct TChangingEdit {
    const char *Name;
    std::function<void(test::TEditorFixture &)> Run;
    const char *Text; // the document afterwards
};

const TChangingEdit ChangingEdits[] = {
    {"Clears", [](test::TEditorFixture &f) { f.Editor->Clear(); }, ""},
    {"Refills",
     [](test::TEditorFixture &f) {
         f.Editor->Clear();
         f.Doc().AddNL(u"x", 0, 0);
         f.Editor->Format();
     },
     "x"},
    {"AddsAParagraph",
     [](test::TEditorFixture &f) {
         f.Doc().AddNL(u"x", 0, 0);
         f.Editor->Format();
     },
     "abc¶def¶x"},
};

// A key that asks OnChanging after it found the items it joins or deletes.
struct TJoiningKey {
    const char *Name;
    int32_t ItemNo, Offs;
    uint16_t Key;
    ui::TShiftState Shift;
};

const TJoiningKey JoiningKeys[] = {
    {"BackspaceAtAParagraphStart", 1, 1, ui::VK_BACK, {}},
    {"BackspaceInText", 1, 3, ui::VK_BACK, {}},
    {"CtrlBackspaceInText", 1, 4, ui::VK_BACK, {ui::ssCtrl}},
    {"DeleteAtAParagraphEnd", 0, 4, ui::VK_DELETE, {}},
};

struct TChangingHandlers : ::testing::TestWithParam<std::tuple<int, int>> {};

} // namespace

// The key went on with the item numbers it took before the handler: "List index out of bounds"
// reached the application, or a freed item was read (the sanitizers report it).
TEST_P(TChangingHandlers, RegressionAKeyWhoseChangingHandlerMovesItsItemsGivesUp) {
    const TChangingEdit &edit = ChangingEdits[std::get<0>(GetParam())];
    const TJoiningKey &key = JoiningKeys[std::get<1>(GetParam())];
    test::TEditorFixture f({u"abc", u"def"});
    f.SetCaret(key.ItemNo, key.Offs);
    bool ran = false;
    f.Editor->OnChanging = [&](ui::TComponent *, bool &) {
        if (!std::exchange(ran, true)) {
            edit.Run(f);
        }
    };
    EXPECT_NO_THROW(f.Editor->KeyPressForTesting(key.Key, key.Shift));
    f.Editor->OnChanging = nullptr;
    EXPECT_TRUE(ran);
    EXPECT_EQ(f.Text(), edit.Text);
    f.Editor->Format();
    EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, TChangingHandlers,
                         ::testing::Combine(::testing::Range(0, int(std::size(ChangingEdits))),
                                            ::testing::Range(0, int(std::size(JoiningKeys)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>> &info) {
                             return std::string(ChangingEdits[std::get<0>(info.param)].Name) + "_" +
                                    JoiningKeys[std::get<1>(info.param)].Name;
                         });

namespace {

void AddAPicture(test::TEditorFixture &f) {
    f.Editor->AddPictureEx("", std::make_unique<gfx::TBitmap>(8, 8), -1, vdvaBaseline);
}

// An operation on an item it found before asking OnChanging: "abc", "def" and the item after.
struct TItemChange {
    const char *Name;
    std::function<void(test::TEditorFixture &)> AddItem;
    std::function<void(test::TEditorFixture &)> Run;
};

const TItemChange ItemChanges[] = {
    {"ResizingAPicture", AddAPicture,
     [](test::TEditorFixture &f) { f.Doc().ResizeItem(2, 20, 10); }},
    {"ReplacingANotesDocument",
     [](test::TEditorFixture &f) {
         test::AddNote<TVDFootnoteItemInfo>(
             f.Doc(), [](TVDFootnoteItemInfo &n) { n.GetDocument().AddNL(u"n", 0, 0); });
     },
     [](test::TEditorFixture &f) {
         TVDMemoryStream empty;
         dynamic_cast<TCustomVDNoteItemInfo &>(*f.Doc().GetItem(2)).ReplaceDocumentEd(empty);
     }},
    {"MakingAHotPicturePlain",
     [](test::TEditorFixture &f) {
         f.Editor->AddHotPicture("", std::make_unique<gfx::TBitmap>(8, 8), -1, vdvaBaseline);
     },
     [](test::TEditorFixture &f) { f.Editor->ConvertToPicture(2); }},
    {"MakingAPictureHot", AddAPicture,
     [](test::TEditorFixture &f) { f.Editor->ConvertToHotPicture(2); }},
    {"SettingAPicturesInfo", AddAPicture,
     [](test::TEditorFixture &f) {
         f.Editor->SetPictureInfoEd(2, "p", std::make_unique<gfx::TBitmap>(9, 9), vdvaBaseline, {});
     }},
    {"SettingABreaksInfo", [](test::TEditorFixture &f) { f.Editor->AddBreak(); },
     [](test::TEditorFixture &f) { f.Editor->SetBreakInfoEd(2, 3, vdbsDotted, gfx::clRed, {}); }},
    {"SettingAnItemsAlignment", AddAPicture,
     [](test::TEditorFixture &f) { f.Editor->SetItemVAlignEd(2, vdvaAbsMiddle); }},
    {"SettingAnItemsText", AddAPicture,
     [](test::TEditorFixture &f) { f.Editor->SetItemTextEdW(1, u"set"); }},
    // At the caret: the handler's change must not move the operation to the caret's new item.
    {"SettingTheCaretItemsAlignment", AddAPicture,
     [](test::TEditorFixture &f) {
         f.SetCaret(2, 1);
         f.Editor->SetCurrentItemVAlign(vdvaAbsMiddle);
     }},
    {"SettingTheCaretItemsTag", AddAPicture,
     [](test::TEditorFixture &f) {
         f.SetCaret(1, 1);
         f.Editor->SetCurrentTag(u"t");
     }},
};

struct TItemChangingHandlers : ::testing::TestWithParam<std::tuple<int, int>> {};

} // namespace

// The operation asked OnChanging without noticing what its handler did, and went on with the
// item the handler freed (the sanitizers report it) or whose number names another now; the caret's
// item's alignment and tag asked a second time about the caret's new item, whose refusal escaped.
TEST_P(TItemChangingHandlers, RegressionAnItemsChangeWhoseChangingHandlerMovesItGivesUp) {
    const TChangingEdit &edit = ChangingEdits[std::get<0>(GetParam())];
    const TItemChange &change = ItemChanges[std::get<1>(GetParam())];
    test::TEditorFixture f({u"abc", u"def"});
    change.AddItem(f);
    f.Editor->Format();
    int asked = 0;
    f.Editor->OnChanging = [&](ui::TComponent *, bool &) {
        if (++asked == 1) {
            edit.Run(f);
        }
    };
    EXPECT_NO_THROW(change.Run(f));
    f.Editor->OnChanging = nullptr;
    EXPECT_EQ(asked, 1);
    f.Editor->Format();
    EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, TItemChangingHandlers,
                         ::testing::Combine(::testing::Range(0, int(std::size(ChangingEdits))),
                                            ::testing::Range(0, int(std::size(ItemChanges)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>> &info) {
                             return std::string(ChangingEdits[std::get<0>(info.param)].Name) + "_" +
                                    ItemChanges[std::get<1>(info.param)].Name;
                         });
