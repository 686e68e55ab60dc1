// Special items and the lists that number them when items come in raw (AddItemR, AddItemAsIsR),
// are drained from another document or appended from the document itself, and then go (the
// document destroyed or cleared, the items deleted and the rest saved).
#include "vizivodu/document/CVDData.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "vizivodu/document/VDFieldItems.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDSeqItem.h"

#include "platform/rtl/System.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vizivodu;
using vizivodu::test::Dump;
using vizivodu::test::TTestDocument;

namespace {

class DocumentLists : public ::testing::Test {
protected:
    DocumentLists() : Style(nullptr) {
        TVDListInfo &list = Style.GetListStyles().Add();
        list.GetLevels().Add().SetListType(vdlstDecimal);
    }

    // A paragraph of list 0 whose marker joins the marker list, as a reader or an editor puts it.
    static void AddListedParagraph(TCustomVDData &doc, const char16_t *text) {
        doc.SetListMarkerInfo(-1, 0, 0, 1, 0, false);
        doc.AddNL(text, 0, -1);
    }

    static int32_t MarkerCount(TCustomVDData &doc) {
        const TVDMarkerList *markers = doc.GetMarkers(false);
        return markers ? markers->Count() : 0;
    }

    TVDStyle Style;
};

// Each special item the lists keep, made for a document.
struct TSpecialItemCase {
    const char *Name;
    std::function<std::unique_ptr<TCustomVDItemInfo>(TCustomVDData &)> Make;
};

const TSpecialItemCase SpecialItems[] = {
    {"list marker",
     [](TCustomVDData &doc) { return std::make_unique<TVDMarkerItemInfo>(&doc, 0, 0, 1, false); }},
    {"sequence item",
     [](TCustomVDData &doc) {
         return std::make_unique<TVDSeqItemInfo>(&doc, u"fig", vdseqDecimal, 0, 1, false);
     }},
    {"page number",
     [](TCustomVDData &doc) { return std::make_unique<TVDPageNumberItemInfo>(&doc); }},
};

// Appending raw, as the Part of the model gives it: the item joins no list.
struct TRawAddCase {
    const char *Name;
    std::function<void(TCustomVDData &, std::unique_ptr<TCustomVDItemInfo>)> Add;
};

const TRawAddCase RawAdds[] = {
    {"AddItemR",
     [](TCustomVDData &doc, std::unique_ptr<TCustomVDItemInfo> item) {
         item->ParaNo = 0;
         doc.AddItemR({}, std::move(item), true);
     }},
    {"AddItemAsIsR",
     [](TCustomVDData &doc, std::unique_ptr<TCustomVDItemInfo> item) {
         item->ParaNo = 0;
         doc.AddItemAsIsR({}, std::move(item));
     }},
};

// "first", the raw item of the given kind followed by "raw", then a listed item of each kind,
// which keep the lists in being while the raw one goes.
void FillWithARawItem(TCustomVDData &doc, const TSpecialItemCase &special, const TRawAddCase &add) {
    doc.AddNL(u"first", 0, 0);
    add.Add(doc, special.Make(doc));
    doc.AddNL(u"raw", 0, -1);
    doc.SetListMarkerInfo(-1, 0, 0, 1, 0, false);
    doc.AddNL(u"listed", 0, -1);
    doc.AddItem(u"", std::make_unique<TVDSeqItemInfo>(&doc, u"fig", vdseqDecimal, 0, 1, false));
    doc.AddItem(u"", std::make_unique<TVDPageNumberItemInfo>(&doc));
}

} // namespace

// An item appended raw never joined its list; freeing it raised the list's index error ("List
// index out of bounds (-1)"): through the destructor the program ended, Clear stopped half-way,
// and DeleteItems left an empty slot that saving read.
TEST_F(DocumentLists, ARawSpecialItemIsFreedWithoutTouchingTheLists) {
    for (const TSpecialItemCase &special : SpecialItems) {
        for (const TRawAddCase &add : RawAdds) {
            SCOPED_TRACE(std::string(special.Name) + " by " + add.Name);
            {
                TTestDocument doc(&Style);
                FillWithARawItem(doc, special, add);
            } // destroyed here
            TTestDocument cleared(&Style);
            FillWithARawItem(cleared, special, add);
            EXPECT_NO_THROW(cleared.Clear());
            EXPECT_EQ(cleared.ItemCount(), 0);
            EXPECT_EQ(cleared.GetMarkers(false), nullptr);
            EXPECT_EQ(cleared.GetSeqList(false), nullptr);
            EXPECT_EQ(cleared.GetPrintFieldList(false), nullptr);

            TTestDocument deleted(&Style);
            FillWithARawItem(deleted, special, add);
            EXPECT_NO_THROW(deleted.DeleteItems(1, 1));
            ASSERT_EQ(deleted.ItemCount(), 6);
            EXPECT_EQ(deleted.GetItemText(1), u"raw");
            EXPECT_EQ(MarkerCount(deleted), 1);
            EXPECT_EQ(deleted.GetSeqList(false)->Count(), 1);
            EXPECT_EQ(deleted.GetPrintFieldList(false)->size(), 1u);
            EXPECT_FALSE(test::SaveVDFBytes(deleted).empty());
        }
    }
}

// The single operation still raises for an item its existing list does not hold, and changes
// nothing.
TEST_F(DocumentLists, RemovingAnUnlistedMarkerFromAnExistingListRaisesBeforeAnyChange) {
    TTestDocument doc(&Style);
    FillWithARawItem(doc, SpecialItems[0], RawAdds[0]);
    TCustomVDItemInfo &raw = *doc.GetItem(1);
    EXPECT_THROW(doc.DeleteMarkerFromList(raw, false), rtl::EListError);
    EXPECT_EQ(MarkerCount(doc), 1);
    EXPECT_EQ(doc.GetMarkers(false)->Get(0)->Counter, 1);
}

// Drained from a document with lists of its own, a marker left those lists and joined none, so
// it was not numbered, and destroying the target ended the program.
TEST_F(DocumentLists, DrainedMarkersJoinTheTargetsListAndAreNumbered) {
    TTestDocument target(&Style);
    AddListedParagraph(target, u"one");
    TTestDocument victim(&Style);
    AddListedParagraph(victim, u"two");
    AddListedParagraph(victim, u"three");
    victim.AddItem(u"",
                   std::make_unique<TVDSeqItemInfo>(&victim, u"fig", vdseqDecimal, 0, 1, false));
    target.DrainFrom(&victim);
    EXPECT_EQ(Dump(target), "P0:#-11 | L0:one | P0:#-11 | L0:two | P0:#-11 | L0:three | P0:#-202");
    ASSERT_EQ(MarkerCount(target), 3);
    const TVDMarkerList &markers = *target.GetMarkers(false);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(markers.Get(i), target.GetItem(2 * i)) << i;
        EXPECT_EQ(markers.Get(i)->Counter, i + 1) << i;
    }
    ASSERT_NE(target.GetSeqList(false), nullptr);
    EXPECT_EQ(target.GetSeqList(false)->Count(), 1);
    EXPECT_EQ(victim.GetMarkers(false), nullptr);
    EXPECT_EQ(victim.GetSeqList(false), nullptr);
}

// Appended to itself the document grew while it was copied, and the copying never ended. Every
// item of the start is copied once, in order, the special items listed with the rest.
TEST_F(DocumentLists, ADocumentAppendedToItselfIsCopiedOnce) {
    TTestDocument doc(&Style);
    AddListedParagraph(doc, u"a");
    doc.AddNL(u"b", 0, 0);
    doc.AppendFrom(doc);
    EXPECT_EQ(Dump(doc), "P0:#-11 | L0:a | P0:b | P0:#-11 | L0:a | P0:b");
    ASSERT_EQ(MarkerCount(doc), 2);
    EXPECT_EQ(doc.GetMarkers(false)->Get(1), doc.GetItem(3));
    EXPECT_EQ(doc.GetMarkers(false)->Get(1)->Counter, 2);
}

// A marker's level comes from the file as it stands: one billions below level 0 before a marker
// of level 1 made the number of every level between them, a walk of billions of steps for each
// marker numbered after it (a 10 KB file took minutes to open).
TEST_F(DocumentLists, AMarkerBillionsOfLevelsBelowAnotherNumbersItAtOnce) {
    TTestDocument doc(&Style);
    TVDListLevel &second = Style.GetListStyles().GetItem(0).GetLevels().Add();
    second.SetListType(vdlstDecimal);
    second.SetFormatString(u"%0:s.%1:s");
    for (const int32_t level : {-2'000'000'000, 1}) {
        doc.AddItem(u"", std::make_unique<TVDMarkerItemInfo>(&doc, 0, level, 1, false));
        doc.AddNL(u"text", 0, -1);
    }
    const TVDMarkerList *markers = doc.GetMarkers(false);
    ASSERT_NE(markers, nullptr);
    ASSERT_EQ(markers->Count(), 2);
    EXPECT_EQ(rtl::Utf16ToUtf8(markers->Get(1)->DisplayString), "1.1");
}

// A list level's start comes from the file as it stands, at the integer limits too: the counters
// after it stay at the limit (the sanitizers stopped on the sum that overflowed).
struct TCounterAtTheLimitCase {
    const char *Name;
    int32_t Start;
    std::vector<int32_t> Levels;
    std::vector<int32_t> Counters;
};

const TCounterAtTheLimitCase CountersAtTheLimit[] = {
    {"the next at the largest start", INT32_MAX, {0, 0}, {INT32_MAX, INT32_MAX}},
    {"after a deeper level", INT32_MAX, {1, 0}, {INT32_MAX, INT32_MAX}},
    {"the level after a deeper one", INT32_MAX, {0, 1, 0}, {INT32_MAX, INT32_MAX, INT32_MAX}},
    {"the least start", INT32_MIN, {0, 1, 0}, {INT32_MIN, INT32_MIN, INT32_MIN + 1}},
    {"the deepest level", INT32_MAX, {INT32_MAX, 0}, {INT32_MAX, INT32_MAX}},
};

TEST_F(DocumentLists, CountersAtTheIntegerLimitsStayThere) {
    for (const TCounterAtTheLimitCase &c : CountersAtTheLimit) {
        SCOPED_TRACE(c.Name);
        TVDStyle style(nullptr);
        TVDListInfo &list = style.GetListStyles().Add();
        for (int level = 0; level < 2; ++level) {
            TVDListLevel &info = list.GetLevels().Add();
            info.SetListType(vdlstDecimal);
            info.SetStartFrom(c.Start);
        }
        TTestDocument doc(&style);
        for (const int32_t level : c.Levels) {
            doc.AddItem(u"", std::make_unique<TVDMarkerItemInfo>(&doc, 0, level, 1, false));
            doc.AddNL(u"text", 0, -1);
        }
        const TVDMarkerList *markers = doc.GetMarkers(false);
        ASSERT_NE(markers, nullptr);
        std::vector<int32_t> counters;
        for (int32_t i = 0; i < markers->Count(); ++i) {
            counters.push_back(markers->Get(i)->Counter);
        }
        EXPECT_EQ(counters, c.Counters);
    }
}
