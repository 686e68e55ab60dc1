// The native format over parts of random documents with every item kind: one printed page, the
// pages from one to the end, and a selection of the viewer, saved, loaded into a new document,
// hold the text of that part paragraph by paragraph, and the loaded part saves again to the same
// bytes; a selection carries the page settings.
#include "vizivodu/document/CVDData.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/LayoutTestSupport.h"
#include "tests/vizivodu/RandomDocument.h"
#include "tests/vizivodu/printing/PrintTestSupport.h"

#include "vizivodu/document/VDDocParams.h"

#include "platform/rtl/Classes.h"

#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

#include <random>

namespace vizivodu {
namespace {

// The text of a document, paragraphs on lines of their own, other items as "[]"; spaces are
// left out, as a wrapped line's draw item leaves out the space it breaks at.
std::u16string DocumentText(TCustomVDData &doc) {
    std::u16string out;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        if (i > 0 && doc.GetItem(i)->ParaStart(false)) {
            out += u'\n';
        }
        out += doc.GetItem(i)->IsText() ? doc.GetItemTextW(i) : u"[]";
    }
    std::erase(out, u' ');
    return out;
}

// The text of a printed page the same way, from its draw items; toTheEnd: of the pages from it
// to the end of the text (the sheets after it may hold footnotes only, and no draw item; such
// a sheet holds no text).
std::u16string PageText(TCustomMainPtblVDData &data, int32_t pageNo, bool toTheEnd) {
    int32_t startNo = 0, endNo = -1, part = -1;
    data.GetDrawItemsRange(pageNo, startNo, endNo, part);
    if (startNo < 0) {
        return {};
    }
    if (toTheEnd) {
        endNo = data.DrawItems.Count() - 1;
    }
    std::u16string out;
    for (int32_t i = startNo; i <= endNo; ++i) {
        const TVDDrawLineInfo &d = *data.DrawItems[i];
        if (i > startNo && data.IsDrawItemParaStart(i)) {
            out += u'\n';
        }
        if (data.GetItem(d.ItemNo)->IsText()) {
            out += data.GetItemTextW(d.ItemNo).substr(size_t(d.Offs - 1), size_t(d.Length));
        } else {
            out += u"[]";
        }
    }
    std::erase(out, u' ');
    return out;
}

std::string ParameterLines(const TVDDocParameters &params) {
    rtl::TMemoryStream out;
    params.SaveToVDF(out);
    return wbtest::StreamBytes(out);
}

// Loads bytes into a new document of the sheet (which answers the images of bullets), checks that
// its whole save loads and saves again to the same bytes, and answers its text; params, when
// given, receives the page settings read.
std::u16string LoadPart(TVDStyle &style, gfx::TCustomImageList &images, TVDFOptions options,
                        const std::string &bytes, TVDDocParameters *params = nullptr) {
    test::TPagedDocument part(&style, images);
    part.SetVDFOptions(options);
    rtl::TMemoryStream in;
    in.Write(bytes.data(), int32_t(bytes.size()));
    in.SetPosition(0);
    uint32_t color = 0;
    EXPECT_TRUE(part.LoadVDFFromStream(in, color, nullptr, nullptr));
    rtl::TMemoryStream first;
    EXPECT_TRUE(part.SaveVDFToStream(first, false, 0, nullptr, nullptr, true));
    test::TPagedDocument again(&style, images);
    again.SetVDFOptions(options);
    first.SetPosition(0);
    EXPECT_TRUE(again.LoadVDFFromStream(first, color, nullptr, nullptr));
    rtl::TMemoryStream second;
    EXPECT_TRUE(again.SaveVDFToStream(second, false, 0, nullptr, nullptr, true));
    EXPECT_EQ(wbtest::StreamBytes(second), wbtest::StreamBytes(first));
    if (params != nullptr) {
        params->Assign(part.Params);
    }
    return DocumentText(part);
}

struct TPartCase {
    uint32_t Seed;
    bool Binary;
    bool StyleNames;
};

class VDFPartProperty : public testing::TestWithParam<TPartCase> {
protected:
    VDFPartProperty() : Images(test::MakeRandomDocumentImages()) {
        Kinds.Fields = true;
        Kinds.Boxes = true;
        Kinds.Images = Images.get();
        Kinds.PictureFormats = true;
        Kinds.ColouredBorders = true;
    }
    TVDFOptions Options() const {
        TVDFOptions options{vdfoSavePicturesBody, vdfoSaveLayout, vdfoLoadLayout,
                            vdfoSaveDocProperties, vdfoLoadDocProperties};
        if (GetParam().Binary) {
            options.Include(vdfoSaveBinary);
        }
        if (GetParam().StyleNames) {
            options.Include(vdfoUseStyleNames);
        }
        return options;
    }

    std::unique_ptr<gfx::TImageList> Images;
    test::TRandomDocumentKinds Kinds;
};

TEST_P(VDFPartProperty, PrintedPagesHoldThosePagesText) {
    test::TPrintFixture f;
    test::AddRandomDocumentStyles(f.Style);
    if (TVDDocParameters *params = f.Source.GetDocParameters()) {
        test::SetRandomPageSettings(*params, GetParam().Seed);
    }
    for (uint32_t k = 0; k < 40; ++k) {
        test::FillRandomDocument(f.Source.GetVDData(), GetParam().Seed * 10 + k, Kinds);
    }
    f.Print.GetVD().VDFOptions = Options();
    const int32_t pages = f.Paginate();
    ASSERT_GE(pages, 1);
    std::mt19937 rng(GetParam().Seed);
    const int32_t pageNo = 1 + int32_t(rng() % uint32_t(pages));
    for (const bool toTheEnd : {false, true}) {
        const auto save = [&](rtl::TStream &stream) {
            return toTheEnd ? f.Print.SaveFromPageAsVDF(stream, pageNo)
                            : f.Print.SavePageAsVDF(stream, pageNo);
        };
        rtl::TMemoryStream saved;
        ASSERT_TRUE(save(saved));
        rtl::TMemoryStream savedAgain;
        ASSERT_TRUE(save(savedAgain));
        EXPECT_EQ(wbtest::StreamBytes(savedAgain), wbtest::StreamBytes(saved));
        const std::u16string expected = PageText(f.Data(), pageNo, toTheEnd);
        EXPECT_EQ(
            rtl::Utf16ToUtf8(LoadPart(f.Style, *Images, Options(), wbtest::StreamBytes(saved))),
            rtl::Utf16ToUtf8(expected))
            << "page " << pageNo << " of " << pages << (toTheEnd ? " to the end" : "");
    }
}

// The text a selection saves: from its start to its end, after the list marker of its first
// paragraph when it begins after one.
std::u16string SelectionText(TCustomVDData &doc, int32_t startNo, int32_t startOffs, int32_t endNo,
                             int32_t endOffs) {
    std::u16string out;
    const int32_t paraStart = doc.GetFirstParaItem(startNo);
    if (paraStart < startNo && doc.GetItem(paraStart)->StyleNo == StyleNoListMarker &&
        doc.GetItem(startNo)->StyleNo != StyleNoListMarker) {
        out += u"[]";
    }
    for (int32_t i = startNo; i <= endNo; ++i) {
        TCustomVDItemInfo &item = *doc.GetItem(i);
        // A non-text item the selection ends before is not saved, nor the paragraph it starts.
        if (i == endNo && !item.IsText() && endOffs <= 0) {
            break;
        }
        if (i > startNo && item.ParaStart(false)) {
            out += u'\n';
        }
        if (item.IsText()) {
            const std::u16string text = doc.GetItemTextW(i);
            const size_t from = i == startNo ? size_t(startOffs - 1) : 0;
            const size_t to = i == endNo ? size_t(endOffs - 1) : text.size();
            out += text.substr(from, to - from);
        } else {
            out += u"[]";
        }
    }
    std::erase(out, u' ');
    return out;
}

// A formatted document with page settings.
class TPagedFormattedDocument : public test::TTestFormattedDocument {
public:
    using test::TTestFormattedDocument::TTestFormattedDocument;
    TVDDocParameters *GetDocParameters(bool) override { return &Params; }
    TVDDocParameters Params;
};

TEST_P(VDFPartProperty, ASelectionHoldsTheSelectedTextAndThePageSettings) {
    test::TLayoutStyle style;
    test::AddRandomDocumentStyles(style);
    TPagedFormattedDocument doc(&style);
    doc.Params.Units = static_cast<TVDUnits>(GetParam().Seed % 6);
    test::SetRandomPageSettings(doc.Params, GetParam().Seed);
    test::FillRandomDocument(doc, GetParam().Seed, Kinds);
    doc.SetVDFOptions(Options());
    doc.Format(false, false);
    std::mt19937 rng(GetParam().Seed);
    for (int round = 0; round < 4; ++round) {
        int32_t a = int32_t(rng() % uint32_t(doc.ItemCount()));
        int32_t b = int32_t(rng() % uint32_t(doc.ItemCount()));
        if (b < a) {
            std::swap(a, b);
        }
        const auto offsetIn = [&](int32_t itemNo) {
            const int32_t before = doc.GetOffsBeforeItem(itemNo);
            const int32_t after = doc.GetOffsAfterItem(itemNo);
            return before + int32_t(rng() % uint32_t(after - before + 1));
        };
        const int32_t aOffs = offsetIn(a);
        const int32_t bOffs = offsetIn(b);
        doc.SetSelectionBounds(a, aOffs, b, bOffs);
        int32_t startNo = 0, startOffs = 0, endNo = 0, endOffs = 0;
        doc.GetSelectionBounds(startNo, startOffs, endNo, endOffs, true);
        if (startNo < 0 || (startNo == endNo && startOffs == endOffs) ||
            doc.GetItemSavingRange(vdfss_Selection) != nullptr) {
            continue;
        }
        rtl::TMemoryStream saved;
        ASSERT_TRUE(doc.SaveVDFToStream(saved, true, 0, nullptr, nullptr, true));
        const std::u16string expected = SelectionText(doc, startNo, startOffs, endNo, endOffs);
        TVDDocParameters params;
        EXPECT_EQ(rtl::Utf16ToUtf8(
                      LoadPart(style, *Images, Options(), wbtest::StreamBytes(saved), &params)),
                  rtl::Utf16ToUtf8(expected))
            << startNo << ":" << startOffs << " - " << endNo << ":" << endOffs;
        EXPECT_EQ(ParameterLines(params), ParameterLines(doc.Params));
    }
}

std::vector<TPartCase> PartCases() {
    std::vector<TPartCase> cases;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        cases.push_back({seed, seed % 2 == 0, seed % 3 == 0});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Seeds, VDFPartProperty, testing::ValuesIn(PartCases()));

} // namespace
} // namespace vizivodu
