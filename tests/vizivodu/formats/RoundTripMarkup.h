// What the round-trip check reads in the XML we write (XHTML, the parts of a DOCX package):
// whether it is well formed, its links and their anchors, and its note references in order.
#pragma once

#include <string>
#include <vector>

namespace vizivodu::test {

struct TRoundTripMarkup {
    // Empty when the text is well-formed XML; else the reader's error and where.
    std::string Fault;
    // The internal links ("#name" in HTML, w:anchor in DOCX) and the anchors, in order.
    std::vector<std::string> Links;
    std::vector<std::string> Anchors;
    // HTML: "footnote N" and "endnote N" for each link to a note, as the text shows N; DOCX:
    // "footnote id" and "endnote id" for each reference, and "note id" for each note of the
    // notes parts.
    std::vector<std::string> Notes;
};

TRoundTripMarkup ReadRoundTripHTML(const std::string &xhtml);
TRoundTripMarkup ReadRoundTripDocX(const std::string &part);

} // namespace vizivodu::test
