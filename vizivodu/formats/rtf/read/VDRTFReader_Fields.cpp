// The RTF parser's field instructions: SEQ, PAGE, NUMPAGES and DOCPROPERTY Pages reported as
// sequence, page-number and page-count fields, SYMBOL as a character in its font (their
// results then skipped), INCLUDEPICTURE and IMPORT as a picture read from a file beside the
// document.
#include "vizivodu/formats/rtf/read/VDRTFKeywords.h"
#include "vizivodu/formats/rtf/read/VDRTFReader.h"

#include "vizivodu/base/VDFuncs_URL.h"
#include "vizivodu/base/VDGrHandler.h"

#include "platform/gfx/Graphic.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/StrUtils.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <utility>

namespace vizivodu {

namespace {

// The text after the first "\* " of s, else after the first "\*"; empty when there is none.
TVDUnicodeString FormatSwitch(const TVDUnicodeString &s) {
    size_t at = s.find(u"\\* ");
    if (at != TVDUnicodeString::npos) {
        return s.substr(at + 3);
    }
    at = s.find(u"\\*");
    return at == TVDUnicodeString::npos ? TVDUnicodeString() : s.substr(at + 2);
}

TVDRTFSeqType SeqType(const TVDUnicodeString &s) {
    const TVDUnicodeString format = FormatSwitch(s);
    static constexpr std::pair<const char16_t *, TVDRTFSeqType> names[] = {
        {u"alphabetic", rtf_seqLowerAlpha},
        {u"ALPHABETIC", rtf_seqUpperAlpha},
        {u"roman", rtf_seqLowerRoman},
        {u"ROMAN", rtf_seqUpperRoman}};
    for (const auto &[name, type] : names) {
        if (format.starts_with(name)) {
            return type;
        }
    }
    return rtf_seqDecimal;
}

TVDRTFPageNumberType PageNumberType(const TVDUnicodeString &s) {
    const TVDUnicodeString format = FormatSwitch(s);
    static constexpr std::pair<const char16_t *, TVDRTFPageNumberType> names[] = {
        {u"ROMAN", rtf_pntUpperRoman},       {u"roman", rtf_pntLowerRoman},
        {u"ALPHABETIC", rtf_pntUpperAlpha},  {u"alphabetic", rtf_pntLowerAlpha},
        {u"ArabicDash", rtf_pntDecimalDash}, {u"Arabic", rtf_pntDecimal}};
    for (const auto &[name, type] : names) {
        if (format.starts_with(name)) {
            return type;
        }
    }
    return rtf_pntDefault;
}

// The digits after "\r ", as the restart value; false when there are none (or too many).
bool RestartValue(const TVDUnicodeString &s, int32_t &value) {
    const size_t at = s.find(u"\\r ");
    if (at == TVDUnicodeString::npos) {
        return false;
    }
    int64_t v = 0;
    size_t i = at + 3;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9' && i < at + 12; ++i) {
        v = v * 10 + (s[i] - u'0');
    }
    if (i == at + 3 || v > INT32_MAX) {
        return false;
    }
    value = int32_t(v);
    return true;
}

// The file a linked picture names, inside the document's folder: empty for a name that leaves
// the folder ("..", an absolute or network path, a drive letter or any URL) or when there is
// no folder. A document may name any file; reading one outside its own folder would let a
// received document take files of the reader's machine into a document that is sent on.
TVDUnicodeString LinkedPicturePath(const TVDUnicodeString &basePath, TVDUnicodeString name) {
    if (basePath.empty() || name.empty() || name.find(u':') != TVDUnicodeString::npos) {
        return {};
    }
    std::replace(name.begin(), name.end(), u'\\', u'/');
    if (name.starts_with(u"//")) {
        return {};
    }
    if (name.front() == u'/') {
        name.erase(0, 1);
    }
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find(u'/', start), name.size());
        const std::u16string_view part(name.data() + start, end - start);
        if (part == u".." || (end == name.size() && part.empty())) {
            return {};
        }
        start = end + 1;
    }
    TVDUnicodeString path = basePath;
    if (path.back() != u'/' && path.back() != u'\\') {
        path += u'/';
    }
    return path + name;
}

// Only a regular file is read: a device or a pipe of that name could block the read forever.
bool IsRegularFile(const TVDUnicodeString &path) {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(rtl::Utf16ToUtf8(path), ec);
    return !ec && std::filesystem::is_regular_file(status);
}

// Where a linked picture is, as the application is told: a name without ":" follows the
// document's folder (with this platform's separators), any other (a URL, a drive) stands as it
// is.
TVDUnicodeString LinkedPictureLocation(const TVDUnicodeString &basePath, TVDUnicodeString name) {
    const auto isSeparator = [](char16_t c) { return c == u'\\' || c == u'/'; };
    if (!basePath.empty() && isSeparator(basePath.back()) && !name.empty() &&
        isSeparator(name.front())) {
        name.erase(0, 1);
    }
    if (name.find(u':') == TVDUnicodeString::npos) {
        std::replace(name.begin(), name.end(), u'\\', u'/');
        name = basePath + name;
    }
    return FileURLToPath(name);
}

} // namespace

// invalid tells that the application gave its picture for one it could not load.
std::unique_ptr<gfx::TGraphic> TVDRTFReader::LoadLinkedPicture(const TVDUnicodeString &name,
                                                               bool &invalid) {
    invalid = false;
    if (OnImportPicture) {
        std::unique_ptr<gfx::TGraphic> graphic;
        OnImportPicture(*this, LinkedPictureLocation(BasePath, name), graphic, invalid);
        if (graphic) {
            return graphic;
        }
        invalid = false;
    }
    if (!GlobalGraphicHandler) {
        return nullptr;
    }
    const TVDUnicodeString path = LinkedPicturePath(BasePath, name);
    if (path.empty() || !IsRegularFile(path)) {
        return nullptr;
    }
    return GlobalGraphicHandler->LoadFromFile(path);
}

TVDRTFErrorCode TVDRTFReader::IncludePictureField(const TVDUnicodeString &s) {
    TVDUnicodeString name = GetFieldCommandValue(s);
    for (size_t at = name.find(u"\\\\"); at != TVDUnicodeString::npos;
         at = name.find(u"\\\\", at)) {
        name.erase(at, 1);
    }
    std::unique_ptr<gfx::TGraphic> graphic;
    bool invalid = false;
    TVDUnicodeString shown = name;
    try {
        graphic = LoadLinkedPicture(name, invalid);
        if (graphic && graphic->Empty()) {
            graphic.reset();
        }
        const TVDUnicodeString decoded = DecodeURL(name, false);
        if ((!graphic || invalid) && decoded != name) {
            bool secondInvalid = false;
            auto second = LoadLinkedPicture(decoded, secondInvalid);
            if (second && !second->Empty() && (!graphic || !secondInvalid)) {
                graphic = std::move(second);
                invalid = secondInvalid;
                shown = decoded;
            }
        }
        if (!graphic) {
            return rtf_ec_OK; // the field's result stands instead
        }
        if (invalid) {
            // The result may hold the picture as it was last seen; the invalid one stands in
            // only when the result inserts none.
            FInvalidFieldPicture = std::move(graphic);
            return rtf_ec_OK;
        }
        // The application may supply a picture where no graphic handler is set up.
        if (GlobalGraphicHandler) {
            GlobalGraphicHandler->AfterImportGraphic(*graphic);
        }
    } catch (const rtl::Exception &) {
        return rtf_ec_OK;
    }
    SyncTableNesting(true);
    FRTFState.FinalizePara();
    // The picture belongs to a hyperlink around the field, not to this instruction.
    const TVDUnicodeString ownCode = FRTFState.FFieldCode;
    FRTFState.FFieldCode =
        FSaveList.size() > 1 ? FSaveList[FSaveList.size() - 2].FFieldCode : TVDUnicodeString();
    bool inserted = false;
    TVDRTFErrorCode ec = rtf_ec_OK;
    try {
        OnNewPicture(*this, nullptr, graphic, FPosition, LinkedPicturePath(BasePath, shown),
                     inserted);
    } catch (const rtl::Exception &) {
        ec = rtf_ec_Aborted;
    }
    FRTFState.FFieldCode = ownCode;
    FPosition = rtf_ts_ContinuePara;
    FRTFState.FFieldPictureIncluded = true;
    return ec;
}

// The invalid linked picture of the field, reported as a picture from no file; fieldCode is
// the instruction it belongs to (a hyperlink around the field).
TVDRTFErrorCode TVDRTFReader::ReportInvalidFieldPicture(const TVDUnicodeString &fieldCode) {
    std::unique_ptr<gfx::TGraphic> graphic = std::move(FInvalidFieldPicture);
    if (!graphic || !OnNewPicture) {
        return rtf_ec_OK;
    }
    SyncTableNesting(true);
    FRTFState.FinalizePara();
    if (GlobalGraphicHandler) {
        GlobalGraphicHandler->AfterImportGraphic(*graphic);
    }
    const TVDUnicodeString ownCode = std::exchange(FRTFState.FFieldCode, fieldCode);
    bool inserted = false;
    TVDRTFErrorCode ec = rtf_ec_OK;
    try {
        OnNewPicture(*this, nullptr, graphic, FPosition, TVDUnicodeString(), inserted);
    } catch (const rtl::Exception &) {
        ec = rtf_ec_Aborted;
    }
    FRTFState.FFieldCode = ownCode;
    FPosition = rtf_ts_ContinuePara;
    return ec;
}

// The \f font name and \s size of a SYMBOL instruction's rest into cp: false for a font
// name without its quotes (nothing is reported then), rtf_ec_Exception in ec for a size that is
// no number.
bool TVDRTFReader::SymbolSwitches(const TVDUnicodeString &rest, TVDRTFCharProperties &cp,
                                  TVDRTFErrorCode &ec) {
    if (const size_t f = rest.find(u"\\f"); f != TVDUnicodeString::npos) {
        const size_t open = f + 3;
        const size_t close =
            open < rest.size() && rest[open] == u'"' ? rest.find(u'"', open + 1) : rest.npos;
        if (close == TVDUnicodeString::npos) {
            return false;
        }
        cp.FFontName = rest.substr(open + 1, close - open - 1);
    }
    if (const size_t sz = rest.find(u"\\s "); sz != TVDUnicodeString::npos) {
        TVDUnicodeString number = rtl::Trim(rest.substr(sz + 3));
        number = number.substr(0, number.find(u' '));
        std::replace(number.begin(), number.end(), u'.', rtl::FormatSettings().DecimalSeparator);
        double points = 0;
        if (!rtl::TryStrToFloat(number, points) || !std::isfinite(points)) {
            ec = rtf_ec_Exception;
            return false;
        }
        cp.FSizeDouble =
            int32_t(rtl::Round(std::clamp(points * 2, 0.0, double(RTFMaxFontSizeDouble))));
    }
    return true;
}

TVDRTFErrorCode TVDRTFReader::SymbolField(const TVDUnicodeString &s) {
    const TVDUnicodeString rest = rtl::Trim(s.substr(std::min<size_t>(7, s.size())));
    const size_t space = rest.find(u' ');
    if (space == TVDUnicodeString::npos) {
        return rtf_ec_OK;
    }
    int32_t code = 0;
    if (!rtl::TryStrToInt(rest.substr(0, space), code)) {
        return rtf_ec_Exception;
    }
    TVDRTFErrorCode ec = rtf_ec_OK;
    if (!SymbolSwitches(rest, FRTFState.FCharProps, ec)) {
        return ec;
    }
    const bool wide = rest.find(u"\\u") != TVDUnicodeString::npos;
    if (wide && code > 0 && code <= 0xFFFF) {
        const TRTFrds rds = FRTFState.rds;
        for (auto it = FSaveList.rbegin(); it != FSaveList.rend(); ++it) {
            if (it->rds != rdsField && it->rds != rdsFldInst) {
                FRTFState.rds = it->rds;
                break;
            }
        }
        ec = PutWideChar(char16_t(code));
        if (ec == rtf_ec_OK && FRTFState.rds == rdsNorm) {
            ec = FlushPending(true, true);
        }
        FRTFState.rds = rds;
    } else if (!wide && code > 0 && code < 256) {
        ec = PutChar(uint8_t(code), true, true);
        if (ec == rtf_ec_OK) {
            ec = FlushPending(true, true);
        }
    } else {
        return rtf_ec_OK;
    }
    // The result shows the same character: reading it too would show it twice.
    FRTFState.FFieldInserted = true;
    FPosition = rtf_ts_ContinuePara;
    return ec;
}

TVDRTFErrorCode TVDRTFReader::RunFieldInstruction() {
    if (FRTFState.FFieldInserted) {
        return rtf_ec_OK;
    }
    const TVDUnicodeString s = rtl::Trim(FRTFState.FFieldCode);
    const TVDUnicodeString upper = rtl::UpperCase(s);
    const TVDUnicodeString unslashed = upper.starts_with(u"\\") ? upper.substr(1) : upper;
    if ((unslashed.starts_with(u"INCLUDEPICTURE") || unslashed.starts_with(u"IMPORT")) &&
        OnNewPicture) {
        return IncludePictureField(s.starts_with(u"\\") ? s.substr(1) : s);
    }
    if (upper.starts_with(u"SYMBOL")) {
        return SymbolField(s);
    }
    if (upper.starts_with(u"SEQ")) {
        return SeqField(s);
    }
    if (upper.starts_with(u"PAGE")) {
        return PageField(PageNumberType(s.substr(4)), false);
    }
    if (upper.starts_with(u"NUMPAGES")) {
        return PageField(PageNumberType(s.substr(8)), true);
    }
    if (upper.starts_with(u"DOCPROPERTY")) {
        const TVDUnicodeString arg = GetFieldCommandValue(s);
        if (arg == u"Pages") {
            return PageField(rtf_pntDecimal, true);
        }
    }
    return rtf_ec_OK;
}

TVDRTFErrorCode TVDRTFReader::SeqField(const TVDUnicodeString &s) {
    FAfterTableEvent = false;
    int32_t start = 0, len = 0;
    const TVDUnicodeString name = GetFieldCommandValueEx(s, start, len, true);
    const TVDUnicodeString rest = start > 0 ? s.substr(size_t(start - 1 + len)) : s.substr(3);
    int32_t startFrom = 0;
    const bool reset = RestartValue(rest, startFrom);
    if (!OnNewSeq) {
        return rtf_ec_OK;
    }
    FRTFState.FinalizePara();
    try {
        OnNewSeq(*this, FPosition, name, SeqType(rest), reset, startFrom);
    } catch (const rtl::Exception &) {
        return rtf_ec_Aborted;
    }
    FRTFState.FFieldInserted = true;
    FPosition = rtf_ts_ContinuePara;
    return rtf_ec_OK;
}

TVDRTFErrorCode TVDRTFReader::PageField(TVDRTFPageNumberType type, bool count) {
    const auto &handler = count ? OnNewPageCount : OnNewPageNumber;
    if (!handler) {
        return rtf_ec_OK;
    }
    FRTFState.FinalizePara();
    try {
        handler(*this, FPosition, type);
    } catch (const rtl::Exception &) {
        return rtf_ec_Aborted;
    }
    FRTFState.FFieldInserted = true;
    FPosition = rtf_ts_ContinuePara;
    return rtf_ec_OK;
}

} // namespace vizivodu
