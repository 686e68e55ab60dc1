// The editor's property setters with undo: the editor's own properties under the undo type
// each is named by, its background picture, and an item's extra properties by number; each
// undone and redone, and a value that is already there recording nothing.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/layout/formatting/VDBack.h"

#include "platform/gfx/Bitmap.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vizivodu;

namespace {

// One row of the table below. Name also becomes the test's name suffix, so it may hold only
// letters, digits and underscores and must be unique. UndoType is the type the editor must report
// for the step.
struct TIntPropCase {
    const char *Name;
    TVDIntProperty Prop;
    int32_t Value;
    TVDUndoType UndoType;
};

// Each Value has to differ from what a new editor holds. An equal one would record no step, and
// the checks of the undo type and of the step count would fail.
const TIntPropCase IntPropCases[] = {
    {"LeftMarginIsLayout", vdipLeftMargin, 40, vdutLayout},
    {"MaxTextWidthIsLayout", vdipMaxTextWidth, 150, vdutLayout},
    {"ReadingOrderIsLayout", vdipBiDiMode, vdbdRightToLeft, vdutLayout},
    {"BackgroundStyleIsBackground", vdipBackgroundStyle, bsTiled, vdutBackground},
    {"ColourIsAProperty", vdipColor, 0x00FFEE, vdutProperty},
    {"TitlePageIsAProperty", vdipDPTitlePage, 1, vdutProperty},
};

class EditorIntPropertyEd : public testing::TestWithParam<TIntPropCase> {};

// The left of each draw item, which the margins and text widths move.
std::string Lefts(TVDEditVDData &doc) {
    // The positions are joined into one string, so a single comparison also notices a changed
    // number of draw items.
    std::string out;
    for (int32_t i = 0; i < doc.DrawItems.Count(); ++i) {
        out += std::to_string(doc.DrawItems[i]->Left) + " ";
    }
    return out;
}

// The caller owns the bitmap. Where the tests pass Bitmap(...).get() straight into a setter, the
// bitmap lives only until the end of that statement.
std::unique_ptr<gfx::TBitmap> Bitmap(int32_t width, int32_t height) {
    return std::make_unique<gfx::TBitmap>(width, height);
}

} // namespace

// Each case runs through set, undo, redo and a repeated set, comparing the value and the draw
// items' positions with those noted before and after the first set.
TEST_P(EditorIntPropertyEd, IsOneUndoStepOfItsTypeThatFormatsAsTheValueAsks) {
    const TIntPropCase &c = GetParam();
    test::TEditorFixture f({u"первая строка", u"second line"});
    const int32_t old = f.Editor->GetIntProperty(c.Prop);
    const std::string lefts = Lefts(f.Doc());
    f.Editor->SetIntPropertyEd(c.Prop, c.Value, true);
    EXPECT_EQ(f.Editor->GetIntProperty(c.Prop), c.Value);
    EXPECT_EQ(f.Editor->UndoAction(), c.UndoType);
    const std::string changedLefts = Lefts(f.Doc());
    // Only the left margin is required to move the items. For the other properties it is enough
    // that undo and redo reproduce the positions noted.
    if (c.Prop == vdipLeftMargin) {
        EXPECT_NE(changedLefts, lefts);
    }
    f.Editor->Undo();
    EXPECT_EQ(f.Editor->GetIntProperty(c.Prop), old);
    EXPECT_EQ(Lefts(f.Doc()), lefts);
    f.Editor->Redo();
    EXPECT_EQ(f.Editor->GetIntProperty(c.Prop), c.Value);
    EXPECT_EQ(Lefts(f.Doc()), changedLefts);
    // The value already there is no step.
    f.Editor->SetIntPropertyEd(c.Prop, c.Value, true);
    // Undo took the step off this list and redo put it back, so the count is 1 again, and the
    // repeated set must not make it 2.
    EXPECT_EQ(f.Doc().UndoList->Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorIntPropertyEd, testing::ValuesIn(IntPropCases),
                         [](const testing::TestParamInfo<TIntPropCase> &info) {
                             return std::string(info.param.Name);
                         });

// The title is set first and the margin second, so the first undo takes back the margin alone and
// the second the title. Two redos then bring both values back.
TEST(EditorPropertyEd, StringAndFloatPropertiesUndoAsProperties) {
    test::TEditorFixture f({u"text"});
    f.Editor->SetStrPropertyEd(vdspDPTitle, u"ЭКГ покоя", true);
    f.Editor->SetFloatPropertyEd(vdfpDPLeftMargin, 12.5L, true);
    EXPECT_EQ(f.Editor->UndoAction(), vdutProperty);
    EXPECT_EQ(f.Doc().UndoList->Count(), 2);
    // A difference no larger than 1e-20 is the same value.
    f.Editor->SetFloatPropertyEd(vdfpDPLeftMargin, 12.5L + 1e-21L, true);
    f.Editor->SetStrPropertyEd(vdspDPTitle, u"ЭКГ покоя", true);
    // Still 2: neither of the repeated sets was recorded.
    EXPECT_EQ(f.Doc().UndoList->Count(), 2);
    f.Editor->Undo();
    EXPECT_NE(f.Editor->GetFloatProperty(vdfpDPLeftMargin), 12.5L);
    EXPECT_EQ(f.Editor->GetStrProperty(vdspDPTitle), u"ЭКГ покоя");
    f.Editor->Undo();
    EXPECT_EQ(f.Editor->GetStrProperty(vdspDPTitle), u"");
    f.Editor->Redo();
    f.Editor->Redo();
    EXPECT_EQ(f.Editor->GetStrProperty(vdspDPTitle), u"ЭКГ покоя");
    EXPECT_EQ(f.Editor->GetFloatProperty(vdfpDPLeftMargin), 12.5L);
}

// The two pictures differ in both width and height, so one dimension is enough to tell which of
// them the editor shows. The undos walk from 7x6 through 5x4 to no picture.
TEST(EditorPropertyEd, TheBackgroundPictureComesBackAsACopy) {
    test::TEditorFixture f({u"text"});
    ASSERT_TRUE(f.Editor->GetBackground().EmptyImage());
    auto first = Bitmap(5, 4);
    f.Editor->SetBackgroundImageEd(first.get(), true);
    EXPECT_EQ(f.Editor->UndoAction(), vdutBackground);
    auto second = Bitmap(7, 6);
    f.Editor->SetBackgroundImageEd(second.get(), true);
    // The editor keeps copies: the callers' pictures are theirs.
    ASSERT_NE(f.Editor->GetBackground().GetImage(), nullptr);
    EXPECT_NE(f.Editor->GetBackground().GetImage(), second.get());
    EXPECT_EQ(f.Editor->GetBackground().GetImage()->GetWidth(), 7);
    f.Editor->Undo();
    ASSERT_NE(f.Editor->GetBackground().GetImage(), nullptr);
    EXPECT_EQ(f.Editor->GetBackground().GetImage()->GetWidth(), 5);
    f.Editor->Undo();
    EXPECT_TRUE(f.Editor->GetBackground().EmptyImage());
    f.Editor->Redo();
    f.Editor->Redo();
    ASSERT_NE(f.Editor->GetBackground().GetImage(), nullptr);
    EXPECT_EQ(f.Editor->GetBackground().GetImage()->GetHeight(), 6);
}

// The background as "none" or "<width>x<height>", with the kind of picture.
std::string BackgroundOf(TViziVoduEdit &editor) {
    // A missing image gives none, while a bitmap object without a size would give bitmap 0x0, so
    // the two kinds of empty background stay distinct in the comparison.
    const gfx::TGraphic *image = editor.GetBackground().GetImage();
    if (!image) {
        return "none";
    }
    return std::string(dynamic_cast<const gfx::TBitmap *>(image) ? "bitmap " : "graphic ") +
           std::to_string(image->GetWidth()) + "x" + std::to_string(image->GetHeight());
}

// Undo gives back the background the editor had, also when it had no picture at all.
TEST(EditorPropertyEd, UndoOfTheBackgroundPictureGivesBackExactlyTheOneBefore) {
    // Prepare brings the editor to its starting background, and the description is taken only
    // after it has run. The test thus needs no expected text for each case: undo must simply
    // return to whatever was there.
    struct TCase {
        const char *Name;
        std::function<void(TViziVoduEdit &)> Prepare;
    };
    const TCase cases[] = {
        {"a new editor's", [](TViziVoduEdit &) {}},
        {"none", [](TViziVoduEdit &e) { e.SetBackgroundBitmap(nullptr); }},
        {"an empty one",
         [](TViziVoduEdit &e) {
             gfx::TBitmap empty;
             e.SetBackgroundBitmap(&empty);
         }},
        {"a picture", [](TViziVoduEdit &e) { e.SetBackgroundBitmap(Bitmap(5, 4).get()); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TEditorFixture f({u"text"});
        c.Prepare(*f.Editor);
        const std::string before = BackgroundOf(*f.Editor);
        // The temporary bitmap is gone after this line, so the checks that follow rely on the
        // editor's own copy.
        f.Editor->SetBackgroundImageEd(Bitmap(7, 6).get(), true);
        EXPECT_EQ(BackgroundOf(*f.Editor), "bitmap 7x6");
        f.Editor->Undo();
        EXPECT_EQ(BackgroundOf(*f.Editor), before);
        f.Editor->Redo();
        EXPECT_EQ(BackgroundOf(*f.Editor), "bitmap 7x6");
        // The second undo shows that redo, too, kept the earlier background for the way back.
        f.Editor->Undo();
        EXPECT_EQ(BackgroundOf(*f.Editor), before);
    }
}

// Whole documents are compared as saved bytes, so undo and redo must restore everything that is
// stored, and the draw item's width shows that the layout followed.
TEST(EditorPropertyEd, AnItemsExtraPropertiesUndoAsItemChanges) {
    test::TEditorFixture f({u"ab"});
    auto picture = std::make_unique<TVDGraphicItemInfo>(&f.Doc(), Bitmap(30, 20), vdvaBaseline);
    picture->StyleNo = StyleNoPicture;
    // The picture continues the paragraph of ab, which makes it item 1 and, on the same line, draw
    // item 1.
    picture->SetSameAsPrev(true);
    f.Doc().AddItem(u"", std::move(picture));
    // The draw items exist only after formatting, and the width below is read from them.
    f.Editor->Format();
    const std::string start = f.VDFBytes();
    const int32_t width = f.Doc().DrawItems[1]->Width;
    f.Editor->SetItemExtraIntPropertyEd(1, vdepImageWidth, 60, true);
    f.Editor->SetItemExtraStrPropertyEd(1, vdespAlt, u"ритм", true);
    EXPECT_EQ(f.Editor->UndoAction(), vdutModifyItem);
    EXPECT_EQ(f.Doc().UndoList->Count(), 2);
    // Growing from 30 to 60 must show in the layout at once, without another call of Format.
    EXPECT_GT(f.Doc().DrawItems[1]->Width, width);
    const std::string end = f.VDFBytes();
    // Properties the item does not know, and values it has, are no steps.
    f.Editor->SetItemExtraIntPropertyEd(0, vdepImageWidth, 60, true);
    f.Editor->SetItemExtraIntPropertyEd(1, vdepImageWidth, 60, true);
    EXPECT_EQ(f.Doc().UndoList->Count(), 2);
    f.Editor->Undo();
    f.Editor->Undo();
    EXPECT_EQ(f.VDFBytes(), start);
    EXPECT_EQ(f.Doc().DrawItems[1]->Width, width);
    f.Editor->Redo();
    f.Editor->Redo();
    EXPECT_EQ(f.VDFBytes(), end);
    // At the caret: after the picture.
    f.SetCaret(1, 1);
    int32_t value = 0;
    // The result tells whether the item at the caret has the property; the number itself comes
    // back in value.
    ASSERT_TRUE(f.Editor->GetCurrentItemExtraIntPropertyEx(vdepImageWidth, value));
    EXPECT_EQ(value, 60);
    f.Editor->SetCurrentItemExtraIntProperty(vdepImageWidth, 45, true);
    ASSERT_TRUE(f.Editor->GetCurrentItemExtraIntPropertyEx(vdepImageWidth, value));
    EXPECT_EQ(value, 45);
    // Going from 60 to 45 is a real change, so it adds a third step to the two that were redone.
    EXPECT_EQ(f.Doc().UndoList->Count(), 3);
}

// A picture whose new size crosses the document's width changes the width every paragraph is
// laid out in: a right-aligned paragraph elsewhere must follow, as a full formatting places it.
// The selection stays where it was.
TEST(EditorPropertyEd, AnItemGrownOrShrunkAcrossTheDocumentWidthLaysOutEveryParagraph) {
    // The first two cases go from small to large and back; in the other two both sizes are small
    // or both are large.
    struct Case {
        int32_t From, To;
    };
    const Case cases[] = {{30, 900}, {900, 30}, {30, 60}, {900, 1200}};
    for (const Case &c : cases) {
        test::TEditorFixture f({u"ab"});
        // The paragraph "right" below asks for style 1, which is this one as long as the fixture
        // starts with a single paragraph style.
        f.Style.GetParaStyles().Add().SetAlignment(vdaRight);
        auto picture =
            std::make_unique<TVDGraphicItemInfo>(&f.Doc(), Bitmap(c.From, 20), vdvaBaseline);
        picture->StyleNo = StyleNoPicture;
        picture->SetSameAsPrev(true);
        f.Doc().AddItem(u"", std::move(picture));
        f.Doc().AddNL(u"right", 0, 1);
        f.Editor->Format();
        f.Select(0, 1, 0, 2);
        f.Editor->SetItemExtraIntPropertyEd(1, vdepImageWidth, c.To, true);
        // The positions left by the property change are noted before the full Format below, which
        // would otherwise hide a paragraph that was not moved.
        const std::string changed = Lefts(f.Doc());
        const int32_t documentWidth = f.Doc().DocumentWidth;
        int32_t s = 0, so = 0, e = 0, eo = 0;
        f.Doc().GetSelectionBounds(s, so, e, eo, true);
        EXPECT_EQ(std::vector<int32_t>({s, so, e, eo}), std::vector<int32_t>({0, 1, 0, 2}))
            << c.From << "->" << c.To;
        f.Editor->Format();
        // Had only the picture's own paragraph been laid out again, "right" would still stand
        // where the old width put it, and the two strings would differ.
        EXPECT_EQ(changed, Lefts(f.Doc())) << c.From << "->" << c.To;
        EXPECT_EQ(documentWidth, f.Doc().DocumentWidth) << c.From << "->" << c.To;
        f.Editor->Undo();
        // Undo is held to the same rule: its own layout must match a full formatting.
        const std::string undone = Lefts(f.Doc());
        f.Editor->Format();
        EXPECT_EQ(undone, Lefts(f.Doc())) << "undo " << c.From << "->" << c.To;
    }
}
