// RTF test fixtures: a document saved whole as RTF bytes.
#pragma once

#include <string>

namespace vizivodu {

class TCustomVDData;

namespace test {

// The document (or its selection) as a complete RTF file, as the main document writes it; a
// failed save fails the test and gives what was written.
std::string SaveRTFBytes(TCustomVDData &doc, bool selectionOnly = false);

} // namespace test
} // namespace vizivodu
