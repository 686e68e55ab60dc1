// The print preview control: zoom geometry, the sheet's rectangle, painting through an
// off-screen bitmap, page navigation, the click that switches the zoom and the pinch, the
// magnifier cursors, the page image cache.
#include "vizivodu/printing/VDPP.h"

#include "vizivodu/base/VDFuncs_Cursors.h"
#include "vizivodu/printing/PtblVD.h"
#include "vizivodu/viewer/VDMessages.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Metafile.h"
#include "platform/rtl/Rounding.h"
#include "platform/ui/Application.h"

#include <algorithm>
#include <cmath>

namespace vizivodu {

namespace {

// Posted to itself after a paint whose pages left something out.
constexpr uint32_t WM_VDPREVIEWLEFTOUT = WM_VDEVENT;

// The magnifier cursors from the program's cursor resources, into the screen's cursor table at
// the preview's default numbers.
void LoadZoomCursors() {
    // The table is built on the first call only, while Set runs for each preview created.
    static const TVDResourceCursors cursors{{102, u"VD_ZOOMIN_CURSOR"},
                                            {103, u"VD_ZOOMOUT_CURSOR"}};
    cursors.Set();
}

} // namespace

// ---- TCustomVDPrintPreview ----

TCustomVDPrintPreview::TCustomVDPrintPreview(ui::TComponent *owner) : TVDScroller(owner) {
    SetColor(gfx::clBtnShadow);
    SetScrollFactor(10);
    SetWheelStep(20);
    SetBounds(GetLeft(), GetTop(), 100, 100);
    // With a clear pen PaintSheet skips the margins and the printable area altogether, so neither
    // shows until its pen gets another style.
    FMarginsPen.SetStyle(gfx::psClear);
    FMarginsPen.SetColor(gfx::TColor(0xC0C0C0));
    FPrintableAreaPen.SetStyle(gfx::psClear);
    FPrintableAreaPen.SetColor(gfx::TColor(0xFF));
    SetInteractiveGestures({ui::igZoom, ui::igPan, ui::igPressAndTap});
    LoadZoomCursors();
    // Comes after LoadZoomCursors, so that the cursor numbers it picks are already in the table.
    UpdateCursor();
}

TCustomVDPrintPreview::~TCustomVDPrintPreview() = default;

// Scrolls the page's slot to the top of the view, then keeps the page as the shown one even
// when a short slot puts the view's middle on the next page.
void TCustomVDPrintPreview::SetPageNo(int32_t value) {
    if (CanDrawPage()) {
        // Scroll positions count small steps, not pixels, hence the division here and the
        // multiplication wherever VPos is turned back into pixels.
        const int32_t top = SlotTop(value) / GetVSmallStep();
        if (WindowCreated()) {
            SetVPos(top, true);
        } else {
            VPos = top; // without a window the position is a plain field
        }
    }
    // DoVScrolled sets FPageNo from the middle of the view, so this assignment has to follow the
    // scroll. The range is not checked here: value should lie between 1 and the page count.
    FPageNo = value;
    Invalidate();
}

int32_t TCustomVDPrintPreview::SlotHeight() {
    const int32_t slot = 2 * BackgroundMargin + FPhysPageHeight;
    // In full page mode a slot is at least as high as the view, so that neighbouring sheets stay
    // out of sight. A sheet of 700 with margins of 20 needs 740, but takes 900 in a view of that
    // height.
    return FZoomMode == vdzmFullPage ? std::max(GetClientHeight(), slot) : slot;
}

// Pages stand one below the other; a stack shorter than the view is centred in it.
int32_t TCustomVDPrintPreview::SlotTop(int32_t pageNo) {
    const int32_t slot = SlotHeight();
    const int32_t stack = slot * std::max(1, GetPageCount());
    // In a view of 1000, two slots of 300 leave 400 over: page 1 starts at 200 and page 2 at 500.
    // A stack higher than the view starts at 0.
    return std::max(0, GetClientHeight() - stack) / 2 + (pageNo - 1) * slot;
}

int32_t TCustomVDPrintPreview::PageAtViewMiddle() {
    const int32_t slot = std::max(1, SlotHeight());
    // Taking off SlotTop(1) removes the centring of a short stack. With slots of 500, a scroll of
    // 700 pixels and a view of 600, the middle is at 1000, which is page 3. The clamp covers the
    // space above the first and below the last slot.
    const int32_t middle = VPos * GetVSmallStep() + GetClientHeight() / 2 - SlotTop(1);
    return std::clamp(middle / slot + 1, 1, std::max(1, GetPageCount()));
}

void TCustomVDPrintPreview::DoVScrolled() {
    // Set before the inherited call, so whatever that runs already sees the new page number.
    FPageNo = PageAtViewMiddle();
    TVDScroller::DoVScrolled();
}

void TCustomVDPrintPreview::SetClickMode(TVDClickMode value) {
    FClickMode = value;
    // The pinch follows the click mode: DoGesture handles it only in vdcmSwitchZoom, so the
    // gesture is asked for in that mode alone.
    ui::TInteractiveGestures gestures = GetInteractiveGestures();
    if (value == vdcmSwitchZoom) {
        gestures.Include(ui::igZoom);
    } else {
        gestures.Exclude(ui::igZoom);
    }
    SetInteractiveGestures(gestures);
    UpdateCursor();
}

void TCustomVDPrintPreview::SetZoomInCursor(ui::TCursor value) {
    FZoomInCursor = value;
    UpdateCursor();
}

void TCustomVDPrintPreview::SetZoomOutCursor(ui::TCursor value) {
    FZoomOutCursor = value;
    UpdateCursor();
}

void TCustomVDPrintPreview::SetZoomMode(TVDZoomMode value) {
    FZoomMode = value;
    UpdateView();
}

void TCustomVDPrintPreview::SetZoom(int32_t percent) {
    // The mode changes first because SetZoomPercent reads it for the slot height and the scroll
    // extents.
    FZoomMode = vdzmCustom;
    SetZoomPercent(percent);
}

void TCustomVDPrintPreview::SetZoomPercent(int32_t value) {
    const int32_t old = FZoomPercent;
    // Remembers the zoom that is left for 100, so a click at 100 can return to it: going from 60
    // to 100 stores 60. Setting 100 again keeps the stored value.
    if (value == 100 && old != 100) {
        SavedZoomPercent = old;
    }
    FZoomPercent = value;
    // Without a page to draw only the percentage is kept; the sizes are worked out when UpdateView
    // runs with a page available.
    if (!CanDrawPage()) {
        return;
    }
    // FPhysMargins holds the margins at 100 percent until the sheet sizes are computed, and only
    // then is scaled in place; scaling earlier would shrink them twice. At 50 percent, a width of
    // 700 with margins of 20 and 30 gives an area of 350, a sheet of 375 and margins of 10 and 15.
    GetPhysMarginsRect(FPhysMargins);
    const int32_t w100 = GetPage100PercentWidth();
    const int32_t h100 = GetPage100PercentHeight();
    FPageWidth = gfx::MulDiv(w100, value, 100);
    FPageHeight = gfx::MulDiv(h100, value, 100);
    FPhysPageWidth = gfx::MulDiv(w100 + FPhysMargins.Left + FPhysMargins.Right, value, 100);
    FPhysPageHeight = gfx::MulDiv(h100 + FPhysMargins.Top + FPhysMargins.Bottom, value, 100);
    FPhysMargins = rtl::Rect(
        gfx::MulDiv(FPhysMargins.Left, value, 100), gfx::MulDiv(FPhysMargins.Top, value, 100),
        gfx::MulDiv(FPhysMargins.Right, value, 100), gfx::MulDiv(FPhysMargins.Bottom, value, 100));
    Invalidate();
    // The extents are renewed before the scroll below, which needs the range of the new slots.
    UpdateScrollExtents();
    // A new zoom keeps the shown page in view.
    if (PageAtViewMiddle() != FPageNo) {
        SetVPos(SlotTop(FPageNo) / GetVSmallStep(), false);
        FPageNo = std::clamp(FPageNo, 1, std::max(1, GetPageCount()));
    }
    UpdateCursor();
    // UpdateView also comes here with an unchanged percentage to rebuild the geometry; that is no
    // change of zoom and calls no handler.
    if (old != value && OnZoomChanged) {
        OnZoomChanged(this);
    }
}

// Every page has a slot of the vertical extent, so the scroll bar, the wheel and the keys reach
// each of them; a single page scrolls as the one sheet it is.
void TCustomVDPrintPreview::UpdateScrollExtents() {
    const int32_t pages = std::max(1, GetPageCount());
    switch (FZoomMode) {
    case vdzmFullPage:
        UpdateScrollBars(10, pages > 1 ? pages * SlotHeight() : 10, true, false);
        break;
    case vdzmPageWidth:
        UpdateScrollBars(10, pages * SlotHeight(), true, false);
        break;
    case vdzmCustom:
        // Only the custom zoom passes the sheet's real width, since the sheet may then be wider
        // than the view. The other modes fit the width to the view and pass a small fixed extent
        // instead.
        UpdateScrollBars(2 * BackgroundMargin + FPhysPageWidth, pages * SlotHeight(), true, false);
        break;
    }
}

void TCustomVDPrintPreview::UpdateView() {
    if (!CanDrawPage()) {
        return;
    }
    // Both serve as divisors below, so they are kept at 1 or more.
    const int32_t w100 = std::max(1, GetPage100PercentWidth());
    const int32_t h100 = std::max(1, GetPage100PercentHeight());
    switch (FZoomMode) {
    case vdzmFullPage: {
        // Room for the scroll bars as the platform draws them, whether shown or not.
        const int32_t bar = ScrollBarSize();
        // Kept aside because SetZoomPercent may scroll and change FPageNo on the way.
        const int32_t pageNo = FPageNo;
        // The smaller ratio wins, so that both directions fit: room of 600 by 800 for a page of
        // 800 by 1000 gives 75 and 80 percent, and 75 is used.
        SetZoomPercent(std::min(gfx::MulDiv(GetWidth() - bar - 2 * BackgroundMargin, 100, w100),
                                gfx::MulDiv(GetHeight() - bar - 2 * BackgroundMargin, 100, h100)));
        // A new height changes every slot: the shown page fills the view again.
        SetVPos(SlotTop(pageNo) / GetVSmallStep(), false);
        FPageNo = std::clamp(pageNo, 1, std::max(1, GetPageCount()));
        break;
    }
    case vdzmPageWidth:
        SetZoomPercent(gfx::MulDiv(GetClientWidth() - 2 * BackgroundMargin, 100, w100));
        break;
    case vdzmCustom:
        // The same percentage again: the call rebuilds sizes and scroll extents for the new view
        // or document.
        SetZoomPercent(FZoomPercent);
        break;
    }
}

void TCustomVDPrintPreview::First() {
    SetPageNo(1);
}

void TCustomVDPrintPreview::Last() {
    if (CanDrawPage()) {
        SetPageNo(GetPageCount());
    }
}

void TCustomVDPrintPreview::Next() {
    if (CanDrawPage() && FPageNo < GetPageCount()) {
        SetPageNo(FPageNo + 1);
    }
}

void TCustomVDPrintPreview::Prev() {
    // Needs no CanDrawPage test of its own, as SetPageNo makes one before it scrolls.
    if (FPageNo > 1) {
        SetPageNo(FPageNo - 1);
    }
}

rtl::TRect TCustomVDPrintPreview::GetPageRect() {
    return PageRectOf(FPageNo);
}

rtl::TRect TCustomVDPrintPreview::PageRectOf(int32_t pageNo) {
    // The sheet is centred in the view or in the scroll extent, whichever is wider, and then moved
    // by the scroll position. The result is the whole sheet, with its unprintable margins, in
    // client coordinates.
    const int32_t w = std::max(GetClientWidth(), XSize);
    const int32_t left = (w - FPhysPageWidth) / 2 - HPos;
    const int32_t top =
        SlotTop(pageNo) + (SlotHeight() - FPhysPageHeight) / 2 - VPos * GetVSmallStep();
    return rtl::Rect(left, top, left + FPhysPageWidth, top + FPhysPageHeight);
}

void TCustomVDPrintPreview::ZoomAt(int32_t x, int32_t y, int32_t newZoom) {
    ZoomAtFrom(x, y, FZoomPercent, GetPageRect().TopLeft(), newZoom);
}

void TCustomVDPrintPreview::ZoomAtFrom(int32_t x, int32_t y, int32_t oldZoom, rtl::TPoint oldOrigin,
                                       int32_t newZoom) {
    // oldZoom is a divisor below. newZoom is compared with the current zoom and not with oldZoom,
    // which in a pinch is the zoom at its start.
    if (newZoom == FZoomPercent || oldZoom <= 0) {
        return;
    }
    FZoomMode = vdzmCustom;
    SetZoomPercent(newZoom);
    rtl::TRect after = GetPageRect();
    // Adding the scroll position gives the sheet's place in the scrolled area. It is taken once,
    // before both scrolls, since GetPageRect depends on the positions that they change.
    after.Offset(HPos, VPos * GetVSmallStep());
    // Keeps the point of the sheet under x where it is. Going from 100 to 200 with x at 300, the
    // sheet's old left at 100 and its new one at 40, the point moves to 440, so the scroll becomes
    // 140.
    SetHPos(rtl::RoundSaturated<int32_t>(double(newZoom) * (x - oldOrigin.X) / oldZoom +
                                         after.Left - x));
    SetVPos(rtl::RoundSaturated<int32_t>(double(newZoom) * (y - oldOrigin.Y) / oldZoom + after.Top -
                                         y) /
                GetVSmallStep(),
            false);
    Invalidate();
}

void TCustomVDPrintPreview::DoGesture(const ui::TGestureEventInfo &info, bool &handled) {
    if (info.GestureID != ui::igZoom || FClickMode != vdcmSwitchZoom) {
        TVDScroller::DoGesture(info, handled);
        return;
    }
    handled = true;
    // The start of the pinch is stored and every later step is worked out from it, so rounding
    // does not add up from step to step. The distance is at least 1 because it is divided by.
    if (info.Flags.Contains(ui::gfBegin)) {
        FPanLocation = info.Location;
        FPanDistance = std::max(1, info.Distance);
        FPanZoomPercent = FZoomPercent;
        FPanPageRectOrigin = GetPageRect().TopLeft();
        return;
    }
    if (FPanDistance > 0 && CanDrawPage()) {
        // Fingers that were 200 apart at 50 percent and are now 300 apart give 75 percent.
        const int32_t zoom = rtl::RoundSaturated<int32_t>(double(std::max(1, info.Distance)) *
                                                          FPanZoomPercent / FPanDistance);
        ZoomAtFrom(FPanLocation.X, FPanLocation.Y, FPanZoomPercent, FPanPageRectOrigin,
                   std::max(1, zoom));
    }
    if (info.Flags.Contains(ui::gfEnd)) {
        // A distance of 0 marks that no pinch is running, so later events do nothing until the
        // next begin.
        FPanDistance = 0;
    }
}

ui::TCursor TCustomVDPrintPreview::GetZoomCursor() const {
    if (FClickMode == vdcmNone) {
        return ui::crDefault;
    }
    // The same choice as in Click, so the cursor shows what a click would do: at 100 with a stored
    // 60 it is the zoom-out cursor.
    const int32_t target = FZoomPercent == 100 ? SavedZoomPercent : 100;
    return FZoomPercent < target ? FZoomInCursor : FZoomOutCursor;
}

void TCustomVDPrintPreview::UpdateCursor() {
    SetCursor(GetZoomCursor());
}

void TCustomVDPrintPreview::DrawMargins(gfx::TCanvas &canvas, const rtl::TRect &, int32_t) {
    // Only prepares pen and brush and draws no line; TVDPrintPreview calls this first and then
    // adds the rectangle.
    canvas.SetPen(FMarginsPen);
    canvas.GetBrush().SetStyle(gfx::bsClear);
}

void TCustomVDPrintPreview::DrawPrintableArea(gfx::TCanvas &canvas, const rtl::TRect &rect,
                                              int32_t) {
    canvas.SetPen(FPrintableAreaPen);
    canvas.GetBrush().SetStyle(gfx::bsClear);
    canvas.Rectangle(rect);
}

void TCustomVDPrintPreview::PaintTo(gfx::TCanvas &canvas) {
    canvas.GetBrush().SetStyle(gfx::bsSolid);
    canvas.GetBrush().SetColor(GetColor());
    canvas.FillRect(GetClientRect());
    if (!CanDrawPage()) {
        return;
    }
    const int32_t shown = FPageNo;
    const int32_t pages = std::max(1, GetPageCount());
    // Sheets stand a slot apart, so the first in view follows from the scroll position: a paint
    // costs the sheets it shows, not a look at every page before them (scrolling through 10,000
    // pages looked at 10,000 on every screen).
    const int32_t slot = SlotHeight();
    int32_t pageNo = 1;
    if (slot > 0) {
        // Measures how far the first sheet, with its shadow, lies above the view; 64 bits keep the
        // sum from overflowing. With 1236 and slots of 500 the loop starts at page 3, the last
        // sheet wholly out of view, which the test in the loop passes over.
        const int64_t above = -(int64_t(PageRectOf(1).Top) + FPhysPageHeight + ShadowWidth);
        if (above >= 0) {
            pageNo = int32_t(std::min<int64_t>(pages, above / slot + 1));
        }
    }
    for (; pageNo <= pages; ++pageNo) {
        const rtl::TRect sheet = PageRectOf(pageNo);
        // Sheets further on stand lower still, so the first one below the view ends the loop.
        if (slot > 0 && sheet.Top >= GetClientHeight()) {
            break;
        }
        if (sheet.Bottom + ShadowWidth > 0 && sheet.Top < GetClientHeight()) {
            // The page source draws the shown page.
            FPageNo = pageNo;
            PaintSheet(canvas, sheet);
        }
    }
    // FPageNo was lent to the page source during the loop; without this line a paint would change
    // the shown page.
    FPageNo = shown;
}

void TCustomVDPrintPreview::PaintSheet(gfx::TCanvas &canvas, const rtl::TRect &sheet) {
    const rtl::TRect area = rtl::Bounds(sheet.Left + FPhysMargins.Left,
                                        sheet.Top + FPhysMargins.Top, FPageWidth, FPageHeight);
    // The shadow goes first, so the sheet covers all of it but the strip that sticks out at the
    // right and bottom.
    if (ShadowWidth > 0) {
        rtl::TRect shadow = sheet;
        shadow.Offset(ShadowWidth, ShadowWidth);
        canvas.GetBrush().SetColor(ShadowColor);
        canvas.FillRect(shadow);
    }
    canvas.GetBrush().SetColor(gfx::clWhite);
    canvas.FillRect(sheet);
    // The clip keeps the page's drawing inside the printable area. It is undone before the border,
    // which runs round the whole sheet and would otherwise be cut away.
    const int32_t level = canvas.SaveDC();
    canvas.IntersectClipRect(area);
    DrawPageImage(canvas, area);
    canvas.RestoreDC(level);
    if (PageBorderColor != gfx::clNone) {
        canvas.GetPen().SetStyle(gfx::psSolid);
        canvas.GetPen().SetColor(PageBorderColor);
        canvas.GetPen().SetWidth(PageBorderWidth);
        canvas.GetBrush().SetStyle(gfx::bsClear);
        canvas.Rectangle(sheet);
    }
    if (FPrintableAreaPen.GetStyle() != gfx::psClear) {
        DrawPrintableArea(canvas, area, FPageNo);
    }
    if (FMarginsPen.GetStyle() != gfx::psClear) {
        DrawMargins(canvas, area, FPageNo);
    }
}

void TCustomVDPrintPreview::Paint() {
    // Everything is composed off screen and copied in one step, so no half-drawn sheet shows. The
    // bitmap is at least 1 by 1 even when the view has no area.
    gfx::TBitmap buffer(std::max(1, GetClientWidth()), std::max(1, GetClientHeight()));
    PaintTo(buffer.GetCanvas());
    GetCanvas().Draw(0, 0, buffer);
}

void TCustomVDPrintPreview::Resize() {
    TVDScroller::Resize();
    UpdateView();
}

void TCustomVDPrintPreview::Loaded() {
    TVDScroller::Loaded();
    UpdateView();
}

void TCustomVDPrintPreview::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int32_t x,
                                      int32_t y) {
    TVDScroller::MouseDown(button, shift, x, y);
    SetFocusSilent();
}

void TCustomVDPrintPreview::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int32_t x,
                                    int32_t y) {
    // Stored before the inherited call, so that a Click raised by it finds the place of this
    // release.
    FClickPoint = rtl::TPoint{x, y};
    TVDScroller::MouseUp(button, shift, x, y);
}

// A click is a press and a release of the left button inside the control (the second press of
// a double click makes none): the zoom switches at the place of the release.
void TCustomVDPrintPreview::Click() {
    TVDScroller::Click();
    if (FClickMode == vdcmSwitchZoom && CanDrawPage()) {
        ZoomAt(FClickPoint.X, FClickPoint.Y, FZoomPercent == 100 ? SavedZoomPercent : 100);
    }
}

// ---- TVDPrintPreview ----

TVDPrintPreview::TVDPrintPreview(ui::TComponent *owner) : TCustomVDPrintPreview(owner) {}

TVDPrintPreview::~TVDPrintPreview() {
    // The print object must not go on notifying a preview that is gone.
    if (FVDPrint) {
        FVDPrint->RemoveFreeNotification(this);
    }
}

void TVDPrintPreview::SetVDPrint(TCustomVDPrint *value) {
    if (FVDPrint) {
        FVDPrint->RemoveFreeNotification(this);
    }
    FVDPrint = value;
    if (FVDPrint) {
        FVDPrint->FreeNotification(this);
    }
    // The stored page number, size and formatting ID say nothing about which print object they
    // came from, so a picture of the old one could pass for the new.
    FMetafile.reset();
    UpdateView();
}

bool TVDPrintPreview::CanDrawPage() {
    // GetPage100PercentWidth, GetPage100PercentHeight and GetPhysMarginsRect use FVDPrint without
    // a test of their own; the zoom code calls them only after this has returned true.
    return FVDPrint && FVDPrint->GetReady() && FVDPrint->IsDestinationReady();
}

void TVDPrintPreview::DrawPageImage(gfx::TCanvas &canvas, const rtl::TRect &rect) {
    if (!FVDPrint) {
        return;
    }
    if (!CachePageImage) {
        NoteLeftOut(FVDPrint->DrawPreview(GetPageNo(), canvas, rect));
        return;
    }
    UpdateCachedPage(GetPageNo(), rect);
    if (FMetafile) {
        canvas.Draw(rect.Left, rect.Top, *FMetafile);
    }
}

// A new metafile only when the page, the size or the pagination changed.
void TVDPrintPreview::UpdateCachedPage(int32_t pageNo, const rtl::TRect &rect) {
    rtl::TRect r = rect;
    // With the rectangle moved to the origin, a sheet that only scrolled still matches the stored
    // one and is not drawn anew.
    r.Offset(-rect.Left, -rect.Top);
    if (r.Width() <= 0 || r.Height() <= 0) {
        FMetafile.reset(); // a sheet too small to show has no picture
        return;
    }
    const int32_t docID = FVDPrint ? FVDPrint->GetFormattingID() : -1;
    if (FMetafile && FStoredPageNo == pageNo && FStoredDocID == docID && FStoredRect == r) {
        return;
    }
    FMetafile.reset();
    if (!FVDPrint) {
        return;
    }
    auto metafile = std::make_unique<gfx::TMetafile>();
    metafile->SetWidth(r.Width());
    metafile->SetHeight(r.Height());
    {
        // The inner block ends the metafile's canvas, and with it the recording, before the
        // metafile is put to use.
        gfx::TMetafileCanvas canvas(*metafile);
        NoteLeftOut(FVDPrint->DrawPreview(pageNo, canvas, r));
    }
    // The stored values are set only after the drawing is done. If DrawPreview throws, FMetafile
    // is still null and the next paint tries again.
    FMetafile = std::move(metafile);
    FStoredPageNo = pageNo;
    FStoredRect = r;
    FStoredDocID = docID;
}

int32_t TVDPrintPreview::GetPage100PercentWidth() {
    return FVDPrint->GetPreview100PercentWidth();
}

int32_t TVDPrintPreview::GetPage100PercentHeight() {
    return FVDPrint->GetPreview100PercentHeight();
}

void TVDPrintPreview::GetPhysMarginsRect(rtl::TRect &rect) {
    FVDPrint->GetMinimalMargins(rect, true);
}

int32_t TVDPrintPreview::GetPageCount() {
    return FVDPrint ? FVDPrint->GetPagesCount() : 1;
}

void TVDPrintPreview::DrawMargins(gfx::TCanvas &canvas, const rtl::TRect &rect, int32_t pageNo) {
    TCustomVDPrintPreview::DrawMargins(canvas, rect, pageNo);
    FVDPrint->DrawMarginsRect(canvas, rect, pageNo);
}

// Told after the paint: a handler that shows a message must not run inside it.
void TVDPrintPreview::NoteLeftOut(const TVDPrintResult &leftOut) {
    if (!leftOut.LeftSomethingOut()) {
        return;
    }
    // One paint may draw several sheets, so the counts are added up, and the flag lets a single
    // message report them all.
    FLeftOut.PicturesLeftOut += leftOut.PicturesLeftOut;
    FLeftOut.PartsCutOff += leftOut.PartsCutOff;
    if (!FLeftOutPosted) {
        FLeftOutPosted = true;
        ui::PostMessage(this, WM_VDPREVIEWLEFTOUT);
    }
}

void TVDPrintPreview::WndProc(ui::TMessage &message) {
    if (message.Msg != WM_VDPREVIEWLEFTOUT) {
        TCustomVDPrintPreview::WndProc(message);
        return;
    }
    // The total is copied and cleared before the handler runs, so a paint that the handler causes
    // starts a new count and can post its own message.
    const TVDPrintResult leftOut = FLeftOut;
    FLeftOut = {};
    FLeftOutPosted = false;
    if (OnLeftOut) {
        OnLeftOut(this, leftOut);
    }
}

void TVDPrintPreview::Notification(rtl::TComponent *component, rtl::TOperation operation) {
    TCustomVDPrintPreview::Notification(component, operation);
    // Drops the pointer when the print object is destroyed; CanDrawPage is false from then on and
    // the preview paints only its background.
    if (operation == rtl::opRemove && component == FVDPrint) {
        FVDPrint = nullptr;
        FMetafile.reset();
    }
}

} // namespace vizivodu
