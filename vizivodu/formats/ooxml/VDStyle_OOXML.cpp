// The WordprocessingML halves of text and paragraph styles: run properties and paragraph
// properties.
#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/formats/common/VDFuncs_OOXML.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include <cstdlib>

namespace vizivodu {

namespace {

constexpr const char *kUnderlineShapes[] = {
    "single",       "thick",       "double",         "dotted",        "dottedHeavy",
    "dash",         "dashedHeavy", "dashLong",       "dashLongHeavy", "dotDash",
    "dashDotHeavy", "dotDotDash",  "dashDotDotHeavy"};

AnsiString Quoted(const AnsiString &s) {
    return "\"" + s + "\"";
}

// An underline colour of "auto" is the text's colour, as no colour attribute is; LibreOffice
// takes the attribute for a transparent line and shows no underline, so it is left out. A kind of
// underline set without the underline flag goes with the underline the style shows (a double
// underline on a base's came out single).
AnsiString UnderlineElement(const TCustomVDFontInfo &style, TVDFontInfoProperties properties) {
    const AnsiString color = ColorToOOXMLStr(style.GetUnderlineColor(), true);
    const AnsiString colorAttr = properties.Contains(vdfiUnderlineColor) && color != "auto"
                                     ? " w:color=" + Quoted(color)
                                     : AnsiString();
    const bool underline = style.GetStyle().Contains(gfx::fsUnderline);
    if (properties.Contains(vdfiUnderline) ||
        (underline && properties.Contains(vdfiUnderlineType))) {
        if (!underline) {
            return "<w:u w:val=\"none\"/>";
        }
        return "<w:u w:val=" + Quoted(kUnderlineShapes[style.GetUnderlineType()]) + colorAttr +
               "/>";
    }
    return colorAttr.empty() ? AnsiString() : "<w:u" + colorAttr + "/>";
}

} // namespace

// In the order of the schema's run properties (ECMA-376 Part 1, CT_RPr). Complex-script text
// (Hebrew, Arabic...) takes its font, size, bold and italic from the "Cs" forms in other
// programs: they say what the others say, as the style has one font for all scripts (without
// them right-to-left text was printed in the reader's default font and size).
AnsiString TCustomVDFontInfo::GetOOXMLStr(const TVDStyle &vdStyle,
                                          TVDFontInfoProperties properties) const {
    AnsiString s;
    if (properties.Contains(vdfiFontName)) {
        // An attribute value: a double quote in a face name must not end it.
        const AnsiString name = Quoted(MakeOOXMLAttrStr(GetFontName()));
        s += "<w:rFonts w:ascii=" + name + " w:hAnsi=" + name + " w:cs=" + name + "/>";
    }
    if (properties.Contains(vdfiBold)) {
        s += GetOOXMLBoolProp("b", GetStyle().Contains(gfx::fsBold));
        s += GetOOXMLBoolProp("bCs", GetStyle().Contains(gfx::fsBold));
    }
    if (properties.Contains(vdfiItalic)) {
        s += GetOOXMLBoolProp("i", GetStyle().Contains(gfx::fsItalic));
        s += GetOOXMLBoolProp("iCs", GetStyle().Contains(gfx::fsItalic));
    }
    if (properties.Contains(vdfiAllCaps)) {
        s += GetOOXMLBoolProp("caps", GetStyleEx().Contains(vdfsAllCaps));
    }
    if (properties.Contains(vdfiStrikeout)) {
        s += GetOOXMLBoolProp("strike", GetStyle().Contains(gfx::fsStrikeOut));
    }
    if (properties.Contains(vdfiColor)) {
        s += GetOOXMLColorProp("color", GetColor());
    }
    if (properties.Contains(vdfiCharSpacing)) {
        // Twentieths of a point, whatever the sheet counts in.
        s += GetOOXMLIntProp("spacing", vdStyle.GetAsTwips(GetCharSpacing()));
    }
    if (properties.Contains(vdfiCharScale)) {
        s += GetOOXMLIntProp("w", GetCharScale());
    }
    const int32_t size = std::abs(GetSizeDouble());
    if (properties.Contains(vdfiVShift)) {
        s += GetOOXMLIntProp("position",
                             static_cast<int32_t>(RoundQuotient(int64_t(size) * GetVShift(), 100)));
    }
    if (properties.Contains(vdfiSize)) {
        s += GetOOXMLIntProp("sz", size);
        s += GetOOXMLIntProp("szCs", size);
    }
    s += UnderlineElement(*this, properties);
    if (properties.Contains(vdfiBackColor)) {
        s += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=" +
             Quoted(ColorToOOXMLStr(GetBackColor(), true)) + "/>";
    }
    if (properties.Contains(vdfiSubSuperScriptType)) {
        static constexpr const char *kVertAlign[] = {"baseline", "subscript", "superscript"};
        s += GetOOXMLStrProp("vertAlign", kVertAlign[GetSubSuperScriptType()]);
    }
    if (properties.Contains(vdfiBiDiMode)) {
        s += GetOOXMLBoolProp("rtl", GetBiDiMode() == vdbdRightToLeft);
    }
    return s;
}

} // namespace vizivodu
