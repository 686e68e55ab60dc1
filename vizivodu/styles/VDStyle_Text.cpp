// Text styles: defaults, assignment, comparison, similarity, modified properties and searches.
#include "vizivodu/styles/VDStyle_Text.h"

#include "platform/rtl/StrUtils.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_EqualIndex_p.h"

namespace vizivodu {

using gfx::TFontStyle;
using gfx::TFontStyles;

namespace {

// This table and StyleBits run in parallel, and FindStyleWithFontStyle uses one index for both, so
// their order has to stay the same.
constexpr TVDFontInfoProperty StyleBitProperties[4] = {vdfiBold, vdfiItalic, vdfiUnderline,
                                                       vdfiStrikeout};
// SameProperty and AssignSelectedProperties index this with p - vdfiBold, which needs the four
// enum members to be consecutive and in this order: vdfiItalic gives 1, hence fsItalic. Reordering
// either side would silently compare the wrong bit.
constexpr TFontStyle StyleBits[4] = {gfx::fsBold, gfx::fsItalic, gfx::fsUnderline,
                                     gfx::fsStrikeOut};

// Face names match without regard to case, which is why EqualityHash has to fold case before it
// mixes the name.
bool SameFontName(std::u16string_view a, std::u16string_view b) {
    return rtl::AnsiSameText(a, b);
}

// The single property vdfiDocXCode stands for two option bits, so both have to agree.
// AssignSelectedProperties copies the same pair.
bool SameDocX(TVDTextOptions a, TVDTextOptions b) {
    return a.Contains(vdteoDocXCode) == b.Contains(vdteoDocXCode) &&
           a.Contains(vdteoDocXInRunCode) == b.Contains(vdteoDocXInRunCode);
}

// Compares one property of two text styles, as the masks of properties name them.
bool SameProperty(const TCustomVDFontInfo &a, const TCustomVDFontInfo &b, TVDFontInfoProperty p) {
    switch (p) {
    case vdfiFontName:
        return SameFontName(a.GetFontName(), b.GetFontName());
    case vdfiSize:
        return a.GetSizeDouble() == b.GetSizeDouble();
    case vdfiCharset:
        return a.GetCharset() == b.GetCharset();
    case vdfiBold:
    case vdfiItalic:
    case vdfiUnderline:
    case vdfiStrikeout: {
        const TFontStyle bit = StyleBits[p - vdfiBold];
        return a.GetStyle().Contains(bit) == b.GetStyle().Contains(bit);
    }
    case vdfiOverline:
        return a.GetStyleEx().Contains(vdfsOverline) == b.GetStyleEx().Contains(vdfsOverline);
    case vdfiAllCaps:
        return a.GetStyleEx().Contains(vdfsAllCaps) == b.GetStyleEx().Contains(vdfsAllCaps);
    case vdfiSubSuperScriptType:
        return a.GetSubSuperScriptType() == b.GetSubSuperScriptType();
    case vdfiVShift:
        return a.GetVShift() == b.GetVShift();
    case vdfiColor:
        return a.GetColor() == b.GetColor();
    case vdfiBackColor:
        return a.GetBackColor() == b.GetBackColor();
    case vdfiHoverBackColor:
        return a.GetHoverBackColor() == b.GetHoverBackColor();
    case vdfiHoverColor:
        return a.GetHoverColor() == b.GetHoverColor();
    case vdfiHoverUnderline:
        return a.GetHoverEffects().Contains(vdheUnderline) ==
               b.GetHoverEffects().Contains(vdheUnderline);
    case vdfiJumpCursor:
        return a.GetJumpCursor() == b.GetJumpCursor();
    case vdfiProtection:
        return a.GetProtection() == b.GetProtection();
    case vdfiCharScale:
        return a.GetCharScale() == b.GetCharScale();
    case vdfiBaseStyleNo:
        return a.GetBaseStyleNo() == b.GetBaseStyleNo();
    case vdfiBiDiMode:
        return a.GetBiDiMode() == b.GetBiDiMode();
    case vdfiCharSpacing:
        return a.GetCharSpacing() == b.GetCharSpacing();
    case vdfiHTMLCode:
        return a.GetOptions().Contains(vdteoHTMLCode) == b.GetOptions().Contains(vdteoHTMLCode);
    case vdfiRTFCode:
        return a.GetOptions().Contains(vdteoRTFCode) == b.GetOptions().Contains(vdteoRTFCode);
    case vdfiDocXCode:
        return SameDocX(a.GetOptions(), b.GetOptions());
    case vdfiHidden:
        return a.GetOptions().Contains(vdteoHidden) == b.GetOptions().Contains(vdteoHidden);
    case vdfiUnderlineType:
        return a.GetUnderlineType() == b.GetUnderlineType();
    case vdfiUnderlineColor:
        return a.GetUnderlineColor() == b.GetUnderlineColor();
    case vdfiHoverUnderlineColor:
        return a.GetHoverUnderlineColor() == b.GetHoverUnderlineColor();
    // Returning true means "no difference", so a property without a case here can never make two
    // styles unequal or show up as modified. A new property needs its own case.
    default: // Unicode, Jump and NextStyleNo belong to TFontInfo; the custom members to nothing
        return true;
    }
}

// The members of TCustomVDFontInfo that equality and modified properties walk.
constexpr TVDFontInfoProperties CustomFontInfoProperties =
    AllTextStyleProperties - TVDFontInfoProperties{vdfiUnicode, vdfiJump,    vdfiNextStyleNo,
                                                   vdfiCustom,  vdfiCustom2, vdfiCustom3,
                                                   vdfiCustom4, vdfiCustom5};

// Calls f in ascending enum order for the members present in props. The bound is one past the
// highest ordinal visited, so a member numbered 37 or more would be skipped without notice.
template <class F> void ForEachProperty(TVDFontInfoProperties props, F f) {
    for (int p = 0; p < 37; ++p) {
        if (props.Contains(TVDFontInfoProperty(p))) {
            f(TVDFontInfoProperty(p));
        }
    }
}

} // namespace

// ---- TCustomVDFontInfo --------------------------------------------------------------------

TCustomVDFontInfo::TCustomVDFontInfo(TVDCollection *collection)
    : TCustomFontOrParaVDInfo(collection) {
    ResetMainProperties();
    ResetHoverProperties();
    SetStyleName(u"Font Style");
}

// Sets the non-hover look back to its defaults. The constructor and Reset both go through here,
// and CalculateModifiedProperties2 builds its reference object with that constructor, so changing
// a value here also changes what counts as modified.
void TCustomVDFontInfo::ResetMainProperties() {
    FFontName = u"Arial";
    FSizeDouble = 20;
    FColor = gfx::clWindowText;
    FBackColor = gfx::clNone;
    FStyle = {};
    FStyleEx = {};
    FCharset = gfx::DEFAULT_CHARSET;
    FJumpCursor = 101;
    FProtection = {};
    FOptions = {};
    FVShift = 0;
    FCharScale = 100;
    FCharSpacing = 0;
    FBiDiMode = vdbdUnspecified;
    FSubSuperScriptType = vdsssNormal;
    FUnderlineType = vdutNormal;
    FUnderlineColor = gfx::clNone;
    Touched();
}

// clNone in the hover colours and an empty effect set are the starting state. Kept apart from the
// main defaults so that either group can be reset without the other.
void TCustomVDFontInfo::ResetHoverProperties() {
    FHoverBackColor = gfx::clNone;
    FHoverColor = gfx::clNone;
    FHoverUnderlineColor = gfx::clNone;
    FHoverEffects = {};
    Touched();
}

// The base class part is reset first, then the two groups of this class. FParaStyleTemplateId is
// in neither group.
void TCustomVDFontInfo::Reset() {
    TCustomFontOrParaVDInfo::Reset();
    ResetMainProperties();
    ResetHoverProperties();
}

// Copies the text fields when the source is a text style of whatever subclass. For another kind of
// source that block is skipped and just the base Assign runs. A new field has to be added to this
// list, or copies will silently lose it.
void TCustomVDFontInfo::Assign(const rtl::TPersistent &source) {
    if (const auto *s = dynamic_cast<const TCustomVDFontInfo *>(&source)) {
        FBiDiMode = s->FBiDiMode;
        FJumpCursor = s->FJumpCursor;
        FFontName = s->FFontName;
        FSizeDouble = s->FSizeDouble;
        FColor = s->FColor;
        FBackColor = s->FBackColor;
        FHoverColor = s->FHoverColor;
        FHoverBackColor = s->FHoverBackColor;
        FUnderlineColor = s->FUnderlineColor;
        FHoverUnderlineColor = s->FHoverUnderlineColor;
        FUnderlineType = s->FUnderlineType;
        FHoverEffects = s->FHoverEffects;
        FStyle = s->FStyle;
        FStyleEx = s->FStyleEx;
        FVShift = s->FVShift;
        FCharset = s->FCharset;
        FProtection = s->FProtection;
        FOptions = s->FOptions;
        FCharScale = s->FCharScale;
        FCharSpacing = s->FCharSpacing;
        FSubSuperScriptType = s->FSubSuperScriptType;
        FParaStyleTemplateId = s->FParaStyleTemplateId;
    }
    TCustomFontOrParaVDInfo::Assign(source);
}

// Takes over the five attributes that a font has in common with a style. The rest, such as
// background, overline, scale, spacing and hover look, keeps its previous value, so call Reset
// first if a clean result is wanted.
void TCustomVDFontInfo::Assign(const gfx::TFont &font) {
    FFontName = font.GetName();
    SetSize(font.GetSize());
    FColor = font.GetColor();
    FStyle = font.GetStyle();
    FCharset = font.GetCharset();
    Touched();
}

// The reverse of the font Assign, for the same five attributes. What a TFont isn't given here, for
// instance FStyleEx or FVShift, is lost on a round trip through a font.
void TCustomVDFontInfo::AssignTo(gfx::TFont &font) const {
    font.SetName(FFontName);
    font.SetSize(GetSize());
    font.SetColor(FColor);
    font.SetStyle(FStyle);
    font.SetCharset(FCharset);
}

// Copies just the properties named in props. The intersection drops vdfiJump, vdfiUnicode,
// vdfiNextStyleNo and the custom members even when the caller asks for them, so those fields of a
// TFontInfo stay as they are.
void TCustomVDFontInfo::AssignSelectedProperties(const TCustomVDFontInfo &source,
                                                 TVDFontInfoProperties props) {
    ForEachProperty(props * CustomFontInfoProperties, [&](TVDFontInfoProperty p) {
        switch (p) {
        case vdfiFontName:
            FFontName = source.FFontName;
            break;
        case vdfiSize:
            FSizeDouble = source.FSizeDouble;
            break;
        case vdfiCharset:
            FCharset = source.FCharset;
            break;
        case vdfiBold:
        case vdfiItalic:
        case vdfiUnderline:
        case vdfiStrikeout: {
            // Bits are set or cleared one at a time because the four share FStyle. Copying the
            // whole set for vdfiBold would also overwrite italic, underline and strikeout, which
            // the caller may not have selected.
            const TFontStyle bit = StyleBits[p - vdfiBold];
            if (source.FStyle.Contains(bit)) {
                FStyle.Include(bit);
            } else {
                FStyle.Exclude(bit);
            }
            break;
        }
        case vdfiOverline:
            // FStyleEx, FHoverEffects and FOptions hold several properties too, so these cases
            // also change single bits and leave the neighbours alone.
            IncludeIf(FStyleEx, vdfsOverline, source.FStyleEx.Contains(vdfsOverline));
            break;
        case vdfiAllCaps:
            IncludeIf(FStyleEx, vdfsAllCaps, source.FStyleEx.Contains(vdfsAllCaps));
            break;
        case vdfiSubSuperScriptType:
            FSubSuperScriptType = source.FSubSuperScriptType;
            break;
        case vdfiVShift:
            FVShift = source.FVShift;
            break;
        case vdfiColor:
            FColor = source.FColor;
            break;
        case vdfiBackColor:
            FBackColor = source.FBackColor;
            break;
        case vdfiHoverBackColor:
            FHoverBackColor = source.FHoverBackColor;
            break;
        case vdfiHoverColor:
            FHoverColor = source.FHoverColor;
            break;
        case vdfiHoverUnderline:
            IncludeIf(FHoverEffects, vdheUnderline, source.FHoverEffects.Contains(vdheUnderline));
            break;
        case vdfiJumpCursor:
            FJumpCursor = source.FJumpCursor;
            break;
        case vdfiProtection:
            FProtection = source.FProtection;
            break;
        case vdfiCharScale:
            FCharScale = source.FCharScale;
            break;
        case vdfiBiDiMode:
            FBiDiMode = source.FBiDiMode;
            break;
        case vdfiCharSpacing:
            FCharSpacing = source.FCharSpacing;
            break;
        case vdfiHTMLCode:
            IncludeIf(FOptions, vdteoHTMLCode, source.FOptions.Contains(vdteoHTMLCode));
            break;
        case vdfiRTFCode:
            IncludeIf(FOptions, vdteoRTFCode, source.FOptions.Contains(vdteoRTFCode));
            break;
        case vdfiDocXCode:
            IncludeIf(FOptions, vdteoDocXCode, source.FOptions.Contains(vdteoDocXCode));
            IncludeIf(FOptions, vdteoDocXInRunCode, source.FOptions.Contains(vdteoDocXInRunCode));
            break;
        case vdfiHidden:
            IncludeIf(FOptions, vdteoHidden, source.FOptions.Contains(vdteoHidden));
            break;
        case vdfiUnderlineType:
            FUnderlineType = source.FUnderlineType;
            break;
        case vdfiUnderlineColor:
            FUnderlineColor = source.FUnderlineColor;
            break;
        case vdfiHoverUnderlineColor:
            FHoverUnderlineColor = source.FHoverUnderlineColor;
            break;
        default:
            break; // BaseStyleNo copies nothing
        }
    });
    Touched();
}

// Character spacing is the one field converted here; FVShift, FCharScale and FSizeDouble keep
// their numbers.
void TCustomVDFontInfo::ConvertToDifferentUnits(TVDStyleUnits newUnits) {
    FCharSpacing = TVDStyle::GetAsDifferentUnits(GetVDStyle(), FCharSpacing, newUnits);
    Touched();
}

// Either sign is enough: the charset, or one of two well-known symbol face names in upper or lower
// case. A style named Wingdings with DEFAULT_CHARSET therefore still counts as symbol text.
bool TCustomVDFontInfo::IsSymbolCharset() const {
    return FCharset == gfx::SYMBOL_CHARSET || SameFontName(FFontName, u"Symbol") ||
           SameFontName(FFontName, u"Wingdings");
}

bool TCustomVDFontInfo::IsSimpleEqual(const TCustomVDInfo &value, TVDSimpleEqualOptions) const {
    const auto *v = dynamic_cast<const TCustomVDFontInfo *>(&value);
    if (!v) {
        return false;
    }
    // The base style number is left out here, whereas IsEqual compares it unless told to ignore
    // it. Two styles that differ in nothing else are thus simply equal but not equal.
    constexpr TVDFontInfoProperties Compared =
        CustomFontInfoProperties - TVDFontInfoProperties{vdfiBaseStyleNo};
    bool equal = true;
    ForEachProperty(Compared,
                    [&](TVDFontInfoProperty p) { equal = equal && SameProperty(*this, *v, p); });
    return equal && (!StyleNamesAffectEquality || GetStyleName() == v->GetStyleName());
}

// Properties in ignoreList are taken out before the walk. Style names don't belong to that list:
// they count whenever StyleNamesAffectEquality is set, whatever the caller ignores. Jump, Unicode
// and NextStyleNo are left to the TFontInfo override.
bool TCustomVDFontInfo::IsEqual(const TCustomVDFontInfo &value,
                                TVDFontInfoProperties ignoreList) const {
    bool equal = true;
    ForEachProperty(CustomFontInfoProperties - ignoreList,
                    [&](TVDFontInfoProperty p) { equal = equal && SameProperty(*this, value, p); });
    return equal && (!StyleNamesAffectEquality || GetStyleName() == value.GetStyleName());
}

// Mixes each property that IsEqual compares as it compares it: the four style bits it looks at,
// the face's code points by their capitals (as SameFontName compares them).
size_t TCustomVDFontInfo::EqualityHash() const {
    THashMix hash;
    const std::u16string_view name = FFontName;
    for (size_t at = 0; at < name.size();) {
        char32_t c = name[at++];
        // Joins a surrogate pair into one code point, since capitals are defined for code points
        // and not for halves. For 0xD83D 0xDE00 this gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600. A half without its partner is mixed as it stands, and the size check keeps the
        // lookahead inside the name.
        if (c >= 0xD800 && c < 0xDC00 && at < name.size() && name[at] >= 0xDC00 &&
            name[at] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (name[at++] - 0xDC00);
        }
        hash.Mix(rtl::UpperCodePoint(c));
    }
    uint64_t styleBits = 0;
    // Packs the bits with bold as the highest: bold plus underline becomes binary 1010, that is
    // 10.
    for (TFontStyle bit : StyleBits) {
        styleBits = styleBits << 1 | (FStyle.Contains(bit) ? 1 : 0);
    }
    hash.Mix(FSizeDouble, FCharset, styleBits, FStyleEx.Bits(), FSubSuperScriptType, FVShift,
             FColor, FBackColor, FHoverBackColor, FHoverColor,
             FHoverEffects.Contains(vdheUnderline), FJumpCursor, FProtection.Bits(), FCharScale,
             GetBaseStyleNo(), FBiDiMode, FCharSpacing, FOptions.Bits(), FUnderlineType,
             FUnderlineColor, FHoverUnderlineColor);
    // Names go in under the same switch that makes IsEqual compare them. Mixing them at other
    // times would give different hashes to styles that IsEqual calls equal, and a lookup by hash
    // would miss them.
    if (StyleNamesAffectEquality) {
        hash.Mix(std::hash<UnicodeString>{}(GetStyleName()));
    }
    return hash.Value;
}

// Gives 15 when the style sheet measures in twips and 1 otherwise, also when there is no sheet.
// SimilarityValue divides the weight of character spacing by it, so the same visible difference
// isn't punished more in the finer unit: 1000 / 15 is 66 in integer division.
int32_t TCustomVDFontInfo::UnitsWeight() const {
    const TVDStyle *sheet = GetVDStyle();
    return sheet && sheet->GetUnits() == vdstuTwips ? 15 : 1;
}

// Rates how close another style is; a higher score means a better match. The score is a sum of
// independent parts, so a good match in several properties can outweigh a miss in one. The result
// can drop below zero, so 0 for a foreign class isn't the lowest possible value.
int32_t TCustomVDFontInfo::SimilarityValue(const TCustomVDInfo &value) const {
    const auto *v = dynamic_cast<const TCustomVDFontInfo *>(&value);
    if (!v) {
        return 0;
    }
    const int32_t w = UnitsWeight();
    int32_t score = GetIntSimilarity(v->FSizeDouble, FSizeDouble, 5000) +
                    GetIntSimilarity(v->FVShift, FVShift, 1000) +
                    GetIntSimilarity(v->FCharScale, FCharScale, 300) +
                    GetIntSimilarity(v->FCharSpacing, FCharSpacing, 1000 / w) +
                    GetColorSimilarity(v->FColor, FColor, 3333, 3000) +
                    GetColorSimilarity(v->FBackColor, FBackColor, 10000, 50000);
    auto reward = [&](bool same, int32_t points) { score += same ? points : 0; };
    reward(v->FBiDiMode == FBiDiMode, 1000);
    reward(v->FSubSuperScriptType == FSubSuperScriptType, 50000);
    reward(SameFontName(v->FFontName, FFontName), 10000);
    for (TFontStyle bit : StyleBits) {
        reward(v->FStyle.Contains(bit) == FStyle.Contains(bit), 50000);
    }
    reward(SameProperty(*this, *v, vdfiOverline), 50000);
    reward(SameProperty(*this, *v, vdfiAllCaps), 50000);
    const bool plain = FStyle.Empty() && FStyleEx.Empty();
    const bool otherPlain = v->FStyle.Empty() && v->FStyleEx.Empty();
    // Being entirely plain, or not, counts on top of the single bits. Against a plain style, a
    // bold one loses 50000 for the bit and 50000 here; against a bold italic one it loses just the
    // 50000 for italic.
    reward(plain == otherPlain, 50000);
    // A mismatch in protection subtracts instead of merely earning nothing, and costs as much as
    // two differing style bits.
    if (v->FProtection != FProtection) {
        score -= 100000;
    }
    reward(SameProperty(*this, *v, vdfiHTMLCode), 50000);
    reward(SameProperty(*this, *v, vdfiRTFCode), 50000);
    reward(SameDocX(v->FOptions, FOptions), 50000);
    reward(SameProperty(*this, *v, vdfiHidden), 5000);
    // Three grades: the same charset earns 50000, a pair in which one side is DEFAULT_CHARSET
    // earns a quarter of that, and two different specific charsets earn nothing.
    if (v->FCharset == FCharset) {
        score += 50000;
    } else if (v->FCharset == gfx::DEFAULT_CHARSET || FCharset == gfx::DEFAULT_CHARSET) {
        score += 12500;
    }
    return score;
}

// Returns those of possibleProps in which this style differs from source. Properties outside
// CustomFontInfoProperties can't appear in the result; the TFontInfo override adds vdfiJump.
TVDFontInfoProperties
TCustomVDFontInfo::CalculateModifiedProperties(const TCustomVDFontInfo &source,
                                               TVDFontInfoProperties possibleProps) const {
    TVDFontInfoProperties result;
    ForEachProperty(possibleProps * CustomFontInfoProperties, [&](TVDFontInfoProperty p) {
        if (!SameProperty(*this, source, p)) {
            result.Include(p);
        }
    });
    return result;
}

TVDFontInfoProperties
TCustomVDFontInfo::CalculateModifiedProperties2(TVDFontInfoProperties possibleProps) const {
    // Built once, on the first call, and shared by later ones. It is a TCustomVDFontInfo without a
    // collection, so it has no FJump to compare with, and TFontInfo has to judge that property
    // itself.
    static const TCustomVDFontInfo Defaults(nullptr);
    // BaseStyleNo is a reference, not a look: it is never reported against the defaults.
    return CalculateModifiedProperties(Defaults,
                                       possibleProps - TVDFontInfoProperties{vdfiBaseStyleNo});
}

// ---- TFontInfo ----------------------------------------------------------------------------

TFontInfo::TFontInfo(TVDCollection *collection) : TCustomVDFontInfo(collection) {
    // The cast yields null for a null collection or one of another class, and then FUnicode keeps
    // its initial value. It is switched off just for a list whose owner has DefaultUnicodeStyles
    // cleared.
    const auto *infos = dynamic_cast<const TFontInfos *>(collection);
    if (infos && infos->GetOwner() && !infos->GetOwner()->DefaultUnicodeStyles) {
        FUnicode = false;
    }
}

// A source that is a text style but not a TFontInfo leaves these four members unchanged, while the
// base call still copies the common look.
void TFontInfo::Assign(const rtl::TPersistent &source) {
    if (const auto *s = dynamic_cast<const TFontInfo *>(&source)) {
        FNextStyleNo = s->FNextStyleNo;
        FJump = s->FJump;
        FUnicode = s->FUnicode;
        ModifiedProperties = s->ModifiedProperties;
    }
    TCustomVDFontInfo::Assign(source);
}

void TFontInfo::Reset() {
    TCustomVDFontInfo::Reset();
    // -1 means that no next style is set; IsSimpleEqualEx treats negative numbers that way.
    // FUnicode and ModifiedProperties are not touched by a reset.
    FNextStyleNo = -1;
    FJump = false;
    Touched();
}

// Against a text style that isn't a TFontInfo, the common properties alone decide. With
// vdseIgnoreReferences the next style number is skipped, because numbers from two different lists
// can't be compared directly.
bool TFontInfo::IsSimpleEqual(const TCustomVDInfo &value, TVDSimpleEqualOptions options) const {
    if (!TCustomVDFontInfo::IsSimpleEqual(value, options)) {
        return false;
    }
    const auto *v = dynamic_cast<const TFontInfo *>(&value);
    if (!v) {
        return true;
    }
    return FJump == v->FJump && FUnicode == v->FUnicode &&
           GetStyleTemplateId() == v->GetStyleTemplateId() &&
           GetParaStyleTemplateId() == v->GetParaStyleTemplateId() &&
           (options.Contains(vdseIgnoreReferences) || FNextStyleNo == v->FNextStyleNo);
}

// Compares styles whose next style numbers come from different lists. mapping is indexed by the
// number in value and gives the number to expect here: if value points to 2 and mapping holds 5 at
// 2, this style must point to 5. A value without a next style passes, whatever this style points
// to.
bool TFontInfo::IsSimpleEqualEx(TCustomVDInfo &value, const TVDIntegerList &mapping) const {
    if (!IsSimpleEqual(value, {vdseIgnoreReferences})) {
        return false;
    }
    auto *v = dynamic_cast<TFontInfo *>(&value);
    if (!v || v->FNextStyleNo < 0) {
        return true;
    }
    if (v->FNextStyleNo < mapping.GetCount()) {
        return mapping.Get(v->FNextStyleNo) == FNextStyleNo;
    }
    // The number lies beyond the mapping, so the reference is dropped and the styles count as
    // equal. Note that this changes value, which is why the parameter isn't const.
    v->FNextStyleNo = -1;
    v->Touched();
    return true;
}

bool TFontInfo::IsEqual(const TCustomVDFontInfo &value, TVDFontInfoProperties ignoreList) const {
    if (!TCustomVDFontInfo::IsEqual(value, ignoreList)) {
        return false;
    }
    const auto *v = dynamic_cast<const TFontInfo *>(&value);
    if (!v) {
        return true;
    }
    // Jump, Unicode and the next style number can be ignored through ignoreList. The two template
    // ids have no property of their own, so they must agree in any case.
    return (ignoreList.Contains(vdfiJump) || FJump == v->FJump) &&
           (ignoreList.Contains(vdfiUnicode) || FUnicode == v->FUnicode) &&
           (ignoreList.Contains(vdfiNextStyleNo) || FNextStyleNo == v->FNextStyleNo) &&
           GetStyleTemplateId() == v->GetStyleTemplateId() &&
           GetParaStyleTemplateId() == v->GetParaStyleTemplateId();
}

size_t TFontInfo::EqualityHash() const {
    // Starts from the base hash and adds the members that the override of IsEqual compares in
    // addition. Because ignoreList plays no part here, the hash fits a comparison in which nothing
    // is ignored.
    THashMix hash(TCustomVDFontInfo::EqualityHash());
    hash.Mix(FJump, FUnicode, FNextStyleNo, GetStyleTemplateId(), GetParaStyleTemplateId());
    return hash.Value;
}

int32_t TFontInfo::SimilarityValue(const TCustomVDInfo &value) const {
    int32_t score = TCustomVDFontInfo::SimilarityValue(value);
    const auto *v = dynamic_cast<const TFontInfo *>(&value);
    // The hover look and the cursor matter to links alone, so they add to the score only if both
    // styles are jumps. The colour parts are halved to weigh less than the normal colours.
    if (v && FJump && v->FJump) {
        if (SameProperty(*this, *v, vdfiHoverUnderline)) {
            score += 10000;
        }
        if (v->GetJumpCursor() == GetJumpCursor()) {
            score += 5000;
        }
        score += GetColorSimilarity(v->GetHoverColor(), GetHoverColor(), 3333, 3000) / 2;
        score += GetColorSimilarity(v->GetHoverBackColor(), GetHoverBackColor(), 10000, 50000) / 2;
    }
    return score;
}

TVDFontInfoProperties
TFontInfo::CalculateModifiedProperties(const TCustomVDFontInfo &source,
                                       TVDFontInfoProperties possibleProps) const {
    TVDFontInfoProperties result =
        TCustomVDFontInfo::CalculateModifiedProperties(source, possibleProps);
    // Against a source that isn't a TFontInfo there is no jump flag to compare, so vdfiJump isn't
    // reported.
    const auto *s = dynamic_cast<const TFontInfo *>(&source);
    if (s && possibleProps.Contains(vdfiJump) && s->FJump != FJump) {
        result.Include(vdfiJump);
    }
    return result;
}

TVDFontInfoProperties
TFontInfo::CalculateModifiedProperties2(TVDFontInfoProperties possibleProps) const {
    TVDFontInfoProperties result = TCustomVDFontInfo::CalculateModifiedProperties2(possibleProps);
    // The default for FJump is false, so a set flag is by itself a difference from the defaults.
    if (possibleProps.Contains(vdfiJump) && FJump) {
        result.Include(vdfiJump);
    }
    return result;
}

// Adds to ModifiedProperties and never removes from it: a property already recorded stays so even
// if both styles now agree on it.
void TFontInfo::IncludeModifiedProperties(const TCustomVDFontInfo &source,
                                          TVDFontInfoProperties possibleProps) {
    ModifiedProperties = ModifiedProperties + CalculateModifiedProperties(source, possibleProps);
}

void TFontInfo::IncludeModifiedProperties2(TVDFontInfoProperties possibleProps) {
    ModifiedProperties = ModifiedProperties + CalculateModifiedProperties2(possibleProps);
}

// ---- TFontInfos ---------------------------------------------------------------------------

TFontInfos::TFontInfos(TItemFactory itemFactory, TVDStyle *owner)
    : TCustomVDInfos(std::move(itemFactory), owner) {}

TFontInfos::~TFontInfos() = default;

// Copies into the existing item instead of replacing it, so references to that item stay valid.
// The static casts in this class rely on the item factory making TFontInfo objects.
void TFontInfos::SetItem(Integer index, const TFontInfo &value) {
    static_cast<TFontInfo &>(*TVDCollection::GetItem(index)).Assign(value);
}

TFontInfo &TFontInfos::GetInvalidItem() const {
    if (!FInvalidItem) {
        if (!GetOwner()) {
            throw rtl::EInvalidCast("Invalid class typecast");
        }
        auto item = std::make_unique<TErrFontInfo>(GetOwner());
        if (GetCount() > 0) {
            item->Assign(*TVDCollection::GetItem(0));
        }
        // The colours have to be set after Assign, which would otherwise overwrite them. White on
        // red makes the text stand out.
        item->SetBackColor(gfx::clRed);
        item->SetColor(gfx::clWhite);
        FInvalidItem = std::move(item);
    }
    return *FInvalidItem;
}

void TFontInfos::SetInvalidItem(const TFontInfo &value) {
    TFontInfo &item = GetInvalidItem();
    // GetInvalidItem hands out a reference to this very object, so a caller may pass it back;
    // copying it onto itself is skipped.
    if (&item != &value) {
        item.Assign(value);
    }
}

TFontInfo &TFontInfos::Add() {
    return static_cast<TFontInfo &>(*TVDCollection::Add());
}

// Appends a style and sets the five given attributes; the others keep what a new item starts with.
// The returned reference belongs to the collection, so callers must not delete it.
TFontInfo &TFontInfos::AddFont(const UnicodeString &name, int32_t size, TColor color,
                               TColor backColor, TFontStyles style) {
    TFontInfo &item = Add();
    item.SetFontName(name);
    item.SetSize(size);
    item.SetColor(color);
    item.SetBackColor(backColor);
    item.SetStyle(style);
    return item;
}

TFontInfo &TFontInfos::AddFontEx(const UnicodeString &name, int32_t size, TColor color,
                                 TColor backColor, TFontStyles style, gfx::TFontCharset charset) {
    TFontInfo &item = AddFont(name, size, color, backColor, style);
    item.SetCharset(charset);
    return item;
}

// Common search behind the FindStyleWith methods. The base style wins if it already fits;
// otherwise the lowest index that fits and equals the base outside ignoreList is returned, or -1.
// ignoreList has to name what matches tests, or the comparison would insist on the base's old
// value. baseStyle must be a valid index.
template <class Matches>
Integer TFontInfos::FindStyleLike(Integer baseStyle, TVDFontInfoProperties ignoreList,
                                  Matches matches) const {
    const TFontInfo &base = GetItem(baseStyle);
    if (matches(base)) {
        return baseStyle;
    }
    for (Integer i = 0; i < GetCount(); ++i) {
        if (i == baseStyle) {
            continue;
        }
        const TFontInfo &candidate = GetItem(i);
        if (matches(candidate) && base.IsEqual(candidate, ignoreList)) {
            return i;
        }
    }
    return -1;
}

Integer TFontInfos::FindStyleWithFont(Integer baseStyle, const gfx::TFont &font) const {
    const TVDFontInfoProperties ignore{vdfiFontName, vdfiSize,      vdfiCharset,   vdfiBold,
                                       vdfiItalic,   vdfiUnderline, vdfiStrikeout, vdfiColor};
    return FindStyleLike(baseStyle, ignore, [&](const TFontInfo &s) {
        // The doubled size must be even too, so a style with an odd one, such as 21, is refused
        // whatever GetSize returns for it.
        return s.GetSize() == font.GetSize() && s.GetSizeDouble() % 2 == 0 &&
               s.GetStyle() == font.GetStyle() && s.GetFontName() == font.GetName() &&
               s.GetCharset() == font.GetCharset() && s.GetColor() == font.GetColor();
    });
}

Integer TFontInfos::FindStyleWithFontSize(Integer baseStyle, int32_t size) const {
    return FindStyleLike(baseStyle, {vdfiSize}, [&](const TFontInfo &s) {
        return s.GetSize() == size && s.GetSizeDouble() % 2 == 0;
    });
}

Integer TFontInfos::FindStyleWithColor(Integer baseStyle, TColor color, TColor backColor) const {
    return FindStyleLike(baseStyle, {vdfiColor, vdfiBackColor}, [&](const TFontInfo &s) {
        return s.GetColor() == color && s.GetBackColor() == backColor;
    });
}

Integer TFontInfos::FindStyleWithFontName(Integer baseStyle, const UnicodeString &fontName) const {
    return FindStyleLike(baseStyle, {vdfiFontName},
                         [&](const TFontInfo &s) { return s.GetFontName() == fontName; });
}

Integer TFontInfos::FindStyleWithCharset(Integer baseStyle, gfx::TFontCharset charset) const {
    // Unicode is ignored in the comparison but demanded to be off in the match. A Unicode base
    // style is therefore not returned even if its charset is right, while its non-Unicode twin is.
    return FindStyleLike(baseStyle, {vdfiCharset, vdfiUnicode}, [&](const TFontInfo &s) {
        return s.GetCharset() == charset && !s.GetUnicode();
    });
}

// Bits in mask must be as in value; the others must be as in the base style. With mask {bold,
// italic} and value {bold} this looks for bold, not italic, with the base's underline and
// strikeout. Bits of value outside mask have no effect, and an empty mask returns the base style
// at once.
Integer TFontInfos::FindStyleWithFontStyle(Integer baseStyle, TFontStyles value,
                                           TFontStyles mask) const {
    TVDFontInfoProperties ignore;
    for (int i = 0; i < 4; ++i) {
        if (mask.Contains(StyleBits[i])) {
            ignore.Include(StyleBitProperties[i]);
        }
    }
    return FindStyleLike(baseStyle, ignore, [&](const TFontInfo &s) {
        for (TFontStyle bit : StyleBits) {
            if (mask.Contains(bit) && s.GetStyle().Contains(bit) != value.Contains(bit)) {
                return false;
            }
        }
        return true;
    });
}

Integer TFontInfos::FindSuchStyle(Integer baseStyle, const TFontInfo &style,
                                  TVDFontInfoProperties mask) const {
    // mask names what has to match, the opposite of an ignore list, hence the complement. Template
    // ids are still compared, as IsEqual doesn't let them be ignored.
    const TVDFontInfoProperties ignore = AllTextStyleProperties - mask;
    if (style.IsEqual(GetItem(baseStyle), ignore)) {
        return baseStyle;
    }
    // EqualityHash covers the full set of compared properties, so it can serve a search only when
    // nothing is ignored. With a partial mask, styles that count as equal may hash differently,
    // and the plain scan below is needed.
    if (ignore.Empty()) {
        return FindEqualStyle(
            style, [&](Integer i) { return i != baseStyle && style.IsEqual(GetItem(i), ignore); });
    }
    for (Integer i = 0; i < GetCount(); ++i) {
        if (i != baseStyle && style.IsEqual(GetItem(i), ignore)) {
            return i;
        }
    }
    return -1;
}

// Same search, but a miss appends a copy of style, so the result is a usable index in either case.
// The copy takes over the whole of style, including properties outside mask.
Integer TFontInfos::FindSuchStyleEx(Integer baseStyle, const TFontInfo &style,
                                    TVDFontInfoProperties mask) {
    const Integer found = FindSuchStyle(baseStyle, style, mask);
    if (found >= 0) {
        return found;
    }
    TFontInfo &item = Add();
    item.Assign(style);
    // Set after Assign, so the new item ends up non-standard whatever the copy brought along.
    item.SetStandard(false);
    return GetCount() - 1;
}

} // namespace vizivodu
