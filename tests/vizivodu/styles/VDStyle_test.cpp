// The style sheet: the default sheet, the graphic interface, main sheets, style lookups, hover,
// tab stops and the invalid picture.
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/ImgList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Cursors.h"
#include "tests/vizivodu/StyleTestSupport.h"
#include "vizivodu/VDStartup.h"
#include "vizivodu/base/VDUniscribeGrIn.h"
#include "vizivodu/base/VDWinGrIn.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vizivodu;

// Checks what a newly built sheet holds and how it reacts to change: lookups that may add a style,
// main sheets that lend their templates, and tab stops worked out from indents and device
// resolution. A sheet is built without an owner and fills itself with default styles, which the
// tests then read or alter by index, counting from 0. Several tests concern lifetime: sheets and
// image lists that refer to each other must let go when either side is destroyed. Cursors and the
// library's start-up state are shared by the whole process, not held by one sheet.
TEST(VDStyle, DefaultSheetHasSixTextAndTwoParagraphStyles) {
    InitializeLibrary(); // loads the complex-script library
    TVDStyle sheet(nullptr);
    const TFontInfos &text = sheet.GetTextStyles();
    ASSERT_EQ(text.GetCount(), 6);
    struct TExpected {
        const char16_t *Name;
        gfx::TFontStyles Style;
        TColor Color;
        bool Jump;
    };
    const TExpected expected[] = {
        {u"Normal text", {}, gfx::clWindowText, false},
        {u"Heading", {gfx::fsBold}, 0xFF0000, false},
        {u"Subheading", {gfx::fsBold}, 0x800000, false},
        {u"Keywords", {gfx::fsItalic}, 0x000080, false},
        {u"Jump 1", {gfx::fsUnderline}, 0x008000, true},
        {u"Jump 2", {gfx::fsUnderline}, 0x008000, true},
    };
    for (int i = 0; i < 6; ++i) {
        const TFontInfo &s = text.GetItem(i);
        EXPECT_EQ(s.GetStyleName(), expected[i].Name) << i;
        EXPECT_EQ(s.GetStyle(), expected[i].Style) << i;
        EXPECT_EQ(s.GetColor(), expected[i].Color) << i;
        EXPECT_EQ(s.GetJump(), expected[i].Jump) << i;
        // The styles that are not jumps carry the jump cursor as well, so it applies as soon as a
        // style is turned into a jump.
        EXPECT_EQ(s.GetJumpCursor(), 101) << i;
        EXPECT_EQ(s.GetFontName(), u"Arial") << i;
        EXPECT_EQ(s.GetSizeDouble(), 20) << i;
        EXPECT_EQ(s.GetBackColor(), gfx::clNone) << i;
        EXPECT_EQ(s.GetCharset(), gfx::DEFAULT_CHARSET) << i;
        EXPECT_TRUE(s.GetUnicode()) << i;
        EXPECT_TRUE(s.GetStandard()) << i;
        // Style numbers start at 0, so -1 cannot be taken for a style.
        EXPECT_EQ(s.GetNextStyleNo(), -1) << i;
    }
    const TParaInfos &para = sheet.GetParaStyles();
    ASSERT_EQ(para.GetCount(), 2);
    EXPECT_EQ(para.GetItem(0).GetStyleName(), u"Paragraph Style");
    EXPECT_EQ(para.GetItem(0).GetAlignment(), vdaLeft);
    EXPECT_EQ(para.GetItem(1).GetStyleName(), u"Centered");
    EXPECT_EQ(para.GetItem(1).GetAlignment(), vdaCenter);
    EXPECT_EQ(sheet.GetListStyles().GetCount(), 0);
    EXPECT_EQ(sheet.GetStyleTemplates().GetCount(), 0);
    EXPECT_EQ(sheet.GetUnits(), vdstuPixels);
    // The type is checked at run time because the getter returns the base interface, and the
    // concrete class follows from the text engine.
    EXPECT_NE(dynamic_cast<TVDUniscribeGraphicInterface *>(&sheet.GetGraphicInterface()), nullptr);
}

TEST(VDStyle, PropertyDefaults) {
    // No setter is called in this test, so the values below are those the constructor leaves.
    TVDStyle sheet(nullptr);
    EXPECT_EQ(sheet.GetSpacesInTab(), 0);
    EXPECT_EQ(sheet.GetDefTabWidth(), 48);
    EXPECT_EQ(sheet.GetJumpCursor(), 101);
    EXPECT_EQ(sheet.GetLineSelectCursor(), 106);
    EXPECT_FALSE(sheet.GetFullRedraw());
    EXPECT_TRUE(sheet.GetUseSound());
    EXPECT_EQ(sheet.GetColor(), TColor(0xFF000005));
    EXPECT_EQ(sheet.GetHoverColor(), gfx::clNone);
    EXPECT_EQ(sheet.GetCurrentItemColor(), gfx::clNone);
    EXPECT_EQ(sheet.GetSelColor(), TColor(0xFF00000D));
    EXPECT_EQ(sheet.GetSelTextColor(), TColor(0xFF00000E));
    EXPECT_EQ(sheet.GetInactiveSelColor(), TColor(0xFF00000D));
    EXPECT_EQ(sheet.GetInactiveSelTextColor(), TColor(0xFF00000E));
    EXPECT_EQ(sheet.GetCheckpointColor(), 0x008000);
    EXPECT_EQ(sheet.GetCheckpointEvColor(), 0x00FF00);
    EXPECT_EQ(sheet.GetPageBreakColor(), TColor(0xFF000010));
    EXPECT_EQ(sheet.GetSoftPageBreakColor(), TColor(0xFF00000F));
    EXPECT_EQ(sheet.GetLiveSpellingColor(), 0x0000FF);
    EXPECT_EQ(sheet.GetFloatingLineColor(), 0xBDA28A);
    EXPECT_EQ(sheet.GetSpecialCharactersColor(), gfx::clNone);
    EXPECT_EQ(sheet.GetGridColor(), gfx::clBtnFace);
    EXPECT_EQ(sheet.GetGridReadOnlyColor(), gfx::clBtnFace);
    EXPECT_EQ(sheet.GetGridStyle(), gfx::psDot);
    // The read-only grid has the same colour as the normal one; it is the clear pen that keeps it
    // from being drawn.
    EXPECT_EQ(sheet.GetGridReadOnlyStyle(), gfx::psClear);
    EXPECT_EQ(sheet.GetSelectionMode(), vdsmWord);
    EXPECT_EQ(sheet.GetSelectionStyle(), vdssItems);
    EXPECT_EQ(sheet.GetTextBackgroundKind(), vdtbkItems);
    EXPECT_EQ(sheet.GetFieldHighlightColor(), gfx::clBtnFace);
    EXPECT_EQ(sheet.GetFieldHighlightType(), vdfhCurrent);
    EXPECT_EQ(sheet.GetDisabledFontColor(), gfx::clNone);
    // The three kinds of note count in three different ways, so a getter that returned another
    // kind's setting would show here.
    EXPECT_EQ(sheet.GetFootnoteNumbering(), vdseqDecimal);
    EXPECT_EQ(sheet.GetEndnoteNumbering(), vdseqLowerRoman);
    EXPECT_EQ(sheet.GetSidenoteNumbering(), vdseqLowerAlpha);
    EXPECT_TRUE(sheet.GetFootnotePageReset());
    EXPECT_EQ(sheet.GetLineWrapMode(), vdWrapNormal);
    EXPECT_EQ(sheet.GetDefUnicodeStyle(), -1);
    EXPECT_EQ(sheet.GetDefCodePage(), 0u);
    EXPECT_EQ(sheet.GetFontQuality(), fqDefault);
    EXPECT_EQ(sheet.GetSelectionHandleKind(), vdshkWedge);
    EXPECT_EQ(sheet.GetTextEngine(), vdteUniscribe);
    EXPECT_TRUE(sheet.DefaultUnicodeStyles);
    EXPECT_FALSE(sheet.IgnoreStyleTemplates);
}

TEST(VDStyle, NonUnicodeDefaultsWhenAsked) {
    TVDStyle sheet(nullptr);
    sheet.DefaultUnicodeStyles = false;
    // The constructor has already made the styles with the flag on, so they have to be made anew
    // for the change to reach them.
    sheet.ResetTextStyles();
    EXPECT_FALSE(sheet.GetTextStyles().GetItem(0).GetUnicode());
    sheet.DefaultUnicodeStyles = true;
    // The flag is read again when a style is added, and AddTextStyle returns the index of the new
    // style.
    EXPECT_TRUE(sheet.GetTextStyles().GetItem(sheet.AddTextStyle()).GetUnicode());
}

TEST(VDStyle, TextEngineChoosesTheGraphicInterface) {
    TVDStyle sheet(nullptr);
    TVDGraphicInterface *first = &sheet.GetGraphicInterface();
    sheet.SetTextEngine(vdteUniscribe);
    // Choosing the engine already in use must keep the same object, so a pointer taken earlier
    // stays good.
    EXPECT_EQ(&sheet.GetGraphicInterface(), first);
    // From here on first is not used again, since a change of engine may replace the object it
    // points to.
    sheet.SetTextEngine(vdteWindows);
    EXPECT_NE(dynamic_cast<TVDWinGraphicInterface *>(&sheet.GetGraphicInterface()), nullptr);
    // The cast above would also succeed for a class derived from the Windows interface, so the
    // Uniscribe one is ruled out separately.
    EXPECT_EQ(dynamic_cast<TVDUniscribeGraphicInterface *>(&sheet.GetGraphicInterface()), nullptr);
}

TEST(VDStyle, AbstractOperationsOfTheInterfaceRaiseTheAbstractError) {
    // The base class can be created by itself: an operation it does not implement raises an error
    // when called, where a pure virtual method would stop this line from compiling.
    TVDGraphicInterface base;
    gfx::TBitmap bitmap(4, 4);
    try {
        base.FillRectAlpha(bitmap.GetCanvas(), rtl::Rect(0, 0, 2, 2), gfx::clRed, 128);
        // Reached only if nothing was thrown. FAIL records the failure and returns, so the catch
        // below does not swallow it.
        FAIL();
    } catch (const rtl::EAbstractError &e) {
        EXPECT_STREQ(e.what(), "Abstract Error");
    }
}

TEST(VDStyle, MainSheetChainGivesTheLastSheetsTemplates) {
    // Locals are destroyed in reverse order, so c and b go while sheets before them still name
    // them as main sheet. The test thus also relies on a dying main sheet detaching its users.
    TVDStyle a(nullptr), b(nullptr), c(nullptr);
    // A sheet named as its own main sheet counts as having none, and no error is raised.
    a.SetMainVDStyle(&a);
    EXPECT_EQ(a.GetMainVDStyle(), nullptr);
    a.SetMainVDStyle(&b);
    b.SetMainVDStyle(&c);
    // b was linked to c only after a was linked to b, so a must follow the chain as it stands now,
    // not as it was when its own link was made.
    EXPECT_EQ(&a.GetStyleTemplates(), &c.GetOwnStyleTemplates());
    TVDStyleTemplateCollection other(nullptr);
    try {
        // The templates in use belong to c, so an assignment through a is refused rather than
        // changing another sheet's collection.
        a.SetStyleTemplates(other);
        FAIL();
    } catch (const EViziVoduError &e) {
        EXPECT_STREQ(e.what(),
                     "Cannot assign StyleTemplate property because MainVDStyle is assigned");
    }
}

TEST(VDStyle, MainSheetLoopIsRefused) {
    TVDStyle a(nullptr), b(nullptr), c(nullptr);
    a.SetMainVDStyle(&b);
    try {
        b.SetMainVDStyle(&a);
        FAIL();
    } catch (const EViziVoduError &e) {
        EXPECT_STREQ(e.what(), "Circular references in MainVDStyle are not allowed");
    }
    // The refused call must leave the property as it was, here still unset.
    EXPECT_EQ(b.GetMainVDStyle(), nullptr);
    b.SetMainVDStyle(&c);
    // The loop is a to b to c and back to a. Neither neighbour of c names it directly as its own
    // user's main sheet twice, so only a walk along the whole chain finds it.
    EXPECT_THROW(c.SetMainVDStyle(&a), EViziVoduError);
    EXPECT_EQ(c.GetMainVDStyle(), nullptr);
    // The refusal leaves the links made before it working.
    EXPECT_EQ(&a.GetStyleTemplates(), &c.GetOwnStyleTemplates());
}

TEST(VDStyle, DestroyedMainSheetLeavesItsUsersWithoutOne) {
    TVDStyle user(nullptr);
    {
        TVDStyle main(nullptr);
        user.SetMainVDStyle(&main);
        EXPECT_EQ(&user.GetStyleTemplates(), &main.GetOwnStyleTemplates());
    }
    // main has been destroyed at the end of the block. The user must drop the link and fall back
    // to its own templates, or the next call would read freed memory.
    EXPECT_EQ(user.GetMainVDStyle(), nullptr);
    EXPECT_EQ(&user.GetStyleTemplates(), &user.GetOwnStyleTemplates());
    {
        auto other = std::make_unique<TVDStyle>(nullptr);
        other->SetMainVDStyle(&user);
        other.reset(); // a user that goes first leaves nothing behind in its main sheet
    }
}

TEST(VDStyle, StylesAreAddedFoundAndDeleted) {
    TVDStyle sheet(nullptr);
    // The default styles take the indexes 0 to 5, so the new one is number 6.
    EXPECT_EQ(sheet.AddTextStyle(), 6);
    EXPECT_EQ(sheet.GetTextStyles().GetItem(6).GetStyleName(), u"Font Style");
    sheet.DeleteTextStyle(6);
    EXPECT_EQ(sheet.GetTextStyles().GetCount(), 6);

    // The probe belongs to no collection; it serves only as a pattern to search for.
    TFontInfo probe(nullptr);
    probe.Assign(sheet.GetTextStyles().GetItem(3));
    EXPECT_EQ(sheet.FindTextStyle(probe), 3);
    probe.SetSizeDouble(31);
    // No style has this size, so the search adds one and returns its index. A lookup can therefore
    // lengthen the list.
    EXPECT_EQ(sheet.FindTextStyle(probe), 6);
    // A style added by a search is not a standard one, unlike the six defaults.
    EXPECT_FALSE(sheet.GetTextStyles().GetItem(6).GetStandard());
    EXPECT_EQ(sheet.GetTextStyles().GetItem(6).GetSizeDouble(), 31);

    TParaInfo para(nullptr);
    para.SetAlignment(vdaCenter);
    // The probe was never given the name of the style "Centered" and still matches it, so the name
    // does not decide the match.
    EXPECT_EQ(sheet.FindParaStyle(para), 1);
    para.SetLeftIndent(4);
    // The indent matches neither default style, so a third one is added at index 2.
    EXPECT_EQ(sheet.FindParaStyle(para), 2);
}

TEST(VDStyle, HoverColourAndSensitivity) {
    TVDStyle sheet(nullptr);
    TFontInfo &style = sheet.GetTextStyles().GetItem(0);
    // With a style number the getter gives the colour that applies to that style: its own if it
    // has one, otherwise the sheet's.
    EXPECT_EQ(sheet.GetHoverColor(0), gfx::clNone);
    EXPECT_FALSE(sheet.StyleHoverSensitive(0));
    sheet.SetHoverColor(gfx::clBlue);
    EXPECT_EQ(sheet.GetHoverColor(0), gfx::clBlue);
    EXPECT_TRUE(sheet.StyleHoverSensitive(0));
    style.SetHoverColor(gfx::clRed);
    EXPECT_EQ(sheet.GetHoverColor(0), gfx::clRed);

    // Both colours are cleared so that the background, and after it the underline effect, is the
    // only possible cause of sensitivity.
    sheet.SetHoverColor(gfx::clNone);
    style.SetHoverColor(gfx::clNone);
    style.SetHoverBackColor(gfx::clYellow);
    EXPECT_TRUE(sheet.StyleHoverSensitive(0));
    style.SetHoverBackColor(gfx::clNone);
    style.SetHoverEffects({vdheUnderline});
    EXPECT_TRUE(sheet.StyleHoverSensitive(0));
    // The handler has the last word: style 0 still has its underline effect and becomes
    // insensitive, while style 1, given no hover setting here, becomes sensitive.
    sheet.OnStyleHoverSensitive = [](TVDStyle &, int32_t styleNo, bool &sensitive) {
        sensitive = styleNo != 0;
    };
    EXPECT_FALSE(sheet.StyleHoverSensitive(0));
    EXPECT_TRUE(sheet.StyleHoverSensitive(1));
}

TEST(VDStyle, NextTabStop) {
    test::TPixelsPerInchOverride ppi(96);
    TVDStyle sheet(nullptr);
    const TVDScreenAndDevice screen{96, 96, 96, 96, 0, 0};
    struct TCase {
        int32_t X, LeftIndent, Expected;
    };
    // No tab stops, default tab width 48.
    const TCase plain[] = {{0, 0, 48}, {47, 0, 48}, {48, 0, 96}, {10, 100, 100}, {120, 100, 144}};
    // The next stop lies strictly beyond X, so 48 leads to 96. A left indent still ahead acts as a
    // stop itself, as 10 leads to 100. Default stops are counted from 0 and not from the indent,
    // so 120 leads to 3 * 48 = 144, not 148.
    for (const TCase &c : plain) {
        const TVDNextTab tab = sheet.GetNextTab(0, c.X, &screen, vdbdUnspecified, c.LeftIndent, 0);
        EXPECT_EQ(tab.Position, c.Expected) << c.X << " " << c.LeftIndent;
        EXPECT_EQ(tab.Align, vdtaLeft);
        EXPECT_TRUE(tab.Leader.empty());
    }

    TVDTabInfos &tabs = sheet.GetParaStyles().GetItem(0).GetTabs();
    TVDTabInfo &stop = tabs.Add();
    stop.SetPosition(200);
    stop.SetAlign(vdtaRight);
    stop.SetLeader(u".");
    const TCase withTab[] = {{10, 0, 200}, {10, 100, 100}, {150, 100, 200}, {200, 0, 240}};
    // Default stops before the last set stop are skipped, so 10 leads to 200 and not 48. Past it
    // they resume at multiples of 48, so 200 leads to 240. The left indent at 100 still comes
    // first when X is before it.
    for (const TCase &c : withTab) {
        EXPECT_EQ(sheet.GetNextTab(0, c.X, &screen, vdbdUnspecified, c.LeftIndent, 0).Position,
                  c.Expected)
            << c.X << " " << c.LeftIndent;
    }
    // The alignment and leader come from the stop that was chosen, so the caller needs no second
    // lookup.
    const TVDNextTab atStop = sheet.GetNextTab(0, 10, &screen, vdbdUnspecified, 0, 0);
    EXPECT_EQ(atStop.Align, vdtaRight);
    EXPECT_EQ(atStop.Leader, u".");

    // Device pixels of a printer with a left margin; the margin comes back in the result.
    const TVDScreenAndDevice printer{96, 96, 600, 600, 50, 0};
    // X without the margin is 60 - 50 = 10, and the stop at 200 px lies at 200 * 600 / 96 = 1250
    // device pixels.
    EXPECT_EQ(sheet.GetNextTab(0, 60, &printer, vdbdUnspecified, 0, 0).Position, 1250 + 50);
    tabs.Clear();
    // The default width is 48 * 600 / 96 = 300 device pixels. X without the margin is exactly 300,
    // already on a stop, so the next is 600.
    EXPECT_EQ(sheet.GetNextTab(0, 350, &printer, vdbdUnspecified, 0, 0).Position, 600 + 50);

    // Right to left: measured from the right indent, then mirrored.
    EXPECT_EQ(sheet.GetNextTab(0, 0, &screen, vdbdRightToLeft, 10, 30).Position, 10);
    // Both results fit a shift by the difference of the indents, 30 - 10 = 20. Above, 0 becomes
    // 20, the next stop is the right indent 30, and 30 - 20 = 10. Here 40 becomes 60, the next
    // default stop is 96, and 96 - 20 = 76.
    EXPECT_EQ(sheet.GetNextTab(0, 40, &screen, vdbdRightToLeft, 10, 30).Position, 76);
}

TEST(VDStyle, InvalidPictureIsMadeOnDemand) {
    TVDStyle sheet(nullptr);
    gfx::TPicture &picture = sheet.GetInvalidPicture();
    EXPECT_FALSE(picture.Empty());
    EXPECT_EQ(picture.GetWidth(), 16);
    // The second call returns the same object, so the picture is made once and then kept.
    EXPECT_EQ(&sheet.GetInvalidPicture(), &picture);
    // Setting nullptr does not leave the sheet without a picture: the next request yields a usable
    // one again.
    sheet.SetInvalidPicture(nullptr);
    EXPECT_FALSE(sheet.GetInvalidPicture().Empty());
    gfx::TPicture other;
    gfx::TBitmap bitmap(3, 5);
    other.SetGraphic(&bitmap);
    sheet.SetInvalidPicture(&other);
    EXPECT_EQ(sheet.GetInvalidPicture().GetHeight(), 5);
}

TEST(VDStyle, LoadingDefersTemplateLinks) {
    TVDStyle sheet(nullptr);
    TVDStyleTemplateCollection &templates = sheet.GetStyleTemplates();
    TVDStyleTemplate &parent = templates.Add();
    // While a document is loading, a template may name a parent that has not been read yet, so
    // parents are kept as ids until Loaded.
    sheet.BeginLoading();
    TVDStyleTemplate &child = templates.Add();
    EXPECT_TRUE(child.GetName().empty()); // no generated name while loading
    child.SetParentId(parent.GetId());
    EXPECT_EQ(child.GetParent(), nullptr);
    sheet.Loaded();
    EXPECT_FALSE(sheet.IsLoading());
    // Loaded resolves the stored id and links both ways: the child gets its parent, and the parent
    // lists the child.
    EXPECT_EQ(child.GetParent(), &parent);
    EXPECT_EQ(parent.GetChildren().size(), 1u);
}

TEST(VDStyle, StartUpRunsOnce) {
    InitializeLibrary();
    // The second call must do no harm, as other tests in the same process may have started the
    // library already.
    InitializeLibrary();
    EXPECT_TRUE(IsLibraryInitialized());
}

// The hand over hypertext is the system's own; the line-selecting arrow and the laid I-beam are
// the program's resources.
TEST(VDStyle, TheSheetSetsItsCursorsFromTheSystemAndTheProgramsResources) {
    // Building a sheet is what registers the cursors with the shared Screen object, so one must
    // exist before the checks.
    TVDStyle sheet(nullptr);
    EXPECT_EQ(ui::Screen->GetSystemCursor(101), ui::crHandPoint);
    EXPECT_FALSE(ui::Screen->HasCursorImage(101));
    // A cursor drawn from an image has no system cursor behind it and reports the default one, the
    // reverse of 101 above.
    for (ui::TCursor cursor : {106, 107}) {
        EXPECT_TRUE(ui::Screen->HasCursorImage(cursor)) << cursor;
        EXPECT_EQ(ui::Screen->GetSystemCursor(cursor), ui::crDefault) << cursor;
    }
}

// A level that kept a destroyed image list would draw from freed memory.
TEST(VDStyle, ADestroyedImageListIsForgottenByTheListLevels) {
    TVDStyle sheet(nullptr);
    TVDListLevel &level = sheet.GetListStyles().Add().GetLevels().Add();
    // The reference to the first level is still used after this second list style is added, so
    // adding must not move existing levels.
    TVDListLevel &copy = sheet.GetListStyles().Add().GetLevels().Add();
    auto images = std::make_unique<gfx::TImageList>(nullptr);
    level.SetImageList(images.get());
    copy.Assign(level);
    // Without this check the last expectation would pass even if Assign had never copied the image
    // list.
    ASSERT_EQ(copy.GetImageList(), images.get());
    // Both levels outlive the list. The copy received it through Assign and not through the
    // setter, so it has to be told of the destruction as well.
    images.reset();
    EXPECT_EQ(level.GetImageList(), nullptr);
    EXPECT_EQ(copy.GetImageList(), nullptr);
}
