// The CSS halves of text styles and of the style sheet: a text style's declarations, lengths as
// CSS, and the whole sheet as a CSS style sheet.
#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/formats/common/VDFuncs_HTML.h"
#include "vizivodu/formats/html/VDHTMLListCSSList.h"
#include "vizivodu/formats/html/VDStyle_CSS_p.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/StrUtils.h"

#include <cstdlib>

namespace vizivodu {

// An empty view may have a null data pointer, so it is not passed on. The count goes out as
// int32_t, which limits one call to less than 2 GB.
void WriteAnsiToStream(rtl::TStream &stream, std::string_view s) {
    if (!s.empty()) {
        stream.WriteBuffer(s.data(), static_cast<int32_t>(s.size()));
    }
}

void WriteAnsiLineToStream(rtl::TStream &stream, std::string_view s) {
    WriteAnsiToStream(stream, s);
    WriteAnsiToStream(stream, "\r\n");
}

// With multiline off, everything stays on one line, and declarations are parted only by the space
// that the text from SaveCSSToStream begins with.
void WriteCSSProperty(rtl::TStream &stream, std::string_view s, bool multiline) {
    WriteAnsiToStream(stream, s);
    if (multiline) {
        WriteAnsiToStream(stream, "\r\n");
    }
}

AnsiString CSSSize(const TVDStyle *vdStyle, TVDStyleLength value) {
    return vdStyle ? vdStyle->GetCSSSize(value) : std::to_string(value) + "px";
}

// Twips go out as points, which can keep a fraction (30 twips are 1.5 points); other units go out
// as whole pixels.
AnsiString TVDStyle::GetCSSSize(TVDStyleLength value) const {
    if (GetUnits() == vdstuTwips) {
        return GetCSSSizeInPoints(value);
    }
    return std::to_string(GetAsPixels(value)) + "px";
}

AnsiString TVDStyle::GetCSSSizeInPoints(TVDStyleLength value) const {
    return FloatToPointsStr(GetAsPoints(value));
}

namespace {

bool IsScript(const TCustomVDFontInfo &style) {
    return style.GetSubSuperScriptType() != vdsssNormal;
}

// GetSizeDouble counts half points, and its sign picks the unit written: 21 gives 10.5 points,
// while -24 at 96 pixels per inch gives 24 * 96 / 144 = 16px. Subscripts and superscripts use the
// size from GetSubSuperScriptSize, which counts whole points, hence 72 in place of 144.
AnsiString FontSizeValue(const TCustomVDFontInfo &style) {
    const bool script = IsScript(style);
    const int32_t scriptSize = GetSubSuperScriptSize(style.GetSize());
    if (style.GetSizeDouble() > 0) {
        return FloatToPointsStr(script ? scriptSize : style.GetSizeDouble() / 2.0L);
    }
    const int64_t ppi = GetScreenPixelsPerInchY();
    const int64_t pixels = script ? RoundQuotient(-int64_t(scriptSize) * ppi, 72)
                                  : RoundQuotient(-int64_t(style.GetSizeDouble()) * ppi, 144);
    return std::to_string(pixels) + "px";
}

AnsiString FontFamilyValue(const UnicodeString &name) {
    struct TRow {
        std::u16string_view Font;
        const char *Family;
    };
    static constexpr TRow kFamilies[] = {
        {u"Arial", "'Arial', 'Helvetica', sans-serif"},
        {u"Trebuchet MS", "'Trebuchet MS', 'Helvetica', sans-serif"},
        {u"Times New Roman", "'Times New Roman', 'Times', serif"},
        {u"Verdana", "'Verdana', 'Geneva', sans-serif"},
        {u"Tahoma", "'Tahoma', 'Geneva', sans-serif"},
        {u"MS Sans Serif", "'MS Sans Serif', 'Geneva', sans-serif"},
        {u"Arial Black", "'Arial Black', 'Gadget', sans-serif"},
        {u"MS Serif", "'MS Serif', 'New York', serif"},
        {u"Book Antiqua", "'Book Antiqua', 'Palatino', serif"},
        {u"Palatino Linotype", "'Palatino Linotype', 'Palatino', serif"},
        {u"Georgia", "'Georgia', serif"},
        {u"Lucida Console", "'Lucida Console', 'Monaco', monospace"},
        {u"Courier New", "'Courier New', 'Courier', monospace"},
        {u"Comic Sans MS", "'Comic Sans MS', cursive"},
        {u"Impact", "'Impact', 'Charcoal', fantasy"},
        {u"Arial Unicode MS", "'Arial Unicode MS', 'Arial', 'Helvetica', sans-serif"}};
    // These two fonts put their glyphs at codes of their own. Their text is written as Unicode
    // characters, as MarkerText does for markers, so it needs fonts that cover those characters.
    if (rtl::SameText(name, u"Symbol") || rtl::SameText(name, u"Wingdings")) {
        return "'Arial Unicode MS', 'Lucida Sans Unicode', 'Arial', 'Helvetica', sans-serif";
    }
    for (const TRow &row : kFamilies) {
        if (rtl::SameText(name, UnicodeString(row.Font))) {
            return row.Family;
        }
    }
    // An empty result tells the caller to quote the font name itself.
    return {};
}

// An explicit subscript or superscript wins over VShift, of which only the sign is kept. An empty
// result means the baseline.
AnsiString VerticalAlignValue(const TCustomVDFontInfo &style) {
    if (style.GetSubSuperScriptType() == vdsssSubscript) {
        return "sub";
    }
    if (style.GetSubSuperScriptType() == vdsssSuperScript) {
        return "super";
    }
    return style.GetVShift() > 0 ? "super" : style.GetVShift() < 0 ? "sub" : "";
}

bool Underlined(const TCustomVDFontInfo &style, bool hover) {
    return style.GetStyle().Contains(gfx::fsUnderline) ||
           (hover && style.GetHoverEffects().Contains(vdheUnderline));
}

// Holds for a normal line in the text's own colour, which text-decoration can draw.
// TextDecorationCSS and UnderlineBorderCSS both test it, so an underline comes out of one of them
// and never both. A hover colour alone is enough to choose the border, so the line does not change
// its kind on hover.
bool PlainUnderline(const TCustomVDFontInfo &style) {
    return style.GetUnderlineType() == vdutNormal && style.GetUnderlineColor() == gfx::clNone &&
           style.GetHoverUnderlineColor() == gfx::clNone;
}

} // namespace

AnsiString TextDecorationCSS(const TCustomVDFontInfo &style, bool hover) {
    AnsiString s;
    if (Underlined(style, hover) && PlainUnderline(style)) {
        AppendWithSpaceAnsi(s, "underline");
    }
    if (style.GetStyle().Contains(gfx::fsStrikeOut)) {
        AppendWithSpaceAnsi(s, "line-through");
    }
    if (style.GetStyleEx().Contains(vdfsOverline)) {
        AppendWithSpaceAnsi(s, "overline");
    }
    // The word none is written out so that it can cancel a decoration that comes from a base style
    // or from the browser.
    return s.empty() ? AnsiString("none") : s;
}

AnsiString UnderlineBorderCSS(const TCustomVDFontInfo &style, bool hover) {
    if (!Underlined(style, hover) || PlainUnderline(style)) {
        return {};
    }
    const int32_t width = GetUnderlineThickness(style.GetSize());
    auto px = [](int32_t w) { return std::to_string(w) + "px"; };
    AnsiString s;
    switch (style.GetUnderlineType()) {
    case vdutNormal:
        s = "solid " + px(width);
        break;
    case vdutThick:
        s = "solid " + px(2 * width);
        break;
    case vdutDouble:
        s = "double";
        break;
    case vdutDotted:
        s = "dotted " + px(width);
        break;
    case vdutThickDotted:
        s = "dotted " + px(2 * width);
        break;
    // CSS borders have no long dashes or dash-dot patterns, so these kinds all become dashed; the
    // kinds that fall to the default are dashed at twice the width.
    case vdutDashed:
    case vdutLongDashed:
    case vdutDashDotted:
    case vdutDashDotDotted:
        s = "dashed " + px(width);
        break;
    default:
        s = "dashed " + px(2 * width);
        break;
    }
    // The hover colour replaces the usual one only when hover is set. With neither, no colour is
    // written and the border takes the text's colour, as CSS defines.
    TColor color = style.GetUnderlineColor();
    if (hover && style.GetHoverUnderlineColor() != gfx::clNone) {
        color = style.GetHoverUnderlineColor();
    }
    if (color != gfx::clNone) {
        s += " " + ColorToHTMLStrAnsi(color, false);
    }
    return "border-bottom: " + s;
}

// With a base style only differences from it are written, so the result is complete only where the
// base's CSS applies too. Without one, the size, family, slant, weight, colour and decoration are
// written even at their plain values.
void TCustomVDFontInfo::SaveCSSToStream(rtl::TStream &stream, const TCustomVDFontInfo *baseStyle,
                                        bool multiline, bool utf8, bool jump) const {
    const TCustomVDFontInfo *b = baseStyle;
    const TVDStyle *sheet = GetVDStyle();
    auto put = [&](const AnsiString &s) { WriteCSSProperty(stream, s, multiline); };
    if (!b || FontSizeValue(*this) != FontSizeValue(*b)) {
        put(" font-size: " + FontSizeValue(*this) + ";");
    }
    const bool hidden = GetOptions().Contains(vdteoHidden);
    if (hidden && (!b || !b->GetOptions().Contains(vdteoHidden))) {
        put(" display: none;");
    }
    if ((!b && GetBiDiMode() != vdbdUnspecified) || (b && GetBiDiMode() != b->GetBiDiMode())) {
        put(AnsiString(" direction: ") + DirectionValue(GetBiDiMode()) + ";");
    }
    if (!b || !rtl::SameText(GetFontName(), b->GetFontName())) {
        AnsiString family = FontFamilyValue(GetFontName());
        if (family.empty()) {
            // A quote or backslash in the name must not end the CSS string.
            UnicodeString name = GetFontName();
            // Backslashes are doubled first. In the other order, the backslash put before a quote
            // would itself be doubled, and the quote would end the string.
            ReplaceAllUnicodeForward(name, u"\\", u"\\\\");
            ReplaceAllUnicodeForward(name, u"'", u"\\'");
            family =
                UnicodeToUTF8OrAnsi(u"'" + name + u"'", utf8, sheet ? sheet->GetDefCodePage() : 0);
        }
        put(" font-family: " + family + ";");
    }
    const gfx::TFontStyles fs = GetStyle();
    if (!b || fs.Contains(gfx::fsItalic) != b->GetStyle().Contains(gfx::fsItalic)) {
        put(std::string(" font-style: ")
                .append(fs.Contains(gfx::fsItalic) ? "italic;" : "normal;"));
    }
    if (!b || fs.Contains(gfx::fsBold) != b->GetStyle().Contains(gfx::fsBold)) {
        put(std::string(" font-weight: ").append(fs.Contains(gfx::fsBold) ? "bold;" : "normal;"));
    }
    if (!b || GetColor() != b->GetColor()) {
        put(" color: " + ColorToHTMLStrAnsi(GetColor(), false) + ";");
    }
    if ((!b && GetCharSpacing() != 0) || (b && GetCharSpacing() != b->GetCharSpacing())) {
        put(" letter-spacing: " + CSSSize(sheet, GetCharSpacing()) + ";");
    }
    const bool caps = GetStyleEx().Contains(vdfsAllCaps);
    const bool baseCaps = b && b->GetStyleEx().Contains(vdfsAllCaps);
    // Capitals of the base have to be cancelled by name, as they would otherwise still apply to
    // this text.
    if (caps && !baseCaps) {
        put(" text-transform: uppercase;");
    } else if (!caps && baseCaps) {
        put(" text-transform: none;");
    }
    // Without a base, a clNone background is written only in the one-line form.
    if ((!b && (GetBackColor() != gfx::clNone || !multiline)) ||
        (b && GetBackColor() != b->GetBackColor())) {
        put(" background-color: " + ColorToCSS(GetBackColor()) + ";");
    }
    const AnsiString vAlign = VerticalAlignValue(*this);
    // The baseline value is written only to undo a shift of the base; without a base, an unshifted
    // style writes nothing.
    if ((!b && !vAlign.empty()) || (b && vAlign != VerticalAlignValue(*b))) {
        put(" vertical-align: " + (vAlign.empty() ? AnsiString("baseline") : vAlign) + ";");
    }
    const AnsiString decoration = TextDecorationCSS(*this, false);
    // Browsers underline links by default, so with jump set, none is written even when the base
    // has it too.
    if (!b || decoration != TextDecorationCSS(*b, false) || (jump && decoration == "none")) {
        put(" text-decoration: " + decoration + ";");
    }
    const AnsiString border = UnderlineBorderCSS(*this, false);
    // This is the other half of the underline: where a border is written, the text-decoration
    // above has left the underline out.
    if (!border.empty() && (!b || border != UnderlineBorderCSS(*b, false))) {
        put(" " + border + ";");
    }
}

} // namespace vizivodu
