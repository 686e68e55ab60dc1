// The try-out programs' Russian messages for files that could not be read or saved.
#include "tools/tryout/TryoutMessages.h"

#include "vizivodu/formats/rtf/read/VDRTFReader.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/StrUtils.h"

#include <cerrno>
#include <string>

namespace tryout {

namespace {

// Turns the results of loads and saves into Russian text; nothing is shown here, and the callers
// print or display the strings they get. For a failed read the kind of problem picks the helper
// that words the reason, from the system's error number, the RTF code or the VDF position, and the
// public function puts the file's name before it. Reasons are written without a closing full stop
// because the outer message adds it. The messages about changes, pictures and losses come back
// empty when there is nothing to tell, which callers test before showing them.
rtl::UnicodeString Number(int64_t value) {
    return rtl::Utf8ToUtf16(std::to_string(value));
}

// The name is expanded to a full path, so a relative name typed by the user still shows which
// folder was meant.
rtl::UnicodeString Quoted(const rtl::UnicodeString &fileName) {
    return u"«" + rtl::ExpandFileName(fileName) + u"»";
}

// The system's reason for a file that cannot be opened or written, in the words Windows uses,
// except that a folder is called one (Windows only denies access to it).
rtl::UnicodeString SystemReason(int errorCode, const rtl::UnicodeString &fileName) {
    if (errorCode == EISDIR) {
        return u"Это папка, а не файл";
    }
    return rtl::FileErrorMessage(errorCode, fileName);
}

// These phrases start in lower case because they follow a colon in the "Ошибка RTF" sentence. A
// code without its own wording gets the general phrase, so the sentence is never left unfinished.
rtl::UnicodeString RTFReason(vizivodu::TVDRTFErrorCode code) {
    using namespace vizivodu;
    switch (code) {
    case rtf_ec_StackUnderflow:
        return u"закрывающая скобка «}» без открывающей";
    case rtf_ec_StackOverflow:
        return u"группы вложены слишком глубоко";
    case rtf_ec_UnmatchedBrace:
        return u"файл обрывается внутри группы: не хватает закрывающей скобки «}»";
    case rtf_ec_InvalidHex:
        return u"после «\\'» стоит не шестнадцатеричная цифра";
    case rtf_ec_EndOfFile:
        return u"файл обрывается сразу после «\\»";
    case rtf_ec_InvalidPicture:
        return u"данные рисунка повреждены";
    case rtf_ec_FileOpenError:
        return u"файл не открывается";
    default:
        return u"чтение прервала ошибка";
    }
}

// Where a reader stopped: " (байт N)", or nothing when it is unknown.
rtl::UnicodeString AtByte(int64_t offset) {
    // Zero is a known position and prints as " (байт 0)"; only a negative offset counts as
    // unknown. The leading space lets callers append the result directly.
    return offset < 0 ? rtl::UnicodeString() : u" (байт " + Number(offset) + u")";
}

rtl::UnicodeString VDFReason(const vizivodu::TVDFileResult &result) {
    // An offset at or past the size means the input ran out inside a record. With 500 bytes,
    // offset 500 is reported as a cut file, while offset 120 names the line and the byte.
    if (result.Offset >= result.Size) {
        return u"Файл VDF обрывается посреди записи";
    }
    return u"Запись VDF в строке " + Number(result.Line) + AtByte(result.Offset) +
           u" повреждена или не читается";
}

// Each classified problem returns its own sentence. There is no default label, so a value without
// a case also reaches the fallback after the switch.
rtl::UnicodeString ReadReason(const rtl::UnicodeString &fileName,
                              const vizivodu::TVDFileResult &result) {
    switch (result.Problem) {
    case vizivodu::vdrpCannotOpen:
        return SystemReason(result.SystemError, fileName);
    case vizivodu::vdrpCutShort:
        return u"Файл стал короче, пока его читали: прочитано " + Number(result.Offset) +
               u" байт из " + Number(result.Size);
    case vizivodu::vdrpNotRTF:
        return u"Это не документ RTF: файл не начинается с «{\\rtf»";
    case vizivodu::vdrpRTF:
        // An invalid picture at offset 57 gives "Ошибка RTF (байт 57): данные рисунка повреждены".
        return u"Ошибка RTF" + AtByte(result.Offset) + u": " + RTFReason(result.RTFError);
    case vizivodu::vdrpVDF:
        return VDFReason(result);
    case vizivodu::vdrpNoDocument:
        return u"Это не документ VDF или RTF и не текст: с байта " + Number(result.Offset) +
               u" идут двоичные данные";
    case vizivodu::vdrpNone:
        break;
    }
    // Without a classified problem, the result's own error text is the best reason there is.
    return result.Error.empty() ? u"Причина неизвестна" : result.Error;
}

} // namespace

rtl::UnicodeString ReadFailureMessage(const rtl::UnicodeString &fileName,
                                      const vizivodu::TVDFileResult &result) {
    return u"Не удалось прочитать файл " + Quoted(fileName) + u". " + ReadReason(fileName, result) +
           u".";
}

namespace {

// A file named as text is not said to be read as text.
bool NamedAsText(const rtl::UnicodeString &fileName) {
    // The comparison ignores case, so "A.TXT" counts as text; a name ending in ".log" does not,
    // and its message says that it was read as text.
    return rtl::SameText(rtl::ExtractFileExt(fileName), u".txt");
}

} // namespace

rtl::UnicodeString TextChangesMessage(const rtl::UnicodeString &fileName,
                                      const vizivodu::TVDFileResult &result,
                                      const rtl::UnicodeString &more, TTextSave save) {
    // Each sentence collected here begins with a space because it follows the opening sentence
    // about the file; text passed in more has to begin the same way.
    rtl::UnicodeString changes;
    if (result.ZerosReplaced > 0) {
        // Both branches close the sentence themselves. Three zero bytes with tsBack give "Нулевые
        // байты (3) прочитаны как знак «?»: при сохранении…", otherwise the sentence ends after
        // «?».
        changes +=
            u" Нулевые байты (" + Number(result.ZerosReplaced) + u") прочитаны как знак «?»" +
            (save == TTextSave::tsBack ? u": при сохранении в файле на их месте будет «?»." : u".");
    }
    if (result.CutCharReplaced) {
        changes += u" Текст UTF-16 обрывается на половине знака: последний байт прочитан как "
                   u"знак «\uFFFD».";
    }
    changes += more;
    // Tested after more is added, so the caller's sentences alone are enough to produce a message.
    if (changes.empty()) {
        return changes;
    }
    return u"Файл " + Quoted(fileName) +
           (NamedAsText(fileName) ? u" открыт." : u" прочитан как текст.") + changes;
}

rtl::UnicodeString PictureProblemsMessage(const rtl::UnicodeString &fileName,
                                          const vizivodu::TVDFileResult &result) {
    rtl::UnicodeString message;
    if (result.InvalidPictures) {
        message = u"В файле " + Quoted(fileName) +
                  u" есть рисунки, которые не удалось прочитать (данные повреждены или формат не "
                  u"поддерживается): вместо них показан знак недопустимого рисунка.";
    }
    if (result.DamagedPictures) {
        // Both flags can be set, and the space is added only when the first sentence is there. The
        // explicit string is needed because two plain literals cannot be joined with a plus.
        message += rtl::UnicodeString(message.empty() ? u"" : u" ") + u"В файле " +
                   Quoted(fileName) +
                   u" есть повреждённые рисунки: они сохранятся как были прочитаны, но там, где "
                   u"их не удаётся нарисовать, показан знак повреждённого рисунка.";
    }
    return message;
}

rtl::UnicodeString PicturesLeftOutMessage(const rtl::UnicodeString &fileName) {
    return u"Окно не смогло за один раз нарисовать все рисунки файла " + Quoted(fileName) +
           u": вместо остальных показан серый крест, пока окно не будет нарисовано снова "
           u"(например, при прокрутке).";
}

rtl::UnicodeString SaveLossesMessage(const rtl::UnicodeString &fileName,
                                     const TSaveLosses &losses) {
    rtl::UnicodeString message;
    if (losses.HeadersAndFooters) {
        message = u"Колонтитулы документа в файл " + Quoted(fileName) +
                  u" не записаны: этот формат их не хранит.";
    }
    // Independent of the first loss: a plain text save can report both, as two sentences.
    if (losses.HiddenTextShown) {
        message += rtl::UnicodeString(message.empty() ? u"" : u" ") +
                   u"Скрытый текст записан в файл " + Quoted(fileName) +
                   u" как обычный: этот формат не скрывает текст.";
    }
    return message;
}

rtl::UnicodeString SaveFailureMessage(const rtl::UnicodeString &fileName, int systemError) {
    const rtl::UnicodeString reason =
        systemError != 0 ? SystemReason(systemError, fileName) : u"Документ не удалось записать";
    return u"Не удалось сохранить файл " + Quoted(fileName) + u". " + reason + u".";
}

rtl::UnicodeString SaveFailureMessage(const rtl::UnicodeString &fileName,
                                      const vizivodu::TVDFileResult &result) {
    // The system's error number wins over the writer's text. With neither, the other overload
    // receives 0 and gives its general reason.
    if (result.SystemError != 0 || result.Error.empty()) {
        return SaveFailureMessage(fileName, result.SystemError);
    }
    return u"Не удалось сохранить файл " + Quoted(fileName) + u". Документ не удалось записать: " +
           result.Error + u".";
}

} // namespace tryout
