// RTF test fixtures: a document saved whole as RTF bytes, and RTF bytes read into a document.
#pragma once

#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include <string>

namespace vizivodu {

class TCustomVDData;

namespace test {

// The document (or its selection) as a complete RTF file, as the main document writes it; a
// failed save fails the test and gives what was written.
std::string SaveRTFBytes(TCustomVDData &doc, bool selectionOnly = false);
// rtf read by props into doc.
TVDRTFErrorCode ReadRTFBytes(const std::string &rtf, TCustomVDData &doc,
                             TVDRTFReaderProperties &props);
// rtf read into doc adding the text and paragraph styles it needs; keepHidden: hidden text is
// read too (the reader's default skips it).
TVDRTFErrorCode ReadRTFAddingStyles(const std::string &rtf, TCustomVDData &doc,
                                    bool keepHidden = false);

} // namespace test
} // namespace vizivodu
