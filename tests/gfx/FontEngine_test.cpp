// The font engine's choice of a face for a family name, and of a fallback face for characters a
// face lacks.
#include "platform/gfx/FontEngine.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <string>

using namespace gfx;

namespace {

// The file fontconfig matches for the family with the character required, "" when that font
// lacks the character too.
std::string FontconfigsChoice(const TFontFace &base, char32_t c) {
    FcPattern *pattern = FcPatternCreate();
    const std::string family = rtl::Utf16ToUtf8(base.GetFamilyName());
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    FcCharSet *chars = FcCharSetCreate();
    FcCharSetAddChar(chars, FcChar32(c));
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcCharSet *has = nullptr;
    FcChar8 *name = nullptr;
    if (match && FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
        FcCharSetHasChar(has, FcChar32(c)) &&
        FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch) {
        file = reinterpret_cast<const char *>(name);
    }
    if (match) {
        FcPatternDestroy(match);
    }
    FcCharSetDestroy(chars);
    FcPatternDestroy(pattern);
    return file;
}

// The file fontconfig matches for the family, weight and slant as the engine asks for them.
std::string FontconfigsFace(const std::string &family, int32_t weight, bool italic) {
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8 *name = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch) {
        file = reinterpret_cast<const char *>(name);
    }
    if (match) {
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

} // namespace

// Names that fontconfig does not tell apart share one match; each must still resolve to the face
// fontconfig matches for it: unknown names, installed families in other case and blanks, names
// the configuration aliases, generic and non-ASCII names, and names shaped like (or beginning
// as) a face's PostScript name.
TEST(FontEngine, AFaceIsTheFontFontconfigMatchesForTheName) {
    EnsureApplicationFonts();
    const char *names[] = {"NoSuchFace",
                           "F123",
                           "Zzz Top",
                           "dejavu sans",
                           "DejaVuSansMono",
                           "Liberation  Serif",
                           "Arial",
                           "arial",
                           "Helvetica",
                           "Times",
                           "Courier New",
                           "Tahoma",
                           "sans-serif",
                           "monospace",
                           "Шрифт",
                           "Wingdings",
                           "DejaVuSans-Bold",
                           "DejaVuSansCondensedX",
                           "LiberationMono-Italic",
                           "DejaVu Sans Mono X"};
    for (const char *name : names) {
        for (const int32_t weight : {400, 700}) {
            for (const bool italic : {false, true}) {
                SCOPED_TRACE(testing::Message() << name << " " << weight << " " << italic);
                const TResolvedFace face = ResolveFace(rtl::Utf8ToUtf16(name), weight, italic);
                EXPECT_EQ(face.Face->GetFileName(), FontconfigsFace(name, weight, italic));
            }
        }
    }
}

// A document of thousands of distinct font names took half a minute to lay out, a fontconfig
// match for each name.
TEST(FontEngine, NamesFontconfigDoesNotTellApartShareOneMatch) {
    const TFontFace *unknown = ResolveFace(u"NotAFaceAtAll", 400, false).Face;
    const TFontFace *dejaVu = ResolveFace(u"DejaVu Sans", 400, false).Face;
    const int64_t before = FaceMatchesForTesting();
    for (int i = 0; i < 2000; ++i) {
        const std::u16string n = rtl::Utf8ToUtf16(std::to_string(i));
        EXPECT_EQ(ResolveFace(u"Not A Face " + n, 400, false).Face, unknown);
        std::u16string variant = u"dejavusans";
        variant.insert(size_t(i) % variant.size(), std::u16string(size_t(1 + i / 10), u' '));
        EXPECT_EQ(ResolveFace(variant, 400, false).Face, dejaVu);
    }
    EXPECT_EQ(FaceMatchesForTesting(), before);
}

// Each face's fallbacks are looked up in a list made once per face; the face chosen for a
// character must stay the one a fontconfig match for that character gives.
TEST(FontEngine, AFallbackFaceIsTheFontFontconfigMatchesForTheCharacter) {
    const char32_t characters[] = {
        0x4E2D,   // CJK ideograph
        0x0627,   // Arabic alef
        0x05D0,   // Hebrew alef
        0x0905,   // Devanagari a
        0x2603,   // snowman
        0x2654,   // chess king
        0x1F600,  // emoji beyond the BMP
        0x10FFFD, // private use: no font has it
    };
    for (const char16_t *family : {u"Arial", u"Times New Roman", u"Tahoma", u"Courier New"}) {
        const TFontFace &base = *ResolveFace(family, 400, false).Face;
        for (char32_t c : characters) {
            SCOPED_TRACE(testing::Message()
                         << rtl::Utf16ToUtf8(family) << " U+" << std::hex << uint32_t(c));
            if (base.GlyphOf(c) != 0) {
                continue;
            }
            const std::string expected = FontconfigsChoice(base, c);
            const TFontFace *face = FallbackFace(base, c);
            EXPECT_EQ(face ? face->GetFileName() : std::string(), expected);
            EXPECT_EQ(FallbackFace(base, c), face); // asked again, from the table of answers
        }
    }
}
