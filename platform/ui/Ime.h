// Input methods: the input context of a control (the composed and the finished text, the
// composition window's place), the composition messages it receives and the message that tells
// it of a new input language. The desktop's input
// method delivers composed text to the control with the keyboard focus as
// WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION (GCS_COMPSTR while composing, GCS_RESULTSTR when
// text is finished) and WM_IME_ENDCOMPOSITION; the control reads the text from its context and
// places the composition window, which is where the input method shows its candidates.
#pragma once

#include "platform/gfx/Font.h"
#include "platform/gfx/Types.h"
#include "platform/rtl/System.h"
#include "platform/ui/Messages.h"

#include <cstdint>
#include <string>

namespace ui {

class TControl;
class TInputContext;
using HIMC = TInputContext *;

// WM_IME_COMPOSITION's LParam bits: what changed.
constexpr LPARAM GCS_COMPSTR = 0x0008;
constexpr LPARAM GCS_RESULTSTR = 0x0800;

// ImmNotifyIME: finish the composition in progress.
constexpr uint32_t NI_COMPOSITIONSTR = 0x0015;
constexpr uint32_t CPS_COMPLETE = 0x0001;

// Composition window styles.
constexpr uint32_t CFS_RECT = 0x0001;
constexpr uint32_t CFS_POINT = 0x0002;

// The composition window: a point (the caret) and the area the input method keeps to, in the
// control's client coordinates. CaretHeight is the caret's height for the candidate list.
struct TCompositionForm {
    uint32_t dwStyle = CFS_POINT;
    gfx::TPoint ptCurrentPos{};
    gfx::TRect rcArea{};
    int32_t CaretHeight = 0;
};

// Windows language identifiers of keyboard layouts.
constexpr uint16_t LANG_KOREAN_ID = 0x412;

// The language of the keyboard layout in use, as a Windows language identifier (0x409 English,
// 0x412 Korean, 0x419 Russian ...): that of the desktop's input method, English for a
// language without one here.
uint16_t GetKeyboardLayoutLanguage();
// Makes GetKeyboardLayoutLanguage answer language (0: the desktop's again).
void SetKeyboardLayoutLanguageForTesting(uint16_t language);

// When the input method's language changes (the user switches the keyboard layout), every
// control that takes input-method text receives WM_INPUTLANGCHANGE: WParam the character set
// whose code page writes the new language (RUSSIAN_CHARSET for Russian, ANSI_CHARSET for
// English and other Western languages), LParam the language (GetKeyboardLayoutLanguage).
// Makes the input method's language that of the locale ("ru_RU"; empty: the desktop's again)
// and announces the change as the desktop's input method does.
void ChangeInputLocaleForTesting(const std::string &localeName);

// Lets the desktop's input method send the control composed text (a control that types text).
void SetInputMethodEnabled(TControl &control, bool enabled);

// The control's input context; nullptr when input methods are not enabled for it. Each
// ImmGetContext is paired with ImmReleaseContext.
HIMC ImmGetContext(TControl *control);
bool ImmReleaseContext(TControl *control, HIMC context);
// The finished text of the WM_IME_COMPOSITION being handled (GCS_RESULTSTR), and the text
// being composed (GCS_COMPSTR).
rtl::UnicodeString ImmGetResultString(HIMC context);
rtl::UnicodeString ImmGetCompositionString(HIMC context);
bool ImmSetCompositionWindow(HIMC context, const TCompositionForm &form);
bool ImmGetCompositionWindow(HIMC context, TCompositionForm &form);
// The font the input method shows the text being composed in (Qt asks for it as the input
// item's font).
bool ImmSetCompositionFont(HIMC context, const gfx::TLogFont &font);
// False while none was set.
bool ImmGetCompositionFont(HIMC context, gfx::TLogFont &font);
// NI_COMPOSITIONSTR with CPS_COMPLETE: the text being composed is finished now.
bool ImmNotifyIME(HIMC context, uint32_t action, uint32_t index, uint32_t value);

// Sends the control's window an input-method event as the desktop's input method would:
// composedText is the text being composed (empty: none), finishedText the text it finished
// (empty: none).
void SendInputMethodEventForTesting(TControl &control, const rtl::UnicodeString &composedText,
                                    const rtl::UnicodeString &finishedText);

} // namespace ui
