// Rectangular items and picture items: box sizes, extra properties, their native-format lines,
// picture sizes and ownership.
#include "vizivodu/document/VDItem_Rect.h"

#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDItem_p.h"
#include "vizivodu/layout/formatting/VDAnimate.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphic.h"

#include <algorithm>
#include <limits>

namespace vizivodu {

VD_DEFINE_ITEM_CLASS(TVDRectItemInfo, TVDSimpleRectItemInfo);
VD_DEFINE_ITEM_CLASS(TVDGraphicItemInfo, TVDRectItemInfo);
VD_DEFINE_ITEM_CLASS(TVDHotGraphicItemInfo, TVDGraphicItemInfo);

namespace {

// Takes the units as the plain int32_t that the ConvertToDifferentUnits overrides receive, so that
// the cast to TVDStyleUnits stands in one place.
TVDStyleLength Converted(TVDStyle *style, TVDStyleLength value, int32_t newUnits) {
    return TVDStyle::GetAsDifferentUnits(style, value, static_cast<TVDStyleUnits>(newUnits));
}

// The outer size of a box: its content and a border each side. A document may give sizes near
// the integer limits (a picture scaled 2147483647 percent); the box then stays within half the
// range, so that layout can still add margins and neighbours to it.
int32_t BoxExtent(int32_t content, int32_t border) {
    // Half the range is 1073741823. A content of 100 with a border of 3 gives 106; a content of
    // 2147483647 with a border of 1 gives 2147483649, which is cut to 1073741823.
    constexpr int64_t limit = std::numeric_limits<int32_t>::max() / 2;
    // The sum is formed in 64 bits and narrowed only after the clamp. In 32 bits, doubling the
    // border or adding it to a huge content could overflow before the limit was applied.
    return int32_t(std::clamp(int64_t(content) + 2 * int64_t(border), -limit, limit));
}

// Every size query lets the graphic handler prepare the picture first (an icon makes its
// handle there).
const gfx::TGraphic *Prepared(gfx::TGraphic *image) {
    // A null image passes straight through, so callers must still test the result. Without a
    // handler the picture is returned unprepared.
    if (image && GlobalGraphicHandler) {
        GlobalGraphicHandler->PrepareGraphic(*image);
    }
    return image;
}

} // namespace

// ---- TVDRectItemInfo ----

void TVDRectItemInfo::Assign(const TCustomVDItemInfo &source) {
    // A source that is not a rectangular item leaves these fields as they are; the base class
    // still gets its turn below.
    if (const auto *rect = dynamic_cast<const TVDRectItemInfo *>(&source)) {
        FMinHeightOnPage = rect->FMinHeightOnPage;
        VAlign = rect->VAlign;
        VShift = rect->VShift;
        VShiftAbs = rect->VShiftAbs;
        Spacing = rect->Spacing;
        BorderWidth = rect->BorderWidth;
        BorderColor = rect->BorderColor;
        BackgroundColor = rect->BackgroundColor;
        OuterVSpacing = rect->OuterVSpacing;
        OuterHSpacing = rect->OuterHSpacing;
    }
    TVDSimpleRectItemInfo::Assign(source);
}

bool TVDRectItemInfo::GetBoolValue(TVDItemBoolProperty prop) const {
    // Floating is not stored anywhere: it follows from VAlign, so a change of alignment also
    // changes the answer here.
    if (prop == vdbpFloating) {
        return VAlign == vdvaLeft || VAlign == vdvaRight;
    }
    return TVDSimpleRectItemInfo::GetBoolValue(prop);
}

void TVDRectItemInfo::ConvertToDifferentUnits(int32_t newUnits, TVDStyle *vdStyle, bool recursive) {
    Spacing = Converted(vdStyle, Spacing, newUnits);
    BorderWidth = Converted(vdStyle, BorderWidth, newUnits);
    OuterHSpacing = Converted(vdStyle, OuterHSpacing, newUnits);
    OuterVSpacing = Converted(vdStyle, OuterVSpacing, newUnits);
    // VShift is a length only while VShiftAbs is set. Otherwise it is a percentage, which has no
    // units and must keep its number.
    if (VShiftAbs) {
        VShift = Converted(vdStyle, VShift, newUnits);
    }
    TVDSimpleRectItemInfo::ConvertToDifferentUnits(newUnits, vdStyle, recursive);
}

// Returns true when the property was taken. Properties unknown at this level go to the base class,
// whose answer is passed on.
bool TVDRectItemInfo::SetExtraIntProperty(TVDExtraItemProperty prop, int32_t value) {
    switch (prop) {
    case vdepVShift:
        VShift = value;
        return true;
    case vdepVShiftAbs:
        VShiftAbs = value != 0;
        return true;
    case vdepSpacing:
        // Negative spacing, border and outer spacing values become 0 here and in the cases below:
        // -5 is stored as 0 and still reported as accepted. A negative sum would make the box
        // smaller than its content.
        Spacing = std::max(0, value);
        return true;
    case vdepBorderWidth:
        BorderWidth = std::max(0, value);
        return true;
    case vdepColor:
        BackgroundColor = static_cast<TColor>(value);
        return true;
    case vdepBorderColor:
        BorderColor = static_cast<TColor>(value);
        return true;
    case vdepOuterHSpacing:
        OuterHSpacing = std::max(0, value);
        return true;
    case vdepOuterVSpacing:
        OuterVSpacing = std::max(0, value);
        return true;
    case vdepVAlign:
        // The test takes vdvaBaseline and vdvaRight as the two ends of the enumeration, so an
        // alignment added outside them would be refused. A refused value leaves VAlign unchanged.
        if (value < vdvaBaseline || value > vdvaRight) {
            return false; // no such alignment
        }
        VAlign = static_cast<TVDVAlign>(value);
        return true;
    default:
        return TVDSimpleRectItemInfo::SetExtraIntProperty(prop, value);
    }
}

bool TVDRectItemInfo::GetExtraIntProperty(TVDExtraItemProperty prop, int32_t &value) const {
    switch (prop) {
    case vdepVShift:
        value = VShift;
        return true;
    case vdepVShiftAbs:
        value = VShiftAbs ? 1 : 0;
        return true;
    case vdepSpacing:
        value = Spacing;
        return true;
    case vdepBorderWidth:
        value = BorderWidth;
        return true;
    case vdepColor:
        value = static_cast<int32_t>(BackgroundColor);
        return true;
    case vdepBorderColor:
        value = static_cast<int32_t>(BorderColor);
        return true;
    case vdepOuterHSpacing:
        value = OuterHSpacing;
        return true;
    case vdepOuterVSpacing:
        value = OuterVSpacing;
        return true;
    case vdepVAlign:
        value = VAlign;
        return true;
    default:
        return TVDSimpleRectItemInfo::GetExtraIntProperty(prop, value);
    }
}

// ---- TVDGraphicItemInfo ----

TVDGraphicItemInfo::TVDGraphicItemInfo(TCustomVDData *vdData) : TVDRectItemInfo(vdData) {
    StyleNo = StyleNoPicture;
}

// Delegates to the other constructor for the style number, then stores the picture directly. No
// animator is made at this point, unlike in SetImage.
TVDGraphicItemInfo::TVDGraphicItemInfo(TCustomVDData *vdData, std::unique_ptr<gfx::TGraphic> image,
                                       TVDVAlign vAlign)
    : TVDGraphicItemInfo(vdData) {
    FImage = std::move(image);
    VAlign = vAlign;
}

// ReleaseImage has to run before the members are destroyed: left to its own destructor, FImage
// would delete a shared picture too.
TVDGraphicItemInfo::~TVDGraphicItemInfo() {
    FreeAnimator();
    ReleaseImage();
}

// FShared is read at the moment of release, so it must already describe the picture held now.
// FImage is null afterwards in both branches, and a second call does nothing.
void TVDGraphicItemInfo::ReleaseImage() {
    if (FShared) {
        (void)FImage.release(); // owned elsewhere
    } else {
        FImage.reset();
    }
}

void TVDGraphicItemInfo::SetImage(std::unique_ptr<gfx::TGraphic> image, TCustomVDData *vdData) {
    // Two smart pointers now hold one picture. Without the release, the parameter would delete it
    // on return and leave FImage dangling. Two null pointers also end here.
    if (image.get() == FImage.get()) {
        (void)image.release(); // the same picture: the item keeps holding it
        return;
    }
    ReleaseImage();
    FImage = std::move(image);
    // The cache has to be left before FreeThumbnail, because HasThumbnail reads the copy and the
    // flag that FreeThumbnail clears.
    if (HasThumbnail()) {
        LeaveThumbnailCache(vdData);
    }
    FreeThumbnail();
    // Comes last, so that the animator is decided for the new picture and not for the one just
    // released.
    UpdateAnimator(vdData);
}

void TVDGraphicItemInfo::Assign(const TCustomVDItemInfo &source) {
    if (const auto *picture = dynamic_cast<const TVDGraphicItemInfo *>(&source)) {
        Alt = picture->Alt;
        FResizable = picture->FResizable;
        ImageFileName = picture->ImageFileName;
        ImageWidth = picture->ImageWidth;
        ImageHeight = picture->ImageHeight;
        NoHTMLImageSize = picture->NoHTMLImageSize;
        // The old picture goes while FShared still tells who owns it. With the flag cleared first,
        // a picture owned elsewhere would be deleted here.
        ReleaseImage();
        // The copy always owns its own image, whatever the source's sharing.
        FShared = false;
        FImageCopy.reset();
        TVDGraphicHandler *handler = GlobalGraphicHandler;
        // When the source has no picture, or no handler is there to clone it, this item ends up
        // without one, since its old picture is already gone.
        if (picture->FImage && handler) {
            FImage = handler->Clone(picture->FImage.get());
            if (FImage) {
                FImage->SetTransparent(picture->FImage->GetTransparent());
            }
        }
        if (picture->FImageCopy && handler) {
            FImageCopy = handler->Clone(picture->FImageCopy.get());
        }
        // The flag is set only if the clone was really made, so it never claims a thumbnail that
        // is absent.
        FHasThumbnail = picture->FHasThumbnail && FImageCopy;
    }
    TVDRectItemInfo::Assign(source);
}

// The picture is prepared even when a positive ImageWidth decides the result. With ImageWidth at 0
// and no picture, the width is 0.
int32_t TVDGraphicItemInfo::GetImageWidth(const TVDStyle *vdStyle) {
    const gfx::TGraphic *image = Prepared(FImage.get());
    if (ImageWidth > 0) {
        return ToPixels(vdStyle, ImageWidth);
    }
    return image ? image->GetWidth() : 0;
}

int32_t TVDGraphicItemInfo::GetImageHeight(const TVDStyle *vdStyle) {
    const gfx::TGraphic *image = Prepared(FImage.get());
    if (ImageHeight > 0) {
        return ToPixels(vdStyle, ImageHeight);
    }
    return image ? image->GetHeight() : 0;
}

int32_t TVDGraphicItemInfo::GetImageWidthEx(const TVDStyle *vdStyle, PVDScreenAndDevice sad) {
    const gfx::TGraphic *image = Prepared(FImage.get());
    if (ImageWidth > 0) {
        return ToDeviceX(vdStyle, ImageWidth, sad);
    }
    // The picture's own width counts screen pixels, so it is scaled only when a device is given;
    // with a null sad it is returned as it is.
    const int32_t w = image ? image->GetWidth() : 0;
    return sad ? ScreenToDeviceX(w, *sad) : w;
}

int32_t TVDGraphicItemInfo::GetImageHeightEx(const TVDStyle *vdStyle, PVDScreenAndDevice sad) {
    const gfx::TGraphic *image = Prepared(FImage.get());
    if (ImageHeight > 0) {
        return ToDeviceY(vdStyle, ImageHeight, sad);
    }
    const int32_t h = image ? image->GetHeight() : 0;
    return sad ? ScreenToDeviceY(h, *sad) : h;
}

// Both parts come from virtual methods, so a derived class changes the box by overriding them. If
// one unit is one pixel, a 100 pixel picture with Spacing 1, BorderWidth 2 and OuterHSpacing 3 has
// a border of 6 and a box of 100 + 2 x 6 = 112.
int32_t TVDRectItemInfo::BoxedWidth(const TVDStyle *vdStyle) {
    return BoxExtent(GetImageWidth(vdStyle), ToPixels(vdStyle, GetBorderWidth()));
}

int32_t TVDRectItemInfo::BoxedHeight(const TVDStyle *vdStyle) {
    return BoxExtent(GetImageHeight(vdStyle), ToPixels(vdStyle, GetBorderHeight()));
}

int32_t TVDRectItemInfo::BoxedWidthEx(const TVDStyle *vdStyle, PVDScreenAndDevice sad) {
    return BoxExtent(GetImageWidthEx(vdStyle, sad), ToDeviceX(vdStyle, GetBorderWidth(), sad));
}

// Height uses OuterVSpacing where width uses OuterHSpacing, and the vertical device conversion, so
// the borders of the two directions may differ.
int32_t TVDRectItemInfo::BoxedHeightEx(const TVDStyle *vdStyle, PVDScreenAndDevice sad) {
    return BoxExtent(GetImageHeightEx(vdStyle, sad), ToDeviceY(vdStyle, GetBorderHeight(), sad));
}

int32_t TVDGraphicItemInfo::GetMinWidth(PVDScreenAndDevice sad, gfx::TCanvas *,
                                        TCustomVDData *vdData) {
    // A picture cannot be wrapped, so its minimum width is its whole outer width. Without vdData
    // the style passed on is null.
    return GetWidthEx(vdData ? vdData->GetVDStyle() : nullptr, sad);
}

bool TVDGraphicItemInfo::GetBoolValue(TVDItemBoolProperty prop) const {
    switch (prop) {
    case vdbpValid:
        return FImage != nullptr;
    case vdbpDrawingChangesFont:
        return true;
    case vdbpResizable:
        // Four conditions must hold together: a picture, the item's own permission, a handler, and
        // the handler's consent for this kind of picture.
        return FImage && FResizable && GlobalGraphicHandler &&
               GlobalGraphicHandler->IsResizeable(*FImage);
    case vdbpResizeHandlesOutside:
        // The answer changes as the animator comes and goes, so it should not be kept by a caller
        // across UpdateAnimator or FreeAnimator.
        return FAnimator != nullptr;
    default:
        return TVDRectItemInfo::GetBoolValue(prop);
    }
}

bool TVDGraphicItemInfo::GetBoolValueEx(TVDItemBoolPropertyEx prop, const TVDStyle *vdStyle) const {
    switch (prop) {
    case vdbpDisplayActiveState:
    case vdbpPrintToBMPIfNoMetafiles:
        return true;
    case vdbpPrintToBMP:
        // Only a picture that the handler recognises as vector graphics answers false; a missing
        // picture or a missing handler gives true.
        return !(FImage && GlobalGraphicHandler && GlobalGraphicHandler->IsVectorGraphic(*FImage));
    default:
        return TVDRectItemInfo::GetBoolValueEx(prop, vdStyle);
    }
}

void TVDGraphicItemInfo::FreeThumbnail() {
    // FImageCopy may hold a palette copy instead of a thumbnail. The flag tells them apart, and a
    // palette copy survives this call.
    if (FHasThumbnail) {
        FImageCopy.reset();
    }
    FHasThumbnail = false;
}

void TVDGraphicItemInfo::LeaveThumbnailCache(TCustomVDData *vdData) {
    // Does nothing without a document or when the document has no cache.
    if (TVDThumbnailCache *cache = vdData ? vdData->GetThumbnailCache() : nullptr) {
        cache->RemoveThumbnail(static_cast<TCustomVDItemInfo *>(this));
    }
}

void TVDGraphicItemInfo::MovingToUndoList(int32_t itemNo, TCustomVDData *vdData,
                                          TVDUndoInfo *container) {
    // Has to precede the reset below, after which HasThumbnail would be false and the cache would
    // keep its entry for this item.
    if (HasThumbnail()) {
        LeaveThumbnailCache(vdData);
    }
    // Unlike FreeThumbnail, this drops the copy whatever it holds, so of its pictures the item
    // takes only FImage into the undo list.
    FImageCopy.reset();
    FHasThumbnail = false;
    FreeAnimator();
    TVDRectItemInfo::MovingToUndoList(itemNo, vdData, container);
}

void TVDGraphicItemInfo::ConvertToDifferentUnits(int32_t newUnits, TVDStyle *vdStyle,
                                                 bool recursive) {
    TVDRectItemInfo::ConvertToDifferentUnits(newUnits, vdStyle, recursive);
    // The picture size is in the same style units as the border lengths converted by the base
    // class, so both must change together or the box would mix units.
    ImageWidth = Converted(vdStyle, ImageWidth, newUnits);
    ImageHeight = Converted(vdStyle, ImageHeight, newUnits);
}

bool TVDGraphicItemInfo::SetExtraIntProperty(TVDExtraItemProperty prop, int32_t value) {
    switch (prop) {
    case vdepImageWidth:
        // Stored without a lower limit, since 0 or a negative number is meaningful: it selects the
        // picture's own width.
        ImageWidth = value;
        return true;
    case vdepImageHeight:
        ImageHeight = value;
        return true;
    case vdepMinHeightOnPage:
        // The field belongs to TVDRectItemInfo, but the property is handled only from this class
        // down; a plain rectangular item passes it on to its base class.
        FMinHeightOnPage = value;
        return true;
    case vdepResizable:
        FResizable = value != 0;
        return true;
    case vdepNoHTMLImageSize:
        NoHTMLImageSize = value != 0;
        return true;
    case vdepAnimationInterval:
        Interval = value;
        return true;
    case vdepShared:
        // Changes only who frees the picture, not the picture itself. Clearing the flag makes the
        // item delete the current picture at the next release, so no other owner may remain.
        FShared = value != 0;
        return true;
    case vdepTransparent:
        // The three transparency properties live in the bitmap, not in the item. For another kind
        // of picture, or for none, the cast gives null and the property is refused.
        if (auto *bitmap = dynamic_cast<gfx::TBitmap *>(FImage.get())) {
            bitmap->SetTransparent(value != 0);
            return true;
        }
        return false;
    case vdepTransparentMode:
        if (auto *bitmap = dynamic_cast<gfx::TBitmap *>(FImage.get())) {
            // Every number other than tmFixed is taken as tmAuto, so an unknown mode is accepted
            // and not refused.
            bitmap->SetTransparentMode(value == gfx::tmFixed ? gfx::tmFixed : gfx::tmAuto);
            return true;
        }
        return false;
    case vdepTransparentColor:
        if (auto *bitmap = dynamic_cast<gfx::TBitmap *>(FImage.get())) {
            bitmap->SetTransparentColor(value);
            return true;
        }
        return false;
    default:
        return TVDRectItemInfo::SetExtraIntProperty(prop, value);
    }
}

bool TVDGraphicItemInfo::GetExtraIntProperty(TVDExtraItemProperty prop, int32_t &value) const {
    switch (prop) {
    case vdepImageWidth:
        value = ImageWidth;
        return true;
    case vdepImageHeight:
        value = ImageHeight;
        return true;
    case vdepMinHeightOnPage:
        value = FMinHeightOnPage;
        return true;
    case vdepResizable:
        value = FResizable;
        return true;
    case vdepNoHTMLImageSize:
        value = NoHTMLImageSize;
        return true;
    case vdepAnimationInterval:
        value = Interval;
        return true;
    case vdepShared:
        value = FShared;
        return true;
    case vdepTransparent:
        // On false, value is left untouched, so callers must check the result before using it.
        if (const auto *bitmap = dynamic_cast<const gfx::TBitmap *>(FImage.get())) {
            value = bitmap->GetTransparent();
            return true;
        }
        return false;
    case vdepTransparentMode:
        if (const auto *bitmap = dynamic_cast<const gfx::TBitmap *>(FImage.get())) {
            value = bitmap->GetTransparentMode();
            return true;
        }
        return false;
    case vdepTransparentColor:
        if (const auto *bitmap = dynamic_cast<const gfx::TBitmap *>(FImage.get())) {
            value = bitmap->GetTransparentColor();
            return true;
        }
        return false;
    default:
        return TVDRectItemInfo::GetExtraIntProperty(prop, value);
    }
}

bool TVDGraphicItemInfo::SetExtraStrProperty(TVDExtraItemStrProperty prop,
                                             const rtl::UnicodeString &value) {
    switch (prop) {
    case vdespAlt:
        Alt = value;
        return true;
    case vdespImageFileName:
        ImageFileName = value;
        return true;
    default:
        return TVDRectItemInfo::SetExtraStrProperty(prop, value);
    }
}

bool TVDGraphicItemInfo::GetExtraStrProperty(TVDExtraItemStrProperty prop,
                                             rtl::UnicodeString &value) const {
    switch (prop) {
    case vdespAlt:
        value = Alt;
        return true;
    case vdespImageFileName:
        value = ImageFileName;
        return true;
    default:
        return TVDRectItemInfo::GetExtraStrProperty(prop, value);
    }
}

// ---- TVDHotGraphicItemInfo ----

TVDHotGraphicItemInfo::TVDHotGraphicItemInfo(TCustomVDData *vdData) : TVDGraphicItemInfo(vdData) {
    // The base constructor has already set StyleNoPicture, so the hot picture's number must be
    // assigned after it, here in the body.
    StyleNo = StyleNoHotPicture;
}

TVDHotGraphicItemInfo::TVDHotGraphicItemInfo(TCustomVDData *vdData,
                                             std::unique_ptr<gfx::TGraphic> image, TVDVAlign vAlign)
    : TVDGraphicItemInfo(vdData, std::move(image), vAlign) {
    StyleNo = StyleNoHotPicture;
}

bool TVDHotGraphicItemInfo::GetBoolValueEx(TVDItemBoolPropertyEx prop,
                                           const TVDStyle *vdStyle) const {
    // These three are what sets a hot picture apart here; the other properties, printing included,
    // are answered as for an ordinary picture.
    if (prop == vdbpJump || prop == vdbpAllowsFocus || prop == vdbpXORFocus) {
        return true;
    }
    return TVDGraphicItemInfo::GetBoolValueEx(prop, vdStyle);
}

} // namespace vizivodu
