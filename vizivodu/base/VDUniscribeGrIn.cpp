// The complex-script engine: text operations on analyses of the complex-script string
// functions, reached through the loader's entry points.
#include "vizivodu/base/VDUniscribeGrIn.h"

#include "platform/rtl/Exceptions.h"
#include "vizivodu/base/VDGrIn_p.h"
#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/base/VDUniscribe.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace vizivodu {

namespace {

// Shaped glyphs, with fallback faces for characters the font lacks.
constexpr uint32_t AnalysisFlags = gfx::SSA_GLYPHS | gfx::SSA_FALLBACK;

// Characters that take no width unless the caller measures them as drawn.
bool IsSpecial(char16_t c) {
    // The soft hyphen, the zero width space and the word joiner; Extent and GetCaretPositions
    // count their widths out.
    return c == 0x00AD || c == 0x200B || c == 0x2060;
}

bool IsRightToLeftType(UCharDirection d) {
    return d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC;
}

// Edge arrays given back, for the next placement on the thread: only arrays large enough for
// their memory to matter, and not so large that keeping them would.
constexpr size_t SmallestEdgesKept = size_t{1} << 14;
// Both limits count entries of 4 bytes, so arrays from 64 KB (16384 entries) to 8 MB (2097152
// entries) are kept, two at a time: the left and right edges of one placement.
constexpr size_t LargestEdgesKept = size_t{1} << 21;
constexpr size_t EdgeArraysKept = 2;

std::vector<std::vector<int32_t>> &SpareEdges() {
    thread_local std::vector<std::vector<int32_t>> spare;
    return spare;
}

// An empty array, with room for size entries when a kept one has it.
std::vector<int32_t> EdgesFor(size_t size) {
    std::vector<std::vector<int32_t>> &spare = SpareEdges();
    for (auto it = spare.begin(); it != spare.end(); ++it) {
        if (it->capacity() >= size) {
            std::vector<int32_t> edges = std::move(*it);
            spare.erase(it);
            edges.clear();
            return edges;
        }
    }
    return {};
}

// Moves the array into the list, or leaves it untouched for its owner to free. With 20000 and
// 50000 entries kept, an array of 30000 replaces the 20000 one, while one of 18000 is left alone.
void KeepEdges(std::vector<int32_t> &edges) {
    std::vector<std::vector<int32_t>> &spare = SpareEdges();
    const size_t room = edges.capacity();
    if (room < SmallestEdgesKept || room > LargestEdgesKept) {
        return;
    }
    if (spare.size() == EdgeArraysKept) {
        // The smaller goes: the larger serves both sizes.
        auto smallest = std::min_element(spare.begin(), spare.end(), [](auto &a, auto &b) {
            return a.capacity() < b.capacity();
        });
        if (smallest->capacity() >= room) {
            return;
        }
        spare.erase(smallest);
    }
    spare.push_back(std::move(edges));
}

} // namespace

// Giving the edges back here lets a later Boxes call on this thread reuse them through EdgesFor;
// PDX is not kept and is freed as usual.
TVDUniscribeGlyphDXData::~TVDUniscribeGlyphDXData() {
    KeepEdges(PXL);
    KeepEdges(PXR);
}

// One analysis of a run, freed with the object.
class TVDUniscribeGraphicInterface::TAnalysis {
public:
    TAnalysis() = default;
    ~TAnalysis() { Free(); }
    TAnalysis(const TAnalysis &) = delete;
    TAnalysis &operator=(const TAnalysis &) = delete;

    // Replaces the analysis held by a new one and tells whether there is one. An empty run, a null
    // string and a library that is not loaded also give false, after the old analysis has been
    // freed.
    bool Make(gfx::TCanvas &canvas, const TVDTextRun &run, int32_t reqWidth, uint32_t flags,
              const int32_t *dx, bool rightToLeft) {
        Free();
        const TVDUniscribeEntries &usp = Usp();
        if (!usp.ScriptStringAnalyse || run.Length <= 0 || !run.Str) {
            return false;
        }
        flags |= AnalysisFlags | (rightToLeft ? uint32_t(gfx::SSA_RTL) : 0u);
        // Room for one and a half glyphs per character, rounded up, plus 16: a run of 3 gives (9 +
        // 1) / 2 + 16 = 21.
        const int32_t glyphs = (3 * run.Length + 1) / 2 + 16;
        // A charset of -1 tells the function that the string is UTF-16; otherwise its bytes are
        // read in the charset of the canvas font.
        const int32_t charset = run.Unicode ? -1 : canvas.GetLogFont().lfCharSet;
        const gfx::HRESULT result =
            usp.ScriptStringAnalyse(&canvas, run.Str, run.Length, glyphs, charset, flags, reqWidth,
                                    nullptr, nullptr, dx, nullptr, nullptr, &FSSA);
        if (gfx::FAILED(result)) {
            Free();
        }
        return FSSA != nullptr;
    }
    void Free() {
        if (FSSA && Usp().ScriptStringFree) {
            Usp().ScriptStringFree(&FSSA);
        }
        FSSA = nullptr;
    }
    // From here on the members use FSSA and the entries without a test, so they may be called only
    // after Make has returned true.
    int32_t Count() const { return *Usp().ScriptString_pcOutChars(FSSA); }
    rtl::TSize Size() const { return *Usp().ScriptString_pSize(FSSA); }
    // The logical widths, length entries (0 past the characters held).
    std::vector<int32_t> Widths(int32_t length) const {
        // The function writes a width for each character held, whatever length is, so the buffer
        // needs room for Count() entries before it is cut to length. With length 5 and 3
        // characters held, the last two stay 0.
        std::vector<int32_t> widths(size_t(std::max({length, Count(), 0})), 0);
        Usp().ScriptStringGetLogicalWidths(FSSA, widths.data());
        widths.resize(size_t(std::max(length, 0)));
        return widths;
    }
    std::vector<uint32_t> Order(int32_t length) const {
        std::vector<uint32_t> order(size_t(std::max({length, Count(), 0})), 0);
        Usp().ScriptStringGetOrder(FSSA, order.data());
        order.resize(size_t(std::max(length, 0)));
        return order;
    }
    // Each character's box (left and right edge, length entries, 0 past the characters held).
    // The logical widths are read into right's room and the output order into left's, which
    // the edges then take over in the same pass. When the output order counts up character by
    // character, every character is a cluster of its own shown in logical order, so the boxes
    // follow one another by the logical widths; otherwise they are asked for one by one.
    void Boxes(int32_t length, std::vector<int32_t> &left, std::vector<int32_t> &right) const {
        const int32_t count = Count();
        const size_t n = size_t(std::clamp(count, 0, std::max(length, 0)));
        const size_t room = size_t(std::max({length, count, 0}));
        if (right.capacity() < room) {
            right = EdgesFor(room);
        }
        if (left.capacity() < room) {
            left = EdgesFor(room);
        }
        right.assign(room, 0);
        left.assign(room, 0);
        Usp().ScriptStringGetLogicalWidths(FSSA, right.data());
        Usp().ScriptStringGetOrder(FSSA, reinterpret_cast<uint32_t *>(left.data()));
        int32_t *l = left.data();
        int32_t *r = right.data();
        uint32_t outOfOrder = 0;
        int32_t x = 0;
        for (size_t i = 0; i < n; ++i) {
            // The order and width of i must be read before its edges overwrite them. A bit set by
            // one misplaced character stays in outOfOrder to the end. Widths 5, 7 and 4 give left
            // edges 0, 5, 12 and right edges 5, 12, 16.
            outOfOrder |= uint32_t(l[i]) ^ uint32_t(i);
            l[i] = x;
            x += r[i];
            r[i] = x;
        }
        left.resize(size_t(std::max(length, 0)));
        right.resize(size_t(std::max(length, 0)));
        std::fill(left.begin() + ptrdiff_t(n), left.end(), 0);
        std::fill(right.begin() + ptrdiff_t(n), right.end(), 0);
        // The order was 0, 1, 2 and so on, so the running sums are the final edges and the two
        // calls per character below are saved.
        if (outOfOrder == 0) {
            return;
        }
        for (size_t i = 0; i < n; ++i) {
            // In right-to-left text the leading edge lies to the right of the trailing one, so the
            // smaller is stored as left. The sums written above are replaced.
            const int32_t lead = X(int32_t(i), false), trail = X(int32_t(i), true);
            l[i] = std::min(lead, trail);
            r[i] = std::max(lead, trail);
        }
    }
    int32_t X(int32_t cp, bool trailing) const {
        int32_t x = 0;
        Usp().ScriptStringCPtoX(FSSA, cp, trailing, &x);
        return x;
    }
    // ETO_OPAQUE unless the canvas brush is clear.
    void Out(gfx::TCanvas &canvas, int32_t x, int32_t y) const {
        const uint32_t options =
            canvas.GetBrush().GetStyle() == gfx::bsClear ? 0u : uint32_t(gfx::ETO_OPAQUE);
        Usp().ScriptStringOut(FSSA, x, y, options, nullptr, 0, 0, false);
    }

private:
    gfx::SCRIPT_STRING_ANALYSIS FSSA = nullptr;
};

// The string function takes no character extra, so it is worked into the advances: the first
// analysis yields the natural widths, ApplyCharExtraToDX widens them, and the second analysis lays
// the run out with them.
bool TVDUniscribeGraphicInterface::Analyse(gfx::TCanvas &canvas, const TVDTextRun &run,
                                           int32_t charExtra, int32_t reqWidth, uint32_t flags,
                                           const int32_t *dx, TAnalysis &analysis) {
    const bool rtl = (GetTextAlign(canvas) & TA_RTLREADING) != 0;
    if (!analysis.Make(canvas, run, reqWidth, flags, dx, rtl)) {
        return false;
    }
    // Advances supplied by the caller are final and get no extra; those made by GetGlyphDX already
    // hold it.
    if (charExtra == 0 || dx) {
        return true;
    }
    std::vector<int32_t> widths = analysis.Widths(run.Length);
    analysis.Free();
    ApplyCharExtraToDX(run, charExtra, widths);
    return analysis.Make(canvas, run, reqWidth, flags, widths.data(), rtl);
}

void TVDUniscribeGraphicInterface::TextOut(gfx::TCanvas &canvas, int32_t x, int32_t y,
                                           const TVDTextRun &run, TVDTextOutput output) {
    if (run.Length > 0) {
        const grin::TCharExtraOff off(*this, canvas);
        if (output == vdtoMetafile) {
            canvas.ExtTextOut(x, y, 0, nullptr, grin::CanvasText(canvas, run));
            return;
        }
        TAnalysis analysis;
        if (Analyse(canvas, run, off.Value(), -1, 0, nullptr, analysis)) {
            analysis.Out(canvas, x, y);
            return;
        }
    }
    TVDWinGraphicInterface::TextOut(canvas, x, y, run, output);
}

rtl::TSize TVDUniscribeGraphicInterface::TextSizeBasic(gfx::TCanvas &canvas,
                                                       const TVDTextRun &run) {
    if (run.Length > 0) {
        const grin::TCharExtraOff off(*this, canvas);
        TAnalysis analysis;
        if (Analyse(canvas, run, off.Value(), -1, 0, nullptr, analysis)) {
            return analysis.Size();
        }
    }
    return TVDWinGraphicInterface::TextSizeBasic(canvas, run);
}

void TVDUniscribeGraphicInterface::GetTextExtentExPoint(gfx::TCanvas &canvas, const TVDTextRun &run,
                                                        int32_t maxExtent, int32_t *coords,
                                                        int32_t &fit, rtl::TSize &size) {
    if (coords) {
        throw rtl::EInvalidOperation("Assertion failure (VDUniscribeGrIn): the complex-script "
                                     "engine measures no coordinates");
    }
    // Extent returns false before it sets fit or size, so the GDI operation starts with both
    // untouched.
    if (run.Length > 0 && Extent(canvas, run, maxExtent, fit, size)) {
        return;
    }
    TVDWinGraphicInterface::GetTextExtentExPoint(canvas, run, maxExtent, coords, fit, size);
}

// The analysis clips at the width asked for, the special characters' widths added to it and
// taken off the result; with a character extra the widened logical widths are summed instead.
bool TVDUniscribeGraphicInterface::Extent(gfx::TCanvas &canvas, const TVDTextRun &run,
                                          int32_t maxExtent, int32_t &fit, rtl::TSize &size) {
    TVDStringAdjRecord rec;
    // The delta takes the special characters' widths off a measured width, so its negative is what
    // they add. With IgnoreSpecialChars they are measured as drawn and adj is 0.
    const int32_t adj =
        run.IgnoreSpecialChars ? 0 : -GetTextWidthAdjustingDeltaEx(canvas, run, rec);
    // Summed in 64 bits because a maxExtent near the top of int32_t plus adj would overflow. A
    // limit of 100 with 10 of special characters asks for 110.
    const int32_t request =
        maxExtent == grin::NoLimit
            ? maxExtent
            : int32_t(std::min<int64_t>(int64_t(maxExtent) + adj, grin::NoLimit));
    const grin::TCharExtraOff off(*this, canvas);
    // Clipping is left out with a character extra, because the loop below does the cutting from
    // the widths of the whole run, and with a negative request, which is no width to clip at.
    const uint32_t flags = request < 0 || off.Value() != 0 ? 0u : uint32_t(gfx::SSA_CLIP);
    TAnalysis analysis;
    if (!Analyse(canvas, run, off.Value(), request, flags, nullptr, analysis)) {
        return false;
    }
    size = analysis.Size();
    fit = analysis.Count();
    if (off.Value() != 0) {
        const std::vector<int32_t> widths = analysis.Widths(fit);
        const bool skipSpecial = run.Unicode && !run.IgnoreSpecialChars;
        int32_t sum = 0;
        for (int32_t i = 0; i < int32_t(widths.size()); ++i) {
            const int32_t w = skipSpecial && IsSpecial(run.CharAt(i)) ? 0 : widths[size_t(i)];
            // The character that would pass the limit is not counted: widths 10, 10, 10 against 25
            // stop at i = 2 with fit 2 and size.cx 20.
            if (sum + w > maxExtent) {
                fit = i;
                size.cx = sum;
                break;
            }
            sum += w;
        }
        return true;
    }
    if (adj != 0) {
        // The clip width allowed for the special characters of the whole run, but only those in
        // the fitted part come off now.
        size.cx += GetTextWidthAdjustingDeltaEx(canvas, grin::Prefix(run, fit), rec);
        // That can leave the part too wide. With two special characters of 5 and a limit of 100
        // the request is 110; a part of 108 holding one of them comes to 103, so characters are
        // dropped from the end, and the rest measured anew, until it fits or none is left.
        while (fit > 0 && size.cx > maxExtent) {
            --fit;
            TVDTextRun prefix = grin::Prefix(run, fit);
            prefix.BiDi = false;
            size = TextSizeBasic(canvas, prefix);
            size.cx += GetTextWidthAdjustingDeltaEx(canvas, prefix, rec);
        }
    }
    return true;
}

// One analysis serves both needs, and its widths and edges already hold the character extra.
// Spacing is then added to whichever arrays were asked for; the others stay empty.
std::unique_ptr<TCustomVDGlyphDXData> TVDUniscribeGraphicInterface::GetGlyphDX(
    gfx::TCanvas &canvas, const TVDTextRun &run, int32_t spaceCount, int32_t extraSpaceWidth,
    TVDGlyphDXNeeds needs, int32_t leftNoExpIndex, int32_t rightNoExpIndex) {
    if (run.Length > 0) {
        const grin::TCharExtraOff off(*this, canvas);
        TAnalysis analysis;
        if (Analyse(canvas, run, off.Value(), -1, 0, nullptr, analysis)) {
            auto data = std::make_unique<TVDUniscribeGlyphDXData>();
            if (needs.Contains(vdgnCoords)) {
                analysis.Boxes(run.Length, data->PXL, data->PXR);
                if (spaceCount > 0) {
                    ExpandSpacesInCoords(run, data->PXL, data->PXR, {}, spaceCount,
                                         extraSpaceWidth);
                } else if (spaceCount == vdDistributeSpacing) {
                    DistributeSpacingInCoords(run, data->PXL, data->PXR, {}, extraSpaceWidth,
                                              leftNoExpIndex, rightNoExpIndex);
                }
            }
            if (needs.Contains(vdgnDX)) {
                data->PDX = analysis.Widths(run.Length);
                if (spaceCount > 0) {
                    ExpandSpacesInDX(run, data->PDX, spaceCount, extraSpaceWidth, {});
                } else if (spaceCount == vdDistributeSpacing) {
                    DistributeSpacingToDX(run, data->PDX, extraSpaceWidth, leftNoExpIndex,
                                          rightNoExpIndex, {});
                }
            }
            return data;
        }
    }
    return TVDWinGraphicInterface::GetGlyphDX(canvas, run, spaceCount, extraSpaceWidth, needs,
                                              leftNoExpIndex, rightNoExpIndex);
}

void TVDUniscribeGraphicInterface::TextOutWithDX(gfx::TCanvas &canvas, int32_t x, int32_t y,
                                                 const TVDTextRun &run, TVDTextOutput output,
                                                 TCustomVDGlyphDXData &data) {
    // Placement data of the GDI type has to be drawn by the GDI engine, even if the run could be
    // analysed here.
    if (run.Length <= 0 || dynamic_cast<TVDWinGlyphDXData *>(&data)) {
        TVDWinGraphicInterface::TextOutWithDX(canvas, x, y, run, output, data);
        return;
    }
    const grin::TCharExtraOff off(*this, canvas);
    const bool hasDX = data.PDX.size() >= size_t(run.Length);
    if (output == vdtoMetafile) {
        if (hasDX && run.Unicode && IsWinNT) {
            const std::vector<uint8_t> starts = grin::CharacterStarts(run);
            for (size_t i = 1; i < size_t(run.Length); ++i) {
                if (!starts[i]) {
                    size_t start = i;
                    while (start > 0 && !starts[start]) {
                        --start;
                    }
                    // Advances 10, 3, 2 with only the first a start become 13, 0, 2 and then 15,
                    // 0, 0, so the total width stays the same. Passing the same data again moves
                    // only zeros.
                    data.PDX[start] += data.PDX[i];
                    data.PDX[i] = 0;
                }
            }
        }
        canvas.ExtTextOut(
            x, y, 0, nullptr, grin::CanvasText(canvas, run),
            hasDX ? std::vector<int32_t>(data.PDX.begin(), data.PDX.begin() + run.Length)
                  : std::vector<int32_t>());
        return;
    }
    TAnalysis analysis;
    if (Analyse(canvas, run, off.Value(), -1, 0, hasDX ? data.PDX.data() : nullptr, analysis)) {
        analysis.Out(canvas, x, y);
        return;
    }
    TVDWinGraphicInterface::TextOut(canvas, x, y, run, output);
}

bool TVDUniscribeGraphicInterface::GetCaretPositions(gfx::TCanvas &canvas, const TVDTextRun &run,
                                                     int32_t spaceCount, int32_t extraSpaceWidth,
                                                     std::span<int32_t> pcp, int32_t leftNoExpIndex,
                                                     int32_t rightNoExpIndex) {
    const size_t length = size_t(std::max(run.Length, 0));
    // The span needs Length + 1 entries, one before the first character and one after each; a
    // shorter one goes to the GDI operation.
    if (length > 0 && pcp.size() > length) {
        const grin::TCharExtraOff off(*this, canvas);
        TAnalysis analysis;
        if (Analyse(canvas, run, off.Value(), -1, 0, nullptr, analysis)) {
            std::vector<int32_t> left(length, 0), right(length, 0);
            // Entry 0 is the leading edge of the first character and entry i + 1 the trailing edge
            // of character i, so in right-to-left text the positions fall as i grows.
            pcp[0] = analysis.X(0, false);
            for (size_t i = 0; i < length && int32_t(i) < analysis.Count(); ++i) {
                const int32_t lead = analysis.X(int32_t(i), false);
                const int32_t trail = analysis.X(int32_t(i), true);
                pcp[i + 1] = trail;
                left[i] = std::min(lead, trail);
                right[i] = std::max(lead, trail);
            }
            const std::span<int32_t> carets = pcp.first(length + 1);
            if (run.Unicode && !run.IgnoreSpecialChars) {
                for (size_t i = 0; i < length; ++i) {
                    const int32_t w = right[i] - left[i];
                    if (!IsSpecial(run.CharAt(int32_t(i))) || w <= 0) {
                        continue;
                    }
                    const int32_t edge = left[i];
                    for (std::span<int32_t> coords :
                         {carets, std::span<int32_t>(left), std::span<int32_t>(right)}) {
                        for (int32_t &c : coords) {
                            // Whatever lies right of the special character's left edge moves left
                            // by its width, whichever way the text runs. Boxes 0-10, 10-14 and
                            // 14-24 with the middle one special become 0-10, 10-10 and 10-20, and
                            // carets 0, 10, 14, 24 become 0, 10, 10, 20.
                            c -= c > edge ? w : 0;
                        }
                    }
                }
            }
            // Spacing comes after the special characters are closed up, so it works on their final
            // boxes; the carets are passed too and move along.
            if (spaceCount > 0) {
                ExpandSpacesInCoords(run, left, right, carets, spaceCount, extraSpaceWidth);
            } else if (spaceCount == vdDistributeSpacing) {
                DistributeSpacingInCoords(run, left, right, carets, extraSpaceWidth, leftNoExpIndex,
                                          rightNoExpIndex);
            }
            return true;
        }
    }
    return TVDWinGraphicInterface::GetCaretPositions(canvas, run, spaceCount, extraSpaceWidth, pcp,
                                                     leftNoExpIndex, rightNoExpIndex);
}

// Counts the units that have a width and begin a character. A base letter 10 wide followed by a
// mark of width 0 counts once.
int32_t TVDUniscribeGraphicInterface::GetExpandableCharCount(gfx::TCanvas &canvas,
                                                             const TVDTextRun &run) {
    if (run.Length <= 0) {
        return 0;
    }
    TAnalysis analysis;
    if (!Analyse(canvas, run, 0, -1, 0, nullptr, analysis)) {
        return TVDWinGraphicInterface::GetExpandableCharCount(canvas, run);
    }
    const std::vector<int32_t> widths = analysis.Widths(run.Length);
    const std::vector<uint8_t> starts = grin::CharacterStarts(run);
    int32_t count = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        count += widths[i] != 0 && starts[i] ? 1 : 0;
    }
    return count;
}

// Finds the characters shown farthest left and right, then reports an end only where the text runs
// out towards it. Order 2, 1, 0 of a right-to-left run gives left = 2 and right = 0, and only
// leftIndex is set, to 2. A left-to-right run with order 0, 1, 2 sets only rightIndex, to 2. An
// end not reported stays -1.
void TVDUniscribeGraphicInterface::GetOutermostNonExpandableCharacters(gfx::TCanvas &canvas,
                                                                       const TVDTextRun &run,
                                                                       TVDRunEnds ends,
                                                                       int32_t &leftIndex,
                                                                       int32_t &rightIndex) {
    leftIndex = rightIndex = -1;
    if (run.Length <= 0 || ends.Empty()) {
        return;
    }
    TAnalysis analysis;
    if (!Analyse(canvas, run, 0, -1, 0, nullptr, analysis)) {
        TVDWinGraphicInterface::GetOutermostNonExpandableCharacters(canvas, run, ends, leftIndex,
                                                                    rightIndex);
        return;
    }
    const std::vector<uint32_t> order = analysis.Order(run.Length);
    const std::vector<int32_t> widths = analysis.Widths(run.Length);
    const std::vector<uint8_t> starts = grin::CharacterStarts(run);
    int32_t left = 0, right = run.Length - 1;
    bool first = true;
    for (int32_t i = 0; i < run.Length; ++i) {
        const size_t k = size_t(i);
        if (widths[k] == 0 || !starts[k]) {
            continue;
        }
        if (first || order[k] < order[size_t(left)]) {
            left = i;
        }
        if (first || order[k] > order[size_t(right)]) {
            right = i;
        }
        first = false;
    }
    const bool rtlReading = (GetTextAlign(canvas) & TA_RTLREADING) != 0;
    const std::u16string text = grin::CanvasText(canvas, run);
    // Whether the run flows left to right at character k: the nearest earlier character shown
    // elsewhere tells; without one, the character's own direction.
    auto flowsLeftToRight = [&](int32_t k) {
        for (int32_t j = k - 1; j >= 0; --j) {
            // Equal orders mean that both are shown in one place and tell nothing about direction,
            // so the search goes on further back.
            if (order[size_t(j)] != order[size_t(k)]) {
                return order[size_t(j)] < order[size_t(k)];
            }
        }
        const UCharDirection d = u_charDirection(text[size_t(k)]);
        // A neutral character such as a space follows the reading direction: left to right by
        // default, right to left with TA_RTLREADING. European and Arabic digits count as left to
        // right in both cases.
        return rtlReading ? d == U_LEFT_TO_RIGHT || d == U_EUROPEAN_NUMBER || d == U_ARABIC_NUMBER
                          : !IsRightToLeftType(d);
    };
    if (ends.Contains(vdreLeft) && !flowsLeftToRight(left)) {
        leftIndex = left;
    }
    if (ends.Contains(vdreRight) && flowsLeftToRight(right)) {
        rightIndex = right;
    }
}

bool TVDUniscribeGraphicInterface::DoesTextOutSupportSpacing(const TVDTextRun &run) {
    return run.Length > 0 || TVDWinGraphicInterface::DoesTextOutSupportSpacing(run);
}

bool TVDUniscribeGraphicInterface::PreferMaxFit(gfx::TCanvas &canvas, const TVDTextRun &run,
                                                TVDMeasureCanvas, int32_t estimFit) {
    // The quotient is a rough count of lines, rounded down; max keeps an estimate of 0 from
    // becoming the divisor. 100 characters at 30 a line give 3, which is below 4, while 25 a line
    // give 4, which is not.
    const int32_t limit = GetTextCharacterExtra(canvas) != 0 ? 8 : 4;
    return run.Length / std::max(estimFit, 1) < limit;
}

} // namespace vizivodu
