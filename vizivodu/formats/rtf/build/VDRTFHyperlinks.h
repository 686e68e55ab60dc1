// HYPERLINK field instructions read from RTF: finding the field around the reader's position
// and taking its target, location, tooltip and switches apart.
#pragma once

#include "vizivodu/formats/rtf/read/VDRTFReader.h"

namespace vizivodu {

struct TVDRTFHyperlink {
    rtl::UnicodeString Target; // the link, with "#" and its location when it has one
    rtl::UnicodeString Hint;   // the argument of "\o"
    rtl::UnicodeString Extras; // the instruction after the target, trimmed
};

// The instruction of the innermost HYPERLINK field around the reader's position (the current
// group or a group it lies in); nullptr when there is none.
const TVDUnicodeString *FindHyperlinkFieldCode(TVDRTFReader &reader);

// How a target is completed: percent-decoded unless percentEncoded; made absolute against
// basePath (MakeAbsoluteLink) when basePathLinks.
struct TVDRTFLinkSettings {
    bool PercentEncoded = false;
    bool BasePathLinks = true;
    rtl::UnicodeString BasePath;
};

// Takes a HYPERLINK instruction apart; false when it is none (also with one leading backslash
// before "HYPERLINK", in any case). The target is the first argument with "\\" and "\"" reduced
// to their second character; the location of "\l" joins it after "#" (none for an empty one),
// the argument of "\o" is the hint.
bool ParseHyperlinkCode(const TVDUnicodeString &code, const TVDRTFLinkSettings &settings,
                        TVDRTFHyperlink &link);

// link unchanged when it is empty, begins with "#", "//" or "\\", is a URL or has ":" second;
// after the server of basePath when it begins with "\" or "/"; else after basePath.
rtl::UnicodeString MakeAbsoluteLink(const rtl::UnicodeString &link,
                                    const rtl::UnicodeString &basePath);

} // namespace vizivodu
