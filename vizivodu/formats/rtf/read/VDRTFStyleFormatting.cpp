// The formatting of RTF style sheet entries: completed from the entries they are based on, and
// given to the paragraphs that name them.
#include "vizivodu/formats/rtf/read/VDRTFRecords.h"

namespace vizivodu {

namespace {

// own keeps what its entry stated; what the entry left as the style sheet began is the base's.
template <typename T> void Inherit(T &own, const T &base, const T &start) {
    if (own == start) {
        own = base;
    }
}

bool SameTabs(const std::vector<TVDRTFTab> &a, const std::vector<TVDRTFTab> &b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const TVDRTFTab &x, const TVDRTFTab &y) {
            return x.FPositionTW == y.FPositionTW && x.FAlign == y.FAlign && x.FLeader == y.FLeader;
        });
}

void InheritChars(TVDRTFCharProperties &own, const TVDRTFCharProperties &base,
                  const TVDRTFCharProperties &start) {
    Inherit(own.FHidden, base.FHidden, start.FHidden);
    Inherit(own.FBiDiMode, base.FBiDiMode, start.FBiDiMode);
    Inherit(own.FSizeDouble, base.FSizeDouble, start.FSizeDouble);
    Inherit(own.FColor, base.FColor, start.FColor);
    Inherit(own.FBackColor, base.FBackColor, start.FBackColor);
    Inherit(own.FUnderlineColor, base.FUnderlineColor, start.FUnderlineColor);
    Inherit(own.FFontIndex, base.FFontIndex, start.FFontIndex);
    Inherit(own.FFontName, base.FFontName, start.FFontName);
    for (gfx::TFontStyle fs : {gfx::fsBold, gfx::fsItalic, gfx::fsUnderline, gfx::fsStrikeOut}) {
        if (own.FStyle.Contains(fs) == start.FStyle.Contains(fs)) {
            own.FStyle.Set(fs, base.FStyle.Contains(fs));
        }
    }
    Inherit(own.FUnderlineType, base.FUnderlineType, start.FUnderlineType);
    Inherit(own.FAllCaps, base.FAllCaps, start.FAllCaps);
    Inherit(own.FCharScaleX, base.FCharScaleX, start.FCharScaleX);
    Inherit(own.FSScriptType, base.FSScriptType, start.FSScriptType);
    Inherit(own.FVShiftPt, base.FVShiftPt, start.FVShiftPt);
    Inherit(own.FCharSpacingTw, base.FCharSpacingTw, start.FCharSpacingTw);
    Inherit(own.FLanguage, base.FLanguage, start.FLanguage);
    Inherit(own.FHighlight, base.FHighlight, start.FHighlight);
}

void InheritPara(TVDRTFParaProperties &own, const TVDRTFParaProperties &base,
                 const TVDRTFParaProperties &start) {
    Inherit(own.FLeftIndentTw, base.FLeftIndentTw, start.FLeftIndentTw);
    Inherit(own.FRightIndentTw, base.FRightIndentTw, start.FRightIndentTw);
    Inherit(own.FFirstIndentTw, base.FFirstIndentTw, start.FFirstIndentTw);
    Inherit(own.FOutlineLevel, base.FOutlineLevel, start.FOutlineLevel);
    Inherit(own.FSpaceBeforeTw, base.FSpaceBeforeTw, start.FSpaceBeforeTw);
    Inherit(own.FSpaceAfterTw, base.FSpaceAfterTw, start.FSpaceAfterTw);
    Inherit(own.FAlignment, base.FAlignment, start.FAlignment);
    Inherit(own.FBiDiMode, base.FBiDiMode, start.FBiDiMode);
    if (own.FLineSpacing == start.FLineSpacing &&
        own.FLineSpacingMulti == start.FLineSpacingMulti) {
        own.FLineSpacing = base.FLineSpacing;
        own.FLineSpacingMulti = base.FLineSpacingMulti;
    }
    Inherit(own.FColor, base.FColor, start.FColor);
    Inherit(own.FKeepLinesTogether, base.FKeepLinesTogether, start.FKeepLinesTogether);
    Inherit(own.FKeepWithNext, base.FKeepWithNext, start.FKeepWithNext);
    Inherit(own.FWidowOrphanControl, base.FWidowOrphanControl, start.FWidowOrphanControl);
    if (!own.HasBorder() && base.HasBorder()) {
        own.FBorder = base.FBorder;
    }
    if (SameTabs(own.FTabs, start.FTabs)) {
        own.FTabs = base.FTabs;
    }
}

} // namespace

void TVDRTFStyleSheet::ResolveBasedOn(const TVDRTFStyleFormatting &start) {
    enum : uint8_t { Open, Resolving, Done };
    std::vector<uint8_t> state(FItems.size(), Open);
    std::vector<int32_t> chain;
    for (size_t i = 0; i < FItems.size(); ++i) {
        // The entries up to one already done (or to a circle's start) resolve from the base up.
        chain.clear();
        for (int32_t k = int32_t(i); k >= 0 && state[size_t(k)] == Open;
             k = FItems[size_t(k)].FBasedOnIndex) {
            state[size_t(k)] = Resolving;
            chain.push_back(k);
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            TVDRTFStyleSheetEntry &e = FItems[size_t(*it)];
            const int32_t b = e.FBasedOnIndex;
            const TVDRTFStyleFormatting *base =
                b >= 0 && state[size_t(b)] == Done ? FItems[size_t(b)].FFormatting.get() : nullptr;
            if (base) {
                if (!e.FFormatting) {
                    e.FFormatting = std::make_unique<TVDRTFStyleFormatting>(start);
                }
                InheritChars(e.FFormatting->FCharProps, base->FCharProps, start.FCharProps);
                InheritPara(e.FFormatting->FParaProps, base->FParaProps, start.FParaProps);
            }
            state[size_t(*it)] = Done;
        }
    }
}

void ApplyStyleFormatting(const TVDRTFStyleFormatting &style, TVDRTFParaProperties &para,
                          TVDRTFCharProperties &chars) {
    const TVDRTFParaProperties &s = style.FParaProps;
    para.FLeftIndentTw = s.FLeftIndentTw;
    para.FRightIndentTw = s.FRightIndentTw;
    para.FFirstIndentTw = s.FFirstIndentTw;
    para.FOutlineLevel = s.FOutlineLevel;
    para.FSpaceBeforeTw = s.FSpaceBeforeTw;
    para.FSpaceAfterTw = s.FSpaceAfterTw;
    para.FAlignment = s.FAlignment;
    para.FBiDiMode = s.FBiDiMode;
    para.FLineSpacing = s.FLineSpacing;
    para.FLineSpacingMulti = s.FLineSpacingMulti;
    para.FColor = s.FColor;
    para.FKeepLinesTogether = s.FKeepLinesTogether;
    para.FKeepWithNext = s.FKeepWithNext;
    para.FWidowOrphanControl = s.FWidowOrphanControl;
    para.FBorder = s.FBorder;
    para.FBorderBox = false;
    para.FTabs = s.FTabs;
    para.FTabsReady = s.FTabsReady;
    const int32_t skip = chars.FSkipAnsiCount;
    const int32_t charStyle = chars.FStyleSheetIndex;
    chars = style.FCharProps;
    chars.FSkipAnsiCount = skip;
    chars.FStyleSheetIndex = charStyle;
}

} // namespace vizivodu
