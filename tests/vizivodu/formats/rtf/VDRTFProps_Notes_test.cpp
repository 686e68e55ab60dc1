// RTF footnotes and endnotes into note items: references, note documents, endnotes, marks
// taken from the text before a note, and notes in files written by LibreOffice and pandoc.
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"
#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Text.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/Classes.h"
#include "tests/support/Paths.h"
#include "tests/support/StreamBytes.h"
#include "tests/vizivodu/formats/rtf/RTFDataFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace vizivodu {
namespace {

class RTFNoteReading : public testing::Test {
protected:
    RTFNoteReading() : Style(nullptr), Doc(&Style) {}

    TVDRTFErrorCode Read(const std::string &rtf) { return test::ReadRTFBytes(rtf, Doc, Props); }

    // Paragraphs of text; a note as "[" its number ":" its document "]", a reference as "#".
    static std::string Text(TCustomVDData &doc) {
        std::string out;
        for (int32_t i = 0; i < doc.ItemCount(); ++i) {
            TCustomVDItemInfo *item = doc.GetItem(i);
            if (i > 0 && !item->GetSameAsPrev()) {
                out += "\n";
            }
            if (auto *note = dynamic_cast<TCustomVDNoteItemInfo *>(item)) {
                out += "[" + rtl::Utf16ToUtf8(note->GetNoteText()) + ":" +
                       Text(note->GetDocument()) + "]";
            } else if (item->StyleNo == StyleNoNoteReference) {
                out += "#";
            } else if (item->IsText()) {
                out += rtl::Utf16ToUtf8(doc.GetItemText(i));
            }
        }
        return out;
    }

    std::vector<TCustomVDNoteItemInfo *> Notes() {
        std::vector<TCustomVDNoteItemInfo *> out;
        for (int32_t i = 0; i < Doc.ItemCount(); ++i) {
            if (auto *n = dynamic_cast<TCustomVDNoteItemInfo *>(Doc.GetItem(i))) {
                out.push_back(n);
            }
        }
        return out;
    }

    TVDStyle Style;
    test::TTestDocument Doc;
    TVDRTFReaderProperties Props;
};

TEST_F(RTFNoteReading, FootnoteReplacesItsReference) {
    ASSERT_EQ(Read(R"({\rtf1 Text{\super\chftn}{\footnote\pard{\super\chftn} Note.} more\par})"),
              rtf_ec_OK);
    EXPECT_EQ(Text(Doc), "Text[1:# Note.] more");
    const std::vector<TCustomVDNoteItemInfo *> notes = Notes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(dynamic_cast<TVDFootnoteItemInfo *>(notes[0]), nullptr);
    EXPECT_TRUE(notes[0]->FormatString.empty());
}

TEST_F(RTFNoteReading, FtnaltMakesAnEndnote) {
    ASSERT_EQ(Read(R"({\rtf1 A{\chftn}{\footnote\ftnalt\pard{\chftn} End.}\par})"), rtf_ec_OK);
    const std::vector<TCustomVDNoteItemInfo *> notes = Notes();
    ASSERT_EQ(notes.size(), 1u);
    auto *endnote = dynamic_cast<TVDEndnoteItemInfo *>(notes[0]);
    ASSERT_NE(endnote, nullptr);
    EXPECT_EQ(endnote->SeqName, u"@endnote@");
    EXPECT_EQ(Text(endnote->GetDocument()), "# End.");
}

// A note without a reference takes the whole character before it for its mark. Mended: a
// character outside the basic plane came out half, then "?", and a mark of two units was no
// mark of its own (the note was numbered).
struct TNoteCharacterCase {
    const char *Name;
    const char *Rtf; // the mark as RTF
    std::u16string Mark;
};

class RTFNoteCharacter : public RTFNoteReading,
                         public testing::WithParamInterface<TNoteCharacterCase> {};

TEST_P(RTFNoteCharacter, NoteWithoutReferenceTakesTheCharacterBeforeIt) {
    ASSERT_EQ(
        Read(std::string(R"({\rtf1\uc1 Text)") + GetParam().Rtf + R"({\footnote\pard Note.}\par})"),
        rtf_ec_OK);
    const std::vector<TCustomVDNoteItemInfo *> notes = Notes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->FormatString, GetParam().Mark);
    auto *note = dynamic_cast<TVDFootOrEndnoteItemInfo *>(notes[0]);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->HasOwnMark());
    EXPECT_EQ(rtl::Utf16ToUtf8(Doc.GetItemText(0)), "Text");
    EXPECT_EQ(Text(notes[0]->GetDocument()), "Note.");
}

INSTANTIATE_TEST_SUITE_P(Marks, RTFNoteCharacter,
                         testing::Values(TNoteCharacterCase{"Ascii", "*", u"*"},
                                         TNoteCharacterCase{"BasicPlane", R"(\u8224?)", u"\u2020"},
                                         TNoteCharacterCase{"OutsideTheBasicPlane",
                                                            R"(\u-10187?\u-8956?)", u"\U0001D504"},
                                         TNoteCharacterCase{"AfterAnotherPair",
                                                            R"(\u-10187?\u-8956?\u-10187?\u-8955?)",
                                                            u"\U0001D505"}),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST_F(RTFNoteReading, IgnoredNotesLeaveNeitherItemNorText) {
    Props.SetIgnoreNotes(true);
    ASSERT_EQ(Read(R"({\rtf1 Text{\chftn}{\footnote\pard{\chftn} Note.}\par})"), rtf_ec_OK);
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(Text(Doc), "Text");
}

// Mended: a note's first paragraph took its anchor paragraph's formatting (LibreOffice writes
// "{\*\footnote \chftn\pard\plain ...}": the note's own mark came before the \pard and started
// the paragraph under the anchor's properties), so a note in a list item was itself numbered and
// a note in a centred, indented or bold paragraph was so too. A note starts with the default
// paragraph and character properties.
TEST_F(RTFNoteReading, ANoteStartsWithoutItsAnchorsFormatting) {
    Props.SetParaStyleMode(vdrsAddIfNeeded);
    const std::string list =
        R"({\*\listtable{\list\listtemplateid1{\listlevel\levelnfc0\leveljc0\levelstartat1)"
        R"({\leveltext\'02\'00.;}{\levelnumbers\'01;}\fi-360\li720}\listid1}})"
        R"({\*\listoverridetable{\listoverride\listid1\listoverridecount0\ls1}})";
    const struct {
        const char *Name;
        std::string Anchor;    // the anchor paragraph's formatting
        std::string NoteStart; // what the note's group holds before its text
    } cases[] = {
        {"list item, mark before the pard", list + R"(\pard\ls1\li720\fi-360)",
         R"(\chftn\pard\plain)"},
        {"centred and indented, mark before the pard", R"(\pard\qc\li1440\ri720)",
         R"(\chftn\pard\plain)"},
        {"centred and indented, no pard", R"(\pard\qc\li1440\ri720)", R"(\chftn )"},
        {"bold, no plain", R"(\pard\b)", R"(\pard )"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Doc.Clear();
        ASSERT_EQ(Read(R"({\rtf1)" + c.Anchor + R"( Anchor{\super\chftn{\*\footnote )" +
                       c.NoteStart + R"( Note.}}\par\pard\plain After.\par})"),
                  rtf_ec_OK);
        const std::vector<TCustomVDNoteItemInfo *> notes = Notes();
        ASSERT_EQ(notes.size(), 1u);
        TCustomVDData &note = notes[0]->GetDocument();
        ASSERT_GT(note.ItemCount(), 0);
        for (int32_t i = 0; i < note.ItemCount(); ++i) {
            TCustomVDItemInfo &item = *note.GetItem(i);
            EXPECT_NE(item.StyleNo, StyleNoListMarker) << i;
            const TParaInfo &para = Style.GetParaStyles().GetItem(item.ParaNo);
            EXPECT_EQ(para.GetAlignment(), vdaLeft) << i;
            EXPECT_EQ(para.GetLeftIndent(), 0) << i;
            EXPECT_EQ(para.GetRightIndent(), 0) << i;
            if (item.IsText()) {
                EXPECT_FALSE(
                    Style.GetTextStyles().GetItem(item.StyleNo).GetStyle().Contains(gfx::fsBold))
                    << i;
            }
        }
    }
}

// A document of its own (a root) whose parameters the reader may fill.
class TRootDocument : public test::TTestDocument {
public:
    using test::TTestDocument::TTestDocument;
    TVDFlags GetFlags() override { return {vdflRoot}; }
    TVDDocParameters *GetDocParameters(bool allowCreate) override {
        if (!Params && allowCreate) {
            Params = std::make_unique<TVDDocParameters>();
        }
        return Params.get();
    }
    std::unique_ptr<TVDDocParameters> Params;
};

// The file's footnote numbering (restarting on every page or not) becomes the style sheet's
// when the whole document is read, unless notes are ignored; the page comes with it only with
// ReadDocParameters. An insertion changes neither.
TEST(RTFEndOfReading, FootnoteRestartAndPageGoToADocumentReadWhole) {
    struct TCase {
        const char *Name;
        const char *Keyword;
        bool IgnoreNotes, NonEmpty, ReadDocParameters;
        bool ResetBefore, ResetAfter; // the sheet's FootnotePageReset
        bool PageTaken;               // the file's page width in the parameters
    };
    const TCase cases[] = {
        {"restart per page", "\\ftnrstpg", false, false, false, false, true, false},
        {"continuous", "\\ftnrstcont", false, false, false, true, false, false},
        {"no word", "", false, false, true, true, false, true},
        {"notes ignored", "\\ftnrstpg", true, false, true, false, false, true},
        {"insertion", "\\ftnrstpg", false, true, true, false, false, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TVDStyle style(nullptr);
        style.SetFootnotePageReset(c.ResetBefore);
        TRootDocument doc(&style);
        if (c.NonEmpty) {
            doc.AddNLATag("x", 0, 0, {});
        }
        TVDRTFReaderProperties props;
        props.SetIgnoreNotes(c.IgnoreNotes);
        props.SetReadDocParameters(c.ReadDocParameters);
        const std::string rtf = std::string("{\\rtf1") + c.Keyword + "\\paperw7200 a\\par}";
        ASSERT_EQ(test::ReadRTFBytes(rtf, doc, props), rtf_ec_OK);
        EXPECT_EQ(style.GetFootnotePageReset(), c.ResetAfter);
        ASSERT_EQ(doc.Params != nullptr, c.PageTaken);
        if (doc.Params) {
            EXPECT_EQ(doc.Params->PageWidth, doc.Params->FromTwips(7200));
        }
    }
}

// The document takes the first section's own page where the file gives one: LibreOffice puts the
// body's top below the header in \margtsxn beside \margt, and the body started right under the
// header. A later section's page (here a landscape one) is not the document's.
TEST(RTFEndOfReading, TheFirstSectionsOwnPageIsTheDocuments) {
    struct TCase {
        const char *Name;
        std::string Rtf;
        int32_t WidthTw, TopTw, BottomTw;
        bool TitlePage;
    };
    const TCase cases[] = {
        {"LibreOffice's sections", test::RtfDataFile("lo_sections.rtf"), 11906, 1795, 1795, true},
        {"no section page", "{\\rtf1\\paperw7200\\margt900\\margb800 a\\par}", 7200, 900, 800,
         false},
        {"a later section's",
         "{\\rtf1\\paperw7200\\margt900\\margb800\\sectd\\margtsxn1000 a\\sect"
         "\\sectd\\lndscpsxn\\pgwsxn16000\\margtsxn2000\\margbsxn2000 b\\par}",
         7200, 1000, 800, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TVDStyle style(nullptr);
        TRootDocument doc(&style);
        TVDRTFReaderProperties props;
        props.SetReadDocParameters(true);
        ASSERT_EQ(test::ReadRTFBytes(c.Rtf, doc, props), rtf_ec_OK);
        ASSERT_NE(doc.Params, nullptr);
        const TVDDocParameters &p = *doc.Params;
        EXPECT_EQ(p.PageWidth, p.FromTwips(c.WidthTw));
        EXPECT_EQ(p.TopMargin, p.FromTwips(c.TopTw));
        EXPECT_EQ(p.BottomMargin, p.FromTwips(c.BottomTw));
        EXPECT_EQ(p.Orientation, poPortrait);
        EXPECT_EQ(p.TitlePage, c.TitlePage);
    }
}

// Mended: \htmautsp (the space between two paragraphs is the larger of the one's space after
// and the other's space before, as LibreOffice writes for documents that came from DOCX) was
// dropped: LibreOffice then added both spaces to our RTF, and one page became two. The document's
// parameters keep it through our RTF and the native format.
TEST(RTFEndOfReading, AutomaticParagraphSpacingSurvivesOurOwnRTF) {
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic);
        TVDStyle style(nullptr);
        TRootDocument doc(&style);
        TVDRTFReaderProperties props;
        props.SetReadDocParameters(true);
        const std::string word = automatic ? "\\htmautsp" : "";
        ASSERT_EQ(test::ReadRTFBytes("{\\rtf1" + word + "\\paperw7200 a\\par}", doc, props),
                  rtf_ec_OK);
        ASSERT_NE(doc.Params, nullptr);
        doc.SetRTFOptions({vdrtfSaveDocParameters});
        const std::string rtf = test::SaveRTFBytes(doc);
        EXPECT_EQ(rtf.find("\\htmautsp") != std::string::npos, automatic) << rtf;

        rtl::TMemoryStream vdf;
        doc.Params->SaveToVDF(vdf);
        std::istringstream lines(wbtest::StreamBytes(vdf));
        TVDDocParameters back;
        for (std::string line; std::getline(lines, line);) {
            back.ReadProperyFromString(line.substr(0, line.find_last_not_of("\r") + 1), true);
        }
        rtl::TMemoryStream again;
        back.SaveToRTF(again, false);
        EXPECT_EQ(wbtest::StreamBytes(again).find("\\htmautsp") != std::string::npos, automatic)
            << wbtest::StreamBytes(vdf);
    }
}

// The sheet's footnote numbering survives our own RTF: written, then read whole into a sheet
// set the other way.
TEST(RTFEndOfReading, FootnoteRestartSurvivesOurOwnRTF) {
    for (const bool reset : {true, false}) {
        SCOPED_TRACE(reset);
        TVDStyle written(nullptr);
        written.SetFootnotePageReset(reset);
        TRootDocument source(&written);
        source.AddNLATag("a", 0, 0, {});
        const std::string rtf = test::SaveRTFBytes(source);
        TVDStyle read(nullptr);
        read.SetFootnotePageReset(!reset);
        TRootDocument target(&read);
        TVDRTFReaderProperties props;
        ASSERT_EQ(test::ReadRTFBytes(rtf, target, props), rtf_ec_OK);
        EXPECT_EQ(read.GetFootnotePageReset(), reset);
    }
}

TEST_F(RTFNoteReading, TableInsideANoteStaysInTheNote) {
    ASSERT_EQ(Read(R"({\rtf1 A{\chftn}{\footnote\pard{\chftn} N\par)"
                   R"(\trowd\cellx1000\cellx2000\pard\intbl x\cell y\cell\row\pard z}\par})"),
              rtf_ec_OK);
    const std::vector<TCustomVDNoteItemInfo *> notes = Notes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->GetDocument().ItemCount() >= 3, true);
    EXPECT_EQ(Text(Doc).substr(0, 4), "A[1:");
}

// Row, cell and table ends inside a note that lies in a table cell: the table is the one the
// note's reference lies in, and ending it there freed the cell (and the note) under the reader.
// A table the note leaves open ends with the note; the text after it stays outside the note.
TEST_F(RTFNoteReading, TableEndsInsideANoteLeaveTheTableAroundTheNoteOpen) {
    EXPECT_EQ(Read(R"({\intbl\footnote\lastrow\row\cell})"), rtf_ec_OK);
    EXPECT_EQ(Text(Doc), "[1:\n]");

    Doc.Clear();
    ASSERT_EQ(Read(R"({\rtf1\trowd\cellx1000\pard\intbl a{\footnote\pard n\cell\row}b\cell\row)"
                   R"(\pard c\par})"),
              rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 2);
    auto *table = dynamic_cast<TVDTableItemInfo *>(Doc.GetItem(0));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetRowCount(), 1);
    EXPECT_EQ(Text(*table->GetCells(0, 0)), "[a:n\n]b"); // "a" became the note's mark
    EXPECT_EQ(rtl::Utf16ToUtf8(Doc.GetItemText(1)), "c");

    Doc.Clear();
    ASSERT_EQ(Read(R"({\rtf1 A{\footnote\pard\trowd\cellx1000\intbl x\cell}B\par})"), rtf_ec_OK);
    EXPECT_EQ(Text(Doc), "[A:x\n]B");
}

// A note in a nested cell: the two tables around it are neither ended by the note nor opened a
// second time after it, and tables a note's group opens end after the note.
TEST_F(RTFNoteReading, NotesInNestedCellsKeepTheTablesAroundThem) {
    ASSERT_EQ(Read(R"({\rtf1\trowd\cellx2000\pard\intbl\itap2 x{\footnote\pard n}y\nestcell)"
                   R"({\*\nesttableprops\trowd\cellx1000\nestrow}{\nonesttables\par})"
                   R"(\pard\intbl\itap1\cell\row\pard z\par})"),
              rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 2);
    auto *outer = dynamic_cast<TVDTableItemInfo *>(Doc.GetItem(0));
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->GetRowCount(), 1);
    TCustomVDData &outerCell = *outer->GetCells(0, 0);
    ASSERT_GE(outerCell.ItemCount(), 1);
    auto *inner = dynamic_cast<TVDTableItemInfo *>(outerCell.GetItem(0));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetRowCount(), 1);
    EXPECT_EQ(Text(*inner->GetCells(0, 0)), "[x:n]y"); // "x" became the note's mark
    EXPECT_EQ(rtl::Utf16ToUtf8(Doc.GetItemText(1)), "z");

    Doc.Clear();
    ASSERT_EQ(Read(R"({\rtf1 A{\itap2\footnote n}B\par C\par})"), rtf_ec_OK);
    EXPECT_EQ(Text(Doc), "[A:n]B\nC");
}

// The numbers of the notes and list markers of a document in document order, cells included.
void NumbersInOrder(TCustomVDData &doc, std::string &out) {
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        TCustomVDItemInfo *item = doc.GetItem(i);
        if (auto *note = dynamic_cast<TCustomVDNoteItemInfo *>(item)) {
            out += " " + rtl::Utf16ToUtf8(note->GetNoteText());
        } else if (auto *marker = dynamic_cast<TVDMarkerItemInfo *>(item)) {
            out += " " + rtl::Utf16ToUtf8(marker->DisplayString);
        } else if (auto *table = dynamic_cast<TVDTableItemInfo *>(item)) {
            for (int32_t r = 0; r < table->GetRowCount(); ++r) {
                for (int32_t c = 0; c < table->GetColCount(); ++c) {
                    if (TVDTableCellData *cell = table->GetCells(r, c)) {
                        NumbersInOrder(*cell, out);
                    }
                }
            }
        }
    }
}

// Mended: the items of a table's cells joined the document's lists of notes and markers only
// when the reader placed the table into an editor: read whole, a note in a cell had no number
// ("?" in text and HTML, and no place in the HTML's list of notes) and the notes after it
// counted from the start, "2 ? 1" instead of "1 2 3"; so did list numbers.
TEST_F(RTFNoteReading, NotesAndMarkersInCellsNumberInDocumentOrder) {
    Props.SetParaStyleMode(vdrsAddIfNeeded);
    const std::string list =
        R"({\*\listtable{\list\listtemplateid1{\listlevel\levelnfc0\levelstartat1)"
        R"({\leveltext\'02\'00.;}{\levelnumbers\'01;}}\listid1}})"
        R"({\*\listoverridetable{\listoverride\listid1\listoverridecount0\ls1}})";
    const std::string foot = R"({\chftn}{\footnote\pard{\chftn} f})";
    const std::string end = R"({\chftn}{\footnote\ftnalt\pard{\chftn} e})";
    ASSERT_EQ(Read(R"({\rtf1)" + list + R"(\pard\ls1 one)" + foot + end + R"(\par)" +
                   R"(\trowd\cellx2000\cellx4000\pard\intbl\ls1 cell)" + foot + end +
                   R"(\cell\pard\intbl\itap2\ls1 inner)" + foot +
                   R"(\nestcell{\*\nesttableprops\trowd\cellx1000\nestrow}{\nonesttables\par})"
                   R"(\pard\intbl\itap1\cell\row\pard\ls1 two)" +
                   foot + end + R"(\par})"),
              rtf_ec_OK);
    std::string numbers;
    NumbersInOrder(Doc, numbers);
    EXPECT_EQ(numbers, " 1. 1 i 2. 2 ii 3. 3 4. 4 iii");

    // A row that never ends leaves its cells' items, a nested table's among them, in the
    // document: they count there.
    Doc.Clear();
    ASSERT_EQ(Read(R"({\rtf1 one)" + foot + R"(\par\trowd\cellx2000\pard\intbl\itap2 inner)" +
                   foot +
                   R"(\nestcell{\*\nesttableprops\trowd\cellx1000\nestrow}{\nonesttables\par})"
                   R"(\pard\intbl\itap1 cell)" +
                   foot + R"(})"),
              rtf_ec_OK);
    numbers.clear();
    NumbersInOrder(Doc, numbers);
    EXPECT_EQ(numbers, " 1 2 3");
}

// What a viewer writes as plain text and as HTML of the document it read: text and tags as
// they stand, and the HTML's words with each run of blanks and tags made one blank.
struct TNotesWritten {
    std::string Text, Html;
};

TNotesWritten WriteNotesRead(const std::string &rtf) {
    TVDStyle style(nullptr);
    TViziVodu viewer(nullptr);
    viewer.SetStyle(&style);
    viewer.GetRTFReadProperties()->SetParaStyleMode(vdrsAddIfNeeded);
    rtl::TMemoryStream in;
    in.Write(rtf.data(), int32_t(rtf.size()));
    in.SetPosition(0);
    EXPECT_TRUE(viewer.LoadRTFFromStream(in));
    rtl::TMemoryStream text, html;
    EXPECT_TRUE(viewer.SaveTextToStream(u"", text, 80, false, false, rtl::CP_UTF8));
    EXPECT_TRUE(
        viewer.SaveHTMLToStreamEx(html, u"", u"t", u"", u"", u"", u"", TVDSaveOptions{vdsoUTF8}));
    TNotesWritten out{wbtest::StreamBytes(text), ""};
    bool inTag = false;
    for (const char c : wbtest::StreamBytes(html)) {
        inTag = c == '<' || (inTag && c != '>');
        const bool blank = inTag || c == '>' || std::isspace(static_cast<unsigned char>(c));
        if (!blank) {
            out.Html += c;
        } else if (!out.Html.empty() && out.Html.back() != ' ') {
            out.Html += ' ';
        }
    }
    return out;
}

// Mended: read from RTF, a note in a table cell had no number and no place in the lists of notes
// that plain text and HTML end with, and the notes after it counted from the first: the text
// said "one [2 F1][ii]", "cell [? F2][?]", "two [1 F3][i]" and listed the endnotes "i E3, ii E1".
TEST(RTFNotesWritten, NotesInACellKeepTheirPlaceInTextAndHTML) {
    const auto note = [](const char *kind, const char *text) {
        return std::string(R"({\super\chftn}{\footnote)") + kind + R"(\pard{\super\chftn} )" +
               text + "}";
    };
    const TNotesWritten written =
        WriteNotesRead(R"({\rtf1\pard one)" + note("", "F1") + note(R"(\ftnalt)", "E1") +
                       R"(\par\trowd\cellx2000\cellx4000\pard\intbl cell)" + note("", "F2") +
                       note(R"(\ftnalt)", "E2") + R"(\cell\pard\intbl b\cell\row\pard two)" +
                       note("", "F3") + note(R"(\ftnalt)", "E3") + R"(\par})");
    for (const char *line : {"one [1 F1][i]\r\n", "cell [2 F2][ii]\r\n", "two [3 F3][iii]\r\n",
                             "\r\ni E1\r\nii E2\r\niii E3"}) {
        EXPECT_NE(written.Text.find(line), std::string::npos) << line << " in\n" << written.Text;
    }
    for (const char *words :
         {"one 1 i cell 2 ii b two 3 iii", "1 F1 2 F2 3 F3 i E1 ii E2 iii E3"}) {
        EXPECT_NE(written.Html.find(words), std::string::npos) << words << " in\n" << written.Html;
    }
}

// Mended: a note marked by a sign of its own took a number all the same, so the next numbered
// note was 2 after a first one marked "*" in our text and HTML, where LibreOffice, pandoc and our
// own DOCX number it 1. Notes with their own mark take no number, wherever they stand.
TEST(RTFNotesWritten, ANoteWithItsOwnMarkTakesNoNumber) {
    const auto note = [](const char *text) {
        return std::string(R"({\super\chftn}{\footnote\pard{\super\chftn} )") + text + "}";
    };
    // A mark outside the basic plane is one character as well (mended: it was numbered).
    const struct {
        const char *Rtf, *Utf8;
    } marks[] = {{"*", "*"}, {R"(\uc1\u-10187?\u-8956?)", "\xF0\x9D\x94\x84"}};
    for (const auto &mark : marks) {
        for (const bool ownFirst : {true, false}) {
            SCOPED_TRACE(std::string(mark.Utf8) + (ownFirst ? " first" : " second"));
            const std::string own = std::string(mark.Rtf) + R"({\footnote\pard Own.})";
            const TNotesWritten written =
                WriteNotesRead(R"({\rtf1\pard one)" + (ownFirst ? own : note("F1")) + " two" +
                               (ownFirst ? note("F1") : own) + " three" + note("F2") + R"(\par})");
            const std::string first = ownFirst ? "one [Own.] two [1 F1]" : "one [1 F1] two [Own.]";
            EXPECT_NE(written.Text.find(first + " three [2 F2]"), std::string::npos)
                << written.Text;
            const std::string words = ownFirst ? "one " + std::string(mark.Utf8) + " two 1 three 2"
                                               : "one 1 two " + std::string(mark.Utf8) + " three 2";
            EXPECT_NE(written.Html.find(words), std::string::npos) << written.Html;
        }
    }
}

struct TNoteFileCase {
    const char *Rtf;
    const char *Text; // the text LibreOffice extracts: note numbers in the text, no note text
    std::vector<std::string> NoteTexts;
};

class RTFNoteFiles : public RTFNoteReading, public testing::WithParamInterface<TNoteFileCase> {};

TEST_P(RTFNoteFiles, NotesAsLibreOfficeReadsThem) {
    ASSERT_EQ(Read(test::RtfDataFile(GetParam().Rtf)), rtf_ec_OK);
    std::string expected = test::RtfDataFile(GetParam().Text);
    if (expected.rfind("\xEF\xBB\xBF", 0) == 0) {
        expected.erase(0, 3);
    }
    while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r')) {
        expected.pop_back();
    }
    std::string ours, notes;
    std::vector<std::string> noteTexts;
    for (int32_t i = 0; i < Doc.ItemCount(); ++i) {
        TCustomVDItemInfo *item = Doc.GetItem(i);
        if (i > 0 && !item->GetSameAsPrev()) {
            ours += "\n";
        }
        if (auto *note = dynamic_cast<TCustomVDNoteItemInfo *>(item)) {
            ours += rtl::Utf16ToUtf8(note->GetNoteText());
            noteTexts.push_back(Text(note->GetDocument()));
        } else if (item->IsText()) {
            ours += rtl::Utf16ToUtf8(Doc.GetItemText(i));
        }
    }
    EXPECT_EQ(ours, expected);
    EXPECT_EQ(noteTexts, GetParam().NoteTexts);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RTFNoteFiles,
    testing::Values(
        TNoteFileCase{"lo_notes.rtf", "lo_notes.txt", {"#Текст сноски.", "#Second footnote text."}},
        TNoteFileCase{"pandoc_notes.rtf",
                      "pandoc_notes.txt",
                      {"#\u00A0Первая сноска.\n", "#\u00A0Second note with emphasis.\n"}}),
    [](const auto &info) {
        std::string n = info.param.Rtf;
        return n.substr(0, n.find('.'));
    });

} // namespace
} // namespace vizivodu
