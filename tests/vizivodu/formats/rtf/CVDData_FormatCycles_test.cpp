// Documents with lists read from RTF and saved again, through the native format and through RTF:
// from the first save on, every further cycle writes the same bytes.
#include "vizivodu/viewer/ViziVodu.h"

#include "tests/support/Paths.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/rtf/PictureHex.h"
#include "vizivodu/VDStartup.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/viewer/VDVDData.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vizivodu {
namespace {

enum class TFormat { RTF, VDF };

std::string DataFile(const std::string &name) {
    std::ifstream in(wbtest::TestDataDir() + "/vizivodu/formats/rtf/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_NE(bytes.str().find("\\listtable"), std::string::npos) << name << " has lists";
    return bytes.str();
}

// Reads bytes into a new viewer set up as the try-out programs set theirs up (styles added as
// needed, saved with the native format) and saves them: each step a fresh document, as when a
// user opens the saved file again.
std::string Convert(const std::string &bytes, TFormat from, TFormat to) {
    TVDStyle style(nullptr);
    TViziVodu viewer(nullptr);
    viewer.SetStyle(&style);
    TVDRTFReaderProperties &props = *viewer.GetRTFReadProperties();
    props.SetTextStyleMode(vdrsAddIfNeeded);
    props.SetParaStyleMode(vdrsAddIfNeeded);
    viewer.VDFOptions.Include(vdfoSaveTextStyles);
    viewer.VDFOptions.Include(vdfoSaveParaStyles);
    rtl::TMemoryStream in;
    in.Write(bytes.data(), int32_t(bytes.size()));
    in.SetPosition(0);
    const bool read =
        from == TFormat::RTF ? viewer.LoadRTFFromStream(in) : viewer.LoadVDFFromStream(in);
    EXPECT_TRUE(read);
    rtl::TMemoryStream out;
    const bool saved = to == TFormat::RTF ? viewer.SaveRTFToStream(out, false)
                                          : viewer.SaveVDFToStream(out, false);
    EXPECT_TRUE(saved);
    return std::string(reinterpret_cast<const char *>(out.GetMemory()), size_t(out.GetSize()));
}

class Library : public testing::Test {
protected:
    // The classes the native format reads tables and pictures into.
    static void SetUpTestSuite() { InitializeLibrary(); }
};

class FormatCycles : public Library, public testing::WithParamInterface<const char *> {};

// RTF -> VDF -> VDF -> VDF, and the same RTF read twice: the same bytes each time (list ids
// used to be drawn at random on every read of the RTF).
TEST_P(FormatCycles, NativeFormatCyclesKeepTheirBytes) {
    const std::string rtf = DataFile(GetParam());
    ASSERT_FALSE(rtf.empty());
    const std::string first = Convert(rtf, TFormat::RTF, TFormat::VDF);
    EXPECT_EQ(Convert(rtf, TFormat::RTF, TFormat::VDF), first);
    const std::string second = Convert(first, TFormat::VDF, TFormat::VDF);
    EXPECT_EQ(second, first);
    EXPECT_EQ(Convert(second, TFormat::VDF, TFormat::VDF), first);
}

// RTF -> RTF -> RTF -> RTF: from the first save on, the same bytes.
TEST_P(FormatCycles, RTFCyclesKeepTheirBytes) {
    const std::string rtf = DataFile(GetParam());
    ASSERT_FALSE(rtf.empty());
    const std::string first = Convert(rtf, TFormat::RTF, TFormat::RTF);
    const std::string second = Convert(first, TFormat::RTF, TFormat::RTF);
    EXPECT_EQ(second, first);
    EXPECT_EQ(Convert(second, TFormat::RTF, TFormat::RTF), first);
}

// The native bytes after a way through our own RTF.
std::string ThroughRTF(const std::string &vdf) {
    return Convert(Convert(vdf, TFormat::VDF, TFormat::RTF), TFormat::RTF, TFormat::VDF);
}

// VDF -> RTF -> VDF, from a native file read from RTF: the list ids survive the way through RTF,
// so a cycle through both formats gives the native bytes it started from, from the first save
// of a file from another program on.
TEST_P(FormatCycles, CyclesThroughBothFormatsKeepTheNativeBytes) {
    const std::string rtf = DataFile(GetParam());
    ASSERT_FALSE(rtf.empty());
    const std::string first = Convert(rtf, TFormat::RTF, TFormat::VDF);
    const std::string again = ThroughRTF(first);
    EXPECT_EQ(again, first);
    EXPECT_EQ(ThroughRTF(again), first);
}

INSTANTIATE_TEST_SUITE_P(ListSamples, FormatCycles,
                         testing::Values("lo_lists.rtf", "abiword_text.rtf", "lo_styles.rtf",
                                         "lo_whole.rtf"));

// Mended: the native format did not hold the footnote numbering that RTF gives the style sheet,
// so a document read from RTF with continuous numbers and saved natively restarted its
// footnotes on every page when opened again: every RTF written from it said "\ftnrstpg".
// Opened into a sheet that another document set to continuous numbers, a native file of
// numbers per page has them per page again.
TEST_F(Library, FootnoteNumberingSurvivesTheNativeFormat) {
    for (const bool perPage : {false, true}) {
        SCOPED_TRACE(perPage);
        const std::string rtf = std::string("{\\rtf1") + (perPage ? "\\ftnrstpg" : "") +
                                " Text{\\chftn}{\\footnote\\pard{\\chftn} Note.}\\par}";
        const std::string vdf = Convert(rtf, TFormat::RTF, TFormat::VDF);
        const std::string again = Convert(vdf, TFormat::VDF, TFormat::RTF);
        EXPECT_EQ(again.find("\\ftnrstpg") != std::string::npos, perPage);
        EXPECT_EQ(Convert(Convert(vdf, TFormat::VDF, TFormat::VDF), TFormat::VDF, TFormat::VDF),
                  Convert(vdf, TFormat::VDF, TFormat::VDF));

        TVDStyle style(nullptr);
        style.SetFootnotePageReset(!perPage);
        TViziVodu viewer(nullptr);
        viewer.SetStyle(&style);
        rtl::TMemoryStream in;
        in.Write(vdf.data(), int32_t(vdf.size()));
        in.SetPosition(0);
        ASSERT_TRUE(viewer.LoadVDFFromStream(in));
        EXPECT_EQ(style.GetFootnotePageReset(), perPage);
        // A file that turns out bad after the record leaves the sheet as it was.
        style.SetFootnotePageReset(!perPage);
        const std::string bad = vdf + "-9 x\r\n";
        rtl::TMemoryStream badIn;
        badIn.Write(bad.data(), int32_t(bad.size()));
        badIn.SetPosition(0);
        EXPECT_FALSE(viewer.LoadVDFFromStream(badIn));
        EXPECT_EQ(style.GetFootnotePageReset(), !perPage);
    }
}

// RTF as other programs write it, whose first way through our RTF used to change what the
// document holds: a list of one level (when a level is given), the body, and a paragraph with
// a PNG picture of the test data (when one is named).
struct TCycleCase {
    const char *Name;
    const char *ListLevel;
    const char *Body;
    const char *Png = nullptr;
};

void PrintTo(const TCycleCase &c, std::ostream *os) {
    *os << c.Name;
}

class FirstCycle : public Library, public testing::WithParamInterface<TCycleCase> {};

TEST_P(FirstCycle, AWayThroughOurRTFKeepsTheNativeBytes) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}";
    if (*GetParam().ListLevel) {
        rtf += std::string("{\\*\\listtable{\\list\\listtemplateid1{\\listlevel") +
               GetParam().ListLevel +
               "\\fi-283\\li709}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1"
               "\\listoverridecount0\\ls1}}";
    }
    rtf += GetParam().Body;
    if (GetParam().Png) {
        rtf += std::string("\\pard{\\pict\\pngblip\\picw4\\pich3\\picwgoal60\\pichgoal45 ") +
               test::PictureHex(GetParam().Png) + "}\\par";
    }
    rtf += "}";
    const std::string first = Convert(rtf, TFormat::RTF, TFormat::VDF);
    EXPECT_EQ(ThroughRTF(first), first);
}

const TCycleCase kFirstCycleCases[] = {
    // LibreOffice gives a list paragraph a tab stop where its number's tab ends.
    {"ListTabOfTheParagraph",
     "\\levelnfc0\\levelstartat1{\\leveltext \\'02\\'00.;}{\\levelnumbers\\'01;}",
     "\\pard\\plain{\\listtext 1.\\tab}\\ilvl0\\ls1\\li709\\fi-283\\tx709 One\\par"},
    // A bullet level says where it starts, though a bullet shows no number.
    {"BulletStart", "\\levelnfc23\\levelstartat1{\\leveltext \\'01\\u8226 ?;}{\\levelnumbers;}",
     "\\pard\\plain\\ilvl0\\ls1\\li709\\fi-283 One\\par"},
    // The empty paragraph of a cell merged into the one above has a font of its own.
    {"MergedCellParagraph", "",
     "\\trowd\\clvmgf\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row"
     "\\trowd\\clvmrg\\cellx1000\\cellx2000\\pard\\intbl\\f1\\fs4 \\cell"
     "\\pard\\intbl\\plain C\\cell\\row\\pard After\\par"},
    // Cell borders without a colour of their own (AbiWord, pandoc): the automatic colour.
    {"CellBordersWithoutColour", "",
     "\\trowd\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
     "\\cellx1000\\clbrdrb\\brdrs\\brdrw10\\cellx2000\\pard\\intbl A\\cell B\\cell\\row"
     "\\pard After\\par"},
    // A table border without a colour, too thin to keep (AbiWord).
    {"TableBorderWithoutColour", "",
     "\\trowd\\trbrdrt\\brdrs\\brdrw10 \\trbrdrl\\brdrs\\brdrw10 \\trbrdrb\\brdrs\\brdrw10 "
     "\\trbrdrr\\brdrs\\brdrw10 \\clbrdrt\\brdrs\\brdrw10 \\cellx1000\\cellx2000"
     "\\pard\\intbl A\\cell B\\cell\\row\\pard After\\par"},
    // Its colour chunks (gamma, chromaticities) stay: the picture is not encoded again.
    {"PngWithColourChunks", "", "\\pard Picture:\\par", "small.png"},
    // Black borders and an explicit top alignment, a shaded cell and coloured text.
    {"CellBordersAndColours", "",
     "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
     "\\trowd\\clbrdrt\\brdrs\\brdrw10\\brdrcf1\\clbrdrl\\brdrs\\brdrw10\\brdrcf1"
     "\\clbrdrb\\brdrs\\brdrw10\\brdrcf1\\clbrdrr\\brdrs\\brdrw10\\brdrcf1\\clvertalt"
     "\\cellx1000\\clcbpat2\\clvertalc\\cellx2000\\pard\\intbl\\cf2 A\\cell B\\cell\\row"
     "\\pard After\\par"},
};

INSTANTIATE_TEST_SUITE_P(OtherPrograms, FirstCycle, testing::ValuesIn(kFirstCycleCases),
                         [](const testing::TestParamInfo<TCycleCase> &info) {
                             return std::string(info.param.Name);
                         });

} // namespace
} // namespace vizivodu
