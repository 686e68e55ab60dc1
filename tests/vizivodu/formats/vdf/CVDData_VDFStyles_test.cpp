// The native format's style records: their framing byte for byte, a whole-document load taking
// the file's styles, inserting by mapping or merging them, style templates by collection and by
// name, and bad records refused with the document and its sheet kept.
#include "vizivodu/document/CVDData.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/formats/vdf/VDFHelpers.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Streaming.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/vdf/VDFBytes.h"
#include "tests/vizivodu/styles/RandomStyleSheet.h"

#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

#include <random>

using namespace vizivodu;
using vizivodu::test::TTestDocument;

namespace {

// The expected bytes come from the same streaming writer that serves the collections, so the tests
// below pin down how a record is framed, not how a single style is encoded. A collection that is
// not a TStreamedItems makes the reference cast throw.
std::string CollectionBytes(TVDCollection &collection) {
    TVDMemoryStream stream;
    rtl::TWriter(stream).WriteCollection(
        dynamic_cast<const rtl::TStreamedItems &>(collection.GetStreamed()));
    return wbtest::StreamBytes(stream);
}

// Four bytes, lowest first, as the length in front of a binary block: 300 is 0x12C and gives 2C 01
// 00 00. A size over 32 bits would lose its upper part.
std::string Int32(size_t value) {
    const auto v = static_cast<uint32_t>(value);
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

// Text mode, because vdfoSaveBinary is absent. With both flags set a list style record (kind 4) is
// written as well, even for an empty list collection.
constexpr TVDFOptions StyleOptions{vdfoSaveTextStyles, vdfoSaveParaStyles};

// A sheet with one more text style (bold red, "Accent") and one more paragraph style, and a
// document whose one paragraph uses both.
struct TAccentDocument {
    TAccentDocument() : Style(nullptr), Doc(&Style) {
        TFontInfo &accent = Style.GetTextStyles().Add();
        accent.SetStyleName(u"Accent");
        accent.SetColor(gfx::clRed);
        accent.SetStyle({gfx::fsBold});
        Style.GetParaStyles().Add().SetStyleName(u"Indented");
        Style.GetParaStyles().GetItem(Style.GetParaStyles().GetCount() - 1).SetLeftIndent(40);
        Doc.AddNL(u"accent", AccentNo(), IndentedNo());
    }
    // The index of the style the constructor added last. It holds only while nothing else is
    // appended to the sheet.
    int32_t AccentNo() const { return Style.GetTextStyles().GetCount() - 1; }
    int32_t IndentedNo() const { return Style.GetParaStyles().GetCount() - 1; }

    // Must stay declared before Doc: members are built in this order, and Doc is given the address
    // of Style. Destruction runs the other way, so the document goes before its sheet.
    TVDStyle Style;
    TTestDocument Doc;
};

// The dump of the sheet's style collections (what the style records carry): its settings and
// templates left out.
std::vector<std::string> DumpStyles(const TVDStyle &sheet) {
    std::vector<std::string> lines;
    for (const std::string &line : test::DumpStyleSheet(sheet)) {
        // rfind with position 0 can match only at the start of the line, so this is a prefix test:
        // lines beginning with "Sheet." or "ST" are dropped.
        if (line.rfind("Sheet.", 0) != 0 && line.rfind("ST", 0) != 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

} // namespace

TEST(VDFStyles, RecordsFrameTheSheetsCollectionsInTextMode) {
    TVDStyle style(nullptr);
    style.SetName(u"Main");
    // A Unicode style would set 8 in the options field of the item header and write the text as
    // hex. Switching it off keeps the last lines at "0 1 0 0 0 0" and a plain "x".
    style.GetTextStyles().GetItem(0).SetUnicode(false);
    TTestDocument doc(&style);
    doc.AddNL(u"x", 0, 0);
    const std::string text = CollectionBytes(style.GetTextStyles());
    const std::string para = CollectionBytes(style.GetParaStyles());
    ASSERT_EQ(style.GetListStyles().GetCount(), 0);
    // Each style record is a -9 header, a line with the sheet's name and a line of hex. The second
    // header field counts those two lines, and the last one tells the collection: 1 text, 2
    // paragraph, 4 list. The empty list collection is just its tag 0E and the closing 00.
    EXPECT_EQ(test::SaveVDFBytes(doc, StyleOptions), "-8 1 3 1\r\n"
                                                     "-9 2 0 0 0 0 1\r\nMain\r\n" +
                                                         VDFStringToHex(text) +
                                                         "\r\n"
                                                         "-9 2 0 0 0 0 2\r\nMain\r\n" +
                                                         VDFStringToHex(para) +
                                                         "\r\n"
                                                         "-9 2 0 0 0 0 4\r\nMain\r\n0E00\r\n"
                                                         "0 1 0 0 0 0\r\nx\r\n");
    EXPECT_EQ(text.substr(0, 1), "\x0e");
}

TEST(VDFStyles, RecordsFrameTheSheetsCollectionsInBinaryMode) {
    TVDStyle style(nullptr);
    style.GetTextStyles().GetItem(0).SetUnicode(false);
    TTestDocument doc(&style);
    doc.AddNL(u"x", 0, 0);
    const std::string text = CollectionBytes(style.GetTextStyles());
    // In binary mode the fifth header field is 2 instead of 0, and the block is its length and raw
    // bytes with no line end, so the item header follows at once. The sheet has no name here,
    // which leaves an empty line. Asking for text styles alone writes neither the paragraph nor
    // the list record.
    EXPECT_EQ(test::SaveVDFBytes(doc, TVDFOptions{vdfoSaveTextStyles, vdfoSaveBinary}),
              "-8 1 3 1\r\n-9 2 0 0 2 0 1\r\n\r\n" + Int32(text.size()) + text +
                  "0 1 0 0 0 0\r\nx\r\n");
}

TEST(VDFStyles, OnlyARootWritesStyleRecords) {
    TVDStyle style(nullptr);
    style.GetTextStyles().GetItem(0).SetUnicode(false);
    TTestDocument doc(&style);
    doc.AddNL(u"x", 0, 0);
    doc.SetVDFOptions(StyleOptions);
    TVDMemoryStream stream;
    // The last argument says whether the document is saved as a root. With false, the options
    // still ask for styles, yet only the version line and the item come out.
    ASSERT_TRUE(doc.SaveVDFToStream(stream, false, 0, nullptr, nullptr, false));
    EXPECT_EQ(wbtest::StreamBytes(stream), "-8 1 3 1\r\n0 1 0 0 0 0\r\nx\r\n");
}

TEST(VDFStyles, AWholeLoadTakesTheFilesStylesInEitherMode) {
    for (const bool binary : {false, true}) {
        // Fixed seeds give each mode its own sheet and make a failure repeatable.
        std::mt19937 random(binary ? 5 : 6);
        TVDStyle source(nullptr);
        test::FillRandomStyleSheet(source, random);
        // Without templates in use no template ids are saved: they read back as none.
        for (Integer i = 0; i < source.GetTextStyles().GetCount(); ++i) {
            source.GetTextStyles().GetItem(i).SetStyleTemplateId(-1);
        }
        for (Integer i = 0; i < source.GetParaStyles().GetCount(); ++i) {
            source.GetParaStyles().GetItem(i).SetStyleTemplateId(-1);
        }
        TTestDocument doc(&source);
        doc.AddNL(u"text", 0, 0);
        TVDFOptions options = StyleOptions;
        if (binary) {
            options.Include(vdfoSaveBinary);
        }
        const std::string bytes = test::SaveVDFBytes(doc, options);

        TVDStyle target(nullptr);
        // The style records do not carry the sheet's settings, so the units are matched by hand
        // before the load.
        target.SetUnits(source.GetUnits());
        TTestDocument loaded(&target);
        loaded.SetVDFOptions(options);
        ASSERT_TRUE(test::LoadVDFBytes(loaded, bytes)) << binary;
        EXPECT_EQ(DumpStyles(target), DumpStyles(source)) << binary;
        // Saving again must give identical bytes, which also covers whatever the dump does not
        // list.
        EXPECT_EQ(test::SaveVDFBytes(loaded, options), bytes) << binary;
    }
}

TEST(VDFStyles, InsertingMapsMergesOrIgnoresTheFilesStyles) {
    TAccentDocument file;
    const std::string bytes = test::SaveVDFBytes(file.Doc, StyleOptions);
    // The sheet is built anew for each mode, so styles merged in one pass cannot be found in the
    // next.
    for (const TVDFReaderStyleMode mode : {vdf_sInsertMerge, vdf_sInsertMap, vdf_sIgnore}) {
        TVDStyle style(nullptr);
        TTestDocument doc(&style);
        doc.TextStylesReadMode = mode;
        doc.ParaStylesReadMode = mode;
        // Matters for vdf_sIgnore: an index beyond the sheet becomes 0 with a warning, where the
        // read would otherwise fail.
        doc.SetVDFOptions({vdfoConvUnknownStylesToZero});
        const int32_t textCount = style.GetTextStyles().GetCount();
        // If a new sheet has n text styles, Accent has index n in the file, one past the last
        // valid index here. An index left unconverted therefore cannot pass for a valid one.
        ASSERT_LE(textCount, file.AccentNo()); // the file's index lies beyond this sheet
        ASSERT_TRUE(test::InsertVDFBytes(doc, bytes)) << mode;
        ASSERT_EQ(doc.ItemCount(), 1);
        const int32_t styleNo = doc.GetItem(0)->StyleNo;
        switch (mode) {
        case vdf_sInsertMerge: { // appended, the item renumbered to it
            // Only Accent is added. The file's other text styles are ones this sheet already has,
            // and merging reuses them instead of appending copies.
            ASSERT_EQ(style.GetTextStyles().GetCount(), textCount + 1);
            ASSERT_EQ(styleNo, textCount);
            const TFontInfo &added = style.GetTextStyles().GetItem(styleNo);
            EXPECT_EQ(added.GetStyleName(), u"Accent");
            EXPECT_EQ(added.GetColor(), gfx::clRed);
            EXPECT_EQ(style.GetParaStyles().GetItem(doc.GetItem(0)->ParaNo).GetLeftIndent(), 40);
            break;
        }
        case vdf_sInsertMap: // nothing added, the item takes an existing style
            EXPECT_EQ(style.GetTextStyles().GetCount(), textCount);
            EXPECT_LT(styleNo, textCount);
            // Mapping replaced the index with a valid one before it could count as unknown, so no
            // warning is raised.
            EXPECT_FALSE(doc.GetVDFWarnings().Contains(vdfwConvUnknownStyles));
            break;
        default: // the file's index stands, and is beyond the sheet
            EXPECT_EQ(style.GetTextStyles().GetCount(), textCount);
            EXPECT_EQ(styleNo, 0);
            EXPECT_TRUE(doc.GetVDFWarnings().Contains(vdfwConvUnknownStyles));
            break;
        }
    }
}

TEST(VDFStyles, ListMarkersFollowTheMergedListStylesByNumberOrName) {
    for (const bool names : {false, true}) {
        TVDStyle fileStyle(nullptr);
        const std::pair<const char16_t *, TVDListType> lists[] = {{u"X", vdlstDecimal},
                                                                  {u"Y", vdlstUpperRoman}};
        for (const auto &[name, type] : lists) {
            TVDListInfo &list = fileStyle.GetListStyles().Add();
            list.SetStyleName(name);
            list.GetLevels().Add().SetListType(type);
        }
        TTestDocument file(&fileStyle);
        // The marker refers to list 0 of the file, which is X. With vdfoUseStyleNames the saved
        // record holds the quoted name in place of that number.
        file.SetListMarkerInfo(-1, 0, 0, 1, 0, false);
        file.AddNL(u"item", 0, -1);
        TVDFOptions options = StyleOptions;
        if (names) {
            options.Include(vdfoUseStyleNames);
        }
        const std::string bytes = test::SaveVDFBytes(file, options);

        // The sheet has a list of its own first: X and Y are appended after it.
        TVDStyle style(nullptr);
        TVDListInfo &own = style.GetListStyles().Add();
        own.SetStyleName(u"Z");
        own.GetLevels().Add().SetListType(vdlstBullet);
        TTestDocument doc(&style);
        doc.SetVDFOptions(options);
        ASSERT_TRUE(test::InsertVDFBytes(doc, bytes)) << names;
        // Z keeps index 0, X becomes 1 and Y becomes 2. A marker that kept its number from the
        // file would point at Z, so the ListNo of 1 expected below proves the renumbering.
        ASSERT_EQ(style.GetListStyles().GetCount(), 3) << names;
        ASSERT_EQ(style.GetListStyles().GetItem(1).GetStyleName(), u"X");
        ASSERT_GE(doc.ItemCount(), 1);
        // Stops the test unless the item is a list marker, which the static_cast below relies on.
        ASSERT_EQ(doc.GetItem(0)->StyleNo, StyleNoListMarker);
        EXPECT_EQ(static_cast<TVDMarkerItemInfo *>(doc.GetItem(0))->ListNo, 1) << names;
    }
}

TEST(VDFStyles, StyleTemplatesComeWithTheirCollectionOrByName) {
    for (const bool onlyNames : {false, true}) {
        TVDStyle source(nullptr);
        std::mt19937 random(3);
        test::FillRandomTemplates(source.GetStyleTemplates(), random);
        ASSERT_GT(source.GetStyleTemplates().GetCount(), 0);
        TVDStyleTemplate &first = source.GetStyleTemplates().GetItem(0);
        // The link under test: text style 0 refers to a template by id, and the id has to be
        // translated when the style reaches another sheet.
        source.GetTextStyles().GetItem(0).SetStyleTemplateId(first.GetId());
        TTestDocument doc(&source);
        doc.StyleTemplates = true;
        doc.AddNL(u"x", 0, 0);
        TVDFOptions options = StyleOptions;
        if (onlyNames) {
            options.Include(vdfoSaveStyleTemplatesOnlyNames);
        }
        const std::string bytes = test::SaveVDFBytes(doc, options);
        // The version line "-8 1 3 1" and its line end take 10 bytes, so offset 10 means the
        // templates come directly after it, ahead of the styles that refer to them. Whole
        // templates are one record of kind 10. Names alone are kind 11 with two lines for each
        // template, so 3 templates would give a count of 6.
        EXPECT_EQ(bytes.find(onlyNames
                                 ? "-9 " +
                                       std::to_string(2 * source.GetStyleTemplates().GetCount()) +
                                       " 0 0 0 0 11\r\n"
                                 : std::string("-9 2 0 0 0 0 10\r\n")),
                  10u)
            << onlyNames;

        // Inserted into a sheet that has a template of the same name: the style links to it.
        TVDStyle style(nullptr);
        TVDStyleTemplate &mine = style.GetStyleTemplates().Add();
        mine.SetName(first.GetName());
        TTestDocument target(&style);
        target.StyleTemplates = true;
        ASSERT_TRUE(test::InsertVDFBytes(target, bytes)) << onlyNames;
        // The style number is read from the item, since inserting may have renumbered it.
        const int32_t no = target.GetItem(0)->StyleNo;
        EXPECT_EQ(style.GetTextStyles().GetItem(no).GetStyleTemplateId(), mine.GetId())
            << onlyNames;
    }
}

TEST(VDFStyles, TemplatesAreGivenOnce) {
    TVDStyle source(nullptr);
    source.GetStyleTemplates().Add().SetName(u"One");
    TTestDocument doc(&source);
    doc.StyleTemplates = true;
    doc.AddNL(u"x", 0, 0);
    std::string bytes = test::SaveVDFBytes(doc, StyleOptions);
    const size_t at = bytes.find("-9 2 0 0 0 0 10\r\n");
    ASSERT_EQ(at, 10u);
    // The text style record follows the templates directly, so the range from at to end is exactly
    // the template record. The search cannot stop at the kind 10 header, because the line end must
    // come right after the 1. The copy goes in behind the first one, still ahead of the styles.
    const size_t end = bytes.find("-9 2 0 0 0 0 1\r\n");
    bytes.insert(end, bytes.substr(at, end - at));
    TVDStyle style(nullptr);
    TTestDocument target(&style);
    target.StyleTemplates = true;
    EXPECT_FALSE(test::InsertVDFBytes(target, bytes));
}

TEST(VDFStyles, ABadStyleRecordFailsAndLeavesTheDocumentAndSheetAsTheyWere) {
    TAccentDocument file;
    const std::string good = test::SaveVDFBytes(file.Doc, StyleOptions);
    // The damage is done to the paragraph record (kind 2), which comes after an intact text style
    // record. A reader that applied each record as it went would already have added Accent to the
    // sheet, and the dump comparison would show it.
    const size_t record = good.find("-9 2 0 0 0 0 2\r\n");
    ASSERT_NE(record, std::string::npos);
    // The inner search finds the end of the header line and the outer one the end of the name
    // line, so textLine is the first hex digit of the block. This also works for the empty name
    // used here.
    const size_t textLine = good.find("\r\n", good.find("\r\n", record) + 2) + 2;
    struct TCase {
        const char *Name;
        std::string Bytes;
    };
    std::string notACollection = good;
    notACollection.replace(textLine, 2, "01"); // the block must begin with the collection tag
    std::string badHex = good;
    // The second byte is spoiled and the tag 0E left alone, so this case fails on the hex digits
    // and not on the tag.
    badHex.replace(textLine + 2, 2, "ZZ");
    const size_t recordEnd = good.find("\r\n", textLine) + 2;
    // The appended record is valid in itself; it is refused only for standing behind the items.
    std::string afterItems = good + good.substr(record, recordEnd - record);
    // Forty hex digits keep 20 bytes of the block, so the collection starts properly and then
    // breaks off.
    std::string cut = good.substr(0, textLine + 40);
    for (const TCase &c : {TCase{"not a collection", notACollection}, TCase{"bad hex", badHex},
                           TCase{"styles after items", afterItems}, TCase{"cut", cut}}) {
        TVDStyle style(nullptr);
        TTestDocument doc(&style);
        doc.AddNL(u"kept", 0, 0);
        // The whole dump is taken here, settings and templates included, not the reduced one from
        // DumpStyles.
        const std::vector<std::string> before = test::DumpStyleSheet(style);
        EXPECT_FALSE(test::LoadVDFBytes(doc, c.Bytes)) << c.Name;
        EXPECT_EQ(test::DumpStyleSheet(style), before) << c.Name;
        ASSERT_EQ(doc.ItemCount(), 1) << c.Name;
        EXPECT_EQ(doc.GetItemText(0), u"kept") << c.Name;
    }
}

TEST(VDFStyles, ASubDocumentNeverChangesTheSheet) {
    TAccentDocument file;
    const std::string bytes = test::SaveVDFBytes(file.Doc, StyleOptions);
    TVDStyle style(nullptr);
    TTestDocument root(&style);
    root.AddNL(u"root", 0, 0);
    test::TTestSubDocument sub(root, 0);
    // The file's style index lies beyond the root's sheet and its styles are not taken over, so
    // the item can be read only by turning its style into 0.
    sub.SetVDFOptions({vdfoConvUnknownStylesToZero});
    const std::vector<std::string> before = test::DumpStyleSheet(style);
    TVDMemoryStream block;
    const auto size = static_cast<int32_t>(bytes.size());
    // A sub-document is read from a block that begins with its length in four bytes, as in a
    // binary record.
    block.WriteBuffer(&size, 4);
    block.WriteBuffer(bytes.data(), size);
    // Writing leaves the position at the end; without the rewind there would be nothing to read.
    block.SetPosition(0);
    sub.LoadVDFSubDocument(block);
    EXPECT_EQ(test::DumpStyleSheet(style), before);
    ASSERT_EQ(sub.ItemCount(), 1);
    EXPECT_EQ(sub.GetItem(0)->StyleNo, 0);
}
