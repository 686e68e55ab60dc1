// Faces: resolution with fontconfig, design metrics with FreeType, glyphs and advances with
// HarfBuzz, and the per-face advance cache.
#include "platform/gfx/FontEngine.h"
#include "platform/gfx/FontEngine_p.h"

#include "platform/rtl/Exceptions.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ot.h>
#include <hb.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>

namespace gfx {

namespace {

// Resolves a family name, weight and slant to a face, reads that face's design metrics, and
// answers glyph and advance queries in font units. ResolveFace tries its caches before asking
// fontconfig through MatchFace, and FallbackFace finds another face for a character. Both get
// faces from FaceOfMatch, which makes one TFontFace per file and index and keeps it in the
// registry; no face is removed, so pointers to them can be kept. This lock guards the registry,
// while FreeType and each face's character blocks have locks of their own.
std::mutex &EngineLock() {
    static std::mutex lock;
    return lock;
}

rtl::UnicodeString FromUtf8(const char *s) {
    // The null check is needed because a string_view cannot be made from a null pointer, and
    // FreeType leaves the style name null when a font has none.
    return s ? rtl::Utf8ToUtf16(std::string_view(s)) : rtl::UnicodeString();
}

bool HasFeature(hb_face_t *face, hb_tag_t table, std::initializer_list<const char *> names) {
    hb_tag_t tags[256];
    // Goes in as the room in tags and comes back as the number written, so at most the first 256
    // features of the table are looked at.
    unsigned count = 256;
    hb_ot_layout_table_get_feature_tags(face, table, 0, &count, tags);
    for (unsigned i = 0; i < count; ++i) {
        for (const char *name : names) {
            if (tags[i] == hb_tag_from_string(name, 4)) {
                return true;
            }
        }
    }
    return false;
}

// The OS/2 table's metrics: GDI's ascent and descent, average width, script sizes.
void ReadOs2(const TT_OS2 &os2, TFaceMetrics &m) {
    m.WinAscent = os2.usWinAscent;
    m.WinDescent = os2.usWinDescent;
    m.TypoAscender = os2.sTypoAscender;
    m.TypoDescender = os2.sTypoDescender;
    m.TypoLineGap = os2.sTypoLineGap;
    // A zero or negative average keeps the estimate already in m.
    m.AvgCharWidth = os2.xAvgCharWidth > 0 ? os2.xAvgCharWidth : m.AvgCharWidth;
    m.WeightClass = os2.usWeightClass;
    m.FsSelection = os2.fsSelection;
    m.FsType = os2.fsType;
    m.FirstChar = os2.usFirstCharIndex;
    m.LastChar = os2.usLastCharIndex;
    m.SubscriptXSize = os2.ySubscriptXSize;
    m.SubscriptYSize = os2.ySubscriptYSize;
    m.SubscriptXOffset = os2.ySubscriptXOffset;
    m.SubscriptYOffset = os2.ySubscriptYOffset;
    m.SuperscriptXSize = os2.ySuperscriptXSize;
    m.SuperscriptYSize = os2.ySuperscriptYSize;
    m.SuperscriptXOffset = os2.ySuperscriptXOffset;
    m.SuperscriptYOffset = os2.ySuperscriptYOffset;
    m.StrikeoutSize = os2.yStrikeoutSize;
    m.StrikeoutPosition = os2.yStrikeoutPosition;
    m.PanoseFamily = os2.panose[0];
    // The cap height and x-height fields exist only from version 2 of the table on.
    if (os2.version >= 2) {
        m.CapHeight = os2.sCapHeight;
        m.XHeight = os2.sxHeight;
    }
}

} // namespace

// The file is opened by both libraries: HarfBuzz keeps it for glyphs and advances, FreeType reads
// the metrics and closes it again. HarfBuzz's create functions return an empty object instead of
// null on failure, so an unreadable file gives a face without glyphs.
TFontFace::TFontFace(std::string fileName, int32_t faceIndex, rtl::UnicodeString family)
    : FFileName(std::move(fileName)), FFaceIndex(faceIndex), FFamily(std::move(family)) {
    auto *blob = hb_blob_create_from_file(FFileName.c_str());
    auto *face = hb_face_create(blob, unsigned(std::max(0, faceIndex)));
    auto *font = hb_font_create(face);
    FHbBlob = blob;
    FHbFace = face;
    FHbFont = font;
    // Has to come before the scale is set, since it supplies UnitsPerEm. On a face of 2048 units
    // an advance of 1024 then means half an em.
    ReadMetrics();
    // Design size: one unit of the scale is one font unit.
    hb_font_set_scale(font, FMetrics.UnitsPerEm, FMetrics.UnitsPerEm);
    // Wider than the field's name: besides ligatures it covers the joining forms (init, medi,
    // fina) and mark placement, all cases where a glyph or its position depends on its neighbours.
    FLigatures = HasFeature(face, HB_OT_TAG_GSUB, {"liga", "rlig", "init", "medi", "fina"}) ||
                 HasFeature(face, HB_OT_TAG_GPOS, {"mark"});
}

TFontFace::~TFontFace() {
    // Drops the one reference to each object that the constructor took, in the reverse order of
    // creation.
    hb_font_destroy(static_cast<hb_font_t *>(FHbFont));
    hb_face_destroy(static_cast<hb_face_t *>(FHbFace));
    hb_blob_destroy(static_cast<hb_blob_t *>(FHbBlob));
}

void TFontFace::ReadMetrics() {
    static std::mutex freeTypeLock; // one FreeType library for the process
    // Held to the end of the method, because FT_New_Face and FT_Done_Face both change the shared
    // library object and must not run at once on two threads.
    std::lock_guard<std::mutex> guard(freeTypeLock);
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        FT_Init_FreeType(&lib);
        return lib;
    }();
    FT_Face f = nullptr;
    // When the file cannot be opened, the metrics keep their initial values and the face is still
    // constructed.
    if (!library || FT_New_Face(library, FFileName.c_str(), FFaceIndex, &f) != 0) {
        return;
    }
    TFaceMetrics &m = FMetrics;
    // The em size has no meaning in a font with bitmaps only, so 1000 stands in and later
    // divisions and scales never meet zero.
    m.UnitsPerEm = f->units_per_EM > 0 ? f->units_per_EM : 1000;
    FStyle = FromUtf8(f->style_name);
    m.FixedPitch = FT_IS_FIXED_WIDTH(f);
    for (int i = 0; i < f->num_charmaps; ++i) {
        // One symbol character map is enough to mark the whole face as a symbol font.
        FSymbol = FSymbol || f->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL;
    }
    // A table the font lacks comes back as null. The tables belong to f, so everything is copied
    // out before FT_Done_Face.
    const auto *hhea = static_cast<const TT_HoriHeader *>(FT_Get_Sfnt_Table(f, FT_SFNT_HHEA));
    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    const auto *post = static_cast<const TT_Postscript *>(FT_Get_Sfnt_Table(f, FT_SFNT_POST));
    const auto *head = static_cast<const TT_Header *>(FT_Get_Sfnt_Table(f, FT_SFNT_HEAD));
    if (hhea) {
        m.HheaAscender = hhea->Ascender;
        m.HheaDescender = hhea->Descender;
        m.HheaLineGap = hhea->Line_Gap;
        m.MaxAdvance = hhea->advance_Width_Max;
        m.CaretSlopeRise = hhea->caret_Slope_Rise;
        m.CaretSlopeRun = hhea->caret_Slope_Run;
    }
    m.WinAscent = m.HheaAscender;
    m.WinDescent = -m.HheaDescender;
    m.TypoAscender = m.HheaAscender;
    m.TypoDescender = m.HheaDescender;
    m.TypoLineGap = m.HheaLineGap;
    m.AvgCharWidth = m.MaxAdvance / 2;
    // FreeType marks a missing OS/2 table with version 0xFFFF.
    if (os2 && os2->version != 0xFFFF) {
        ReadOs2(*os2, m);
    }
    if (post) {
        m.UnderlinePosition = post->underlinePosition;
        m.UnderlineThickness = post->underlineThickness;
        m.ItalicAngleTenths = int32_t(post->italicAngle / 6554); // 16.16 degrees to tenths
        m.FixedPitch = m.FixedPitch || post->isFixedPitch != 0;
    }
    if (head) {
        m.BoxXMin = head->xMin;
        m.BoxYMin = head->yMin;
        m.BoxXMax = head->xMax;
        m.BoxYMax = head->yMax;
        m.LowestRecPPEM = head->Lowest_Rec_PPEM;
    }
    // These defaults come last because they build on each other: the strikeout borrows the
    // underline's thickness, and its position uses the WinAscent that OS/2 may have replaced. With
    // 2048 units the underline becomes 102 thick, and an ascent of 1900 puts the strikeout at 570.
    if (m.UnderlineThickness <= 0) {
        m.UnderlineThickness = std::max(1, m.UnitsPerEm / 20);
    }
    if (m.StrikeoutSize <= 0) {
        m.StrikeoutSize = m.UnderlineThickness;
    }
    if (m.StrikeoutPosition == 0) {
        m.StrikeoutPosition = m.WinAscent * 3 / 10;
    }
    FT_Done_Face(f);
}

uint32_t TFontFace::GlyphOf(char32_t c) const {
    hb_codepoint_t glyph = 0;
    // Looks only in the font's character map, without shaping. Glyph 0 is the font's missing-glyph
    // entry, so callers read 0 as "not in this face".
    if (!hb_font_get_nominal_glyph(static_cast<hb_font_t *>(FHbFont), c, &glyph)) {
        return 0;
    }
    return glyph;
}

int32_t TFontFace::GlyphAdvance(uint32_t glyph) const {
    // The result is in font units, because the constructor set the scale to the em size.
    return hb_font_get_glyph_h_advance(static_cast<hb_font_t *>(FHbFont), glyph);
}

const TFontFace::TBlock &TFontFace::LoadBlock(uint32_t index) const {
    std::lock_guard<std::mutex> guard(FLock);
    // Another thread may have filled the block while this one waited for the lock.
    if (const TBlock *ready = FBlocks[index].load(std::memory_order_acquire)) {
        return *ready;
    }
    auto block = std::make_unique<TBlock>();
    for (uint32_t i = 0; i < 256; ++i) {
        // The block index is the character's high byte: index 0x04 with i 0x10 gives U+0410.
        const char16_t c = char16_t(index << 8 | i);
        TCharInfo &info = block->Chars[i];
        // Surrogates are halves of a pair, not characters, so their entries keep the initial
        // values.
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        info.Glyph = GlyphOf(c);
        // A character the face lacks gets no advance and is not simple.
        info.Advance = info.Glyph ? GlyphAdvance(info.Glyph) : 0;
        info.Simple = info.Glyph != 0 && IsSimpleCharacter(c);
    }
    const TBlock *ready = block.get();
    // FOwned keeps the block for the face's lifetime. Moving the unique_ptr leaves the block where
    // it is, so ready stays valid.
    FOwned.push_back(std::move(block));
    // Published only when complete: the release store pairs with an acquire load, so a thread that
    // sees the pointer sees the filled entries too.
    FBlocks[index].store(ready, std::memory_order_release);
    return *ready;
}

// Tells whether a character can be drawn from its own glyph and advance, without the shaper. The
// tests run from range to category, direction and script, and whatever none of them settles is
// left to the shaper.
bool IsSimpleCharacter(char32_t c) {
    if (c < 0x20 || c > 0xFFFF) {
        return false; // controls; characters beyond the BMP go through the shaper
    }
    switch (u_charType(UChar32(c))) {
    // Marks attach to the character before them and format characters steer the layout, so neither
    // can be placed alone.
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
        return false;
    default:
        break;
    }
    switch (u_charDirection(UChar32(c))) {
    // Right-to-left text needs reordering, which adding up advances from left to right cannot
    // give.
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
    case U_ARABIC_NUMBER:
        return false;
    default:
        break;
    }
    UErrorCode error = U_ZERO_ERROR;
    switch (uscript_getScript(UChar32(c), &error)) {
    case USCRIPT_COMMON:
    case USCRIPT_LATIN:
    case USCRIPT_GREEK:
    case USCRIPT_CYRILLIC:
    case USCRIPT_ARMENIAN:
    case USCRIPT_GEORGIAN:
    case USCRIPT_HAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_BOPOMOFO:
        return true;
    case USCRIPT_HANGUL:
        return c >= 0xAC00 && c <= 0xD7A3; // precomposed syllables; jamo need shaping
    // Scripts not listed, such as Devanagari or Thai, may reorder or stack their glyphs.
    default:
        return false;
    }
}

namespace {

// The fonts that can stand in for a face, best first (fontconfig's order for its family,
// trimmed to those that add characters), with the characters of each.
struct TFallbackList {
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> Set{nullptr, &FcFontSetDestroy};
    // Both pointers of a pair belong to Set and are valid only as long as it is.
    std::vector<std::pair<FcCharSet *, FcPattern *>> Fonts;
};

// Recent answers of FallbackFace, a fixed table so that text of many distinct characters
// neither grows memory nor repeats the search.
struct TFallbackSlot {
    const TFontFace *Base = nullptr;
    char32_t Char = 0;
    const TFontFace *Face = nullptr;
};

// Every access needs EngineLock held. The maps keep their elements in place as they grow, so
// references into them outlast later insertions.
struct TFaceRegistry {
    std::map<std::pair<std::string, int32_t>, std::unique_ptr<TFontFace>> Faces;
    // Keyed by the requested name in lower case, the weight in hundreds and italic.
    std::map<std::tuple<rtl::UnicodeString, int32_t, bool>, TResolvedFace> Resolved;
    // Answers shared by the names fontconfig does not tell apart: by a known name without case
    // and blanks, or "" for every unknown name.
    std::map<std::tuple<std::string, int32_t, bool>, TResolvedFace> ResolvedByClass;
    int64_t Matches = 0;
    std::unordered_map<const TFontFace *, TFallbackList> FallbackLists;
    std::array<TFallbackSlot, 4096> Fallbacks;
};

TFaceRegistry &Registry() {
    static TFaceRegistry registry;
    return registry;
}

rtl::UnicodeString Lower(const rtl::UnicodeString &s) {
    rtl::UnicodeString out = s;
    for (char16_t &c : out) {
        // Only ASCII is folded; other letters keep their case and so make separate keys.
        if (c < 0x80) {
            c = char16_t(std::tolower(int(c)));
        }
    }
    return out;
}

// The face a fontconfig match names; made once per file and index. Lock held by the caller.
const TFontFace *FaceOfMatch(FcPattern *match, int *weight, int *slant) {
    FcChar8 *file = nullptr;
    FcChar8 *family = nullptr;
    int index = 0;
    // A match without a file cannot be opened, so there is no face for it.
    if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
        return nullptr;
    }
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetString(match, FC_FAMILY, 0, &family);
    // Weight and slant describe this match, so they are read even when the face exists already.
    // Callers that don't need them pass null.
    if (weight && FcPatternGetInteger(match, FC_WEIGHT, 0, weight) != FcResultMatch) {
        *weight = FC_WEIGHT_REGULAR;
    }
    if (slant && FcPatternGetInteger(match, FC_SLANT, 0, slant) != FcResultMatch) {
        *slant = FC_SLANT_ROMAN;
    }
    // The path is copied because the string belongs to match, which the caller may destroy.
    auto key = std::make_pair(std::string(reinterpret_cast<const char *>(file)), index);
    auto &slot = Registry().Faces[key];
    // Empty when the key is new, or when constructing the face threw an exception before; either
    // way it is made now.
    if (!slot) {
        slot = std::make_unique<TFontFace>(key.first, index,
                                           FromUtf8(reinterpret_cast<const char *>(family)));
    }
    return slot.get();
}

FcPattern *Match(FcPattern *pattern) {
    // fontconfig expects both substitutions before a match, the configuration's rules first and
    // then the defaults. The caller destroys the returned pattern, which is null when nothing
    // matched.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    return FcFontMatch(nullptr, pattern, &result);
}

// fontconfig's face for the name; lock held by the caller.
TResolvedFace MatchFace(const std::string &name, int32_t weightClass, bool italic) {
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.c_str()));
    // fontconfig has a weight scale of its own: 400 becomes 80 and 700 becomes 200.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weightClass));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcPattern *match = Match(pattern);
    FcPatternDestroy(pattern);
    TResolvedFace resolved;
    int gotWeight = FC_WEIGHT_REGULAR, gotSlant = FC_SLANT_ROMAN;
    // fontconfig's own synthetic-bold rule marks a regular face matched for bold as bold and
    // sets "embolden": the face's weight then no longer tells.
    FcBool embolden = FcFalse;
    if (match) {
        // The weight, slant and embolden flag must be read before match is destroyed; the face
        // itself lives on in the registry.
        resolved.Face = FaceOfMatch(match, &gotWeight, &gotSlant);
        FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
        FcPatternDestroy(match);
    }
    if (!resolved.Face) {
        throw rtl::Exception(std::string_view("No font is installed"));
    }
    // Bold is imitated only when it was asked for and the file has none: 700 answered by a regular
    // face sets the flag, 500 never does.
    resolved.SyntheticBold =
        weightClass >= 600 && (gotWeight < FC_WEIGHT_DEMIBOLD || embolden == FcTrue);
    // An oblique face already slants, so only an upright one is slanted artificially.
    resolved.SyntheticItalic = italic && gotSlant == FC_SLANT_ROMAN;
    ++Registry().Matches;
    return resolved;
}

} // namespace

TResolvedFace ResolveFace(const rtl::UnicodeString &family, int32_t weight, bool italic) {
    EnsureApplicationFonts();
    // Rounds down to whole hundreds within 100 to 900, which keeps the cache keys few: 0 becomes
    // 400, 650 becomes 600, 50 becomes 100 and 1000 becomes 900.
    const int32_t weightClass = std::clamp((weight <= 0 ? 400 : weight) / 100, 1, 9) * 100;
    std::lock_guard<std::mutex> guard(EngineLock());
    const auto key = std::make_tuple(Lower(family), weightClass, italic);
    auto found = Registry().Resolved.find(key);
    if (found != Registry().Resolved.end()) {
        return found->second;
    }
    const std::string name =
        rtl::Utf16ToUtf8(family.empty() ? u"sans-serif" : OutlineFamilyFor(family));
    std::string normal;
    const TFamilyClass kind = ClassifyFamily(name, normal);
    // A name of this class gets a match and a cache entry of its own.
    if (kind == TFamilyClass::Own) {
        const TResolvedFace resolved = MatchFace(name, weightClass, italic);
        Registry().Resolved.emplace(key, resolved);
        return resolved;
    }
    // All unknown names share the empty key, so the first one matched for a weight and slant
    // answers for the rest.
    const auto classKey =
        std::make_tuple(kind == TFamilyClass::Named ? normal : std::string(), weightClass, italic);
    auto shared = Registry().ResolvedByClass.find(classKey);
    if (shared == Registry().ResolvedByClass.end()) {
        // Not entered in Resolved, so a stream of different unknown names does not grow that map.
        // MatchFace runs before the insertion, so nothing is stored when it throws.
        shared = Registry()
                     .ResolvedByClass.emplace(classKey, MatchFace(name, weightClass, italic))
                     .first;
    }
    return shared->second;
}

int64_t FaceMatchesForTesting() {
    std::lock_guard<std::mutex> guard(EngineLock());
    // Counts matches made by MatchFace only. A reading that stays the same across a call shows
    // that a cache answered it; fallback searches don't count.
    return Registry().Matches;
}

namespace {

// Lock held by the caller.
const TFallbackList &FallbackListOf(const TFontFace &base) {
    TFallbackList &list = Registry().FallbackLists[&base];
    // A set that exists marks the list as built, so each face is sorted for only once.
    if (list.Set) {
        return list;
    }
    FcPattern *pattern = FcPatternCreate();
    const std::string name = rtl::Utf16ToUtf8(base.GetFamilyName());
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.c_str()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    list.Set.reset(FcFontSort(nullptr, pattern, FcTrue, nullptr, &result));
    FcPatternDestroy(pattern);
    if (!list.Set) {
        // An empty set stands in for a failed sort, so that the sort is not tried again at every
        // call.
        list.Set.reset(FcFontSetCreate());
    }
    for (int i = 0; i < list.Set->nfont; ++i) {
        FcCharSet *chars = nullptr;
        // A font that doesn't tell its characters can never be chosen, so it is left out.
        if (FcPatternGetCharSet(list.Set->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch) {
            list.Fonts.emplace_back(chars, list.Set->fonts[i]);
        }
    }
    return list;
}

} // namespace

// The first font of the face's fallback list that has the character is the font fontconfig
// matches for the family with that character required (the character set ranks above the
// family), found without a match per character.
const TFontFace *FallbackFace(const TFontFace &base, char32_t c) {
    EnsureApplicationFonts();
    std::lock_guard<std::mutex> guard(EngineLock());
    // The low bits of an address hardly vary because of alignment, so they are shifted away before
    // hashing.
    const size_t hash = (reinterpret_cast<uintptr_t>(&base) >> 4) * 31 + c;
    TFallbackSlot &slot = Registry().Fallbacks[hash % Registry().Fallbacks.size()];
    // Different pairs can share a slot, so both parts are compared. A collision only costs a new
    // search, whose answer replaces the old one.
    if (slot.Base == &base && slot.Char == c) {
        return slot.Face;
    }
    const TFontFace *face = nullptr;
    for (const auto &[chars, font] : FallbackListOf(base).Fonts) {
        if (FcCharSetHasChar(chars, FcChar32(c))) {
            face = FaceOfMatch(font, nullptr, nullptr);
            break;
        }
    }
    if (face && (face == &base || face->GlyphOf(c) == 0)) {
        face = nullptr;
    }
    slot = {&base, c, face};
    return face;
}

} // namespace gfx
