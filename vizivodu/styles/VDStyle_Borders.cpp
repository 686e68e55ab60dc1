// Paragraph borders, backgrounds and tab stops.
#include "vizivodu/styles/VDStyle_Borders.h"

#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Canvas_p.h"

#include "platform/rtl/ScopeExit.h"

#include <algorithm>

namespace vizivodu {

namespace {

// The sides of a mask of paragraph properties, from the mask's members for left, top, right
// and bottom (in that order of the enumeration).
TVDSides SidesOf(TVDParaInfoProperties props, TVDParaInfoProperty left) {
    TVDSides sides;
    // The index i steps through both enumerations together: with vdpiBorder_BO_Left as left, i = 2
    // tests the property two places after it and includes TVDSide(2), the right side. The four
    // properties of each such group must therefore stay consecutive and in the order of TVDSide.
    for (int i = 0; i < 4; ++i) {
        if (props.Contains(TVDParaInfoProperty(left + i))) {
            sides.Include(TVDSide(i));
        }
    }
    return sides;
}

// The border colour under a colour mode: the black-and-white modes draw black.
TColor BorderColorForMode(TColor color, TVDColorMode mode) {
    if (mode == vdcmBlackAndWhite || mode == vdcmBlackOnWhite) {
        return gfx::clBlack;
    }
    // In the remaining modes a border follows the rule for text colours, while
    // TVDBackgroundRect::Draw uses the one for background colours.
    return GetTextColorForMode(color, mode);
}

} // namespace

// ---- TVDRect ------------------------------------------------------------------------------

void TVDRect::AssignValidProperties(const TVDRect &source, TVDSides sides) {
    // Sides outside the mask keep their current value, so an empty mask changes nothing.
    if (sides.Contains(vdsLeft)) {
        Left = source.Left;
    }
    if (sides.Contains(vdsTop)) {
        Top = source.Top;
    }
    if (sides.Contains(vdsRight)) {
        Right = source.Right;
    }
    if (sides.Contains(vdsBottom)) {
        Bottom = source.Bottom;
    }
}

void TVDRect::SetAll(TVDStyleLength value) {
    Left = Top = Right = Bottom = value;
}

// Copies the four lengths as they are, with no conversion to pixels: the result is in the units of
// this object.
void TVDRect::AssignToRect(rtl::TRect &rect) const {
    rect = rtl::Rect(Left, Top, Right, Bottom);
}

// Takes the maximum side by side, again without converting units, so both operands must use the
// same one. For example, (5, 5, 5, 5) combined with lengths (3, 8, 0, 6) becomes (5, 8, 5, 6).
void TVDRect::AssignToRectIfGreater(rtl::TRect &rect) const {
    rect.Left = std::max(rect.Left, Left);
    rect.Top = std::max(rect.Top, Top);
    rect.Right = std::max(rect.Right, Right);
    rect.Bottom = std::max(rect.Bottom, Bottom);
}

// Moves each edge outwards by its own length, converted to pixels. With Left worth 5 pixels, a
// left edge at 100 goes to 95. With Left worth -5 it goes to 105 if negative values are allowed,
// and otherwise stays at 100.
void TVDRect::InflateRect(rtl::TRect &rect, const TVDStyle &vdStyle,
                          bool allowNegativeValues) const {
    auto px = [&](TVDStyleLength v) {
        const int32_t p = vdStyle.GetAsPixels(v);
        return allowNegativeValues ? p : ClampToNonNegative(p);
    };
    rect.Left -= px(Left);
    rect.Top -= px(Top);
    rect.Right += px(Right);
    rect.Bottom += px(Bottom);
}

// Device counterpart of InflateRect. Left and Right are converted with the horizontal resolution
// and Top and Bottom with the vertical one, because a device may have different resolutions on the
// two axes.
void TVDRect::InflateRectSaD(rtl::TRect &rect, const TVDStyle &vdStyle, PVDScreenAndDevice sad,
                             bool allowNegativeValues) const {
    auto clamp = [&](int32_t p) { return allowNegativeValues ? p : ClampToNonNegative(p); };
    rect.Left -= clamp(vdStyle.GetAsDevicePixelsX(Left, sad));
    rect.Top -= clamp(vdStyle.GetAsDevicePixelsY(Top, sad));
    rect.Right += clamp(vdStyle.GetAsDevicePixelsX(Right, sad));
    rect.Bottom += clamp(vdStyle.GetAsDevicePixelsY(Bottom, sad));
}

bool TVDRect::IsEqual(const TVDRect &value) const {
    // An empty set of sides to ignore makes this a full comparison, so the rule for comparing
    // sides is kept in one place.
    return IsEqualIgnoring(value, {});
}

bool TVDRect::IsAllEqual(TVDStyleLength value) const {
    return Left == value && Top == value && Right == value && Bottom == value;
}

bool TVDRect::IsEqualIgnoring(const TVDRect &value, TVDSides ignore) const {
    return (ignore.Contains(vdsLeft) || Left == value.Left) &&
           (ignore.Contains(vdsTop) || Top == value.Top) &&
           (ignore.Contains(vdsRight) || Right == value.Right) &&
           (ignore.Contains(vdsBottom) || Bottom == value.Bottom);
}

// Adds up the four per-side similarities and divides only the sum, in integer arithmetic, so small
// contributions are not lost to rounding side by side. The divisor must not be zero.
int32_t TVDRect::SimilarityValue(const TVDRect &value, int32_t weight, int32_t divisor) const {
    return (GetIntSimilarity(Left, value.Left, weight) + GetIntSimilarity(Top, value.Top, weight) +
            GetIntSimilarity(Right, value.Right, weight) +
            GetIntSimilarity(Bottom, value.Bottom, weight)) /
           divisor;
}

void TVDRect::ConvertToDifferentUnits(const TVDStyle *vdStyle, TVDStyleUnits newUnits) {
    Left = TVDStyle::GetAsDifferentUnits(vdStyle, Left, newUnits);
    Top = TVDStyle::GetAsDifferentUnits(vdStyle, Top, newUnits);
    Right = TVDStyle::GetAsDifferentUnits(vdStyle, Right, newUnits);
    Bottom = TVDStyle::GetAsDifferentUnits(vdStyle, Bottom, newUnits);
}

// ---- TVDBooleanRect -----------------------------------------------------------------------

void TVDBooleanRect::AssignValidProperties(const TVDBooleanRect &source, TVDSides sides) {
    if (sides.Contains(vdsLeft)) {
        Left = source.Left;
    }
    if (sides.Contains(vdsTop)) {
        Top = source.Top;
    }
    if (sides.Contains(vdsRight)) {
        Right = source.Right;
    }
    if (sides.Contains(vdsBottom)) {
        Bottom = source.Bottom;
    }
}

void TVDBooleanRect::SetValues(bool aLeft, bool aTop, bool aRight, bool aBottom) {
    Left = aLeft;
    Top = aTop;
    Right = aRight;
    Bottom = aBottom;
}

void TVDBooleanRect::GetValues(bool &aLeft, bool &aTop, bool &aRight, bool &aBottom) const {
    aLeft = Left;
    aTop = Top;
    aRight = Right;
    aBottom = Bottom;
}

bool TVDBooleanRect::IsEqual(const TVDBooleanRect &value) const {
    // As in TVDRect, nothing is ignored, so all four flags must match.
    return IsEqualIgnoring(value, {});
}

bool TVDBooleanRect::IsEqual2(bool aLeft, bool aTop, bool aRight, bool aBottom) const {
    return Left == aLeft && Top == aTop && Right == aRight && Bottom == aBottom;
}

bool TVDBooleanRect::IsAllEqual(bool value) const {
    return IsEqual2(value, value, value, value);
}

bool TVDBooleanRect::IsEqualIgnoring(const TVDBooleanRect &value, TVDSides ignore) const {
    return (ignore.Contains(vdsLeft) || Left == value.Left) &&
           (ignore.Contains(vdsTop) || Top == value.Top) &&
           (ignore.Contains(vdsRight) || Right == value.Right) &&
           (ignore.Contains(vdsBottom) || Bottom == value.Bottom);
}

// ---- TVDBorder ----------------------------------------------------------------------------

TVDBorder::TVDBorder(std::unique_ptr<TVDRect> borderOffsets)
    : FBorderOffsets(borderOffsets ? std::move(borderOffsets) : std::make_unique<TVDRect>()) {}

// The constructor replaces a null argument by a new TVDRect, which is why FBorderOffsets is
// dereferenced without a check here and in the other methods. All sides become visible, yet
// nothing is drawn until Style is changed from vdbNone.
void TVDBorder::Reset() {
    FBorderOffsets->SetAll(0);
    VisibleBorders.SetAll(true);
    Style = vdbNone;
    Color = gfx::clWindowText;
    Width = 1;
    InternalWidth = 1;
}

void TVDBorder::Assign(const TVDBorder &source) {
    Width = source.Width;
    Style = source.Style;
    Color = source.Color;
    InternalWidth = source.InternalWidth;
    VisibleBorders.Assign(source.VisibleBorders);
    // Copies into the existing rectangle object instead of replacing it: each border goes on
    // owning the TVDRect it was constructed with.
    FBorderOffsets->Assign(*source.FBorderOffsets);
}

// Thickness of one side, with all its lines and the gaps between them, in the units of Width. With
// Width 2 and InternalWidth 3, a double border gives 7, a triple one 12 and either thick style 9.
// It must agree with the line count and thickness used in DoDraw.
TVDStyleLength TVDBorder::GetTotalWidth() const {
    switch (Style) {
    case vdbNone:
        return 0;
    case vdbSingle:
        return Width;
    case vdbDouble:
        return 2 * Width + InternalWidth;
    case vdbTriple:
        return 3 * Width + 2 * InternalWidth;
    case vdbThickInside:
    case vdbThickOutside:
        // One line of double width plus one of normal width, with a single gap; which of them is
        // the outer one does not affect the total.
        return 3 * Width + InternalWidth;
    }
    return 0;
}

bool TVDBorder::IsEqual(const TVDBorder &value) const {
    return Style == value.Style && Color == value.Color && Width == value.Width &&
           InternalWidth == value.InternalWidth && FBorderOffsets->IsEqual(*value.FBorderOffsets) &&
           VisibleBorders.IsEqual(value.VisibleBorders);
}

// A property in ignoreList counts as equal whatever its values are. The offsets and the visibility
// flags are ignored side by side, so ignoring the left offset still compares the other three.
bool TVDBorder::IsEqual_Para(const TVDBorder &value, TVDParaInfoProperties ignoreList) const {
    auto same = [&](TVDParaInfoProperty p, bool equal) { return ignoreList.Contains(p) || equal; };
    return same(vdpiBorder_Color, Color == value.Color) &&
           same(vdpiBorder_Style, Style == value.Style) &&
           same(vdpiBorder_Width, Width == value.Width) &&
           same(vdpiBorder_InternalWidth, InternalWidth == value.InternalWidth) &&
           FBorderOffsets->IsEqualIgnoring(*value.FBorderOffsets,
                                           SidesOf(ignoreList, vdpiBorder_BO_Left)) &&
           VisibleBorders.IsEqualIgnoring(value.VisibleBorders,
                                          SidesOf(ignoreList, vdpiBorder_Vis_Left));
}

// Counterpart of IsEqual_Para: here the set names the properties to copy, and there the ones to
// skip. Whatever is not in validProperties keeps its value in this object.
void TVDBorder::AssignValidProperties(const TVDBorder &source,
                                      TVDParaInfoProperties validProperties) {
    if (validProperties.Contains(vdpiBorder_Color)) {
        Color = source.Color;
    }
    if (validProperties.Contains(vdpiBorder_Style)) {
        Style = source.Style;
    }
    if (validProperties.Contains(vdpiBorder_Width)) {
        Width = source.Width;
    }
    if (validProperties.Contains(vdpiBorder_InternalWidth)) {
        InternalWidth = source.InternalWidth;
    }
    FBorderOffsets->AssignValidProperties(*source.FBorderOffsets,
                                          SidesOf(validProperties, vdpiBorder_BO_Left));
    VisibleBorders.AssignValidProperties(source.VisibleBorders,
                                         SidesOf(validProperties, vdpiBorder_Vis_Left));
}

// Scores how alike two borders are, higher meaning closer. Each side is scored by whether it is
// drawn in both, in one or in neither; colour, widths and style then count once for each side
// drawn in both. The parameter wht divides the weights in integer arithmetic, so it must not be
// zero, and a value above 1000 turns them all into 0.
int32_t TVDBorder::SimilarityValue(const TVDBorder &value, int32_t wht) const {
    const bool visible[4] = {VisibleBorders.Left, VisibleBorders.Top, VisibleBorders.Right,
                             VisibleBorders.Bottom};
    const bool otherVisible[4] = {value.VisibleBorders.Left, value.VisibleBorders.Top,
                                  value.VisibleBorders.Right, value.VisibleBorders.Bottom};
    const TVDStyleLength offsets[4] = {FBorderOffsets->Left, FBorderOffsets->Top,
                                       FBorderOffsets->Right, FBorderOffsets->Bottom};
    const TVDStyleLength otherOffsets[4] = {value.FBorderOffsets->Left, value.FBorderOffsets->Top,
                                            value.FBorderOffsets->Right,
                                            value.FBorderOffsets->Bottom};
    int32_t sidesScore = 0;
    int32_t inBoth = 0;
    for (int i = 0; i < 4; ++i) {
        // A side counts as present only if it would be drawn, so a visibility flag under vdbNone
        // has no effect. Two borders of style vdbNone therefore score 4 * 20000 = 80000 even if
        // their flags or colours differ.
        const bool present = Style != vdbNone && visible[i];
        const bool otherPresent = value.Style != vdbNone && otherVisible[i];
        if (present && otherPresent) {
            ++inBoth;
            sidesScore += GetIntSimilarity(offsets[i], otherOffsets[i], 100 / wht);
        } else if (present || otherPresent) {
            // A side drawn in only one of the two costs as much as agreement on an absent side
            // earns: four sides against none give -80000.
            sidesScore -= 20000;
        } else {
            sidesScore += 20000;
        }
    }
    int32_t score = 0;
    // With no side in common, colour, widths and style are left out, since they would not describe
    // anything drawn in both borders.
    if (inBoth > 0) {
        score = inBoth * (GetColorSimilarity(Color, value.Color, 3333, 3000) +
                          GetIntSimilarity(Width, value.Width, 1000 / wht) +
                          GetIntSimilarity(InternalWidth, value.InternalWidth, 1000 / wht) +
                          (Style == value.Style ? 1000 : 0));
    }
    return score + sidesScore;
}

// GetTotalWidth adds Width and InternalWidth, so these must change units together, along with the
// offsets.
void TVDBorder::ConvertToDifferentUnits(const TVDStyle *vdStyle, TVDStyleUnits newUnits) {
    FBorderOffsets->ConvertToDifferentUnits(vdStyle, newUnits);
    Width = TVDStyle::GetAsDifferentUnits(vdStyle, Width, newUnits);
    InternalWidth = TVDStyle::GetAsDifferentUnits(vdStyle, InternalWidth, newUnits);
}

void TVDBorder::Draw(const rtl::TRect &rect, gfx::TCanvas &canvas, const TVDStyle &vdStyle,
                     TVDGraphicInterface &graphicInterface) const {
    if (Style == vdbNone) {
        return;
    }
    // Works on a copy, so the caller's rectangle is not moved by the offsets.
    rtl::TRect r = rect;
    FBorderOffsets->InflateRect(r, vdStyle, AllowNegativeOffsets());
    const int32_t w = vdStyle.GetAsPixels(Width);
    const int32_t iw = vdStyle.GetAsPixels(InternalWidth);
    // The widths are given in the order WX, WY, IX, IY: line width on both axes, then gap width on
    // both axes. Here one pixel size serves both.
    DoDraw(r, canvas, {w, w, iw, iw}, Color, graphicInterface);
}

// Same steps as Draw, but with sizes converted separately for each axis and with the colour
// adapted to colorMode, where Draw uses Color unchanged.
void TVDBorder::DrawSaD(const rtl::TRect &rect, gfx::TCanvas &canvas, const TVDStyle &vdStyle,
                        PVDScreenAndDevice sad, TVDColorMode colorMode,
                        TVDGraphicInterface &graphicInterface) const {
    if (Style == vdbNone) {
        return;
    }
    rtl::TRect r = rect;
    FBorderOffsets->InflateRectSaD(r, vdStyle, sad, AllowNegativeOffsets());
    const TLineWidths widths{vdStyle.GetAsDevicePixelsX(Width, sad),
                             vdStyle.GetAsDevicePixelsY(Width, sad),
                             vdStyle.GetAsDevicePixelsX(InternalWidth, sad),
                             vdStyle.GetAsDevicePixelsY(InternalWidth, sad)};
    DoDraw(r, canvas, widths, BorderColorForMode(Color, colorMode), graphicInterface);
}

// Shared by Draw and DrawSaD, which have already excluded vdbNone, applied the offsets and
// converted the widths. Lines are filled as rectangles from the innermost outwards, with r holding
// the position of the next one.
void TVDBorder::DoDraw(rtl::TRect r, gfx::TCanvas &canvas, const TLineWidths &given, TColor color,
                       TVDGraphicInterface &graphicInterface) const {
    // A width or offset read from a file may be any 32-bit length: no canvas is this large, and
    // within these bounds the lines' rectangles stay within 32 bits.
    constexpr int32_t kFarthest = 1 << 29, kWidest = 1 << 20;
    const auto within = [](int32_t value, int32_t bound) {
        return std::clamp(value, -bound, bound);
    };
    // Clamping comes before any arithmetic on the edges. A coordinate is at most 2^29 and the
    // lines add only a few times 2^20, so even the distance between opposite edges stays near
    // 2^30.
    r = rtl::Rect(within(r.Left, kFarthest), within(r.Top, kFarthest), within(r.Right, kFarthest),
                  within(r.Bottom, kFarthest));
    const TLineWidths widths{within(given.WX, kWidest), within(given.WY, kWidest),
                             within(given.IX, kWidest), within(given.IY, kWidest)};
    // The right and bottom edges of r are inclusive, and the innermost line must lie just outside
    // them. For (10, 10, 100, 50) and a width of 1, r becomes (9, 9, 101, 51), and the lines
    // occupy row 9, row 51, column 9 and column 101. This meets the area filled by
    // TVDBackgroundRect::Draw without a gap.
    r.Inflate(1, 1);
    canvas::PrepareSolidFill(canvas, color);
    const int lines = Style == vdbSingle ? 1 : Style == vdbTriple ? 3 : 2;
    // The index k counts down from the innermost line to 1, the outermost. All styles other than
    // single and triple have two lines.
    for (int k = lines; k >= 1; --k) {
        // With two lines, k == 1 is the outer one and k == 2 the inner one, so each thick style
        // doubles exactly one of them.
        const bool thick =
            (k == 1 && Style == vdbThickOutside) || (k == 2 && Style == vdbThickInside);
        const int32_t h = thick ? 2 * widths.WY : widths.WY;
        const int32_t v = widths.WX == widths.WY ? h : (thick ? 2 * widths.WX : widths.WX);
        const auto [l, t, right, b] = r;
        // The horizontal and vertical bars both extend over the corners. A side thus keeps its
        // full length when its neighbours are hidden, and the corners are closed when they are
        // visible.
        if (VisibleBorders.Top) {
            graphicInterface.FillRect(canvas, rtl::Rect(l - v + 1, t - h + 1, right + v, t + 1));
        }
        if (VisibleBorders.Bottom) {
            graphicInterface.FillRect(canvas, rtl::Rect(l - v + 1, b, right + v, b + h));
        }
        if (VisibleBorders.Right) {
            graphicInterface.FillRect(canvas, rtl::Rect(right, t - h + 1, right + v, b + h));
        }
        if (VisibleBorders.Left) {
            graphicInterface.FillRect(canvas, rtl::Rect(l - v + 1, t - h + 1, l + 1, b + h));
        }
        // Moves outwards past the line just drawn and the gap after it. Continuing the example
        // with a gap of 1, r goes from (9, 9, 101, 51) to (7, 7, 103, 53), which leaves row 8
        // empty between the two top lines. Hidden sides take up the same space.
        r.Inflate(widths.IX + v, widths.IY + h);
    }
    canvas::ResetPenWidth(canvas);
}

// ---- TVDBackgroundRect --------------------------------------------------------------------

TVDBackgroundRect::TVDBackgroundRect(std::unique_ptr<TVDRect> borderOffsets)
    : FBorderOffsets(borderOffsets ? std::move(borderOffsets) : std::make_unique<TVDRect>()) {}

void TVDBackgroundRect::Reset() {
    FBorderOffsets->SetAll(0);
    Color = gfx::clNone;
    // The scale of Opacity runs up to 100000, which stands for fully opaque.
    Opacity = 100000;
}

void TVDBackgroundRect::Assign(const TVDBackgroundRect &source) {
    Color = source.Color;
    FBorderOffsets->Assign(*source.FBorderOffsets);
    Opacity = source.Opacity;
}

// Enlarges the caller's rectangle in place by the offsets. Draw does not apply them itself, so
// this method or PrepareDrawSaD has to be called first for the offsets to take effect.
void TVDBackgroundRect::PrepareDraw(rtl::TRect &rect, const TVDStyle &vdStyle) const {
    FBorderOffsets->InflateRect(rect, vdStyle, AllowNegativeOffsets());
}

void TVDBackgroundRect::PrepareDrawSaD(rtl::TRect &rect, const TVDStyle &vdStyle,
                                       PVDScreenAndDevice sad) const {
    FBorderOffsets->InflateRectSaD(rect, vdStyle, sad, AllowNegativeOffsets());
}

void TVDBackgroundRect::Draw(const rtl::TRect &rect, gfx::TCanvas &canvas, bool /*printing*/,
                             TVDColorMode colorMode, TVDGraphicInterface &graphicInterface,
                             bool useOpacity) const {
    // Nothing is painted, and the canvas is left untouched, without a colour, at zero opacity or
    // in either black-and-white mode. The opacity test applies even when useOpacity is false.
    if (Color == gfx::clNone || Opacity == 0 || colorMode == vdcmBlackAndWhite ||
        colorMode == vdcmBlackOnWhite) {
        return;
    }
    const TColor color = GetBackColorForMode(Color, colorMode);
    canvas::PrepareSolidFill(canvas, color);
    // The given rectangle includes its right and bottom edges.
    const rtl::TRect r = rtl::Rect(rect.Left, rect.Top, rect.Right + 1, rect.Bottom + 1);
    // Without useOpacity, any opacity other than 0 is painted as fully opaque.
    const uint8_t alpha = useOpacity ? OpacityToAlpha(Opacity) : 255;
    graphicInterface.FillRectAlpha(canvas, r, color, alpha);
    canvas::SolidPenClearBrush(canvas);
}

// True only strictly between the two ends: 0 paints nothing and 100000 hides what is behind it, so
// neither needs blending.
bool TVDBackgroundRect::IsSemitransparent() const {
    return Color != gfx::clNone && Opacity >= 1 && Opacity <= 99999;
}

bool TVDBackgroundRect::IsEqual(const TVDBackgroundRect &value) const {
    return Color == value.Color && Opacity == value.Opacity &&
           FBorderOffsets->IsEqual(*value.FBorderOffsets);
}

bool TVDBackgroundRect::IsEqual_Para(const TVDBackgroundRect &value,
                                     TVDParaInfoProperties ignoreList) const {
    return (ignoreList.Contains(vdpiBackground_Color) || Color == value.Color) &&
           (ignoreList.Contains(vdpiBackground_Opacity) || Opacity == value.Opacity) &&
           FBorderOffsets->IsEqualIgnoring(*value.FBorderOffsets,
                                           SidesOf(ignoreList, vdpiBackground_BO_Left));
}

void TVDBackgroundRect::AssignValidProperties(const TVDBackgroundRect &source,
                                              TVDParaInfoProperties validProperties) {
    if (validProperties.Contains(vdpiBackground_Color)) {
        Color = source.Color;
    }
    if (validProperties.Contains(vdpiBackground_Opacity)) {
        Opacity = source.Opacity;
    }
    FBorderOffsets->AssignValidProperties(*source.FBorderOffsets,
                                          SidesOf(validProperties, vdpiBackground_BO_Left));
}

// Here wht divides only the offsets' part of the score, as the divisor of
// TVDRect::SimilarityValue, and must not be zero. Colour and opacity are weighted independently of
// it.
int32_t TVDBackgroundRect::SimilarityValue(const TVDBackgroundRect &value, int32_t wht) const {
    return GetColorSimilarity(Color, value.Color, 10000, 50000) +
           GetIntSimilarity(Opacity, value.Opacity, 1000) +
           FBorderOffsets->SimilarityValue(*value.FBorderOffsets, 100, wht);
}

// ---- Tab stops ----------------------------------------------------------------------------

void TVDTabInfo::Assign(const rtl::TPersistent &source) {
    const auto *tab = dynamic_cast<const TVDTabInfo *>(&source);
    if (!tab) {
        // A source of another type is left to the base class to handle.
        TVDCollectionItem::Assign(source);
        return;
    }
    // Goes through SetPosition so that an owning collection is sorted again. The item may have a
    // different index afterwards, though it is still the same object.
    SetPosition(tab->FPosition);
    FAlign = tab->FAlign;
    FLeader = tab->FLeader;
}

UnicodeString TVDTabInfo::GetDisplayName() const {
    // Indexed directly by FAlign, so the words must follow the order of the alignment enumeration,
    // and a new alignment needs a new word here.
    static const char16_t *const AlignWords[] = {u"left", u"right", u"center"};
    UnicodeString name = AlignWords[FAlign];
    name += u" at ";
    name += rtl::Utf8ToUtf16(std::to_string(FPosition));
    if (!FLeader.empty()) {
        name += u" (";
        // Repeats the leader to show how it fills the space: a right tab at 720 with a dot as
        // leader reads "right at 720 (......)".
        for (int i = 0; i < 6; ++i) {
            name += FLeader;
        }
        name += u")";
    }
    return name;
}

bool TVDTabInfo::IsEqual(const TVDTabInfo &value) const {
    return FPosition == value.FPosition && FAlign == value.FAlign && FLeader == value.FLeader;
}

// Alignment and leader add fixed amounts for an exact match, while the position's weight is 200 /
// wht in integer arithmetic: 66 for a wht of 3. Zero is not allowed.
int32_t TVDTabInfo::SimilarityValue(const TVDTabInfo &value, int32_t wht) const {
    return GetIntSimilarity(FPosition, value.FPosition, 200 / wht) +
           (FAlign == value.FAlign ? 100 : 0) + (FLeader == value.FLeader ? 50 : 0);
}

// Stores the position and keeps the owning list in ascending order. With stops at 10, 20 and 30,
// moving the first to 25 gives 20, 25, 30 and changes its index from 0 to 1, so an index obtained
// earlier may no longer be right.
void TVDTabInfo::SetPosition(TVDStyleLength value) {
    if (value == FPosition) {
        return;
    }
    FPosition = value;
    // The cast gives null for a stop that belongs to no collection, and then only the value is
    // stored.
    if (auto *tabs = dynamic_cast<TVDTabInfos *>(GetCollection())) {
        const rtl::TUpdateScope update(*tabs);
        tabs->SortTabs();
    }
}

TVDTabInfos::TVDTabInfos()
    : TVDCollection([](TVDCollection *c) { return std::make_unique<TVDTabInfo>(c); }) {}

TVDTabInfo &TVDTabInfos::Add() {
    // The cast holds because the factory passed in the constructor creates TVDTabInfo items.
    return static_cast<TVDTabInfo &>(*TVDCollection::Add());
}

void TVDTabInfos::SortTabs() {
    SortItems([](const TVDCollectionItem *a, const TVDCollectionItem *b) {
        const TVDStyleLength pa = static_cast<const TVDTabInfo *>(a)->GetPosition();
        const TVDStyleLength pb = static_cast<const TVDTabInfo *>(b)->GetPosition();
        // Compares instead of subtracting, since the difference of two distant positions could
        // overflow and reverse the order.
        return pa < pb ? -1 : pa > pb ? 1 : 0;
    });
}

// Binary search, valid only while the stops are in ascending order. Returns an index, or -1 if no
// stop is at exactly this position; an empty list gives -1 at once because high starts at -1.
// Among equal positions, any one of them may be returned.
Integer TVDTabInfos::Find(TVDStyleLength position) const {
    Integer low = 0;
    Integer high = GetCount() - 1;
    while (low <= high) {
        const Integer middle = low + (high - low) / 2;
        const TVDStyleLength p = GetItem(middle).GetPosition();
        if (p == position) {
            return middle;
        }
        if (p < position) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return -1;
}

bool TVDTabInfos::IsEqual(const TVDTabInfos &value) const {
    if (GetCount() != value.GetCount()) {
        return false;
    }
    // Stops are compared index by index, which relies on both lists being sorted.
    for (Integer i = 0; i < GetCount(); ++i) {
        if (!GetItem(i).IsEqual(value.GetItem(i))) {
            return false;
        }
    }
    return true;
}

// Keeps only the stops that value also has with the same position, alignment and leader. The
// search runs in value, so that list must be sorted.
void TVDTabInfos::Intersect(const TVDTabInfos &value) {
    // Runs backwards so that a deletion shifts only stops that have already been examined.
    for (Integer i = GetCount() - 1; i >= 0; --i) {
        const Integer j = value.Find(GetItem(i).GetPosition());
        if (j < 0 || !GetItem(i).IsEqual(value.GetItem(j))) {
            Delete(i);
        }
    }
}

// Merges by position: a stop of source overwrites the alignment and leader of one already at its
// position, and is added otherwise. Stops found only in this list remain.
void TVDTabInfos::AddFrom(const TVDTabInfos &source) {
    for (Integer i = 0; i < source.GetCount(); ++i) {
        const TVDTabInfo &tab = source.GetItem(i);
        const Integer j = Find(tab.GetPosition());
        (j >= 0 ? GetItem(j) : Add()).Assign(tab);
    }
    // A stop added at position 0 keeps its place at the end (its position did not change):
    // put it in order, so that Find keeps working.
    SortTabs();
}

// The list holds tab positions, not indexes, so earlier deletions do not invalidate later entries.
// Positions without a stop are skipped.
void TVDTabInfos::DeleteList(const TVDIntegerList &positions) {
    for (Integer position : positions) {
        const Integer i = Find(position);
        if (i >= 0) {
            Delete(i);
        }
    }
}

// Pairs stops by index, not by position, and scores the pairs that both lists can supply.
int32_t TVDTabInfos::SimilarityValue(const TVDTabInfos &value, int32_t wht) const {
    const Integer n = GetCount();
    const Integer m = value.GetCount();
    const Integer k = std::min(n, m);
    int32_t score = 0;
    for (Integer i = 0; i < k; ++i) {
        score += GetItem(i).SimilarityValue(value.GetItem(i), wht);
    }
    // The count terms amount to -400 for each unpaired stop: for 3 stops against 1, 800 - 1200 -
    // 400 = -800. Lists of equal length lose nothing.
    return score + 800 * k - 400 * n - 400 * m;
}

void TVDTabInfos::ConvertToDifferentUnits(const TVDStyle *vdStyle, TVDStyleUnits newUnits) {
    {
        const rtl::TUpdateScope update(*this);
        for (Integer i = 0; i < GetCount(); ++i) {
            TVDTabInfo &tab = GetItem(i);
            // Writes the field directly, because SetPosition would sort during the loop, and a
            // stop moved to another index could then be converted twice or missed.
            tab.FPosition = TVDStyle::GetAsDifferentUnits(vdStyle, tab.FPosition, newUnits);
        }
    }
    // The direct writes bypass sorting, so the order that Find depends on is established here,
    // once all positions are in the new units.
    SortTabs();
}

} // namespace vizivodu
