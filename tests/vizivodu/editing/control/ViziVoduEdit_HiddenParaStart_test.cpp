// Paragraph style commands on paragraphs that start or end in hidden text: every item of a
// paragraph keeps one style, so the editor's own reformatting shows what a full formatting of its
// saved bytes shows, with undo on or off, in the main document and in cells.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

using namespace vizivodu;

namespace {

// A hidden text style and a paragraph style indented by 20 pixels added to the fixture's; templates
// on, template Indented indenting by 40; the paragraph style conversion applies the user data.
struct THiddenStartDoc {
    test::TEditorFixture F;
    int32_t Hidden = 0, Indented = 0, Template = 0;
    TVDTableItemInfo *Table = nullptr;

    THiddenStartDoc() {
        Hidden = F.Style.GetTextStyles().GetCount();
        TFontInfo &hidden = F.Style.GetTextStyles().Add();
        hidden.SetUnicode(true);
        hidden.SetOptions({vdteoHidden});
        Indented = F.Style.GetParaStyles().GetCount();
        F.Style.GetParaStyles().Add().SetLeftIndent(20);
        Template = F.AddIndentedTemplate(40);
        F.Editor->OnParaStyleConversion = [](TCustomViziVoduEdit *, int32_t, int32_t userData, bool,
                                             int32_t &newStyleNo) { newStyleNo = userData; };
    }
    // A paragraph of hidden "h" and shown "def" after the text of the paragraphs in before.
    void AddHiddenStart(TCustomVDData &doc, std::initializer_list<const char16_t *> before) {
        for (const char16_t *p : before) {
            doc.AddNL(p, 0, 0);
        }
        doc.AddNL(u"h", Hidden, 0);
        doc.AddNL(u"def", 0, -1);
    }
    static void Settle() {
        while (ui::ProcessPostedMessagesForTesting() > 0) {
        }
    }
    // The saved bytes once the messages ran and a cell that undo or redo opened is closed.
    std::string ClosedBytes() {
        Settle();
        if (Table) {
            Table->CloseInplaceEditor(true);
            Settle();
        }
        return F.VDFBytes();
    }
};

// Every item that continues a paragraph has the style of the item before it.
::testing::AssertionResult OneStyleAParagraph(TCustomVDData &doc) {
    for (int32_t i = 1; i < doc.ItemCount(); ++i) {
        if (!doc.IsParaStart(i) && doc.GetItem(i)->ParaNo != doc.GetItem(i - 1)->ParaNo) {
            return ::testing::AssertionFailure()
                   << "item " << i << " has paragraph style " << doc.GetItem(i)->ParaNo
                   << ", the item before it " << doc.GetItem(i - 1)->ParaNo;
        }
    }
    return ::testing::AssertionSuccess();
}

// Where the command runs: the caret in a document, the open cell's or the main one's, or a
// selected column of cells; the command styles the paragraph of item Shown of Doc.
struct TPlace {
    TCustomVDData *Doc;
    int32_t Shown;
};

struct TPlaceCase {
    const char *Name;
    std::function<TPlace(THiddenStartDoc &)> Prepare;
};

TPlace OnlyParagraph(THiddenStartDoc &d) {
    d.AddHiddenStart(d.F.Doc(), {});
    d.F.Editor->Format();
    d.F.SetCaret(1, 2);
    return {&d.F.Doc(), 1};
}

TPlace SecondParagraph(THiddenStartDoc &d) {
    d.AddHiddenStart(d.F.Doc(), {u"abc"});
    d.F.Doc().AddNL(u"ghi", 0, 0);
    d.F.Editor->Format();
    d.F.SetCaret(2, 2);
    return {&d.F.Doc(), 2};
}

// The caret in "abc", whose shown paragraph ends with the hidden start of the next one.
TPlace BeforeHiddenStart(THiddenStartDoc &d) {
    d.AddHiddenStart(d.F.Doc(), {u"abc"});
    d.F.Editor->Format();
    d.F.SetCaret(0, 2);
    return {&d.F.Doc(), 0};
}

// "before", a 2 x 2 table whose cell (0, 0) holds the paragraph, and "after".
TVDTableCellData &TableWithHiddenStart(THiddenStartDoc &d) {
    test::AddTableBetweenParagraphs(d.F.Doc(), 2, 2);
    d.Table = test::FirstTableIn(d.F.Doc());
    TVDTableCellData &cell = *d.Table->GetCells(0, 0);
    cell.Clear();
    d.AddHiddenStart(cell, {});
    d.F.Editor->Format();
    d.F.SetCaret(0, 1);
    return cell;
}

TPlace OpenCell(THiddenStartDoc &d) {
    TableWithHiddenStart(d);
    d.Table->EditCell(0, 0);
    THiddenStartDoc::Settle();
    int32_t row = -1, col = -1;
    TVDTableInplaceEdit *editor = d.Table->GetEditedCell(row, col);
    if (!editor) {
        ADD_FAILURE() << "the cell did not open";
        return {&d.F.Doc(), 0};
    }
    TVDEditVDData &doc = editor->GetEditVDData();
    doc.Deselect(nullptr, false);
    doc.SetCaretToItem(1, 2);
    doc.ChangeCaret(false, false, false, false);
    return {&doc, 1};
}

TPlace SelectedCells(THiddenStartDoc &d) {
    TVDTableCellData &cell = TableWithHiddenStart(d);
    EXPECT_TRUE(d.Table->StartSelecting(0, 0, true));
    d.Table->Select(0, 0, 1, 0);
    return {&cell, 1};
}

const TPlaceCase Places[] = {
    {"the document's only paragraph", OnlyParagraph},
    {"the second paragraph", SecondParagraph},
    {"the paragraph before a hidden start", BeforeHiddenStart},
    {"an open cell", OpenCell},
    {"selected cells", SelectedCells},
};

struct TCommandCase {
    const char *Name;
    std::function<void(THiddenStartDoc &)> Run;
};

const TCommandCase Commands[] = {
    {"ApplyParaStyle", [](THiddenStartDoc &d) { d.F.Editor->ApplyParaStyle(d.Indented); }},
    {"ApplyParaStyleConversion",
     [](THiddenStartDoc &d) { d.F.Editor->ApplyParaStyleConversion(d.Indented); }},
    {"ApplyParaStyleTemplate, reset",
     [](THiddenStartDoc &d) { d.F.Editor->ApplyParaStyleTemplate(d.Template, true); }},
    {"ApplyParaStyleTemplate, kept",
     [](THiddenStartDoc &d) { d.F.Editor->ApplyParaStyleTemplate(d.Template, false); }},
    {"ApplyStyleTemplate", [](THiddenStartDoc &d) { d.F.Editor->ApplyStyleTemplate(d.Template); }},
};

// The main document's draw items and height as the editor left them, against those of a full
// formatting of its saved bytes in an editor of the same size.
void ExpectLaidOutAsWhole(THiddenStartDoc &d) {
    auto *full = new TViziVoduEdit(&d.F.Form);
    full->SetStyle(&d.F.Style);
    full->SetBounds(0, 0, d.F.Editor->GetWidth(), d.F.Editor->GetHeight());
    full->SetParent(&d.F.Form);
    const std::string bytes = d.F.VDFBytes();
    rtl::TMemoryStream in;
    in.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    in.SetPosition(0);
    ASSERT_TRUE(full->LoadVDFFromStream(in));
    full->Format();
    EXPECT_EQ(test::DumpDrawItems(d.F.Doc()), test::DumpDrawItems(full->GetVDData()));
    EXPECT_EQ(d.F.Doc().DocumentHeight, full->GetVDData().DocumentHeight);
}

} // namespace

TEST(EditorHiddenParaStart, ParagraphStylesReachTheWholeParagraphWithUndoOnAndOff) {
    for (const TPlaceCase &place : Places) {
        for (const TCommandCase &command : Commands) {
            for (const int32_t undoLimit : {0, -1}) {
                SCOPED_TRACE(std::string(command.Name) + " in " + place.Name + ", undo limit " +
                             std::to_string(undoLimit));
                THiddenStartDoc d;
                d.F.Doc().Clear();
                d.F.Editor->SetUndoLimit(undoLimit);
                const TPlace at = place.Prepare(d);
                TCustomVDData &doc = *at.Doc;
                const std::string start = d.F.VDFBytes();
                const int32_t before = doc.GetItem(at.Shown)->ParaNo;
                command.Run(d);
                THiddenStartDoc::Settle();
                EXPECT_TRUE(OneStyleAParagraph(doc));
                EXPECT_NE(doc.GetItem(at.Shown)->ParaNo, before);
                const std::string end = d.ClosedBytes();
                ExpectLaidOutAsWhole(d);
                if (undoLimit != 0) {
                    d.F.Editor->Undo();
                    EXPECT_EQ(d.ClosedBytes(), start);
                    d.F.Editor->Redo();
                    EXPECT_EQ(d.ClosedBytes(), end);
                }
            }
        }
    }
}
