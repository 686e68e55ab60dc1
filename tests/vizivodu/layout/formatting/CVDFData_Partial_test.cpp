// Partial reformatting around hidden text: each key reformats only its paragraphs, and what a
// layout pass found about the items (which are hidden, the paragraph each shown item belongs
// to) must be found again after text is hidden, shown, deleted or merged between the keys.
#include "vizivodu/layout/formatting/CVDFData.h"

#include "tests/vizivodu/LayoutTestSupport.h"
#include "tests/vizivodu/editing/EditTestSupport.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vizivodu;

namespace {

// Four paragraphs of two words, the second and third indented by paragraph styles of their own
// (so that a shown item laid out in the wrong paragraph moves); text style Hidden hides its
// text, and a style conversion applies its user data as the new text style.
struct THiddenTextDoc : test::TEditFixture {
    THiddenTextDoc() : test::TEditFixture(300, 20000) {
        TFontInfo &hidden = Style.GetTextStyles().Add();
        hidden.Assign(Style.GetTextStyles().GetItem(0));
        hidden.SetOptions({vdteoHidden});
        Hidden = hidden.GetIndex();
        TParaInfo &indented = Style.GetParaStyles().Add();
        indented.SetLeftIndent(20);
        TParaInfo &more = Style.GetParaStyles().Add();
        more.SetLeftIndent(40);
        const int32_t paras[] = {0, indented.GetIndex(), more.GetIndex(), 0};
        const char16_t *texts[] = {u"aa bb", u"cc dd", u"ee ff", u"gg hh"};
        for (int32_t i = 0; i < 4; ++i) {
            Doc().AddNL(texts[i], 0, paras[i]);
        }
        Doc().FCurStyleConversion = [](TVDEditVDData &, int32_t, int32_t, int32_t userData, bool,
                                       int32_t &newStyleNo) { newStyleNo = userData; };
        Format();
    }
    void Restyle(int32_t startItem, int32_t startOffs, int32_t endItem, int32_t endOffs,
                 int32_t styleNo) {
        SetCaret(endItem, endOffs);
        Doc().SetSelectionBounds(startItem, startOffs, endItem, endOffs);
        Doc().ApplyStyleConversion_(styleNo, vdscTextStyle, false);
    }
    int32_t Hidden = 0;
};

// The draw items of a new document that reads the same items: it has found nothing before.
std::string FreshLayout(const std::string &vdf) {
    THiddenTextDoc fresh;
    fresh.Doc().Clear();
    rtl::TMemoryStream stream;
    stream.Write(vdf.data(), int32_t(vdf.size()));
    stream.SetPosition(0);
    uint32_t color = 0;
    EXPECT_TRUE(fresh.Doc().LoadVDFFromStream(stream, color, nullptr, nullptr));
    fresh.Format();
    return test::DumpDrawItems(fresh.Doc());
}

// The draw items and the height left by the editing's own reformatting, against those of a
// full formatting of the same document and the layout of a new one: a full formatting alone
// would answer from what this document kept too.
void ExpectLaidOutAsWhole(THiddenTextDoc &d, const std::string &step) {
    const std::string partial = test::DumpDrawItems(d.Doc());
    const int32_t height = d.Doc().DocumentHeight;
    EXPECT_EQ(FreshLayout(d.VDFBytes()), partial) << "after " << step << ": " << d.Dump();
    d.Format();
    EXPECT_EQ(test::DumpDrawItems(d.Doc()), partial) << "after " << step << ": " << d.Dump();
    EXPECT_EQ(d.Doc().DocumentHeight, height) << "after " << step;
}

} // namespace

TEST(PartialReformatting, TheParagraphAfterHiddenTextFollowsWhatHappensToTheHiddenText) {
    THiddenTextDoc d;
    TVDEditVDData &doc = d.Doc();
    const std::string start = d.VDFBytes();
    const auto after = [&](int32_t itemNo) { return doc.GetOffsAfterItem(itemNo); };
    int32_t beforeHiding = 0;
    // Each step changes the items; then a key is typed at the document's end and one at the end
    // of the first item, each a pass that asks only about the items near it. Once the third
    // paragraph's first word is hidden, its shown word belongs to the paragraph of the first
    // hidden paragraph start after the first paragraph: the second's while that is hidden, the
    // third's while it is shown, with as many items either way.
    const std::vector<std::pair<const char *, std::function<void()>>> steps = {
        {"typing", [] {}},
        {"hiding the third paragraph's first word", [&] { d.Restyle(2, 1, 2, 3, d.Hidden); }},
        {"hiding the second paragraph",
         [&] {
             beforeHiding = doc.UndoList->Count();
             d.Restyle(1, 1, 1, after(1), d.Hidden);
         }},
        {"showing it again by undo (and the keys after it)",
         [&] {
             while (doc.UndoList->Count() > beforeHiding) {
                 doc.UndoList->Undo(doc);
             }
         }},
        {"hiding it again", [&] { d.Restyle(1, 1, 1, after(1), d.Hidden); }},
        {"joining the last paragraph to the one before",
         [&] {
             d.SetCaret(doc.ItemCount() - 1, 1);
             doc.OnBackSpacePress_(false, false, false, 0);
         }},
        {"deleting the first paragraph's text",
         [&] {
             d.SetCaret(0, after(0));
             doc.SetSelectionBounds(0, 1, 0, after(0));
             doc.DeleteSelection_();
         }},
        {"showing the hidden text between the first paragraph and the third's shown word",
         [&] { d.Restyle(0, after(0), 2, 2, 0); }},
        {"Enter in the first paragraph", [&] { doc.OnEnterPress_(false, false); }},
    };
    for (const auto &[name, change] : steps) {
        change();
        ExpectLaidOutAsWhole(d, name);
        d.SetCaret(doc.ItemCount() - 1, after(doc.ItemCount() - 1));
        d.Type(u"x");
        ExpectLaidOutAsWhole(d, std::string(name) + ", then a key at the end");
        d.SetCaret(0, after(0));
        d.Type(u"y");
        ExpectLaidOutAsWhole(d, std::string(name) + ", then a key in the first item");
        if (HasFailure()) {
            return;
        }
    }
    d.UndoAll();
    EXPECT_EQ(d.VDFBytes(), start) << d.Dump();
    ExpectLaidOutAsWhole(d, "undoing everything");
}
