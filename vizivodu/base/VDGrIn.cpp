// The base graphic interface: the operations it implements itself (shapes through the canvas,
// measuring with special characters), the abstract ones, and the helpers of the engines.
#include "vizivodu/base/VDGrIn.h"

#include "platform/gfx/Characters.h"
#include "platform/rtl/Exceptions.h"
#include "vizivodu/base/VDGrIn_p.h"
#include "vizivodu/base/VDUnicode.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace vizivodu {

namespace {

// Throws out of every operation that has no base implementation. Being noreturn, it lets methods
// with a return type, such as TextSizeBasic or GetMapMode, consist of this call alone, with no
// dummy return value.
[[noreturn]] void RaiseAbstractError() {
    throw rtl::EAbstractError("Abstract Error");
}

// A one-character UTF-16 run.
struct TOneChar {
    // Run points at this member, so the TOneChar must stay alive for as long as the run is in use.
    // The run's BiDi and IgnoreSpecialChars keep their default of false.
    char16_t Unit;
    TVDTextRun Run() const { return {reinterpret_cast<const char *>(&Unit), 1, true}; }
};

// Whether a UTF-16 run holds a character whose width is adjusted (a soft hyphen, a zero-width
// space or a word joiner). Most runs hold none; this scan without branches is what they pay,
// and the compiler runs it in vector registers.
bool HasAdjustedChar(const TVDTextRun &run) {
    // The view spans two bytes per unit, so only a UTF-16 run with a non-null Str may come here;
    // GetTextWidthAdjustingDeltaEx checks both first. A negative Length is clamped to an empty
    // view, and the loop then does not run.
    const std::string_view raw(run.Str, 2 * size_t(std::max(run.Length, 0)));
    uint32_t found = 0;
    for (int32_t i = 0; i < run.Length; ++i) {
        const char16_t c = RawUnitAt(raw, size_t(i));
        // Each comparison gives 0 or 1 and is merged with bitwise or, so all three are evaluated
        // for every unit and there is no early exit. One hit anywhere leaves found non-zero.
        found |= uint32_t(c == 0x00AD) | uint32_t(c == 0x200B) | uint32_t(c == 0x2060);
    }
    return found != 0;
}

} // namespace

// ---- Helpers of the engines ---------------------------------------------------------------

namespace grin {

// Copies the run into an owned string with one unit per stored character, so indices into the
// result match indices into the run. A null Str or a Length of zero or less gives an empty string.
// 8-bit text is only widened, with no code page applied; CanvasText does that conversion.
std::u16string UnitsOf(const TVDTextRun &run) {
    std::u16string units;
    if (run.Str && run.Length > 0) {
        units.resize(size_t(run.Length));
        if (run.Unicode) {
            // Str is a plain char pointer with no promise of char16_t alignment, so the units are
            // copied as bytes instead of being read through a cast pointer.
            std::memcpy(units.data(), run.Str, size_t(run.Length) * 2);
        } else {
            for (int32_t i = 0; i < run.Length; ++i) {
                // The step through uint8_t prevents sign extension where char is signed: byte 0xE9
                // becomes 0x00E9, not 0xFFE9.
                units[size_t(i)] = char16_t(uint8_t(run.Str[i]));
            }
        }
    }
    return units;
}

// Turns a run into the UTF-16 text for the canvas's current font. Only 8-bit text depends on that
// font; a UTF-16 run is copied unchanged even under a symbol font. The charset is read at call
// time, so the font has to be selected into the canvas beforehand.
std::u16string CanvasText(gfx::TCanvas &canvas, const TVDTextRun &run) {
    if (run.Unicode || !run.Str || run.Length <= 0) {
        return UnitsOf(run);
    }
    const std::string_view bytes(run.Str, size_t(run.Length));
    const uint8_t charset = canvas.GetLogFont().lfCharSet;
    if (charset == gfx::SYMBOL_CHARSET) {
        std::u16string wide;
        for (char b : bytes) {
            // Symbol fonts keep their characters in the private use range from U+F000, so byte
            // 0x41 becomes U+F041. This also yields one unit per byte, and run positions stay
            // valid.
            wide.push_back(char16_t(0xF000 + uint8_t(b)));
        }
        return wide;
    }
    // One unit per byte keeps the positions of the run.
    return AnsiToUnitPerByte(CharsetToCodePage(charset), bytes);
}

// Returns one flag per code unit: 1 where a character begins, 0 where the unit continues the one
// before it. The vector has Length entries even when Str is null.
std::vector<uint8_t> CharacterStarts(const TVDTextRun &run) {
    // All positions begin as character starts. That remains the answer for 8-bit text, for a null
    // Str and when IsWinNT is false; a negative Length gives an empty vector.
    std::vector<uint8_t> starts(size_t(std::max(run.Length, 0)), 1);
    if (run.Str && run.Unicode && IsWinNT) {
        const std::u16string units = UnitsOf(run);
        for (size_t i = 0; i < units.size(); ++i) {
            starts[i] = gfx::IsCharacterStart(units, i) ? 1 : 0;
        }
    }
    return starts;
}

// Builds a run over already converted units, taking BiDi and IgnoreSpecialChars from like. The
// result borrows the buffer of units, so that string must outlive the run and must not be modified
// meanwhile.
TVDTextRun RunOf(const std::u16string &units, const TVDTextRun &like) {
    TVDTextRun run = like;
    run.Str = reinterpret_cast<const char *>(units.data());
    run.Length = int32_t(units.size());
    // Needed because like may be an 8-bit run; without it CharAt would read the two-byte units as
    // single bytes.
    run.Unicode = true;
    return run;
}

} // namespace grin

// ---- Abstract operations ------------------------------------------------------------------

void TVDGraphicInterface::TextOut(gfx::TCanvas &, int32_t, int32_t, const TVDTextRun &,
                                  TVDTextOutput) {
    RaiseAbstractError();
}

// The base measuring code rests on this one operation: TextSize and TextHeight call it, and so
// does the measuring of single special characters. An engine must return the plain extent here,
// since TextSize subtracts the special characters itself and would otherwise remove them twice.
rtl::TSize TVDGraphicInterface::TextSizeBasic(gfx::TCanvas &, const TVDTextRun &) {
    RaiseAbstractError();
}

uint32_t TVDGraphicInterface::GetOutlineTextMetrics(gfx::TCanvas &, uint32_t,
                                                    gfx::TOutlineTextMetric *) {
    RaiseAbstractError();
}

bool TVDGraphicInterface::GetTextMetrics(gfx::TCanvas &, gfx::TTextMetric &) {
    RaiseAbstractError();
}

bool TVDGraphicInterface::FontHasLigationGlyphs(gfx::TCanvas &) {
    RaiseAbstractError();
}

void TVDGraphicInterface::SetTextAlign(gfx::TCanvas &, uint32_t) {
    RaiseAbstractError();
}

uint32_t TVDGraphicInterface::GetTextAlign(gfx::TCanvas &) {
    RaiseAbstractError();
}

int32_t TVDGraphicInterface::GetTextCharacterExtra(gfx::TCanvas &) {
    RaiseAbstractError();
}

void TVDGraphicInterface::SetTextCharacterExtra(gfx::TCanvas &, int32_t) {
    RaiseAbstractError();
}

// MaxFit calls this with null for the coordinates, so an override has to accept that and still set
// the fit count and the size.
void TVDGraphicInterface::GetTextExtentExPoint(gfx::TCanvas &, const TVDTextRun &, int32_t,
                                               int32_t *, int32_t &, rtl::TSize &) {
    RaiseAbstractError();
}

void TVDGraphicInterface::SetLogFont(gfx::TCanvas &, const gfx::TLogFont &) {
    RaiseAbstractError();
}

// Unlike its neighbours this one works in the base: the handle is simply the logical font held by
// the canvas's font object, so no engine call is needed.
TVDFontHandle TVDGraphicInterface::GetFontHandle(gfx::TCanvas &canvas) {
    return canvas.GetFont().GetLogFont();
}

TVDFontHandle TVDGraphicInterface::SetFontHandle(gfx::TCanvas &, const TVDFontHandle &) {
    RaiseAbstractError();
}

void TVDGraphicInterface::SetDiagonalBrush(gfx::TCanvas &, gfx::TColor, gfx::TColor, int32_t,
                                           int32_t) {
    RaiseAbstractError();
}

std::unique_ptr<gfx::TCanvas> TVDGraphicInterface::CreateScreenCanvas() {
    RaiseAbstractError();
}

void TVDGraphicInterface::DestroyScreenCanvas(std::unique_ptr<gfx::TCanvas> &) {
    RaiseAbstractError();
}

std::unique_ptr<gfx::TCanvas> TVDGraphicInterface::CreateCompatibleCanvas(gfx::TCanvas &) {
    RaiseAbstractError();
}

void TVDGraphicInterface::DestroyCompatibleCanvas(std::unique_ptr<gfx::TCanvas> &) {
    RaiseAbstractError();
}

std::unique_ptr<gfx::TCanvas> TVDGraphicInterface::CreatePrinterCanvas() {
    RaiseAbstractError();
}

void TVDGraphicInterface::GetViewportExtEx(gfx::TCanvas &, rtl::TSize &) {
    RaiseAbstractError();
}

void TVDGraphicInterface::GetViewportOrgEx(gfx::TCanvas &, rtl::TPoint &) {
    RaiseAbstractError();
}

void TVDGraphicInterface::GetWindowExtEx(gfx::TCanvas &, rtl::TSize &) {
    RaiseAbstractError();
}

void TVDGraphicInterface::GetWindowOrgEx(gfx::TCanvas &, rtl::TPoint &) {
    RaiseAbstractError();
}

void TVDGraphicInterface::SetViewportExtEx(gfx::TCanvas &, int32_t, int32_t, rtl::TSize *) {
    RaiseAbstractError();
}

void TVDGraphicInterface::SetViewportOrgEx(gfx::TCanvas &, int32_t, int32_t, rtl::TPoint *) {
    RaiseAbstractError();
}

void TVDGraphicInterface::SetWindowExtEx(gfx::TCanvas &, int32_t, int32_t, rtl::TSize *) {
    RaiseAbstractError();
}

void TVDGraphicInterface::SetWindowOrgEx(gfx::TCanvas &, int32_t, int32_t, rtl::TPoint *) {
    RaiseAbstractError();
}

int32_t TVDGraphicInterface::GetMapMode(gfx::TCanvas &) {
    RaiseAbstractError();
}

int32_t TVDGraphicInterface::SetMapMode(gfx::TCanvas &, int32_t) {
    RaiseAbstractError();
}

TVDGraphicsMode TVDGraphicInterface::SetGraphicsMode(gfx::TCanvas &, TVDGraphicsMode) {
    RaiseAbstractError();
}

bool TVDGraphicInterface::IsAdvancedGraphicsMode(gfx::TCanvas &) {
    RaiseAbstractError();
}

bool TVDGraphicInterface::GetWorldTransform(gfx::TCanvas &, gfx::TXForm &) {
    RaiseAbstractError();
}

bool TVDGraphicInterface::SetWorldTransform(gfx::TCanvas &, const gfx::TXForm &) {
    RaiseAbstractError();
}

bool TVDGraphicInterface::ModifyWorldTransform(gfx::TCanvas &, const gfx::TXForm &) {
    RaiseAbstractError();
}

void TVDGraphicInterface::InvalidateRect(ui::TControl &, const rtl::TRect *) {
    RaiseAbstractError();
}

void TVDGraphicInterface::IntersectClipRect(gfx::TCanvas &, int32_t, int32_t, int32_t, int32_t) {
    RaiseAbstractError();
}

void TVDGraphicInterface::ExcludeClipRect(gfx::TCanvas &, int32_t, int32_t, int32_t, int32_t) {
    RaiseAbstractError();
}

void TVDGraphicInterface::IntersectClipRectEx(gfx::TCanvas &, int32_t, int32_t, int32_t, int32_t,
                                              TVDClipRgn &) {
    RaiseAbstractError();
}

void TVDGraphicInterface::GetClipRgn(gfx::TCanvas &, TVDClipRgn &) {
    RaiseAbstractError();
}

void TVDGraphicInterface::RemoveClipRgn(gfx::TCanvas &, TVDClipRgn &) {
    RaiseAbstractError();
}

void TVDGraphicInterface::RestoreClipRgn(gfx::TCanvas &, TVDClipRgn &) {
    RaiseAbstractError();
}

void TVDGraphicInterface::IntersectClipRgn(gfx::TCanvas &, const TVDClipRgn &) {
    RaiseAbstractError();
}

void TVDGraphicInterface::UnionClipRgn(gfx::TCanvas &, const TVDClipRgn &) {
    RaiseAbstractError();
}

void TVDGraphicInterface::FreeClipRgn(TVDClipRgn &) {
    RaiseAbstractError();
}

// TVDCanvasStateScope calls this in its constructor. If it throws, the scope was never
// constructed, its destructor does not run and no restore is attempted.
int32_t TVDGraphicInterface::SaveCanvasState(gfx::TCanvas &) {
    RaiseAbstractError();
}

// TVDCanvasStateScope calls this from its destructor, which is implicitly noexcept, so an
// exception leaving it there ends the program. An engine that overrides SaveCanvasState must
// override this as well.
void TVDGraphicInterface::RestoreCanvasState(gfx::TCanvas &, int32_t) {
    RaiseAbstractError();
}

void TVDGraphicInterface::FillColorRect(gfx::TCanvas &, const rtl::TRect &, gfx::TColor) {
    RaiseAbstractError();
}

void TVDGraphicInterface::Polyline(gfx::TCanvas &, const std::vector<rtl::TPoint> &) {
    RaiseAbstractError();
}

void TVDGraphicInterface::DrawBitmap(gfx::TCanvas &, int32_t, int32_t, const gfx::TBitmap &) {
    RaiseAbstractError();
}

void TVDGraphicInterface::StretchDrawBitmap(gfx::TCanvas &, const rtl::TRect &,
                                            const gfx::TBitmap &) {
    RaiseAbstractError();
}

void TVDGraphicInterface::DrawImageList(gfx::TCanvas &, const gfx::TCustomImageList &, int32_t,
                                        int32_t, int32_t, gfx::TColor) {
    RaiseAbstractError();
}

int32_t TVDGraphicInterface::GetDeviceCaps(gfx::TCanvas &, int32_t) {
    RaiseAbstractError();
}

void TVDGraphicInterface::ConvertPenToGeometric(gfx::TCanvas &) {
    RaiseAbstractError();
}

void TVDGraphicInterface::ConvertPenToCosmetic(gfx::TCanvas &) {
    RaiseAbstractError();
}

std::unique_ptr<TCustomVDGlyphDXData> TVDGraphicInterface::GetGlyphDX(gfx::TCanvas &,
                                                                      const TVDTextRun &, int32_t,
                                                                      int32_t, TVDGlyphDXNeeds,
                                                                      int32_t, int32_t) {
    RaiseAbstractError();
}

void TVDGraphicInterface::TextOutWithDX(gfx::TCanvas &, int32_t, int32_t, const TVDTextRun &,
                                        TVDTextOutput, TCustomVDGlyphDXData &) {
    RaiseAbstractError();
}

int32_t TVDGraphicInterface::GetExpandableCharCount(gfx::TCanvas &, const TVDTextRun &) {
    RaiseAbstractError();
}

void TVDGraphicInterface::GetOutermostNonExpandableCharacters(gfx::TCanvas &, const TVDTextRun &,
                                                              TVDRunEnds, int32_t &, int32_t &) {
    RaiseAbstractError();
}

bool TVDGraphicInterface::GetCaretPositions(gfx::TCanvas &, const TVDTextRun &, int32_t, int32_t,
                                            std::span<int32_t>, int32_t, int32_t) {
    RaiseAbstractError();
}

bool TVDGraphicInterface::DoesTextOutSupportSpacing(const TVDTextRun &) {
    RaiseAbstractError();
}

bool TVDGraphicInterface::PreferMaxFit(gfx::TCanvas &, const TVDTextRun &, TVDMeasureCanvas,
                                       int32_t) {
    RaiseAbstractError();
}

void TVDGraphicInterface::FillRectAlpha(gfx::TCanvas &, const rtl::TRect &, gfx::TColor, uint8_t) {
    RaiseAbstractError();
}

// ---- Operations of the base ---------------------------------------------------------------

void TVDGraphicInterface::FillRect(gfx::TCanvas &canvas, const rtl::TRect &r) {
    canvas.FillRect(r);
}

void TVDGraphicInterface::Polygon(gfx::TCanvas &vdCanvas, const std::vector<rtl::TPoint> &points) {
    vdCanvas.Polygon(points);
}

void TVDGraphicInterface::Ellipse(gfx::TCanvas &vdCanvas, int32_t x1, int32_t y1, int32_t x2,
                                  int32_t y2) {
    vdCanvas.Ellipse(x1, y1, x2, y2);
}

void TVDGraphicInterface::Rectangle(gfx::TCanvas &vdCanvas, int32_t x1, int32_t y1, int32_t x2,
                                    int32_t y2) {
    vdCanvas.Rectangle(x1, y1, x2, y2);
}

void TVDGraphicInterface::RectangleGradient(gfx::TCanvas &vdCanvas, int32_t x1, int32_t y1,
                                            int32_t x2, int32_t y2, gfx::TColor color1, gfx::TColor,
                                            TVDGradientDirection) {
    // The brush has to be set before the shape is drawn. Rectangle is virtual, so an engine's
    // override of it is what runs; the second colour and the direction play no part.
    vdCanvas.GetBrush().SetStyle(gfx::bsSolid);
    vdCanvas.GetBrush().SetColor(color1);
    Rectangle(vdCanvas, x1, y1, x2, y2);
}

void TVDGraphicInterface::SetRectangleGradientBrush(gfx::TCanvas &vdCanvas, int32_t, int32_t,
                                                    int32_t, int32_t, gfx::TColor color1,
                                                    gfx::TColor, TVDGradientDirection, uint8_t,
                                                    uint8_t) {
    // Only prepares the brush and draws nothing. The rectangle, the second colour, the direction
    // and both opacities are ignored, so whatever is filled next comes out in plain color1.
    vdCanvas.GetBrush().SetStyle(gfx::bsSolid);
    vdCanvas.GetBrush().SetColor(color1);
}

void TVDGraphicInterface::MoveTo(gfx::TCanvas &vdCanvas, int32_t x, int32_t y) {
    vdCanvas.MoveTo(x, y);
}

void TVDGraphicInterface::LineTo(gfx::TCanvas &vdCanvas, int32_t x, int32_t y) {
    vdCanvas.LineTo(x, y);
}

void TVDGraphicInterface::Line(gfx::TCanvas &vdCanvas, int32_t x1, int32_t y1, int32_t x2,
                               int32_t y2) {
    // Both steps are virtual, so an engine that overrides MoveTo or LineTo changes Line too. The
    // order matters, as LineTo draws from the position MoveTo has set.
    MoveTo(vdCanvas, x1, y1);
    LineTo(vdCanvas, x2, y2);
}

// An empty body, not an abstract error: callers may ask for a pie or an arc on any engine, and
// nothing is drawn unless an engine overrides it.
void TVDGraphicInterface::Pie(gfx::TCanvas &, int32_t, int32_t, int32_t, int32_t, double, double) {}

void TVDGraphicInterface::Arc(gfx::TCanvas &, int32_t, int32_t, int32_t, int32_t, double, double) {}

void TVDGraphicInterface::DrawFocusRect(gfx::TCanvas &canvas, const rtl::TRect &rect) {
    canvas.DrawFocusRect(rect);
}

void TVDGraphicInterface::DrawGraphic(gfx::TCanvas &canvas, int32_t x, int32_t y,
                                      const gfx::TGraphic &graphic) {
    canvas.Draw(x, y, graphic);
}

void TVDGraphicInterface::StretchDrawGraphic(gfx::TCanvas &canvas, const rtl::TRect &r,
                                             const gfx::TGraphic &graphic) {
    canvas.StretchDraw(r, graphic);
}

void TVDGraphicInterface::PrintBitmap(gfx::TCanvas &canvas, const rtl::TRect &r,
                                      const gfx::TBitmap &bmp) {
    // Goes through the generic graphic path, not StretchDrawBitmap, which raises in this class. An
    // engine that overrides StretchDrawGraphic therefore changes bitmap printing as well.
    StretchDrawGraphic(canvas, r, bmp);
}

void TVDGraphicInterface::CopyRect(gfx::TCanvas &destCanvas, const rtl::TRect &dest,
                                   gfx::TCanvas &sourceCanvas, const rtl::TRect &source) {
    destCanvas.CopyRect(dest, sourceCanvas, source);
}

void TVDGraphicInterface::SetPen(gfx::TCanvas &vdCanvas, const gfx::TPen &pen) {
    vdCanvas.GetPen().Assign(pen);
}

// Accepted and ignored, so callers can set it without asking what the engine supports.
void TVDGraphicInterface::SetPenAntiAliasing(gfx::TCanvas &, bool) {}

void TVDGraphicInterface::SetBrush(gfx::TCanvas &vdCanvas, const gfx::TBrush &brush, uint8_t) {
    vdCanvas.GetBrush().Assign(brush);
}

// ---- Measuring with special characters ----------------------------------------------------

rtl::TSize TVDGraphicInterface::TextSize(gfx::TCanvas &canvas, const TVDTextRun &run) {
    rtl::TSize size = TextSizeBasic(canvas, run);
    if (!run.IgnoreSpecialChars) {
        // A fresh record for each call: cached widths hold for one font on one canvas, and either
        // may differ next time.
        TVDStringAdjRecord rec;
        // The delta is zero or negative for ordinary widths, hence the addition. With "a", a soft
        // hyphen and "b" measuring 7, 4 and 7, the basic width 18 becomes 14. The height is left
        // as measured.
        size.cx += GetTextWidthAdjustingDeltaEx(canvas, run, rec);
    }
    return size;
}

int32_t TVDGraphicInterface::TextWidth(gfx::TCanvas &canvas, const rtl::UnicodeString &s) {
    // The run borrows the string's buffer for the duration of the call. IgnoreSpecialChars stays
    // false, so the correction in TextSize applies.
    const TVDTextRun run{reinterpret_cast<const char *>(s.data()), int32_t(s.size()), true};
    return TextSize(canvas, run).cx;
}

int32_t TVDGraphicInterface::TextHeight(gfx::TCanvas &canvas, const rtl::UnicodeString &s) {
    const TVDTextRun run{reinterpret_cast<const char *>(s.data()), int32_t(s.size()), true};
    // The special characters only alter the width, so the height skips TextSize and its scan.
    return TextSizeBasic(canvas, run).cy;
}

int32_t TVDGraphicInterface::GetTextWidthAdjustingDeltaEx(gfx::TCanvas &canvas,
                                                          const TVDTextRun &run,
                                                          TVDStringAdjRecord &rec) {
    // The order of the tests matters: HasAdjustedChar reads two bytes per unit and must not see
    // 8-bit or null text. Runs without special characters leave here without measuring anything.
    if (!run.Unicode || !run.Str || !HasAdjustedChar(run)) {
        return 0;
    }
    // Measures a character on first use and stores the width in the caller's record through the
    // reference. Only a negative value means not yet measured, so a true width of 0 is cached as
    // well.
    auto widthOf = [&](int32_t &cached, char16_t c) {
        if (cached < 0) {
            const TOneChar one{c};
            // TextSizeBasic is required here: TextSize would subtract the character's own width
            // again and report 0 for a soft hyphen.
            cached = TextSizeBasic(canvas, one.Run()).cx;
        }
        return cached;
    };
    int32_t delta = 0;
    for (int32_t i = 0; i < run.Length; ++i) {
        const char16_t c = run.CharAt(i);
        if (c == 0x00AD) {
            // Soft hyphens are removed on every system, the other two kinds only before Vista.
            // Three soft hyphens of width 4 give -12 from a single measurement.
            delta -= widthOf(rec.SHRWidth, c);
        } else if (c == 0x200B && !IsVistaOrLater) {
            delta -= widthOf(rec.ZWSWidth, c);
        } else if (c == 0x2060 && !IsVistaOrLater) {
            delta -= widthOf(rec.WJWidth, c);
        }
    }
    return delta;
}

int32_t TVDGraphicInterface::GetTextWidthAdjustingDelta(gfx::TCanvas &canvas,
                                                        const TVDTextRun &run) {
    // The record lasts for this call only. Code that measures many runs in one font saves work by
    // keeping its own record and calling GetTextWidthAdjustingDeltaEx.
    TVDStringAdjRecord rec;
    return GetTextWidthAdjustingDeltaEx(canvas, run, rec);
}

void TVDGraphicInterface::AdjustCoordArray(const TVDTextRun &run, std::span<int32_t> coords) {
    if (!run.Unicode || !run.Str) {
        return;
    }
    // The array may be shorter or longer than the run; characters are examined only where both
    // exist.
    const size_t n = std::min(coords.size(), size_t(std::max(run.Length, 0)));
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = run.CharAt(int32_t(i));
        if (c != 0x00AD && c != 0x2060 && !(c == 0x200B && !IsVistaOrLater)) {
            continue;
        }
        // The advance is read from edges already corrected for earlier characters. That is sound
        // because each correction shifts this edge and the previous one equally, leaving their
        // difference intact.
        const int32_t advance = i == 0 ? coords[0] : coords[i] - coords[i - 1];
        if (advance != 0) {
            // Shifts this edge and everything after it, including entries past the run's Length.
            // Right edges 7, 11, 18 with a soft hyphen at index 1 have an advance of 4 there and
            // become 7, 7, 14.
            for (size_t k = i; k < coords.size(); ++k) {
                coords[k] -= advance;
            }
        }
    }
}

void TVDGraphicInterface::MaxFit(gfx::TCanvas &canvas, const TVDTextRun &run, int32_t width,
                                 int32_t &fit, rtl::TSize &size) {
    // An empty run does not reach the engine's fitting call. Its size is still measured, so the
    // caller gets whatever line height the engine reports for empty text.
    if (run.Length == 0) {
        fit = 0;
        size = run.IgnoreSpecialChars ? TextSizeBasic(canvas, run) : TextSize(canvas, run);
        return;
    }
    // Null is passed because the edges of single characters are not wanted. The size covers only
    // the characters that fit, and this method adds no special-character correction of its own.
    GetTextExtentExPoint(canvas, run, width, nullptr, fit, size);
}

} // namespace vizivodu
