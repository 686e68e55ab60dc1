// The editor's search, which goes on from the caret, and the selection of the caret's word and
// line.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "vizivodu/base/VDUnicode.h"

namespace vizivodu {

namespace {

TVDSearchOptions DocumentSearchOptions(TVDESearchOptions options) {
    TVDSearchOptions result;
    // The editor's options and the document's are separate enumerations, so each pair is listed by
    // hand. An option without a row here is silently dropped, and a new one needs its own row.
    const std::pair<TVDESearchOption, TVDSearchOption> map[] = {{vdseoMatchCase, vdsroMatchCase},
                                                                {vdseoDown, vdsroDown},
                                                                {vdseoWholeWord, vdsroWholeWord},
                                                                {vdseoMultiItem, vdsroMultiItem},
                                                                {vdseoSmartStart, vdsroSmartStart}};
    for (const auto &[from, to] : map) {
        if (options.Contains(from)) {
            result.Include(to);
        }
    }
    return result;
}

} // namespace

// The flag tells SearchTextR how to read the bytes: false for 8-bit text as here, true for the raw
// UTF-16 that SearchTextW passes. Neither forwards to a cell editor; the search starts in this
// editor's own document.
bool TCustomViziVoduEdit::SearchTextA(const TVDAnsiString &s, TVDESearchOptions options) {
    return GetEditVDData().SearchTextR(DocumentSearchOptions(options), false, s);
}

bool TCustomViziVoduEdit::SearchTextW(std::u16string_view s, TVDESearchOptions options) {
    return GetEditVDData().SearchTextR(DocumentSearchOptions(options), true,
                                       StringToRawUnicode(std::u16string(s)));
}

void TCustomViziVoduEdit::SelectCurrentWord() {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->SelectCurrentWord();
        return;
    }
    GetEditVDData().SelectCurrentWord();
}

void TCustomViziVoduEdit::SelectCurrentLine() {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->SelectCurrentLine();
        return;
    }
    // The line is found from the caret's item and the offset in it; Invalidate then has the new
    // selection painted.
    TVDEditVDData &doc = GetEditVDData();
    doc.SelectLine(doc.GetCurItemNo(), doc.GetOffsetInCurItem());
    Invalidate();
}

bool TCustomViziVoduEdit::IsCaretAtTheBeginningOfLine() {
    // CaretOffs counts from 0, so this is the place GetCurrentLineCol reports as column 1.
    return GetEditVDData().CaretOffs == 0;
}

} // namespace vizivodu
