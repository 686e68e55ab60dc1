// The GDI engine's text placement: extents with the special characters taken out, glyph
// advances and coordinates (reordered by GetCharacterPlacement for BiDi runs), caret positions,
// expandable characters, and output with advances.
#include "vizivodu/base/VDWinGrIn.h"

#include "vizivodu/base/VDGrIn_p.h"
#include "vizivodu/base/VDUnicode.h"

#include <algorithm>
#include <limits>

namespace vizivodu {

namespace {

// Lifts the glyph limit for TextSizeBasic, which reads the advances straight from the placement
// results and so copes with more glyphs than characters.
constexpr size_t AnyCapacity = std::numeric_limits<size_t>::max();
// GCP_REORDER is what makes the placement's advances run in output order, which the code below
// depends on. Place adds GCP_LIGATE case by case.
constexpr uint32_t PlacementFlags = gfx::GCP_DIACRITIC | gfx::GCP_GLYPHSHAPE | gfx::GCP_REORDER;

// With BiDi cleared, GetTextExtentExPoint takes its platform paths even when a character extra is
// set, and corrects the edges for special characters. The logical-order fallbacks measure through
// this.
TVDTextRun WithoutBiDi(const TVDTextRun &run) {
    TVDTextRun ltr = run;
    ltr.BiDi = false;
    return ltr;
}

// The same run for routines on output positions, where every position counts.
TVDTextRun EveryPosition(const TVDTextRun &run) {
    TVDTextRun positions = run;
    positions.Str = nullptr;
    return positions;
}

// A soft hyphen (U+00AD) counts on every system, the zero width space (U+200B) and the word joiner
// (U+2060) only before Vista. CaretPositionsReordered clears the advances of these characters.
bool IsZeroWidthSpecial(char16_t c) {
    return c == 0x00AD || (!IsVistaOrLater && (c == 0x200B || c == 0x2060));
}

// The canvas's extent call: fit, the size of the whole text, and the first fit cumulative
// edges into coords.
rtl::TSize CanvasExtentEx(gfx::TCanvas &canvas, const std::u16string &text, int32_t maxExtent,
                          int32_t *coords, int32_t &fit) {
    // Edges are requested only when the caller passes coords, which must have room for as many
    // entries as the canvas returns.
    std::vector<int32_t> edges;
    const rtl::TSize size =
        canvas.GetTextExtentExPoint(text, maxExtent, &fit, coords ? &edges : nullptr);
    if (coords) {
        std::copy(edges.begin(), edges.end(), coords);
    }
    return size;
}

// Per-character advances of glyph data: a reordered run's clusters give their glyphs' advances
// to their first character, the other characters of a cluster 0.
std::vector<int32_t> CharacterAdvances(const TCustomVDGlyphDXData &data, int32_t length) {
    // The result is in logical order while a reordered run's PDX is in output order. With PDX {10,
    // 7, 3, 8} and POrder {3, 1, 1, 0} the clusters start at 0, 1 and 3, and the result is {8, 10,
    // 0, 10}: character 1 takes 7 + 3, character 2 shares its cluster and gets 0, and the total
    // stays 28.
    std::vector<int32_t> dx(size_t(std::max(length, 0)), 0);
    const auto *win = dynamic_cast<const TVDWinGlyphDXData *>(&data);
    // Empty PGlyphs mark data whose PDX is already per character, so it is copied as it stands.
    // Entries that PDX does not cover stay 0.
    if (!win || win->PGlyphs.empty() || data.POrder.size() < dx.size()) {
        std::copy_n(data.PDX.begin(), std::min(data.PDX.size(), dx.size()), dx.begin());
        return dx;
    }
    // The sorted distinct start positions give the cluster bounds: a cluster ends where the next
    // greater start begins.
    std::vector<uint32_t> starts(data.POrder.begin(), data.POrder.begin() + ptrdiff_t(length));
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    std::vector<uint8_t> given(data.PDX.size(), 0);
    for (size_t i = 0; i < dx.size(); ++i) {
        const uint32_t start = data.POrder[i];
        // A start that was already served belongs to an earlier character of the same cluster;
        // adding its glyphs again would widen the text. A start outside the glyphs also leaves the
        // advance at 0.
        if (start >= given.size() || given[start]) {
            continue;
        }
        given[start] = 1;
        const auto next = std::upper_bound(starts.begin(), starts.end(), start);
        // The last cluster in output order has no following start and takes all remaining glyphs.
        const size_t end = next == starts.end() ? data.PDX.size() : *next;
        for (size_t j = start; j < end; ++j) {
            dx[i] += data.PDX[j];
        }
    }
    return dx;
}

} // namespace

// ---- TVDWinGlyphDXData --------------------------------------------------------------------

bool TVDWinGlyphDXData::CheckOrder(int32_t length) const {
    // A one-character run has the order {0} and so gives false as well. GlyphDXReordered then
    // returns nothing when coordinates are wanted, and GetGlyphDX falls back to logical order,
    // which for a single character is the same order.
    return length <= 0 ||
           std::any_of(POrder.begin(), POrder.end(), [](uint32_t o) { return o != 0; });
}

// A shared output position names the first character placed there (a cluster's start).
void TVDWinGlyphDXData::FillReverseOrder(int32_t length) {
    // Sized for the larger of characters and glyphs, so that both output positions taken from
    // POrder and glyph indices can be looked up. Positions where no character starts keep -1.
    POrderRev.assign(size_t(std::max({length, nGlyphs, 0})), -1);
    // Runs backwards so that the lowest character index is written last and wins. POrder {2, 0, 0}
    // gives {1, -1, 0}: characters 1 and 2 share position 0, and character 1 is named.
    for (int32_t i = std::min(length, int32_t(POrder.size())) - 1; i >= 0; --i) {
        if (POrder[size_t(i)] < POrderRev.size()) {
            POrderRev[POrder[size_t(i)]] = i;
        }
    }
}

// Needs POrderRev, so FillReverseOrder has to run first. With PDX {5, 4, 3}, POrder {2, 0, 0} and
// three glyphs, character 1 starts at 0 and is widened by the second glyph to 0..9, character 0
// gets 9..12, and character 2 copies 0..9 from character 1.
void TVDWinGlyphDXData::FillCoordsBiDi(int32_t length) {
    PXL.assign(size_t(std::max(length, 0)), -1);
    PXR.assign(PXL.size(), -1);
    std::vector<uint8_t> placed(PXL.size(), 0);
    int32_t sum = 0, last = -1;
    const size_t glyphs = std::min(size_t(std::max(nGlyphs, 0)), PDX.size());
    for (size_t j = 0; j < glyphs; ++j) {
        const int32_t c = j < POrderRev.size() ? POrderRev[j] : -1;
        const int32_t d = PDX[j];
        if (c >= 0 && size_t(c) < PXL.size()) {
            PXL[size_t(c)] = sum;
            PXR[size_t(c)] = sum + d;
            placed[size_t(c)] = 1;
            last = c;
        } else if (last >= 0) {
            // Only the right edge moves, so the box keeps its start and grows over the extra
            // glyph. A glyph before the first placed character widens nothing but still advances
            // sum.
            PXR[size_t(last)] = sum + d;
        }
        sum += d;
    }
    // Done after the glyph loop, because only then do the boxes of the cluster starts have their
    // final right edges. A character whose position leads to no placed character keeps -1 on both
    // sides.
    for (size_t i = 0; i < PXL.size() && i < POrder.size(); ++i) {
        const uint32_t at = POrder[i];
        if (!placed[i] && at < POrderRev.size() && POrderRev[at] >= 0) {
            PXL[i] = PXL[size_t(POrderRev[at])];
            PXR[i] = PXR[size_t(POrderRev[at])];
        }
    }
}

// PDX {5, 9, 12} gives the boxes 0..5, 5..9 and 9..12. PDX must still be cumulative here, so this
// has to come before MakeCharWidthsLTR.
void TVDWinGlyphDXData::FillCoordsLTR(int32_t length) {
    const size_t n = std::min(size_t(std::max(length, 0)), PDX.size());
    PXL.assign(n, 0);
    PXR.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        PXL[i] = i == 0 ? 0 : PDX[i - 1];
        PXR[i] = PDX[i];
    }
}

// The counterpart of FillCoordsLTR for after MakeCharWidthsLTR: PDX {5, 4, 3} gives the same boxes
// 0..5, 5..9 and 9..12.
void TVDWinGlyphDXData::FillCoordsLTR2(int32_t length) {
    const size_t n = std::min(size_t(std::max(length, 0)), PDX.size());
    PXL.assign(n, 0);
    PXR.assign(n, 0);
    int32_t sum = 0;
    for (size_t i = 0; i < n; ++i) {
        PXL[i] = sum;
        sum += PDX[i];
        PXR[i] = sum;
    }
}

void TVDWinGlyphDXData::MakeCharWidthsLTR(int32_t length) {
    // Goes from the end so that each entry subtracts a neighbour that is still cumulative: {5, 9,
    // 12} becomes {5, 4, 3}, where a forward pass would give {5, 4, 8}. Entry 0 is already a
    // width. A second call on the same data would spoil it.
    for (int32_t i = std::min(length, int32_t(PDX.size())) - 1; i >= 1; --i) {
        PDX[size_t(i)] -= PDX[size_t(i) - 1];
    }
}

// ---- Placement ----
// The engine's operations measure with its own extents and sizes (qualified calls): a
// descendant that falls back to one of them gets the GDI result
// whole.------------------------------------------------------------------------

bool TVDWinGraphicInterface::Place(gfx::TCanvas &canvas, const TVDTextRun &run,
                                   size_t glyphCapacity, gfx::TGcpResults &results) {
    // Ligatures are asked for in every Unicode run, but in 8-bit text only when the font has
    // ligature glyphs.
    const uint32_t flags =
        PlacementFlags |
        (run.Unicode || FontHasLigationGlyphs(canvas) ? uint32_t(gfx::GCP_LIGATE) : 0u);
    const rtl::TSize size =
        canvas.GetCharacterPlacement(grin::CanvasText(canvas, run), 0, results, flags);
    // A height of 0 is taken as failure. Order must cover the whole run because callers copy
    // Length entries from it without checking again.
    return size.cy > 0 && results.GlyphCount <= glyphCapacity &&
           results.Order.size() >= size_t(std::max(run.Length, 0));
}

rtl::TSize TVDWinGraphicInterface::TextSizeBasic(gfx::TCanvas &canvas, const TVDTextRun &run) {
    const std::u16string text = grin::CanvasText(canvas, run);
    // Without BiDi, or for an empty run, the canvas's plain extent is the whole answer and no
    // placement is needed.
    if (!run.BiDi || run.Length == 0) {
        return canvas.GetTextExtentPoint32(text);
    }
    const grin::TCharExtraOff off(*this, canvas);
    rtl::TSize size = canvas.GetTextExtentPoint32(text);
    gfx::TGcpResults results;
    // Placement is needed only to work out what the character extra adds; with an extra of 0 the
    // plain extent already stands.
    if (off.Value() != 0 && Place(canvas, run, AnyCapacity, results)) {
        // The placed advances are in output order, so entry k need not belong to character k;
        // EveryPosition keeps the run's characters from being matched against them.
        size.cx += GetCharExtraDelta(EveryPosition(run), off.Value(),
                                     std::span(results.Dx).first(results.GlyphCount));
    }
    return size;
}

void TVDWinGraphicInterface::GetTextExtentExPoint(gfx::TCanvas &canvas, const TVDTextRun &run,
                                                  int32_t maxExtent, int32_t *coords, int32_t &fit,
                                                  rtl::TSize &size) {
    // The canvas call is used unless a BiDi run meets a character extra. In that case, and for
    // Unicode runs off the NT platform, the prefixes are measured one by one at the end.
    const bool byPlatform = !run.BiDi || GetTextCharacterExtra(canvas) == 0;
    if (byPlatform && !run.Unicode) {
        size = CanvasExtentEx(canvas, grin::CanvasText(canvas, run), maxExtent, coords, fit);
        if (fit < run.Length) {
            size = TextSize(canvas, grin::Prefix(run, fit));
        }
        return;
    }
    if (byPlatform && IsWinNT) {
        TVDStringAdjRecord rec;
        // The correction is added to a measured width to take the special characters out, so its
        // negative is the extra room that the raw text may use.
        const int32_t adj =
            run.IgnoreSpecialChars ? 0 : -GetTextWidthAdjustingDeltaEx(canvas, run, rec);
        // The limit is raised by adj because the canvas measures the uncorrected text: with a
        // correction of -6 and a maxExtent of 100 it is asked for 106. The sum is made in 64 bits
        // and capped, so a large maxExtent cannot overflow.
        const int32_t request =
            maxExtent == grin::NoLimit
                ? maxExtent
                : int32_t(std::min<int64_t>(int64_t(maxExtent) + adj, grin::NoLimit));
        size = CanvasExtentEx(canvas, grin::CanvasText(canvas, run), request, coords, fit);
        // The raised limit may let in characters whose corrected edge still lies beyond maxExtent;
        // they are dropped from the end. This needs edges in logical order, hence not for BiDi
        // runs.
        if (adj != 0 && coords && !run.BiDi) {
            AdjustCoordArray(run, std::span(coords, size_t(std::max(fit, 0))));
            while (fit > 0 && coords[fit - 1] > maxExtent) {
                --fit;
            }
        }
        // The canvas reported the size of the whole text, so a partial fit is measured again as a
        // prefix.
        if (fit < run.Length) {
            size = TVDWinGraphicInterface::TextSizeBasic(canvas, grin::Prefix(run, fit));
        }
        // The corrected width gets its own check, which is the only one for BiDi runs and for
        // calls without coords. The prefix is shortened a character at a time until it fits or is
        // empty.
        if (adj != 0) {
            size.cx += GetTextWidthAdjustingDeltaEx(canvas, grin::Prefix(run, fit), rec);
            while (fit > 0 && size.cx > maxExtent) {
                --fit;
                size = TVDWinGraphicInterface::TextSizeBasic(canvas, grin::Prefix(run, fit));
                size.cx += GetTextWidthAdjustingDeltaEx(canvas, grin::Prefix(run, fit), rec);
            }
        }
        return;
    }
    // Prefix by prefix, as the run is measured with BiDi and a character extra.
    fit = -1;
    // Measuring the empty prefix gives size a value even when the run has no characters and the
    // loop never runs.
    size = TVDWinGraphicInterface::TextSizeBasic(canvas, grin::Prefix(run, 0));
    // With prefix widths 10, 18 and 25 and a maxExtent of 20 the third prefix overflows and fit
    // becomes 2. Every step measures from the start of the run again, so the cost grows faster
    // than the length.
    for (int32_t i = 1; i <= run.Length; ++i) {
        size = TVDWinGraphicInterface::TextSizeBasic(canvas, grin::Prefix(run, i));
        if (size.cx > maxExtent) {
            fit = i - 1;
            break;
        }
        if (coords) {
            coords[i - 1] = size.cx;
        }
    }
    // The -1 set before the loop survives only when no prefix overflowed, which means that the
    // whole run fits.
    if (fit < 0) {
        fit = run.Length;
    }
}

// ---- Glyph data ---------------------------------------------------------------------------

std::unique_ptr<TVDWinGlyphDXData> TVDWinGraphicInterface::GlyphDXReordered(
    gfx::TCanvas &canvas, const TVDTextRun &run, int32_t spaceCount, int32_t extraSpaceWidth,
    TVDGlyphDXNeeds needs, int32_t leftNoExpIndex, int32_t rightNoExpIndex) {
    const grin::TCharExtraOff off(*this, canvas);
    gfx::TGcpResults results;
    // Shaping may yield more glyphs than characters, so the limit is generous: 36 glyphs for 10
    // characters. On a null result GetGlyphDX goes on in logical order.
    if (!Place(canvas, run, 2 * size_t(std::max(run.Length, 0)) + 16, results)) {
        return nullptr;
    }
    auto data = std::make_unique<TVDWinGlyphDXData>();
    data->nGlyphs = int32_t(results.GlyphCount);
    // PDX and PGlyphs have one entry per glyph, POrder one per character, so their lengths may
    // differ.
    data->PDX.assign(results.Dx.begin(), results.Dx.begin() + data->nGlyphs);
    data->PGlyphs.assign(results.Glyphs.begin(), results.Glyphs.begin() + data->nGlyphs);
    data->POrder.assign(results.Order.begin(), results.Order.begin() + run.Length);
    // An order of zeros would put every character into the same box. Callers that want no
    // coordinates still get the advances.
    if (needs.Contains(vdgnCoords) && !data->CheckOrder(run.Length)) {
        return nullptr;
    }
    if (off.Value() != 0) {
        ApplyCharExtraToDX(EveryPosition(run), off.Value(), data->PDX);
    }
    if (spaceCount > 0) {
        // The advances are in output order but the spaces are found in the run's text, so POrder
        // goes along to connect the two.
        ExpandSpacesInDX(run, data->PDX, spaceCount, extraSpaceWidth, data->POrder);
    } else if (spaceCount == vdDistributeSpacing) {
        DistributeSpacingToDX(run, data->PDX, extraSpaceWidth, leftNoExpIndex, rightNoExpIndex,
                              data->POrder);
    }
    if (needs.Contains(vdgnCoords)) {
        // Boxes come last, when the advances already hold the character extra and the spacing; the
        // reverse order has to be there before they are filled.
        data->FillReverseOrder(run.Length);
        data->FillCoordsBiDi(run.Length);
    }
    return data;
}

std::unique_ptr<TCustomVDGlyphDXData>
TVDWinGraphicInterface::GetGlyphDX(gfx::TCanvas &canvas, const TVDTextRun &run, int32_t spaceCount,
                                   int32_t extraSpaceWidth, TVDGlyphDXNeeds needs,
                                   int32_t leftNoExpIndex, int32_t rightNoExpIndex) {
    if (run.BiDi) {
        if (auto data = GlyphDXReordered(canvas, run, spaceCount, extraSpaceWidth, needs,
                                         leftNoExpIndex, rightNoExpIndex)) {
            return data;
        }
    }
    // Reached by runs without BiDi and by BiDi runs whose placement was refused. PGlyphs stays
    // empty, which tells CharacterAdvances that PDX is per character.
    auto data = std::make_unique<TVDWinGlyphDXData>();
    const int32_t length = std::max(run.Length, 0);
    data->nGlyphs = length;
    data->PDX.assign(size_t(length), 0);
    int32_t fit = 0;
    rtl::TSize size;
    TVDWinGraphicInterface::GetTextExtentExPoint(canvas, run, grin::NoLimit, data->PDX.data(), fit,
                                                 size);
    // Spacing works on single advances, so the cumulative edges are turned into widths first and
    // the boxes are summed up again afterwards.
    if (spaceCount != 0) {
        data->MakeCharWidthsLTR(length);
        if (spaceCount > 0) {
            ExpandSpacesInDX(run, data->PDX, spaceCount, extraSpaceWidth, {});
        } else if (spaceCount == vdDistributeSpacing) {
            DistributeSpacingToDX(run, data->PDX, extraSpaceWidth, leftNoExpIndex, rightNoExpIndex,
                                  {});
        }
        if (needs.Contains(vdgnCoords)) {
            data->FillCoordsLTR2(length);
        }
    } else {
        // The boxes are read from the cumulative edges and must be filled before these become
        // widths. When vdgnDX is not asked for and no spacing is applied, PDX stays cumulative and
        // does not suit TextOutWithDX.
        if (needs.Contains(vdgnCoords)) {
            data->FillCoordsLTR(length);
        }
        if (needs.Contains(vdgnDX)) {
            data->MakeCharWidthsLTR(length);
        }
    }
    return data;
}

void TVDWinGraphicInterface::TextOutWithDX(gfx::TCanvas &canvas, int32_t x, int32_t y,
                                           const TVDTextRun &run, TVDTextOutput,
                                           TCustomVDGlyphDXData &data) {
    // The advances in data already include the character extra, which is why off is held during
    // the output.
    const grin::TCharExtraOff off(*this, canvas);
    canvas.ExtTextOut(x, y, 0, nullptr, grin::CanvasText(canvas, run),
                      CharacterAdvances(data, run.Length));
}

// ---- Caret positions ----------------------------------------------------------------------

bool TVDWinGraphicInterface::GetCaretPositions(gfx::TCanvas &canvas, const TVDTextRun &run,
                                               int32_t spaceCount, int32_t extraSpaceWidth,
                                               std::span<int32_t> pcp, int32_t leftNoExpIndex,
                                               int32_t rightNoExpIndex) {
    // A run of Length characters has Length + 1 caret positions, counting both ends; a shorter pcp
    // is left untouched.
    if (pcp.size() < size_t(std::max(run.Length, 0)) + 1) {
        return true;
    }
    // A failed reordering may have filled pcp with -1, but CaretPositionsInOrder writes all Length
    // + 1 entries anew.
    if (!run.BiDi || !CaretPositionsReordered(canvas, run, spaceCount, extraSpaceWidth, pcp,
                                              leftNoExpIndex, rightNoExpIndex)) {
        CaretPositionsInOrder(canvas, run, spaceCount, extraSpaceWidth, pcp, leftNoExpIndex,
                              rightNoExpIndex);
    }
    return true;
}

bool TVDWinGraphicInterface::CaretPositionsReordered(gfx::TCanvas &canvas, const TVDTextRun &run,
                                                     int32_t spaceCount, int32_t extraSpaceWidth,
                                                     std::span<int32_t> pcp, int32_t leftNoExpIndex,
                                                     int32_t rightNoExpIndex) {
    const size_t length = size_t(std::max(run.Length, 0));
    // -1 marks positions that no glyph has set; the last loop replaces those that remain.
    std::fill(pcp.begin(), pcp.begin() + ptrdiff_t(length) + 1, -1);
    const grin::TCharExtraOff off(*this, canvas);
    gfx::TGcpResults results;
    // The limit is one glyph per character, tighter than in GlyphDXReordered, so a run that shapes
    // into more glyphs gets its carets in logical order.
    if (!Place(canvas, run, length, results)) {
        return false;
    }
    std::vector<int32_t> dx(results.Dx.begin(), results.Dx.begin() + results.GlyphCount);
    const std::vector<uint32_t> order(results.Order.begin(),
                                      results.Order.begin() + ptrdiff_t(length));
    if (off.Value() != 0) {
        ApplyCharExtraToDX(EveryPosition(run), off.Value(), dx);
    }
    std::vector<int32_t> reverse(dx.size(), -1);
    // Runs backwards so that a position shared by a cluster names the cluster's first character.
    for (size_t i = length; i-- > 0;) {
        if (order[i] < reverse.size()) {
            reverse[order[i]] = int32_t(i);
        }
    }
    // Comes after the character extra, so that these characters lose their share of it too, and
    // before spacing is added.
    if (run.Unicode && run.Str && !run.IgnoreSpecialChars) {
        for (size_t i = 0; i < length; ++i) {
            if (IsZeroWidthSpecial(run.CharAt(int32_t(i))) && order[i] < dx.size()) {
                dx[order[i]] = 0;
            }
        }
    }
    if (spaceCount > 0) {
        ExpandSpacesInDX(run, dx, spaceCount, extraSpaceWidth, order);
    } else if (spaceCount == vdDistributeSpacing) {
        DistributeSpacingToDX(run, dx, extraSpaceWidth, leftNoExpIndex, rightNoExpIndex, order);
    }
    int32_t sum = 0;
    for (size_t j = 0; j < dx.size(); ++j) {
        const int32_t c = reverse[j], d = dx[j];
        if (c >= 0) {
            // The caret after a right-to-left character is at its left edge. Two such characters
            // with order {1, 0} and dx {5, 7} give pcp {12, 5, 0}. In GDI Hebrew has the same
            // class value as Arabic, so one test covers both.
            const bool rtl = results.Class[size_t(c)] == gfx::GCPCLASS_ARABIC;
            pcp[size_t(c) + 1] = rtl ? sum : sum + d;
            // pcp[0] lies before the first character, on the side opposite to its pcp[1]: the
            // right edge for right-to-left text, else the left.
            if (c == 0) {
                pcp[0] = rtl ? sum + d : sum;
            }
        }
        sum += d;
    }
    // Characters that start no output position, such as the later ones of a cluster, take the
    // caret before them. Going upwards makes sure that this one is already filled.
    for (size_t i = 0; i <= length; ++i) {
        if (pcp[i] == -1) {
            pcp[i] = i == 0 ? 0 : pcp[i - 1];
        }
    }
    return true;
}

void TVDWinGraphicInterface::CaretPositionsInOrder(gfx::TCanvas &canvas, const TVDTextRun &run,
                                                   int32_t spaceCount, int32_t extraSpaceWidth,
                                                   std::span<int32_t> pcp, int32_t leftNoExpIndex,
                                                   int32_t rightNoExpIndex) {
    const size_t length = size_t(std::max(run.Length, 0));
    // The extents are written from entry 1 on, so pcp[i + 1] is the right edge of character i and
    // serves also as the left edge of the next one.
    pcp[0] = 0;
    int32_t fit = 0;
    rtl::TSize size;
    TVDWinGraphicInterface::GetTextExtentExPoint(canvas, WithoutBiDi(run), grin::NoLimit,
                                                 pcp.data() + 1, fit, size);
    if (spaceCount == 0) {
        return;
    }
    // The left edges are a copy because in pcp they overlap the right ones: changing right[i] in
    // place would also move the left edge of character i + 1. The copy is dropped afterwards; only
    // the right edges reach the caller.
    std::vector<int32_t> left(pcp.begin(), pcp.begin() + ptrdiff_t(length));
    const std::span<int32_t> right = pcp.subspan(1, length);
    if (spaceCount > 0) {
        ExpandSpacesInCoords(run, left, right, {}, spaceCount, extraSpaceWidth);
    } else if (spaceCount == vdDistributeSpacing) {
        DistributeSpacingInCoords(run, left, right, {}, extraSpaceWidth, leftNoExpIndex,
                                  rightNoExpIndex);
    }
}

// ---- Expandable characters ----------------------------------------------------------------

void TVDWinGraphicInterface::GetDXAndOrder(gfx::TCanvas &canvas, const TVDTextRun &run,
                                           std::span<int32_t> pdx, std::span<uint32_t> order) {
    const size_t length = size_t(std::max(run.Length, 0));
    if (run.BiDi) {
        // Cleared first because the placement may return fewer glyphs than there are characters;
        // output positions without a glyph then have the advance 0 and do not count as expandable.
        std::fill(pdx.begin(), pdx.end(), 0);
        std::fill(order.begin(), order.end(), 0u);
        gfx::TGcpResults results;
        if (Place(canvas, run, length, results)) {
            std::copy_n(results.Dx.begin(), std::min<size_t>(results.GlyphCount, pdx.size()),
                        pdx.begin());
            std::copy_n(results.Order.begin(), std::min(length, order.size()), order.begin());
            return;
        }
    }
    // The extents are written straight into pdx, so it needs room for Length entries.
    int32_t fit = 0;
    rtl::TSize size;
    TVDWinGraphicInterface::GetTextExtentExPoint(canvas, WithoutBiDi(run), grin::NoLimit,
                                                 pdx.data(), fit, size);
    for (size_t i = std::min(length, pdx.size()); i-- > 1;) {
        pdx[i] -= pdx[i - 1];
    }
    // In logical order each character is at its own index, so callers can read order the same way
    // after a refused placement.
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = uint32_t(i);
    }
}

int32_t TVDWinGraphicInterface::GetExpandableCharCount(gfx::TCanvas &canvas,
                                                       const TVDTextRun &run) {
    if (run.Length <= 0) {
        return 0;
    }
    const size_t length = size_t(run.Length);
    std::vector<int32_t> pdx(length, 0);
    // Without BiDi the order stays empty, and the loop below uses the character index as the
    // position.
    std::vector<uint32_t> order(run.BiDi ? length : 0);
    GetDXAndOrder(canvas, run, pdx, order);
    const std::vector<uint8_t> starts = grin::CharacterStarts(run);
    int32_t count = 0;
    for (size_t i = 0; i < length; ++i) {
        const size_t at = order.empty() ? i : order[i];
        // A character counts when its output position has a width and it starts a character in
        // CharacterStarts: advances {6, 0, 8} with three starts give 2.
        count += at < pdx.size() && pdx[at] != 0 && starts[i] ? 1 : 0;
    }
    return count;
}

void TVDWinGraphicInterface::GetOutermostNonExpandableCharacters(gfx::TCanvas &canvas,
                                                                 const TVDTextRun &run,
                                                                 TVDRunEnds ends,
                                                                 int32_t &leftIndex,
                                                                 int32_t &rightIndex) {
    leftIndex = -1;
    rightIndex = -1;
    if (run.Length <= 0 || !ends.Contains(vdreRight)) {
        return;
    }
    const size_t length = size_t(run.Length);
    std::vector<int32_t> pdx(length, 0);
    std::vector<uint32_t> order(length, 0);
    GetDXAndOrder(canvas, run, pdx, order);
    const std::vector<uint8_t> starts = grin::CharacterStarts(run);
    // The last character in logical order is the answer when none qualifies.
    rightIndex = run.Length - 1;
    // Position 0 is valid, so furthest alone cannot tell that nothing was found yet. With order
    // {2, 1, 0} and no zero advances the result is character 0.
    bool first = true;
    uint32_t furthest = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint32_t at = order[i];
        if (at < pdx.size() && pdx[at] != 0 && starts[i] && (first || at > furthest)) {
            rightIndex = int32_t(i);
            furthest = at;
            first = false;
        }
    }
}

bool TVDWinGraphicInterface::DoesTextOutSupportSpacing(const TVDTextRun &run) {
    return !run.BiDi;
}

bool TVDWinGraphicInterface::PreferMaxFit(gfx::TCanvas &, const TVDTextRun &run,
                                          TVDMeasureCanvas measureCanvas, int32_t estimFit) {
    // The division is whole: with estimFit 10 a run of 59 characters gives 5 and qualifies, one of
    // 60 gives 6 and does not. An estimate of 0 or less is taken as 1, which avoids a division by
    // zero.
    return measureCanvas == vdmcFormatCanvas && run.Length / std::max(estimFit, 1) < 6;
}

} // namespace vizivodu
