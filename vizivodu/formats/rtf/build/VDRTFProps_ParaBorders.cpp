// RTF to document: a paragraph's borders, background, options, line spacing and tab stops as
// paragraph-style values (for body paragraphs and for the style sheet's templates alike).
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vizivodu {

namespace {

// Border widths come from the file: products and sums are taken in 64 bits and clamped.
int32_t ClampTw(int64_t tw) {
    return int32_t(std::clamp<int64_t>(tw, INT32_MIN, INT32_MAX));
}

// Fractions of a width, such as tw / 3.0, become whole twips here, before the conversion to style
// units.
int32_t RoundTw(double tw) {
    return ClampTw(rtl::Round(tw));
}

// Paragraph styles get only left, right and centre from here. A decimal stop becomes a right one,
// so the end of a number sits at the stop instead of its decimal point; every other kind falls
// back to left.
TVDTabAlign TabAlign(TVDRTFTabAlign align) {
    switch (align) {
    case rtf_tab_Right:
    case rtf_tab_Decimal:
        return vdtaRight;
    case rtf_tab_Center:
        return vdtaCenter;
    default:
        return vdtaLeft;
    }
}

const char16_t *TabLeader(TVDRTFTabLeader leader) {
    static constexpr const char16_t *leaders[] = {u"", u".", u"\u00B7", u"-", u"_", u"="};
    // The enum value is the index, so the table must keep the order of TVDRTFTabLeader. The cast
    // to size_t turns a negative value into a huge one, and an unlisted leader of either sign
    // gives the empty string, the same as no leader.
    return size_t(leader) < std::size(leaders) ? leaders[leader] : u"";
}

// In 64 bits: the widths come from the file.
int64_t BorderThickness(TVDBorderStyle style, int64_t width, int64_t internal) {
    // Width is one thin line and internal one gap, so a triple border has two gaps, and the
    // thick-and-thin pairs count as three widths with a single gap. A double border of width 2 and
    // gap 3 is 2 * 2 + 3 = 7 thick. No border gives 0.
    switch (style) {
    case vdbSingle:
        return width;
    case vdbDouble:
        return 2 * width + internal;
    case vdbTriple:
        return 3 * width + 2 * internal;
    case vdbThickInside:
    case vdbThickOutside:
        return 3 * width + internal;
    default:
        return 0;
    }
}

} // namespace

// Sets all three outputs for each type. The line width is converted to the sheet's units first,
// and most gaps are then worked out from that converted width, so line and gap keep their
// proportion after rounding in a coarse unit.
void TVDRTFReaderProperties::ConvertBorderType(TVDRTFBorderType type, int32_t widthTw,
                                               bool rightOrBottom, const TVDStyle &vdStyle,
                                               TVDBorderStyle &style, TVDStyleLength &internalWidth,
                                               TVDStyleLength &width) {
    auto w = [&](int64_t tw) { return vdStyle.TwipsToUnits(ClampTw(tw)); };
    // The thick and thin types are mirrored between opposite sides: ThickThin is thick outside on
    // the left and top but thick inside on the right and bottom.
    const TVDBorderStyle thick = rightOrBottom ? vdbThickInside : vdbThickOutside;
    const TVDBorderStyle thin = rightOrBottom ? vdbThickOutside : vdbThickInside;
    const int64_t tw = widthTw;
    // Cases that set only the width rely on these two values and come out as a single line without
    // a gap.
    internalWidth = 0;
    style = vdbSingle;
    auto withInternal = [&](TVDBorderStyle s, TVDStyleLength v, int64_t internal) {
        style = s;
        width = v;
        // The gap arrives in style units already, so it is clamped here and not passed through w
        // again.
        internalWidth = TVDStyleLength(std::clamp<int64_t>(internal, INT32_MIN, INT32_MAX));
    };
    switch (type) {
    case rtf_brdr_None:
        style = vdbNone;
        width = 0;
        break;
    case rtf_brdr_DoubleThickness:
        // A style has no double-thickness kind, so this is a single line of twice the width; the
        // doubling is done in 64 bits and w clamps it.
        width = w(2 * tw);
        break;
    case rtf_brdr_Double:
    case rtf_brdr_DoubleWavy:
    case rtf_brdr_Triple: {
        const TVDStyleLength v = w(tw);
        withInternal(type == rtf_brdr_Triple ? vdbTriple : vdbDouble, v, 2 * int64_t(v) - 1);
        break;
    }
    case rtf_brdr_Hairline:
        // One style unit, whatever width the file gives.
        width = 1;
        break;
    case rtf_brdr_ThickThinSmall:
    case rtf_brdr_ThinThickSmall: {
        // In a sheet measured in twips, ThickThin of 30 gives lines of 15 and a gap of 15 + 8 =
        // 23. ThinThick of 40 gives 40 * 3 / 8 + 15 = 30 and a gap of 30 + 15 = 45.
        const TVDStyleLength v = type == rtf_brdr_ThickThinSmall
                                     ? w(RoundTw(tw / 2.0))
                                     : w(int64_t(RoundTw(tw * 3 / 8.0)) + 15);
        withInternal(type == rtf_brdr_ThickThinSmall ? thick : thin, v,
                     int64_t(v) + (int64_t(v) + 1) / 2);
        break;
    }
    case rtf_brdr_ThinThickThinSmall: {
        const TVDStyleLength v = w(RoundTw(tw / 3.0));
        withInternal(vdbTriple, v, 2 * int64_t(v) - 1);
        break;
    }
    case rtf_brdr_ThickThinMed:
    case rtf_brdr_ThinThickMed: {
        // The medium gap is one line width larger than the small one: a width of 30 twips gives
        // lines of 15 and a gap of 30 + 8 = 38.
        const TVDStyleLength v = w(RoundTw(tw / 2.0));
        withInternal(type == rtf_brdr_ThickThinMed ? thick : thin, v,
                     2 * int64_t(v) + (int64_t(v) + 1) / 2);
        break;
    }
    case rtf_brdr_ThinThickThinMed: {
        const TVDStyleLength v = w(RoundTw(tw / 2.0));
        withInternal(vdbTriple, v, 3 * int64_t(v) - 1);
        break;
    }
    case rtf_brdr_ThickThinLarge:
    case rtf_brdr_ThinThickLarge:
        // In the large types the lines stay at 15 twips and the file's width goes into the gap
        // instead: 30 gives a gap of 45 twips here, and of 30 in the triple form below.
        withInternal(type == rtf_brdr_ThickThinLarge ? thick : thin, w(15), w(tw + 15));
        break;
    case rtf_brdr_ThinThickThinLarge:
        withInternal(vdbTriple, w(15), w(tw));
        break;
    default:
        width = w(tw);
        break;
    }
}

TVDRTFReaderProperties::TParaBorderValues
TVDRTFReaderProperties::ConvertParaBorder(const TVDRTFParaProperties &pp) const {
    // Offsets stays unset when the paragraph has no border, and AssignRTFParaBorder takes that as
    // the sign to leave indents and spacing alone.
    TParaBorderValues result;
    if (!pp.HasBorder()) {
        return result;
    }
    const auto &sides = pp.FBorder->Sides;
    TVDRect rect;
    rect.Left = FVDStyle->TwipsToUnits(sides[rtf_side_Left].FSpaceTw);
    rect.Top = FVDStyle->TwipsToUnits(sides[rtf_side_Top].FSpaceTw);
    rect.Right = FVDStyle->TwipsToUnits(sides[rtf_side_Right].FSpaceTw);
    rect.Bottom = FVDStyle->TwipsToUnits(sides[rtf_side_Bottom].FSpaceTw);
    result.Offsets = rect;
    // A paragraph style has one line type for all its sides, so the first side with a border, in
    // the order top, left, bottom, right, speaks for the rest. Right is the fallback and needs no
    // test: if it has no border either, the result is simply vdbNone.
    TVDRTFSide source = rtf_side_Right;
    for (TVDRTFSide s : {rtf_side_Top, rtf_side_Left, rtf_side_Bottom}) {
        if (sides[s].FBorderType != rtf_brdr_None) {
            source = s;
            break;
        }
    }
    const TVDRTFBorderSide &side = sides[source];
    ConvertBorderType(side.FBorderType, side.FWidthTw,
                      source == rtf_side_Right || source == rtf_side_Bottom, *FVDStyle,
                      result.Style, result.InternalWidth, result.Width);
    // A border without \brdrcf is in the automatic colour (black), as one naming the colour
    // table's automatic entry is: as clNone it was drawn nowhere and left out of our RTF, though
    // our DOCX and other programs show it.
    result.Color = side.FColor == gfx::clNone ? gfx::clWindowText : side.FColor;
    return result;
}

// The border must be the one ConvertParaBorder returned for this same pp, as the sides are read
// from pp.FBorder whenever Offsets is set. The style's indents and spacing must already hold the
// RTF values, because they are read, enlarged and written back here; a second call would add the
// vertical offsets again.
void TVDRTFReaderProperties::AssignRTFParaBorder(const TVDRTFParaProperties &pp,
                                                 const TParaBorderValues &border,
                                                 TCustomVDParaInfo &style) const {
    if (border.Offsets) {
        // Offsets come with a border only.
        const auto &sides = pp.FBorder->Sides;
        // The border is drawn outside the text: the indents make room for it.
        const int64_t t = BorderThickness(border.Style, border.Width, border.InternalWidth) - 1;
        const TVDRect &r = *border.Offsets;
        // An indent only grows, and only as far as the border needs. With a thickness of 7, t is
        // 6: an offset of 10 raises an indent of 0 to 16, while an indent of 40 stays 40.
        const auto indent = [t](TVDStyleLength rtf, TVDStyleLength offset) {
            return TVDStyleLength(std::max<int64_t>(rtf, std::min<int64_t>(offset + t, INT32_MAX)));
        };
        style.SetLeftIndent(indent(style.GetLeftIndent(), r.Left));
        style.SetRightIndent(indent(style.GetRightIndent(), r.Right));
        // RTF's space above a bordered side lies outside the border and its spacing (our writer
        // takes the spacing off), where a paragraph style's holds them.
        const auto space = [&](TVDStyleLength rtf, TVDStyleLength offset, bool bordered) {
            // On a bordered side the offset is added to the RTF space, which counts as at least t.
            // With an offset of 10 and t of 6, a space of 20 becomes 30 and a space of 5 becomes
            // 16. An unbordered side follows the indent rule.
            return bordered ? TVDStyleLength(std::clamp<int64_t>(offset + std::max<int64_t>(rtf, t),
                                                                 INT32_MIN, INT32_MAX))
                            : indent(rtf, offset);
        };
        style.SetSpaceBefore(
            space(style.GetSpaceBefore(), r.Top, sides[rtf_side_Top].FBorderType != rtf_brdr_None));
        style.SetSpaceAfter(space(style.GetSpaceAfter(), r.Bottom,
                                  sides[rtf_side_Bottom].FBorderType != rtf_brdr_None));
    }
    if (!pp.HasBorder()) {
        return;
    }
    TVDBorder &b = style.GetBorder();
    b.Style = border.Style;
    b.Width = border.Width;
    b.InternalWidth = border.InternalWidth;
    b.Color = border.Color;
    const auto &sides = pp.FBorder->Sides;
    // This is where sides without a border are hidden again, after one side's type was taken for
    // all four. The arguments run left, top, right, bottom.
    b.VisibleBorders.SetValues(sides[rtf_side_Left].FBorderType != rtf_brdr_None,
                               sides[rtf_side_Top].FBorderType != rtf_brdr_None,
                               sides[rtf_side_Right].FBorderType != rtf_brdr_None,
                               sides[rtf_side_Bottom].FBorderType != rtf_brdr_None);
    if (border.Offsets) {
        b.GetBorderOffsets().Assign(*border.Offsets);
        // The background gets the same offsets, so its fill reaches as far as the border does.
        style.GetBackground().GetBorderOffsets().Assign(*border.Offsets);
    }
}

// Rounded, as the writers round the percentage back: truncated both ways, "\sl259\slmult1"
// lost a little at every save (256, 254, 252).
int32_t RTFLineSpacingPercent(int32_t sl) {
    // 240 stands for single spacing, so 360 gives 150 and 259 gives 107.9, rounded to 108. The
    // product is taken in 64 bits because a large value from the file times 100 would overflow.
    return int32_t(std::min<int64_t>(RoundQuotient(int64_t(sl) * 100, 240), MaxLineSpacingPercent));
}

void TVDRTFReaderProperties::AssignRTFParaLineSpacing(const TVDRTFParaProperties &pp,
                                                      TCustomVDParaInfo &style) const {
    const int32_t sl = pp.FLineSpacing;
    // A multiple of nothing (\sl0 then \slmult1) would give lines of no height: auto spacing.
    if (pp.FLineSpacingMulti && sl > 0) {
        style.SetLineSpacing(RTFLineSpacingPercent(sl));
    } else if (sl <= 0) {
        // A negative value is an exact height given by its magnitude. INT32_MIN has no positive
        // counterpart in 32 bits, so it is replaced before the negation.
        const TVDStyleLength height = FVDStyle->TwipsToUnits(sl == INT32_MIN ? INT32_MAX : -sl);
        // Zero, and exact heights of three pixels or less, end up as ordinary 100 percent spacing,
        // since lines that low would be unreadable.
        if (FVDStyle->GetAsPixels(height) > 3) {
            style.SetLineSpacingType(vdlsLineHeightExact);
            style.SetLineSpacing(height);
        } else {
            style.SetLineSpacingType(vdlsPercent);
            style.SetLineSpacing(100);
        }
    } else {
        // A positive value without the multiple flag is a minimum height, which taller lines may
        // exceed.
        style.SetLineSpacingType(vdlsLineHeightAtLeast);
        style.SetLineSpacing(FVDStyle->TwipsToUnits(sl));
    }
}

void TVDRTFReaderProperties::AssignRTFParaTabs(const TVDRTFParaProperties &pp,
                                               TCustomVDParaInfo &style) const {
    TVDTabInfos &tabs = style.GetTabs();
    // Stops already in the style are kept. The search uses the converted position, so two RTF
    // stops that fall on the same style unit become one, with the later one's alignment and
    // leader.
    for (const TVDRTFTab &t : pp.FTabs) {
        const TVDStyleLength position = FVDStyle->TwipsToUnits(t.FPositionTW);
        // Tab stops are distinct positions; a repeated \tx restates the stop.
        const int32_t existing = tabs.Find(position);
        TVDTabInfo &tab = existing >= 0 ? tabs.GetItem(existing) : tabs.Add();
        tab.SetPosition(position);
        tab.SetAlign(TabAlign(t.FAlign));
        tab.SetLeader(TabLeader(t.FLeader));
    }
}

void TVDRTFReaderProperties::AssignRTFParaOptions(const TVDRTFParaProperties &pp,
                                                  TCustomVDParaInfo &style) const {
    // The three options are cleared first so that the paragraph's own settings replace the
    // style's, while the other options pass through unchanged.
    TVDParaOptions options = style.GetOptions();
    options.Exclude(vdpaoKeepLinesTogether);
    options.Exclude(vdpaoKeepWithNext);
    options.Exclude(vdpaoWidowOrphanControl);
    if (pp.FKeepLinesTogether) {
        options.Include(vdpaoKeepLinesTogether);
    }
    if (pp.FKeepWithNext) {
        options.Include(vdpaoKeepWithNext);
    }
    // Widow control is asked of the reader and not read from pp directly, unlike the two options
    // above.
    if (FReader->GetWidowOrphanControl(pp)) {
        options.Include(vdpaoWidowOrphanControl);
    }
    style.SetOptions(options);
}

// How close a bordered paragraph is to a style: the border offsets, each side, and the tab
// stops.
int32_t TVDRTFReaderProperties::ParaBorderScore(const TVDRTFParaProperties &pp,
                                                const TParaInfo &s) const {
    const TVDStyle &sheet = *FVDStyle;
    const TParaBorderValues border = ConvertParaBorder(pp);
    // The paragraph must have a border: without one Offsets is empty and may not be dereferenced.
    const TVDRect &rect = *border.Offsets;
    const TVDBorder &b = s.GetBorder();
    const TVDRect &bo = b.GetBorderOffsets();
    const TVDRect &back = s.GetBackground().GetBorderOffsets();
    int32_t score = 0;
    // Each side is compared with both the border's and the background's offset, as
    // AssignRTFParaBorder writes the same value to both. Twips keep the score independent of the
    // sheet's units.
    auto offsets = [&](TVDStyleLength rtf, TVDStyleLength border, TVDStyleLength background) {
        score += GetIntSimilarity(sheet.GetAsTwips(rtf), sheet.GetAsTwips(border), 66) +
                 GetIntSimilarity(sheet.GetAsTwips(rtf), sheet.GetAsTwips(background), 66);
    };
    offsets(rect.Left, bo.Left, back.Left);
    offsets(rect.Top, bo.Top, back.Top);
    offsets(rect.Right, bo.Right, back.Right);
    offsets(rect.Bottom, bo.Bottom, back.Bottom);
    const auto &sides = pp.FBorder->Sides;
    const std::array<std::pair<TVDRTFSide, bool>, 4> order{
        {{rtf_side_Left, b.VisibleBorders.Left},
         {rtf_side_Top, b.VisibleBorders.Top},
         {rtf_side_Right, b.VisibleBorders.Right},
         {rtf_side_Bottom, b.VisibleBorders.Bottom}}};
    // Here every side is converted from its own type, whereas ConvertParaBorder lets one side
    // stand for all, so a style is judged by how well it fits each side.
    for (const auto &[side, visible] : order) {
        TVDBorderStyle style = vdbNone;
        TVDStyleLength internal = 0, width = 0;
        ConvertBorderType(sides[side].FBorderType, sides[side].FWidthTw,
                          side == rtf_side_Right || side == rtf_side_Bottom, sheet, style, internal,
                          width);
        const bool none = b.Style == vdbNone || !visible;
        // Two absent borders earn a fixed 20000, and a border present on one part only earns
        // nothing. When both exist, the same line style is worth just 1000 more than a different
        // one, so widths and colour count too.
        if (style == vdbNone) {
            score += none ? 20000 : 0;
        } else if (!none) {
            // Both widths are in the sheet's units already.
            score += GetIntSimilarity(width, b.Width, 66) +
                     GetIntSimilarity(internal, b.InternalWidth, 1000) +
                     GetColorSimilarity(b.Color, sides[side].FColor, 3333, 3000) +
                     (style == b.Style ? 6000 : 5000);
        }
    }
    // Tab stops are left out of the comparison when the sheet replaces tabs with spaces.
    if (sheet.GetSpacesInTab() > 0) {
        return score;
    }
    const TVDTabInfos &tabs = s.GetTabs();
    const int32_t rtfCount = int32_t(pp.FTabs.size()), count = tabs.GetCount();
    const int32_t n = std::min(rtfCount, count);
    // Stops are paired by index, not by position, so an extra stop at the front shifts every later
    // pair.
    for (int32_t i = 0; i < n; ++i) {
        const TVDRTFTab &t = pp.FTabs[size_t(i)];
        const TVDTabInfo &tab = tabs.GetItem(i);
        score += GetIntSimilarity(t.FPositionTW, sheet.GetAsTwips(tab.GetPosition()), 13);
        if (TabAlign(t.FAlign) == tab.GetAlign()) {
            score += 100;
        }
        if (TabLeader(t.FLeader) == tab.GetLeader()) {
            score += 50;
        }
    }
    // The count terms come to minus 400 for each unpaired stop: 3 stops against 1 give 800 - 400 -
    // 1200 = -800, and equal counts give 0.
    return score + n * 800 - count * 400 - rtfCount * 400;
}

} // namespace vizivodu
