// Random documents for the round-trip check of the formats, built through the public building
// operations from a stream of choices (a fuzzer's input, or the bytes of a seed): a style sheet
// with text styles of every property, paragraph styles and lists of every kind, and paragraphs of
// every item kind, tables with every kind of width, merges, nesting, backgrounds and borders,
// notes in text and in cells, checkpoints with any characters in their names, hyperlinks to files
// and to those checkpoints, page breaks, right-to-left paragraphs, hidden and protected text.
#pragma once

#include "vizivodu/document/CVDData.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/ImgList.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vizivodu::test {

// The choices a document is made of. Each choice takes one byte (two above 256 answers); once
// the bytes run out every choice is the first one, so that a short input makes a short document.
class TRoundTripChoices {
public:
    explicit TRoundTripChoices(std::span<const uint8_t> bytes) : FBytes(bytes) {}

    // A number from 0 to n - 1 (n from 1 to 65,536).
    int32_t Below(int32_t n);
    bool Chance(int32_t percent) { return Below(100) < percent; }
    bool Exhausted() const { return FNext >= FBytes.size(); }

private:
    std::span<const uint8_t> FBytes;
    size_t FNext = 0;
};

// count bytes drawn from seed: the choices of the property test's documents.
std::vector<uint8_t> RoundTripSeedBytes(uint32_t seed, size_t count);

// Constructs the generator leaves out while their faults are being mended apart; each becomes
// true when its mend is in (the check then holds them too).
struct TRoundTripPending {
    // Characters other than letters and digits in checkpoint names ("-", blanks, quotes,
    // braces): RTF and DOCX rename such bookmarks, and their links keep the name.
    bool NamePunctuation = false;
    // A checkpoint on the first item of a list paragraph: the RTF writer puts the list text
    // before the bookmark's group.
    bool CheckpointOnListParagraphs = false;
    // Footnotes with a mark of their own ("*"): RTF reads them back numbered.
    bool NoteMarks = false;
    // Paragraph borders without a colour: RTF leaves them out.
    bool BordersWithoutColour = false;
    // Notes numbered in a hidden text style: RTF reads them back as hidden notes, whose own
    // text is then written hidden.
    bool HiddenNotes = false;
    // Breaks in the cells of nested tables: in some tables (merged rows) one alone in its cell
    // comes back from RTF as an empty paragraph without its line.
    bool BreaksInNestedCells = false;
};

// The image list of bullets, hotspots and image-list levels (tag 17, three images).
std::unique_ptr<gfx::TImageList> MakeRoundTripImages();

// Appends to sheet (a new one) text styles, paragraph styles and lists made from choices.
void BuildRoundTripStyles(TVDStyle &sheet, TRoundTripChoices &choices,
                          gfx::TCustomImageList &images, const TRoundTripPending &pending);

// Appends paragraphs made from choices to doc, a root document over a sheet built by
// BuildRoundTripStyles; at most maxParagraphs at the top, fewer in cells.
void BuildRoundTripDocument(TCustomVDData &doc, TRoundTripChoices &choices,
                            gfx::TCustomImageList &images, const TRoundTripPending &pending,
                            int32_t maxParagraphs = 24);

} // namespace vizivodu::test
