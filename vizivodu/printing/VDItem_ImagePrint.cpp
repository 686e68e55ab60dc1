// Splitting a picture or a control's picture between pages: the first piece is the whole item,
// each cut leaves the page's piece and starts the rest on the next page.
#include "vizivodu/printing/VDItem_ImagePrint.h"
#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/printing/PtVDData.h"
#include "vizivodu/printing/PtblVD.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDItem_p.h"
#include "vizivodu/styles/VDStyle.h"

namespace vizivodu {

// Lets one tall picture be printed as a row of pieces, each with its own box top and bottom.
// Pagination asks CanSplitFirst, then calls InitSplit before the first SplitAt, which only ever
// cuts the last piece in the list. Room arrives in printer pixels and is compared in screen
// pixels, as the content and the minimum height are kept in those. When printing, PrintToBitmap
// finds its piece through SplitPart and moves the picture up by that piece's ImgTop.
TVDMultiImagePrintInfo::TVDMultiImagePrintInfo(TVDRectItemInfo &item, TCustomVDData *vdData,
                                               int32_t width, int32_t height)
    : FItem(&item), FVDData(vdData) {
    Width = width;
    Height = height;
}

TVDImagePrintPart *TVDMultiImagePrintInfo::Part(int32_t index) {
    // The cast holds because InitSplit and SplitAt add pieces of this type only. The index is not
    // checked here; SplitPart checks it for callers from outside.
    return static_cast<TVDImagePrintPart *>(GetPartsList()[index]);
}

TVDImagePrintPart *TVDMultiImagePrintInfo::SplitPart(TCustomVDData *vdData, int32_t dItemNo,
                                                     int32_t part) {
    // The cast gives null for a draw item of another kind, so an unsplit item simply has no piece.
    auto *split = dynamic_cast<TVDMultiImagePrintInfo *>(DrawItemOf(vdData, dItemNo));
    if (!split || part < 0 || part >= split->GetPartsList().Count()) {
        return nullptr;
    }
    return split->Part(part);
}

int32_t TVDMultiImagePrintInfo::BorderHeights() const {
    const TVDStyle *style = FVDData ? FVDData->GetVDStyle() : nullptr;
    return 2 * ToPixels(style, FItem->GetBorderHeight());
}

int32_t TVDMultiImagePrintInfo::ContentHeight() const {
    return FItem->GetImageHeight(FVDData ? FVDData->GetVDStyle() : nullptr);
}

int32_t TVDMultiImagePrintInfo::MinHeight() const {
    return FItem->FMinHeightOnPage;
}

// Pagination may meet the item again after a page ended before it: the pieces start afresh.
bool TVDMultiImagePrintInfo::InitSplit(const TVDScreenAndDevice &sad, bool) {
    GetPartsList().Clear();
    // A minimum height of zero means the item is never split; the list then stays empty.
    if (MinHeight() == 0) {
        return false;
    }
    auto part = std::make_unique<TVDImagePrintPart>(this);
    part->ImgTop = 0;
    part->ImgHeight = ContentHeight();
    part->Height = ScreenToDeviceY(BorderHeights() + part->ImgHeight, sad);
    GetPartsList().Add(std::move(part));
    return true;
}

bool TVDMultiImagePrintInfo::CanSplitFirst(int32_t y, const TVDScreenAndDevice &sad, bool, bool,
                                           bool, bool) {
    const int32_t room = DeviceToScreenY(y, sad);
    const int32_t b = BorderHeights();
    const int32_t min = MinHeight();
    const TVDStyle *style = FVDData ? FVDData->GetVDStyle() : nullptr;
    if (room <= 0 || !FItem->GetBoolValueEx(vdbpPrintToBMP, style) || min < 1 ||
        FItem->GetBoolValue(vdbpFloating) || room < b + min) {
        return false;
    }
    const int32_t h = ContentHeight();
    // With a minimum of 100, borders of 10 and content of 500, a room of 300 passes because 200
    // remain. A room of 450 fails, as the 50 left are too few and the whole needs more than 510;
    // 520 takes it whole.
    return h - room >= min || room > h + b;
}

bool TVDMultiImagePrintInfo::SplitAt(int32_t y, const TVDScreenAndDevice &sad, bool,
                                     std::unique_ptr<TVDFootnoteRefList> &, int32_t &, bool, bool) {
    const int32_t min = MinHeight();
    if (min <= 0) {
        return false;
    }
    if (GetPartsList().Count() == 0) {
        throw EViziVoduError(rtl::UnicodeString(errmsg::InternalPrinting));
    }
    TVDImagePrintPart &last = *Part(GetPartsList().Count() - 1);
    // A piece no higher than the minimum cannot give two pieces that both reach it.
    if (min >= last.ImgHeight) {
        return false;
    }
    const int32_t b = BorderHeights();
    // Every piece draws the box's top and bottom again, so the borders come off the room before
    // the content is cut.
    const int32_t cut = DeviceToScreenY(y, sad) - b;
    const int32_t rest = last.ImgHeight - cut;
    if (rest < min || cut < min) {
        return false;
    }
    // rest was computed from the old ImgHeight, so it must be taken before this line. Content of
    // 500 with borders of 10 and a room of 310 leaves 300 here; the next piece gets ImgTop 300 and
    // ImgHeight 200.
    last.ImgHeight = cut;
    last.Height = ScreenToDeviceY(cut + b, sad);
    auto next = std::make_unique<TVDImagePrintPart>(this);
    next->ImgTop = last.ImgTop + cut;
    next->ImgHeight = rest;
    next->Height = ScreenToDeviceY(rest + b, sad);
    GetPartsList().Add(std::move(next));
    return true;
}

std::unique_ptr<TVDDrawLineInfo>
TVDControlItemInfo::CreatePrintingDrawItem(TCustomVDData *vdData, int32_t paraNo,
                                           PVDScreenAndDevice sad) {
    TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    // A float keeps its floating draw item: floats are never split.
    if (!style || FMinHeightOnPage == 0 || !GetBoolValueEx(vdbpPrintToBMP, style) ||
        GetBoolValue(vdbpFloating)) {
        return TVDRectItemInfo::CreatePrintingDrawItem(vdData, paraNo, sad);
    }
    return std::make_unique<TVDMultiImagePrintInfo>(*this, vdData, GetWidthEx(style, sad),
                                                    GetHeightEx(style, sad));
}

bool TVDControlItemInfo::PrintToBitmap(gfx::TBitmap &bkgnd, bool, TCustomVDData *vdData,
                                       int32_t dItemNo, int32_t part, TVDColorMode) {
    if (!FVisible || !FControl) {
        return false;
    }
    std::unique_ptr<gfx::TBitmap> image;
    auto *page = dynamic_cast<TCustomPrintableVDData *>(vdData);
    if (TCustomVDPrint *print = page ? page->GetVDPrint() : nullptr;
        print && print->OnPrintComponent) {
        // The handler may supply the picture itself; if it leaves image empty, the control is
        // drawn instead.
        print->OnPrintComponent(print, FControl.get(), image);
    }
    if (!image) {
        image = DrawControlToBitmap(*FControl, BackgroundColor);
    }
    int32_t top = 0;
    if (const TVDImagePrintPart *piece = TVDMultiImagePrintInfo::SplitPart(page, dItemNo, part)) {
        // A piece that starts at row 300 is drawn at -300, so that row lands on the top of the
        // bitmap.
        top = -piece->ImgTop;
    }
    const auto draw = [&](int32_t x, int32_t y) {
        if (TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr) {
            style->GetGraphicInterface().DrawGraphic(bkgnd.GetCanvas(), x, y, *image);
        } else {
            bkgnd.GetCanvas().Draw(x, y, *image);
        }
    };
    // An item that may be split keeps the size of the given bitmap, which cuts the picture to the
    // piece. Growing it as below would bring back the rows of the other pieces.
    if (FMinHeightOnPage > 0) {
        draw(0, top);
        return true;
    }
    // The bitmap grows to hold the picture but never shrinks; a smaller picture is centred, so one
    // 60 wide on a bitmap of 100 starts at 20.
    bkgnd.SetSize(std::max(bkgnd.GetWidth(), image->GetWidth()),
                  std::max(bkgnd.GetHeight(), image->GetHeight()));
    draw((bkgnd.GetWidth() - image->GetWidth()) / 2, (bkgnd.GetHeight() - image->GetHeight()) / 2);
    return true;
}

} // namespace vizivodu
