// The WordprocessingML paragraph properties of a paragraph style: alignment, outline level,
// options, indents, spacing, shading, borders and tab stops.
#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/formats/common/VDFuncs_OOXML.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"

#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <limits>

namespace vizivodu {

namespace {

// Starts with a space, so that calls can be chained straight after an element's name or another
// attribute.
AnsiString Attr(const char *name, int32_t value) {
    return AnsiString(" w:") + name + "=\"" + std::to_string(value) + "\"";
}

// Keeping with the next paragraph, keeping lines together and widow control, in the schema's
// order; wrapping has its own place after the tab stops.
AnsiString KeepElements(const TCustomVDParaInfo &para, TVDParaInfoProperties p) {
    // A property in the set is passed on with its current value, on or off, so a style can also
    // switch off what its base has on. A property outside the set is left to the base.
    AnsiString s;
    const TVDParaOptions options = para.GetOptions();
    if (p.Contains(vdpiKeepWithNext)) {
        s += GetOOXMLBoolProp("keepNext", options.Contains(vdpaoKeepWithNext));
    }
    if (p.Contains(vdpiKeepLinesTogether)) {
        s += GetOOXMLBoolProp("keepLines", options.Contains(vdpaoKeepLinesTogether));
    }
    if (p.Contains(vdpiWidowOrphanControl)) {
        s += GetOOXMLBoolProp("widowControl", options.Contains(vdpaoWidowOrphanControl));
    }
    return s;
}

AnsiString IndentElement(const TCustomVDParaInfo &para, TVDParaInfoProperties p,
                         const TVDStyle &vdStyle) {
    // Without any of the three properties no element is written at all, rather than one with no
    // attributes.
    if (!p.Contains(vdpiLeftIndent) && !p.Contains(vdpiRightIndent) &&
        !p.Contains(vdpiFirstIndent)) {
        return {};
    }
    AnsiString s = "<w:ind";
    if (p.Contains(vdpiLeftIndent)) {
        s += Attr("left", vdStyle.GetAsTwips(para.GetLeftIndent()));
    }
    if (p.Contains(vdpiRightIndent)) {
        s += Attr("right", vdStyle.GetAsTwips(para.GetRightIndent()));
    }
    if (p.Contains(vdpiFirstIndent)) {
        // The sign is carried by the attribute's name, as both attributes hold magnitudes: -360
        // twips becomes hanging="360" and 360 becomes firstLine="360". Zero is written as
        // firstLine="0".
        const int32_t first = vdStyle.GetAsTwips(para.GetFirstIndent());
        s += first < 0 ? Attr("hanging", -first) : Attr("firstLine", first);
    }
    return s + "/>";
}

AnsiString SpacingElement(const TCustomVDParaInfo &para, TVDParaInfoProperties p,
                          const TVDStyle &vdStyle) {
    // The number means nothing without its rule, so a change of either the spacing or its type
    // writes both.
    const bool line = p.Contains(vdpiLineSpacing) || p.Contains(vdpiLineSpacingType);
    if (!line && !p.Contains(vdpiSpaceBefore) && !p.Contains(vdpiSpaceAfter)) {
        return {};
    }
    AnsiString s = "<w:spacing";
    if (p.Contains(vdpiSpaceBefore)) {
        s += Attr("before", vdStyle.GetAsTwips(para.GetSpaceBefore()));
    }
    if (p.Contains(vdpiSpaceAfter)) {
        s += Attr("after", vdStyle.GetAsTwips(para.GetSpaceAfter()));
    }
    if (line) {
        switch (para.GetLineSpacingType()) {
        // For a percentage the unit is 1/240 of a line, so 100 percent is 240 and 150 percent is
        // 360. The two line height types below use twips in the same attribute, where 240 is 12
        // points; the lineRule tells them apart.
        case vdlsPercent:
            s += " w:lineRule=\"auto\"" + Attr("line", LineSpacingIn240ths(para.GetLineSpacing()));
            break;
        case vdlsLineHeightAtLeast:
            s +=
                " w:lineRule=\"atLeast\"" + Attr("line", vdStyle.GetAsTwips(para.GetLineSpacing()));
            break;
        case vdlsLineHeightExact:
            s += " w:lineRule=\"exact\"" + Attr("line", vdStyle.GetAsTwips(para.GetLineSpacing()));
            break;
        default:
            break;
        }
    }
    return s + "/>";
}

// A hidden side gets the value "none" instead of being left out, so that it can override a visible
// side of the base.
AnsiString BorderValue(const TVDBorder &border, bool visible, bool topOrLeft) {
    if (!visible || border.Style == vdbNone) {
        return "none";
    }
    switch (border.Style) {
    case vdbSingle:
        return "single";
    case vdbDouble:
        return "double";
    case vdbTriple:
        return "triple";
    // The names list the strokes in a fixed direction, so the top and left sides take the opposite
    // name from the bottom and right. This keeps the thick stroke on the same side, inner or
    // outer, all round the paragraph.
    case vdbThickInside:
        return topOrLeft ? "thickThinSmallGap" : "thinThickSmallGap";
    default:
        return topOrLeft ? "thinThickSmallGap" : "thickThinSmallGap";
    }
}

AnsiString BorderElements(const TVDBorder &border, TVDParaInfoProperties p,
                          const TVDStyle &vdStyle) {
    // Pairs a side's name with its offset property and with pointers to its members, so that one
    // loop serves four sides.
    struct TSide {
        const char *Name;
        TVDParaInfoProperty Offset;
        TVDStyleLength TVDRect::*Field;
        bool TVDBooleanRect::*Visible;
        bool TopOrLeft;
    };
    // The order top, left, bottom, right is the schema's order for the children of pBdr, and the
    // loop writes them as listed.
    static constexpr TSide kSides[] = {
        {"top", vdpiBorder_BO_Top, &TVDRect::Top, &TVDBooleanRect::Top, true},
        {"left", vdpiBorder_BO_Left, &TVDRect::Left, &TVDBooleanRect::Left, true},
        {"bottom", vdpiBorder_BO_Bottom, &TVDRect::Bottom, &TVDBooleanRect::Bottom, false},
        {"right", vdpiBorder_BO_Right, &TVDRect::Right, &TVDBooleanRect::Right, false}};
    const bool thick = border.Style == vdbThickInside || border.Style == vdbThickOutside;
    // Style, width and color are common to the whole border, so a change of one writes all four
    // sides. An offset belongs to one side: if just the top offset is set, just the top element
    // appears.
    const bool any = p.Contains(vdpiBorder_Style) || p.Contains(vdpiBorder_Width) ||
                     p.Contains(vdpiBorder_Color);
    AnsiString s;
    for (const TSide &side : kSides) {
        if (!any && !p.Contains(side.Offset)) {
            continue;
        }
        // The style is written even when only an offset or width has changed, because the schema
        // requires w:val on a border element.
        s += AnsiString("<w:") + side.Name + " w:val=\"" +
             BorderValue(border, border.VisibleBorders.*side.Visible, side.TopOrLeft) + "\"";
        if (p.Contains(vdpiBorder_Width)) {
            // In long double: a hostile width in twips times 16 leaves the int range.
            const long double twips =
                static_cast<long double>(vdStyle.GetAsTwips(border.Width)) * (thick ? 2 : 1);
            // Widths go out in eighths of a point, and a twip is a twentieth. A width of 10 twips
            // gives 4 for a single line and 8 for the thick styles, whose width is doubled first.
            // The clamp keeps a negative result at 0 and an excessive one within int32_t.
            const rtl::Int64 eighths = rtl::Round(twips * 8 / 20);
            s += Attr("sz", static_cast<int32_t>(std::clamp<rtl::Int64>(
                                eighths, 0, std::numeric_limits<int32_t>::max())));
        }
        if (p.Contains(side.Offset)) {
            // Offsets are in whole points, and the integer division drops the remainder: 70 twips
            // gives 3.
            s += Attr("space", vdStyle.GetAsTwips(border.GetBorderOffsets().*side.Field) / 20);
        }
        if (p.Contains(vdpiBorder_Color)) {
            s += " w:color=\"" + ColorToOOXMLStr(border.Color, true) + "\"";
        }
        s += "/>";
    }
    return s.empty() ? s : "<w:pBdr>" + s + "</w:pBdr>";
}

// A clearing entry needs no more than the position, which identifies the inherited stop to remove;
// alignment and leader are written for stops that stay.
AnsiString TabEntry(const TVDTabInfo &tab, bool clear, const TVDStyle &vdStyle) {
    const AnsiString pos = Attr("pos", vdStyle.GetAsTwips(tab.GetPosition()));
    if (clear) {
        return "<w:tab w:val=\"clear\"" + pos + "/>";
    }
    static constexpr const char *kAlign[] = {"left", "right", "center"};
    AnsiString s = AnsiString("<w:tab w:val=\"") + kAlign[tab.GetAlign()] + "\"" + pos;
    if (!tab.GetLeader().empty()) {
        // The first character of the leader decides, and any character without a case below is
        // shown as dots.
        const char *leader = "dot";
        switch (tab.GetLeader()[0]) {
        case u'-':
            leader = "hyphen";
            break;
        case u'=':
            leader = "heavy";
            break;
        case u'_':
            leader = "underscore";
            break;
        case u'\u00B7':
            leader = "middleDot";
            break;
        default:
            break;
        }
        s += AnsiString(" w:leader=\"") + leader + "\"";
    }
    return s + "/>";
}

AnsiString TabElements(const TVDTabInfos &own, TVDStyleLength minAllowedTabPos,
                       const TVDTabInfos *parentTabs, const TVDStyle &vdStyle) {
    // Tab stops add to those of the base, so an inherited stop the style lacks has to be cleared
    // by name. The merged list puts both kinds in one sequence. Without parent tabs the style's
    // own list is used directly.
    TVDTabInfos merged;
    if (parentTabs) {
        merged.Assign(*parentTabs);
        merged.AddFrom(own);
    }
    const TVDTabInfos &tabs = parentTabs ? merged : own;
    AnsiString s;
    for (rtl::Integer i = 0; i < tabs.GetCount(); ++i) {
        const TVDTabInfo &tab = tabs.GetItem(i);
        // With parent stops at 36 and 72 and own stops at 72 and 108, the merged list clears 36
        // and writes 72 and 108 in full. A stop at or before minAllowedTabPos is cleared even when
        // it is the style's own.
        const bool clear = tab.GetPosition() <= minAllowedTabPos ||
                           (parentTabs && own.Find(tab.GetPosition()) < 0);
        s += TabEntry(tab, clear, vdStyle);
    }
    return s.empty() ? s : "<w:tabs>" + s + "</w:tabs>";
}

} // namespace

// In the order of the schema's paragraph properties (ECMA-376 Part 1, CT_PPrBase).
AnsiString TCustomVDParaInfo::GetOOXMLStr(const TVDStyle &vdStyle, TVDStyleLength minAllowedTabPos,
                                          const TVDTabInfos *parentTabs,
                                          TVDParaInfoProperties properties) const {
    const TVDParaInfoProperties p = properties;
    AnsiString s = KeepElements(*this, p);
    s += BorderElements(GetBorder(), p, vdStyle);
    if (p.Contains(vdpiBackground_Color)) {
        s += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" +
             ColorToOOXMLStr(GetBackground().Color, true) + "\"/>";
    }
    if (p.Contains(vdpiTabs)) {
        s += TabElements(GetTabs(), minAllowedTabPos, parentTabs, vdStyle);
    }
    // The option is stated in the negative and the element in the positive, hence the inversion.
    if (p.Contains(vdpiNoWrap)) {
        s += GetOOXMLBoolProp("wordWrap", !GetOptions().Contains(vdpaoNoWrap));
    }
    if (p.Contains(vdpiBiDiMode)) {
        s += GetOOXMLBoolProp("bidi", GetBiDiMode() == vdbdRightToLeft);
    }
    s += SpacingElement(*this, p, vdStyle);
    s += IndentElement(*this, p, vdStyle);
    // In a right-to-left paragraph "left" is the side where lines start (the right one) and
    // "right" the other: the alignment is the side the text stands at, so they swap there. Such a
    // paragraph without w:jc stands at its start, so its alignment comes with its direction.
    const bool mirrored = GetBiDiMode() == vdbdRightToLeft;
    if (p.Contains(vdpiAlignment) || (mirrored && p.Contains(vdpiBiDiMode))) {
        // Indexed by alignment; the two tables differ in their first two entries. A left-aligned
        // paragraph gives "left", or "right" when it runs right to left.
        static constexpr const char *kJc[] = {"left", "right", "center", "both", "distribute"};
        static constexpr const char *kJcMirrored[] = {"right", "left", "center", "both",
                                                      "distribute"};
        s += GetOOXMLStrProp("jc", (mirrored ? kJcMirrored : kJc)[GetAlignment()]);
    }
    // Level 9 is body text: a style without the outline level of its base says so.
    if (p.Contains(vdpiOutlineLevel)) {
        // Levels in the file count from 0, so outline level 1 is written as 0 and level 3 as 2.
        s += GetOOXMLIntProp("outlineLvl", IsHeading(9) ? GetOutlineLevel() - 1 : 9);
    }
    return s;
}

} // namespace vizivodu
