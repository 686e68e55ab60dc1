// The native format for a part of a document: a printed page with the numbering state of the
// markers before it, byte for byte, and a sub-document read in its parent's units.
#include "vizivodu/document/CVDData.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDItem.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/styles/VDStyle.h"

#include "tests/vizivodu/DocumentTestSupport.h"

#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

using namespace vizivodu;
using vizivodu::test::TTestDocument;

namespace {

// A document whose printed page is a range of its items, and that keeps the markers of the
// part before it, as a printable document does.
class TPageDocument : public TTestDocument {
public:
    using TTestDocument::TTestDocument;

    void GetRangeForSaving(TVDFSaveScope scope, int32_t &startItemNo, int32_t &startOffs,
                           int32_t &endItemNo, int32_t &endOffs) override {
        TTestDocument::GetRangeForSaving(scope, startItemNo, startOffs, endItemNo, endOffs);
        if (scope == vdfss_Page) {
            startItemNo = PageStart;
            startOffs = PageStartOffs >= 0 ? PageStartOffs : GetOffsBeforeItem(PageStart);
        }
    }
    TVDMarkerList *GetPrevMarkers() override {
        if (!Prev) {
            Prev = std::make_unique<TVDMarkerList>();
        }
        return Prev.get();
    }

    int32_t PageStart = 0;
    int32_t PageStartOffs = -1;
    std::unique_ptr<TVDMarkerList> Prev;
};

class VDFPage : public ::testing::Test {
protected:
    VDFPage() : Style(nullptr), Doc(&Style) {
        TVDListInfo &list = Style.GetListStyles().Add();
        list.GetLevels().Add().SetListType(vdlstDecimal);
        // Three numbered paragraphs: marker, text; marker, text; marker, text.
        for (const char16_t *text : {u"one", u"two", u"three"}) {
            Doc.SetListMarkerInfo(-1, 0, 0, 1, 0, false);
            Doc.AddNL(text, 0, -1);
        }
        Doc.GetMarkers(false)->RecalcCounters(0, &Style, true);
    }

    std::string SavePage(TVDFOptions options, TVDLayoutInfo &layout) {
        Doc.SetVDFOptions(options);
        TVDMemoryStream stream;
        EXPECT_TRUE(Doc.SaveVDFToStreamEx(stream, vdfss_Page, 0, nullptr, &layout, true, nullptr));
        return wbtest::StreamBytes(stream);
    }
    static bool Load(TCustomVDData &doc, const std::string &bytes, TVDLayoutInfo *layout) {
        TVDMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        stream.SetPosition(0);
        uint32_t color = 0;
        return doc.LoadVDFFromStream(stream, color, nullptr, layout);
    }

    TVDStyle Style;
    TPageDocument Doc;
};

} // namespace

// The numbering state of the markers before the page travels with it, and the page's own
// marker numbers on from where the document stood.
TEST_F(VDFPage, APageCarriesTheNumberingStateOfTheMarkersBeforeIt) {
    Doc.PageStart = 4;
    // Two entries: list 0, level 0, no reset, start 1, counters 1 and 2.
    const std::string state = "00000000"
                              "02000000"
                              "00000000000000000001000000"
                              "01000000"
                              "00000000000000000001000000"
                              "02000000";
    // The marker resets to its counter; the text continues its paragraph (options: same as
    // previous, Unicode), as hex in text mode and as UTF-16 ended by U+2029 in binary mode.
    const std::string marker = "-11 0 0 0 0 0 0 0 3 1\r\n";
    const std::string textItems = marker + "0 1 -1 9 3 0\r\n74006800720065006500\r\n";
    const std::string binaryItems =
        marker + "0 1 -1 9 0 0\r\n" + std::string("t\0h\0r\0e\0e\0\x29\x20", 12);
    struct TCase {
        TVDFOptions Options;
        std::string Expected;
    };
    std::string binaryState;
    for (size_t i = 0; i < state.size(); i += 2) {
        binaryState += static_cast<char>(std::stoi(state.substr(i, 2), nullptr, 16));
    }
    const std::string length("\x2A\x00\x00\x00", 4);
    const TCase cases[] = {
        {{}, "-8 1 3 1\r\n-9 2 0 0 0 0 6\r\n\r\n" + state + "\r\n" + textItems},
        {{vdfoSaveBinary},
         "-8 1 3 1\r\n-9 2 0 0 2 0 6\r\n\r\n" + length + binaryState + binaryItems},
    };
    for (const TCase &c : cases) {
        TVDLayoutInfo layout;
        const std::string saved = SavePage(c.Options, layout);
        EXPECT_EQ(saved, c.Expected);
        EXPECT_EQ(layout.FirstParaAborted, 0);
        EXPECT_EQ(layout.LastParaAborted, 0);

        TPageDocument copy(&Style);
        copy.SetVDFOptions(c.Options + TVDFOptions{vdfoLoadLayout});
        ASSERT_TRUE(Load(copy, saved, nullptr));
        ASSERT_EQ(copy.Prev->Count(), 2);
        EXPECT_EQ(copy.Prev->Get(0)->Counter, 1);
        EXPECT_EQ(copy.Prev->Get(1)->Counter, 2);
        auto *marker = dynamic_cast<TVDMarkerItemInfo *>(copy.GetItem(0));
        ASSERT_NE(marker, nullptr);
        EXPECT_TRUE(marker->Reset);
        EXPECT_EQ(marker->StartFrom, 3);
        EXPECT_EQ(copy.GetMarkers(false)->PrevMarkerList, copy.Prev.get());
        // The saving document's own marker is left as it was.
        auto *source = static_cast<TVDMarkerItemInfo *>(Doc.GetItem(4));
        EXPECT_FALSE(source->Reset);
        EXPECT_EQ(source->StartFrom, 1);
    }
}

// Without vdfoLoadLayout, or in a document with no preceding part, the state is passed over.
TEST_F(VDFPage, TheNumberingStateIsReadOnlyWhenAskedFor) {
    Doc.PageStart = 4;
    TVDLayoutInfo layout;
    const std::string saved = SavePage({}, layout);
    TPageDocument copy(&Style);
    ASSERT_TRUE(Load(copy, saved, nullptr));
    EXPECT_TRUE(copy.Prev == nullptr || copy.Prev->Count() == 0);
    TTestDocument plain(&Style);
    plain.SetVDFOptions({vdfoLoadLayout});
    ASSERT_TRUE(Load(plain, saved, nullptr));
    EXPECT_EQ(plain.ItemCount(), 2);
}

// A page that begins inside a numbered paragraph says so in its layout, with the list and
// level of the paragraph's marker; its first text names its own paragraph style.
TEST_F(VDFPage, APageBeginningInsideAParagraphMarksItAborted) {
    Doc.PageStart = 3;
    Doc.PageStartOffs = 2;
    TVDLayoutInfo layout;
    const std::string saved = SavePage({vdfoSaveLayout}, layout);
    EXPECT_EQ(layout.FirstParaAborted, 1);
    EXPECT_EQ(layout.FirstMarkerListNo, 0);
    EXPECT_EQ(layout.FirstMarkerLevel, 0);
    EXPECT_NE(saved.find("\r\n0 1 0 8 3 0\r\n77006F00\r\n"), std::string::npos) << saved;

    TPageDocument copy(&Style);
    copy.SetVDFOptions({vdfoLoadLayout});
    TVDLayoutInfo loaded;
    ASSERT_TRUE(Load(copy, saved, &loaded));
    EXPECT_TRUE(loaded.Loaded);
    EXPECT_EQ(loaded.FirstParaAborted, 1);
    // The markers up to the one of the aborted paragraph.
    EXPECT_EQ(copy.Prev->Count(), 2);
    EXPECT_EQ(copy.GetItemText(0), u"wo");
}

// Bad numbering states fail the read and leave the document as it was.
TEST_F(VDFPage, ABadNumberingStateFailsTheRead) {
    const char *bad[] = {
        "-8 1 3 1\r\n-9 2 0 0 0 0 6\r\n\r\n00000000FFFFFFFF\r\n0 1 0 0 0 0\r\nx\r\n",
        "-8 1 3 1\r\n-9 2 0 0 0 0 6\r\n\r\n0000000001000000\r\n0 1 0 0 0 0\r\nx\r\n",
        "-8 1 3 1\r\n-9 2 0 0 0 0 6\r\n\r\n0000000001G00000\r\n0 1 0 0 0 0\r\nx\r\n",
    };
    for (const char *bytes : bad) {
        TPageDocument copy(&Style);
        copy.SetVDFOptions({vdfoLoadLayout});
        copy.AddNL(u"kept", 0, 0);
        EXPECT_FALSE(Load(copy, bytes, nullptr)) << bytes;
        ASSERT_EQ(copy.ItemCount(), 1) << bytes;
        EXPECT_EQ(copy.GetItemText(0), u"kept");
    }
}

// A note's document is written without a units record: it is read in the units of the stream
// around it, and a document that fails to load gets back its own content in its own units.
TEST(VDFUnits, ASubDocumentIsReadInTheUnitsOfItsParentStream) {
    TVDStyle style(nullptr);
    style.SetUnits(vdstuTwips);
    TTestDocument doc(&style);
    doc.AddBreakEx(30, vdbsLine, 0);
    test::AddNote<TVDFootnoteItemInfo>(
        doc, [](TVDFootnoteItemInfo &note) { note.GetDocument().AddBreakEx(45, vdbsLine, 0); });
    for (const TVDFOptions options : {TVDFOptions{}, TVDFOptions{vdfoSaveBinary}}) {
        doc.SetVDFOptions(options);
        TVDMemoryStream stream;
        ASSERT_TRUE(doc.SaveVDFToStream(stream, false, 0, nullptr, nullptr, true));
        TTestDocument copy(&style);
        copy.SetVDFOptions(options);
        stream.SetPosition(0);
        uint32_t color = 0;
        ASSERT_TRUE(copy.LoadVDFFromStream(stream, color, nullptr, nullptr));
        EXPECT_FALSE(copy.GetVDFWarnings().Contains(vdfwConvUnits));
        EXPECT_EQ(static_cast<TVDBreakItemInfo &>(*copy.GetItem(0)).LineWidth, 30);
        auto &note = static_cast<TVDFootnoteItemInfo &>(*copy.GetItem(1));
        ASSERT_EQ(note.GetDocument().ItemCount(), 1);
        EXPECT_EQ(static_cast<TVDBreakItemInfo &>(*note.GetDocument().GetItem(0)).LineWidth, 45);

        // A bad stream: the document gets back what it held, sizes unchanged.
        TVDMemoryStream bad;
        const std::string bytes = "-8 1 3 1\r\n0 5 0 0 0 0\r\nx\r\n";
        bad.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        bad.SetPosition(0);
        ASSERT_FALSE(copy.LoadVDFFromStream(bad, color, nullptr, nullptr));
        ASSERT_EQ(copy.ItemCount(), 2);
        EXPECT_EQ(static_cast<TVDBreakItemInfo &>(*copy.GetItem(0)).LineWidth, 30);
    }
}
