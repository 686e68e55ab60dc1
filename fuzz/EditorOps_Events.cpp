// The editor programs' handlers: the events they hook and what a handler does when its event
// comes (fuzz/EditorProgram.h).
#include "fuzz/EditorProgram.h"

#include "vizivodu/tables/VDTable.h"

#include "platform/ui/Application.h"

#include <algorithm>

namespace wbfuzz::editorops {

// A hooked event runs the program's next operations inside it (TShape), once per arming, and
// then the message loop when the hook asked for it. While the enumerator learns what an
// operation raises, the handlers only note their events: one that a save before the operation
// raised would otherwise run the operation inside that save.
void TProgram::Nested(THook hook, bool main) {
    if (FChecking) {
        return;
    }
    if (EventLog) {
        // The checks' own saves raise events too (a cell's items lent back): not the
        // operation's.
        if (!FInCheck) {
            EventLog->push_back({FOperations, hook, main});
        }
        return;
    }
    if (!FArmed[size_t(hook)] || FNesting >= MaxNesting) {
        return;
    }
    FArmed[size_t(hook)] = false;
    ++FNesting;
    const bool ran = RunHandler(hook);
    if (ran && FLoop[size_t(hook)]) {
        ui::Application->ProcessMessages();
    }
    --FNesting;
}

bool TProgram::RunHandler(THook hook) {
    switch (FShape[size_t(hook)]) {
    case TShape::Two:
        return Step() && (Step(), true);
    case TShape::Rearm: {
        const bool ran = Step();
        FArmed[size_t(hook)] = ran;
        return ran;
    }
    case TShape::Cell: {
        // The cell is opened only while its table is still one the program can name.
        const std::vector<TVDTableItemInfo *> tables = W.Tables(true);
        TVDTableItemInfo *t = FCellInUse.Table;
        if (t && std::find(tables.begin(), tables.end(), t) != tables.end() &&
            FCellInUse.Row < t->GetRowCount() && FCellInUse.Col < t->GetColCount() &&
            t->GetCells(FCellInUse.Row, FCellInUse.Col)) {
            t->EditCell(FCellInUse.Row, FCellInUse.Col);
        }
        return Step();
    }
    default:
        return Step();
    }
}

void TProgram::NoteCellInUse(TVDTableItemInfo &t, int32_t r, int32_t c) {
    FCellInUse = {&t, r, c};
}

// ---- Hooks ----

void TProgram::Hook(bool loop) {
    const THook hook = THook(B() % OldHooks);
    const bool main = B() & 1;
    Arm(hook, main, loop ? 4 : 0);
}

void TProgram::HookOn() {
    const THook hook = THook(B() % uint8_t(THook::Count));
    const bool main = B() & 1;
    Arm(hook, main, B());
}

void TProgram::NoteReport() {
    if (FChecking) {
        return;
    }
    ++FReports;
    const std::vector<TCustomViziVoduEdit *> chain = W.Chain();
    FReportedGroup = {};
    for (TCustomViziVoduEdit *e : chain) {
        if (const TVDUndoInfos *last = e->GetEditVDData().UndoList->Last();
            last && last->Serial > FReportedGroup.Serial) {
            FReportedGroup = Summary(*last);
        }
    }
}

// A table's events, on every table of the editor's document (the main one's, or the innermost
// editor's), those in closed cells too.
void TProgram::HookTables(THook hook, bool main) {
    std::vector<TVDTableItemInfo *> tables;
    CollectTables(main ? W.Main().GetVDData() : W.Innermost().GetVDData(), true, tables);
    for (TVDTableItemInfo *t : tables) {
        if (hook == THook::CellEditing) {
            t->OnCellEditing = [this, main](TVDTableItemInfo &sender, int32_t row, int32_t col,
                                            bool, bool &) {
                NoteCellInUse(sender, row, col);
                Nested(THook::CellEditing, main);
            };
        } else {
            t->OnCellEndEdit = [this, main](TVDTableItemInfo &sender, int32_t row, int32_t col,
                                            bool) {
                NoteCellInUse(sender, row, col);
                Nested(THook::CellEndEdit, main);
            };
        }
    }
}

// The handler of hook on the main editor (main) or the innermost one, with its shape (TShape
// and the message loop's bit).
void TProgram::Arm(THook hook, bool main, uint8_t shape) {
    TCustomViziVoduEdit &e = main ? static_cast<TCustomViziVoduEdit &>(W.Main()) : W.Innermost();
    FArmed[size_t(hook)] = true;
    FLoop[size_t(hook)] = (shape & 4) != 0;
    FShape[size_t(hook)] = TShape((shape & 3) % uint8_t(TShape::Count));
    const auto run = [this, hook, main] { Nested(hook, main); };
    const auto notify = [run](ui::TComponent *) { run(); };
    const auto mouse = [run](ui::TComponent *, ui::TMouseButton, ui::TShiftState, int32_t,
                             int32_t) { run(); };
    const auto vdMouse = [run](ui::TComponent *, ui::TMouseButton, ui::TShiftState, int32_t,
                               int32_t, int32_t) { run(); };
    // The conversions still give the style they always gave (the next ones, by the user data).
    const auto conversion = [run](bool para) {
        return [run, para](TCustomViziVoduEdit *sender, int32_t styleNo, int32_t userData, bool,
                           int32_t &newStyleNo) {
            TVDStyle &style = *sender->GetStyle();
            const int32_t count =
                para ? style.GetParaStyles().GetCount() : style.GetTextStyles().GetCount();
            newStyleNo = (styleNo + userData) % count;
            run();
        };
    };
    switch (hook) {
    case THook::KeyDown:
        e.OnKeyDown = [run](ui::TComponent *, uint16_t &, ui::TShiftState) { run(); };
        break;
    case THook::KeyPress:
        e.OnKeyPress = [run](ui::TComponent *, char16_t &) { run(); };
        break;
    case THook::KeyUp:
        e.OnKeyUp = [run](ui::TComponent *, uint16_t &, ui::TShiftState) { run(); };
        break;
    case THook::MouseUp:
        e.OnMouseUp = mouse;
        break;
    case THook::Change:
        if (&e == &W.Main()) {
            e.OnChange = [this, run](ui::TComponent *) {
                NoteReport();
                run();
            };
        } else {
            e.OnChange = notify;
        }
        break;
    case THook::CaretMove:
        e.OnCaretMove = notify;
        break;
    case THook::Select:
        e.OnSelect = notify;
        break;
    case THook::Clear:
        W.Main().UnRegisterClearHandler(&W.Form());
        W.Main().RegisterClearHandler(&W.Form(),
                                      [this](ui::TComponent *) { Nested(THook::Clear, true); });
        break;
    case THook::CellEditing:
    case THook::CellEndEdit:
        HookTables(hook, main);
        break;
    case THook::StyleConversion:
        e.OnStyleConversion = conversion(false);
        break;
    case THook::ParaStyleConversion:
        e.OnParaStyleConversion = conversion(true);
        break;
    case THook::Changing:
        e.OnChanging = [run](TCustomViziVoduEdit *, bool &) { run(); };
        break;
    case THook::CurTextStyleChanged:
        e.OnCurTextStyleChanged = notify;
        break;
    case THook::CurParaStyleChanged:
        e.OnCurParaStyleChanged = notify;
        break;
    case THook::ItemAction:
        e.OnItemAction = [run](ui::TComponent *, TVDItemAction, TCustomVDItemInfo &,
                               TVDRawByteString &, TCustomVDData &) { run(); };
        break;
    case THook::ItemResize:
        e.OnItemResize = [run](TCustomViziVoduEdit *, TCustomVDFormattedData &, int32_t, int32_t,
                               int32_t) { run(); };
        break;
    case THook::Paste:
        e.OnPaste = [run](TCustomViziVoduEdit *, bool &) { run(); };
        break;
    case THook::Copy:
        e.OnCopy = notify;
        break;
    case THook::Deleting:
        e.OnDeleting = [run](ui::TComponent *, bool &) { run(); };
        break;
    case THook::Jump:
        e.OnJump = [run](ui::TComponent *, int32_t) { run(); };
        break;
    case THook::MouseDown:
        e.OnMouseDown = mouse;
        break;
    case THook::MouseMove:
        e.OnMouseMove = [run](ui::TComponent *, ui::TShiftState, int32_t, int32_t) { run(); };
        break;
    case THook::Click:
        e.OnClick = notify;
        break;
    case THook::DblClick:
        e.OnDblClick = notify;
        break;
    case THook::VDMouseDown:
        e.OnVDMouseDown = vdMouse;
        break;
    case THook::VDMouseUp:
        e.OnVDMouseUp = vdMouse;
        break;
    case THook::VDMouseMove:
        e.OnVDMouseMove = [run](ui::TComponent *, int32_t) { run(); };
        break;
    case THook::VDDblClick:
        e.OnVDDblClick = [run](ui::TComponent *, const TVDRawByteString &, int32_t) { run(); };
        break;
    case THook::CheckpointVisible:
        // The event is asked for: the checkpoints that raise it are reported as the view
        // scrolls to them.
        e.CPEventKind = cpeAsSectionStart;
        e.OnCheckpointVisible = [run](ui::TComponent *, TCheckpointData) { run(); };
        break;
    default:
        e.OnPicturesLeftOut = notify;
        break;
    }
}

} // namespace wbfuzz::editorops
