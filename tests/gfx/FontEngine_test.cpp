// The font engine's choice of a fallback face for characters a face lacks.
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

} // namespace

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
