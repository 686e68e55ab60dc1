// A paragraph's page break and float clearing ride on its first item, the list marker in a list
// item. Every key and command that takes a marker from a paragraph's start, or puts another in
// its place, leaves them on the item that starts the paragraph then; where the paragraph itself
// goes (joined to the one before), they go with it. Undo and redo give the exact bytes back.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/LayoutTestSupport.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/styles/VDStyle.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vizivodu;

namespace {

// The marks of a paragraph's first item in the dump.
struct TParaStartMarks {
    const char *Name;
    bool PageBreak, ClearLeft, ClearRight;
    std::string Dump() const {
        return std::string(PageBreak ? "{pb}" : "") + (ClearLeft ? "{cl}" : "") +
               (ClearRight ? "{cr}" : "");
    }
};

// Paragraphs "abc", middle, "ghi"; the paragraph of index listed (1 or 2, or none) in list 0
// (decimal, two levels); list 1 is a bullet list. The middle paragraph's first item carries
// marks; the caret at the start of "abc".
struct TParaStartEditor : test::TEditorFixture {
    TParaStartEditor(const char16_t *middle, int32_t listed, const TParaStartMarks &marks)
        : test::TEditorFixture({u"abc", middle, u"ghi"}) {
        TVDListInfo &numbers = Style.GetListStyles().Add();
        for (int32_t level = 0; level < 2; ++level) {
            TVDListLevel &l = numbers.GetLevels().Add();
            l.SetListType(vdlstDecimal);
            l.SetFormatString(u"%0:s.");
        }
        Style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstBullet);
        if (listed >= 0) {
            SetCaret(listed, 1);
            Editor->ApplyListStyle(0, 0, 1, false, false);
        }
        TCustomVDItemInfo &first = *Doc().GetItem(1);
        first.SetPageBreakBefore(marks.PageBreak);
        first.SetClearLeft(marks.ClearLeft);
        first.SetClearRight(marks.ClearRight);
        Editor->Format();
        Doc().UndoList->Clear();
        SetCaret(0, 1);
    }

    // Items joined by "|" within a line, "¶" before a paragraph start, "↵" before a line break;
    // "#" a list marker, then the item's marks wherever they are.
    std::string Items() {
        std::string out;
        for (int32_t i = 0; i < Doc().ItemCount(); ++i) {
            const TCustomVDItemInfo &item = *Doc().GetItem(i);
            if (i > 0) {
                out += item.GetSameAsPrev() ? "|" : item.GetBR() ? "↵" : "¶";
            }
            out += TParaStartMarks{"", item.GetPageBreakBefore(), item.GetClearLeft(),
                                   item.GetClearRight()}
                       .Dump();
            out += item.StyleNo == StyleNoListMarker ? "#"
                   : item.IsText()                   ? rtl::Utf16ToUtf8(Doc().GetItemTextW(i))
                                                     : "[item]";
        }
        return out;
    }

    int32_t Before(int32_t itemNo) { return Doc().GetOffsBeforeItem(itemNo); }
    int32_t After(int32_t itemNo) { return Doc().GetOffsAfterItem(itemNo); }
};

struct TParaStartCase {
    const char *Name;
    const char16_t *Middle;
    int32_t Listed;
    std::function<void(TParaStartEditor &)> Edit;
    // The items after the edit; "{}" stands for the middle paragraph's marks.
    const char *After;
};

const TParaStartCase ParaStartCases[] = {
    {"Enter in an empty list item", u"", 1,
     [](TParaStartEditor &f) {
         f.SetCaret(2, f.Before(2));
         f.Editor->KeyPressForTesting(ui::VK_RETURN);
     },
     "abc¶{}¶ghi"},
    {"Backspace in an empty list item", u"", 1,
     [](TParaStartEditor &f) {
         f.SetCaret(2, f.Before(2));
         f.Editor->KeyPressForTesting(ui::VK_BACK);
     },
     "abc¶{}¶ghi"},
    {"Backspace at a list item's text start", u"def", 1,
     [](TParaStartEditor &f) {
         f.SetCaret(2, f.Before(2));
         f.Editor->KeyPressForTesting(ui::VK_BACK);
     },
     "abc¶{}def¶ghi"},
    {"Ctrl+Backspace at a list item's text start", u"def", 1,
     [](TParaStartEditor &f) {
         f.SetCaret(2, f.Before(2));
         f.Editor->KeyPressForTesting(ui::VK_BACK, {ui::ssCtrl});
     },
     "abc¶{}def¶ghi"},
    {"Delete at the end of the paragraph before a list item", u"def", 1,
     [](TParaStartEditor &f) {
         f.SetCaret(0, f.After(0));
         f.Editor->KeyPressForTesting(ui::VK_DELETE);
     },
     "abcdef¶ghi"},
    {"Ctrl+Delete at the end of the paragraph before a list item", u"def", 1,
     [](TParaStartEditor &f) {
         f.SetCaret(0, f.After(0));
         f.Editor->KeyPressForTesting(ui::VK_DELETE, {ui::ssCtrl});
     },
     "abcdef¶ghi"},
    {"Delete in an empty list item", u"", 1,
     [](TParaStartEditor &f) {
         f.SetCaret(2, f.Before(2));
         f.Editor->KeyPressForTesting(ui::VK_DELETE);
     },
     "abc¶ghi"},
    {"Removing the list", u"def", 1,
     [](TParaStartEditor &f) {
         f.SetCaret(2, f.Before(2));
         f.Editor->RemoveLists(false);
     },
     "abc¶{}def¶ghi"},
    {"Applying another list", u"def", 1,
     [](TParaStartEditor &f) {
         f.SetCaret(2, f.Before(2));
         f.Editor->ApplyListStyle(1, 0, 1, false, false);
     },
     "abc¶{}#|def¶ghi"},
    {"Changing the list's level", u"def", 1,
     [](TParaStartEditor &f) {
         f.SetCaret(2, f.Before(2));
         f.Editor->ChangeListLevels(1);
     },
     "abc¶{}#|def¶ghi"},
    {"Applying a list to a plain paragraph", u"def", -1,
     [](TParaStartEditor &f) {
         f.SetCaret(1, f.Before(1));
         f.Editor->ApplyListStyle(0, 0, 1, false, false);
     },
     "abc¶{}#|def¶ghi"},
    {"Deleting from a list item's text start into the next paragraph", u"def", 1,
     [](TParaStartEditor &f) {
         f.Select(2, f.Before(2), 3, 2);
         f.Editor->KeyPressForTesting(ui::VK_DELETE);
     },
     "abc¶{}#|hi"},
    {"Deleting from the paragraph before into a list item", u"def", 1,
     [](TParaStartEditor &f) {
         f.Select(0, 2, 2, 2);
         f.Editor->KeyPressForTesting(ui::VK_DELETE);
     },
     "aef¶ghi"},
    {"Deleting from a paragraph's start into the list item after it", u"def", 2,
     [](TParaStartEditor &f) {
         f.Select(1, f.Before(1), 3, 2);
         f.Editor->KeyPressForTesting(ui::VK_DELETE);
     },
     "abc¶{}hi"},
};

const TParaStartMarks ParaStartMarkSets[] = {
    {"no marks", false, false, false},
    {"a page break", true, false, false},
    {"float clearing", false, true, true},
};

} // namespace

TEST(EditorLists, AParagraphKeepsItsPageBreakAndClearingWhenItsMarkerGoesOrIsReplaced) {
    for (const TParaStartCase &c : ParaStartCases) {
        for (const TParaStartMarks &marks : ParaStartMarkSets) {
            const std::string context = std::string(c.Name) + ", " + marks.Name;
            TParaStartEditor f(c.Middle, c.Listed, marks);
            const std::string start = f.VDFBytes();
            c.Edit(f);
            std::string expected = c.After;
            if (const size_t at = expected.find("{}"); at != std::string::npos) {
                expected.replace(at, 2, marks.Dump());
            }
            EXPECT_EQ(f.Items(), expected) << context;
            const std::string end = f.VDFBytes();
            // Read back, the edited document is the same.
            TParaStartEditor fresh(u"", -1, ParaStartMarkSets[0]);
            rtl::TMemoryStream in;
            in.WriteBuffer(end.data(), static_cast<int32_t>(end.size()));
            in.SetPosition(0);
            ASSERT_TRUE(fresh.Editor->LoadVDFFromStream(in)) << context;
            EXPECT_EQ(fresh.VDFBytes(), end) << context;
            f.ExpectOneUndoStepBackTo(start, context);
        }
    }
}
