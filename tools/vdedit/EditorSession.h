// The try-out editor as a user meets it: the file it edits (its kind by its ending, in any
// case), errors shown in the window in Russian naming the file and the reason, the caption marking
// unsaved changes, a question before unsaved changes are closed, text files kept in their own
// encoding and line ends, and the keys and wheel a word-processor user expects where the
// library leaves them to the application (Ctrl+A, Ctrl+Y, three lines a wheel notch, a double
// click and drag selecting whole words, Ctrl+Shift+8 showing hidden text).
#pragma once

#include "tools/vdedit/TextFiles.h"
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/formats/VDFileFormats.h"

#include "platform/rtl/System.h"
#include "platform/ui/Forms.h"

#include <cstdint>

namespace vdedit {

enum class TFileKind : uint8_t { fkVDF, fkRTF, fkText };

// ".vdf" and ".rtf" in any case give their kinds; anything else is text.
TFileKind FileKindOf(std::u16string_view fileName);

// The program's name as captions show it.
inline constexpr std::u16string_view ProgramTitle = u"Редактор vdedit";

class TEditorSession {
public:
    // The session lives as long as the form and editor it serves; it takes their key, change
    // and close-query events.
    TEditorSession(ui::TForm &form, vizivodu::TViziVoduEdit &editor,
                   const rtl::UnicodeString &fileName);

    // Reads the file (a missing one starts empty) and formats. A file that cannot be read
    // whole is named in a message with the reason; what could be read stays in the window.
    // False when nothing could be read (a folder, a device, no RTF, a damaged native file):
    // the file is refused, and the program ends instead of offering to overwrite it.
    bool Open();
    // Writes the file; a failure is shown in a message naming the file and the reason, and
    // the changes stay unsaved. A text file whose new characters its code page 1251 cannot
    // hold is written as UTF-8 only when the user agrees. What the file's format cannot keep
    // (hidden text in a text file) is told after the save. True when written.
    bool Save();

    const rtl::UnicodeString &GetFileName() const { return FFileName; }
    TFileKind GetKind() const { return FKind; }
    // The format a text file is written back in (its own, unless a character it cannot hold
    // was typed).
    const TTextFormat &GetTextFormat() const { return FTextFormat; }
    // "name — Редактор vdedit", with "*" before the name while there are unsaved changes.
    rtl::UnicodeString Caption() const;
    // Hidden text is read, kept hidden and saved; shown (Ctrl+Shift+8 turns it on and off), it
    // is laid out and edited as other text and stays hidden in the file.
    bool HiddenTextShown() const;
    void ShowHiddenText(bool show);

private:
    vizivodu::TVDFileResult LoadFile();
    vizivodu::TVDFileResult LoadTextFile();
    bool SaveTextFile();
    bool SaveFile();
    bool AgreeToUtf8(const rtl::UnicodeString &text);
    void ShowCaption();
    void KeyDown(uint16_t &key, ui::TShiftState shift);
    bool CanClose();
    void SetWheelToThreeLines();
    void DragByWords(int32_t x, int32_t y);

    ui::TForm &FForm;
    vizivodu::TViziVoduEdit &FEditor;
    rtl::UnicodeString FFileName;
    TFileKind FKind;
    TTextFormat FTextFormat;
    // What a save of the text file read would not give back, said when it is opened.
    rtl::UnicodeString FTextSaveChanges;
    // A double click's word, while its press is held: the drag extends it by whole words.
    bool FWordDrag = false;
    int32_t FWordStartNo = -1, FWordStartOffs = 0, FWordEndNo = -1, FWordEndOffs = 0;
};

} // namespace vdedit
