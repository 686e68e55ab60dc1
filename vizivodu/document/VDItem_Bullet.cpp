// Bullets and hotspots: image-list images as inline boxes, their sizes, properties and drawing.
#include "vizivodu/document/VDItem_Bullet.h"

#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/document/VDItem_p.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"

namespace vizivodu {

// Sizes, paints and prints inline pictures taken by index from an image list that is owned
// elsewhere. The item reaches the list only through the change link FLink, so its size, validity
// and picture all depend on GetImageList and become zero, false or nothing without one. Painting
// asks the virtual GetImageIndex which picture to show, and there a hotspot substitutes its hover
// image. Numbered properties pass down a chain: the hotspot answers its own, then the bullet, then
// the rectangular base class.
VD_DEFINE_ITEM_CLASS(TVDBulletItemInfo, TVDRectItemInfo);
VD_DEFINE_ITEM_CLASS(TVDHotspotItemInfo, TVDBulletItemInfo);

// ---- TVDBulletItemInfo ----

TVDBulletItemInfo::TVDBulletItemInfo(TCustomVDData *vdData) : TVDRectItemInfo(vdData) {
    StyleNo = StyleNoBullet;
}

TVDBulletItemInfo::TVDBulletItemInfo(TCustomVDData *vdData, int32_t imageIndex,
                                     gfx::TCustomImageList *imageList, TVDVAlign vAlign)
    : TVDBulletItemInfo(vdData) {
    ImageIndex = imageIndex;
    SetImageList(imageList);
    VAlign = vAlign;
}

TVDBulletItemInfo::~TVDBulletItemInfo() = default;

// The link is the only record of the list, since GetImageList returns its sender. Setting null
// therefore means unregistering from the list held so far; with neither a new nor an old list
// nothing happens.
void TVDBulletItemInfo::SetImageList(gfx::TCustomImageList *imageList) {
    if (imageList) {
        imageList->RegisterChanges(&FLink);
    } else if (gfx::TCustomImageList *old = FLink.GetSender()) {
        old->UnRegisterChanges(&FLink);
    }
}

int32_t TVDBulletItemInfo::GetImageIndex(bool) const {
    return ImageIndex;
}

void TVDBulletItemInfo::Assign(const TCustomVDItemInfo &source) {
    // A hotspot passes this cast too, so a bullet can take its list and ordinary image. A source
    // of another class gives only what the base class copies.
    if (const auto *bullet = dynamic_cast<const TVDBulletItemInfo *>(&source)) {
        SetImageList(bullet->GetImageList());
        ImageIndex = bullet->ImageIndex;
        NoHTMLImageSize = bullet->NoHTMLImageSize;
    }
    TVDRectItemInfo::Assign(source);
}

int32_t TVDBulletItemInfo::GetImageWidth(const TVDStyle *) {
    return GetImageList() ? GetImageList()->GetWidth() : 0;
}

int32_t TVDBulletItemInfo::GetImageHeight(const TVDStyle *) {
    return GetImageList() ? GetImageList()->GetHeight() : 0;
}

int32_t TVDBulletItemInfo::GetMinWidth(PVDScreenAndDevice sad, gfx::TCanvas *,
                                       TCustomVDData *vdData) {
    // A picture cannot be wrapped, so the least width is the whole width with its box.
    return GetWidthEx(vdData ? vdData->GetVDStyle() : nullptr, sad);
}

bool TVDBulletItemInfo::GetBoolValue(TVDItemBoolProperty prop) const {
    if (prop == vdbpValid) {
        return GetImageList() != nullptr;
    }
    return TVDRectItemInfo::GetBoolValue(prop);
}

bool TVDBulletItemInfo::GetBoolValueEx(TVDItemBoolPropertyEx prop, const TVDStyle *vdStyle) const {
    return prop == vdbpDisplayActiveState || TVDRectItemInfo::GetBoolValueEx(prop, vdStyle);
}

bool TVDBulletItemInfo::SetExtraIntProperty(TVDExtraItemProperty prop, int32_t value) {
    if (prop == vdepNoHTMLImageSize) {
        // Any nonzero value counts as true, so setting 5 reads back as 1.
        NoHTMLImageSize = value != 0;
        return true;
    }
    return TVDRectItemInfo::SetExtraIntProperty(prop, value);
}

bool TVDBulletItemInfo::GetExtraIntProperty(TVDExtraItemProperty prop, int32_t &value) const {
    if (prop == vdepNoHTMLImageSize) {
        value = NoHTMLImageSize ? 1 : 0;
        return true;
    }
    return TVDRectItemInfo::GetExtraIntProperty(prop, value);
}

bool TVDBulletItemInfo::SetExtraIntPropertyEx(int32_t prop, int32_t value) {
    if (prop == 200) {
        ImageIndex = value;
        return true;
    }
    return TVDRectItemInfo::SetExtraIntPropertyEx(prop, value);
}

bool TVDBulletItemInfo::GetExtraIntPropertyEx(int32_t prop, int32_t &value) const {
    if (prop == 200) {
        value = ImageIndex;
        return true;
    }
    return TVDRectItemInfo::GetExtraIntPropertyEx(prop, value);
}

bool TVDBulletItemInfo::SetExtraStrProperty(TVDExtraItemStrProperty prop,
                                            const rtl::UnicodeString &value) {
    if (prop == vdespAlt) {
        Alt = value;
        return true;
    }
    return TVDRectItemInfo::SetExtraStrProperty(prop, value);
}

bool TVDBulletItemInfo::GetExtraStrProperty(TVDExtraItemStrProperty prop,
                                            rtl::UnicodeString &value) const {
    if (prop == vdespAlt) {
        value = Alt;
        return true;
    }
    return TVDRectItemInfo::GetExtraStrProperty(prop, value);
}

void TVDBulletItemInfo::Paint(int32_t x, int32_t y, gfx::TCanvas &canvas, TVDItemDrawStates state,
                              TVDDrawLineInfo &dli, TCustomVDData *vdData, bool) {
    // The box comes first because the picture is drawn over it, and this call is made even when a
    // missing style or list ends the method below.
    PaintDef(x, y, canvas, state, dli, vdData);
    TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    if (!style || !GetImageList()) {
        return;
    }
    // clNone leaves the picture untinted; a selected item takes one of two colours, depending on
    // whether the control has the focus.
    gfx::TColor blend = gfx::clNone;
    if (state.Contains(vdidsSelected)) {
        blend = state.Contains(vdidsControlFocused) ? style->GetSelColor()
                                                    : style->GetInactiveSelColor();
    }
    // The picture starts inside the border: with x at 100 and a border of 2 pixels it is drawn
    // from 102.
    style->GetGraphicInterface().DrawImageList(
        canvas, *GetImageList(), GetImageIndex(state.Contains(vdidsHover)),
        x + style->GetAsPixels(GetBorderWidth()), y + style->GetAsPixels(GetBorderHeight()), blend);
}

bool TVDBulletItemInfo::PrintToBitmap(gfx::TBitmap &bkgnd, bool, TCustomVDData *, int32_t, int32_t,
                                      TVDColorMode) {
    if (!GetImageList()) {
        return false;
    }
    gfx::TCanvas &canvas = bkgnd.GetCanvas();
    // Without a colour of its own the item leaves the bitmap's existing contents showing behind
    // the picture.
    if (BackgroundColor != gfx::clNone) {
        canvas.GetBrush().SetStyle(gfx::bsSolid);
        canvas.GetBrush().SetColor(BackgroundColor);
        canvas.FillRect(rtl::Rect(0, 0, bkgnd.GetWidth(), bkgnd.GetHeight()));
    }
    // Uses ImageIndex rather than GetImageIndex, as nothing is hovered on paper: a hotspot prints
    // its ordinary picture.
    GetImageList()->Draw(canvas, 0, 0, ImageIndex, gfx::deEnabled);
    return true;
}

// ---- TVDHotspotItemInfo ----

TVDHotspotItemInfo::TVDHotspotItemInfo(TCustomVDData *vdData) : TVDBulletItemInfo(vdData) {
    StyleNo = StyleNoHotspot;
}

TVDHotspotItemInfo::TVDHotspotItemInfo(TCustomVDData *vdData, int32_t imageIndex,
                                       int32_t hotImageIndex, gfx::TCustomImageList *imageList,
                                       TVDVAlign vAlign)
    : TVDBulletItemInfo(vdData, imageIndex, imageList, vAlign) {
    // Needed again here: this constructor goes through the bullet's and not the hotspot's one
    // above, so StyleNo is still StyleNoBullet at this point.
    StyleNo = StyleNoHotspot;
    HotImageIndex = hotImageIndex;
}

void TVDHotspotItemInfo::Assign(const TCustomVDItemInfo &source) {
    // When the source is a plain bullet, HotImageIndex keeps its value and the bullet part is
    // still copied below.
    if (const auto *hotspot = dynamic_cast<const TVDHotspotItemInfo *>(&source)) {
        HotImageIndex = hotspot->HotImageIndex;
    }
    TVDBulletItemInfo::Assign(source);
}

bool TVDHotspotItemInfo::GetBoolValueEx(TVDItemBoolPropertyEx prop, const TVDStyle *vdStyle) const {
    switch (prop) {
    case vdbpJump:
    case vdbpAllowsFocus:
    case vdbpXORFocus:
        return true;
    case vdbpHotColdJump:
        // With indexes 3 and 4 the look changes under the mouse; with 3 and 3 it does not, though
        // the item is still a link.
        return ImageIndex != HotImageIndex;
    default:
        return TVDBulletItemInfo::GetBoolValueEx(prop, vdStyle);
    }
}

void TVDHotspotItemInfo::Execute(TCustomVDData *vdData) {
    FollowJump(vdData, JumpID);
}

bool TVDHotspotItemInfo::SetExtraIntPropertyEx(int32_t prop, int32_t value) {
    // 201 is answered here and 200 falls through to the bullet, so a derived class has to pick
    // other numbers for its own properties.
    if (prop == 201) {
        HotImageIndex = value;
        return true;
    }
    return TVDBulletItemInfo::SetExtraIntPropertyEx(prop, value);
}

bool TVDHotspotItemInfo::GetExtraIntPropertyEx(int32_t prop, int32_t &value) const {
    if (prop == 201) {
        value = HotImageIndex;
        return true;
    }
    return TVDBulletItemInfo::GetExtraIntPropertyEx(prop, value);
}

} // namespace vizivodu
