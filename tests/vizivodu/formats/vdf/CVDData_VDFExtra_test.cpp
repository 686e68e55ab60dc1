// The native format's extra documents: each stored under its name after the document's own
// records, loaded by name into the extra documents of the reading document (others cleared), and
// a failed load leaving the extra documents and the document properties as they were.
#include "vizivodu/document/CVDData.h"

#include "vizivodu/styles/VDStyle.h"

#include "tests/vizivodu/DocumentTestSupport.h"

#include "platform/rtl/StringList.h"

#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

using namespace vizivodu;
using vizivodu::test::TTestDocument;

namespace {

// A root document with document properties and extra documents of its own.
class TDocWithExtras : public TTestDocument {
public:
    using TTestDocument::TTestDocument;
    TVDExtraDocuments *GetExtraDocuments() override { return &Extra; }
    rtl::TStringList *GetDocProperties() override { return &Properties; }
    TVDExtraDocuments Extra;
    rtl::TStringList Properties;
};

std::string UpperHex(const std::string &bytes) {
    std::string hex;
    for (const unsigned char ch : bytes) {
        hex += "0123456789ABCDEF"[ch >> 4];
        hex += "0123456789ABCDEF"[ch & 15];
    }
    return hex;
}

std::string Text(TCustomVDData &doc) {
    std::string out;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        out += (i > 0 ? "|" : "") + rtl::Utf16ToUtf8(doc.GetItemText(i));
    }
    return out;
}

class VDFExtra : public ::testing::Test {
protected:
    VDFExtra() : Style(nullptr) { Style.GetTextStyles().GetItem(0).SetUnicode(false); }

    TVDStyle Style;
};

} // namespace

TEST_F(VDFExtra, RecordFramingInTextAndBinaryMode) {
    TDocWithExtras doc(&Style);
    TTestDocument notes(&Style);
    notes.AddNL(u"n", 0, 0);
    doc.Extra.push_back({u"Заметки", &notes});
    doc.AddNL(u"m", 0, 0);
    // The extra document's own form: the version line and one text record.
    const std::string inner = "-8 1 3 1\r\n0 1 0 0 0 0\r\nn\r\n";
    const std::string name = "\xD0\x97\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x82\xD0\xBA\xD0\xB8";
    EXPECT_EQ(UpperHex(inner), "2D382031203320310D0A30203120302030203020300D0A6E0D0A");
    EXPECT_EQ(test::SaveVDFBytes(doc), "-8 1 3 1\r\n-9 2 0 0 0 0 8\r\n" + name + "\r\n" +
                                           UpperHex(inner) + "\r\n0 1 0 0 0 0\r\nm\r\n");
    doc.SetVDFOptions({vdfoSaveBinary});
    const std::string length("\x1A\0\0\0", 4);
    EXPECT_EQ(test::SaveVDFBytes(doc), "-8 1 3 1\r\n-9 2 0 0 2 0 8\r\n" + name + "\r\n" + length +
                                           inner + "0 1 0 0 0 0\r\nm\r\n");
    // A selection leaves the extra documents out.
    TVDMemoryStream selection;
    ASSERT_TRUE(
        doc.SaveVDFToStreamEx(selection, vdfss_Selection, 0, nullptr, nullptr, true, nullptr));
    EXPECT_EQ(wbtest::StreamBytes(selection), "-8 1 3 1\r\n0 1 0 0 0 0\r\nm\r\n");
}

TEST_F(VDFExtra, LoadedByNameIntoTheReadersExtraDocuments) {
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        TDocWithExtras doc(&Style);
        TTestDocument first(&Style), second(&Style);
        first.AddNL(u"один", 0, 0);
        first.AddNL(u"два", 0, 0);
        second.AddNL(u"second \"quoted\"", 0, 0);
        doc.Extra = {{u"first", &first}, {u"второй\r\n", &second}};
        doc.AddNL(u"main", 0, 0);
        const TVDFOptions options = binary ? TVDFOptions{vdfoSaveBinary, vdfoLoadDocProperties}
                                           : TVDFOptions{vdfoLoadDocProperties};
        doc.SetVDFOptions(options);
        const std::string saved = test::SaveVDFBytes(doc);

        // The reader's list in another order, with a document the file does not name (cleared)
        // and without one the file names (skipped).
        TDocWithExtras loaded(&Style);
        TTestDocument b(&Style), unnamed(&Style);
        b.AddNL(u"old", 0, 0);
        unnamed.AddNL(u"old", 0, 0);
        loaded.Extra = {{u"other", &unnamed}, {u"второй\r\n", &b}};
        loaded.SetVDFOptions(options);
        ASSERT_TRUE(test::LoadVDFBytes(loaded, saved));
        EXPECT_EQ(Text(loaded), "main");
        EXPECT_EQ(Text(b), Text(second));
        EXPECT_EQ(unnamed.ItemCount(), 0);

        // With every name known the second save gives the same bytes.
        TTestDocument a(&Style);
        loaded.Extra = {{u"first", &a}, {u"второй\r\n", &b}};
        ASSERT_TRUE(test::LoadVDFBytes(loaded, saved));
        EXPECT_EQ(Text(a), "один|два");
        EXPECT_EQ(test::SaveVDFBytes(loaded), saved);

        // Without vdfoLoadDocProperties the records are passed over.
        loaded.SetVDFOptions(binary ? TVDFOptions{vdfoSaveBinary} : TVDFOptions{});
        ASSERT_TRUE(test::LoadVDFBytes(loaded, saved));
        EXPECT_EQ(a.ItemCount(), 0);
        EXPECT_EQ(Text(loaded), "main");
    }
}

TEST_F(VDFExtra, DocumentPropertiesAreReplacedNotAdded) {
    TDocWithExtras doc(&Style);
    doc.Properties.Add(u"author=И. Иванов");
    doc.AddNL(u"x", 0, 0);
    doc.SetVDFOptions({vdfoSaveDocProperties, vdfoLoadDocProperties});
    const std::string saved = test::SaveVDFBytes(doc);
    ASSERT_TRUE(test::LoadVDFBytes(doc, saved));
    ASSERT_TRUE(test::LoadVDFBytes(doc, saved));
    ASSERT_EQ(doc.Properties.GetCount(), 1);
    EXPECT_EQ(doc.Properties.Get(0), u"author=И. Иванов");
}

TEST_F(VDFExtra, AFailedLoadKeepsExtraDocumentsAndProperties) {
    TDocWithExtras doc(&Style);
    TTestDocument extra(&Style);
    extra.AddNL(u"kept", 0, 0);
    doc.Extra = {{u"e", &extra}};
    doc.Properties.Add(u"p=1");
    doc.AddNL(u"main", 0, 0);
    doc.SetVDFOptions({vdfoLoadDocProperties});
    // A bad record after a good extra document, and an extra document whose own form is bad.
    for (const std::string &bad :
         {"-8 1 3 1\r\n-9 2 0 0 0 0 8\r\ne\r\n" + UpperHex("-8 1 3 1\r\n0 1 0 0 0 0\r\nn\r\n") +
              "\r\n0 5 0 0 0 0\r\ncut\r\n",
          std::string("-8 1 3 1\r\n-9 2 0 0 0 0 8\r\ne\r\n3020\r\n")}) {
        EXPECT_FALSE(test::LoadVDFBytes(doc, bad));
        EXPECT_EQ(Text(doc), "main");
        EXPECT_EQ(Text(extra), "kept");
        ASSERT_EQ(doc.Properties.GetCount(), 1);
        EXPECT_EQ(doc.Properties.Get(0), u"p=1");
    }
}

TEST_F(VDFExtra, DocumentsListingEachOtherAreWrittenOnceAndNotReadIntoThemselves) {
    TDocWithExtras a(&Style), b(&Style);
    a.AddNL(u"a", 0, 0);
    b.AddNL(u"b", 0, 0);
    a.Extra = {{u"b", &b}, {u"self", &a}};
    b.Extra = {{u"a", &a}};
    a.SetVDFOptions({vdfoLoadDocProperties});
    b.SetVDFOptions({vdfoLoadDocProperties});
    const std::string saved = test::SaveVDFBytes(a);
    // a's one record holds b, whose form leaves a out.
    const std::string bForm = "-8 1 3 1\r\n0 1 0 0 0 0\r\nb\r\n";
    EXPECT_EQ(saved,
              "-8 1 3 1\r\n-9 2 0 0 0 0 8\r\nb\r\n" + UpperHex(bForm) + "\r\n0 1 0 0 0 0\r\na\r\n");
    ASSERT_TRUE(test::LoadVDFBytes(a, saved));
    EXPECT_EQ(Text(a), "a");
    EXPECT_EQ(Text(b), "b");
    // A failed load puts b back without b's form putting a into a again.
    EXPECT_FALSE(test::LoadVDFBytes(a, "-8 1 3 1\r\n0 5 0 0 0 0\r\ncut\r\n"));
    EXPECT_EQ(Text(a), "a");
    EXPECT_EQ(Text(b), "b");
    // A record naming the reading document, directly or inside an extra document's record, is
    // passed over instead of clearing a document under its own reader.
    const std::string inner = "-8 1 3 1\r\n-9 2 0 0 0 0 8\r\na\r\n\r\n0 1 0 0 0 0\r\nx\r\n";
    ASSERT_TRUE(
        test::LoadVDFBytes(a, "-8 1 3 1\r\n-9 2 0 0 0 0 8\r\nself\r\n\r\n0 1 0 0 0 0\r\ny\r\n"));
    EXPECT_EQ(Text(a), "y");
    ASSERT_TRUE(test::LoadVDFBytes(a, "-8 1 3 1\r\n-9 2 0 0 0 0 8\r\nb\r\n" + UpperHex(inner) +
                                          "\r\n0 1 0 0 0 0\r\nz\r\n"));
    EXPECT_EQ(Text(a), "z");
    EXPECT_EQ(Text(b), "x");
}
