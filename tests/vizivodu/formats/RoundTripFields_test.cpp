// What fields, sequences, notes and other items with a text style of their own lost through RTF
// until mended.
#include "vizivodu/VDStartup.h"
#include "vizivodu/document/VDFieldItems.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Templates.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"

#include "platform/rtl/System.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace vizivodu {
namespace {

class RoundTripFields : public testing::Test {
protected:
    static void SetUpTestSuite() { InitializeLibrary(); }
};

using TMakeStyledItem = std::function<std::unique_ptr<TCustomVDItemInfo>(TCustomVDData &)>;

// Each kind of item that is no text but has a text style: it is made in text style 0 and given
// its style afterwards; nullptr for a run of text.
const std::pair<const char *, TMakeStyledItem> kStyledItemKinds[] = {
    {"tab",
     [](TCustomVDData &doc) {
         auto tab = std::make_unique<TVDTabItemInfo>(&doc);
         tab->StyleNo = StyleNoTab;
         return tab;
     }},
    {"label", [](TCustomVDData &doc) { return std::make_unique<TVDLabelItemInfo>(&doc, 0, u"L"); }},
    {"sequence",
     [](TCustomVDData &doc) {
         return std::make_unique<TVDSeqItemInfo>(&doc, u"fig", vdseqDecimal, 0, 1, false);
     }},
    {"page number",
     [](TCustomVDData &doc) {
         return std::make_unique<TVDPageNumberItemInfo>(&doc, TVDPageNumberType(0), 0);
     }},
    {"page count",
     [](TCustomVDData &doc) {
         return std::make_unique<TVDPageCountItemInfo>(&doc, TVDPageNumberType(0), 0);
     }},
    {"footnote",
     [](TCustomVDData &doc) {
         auto note = std::make_unique<TVDFootnoteItemInfo>(&doc, 0, 0, false);
         note->GetDocument().AddNL(u"note", 0, 0);
         return note;
     }},
    {"endnote",
     [](TCustomVDData &doc) {
         auto note = std::make_unique<TVDEndnoteItemInfo>(&doc, 0, 0, false);
         note->GetDocument().AddNL(u"note", 0, 0);
         return note;
     }},
    {"run", nullptr},
};

// An item in a paragraph of a template that names a font, in a text style of another font that
// no item had before: the writer gives the item the style its template makes of its own while
// writing, after the font table is made, and wrote it without a font, so that it came back in
// the template's. Mended: the styles are made before the tables.
TEST_F(RoundTripFields, AnItemInATemplatesParagraphKeepsTheFontOfItsOwnStyle) {
    for (const auto &[kind, make] : kStyledItemKinds) {
        SCOPED_TRACE(kind);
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
        doc.AddNL(u"Heading", 0, paraNo);
        if (make) {
            std::unique_ptr<TCustomVDItemInfo> item = make(doc);
            item->SetAssociatedTextStyleNo(styleNo);
            item->ParaNo = -1;
            doc.AddItem(u"", std::move(item));
        } else {
            doc.AddNL(u"run", styleNo, -1);
        }

        TVDStyle readStyle(nullptr);
        test::TTestDocument read(&readStyle);
        read.StyleTemplates = true;
        ASSERT_EQ(test::ReadRTFAddingStyles(test::SaveRTFBytes(doc), read), rtf_ec_OK);
        ASSERT_GT(read.ItemCount(), 1);
        TCustomVDItemInfo &last = *read.GetItem(read.ItemCount() - 1);
        const int32_t shown = read.GetActualTextStyle(last);
        ASSERT_GE(shown, 0);
        EXPECT_EQ(rtl::Utf16ToUtf8(readStyle.GetTextStyles().GetItem(shown).GetFontName()),
                  "Courier New");
    }
}

} // namespace
} // namespace vizivodu
