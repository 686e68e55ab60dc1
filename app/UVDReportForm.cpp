// The report window: its components and style sheet, the page picture, printing and saving.
#include "app/UVDReportForm.h"

#include "app/UDesignPlacement.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Printers.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/SafeSave.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PrintDialogs.h"

#include <algorithm>
#include <cerrno>

namespace workbench {

namespace {

// One row of the text style table below. SetReportStyles turns each row into a style, and the
// row's position becomes the style's number.
struct TTextStyleSpec {
    const char16_t *Name;
    int32_t SizePoints;
    gfx::TFontStyles Style;
    gfx::TColor Color;
    // Makes the style a hypertext link, which also gets the sheet's jump cursor.
    bool Jump;
};

// "Normal text" and the three "Ast" styles keep the style sheet's default colour.
constexpr gfx::TColor DefaultTextColor = gfx::clWindowText;
constexpr gfx::TColor Blue = gfx::RGB(0, 0, 255);
constexpr gfx::TColor Maroon = gfx::RGB(128, 0, 0);
constexpr gfx::TColor Green = gfx::RGB(0, 128, 0);

// The order is binding: TReportTextStyle names these rows by index, and texts in the document
// refer to them by number. Rows 4 and 5, the two jumps, have no name there, which is why its
// values go from 3 to 6. A row inserted in the middle would shift every style after it.
const TTextStyleSpec ReportTextStyles[] = {
    {u"Normal text", 10, {}, DefaultTextColor, false},
    {u"Heading", 12, {gfx::fsBold}, Blue, false},
    {u"Bold", 10, {gfx::fsBold}, gfx::clBlack, false},
    {u"Keywords", 10, {gfx::fsItalic}, Maroon, false},
    {u"Jump 1", 10, {gfx::fsUnderline}, Green, true},
    {u"Jump 2", 10, {gfx::fsUnderline}, Green, true},
    {u"AstNormal", 10, {}, DefaultTextColor, false},
    {u"AstBold", 10, {gfx::fsBold}, DefaultTextColor, false},
    {u"AstSmall", 9, {}, DefaultTextColor, false},
    {u"heading Large", 16, {gfx::fsBold}, Blue, false},
};
// "heading Large" is based on "Heading".
constexpr int32_t HeadingLargeIndex = 9;
// Must name the same row as rtsHeading, and move with it if the table is reordered.
constexpr int32_t HeadingIndex = 1;

// One row of the paragraph style table, numbered by position like the text styles. A Background of
// clNone means the style has none.
struct TParaStyleSpec {
    const char16_t *Name;
    vizivodu::TVDAlignment Alignment;
    int32_t LeftIndent, RightIndent;
    gfx::TColor Background;
};

// The order must match TReportParaStyle. The report builder also reads the backgrounds from the
// finished sheet to colour whole table cells, so a colour changed here changes those cells too.
const TParaStyleSpec ReportParaStyles[] = {
    {u"left align", vizivodu::vdaLeft, 2, 0, gfx::clNone},
    {u"Centered", vizivodu::vdaCenter, 0, 0, gfx::clNone},
    {u"right align", vizivodu::vdaRight, 0, 2, gfx::clNone},
    {u"red-right", vizivodu::vdaRight, 0, 2, gfx::RGB(255, 224, 224)},
    {u"green-right", vizivodu::vdaRight, 0, 2, gfx::RGB(208, 255, 208)},
};

const char16_t *const ReportJobTitle = u"Отчет ЗЕМБРАК";

} // namespace

void SetReportStyles(vizivodu::TVDStyle &sheet) {
    vizivodu::TFontInfos &texts = sheet.GetTextStyles();
    // Clearing first makes the added styles count from 0, as the style constants expect, and lets
    // the function be called again without piling up styles.
    texts.Clear();
    for (const TTextStyleSpec &spec : ReportTextStyles) {
        vizivodu::TFontInfo &style = texts.Add();
        style.SetStyleName(spec.Name);
        style.SetFontName(u"Arial");
        style.SetSize(spec.SizePoints);
        style.SetStyle(spec.Style);
        style.SetColor(spec.Color);
        style.SetUnicode(true);
        if (spec.Jump) {
            style.SetJump(true);
            style.SetJumpCursor(sheet.GetJumpCursor());
        }
    }
    // The base style is given by number, so this waits until the loop has added both styles.
    texts.GetItem(HeadingLargeIndex).SetBaseStyleNo(HeadingIndex);

    vizivodu::TParaInfos &paras = sheet.GetParaStyles();
    paras.Clear();
    for (const TParaStyleSpec &spec : ReportParaStyles) {
        vizivodu::TParaInfo &style = paras.Add();
        style.SetStyleName(spec.Name);
        style.SetAlignment(spec.Alignment);
        style.SetLeftIndent(spec.LeftIndent);
        style.SetRightIndent(spec.RightIndent);
        style.GetBackground().Color = spec.Background;
    }
    sheet.GetListStyles().Clear();
}

// An inch is 25.4 mm, which is 127 / 5. At 96 dpi, 210 mm give 210 * 96 * 5 / 127 = 793.7, so 794
// pixels, and 10 mm give 37.8, so 38. Starting from a double keeps the fraction until the
// rounding.
int32_t MMToPixels(int32_t mm, int32_t dpi) {
    return int32_t(rtl::Round(double(mm) * dpi * 5 / 127));
}

UnicodeString LeftOutMessage(TReportOutput output, const vizivodu::TVDPrintResult &leftOut,
                             const UnicodeString &fileName) {
    if (!leftOut.LeftSomethingOut()) {
        return {};
    }
    UnicodeString text;
    UnicodeString drawn;
    // Each output sets its opening sentence and the word that the line about pictures needs to fit
    // it.
    switch (output) {
    case TReportOutput::Printed:
        text = u"Отчет напечатан не полностью.";
        drawn = u"напечатан";
        break;
    case TReportOutput::Previewed:
        text = u"Отчет показан не полностью.";
        drawn = u"показан";
        break;
    case TReportOutput::SavedPicture:
        text = u"Рисунок отчета в файле " + fileName + u" неполный.";
        drawn = u"нарисован";
        break;
    }
    // The two losses are independent, so the message may carry either line or both. The counts
    // themselves are not shown, just whether they are above zero.
    if (leftOut.PicturesLeftOut > 0) {
        text += u"\rНе все рисунки удалось нарисовать: вместо них " + drawn + u" серый крест.";
    }
    if (leftOut.PartsCutOff > 0) {
        text += u"\rЧасть содержимого не поместилась на страницу и обрезана.";
    }
    return text;
}

TVDReportForm::TVDReportForm(ui::TComponent *owner) : ui::TForm(owner) {
    SetName(u"VDReportForm");
    SetCaption(u"Просмотр с отчета");
    GetFont().SetName(u"Tahoma");
    GetFont().SetSize(8);
    SetPosition(ui::poScreenCenter);
    SetClientWidth(895);
    SetClientHeight(608);
    SetWindowState(ui::wsMaximized);
    // Holds back the alignment while the controls are being created, so that the layout is worked
    // out once, at EnableAlign.
    DisableAlign();
    // The order of the three calls matters: the buttons take the actions made here. The caption
    // must be set before CreateViewers, which reads it for the preview's accessible name.
    CreateActions();
    CreateButtons();
    CreateViewers();
    EnableAlign();
    // Both handlers use the viewers, so they are attached when those exist.
    OnShow = [this](ui::TComponent *s) { FormShow(s); };
    OnHide = [this](ui::TComponent *s) { FormHide(s); };
}

TVDReportForm::~TVDReportForm() = default;

void TVDReportForm::CreateActions() {
    ActionManager1 = new ui::TActionManager(this); // the actions and their list: the window's
    ActionManager1->SetStyle(u"Platform Default");

    FileSaveAs1 = new ui::TFileSaveAs(this);
    FileSaveAs1->SetActionList(ActionManager1);
    FileSaveAs1->SetCategory(u"File");
    FileSaveAs1->SetCaption(u"Сохранить...");
    ui::TSaveDialog &dialog = FileSaveAs1->GetDialog();
    dialog.SetDefaultExt(u"wmf");
    dialog.SetFilter(u"wmf files|*.wmf");
    dialog.SetTitle(u"Сохранение отчета в файл");
    // The save itself replaces an existing file without a question, so the question has to come
    // from the dialog.
    dialog.SetOption(ui::ofOverwritePrompt, true);
    FileSaveAs1->OnAccept = [this](ui::TComponent *s) { FileSaveAs1Accept(s); };

    FilePrintSetup1 = new ui::TFilePrintSetup(this);
    FilePrintSetup1->SetActionList(ActionManager1);
    FilePrintSetup1->SetCategory(u"File");
    FilePrintSetup1->SetCaption(u"Принтер...");
    // The setup dialog may have changed the printer or its paper. FollowPrinterPage compares and
    // does nothing when the sheet is still the same.
    FilePrintSetup1->OnAccept = [this](ui::TComponent *) { FollowPrinterPage(); };

    FilePrintReport = new ui::TAction(this);
    FilePrintReport->SetActionList(ActionManager1);
    FilePrintReport->SetCategory(u"File");
    FilePrintReport->SetCaption(u"Печать...");
    FilePrintReport->OnExecute = [this](ui::TComponent *s) { FilePrintReportExecute(s); };
}

// The buttons get no captions or click handlers here, because they are tied to their actions.
// CreateActions must have run.
void TVDReportForm::CreateButtons() {
    TopPanel = Place<ui::TPanel>(this, this, ui::alTop, {0, 0, 895, 33});
    BtnSaveRep = Place<ui::TBitBtn>(this, TopPanel, ui::alLeft, {1, 1, 100, 31});
    BtnSaveRep->SetAction(FileSaveAs1);
    BtnPrintSetup = Place<ui::TBitBtn>(this, TopPanel, ui::alLeft, {101, 1, 100, 31});
    BtnPrintSetup->SetAction(FilePrintSetup1);
    BtnPrintRep = Place<ui::TBitBtn>(this, TopPanel, ui::alLeft, {201, 1, 100, 31});
    BtnPrintRep->SetAction(FilePrintReport);
}

void TVDReportForm::CreateViewers() {
    VDStyle1 = new vizivodu::TVDStyle(this); // owned by the window
    // The styles are in place before the viewer is given the sheet, so the document never meets an
    // empty one.
    SetReportStyles(*VDStyle1);

    ZemVDReport = Place<vizivodu::TViziVodu>(this, this, ui::alTop, {0, 33, 895, 16});
    // The viewer just holds the document; what the user sees are its pages in VDPrintPreview1.
    ZemVDReport->SetVisible(false);
    ZemVDReport->SetStyle(VDStyle1);
    ZemVDReport->SetDoInPaletteMode(vizivodu::vdpaCreateCopies);

    Image1 = Place<ui::TImage>(this, this, ui::alRight, {864, 49, 31, 559});
    // Also never seen: this image stores the picture of page 1 that FileSaveAs1Accept writes to
    // the file.
    Image1->SetVisible(false);

    VDPrint1 = new vizivodu::TVDPrint(this); // owned by the window
    // FormShow sets margins of the same 10 mm for the page picture; the two sets are separate and
    // must be changed together.
    VDPrint1->SetLeftMarginMM(10);
    VDPrint1->SetTopMarginMM(10);
    VDPrint1->SetRightMarginMM(10);
    VDPrint1->SetBottomMarginMM(10);
    VDPrint1->SetHeaderYMM(10);
    VDPrint1->SetFooterYMM(10);
    VDPrint1->SetFacingPages(true);
    VDPrint1->PreviewCorrection = true;
    VDPrint1->MetafileCompatibility = true;

    VDPrintPreview1 = Place<vizivodu::TVDPrintPreview>(this, this, ui::alClient, {0, 49, 864, 559});
    // The preview shows the pages of VDPrint1, which therefore has to be created first.
    VDPrintPreview1->SetVDPrint(VDPrint1);
    VDPrintPreview1->SetBorderStyle(ui::bsSingle);
    VDPrintPreview1->SetWheelStep(20);
    // The pages are what the window shows; a screen reader reads them under its caption.
    VDPrintPreview1->SetAccessibleName(GetCaption());
    VDPrintPreview1->OnLeftOut = [this](vizivodu::TVDPrintPreview *,
                                        const vizivodu::TVDPrintResult &leftOut) {
        PreviewLeftOut(leftOut);
    };
}

void TVDReportForm::TellLeftOut(TReportOutput output, const vizivodu::TVDPrintResult &leftOut,
                                const UnicodeString &fileName) {
    const UnicodeString message = LeftOutMessage(output, leftOut, fileName);
    // An empty message is the sign that nothing was left out, and then no dialog appears.
    if (!message.empty()) {
        ui::MessageDlg(message, ui::mtWarning, {ui::mbOK});
    }
}

// The preview is told once for each pagination, however often its pages are painted.
void TVDReportForm::PreviewLeftOut(const vizivodu::TVDPrintResult &leftOut) {
    if (FPreviewToldFor == VDPrint1->GetFormattingID()) {
        return;
    }
    // Noted before the message is shown: while the dialog is open the preview may be painted again
    // and call this method, and that call must find the pagination already told.
    FPreviewToldFor = VDPrint1->GetFormattingID();
    TellLeftOut(TReportOutput::Previewed, leftOut);
}

// The cast gives null both for an empty image and for a graphic that is not a metafile. The
// picture stays Image1's, so the pointer should not be kept past the next RenderPagePicture.
const gfx::TMetafile *TVDReportForm::GetPagePicture() const {
    return dynamic_cast<const gfx::TMetafile *>(Image1->GetPicture().GetGraphic());
}

void TVDReportForm::FormShow(ui::TComponent *sender) {
    (void)sender;
    MarginsMM = {10, 10, 10, 10};
    HeaderYMM = 10;
    FooterYMM = 10;
    // A4 in millimetres, whatever paper the printer has; the preview and the printout follow the
    // printer instead.
    PageSizeMM = {210, 297};
    // Measuring needs the margins and page size set above, and RenderPagePicture needs the
    // PageInfo that it fills.
    MeasurePage();
    RenderPagePicture(1);
    // From now on FollowPrinterPage redraws the page picture as well. Hiding the window does not
    // reset this.
    Loaded = true;
    // The keys turn the pages at once, without a click that would zoom.
    if (VDPrintPreview1->CanFocus()) {
        VDPrintPreview1->SetFocus();
    }
}

void TVDReportForm::FormHide(ui::TComponent *sender) {
    (void)sender;
    // The pages go before the document they were made from. With the document empty,
    // FollowPrinterPage returns at its first test until the next build.
    VDPrint1->Clear();
    ZemVDReport->ClearAll();
}

// The values are listed in the order of TPrinterPage's fields. All are plain integers, so a
// swapped pair could compile and go unnoticed.
TVDReportForm::TPrinterPage TVDReportForm::CurrentPrinterPage() {
    const gfx::TPrinter &printer = gfx::Printer();
    return {printer.GetPrinterIndex(),
            printer.GetPaperSize(),
            printer.GetOrientation(),
            printer.GetPageWidth(),
            printer.GetPageHeight(),
            printer.GetDeviceCaps(gfx::LOGPIXELSX),
            printer.GetDeviceCaps(gfx::LOGPIXELSY)};
}

void TVDReportForm::PaginateReport() {
    // Remembers the sheet these pages are cut for, which FollowPrinterPage later compares with the
    // current one.
    FPaginatedFor = CurrentPrinterPage();
    VDPrint1->AssignSource(ZemVDReport);
    VDPrint1->FormatPages();
    // Keeps the reader on the same page where it still exists: from page 5 of a report that now
    // has 3 pages the preview goes to page 3. With no pages the upper bound is still 1, because
    // clamp needs a range that is not reversed.
    VDPrintPreview1->SetPageNo(
        std::clamp(VDPrintPreview1->GetPageNo(), 1, std::max(1, VDPrint1->GetPagesCount())));
    VDPrintPreview1->UpdateView();
}

void TVDReportForm::FollowPrinterPage() {
    // An empty document has nothing to paginate, and an unchanged sheet means the present pages
    // still fit.
    if (ZemVDReport->ItemCount() == 0 || CurrentPrinterPage() == FPaginatedFor) {
        return;
    }
    PaginateReport();
    // Before the first showing the page is not measured yet, and FormShow will draw the picture
    // anyway.
    if (Loaded) {
        RenderPagePicture(1);
    }
    VDPrintPreview1->Invalidate();
}

void TVDReportForm::FilePrintReportExecute(ui::TComponent *sender) {
    (void)sender;
    gfx::Printer().SetTitle(ReportJobTitle);
    ui::TPrintDialog dialog(nullptr);
    // The range offered is the report's pages, all of them chosen.
    const int32_t pages = std::max(1, VDPrint1->GetPagesCount());
    dialog.SetMinPage(1);
    dialog.SetMaxPage(pages);
    dialog.SetFromPage(1);
    dialog.SetToPage(pages);
    dialog.SetOption(ui::poPageNums, true);
    if (!dialog.Execute(this)) {
        return;
    }
    // The print dialog can switch the printer too, so the pages are brought up to date before the
    // job starts.
    FollowPrinterPage();
    // A chosen page range prints just those pages; any other choice prints the whole report.
    // Copies and collation are passed on in both cases.
    const vizivodu::TVDPrintResult leftOut =
        dialog.GetPrintRange() == ui::prPageNums
            ? VDPrint1->PrintPages(dialog.GetFromPage(), dialog.GetToPage(), ReportJobTitle,
                                   dialog.GetCopies(), dialog.GetCollate())
            : VDPrint1->Print(ReportJobTitle, dialog.GetCopies(), dialog.GetCollate());
    TellLeftOut(TReportOutput::Printed, leftOut);
}

// An A4 sheet at the screen's resolution, drawn on a canvas whose reference device is the
// screen.
std::unique_ptr<gfx::TMetafile> TVDReportForm::CreatePageMetafile() const {
    auto metafile = std::make_unique<gfx::TMetafile>();
    metafile->SetWidth(MMToPixels(PageSizeMM.cx, gfx::ScreenPixelsPerInch));
    metafile->SetHeight(MMToPixels(PageSizeMM.cy, gfx::ScreenPixelsPerInch));
    return metafile;
}

void TVDReportForm::FillPageInfo(const gfx::TCanvas &canvas, TPageInfo &pageInfo) const {
    const int32_t dpiX = canvas.GetDeviceCaps(gfx::LOGPIXELSX);
    const int32_t dpiY = canvas.GetDeviceCaps(gfx::LOGPIXELSY);
    pageInfo.PageSize = {MMToPixels(PageSizeMM.cx, dpiX), MMToPixels(PageSizeMM.cy, dpiY)};
    pageInfo.Header = {-1, -1, -1, -1};
    pageInfo.Footer = {-1, -1, -1, -1};
    // Right and Bottom are coordinates, not sizes, so the margins are taken off the page size. At
    // 96 dpi a 794 by 1123 sheet with 10 mm margins gives (38, 38, 756, 1085).
    pageInfo.Doc = {MMToPixels(MarginsMM.Left, dpiX), MMToPixels(MarginsMM.Top, dpiY),
                    pageInfo.PageSize.cx - MMToPixels(MarginsMM.Right, dpiX),
                    pageInfo.PageSize.cy - MMToPixels(MarginsMM.Bottom, dpiY)};
}

// The metafile is thrown away afterwards; it is made to get a canvas with the same resolution as
// the one RenderPagePicture draws on.
void TVDReportForm::MeasurePage() {
    const std::unique_ptr<gfx::TMetafile> metafile = CreatePageMetafile();
    const gfx::TMetafileCanvas canvas(*metafile);
    FillPageInfo(canvas, PageInfo);
}

vizivodu::TVDPrintResult TVDReportForm::DrawPage(gfx::TCanvas &canvas, int32_t pgNo,
                                                 const TPageInfo &pageInfo) {
    // For a page that does not exist nothing is drawn and the empty result reports no loss, so a
    // report without pages gives a blank framed sheet.
    if (pgNo < 1 || pgNo > VDPrint1->GetPagesCount()) {
        return {};
    }
    return VDPrint1->DrawPreview(pgNo, canvas, pageInfo.Doc);
}

// A white sheet with a black one-pixel frame, the page inside the margins.
void TVDReportForm::RenderPagePicture(int32_t pgNo) {
    const std::unique_ptr<gfx::TMetafile> metafile = CreatePageMetafile();
    {
        // The block around the canvas is needed: the metafile receives the drawing when its canvas
        // is destroyed, which must happen before the picture is handed to Image1.
        gfx::TMetafileCanvas canvas(*metafile);
        canvas.GetPen().SetColor(gfx::clBlack);
        canvas.GetBrush().SetColor(gfx::clWhite);
        canvas.Rectangle(0, 0, PageInfo.PageSize.cx, PageInfo.PageSize.cy);
        // The white brush was for the sheet; cleared, it does not fill behind what the page draws
        // next.
        canvas.GetBrush().SetStyle(gfx::bsClear);
        // Kept for FileSaveAs1Accept, which writes this picture later without drawing it again and
        // still has to tell what it lacks.
        FPagePictureLeftOut = DrawPage(canvas, pgNo, PageInfo);
    }
    Image1->GetPicture().SetGraphic(metafile.get());
}

void TVDReportForm::FileSaveAs1Accept(ui::TComponent *sender) {
    (void)sender;
    if (!GetPagePicture()) {
        MeasurePage();
        RenderPagePicture(1);
    }
    // Written beside the chosen file and renamed over it whole; a failure keeps the old file
    // and names the file and the reason.
    const std::vector<uint8_t> bytes = GetPagePicture()->EmfBytes();
    const UnicodeString fileName = FileSaveAs1->GetDialog().GetFileName();
    // A failure raises an exception here, so the message below appears only for a file that was
    // really written.
    rtl::SaveBytesSafely(fileName, bytes.data(), bytes.size());
    TellLeftOut(TReportOutput::SavedPicture, FPagePictureLeftOut, fileName);
}

} // namespace workbench
