// Canvas text functions: GDI's metrics from the fonts' design metrics, extents independent of
// the device, character placement, and ExtTextOut's alignment, advances and escapement.
//
// "Arial" resolves to Liberation Sans (2048 units per em). Its numbers below come from the
// font file itself (OS/2, hhea and post tables; advances as hb-shape reports them with kerning
// and ligatures off), so at an em of 2048 logical units every value is exact.
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/FontEngine.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/TextShaping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace gfx;

namespace {

struct ArialSurface {
    int W, H;
    std::vector<uint32_t> mem;
    TCanvas c;
    ArialSurface(int w, int h, int ppi = 96)
        : W(w), H(h), mem(size_t(w * h), 0xFFFFFFFFu),
          c(NewPixelDevice(mem.data(), w, h, w * 4, ppi)) {
        c.GetFont().SetName(u"Arial");
        c.GetFont().SetColor(clBlack);
        c.GetBrush().SetStyle(bsClear);
    }
    struct Box {
        int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
        bool Empty() const { return Right < 0; }
    };
    // The box of the pixels darker than mid grey.
    Box Ink() const {
        Box b;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                if ((mem[size_t(y * W + x)] & 0xFF) < 0x80) {
                    b.Left = std::min(b.Left, x);
                    b.Top = std::min(b.Top, y);
                    b.Right = std::max(b.Right, x);
                    b.Bottom = std::max(b.Bottom, y);
                }
            }
        }
        return b;
    }
};

const std::u16string Sample = u"Hal Привет";
const std::vector<int32_t> SampleEdges = {1479, 2618, 3073, 3642, 5114,
                                          6253, 7397, 8485, 9624, 10562};

} // namespace

TEST(TextMetrics, ComeFromTheDesignMetricsAtTheEm) {
    for (const int32_t height : {-2048, 2288}) { // the em, and the same font by its cell
        ArialSurface s(4, 4);
        s.c.GetFont().SetHeight(height);
        const TTextMetric tm = s.c.GetTextMetrics();
        EXPECT_EQ(tm.tmAscent, 1854) << height;
        EXPECT_EQ(tm.tmDescent, 434);
        EXPECT_EQ(tm.tmHeight, 2288);
        EXPECT_EQ(tm.tmInternalLeading, 240);
        EXPECT_EQ(tm.tmExternalLeading, 67);
        EXPECT_EQ(tm.tmAveCharWidth, 1187);
        EXPECT_EQ(tm.tmWeight, 400);
        EXPECT_EQ(tm.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_FIXED_PITCH),
                  TMPF_TRUETYPE | TMPF_FIXED_PITCH);
        TOutlineTextMetric otm;
        ASSERT_TRUE(s.c.GetOutlineTextMetrics(otm));
        EXPECT_EQ(otm.otmEMSquare, 2048u);
        EXPECT_EQ(otm.otmptSubscriptSize.Y, 1331);
        EXPECT_EQ(otm.otmptSubscriptOffset.Y, 283);
        EXPECT_EQ(otm.otmptSuperscriptOffset.Y, 977);
        EXPECT_EQ(otm.otmsStrikeoutSize, 102u);
        EXPECT_EQ(otm.otmsStrikeoutPosition, 530);
        EXPECT_EQ(otm.otmsUnderscoreSize, 150);
        EXPECT_EQ(otm.otmsUnderscorePosition, -67);
        EXPECT_EQ(otm.otmpFamilyName, u"Liberation Sans");
    }
}

TEST(TextMetrics, ScaleLinearlyAndAlikeOnEveryResolution) {
    ArialSurface screen(4, 4, 96), printer(4, 4, 600);
    for (ArialSurface *s : {&screen, &printer}) {
        s->c.GetFont().SetHeight(-20);
    }
    const TSize a = screen.c.GetTextExtentPoint32(Sample);
    EXPECT_EQ(a, printer.c.GetTextExtentPoint32(Sample));
    EXPECT_EQ(a.cx, 103); // 10562 * 20 / 2048 = 103.1
    EXPECT_EQ(a.cy, 22);  // 18 + 4
    screen.c.GetFont().SetHeight(-200);
    EXPECT_EQ(screen.c.GetTextExtentPoint32(Sample).cx, 1031);
}

// The canvas keeps the fonts it has realised: switching back and forth among more fonts than
// it keeps gives each its own metrics and extents every time.
TEST(TextMetrics, SwitchingAmongManyFontsGivesEachItsOwnMetrics) {
    struct Measured {
        TTextMetric Metric;
        TSize Extent;
    };
    const auto measure = [](TCanvas &c, int32_t k) {
        c.GetFont().SetHeight(-(10 + k / 2));
        c.GetFont().SetStyle(k % 2 ? TFontStyles{fsBold} : TFontStyles{});
        return Measured{c.GetTextMetrics(), c.GetTextExtentPoint32(Sample)};
    };
    constexpr int32_t Fonts = 40;
    std::vector<Measured> alone;
    for (int32_t k = 0; k < Fonts; ++k) {
        ArialSurface s(8, 8);
        alone.push_back(measure(s.c, k));
    }
    ArialSurface shared(8, 8);
    for (int32_t step = 0; step < 4 * Fonts; ++step) {
        const int32_t k = step < Fonts ? step : (step * 7) % Fonts;
        const Measured m = measure(shared.c, k);
        EXPECT_EQ(m.Metric.tmHeight, alone[size_t(k)].Metric.tmHeight) << k;
        EXPECT_EQ(m.Metric.tmAveCharWidth, alone[size_t(k)].Metric.tmAveCharWidth) << k;
        EXPECT_EQ(m.Metric.tmWeight, alone[size_t(k)].Metric.tmWeight) << k;
        EXPECT_EQ(m.Extent, alone[size_t(k)].Extent) << k;
    }
}

// The canvas answers for the font it has realised last until its font changes: every way of
// changing it is measured in the new font, also right after the old one was measured.
TEST(TextMetrics, EveryWayOfSelectingAFontIsMeasuredInIt) {
    const auto bold = [](TCanvas &c) {
        c.GetFont().SetHeight(-31);
        c.GetFont().SetStyle({fsBold});
    };
    const auto selectBold = [&bold](TCanvas &c) {
        ArialSurface other(8, 8);
        bold(other.c);
        c.SelectLogFont(other.c.GetLogFont());
    };
    struct Case {
        const char *name;
        std::function<void(TCanvas &)> before; // done before the first measure
        std::function<void(TCanvas &)> change; // after it: selects the bold font
    } cases[] = {
        {"the font's properties", nullptr, bold},
        {"the whole font assigned", nullptr,
         [&bold](TCanvas &c) {
             ArialSurface other(8, 8);
             bold(other.c);
             c.SetFont(other.c.GetFont());
         }},
        {"a logical font selected", nullptr, selectBold},
        {"the state restored",
         [&bold](TCanvas &c) {
             bold(c);
             c.SaveDC();
         },
         [](TCanvas &c) { c.RestoreDC(-1); }},
        {"the state restored over a selected font",
         [&bold](TCanvas &c) {
             bold(c);
             c.SaveDC();
         },
         [](TCanvas &c) {
             c.SelectLogFont(TLogFont{});
             c.GetTextExtentPoint32(Sample);
             c.RestoreDC(-1);
         }},
    };
    ArialSurface reference(8, 8);
    bold(reference.c);
    const TSize expected = reference.c.GetTextExtentPoint32(Sample);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ArialSurface s(8, 8);
        if (k.before) {
            k.before(s.c);
            s.c.GetFont().SetHeight(-12);
            s.c.GetFont().SetStyle({});
        }
        const TSize regular = s.c.GetTextExtentPoint32(Sample);
        EXPECT_LT(regular.cx, expected.cx);
        k.change(s.c);
        EXPECT_EQ(s.c.GetTextExtentPoint32(Sample), expected);
        EXPECT_EQ(s.c.GetSelectedFont().EmHeight, 31);
        EXPECT_EQ(s.c.GetTextMetrics().tmWeight, reference.c.GetTextMetrics().tmWeight);
    }
}

TEST(TextExtents, CumulativeEdgesFitAndTheWholeExtent) {
    ArialSurface s(4, 4);
    s.c.GetFont().SetHeight(-2048);
    std::vector<int32_t> dx;
    int32_t fit = -1;
    const TSize all = s.c.GetTextExtentExPoint(Sample, -1, &fit, &dx);
    EXPECT_EQ(fit, int32_t(Sample.size()));
    EXPECT_EQ(dx, SampleEdges);
    EXPECT_EQ(all.cx, 10562);
    struct Case {
        int32_t max, fit;
    };
    for (const Case &k : {Case{0, 0}, Case{1478, 0}, Case{1479, 1}, Case{5113, 4}, Case{10561, 9},
                          Case{20000, 10}}) {
        const TSize size = s.c.GetTextExtentExPoint(Sample, k.max, &fit, &dx);
        EXPECT_EQ(fit, k.fit) << k.max;
        EXPECT_EQ(dx.size(), size_t(k.fit)) << k.max;
        EXPECT_EQ(size.cx, 10562) << "the extent is always the whole text's";
    }
    EXPECT_EQ(s.c.GetTextExtentPoint32(u"").cx, 0);
}

TEST(TextExtents, CharacterExtraIsAddedAfterEveryCharacter) {
    ArialSurface s(4, 4);
    s.c.GetFont().SetHeight(-2048);
    s.c.SetTextCharacterExtra(7);
    std::vector<int32_t> dx;
    s.c.GetTextExtentExPoint(Sample, -1, nullptr, &dx);
    for (size_t i = 0; i < dx.size(); ++i) {
        EXPECT_EQ(dx[i], SampleEdges[i] + 7 * int32_t(i + 1)) << i;
    }
}

TEST(TextExtents, PlainTextMeasuresAsTheShaperPlacesIt) {
    // A joiner makes the text need shaping; the characters before it must measure exactly as
    // the advance cache measures them alone.
    ArialSurface s(4, 4);
    s.c.GetFont().SetHeight(-2048);
    std::vector<int32_t> plain, shaped;
    s.c.GetTextExtentExPoint(Sample, -1, nullptr, &plain);
    s.c.GetTextExtentExPoint(Sample + u"\u200D", -1, nullptr, &shaped);
    ASSERT_EQ(shaped.size(), plain.size() + 1);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), shaped.begin()));
    EXPECT_EQ(shaped.back(), plain.back()) << "the joiner takes no room";
}

TEST(TextExtents, TextOfSeveralScriptsMeasuresAsTheShaperPlacesIt) {
    // The advance cache is read block by block (256 characters each); text that goes back and
    // forth between blocks must measure as the shaper places it, whole and edge by edge.
    ArialSurface s(4, 4);
    s.c.GetFont().SetHeight(-2048);
    for (const std::u16string text :
         {u"a\u0416 b-\u03A9c.\u042Fd", u"\u0416\u0416a\u0416\u03A9\u03A9 ",
          u"x\u00E9\u0101\u0416\u0101\u00E9x"}) {
        const std::u16string joined = text + u"\u200D";
        EXPECT_EQ(s.c.GetTextExtentPoint32(text).cx, s.c.GetTextExtentPoint32(joined).cx);
        std::vector<int32_t> plain, shaped;
        s.c.GetTextExtentExPoint(text, -1, nullptr, &plain);
        s.c.GetTextExtentExPoint(joined, -1, nullptr, &shaped);
        ASSERT_EQ(shaped.size(), plain.size() + 1);
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), shaped.begin()));
    }
}

TEST(TextExtents, CharactersTheFaceLacksComeFromAnotherFace) {
    // Liberation Sans has no Arabic; the text still measures and shows.
    ArialSurface s(200, 40);
    s.c.GetFont().SetHeight(-20);
    const std::u16string arabic = u"\u0633\u0644\u0627\u0645";
    EXPECT_GT(s.c.GetTextExtentPoint32(arabic).cx, 10);
    s.c.TextOut(10, 5, rtl::UnicodeString(arabic));
    EXPECT_FALSE(s.Ink().Empty());
}

TEST(TextShaping, ARightToLeftRunOfSeveralFacesShowsItsLastCharacterFirst) {
    // Hebrew from Liberation Sans around two Arabic letters from a fallback face: one run, shown
    // from its logical end, each character once.
    const TFontFace &face = *ResolveFace(u"Arial", 400, false).Face;
    const std::u16string text = u"\u05E9\u0633\u0644\u05DC";
    TShapedText shaped;
    ShapeText(face, text, {}, shaped);
    ASSERT_EQ(shaped.Runs.size(), 1u);
    const TShapedRun &run = shaped.Runs[0];
    EXPECT_TRUE(run.RightToLeft);
    std::vector<uint32_t> clusters;
    for (const TShapedGlyph &g : run.Glyphs) {
        clusters.push_back(g.Cluster);
    }
    EXPECT_EQ(clusters, (std::vector<uint32_t>{3, 2, 1, 0}));
    ASSERT_EQ(run.Glyphs.size(), 4u);
    EXPECT_EQ(run.Glyphs[0].Face, &face);
    EXPECT_NE(run.Glyphs[1].Face, &face);
    EXPECT_EQ(run.Glyphs[1].Face, run.Glyphs[2].Face);
    EXPECT_EQ(run.Glyphs[3].Face, &face);
}

TEST(TextPlacement, RightToLeftRunsAreReordered) {
    ArialSurface s(4, 4);
    s.c.GetFont().SetHeight(-20);
    TGcpResults r;
    const std::u16string text = u"ab \u05E9\u05DC\u05D5\u05DD"; // "ab " and four Hebrew letters
    const TSize size = s.c.GetCharacterPlacement(text, 0, r, GCP_REORDER);
    EXPECT_EQ(size.cx, s.c.GetTextExtentPoint32(text).cx);
    EXPECT_GT(size.cy, 0);
    ASSERT_EQ(r.Order.size(), text.size());
    EXPECT_EQ(r.Order[0], 0u);
    EXPECT_EQ(r.Order[1], 1u);
    EXPECT_EQ(r.Order[3], 6u) << "the first Hebrew letter stands rightmost";
    EXPECT_EQ(r.Order[6], 3u);
    EXPECT_EQ(r.Class[0], GCPCLASS_LATIN);
    EXPECT_EQ(r.Class[2], GCPCLASS_NEUTRAL);
    EXPECT_EQ(r.Class[4], GCPCLASS_HEBREW);
    EXPECT_EQ(r.GlyphCount, 7u);
    int32_t sum = 0;
    for (int32_t d : r.Dx) {
        sum += d;
    }
    EXPECT_EQ(sum, size.cx);
    // The caret before a right-to-left letter is at its right edge.
    EXPECT_GT(r.CaretPos[3], r.CaretPos[6]);
}

TEST(TextOut, AlignmentPlacesTheReferencePoint) {
    struct Case {
        uint32_t align;
        int inkRight, inkBottom; // relative to the reference point (100, 60), +-2
    };
    // "H" at an em of 40: width 29 (1479 units), cap height 29 (1409 units), ascent 36.
    const Case cases[] = {
        {TA_LEFT | TA_TOP, 100 + 26, 60 + 36 - 1},   {TA_RIGHT | TA_TOP, 100 - 3, 60 + 36 - 1},
        {TA_CENTER | TA_TOP, 100 + 11, 60 + 36 - 1}, {TA_LEFT | TA_BASELINE, 100 + 26, 60 - 1},
        {TA_LEFT | TA_BOTTOM, 100 + 26, 60 - 8 - 1},
    };
    for (const Case &k : cases) {
        ArialSurface s(200, 140);
        s.c.GetFont().SetHeight(-40);
        s.c.SetTextAlign(k.align);
        s.c.TextOut(100, 60, u"H");
        const ArialSurface::Box ink = s.Ink();
        EXPECT_NEAR(ink.Right, k.inkRight, 2) << "align " << k.align;
        EXPECT_NEAR(ink.Bottom, k.inkBottom, 2) << "align " << k.align;
    }
}

TEST(TextOut, AdvancesPlaceEveryCharacter) {
    ArialSurface s(300, 60);
    s.c.GetFont().SetHeight(-40);
    s.c.ExtTextOut(10, 5, 0, nullptr, u"ll", {100, 50});
    // Two strokes of "l": the second starts 100 units after the first.
    std::vector<int> columns;
    for (int x = 0; x < s.W; ++x) {
        if ((s.mem[size_t(30 * s.W + x)] & 0xFF) < 0x80 &&
            (x == 0 || (s.mem[size_t(30 * s.W + x - 1)] & 0xFF) >= 0x80)) {
            columns.push_back(x);
        }
    }
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[1] - columns[0], 100);
}

TEST(TextOut, UpdateCurrentPositionMovesAlongTheText) {
    ArialSurface s(200, 60);
    s.c.GetFont().SetHeight(-2048 / 64);
    s.c.SetTextAlign(TA_UPDATECP);
    s.c.MoveTo(7, 9);
    s.c.ExtTextOut(0, 0, 0, nullptr, u"Hal");
    EXPECT_EQ(s.c.GetPenPos(), (TPoint{7 + 48, 9})); // 3073 / 64 = 48.0
}

TEST(TextOut, EscapementTurnsTheBaseline) {
    ArialSurface s(120, 160);
    s.c.GetFont().SetHeight(-20);
    s.c.GetFont().SetOrientation(900);
    s.c.TextOut(40, 150, u"HHHHHH");
    const ArialSurface::Box ink = s.Ink();
    EXPECT_GT(ink.Bottom - ink.Top, 3 * (ink.Right - ink.Left)) << "the text runs upward";
    EXPECT_LE(ink.Bottom, 150);
    EXPECT_GE(ink.Left, 40) << "the cell's top is to the left of the baseline going up";
}

TEST(TextOut, OpaqueBackgroundFillsTheCellAndOpaqueRectFillsTheRect) {
    ArialSurface s(100, 40);
    s.c.GetFont().SetHeight(-20);
    s.c.SetBkColor(clRed);
    s.c.SetBkMode(OPAQUE);
    s.c.TextOut(5, 5, u"ab");
    const TSize ext = s.c.TextExtent(u"ab");
    EXPECT_EQ(s.mem[size_t(5 * s.W + 5)] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(s.mem[size_t((5 + ext.cy - 1) * s.W + 5 + ext.cx - 1)] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(s.mem[size_t((5 + ext.cy) * s.W + 5)] & 0xFFFFFF, 0xFFFFFFu);
    ArialSurface t(100, 40);
    t.c.GetFont().SetHeight(-20);
    t.c.SetBkColor(clLime);
    t.c.SetBkMode(TRANSPARENT);
    const TRect r = Rect(60, 2, 90, 30);
    t.c.ExtTextOut(62, 4, ETO_OPAQUE | ETO_CLIPPED, &r, u"WWWW");
    EXPECT_EQ(t.mem[size_t(29 * t.W + 89)] & 0xFFFFFF, 0x00FF00u);
    EXPECT_LE(t.Ink().Right, 89) << "clipped to the rectangle";
}

TEST(TextOut, UnderlineAndStrikeOutAreDrawnWithTheText) {
    ArialSurface s(100, 60);
    s.c.GetFont().SetHeight(-40);
    s.c.GetFont().SetStyle({fsUnderline});
    s.c.TextOut(5, 5, u"  ");
    const ArialSurface::Box underline = s.Ink();
    ASSERT_FALSE(underline.Empty());
    // At the post table's position: 67 units below the baseline at 36.
    EXPECT_NEAR(underline.Top, 5 + 36 + 1, 1);
    EXPECT_EQ(underline.Right, 5 + s.c.TextWidth(u"  ") - 1);
}

TEST(TextOut, GlyphIndicesFromCharacterPlacementDrawAsTheCharactersDo) {
    ArialSurface chars(200, 50), glyphs(200, 50);
    for (ArialSurface *s : {&chars, &glyphs}) {
        s->c.GetFont().SetHeight(-30);
    }
    const std::u16string text = u"Hal Привет";
    chars.c.TextOut(5, 5, text);
    TGcpResults r;
    glyphs.c.GetCharacterPlacement(text, 0, r, GCP_REORDER | GCP_GLYPHSHAPE);
    const std::u16string ids(r.Glyphs.begin(), r.Glyphs.end());
    glyphs.c.ExtTextOut(5, 5, ETO_GLYPH_INDEX, nullptr, ids, r.Dx);
    EXPECT_EQ(chars.mem, glyphs.mem);
    // Without advances the glyphs' own are taken, which are the same.
    ArialSurface own(200, 50);
    own.c.GetFont().SetHeight(-30);
    own.c.ExtTextOut(5, 5, ETO_GLYPH_INDEX, nullptr, ids);
    EXPECT_EQ(chars.mem, own.mem);
}

// A line too long to place whole on every paint (a word wider than the window) shows through a
// small surface what the same line drawn in short pieces at the same places shows: the start,
// the middle and the end, with the font's advances and with advances given, underlined, and
// with character extra.
TEST(TextOut, ALongLineShowsWhatItsPiecesShow) {
    std::u16string line(20000, u'a');
    for (size_t i = 0; i < line.size(); ++i) {
        line[i] = char16_t(u'a' + (i * 7 + i / 26) % 26);
    }
    struct TCase {
        const char *Name;
        double Shown; // the part of the line's width left of the surface
        bool GivenAdvances, Underlined;
        int32_t Extra;
    };
    const TCase cases[] = {
        {"start", 0, false, false, 0},
        {"middle", 0.5, false, false, 0},
        {"end", 0.9995, false, false, 0},
        {"middle, advances given", 0.5, true, false, 0},
        {"middle, underlined", 0.6, false, true, 0},
        {"middle, character extra", 0.7, false, false, 3},
        {"beyond the end", 1.5, true, true, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ArialSurface whole(300, 40), pieces(300, 40);
        for (ArialSurface *s : {&whole, &pieces}) {
            s->c.GetFont().SetHeight(-20);
            s->c.SetTextCharacterExtra(c.Extra);
            if (c.Underlined) {
                s->c.GetFont().SetStyle({fsUnderline});
            }
        }
        std::vector<int32_t> ext;
        pieces.c.GetTextExtentExPoint(line, -1, nullptr, &ext);
        std::vector<int32_t> advances(line.size());
        for (size_t i = 0; i < line.size(); ++i) {
            advances[i] =
                c.GivenAdvances ? 11 + int32_t(i % 3) : ext[i] - (i == 0 ? 0 : ext[i - 1]);
        }
        int64_t width = 0;
        for (int32_t d : advances) {
            width += d;
        }
        const int32_t shift = -int32_t(double(width) * c.Shown) - 3;
        whole.c.ExtTextOut(shift, 5, 0, nullptr, line,
                           c.GivenAdvances ? advances : std::vector<int32_t>());
        pieces.c.SetTextCharacterExtra(0);
        int32_t at = shift;
        for (size_t from = 0; from < line.size(); from += 1000) {
            const std::vector<int32_t> dx(advances.begin() + ptrdiff_t(from),
                                          advances.begin() + ptrdiff_t(from + 1000));
            pieces.c.ExtTextOut(at, 5, 0, nullptr, std::u16string_view(line).substr(from, 1000),
                                dx);
            for (int32_t d : dx) {
                at += d;
            }
        }
        EXPECT_EQ(whole.mem, pieces.mem);
        EXPECT_EQ(whole.Ink().Empty(), c.Shown > 1);
    }
}
