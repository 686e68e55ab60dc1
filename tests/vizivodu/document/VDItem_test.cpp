// Items: the registry and factory, option setters, assignment, word painters, extra properties
// and their native-format lines, picture boxes and the handler preparing their pictures, break
// and tab text, page fields, list-marker state and formats.
#include "vizivodu/document/VDItem.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/ooxml/DocXTestSupport.h"
#include "vizivodu/base/VDError.h"
#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/document/VDFieldItems.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Bullet.h"
#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/document/VDSidenotes.h"
#include "vizivodu/document/VDWordPainter.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Classes.h"
#include "tests/support/Paths.h"
#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

using namespace vizivodu;
using vizivodu::test::TTestDocument;

namespace {

// Turns the outcome of a call into text that a test can compare. Only EViziVoduError is caught,
// its UTF-16 message converted to UTF-8; an exception of another type passes through and fails the
// test. A call that wrongly succeeds shows up in the comparison as "no error".
std::string Message(const std::function<void()> &call) {
    try {
        call();
    } catch (const EViziVoduError &e) {
        return rtl::Utf16ToUtf8(e.Message());
    }
    return "no error";
}

// Style stands before Doc because Doc is built on its address. Members are destroyed in reverse
// order, so the document goes before the style it points to; swapping the two declarations would
// break both ends.
class Items : public ::testing::Test {
protected:
    Items() : Style(nullptr), Doc(&Style) {}
    TVDStyle Style;
    TTestDocument Doc;
};

} // namespace

// The registry outlives a single test, so this one has to leave it as it was found: what it
// registers under -70 is removed again and the label's usual entry is put back at the end.
TEST_F(Items, RegistryRefusesTakenAndReservedNumbers) {
    const std::string taken = "Can't register ViziVodu item type - this StyleNo is already "
                              "registered";
    // These three numbers are refused before the test has registered anything. The class is not
    // the reason, since the same class is accepted under -70 below.
    EXPECT_EQ(Message([] { RegisterItemType(-5, &TVDLabelItemInfo::ClassInfo); }), taken);
    EXPECT_EQ(Message([] { RegisterItemType(-9, &TVDLabelItemInfo::ClassInfo); }), taken);
    EXPECT_EQ(Message([] { RegisterItemType(0, &TVDLabelItemInfo::ClassInfo); }), taken);
    RegisterItemType(-70, &TVDLabelItemInfo::ClassInfo);
    RegisterItemType(-70, &TVDLabelItemInfo::ClassInfo); // the same class: one entry
    // Repeating a registration is harmless only for the same class; another class under a number
    // in use gets the same error as the reserved numbers.
    EXPECT_EQ(Message([] { RegisterItemType(-70, &TVDBreakItemInfo::ClassInfo); }), taken);
    // Unregistering goes by class, not by number, so every entry of the label class disappears,
    // including the one the factory needs for -200.
    UnregisterItemType(&TVDLabelItemInfo::ClassInfo);
    EXPECT_EQ(CreateItemForStyleNo(-70, nullptr), nullptr);
    EXPECT_EQ(CreateItemForStyleNo(-200, nullptr), nullptr); // unregistered with it
    // Puts back the entry removed above. Without it, a test that runs later in the same process
    // and asks the factory for a label would get null.
    RegisterItemType(StyleNoLabel, &TVDLabelItemInfo::ClassInfo);
}

// The factory answers null for a number it has no class for, such as -2, so callers have to check
// the result. A text item keeps the number it was asked for in StyleNo. Each temporary item lives
// until the end of its own check, which is long enough for the cast of its raw pointer.
TEST_F(Items, FactoryMakesBuiltInAndRegisteredKinds) {
    EXPECT_EQ(CreateItemForStyleNo(-2, &Doc), nullptr);
    auto text = CreateItemForStyleNo(StyleNoParaDefault, &Doc);
    ASSERT_TRUE(dynamic_cast<TVDTextItemInfo *>(text.get()));
    EXPECT_EQ(text->StyleNo, StyleNoParaDefault);
    EXPECT_TRUE(dynamic_cast<TVDBreakItemInfo *>(CreateItemForStyleNo(-1, &Doc).get()));
    EXPECT_TRUE(dynamic_cast<TVDGraphicItemInfo *>(CreateItemForStyleNo(-3, &Doc).get()));
    EXPECT_TRUE(dynamic_cast<TVDHotGraphicItemInfo *>(CreateItemForStyleNo(-10, &Doc).get()));
    EXPECT_TRUE(dynamic_cast<TVDMarkerItemInfo *>(CreateItemForStyleNo(-11, &Doc).get()));
    EXPECT_TRUE(dynamic_cast<TVDTabItemInfo *>(CreateItemForStyleNo(-12, &Doc).get()));
    EXPECT_TRUE(dynamic_cast<TVDLabelItemInfo *>(CreateItemForStyleNo(-200, &Doc).get()));
    EXPECT_TRUE(dynamic_cast<TVDPageNumberItemInfo *>(CreateItemForStyleNo(-208, &Doc).get()));
    EXPECT_TRUE(dynamic_cast<TVDPageCountItemInfo *>(CreateItemForStyleNo(-209, &Doc).get()));
}

// An item class whose reference names a wrong parent would make the two casts differ.
template <class T> void ExpectItemCastAsDynamicCast(TCustomVDItemInfo &item) {
    EXPECT_EQ(ItemCast<T>(&item), dynamic_cast<T *>(&item))
        << item.GetClass()->GetName() << " as " << T::ClassInfo.GetName();
    // The const overload of ItemCast is separate code to the caller, so the same item is asked
    // again through a const reference.
    const TCustomVDItemInfo &constant = item;
    EXPECT_EQ(ItemCast<T>(&constant), dynamic_cast<const T *>(&constant));
}

// The fold over the comma operator runs one check per listed class, in the order of the list, so a
// single call tests an item against the whole list.
template <class... T> void ExpectItemCastsAsDynamicCasts(TCustomVDItemInfo &item) {
    (ExpectItemCastAsDynamicCast<T>(item), ...);
}

// Tries the style numbers from 0 down to -300 and checks each item the factory returns against
// every class in the list, both those it belongs to and those it does not. A new item class is
// covered only if its number lies in this range, and casts to it only if it is added to the list.
TEST_F(Items, ItemCastsAnswerAsTheClassTreeForEveryKindMade) {
    std::set<std::string_view> made;
    for (int32_t styleNo = 0; styleNo >= -300; --styleNo) {
        const std::unique_ptr<TCustomVDItemInfo> item = CreateItemForStyleNo(styleNo, &Doc);
        if (!item) {
            continue;
        }
        // The set keeps views, not copies, and the item is destroyed at the end of each pass, so
        // the names must live longer than the items.
        made.insert(item->GetClass()->GetName());
        ExpectItemCastsAsDynamicCasts<
            TCustomVDItemInfo, TVDTextItemInfo, TVDNonTextItemInfo, TVDFullLineItemInfo,
            TVDSimpleRectItemInfo, TVDBreakItemInfo, TVDTabItemInfo, TVDRectItemInfo,
            TVDLabelItemInfo, TCustomVDFieldItemInfo, TCustomVDPageNumberItemInfo,
            TVDPageNumberItemInfo, TVDPageCountItemInfo, TVDMarkerItemInfo, TVDGraphicItemInfo,
            TVDHotGraphicItemInfo, TVDSeqItemInfo, TCustomVDNoteItemInfo, TVDFootOrEndnoteItemInfo,
            TVDFootnoteItemInfo, TVDEndnoteItemInfo, TVDNoteReferenceItemInfo, TVDSidenoteItemInfo,
            TVDTextBoxItemInfo, TVDControlItemInfo, TVDBulletItemInfo, TVDHotspotItemInfo>(*item);
    }
    // The kinds the document casts its items to, each made at least once.
    for (const std::string_view name :
         {"TVDTextItemInfo", "TVDMarkerItemInfo", "TVDSeqItemInfo", "TVDFootnoteItemInfo",
          "TVDControlItemInfo", "TVDGraphicItemInfo", "TVDTableItemInfo"}) {
        // Guards against an empty success: if the factory stopped making one of these kinds, the
        // loop above would skip it without a failure.
        EXPECT_TRUE(made.count(name)) << name;
    }
    // A null pointer must come back as null instead of being asked for its class. The static_cast
    // gives the null a type, so that the overload can be chosen.
    EXPECT_EQ(ItemCast<TVDMarkerItemInfo>(static_cast<TCustomVDItemInfo *>(nullptr)), nullptr);
}

// The setters keep options that exclude each other from being on together, so the order of calls
// matters: the last setter may switch another option off, or be refused because of one already on.
TEST_F(Items, OptionSettersKeepTheParagraphRules) {
    TVDBreakItemInfo rule(&Doc);
    rule.SetBR(true);
    // A break item does not take the BR option; the setter leaves it off without an error.
    EXPECT_FALSE(rule.GetBR());
    TVDTextItemInfo text(&Doc);
    text.SetSameAsPrev(true);
    text.SetBR(true);
    EXPECT_TRUE(text.GetBR());
    // BR starts a new line and SameAsPrev continues the old one, so setting BR took SameAsPrev
    // away.
    EXPECT_FALSE(text.GetSameAsPrev());
    text.SetClearLeft(true);
    text.SetSameAsPrev(true); // keeps the clearing bit
    // Here the clearing option was set first, while the item was not continuing a line, and
    // survives the later SetSameAsPrev. The item below makes the same two calls in the opposite
    // order and ends up without it.
    EXPECT_TRUE(text.ItemOptions.Contains(vdioClearLeft));
    TVDTextItemInfo other(&Doc);
    other.SetSameAsPrev(true);
    other.SetClearLeft(true); // refused while continuing a line
    EXPECT_FALSE(other.GetClearLeft());
    other.SetPageBreakBefore(true);
    // An item with a page break before it cannot continue the previous item's line, so this setter
    // also drops SameAsPrev.
    EXPECT_FALSE(other.GetSameAsPrev());
    // With true as the second argument, BR and ClearLeft are taken out and SameAsPrev is put in,
    // while an option unrelated to line starts, vdioUnicode, passes through.
    EXPECT_EQ(GetVDFItemOptions(TVDItemOptions{vdioBR, vdioUnicode, vdioClearLeft}, true),
              (TVDItemOptions{vdioSameAsPrev, vdioUnicode}));
}

// Assign copies the paragraph, hint and options across classes, but not StyleNo. That number also
// tells which kind an item is (-1 makes a break in the factory), so a break that took over 4 would
// no longer carry the number of its own kind.
TEST_F(Items, AssignFromAnotherClassKeepsTheStyleNumber) {
    TVDTextItemInfo text(&Doc);
    text.StyleNo = 4;
    text.ParaNo = 2;
    text.Hint = u"hint";
    text.ItemOptions = {vdioSameAsPrev};
    TVDBreakItemInfo rule(&Doc);
    rule.Assign(text);
    EXPECT_EQ(rule.StyleNo, StyleNoBreak);
    EXPECT_EQ(rule.ParaNo, 2);
    EXPECT_EQ(rule.Hint, u"hint");
    EXPECT_TRUE(rule.GetSameAsPrev());
}

// Offsets count from 1. A word at 3 with length 4 ends at 6, and the two queries differ at 7 = 3 +
// 4: GetMisspelling includes the position right after the word, IsMisspelled does not.
TEST_F(Items, MisspellingsAroundAWord) {
    TVDTextItemInfo item(&Doc);
    item.AddMisspelling(3, 4); // characters 3..6
    int32_t offs = 0;
    int32_t length = 0;
    EXPECT_TRUE(item.GetMisspelling(7, offs, length)); // just after the word counts here
    EXPECT_EQ(offs, 3);
    EXPECT_FALSE(item.IsMisspelled(7)); // but not here
    EXPECT_TRUE(item.IsMisspelled(6));
    item.ClearWordPainters(1);
    // When the last painter goes, the list goes too: the pointer is null rather than pointing to
    // an empty list, so code must test it before counting.
    EXPECT_EQ(item.WordPaintList, nullptr);
}

// The text handed over already holds the typed character: in "wrod's" the s stands at position 6,
// the index passed. The result is true when a painter was removed, and false when painters were at
// most moved.
TEST_F(Items, TypingNextToAPaintedWord) {
    TVDTextItemInfo item(&Doc);
    item.AddMisspelling(1, 4);                                             // "wrod" in "wrod's"
    EXPECT_TRUE(item.AdjustWordPaintersOnInsert(3, u"wrXod", u' ', &Doc)); // a delimiter inside
    EXPECT_EQ(item.WordPaintList, nullptr);
    item.AddMisspelling(1, 4);
    // A letter typed right after an apostrophe that follows the word also removes it.
    EXPECT_TRUE(item.AdjustWordPaintersOnInsert(6, u"wrod's", u's', &Doc));
    EXPECT_EQ(item.WordPaintList, nullptr);
    item.AddMisspelling(10, 3);
    EXPECT_FALSE(item.AdjustWordPaintersOnInsert(2, u"abcdefghijk", u'x', &Doc));
    // Typing one character at 2, well before the word, moves its start from 10 to 11 and leaves
    // the mark in place.
    EXPECT_EQ(item.WordPaintList->Get(0).StartOffs, 11); // moved along
}

// The first deletion takes characters 1 to 5 and cuts into the word at 3 to 12, which loses its
// painter. The word at 20 is untouched and only moves back by five.
TEST_F(Items, DeletingAcrossAPaintedWordRemovesItsPainter) {
    TVDTextItemInfo item(&Doc);
    item.AddMisspelling(3, 10); // characters 3..12
    item.AddMisspelling(20, 2);
    EXPECT_TRUE(item.AdjustWordPaintersOnDelete(1, 5)); // deletes characters 1..5
    ASSERT_TRUE(item.WordPaintList);
    ASSERT_EQ(item.WordPaintList->Count(), 1);
    EXPECT_EQ(item.WordPaintList->Get(0).StartOffs, 15); // the later word moved back
    // False although the painter moves from 15 to 14: the result reports removal, not movement.
    EXPECT_FALSE(item.AdjustWordPaintersOnDelete(1, 1));
    EXPECT_EQ(item.WordPaintList->Get(0).StartOffs, 14);
}

// A deletion that starts at a word and reaches past its end by more than one character (a word
// deleted with the spaces after it): the word's painter went unnoticed and stayed on the text
// that moved under it.
TEST_F(Items, ADeletionReachingPastAWordRemovesItsPainter) {
    TVDTextItemInfo item(&Doc);
    item.AddMisspelling(1, 2); // "zz" in "zz   cat"
    // The word covers 1 and 2 and the deletion 1 to 5, so the deletion both contains the word and
    // runs three characters past its end.
    EXPECT_TRUE(item.AdjustWordPaintersOnDelete(1, 5));
    EXPECT_EQ(item.WordPaintList, nullptr);
    item.AddMisspelling(1, 2); // "zz" in "zz    c", the deletion one character after it
    // The deletion covers 3 to 6, all the spaces, so "c" now touches "zz" and the marked word is
    // no longer the same word. That is why a deletion starting at the word's end plus one also
    // counts.
    EXPECT_TRUE(item.AdjustWordPaintersOnDelete(3, 4));
    EXPECT_EQ(item.WordPaintList, nullptr);
    item.AddMisspelling(1, 2); // two characters after it: a space stays between
    // Starting at 4 leaves the space at 3, so the word keeps its boundary and its painter stays at
    // 1.
    EXPECT_FALSE(item.AdjustWordPaintersOnDelete(4, 4));
    ASSERT_TRUE(item.WordPaintList);
    EXPECT_EQ(item.WordPaintList->Get(0).StartOffs, 1);
}

// Properties arrive as "name=value" lines. A value that cannot be used does not raise an error but
// ends as 0, whereas a line without "=" leaves the property as it was.
TEST_F(Items, ExtraPropertyLines) {
    TVDGraphicItemInfo picture(&Doc);
    picture.ReadVDFExtraProperty("vshift=abc", true);
    EXPECT_EQ(picture.VShift, 0);
    picture.VShift = 7;
    picture.ReadVDFExtraProperty("vshift", true); // no "=": ignored
    EXPECT_EQ(picture.VShift, 7);
    picture.ReadVDFExtraProperty("vshift=-12", true);
    EXPECT_EQ(picture.VShift, -12);
    picture.ReadVDFExtraProperty("vshift=99999999999", true); // outside 32 bits: 0
    EXPECT_EQ(picture.VShift, 0);
    // A property has to fit on one line, so a line break inside the hint travels as the bytes 1
    // and 2 and becomes CR LF when read. The output below turns it back into the same two bytes.
    picture.ReadVDFExtraProperty("hint=line\x01\x02two", true);
    EXPECT_EQ(picture.Hint, u"line\r\ntwo");
    picture.ReadVDFExtraProperty("spacing=-4", true);
    // A negative spacing is raised to 0, so it cannot make the picture's box smaller than its
    // image.
    EXPECT_EQ(picture.Spacing, 0);
    int32_t value = 0;
    // Property numbers that the item does not know are answered with false, which lets a caller
    // tell them from a known property.
    EXPECT_FALSE(picture.GetExtraIntPropertyEx(23, value));
    EXPECT_FALSE(picture.SetExtraStrPropertyEx(5, u"x"));
    EXPECT_TRUE(picture.SetExtraStrPropertyEx(vdespAlt, u"logo"));
    // Only some properties get a line: VShift is 0 again and is left out, while spacing is written
    // even at 0, because a new picture has 1.
    EXPECT_EQ(wbtest::WrittenBy<rtl::TMemoryStream>(
                  [&](rtl::TStream &s) { picture.SaveVDFExtraProperties(s); }),
              "hint=line\x01\x02two\r\nspacing=0\r\nalt=logo\r\n");
    // The count has to agree with the lines SaveVDFExtraProperties writes, here hint, spacing and
    // alt.
    EXPECT_EQ(picture.GetVDFExtraPropertyCount(), 3);
}

// The box is the image plus spacing, border and outer spacing, each counted on both sides: 100 + 2
// * 1 = 102 at first, then 100 + 2 * 1 + 2 * 2 + 2 * 3 = 112 with a border of 2 and an outer
// spacing of 3.
TEST_F(Items, PictureBoxSizes) {
    TVDGraphicItemInfo picture(&Doc, std::make_unique<gfx::TBitmap>(100, 50), vdvaBaseline);
    EXPECT_EQ(picture.GetWidth(&Style), 102); // spacing 1 on every side
    EXPECT_EQ(picture.GetHeight(&Style), 52);
    picture.BorderWidth = 2;
    picture.OuterHSpacing = 3;
    EXPECT_EQ(picture.GetWidth(&Style), 112);
    picture.BorderColor = gfx::clNone; // no border drawn, but it still counts
    EXPECT_EQ(picture.GetWidth(&Style), 112);
    picture.ImageWidth = 200;
    // A width other than 0 replaces the image's own; 0 goes back to it, which the device case
    // below relies on.
    EXPECT_EQ(picture.GetImageWidth(&Style), 200);
    const TVDScreenAndDevice printer{96, 96, 600, 600, 0, 0};
    picture.ImageWidth = 0;
    // Scaled from 96 to 600 dots per inch: 100 * 600 / 96 = 625. Spacing is not part of this size.
    EXPECT_EQ(picture.GetImageWidthEx(&Style, &printer), 625);
    EXPECT_TRUE(picture.GetBoolValue(vdbpValid));
    EXPECT_TRUE(picture.GetBoolValueEx(vdbpPrintToBMP, &Style));
    TVDGraphicItemInfo empty(&Doc);
    // An item without an image is reported as not valid, so this can be asked before using the
    // picture.
    EXPECT_FALSE(empty.GetBoolValue(vdbpValid));
}

namespace {

// A graphic handler that notes the pictures it is asked to prepare.
class TPreparingHandler : public TVDGraphicHandler {
public:
    // Notes the address first and then calls the base class, so the picture is still prepared as
    // usual and the sizes measured stay real.
    void PrepareGraphic(gfx::TGraphic &graphic) override {
        Prepared.push_back(&graphic);
        TVDGraphicHandler::PrepareGraphic(graphic);
    }
    // Addresses for comparison only. The pictures belong to their items and may be gone while an
    // entry remains, so entries must not be dereferenced; the test clears the list before each
    // measurement.
    std::vector<const gfx::TGraphic *> Prepared;
};

// The handler is the library's for the scope's life.
class THandlerScope {
public:
    // Swaps the global pointer and remembers the former one in a single step. The handler is not
    // owned, so it must be declared before the scope and outlive it.
    explicit THandlerScope(TVDGraphicHandler &handler)
        : FBefore(std::exchange(GlobalGraphicHandler, &handler)) {}
    // Runs also when a failed assertion leaves the test early, so later tests do not find a
    // pointer to a destroyed handler.
    ~THandlerScope() { GlobalGraphicHandler = FBefore; }
    // A copy would put the former handler back a second time, possibly over one installed since.
    THandlerScope(const THandlerScope &) = delete;
    THandlerScope &operator=(const THandlerScope &) = delete;

private:
    TVDGraphicHandler *FBefore;
};

} // namespace

// Every size query of a picture, whether the size is the picture's own or set, and its DOCX
// output let the graphic handler prepare the picture first (an icon makes its handle there).
TEST_F(Items, PicturesLetTheHandlerPrepareTheirImageFirst) {
    TPreparingHandler handler;
    const THandlerScope scope(handler);
    const TVDScreenAndDevice printer{96, 96, 600, 600, 0, 0};
    using TQuery = std::function<int32_t(TVDGraphicItemInfo &)>;
    const std::pair<const char *, TQuery> queries[] = {
        {"GetImageWidth", [&](TVDGraphicItemInfo &p) { return p.GetImageWidth(&Style); }},
        {"GetImageHeight", [&](TVDGraphicItemInfo &p) { return p.GetImageHeight(&Style); }},
        {"GetImageWidthEx",
         [&](TVDGraphicItemInfo &p) { return p.GetImageWidthEx(&Style, &printer); }},
        {"GetImageHeightEx",
         [&](TVDGraphicItemInfo &p) { return p.GetImageHeightEx(&Style, &printer); }},
        {"GetWidth", [&](TVDGraphicItemInfo &p) { return p.GetWidth(&Style); }},
        {"GetHeightEx", [&](TVDGraphicItemInfo &p) { return p.GetHeightEx(&Style, &printer); }},
    };
    for (const auto &[name, query] : queries) {
        // 0 asks for the picture's own size and 40 for a set one. With 40 the answer does not need
        // the image, yet the preparation must still happen.
        for (const TVDStyleLength size : {0, 40}) {
            auto image = std::make_unique<gfx::TBitmap>(10, 5);
            // The address is taken before the move, because afterwards the unique_ptr is empty.
            const gfx::TGraphic *own = image.get();
            TVDGraphicItemInfo picture(&Doc, std::move(image), vdvaBaseline);
            picture.ImageWidth = picture.ImageHeight = size;
            // Leaves out any preparation done while the item was being built, so that only the
            // query counts.
            handler.Prepared.clear();
            query(picture);
            // Comparing the whole list demands exactly one call, for this image and no other; a
            // second preparation within one query would fail too.
            EXPECT_EQ(handler.Prepared, std::vector<const gfx::TGraphic *>{own})
                << name << " size " << size;
        }
    }
    Doc.AddNL(u"before", 0, 0);
    auto image = std::make_unique<gfx::TBitmap>(10, 5);
    const gfx::TGraphic *own = image.get();
    Doc.AddPictureEx("", std::move(image), -1, vdvaBaseline);
    // Adding the picture may already have prepared it, so the list is emptied to count only what
    // saving does.
    handler.Prepared.clear();
    bool saved = false;
    test::SaveDocXBytes(Doc, &saved);
    EXPECT_TRUE(saved);
    // Saving is only required to prepare the image at some point. How often it does so, and what
    // else it prepares, is left open, unlike in the queries above.
    EXPECT_NE(std::find(handler.Prepared.begin(), handler.Prepared.end(), own),
              handler.Prepared.end())
        << "DOCX";
}

TEST_F(Items, TheLogoFloatsAtTheRightOfItsParagraph) {
    std::ifstream file(wbtest::TestDataDir() + "/../../data/logo.png", std::ios::binary);
    // A file that cannot be opened raises nothing here and simply gives an empty vector, so it has
    // to be noticed when the image is loaded or by the width check.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                     std::istreambuf_iterator<char>()};
    auto logo = std::make_unique<gfx::TPngImage>();
    logo->LoadFromMemory(bytes.data(), bytes.size());
    // Read now because the image is moved into the document below, which leaves logo empty.
    const int32_t width = logo->GetWidth();
    ASSERT_GT(width, 0);
    Doc.AddNL(u"Отчет", 0, 0);
    Doc.AddPictureEx("", std::move(logo), 1, vdvaRight);
    auto &item = static_cast<TVDGraphicItemInfo &>(*Doc.GetItem(1));
    EXPECT_TRUE(Doc.IsParaStart(1));
    EXPECT_EQ(item.ParaNo, 1);
    EXPECT_EQ(item.VAlign, vdvaRight);
    EXPECT_TRUE(item.GetBoolValue(vdbpFloating));
    // The same spacing of 1 on either side as for a picture in the line, hence the 2.
    EXPECT_EQ(item.GetWidth(&Style), width + 2);
    // The header tail stands for the alignment: "6" is written for vdvaRight, "5" is read back as
    // a left-floating picture, and a number that is no alignment, "9", makes the read fail.
    EXPECT_EQ(item.GetVDFHeaderTail(&Doc), "6");
    bool named = false;
    const char *left = "5";
    EXPECT_TRUE(item.ReadVDFHeaderTail(left, nullptr, true, named));
    EXPECT_FALSE(item.GetBoolValue(vdbpFloating) && item.VAlign != vdvaLeft);
    const char *bad = "9";
    EXPECT_FALSE(item.ReadVDFHeaderTail(bad, nullptr, true, named));
}

// A break becomes a row of characters as long as the requested width, "-" for the thin line and
// "=" for a thicker one. A width of 0 still gives one character, so the break does not vanish from
// the text.
TEST_F(Items, BreaksAndTabsAsText) {
    TVDBreakItemInfo thin(&Doc);
    EXPECT_EQ(thin.AsText(10, &Doc, "", u"", false, false, 0), std::string(10, '-'));
    thin.LineWidth = 3;
    EXPECT_EQ(thin.AsText(10, &Doc, "", u"", false, false, 0), std::string(10, '='));
    EXPECT_EQ(thin.AsText(0, &Doc, "", u"", false, false, 0), "=");
    TVDTabItemInfo tab(&Doc);
    EXPECT_EQ(tab.AsText(10, &Doc, "", u"", false, false, 0), "\t");
    // The last number is the LineWidth of 3 set above.
    EXPECT_EQ(thin.GetVDFHeaderTail(&Doc), "536870911 0 3");
    bool named = false;
    const char *none = "";
    // An empty tail is accepted and resets the break: LineWidth goes from 3 back to 1. A tail with
    // a field that is not a number, as in "5 1 x" below, is refused instead.
    EXPECT_TRUE(thin.ReadVDFHeaderTail(none, &Doc, true, named));
    EXPECT_EQ(thin.LineWidth, 1);
    EXPECT_EQ(thin.Color, gfx::clNone);
    const char *partial = "5 1 x";
    EXPECT_FALSE(thin.ReadVDFHeaderTail(partial, &Doc, true, named));
    TVDBreakItemInfo narrow(&Doc, 44, vdbsDotted, 0xFF);
    EXPECT_EQ(narrow.LineWidth, 44);
}

TEST_F(Items, PageNumberTexts) {
    TVDPageNumberItemInfo number(&Doc);
    EXPECT_EQ(number.GetText(), u"{p}");
    // Page 12 in each form; the alphabetic ones count letters, so 12 is the twelfth letter, l.
    // Past z the letters double: 27 gives "aa".
    const std::vector<std::pair<TVDPageNumberType, std::u16string>> cases = {
        {vdpntDefault, u"12"},    {vdpntDecimal, u"12"},   {vdpntDecimalDash, u"- 12 -"},
        {vdpntLowerAlpha, u"l"},  {vdpntUpperAlpha, u"L"}, {vdpntLowerRoman, u"xii"},
        {vdpntUpperRoman, u"XII"}};
    for (const auto &[type, text] : cases) {
        number.NumberType = type;
        EXPECT_EQ(number.GetTextForPrinting(&Doc, nullptr, 12, 30), text);
    }
    number.NumberType = vdpntLowerAlpha;
    EXPECT_EQ(number.GetTextForPrinting(&Doc, nullptr, 27, 30), u"aa");
    EXPECT_EQ(number.GetTextForFormatting(&Doc), u"n");
    // There is no letter for 0, so a question mark is shown instead of a wrong one.
    EXPECT_EQ(number.GetNumberText(0), u"?");
    number.AlwaysUseText = true;
    // Called for its effect: with AlwaysUseText on, the text made for page 3 stays with the item,
    // and GetText returns "c".
    number.GetTextForPrinting(&Doc, nullptr, 3, 30);
    EXPECT_EQ(number.GetText(), u"c");

    TVDPageCountItemInfo count(&Doc, vdpntUpperRoman, 0);
    EXPECT_EQ(count.GetText(), u"{P}");
    EXPECT_EQ(count.GetTextForPrinting(&Doc, nullptr, 1, 12), u"12");
    EXPECT_EQ(count.GetTextForFormatting(&Doc), u"00");
    // The result is the count of one page in the count's form (it was "?", which readers that
    // show a field's result printed).
    EXPECT_EQ(
        wbtest::WrittenBy<rtl::TMemoryStream>([&](rtl::TStream &s) { count.SaveRTF(s, false); }),
        "{\\field\\fldedit{\\*\\fldinst {NUMPAGES  \\\\* ROMAN \\\\* MERGEFORMAT }}"
        "{\\fldrslt {I}}}");
}

// The page is unknown when saving, so both formats store the field's instruction with the number 1
// as its result, written in the field's own form. Hidden text in RTF wraps the whole field in a
// group of its own, hence the extra closing brace.
TEST_F(Items, PageNumberFieldOutput) {
    TVDPageNumberItemInfo number(&Doc);
    number.Hidden = true;
    EXPECT_EQ(
        wbtest::WrittenBy<rtl::TMemoryStream>([&](rtl::TStream &s) { number.SaveRTF(s, false); }),
        "{\\v{\\field\\fldedit{\\*\\fldinst {PAGE  \\\\* MERGEFORMAT }}{\\fldrslt "
        "{1}}}}");
    number.NumberType = vdpntUpperRoman;
    // The three calls together write one element: the part before the run opens it and the part
    // after closes it, so they must all be made, in this order, or the XML is not well formed.
    EXPECT_EQ(wbtest::WrittenBy<rtl::TMemoryStream>([&](rtl::TStream &s) {
                  number.SaveOOXMLBeforeRun(s);
                  number.SaveOOXML(s);
                  number.SaveOOXMLAfterRun(s);
              }),
              "<w:fldSimple w:instr=\" PAGE  \\* ROMAN \\* MERGEFORMAT \"><w:t>I</w:t>"
              "</w:fldSimple>");
}

TEST_F(Items, PageNumberTypeTravelsAsAnExtraLine) {
    TVDPageNumberItemInfo number(&Doc);
    // The default type needs no line, so a plain page number adds nothing to the file.
    EXPECT_EQ(number.GetVDFExtraPropertyCount(), 0);
    number.NumberType = vdpntLowerRoman;
    EXPECT_EQ(wbtest::WrittenBy<rtl::TMemoryStream>(
                  [&](rtl::TStream &s) { number.SaveVDFExtraProperties(s); }),
              "pagenumbertype=5\r\n");
    TVDPageNumberItemInfo read(&Doc);
    read.ReadVDFExtraProperty("pagenumbertype=5", true);
    EXPECT_EQ(read.NumberType, vdpntLowerRoman);
    // Keeping the earlier type, rather than storing 77, means NumberType never holds a value
    // outside the known forms through this route.
    read.ReadVDFExtraProperty("pagenumbertype=77", true); // not a number type: kept
    EXPECT_EQ(read.NumberType, vdpntLowerRoman);
    EXPECT_EQ(read.GetExtraIntPropertyReformat(600), vdrfNormal);
}

// The document keeps a list of the fields it must fill in when printing. A field leaves it on its
// way to the undo list and returns on the way back; the hooks are called directly here, so the
// item itself stays in the document.
TEST_F(Items, PageFieldsAreRegisteredAsPrintFields) {
    Doc.AddItem(u"", std::make_unique<TVDPageCountItemInfo>(&Doc));
    ASSERT_TRUE(Doc.GetPrintFieldList(false));
    EXPECT_EQ(Doc.GetPrintFieldList(false)->size(), 1u);
    Doc.GetItem(0)->MovingToUndoList(0, &Doc, nullptr);
    // Without fields there is no list at all: the getter returns null, so callers check the
    // pointer before using it.
    EXPECT_EQ(Doc.GetPrintFieldList(false), nullptr);
    Doc.GetItem(0)->MovingFromUndoList(0, &Doc);
    EXPECT_EQ(Doc.GetPrintFieldList(false)->size(), 1u);
}

TEST_F(Items, NumberingStateOfThreeMarkers) {
    TVDMarkerList list;
    std::vector<std::unique_ptr<TVDMarkerItemInfo>> markers;
    for (int i = 0; i < 3; ++i) {
        // The levels run 0, 1, 2, and only the second marker has the last argument, Reset, on.
        // With counters 10, 11 and 12, a mix-up of markers or fields shows after loading.
        markers.push_back(std::make_unique<TVDMarkerItemInfo>(&Doc, 0, i, 1, i == 1));
        markers.back()->Counter = 10 + i;
        // The list receives plain pointers; the vector keeps the markers alive.
        list.Add(markers.back().get());
    }
    const std::string state = wbtest::WrittenBy<rtl::TMemoryStream>(
        [&](rtl::TStream &s) { list.SaveToStream(s, 3, true); });
    ASSERT_EQ(state.size(), 4u + 59u);
    // The state starts with its own length without these four bytes, lowest byte first: 0x3B is
    // 59. The length is given to std::string because the zero bytes would otherwise end it.
    EXPECT_EQ(state.substr(0, 4), std::string("\x3B\0\0\0", 4));
    rtl::TMemoryStream stream;
    stream.WriteBuffer(state.data(), static_cast<int32_t>(state.size()));
    // Writing left the position at the end, so it must go back to 0 before loading.
    stream.SetPosition(0);
    TVDMarkerList loaded;
    loaded.LoadFromStream(stream, &Doc, true);
    ASSERT_EQ(loaded.Count(), 3);
    EXPECT_EQ(loaded.Get(2)->Counter, 12);
    EXPECT_TRUE(loaded.Get(1)->Reset);
}

// The count is read from the stream and cannot be believed: a negative one and ones far beyond the
// 17 bytes that follow must end in a read error, with the list still empty.
TEST_F(Items, NumberingStateWithBadCountsFailsCleanly) {
    for (int32_t count : {-1, 1000000, 0x7FFFFFFF}) {
        rtl::TMemoryStream stream;
        const int32_t head[2] = {0, count};
        stream.WriteBuffer(head, 8);
        stream.WriteBuffer(std::string(17, '\0').data(), 17);
        stream.SetPosition(0);
        TVDMarkerList list;
        EXPECT_THROW(list.LoadFromStream(stream, &Doc, false), rtl::EReadError) << count;
        EXPECT_EQ(list.Count(), 0);
    }
}

TEST_F(Items, MarkerFormatsThatCannotBeFormatted) {
    rtl::UnicodeString out;
    EXPECT_TRUE(FormatMarkerText(u"%0:s.%1:s", {u"1", u"2"}, out));
    EXPECT_EQ(out, u"1.2");
    // Arguments without an index are taken in order. "%-3s" pads "a" on the right to three
    // characters, "%2s" pads "b" on the left, "%.1s" cuts "xyz" to one character, and "%%" gives a
    // single percent sign.
    EXPECT_TRUE(FormatMarkerText(u"%-3s|%2s|%.1s|%%", {u"a", u"b", u"xyz"}, out));
    EXPECT_EQ(out, u"a  | b|x|%");
    // The failures are reported as false, not thrown: a number format for a string argument, an
    // index past the arguments, and a percent sign with nothing after it.
    EXPECT_FALSE(FormatMarkerText(u"%d", {u"1"}, out));
    EXPECT_FALSE(FormatMarkerText(u"%5:s", {u"1"}, out));
    EXPECT_FALSE(FormatMarkerText(u"%", {u"1"}, out));

    TVDListInfo &list = Style.GetListStyles().Add();
    TVDListLevel &level = list.GetLevels().Add();
    level.SetListType(vdlstDecimal);
    level.SetFormatString(u"%9:s %d");
    Doc.SetListMarkerInfo(-1, 0, 0, 1, 0, false);
    // The level's format asks for argument 9 and a number, neither of which can be served, so the
    // marker falls back to its bare number instead of staying empty.
    EXPECT_EQ(static_cast<TVDMarkerItemInfo *>(Doc.GetItem(0))->DisplayString, u"1");
    level.SetListType(vdlstBullet);
    level.SetFormatString(u"%d");
    Doc.RecalcMarker(0, false);
    // A bullet's format string is shown as it stands and not run through the formatter, so percent
    // signs in it are ordinary characters.
    EXPECT_EQ(static_cast<TVDMarkerItemInfo *>(Doc.GetItem(0))->DisplayString, u"%d");
}
