// List levels and list styles: defaults, assignment, comparison, similarity and searches.
#include "vizivodu/styles/VDStyle_Lists.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImgList.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StrUtils.h"
#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/styles/VDStyle.h"

#include <cstring>

namespace vizivodu {

namespace {

struct TListTypeInfo {
    // Not the same as HasVariableWidth: an image-list counter counts, but its marker is not of
    // variable width.
    bool HasNumbering;
    bool HasVariableWidth;
    // True for the types whose marker is text; the picture and image-list types have it false.
    bool UsesFont;
    const char16_t *DisplayName;
};

// Indexed directly by FListType without a range check, so the rows must follow the order of the
// enumeration, and a new list type needs its row here at the same position.
constexpr TListTypeInfo ListTypes[] = {
    {false, false, true, u"bullet"},
    {false, false, false, u"pic"},
    {false, false, false, u"image-list"},
    {true, true, true, u"1,2,3"},
    {true, true, true, u"a,b,c"},
    {true, true, true, u"A,B,C"},
    {true, true, true, u"i,ii,iii"},
    {true, true, true, u"I,II,III"},
    {true, false, false, u"image-list counter"},
    {false, false, true, u"unicode bullet"},
};

// The bytes a graphic stands for, to compare two pictures: a PNG's stream, a bitmap's pixels.
std::vector<uint8_t> GraphicBytes(const gfx::TGraphic &graphic) {
    std::vector<uint8_t> bytes;
    if (const auto *png = dynamic_cast<const gfx::TPngImage *>(&graphic)) {
        rtl::TMemoryStream stream;
        png->SaveToStream(stream);
        const auto *data = stream.GetMemory();
        bytes.assign(data, data + stream.GetSize());
    } else if (const auto *bitmap = dynamic_cast<const gfx::TBitmap *>(&graphic)) {
        // Takes four bytes for each pixel, so the bitmap's rows must be in a 32-bit format. A 16
        // by 16 bitmap gives 64 bytes a row and 1024 in all. Each row is fetched by its own
        // ScanLine call, which assumes nothing about how rows follow one another in memory.
        const size_t row = size_t(bitmap->GetWidth()) * 4;
        for (int32_t y = 0; y < bitmap->GetHeight(); ++y) {
            const auto *line = reinterpret_cast<const uint8_t *>(bitmap->ScanLine(y));
            bytes.insert(bytes.end(), line, line + row);
        }
    }
    return bytes;
}

} // namespace

// ---- TVDMarkerFont ------------------------------------------------------------------------

TVDMarkerFont::TVDMarkerFont() {
    // These values must agree with IsDefault, or a font just made by GetFont would no longer count
    // as plain.
    SetName(u"Arial");
    SetSize(8);
}

// Compares heights and ignores the case of the font name, so Arial and ARIAL are equal.
bool TVDMarkerFont::IsEqual(const gfx::TFont &font) const {
    return GetHeight() == font.GetHeight() && GetStyle() == font.GetStyle() &&
           GetColor() == font.GetColor() && GetCharset() == font.GetCharset() &&
           rtl::AnsiSameText(GetName(), font.GetName());
}

// Lets FontsEqual treat a font that was created but never changed like no font at all.
bool TVDMarkerFont::IsDefault() const {
    return GetSize() == 8 && GetColor() == gfx::clWindowText &&
           GetCharset() == gfx::DEFAULT_CHARSET && GetStyle().Empty() &&
           rtl::AnsiSameText(GetName(), u"Arial");
}

// ---- TVDListLevel -------------------------------------------------------------------------

TVDListLevel::TVDListLevel(TVDCollection *collection)
    : TVDCollectionItem(collection), FFormatString(u"\u00B7") {}

// The level keeps a plain pointer and does not own the image list. To learn of the list's
// destruction it registers the sheet, found by climbing from the level through its collection and
// list style. A level outside a list style finds no sheet and registers nothing.
// RemoveImageListReferences is the counterpart that clears the pointers.
void TVDListLevel::SetImageList(gfx::TCustomImageList *value) {
    FImageList = value;
    const auto *levels = dynamic_cast<const TVDListLevelCollection *>(GetCollection());
    const TVDListInfo *list = levels ? levels->GetOwner() : nullptr;
    TVDStyle *sheet = list ? list->GetVDStyle() : nullptr;
    if (value && sheet) {
        value->FreeNotification(sheet);
    }
}

void TVDListLevel::Assign(const rtl::TPersistent &source) {
    const auto *s = dynamic_cast<const TVDListLevel *>(&source);
    // Any other kind of source is left to the base class, and no field here changes.
    if (!s) {
        TVDCollectionItem::Assign(source);
        return;
    }
    FListType = s->FListType;
    FStartFrom = s->FStartFrom;
    // Goes through the setter so that the image list notifies the sheet of this level, which may
    // not be the source's. The pointer itself is shared, not copied.
    SetImageList(s->FImageList);
    FImageIndex = s->FImageIndex;
    FFormatString = s->FFormatString;
    FFormatStringW = s->FFormatStringW;
    FLeftIndent = s->FLeftIndent;
    FFirstIndent = s->FFirstIndent;
    FMarkerIndent = s->FMarkerIndent;
    FMarkerAlignment = s->FMarkerAlignment;
    // The picture and font are copied into objects of this level's own. If the source has none,
    // this level's are dropped.
    SetPicture(s->FPicture.get());
    SetFont(s->FFont.get());
    FOptions = s->FOptions;
}

// The indents appear as left, marker, first: a 1,2,3 level with left 48, marker 24 and first 0
// reads "1,2,3 48/24/0".
UnicodeString TVDListLevel::GetDisplayName() const {
    return rtl::Format(u"%s %d/%d/%d", {ListTypes[FListType].DisplayName, FLeftIndent,
                                        FMarkerIndent, FFirstIndent});
}

// A picture object alone is not enough: GetPicture makes an empty one for any caller that asks.
bool TVDListLevel::HasPicture() const {
    return FPicture && FPicture->GetGraphic();
}

bool TVDListLevel::UsesFont() const {
    return ListTypes[FListType].UsesFont;
}

bool TVDListLevel::HasNumbering() const {
    return ListTypes[FListType].HasNumbering;
}

bool TVDListLevel::HasVariableWidth() const {
    return ListTypes[FListType].HasVariableWidth;
}

// Creates the picture on first use, so even a caller that only looks leaves an empty object
// behind. HasPicture and PicturesEqual treat that as no picture.
gfx::TPicture &TVDListLevel::GetPicture() {
    if (!FPicture) {
        FPicture = std::make_unique<gfx::TPicture>();
    }
    return *FPicture;
}

void TVDListLevel::SetPicture(const gfx::TPicture *value) {
    // Covers the level's own picture being passed back, which would otherwise be assigned to
    // itself, and null when there is none.
    if (value == FPicture.get()) {
        return;
    }
    if (!value || !value->GetGraphic()) {
        FPicture.reset();
        return;
    }
    GetPicture().Assign(*value);
    // Must follow Assign, which brings in the graphic. It is set on this level's copy, not through
    // the caller's picture.
    FPicture->GetGraphic()->SetTransparent(true);
}

// The new font starts with the marker defaults, so creating it does not change the outcome of
// FontsEqual.
TVDMarkerFont &TVDListLevel::GetFont() {
    if (!FFont) {
        FFont = std::make_unique<TVDMarkerFont>();
    }
    return *FFont;
}

// Null removes the font, which means the default one; any other font is copied, and the caller
// keeps its own.
void TVDListLevel::SetFont(const gfx::TFont *value) {
    if (value == FFont.get()) {
        return;
    }
    if (!value) {
        FFont.reset();
        return;
    }
    GetFont().Assign(*value);
}

// A missing font and a default one are both plain, and two plain fonts are equal. No font equals
// Arial 8 in the window text colour, but not Arial 9. IsEqual is reached only when neither is
// plain, so both pointers are set by then.
bool TVDListLevel::FontsEqual(const TVDListLevel &value) const {
    const bool plain = !FFont || FFont->IsDefault();
    const bool otherPlain = !value.FFont || value.FFont->IsDefault();
    if (plain || otherPlain) {
        return plain && otherPlain;
    }
    return FFont->IsEqual(*value.FFont);
}

bool TVDListLevel::PicturesEqual(const TVDListLevel &value) const {
    const gfx::TGraphic *a = FPicture ? FPicture->GetGraphic() : nullptr;
    const gfx::TGraphic *b = value.FPicture ? value.FPicture->GetGraphic() : nullptr;
    if (!a || !b) {
        return !a && !b;
    }
    // Sizes are compared first, so the bytes of both pictures are built only when the dimensions
    // agree.
    return a->GetWidth() == b->GetWidth() && a->GetHeight() == b->GetHeight() &&
           GraphicBytes(*a) == GraphicBytes(*b);
}

bool TVDListLevel::IsSimpleEqual(const TVDListLevel &value) const {
    // The start value counts only for numbered types: two bullet levels starting from 1 and 5 can
    // still be equal. The type is compared first, so HasNumbering of this level holds for the
    // other too. Pictures come last as the costliest test.
    return FListType == value.FListType && (!HasNumbering() || FStartFrom == value.FStartFrom) &&
           FImageList == value.FImageList && FImageIndex == value.FImageIndex &&
           FFormatString == value.FFormatString && FFormatStringW == value.FFormatStringW &&
           FLeftIndent == value.FLeftIndent && FFirstIndent == value.FFirstIndent &&
           FMarkerIndent == value.FMarkerIndent && FMarkerAlignment == value.FMarkerAlignment &&
           FontsEqual(value) && FOptions == value.FOptions && PicturesEqual(value);
}

// The type weighs more than everything else together: an equal type alone gives 5000, while twelve
// other matches with a different type give 1200. A full match scores 6200. Unlike IsSimpleEqual,
// the start value counts for every type.
int32_t TVDListLevel::SimilarityValue(const TVDListLevel &value) const {
    int32_t score = FListType == value.FListType ? 5000 : 0;
    const bool same[] = {FStartFrom == value.FStartFrom,
                         FImageList == value.FImageList,
                         FImageIndex == value.FImageIndex,
                         FFormatString == value.FFormatString,
                         FFormatStringW == value.FFormatStringW,
                         FLeftIndent == value.FLeftIndent,
                         FFirstIndent == value.FFirstIndent,
                         FMarkerIndent == value.FMarkerIndent,
                         FMarkerAlignment == value.FMarkerAlignment,
                         FOptions == value.FOptions,
                         FontsEqual(value),
                         PicturesEqual(value)};
    for (bool s : same) {
        score += s ? 100 : 0;
    }
    return score;
}

// Converts only the three indents; the marker font keeps its size.
void TVDListLevel::ConvertToDifferentUnits(TVDStyleUnits newUnits, const TVDStyle *vdStyle) {
    FLeftIndent = TVDStyle::GetAsDifferentUnits(vdStyle, FLeftIndent, newUnits);
    FFirstIndent = TVDStyle::GetAsDifferentUnits(vdStyle, FFirstIndent, newUnits);
    FMarkerIndent = TVDStyle::GetAsDifferentUnits(vdStyle, FMarkerIndent, newUnits);
}

// ---- TVDListLevelCollection ---------------------------------------------------------------

TVDListLevelCollection::TVDListLevelCollection(TVDListInfo *owner)
    : TVDCollection([](TVDCollection *c) { return std::make_unique<TVDListLevel>(c); }),
      FOwner(owner) {}

bool TVDListLevelCollection::IsSimpleEqual(const TVDListLevelCollection &value) const {
    // Also keeps the loop within the other collection, which is read by the same index. Two empty
    // collections are equal.
    if (GetCount() != value.GetCount()) {
        return false;
    }
    for (Integer i = 0; i < GetCount(); ++i) {
        if (!GetItem(i).IsSimpleEqual(value.GetItem(i))) {
            return false;
        }
    }
    return true;
}

void TVDListLevelCollection::ConvertToDifferentUnits(TVDStyleUnits newUnits,
                                                     const TVDStyle *vdStyle) {
    for (Integer i = 0; i < GetCount(); ++i) {
        GetItem(i).ConvertToDifferentUnits(newUnits, vdStyle);
    }
}

// ---- TVDListInfo --------------------------------------------------------------------------

TVDListInfo::TVDListInfo(TVDCollection *collection) : TCustomVDInfo(collection), FLevels(this) {
    // FLevels already has this list as its owner by now, the link that TVDListLevel::SetImageList
    // follows to reach the sheet.
    SetStyleName(u"List Style");
}

void TVDListInfo::Assign(const rtl::TPersistent &source) {
    if (const auto *s = dynamic_cast<const TVDListInfo *>(&source)) {
        FLevels.Assign(s->FLevels);
        FOneLevelPreview = s->FOneLevelPreview;
        const auto *infos = dynamic_cast<const TVDListInfos *>(GetCollection());
        // Without the flag the target keeps its own ID, so the copy stays a separate list. The
        // flag belongs to the target's collection, so an item outside a TVDListInfos never takes
        // the ID.
        if (infos && infos->ViziVoduAllowAssignListID) {
            // Asks through GetListID, so a source that has no ID yet draws one first and both end
            // up with the same.
            FListID = s->GetListID();
        }
    }
    TCustomVDInfo::Assign(source);
}

// Zero means that no ID has been drawn yet. The ID is made on the first request and then stays,
// and a draw of 0 is repeated so that it cannot be taken for a missing one.
int32_t TVDListInfo::GetListID() const {
    while (FListID == 0) {
        FListID = VDRandom(2147483647);
    }
    return FListID;
}

// The style name plays no part here. Unless vdseIgnoreID is given, the IDs must match too, and
// comparing them draws any that are missing, so two new lists with equal levels would normally
// differ.
bool TVDListInfo::IsSimpleEqual(const TCustomVDInfo &value, TVDSimpleEqualOptions options) const {
    const auto *v = dynamic_cast<const TVDListInfo *>(&value);
    return v && FOneLevelPreview == v->FOneLevelPreview &&
           FLevels.GetCount() == v->FLevels.GetCount() &&
           (options.Contains(vdseIgnoreID) || GetListID() == v->GetListID()) &&
           FLevels.IsSimpleEqual(v->FLevels);
}

bool TVDListInfo::IsSimpleEqualEx(TCustomVDInfo &value, const TVDIntegerList &) const {
    // The ID still counts, as IsSimpleEqual looks only for vdseIgnoreID among the options.
    return IsSimpleEqual(value, {vdseIgnoreReferences});
}

// Levels are compared pairwise by position, and each level without a partner costs 100. Lists of 9
// and 7 levels whose first 7 match, with equal preview flags and different IDs, score 100 + 7 *
// 6200 - 200 = 43300. The result can be negative: an empty list against one of 9 levels gives 100
// - 900 = -800 on the same terms.
int32_t TVDListInfo::SimilarityValue(const TCustomVDInfo &value) const {
    const auto *v = dynamic_cast<const TVDListInfo *>(&value);
    if (!v) {
        return 0;
    }
    int32_t score = GetListID() == v->GetListID() ? 50 : 0;
    score += FOneLevelPreview == v->FOneLevelPreview ? 100 : 0;
    const Integer n = FLevels.GetCount();
    const Integer m = v->FLevels.GetCount();
    for (Integer i = 0; i < std::min(n, m); ++i) {
        score += FLevels.GetItem(i).SimilarityValue(v->FLevels.GetItem(i));
    }
    return score - 100 * (std::max(n, m) - std::min(n, m));
}

void TVDListInfo::ConvertToDifferentUnits(TVDStyleUnits newUnits) {
    FLevels.ConvertToDifferentUnits(newUnits, GetVDStyle());
}

// One numbered level is enough; a list without levels gives false.
bool TVDListInfo::HasNumbering() const {
    for (Integer i = 0; i < FLevels.GetCount(); ++i) {
        if (FLevels.GetItem(i).HasNumbering()) {
            return true;
        }
    }
    return false;
}

// A list without levels gives true here, although HasNumbering gives false for it.
bool TVDListInfo::AllNumbered() const {
    for (Integer i = 0; i < FLevels.GetCount(); ++i) {
        if (!FLevels.GetItem(i).HasNumbering()) {
            return false;
        }
    }
    return true;
}

bool TVDListInfo::HasVariableWidth() const {
    for (Integer i = 0; i < FLevels.GetCount(); ++i) {
        if (FLevels.GetItem(i).HasVariableWidth()) {
            return true;
        }
    }
    return false;
}

// ---- TVDListInfos -------------------------------------------------------------------------

TVDListInfos::TVDListInfos(TItemFactory itemFactory, TVDStyle *owner)
    : TCustomVDInfos(std::move(itemFactory), owner) {}

// Returns the index of the first style that is equal apart from its ID, or -1 when there is none
// and adding is not allowed. An added style goes to the end, so the indexes of existing styles
// stay valid.
Integer TVDListInfos::FindSuchStyle(const TVDListInfo &style, bool addIfNotFound) {
    for (Integer i = 0; i < GetCount(); ++i) {
        if (GetItem(i).IsSimpleEqual(style, {vdseIgnoreID})) {
            return i;
        }
    }
    if (!addIfNotFound) {
        return -1;
    }
    // Added before it is filled, so that Assign finds the collection and heeds its flag for list
    // IDs.
    TVDListInfo &item = Add();
    item.Assign(style);
    // Follows Assign, so the added style ends up not standard whatever the source was.
    item.SetStandard(false);
    return GetCount() - 1;
}

// Matches by levels alone: a style with another name, ID or preview flag is still returned. The
// given name is used only for a style added here.
Integer TVDListInfos::FindStyleWithLevels(const TVDListLevelCollection &levels,
                                          const UnicodeString &styleNameForAdding,
                                          bool addIfNotFound) {
    for (Integer i = 0; i < GetCount(); ++i) {
        if (GetItem(i).GetLevels().IsSimpleEqual(levels)) {
            return i;
        }
    }
    if (!addIfNotFound) {
        return -1;
    }
    TVDListInfo &item = Add();
    item.SetStandard(false);
    item.SetStyleName(styleNameForAdding);
    item.SetOneLevelPreview(true);
    item.SetLevels(levels);
    return GetCount() - 1;
}

// Goes through all levels of all styles, since several may share one image list.
void TVDListInfos::RemoveImageListReferences(const rtl::TComponent *component) {
    for (Integer i = 0; i < GetCount(); ++i) {
        TVDListLevelCollection &levels = GetItem(i).GetLevels();
        for (Integer j = 0; j < levels.GetCount(); ++j) {
            // Compared as components: a list being destroyed may no longer be an image list.
            if (static_cast<const rtl::TComponent *>(levels.GetItem(j).GetImageList()) ==
                component) {
                // With null the setter only clears the pointer and asks for no notification.
                levels.GetItem(j).SetImageList(nullptr);
            }
        }
    }
}

} // namespace vizivodu
