// Loading RTF into a document and into the viewer: the reading settings, the result, and a
// document without settings left unchanged.
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "tests/support/StreamBytes.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/LayoutTestSupport.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

namespace vizivodu {
namespace {

TEST(LoadRTF, DocumentWithoutSettingsIsLeftUnchanged) {
    TVDStyle style(nullptr);
    test::TTestDocument doc(&style);
    doc.AddNL(u"x", 0, 0);
    rtl::TMemoryStream stream;
    wbtest::FillStream(stream, "{\\rtf1 a}");
    EXPECT_EQ(doc.LoadRTFFromStream(stream), rtf_ec_Assertion);
    EXPECT_EQ(test::Dump(doc), "P0:x");
}

TEST(LoadRTF, ViewerReadsIntoItsDocument) {
    test::TLayoutStyle style;
    TViziVodu viewer(nullptr);
    viewer.SetStyle(&style);
    EXPECT_FALSE(viewer.RTFReaderAssigned());
    rtl::TMemoryStream stream;
    wbtest::FillStream(stream, "{\\rtf1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par world}");
    EXPECT_TRUE(viewer.LoadRTFFromStream(stream));
    EXPECT_TRUE(viewer.RTFReaderAssigned());
    EXPECT_EQ(test::Dump(viewer.GetVDData()), "P0:Привет | P0:world");
    rtl::TMemoryStream bad;
    wbtest::FillStream(bad, "{\\rtf1 more");
    // A damaged file still fails, and shows what could be read.
    EXPECT_FALSE(viewer.LoadRTFFromStream(bad));
    EXPECT_EQ(test::Dump(viewer.GetVDData()), "P0:Привет | P0:world | P0:more");
}

// A viewer joins runs that go on in one style as it reads them; the document is the one the
// merge after the read gives when every run was an item of its own (as it still is while the
// viewer's item actions are heard, each run's item reported): bookmarks, links, hidden text,
// tabs, line breaks, notes and cells keep their places.
TEST(LoadRTF, RunsJoinedAsReadGiveTheDocumentOfTheMerge) {
    const char *const cases[] = {
        "{\\rtf1\\ansi\\ansicpg1251 word \\u1073?\\u1074? \\'e0\\'e1 end\\par next \\u1073?}",
        "{\\rtf1 one {\\*\\bkmkstart m}\\u1073?two{\\*\\bkmkend m} three\\par}",
        "{\\rtf1 a {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt li\\u1073?nk}} b\\par}",
        "{\\rtf1 a{\\v hidden}\\u1073?b{\\b c}\\u1074?d\\par}",
        "{\\rtf1 a\\tab b\\u1073?c\\line d\\u1074?e\\par}",
        "{\\rtf1 ab\\u1073?c{\\footnote\\pard no\\u1073?te}d e\\par}",
        "{\\rtf1 x\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\u1073?b\\cell c d\\cell\\row}",
        "{\\rtf1 a\\page b\\u1073?c\\par{\\field{\\*\\fldinst HYPERLINK y}{\\fldrslt e}}f g}",
    };
    for (const char *rtf : cases) {
        int32_t reported = 0;
        test::TLayoutStyle joinedStyle;
        TViziVodu joined(nullptr);
        joined.SetStyle(&joinedStyle);
        test::TLayoutStyle heardStyle;
        TViziVodu heard(nullptr);
        heard.SetStyle(&heardStyle);
        heard.OnItemAction = [&](ui::TComponent *, TVDItemAction action, TCustomVDItemInfo &,
                                 TVDRawByteString &,
                                 TCustomVDData &) { reported += action == vdiaInserting ? 1 : 0; };
        for (TViziVodu *viewer : {&joined, &heard}) {
            rtl::TMemoryStream stream;
            wbtest::FillStream(stream, rtf);
            EXPECT_TRUE(viewer->LoadRTFFromStream(stream)) << rtf;
        }
        EXPECT_EQ(test::Dump(joined.GetVDData()), test::Dump(heard.GetVDData())) << rtf;
        EXPECT_EQ(test::SaveVDFBytes(joined.GetVDData()), test::SaveVDFBytes(heard.GetVDData()))
            << rtf;
        EXPECT_GT(reported, heard.ItemCount()) << rtf;
    }
}

// A run in a style whose texts must not be joined stays an item of its own as the viewer reads
// it, as the merge after the read leaves it.
TEST(LoadRTF, RunsInAStyleThatKeepsTextsApartAreNotJoinedAsRead) {
    for (const TVDProtectOption protection : {vdprConcateProtect, vdprModifyProtect}) {
        test::TLayoutStyle style;
        for (int32_t i = 0; i < style.GetTextStyles().GetCount(); ++i) {
            style.GetTextStyles().GetItem(i).SetProtection({protection});
        }
        TViziVodu viewer(nullptr);
        viewer.SetStyle(&style);
        rtl::TMemoryStream stream;
        wbtest::FillStream(stream, "{\\rtf1 one \\u1073?two\\par}");
        EXPECT_TRUE(viewer.LoadRTFFromStream(stream));
        EXPECT_EQ(test::Dump(viewer.GetVDData()), "P0:one  | L0:б | L0:two");
    }
}

TEST(LoadRTF, MissingFileIsAnError) {
    TViziVodu viewer(nullptr);
    test::TLayoutStyle style;
    viewer.SetStyle(&style);
    EXPECT_FALSE(viewer.LoadRTF(u"/nonexistent/x.rtf"));
}

} // namespace
} // namespace vizivodu
