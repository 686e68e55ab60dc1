// The viewer control and its root document: defaults, formatting with no window shown and when
// the window appears, reformatting on a resize, painting (the document, or the message without
// a style sheet), the Add family, extra documents, layout records, events and handler lists,
// the checkpoint-visible event while scrolling, vertical placement of a short document.
#include "vizivodu/viewer/ViziVodu.h"

#include "tests/vizivodu/LayoutTestSupport.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/viewer/VDVDData.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScrollWindow.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vizivodu;
using vizivodu::test::DarkPixels;
using vizivodu::test::DumpDrawItems;

namespace {

// Fixture for the tests that need a form: viewers made with Form as their owner are not deleted by
// the tests but go with the form. A test that hands a viewer a handler capturing its own locals
// must therefore detach it before returning, because the viewer outlives the test body.
class Viewer : public ::testing::Test {
protected:
    Viewer() : Form(nullptr) {
        Form.SetClientWidth(400);
        Form.SetClientHeight(300);
    }

    // A viewer of 120 x 100 pixels on the form (window made, not shown).
    TViziVodu *MakeView() {
        // The constructor argument makes the form the owner; SetParent below is what gives the
        // viewer its window. The style sheet and the bounds are in place before that, so the
        // window appears with its final size and style.
        auto *v = new TViziVodu(&Form);
        v->SetStyle(&Style);
        v->SetBounds(0, 0, 120, 100);
        v->SetParent(&Form);
        return v;
    }

    // Declared before Form, so it is destroyed after it: the viewers owned by the form still have
    // their style sheet while they go.
    test::TLayoutStyle Style;
    ui::TForm Form;
};

} // namespace

TEST(ViziVodu, CreationGivesTheDocumentedDefaults) {
    TViziVodu v(nullptr);
    EXPECT_EQ(v.GetWidth(), 100);
    EXPECT_EQ(v.GetHeight(), 40);
    EXPECT_EQ(v.GetColor(), gfx::clNone);
    EXPECT_EQ(v.GetBorderStyle(), ui::bsSingle);
    EXPECT_EQ(v.LeftMargin, 5);
    EXPECT_EQ(v.BottomMargin, 5);
    EXPECT_TRUE(v.WordWrap);
    EXPECT_EQ(v.NoteText, u"?");
    EXPECT_EQ(v.GetTabNavigation(), vdtnTab);
    EXPECT_EQ(v.GetWheelStep(), 2);
    EXPECT_TRUE(v.GetAllowSelection());
    EXPECT_FALSE(v.GetSingleClick());
    const TVDOptions o = v.GetOptions();
    // These two lists check only the options they name, so a new option has to be added to one of
    // them to be covered. The number printed on failure tells which one broke, as the whole loop
    // shares one line.
    for (TVDOption on :
         {vdoAllowSelection, vdoScrollToEnd, vdoShowPageBreaks, vdoAutoCopyUnicodeText,
          vdoAutoCopyVDF, vdoAutoCopyImage, vdoAutoCopyRTF, vdoFormatInvalidate,
          vdoDblClickSelectsWord, vdoRClickDeselects, vdoShowGridLines, vdoFastFormatting}) {
        EXPECT_TRUE(o.Contains(on)) << int(on);
    }
    for (TVDOption off :
         {vdoSingleClick, vdoClientTextWidth, vdoShowCheckpoints, vdoShowSpecialCharacters,
          vdoShowHiddenText, vdoTagsArePChars, vdoAutoCopyText, vdoDisallowDrag, vdoShowItemHints,
          vdoPercentEncodedURL}) {
        EXPECT_FALSE(o.Contains(off)) << int(off);
    }
    // Compared as a complete set, unlike the options above: a flag added to the defaults fails
    // here too.
    EXPECT_EQ(v.Flags, (TVDFlags{vdflUseJumps, vdflTrim, vdflRoot, vdflCanUseCustomPPI,
                                 vdflCanProcessGetText}));
    EXPECT_EQ(v.GetDelimiters().size(), 31u);
    EXPECT_EQ(v.GetDelimiters().substr(0, 5), u" .;,:");
    EXPECT_EQ(v.GetDelimiters().back(), u'\u2026');
    // The root data reads the control's settings.
    EXPECT_EQ(v.GetVDData().GetDelimiters(), v.GetDelimiters());
    EXPECT_EQ(v.GetVDData().GetLeftMargin(), 5);
    EXPECT_TRUE(v.GetVDData().GetFlags().Contains(vdflRoot));
    EXPECT_EQ(v.GetVDData().GetParentControl(), &v);
}

TEST_F(Viewer, AHiddenViewerWithoutAWindowFormats) {
    TViziVodu v(nullptr);
    v.SetStyle(&Style);
    v.SetBounds(0, 0, 120, 100);
    v.AddNL(u"aaaa bbbb cccc", 0, 0);
    v.Format();
    // Text width 110: eleven characters of 10 pixels; the space at the line end is swallowed.
    EXPECT_EQ(DumpDrawItems(v.GetVDData()), "0:1+9@5,5 90x20 / 0:11+4@5,25 40x20");
    // Two lines of 20 pixels between a top and a bottom margin of 5: 5 + 40 + 5.
    EXPECT_EQ(v.DocumentHeight(), 50);
    EXPECT_EQ(v.YSize, 0); // no scroll bars without a window
}

// The item is stored all the same; Format has to return without measuring, because there are no
// fonts to measure with.
TEST_F(Viewer, WithoutAStyleSheetNothingIsFormatted) {
    TViziVodu v(nullptr);
    v.AddNL(u"aaaa", 0, 0);
    v.Format();
    EXPECT_EQ(v.GetVDData().DrawItems.Count(), 0);
}

TEST_F(Viewer, TheWindowAppearingWithItemsFormatsAsOnlyResized) {
    auto *v = new TViziVodu(&Form);
    v->SetStyle(&Style);
    v->SetBounds(0, 0, 120, 100);
    for (int i = 0; i < 30; ++i) {
        v->AddNL(u"ab", 0, 0);
    }
    v->Format();
    // The document is already formatted, but a viewer without a window has no scroll range yet.
    EXPECT_EQ(v->YSize, 0);
    // Format is not called again: getting the window must by itself set the scroll range.
    v->SetParent(&Form);
    EXPECT_EQ(v->GetVSmallStep(), 10);
    EXPECT_EQ(v->DocumentHeight(), 610);
    // The range is counted in steps of VSmallStep pixels: 30 lines of 20 plus margins of 10 make
    // 610 pixels, and 610 / 10 = 61.
    EXPECT_EQ(v->YSize, 61);
}

TEST_F(Viewer, AResizeReformatsForTheNewWidth) {
    TViziVodu *v = MakeView();
    v->AddNL(u"aaaa bbbb cccc", 0, 0);
    v->Format();
    EXPECT_EQ(v->GetVDData().DrawItems.Count(), 2);
    v->SetWidth(200);
    // The text width is now 200 - 10 = 190, so the 14 characters (140 pixels) fit on one line.
    // SetWidth formats by itself; no Format call follows it.
    EXPECT_EQ(DumpDrawItems(v->GetVDData()), "0:1+14@5,5 140x20");
}

// A resize that keeps the text width measures nothing: the minimum document width of the last
// formatting is kept while the items are those formatted; added items are measured again.
TEST_F(Viewer, AResizeKeepingTheTextWidthMeasuresNothing) {
    TViziVodu *v = MakeView();
    // This cap decides the text width at the widths 120, 200 and 150, which would otherwise leave
    // 110, 190 and 140 pixels. That is why the two resizes below change nothing in the layout.
    v->MaxTextWidth = 60;
    for (int i = 0; i < 20; ++i) {
        v->AddNL(u"aaaa bbbb", 0, 0);
    }
    v->Format();
    const std::string before = DumpDrawItems(v->GetVDData());
    // Reset after Format, so that only measuring done by the resizes is counted.
    Style.GI->MeasureCalls = 0;
    v->SetWidth(200);
    v->SetWidth(150);
    EXPECT_EQ(Style.GI->MeasureCalls, 0);
    EXPECT_EQ(DumpDrawItems(v->GetVDData()), before);
    // A longer word added without formatting widens the document at the next resize.
    v->AddNL(u"cccccccccccccccccccc", 0, 0); // 200 pixels
    v->SetWidth(120);
    EXPECT_GT(Style.GI->MeasureCalls, 0);
    // The 200 pixels of the one long word win over the MaxTextWidth of 60, since the word has no
    // space to break at. A stale minimum width kept from the first formatting would miss this.
    EXPECT_EQ(v->GetVDData().DocumentWidth, 200);
}

// The top item is noted before formatting reserves the vertical bar (which clamps the position
// to two window heights).
TEST_F(Viewer, AResizeKeepsTheTopVisibleItemFarDownTheDocument) {
    TViziVodu *v = MakeView();
    for (int i = 0; i < 40; ++i) {
        v->AddNL(u"aaaa bbbb cccc", 0, 0);
    }
    v->Format();
    v->SetVPos(40, true); // 400 pixels: inside paragraph 9 (two lines of 20 from 5)
    const int32_t top = v->GetFirstItemVisible();
    EXPECT_EQ(top, 9);
    // At this width a paragraph takes one line instead of two, so paragraph 9 moves from 5 + 9 *
    // 40 = 365 up to 5 + 9 * 20 = 185. The scroll position has to change for the top item to stay
    // the same.
    v->SetWidth(200);
    EXPECT_EQ(v->GetFirstItemVisible(), top);
    v->SetWidth(120);
    // Back at two lines a paragraph, an explicit Reformat must keep the top item just as the
    // resize does.
    v->Reformat();
    EXPECT_EQ(v->GetFirstItemVisible(), top);
}

TEST_F(Viewer, TheAddFamilyOnlyForwards) {
    TViziVodu *v = MakeView();
    v->Add(u"a", 0);
    v->AddCenterLine(u"b", 0);
    v->AddFromNewLine(u"c", 0);
    // The paragraph number -1 continues the current paragraph, which is why item 3 is no paragraph
    // start below.
    v->AddNL(u"d", 1, -1);
    v->AddBreak();
    v->AddPicture(std::make_unique<gfx::TBitmap>(4, 4));
    EXPECT_EQ(v->ItemCount(), 6);
    EXPECT_EQ(v->GetVDData().DrawItems.Count(), 0); // nothing formatted yet
    TViziVoduVDData &d = v->GetVDData();
    EXPECT_TRUE(d.IsParaStart(1));
    // The call named no paragraph style, yet the centred line ends in style 1; the picture, item
    // 5, does the same.
    EXPECT_EQ(d.GetItem(1)->ParaNo, 1);
    EXPECT_TRUE(d.IsParaStart(2));
    EXPECT_EQ(d.GetItem(2)->ParaNo, 0);
    EXPECT_FALSE(d.IsParaStart(3));
    EXPECT_TRUE(d.IsParaStart(5));
    EXPECT_EQ(d.GetItem(5)->ParaNo, 1);
    EXPECT_EQ(v->AddCheckpoint(), 0);
    v->Clear();
    EXPECT_EQ(v->ItemCount(), 0);
}

TEST_F(Viewer, ClearAllAndFormatAllReachTheExtraDocuments) {
    TViziVodu *a = MakeView();
    TViziVodu *b = MakeView();
    // Only a pointer to the document inside b is stored, so b has to live as long as a uses the
    // list.
    a->GetVDData().ExtraDocumentsList().push_back({u"b", &b->GetVDData()});
    a->AddNL(u"a", 0, 0);
    b->AddNL(u"b", 0, 0);
    // Called on a alone: the draw item found in b shows that the call went through the list.
    a->FormatAll();
    EXPECT_EQ(b->GetVDData().DrawItems.Count(), 1);
    int cleared = 0;
    b->RegisterClearHandler(&Form, [&](ui::TComponent *) { ++cleared; });
    a->ClearAll();
    EXPECT_EQ(a->ItemCount(), 0);
    EXPECT_EQ(b->ItemCount(), 0);
    EXPECT_EQ(cleared, 1);
    // The handler refers to a local counter, while b lives until the form goes; left registered,
    // it could run after the counter is gone.
    b->UnRegisterClearHandler(&Form);
}

TEST_F(Viewer, ApplyingALayoutRecordChangesTheDirectionWithoutFormatting) {
    TViziVodu *v = MakeView();
    v->LeftMargin = 7;
    v->MaxTextWidth = 300;
    // The record is a copy of the viewer's present settings, so changing two fields below leaves
    // the margin of 7 and the width of 300 as they were when it is applied.
    std::unique_ptr<TVDLayoutInfo> layout = v->CreateLayoutInfo();
    EXPECT_EQ(layout->LeftMargin, 7);
    EXPECT_EQ(layout->MaxTextWidth, 300);
    layout->TopMargin = 9;
    layout->BiDiMode = vdbdRightToLeft;
    v->AddNL(u"a", 0, 0);
    v->ApplyLayoutInfo(*layout);
    EXPECT_EQ(v->TopMargin, 9);
    EXPECT_EQ(v->GetBiDiMode(), vdbdRightToLeft);
    EXPECT_EQ(v->GetVDData().DrawItems.Count(), 0);
    // The flag must not stay set after the record is applied, or later formatting would be
    // skipped; the next direction change shows that formatting works again.
    EXPECT_FALSE(v->GetVDData().State.Contains(vdstSkipFormatting));
    v->SetBiDiMode(vdbdLeftToRight); // formats
    EXPECT_EQ(v->GetVDData().DrawItems.Count(), 1);
}

TEST(ViziVoduHandlers, AHandlerRegisteredTwiceIsKeptOnceWithTheNewerEvent) {
    TVDEventHandlerList list;
    ui::TComponent a(nullptr), b(nullptr);
    std::string calls;
    list.RegisterHandler(&a, [&](ui::TComponent *) { calls += "a1"; });
    list.RegisterHandler(&b, [&](ui::TComponent *) { calls += "b"; });
    // The newer event takes the older one's place at index 0, with b at index 1, so running
    // backwards calls b and then a2. Appending it instead would give "a2b".
    list.RegisterHandler(&a, [&](ui::TComponent *) { calls += "a2"; });
    EXPECT_EQ(list.Count(), 2);
    list.Execute(nullptr);
    EXPECT_EQ(calls, "ba2"); // from the last to the first
    list.UnregisterHandler(&b);
    EXPECT_EQ(list.Find(&b), -1);
    EXPECT_EQ(list.Find(&a), 0);
}

TEST(ViziVoduHandlers, TheDestroyInformerOutlivesItsControl) {
    auto *v = new TViziVodu(nullptr);
    TVDDestroyInformer *informer = v->GetDestroyInformer();
    // The test's own reference keeps the informer alive past the control, so that its flag can be
    // read after the delete; the Release at the end gives that reference back.
    informer->AddRef();
    EXPECT_FALSE(informer->ControlDestroyed);
    delete v;
    EXPECT_TRUE(informer->ControlDestroyed);
    informer->Release();
}

TEST_F(Viewer, AJumpIsPostedAndRaisedWhenTheMessageArrives) {
    TViziVodu *v = MakeView();
    int32_t jumped = -1;
    v->OnJump = [&](ui::TComponent *, int32_t id) { jumped = id; };
    v->GetVDData().DoJump(7);
    // DoJump has only queued the jump: the handler must not run inside the call that asks for it.
    EXPECT_EQ(jumped, -1);
    ui::ProcessPostedMessagesForTesting();
    EXPECT_EQ(jumped, 7);
}

TEST_F(Viewer, AnItemWithoutHintGivesTheEnclosingDocumentsHint) {
    TViziVodu *v = MakeView();
    v->AddNL(u"a", 0, 0);
    TViziVoduVDData &d = v->GetVDData();
    EXPECT_EQ(d.GetItemHint(d, 0, u"upper"), u"upper");
    d.GetItem(0)->Hint = u"own";
    EXPECT_EQ(d.GetItemHint(d, 0, u"upper"), u"own");
    // The event receives the hint already chosen and may change it: "own" has replaced "upper" by
    // then, and the handler turns it into "own!".
    v->OnItemHint = [](ui::TComponent *, TCustomVDData &, int32_t, rtl::UnicodeString &h) {
        h += u"!";
    };
    EXPECT_EQ(d.GetItemHint(d, 0, u"upper"), u"own!");
}

TEST_F(Viewer, AShortDocumentIsPlacedByVAlign) {
    TViziVodu *v = MakeView();
    v->AddNL(u"a", 0, 0);
    v->Format(); // 30 pixels tall in a client 100 tall
    EXPECT_EQ(v->GetVDData().GetVDDataExtraVOffs(), 0);
    // Nothing is formatted between setting the alignment and reading the offset: the offset
    // follows from the current alignment, here 100 - 30 = 70 and for the centre half of that.
    v->VAlign = tlBottom;
    EXPECT_EQ(v->GetVDData().GetVDDataExtraVOffs(), 70);
    // The scroll offset has the opposite sign: a document pushed 70 pixels down counts as scrolled
    // by -70.
    EXPECT_EQ(v->GetVDData().GetVOffs(), -70);
    v->VAlign = tlCenter;
    EXPECT_EQ(v->GetVDData().GetVDDataExtraVOffs(), 35);
    for (int i = 0; i < 10; ++i) {
        v->AddNL(u"a", 0, 0);
    }
    v->Format();
    v->VAlign = tlBottom;
    // Eleven lines make 11 * 20 + 10 = 230 pixels against a window of 100. With no room to spare
    // the offset is 0 rather than negative, so the top stays reachable.
    EXPECT_EQ(v->GetVDData().GetVDDataExtraVOffs(), 0); // taller than the window
}

TEST_F(Viewer, TheEffectiveColourIsTheControlsTheStyleSheetsOrTheWindows) {
    TViziVodu v(nullptr);
    // The viewer's own colour is clNone by default and there is no style sheet to ask, which
    // leaves the window colour. The steps below add the sources of higher rank one at a time.
    EXPECT_EQ(v.EffectiveColor(), gfx::clWindow);
    v.SetStyle(&Style);
    Style.SetColor(gfx::clYellow);
    EXPECT_EQ(v.EffectiveColor(), gfx::clYellow);
    EXPECT_EQ(v.GetVDData().GetColor(), uint32_t(gfx::clYellow));
    v.SetColor(gfx::clRed);
    EXPECT_EQ(v.EffectiveColor(), gfx::clRed);
}

TEST_F(Viewer, PaintingDrawsTheTextWhereItsDrawItemsAre) {
    // Solid boxes in place of letters make the pixel counts exact whatever fonts are installed: a
    // box is 9 pixels wide in a 10-pixel cell and 20 tall. The white background set next keeps
    // everything else from counting as dark.
    Style.GI->DrawGlyphBoxes = true;
    Style.SetColor(gfx::clWhite);
    TViziVodu *v = MakeView();
    v->AddNL(u"aa b", 0, 0);
    v->Format();
    gfx::TBitmap shot = v->GrabForTesting();
    ASSERT_EQ(shot.GetWidth(), 120);
    // "aa" at 5..25, the space at 25..35, "b" at 35..45; the em is 20 tall from 5.
    EXPECT_EQ(DarkPixels(shot, gfx::Rect(5, 5, 25, 25)), 2 * 9 * 20);
    EXPECT_EQ(DarkPixels(shot, gfx::Rect(25, 5, 35, 25)), 0);
    EXPECT_EQ(DarkPixels(shot, gfx::Rect(35, 5, 45, 25)), 9 * 20);
    EXPECT_EQ(DarkPixels(shot, gfx::Rect(45, 0, 120, 100)), 0);
    EXPECT_EQ(DarkPixels(shot, gfx::Rect(0, 25, 120, 100)), 0);
    // After scrolling, the text moves up with the view.
    for (int i = 0; i < 20; ++i) {
        v->AddNL(u"a", 0, 0);
    }
    v->Format();
    v->SetVPos(1, true);
    shot = v->GrabForTesting();
    // One step scrolls 10 pixels, so the line at 5..25 now lies at -5..15 and 15 of its 20 rows
    // show. The rectangle ends at 15 because the next paragraph begins there.
    EXPECT_EQ(DarkPixels(shot, gfx::Rect(5, 0, 25, 15)), 2 * 9 * 15);
}

TEST_F(Viewer, OnPaintFollowsEachPaint) {
    TViziVodu *v = MakeView();
    int painted = 0;
    v->OnPaint = [&](ui::TComponent *, gfx::TCanvas &, bool prepaint) {
        // This notice comes once the document is painted, so it must not be marked as the one
        // before painting.
        EXPECT_FALSE(prepaint);
        ++painted;
    };
    v->GrabForTesting();
    EXPECT_EQ(painted, 1);
}

TEST_F(Viewer, WithoutAStyleSheetTheMessageIsPaintedInstead) {
    auto *v = new TViziVodu(&Form);
    v->SetName(u"rv");
    v->SetBounds(0, 0, 300, 100);
    v->SetParent(&Form);
    gfx::TBitmap shot = v->GrabForTesting();
    // The exact shape of the message depends on the font, so the test asks only for some dark
    // pixels near the top and none from row 60 down.
    EXPECT_GT(DarkPixels(shot, gfx::Rect(0, 0, 300, 40)), 20);
    EXPECT_EQ(DarkPixels(shot, gfx::Rect(0, 60, 300, 100)), 0);
}

namespace {

// Paragraphs of one 20-pixel line each; the checkpoints named "cp<n>" raise events.
struct CheckpointViewer : Viewer {
    TViziVodu *V = nullptr;
    // The reported checkpoint names in order of arrival, with "nil" where the event came without a
    // checkpoint.
    std::vector<std::string> Events;

    // Makes 30 paragraphs with a checkpoint in front of those listed. The event kind and the
    // handler are set before formatting and scrolling, so no event is missed.
    void Build(std::initializer_list<int> checkpointParas, TCPEventKind kind) {
        V = MakeView();
        V->CPEventKind = kind;
        V->OnCheckpointVisible = [this](ui::TComponent *, TCheckpointData cp) {
            Events.push_back(cp ? rtl::Utf16ToUtf8(cp->Name) : "nil");
        };
        for (int i = 0; i < 30; ++i) {
            for (int p : checkpointParas) {
                if (p == i) {
                    // Added before the paragraph's text, so the checkpoint takes that paragraph's
                    // position: cp12 lies at 5 + 12 * 20 = 245.
                    V->AddNamedCheckpointEx(u"cp" + rtl::IntToStr(i), true);
                }
            }
            V->AddNL(u"a", 0, 0);
        }
        V->Format();
    }
};

} // namespace

TEST_F(CheckpointViewer, WhenVisibleReportsTheFirstCheckpointOnScreenOnce) {
    Build({2, 12}, cpeWhenVisible);
    // Paragraph n is at 5 + 20 n; the view is 100 tall.
    V->SetVPos(1, true); // 10..110: cp2 (45) on screen
    V->SetVPos(2, true);
    V->SetVPos(6, true); // 60..160: cp12 (245) below, none
    V->SetVPos(7, true);
    V->SetVPos(20, true); // 200..300: cp12
    V->SetVPos(26, true); // 260..360: all above, none
    // Only a change of the reported checkpoint raises an event: cp2 is on screen at positions 1
    // and 2 but is named once, and positions 6 and 7 together give a single "nil".
    EXPECT_EQ(Events, (std::vector<std::string>{"cp2", "nil", "cp12", "nil"}));
}

TEST_F(CheckpointViewer, AsSectionStartReportsTheSectionTheViewIsIn) {
    Build({2, 12}, cpeAsSectionStart);
    V->SetVPos(1, true);  // cp2 on screen
    V->SetVPos(6, true);  // cp12 below: the one before it, cp2, again (nothing new)
    V->SetVPos(20, true); // cp12 on screen
    V->SetVPos(26, true); // all above: the last one, cp12 (nothing new)
    V->SetVPos(0, true);  // cp2 on screen
    // There is no "nil" here: a view without a checkpoint on screen still belongs to the section
    // begun above it, so scrolling between sections stays silent until another one starts.
    EXPECT_EQ(Events, (std::vector<std::string>{"cp2", "cp12", "cp2"}));
}

TEST_F(CheckpointViewer, NoEventKindRaisesNothing) {
    Build({2}, cpeNone);
    // cp2 is on screen at this position, so the silence comes from the event kind alone.
    V->SetVPos(1, true);
    EXPECT_TRUE(Events.empty());
}

// The viewer asks to be told when its style sheet goes: formatting and painting afterwards
// find no style sheet instead of a freed one.
TEST_F(Viewer, AStyleSheetDestroyedFirstLeavesTheViewerWithoutOne) {
    // Held separately from the fixture's sheet, so that it can be destroyed while the viewer still
    // uses it.
    auto style = std::make_unique<test::TLayoutStyle>();
    TViziVodu *v = MakeView();
    v->SetStyle(style.get());
    v->AddNL(u"a", 0, 0);
    v->Format();
    style.reset();
    EXPECT_EQ(v->GetStyle(), nullptr);
    // The root document has its own way to the style sheet, which must end in null as well, not
    // only the control's.
    EXPECT_EQ(v->GetVDData().GetVDStyle(), nullptr);
    v->AddNL(u"b", 0, 0);
    v->Format();
    v->GrabForTesting(); // the message instead of the document
    v->SetStyle(&Style);
    v->Format();
    // Both items have survived, including the one added while there was no style sheet, and are
    // formatted with the new one.
    EXPECT_EQ(v->GetVDData().DrawItems.Count(), 2);
}

// The window shown when the style sheet goes is painted again: it shows the message, not the
// document drawn with the freed style sheet.
TEST_F(Viewer, AStyleSheetDestroyedRepaintsTheWindow) {
    auto style = std::make_unique<test::TLayoutStyle>();
    TViziVodu *v = MakeView();
    v->SetStyle(style.get());
    v->AddNL(u"a", 0, 0);
    v->Format();
    Form.Show();
    // The window has to show the document before the sheet goes; otherwise the message could be
    // there from the start and the test would prove nothing.
    v->Repaint();
    ui::Application->ProcessMessages();
    style.reset();
    // Lets the window handle the repaint that the loss of the style sheet asked for.
    ui::Application->ProcessMessages();
    // Compares what the window shows with a fresh rendering; -1 means that no row differs.
    EXPECT_EQ(wbtest::FirstDifferentRow(ui::ShownPixelsForTesting(*v), v->GrabForTesting()), -1);
}

TEST_F(Viewer, TabPassesThroughTheDocumentBetweenItsInsertedControls) {
    auto *before = new ui::TWinControl(&Form);
    before->SetParent(&Form);
    TViziVodu *v = MakeView();
    auto *c1 = new ui::TWinControl(&Form);
    c1->SetParent(v);
    auto *c2 = new ui::TWinControl(&Form);
    c2->SetParent(v);
    std::vector<ui::TWinControl *> list;
    Form.GetTabOrderList(list);
    // After its ordinary entry the viewer is listed again for the stretch of document before c1,
    // the one between c1 and c2, and the one after c2. With vdtnNone, below, only the ordinary
    // entry is left.
    EXPECT_EQ(list, (std::vector<ui::TWinControl *>{before, v, v, c1, v, c2, v}));
    v->SetTabNavigation(vdtnNone);
    list.clear();
    Form.GetTabOrderList(list);
    EXPECT_EQ(list, (std::vector<ui::TWinControl *>{before, v, c1, c2}));
}

TEST_F(Viewer, NamingTheControlIsNotedInItsDocumentsState) {
    TViziVodu *v = MakeView();
    EXPECT_FALSE(v->GetVDData().State.Contains(vdstNameSet));
    v->SetName(u"Report");
    EXPECT_TRUE(v->GetVDData().State.Contains(vdstNameSet));
    EXPECT_EQ(v->GetName(), u"Report");
}

TEST_F(Viewer, AssigningEventsCopiesTheDocumentsHandlers) {
    TViziVodu *a = MakeView();
    TViziVodu *b = MakeView();
    a->OnURLNeeded = [](ui::TComponent *, int32_t, rtl::UnicodeString &url) { url = u"u"; };
    a->OnReadHyperlink = [](ui::TComponent *, const rtl::UnicodeString &,
                            const rtl::UnicodeString &, TVDLoadFormat, int32_t &, TVDTag &tag,
                            TVDRawByteString &) { tag = u"t"; };
    a->OnSaveImage2 = [](ui::TComponent *, gfx::TGraphic *, TVDSaveFormat,
                         const rtl::UnicodeString &, const rtl::UnicodeString &, int32_t &,
                         rtl::UnicodeString &, bool &) {};
    a->OnVDMouseDown = [](ui::TComponent *, ui::TMouseButton, ui::TShiftState, int32_t, int32_t,
                          int32_t) {};
    IVDRazavIrezIzirInterface layout;
    a->OnGetRazavIrezIzirInterface = [&](ui::TComponent *, IVDRazavIrezIzirInterface *&ifc) {
        ifc = &layout;
    };
    b->AssignEvents(*a);
    // The page-layout component comes along with the other handlers.
    EXPECT_EQ(b->GetRazavIrezIzirInterface(), &layout);
    // The interface object is a local of this test while both viewers live until the form goes, so
    // both handlers are cleared, the copied one too.
    a->OnGetRazavIrezIzirInterface = b->OnGetRazavIrezIzirInterface = nullptr;
    // From here the copied handlers are reached through b's document, as the library itself does,
    // rather than by calling the event members. The last two are only checked for presence.
    EXPECT_EQ(b->GetVDData().GetURL(1), u"u");
    int32_t styleNo = 0;
    TVDTag tag;
    TVDRawByteString name;
    b->GetVDData().ReadHyperlink(u"x", u"", vdlfRTF, styleNo, tag, name);
    EXPECT_EQ(tag, u"t");
    EXPECT_TRUE(b->OnSaveImage2);
    EXPECT_TRUE(b->GetVDData().IsAssignedVDMouseDown());
}

// Multi-line text goes in the form of the style it ends up in: the 8-bit text of a Cyrillic
// style, the UTF-16 of a Unicode one; continuing a paragraph in its default style asks that
// paragraph's style.
TEST_F(Viewer, MultiLineTextTakesTheFormOfItsActualStyle) {
    TFontInfo &cyrillic = Style.GetTextStyles().Add();
    // Copies the default style first; the two settings after it would be overwritten if they came
    // earlier.
    cyrillic.Assign(Style.GetTextStyles().GetItem(0));
    cyrillic.SetUnicode(false);
    cyrillic.SetCharset(204);
    TViziVodu *v = MakeView();
    v->AddNL(u"x", 0, 0);
    v->AddText(u"Да\nнет", cyrillic.GetIndex());
    v->AddTextFromNewLine(u"ok", 0);
    TViziVoduVDData &d = v->GetVDData();
    // "x", the two lines of the Cyrillic text and "ok": the line feed splits the text into
    // separate items and is not stored in either.
    ASSERT_EQ(d.ItemCount(), 4);
    EXPECT_FALSE(d.IsParaStart(1));           // continues "x"
    EXPECT_EQ(d.GetItemTextR(1), "\xC4\xE0"); // code page 1251
    EXPECT_FALSE(d.GetItem(1)->ItemOptions.Contains(vdioUnicode));
    EXPECT_TRUE(d.IsParaStart(2));
    EXPECT_EQ(d.GetItemTextW(2), u"нет");
    EXPECT_TRUE(d.IsParaStart(3));
    EXPECT_TRUE(d.GetItem(3)->ItemOptions.Contains(vdioUnicode));
    // The last argument turns the line feed into a line break inside the paragraph, so item 5
    // starts a new line without starting a paragraph.
    v->AddTextNLW(u"a\nb", 0, 0, 0, true); // one paragraph of line breaks
    EXPECT_TRUE(d.IsParaStart(4));
    EXPECT_FALSE(d.IsParaStart(5));
    EXPECT_TRUE(d.IsFromNewLine(5));
}

namespace {

// Records what the viewer tells an outside page-layout component.
class TRecordingPageLayout : public IVDRazavIrezIzirInterface {
public:
    void BeforeSaving(ui::TControl *) override { Calls.push_back("saving"); }
    void FormattingStarts(TCustomVDData *) override { Calls.push_back("formatting"); }
    void AllDue(bool formatting) override {
        Calls.push_back(formatting ? "all:format" : "all:clear");
    }
    void Cleared(ui::TControl *) override { Calls.push_back("cleared"); }
    void NoteRead(TCustomVDData *, int32_t itemNo) override {
        Calls.push_back("note " + std::to_string(itemNo));
    }
    // Answers without recording: the viewer may ask for the canvas at times that are of no
    // interest to the expected list of calls.
    gfx::TCanvas *GetCanvas() override { return Canvas; }
    void DrawBackground(gfx::TCanvas &, TCustomVDData *, bool, const rtl::TRect &) override {
        Calls.push_back("background");
    }

    std::vector<std::string> Calls;
    // Not owned; the test points it at a bitmap that must outlive its use here.
    gfx::TCanvas *Canvas = nullptr;
};

} // namespace

TEST_F(Viewer, AnOutsidePageLayoutComponentIsToldAndPaints) {
    TViziVodu *v = MakeView();
    v->AddNL(u"text", 0, 0);
    TRecordingPageLayout layout;
    gfx::TBitmap own(10, 10);
    layout.Canvas = &own.GetCanvas();
    v->OnGetRazavIrezIzirInterface = [&](ui::TComponent *, IVDRazavIrezIzirInterface *&ifc) {
        ifc = &layout;
    };
    // The window's canvas is offered, but the component's takes precedence, so that text is
    // measured for the device the component draws on.
    EXPECT_EQ(v->GetFormatCanvas(&v->GetCanvas()), &own.GetCanvas());
    v->FormatAll();
    // The notice for the whole set of documents comes before the one for the single document being
    // formatted.
    EXPECT_EQ(layout.Calls, (std::vector<std::string>{"all:format", "formatting"}));
    // The component paints: the viewer leaves its window alone.
    layout.Calls.clear();
    int32_t paints = 0;
    v->OnPaint = [&](ui::TComponent *, gfx::TCanvas &, bool) { ++paints; };
    v->GrabForTesting();
    EXPECT_EQ(paints, 0);
    // Documents of the tree reach it through the absolute root.
    v->GetVDData().DrawBackground(own.GetCanvas(), rtl::Rect(0, 0, 10, 10),
                                  Style.GetGraphicInterface(), false, false);
    v->GetVDData().AfterReadNote(&v->GetVDData(), 0);
    rtl::TMemoryStream stream;
    // Saving as text gives the entry "saving". ClearAll gives two: first the notice that
    // everything is due to be cleared, then the one for this viewer.
    v->SaveTextToStream(u"", stream, 80, false, false, 0);
    v->ClearAll();
    EXPECT_EQ(layout.Calls,
              (std::vector<std::string>{"background", "note 0", "saving", "all:clear", "cleared"}));
    // Without a component the viewer measures and paints itself.
    v->OnGetRazavIrezIzirInterface = nullptr;
    EXPECT_EQ(v->GetFormatCanvas(&v->GetCanvas()), &v->GetCanvas());
    v->GrabForTesting();
    // The same OnPaint handler stayed attached all along: the count goes from 0 to 1 only because
    // the component is gone.
    EXPECT_EQ(paints, 1);
}

namespace {

// Records the repaint, BiDi and rectangle notices; may forbid the hyperlink events.
class TRepaintRecordingPageLayout : public IVDRazavIrezIzirInterface {
public:
    void ControlRepainted(ui::TControl *control, int32_t kind) override {
        // A notice about some other control is written differently, so it fails the comparison
        // instead of passing unnoticed. Expected has to be set before the viewer can reach the
        // component.
        Calls.push_back((control == Expected ? "repaint " : "other ") + std::to_string(kind));
    }
    void BiDiModeChanged(ui::TControl *control) override {
        Calls.push_back(control == Expected ? "bidi" : "bidi other");
    }
    void RectInvalidated(TCustomVDData *, const rtl::TRect &r, bool fromLiveSpelling) override {
        Calls.push_back("rect " + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
                        std::to_string(r.Right) + "," + std::to_string(r.Bottom) +
                        (fromLiveSpelling ? " spelling" : ""));
    }
    bool AllowsHyperlinkEvents() override { return AllowHyperlinks; }

    std::vector<std::string> Calls;
    ui::TControl *Expected = nullptr;
    bool AllowHyperlinks = true;
};

} // namespace

TEST_F(Viewer, ThePageLayoutComponentHearsOfRepaintsBiDiModeAndRectangles) {
    TViziVodu *v = MakeView();
    v->AddNL(u"text", 0, 0);
    // Formatted before the component is attached, so that notices from formatting do not mix with
    // those the test expects.
    v->Format();
    TRepaintRecordingPageLayout layout;
    layout.Expected = v;
    v->OnGetRazavIrezIzirInterface = [&](ui::TComponent *, IVDRazavIrezIzirInterface *&ifc) {
        ifc = &layout;
    };
    v->Invalidate();
    v->Update();
    v->GetVDData().InvalidateRect(rtl::Rect(1, 2, 30, 40), true);
    EXPECT_EQ(layout.Calls,
              (std::vector<std::string>{"repaint 0", "repaint 2", "rect 1,2,30,40 spelling"}));
    layout.Calls.clear();
    v->SetBiDiMode(vdbdRightToLeft);
    v->SetBiDiMode(vdbdRightToLeft); // unchanged: nothing
    // Stops the test here when nothing was recorded, because front() on an empty vector is
    // undefined.
    ASSERT_FALSE(layout.Calls.empty());
    EXPECT_EQ(layout.Calls.front(), "bidi");
    // The direction change may bring repaint notices too, so only the first entry and the number
    // of "bidi" entries are checked, not the whole list.
    EXPECT_EQ(std::count(layout.Calls.begin(), layout.Calls.end(), "bidi"), 1);
    EXPECT_EQ(v->GetBiDiMode(), vdbdRightToLeft);
    v->OnGetRazavIrezIzirInterface = nullptr; // the component goes before the viewer
}

TEST_F(Viewer, ThePageLayoutComponentMayForbidTheHyperlinkEvents) {
    TViziVodu *v = MakeView();
    TRepaintRecordingPageLayout layout;
    v->OnGetRazavIrezIzirInterface = [&](ui::TComponent *, IVDRazavIrezIzirInterface *&ifc) {
        ifc = &layout;
    };
    int32_t reads = 0, writes = 0;
    v->OnReadHyperlink = [&](ui::TComponent *, const rtl::UnicodeString &,
                             const rtl::UnicodeString &, TVDLoadFormat, int32_t &, TVDTag &tag,
                             TVDRawByteString &) {
        ++reads;
        tag = u"from event";
    };
    v->OnWriteHyperlink = [&](ui::TComponent *, int32_t, TCustomVDData *, int32_t, TVDSaveFormat,
                              rtl::UnicodeString &target, rtl::UnicodeString &) {
        ++writes;
        target = u"from event";
    };
    // The tag is what writing falls back to when the event is not allowed to supply a target.
    v->AddNLTag(u"link", 0, 0, u"tag target");
    const struct {
        bool allow;
        const char16_t *readTag, *writeTarget;
    } cases[] = {{true, u"from event", u"from event"}, {false, u"http://x", u"tag target"}};
    for (const auto &c : cases) {
        layout.AllowHyperlinks = c.allow;
        int32_t styleNo = 0;
        TVDTag tag;
        TVDRawByteString name;
        v->GetVDData().ReadHyperlink(u"http://x", u"", vdlfRTF, styleNo, tag, name);
        EXPECT_EQ(tag, c.readTag) << c.allow;
        rtl::UnicodeString target, extras;
        v->GetVDData().WriteHyperlink(0, &v->GetVDData(), 0, vdsfHTML, target, extras);
        EXPECT_EQ(target, c.writeTarget) << c.allow;
    }
    // Two rounds ran but each handler was called once: a forbidden event is not raised at all,
    // rather than raised with its answer ignored.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(writes, 1);
    // The component is a local and goes before the viewer, which must not ask for it afterwards.
    v->OnGetRazavIrezIzirInterface = nullptr;
}
