// The workbench's main window: components, start-up, the result-file handlers and the lists.
#include "app/UMainForm.h"

#include "app/UDesignPlacement.h"
#include "app/UResources.h"
#include "app/UVDReportForm.h"
#include "app/core/UStatLists.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

namespace workbench {

namespace {

// Builds the main window in its constructor, then runs it through event handlers. FormCreate loads
// the reference database into FData and fills both lists; opening or reloading a result file has
// FData score it again, after which ShowData refills them. The lists are rebuilt from FData, so a
// handler that changes it must call ShowData afterwards. The signatory tables and ProgramName are
// the other shared state, edited by the user and passed to the report. The folder override is read
// in FormCreate, so it has to be set before that runs.
UnicodeString &EdfFolderOverride() {
    static UnicodeString folder;
    return folder;
}

const UnicodeString ApprovingTitle = u"Профессор, д.м.н., Президент ЗЕМБРАК";
const UnicodeString CommissionTitle = u"Профессор, д.м.н., член президиума ЗЕМБРАК";
// Placeholder names until the user enters the real signatories.
const UnicodeString DefaultPersonName = u"Фамилия И.О.";

struct TColumnSpec {
    const char16_t *Caption;
    int32_t Width;
    bool Fixed;
};

// Columns are added in display order. The first shows an item's caption and the following ones its
// subitems, so this order must match the order in which FillTotals and FillResultContent add their
// texts.
void AddColumns(ui::TListView &list, std::initializer_list<TColumnSpec> columns) {
    for (const TColumnSpec &spec : columns) {
        ui::TListColumn *column = list.GetColumns().Add();
        column->SetCaption(spec.Caption);
        column->SetWidth(spec.Width);
        // Equal minimum and maximum widths leave nothing to drag: the code column stays at 35,
        // while the violation column starts at 290 and can be resized.
        if (spec.Fixed) {
            column->SetMinWidth(spec.Width);
            column->SetMaxWidth(spec.Width);
        }
    }
}

// The style replaces the whole set instead of adding to it, so passing {} gives plain text.
// edProgrName relies on this inside the bold pnlReport.
void SetFontOf(ui::TControl &control, int32_t points, gfx::TFontStyles style) {
    control.GetFont().SetSize(points);
    control.GetFont().SetStyle(style);
}

// The label names its edit for screen readers and keeps a few pixels between its text and the
// edit's frame, which its own text width would let touch.
void SeparateFrom(ui::TLabel &label, ui::TEdit &edit) {
    constexpr int32_t Gap = 6;
    label.SetFocusControl(&edit);
    // Switched off before the width is set, because an auto-sizing label would go back to the
    // width of its text and lose the gap.
    label.SetAutoSize(false);
    label.SetWidth(label.GetWidth() + Gap);
}

} // namespace

// For a program at C:\App\bench.exe this gives C:\App\EDF\. The closing separator matters because
// lvResultContentDblClick appends the file name directly to the folder.
UnicodeString DefaultEdfFolderName() {
    const UnicodeString exeFolder = rtl::ExtractFilePath(ui::Application->GetExeName());
    return rtl::IncludeTrailingPathDelimiter(exeFolder) + u"EDF" + rtl::PathDelim;
}

// The override is one value for the whole process. FormCreate copies it into edfFolderName, so a
// window that has already run FormCreate keeps its folder.
void TVDMainForm::SetEdfFolderForTesting(const UnicodeString &folder) {
    EdfFolderOverride() = folder;
}

TVDMainForm::TVDMainForm(ui::TComponent *owner) : ui::TForm(owner) {
    SetName(u"VDMainForm");
    SetCaption(u"Сравнительный анализ качества диагностики ЭКГ по тестовой БД ЗЕМБРАК");
    SetBorderStyle(ui::bsSingle);
    SetPosition(ui::poScreenCenter);
    SetClientWidth(1018);
    SetClientHeight(616);
    SetConstraints({1024, 600, 0, 0});
    // Alignment is suspended while the panels and lists are added, so the layout is worked out
    // with all siblings present and not after each one.
    DisableAlign();
    CreateTopPanel();
    CreateResultContentList();
    CreateTotalList();
    EnableAlign();
    // Has to follow the three Create calls above: it dereferences the controls they make, and
    // those pointers hold nothing valid before that.
    SetTabOrders();

    OpenDialog1 = new ui::TOpenDialog(this);
    OpenDialog1->SetFileName(u"Result.txt");
    OpenDialog1->SetFilter(u"resFilter|Result.txt|Все файлы|*.*");
    OpenDialog1->SetOption(ui::ofFileMustExist, true);

    OnCreate = [this](ui::TComponent *sender) { FormCreate(sender); };
    OnClose = [this](ui::TComponent *sender, ui::TCloseAction &action) {
        FormClose(sender, action);
    };
}

TVDMainForm::~TVDMainForm() = default;

// The logo takes 179 on the right and pnlLeft the remaining 839 of 1018. Inside pnlLeft the bars
// are 25, 33 and 33 high, 91 of the 99 available; the report bar is aligned to the bottom, so the
// spare 8 lies above it, between 58 and 66.
void TVDMainForm::CreateTopPanel() {
    pnlTop = Place<ui::TPanel>(this, this, ui::alTop, {0, 0, 1018, 99});
    pnlTop->SetBevelOuter(ui::bvNone);

    pnlLogo = Place<ui::TPanel>(this, pnlTop, ui::alRight, {839, 0, 179, 99});
    Image1 = Place<ui::TImage>(this, pnlLogo, ui::alClient, {1, 1, 177, 97});
    Image1->SetCenter(true);
    Image1->SetProportional(true);
    Image1->SetStretch(true);
    LoadLogo();

    pnlLeft = Place<ui::TPanel>(this, pnlTop, ui::alClient, {0, 0, 839, 99});
    pnlLeft->SetBevelOuter(ui::bvNone);
    CreateResTxtBar();
    CreateJuryBar();
    CreateReportBar();
}

// The reload button is placed before the open button, so of the two right-aligned buttons it sits
// outermost, at 734 against 701. The edit fills what is left: 180 + 521 + 33 + 105 = 839.
void TVDMainForm::CreateResTxtBar() {
    pnlResTxt = Place<TResTxtPanel>(this, pnlLeft, ui::alTop, {0, 0, 839, 25});
    pnlResTxt->SetBorderOuter(controls::fsNone);

    Label1 = Place<ui::TLabel>(this, pnlResTxt, ui::alLeft, {0, 0, 180, 25});
    Label1->SetCaption(u"Путь к файлу Result.txt");
    SetFontOf(*Label1, 12, {});

    btnReloadResult = Place<TResTxtButton>(this, pnlResTxt, ui::alRight, {734, 0, 105, 25});
    btnReloadResult->SetCaption(u"Перезагрузить");
    // Stays disabled until btnOpenResTxtClick finds a path in the edit.
    btnReloadResult->SetEnabled(false);
    btnReloadResult->OnClick = [this](ui::TComponent *s) { btnReloadResultClick(s); };

    btnOpenResTxt = Place<TResTxtButton>(this, pnlResTxt, ui::alRight, {701, 0, 33, 25});
    btnOpenResTxt->SetCaption(u"...");
    btnOpenResTxt->OnClick = [this](ui::TComponent *s) { btnOpenResTxtClick(s); };

    editResTxt = Place<ui::TEdit>(this, pnlResTxt, ui::alClient, {180, 0, 521, 25});
    // The path can be changed only through the open dialog. Other code treats this text as state:
    // empty means no result file has been chosen.
    editResTxt->SetReadOnly(true);
    SetFontOf(*editResTxt, 10, {});
    SeparateFrom(*Label1, *editResTxt);
}

void TVDMainForm::CreateJuryBar() {
    pnlJury = Place<ui::TPanel>(this, pnlLeft, ui::alTop, {0, 25, 839, 33});
    pnlJury->SetBevelKind(ui::bkTile);
    pnlJury->SetAlignment(ui::taLeftJustify);
    pnlJury->SetCaption(u"Подписанты");
    SetFontOf(*pnlJury, 12, {gfx::fsBold});

    btnJury = Place<ui::TBitBtn>(this, pnlJury, ui::alRight, {665, 2, 170, 29});
    btnJury->SetCaption(u"Состав комиссии");
    btnJury->OnClick = [this](ui::TComponent *s) { btnJuryClick(s); };

    btnMainSign = Place<ui::TBitBtn>(this, pnlJury, ui::alRight, {493, 2, 172, 29});
    btnMainSign->SetCaption(u"Утверждающий");
    btnMainSign->OnClick = [this](ui::TComponent *s) { btnMainSignClick(s); };
}

void TVDMainForm::CreateReportBar() {
    pnlReport = Place<ui::TPanel>(this, pnlLeft, ui::alBottom, {0, 66, 839, 33});
    pnlReport->SetBevelKind(ui::bkTile);
    SetFontOf(*pnlReport, 12, {gfx::fsBold});

    Label3 = Place<ui::TLabel>(this, pnlReport, ui::alLeft, {0, 2, 300, 29});
    Label3->SetCaption(u"Наименование тестируемой программы");

    edProgrName = Place<ui::TEdit>(this, pnlReport, ui::alLeft, {300, 2, 350, 29});
    SetFontOf(*edProgrName, 10, {});
    SeparateFrom(*Label3, *edProgrName);

    btnReport = Place<ui::TButton>(this, pnlReport, ui::alRight, {703, 2, 132, 29});
    btnReport->SetCaption(u"Отчет");
    SetFontOf(*btnReport, 12, {gfx::fsBold});
    // Enabled only by btnReloadResultClick, once FData is scored and the database is loaded.
    btnReport->SetEnabled(false);
    btnReport->OnClick = [this](ui::TComponent *s) { btnReportClick(s); };
}

// The list takes the space between the top panel and the bottom pair: 616 - 99 - 21 - 150 = 346.
void TVDMainForm::CreateTotalList() {
    TotalLV = Place<ui::TListView>(this, this, ui::alClient, {0, 99, 1018, 346});
    TotalLV->SetViewStyle(ui::vsReport);
    TotalLV->SetGridLines(true);
    // Grouping needs the groups that FormCreate adds; FillTotals ties each row to one of them by
    // its GroupId.
    TotalLV->SetGroupView(true);
    // No label stands beside the list; the name says what its rows hold.
    TotalLV->SetAccessibleName(u"Статистика по нарушениям");
    AddColumns(*TotalLV, {{u"Код", 35, true},
                          {u"Нарушение", 290, false},
                          {u"Эталон", 50, true},
                          {u"Расчет", 50, true},
                          {u"Пропущено", 110, true},
                          {u"Ложно поставлено", 110, true},
                          {u"Чувствительность, %", 125, true},
                          {u"Специфичность,%", 110, true},
                          {u"ППЦ, %", 90, true}});
    TotalLV->OnCustomDrawItem = [this](ui::TListView *s, ui::TListItem *item,
                                       ui::TCustomDrawState state, bool &defaultDraw) {
        TotalLVCustomDrawItem(s, item, state, defaultDraw);
    };
    TotalLV->OnCustomDrawSubItem = [this](ui::TListView *s, ui::TListItem *item, int32_t sub,
                                          ui::TCustomDrawState state, bool &defaultDraw) {
        TotalLVCustomDrawSubItem(s, item, sub, state, defaultDraw);
    };
}

void TVDMainForm::CreateResultContentList() {
    // Placed bottom-up: the list at the very bottom, its heading above it.
    lvResultContent = Place<ui::TListView>(this, this, ui::alBottom, {0, 466, 1018, 150});
    lvResultContent->SetViewStyle(ui::vsReport);
    lvResultContent->SetGridLines(true);
    // A click in any column selects the row, which the double-click handler needs to know which
    // ECG to open.
    lvResultContent->SetRowSelect(true);
    AddColumns(*lvResultContent, {{u"ЭКГ", 100, false},
                                  {u"Коды из Result.txt", 130, false},
                                  {u"Расшифровка кодов", 750, false}});
    lvResultContent->OnDblClick = [this](ui::TComponent *s) { lvResultContentDblClick(s); };

    Label2 = Place<ui::TLabel>(this, this, ui::alBottom, {0, 445, 1018, 21});
    Label2->SetCaption(u"Содержание базы и состав файла Result.txt");
    SetFontOf(*Label2, 12, {});
    Label2->SetFocusControl(lvResultContent);
}

// Tab goes through the window as the eye reads it: the result-file bar, the signatories, the
// program's name and the report, then the totals and the ECGs.
void TVDMainForm::SetTabOrders() {
    // Each inner list holds controls with the same parent. Tab order counts within a parent, so
    // numbering restarts at 0 for each list: editResTxt 0, btnOpenResTxt 1, btnReloadResult 2. A
    // control moved to another parent has to move to that parent's list.
    const std::initializer_list<ui::TWinControl *> orders[] = {
        {pnlTop, TotalLV, lvResultContent},
        {pnlResTxt, pnlJury, pnlReport},
        {editResTxt, btnOpenResTxt, btnReloadResult},
        {btnMainSign, btnJury},
        {edProgrName, btnReport},
    };
    for (const auto &controls : orders) {
        int32_t order = 0;
        for (ui::TWinControl *control : controls) {
            control->SetTabOrder(order++);
        }
    }
}

// The image is built into the program. BuildReport later takes the same graphic from Image1 and
// casts it to a PNG image; with another format that cast would give null.
void TVDMainForm::LoadLogo() {
    Image1->GetPicture().LoadFromMemory(LogoPng, LogoPngSize);
}

void TVDMainForm::FormClose(ui::TComponent *sender, ui::TCloseAction &action) {
    (void)sender;
    (void)action;
    // Only FormCreate loads the database, so after this the window has none to score or view.
    FData.Release();
    Confirmer1.clear();
    Confirmer2.clear();
    JuryPeople1.clear();
    JuryPeople2.clear();
}

void TVDMainForm::FormCreate(ui::TComponent *sender) {
    (void)sender;
    // A signatory is split over two tables under the same number, counted from 1: the title in the
    // first table, the name in the second. Both entries must be set together. There is one
    // approver and, to begin with, two commission members.
    Confirmer1[1] = ApprovingTitle;
    Confirmer2[1] = DefaultPersonName;
    JuryPeople1[1] = CommissionTitle;
    JuryPeople2[1] = DefaultPersonName;
    JuryPeople1[2] = CommissionTitle;
    JuryPeople2[2] = DefaultPersonName;
    ProgramName = UnicodeString(NoProgramName);
    edfFolderName = EdfFolderOverride().empty() ? DefaultEdfFolderName() : EdfFolderOverride();

    // The groups must exist before ShowData below, because FillTotals assigns rows to them by id.
    for (const TTotalGroup &group : BuildTotalGroups()) {
        ui::TListGroup *listGroup = TotalLV->GetGroups().Add();
        listGroup->SetGroupID(group.GroupId);
        listGroup->SetHeader(group.Header);
        listGroup->SetState({ui::lgsCollapsible});
    }
    const TLoadResult load = FData.LoadReferenceDatabase(edfFolderName);
    SetDatabaseActionsEnabled(load.Ok);
    // Runs even when loading failed, and before the message, so the window behind the box already
    // shows the empty database.
    ShowData();
    if (!load.Ok) {
        ShowUserMessage(load.Message);
    }
}

// Without a database there is nothing to score, report or view.
void TVDMainForm::SetDatabaseActionsEnabled(bool enabled) {
    btnOpenResTxt->SetEnabled(enabled);
    // The two directions differ on purpose: enabling leaves reload and report alone, since they
    // also need a chosen file and a scoring, while disabling turns both off.
    if (!enabled) {
        btnReloadResult->SetEnabled(false);
        btnReport->SetEnabled(false);
    }
    lvResultContent->SetEnabled(enabled);
}

void TVDMainForm::ShowUserMessage(const UnicodeString &text) {
    ui::ShowMessage(text);
}

// Cancelling the dialog keeps the earlier path, and the reload at the end still runs, so the
// current file is read again.
void TVDMainForm::btnOpenResTxtClick(ui::TComponent *sender) {
    if (OpenDialog1->Execute(this)) {
        editResTxt->SetText(OpenDialog1->GetFileName());
    }
    btnReloadResult->SetEnabled(!editResTxt->GetText().empty());
    btnReloadResultClick(sender);
}

void TVDMainForm::btnReloadResultClick(ui::TComponent *sender) {
    (void)sender;
    const TResultOutcome outcome = FData.ReloadResult(editResTxt->GetText());
    // A refused file leaves no statistics, so nothing to report, print or sign.
    btnReport->SetEnabled(FData.IsScored() && FData.IsDatabaseLoaded());
    // Every outcome other than a scoring is a reset, which the lists show too.
    ShowData();
    // Shown last, so the buttons and lists already reflect the outcome while the box is open. An
    // empty Message means there is nothing to tell.
    if (!outcome.Message.empty()) {
        ShowUserMessage(outcome.Message);
    }
}

void TVDMainForm::btnMainSignClick(ui::TComponent *sender) {
    (void)sender;
    TContentForm &dialog = ContentFormInstance();
    // The content is set before every showing, so edits from a cancelled or different use do not
    // carry over. The tables change only when the dialog closes with mrOk.
    dialog.setContent(Confirmer1, Confirmer2, false);
    if (dialog.ShowModal() == ui::mrOk) {
        dialog.getContent(Confirmer1, Confirmer2);
    }
}

void TVDMainForm::btnJuryClick(ui::TComponent *sender) {
    (void)sender;
    TContentForm &dialog = ContentFormInstance();
    dialog.setContent(JuryPeople1, JuryPeople2, true);
    if (dialog.ShowModal() == ui::mrOk) {
        dialog.getContent(JuryPeople1, JuryPeople2);
    }
}

void TVDMainForm::btnReportClick(ui::TComponent *sender) {
    (void)sender;
    // A name of blanks only trims to empty and so gets the underscore line, just like a name never
    // entered.
    ProgramName = rtl::Trim(edProgrName->GetText());
    if (ProgramName.empty()) {
        ProgramName = UnicodeString(NoProgramName);
    }
    // Must come before ShowModal: BuildReport goes through ReportForm(), which creates
    // VDReportForm on the first report. Until then the pointer is null.
    BuildReport();
    VDReportForm->ShowModal();
}

void TVDMainForm::lvResultContentDblClick(ui::TComponent *sender) {
    (void)sender;
    const ui::TListItem *selected = lvResultContent->GetSelected();
    // Nothing is selected when the double click lands outside the rows.
    if (!selected || !FData.IsDatabaseLoaded()) {
        return;
    }
    // The row's caption is the recording's file name without its extension: caption 0001 opens
    // 0001.edf in the database folder.
    OpenEcgViewer(edfFolderName + selected->GetCaption() + u".edf");
}

void TVDMainForm::OpenEcgViewer(const UnicodeString &path) {
    if (OnOpenEcgViewer) {
        OnOpenEcgViewer(*this, path);
        return;
    }
    ShowEcgViewer(FLightECGView, this, path);
}

// The lists show what the data holds. When filling them fails (out of memory), the results
// are reset and the lists show the reset, as after any other failed reading; then the error
// goes on to the application's error display.
void TVDMainForm::ShowData() {
    try {
        FillResultContent();
        FillTotals();
    } catch (...) {
        // The reset comes first so that both lists are refilled from the same emptied results. If
        // a refill fails as well, its error leaves this handler in place of the first one.
        FData.ResetResults();
        FillResultContent();
        FillTotals();
        throw;
    }
}

void TVDMainForm::FillTotals() {
    ui::TListItems &items = TotalLV->GetItems();
    const rtl::TUpdateScope update(items);
    // Rows are rebuilt from nothing, so a selection here does not survive a refill, unlike in
    // FillResultContent.
    items.Clear();
    for (const TTotalRow &row : BuildTotalRows(FData.GetDiaStat())) {
        ui::TListItem *item = items.Add();
        item->SetCaption(row.Texts[0]);
        // Texts[0] is the caption, so the subitems start at 1. A column's number is therefore also
        // its index in Texts, which the drawing handler's column range depends on.
        for (int column = 1; column < TotalColumnCount; ++column) {
            item->GetSubItems().Add(row.Texts[column]);
        }
        item->SetGroupID(row.GroupId);
    }
}

// Rows stay in place (and keep their selection) when the database is unchanged; only their
// two result columns follow the data.
void TVDMainForm::FillResultContent() {
    // Built before the list is touched, so a failure here leaves the old rows as they were.
    const std::vector<TResultContentRow> rows = BuildResultContentRows(FData);
    ui::TListItems &items = lvResultContent->GetItems();
    const rtl::TUpdateScope update(items);
    // Surplus rows go from the end, which keeps the remaining indexes valid. With 5 rows shown and
    // 3 in the data, rows 4 and 3 are deleted and 0 to 2 reused; an empty list would get 3 new
    // ones.
    while (items.GetCount() > static_cast<int32_t>(rows.size())) {
        items.Delete(items.GetCount() - 1);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        ui::TListItem *item = index < items.GetCount() ? items[index] : items.Add();
        item->SetCaption(rows[i].Caption);
        rtl::TStrings &texts = item->GetSubItems();
        // A reused item still holds its previous texts. Clearing them leaves both result columns
        // blank for an ECG without a result.
        texts.Clear();
        if (rows[i].HasResult) {
            texts.Add(rows[i].CodesText);
            texts.Add(rows[i].DescriptionsText);
        }
    }
}

void TVDMainForm::TotalLVCustomDrawItem(ui::TListView *sender, ui::TListItem *item,
                                        ui::TCustomDrawState state, bool &defaultDraw) {
    (void)state;
    (void)defaultDraw;
    // The style is set for plain rows too, since the canvas may still be bold from a row drawn
    // earlier. defaultDraw is left alone, so the list goes on to paint the text itself.
    sender->GetCanvas().GetFont().SetStyle(IsBoldTotalCaption(item->GetCaption())
                                               ? gfx::TFontStyles{gfx::fsBold}
                                               : gfx::TFontStyles{});
}

void TVDMainForm::TotalLVCustomDrawSubItem(ui::TListView *sender, ui::TListItem *item,
                                           int32_t subItem, ui::TCustomDrawState state,
                                           bool &defaultDraw) {
    (void)state;
    (void)defaultDraw;
    gfx::TCanvas &canvas = sender->GetCanvas();
    // Only columns from FirstMeasureColumn up to the last one are coloured, and only once a result
    // path is shown, so the measure cells stay uncoloured at start-up.
    if (subItem >= FirstMeasureColumn && subItem < TotalColumnCount &&
        !editResTxt->GetText().empty()) {
        const TRGB colour =
            MeasureTextIs100(item->ColumnText(subItem)) ? MeasureFullColour : MeasureOtherColour;
        canvas.GetBrush().SetColor(gfx::RGB(colour.R, colour.G, colour.B));
    }
    canvas.GetFont().SetStyle(IsBoldTotalCaption(item->GetCaption()) ? gfx::TFontStyles{gfx::fsBold}
                                                                     : gfx::TFontStyles{});
}

} // namespace workbench
