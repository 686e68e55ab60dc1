// What fields, sequences, notes and other items with a text style of their own lost through RTF
// until mended.
#include "vizivodu/VDStartup.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Templates.h"
#include "vizivodu/styles/VDStyle_Text.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/StyledItemsTestSupport.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"

#include "platform/rtl/System.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace vizivodu {
namespace {

class RoundTripFields : public testing::Test {
protected:
    static void SetUpTestSuite() { InitializeLibrary(); }
};

// Where the items stand: the document a place gives the items to, made in doc, and the one the
// read document gives back for it.
struct TItemPlace {
    const char *Name;
    std::function<TCustomVDData &(TCustomVDData &doc)> Make;
    std::function<TCustomVDData &(TCustomVDData &read)> Find;
};

// The last item of a document's last paragraph.
TCustomVDItemInfo &LastItemOf(TCustomVDData &doc) {
    return *doc.GetItem(doc.ItemCount() - 1);
}

const TItemPlace kItemPlaces[] = {
    {"text", [](TCustomVDData &doc) -> TCustomVDData & { return doc; },
     [](TCustomVDData &read) -> TCustomVDData & { return read; }},
    {"cell",
     [](TCustomVDData &doc) -> TCustomVDData & {
         auto table = TVDTableItemInfo::CreateEx(1, 1, &doc);
         TVDTableCellData &cell = *table->GetCells(0, 0);
         cell.Clear();
         doc.AddItem(u"", std::move(table));
         return cell;
     },
     [](TCustomVDData &read) -> TCustomVDData & {
         return *static_cast<TVDTableItemInfo &>(LastItemOf(read)).GetCells(0, 0);
     }},
    {"footnote",
     [](TCustomVDData &doc) -> TCustomVDData & {
         doc.AddNL(u"text", 0, 0);
         auto note = std::make_unique<TVDFootnoteItemInfo>(&doc, 0, 0, false);
         TCustomVDData &text = note->GetDocument();
         doc.AddItem(u"", std::move(note));
         return text;
     },
     [](TCustomVDData &read) -> TCustomVDData & {
         return static_cast<TCustomVDNoteItemInfo &>(LastItemOf(read)).GetDocument();
     }},
};

// An item in a paragraph of a template that names a font, in a text style of another font that
// no item had before, in the text, a cell or a note: the writer gave the item the style its
// template makes of its own only as it wrote it, after the font table was made, and wrote it
// without a font, so that it came back in the template's. Mended: the styles are made before the
// tables.
TEST_F(RoundTripFields, AnItemInATemplatesParagraphKeepsTheFontOfItsOwnStyle) {
    for (const TItemPlace &place : kItemPlaces) {
        for (const test::TStyledItemKind &kind : test::StyledItemKinds()) {
            if (kind.Note && place.Name != std::string("text")) {
                continue;
            }
            SCOPED_TRACE(std::string(kind.Name) + " in " + place.Name);
            TVDStyle style(nullptr);
            TVDStyleTemplate &heading = style.GetStyleTemplates().Add();
            heading.SetName(u"Heading");
            heading.SetKind(vdstkParaText);
            heading.GetTextStyle().SetFontName(u"Times New Roman");
            heading.ValidTextProperties.Include(vdfiFontName);
            const int32_t paraNo = style.GetParaStyles().GetCount();
            style.GetParaStyles().Add().SetStyleTemplateId(heading.GetId());
            const int32_t styleNo = style.GetTextStyles().GetCount();
            style.GetTextStyles().AddFont(u"Courier New", 14, gfx::clRed, gfx::clNone, {});
            test::TTestDocument doc(&style);
            doc.StyleTemplates = true;
            TCustomVDData &at = place.Make(doc);
            at.AddNL(u"Heading", 0, paraNo);
            test::AddStyledItem(at, kind, styleNo);

            TVDStyle readStyle(nullptr);
            test::TTestDocument read(&readStyle);
            read.StyleTemplates = true;
            ASSERT_EQ(test::ReadRTFAddingStyles(test::SaveRTFBytes(doc), read), rtf_ec_OK);
            TCustomVDData &back = place.Find(read);
            ASSERT_GT(back.ItemCount(), 1);
            const int32_t shown = back.GetActualTextStyle(LastItemOf(back));
            ASSERT_GE(shown, 0);
            EXPECT_EQ(rtl::Utf16ToUtf8(readStyle.GetTextStyles().GetItem(shown).GetFontName()),
                      "Courier New");
        }
    }
}

} // namespace
} // namespace vizivodu
