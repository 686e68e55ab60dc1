// What a native-format read tells the application: progress through a buffer of more than
// 1,000,000 bytes (start, the percentage each time it grows, end; nothing for a small one), a
// change of the style templates when templates were read into a document that uses them, and
// each note read to a page layout from outside.
#include "vizivodu/document/CVDData.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/vdf/VDFBytes.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Templates.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vizivodu;

namespace {

// Stands in for an application by recording what a read reports to its target document. The tests
// save a source document to bytes, load or insert them into a target and compare the recorded
// calls with the expected ones. Progress and template changes are gathered here, in call order;
// notes are gathered by the listener of a laid-out document instead. The insert mode is an input
// and has to be set before the read.
class TListeningDocument : public test::TTestDocument {
public:
    using TTestDocument::TTestDocument;
    // Claims a progress handler in every test, so an empty record for a small buffer is due to its
    // size and not to a missing handler.
    bool IsAssignedOnProgress() override { return true; }
    void DoProgress(TVDLongOperation operation, TVDProgressStage stage, int32_t percent) override {
        EXPECT_EQ(operation, vdloVDFRead);
        Progress.emplace_back(stage, percent);
    }
    void DoStyleTemplatesChange() override { ++TemplateChanges; }
    TVDStyleTemplateInsertMode StyleTemplateInsertMode() override { return InsertMode; }

    std::vector<std::pair<TVDProgressStage, int32_t>> Progress;
    int32_t TemplateChanges = 0;
    TVDStyleTemplateInsertMode InsertMode = vdstimUseTargetFormatting;
};

} // namespace

TEST(VDFReadEvents, ALargeBufferReportsItsProgress) {
    TVDStyle style(nullptr);
    test::TTestDocument source(&style);
    // 100 characters take 200 bytes in UTF-16, so 6000 lines come to about 1,200,000 bytes; the
    // size check below confirms that the limit is passed.
    const std::u16string line(100, u'ж');
    for (int32_t i = 0; i < 6000; ++i) {
        source.AddNL(line, 0, 0);
    }
    const std::string bytes = test::SaveVDFBytes(source);
    ASSERT_GT(bytes.size(), 1000000u);
    TListeningDocument target(&style);
    ASSERT_TRUE(test::LoadVDFBytes(target, bytes));
    const auto &p = target.Progress;
    // A start, at least one percentage and an end; the index of the last but one entry below
    // relies on this.
    ASSERT_GE(p.size(), 3u);
    EXPECT_EQ(p.front().first, vdpstgStarting);
    EXPECT_EQ(p.back().first, vdpstgEnding);
    for (size_t k = 1; k + 1 < p.size(); ++k) {
        EXPECT_EQ(p[k].first, vdpstgRunning) << k;
        // The first percentage is compared with 0 and each later one with its predecessor, so a
        // repeated value fails. With the limit of 100 this allows at most 100 running reports.
        EXPECT_GT(p[k].second, k > 1 ? p[k - 1].second : 0) << k;
        EXPECT_LE(p[k].second, 100) << k;
    }
    // The last percentage may stop at 99, since the final step need not be reported before the
    // end.
    EXPECT_GE(p[p.size() - 2].second, 99);
    EXPECT_EQ(target.ItemCount(), 6000);
}

TEST(VDFReadEvents, ASmallBufferReportsNoProgress) {
    TVDStyle style(nullptr);
    test::TTestDocument source(&style);
    source.AddNL(u"short", 0, 0);
    TListeningDocument target(&style);
    ASSERT_TRUE(test::LoadVDFBytes(target, test::SaveVDFBytes(source)));
    EXPECT_TRUE(target.Progress.empty());
}

TEST(VDFReadEvents, ReadTemplatesAreAnnouncedUnlessIgnored) {
    TVDStyle source(nullptr);
    source.GetStyleTemplates().Add().SetName(u"One");
    test::TTestDocument doc(&source);
    doc.StyleTemplates = true;
    doc.AddNL(u"x", 0, 0);
    // Only text and paragraph styles are asked for; the first case below relies on the template
    // travelling with them.
    doc.SetVDFOptions({vdfoSaveTextStyles, vdfoSaveParaStyles});
    const std::string bytes = test::SaveVDFBytes(doc);
    const struct {
        const char *Name;
        bool UsesTemplates;
        TVDStyleTemplateInsertMode Mode;
        int32_t Changes;
    } cases[] = {
        {"uses templates", true, vdstimUseTargetFormatting, 1},
        {"ignores the source's templates", true, vdstimIgnoreSourceStyleTemplates, 0},
        {"uses no templates", false, vdstimUseTargetFormatting, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new sheet and target for each case keep a template read in one from being present in
        // the next, and start the count at 0.
        TVDStyle style(nullptr);
        TListeningDocument target(&style);
        target.StyleTemplates = c.UsesTemplates;
        target.InsertMode = c.Mode;
        ASSERT_TRUE(test::InsertVDFBytes(target, bytes));
        EXPECT_EQ(target.TemplateChanges, c.Changes);
    }
}

TEST(VDFReadEvents, EachNoteReadIsToldToTheOutsidePageLayout) {
    TVDStyle style(nullptr);
    test::TTestDocument source(&style);
    source.AddNL(u"text", 0, 0);
    test::AddNote<TVDFootnoteItemInfo>(
        source, [](TVDFootnoteItemInfo &n) { n.GetDocument().AddNL(u"foot", 0, 0); });
    // Paragraph -1 continues the current paragraph, so this text follows the footnote on the same
    // line of items.
    source.AddNL(u"more", 0, -1);
    test::AddNote<TVDEndnoteItemInfo>(
        source, [](TVDEndnoteItemInfo &n) { n.GetDocument().AddNL(u"end", 0, 0); });
    const std::string bytes = test::SaveVDFBytes(source);
    test::TLaidOutDocument target(&style);
    // Shifts the inserted items by one: the footnote goes from 1 to 2 and the endnote from 3 to 4.
    // The numbers reported must therefore be those of the target, not of the source.
    target.AddNL(u"before", 0, 0);
    ASSERT_TRUE(test::InsertVDFBytes(target, bytes));
    using TRead = std::vector<std::pair<TCustomVDData *, int32_t>>;
    // Compares order, document and item number together; a note reported twice or left out fails
    // as well.
    EXPECT_EQ(target.Listener.Read, (TRead{{&target, 2}, {&target, 4}}));
    ASSERT_EQ(target.ItemCount(), 5);
    EXPECT_EQ(static_cast<TVDFootnoteItemInfo *>(target.GetItem(2))->GetDocument().GetItemText(0),
              u"foot");
}
