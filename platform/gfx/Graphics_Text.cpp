// TCanvas text: the selected font realised in the font engine, GDI's metrics and extents in
// logical units, character placement, and ExtTextOut with alignment, escapement and advances.
//
// Rounding: a text's positions are the running sums of its unrounded advances (design units
// scaled to the font's em) plus the character extra, each rounded to the nearest logical unit.
// So the extent of every prefix, the advances handed to ExtTextOut and the places glyphs are
// drawn at agree, whatever device measures or draws them.
#include "platform/gfx/Graphics.h"

#include "platform/gfx/Canvas_p.h"
#include "platform/gfx/FontEngine.h"
#include "platform/gfx/TextShaping.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace gfx {

namespace {

constexpr double DefaultEm = 16; // lfHeight 0: 12 points at 96 pixels per inch

// Halves go up, so 2.5 gives 3 and -2.5 gives -2. The clamp comes before the cast because
// converting a double outside the int32_t range is undefined.
int32_t Round(double v) {
    return int32_t(std::clamp(std::floor(v + 0.5), -2147483648.0, 2147483647.0));
}

// The advances (font units) of text summed up to its first character that is not plain, whose
// index goes into stop (the text's length when all are plain).
int64_t PlainUnits(const TFontFace &face, std::u16string_view text, size_t &stop) {
    // The sum covers the whole text only when stop comes back equal to text.size(). Otherwise it
    // covers just the plain prefix, and Extents drops it and shapes the text.
    TCharInfoReader charInfo(face);
    int64_t units = 0;
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const TCharInfo &info = charInfo(text[i]);
        if (!info.Simple) {
            break;
        }
        units += info.Advance;
    }
    stop = i;
    return units;
}

// Texts shorter than this are placed whole however little of them the clip shows.
constexpr size_t LongestPlacedWhole = 4096;

// The running extents of text as Extents gives them, when each unit is a plain character of face
// (one glyph, left to right), kept for the last such long text on the thread: a window painted
// screen by screen draws the same line of a million characters on every screen. Null when a unit
// is not plain.
const std::vector<int32_t> *KeptPlainExtents(const TFontFace &face, double perUnit, int32_t extra,
                                             std::u16string_view text) {
    struct TKept {
        const TFontFace *Face = nullptr;
        double PerUnit = 0;
        int32_t Extra = 0;
        bool Plain = false;
        std::u16string Text;
        std::vector<int32_t> Ext;
    };
    thread_local TKept kept;
    // The text is compared by content and last, so a changed face, scale or extra is noticed
    // without touching the characters. A hit still reads the whole text but needs no character
    // lookups or rounding.
    if (kept.Face != &face || kept.PerUnit != perUnit || kept.Extra != extra || kept.Text != text) {
        // Clearing Face first means that if one of the allocations below throws, the half-filled
        // entry cannot match on the next call, since it is compared with the address of a real
        // face.
        kept.Face = nullptr; // empty until filled
        kept.Ext.resize(text.size());
        TCharInfoReader charInfo(face);
        int64_t units = 0;
        kept.Plain = true;
        for (size_t i = 0; i < text.size() && kept.Plain; ++i) {
            const TCharInfo &info = charInfo(text[i]);
            // The first character that is not plain ends the loop and leaves the rest of Ext
            // unfilled. The entry is still stored with Plain false, so asking again for the same
            // text gives null without another scan.
            kept.Plain = info.Simple;
            units += info.Advance;
            // With 1000-unit advances and perUnit 16/2048, the sums 7.8125, 15.625 and 23.4375
            // become extents 8, 16 and 23. The error of one rounding is not carried into the next.
            kept.Ext[i] = Round(double(units) * perUnit + double(extra) * double(i + 1));
        }
        kept.Text.assign(text);
        kept.PerUnit = perUnit;
        kept.Extra = extra;
        kept.Face = &face;
    }
    // The pointer leads into the thread's single entry, so it holds only until the next call on
    // this thread with other arguments.
    return kept.Plain ? &kept.Ext : nullptr;
}

// The units of a long plain text drawn at x from the left that the clip can show, with their
// advances (dx when given, else the font's) and the distance from the text's start to the first:
// a glyph may reach past its advance, so units within a few line heights of the clip count as
// shown. False when the text is not plain.
struct TShownUnits {
    size_t First = 0;
    int32_t Skipped = 0;
    std::vector<int32_t> Dx;
};

bool ShownUnits(const detail::TRealizedFont &font, int32_t extra, const TRect &clip,
                std::u16string_view text, const std::vector<int32_t> *dx, int32_t x,
                TShownUnits &shown) {
    const std::vector<int32_t> *ext =
        KeptPlainExtents(*font.Resolved.Face, font.Scale * font.WidthScale, extra, text);
    if (!ext) {
        return false;
    }
    // For example, with x 0, a clip from 1000 to 1500, a height of 16 and advances of 10, margin
    // is 64, from is 936 and to is 1564. Then First is 93, Skipped is 930, and 64 units are
    // returned, ending at 1570.
    const int64_t margin = 4 * int64_t(std::max(font.Metric.tmHeight, 1));
    // The sums are 64-bit because a clip edge and x of opposite sign can differ by more than an
    // int32_t holds.
    const int64_t from = int64_t(clip.Left) - x - margin, to = int64_t(clip.Right) - x + margin;
    // The extents are cumulative, so a unit's own advance is the difference from its predecessor.
    // Advances given by the caller are already per unit.
    const auto advance = [&](size_t i) {
        return dx ? (*dx)[i] : (*ext)[i] - (i == 0 ? 0 : (*ext)[i - 1]);
    };
    // Unit i spans from the sum of the advances before it to that sum and its own.
    size_t i = 0;
    int64_t at = 0;
    for (; i < text.size() && at + advance(i) <= from; ++i) {
        // Both scans need positions that never move back. With a negative advance a later unit
        // could return into the clip after an earlier one was skipped, so the caller must place
        // the whole text.
        if (advance(i) < 0) {
            return false;
        }
        at += advance(i);
    }
    // Advances from a file may sum past where a logical unit can lie.
    if (int64_t(x) + at > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    shown.First = i;
    shown.Skipped = int32_t(at);
    shown.Dx.clear();
    // Here at is the start of unit i, so the last unit taken is the one that reaches or crosses
    // the right limit.
    for (; i < text.size() && at < to; ++i) {
        if (advance(i) < 0) {
            return false;
        }
        at += advance(i);
        shown.Dx.push_back(advance(i));
    }
    return true;
}

TAffine Rotation(double radians) {
    // With y downward, a positive angle lifts the far end of the baseline: a quarter turn sends
    // (1, 0) to (0, -1). ExtTextOut moves the pen by the same convention.
    const double c = std::cos(radians), s = std::sin(radians);
    return {c, -s, s, c, 0, 0};
}

} // namespace

const detail::TRealizedFont &TCanvas::Realize() const {
    // FFontRealized promises that the front entry belongs to the current FLogFont. Code that
    // changes FLogFont has to clear the flag, or text is measured and drawn with the previous
    // font.
    if (FFontRealized) {
        return *FRealized.front();
    }
    for (auto it = FRealized.begin(); it != FRealized.end(); ++it) {
        if ((*it)->LogFont == FLogFont) {
            // This moves the match to the front and keeps the order of the others, so A B C D with
            // C found becomes C A B D. The list therefore stays sorted by latest use.
            std::rotate(FRealized.begin(), it, it + 1);
            FFontRealized = true;
            return *FRealized.front();
        }
    }
    constexpr size_t KeptFonts = 16;
    if (FRealized.size() >= KeptFonts) {
        // The back entry is the least recently used. References into it, such as one returned by
        // GetSelectedFont, end here, whereas reordering leaves references intact because the
        // entries are held by pointer.
        FRealized.pop_back();
    }
    auto font = std::make_unique<detail::TRealizedFont>();
    font->LogFont = FLogFont;
    font->Resolved = ResolveFace(FLogFont.lfFaceName, FLogFont.lfWeight, FLogFont.lfItalic != 0);
    const TFaceMetrics &m = font->Resolved.Face->GetMetrics();
    // The floor of 1 keeps the division below valid for a face whose ascent and descent sum to
    // zero.
    const double cell = std::max(1, m.WinAscent + m.WinDescent);
    // A negative lfHeight is the em size itself, while a positive one is the height of the whole
    // cell and must be converted. With 2048 units per em and a cell of 2560 units, lfHeight 20
    // gives an em of 16, and lfHeight -20 gives 20.
    font->Em = FLogFont.lfHeight < 0   ? -double(FLogFont.lfHeight)
               : FLogFont.lfHeight > 0 ? FLogFont.lfHeight * double(m.UnitsPerEm) / cell
                                       : DefaultEm;
    font->Scale = font->Em / m.UnitsPerEm;
    if (FLogFont.lfWidth != 0 && m.AvgCharWidth > 0) {
        // lfWidth asks for an average character width, so the stretch is that width over the
        // natural one. An average of 1024 units in a 2048-unit em is 8 at em 16, and lfWidth 12
        // then gives a WidthScale of 1.5.
        font->WidthScale = std::abs(FLogFont.lfWidth) / (m.AvgCharWidth * font->Scale);
    }
    TTextMetric &tm = font->Metric;
    tm.tmAscent = Round(m.WinAscent * font->Scale);
    // For a requested cell height the descent is the remainder, so tmHeight equals lfHeight
    // exactly. Rounding both parts could miss it: height 21 split evenly would become 11 and 11.
    tm.tmDescent =
        FLogFont.lfHeight > 0 ? FLogFont.lfHeight - tm.tmAscent : Round(m.WinDescent * font->Scale);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - Round(font->Em));
    // The hhea descender is negative below the baseline, so subtracting it adds its depth. Only
    // what this line height has beyond the Windows cell counts as external leading, and never less
    // than zero.
    const int32_t hheaHeight = m.HheaAscender - m.HheaDescender + m.HheaLineGap;
    tm.tmExternalLeading = std::max(0, Round((hheaHeight - cell) * font->Scale));
    tm.tmAveCharWidth = Round(m.AvgCharWidth * font->Scale * font->WidthScale);
    tm.tmMaxCharWidth = Round(m.MaxAdvance * font->Scale * font->WidthScale);
    // A weight of 0 in the log font means no preference, so the face's own weight class is
    // reported.
    tm.tmWeight = FLogFont.lfWeight > 0 ? FLogFont.lfWeight : m.WeightClass;
    const TDeviceCaps caps = FDevice->GetCaps();
    tm.tmDigitizedAspectX = caps.LogPixelsX;
    tm.tmDigitizedAspectY = caps.LogPixelsY;
    tm.tmFirstChar = char16_t(std::max<int>(0x1E, m.FirstChar));
    tm.tmLastChar = char16_t(m.LastChar);
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = FLogFont.lfItalic ? 1 : 0;
    tm.tmUnderlined = FLogFont.lfUnderline ? 1 : 0;
    tm.tmStruckOut = FLogFont.lfStrikeOut ? 1 : 0;
    // The fixed-pitch bit set means a variable pitch, as GDI has it.
    tm.tmPitchAndFamily =
        uint8_t(TMPF_TRUETYPE | TMPF_VECTOR | (m.FixedPitch ? 0 : TMPF_FIXED_PITCH));
    const bool symbol = font->Resolved.Face->IsSymbolFont();
    // A symbol face reports SYMBOL_CHARSET whatever was asked for, and DEFAULT_CHARSET is never
    // reported back as such.
    tm.tmCharSet = symbol                                  ? SYMBOL_CHARSET
                   : FLogFont.lfCharSet == DEFAULT_CHARSET ? RUSSIAN_CHARSET
                                                           : FLogFont.lfCharSet;
    // The horizontal em includes WidthScale and the vertical one does not, so users of the
    // selected font get the lfWidth stretch without computing it again.
    font->Selected = {font->Resolved.Face, font->Em * font->WidthScale, font->Em, font->Metric};
    FRealized.insert(FRealized.begin(), std::move(font));
    FFontRealized = true;
    return *FRealized.front();
}

TTextMetric TCanvas::GetTextMetrics() {
    return Realize().Metric;
}

bool TCanvas::GetOutlineTextMetrics(TOutlineTextMetric &otm) {
    const detail::TRealizedFont &font = Realize();
    const TFontFace &face = *font.Resolved.Face;
    const TFaceMetrics &m = face.GetMetrics();
    // Vertical measures use s and horizontal ones sx, because lfWidth stretches the font only
    // along the baseline.
    const double s = font.Scale, sx = font.Scale * font.WidthScale;
    otm = TOutlineTextMetric{};
    otm.otmTextMetrics = font.Metric;
    otm.otmfsSelection = m.FsSelection;
    otm.otmfsType = m.FsType;
    otm.otmsCharSlopeRise = m.CaretSlopeRise;
    otm.otmsCharSlopeRun = m.CaretSlopeRun;
    otm.otmItalicAngle = m.ItalicAngleTenths;
    otm.otmEMSquare = uint32_t(m.UnitsPerEm);
    otm.otmAscent = Round(m.TypoAscender * s);
    otm.otmDescent = Round(m.TypoDescender * s);
    // The clamp has to come before the cast, since a negative gap turned into uint32_t would
    // become a huge value.
    otm.otmLineGap = uint32_t(std::max(0, Round(m.TypoLineGap * s)));
    otm.otmsCapEmHeight = uint32_t(std::max(0, Round(m.CapHeight * s)));
    otm.otmsXHeight = uint32_t(std::max(0, Round(m.XHeight * s)));
    // Font coordinates grow upward, so the box's largest y goes in as the top and its smallest as
    // the bottom.
    otm.otmrcFontBox = {Round(m.BoxXMin * sx), Round(m.BoxYMax * s), Round(m.BoxXMax * sx),
                        Round(m.BoxYMin * s)};
    otm.otmMacAscent = Round(m.HheaAscender * s);
    otm.otmMacDescent = Round(m.HheaDescender * s);
    otm.otmMacLineGap = uint32_t(std::max(0, Round(m.HheaLineGap * s)));
    otm.otmusMinimumPPEM = m.LowestRecPPEM;
    otm.otmptSubscriptSize = {Round(m.SubscriptXSize * sx), Round(m.SubscriptYSize * s)};
    otm.otmptSubscriptOffset = {Round(m.SubscriptXOffset * sx), Round(m.SubscriptYOffset * s)};
    otm.otmptSuperscriptSize = {Round(m.SuperscriptXSize * sx), Round(m.SuperscriptYSize * s)};
    otm.otmptSuperscriptOffset = {Round(m.SuperscriptXOffset * sx),
                                  Round(m.SuperscriptYOffset * s)};
    otm.otmsStrikeoutSize = uint32_t(std::max(1, Round(m.StrikeoutSize * s)));
    otm.otmsStrikeoutPosition = Round(m.StrikeoutPosition * s);
    otm.otmsUnderscoreSize = std::max(1, Round(m.UnderlineThickness * s));
    otm.otmsUnderscorePosition = Round(m.UnderlinePosition * s);
    otm.otmpFamilyName = face.GetFamilyName();
    otm.otmpStyleName = face.GetStyleName();
    // A style that is empty or Regular leaves the family name alone, while any other is appended
    // after a space, as in the family name followed by Bold.
    otm.otmpFaceName =
        face.GetFamilyName() + (face.GetStyleName().empty() || face.GetStyleName() == u"Regular"
                                    ? rtl::UnicodeString()
                                    : u" " + face.GetStyleName());
    otm.otmpFullName = otm.otmpFaceName;
    return true;
}

uint32_t TCanvas::GetFontLanguageInfo() {
    // One test, whether the face has ligatures, switches all three flags on or off together.
    return Realize().Resolved.Face->HasLigatures() ? GCP_LIGATE | GCP_DIACRITIC | GCP_GLYPHSHAPE
                                                   : 0;
}

const TSelectedFont &TCanvas::GetSelectedFont() const {
    // The result is a reference into the realised font's cache entry, so it lasts no longer than
    // that entry does.
    return Realize().Selected;
}

bool TCanvas::ShapeInto(std::u16string_view text, bool rightToLeft, TShapedText &shaped) const {
    const detail::TRealizedFont &font = Realize();
    TShapeOptions options;
    options.Order = rightToLeft ? TReadingOrder::RightToLeft : TReadingOrder::LeftToRight;
    ShapeText(*font.Resolved.Face, text, options, shaped);
    return shaped.Reordered;
}

// The cumulative extent after each UTF-16 unit, or only the total when ext is null.
int64_t TCanvas::Extents(std::u16string_view text, std::vector<int32_t> *ext,
                         TShapedText *shapedOut) const {
    // The result is the rounded total, equal to the last element of ext when there is one. Two
    // quick paths serve plain left-to-right text. Right-to-left reading, a caller that wants the
    // shaped runs, or the first character that is not plain leads to full shaping below.
    const detail::TRealizedFont &font = Realize();
    const TFontFace &face = *font.Resolved.Face;
    const double perUnit = font.Scale * font.WidthScale;
    const bool rtl = (FTextAlign & TA_RTLREADING) != 0;
    if (ext) {
        ext->resize(text.size());
    }
    // Plain text: one table lookup per character.
    if (!rtl && !shapedOut && !ext) {
        size_t stop = 0;
        const int64_t units = PlainUnits(face, text, stop);
        // A plain text ends here. Otherwise the partial sum is dropped and the shaper starts again
        // from the first character, since shaping can depend on neighbours on both sides.
        if (stop == text.size()) {
            return text.empty() ? 0 : Round(units * perUnit + double(FCharExtra) * double(stop));
        }
    } else if (!rtl && !shapedOut) {
        int64_t units = 0;
        size_t i = 0;
        TCharInfoReader charInfo(face);
        for (; i < text.size(); ++i) {
            const TCharInfo &info = charInfo(text[i]);
            // The entries of ext written so far are provisional: the shaped loop below overwrites
            // every one of them.
            if (!info.Simple) {
                break;
            }
            units += info.Advance;
            (*ext)[i] = Round(units * perUnit + double(FCharExtra) * double(i + 1));
        }
        if (i == text.size()) {
            return text.empty() ? 0 : Round(units * perUnit + double(FCharExtra) * double(i));
        }
    }
    TShapedText local;
    TShapedText &shaped = shapedOut ? *shapedOut : local;
    ShapeInto(text, rtl, shaped);
    double sum = 0;
    int64_t starts = 0, last = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Shaped advances are fractions of an em, unlike the font units of the quick paths, so
        // they are scaled by Em rather than by perUnit.
        sum += shaped.Advances[i] * font.Em * font.WidthScale;
        // The character extra goes only to units that advance, so the later units of a ligature
        // get none. With advances 1, 0 and 0.5 em at em 16 and an extra of 2, the extents are 18,
        // 18 and 28.
        starts += shaped.Advances[i] != 0 ? 1 : 0;
        last = Round(sum + double(FCharExtra) * double(starts));
        if (ext) {
            (*ext)[i] = int32_t(last);
        }
    }
    return last;
}

TSize TCanvas::GetTextExtentPoint32(std::u16string_view text) {
    // The height is the font's line height, so it is reported even for an empty text, whose width
    // is 0.
    return {int32_t(Extents(text, nullptr, nullptr)), Realize().Metric.tmHeight};
}

TSize TCanvas::TextExtent(const rtl::UnicodeString &text) {
    return GetTextExtentPoint32(text);
}

TSize TCanvas::GetTextExtentExPoint(std::u16string_view text, int32_t maxExtent, int32_t *fit,
                                    std::vector<int32_t> *dx) {
    std::vector<int32_t> ext;
    Extents(text, &ext, nullptr);
    size_t count = ext.size();
    if (maxExtent >= 0) {
        // The count includes a prefix that ends exactly on the limit: extents 8, 16 and 23 give 2
        // for a limit of 16 and 1 for 15. The binary search relies on extents that do not
        // decrease. A negative maxExtent means no limit.
        count = size_t(std::upper_bound(ext.begin(), ext.end(), maxExtent) - ext.begin());
    }
    if (fit) {
        *fit = int32_t(count);
    }
    if (dx) {
        // These are cumulative extents, not single advances, and just for the units that fit.
        dx->assign(ext.begin(), ext.begin() + ptrdiff_t(count));
    }
    // The size returned is that of the whole text, however few units fit.
    return {ext.empty() ? 0 : ext.back(), Realize().Metric.tmHeight};
}

namespace {

uint8_t ClassOf(char16_t c) {
    // The class is taken from a single UTF-16 unit, so the halves of a surrogate pair are classed
    // separately.
    switch (u_charDirection(c)) {
    case U_LEFT_TO_RIGHT:
        return GCPCLASS_LATIN;
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
        return GCPCLASS_ARABIC;
    case U_EUROPEAN_NUMBER:
        return GCPCLASS_LATINNUMBER;
    case U_ARABIC_NUMBER:
        return GCPCLASS_LOCALNUMBER;
    default:
        return GCPCLASS_NEUTRAL;
    }
}

} // namespace

TSize TCanvas::GetCharacterPlacement(std::u16string_view text, int32_t maxExtent,
                                     TGcpResults &results, uint32_t flags) {
    results = TGcpResults{};
    const detail::TRealizedFont &font = Realize();
    TShapedText shaped;
    std::vector<int32_t> ext;
    Extents(text, &ext, &shaped);
    const double em = font.Em * font.WidthScale;
    const size_t n = text.size();
    results.Order.assign(n, 0);
    results.CaretPos.assign(n, 0);
    results.Class.resize(n);
    // Output positions: the glyphs in display order, advances rounded on their running sum.
    std::vector<double> left(n, -1), right(n, -1);
    double x = 0;
    int32_t placed = 0;
    for (const TShapedRun &run : shaped.Runs) {
        for (const TShapedGlyph &g : run.Glyphs) {
            const uint32_t j = uint32_t(results.Glyphs.size());
            results.Glyphs.push_back(uint16_t(g.Glyph));
            // Glyphs without an advance, such as combining marks, take no character extra, as in
            // Extents.
            const double extra = g.Advance != 0 ? FCharExtra : 0;
            const double next = x + g.Advance * em + extra;
            const int32_t rounded = Round(next);
            // Each entry is the step between rounded positions, so the entries add up exactly to
            // placed, the width returned.
            results.Dx.push_back(rounded - placed);
            placed = rounded;
            const uint32_t c = std::min<uint32_t>(g.Cluster, uint32_t(n - 1));
            // The first glyph of a cluster in display order gives its output index, and further
            // glyphs only widen its span. For two right-to-left characters the first glyph belongs
            // to unit 1, so Order becomes 1, 0.
            if (left[c] < 0) {
                results.Order[c] = j;
                left[c] = x;
                right[c] = next;
            } else {
                left[c] = std::min(left[c], x);
                right[c] = std::max(right[c], next);
            }
            x = next;
        }
    }
    results.GlyphCount = uint32_t(results.Glyphs.size());
    // Units inside a cluster share its output position and caret.
    for (size_t i = 0; i < n; ++i) {
        results.Class[i] = ClassOf(text[i]);
        // Going forward matters: the previous unit has already been filled in, so a value passes
        // along through however many units the cluster has.
        if (left[i] < 0 && i > 0) {
            results.Order[i] = results.Order[i - 1];
            left[i] = left[i - 1];
            right[i] = right[i - 1];
        }
        // An odd embedding level means right to left, where the caret before a character stands at
        // its right edge.
        const bool rtl = (shaped.Levels[i] & 1) != 0;
        // The maximum turns the -1 of a first unit that got no glyph into position 0.
        results.CaretPos[i] = Round(rtl ? right[i] : std::max(0.0, left[i]));
    }
    // MaxFit only reports how many units fit. The glyphs, advances and carets above still describe
    // the whole text.
    results.MaxFit = int32_t(n);
    if ((flags & GCP_MAXEXTENT) && maxExtent >= 0) {
        results.MaxFit = int32_t(std::upper_bound(ext.begin(), ext.end(), maxExtent) - ext.begin());
    }
    return {placed, font.Metric.tmHeight};
}

std::vector<int32_t> TCanvas::UnitAdvances(std::u16string_view text) const {
    std::vector<int32_t> ext;
    Extents(text, &ext, nullptr);
    // Working from the end keeps ext[i - 1] cumulative until it has been used: 8, 16, 23 becomes
    // 8, 8, 7. The first entry is already an advance, and an empty vector fails the test at once.
    for (size_t i = ext.size(); i-- > 1;) {
        ext[i] -= ext[i - 1];
    }
    return ext;
}

void TCanvas::TextOut(int32_t x, int32_t y, const rtl::UnicodeString &text) {
    const detail::TCanvasChange change(*this);
    ExtTextOut(x, y, 0, nullptr, text);
    // This assignment comes after the drawing, so it replaces any pen position ExtTextOut set
    // under TA_UPDATECP.
    FPenPos = {x + TextWidth(text), y};
}

void TCanvas::TextRect(const TRect &r, int32_t x, int32_t y, const rtl::UnicodeString &text) {
    const detail::TCanvasChange change(*this);
    // The brush style only decides whether the rectangle is filled. The colour ExtTextOut fills it
    // with is FBkColor, not the brush's.
    const uint32_t options =
        ETO_CLIPPED | (FBrush.GetStyle() != bsClear ? uint32_t(ETO_OPAQUE) : 0u);
    ExtTextOut(x, y, options, &r, text);
}

bool TCanvas::ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect *rect,
                         std::u16string_view text, const std::vector<int32_t> &dx) {
    const detail::TCanvasChange change(*this);
    // Advances that do not cover every unit are ignored altogether and the font's are used, so the
    // code below can index dx up to the text's length.
    const bool useDx = !dx.empty() && dx.size() >= text.size();
    if (FRecorder) {
        TCanvasOp op;
        op.Kind = TCanvasOpKind::ExtTextOut;
        op.Points = {{x, y}};
        op.Options = options;
        op.HasRect = rect != nullptr;
        op.Rect = rect ? *rect : TRect{};
        op.Text = rtl::UnicodeString(text);
        // A recorded text carries one advance per unit in every case, so the font's own advances
        // are worked out here when none were given.
        if (useDx) {
            op.Dx.assign(dx.begin(), dx.begin() + ptrdiff_t(text.size()));
        } else if (options & ETO_GLYPH_INDEX) {
            detail::TTextPlacement glyphs;
            // The text holds glyph indices here, and UnitAdvances would look them up as
            // characters, so the advances come from the glyph placement.
            PlaceGlyphs(text, nullptr, glyphs);
            op.Dx = glyphs.Advances;
        } else {
            op.Dx = UnitAdvances(text);
        }
        Record(op);
    }
    // Under TA_UPDATECP the text starts at the pen and the x and y arguments are not used for
    // drawing.
    const TPoint origin = (FTextAlign & TA_UPDATECP) ? FPenPos : TPoint{x, y};
    detail::TTextPlacement placement;
    TPoint placedAt = origin;
    // The partial placement below is limited to cases where text runs rightward from origin.X:
    // left aligned, no escapement, and a mapping that is not mirrored. It also needs a pen that
    // does not follow the text, because the placement's width then covers only the shown units.
    if (options & ETO_GLYPH_INDEX) {
        PlaceGlyphs(text, useDx ? &dx : nullptr, placement);
    } else if (TShownUnits shown; text.size() >= LongestPlacedWhole &&
                                  (options & ETO_RTLREADING) == 0 &&
                                  (FTextAlign & (TA_CENTER | TA_UPDATECP | TA_RTLREADING)) == 0 &&
                                  FLogFont.lfEscapement == 0 && FCharExtra >= 0 &&
                                  FToDevice.IsAxisAligned() && FToDevice.M11 > 0 && Visible() &&
                                  ShownUnits(Realize(), FCharExtra, GetClipRect(), text,
                                             useDx ? &dx : nullptr, origin.X, shown)) {
        // A long line of which the clip shows a little (a word wider than the window) is
        // placed from the units it can show, each where it lies in the whole line: placing all
        // of it cost every paint the whole line.
        placedAt.X += shown.Skipped;
        // Passing the advances that ShownUnits worked out keeps the units where the whole line
        // would have them, as measuring the substring afresh would restart the rounding.
        PlaceText(text.substr(shown.First, shown.Dx.size()), &shown.Dx, false, placement);
    } else {
        PlaceText(text, useDx ? &dx : nullptr, (options & ETO_RTLREADING) != 0, placement);
    }
    // The pen moves before the visibility test, so later text starts at the right place even when
    // this one draws nothing.
    if ((FTextAlign & TA_UPDATECP) != 0) {
        const double w = placement.Width;
        const double a = FLogFont.lfEscapement * std::numbers::pi / 1800;
        const int32_t align = int32_t(FTextAlign & TA_CENTER);
        // Right-aligned text moves the pen back by its width and centred text leaves it alone.
        // With left alignment, an escapement of 900 tenths of a degree and a width of 50, the pen
        // goes from (100, 100) to (100, 50).
        const double move = align == TA_CENTER ? 0 : align == TA_RIGHT ? -w : w;
        FPenPos = {Round(origin.X + move * std::cos(a)), Round(origin.Y - move * std::sin(a))};
    }
    if (!Visible()) {
        return true;
    }
    // This fill depends on ETO_OPAQUE alone. FBkMode controls a separate background, the one
    // DrawPlacedText puts behind the characters.
    const bool opaqueRect = (options & ETO_OPAQUE) && rect;
    if (opaqueRect) {
        detail::TResolvedBrush bk;
        bk.None = false;
        bk.Device.Color = ColorToRGB(FBkColor);
        FillLogicalRect(*rect, bk);
    }
    const bool clipped = (options & ETO_CLIPPED) && rect;
    // Whether there was a clip is kept apart from the region, because IntersectClipRect may
    // establish one where there was none. Both are put back before ClipChanged runs.
    const bool hadClip = FHasClip;
    TRegion savedClip;
    if (clipped) {
        savedClip = FClip;
        IntersectClipRect(*rect);
    }
    DrawPlacedText(placedAt, placement);
    if (clipped) {
        FHasClip = hadClip;
        FClip = std::move(savedClip);
        ClipChanged();
    }
    return true;
}

// Where each glyph goes along the baseline (logical units from the run's start), from the
// advances given or from the font.
void TCanvas::PlaceText(std::u16string_view text, const std::vector<int32_t> *dx, bool rtlOption,
                        detail::TTextPlacement &out) const {
    const detail::TRealizedFont &font = Realize();
    const double em = font.Em * font.WidthScale;
    out.Glyphs.clear();
    ShapeInto(text, rtlOption || (FTextAlign & TA_RTLREADING) != 0, out.Shaped);
    const size_t n = text.size();
    // The given advances may be longer than the text, so just the first n are taken. With dx null,
    // UnitAdvances measures the text under the canvas's own reading order.
    std::vector<int32_t> advances =
        dx ? std::vector<int32_t>(dx->begin(), dx->begin() + ptrdiff_t(n)) : UnitAdvances(text);
    // Units of a cluster: those up to the next unit some glyph starts a cluster at.
    std::vector<uint8_t> starts(n, 0);
    // A unit is marked when some glyph names it as its cluster. Clusters past the end are clamped
    // to the last unit to keep the index in range.
    for (const TShapedRun &run : out.Shaped.Runs) {
        for (const TShapedGlyph &g : run.Glyphs) {
            starts[std::min<size_t>(g.Cluster, n - 1)] = 1;
        }
    }
    std::vector<double> clusterWidth(n, 0);
    size_t current = 0;
    for (size_t i = 0; i < n; ++i) {
        // Advances gather on the unit that starts the cluster: with starts at 0 and 2, advances 5,
        // 5 and 7 give widths 10, 0 and 7.
        current = starts[i] ? i : current;
        clusterWidth[current] += advances[i];
    }
    double x = 0;
    for (const TShapedRun &run : out.Shaped.Runs) {
        for (size_t k = 0; k < run.Glyphs.size();) {
            const uint32_t cluster = std::min<uint32_t>(run.Glyphs[k].Cluster, uint32_t(n - 1));
            // Inside a cluster the glyphs are spaced by the font's own advances, but the next
            // cluster begins after the cluster's width from the advances array. That is how given
            // advances move whole clusters without pulling a base and its marks apart.
            double inner = 0;
            for (; k < run.Glyphs.size() &&
                   std::min<uint32_t>(run.Glyphs[k].Cluster, uint32_t(n - 1)) == cluster;
                 ++k) {
                const TShapedGlyph &g = run.Glyphs[k];
                // The y offset is negated because shaped offsets grow upward and the text frame
                // downward. It also skips WidthScale, which acts only along the baseline.
                out.Glyphs.push_back(
                    {g.Face, g.Glyph, x + inner + g.XOffset * em, -g.YOffset * font.Em});
                inner += g.Advance * em;
            }
            x += clusterWidth[cluster];
        }
    }
    out.Width = x;
}

// Glyph indices of the selected face, left to right, with the advances given or the glyphs'
// own (running sums rounded, as for text).
void TCanvas::PlaceGlyphs(std::u16string_view glyphs, const std::vector<int32_t> *dx,
                          detail::TTextPlacement &out) const {
    const detail::TRealizedFont &font = Realize();
    const TFontFace &face = *font.Resolved.Face;
    const double perUnit = font.Scale * font.WidthScale;
    // Unlike PlaceText, this also fills out.Advances, which ExtTextOut copies into a recorded
    // operation.
    out.Glyphs.clear();
    out.Advances.clear();
    double sum = 0;
    int32_t placed = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        int32_t advance = 0;
        if (dx) {
            advance = (*dx)[i];
        } else {
            // The unrounded sum is kept apart from placed, so rounding errors do not pile up along
            // the run. Every glyph takes the character extra here, even one with no advance.
            sum += face.GlyphAdvance(glyphs[i]) * perUnit + FCharExtra;
            advance = Round(sum) - placed;
        }
        out.Glyphs.push_back({&face, glyphs[i], double(placed), 0});
        out.Advances.push_back(advance);
        placed += advance;
    }
    out.Width = placed;
}

// The text frame: x along the baseline, y downward, in logical units, origin on the baseline
// where the text starts (startX, baseline from the reference point), turned by the escapement.
TAffine TCanvas::TextFrame(TPoint origin, double startX, double baseline) const {
    const double escapement = FLogFont.lfEscapement * std::numbers::pi / 1800;
    // The shift comes before the turn, so the text rotates about the reference point and its
    // alignment follows the turned baseline.
    const TAffine along =
        TAffine::Then(TAffine::Translation(startX, baseline), Rotation(escapement));
    if (FGraphicsMode == GM_ADVANCED) {
        return TAffine::Then(along,
                             TAffine::Then(TAffine::Translation(origin.X, origin.Y), FToDevice));
    }
    // Text stays upright in the compatible mode: the mapping only scales it.
    const TPointF ux = FToDevice.MapVector(1, 0), uy = FToDevice.MapVector(0, 1);
    const TAffine scale = TAffine::Scaling(std::hypot(ux.X, ux.Y), std::hypot(uy.X, uy.Y));
    const TPointF at = FToDevice.Map(double(origin.X), double(origin.Y));
    return TAffine::Then(along, TAffine::Then(scale, TAffine::Translation(at.X, at.Y)));
}

void TCanvas::DrawPlacedText(TPoint origin, const detail::TTextPlacement &placement) {
    const detail::TRealizedFont &font = Realize();
    const TTextMetric &tm = font.Metric;
    const int32_t align = int32_t(FTextAlign & TA_CENTER);
    // The masked bits are compared as a value, because TA_CENTER contains the bit of TA_RIGHT. The
    // vertical flags below work the same way with TA_BASELINE and TA_BOTTOM.
    const double startX = align == TA_CENTER  ? -placement.Width / 2
                          : align == TA_RIGHT ? -placement.Width
                                              : 0;
    const int32_t vertical = int32_t(FTextAlign & TA_BASELINE);
    // This is the distance from the reference point down to the baseline. With an ascent of 13 and
    // a descent of 3, top alignment puts the baseline 13 below the point and bottom alignment 3
    // above it.
    const double baseline = vertical == TA_BASELINE ? 0
                            : vertical == TA_BOTTOM ? -tm.tmDescent
                                                    : tm.tmAscent;
    const TAffine frame = TextFrame(origin, startX, baseline);
    const double ascent = tm.tmAscent, descent = tm.tmDescent;
    auto fillFrameRect = [&](double x1, double y1, double x2, double y2, uint32_t color) {
        detail::TResolvedBrush brush;
        brush.None = false;
        brush.Device.Color = color;
        std::vector<TPointF> quad = {frame.Map(x1, y1), frame.Map(x2, y1), frame.Map(x2, y2),
                                     frame.Map(x1, y2)};
        if (frame.IsAxisAligned()) {
            // Opposite corners are sorted because the frame may flip an axis. The clamp to 1e9
            // keeps the casts in range and lets even the widest rectangle, 2e9, fit an int32_t.
            const TRect d{
                int32_t(std::clamp(std::round(std::min(quad[0].X, quad[2].X)), -1e9, 1e9)),
                int32_t(std::clamp(std::round(std::min(quad[0].Y, quad[2].Y)), -1e9, 1e9)),
                int32_t(std::clamp(std::round(std::max(quad[0].X, quad[2].X)), -1e9, 1e9)),
                int32_t(std::clamp(std::round(std::max(quad[0].Y, quad[2].Y)), -1e9, 1e9))};
            const TRect c = IntersectRect(d, FEffective.GetBounds());
            if (!c.IsEmpty()) {
                FDevice->FillRects({c}, brush.Device);
            }
            return;
        }
        FillDevicePolygons({quad}, WINDING, brush);
    };
    // The order matters: the background must come before the glyphs or it would cover them, while
    // the underline and strikeout are painted over them.
    if (FBkMode == OPAQUE && placement.Width > 0) {
        fillFrameRect(0, -ascent, placement.Width, descent, ColorToRGB(FBkColor));
    }
    const uint32_t color = ColorToRGB(FTextColor);
    DrawGlyphRuns(placement, frame, color);
    const TFaceMetrics &m = font.Resolved.Face->GetMetrics();
    if (FLogFont.lfUnderline && placement.Width > 0) {
        const double thick = std::max(1.0, std::round(m.UnderlineThickness * font.Scale));
        // The underline position is taken as the middle of the line, hence the half thickness, and
        // is negated since font y grows upward. Position -200 and thickness 100 at scale 0.01 give
        // a thickness of 1 and a top of 2 below the baseline.
        const double top = std::round(-m.UnderlinePosition * font.Scale - thick / 2);
        fillFrameRect(0, top, placement.Width, top + thick, color);
    }
    if (FLogFont.lfStrikeOut && placement.Width > 0) {
        const double thick = std::max(1.0, std::round(m.StrikeoutSize * font.Scale));
        // Here the position is the line's top edge, so no half thickness is taken off.
        const double top = std::round(-m.StrikeoutPosition * font.Scale);
        fillFrameRect(0, top, placement.Width, top + thick, color);
    }
}

void TCanvas::DrawGlyphRuns(const detail::TTextPlacement &placement, const TAffine &frame,
                            uint32_t color) {
    const detail::TRealizedFont &font = Realize();
    // Glyphs may turn against the baseline (orientation apart from escapement, advanced mode).
    const double turn =
        FGraphicsMode == GM_ADVANCED
            ? (FLogFont.lfOrientation - FLogFont.lfEscapement) * std::numbers::pi / 1800
            : 0;
    // The turn is applied before the frame, so it rotates each glyph's outline relative to the
    // baseline. The stretch and slant added below come earlier still and act on the upright
    // outline.
    TAffine glyphFrame = TAffine::Then(Rotation(turn), frame);
    const TAffine back = Rotation(-turn);
    if (font.WidthScale != 1) {
        glyphFrame = TAffine::Then(TAffine::Scaling(font.WidthScale, 1), glyphFrame);
    }
    if (font.Resolved.SyntheticItalic) {
        // With y downward the top of a glyph has negative y, so the -0.2 leans it to the right: a
        // point 10 above the baseline moves by 2.
        glyphFrame = TAffine::Then(TAffine{1, 0, -0.2, 1, 0, 0}, glyphFrame);
    }
    // The glyph frame acts on positions as well as outlines, so positions first have its turn and
    // stretch undone. With a WidthScale of 2, a glyph at x 30 is passed as 15 and lands at 30
    // again. The slant is not undone, and it leaves points with y 0 in place.
    const TAffine toRun = TAffine::Then(back, TAffine::Scaling(1 / font.WidthScale, 1));
    // Glyphs well outside the clip bounds are left out: a long line costs what shows.
    const TRect box = FEffective.GetBounds();
    const TPointF e = frame.MapVector(font.Em, font.Em);
    // The reach is in device units, since the em vector has gone through the frame. An em of 16
    // under an unscaled, unturned frame gives 2 * 32 + 4 = 68, which leaves room for outlines that
    // extend far from their origin.
    const double reach = 2 * (std::abs(e.X) + std::abs(e.Y)) + 4;
    TDeviceGlyphRun run;
    auto flush = [&] {
        if (!run.Glyphs.empty()) {
            FDevice->DrawGlyphs(run);
        }
        run.Glyphs.clear();
        run.Positions.clear();
    };
    for (const detail::TPlacedGlyph &g : placement.Glyphs) {
        const TPointF d = frame.Map(g.X, g.Y);
        if (d.X < box.Left - reach || d.X > box.Right + reach || d.Y < box.Top - reach ||
            d.Y > box.Bottom + reach) {
            continue;
        }
        // A change of face closes the current run, so glyphs are drawn in placement order. The
        // run's other settings are constant for the whole call, which is why setting them here is
        // enough.
        if (g.Face != run.Face) {
            flush();
            run.Face = g.Face;
            run.EmSize = font.Em;
            run.Frame = glyphFrame;
            run.Color = color;
            // Emboldening was decided for the selected face, so glyphs taken from another face are
            // left as they are.
            run.SyntheticBold = font.Resolved.SyntheticBold && g.Face == font.Resolved.Face;
            // The slant is already part of the glyph frame, so the run does not ask for it a
            // second time.
            run.SyntheticItalic = false;
        }
        run.Glyphs.push_back(g.Glyph);
        run.Positions.push_back(toRun.Map(g.X, g.Y));
    }
    // The loop flushes only when the face changes, so the last run is still pending here.
    flush();
}

rtl::UnicodeString ResolveFontFamily(const TFont &font) {
    const TLogFont lf = font.GetLogFont();
    // The face is resolved straight from the log font, with the same three fields Realize uses, so
    // no canvas or realised font is needed.
    return ResolveFace(lf.lfFaceName, lf.lfWeight, lf.lfItalic != 0).Face->GetFamilyName();
}

} // namespace gfx
