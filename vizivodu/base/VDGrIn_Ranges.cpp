// Text ranges and their clip regions, output at a reference canvas's positions, the canvas
// font copy, scaling of the canvas transform, and the dotted guide lines.
#include "vizivodu/base/VDGrIn.h"

#include <algorithm>
#include <limits>

namespace vizivodu {

namespace {

// Saturates at the int32_t limits, so an oversized product from ScaleCanvasTransform stays at the
// nearest representable value instead of wrapping to the other sign.
int32_t ClampToInt(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

} // namespace

// Asks GetGlyphDX for the left and right edge of each position and merges positions charIndex1 to
// charIndex2, both inclusive, into ranges. The result holds at least one record even for an empty
// run, which lets ApplyTextRangeRegion take front() without a check. The edges are relative to the
// start of the text; the caller adds its own origin.
TVDCoordRanges TVDGraphicInterface::GetTextRangeCoords(gfx::TCanvas &canvas, const TVDTextRun &run,
                                                       int32_t spaceCount, int32_t extraSpaceWidth,
                                                       int32_t charIndex1, int32_t charIndex2,
                                                       int32_t leftNoExpIndex,
                                                       int32_t rightNoExpIndex) {
    TVDCoordRanges ranges(1);
    if (run.Length <= 0) {
        return ranges;
    }
    const std::unique_ptr<TCustomVDGlyphDXData> data = GetGlyphDX(
        canvas, run, spaceCount, extraSpaceWidth, {vdgnCoords}, leftNoExpIndex, rightNoExpIndex);
    // The shorter of the two arrays sets the limit, and two empty ones give -1, which is caught
    // before any indexing.
    const int32_t last = int32_t(std::min(data->PXL.size(), data->PXR.size())) - 1;
    if (last < 0) {
        return ranges;
    }
    // A start index outside the run is pulled to the nearest position. If charIndex2 lies before
    // it, the loop does not run and the single starting position is returned.
    const int32_t first = std::clamp(charIndex1, 0, last);
    ranges[0] = {data->PXL[size_t(first)], data->PXR[size_t(first)]};
    for (int32_t i = first + 1; i <= std::min(charIndex2, last); ++i) {
        const int32_t left = data->PXL[size_t(i)], right = data->PXR[size_t(i)];
        TVDCoordRangeRecord &current = ranges.back();
        // Edges that merely touch are joined: after {0, 10}, a character at {10, 18} gives {0,
        // 18}, while one at {30, 38} opens a new range. The comparison is with the latest range
        // alone, so the ranges follow logical order and need not be sorted by coordinate.
        if (left > current.Right || right < current.Left) {
            ranges.push_back({left, right});
        } else {
            current.Left = std::min(current.Left, left);
            current.Right = std::max(current.Right, right);
        }
    }
    return ranges;
}

void TVDGraphicInterface::FreeAdditionalCoordRangeRecords(TVDCoordRanges &coords) {
    // Only the first record survives, and an already empty list stays empty.
    coords.resize(std::min<size_t>(coords.size(), 1));
}

// The union of the ranges is built in the clip region: each further piece is intersected on
// its own (with the clip removed) and the region built so far united back. Without a clip
// region before, the pieces stay the clip: intersecting with the whole surface changes
// nothing.
bool TVDGraphicInterface::ApplyTextRangeRegion(gfx::TCanvas &canvas, gfx::TCanvas &refCanvas,
                                               const TVDTextRun &run, int32_t spaceCount,
                                               int32_t extraSpaceWidth, int32_t charIndex1,
                                               int32_t charIndex2, int32_t left, int32_t textLeft,
                                               int32_t top, int32_t bottom, int32_t leftNoExpIndex,
                                               int32_t rightNoExpIndex) {
    // An empty selection leaves the clip region untouched, and false tells the caller so.
    if (charIndex2 < charIndex1) {
        return false;
    }
    const TVDCoordRanges ranges =
        GetTextRangeCoords(refCanvas, run, spaceCount, extraSpaceWidth, charIndex1, charIndex2,
                           leftNoExpIndex, rightNoExpIndex);
    const TVDCoordRangeRecord &first = ranges.front();
    // One rectangle is enough when a single range needs no separate leading piece. For a run
    // clipped from its first character the rectangle starts at left: with left 5, textLeft 20 and
    // a range {0, 30} the clip is 5 to 50. With a range {40, 60} the pieces 5 to 20 and 60 to 80
    // do not meet, so the region path below is taken.
    if (ranges.size() == 1 && (charIndex1 > 0 || first.Left == 0 || left == textLeft)) {
        IntersectClipRect(canvas, (charIndex1 > 0 ? textLeft : left) + first.Left, top,
                          textLeft + first.Right, bottom);
        return true;
    }
    // The caller's clip is set aside first, because pieces cut down by it one at a time could not
    // be united with a region built without it; it is applied once at the end.
    TVDClipRgn saved;
    RemoveClipRgn(canvas, saved);
    IntersectClipRect(canvas, textLeft + first.Left, top, textLeft + first.Right, bottom);
    auto unite = [&](int32_t x1, int32_t x2) {
        TVDClipRgn built;
        RemoveClipRgn(canvas, built);
        IntersectClipRect(canvas, x1, top, x2, bottom);
        UnionClipRgn(canvas, built);
        FreeClipRgn(built);
    };
    for (size_t i = 1; i < ranges.size(); ++i) {
        unite(textLeft + ranges[i].Left, textLeft + ranges[i].Right);
    }
    // The strip between left and textLeft belongs to the first character, so it is added only when
    // the selection begins there.
    if (charIndex1 == 0 && left != textLeft) {
        unite(left, textLeft);
    }
    if (saved.Valid) {
        IntersectClipRgn(canvas, saved);
    }
    FreeClipRgn(saved);
    return true;
}

void TVDGraphicInterface::TextOutRef(gfx::TCanvas &canvas, gfx::TCanvas &refCanvas, int32_t x,
                                     int32_t y, const TVDTextRun &run, TVDTextOutput output,
                                     int32_t leftNoExpIndex, int32_t rightNoExpIndex) {
    // With one canvas for both roles the native advances are already the wanted ones. Otherwise
    // the advances are measured on refCanvas and drawn on canvas, so the characters keep the
    // reference spacing.
    if (&canvas == &refCanvas) {
        TextOut(canvas, x, y, run, output);
        return;
    }
    const std::unique_ptr<TCustomVDGlyphDXData> data =
        GetGlyphDX(refCanvas, run, 0, 0, {vdgnDX}, leftNoExpIndex, rightNoExpIndex);
    TextOutWithDX(canvas, x, y, run, output, *data);
}

// The destination keeps its own font object apart from the character set; the font that was
// selected is remembered before anything changes, so that putting it back restores exactly
// what the destination had, whatever the order of the changes.
void TVDGraphicInterface::CopyCanvasFont(gfx::TCanvas &sourceCanvas, gfx::TCanvas &destCanvas,
                                         TVDCanvasStoreFontParams &oldState) {
    oldState.TextAlign = GetTextAlign(destCanvas);
    oldState.CharExtra = GetTextCharacterExtra(destCanvas);
    oldState.Charset = destCanvas.GetFont().GetCharset();
    oldState.FontHandle = destCanvas.GetLogFont();
    SetTextAlign(destCanvas, GetTextAlign(sourceCanvas));
    SetTextCharacterExtra(destCanvas, GetTextCharacterExtra(sourceCanvas));
    const gfx::TFontCharset charset = sourceCanvas.GetFont().GetCharset();
    if (charset != oldState.Charset) {
        destCanvas.GetFont().SetCharset(charset);
    }
    // The handle is selected after the character set change, so the source's font is what remains
    // selected whatever that change did to the selection.
    SetFontHandle(destCanvas, GetFontHandle(sourceCanvas));
}

// Needs the state filled by CopyCanvasFont for the same destination. The handle again follows the
// character set, for the same reason as there.
void TVDGraphicInterface::FinalizeCopyCanvasFont(gfx::TCanvas &, gfx::TCanvas &destCanvas,
                                                 const TVDCanvasStoreFontParams &oldState) {
    if (destCanvas.GetFont().GetCharset() != oldState.Charset) {
        destCanvas.GetFont().SetCharset(oldState.Charset);
    }
    SetFontHandle(destCanvas, oldState.FontHandle);
    SetTextCharacterExtra(destCanvas, oldState.CharExtra);
    SetTextAlign(destCanvas, oldState.TextAlign);
}

void TVDGraphicInterface::ScaleCanvasTransform(gfx::TCanvas &canvas,
                                               TVDCanvasStoreTransformParams &oldState,
                                               int32_t scaleFactor) {
    // Dividing the matrix makes each logical unit scaleFactor times smaller: with factor 20, eM11
    // goes from 1 to 0.05 and 200 units cover what 10 did. The translation members stay, since
    // they are added after the scaling. The factor must not be zero.
    if (IsAdvancedGraphicsMode(canvas)) {
        GetWorldTransform(canvas, oldState.XForm);
        gfx::TXForm xf = oldState.XForm;
        const float k = float(scaleFactor);
        xf.eM11 /= k;
        xf.eM12 /= k;
        xf.eM21 /= k;
        xf.eM22 /= k;
        SetWorldTransform(canvas, xf);
        return;
    }
    // Origin and extent are multiplied together so that scaled coordinates land where the unscaled
    // ones did. With origin 30, extent 100 and factor 20 they become 600 and 2000, and 1000 maps
    // to the same fraction of the window, 0.2, as 50 did before.
    GetWindowOrgEx(canvas, oldState.wopt);
    GetWindowExtEx(canvas, oldState.wesz);
    SetWindowExtEx(canvas, ClampToInt(int64_t(oldState.wesz.cx) * scaleFactor),
                   ClampToInt(int64_t(oldState.wesz.cy) * scaleFactor));
    SetWindowOrgEx(canvas, ClampToInt(int64_t(oldState.wopt.X) * scaleFactor),
                   ClampToInt(int64_t(oldState.wopt.Y) * scaleFactor));
}

void TVDGraphicInterface::RestoreCanvasTransform(gfx::TCanvas &canvas,
                                                 const TVDCanvasStoreTransformParams &oldState) {
    // ScaleCanvasTransform fills only the fields of the mode it found, so the canvas must be in
    // that same mode here.
    if (IsAdvancedGraphicsMode(canvas)) {
        SetWorldTransform(canvas, oldState.XForm);
        return;
    }
    SetWindowOrgEx(canvas, oldState.wopt.X, oldState.wopt.Y);
    SetWindowExtEx(canvas, oldState.wesz.cx, oldState.wesz.cy);
}

void TVDGraphicInterface::MoveWindowOrgAdvanced(gfx::TCanvas &canvas, int32_t dx, int32_t dy) {
    if (IsAdvancedGraphicsMode(canvas)) {
        ModifyWorldTransform(canvas, {1, 0, 0, 1, float(dx), float(dy)});
        return;
    }
    rtl::TPoint org;
    GetWindowOrgEx(canvas, org);
    // The origin moves against the wanted shift: lowering it from 100 to 90 places a point at 100
    // ten units further along, matching the positive translation of the advanced branch.
    SetWindowOrgEx(canvas, org.X - dx, org.Y - dy);
}

void TVDGraphicInterface::LineDragDropCaret(gfx::TCanvas &canvas, int32_t x, int32_t y1,
                                            int32_t y2) {
    for (int32_t y = y1; y <= y2; ++y) {
        // The test uses the absolute row, not the distance from y1, so the dots stay in place when
        // the caret's ends change. Rows 3 to 8 give strokes at 4, 6 and 8; y2 is included.
        if (y % 2 == 0) {
            Line(canvas, x, y, x + 2, y);
        }
    }
}

void TVDGraphicInterface::DrawTableResizeVLine(gfx::TCanvas &canvas, int32_t x, int32_t y1,
                                               int32_t y2) {
    // Each period of 8 holds three dots, at offsets 0, 2 and 4, then a gap. The limit applies to
    // where a group starts, so the last group can pass y2: from 0 to 10 the second group draws at
    // 8, 10 and 12.
    for (int32_t y = y1; y < y2; y += 8) {
        for (int32_t dot = 0; dot <= 4; dot += 2) {
            Line(canvas, x, y + dot, x, y + dot + 1);
        }
    }
}

void TVDGraphicInterface::DrawTableResizeHLine(gfx::TCanvas &canvas, int32_t x1, int32_t x2,
                                               int32_t y) {
    // Same pattern as DrawTableResizeVLine, counted from x1, with the last group likewise free to
    // pass x2.
    for (int32_t x = x1; x < x2; x += 8) {
        for (int32_t dot = 0; dot <= 4; dot += 2) {
            Line(canvas, x + dot, y, x + dot + 1, y);
        }
    }
}

} // namespace vizivodu
