// Sidenotes and text boxes written as RTF shapes: the bytes of a sidenote and a text box, the
// shape words of each box setting, where boxes are left out, and what readers make of them.
#include "vizivodu/document/VDSidenotes.h"

#include "tests/support/Commands.h"
#include "tests/support/TempFolder.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <functional>

namespace vizivodu {
namespace {

// From the first "{\*\bkmkstart" or "{\shp" to the end of the shape group.
std::string Shape(const std::string &rtf) {
    // A sidenote's bookmark stands ahead of its shape, so it is looked for first; a text box has
    // none and starts at the shape itself. Another bookmark earlier in the document would move the
    // start.
    size_t from = rtf.find("{\\*\\bkmkstart");
    if (from == std::string::npos) {
        from = rtf.find("{\\shp");
    }
    // The 11 added below is the length of this closing text, so the cut includes both braces. The
    // first match is taken, which makes the result end with the first shape; if either end is
    // missing, the result is empty.
    const size_t to = rtf.find("{\\shprslt}}");
    if (from == std::string::npos || to == std::string::npos) {
        return {};
    }
    return rtf.substr(from, to + 11 - from);
}

// Holds a document with cleared RTF options, on which the exact bytes expected below depend. Tests
// add a box, change it if they need to, and then save.
class RTFBoxes : public testing::Test {
protected:
    RTFBoxes() : Style(nullptr), Doc(&Style) { Doc.SetRTFOptions({}); }

    // Adds the text "a" and then a note of type T holding the given text. The box is returned by
    // reference so that a test can still change its settings before saving. Each call adds another
    // "a".
    template <class T> T &AddBox(const char16_t *text) {
        Doc.AddNL(u"a", 0, 0);
        return test::AddNote<T>(Doc, [&](T &box) { box.GetDocument().AddNL(text, 0, 0); });
    }

    // Doc keeps a pointer to Style, so Style is declared first: it is then built before Doc and
    // destroyed after it.
    TVDStyle Style;
    test::TTestDocument Doc;
};

// A default box: 100 pixels wide (1500 twips), growing with its text (100 pixels of height
// in the head), at the character and the line, padded 10 and 5 pixels (9525 EMU a pixel),
// white, framed by a single black line of one pixel.
const char *const kDefaultBox =
    "\\shpleft0\\shpright1500\\shptop0\\shpbottom1500\\shpfhdr0\\shpbxcolumn\\shpbxignore"
    "\\shpbypara\\shpbyignore\\shpwr3\\shpfblwtxt0\\shpfblwtxt0{\\sp{\\sn shapeType}{\\sv 202}}"
    "{\\sp{\\sn dxTextLeft}{\\sv 95250}}{\\sp{\\sn dyTextTop}{\\sv 47625}}"
    "{\\sp{\\sn dxTextRight}{\\sv 95250}}{\\sp{\\sn dyTextBottom}{\\sv 47625}}"
    "{\\sp{\\sn fFitShapeToText}{\\sv 1}}{\\sp{\\sn fLayoutInCell}{\\sv 1}}"
    "{\\sp{\\sn fBehindDocument}{\\sv 0}}{\\sp{\\sn posrelh}{\\sv 3}}{\\sp{\\sn posrelv}{\\sv 3}}"
    "{\\sp{\\sn posh}{\\sv 0}}{\\sp{\\sn posv}{\\sv 0}}{\\sp{\\sn fFilled}{\\sv 1}}"
    "{\\sp{\\sn fillColor}{\\sv 16777215}}{\\sp{\\sn fLine}{\\sv 1}}{\\sp{\\sn lineStyle}{\\sv 0}}"
    "{\\sp{\\sn lineColor}{\\sv 0}}{\\sp{\\sn lineWidth}{\\sv 9525}}{\\shptxt";

// The field carries its stored result, the letter a, so a reader that doesn't compute fields has a
// number to show. The bookmark's name counts from 0, while the number starts at the first letter.
TEST_F(RTFBoxes, ASidenoteWritesItsBookmarkedNumberAndItsBox) {
    AddBox<TVDSidenoteItemInfo>(u"side");
    // The four backslashes of the field's switches are two in the file: RTF escapes a backslash in
    // text by doubling it, and the field code itself needs one.
    EXPECT_EQ(
        Shape(test::SaveRTFBytes(Doc)),
        std::string("{\\*\\bkmkstart _sidenote0}{\\field{\\*\\fldinst {SEQ @Sidenote@ "
                    "\\\\* alphabetic \\\\* MERGEFORMAT }}{\\fldrslt {a}}}"
                    "{\\*\\bkmkend _sidenote0}{\\shp{\\*\\shpinst") +
            kDefaultBox +
            "\r\n\\pard\\plain\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\f0\\af0\\fs20\\afs20 side"
            "\\par}}{\\shprslt}}");
}

// Nothing stands before the shape here: a text box gets neither a bookmark nor a number field.
TEST_F(RTFBoxes, ATextBoxWritesOnlyItsBox) {
    AddBox<TVDTextBoxItemInfo>(u"box");
    EXPECT_EQ(Shape(test::SaveRTFBytes(Doc)),
              std::string("{\\shp{\\*\\shpinst") + kDefaultBox +
                  "\r\n\\pard\\plain\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\f0\\af0\\fs20\\afs20 box"
                  "\\par}}{\\shprslt}}");
}

// One change to a default box and the pieces of RTF it must give. Each piece is looked for on its
// own, wherever it stands in the shape. A piece that runs over several neighbouring groups also
// proves that nothing is written between them, which is how the cases check for words left out.
struct TBoxCase {
    const char *Name;
    std::function<void(TVDBoxProperties &, TVDBoxPosition &)> Set;
    std::vector<const char *> Words;
};

class RTFBoxSettings : public RTFBoxes, public testing::WithParamInterface<TBoxCase> {};

TEST_P(RTFBoxSettings, EachSettingHasItsShapeWords) {
    auto &box = AddBox<TVDTextBoxItemInfo>(u"x");
    // The box is already in the document, so the settings have to be changed here, before the
    // save.
    GetParam().Set(box.GetBoxProperties(), box.GetBoxPosition());
    const std::string shape = Shape(test::SaveRTFBytes(Doc));
    for (const char *word : GetParam().Words) {
        EXPECT_NE(shape.find(word), std::string::npos) << word << "\n" << shape;
    }
}

// Google Test makes this part of the test's name, so the names of the cases must be unique and
// consist of letters and digits.
std::string CaseName(const testing::TestParamInfo<TBoxCase> &info) {
    return info.param.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RTFBoxSettings,
    testing::Values(
        TBoxCase{"HalfThePageWide",
                 [](TVDBoxProperties &b, TVDBoxPosition &) {
                     // Relative sizes are in thousandths of a percent and the file takes tenths:
                     // 50000 is 50%, written as 500. The right edge is left out, as \shptop
                     // follows \shpleft at once; the height keeps its default 1500.
                     b.WidthType = vdbwtRelPage;
                     b.Width = 50000;
                 },
                 {"\\shpleft0\\shptop0\\shpbottom1500\\",
                  "{\\sp{\\sn sizerelh}{\\sv 1}}{\\sp{\\sn pctHoriz}{\\sv 500}}"}},
        // Tenths of a percent round a half to the even neighbour.
        TBoxCase{"RelativeHeightRoundsHalvesToEven",
                 [](TVDBoxProperties &b, TVDBoxPosition &) {
                     // 50050 is 500.5 tenths and gives 500, 50150 is 501.5 and gives 502; rounding
                     // halves up would give 501 for the first. Both the right and the bottom edge
                     // are left out, and so is fFitShapeToText, since fLayoutInCell follows the
                     // height directly.
                     b.HeightType = vdbhtRelBottomMargin;
                     b.Height = 50050;
                     b.WidthType = vdbwtRelMainTextArea;
                     b.Width = 50150;
                 },
                 {"\\shpleft0\\shptop0\\shpfhdr0",
                  "{\\sp{\\sn sizerelh}{\\sv 0}}{\\sp{\\sn pctHoriz}{\\sv 502}}"
                  "{\\sp{\\sn sizerelv}{\\sv 3}}{\\sp{\\sn pctVert}{\\sv 500}}"
                  "{\\sp{\\sn fLayoutInCell}"}},
        TBoxCase{"AbsoluteSizeAndPlace",
                 [](TVDBoxProperties &b, TVDBoxPosition &p) {
                     // At 15 twips a pixel, the left edge is 10 * 15 = 150 and the right one (10 +
                     // 100) * 15 = 1650, with the default width of 100. The top is 30 * 15 = 450
                     // and the bottom (30 + 20) * 15 = 750. The offsets show only in these edges:
                     // posh and posv stay 0.
                     b.HeightType = vdbhtAbsolute;
                     b.Height = 20;
                     p.HorizontalAnchor = vdhanPage;
                     p.VerticalAnchor = vdvanPage;
                     p.HorizontalOffset = 10;
                     p.VerticalOffset = 30;
                 },
                 {"\\shpleft150\\shpright1650\\shptop450\\shpbottom750\\shpfhdr0\\shpbxpage"
                  "\\shpbxignore\\shpbypage\\shpbyignore",
                  "{\\sp{\\sn posrelh}{\\sv 1}}{\\sp{\\sn posrelv}{\\sv 1}}"
                  "{\\sp{\\sn posh}{\\sv 0}}{\\sp{\\sn posv}{\\sv 0}}"}},
        TBoxCase{"BehindTheText",
                 [](TVDBoxProperties &, TVDBoxPosition &p) {
                     // The place in the text and the layout in a cell are separate settings with
                     // separate words. The wrapping kind stays 3; only the below-text flag
                     // changes, in both of its copies and in fBehindDocument.
                     p.PositionInText = vdpitBelowText;
                     p.RelativeToCell = false;
                 },
                 {"\\shpwr3\\shpfblwtxt1\\shpfblwtxt1{",
                  "{\\sp{\\sn fLayoutInCell}{\\sv 0}}{\\sp{\\sn fBehindDocument}{\\sv 1}}"}},
        TBoxCase{"AlignedInTheMarginAndParagraph",
                 [](TVDBoxProperties &, TVDBoxPosition &p) {
                     // \shpbxcolumn is the same as for a default box, though the anchor is the
                     // right margin: \shpbxignore tells readers to go by posrelh, which is 5 here.
                     // Centre becomes posh 2 and bottom posv 3. As fFilled comes next, no
                     // percentage is written.
                     p.HorizontalAnchor = vdhanRightMargin;
                     p.HorizontalPositionKind = vdfpkAlignment;
                     p.HorizontalAlignment = vdfphalCenter;
                     p.VerticalAnchor = vdvanParagraph;
                     p.VerticalPositionKind = vdfpkAlignment;
                     p.VerticalAlignment = vdfpvalBottom;
                 },
                 {"\\shpbxcolumn\\shpbxignore\\shpbypara",
                  "{\\sp{\\sn posrelh}{\\sv 5}}{\\sp{\\sn posrelv}{\\sv 3}}"
                  "{\\sp{\\sn posh}{\\sv 2}}{\\sp{\\sn posv}{\\sv 3}}{\\sp{\\sn fFilled}"}},
        TBoxCase{"PercentPositions",
                 [](TVDBoxProperties &, TVDBoxPosition &p) {
                     // Percent positions use the same units as relative sizes: 25000 is 25%,
                     // written as 250, and 1000 is 1%, written as 10. They take the place of posh
                     // and posv, which would otherwise stand right after posrelv.
                     p.HorizontalAnchor = vdhanMainTextArea;
                     p.HorizontalPositionKind = vdfpkPercentPosition;
                     p.HorizontalOffset = 25000;
                     p.VerticalAnchor = vdvanMainTextArea;
                     p.VerticalPositionKind = vdfpkPercentPosition;
                     p.VerticalOffset = 1000;
                 },
                 {"\\shpbymargin\\shpbyignore",
                  "{\\sp{\\sn posrelh}{\\sv 0}}{\\sp{\\sn posrelv}{\\sv 0}}"
                  "{\\sp{\\sn pctHorizPos}{\\sv 250}}{\\sp{\\sn pctVertPos}{\\sv 10}}"
                  "{\\sp{\\sn fFilled}"}},
        // A percentage of a character or line is no place: nothing is written for it.
        TBoxCase{"PercentOfTheCharacterAndLine",
                 [](TVDBoxProperties &, TVDBoxPosition &p) {
                     // The anchors keep their defaults, the character and the line. The anchor
                     // words are still written, but fFilled follows posrelv directly, so neither
                     // an alignment nor a percentage comes between.
                     p.HorizontalPositionKind = vdfpkPercentPosition;
                     p.VerticalPositionKind = vdfpkPercentPosition;
                 },
                 {"{\\sp{\\sn posrelv}{\\sv 3}}{\\sp{\\sn fFilled}"}},
        TBoxCase{"NoFillAndADoubleRedFrame",
                 [](TVDBoxProperties &b, TVDBoxPosition &) {
                     // Without a fill, fillColor is left out too, as fLine follows fFilled. The
                     // red is written as 255 because red is the low byte of the colour number. The
                     // line width is that of the whole frame: 5 * 9525 = 47625.
                     b.GetBackground().Color = gfx::clNone;
                     b.GetBorder().Style = vdbDouble;
                     b.GetBorder().Color = gfx::clRed;
                     b.GetBorder().Width = 2;
                 },
                 // Two lines of 2 pixels and a gap of 1: 5 pixels.
                 {"{\\sp{\\sn fFilled}{\\sv 0}}{\\sp{\\sn fLine}{\\sv 1}}"
                  "{\\sp{\\sn lineStyle}{\\sv 1}}{\\sp{\\sn lineColor}{\\sv 255}}"
                  "{\\sp{\\sn lineWidth}{\\sv 47625}}{\\shptxt"}},
        TBoxCase{"NoFrame",
                 [](TVDBoxProperties &b, TVDBoxPosition &) { b.GetBorder().Style = vdbNone; },
                 {"{\\sp{\\sn fLine}{\\sv 0}}{\\shptxt"}}),
    CaseName);

TEST_F(RTFBoxes, ABoxInAHeaderSaysSo) {
    // The header is a document of its own over the same style as the main one.
    test::TTestDocument header(&Style);
    header.AddNL(u"h", 0, 0);
    test::AddNote<TVDTextBoxItemInfo>(header,
                                      [](auto &box) { box.GetDocument().AddNL(u"x", 0, 0); });
    Doc.AddNL(u"a", 0, 0);
    rtl::TMemoryStream stream;
    TVDRTFSavingData saving;
    // The save is called directly here, as it has to be given the header. The main document holds
    // only "a", so a shape word in the output can come only from the header's box.
    ASSERT_TRUE(Doc.SaveRTFToStream(stream, false, 0, gfx::clWindow, nullptr, saving, vdrtfdtMain,
                                    true, false, &header, nullptr, nullptr, nullptr, nullptr,
                                    nullptr));
    // The stream's memory is not a terminated string, so its size is passed along.
    const std::string rtf(reinterpret_cast<const char *>(stream.GetMemory()),
                          size_t(stream.GetSize()));
    EXPECT_NE(rtf.find("{\\header "), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\shpfhdr1"), std::string::npos) << rtf;
}

// Covers a text box in a text box and a sidenote in a footnote. Only the outer text box, which
// stands in the main document, may give a shape.
TEST_F(RTFBoxes, ABoxInsideANoteOrABoxIsLeftOut) {
    Doc.AddNL(u"a", 0, 0);
    test::AddNote<TVDTextBoxItemInfo>(Doc, [](TVDTextBoxItemInfo &outer) {
        outer.GetDocument().AddNL(u"outer", 0, 0);
        test::AddNote<TVDTextBoxItemInfo>(outer.GetDocument(), [](TVDTextBoxItemInfo &inner) {
            inner.GetDocument().AddNL(u"inner", 0, 0);
        });
    });
    test::AddNote<TVDFootnoteItemInfo>(Doc, [](TVDFootnoteItemInfo &note) {
        note.GetDocument().AddNL(u"note", 0, 0);
        test::AddNote<TVDSidenoteItemInfo>(
            note.GetDocument(), [](TVDSidenoteItemInfo &s) { s.GetDocument().AddNL(u"s", 0, 0); });
    });
    const std::string rtf = test::SaveRTFBytes(Doc);
    EXPECT_NE(rtf.find("outer"), std::string::npos);
    EXPECT_EQ(rtf.find("inner"), std::string::npos) << rtf;
    // The first and the last match are the same when there is one shape, but also when there is
    // none; the check for "outer" above covers that second case. The brace after \shp keeps
    // \shprslt from being counted.
    EXPECT_EQ(rtf.find("{\\shp{"), rtf.rfind("{\\shp{")) << rtf;
    // The number of a sidenote that is left out must go as well, not only its box.
    EXPECT_EQ(rtf.find("_sidenote"), std::string::npos) << rtf;
}

// Our reader has no shapes: it keeps the surrounding text and leaves the box out.
TEST_F(RTFBoxes, OurReaderSkipsTheBoxAndKeepsTheText) {
    AddBox<TVDSidenoteItemInfo>(u"side");
    // Added after the box, so finding it shows that the reader came out of the shape group at the
    // right place and went on reading.
    Doc.AddNL(u"after", 0, -1);
    // Reads into a style of its own, so that what is found comes from the file and not from the
    // saved document's style.
    TVDStyle readStyle(nullptr);
    test::TTestDocument read(&readStyle);
    TVDRTFReaderProperties props;
    ASSERT_EQ(test::ReadRTFBytes(test::SaveRTFBytes(Doc), read, props), rtf_ec_OK);
    std::string text;
    // The texts are joined, so it doesn't matter into how many items the reader splits them.
    for (int32_t i = 0; i < read.ItemCount(); ++i) {
        text += rtl::Utf16ToUtf8(read.GetItemText(i));
    }
    EXPECT_EQ(text.find("side"), std::string::npos) << text;
    EXPECT_NE(text.find("after"), std::string::npos) << text;
}

// LibreOffice opens the boxes as frames. Its plain-text export leaves frames out, so their
// text is looked for in its HTML export, the text outside them in the plain text.
TEST_F(RTFBoxes, LibreOfficeShowsTheBoxText) {
    // The test depends on an installed program, so it is skipped rather than failed where that is
    // missing.
    if (!wbtest::HaveTool("soffice")) {
        GTEST_SKIP() << "soffice is missing";
    }
    AddBox<TVDSidenoteItemInfo>(u"sidenote text");
    // Added without AddBox, which would put in a second "a". The Cyrillic text also checks that
    // characters outside ASCII survive the trip through RTF.
    test::AddNote<TVDTextBoxItemInfo>(
        Doc, [](TVDTextBoxItemInfo &b) { b.GetDocument().AddNL(u"текст в рамке", 0, 0); });
    Doc.AddNL(u"after", 0, -1);
    wbtest::TTempFolder folder;
    const std::string dir = folder.Path().string();
    wbtest::WriteFileBytes(folder / "boxes.rtf", test::SaveRTFBytes(Doc));
    // Each turn converts the same file. The output lands in the current folder, hence the cd, and
    // is named after the input: boxes.txt, then boxes.html. A profile inside the temporary folder
    // keeps the run apart from the user's own settings and from an office that is already open.
    for (const char *format : {"txt:Text", "html"}) {
        wbtest::RunCommand("cd '" + dir + "' && soffice -env:UserInstallation=file://" + dir +
                           "/profile --headless --convert-to " + format +
                           " boxes.rtf >/dev/null 2>&1");
    }
    // Only the text outside the frames is expected here.
    EXPECT_NE(wbtest::ReadFileBytes(folder / "boxes.txt").find("after"), std::string::npos);
    // Its HTML breaks long lines: white space is read as one space.
    std::string html;
    for (const char c : wbtest::ReadFileBytes(folder / "boxes.html")) {
        const bool space = c == '\n' || c == '\t' || c == ' ';
        // Skips a space that follows a space, so a newline and two tabs between "sidenote" and
        // "text" become the single space searched for below. The check for an empty string must
        // come before back(), which needs at least one character.
        if (!space || html.empty() || html.back() != ' ') {
            html += space ? ' ' : c;
        }
    }
    for (const char *text : {"sidenote text", "текст в рамке"}) {
        EXPECT_NE(html.find(text), std::string::npos) << text << "\n" << html;
    }
}

} // namespace
} // namespace vizivodu
