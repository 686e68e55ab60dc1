// The DOCX package: its parts, relationships and content types in order, the parts that only
// some documents have (numbering, notes, media), the body's paragraphs, runs, lists, tables,
// pictures and notes where their markup is fixed, and the viewer's saving to a file.
#include "vizivodu/formats/ooxml/VDDocXPackage.h"

#include "vizivodu/document/VDFieldItems.h"
#include "vizivodu/document/VDItem_Bullet.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSidenotes.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Templates.h"
#include "vizivodu/styles/VDStyle_Text.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/StyleTestSupport.h"
#include "tests/vizivodu/formats/ooxml/DocXTestSupport.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImgList.h"
#include "platform/gfx/JPEGImage.h"
#include "platform/gfx/Metafile.h"

#include "platform/gfx/Picture.h"

#include <gtest/gtest.h>

namespace vizivodu {
namespace {

using test::EntryText;
using test::SaveDocXBytes;
using test::UnpackEntries;
using TEntries = std::vector<std::pair<std::string, std::string>>;

// The declaration ends with a line break, and a part compared whole against this prefix has no
// other one: the rest of its markup follows without breaks or indentation.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
// Common head of the relationship types. The tests append the last segment, such as image or
// fontTable, so an expected relationship stays readable.
const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The names keep the order in which the entries were unpacked, so comparing the result with a
// vector checks the order of the parts as well as which parts there are.
std::vector<std::string> Names(const TEntries &entries) {
    std::vector<std::string> names;
    for (const auto &entry : entries) {
        names.push_back(entry.first);
    }
    return names;
}

// The markup between <w:body> and the section end of the main part.
std::string Body(const TEntries &entries) {
    // The start is the first opening tag and the end is the last closing one. The 8 is the length
    // of the opening tag, skipped so that the result begins with the first block of the body. An
    // absent tag gives an empty string, the same result as an empty body, which matters to a test
    // that expects nothing.
    const std::string doc = EntryText(entries, "word/document.xml");
    const size_t start = doc.find("<w:body>");
    const size_t end = doc.rfind("</w:body>");
    return start == std::string::npos || end == std::string::npos
               ? std::string()
               : doc.substr(start + 8, end - start - 8);
}

// Fixture of the package tests: a test fills Style and Doc, calls Save, and looks up parts by name
// in the entries it returns. GoogleTest builds a new fixture object for each test, so styles added
// in one test do not shift the indexes or list numbers expected in another.
class DocXPackage : public ::testing::Test {
protected:
    DocXPackage() : Style(nullptr), Doc(&Style) {}

    // Saves Doc as it stands and unpacks the bytes. The flag starts as false, so a save that does
    // not report success fails the test. The check is an EXPECT because an ASSERT cannot be used
    // in a function that returns a value; the entries are returned even after a failure.
    TEntries Save() {
        bool ok = false;
        const TEntries entries = UnpackEntries(SaveDocXBytes(Doc, &ok));
        EXPECT_TRUE(ok);
        return entries;
    }

    // Style is declared before Doc because Doc is given its address: members are built in this
    // order and destroyed in reverse, so the style is there for the whole life of the document.
    TVDStyle Style;
    test::TTestDocument Doc;
};

// Pins the smallest package: the list of names is compared whole, so a numbering, notes or media
// part appearing for a document that has none of these fails here, as does a change of order.
TEST_F(DocXPackage, PartsRelationshipsAndContentTypesOfAPlainDocument) {
    Doc.AddNL(u"a", 0, 0);
    const TEntries entries = Save();
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"word/settings.xml", "word/document.xml",
                                                        "word/fontTable.xml", "word/styles.xml",
                                                        "word/_rels/document.xml.rels",
                                                        "_rels/.rels", "[Content_Types].xml"}));
    // The whole part is compared, so the ids, their order and the absence of further relationships
    // are all fixed. Targets are relative to the word folder, where the main part lies.
    EXPECT_EQ(EntryText(entries, "word/_rels/document.xml.rels"),
              kDecl +
                  "<Relationships "
                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rIdFT\" Type=\"" +
                  kRel +
                  "fontTable\" Target=\"fontTable.xml\"/><Relationship Id=\"rIdSt\" Type=\"" +
                  kRel + "styles\" Target=\"styles.xml\"/><Relationship Id=\"rIdSet\" Type=\"" +
                  kRel + "settings\" Target=\"settings.xml\"/></Relationships>");
    // The package's own relationships lead a reader to the main part; here the target is relative
    // to the root of the package and so includes the word folder.
    EXPECT_EQ(EntryText(entries, "_rels/.rels"),
              kDecl +
                  "<Relationships "
                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"" +
                  kRel + "officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    // Shared head of the four override types, to which document.main, styles, fontTable and
    // settings are added.
    const std::string wml = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
    // Defaults by extension come first, then the overrides by part name. The order of the
    // overrides differs from the order in which the parts are stored, so the two lists have to be
    // kept in step by name, not by position.
    EXPECT_EQ(EntryText(entries, "[Content_Types].xml"),
              kDecl +
                  "<Types "
                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                  "<Default Extension=\"rels\" "
                  "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                  "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                  "<Override PartName=\"/word/document.xml\" ContentType=\"" +
                  wml +
                  "document.main+xml\"/><Override PartName=\"/word/styles.xml\" "
                  "ContentType=\"" +
                  wml + "styles+xml\"/><Override PartName=\"/word/fontTable.xml\" ContentType=\"" +
                  wml +
                  "fontTable+xml\"/><Override PartName=\"/word/settings.xml\" ContentType=\"" +
                  wml + "settings+xml\"/></Types>");
}

// With no templates in the style, the part still declares one default paragraph style with the id
// 0. Sizes are in half points, so 20 is 10 points, and a line value of 240 with the auto rule is
// single spacing.
TEST_F(DocXPackage, StylesWithoutTemplatesAreTheDefaultsAndNormal) {
    Doc.AddNL(u"a", 0, 0);
    EXPECT_EQ(EntryText(Save(), "word/styles.xml"),
              kDecl +
                  "<w:styles "
                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                  "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                  "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" "
                  "w:hAnsi=\"Arial\" w:cs=\"Arial\"/><w:sz w:val=\"20\"/><w:szCs "
                  "w:val=\"20\"/></w:rPr></w:rPrDefault>"
                  "<w:pPrDefault><w:pPr><w:widowControl w:val=\"0\"/><w:spacing w:after=\"0\" "
                  "w:before=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault>"
                  "</w:docDefaults><w:style w:type=\"paragraph\" w:default=\"1\" "
                  "w:styleId=\"0\"><w:name w:val=\"Normal\"/><w:qFormat/></w:style>"
                  "</w:styles>");
}

// Normal (a paragraph template by its name), a paragraph-and-text template built on it and a
// character template:
// the styles part names each, and the body's paragraphs and runs refer to their templates.
TEST_F(DocXPackage, TemplatesAreNamedStylesThatParagraphsAndRunsReferTo) {
    TVDStyleTemplateCollection &templates = Style.GetStyleTemplates();
    TVDStyleTemplate &normal = templates.Add();
    normal.SetName(u"Normal");
    // The set of valid properties decides what the template writes: Normal has just the size here,
    // and its style element below carries a size and no font. The 12 points set next become 24
    // half points.
    normal.ValidTextProperties = {vdfiSize};
    normal.GetTextStyle().SetSize(12);
    TVDStyleTemplate &quote = templates.Add();
    quote.SetName(u"Quote");
    // The parent and the following style are given by template id and come out as basedOn and next
    // with the value 0, the style id written for Normal.
    quote.SetParentId(normal.GetId());
    quote.SetNextId(normal.GetId());
    quote.ValidParaProperties = {vdpiAlignment};
    quote.GetParaStyle().SetAlignment(vdaCenter);
    TVDStyleTemplate &strong = templates.Add();
    strong.SetName(u"Strong & bold");
    // A text template is written as a single character style, c2. Quote keeps the kind it was
    // created with and is written as a pair instead: the paragraph style 1 and the character style
    // c1, each linking to the other.
    strong.SetKind(vdstkText);
    // Without quick access the style has no qFormat element, as the expected markup of c2 shows;
    // the other two templates keep theirs.
    strong.SetQuickAccess(false);
    strong.ValidTextProperties = {vdfiBold};
    strong.GetTextStyle().SetStyle({gfx::fsBold});
    // Style already has one paragraph style and one text style, both at index 0, so the ones added
    // here are at index 1, which the calls below and the document's items use.
    Style.GetParaStyles().Add().SetStyleTemplateId(quote.GetId());
    Style.GetTextStyles().Add().SetStyleTemplateId(strong.GetId());
    // The template id set above makes the reference; applying the template gives the style the
    // template's properties too. Both are done, so that a style and its template agree when the
    // document is saved.
    TVDStyleTemplate::ApplyToParaStyle(&quote, Style.GetParaStyles().GetItem(1));
    TVDStyleTemplate::ApplyToTextStyle(&strong, Style.GetTextStyles().GetItem(1), nullptr);
    // Style templates are turned on for the document before it is saved; the references checked at
    // the end depend on the document working with templates.
    Doc.StyleTemplates = true;
    Doc.AddNL(u"quoted", 0, 1);
    // The arguments are the text, the text style and the paragraph style. A paragraph style of -1
    // starts no new paragraph, so this run joins the quoted one.
    Doc.AddNL(u"strong", 1, -1);
    const TEntries entries = Save();
    const std::string styles = EntryText(entries, "word/styles.xml");
    const size_t first = styles.find("</w:docDefaults>");
    // The test has to stop here if the mark is missing: adding 16 to npos wraps round to 15, and
    // the comparison would then start at a meaningless place.
    ASSERT_NE(first, std::string::npos) << styles;
    // The 16 is the length of the closing docDefaults tag, so the comparison covers all styles
    // after the defaults, to the end of the part.
    EXPECT_EQ(styles.substr(first + 16),
              "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"0\"><w:name "
              "w:val=\"Normal\"/><w:qFormat/><w:rPr><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>"
              "</w:rPr></w:style>"
              "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"def\"><w:name "
              "w:val=\"Default Paragraph Font\"/><w:uiPriority w:val=\"1\"/><w:semiHidden/>"
              "<w:unhideWhenUsed/></w:style>"
              "<w:style w:type=\"paragraph\" w:styleId=\"1\"><w:name w:val=\"Quote\"/>"
              "<w:basedOn w:val=\"0\"/><w:next w:val=\"0\"/><w:link w:val=\"c1\"/><w:qFormat/>"
              "<w:pPr><w:jc w:val=\"center\"/></w:pPr></w:style>"
              "<w:style w:type=\"character\" w:styleId=\"c1\"><w:name w:val=\"Quote "
              "Text\"/><w:basedOn w:val=\"def\"/><w:link w:val=\"1\"/><w:qFormat/></w:style>"
              "<w:style w:type=\"character\" w:styleId=\"c2\"><w:name w:val=\"Strong &amp; "
              "bold\"/><w:basedOn w:val=\"def\"/><w:rPr><w:b/><w:bCs/></w:rPr></w:style>"
              "</w:styles>");
    const std::string body = Body(entries);
    // The searches include the opening of the properties element, so they also check that the
    // style reference is the first property, where the schema wants it.
    EXPECT_NE(body.find("<w:pPr><w:pStyle w:val=\"1\"/>"), std::string::npos) << body;
    EXPECT_NE(body.find("<w:rPr><w:rStyle w:val=\"c2\"/>"), std::string::npos) << body;
}

// Pins the join of items into paragraphs: the second item has paragraph number -1 and becomes a
// second run of the first paragraph, while the third starts its own.
TEST_F(DocXPackage, AParagraphOfRunsIsPinned) {
    Doc.AddNL(u" a<b>", 0, 0);
    Doc.AddNL(u"c", 0, -1);
    Doc.AddNL(u"d e", 0, 0);
    // Paragraph style 0 carries its single line spacing.
    const std::string p = "<w:p><w:pPr><w:spacing w:lineRule=\"auto\" w:line=\"240\"/></w:pPr>";
    // The leading space needs xml:space, without which a reader may drop it; the space inside the
    // last text needs nothing. The angle brackets are escaped. The comparison is of the whole
    // body, so no stray run or paragraph can slip in.
    EXPECT_EQ(Body(Save()), p +
                                "<w:r><w:t xml:space=\"preserve\"> a&lt;b&gt;</w:t></w:r>"
                                "<w:r><w:t>c</w:t></w:r></w:p>" +
                                p + "<w:r><w:t>d e</w:t></w:r></w:p>");
}

// Text in code styles: markup of its own outside runs, markup inside a run of the style's
// properties, and code for another format left out as an empty run.
TEST_F(DocXPackage, CodeStylesWriteTheirMarkupOrNothing) {
    // Adds a text style with the given options and returns its index, which is what AddNL takes.
    const auto codeStyle = [this](TVDTextOptions options) {
        TFontInfo &style = Style.GetTextStyles().Add();
        style.SetOptions(options);
        return style.GetIndex();
    };
    const int32_t docx = codeStyle({vdteoDocXCode});
    const int32_t inRun = codeStyle({vdteoDocXInRunCode});
    const int32_t html = codeStyle({vdteoHTMLCode});
    // Bold gives the in-run code a property to carry, so the check can tell that its run is
    // written with the properties of its style.
    Style.GetTextStyles().GetItem(inRun).SetStyle({gfx::fsBold});
    Doc.AddNL(u"a", 0, 0);
    Doc.AddNL(u"<w:r><w:t>x</w:t></w:r>", docx, -1);
    Doc.AddNL(u"<w:tab/>", inRun, -1);
    Doc.AddNL(u"<b>h</b>", html, -1);
    const std::string body = Body(Save());
    // The code text stands directly between two runs with no run of its own round it. The next run
    // is the one for the in-run code, opened with its bold property.
    EXPECT_NE(body.find("<w:r><w:t>a</w:t></w:r><w:r><w:t>x</w:t></w:r><w:r><w:rPr><w:b/>"),
              std::string::npos)
        << body;
    // The tab markup stands where the text element would be, inside the run. After it comes the
    // run left by the HTML code, with neither properties nor text.
    EXPECT_NE(body.find("</w:rPr><w:tab/></w:r><w:r></w:r></w:p>"), std::string::npos) << body;
    // An escaped bracket anywhere would mean that code was written as visible text. The next check
    // covers the HTML itself; the bold property of the run is spelled w:b and does not match it.
    EXPECT_EQ(body.find("&lt;"), std::string::npos) << body;
    EXPECT_EQ(body.find("<b>"), std::string::npos) << body;
}

// Mended: a page break was a paragraph of its own holding the break, which cost LibreOffice a
// blank page where the page before was nearly full. It goes with the paragraph it comes before
// (w:pageBreakBefore), as LibreOffice writes it; a table's with its first cell, as a row's does.
TEST_F(DocXPackage, ALineBreakIsARunAndAPageBreakGoesWithItsParagraph) {
    Doc.AddNL(u"a", 0, 0);
    Doc.AddNL(u"b", 0, 0);
    // The second item was added with paragraph number 0, which alone would start a paragraph.
    // Marking it as a line break keeps it in the first paragraph, after a run holding just the
    // break.
    Doc.GetItem(1)->SetBR(true);
    Doc.AddNL(u"c", 0, 0);
    Doc.GetItem(2)->SetPageBreakBefore(true);
    const std::string p = "<w:p><w:pPr><w:spacing w:lineRule=\"auto\" w:line=\"240\"/></w:pPr>";
    // The page break is a property of the third paragraph and stands before its spacing, as the
    // schema orders them. Since the whole body is compared, no extra paragraph is left for the
    // break.
    EXPECT_EQ(Body(Save()), p + "<w:r><w:t>a</w:t></w:r><w:r><w:br/></w:r>"
                                "<w:r><w:t>b</w:t></w:r></w:p>"
                                "<w:p><w:pPr><w:pageBreakBefore/><w:spacing w:lineRule=\"auto\" "
                                "w:line=\"240\"/></w:pPr><w:r><w:t>c</w:t></w:r></w:p>");
}

TEST_F(DocXPackage, ATablesPageBreakGoesWithItsFirstCell) {
    // The break is set in one of two places, on the first row or on the table item itself, and the
    // same result is expected from both.
    for (const bool rowBreak : {false, true}) {
        SCOPED_TRACE(rowBreak);
        // The two passes share the fixture's document, so it is emptied first; the table then
        // stands at index 1 again.
        Doc.Clear();
        Doc.AddNL(u"a", 0, 0);
        auto table = TVDTableItemInfo::CreateEx(1, 2, &Doc);
        for (int32_t c = 0; c < 2; ++c) {
            // The cell is emptied before its text is added, so that the text is its sole item and
            // the place of the break in the markup is predictable.
            table->GetCells(0, c)->Clear();
            table->GetCells(0, c)->AddNL(c == 0 ? u"first" : u"second", 0, 0);
        }
        table->GetRows().Get(0)->PageBreakBefore = rowBreak;
        Doc.AddItem(u"", std::move(table));
        // Set on the item when it is not set on the row, so exactly one of the two breaks is
        // present in a pass.
        Doc.GetItem(1)->SetPageBreakBefore(!rowBreak);
        const std::string body = Body(Save());
        EXPECT_EQ(body.find("w:type=\"page\""), std::string::npos) << body;
        // The break must lie after the first cell opens and before that cell's text. If it is
        // missing, npos is the largest possible value and the first comparison fails.
        const size_t first = body.find("<w:t>first</w:t>");
        const size_t pageBreak = body.find("<w:pageBreakBefore/>");
        EXPECT_LT(pageBreak, first) << body;
        EXPECT_GT(pageBreak, body.find("<w:tc>")) << body;
        // A second match would put a break in the other cell as well, so there has to be just one.
        EXPECT_EQ(body.find("<w:pageBreakBefore/>", pageBreak + 1), std::string::npos) << body;
    }
}

// A bookmark name may not hold a space, so it is replaced. The checkpoint is a position and not a
// range: the bookmark's start and end stand together, in front of the run that follows, and ids
// count from 0.
TEST_F(DocXPackage, ACheckpointWithASpaceIsABookmarkWithAnUnderscore) {
    Doc.AddNL(u"a", 0, 0);
    Doc.AddNamedCheckpointExTag(u"two words", false, {});
    Doc.AddNL(u"b", 0, -1);
    const std::string body = Body(Save());
    EXPECT_NE(body.find("<w:bookmarkStart w:id=\"0\" w:name=\"two_words\"/>"
                        "<w:bookmarkEnd w:id=\"0\"/><w:r><w:t>b</w:t></w:r>"),
              std::string::npos)
        << body;
}

TEST_F(DocXPackage, ASymbolFontRunWritesOneSymbolPerCharacter) {
    TFontInfo &symbol = Style.GetTextStyles().Add();
    symbol.SetFontName(u"Symbol");
    // Character set 2 is the Windows symbol set, in which character codes select glyphs of the
    // font and are not letters.
    symbol.SetCharset(2);
    Doc.AddNL(u"ab", Style.GetTextStyles().GetCount() - 1, 0);
    const std::string body = Body(Save());
    // The codes are hexadecimal with four digits: a is 61 and b is 62, padded to 0061 and 0062.
    // Both symbols are in one run, as the closing tag after the second shows.
    EXPECT_NE(body.find("<w:sym w:font=\"Symbol\" w:char=\"0061\"/>"
                        "<w:sym w:font=\"Symbol\" w:char=\"0062\"/></w:r>"),
              std::string::npos)
        << body;
    EXPECT_EQ(body.find("<w:t>"), std::string::npos);
}

// The RTF reader stores level 1's placeholder as "%s" (the argument after the last one): it was
// written as text, and LibreOffice showed "%s." for every number.
TEST_F(DocXPackage, EveryPlaceholderOfALevelIsANumber) {
    // A placeholder without a number takes the argument after the last one used. In the second
    // format the explicit 0 gives level 1, and the bare one after it gives level 2. In the third,
    // the doubled percent sign is a literal one and the placeholder after it is the first, so the
    // text is a percent sign followed by %1.
    const std::pair<std::u16string, std::string> cases[] = {
        {u"%s.", "<w:lvlText w:val=\"%1.\"/>"},
        {u"%0:s.%s)", "<w:lvlText w:val=\"%1.%2)\"/>"},
        {u"%%%s", "<w:lvlText w:val=\"%%1\"/>"},
    };
    for (const auto &[format, expected] : cases) {
        // Lists from earlier passes stay in the style. The expected texts differ from each other
        // up to their closing quotes, so a pass cannot be satisfied by an earlier list.
        TVDListInfo &list = Style.GetListStyles().Add();
        TVDListLevel &level = list.GetLevels().Add();
        level.SetListType(vdlstDecimal);
        level.SetFormatString(format);
        Doc.Clear();
        // The marker starts the paragraph and takes the list's index, the level and the start
        // value; the text after it is added with -1 to stay in the marker's paragraph.
        Doc.AddItem(u"", std::make_unique<TVDMarkerItemInfo>(&Doc, list.GetIndex(), 0, 1, false));
        Doc.AddNL(u"one", 0, -1);
        const std::string numbering = EntryText(Save(), "word/numbering.xml");
        EXPECT_NE(numbering.find(expected), std::string::npos) << numbering;
    }
}

// Follows one list through the parts it touches: its definition and instances in the numbering
// part, the references from the paragraphs, and the relationship and content type that make the
// part known.
TEST_F(DocXPackage, AListHasANumberingPartAndNumberedParagraphs) {
    TVDListInfo &list = Style.GetListStyles().Add();
    TVDListLevel &level = list.GetLevels().Add();
    level.SetListType(vdlstDecimal);
    level.SetFormatString(u"%0:s.");
    level.SetLeftIndent(24);
    level.SetMarkerIndent(0);
    // A second level of another kind shows which level is repeated when the list is filled up to
    // nine.
    list.GetLevels().Add().SetListType(vdlstBullet);
    Doc.AddItem(u"", std::make_unique<TVDMarkerItemInfo>(&Doc, 0, 0, 1, false));
    Doc.AddNL(u"one", 0, -1);
    // This marker restarts the list at 5. A paragraph has no place for a start value, so the
    // restart needs a numbering instance of its own with an override.
    Doc.AddItem(u"", std::make_unique<TVDMarkerItemInfo>(&Doc, 0, 0, 5, true));
    Doc.AddNL(u"two", 0, -1);
    const TEntries entries = Save();
    const std::string numbering = EntryText(entries, "word/numbering.xml");
    // The levels mix numbers with bullets, which gives the hybrid kind. The placeholder of the
    // format has become %1, since levels are counted from 1 in the level text.
    EXPECT_NE(numbering.find("<w:abstractNum w:abstractNumId=\"0\"><w:multiLevelType "
                             "w:val=\"hybridMultilevel\"/><w:lvl w:ilvl=\"0\"><w:start "
                             "w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText "
                             "w:val=\"%1.\"/><w:lvlJc w:val=\"left\"/>"),
              std::string::npos)
        << numbering;
    // Nine levels for a list of two; the last ones repeat level 1.
    EXPECT_NE(numbering.find("<w:lvl w:ilvl=\"8\"><w:numFmt w:val=\"bullet\"/>"),
              std::string::npos);
    // Both instances refer to the one definition; the second overrides the start of level 0.
    // Instance ids begin at 1 because 0 means no numbering. The closing tag at the end shows that
    // no further instance follows.
    EXPECT_NE(numbering.find("<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
                             "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"0\"/><w:lvlOverride "
                             "w:ilvl=\"0\"><w:startOverride w:val=\"5\"/></w:lvlOverride>"
                             "</w:num></w:numbering>"),
              std::string::npos)
        << numbering;
    // The two paragraphs have the same level and differ in the instance they name, which is how
    // the second one comes to show 5.
    const std::string body = Body(entries);
    EXPECT_NE(body.find("<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"2\"/></w:numPr>"),
              std::string::npos);
    // A part that is stored but not related, or has no content type, would be ignored or rejected
    // by a reader, so both entries are checked.
    EXPECT_NE(EntryText(entries, "word/_rels/document.xml.rels")
                  .find("<Relationship Id=\"rIdNm\" Type=\"" + kRel +
                        "numbering\" Target=\"numbering.xml\"/>"),
              std::string::npos);
    EXPECT_NE(EntryText(entries, "[Content_Types].xml").find("/word/numbering.xml"),
              std::string::npos);
}

// The kind of a list by its levels, and a marker standing left of its text as a hanging indent
// (18 points: 360 twentieths of a point in a twips sheet).
TEST_F(DocXPackage, AListsKindFollowsItsLevelsAndAMarkerLeftOfTheTextHangs) {
    // With the style in twips the lengths are written as they are set, so the expected numbers
    // below are the ones given here.
    Style.SetUnits(vdstuTwips);
    // Two levels that are both numbers or both bullets make a multilevel list, one number level a
    // single-level one, and bullets mixed with numbers a hybrid. A list without levels is written
    // as hybrid too.
    const struct {
        std::vector<TVDListType> Levels;
        const char *Kind;
    } cases[] = {
        {{}, "hybridMultilevel"},
        {{vdlstDecimal}, "singleLevel"},
        {{vdlstDecimal, vdlstLowerRoman}, "multilevel"},
        {{vdlstBullet, vdlstBullet}, "multilevel"},
        {{vdlstBullet, vdlstUpperAlpha}, "hybridMultilevel"},
    };
    for (const auto &c : cases) {
        TVDListInfo &list = Style.GetListStyles().Add();
        for (TVDListType type : c.Levels) {
            TVDListLevel &level = list.GetLevels().Add();
            level.SetListType(type);
            level.SetLeftIndent(720);
            level.SetMarkerIndent(360);
        }
    }
    // No paragraph uses these lists, and they are expected in the numbering part all the same: it
    // describes the lists of the style, not just those in use.
    Doc.AddNL(u"a", 0, 0);
    const std::string numbering = EntryText(Save(), "word/numbering.xml");
    // The id of a definition is the index of the list in the style, so the case index can be used
    // for both.
    for (size_t l = 0; l < std::size(cases); ++l) {
        EXPECT_NE(numbering.find("<w:abstractNum w:abstractNumId=\"" + std::to_string(l) +
                                 "\"><w:multiLevelType w:val=\"" + cases[l].Kind + "\"/>"),
                  std::string::npos)
            << l << "\n"
            << numbering;
    }
    // The text stands at 720 and the marker at 360, so the first line hangs by the difference, 720
    // - 360 = 360.
    EXPECT_NE(numbering.find("<w:ind w:left=\"720\" w:hanging=\"360\"/>"), std::string::npos)
        << numbering;
}

// A paragraph style's properties are made once per body; a list paragraph of that style still
// leaves out the indents its list level sets, before and after a plain paragraph of it.
TEST_F(DocXPackage, AListParagraphAndAPlainOneOfOneStyleKeepTheirOwnIndents) {
    // The 30 pixels of the paragraph style are 450 twips, 15 to a pixel at 96 pixels per inch. The
    // list level has 24, so its indent cannot be mistaken for this one.
    Style.GetParaStyles().GetItem(0).SetLeftIndent(30);
    TVDListLevel &level = Style.GetListStyles().Add().GetLevels().Add();
    level.SetListType(vdlstBullet);
    level.SetLeftIndent(24);
    Doc.AddNL(u"plain", 0, 0);
    Doc.AddItem(u"", std::make_unique<TVDMarkerItemInfo>(&Doc, 0, 0, 1, false));
    Doc.AddNL(u"listed", 0, -1);
    Doc.AddNL(u"plain again", 0, 0);
    const std::string body = Body(Save());
    std::vector<std::string> paras;
    // Cuts the body into paragraphs, from one opening tag to the next. The search text includes
    // the closing bracket and so does not match the paragraph properties. For the last paragraph
    // the length is npos, which takes the rest of the body.
    for (size_t at = body.find("<w:p>"); at != std::string::npos;) {
        const size_t next = body.find("<w:p>", at + 1);
        paras.push_back(body.substr(at, next == std::string::npos ? next : next - at));
        at = next;
    }
    // Stops the test before the paragraphs are indexed if there are not three of them.
    ASSERT_EQ(paras.size(), 3u) << body;
    const std::string indent = "<w:ind w:left=\"450\"";
    EXPECT_NE(paras[0].find(indent), std::string::npos) << paras[0];
    // An indent written in the paragraph itself would override the one from its list level, so it
    // must be missing here. The third paragraph shows that leaving it out once does not affect
    // later ones of the same style.
    EXPECT_EQ(paras[1].find(indent), std::string::npos) << paras[1];
    EXPECT_NE(paras[1].find("<w:numPr>"), std::string::npos) << paras[1];
    EXPECT_NE(paras[2].find(indent), std::string::npos) << paras[2];
}

TEST_F(DocXPackage, ATableWithMergedCellsIsPinned) {
    auto table = TVDTableItemInfo::CreateEx(2, 2, &Doc);
    for (int32_t r = 0; r < 2; ++r) {
        for (int32_t c = 0; c < 2; ++c) {
            table->GetCells(r, c)->Clear();
            // The letters run by row: a and b in the first, c and d in the second. Row 1, column 0
            // gives a + 2 + 0, which is c.
            table->GetCells(r, c)->AddNL(std::u16string(1, char16_t(u'a' + 2 * r + c)), 0, 0);
        }
    }
    // Joins the two cells of column 0 into one that spans two rows; b and d are left as they were.
    table->MergeCells(0, 0, 1, 2, false);
    // Taken before the table is moved into the document. The move passes on the ownership and
    // leaves the table object where it is, so the reference is still good after saving.
    TVDTableItemInfo &t = *table;
    Doc.AddItem(u"", std::move(table));
    const std::string body = Body(Save());
    const size_t rows = body.find("<w:tr>");
    ASSERT_NE(rows, std::string::npos) << body;
    EXPECT_EQ(body.substr(0, 7), "<w:tbl>");
    EXPECT_NE(body.find("<w:tblGrid><w:gridCol w:w=\""), std::string::npos);
    const std::string tail = body.substr(rows);
    // The upper cell starts the vertical merge. The lower one is still written, with a merge
    // element without a value that continues it, because the rows of the grid need a cell in each
    // place.
    EXPECT_NE(tail.find("<w:tc><w:tcPr><w:vMerge w:val=\"restart\"/>"), std::string::npos) << tail;
    // Merging moved the lower cell's text into the upper one.
    EXPECT_NE(tail.find("<w:r><w:t>a</w:t></w:r></w:p>"), std::string::npos);
    // The c stands before the end of the first cell, so it is now inside the upper one. A missing
    // c gives npos and fails the comparison.
    EXPECT_LT(tail.find("<w:t>c</w:t>"), tail.find("</w:tc>"));
    EXPECT_NE(tail.find("<w:tc><w:tcPr><w:vMerge/>"), std::string::npos);
    // The covered cell has lost its text but holds an empty paragraph, since a cell without one is
    // not valid.
    EXPECT_NE(tail.find("</w:tcPr><w:p/></w:tc>"), std::string::npos) << tail;
    // The table is the last thing in the body: no paragraph is added after it here, unlike in a
    // cell that ends with a table.
    EXPECT_EQ(body.substr(body.size() - 8), "</w:tbl>");
    EXPECT_EQ(t.GetRowCount(), 2);
}

// A table nested in a cell of a document never formatted takes its cell's width, not the
// default 600 pixels, which is wider than the cell (readers clip what passes it).
TEST_F(DocXPackage, ANestedTableOfAnUnformattedDocumentIsNoWiderThanItsCell) {
    auto outer = TVDTableItemInfo::CreateEx(1, 3, &Doc);
    TVDTableCellData &cell = *outer->GetCells(0, 0);
    // The inner table is created with the cell as its parent document, not Doc, because that is
    // where it will be inserted.
    auto inner = TVDTableItemInfo::CreateEx(1, 2, &cell);
    for (int32_t c = 0; c < 2; ++c) {
        inner->GetCells(0, c)->Clear();
        inner->GetCells(0, c)->AddNL(u"x", 0, 0);
    }
    cell.Clear();
    cell.AddItem(u"", std::move(inner));
    Doc.AddItem(u"", std::move(outer));
    const std::string body = Body(Save());
    // Finds an attribute by the text in front of its value and reads the number there; stoi stops
    // at the closing quote. If the text is missing, the expectation fails and 0 is returned, so
    // nothing is read from an invalid position.
    const auto twips = [&body](const std::string &head, size_t from) {
        const size_t at = body.find(head, from);
        EXPECT_NE(at, std::string::npos) << head << "\n" << body;
        return at == std::string::npos ? 0 : std::stoi(body.substr(at + head.size()));
    };
    // The grid stands before the rows, so the first column found in the body belongs to the outer
    // table and is the one that holds the nested table.
    const int32_t outerCol = twips("<w:gridCol w:w=\"", 0);
    // The body starts with the outer table at position 0, so searching from 1 finds the nested
    // one.
    const size_t nested = body.find("<w:tbl>", 1);
    ASSERT_NE(nested, std::string::npos) << body;
    const int32_t nestedWidth = twips("<w:tblW w:w=\"", nested);
    // A width of 0 would pass the comparison with the column, so it is ruled out first.
    EXPECT_GT(nestedWidth, 0);
    EXPECT_LE(nestedWidth, outerCol);
}

// Two tables of one cell each, the inner one added as the last item of the outer cell. The
// expected closing tags run from the inner table outwards, with the empty paragraph between the
// inner table and the end of its cell.
TEST_F(DocXPackage, ACellEndingWithATableEndsWithAnEmptyParagraph) {
    auto outer = TVDTableItemInfo::CreateEx(1, 1, &Doc);
    TVDTableCellData &cell = *outer->GetCells(0, 0);
    auto inner = TVDTableItemInfo::CreateEx(1, 1, &cell);
    inner->GetCells(0, 0)->Clear();
    inner->GetCells(0, 0)->AddNL(u"in", 0, 0);
    cell.AddItem(u"", std::move(inner));
    Doc.AddItem(u"", std::move(outer));
    const std::string body = Body(Save());
    // A w:tc must end with a paragraph.
    EXPECT_NE(body.find("</w:tbl><w:p/></w:tc></w:tr></w:tbl>"), std::string::npos) << body;
}

TEST_F(DocXPackage, APictureIsAMediaPartWithItsRelationshipAndContentType) {
    auto bitmap = std::make_unique<gfx::TBitmap>();
    bitmap->SetPixelFormat(gfx::pf24bit);
    bitmap->SetSize(4, 3);
    auto picture = std::make_unique<TVDGraphicItemInfo>(&Doc, std::move(bitmap), vdvaBaseline);
    // Number 0 starts a paragraph with this picture; the second picture has -1 and is placed in
    // the same one.
    picture->ParaNo = 0;
    picture->Alt = u"a \"b\"";
    Doc.AddItem(u"", std::move(picture));
    auto second = std::make_unique<gfx::TBitmap>();
    second->SetSize(2, 2);
    auto right = std::make_unique<TVDGraphicItemInfo>(&Doc, std::move(second), vdvaRight);
    right->ParaNo = -1;
    Doc.AddItem(u"", std::move(right));
    const TEntries entries = Save();
    const std::vector<std::string> names = Names(entries);
    EXPECT_NE(std::find(names.begin(), names.end(), "word/media/img1.png"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "word/media/img2.png"), names.end());
    // The first byte of a PNG signature is not a letter, so the check skips it and compares the
    // three that spell the format.
    EXPECT_EQ(EntryText(entries, "word/media/img1.png").substr(1, 3), "PNG");
    const std::string rels = EntryText(entries, "word/_rels/document.xml.rels");
    EXPECT_NE(rels.find("<Relationship Id=\"prId1\" Type=\"" + kRel +
                        "image\" Target=\"media/img1.png\"/><Relationship Id=\"prId2\""),
              std::string::npos)
        << rels;
    EXPECT_NE(EntryText(entries, "[Content_Types].xml")
                  .find("<Default Extension=\"png\" ContentType=\"image/png\"/>"),
              std::string::npos);
    const std::string body = Body(entries);
    // A picture on the baseline is written inline. At 96 pixels per inch a pixel is 9525 EMU, so 4
    // x 3 pixels are 38100 x 28575.
    EXPECT_NE(body.find("<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" "
                        "distR=\"0\"><wp:extent cx=\"38100\" cy=\"28575\"/>"),
              std::string::npos)
        << body;
    // The alternative text becomes the title, with its quotes escaped for the attribute. The
    // second picture has no such text and no title attribute, which the closing of its element
    // further down shows.
    EXPECT_NE(body.find("<wp:docPr id=\"1\" name=\"Pic 1\" title=\"a &quot;b&quot;\"/>"),
              std::string::npos);
    EXPECT_NE(body.find("<a:blip r:embed=\"prId1\" cstate=\"print\"/>"), std::string::npos);
    EXPECT_NE(body.find("<wp:docPr id=\"2\" name=\"Pic 2\"/>"), std::string::npos);
    // A picture aligned to the right is anchored at that side, and the text wraps on its left.
    EXPECT_NE(body.find("<wp:align>right</wp:align>"), std::string::npos);
    EXPECT_NE(body.find("<wp:wrapSquare wrapText=\"left\"/>"), std::string::npos);
}

// One picture used again (a logo shown twice) was stored again, a media part per use. Pictures
// of the same bytes share one part, and a part relates to it once; another picture has its own.
TEST_F(DocXPackage, APictureUsedAgainIsOneMediaPart) {
    // The first two bitmaps are separate objects of equal size and content, so sharing has to go
    // by the bytes and not by the object. The third is a pixel wider and has to be stored
    // separately.
    for (const int32_t width : {4, 4, 5}) {
        auto picture = std::make_unique<TVDGraphicItemInfo>(
            &Doc, std::make_unique<gfx::TBitmap>(width, 3), vdvaBaseline);
        picture->ParaNo = Doc.ItemCount() == 0 ? 0 : -1;
        Doc.AddItem(u"", std::move(picture));
    }
    const TEntries entries = Save();
    std::vector<std::string> media;
    for (const std::string &name : Names(entries)) {
        if (name.starts_with("word/media/")) {
            media.push_back(name);
        }
    }
    // The whole list of media parts is compared, so a third one for the repeated picture fails
    // here.
    EXPECT_EQ(media, (std::vector<std::string>{"word/media/img1.png", "word/media/img2.png"}));
    const std::string body = Body(entries);
    // Counts the occurrences of a text in the body. The searches include the closing quote, so
    // prId1 would not match an id such as prId10.
    const auto count = [&body](const std::string &word) {
        size_t n = 0;
        for (size_t at = body.find(word); at != std::string::npos; at = body.find(word, at + 1)) {
            ++n;
        }
        return n;
    };
    // Three uses refer to two relationships: the first twice, the second once. The ids follow the
    // stored pictures, not the uses, so prId3 must not exist.
    EXPECT_EQ(count("r:embed=\"prId1\""), 2u) << body;
    EXPECT_EQ(count("r:embed=\"prId2\""), 1u) << body;
    const std::string rels = EntryText(entries, "word/_rels/document.xml.rels");
    EXPECT_NE(rels.find("Id=\"prId2\" Type=\"" + kRel + "image\" Target=\"media/img2.png\""),
              std::string::npos)
        << rels;
    EXPECT_EQ(rels.find("prId3"), std::string::npos) << rels;
}

// A page count's last result was "?", which readers that show it (pandoc, python-docx) printed:
// it is the count of one page, as a page number shows page 1.
TEST_F(DocXPackage, APageCountsResultIsANumber) {
    Doc.AddNL(u"Page ", 0, 0);
    auto count = std::make_unique<TVDPageCountItemInfo>(&Doc, vdpntDefault, 0);
    // AddItem is given no paragraph number, so the item carries its own: -1 puts the field behind
    // the word on the same line.
    count->ParaNo = -1;
    Doc.AddItem(u"", std::move(count));
    const std::string body = Body(Save());
    EXPECT_NE(body.find("<w:fldSimple w:instr=\" NUMPAGES  \\* MERGEFORMAT \"><w:r><w:t>1</w:t>"),
              std::string::npos)
        << body;
}

// A right-to-left paragraph aligned to the right printed on the left and small in LibreOffice:
// in a w:bidi paragraph "left" is the side its lines start from, and runs without a direction of
// their own had neither w:rtl nor the complex-script size that such text is printed in.
TEST_F(DocXPackage, ARightToLeftParagraphStandsAtItsSideInItsSize) {
    // The two paragraphs differ in their alignment alone, so the pair shows that the sides are
    // exchanged both ways and not just set to one fixed value.
    TParaInfo &rtl = Style.GetParaStyles().Add();
    rtl.SetBiDiMode(vdbdRightToLeft);
    rtl.SetAlignment(vdaRight);
    TParaInfo &left = Style.GetParaStyles().Add();
    left.SetBiDiMode(vdbdRightToLeft);
    left.SetAlignment(vdaLeft);
    Doc.AddNL(u"\u05E9\u05DC\u05D5\u05DD", 0, rtl.GetIndex());
    Doc.AddNL(u"\u05E2\u05D5\u05DC\u05DD", 0, left.GetIndex());
    Doc.AddNL(u"plain", 0, 0);
    const std::string body = Body(Save());
    EXPECT_NE(body.find("<w:bidi/>"), std::string::npos) << body;
    // Alignment to the right is written as left, the side where lines of such a paragraph start.
    // The run gets its direction from the paragraph, as text style 0 sets none.
    EXPECT_NE(body.find("<w:jc w:val=\"left\"/></w:pPr><w:r><w:rPr><w:rtl/></w:rPr>"
                        "<w:t>\u05E9"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("<w:jc w:val=\"right\"/></w:pPr><w:r><w:rPr><w:rtl/></w:rPr>"
                        "<w:t>\u05E2"),
              std::string::npos)
        << body;
    // The run of the ordinary paragraph has no properties at all, so the direction does not carry
    // over from the paragraphs before it.
    EXPECT_NE(body.find("<w:r><w:t>plain</w:t></w:r>"), std::string::npos) << body;
}

// The content types name each picture extension once, sorted, metafiles by their image types.
TEST_F(DocXPackage, ContentTypesNameEachPictureKindOnce) {
    const auto add = [this](std::unique_ptr<gfx::TGraphic> graphic) {
        auto picture = std::make_unique<TVDGraphicItemInfo>(&Doc, std::move(graphic), vdvaBaseline);
        // The first picture starts the paragraph and the others join it, so all of them are in one
        // line of the body.
        picture->ParaNo = Doc.ItemCount() == 0 ? 0 : -1;
        Doc.AddItem(u"", std::move(picture));
    };
    const auto metafile = [](bool enhanced) {
        auto bitmap = std::make_unique<gfx::TBitmap>(2, 2);
        auto m = std::make_unique<gfx::TMetafile>();
        m->SetWidth(2);
        m->SetHeight(2);
        {
            // The canvas lives in a block of its own, so that drawing is finished and the canvas
            // gone before the metafile is changed and handed on.
            gfx::TMetafileCanvas canvas(*m);
            canvas.Draw(0, 0, *bitmap);
        }
        m->SetEnhanced(enhanced);
        return m;
    };
    // Five pictures of three kinds are added out of alphabetical order, with two metafiles and two
    // bitmaps, so both the sorting and the removal of repeats are put to the test.
    add(metafile(true));
    add(std::make_unique<gfx::TBitmap>(2, 2));
    add(metafile(true));
    auto jpeg = std::make_unique<gfx::TJPEGImage>();
    jpeg->Assign(gfx::TBitmap(2, 2));
    add(std::move(jpeg));
    add(std::make_unique<gfx::TBitmap>(3, 3));
    const std::string types = EntryText(Save(), "[Content_Types].xml");
    const auto entry = [](const std::string &ext, const std::string &type) {
        return "<Default Extension=\"" + ext + "\" ContentType=\"image/" + type + "\"/>";
    };
    // The picture entries stand between the default for xml and the first override. The match is
    // unbroken, so another entry or a repeated one in between fails.
    EXPECT_NE(types.find("<Default Extension=\"xml\" ContentType=\"application/xml\"/>" +
                         entry("emf", "x-emf") + entry("jpg", "jpg") + entry("png", "png") +
                         "<Override "),
              std::string::npos)
        << types;
}

// The extent is the picture's size at the library's pixels per inch: 4 x 3 pixels at 120 are
// 48 x 36 twips, 635 EMU each.
TEST_F(DocXPackage, APicturesExtentFollowsTheLibrarysPixelsPerInch) {
    // The object has to exist while the document is saved. The same 4 x 3 bitmap gives 38100 x
    // 28575 at 96 pixels per inch, as in the picture test above, so a fixed resolution would be
    // noticed here.
    const test::TPixelsPerInchOverride ppi(120);
    auto bitmap = std::make_unique<gfx::TBitmap>();
    bitmap->SetPixelFormat(gfx::pf24bit);
    bitmap->SetSize(4, 3);
    auto picture = std::make_unique<TVDGraphicItemInfo>(&Doc, std::move(bitmap), vdvaBaseline);
    picture->ParaNo = 0;
    Doc.AddItem(u"", std::move(picture));
    const std::string body = Body(Save());
    EXPECT_NE(body.find("<wp:extent cx=\"30480\" cy=\"22860\"/>"), std::string::npos) << body;
}

// Picture levels declare their pictures as bullets of the numbering part, numbered in list and
// level order; the levels that repeat a list's last one point at its bullet. Two lists showing
// one picture share its media part.
TEST_F(DocXPackage, PictureLevelsAreNumberingPictureBulletsWithTheirMedia) {
    gfx::TPicture picture;
    auto bitmap = std::make_unique<gfx::TBitmap>();
    bitmap->SetPixelFormat(gfx::pf24bit);
    bitmap->SetSize(12, 6);
    picture.SetGraphic(bitmap.get());
    // In the first list the picture is on the second level, behind a number, so a bullet's number
    // cannot be confused with the number of its level.
    TVDListInfo &first = Style.GetListStyles().Add();
    first.GetLevels().Add().SetListType(vdlstDecimal);
    TVDListLevel &pictured = first.GetLevels().Add();
    pictured.SetListType(vdlstPicture);
    pictured.SetPicture(&picture);
    TVDListLevel &single = Style.GetListStyles().Add().GetLevels().Add();
    single.SetListType(vdlstPicture);
    single.SetPicture(&picture);
    Doc.AddItem(u"", std::make_unique<TVDMarkerItemInfo>(&Doc, 0, 1, 1, false));
    Doc.AddNL(u"one", 0, -1);
    Doc.AddItem(u"", std::make_unique<TVDMarkerItemInfo>(&Doc, 1, 0, 1, false));
    Doc.AddNL(u"two", 0, -1);
    const TEntries entries = Save();
    const std::string numbering = EntryText(entries, "word/numbering.xml");
    // Bullet 0 comes from level 1 of the first list and bullet 1 from level 0 of the second: one
    // for each picture level that was set, although both show the same picture.
    for (const std::string bullet : {"0", "1"}) {
        EXPECT_NE(numbering.find("<w:numPicBullet w:numPicBulletId=\"" + bullet +
                                 "\"><w:pict><v:shape id=\"numpic" + bullet + "\" style=\""),
                  std::string::npos)
            << numbering;
    }
    // The second bullet refers to prId1 just as a first use would, since the picture is shared.
    // The definition following it shows that the bullets come before the lists, as the schema
    // requires.
    EXPECT_NE(numbering.find("o:bullet=\"t\"><v:imagedata r:id=\"prId1\" o:title=\"numpic1\"/>"
                             "</v:shape></w:pict></w:numPicBullet><w:abstractNum "),
              std::string::npos)
        << numbering;
    // Begins with the bracket that closes the level's opening tag, so a level number can be put in
    // front and a bullet number behind.
    const std::string picLevel =
        "><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"*\"/><w:lvlPicBulletId w:val=\"";
    EXPECT_NE(numbering.find("<w:lvl w:ilvl=\"1\"" + picLevel + "0\"/>"), std::string::npos)
        << numbering;
    // Level 8 was not set in the list; it repeats the last one set and so points at bullet 0 and
    // needs no bullet of its own.
    EXPECT_NE(numbering.find("<w:lvl w:ilvl=\"8\"" + picLevel + "0\"/>"), std::string::npos);
    EXPECT_NE(numbering.find("<w:lvl w:ilvl=\"0\"" + picLevel + "1\"/>"), std::string::npos);
    const std::vector<std::string> names = Names(entries);
    EXPECT_EQ(std::find(names.begin(), names.end(), "word/media/img2.png"), names.end());
    EXPECT_EQ(EntryText(entries, "word/media/img1.png").substr(1, 3), "PNG");
    // The pictures are shown by the numbering part, so the relationship has to be in that part's
    // own file: relationship ids are looked up in the part that uses them.
    EXPECT_EQ(EntryText(entries, "word/_rels/numbering.xml.rels"),
              kDecl +
                  "<Relationships "
                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"prId1\" Type=\"" +
                  kRel + "image\" Target=\"media/img1.png\"/></Relationships>");
}

// An image list's images are stored once per list and index however many levels, bullets and
// hotspots show them, each part naming the ones it uses by list entry and index.
TEST_F(DocXPackage, ImageListImagesAreStoredOnceAndRelatedFromEachPartThatShowsThem) {
    gfx::TImageList images(nullptr, 16, 8);
    // Two colours make two images of the same size but different content, at index 0 and 1.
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
    Doc.AddItem(u"", std::make_unique<TVDMarkerItemInfo>(&Doc, 0, 0, 1, false));
    Doc.AddNL(u"one", 0, -1);
    Doc.AddItem(u"", std::make_unique<TVDBulletItemInfo>(&Doc, 1, &images, vdvaBaseline));
    Doc.AddItem(u"", std::make_unique<TVDHotspotItemInfo>(&Doc, 1, 0, &images, vdvaBaseline));
    Doc.AddItem(u"", std::make_unique<TVDBulletItemInfo>(&Doc, 0, &images, vdvaBaseline));
    // The list has images 0 and 1, so index 2 lies outside it. This item must neither add a media
    // part nor stop the save.
    Doc.AddItem(u"", std::make_unique<TVDBulletItemInfo>(&Doc, 2, &images, vdvaBaseline));
    const TEntries entries = Save();
    const std::vector<std::string> names = Names(entries);
    // The names are made of the list's entry and the image's index. Image 0 is shown by both the
    // list level and a bullet in the body, and is still stored once.
    EXPECT_EQ(std::count(names.begin(), names.end(), "word/media/bullet0_0.png"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "word/media/bullet0_1.png"), 1);
    EXPECT_EQ(EntryText(entries, "word/media/bullet0_1.png").substr(1, 3), "PNG");
    const std::string numbering = EntryText(entries, "word/numbering.xml");
    EXPECT_NE(numbering.find("<w:numPicBullet w:numPicBulletId=\"0\"><w:pict><v:shape "
                             "id=\"numpic0\" style=\"width:16px;height:8px\" o:bullet=\"t\">"
                             "<v:imagedata r:id=\"prId0_0\" o:title=\"numpic0\"/></v:shape>"
                             "</w:pict></w:numPicBullet>"),
              std::string::npos)
        << numbering;
    EXPECT_NE(numbering.find("<w:lvlText w:val=\"*\"/><w:lvlPicBulletId w:val=\"0\"/>"),
              std::string::npos);
    const std::string relHead =
        kDecl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                "relationships\">";
    // The numbering part shows image 0 alone, so it has one relationship, while the main part
    // below has two. The id prId0_0 appears in both, as ids count per part.
    EXPECT_EQ(EntryText(entries, "word/_rels/numbering.xml.rels"),
              relHead + "<Relationship Id=\"prId0_0\" Type=\"" + kRel +
                  "image\" Target=\"media/bullet0_0.png\"/></Relationships>");
    const std::string mainRels = EntryText(entries, "word/_rels/document.xml.rels");
    // The relationships are in index order, although the bullet with image 1 comes first in the
    // document. They are followed by the end of the list, so nothing is related for index 2.
    EXPECT_NE(mainRels.find("<Relationship Id=\"prId0_0\" Type=\"" + kRel +
                            "image\" Target=\"media/bullet0_0.png\"/><Relationship "
                            "Id=\"prId0_1\" Type=\"" +
                            kRel + "image\" Target=\"media/bullet0_1.png\"/></Relationships>"),
              std::string::npos)
        << mainRels;
    EXPECT_NE(EntryText(entries, "[Content_Types].xml")
                  .find("<Default Extension=\"png\" ContentType=\"image/png\"/>"),
              std::string::npos);
    const std::string body = Body(entries);
    // An image of 16 x 8 pixels at 9525 EMU each is 152400 x 76200.
    EXPECT_NE(body.find("<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" "
                        "distR=\"0\"><wp:extent cx=\"152400\" cy=\"76200\"/>"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("<pic:cNvPr id=\"0\" name=\"bullet0_1.png\"/><pic:cNvPicPr/>"
                        "</pic:nvPicPr><pic:blipFill><a:blip r:embed=\"prId0_1\""),
              std::string::npos);
    EXPECT_NE(body.find("r:embed=\"prId0_0\""), std::string::npos);
    // The index outside the list: an empty run text.
    EXPECT_NE(body.find("<w:r><w:t/></w:r>"), std::string::npos);
}

// Each note has a document of its own, filled by the function passed to AddNote, and its text goes
// to the notes part while the body keeps a reference.
TEST_F(DocXPackage, AFootnoteAndAnEndnoteFillTheirParts) {
    Doc.AddNL(u"a", 0, 0);
    test::AddNote<TVDFootnoteItemInfo>(
        Doc, [](TVDFootnoteItemInfo &n) { n.GetDocument().AddNL(u"foot", 0, 0); });
    test::AddNote<TVDEndnoteItemInfo>(
        Doc, [](TVDEndnoteItemInfo &n) { n.GetDocument().AddNL(u"end", 0, 0); });
    const TEntries entries = Save();
    const std::string body = Body(entries);
    // Footnotes and endnotes are numbered separately, so both references have the id 1.
    EXPECT_NE(body.find("<w:footnoteReference w:id=\"1\"/></w:r>"), std::string::npos) << body;
    EXPECT_NE(body.find("<w:endnoteReference w:id=\"1\"/></w:r>"), std::string::npos);
    const std::string footnotes = EntryText(entries, "word/footnotes.xml");
    // The ids -1 and 0 belong to the two separators, which is why the first real note is number 1.
    EXPECT_NE(footnotes.find("<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:pPr>"
                             "<w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"
                             "</w:pPr><w:r><w:separator/></w:r></w:p></w:footnote>"
                             "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\">"),
              std::string::npos)
        << footnotes;
    // The note's text is written with the same paragraph and run markup as the body. The end of
    // the part follows directly, so there is no other note.
    EXPECT_NE(footnotes.find("<w:footnote w:id=\"1\"><w:p><w:pPr><w:spacing w:lineRule=\"auto\" "
                             "w:line=\"240\"/></w:pPr><w:r><w:t>foot</w:t></w:r></w:p>"
                             "</w:footnote></w:footnotes>"),
              std::string::npos)
        << footnotes;
    EXPECT_NE(
        EntryText(entries, "word/endnotes.xml").find("<w:r><w:t>end</w:t></w:r></w:p></w:endnote>"),
        std::string::npos);
    const std::string rels = EntryText(entries, "word/_rels/document.xml.rels");
    EXPECT_NE(rels.find("Id=\"rIdFn\""), std::string::npos);
    EXPECT_NE(rels.find("Id=\"rIdEn\""), std::string::npos);
}

// A character outside the basic plane is one character as well (it was a number).
TEST_F(DocXPackage, AOneCharacterFormatIsTheFootnotesOwnMark) {
    Doc.AddNL(u"a", 0, 0);
    test::AddNote<TVDFootnoteItemInfo>(Doc, [](TVDFootnoteItemInfo &n) {
        n.FormatString = u"+";
        n.GetDocument().AddNL(u"foot", 0, 0);
    });
    test::AddNote<TVDFootnoteItemInfo>(Doc, [](TVDFootnoteItemInfo &n) {
        // This character takes two UTF-16 units, so a test for one character that counts units
        // would see two. In the UTF-8 of the part it is the four bytes expected below.
        n.FormatString = u"\U0001D504";
        n.GetDocument().AddNL(u"foot", 0, 0);
    });
    const std::string body = Body(Save());
    // Each text starts with the note's id, which completes the attribute in the searched string,
    // so each mark is tied to its own note.
    for (const char *mark : {"1\"/><w:t>+</w:t>", "2\"/><w:t>\xF0\x9D\x94\x84</w:t>"}) {
        EXPECT_NE(
            body.find(std::string("<w:footnoteReference w:customMarkFollows=\"1\" w:id=\"") + mark),
            std::string::npos)
            << mark << " in " << body;
    }
}

// A sidenote's number stands between its bookmark and a SEQ field, and its box follows as a
// DrawingML anchor with a VML fallback; a text box writes only the box. A footnote inside a
// box is left out.
TEST_F(DocXPackage, SidenotesAndTextBoxesAreAnchoredShapesWithAFallback) {
    Doc.AddNL(u"a", 0, 0);
    test::AddNote<TVDSidenoteItemInfo>(Doc, [](TVDSidenoteItemInfo &n) {
        n.GetDocument().AddNL(u"side", 0, 0);
        // A footnote inside the box: neither Word's text boxes nor the expected markup has a place
        // for it, and the last check looks for any reference left behind.
        test::AddNote<TVDFootnoteItemInfo>(
            n.GetDocument(), [](TVDFootnoteItemInfo &f) { f.GetDocument().AddNL(u"x", 0, 0); });
        n.GetBoxProperties().WidthType = vdbwtRelPage;
        // Relative sizes are in thousandths of a percent, so 50000 is half of the page. DrawingML
        // is given that number as it is, and VML gets tenths of a percent, 500.
        n.GetBoxProperties().Width = 50000;
    });
    test::AddNote<TVDTextBoxItemInfo>(Doc, [](TVDTextBoxItemInfo &n) {
        n.GetDocument().AddNL(u"boxed", 0, 0);
        // Placing the box below the text shows in both forms: behindDoc is 1 in the anchor, and
        // the z-index of the fallback is negative.
        n.GetBoxPosition().PositionInText = vdpitBelowText;
        // Not being relative to the cell also has two forms, layoutInCell 0 and allowincell f. In
        // the same way the missing background colour becomes filled f.
        n.GetBoxPosition().RelativeToCell = false;
        n.GetBoxProperties().GetBackground().Color = gfx::clNone;
    });
    const TEntries entries = Save();
    const std::string body = Body(entries);
    EXPECT_NE(body.find("<w:bookmarkStart w:id=\"0\" w:name=\"_sidenote0\"/><w:fldSimple "
                        "w:instr=\" SEQ @Sidenote@"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("</w:fldSimple><w:bookmarkEnd w:id=\"0\"/><w:r><mc:AlternateContent>"
                        "<mc:Choice Requires=\"wps\"><w:drawing><wp:anchor distT=\"45720\" "
                        "distB=\"45720\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" "
                        "relativeHeight=\"251659264\" behindDoc=\"0\" locked=\"0\" "
                        "layoutInCell=\"1\" allowOverlap=\"1\">"),
              std::string::npos);
    // The shapes are numbered through the document, with the sidenote's box as 1 and the text box
    // as 2.
    EXPECT_NE(body.find("<wp:docPr id=\"1\" name=\"TextBox 1\"/>"), std::string::npos);
    EXPECT_NE(body.find("<wp14:sizeRelH relativeFrom=\"page\"><wp14:pctWidth>50000"
                        "</wp14:pctWidth></wp14:sizeRelH>"),
              std::string::npos);
    EXPECT_NE(body.find("mso-width-percent:500;"), std::string::npos);
    EXPECT_NE(body.find("<a:spAutoFit/>"), std::string::npos);
    EXPECT_NE(body.find("<v:textbox style=\"mso-fit-shape-to-text:t\" inset=\""),
              std::string::npos);
    EXPECT_NE(body.find("behindDoc=\"1\" locked=\"0\" layoutInCell=\"0\""), std::string::npos);
    EXPECT_NE(body.find("z-index:-251659264;"), std::string::npos);
    EXPECT_NE(body.find(" o:allowincell=\"f\" filled=\"f\" "), std::string::npos);
    EXPECT_NE(body.find("<wp:docPr id=\"2\" name=\"TextBox 2\"/>"), std::string::npos);
    // Both forms hold the box's text.
    for (const char *text : {"<w:t>side</w:t>", "<w:t>boxed</w:t>"}) {
        const size_t first = body.find(text);
        ASSERT_NE(first, std::string::npos) << text;
        // The first match is in the anchored shape; a second one after it has to be in the
        // fallback, or readers that use that form would show an empty box.
        EXPECT_NE(body.find(text, first + 1), std::string::npos) << text;
    }
    EXPECT_EQ(body.find("footnoteReference"), std::string::npos);
}

// VML counts relative sizes in tenths of a percent: the thousandths are rounded to the nearest,
// a half to the even neighbour, as in RTF.
TEST_F(DocXPackage, ABoxsRelativeSizeIsRoundedToTenthsInVML) {
    Doc.AddNL(u"a", 0, 0);
    test::AddNote<TVDTextBoxItemInfo>(Doc, [](TVDTextBoxItemInfo &n) {
        n.GetDocument().AddNL(u"boxed", 0, 0);
        TVDBoxProperties &box = n.GetBoxProperties();
        box.WidthType = vdbwtRelPage;
        // 50150 thousandths are 501.5 tenths, a half that goes to the even 502. The height of
        // 25070 is 250.7 tenths and is rounded to 251.
        box.Width = 50150;
        box.HeightType = vdbhtRelPage;
        box.Height = 25070;
    });
    const std::string body = Body(Save());
    for (const char *part : {"mso-width-percent:502;", "mso-height-percent:251;"}) {
        EXPECT_NE(body.find(part), std::string::npos) << part;
    }
}

// A box placed at a percentage of the page is written with Word 2010's percentage inside
// mc:AlternateContent, an offset of 0 as the fallback for older readers; the package still holds
// the schema's order (the fixture checks it), the wrapper standing where the position stands.
TEST_F(DocXPackage, APercentagePositionIsAnAlternativeWithAZeroOffsetFallback) {
    Doc.AddNL(u"a", 0, 0);
    test::AddNote<TVDTextBoxItemInfo>(Doc, [](TVDTextBoxItemInfo &n) {
        n.GetDocument().AddNL(u"boxed", 0, 0);
        TVDBoxPosition &pos = n.GetBoxPosition();
        pos.HorizontalAnchor = vdhanPage;
        pos.HorizontalPositionKind = vdfpkPercentPosition;
        // The offsets are in thousandths of a percent, 25 and 40 percent of the page. They differ,
        // so an exchange of the two axes would be noticed.
        pos.HorizontalOffset = 25000;
        pos.VerticalAnchor = vdvanPage;
        pos.VerticalPositionKind = vdfpkPercentPosition;
        pos.VerticalOffset = 40000;
        n.GetBoxProperties().WidthType = vdbwtRelPage;
        n.GetBoxProperties().Width = 30000;
    });
    const std::string body = Body(Save());
    for (const char *axis : {"H", "V"}) {
        const std::string a = axis;
        const std::string from = "<wp:position" + a + " relativeFrom=\"page\">";
        const std::string percent = a == "H" ? "25000" : "40000";
        // The choice and the fallback each hold a complete position element with the same anchor,
        // because a reader takes one of the two and ignores the other.
        EXPECT_NE(body.find("<mc:AlternateContent><mc:Choice Requires=\"wp14\">" + from +
                            "<wp14:pctPos" + a + "Offset>" + percent + "</wp14:pctPos" + a +
                            "Offset></wp:position" + a + "></mc:Choice><mc:Fallback>" + from +
                            "<wp:posOffset>0</wp:posOffset></wp:position" + a +
                            "></mc:Fallback></mc:AlternateContent>"),
                  std::string::npos)
            << axis << body;
    }
    EXPECT_NE(body.find("<wp14:pctWidth>30000</wp14:pctWidth>"), std::string::npos);
}

TEST_F(DocXPackage, HyperlinkRunsOfOneTargetShareOneHyperlinkAndTheirPartHasRelationships) {
    TFontInfo &link = Style.GetTextStyles().Add();
    // The jump option makes the text a link; the target is passed with the text as its tag.
    link.SetJump(true);
    const int32_t jump = Style.GetTextStyles().GetCount() - 1;
    Doc.AddNL(u"x", 0, 0);
    // Three items in a row have the same target, whose address holds a space and is followed by a
    // fragment. The next one has a fragment without an address, and so points into the document.
    Doc.AddNLTag(u"a", jump, -1, u"http://e.org/p q#top");
    Doc.AddNLTag(u"b", jump, -1, u"http://e.org/p q#top");
    Doc.AddNLTag(u"c", jump, -1, u"http://e.org/p q#top");
    Doc.AddNLTag(u"d", jump, -1, u"#only");
    Doc.AddNL(u"y", 0, -1);
    const TEntries entries = Save();
    const std::string body = Body(entries);
    const std::string runs = "<w:r><w:t>a</w:t></w:r><w:r><w:t>b</w:t></w:r>"
                             "<w:r><w:t>c</w:t></w:r>";
    // The target is split at the number sign: the address goes to a relationship and the fragment
    // to the anchor attribute.
    EXPECT_NE(body.find("<w:hyperlink r:id=\"hrId1\" w:anchor=\"top\">"), std::string::npos)
        << body;
    // The three runs stay together in one hyperlink, which is closed when the target changes. The
    // link with a fragment alone has an anchor and no relationship id.
    EXPECT_NE(body.find(runs + "</w:hyperlink><w:hyperlink w:anchor=\"only\"><w:r><w:t>d"),
              std::string::npos)
        << body;
    // Text in a style without the jump option ends the hyperlink, so the last run stands directly
    // in the paragraph.
    EXPECT_NE(body.find("</w:hyperlink><w:r><w:t>y</w:t></w:r></w:p>"), std::string::npos);
    // The space in the address is percent-encoded and the fragment is left out. The external mode
    // tells a reader that the target is not a part of the package.
    EXPECT_NE(EntryText(entries, "word/_rels/document.xml.rels")
                  .find("<Relationship Id=\"hrId1\" Type=\"" + kRel +
                        "hyperlink\" Target=\"http://e.org/p%20q\" TargetMode=\"External\"/>"),
              std::string::npos)
        << EntryText(entries, "word/_rels/document.xml.rels");
}

TEST_F(DocXPackage, AnEmptyDocumentIsAWholePackage) {
    const TEntries entries = Save();
    // Looks at the 13 characters after the declaration to see that the main part was written. The
    // check of the body cannot show this by itself, since Body returns an empty string for a part
    // without a body as well.
    EXPECT_EQ(EntryText(entries, "word/document.xml").substr(kDecl.size(), 13), "<w:document x");
    EXPECT_EQ(Body(entries), "");
}

} // namespace
} // namespace vizivodu
