// Paragraph styles: defaults, assignment, comparison, similarity, modified properties,
// unit conversion, the invalid-index style and the searches.
#include "vizivodu/styles/VDStyle_Para.h"

#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_EqualIndex_p.h"

namespace vizivodu {

namespace {

// The loops over the options walk this table, so an option missing here is left out of copying,
// comparing, hashing, scoring and the modified properties alike.
constexpr TVDParaOption Options[7] = {vdpaoNoWrap,
                                      vdpaoReadOnly,
                                      vdpaoStyleProtect,
                                      vdpaoDoNotWantReturns,
                                      vdpaoKeepLinesTogether,
                                      vdpaoKeepWithNext,
                                      vdpaoWidowOrphanControl};

// Maps an option to its property by offset: the option with ordinal 2 gives vdpiNoWrap + 2. This
// holds only while the option properties follow vdpiNoWrap in the same order as the options
// themselves.
TVDParaInfoProperty OptionProperty(TVDParaOption o) {
    return TVDParaInfoProperty(int(vdpiNoWrap) + int(o));
}

// A run of consecutive bits, made by taking all bits up to the last member and removing those
// below the first. With a first ordinal of 3 and a last of 5 it is 63 & ~7 = 56, which is bits 3,
// 4 and 5. A border property must therefore lie between vdpiBorder_Color and vdpiBorder_Vis_Bottom
// to be counted.
constexpr TVDParaInfoProperties BorderProperties = TVDParaInfoProperties::FromBits(
    ((uint64_t(1) << (vdpiBorder_Vis_Bottom + 1)) - 1) & ~((uint64_t(1) << vdpiBorder_Color) - 1));
constexpr TVDParaInfoProperties BackgroundProperties =
    TVDParaInfoProperties::FromBits(((uint64_t(1) << (vdpiBackground_BO_Bottom + 1)) - 1) &
                                    ~((uint64_t(1) << vdpiBackground_Color) - 1));

// Whether the members of a property mask that name plain values of two styles are equal:
// everything but the border, background, tabs, options and the TParaInfo references.
bool SameValue(const TCustomVDParaInfo &a, const TCustomVDParaInfo &b, TVDParaInfoProperty p) {
    switch (p) {
    case vdpiFirstIndent:
        return a.GetFirstIndent() == b.GetFirstIndent();
    case vdpiLeftIndent:
        return a.GetLeftIndent() == b.GetLeftIndent();
    case vdpiRightIndent:
        return a.GetRightIndent() == b.GetRightIndent();
    case vdpiSpaceBefore:
        return a.GetSpaceBefore() == b.GetSpaceBefore();
    case vdpiSpaceAfter:
        return a.GetSpaceAfter() == b.GetSpaceAfter();
    case vdpiAlignment:
        return a.GetAlignment() == b.GetAlignment();
    case vdpiLastLineAlignment:
        return a.GetLastLineAlignment() == b.GetLastLineAlignment();
    case vdpiLineSpacing:
        return a.GetLineSpacing() == b.GetLineSpacing();
    case vdpiLineSpacingType:
        return a.GetLineSpacingType() == b.GetLineSpacingType();
    case vdpiBiDiMode:
        return a.GetBiDiMode() == b.GetBiDiMode();
    case vdpiOutlineLevel:
        return a.GetOutlineLevel() == b.GetOutlineLevel();
    // A property without a case counts as equal, so a difference in it goes unnoticed by the
    // callers that rely on this function.
    default:
        return true;
    }
}

// The properties that the comparisons pass to SameValue. A new plain property needs an entry here
// as well as a case there; with only one of the two it is never found to differ.
constexpr TVDParaInfoProperty ValueProperties[] = {
    vdpiFirstIndent,     vdpiLeftIndent, vdpiRightIndent,       vdpiSpaceBefore,
    vdpiSpaceAfter,      vdpiAlignment,  vdpiLastLineAlignment, vdpiLineSpacing,
    vdpiLineSpacingType, vdpiBiDiMode,   vdpiOutlineLevel};

} // namespace

// ---- TCustomVDParaInfo --------------------------------------------------------------------

TCustomVDParaInfo::TCustomVDParaInfo(TVDCollection *collection)
    : TCustomFontOrParaVDInfo(collection) {
    SetStyleName(u"Paragraph Style");
}

// A source that is not a paragraph style leaves the paragraph fields as they are; the inherited
// Assign runs in both cases and deals with the rest.
void TCustomVDParaInfo::Assign(const rtl::TPersistent &source) {
    if (const auto *s = dynamic_cast<const TCustomVDParaInfo *>(&source)) {
        FFirstIndent = s->FFirstIndent;
        FLeftIndent = s->FLeftIndent;
        FRightIndent = s->FRightIndent;
        FAlignment = s->FAlignment;
        FLastLineAlignment = s->FLastLineAlignment;
        SetSpaceBefore(s->FSpaceBefore);
        SetSpaceAfter(s->FSpaceAfter);
        FLineSpacing = s->FLineSpacing;
        FLineSpacingType = s->FLineSpacingType;
        FBackground.Assign(s->FBackground);
        FBorder.Assign(s->FBorder);
        FTabs.Assign(s->FTabs);
        FOptions = s->FOptions;
        FBiDiMode = s->FBiDiMode;
        FOutlineLevel = s->FOutlineLevel;
    }
    TCustomFontOrParaVDInfo::Assign(source);
}

void TCustomVDParaInfo::ResetMainProperties() {
    FFirstIndent = 0;
    FLeftIndent = 0;
    FRightIndent = 0;
    FSpaceBefore = 0;
    FSpaceAfter = 0;
    // 100 with vdlsPercent means single spacing, the pair that HasLineSpacing treats as no line
    // spacing.
    FLineSpacing = 100;
    FLineSpacingType = vdlsPercent;
    FAlignment = vdaLeft;
    FLastLineAlignment = vdllaDefault;
    FOptions = {};
    FBiDiMode = vdbdUnspecified;
    FOutlineLevel = 0;
    FTabs.Clear();
    // The fields above are written directly, not through setters, so the change is reported once
    // here.
    Touched();
}

void TCustomVDParaInfo::ResetBorderAndBackProperties() {
    FBorder.Reset();
    FBackground.Reset();
}

void TCustomVDParaInfo::Reset() {
    TCustomFontOrParaVDInfo::Reset();
    ResetMainProperties();
    ResetBorderAndBackProperties();
}

// Copies just the properties in props and leaves the others alone. The background and the border
// get the whole mask and pick their own members from it.
void TCustomVDParaInfo::AssignSelectedProperties(const TCustomVDParaInfo &source,
                                                 TVDParaInfoProperties props) {
    if (props.Contains(vdpiFirstIndent)) {
        FFirstIndent = source.FFirstIndent;
    }
    if (props.Contains(vdpiLeftIndent)) {
        FLeftIndent = source.FLeftIndent;
    }
    if (props.Contains(vdpiRightIndent)) {
        FRightIndent = source.FRightIndent;
    }
    if (props.Contains(vdpiSpaceBefore)) {
        SetSpaceBefore(source.FSpaceBefore);
    }
    if (props.Contains(vdpiSpaceAfter)) {
        SetSpaceAfter(source.FSpaceAfter);
    }
    if (props.Contains(vdpiAlignment)) {
        FAlignment = source.FAlignment;
    }
    if (props.Contains(vdpiLastLineAlignment)) {
        FLastLineAlignment = source.FLastLineAlignment;
    }
    // Either property brings both fields, because the number has no meaning without its type: 100
    // is single spacing as a percentage but a length under another type.
    if (props.Contains(vdpiLineSpacing) || props.Contains(vdpiLineSpacingType)) {
        FLineSpacing = source.FLineSpacing;
        FLineSpacingType = source.FLineSpacingType;
    }
    FBackground.AssignValidProperties(source.FBackground, props);
    FBorder.AssignValidProperties(source.FBorder, props);
    for (TVDParaOption o : Options) {
        if (props.Contains(OptionProperty(o))) {
            IncludeIf(FOptions, o, source.FOptions.Contains(o));
        }
    }
    if (props.Contains(vdpiTabs)) {
        FTabs.Assign(source.FTabs);
    }
    if (props.Contains(vdpiBiDiMode)) {
        FBiDiMode = source.FBiDiMode;
    }
    if (props.Contains(vdpiOutlineLevel)) {
        FOutlineLevel = source.FOutlineLevel;
    }
    Touched();
}

// Level 0 is body text and never a heading. With maxLevel 6, levels 1 to 6 are headings and level
// 7 is not; with maxLevel 0 nothing is.
bool TCustomVDParaInfo::IsHeading(int32_t maxLevel) const {
    return FOutlineLevel >= 1 && FOutlineLevel <= maxLevel;
}

// A percentage counts when it is not 100, so 90 counts too; with the other types a positive value
// counts.
bool TCustomVDParaInfo::HasLineSpacing() const {
    return FLineSpacingType == vdlsPercent ? FLineSpacing != 100 : FLineSpacing > 0;
}

// Compares every paragraph property with no way to leave one out; the options argument has no
// effect at this level and matters only in TParaInfo. A value of another class is unequal.
bool TCustomVDParaInfo::IsSimpleEqual(const TCustomVDInfo &value, TVDSimpleEqualOptions) const {
    const auto *v = dynamic_cast<const TCustomVDParaInfo *>(&value);
    if (!v) {
        return false;
    }
    for (TVDParaInfoProperty p : ValueProperties) {
        if (!SameValue(*this, *v, p)) {
            return false;
        }
    }
    return FOptions == v->FOptions && FBackground.IsEqual(v->FBackground) &&
           FTabs.IsEqual(v->FTabs) && FBorder.IsEqual(v->FBorder);
}

// Properties in ignoreList may differ freely. The border and the background receive the list
// whole, since each of their members can be ignored on its own, while tabs are compared or skipped
// as one.
bool TCustomVDParaInfo::IsEqual(const TCustomVDParaInfo &value,
                                TVDParaInfoProperties ignoreList) const {
    for (TVDParaInfoProperty p : ValueProperties) {
        if (!ignoreList.Contains(p) && !SameValue(*this, value, p)) {
            return false;
        }
    }
    for (TVDParaOption o : Options) {
        if (!ignoreList.Contains(OptionProperty(o)) &&
            FOptions.Contains(o) != value.FOptions.Contains(o)) {
            return false;
        }
    }
    return FBorder.IsEqual_Para(value.FBorder, ignoreList) &&
           FBackground.IsEqual_Para(value.FBackground, ignoreList) &&
           (ignoreList.Contains(vdpiTabs) || FTabs.IsEqual(value.FTabs));
}

// The plain values and the options that IsEqual compares; borders, backgrounds and tabs are
// compared only among the styles of one hash.
size_t TCustomVDParaInfo::EqualityHash() const {
    // Packs the options into one number, the first table entry in the highest of seven bits: the
    // first option alone gives 64, the last alone gives 1.
    uint64_t optionBits = 0;
    for (TVDParaOption o : Options) {
        optionBits = optionBits << 1 | (FOptions.Contains(o) ? 1 : 0);
    }
    THashMix hash;
    // Styles that IsEqual finds equal with nothing ignored must get the same hash. Leaving a
    // compared field out only costs extra comparisons, but mixing in a field that IsEqual does not
    // compare would make equal styles miss each other.
    hash.Mix(FFirstIndent, FLeftIndent, FRightIndent, FSpaceBefore, FSpaceAfter, FAlignment,
             FLastLineAlignment, FLineSpacing, FLineSpacingType, FBiDiMode, FOutlineLevel,
             optionBits);
    return hash.Value;
}

// 15 is the number of twips in a pixel at 96 dpi. Dividing the rewards by it keeps scores
// comparable between sheets in twips and in pixels. A style without a sheet is weighed as pixels.
int32_t TCustomVDParaInfo::UnitsWeight() const {
    const TVDStyle *sheet = GetVDStyle();
    return sheet && sheet->GetUnits() == vdstuTwips ? 15 : 1;
}

// Adds up rewards for likeness, so a higher score means a closer style; the result has meaning
// only beside other scores. A value of another class scores 0.
int32_t TCustomVDParaInfo::SimilarityValue(const TCustomVDInfo &value) const {
    const auto *v = dynamic_cast<const TCustomVDParaInfo *>(&value);
    if (!v) {
        return 0;
    }
    const int32_t wht = UnitsWeight();
    // The division is an integer one: 1000 for pixels, 66 for twips.
    const int32_t a = 1000 / wht;
    int32_t score = GetIntSimilarity(FFirstIndent, v->FFirstIndent, a) +
                    GetIntSimilarity(FLeftIndent, v->FLeftIndent, a) +
                    GetIntSimilarity(FRightIndent, v->FRightIndent, a) +
                    GetIntSimilarity(FSpaceBefore, v->FSpaceBefore, a) +
                    GetIntSimilarity(FSpaceAfter, v->FSpaceAfter, a);
    score += FBackground.SimilarityValue(v->FBackground, wht) +
             FTabs.SimilarityValue(v->FTabs, wht) + FBorder.SimilarityValue(v->FBorder, wht);
    // The last line's alignment counts only when the main alignment matches: 66666 for both, 50000
    // for the main one alone, and nothing when the main one differs.
    if (FAlignment == v->FAlignment) {
        score += FLastLineAlignment == v->FLastLineAlignment ? 66666 : 50000;
    }
    score += FBiDiMode == v->FBiDiMode ? 10000 : 0;
    score += FOutlineLevel == v->FOutlineLevel ? 50000 : 0;
    // Indexed by the option's ordinal, not by its position in Options, so it must follow the order
    // of the enumeration. Seven matching options add 113500 together, most of it from the entry of
    // 100000.
    static constexpr int32_t OptionRewards[7] = {1000, 100000, 1000, 10000, 500, 500, 500};
    for (TVDParaOption o : Options) {
        if (FOptions.Contains(o) == v->FOptions.Contains(o)) {
            score += OptionRewards[o];
        }
    }
    // Values are compared only under one type; a length is weighted by unit (333 for twips), a
    // percentage is not. With different types the score drops only when one style has line spacing
    // and the other has none: 150 percent against a positive length changes nothing, 100 percent
    // against that length costs 20000.
    if (FLineSpacingType == v->FLineSpacingType) {
        score += GetIntSimilarity(FLineSpacing, v->FLineSpacing,
                                  FLineSpacingType == vdlsPercent ? 5000 : 5000 / wht);
    } else if (HasLineSpacing() != v->HasLineSpacing()) {
        score -= 20000;
    }
    return score;
}

// Returns those of possibleProps in which this style differs from source. Line spacing is the
// exception, as its two properties are reported as a pair.
TVDParaInfoProperties
TCustomVDParaInfo::CalculateModifiedProperties(const TCustomVDParaInfo &source,
                                               TVDParaInfoProperties possibleProps) const {
    TVDParaInfoProperties result;
    for (TVDParaInfoProperty p : ValueProperties) {
        if (p != vdpiLineSpacing && p != vdpiLineSpacingType && possibleProps.Contains(p) &&
            !SameValue(*this, source, p)) {
            result.Include(p);
        }
    }
    const TVDParaInfoProperties lineSpacing{vdpiLineSpacing, vdpiLineSpacingType};
    // One member of the pair in possibleProps is enough to test both fields and report both. If
    // only vdpiLineSpacing is possible and just the type differs, the result still holds
    // vdpiLineSpacingType.
    if (!(possibleProps * lineSpacing).Empty() &&
        (FLineSpacing != source.FLineSpacing || FLineSpacingType != source.FLineSpacingType)) {
        result = result + lineSpacing;
    }
    // A member differs when ignoring every other member makes the styles unequal.
    for (TVDParaInfoProperties group : {BorderProperties, BackgroundProperties}) {
        // The bound must stay above the last border and background ordinals, or the members beyond
        // it would never be reported.
        for (int p = 0; p < 44; ++p) {
            const auto prop = TVDParaInfoProperty(p);
            if (!group.Contains(prop) || !possibleProps.Contains(prop)) {
                continue;
            }
            const TVDParaInfoProperties others =
                AllParaStyleProperties - TVDParaInfoProperties{prop};
            const bool same = group == BorderProperties
                                  ? FBorder.IsEqual_Para(source.FBorder, others)
                                  : FBackground.IsEqual_Para(source.FBackground, others);
            if (!same) {
                result.Include(prop);
            }
        }
    }
    for (TVDParaOption o : Options) {
        if (possibleProps.Contains(OptionProperty(o)) &&
            FOptions.Contains(o) != source.FOptions.Contains(o)) {
            result.Include(OptionProperty(o));
        }
    }
    if (possibleProps.Contains(vdpiTabs) && !FTabs.IsEqual(source.FTabs)) {
        result.Include(vdpiTabs);
    }
    return result;
}

TVDParaInfoProperties
TCustomVDParaInfo::CalculateModifiedProperties2(TVDParaInfoProperties possibleProps) const {
    // Built once, on the first call, and belongs to no collection, so it holds the constructor's
    // default values.
    static const TCustomVDParaInfo Defaults(nullptr);
    // Line spacing is taken out of the comparison because the rule below decides it without
    // looking at the defaults.
    TVDParaInfoProperties result = CalculateModifiedProperties(
        Defaults, possibleProps - TVDParaInfoProperties{vdpiLineSpacing, vdpiLineSpacingType});
    // Line spacing counts whenever its type may be reported, and otherwise when the spacing
    // is not single.
    if (possibleProps.Contains(vdpiLineSpacingType) ||
        (possibleProps.Contains(vdpiLineSpacing) && FLineSpacing != 100)) {
        result = result + TVDParaInfoProperties{vdpiLineSpacing, vdpiLineSpacingType};
    }
    return result;
}

// Converts each length the style holds, including those inside the tabs, the border and the
// background offsets. A length field added to the style must be added here too.
void TCustomVDParaInfo::ConvertToDifferentUnits(TVDStyleUnits newUnits) {
    const TVDStyle *sheet = GetVDStyle();
    auto convert = [&](TVDStyleLength v) {
        return TVDStyle::GetAsDifferentUnits(sheet, v, newUnits);
    };
    FLeftIndent = convert(FLeftIndent);
    FFirstIndent = convert(FFirstIndent);
    FRightIndent = convert(FRightIndent);
    FSpaceBefore = convert(FSpaceBefore);
    FSpaceAfter = convert(FSpaceAfter);
    // A percentage is a ratio and does not depend on units: 150 stays 150.
    if (FLineSpacingType != vdlsPercent) {
        FLineSpacing = convert(FLineSpacing);
    }
    FTabs.ConvertToDifferentUnits(sheet, newUnits);
    FBorder.ConvertToDifferentUnits(sheet, newUnits);
    FBackground.GetBorderOffsets().ConvertToDifferentUnits(sheet, newUnits);
    Touched();
}

// ---- TParaInfo ----------------------------------------------------------------------------

void TParaInfo::Assign(const rtl::TPersistent &source) {
    if (const auto *s = dynamic_cast<const TParaInfo *>(&source)) {
        FNextParaNo = s->FNextParaNo;
        FDefStyleNo = s->FDefStyleNo;
        ModifiedProperties = s->ModifiedProperties;
    }
    TCustomVDParaInfo::Assign(source);
}

void TParaInfo::Reset() {
    TCustomVDParaInfo::Reset();
    // A negative number means that no style is referred to. ModifiedProperties is not touched by a
    // reset.
    FNextParaNo = -1;
    FDefStyleNo = -1;
    Touched();
}

// Adds the modified properties, the style template and, unless vdseIgnoreReferences is given, the
// references. The references are indexes into a collection, so they cannot be compared directly
// between two sheets. Against a value that is not a TParaInfo the inherited comparison decides.
bool TParaInfo::IsSimpleEqual(const TCustomVDInfo &value, TVDSimpleEqualOptions options) const {
    if (!TCustomVDParaInfo::IsSimpleEqual(value, options)) {
        return false;
    }
    const auto *v = dynamic_cast<const TParaInfo *>(&value);
    if (!v) {
        return true;
    }
    return ModifiedProperties == v->ModifiedProperties &&
           GetStyleTemplateId() == v->GetStyleTemplateId() &&
           (options.Contains(vdseIgnoreReferences) ||
            (FNextParaNo == v->FNextParaNo && FDefStyleNo == v->FDefStyleNo));
}

// Compares with a style from another collection, where mapping turns that collection's paragraph
// style numbers into numbers of this one. FDefStyleNo takes no part.
bool TParaInfo::IsSimpleEqualEx(TCustomVDInfo &value, const TVDIntegerList &mapping) const {
    if (!IsSimpleEqual(value, {vdseIgnoreReferences})) {
        return false;
    }
    auto *v = dynamic_cast<TParaInfo *>(&value);
    // A value that names no next style is accepted whatever this style's own next style is.
    if (!v || v->FNextParaNo < 0) {
        return true;
    }
    // If value's next style is 2 and mapping holds 0, 5, 7, the styles are equal only when this
    // style's next style is 7.
    if (v->FNextParaNo < mapping.GetCount()) {
        return mapping.Get(v->FNextParaNo) == FNextParaNo;
    }
    // The reference points past the mapping and cannot be translated, so it is cleared in value
    // itself, and the styles count as equal. This is why value is not const.
    v->FNextParaNo = -1;
    v->Touched();
    return true;
}

// Each reference can be ignored through its own property, but the style template must match
// whatever ignoreList holds.
bool TParaInfo::IsEqual(const TCustomVDParaInfo &value, TVDParaInfoProperties ignoreList) const {
    if (!TCustomVDParaInfo::IsEqual(value, ignoreList)) {
        return false;
    }
    const auto *v = dynamic_cast<const TParaInfo *>(&value);
    if (!v) {
        return true;
    }
    return (ignoreList.Contains(vdpiNextParaNo) || FNextParaNo == v->FNextParaNo) &&
           (ignoreList.Contains(vdpiDefStyleNo) || FDefStyleNo == v->FDefStyleNo) &&
           GetStyleTemplateId() == v->GetStyleTemplateId();
}

// Extends the inherited hash by the three fields that this class's IsEqual adds. As it covers
// fields a caller may choose to ignore, it suits only comparisons that ignore nothing.
size_t TParaInfo::EqualityHash() const {
    THashMix hash(TCustomVDParaInfo::EqualityHash());
    hash.Mix(FNextParaNo, FDefStyleNo, GetStyleTemplateId());
    return hash.Value;
}

// Properties are only added: one already marked as modified stays marked even if it now equals
// source.
void TParaInfo::IncludeModifiedProperties(const TCustomVDParaInfo &source,
                                          TVDParaInfoProperties possibleProps) {
    ModifiedProperties = ModifiedProperties + CalculateModifiedProperties(source, possibleProps);
}

void TParaInfo::IncludeModifiedProperties2(TVDParaInfoProperties possibleProps) {
    ModifiedProperties = ModifiedProperties + CalculateModifiedProperties2(possibleProps);
}

// ---- TParaInfos ---------------------------------------------------------------------------

TParaInfos::TParaInfos(TItemFactory itemFactory, TVDStyle *owner)
    : TCustomVDInfos(std::move(itemFactory), owner) {}

TParaInfos::~TParaInfos() = default;

// Copies value into the existing item, so references to that item stay valid. It asks the
// collection directly, where a bad index raises an error instead of yielding a substitute style.
void TParaInfos::SetItem(Integer index, const TParaInfo &value) {
    static_cast<TParaInfo &>(*TVDCollection::GetItem(index)).Assign(value);
}

// Makes the style on first use and keeps it, so later changes to style 0 do not reach it. A
// collection without a sheet raises an error, because the pixel sizes below need the sheet's
// units.
TParaInfo &TParaInfos::GetInvalidItem() const {
    if (!FInvalidItem) {
        TVDStyle *sheet = GetOwner();
        if (!sheet) {
            throw rtl::EInvalidCast("Invalid class typecast");
        }
        auto item = std::make_unique<TErrParaInfo>(sheet);
        // Starting from the first style, the item takes over its look; the spacing, indents and
        // red border set below then make it stand out. They must come after the copy, which would
        // overwrite them.
        if (GetCount() > 0) {
            item->Assign(*TVDCollection::GetItem(0));
        }
        const TVDStyleLength three = sheet->PixelsToUnits(3);
        item->SetSpaceBefore(three);
        item->SetSpaceAfter(three);
        item->SetLeftIndent(three);
        item->SetRightIndent(three);
        TVDBorder &border = item->GetBorder();
        border.Color = gfx::clRed;
        border.Style = vdbSingle;
        border.Width = sheet->PixelsToUnits(2);
        border.GetBorderOffsets().SetAll(sheet->PixelsToUnits(1));
        // Stored only when complete: if a step above throws, nothing is kept and the next call
        // starts afresh.
        FInvalidItem = std::move(item);
    }
    return *FInvalidItem;
}

void TParaInfos::SetInvalidItem(const TParaInfo &value) {
    TParaInfo &item = GetInvalidItem();
    // The value may be the very item that GetInvalidItem handed out; it is then left alone.
    if (&item != &value) {
        item.Assign(value);
    }
}

TParaInfo &TParaInfos::Add() {
    return static_cast<TParaInfo &>(*TVDCollection::Add());
}

// Finds a style that differs from the base in alignment at most, or gives -1. If the base is left
// aligned and centring is asked for, a centred style with other indents is passed over and the
// first centred one that otherwise matches is returned. No style is added.
Integer TParaInfos::FindStyleWithAlignment(Integer baseStyle, TVDAlignment alignment) const {
    const TParaInfo &base = GetItem(baseStyle);
    if (base.GetAlignment() == alignment) {
        return baseStyle;
    }
    for (Integer i = 0; i < GetCount(); ++i) {
        if (i != baseStyle && GetItem(i).GetAlignment() == alignment &&
            GetItem(i).IsEqual(base, {vdpiAlignment})) {
            return i;
        }
    }
    return -1;
}

Integer TParaInfos::FindSuchStyle(Integer baseStyle, const TParaInfo &style,
                                  TVDParaInfoProperties mask) const {
    // IsEqual takes what to ignore, so the mask of what must match is turned around.
    const TVDParaInfoProperties ignore = AllParaStyleProperties - mask;
    // The base style is tried first, so it wins over an equal style with a lower index.
    if (style.IsEqual(GetItem(baseStyle), ignore)) {
        return baseStyle;
    }
    // The search by hash works only when nothing is ignored. With the left indent outside the
    // mask, styles indented by 0 and 10 would match but have different hashes, so a masked search
    // has to walk the whole collection.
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

// Unlike FindSuchStyle it never returns -1: without a match it appends a copy and returns its
// index. The copy takes all of style, including properties outside the mask.
Integer TParaInfos::FindSuchStyleEx(Integer baseStyle, const TParaInfo &style,
                                    TVDParaInfoProperties mask) {
    const Integer found = FindSuchStyle(baseStyle, style, mask);
    if (found >= 0) {
        return found;
    }
    TParaInfo &item = Add();
    item.Assign(style);
    // Comes after Assign, so that the added style is not standard whatever was copied.
    item.SetStandard(false);
    return GetCount() - 1;
}

} // namespace vizivodu
