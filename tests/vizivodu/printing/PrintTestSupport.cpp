// Test support for printing: the canvas-text graphic interface, the print fixtures and the
// recording page number.
#include "tests/vizivodu/printing/PrintTestSupport.h"

namespace vizivodu::test {

int32_t TCanvasTextGraphicInterface::GetDeviceCaps(gfx::TCanvas &canvas, int32_t index) {
    return canvas.GetDeviceCaps(index);
}

// A color of clNone draws nothing; any other color goes to the canvas with its opacity unchanged.
void TCanvasTextGraphicInterface::FillRectAlpha(gfx::TCanvas &canvas, const rtl::TRect &r,
                                                gfx::TColor color, uint8_t opacity) {
    if (color != gfx::clNone) {
        canvas.FillRectAlpha(r, color, opacity);
    }
}

// CanvasText picks the path on every call, so a test can switch it between draws. The canvas path
// passes on only the position and the run's characters; output is not used there.
void TCanvasTextGraphicInterface::TextOut(gfx::TCanvas &canvas, int32_t x, int32_t y,
                                          const TVDTextRun &run, TVDTextOutput output) {
    if (!CanvasText) {
        TFixedGraphicInterface::TextOut(canvas, x, y, run, output);
        return;
    }
    canvas.TextOut(x, y, Units(run));
}

void TCanvasTextGraphicInterface::TextOutWithDX(gfx::TCanvas &canvas, int32_t x, int32_t y,
                                                const TVDTextRun &run, TVDTextOutput output,
                                                TCustomVDGlyphDXData &data) {
    if (!CanvasText) {
        TFixedGraphicInterface::TextOutWithDX(canvas, x, y, run, output, data);
        return;
    }
    // The widths in data are ignored here, so the canvas spaces the glyphs itself.
    canvas.TextOut(x, y, Units(run));
}

// The system printer list is emptied before the names are read. If no name matches, the current
// printer index stays as it was.
void ChoosePdfPrinter() {
    gfx::TPrinter &printer = gfx::Printer();
    printer.SetSystemPrintersForTesting({});
    const std::vector<rtl::UnicodeString> &names = printer.GetPrinters();
    for (size_t k = 0; k < names.size(); ++k) {
        if (names[k] == gfx::PdfPrinterName) {
            printer.SetPrinterIndex(int32_t(k));
        }
    }
}

TPrintToFile::TPrintToFile(const rtl::UnicodeString &fileName) {
    gfx::Printer().SetFileName(fileName);
}

// Does not bring back the file name set before construction, so nested scopes do not restore the
// outer one's name.
TPrintToFile::~TPrintToFile() {
    gfx::Printer().SetFileName(u"");
}

TPrintFixture::TPrintFixture() : Source(nullptr), Print(nullptr) {
    ChoosePdfPrinter();
    auto gi = std::make_unique<TCanvasTextGraphicInterface>();
    // The raw pointers are taken before the move below, which leaves gi null. GI does not own the
    // interface and must not be deleted.
    Style.GI = gi.get();
    GI = gi.get();
    Style.SetGraphicInterfaceForTesting(std::move(gi));
    Style.GI->DevicePPI = 600;
    Style.GI->RecordTextOps = false;
    // Source gets the address of Style, which is declared before Source and Print and is therefore
    // destroyed after them.
    Source.SetStyle(&Style);
}

int32_t TPrintFixture::Paginate() {
    Print.AssignSource(&Source);
    return Print.FormatPages();
}

TCustomMainPtblVDData &TPrintFixture::Data() {
    return Print.GetVD().GetPrintData();
}

std::string TPrintFixture::PageText(int32_t pageNo) {
    TCustomMainPtblVDData &data = Data();
    // This range is empty, so the loop adds nothing unless GetDrawItemsRange changes it.
    int32_t startNo = 0, endNo = -1, part = -1;
    data.GetDrawItemsRange(pageNo, startNo, endNo, part);
    std::u16string out;
    for (int32_t i = startNo; i <= endNo; ++i) {
        const TVDDrawLineInfo &d = *data.DrawItems[i];
        // The first item of the page never gets a line break, even when it starts a paragraph.
        if (i > startNo && data.IsDrawItemParaStart(i)) {
            out += u'\n';
        }
        TCustomVDItemInfo *item = data.GetItem(d.ItemNo);
        if (item->IsText()) {
            const std::u16string text =
                rtl::Utf8ToUtf16(rtl::Utf16ToUtf8(data.GetItemTextW(d.ItemNo)));
            // Offs counts from 1: Offs 4 with Length 3 takes the characters at indexes 3 to 5.
            out += text.substr(static_cast<size_t>(d.Offs - 1), static_cast<size_t>(d.Length));
        } else {
            // Items without text appear as their item number, such as [5].
            out += u'[';
            out += rtl::Utf8ToUtf16(std::to_string(d.ItemNo));
            out += u']';
        }
    }
    return rtl::Utf16ToUtf8(out);
}

// Runs after the base constructor, so GI is already set and these values replace the defaults made
// there.
TRecordingPrintFixture::TRecordingPrintFixture() {
    GI->CanvasText = false;
    GI->RecordTextOps = true;
}

int32_t TRecordingPrintFixture::Px(int32_t printer) {
    // Doubling, adding 1 and halving rounds to the nearest pixel in integers: 600 gives 192, then
    // 193 / 2 = 96. The 64-bit product keeps large coordinates from overflowing.
    return int32_t(int64_t(printer) * SheetWidth * 2 / 4960 + 1) / 2;
}

void TRecordingPrintFixture::Lines(int count) {
    for (int i = 0; i < count; ++i) {
        Source.AddNL(u"Line " + rtl::Utf8ToUtf16(std::to_string(Line++)), 0, 0);
    }
}

std::vector<std::u16string> TRecordingPrintFixture::PreviewTexts(int32_t pageNo,
                                                                 gfx::TBitmap &bmp) {
    bmp.SetSize(SheetWidth, SheetHeight);
    // Cleared first, so that the result holds only the texts of this drawing.
    GI->TextOps.clear();
    Print.DrawPreview(pageNo, bmp.GetCanvas(), rtl::Rect(0, 0, SheetWidth, SheetHeight));
    return DrawnTexts();
}

std::vector<std::u16string> TRecordingPrintFixture::PreviewTexts(int32_t pageNo) {
    gfx::TBitmap bmp;
    return PreviewTexts(pageNo, bmp);
}

std::vector<std::u16string> TRecordingPrintFixture::PageTexts(int32_t pageNo) {
    // The bitmap only supplies a canvas; the result is read from GI->TextOps, not from its pixels.
    gfx::TBitmap bmp(8, 8);
    GI->TextOps.clear();
    Print.GetVD().DrawPage(pageNo, bmp.GetCanvas(), false, false);
    return DrawnTexts();
}

std::vector<std::u16string> TRecordingPrintFixture::DrawnTexts() const {
    std::vector<std::u16string> texts;
    for (const auto &op : GI->TextOps) {
        texts.push_back(op.Text);
    }
    return texts;
}

// Keeps a reference to pages, so the vector must outlive this item.
TRecordingPageNumber::TRecordingPageNumber(TCustomVDData *vdData, std::vector<int32_t> &pages)
    : TVDPageNumberItemInfo(vdData, vdpntDefault, 0), FPages(pages) {}

void TRecordingPageNumber::AdjustSubitemsDIWidth(int32_t pageNo, int32_t pageCount, int32_t,
                                                 TVDDrawLineInfo &) {
    // Page 3 of 12 is stored as 312. The two numbers can be told apart only while pageCount is
    // below 100: page 1 of 112 and page 2 of 12 both give 212.
    FPages.push_back(pageNo * 100 + pageCount);
}

} // namespace vizivodu::test
