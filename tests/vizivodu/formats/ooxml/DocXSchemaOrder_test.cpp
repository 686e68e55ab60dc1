// The tests' check of the schema's element order, on small parts: what it must find, and what it
// must let pass (LibreOffice's own ordering, markup that is not WordprocessingML).
#include "tests/support/DocXSchemaOrder.h"

#include <gtest/gtest.h>

namespace {

TEST(DocXSchemaOrder, FindsElementsOutOfTheirSequence) {
    const struct {
        const char *Xml;
        std::vector<std::string> Faults;
    } cases[] = {
        {"<w:pPr><w:numPr/><w:spacing/><w:jc/></w:pPr>", {}},
        {"<w:pPr><w:spacing/><w:numPr/></w:pPr>", {"w:pPr: w:numPr after w:spacing at 19"}},
        {"<w:rPr><w:sz w:val=\"2\"/><w:color/></w:rPr>", {"w:rPr: w:color after w:sz at 24"}},
        {"<w:tcPr><w:vAlign/><w:shd/></w:tcPr>", {"w:tcPr: w:shd after w:vAlign at 19"}},
        {"<w:tcBorders><w:left/><w:top/></w:tcBorders>", {"w:tcBorders: w:top after w:left at 22"}},
        {"<w:tcBorders><w:top/><w:start/><w:bottom/><w:end/></w:tcBorders>", {}},
        {"<w:lvl><w:pPr><w:tab/></w:pPr></w:lvl>", {"w:pPr: w:tab is no child it may have at 14"}},
        {"<w:docDefaults><w:pPrDefault/><w:rPrDefault/></w:docDefaults>",
         {"w:docDefaults: w:rPrDefault after w:pPrDefault at 30"}},
        // A choice: headers and footers in any order; a sequence's open end.
        {"<w:sectPr><w:footerReference/><w:headerReference/><w:pgSz/></w:sectPr>", {}},
        {"<w:body><w:p/><w:tbl/><w:p/><w:sectPr/></w:body>", {}},
        {"<w:body><w:sectPr/><w:p/></w:body>", {"w:body: w:p after w:sectPr at 19"}},
        // Inside a run's text and other namespaces nothing is looked at.
        {"<w:r><w:t>a &lt; b</w:t></w:r><v:shape><v:b/><v:a/></v:shape>", {}},
        {"<?xml version=\"1.0\"?>\r\n<!-- c --><w:rPr><w:b/></w:rPr>", {}},
        {"<w:rPr><w:b></w:rPr>", {"end tag without its start at 12"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(wbtest::WordprocessingOrderFaults(c.Xml), c.Faults) << c.Xml;
    }
}

// Markup compatibility (ISO/IEC 29500-3): each branch of mc:AlternateContent stands where the
// wrapper stands, so its content is held against the sequence of the element around it, and what
// follows the wrapper must come after what every branch holds.
TEST(DocXSchemaOrder, HoldsEachBranchOfAlternateContentWhereTheWrapperStands) {
    const std::string choice = "<mc:Choice Requires=\"wp14\">";
    const struct {
        std::string Xml;
        std::vector<std::string> Faults;
    } cases[] = {
        {"<wp:anchor><wp:simplePos/><mc:AlternateContent>" + choice +
             "<wp:positionH/></mc:Choice><mc:Fallback><wp:positionH/></mc:Fallback>"
             "</mc:AlternateContent><wp:positionV/><wp:extent/></wp:anchor>",
         {}},
        {"<w:r><w:rPr/><mc:AlternateContent>" + choice +
             "<w:drawing/></mc:Choice><mc:Fallback><w:pict/></mc:Fallback>"
             "</mc:AlternateContent></w:r>",
         {}},
        {"<wp:anchor><wp:positionV/><mc:AlternateContent>" + choice +
             "<wp:positionH/></mc:Choice></mc:AlternateContent></wp:anchor>",
         {"wp:anchor (mc:Choice): wp:positionH after wp:positionV at 74"}},
        {"<wp:anchor><mc:AlternateContent>" + choice +
             "<wp:positionH/></mc:Choice><mc:Fallback><w:p/></mc:Fallback>"
             "</mc:AlternateContent></wp:anchor>",
         {"wp:anchor (mc:Fallback): w:p is no child it may have at 99"}},
        {"<wp:anchor><mc:AlternateContent>" + choice +
             "<wp:extent/></mc:Choice><mc:Fallback><wp:positionH/></mc:Fallback>"
             "</mc:AlternateContent><wp:positionV/></wp:anchor>",
         {"wp:anchor: wp:positionV after wp:extent at 147"}},
        {"<wp:anchor><mc:AlternateContent><wp:positionH/></mc:AlternateContent></wp:anchor>",
         {"mc:AlternateContent: wp:positionH is no child it may have at 32"}},
        {"<mc:AlternateContent><mc:Fallback/>" + choice + "</mc:Choice></mc:AlternateContent>",
         {"mc:AlternateContent: mc:Choice after mc:Fallback at 35"}},
        {"<mc:AlternateContent>" + choice +
             "</mc:Choice><mc:Fallback/><mc:Fallback/></mc:AlternateContent>",
         {"mc:AlternateContent: a second mc:Fallback at 74"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(wbtest::WordprocessingOrderFaults(c.Xml), c.Faults) << c.Xml;
    }
}

} // namespace
