// Random documents for the round-trip check of the formats, built through the public building
// operations from a stream of choices (a fuzzer's input, or the bytes of a seed): a style sheet
// with text styles of every property, paragraph styles and lists of every kind, and paragraphs of
// every item kind, tables with every kind of width, merges, nesting, backgrounds and borders,
// notes in text and in cells (numbered or with a mark of their own, in any text style),
// style templates in chains, headers and footers, items hidden by their own flag,
// checkpoints with any characters in their names, on any paragraph, hyperlinks to files and to
// those checkpoints, pictures in any alignment, size and border, page breaks, breaks in any cell,
// right-to-left paragraphs, hidden and protected text.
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
// Constructs the documents may hold besides the others. Those whose faults are open stay out of
// the test command's seeds and the fuzzer until mended; the seeds program makes all of them.
struct TRoundTripConstructs {
    // Style templates in chains (the sheet's styles then refer to them).
    bool Templates = true;
    // Items that are no text hidden by their own flag.
    bool HiddenItems = true;
    // Notes' own marks beyond the basic plane.
    bool MarksBeyondBMP = true;
    // Notes that begin a paragraph, with no text before their marks.
    bool NotesStartingParagraphs = true;
};

// The constructs of the test command's seeds: all but those whose faults are open.
inline constexpr TRoundTripConstructs kTestCommandConstructs{};

class TRoundTripChoices {
public:
    explicit TRoundTripChoices(std::span<const uint8_t> bytes,
                               const TRoundTripConstructs &constructs = {})
        : Constructs(constructs), FBytes(bytes) {}

    // A number from 0 to n - 1 (n from 1 to 65,536).
    int32_t Below(int32_t n);
    bool Chance(int32_t percent) { return Below(100) < percent; }
    bool Exhausted() const { return FNext >= FBytes.size(); }

    TRoundTripConstructs Constructs;

private:
    std::span<const uint8_t> FBytes;
    size_t FNext = 0;
};

// count bytes drawn from seed: the choices of the property test's documents.
std::vector<uint8_t> RoundTripSeedBytes(uint32_t seed, size_t count);

// The image list of bullets, hotspots and image-list levels (tag 17, three images).
std::unique_ptr<gfx::TImageList> MakeRoundTripImages();

// Appends to sheet (a new one) text styles, paragraph styles and lists made from choices.
void BuildRoundTripStyles(TVDStyle &sheet, TRoundTripChoices &choices,
                          gfx::TCustomImageList &images);

// Appends paragraphs made from choices to doc, a root document over a sheet built by
// BuildRoundTripStyles; at most maxParagraphs at the top, fewer in cells.
void BuildRoundTripDocument(TCustomVDData &doc, TRoundTripChoices &choices,
                            gfx::TCustomImageList &images, int32_t maxParagraphs = 24);

// Appends a header's or footer's paragraphs made from choices to doc, a root document over the
// same sheet: tables, pictures and notes as in the main text, but no page breaks.
void BuildRoundTripHeader(TCustomVDData &doc, TRoundTripChoices &choices,
                          gfx::TCustomImageList &images);

} // namespace vizivodu::test
