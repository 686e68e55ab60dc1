// The font info cache: lookups of both variants, script metrics and measurements.
#include "vizivodu/layout/text/VDFontCache.h"

#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Units.h"

#include "platform/rtl/Rounding.h"

#include <cstdlib>

namespace vizivodu {

namespace {

// The absolute value of v rounded to the nearest integer, halves to even.
int32_t RoundAbs(long double v) {
    return int32_t(std::llabs(rtl::Round(v)));
}

} // namespace

// ---- Items --------------------------------------------------------------------------------

bool TVDFontInfoCacheItem::UpdateScriptMetrics(bool toFormatCanvas,
                                               TVDGraphicInterface &graphicInterface) {
    // The figures come from whatever font is selected into Canvas, so the caller must first apply
    // the style with sub- and superscript ignored. A result of true tells the caller that the
    // style has a script size still to be applied.
    const TVDSubSuperScriptType kind = FontInfo->GetSubSuperScriptType();
    if (kind == vdsssNormal) {
        VerticalOffset = 0;
        return false;
    }
    int32_t &scriptHeight = ExtraFontInfo.ScriptHeight;
    if (const auto otm = AllocOutlineTextMetrics(*Canvas, graphicInterface)) {
        if (kind == vdsssSubscript) {
            scriptHeight = otm->otmptSubscriptSize.Y;
            // Positive offsets raise the text. The font reports a subscript's offset as a distance
            // downwards, hence the sign.
            VerticalOffset = -otm->otmptSubscriptOffset.Y;
        } else {
            scriptHeight = otm->otmptSuperscriptSize.Y;
            VerticalOffset = otm->otmptSuperscriptOffset.Y;
            // Keeps the top of the superscript within the font's ascent. With an ascent of 30, a
            // script height of 20 and an offset of 14 the top would be at 34, so the offset
            // becomes 10.
            if (otm->otmTextMetrics.tmAscent < VerticalOffset + scriptHeight) {
                VerticalOffset = otm->otmTextMetrics.tmAscent - scriptHeight;
            }
        }
    } else {
        // The font height may be negative, so absolute values are taken. A height of -16 gives a
        // script height of 11, a subscript offset of -4 and a superscript offset of 7.
        const long double height = Canvas->GetFont().GetHeight();
        scriptHeight = RoundAbs(height * 2 / 3);
        VerticalOffset =
            kind == vdsssSubscript ? -RoundAbs(height * 0.25L) : RoundAbs(height * 0.45L);
    }
    // Converted last, because the comparison with the ascent above needs all values in the format
    // canvas's units.
    scriptHeight = ScaleFromFormatCanvas(scriptHeight, toFormatCanvas);
    VerticalOffset = ScaleFromFormatCanvas(VerticalOffset, toFormatCanvas);
    return true;
}

// ---- The cache ----------------------------------------------------------------------------

TVDFontInfoCache::TVDFontInfoCache(TCustomVDData *owner, TVDStyle &vdStyle, gfx::TCanvas &canvas,
                                   gfx::TCanvas &drawCanvas, bool canUseCustomPPI)
    : FCanvas(&canvas), FDrawCanvas(&drawCanvas), FVDStyle(vdStyle),
      FCanUseCustomPPI(canUseCustomPPI), FOwner(owner) {
    const int32_t count = vdStyle.GetTextStyles().GetCount();
    SetCapacity(count);
    for (int32_t i = 0; i < count; ++i) {
        Add(nullptr);
    }
}

TVDFontInfoCache::~TVDFontInfoCache() {
    // The fast variant's own destructor has run by now and released its canvases; here only the
    // items are left to free.
    TVDFontInfoCache::Clear();
}

void TVDFontInfoCache::Clear() {
    FInvalidItem.reset();
    TVDList<TVDFontInfoCacheItem>::Clear();
}

int32_t TVDFontInfoCache::SlotOf(int32_t index, bool &verticalWish) {
    const TFontInfo &style = FVDStyle.GetTextStyles().GetItem(index);
    verticalWish = UseVerticalFonts && IsHorizontalFontName(style.GetFontName());
    const int32_t styles = FVDStyle.GetTextStyles().GetCount();
    // Slots are added only for numbers inside the sheet. With 3 slots and 5 styles, index 4 adds
    // two slots, while index 7 adds none and gives -1.
    while (index >= GetCount() && index < styles) {
        Add(nullptr);
    }
    return index < 0 || index >= GetCount() ? -1 : index;
}

TVDFontInfoCacheItem *TVDFontInfoCache::ItemAt(int32_t slot) const {
    return slot < 0 ? FInvalidItem.get() : Get(slot);
}

TVDFontInfoCacheItem &TVDFontInfoCache::Store(int32_t slot,
                                              std::unique_ptr<TVDFontInfoCacheItem> item) {
    // The reference is taken before the pointer is moved; the item itself stays where it is, so it
    // remains valid for the caller.
    TVDFontInfoCacheItem &stored = *item;
    if (slot < 0) {
        FInvalidItem = std::move(item);
    } else {
        Put(slot, std::move(item));
    }
    return stored;
}

TVDApplyOptions TVDFontInfoCache::ApplyOptions(bool ignoreSubSuperScript, bool verticalFont) const {
    TVDApplyOptions options;
    IncludeIf(options, vdaoCanUseCustomPPI, FCanUseCustomPPI);
    IncludeIf(options, vdaoCanUseFontQuality, FCanUseCustomPPI);
    IncludeIf(options, vdaoIgnoreSubSuperScript, ignoreSubSuperScript);
    IncludeIf(options, vdaoToFormatCanvas, ToFormatCanvas());
    IncludeIf(options, vdaoUseVerticalFont, verticalFont);
    return options;
}

// The style's font must already be selected into the item's canvas. VerticalOffset must have been
// set afresh too, because the style's shift is added to it at the end; otherwise repeated
// measuring would add up.
void TVDFontInfoCache::Measure(TVDFontInfoCacheItem &item) {
    TVDGraphicInterface &gi = FVDStyle.GetGraphicInterface();
    gfx::TCanvas &canvas = *item.Canvas;
    gi.GetTextMetrics(canvas, item.TextMetric);
    const TVDTextRun hyphen{"-", 1, false, false, item.IsSymbolFont};
    const TVDTextRun x{"X", 1, false, false, item.IsSymbolFont};
    const rtl::TSize hyphenSize = gi.TextSize(canvas, hyphen);
    item.EmptyLineHeight = hyphenSize.cy;
    item.HyphenWidth = item.HyphenWidthFC = hyphenSize.cx;
    item.AverageCharWidth = gi.TextSize(canvas, x).cx;
    gfx::TTextMetric &tm = item.TextMetric;
    if (ToFormatCanvas()) {
        tm.tmAscent = ScaleFromFormatCanvas(tm.tmAscent, true);
        tm.tmHeight = ScaleFromFormatCanvas(tm.tmHeight, true);
        item.EmptyLineHeight = ScaleFromFormatCanvas(item.EmptyLineHeight, true);
        item.HyphenWidth = ScaleFromFormatCanvas(item.HyphenWidth, true);
        // The descent is derived and not converted on its own, so that rounding cannot break the
        // sum: a line height of 5 and an ascent of 3 give 2.
        tm.tmDescent = item.EmptyLineHeight - tm.tmAscent;
    }
    // The style's vertical shift is a percentage of the text height: 25 at a height of 20 raises
    // the text by 5.
    item.VerticalOffset += gfx::MulDiv(tm.tmHeight, item.FontInfo->GetVShift(), 100);
}

// ---- The fast variant ---------------------------------------------------------------------

TVDFontInfoCacheFast::~TVDFontInfoCacheFast() {
    TVDFontInfoCacheFast::Clear();
}

void TVDFontInfoCacheFast::Clear() {
    // The canvases go back through the graphic interface while the items still exist; the base
    // version then frees the items.
    TVDGraphicInterface &gi = FVDStyle.GetGraphicInterface();
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (TVDFontInfoCacheItem *item = Get(i)) {
            gi.DestroyCompatibleCanvas(item->OwnCanvas);
        }
    }
    if (FInvalidItem) {
        gi.DestroyCompatibleCanvas(FInvalidItem->OwnCanvas);
    }
    TVDFontInfoCache::Clear();
}

TVDFontInfoCacheItem &TVDFontInfoCacheFast::GetItems(int32_t index) {
    bool verticalWish = false;
    const int32_t slot = SlotOf(index, verticalWish);
    TVDFontInfoCacheItem *item = ItemAt(slot);
    if (!item) {
        auto made = std::make_unique<TVDFontInfoCacheItem>();
        TVDGraphicInterface &gi = FVDStyle.GetGraphicInterface();
        made->OwnCanvas = gi.CreateCompatibleCanvas(*FCanvas);
        made->Canvas = made->OwnCanvas.get();
        // A separate format canvas may use a scaled mapping, which the item's canvas must share to
        // give the same measurements. The mode is set before the extents, as they have no effect
        // in a fixed mapping mode.
        if (ToFormatCanvas() && gi.GetMapMode(*FCanvas) == gfx::MM_ANISOTROPIC) {
            rtl::TSize extent;
            gi.SetMapMode(*made->Canvas, gfx::MM_ANISOTROPIC);
            gi.GetWindowExtEx(*FCanvas, extent);
            gi.SetWindowExtEx(*made->Canvas, extent.cx, extent.cy);
            gi.GetViewportExtEx(*FCanvas, extent);
            gi.SetViewportExtEx(*made->Canvas, extent.cx, extent.cy);
        }
        item = &Store(slot, std::move(made));
        // A rotation or a vertical-font wish that differs from the stored one rebuilds the item in
        // its existing canvas.
        Build(*item, index, verticalWish);
    } else if (item->Rotation != Rotation || item->UseVerticalFont != verticalWish) {
        Build(*item, index, verticalWish);
    }
    // A new paragraph direction is applied to the item's canvas without measuring again, so the
    // stored metrics are kept.
    if (CurParaBiDiMode != item->LastBiDiMode) {
        item->FontInfo->ApplyBiDiMode(*item->Canvas, CurParaBiDiMode, ToFormatCanvas(),
                                      FVDStyle.GetGraphicInterface());
        item->LastBiDiMode = CurParaBiDiMode;
    }
    return *item;
}

void TVDFontInfoCacheFast::Build(TVDFontInfoCacheItem &item, int32_t index, bool verticalWish) {
    TVDGraphicInterface &gi = FVDStyle.GetGraphicInterface();
    item.FontInfo = &FVDStyle.GetTextStyles().GetItem(index);
    // The full-size font is selected first, since the script height and offset are derived from
    // it.
    FVDStyle.ApplyStyle(*item.Canvas, index, CurParaBiDiMode, ApplyOptions(true, verticalWish),
                        nullptr);
    item.IsSymbolFont = item.FontInfo->IsSymbolCharset();
    item.LastBiDiMode = CurParaBiDiMode;
    // The canvas takes over the graphics mode and transform of the format canvas before measuring.
    // Advanced mode has to come before the transform.
    if (gi.IsAdvancedGraphicsMode(*FCanvas)) {
        gfx::TXForm xf;
        gi.SetGraphicsMode(*item.Canvas, vdgmAdvanced);
        if (gi.GetWorldTransform(*FCanvas, xf)) {
            gi.SetWorldTransform(*item.Canvas, xf);
        }
    } else {
        gi.SetGraphicsMode(*item.Canvas, vdgmCompatible);
    }
    item.Rotation = Rotation;
    item.UseVerticalFont = verticalWish;
    // A sub- or superscript style is applied again at its reduced size, so Measure works with the
    // font that will be used.
    if (item.UpdateScriptMetrics(ToFormatCanvas(), gi)) {
        FVDStyle.ApplyStyle(*item.Canvas, index, CurParaBiDiMode, ApplyOptions(false, verticalWish),
                            nullptr);
    }
    Measure(item);
}

// ---- The low-resource variant -------------------------------------------------------------

TVDFontInfoCacheItem &TVDFontInfoCacheLowResource::GetItems(int32_t index) {
    bool verticalWish = false;
    const int32_t slot = SlotOf(index, verticalWish);
    TVDFontInfoCacheItem *item = ItemAt(slot);
    // Remembered because a new item has to be measured even if its default rotation and vertical
    // flag already match.
    const bool existed = item != nullptr;
    if (!existed) {
        auto made = std::make_unique<TVDFontInfoCacheItem>();
        made->Canvas = FCanvas;
        made->FontInfo = &FVDStyle.GetTextStyles().GetItem(index);
        made->IsSymbolFont = made->FontInfo->IsSymbolCharset();
        item = &Store(slot, std::move(made));
    }
    // All items share the format canvas, so the font is selected again unless the caller's
    // LastTextStyle says it is still there. LastTextStyle is only read here; keeping it true is up
    // to the caller.
    if (index != LastTextStyle || item->LastBiDiMode != CurParaBiDiMode) {
        item->LastBiDiMode = CurParaBiDiMode;
        FVDStyle.ApplyStyle(*FCanvas, index, CurParaBiDiMode, ApplyOptions(false, verticalWish),
                            nullptr);
    }
    if (existed && item->Rotation == Rotation && item->UseVerticalFont == verticalWish) {
        return *item;
    }
    item->Rotation = Rotation;
    item->UseVerticalFont = verticalWish;
    TVDGraphicInterface &gi = FVDStyle.GetGraphicInterface();
    if (item->FontInfo->GetSubSuperScriptType() != vdsssNormal) {
        // Full size for the script metrics, then the reduced size again, so that both Measure and
        // the caller find the final font in the canvas.
        FVDStyle.ApplyStyle(*FCanvas, index, CurParaBiDiMode, ApplyOptions(true, verticalWish),
                            nullptr);
        item->UpdateScriptMetrics(ToFormatCanvas(), gi);
        FVDStyle.ApplyStyle(*FCanvas, index, CurParaBiDiMode, ApplyOptions(false, verticalWish),
                            nullptr);
    } else {
        // Cleared because Measure adds the style's shift to it.
        item->VerticalOffset = 0;
    }
    Measure(*item);
    return *item;
}

} // namespace vizivodu
