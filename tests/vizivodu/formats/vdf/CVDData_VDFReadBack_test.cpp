// Native bytes that read back to the same document: item names and tags holding line breaks
// or zero characters, text of the paragraph's default style, list markers only of lists and
// levels the reader takes, and lines of another paragraph style than their paragraph's.
#include "vizivodu/document/CVDData.h"

#include "vizivodu/document/VDItem.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"

#include "tests/vizivodu/DocumentTestSupport.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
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

namespace {

struct TMarkerArgs {
    const char *Name;
    int32_t List;
    int32_t Level;
    bool Taken;
};

const TMarkerArgs MarkerArgs[] = {
    {"FirstList", 0, 0, true},
    {"NoList", -1, 0, true},
    {"LevelBeyondTheListsLevels", 0, 8, true},
    {"ListBelowNone", -2, 0, false},
    {"SmallestList", INT_MIN, 0, false},
    {"LevelBelowZero", 0, -1, false},
    {"SmallestLevel", -2, INT_MIN, false},
};

// The markers' texts, each in brackets.
std::string MarkerTexts(TCustomVDData &doc) {
    std::string out;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        if (const auto *marker = dynamic_cast<const TVDMarkerItemInfo *>(doc.GetItem(i))) {
            out += "[" + rtl::Utf16ToUtf8(marker->DisplayString) + "]";
        }
    }
    return out;
}

class ListMarkerArguments : public VDFReadBack,
                            public ::testing::WithParamInterface<TMarkerArgs> {};

} // namespace

// A marker is set only of a list (or none) at a level from 0: anything else is refused with -1,
// before anything changes, as the reader would not take it back.
TEST_P(ListMarkerArguments, AreTakenOnlyWhereTheReaderTakesThemBack) {
    const TMarkerArgs &args = GetParam();
    Doc.AddNL(u"item", 0, 0);
    const int32_t answer = Doc.SetListMarkerInfo(0, args.List, args.Level, 1, 0, false);
    EXPECT_EQ(answer, args.Taken ? 0 : -1);
    EXPECT_EQ(Doc.ItemCount(), args.Taken ? 2 : 1);
    ExpectReadBackSame(Doc);
    // Over a marker already there, too, before a second item of its list: the markers show
    // what they show read back (a marker taken out of its list showed its old number, and the
    // one after it went on counting it).
    Doc.Clear();
    for (int k = 0; k < 2; ++k) {
        Doc.SetListMarkerInfo(-1, 0, 0, 1, 0, false);
        Doc.AddNL(u"item", 0, -1);
    }
    EXPECT_EQ(Doc.SetListMarkerInfo(1, args.List, args.Level, 1, 0, false), args.Taken ? 0 : -1);
    int32_t list = 0, level = 0, start = 0;
    bool useStart = false;
    Doc.GetListMarkerInfo(1, list, level, start, useStart);
    EXPECT_EQ(list, args.Taken ? args.List : 0);
    EXPECT_EQ(level, args.Taken ? args.Level : 0);
    ExpectReadBackSame(Doc);
    TTestDocument again(&Style);
    ASSERT_TRUE(test::LoadVDFBytes(again, test::SaveVDFBytes(Doc)));
    EXPECT_EQ(MarkerTexts(Doc), MarkerTexts(again));
}

INSTANTIATE_TEST_SUITE_P(Markers, ListMarkerArguments, ::testing::ValuesIn(MarkerArgs),
                         [](const auto &info) { return std::string(info.param.Name); });

namespace {

std::unique_ptr<gfx::TGraphic> SmallPicture() {
    return std::make_unique<gfx::TBitmap>(4, 4);
}

struct TNamedItem {
    const char *Name;
    // Adds an item named name to doc.
    std::function<void(TCustomVDData &, const std::string &)> Add;
};

const TNamedItem NamedItems[] = {
    {"Picture",
     [](TCustomVDData &d, const std::string &name) {
         d.AddPictureEx(name, SmallPicture(), 0, vdvaBaseline);
     }},
    {"HotPicture",
     [](TCustomVDData &d, const std::string &name) {
         d.AddHotPictureTag(name, SmallPicture(), 0, vdvaBaseline, u"");
     }},
    {"TableByItsText",
     [](TCustomVDData &d, const std::string &name) {
         d.AddItem(u"", TVDTableItemInfo::CreateEx(1, 1, &d));
         d.SetItemTextA(d.ItemCount() - 1, name);
     }},
};

class ItemNameWithALineBreak : public VDFReadBack,
                               public ::testing::WithParamInterface<TNamedItem> {};

} // namespace

TEST_P(ItemNameWithALineBreak, ReadsBackAsItWasWritten) {
    for (const std::string name : {"one\r\ntwo", "lf\nonly", "cr\ronly"}) {
        SCOPED_TRACE(name);
        Doc.Clear();
        Doc.AddNL(u"before", 0, 0);
        GetParam().Add(Doc, name);
        Doc.AddNL(u"after", 0, 0);
        const std::string bytes = test::SaveVDFBytes(Doc);
        TTestDocument again(&Style);
        again.SetVDFOptions(Doc.GetVDFOptions());
        ASSERT_TRUE(test::LoadVDFBytes(again, bytes));
        ASSERT_EQ(again.ItemCount(), 3);
        EXPECT_EQ(again.GetItemTextR(1), name);
        EXPECT_EQ(test::SaveVDFBytes(again), bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Items, ItemNameWithALineBreak, ::testing::ValuesIn(NamedItems),
                         [](const auto &info) { return std::string(info.param.Name); });

// Zero characters of a tag, a name or a checkpoint's name are written as "?" (as those of item
// text are), not as bytes that end the line.
TEST_F(VDFReadBack, ZeroCharactersOfTagsAndNamesReadBackAsQuestionMarks) {
    const std::u16string zero(u"t\0g", 3);
    Doc.AddNLTag(u"text", 0, 0, zero);
    Doc.AddPictureExTag(std::string("p\0c", 3), SmallPicture(), 0, vdvaBaseline, zero);
    Doc.AddNamedCheckpointExTag(zero, false, zero);
    Doc.AddNL(u"end", 0, 0);
    ExpectReadBackSame(Doc);
    TTestDocument again(&Style);
    again.SetVDFOptions(Doc.GetVDFOptions());
    ASSERT_TRUE(test::LoadVDFBytes(again, test::SaveVDFBytes(Doc)));
    ASSERT_EQ(again.ItemCount(), 3);
    EXPECT_EQ(again.GetItemTag(0), u"t?g");
    EXPECT_EQ(again.GetItemTextR(1), "p?c");
}

// With the add-paragraph mode off, an item added in another paragraph style starts a line of
// the paragraph and keeps its style (text or not); read back, it keeps it too.
TEST_F(VDFReadBack, ALineOfAnotherParagraphStyleKeepsItReadBack) {
    const std::function<void(TCustomVDData &)> adds[] = {
        [this](TCustomVDData &d) { d.AddNL(u"line", 0, DefPara); },
        [this](TCustomVDData &d) { d.AddPictureEx("pic", SmallPicture(), DefPara, vdvaBaseline); },
    };
    for (const auto &add : adds) {
        Doc.Clear();
        Doc.SetAddParagraphMode(false);
        Doc.AddNL(u"first", 0, 0);
        add(Doc);
        Doc.SetAddParagraphMode(true);
        ASSERT_TRUE(Doc.GetItem(1)->GetBR());
        ExpectReadBackSame(Doc);
        TTestDocument again(&Style);
        again.SetVDFOptions(Doc.GetVDFOptions());
        ASSERT_TRUE(test::LoadVDFBytes(again, test::SaveVDFBytes(Doc)));
        ASSERT_EQ(again.ItemCount(), 2);
        EXPECT_EQ(again.GetItem(1)->ParaNo, DefPara);
    }
}

// Every way a list marker enters after a paragraph, its item's content following as its caller
// adds it: the native bytes read back to as many items and the same bytes. A marker appended at
// the end alone stands hidden until its content follows, and reads back with the empty text the
// reader puts after a marker it reads last.
TEST_F(VDFReadBack, AListMarkerWithItsContentReadsBackAsItWasWritten) {
    // A list item's native bytes in stream, from its start.
    const auto listItemBytes = [this](rtl::TMemoryStream &stream) -> rtl::TStream & {
        TTestDocument item(&Style);
        item.SetListMarkerInfo(-1, 0, 0, 1, 0, false);
        item.AddNL(u"read", 0, -1);
        const std::string bytes = test::SaveVDFBytes(item);
        stream.Write(bytes.data(), int32_t(bytes.size()));
        stream.SetPosition(0);
        return stream;
    };
    struct TCase {
        const char *Name;
        std::function<void(TTestDocument &)> Add;
    };
    const TCase cases[] = {
        {"set after the last item, then its text",
         [](TTestDocument &d) {
             d.SetListMarkerInfo(-1, 0, 0, 1, 0, false);
             d.AddNL(u"text", 0, -1);
         }},
        {"set beyond the count, then an empty text",
         [](TTestDocument &d) {
             d.SetListMarkerInfo(INT_MIN, 0, 0, 1, 0, false);
             d.AddNL(u"", 0, -1);
         }},
        {"set after the last item, then a paragraph",
         [](TTestDocument &d) {
             d.SetListMarkerInfo(-1, 0, 0, 1, 0, false);
             d.AddNL(u"next", 0, 0);
         }},
        {"set before the last paragraph",
         [](TTestDocument &d) { d.SetListMarkerInfo(0, 0, 0, 1, 0, false); }},
        {"added as an item, then its text",
         [](TTestDocument &d) {
             d.AddItem(u"", std::make_unique<TVDMarkerItemInfo>(&d, 0, 0, 1, false));
             d.AddNL(u"text", 0, -1);
         }},
        {"read at the end",
         [&](TTestDocument &d) {
             rtl::TMemoryStream stream;
             uint32_t color = 0;
             ASSERT_TRUE(d.AppendVDFFromStream(listItemBytes(stream), 0, color, nullptr));
         }},
        {"read before the paragraph",
         [&](TTestDocument &d) {
             rtl::TMemoryStream stream;
             uint32_t color = 0;
             ASSERT_TRUE(
                 d.InsertVDFFromStream(listItemBytes(stream), 0, color, nullptr, nullptr, false));
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TTestDocument doc(&Style);
        doc.AddNL(u"one", 0, 0);
        c.Add(doc);
        ExpectReadBackSame(doc);
    }
    TTestDocument alone(&Style);
    alone.AddNL(u"one", 0, 0);
    alone.SetListMarkerInfo(-1, 0, 0, 1, 0, false);
    EXPECT_TRUE(alone.IsHiddenItem(1));
    TTestDocument again(&Style);
    ASSERT_TRUE(test::LoadVDFBytes(again, test::SaveVDFBytes(alone)));
    ASSERT_EQ(again.ItemCount(), 3);
    EXPECT_EQ(again.GetItemText(2), u"");
    EXPECT_FALSE(again.IsHiddenItem(1));
}
