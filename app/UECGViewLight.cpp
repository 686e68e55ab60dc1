// The ECG viewer window: loads one EDF recording and shows its 12 leads on a millimetre grid.
#include "app/UECGViewLight.h"

#include "ecg/UEDFImportHelper.h"
#include "ecg/UFilterer.h"
#include "ecg/ZavStringHelper.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace workbench {

namespace {

// Shows one EDF recording in a modal window: ShowEcgViewer creates the form once, loads a file
// through setEdfFileName and then opens it. Loading reads the recording, parses the patient field
// and keeps a raw and a conditioned version of the leads; FECG_Data holds the leads being drawn.
// Scale changes, button clicks, resizing and loading lead to Redraw, which passes the current
// state to FDrawing, fits the bitmap and the gauge bar to the layout and paints. Redraw does
// nothing while the view is inactive, so a file loaded before then is drawn once the view is
// activated.
constexpr gfx::TColor kDarkBlue = gfx::RGB(0, 51, 102);
// 365.25 x 86,400,000 does not fit in 32 bits, hence the 64-bit type.
constexpr int64_t kMsPerAverageYear = 31557600000; // 365.25 days

// The Russian settings are tried when the current ones reject the text, so a date valid under both
// follows the current settings.
bool ParseBirthDate(const rtl::UnicodeString &text, rtl::TDateTime &date) {
    return rtl::TryStrToDate(text, date, rtl::FormatSettings()) ||
           rtl::TryStrToDate(text, date, rtl::TFormatSettings::Russian());
}

// The first `length` samples of leads 1 .. `leads` of the record.
TLeadData RawLeadsOf(const ecg::TM12ECGObj &record, uint8_t leads, int32_t length) {
    TLeadData raw(leads, std::vector<int16_t>(size_t(std::max(length, 0))));
    for (uint8_t l = 0; l < leads; ++l) {
        for (int32_t j = 0; j < length; ++j) {
            // The record numbers leads and samples from 1, the vectors from 0.
            raw[l][size_t(j)] = record.GetECG(uint8_t(l + 1), j + 1);
        }
    }
    return raw;
}

// The conditioner's leads, each cut to `length` samples (it conditions at least 1250).
TLeadData ConditionedLeadsOf(ecg::TM12ECGObj &record, uint8_t leads, int32_t length) {
    TLeadData filtered(leads, std::vector<int16_t>(size_t(std::max(length, 0))));
    auto filterer = std::make_unique<ecg::TFilterer>();
    filterer->setEGCType(0, 0, false);
    filterer->setSource(record);
    // The type and the source must be set before this call, and the result fetched after it.
    filterer->filterData();
    const auto lists = filterer->getFilteredData();
    for (size_t l = 0; l < lists.size() && l < filtered.size(); ++l) {
        // The shorter size bounds the copy: 1250 conditioned samples for a 1000-sample recording
        // are cut to 1000, and a list that ends early leaves zeros after it.
        const size_t n = std::min(lists[l].size(), filtered[l].size());
        std::copy_n(lists[l].begin(), n, filtered[l].begin());
    }
    return filtered;
}

// A record whose leads cannot be allocated is left empty; the user learns why from a modal
// error box ("GetMemError <ECG>!") instead of a blank picture.
void ShowRecordMemoryError(const rtl::UnicodeString &message) {
    ui::MessageDlg(message, ui::mtError, {ui::mbOK});
}

} // namespace

TPatientInfo ParsePatientInfo(const rtl::UnicodeString &patientField, rtl::TDateTime recordStart) {
    const auto parts = ecg::SplitString(patientField, u"_");
    rtl::TDateTime birth = 0;
    // Part 1, counted from 0, is the sex and part 2 the birth date. When the date is missing or
    // unreadable the sex is dropped as well, and a default TPatientInfo is returned.
    if (parts->GetCount() < 3 || !ParseBirthDate((*parts)[2], birth)) {
        return {};
    }
    TPatientInfo info;
    info.Gender = (*parts)[1] == u"M" ? u"М" : u"Ж";
    // A span between the two dates: a birth date after the recording's start gives no negative age.
    const int64_t ms = std::llabs(rtl::RoundSaturated<int64_t>((recordStart - birth) * 86400000.0));
    // Dates 01.01.1960 and 01.01.2000 are 14610 days apart, exactly 40 average years; the integer
    // division drops a part of a year.
    info.Age = rtl::IntToStr(int32_t(ms / kMsPerAverageYear));
    return info;
}

// ---- The form -----------------------------------------------------------------------------

TFLightECGView::TFLightECGView(ui::TComponent *owner)
    : ui::TForm(owner), fileLeadNames(std::make_unique<rtl::TStringList>()) {
    SetCaption(u"Просмотр ЭКГ");
    GetFont().SetName(u"Tahoma");
    GetFont().SetSize(8);
    SetClientWidth(1019);
    SetClientHeight(588);
    SetConstraints({810, 610, 0, 0});
    SetPosition(ui::poMainFormCenter);
    SetWindowState(ui::wsMaximized);
    // The viewer is where records are made: from now on their allocation failures are shown.
    ecg::SetGetMemErrorHandler(ShowRecordMemoryError);
    CreateComponents();
    // The handlers are attached in the constructor, before ShowEcgViewer calls AfterConstruction,
    // so events raised from there on find them.
    OnCreate = [this](ui::TComponent *) { FormCreate(); };
    OnShow = [this](ui::TComponent *) { FormShow(); };
    OnResize = [this](ui::TComponent *) { FormResize(); };
    OnPaint = [this](ui::TComponent *) { FormPaint(); };
    OnDestroy = [this](ui::TComponent *) { FormDestroy(); };
}

TFLightECGView::~TFLightECGView() = default;

void TFLightECGView::Dispatch(ui::TMessage &message) {
    // Plain Escape closes the window; with a modifier key held the message goes on to the
    // inherited handling. Result 1 marks it as handled.
    if (message.Msg == ui::CM_DIALOGKEY && message.WParam == ui::VK_ESCAPE &&
        ui::DialogShiftState(message.LParam) == ui::TShiftState{}) {
        message.Result = 1;
        Close();
        return;
    }
    ui::TForm::Dispatch(message);
}

void TFLightECGView::CreateComponents() {
    CreateInfoBar();
    CreateImageArea();
}

// A positive width fixes the label's size, 0 sizes it to its text. left is set before the
// alignment because labels aligned to the same side line up by it.
ui::TLabel *TFLightECGView::AddInfoLabel(int32_t left, int32_t width,
                                         const rtl::UnicodeString &text, bool bold) {
    auto *label = new ui::TLabel(this);
    label->SetParent(pnlInfo);
    label->SetLeft(left);
    label->SetAlign(ui::alLeft);
    label->SetLayout(ui::tlCenter);
    if (width > 0) {
        label->SetAutoSize(false);
        label->SetWidth(width);
    }
    if (bold) {
        label->GetFont().SetStyle({gfx::fsBold});
    }
    label->SetCaption(text);
    if (width == 0) {
        // A caption sized to its text would touch the value beside it ("Пациент:ECG0003").
        const int32_t captionGap = 4;
        const int32_t textWidth = label->GetWidth();
        label->SetAutoSize(false);
        label->SetWidth(textWidth + captionGap);
    }
    return label;
}

void TFLightECGView::CreateInfoBar() {
    pnlInfo = new ui::TPanel(this);
    pnlInfo->SetParent(this);
    pnlInfo->SetAlign(ui::alTop);
    pnlInfo->SetHeight(25);
    pnlInfo->SetBevelOuter(ui::bvNone);

    cbScale = new ui::TComboBox(this);
    cbScale->SetParent(pnlInfo);
    cbScale->SetLeft(0);
    cbScale->SetAlign(ui::alLeft);
    cbScale->SetWidth(100);
    cbScale->SetStyle(ui::csDropDownList);
    for (const char16_t *item : {u"2 mV/см", u"1 mV/см", u"0.5 mV/см"}) {
        cbScale->GetItems().Add(item);
    }
    // Item 1 is 1 mV/cm and matches the vs1 that FormCreate gives the drawing; the two defaults
    // must change together.
    cbScale->SetItemIndex(1);
    cbScale->OnChange = [this](ui::TComponent *s) { cbScaleChange(s); };

    lblSpeed = AddInfoLabel(100, 75, u"", true);
    lblName = AddInfoLabel(175, 0, u"Пациент:", false);
    lblPacName = AddInfoLabel(230, 110, u"", true);
    lblGender = AddInfoLabel(340, 0, u"Пол:", false);
    lblGenderV = AddInfoLabel(370, 37, u"", true);
    lblAge = AddInfoLabel(407, 0, u"Возраст:", false);
    lblAgeV = AddInfoLabel(460, 37, u"", true);

    pnlFiltered = new ui::TPanel(this);
    pnlFiltered->SetParent(pnlInfo);
    pnlFiltered->SetAlign(ui::alRight);
    pnlFiltered->SetWidth(331);
    pnlFiltered->SetCaption(u"Отображать фильтрованую ЭКГ");
    pnlFiltered->SetVisible(false);
    BtnFOff = new ui::TSpeedButton(this);
    BtnFOn = new ui::TSpeedButton(this);
    for (ui::TSpeedButton *b : {BtnFOn, BtnFOff}) {
        b->SetParent(pnlFiltered);
        b->SetAlign(ui::alRight);
        b->SetWidth(75);
        // The shared group index makes the buttons exclusive: pressing one releases the other.
        b->SetGroupIndex(1);
        b->SetVisible(false);
        b->OnClick = [this](ui::TComponent *s) { BtnFOnClick(s); };
    }
    BtnFOn->SetCaption(u"Да");
    BtnFOff->SetCaption(u"Нет");
    BtnFOn->SetDown(true);
}

void TFLightECGView::CreateImageArea() {
    ECGPanel = new ui::TPanel(this);
    ECGPanel->SetParent(this);
    ECGPanel->SetAlign(ui::alClient);
    ECGPanel->SetBevelOuter(ui::bvNone);

    ScrollPanel_Vert = new ui::TPanel(this);
    ScrollPanel_Vert->SetParent(ECGPanel);
    ScrollPanel_Vert->SetAlign(ui::alRight);
    ScrollPanel_Vert->SetWidth(15);
    ScrollPanel_Vert->SetBevelOuter(ui::bvNone);
    // Hidden until CheckScroll_Vert finds a picture taller than the control.
    ScrollPanel_Vert->SetVisible(false);

    ECG_Image = new raster::TImage32(this);
    ECG_Image->SetParent(ECGPanel);
    ECG_Image->SetAlign(ui::alClient);
    ECG_Image->GetBitmap().SetResamplerClassName("TNearestResampler");
    ECG_Image->SetBitmapAlign(raster::baTopLeft);
    ECG_Image->SetScale(1.0f);
    ECG_Image->SetScaleMode(raster::smNormal);
    ECG_Image->OnMouseWheel = [this](ui::TComponent *, ui::TShiftState, int32_t delta, gfx::TPoint,
                                     bool &handled) { handled = ScrollByWheel(delta); };

    ECG_Scroll_Vert = new raster::TGaugeBar(this);
    ECG_Scroll_Vert->SetParent(ScrollPanel_Vert);
    ECG_Scroll_Vert->SetAlign(ui::alClient);
    ECG_Scroll_Vert->SetKind(raster::sbVertical);
    ECG_Scroll_Vert->SetStyle(raster::rbsMac);
    ECG_Scroll_Vert->SetBackgnd(raster::bgPattern);
    ECG_Scroll_Vert->SetBorderStyle(raster::bsNone);
    ECG_Scroll_Vert->SetHandleSize(20);
    ECG_Scroll_Vert->SetShowArrows(false);
    ECG_Scroll_Vert->SetShowHandleGrip(true);
    ECG_Scroll_Vert->SetPosition(0);
    ECG_Scroll_Vert->OnChange = [this](ui::TComponent *) { ECG_Scroll_VertChange(); };
    // No label stands beside the bar; it scrolls the window's picture, named by its caption.
    ECG_Scroll_Vert->SetAccessibleName(GetCaption());
}

// The picture scrolls with the wheel as a document does: a notch away from the user shows the
// leads above, a centimetre of paper per notch (the gauge bar's own step is one pixel).
bool TFLightECGView::ScrollByWheel(int32_t wheelDelta) {
    // With nothing to scroll, false leaves the wheel event unhandled.
    if (!ScrollPanel_Vert->GetVisible()) {
        return false;
    }
    // Before the first Paint a centimetre is 0 pixels; the lower bound keeps the step positive.
    const int32_t step = std::max(FDrawing.PixelPerCentimetr(), 1);
    // A notch is 120: at 40 pixels per cm it moves the position by 40, and a fine wheel's 30 moves
    // it by 10. Multiplying before dividing keeps such partial notches.
    ECG_Scroll_Vert->SetPosition(ECG_Scroll_Vert->GetPosition() - step * wheelDelta / 120);
    return true;
}

void TFLightECGView::FormCreate() {
    FFrequency = 250;
    FDrawing.Scale = hs25;
    FDrawing.Scanning = vs1;
    FDrawing.Visible = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    ScrollPanel_Vert->SetColor(kDarkBlue);
    ECG_Scroll_Vert->SetColor(kDarkBlue);
    ECG_Scroll_Vert->SetVisible(true);
}

void TFLightECGView::FormShow() {
    // The first activation builds the bitmap and the grid and draws. On a later show the view is
    // still active and this call does nothing, so the Redraw at the end does the drawing.
    SetActiveView(true);
    lblSpeed->SetCaption(rtl::FloatToStr(25.0) + u"мм/сек");
    lblPacName->SetCaption(pacname);
    BtnFOn->SetDown(true);
    filteredSignal = true;
    Redraw();
}

void TFLightECGView::FormResize() {
    // Switching off and on again makes SetActiveView do its full work, which it skips when the
    // value is unchanged.
    SetActiveView(false);
    Redraw(); // nothing while inactive; the image control follows the form by its alignment
    SetActiveView(true);
}

void TFLightECGView::FormDestroy() {
    FECG_Data.clear();
    nonFiltECG_Data.clear();
    FiltECG_Data.clear();
    fileLeadNames->Clear();
}

void TFLightECGView::SetActiveView(bool value) {
    if (value == FActive) {
        return;
    }
    FActive = value;
    if (FActive) {
        ECG_Image->SetupBitmap(false, 0xFF000000u);
        // The grid must be ready before Redraw, because Paint draws the grid it finds and rebuilds
        // it afterwards.
        FDrawing.RebuildGrid(ECG_Image->GetWidth(), ECG_Image->GetHeight());
        Redraw();
    }
}

void TFLightECGView::cbScaleChange(ui::TComponent *) {
    // The list starts at 2 mV/cm, the second TScanning value, so item 0 becomes vs2 and item 2
    // becomes vs05.
    FDrawing.Scanning = TScanning(cbScale->GetItemIndex() + 1);
    Redraw();
}

void TFLightECGView::BtnFOnClick(ui::TComponent *sender) {
    const bool state = sender == BtnFOn;
    if (state == filteredSignal) {
        return;
    }
    filteredSignal = state;
    // Copies the leads, so both versions stay intact for the next switch, and FDrawing can go on
    // pointing to FECG_Data.
    FECG_Data = filteredSignal ? FiltECG_Data : nonFiltECG_Data;
    Redraw();
}

// ---- Loading ------------------------------------------------------------------------------

namespace {

// The reader's messages name the field and the fault; the user also needs the file.
void ReadRecording(ecg::TEDFImportHelper &reader, const rtl::UnicodeString &edfFN) {
    try {
        reader.readEDF(edfFN);
    } catch (const rtl::Exception &e) {
        if (e.Message().find(edfFN) != rtl::UnicodeString::npos) {
            // Keeps the original exception and its type when the message already names the file;
            // otherwise the text goes into a new exception with the path in front.
            throw;
        }
        throw rtl::Exception(rtl::U("Ошибка в файле ") + edfFN + u"\r" + e.Message());
    }
}

} // namespace

void TFLightECGView::setEdfFileName(const rtl::UnicodeString &edfFN) {
    // Reading, parsing and conditioning work on local objects, so an exception there leaves the
    // previous recording and its labels in place.
    ecg::TEDFImportHelper reader;
    ReadRecording(reader, edfFN);
    std::unique_ptr<ecg::TM12ECGObj> record = reader.getM12ECG();
    auto names = std::make_unique<rtl::TStringList>();
    names->Assign(reader.getLeadNames());

    const rtl::UnicodeString fileName = rtl::ExtractFileName(edfFN);
    const rtl::UnicodeString ext = rtl::ExtractFileExt(fileName);
    // ECG0003.edf has its extension at index 7 and gives the name ECG0003; without an extension
    // the cut is npos and substr takes the whole name.
    const size_t cut = ext.empty() ? rtl::UnicodeString::npos : fileName.find(ext);
    const TPatientInfo patient = ParsePatientInfo(reader.getPacInfo(), record->GetInputDateTime());

    // More leads than the view has positions are not drawn.
    const uint8_t leads = std::min<uint8_t>(record->GetLeadsCount(), kMaxDrawnLeads);
    const int32_t length = int32_t(record->GetLenghtECGSec()) * record->GetFrequency();
    // Copied out before the filterer is given the record, which ConditionedLeadsOf takes by
    // non-const reference.
    TLeadData raw = RawLeadsOf(*record, leads, length);
    TLeadData filtered = ConditionedLeadsOf(*record, leads, length);

    // Nothing of the previous recording stays once the new one has been read.
    fileLeadNames = std::move(names);
    pacname = fileName.substr(0, cut);
    lblPacName->SetCaption(pacname);
    lblGenderV->SetCaption(patient.Gender);
    lblAgeV->SetCaption(patient.Age);
    FFrequency = record->GetFrequency();
    FLeadsCount = leads;
    FLeadLength = length;
    nonFiltECG_Data = std::move(raw);
    FiltECG_Data = std::move(filtered);
    FECG_Data = nonFiltECG_Data;
    // Reads the new leads, count, length and frequency together, so it must follow their
    // assignment.
    Redraw();
}

// ---- Drawing ------------------------------------------------------------------------------

void TFLightECGView::CheckScroll_Vert() {
    if (FDrawing.Baselines().empty()) {
        return;
    }
    // The bar's handler is taken off while its values are set, so that these changes do not come
    // back as scrolling. It has to be put back after both branches.
    auto onChange = std::move(ECG_Scroll_Vert->OnChange);
    ECG_Scroll_Vert->OnChange = nullptr;
    const TScrollSizing s =
        FDrawing.ScrollSizing(ECG_Image->GetHeight(), ECG_Scroll_Vert->GetPosition());
    if (s.Visible) {
        // ScrollSizing never raises the position, so it still fits the old Max and can be set
        // before the new one.
        ECG_Scroll_Vert->SetPosition(s.Position);
        ECG_Scroll_Vert->SetMax(s.Max);
        ECG_Scroll_Vert->SetHandleSize(s.HandleSize);
        ScrollPanel_Vert->SetVisible(true);
    } else {
        ECG_Scroll_Vert->SetPosition(0);
        ECG_Scroll_Vert->SetMax(0);
        ScrollPanel_Vert->SetVisible(false);
    }
    ECG_Scroll_Vert->OnChange = std::move(onChange);
}

bool TFLightECGView::FitBitmapToImage() {
    raster::TBitmap32 &bitmap = ECG_Image->GetBitmap();
    // Equal sizes need no work; true tells Redraw that a layout made for the old size is out of
    // date.
    if (bitmap.GetWidth() == ECG_Image->GetWidth() &&
        bitmap.GetHeight() == ECG_Image->GetHeight()) {
        return false;
    }
    // Mended: a bitmap left at its old size cut the right caption bar off once the gauge bar
    // appeared. The bitmap always matches the control, with a grid of the same size.
    ECG_Image->SetupBitmap(false, 0xFF000000u);
    FDrawing.RebuildGrid(ECG_Image->GetWidth(), ECG_Image->GetHeight());
    return true;
}

void TFLightECGView::Redraw() {
    // FRedrawing stops nested calls: showing the gauge panel, for one, can resize controls in the
    // middle of a drawing.
    if (!FActive || FRedrawing) {
        return;
    }
    const rtl::TValueScope redrawing(FRedrawing, true);
    ++FRedrawCount;
    FDrawing.Leads = &FECG_Data;
    FDrawing.VisibleCount = FLeadsCount;
    FDrawing.Frequency = FFrequency;
    FDrawing.LeadLength = FLeadLength;
    FitBitmapToImage();
    raster::TBitmap32 &bitmap = ECG_Image->GetBitmap();
    {
        const rtl::TUpdateScope update(bitmap);
        FDrawing.Layout(ECG_Image->GetWidth(), ECG_Image->GetHeight());
        // Needs the layout just made, and may show or hide the 15-pixel gauge panel, which changes
        // the image's width.
        CheckScroll_Vert();
        // An image of 1019 pixels shrinks to 1004 beside the gauge panel, and a centimetre from
        // 39.16 to 38.56 pixels, so the scales and baselines have to be worked out again.
        if (FitBitmapToImage()) {
            // Showing or hiding the gauge bar resized the image: lay out for its new width.
            FDrawing.Layout(ECG_Image->GetWidth(), ECG_Image->GetHeight());
        }
        // The position is read after CheckScroll_Vert has lowered it to the new range.
        FDrawing.Paint(bitmap, ECG_Scroll_Vert->GetPosition());
        PixelPerCentimetr = FDrawing.PixelPerCentimetr();
    }
    ECG_Image->Repaint();
    ECG_Scroll_Vert->Repaint();
}

void ShowEcgViewer(TFLightECGView *&viewer, ui::TComponent *owner, const rtl::UnicodeString &path) {
    if (viewer == nullptr) {
        viewer = new TFLightECGView(owner); // owned by owner
        // Has to come before the load: FormCreate sets defaults such as a frequency of 250, which
        // must not replace the loaded one.
        viewer->AfterConstruction();
    }
    // An exception from loading skips ShowModal, so the window does not open; the viewer created
    // above stays for the next call.
    viewer->setEdfFileName(path);
    viewer->ShowModal();
}

} // namespace workbench
