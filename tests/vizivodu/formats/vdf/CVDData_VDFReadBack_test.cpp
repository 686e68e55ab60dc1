// Native bytes that read back to the same document: item names and tags holding line breaks
// or zero characters, text of the paragraph's default style, and list markers only of lists
// and levels the reader takes.
#include "vizivodu/document/CVDData.h"

#include "vizivodu/document/VDItem.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"

#include "tests/vizivodu/DocumentTestSupport.h"

#include "platform/gfx/Bitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

using namespace vizivodu;
using vizivodu::test::TTestDocument;

namespace {

// A sheet with a second text style, which paragraph style 1 takes as its default, and a list.
class VDFReadBack : public ::testing::Test {
protected:
    VDFReadBack() : Style(nullptr), Doc(&Style) {
        TFontInfo &own = Style.GetTextStyles().Add();
        own.SetSizeDouble(20);
        DefStyle = own.GetIndex();
        TParaInfo &para = Style.GetParaStyles().Add();
        para.SetDefStyleNo(DefStyle);
        DefPara = para.GetIndex();
        Style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
        Doc.SetVDFOptions(TVDFOptions{vdfoSavePicturesBody});
    }
    // The bytes of doc, read into a new document and written again: the same bytes.
    void ExpectReadBackSame(TCustomVDData &doc) {
        const std::string first = test::SaveVDFBytes(doc);
        TTestDocument again(&Style);
        again.SetVDFOptions(Doc.GetVDFOptions());
        ASSERT_TRUE(test::LoadVDFBytes(again, first));
        EXPECT_EQ(again.ItemCount(), doc.ItemCount());
        EXPECT_EQ(test::SaveVDFBytes(again), first);
    }

    TVDStyle Style;
    TTestDocument Doc;
    int32_t DefStyle = 0; // the default text style of paragraph style DefPara
    int32_t DefPara = 0;
};

} // namespace

// Text added in the paragraph's default style (-1, stored as MaxInt) is written as the style
// it stands for, which the reader gives it, in the record of paragraphs of that style.
TEST_F(VDFReadBack, DefaultTextStyleIsWrittenAsTheStyleItStandsFor) {
    Doc.AddNL(u"own", -1, DefPara);
    Doc.AddNLATag("ansi", -1, DefPara, u"");
    // Written as one style, the two paragraphs share a record, as they do read back.
    Doc.AddNL(u"explicit", DefStyle, DefPara);
    Doc.AddNL(u"continued", -1, -1);
    Doc.AddNL(u"first", -1, 0);
    ASSERT_EQ(Doc.GetItem(0)->StyleNo, StyleNoParaDefault);
    ExpectReadBackSame(Doc);
    TTestDocument again(&Style);
    again.SetVDFOptions(Doc.GetVDFOptions());
    ASSERT_TRUE(test::LoadVDFBytes(again, test::SaveVDFBytes(Doc)));
    EXPECT_EQ(again.GetItemStyle(0), DefStyle);
    EXPECT_EQ(again.GetItemStyle(4), 0);
}
