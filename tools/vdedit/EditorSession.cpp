// The try-out editor's file, messages, caption and the keys the application adds.
#include "tools/vdedit/EditorSession.h"

#include "tools/tryout/TryoutMessages.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SafeSave.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Dialogs.h"
#include "vizivodu/styles/VDStyle.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vdedit {

namespace {

// Binds one editor and its window to one file, whose kind is settled by the name's ending when the
// session is made. Opening loads the file, makes sure the document has an item, formats it and
// clears the modified flag before any message appears. VDF and RTF go through the library, while
// plain text is decoded and encoded here with the format remembered from the load. Save failures
// travel as exceptions up to Save, which shows them and returns false, and closing the window
// relies on that answer. The handlers also add shortcuts and word-by-word selection after a double
// click.
bool EndsWithNoCase(std::u16string_view name, std::u16string_view ending) {
    if (name.size() < ending.size()) {
        return false;
    }
    // The length check above keeps this unsigned subtraction from wrapping. For "a.vdf" and ".vdf"
    // it is 5 - 4, so the comparison starts at position 1.
    return rtl::SameText(rtl::UnicodeString(name.substr(name.size() - ending.size())),
                         rtl::UnicodeString(ending));
}

rtl::UnicodeString Quoted(const rtl::UnicodeString &fileName) {
    return u"«" + rtl::ExpandFileName(fileName) + u"»";
}

// What a load changed or could not read, for the user: text kept whole, pictures not read.
rtl::UnicodeString LoadWarnings(const rtl::UnicodeString &fileName,
                                const vizivodu::TVDFileResult &result,
                                const rtl::UnicodeString &textSaveChanges) {
    const rtl::UnicodeString text =
        tryout::TextChangesMessage(fileName, result, textSaveChanges, tryout::TTextSave::tsBack);
    const rtl::UnicodeString pictures = tryout::PictureProblemsMessage(fileName, result);
    // If either message is empty, joining them gives the other one unchanged; the space is needed
    // only between two.
    return text.empty() || pictures.empty() ? text + pictures : text + u" " + pictures;
}

} // namespace

// Case does not matter, so "A.RTF" is RTF. Any other ending, or none, means plain text.
TFileKind FileKindOf(std::u16string_view fileName) {
    if (EndsWithNoCase(fileName, u".vdf")) {
        return TFileKind::fkVDF;
    }
    return EndsWithNoCase(fileName, u".rtf") ? TFileKind::fkRTF : TFileKind::fkText;
}

// The handlers set here capture this, so the session must stay alive and in place for as long as
// the form and the editor can raise these events.
TEditorSession::TEditorSession(ui::TForm &form, vizivodu::TViziVoduEdit &editor,
                               const rtl::UnicodeString &fileName)
    : FForm(form), FEditor(editor), FFileName(fileName), FKind(FileKindOf(fileName)) {
    FEditor.SetAccessibleName(u"Документ " + rtl::ExtractFileName(fileName));
    FEditor.OnChange = [this](ui::TComponent *) { ShowCaption(); };
    // Ctrl+S and the other keys may come from a table cell's editor, which shares the main
    // editor's key handler.
    FEditor.OnKeyDown = [this](ui::TComponent *, uint16_t &key, ui::TShiftState shift) {
        KeyDown(key, shift);
    };
    FForm.OnCloseQuery = [this](ui::TComponent *, bool &canClose) { canClose = CanClose(); };
    FEditor.OnPicturesLeftOut = [this](ui::TComponent *) {
        ui::MessageDlg(tryout::PicturesLeftOutMessage(FFileName), ui::mtInformation, {ui::mbOK});
    };
    FEditor.OnDblClick = [this](ui::TComponent *) {
        FWordDrag = true;
        FWordStartNo = -1; // the word is read at the first move, once the editor selected it
    };
    FEditor.OnMouseMove = [this](ui::TComponent *, ui::TShiftState shift, int32_t x, int32_t y) {
        // A move without the left button ends the drag, even if the release itself was not
        // reported to this handler.
        FWordDrag = FWordDrag && shift.Contains(ui::ssLeft);
        if (FWordDrag) {
            DragByWords(x, y);
        }
    };
    FEditor.OnMouseUp = [this](ui::TComponent *, ui::TMouseButton, ui::TShiftState, int32_t,
                               int32_t) { FWordDrag = false; };
    ShowCaption();
}

// Returns false only when the load failed and left the editor empty. A failed load that produced
// some items keeps them and says so, and a name that does not exist opens as a new document.
bool TEditorSession::Open() {
    // Anything of that name is read, so that a folder or a device is refused, not taken for a
    // new file.
    const bool exists = rtl::FileExists(FFileName) || rtl::DirectoryExists(FFileName);
    vizivodu::TVDFileResult result;
    // A missing file skips the load, so success is assumed here; otherwise the new document would
    // be reported as a read failure.
    result.Done = true;
    if (exists) {
        result = LoadFile();
    }
    if (!result.Done && FEditor.ItemCount() == 0) {
        ui::MessageDlg(tryout::ReadFailureMessage(FFileName, result), ui::mtError, {ui::mbOK});
        return false;
    }
    // A new or empty file gets one empty line in text style 0 and paragraph style 0, so the
    // document has an item before it is formatted.
    if (FEditor.ItemCount() == 0) {
        FEditor.AddNL(u"", 0, 0);
    }
    FEditor.Format();
    SetWheelToThreeLines();
    // Cleared after the load and the added empty line, so neither counts as the user's change nor
    // causes a question on closing.
    FEditor.SetModified(false);
    ShowCaption();
    if (!result.Done) {
        ui::MessageDlg(tryout::ReadFailureMessage(FFileName, result) +
                           u" В окне то, что удалось прочитать.",
                       ui::mtError, {ui::mbOK});
    } else if (const rtl::UnicodeString changes = LoadWarnings(FFileName, result, FTextSaveChanges);
               !changes.empty()) {
        ui::MessageDlg(changes, ui::mtWarning, {ui::mbOK});
    }
    return true;
}

// Text takes its own path because its encoding and line breaks must be remembered for the next
// save.
vizivodu::TVDFileResult TEditorSession::LoadFile() {
    if (FKind == TFileKind::fkText) {
        return LoadTextFile();
    }
    return vizivodu::LoadDocumentFile(
        FEditor, FFileName, FKind == TFileKind::fkVDF ? vizivodu::vdffVDF : vizivodu::vdffRTF);
}

namespace {

rtl::UnicodeString LineBreakName(TLineBreak lineBreak) {
    switch (lineBreak) {
    case TLineBreak::lbCRLF:
        return u"CR LF";
    case TLineBreak::lbCR:
        return u"CR";
    default:
        return u"LF";
    }
}

// The editor keeps a page break and a line break inside a paragraph, but a text file has one
// kind of line end: what the file held otherwise is told before the user edits.
rtl::UnicodeString SaveChangesNote(const TDecodedText &decoded) {
    rtl::UnicodeString note;
    // Page breaks and vertical tabs share one sentence: both become line breaks.
    rtl::UnicodeString breaks;
    if (decoded.FormFeeds > 0) {
        breaks = u"Разрывы страниц (знаки FF: " + rtl::IntToStr(decoded.FormFeeds) + u")";
    }
    if (decoded.VerticalTabs > 0) {
        // Two form feeds and one vertical tab give "Разрывы страниц (знаки FF: 2) и знаки
        // вертикальной табуляции (VT: 1)"; without form feeds the phrase starts with the
        // capitalised "Знаки".
        breaks += (breaks.empty() ? u"Знаки" : u" и знаки") +
                  (u" вертикальной табуляции (VT: " + rtl::IntToStr(decoded.VerticalTabs) + u")");
    }
    if (!breaks.empty()) {
        note += u" " + breaks + u" при сохранении станут переводами строк.";
    }
    if (decoded.MixedLineBreaks) {
        note += u" Строки файла кончаются по-разному: при сохранении все строки кончатся так, "
                u"как первая (" +
                LineBreakName(decoded.Format.LineBreak) + u").";
    }
    return note;
}

} // namespace

vizivodu::TVDFileResult TEditorSession::LoadTextFile() {
    vizivodu::TVDFileResult result;
    std::string bytes;
    // On failure the result already describes the problem, and the remembered format and notes
    // stay untouched.
    if (!vizivodu::ReadDocumentFile(FFileName, bytes, result)) {
        return result;
    }
    const TDecodedText decoded = DecodeTextFile(bytes);
    FTextFormat = decoded.Format;
    FTextSaveChanges = SaveChangesNote(decoded);
    result.CutCharReplaced = decoded.CutChar;
    result.ZerosReplaced = decoded.ZerosReplaced;
    // Only a view: decoded has to live until its units are copied into the stream.
    const std::u16string_view units = decoded.Text;
    rtl::TMemoryStream stream;
    // The stream counts bytes, not characters: 10 UTF-16 units are written as 20 bytes.
    stream.WriteBuffer(units.data(), static_cast<int32_t>(units.size() * sizeof(char16_t)));
    // Writing leaves the position at the end, so without the rewind the load would start after the
    // text.
    stream.SetPosition(0);
    result.Done = FEditor.LoadTextFromStreamW(stream, 0, 0, false);
    return result;
}

// A text in code page 1251 that gained characters the code page has no place for can only be
// kept whole in UTF-8: the user is asked before the file changes its encoding.
bool TEditorSession::AgreeToUtf8(const rtl::UnicodeString &text) {
    if (FTextFormat.Encoding != TTextEncoding::teAnsi || FitsAnsiCodePage(text)) {
        return true;
    }
    const size_t at = FirstOutsideAnsiCodePage(text);
    // A character beyond U+FFFF takes two units. For U+1F600 the first is 0xD83D, within the high
    // surrogate range, so both are taken and the question shows the whole character instead of
    // half of it.
    const size_t length = at + 1 < text.size() && text[at] >= 0xD800 && text[at] <= 0xDBFF ? 2 : 1;
    const rtl::UnicodeString sample = text.substr(at, length);
    // Anything but OK, including a dismissed dialog, counts as refusal and stops the save.
    return ui::MessageDlg(u"Файл " + Quoted(FFileName) +
                              u" записан в кодировке Windows-1251, а в тексте есть знаки, "
                              u"которых в ней нет (например, «" +
                              sample +
                              u"»). Сохранить файл в кодировке UTF-8? Программы, которые "
                              u"ждут Windows-1251, покажут его иначе.",
                          ui::mtConfirmation, {ui::mbOK, ui::mbCancel}) == ui::mrOk;
}

// False means that the user declined the change of encoding; failures are thrown with a finished
// message. The text is built in memory first, so the file is not touched until the user has
// agreed.
bool TEditorSession::SaveTextFile() {
    rtl::TMemoryStream stream;
    if (!FEditor.SaveTextToStreamW(FFileName, stream, 0, false, false)) {
        throw rtl::Exception(tryout::SaveFailureMessage(FFileName, 0));
    }
    const auto *units = reinterpret_cast<const char16_t *>(stream.GetMemory());
    // Two bytes make one unit. The view points into the stream's memory, so the stream must stay
    // unchanged until the text is encoded.
    const std::u16string_view text(units, static_cast<size_t>(stream.GetSize()) / 2);
    if (!AgreeToUtf8(rtl::UnicodeString(text))) {
        return false;
    }
    const std::string bytes = EncodeTextFile(text, FTextFormat);
    try {
        rtl::SaveBytesSafely(FFileName, bytes.data(), bytes.size());
    } catch (const rtl::EFileSaveError &e) {
        // The system's error number is turned into the full message here, so Save has only to show
        // it.
        throw rtl::Exception(tryout::SaveFailureMessage(FFileName, e.GetErrorCode()));
    }
    return true;
}

bool TEditorSession::SaveFile() {
    if (FKind == TFileKind::fkText) {
        return SaveTextFile();
    }
    const vizivodu::TVDFileResult saved = vizivodu::SaveDocumentFile(
        FEditor, FFileName, FKind == TFileKind::fkVDF ? vizivodu::vdffVDF : vizivodu::vdffRTF);
    if (!saved.Done) {
        throw rtl::Exception(tryout::SaveFailureMessage(FFileName, saved));
    }
    return true;
}

// False covers both a refusal and an error; only the error needs a message here.
bool TEditorSession::Save() {
    try {
        if (!SaveFile()) {
            return false;
        }
    } catch (const rtl::Exception &e) {
        ui::MessageDlg(e.Message(), ui::mtError, {ui::mbOK});
        return false;
    }
    // Reached only after a successful write, so a failed or declined save keeps the asterisk and
    // the question on closing.
    FEditor.SetModified(false);
    ShowCaption();
    const vizivodu::TVDFileFormat format = FKind == TFileKind::fkVDF   ? vizivodu::vdffVDF
                                           : FKind == TFileKind::fkRTF ? vizivodu::vdffRTF
                                                                       : vizivodu::vdffText;
    // The file is already written at this point: losses are a warning, and the save still counts
    // as done.
    if (const rtl::UnicodeString losses =
            tryout::SaveLossesMessage(FFileName, tryout::SaveLosses(FEditor, format));
        !losses.empty()) {
        ui::MessageDlg(losses, ui::mtWarning, {ui::mbOK});
    }
    return true;
}

// For a changed "C:\Docs\a.rtf" the caption begins "*a.rtf — ", without the folder.
rtl::UnicodeString TEditorSession::Caption() const {
    return (FEditor.GetModified() ? u"*" : u"") + rtl::ExtractFileName(FFileName) + u" — " +
           rtl::UnicodeString(ProgramTitle);
}

void TEditorSession::ShowCaption() {
    FForm.SetCaption(Caption());
}

// The key comes by reference, and setting it to 0 marks it as handled so that the editor does not
// act on it too. Combinations with Alt are left alone.
void TEditorSession::KeyDown(uint16_t &key, ui::TShiftState shift) {
    if (!shift.Contains(ui::ssCtrl) || shift.Contains(ui::ssAlt)) {
        return;
    }
    if (shift.Contains(ui::ssShift)) {
        // Ctrl+Shift+8 ("Ctrl+*"), a word processor's key for the signs that do not print.
        if (key == '8') {
            key = 0;
            ShowHiddenText(!HiddenTextShown());
        }
        // Every other Ctrl+Shift combination leaves here, so Ctrl+Shift+S does not save.
        return;
    }
    switch (key) {
    case 'S':
        key = 0;
        Save();
        break;
    case 'A':
        key = 0;
        FEditor.SelectAll();
        FEditor.Invalidate();
        break;
    case 'Y':
        key = 0;
        FEditor.Redo();
        break;
    default:
        break;
    }
}

bool TEditorSession::HiddenTextShown() const {
    return FEditor.GetOptions().Contains(vizivodu::vdoShowHiddenText);
}

void TEditorSession::ShowHiddenText(bool show) {
    vizivodu::TVDOptions options = FEditor.GetOptions();
    if (show) {
        options.Include(vizivodu::vdoShowHiddenText);
    } else {
        options.Exclude(vizivodu::vdoShowHiddenText);
    }
    FEditor.SetOptions(options);
    // Showing or hiding text changes the layout, so the document is formatted again before it is
    // repainted.
    FEditor.Format();
    FEditor.Invalidate();
}

bool TEditorSession::CanClose() {
    if (!FEditor.GetModified()) {
        return true;
    }
    switch (ui::MessageDlg(u"Сохранить изменения в файле " + Quoted(FFileName) + u"?",
                           ui::mtConfirmation, {ui::mbYes, ui::mbNo, ui::mbCancel})) {
    case ui::mrYes:
        // The window closes only if the save succeeded; after an error or a refusal it stays open
        // with the changes.
        return Save();
    case ui::mrNo:
        return true;
    default:
        return false;
    }
}

// A wheel notch scrolls WheelStep scroll units when the desktop scrolls three lines a notch:
// three lines of the document's first text style make the step.
void TEditorSession::SetWheelToThreeLines() {
    const vizivodu::TVDStyle *style = FEditor.GetStyle();
    // Without a text style there is no font size to measure by, so the wheel step stays as it was.
    if (!style || style->GetTextStyles().GetCount() == 0) {
        return;
    }
    constexpr double LineSpacing = 1.15; // a line is about this much taller than the font's size
    const double points = style->GetTextStyles().GetItem(0).GetSize();
    const double linePixels = points * 96.0 / 72.0 * LineSpacing;
    // At least 1, since the pixels are divided by it below.
    const int32_t unit = std::max(FEditor.GetVSmallStep(), 1);
    // For a 10-point font a line is 10 * 96 / 72 * 1.15, about 15.3 pixels, and three lines are
    // 46. With a unit of 10 pixels that is 4.6, rounded to 5. The lower limit of 1 keeps the wheel
    // moving when the unit is larger than three lines.
    FEditor.SetWheelStep(std::max(1, static_cast<int32_t>(std::lround(3 * linePixels / unit))));
}

namespace {

// 0xA0 is the no-break space. Punctuation is not a break, so a comma is selected together with the
// word it follows.
bool IsWordBreak(char16_t ch) {
    return ch == u' ' || ch == u'\t' || ch == 0xA0;
}

} // namespace

// The selection runs from the double-clicked word to the whole word under the mouse, either
// way, as word processors select after a double click and drag.
void TEditorSession::DragByWords(int32_t x, int32_t y) {
    // Read once per double click and kept as the fixed end of the drag. If there is still no
    // selection, the drag is given up until the next double click.
    if (FWordStartNo < 0) {
        FEditor.GetSelectionBounds(FWordStartNo, FWordStartOffs, FWordEndNo, FWordEndOffs, true);
        if (FWordStartNo < 0) {
            FWordDrag = false;
            return;
        }
    }
    vizivodu::TCustomVDFormattedData *data = nullptr;
    int32_t itemNo = -1, offs = 0;
    // Item numbers are meaningful only within their own document, so a hit inside a table cell is
    // ignored, as is an item that is not text. The selection then stays as the last move left it.
    if (!FEditor.GetItemAt(x, y, data, itemNo, offs, false) || data != &FEditor.GetVDData() ||
        !data->GetItem(itemNo)->IsText()) {
        return;
    }
    const rtl::UnicodeString text = data->GetItemText(itemNo);
    const auto length = static_cast<int32_t>(text.size());
    // Offsets lie between characters and count from 1: 1 is before the first character and length
    // + 1 after the last. The clamp keeps the indexing below within the text.
    offs = std::clamp(offs, 1, length + 1);
    const bool after = itemNo > FWordEndNo || (itemNo == FWordEndNo && offs >= FWordEndOffs);
    if (after) {
        int32_t end = offs;
        // The character after offset end has index end - 1. In "one two three" offset 6 lies
        // inside "two", and the loop stops at 8, just before the space.
        while (end <= length && !IsWordBreak(text[static_cast<size_t>(end - 1)])) {
            ++end;
        }
        FEditor.SetSelectionBounds(FWordStartNo, FWordStartOffs, itemNo, end);
    } else if (itemNo < FWordStartNo || (itemNo == FWordStartNo && offs < FWordStartOffs)) {
        int32_t start = offs;
        // The character before offset start has index start - 2. From offset 6 in "one two three"
        // the loop stops at 5, just before the "t" of "two".
        while (start > 1 && !IsWordBreak(text[static_cast<size_t>(start - 2)])) {
            --start;
        }
        // Going backwards, the anchor is the end of the first word, so that word stays selected in
        // full.
        FEditor.SetSelectionBounds(FWordEndNo, FWordEndOffs, itemNo, start);
    } else {
        // With the pointer back inside the first word, the selection shrinks to that word again.
        FEditor.SetSelectionBounds(FWordStartNo, FWordStartOffs, FWordEndNo, FWordEndOffs);
    }
    FEditor.Invalidate();
}

} // namespace vdedit
