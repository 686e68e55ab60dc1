// The RTF keyword table: what each control word and control symbol is (a character, a wide
// character, a destination, a property or a special control) and its handler index; the range
// of a font size's value.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vizivodu {

enum TVDRTFKeywordType : uint8_t {
    rtf_kwd_Char,
    rtf_kwd_WideChar,
    rtf_kwd_Dest,
    rtf_kwd_Prop,
    rtf_kwd_Spec
};
enum TVDRTFKeywordAffect : uint8_t {
    rtf_af_None,
    rtf_af_CharProp,
    rtf_af_ParaProp,
    rtf_af_BothProp
};

struct TVDRTFsymbol {
    const char *Keyword; // case-sensitive, without the backslash
    // Without a parameter, or always with UseDef; a wide character's code; 1 for a character
    // that also ends a section.
    int32_t DefValue;
    bool UseDef;
    TVDRTFKeywordType Kwd;
    uint8_t Idx; // the handler index within the kind; a wide character's fallback byte
    TVDRTFKeywordAffect AffectTo;
};

// The largest size a file may give a font, in half-points: a larger one overflowed the layout's
// coordinates.
constexpr int32_t RTFMaxFontSizeDouble = 32767;
// A font size as a file gives it, in half-points, within what the document takes.
constexpr int32_t RTFFontSizeDouble(int32_t value) {
    return value < 0 ? 0 : value > RTFMaxFontSizeDouble ? RTFMaxFontSizeDouble : value;
}

// The farthest a file may indent a paragraph, a list level or its number, either way, in twips
// (some 1.7 m, beyond any page): the reader, layout and the writers add indents to one another and
// to widths, and values at the integer limits overflowed their 32-bit sums.
constexpr int32_t RTFMaxIndentTw = 1000000;
// The farthest a file may set a tab, either way, in twips: a list paragraph's number tab stands
// past its indent and first-line indent, each up to RTFMaxIndentTw, and comes back from our own
// RTF where it was.
constexpr int32_t RTFMaxTabTw = 3 * RTFMaxIndentTw;
// The widest a file may space characters apart or together, in twips (1584 points, what word
// processors offer): a line's width is a sum over its characters.
constexpr int32_t RTFMaxCharSpacingTw = 31680;
// value kept within +-bound.
constexpr int32_t RTFBoundedTw(int32_t value, int32_t bound) {
    return value < -bound ? -bound : value > bound ? bound : value;
}

// The table sorted by keyword bytes.
std::span<const TVDRTFsymbol> RTFKeywordTable();
// nullptr when the keyword is not in the table.
const TVDRTFsymbol *FindRTFKeyword(std::string_view keyword);

} // namespace vizivodu
