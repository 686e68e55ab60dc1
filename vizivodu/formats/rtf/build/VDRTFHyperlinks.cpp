// HYPERLINK field instructions read from RTF.
#include "vizivodu/formats/rtf/build/VDRTFHyperlinks.h"

#include "vizivodu/base/VDFuncs_URL.h"

#include "platform/rtl/StrUtils.h"

namespace vizivodu {

namespace {

constexpr size_t kKeywordLength = 9; // "HYPERLINK"

// Each pair "\\" and "\"" becomes its second character, once: scanning from the end, the
// character a pair leaves begins no other pair (a network name "\\\\server" written as four
// backslashes chained down to one).
TVDUnicodeString UnescapeTarget(TVDUnicodeString s) {
    for (size_t i = s.size() < 2 ? 0 : s.size() - 1; i-- > 0;) {
        if (s[i] == u'\\' && (s[i + 1] == u'\\' || s[i + 1] == u'"')) {
            s.erase(i, 1);
            if (i == 0) {
                break;
            }
            --i; // the backslash before the pair belongs to no pair with it
        }
    }
    return s;
}

// The argument of a switch at pos: to the next double quote that no backslash precedes when it
// begins with one, else to the next blank; a backslash before a double quote or a backslash is
// dropped. pos ends after it.
TVDUnicodeString SwitchArgument(const TVDUnicodeString &s, size_t &pos) {
    size_t end = 0;
    size_t next = 0;
    size_t start = pos;
    if (pos < s.size() && s[pos] == u'"') {
        ++start;
        end = start;
        while (end < s.size() && !(s[end] == u'"' && s[end - 1] != u'\\')) {
            ++end;
        }
        next = end < s.size() ? end + 1 : end;
    } else {
        end = s.find(u' ', pos);
        end = end == TVDUnicodeString::npos ? s.size() : end;
        next = end;
    }
    TVDUnicodeString arg;
    for (size_t i = start; i < end; ++i) {
        if (s[i] == u'\\' && i + 1 < end && (s[i + 1] == u'"' || s[i + 1] == u'\\')) {
            ++i;
        }
        arg += s[i];
    }
    pos = next;
    return arg;
}

// The arguments of "\o" (hint) and "\l" (location). A switch is a backslash, its letter and one
// blank; double quotes outside arguments open and close text where backslashes are no switches.
void ScanSwitches(const TVDUnicodeString &extras, TVDUnicodeString &hint,
                  TVDUnicodeString &location) {
    bool quoted = false;
    size_t i = 0;
    while (i < extras.size()) {
        const char16_t ch = extras[i];
        if (ch == u'"') {
            quoted = !quoted;
            ++i;
        } else if (!quoted && ch == u'\\' && i + 2 < extras.size() && extras[i + 2] == u' ') {
            const char16_t letter = extras[i + 1];
            i += 3;
            TVDUnicodeString arg = SwitchArgument(extras, i);
            if (letter == u'o') {
                hint = std::move(arg);
            } else if (letter == u'l') {
                location = std::move(arg);
            }
        } else {
            ++i;
        }
    }
}

} // namespace

const TVDUnicodeString *FindHyperlinkFieldCode(TVDRTFReader &reader) {
    // Asked for every run: looks past the leading blanks that Trim drops, copying nothing.
    auto isHyperlink = [](const TVDUnicodeString &code) {
        // Most groups have no field code: shorter than the keyword, none can start with it.
        if (code.size() < kKeywordLength) {
            return false;
        }
        size_t first = 0;
        while (first < code.size() && code[first] <= u' ') {
            ++first;
        }
        return std::u16string_view(code).substr(first).starts_with(u"HYPERLINK");
    };
    const TVDUnicodeString &own = reader.RTFState().FFieldCode;
    if (isHyperlink(own)) {
        return &own;
    }
    const std::vector<TVDRTFReaderState> &saved = reader.SaveList();
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        if (isHyperlink(it->FFieldCode)) {
            return &it->FFieldCode;
        }
    }
    return nullptr;
}

bool ParseHyperlinkCode(const TVDUnicodeString &code, const TVDRTFLinkSettings &settings,
                        TVDRTFHyperlink &link) {
    TVDUnicodeString s = rtl::Trim(code);
    if (s.starts_with(u"\\")) {
        s.erase(0, 1);
    }
    if (!rtl::UpperCase(s).starts_with(u"HYPERLINK")) {
        return false;
    }
    int32_t start = 0;
    int32_t len = 0;
    link.Target = UnescapeTarget(TVDRTFReader::GetFieldCommandValueEx(s, start, len, false));
    TVDUnicodeString rest = s;
    if (start > 0) {
        rest.erase(size_t(start - 1), size_t(len));
    }
    link.Extras = rtl::Trim(rest.substr(std::min(rest.size(), kKeywordLength)));
    TVDUnicodeString location;
    link.Hint.clear();
    ScanSwitches(link.Extras, link.Hint, location);
    if (!location.empty()) {
        link.Target += location.starts_with(u"#") ? location : u"#" + location;
    }
    if (!settings.PercentEncoded) {
        link.Target = DecodeURL(link.Target, false);
    }
    if (settings.BasePathLinks) {
        link.Target = MakeAbsoluteLink(link.Target, settings.BasePath);
    }
    return true;
}

rtl::UnicodeString MakeAbsoluteLink(const rtl::UnicodeString &link,
                                    const rtl::UnicodeString &basePath) {
    if (link.empty() || link[0] == u'#' || IsURL(link) || (link.size() > 1 && link[1] == u':')) {
        return link;
    }
    if (link.size() > 1 && (link[0] == u'/' || link[0] == u'\\') && link[1] == link[0]) {
        return link;
    }
    if (link[0] == u'/' || link[0] == u'\\') {
        return ExtractURLServer(basePath) + link;
    }
    return basePath + link;
}

} // namespace vizivodu
