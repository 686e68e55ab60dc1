// The editor's caret and current-style events as a user's keys and mouse raise them: OnCaretMove
// and the registered caret-move handlers once per move, the current text and paragraph style
// events when the caret enters text or a paragraph of another style (the root editor as sender),
// the backward selection's style, Clear resetting the styles, the style events after a change
// of the style templates and its undo and redo and after an insertion into style templates, and
// random keys and random editing (clicks, style commands, undo, redo, pasting) after which the
// reported styles are those at the caret and every move was reported; the item at the caret
// that shows an active state (a field then highlighted as ForceFieldHighlight asks), and the
// hyperlink at the caret drawn hovered.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Mouse.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace vizivodu;

namespace {

// Records the events of an editor in order: "move", "text=N", "para=N" (the current style as
// the control reports it while the event runs); a sender other than the root editor is marked.
struct TEventLog {
    explicit TEventLog(TCustomViziVoduEdit &editor) : Editor(editor) {
        editor.OnCaretMove = [this](ui::TComponent *sender) { Add(sender, "move"); };
        editor.OnCurTextStyleChanged = [this](ui::TComponent *sender) {
            Add(sender, "text=" + std::to_string(Editor.GetCurTextStyleNo()));
        };
        editor.OnCurParaStyleChanged = [this](ui::TComponent *sender) {
            Add(sender, "para=" + std::to_string(Editor.GetCurParaStyleNo()));
        };
    }
    void Add(ui::TComponent *sender, std::string event) {
        if (sender != &Editor) {
            event += " from another sender";
        }
        Events.push_back(std::move(event));
    }
    // The events since the last call; in expectations "{big}" and "{ind}" stand for the numbers of
    // the big text style and the indented paragraph style.
    std::string Take() {
        std::string out;
        for (const std::string &e : Events) {
            out += (out.empty() ? "" : " ") + e;
        }
        Events.clear();
        return out;
    }
    TCustomViziVoduEdit &Editor;
    std::vector<std::string> Events;
};

// "plain" (text style 0) followed on its line by "big" (style Big), and a second paragraph
// "indented" in paragraph style Indented; the caret at the start.
struct TStyledText : test::TEditorFixture {
    TStyledText() : test::TEditorFixture({}) {
        TFontInfo &big = Style.GetTextStyles().Add();
        big.Assign(Style.GetTextStyles().GetItem(0));
        big.SetSize(20);
        Big = big.GetIndex();
        TParaInfo &indented = Style.GetParaStyles().Add();
        indented.SetLeftIndent(30);
        Indented = Style.GetParaStyles().GetCount() - 1;
        Doc().Clear();
        Doc().AddNL(u"plain", 0, 0);
        Doc().AddNL(u"big", Big, -1);
        Doc().AddNL(u"indented", 0, Indented);
        Editor->Format();
        SetCaret(0, 1);
    }
    // "{big}" and "{ind}" replaced by the style numbers.
    std::string Named(std::string events) const {
        for (const auto &[name, no] :
             {std::pair<std::string, int32_t>{"{big}", Big}, {"{ind}", Indented}}) {
            for (size_t at = events.find(name); at != std::string::npos; at = events.find(name)) {
                events.replace(at, name.size(), std::to_string(no));
            }
        }
        return events;
    }
    int32_t Big = 0, Indented = 0;
};

struct TMoveCase {
    const char *Name;
    uint16_t Key;
    ui::TShiftState Shift;
    int32_t Item, Offs;
    const char *Caret;
    const char *Events;
};

// The caret at "plain" offset 3 unless the case says otherwise.
const TMoveCase MoveCases[] = {
    {"Left", ui::VK_LEFT, {}, 0, 3, "0:2", "move"},
    {"Right", ui::VK_RIGHT, {}, 0, 3, "0:4", "move"},
    {"Home", ui::VK_HOME, {}, 0, 3, "0:1", "move"},
    {"Ctrl+Right", ui::VK_RIGHT, {ui::ssCtrl}, 0, 3, "0:6", "move"},
    {"Shift+Left", ui::VK_LEFT, {ui::ssShift}, 0, 3, "0:2", "move"},
    {"Right into the big text", ui::VK_RIGHT, {}, 1, 1, "1:2", "text={big} move"},
    {"End onto the big text", ui::VK_END, {}, 0, 3, "1:4", "text={big} move"},
    {"Down into the indented paragraph", ui::VK_DOWN, {}, 0, 3, "2:1", "para={ind} move"},
    {"Ctrl+End", ui::VK_END, {ui::ssCtrl}, 0, 3, "2:9", "para={ind} move"},
    {"Up from the indented paragraph", ui::VK_UP, {}, 2, 3, "0:6", "para=0 move"},
    {"Left out of the big text", ui::VK_LEFT, {}, 1, 3, "1:2", "move"},
    {"Home out of the big text", ui::VK_HOME, {}, 1, 3, "0:1", "text=0 move"},
};

TEST(EditorEvents, EachCaretKeyMovesOnceAndReportsTheStylesItEnters) {
    for (const TMoveCase &c : MoveCases) {
        TStyledText f;
        f.SetCaret(c.Item, c.Offs);
        TEventLog log(*f.Editor);
        f.Editor->KeyPressForTesting(c.Key, c.Shift);
        EXPECT_EQ(f.Caret(), c.Caret) << c.Name;
        EXPECT_EQ(log.Take(), f.Named(c.Events)) << c.Name;
    }
}

TEST(EditorEvents, RegisteredCaretAndStyleHandlersRunOnTheRootEditor) {
    TStyledText f;
    f.SetCaret(0, 3);
    ui::TComponent listener(nullptr);
    std::vector<std::string> calls;
    f.Editor->RegisterCaretMoveHandler(&listener, [&](ui::TComponent *sender) {
        calls.push_back(sender == f.Editor ? "move" : "move from another sender");
    });
    f.Editor->RegisterCurTextStyleChangeHandler(&listener, [&](ui::TComponent *sender) {
        calls.push_back(sender == f.Editor ? "text" : "text from another sender");
    });
    f.Editor->KeyPressForTesting(ui::VK_END);
    EXPECT_EQ(calls, (std::vector<std::string>{"text", "move"}));
    f.Editor->UnregisterCaretMoveHandler(&listener);
    f.Editor->UnregisterCurTextStyleChangeHandler(&listener);
    calls.clear();
    f.Editor->KeyPressForTesting(ui::VK_HOME);
    EXPECT_TRUE(calls.empty());
}

// The press puts the caret and takes the style under it; the release completes the selection
// and shows the caret once more, with no style event.
TEST(EditorEvents, AClickMovesTheCaretAndTakesTheStyleUnderIt) {
    TStyledText f;
    TEventLog log(*f.Editor);
    int32_t x = 0, top = 0, bottom = 0;
    f.Doc().GetCoordsOf(1, 2, x, top, bottom);
    const ui::LPARAM at = ui::MakeLParam(x + 3, top + 5);
    f.Editor->Perform(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, at);
    EXPECT_EQ(f.Caret(), "1:2");
    EXPECT_EQ(log.Take(), f.Named("text={big} move"));
    f.Editor->Perform(ui::WM_LBUTTONUP, 0, at);
    ui::ProcessPostedMessagesForTesting();
    EXPECT_EQ(f.Caret(), "1:2");
    EXPECT_EQ(log.Take(), "move");
}

// A selection made backwards from the end of "big" to its start ends where "plain" ends: the
// typing style is that of "big", the text selected; made forwards it is that of "plain".
TEST(EditorEvents, ABackwardSelectionTakesTheStyleOfTheTextItSelects) {
    TStyledText f;
    f.SetCaret(1, 4);
    for (int i = 0; i < 3; ++i) {
        f.Editor->KeyPressForTesting(ui::VK_LEFT, {ui::ssShift});
    }
    EXPECT_EQ(rtl::Utf16ToUtf8(f.Editor->GetSelText()), "big");
    EXPECT_EQ(f.Editor->GetCurTextStyleNo(), f.Big);
    f.SetCaret(0, 6);
    f.Editor->KeyPressForTesting(ui::VK_HOME, {ui::ssShift});
    f.Editor->KeyPressForTesting(ui::VK_END, {ui::ssShift});
    EXPECT_EQ(rtl::Utf16ToUtf8(f.Editor->GetSelText()), "big");
    EXPECT_EQ(f.Editor->GetCurTextStyleNo(), f.Big);
    f.SetCaret(0, 1);
    for (int i = 0; i < 5; ++i) {
        f.Editor->KeyPressForTesting(ui::VK_RIGHT, {ui::ssShift});
    }
    EXPECT_EQ(rtl::Utf16ToUtf8(f.Editor->GetSelText()), "plain");
    EXPECT_EQ(f.Editor->GetCurTextStyleNo(), 0);
}

TEST(EditorEvents, ClearResetsTheCurrentStylesThroughTheControl) {
    struct TCase {
        int32_t Item, Offs;
        const char *Events;
    };
    for (const TCase &c : {TCase{1, 2, "text=0"}, TCase{2, 3, "para=0"}}) {
        TStyledText f;
        f.SetCaret(c.Item, c.Offs);
        TEventLog log(*f.Editor);
        f.Editor->Clear();
        EXPECT_EQ(log.Take(), c.Events) << c.Item;
        EXPECT_EQ(f.Editor->GetCurTextStyleNo(), 0);
        EXPECT_EQ(f.Editor->GetCurParaStyleNo(), 0);
    }
}

// A click in a cell (an in-place editor opens), a key in it and a click back in the text: the
// root editor reports the moves, as from one document.
TEST(EditorEvents, TheCaretMovesIntoAndOutOfTableCells) {
    test::TInplaceFixture t;
    TEventLog log(*t.F.Editor);
    int64_t time = 1000;
    auto send = [&](ui::TControl &control, uint32_t msg, rtl::TPoint p, ui::WPARAM keys) {
        time += 10 * ui::GetDoubleClickTime();
        ui::SetMessageTimeForTesting(uint32_t(time));
        control.Perform(msg, keys, ui::MakeLParam(p.X, p.Y));
    };
    int32_t left = 0, top = 0;
    t.F.Doc().GetItemClientCoords(1, left, top);
    const TVDTableCellData &cell = *t.Table->GetCells(0, 0);
    const rtl::TPoint inCell{left + cell.GetLeft() + 3,
                             top + cell.GetTop() + cell.GetBoxHeight() / 2};
    send(*t.F.Editor, ui::WM_LBUTTONDOWN, inCell, ui::MK_LBUTTON);
    TVDTableInplaceEdit *e = t.Editor();
    ASSERT_NE(e, nullptr);
    send(*e, ui::WM_LBUTTONUP, {inCell.X - e->GetLeft(), inCell.Y - e->GetTop()}, 0);
    t.Settle();
    // The opened editor reports its styles; the press and the release each show the caret in
    // the cell, not the places it passed while the cell opened.
    EXPECT_EQ(log.Take(), "text=0 para=0 move move");
    e->KeyPressForTesting(ui::VK_RIGHT);
    t.Settle();
    EXPECT_EQ(log.Take(), "move") << "inside the cell";
    int32_t x = 0, y = 0, bottom = 0;
    t.F.Doc().GetCoordsOf(2, 3, x, y, bottom);
    send(*t.F.Editor, ui::WM_LBUTTONDOWN, {x, y + 3}, ui::MK_LBUTTON);
    send(*t.F.Editor, ui::WM_LBUTTONUP, {x, y + 3}, 0);
    t.Settle();
    ui::SetMessageTimeForTesting(0);
    EXPECT_EQ(t.Editor(), nullptr) << "a click in \"after\" closes the cell";
    EXPECT_EQ(t.F.Caret(), "2:3");
    const std::string out = log.Take();
    EXPECT_NE(out.find("move"), std::string::npos) << out;
    EXPECT_EQ(out.find("another sender"), std::string::npos) << out;
}

// "Normal" and "Wide" (left indent 20) templates; paragraph style 1 follows "Wide"; the caret
// in its paragraph.
struct TTemplated : test::TEditorFixture {
    TTemplated() : test::TEditorFixture({}) {
        Editor->UseStyleTemplates = true;
        TVDStyleTemplateCollection &templates = Style.GetStyleTemplates();
        templates.Add().SetName(u"Normal");
        TVDStyleTemplate &wide = templates.Add();
        wide.SetName(u"Wide");
        wide.SetKind(vdstkPara);
        wide.GetParaStyle().SetLeftIndent(20);
        wide.ValidParaProperties = {vdpiLeftIndent};
        TParaInfos &paras = Style.GetParaStyles();
        while (paras.GetCount() < 2) {
            paras.Add();
        }
        paras.GetItem(1).SetStandard(false);
        paras.GetItem(1).SetStyleTemplateId(wide.GetId());
        TVDStyleTemplate::ApplyToParaStyle(&wide, paras.GetItem(1));
        Doc().Clear();
        Doc().AddNL(u"a", 0, 0);
        Doc().AddNL(u"b", 0, 1);
        Editor->Format();
        SetCaret(1, 1);
        Doc().UndoList->Clear();
    }
};

TEST(EditorEvents, ChangingStyleTemplatesAndItsUndoAndRedoReportTheCurrentStyles) {
    TTemplated f;
    const std::string start = f.VDFBytes();
    TEventLog log(*f.Editor);
    TVDStyleTemplateCollection changed(nullptr);
    changed.AssignStyleTemplates(f.Style.GetStyleTemplates(), true);
    changed.FindItemByName(u"Wide")->GetParaStyle().SetLeftIndent(40);
    f.Editor->ChangeStyleTemplates(changed);
    EXPECT_EQ(f.Style.GetParaStyles().GetItem(1).GetLeftIndent(), 40);
    const std::string styles = "para=1 text=" + std::to_string(f.Editor->GetCurTextStyleNo());
    EXPECT_EQ(log.Take(), styles + " move");
    f.Editor->Undo();
    EXPECT_EQ(f.VDFBytes(), start);
    // The whole document is formatted (which shows the caret), the caret is put back where the
    // change was made, then the undone templates' styles are reported.
    EXPECT_EQ(log.Take(), "move move " + styles);
    f.Editor->Redo();
    EXPECT_EQ(f.Style.GetParaStyles().GetItem(1).GetLeftIndent(), 40);
    EXPECT_EQ(log.Take(), "move move " + styles);
}

// Text inserted from the native format into a document of style templates reports the current
// text style again, unless the source's templates are ignored; otherwise only the caret moves.
TEST(EditorEvents, InsertingIntoStyleTemplatesReportsTheCurrentTextStyleAgain) {
    const struct {
        const char *Name;
        bool Templates;
        TVDStyleTemplateInsertMode Mode;
        bool Reported;
    } cases[] = {
        {"Templates", true, vdstimUseTargetFormatting, true},
        {"SourceTemplatesIgnored", true, vdstimIgnoreSourceStyleTemplates, false},
        {"NoTemplates", false, vdstimUseTargetFormatting, false},
    };
    for (const auto &c : cases) {
        TTemplated f;
        f.Editor->UseStyleTemplates = c.Templates;
        f.Editor->StyleTemplateInsertMode = c.Mode;
        // The document's own "b", so that the inserted text keeps the caret's styles.
        f.Select(1, 1, 1, 2);
        rtl::TMemoryStream stream;
        ASSERT_TRUE(f.Doc().SaveVDFToStream(stream, true, 0x1FFFFFFF, nullptr, nullptr, false));
        stream.Seek(0, rtl::soBeginning);
        f.SetCaret(1, 2);
        const int32_t textStyle = f.Editor->GetCurTextStyleNo();
        TEventLog log(*f.Editor);
        ASSERT_TRUE(f.Editor->InsertVDFFromStreamEd(stream)) << c.Name;
        EXPECT_EQ(f.Text(), "a¶bb") << c.Name;
        ASSERT_EQ(f.Editor->GetCurTextStyleNo(), textStyle) << c.Name;
        // The caret shows once, at the inserted run's end, when the run is whole.
        const std::string text = "text=" + std::to_string(textStyle);
        EXPECT_EQ(log.Take(), c.Reported ? text + " move" : "move") << c.Name;
        EXPECT_FALSE(f.Doc().State.Contains(vdstForceStyleChangeEvent)) << c.Name;
    }
}

} // namespace

namespace {

// Deleting unused styles renumbers the current ones: the editor reports both, once each.
TEST(EditorEvents, DeletingUnusedStylesReportsTheRenumberedCurrentStyles) {
    test::TEditorFixture f({u"ab"});
    const int32_t texts = f.Style.GetTextStyles().GetCount();
    for (int32_t i = 0; i < 2; ++i) {
        TFontInfo &t = f.Style.GetTextStyles().Add();
        t.SetStandard(false);
        t.SetSize(40 + i);
    }
    f.Editor->SetCurTextStyleNo(texts + 1);
    TEventLog log(*f.Editor);
    f.Editor->DeleteUnusedStyles(true, true, false);
    EXPECT_EQ(f.Editor->GetCurTextStyleNo(), texts);
    EXPECT_EQ(log.Take(), "para=0 text=" + std::to_string(texts));
    EXPECT_FALSE(f.Doc().State.Contains(vdstForceStyleChangeEvent));
}

} // namespace

namespace {

// The caret and the selection, as item positions.
std::string Position(test::TEditorFixture &f) {
    int32_t s = 0, so = 0, e = 0, eo = 0;
    f.Doc().GetSelectionBounds(s, so, e, eo, false);
    return f.Caret() + " " + std::to_string(s) + ":" + std::to_string(so) + "-" +
           std::to_string(e) + ":" + std::to_string(eo);
}

// The text style typing at the caret would use: the caret item's, or at an item's start the
// previous item's on the same line; with a selection, that of the active end.
int32_t StyleBeforeCaret(TVDEditVDData &doc) {
    int32_t itemNo = doc.GetCurItemNo();
    if (itemNo > 0 && doc.GetOffsetInCurItem() <= doc.GetOffsBeforeItem(itemNo) &&
        doc.GetItem(itemNo)->GetSameAsPrev() && doc.GetItem(itemNo - 1)->IsText()) {
        --itemNo;
    }
    return doc.GetItem(itemNo)->StyleNo;
}

struct TRandomKey {
    uint16_t Key;
    ui::TShiftState Shift;
    bool Moves; // a caret key: it changes nothing but the caret and the selection
};

const TRandomKey RandomKeys[] = {
    {ui::VK_LEFT, {}, true},
    {ui::VK_RIGHT, {}, true},
    {ui::VK_UP, {}, true},
    {ui::VK_DOWN, {}, true},
    {ui::VK_HOME, {}, true},
    {ui::VK_END, {}, true},
    {ui::VK_RIGHT, {ui::ssCtrl}, true},
    {ui::VK_LEFT, {ui::ssShift}, true},
    {ui::VK_RIGHT, {ui::ssShift}, true},
    {ui::VK_END, {ui::ssCtrl}, true},
    {ui::VK_HOME, {ui::ssCtrl}, true},
    {'A', {}, false},
    {'B', {}, false},
    {ui::VK_BACK, {}, false},
    {ui::VK_DELETE, {}, false},
    {ui::VK_RETURN, {}, false},
};

// Random keys over text of two styles in two paragraph styles: after every key the current
// styles the control reports are those its events last reported and those at the caret; a caret
// key raised OnCaretMove at most once, and every key that moved the caret raised it.
TEST(EditorEvents, RandomKeysKeepTheReportedStylesAtTheCaret) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        TStyledText f;
        f.Doc().AddNL(u"more plain", 0, -1);
        f.Doc().AddNL(u"last", f.Big, 0);
        f.Editor->Format();
        f.SetCaret(0, 3);
        int32_t reportedText = f.Editor->GetCurTextStyleNo();
        int32_t reportedPara = f.Editor->GetCurParaStyleNo();
        int moves = 0;
        f.Editor->OnCaretMove = [&](ui::TComponent *) { ++moves; };
        f.Editor->OnCurTextStyleChanged = [&](ui::TComponent *) {
            reportedText = f.Editor->GetCurTextStyleNo();
        };
        f.Editor->OnCurParaStyleChanged = [&](ui::TComponent *) {
            reportedPara = f.Editor->GetCurParaStyleNo();
        };
        std::mt19937 rng(seed);
        for (int step = 0; step < 120; ++step) {
            const TRandomKey &k = RandomKeys[rng() % std::size(RandomKeys)];
            const std::string before = Position(f);
            const bool selected = f.Doc().SelectionExists(false, false);
            moves = 0;
            f.Editor->KeyPressForTesting(k.Key, k.Shift);
            const std::string context =
                "step " + std::to_string(step) + " key " + std::to_string(k.Key) +
                (k.Shift.Contains(ui::ssShift) ? "+shift" : "") + " at " + before + ": " + f.Text();
            ASSERT_EQ(reportedText, f.Editor->GetCurTextStyleNo()) << context;
            ASSERT_EQ(reportedPara, f.Editor->GetCurParaStyleNo()) << context;
            const int32_t itemNo = f.Doc().GetCurItemNo();
            ASSERT_EQ(f.Editor->GetCurParaStyleNo(), f.Doc().GetItem(itemNo)->ParaNo) << context;
            // Deleting a selection keeps the style of the text that went for the next typing.
            if (!f.Doc().SelectionExists(false, false) && !(selected && !k.Moves)) {
                ASSERT_EQ(f.Editor->GetCurTextStyleNo(), StyleBeforeCaret(f.Doc())) << context;
            }
            // A caret key reports at most once: once when it moved the caret, and where the
            // caret could not move, once (End at the end shows it anew) or not at all (Up on the
            // first line). An edit that moved the caret reported it.
            if (k.Moves) {
                ASSERT_LE(moves, 1) << context;
            }
            if (Position(f) != before) {
                ASSERT_GE(moves, 1) << context;
            }
        }
    }
}

// One random step of a user at the editor: a key, a click, a style command, undo or redo, or
// pasted lines. Returns its name; caretOnly: the step only moves the caret (at most one
// report each from the press and the release of a click).
struct TRandomUser {
    TStyledText &F;
    std::mt19937 Rng;
    int64_t Time = 1000;
    int Pick(size_t n) { return static_cast<int>(Rng() % n); }
    std::string Step(int &maxMoves) {
        maxMoves = 1000;
        switch (Pick(10)) {
        case 0: {
            Time += 10 * ui::GetDoubleClickTime();
            ui::SetMessageTimeForTesting(uint32_t(Time));
            const ui::LPARAM at = ui::MakeLParam(Pick(200), Pick(120));
            F.Editor->Perform(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, at);
            F.Editor->Perform(ui::WM_LBUTTONUP, 0, at);
            ui::ProcessPostedMessagesForTesting();
            maxMoves = 2;
            return "click";
        }
        case 1:
            F.Editor->ApplyTextStyle(Pick(2) ? F.Big : 0);
            return "text style";
        case 2:
            F.Editor->ApplyParaStyle(Pick(2) ? F.Indented : 0);
            return "para style";
        case 3:
            if (Pick(2)) {
                F.Editor->Undo();
                return "undo";
            }
            F.Editor->Redo();
            return "redo";
        case 4:
            F.Editor->InsertText(u"q\r\nr");
            return "paste";
        default: {
            const TRandomKey &k = RandomKeys[Rng() % std::size(RandomKeys)];
            F.Editor->KeyPressForTesting(k.Key, k.Shift);
            if (k.Moves) {
                maxMoves = 1;
            }
            return "key " + std::to_string(k.Key) + (k.Shift.Contains(ui::ssShift) ? "+shift" : "");
        }
        }
    }
};

// Random editing by keys, clicks, style commands, undo, redo and pasting: after every step the
// current styles the control reports are those its events last reported, the paragraph style is
// the caret's, the text style after a caret move is that of the text at the caret, and
// OnCaretMove fired whenever the caret or the selection moved (once for a key that only moves).
TEST(EditorEvents, RandomEditingKeepsTheReportedStylesAndMovesAtTheCaret) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        TStyledText f;
        f.Doc().AddNL(u"more plain", 0, -1);
        f.Doc().AddNL(u"last", f.Big, 0);
        f.Editor->Format();
        f.SetCaret(0, 3);
        int32_t reportedText = f.Editor->GetCurTextStyleNo();
        int32_t reportedPara = f.Editor->GetCurParaStyleNo();
        int moves = 0;
        f.Editor->OnCaretMove = [&](ui::TComponent *) { ++moves; };
        f.Editor->OnCurTextStyleChanged = [&](ui::TComponent *) {
            reportedText = f.Editor->GetCurTextStyleNo();
        };
        f.Editor->OnCurParaStyleChanged = [&](ui::TComponent *) {
            reportedPara = f.Editor->GetCurParaStyleNo();
        };
        TRandomUser user{f, std::mt19937(seed)};
        for (int step = 0; step < 150; ++step) {
            const std::string before = Position(f);
            moves = 0;
            int maxMoves = 0;
            const std::string name = user.Step(maxMoves);
            const std::string context = "step " + std::to_string(step) + " " + name + " at " +
                                        before + " now " + Position(f) + ": " + f.Text();
            ASSERT_EQ(reportedText, f.Editor->GetCurTextStyleNo()) << context;
            ASSERT_EQ(reportedPara, f.Editor->GetCurParaStyleNo()) << context;
            ASSERT_EQ(f.Editor->GetCurParaStyleNo(),
                      f.Doc().GetItem(f.Doc().GetCurItemNo())->ParaNo)
                << context;
            // A key at the document's edge leaves the style chosen for typing alone.
            if (maxMoves < 1000 && moves > 0 && !f.Doc().SelectionExists(false, false)) {
                ASSERT_EQ(f.Editor->GetCurTextStyleNo(), StyleBeforeCaret(f.Doc())) << context;
            }
            ASSERT_LE(moves, maxMoves) << context;
            if (Position(f) != before) {
                ASSERT_GE(moves, 1) << context;
            }
        }
        ui::SetMessageTimeForTesting(0);
    }
}

} // namespace

namespace {

// A picture shows its active state while the caret is at it; the caret leaving it, or a caret
// shown without following the styles elsewhere, clears the document's active item.
TEST(EditorCaret, AnItemThatShowsAnActiveStateIsActiveWhileTheCaretIsAtIt) {
    test::TEditorFixture f({u"ab", u"cd"});
    f.SetCaret(0, 3);
    ASSERT_TRUE(f.Editor->InsertPicture("", std::make_unique<gfx::TMetafile>(test::SmallDrawing()),
                                        vdvaBaseline));
    ASSERT_EQ(f.Text(), "ab|[pic]¶cd");
    EXPECT_EQ(f.Doc().FActiveItem, f.Doc().GetItem(1));
    f.Editor->KeyPressForTesting(ui::VK_DOWN);
    EXPECT_EQ(f.Doc().FActiveItem, nullptr);
    f.Editor->KeyPressForTesting(ui::VK_UP);
    f.Editor->KeyPressForTesting(ui::VK_END);
    EXPECT_EQ(f.Doc().FActiveItem, f.Doc().GetItem(1));
    f.Doc().SetCaretToItem(0, 1);
    f.Doc().ChangeCaret(false, false, true, false);
    EXPECT_EQ(f.Doc().FActiveItem, nullptr);
}

// "plain" and a hyperlink "link" (hover-sensitive) on one line, "end" in the next paragraph.
struct THoverCase {
    const char *Name;
    bool ReadOnly, NoCaretHighlight;
    bool Hovered;
};

const THoverCase HoverCases[] = {
    {"Editable", false, false, true},
    {"ReadOnly", true, false, false},
    {"NoCaretHighlightJumps", false, true, false},
};

TEST(EditorCaret, AHyperlinkAtTheCaretIsDrawnHoveredUntilTheCaretLeavesIt) {
    for (const THoverCase &c : HoverCases) {
        test::TEditorFixture f({u"plain"});
        TFontInfo &link = f.Style.GetTextStyles().GetItem(1);
        link.SetJump(true);
        link.SetHoverColor(gfx::clRed);
        f.Doc().AddNL(u"link", 1, -1);
        f.Doc().AddNL(u"end", 0, 0);
        f.Editor->Format();
        f.Editor->SetReadOnly(c.ReadOnly);
        if (c.NoCaretHighlight) {
            TVDEditorOptions options = f.Editor->GetEditorOptions();
            options.Include(vdoNoCaretHighlightJumps);
            f.Editor->SetEditorOptions(options);
        }
        f.SetCaret(0, 1);
        EXPECT_FALSE(f.Doc().State.Contains(vdstDrawHover)) << c.Name;
        f.Editor->KeyPressForTesting(ui::VK_END);
        EXPECT_EQ(f.Caret(), "1:5") << c.Name;
        EXPECT_EQ(f.Doc().State.Contains(vdstDrawHover), c.Hovered) << c.Name;
        if (c.Hovered) {
            EXPECT_EQ(f.Doc().LastJumpDIMovedAboveFirst, f.Doc().CaretDrawItemNo) << c.Name;
            EXPECT_EQ(f.Doc().LastJumpDIMovedAboveLast, f.Doc().CaretDrawItemNo) << c.Name;
        }
        f.Editor->KeyPressForTesting(ui::VK_DOWN);
        EXPECT_FALSE(f.Doc().State.Contains(vdstDrawHover)) << c.Name;
        EXPECT_EQ(f.Doc().LastJumpDIMovedAboveFirst, -1) << c.Name;
    }
}

} // namespace

namespace {

int32_t RedPixels(TCustomViziVoduEdit &editor) {
    gfx::TBitmap shot = editor.GrabForTesting();
    int32_t red = 0;
    for (int32_t y = 0; y < shot.GetHeight(); ++y) {
        const uint32_t *line = shot.ScanLine(y);
        for (int32_t x = 0; x < shot.GetWidth(); ++x) {
            red += (line[x] & 0xFFFFFF) == 0xFF0000 ? 1 : 0;
        }
    }
    return red;
}

// The field at the caret is the current field: an editor without the focus highlights it only
// when ForceFieldHighlight asks for it.
TEST(EditorCaret, ForceFieldHighlightHighlightsTheFieldAtTheCaretOfAnUnfocusedEditor) {
    test::TEditorFixture f({u"ab"});
    f.Style.SetFieldHighlightType(vdfhCurrent);
    f.Style.SetFieldHighlightColor(gfx::clRed);
    f.SetCaret(0, 3);
    ASSERT_TRUE(f.Editor->InsertItemR({}, std::make_unique<TVDLabelItemInfo>(&f.Doc(), 0, u"x")));
    ASSERT_EQ(f.Doc().FActiveItem, f.Doc().GetItem(1));
    ASSERT_FALSE(f.Editor->Focused());
    EXPECT_EQ(RedPixels(*f.Editor), 0);
    f.Editor->ForceFieldHighlight = true;
    EXPECT_GT(RedPixels(*f.Editor), 0);
    f.Editor->KeyPressForTesting(ui::VK_HOME);
    EXPECT_EQ(RedPixels(*f.Editor), 0);
}

} // namespace
