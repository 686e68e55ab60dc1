// The round trip of a document through our own formats, as a user takes it: a document made
// from choices (RoundTripDocument.h) is saved natively, loaded and saved again (the same bytes);
// written as RTF and read into a new document with styles and lists added as needed (the same
// items, texts, style properties, list numbers, tables, notes, checkpoints and links, but for
// what RTF cannot carry: RoundTripLimits), and that document written again gives the same RTF;
// written as DOCX and as HTML (well formed, every internal link with its anchor, note numbers in
// document order) and as plain text (note numbers in document order).
#pragma once

#include "tests/vizivodu/formats/RoundTripDocument.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vizivodu::test {

// What RTF cannot carry by design: a fact of the comparison (a property, an item kind) and why.
// The comparison leaves these out or compares them as they come back; the README's list of
// limits says the same.
struct TRoundTripLimit {
    const char *Fact;
    const char *Why;
};
std::span<const TRoundTripLimit> RoundTripLimits();

// What of the check runs: all of it by default; a fuzzer spreads the costlier parts over its
// inputs.
struct TRoundTripParts {
    // The native format's text mode besides its binary mode.
    bool NativeText = true;
    // DOCX, HTML and text of the document read from RTF besides those of the one made.
    bool FormatsOfTheRTFRead = true;
    // What the documents made may hold.
    TRoundTripConstructs Constructs;
};

// Builds a document from input and takes it through every format: each fault found is one line
// naming the format, where and what differs; none when the document came back whole.
std::vector<std::string> CheckRoundTrip(std::span<const uint8_t> input,
                                        const TRoundTripParts &parts = {});

// The same check of what our reader makes of rtf (read as the document made is read back, with
// styles and lists added as needed and hidden text kept) in place of a document made: any RTF,
// another program's too, read once goes through our own formats whole. No faults when the RTF
// does not read at all.
std::vector<std::string> CheckRoundTripOfRTF(std::string_view rtf,
                                             const TRoundTripParts &parts = {});

} // namespace vizivodu::test
