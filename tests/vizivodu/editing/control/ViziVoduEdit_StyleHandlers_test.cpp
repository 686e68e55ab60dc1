// Caret moves whose current-style events run an application's handler that clears or refills
// the document: the move stops with the item it followed, not after it.
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/VDConsistency.h"

#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>

using namespace vizivodu;

namespace {

// What the handler does to the document, once.
struct TStyleHandlerEdit {
    const char *Name;
    std::function<void(test::TEditorFixture &)> Run;
};

const TStyleHandlerEdit StyleHandlerEdits[] = {
    {"Clears", [](test::TEditorFixture &f) { f.Editor->Clear(); }},
    {"Refills",
     [](test::TEditorFixture &f) {
         f.Editor->Clear();
         f.Doc().AddNL(u"x", 0, 0);
         f.Editor->Format();
     }},
};

// A caret move from "abc" (text style 0, paragraph style 0) into "def" (1 and 1).
struct TStyleFollowingMove {
    const char *Name;
    std::function<void(test::TEditorFixture &)> Run;
};

const TStyleFollowingMove StyleFollowingMoves[] = {
    {"PageDown", [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_NEXT, {}); }},
    {"CtrlEnd",
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_END, {ui::ssCtrl}); }},
    {"Down", [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_DOWN, {}); }},
    {"RightOverTheParagraphEnd",
     [](test::TEditorFixture &f) {
         f.SetCaret(0, 4);
         f.Editor->KeyPressForTesting(ui::VK_RIGHT, {});
     }},
    {"Click",
     [](test::TEditorFixture &f) {
         f.Editor->Perform(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, ui::MakeLParam(25, 30));
         f.Editor->Perform(ui::WM_LBUTTONUP, 0, ui::MakeLParam(25, 30));
     }},
    {"SetSelection",
     [](test::TEditorFixture &f) {
         f.Doc().SetSelectionBounds(1, 2, 1, 2);
         f.Doc().ChangeCaret(false, true, false, false);
     }},
};

struct TStyleHandlers : ::testing::TestWithParam<std::tuple<int, int, bool>> {};

} // namespace

// OnCurTextStyleChanged (or OnCurParaStyleChanged) cleared the document while the move followed
// the styles of the caret's item, which went on with the freed item (the sanitizers report it).
TEST_P(TStyleHandlers, RegressionACaretMoveWhoseStyleHandlerClearsTheDocumentStops) {
    const TStyleHandlerEdit &edit = StyleHandlerEdits[std::get<0>(GetParam())];
    const TStyleFollowingMove &move = StyleFollowingMoves[std::get<1>(GetParam())];
    const bool para = std::get<2>(GetParam());
    test::TEditorFixture f;
    f.Doc().Clear();
    f.Doc().AddNL(u"abc", 0, 0);
    f.Doc().AddNL(u"def", 1, 1);
    f.Editor->Format();
    f.SetCaret(0, 2);
    bool ran = false;
    const auto handler = [&](ui::TComponent *) {
        if (!std::exchange(ran, true)) {
            edit.Run(f);
        }
    };
    if (para) {
        f.Editor->OnCurParaStyleChanged = handler;
    } else {
        f.Editor->OnCurTextStyleChanged = handler;
    }
    move.Run(f);
    EXPECT_TRUE(ran);
    f.Editor->Format();
    EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TStyleHandlers,
    ::testing::Combine(::testing::Range(0, int(std::size(StyleHandlerEdits))),
                       ::testing::Range(0, int(std::size(StyleFollowingMoves))), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<int, int, bool>> &info) {
        return std::string(StyleHandlerEdits[std::get<0>(info.param)].Name) + "_" +
               StyleFollowingMoves[std::get<1>(info.param)].Name +
               (std::get<2>(info.param) ? "_Para" : "_Text");
    });

namespace {

// Enter at the end of "abc", whose styles name the next ones (text 1, paragraph 1): the new
// paragraph's styles are reported.
const TStyleFollowingMove EnterKeys[] = {
    {"Enter", [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_RETURN, {}); }},
    {"ShiftEnter",
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_RETURN, {ui::ssShift}); }},
};

struct TEnterStyleHandlers : ::testing::TestWithParam<std::tuple<int, int, bool>> {};

} // namespace

// Enter reported the new paragraph's styles before it put the paragraph in: a handler that
// cleared or refilled the document left it inserting after an item freed (the sanitizers report
// it). The styles are reported once the paragraph is in; the caret stays where the handler's
// change left it.
TEST_P(TEnterStyleHandlers, RegressionEnterWhoseStyleHandlerChangesTheDocumentStops) {
    const TStyleHandlerEdit &edit = StyleHandlerEdits[std::get<0>(GetParam())];
    const TStyleFollowingMove &key = EnterKeys[std::get<1>(GetParam())];
    const bool para = std::get<2>(GetParam());
    test::TEditorFixture f;
    f.Doc().Clear();
    f.Doc().AddNL(u"abc", 0, 0);
    f.Doc().AddNL(u"def", 1, 1);
    f.Editor->GetStyle()->GetTextStyles().GetItem(0).SetNextStyleNo(1);
    f.Editor->GetStyle()->GetParaStyles().GetItem(0).SetNextParaNo(1);
    f.Editor->Format();
    f.SetCaret(0, 4);
    bool ran = false;
    int32_t itemsSeen = -1;
    const auto handler = [&](ui::TComponent *) {
        if (!std::exchange(ran, true)) {
            itemsSeen = f.Doc().ItemCount();
            edit.Run(f);
        }
    };
    if (para) {
        f.Editor->OnCurParaStyleChanged = handler;
    } else {
        f.Editor->OnCurTextStyleChanged = handler;
    }
    EXPECT_NO_THROW(key.Run(f));
    const bool reported = ran || (para && std::get<1>(GetParam()) == 1);
    EXPECT_TRUE(reported);
    if (ran) {
        EXPECT_EQ(itemsSeen, 3) << "the handler ran before the paragraph was in";
    }
    f.Editor->Format();
    EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, TEnterStyleHandlers,
                         ::testing::Combine(::testing::Range(0, int(std::size(StyleHandlerEdits))),
                                            ::testing::Range(0, int(std::size(EnterKeys))),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, int, bool>> &info) {
                             return std::string(StyleHandlerEdits[std::get<0>(info.param)].Name) +
                                    "_" + EnterKeys[std::get<1>(info.param)].Name +
                                    (std::get<2>(info.param) ? "_Para" : "_Text");
                         });

namespace {

// What a conversion handler does: outside the undo lists, as an application that builds the
// document and then drops the groups that no longer fit it, or a style command of its own.
const TStyleHandlerEdit ConversionHandlerEdits[] = {
    {"AppendsAndEmptiesTheUndoLists",
     [](test::TEditorFixture &f) {
         f.Doc().AddNL(u"added", 0, 0);
         f.Editor->ClearUndo();
         f.Editor->Format();
     }},
    {"EmptiesTheUndoLists", [](test::TEditorFixture &f) { f.Editor->ClearUndo(); }},
    {"DeletesTheFirstParagraph",
     [](test::TEditorFixture &f) {
         f.Editor->DeleteParas(0, 0);
         f.Editor->ClearUndo();
         f.Editor->Format();
     }},
    // A style command of the editor's own, run inside the command that asked the handler.
    {"ApplyTextStyle", [](test::TEditorFixture &f) { f.Editor->ApplyTextStyle(0); }},
    {"ApplyParaStyle", [](test::TEditorFixture &f) { f.Editor->ApplyParaStyle(0); }},
    {"ApplyStyleConversion", [](test::TEditorFixture &f) { f.Editor->ApplyStyleConversion(2); }},
    {"ApplyParaStyleConversion",
     [](test::TEditorFixture &f) { f.Editor->ApplyParaStyleConversion(2); }},
    {"ApplyStyleTemplate", [](test::TEditorFixture &f) { f.Editor->ApplyStyleTemplate(0); }},
};

// A conversion command over "bc" of "abcd" and "ef" whole, whose handler is asked per item.
const TStyleFollowingMove ConversionCommands[] = {
    {"TextStyleConversion", [](test::TEditorFixture &f) { f.Editor->ApplyStyleConversion(1); }},
    {"ParaStyleConversion", [](test::TEditorFixture &f) { f.Editor->ApplyParaStyleConversion(1); }},
};

struct TConversionHandlers : ::testing::TestWithParam<std::tuple<int, int>> {};

} // namespace

// The command went on recording into the group the handler dropped ("Can't modify empty undo
// list" reached the application) or converting items by the numbers they had before the handler;
// the handler's own command put its conversion routine in place of the running one and emptied
// the place at its end, which freed the routine under the handler still running it (the
// sanitizers report it).
TEST_P(TConversionHandlers, RegressionAConversionWhoseHandlerChangesTheDocumentStops) {
    const TStyleHandlerEdit &edit = ConversionHandlerEdits[std::get<0>(GetParam())];
    const TStyleFollowingMove &command = ConversionCommands[std::get<1>(GetParam())];
    test::TEditorFixture f({u"abcd", u"ef", u"gh"});
    f.Select(0, 2, 1, 3);
    // The second call: the text conversion asks the caret's style first.
    int calls = 0;
    const auto handler = [&](TCustomViziVoduEdit *, int32_t, int32_t, bool, int32_t &newStyleNo) {
        newStyleNo = 1;
        if (++calls == 2) {
            edit.Run(f);
        }
    };
    f.Editor->OnStyleConversion = handler;
    f.Editor->OnParaStyleConversion = handler;
    EXPECT_NO_THROW(command.Run(f));
    EXPECT_GE(calls, 2);
    f.Editor->Format();
    EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TConversionHandlers,
    ::testing::Combine(::testing::Range(0, int(std::size(ConversionHandlerEdits))),
                       ::testing::Range(0, int(std::size(ConversionCommands)))),
    [](const ::testing::TestParamInfo<std::tuple<int, int>> &info) {
        return std::string(ConversionHandlerEdits[std::get<0>(info.param)].Name) + "_" +
               ConversionCommands[std::get<1>(info.param)].Name;
    });
