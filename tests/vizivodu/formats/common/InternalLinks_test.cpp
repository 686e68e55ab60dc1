// Links to places of the document itself ("#" and a checkpoint's name) in every format written:
// each leads to the name the format writes the checkpoint's anchor under.
#include "vizivodu/document/CVDData.h"

#include "tests/support/StreamBytes.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/html/RootTestDocument.h"
#include "tests/vizivodu/formats/ooxml/DocXTestSupport.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"
#include "vizivodu/formats/html/VDHTMLSave.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Text.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace vizivodu {
namespace {

// The targets of the links and the names of the anchors in a file, found by two patterns whose
// first group is the name.
struct TLinksAndAnchors {
    std::set<std::string> Links;
    std::set<std::string> Anchors;
};

TLinksAndAnchors Find(const std::string &text, const std::string &link, const std::string &anchor) {
    TLinksAndAnchors found;
    for (const auto &[pattern, into] :
         {std::pair{std::regex(link), &found.Links}, {std::regex(anchor), &found.Anchors}}) {
        for (auto m = std::sregex_iterator(text.begin(), text.end(), pattern);
             m != std::sregex_iterator(); ++m) {
            into->insert((*m)[1].str());
        }
    }
    return found;
}

// Checkpoints named "chapter-1" (a sign a bookmark may not hold), "part 2" and none, one of them
// in a table cell, with a link to each named one before them; a cell checkpoint counted from 0
// again also gave an HTML anchor name that the document's first checkpoint had.
class InternalLinks : public testing::Test {
protected:
    InternalLinks() : Style(nullptr), Doc(&Style) {
        Doc.SetRTFOptions({});
        TFontInfo &link = Style.GetTextStyles().Add();
        link.SetJump(true);
        Doc.AddNL(u"see ", 0, 0);
        Doc.AddNLTag(u"one", link.GetIndex(), -1, u"#chapter-1");
        Doc.AddNL(u" and ", 0, -1);
        Doc.AddNLTag(u"two", link.GetIndex(), -1, u"#part 2");
        Doc.AddNL(u"unnamed", 0, 0);
        Doc.SetCheckpointInfo(Doc.ItemCount() - 1, {}, u"", false);
        auto table = TVDTableItemInfo::CreateEx(1, 1, &Doc);
        TCustomVDData &cell = *table->GetCells(0, 0);
        cell.Clear();
        cell.AddNL(u"in a cell", 0, 0);
        cell.SetCheckpointInfo(0, {}, u"part 2", false);
        Doc.AddItem(u"", std::move(table));
        Doc.AddNL(u"Chapter one", 0, 0);
        Doc.SetCheckpointInfo(Doc.ItemCount() - 1, {}, u"chapter-1", false);
    }

    static void ExpectEveryLinkLeadsToAnAnchor(const TLinksAndAnchors &found,
                                               const std::string &file) {
        EXPECT_EQ(found.Links.size(), 2u) << file;
        for (const std::string &link : found.Links) {
            EXPECT_EQ(found.Anchors.count(link), 1u) << link << "\n" << file;
        }
    }

    TVDStyle Style;
    test::TRootTestDocument Doc;
};

TEST_F(InternalLinks, RTFLinksNameTheBookmarksAsWritten) {
    const std::string rtf = test::SaveRTFBytes(Doc);
    ExpectEveryLinkLeadsToAnAnchor(
        Find(rtf, "HYPERLINK +\\\\\\\\l \"([^\"]*)\"", "\\{\\\\\\*\\\\bkmkstart ([^}]*)\\}"), rtf);
}

TEST_F(InternalLinks, DocXLinksNameTheBookmarksAsWritten) {
    const std::string document =
        test::EntryText(test::UnpackEntries(test::SaveDocXBytes(Doc)), "word/document.xml");
    ExpectEveryLinkLeadsToAnAnchor(Find(document, "<w:hyperlink w:anchor=\"([^\"]*)\"",
                                        "<w:bookmarkStart [^>]*w:name=\"([^\"]*)\""),
                                   document);
}

// Both writers, with the checkpoints' own names and without; the anchors' names stand once.
TEST_F(InternalLinks, HTMLLinksLeadToTheAnchorsNames) {
    for (const bool css : {false, true}) {
        for (const bool names : {false, true}) {
            SCOPED_TRACE(std::string(css ? "CSS" : "font tags") + (names ? ", names" : ""));
            TVDHTMLSaveParams params;
            params.Options = {vdsoUTF8};
            if (names) {
                params.Options.Include(vdsoUseCheckpointsNames);
            }
            rtl::TMemoryStream stream;
            ASSERT_TRUE(css ? Doc.SaveHTMLToStreamEx(stream, params)
                            : Doc.SaveHTMLToStream(stream, params));
            const std::string html = wbtest::StreamBytes(stream);
            const TLinksAndAnchors found =
                Find(html, "<a [^>]*href=\"#([^\"]*)\"", "<a name=\"([^\"]*)\"");
            // The link's address is percent-encoded: a blank is "%20" there.
            TLinksAndAnchors decoded = found;
            decoded.Links.clear();
            for (const std::string &link : found.Links) {
                decoded.Links.insert(std::regex_replace(link, std::regex("%20"), " "));
            }
            ExpectEveryLinkLeadsToAnAnchor(decoded, html);
            size_t anchors = 0;
            for (size_t at = html.find("<a name="); at != std::string::npos;
                 at = html.find("<a name=", at + 1)) {
                ++anchors;
            }
            EXPECT_EQ(anchors, found.Anchors.size()) << html;
            EXPECT_EQ(found.Anchors.size(), 3u) << html;
        }
    }
}

} // namespace
} // namespace vizivodu
