// The RTF parser's property records, font and colour tables and style sheet.
#include "vizivodu/formats/rtf/read/VDRTFRecords.h"

#include "platform/rtl/StrUtils.h"

#include <algorithm>

namespace vizivodu {

void TVDRTFCharProperties::Reset(uint32_t defLanguage, int32_t defFontIndex) {
    const int32_t skip = FSkipAnsiCount;
    *this = TVDRTFCharProperties();
    FLanguage = defLanguage;
    FFontIndex = defFontIndex;
    FSkipAnsiCount = skip;
}

void TVDRTFCharProperties::ShownFormatting(TVDRTFCharProperties &shown) const {
    shown = *this;
    if (!ShowsAssociatedFormatting()) {
        return;
    }
    if (FAssocFontIndex >= 0) {
        shown.FFontIndex = FAssocFontIndex;
        shown.FFontName.clear();
    }
    if (FAssocSizeDouble >= 0) {
        shown.FSizeDouble = FAssocSizeDouble;
    }
    if (FAssocBold >= 0) {
        shown.FStyle.Set(gfx::fsBold, FAssocBold != 0);
    }
    if (FAssocItalic >= 0) {
        shown.FStyle.Set(gfx::fsItalic, FAssocItalic != 0);
    }
}

TVDRTFCharExtra &TVDRTFCharExtraSlot::ForChange(const TVDRTFCharExtra &initial) {
    if (!FExtra) {
        FExtra = initial.Clone();
    } else if (FExtra.use_count() > 1) {
        FExtra = FExtra->Clone();
    }
    return *FExtra;
}

bool TVDRTFParaBorder::HasAny() const {
    return std::any_of(Sides.begin(), Sides.end(),
                       [](const TVDRTFBorderSide &s) { return s.FBorderType != rtf_brdr_None; });
}

TVDRTFParaBorder &TVDRTFParaProperties::Border() {
    if (!FBorder) {
        FBorder.emplace();
    }
    return *FBorder;
}

void TVDRTFParaProperties::DropStyleTabs() {
    // A list's tab open on top of the style's stops is its number's: no stop of the paragraph
    // is stated yet. One closed before stays, for Finalize to take out.
    if (!FTabsOfStyle || (!FTabs.empty() && !FTabsReady && FTabs.back().FIsListTab)) {
        return;
    }
    std::erase_if(FTabs, [](const TVDRTFTab &tab) { return !tab.FIsListTab; });
    FTabsReady = !FTabs.empty();
    FTabsOfStyle = false;
}

TVDRTFTab &TVDRTFParaProperties::OpenTab(bool listTab) {
    if (!listTab) {
        DropStyleTabs();
    }
    // A closed list has no open tab: a stop that follows (a tab keyword after text, or in a
    // later paragraph of the same \pard) opens a new one instead of changing the last stop.
    if (FTabs.empty() || FTabsReady) {
        FTabs.emplace_back();
        FTabsReady = false;
    }
    return FTabs.back();
}

TColor MixRTFShading(TColor back, TColor fore, int32_t shading) {
    if (back == gfx::clNone) {
        back = 0xFFFFFF;
    }
    const uint32_t b = gfx::ColorToRGB(back), f = gfx::ColorToRGB(fore);
    const int64_t s = std::clamp(shading, 0, 10000);
    auto mix = [s](uint32_t bc, uint32_t fc) {
        return uint32_t((int64_t(bc) * (10000 - s) + int64_t(fc) * s) / 10000) & 0xFF;
    };
    return TColor(mix(b & 0xFF, f & 0xFF) | (mix((b >> 8) & 0xFF, (f >> 8) & 0xFF) << 8) |
                  (mix((b >> 16) & 0xFF, (f >> 16) & 0xFF) << 16));
}

void TVDRTFParaProperties::Finalize() {
    if (Shading != 0) {
        FColor = MixRTFShading(FColor, ForeColor, Shading);
        Shading = 0;
    }
    if (!FTabs.empty() && !FTabsReady) {
        FTabs.pop_back();
        for (size_t i = FTabs.size(); i-- > 0;) {
            if (FTabs[i].FIsListTab) {
                FMarkerTabTw = FTabs[i].FPositionTW;
                FTabs.erase(FTabs.begin() + ptrdiff_t(i));
            }
        }
        FTabsReady = true;
    }
    // After the paragraph's text its stops and border are its own: a later paragraph of the same
    // \pard adds to them.
    FTabsOfStyle = false;
    FBorderOfStyle = false;
}

void TVDRTFSectionProperties::AssignFrom(const TVDRTFSectionProperties &source) {
    const int32_t headerY = FHeaderYTw, footerY = FFooterYTw;
    std::shared_ptr<std::vector<TVDRTFMarkerProperties>> defs = std::move(FDefMarkerPropsList);
    *this = source;
    FHeaderYTw = headerY;
    FFooterYTw = footerY;
    FDefMarkerPropsList = std::move(defs);
}

TVDRTFCellProperties &TVDRTFRowProperties::LastCell() {
    if (FCellProps.empty()) {
        FCellProps.emplace_back();
        AssumedLastCell = true;
    }
    return FCellProps.back();
}

void TVDRTFRowProperties::FinalizeCells() {
    if (AssumedLastCell) {
        if (!FCellProps.empty()) {
            FCellProps.pop_back();
        }
        AssumedLastCell = false;
    }
    if (NewCellProps) {
        for (TVDRTFCellProperties &cell : FCellProps) {
            if (cell.Shading > 0) {
                cell.FColor = MixRTFShading(cell.FColor, cell.ForeColor, cell.Shading);
            }
        }
        NewCellProps = false;
    }
}

bool TVDRTFFontList::IsNamed(int32_t index, const TVDUnicodeString &name) const {
    if (index < 0) {
        index = 0;
    }
    return index < Count() && rtl::SameText(FItems[size_t(index)].Name, name);
}

TVDRTFMarkerProperties &TVDRTFParaProperties::MarkerProps() {
    if (!FMarkerProps) {
        FMarkerProps.emplace();
    }
    return *FMarkerProps;
}

int32_t TVDRTFFontList::GetFontIndex(int32_t number, int32_t def) const {
    auto find = [this](int32_t n) {
        const auto found = FFirstOfNumber.find(n);
        return found == FFirstOfNumber.end() ? int32_t(-1) : found->second;
    };
    int32_t index = find(number);
    if (index < 0 && number != def) {
        index = find(def);
    }
    return index < 0 ? 0 : index;
}

void TVDRTFFontList::StripCharsetSuffixes() {
    for (TVDRTFFont &font : FItems) {
        const char16_t *suffix = nullptr;
        switch (font.Charset) {
        case 161:
            suffix = u" greek";
            break;
        case 162:
            suffix = u" tur";
            break;
        case 186:
            suffix = u" baltic";
            break;
        case 204:
            suffix = u" cyr";
            break;
        case 238:
            suffix = u" ce";
            break;
        default:
            continue;
        }
        const TVDUnicodeString s(suffix);
        if (font.Name.size() > s.size() &&
            rtl::SameText(font.Name.substr(font.Name.size() - s.size()), s)) {
            font.Name.resize(font.Name.size() - s.size());
        }
    }
}

void TVDRTFStyleSheet::Clear() {
    FItems.clear();
    FLastParaIndex = FLastCharIndex = -1;
    FFirstOfNumber.clear();
    FIndexedCount = 0;
}

int32_t TVDRTFStyleSheet::GetEntry(int32_t number) const {
    if (number < 0 || FItems.empty()) {
        return -1;
    }
    // Only the last entry can still be numbered (the reader numbers the entry it is reading):
    // the others are indexed once.
    const size_t settled = FItems.size() - 1;
    for (; FIndexedCount < settled; ++FIndexedCount) {
        FFirstOfNumber.try_emplace(FItems[FIndexedCount].FNumber, int32_t(FIndexedCount));
    }
    const auto found = FFirstOfNumber.find(number);
    if (found != FFirstOfNumber.end()) {
        return found->second;
    }
    return FItems.back().FNumber == number ? int32_t(settled) : -1;
}

int32_t TVDRTFStyleSheet::Remembered(int32_t &last, int32_t number) {
    if (last >= 0 && last < Count() && FItems[size_t(last)].FNumber == number) {
        return last;
    }
    last = GetEntry(number);
    return last;
}

int32_t TVDRTFStyleSheet::GetParaEntry(int32_t number) {
    return Remembered(FLastParaIndex, number);
}

int32_t TVDRTFStyleSheet::GetCharEntry(int32_t number) {
    return Remembered(FLastCharIndex, number);
}

void TVDRTFStyleSheet::CalculateLinks() {
    for (TVDRTFStyleSheetEntry &entry : FItems) {
        entry.FName = rtl::Trim(entry.FName);
        if (entry.FName.ends_with(u';')) {
            entry.FName = rtl::Trim(entry.FName.substr(0, entry.FName.size() - 1));
        }
        entry.FLinkIndex = GetEntry(entry.FLinkNumber);
        entry.FBasedOnIndex = GetEntry(entry.FBasedOnNumber);
        entry.FNextIndex = GetEntry(entry.FNextNumber);
    }
}

} // namespace vizivodu
