// The editor's keyboard: key-down dispatch of caret keys, deletion, Enter, Tab and the undo,
// redo and clipboard shortcuts in the document's visual frame; typed characters; Unicode and
// system characters; keyboard-language changes; and the input-method composition messages.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/viewer/VDWordEnumThread.h"

#include "platform/ui/Application.h"
#include "platform/ui/Ime.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace vizivodu {

namespace {

// Whether a key-down replaced the selection, whose held report is then taken over by the caller.
bool TakeReplacedSelection(bool &replaced, bool &replacedReportDue, bool &reportDue) {
    if (!std::exchange(replaced, false)) {
        return false;
    }
    reportDue = std::exchange(replacedReportDue, false) || reportDue;
    return true;
}

// The text being composed shows in the current text style.
void UpdateCompositionFont(TCustomViziVoduEdit &editor) {
    ui::HIMC context = ui::ImmGetContext(&editor);
    TVDStyle *style = editor.GetStyle();
    if (!context || !style) {
        return;
    }
    gfx::TLogFont font;
    style->GetTextStyles()
        .GetItem(editor.GetCurTextStyleNo())
        .AssignToLogFont(font, editor.GetCanvas(), {}, vdlfWithUnderline, *style);
    ui::ImmSetCompositionFont(context, font);
    ui::ImmReleaseContext(&editor, context);
}

bool IsUndoShortcut(ui::TShiftState shift, uint16_t key) {
    if (shift.Contains(ui::ssShift)) {
        return false;
    }
    return (shift.Contains(ui::ssCtrl) && !shift.Contains(ui::ssAlt) && key == 'Z') ||
           (shift.Contains(ui::ssAlt) && key == ui::VK_BACK);
}

bool IsRedoShortcut(ui::TShiftState shift, uint16_t key) {
    if (!shift.Contains(ui::ssShift)) {
        return false;
    }
    return (shift.Contains(ui::ssCtrl) && !shift.Contains(ui::ssAlt) && key == 'Z') ||
           (shift.Contains(ui::ssAlt) && key == ui::VK_BACK);
}

// Keys that key-down leaves to the system.
bool IsSystemKey(uint16_t key) {
    switch (key) {
    case ui::VK_SHIFT:
    case ui::VK_MENU:
    case ui::VK_PAUSE:
    case ui::VK_CAPITAL:
    case ui::VK_ESCAPE:
    case ui::VK_SNAPSHOT:
    case ui::VK_LWIN:
    case ui::VK_RWIN:
    case ui::VK_APPS:
    case ui::VK_NUMLOCK:
    case ui::VK_SCROLL:
    case 229:
        return true;
    default:
        return (key >= ui::VK_F1 && key <= ui::VK_F24) || (key >= 160 && key <= 183) || key >= 246;
    }
}

bool IsCaretKey(uint16_t key) {
    return key == ui::VK_PRIOR || key == ui::VK_NEXT || key == ui::VK_END || key == ui::VK_HOME ||
           key == ui::VK_LEFT || key == ui::VK_UP || key == ui::VK_RIGHT || key == ui::VK_DOWN;
}

} // namespace

// Arrow and page keys in the document's visual frame: rotation, direction, line order.
uint16_t TCustomViziVoduEdit::MapKey(uint16_t key) {
    static constexpr uint16_t arrows[4] = {ui::VK_LEFT, ui::VK_UP, ui::VK_RIGHT, ui::VK_DOWN};
    if (key >= ui::VK_LEFT && key <= ui::VK_DOWN) {
        const int rotation = GetEditVDData().GetRealRotation(true);
        // Each quarter turn moves a key one place back in Left, Up, Right, Down.
        key = arrows[(key - ui::VK_LEFT + 4 - rotation) % 4];
    }
    if (GetBiDiMode() == vdbdRightToLeft) {
        if (key == ui::VK_LEFT || key == ui::VK_RIGHT) {
            key = key == ui::VK_LEFT ? uint16_t(ui::VK_RIGHT) : uint16_t(ui::VK_LEFT);
        }
    }
    if (GetEditVDData().IsLineOrderReversed()) {
        switch (key) {
        case ui::VK_PRIOR:
            return ui::VK_NEXT;
        case ui::VK_NEXT:
            return ui::VK_PRIOR;
        case ui::VK_UP:
            return ui::VK_DOWN;
        case ui::VK_DOWN:
            return ui::VK_UP;
        default:
            break;
        }
    }
    return key;
}

void TCustomViziVoduEdit::KeyDown(uint16_t &key, ui::TShiftState shift) {
    // A key that replaced the selection and never came up reports its change now.
    if (bool due = false;
        TakeReplacedSelection(FSelectionReplaced, FSelectionReplacedReportDue, due) && due) {
        Change();
    }
    TVDEditVDData &doc = GetEditVDData();
    doc.PrepareForEdit();
    TCustomViziVodu::KeyDown(key, shift);
    if (key == ui::VK_RETURN && FEditorOptions.Contains(vdoDoNotWantReturns)) {
        key = 0;
    }
    if (key == 0) {
        return;
    }
    if (IsUndoShortcut(shift, key)) {
        Undo();
        key = 0;
        return;
    }
    if (IsRedoShortcut(shift, key)) {
        Redo();
        key = 0;
        return;
    }
    if (key == ui::VK_ESCAPE && doc.CancelResize()) {
        return;
    }
    const bool ctrlOnly = shift.Contains(ui::ssCtrl) && !shift.Contains(ui::ssShift);
    if (ctrlOnly && (key == ui::VK_UP || key == ui::VK_DOWN)) {
        TCustomViziVoduEdit *root = GetRootEditor();
        root = root ? root : this;
        root->SetVScrollPos(root->GetVScrollPos() + (key == ui::VK_UP ? -1 : 1));
        return;
    }
    const bool vertical =
        key == ui::VK_PRIOR || key == ui::VK_NEXT || key == ui::VK_UP || key == ui::VK_DOWN;
    if (key != ui::VK_SHIFT &&
        !(vertical && !shift.Contains(ui::ssAlt) && !shift.Contains(ui::ssCtrl))) {
        doc.ResetUpDownMovingX();
    }
    // Held Ctrl makes the hyperlinks active. It acts at no item, so also while no caret stands:
    // a deletion's item-action handler may press it after the layout went.
    if (key == ui::VK_CONTROL && FEditorOptions.Contains(vdoCtrlJumps) &&
        !doc.GetAbsoluteRootData()->GetFlags().Contains(vdflUseJumps)) {
        doc.BuildJumpsInfo(false);
        GenerateMouseMove();
    }
    // A formatting places the caret last: a key pressed from a handler it raised before (the
    // deselection of a table) has no item to act at.
    if (doc.GetCurItemNo() < 0 && doc.ItemCount() > 0) {
        return;
    }
    bool selectionChanged = false;
    // A key that replaces the selection is one change, reported once: what key-down changes
    // (the deletion, Enter's new paragraph) is held for the character the key brings.
    TVDChangeReportsHeld reports(doc);
    // An item-action handler that cleared the document (or closed the cell) ends the key there.
    try {
        if (!KeyDownSelection(key, shift, selectionChanged)) {
            KeyDownMapped(key, shift, selectionChanged);
        }
    } catch (const EVDDocumentCleared &) {
        key = 0;
    }
    bool due = reports.Release();
    if (FSelectionReplaced) {
        FSelectionReplacedReportDue = due;
    } else if (due) {
        Change();
    }
}

// Key-down's first switch: a selection that the key deletes, cuts or leaves; true: stop.
bool TCustomViziVoduEdit::KeyDownSelection(uint16_t &key, ui::TShiftState shift,
                                           bool &selectionChanged) {
    TVDEditVDData &doc = GetEditVDData();
    const bool hasSelection = doc.SelectionExists(false, true);
    if (key == ui::VK_BACK || key == ui::VK_DELETE) {
        if (!hasSelection) {
            return false;
        }
        if (IsCutShortcut(shift, key)) {
            Perform(ui::WM_CUT);
        } else if (BeforeChange(false)) {
            doc.DeleteSelection_();
            doc.Refresh();
        }
        return true;
    }
    if (key == ui::VK_CONTROL) {
        return false;
    }
    if (IsSystemKey(key)) {
        return false;
    }
    if (IsCaretKey(key)) {
        // The caret may leave a word edited without a change of marks.
        if (doc.ItemCount() > 0) {
            LiveSpellingCheckCurrentItem(&doc, doc.GetCurItemNo());
        }
        if (shift.Contains(ui::ssShift)) {
            doc.StartShiftMoving();
            selectionChanged = true;
        } else if (hasSelection) {
            selectionChanged = true;
            Deselect();
        }
        return false;
    }
    if (IsCopyShortcut(shift, key)) {
        key = 0;
        return true;
    }
    if (IsCutShortcut(shift, key) || IsPasteShortcut(shift, key)) {
        Perform(IsCutShortcut(shift, key) ? ui::WM_CUT : ui::WM_PASTE);
        return true;
    }
    if (shift.Contains(ui::ssAlt) || shift.Contains(ui::ssCtrl) || key == ui::VK_INSERT ||
        doc.FPartialSelectedItem || !hasSelection) {
        return false;
    }
    // A typed character replaces the selection: the selection goes here, the character
    // comes with the character message.
    selectionChanged = true;
    if (!BeforeChange(false)) {
        return true;
    }
    FSelectionReplaced = true;
    doc.DeleteSelection_();
    return false;
}

void TCustomViziVoduEdit::CaretKey(uint16_t key, ui::TShiftState shift) {
    TVDEditVDData &doc = GetEditVDData();
    const bool s = shift.Contains(ui::ssShift), c = shift.Contains(ui::ssCtrl);
    TVDGetOutDirection direction = vddLeft;
    bool out = false;
    switch (key) {
    case ui::VK_PRIOR:
        doc.OnPgUpPress(s);
        return;
    case ui::VK_NEXT:
        doc.OnPgDownPress(s);
        return;
    case ui::VK_HOME:
        out = doc.OnHomePress(s, c), direction = vddTop;
        break;
    case ui::VK_END:
        out = doc.OnEndPress(s, c), direction = vddBottom;
        break;
    case ui::VK_LEFT:
        out = doc.OnLeftPress(s, c), direction = vddLeft;
        break;
    case ui::VK_UP:
        out = doc.OnUpPress(s, c), direction = vddUp;
        break;
    case ui::VK_RIGHT:
        out = doc.OnRightPress(s, c), direction = vddRight;
        break;
    case ui::VK_DOWN:
        out = doc.OnDownPress(s, c), direction = vddDown;
        break;
    default:
        return;
    }
    if (out && OnCaretGetOut) {
        const THandlerRun run(*this);
        OnCaretGetOut(this, direction);
    }
}

void TCustomViziVoduEdit::KeyDownMapped(uint16_t &key, ui::TShiftState shift,
                                        bool selectionChanged) {
    TVDEditVDData &doc = GetEditVDData();
    const uint16_t mapped = MapKey(key);
    const bool ctrl = shift.Contains(ui::ssCtrl);
    switch (mapped) {
    // The document's key operations report each change they make (once, through this control's
    // DoChange); a key that changed nothing reports nothing.
    case ui::VK_BACK:
        doc.OnBackSpacePress_(ctrl, false, false, 0);
        return;
    case ui::VK_DELETE:
        doc.OnDeletePress_(ctrl, false);
        return;
    case ui::VK_RETURN:
        // Over selected cells Enter is refused as a typed character is: it added a paragraph
        // after the table without a sign.
        if (doc.FPartialSelectedItem) {
            doc.Beep();
            key = 0;
            return;
        }
        if (!(shift.Contains(ui::ssShift) && FEditorOptions.Contains(vdoDoNotWantShiftReturns)) &&
            BeforeChange(false) && doc.OnEnterPress_(shift.Contains(ui::ssShift), false)) {
            // The reformatting has invalidated what Enter changed (its paragraph and what moved
            // below it; the whole window when it scrolled or renumbered a list): painting only
            // that, now, spares the unchanged lines above.
            doc.UpdateView();
        }
        key = 0;
        return;
    case ui::VK_TAB: {
        const TCaretMoveOnce once(*this);
        if (ctrl) {
            ui::PostMessage(this, ui::WM_CHAR, ui::VK_TAB);
        }
        FinishCaretKey(shift, selectionChanged);
        return;
    }
    default:
        if (!IsCaretKey(mapped)) {
            if (selectionChanged) {
                Invalidate();
            }
            return;
        }
        const TCaretMoveOnce once(*this);
        CaretKey(mapped, shift);
        FinishCaretKey(shift, selectionChanged);
    }
}

// The selection and the caret, placed again after the key, are reported (once: see
// TCaretMoveOnce); a drawn caret shows at its new place at once, not at the next tick.
void TCustomViziVoduEdit::FinishCaretKey(ui::TShiftState shift, bool selectionChanged) {
    TVDEditVDData &doc = GetEditVDData();
    if (shift.Contains(ui::ssShift)) {
        doc.EndShiftMoving();
    }
    if (selectionChanged) {
        doc.DoOnSelection(true);
        Invalidate();
    }
    if (CustomCaretInterval > 0) {
        DrawCustomCaret();
    }
}

void TCustomViziVoduEdit::KeyUp(uint16_t &key, ui::TShiftState shift) {
    if (bool due = false;
        TakeReplacedSelection(FSelectionReplaced, FSelectionReplacedReportDue, due) && due) {
        Change();
    }
    if (key == ui::VK_CONTROL) {
        GetEditVDData().ClearJumpsInfo();
        GenerateMouseMove();
    }
    TCustomViziVodu::KeyUp(key, shift);
}

void TCustomViziVoduEdit::KeyPress(char16_t &key) {
    const auto type = [&] {
        TVDEditVDData &doc = GetEditVDData();
        if (doc.State.Contains(vdstIgnoreNextChar)) {
            return;
        }
        if ((key < 32 && key != u'\t') || key == 127) {
            this->TCustomViziVodu::KeyPress(key);
            return;
        }
        doc.State.Include(vdstKeyPress);
        bool allowed = false;
        try {
            allowed = BeforeChange(false);
        } catch (...) {
            doc.State.Exclude(vdstKeyPress);
            throw;
        }
        doc.State.Exclude(vdstKeyPress);
        if (!allowed) {
            return;
        }
        const bool handlerChanged = RunKeyPressHandlerHoldingSpelling(key);
        if (key == 0 || doc.FPartialSelectedItem) {
            if (key != 0) {
                doc.Beep();
            }
            // A handler's change left the thread held for the key's change, which does not come.
            if (handlerChanged) {
                ContinueLiveSpellingAfterGroup();
            }
            return;
        }
        DeleteSelection();
        // Deleting the selection was a change of its own, whose end let the thread go on: it is
        // held again for the typing still to come, as the key's BeforeChange held it.
        if (TVDWordEnumThread *thread = GetRootWordEnumThread();
            thread && thread->GetStatus() == TVDWordEnumThread::wsWorking) {
            thread->Stop(false, false);
        }
        const int32_t spaces = GetStyle()->GetSpacesInTab();
        try {
            if (key == u'\t' && spaces > 0) {
                InsertText(rtl::UnicodeString(static_cast<size_t>(spaces), u' '));
            } else if (key == u'\t') {
                InsertText(u"\t");
            } else {
                doc.KeyPress(key);
            }
        } catch (const EVDDocumentCleared &) {
            key = 0;
        }
    };
    // The selection this key's key-down replaced is reported with the character, once.
    bool replacedDue = false;
    if (!TakeReplacedSelection(FSelectionReplaced, FSelectionReplacedReportDue, replacedDue)) {
        type();
        return;
    }
    TVDChangeReportsHeld reports(GetEditVDData());
    try {
        type();
    } catch (...) {
        if (reports.Release() || replacedDue) {
            Change();
        }
        throw;
    }
    if (reports.Release() || replacedDue) {
        Change();
    }
}

void TCustomViziVoduEdit::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int32_t x,
                                    int32_t y) {
    if (ui::HIMC context = ui::ImmGetContext(this)) {
        ui::ImmNotifyIME(context, ui::NI_COMPOSITIONSTR, ui::CPS_COMPLETE, 0);
        ui::ImmReleaseContext(this, context);
    }
    TCustomViziVodu::MouseDown(button, shift, x, y);
}

void TCustomViziVoduEdit::CreateWnd() {
    TCustomViziVodu::CreateWnd();
    ui::SetInputMethodEnabled(*this, true);
    RegisterDropTarget();
    RegisterAccessibleText();
}

// ---- Messages ----

bool TCustomViziVoduEdit::KeyMessage(ui::TMessage &message) {
    switch (message.Msg) {
    case ui::WM_SYSCHAR:
        // Alt+Backspace is the undo shortcut: no system beep for it.
        if (message.WParam == ui::VK_BACK && GetUndoLimit() != 0) {
            message.Result = 0;
            return true;
        }
        return false;
    case ui::WM_UNICHAR:
        UniCharMessage(message);
        return true;
    case ui::WM_INPUTLANGCHANGE:
        InputLangChangeMessage(message);
        return true;
    case ui::WM_IME_STARTCOMPOSITION:
    case ui::WM_IME_COMPOSITION:
    case ui::WM_IME_ENDCOMPOSITION:
    case ui::WM_IME_CHAR:
        ImeMessage(message);
        return true;
    default:
        return false;
    }
}

void TCustomViziVoduEdit::UniCharMessage(ui::TMessage &message) {
    TVDEditVDData &doc = GetEditVDData();
    BeforeUnicode();
    if (!doc.IsUnicodeStyle(GetCurTextStyleNo())) {
        TCustomViziVodu::WndProc(message);
        return;
    }
    if (message.WParam == ui::UNICODE_NOCHAR) {
        message.Result = 1;
        return;
    }
    message.Result = 0;
    if (doc.FPartialSelectedItem) {
        doc.Beep();
        return;
    }
    if (!BeforeChange(false)) {
        return;
    }
    // The character replaces the selection: one change, reported once.
    TVDChangeReportsHeld reports(doc);
    try {
        doc.DeleteSelection_();
        const auto unit = static_cast<char16_t>(message.WParam & 0xFFFF);
        TVDRawByteString raw;
        raw += static_cast<char>(unit & 0xFF);
        raw += static_cast<char>(unit >> 8);
        doc.InsertTextTyping(raw, unit);
    } catch (const EVDDocumentCleared &) {
    }
    if (reports.Release()) {
        Change();
    }
}

void TCustomViziVoduEdit::InputLangChangeMessage(ui::TMessage &message) {
    TVDStyle *style = GetStyle();
    TVDEditVDData &doc = GetEditVDData();
    if (!style || doc.ItemCount() == 0 || !FEditorOptions.Contains(vdoAutoSwitchLang) ||
        doc.IsUnicodeStyle(GetCurTextStyleNo())) {
        return;
    }
    const auto charset = static_cast<gfx::TFontCharset>(message.WParam);
    TFontInfos &fonts = style->GetTextStyles();
    int32_t found = fonts.FindStyleWithCharset(GetCurTextStyleNo(), charset);
    if (found < 0) {
        TFontInfo &added = fonts.Add();
        added.Assign(fonts.GetItem(GetCurTextStyleNo()));
        added.SetStandard(false);
        added.SetCharset(charset);
        found = fonts.GetCount() - 1;
        doc.AfterAddStyle(added);
    }
    SetCurTextStyleNo(found);
    message.Result = 1;
}

// The composition window: the client area inside the margins and the paragraph's indents, the
// position at the caret, kept inside that area.
void TCustomViziVoduEdit::UpdateCompositionWindow() {
    ui::HIMC context = ui::ImmGetContext(this);
    if (!context) {
        return;
    }
    TVDStyle *style = GetStyle();
    TVDEditVDData &doc = GetEditVDData();
    ui::TCompositionForm form;
    form.dwStyle = ui::CFS_RECT;
    form.rcArea = GetClientRect();
    form.rcArea.Left += LeftMargin;
    form.rcArea.Right -= RightMargin;
    if (style) {
        const TParaInfo &para = style->GetParaStyles().GetItem(GetCurParaStyleNo());
        form.rcArea.Left += style->GetAsPixels(para.GetLeftIndent());
        form.rcArea.Right -= style->GetAsPixels(para.GetRightIndent());
    }
    const rtl::TRect caret = doc.FCustomCaretRect;
    form.ptCurrentPos = {std::max(caret.Left, form.rcArea.Left),
                         std::max(caret.Top, form.rcArea.Top)};
    form.CaretHeight = caret.Bottom - caret.Top;
    // Korean input methods compose in place: the area starts at the caret, a pixel lower.
    if (ui::GetKeyboardLayoutLanguage() == ui::LANG_KOREAN_ID) {
        form.dwStyle = ui::CFS_POINT;
        form.rcArea.Left = form.ptCurrentPos.X;
        form.rcArea.Top = form.ptCurrentPos.Y + 1;
        form.rcArea.Bottom += 1;
    }
    ui::ImmSetCompositionWindow(context, form);
    ui::ImmReleaseContext(this, context);
}

void TCustomViziVoduEdit::ImeMessage(ui::TMessage &message) {
    switch (message.Msg) {
    case ui::WM_IME_STARTCOMPOSITION:
        TCustomViziVodu::WndProc(message);
        if (GetStyle()) {
            BeforeUnicode();
            UpdateCompositionFont(*this);
            UpdateCompositionWindow();
        }
        return;
    case ui::WM_IME_COMPOSITION: {
        ui::HIMC context = nullptr;
        if ((message.LParam & ui::GCS_RESULTSTR) != 0 && BeforeChange(false) &&
            (context = ui::ImmGetContext(this)) != nullptr) {
            const rtl::UnicodeString text = ui::ImmGetResultString(context);
            ui::ImmReleaseContext(this, context);
            InsertRawUnicode(text);
            message.Result = 0;
            // A Korean input method goes on composing the next syllable.
            if (ui::GetKeyboardLayoutLanguage() == ui::LANG_KOREAN_ID) {
                ui::PostMessage(this, ui::WM_IME_STARTCOMPOSITION);
            }
        } else {
            TCustomViziVodu::WndProc(message);
        }
        UpdateCompositionWindow();
        return;
    }
    case ui::WM_IME_CHAR:
        UpdateCompositionWindow();
        TCustomViziVodu::WndProc(message);
        return;
    default:
        TCustomViziVodu::WndProc(message);
    }
}

} // namespace vizivodu
