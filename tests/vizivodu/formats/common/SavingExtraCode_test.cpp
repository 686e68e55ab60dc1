// What an application adds to exported documents through the control's events: the text each
// place asks for stands where that place is, in RTF, in both kinds of HTML and in DOCX.
#include "vizivodu/viewer/ViziVodu.h"

#include "tests/support/StreamBytes.h"
#include "tests/vizivodu/formats/ooxml/DocXTestSupport.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/viewer/VDVDData.h"

#include "platform/rtl/System.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vizivodu {
namespace {

// A numbered paragraph and a plain one in a viewer whose events answer every place.
class SavingExtraCode : public testing::Test {
protected:
    // Style and View start without owners. View takes the address of the sheet, so the sheet has
    // to be attached before the items that refer to its styles are added.
    SavingExtraCode() : Style(nullptr), View(nullptr) {
        View.SetStyle(&Style);
        // List style 0 with its single level 0. The marker item and the expected "L:0:0" and
        // "2:0:0" places depend on these two being the first ones added.
        TVDListLevel &level = Style.GetListStyles().Add().GetLevels().Add();
        level.SetListType(vdlstDecimal);
        level.SetFormatString(u"%0:s.");
        View.AddItem(u"", std::make_unique<TVDMarkerItemInfo>(&View.GetVDData(), 0, 0, 1, false));
        // Paragraph index -1 keeps "one" in the paragraph begun by the marker; index 0 on the next
        // line starts a second paragraph in paragraph style 0.
        View.AddNL(u"one", 0, -1);
        View.AddNL(u"two", 0, 0);
    }

    // Declared before View so that it is destroyed after it, since View was given its address.
    TVDStyle Style;
    TViziVodu View;
};

// Gives each call a readable key: area "L" with 0 and -1 becomes "L:0:-1".
std::string Mark(const char *area, int32_t index1, int32_t index2) {
    return std::string(area) + ":" + std::to_string(index1) + ":" + std::to_string(index2);
}

TEST_F(SavingExtraCode, RTFPlaces) {
    // Indexed by the enum's value, so the letters must stand in the order of TVDRTFSaveArea, and
    // an area beyond the eighth would read past the end.
    static const char *const kAreas[] = {"T", "P", "L", "S", "St", "C", "R", "D"};
    View.OnSaveRTFExtra = [](ui::TComponent *, TVDRTFSaveArea area, const void *, int32_t i1,
                             int32_t i2, bool inStyleSheet, TVDAnsiString &code) {
        // Writes an ignorable RTF group, which readers skip when they don't know its word. The
        // trailing "s" tells style sheet calls apart: a search for "T:0:-1}" can't match the style
        // sheet's "T:0:-1s}", so it proves the place in the document's body.
        code = "{\\*\\x" + Mark(kAreas[area], i1, i2) + (inStyleSheet ? "s" : "") + "}";
    };
    TVDMemoryStream stream;
    ASSERT_TRUE(View.SaveRTFToStream(stream, false));
    const std::string rtf = wbtest::StreamBytes(stream);
    // Each string includes the neighbouring output, so a match fixes the position and not just the
    // presence of the text. The indices read as list and level here: "L:0:-1" is list 0 as a
    // whole, "L:0:0" its level 0, and "D:-1:-1" belongs to no style.
    for (const std::string &expected : {
             // after the list's header, and at the end of each of its levels
             std::string("{\\*\\xL:0:-1}\r\n{\\listlevel"),
             std::string("{\\*\\xL:0:0}}\r\n"),
             // after the headers and footers, on a line of its own
             std::string("}\r\n{\\*\\xD:-1:-1}\r\n"),
             // at the end of the paragraph's and of the text's formatting, before their blank
             std::string("\\itap0{\\*\\xP:0:-1} "),
             std::string("{\\*\\xT:0:-1} two"),
         }) {
        EXPECT_NE(rtf.find(expected), std::string::npos) << expected << "\n" << rtf;
    }
}

TEST_F(SavingExtraCode, HTMLPlacesInBothWriters) {
    // "BodyAttribute" is never printed, as the handler answers that area separately, but it has to
    // stay so that the later names keep their index.
    static const char *const kAreas[] = {"Head", "BodyAttribute", "Body", "End"};
    View.OnSaveHTMLExtra = [](ui::TComponent *, TVDHTMLSaveArea area, bool css,
                              rtl::UnicodeString &code) {
        // The body attribute lands inside the opening body tag, where a comment would break the
        // markup, so it gets name="value" text; the other places get a comment. The css argument
        // shows in both forms, which tells the two writers apart.
        code = rtl::Utf8ToUtf16(area == vd_thms_BodyAttribute
                                    ? std::string("data-x=\"") + (css ? "css" : "fonts") + "\""
                                    : std::string("<!--") + kAreas[area] + (css ? " css" : "") +
                                          "-->");
    };
    TVDMemoryStream fonts;
    ASSERT_TRUE(View.SaveHTMLToStream(fonts, u"", u"T", u"img", {}));
    const std::string html = wbtest::StreamBytes(fonts);
    // With font tags the attribute stands between bgcolor and the margins.
    for (const char *expected :
         {"<!--Head--></head>\r\n<body bgcolor=\"#ffffff\" data-x=\"fonts\" leftmargin=",
          "bottommargin=5>\r\n<!--Body-->", "<!--End--></body></html>"}) {
        EXPECT_NE(html.find(expected), std::string::npos) << expected << "\n" << html;
    }
    TVDMemoryStream css;
    // The Ex variant is the writer that passes css as true to the handler.
    ASSERT_TRUE(View.SaveHTMLToStreamEx(css, u"", u"T", u"img", u"", u"", u"", {}));
    const std::string withCSS = wbtest::StreamBytes(css);
    // The first string runs unbroken from the head's end to the body's text, so it also proves
    // that this writer puts no other attribute into the body tag.
    for (const char *expected :
         {"<!--Head css--></head>\r\n<body data-x=\"css\">\r\n<!--Body css-->",
          "<!--End css--></body></html>"}) {
        EXPECT_NE(withCSS.find(expected), std::string::npos) << expected << "\n" << withCSS;
    }
}

TEST_F(SavingExtraCode, DocXPlaces) {
    std::vector<std::string> calls;
    View.OnSaveDocXExtra = [&calls](ui::TComponent *, TVDDocXSaveArea area, const void *,
                                    int32_t i1, int32_t i2, TVDAnsiString &code) {
        // Logged before the switch, so areas that get no text are recorded too. The area is
        // written as its enum number, unlike the letters of the RTF test.
        calls.push_back(Mark(std::to_string(area).c_str(), i1, i2));
        switch (area) {
        case vd_docxs_ParaStyle:
            code = "<w:suppressAutoHyphens/>";
            break;
        case vd_docxs_TextStyle:
            code = "<w:emboss/>";
            break;
        case vd_docxs_ListStyle:
            // A negative first index asks for the list definition, which takes w:name; zero or
            // more asks for a level, which takes w:suff. The RTF event differs: there the list
            // comes first and the level is -1 for the list as a whole.
            code = i1 < 0 ? "<w:name w:val=\"list\"/>" : "<w:suff w:val=\"space\"/>";
            break;
        case vd_docxs_Settings:
            code = "<w:evenAndOddHeaders/>";
            break;
        case vd_docxs_SectProps:
            code = "<w:vAlign w:val=\"center\"/>";
            break;
        case vd_docxs_CoreProperties:
            code = "<dc:subject>S</dc:subject>";
            break;
        // The remaining areas get no text, yet their calls are still in the log.
        default:
            break;
        }
    };
    TVDMemoryStream stream;
    ASSERT_TRUE(View.SaveDocXToStream(stream, false));
    // Unpacking also holds the parts against the schema's order, so an element inserted at a wrong
    // place fails here.
    const auto entries = test::UnpackEntries(wbtest::StreamBytes(stream));
    const std::string body = test::EntryText(entries, "word/document.xml");
    EXPECT_NE(body.find("<w:suppressAutoHyphens/>"), std::string::npos) << body;
    // The run of "two" has no other properties, so the added element alone makes the w:rPr appear.
    EXPECT_NE(body.find("<w:rPr><w:emboss/></w:rPr><w:t>two</w:t>"), std::string::npos) << body;
    // The same holds for the section, whose properties must close the body.
    EXPECT_NE(body.find("<w:sectPr><w:vAlign w:val=\"center\"/></w:sectPr></w:body>"),
              std::string::npos)
        << body;
    const std::string numbering = test::EntryText(entries, "word/numbering.xml");
    EXPECT_NE(numbering.find("<w:name w:val=\"list\"/>"), std::string::npos) << numbering;
    EXPECT_NE(numbering.find("<w:suff w:val=\"space\"/>"), std::string::npos) << numbering;
    EXPECT_NE(test::EntryText(entries, "word/settings.xml").find("<w:evenAndOddHeaders/>"),
              std::string::npos);
    // Core properties are written for the application's text alone.
    EXPECT_NE(test::EntryText(entries, "docProps/core.xml").find("<dc:subject>S</dc:subject>"),
              std::string::npos);
    // Looks for single calls without regard to their order or number, so further calls don't break
    // the test. The last two are the list as a whole and its level 0.
    for (const std::string &call :
         {Mark("1", -1, 0), Mark("0", -1, 0), Mark("2", -1, 0), Mark("2", 0, 0)}) {
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
    }
}

} // namespace
} // namespace vizivodu
