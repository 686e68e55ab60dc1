// HTML export of documents, with font tags and with CSS: the parts of a small document byte
// for byte, paragraphs, runs, lists, tables, pictures and notes, and every written file checked
// by tidy and read back by LibreOffice with the same text.
#include "vizivodu/document/CVDData.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/VDItem_Bullet.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/formats/html/VDHTMLSave.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Text.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "tests/support/Commands.h"
#include "tests/support/FileBytes.h"
#include "tests/support/StreamBytes.h"
#include "tests/support/TempFolder.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/html/RootTestDocument.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImgList.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SafeSave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <regex>

using namespace vizivodu;
using vizivodu::test::TTestDocument;

namespace {

// Builds small documents in memory, exports them to HTML and compares the result byte for byte, by
// fragments or through outside programs. The fixture shares one style object with its document, so
// a test adds styles first and then refers to them by index. The enum selects the writer: Save
// turns it into a call of the font-tag writer or of the CSS writer, and most tests run both on the
// same content. Pictures go to a temporary folder, where the numbers already taken decide the next
// file names, so the order of saves within a test matters. The expected strings contain CR LF line
// ends.
enum class TForm { Fonts, CSS };

// Exports the document with one of the two writers and returns the bytes. The title is fixed as
// "T", which is what the expected heads show, and the path can stay empty for documents that write
// no picture files. A failed export is recorded without stopping, so the caller still gets
// whatever reached the stream.
std::string Save(TCustomVDData &doc, TForm form, TVDSaveOptions options,
                 const rtl::UnicodeString &path = u"") {
    TVDHTMLSaveParams params;
    params.Options = options;
    params.Title = u"T";
    params.Path = path;
    TVDMemoryStream stream;
    const bool ok = form == TForm::CSS ? doc.SaveHTMLToStreamEx(stream, params)
                                       : doc.SaveHTMLToStream(stream, params);
    EXPECT_TRUE(ok);
    return wbtest::StreamBytes(stream);
}

class HTMLExport : public ::testing::Test {
protected:
    // Doc is handed the address of Style, so Style must be declared first: members are built in
    // declaration order and destroyed in reverse, which keeps the styles alive for as long as the
    // document. GoogleTest makes a fresh fixture for each test, so styles added by one never shift
    // the indexes seen by another.
    HTMLExport() : Style(nullptr), Doc(&Style) {}
    TVDStyle Style;
    test::TRootTestDocument Doc;
};

// The words of a text, in order.
std::vector<std::string> Words(const std::string &text) {
    std::vector<std::string> words;
    std::string word;
    // The space added at the end closes the last word, which would otherwise be lost when the text
    // does not end in white space. Runs of separators give no empty words: " a  b" becomes "a",
    // "b".
    for (char ch : text + " ") {
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f') {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += ch;
        }
    }
    return words;
}

} // namespace

TEST(PictureFileNames, TheCounterSkipsTakenAndReadOnlyFiles) {
    TVDStyle style(nullptr);
    vizivodu::test::TTestDocument doc(&style);
    wbtest::TTempFolder folder;
    const rtl::UnicodeString dir = folder.Name();
    // The counter goes in and comes out: the call moves it on before trying a name, so starting
    // from 0 the first candidate is img1.jpg and the counter ends at 1.
    int32_t no = 0;
    EXPECT_EQ(doc.GetNextFileName(u"img", dir, u".jpg", no, true), dir + u"img1.jpg");
    EXPECT_EQ(no, 1);
    wbtest::WriteFileBytes(folder / "img1.jpg", "x");
    // With img1.jpg present, the name is reused only when overriding is allowed and the file can
    // be written. Without override a writable file is skipped, and with override a read-only one
    // is skipped too, both giving img2.jpg.
    const struct {
        bool Override;
        std::filesystem::perms Perms;
        const char16_t *Expected;
    } cases[] = {
        {false, std::filesystem::perms::owner_all, u"img2.jpg"},
        {true, std::filesystem::perms::owner_all, u"img1.jpg"},
        {true, std::filesystem::perms::owner_read, u"img2.jpg"},
    };
    for (const auto &c : cases) {
        std::filesystem::permissions(folder / "img1.jpg", c.Perms);
        // The previous call has moved the counter, so without this reset the next search would
        // start after the number it found.
        no = 0;
        EXPECT_EQ(doc.GetNextFileName(u"img", dir, u".jpg", no, c.Override), dir + c.Expected)
            << c.Override;
    }
    // Gives the file its write permission back, so that clearing the folder does not meet a
    // read-only file.
    std::filesystem::permissions(folder / "img1.jpg", std::filesystem::perms::owner_all);
}

TEST_F(HTMLExport, AParagraphAndRunsWithFontTagsArePinned) {
    // The arguments are the text, the text style and the paragraph style. A paragraph style of -1
    // adds the run to the current paragraph, while 0 or more starts a new one.
    Doc.AddNL(u"a <b> ", 0, 0);
    Doc.AddNL(u" c", 1, -1); // the space ending the run before becomes a non-breaking space
    Doc.AddNL(u"", 0, 0);    // an empty last paragraph is a line break
    // With no options the whole file comes out: head, body tag, a font tag of text style 0 around
    // the content, and the tail. Only the run in style 1 gets a font tag of its own.
    EXPECT_EQ(Save(Doc, TForm::Fonts, {}),
              "<html><head><title>T</title>\r\n"
              "</head>\r\n"
              "<body leftmargin=0 topmargin=0 rightmargin=0 bottommargin=0>\r\n"
              "<font size=2 color=\"#000000\" face=\"Arial\">\r\n"
              "<div>a &lt;b&gt;&nbsp;<font color=\"#0000ff\"><b> c</b></font></div>\r\n"
              "<div><br></div>\r\n"
              "</font>\r\n"
              "</body></html>\r\n");
    // The first part ends with the body tag and the last part starts at its end tag; the font tag
    // that surrounds the content of a whole file belongs to neither. Changing that split would
    // unbalance the tags when parts are joined.
    EXPECT_EQ(Save(Doc, TForm::Fonts, {vdsoFirstOnly}),
              "<html><head><title>T</title>\r\n"
              "</head>\r\n"
              "<body leftmargin=0 topmargin=0 rightmargin=0 bottommargin=0>\r\n");
    EXPECT_EQ(Save(Doc, TForm::Fonts, {vdsoLastOnly}), "</body></html>\r\n");
}

// Class names are built from the style index: text style 3 gives vdts3 and paragraph style 1 gives
// vdps1, while index 0 writes no class in either role. XHTML needs quotes around attribute values,
// so the same content is compared again with them.
TEST_F(HTMLExport, RunsWithCSSAreClassesAndStyleZeroHasNoSpan) {
    Doc.AddNL(u"a ", 0, 0);
    Doc.AddNL(u"b", 3, -1);
    Doc.AddNL(u"c", 0, 1);
    EXPECT_EQ(Save(Doc, TForm::CSS, {vdsoMiddleOnly}), "<p>a <span class=vdts3>b</span></p>\r\n"
                                                       "<p class=vdps1>c</p>\r\n");
    EXPECT_EQ(Save(Doc, TForm::CSS, {vdsoMiddleOnly, vdsoXHTML}),
              "<p>a <span class=\"vdts3\">b</span></p>\r\n"
              "<p class=\"vdps1\">c</p>\r\n");
    const std::string head = Save(Doc, TForm::CSS, {vdsoFirstOnly, vdsoXHTML, vdsoMarkersAsText});
    const std::string start = "<?xml version=\"1.0\"?>\r\n"
                              "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                              "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n";
    EXPECT_EQ(head.substr(0, start.size()), start);
    EXPECT_NE(head.find("<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n"), std::string::npos);
    // Inline CSS writes no style sheet, so a class name left in the output would refer to nothing;
    // the declarations have to stand in the elements themselves, as the body's margins do here.
    const std::string inlined = Save(Doc, TForm::CSS, {vdsoInlineCSS});
    EXPECT_EQ(inlined.find("<style"), std::string::npos);
    EXPECT_NE(inlined.find("<body style=\"margin: 0px 0px 0px 0px;\">"), std::string::npos);
    EXPECT_EQ(inlined.find("class="), std::string::npos);
}

// A checkpoint becomes an anchor at the start of the paragraph that follows it. Its number counts
// checkpoints with and without names, so the named one here is number 1, and its name is used only
// if the option asks for it; an unnamed one falls back to the numbered form even then.
TEST_F(HTMLExport, CheckpointsAndCodeStyles) {
    TFontInfo &rtfCode = Style.GetTextStyles().Add();
    rtfCode.SetOptions({vdteoRTFCode});
    Doc.AddNamedCheckpointExTag(u"", false, {});
    Doc.AddNL(u"a", 0, 0);
    // The RTF code run continues the paragraph of "a", so its absence must leave that paragraph
    // whole: the expected output goes straight from "a" to the end tag.
    Doc.AddNL(u"{\\rtf}", rtfCode.GetIndex(), -1); // absent from HTML
    Doc.AddNamedCheckpointExTag(u"named \"x\"", false, {});
    Doc.AddNL(u"b", 0, 0);
    EXPECT_EQ(Save(Doc, TForm::Fonts, {vdsoMiddleOnly, vdsoDefault0Style}),
              "<div>\r\n<a name=\"ViziVoduCheckpoint0\"></a>\r\na</div>\r\n"
              "<div>\r\n<a name=\"ViziVoduCheckpoint1\"></a>\r\nb</div>\r\n");
    // A checkpoint's own name is escaped: a quote in it cannot end the attribute.
    EXPECT_EQ(Save(Doc, TForm::CSS, {vdsoMiddleOnly, vdsoUseCheckpointsNames}),
              "<p><a name=\"ViziVoduCheckpoint0\"></a>\r\na</p>\r\n"
              "<p><a name=\"named &quot;x&quot;\"></a>\r\nb</p>\r\n");
}

// The CSS writer's own parameters (styles of the application, a linked style sheet, the anchors'
// prefix) and the options that name the default styles and write page breaks.
TEST_F(HTMLExport, ExtraStylesLinkedSheetAnchorPrefixAndPageBreaks) {
    Doc.AddNamedCheckpointExTag(u"", false, {});
    Doc.AddNL(u"a", 0, 0);
    Doc.AddNL(u"b", 0, 0);
    // Item 1 is "b": the checkpoint is not counted as an item but belongs to "a", which is item 0.
    Doc.GetItem(1)->SetPageBreakBefore(true);
    // The helper Save builds its own parameters and would lose the fields under test, so this one
    // takes them from the caller. They are passed by value, which keeps the title set here out of
    // the caller's copy.
    const auto save = [&](TVDHTMLSaveParams params) {
        params.Title = u"T";
        TVDMemoryStream stream;
        EXPECT_TRUE(Doc.SaveHTMLToStreamEx(stream, params));
        return wbtest::StreamBytes(stream);
    };
    TVDHTMLSaveParams params;
    params.ExtraStyles = u"p.x { color: red; }";
    params.CPPrefix = u"cp";
    const std::string own = save(params);
    // The application's styles come last in the style element, right before its end, so for equal
    // selectors they win over the generated rules. The anchor is the given prefix followed by the
    // checkpoint's number, "cp" and 0.
    for (const char *expected :
         {".vdts0", "p.x { color: red; }\r\n--></style>\r\n", "<p><a name=\"cp0\"></a>\r\na</p>",
          "<p style=\"page-break-before: always;\">b</p>"}) {
        EXPECT_NE(own.find(expected), std::string::npos) << expected << "\n" << own;
    }
    // The same parameters are used again, so the anchor prefix set above still holds and the
    // anchor is cp0 here as well.
    params.ExternalCSS = u"sheet.css";
    // Without a rule for the default styles, the elements name them openly: vdps0 and vdts0 appear
    // on the paragraph and its run, where the first save wrote no class. The linked sheet can then
    // give them their look.
    params.Options = {vdsoNoDefCSSStyle};
    const std::string linked = save(params);
    EXPECT_EQ(linked.find(".vdts0"), std::string::npos) << linked;
    for (const char *expected :
         {"<link type=\"text/css\" href=\"sheet.css\" rel=\"stylesheet\">\r\n",
          "<p class=vdps0><a name=\"cp0\"></a>\r\n<span class=vdts0>a</span></p>",
          "<p class=vdps0 style=\"page-break-before: always;\"><span class=vdts0>b</span></p>"}) {
        EXPECT_NE(linked.find(expected), std::string::npos) << expected << "\n" << linked;
    }
    // Font tags: the page break only as the option asks for it.
    EXPECT_EQ(Save(Doc, TForm::Fonts, {vdsoMiddleOnly}).find("page-break"), std::string::npos);
    EXPECT_NE(Save(Doc, TForm::Fonts, {vdsoMiddleOnly, vdsoForceNonTextCSS})
                  .find("<div style=\"page-break-before: always;\">"),
              std::string::npos);
}

// A paragraph of an outline level is a heading element holding the default text style, and
// items that clear floating pictures break below them, in both writers.
TEST_F(HTMLExport, HeadingsAndClearingBreaks) {
    // The class expected below is vdps2, so the added style gets index 2, behind the two paragraph
    // styles a new style object starts with. Another default paragraph style would change the
    // expected text.
    TParaInfo &heading = Style.GetParaStyles().Add();
    heading.SetOutlineLevel(1);
    Doc.AddNL(u"Title", 0, heading.GetIndex());
    Doc.AddNL(u"b", 0, 0);
    // Clearing on an item that starts a paragraph goes before its text: with font tags as a break
    // in front of the division, with CSS as a declaration of the paragraph itself.
    Doc.GetItem(1)->SetClearLeft(true);
    Doc.AddNL(u"c", 0, 0);
    // Item 2 was added with paragraph style 0, but this flag turns its start into a line break
    // inside the paragraph of "b". That break then carries the clearing to the right, so "b" and
    // "c" share one element.
    Doc.GetItem(2)->SetBR(true);
    Doc.GetItem(2)->SetClearRight(true);
    // Text style 0 needs its font tag or span inside a heading even when it is left out elsewhere,
    // because browsers give headings a size and weight of their own.
    EXPECT_EQ(Save(Doc, TForm::Fonts, {vdsoMiddleOnly, vdsoDefault0Style}),
              "<h1><font size=2 color=\"#000000\" face=\"Arial\">Title</font></h1>\r\n"
              "<font size=1><br clear=left></font><div>b<br clear=right>c</div>\r\n");
    EXPECT_EQ(Save(Doc, TForm::CSS, {vdsoMiddleOnly}),
              "<h1 class=vdps2><span class=vdts0>Title</span></h1>\r\n"
              "<p style=\"clear: left;\">b<br style=\"clear: right;\">c</p>\r\n");
    EXPECT_EQ(Save(Doc, TForm::CSS, {vdsoMiddleOnly, vdsoXHTML}),
              "<h1 class=\"vdps2\"><span class=\"vdts0\">Title</span></h1>\r\n"
              "<p style=\"clear: left;\">b<br style=\"clear: right;\" />c</p>\r\n");
}

// Text in an HTML code style is markup of its own, written as it stands in both writers.
TEST_F(HTMLExport, HTMLCodeIsWrittenAsItStands) {
    TFontInfo &code = Style.GetTextStyles().Add();
    code.SetOptions({vdteoHTMLCode});
    Doc.AddNL(u"a ", 0, 0);
    Doc.AddNL(u"<b>&amp;</b>", code.GetIndex(), -1);
    for (TForm form : {TForm::Fonts, TForm::CSS}) {
        const std::string html = Save(Doc, form, {vdsoMiddleOnly, vdsoDefault0Style});
        EXPECT_NE(html.find("<b>&amp;</b>"), std::string::npos) << html;
        // The other run, "a ", holds nothing that needs escaping, so an escaped bracket could come
        // only from the code run.
        EXPECT_EQ(html.find("&lt;"), std::string::npos) << html;
    }
}

TEST_F(HTMLExport, ListsAreListElements) {
    TVDListInfo &list = Style.GetListStyles().Add();
    list.GetLevels().Add().SetListType(vdlstDecimal);
    // The marker starts the paragraph, and the text added after it with -1 becomes the item's
    // content. Both markers pass the same arguments, yet the items are numbered 1 and 2: the 1
    // given here does not restart the count.
    Doc.SetListMarkerInfo(-1, 0, 0, 1, 0, false);
    Doc.AddNL(u"one", 0, -1);
    Doc.SetListMarkerInfo(-1, 0, 0, 1, 0, false);
    Doc.AddNL(u"two", 0, -1);
    Doc.AddNL(u"after", 0, 0);
    EXPECT_EQ(Save(Doc, TForm::Fonts, {vdsoMiddleOnly, vdsoDefault0Style}),
              "<ol>\r\n<li value=1>one</li>\r\n<li value=2>two</li>\r\n</ol>\r\n"
              "<div>after</div>\r\n");
    EXPECT_EQ(Save(Doc, TForm::CSS, {vdsoMiddleOnly}),
              "<ol style=\"text-indent: 0px; padding: 0; margin: 0 0 0 0px; "
              "list-style-position: inside; list-style-type: decimal;\">\r\n"
              "<li value=1>one</li>\r\n<li value=2>two</li>\r\n</ol>\r\n<p>after</p>\r\n");
}

// The tags of HTML without their attributes.
std::string TagSkeleton(const std::string &html) {
    return std::regex_replace(html, std::regex("<(/?[a-z0-9]+)[^>]*>"), "<$1>");
}

// A list one level down was written as a list element right inside its parent's list, where only
// list items may stand: tidy warned "missing <li>", pandoc and LibreOffice lost the nesting. It
// stands inside the item of its parent level; a level skipped gets an item without a marker.
TEST_F(HTMLExport, ANestedListStandsInsideItsParentsItem) {
    TVDListLevelCollection &levels = Style.GetListStyles().Add().GetLevels();
    levels.Add().SetListType(vdlstDecimal);
    levels.Add().SetListType(vdlstLowerAlpha);
    TVDListLevel &bullets = levels.Add();
    bullets.SetListType(vdlstBullet);
    bullets.SetFormatString(u"\u2022");
    // Pairs of list level and text. They go one level down and back, then from level 0 straight to
    // level 2, so that level 1 is skipped before "deep".
    const std::pair<int32_t, const char16_t *> items[] = {
        {0, u"one"}, {1, u"one-a"}, {1, u"one-b"}, {0, u"two"}, {2, u"deep"}};
    for (const auto &[level, text] : items) {
        Doc.SetListMarkerInfo(-1, 0, level, 1, 0, false);
        Doc.AddNL(text, 0, -1);
    }
    Doc.AddNL(u"after", 0, 0);
    // The item "one" stays open while the list of level 1 is written and closes after it, before
    // "two" starts. For "deep" the skipped level 1 still gets a list and an item, which hold the
    // list of level 2; the five end tags then close the levels from the inside out.
    const std::string lists = "<ol>\r\n<li>one\r\n"
                              "<ol>\r\n<li>one-a</li>\r\n<li>one-b</li>\r\n</ol></li>\r\n"
                              "<li>two\r\n"
                              "<ol><li><ul>\r\n<li>deep</li>\r\n</ul></li></ol></li></ol>\r\n";
    // The two writers differ here only in attributes and in the element of the last paragraph, so
    // one skeleton serves both.
    EXPECT_EQ(TagSkeleton(Save(Doc, TForm::Fonts, {vdsoMiddleOnly, vdsoDefault0Style})),
              lists + "<div>after</div>\r\n");
    EXPECT_EQ(TagSkeleton(Save(Doc, TForm::CSS, {vdsoMiddleOnly})), lists + "<p>after</p>\r\n");
    const std::string html = Save(Doc, TForm::Fonts, {vdsoMiddleOnly, vdsoDefault0Style});
    // The attributes are checked apart from the skeleton: the item that stands for the skipped
    // level turns its marker off, or a reader would see an empty lettered item before "deep".
    EXPECT_NE(html.find("<li value=2>two\r\n<ol type=\"a\"><li style=\"list-style-type: "
                        "none\"><ul type=\"disc\">\r\n<li>deep</li>"),
              std::string::npos)
        << html;
}

// A paragraph's alignment in a list item: the division that carries it went around the item,
// inside the list element; it goes inside the item.
TEST_F(HTMLExport, AnAlignedListItemHoldsItsDivision) {
    TParaInfo &centred = Style.GetParaStyles().Add();
    centred.SetAlignment(vdaCenter);
    Style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
    // The marker is the first item of the paragraph, so the paragraph style, and with it the
    // alignment, is given here; the text follows with -1 and brings none.
    Doc.SetListMarkerInfo(-1, 0, 0, 1, centred.GetIndex(), false);
    Doc.AddNL(u"one", 0, -1);
    EXPECT_EQ(Save(Doc, TForm::Fonts, {vdsoMiddleOnly, vdsoDefault0Style}),
              "<ol>\r\n<li value=1><div align=center>one</div></li>\r\n</ol>\r\n");
}

// Returns its document options from a public field, so that one document can be saved under
// different options without being built again.
class TOptionsDocument : public test::TRootTestDocument {
public:
    using test::TRootTestDocument::TRootTestDocument;
    TVDOptions GetOptions() override { return Options; }
    TVDOptions Options;
};

// A link's address held letters of other scripts as they are (tidy: "escaping malformed URI
// reference"; a page in code page 1251 had them sent in that code page). They go as their UTF-8
// bytes, percent-encoded, in every form and encoding; what is encoded already stays.
TEST(HTMLExportLinks, AnAddressIsWrittenInASCII) {
    TVDStyle style(nullptr);
    TOptionsDocument doc(&style);
    TFontInfo &link = style.GetTextStyles().Add();
    link.SetJump(true);
    // The address travels as the tag of the run, and the jump flag of its style makes the run a
    // link.
    doc.AddNLTag(u"\u042D\u041A\u0413", link.GetIndex(), 0,
                 u"https://ru.wikipedia.org/wiki/\u042D\u041A\u0413 %D0%B1");
    const struct {
        TVDOptions DocumentOptions;
        const char *Href;
    } cases[] = {
        // The address is held decoded: its "%" is a sign of its own.
        {{}, "href=\"https://ru.wikipedia.org/wiki/%D0%AD%D0%9A%D0%93%20%25D0%25B1\""},
        {{vdoPercentEncodedURL},
         "href=\"https://ru.wikipedia.org/wiki/%D0%AD%D0%9A%D0%93 %D0%B1\""},
    };
    for (const auto &c : cases) {
        doc.Options = c.DocumentOptions;
        for (TForm form : {TForm::Fonts, TForm::CSS}) {
            // The encoding of the page must not change the address, so the same text is expected
            // with UTF-8 and without it.
            for (TVDSaveOptions options : {TVDSaveOptions{vdsoUTF8}, TVDSaveOptions{}}) {
                const std::string html = Save(doc, form, options + TVDSaveOptions{vdsoMiddleOnly});
                EXPECT_NE(html.find(c.Href), std::string::npos) << html;
            }
        }
    }
}

TEST_F(HTMLExport, TablesWriteOneCellElementPerCellOfItsOwn) {
    // The arguments are rows, then columns. The reference taken from the pointer stays valid after
    // the pointer is moved into the document below, because ownership changes hands while the
    // table stays where it is; the later steps change the table through it.
    auto made = TVDTableItemInfo::CreateEx(2, 2, &Doc);
    TVDTableItemInfo &table = *made;
    // A new cell already holds an empty paragraph, which is why the untouched cell at row 1,
    // column 0 is written as a line break. Clearing first makes the added text the only paragraph
    // of its cell.
    table.GetCells(0, 0)->Clear();
    table.GetCells(0, 0)->AddNL(u"A", 0, 0);
    // Joins two columns of one row from the top left cell. The covered cell writes no element: the
    // first row has one cell with colspan 2, the second row has two.
    table.MergeCells(0, 0, 2, 1, false);
    table.GetCells(1, 1)->Clear();
    table.GetCells(1, 1)->AddNL(u"D", 0, 0);
    Doc.AddItem(u"", std::move(made));
    EXPECT_EQ(Save(Doc, TForm::Fonts, {vdsoMiddleOnly, vdsoDefault0Style}),
              "<div><table border=0 cellpadding=1 cellspacing=2 bgcolor=#ffffff>"
              "<tr valign=top><td colspan=2><div>A</div>\r\n</td></tr>\r\n"
              "<tr valign=top><td><br></td><td><div>D</div>\r\n</td></tr>\r\n"
              "</table>\r\n</div>\r\n");
    // Negative spacing (collapsed borders) has no HTML attribute of its own: "-1" is invalid and
    // browsers took their default spacing instead.
    table.SetCellHSpacing(-1);
    table.SetCellVSpacing(-1);
    // The space after the zero is part of the search, so that the attribute's whole value is
    // matched.
    EXPECT_NE(Save(Doc, TForm::Fonts, {vdsoMiddleOnly, vdsoDefault0Style}).find("cellspacing=0 "),
              std::string::npos);
    const std::string css = Save(Doc, TForm::CSS, {vdsoMiddleOnly, vdsoXHTML});
    EXPECT_NE(css.find("border-collapse: collapse;"), std::string::npos) << css;
    EXPECT_NE(css.find("<td colspan=\"2\" "), std::string::npos) << css;
    EXPECT_NE(css.find("<br />"), std::string::npos) << css;
    // As text: the top cell, a column separator for the covered position, a row separator,
    // the two bottom cells with a column separator between them.
    table.SetTextColSeparator(u"|");
    table.SetTextRowSeparator(u"/");
    EXPECT_EQ(table.AsText(80, &Doc, {}, u"", false, false, 0), "A|/|D");
}

TEST_F(HTMLExport, APictureIsWrittenBesideTheFile) {
    const wbtest::TTempFolder folder;
    // The path is put right in front of the picture's file name, so it has to end with a slash.
    const std::string dir = folder.Path().string() + "/";
    Doc.AddPictureEx("pic", std::make_unique<gfx::TBitmap>(4, 3), 0, vdvaMiddle);
    EXPECT_EQ(Save(Doc, TForm::Fonts, {vdsoMiddleOnly, vdsoDefault0Style}, rtl::Utf8ToUtf16(dir)),
              "<div><img align=middle hspace=1 vspace=1 src=\"1.jpg\"></div>\r\n");
    EXPECT_TRUE(std::filesystem::exists(dir + "1.jpg"));
    // The first export left 1.jpg in the folder, and an export into a stream does not write over
    // it, so the second takes 2.jpg. The empty alternative text is there because XHTML requires
    // the attribute on images.
    EXPECT_EQ(Save(Doc, TForm::CSS, {vdsoMiddleOnly, vdsoXHTML}, rtl::Utf8ToUtf16(dir)),
              "<p><img alt=\"\" style=\"vertical-align: middle; padding : 1px;\" "
              "src=\"2.jpg\" /></p>\r\n");
}

// The page's background picture is saved beside the file; how it lies on the page follows its
// style: attributes of the body with font tags, the body's declarations with CSS.
TEST_F(HTMLExport, ABackgroundPictureLiesAsItsStyleSays) {
    const wbtest::TTempFolder folder;
    Doc.AddNL(u"a", 0, 0);
    TVDBackground background(false);
    background.AssignImage(std::make_unique<gfx::TBitmap>(4, 3), nullptr, nullptr);
    const struct {
        TBackgroundStyle Style;
        bool Fixed;
        // The text that must follow the repeat property up to the closing brace of the rule, so a
        // missing, extra or reordered declaration after it fails the comparison.
        const char *Declarations;
    } cases[] = {
        {bsStretched, true,
         "no-repeat;\r\n  background-attachment: fixed;\r\n"
         "  background-size: 100% 100%;\r\n}"},
        {bsTiled, true, "repeat;\r\n  background-attachment: fixed;\r\n}"},
        {bsTiledAndScrolled, false, "repeat;\r\n  background-attachment: scroll;\r\n}"},
        {bsCentered, true,
         "no-repeat;\r\n  background-attachment: fixed;\r\n"
         "  background-position: center center;\r\n}"},
        {bsTopLeft, true,
         "no-repeat;\r\n  background-attachment: fixed;\r\n"
         "  background-position: top left;\r\n}"},
        {bsTopRight, true,
         "no-repeat;\r\n  background-attachment: fixed;\r\n"
         "  background-position: top right;\r\n}"},
        {bsBottomLeft, true,
         "no-repeat;\r\n  background-attachment: fixed;\r\n"
         "  background-position: bottom left;\r\n}"},
        {bsBottomRight, true,
         "no-repeat;\r\n  background-attachment: fixed;\r\n"
         "  background-position: bottom right;\r\n}"},
    };
    for (const auto &c : cases) {
        background.Style = c.Style;
        TVDHTMLSaveParams params;
        params.Path = folder.Name();
        params.Background = &background;
        // The first part is enough, since both the body tag and the style sheet stand in it.
        params.Options = {vdsoFirstOnly};
        TVDMemoryStream fonts;
        ASSERT_TRUE(Doc.SaveHTMLToStream(fonts, params));
        const std::string body = wbtest::StreamBytes(fonts);
        // Each save takes the next free picture number of the folder.
        EXPECT_NE(body.find("<body background=\""), std::string::npos) << body;
        // The file's number is left out of the search because it grows with each save. What
        // follows the name tells the cases apart: either the attribute for a fixed background or
        // directly the margins.
        EXPECT_NE(
            body.find(c.Fixed ? ".jpg\" bgproperties=fixed leftmargin=" : ".jpg\" leftmargin="),
            std::string::npos)
            << body;
        TVDMemoryStream css;
        ASSERT_TRUE(Doc.SaveHTMLToStreamEx(css, params));
        const std::string head = wbtest::StreamBytes(css);
        EXPECT_NE(head.find("  background-image: url(\""), std::string::npos) << head;
        EXPECT_NE(head.find(std::string(".jpg\");\r\n  background-repeat: ") + c.Declarations),
                  std::string::npos)
            << c.Declarations << "\n"
            << head;
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "1.jpg"));
}

// Images of an image list are written as files once per list, index and background: the
// bullets and the hotspot showing one image share its file, the list level has its own.
TEST_F(HTMLExport, ImageListImagesAreWrittenOnceBesideTheFile) {
    const wbtest::TTempFolder folder;
    const std::string dir = folder.Path().string() + "/";
    // The images are wider than high, so exchanged sizes would show in the output.
    gfx::TImageList images(nullptr, 16, 8);
    for (gfx::TColor c : {gfx::clRed, gfx::clBlue}) {
        gfx::TBitmap image(16, 8);
        image.GetCanvas().GetBrush().SetColor(c);
        image.GetCanvas().FillRect(rtl::Rect(0, 0, 16, 8));
        images.Add(image, nullptr);
    }
    TVDListLevel &level = Style.GetListStyles().Add().GetLevels().Add();
    level.SetListType(vdlstImageList);
    level.SetImageList(&images);
    level.SetImageIndex(0);
    Doc.SetListMarkerInfo(-1, 0, 0, 1, 0, false);
    Doc.AddNL(u"one", 0, -1);
    Doc.AddItem(u"", std::make_unique<TVDBulletItemInfo>(&Doc, 1, &images, vdvaBaseline));
    // The hotspot shows image 1 like the bullet before it; the 0 is its second image index, which
    // adds no file to the export.
    Doc.AddItem(u"", std::make_unique<TVDHotspotItemInfo>(&Doc, 1, 0, &images, vdvaBaseline));
    // With font tags the list level writes a plain list without its image, so the shared bullet
    // image is the first file, 1.jpg, and both elements name it.
    EXPECT_EQ(Save(Doc, TForm::Fonts, {vdsoMiddleOnly, vdsoDefault0Style, vdsoImageSizes},
                   rtl::Utf8ToUtf16(dir)),
              "<ul>\r\n<li>one</li>\r\n</ul>\r\n"
              "<div><img width=16 height=8  hspace=1 vspace=1 src=\"1.jpg\"></div>\r\n"
              "<div><img width=16 height=8  hspace=1 vspace=1 src=\"1.jpg\"></div>\r\n");
    // The CSS writer uses the level's image as well: it comes first and takes 2.jpg, and the
    // shared bullet image follows as 3.jpg. Sharing holds within one export, so the second does
    // not go back to 1.jpg although it shows the same image.
    EXPECT_EQ(Save(Doc, TForm::CSS, {vdsoMiddleOnly}, rtl::Utf8ToUtf16(dir)),
              "<ul style=\"text-indent: 0px; padding: 0; margin: 0 0 0 0px; "
              "list-style-position: inside;\">\r\n"
              "<li style=\"list-style-image: url('2.jpg')\">one</li>\r\n</ul>\r\n"
              "<p><img  style=\"padding : 1px;\" alt=\"\" src=\"3.jpg\"></p>\r\n"
              "<p><img  style=\"padding : 1px;\" alt=\"\" src=\"3.jpg\"></p>\r\n");
    for (const char *name : {"1.jpg", "2.jpg", "3.jpg"}) {
        EXPECT_TRUE(std::filesystem::exists(dir + name)) << name;
    }
    // Two exports with one and two different images make three files; a fourth would mean that the
    // bullet and the hotspot had each written their own.
    EXPECT_FALSE(std::filesystem::exists(dir + "4.jpg"));
    std::filesystem::remove_all(dir);
}

// Without CSS a bullet's spacing is written as hspace and vspace, each with its outer spacing;
// no spacing writes neither.
TEST_F(HTMLExport, ABulletsSpacingIsWrittenAsHSpaceAndVSpace) {
    gfx::TImageList images(nullptr, 2, 2);
    images.Add(gfx::TBitmap(2, 2), nullptr);
    struct TCase {
        TVDStyleLength Spacing, OuterH, OuterV;
        const char *Expected;
    };
    // In the first case the horizontal value is 2 + 3 = 5 and the vertical one 2 + 0 = 2. In the
    // second the spacing is 0, and neither attribute is written although the outer spacings are 3
    // and 4.
    const TCase cases[] = {
        {2, 3, 0, "<div><img  hspace=5 vspace=2 src=\"1.jpg\"></div>\r\n"},
        {0, 3, 4, "<div><img src=\"1.jpg\"></div>\r\n"},
    };
    for (const TCase &c : cases) {
        // Each case has its own folder, so that its picture is 1.jpg whatever the case before it
        // wrote.
        const wbtest::TTempFolder folder;
        const std::string dir = folder.Path().string() + "/";
        TVDStyle style(nullptr);
        test::TRootTestDocument doc(&style);
        auto bullet = std::make_unique<TVDBulletItemInfo>(&doc, 0, &images, vdvaBaseline);
        bullet->Spacing = c.Spacing;
        bullet->OuterHSpacing = c.OuterH;
        bullet->OuterVSpacing = c.OuterV;
        doc.AddItem(u"", std::move(bullet));
        EXPECT_EQ(
            Save(doc, TForm::Fonts, {vdsoMiddleOnly, vdsoDefault0Style}, rtl::Utf8ToUtf16(dir)),
            c.Expected)
            << c.Spacing;
    }
}

// A hotspot whose document gives it no target has no link open tag, so no end tag either.
TEST_F(HTMLExport, ALinkWithoutTargetWritesNoStrayEndTag) {
    gfx::TImageList images(nullptr, 2, 2);
    images.Add(gfx::TBitmap(2, 2), nullptr);
    Doc.AddItem(u"", std::make_unique<TVDHotspotItemInfo>(&Doc, 0, 0, &images, vdvaBaseline));
    const wbtest::TTempFolder folder;
    const std::string dir = folder.Path().string() + "/";
    for (TForm form : {TForm::Fonts, TForm::CSS}) {
        const std::string html = Save(Doc, form, {vdsoMiddleOnly}, rtl::Utf8ToUtf16(dir));
        EXPECT_EQ(html.find("</a>"), std::string::npos) << html;
    }
    std::filesystem::remove_all(dir);
}

// Stands in for a document with a progress handler and records what it is told. Stages and
// Percents grow together, so one index reads both values of a report.
class TProgressDocument : public TTestDocument {
public:
    using TTestDocument::TTestDocument;
    bool IsAssignedOnProgress() override { return true; }
    void DoProgress(TVDLongOperation operation, TVDProgressStage stage, int32_t percent) override {
        EXPECT_EQ(operation, vdloHTMLWrite);
        Stages.push_back(stage);
        Percents.push_back(percent);
    }
    std::vector<TVDProgressStage> Stages;
    std::vector<int32_t> Percents;
};

// A long document reports its writing in both forms: the start, each new percent up to 100 in
// order, the end; a short one and a cell's document written inside another report nothing.
TEST(HTMLExportProgress, ALongDocumentReportsItsWritingOnce) {
    TVDStyle style(nullptr);
    for (TForm form : {TForm::Fonts, TForm::CSS}) {
        // A new document for each form starts with empty records, so reports of the other writer
        // cannot mix in.
        TProgressDocument doc(&style);
        doc.AddNL(u"short", 0, 0);
        Save(doc, form, {vdsoMiddleOnly});
        EXPECT_TRUE(doc.Stages.empty());
        for (int32_t i = 0; i < 1500; ++i) {
            doc.AddNL(u"p", 0, 0);
        }
        TVDHTMLBulletList outer;
        TVDHTMLSaveParams inner;
        inner.Options = {vdsoMiddleOnly};
        // Passing the bullet list of an outer export marks this save as part of it, as for the
        // document of a table cell. The document is long enough to report by now, so its silence
        // comes from this field and not from its length.
        inner.Bullets = &outer;
        TVDMemoryStream stream;
        EXPECT_TRUE(form == TForm::CSS ? doc.SaveHTMLToStreamEx(stream, inner)
                                       : doc.SaveHTMLToStream(stream, inner));
        EXPECT_TRUE(doc.Stages.empty());
        Save(doc, form, {vdsoMiddleOnly});
        // Stops the test here when reports are missing, since front and back below need a vector
        // that is not empty.
        ASSERT_GE(doc.Stages.size(), 3u);
        EXPECT_EQ(doc.Stages.front(), vdpstgStarting);
        EXPECT_EQ(doc.Stages.back(), vdpstgEnding);
        std::vector<int32_t> running;
        // Leaves out the first and the last report, which are the start and the end. Adding 1 on
        // the left avoids subtracting from an unsigned size.
        for (size_t k = 1; k + 1 < doc.Stages.size(); ++k) {
            EXPECT_EQ(doc.Stages[k], vdpstgRunning);
            running.push_back(doc.Percents[k]);
        }
        // The values 1 to 100, each once and in order. The document has 1501 paragraphs, so
        // reports follow the change of the percentage and not each paragraph.
        std::vector<int32_t> expected(100);
        std::iota(expected.begin(), expected.end(), 1);
        EXPECT_EQ(running, expected);
    }
}

// One pair of runs: the direction of their paragraph, the direction and text of each run, and the
// mark expected between them. The rows below fill it by position, and the second run's direction
// comes after both texts.
struct TDirectionCase {
    const char *Name;
    TVDBiDiMode Para;
    TVDBiDiMode First;
    std::u16string FirstText;
    std::u16string SecondText;
    TVDBiDiMode Second;
    bool SameParagraph;
    const char *Mark; // after the first run; "" for none
};

// Direction marks stand between two runs of one paragraph where the first opposes the
// paragraph's direction, the second opposes the first, and each keeps its direction at the
// boundary.
TEST_F(HTMLExport, DirectionMarksSeparateRunsOfOppositeDirections) {
    const TVDBiDiMode ltr = vdbdLeftToRight;
    const TVDBiDiMode rtl = vdbdRightToLeft;
    const TVDBiDiMode none = vdbdUnspecified;
    // The first two rows meet each condition and expect a mark of the paragraph's direction. Each
    // later row breaks one of them: in "run ends against its direction", for example, the
    // right-to-left run ends in Latin letters, so no mark is expected.
    const TDirectionCase cases[] = {
        {"rtl run in ltr paragraph", ltr, rtl, u"שלום", u"abc", none, true, "&lrm;"},
        {"ltr run in rtl paragraph", rtl, ltr, u"abc", u"שלום", none, true, "&rlm;"},
        {"run of the paragraph's direction", ltr, ltr, u"abc", u"שלום", rtl, true, ""},
        {"next run of the same direction", ltr, rtl, u"שלום", u"עוד", rtl, true, ""},
        {"run ends against its direction", ltr, rtl, u"שלום abc", u"def", none, true, ""},
        {"next run starts against its direction", rtl, ltr, u"abc", u"abc", none, true, ""},
        {"next run in a new paragraph", ltr, rtl, u"שלום", u"abc", none, false, ""},
        {"paragraph without direction", none, rtl, u"שלום", u"abc", ltr, true, ""},
    };
    for (const TDirectionCase &c : cases) {
        TVDStyle style(nullptr);
        style.GetParaStyles().GetItem(0).SetBiDiMode(c.Para);
        // The count before adding is the index of the first new style, so the two runs use first
        // and first + 1 however many styles a new style object holds.
        const int32_t first = style.GetTextStyles().GetCount();
        style.GetTextStyles().Add().SetBiDiMode(c.First);
        style.GetTextStyles().Add().SetBiDiMode(c.Second);
        test::TRootTestDocument doc(&style);
        doc.AddNL(c.FirstText, first, 0);
        doc.AddNL(c.SecondText, first + 1, c.SameParagraph ? -1 : 0);
        // The text is searched for by its UTF-8 bytes, so the file has to be written in that
        // encoding.
        const std::string html = Save(doc, TForm::CSS, {vdsoMiddleOnly, vdsoInlineCSS, vdsoUTF8});
        // Finds the end of the span that holds the first text. If the text itself is missing, the
        // inner search returns npos, the outer one starting there returns npos too, and the
        // assertion below catches both.
        const size_t end = html.find("</span>", html.find(rtl::Utf16ToUtf8(c.FirstText)));
        ASSERT_NE(end, std::string::npos) << c.Name << "\n" << html;
        // The end tag is 7 characters long and either mark is 5, so this is exactly the place
        // where a mark would stand.
        const std::string after = html.substr(end + 7, 5);
        if (*c.Mark) {
            EXPECT_EQ(after, c.Mark) << c.Name << "\n" << html;
        } else {
            // Where no mark is expected the whole output is searched, so one written in another
            // place is noticed as well.
            EXPECT_EQ(html.find("&rlm;"), std::string::npos) << c.Name << "\n" << html;
            EXPECT_EQ(html.find("&lrm;"), std::string::npos) << c.Name << "\n" << html;
        }
    }
}

TEST_F(HTMLExport, ARootDocumentEndsWithItsFootnotes) {
    TViziVodu v(nullptr);
    v.SetStyle(&Style);
    v.AddNL(u"text", 0, 0);
    // A note is an item with a document of its own; the text goes into that document and is
    // written behind the body.
    test::AddNote<TVDFootnoteItemInfo>(v).GetDocument().AddNL(u"note", 0, 0);
    // The link and the anchor share a name that counts from 0, while the mark the reader sees
    // counts from 1. A horizontal rule separates the notes from the text.
    EXPECT_EQ(Save(v.GetVDData(), TForm::Fonts, {vdsoMiddleOnly, vdsoDefault0Style}),
              "<div>text<a href=\"#_footnote0\">1</a></div>\r\n"
              "<hr noshade color=\"#c0c0c0\" width=\"30%\" align=\"left\" size=\"2\" >\r\n"
              "<a name=\"_footnote0\"></a><div>note</div>\r\n");
}

TEST_F(HTMLExport, AFailedPictureSaveKeepsTheOldFileAndLeavesNoPictures) {
    const wbtest::TTempFolder folder;
    const std::string dir = folder.Path().string() + "/";
    // The temporary stream closes at the end of the statement, so the old text is on the disk
    // before the export starts.
    std::ofstream(dir + "doc.htm") << "old";
    std::filesystem::create_directory(dir + "2.jpg"); // the second picture cannot be written
    // Two pictures are needed: the first is written before the second fails, which shows that a
    // failed export also takes back what it had already saved.
    Doc.AddPictureEx("a", std::make_unique<gfx::TBitmap>(4, 3), 0, vdvaBaseline);
    Doc.AddPictureEx("b", std::make_unique<gfx::TBitmap>(4, 3), 0, vdvaBaseline);
    TVDHTMLSaveParams params;
    EXPECT_FALSE(Doc.SaveHTML(rtl::Utf8ToUtf16(dir + "doc.htm"), params));
    EXPECT_EQ(wbtest::FileBytesOrEmpty(dir + "doc.htm"), "old");
    EXPECT_FALSE(std::filesystem::exists(dir + "1.jpg"));
    // Removes the directory that blocked the name, so that the same document can now be saved,
    // this time with the CSS writer.
    std::filesystem::remove(dir + "2.jpg");
    EXPECT_TRUE(Doc.SaveHTMLEx(rtl::Utf8ToUtf16(dir + "doc.htm"), params));
    EXPECT_NE(wbtest::FileBytesOrEmpty(dir + "doc.htm").find("src=\"2.jpg\""), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir + "3.jpg"));
    std::filesystem::remove_all(dir);
}

// Pictures saved beside a document take the numbers that no file holds, in any case, however
// many pictures the folder holds already; the files there stay as they were.
TEST_F(HTMLExport, PicturesTakeTheFreeNumbersOfAFullFolder) {
    const wbtest::TTempFolder folder;
    const std::string dir = folder.Path().string() + "/";
    // Even numbers get the extension in upper case. On a file system that tells the cases apart, a
    // search for the exact name would find 2.jpg free; the expected 301 shows that 2.JPG holds the
    // number too.
    for (int i = 1; i <= 300; ++i) {
        std::ofstream(dir + std::to_string(i) + (i % 2 == 0 ? ".JPG" : ".jpg")) << "old";
    }
    Doc.AddPictureEx("a", std::make_unique<gfx::TBitmap>(4, 3), 0, vdvaBaseline);
    Doc.AddPictureEx("b", std::make_unique<gfx::TBitmap>(4, 3), 0, vdvaBaseline);
    TVDHTMLSaveParams params;
    params.Options = {vdsoMiddleOnly};
    ASSERT_TRUE(Doc.SaveHTML(rtl::Utf8ToUtf16(dir + "doc.htm"), params));
    const std::string html = wbtest::FileBytesOrEmpty(dir + "doc.htm");
    EXPECT_NE(html.find("src=\"301.jpg\""), std::string::npos) << html;
    EXPECT_NE(html.find("src=\"302.jpg\""), std::string::npos) << html;
    EXPECT_NE(wbtest::FileBytesOrEmpty(dir + "302.jpg"), "");
    EXPECT_EQ(wbtest::FileBytesOrEmpty(dir + "300.JPG"), "old");
    // Two pictures take 301 and 302, and no further file may appear.
    EXPECT_FALSE(std::filesystem::exists(dir + "303.jpg"));
}

// Pictures take the gaps between the numbered pictures a folder holds, as probing each name
// would, and a second export of the file writes over the first one's pictures (it went on past
// them, leaving them behind); an export whose picture cannot be written leaves the folder as it
// was.
TEST_F(HTMLExport, PicturesFillTheGapsBetweenNumberedPictures) {
    const wbtest::TTempFolder folder;
    const std::string dir = folder.Path().string() + "/";
    // The numbers 1, 2, 4 and 6 are taken, the 4 by a name in upper case, so three pictures get 3,
    // 5 and 7.
    for (const char *name : {"1.jpg", "2.jpg", "4.JPG", "6.jpg", "08.jpg"}) {
        std::ofstream(dir + name) << "old";
    }
    for (const char *name : {"a", "b", "c"}) {
        Doc.AddPictureEx(name, std::make_unique<gfx::TBitmap>(4, 3), 0, vdvaBaseline);
    }
    // Saves the document, checks that the result is the one expected and returns the picture names
    // found in the file on the disk, each followed by a space. Since it reads the file, after a
    // failed save it shows what the earlier save left there.
    const auto sources = [&](bool ok) {
        TVDHTMLSaveParams params;
        params.Options = {vdsoMiddleOnly};
        EXPECT_EQ(Doc.SaveHTML(rtl::Utf8ToUtf16(dir + "doc.htm"), params), ok);
        std::string found;
        const std::string html = wbtest::FileBytesOrEmpty(dir + "doc.htm");
        for (size_t at = html.find("src=\""); at != std::string::npos;
             at = html.find("src=\"", at + 1)) {
            // The search text is 5 characters long, so the name starts at at + 5 and its length is
            // the position of the closing quote less at and 5. With at = 10 and the quote at 20
            // that is 5 characters, "3.jpg".
            found += html.substr(at + 5, html.find('"', at + 5) - at - 5) + " ";
        }
        return found;
    };
    EXPECT_EQ(sources(true), "3.jpg 5.jpg 7.jpg ");
    EXPECT_EQ(wbtest::FileBytesOrEmpty(dir + "4.JPG"), "old");
    // The files 3, 5 and 7 exist by now, yet the export takes them again because they are pictures
    // of this same file.
    EXPECT_EQ(sources(true), "3.jpg 5.jpg 7.jpg ");
    std::vector<std::string> before;
    for (const auto &entry : std::filesystem::directory_iterator(folder.Path())) {
        before.push_back(entry.path().filename().string());
    }
    // Makes writing fail as on a full disk for as long as this object lives, which is to the end
    // of the test. Nothing after it needs to write: the remaining steps only read the file and
    // list the folder.
    const rtl::TSaveFailureForTesting failure(rtl::TSaveStepForTesting::Write, ENOSPC);
    EXPECT_EQ(sources(false), "3.jpg 5.jpg 7.jpg ");
    std::vector<std::string> after;
    for (const auto &entry : std::filesystem::directory_iterator(folder.Path())) {
        after.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order, so both lists are sorted before they are compared.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

// An export into a stream writes its pictures beside the path it is given with the numbers a
// file export takes, and makes them durable in one flush for them all.
TEST_F(HTMLExport, AStreamExportFlushesItsPicturesOnce) {
    const wbtest::TTempFolder folder;
    const std::string dir = folder.Path().string() + "/";
    // The numbers 1, 2 and 4 are taken, so the three pictures below are expected as 3, 5 and 6.
    for (const char *name : {"1.jpg", "2.JPG", "4.jpg"}) {
        std::ofstream(dir + name) << "old";
    }
    for (const char *name : {"a", "b", "c"}) {
        Doc.AddPictureEx(name, std::make_unique<gfx::TBitmap>(4, 3), 0, vdvaBaseline);
    }
    // The counter keeps adding up, so the test compares the difference across one export and not
    // the value itself.
    const int before = rtl::SyncCountForTesting();
    const std::string html = Save(Doc, TForm::CSS, {vdsoMiddleOnly}, rtl::Utf8ToUtf16(dir));
    EXPECT_EQ(rtl::SyncCountForTesting() - before, 1);
    for (const char *name : {"3.jpg", "5.jpg", "6.jpg"}) {
        EXPECT_NE(html.find(std::string("src=\"") + name + "\""), std::string::npos) << html;
        EXPECT_NE(wbtest::FileBytesOrEmpty(dir + name), "") << name;
    }
    EXPECT_EQ(wbtest::FileBytesOrEmpty(dir + "2.JPG"), "old");
}

// A document with every kind the writers handle: headings, runs, a hyperlink-free note, a list,
// a merged table, a picture, a rule, texts that need escaping.
void FillFullDocument(TCustomVDData &doc, TVDStyle &style) {
    TParaInfo &heading = style.GetParaStyles().Add();
    heading.SetOutlineLevel(1);
    TVDListInfo &list = style.GetListStyles().Add();
    list.GetLevels().Add().SetListType(vdlstDecimal);
    doc.AddNL(u"Заголовок отчёта", 1, heading.GetIndex());
    doc.AddNL(u"Текст & <знаки> \"кавычки\" ", 0, 0);
    doc.AddNL(u"выделено", 3, -1);
    doc.SetListMarkerInfo(-1, 0, 0, 1, 0, false);
    doc.AddNL(u"первый", 0, -1);
    doc.SetListMarkerInfo(-1, 0, 0, 1, 0, false);
    doc.AddNL(u"второй", 0, -1);
    auto table = TVDTableItemInfo::CreateEx(2, 3, &doc);
    // The cells in reading order, three to a row. The empty entry is row 0, column 1, which the
    // merge below covers, so it gets no text.
    const char16_t *cells[] = {u"шапка", nullptr, u"C", u"a1", u"b1", u"c1"};
    for (int32_t k = 0; k < 6; ++k) {
        if (cells[k]) {
            // The index gives the row by division and the column by remainder: k = 4 is row 1,
            // column 1, the cell "b1".
            table->GetCells(k / 3, k % 3)->Clear();
            table->GetCells(k / 3, k % 3)->AddNL(cells[k], 0, 0);
        }
    }
    table->MergeCells(0, 0, 2, 1, false);
    doc.AddItem(u"", std::move(table));
    doc.AddBreak();
    doc.AddPictureEx("logo", std::make_unique<gfx::TBitmap>(8, 8), 0, vdvaBaseline);
    // The text continues the paragraph of the picture, so picture and text share a line.
    doc.AddNL(u"конец", 0, -1);
}

// Each form is written to its own file, tidy checks the file at once, and LibreOffice converts the
// whole set to text in one run at the end. The test is skipped only when both programs are
// missing; with one of them its half still runs.
TEST(HTMLExportReaders, EveryFormPassesTidyAndLibreOfficeReadsTheText) {
    const bool tidy = wbtest::HaveTool("tidy");
    const bool soffice = wbtest::HaveTool("soffice");
    if (!tidy && !soffice) {
        GTEST_SKIP() << "tidy and soffice missing";
    }
    const wbtest::TTempFolder folder;
    const std::string dir = folder.Path().string() + "/";
    TVDStyle style(nullptr);
    test::TRootTestDocument doc(&style);
    FillFullDocument(doc, style);
    struct TCase {
        const char *Name;
        bool CSS;
        TVDSaveOptions Options;
    };
    const TCase cases[] = {
        {"fonts", false, {vdsoUTF8}},
        {"fontsx", false, {vdsoUTF8, vdsoXHTML}},
        {"css", true, {vdsoUTF8}},
        {"cssx", true, {vdsoUTF8, vdsoXHTML}},
        {"cssinline", true, {vdsoUTF8, vdsoInlineCSS}},
        {"cssansi", true, {}},
    };
    std::string files;
    for (const TCase &c : cases) {
        TVDHTMLSaveParams params;
        params.Title = u"Отчёт \"1\" & <2>";
        params.Options = c.Options;
        // The six files share one folder, so the prefix keeps the pictures of one form apart from
        // those of another.
        params.ImagesPrefix = rtl::Utf8ToUtf16(std::string(c.Name) + "_");
        const rtl::UnicodeString file = rtl::Utf8ToUtf16(dir + c.Name + ".html");
        ASSERT_TRUE(c.CSS ? doc.SaveHTMLEx(file, params) : doc.SaveHTML(file, params)) << c.Name;
        files += " '" + dir + c.Name + ".html'";
        if (tidy) {
            // Tidy reports on the error stream, hence the redirection. The filter keeps lines that
            // mention an error, so other warnings do not fail this test.
            const std::string errors = wbtest::RunCommand("tidy -errors -q '" + dir + c.Name +
                                                          ".html' 2>&1 | grep -i error");
            EXPECT_EQ(errors, "") << c.Name;
        }
    }
    if (!soffice) {
        return;
    }
    // A profile inside the temporary folder keeps this run apart from the user's own settings and
    // from a LibreOffice that is already open. The output goes to a subfolder, one text file for
    // each form.
    wbtest::RunCommand("cd '" + dir + "' && soffice -env:UserInstallation=file://" + dir +
                       "lo --headless --convert-to txt:Text --outdir '" + dir + "out'" + files +
                       " > /dev/null 2>&1");
    // Words are compared instead of lines because the layout of the text differs by form. The
    // signs written as entities must come back as plain characters, as in "<знаки>".
    const std::vector<std::string> expected =
        Words("Заголовок отчёта Текст & <знаки> \"кавычки\" выделено 1. первый 2. второй "
              "шапка C a1 b1 c1 конец");
    for (const TCase &c : cases) {
        std::string text = wbtest::FileBytesOrEmpty(dir + "out/" + c.Name + ".txt");
        // Removes the UTF-8 byte order mark, which would otherwise stick to the first word and
        // spoil the comparison.
        if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
            text.erase(0, 3);
        }
        std::vector<std::string> words = Words(text);
        // LibreOffice writes list numbers as "1." or not at all, by form.
        std::vector<std::string> want = expected;
        // The first number decides for both: if "1." is missing, neither number is expected, and
        // if it is there, "2." has to be there too.
        if (std::find(words.begin(), words.end(), "1.") == words.end()) {
            want.erase(std::remove(want.begin(), want.end(), "1."), want.end());
            want.erase(std::remove(want.begin(), want.end(), "2."), want.end());
        }
        EXPECT_EQ(words, want) << c.Name << ":\n" << text;
    }
    if (!HasFailure()) {
        std::filesystem::remove_all(dir);
    }
}

// Nested lists right inside their parents' list elements and raw Cyrillic letters in link
// addresses: tidy warned "missing <li>" and "escaping malformed URI reference" in every form.
TEST(HTMLExportReaders, NestedListsAndLinksPassTidyInEveryForm) {
    if (!wbtest::HaveTool("tidy")) {
        GTEST_SKIP() << "tidy is missing";
    }
    TVDStyle style(nullptr);
    test::TRootTestDocument doc(&style);
    TVDListLevelCollection &levels = style.GetListStyles().Add().GetLevels();
    levels.Add().SetListType(vdlstDecimal);
    levels.Add().SetListType(vdlstUpperRoman);
    TFontInfo &link = style.GetTextStyles().Add();
    link.SetJump(true);
    // Goes down a level and back twice and ends at level 0, so a nested list is closed both before
    // a following item and before the last one.
    for (const int32_t level : {0, 1, 1, 0, 1, 0}) {
        doc.SetListMarkerInfo(-1, 0, level, 1, 0, false);
        doc.AddNL(u"пункт", 0, -1);
    }
    doc.AddNL(u"Статья ", 0, 0);
    doc.AddNLTag(u"об ЭКГ", link.GetIndex(), -1, u"https://ru.wikipedia.org/wiki/ЭКГ");
    const wbtest::TTempFolder folder;
    const struct {
        bool CSS;
        // Both writers, each with UTF-8, with UTF-8 as XHTML, and with no options.
        TVDSaveOptions Options;
    } cases[] = {{false, {vdsoUTF8}}, {false, {vdsoUTF8, vdsoXHTML}}, {false, {}},
                 {true, {vdsoUTF8}},  {true, {vdsoUTF8, vdsoXHTML}},  {true, {}}};
    for (const auto &c : cases) {
        TVDHTMLSaveParams params;
        params.Title = u"T";
        params.Options = c.Options;
        // The cases write to the same file one after the other, so tidy has to run inside the
        // loop, before the next case replaces it.
        const std::string file = (folder / "list.html").string();
        ASSERT_TRUE(c.CSS ? doc.SaveHTMLEx(rtl::Utf8ToUtf16(file), params)
                          : doc.SaveHTML(rtl::Utf8ToUtf16(file), params));
        // The output is kept unfiltered, because the messages searched for below include warnings,
        // which a filter for errors would drop.
        const std::string tidy = wbtest::RunCommand("tidy -errors -q '" + file + "' 2>&1");
        for (const char *fault : {"Error", "missing <li>", "malformed URI", "not inside"}) {
            EXPECT_EQ(tidy.find(fault), std::string::npos) << c.CSS << "\n" << tidy;
        }
    }
}

TEST(HTMLExportViewer, TheViewerWritesItsColourAndMarginsAndKeepsTheSavingState) {
    TVDStyle style(nullptr);
    TViziVodu v(nullptr);
    v.SetStyle(&style);
    // The colour value holds red in its lowest byte, so 0x0000FF is red and is written as
    // "#ff0000".
    v.SetColor(0x0000FF);
    // Only the left margin is changed; the expected body tag shows 5, the viewer's default, for
    // the other three.
    v.LeftMargin = 7;
    v.AddNL(u"x", 0, 0);
    // A value left from earlier work, so that the 0 expected after the save shows that the export
    // resets the number.
    v.imgSaveNo = 5;
    TVDMemoryStream stream;
    ASSERT_TRUE(v.SaveHTMLToStream(stream, u"", u"T", u"img", {vdsoFirstOnly}));
    EXPECT_NE(wbtest::StreamBytes(stream).find("<body bgcolor=\"#ff0000\" leftmargin=7 topmargin=5 "
                                               "rightmargin=5 bottommargin=5>"),
              std::string::npos)
        << wbtest::StreamBytes(stream);
    EXPECT_EQ(v.imgSavePrefix, u"img");
    EXPECT_EQ(v.imgSaveNo, 0);
    EXPECT_EQ(v.CurrentFileColor, 0x0000FF);
}

namespace {

// A document whose application adds a comment before and after every paragraph.
class TParaCodeDocument : public test::TRootTestDocument {
public:
    using TRootTestDocument::TRootTestDocument;
    // Gives the same code for any paragraph, one text at its start and another at its end. The
    // opening text holds a Cyrillic letter, because ASCII alone would look the same in each
    // encoding.
    rtl::UnicodeString GetParaHTMLCode(TCustomVDData *, int32_t, bool paraStart, bool) override {
        return paraStart ? u"<!--\u0416-->" : u"<!--/-->";
    }
};

} // namespace

// The application's paragraph code is written in the file's encoding, around each paragraph.
TEST(HTMLExportParaCode, TheApplicationsCodeStandsAroundEachParagraphInTheFilesEncoding) {
    TVDStyle style(nullptr);
    // Sets the code page used when the file is not UTF-8. The letter U+0416 is the single byte C6
    // in code page 1251 and the two bytes D0 96 in UTF-8, which is how the two cases differ.
    style.SetDefCodePage(1251);
    TParaCodeDocument doc(&style);
    doc.AddNL(u"a", 0, 0);
    const struct {
        TVDSaveOptions Options;
        const char *Start;
    } cases[] = {{{vdsoUTF8}, "<!--\xD0\x96-->"}, {{}, "<!--\xC6-->"}};
    for (const auto &c : cases) {
        for (TForm form : {TForm::Fonts, TForm::CSS}) {
            const std::string html = Save(doc, form, c.Options + TVDSaveOptions{vdsoMiddleOnly});
            // Each search starts where the one before it ended, so finding the three pieces also
            // proves their order: opening code, text, closing code.
            const size_t start = html.find(c.Start), text = html.find('a', start);
            ASSERT_NE(start, std::string::npos) << html;
            EXPECT_NE(text, std::string::npos) << html;
            EXPECT_NE(html.find("<!--/-->", text), std::string::npos) << html;
        }
    }
}
