// Break and tab items: their properties, plain text and native-format header tails.
#include "vizivodu/document/VDItem_BreakTab.h"

#include "vizivodu/document/VDItem_p.h"
#include "vizivodu/styles/VDStyle.h"

#include <algorithm>

namespace vizivodu {

VD_DEFINE_ITEM_CLASS(TVDBreakItemInfo, TVDFullLineItemInfo);
VD_DEFINE_ITEM_CLASS(TVDTabItemInfo, TVDSimpleRectItemInfo);

// ---- Break ----

TVDBreakItemInfo::TVDBreakItemInfo(TCustomVDData *vdData) : TVDFullLineItemInfo(vdData) {
    StyleNo = StyleNoBreak;
}

// Delegates to the one-argument constructor, so StyleNo is already StyleNoBreak when the three
// drawing values are filled in.
TVDBreakItemInfo::TVDBreakItemInfo(TCustomVDData *vdData, uint8_t lineWidth, TVDBreakStyle style,
                                   TColor color)
    : TVDBreakItemInfo(vdData) {
    LineWidth = lineWidth;
    Style = style;
    Color = color;
}

// A source of another class fails the cast and leaves width, colour and style as they were; the
// base class copies its share in either case.
void TVDBreakItemInfo::Assign(const TCustomVDItemInfo &source) {
    if (const auto *other = dynamic_cast<const TVDBreakItemInfo *>(&source)) {
        LineWidth = other->LineWidth;
        Color = other->Color;
        Style = other->Style;
    }
    TVDFullLineItemInfo::Assign(source);
}

bool TVDBreakItemInfo::GetBoolValue(TVDItemBoolProperty prop) const {
    return prop == vdbpIgnorePara || TVDFullLineItemInfo::GetBoolValue(prop);
}

// vdbpPrintToBMP is refused before the base class is asked, so an inherited true cannot get
// through. vdbpActualPrintSize is true whatever the style.
bool TVDBreakItemInfo::GetBoolValueEx(TVDItemBoolPropertyEx prop, const TVDStyle *vdStyle) const {
    if (prop == vdbpPrintToBMP) {
        return false;
    }
    return prop == vdbpActualPrintSize || TVDFullLineItemInfo::GetBoolValueEx(prop, vdStyle);
}

// Numbers 200, 201 and 202 reach width, style and colour, and must stay matched with
// GetExtraIntPropertyEx. Any other number goes to the base class, whose result tells whether it
// was accepted.
bool TVDBreakItemInfo::SetExtraIntPropertyEx(int32_t prop, int32_t value) {
    switch (prop) {
    case 200:
        LineWidth = value;
        return true;
    case 201:
        // The range is checked before the cast: a number outside vdbsLine to vdbsDashed returns
        // false and leaves Style unchanged.
        if (value < vdbsLine || value > vdbsDashed) {
            return false;
        }
        Style = static_cast<TVDBreakStyle>(value);
        return true;
    case 202:
        Color = static_cast<TColor>(value);
        return true;
    default:
        return TVDFullLineItemInfo::SetExtraIntPropertyEx(prop, value);
    }
}

bool TVDBreakItemInfo::GetExtraIntPropertyEx(int32_t prop, int32_t &value) const {
    switch (prop) {
    case 200:
        value = LineWidth;
        return true;
    case 201:
        value = Style;
        return true;
    case 202:
        value = static_cast<int32_t>(Color);
        return true;
    default:
        return TVDFullLineItemInfo::GetExtraIntPropertyEx(prop, value);
    }
}

// Of the break's own values only LineWidth is a measure, so it alone is converted here before the
// base class handles its own.
void TVDBreakItemInfo::ConvertToDifferentUnits(int32_t newUnits, TVDStyle *vdStyle,
                                               bool recursive) {
    LineWidth =
        TVDStyle::GetAsDifferentUnits(vdStyle, LineWidth, static_cast<TVDStyleUnits>(newUnits));
    TVDFullLineItemInfo::ConvertToDifferentUnits(newUnits, vdStyle, recursive);
}

// The parameter lineWidth is a count of characters, while the field LineWidth is the thickness
// that picks the character. With lineWidth 40, a break 1 pixel thick gives 40 hyphens and one 2
// pixels thick gives 40 equals signs; a lineWidth of 0 or less still gives one character.
TVDRawByteString TVDBreakItemInfo::AsText(int32_t lineWidth, TCustomVDData *vdData,
                                          const TVDRawByteString &, const rtl::UnicodeString &,
                                          bool, bool unicode, TVDCodePage) {
    const TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    const int32_t pixels = ToPixels(style, LineWidth);
    const TVDRawByteString line(static_cast<size_t>(std::max(1, lineWidth)),
                                pixels < 2 ? '-' : '=');
    return unicode ? AnsiToRawUnicode(0, line) : line;
}

// ---- Tab ----

TVDTabItemInfo::TVDTabItemInfo(TCustomVDData *vdData) : TVDSimpleRectItemInfo(vdData) {
    StyleNo = StyleNoTab;
}

bool TVDTabItemInfo::GetBoolValue(TVDItemBoolProperty prop) const {
    return prop == vdbpDrawingChangesFont || prop == vdbpAlwaysInText ||
           prop == vdbpSwitchToAssStyleNo || TVDSimpleRectItemInfo::GetBoolValue(prop);
}

bool TVDTabItemInfo::GetBoolValueEx(TVDItemBoolPropertyEx prop, const TVDStyle *vdStyle) const {
    if (prop == vdbpPrintToBMP) {
        return false;
    }
    return prop == vdbpActualPrintSize || TVDSimpleRectItemInfo::GetBoolValueEx(prop, vdStyle);
}

// FTextStyleNo is the tab's own reference to a text style, beyond what the base class marks.
// Unmarked, that style could be deleted as unused while the tab still points to it.
void TVDTabItemInfo::MarkStylesInUse(TVDDeleteUnusedStylesData &data) {
    TVDSimpleRectItemInfo::MarkStylesInUse(data);
    TVDDeleteUnusedStylesData::MarkUsed(data.UsedTextStyles(), FTextStyleNo);
}

// Must cover the same field as MarkStylesInUse, or the tab would keep an old index after the text
// styles are renumbered.
void TVDTabItemInfo::UpdateStyles(TVDDeleteUnusedStylesData &data) {
    TVDSimpleRectItemInfo::UpdateStyles(data);
    TVDDeleteUnusedStylesData::Renumber(data.UsedTextStyles(), FTextStyleNo);
}

TVDRawByteString TVDTabItemInfo::AsText(int32_t, TCustomVDData *, const TVDRawByteString &,
                                        const rtl::UnicodeString &, bool, bool unicode,
                                        TVDCodePage) {
    // The length 2 is needed because the second byte of the UTF-16 tab is zero, and a plain C
    // string would end before it.
    return unicode ? TVDRawByteString("\t\0", 2) : TVDRawByteString("\t");
}

} // namespace vizivodu
