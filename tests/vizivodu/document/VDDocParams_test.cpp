// Document parameters and the properties and position of floating boxes.
#include "vizivodu/document/VDDocParams.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/document/VDFloatingBox.h"
#include "vizivodu/document/VDFloatingPos.h"
#include "vizivodu/formats/rtf/read/VDRTFReader.h"
#include "vizivodu/styles/VDStyle.h"

#include "tests/support/Fixtures.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

using namespace vizivodu;

// The two formats treat defaults differently. VDF lines are kept for values that differ from the
// defaults, so fresh parameters count 0 lines, while RTF states page size, margins and view in
// full. The RTF lengths are in twips, 1440 to the inch: the default width of 8.2677165354 inches
// gives 11905.5, written as 11906.
TEST(DocParameters, DefaultsWriteNothing) {
    TVDDocParameters params;
    EXPECT_TRUE(params.AreAllValuesDefault());
    EXPECT_EQ(params.GetVDFLineCount(), 0);
    EXPECT_EQ(
        wbtest::WrittenBy<rtl::TMemoryStream>([&](rtl::TStream &s) { params.SaveToRTF(s, true); }),
        "\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440"
        "\\viewscale100\\viewzk0\r\n");
}

// Units only says how the lengths are to be read. Assigning it leaves the numbers as they were,
// and ConvertToUnits is the call that rescales them as well.
TEST(DocParameters, UnitsAloneDoNotConvertLengths) {
    TVDDocParameters params;
    params.Units = vduMillimeters;
    EXPECT_EQ(wbtest::WrittenBy<rtl::TMemoryStream>([&](rtl::TStream &s) { params.SaveToVDF(s); }),
              "Units=2\r\n");
    EXPECT_NEAR(static_cast<double>(params.PageWidth), 8.2677165354, 1e-12);
    TVDDocParameters converted;
    converted.ConvertToUnits(vduMillimeters);
    EXPECT_NEAR(static_cast<double>(converted.PageWidth), 210.0, 1e-6);
    // The written text carries the rounding of the inch default: 8.2677165354 * 25.4 =
    // 209.99999999916, not an even 210. This is also why the check on the value above allows a
    // tolerance.
    EXPECT_NE(wbtest::WrittenBy<rtl::TMemoryStream>([&](rtl::TStream &s) {
                  converted.SaveToVDF(s);
              }).find("PageWidth=209.99999999916\r\n"),
              std::string::npos);
    // ToTwips works from the object's current units, so the millimetre width comes back to the
    // same 11906 twips that the inch default gives.
    EXPECT_EQ(converted.ToTwips(converted.PageWidth), 11906);
}

TEST(DocParameters, OrientationZoomAndFlagLines) {
    TVDDocParameters params;
    params.Orientation = poLandscape;
    params.ZoomPercent = 75;
    EXPECT_EQ(wbtest::WrittenBy<rtl::TMemoryStream>([&](rtl::TStream &s) { params.SaveToVDF(s); }),
              "Orientation=1\r\nZoomPercent=75\r\n");
    // ZoomPercent still holds 75 here, but its line disappears once the mode is full page: the
    // percentage is written only while the mode makes use of it. GetVDFLineCount has to apply the
    // same condition, or the count would disagree with the lines that follow.
    params.ZoomMode = vdzmFullPage;
    params.MirrorMargins = true;
    EXPECT_EQ(wbtest::WrittenBy<rtl::TMemoryStream>([&](rtl::TStream &s) { params.SaveToVDF(s); }),
              "Orientation=1\r\nZoomMode=0\r\nMirrorMargins=1\r\n");
    EXPECT_EQ(params.GetVDFLineCount(), 3);
}

TEST(DocParameters, NumbersUseAPointWhateverTheLocale) {
    const wbtest::TDecimalSeparatorScope comma(u',');
    TVDDocParameters params;
    // 8.5 has an exact binary form, so the value read back can be compared for equality without a
    // tolerance.
    params.PageWidth = 8.5L;
    const std::string lines =
        wbtest::WrittenBy<rtl::TMemoryStream>([&](rtl::TStream &s) { params.SaveToVDF(s); });
    EXPECT_EQ(lines, "PageWidth=8.5\r\n");
    TVDDocParameters read;
    read.ReadProperyFromString("PageWidth=8.5", true);
    EXPECT_EQ(read.PageWidth, 8.5L);
}

TEST(DocParameters, ReadingLines) {
    TVDDocParameters params;
    // A flag is read as a number, and a value other than 0 and 1 still sets it: 2 gives true.
    params.ReadProperyFromString("MirrorMargins=2", true);
    EXPECT_TRUE(params.MirrorMargins);
    params.TitlePage = true;
    params.ReadProperyFromString("TitlePage=0", true);
    EXPECT_FALSE(params.TitlePage);
    // An unknown name and a line without an equals sign are both passed over without an exception
    // and leave the other values alone. A known name with a malformed number is different and
    // throws, as the last two checks show.
    params.ReadProperyFromString("Unknown=5", true);
    params.ReadProperyFromString("no equals sign", true);
    EXPECT_TRUE(params.MirrorMargins);
    // Bytes D0 90 are the UTF-8 form of U+0410. Bytes 1 and 2 stand for carriage return and line
    // feed, which lets a text of several lines stay on one line of the file.
    params.ReadProperyFromString("Author=\xD0\x90\x01\x02x", true);
    EXPECT_EQ(params.Author, u"А\r\nx");
    EXPECT_THROW(params.ReadProperyFromString("ZoomPercent=abc", true), rtl::EConvertError);
    EXPECT_THROW(params.ReadProperyFromString("PageWidth=8,5", true), rtl::EConvertError);
}

// A number that parses but names no enumeration value raises EViziVoduError, not the EConvertError
// of malformed text. The range is checked before the assignment, so the parameters are still all
// default after the throw. Each line gets a fresh object, so one case can't hide another.
TEST(DocParameters, OutOfRangeEnumerationsFailTheRead) {
    for (const char *line : {"Units=6", "Units=-1", "Orientation=2", "ZoomMode=3"}) {
        TVDDocParameters params;
        EXPECT_THROW(params.ReadProperyFromString(line, true), EViziVoduError) << line;
        EXPECT_TRUE(params.AreAllValuesDefault()) << line;
    }
}

TEST(DocParameters, DocxForms) {
    TVDDocParameters params;
    // In the output the carriage return becomes _x000d_ and the line feed is dropped. The literal
    // underscore becomes _x005f_, so that text which happens to look like such an escape can't be
    // mistaken for one.
    params.Comments = u"a\r\nb_x";
    params.Author = u"<me>";
    EXPECT_EQ(wbtest::WrittenBy<rtl::TMemoryStream>(
                  [&](rtl::TStream &s) { params.SaveOOXMLCoreProperties(s); }),
              "<dc:creator>&lt;me&gt;</dc:creator><dc:description>a_x000d_b_x005f_x"
              "</dc:description>");
    params.Orientation = poLandscape;
    params.TitlePage = true;
    EXPECT_EQ(wbtest::WrittenBy<rtl::TMemoryStream>(
                  [&](rtl::TStream &s) { params.SaveOOXMLSectionProperties(s); }),
              "<w:pgSz w:w=\"11906\" w:h=\"16838\" w:orient=\"landscape\"/><w:pgMar "
              "w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" "
              "w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/><w:titlePg/>");
    params.ZoomMode = vdzmPageWidth;
    EXPECT_EQ(wbtest::WrittenBy<rtl::TMemoryStream>(
                  [&](rtl::TStream &s) { params.SaveOOXMLDocumentSettings(s); }),
              "<w:zoom w:val=\"bestFit\" w:percent=\"100\"/>");
}

// A text beyond ASCII stood in one destination with both its 8-bit and its Unicode form
// ("{\title {\upr{8-bit}{\*\ud Unicode}}}"): LibreOffice showed the title twice at the top of
// page 1. Each form is now a destination of its own, and our reader takes the Unicode one once.
TEST(DocParameters, AnInformationTextBeyondASCIIIsADestinationInEachForm) {
    TVDDocParameters params;
    params.Title = u"Тест";
    params.Author = u"Me";
    const std::string rtf =
        wbtest::WrittenBy<rtl::TMemoryStream>([&](rtl::TStream &s) { params.SaveToRTF(s, true); });
    EXPECT_NE(rtf.find("{\\info{\\author Me}{\\upr{\\title \\'d2\\'e5\\'f1\\'f2}"
                       "{\\*\\ud{\\title \\uc1\\u1058 \\'d2\\u1077 \\'e5\\u1089 \\'f1"
                       "\\u1090 \\'f2\\uc0}}}}\r\n"),
              std::string::npos)
        << rtf;
    TVDRTFReader reader;
    rtl::TMemoryStream stream;
    // SaveToRTF yields only a fragment, so it is wrapped in an \rtf1 group to make a document the
    // reader accepts.
    const std::string file = "{\\rtf1 " + rtf + "}";
    stream.Write(file.data(), int32_t(file.size()));
    // Writing leaves the position at the end of the stream; without the rewind the reader would
    // find nothing to read.
    stream.SetPosition(0);
    ASSERT_EQ(reader.ReadFromStream(stream), rtf_ec_OK);
    EXPECT_EQ(reader.DocProps().FTitle, u"Тест");
    EXPECT_EQ(reader.DocProps().FAuthor, u"Me");
}

TEST(FloatingBox, DefaultsWriteNothing) {
    TVDBoxProperties box;
    TVDBoxPosition position;
    EXPECT_EQ(box.GetChangedPropertyCount(), 0);
    EXPECT_EQ(position.GetChangedPropertyCount(), 0);
    EXPECT_EQ(wbtest::WrittenBy<rtl::TMemoryStream>(
                  [&](rtl::TStream &s) { box.SaveVDFExtraProperties(s); }),
              "");
    EXPECT_EQ(wbtest::WrittenBy<rtl::TMemoryStream>(
                  [&](rtl::TStream &s) { position.SaveVDFExtraProperties(s); }),
              "");
    // These defaults are part of the format: since they are not written, a changed default would
    // alter the meaning of files that lack the line.
    EXPECT_EQ(box.GetBorder().Style, vdbSingle);
    EXPECT_EQ(box.GetBackground().Color, gfx::clWindow);
    EXPECT_EQ(box.HeightType, vdbhtAuto);
    EXPECT_TRUE(position.RelativeToCell);
    EXPECT_EQ(position.HorizontalPositionKind, vdfpkAbsPosition);
}

TEST(FloatingBox, KeysSetOneProperty) {
    TVDBoxProperties box;
    EXPECT_TRUE(box.SetExtraCustomProperty("boxopacity", u"50000"));
    EXPECT_EQ(box.GetBackground().Opacity, 50000);
    TVDReformatType reformat = vdrfNone;
    // The numeric identifiers reach the same properties as the text keys: 622 is boxopacity and
    // 600 is boxwidth. The query only reports how much work a change would cause, a repaint for
    // opacity and a reformat for width, and the changed count stays at 1.
    EXPECT_TRUE(box.GetExtraIntPropertyReformat(622, reformat));
    EXPECT_EQ(reformat, vdrfSVDRepaint);
    EXPECT_TRUE(box.GetExtraIntPropertyReformat(600, reformat));
    EXPECT_EQ(reformat, vdrfSVDReformat);
    EXPECT_EQ(box.GetChangedPropertyCount(), 1);
    EXPECT_EQ(wbtest::WrittenBy<rtl::TMemoryStream>(
                  [&](rtl::TStream &s) { box.SaveVDFExtraProperties(s); }),
              "boxopacity=50000\r\n");
    // The whole key must match: neither a longer name nor one without its prefix is taken. Refusal
    // is reported by the result and not by an exception, and the property keeps its value.
    EXPECT_FALSE(box.SetExtraCustomProperty("boxopacityx", u"1"));
    EXPECT_FALSE(box.SetExtraCustomProperty("opacity", u"1"));
    EXPECT_FALSE(box.SetExtraCustomProperty("boxwidth", u"wide"));    // not a number
    EXPECT_FALSE(box.SetExtraCustomProperty("boxborderstyle", u"9")); // no such style
    EXPECT_EQ(box.GetBorder().Style, vdbSingle);

    TVDBoxPosition position;
    EXPECT_TRUE(position.SetExtraCustomProperty("boxreltocell", u"0"));
    EXPECT_TRUE(position.SetExtraCustomProperty("boxhoffs", u"-20"));
    EXPECT_TRUE(position.SetExtraCustomProperty("boxhalign", u"2"));
    // Lines come out in a fixed order, here the reverse of the order in which the keys were set.
    EXPECT_EQ(wbtest::WrittenBy<rtl::TMemoryStream>(
                  [&](rtl::TStream &s) { position.SaveVDFExtraProperties(s); }),
              "boxhalign=2\r\nboxhoffs=-20\r\nboxreltocell=0\r\n");
    EXPECT_FALSE(position.SetExtraCustomProperty("boxvanchor", u"6"));
}

// The output follows neither the order of the calls nor the identifiers: 621 is written before
// 616, and 620 comes last.
TEST(FloatingBox, LinesFollowTheirOrder) {
    TVDBoxProperties box;
    box.SetExtraIntPropertyEx(620, 1);
    box.SetExtraIntPropertyEx(621, 2);
    box.SetExtraIntPropertyEx(600, 7);
    box.SetExtraIntPropertyEx(622, 3);
    // Zero is a real colour and differs from the default clWindow, so it counts as a change and
    // gets its line.
    box.SetExtraIntPropertyEx(616, 0);
    EXPECT_EQ(wbtest::WrittenBy<rtl::TMemoryStream>(
                  [&](rtl::TStream &s) { box.SaveVDFExtraProperties(s); }),
              "boxwidth=7\r\nboxcontentvalign=2\r\nboxcolor=0\r\nboxopacity=3\r\n"
              "boxpadding_bottom=1\r\n");
    EXPECT_EQ(box.GetChangedPropertyCount(), 5);
    TVDBoxProperties copy;
    copy.Assign(box);
    EXPECT_EQ(copy.VAlign, tlBottom);
    EXPECT_EQ(copy.GetChangedPropertyCount(), 5);
}

TEST(FloatingBox, InnerSpace) {
    TVDStyle style(nullptr);
    TVDBoxProperties box;
    EXPECT_EQ(box.GetTotalLeftPadding(style), 11);
    EXPECT_EQ(box.GetTotalRightPadding(style), 11);
    EXPECT_EQ(box.GetTotalTopPadding(style), 6);
    EXPECT_EQ(box.GetTotalBottomPadding(style), 6);
    EXPECT_EQ(box.GetMinWidth(style), 22);
    // Negative offsets are clamped separately for background and border. With both at 0 the left
    // side keeps 1 of its 11, so the other 10 came from the offsets.
    box.GetBackground().GetBorderOffsets().Left = -30; // counts as 0
    box.GetBorder().GetBorderOffsets().Left = -30;
    EXPECT_EQ(box.GetTotalLeftPadding(style), 1);
    // The larger of the border side and the background offset wins; they are not added. The top
    // becomes 20, not 6 + 20.
    box.GetBackground().GetBorderOffsets().Top = 20;
    EXPECT_EQ(box.GetTotalTopPadding(style), 20);
    // Each side moves inwards by its own padding: left 0 + 1, top 0 + 20, right 100 - 11 = 89,
    // bottom 100 - 6 = 94.
    const rtl::TRect inner = box.GetInternalRect(rtl::TRect{0, 0, 100, 100}, style);
    EXPECT_EQ(inner.Left, 1);
    EXPECT_EQ(inner.Top, 20);
    EXPECT_EQ(inner.Right, 89);
    EXPECT_EQ(inner.Bottom, 94);
}

// The type or kind beside a number decides whether it is a length. Page-relative widths and
// percent positions are proportions and must survive a change of units untouched, whereas absolute
// values scale by 15 twips per pixel: 96 becomes 1440 and 48 becomes 720.
TEST(FloatingBox, UnitConversionLeavesRelativeValues) {
    TVDStyle style(nullptr);
    TVDBoxProperties box;
    box.WidthType = vdbwtRelPage;
    box.Width = 50000;
    box.HeightType = vdbhtAbsolute;
    box.Height = 96;
    box.ConvertToDifferentUnits(vdstuTwips, &style);
    EXPECT_EQ(box.Width, 50000);
    EXPECT_EQ(box.Height, 1440);
    TVDBoxPosition position;
    position.HorizontalPositionKind = vdfpkPercentPosition;
    position.HorizontalOffset = 30000;
    position.VerticalOffset = 48;
    position.ConvertToDifferentUnits(vdstuTwips, &style);
    EXPECT_EQ(position.HorizontalOffset, 30000);
    EXPECT_EQ(position.VerticalOffset, 720);
}
