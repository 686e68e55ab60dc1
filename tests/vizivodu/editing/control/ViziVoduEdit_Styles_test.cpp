// The editor's style and style-template commands on cells selected in a table: they reach the
// selected cells' contents only, as one undo step of the command's type that undoes and redoes
// to the bytes; a template of the wrong kind is refused with a beep.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/tables/VDTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace vizivodu;

TEST(EditorStyles, TextAndParagraphStylesReachTheSelectedCellsAsOneUndoStep) {
    for (const bool para : {false, true}) {
        SCOPED_TRACE(para ? "paragraph style" : "text style");
        test::TEditorFixture f;
        const int32_t textStyle = f.Style.GetTextStyles().GetCount();
        f.Style.GetTextStyles().Add().SetUnicode(true);
        const int32_t paraStyle = f.Style.GetParaStyles().GetCount();
        f.Style.GetParaStyles().Add().SetLeftIndent(20);
        f.Doc().Clear();
        test::AddTableBetweenParagraphs(f.Doc(), 2, 2);
        f.Editor->Format();
        f.SetCaret(0, 1);
        const std::string start = f.VDFBytes();
        auto &table = static_cast<TVDTableItemInfo &>(*f.Doc().GetItem(1));
        // The second row, selected from the keyboard.
        ASSERT_TRUE(table.StartSelecting(1, 0, true));
        table.Select(1, 0, 0, 1);
        if (para) {
            f.Editor->ApplyParaStyle(paraStyle);
        } else {
            f.Editor->ApplyTextStyle(textStyle);
        }
        for (int32_t c = 0; c < 2; ++c) {
            const TCustomVDItemInfo &above = *table.GetCells(0, c)->GetItem(0);
            const TCustomVDItemInfo &below = *table.GetCells(1, c)->GetItem(0);
            EXPECT_EQ(above.StyleNo, 0);
            EXPECT_EQ(above.ParaNo, 0);
            EXPECT_EQ(below.StyleNo, para ? 0 : textStyle);
            EXPECT_EQ(below.ParaNo, para ? paraStyle : 0);
        }
        EXPECT_EQ(f.Doc().GetItem(0)->StyleNo, 0);
        EXPECT_EQ(f.Doc().GetItem(2)->ParaNo, 0);
        EXPECT_EQ(f.Doc().UndoList->Count(), 1);
        EXPECT_EQ(f.Editor->UndoAction(), para ? vdutPara : vdutStyleNo);
        f.ExpectOneUndoStepBackTo(start);
    }
}

namespace {

// Templates on; a paragraph template (indented) and a character template (bold); "before", a
// 2 x 2 table, "after", the table's second column selected from the keyboard.
struct TTemplatesOnCells {
    test::TEditorFixture F;
    TVDTableItemInfo *Table = nullptr;
    int32_t ParaTemplate = 0, TextTemplate = 0;
    std::string Start;

    TTemplatesOnCells() {
        ParaTemplate = F.AddIndentedTemplate(20);
        TVDStyleTemplateCollection &templates = F.Style.GetStyleTemplates();
        TextTemplate = templates.GetCount();
        TVDStyleTemplate &text = templates.Add();
        text.SetName(u"Strong");
        text.SetKind(vdstkText);
        text.GetTextStyle().SetStyle(gfx::TFontStyles{gfx::fsBold});
        text.ValidTextProperties.Include(vdfiBold);
        F.Doc().Clear();
        test::AddTableBetweenParagraphs(F.Doc(), 2, 2);
        F.Editor->Format();
        F.SetCaret(0, 1);
        Table = static_cast<TVDTableItemInfo *>(F.Doc().GetItem(1));
        Start = F.VDFBytes();
        Table->StartSelecting(0, 1, true);
        Table->Select(0, 1, 1, 0);
    }
    // The template ids of a cell's first item's paragraph and text styles, "para/text" (0 for
    // none).
    std::string TemplatesOf(int32_t row, int32_t col) {
        const TCustomVDItemInfo &item = *Table->GetCells(row, col)->GetItem(0);
        const auto id = [](TVDStyleTemplateId v) { return std::to_string(std::max(v, 0)); };
        return id(F.Style.GetParaStyles().GetItem(item.ParaNo).GetStyleTemplateId()) + "/" +
               id(F.Style.GetTextStyles().GetItem(item.StyleNo).GetStyleTemplateId());
    }
    std::string Cells() {
        return TemplatesOf(0, 0) + " " + TemplatesOf(0, 1) + " , " + TemplatesOf(1, 0) + " " +
               TemplatesOf(1, 1);
    }
    std::string Id(int32_t templateNo) {
        return std::to_string(F.Style.GetStyleTemplates().GetItem(templateNo).GetId());
    }
};

struct TTemplateCommandCase {
    const char *Name;
    std::function<void(TTemplatesOnCells &)> Command;
    bool Para;    // the paragraph template reaches the cells, else the character template
    bool Refused; // a system beep and no change
};

const TTemplateCommandCase TemplateCommandCases[] = {
    {"StyleTemplate with a paragraph template",
     [](TTemplatesOnCells &t) { t.F.Editor->ApplyStyleTemplate(t.ParaTemplate); }, true, false},
    {"ParaStyleTemplate",
     [](TTemplatesOnCells &t) { t.F.Editor->ApplyParaStyleTemplate(t.ParaTemplate, true); }, true,
     false},
    {"TextStyleTemplate",
     [](TTemplatesOnCells &t) { t.F.Editor->ApplyTextStyleTemplate(t.TextTemplate, false); }, false,
     false},
    {"ParaStyleTemplate with a character template",
     [](TTemplatesOnCells &t) { t.F.Editor->ApplyParaStyleTemplate(t.TextTemplate, true); }, true,
     true},
    {"TextStyleTemplate with a paragraph template",
     [](TTemplatesOnCells &t) { t.F.Editor->ApplyTextStyleTemplate(t.ParaTemplate, true); }, false,
     true},
};

} // namespace

TEST(EditorStyles, StyleTemplatesReachTheSelectedCellsAsOneUndoStep) {
    for (const TTemplateCommandCase &c : TemplateCommandCases) {
        SCOPED_TRACE(c.Name);
        TTemplatesOnCells t;
        test::TBeepCounter beeps;
        c.Command(t);
        if (c.Refused) {
            EXPECT_EQ(beeps.Count, 1);
            EXPECT_EQ(t.F.VDFBytes(), t.Start);
            EXPECT_EQ(t.F.Editor->UndoAction(), vdutNone);
            continue;
        }
        EXPECT_EQ(beeps.Count, 0);
        const std::string changed =
            c.Para ? t.Id(t.ParaTemplate) + "/0" : "0/" + t.Id(t.TextTemplate);
        EXPECT_EQ(t.Cells(), "0/0 " + changed + " , 0/0 " + changed);
        const TCustomVDItemInfo &inCell = *t.Table->GetCells(1, 1)->GetItem(0);
        if (c.Para) {
            EXPECT_EQ(t.F.Style.GetParaStyles().GetItem(inCell.ParaNo).GetLeftIndent(), 20);
        } else {
            EXPECT_TRUE(
                t.F.Style.GetTextStyles().GetItem(inCell.StyleNo).GetStyle().Contains(gfx::fsBold));
        }
        EXPECT_EQ(t.F.Doc().GetItem(0)->ParaNo, 0);
        EXPECT_EQ(t.F.Doc().GetItem(2)->StyleNo, 0);
        EXPECT_EQ(t.F.Doc().UndoList->Count(), 1);
        EXPECT_EQ(t.F.Editor->UndoAction(), vdutStyleTemplate);
        const std::string end = t.F.VDFBytes();
        t.F.Editor->Undo();
        EXPECT_EQ(t.F.VDFBytes(), t.Start);
        EXPECT_EQ(t.Cells(), "0/0 0/0 , 0/0 0/0");
        t.F.Editor->Redo();
        EXPECT_EQ(t.F.VDFBytes(), end);
    }
}

// A label and a tab take the applied text style with the text around them, unless their own
// style is protected, as text of that style is; one undo gives their old styles back.
TEST(EditorStyles, ATextStyleAppliedOverNonTextItemsTreatsThemAsText) {
    for (const bool tab : {false, true}) {
        for (const bool protectedStyle : {false, true}) {
            SCOPED_TRACE(std::string(tab ? "tab" : "label") + (protectedStyle ? " protected" : ""));
            test::TEditorFixture f({u"ab"});
            const int32_t textStyle = f.Style.GetTextStyles().GetCount();
            f.Style.GetTextStyles().Add().SetUnicode(true);
            const int32_t itemStyle = f.Style.GetTextStyles().GetCount();
            TFontInfo &own = f.Style.GetTextStyles().Add();
            own.SetUnicode(true);
            if (protectedStyle) {
                own.SetProtection({vdprStyleProtect});
            }
            f.SetCaret(0, 2);
            std::unique_ptr<TCustomVDItemInfo> item =
                tab ? CreateItemForStyleNo(StyleNoTab, &f.Doc())
                    : std::make_unique<TVDLabelItemInfo>(&f.Doc(), itemStyle, u"x");
            item->SetAssociatedTextStyleNo(itemStyle);
            ASSERT_TRUE(f.Editor->InsertItemR({}, std::move(item)));
            f.Doc().UndoList->Clear();
            const std::string start = f.VDFBytes();
            const int32_t last = f.Doc().ItemCount() - 1;
            f.Select(0, 1, last, f.Doc().GetOffsAfterItem(last));
            f.Editor->ApplyTextStyle(textStyle);
            EXPECT_EQ(f.Doc().GetItem(0)->StyleNo, textStyle);
            EXPECT_EQ(f.Doc().GetItem(1)->GetAssociatedTextStyleNo(),
                      protectedStyle ? itemStyle : textStyle);
            EXPECT_EQ(f.Doc().UndoList->Count(), 1);
            f.ExpectOneUndoStepBackTo(start);
        }
    }
}

// The conversion commands of a read-only editor: the paragraph command asks (and so beeps) only
// when it has a handler to run; the text command asks whenever a selection exists.
TEST(EditorStyles, ConversionCommandsAskForAChangeOnlyWhenTheyCanMakeOne) {
    struct TCase {
        const char *Name;
        bool Para, Handler, Selection;
        int Beeps;
    };
    const TCase cases[] = {
        {"paragraphs without a handler", true, false, true, 0},
        {"paragraphs with a handler", true, true, false, 1},
        {"text without a handler, selected", false, false, true, 1},
        {"text without a handler or selection", false, false, false, 0},
    };
    for (const TCase &c : cases) {
        test::TEditorFixture f({u"abc"});
        f.Style.SetUseSound(true);
        if (c.Selection) {
            f.Select(0, 1, 0, 3);
        }
        f.Editor->SetReadOnly(true);
        const auto convert = [](ui::TComponent *, int32_t, int32_t, bool, int32_t &newStyleNo) {
            newStyleNo = 0;
        };
        if (c.Handler) {
            (c.Para ? f.Editor->OnParaStyleConversion : f.Editor->OnStyleConversion) = convert;
        }
        test::TBeepCounter beeps;
        if (c.Para) {
            f.Editor->ApplyParaStyleConversion(1, true);
        } else {
            f.Editor->ApplyStyleConversion(1, true);
        }
        EXPECT_EQ(beeps.Count, c.Beeps) << c.Name;
    }
}

// Text given a hidden style everywhere leaves the caret no place in view: the editor adds an
// empty visible paragraph, and undo takes it away again with the style (the formatting added it
// outside the undo lists, and undo left it: in a table, in every cell).
TEST(EditorStyles, HidingAllTheTextUndoesWithoutLeavingAnAddedParagraph) {
    enum TWhere { Caret, Selection, Cells };
    for (const TWhere where : {Caret, Selection, Cells}) {
        SCOPED_TRACE(where == Caret ? "at the caret" : where == Selection ? "selection" : "cells");
        test::TEditorFixture f({where == Caret ? u"" : u"abc"});
        const int32_t hidden = f.Style.GetTextStyles().GetCount();
        TFontInfo &style = f.Style.GetTextStyles().Add();
        style.SetUnicode(true);
        style.SetOptions({vdteoHidden});
        if (where == Cells) {
            f.Doc().Clear();
            test::AddTableBetweenParagraphs(f.Doc(), 2, 2);
            f.Editor->Format();
        }
        const std::string start = f.VDFBytes();
        if (where != Caret) {
            f.Editor->SelectAll();
        }
        f.Editor->ApplyTextStyle(hidden);
        EXPECT_EQ(f.Doc().UndoList->Count(), 1);
        f.ExpectOneUndoStepBackTo(start);
    }
}

// At the caret the text command changes the document only on an empty item, which takes the
// converted style: a read-only editor refuses that as any change (and an undo's handler may not
// make it between the undo's records).
TEST(EditorStyles, ATextConversionOfTheEmptyItemAtTheCaretAsksForAChange) {
    test::TEditorFixture f({u"abc", u""});
    f.Style.SetUseSound(true);
    const int32_t other = f.Style.GetTextStyles().GetCount();
    f.Style.GetTextStyles().Add().SetUnicode(true);
    f.Editor->SetSelectionBounds(1, 0, 1, 0);
    f.Editor->SetReadOnly(true);
    f.Editor->OnStyleConversion = [other](ui::TComponent *, int32_t, int32_t, bool,
                                          int32_t &newStyleNo) { newStyleNo = other; };
    const std::string start = f.VDFBytes();
    test::TBeepCounter beeps;
    f.Editor->ApplyStyleConversion(1, true);
    EXPECT_EQ(beeps.Count, 1);
    EXPECT_EQ(f.VDFBytes(), start);
}

// A deletion that leaves only hidden text adds the visible empty line among its own undo
// records: the formatting added it outside the undo lists, and undoing everything left it
// behind at the document's end.
TEST(EditorStyles, DeletingAllButHiddenTextUndoesWithoutLeavingAnAddedParagraph) {
    test::TEditorFixture f({u"abc def"});
    const int32_t hidden = f.Style.GetTextStyles().GetCount();
    TFontInfo &style = f.Style.GetTextStyles().Add();
    style.SetUnicode(true);
    style.SetOptions({vdteoHidden});
    const std::string start = f.VDFBytes();
    f.Select(0, 5, 0, 8);
    f.Editor->ApplyTextStyle(hidden);
    const std::string hiddenText = f.VDFBytes();
    f.Select(0, 1, 0, 5);
    f.Editor->DeleteSelection();
    f.ExpectOneUndoStepBackTo(hiddenText);
    f.Editor->Undo();
    f.Editor->Undo();
    EXPECT_EQ(f.VDFBytes(), start);
}

// Hidden text typed into the only visible line, an empty one, takes its place, and the new
// visible empty line is added among the typing's undo records: the formatting added it outside
// the undo lists, and undoing everything left it behind.
TEST(EditorStyles, HiddenTextTypedIntoTheLastVisibleLineUndoesWithoutLeavingAParagraph) {
    test::TEditorFixture f({u"abc", u""});
    const int32_t hidden = f.Style.GetTextStyles().GetCount();
    TFontInfo &style = f.Style.GetTextStyles().Add();
    style.SetUnicode(true);
    style.SetOptions({vdteoHidden});
    f.Select(0, 1, 0, 4);
    f.Editor->ApplyTextStyle(hidden);
    const std::string start = f.VDFBytes();
    f.SetCaret(1, 0);
    f.Editor->SetCurTextStyleNo(hidden);
    f.Editor->TypeTextForTesting(u"x");
    f.ExpectOneUndoStepBackTo(start);
}

// Delete at the end of the last visible text, where only hidden text follows in the paragraph,
// and Backspace at the start of the first, where only hidden text comes before it in the
// document's first paragraph: there is no line to step onto, and nothing visible to delete.
TEST(EditorStyles, DeleteOrBackspaceNextToHiddenTextAtTheEdgeDeletesNothing) {
    struct TCase {
        const char *Name;
        uint16_t Key;
        int32_t HiddenFrom, HiddenTo;
        int32_t CaretItem, CaretOffs;
    };
    const TCase cases[] = {
        {"Delete before hidden text at the end", ui::VK_DELETE, 4, 8, 0, 4},
        {"Backspace after hidden text at the start", ui::VK_BACK, 1, 4, 1, 1},
    };
    for (const TCase &c : cases) {
        for (const ui::TShiftState shift : {ui::TShiftState{}, ui::TShiftState{ui::ssCtrl}}) {
            SCOPED_TRACE(c.Name);
            test::TEditorFixture f({u"abc def"});
            const int32_t hidden = f.Style.GetTextStyles().GetCount();
            TFontInfo &style = f.Style.GetTextStyles().Add();
            style.SetUnicode(true);
            style.SetOptions({vdteoHidden});
            f.Select(0, c.HiddenFrom, 0, c.HiddenTo);
            f.Editor->ApplyTextStyle(hidden);
            const std::string hiddenText = f.VDFBytes();
            f.Editor->SetSelectionBounds(c.CaretItem, c.CaretOffs, c.CaretItem, c.CaretOffs);
            const wbtest::TApplicationErrors errors;
            f.Editor->KeyPressForTesting(c.Key, shift);
            EXPECT_EQ(errors.Messages, "");
            EXPECT_EQ(f.VDFBytes(), hiddenText);
        }
    }
}
