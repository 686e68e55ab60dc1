// Test support for the graphic interfaces: text canvases, text runs and the line recorder.
#include "tests/vizivodu/base/GrInTestSupport.h"

namespace vizivodu::test {

// Builds what text tests work on: a bitmap canvas, a canvas that only measures at a chosen
// resolution, and runs that point into the caller's string instead of copying it. The line
// recorder keeps coordinates in call order and leaves the canvas alone.
TTextCanvas::TTextCanvas(const char16_t *face, int32_t em, int32_t width, int32_t height)
    : Bitmap(width, height) {
    Canvas().GetFont().SetName(face);
    // A negative height asks GDI for the em height; a positive one would mean the taller cell
    // height.
    Canvas().GetFont().SetHeight(-em);
    Canvas().GetFont().SetColor(gfx::clBlack);
    Canvas().GetBrush().SetStyle(gfx::bsClear);
}

std::unique_ptr<gfx::TCanvas> MeasuringCanvas(int32_t ppi, const char16_t *face, int32_t points) {
    gfx::TDeviceCaps caps;
    caps.LogPixelsX = caps.LogPixelsY = ppi;
    caps.HorzRes = caps.VertRes = 10000;
    auto canvas = std::make_unique<gfx::TCanvas>(gfx::NewInformationDevice(caps));
    canvas->GetFont().SetPixelsPerInch(ppi);
    canvas->GetFont().SetName(face);
    canvas->GetFont().SetSize(points);
    return canvas;
}

TVDTextRun TextRun(const std::u16string &text, bool biDi, bool ignoreSpecialChars) {
    // The length counts UTF-16 units, not bytes: the Hebrew word gives 4, though it takes 8 bytes.
    return {reinterpret_cast<const char *>(text.data()), int32_t(text.size()), true, biDi,
            ignoreSpecialChars};
}

TVDTextRun AnsiRun(const std::string &bytes, bool biDi) {
    return {bytes.data(), int32_t(bytes.size()), false, biDi, false};
}

void TLineRecorder::Line(gfx::TCanvas &, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Lines.push_back({x1, y1, x2, y2});
}

} // namespace vizivodu::test
