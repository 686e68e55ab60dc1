// Encoding, decoding, formatting and parsing of TDateTime values, and the local clock.
#include "platform/rtl/DateUtils.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/StrUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace rtl {

namespace {

// Equals 365.25 days in milliseconds. Multiplying before dividing keeps the quarter day, and the
// Int64 operand keeps the product from overflowing 32 bits.
constexpr Int64 MSecsPerAverageYear = Int64{MSecsPerDay} * 36525 / 100;

// Row 0 is for common years and row 1 for leap years; the column is the month minus one.
const Word MonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                               {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// Day number of a valid date, counting 0001-01-01 as day 1 (proleptic Gregorian calendar).
Int64 CivilToDayNumber(Integer year, Integer month, Integer day) {
    // Only the complete years before this one contribute leap days here; the loop below handles a
    // leap February in the year itself. For 1899-12-30: 1898 * 365 = 692770, + 474 - 18 + 4 =
    // 693230, + 334 for January to November, + 30 = 693594.
    const Int64 y = year - 1;
    Int64 days = y * 365 + y / 4 - y / 100 + y / 400;
    for (Integer m = 1; m < month; ++m) {
        days += DaysInAMonth(static_cast<Word>(year), static_cast<Word>(m));
    }
    return days + day;
}

// Works out to 3652059 and bounds the day numbers DayNumberToCivil accepts, which also keeps its
// years to four digits.
const Int64 MaxDayNumber = CivilToDayNumber(9999, 12, 31);

// Inverse of CivilToDayNumber over whole 400-, 100-, 4- and 1-year cycles.
bool DayNumberToCivil(Int64 dayNumber, Word &year, Word &month, Word &day) {
    // The output arguments stay untouched on failure, so DecodeDate sets them to zero itself.
    if (dayNumber < 1 || dayNumber > MaxDayNumber) {
        return false;
    }
    Int64 t = dayNumber - 1;
    Int64 y = 1 + t / 146097 * 400;
    t %= 146097;
    // A 400-year cycle is one day longer than four times 36524. Its last day, t = 146096, would
    // give 4 centuries and spill into the next cycle, so the quotient is capped at 3. For
    // 2000-12-31 this leaves t = 36524 in the century that starts in 1901.
    const Int64 centuries = std::min<Int64>(t / 36524, 3);
    t -= centuries * 36524;
    y += centuries * 100 + t / 1461 * 4;
    t %= 1461;
    // The same cap for the 366th day of a leap year: t = 1460 divided by 365 is 4, but the day
    // belongs to the fourth year. In the 2000-12-31 case y is 1997 here, years becomes 3 and t
    // becomes 365.
    const Int64 years = std::min<Int64>(t / 365, 3);
    t -= years * 365;
    year = static_cast<Word>(y + years);
    month = 1;
    // Here t is a zero-based day of the year and less than the year's length, so the loop stops by
    // December. With t = 365 in 2000, eleven months take 335 and the remaining 30 becomes day 31.
    while (t >= DaysInAMonth(year, month)) {
        t -= DaysInAMonth(year, month);
        ++month;
    }
    day = static_cast<Word>(t + 1);
    return true;
}

// Splits a value, rounded to the millisecond, into the day (truncated towards zero) and the
// milliseconds of the fraction's absolute value.
bool SplitDateTime(TDateTime value, Int64 &serialDay, Integer &msOfDay) {
    // The limit keeps the product below within Int64 and, at 8.64e15, under 2^53, where a double
    // still holds each whole millisecond. On failure the outputs are not written, so callers start
    // them at zero.
    if (!std::isfinite(value) || std::fabs(value) > 1.0e8) {
        return false;
    }
    // Rounding the whole value before splitting lets a time just short of midnight carry into the
    // next day instead of producing 24:00. A value of -1.25 gives -108000000 ms, hence day -1 and
    // 21600000 ms, which is 06:00.
    const Int64 ms = RoundSaturated<Int64>(value * MSecsPerDay);
    serialDay = ms / MSecsPerDay;
    // The remainder takes the sign of the dividend, so it is negative for values before day 0.
    msOfDay = static_cast<Integer>(std::llabs(ms % MSecsPerDay));
    return true;
}

// Before 1899-12-30 the time is subtracted, as the fraction's absolute value is the time of day.
TDateTime CombineDateAndTime(TDateTime date, TDateTime time) {
    // With date -1 and time 0.25 the result is -1.25, which SplitDateTime takes apart again as day
    // -1 at 06:00.
    return date < 0 ? date - time : date + time;
}

// Puts a value on a scale that rises steadily with time, so that two results can be subtracted.
// Raw values do not allow this before day 0: -1.75 is later in the day than -1.25 though it is the
// smaller number. A value that SplitDateTime rejects yields 0.
Int64 DateTimeToMilliseconds(TDateTime value) {
    Int64 serialDay = 0;
    Integer msOfDay = 0;
    if (!SplitDateTime(value, serialDay, msOfDay)) {
        return 0;
    }
    return (serialDay + DateDelta) * MSecsPerDay + msOfDay;
}

bool SameTextAscii(std::u16string_view a, std::u16string_view b) {
    // Equal lengths are needed before the loop, which indexes both views with the same i.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) {
            return false;
        }
    }
    return true;
}

bool StartsWithText(std::u16string_view text, size_t pos, std::u16string_view word) {
    // An empty word never matches. The length test must come before substr, which throws when pos
    // lies beyond the end and would otherwise return a shortened piece.
    return !word.empty() && pos + word.size() <= text.size() &&
           SameTextAscii(text.substr(pos, word.size()), word);
}

// Expects a value of zero or more. The do-while loop writes one digit even for 0, and minDigits
// only pads: 7 with 3 gives "007", while a longer number is kept whole.
UnicodeString Number(Integer value, size_t minDigits) {
    UnicodeString digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value > 0);
    if (digits.size() < minDigits) {
        digits.insert(0, minDigits - digits.size(), u'0');
    }
    return digits;
}

UnicodeString Message(std::string_view prefix, std::u16string_view text, std::string_view suffix) {
    return Utf8ToUtf16(prefix) + UnicodeString(text) + Utf8ToUtf16(suffix);
}

// ---------------------------------------------------------------------------------------------
// Formatting

class TDateTimeFormatter {
public:
    // Decodes the value once, up front, so the specifiers all read the same fields. Only a
    // reference to settings is kept, so that object must outlive the formatter.
    TDateTimeFormatter(TDateTime value, const TFormatSettings &settings) : FSettings(settings) {
        DecodeDateTime(value, FYear, FMonth, FDay, FHour, FMin, FSec, FMSec);
        FDayOfWeek = DayOfWeek(value);
    }

    // Meant for one call per object: the result is moved out of FOut, and FLastLetter is not
    // reset.
    UnicodeString Run(std::u16string_view format) {
        Append(format.empty() ? std::u16string_view(u"c") : format, 0);
        return std::move(FOut);
    }

private:
    // Nested formats (c, ddddd, t ...) expand two levels deep at most, so a format that names
    // itself cannot recurse without end.
    void Append(std::u16string_view format, int depth) {
        size_t pos = 0;
        while (pos < format.size()) {
            // AppendToken and its helpers return a position beyond the one they were given, which
            // is what ends this loop.
            pos = AppendToken(format, pos, depth);
        }
    }

    void AppendNested(const UnicodeString &format, int depth) {
        // The caller's format runs at depth 0 and nested ones at 1 and 2. A nested specifier met
        // at depth 2 adds nothing to the output.
        if (depth < 2) {
            Append(format, depth + 1);
        }
    }

    static size_t RunLength(std::u16string_view format, size_t pos) {
        // Case is ignored, so "Mm" is a run of two.
        const char16_t letter = AsciiUpper(format[pos]);
        size_t end = pos + 1;
        while (end < format.size() && AsciiUpper(format[end]) == letter) {
            ++end;
        }
        return end - pos;
    }

    size_t AppendToken(std::u16string_view format, size_t pos, int depth) {
        const char16_t c = format[pos];
        if (c == u'\'' || c == u'"') {
            return AppendQuoted(format, pos);
        }
        if (c == u'/') {
            FOut += FSettings.DateSeparator;
            return pos + 1;
        }
        if (c == u':') {
            FOut += FSettings.TimeSeparator;
            return pos + 1;
        }
        // Tested before the run is measured, because an am/pm specifier mixes different letters
        // and is not a run of one.
        if (AsciiUpper(c) == u'A') {
            return AppendAmPm(format, pos);
        }
        const size_t count = RunLength(format, pos);
        // The position after the run is passed on so that an hour can look ahead for an am/pm
        // specifier. A character that is no specifier is copied as written, and only that one is
        // consumed.
        if (!AppendSpecifier(AsciiUpper(c), count, format, pos + count, depth)) {
            FOut += c;
            return pos + 1;
        }
        return pos + count;
    }

    size_t AppendQuoted(std::u16string_view format, size_t pos) {
        const size_t close = format.find(format[pos], pos + 1);
        // A quote without a partner takes the rest of the format as literal text. The final min
        // then keeps the returned position from passing the end.
        const size_t end = close == std::u16string_view::npos ? format.size() : close;
        FOut.append(format.substr(pos + 1, end - pos - 1));
        return std::min(end + 1, format.size());
    }

    bool AppendSpecifier(char16_t letter, size_t count, std::u16string_view format, size_t next,
                         int depth) {
        switch (letter) {
        case u'C':
            AppendDateAndTime(depth);
            break;
        case u'D':
            AppendDay(count, depth);
            break;
        case u'M':
            AppendMonthOrMinutes(count);
            break;
        case u'Y':
            // One or two letters print the year modulo 100 as two digits; three or more print at
            // least four digits. For 2005 that is "05" or "2005".
            FOut += count <= 2 ? Number(FYear % 100, 2) : Number(FYear, 4);
            break;
        case u'H':
            // An am/pm specifier anywhere later in this same format string switches the hour to
            // the 12-hour clock. Text of an enclosing or nested format is not searched.
            FOut += Number(HasAmPm(format, next) ? Hour12() : FHour, count == 1 ? 1 : 2);
            break;
        case u'N':
            FOut += Number(FMin, count == 1 ? 1 : 2);
            break;
        case u'S':
            FOut += Number(FSec, count == 1 ? 1 : 2);
            break;
        case u'Z':
            FOut += Number(FMSec, count == 1 ? 1 : 3);
            break;
        case u'T':
            AppendNested(count == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, depth);
            break;
        default:
            return false;
        }
        // Set after any nested format has run, so the outer letter replaces what the nested one
        // left. Separators and quoted text do not change it, which is why "mm" in "hh:mm" still
        // follows an H.
        FLastLetter = letter;
        return true;
    }

    void AppendDateAndTime(int depth) {
        // At this depth both nested formats would be dropped, so returning early avoids adding a
        // lone space between them.
        if (depth >= 2) {
            return;
        }
        AppendNested(FSettings.ShortDateFormat, depth);
        // The time is left out when it is exactly midnight, so a whole-day value prints as a date
        // only.
        if (FHour != 0 || FMin != 0 || FSec != 0 || FMSec != 0) {
            FOut += u' ';
            AppendNested(FSettings.LongTimeFormat, depth);
        }
    }

    void AppendDay(size_t count, int depth) {
        switch (count) {
        case 1:
        case 2:
            // The run length doubles as the minimum number of digits: day 5 prints as "5" for "d"
            // and "05" for "dd".
            FOut += Number(FDay, count);
            break;
        case 3:
            // DayOfWeek numbers Sunday as 1 and Saturday as 7; adding 6 modulo 7 maps these to
            // indexes 0 to 6, so the name arrays start with Sunday.
            FOut += FSettings.ShortDayNames[(FDayOfWeek + 6) % 7];
            break;
        case 4:
            FOut += FSettings.LongDayNames[(FDayOfWeek + 6) % 7];
            break;
        case 5:
            AppendNested(FSettings.ShortDateFormat, depth);
            break;
        default:
            AppendNested(FSettings.LongDateFormat, depth);
            break;
        }
    }

    void AppendMonthOrMinutes(size_t count) {
        // One or two letters mean minutes only when the previous specifier was an hour; three or
        // more always mean a month name.
        if (FLastLetter == u'H' && count <= 2) {
            FOut += Number(FMin, count);
        } else if (count <= 2) {
            FOut += Number(FMonth, count);
        } else if (FMonth >= 1 && FMonth <= 12) {
            FOut += count == 3 ? FSettings.ShortMonthNames[FMonth - 1]
                               : FSettings.LongMonthNames[FMonth - 1];
        }
    }

    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    Word Hour12() const { return FHour % 12 == 0 ? 12 : FHour % 12; }

    // The am/pm specifiers that make an hour a 12-hour one: "am/pm", "a/p" and "ampm".
    static size_t AmPmLength(std::u16string_view format, size_t pos) {
        if (StartsWithText(format, pos, u"am/pm")) {
            return 5;
        }
        if (StartsWithText(format, pos, u"ampm")) {
            return 4;
        }
        if (StartsWithText(format, pos, u"a/p")) {
            return 3;
        }
        // The length is also the number of characters to consume; 0 makes AppendAmPm copy the
        // letter as plain text.
        return 0;
    }

    // Quoted sections are skipped, so in "h 'a/p'" the quoted letters do not turn the hour into a
    // 12-hour one.
    static bool HasAmPm(std::u16string_view format, size_t pos) {
        while (pos < format.size()) {
            const char16_t c = format[pos];
            if (c == u'\'' || c == u'"') {
                const size_t close = format.find(c, pos + 1);
                pos = close == std::u16string_view::npos ? format.size() : close + 1;
            } else if (AmPmLength(format, pos) != 0) {
                return true;
            } else {
                ++pos;
            }
        }
        return false;
    }

    size_t AppendAmPm(std::u16string_view format, size_t pos) {
        const size_t length = AmPmLength(format, pos);
        const bool pm = FHour >= 12;
        switch (length) {
        case 5: // the specifier's own letters, in the case written
            // The "pm" half starts three characters in, after "am/".
            FOut.append(format.substr(pm ? pos + 3 : pos, 2));
            break;
        case 3:
            FOut += format[pm ? pos + 2 : pos];
            break;
        case 4:
            FOut += pm ? FSettings.TimePMString : FSettings.TimeAMString;
            break;
        default:
            // A plain letter "a" returns early and leaves FLastLetter alone, so it does not come
            // between an hour and its minutes.
            FOut += format[pos];
            return pos + 1;
        }
        // Replaces a preceding H, so an "m" after the am/pm specifier is read as a month.
        FLastLetter = u'A';
        return pos + length;
    }

    const TFormatSettings &FSettings;
    Word FYear = 0, FMonth = 0, FDay = 0, FHour = 0, FMin = 0, FSec = 0, FMSec = 0;
    Word FDayOfWeek = 1;
    // Upper-case letter of the last specifier handled, or 0 at the start; AppendMonthOrMinutes
    // uses it to tell minutes from months.
    char16_t FLastLetter = 0;
    UnicodeString FOut;
};

// ---------------------------------------------------------------------------------------------
// Parsing

class TDateTimeScanner {
public:
    // Holds a view and no copy, so the text must outlive the scanner. The position only moves
    // forward; ScanChar and ScanWord consume nothing but blanks when they fail, so a caller can
    // then try an alternative.
    explicit TDateTimeScanner(std::u16string_view text) : FText(text) {}

    void SkipBlanks() {
        while (FPos < FText.size() && FText[FPos] == u' ') {
            ++FPos;
        }
    }

    // One to four decimal digits after optional blanks; digits gives their count.
    bool ScanNumber(Integer &value, Integer &digits) {
        SkipBlanks();
        value = 0;
        digits = 0;
        while (FPos < FText.size() && FText[FPos] >= u'0' && FText[FPos] <= u'9') {
            // A fifth digit fails the scan instead of starting a second number. This caps the
            // value at 9999, so the accumulation cannot overflow.
            if (++digits > 4) {
                return false;
            }
            value = value * 10 + (FText[FPos++] - u'0');
        }
        return digits > 0;
    }

    bool ScanChar(char16_t c) {
        // Blanks are not skipped when the wanted character is itself a blank; otherwise a
        // separator that is a space could never be found.
        if (c != u' ') {
            SkipBlanks();
        }
        if (FPos < FText.size() && FText[FPos] == c) {
            ++FPos;
            return true;
        }
        return false;
    }

    bool ScanWord(std::u16string_view word) {
        SkipBlanks();
        if (!StartsWithText(FText, FPos, word)) {
            return false;
        }
        FPos += word.size();
        return true;
    }

    // Trailing blanks are consumed and accepted; anything else left over makes the callers reject
    // the text.
    bool AtEnd() {
        SkipBlanks();
        return FPos == FText.size();
    }

private:
    std::u16string_view FText;
    size_t FPos = 0;
};

enum class TDateOrder { doMDY, doDMY, doYMD };

// The order of day, month and year is that of their first letters in the short date format.
TDateOrder GetDateOrder(const UnicodeString &shortDateFormat) {
    // Letters inside quotes are literal text, so a "d" in a quoted word does not decide the order.
    bool quoted = false;
    for (const char16_t c : shortDateFormat) {
        if (c == u'\'' || c == u'"') {
            quoted = !quoted;
        } else if (!quoted) {
            switch (AsciiUpper(c)) {
            case u'D':
                return TDateOrder::doDMY;
            case u'M':
                return TDateOrder::doMDY;
            case u'Y':
                return TDateOrder::doYMD;
            default:
                break;
            }
        }
    }
    // Month first is the fallback when the format has no unquoted day, month or year letter.
    return TDateOrder::doMDY;
}

Word CurrentYear() {
    Word year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    return year;
}

// Picks the one year ending in these two digits within the 100 years from windowStart on. If the
// window starts in 1975, the century base is 1900: 80 gives 1980, while 24 gives 1924, which is
// too early and becomes 2024.
Integer ExpandTwoDigitYear(Integer year) {
    const Integer windowStart = CurrentYear() - TwoDigitYearCenturyWindow;
    year += windowStart / 100 * 100;
    if (year < windowStart) {
        year += 100;
    }
    return year;
}

bool ScanDateParts(TDateTimeScanner &scanner, const TFormatSettings &settings, Integer &year,
                   Integer &month, Integer &day) {
    Integer n1 = 0, n2 = 0, n3 = 0, digits1 = 0, digits2 = 0, digits3 = 0;
    if (!scanner.ScanNumber(n1, digits1) || !scanner.ScanChar(settings.DateSeparator) ||
        !scanner.ScanNumber(n2, digits2)) {
        return false;
    }
    const TDateOrder order = GetDateOrder(settings.ShortDateFormat);
    // Without a second separator the text holds two numbers and the current year is assumed. Only
    // a day-first order swaps them; year-first reads month then day, like month-first.
    if (!scanner.ScanChar(settings.DateSeparator)) {
        year = CurrentYear();
        month = order == TDateOrder::doDMY ? n2 : n1;
        day = order == TDateOrder::doDMY ? n1 : n2;
        return true;
    }
    if (!scanner.ScanNumber(n3, digits3)) {
        return false;
    }
    Integer yearDigits = digits3;
    switch (order) {
    case TDateOrder::doMDY:
        year = n3, month = n1, day = n2;
        break;
    case TDateOrder::doDMY:
        year = n3, month = n2, day = n1;
        break;
    case TDateOrder::doYMD:
        year = n1, month = n2, day = n3, yearDigits = digits1;
        break;
    }
    // The count of digits typed decides, not the value: "24" is expanded to a full year, while
    // "0024" stays year 24. Month and day ranges are checked later by TryEncodeDate.
    if (yearDigits <= 2) {
        year = ExpandTwoDigitYear(year);
    }
    return true;
}

// Reads an AM/PM marker after the time: 0 for none, 1 for AM, 2 for PM.
int ScanAmPm(TDateTimeScanner &scanner, const TFormatSettings &settings) {
    // The configured strings are tried first, then the longer marker before the single letter. If
    // "A" came before "AM", the leftover "M" would make AtEnd reject the text.
    const std::u16string_view am[] = {settings.TimeAMString, u"AM", u"A"};
    const std::u16string_view pm[] = {settings.TimePMString, u"PM", u"P"};
    for (size_t i = 0; i < 3; ++i) {
        if (!am[i].empty() && scanner.ScanWord(am[i])) {
            return 1;
        }
        if (!pm[i].empty() && scanner.ScanWord(pm[i])) {
            return 2;
        }
    }
    return 0;
}

bool ScanTimeParts(TDateTimeScanner &scanner, const TFormatSettings &settings, Integer &hour,
                   Integer &min, Integer &sec, Integer &msec) {
    Integer digits = 0;
    min = sec = msec = 0;
    if (!scanner.ScanNumber(hour, digits)) {
        return false;
    }
    const bool hasMinutes = scanner.ScanChar(settings.TimeSeparator);
    if (hasMinutes) {
        if (!scanner.ScanNumber(min, digits)) {
            return false;
        }
        if (scanner.ScanChar(settings.TimeSeparator)) {
            if (!scanner.ScanNumber(sec, digits)) {
                return false;
            }
            if (scanner.ScanChar(settings.DecimalSeparator) && !scanner.ScanNumber(msec, digits)) {
                return false;
            }
        }
    }
    const int amPm = ScanAmPm(scanner, settings);
    if (amPm != 0) {
        // With a marker the hour must be on the 12-hour clock, so "0 AM" and "13 PM" are refused.
        if (hour < 1 || hour > 12) {
            return false;
        }
        // The remainder turns 12 into 0 before the afternoon offset is added: 12 AM is 0, 12 PM is
        // 12 and 7 PM is 19.
        hour = hour % 12 + (amPm == 2 ? 12 : 0);
    }
    // A bare number is not accepted as a time; "7" fails, while "7:00" and "7 PM" pass.
    return hasMinutes || amPm != 0;
}

// Must be checked before narrowing to Word, as a cast of 65537 would wrap to 1 and look valid.
bool FitsWord(Integer value) {
    return value >= 0 && value <= 0xFFFF;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Encoding and decoding

bool IsLeapYear(Word year) {
    // Century years are leap years only when divisible by 400: 2000 is one, 1900 is not.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

Word DaysInAMonth(Word year, Word month) {
    // A month outside 1 to 12 has 0 days, which also keeps the table index in range.
    if (month < 1 || month > 12) {
        return 0;
    }
    return MonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

// Writes date only on success. The month test comes before the day test, and the year limits match
// the range that DayNumberToCivil can turn back into a date.
bool TryEncodeDate(Word year, Word month, Word day, TDateTime &date) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInAMonth(year, month)) {
        return false;
    }
    // Moves the origin from 0001-01-01 to day 0 of TDateTime, so earlier dates become negative.
    date = static_cast<TDateTime>(CivilToDayNumber(year, month, day) - DateDelta);
    return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
    TDateTime date = 0;
    if (!TryEncodeDate(year, month, day, date)) {
        throw EConvertError("Invalid argument to date encode");
    }
    return date;
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime &time) {
    if (hour >= HoursPerDay || min >= 60 || sec >= 60 || msec >= 1000) {
        return false;
    }
    // The largest result, for 23:59:59.999, is 86399999 and fits a 32-bit integer. Converting to
    // TDateTime before the division keeps the fraction: 06:00 gives 21600000 ms and thus 0.25.
    const Integer ms = ((hour * 60 + min) * 60 + sec) * 1000 + msec;
    time = static_cast<TDateTime>(ms) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
    TDateTime time = 0;
    if (!TryEncodeTime(hour, min, sec, msec, time)) {
        throw EConvertError("Invalid argument to time encode");
    }
    return time;
}

bool TryEncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec,
                       TDateTime &value) {
    TDateTime date = 0, time = 0;
    // Both parts go into locals first, so value is unchanged when either one is invalid.
    if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, min, sec, msec, time)) {
        return false;
    }
    value = CombineDateAndTime(date, time);
    return true;
}

TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec,
                         Word msec) {
    // Unlike TryEncodeDateTime, an invalid part surfaces here as the EConvertError thrown by
    // EncodeDate or EncodeTime.
    return CombineDateAndTime(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

void DecodeDate(TDateTime value, Word &year, Word &month, Word &day) {
    Int64 serialDay = 0;
    Integer msOfDay = 0;
    if (!SplitDateTime(value, serialDay, msOfDay) ||
        !DayNumberToCivil(serialDay + DateDelta, year, month, day)) {
        // All three being zero marks a value with no date in years 1 to 9999; no valid date
        // decodes to that.
        year = month = day = 0;
    }
}

void DecodeTime(TDateTime value, Word &hour, Word &min, Word &sec, Word &msec) {
    Int64 serialDay = 0;
    Integer ms = 0;
    // The result can be ignored because ms starts at 0, so a value that cannot be split decodes as
    // 00:00:00.000.
    SplitDateTime(value, serialDay, ms);
    hour = static_cast<Word>(ms / 3600000);
    min = static_cast<Word>(ms / 60000 % 60);
    sec = static_cast<Word>(ms / 1000 % 60);
    msec = static_cast<Word>(ms % 1000);
}

void DecodeDateTime(TDateTime value, Word &year, Word &month, Word &day, Word &hour, Word &min,
                    Word &sec, Word &msec) {
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, min, sec, msec);
}

// Returns 1 for Sunday to 7 for Saturday. Adding 13 keeps the sum positive for days before day 0:
// day -1 gives (-1 + 13) % 7 + 1 = 6, a Friday, and day 1 gives 14 % 7 + 1 = 1, a Sunday.
Word DayOfWeek(TDateTime value) {
    Int64 serialDay = 0;
    Integer msOfDay = 0;
    SplitDateTime(value, serialDay, msOfDay);
    // Day 0, 1899-12-30, was a Saturday.
    return static_cast<Word>((serialDay % 7 + 13) % 7 + 1);
}

// ---------------------------------------------------------------------------------------------
// Clock and spans

TDateTime Now() {
    timespec now{};
    // Seconds and nanoseconds come from a single reading, so the milliseconds added below belong
    // to the same second.
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    // A leap second shows as second 60; it is folded into second 59.
    return EncodeDateTime(static_cast<Word>(local.tm_year + 1900),
                          static_cast<Word>(local.tm_mon + 1), static_cast<Word>(local.tm_mday),
                          static_cast<Word>(local.tm_hour), static_cast<Word>(local.tm_min),
                          static_cast<Word>(std::min(local.tm_sec, 59)),
                          static_cast<Word>(now.tv_nsec / 1000000));
}

TDateTime Date() {
    // Truncation towards zero removes the time on both sides of day 0, whereas floor would move a
    // negative value with a fraction to the day before.
    return std::trunc(Now());
}

TDateTime Time() {
    // The clock is read once and the value reused; two readings could fall on either side of
    // midnight and give a wrong difference.
    const TDateTime now = Now();
    return now - std::trunc(now);
}

// Counts whole spans of 365.25 days, not calendar anniversaries, so 365 days give 0 and 366 give
// 1. The order of the arguments does not matter.
Integer YearsBetween(TDateTime aNow, TDateTime aThen) {
    const Int64 span = std::llabs(DateTimeToMilliseconds(aNow) - DateTimeToMilliseconds(aThen));
    return static_cast<Integer>(span / MSecsPerAverageYear);
}

// ---------------------------------------------------------------------------------------------
// Text

UnicodeString FormatDateTime(std::u16string_view format, TDateTime value,
                             const TFormatSettings &settings) {
    // The temporary formatter lives until the end of this statement, so its reference to settings
    // stays valid throughout Run.
    return TDateTimeFormatter(value, settings).Run(format);
}

UnicodeString FormatDateTime(std::u16string_view format, TDateTime value) {
    return FormatDateTime(format, value, FormatSettings());
}

UnicodeString DateToStr(TDateTime value, const TFormatSettings &settings) {
    // Five letters select the short date format of the settings.
    return FormatDateTime(u"ddddd", value, settings);
}

UnicodeString DateToStr(TDateTime value) {
    return DateToStr(value, FormatSettings());
}

UnicodeString TimeToStr(TDateTime value, const TFormatSettings &settings) {
    // Two letters select the long time format; a single "t" would select the short one.
    return FormatDateTime(u"tt", value, settings);
}

UnicodeString TimeToStr(TDateTime value) {
    return TimeToStr(value, FormatSettings());
}

UnicodeString DateTimeToStr(TDateTime value, const TFormatSettings &settings) {
    return FormatDateTime(u"c", value, settings);
}

UnicodeString DateTimeToStr(TDateTime value) {
    return DateTimeToStr(value, FormatSettings());
}

bool TryStrToDate(std::u16string_view text, TDateTime &value, const TFormatSettings &settings) {
    TDateTimeScanner scanner(text);
    Integer year = 0, month = 0, day = 0;
    // The whole text must be used up, so a date followed by a time is refused. On failure value
    // keeps what the caller had in it.
    if (!ScanDateParts(scanner, settings, year, month, day) || !scanner.AtEnd() ||
        !FitsWord(year) || !FitsWord(month) || !FitsWord(day)) {
        return false;
    }
    return TryEncodeDate(static_cast<Word>(year), static_cast<Word>(month), static_cast<Word>(day),
                         value);
}

bool TryStrToDate(std::u16string_view text, TDateTime &value) {
    return TryStrToDate(text, value, FormatSettings());
}

TDateTime StrToDate(std::u16string_view text, const TFormatSettings &settings) {
    TDateTime value = 0;
    if (!TryStrToDate(text, value, settings)) {
        throw EConvertError(Message("'", text, "' is not a valid date"));
    }
    return value;
}

TDateTime StrToDate(std::u16string_view text) {
    return StrToDate(text, FormatSettings());
}

TDateTime StrToDateDef(std::u16string_view text, TDateTime def, const TFormatSettings &settings) {
    TDateTime value = 0;
    // Any text that TryStrToDate refuses, including an empty one, yields def instead of an
    // exception.
    return TryStrToDate(text, value, settings) ? value : def;
}

TDateTime StrToDateDef(std::u16string_view text, TDateTime def) {
    return StrToDateDef(text, def, FormatSettings());
}

bool TryStrToTime(std::u16string_view text, TDateTime &value, const TFormatSettings &settings) {
    TDateTimeScanner scanner(text);
    Integer hour = 0, min = 0, sec = 0, msec = 0;
    if (!ScanTimeParts(scanner, settings, hour, min, sec, msec) || !scanner.AtEnd()) {
        return false;
    }
    // TryEncodeTime has the final say on ranges, so "24:00" scans correctly but is still refused.
    return FitsWord(hour) && FitsWord(min) && FitsWord(sec) && FitsWord(msec) &&
           TryEncodeTime(static_cast<Word>(hour), static_cast<Word>(min), static_cast<Word>(sec),
                         static_cast<Word>(msec), value);
}

bool TryStrToTime(std::u16string_view text, TDateTime &value) {
    return TryStrToTime(text, value, FormatSettings());
}

TDateTime StrToTime(std::u16string_view text, const TFormatSettings &settings) {
    TDateTime value = 0;
    if (!TryStrToTime(text, value, settings)) {
        throw EConvertError(Message("'", text, "' is not a valid time"));
    }
    return value;
}

TDateTime StrToTime(std::u16string_view text) {
    return StrToTime(text, FormatSettings());
}

} // namespace rtl
