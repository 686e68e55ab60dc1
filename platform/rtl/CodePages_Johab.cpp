// Korean Johab (code page 1361). A Hangul syllable or letter is one 16-bit code with the top bit
// set and three 5-bit fields: its initial consonant, vowel and final consonant (each with a
// "fill" code for none). The symbols and Hanja are those of KS X 1001, two of its rows to a lead
// byte; their characters come from ICU's code page 949, which holds KS X 1001 in its EUC form.
#include "platform/rtl/CodePages_p.h"

#include <unicode/ucnv.h>

#include <array>
#include <memory>
#include <vector>

namespace rtl::detail {

namespace {

constexpr char16_t Replacement = 0xFFFD;
constexpr char16_t FirstSyllable = 0xAC00;
constexpr char16_t LastSyllable = 0xD7A3;
constexpr char16_t HangulFiller = 0x3164; // all three fields "fill"
constexpr char16_t FirstVowelLetter = 0x314F;
constexpr int Vowels = 21;
constexpr int Finals = 28; // the first is "none"

// A field's code that stands for no letter, and one that is no code at all.
constexpr int8_t Fill = -1;
constexpr int8_t Bad = -2;

// The number in the Unicode syllable formula of each 5-bit code.
constexpr std::array<int16_t, 32> InitialOfCode = {
    Bad, Fill, 0,  1,  2,  3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,
    14,  15,   16, 17, 18, Bad, Bad, Bad, Bad, Bad, Bad, Bad, Bad, Bad, Bad, Bad};
constexpr std::array<int16_t, 32> VowelOfCode = {
    Bad, Bad, Fill, 0,  1,  2,  3,  4,  Bad, Bad, 5,  6,  7,  8,  9,   10,
    Bad, Bad, 11,   12, 13, 14, 15, 16, Bad, Bad, 17, 18, 19, 20, Bad, Bad};
constexpr std::array<int16_t, 32> FinalOfCode = {Bad, 0,  1,  2,  3,  4,  5,  6,   7,   8,  9,
                                                 10,  11, 12, 13, 14, 15, 16, Bad, 17,  18, 19,
                                                 20,  21, 22, 23, 24, 25, 26, 27,  Bad, Bad};

// The compatibility letters (U+3131 ...) of the consonants as initials and as finals.
constexpr std::array<char16_t, 19> InitialLetters = {
    0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141, 0x3142, 0x3143, 0x3145,
    0x3146, 0x3147, 0x3148, 0x3149, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
constexpr std::array<char16_t, Finals> FinalLetters = {
    0,      0x3131, 0x3132, 0x3133, 0x3134, 0x3135, 0x3136, 0x3137, 0x3139, 0x313A,
    0x313B, 0x313C, 0x313D, 0x313E, 0x313F, 0x3140, 0x3141, 0x3142, 0x3144, 0x3145,
    0x3146, 0x3147, 0x3148, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};

constexpr uint16_t CodeOf(int initialCode, int vowelCode, int finalCode) {
    return uint16_t(0x8000 | initialCode << 10 | vowelCode << 5 | finalCode);
}

// The 5-bit code of a field's number (the inverse of the tables above).
template <size_t N> constexpr int CodeOfNumber(const std::array<int16_t, N> &codes, int number) {
    for (size_t code = 0; code < N; ++code) {
        if (codes[code] == number) {
            return int(code);
        }
    }
    return -1;
}

char16_t HangulOfCode(uint16_t code) {
    const int initial = InitialOfCode[(code >> 10) & 31];
    const int vowel = VowelOfCode[(code >> 5) & 31];
    const int final = FinalOfCode[code & 31];
    if (initial == Bad || vowel == Bad || final == Bad) {
        return Replacement;
    }
    if (initial >= 0 && vowel >= 0) {
        return char16_t(FirstSyllable + (initial * Vowels + vowel) * Finals + final);
    }
    if (vowel == Fill && final == 0) {
        return initial == Fill ? HangulFiller : InitialLetters[size_t(initial)];
    }
    if (initial == Fill && final == 0) {
        return char16_t(FirstVowelLetter + vowel);
    }
    if (initial == Fill && vowel == Fill) {
        return FinalLetters[size_t(final)];
    }
    return Replacement; // a consonant with a final but no vowel, or a vowel with a final only
}

// The code of a syllable or modern letter; 0 for any other character.
uint16_t CodeOfHangul(char16_t ch) {
    const int fill = CodeOfNumber(InitialOfCode, Fill);
    const int noVowel = CodeOfNumber(VowelOfCode, Fill);
    const int noFinal = CodeOfNumber(FinalOfCode, 0);
    if (ch >= FirstSyllable && ch <= LastSyllable) {
        const int n = ch - FirstSyllable;
        return CodeOf(CodeOfNumber(InitialOfCode, n / (Vowels * Finals)),
                      CodeOfNumber(VowelOfCode, n / Finals % Vowels),
                      CodeOfNumber(FinalOfCode, n % Finals));
    }
    if (ch == HangulFiller) {
        return CodeOf(fill, noVowel, noFinal);
    }
    if (ch >= FirstVowelLetter && ch < FirstVowelLetter + Vowels) {
        return CodeOf(fill, CodeOfNumber(VowelOfCode, ch - FirstVowelLetter), noFinal);
    }
    // A consonant that can begin a syllable is written as an initial, as the standard does.
    for (size_t i = 0; i < InitialLetters.size(); ++i) {
        if (InitialLetters[i] == ch) {
            return CodeOf(CodeOfNumber(InitialOfCode, int(i)), noVowel, noFinal);
        }
    }
    for (size_t i = 1; i < FinalLetters.size(); ++i) {
        if (FinalLetters[i] == ch) {
            return CodeOf(fill, noVowel, CodeOfNumber(FinalOfCode, int(i)));
        }
    }
    return 0;
}

bool IsHangulLead(uint8_t b) {
    return b >= 0x84 && b <= 0xD3;
}

bool IsHangulTrail(uint8_t b) {
    return (b >= 0x41 && b <= 0x7E) || (b >= 0x81 && b <= 0xFE);
}

// The symbols' and Hanja's lead bytes (0xD8 is the user-defined area, left out).
bool IsTableLead(uint8_t b) {
    return (b >= 0xD9 && b <= 0xDE) || (b >= 0xE0 && b <= 0xF9);
}

bool IsTableTrail(uint8_t b) {
    return (b >= 0x31 && b <= 0x7E) || (b >= 0x91 && b <= 0xFE);
}

// The KS X 1001 row and column (0x21 to 0x7E each) of a symbol's or Hanja's two bytes: a lead
// byte holds two rows, the first in the trail bytes 0x31 to 0xA0 (less 0x7F to 0x90), the
// second in 0xA1 to 0xFE.
void RowAndColumn(uint8_t lead, uint8_t trail, int &row, int &column) {
    row = lead <= 0xDE ? 0x21 + 2 * (lead - 0xD9) : 0x4A + 2 * (lead - 0xE0);
    if (trail >= 0xA1) {
        ++row;
        column = trail - 0x80;
    } else {
        column = trail <= 0x7E ? trail - 0x10 : trail - 0x22;
    }
}

struct ConverterCloser {
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};

// The symbols and Hanja both ways, read from ICU once.
struct TJohabTables {
    // By (lead - 0xD8) * 256 + trail; 0 where Johab has no character.
    std::vector<char16_t> ToUnicode = std::vector<char16_t>(34 * 256, 0);
    // By character: its two bytes, lead first; 0 where it has none.
    std::vector<uint16_t> FromUnicode = std::vector<uint16_t>(0x10000, 0);

    TJohabTables() {
        UErrorCode error = U_ZERO_ERROR;
        std::unique_ptr<UConverter, ConverterCloser> ks(ucnv_open("windows-949", &error));
        if (U_FAILURE(error) || !ks) {
            return; // no symbols or Hanja then; Hangul needs no table
        }
        ucnv_setToUCallBack(ks.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
        for (int lead = 0xD9; lead <= 0xF9; ++lead) {
            for (int trail = 0x31; trail <= 0xFE; ++trail) {
                if (!IsTableLead(uint8_t(lead)) || !IsTableTrail(uint8_t(trail))) {
                    continue;
                }
                int row = 0, column = 0;
                RowAndColumn(uint8_t(lead), uint8_t(trail), row, column);
                const char euc[2] = {char(row | 0x80), char(column | 0x80)};
                UChar out[2];
                error = U_ZERO_ERROR;
                ucnv_reset(ks.get());
                if (ucnv_toUChars(ks.get(), out, 2, euc, 2, &error) != 1 || U_FAILURE(error)) {
                    continue;
                }
                ToUnicode[size_t(lead - 0xD8) * 256 + size_t(trail)] = out[0];
                if (FromUnicode[out[0]] == 0) {
                    FromUnicode[out[0]] = uint16_t(lead << 8 | trail);
                }
            }
        }
    }
};

const TJohabTables &Tables() {
    static const TJohabTables tables;
    return tables;
}

} // namespace

UnicodeString JohabToUnicode(std::string_view bytes) {
    UnicodeString out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = uint8_t(bytes[i]);
        if (b < 0x80) {
            out.push_back(char16_t(b));
            continue;
        }
        const bool hangul = IsHangulLead(b);
        if (!hangul && !IsTableLead(b)) {
            out.push_back(Replacement);
            continue;
        }
        const auto trail = i + 1 < bytes.size() ? uint8_t(bytes[i + 1]) : uint8_t(0);
        if (hangul ? !IsHangulTrail(trail) : !IsTableTrail(trail)) {
            out.push_back(Replacement); // the byte after is read on its own
            continue;
        }
        ++i;
        if (hangul) {
            out.push_back(HangulOfCode(uint16_t(b << 8 | trail)));
        } else {
            const char16_t ch = Tables().ToUnicode[size_t(b - 0xD8) * 256 + trail];
            out.push_back(ch != 0 ? ch : Replacement);
        }
    }
    return out;
}

AnsiString UnicodeToJohab(std::u16string_view text) {
    AnsiString out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (ch < 0x80) {
            out.push_back(char(ch));
            continue;
        }
        uint16_t code = CodeOfHangul(ch);
        if (code == 0) {
            code = Tables().FromUnicode[ch];
        }
        if (code != 0) {
            out.push_back(char(code >> 8));
            out.push_back(char(code & 0xFF));
            continue;
        }
        out.push_back('?');
        // A surrogate pair is one character and gives one '?'.
        if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            ++i;
        }
    }
    return out;
}

} // namespace rtl::detail
