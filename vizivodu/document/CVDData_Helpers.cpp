// Unicode text for HTML, hyperlink targets, the thumbnail cache, the RTF tables and the layout
// record.
#include "vizivodu/document/CVDData_Helpers.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/StrUtils.h"

#include <algorithm>

namespace vizivodu {

// Reads from the current position, not from the start. With the position at or past the end the
// result is an empty string and nothing is read.
std::string ReadRestOfStream(rtl::TStream &stream, const TVDUnicodeString &tooLarge) {
    const int64_t rest = stream.GetSize() - stream.GetPosition();
    std::string buffer;
    if (rest > 0) {
        // ReadBuffer takes a 32-bit count, so the limit is checked on the 64-bit difference before
        // the cast could cut it.
        if (rest > INT32_MAX) {
            throw EViziVoduError(tooLarge);
        }
        buffer.resize(static_cast<size_t>(rest));
        stream.ReadBuffer(buffer.data(), static_cast<int32_t>(rest));
    }
    return buffer;
}

TVDRawByteString UnicodeToUTF8OrAnsi(const TVDUnicodeString &s, bool utf8, TVDCodePage codePage) {
    return utf8 ? rtl::Utf16ToUtf8(s) : RawUnicodeToAnsi(codePage, StringToRawUnicode(s));
}

TVDRawByteString UnicodeToHTMLEncodingCP(const TVDUnicodeString &s, bool utf8,
                                         TVDCodePage codePage) {
    return UnicodeToUTF8OrAnsi(s, utf8, codePage);
}

TVDRawByteString UnicodeToHTMLEncoding(const TVDUnicodeString &s, bool utf8,
                                       const TVDStyle *vdStyle) {
    // Without a style sheet the code page is 0. With utf8 the code page plays no part.
    return UnicodeToUTF8OrAnsi(s, utf8, vdStyle ? vdStyle->GetDefCodePage() : 0);
}

void SplitHyperlinkTarget(rtl::UnicodeString &target, rtl::UnicodeString &anchor) {
    // A leading "#" must be dealt with before the loop: there the empty part before it has no dot,
    // so "#top" would come back whole as target with an empty anchor.
    if (!target.empty() && target[0] == u'#') {
        anchor = target.substr(1);
        target.clear();
        return;
    }
    // Collects the parts already passed over as having no dot. "a#b.htm#c" first moves "a#" here
    // and goes on with "b.htm#c", which splits into "b.htm" and "c"; the last line joins
    // "a#b.htm".
    rtl::UnicodeString prefix;
    for (;;) {
        const size_t hash = target.find(u'#');
        // No "#" is left, so there is no anchor: "a#b" ends with prefix "a#" and target "b" and
        // comes back unchanged.
        if (hash == rtl::UnicodeString::npos) {
            anchor.clear();
            break;
        }
        anchor = target.substr(hash + 1);
        target = target.substr(0, hash);
        if (target.find(u'.') != rtl::UnicodeString::npos) {
            break;
        }
        prefix += target + u"#";
        target = anchor;
        anchor.clear();
    }
    target = prefix + target;
}

// ---- Thumbnail cache ----

TVDThumbnailCache::TVDThumbnailCache(std::function<void(void *)> freeThumbnail)
    : FFreeThumbnail(std::move(freeThumbnail)) {}

void TVDThumbnailCache::AddThumbnail(void *imageOwner) {
    if (MaxCount < 0) {
        return;
    }
    // An owner already listed moves to the end, the most recently used place. Nothing is freed, as
    // the count stays the same.
    const auto it = std::find(FOwners.begin(), FOwners.end(), imageOwner);
    if (it != FOwners.end()) {
        FOwners.erase(it);
        FOwners.push_back(imageOwner);
        return;
    }
    // The oldest owner leaves the list before the call-back runs, so a call-back that itself calls
    // RemoveThumbnail for that owner finds nothing to erase.
    if (MaxCount > 0 && Count() >= MaxCount) {
        void *oldest = FOwners.front();
        FOwners.erase(FOwners.begin());
        if (FFreeThumbnail) {
            FFreeThumbnail(oldest);
        }
    }
    if (MaxCount > 0) {
        FOwners.push_back(imageOwner);
    }
}

// Forgets the owner without calling the call-back. The list holds plain pointers, so an owner must
// be removed before it is destroyed, or a later AddThumbnail may pass a dead pointer to the
// call-back.
void TVDThumbnailCache::RemoveThumbnail(void *imageOwner) {
    FOwners.erase(std::remove(FOwners.begin(), FOwners.end(), imageOwner), FOwners.end());
}

// ---- RTF tables ----

int32_t TVDRTFFontTable::Find(const rtl::UnicodeString &fontName, uint8_t charset) const {
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].Charset == charset && rtl::AnsiSameText(FItems[i].FontName, fontName)) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// New fonts go to the end, so the numbers already given out stay valid until ClearFonts.
int32_t TVDRTFFontTable::AddUnique(const rtl::UnicodeString &fontName, uint8_t charset) {
    const int32_t found = Find(fontName, charset);
    if (found >= 0) {
        return found;
    }
    FItems.push_back({fontName, charset});
    return Count() - 1;
}

int32_t TVDRTFTables::AddFontFromStyle(const TCustomVDFontInfo &textStyle) {
    return FFontTable.AddUnique(textStyle.GetFontName(), textStyle.GetCharset());
}

int32_t TVDRTFTables::AddFontFromStyleEx(const TCustomVDFontInfo &textStyle, bool validName,
                                         bool validCharset, bool root) {
    if (!validName && !validCharset && !root) {
        return -1;
    }
    // The part the style does not define is filled in: a valid name without a valid charset is
    // entered under that name with DEFAULT_CHARSET.
    return FFontTable.AddUnique(validName ? textStyle.GetFontName() : u"Arial",
                                validCharset ? textStyle.GetCharset() : gfx::DEFAULT_CHARSET);
}

int32_t TVDRTFTables::AddFont(const rtl::UnicodeString &fontName, uint8_t charset) {
    return FFontTable.AddUnique(fontName, charset);
}

int32_t TVDRTFTables::GetColorIndex(TColor color) const {
    return color == gfx::clNone ? -1 : FColorList.IndexOf(static_cast<int32_t>(color));
}

int32_t TVDRTFTables::GetFontStyleIndex(const TCustomVDFontInfo &textStyle) const {
    return FFontTable.Find(textStyle.GetFontName(), textStyle.GetCharset());
}

int32_t TVDRTFTables::GetFontIndex(const rtl::UnicodeString &fontName, uint8_t charset) const {
    return FFontTable.Find(fontName, charset);
}

// Both go together, since the second holds positions in the first.
void TVDRTFTables::ClearStyleSheetMap() {
    FStyleSheetMap.Clear();
    FStyleSheetFirst.clear();
}

void TVDRTFTables::AddStyleSheetMap(int32_t styleTemplateNo) {
    // The count before the Add is the position the new entry gets, and try_emplace keeps the first
    // one for a repeated number. Adding 5, 7, 7 records 5 at 0 and 7 at 1.
    FStyleSheetFirst.try_emplace(styleTemplateNo, FStyleSheetMap.GetCount());
    FStyleSheetMap.Add(styleTemplateNo);
}

int32_t TVDRTFTables::GetStyleSheetIndex(int32_t styleTemplateNo, bool charStyle) const {
    const auto found = FStyleSheetFirst.find(styleTemplateNo);
    if (found == FStyleSheetFirst.end()) {
        return -1;
    }
    const int32_t index = found->second;
    // A template entered twice in a row has its character style in the second place: after 5, 7, 7
    // the number 7 gives 1, or 2 with charStyle, while 5 gives 0 either way.
    if (charStyle && index + 1 < FStyleSheetMap.GetCount() &&
        FStyleSheetMap.Get(index + 1) == styleTemplateNo) {
        return index + 1;
    }
    return index;
}

// ---- Layout record ----

namespace {

// Six 4-byte integers and one byte for the BiDi mode.
constexpr int32_t kMarginsBlock = 25;
constexpr int32_t kAbortBlock = 16;

void PutInt(rtl::TStream &stream, int32_t v) {
    stream.WriteBuffer(&v, 4);
}

int32_t GetInt(rtl::TStream &stream) {
    int32_t v = 0;
    stream.ReadBuffer(&v, 4);
    return v;
}

} // namespace

void TVDLayoutInfo::SaveToStream(rtl::TStream &stream, bool includeSize, bool onlyPageInfo) const {
    const bool aborted = FirstParaAborted != 0 || LastParaAborted != 0;
    // A full record with a cut paragraph has 25 + 16 = 41 bytes here. The leading size then says
    // 49, counting the kind and size fields but not itself.
    const int32_t size = (onlyPageInfo ? 0 : kMarginsBlock) + (aborted ? kAbortBlock : 0);
    if (includeSize) {
        PutInt(stream, size + 8);
    }
    PutInt(stream, onlyPageInfo ? 1 : 0);
    PutInt(stream, size);
    if (!onlyPageInfo) {
        for (int32_t v :
             {LeftMargin, RightMargin, TopMargin, BottomMargin, MinTextWidth, MaxTextWidth}) {
            PutInt(stream, v);
        }
        // Copied into a single byte, because the block size counts one byte for it whatever the
        // size of the enumeration.
        const uint8_t bidi = BiDiMode;
        stream.WriteBuffer(&bidi, 1);
    }
    if (aborted) {
        for (int32_t v : {FirstParaAborted, LastParaAborted, FirstMarkerListNo, FirstMarkerLevel}) {
            PutInt(stream, v);
        }
    }
}

void TVDLayoutInfo::LoadFromStream(rtl::TStream &stream, bool includeSize) {
    if (includeSize) {
        GetInt(stream);
    }
    const int32_t kind = GetInt(stream);
    int32_t size = GetInt(stream);
    // Checked before a field is assigned, so a bad header leaves the record as it was and Loaded
    // untouched.
    if (size < 0 || size > stream.GetSize() - stream.GetPosition() ||
        (kind == 0 && size < kMarginsBlock)) {
        throw EViziVoduError(rtl::UnicodeString(errmsg::InvalidVDF));
    }
    if (kind == 0) {
        int32_t *fields[] = {&LeftMargin,   &RightMargin,  &TopMargin,
                             &BottomMargin, &MinTextWidth, &MaxTextWidth};
        for (int32_t *f : fields) {
            *f = GetInt(stream);
        }
        uint8_t bidi = 0;
        stream.ReadBuffer(&bidi, 1);
        // A value beyond the known modes becomes vdbdUnspecified instead of an invalid enumeration
        // value.
        BiDiMode = bidi <= vdbdRightToLeft ? static_cast<TVDBiDiMode>(bidi) : vdbdUnspecified;
        size -= kMarginsBlock;
    }
    // What remains of size tells whether the abort block is there: 41 leaves 16 and it is read, 25
    // leaves 0 and the four fields keep their earlier values.
    if (size >= kAbortBlock) {
        FirstParaAborted = GetInt(stream);
        LastParaAborted = GetInt(stream);
        FirstMarkerListNo = GetInt(stream);
        FirstMarkerLevel = GetInt(stream);
        size -= kAbortBlock;
    }
    // Steps over bytes beyond the known blocks, so the stream stands right after the record: a
    // full record of size 50 leaves 50 - 25 - 16 = 9 to skip.
    stream.Seek(size, rtl::soCurrent);
    Loaded = true;
}

} // namespace vizivodu
