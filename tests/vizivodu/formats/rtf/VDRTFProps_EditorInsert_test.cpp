// RTF inserted into an editor's document at the caret: the reader places the items there itself
// and reports where the first one went, how many followed and whether protection refused it;
// the editor makes one undo step of exactly what came in.
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "tests/support/StreamBytes.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/editing/EditTestSupport.h"
#include "vizivodu/editing/undo/VDUndo_Records.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"

#include <gtest/gtest.h>

using namespace vizivodu;

namespace {

// "abcd" in one paragraph, in a read-only paragraph style when locked, the caret after "ab".
struct TInsertDoc : test::TEditFixture {
    explicit TInsertDoc(bool locked) {
        int32_t paraNo = 0;
        if (locked) {
            Style.GetParaStyles().Add().SetOptions(TVDParaOptions{vdpaoReadOnly});
            paraNo = Style.GetParaStyles().GetCount() - 1;
        }
        Doc().AddNL(u"abcd", 0, paraNo);
        Format();
        SetCaret(0, 3);
        Start = VDFBytes();
    }
    TVDRTFReaderProperties &Props() { return *Editor->GetRTFReadProperties(); }
    std::string Start;
};

// The items' texts, "¶" before each paragraph start but the first, "|" between items of one.
std::string Texts(TCustomVDData &doc) {
    std::string out;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        if (i > 0) {
            out += doc.GetItem(i)->GetSameAsPrev() ? "|" : "¶";
        }
        out += rtl::Utf16ToUtf8(doc.GetItemText(i));
    }
    return out;
}

// A document whose first-item insertion drops the first item it is offered (as an editor drops
// a list marker it cannot place) and asks for a full reformat when it places one.
class TDroppingDocument : public test::TTestDocument {
public:
    using TTestDocument::TTestDocument;
    bool InsertFirstVDFItem(int32_t &index, TVDRawByteString &s,
                            std::unique_ptr<TCustomVDItemInfo> &item, bool editFlag,
                            bool &fullReformat, int32_t &newListNo) override {
        if (++Offers == 1) {
            item.reset();
            fullReformat = false;
            return true;
        }
        TTestDocument::InsertFirstVDFItem(index, s, item, editFlag, fullReformat, newListNo);
        fullReformat = true;
        return true;
    }
    int Offers = 0;
};

// A document that, offered the first item of a reading, first has the same reader properties
// insert another RTF at the same index, as a handler of an editor's caret event may.
class TReenteringDocument : public test::TTestDocument {
public:
    TReenteringDocument(TVDStyle *style, TVDRTFReaderProperties &props)
        : TTestDocument(style), Props(props) {}
    bool InsertFirstVDFItem(int32_t &index, TVDRawByteString &s,
                            std::unique_ptr<TCustomVDItemInfo> &item, bool editFlag,
                            bool &fullReformat, int32_t &newListNo) override {
        if (++Offers == 1) {
            rtl::TMemoryStream inner;
            wbtest::FillStream(inner, "{\\rtf1\\ansi q\\par r}");
            InnerIndex = index;
            InnerCode = Props.InsertFromStreamEd(inner, *this, InnerIndex);
            InnerNonFirst = Props.GetNonFirstItemsAdded();
        }
        return TTestDocument::InsertFirstVDFItem(index, s, item, editFlag, fullReformat, newListNo);
    }
    TVDRTFReaderProperties &Props;
    int Offers = 0;
    int32_t InnerIndex = -1;
    int32_t InnerNonFirst = -1;
    TVDRTFErrorCode InnerCode = rtf_ec_Exception;
};

} // namespace

// A reading started from inside another one's placing reads with a parser and an insertion
// point of its own, reports what it did, and leaves the interrupted reading to go on where it
// was: the inner text goes in first, the outer follows from its own first item.
TEST(RTFInsertionAtAnIndex, AReadingStartedInsideAnotherKeepsItsOwnParser) {
    TVDStyle style(nullptr);
    TVDRTFReaderProperties props;
    TReenteringDocument doc(&style, props);
    doc.AddNLATag("a", 0, 0, {});
    doc.AddNLATag("b", 0, 0, {});
    rtl::TMemoryStream stream;
    wbtest::FillStream(stream, "{\\rtf1\\ansi x\\par y\\par z}");
    int32_t index = 1;
    EXPECT_EQ(props.InsertFromStreamEd(stream, doc, index), rtf_ec_OK);
    EXPECT_EQ(doc.InnerCode, rtf_ec_OK);
    EXPECT_EQ(doc.InnerIndex, 1);
    EXPECT_EQ(doc.InnerNonFirst, 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(props.GetNonFirstItemsAdded(), 2);
    EXPECT_EQ(props.RTFReader(), nullptr);
    EXPECT_EQ(Texts(doc), "a¶x¶y¶z¶q¶r¶b");
}

// An item the document does not keep is not the first one: the next is offered the same way,
// and its index, the items after it and the document's request for a full reformat are what
// the read reports.
TEST(RTFInsertionAtAnIndex, AnItemTheDocumentDropsLeavesTheNextOneFirst) {
    TVDStyle style(nullptr);
    TDroppingDocument doc(&style);
    doc.AddNLATag("a", 0, 0, {});
    doc.AddNLATag("b", 0, 0, {});
    TVDRTFReaderProperties props;
    rtl::TMemoryStream stream;
    wbtest::FillStream(stream, "{\\rtf1\\ansi x\\par y\\par z}");
    int32_t index = 1;
    EXPECT_EQ(props.InsertFromStreamEd(stream, doc, index), rtf_ec_OK);
    EXPECT_EQ(doc.Offers, 2);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(props.GetNonFirstItemsAdded(), 1);
    EXPECT_TRUE(props.GetFullReformat());
    EXPECT_FALSE(props.GetFailedBecauseOfProtect());
    EXPECT_EQ(Texts(doc), "a¶y¶z¶b");
}

// The reader alone, into the editor's document: the first item goes in through the editor's
// own insertion at the caret (splitting "abcd"), the rest follow it in order before "cd".
TEST(RTFInsertionAtAnIndex, ReportsTheFirstItemAndHowManyFollowed) {
    const struct {
        const char *Name;
        bool Locked;
        const char *RTF;
        TVDRTFErrorCode Code;
        int32_t Index;
        int32_t NonFirst;
        bool Refused;
        const char *Dump;
    } cases[] = {
        {"text into the middle of a paragraph", false, "{\\rtf1\\ansi xy}", rtf_ec_OK, 1, 0, false,
         "ab|xy|cd"},
        {"several paragraphs", false, "{\\rtf1\\ansi one\\par two\\par three}", rtf_ec_OK, 1, 2,
         false, "ab|one¶two¶three|cd"},
        {"a table between paragraphs", false,
         "{\\rtf1\\ansi x\\par\\trowd\\cellx2000\\cellx4000\\intbl A\\cell B\\cell\\row y}",
         rtf_ec_OK, 1, 2, false, "ab|x¶[pic]¶y|cd"},
        {"a note first takes no mark from the document's text", false,
         "{\\rtf1 {\\footnote\\pard Note.}x}", rtf_ec_OK, 1, 1, false, "ab|[pic]|x|cd"},
        {"a paragraph refusing insertions", true, "{\\rtf1\\ansi one\\par two}", rtf_ec_Aborted, -1,
         0, true, "abcd"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TInsertDoc d(c.Locked);
        rtl::TMemoryStream stream;
        wbtest::FillStream(stream, c.RTF);
        int32_t index = 1; // the caret's item is split: the insertion goes after its head
        EXPECT_EQ(d.Props().InsertFromStreamEd(stream, d.Doc(), index), c.Code);
        EXPECT_EQ(index, c.Index);
        EXPECT_EQ(d.Props().GetNonFirstItemsAdded(), c.NonFirst);
        EXPECT_EQ(d.Props().GetFailedBecauseOfProtect(), c.Refused);
        EXPECT_EQ(d.Dump(), c.Dump);
    }
}

// Through the editor: the inserted run joins the text around the caret, the caret ends after
// it, one undo step removes exactly what came in; a damaged RTF keeps what was read and still
// fails; protection refuses with one beep, no change and no undo step.
TEST(RTFInsertionIntoAnEditor, InsertsAtTheCaretAsOneUndoStep) {
    const struct {
        const char *Name;
        bool Locked;
        const char *RTF;
        bool Ok;
        int Beeps;
        const char *Dump;
        const char *Caret;
        int32_t NonFirst;
    } cases[] = {
        {"text into the middle of a paragraph", false, "{\\rtf1\\ansi xy}", true, 0, "abxycd",
         "0:5", 0},
        {"several paragraphs", false, "{\\rtf1\\ansi one\\par two\\par three}", true, 0,
         "abone¶two¶threecd", "2:6", 2},
        {"a table", false,
         "{\\rtf1\\ansi x\\par\\trowd\\cellx2000\\cellx4000\\intbl A\\cell B\\cell\\row y}", true,
         0, "abx¶[pic]¶ycd", "2:2", 2},
        {"a footnote", false,
         "{\\rtf1 Text{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Note.} more}", true, 0,
         "abText|[pic]| morecd", "2:6", 2},
        {"a note first takes no mark from the editor's text", false,
         "{\\rtf1 {\\footnote\\pard Note.}x}", true, 0, "ab|[pic]|xcd", "2:2", 1},
        {"a damaged RTF", false, "{\\rtf1\\ansi one\\par tw", false, 1, "abone¶twcd", "1:3", 1},
        {"a paragraph refusing insertions", true, "{\\rtf1\\ansi one\\par two}", false, 1, "abcd",
         "0:3", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TInsertDoc d(c.Locked);
        int beeps = 0;
        SetSystemBeepHandler([&beeps] { ++beeps; });
        rtl::TMemoryStream stream;
        wbtest::FillStream(stream, c.RTF);
        EXPECT_EQ(d.Doc().InsertRTFFromStreamEd_(stream), c.Ok);
        SetSystemBeepHandler(nullptr);
        EXPECT_EQ(beeps, c.Beeps);
        EXPECT_EQ(d.Dump(), c.Dump);
        EXPECT_EQ(d.Caret(), c.Caret);
        EXPECT_EQ(d.Props().GetNonFirstItemsAdded(), c.NonFirst);
        EXPECT_EQ(d.Props().GetFailedBecauseOfProtect(), c.Locked);
        if (c.Locked) {
            EXPECT_TRUE(d.UndoTypes().empty());
            EXPECT_EQ(d.VDFBytes(), d.Start);
            continue;
        }
        EXPECT_EQ(d.UndoTypes(), (std::vector<int>{vdutInsert}));
        const std::string end = d.VDFBytes();
        d.UndoAll();
        EXPECT_EQ(d.VDFBytes(), d.Start) << d.Dump();
        d.RedoAll();
        EXPECT_EQ(d.VDFBytes(), end) << d.Dump();
    }
}

// List paragraphs bring their markers: on an empty line the first marker goes before it and the
// paragraph the last one ends (the empty line) keeps the list's marker too; inside text the
// editor drops the first marker, which has no place there, and the first paragraph's text joins
// the caret's.
TEST(RTFInsertionIntoAnEditor, ListParagraphsComeWithTheirMarkers) {
    const std::string rtf =
        "{\\rtf1\\ansi\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}"
        "\\fi-360\\li720 one\\par{\\pntext 2.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1"
        "{\\pntxta .}}two\\par}";
    const struct {
        const char *Name;
        int32_t CaretItem, CaretOffs;
        bool Ok;
        const char *Dump;
    } cases[] = {
        {"on an empty line", 1, 1, true, "ab¶[pic]|one¶[pic]|two¶[pic]|"},
        {"inside text: the first marker dropped", 0, 2, true, "a|one¶[pic]|two¶[pic]|b¶"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TEditFixture d;
        TVDRTFReaderProperties &props = *d.Editor->GetRTFReadProperties();
        props.SetTextStyleMode(vdrsAddIfNeeded);
        props.SetParaStyleMode(vdrsAddIfNeeded);
        d.Doc().AddNL(u"ab", 0, 0);
        d.Doc().AddNL(u"", 0, 0);
        d.Format();
        d.SetCaret(c.CaretItem, c.CaretOffs);
        const std::string start = d.VDFBytes();
        int beeps = 0;
        SetSystemBeepHandler([&beeps] { ++beeps; });
        rtl::TMemoryStream stream;
        wbtest::FillStream(stream, rtf);
        EXPECT_EQ(d.Doc().InsertRTFFromStreamEd_(stream), c.Ok);
        SetSystemBeepHandler(nullptr);
        EXPECT_EQ(beeps, c.Ok ? 0 : 1);
        EXPECT_EQ(d.Dump(), c.Dump);
        EXPECT_EQ(d.UndoTypes().size(), c.Ok ? 1u : 0u);
        d.UndoAll();
        EXPECT_EQ(d.VDFBytes(), start) << d.Dump();
    }
}
