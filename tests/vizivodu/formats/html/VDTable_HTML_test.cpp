// The table's HTML half: what its opening tag carries for the paragraph it stands in.
#include "vizivodu/tables/VDTable.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/formats/html/VDHTMLSave.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "tests/support/StreamBytes.h"
#include "tests/vizivodu/formats/html/RootTestDocument.h"

#include <gtest/gtest.h>

using namespace vizivodu;

namespace {

// The opening tag of the first table of a document saved with CSS.
std::string TableTag(TCustomVDData &doc, TVDSaveOptions options) {
    TVDHTMLSaveParams params;
    params.Options = options;
    TVDMemoryStream stream;
    EXPECT_TRUE(doc.SaveHTMLToStreamEx(stream, params));
    const std::string html = wbtest::StreamBytes(stream);
    const size_t start = html.find("<table");
    if (start == std::string::npos) {
        ADD_FAILURE() << html;
        return {};
    }
    return html.substr(start, html.find('>', start) - start + 1);
}

struct TAlignCase {
    TVDAlignment Alignment;
    const char *Margin; // empty: no margin at all
};

class TableHTMLAlignment : public ::testing::TestWithParam<TAlignCase> {};

// A table is a block: a browser moves it only by its margins, not by the text alignment of the
// paragraph around it.
TEST_P(TableHTMLAlignment, TheTablesParagraphAlignmentBecomesItsMargins) {
    TVDStyle style(nullptr);
    test::TRootTestDocument doc(&style);
    TParaInfo &para = style.GetParaStyles().Add();
    para.SetAlignment(GetParam().Alignment);
    auto table = TVDTableItemInfo::CreateEx(1, 1, &doc);
    table->ParaNo = para.GetIndex();
    table->GetCells(0, 0)->Clear();
    table->GetCells(0, 0)->AddNL(u"x", 0, 0);
    doc.AddItem(u"", std::move(table));
    for (const TVDSaveOptions options :
         {TVDSaveOptions{vdsoMiddleOnly}, TVDSaveOptions{vdsoMiddleOnly, vdsoMarkersAsText}}) {
        const std::string tag = TableTag(doc, options);
        const std::string margin = GetParam().Margin;
        if (margin.empty()) {
            EXPECT_EQ(tag.find("margin"), std::string::npos) << tag;
        } else {
            EXPECT_NE(tag.find(" " + margin + "\""), std::string::npos) << tag;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Alignments, TableHTMLAlignment,
                         ::testing::Values(TAlignCase{vdaLeft, ""},
                                           TAlignCase{vdaRight, "margin: 0px 0px 0px auto;"},
                                           TAlignCase{vdaCenter, "margin: 0px auto;"},
                                           TAlignCase{vdaJustify, ""}));

} // namespace
