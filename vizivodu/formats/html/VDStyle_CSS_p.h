// Internals shared by the CSS writers of text, paragraph and list styles and of the sheet.
#pragma once

#include "platform/rtl/System.h"
#include "vizivodu/base/VDStyle_Types.h"

#include <string_view>

namespace rtl {
class TStream;
}

namespace vizivodu {

class TCustomVDFontInfo;
class TVDStyle;

void WriteAnsiToStream(rtl::TStream &stream, std::string_view s);
// s and CR LF.
void WriteAnsiLineToStream(rtl::TStream &stream, std::string_view s);
// s, and CR LF when multiline.
void WriteCSSProperty(rtl::TStream &stream, std::string_view s, bool multiline);
// vdStyle's GetCSSSize; pixels without a sheet.
AnsiString CSSSize(const TVDStyle *vdStyle, TVDStyleLength value);
// The text-decoration value of a style ("none" when nothing applies), and its styled underline
// as a "border-bottom: ..." declaration without the semicolon (empty for none); with hover the
// hover underline effect counts and the hover underline colour replaces the colour.
// The CSS direction of a bidirectional mode ("inherit" for the unset one).
inline const char *DirectionValue(TVDBiDiMode mode) {
    return mode == vdbdLeftToRight ? "ltr" : mode == vdbdRightToLeft ? "rtl" : "inherit";
}
AnsiString TextDecorationCSS(const TCustomVDFontInfo &style, bool hover);
AnsiString UnderlineBorderCSS(const TCustomVDFontInfo &style, bool hover);

} // namespace vizivodu
