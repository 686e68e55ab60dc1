// The try-out editor as a user meets it: opening each kind of file (the ending in any case),
// errors in the window naming the file, the caption with unsaved changes, the question before
// closing them, text files kept as they were, and the keys and wheel the program adds.
#include "tools/vdedit/EditorSession.h"

#include "tools/tryout/TryoutDocument.h"
#include "vizivodu/VDStartup.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DrawingDecodes.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogHandler.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace vdedit {
namespace {

using wbtest::ReadFileBytes;
using wbtest::WriteFileBytes;

struct TShown {
    rtl::UnicodeString Text;
    uint32_t Flags;
};

// A window as the program makes it: the default style sheet, Unicode text styles, the editor
// filling the window, the try-out programs' reading and saving settings.
class EditorSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { vizivodu::InitializeLibrary(); }

    void Open(const std::filesystem::path &path) {
        Form = std::make_unique<ui::TForm>(nullptr);
        Form->SetBounds(0, 0, 640, 480);
        auto *style = new vizivodu::TVDStyle(Form.get());
        for (int32_t i = 0; i < style->GetTextStyles().GetCount(); ++i) {
            style->GetTextStyles().GetItem(i).SetUnicode(true);
        }
        Editor = new vizivodu::TViziVoduEdit(Form.get());
        Editor->SetParent(Form.get());
        Editor->SetAlign(ui::alClient);
        Editor->SetStyle(style);
        tryout::UseWholeDocuments(*Editor);
        Session = std::make_unique<TEditorSession>(*Form, *Editor, Name(path));
        Form->Show();
        Opened = Session->Open();
        Editor->SetFocus();
    }
    static rtl::UnicodeString Name(const std::filesystem::path &path) {
        return rtl::Utf8ToUtf16(path.string());
    }
    std::string Text() {
        rtl::TMemoryStream stream;
        Editor->SaveTextToStreamW(u"", stream, 0, false, true);
        const auto *units = reinterpret_cast<const char16_t *>(stream.GetMemory());
        return rtl::Utf16ToUtf8(std::u16string_view(units, size_t(stream.GetSize()) / 2));
    }
    void Type(const rtl::UnicodeString &text) { Editor->TypeTextForTesting(text); }
    void CtrlKey(uint16_t key) { Editor->KeyPressForTesting(key, {ui::ssCtrl}); }
    // Whether an item with this text is laid out in the window.
    bool Shown(const std::u16string &text) {
        vizivodu::TCustomVDFormattedData &doc = Editor->GetVDData();
        for (int32_t d = 0; d < doc.DrawItems.Count(); ++d) {
            const int32_t itemNo = doc.DrawItems[d]->ItemNo;
            if (doc.GetItem(itemNo)->IsText() && doc.GetItemTextW(itemNo) == text) {
                return true;
            }
        }
        return false;
    }

    wbtest::TTempFolder Folder;
    std::vector<TShown> Messages;
    int32_t Answer = ui::IDOK;
    ui::TDialogHandlerScope Handler{ui::TDialogHandler{
        [this](const rtl::UnicodeString &text, const rtl::UnicodeString &, uint32_t flags) {
            Messages.push_back({text, flags});
            return Answer;
        },
        nullptr, nullptr}};
    std::unique_ptr<ui::TForm> Form;
    vizivodu::TViziVoduEdit *Editor = nullptr;
    std::unique_ptr<TEditorSession> Session;
    bool Opened = false;
};

TEST(EditorFileKind, TheEndingInAnyCaseGivesTheKind) {
    const std::pair<const char16_t *, TFileKind> cases[] = {
        {u"a.rtf", TFileKind::fkRTF}, {u"DOC2.RTF", TFileKind::fkRTF},
        {u"x.Rtf", TFileKind::fkRTF}, {u"a.vdf", TFileKind::fkVDF},
        {u"A.VDF", TFileKind::fkVDF}, {u"notes.txt", TFileKind::fkText},
        {u"rtf", TFileKind::fkText},  {u"a.rtf.txt", TFileKind::fkText},
    };
    for (const auto &[name, kind] : cases) {
        EXPECT_EQ(FileKindOf(name), kind) << rtl::Utf16ToUtf8(name);
    }
}

TEST_F(EditorSessionTest, AnUpperCaseRtfEndingOpensAsRtf) {
    const auto path = Folder.Path() / "DOC2.RTF";
    WriteFileBytes(path, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello \\b world\\b0\\par}");
    Open(path);
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(Text(), "Hello world");
}

// Each text file is saved as it came, after an edit too: encoding, mark and line ends.
TEST_F(EditorSessionTest, ATextFileIsSavedInItsOwnEncodingAndLineEnds) {
    const std::pair<const char *, std::string> files[] = {
        {"utf8.txt", "Привет,\nмир\n"},
        {"mark.txt", "\xEF\xBB\xBFЁж\r\nb\r\n"},
        {"cp1251.txt", "\xCF\xF0\xE8\xE2\xE5\xF2\r\n\xEC\xE8\xF0"},
        {"latin1.txt", "caf\xE9\nna\xEFve\n"},
    };
    for (const auto &[file, bytes] : files) {
        SCOPED_TRACE(file);
        const auto path = Folder.Path() / file;
        WriteFileBytes(path, bytes);
        Open(path);
        CtrlKey('S');
        EXPECT_EQ(ReadFileBytes(path), bytes);
        CtrlKey(ui::VK_HOME); // Ctrl+Home
        Type(u"Я");
        CtrlKey('S');
        EXPECT_TRUE(Messages.empty());
        const TDecodedText again = DecodeTextFile(ReadFileBytes(path));
        EXPECT_EQ(again.Format, DecodeTextFile(bytes).Format);
        EXPECT_EQ(again.Text, u"Я" + DecodeTextFile(bytes).Text);
    }
}

TEST_F(EditorSessionTest, TheCaptionShowsUnsavedChanges) {
    const auto path = Folder.Path() / "note.txt";
    WriteFileBytes(path, "abc\n");
    Open(path);
    EXPECT_EQ(Form->GetCaption(), u"note.txt — Редактор vdedit");
    Type(u"x");
    EXPECT_EQ(Form->GetCaption(), u"*note.txt — Редактор vdedit");
    CtrlKey('S');
    EXPECT_EQ(Form->GetCaption(), u"note.txt — Редактор vdedit");
    Type(u"y");
    EXPECT_EQ(Form->GetCaption(), u"*note.txt — Редактор vdedit");
}

// A save that cannot be made says so in the window, in Russian, naming the file; the changes
// stay unsaved.
TEST_F(EditorSessionTest, ASaveIntoAMissingFolderIsReportedNamingTheFile) {
    for (const char *file : {"gone/a.txt", "gone/a.rtf", "gone/a.vdf"}) {
        SCOPED_TRACE(file);
        Messages.clear();
        const auto path = Folder.Path() / file;
        Open(path);
        Type(u"x");
        CtrlKey('S');
        ASSERT_EQ(Messages.size(), 1u);
        const std::string text = rtl::Utf16ToUtf8(Messages[0].Text);
        EXPECT_NE(text.find("Не удалось сохранить файл"), std::string::npos) << text;
        EXPECT_NE(text.find(path.string()), std::string::npos) << text;
        EXPECT_TRUE(Editor->GetModified());
        EXPECT_EQ(Form->GetCaption().substr(0, 1), u"*");
    }
}

// A damaged or cut RTF file opens a window, and a message names it.
TEST_F(EditorSessionTest, ACutRtfFileOpensWithAMessageNamingIt) {
    const auto path = Folder.Path() / "cut.rtf";
    WriteFileBytes(path, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 First paragraph\\par Sec");
    Open(path);
    ASSERT_EQ(Messages.size(), 1u);
    const std::string text = rtl::Utf16ToUtf8(Messages[0].Text);
    EXPECT_NE(text.find("Не удалось прочитать файл «" + path.string() + "». Ошибка RTF (байт "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("не хватает закрывающей скобки «}»"), std::string::npos) << text;
    EXPECT_NE(text.find("В окне то, что удалось прочитать."), std::string::npos) << text;
    EXPECT_TRUE(Opened);
    // The window is open on what could be read, and takes typing.
    EXPECT_TRUE(Form->GetVisible());
    Type(u"x");
    EXPECT_NE(Text().find("x"), std::string::npos);
}

// A code page 1251 file that gained a character the code page has no place for became UTF-8
// without a word. Saving now asks first: "Отмена" leaves the file and the changes unsaved, "OK"
// writes UTF-8, and the next save asks no more.
TEST_F(EditorSessionTest, SavingACodePageFileInUtf8AsksFirst) {
    const auto path = Folder.Path() / "cp1251.txt";
    const std::string bytes = "\xCF\xF0\xE8\xE2\xE5\xF2\r\n";
    WriteFileBytes(path, bytes);
    Open(path);
    CtrlKey(ui::VK_HOME);
    Type(u"中");
    Answer = ui::IDCANCEL;
    CtrlKey('S');
    ASSERT_EQ(Messages.size(), 1u);
    const std::string asked = rtl::Utf16ToUtf8(Messages[0].Text);
    EXPECT_NE(asked.find("«" + path.string() + "»"), std::string::npos) << asked;
    EXPECT_NE(asked.find("Windows-1251"), std::string::npos) << asked;
    EXPECT_NE(asked.find("«中»"), std::string::npos) << asked;
    EXPECT_NE(asked.find("UTF-8?"), std::string::npos) << asked;
    EXPECT_EQ(ReadFileBytes(path), bytes);
    EXPECT_TRUE(Editor->GetModified());
    // The box offers OK and Отмена.
    EXPECT_EQ(Messages[0].Flags & 0xF, ui::MB_OKCANCEL);
    Answer = ui::IDOK;
    CtrlKey('S');
    EXPECT_EQ(Messages.size(), 2u);
    EXPECT_EQ(ReadFileBytes(path), "中Привет\r\n");
    EXPECT_FALSE(Editor->GetModified());
    Type(u"ж");
    CtrlKey('S');
    EXPECT_EQ(Messages.size(), 2u);
    // Text that the code page holds is saved in it without a question.
    Messages.clear();
    WriteFileBytes(path, bytes);
    Open(path);
    CtrlKey(ui::VK_HOME);
    Type(u"ё");
    CtrlKey('S');
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(ReadFileBytes(path), "\xB8" + bytes);
}

// A file that cannot be read at all is refused with the reason, and no window is offered over
// it: random bytes named ".rtf" opened as RTF text, and a folder opened as a new empty file that
// could not be saved.
TEST_F(EditorSessionTest, AFileThatIsNoDocumentIsRefusedWithTheReason) {
    std::filesystem::create_directory(Folder.Path() / "folder.txt");
    WriteFileBytes(Folder.Path() / "random.rtf", std::string("\x01\x9F\x00\xFFzz{}", 8));
    WriteFileBytes(Folder.Path() / "damaged.vdf", "no header\r\n");
    const std::pair<const char *, const char *> cases[] = {
        {"folder.txt", "Это папка, а не файл."},
        {"random.rtf", "Это не документ RTF: файл не начинается с «{\\rtf»."},
        {"damaged.vdf", "Запись VDF в строке 1 (байт 0) повреждена или не читается."},
    };
    for (const auto &[file, reason] : cases) {
        SCOPED_TRACE(file);
        Messages.clear();
        const auto path = Folder.Path() / file;
        Open(path);
        EXPECT_FALSE(Opened);
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(rtl::Utf16ToUtf8(Messages[0].Text),
                  "Не удалось прочитать файл «" + path.string() + "». " + reason);
    }
}

// A UTF-16 file opened as code page 1251 (its mark and a zero between letters); cut inside its
// last character, it now opens with that character as U+FFFD and a message saying so, and is
// saved as UTF-16 again.
TEST_F(EditorSessionTest, AUTF16FileCutInItsLastCharacterOpensWithAMessage) {
    const auto path = Folder.Path() / "utf16.txt";
    WriteFileBytes(path, std::string("\xFF\xFE\x1F\x04\x40\x04\x38", 7));
    Open(path);
    EXPECT_TRUE(Opened);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(rtl::Utf16ToUtf8(Messages[0].Text),
              "Файл «" + path.string() +
                  "» открыт. Текст UTF-16 обрывается на половине знака: последний "
                  "байт прочитан как знак «\xEF\xBF\xBD».");
    EXPECT_EQ(Text(), "Пр\xEF\xBF\xBD");
    CtrlKey('S');
    EXPECT_EQ(ReadFileBytes(path), std::string("\xFF\xFE\x1F\x04\x40\x04\xFD\xFF", 8));
}

// What a save cannot give back as it was read is said when the file opens, before any edit:
// zero bytes (a binary file named .txt) and what a save writes for them, page breaks and
// vertical tabs (in one sentence when the file has both), and mixed line ends. A file named .txt
// is not said to be read as text; another name is. Mended: the message said "прочитан как текст"
// of a .txt file, repeated its phrase for page breaks and vertical tabs, and did not say that a
// save writes "?" where the zero bytes were.
TEST_F(EditorSessionTest, ATextFileASaveWouldChangeOpensWithAMessageSayingWhat) {
    const std::string zeros =
        " Нулевые байты (2) прочитаны как знак «?»: при сохранении в файле на "
        "их месте будет «?».";
    const struct {
        const char *Name;
        std::string Bytes;
        std::string Said;
    } files[] = {
        {"odd.txt", std::string("a\0\0b", 4), " открыт." + zeros},
        {"odd.log", std::string("a\0\0b", 4), " прочитан как текст." + zeros},
        {"odd.txt", "one\fpage two\fthree",
         " открыт. Разрывы страниц (знаки FF: 2) при сохранении станут переводами строк."},
        {"odd.txt", "a\vb",
         " открыт. Знаки вертикальной табуляции (VT: 1) при сохранении станут переводами строк."},
        {"odd.txt", "a\fb\vc\vd",
         " открыт. Разрывы страниц (знаки FF: 1) и знаки вертикальной табуляции (VT: 2) при "
         "сохранении станут переводами строк."},
        {"odd.txt", "a\r\nb\nc\r\n",
         " открыт. Строки файла кончаются по-разному: при сохранении все строки кончатся так, "
         "как первая (CR LF)."},
    };
    for (const auto &[name, bytes, said] : files) {
        SCOPED_TRACE(said);
        const auto path = Folder.Path() / name;
        WriteFileBytes(path, bytes);
        Messages.clear();
        Open(path);
        EXPECT_TRUE(Opened);
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(rtl::Utf16ToUtf8(Messages[0].Text), "Файл «" + path.string() + "»" + said);
    }
    // The save writes what the message said.
    const auto path = Folder.Path() / "zeros.txt";
    WriteFileBytes(path, std::string("a\0\0b", 4));
    Open(path);
    Type(u"x");
    CtrlKey('S');
    EXPECT_EQ(ReadFileBytes(path), "xa??b");
}

// Mended: an RTF file whose pictures could not be read opened without a word, with the invalid
// picture in their place; a warning names the file.
TEST_F(EditorSessionTest, AnRtfFileWithPicturesThatCannotBeReadOpensWithAWarning) {
    const auto path = Folder.Path() / "pictures.rtf";
    WriteFileBytes(path, "{\\rtf1\\ansi a{\\pict\\pngblip " + std::string(128, '7') + "}b\\par}");
    Open(path);
    EXPECT_TRUE(Opened);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(rtl::Utf16ToUtf8(Messages[0].Text),
              "В файле «" + path.string() +
                  "» есть рисунки, которые не удалось прочитать (данные повреждены или формат не "
                  "поддерживается): вместо них показан знак недопустимого рисунка.");
}

// Mended: pictures left out of the window's paints showed a grey cross without a word; the
// program says so once, however often the window is painted.
TEST_F(EditorSessionTest, PicturesLeftOutOfTheWindowAreToldOnce) {
    gfx::SetDrawingDecodesForTesting(1); // less than the picture's 2 x 2 pixels
    const rtl::TScopeExit restore([]() noexcept { gfx::SetDrawingDecodesForTesting(0); });
    const auto path = Folder.Path() / "many.rtf";
    WriteFileBytes(path,
                   "{\\rtf1\\ansi a{\\pict\\pngblip\\picwgoal1440\\pichgoal1440 "
                   "89504E470D0A1A0A0000000D494844520000000200000002080000000057DD52F8000000"
                   "0C4944415478DA63606060000000040001C8EAEBF90000000049454E44AE426082}b\\par}");
    Open(path);
    ASSERT_TRUE(Opened);
    gfx::TBitmap window(640, 480);
    for (int32_t paint = 0; paint < 3; ++paint) {
        Editor->PaintTo_(window.GetCanvas(), 0, 0);
        ui::ProcessPostedMessagesForTesting();
    }
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(rtl::Utf16ToUtf8(Messages[0].Text),
              "Окно не смогло за один раз нарисовать все рисунки файла «" + path.string() +
                  "»: вместо остальных показан серый крест, пока окно не будет нарисовано снова "
                  "(например, при прокрутке).");
}

// Closing with unsaved changes asks: "Да" saves and closes, "Нет" closes, "Отмена" stays.
TEST_F(EditorSessionTest, ClosingWithUnsavedChangesAsks) {
    const auto path = Folder.Path() / "ask.txt";
    struct Case {
        int32_t Answer;
        bool Closed;
        const char *Saved;
    };
    for (const Case &c : {Case{ui::IDYES, true, "xabc\n"}, Case{ui::IDNO, true, "abc\n"},
                          Case{ui::IDCANCEL, false, "abc\n"}}) {
        SCOPED_TRACE(c.Answer);
        WriteFileBytes(path, "abc\n");
        Open(path);
        Form->Close(); // nothing to ask yet
        EXPECT_TRUE(Messages.empty());
        Open(path);
        Type(u"x");
        Answer = c.Answer;
        Form->Close();
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(Messages[0].Text, u"Сохранить изменения в файле «" + Name(path) + u"»?");
        EXPECT_EQ(Form->GetVisible(), !c.Closed);
        EXPECT_EQ(ReadFileBytes(path), c.Saved);
        Messages.clear();
    }
}

TEST_F(EditorSessionTest, CtrlASelectsAllAndCtrlYRedoes) {
    const auto path = Folder.Path() / "keys.txt";
    WriteFileBytes(path, "one\ntwo\n");
    Open(path);
    CtrlKey('A');
    EXPECT_EQ(rtl::Utf16ToUtf8(Editor->GetSelTextW()), "one\r\ntwo\r\n");
    Type(u"z");
    EXPECT_EQ(Text(), "z");
    // Two steps: the typing, then the deletion of the selection.
    CtrlKey('Z');
    CtrlKey('Z');
    EXPECT_EQ(Text(), "one\r\ntwo\r\n");
    CtrlKey('Y');
    CtrlKey('Y');
    EXPECT_EQ(Text(), "z");
}

// A wheel notch scrolls three lines, as the desktop's setting asks of a word processor.
TEST_F(EditorSessionTest, AWheelNotchScrollsThreeLines) {
    const auto path = Folder.Path() / "long.txt";
    std::string lines;
    for (int i = 0; i < 100; ++i) {
        lines += "line " + std::to_string(i) + "\n";
    }
    WriteFileBytes(path, lines);
    Open(path);
    const auto &items = Editor->GetEditVDData().DrawItems;
    const int32_t pitch = items[1]->Top - items[0]->Top;
    Editor->Perform(ui::WM_MOUSEWHEEL, ui::WPARAM(uint16_t(-ui::WHEEL_DELTA)) << 16);
    const int32_t scrolled = Editor->GetVScrollPos() * Editor->GetVSmallStep();
    EXPECT_NEAR(scrolled, 3 * pitch, pitch / 2) << "line pitch " << pitch;
}

// A double click selects its word; dragging on extends the selection by whole words, either way.
TEST_F(EditorSessionTest, ADoubleClickAndDragSelectsWholeWords) {
    const auto path = Folder.Path() / "words.txt";
    WriteFileBytes(path, "alpha beta gamma delta");
    struct Case {
        int32_t ToOffs; // the character the drag ends on
        const char16_t *Selected;
    };
    for (const Case &c :
         {Case{20, u"beta gamma delta"}, Case{3, u"alpha beta"}, Case{9, u"beta"}}) {
        SCOPED_TRACE(rtl::Utf16ToUtf8(c.Selected));
        Open(path);
        const auto at = [&](int32_t offs) {
            int32_t x = 0, top = 0, bottom = 0;
            Editor->GetEditVDData().GetCoordsOf(0, offs, x, top, bottom);
            return ui::MakeLParam(x + 1 - Editor->GetHScrollPos(),
                                  top + 3 - Editor->GetVScrollPos() * Editor->GetVSmallStep());
        };
        const ui::LPARAM word = at(8);
        Editor->Perform(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, word);
        Editor->Perform(ui::WM_LBUTTONUP, 0, word);
        Editor->Perform(ui::WM_LBUTTONDBLCLK, ui::MK_LBUTTON, word);
        ASSERT_EQ(Editor->GetSelTextW(), u"beta");
        Editor->Perform(ui::WM_MOUSEMOVE, ui::MK_LBUTTON, at(c.ToOffs));
        Editor->Perform(ui::WM_LBUTTONUP, 0, at(c.ToOffs));
        ui::ProcessPostedMessagesForTesting();
        EXPECT_EQ(Editor->GetSelTextW(), c.Selected);
    }
}

TEST_F(EditorSessionTest, TheEditorIsNamedForScreenReaders) {
    const auto path = Folder.Path() / "named.txt";
    Open(path);
    EXPECT_EQ(Editor->GetAccessibleName(), u"Документ named.txt");
}

// Mended: the program read RTF with hidden text skipped, said nothing, and a save lost it. It is
// read and kept hidden, Ctrl+Shift+8 shows it and hides it again, and a save gives it back.
TEST_F(EditorSessionTest, HiddenTextIsKeptThroughASaveAndCtrlShift8ShowsIt) {
    const auto path = Folder.Path() / "hidden.rtf";
    WriteFileBytes(path, "{\\rtf1\\ansi a{\\v secret}b\\par}");
    Open(path);
    ASSERT_TRUE(Opened);
    EXPECT_TRUE(Messages.empty());
    EXPECT_TRUE(Shown(u"a"));
    EXPECT_FALSE(Shown(u"secret"));
    Editor->KeyPressForTesting('8', {ui::ssCtrl, ui::ssShift});
    EXPECT_TRUE(Session->HiddenTextShown());
    EXPECT_TRUE(Shown(u"secret"));
    Editor->KeyPressForTesting('8', {ui::ssCtrl, ui::ssShift});
    EXPECT_FALSE(Shown(u"secret"));
    Type(u"x");
    CtrlKey('S');
    EXPECT_TRUE(Messages.empty());
    const std::string saved = ReadFileBytes(path);
    const size_t at = saved.find("secret");
    ASSERT_NE(at, std::string::npos) << saved;
    EXPECT_NE(saved.rfind("\\v", at), std::string::npos) << saved;
    Open(path);
    EXPECT_FALSE(Shown(u"secret"));
    vizivodu::TCustomVDData &doc = Editor->GetVDData();
    bool hidden = false;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        hidden = hidden || (doc.GetItemTextW(i) == u"secret" && doc.IsHiddenItem(i));
    }
    EXPECT_TRUE(hidden);
}

// What a text file cannot keep of an insertion (its hidden text, written as ordinary text) is
// told after the save.
TEST_F(EditorSessionTest, HiddenTextSavedIntoATextFileIsTold) {
    const auto path = Folder.Path() / "plain.txt";
    WriteFileBytes(path, "ab\n");
    Open(path);
    const std::string rtf = "{\\rtf1 {\\v hid}}";
    rtl::TMemoryStream stream;
    stream.WriteBuffer(rtf.data(), int32_t(rtf.size()));
    stream.SetPosition(0);
    ASSERT_TRUE(Editor->InsertRTFFromStreamEd(stream));
    CtrlKey('S');
    EXPECT_NE(ReadFileBytes(path).find("hid"), std::string::npos);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(rtl::Utf16ToUtf8(Messages[0].Text),
              "Скрытый текст записан в файл «" + path.string() +
                  "» как обычный: этот формат не скрывает текст.");
}

// Mended: the program read the native format without its background and layout, so a save
// dropped the file's colour and its right-to-left direction.
TEST_F(EditorSessionTest, ANativeFilesBackgroundAndDirectionAreKeptThroughASave) {
    const auto path = Folder.Path() / "rtl.vdf";
    {
        vizivodu::TVDStyle style(nullptr);
        vizivodu::TViziVodu writer(nullptr);
        writer.SetStyle(&style);
        writer.VDFOptions +=
            vizivodu::TVDFOptions{vizivodu::vdfoSaveBack, vizivodu::vdfoSaveLayout};
        writer.SetColor(gfx::clYellow);
        writer.SetBiDiMode(vizivodu::vdbdRightToLeft);
        writer.AddNL(u"abc", 0, 0);
        ASSERT_TRUE(writer.SaveVDF(Name(path), false));
    }
    Open(path);
    ASSERT_TRUE(Opened);
    Type(u"x");
    CtrlKey('S');
    EXPECT_TRUE(Messages.empty());
    vizivodu::TVDStyle style(nullptr);
    vizivodu::TViziVodu reader(nullptr);
    reader.SetStyle(&style);
    reader.VDFOptions += vizivodu::TVDFOptions{vizivodu::vdfoLoadBack, vizivodu::vdfoLoadLayout};
    ASSERT_TRUE(reader.LoadVDF(Name(path)));
    EXPECT_EQ(reader.GetColor(), gfx::clYellow);
    EXPECT_EQ(reader.GetBiDiMode(), vizivodu::vdbdRightToLeft);
    EXPECT_NE(reader.GetVDData().GetItemTextW(0).find(u"x"), std::u16string::npos);
}

} // namespace
} // namespace vdedit
