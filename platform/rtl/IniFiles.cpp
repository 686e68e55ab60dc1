// INI files: typed value formats, parsing and writing of INI text.
#include "platform/rtl/IniFiles.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StrUtils.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

namespace rtl {

namespace {

// Keeps INI text in memory as sections of named values and converts typed values to strings and
// back. The typed methods of TCustomIniFile rest on ReadString, WriteString and ReadSection, which
// TMemIniFile implements. Loading runs from LoadValues through ParseLines to SetSections; saving
// runs from UpdateFile through GetStrings. Sections, and the entries within each, sit in vectors
// that keep the file's order, beside an index from name to position, so vector and index must
// change together. TMemIniFile reaches the disk only in UpdateFile, which TIniFile calls after
// each WriteString, EraseSection and DeleteKey.
constexpr int64_t MaxIniFileBytes = int64_t(64) << 20;
// Counted in UTF-16 units before trimming; a line of exactly 65536 units still passes.
constexpr size_t MaxIniLineChars = size_t(64) << 10;

[[noreturn]] void IniError(const UnicodeString &text) {
    throw EIniFileException(text);
}

UnicodeString LineError(const char *what, const UnicodeString &source, size_t line) {
    return U(what) + u" (" + source + u", " + U("line ") + IntToStr(Integer(line)) + u")";
}

// Built at compile time. Only "a" to "z" change, by 32: "k" (107) becomes "K" (75). The table has
// 128 entries, so an index must be masked or checked first.
constexpr std::array<uint8_t, 0x80> AsciiUpperTable = [] {
    std::array<uint8_t, 0x80> table{};
    for (size_t c = 0; c < table.size(); ++c) {
        table[c] = uint8_t(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
    }
    return table;
}();

// Blanks and control characters trimmed from both ends, as Trim does, without a copy: a file
// of n keys is parsed with a few strings a key.
std::u16string_view TrimmedView(std::u16string_view s) {
    while (!s.empty() && s.front() <= 0x20) {
        s.remove_prefix(1);
    }
    while (!s.empty() && s.back() <= 0x20) {
        s.remove_suffix(1);
    }
    return s;
}

} // namespace

// Names of different length are never equal here, even if case folding could match them. Names
// that compare equal must also hash equal in TIniNameHash, or a hash table built on both would
// miss them.
bool SameIniName(const UnicodeString &a, const UnicodeString &b) {
    // Names are nearly always looked up as they were written.
    return a.size() == b.size() &&
           (std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0 ||
            AnsiSameText(a, b));
}

size_t TIniNameHash::operator()(const UnicodeString &name) const {
    constexpr uint64_t prime = 1099511628211ull;
    constexpr uint64_t basis = 14695981039346656037ull; // FNV-1a over the upper-case code points
    // ASCII names, nearly all, fold through the table; one check at the end finds any other.
    uint64_t hash = basis;
    // Collects the bits of all units, so one unit of 0x80 or above leaves seen at 0x80 or more.
    // The mask in the loop keeps the table index in range for such a unit; the hash it spoils is
    // thrown away below.
    char16_t seen = 0;
    for (const char16_t unit : name) {
        seen |= unit;
        hash = (hash ^ uint64_t(AsciiUpperTable[unit & 0x7F])) * prime;
    }
    if (seen < 0x80) {
        return size_t(hash);
    }
    // Starts again from the basis, this time by code point: U16_NEXT advances i and joins a
    // surrogate pair into one value, so letters outside the basic plane fold as well.
    hash = basis;
    const int32_t length = static_cast<int32_t>(name.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(name.data(), i, length, c);
        hash = (hash ^ uint64_t(UpperCodePoint(char32_t(c)))) * prime;
    }
    return size_t(hash);
}

UnicodeString BytesToHex(const TBytes &bytes) {
    static const char16_t digits[] = u"0123456789ABCDEF";
    UnicodeString s;
    s.reserve(bytes.size() * 2);
    for (Byte b : bytes) {
        // High digit first, the order HexToBytes expects: 0x2F gives "2F", and back 2 * 16 + 15 =
        // 47.
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

bool HexToBytes(const UnicodeString &hex, TBytes &bytes) {
    // On false the result is empty, never a partly decoded value. Empty text is valid and gives
    // true with no bytes.
    bytes.clear();
    if (hex.size() % 2 != 0) {
        return false;
    }
    auto nibble = [](char16_t c) -> int {
        if (c >= u'0' && c <= u'9') {
            return c - u'0';
        }
        if (c >= u'A' && c <= u'F') {
            return c - u'A' + 10;
        }
        if (c >= u'a' && c <= u'f') {
            return c - u'a' + 10;
        }
        return -1;
    };
    bytes.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            bytes.clear();
            return false;
        }
        bytes.push_back(Byte(hi * 16 + lo));
    }
    return true;
}

// ---- typed values on top of strings ----

bool TCustomIniFile::SectionExists(const UnicodeString &section) {
    // Works on any implementation through ReadSection alone, and so reports a section without keys
    // as absent. TMemIniFile has its own version, which finds such a section.
    TStringList names;
    ReadSection(section, names);
    return names.GetCount() > 0;
}

bool TCustomIniFile::ValueExists(const UnicodeString &section, const UnicodeString &name) {
    TStringList names;
    ReadSection(section, names);
    for (int32_t i = 0; i < names.GetCount(); ++i) {
        if (SameIniName(names[i], name)) {
            return true;
        }
    }
    return false;
}

int32_t TCustomIniFile::ReadInteger(const UnicodeString &section, const UnicodeString &name,
                                    int32_t def) {
    // Asking for an empty default makes a missing key, an empty value and text that is no number
    // all end in def.
    return StrToIntDef(ReadString(section, name, u""), def);
}

void TCustomIniFile::WriteInteger(const UnicodeString &section, const UnicodeString &name,
                                  int32_t value) {
    WriteString(section, name, IntToStr(Integer(value)));
}

bool TCustomIniFile::ReadBool(const UnicodeString &section, const UnicodeString &name, bool def) {
    // Any number other than 0 counts as true, so "2" reads as true; a word such as "true" is no
    // number and gives def.
    return ReadInteger(section, name, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const UnicodeString &section, const UnicodeString &name,
                               bool value) {
    WriteString(section, name, value ? u"1" : u"0");
}

double TCustomIniFile::ReadFloat(const UnicodeString &section, const UnicodeString &name,
                                 double def) {
    const UnicodeString s = ReadString(section, name, u"");
    double v = def;
    // Returns def itself on failure, so whatever a failed parse leaves in v does not get out.
    return !s.empty() && TryStrToFloat(s, v) ? v : def;
}

void TCustomIniFile::WriteFloat(const UnicodeString &section, const UnicodeString &name,
                                double value) {
    // FloatToStr uses the process-wide settings and 15 significant digits: 0.1 is stored as "0,1"
    // under the Russian settings and as "0.1" under the US ones.
    WriteString(section, name, FloatToStr(value));
}

TDateTime TCustomIniFile::ReadDate(const UnicodeString &section, const UnicodeString &name,
                                   TDateTime def) {
    TDateTime v = def;
    const UnicodeString s = ReadString(section, name, u"");
    return !s.empty() && TryStrToDate(s, v) ? v : def;
}

void TCustomIniFile::WriteDate(const UnicodeString &section, const UnicodeString &name,
                               TDateTime value) {
    WriteString(section, name, DateToStr(value));
}

TDateTime TCustomIniFile::ReadTime(const UnicodeString &section, const UnicodeString &name,
                                   TDateTime def) {
    TDateTime v = def;
    const UnicodeString s = ReadString(section, name, u"");
    return !s.empty() && TryStrToTime(s, v) ? v : def;
}

void TCustomIniFile::WriteTime(const UnicodeString &section, const UnicodeString &name,
                               TDateTime value) {
    WriteString(section, name, TimeToStr(value));
}

TDateTime TCustomIniFile::ReadDateTime(const UnicodeString &section, const UnicodeString &name,
                                       TDateTime def) {
    const UnicodeString s = ReadString(section, name, u"");
    if (s.empty()) {
        return def;
    }
    // "<date> <time>" as DateTimeToStr writes it; a date alone is accepted too.
    const size_t blank = s.find(u' ');
    TDateTime d = 0, t = 0;
    if (blank == UnicodeString::npos) {
        return TryStrToDate(s, d) ? d : def;
    }
    // Splits at the first blank; Trim drops further blanks before the time. Both halves must
    // parse, otherwise def is returned rather than a date without its time.
    if (!TryStrToDate(s.substr(0, blank), d) || !TryStrToTime(Trim(s.substr(blank + 1)), t)) {
        return def;
    }
    // In a TDateTime the fraction counts as a magnitude even before day 0, so the time is taken
    // away from a negative date: day -2 at 06:00 is -2 - 0.25 = -2.25.
    return d < 0 ? d - t : d + t;
}

void TCustomIniFile::WriteDateTime(const UnicodeString &section, const UnicodeString &name,
                                   TDateTime value) {
    WriteString(section, name, DateTimeToStr(value));
}

int32_t TCustomIniFile::ReadBinaryStream(const UnicodeString &section, const UnicodeString &name,
                                         TStream &value) {
    const UnicodeString hex = ReadString(section, name, u"");
    TBytes bytes;
    // A missing key reads as empty text, which is valid and yields 0 bytes; only an odd length or
    // a character that is no hex digit throws.
    if (!HexToBytes(hex, bytes)) {
        IniError(U("Invalid binary value \"") + name + U("\" in section [") + section + u"]");
    }
    if (!bytes.empty()) {
        // Writes at the stream's current position and does not rewind, so a caller who wants to
        // read the data back must seek first.
        value.WriteBuffer(bytes.data(), int32_t(bytes.size()));
    }
    return int32_t(bytes.size());
}

void TCustomIniFile::WriteBinaryStream(const UnicodeString &section, const UnicodeString &name,
                                       TStream &value) {
    // Takes only what lies from the current position to the end. A position past the end gives a
    // negative count, which is raised to 0 and stores an empty value.
    const int64_t count = value.GetSize() - value.GetPosition();
    TBytes bytes(size_t(std::max<int64_t>(count, 0)));
    if (!bytes.empty()) {
        value.ReadBuffer(bytes.data(), int32_t(bytes.size()));
    }
    WriteString(section, name, BytesToHex(bytes));
}

// ---- the in-memory INI file ----

TMemIniFile::TMemIniFile(const UnicodeString &fileName)
    : TMemIniFile(fileName, TEncoding::Default()) {}

TMemIniFile::TMemIniFile(const UnicodeString &fileName, const TEncoding &encoding)
    : TCustomIniFile(fileName), FEncoding(encoding) {
    LoadValues();
}

void TMemIniFile::LoadValues() {
    // Cleared first, so a missing file or an empty name leaves an empty INI file rather than an
    // error, with the constructor's encoding kept for saving.
    SetSections({});
    if (FFileName.empty() || !FileExists(FFileName)) {
        return;
    }
    TFileStream stream(FFileName, fmOpenRead | fmShareDenyWrite);
    // Checked before reading, so an oversized file is refused before its text is held in memory.
    if (stream.GetSize() > MaxIniFileBytes) {
        IniError(U("INI file too large: ") + FFileName);
    }
    TStringList lines;
    lines.LoadFromStream(stream, std::nullopt);
    // An encoding recognised in the file replaces the one given to the constructor, so UpdateFile
    // saves in the form the file already had. If the default is reported, the constructor's choice
    // stands.
    if (!(lines.GetEncoding() == TEncoding::Default())) {
        FEncoding = lines.GetEncoding();
    }
    SetSections(ParseLines(lines, FFileName));
}

// The pointer leads into Entries and is good only until the next Set or Erase on this section.
TMemIniFile::TEntry *TMemIniFile::TSection::Find(const UnicodeString &name) {
    const auto it = Index.find(name);
    return it == Index.end() ? nullptr : &Entries[it->second];
}

void TMemIniFile::TSection::Set(UnicodeString name, UnicodeString value) {
    // Entries.size() is the position the push_back below will fill. The index takes its own copy
    // of name, so moving name afterwards is harmless. For a known name only the value changes: its
    // place and first spelling stay.
    const auto [it, added] = Index.try_emplace(name, Entries.size());
    if (added) {
        Entries.push_back({std::move(name), std::move(value)});
    } else {
        Entries[it->second].Value = std::move(value);
    }
}

void TMemIniFile::TSection::Erase(const UnicodeString &name) {
    const auto it = Index.find(name);
    if (it == Index.end()) {
        return;
    }
    const size_t at = it->second;
    Entries.erase(Entries.begin() + std::ptrdiff_t(at));
    Index.erase(it);
    // Entries after the erased one have moved down by one, so their positions must follow: erasing
    // position 1 of 0, 1, 2 turns 2 into 1. This makes erasing linear in the size of the section.
    for (auto &[key, position] : Index) {
        position -= position > at ? 1 : 0;
    }
}

std::vector<TMemIniFile::TSection> TMemIniFile::ParseLines(const TStrings &lines,
                                                           const UnicodeString &source) {
    std::vector<TSection> sections;
    TIniNameIndex index;
    // Points into sections, which may reallocate when it grows; it stays usable because every
    // header line sets it again after the push_back.
    TSection *current = nullptr;
    for (int32_t i = 0; i < lines.GetCount(); ++i) {
        const UnicodeString &raw = lines.Get(i);
        if (raw.size() > MaxIniLineChars) {
            IniError(LineError("INI line too long", source, size_t(i) + 1));
        }
        const std::u16string_view line = TrimmedView(raw);
        // Comments and blank lines are dropped here and not kept anywhere, so a later save writes
        // the file without them.
        if (line.empty() || line[0] == u';') {
            continue;
        }
        if (line[0] == u'[') {
            // Also catches a lone "[", whose last character is the bracket itself, before the
            // substr below would take a length of 1 - 2.
            if (line.back() != u']') {
                IniError(LineError("Invalid INI section header", source, size_t(i) + 1));
            }
            UnicodeString name(TrimmedView(line.substr(1, line.size() - 2)));
            // A section that appears twice is merged into its first place, and for a key in both
            // the later value wins.
            const auto [it, added] = index.try_emplace(name, sections.size());
            if (added) {
                sections.push_back({std::move(name), {}, {}});
            }
            current = &sections[it->second];
            continue;
        }
        // The first "=" divides the line, so "a=b=c" gives name "a" and value "b=c". Lines without
        // "=" or ahead of the first header are ignored. The views point into raw and are copied
        // before being stored.
        const size_t eq = line.find(u'=');
        if (current && eq != std::u16string_view::npos) {
            current->Set(UnicodeString(TrimmedView(line.substr(0, eq))),
                         UnicodeString(TrimmedView(line.substr(eq + 1))));
        }
    }
    return sections;
}

void TMemIniFile::SetSections(std::vector<TSection> sections) {
    FSections = std::move(sections);
    // Positions may all have changed, so the index is rebuilt. FLastSection is left as it is,
    // since FindSection checks it before use.
    FSectionIndex.clear();
    for (size_t i = 0; i < FSections.size(); ++i) {
        FSectionIndex.emplace(FSections[i].Name, i);
    }
}

// Gives nullptr when there is no such section. The pointer is good until AddSection or SetSections
// changes FSections.
TMemIniFile::TSection *TMemIniFile::FindSection(const UnicodeString &section) {
    // Readers ask for one section many times in a row; the name check keeps a stale position
    // (after sections were replaced or erased) from being taken.
    if (FLastSection < FSections.size() && SameIniName(FSections[FLastSection].Name, section)) {
        return &FSections[FLastSection];
    }
    const auto it = FSectionIndex.find(section);
    if (it == FSectionIndex.end()) {
        return nullptr;
    }
    FLastSection = it->second;
    return &FSections[it->second];
}

TMemIniFile::TSection &TMemIniFile::AddSection(const UnicodeString &section) {
    // The new index entry names the position the push_back is about to fill. Growing FSections can
    // move all sections, so pointers from FindSection must not be held across this call.
    const auto [it, added] = FSectionIndex.try_emplace(section, FSections.size());
    if (added) {
        FSections.push_back({section, {}, {}});
    }
    return FSections[it->second];
}

UnicodeString TMemIniFile::ReadString(const UnicodeString &section, const UnicodeString &name,
                                      const UnicodeString &def) {
    TSection *s = FindSection(section);
    const TEntry *e = s ? s->Find(name) : nullptr;
    // A key that is present with an empty value gives the empty text; def is only for a missing
    // section or key.
    return e ? e->Value : def;
}

void TMemIniFile::WriteString(const UnicodeString &section, const UnicodeString &name,
                              const UnicodeString &value) {
    // Text that the file could not hold back as written is refused rather than garbled.
    if (name.empty() || name.find_first_of(u"=\r\n") != UnicodeString::npos ||
        value.find_first_of(u"\r\n") != UnicodeString::npos ||
        section.find_first_of(u"]\r\n") != UnicodeString::npos) {
        IniError(U("Invalid INI name or value: [") + section + u"] " + name);
    }
    AddSection(section).Set(name, value);
}

bool TMemIniFile::SectionExists(const UnicodeString &section) {
    return FindSection(section) != nullptr;
}

bool TMemIniFile::ValueExists(const UnicodeString &section, const UnicodeString &name) {
    TSection *s = FindSection(section);
    return s && s->Find(name);
}

void TMemIniFile::ReadSection(const UnicodeString &section, TStrings &strings) {
    strings.Clear();
    if (TSection *s = FindSection(section)) {
        for (const TEntry &e : s->Entries) {
            strings.Add(e.Name);
        }
    }
}

void TMemIniFile::ReadSections(TStrings &strings) {
    strings.Clear();
    for (const TSection &s : FSections) {
        strings.Add(s.Name);
    }
}

void TMemIniFile::ReadSectionValues(const UnicodeString &section, TStrings &strings) {
    strings.Clear();
    if (TSection *s = FindSection(section)) {
        for (const TEntry &e : s->Entries) {
            strings.Add(e.Name + u"=" + e.Value);
        }
    }
}

void TMemIniFile::EraseSection(const UnicodeString &section) {
    // Removing a section shifts those after it, so the remaining ones go back through SetSections,
    // which rebuilds the index.
    std::vector<TSection> kept = std::move(FSections);
    std::erase_if(kept, [&](const TSection &s) { return SameIniName(s.Name, section); });
    SetSections(std::move(kept));
}

void TMemIniFile::DeleteKey(const UnicodeString &section, const UnicodeString &name) {
    if (TSection *s = FindSection(section)) {
        s->Erase(name);
    }
}

void TMemIniFile::GetStrings(TStrings &lines) const {
    lines.Clear();
    for (size_t i = 0; i < FSections.size(); ++i) {
        // One blank line between sections and none before the first; ParseLines skips it on
        // reading.
        if (i > 0) {
            lines.Add(u"");
        }
        lines.Add(u"[" + FSections[i].Name + u"]");
        for (const TEntry &e : FSections[i].Entries) {
            lines.Add(e.Name + u"=" + e.Value);
        }
    }
}

void TMemIniFile::SetStrings(const TStrings &lines) {
    // ParseLines finishes before SetSections starts, so a malformed text throws and leaves the old
    // sections in place.
    SetSections(ParseLines(lines, FFileName));
}

void TMemIniFile::UpdateFile() {
    TStringList lines;
    GetStrings(lines);
    // The byte order mark lets the next LoadValues, which passes no encoding, recognise a Unicode
    // file.
    lines.SetWriteBOM(true);
    try {
        lines.SaveToFile(FFileName, FEncoding);
    } catch (const EStreamError &e) {
        // The save's own message names the file and the reason; the old file is whole.
        IniError(e.Message());
    }
}

void TIniFile::WriteString(const UnicodeString &section, const UnicodeString &name,
                           const UnicodeString &value) {
    // The qualified call changes memory without calling this override again. The whole file is
    // then rewritten, so for many changes a TMemIniFile with one UpdateFile costs far less. If
    // saving throws, the change remains in memory.
    TMemIniFile::WriteString(section, name, value);
    UpdateFile();
}

void TIniFile::EraseSection(const UnicodeString &section) {
    TMemIniFile::EraseSection(section);
    UpdateFile();
}

void TIniFile::DeleteKey(const UnicodeString &section, const UnicodeString &name) {
    TMemIniFile::DeleteKey(section, name);
    UpdateFile();
}

} // namespace rtl
