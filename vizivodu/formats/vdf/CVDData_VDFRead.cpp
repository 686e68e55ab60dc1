// The native-format reader of a document: line framing, header parsing, document records,
// checkpoints, text items and the items' own lines.
//
// The whole remaining stream is read into one buffer and cut into lines in place. Every count,
// length and index read is checked before it is used; a bad one fails the read.
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDDocParams_p.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDReadProgress.h"
#include "vizivodu/formats/vdf/VDFHelpers.h"
#include "vizivodu/formats/vdf/VDFReader_p.h"
#include "vizivodu/layout/formatting/VDBack.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringList.h"

#include <cstring>

namespace vizivodu {

using namespace docparams;

namespace {

// Ends a line of UTF-16 text. In such lines CR and LF are ordinary characters, so NextUnicodeLine
// looks only for this unit or a zero one.
constexpr char16_t kParagraphSeparator = 0x2029;

} // namespace

// Points at FFileUnits of the reader whose Run is active on this thread. A reader constructed
// meanwhile takes its units from here, which go before those of the style sheet.
thread_local const int32_t *VDFEnclosingUnits = nullptr;

TVDFReader::TVDFReader(TCustomVDData &data, std::string buffer, const TVDFReadSettings &settings)
    : FData(data), FBuffer(std::move(buffer)), FSettings(settings), FIndex(settings.Index) {
    if (VDFEnclosingUnits != nullptr) {
        FFileUnits = *VDFEnclosingUnits;
    } else if (data.State.Contains(vdstLoadingAsSubDoc)) {
        // Read on its own, a sub-document was still written by a document of this sheet.
        FFileUnits = static_cast<int32_t>(data.GetVDStyle()->GetUnits());
    }
    // The extra NUL lies just outside FEnd. It gives NextTextLine a byte to overwrite when the
    // last line has no ending.
    FBuffer.push_back('\0');
    FPos = 0;
    FEnd = FBuffer.size() - 1;
    InitStyleReading();
    // Read at the end outside editing, the checkpoint that waits after the document's last
    // item is the first item's read.
    if (!settings.Trial && !settings.EditFlag && settings.Index == data.ItemCount() &&
        data.NotAddedCP != nullptr) {
        // Ownership moves from the document to this reader. The document's pointer is cleared and
        // its count lowered at once, so the checkpoint is neither held nor counted twice.
        FPendingCP.reset(data.NotAddedCP);
        data.NotAddedCP = nullptr;
        --data.CPCount;
        FPendingCPIsDocuments = true;
    }
}

// Ends the style mappings if InitStyleReading obtained shared maps from the document; with the
// reader's own maps there is nothing to give back.
TVDFReader::~TVDFReader() {
    DoneStyleReading();
}

// Cuts a line at CR, LF, NUL or the end of the buffer. For "ab\r\ncd" it yields "ab", moves FPos
// to 4 and sets FLastCrLf. It returns false only when nothing is left, so an empty line is still a
// line.
bool TVDFReader::NextTextLine(std::string_view &line) {
    FLineStart = FPos;
    if (FPos >= FEnd) {
        return false;
    }
    size_t stop = FPos;
    while (stop < FEnd && FBuffer[stop] != '\r' && FBuffer[stop] != '\n' && FBuffer[stop] != '\0') {
        ++stop;
    }
    // Header lines are parsed as NUL-terminated text: the line ending is overwritten.
    line = std::string_view(FBuffer.data() + FPos, stop - FPos);
    size_t next = stop;
    bool cr = false;
    bool lf = false;
    if (next < FEnd && FBuffer[next] == '\r') {
        cr = true;
        ++next;
    }
    if (next < FEnd && FBuffer[next] == '\n') {
        lf = true;
        ++next;
    }
    if (next == stop && stop < FEnd) {
        ++next; // a NUL ends the line and is skipped
    }
    // Only a full CR LF sets this. NextBinaryLine and the first Unicode line refuse to start after
    // any other ending.
    FLastCrLf = cr && lf;
    // Must come after the ending has been examined, because it overwrites the ending's first byte.
    FBuffer[stop] = '\0';
    FPos = next;
    return true;
}

// A binary line is a 4-byte length in the machine's byte order followed by that many raw bytes, so
// a length of 5 moves FPos by 9. The view is not NUL-terminated, and on failure FPos stays where
// it was.
bool TVDFReader::NextBinaryLine(std::string_view &line) {
    FLineStart = FPos;
    if (!FLastCrLf || FEnd - FPos < 4) {
        return false;
    }
    int32_t length = 0;
    std::memcpy(&length, FBuffer.data() + FPos, 4);
    // The sign is tested before the cast, which would turn a negative length into a huge one.
    // Subtracting 4 cannot wrap, since at least 4 bytes are known to remain.
    if (length < 0 || static_cast<size_t>(length) > FEnd - FPos - 4) {
        return false;
    }
    line = std::string_view(FBuffer.data() + FPos + 4, static_cast<size_t>(length));
    FPos += 4 + static_cast<size_t>(length);
    FLastCrLf = false;
    return true;
}

// Steps through two-byte units, copied out with memcpy because the text may start at an odd
// address. "AB" and a separator give a 4-byte view and move FPos by 6. The separator is consumed,
// while a zero unit is left in place.
bool TVDFReader::NextUnicodeLine(std::string_view &line) {
    FLineStart = FPos;
    size_t stop = FPos;
    while (FEnd - stop >= 2) {
        char16_t c = 0;
        std::memcpy(&c, FBuffer.data() + stop, 2);
        if (c == kParagraphSeparator || c == 0) {
            break;
        }
        stop += 2;
    }
    line = std::string_view(FBuffer.data() + FPos, stop - FPos);
    FPos = stop;
    if (FEnd - FPos >= 2) {
        char16_t c = 0;
        std::memcpy(&c, FBuffer.data() + FPos, 2);
        if (c == kParagraphSeparator) {
            FPos += 2;
        }
    }
    if (FEnd - FPos == 1) {
        FPos = FEnd; // an odd byte at the end belongs to no code unit
    }
    FLastCrLf = false;
    return true;
}

bool TVDFReader::NextDataLine(std::string_view &line) {
    if (FHeader.ReadType == 2 && FHeader.DataRead == FHeader.DataCount - 1) {
        return NextBinaryLine(line);
    }
    if (FUnicodeLines) {
        // Checked for the first line only, as it follows the header's own ending. Later lines
        // follow a separator, and NextUnicodeLine has cleared the flag by then.
        if (FHeader.DataRead == 0 && !FLastCrLf) {
            return false;
        }
        // NextUnicodeLine would return an empty line here, so running out of data has to be caught
        // before the call.
        if (FPos >= FEnd) {
            return false;
        }
        return NextUnicodeLine(line);
    }
    return NextTextLine(line);
}

// Alternates between one header and its DataCount lines, as FState directs. The stream may end
// only where a header is due; ending among data lines fails the read.
bool TVDFReader::Run() {
    // A pointer rather than a copy, so a nested reader sees any change made to FFileUnits before
    // it is constructed.
    const rtl::TValueScope<const int32_t *> units(VDFEnclosingUnits, &FFileUnits);
    // A sub-document's read is part of its document's.
    TVDReadProgress progress(FData, vdloVDFRead, FEnd, 0,
                             !FData.State.Contains(vdstLoadingAsSubDoc) && !FSettings.Trial);
    const rtl::TScopeFinally ending([&] { progress.End(); });
    std::string_view line;
    while (true) {
        progress.At(FPos);
        // An exception leaves the line being read as the place of the failure.
        FFailAt = FLineStart;
        if (FState == rstHeader) {
            if (!NextTextLine(line)) {
                return true;
            }
            FFailAt = FLineStart;
            if (!ParseHeader(line.data())) {
                return false;
            }
            continue;
        }
        if (!NextDataLine(line)) {
            FFailAt = FPos;
            return false;
        }
        FFailAt = FLineStart;
        if (!DataLine(line)) {
            return false;
        }
    }
}

// Turns a style number of the file into one of the sheet. With a map of {4, 7}, number 1 becomes 7
// and is then checked against the sheet's count, while number 2 has no entry. A failed number
// gives a warning, then becomes 0 or fails the read, depending on the options. Named styles and
// StyleNoParaDefault bypass the map.
bool TVDFReader::CheckTextStyle(int32_t &styleNo, bool named) {
    if (named || styleNo == StyleNoParaDefault) {
        return true;
    }
    const int32_t count = FData.GetVDStyle()->GetTextStyles().GetCount();
    if (MapTextStyle(styleNo) && styleNo >= 0 && styleNo < count) {
        return true;
    }
    AddWarning(vdfwConvUnknownStyles);
    if (FData.GetVDFOptions().Contains(vdfoConvUnknownStylesToZero)) {
        styleNo = 0;
        return true;
    }
    return false;
}

// Stricter than CheckTextStyle: a number outside a non-empty map fails at once, without a warning
// or the fallback to 0. The value -1 is accepted and is not mapped.
bool TVDFReader::CheckParaStyle(int32_t &paraNo) {
    if (!MapParaStyle(paraNo)) {
        return false; // beyond the paragraph styles the file gave
    }
    const int32_t count = FData.GetVDStyle()->GetParaStyles().GetCount();
    if (paraNo >= -1 && paraNo < count) {
        return true;
    }
    AddWarning(vdfwConvUnknownStyles);
    if (FData.GetVDFOptions().Contains(vdfoConvUnknownStylesToZero)) {
        paraNo = 0;
        return true;
    }
    return false;
}

void TVDFReader::AddWarning(TVDFWarning warning) {
    TVDFWarnings warnings = FData.GetVDFWarnings();
    warnings.Include(warning);
    FData.SetVDFWarnings(warnings);
}

// Reads the fields that follow the style in every header but the version's: line count, paragraph
// style, options if the version has them, read type and tag. The order is that of the file, and p
// is left at the fields particular to the kind.
bool TVDFReader::ParseCommonFields(const char *&p) {
    const TVDStyle &style = *FData.GetVDStyle();
    const bool utf8 = FHeader.UTF8Strings;
    bool named = false;
    // Bounds the count by the bytes left plus one, the extra one allowing for an empty last line.
    // With 10 bytes left, 11 lines pass and 12 do not.
    if (!VDFReadInteger(p, FHeader.DataCount) || FHeader.DataCount < 0 ||
        static_cast<size_t>(FHeader.DataCount) > FEnd - FPos + 1) {
        return false;
    }
    if (!VDFReadParaStyleRef(style, p, FHeader.ParaNo, named, utf8)) {
        return false;
    }
    if (!named && !CheckParaStyle(FHeader.ParaNo)) {
        return false;
    }
    // Cleared first, so that a header without an options field does not inherit those of the
    // record before.
    FHeader.Options = {};
    if (FHeader.Version >= 1 && FHeader.SubVersion >= 2) {
        int32_t options = 0;
        if (!VDFReadInteger(p, options)) {
            return false;
        }
        FHeader.Options = TVDItemOptions::FromBits(static_cast<uint8_t>(options & 0x3F));
    }
    if (!VDFReadInteger(p, FHeader.ReadType)) {
        return false;
    }
    // True for versions 1.3 and 2.0, false for 1.2.
    const bool quoted = FHeader.Version > 1 || FHeader.SubVersion > 2;
    return VDFReadOptionalString(p, false, quoted, utf8, FHeader.Tag);
}

// Parses one header and decides what its data lines will be. The per-record fields are reset
// first, but Version, SubVersion and UTF8Strings carry over, since they govern how all later
// headers are read.
bool TVDFReader::ParseHeader(const char *p) {
    FHeader.DataRead = 0;
    FHeader.ReadType = 0;
    FUnicodeLines = false;
    FItem.reset();
    bool named = false;
    if (!VDFReadTextStyleRef(*FData.GetVDStyle(), p, FHeader.StyleNo, named, FHeader.UTF8Strings)) {
        return false;
    }
    // The version record has none of the common fields, so it leaves before they are parsed.
    // FState stays at rstHeader.
    if (FHeader.StyleNo == -8) {
        return ParseVersion(p);
    }
    if (!ParseCommonFields(p)) {
        return false;
    }
    bool ok = true;
    switch (FHeader.StyleNo) {
    case -9:
        ok = VDFReadInteger(p, FHeader.ExtraValue);
        if (ok) {
            DocumentHeader();
        }
        break;
    case -7:
        ok = ParseBackgroundHeader(p);
        break;
    case -2:
        ok = ParseCheckpointHeader(p);
        break;
    default:
        ok = FHeader.StyleNo >= 0 ? ParseTextHeader(p, named) : ParseItemHeader(p);
        break;
    }
    if (!ok) {
        return false;
    }
    // Lines of an unregistered kind, or of an item that does not ask for them, are still framed
    // and counted under rstSkip; otherwise the next header could not be found.
    if (FHeader.DataCount > 0) {
        const bool known = FHeader.StyleNo >= 0 || FHeader.StyleNo == -9 || FHeader.StyleNo == -7 ||
                           FHeader.StyleNo == -2 ||
                           (FItem && FItem->GetBoolValue(vdbpRequiresVDFLines));
        FState = known ? rstData : rstSkip;
    } else {
        // DataLine finishes an item after its last line. Without lines it is never called, so the
        // item is finished here.
        FinishNonTextItem();
    }
    return true;
}

bool TVDFReader::ParseVersion(const char *p) {
    int32_t version = 0;
    int32_t subVersion = 0;
    if (!VDFReadInteger(p, version) || !VDFReadInteger(p, subVersion)) {
        return false;
    }
    FHeader.Version = version;
    FHeader.SubVersion = subVersion;
    int32_t utf8 = 0;
    // The UTF-8 field is optional: if it is missing, the header is still valid and the flag keeps
    // its value.
    if (VDFReadInteger(p, utf8) && utf8 > 0) {
        FHeader.UTF8Strings = true;
    }
    FHeader.DataCount = 0;
    return true;
}

// Both numbers are read even when the background is not wanted. They are applied only for a
// whole-document load with vdfoLoadBack set and a background to fill.
bool TVDFReader::ParseBackgroundHeader(const char *&p) {
    int32_t style = 0;
    int32_t color = 0;
    if (!VDFReadInteger(p, style) || !VDFReadInteger(p, color)) {
        return false;
    }
    if (FSettings.WholeDocument && FData.GetVDFOptions().Contains(vdfoLoadBack) &&
        FSettings.Background != nullptr) {
        if (style < 0 || style > static_cast<int32_t>(bsBottomRight)) {
            return false;
        }
        *FSettings.Color = static_cast<uint32_t>(color);
        FSettings.Background->Style = static_cast<TBackgroundStyle>(style);
        // Drops the previous picture now, as the record may bring none; BackgroundLine assigns the
        // new one.
        FSettings.Background->FreeImage();
    }
    return true;
}

// Both flags may be absent and then count as false. They wait in FHeader until CheckpointLine
// creates the checkpoint.
bool TVDFReader::ParseCheckpointHeader(const char *&p) {
    int32_t raiseEvent = 0;
    int32_t persistent = 0;
    if (*p != '\0') {
        VDFReadInteger(p, raiseEvent);
    }
    if (*p != '\0') {
        VDFReadInteger(p, persistent);
    }
    FHeader.RaiseEvent = raiseEvent != 0;
    FHeader.PersistentCheckpoint = persistent != 0;
    FHeader.CheckPointTag = FHeader.Tag;
    return true;
}

bool TVDFReader::ParseTextHeader(const char *&p, bool named) {
    // Comes before the item is created, because the check may replace StyleNo with the mapped
    // number.
    if (!CheckTextStyle(FHeader.StyleNo, named)) {
        return false;
    }
    FTextTemplate = CreateItemForStyleNo(FHeader.StyleNo, &FData);
    bool assNamed = false;
    if (!FTextTemplate->ReadVDFHeaderTail(p, &FData, FHeader.UTF8Strings, assNamed)) {
        return false;
    }
    // ReadType 3 keeps the ordinary text framing even if the Unicode option is set.
    FUnicodeLines = FHeader.Options.Contains(vdioUnicode) && FHeader.ReadType != 3;
    return true;
}

bool TVDFReader::ParseItemHeader(const char *&p) {
    FItem = CreateItemForStyleNo(FHeader.StyleNo, &FData);
    if (!FItem) {
        return true; // a kind nobody registered: its lines are skipped
    }
    FItem->BeforeLoading(vdlfVDF);
    FItem->ItemOptions = FHeader.Options;
    FItem->Tag = FHeader.Tag; // a hot picture's or a hotspot's is its link's target
    FHeader.AssociatedTextStyleNameUsed = false;
    return FItem->ReadVDFHeaderTail(p, &FData, FHeader.UTF8Strings,
                                    FHeader.AssociatedTextStyleNameUsed);
}

// Hands a line to the reader of its record's kind, then counts it. Skipped lines are counted too,
// and reaching DataCount returns the loop in Run to headers.
bool TVDFReader::DataLine(std::string_view line) {
    bool ok = true;
    const int32_t lineNo = FHeader.DataRead;
    if (FState == rstData) {
        switch (FHeader.StyleNo) {
        case -9:
            ok = DocumentLine(line, lineNo);
            break;
        case -7:
            ok = BackgroundLine(line, lineNo);
            break;
        case -2:
            ok = CheckpointLine(line);
            break;
        default:
            ok = FHeader.StyleNo >= 0 ? TextLine(line) : ItemLine(line, lineNo);
            break;
        }
    }
    if (!ok) {
        return false;
    }
    if (++FHeader.DataRead >= FHeader.DataCount) {
        if (FHeader.StyleNo < 0 && FHeader.StyleNo != -9 && FHeader.StyleNo != -7 &&
            FHeader.StyleNo != -2) {
            FinishNonTextItem();
        }
        FState = rstHeader;
        FUnicodeLines = false;
    }
    return true;
}

// The item works on local copies of the mode, state and read type. Only a change to rstSkip is
// taken over: the remaining lines are then passed over, but the item is still finished after the
// last one.
bool TVDFReader::ItemLine(std::string_view line, int32_t lineNo) {
    int32_t readType = FHeader.ReadType;
    TVDFReadMode mode = rmText;
    TVDFReadState state = FState;
    std::string text(line);
    const bool ok =
        FItem->ReadVDFLine(text, &FData, readType, lineNo, FHeader.DataCount, FHeader.Name, mode,
                           state, FHeader.UTF8Strings, FHeader.AssociatedTextStyleNameUsed);
    if (ok && state == rstSkip) {
        FState = rstSkip;
    }
    return ok;
}

bool TVDFReader::CheckpointLine(std::string_view line) {
    // The first checkpoint wins. One already pending, including one taken from the document by the
    // constructor, is not replaced, and further lines are accepted without effect.
    if (!FPendingCP) {
        FPendingCP = std::make_unique<TVDCPInfo>();
        FPendingCP->Name = VDFDecodeString(line, FHeader.UTF8Strings);
        FPendingCP->Tag = FHeader.CheckPointTag;
        FPendingCP->RaiseEvent = FHeader.RaiseEvent;
        FPendingCP->Persistent = FHeader.PersistentCheckpoint;
    }
    return true;
}

bool TVDFReader::BackgroundLine(std::string_view line, int32_t lineNo) {
    if (lineNo != 1) {
        return true;
    }
    std::string bytes;
    if (FHeader.ReadType == 2) {
        bytes = std::string(line);
    } else {
        if (line.size() % 2 != 0) {
            return false;
        }
        bytes = VDFHexToString(line);
        // Each byte takes two digits, so 6 characters must decode to 3 bytes. Any other length
        // means the text was not fully decoded.
        if (bytes.size() * 2 != line.size()) {
            return false;
        }
    }
    if (FSettings.WholeDocument && FData.GetVDFOptions().Contains(vdfoLoadBack) &&
        FSettings.Background != nullptr) {
        auto stream = VDFStringToStream(bytes);
        // A picture that yields no graphic is not an error: the background is left without a new
        // image.
        if (std::unique_ptr<gfx::TGraphic> picture =
                GlobalGraphicHandler->LoadFromStream(*stream)) {
            FSettings.Background->AssignImage(std::move(picture), &FData, nullptr);
        }
    }
    return true;
}

// Applies one "name=value" line. The split is at the first '=', so a value may itself contain that
// sign; a line without one is ignored. Bad enumeration values raise an exception instead of
// returning a failure.
void TVDDocParameters::ReadProperyFromString(std::string_view s, bool utf8) {
    const size_t eq = s.find('=');
    if (eq == std::string_view::npos) {
        return;
    }
    const int32_t index = GetDocParameterIndex(s.substr(0, eq));
    const std::string value(s.substr(eq + 1));
    // The case numbers are positions in kNames, so reordering that table requires changing them
    // too.
    switch (index) {
    case 0:
        return;
    case 1: {
        const int32_t v = ReadInteger(value);
        // Tested as an integer before the cast, so that Units cannot receive a value outside its
        // enumeration.
        if (v < vduInches || v > vduPoints) {
            RaiseInvalidVDF();
        }
        Units = static_cast<TVDUnits>(v);
        return;
    }
    case 2: {
        const int32_t v = ReadInteger(value);
        if (v != poPortrait && v != poLandscape) {
            RaiseInvalidVDF();
        }
        Orientation = static_cast<TPrinterOrientation>(v);
        return;
    }
    case 3:
        ZoomPercent = ReadInteger(value);
        return;
    case 4: {
        const int32_t v = ReadInteger(value);
        if (v < vdzmFullPage || v > vdzmCustom) {
            RaiseInvalidVDF();
        }
        ZoomMode = static_cast<TVDZoomMode>(v);
        return;
    }
    case 13:
        // Any text other than "0" counts as true, even an empty value.
        MirrorMargins = value != "0";
        return;
    case 14:
        FacingPages = value != "0";
        return;
    case 15:
        TitlePage = value != "0";
        return;
    case 16:
        Author = VDFDecodeString(value, utf8);
        return;
    case 17:
        Title = VDFDecodeString(value, utf8);
        return;
    case 18:
        Comments = VDFDecodeString(value, utf8);
        return;
    case 19:
        HTMLAutoSpacing = value != "0";
        return;
    default:
        break;
    }
    const TVDLength number = rtl::StrToFloat(rtl::Utf8ToUtf16(value), PointSettings());
    // The remaining names are lengths. The name is looked up in kLengths, whose entries hold
    // member pointers, so a new length needs a table entry rather than a case of its own.
    for (const TLengthField &f : kLengths) {
        if (f.Name == kNames[index]) {
            this->*f.Field = number;
        }
    }
}

} // namespace vizivodu
