// Style templates: names, kinds of reserved names, identifiers, parent links and their checks,
// application to styles, modified properties, clearing, merging and damaged links.
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/StringList.h"
#include "tests/vizivodu/StyleTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vizivodu;

namespace {

// The templates belong to a sheet, because links between templates are resolved at once only in a
// collection that has one. The fixed seed makes the randomly drawn ids repeatable in each test.
class VDTemplates : public ::testing::Test {
protected:
    VDTemplates() { SetRandomSeedForTesting(5); }
    TVDStyleTemplateCollection &Templates() { return FSheet.GetStyleTemplates(); }
    // The name is set before the kind, so a reserved name can override the kind asked for:
    // Named(u"Hyperlink") gives a text template despite the default. Tests keep the returned
    // references while adding more templates, which needs items that stay at their address.
    TVDStyleTemplate &Named(const UnicodeString &name, TVDStyleTemplateKind kind = vdstkParaText) {
        TVDStyleTemplate &t = Templates().Add();
        t.SetName(name);
        t.SetKind(kind);
        return t;
    }
    TVDStyle FSheet{nullptr};
};

} // namespace

TEST_F(VDTemplates, GeneratedNamesStartAgainInAnEmptyCollection) {
    for (int i = 0; i < 3; ++i) {
        Templates().Add();
    }
    EXPECT_EQ(Templates().GetItem(0).GetName(), u"Style 1");
    EXPECT_EQ(Templates().GetItem(2).GetName(), u"Style 3");
    Templates().GetItem(1).SetName(u"Style 4");
    // Three templates exist, so counting alone would give "Style 4", which the renamed second
    // template already has. The next name is therefore "Style 5".
    EXPECT_EQ(Templates().Add().GetName(), u"Style 5");
    Templates().Clear();
    EXPECT_EQ(Templates().Add().GetName(), u"Style 1");
    // A taken name gets an underscore at its end, and a free name comes back unchanged. The call
    // only makes the text; no template is added or renamed.
    EXPECT_EQ(Templates().MakeNameUnique(u"Style 1"), u"Style 1_");
    EXPECT_EQ(Templates().MakeNameUnique(u"Free"), u"Free");
}

TEST_F(VDTemplates, ReservedNamesForceTheirKind) {
    TVDStyleTemplate &t = Named(u"Plain", vdstkText);
    TVDStyleTemplate &parent = Named(u"Parent", vdstkPara);
    // The kind has to match the parent's before the link is made, otherwise SetParentId would
    // throw.
    t.SetKind(vdstkPara);
    t.SetParentId(parent.GetId());
    t.SetName(u"Normal");
    EXPECT_EQ(Templates().GetNormalStyleTemplate(), &t);
    EXPECT_EQ(t.GetKind(), vdstkPara);
    // Taking the name "Normal" removes the parent. All sides of the link are checked: the stored
    // id, the resolved pointer and the list of children in the former parent.
    EXPECT_EQ(t.GetParentId(), -1);
    EXPECT_EQ(t.GetParent(), nullptr);
    EXPECT_TRUE(parent.GetChildren().empty());
    t.SetName(u"Other");
    EXPECT_EQ(Templates().GetNormalStyleTemplate(), nullptr);

    struct TCase {
        const char16_t *Name;
        TVDStyleTemplateKind Asked, Kept;
    };
    // "heading 3" turns only the text kind away and keeps vdstkPara, while "Hyperlink", "caption"
    // and "Normal" each end in one kind in these cases. "heading 10" is not reserved and keeps
    // what was asked. "Hyperlink" appears twice, so SetName does not insist on unique names.
    const TCase cases[] = {
        {u"Hyperlink", vdstkPara, vdstkText},     {u"Hyperlink", vdstkParaText, vdstkText},
        {u"heading 3", vdstkText, vdstkParaText}, {u"heading 10", vdstkText, vdstkText},
        {u"Heading 3", vdstkPara, vdstkPara},     {u"caption", vdstkText, vdstkPara},
        {u"Normal", vdstkParaText, vdstkPara},
    };
    for (const TCase &c : cases) {
        TVDStyleTemplate &x = Templates().Add();
        x.SetName(c.Name);
        x.SetKind(c.Asked);
        EXPECT_EQ(x.GetKind(), c.Kept) << rtl::Utf16ToUtf8(c.Name);
    }
}

TEST_F(VDTemplates, ParentLinksRefuseCirclesAndMixedKinds) {
    TVDStyleTemplate &a = Named(u"A");
    TVDStyleTemplate &b = Named(u"B");
    TVDStyleTemplate &c = Named(u"C");
    b.SetParentId(a.GetId());
    c.SetParentId(b.GetId());
    EXPECT_EQ(c.GetParent(), &b);
    EXPECT_TRUE(a.IsAncestorFor(&c));
    EXPECT_TRUE(c.IsInheritedFrom(u"A"));
    try {
        // C already descends from A through B, so this link would close a circle A, C, B, A, and
        // every walk up the parents would go on without end.
        a.SetParentId(c.GetId());
        FAIL();
    } catch (const EViziVoduError &e) {
        EXPECT_STREQ(e.what(), "Circular references in StyleTemplates are not allowed");
    }
    // The refusal must leave nothing half done: A keeps no id and no pointer, and C has not gained
    // a child.
    EXPECT_EQ(a.GetParentId(), -1);
    EXPECT_EQ(a.GetParent(), nullptr);
    EXPECT_TRUE(c.GetChildren().empty());

    TVDStyleTemplate &chars = Named(u"Chars", vdstkText);
    try {
        chars.SetParentId(a.GetId());
        FAIL();
    } catch (const EViziVoduError &e) {
        EXPECT_STREQ(e.what(), "Wrong kind of StyleTemplate parent");
    }
    EXPECT_EQ(chars.GetParentId(), -1);
    // B is the one child A had before, so the refused character template was not entered in the
    // list.
    EXPECT_EQ(a.GetChildren().size(), 1u);
}

TEST_F(VDTemplates, IdentifiersAreDrawnWhenFirstAskedFor) {
    TVDStyleTemplate &a = Templates().Add();
    TVDStyleTemplate &b = Templates().Add();
    Templates().GetForbiddenIds().Add(12345);
    // Zero and negative numbers are never ids, as drawn ids are above 0. -1 is the answer for "not
    // found" and also the stored value for "no template".
    EXPECT_EQ(Templates().FindById(0), -1);
    EXPECT_EQ(Templates().FindById(-3), -1);
    const TVDStyleTemplateId idB = b.GetId();
    EXPECT_GT(idB, 0);
    EXPECT_EQ(Templates().FindById(idB), 1); // draws a's id on the way
    EXPECT_GT(a.GetId(), 0);
    EXPECT_NE(a.GetId(), idB);
    EXPECT_EQ(Templates().FindItemById(a.GetId()), &a);
    EXPECT_EQ(Templates().FindItemByName(u"Style 2"), &b);
    // Names are compared with case, so "style 2" does not find the template "Style 2" that the
    // line before found.
    EXPECT_EQ(Templates().FindByName(u"style 2"), -1);
}

TEST_F(VDTemplates, ApplyingAChildTakesTheNearestDefinition) {
    TVDStyleTemplate &parent = Named(u"Parent");
    parent.GetTextStyle().SetSizeDouble(30);
    parent.GetTextStyle().SetColor(gfx::clRed);
    // Only the properties named in this set count as defined by the template. The values in its
    // text style are passed over by the walk up the parents if they are not listed here.
    parent.ValidTextProperties = {vdfiSize, vdfiColor};
    TVDStyleTemplate &child = Named(u"Child");
    child.SetParentId(parent.GetId());
    child.GetTextStyle().SetSizeDouble(40);
    child.ValidTextProperties = {vdfiSize};

    TFontInfo &style = FSheet.GetTextStyles().GetItem(1); // bold blue heading
    style.ModifiedProperties = {vdfiBold};
    // Each property is looked up from the child upwards: the size 40 comes from the child and
    // hides the parent's 30, the colour comes from the parent. Bold is in the modified set and is
    // left alone.
    TVDStyleTemplate::ApplyToTextStyle(&child, style, nullptr);
    EXPECT_EQ(style.GetSizeDouble(), 40);
    EXPECT_EQ(style.GetColor(), gfx::clRed);
    EXPECT_EQ(style.GetStyle(), gfx::TFontStyles{gfx::fsBold}); // modified: kept
    EXPECT_EQ(style.GetStyleTemplateId(), child.GetId());

    // The new set replaces the old one, so bold is no longer protected. As no template in the
    // chain defines it, the next application resets it to the default, and the same happens to the
    // font name Tahoma.
    style.ModifiedProperties = {vdfiColor};
    style.SetColor(gfx::clGreen);
    style.SetFontName(u"Tahoma");
    TVDStyleTemplate::ApplyToTextStyle(&child, style, nullptr);
    EXPECT_EQ(style.GetColor(), gfx::clGreen); // keeps its modified colour
    EXPECT_EQ(style.GetFontName(), u"Arial");  // defined by no template: the default
    EXPECT_TRUE(style.GetStyle().Empty());

    TVDStyleTemplate::ApplyToTextStyle(nullptr, style, nullptr);
    EXPECT_EQ(style.GetStyleTemplateId(), -1);
}

TEST_F(VDTemplates, ParagraphTemplateFillsTheRestOfATextStyle) {
    TVDStyleTemplate &para = Named(u"Body", vdstkPara);
    para.GetTextStyle().SetFontName(u"Times New Roman");
    para.ValidTextProperties = {vdfiFontName};
    TVDStyleTemplate &chars = Named(u"Strong", vdstkText);
    chars.GetTextStyle().SetStyle({gfx::fsBold});
    chars.ValidTextProperties = {vdfiBold};
    TFontInfo style(nullptr);
    // The third argument comes in after the style's own template: bold is taken from "Strong", and
    // the font name, which that one does not define, from "Body".
    TVDStyleTemplate::ApplyToTextStyle(&chars, style, &para);
    EXPECT_EQ(style.GetStyle(), gfx::TFontStyles{gfx::fsBold});
    EXPECT_EQ(style.GetFontName(), u"Times New Roman");
    EXPECT_EQ(style.GetStyleTemplateId(), chars.GetId());
    // A paragraph template as the text style's own template leaves no template id.
    TVDStyleTemplate::ApplyToTextStyle(&para, style, nullptr);
    EXPECT_EQ(style.GetStyleTemplateId(), -1);
}

TEST_F(VDTemplates, ApplyingToAParagraphStopsAtACharacterTemplate) {
    TVDStyleTemplate &root = Named(u"Root", vdstkPara);
    root.GetParaStyle().SetLeftIndent(30);
    root.ValidParaProperties = {vdpiLeftIndent};
    TVDStyleTemplate &child = Named(u"Child", vdstkPara);
    child.SetParentId(root.GetId());
    child.GetParaStyle().SetAlignment(vdaRight);
    child.ValidParaProperties = {vdpiAlignment};

    TParaInfo style(nullptr);
    // This value is neither marked as modified nor defined by a template, so applying resets it to
    // 0. The right indent of 3 is marked and survives.
    style.SetSpaceAfter(7);
    style.SetRightIndent(3);
    style.ModifiedProperties = {vdpiRightIndent};
    TVDStyleTemplate::ApplyToParaStyle(&child, style);
    EXPECT_EQ(style.GetAlignment(), vdaRight);
    EXPECT_EQ(style.GetLeftIndent(), 30);
    EXPECT_EQ(style.GetSpaceAfter(), 0); // the default
    EXPECT_EQ(style.GetRightIndent(), 3);
    EXPECT_EQ(style.GetStyleTemplateId(), child.GetId());

    TVDStyleTemplate &chars = Named(u"Chars", vdstkText);
    chars.GetParaStyle().SetAlignment(vdaCenter);
    chars.ValidParaProperties = {vdpiAlignment};
    style.SetSpaceAfter(7);
    // A text template has no effect on a paragraph style, even though it lists the alignment as
    // defined. The alignment stays right instead of centred, and the space of 7 is not even reset
    // to its default.
    TVDStyleTemplate::ApplyToParaStyle(&chars, style);
    EXPECT_EQ(style.GetAlignment(), vdaRight);
    EXPECT_EQ(style.GetSpaceAfter(), 7);
    EXPECT_EQ(TVDStyleTemplate::GetTabs(&chars), nullptr);
    root.ValidParaProperties.Include(vdpiTabs);
    // The child does not define tabs, so the search goes on to the root. The result is a pointer
    // to the root's own collection and not a copy, so it must not be used after that template is
    // gone.
    EXPECT_EQ(TVDStyleTemplate::GetTabs(&child), &root.GetParaStyle().GetTabs());
    EXPECT_EQ(TVDStyleTemplate::GetTabs(nullptr), nullptr);
}

TEST_F(VDTemplates, ModifiedPropertiesAgainstTheChainAndTheDefaults) {
    TVDStyleTemplate &templ = Named(u"Base");
    templ.GetTextStyle().SetColor(gfx::clRed);
    templ.ValidTextProperties = {vdfiColor};
    TFontInfo style(nullptr);
    style.SetColor(gfx::clRed);
    style.SetSizeDouble(28);
    TVDStyleTemplate::UpdateModifiedTextStyleProperties(&templ, style, nullptr);
    // The red colour equals the template's and is not counted. No template defines the size, so 28
    // is measured against the default and counts as modified.
    EXPECT_EQ(style.ModifiedProperties, TVDFontInfoProperties{vdfiSize});
    style.SetColor(gfx::clBlue);
    TVDStyleTemplate::UpdateModifiedTextStyleProperties(&templ, style, nullptr);
    EXPECT_EQ(style.ModifiedProperties, (TVDFontInfoProperties{vdfiSize, vdfiColor}));

    TVDStyleTemplate &para = Named(u"Para", vdstkPara);
    para.GetParaStyle().SetLeftIndent(12);
    para.ValidParaProperties = {vdpiLeftIndent};
    TParaInfo paraStyle(nullptr);
    paraStyle.SetLeftIndent(12);
    paraStyle.SetRightIndent(1);
    TVDStyleTemplate::UpdateModifiedParaStyleProperties(&para, paraStyle);
    // The test never touched the line spacing, yet both of its properties are expected: the values
    // a new TParaInfo has count as different from the defaults used in this comparison. The left
    // indent of 12 equals the template's and is missing from the set.
    EXPECT_EQ(paraStyle.ModifiedProperties,
              (TVDParaInfoProperties{vdpiRightIndent, vdpiLineSpacing, vdpiLineSpacingType}));
    // Without a template everything is compared with the defaults, so the same indent of 12 now
    // counts as modified.
    TVDStyleTemplate::UpdateModifiedParaStyleProperties(nullptr, paraStyle);
    EXPECT_TRUE(paraStyle.ModifiedProperties.Contains(vdpiLeftIndent));

    // The sheet recomputes every style against the templates its ids name.
    FSheet.GetTextStyles().GetItem(0).SetStyleTemplateId(templ.GetId());
    // Style 0 names the template "Base" and is not red, so its colour is modified. Style 1 names
    // no template and is compared with the defaults, from which the heading differs by bold and
    // colour.
    FSheet.UpdateModifiedProperties();
    EXPECT_EQ(FSheet.GetTextStyles().GetItem(0).ModifiedProperties,
              TVDFontInfoProperties{vdfiColor});
    EXPECT_EQ(FSheet.GetTextStyles().GetItem(1).ModifiedProperties,
              (TVDFontInfoProperties{vdfiBold, vdfiColor}));
}

TEST_F(VDTemplates, ClearingFormats) {
    TVDStyleTemplate &link = Named(u"Hyperlink");
    link.GetTextStyle().SetColor(gfx::clBlue);
    link.ValidTextProperties = {vdfiColor};
    // This is a jump style, so clearing gives it the "Hyperlink" template. The style with index 1
    // is no jump and falls back to the plain defaults.
    TFontInfo &jump = FSheet.GetTextStyles().GetItem(4);
    jump.ModifiedProperties = {vdfiColor};
    FSheet.GetStyleTemplates().ClearTextFormat(jump);
    EXPECT_EQ(jump.GetColor(), gfx::clBlue);
    EXPECT_EQ(jump.GetStyleTemplateId(), link.GetId());
    // The modified set is emptied as part of clearing. A mark on the colour therefore does not
    // protect it, unlike in ApplyToTextStyle.
    EXPECT_TRUE(jump.ModifiedProperties.Empty());
    TFontInfo &plain = FSheet.GetTextStyles().GetItem(1);
    Templates().ClearTextFormat(plain);
    EXPECT_EQ(plain.GetColor(), gfx::clWindowText);
    EXPECT_TRUE(plain.GetStyle().Empty());

    TParaInfo &para = FSheet.GetParaStyles().GetItem(1);
    Templates().ClearParaFormat(para);
    EXPECT_EQ(para.GetAlignment(), vdaLeft);
    EXPECT_EQ(para.GetStyleTemplateId(), -1);
    TVDStyleTemplate &normal = Named(u"Normal");
    normal.GetParaStyle().SetAlignment(vdaJustify);
    normal.ValidParaProperties = {vdpiAlignment};
    // The same call gives another result once a "Normal" template exists: its alignment and its id
    // are used in place of the defaults and -1.
    Templates().ClearParaFormat(para);
    EXPECT_EQ(para.GetAlignment(), vdaJustify);
    EXPECT_EQ(para.GetStyleTemplateId(), normal.GetId());
}

TEST_F(VDTemplates, LinksAreResolvedAfterLoading) {
    TVDStyleTemplate &a = Named(u"A");
    const TVDStyleTemplateId idA = a.GetId();
    // While loading, ids are only stored and no pointers are set, since a template may name one
    // that is read later. Loaded then resolves them all, and until it is called GetParent and
    // GetNext return null.
    FSheet.BeginLoading();
    TVDStyleTemplate &b = Templates().Add();
    b.SetName(u"B");
    b.SetParentId(idA);
    b.SetNextId(idA);
    EXPECT_EQ(b.GetParent(), nullptr);
    EXPECT_EQ(b.GetNext(), nullptr);
    FSheet.Loaded();
    EXPECT_EQ(b.GetParent(), &a);
    EXPECT_EQ(b.GetNext(), &a);
    EXPECT_EQ(a.GetChildren(), (std::vector<TVDStyleTemplate *>{&b}));
}

TEST_F(VDTemplates, UpdateReferencesDropsCircularParentLinks) {
    TVDStyleTemplateCollection free(nullptr); // no sheet: ids are stored without links
    TVDStyleTemplate &self = free.Add();
    TVDStyleTemplate &x = free.Add();
    TVDStyleTemplate &y = free.Add();
    // With a sheet this would be refused at once. Here the ids can form circles, as they could
    // when read from damaged input.
    self.SetParentId(self.GetId());
    x.SetParentId(y.GetId());
    y.SetParentId(x.GetId());
    // The links are made in order: x gets y as its parent, then y asking for x would close the
    // circle and is dropped to -1. A template naming itself loses its link in the same way.
    free.UpdateReferences();
    EXPECT_EQ(self.GetParent(), nullptr);
    EXPECT_EQ(self.GetParentId(), -1);
    // One link of the circle stays; walks up the chain end.
    EXPECT_EQ(x.GetParent(), &y);
    EXPECT_EQ(y.GetParent(), nullptr);
    EXPECT_EQ(y.GetParentId(), -1);
    TFontInfo style(nullptr);
    // These calls walk up the parents and would never return if the circle were still there.
    // "Style 3" is the generated name of y, the third template added.
    TVDStyleTemplate::ApplyToTextStyle(&x, style, nullptr);
    TVDStyleTemplate::UpdateModifiedTextStyleProperties(&x, style, nullptr);
    EXPECT_TRUE(x.IsInheritedFrom(u"Style 3"));
}

TEST_F(VDTemplates, DestroyingATemplateUnlinksItsChildrenAndFollowers) {
    TVDStyleTemplate &a = Named(u"A");
    TVDStyleTemplate &b = Named(u"B");
    b.SetParentId(a.GetId());
    b.SetNextId(a.GetId());
    a.SetName(u"Normal");
    EXPECT_EQ(Templates().GetNormalStyleTemplate(), &a);
    // Frees the template, so the reference a must not be used from here on. The collection has to
    // forget its pointer to the "Normal" template as well.
    Templates().Delete(0);
    EXPECT_EQ(Templates().GetNormalStyleTemplate(), nullptr);
    // Both the ids and the pointers are reset. An id left behind could otherwise be resolved to
    // another template later.
    EXPECT_EQ(b.GetParentId(), -1);
    EXPECT_EQ(b.GetParent(), nullptr);
    EXPECT_EQ(b.GetNextId(), -1);
    EXPECT_EQ(b.GetNext(), nullptr);
}

// A clear frees templates that link to each other as parents and next templates without
// unlinking the rest from each; the names drawn afterwards count only the templates that remain.
TEST_F(VDTemplates, ClearingFreesLinkedTemplatesAndNamesStartAgain) {
    TVDStyleTemplate &a = Named(u"A");
    TVDStyleTemplate &b = Named(u"B");
    TVDStyleTemplate &c = Named(u"Style 1");
    a.SetNextId(b.GetId());
    b.SetNextId(a.GetId());
    b.SetParentId(a.GetId());
    c.SetParentId(b.GetId());
    // A template may be its own next template, and two may name each other. Only parent links have
    // to be free of circles.
    c.SetNextId(c.GetId());
    // All three references dangle after this call. Templates are destroyed while others still
    // point to them, which is the situation the test is for.
    Templates().Clear();
    EXPECT_EQ(Templates().GetCount(), 0);
    TVDStyleTemplate &d = Templates().Add();
    EXPECT_EQ(d.GetName(), u"Style 1");
    EXPECT_EQ(d.GetParent(), nullptr);
    EXPECT_EQ(d.GetNext(), nullptr);
    d.SetName(u"Style 2");
    EXPECT_EQ(Templates().Add().GetName(), u"Style 3");
}

TEST_F(VDTemplates, MergeAddsMissingTemplatesByName) {
    Named(u"Shared");
    TVDStyleTemplateCollection other(nullptr);
    TVDStyleTemplate &shared = other.Add();
    shared.SetName(u"Shared");
    shared.GetTextStyle().SetSizeDouble(50);
    shared.ValidTextProperties = {vdfiSize};
    TVDStyleTemplate &extra = other.Add();
    extra.SetName(u"Extra");
    TVDIntegerList map;
    // The map has one entry for each template of the other collection, holding its index here:
    // "Shared" was found at 0 and "Extra" was added at 1. A template that is already here keeps
    // its own definitions.
    Templates().MergeWith(other, &map);
    EXPECT_EQ(std::vector<rtl::Integer>(map.begin(), map.end()), (std::vector<rtl::Integer>{0, 1}));
    EXPECT_TRUE(Templates().GetItem(0).ValidTextProperties.Empty()); // nothing copied
    EXPECT_EQ(Templates().GetItem(1).GetName(), u"Extra");
}

TEST_F(VDTemplates, MergeLinksAppendedTemplatesByName) {
    TVDStyle other(nullptr);
    TVDStyleTemplate &base = other.GetStyleTemplates().Add();
    base.SetName(u"Base");
    TVDStyleTemplate &derived = other.GetStyleTemplates().Add();
    derived.SetName(u"Derived");
    derived.SetParentId(base.GetId());
    Templates().MergeWith(other.GetStyleTemplates(), nullptr);
    ASSERT_EQ(Templates().GetCount(), 2);
    // The parent has to be the "Base" of this collection. A pointer into the other sheet would
    // dangle as soon as that sheet is destroyed.
    EXPECT_EQ(Templates().GetItem(1).GetParent(), &Templates().GetItem(0));
}

// Names are looked up through an index made once per merge: a repeated name maps to its first
// template, links go to the template of that name here (one that was here before or one just
// added), and the names the collection generates afterwards still avoid the merged ones.
TEST_F(VDTemplates, MergeFindsNamesThroughOneIndex) {
    TVDStyleTemplate &own = Named(u"Own");
    TVDStyle other(nullptr);
    TVDStyleTemplateCollection &theirs = other.GetStyleTemplates();
    const auto add = [&theirs](const char16_t *name) -> TVDStyleTemplate & {
        TVDStyleTemplate &t = theirs.Add();
        t.SetName(name);
        return t;
    };
    TVDStyleTemplate &ownThere = add(u"Own");
    TVDStyleTemplate &first = add(u"Style 2");
    TVDStyleTemplate &child = add(u"Child");
    add(u"Style 2");
    child.SetParentId(ownThere.GetId());
    child.SetNextId(first.GetId());
    // A link forward: "Child" comes after this template in the list, so the merge can connect the
    // two only once both have been added.
    first.SetNextId(child.GetId());
    TVDIntegerList map;
    Templates().MergeWith(theirs, &map);
    // In order, "Own" is already here at 0, "Style 2" goes to 1 and "Child" to 2, and the repeated
    // "Style 2" maps back to 1. Four templates give four entries but only two additions.
    EXPECT_EQ(std::vector<rtl::Integer>(map.begin(), map.end()),
              (std::vector<rtl::Integer>{0, 1, 2, 1}));
    ASSERT_EQ(Templates().GetCount(), 3);
    TVDStyleTemplate &merged = Templates().GetItem(2);
    EXPECT_EQ(merged.GetName(), u"Child");
    EXPECT_EQ(merged.GetParent(), &own);
    EXPECT_EQ(merged.GetNext(), &Templates().GetItem(1));
    EXPECT_EQ(Templates().GetItem(1).GetNext(), &merged);
    const UnicodeString generated = Templates().Add().GetName();
    EXPECT_NE(generated, u"Own");
    EXPECT_NE(generated, u"Style 2");
    EXPECT_EQ(Templates().FindByName(generated), 3);
}

TEST_F(VDTemplates, CopiesWithAndWithoutIds) {
    TVDStyleTemplate &a = Named(u"A");
    TVDStyleTemplate &b = Named(u"B");
    b.SetParentId(a.GetId());
    b.SetNextId(a.GetId());
    TVDStyle copySheet(nullptr);
    TVDStyleTemplateCollection &copy = copySheet.GetStyleTemplates();
    // With true the ids are kept, so parent and next ids stay valid as they are. The pointers must
    // still lead to the templates of the copy and not to those of the source.
    copy.AssignStyleTemplates(Templates(), true);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetItem(0).GetId(), a.GetId());
    EXPECT_EQ(copy.GetItem(1).GetParent(), &copy.GetItem(0));
    EXPECT_EQ(copy.GetItem(1).GetName(), u"B");

    TVDStyle renumbered(nullptr);
    // Forbidding the id of the source forces a new one to be drawn. The parent id of the second
    // template must then be translated, since the old number names nothing in the new collection.
    renumbered.GetStyleTemplates().GetForbiddenIds().Add(a.GetId());
    renumbered.GetStyleTemplates().Assign(Templates());
    TVDStyleTemplateCollection &r = renumbered.GetStyleTemplates();
    EXPECT_NE(r.GetItem(0).GetId(), a.GetId());
    EXPECT_EQ(r.GetItem(1).GetParentId(), r.GetItem(0).GetId());
    EXPECT_EQ(r.GetItem(1).GetNext(), &r.GetItem(0));
}

TEST_F(VDTemplates, SortAndLists) {
    Named(u"beta");
    TVDStyleTemplate &alpha = Named(u"Alpha", vdstkText);
    TVDStyleTemplate &child = Named(u"Gamma");
    child.SetParentId(Templates().GetItem(0).GetId());
    Templates().Sort();
    EXPECT_EQ(Templates().GetItem(0).GetName(), u"Alpha");
    // The order ignores case. By character codes "Gamma" would come before "beta", because
    // capitals precede small letters.
    EXPECT_EQ(Templates().GetItem(1).GetName(), u"beta");
    EXPECT_EQ(alpha.GetIndex(), 0);

    rtl::TStringList names;
    TVDIntegerList ids;
    // The kinds passed here already leave out "Alpha", which is a text template. The fourth
    // argument removes a template with its descendants, as needed when offering possible parents,
    // since those would make a circle.
    Templates().AssignToStrings(names, &ids, {vdstkParaText}, &Templates().GetItem(1), false);
    EXPECT_EQ(names.GetCount(), 0); // beta itself and its child Gamma are left out
    Templates().AssignToStrings(names, &ids, {vdstkParaText, vdstkText}, nullptr, false);
    EXPECT_EQ(names.GetText(), u"Alpha\r\nbeta\r\nGamma\r\n");
    // The ids run parallel to the names, so index 2 belongs to "Gamma" in both lists.
    EXPECT_EQ(ids.Get(2), child.GetId());
}

TEST_F(VDTemplates, TemplateStylesRefuseSheetMembers) {
    TVDStyleTemplate &t = Named(u"T");
    EXPECT_EQ(t.GetTextStyle().GetVDStyle(), &FSheet);
    EXPECT_EQ(t.GetParaStyle().GetVDStyle(), &FSheet);
    try {
        // The style reports the sheet as its owner but is no member of the sheet's style
        // collections, so properties that make sense only for members, such as the name, throw
        // when set.
        t.GetTextStyle().SetStyleName(u"x");
        FAIL();
    } catch (const EViziVoduError &e) {
        EXPECT_STREQ(e.what(), "This property is not valid here");
    }
    EXPECT_THROW(t.GetParaStyle().SetBaseStyleNo(1), EViziVoduError);
    EXPECT_THROW(t.GetListStyle().SetStandard(false), EViziVoduError);
}
