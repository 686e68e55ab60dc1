// The round-trip check's description of a document as lines: the sheet's footnote numbering,
// then one line per paragraph, table, cell and note, each property named, styles by their
// properties (and templates) instead of their numbers.
#pragma once

#include "vizivodu/document/CVDData.h"

#include <string>
#include <vector>

namespace vizivodu::test {

// rtf: what RTF cannot carry (RoundTripLimits) is left out or written as it comes back; else
// everything is described as it is. header: doc is a header or footer.
std::vector<std::string> DescribeForRoundTrip(TCustomVDData &doc, bool rtf, bool header = false);

// The style templates of doc's sheet, one line each in the order of their names: kind, base
// and what the chain gives its styles.
std::vector<std::string> DescribeTemplatesForRoundTrip(TCustomVDData &doc, bool rtf);

} // namespace vizivodu::test
