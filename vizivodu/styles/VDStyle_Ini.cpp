// The shared INI routines, the checked section reader, and the INI keys of the style base
// classes, text styles and the text style collection.
#include "vizivodu/styles/VDStyle_Ini.h"

#include "platform/gfx/Colors.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/StringList.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Ini_p.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include <cstring>
#include <limits>

namespace vizivodu {

namespace {

// Reads and writes style properties as INI keys. Each key is made from a format string in which
// "%s" stands for the property name, and values equal to their default are left out on writing. On
// loading, a TVDIniReader checks integers and counts and raises EViziVoduError naming the key at
// fault; nested loads of one section share that reader through TVDIniReaderScope. Fonts, colours
// and long strings have text forms of their own, written and read by matching pairs of routines
// here. This constant is the length of one piece of a long string, in UTF-16 units.
constexpr size_t LongStringPiece = 500;

UnicodeString YesNo(bool value) {
    return value ? u"Yes" : u"No";
}

} // namespace

// ---- Class-less routines -----------------------------------------------------------------

namespace {

// Makes the key in result, reusing its storage; kept to plain copies, as every key a style
// reads or writes is made here.
void MakeIniKey(const UnicodeString &fs, std::u16string_view key, UnicodeString &result) {
    // Only the first "%s" is replaced. "A%sB" with "Key" gives 4 - 2 + 3 = 5 characters, "AKeyB".
    // Neither fs nor key may lie in result's storage, which is resized before they are copied.
    const char16_t *format = fs.data();
    const size_t size = fs.size();
    size_t at = 0;
    while (at + 1 < size && (format[at] != u'%' || format[at + 1] != u's')) {
        ++at;
    }
    // A format without "%s", or one too short to hold it, is the key itself.
    if (at + 1 >= size) {
        result.assign(fs);
        return;
    }
    result.resize(size - 2 + key.size());
    char16_t *out = result.data();
    std::memcpy(out, format, at * sizeof(char16_t));
    std::memcpy(out + at, key.data(), key.size() * sizeof(char16_t));
    std::memcpy(out + at + key.size(), format + at + 2, (size - at - 2) * sizeof(char16_t));
}

} // namespace

UnicodeString IniKey(const UnicodeString &fs, std::u16string_view key) {
    UnicodeString result;
    MakeIniKey(fs, key, result);
    return result;
}

void IniWriteIntIfNotDefault(rtl::TCustomIniFile &ini, const UnicodeString &section,
                             const UnicodeString &key, int32_t value, int32_t def) {
    // The reader must pass the same default, or a value left out here comes back as a different
    // one.
    if (value != def) {
        ini.WriteInteger(section, key, value);
    }
}

void IniWriteBoolIfNotDefault(rtl::TCustomIniFile &ini, const UnicodeString &section,
                              const UnicodeString &key, bool value, bool def) {
    if (value != def) {
        ini.WriteString(section, key, YesNo(value));
    }
}

bool IniReadBool(rtl::TCustomIniFile &ini, const UnicodeString &section, const UnicodeString &key,
                 bool def) {
    // The default goes through the same text form, so a missing key gives def. Any stored text
    // other than "yes", in whatever case, reads as false.
    return rtl::SameText(ini.ReadString(section, key, YesNo(def)), u"YES");
}

void IniWriteLongString(rtl::TCustomIniFile &ini, const UnicodeString &section,
                        const UnicodeString &key, const UnicodeString &value) {
    // Pieces get the suffixes _0, _1 and so on: 1200 characters make two pieces of 500 and one of
    // 200. An empty value writes no key.
    for (size_t at = 0, piece = 0; at < value.size(); at += LongStringPiece, ++piece) {
        ini.WriteString(section, key + u"_" + rtl::IntToStr(Integer(piece)),
                        value.substr(at, LongStringPiece));
    }
}

UnicodeString IniReadLongString(rtl::TCustomIniFile &ini, const UnicodeString &section,
                                const UnicodeString &key) {
    UnicodeString result;
    for (Integer piece = 0;; ++piece) {
        const UnicodeString s = ini.ReadString(section, key + u"_" + rtl::IntToStr(piece), u"");
        // The first missing or empty piece ends the string, so the numbering must have no gaps.
        if (s.empty()) {
            return result;
        }
        result += s;
    }
}

UnicodeString FontStylesToStr(gfx::TFontStyles style) {
    UnicodeString result;
    const char16_t letters[] = {u'B', u'I', u'U', u'S'};
    const gfx::TFontStyle members[] = {gfx::fsBold, gfx::fsItalic, gfx::fsUnderline,
                                       gfx::fsStrikeOut};
    for (size_t i = 0; i < 4; ++i) {
        if (style.Contains(members[i])) {
            result += letters[i];
        }
    }
    return result;
}

gfx::TFontStyles StrToFontStyles(const UnicodeString &text) {
    gfx::TFontStyles result;
    // Letters may come in any order and case, and unknown ones are skipped.
    for (char16_t c : rtl::UpperCase(text)) {
        switch (c) {
        case u'B':
            result.Include(gfx::fsBold);
            break;
        case u'I':
            result.Include(gfx::fsItalic);
            break;
        case u'U':
            result.Include(gfx::fsUnderline);
            break;
        case u'S':
            result.Include(gfx::fsStrikeOut);
            break;
        default:
            break;
        }
    }
    return result;
}

namespace {

UnicodeString ColorToText(TColor color) {
    std::string ident;
    if (gfx::ColorToIdent(color, ident)) {
        return rtl::Utf8ToUtf16(ident);
    }
    // Colours without a name are written as at least eight hexadecimal digits after "$", for
    // example $00112233.
    return rtl::Format(u"$%.8x", {int32_t(color)});
}

bool TextToColor(const UnicodeString &text, TColor &color) {
    std::string ascii;
    for (char16_t c : text) {
        // Narrowing would turn other characters into ASCII ones, U+0141 into "A" for instance, and
        // a wrong name could then match.
        if (c > 0x7F) {
            return false;
        }
        ascii += char(c);
    }
    if (gfx::IdentToColor(ascii, color)) {
        return true;
    }
    Integer value = 0;
    if (!rtl::TryStrToInt(text, value)) {
        return false;
    }
    color = TColor(value);
    return true;
}

std::vector<UnicodeString> SplitAtCommas(const UnicodeString &text) {
    std::vector<UnicodeString> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(u',', start);
        // After the last comma the length is huge and substr takes all that remains. The result
        // has at least one field, an empty one for empty text, and "a,,b" gives three.
        fields.push_back(text.substr(start, comma - start));
        if (comma == UnicodeString::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

int32_t FontField(const UnicodeString &field, int32_t lo, int32_t hi) {
    Integer value = 0;
    // The range is checked before callers cast the number to an enumeration or a narrower type.
    if (!rtl::TryStrToInt(field, value) || value < lo || value > hi) {
        throw EViziVoduError(u"Invalid font text");
    }
    return value;
}

} // namespace

UnicodeString FontToIniStr(const gfx::TFont &font) {
    // The field order is fixed, as IniStrToFont goes by position: name, height, style letters,
    // pitch, colour, charset.
    return rtl::Format(u"%s,%d,%s,%d,%s,%d",
                       {font.GetName(), font.GetHeight(), FontStylesToStr(font.GetStyle()),
                        int32_t(font.GetPitch()), ColorToText(font.GetColor()),
                        int32_t(font.GetCharset())});
}

void IniStrToFont(const UnicodeString &text, gfx::TFont &font) {
    const std::vector<UnicodeString> f = SplitAtCommas(text);
    // Shorter texts are accepted, and the font keeps its values for the fields that are missing.
    // Fields are applied one by one, so an error in a later field leaves the earlier ones already
    // set.
    const size_t n = f.size();
    if (n > 0) {
        font.SetName(f[0]);
    }
    if (n > 1) {
        font.SetHeight(FontField(f[1], -32768, 32767));
    }
    if (n > 2) {
        font.SetStyle(StrToFontStyles(f[2]));
    }
    if (n > 3) {
        font.SetPitch(gfx::TFontPitch(FontField(f[3], 0, 2)));
    }
    if (n > 4) {
        TColor color = 0;
        if (!TextToColor(f[4], color)) {
            throw EViziVoduError(u"Invalid font text");
        }
        font.SetColor(color);
    }
    if (n > 5) {
        font.SetCharset(gfx::TFontCharset(FontField(f[5], 0, 255)));
    }
}

// ---- The checked reader ------------------------------------------------------------------

TVDIniReader::TVDIniReader(rtl::TCustomIniFile &ini, const UnicodeString &section)
    : FIni(ini), FSection(section), FTextStore(dynamic_cast<rtl::TMemIniFile *>(&ini) != nullptr) {
    rtl::TStringList names;
    ini.ReadSection(section, names);
    // The counts read from a section may together not exceed its number of keys plus kSpareCount.
    // Count draws on this sum.
    FAllowance = int64_t(names.GetCount()) + kSpareCount;
}

void TVDIniReader::Fail(const UnicodeString &key, const UnicodeString &reason) const {
    // Never returns, and callers such as Int and Count rely on that.
    throw EViziVoduError(rtl::Format(u"Cannot load styles from \"%s\": key \"%s\" in section "
                                     u"[%s] %s",
                                     {FIni.GetFileName(), key, FSection, reason}));
}

const UnicodeString &TVDIniReader::Key(const UnicodeString &fs, std::u16string_view key) const {
    // The result refers to FKey, which the next call overwrites, so use one key before making
    // another.
    MakeIniKey(fs, key, FKey);
    return FKey;
}

bool TVDIniReader::Exists(const UnicodeString &key) const {
    return FIni.ValueExists(FSection, key);
}

int32_t TVDIniReader::Int(const UnicodeString &key, int32_t def) const {
    // Most keys are missing or hold a number written as text: one lookup settles those.
    static const UnicodeString absent(1, u'\0');
    // A single NUL character stands for a missing key, which tells it apart from a key holding
    // empty text.
    const UnicodeString text = FIni.ReadString(FSection, key, absent);
    Integer value = 0;
    if (text != absent && rtl::TryStrToInt(text, value)) {
        return value;
    }
    // TMemIniFile keeps its values as text, so the first lookup already proves the key missing.
    // Other stores may hold a number that does not come back as text, hence the further checks.
    if (text == absent && FTextStore) {
        return def;
    }
    if (!Exists(key)) {
        return def;
    }
    // Two reads with opposite defaults tell a stored number from one the store cannot read,
    // whatever the store (file or registry) keeps it as.
    const int32_t low = FIni.ReadInteger(FSection, key, std::numeric_limits<int32_t>::min());
    // A stored 5 gives 5 both times. Unreadable text gives the two different defaults and fails,
    // while a stored value equal to one of the limits still passes.
    const int32_t high = FIni.ReadInteger(FSection, key, std::numeric_limits<int32_t>::max());
    if (low != high) {
        Fail(key, u"is not a valid integer value");
    }
    return low;
}

int32_t TVDIniReader::Range(const UnicodeString &key, int32_t def, int32_t lo, int32_t hi) const {
    // The default is checked as well, so it has to lie within lo and hi.
    const int32_t value = Int(key, def);
    if (value < lo || value > hi) {
        Fail(key, rtl::Format(u"is out of range (%d to %d)", {lo, hi}));
    }
    return value;
}

bool TVDIniReader::Bool(const UnicodeString &key, bool def) const {
    return IniReadBool(FIni, FSection, key, def);
}

UnicodeString TVDIniReader::Str(const UnicodeString &key, const UnicodeString &def) const {
    return FIni.ReadString(FSection, key, def);
}

UnicodeString TVDIniReader::LongStr(const UnicodeString &key) const {
    return IniReadLongString(FIni, FSection, key);
}

int32_t TVDIniReader::Count(const UnicodeString &key, int32_t def) {
    const int32_t value = Int(key, def);
    // The check comes before the caller can size anything by the value. With 50 left, a count of
    // 30 passes and leaves 20, so a following count of 30 fails.
    if (value < 0 || value > FAllowance) {
        Fail(key, rtl::Format(u"holds a count (%d) the section cannot hold", {value}));
    }
    FAllowance -= value;
    return value;
}

rtl::TBytes TVDIniReader::Hex(const UnicodeString &key, const UnicodeString &text) const {
    rtl::TBytes bytes;
    // The text is passed in already read; key serves only for the error message.
    if (!rtl::HexToBytes(text, bytes)) {
        Fail(key, u"is not hexadecimal data");
    }
    return bytes;
}

namespace {
// The reader of the innermost scope on this thread that made its own, or null outside loading.
thread_local TVDIniReader *ActiveReader = nullptr;
} // namespace

TVDIniReaderScope::TVDIniReaderScope(rtl::TCustomIniFile &ini, const UnicodeString &section) {
    // A nested load of the same file object and section joins the reader in use. The allowance for
    // counts then covers the whole load, and the section's names are not listed again.
    if (ActiveReader && &ActiveReader->GetIni() == &ini &&
        rtl::SameIniName(ActiveReader->GetSection(), section)) {
        FReader = ActiveReader;
        return;
    }
    // Made before ActiveReader changes, so an exception in the constructor leaves the outer reader
    // in place.
    FOwn = std::make_unique<TVDIniReader>(ini, section);
    FReader = FOwn.get();
    FPrevious = ActiveReader;
    ActiveReader = FReader;
}

TVDIniReaderScope::~TVDIniReaderScope() {
    // A scope that joined another's reader has nothing to undo. Scopes have to end in reverse
    // order on the thread that began them, or a finished reader would stay active.
    if (FOwn) {
        ActiveReader = FPrevious;
    }
}

// ---- Style base classes ------------------------------------------------------------------

void TCustomVDInfo::SaveToINI(rtl::TCustomIniFile &ini, const UnicodeString &section,
                              const UnicodeString &fs) const {
    ini.WriteString(section, IniKey(fs, u"StyleName"), FStyleName);
    IniWriteIntIfNotDefault(ini, section, IniKey(fs, u"BaseStyleNo"), FBaseStyleNo, -1);
    IniWriteIntIfNotDefault(ini, section, IniKey(fs, u"Standard"), FStandard ? 1 : 0, 1);
    if (const auto *fp = dynamic_cast<const TCustomFontOrParaVDInfo *>(this)) {
        const TVDStyle *sheet = GetVDStyle();
        // The template id is left out when the sheet ignores templates; a style without a sheet
        // still writes it.
        if (!(sheet && sheet->IgnoreStyleTemplates)) {
            IniWriteIntIfNotDefault(ini, section, IniKey(fs, u"StyleTemplateId"),
                                    fp->GetStyleTemplateId(), -1);
        }
    }
}

void TCustomVDInfo::LoadFromINI(rtl::TCustomIniFile &ini, const UnicodeString &section,
                                const UnicodeString &fs, const UnicodeString &defName) {
    // Joins the reader of an enclosing load of the same section, or makes one for this style
    // alone.
    TVDIniReaderScope scope(ini, section);
    const TVDIniReader &r = *scope;
    FStyleName = r.Str(r.Key(fs, u"StyleName"), defName);
    FBaseStyleNo = r.Int(r.Key(fs, u"BaseStyleNo"), -1);
    // Booleans stored as integers count by their low byte.
    FStandard = (r.Int(r.Key(fs, u"Standard"), 1) & 0xFF) != 0;
    if (auto *fp = dynamic_cast<TCustomFontOrParaVDInfo *>(this)) {
        // A missing id gives -1, the default that SaveToINI leaves out.
        fp->SetStyleTemplateId(r.Int(r.Key(fs, u"StyleTemplateId"), -1));
    }
    Touched();
}

} // namespace vizivodu
