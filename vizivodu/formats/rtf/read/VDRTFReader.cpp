// The RTF parser's life cycle, buffered input, tokenizer and group state stack.
#include "vizivodu/formats/rtf/read/VDRTFReader.h"

#include "vizivodu/formats/rtf/read/VDRTFKeywords.h"

#include "vizivodu/base/VDFuncs.h"

#include "platform/gfx/Graphic.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrUtils.h"

#include <algorithm>
#include <array>
#include <limits>

namespace vizivodu {

namespace {
constexpr size_t BufferSize = 4096;
constexpr int64_t ProgressThreshold = 20480;
constexpr int32_t RefillsPerProgressCheck = 500;
// Characters (not bytes) a control word keeps: longer words are no keyword and are cut so
// that a hostile run of letters cannot grow a string without bound.
constexpr size_t MaxKeywordLength = 64;

constexpr bool IsLetter(uint8_t c) {
    return uint8_t((c | 0x20) - 'a') < 26;
}
constexpr bool IsDigit(uint8_t c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsHexDigit(uint8_t c) {
    return IsDigit(c) || uint8_t((c | 0x20) - 'a') < 6;
}
// Of a hex digit.
constexpr uint8_t HexValue(uint8_t c) {
    return IsDigit(c) ? uint8_t(c - '0') : uint8_t((c | 0x20) - 'a' + 10);
}
// Of each byte: its value as a hex digit, 0xFF for none.
constexpr std::array<uint8_t, 256> HexDigitValues = [] {
    std::array<uint8_t, 256> values{};
    for (size_t c = 0; c < values.size(); ++c) {
        values[c] = IsHexDigit(uint8_t(c)) ? HexValue(uint8_t(c)) : 0xFF;
    }
    return values;
}();
// The byte a \'hh escape at p (within end) stands for; -1 when p holds none.
int32_t EscapedByteAt(const uint8_t *p, const uint8_t *end) {
    if (end - p < 4 || p[0] != '\\' || p[1] != '\'') {
        return -1;
    }
    const uint8_t high = HexDigitValues[p[2]], low = HexDigitValues[p[3]];
    return (high | low) > 15 ? -1 : high << 4 | low;
}
// Not one that ParseByte treats apart (line ends, a control word, a group) nor one that PutChar
// does (a tab, an end of text).
constexpr bool IsRunByte(uint8_t c) {
    return c > 13 && c != '\\' && c != '{' && c != '}';
}
} // namespace

void TVDRTFReaderState::Reset() {
    *this = TVDRTFReaderState();
    FCharProps.Reset(0, 0);
}

void TVDRTFReaderState::AssignFrom(TVDRTFReaderState &&source) {
    FDefLanguage = source.FDefLanguage;
    FCharProps = std::move(source.FCharProps);
    FParaProps = std::move(source.FParaProps);
    FSectProps.AssignFrom(source.FSectProps);
    FRowProps = std::move(source.FRowProps);
    FInNote = source.FInNote;
    FCurrentBorderType = source.FCurrentBorderType;
    rds = source.rds;
    ris = source.ris;
    FFieldCode = std::move(source.FFieldCode);
    FFieldInserted = source.FFieldInserted;
    FFieldPictureIncluded = source.FFieldPictureIncluded;
    FHFType = source.FHFType;
}

TVDRTFParaProperties &TVDRTFReaderState::ParaProps() {
    if (FParaProps.use_count() > 1) {
        FParaProps = std::make_shared<TVDRTFParaProperties>(*FParaProps);
    }
    return *FParaProps;
}

void TVDRTFReaderState::FinalizePara() {
    if (Para().NeedsFinalize()) {
        ParaProps().Finalize();
    }
}

TVDRTFRowProperties &TVDRTFReaderState::RowProps() {
    if (!FRowProps) {
        FRowProps = std::make_shared<TVDRTFRowProperties>();
    } else if (FRowProps.use_count() > 1) {
        FRowProps = std::make_shared<TVDRTFRowProperties>(*FRowProps);
    }
    return *FRowProps;
}

TVDRTFReader::TVDRTFReader() = default;

TVDRTFReader::~TVDRTFReader() = default;

void TVDRTFReader::Clear() {
    FTmpString.clear();
    FStyleSheet.Clear();
    FFontTable.Clear();
    FColorTable.Clear();
    FListTable.Clear();
    FListOverrideTable.Clear();
    FMarkerProps.reset();
    FCurPNSecLvl = 0;
    FPicture.reset();
    FObject.reset();
    FInvalidFieldPicture.reset();
    FPictHexHigh = true;
    FSaveList.clear();
    FRTFState.Reset();
    FFirstSection.reset();
    FSectionEnded = false;
    FParagraphJustEnded = false;
    FText.clear();
    FTextW.clear();
    FPosition = rtf_ts_NewPara;
    FUseLastChar = false;
    FCodePage = DefCodePage;
    FSkipNext = 0;
    FGroup = 0;
    FCurrentNestingLevel = 0;
    FNestingOutsideNote = 0;
    FForceEvenEmptyNewLine = false;
    if (PixelsPerInch == 0) {
        PixelsPerInch = GetScreenPixelsPerInchY();
    }
    FShpPictInserted = false;
    FObjectInserted = false;
    FAfterTableEvent = false;
    FWidowOrphanControl = false;
    FSkipDestIfUnk = false;
    FEndingCell = false;
    FcbBin = 0;
    FHexHigh = true;
}

TVDRTFErrorCode TVDRTFReader::ReadFromFile(const rtl::UnicodeString &fileName) {
    std::unique_ptr<rtl::TFileStream> stream;
    try {
        stream =
            std::make_unique<rtl::TFileStream>(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
    } catch (const rtl::Exception &) {
        return rtf_ec_FileOpenError;
    }
    return ReadFromStream(*stream);
}

TVDRTFErrorCode TVDRTFReader::ReadFromStream(rtl::TStream &stream) {
    FStream = &stream;
    TVDRTFErrorCode result = rtf_ec_Exception;
    try {
        FStreamSize = stream.GetSize();
        Clear();
        FInput.assign(BufferSize, 0);
        FInputIndex = FInputLength = 0;
        FCallProgress = FStreamSize > ProgressThreshold && bool(OnProgress);
        if (FCallProgress) {
            OnProgress(*this, vdprtfprStarting, 0);
        }
        FProgress = 0;
        FProgressCounter = RefillsPerProgressCheck;
        result = ParseRTF();
    } catch (const rtl::Exception &) {
        result = rtf_ec_Exception;
    }
    try {
        FStopOffset =
            stream.GetPosition() - int64_t(FInputLength - FInputIndex) - (FUseLastChar ? 1 : 0);
    } catch (const rtl::Exception &) {
        FStopOffset = -1;
    }
    FInput.clear();
    FInput.shrink_to_fit();
    if (FCallProgress) {
        try {
            OnProgress(*this, vdprtfprEnding, 0);
        } catch (const rtl::Exception &) {
            result = rtf_ec_Exception;
        }
    }
    FStream = nullptr;
    return result;
}

bool TVDRTFReader::StreamAtEnd() const {
    return FStream->GetPosition() >= FStreamSize;
}

void TVDRTFReader::RefillBuffer() {
    if (FCallProgress && --FProgressCounter == 0) {
        FProgressCounter = RefillsPerProgressCheck;
        const int32_t percent =
            FStreamSize > 0 ? int32_t(FStream->GetPosition() * 100 / FStreamSize) : 0;
        if (percent != FProgress) {
            FProgress = percent;
            OnProgress(*this, vdprtfprRunning, uint8_t(percent));
        }
    }
    const int32_t got = FStream->Read(FInput.data(), int32_t(BufferSize));
    FInputLength = got > 0 ? size_t(got) : 0;
    FInputIndex = 0;
}

uint8_t TVDRTFReader::GetCharSlow() {
    if (FUseLastChar) {
        FUseLastChar = false;
        return FLastChar;
    }
    if (FInputIndex >= FInputLength) {
        RefillBuffer();
        if (FInputLength == 0) {
            // A stream that shrank under us: read as the end of the input.
            FStreamSize = FStream->GetPosition();
            FLastChar = 0;
            return 0;
        }
    }
    return FInput[FInputIndex++];
}

TVDRTFErrorCode TVDRTFReader::ParseRTF() {
    while (true) {
        if (IsEndOfInput()) {
            return EndOfDocument();
        }
        const uint8_t ch = GetChar();
        if (FGroup < 0) {
            return rtf_ec_StackUnderflow;
        }
        if (FRTFState.ris == risNorm && FSkipNext == 0 && (IsRunByte(ch) || ch == '\\') &&
            IsPlainBodyByte(ch) && AppendBufferedText()) {
            continue;
        }
        if (FRTFState.ris == risBin) {
            if (TVDRTFErrorCode ec = ParseChar(ch); ec != rtf_ec_OK) {
                return ec;
            }
            continue;
        }
        if (ch == '\\') {
            // What ParseByte does with it, without its turn.
            if (TVDRTFErrorCode ec = ReadControlWord(); ec != rtf_ec_OK) {
                return ec;
            }
            continue;
        }
        if (TVDRTFErrorCode ec = ParseByte(ch); ec != rtf_ec_OK) {
            return ec;
        }
        if (ch == '}' && FGroup == 0) {
            return EndOfDocument();
        }
    }
}

TVDRTFErrorCode TVDRTFReader::ParseByte(uint8_t ch) {
    switch (ch) {
    case 13:
    case 10:
        return rtf_ec_OK;
    case '\\':
        return ReadControlWord();
    case '{':
        FSkipNext = 0;
        return PushState();
    case '}':
        FSkipNext = 0;
        return PopState();
    default:
        break;
    }
    if (FRTFState.ris == risNorm) {
        if (FSkipNext > 0) {
            --FSkipNext;
            return rtf_ec_OK;
        }
        return ParseChar(ch);
    }
    if (FRTFState.ris == risHex) {
        return ParseHexDigit(ch);
    }
    return rtf_ec_Assertion;
}

TVDRTFErrorCode TVDRTFReader::ParseHexDigit(uint8_t ch) {
    uint8_t nibble;
    if (IsDigit(ch)) {
        nibble = uint8_t(ch - '0');
    } else if (ch >= 'a' && ch <= 'f') {
        nibble = uint8_t(ch - 'a' + 10);
    } else if (ch >= 'A' && ch <= 'F') {
        nibble = uint8_t(ch - 'A' + 10);
    } else {
        return rtf_ec_InvalidHex;
    }
    if (FHexHigh) {
        FHexValue = uint8_t(nibble << 4);
        FHexHigh = false;
        return rtf_ec_OK;
    }
    const uint8_t value = uint8_t(FHexValue | nibble);
    FHexHigh = true;
    FRTFState.ris = risNorm;
    if (FSkipNext > 0) {
        --FSkipNext;
        return rtf_ec_OK;
    }
    return ParseChar(value);
}

// The byte just taken and the plain text after it in the buffer join the pending run: what
// ParseByte would do with each plain byte, since a plain byte changes nothing that makes the next
// one plain, and what the dispatch of \' and the hex state would do with an escaped plain byte
// when no handler translates control words. False (nothing taken) when the byte taken is the
// backslash of anything else.
bool TVDRTFReader::AppendBufferedText() {
    const uint8_t *const begin = FInput.data() + FInputIndex - 1;
    const uint8_t *const end = FInput.data() + FInputLength;
    const bool escapes = !OnTranslateKeyword;
    // The text is no longer than the bytes it is read from.
    char text[BufferSize];
    size_t length = 0;
    const uint8_t *p = begin;
    int32_t escaped = -1; // the last escaped byte
    while (p < end) {
        if (IsRunByte(*p)) {
            text[length++] = char(*p++);
            continue;
        }
        const int32_t value = escapes ? EscapedByteAt(p, end) : -1;
        if (value <= 13) {
            break;
        }
        text[length++] = char(value);
        escaped = value;
        p += 4;
    }
    if (p == begin) {
        return false;
    }
    if (escaped >= 0) {
        LeaveEscape(uint8_t(escaped));
    }
    FText.append(text, length);
    FInputIndex = size_t(p - FInput.data());
    return true;
}

// The digits of a \' in the buffer, taken as the byte loop would take them (in hex state every
// hex digit goes to ParseHexDigit) without a turn of it for each.
TVDRTFErrorCode TVDRTFReader::ParseBufferedHexDigits() {
    while (FRTFState.ris == risHex && !FUseLastChar && FInputIndex < FInputLength &&
           IsHexDigit(FInput[FInputIndex])) {
        if (FHexHigh && FInputIndex + 1 < FInputLength && IsHexDigit(FInput[FInputIndex + 1])) {
            // A whole pair: ParseHexDigit's two turns at once.
            const uint8_t value =
                uint8_t(HexValue(FInput[FInputIndex]) << 4 | HexValue(FInput[FInputIndex + 1]));
            FInputIndex += 2;
            FHexValue = uint8_t(value & 0xF0);
            FRTFState.ris = risNorm;
            if (FSkipNext > 0) {
                --FSkipNext;
                return rtf_ec_OK;
            }
            return ParseChar(value);
        }
        if (TVDRTFErrorCode ec = ParseHexDigit(FInput[FInputIndex++]); ec != rtf_ec_OK) {
            return ec;
        }
    }
    return rtf_ec_OK;
}

// A control word (after its backslash) whose end lies before end, read at once: the same word,
// parameter and bytes taken as the byte by byte reading below. False when it may go on past end.
bool TVDRTFReader::ScanControlWord(const uint8_t *begin, const uint8_t *end,
                                   TVDRTFControlWord &word) {
    const uint8_t *p = begin;
    while (p < end && IsLetter(*p)) {
        ++p;
    }
    if (p == begin || p == end) {
        return false;
    }
    word.Keyword = std::string_view(reinterpret_cast<const char *>(begin),
                                    std::min(size_t(p - begin), MaxKeywordLength));
    const bool negative = *p == '-';
    if (negative && ++p == end) {
        return false;
    }
    const uint8_t *const digits = p;
    int64_t value = 0;
    bool overflow = false;
    for (; p < end && IsDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        if (value > std::numeric_limits<int32_t>::max()) {
            overflow = true;
            value = 0;
        }
    }
    if (p == end) {
        return false;
    }
    const int32_t param = overflow ? 0 : int32_t(value);
    word.HasParam = p != digits;
    word.Param = negative ? -param : param;
    word.Taken = size_t(p - begin) + (*p == ' ' ? 1 : 0);
    return true;
}

TVDRTFErrorCode TVDRTFReader::ReadControlWord() {
    if (IsEndOfInput()) {
        return rtf_ec_EndOfFile;
    }
    if (TVDRTFControlWord word;
        !FUseLastChar &&
        ScanControlWord(FInput.data() + FInputIndex, FInput.data() + FInputLength, word)) {
        FInputIndex += word.Taken;
        if (IsBodyUnicodeChar(word)) {
            return BodyUnicodeChar(word);
        }
        return DispatchKeyword(word.Keyword, word.Param, word.HasParam);
    }
    uint8_t ch = GetChar();
    if (!IsLetter(ch)) {
        const char symbol = char(ch);
        if (TVDRTFErrorCode ec = DispatchKeyword(std::string_view(&symbol, 1), 0, false);
            ec != rtf_ec_OK) {
            return ec;
        }
        return ParseBufferedHexDigits();
    }
    char keyword[MaxKeywordLength];
    size_t length = 0;
    while (IsLetter(ch)) {
        if (length < MaxKeywordLength) {
            keyword[length++] = char(ch);
        }
        if (IsEndOfInput()) {
            return DispatchKeyword(std::string_view(keyword, length), 0, false);
        }
        ch = GetChar();
    }
    const std::string_view word(keyword, length);
    bool negative = false;
    if (ch == '-') {
        negative = true;
        if (IsEndOfInput()) {
            return DispatchKeyword(word, 0, false);
        }
        ch = GetChar();
    }
    bool fParam = false, overflow = false, atEnd = false;
    int64_t value = 0;
    while (IsDigit(ch)) {
        fParam = true;
        value = value * 10 + (ch - '0');
        if (value > std::numeric_limits<int32_t>::max()) {
            overflow = true;
            value = 0;
        }
        if (IsEndOfInput()) {
            atEnd = true;
            break;
        }
        ch = GetChar();
    }
    int32_t param = overflow ? 0 : int32_t(value);
    if (negative) {
        param = -param;
    }
    if (!atEnd && ch != ' ') {
        UngetChar();
    }
    return DispatchKeyword(word, param, fParam);
}

// A \u of body text that no handler translates: most files write one for every character
// outside their code page.
bool TVDRTFReader::IsBodyUnicodeChar(const TVDRTFControlWord &word) const {
    return word.Keyword.size() == 1 && word.Keyword[0] == 'u' && FRTFState.rds == rdsNorm &&
           !OnTranslateKeyword;
}

// What the dispatch of the word does (\u affects no properties, so nothing is flushed before
// it), then the bytes that stand for the character when they are plain ones in the buffer, as
// the byte loop would skip them.
TVDRTFErrorCode TVDRTFReader::BodyUnicodeChar(const TVDRTFControlWord &word) {
    FSkipDestIfUnk = false;
    if (TVDRTFErrorCode ec = UnicodeChar(word.HasParam ? word.Param : 0); ec != rtf_ec_OK) {
        return ec;
    }
    if (FRTFState.ris == risNorm) {
        FInputIndex =
            size_t(SkipBufferedFallback(FInput.data() + FInputIndex, FInput.data() + FInputLength) -
                   FInput.data());
        AppendBufferedUnicodeChars();
    }
    return rtf_ec_OK;
}

// The bytes that still stand for a \u character (FSkipNext) taken from p on as the byte loop
// would take them: plain bytes, and \' escapes when no handler translates control words.
// Returns where it stopped.
const uint8_t *TVDRTFReader::SkipBufferedFallback(const uint8_t *p, const uint8_t *end) {
    const bool escapes = !OnTranslateKeyword;
    while (FSkipNext > 0) {
        if (p < end && IsRunByte(*p)) {
            ++p;
            --FSkipNext;
            continue;
        }
        const int32_t value = escapes ? EscapedByteAt(p, end) : -1;
        if (value < 0) {
            break;
        }
        LeaveEscape(uint8_t(value));
        p += 4;
        --FSkipNext;
    }
    return p;
}

// The \u words that follow in the buffer, each with the bytes that stand for it, while
// each would only add its character to the pending text: what BodyUnicodeChar does with them.
// A word whose parameter could overflow or whose end is not in the buffer is left to the
// general reading.
void TVDRTFReader::AppendBufferedUnicodeChars() {
    if (FSkipNext != 0 || FRTFState.ris != risNorm || !FText.empty() || !OnNewUnicodeText ||
        (SkipHiddenText && FRTFState.FCharProps.FHidden) ||
        FRTFState.Para().TableLevel() != FCurrentNestingLevel) {
        return;
    }
    const int32_t skip = FRTFState.FCharProps.FSkipAnsiCount;
    const uint8_t *const end = FInput.data() + FInputLength;
    const uint8_t *p = FInput.data() + FInputIndex;
    // Its own scan of \uN, not ScanControlWord: this loop takes most characters of a file
    // written outside its code page.
    constexpr ptrdiff_t MaxDigits = 9; // no overflow
    while (end - p > 2 && p[0] == '\\' && p[1] == 'u') {
        const uint8_t *q = p + 2;
        const bool negative = *q == '-';
        q += negative ? 1 : 0;
        const uint8_t *const digits = q;
        const uint8_t *const last = end - q > MaxDigits ? q + MaxDigits : end;
        int32_t value = 0;
        while (q < last && IsDigit(*q)) {
            value = value * 10 + (*q++ - '0');
        }
        if (q == digits || q == end || IsDigit(*q)) {
            break;
        }
        p = q + (*q == ' ' ? 1 : 0);
        if (const char16_t unit = UnicodeUnit(negative ? -value : value); unit != 0) {
            FTextW.push_back(unit);
        }
        FSkipNext = skip;
        // Most files write one plain byte for a character.
        while (FSkipNext > 0 && p < end && IsRunByte(*p)) {
            ++p;
            --FSkipNext;
        }
        if (FSkipNext > 0) {
            p = SkipBufferedFallback(p, end);
        }
        if (FSkipNext != 0) {
            break;
        }
    }
    FInputIndex = size_t(p - FInput.data());
}

TVDRTFErrorCode TVDRTFReader::EndOfDocument() {
    DoUpdateMarker();
    FColorTable.DeleteLast();
    // Text pending when the input ends inside a group is reported too: nothing read is lost. It
    // is reported before the tables end, in the cell it was read in (reported after, it would
    // open them again, never to end).
    const TVDRTFErrorCode ec =
        FGroup >= 0 && (!FText.empty() || !FTextW.empty()) ? FlushPending(true, true) : rtf_ec_OK;
    // An input that ends inside a note leaves the note's tables and those around it open.
    const int32_t open = FCurrentNestingLevel + (FRTFState.FInNote ? FNestingOutsideNote : 0);
    for (int32_t i = open; i > 0; --i) {
        FireTableEvent(vdf_tbl_TableForcedEnd);
    }
    FCurrentNestingLevel = 0;
    FNestingOutsideNote = 0;
    if (FGroup < 0) {
        return rtf_ec_StackUnderflow;
    }
    return FGroup > 0 ? rtf_ec_UnmatchedBrace : ec;
}

TVDRTFErrorCode TVDRTFReader::PushState() {
    if (FGroup >= MaxGroupDepth) {
        return rtf_ec_StackOverflow;
    }
    FSaveList.push_back(FRTFState);
    FRTFState.ris = risNorm;
    FHexHigh = true;
    ++FGroup;
    if (FRTFState.rds == rdsStyleSheet) {
        TVDRTFStyleSheetEntry &entry = FStyleSheet.Add();
        entry.FNumber = 0;
        entry.FStyleType = rtf_sst_Par;
        FRTFState.rds = rdsStyleSheetEntry;
        FTmpString.clear();
    }
    return rtf_ec_OK;
}

TVDRTFErrorCode TVDRTFReader::PopState() {
    if (FSaveList.empty()) {
        return rtf_ec_StackUnderflow;
    }
    TVDRTFReaderState source = std::move(FSaveList.back());
    FSaveList.pop_back();
    if (FSaveList.empty()) {
        DoUpdateMarker();
        if (OnEndParsing) {
            OnEndParsing(*this);
        }
    }
    if (FRTFState.rds == rdsStyleSheetEntry && source.rds == rdsStyleSheet &&
        FStyleSheet.Count() > 0) {
        auto formatting = std::make_unique<TVDRTFStyleFormatting>();
        formatting->FParaProps = FRTFState.Para();
        // The entry's tab list is closed as a paragraph's is when its text ends.
        formatting->FParaProps.Finalize();
        formatting->FCharProps = FRTFState.FCharProps;
        FStyleSheet.Last().FFormatting = std::move(formatting);
    }
    bool hyperlink = false;
    if (FRTFState.rds == rdsFldInst) {
        hyperlink = IsHyperlinkInstruction(FRTFState.FFieldCode);
        if (hyperlink) {
            source.FFieldCode = FRTFState.FFieldCode;
        }
        source.FFieldInserted = FRTFState.FFieldInserted;
    }
    const bool leavingNote = FRTFState.FInNote && !source.FInNote;
    if (TVDRTFErrorCode ec = PopStateEndDestination(source, leavingNote, hyperlink);
        ec != rtf_ec_OK) {
        return ec;
    }
    const bool hf = FRTFState.FHFType != source.FHFType && FRTFState.FHFType != rtf_hf_MainText;
    if (hf && OnHeaderFooter) {
        CloseTables(0);
        bool supported = true;
        OnHeaderFooter(*this, FRTFState.FHFType, false, supported);
    }
    if (FRTFState.rds == rdsFldInst && FRTFState.FFieldInserted) {
        source.FFieldInserted = true;
    }
    if (FRTFState.rds == rdsFldInst && FRTFState.FFieldPictureIncluded) {
        source.FFieldPictureIncluded = true;
    }
    const bool leavingPN = FRTFState.rds == rdsPN && source.rds != rdsPN;
    FRTFState.AssignFrom(std::move(source));
    if (leavingPN) {
        TakePendingMarker();
    }
    FHexHigh = true;
    if (leavingNote) {
        // The tables around the note were open when it began and still are, whatever the
        // group holding the note changed in the paragraph's nesting.
        CloseTables(FNestingOutsideNote);
        FNestingOutsideNote = 0;
        if (OnNote) {
            OnNote(*this, rtf_ne_End, FPosition);
        }
    }
    --FGroup;
    return rtf_ec_OK;
}

TVDRTFErrorCode TVDRTFReader::PopStateEndDestination(const TVDRTFReaderState &source,
                                                     bool leavingNote, bool hyperlink) {
    if (FRTFState.rds == rdsNorm) {
        TVDRTFErrorCode ec = rtf_ec_OK;
        if (leavingNote) {
            // The note's end ends its last paragraph as a cell's end does: after a table that
            // ends the note (closed first, when the paragraph left it) it is the empty paragraph
            // every note ends with, none of its own.
            SyncTableNesting(true);
            FEndingCell = true;
            ec = PutChar(13, false, false);
            FEndingCell = false;
            FPosition = rtf_ts_ContinuePara;
        } else if (ProcessFinalPar && FSaveList.empty()) {
            ec = PutChar(13, false, false);
        } else {
            ec = FlushPending(false, false);
        }
        if (ec != rtf_ec_OK) {
            return ec;
        }
    }
    const bool nestedInstruction = FRTFState.rds == rdsFldInst && !hyperlink &&
                                   !FRTFState.FFieldCode.empty() &&
                                   FRTFState.FFieldCode != source.FFieldCode;
    if (FRTFState.rds != source.rds || nestedInstruction) {
        return EndDestination(FRTFState.rds, source);
    }
    return rtf_ec_OK;
}

} // namespace vizivodu
