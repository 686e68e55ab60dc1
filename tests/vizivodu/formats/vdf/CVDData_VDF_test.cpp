// The native-format writer and reader of a document: record framing byte for byte, text and
// binary mode, every item kind read back, and malformed data refused with the document kept.
#include "vizivodu/document/CVDData.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/styles/VDStyle.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/vdf/VDFBytes.h"

#include "tests/support/StreamBytes.h"

#include "platform/gfx/Bitmap.h"

#include <gtest/gtest.h>

using namespace vizivodu;
using vizivodu::test::TTestDocument;

namespace {

class VDF : public ::testing::Test {
protected:
    VDF() : Style(nullptr), Doc(&Style) {}

    std::string Save(TCustomVDData &doc, TVDFOptions options = {}) {
        doc.SetVDFOptions(options);
        TVDMemoryStream stream;
        EXPECT_TRUE(doc.SaveVDFToStream(stream, false, 0, nullptr, nullptr, true));
        return wbtest::StreamBytes(stream);
    }
    bool Load(TCustomVDData &doc, const std::string &bytes) {
        auto stream = std::make_unique<TVDMemoryStream>();
        stream->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        stream->SetPosition(0);
        uint32_t color = 0;
        return doc.LoadVDFFromStream(*stream, color, nullptr, nullptr);
    }
    std::string Text(TCustomVDData &doc) {
        std::string out;
        for (int32_t i = 0; i < doc.ItemCount(); ++i) {
            TCustomVDItemInfo &item = *doc.GetItem(i);
            out += (item.GetSameAsPrev() ? "+" : "|") + std::to_string(item.StyleNo) + ":" +
                   std::to_string(item.ParaNo) + ":" + rtl::Utf16ToUtf8(doc.GetItemText(i));
        }
        return out;
    }

    TVDStyle Style;
    TTestDocument Doc;
};

} // namespace

TEST_F(VDF, EmptyDocumentSavesNothingAndEmptyStreamLoads) {
    EXPECT_EQ(Save(Doc), "");
    Doc.AddNL(u"x", 0, 0);
    EXPECT_TRUE(Load(Doc, ""));
    EXPECT_EQ(Doc.ItemCount(), 0);
}

TEST_F(VDF, ParagraphsOfOneStyleShareOneRecord) {
    Style.GetTextStyles().GetItem(0).SetUnicode(false);
    Doc.AddNL(u"A", 0, 0);
    Doc.AddNL(u"B", 0, 0);
    Doc.AddNL(u"C", 0, 0);
    const std::string saved = Save(Doc);
    EXPECT_EQ(saved, "-8 1 3 1\r\n0 3 0 0 0 0\r\nA\r\nB\r\nC\r\n");
    TTestDocument copy(&Style);
    ASSERT_TRUE(Load(copy, saved));
    EXPECT_EQ(Text(copy), "|0:0:A|0:0:B|0:0:C");
}

TEST_F(VDF, UnicodeTextInTextAndBinaryMode) {
    Doc.AddNL(std::u16string(u"\u00E9") + u'\0' + u"Ж", 0, 0);
    const std::string text = Save(Doc);
    EXPECT_EQ(text, "-8 1 3 1\r\n0 1 0 8 3 0\r\nE9003F001604\r\n");
    const std::string binary = Save(Doc, {vdfoSaveBinary});
    EXPECT_EQ(binary,
              std::string("-8 1 3 1\r\n0 1 0 8 0 0\r\n\xE9\x00\x3F\x00\x16\x04\x29\x20", 31));
    for (const std::string &bytes : {text, binary}) {
        TTestDocument copy(&Style);
        ASSERT_TRUE(Load(copy, bytes));
        EXPECT_EQ(Text(copy), "|0:0:é?Ж");
    }
}

TEST_F(VDF, TagsHintsAndStyleNames) {
    Style.GetTextStyles().GetItem(1).SetStyleName(u"Q\"uote");
    Doc.AddNLTag(u"a", 1, 0, u"0");
    Doc.AddNLTag(u"b", 1, 0, u"");
    Doc.GetItem(1)->Hint = u"h \"1\"";
    const std::string saved = Save(Doc, {vdfoUseStyleNames});
    EXPECT_NE(saved.find("\n\"Q\"\"uote\" 1 \""), std::string::npos) << saved;
    TTestDocument copy(&Style);
    ASSERT_TRUE(Load(copy, saved));
    ASSERT_EQ(copy.ItemCount(), 2);
    EXPECT_EQ(copy.GetItem(0)->Tag, u"0");
    EXPECT_EQ(copy.GetItem(1)->Tag, u"");
    EXPECT_EQ(copy.GetItem(1)->Hint, u"h \"1\"");
    EXPECT_EQ(copy.GetItem(1)->StyleNo, 1);
}

// Mended: the tag of an item that is no text was written and not read back, so a picture's
// hyperlink (its tag is the link's target) was lost in the native format.
TEST_F(VDF, ItemsThatAreNoTextKeepTheirTags) {
    InitializeLibrary(); // the picture classes
    Doc.AddNL(u"a", 0, 0);
    auto picture = std::make_unique<TVDHotGraphicItemInfo>(
        &Doc, std::make_unique<gfx::TBitmap>(2, 2), vdvaBaseline);
    picture->ParaNo = -1;
    picture->Tag = u"report.rtf#\"part\"";
    Doc.AddItem(u"", std::move(picture));
    Doc.AddBreakTag(u"break tag");
    auto label = std::make_unique<TVDLabelItemInfo>(&Doc, 0, u"label");
    label->ParaNo = 0;
    label->Tag = u"0";
    Doc.AddItem(u"", std::move(label));
    for (TVDFOptions options :
         {TVDFOptions{vdfoSavePicturesBody}, TVDFOptions{vdfoSavePicturesBody, vdfoSaveBinary}}) {
        const std::string saved = Save(Doc, options);
        TTestDocument copy(&Style);
        copy.SetVDFOptions(options);
        ASSERT_TRUE(Load(copy, saved)) << saved;
        ASSERT_EQ(copy.ItemCount(), 4) << Text(copy);
        EXPECT_EQ(copy.GetItem(1)->Tag, u"report.rtf#\"part\"");
        EXPECT_EQ(copy.GetItem(2)->Tag, u"break tag");
        EXPECT_EQ(copy.GetItem(3)->Tag, u"0");
        EXPECT_EQ(Save(copy, options), saved);
    }
}

TEST_F(VDF, StreamWithoutVersionLineReadsBareTagsAndNoOptions) {
    Style.GetTextStyles().GetItem(0).SetUnicode(false);
    TTestDocument copy(&Style);
    ASSERT_TRUE(Load(copy, "0 2 0 0 tag\r\nx\r\ny\r\n"));
    EXPECT_EQ(Text(copy), "|0:0:x|0:0:y");
    EXPECT_EQ(copy.GetItem(0)->Tag, u"tag");
}

TEST_F(VDF, CheckpointAfterTheLastItemComesBack) {
    Doc.AddNL(u"a", 0, 0);
    Doc.AddNamedCheckpointExTag(u"end", true, u"t");
    TTestDocument copy(&Style);
    ASSERT_TRUE(Load(copy, Save(Doc)));
    ASSERT_NE(copy.NotAddedCP, nullptr);
    EXPECT_EQ(copy.NotAddedCP->Name, u"end");
    EXPECT_EQ(copy.NotAddedCP->Tag, u"t");
    EXPECT_TRUE(copy.NotAddedCP->RaiseEvent);
}

// Inserted at the end, the native form continues the document: the checkpoint waiting after
// its last item is the first new item's. A read that places nothing leaves it where it was.
TEST_F(VDF, TheCheckpointAfterTheLastItemGoesToTheFirstItemInsertedAtTheEnd) {
    TTestDocument source(&Style);
    source.AddNL(u"b", 0, 0);
    source.AddNL(u"c", 0, 0);
    const std::string more = Save(source);
    const struct {
        const char *Name;
        std::string Bytes;
        bool Read;
        int32_t Carrier; // the item that takes the checkpoint, -1 when it stays after the last
    } cases[] = {
        {"two items", more, true, 1},
        {"nothing", "", true, -1},
        {"a refused header", "-8 1 3 1\r\n0 -1 0 0 0 0\r\n", false, -1},
        // Items the reader places nothing for leave it where it was, or for the next item.
        {"a kind nobody registered", "-8 1 3 1\r\n-150 1 0 0 0 0\r\nx\r\n", true, -1},
        {"an invalid item (a bullet without images)", "-8 1 3 1\r\n-6 1 0 0 0 0 0 0\r\nb\r\n", true,
         -1},
        {"an item of an unknown text style", "-8 1 3 1\r\n-12 0 0 0 0 0 99\r\n", true, -1},
        {"the stream's own checkpoint before an unknown kind",
         "-8 1 3 1\r\n-2 1 0 0 0 0 0 0\r\nown\r\n-150 1 0 0 0 0\r\nx\r\n", true, -1},
        {"an unknown kind, then text", "-8 1 3 1\r\n-150 1 0 0 0 0\r\nx\r\n0 1 0 0 0 0\r\nb\r\n",
         true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TTestDocument doc(&Style);
        doc.AddNL(u"a", 0, 0);
        doc.AddNamedCheckpointExTag(u"end", true, u"t");
        doc.NotAddedCP->Persistent = true;
        ASSERT_EQ(test::InsertVDFBytes(doc, c.Bytes), c.Read);
        EXPECT_EQ(doc.CPCount, 1);
        const TVDCPInfo *cp = c.Carrier < 0 ? doc.NotAddedCP : doc.GetItem(c.Carrier)->Checkpoint;
        ASSERT_NE(cp, nullptr);
        EXPECT_EQ(cp->Name, u"end");
        EXPECT_EQ(cp->Tag, u"t");
        EXPECT_TRUE(cp->RaiseEvent);
        EXPECT_TRUE(cp->Persistent);
        if (c.Carrier >= 0) {
            EXPECT_EQ(doc.NotAddedCP, nullptr);
            EXPECT_EQ(doc.GetCheckpointItemNo(doc.GetFirstCheckpoint()), c.Carrier);
        }
    }
}

TEST_F(VDF, UnknownTextStyleFailsUnlessConvertedToZero) {
    const std::string bytes = "-8 1 3 1\r\n99 1 0 0 0 0\r\nx\r\n";
    TTestDocument copy(&Style);
    EXPECT_FALSE(Load(copy, bytes));
    copy.SetVDFOptions({vdfoConvUnknownStylesToZero});
    ASSERT_TRUE(Load(copy, bytes));
    EXPECT_EQ(copy.GetItem(0)->StyleNo, 0);
    EXPECT_TRUE(copy.GetVDFWarnings().Contains(vdfwConvUnknownStyles));
}

// Malformed data: the read fails with the document as it was.
TEST_F(VDF, AFailedLoadLeavesTheDocumentAsItWas) {
    const char *const bad[] = {
        "-8 1 3 1\r\n0 3 0 0 0 0\r\nA\r\n",                   // cut before its lines
        "-8 1 3 1\r\n0 2000000000 0 0 0 0\r\nA\r\n",          // a count beyond the data
        "-8 1 3 1\r\n0 -1 0 0 0 0\r\n",                       // a negative count
        "-8 1 3 1\r\n0 1 7 0 0 0\r\nA\r\n",                   // a paragraph style beyond
        "-8 1 3 1\r\n-9 2 0 0 2 0 3\r\n\r\n\xFF\xFF\xFF\x7F", // a block beyond the data
        "-8 1 3 1\r\nx 1 0 0 0 0\r\nA\r\n",                   // not a header
        "-8 1 3 1\r\n0 1 0 8 3 0\r\nE9X0\r\n",                // bad hex
    };
    Doc.AddNL(u"kept", 1, 0);
    Doc.AddBreak();
    for (const char *bytes : bad) {
        EXPECT_FALSE(Load(Doc, bytes)) << bytes;
        EXPECT_EQ(Text(Doc), "|1:0:kept|-1:0:") << bytes;
    }
}

TEST_F(VDF, SubDocumentsNestedTooDeepFailCleanly) {
    // A footnote whose document holds a footnote ... deeper than any real document.
    std::string bytes;
    for (int level = 0; level < TCustomVDData::MaxVDFNestingDepth + 2; ++level) {
        TVDMemoryStream outer;
        std::string header =
            "-8 1 3 1\r\n-203 8 0 0 2 0 0\r\n0\r\n0\r\n0\r\nno-protect\r\n0\r\n1\r\n\r\n";
        outer.WriteBuffer(header.data(), static_cast<int32_t>(header.size()));
        const auto length = static_cast<int32_t>(bytes.size());
        outer.WriteBuffer(&length, 4);
        outer.WriteBuffer(bytes.data(), length);
        bytes = wbtest::StreamBytes(outer);
    }
    TTestDocument copy(&Style);
    copy.SetVDFOptions({vdfoSaveBinary});
    EXPECT_FALSE(Load(copy, bytes));
    EXPECT_EQ(copy.ItemCount(), 0);
}

TEST_F(VDF, ItemKindsComeBackInTextAndBinaryMode) {
    Doc.AddNL(u"text", 0, 0);
    Doc.AddBreakEx(3, vdbsDashed, 0xFF);
    Doc.AddTab(1, -1);
    auto label = std::make_unique<TVDLabelItemInfo>(&Doc, 2, u"label");
    label->ParaNo = -1;
    Doc.AddItem(u"", std::move(label));
    auto seq = std::make_unique<TVDSeqItemInfo>(&Doc, u"fig", vdseqUpperRoman, 0, 5, true);
    seq->ParaNo = -1;
    Doc.AddItem(u"", std::move(seq));
    test::AddNote<TVDFootnoteItemInfo>(
        Doc, [](TVDFootnoteItemInfo &note) { note.GetDocument().AddNL(u"note text", 3, 0); });
    for (TVDFOptions options : {TVDFOptions{}, TVDFOptions{vdfoSaveBinary}}) {
        const std::string saved = Save(Doc, options);
        TTestDocument copy(&Style);
        copy.SetVDFOptions(options);
        ASSERT_TRUE(Load(copy, saved)) << saved;
        ASSERT_EQ(copy.ItemCount(), Doc.ItemCount());
        for (int32_t i = 0; i < Doc.ItemCount(); ++i) {
            EXPECT_EQ(copy.GetItem(i)->StyleNo, Doc.GetItem(i)->StyleNo) << i;
            EXPECT_EQ(copy.GetItem(i)->ItemOptions.Bits(), Doc.GetItem(i)->ItemOptions.Bits()) << i;
        }
        auto &brk = static_cast<TVDBreakItemInfo &>(*copy.GetItem(1));
        EXPECT_EQ(brk.LineWidth, 3);
        EXPECT_EQ(brk.Style, vdbsDashed);
        EXPECT_EQ(copy.GetItem(2)->GetAssociatedTextStyleNo(), 1);
        EXPECT_EQ(static_cast<TVDLabelItemInfo &>(*copy.GetItem(3)).GetText(), u"label");
        auto &seqCopy = static_cast<TVDSeqItemInfo &>(*copy.GetItem(4));
        EXPECT_EQ(seqCopy.SeqName, u"fig");
        EXPECT_EQ(seqCopy.StartFrom, 5);
        EXPECT_TRUE(seqCopy.Reset);
        auto &note = static_cast<TVDFootnoteItemInfo &>(*copy.GetItem(5));
        EXPECT_EQ(Text(note.GetDocument()), "|3:0:note text");
        // A second save gives the same bytes.
        EXPECT_EQ(Save(copy, options), saved);
    }
}

TEST_F(VDF, MarkersNameTheirListWithStyleNames) {
    for (const char16_t *name : {u"first", u"second \"quoted\""}) {
        TVDListInfo &list = Style.GetListStyles().Add();
        list.SetStyleName(name);
        list.GetLevels().Add().SetListType(vdlstDecimal);
    }
    Doc.SetListMarkerInfo(-1, 1, 0, 1, 0, false);
    Doc.AddNL(u"item", 0, -1);
    const std::string named = Save(Doc, {vdfoUseStyleNames});
    EXPECT_NE(named.find("\"second \"\"quoted\"\"\" 0 1 0"), std::string::npos) << named;
    EXPECT_NE(Save(Doc, {}).find(" 1 0 1 0\r\n"), std::string::npos);
    TTestDocument copy(&Style);
    copy.SetVDFOptions({vdfoUseStyleNames});
    ASSERT_TRUE(Load(copy, named));
    auto *marker = dynamic_cast<TVDMarkerItemInfo *>(copy.GetItem(0));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->ListNo, 1);
}

namespace {

// A document whose selection is a fixed range of its items.
class TSelectionDocument : public TTestDocument {
public:
    using TTestDocument::TTestDocument;
    void GetRangeForSaving(TVDFSaveScope scope, int32_t &startItemNo, int32_t &startOffs,
                           int32_t &endItemNo, int32_t &endOffs) override {
        TTestDocument::GetRangeForSaving(scope, startItemNo, startOffs, endItemNo, endOffs);
        if (scope == vdfss_Selection) {
            startItemNo = Start;
            startOffs = StartOffs;
            endItemNo = End;
            endOffs = EndOffs;
        }
    }
    int32_t Start = 0, StartOffs = 0, End = 0, EndOffs = 0;
};

} // namespace

// A selection that begins after a label ending its paragraph, or ends before a label, keeps the
// label's text style for what is typed there: an empty text record in that style stands in the
// label's place.
TEST_F(VDF, ASelectionBesideALabelSavesAnEmptyRecordInTheLabelsTextStyle) {
    TSelectionDocument doc(&Style);
    doc.AddNL(u"ab", 0, 0);
    auto label = std::make_unique<TVDLabelItemInfo>(&doc, 2, u"label");
    label->ParaNo = 1;
    doc.AddItem(u"", std::move(label));
    doc.AddNL(u"cd", 0, 0);
    auto last = std::make_unique<TVDLabelItemInfo>(&doc, 3, u"end");
    last->ParaNo = -1;
    doc.AddItem(u"", std::move(last));
    doc.SetVDFOptions({});
    struct TCase {
        int32_t Start, StartOffs, End, EndOffs;
        std::string Expected;
    };
    const TCase cases[] = {
        // After the first label, up to the middle of "cd".
        {1, 1, 2, 2, "-8 1 3 1\r\n2 1 1 8 3 0\r\n\r\n0 1 0 8 3 0\r\n6300\r\n"},
        // From "cd" up to the last label, which the selection ends before.
        {2, 1, 3, 0, "-8 1 3 1\r\n0 1 0 8 3 0\r\n63006400\r\n3 1 -1 9 3 0\r\n\r\n"},
    };
    for (const TCase &c : cases) {
        doc.Start = c.Start;
        doc.StartOffs = c.StartOffs;
        doc.End = c.End;
        doc.EndOffs = c.EndOffs;
        TVDMemoryStream stream;
        ASSERT_TRUE(doc.SaveVDFToStream(stream, true, 0, nullptr, nullptr, true));
        EXPECT_EQ(wbtest::StreamBytes(stream), c.Expected) << c.Start << ":" << c.StartOffs;
        TTestDocument loaded(&Style);
        ASSERT_TRUE(Load(loaded, wbtest::StreamBytes(stream)));
    }
    // In binary mode the empty Unicode line ends with U+2029.
    doc.SetVDFOptions({vdfoSaveBinary});
    TVDMemoryStream binary;
    ASSERT_TRUE(doc.SaveVDFToStream(binary, true, 0, nullptr, nullptr, true));
    static const char expected[] = "-8 1 3 1\r\n0 1 0 8 0 0\r\nc\0d\0\x29\x20"
                                   "3 1 -1 9 0 0\r\n\x29\x20";
    EXPECT_EQ(wbtest::StreamBytes(binary), std::string(expected, sizeof expected - 1));
}

// A paragraph of Unicode text and a footnote whose document is given as a block: the block's
// length must hold the whole sub-document; a length that cuts it fails the load and keeps the
// document (the reader's seed of this shape once had such a length).
TEST_F(VDF, ABinaryFootnoteLoadsWithTheTextOfItsBlock) {
    const std::string text = std::string("-8 1 3 1\r\n0 1 0 8 0 0\r\n\xE9\x00?\x00\x29\x20", 29) +
                             "-203 8 0 0 2 0 0\r\n0\r\n0\r\n0\r\nno-protect\r\n0\r\n1\r\n\r\n";
    const std::string note = "-8 1 3 1\r\n0 1 0 0 0 0\r\nnote\r\n";
    struct TCase {
        int32_t Length;
        bool Loads;
    };
    for (const TCase c : {TCase{29, true}, TCase{24, false}}) {
        const std::string bytes =
            text + std::string(reinterpret_cast<const char *>(&c.Length), 4) + note;
        TTestDocument plain(&Style);
        plain.AddNL(u"kept", 0, 0);
        ASSERT_EQ(Load(plain, bytes), c.Loads) << c.Length;
        if (!c.Loads) {
            EXPECT_EQ(Text(plain), "|0:0:kept");
            continue;
        }
        ASSERT_EQ(plain.ItemCount(), 2);
        EXPECT_EQ(plain.GetItemTextW(0), u"\u00E9?");
        auto &footnote = dynamic_cast<TVDFootnoteItemInfo &>(*plain.GetItem(1));
        EXPECT_EQ(rtl::Utf16ToUtf8(footnote.GetDocument().GetItemTextW(0)), "note");
    }
}

// A stream whose first paragraph starts inside a paragraph of the document splits it; the
// document's items that now continue the new paragraph take its style, so that one paragraph
// keeps one style. An insertion that continues the paragraph changes nothing.
TEST_F(VDF, AnInsertedParagraphGivesItsStyleToTheItemsThatContinueIt) {
    Style.GetTextStyles().GetItem(0).SetUnicode(false);
    Style.GetParaStyles().Add();
    TTestDocument source(&Style);
    source.AddNL(u"x", 0, 1);
    const std::string stream = Save(source);
    struct TCase {
        const char *Name;
        std::string Stream;
        const char *Expected;
    };
    const TCase cases[] = {
        {"new paragraph", stream, "|0:0:one|0:1:x+0:1:two"},
        {"continued paragraph", "-8 1 3 1\r\n0 1 -1 0 0 0\r\nx\r\n", "|0:0:one+0:0:x+0:0:two"},
    };
    for (const TCase &c : cases) {
        TTestDocument doc(&Style);
        doc.AddNL(u"one", 0, 0);
        doc.AddNL(u"two", 0, -1);
        TVDMemoryStream in;
        in.WriteBuffer(c.Stream.data(), static_cast<int32_t>(c.Stream.size()));
        in.SetPosition(0);
        uint32_t color = 0;
        ASSERT_TRUE(doc.InsertVDFFromStream(in, 1, color, nullptr, nullptr, false)) << c.Name;
        EXPECT_EQ(Text(doc), c.Expected) << c.Name;
    }
}
