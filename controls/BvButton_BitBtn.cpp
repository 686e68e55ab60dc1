// TBvBitBtn: glyph strip, standard kinds with their shared stock glyphs, glyph placement.
#include "controls/BvButton.h"

#include "controls/BvGrafx.h"
#include "platform/gfx/Resources.h"
#include "platform/rtl/Property.h"

#include <array>
#include <memory>

namespace controls {

using namespace gfx;

namespace {

// Adds a picture to the push button, taken from a bitmap strip, an image list or the stock glyph
// of a standard kind. SetKind stamps a kind's roles, caption, modal result and glyph onto the
// button, and EffectiveKind later checks whether the kind still holds. PaintButtonCaption has the
// base class draw the text, then draws the picture at GlyphRect. CaptionRect and GlyphRect each
// work from the same margin, spacing and glyph size, so a change to one needs the matching change
// in the other.
struct TKindInfo {
    const char16_t *caption;
    ui::TModalResult result;
    const char16_t *glyph; // the bitmap resource of its stock glyph
};

// Indexed directly by TBitBtnKind, so the rows must follow the order of the enumeration. A new
// kind also needs a slot in GlyphCache, whose size is written out separately.
constexpr TKindInfo KindTable[] = {
    {u"", ui::mrNone, u""},
    {u"OK", ui::mrOk, u"BVCOMMON_OK"},
    {u"Cancel", ui::mrCancel, u"BVCOMMON_CANCEL"},
    {u"&Help", ui::mrNone, u"BVCOMMON_HELP"},
    {u"&Yes", ui::mrYes, u"BVCOMMON_YES"},
    {u"&No", ui::mrNo, u"BVCOMMON_NO"},
    {u"&Close", ui::mrNone, u"BVCOMMON_CLOSE"},
    {u"Abort", ui::mrAbort, u"BVCOMMON_ABORT"},
    {u"&Retry", ui::mrRetry, u"BVCOMMON_RETRY"},
    {u"&Ignore", ui::mrIgnore, u"BVCOMMON_IGNORE"},
    {u"&All", ui::mrAll, u"BVCOMMON_ALL"},
};

std::array<std::unique_ptr<TBitmap>, 11> &GlyphCache() {
    static std::array<std::unique_ptr<TBitmap>, 11> cache;
    return cache;
}

} // namespace

const TBitmap *KindGlyphBitmap(TBitBtnKind kind) {
    if (kind == bkCustom) {
        return nullptr;
    }
    std::unique_ptr<TBitmap> &slot = GlyphCache()[kind];
    if (!slot) {
        // The slot is filled after the load has finished, so an exception on the way leaves it
        // empty and the next call tries again.
        auto glyph = std::make_unique<TBitmap>();
        LoadBitmapResource(*glyph, HInstance, KindTable[kind].glyph);
        slot = std::move(glyph);
    }
    return slot.get();
}

rtl::UnicodeString KindCaption(TBitBtnKind kind) {
    return KindTable[kind].caption;
}

ui::TModalResult KindModalResult(TBitBtnKind kind) {
    return KindTable[kind].result;
}

TBvBitBtn::TBvBitBtn(ui::TComponent *owner) : TBvButton(owner) {
    // The image list is handed the address of this link and the handler captures the button, so
    // SetImages and the destructor must unregister it from a list that is left behind.
    FImagesChangeLink.OnChange = [this](TCustomImageList *sender) {
        if (sender == FImages) {
            Invalidate();
        }
    };
}

TBvBitBtn::~TBvBitBtn() {
    if (FImages) {
        FImages->UnRegisterChanges(&FImagesChangeLink);
        FImages->RemoveFreeNotification(this);
    }
}

void TBvBitBtn::SetImages(TCustomImageList *images) {
    if (images == FImages) {
        return;
    }
    if (FImages) {
        FImages->UnRegisterChanges(&FImagesChangeLink);
        FImages->RemoveFreeNotification(this);
    }
    FImages = images;
    if (FImages) {
        FImages->RegisterChanges(&FImagesChangeLink);
        FImages->FreeNotification(this);
    }
    Invalidate();
}

void TBvBitBtn::Notification(rtl::TComponent *component, rtl::TOperation operation) {
    TBvButton::Notification(component, operation);
    if (operation == rtl::opRemove && component == FImages) {
        FImages = nullptr; // its change links are already gone with it
        Invalidate();
    }
}

void TBvBitBtn::SetImageIndex(ui::TImageIndex index) {
    if (index != FImageIndex) {
        FImageIndex = index;
        Invalidate();
    }
}

void TBvBitBtn::SetDisabledIndex(ui::TImageIndex index) {
    if (index != FDisabledIndex) {
        FDisabledIndex = index;
        Invalidate();
    }
}

void TBvBitBtn::ActionChange(ui::TBasicAction *sender, ui::TActionChangeMode mode) {
    TBvButton::ActionChange(sender, mode);
    if (auto *action = dynamic_cast<ui::TCustomAction *>(sender)) {
        // An update other than acmReplaceAll fills in an index that is still -1; a button with
        // index 3 keeps it.
        if (mode == ui::acmReplaceAll || FImageIndex == -1) {
            SetImageIndex(action->GetImageIndex());
        }
    }
}

// An explicit blGlyphRight is not mirrored. Placement code must ask here rather than read FLayout.
TButtonLayout TBvBitBtn::EffectiveLayout() const {
    return FLayout == blGlyphLeft && UseRightToLeftAlignment() ? blGlyphRight : FLayout;
}

void TBvBitBtn::SetGlyph(const TBitmap &glyph) {
    FGlyph = glyph;
    FModifiedGlyph = true;
    GlyphChanged();
}

// Guesses the number of pictures from the strip's shape, taking them as square: 32 by 16 gives 2.
// 80 by 16 would give 5, above the limit of 4, and falls back to 1; 20 by 16 is no whole multiple
// and leaves the earlier count alone.
void TBvBitBtn::GlyphChanged() {
    const int32_t w = FGlyph.GetWidth(), h = FGlyph.GetHeight();
    if (h != 0 && w % h == 0) {
        const int32_t n = w / h;
        FNumGlyphs = n >= 1 && n <= 4 ? n : 1;
    }
    Invalidate();
}

// The kind survives only while the roles, the modal result and the glyph are still its own.
TBitBtnKind TBvBitBtn::EffectiveKind() const {
    if (FKind == bkCustom) {
        return bkCustom;
    }
    // For bkOK this asks for Default on, Cancel off and mrOk. The caption is not tested, so an OK
    // button with another text is still bkOK.
    const bool keeps = GetDefault() == (FKind == bkOK || FKind == bkYes) &&
                       GetCancel() == (FKind == bkCancel || FKind == bkNo) &&
                       GetModalResult() == KindModalResult(FKind) && !FModifiedGlyph;
    return keeps ? FKind : bkCustom;
}

// Writes the answer back: once a button is found to be custom here, putting its roles back does
// not restore the kind. The const methods use EffectiveKind, which leaves FKind alone.
TBitBtnKind TBvBitBtn::GetKind() {
    FKind = EffectiveKind();
    return FKind;
}

void TBvBitBtn::SetKind(TBitBtnKind kind) {
    if (kind == FKind) {
        return;
    }
    if (kind != bkCustom) {
        SetDefault(kind == bkOK || kind == bkYes);
        SetCancel(kind == bkCancel || kind == bkNo);
        // A stored caption of its own was read before the kind and stays.
        if (!GetComponentState().Contains(rtl::csLoading) || GetCaption().empty()) {
            SetCaption(KindCaption(kind));
        }
        SetModalResult(KindModalResult(kind));
        FGlyph = *KindGlyphBitmap(kind);
        GlyphChanged();
        // Must follow GlyphChanged, which sets the count from the strip's shape. FModifiedGlyph,
        // if left set, would make EffectiveKind answer bkCustom.
        FNumGlyphs = 2;
        FModifiedGlyph = false;
    }
    FKind = kind;
    Invalidate();
}

bool TBvBitBtn::CancelStored() const {
    return EffectiveKind() == bkCustom;
}

// EffectiveKind ignores the caption, so it is compared here: bkOK with the text OK answers false,
// with another text true.
bool TBvBitBtn::CaptionStored() const {
    const TBitBtnKind kind = EffectiveKind();
    return kind == bkCustom || GetCaption() != KindCaption(kind);
}

void TBvBitBtn::SetLayout(TButtonLayout v) {
    rtl::SetProperty(FLayout, v, [this] { Invalidate(); });
}

void TBvBitBtn::SetSpacing(int32_t v) {
    rtl::SetProperty(FSpacing, v, [this] { Invalidate(); });
}

void TBvBitBtn::SetMargin(int32_t v) {
    if (v >= -1 && v != FMargin) {
        FMargin = v;
        Invalidate();
    }
}

void TBvBitBtn::SetNumGlyphs(int32_t v) {
    // GlyphSize divides by this count, so it must not reach 0: 0 becomes 1, and 9 becomes 4.
    v = std::clamp(v, 1, 4);
    if (v != FNumGlyphs) {
        FNumGlyphs = v;
        Invalidate();
    }
}

void TBvBitBtn::ChangeScale(int32_t m, int32_t d) {
    if (d != 0) {
        FMargin = MulDiv(FMargin, m, d);
        FSpacing = MulDiv(FSpacing, m, d);
        Invalidate();
    }
}

TSize TBvBitBtn::GlyphSize() const {
    if (HasImageListImage()) {
        return {FImages->GetWidth(), FImages->GetHeight()};
    }
    return {FGlyph.GetWidth() / FNumGlyphs, FGlyph.GetHeight()};
}

int32_t TBvBitBtn::MeasureCaptionHeight(const TRect &rect) {
    TCanvas &c = GetCanvas();
    c.SetFont(GetFont());
    TRect probe = rect;
    return c.DrawText(GetCaption(), probe,
                      DT_WORDBREAK | DT_EXPANDTABS | DT_VCENTER | DT_CENTER | DT_CALCRECT);
}

void TBvBitBtn::CaptionRect(TRect &r) {
    TBvButton::CaptionRect(r);
    if (!HasPicture()) {
        return;
    }
    const TSize g = GlyphSize();
    // Side glyphs take this path even with a margin of -1, which then enters the sum: glyph 16 and
    // spacing 4 move the edge by 19.
    if (FMargin >= 0 || EffectiveLayout() == blGlyphLeft || EffectiveLayout() == blGlyphRight) {
        switch (EffectiveLayout()) {
        case blGlyphLeft:
            r.Left += FMargin + g.cx + FSpacing;
            break;
        case blGlyphRight:
            r.Right -= FMargin + g.cx + FSpacing;
            break;
        case blGlyphTop:
            r.Top += FMargin + g.cy + FSpacing;
            break;
        case blGlyphBottom:
            r.Bottom -= FMargin + g.cy + FSpacing;
            break;
        }
        return;
    }
    const int32_t h = MeasureCaptionHeight(r);
    // Height 60, text 13, glyph 16 and spacing 4 leave 27, so the gap is 13. The text then starts
    // 29 below r.Top under a top glyph, and 13 below it over a bottom glyph.
    const int32_t gap = (GetHeight() - h - g.cy - FSpacing) / 2;
    r.Top = EffectiveLayout() == blGlyphTop ? r.Top + g.cy + gap : r.Top + gap;
    r.Bottom = r.Top + h;
}

// Starts from the base class's caption rectangle, since this class's own already leaves out the
// room for the glyph. The layout fixes the place along one axis, the glyph is centred on the
// other, and the size is set last.
TRect TBvBitBtn::GlyphRect() {
    TRect r;
    TBvButton::CaptionRect(r);
    // A press in progress, not a group button resting down: the latter's caption rectangle has
    // already moved and the glyph simply follows it.
    const bool pressed = FShowDownVersion;
    if (pressed) {
        // Takes the press shift off so that the placement below works from the resting position;
        // the offset at the end puts it back. Themed, -1 and then 2 make a net move of one pixel
        // to the right.
        r.Offset(-1, ThemedPaintActive() ? 0 : -1);
    }
    const TSize g = GlyphSize();
    const TButtonLayout layout = EffectiveLayout();
    if (FMargin >= 0) {
        if (layout == blGlyphLeft) {
            r.Left += FMargin;
        } else if (layout == blGlyphRight) {
            r.Left = r.Right - FMargin - g.cx;
        } else if (layout == blGlyphTop) {
            r.Top += FMargin;
        } else {
            r.Top = r.Bottom - FMargin - g.cy;
        }
    } else {
        const int32_t h = MeasureCaptionHeight(r);
        const int32_t gap = (GetHeight() - h - g.cy - FSpacing) / 2;
        if (layout == blGlyphRight) {
            r.Left = r.Right - g.cx;
        } else if (layout == blGlyphTop) {
            r.Top = gap;
        } else if (layout == blGlyphBottom) {
            r.Top += h + gap;
        }
    }
    if (layout == blGlyphTop || layout == blGlyphBottom) {
        // Adding 1 puts an odd leftover pixel on the left: 65 wide with a glyph of 16 leaves 49,
        // split into 25 and 24.
        r.Left += (r.Right - r.Left - g.cx + 1) / 2;
    } else {
        r.Top += (r.Bottom - r.Top - g.cy + 1) / 2;
    }
    r.Right = r.Left + g.cx;
    r.Bottom = r.Top + g.cy;
    if (pressed) {
        r.Offset(ThemedPaintActive() ? 2 : 1, ThemedPaintActive() ? 0 : 1);
    }
    return r;
}

void TBvBitBtn::PaintButtonCaption(TCanvas &canvas) {
    TBvButton::PaintButtonCaption(canvas);
    if (GetKind() == bkCustom && HasImageListImage()) {
        PaintImageListGlyph(canvas, GlyphRect());
    } else if (!FGlyph.Empty()) {
        PaintBitmapGlyph(canvas, GlyphRect());
    }
}

void TBvBitBtn::PaintImageListGlyph(TCanvas &canvas, const TRect &gr) {
    if (FDisabledIndex == -1) {
        FImages->Draw(canvas, gr.Left, gr.Top, FImageIndex, GetEnabled() ? deEnabled : deDisabled);
    } else {
        FImages->Draw(canvas, gr.Left, gr.Top, GetEnabled() ? FImageIndex : FDisabledIndex);
    }
}

void TBvBitBtn::PaintBitmapGlyph(TCanvas &canvas, const TRect &gr) {
    const int32_t w = gr.Width(), h = gr.Height();
    if (w <= 0 || h <= 0) {
        return;
    }
    // The first match wins and disabled comes last, so a disabled button resting down with four
    // glyphs shows cell 3. A two-glyph strip has no pressed picture and stays at cell 0 while
    // enabled.
    int32_t cell = 0;
    if (FNumGlyphs == 4 && FState == bsExclusive) {
        cell = 3;
    } else if (FNumGlyphs >= 3 && (FState == bsDown || FShowDownVersion)) {
        cell = 2;
    } else if (FNumGlyphs >= 2 && !GetEnabled()) {
        cell = 1;
    }
    // The face already painted is copied in first, so that it shows through the transparent parts
    // of the glyph.
    TBitmap temp(w, h);
    temp.GetCanvas().GetBrush().SetColor(GetColor());
    temp.GetCanvas().CopyRect(Rect(0, 0, w, h), canvas, gr);
    // The first pixel of the strip's last scan line gives the transparent colour for whichever
    // cell is drawn. It holds red in bits 16 to 23, while RGB takes red first: 0x00FF8000 becomes
    // RGB(255, 128, 0).
    const uint32_t corner = FGlyph.ScanLine(FGlyph.GetHeight() - 1)[0];
    const TColor transparent = RGB(uint8_t(corner >> 16), uint8_t(corner >> 8), uint8_t(corner));
    DrawMaskedBitmap(temp.GetCanvas(), FGlyph, Rect(0, 0, w, h), Bounds(cell * w, 0, w, h),
                     transparent);
    canvas.Draw(gr.Left, gr.Top, temp);
}

} // namespace controls
