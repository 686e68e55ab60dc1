// Backgrounds: state, thumbnails, screen drawing and printing.
#include "vizivodu/layout/formatting/VDBack.h"

#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/base/VDThumbMaker.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDRazavIrezIzir.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Exceptions.h"

#include <cmath>
#include <optional>

namespace vizivodu {

namespace {

// These styles draw the picture once at its own size, so part of the area can stay bare: the
// colour must still be painted under them, and the background counts as semitransparent.
bool IsCornerOrCentred(TBackgroundStyle s) {
    return s == bsCentered || s == bsTopLeft || s == bsTopRight || s == bsBottomLeft ||
           s == bsBottomRight;
}

// Where a picture of w x h stands in an area of width x height for the single-placement
// styles.
rtl::TPoint PlaceSingle(TBackgroundStyle s, int32_t width, int32_t height, int32_t w, int32_t h) {
    // In an area of 100 x 60 a 40 x 20 picture goes to (30, 20) when centred and to (60, 40) at
    // the bottom right. A picture larger than the area gets a negative offset: 140 wide in 100
    // gives -20 when centred, so both sides overhang equally.
    switch (s) {
    case bsCentered:
        return {(width - w) / 2, (height - h) / 2};
    case bsTopRight:
        return {width - w, 0};
    case bsBottomLeft:
        return {0, height - h};
    case bsBottomRight:
        return {width - w, height - h};
    default:
        return {0, 0};
    }
}

// a div b rounded towards minus infinity, so that tiles cover negative positions too.
int32_t FloorDiv(int32_t a, int32_t b) {
    // With b = 10, a = -1 and a = -10 give -1 and a = -11 gives -2, where plain division would put
    // -1 in tile 0 and leave a gap before it. b must be positive.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

TVDBackground::TVDBackground(bool createBitmap) {
    if (createBitmap) {
        FImage = std::make_unique<gfx::TBitmap>();
    }
}

// Defined here rather than in the header, where the picture class is only declared and the owning
// pointers could not delete it.
TVDBackground::~TVDBackground() = default;

gfx::TBitmap *TVDBackground::GetBitmap() const {
    return dynamic_cast<gfx::TBitmap *>(FImage.get());
}

// The mapping loses detail: the four corner styles read back as centred and the scrolled tiling as
// plain tiling. Writing the result back through SetItemBackStyle therefore turns bsTopRight into
// bsCentered.
TVDItemBackgroundStyle TVDBackground::GetItemBackStyle() const {
    switch (Style) {
    case bsNoBitmap:
        return vdbsColor;
    case bsStretched:
        return vdbsStretched;
    case bsTiled:
    case bsTiledAndScrolled:
        return vdbsTiled;
    default:
        return vdbsCentered;
    }
}

// Changes the style alone. The picture stays even for vdbsColor, which merely stops it from being
// drawn, so a later style can show it again.
void TVDBackground::SetItemBackStyle(TVDItemBackgroundStyle value) {
    switch (value) {
    case vdbsColor:
        Style = bsNoBitmap;
        break;
    case vdbsStretched:
        Style = bsStretched;
        break;
    case vdbsCentered:
        Style = bsCentered;
        break;
    case vdbsTiled:
        Style = bsTiled;
        break;
    }
}

bool TVDBackground::EmptyImage() const {
    return !FImage || FImage->Empty();
}

bool TVDBackground::Empty() const {
    return Style == bsNoBitmap && EmptyImage();
}

// Not the opposite of Empty: a picture kept under bsNoBitmap is neither empty nor visible, and
// neither is a style set without a picture.
bool TVDBackground::Visible() const {
    return Style != bsNoBitmap && !EmptyImage();
}

bool TVDBackground::IsSemitransparent() const {
    if (EmptyImage()) {
        return false;
    }
    // The handler decides when one is installed, since it may judge by the kind of picture;
    // otherwise the picture's own flag counts.
    const bool transparent = GlobalGraphicHandler ? GlobalGraphicHandler->IsTransparent(*FImage)
                                                  : FImage->GetTransparent();
    return transparent || IsCornerOrCentred(Style);
}

// Scrolled tiles are the one layout Draw shifts by the scroll offsets. The others stay fixed to
// the area, so pixels moved along with the content would show the picture in the wrong place.
bool TVDBackground::ScrollRequiresFullRedraw() const {
    return !EmptyImage() && Style != bsNoBitmap && Style != bsTiledAndScrolled;
}

void TVDBackground::AssignImage(const gfx::TGraphic *image, TCustomVDData *vdData, bool copy,
                                void *backgroundOwner) {
    // Assigning the picture to itself must stop here, because FreeImage below would destroy the
    // source before it could be cloned.
    if (image == FImage.get()) {
        return;
    }
    // The cache entry has to go first: FreeImage clears FHasThumbnail, and after that nothing
    // tells that the owner was registered.
    if (FHasThumbnail && backgroundOwner && vdData && vdData->GetThumbnailCache()) {
        vdData->GetThumbnailCache()->RemoveThumbnail(backgroundOwner);
    }
    FreeImage();
    if (copy && image && GlobalGraphicHandler) {
        FImage = GlobalGraphicHandler->Clone(image);
        if (FImage) {
            // The transparency flag is carried over explicitly rather than left to Clone, as the
            // colour fill in Draw depends on it.
            FImage->SetTransparent(image->GetTransparent());
        }
    }
    UpdatePaletted(vdpaDoNothing);
}

// Takes ownership without copying. A null image simply leaves the background without a picture;
// Style is not touched.
void TVDBackground::AssignImage(std::unique_ptr<gfx::TGraphic> image, TCustomVDData *vdData,
                                void *backgroundOwner) {
    if (FHasThumbnail && backgroundOwner && vdData && vdData->GetThumbnailCache()) {
        vdData->GetThumbnailCache()->RemoveThumbnail(backgroundOwner);
    }
    FreeImage();
    FImage = std::move(image);
    UpdatePaletted(vdpaDoNothing);
}

std::unique_ptr<gfx::TGraphic> TVDBackground::TakeImage(TCustomVDData *vdData,
                                                        void *backgroundOwner) {
    if (FHasThumbnail && backgroundOwner && vdData && vdData->GetThumbnailCache()) {
        vdData->GetThumbnailCache()->RemoveThumbnail(backgroundOwner);
    }
    // The copy was made from the picture that is leaving, so it cannot stay behind.
    FreeThumbnail();
    std::unique_ptr<gfx::TGraphic> image = std::move(FImage);
    UpdatePaletted(vdpaDoNothing);
    return image;
}

std::unique_ptr<gfx::TGraphic>
TVDBackground::TakeImageOf(std::unique_ptr<TVDBackground> &background, TCustomVDData *vdData,
                           void *backgroundOwner) {
    if (!background) {
        return nullptr;
    }
    std::unique_ptr<gfx::TGraphic> image = background->TakeImage(vdData, backgroundOwner);
    // Only a background with bsNoBitmap is freed here. One with another style survives without its
    // picture, so the style is still there when PutImageInto brings a picture back.
    if (background->Empty()) {
        background.reset();
    }
    return image;
}

void TVDBackground::PutImageInto(std::unique_ptr<TVDBackground> &background,
                                 std::unique_ptr<gfx::TGraphic> image, TCustomVDData *vdData,
                                 void *backgroundOwner) {
    // A null or empty image does not create a background, but an existing one still receives it
    // below, which clears its picture. A new background starts with bsNoBitmap, so the caller has
    // to set a style before the picture shows.
    if (!background && image && !image->Empty()) {
        background = std::make_unique<TVDBackground>(false);
    }
    if (background) {
        background->AssignImage(std::move(image), vdData, backgroundOwner);
        if (background->Empty()) {
            background.reset();
        }
    }
}

// The copy must go together with the picture: UpdateThumbnail compares only sizes, so a leftover
// copy of the right size would go on showing the old picture.
void TVDBackground::FreeImage() {
    FImage.reset();
    FreeThumbnail();
}

// Clears the copy and its flag together, but not the owner's entry in the cache; callers that know
// the owner remove that themselves.
void TVDBackground::FreeThumbnail() {
    FImageCopy.reset();
    FHasThumbnail = false;
}

void TVDBackground::UpdatePaletted(TVDPaletteAction) {
    FreeThumbnail();
}

namespace {

// The size a picture shows at the zoom of the document's page-layout component.
void ScaleToZoom(TCustomVDData *vdData, int32_t &w, int32_t &h) {
    // Without a page-layout component the size stays as it is. At 150 percent a width of 101
    // becomes 151.5 and is rounded to 152.
    IVDRazavIrezIzirInterface *ifc = vdData ? vdData->GetRazavIrezIzirInterface() : nullptr;
    if (!ifc) {
        return;
    }
    const double factor = ifc->GetZoomPercent() / 100.0;
    w = int32_t(std::lround(w * factor));
    h = int32_t(std::lround(h * factor));
}

} // namespace

// Works out the size the picture will be shown at, makes or replaces the copy when that differs
// from the picture's own size, drops a copy no longer needed, and keeps the cache entry in step.
// Draw calls it before choosing what to paint.
void TVDBackground::UpdateThumbnail(TCustomVDData *vdData, void *backgroundOwner, int32_t width,
                                    int32_t height) {
    TVDThumbnailCache *cache = vdData ? vdData->GetThumbnailCache() : nullptr;
    const TVDGraphicClass *cls = FImage ? GraphicClassOf(*FImage) : nullptr;
    const bool allowed = FImage && Style != bsNoBitmap && GlobalThumbnailMaker &&
                         GlobalThumbnailMaker->IsAllowedFor(cls);
    int32_t w = 0, h = 0;
    if (allowed) {
        // Only the stretched style takes the size of the area. The others show the picture at its
        // own size, so they need a copy only when the zoom changes it.
        w = Style == bsStretched ? width : FImage->GetWidth();
        h = Style == bsStretched ? height : FImage->GetHeight();
        ScaleToZoom(vdData, w, h);
        const bool ownSize = w == FImage->GetWidth() && h == FImage->GetHeight();
        if (cache && cache->MaxCount != 0 && !ownSize) {
            int32_t aw = w, ah = h;
            GlobalThumbnailMaker->AdjustThumbnailSize(aw, ah);
            // The existing copy is compared with the adjusted size, not with w x h; if the maker
            // adjusts the size, comparing with the raw one would rebuild the copy at every paint.
            const bool needed =
                !FImageCopy ||
                (FHasThumbnail && (FImageCopy->GetWidth() != aw || FImageCopy->GetHeight() != ah));
            if (needed) {
                FImageCopy = GlobalThumbnailMaker->MakeThumbnail(*FImage, w, h);
                // The maker may return nothing; the flag then stays false and Draw falls back to
                // the full picture.
                FHasThumbnail = FImageCopy != nullptr;
            }
        }
    }
    // Stretching a 200 x 100 picture over a 200 x 100 area at 100 percent needs no copy, so one
    // left from another size is freed and its cache entry removed.
    const bool useless =
        !allowed || (FImage && w == FImage->GetWidth() && h == FImage->GetHeight());
    if (FHasThumbnail && useless) {
        FreeThumbnail();
        if (cache && backgroundOwner) {
            cache->RemoveThumbnail(backgroundOwner);
        }
    }
    if (FHasThumbnail && cache && backgroundOwner) {
        cache->AddThumbnail(backgroundOwner);
    }
}

void TVDBackground::DrawPicture(gfx::TCanvas &canvas, const gfx::TGraphic &graphic,
                                const rtl::TRect &r, bool stretch, bool printSimulation,
                                TVDGraphicInterface &gi) {
    try {
        const auto *bmp = dynamic_cast<const gfx::TBitmap *>(&graphic);
        // A bitmap goes the direct way at its own size or as a thumbnail, which is already scaled
        // smoothly. A full-size bitmap to be stretched, other kinds of pictures and print
        // simulation go through the general graphic calls.
        if (bmp && !printSimulation && (!stretch || FHasThumbnail)) {
            if (bmp->GetWidth() == r.Width() && bmp->GetHeight() == r.Height()) {
                gi.DrawBitmap(canvas, r.Left, r.Top, *bmp);
            } else {
                gi.StretchDrawBitmap(canvas, r, *bmp);
            }
        } else if (stretch) {
            gi.StretchDrawGraphic(canvas, r, graphic);
        } else {
            gi.DrawGraphic(canvas, r.Left, r.Top, graphic);
        }
    } catch (const rtl::Exception &) {
        // A tile that cannot be drawn is left out; the rest of the background still shows.
    }
}

void TVDBackground::Draw(gfx::TCanvas &canvas, const rtl::TRect &rect, int32_t hOffs, int32_t vOffs,
                         int32_t left, int32_t top, int32_t width, int32_t height,
                         gfx::TColor color, TVDOpacity opacity, bool clipping, bool printSimulation,
                         TVDGraphicInterface &graphicInterface, TCustomVDData *vdData,
                         void *backgroundOwner, bool allowThumbnails) {
    int32_t w = 0, h = 0;
    const gfx::TGraphic *graphic = nullptr;
    if (FImage && Style != bsNoBitmap) {
        // The size comes from the original even when the thumbnail is drawn, so tile steps and
        // placement do not depend on which of the two is used.
        w = FImage->GetWidth();
        h = FImage->GetHeight();
        if (allowThumbnails) {
            UpdateThumbnail(vdData, backgroundOwner, width, height);
        }
        // Chosen after UpdateThumbnail, which may have created, replaced or freed the copy.
        graphic = FImageCopy ? FImageCopy.get() : FImage.get();
    }
    // Declared at function level so that the scope lasts through all the drawing and ends on every
    // return; inside the if it would end before anything is drawn.
    std::optional<TVDCanvasStateScope> saved;
    if (clipping) {
        saved.emplace(graphicInterface, canvas);
        graphicInterface.IntersectClipRect(canvas, rect.Left, rect.Top, rect.Right, rect.Bottom);
    }
    // The part, relative to the area; drawing places at area coordinates minus its position.
    rtl::TRect part = rect;
    part.Offset(-left, -top);
    // With left = 100 and rect.Left = 130, part.Left is 30 and dx is 100: adding dx to a position
    // inside the area gives the canvas position.
    const int32_t dx = rect.Left - part.Left;
    const int32_t dy = rect.Top - part.Top;
    const bool noPicture = !graphic || graphic->Empty();
    // The colour is painted only where it can show: opaque stretched or tiled pictures cover the
    // area, and filling under them would be wasted work.
    if (color != gfx::clNone && opacity > 0 &&
        (noPicture || graphic->GetTransparent() || Style == bsNoBitmap ||
         IsCornerOrCentred(Style))) {
        graphicInterface.FillRectAlpha(canvas, rect, color, OpacityToAlpha(opacity));
    }
    if (noPicture) {
        return;
    }
    switch (Style) {
    case bsStretched:
        DrawPicture(canvas, *graphic, rtl::Bounds(dx, dy, width, height), true, printSimulation,
                    graphicInterface);
        break;
    case bsTiled:
    case bsTiledAndScrolled: {
        // An empty size would make FloorDiv divide by zero.
        if (w <= 0 || h <= 0) {
            break;
        }
        const int32_t ox = Style == bsTiledAndScrolled ? hOffs : 0;
        const int32_t oy = Style == bsTiledAndScrolled ? vOffs : 0;
        // Only the tiles touching the part are drawn. With w = 50, ox = 30 and a part from 0 to
        // 100, the columns run from 0 to 2 and start at -30, 20 and 70. Edge tiles are drawn
        // whole, so without clipping they reach outside rect.
        for (int32_t row = FloorDiv(part.Top + oy, h); row <= FloorDiv(part.Bottom + oy, h);
             ++row) {
            for (int32_t col = FloorDiv(part.Left + ox, w); col <= FloorDiv(part.Right + ox, w);
                 ++col) {
                DrawPicture(canvas, *graphic,
                            rtl::Bounds(dx + col * w - ox, dy + row * h - oy, w, h), false,
                            printSimulation, graphicInterface);
            }
        }
        break;
    }
    default: {
        const rtl::TPoint p = PlaceSingle(Style, width, height, w, h);
        DrawPicture(canvas, *graphic, rtl::Bounds(dx + p.X, dy + p.Y, w, h), false, printSimulation,
                    graphicInterface);
        break;
    }
    }
}

// Printing places the picture in one coordinate frame: the printed part is moved to the
// origin and every placement, the corner ones included, is taken relative to the whole area.
void TVDBackground::Print(gfx::TCanvas &canvas, const rtl::TRect &rect, const rtl::TRect &fullRect,
                          const TVDScreenAndDevice &sad, gfx::TColor color, TVDOpacity opacity,
                          bool, TVDGraphicInterface &graphicInterface) {
    const TVDCanvasStateScope saved(graphicInterface, canvas);
    graphicInterface.IntersectClipRect(canvas, rect.Left, rect.Top, rect.Right, rect.Bottom);
    const bool noPicture = EmptyImage();
    // A transparent picture shows the colour through it, on paper as on the screen.
    const bool seeThrough =
        !noPicture && (GlobalGraphicHandler ? GlobalGraphicHandler->IsTransparent(*FImage)
                                            : FImage->GetTransparent());
    if (color != gfx::clNone &&
        (noPicture || seeThrough || Style == bsNoBitmap || IsCornerOrCentred(Style))) {
        // Opacity counts in thousandths of a percent: 100000 and above is a plain fill, smaller
        // positive values are blended, and zero paints no colour.
        if (opacity >= 100000) {
            graphicInterface.FillColorRect(canvas, rect, color);
        } else if (opacity > 0) {
            graphicInterface.FillRectAlpha(canvas, rect, color, OpacityToAlpha(opacity));
        }
    }
    if (noPicture || Style == bsNoBitmap) {
        return;
    }
    // Paper gets the original picture, not the screen thumbnail.
    const gfx::TGraphic &graphic = *FImage;
    const int32_t w = ScreenToDeviceX(graphic.GetWidth(), sad);
    const int32_t h = ScreenToDeviceY(graphic.GetHeight(), sad);
    const int32_t fw = fullRect.Width(), fh = fullRect.Height();
    if (Style == bsStretched) {
        // Stretched over the whole area and cut by the clip, so that separately printed parts fit
        // together.
        graphicInterface.StretchDrawGraphic(canvas, fullRect, graphic);
        return;
    }
    if (Style == bsTiled || Style == bsTiledAndScrolled) {
        // A step of zero would keep the loops below from ending.
        if (w <= 0 || h <= 0) {
            return;
        }
        // Tiles are counted from the origin of the area, not of the part, so the pattern continues
        // across parts. With w = 100 and a part from 250 to 400 in an area starting at 0, tiles 0
        // and 100 are skipped and 200 and 300 are drawn. Scroll offsets play no role on paper.
        for (int32_t y = fullRect.Top; y < rect.Bottom; y += h) {
            for (int32_t x = fullRect.Left; x < rect.Right; x += w) {
                if (x + w > rect.Left && y + h > rect.Top) {
                    graphicInterface.StretchDrawGraphic(canvas, rtl::Bounds(x, y, w, h), graphic);
                }
            }
        }
        return;
    }
    const rtl::TPoint p = PlaceSingle(Style, fw, fh, w, h);
    graphicInterface.StretchDrawGraphic(
        canvas, rtl::Bounds(fullRect.Left + p.X, fullRect.Top + p.Y, w, h), graphic);
}

} // namespace vizivodu
