// Page number and page count fields: number texts, properties, print texts and field output.
#include "vizivodu/document/VDFieldItems.h"

#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/base/VDStartup_p.h"

#include "platform/rtl/StrUtils.h"

namespace vizivodu {

// Implements the text fields that show a page number or the page count. A common base holds the
// number type, its property access and the undo notifications, while the two descendants supply
// the texts. Layout asks GetTextForFormatting, which is given no page, and printing asks
// GetTextForPrinting, which is given the real numbers. With AlwaysUseText set, the two share the
// item's stored text: printing writes it and formatting reads it back. The start-up function
// registers both descendants under the style numbers their constructors set.
VD_DEFINE_ITEM_CLASS(TCustomVDFieldItemInfo, TVDLabelItemInfo);
const TVDItemClassInfo TCustomVDPageNumberItemInfo::ClassInfo("TCustomVDPageNumberItemInfo",
                                                              &TCustomVDFieldItemInfo::ClassInfo,
                                                              nullptr);
VD_DEFINE_ITEM_CLASS(TVDPageNumberItemInfo, TCustomVDPageNumberItemInfo);
VD_DEFINE_ITEM_CLASS(TVDPageCountItemInfo, TCustomVDPageNumberItemInfo);

namespace {

// Calls with another property number go on to the parent class, so this one must not collide with
// a number used there.
constexpr int32_t kNumberTypeProperty = 600;

} // namespace

// For 14, the decimal type gives "14", the dashed one "- 14 -" and the Roman ones "xiv" or "XIV".
// The lower-case forms are the same conversions passed through AnsiLowerCase, and an unknown type
// gives an empty text.
rtl::UnicodeString TCustomVDPageNumberItemInfo::GetNumberText(int32_t number) const {
    switch (NumberType) {
    case vdpntDefault:
    case vdpntDecimal:
        return rtl::IntToStr(number);
    case vdpntDecimalDash:
        return u"- " + rtl::IntToStr(number) + u" -";
    case vdpntLowerAlpha:
        return rtl::AnsiLowerCase(IntToLetters(number));
    case vdpntUpperAlpha:
        return IntToLetters(number);
    case vdpntLowerRoman:
        return rtl::AnsiLowerCase(IntToRoman(number));
    case vdpntUpperRoman:
        return IntToRoman(number);
    default:
        return {};
    }
}

std::string TCustomVDPageNumberItemInfo::GetFieldSwitch() const {
    static const char *const kSwitches[] = {"",           "Arabic", "ArabicDash", "alphabetic",
                                            "ALPHABETIC", "roman",  "ROMAN"};
    // The table is indexed by the number type, so its entries must follow the order of the
    // enumeration. A type added after vdpntUpperRoman needs both a new entry and a higher bound
    // here; until then it yields an empty switch.
    return NumberType <= vdpntUpperRoman ? kSwitches[NumberType] : "";
}

void TCustomVDPageNumberItemInfo::Assign(const TCustomVDItemInfo &source) {
    // The cast is to the common base, so a page count can take its number type from a page number
    // and the other way round. A source of another kind leaves NumberType alone, and the parent's
    // part is assigned in either case.
    if (const auto *field = dynamic_cast<const TCustomVDPageNumberItemInfo *>(&source)) {
        NumberType = field->NumberType;
    }
    TCustomVDFieldItemInfo::Assign(source);
}

bool TCustomVDPageNumberItemInfo::GetBoolValue(TVDItemBoolProperty prop) const {
    // Only this one property is forced to true; the parent answers for the others.
    return prop == vdbpIsPrintField || TCustomVDFieldItemInfo::GetBoolValue(prop);
}

bool TCustomVDPageNumberItemInfo::GetBoolValueEx(TVDItemBoolPropertyEx prop,
                                                 const TVDStyle *vdStyle) const {
    return prop == vdbpHasPrintingWidth || TCustomVDFieldItemInfo::GetBoolValueEx(prop, vdStyle);
}

bool TCustomVDPageNumberItemInfo::SetExtraIntPropertyEx(int32_t prop, int32_t value) {
    if (prop == kNumberTypeProperty) {
        // An out-of-range value is refused before the cast, so NumberType keeps its old value and
        // the caller gets false. Both ends of the range are accepted.
        if (value < vdpntDefault || value > vdpntUpperRoman) {
            return false;
        }
        NumberType = static_cast<TVDPageNumberType>(value);
        return true;
    }
    return TCustomVDFieldItemInfo::SetExtraIntPropertyEx(prop, value);
}

bool TCustomVDPageNumberItemInfo::GetExtraIntPropertyEx(int32_t prop, int32_t &value) const {
    if (prop == kNumberTypeProperty) {
        value = NumberType;
        return true;
    }
    return TCustomVDFieldItemInfo::GetExtraIntPropertyEx(prop, value);
}

// A new number type can change the width of the text, as from "14" to "- 14 -", so this property
// reports a reformat of its own instead of asking the parent.
TVDReformatType TCustomVDPageNumberItemInfo::GetExtraIntPropertyReformat(int32_t prop) const {
    return prop == kNumberTypeProperty ? vdrfNormal
                                       : TCustomVDFieldItemInfo::GetExtraIntPropertyReformat(prop);
}

bool TCustomVDPageNumberItemInfo::SetExtraCustomProperty(std::string_view name,
                                                         const rtl::UnicodeString &value) {
    if (name == "pagenumbertype") {
        int32_t number = 0;
        // The result says that the name was recognised, not that the value was taken. Text that is
        // no whole number, or a number the integer setter refuses, leaves the type unchanged and
        // still returns true.
        if (ReadWholeInteger(rtl::Utf16ToUtf8(value), number)) {
            SetExtraIntPropertyEx(kNumberTypeProperty, number);
        }
        return true;
    }
    return TCustomVDFieldItemInfo::SetExtraCustomProperty(name, value);
}

void TCustomVDPageNumberItemInfo::MovingToUndoList(int32_t itemNo, TCustomVDData *vdData,
                                                   TVDUndoInfo *container) {
    // The document is told before the parent's move to the undo list, while the item is still as
    // it was. Without a document the notification is skipped and the move goes on.
    if (vdData) {
        vdData->DoOnDeleteSpecialItem(*this, false);
    }
    TCustomVDFieldItemInfo::MovingToUndoList(itemNo, vdData, container);
}

void TCustomVDPageNumberItemInfo::MovingFromUndoList(int32_t itemNo, TCustomVDData *vdData) {
    // The reverse order of MovingToUndoList: the parent restores its part first, and only then is
    // the document told of the item, by its index.
    TCustomVDFieldItemInfo::MovingFromUndoList(itemNo, vdData);
    if (vdData) {
        vdData->DoOnAddSpecialItem(itemNo);
    }
}

// ---- Page number ----

TVDPageNumberItemInfo::TVDPageNumberItemInfo(TCustomVDData *vdData)
    : TCustomVDPageNumberItemInfo(vdData) {
    // This must be the number the class is registered under in InitializeVDFieldItems.
    StyleNo = StyleNoPageNumber;
    SetText(u"{p}");
}

TVDPageNumberItemInfo::TVDPageNumberItemInfo(TCustomVDData *vdData, TVDPageNumberType numberType,
                                             int32_t textStyleNo)
    : TVDPageNumberItemInfo(vdData) {
    // The delegated constructor has already set the style number and the initial text, so only the
    // number type and the text style remain.
    NumberType = numberType;
    SetAssociatedTextStyleNo(textStyleNo);
}

rtl::UnicodeString TVDPageNumberItemInfo::GetTextForPrinting(TCustomVDData *, TVDDrawLineInfo *,
                                                             int32_t dispPageNo, int32_t) {
    rtl::UnicodeString text = GetNumberText(dispPageNo);
    // Printing changes the item here: the text of the last page printed stays in it, and
    // GetTextForFormatting returns that text from then on.
    if (AlwaysUseText) {
        SetText(text);
    }
    return text;
}

rtl::UnicodeString TVDPageNumberItemInfo::GetTextForFormatting(TCustomVDData *) {
    // No page number is known at this point, so 14 serves as a sample in the chosen number type;
    // lower-case Roman is measured as "xiv". The printed text may be wider or narrower.
    return AlwaysUseText ? GetText() : GetNumberText(14);
}

// ---- Page count ----

TVDPageCountItemInfo::TVDPageCountItemInfo(TCustomVDData *vdData)
    : TCustomVDPageNumberItemInfo(vdData) {
    StyleNo = StyleNoPageCount;
    SetText(u"{P}");
}

TVDPageCountItemInfo::TVDPageCountItemInfo(TCustomVDData *vdData, TVDPageNumberType numberType,
                                           int32_t textStyleNo)
    : TVDPageCountItemInfo(vdData) {
    NumberType = numberType;
    SetAssociatedTextStyleNo(textStyleNo);
}

rtl::UnicodeString TVDPageCountItemInfo::GetTextForPrinting(TCustomVDData *, TVDDrawLineInfo *,
                                                            int32_t, int32_t pageCount) {
    rtl::UnicodeString text = rtl::IntToStr(pageCount);
    // As with the page number, the stored text follows the last printing, so later formatting
    // measures the actual count.
    if (AlwaysUseText) {
        SetText(text);
    }
    return text;
}

rtl::UnicodeString TVDPageCountItemInfo::GetTextForFormatting(TCustomVDData *) {
    // Two digits are assumed for the width while no stored text is used.
    return AlwaysUseText ? GetText() : rtl::UnicodeString(u"00");
}

// Each style number must stay paired with the class whose constructor sets it.
void startup::InitializeVDFieldItems() {
    RegisterItemType(StyleNoPageNumber, &TVDPageNumberItemInfo::ClassInfo);
    RegisterItemType(StyleNoPageCount, &TVDPageCountItemInfo::ClassInfo);
}

} // namespace vizivodu
