// The CSS half of paragraph styles: alignment, direction, indents, line spacing, options,
// border, background, padding and margins as declarations.
#include "vizivodu/formats/common/VDFuncs_HTML.h"
#include "vizivodu/formats/html/VDStyle_CSS_p.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace vizivodu {

namespace {

// Writes one paragraph style as CSS declarations, in full or as the difference from a base style.
// SaveCSSToStream runs the Write helpers in a fixed order and hands each a put callback, so none
// of them touches the stream itself; a null base b means there is nothing to inherit from. TSides
// carries four lengths in the CSS order top, right, bottom, left. Padding flows through the steps:
// WriteBorder returns it, WriteBackground enlarges it and the margins are computed from the
// result, so these steps cannot be swapped.
struct TSides {
    TVDStyleLength Top = 0, Right = 0, Bottom = 0, Left = 0;
    bool operator==(const TSides &) const = default;
};

bool HasBorder(const TVDBorder &border) {
    return border.Style != vdbNone && border.Color != gfx::clNone;
}

TSides OffsetsOf(const TVDRect &r) {
    return {r.Top, r.Right, r.Bottom, r.Left};
}

// The padding a paragraph gets: its border offsets when it has a border, else 0.
TSides BorderPadding(const TCustomVDParaInfo &para) {
    return HasBorder(para.GetBorder()) ? OffsetsOf(para.GetBorder().GetBorderOffsets()) : TSides();
}

// Indents and spaces include the padding and the border, which CSS counts apart from the margin,
// so both are taken off each side. A left indent of 20 with padding 5 and border 1 leaves a margin
// of 14; an indent of 3 would give -3 and is raised to 0.
TSides Margins(const TCustomVDParaInfo &para, const TSides &padding) {
    const TVDBorder &border = para.GetBorder();
    const TVDStyleLength width = border.Color == gfx::clNone ? 0 : border.GetTotalWidth();
    auto margin = [width](TVDStyleLength space, TVDStyleLength pad) {
        return std::max<TVDStyleLength>(0, space - pad - width);
    };
    return {
        margin(para.GetSpaceBefore(), padding.Top), margin(para.GetRightIndent(), padding.Right),
        margin(para.GetSpaceAfter(), padding.Bottom), margin(para.GetLeftIndent(), padding.Left)};
}

AnsiString FourSizes(const TVDStyle *sheet, const TSides &s) {
    return CSSSize(sheet, s.Top) + " " + CSSSize(sheet, s.Right) + " " + CSSSize(sheet, s.Bottom) +
           " " + CSSSize(sheet, s.Left);
}

void WriteAlignment(const TCustomVDParaInfo &para, const TCustomVDParaInfo *b, bool ignoreLeft,
                    const std::function<void(const AnsiString &)> &put) {
    // Indexed by the TVDAlignment value, so the entries must keep the enum's order; justify and
    // distribute share one keyword and are told apart by text-justify below.
    static constexpr const char *kAlign[] = {"left", "right", "center", "justify", "justify"};
    static constexpr const char *kLast[] = {"auto", "left", "right", "center", "justify"};
    const TVDAlignment align = para.GetAlignment();
    if ((!b && (!ignoreLeft || align != vdaLeft)) || (b && b->GetAlignment() != align)) {
        put(AnsiString(" text-align: ") + kAlign[align] + ";");
        // A base may have set distribute, which would carry over, so justify states inter-word
        // explicitly; without a base there is nothing to undo.
        if (align == vdaJustify && b) {
            put(" text-justify: inter-word;");
        } else if (align == vdaDistribute) {
            put(" text-justify: distribute;");
        }
    }
    // Written again when the alignment itself changed, even if both styles have the same last-line
    // setting.
    if ((align == vdaJustify || align == vdaDistribute) &&
        (!b || b->GetAlignment() != align ||
         b->GetLastLineAlignment() != para.GetLastLineAlignment())) {
        put(AnsiString(" text-align-last: ") + kLast[para.GetLastLineAlignment()] + ";");
    }
}

void WriteLineSpacing(const TCustomVDParaInfo &para, const TCustomVDParaInfo *b,
                      const TVDStyle *sheet, const std::function<void(const AnsiString &)> &put) {
    // Stays false without a base, so the cases below test b separately: 100 percent is then left
    // out, while the two height types are written regardless.
    const bool differs = b && (b->GetLineSpacingType() != para.GetLineSpacingType() ||
                               b->GetLineSpacing() != para.GetLineSpacing());
    switch (para.GetLineSpacingType()) {
    case vdlsPercent:
        if ((!b && para.GetLineSpacing() != 100) || differs) {
            // The percentage becomes a unitless factor by integer arithmetic: 150 gives 1.50 and
            // 105 gives 1.05, the two-digit padding keeping the zero. No decimal comma of a locale
            // can get in this way.
            char text[48];
            std::snprintf(text, sizeof text, " line-height: %d.%.2d;", para.GetLineSpacing() / 100,
                          para.GetLineSpacing() % 100);
            put(text);
        }
        break;
    case vdlsLineHeightAtLeast:
    case vdlsLineHeightExact:
        if (!b || differs) {
            put(" line-height: " + CSSSize(sheet, para.GetLineSpacing()) + ";");
        }
        break;
    default:
        break;
    }
}

void WriteOptions(const TCustomVDParaInfo &para, const TCustomVDParaInfo *b,
                  const std::function<void(const AnsiString &)> &put) {
    struct TRow {
        TVDParaOption Option;
        const char *On;
        const char *Off;
    };
    static constexpr TRow kRows[] = {
        {vdpaoNoWrap, " white-space: nowrap;", " white-space: normal;"},
        {vdpaoKeepLinesTogether, " page-break-inside: avoid;", " page-break-inside: auto;"},
        {vdpaoKeepWithNext, " page-break-after: avoid;", " page-break-after: auto;"}};
    // An option that is set is written even when the base has it too; the Off text appears just
    // when the base set the option and this style must cancel it.
    for (const TRow &row : kRows) {
        if (para.GetOptions().Contains(row.Option)) {
            put(row.On);
        } else if (b && b->GetOptions().Contains(row.Option)) {
            put(row.Off);
        }
    }
    if (para.GetOptions().Contains(vdpaoWidowOrphanControl)) {
        put(" widows: 2;");
        put(" orphans: 2;");
    } else if (b && b->GetOptions().Contains(vdpaoWidowOrphanControl)) {
        put(" widows: 1;");
        put(" orphans: 1;");
    }
}

// Border declarations; the padding the border leaves.
TSides WriteBorder(const TCustomVDParaInfo &para, const TCustomVDParaInfo *b, const TVDStyle *sheet,
                   const std::function<void(const AnsiString &)> &put) {
    const TVDBorder &border = para.GetBorder();
    if (!HasBorder(border)) {
        if (b && HasBorder(b->GetBorder())) {
            put(" border: none;");
        }
        return {};
    }
    // A border is written in full, without comparing it to the base. The properties for all four
    // sides must come first: a later border-top: none overrides them for its side, while the
    // reverse order would bring the line back.
    put(" border-color: " + ColorToHTMLStrAnsi(border.Color, false) + ";");
    put(AnsiString(" border-style: ") + (border.Style == vdbSingle ? "solid" : "double") + ";");
    put(" border-width: " + CSSSize(sheet, border.GetTotalWidth()) + ";");
    const TVDBooleanRect &visible = border.VisibleBorders;
    if (!visible.Top) {
        put(" border-top: none;");
    }
    if (!visible.Right) {
        put(" border-right: none;");
    }
    if (!visible.Bottom) {
        put(" border-bottom: none;");
    }
    if (!visible.Left) {
        put(" border-left: none;");
    }
    // Hidden sides return their offsets too, so hiding a line does not remove the padding on its
    // side.
    return OffsetsOf(border.GetBorderOffsets());
}

void WriteBackground(const TCustomVDParaInfo &para, const TCustomVDParaInfo *b, TSides &padding,
                     const std::function<void(const AnsiString &)> &put) {
    const TVDBackgroundRect &back = para.GetBackground();
    if ((!b && back.Color != gfx::clNone) || (b && b->GetBackground().Color != back.Color)) {
        put(" background: " + ColorToCSS(back.Color) + ";");
    }
    if (back.Color == gfx::clNone) {
        return;
    }
    // Has to follow background, a shorthand that resets the colour and would wipe out the opacity.
    if ((!b && back.Opacity != 100000) || (b && b->GetBackground().Opacity != back.Opacity)) {
        put(" background-color: " + ColorOpacityToCSS(back.Color, back.Opacity) + ";");
    }
    const TSides offsets = OffsetsOf(back.GetBorderOffsets());
    // Border and background share one CSS padding, so each side takes the larger offset: 4 from
    // the border and 6 from the background give 6, not 10.
    padding.Top = std::max(padding.Top, offsets.Top);
    padding.Right = std::max(padding.Right, offsets.Right);
    padding.Bottom = std::max(padding.Bottom, offsets.Bottom);
    padding.Left = std::max(padding.Left, offsets.Left);
}

void WriteMargins(const TCustomVDParaInfo &para, const TSides &margins, bool ignoreStartIndents,
                  TVDBiDiMode mainBiDiMode, const TVDStyle *sheet,
                  const std::function<void(const AnsiString &)> &put) {
    if (!ignoreStartIndents) {
        put(" margin: " + FourSizes(sheet, margins) + ";");
        return;
    }
    // The style's own direction wins over mainBiDiMode. The margin on the side where lines start
    // is then omitted: the right one in right-to-left mode, otherwise the left one, also when both
    // modes are unspecified.
    const TVDBiDiMode mode =
        para.GetBiDiMode() != vdbdUnspecified ? para.GetBiDiMode() : mainBiDiMode;
    if (mode == vdbdRightToLeft) {
        put(" margin-left: " + CSSSize(sheet, margins.Left) + ";");
    }
    put(" margin-top: " + CSSSize(sheet, margins.Top) + ";");
    if (mode != vdbdRightToLeft) {
        put(" margin-right: " + CSSSize(sheet, margins.Right) + ";");
    }
    put(" margin-bottom: " + CSSSize(sheet, margins.Bottom) + ";");
}

} // namespace

void TCustomVDParaInfo::SaveCSSToStream(rtl::TStream &stream, const TCustomVDParaInfo *baseStyle,
                                        bool multiline, bool ignoreLeftAlignment,
                                        bool ignoreStartIndents, TVDBiDiMode mainBiDiMode) const {
    const TCustomVDParaInfo *b = baseStyle;
    const TVDStyle *sheet = GetVDStyle();
    const std::function<void(const AnsiString &)> put = [&](const AnsiString &s) {
        WriteCSSProperty(stream, s, multiline);
    };
    WriteAlignment(*this, b, ignoreLeftAlignment, put);
    if ((!b && GetBiDiMode() != vdbdUnspecified) || (b && b->GetBiDiMode() != GetBiDiMode())) {
        put(AnsiString(" direction: ") + DirectionValue(GetBiDiMode()) + ";");
    }
    // The first-line indent counts as a start indent as well, so ignoreStartIndents drops it
    // together with that margin.
    if (!ignoreStartIndents && (!b || b->GetFirstIndent() != GetFirstIndent())) {
        put(" text-indent: " + CSSSize(sheet, GetFirstIndent()) + ";");
    }
    WriteLineSpacing(*this, b, sheet, put);
    WriteOptions(*this, b, put);
    TSides padding = WriteBorder(*this, b, sheet, put);
    WriteBackground(*this, b, padding, put);
    const TSides basePadding = b ? BorderPadding(*b) : TSides();
    if (!b || padding != basePadding) {
        put(" padding: " + FourSizes(sheet, padding) + ";");
    }
    // Needs the final padding, so it comes after the border and background steps.
    const TSides margins = Margins(*this, padding);
    if (b && margins == Margins(*b, basePadding)) {
        return;
    }
    WriteMargins(*this, margins, ignoreStartIndents, mainBiDiMode, sheet, put);
}

} // namespace vizivodu
