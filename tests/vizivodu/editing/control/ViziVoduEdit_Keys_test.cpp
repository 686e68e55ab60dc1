// The editor's keyboard through Qt's key and input-method events and the window messages:
// caret keys, deletion, Enter, Tab and the undo and redo shortcuts with their modifiers, typed
// Russian and Latin characters, typing over a selection, Unicode characters, keyboard-language
// changes and composed input-method text; each change undone and redone to the exact bytes.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Clipbrd.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Ime.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace vizivodu;

namespace {

// Undo to the start's bytes and redo to the end's, through the shortcuts.
void ExpectUndoRedo(test::TEditorFixture &f, const std::string &start, const char *name) {
    const std::string end = f.VDFBytes();
    while (f.Editor->UndoAction() != vdutNone) {
        f.Editor->KeyPressForTesting('Z', {ui::ssCtrl});
    }
    EXPECT_EQ(f.VDFBytes(), start) << name;
    while (f.Editor->RedoAction() != vdutNone) {
        f.Editor->KeyPressForTesting('Z', {ui::ssCtrl, ui::ssShift});
    }
    EXPECT_EQ(f.VDFBytes(), end) << name;
}

} // namespace

TEST(EditorKeys, TypedRussianAndLatinTextIsOneTypingGroup) {
    test::TEditorFixture f({u"abc"});
    const std::string start = f.VDFBytes();
    f.SetCaret(0, 4);
    f.Editor->TypeTextForTesting(u"Привет, world");
    EXPECT_EQ(f.Text(), "abcПривет, world");
    EXPECT_EQ(f.Caret(), "0:17");
    EXPECT_EQ(f.Editor->UndoAction(), vdutTyping);
    ExpectUndoRedo(f, start, "typing");
}

// Each key on "abc def" / "ghi" with the caret at a given place.
struct TKeyCase {
    const char *Name;
    uint16_t Key;
    ui::TShiftState Shift;
    int32_t Item, Offs;
    const char *Text;
    const char *Caret;
};

const TKeyCase KeyCases[] = {
    {"Left", ui::VK_LEFT, {}, 0, 3, "abc def¶ghi", "0:2"},
    {"Right", ui::VK_RIGHT, {}, 0, 3, "abc def¶ghi", "0:4"},
    {"Ctrl+Right", ui::VK_RIGHT, {ui::ssCtrl}, 0, 1, "abc def¶ghi", "0:5"},
    {"Home", ui::VK_HOME, {}, 0, 6, "abc def¶ghi", "0:1"},
    {"End", ui::VK_END, {}, 0, 2, "abc def¶ghi", "0:8"},
    {"Down", ui::VK_DOWN, {}, 0, 2, "abc def¶ghi", "1:2"},
    {"Up", ui::VK_UP, {}, 1, 3, "abc def¶ghi", "0:3"},
    {"Ctrl+End", ui::VK_END, {ui::ssCtrl}, 0, 1, "abc def¶ghi", "1:4"},
    {"Backspace", ui::VK_BACK, {}, 0, 3, "ac def¶ghi", "0:2"},
    {"Delete", ui::VK_DELETE, {}, 0, 3, "ab def¶ghi", "0:3"},
    {"Shift+Delete without a selection", ui::VK_DELETE, {ui::ssShift}, 0, 3, "ab def¶ghi", "0:3"},
    {"Ctrl+Backspace", ui::VK_BACK, {ui::ssCtrl}, 0, 8, "abc ¶ghi", "0:5"},
    {"Enter", ui::VK_RETURN, {}, 0, 4, "abc¶ def¶ghi", "1:1"},
    {"Delete at a paragraph's end", ui::VK_DELETE, {}, 0, 8, "abc defghi", "0:8"},
    {"Ctrl+Alt+Z", 'Z', {ui::ssCtrl, ui::ssAlt}, 0, 3, "abc def¶ghi", "0:3"},
};

TEST(EditorKeys, KeysMoveTheCaretAndEditAsTheirModifiersSay) {
    for (const TKeyCase &c : KeyCases) {
        test::TEditorFixture f({u"abc def", u"ghi"});
        const std::string start = f.VDFBytes();
        f.SetCaret(c.Item, c.Offs);
        f.Editor->KeyPressForTesting(c.Key, c.Shift);
        EXPECT_EQ(f.Text(), c.Text) << c.Name;
        EXPECT_EQ(f.Caret(), c.Caret) << c.Name;
        ExpectUndoRedo(f, start, c.Name);
    }
}

// Enter, Backspace and Delete report the change they make once; at the document's start or
// end, where they change nothing, they report nothing and leave the editor unmodified.
TEST(EditorKeys, EnterBackspaceAndDeleteReportTheirChangeOnce) {
    const struct {
        const char *Name;
        uint16_t Key;
        int32_t Item, Offs;
        int32_t Changes;
    } cases[] = {
        {"Backspace", ui::VK_BACK, 0, 3, 1},
        {"Delete", ui::VK_DELETE, 0, 3, 1},
        {"Enter", ui::VK_RETURN, 0, 4, 1},
        {"Delete at a paragraph's end", ui::VK_DELETE, 0, 8, 1},
        {"Backspace at the document's start", ui::VK_BACK, 0, 1, 0},
        {"Delete at the document's end", ui::VK_DELETE, 1, 4, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TEditorFixture f({u"abc def", u"ghi"});
        f.SetCaret(c.Item, c.Offs);
        int32_t changes = 0;
        f.Editor->OnChange = [&](ui::TComponent *) { ++changes; };
        f.Editor->KeyPressForTesting(c.Key);
        EXPECT_EQ(changes, c.Changes);
        EXPECT_EQ(f.Editor->GetModified(), c.Changes > 0);
    }
}

TEST(EditorKeys, ShiftWithCaretKeysSelectsAndTypingReplacesTheSelection) {
    test::TEditorFixture f({u"abc def"});
    const std::string start = f.VDFBytes();
    f.SetCaret(0, 5);
    f.Editor->KeyPressForTesting(ui::VK_RIGHT, {ui::ssShift});
    f.Editor->KeyPressForTesting(ui::VK_RIGHT, {ui::ssShift});
    EXPECT_EQ(f.Editor->GetSelText(), u"de");
    f.Editor->TypeTextForTesting(u"Ж");
    EXPECT_EQ(f.Text(), "abc Жf");
    ExpectUndoRedo(f, start, "typing over a selection");
}

TEST(EditorKeys, ShiftDeleteCutsTheSelectionAndCtrlXToo) {
    for (const ui::TShiftState shift :
         {ui::TShiftState{ui::ssShift}, ui::TShiftState{ui::ssCtrl}}) {
        test::TEditorFixture f({u"abc def"});
        const std::string start = f.VDFBytes();
        f.Select(0, 1, 0, 4);
        gfx::Clipboard().SetAsText(u"before");
        f.Editor->KeyPressForTesting(
            shift.Contains(ui::ssShift) ? uint16_t(ui::VK_DELETE) : uint16_t('X'), shift);
        EXPECT_EQ(f.Text(), " def");
        EXPECT_EQ(gfx::Clipboard().GetAsText(), u"abc");
        ExpectUndoRedo(f, start, "cut");
    }
}

TEST(EditorKeys, UndoWithNothingToUndoBeepsAndAltBackspaceIsUndo) {
    test::TEditorFixture f({u"abc"});
    test::TBeepCounter beeps;
    f.Editor->KeyPressForTesting('Z', {ui::ssCtrl});
    EXPECT_EQ(beeps.Count, 1);
    f.SetCaret(0, 4);
    f.Editor->TypeTextForTesting(u"d");
    f.Editor->Perform(ui::WM_KEYDOWN, ui::VK_BACK); // the key's shift state comes from Qt
    EXPECT_EQ(f.Text(), "abc");
    f.Editor->TypeTextForTesting(u"d");
    EXPECT_EQ(f.Editor->Perform(ui::WM_SYSCHAR, ui::VK_BACK), 0);
}

TEST(EditorKeys, ReturnsAreRefusedSilentlyByTheOptions) {
    struct TCase {
        TVDEditorOption Option;
        ui::TShiftState Shift;
    } cases[] = {{vdoDoNotWantReturns, {}}, {vdoDoNotWantShiftReturns, {ui::ssShift}}};
    for (const TCase &c : cases) {
        test::TEditorFixture f({u"abc"});
        f.Editor->SetEditorOptions({c.Option});
        f.SetCaret(0, 2);
        test::TBeepCounter beeps;
        f.Editor->KeyPressForTesting(ui::VK_RETURN, c.Shift);
        EXPECT_EQ(f.Text(), "abc");
        EXPECT_EQ(beeps.Count, 0);
    }
}

TEST(EditorKeys, TabTypesATabOrTheStyleSheetsSpaces) {
    for (const int32_t spaces : {0, 3}) {
        for (const ui::TShiftState shift : {ui::TShiftState{}, ui::TShiftState{ui::ssCtrl}}) {
            test::TEditorFixture f({u"ab"});
            f.Style.SetSpacesInTab(spaces);
            f.SetCaret(0, 2);
            f.Editor->KeyPressForTesting(ui::VK_TAB, shift);
            if (shift.Contains(ui::ssCtrl)) {
                ui::ProcessPostedMessagesForTesting();
            } else {
                f.Editor->Perform(ui::WM_CHAR, u'\t'); // the character message of Tab
            }
            const std::string text = f.Text();
            EXPECT_EQ(text, spaces > 0 ? "a   b" : "a|[tab]|b") << spaces;
        }
    }
}

TEST(EditorKeys, LeftAtTheStartReportsTheCaretGettingOut) {
    test::TEditorFixture f({u"abc"});
    std::vector<TVDGetOutDirection> outs;
    f.Editor->OnCaretGetOut = [&](TCustomViziVoduEdit *, TVDGetOutDirection d) {
        outs.push_back(d);
    };
    f.SetCaret(0, 1);
    f.Editor->KeyPressForTesting(ui::VK_LEFT);
    f.Editor->KeyPressForTesting(ui::VK_UP);
    EXPECT_EQ(outs, (std::vector<TVDGetOutDirection>{vddLeft, vddUp}));
}

TEST(EditorKeys, UnicodeCharactersAreTypedAndTheQuestionIsAnswered) {
    test::TEditorFixture f({u"ab"});
    const std::string start = f.VDFBytes();
    f.SetCaret(0, 3);
    EXPECT_EQ(f.Editor->Perform(ui::WM_UNICHAR, ui::UNICODE_NOCHAR), 1);
    EXPECT_EQ(f.Text(), "ab");
    EXPECT_EQ(f.Editor->Perform(ui::WM_UNICHAR, 0x0436), 0);
    EXPECT_EQ(f.Text(), "abж");
    ExpectUndoRedo(f, start, "WM_UNICHAR");
}

TEST(EditorKeys, ALanguageChangeAddsOneTextStyleWithTheNewCharset) {
    test::TEditorFixture f({u"ab"});
    f.Editor->SetEditorOptions({vdoAutoSwitchLang});
    f.Editor->SetCurTextStyleNo(1); // 8-bit
    const int32_t count = f.Style.GetTextStyles().GetCount();
    EXPECT_EQ(f.Editor->Perform(ui::WM_INPUTLANGCHANGE, 204), 1);
    ASSERT_EQ(f.Style.GetTextStyles().GetCount(), count + 1);
    EXPECT_EQ(f.Editor->GetActualCurTextStyleNo(), count);
    EXPECT_EQ(f.Style.GetTextStyles().GetItem(count).GetCharset(), 204);
    EXPECT_FALSE(f.Style.GetTextStyles().GetItem(count).GetStandard());
    f.Editor->SetCurTextStyleNo(1);
    f.Editor->Perform(ui::WM_INPUTLANGCHANGE, 204); // found now: nothing added
    EXPECT_EQ(f.Style.GetTextStyles().GetCount(), count + 1);
    EXPECT_EQ(f.Editor->GetActualCurTextStyleNo(), count);
}

// A switch of the desktop's keyboard language reaches the editor through the platform as
// WM_INPUTLANGCHANGE with the new language's character set: the current text style becomes a
// copy of itself in that character set.
TEST(EditorKeys, ASwitchOfTheKeyboardLanguageSwitchesTheCurrentTextStylesCharset) {
    test::TEditorFixture f({u"ab"});
    f.Editor->SetEditorOptions({vdoAutoSwitchLang});
    f.Editor->SetCurTextStyleNo(1); // 8-bit
    const struct {
        const char *Locale;
        gfx::TFontCharset Charset;
    } cases[] = {{"ru_RU", gfx::RUSSIAN_CHARSET},
                 {"el_GR", 161},
                 {"pl_PL", 238},
                 {"de_DE", gfx::ANSI_CHARSET}};
    for (const auto &c : cases) {
        ui::ChangeInputLocaleForTesting(c.Locale);
        EXPECT_EQ(f.Style.GetTextStyles().GetItem(f.Editor->GetActualCurTextStyleNo()).GetCharset(),
                  c.Charset)
            << c.Locale;
    }
    ui::ChangeInputLocaleForTesting("");
}

TEST(EditorKeys, ComposedInputMethodTextIsInsertedWhenFinished) {
    test::TEditorFixture f({u"ab"});
    const std::string start = f.VDFBytes();
    f.SetCaret(0, 3);
    ui::SendInputMethodEventForTesting(*f.Editor, u"при", u"");
    EXPECT_EQ(f.Text(), "ab"); // composing shows nothing in the document yet
    ui::SendInputMethodEventForTesting(*f.Editor, u"", u"привет");
    EXPECT_EQ(f.Text(), "abпривет");
    EXPECT_EQ(f.Caret(), "0:9");
    EXPECT_EQ(f.Editor->UndoAction(), vdutInsert);
    ui::HIMC context = ui::ImmGetContext(f.Editor);
    ASSERT_NE(context, nullptr);
    ui::TCompositionForm form;
    ASSERT_TRUE(ui::ImmGetCompositionWindow(context, form));
    ui::ImmReleaseContext(f.Editor, context);
    EXPECT_EQ(form.dwStyle, ui::CFS_RECT);
    EXPECT_EQ(form.ptCurrentPos.X, f.Doc().FCustomCaretRect.Left);
    EXPECT_EQ(form.rcArea.Left, f.Editor->LeftMargin);
    ExpectUndoRedo(f, start, "input method");
}

TEST(EditorKeys, AKoreanInputMethodComposesAtTheCaretAndStartsAgainAfterEachResult) {
    struct TCase {
        const char *Name;
        uint16_t Language;
        uint32_t Style;
        int32_t ExtraPosted; // the next composition's start
    };
    const TCase cases[] = {
        {"Korean", ui::LANG_KOREAN_ID, ui::CFS_POINT, 1},
        {"English", 0x409, ui::CFS_RECT, 0},
    };
    int32_t posted[2] = {};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TCase &c = cases[i];
        ui::SetKeyboardLayoutLanguageForTesting(c.Language);
        test::TEditorFixture f({u"ab"});
        f.SetCaret(0, 3);
        ui::ProcessPostedMessagesForTesting();
        ui::SendInputMethodEventForTesting(*f.Editor, u"한", u"");
        ui::SendInputMethodEventForTesting(*f.Editor, u"", u"한");
        posted[i] = ui::ProcessPostedMessagesForTesting();
        EXPECT_EQ(f.Text(), "ab한") << c.Name;
        ui::HIMC context = ui::ImmGetContext(f.Editor);
        ASSERT_NE(context, nullptr);
        ui::TCompositionForm form;
        gfx::TLogFont font;
        ASSERT_TRUE(ui::ImmGetCompositionWindow(context, form));
        // The text being composed shows in the current text style.
        ASSERT_TRUE(ui::ImmGetCompositionFont(context, font)) << c.Name;
        ui::ImmReleaseContext(f.Editor, context);
        EXPECT_EQ(font.lfFaceName,
                  f.Style.GetTextStyles().GetItem(f.Editor->GetCurTextStyleNo()).GetFontName())
            << c.Name;
        EXPECT_EQ(form.dwStyle, c.Style) << c.Name;
        if (c.Language == ui::LANG_KOREAN_ID) {
            EXPECT_EQ(form.rcArea.Left, form.ptCurrentPos.X);
            EXPECT_EQ(form.rcArea.Top, form.ptCurrentPos.Y + 1);
            EXPECT_EQ(form.rcArea.Bottom, f.Editor->GetClientHeight() + 1);
        }
    }
    ui::SetKeyboardLayoutLanguageForTesting(0);
    EXPECT_EQ(posted[0] - posted[1], 1);
}

TEST(EditorKeys, AReadOnlyEditorDropsComposedText) {
    test::TEditorFixture f({u"ab"});
    f.Editor->SetReadOnly(true);
    ui::SendInputMethodEventForTesting(*f.Editor, u"", u"привет");
    EXPECT_EQ(f.Text(), "ab");
}

TEST(EditorKeys, ARightToLeftEditorExchangesLeftAndRight) {
    test::TEditorFixture f({u"abc"});
    f.Editor->SetBiDiMode(vdbdRightToLeft);
    f.Editor->Format();
    f.SetCaret(0, 2);
    f.Editor->KeyPressForTesting(ui::VK_LEFT);
    EXPECT_EQ(f.Caret(), "0:3");
    f.Editor->KeyPressForTesting(ui::VK_RIGHT);
    f.Editor->KeyPressForTesting(ui::VK_RIGHT);
    EXPECT_EQ(f.Caret(), "0:1");
}

TEST(EditorKeys, CtrlUpAndDownScrollWithoutMovingTheCaret) {
    test::TEditorFixture f({u"1",  u"2",  u"3",  u"4",  u"5",  u"6",  u"7",  u"8",  u"9",  u"10",
                            u"11", u"12", u"13", u"14", u"15", u"16", u"17", u"18", u"19", u"20"});
    f.SetCaret(0, 1);
    f.Editor->KeyPressForTesting(ui::VK_DOWN, {ui::ssCtrl});
    f.Editor->KeyPressForTesting(ui::VK_DOWN, {ui::ssCtrl});
    EXPECT_EQ(f.Editor->GetVScrollPos(), 2);
    f.Editor->KeyPressForTesting(ui::VK_UP, {ui::ssCtrl});
    EXPECT_EQ(f.Editor->GetVScrollPos(), 1);
    EXPECT_EQ(f.Caret(), "0:1");
}

// An editor shown on a form with 40 lines, the caret in the sixth, painted; then every paint's
// clip rectangle is kept.
struct TPaintedEditor {
    TVDStyle Style{nullptr}; // outlives the form and its editor
    ui::TForm Form{nullptr};
    TViziVoduEdit *Editor = nullptr;
    std::vector<rtl::TRect> Clips;

    TPaintedEditor() {
        Form.SetClientWidth(420);
        Form.SetClientHeight(320);
        Editor = new TViziVoduEdit(&Form);
        Editor->SetStyle(&Style);
        Editor->SetBounds(0, 0, 400, 300);
        Editor->SetParent(&Form);
        TVDEditVDData &doc = Doc();
        doc.Clear();
        for (int32_t i = 0; i < 40; ++i) {
            doc.AddNL(u"синусовый ритм, sinus rhythm", 0, 0);
        }
        Editor->Format();
        Form.Show();
        Editor->SetFocus();
        doc.SetCaretToItem(5, 4);
        doc.ChangeCaret(false, true, false, false);
        Editor->Repaint();
        ui::Application->ProcessMessages();
        Editor->OnPaint = [this](ui::TComponent *, gfx::TCanvas &canvas, bool) {
            Clips.push_back(canvas.GetClipRect());
        };
    }
    ~TPaintedEditor() { Editor->OnPaint = nullptr; }
    TVDEditVDData &Doc() { return Editor->GetEditVDData(); }
    // The top of the caret's line in the window.
    int32_t CaretLineTop() {
        return Doc().GetTransformedDItemTop(Doc().CaretDrawItemNo) - Doc().GetVOffs();
    }
};

// A typed character repaints the band of its line, once, with the caret in its new place; not
// the whole window, and not the caret's line a second time after the caret moved.
TEST(EditorKeys, ATypedCharacterPaintsItsLineOnceAndNotTheWindow) {
    TPaintedEditor f;
    const std::vector<rtl::TRect> &clips = f.Clips;
    const int32_t lineTop = f.CaretLineTop();
    f.Editor->TypeTextForTesting(u"ж");
    ui::Application->ProcessMessages();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_LE(clips[0].Top, lineTop);
    EXPECT_GT(clips[0].Bottom, lineTop);
    EXPECT_LT(clips[0].Height(), 100) << "a band around the line, not the window";
}

// Enter changes its paragraph and moves everything below it: that is painted, once, and the
// lines above are not (Enter repainted the whole window, 5 to 15 times a typed character's
// time).
TEST(EditorKeys, EnterPaintsFromItsParagraphDownAndNotTheLinesAbove) {
    TPaintedEditor f;
    TViziVoduEdit *editor = f.Editor;
    const std::vector<rtl::TRect> &clips = f.Clips;
    const int32_t lineTop = f.CaretLineTop();
    editor->KeyPressForTesting(ui::VK_RETURN);
    ui::Application->ProcessMessages();
    EXPECT_EQ(f.Doc().ItemCount(), 41);
    // The text once; the scroll bar's column, whose thumb shrank, on its own.
    std::vector<rtl::TRect> text;
    for (const rtl::TRect &c : clips) {
        if (c.Left < editor->GetClientWidth() / 2) {
            text.push_back(c);
        }
    }
    ASSERT_EQ(text.size(), 1u);
    EXPECT_LE(text[0].Top, lineTop);
    EXPECT_GT(text[0].Top, lineTop - 30) << "the lines above stay";
    EXPECT_GE(text[0].Bottom, editor->GetClientHeight());
}

// "plain " and a hyperlink "link" in one paragraph; clicks on the link, with the editor's
// jumps counted.
struct TLinkFixture : test::TEditorFixture {
    TLinkFixture() : test::TEditorFixture({u"plain "}) {
        TFontInfo &link = Style.GetTextStyles().Add();
        link.Assign(Style.GetTextStyles().GetItem(0));
        link.SetJump(true);
        Doc().AddNL(u"link", link.GetIndex(), -1);
        Editor->Format();
        Editor->OnJump = [this](ui::TComponent *, int32_t id) { Jumps.push_back(id); };
    }
    void ClickLink(ui::WPARAM keys = 0) {
        int32_t x = 0, top = 0, bottom = 0;
        Doc().GetCoordsOf(1, 2, x, top, bottom);
        const ui::LPARAM at = ui::MakeLParam(x + 3, top + 5);
        Editor->Perform(ui::WM_MOUSEMOVE, keys, at);
        Editor->Perform(ui::WM_LBUTTONDOWN, keys | ui::MK_LBUTTON, at);
        Editor->Perform(ui::WM_LBUTTONUP, keys, at);
        ui::ProcessPostedMessagesForTesting();
    }
    bool LinksActive() { return Editor->Flags.Contains(vdflUseJumps); }
    std::vector<int32_t> Jumps;
};

// Items deleted through the viewer are told of one by one before the document is laid out
// again: a handler that made the editor read-only (or pressed Ctrl) there numbered the hyperlinks
// along the old lines, reached past the last item and let an index error escape.
TEST(EditorKeys, RegressionHyperlinksNumberedWhileItemsAreDeletedPassTheGoneOnes) {
    const struct {
        const char *Name;
        std::function<void(TCustomViziVoduEdit &)> Handler;
    } cases[] = {
        {"made read-only", [](TCustomViziVoduEdit &e) { e.SetReadOnly(true); }},
        {"Ctrl pressed", [](TCustomViziVoduEdit &e) { e.Perform(ui::WM_KEYDOWN, ui::VK_CONTROL); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TLinkFixture f;
        for (const char16_t *text : {u"one", u"two", u"three"}) {
            f.Doc().AddNL(text, 0, 0);
        }
        f.Editor->Format();
        bool ran = false;
        f.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action, TCustomVDItemInfo &,
                                     TVDRawByteString &, TCustomVDData &) {
            if (action == vdiaDestroying && !std::exchange(ran, true)) {
                c.Handler(*f.Editor);
            }
        };
        EXPECT_NO_THROW(f.Editor->DeleteItems(2, 3));
        f.Editor->OnItemAction = nullptr;
        EXPECT_TRUE(ran);
        f.Editor->Format();
        EXPECT_EQ(f.Doc().ItemCount(), 2);
        f.ClickLink(ui::MK_CONTROL);
        EXPECT_EQ(f.Jumps, std::vector<int32_t>{0});
    }
}

TEST(EditorKeys, HeldCtrlMakesHyperlinksFollowAndItsReleaseEndsIt) {
    TLinkFixture f;
    f.ClickLink();
    EXPECT_TRUE(f.Jumps.empty()); // a click places the caret in the link
    f.Editor->Perform(ui::WM_KEYDOWN, ui::VK_CONTROL);
    EXPECT_TRUE(f.LinksActive());
    f.ClickLink(ui::MK_CONTROL);
    EXPECT_EQ(f.Jumps, std::vector<int32_t>{0});
    f.Editor->Perform(ui::WM_KEYUP, ui::VK_CONTROL);
    EXPECT_FALSE(f.LinksActive());
    f.ClickLink();
    EXPECT_EQ(f.Jumps.size(), 1u);
    // A change while Ctrl is held ends the links too (they are built for the old text).
    f.Editor->Perform(ui::WM_KEYDOWN, ui::VK_CONTROL);
    f.Editor->InsertText(u"x");
    EXPECT_FALSE(f.LinksActive());
    // Losing the focus with Ctrl down (released elsewhere) ends them.
    f.Editor->Perform(ui::WM_KEYDOWN, ui::VK_CONTROL);
    f.Editor->Perform(ui::WM_KILLFOCUS);
    EXPECT_FALSE(f.LinksActive());
}

TEST(EditorKeys, WithoutTheCtrlOptionCtrlLeavesHyperlinksAlone) {
    TLinkFixture f;
    f.Editor->SetEditorOptions({vdoWantTabs});
    f.Editor->Perform(ui::WM_KEYDOWN, ui::VK_CONTROL);
    EXPECT_FALSE(f.LinksActive());
    f.ClickLink(ui::MK_CONTROL);
    EXPECT_TRUE(f.Jumps.empty());
}

TEST(EditorKeys, AReadOnlyEditorFollowsHyperlinksAsAViewerUnlessToldNot) {
    TLinkFixture f;
    f.Editor->SetReadOnly(true);
    EXPECT_TRUE(f.LinksActive());
    // Ctrl's release does not take them from a read-only editor.
    f.Editor->Perform(ui::WM_KEYDOWN, ui::VK_CONTROL);
    f.Editor->Perform(ui::WM_KEYUP, ui::VK_CONTROL);
    EXPECT_TRUE(f.LinksActive());
    f.ClickLink();
    EXPECT_EQ(f.Jumps, std::vector<int32_t>{0});
    f.Editor->SetReadOnly(false);
    EXPECT_FALSE(f.LinksActive());

    TLinkFixture g;
    g.Editor->SetEditorOptions({vdoCtrlJumps, vdoNoReadOnlyJumps});
    g.Editor->SetReadOnly(true);
    EXPECT_FALSE(g.LinksActive());
    g.ClickLink();
    EXPECT_TRUE(g.Jumps.empty());
}

// Page Down and Page Up move the caret by the same part of a page at every press, through a
// text six windows long: the caret's line becomes the top line, so the next press starts there;
// at the end of the text the caret goes to its end, not a line at a time.
TEST(EditorKeys, PageKeysMoveTheCaretByAPageAtEveryPress) {
    test::TEditorFixture f;
    f.Doc().Clear();
    for (int i = 0; i < 90; ++i) {
        f.Doc().AddNL(u"line " + rtl::IntToStr(i), 0, 0);
    }
    f.Editor->Format();
    f.SetCaret(0, 1);
    const auto press = [&](uint16_t key) {
        const int32_t before = f.Doc().GetCurItemNo();
        f.Editor->KeyPressForTesting(key);
        return f.Doc().GetCurItemNo() - before;
    };
    // The window shows 15 lines of 20 pixels: three quarters of it is 11 lines, 12 upwards
    // where the top margin comes in.
    std::vector<int32_t> downs, ups;
    for (int i = 0; i < 4; ++i) {
        downs.push_back(press(ui::VK_NEXT));
    }
    for (int i = 0; i < 3; ++i) {
        ups.push_back(-press(ui::VK_PRIOR));
    }
    EXPECT_EQ(downs, (std::vector<int32_t>{11, 11, 11, 11}));
    EXPECT_EQ(ups, (std::vector<int32_t>{12, 12, 12}));
    // Down to the end: a page each time, then the end of the text.
    std::vector<int32_t> last;
    while (f.Caret() != "89:8" && last.size() < 10) {
        last.push_back(press(ui::VK_NEXT));
    }
    EXPECT_EQ(f.Caret(), "89:8");
    for (size_t i = 0; i + 1 < last.size(); ++i) {
        EXPECT_EQ(last[i], 11) << "press " << i;
    }
    // Up from the caret at the bottom of the view: a page, not a page and three quarters.
    EXPECT_EQ(-press(ui::VK_PRIOR), 12);
}

// Up and Down keep aiming at the column they started from, until a click places the caret.
TEST(EditorKeys, AClickForgetsTheColumnThatUpAndDownAimAt) {
    test::TEditorFixture f({u"abcdef", u"abcdef", u"abcdef"});
    f.SetCaret(0, 7);
    f.Editor->KeyPressForTesting(ui::VK_DOWN);
    ASSERT_EQ(f.Caret(), "1:7");
    int32_t x = 0, top = 0, bottom = 0;
    f.Doc().GetCoordsOf(1, 2, x, top, bottom);
    const ui::LPARAM at = ui::MakeLParam(x + 1, top + 5);
    f.Editor->Perform(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, at);
    f.Editor->Perform(ui::WM_LBUTTONUP, 0, at);
    ASSERT_EQ(f.Caret(), "1:2");
    f.Editor->KeyPressForTesting(ui::VK_DOWN);
    EXPECT_EQ(f.Caret(), "2:2");
}

// A caret key that makes, extends or ends a selection reports the new selection once and the
// caret's move once; a selection ended by a key that cannot move the caret (Left at the start)
// is gone all the same.
TEST(EditorKeys, CaretKeysReportTheSelectionAndTheMoveOnce) {
    struct TCase {
        const char *Name;
        int32_t SelStart, SelEnd; // within the first item; equal: no selection
        uint16_t Key;
        ui::TShiftState Shift;
        const char *Caret;
        const char16_t *Selected;
        int32_t Selects;
    };
    const TCase cases[] = {
        {"Shift+Right", 3, 3, ui::VK_RIGHT, {ui::ssShift}, "0:4", u"c", 1},
        {"Shift+End over a selection", 2, 3, ui::VK_END, {ui::ssShift}, "0:8", u"bc def", 1},
        {"Right ends a selection", 1, 3, ui::VK_RIGHT, {}, "0:4", u"", 1},
        {"Left at the start ends a selection", 3, 1, ui::VK_LEFT, {}, "0:1", u"", 1},
        {"Right without a selection", 3, 3, ui::VK_RIGHT, {}, "0:4", u"", 0},
    };
    for (const TCase &c : cases) {
        test::TEditorFixture f({u"abc def", u"ghi"});
        f.Form.Show();
        f.Editor->SetFocus();
        f.SetCaret(0, c.SelEnd);
        if (c.SelStart != c.SelEnd) {
            f.Select(0, c.SelStart, 0, c.SelEnd);
            f.Doc().DoOnSelection(false);
        }
        int32_t moves = 0, selects = 0;
        f.Editor->OnCaretMove = [&](ui::TComponent *) { ++moves; };
        f.Editor->OnSelect = [&](ui::TComponent *) { ++selects; };
        f.Editor->KeyPressForTesting(c.Key, c.Shift);
        EXPECT_EQ(f.Caret(), c.Caret) << c.Name;
        EXPECT_EQ(f.Editor->GetSelText(), c.Selected) << c.Name;
        EXPECT_EQ(moves, 1) << c.Name;
        EXPECT_EQ(selects, c.Selects) << c.Name;
    }
}

// An application's own caret is drawn at the caret's new place as the key moves it, without
// waiting for the next tick of its timer.
TEST(EditorKeys, ADrawnCaretFollowsACaretKeyAtOnce) {
    test::TEditorFixture f({u"abc def"});
    f.Editor->CustomCaretInterval = 1000000;
    f.Form.Show();
    f.Editor->SetFocus();
    std::vector<rtl::TRect> drawn;
    f.Editor->OnDrawCustomCaret = [&](TCustomViziVoduEdit *, gfx::TCanvas &, const rtl::TRect &r) {
        drawn.push_back(r);
    };
    f.SetCaret(0, 1);
    f.Editor->KeyPressForTesting(ui::VK_RIGHT);
    f.Editor->GrabForTesting();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().Left, f.Doc().FCustomCaretRect.Left);
    EXPECT_GT(drawn.back().Left, 0);
}
