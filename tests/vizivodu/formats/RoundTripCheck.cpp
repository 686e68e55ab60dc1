// The round trip of a document through our own formats (see RoundTripCheck.h).
#include "tests/vizivodu/formats/RoundTripCheck.h"

#include "tests/support/DocXSchemaOrder.h"
#include "tests/vizivodu/formats/RoundTripDescribe.h"
#include "tests/vizivodu/formats/RoundTripMarkup.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/Classes.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <set>

namespace vizivodu::test {

namespace {

// What RTF cannot carry by design, as the README's list of limits says. Each fact is a name of
// the comparison's description (RoundTripDescribe.cpp): the comparison leaves it out, or for an
// item kind compares it as what comes back.
constexpr TRoundTripLimit kLimits[] = {
    {"box", "sidenotes and text boxes are written as drawing shapes, which our reader does not "
            "read: their text is left out"},
    {"label", "labels are written as their text and come back as text"},
    {"bullet", "bullets and hotspots of image lists are written as pictures and come back so"},
    {"style-name", "the names of the styles are written only with a style sheet"},
    {"para-style-name", "the names of the styles are written only with a style sheet"},
    {"hover", "RTF has no hover colours or effects"},
    {"hover-back", "RTF has no hover colours or effects"},
    {"hover-underline", "RTF has no hover colours or effects"},
    {"hover-effects", "RTF has no hover colours or effects"},
    {"list-paragraph-indents", "a list paragraph is indented as its list level says: RTF "
                               "writes the level's indents for it"},
    {"picture-marker", "a list level that shows a picture or an image of an image list writes "
                       "it as a picture at the paragraph's start, with the level's indents"},
    {"bullet-kind", "a bullet level comes back as a level of a Unicode bullet"},
    {"marker-without-list", "a list marker of no list (one an override of no list gave) shows "
                            "nothing and is written as a plain paragraph's start"},
    {"break", "a break is written as an empty paragraph with a bottom border and comes back "
              "so"},
    {"overline", "RTF has no overline"},
    {"vshift-percent", "RTF gives a vertical shift in half points: it comes back rounded"},
    {"left-to-right", "text and paragraphs of left-to-right direction in a document without "
                      "one come back without one, which is the same"},
    {"line-spacing-between", "RTF has no space between lines: single spacing comes back"},
    {"other-options", "RTF has no paragraphs that do not wrap, are read-only or protect their "
                      "style"},
    {"protection", "RTF has no protected text but the fields' (\\protect)"},
    {"table-colour", "a table's own background colour is written (\\trcbpat) but not read "
                     "back; the cells keep theirs"},
    {"table-para-background", "the background of a table's paragraph style does not come back "
                              "from RTF; the cells keep theirs"},
    {"border-internal", "RTF gives a double or triple border's line width only: the gaps "
                        "between its lines come back as wide as the reader makes them"},
    {"hidden-by-style", "a tab, field or note in a hidden text style comes back hidden itself"},
    {"border-without-sides", "a paragraph border with no side to draw is not written"},
    {"border-without-colour", "a paragraph border without a colour is not written"},
    {"border-room", "the indents and spaces of a bordered paragraph come back at least as wide "
                    "as its border needs, measured as RTF gives the border"},
    {"list-tabs", "a list paragraph's tab stops left of the text after its number are left "
                  "out"},
    {"habits-of-root", "a root paragraph template's Times New Roman (with its charset) and size "
                       "of 12 points are what RTF writers give such a style by habit: they come "
                       "back as no font or size of its own, and the templates that take them "
                       "from it, or a paragraph template that gives the same again (its "
                       "entry states what its base shows), show the defaults there"},
    {"tabs-of-base", "a paragraph or style template without tab stops whose template or base "
                     "has some comes back with them: RTF has no word that takes a style's tab "
                     "stop away"},
    {"first-page-break", "the document's first paragraph takes no page break from RTF: it would "
                         "start the document with a blank page in other programs"},
    {"adjacent-tables", "two tables with nothing between them are one table in RTF: the "
                        "documents made have a paragraph between tables"},
    {"direction-of-paragraph", "a run going its paragraph's way comes back without a "
                               "direction of its own"},
    {"nested-table-fit", "the cells of a nested table wider than its cell are narrowed to "
                         "fit it when read, and may be once more on the next way: the "
                         "documents made give nested tables no absolute widths"},
    {"picture-marker-numbers", "markers of picture levels are written as pictures: the numbers "
                               "of a list that counts them count them no more"},
    {"table-border-style", "RTF's borders are lines of a colour: raised and lowered borders "
                           "come back as lines of one or two colours"},
    {"table-cell-border-style", "RTF's borders are lines of a colour: raised and lowered "
                                "borders come back as lines of one or two colours"},
    {"checkpoint-event", "a checkpoint is written as a bookmark, which has no event flag"},
    {"checkpoint-tag", "a checkpoint is written as a bookmark, which has no tag"},
    {"link-without-target", "a field in a hyperlink's text style without a target (a sidenote's "
                            "number) is written without a link and comes back in a text style "
                            "of no hyperlink"},
    {"checkpoint-name-characters",
     "a checkpoint's name is written as a bookmark's, in which every character but a letter or "
     "a digit becomes \"_\"; links to it follow the bookmark's name"},
    {"picture-valign", "an inline picture stands on the baseline in RTF: its vertical "
                       "alignment is not written"},
    {"picture-border", "a picture's border and its colour are not written"},
    {"hidden-item-content", "a hidden field or label, and the text and items inside a hidden "
                            "item (a note's text, a sidenote's number, a table's cells), are "
                            "written as hidden text and come back in hidden text styles (a "
                            "table there comes back hidden itself)"},
    {"header-note", "notes are written in the main text only: a note in a header or footer is "
                    "left out"},
    {"paragraph-without-template", "a paragraph style of no style template is written without a "
                                   "style number, which RTF reads as its style 0: where the "
                                   "templates hold Normal, the paragraph comes back in it"},
    {"table-paragraph-style", "a table's paragraph style is written as its rows' left indent "
                              "and alignment (right, centred or left): the table comes back in "
                              "the first paragraph style with these"},
};

// The whole stream is copied, wherever its position stands, so a caller can take the bytes before
// or after rewinding. A stream without memory gives an empty string, since a std::string must not
// be built from a null pointer.
std::string Bytes(rtl::TMemoryStream &stream) {
    const auto *p = reinterpret_cast<const char *>(stream.GetMemory());
    return p ? std::string(p, size_t(stream.GetSize())) : std::string();
}

// A viewer over a sheet of its own, set up as the editor's try-out program sets its own: RTF
// read with styles and lists added as needed, the native format with its styles, style
// templates used when the document has them; headers and footers are viewers over the same
// sheet that RTF is read into and written from.
class TSession {
public:
    // The image list is kept by reference in the callback below, so it has to outlive the session.
    // The templates flag is only a starting value: CheckRoundTrip sets it again once the styles
    // exist.
    TSession(gfx::TCustomImageList &images, bool templates) : Style(nullptr), Viewer(nullptr) {
        Viewer.SetStyle(&Style);
        Viewer.UseStyleTemplates = templates;
        Viewer.RTFOptions.Include(vdrtfSaveHeaderFooter);
        TVDRTFReaderProperties &props = *Viewer.GetRTFReadProperties();
        props.SetTextStyleMode(vdrsAddIfNeeded);
        props.SetParaStyleMode(vdrsAddIfNeeded);
        // Hidden text has to be read like the rest, or every hidden run would show as a difference
        // between the document written and the one read.
        props.SetSkipHiddenText(false);
        Viewer.VDFOptions.Include(vdfoSaveTextStyles);
        Viewer.VDFOptions.Include(vdfoSaveParaStyles);
        Viewer.OnVDFImageListNeeded = [&images](ui::TComponent *, int32_t tag,
                                                gfx::TCustomImageList *&list) {
            // The list is matched by its tag. Any tag but that of the shared test images gets no
            // list, so a wrong tag coming back is not covered up by a list that happens to be at
            // hand.
            list = tag == images.GetTag() ? &images : nullptr;
        };
        // Pictures of HTML are named, not written.
        Viewer.OnSaveImage2 = [](ui::TComponent *, gfx::TGraphic *, TVDSaveFormat,
                                 const rtl::UnicodeString &, const rtl::UnicodeString &,
                                 int32_t &imageSaveNo, rtl::UnicodeString &location,
                                 bool &doDefault) {
            // imageSaveNo comes by reference and is advanced here, so the next picture gets
            // another name. With doDefault false the writer leaves the picture to this handler.
            location = u"picture" + rtl::Utf8ToUtf16(std::to_string(imageSaveNo++)) + u".png";
            doDefault = false;
        };
    }
    TCustomVDData &Doc() { return Viewer.GetVDData(); }

    // The header (k even) or footer (k odd) of the kind k / 2, made on first use.
    TCustomVDData &HeaderFooter(size_t k) {
        // The viewer made here shares the session's style sheet, copies the main viewer's template
        // setting as it is at this moment, and is registered with the main viewer's RTF
        // properties. So UseStyleTemplates has to be final before the first call for a given k.
        if (!FHeadersFooters[k]) {
            auto &view = *(FHeadersFooters[k] = std::make_unique<TViziVodu>(nullptr));
            view.SetStyle(&Style);
            view.UseStyleTemplates = Viewer.UseStyleTemplates;
            TVDRTFReaderProperties &props = *Viewer.GetRTFReadProperties();
            // k holds both the side and the kind. For k = 3 the remainder 1 means a footer and 3 /
            // 2 = 1 is its kind, which Describe lists as "first-page footer"; the names there
            // follow the same order.
            if (k % 2 == 0) {
                props.SetHeader(&view.GetVDData(), TVDHFType(k / 2));
            } else {
                props.SetFooter(&view.GetVDData(), TVDHFType(k / 2));
            }
        }
        return FHeadersFooters[k]->GetVDData();
    }
    // Every header and footer, for a document to be read.
    void AllHeadersFooters() {
        // This has to run before RTF is loaded, because a header or footer is registered as a
        // target for the reader only when its viewer is made.
        for (size_t k = 0; k < FHeadersFooters.size(); ++k) {
            HeaderFooter(k);
        }
    }
    // The description of the style templates and the main text, and with headers of each
    // header and footer that holds anything.
    std::vector<std::string> Describe(bool rtf, bool headers) {
        // The lines come in a fixed order, templates, main text, then headers and footers by
        // index, because Compare matches two descriptions by line number. The rtf flag goes on to
        // the describing functions, which then treat what RTF cannot carry accordingly.
        std::vector<std::string> lines = DescribeTemplatesForRoundTrip(Doc(), rtf);
        const std::vector<std::string> main = DescribeForRoundTrip(Doc(), rtf);
        lines.insert(lines.end(), main.begin(), main.end());
        static constexpr const char *names[] = {
            "header",           "footer",          "first-page header", "first-page footer",
            "even-page header", "even-page footer"};
        for (size_t k = 0; headers && k < FHeadersFooters.size(); ++k) {
            // Empty headers and footers are passed over. A session that reads RTF has all six
            // while the document made may have none, and the two must still be described alike.
            if (FHeadersFooters[k] && FHeadersFooters[k]->GetVDData().ItemCount() > 0) {
                lines.push_back(names[k]);
                for (const std::string &l : DescribeForRoundTrip(HeaderFooter(k), rtf, true)) {
                    lines.push_back("  " + l);
                }
            }
        }
        return lines;
    }

    // Declared before the viewers that are given its address, so that it is built before them and
    // destroyed after them. Keep this order when adding members.
    TVDStyle Style;
    TViziVodu Viewer;

private:
    std::array<std::unique_ptr<TViziVodu>, 6> FHeadersFooters;
};

// A note's number as it should be: the n-th note of its kind in document order.
struct TExpectedNote {
    bool Footnote;
    // Either the note's own mark or its place in the count of its kind, formatted as the style
    // sheet numbers that kind.
    std::string Number;
    // The note's text begins with its mark, as ours always do; another program's note may have
    // none.
    bool MarkInText;
};

// Takes one session's document through the formats and gathers what went wrong in Faults, going on
// to the next format after a failure. RTF() has to run before WrittenFormats(), which also checks
// the document RTF() read. The session and the images are held by reference and must outlive the
// checker.
class TChecker {
public:
    TChecker(TSession &made, gfx::TCustomImageList &images) : FMade(made), FImages(images) {}

    // Saves the document, loads it into a fresh session and saves it from there again: the two
    // saves must be the same bytes. The descriptions are compared only in binary mode; text mode
    // rests on the bytes and on both steps succeeding.
    void Native(bool binary);
    // The RTF round trip; the document read is kept for the checks of the other formats.
    void RTF();
    // The formats that are written only, of the document made and of the one read from RTF:
    // the numbers of the notes read come from the document as it was read.
    void WrittenFormats(bool ofTheRTFRead);

    std::vector<std::string> Faults;

private:
    // FWhose tells the two passes of WrittenFormats apart. A fault in the HTML of the document
    // read begins "read from RTF, HTML: ", one of the document made just "HTML: ".
    void Fault(const std::string &format, const std::string &what) {
        Faults.push_back(FWhose + format + ": " + what);
    }
    void Compare(const std::string &format, const std::vector<std::string> &written,
                 const std::vector<std::string> &read);
    void Links(const std::string &format, const TRoundTripMarkup &markup);
    void Notes(TCustomVDData &doc);
    void Text(TSession &session);
    void HTML(TSession &session);
    void DocX(TSession &session);

    TSession &FMade;
    gfx::TCustomImageList &FImages;
    std::unique_ptr<TSession> FRead;
    std::string FWhose;
    // Filled by Notes for one document and then read by Text, HTML and DocX. The list and the two
    // counters below belong together and are reset together before each document.
    std::vector<TExpectedNote> FNotes;
    // The counters are members, not locals, because Notes calls itself for table cells and the
    // numbering has to run on through them and after them.
    int32_t FFootnotes = 0;
    int32_t FEndnotes = 0;
};

// The document's footnotes and endnotes in document order (cells row by row) with the numbers
// they must show; each shows it already in the document.
void TChecker::Notes(TCustomVDData &doc) {
    // The numbering formats are taken from the sheet of the document passed in, which for a cell
    // is asked of the cell's own data. Notes goes down into table cells but not into the text of a
    // note.
    const TVDStyle &sheet = *doc.GetVDStyle();
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        TCustomVDItemInfo *item = doc.GetItem(i);
        if (auto *table = dynamic_cast<TVDTableItemInfo *>(item)) {
            for (int32_t r = 0; r < table->GetRowCount(); ++r) {
                for (int32_t c = 0; c < table->GetColCount(); ++c) {
                    // A row and column position may have no cell data of its own, in which case
                    // null comes back and the position is passed over.
                    if (TVDTableCellData *cell = table->GetCells(r, c)) {
                        Notes(*cell);
                    }
                }
            }
            continue;
        }
        // The style number decides the kind, and the static_cast below relies on it: any other
        // item has to be left out before that point.
        const bool footnote = item->StyleNo == StyleNoFootnote;
        if (!footnote && item->StyleNo != StyleNoEndnote) {
            continue;
        }
        // A note with a mark of its own shows it and takes no number.
        const auto &note = *static_cast<TVDFootOrEndnoteItemInfo *>(item);
        // The counters are advanced inside the branch for notes without their own mark, so a
        // marked note leaves no gap. Three footnotes of which the second is marked "*" are
        // expected as count 1, "*" and count 2.
        const std::string number =
            note.HasOwnMark()
                ? rtl::Utf16ToUtf8(note.FormatString)
                : rtl::Utf16ToUtf8(FormatSeqNumber(footnote ? sheet.GetFootnoteNumbering()
                                                            : sheet.GetEndnoteNumbering(),
                                                   footnote ? ++FFootnotes : ++FEndnotes));
        const TVDNoteData &text = note.GetDocument();
        // The item count is tested first because a note's text may be empty and then has no item
        // 0. The expected number is stored, not the shown one, so the written formats are checked
        // against the right number even when the document shows a wrong one.
        FNotes.push_back({footnote, number,
                          text.ItemCount() > 0 && dynamic_cast<TVDNoteReferenceItemInfo *>(
                                                      text.GetItem(0)) != nullptr});
        const std::string shown = rtl::Utf16ToUtf8(note.GetNoteText());
        if (shown != number) {
            Fault("document", "note " + std::to_string(FNotes.size()) + " shows " + shown +
                                  " in place of " + number);
        }
    }
}

void TChecker::Native(bool binary) {
    const std::string mode = binary ? "native (binary)" : "native (text)";
    TVDFOptions &options = FMade.Viewer.VDFOptions;
    // options refers to the made viewer's own set, so the mode stays set after this call. Each
    // call therefore adds or removes the binary flag outright and does not assume how the last
    // call left it.
    options =
        binary ? options + TVDFOptions{vdfoSaveBinary} : options - TVDFOptions{vdfoSaveBinary};
    rtl::TMemoryStream stream;
    if (!FMade.Viewer.SaveVDFToStream(stream, false)) {
        Fault(mode, "the save failed");
        return;
    }
    const std::string first = Bytes(stream);
    TSession read(FImages, FMade.Viewer.UseStyleTemplates);
    // The reading session has to save with the same options, or the second save would differ from
    // the first for that reason alone.
    read.Viewer.VDFOptions = options;
    // The save leaves the position after what it wrote, so the stream is rewound before it is
    // read.
    stream.SetPosition(0);
    if (!read.Viewer.LoadVDFFromStream(stream)) {
        Fault(mode, "the load failed");
        return;
    }
    if (binary) { // the native format keeps all: the document read is the one saved
        Compare(mode, FMade.Describe(false, false), read.Describe(false, false));
    }
    rtl::TMemoryStream again;
    read.Viewer.SaveVDFToStream(again, false);
    const std::string second = Bytes(again);
    if (second != first) {
        // The mismatch stops at the end of the shorter string. If the first save is 100 bytes and
        // the second is the same 100 and 20 more, the fault reads "from byte 100 of 100".
        const size_t at =
            size_t(std::mismatch(first.begin(), first.end(), second.begin(), second.end()).first -
                   first.begin());
        Fault(mode, "saved again, the bytes differ from byte " + std::to_string(at) + " of " +
                        std::to_string(first.size()));
        // ROUND_TRIP_DUMP is the beginning of a path to which the endings are added; unset,
        // nothing is written. Both native modes use the same two names, so when both differ the
        // text mode's files replace the binary ones.
        if (const char *dump = std::getenv("ROUND_TRIP_DUMP")) {
            std::ofstream(std::string(dump) + ".1.vdf", std::ios::binary) << first;
            std::ofstream(std::string(dump) + ".2.vdf", std::ios::binary) << second;
        }
    }
}

// Adds at most one fault for a call, however many lines differ. It serves for descriptions and for
// lists of notes alike: the first list is what is expected, the second what came back.
void TChecker::Compare(const std::string &format, const std::vector<std::string> &written,
                       const std::vector<std::string> &read) {
    size_t i = 0;
    while (i < written.size() && i < read.size() && written[i] == read[i]) {
        ++i;
    }
    // Both lists must be used up. If one is only the beginning of the other, the loop above also
    // stops without a differing pair, but the lines left over are a difference.
    if (i == written.size() && i == read.size()) {
        return;
    }
    const auto at = [](const std::vector<std::string> &lines, size_t k) {
        return k < lines.size() ? lines[k] : std::string("(none)");
    };
    std::string what;
    // The first few lines that differ: a difference seldom shifts the lines after it.
    for (size_t k = i, shown = 0; k < std::max(written.size(), read.size()) && shown < 3; ++k) {
        // Lines are matched by number and not aligned again after a line is lost or added, so one
        // lost line can make those after it differ too. Three are enough to see where it began.
        if (at(written, k) != at(read, k)) {
            what += "\n line " + std::to_string(k) + "\n  written: " + at(written, k) +
                    "\n  read:    " + at(read, k);
            ++shown;
        }
    }
    Fault(format, "differs from line " + std::to_string(i) + what);
}

// Reads the RTF saved into a second session and compares the descriptions, then writes and reads
// once more. The bytes of the first RTF are not compared with the second, because the limits above
// let a document change on its first way through; from then on it must stay the same.
void TChecker::RTF() {
    rtl::TMemoryStream stream;
    if (!FMade.Viewer.SaveRTFToStream(stream, false)) {
        Fault("RTF", "the save failed");
        return;
    }
    if (const char *dump = std::getenv("ROUND_TRIP_DUMP")) {
        std::ofstream(std::string(dump) + ".rtf", std::ios::binary) << Bytes(stream);
    }
    // Kept as a member after this call so that WrittenFormats can save the document read in the
    // other formats.
    FRead = std::make_unique<TSession>(FImages, FMade.Viewer.UseStyleTemplates);
    TSession &read = *FRead;
    read.AllHeadersFooters();
    stream.SetPosition(0);
    if (!read.Viewer.LoadRTFFromStream(stream)) {
        Fault("RTF", "the read failed");
        // With no document read, WrittenFormats finds a null pointer and checks only the document
        // made.
        FRead.reset();
        return;
    }
    const std::vector<std::string> written = FMade.Describe(true, true);
    const std::vector<std::string> described = read.Describe(true, true);
    // The two descriptions are dumped whether or not they differ, one line of text for each line
    // compared, so that an ordinary text comparison shows more than the three lines a fault gives.
    if (const char *dump = std::getenv("ROUND_TRIP_DUMP")) {
        for (const auto &[suffix, lines] :
             {std::pair{".written.txt", &written}, std::pair{".read.txt", &described}}) {
            std::ofstream out(std::string(dump) + suffix);
            for (const std::string &line : *lines) {
                out << line << "\n";
            }
        }
    }
    Compare("RTF", written, described);
    rtl::TMemoryStream second;
    read.Viewer.SaveRTFToStream(second, false);
    TSession again(FImages, FMade.Viewer.UseStyleTemplates);
    again.AllHeadersFooters();
    second.SetPosition(0);
    again.Viewer.LoadRTFFromStream(second);
    rtl::TMemoryStream third;
    again.Viewer.SaveRTFToStream(third, false);
    if (const char *dump = std::getenv("ROUND_TRIP_DUMP")) {
        std::ofstream(std::string(dump) + ".2.rtf", std::ios::binary) << Bytes(second);
        std::ofstream(std::string(dump) + ".3.rtf", std::ios::binary) << Bytes(third);
    }
    // The descriptions are compared first, as they may name the lines that changed. The fault
    // after them is added in any case, since the RTF can differ in ways the descriptions do not
    // show.
    if (Bytes(second) != Bytes(third)) {
        Compare("RTF written again", read.Describe(true, true), again.Describe(true, true));
        Fault("RTF written again", "the document read writes other RTF than it was read from");
    }
}

// Looks for the references of the notes in document order, each search starting where the last one
// ended, then for the endnotes' own texts below. It stops at the first note missing, as the later
// ones would have no sure place to start from.
void TChecker::Text(TSession &session) {
    rtl::TMemoryStream stream;
    if (!session.Viewer.SaveTextToStream(u"", stream, 0, false, false, rtl::CP_UTF8)) {
        Fault("text", "the save failed");
        return;
    }
    const std::string text = Bytes(stream);
    size_t at = 0;
    size_t lastEndnote = 0;
    for (size_t i = 0; i < FNotes.size(); ++i) {
        const TExpectedNote &n = FNotes[i];
        // A footnote's mark ends its number: its text follows, or the note ends there.
        const std::string shown = !n.Footnote    ? "[" + n.Number + "]"
                                  : n.MarkInText ? " [" + n.Number
                                                 : " [";
        size_t found = text.find(shown, at);
        // Footnote 1 is looked for as " [1", which also begins " [12". The character after the
        // match settles it: a space or "]" ends the number, anything else sends the search on from
        // the next byte. A match at the very end of the text is taken.
        while (n.Footnote && n.MarkInText && found != std::string::npos &&
               found + shown.size() < text.size() && text[found + shown.size()] != ' ' &&
               text[found + shown.size()] != ']') {
            found = text.find(shown, found + 1);
        }
        if (found == std::string::npos) {
            Fault("text", "note " + std::to_string(i + 1) + " (\"" + shown +
                              "\") is not found after byte " + std::to_string(at));
            return;
        }
        // Moving past the match makes two notes with the same mark need two places in the text.
        at = found + shown.size();
        // Only endnotes move this, and it ends up just after the last endnote reference, so that
        // the search for the endnotes' texts cannot match anything before it. Without endnotes it
        // stays 0 and the loop below finds nothing to check.
        lastEndnote = n.Footnote ? lastEndnote : at;
    }
    // The endnotes follow the text, each starting with its number.
    at = lastEndnote;
    for (const TExpectedNote &n : FNotes) {
        // A footnote, or an endnote whose text has no mark, passes by keeping the position. For an
        // endnote numbered 2 the text must have a line beginning "2 " at or after the position
        // reached.
        const size_t found =
            n.Footnote || !n.MarkInText ? at : text.find("\n" + n.Number + " ", at);
        if (found == std::string::npos) {
            Fault("text", "the endnote " + n.Number + " is missing below the text");
            return;
        }
        at = found;
    }
}

// Every link's target must be among the anchors. The opposite is not asked: an anchor without a
// link is no fault.
void TChecker::Links(const std::string &format, const TRoundTripMarkup &markup) {
    const std::set<std::string> anchors(markup.Anchors.begin(), markup.Anchors.end());
    for (const std::string &link : markup.Links) {
        if (!anchors.count(link)) {
            Fault(format, "the link to \"" + link + "\" has no anchor");
        }
    }
}

void TChecker::HTML(TSession &session) {
    rtl::TMemoryStream stream;
    if (!session.Viewer.SaveHTMLToStreamEx(stream, u"", u"Round trip", u"", u"", u"", u"",
                                           {vdsoUTF8, vdsoXHTML, vdsoUseCheckpointsNames})) {
        Fault("HTML", "the save failed");
        return;
    }
    const TRoundTripMarkup markup = ReadRoundTripHTML(Bytes(stream));
    if (!markup.Fault.empty()) {
        // The links and notes of markup that could not be read through are not compared, as they
        // would only add faults that follow from this one.
        Fault("HTML", "not well formed: " + markup.Fault);
        return;
    }
    Links("HTML", markup);
    std::vector<std::string> expected;
    for (const TExpectedNote &n : FNotes) {
        // Footnotes and endnotes go into one list in document order, so a footnote and an endnote
        // written in each other's place are found as well as a wrong number.
        expected.push_back((n.Footnote ? "footnote " : "endnote ") + n.Number);
    }
    Compare("HTML notes", expected, markup.Notes);
}

void TChecker::DocX(TSession &session) {
    rtl::TMemoryStream stream;
    if (!session.Viewer.SaveDocXToStream(stream, false)) {
        Fault("DOCX", "the save failed");
        return;
    }
    TRoundTripMarkup all;
    std::vector<std::string> references, notes;
    for (const auto &[name, part] : wbtest::UnzipEntries(Bytes(stream))) {
        if (name.size() < 4 ||
            (name.substr(name.size() - 4) != ".xml" && name.substr(name.size() - 5) != ".rels")) {
            continue;
        }
        const TRoundTripMarkup markup = ReadRoundTripDocX(part);
        if (!markup.Fault.empty()) {
            // A part that is not well formed is reported and the loop goes on, so the remaining
            // parts still get their own checks and add their links and anchors.
            Fault("DOCX", name + " is not well formed: " + markup.Fault);
        }
        for (const std::string &f : wbtest::WordprocessingOrderFaults(part)) {
            Fault("DOCX", name + ": " + f);
        }
        // Links and anchors are gathered over all parts and compared only after the loop, so a
        // link in one part may name an anchor in another.
        all.Links.insert(all.Links.end(), markup.Links.begin(), markup.Links.end());
        all.Anchors.insert(all.Anchors.end(), markup.Anchors.begin(), markup.Anchors.end());
        for (const std::string &n : markup.Notes) {
            // rfind with position 0 tests only the beginning of the string, so "footnote 3" is not
            // taken for a "note " entry though it contains one.
            if (n.rfind("note ", 0) == 0) {
                notes.push_back(n);
            } else if (name == "word/document.xml") { // the headers' notes are numbered apart
                references.push_back(n);
            }
        }
    }
    Links("DOCX", all);
    // Word numbers notes in the order of their references: each reference names a note of its
    // own, the ids of each kind rising in document order (after those of the headers' notes).
    std::vector<std::string> expected;
    int32_t footnotes = 0, endnotes = 0;
    for (const TExpectedNote &n : FNotes) {
        // The expected numbers are counted afresh and not taken from Number: here a note with its
        // own mark counts too. Footnotes 1, "*" and 2 are expected as footnote 1, 2 and 3.
        expected.push_back(n.Footnote ? "footnote " + std::to_string(++footnotes)
                                      : "endnote " + std::to_string(++endnotes));
    }
    std::map<std::string, std::pair<int32_t, int32_t>> lastAndCount; // by kind
    for (std::string &r : references) {
        const size_t space = r.find(' ');
        // A kind met for the first time starts with both values at 0, so its first id must be
        // above 0 to count as rising.
        auto &[last, count] = lastAndCount[r.substr(0, space)];
        const int32_t id = std::atoi(r.c_str() + space + 1);
        // Ids are turned into places: footnote 4, footnote 5, endnote 2 become footnote 1,
        // footnote 2, endnote 1. A repeated or falling id keeps its own number with "(not rising)"
        // and is not counted, so Compare reports it.
        r = id > last ? r.substr(0, space) + " " + std::to_string(++count) : r + " (not rising)";
        // The highest id so far is kept, so one id out of order does not lower the bar: of 4, 3, 5
        // only the 3 is marked, and the 5 becomes number 2.
        last = std::max(last, id);
    }
    Compare("DOCX notes", expected, references);
}

void TChecker::WrittenFormats(bool ofTheRTFRead) {
    for (TSession *session : {&FMade, ofTheRTFRead ? FRead.get() : nullptr}) {
        // Null stands for the document read from RTF when it was not asked for or when reading it
        // failed.
        if (!session) {
            continue;
        }
        // Set before Notes runs, because Notes reports faults itself. It is cleared after the loop
        // so that it marks no later fault.
        FWhose = session == &FMade ? "" : "read from RTF, ";
        FNotes.clear();
        FFootnotes = FEndnotes = 0;
        // Has to come before the three formats, which compare with the list it fills. The numbers
        // are worked out anew for each document, so the one read is judged by its own notes and
        // not by those of the document made.
        Notes(session->Doc());
        Text(*session);
        HTML(*session);
        DocX(*session);
    }
    FWhose.clear();
}

// The document of the session through every format.
std::vector<std::string> CheckSession(TSession &session, gfx::TCustomImageList &images,
                                      const TRoundTripParts &parts) {
    TChecker checker(session, images);
    checker.Native(true);
    if (parts.NativeText) {
        checker.Native(false);
    }
    checker.RTF();
    checker.WrittenFormats(parts.FormatsOfTheRTFRead);
    // Faults is a member of a local object, which a plain return would copy; the move hands the
    // list over.
    return std::move(checker.Faults);
}

} // namespace

// The table is static, so the span stays valid for as long as the program runs.
std::span<const TRoundTripLimit> RoundTripLimits() {
    return kLimits;
}

std::vector<std::string> CheckRoundTrip(std::span<const uint8_t> input,
                                        const TRoundTripParts &parts) {
    // Made before the session and so destroyed after it, as the session's callback refers to the
    // list.
    const std::unique_ptr<gfx::TImageList> images = MakeRoundTripImages();
    TSession made(*images, false);
    TRoundTripChoices choices(input, parts.Constructs);
    BuildRoundTripStyles(made.Style, choices, *images);
    // The setting depends on the styles just built, so it cannot be given to the constructor. It
    // has to be set before the headers and footers are made below, since each copies it.
    made.Viewer.UseStyleTemplates = made.Style.GetStyleTemplates().GetCount() > 0;
    BuildRoundTripDocument(made.Doc(), choices, *images);
    // A header or footer of each kind now and then (none once the choices run out).
    for (size_t k = 0; k < 6; ++k) {
        // The values 75 to 99 give a header or footer, 25 of the 100. HeaderFooter is called only
        // then, so one not chosen is never made in this session.
        if (choices.Below(100) >= 75) {
            BuildRoundTripHeader(made.HeaderFooter(k), choices, *images);
        }
    }
    return CheckSession(made, *images, parts);
}

// Here the document comes from RTF given by the caller and not from choices, and what is checked
// is the document as it was read. What the first reading drops or corrects is therefore no fault;
// only later changes are.
std::vector<std::string> CheckRoundTripOfRTF(std::string_view rtf, const TRoundTripParts &parts) {
    const std::unique_ptr<gfx::TImageList> images = MakeRoundTripImages();
    TSession read(*images, false);
    // All six have to exist before the load, so that header and footer text in the RTF has
    // somewhere to go.
    read.AllHeadersFooters();
    rtl::TMemoryStream stream;
    stream.WriteBuffer(rtf.data(), int32_t(rtf.size()));
    stream.SetPosition(0);
    // Input that is refused and leaves nothing has no document to check and gives no faults. If
    // the load fails but some items were read, those go through every format like any other
    // document.
    if (!read.Viewer.LoadRTFFromStream(stream) && read.Doc().ItemCount() == 0) {
        return {};
    }
    return CheckSession(read, *images, parts);
}

} // namespace vizivodu::test
