// The names, defaults and number forms the document parameters share with their native-format,
// RTF and DOCX halves.
#pragma once

#include "vizivodu/base/VDError.h"
#include "vizivodu/base/VDStyle_Types.h"
#include "vizivodu/document/VDDocParams.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/StrUtils.h"

#include <cmath>
#include <string>
#include <string_view>

namespace vizivodu::docparams {

// Gathers the inch defaults, the parameter names and the number conversions for reading and
// writing document parameters. The table of lengths ties a name to a member and its default, so
// one loop can handle the lengths alike, using the comparison and number text helpers.
constexpr TVDLength kA4Width = 8.2677165354L;
constexpr TVDLength kA4Height = 11.692913386L;
constexpr TVDLength kSideMargin = 1.25L;
constexpr TVDLength kTopMargin = 1;
constexpr TVDLength kHeaderY = 0.5L;

// A name's position is the index GetDocParameterIndex returns, so inserting an entry renumbers
// those after it. That lookup has its own bound of 20, which must grow with the table.
constexpr std::string_view kNames[20] = {
    "",           "Units",          "Orientation", "ZoomPercent", "ZoomMode",     "PageWidth",
    "PageHeight", "LeftMargin",     "RightMargin", "TopMargin",   "BottomMargin", "HeaderY",
    "FooterY",    "MirrorMargins",  "FacingPages", "TitlePage",   "Author",       "Title",
    "Comments",   "HTMLAutoSpacing"};

// A length counts as stored when it differs from its inch default.
inline bool Stored(TVDLength value, TVDLength inchDefault) {
    // Units plays no part here: a top margin of one inch held as 2.54 centimetres differs from 1
    // by 1.54 and counts as stored.
    return std::fabs(value - inchDefault) > 1e-20L;
}

inline rtl::TFormatSettings PointSettings() {
    rtl::TFormatSettings settings = rtl::TFormatSettings::Russian();
    // Both separators are overridden, so neither the base settings nor the user's locale decides
    // them.
    settings.DecimalSeparator = u'.';
    settings.ThousandSeparator = u',';
    return settings;
}

inline std::string NumberText(TVDLength value) {
    return rtl::Utf16ToUtf8(rtl::FloatToStrF(value, rtl::ffGeneral, 15, 0, PointSettings()));
}

inline int32_t ReadInteger(const std::string &value) {
    return rtl::StrToInt(rtl::Utf8ToUtf16(value));
}

// Being noreturn, it can end a branch of a function that returns a value.
[[noreturn]] inline void RaiseInvalidVDF() {
    throw EViziVoduError(rtl::UnicodeString(errmsg::InvalidVDF));
}

struct TLengthField {
    std::string_view Name;
    TVDLength TVDDocParameters::*Field;
    TVDLength Default;
};

// Page height comes before page width here, unlike in kNames, so a position in this table is not a
// parameter index. The names must match those in kNames exactly.
inline const TLengthField kLengths[] = {
    {"PageHeight", &TVDDocParameters::PageHeight, kA4Height},
    {"PageWidth", &TVDDocParameters::PageWidth, kA4Width},
    {"LeftMargin", &TVDDocParameters::LeftMargin, kSideMargin},
    {"RightMargin", &TVDDocParameters::RightMargin, kSideMargin},
    {"TopMargin", &TVDDocParameters::TopMargin, kTopMargin},
    {"BottomMargin", &TVDDocParameters::BottomMargin, kTopMargin},
    {"HeaderY", &TVDDocParameters::HeaderY, kHeaderY},
    {"FooterY", &TVDDocParameters::FooterY, kHeaderY},
};

} // namespace vizivodu::docparams
