// Label items: text, text style, minimum width and alignment, and their properties.
#include "vizivodu/document/VDLabelItem.h"

#include "vizivodu/base/VDStartup_p.h"
#include "vizivodu/styles/VDStyle.h"

namespace vizivodu {

// Keeps a label's text, text style, minimum width and alignment, and the flag that tells whether
// its measured size still holds. Changes that can alter the size clear that flag, so that the next
// measuring does the work again. The label also remembers the document it belongs to, which is
// updated on insertion and as it enters or leaves an undo list. The numbered and named properties
// give generic access to the same fields, and what they do not recognise goes to the base class.
VD_DEFINE_ITEM_CLASS(TVDLabelItemInfo, TVDRectItemInfo);

TVDLabelItemInfo::TVDLabelItemInfo(TCustomVDData *vdData) : TVDRectItemInfo(vdData) {
    StyleNo = StyleNoLabel;
    FParentVDData = vdData;
    // Without a document the flag stays false until Inserted reads it from the document that
    // receives the label.
    FCanUseCustomPPI = vdData && vdData->GetFlags().Contains(vdflCanUseCustomPPI);
}

TVDLabelItemInfo::TVDLabelItemInfo(TCustomVDData *vdData, int32_t textStyleNo,
                                   const rtl::UnicodeString &text)
    : TVDLabelItemInfo(vdData) {
    FTextStyleNo = textStyleNo;
    FText = text;
}

// Setting the same width keeps the measured size.
void TVDLabelItemInfo::SetMinWidth(TVDStyleLength value) {
    if (value != FMinWidth) {
        FMinWidth = value;
        FUpdated = false;
    }
}

rtl::UnicodeString TVDLabelItemInfo::GetTextForFormatting(TCustomVDData *) {
    return FText;
}

rtl::UnicodeString TVDLabelItemInfo::GetTextForPrinting(TCustomVDData *, TVDDrawLineInfo *, int32_t,
                                                        int32_t) {
    return FText;
}

// Unlike SetMinWidth this clears the measured size even for an equal number.
void TVDLabelItemInfo::SetAssociatedTextStyleNo(int32_t value) {
    FTextStyleNo = value;
    FUpdated = false;
}

// The label fields are copied only from another label; the base part is assigned from any source.
// The parent document is not copied, so the label goes on belonging to its own.
void TVDLabelItemInfo::Assign(const TCustomVDItemInfo &source) {
    if (const auto *label = dynamic_cast<const TVDLabelItemInfo *>(&source)) {
        FTextStyleNo = label->FTextStyleNo;
        FText = label->FText;
        ProtectTextStyleNo = label->ProtectTextStyleNo;
        FMinWidth = label->FMinWidth;
        FAlignment = label->FAlignment;
        Cursor = label->Cursor;
        FUpdated = false;
    }
    TVDRectItemInfo::Assign(source);
}

bool TVDLabelItemInfo::GetBoolValue(TVDItemBoolProperty prop) const {
    switch (prop) {
    case vdbpDrawingChangesFont:
    case vdbpCanSaveUnicode:
    case vdbpAlwaysInText:
        return true;
    case vdbpSwitchToAssStyleNo:
        // A protected label refuses the switch to its associated text style.
        return !ProtectTextStyleNo;
    default:
        return TVDRectItemInfo::GetBoolValue(prop);
    }
}

bool TVDLabelItemInfo::GetBoolValueEx(TVDItemBoolPropertyEx prop, const TVDStyle *vdStyle) const {
    switch (prop) {
    case vdbpDisplayActiveState:
        return vdStyle && vdStyle->GetFieldHighlightType() == vdfhCurrent;
    case vdbpPrintToBMP:
        return false;
    case vdbpActualPrintSize:
        return true;
    // These four share one answer: whether the label's text style is a hyperlink. The hot and cold
    // variant also requires the style to react to hovering.
    case vdbpJump:
    case vdbpAllowsFocus:
    case vdbpXORFocus:
    case vdbpHotColdJump: {
        if (!vdStyle) {
            return false;
        }
        const int32_t n = GetActualTextStyleNo(vdStyle);
        // A negative number would not index a text style, so it is tested before the lookup and
        // counts as no hyperlink.
        const bool jump = n >= 0 && vdStyle->GetTextStyles().GetItem(n).GetJump();
        return prop == vdbpHotColdJump
                   ? jump && const_cast<TVDStyle *>(vdStyle)->StyleHoverSensitive(n)
                   : jump;
    }
    default:
        return TVDRectItemInfo::GetBoolValueEx(prop, vdStyle);
    }
}

void TVDLabelItemInfo::Inserted(TCustomVDData *vdData, int32_t itemNo) {
    if (vdData) {
        // The parent and the PPI flag are set before the inherited call, because that call ends
        // with a notice whose handler may clear the document and this label with it.
        SetParentVDData(vdData);
        FCanUseCustomPPI = vdData->GetFlags().Contains(vdflCanUseCustomPPI);
    }
    TVDRectItemInfo::Inserted(vdData, itemNo);
}

void TVDLabelItemInfo::MovingToUndoList(int32_t itemNo, TCustomVDData *vdData,
                                        TVDUndoInfo *container) {
    // The owner is fetched and stored before the inherited call for the same reason: nothing may
    // touch the label after the notice. Without an owner the parent stays as it was.
    if (TCustomVDData *owner = vdData ? vdData->GetUndoListOwnerVDData() : nullptr) {
        SetParentVDData(owner);
    }
    TVDRectItemInfo::MovingToUndoList(itemNo, vdData, container);
}

void TVDLabelItemInfo::MovingFromUndoList(int32_t itemNo, TCustomVDData *vdData) {
    TVDRectItemInfo::MovingFromUndoList(itemNo, vdData);
    if (vdData) {
        SetParentVDData(vdData);
    }
}

void TVDLabelItemInfo::ConvertToDifferentUnits(int32_t newUnits, TVDStyle *vdStyle,
                                               bool recursive) {
    TVDRectItemInfo::ConvertToDifferentUnits(newUnits, vdStyle, recursive);
    // The setter drops the measured size only if the converted number differs.
    SetMinWidth(
        TVDStyle::GetAsDifferentUnits(vdStyle, FMinWidth, static_cast<TVDStyleUnits>(newUnits)));
}

void TVDLabelItemInfo::AfterLoading(TVDLoadFormat fileFormat) {
    TVDRectItemInfo::AfterLoading(fileFormat);
    FUpdated = false;
}

void TVDLabelItemInfo::MarkStylesInUse(TVDDeleteUnusedStylesData &data) {
    TVDRectItemInfo::MarkStylesInUse(data);
    TVDDeleteUnusedStylesData::MarkUsed(data.UsedTextStyles(), FTextStyleNo);
}

// FTextStyleNo is renumbered directly, without the setter, so the measured size is kept: the
// number changes, but the style it names is the same.
void TVDLabelItemInfo::UpdateStyles(TVDDeleteUnusedStylesData &data) {
    TVDRectItemInfo::UpdateStyles(data);
    TVDDeleteUnusedStylesData::Renumber(data.UsedTextStyles(), FTextStyleNo);
}

// True means that the property was taken. An unknown number goes to the base class.
bool TVDLabelItemInfo::SetExtraIntPropertyEx(int32_t prop, int32_t value) {
    switch (prop) {
    case 200:
        ProtectTextStyleNo = value != 0;
        return true;
    case 201:
        RemoveInternalLeading = value != 0;
        FUpdated = false;
        return true;
    case 202:
        Cursor = static_cast<TCursor>(value);
        return true;
    case 203:
        // Through the setter, so an equal value does not force a new measuring.
        SetMinWidth(value);
        return true;
    case 204:
        // Only 0 to 2 are alignments. A value such as 3 is refused and the present alignment
        // stays.
        if (value < taLeftJustify || value > taCenter) {
            return false;
        }
        FAlignment = static_cast<TAlignment>(value);
        return true;
    default:
        return TVDRectItemInfo::SetExtraIntPropertyEx(prop, value);
    }
}

bool TVDLabelItemInfo::GetExtraIntPropertyEx(int32_t prop, int32_t &value) const {
    switch (prop) {
    case 200:
        // Flags are reported as 0 or 1, which the setter above accepts back.
        value = ProtectTextStyleNo;
        return true;
    case 201:
        value = RemoveInternalLeading;
        return true;
    case 202:
        value = Cursor;
        return true;
    case 203:
        value = FMinWidth;
        return true;
    case 204:
        value = FAlignment;
        return true;
    default:
        return TVDRectItemInfo::GetExtraIntPropertyEx(prop, value);
    }
}

bool TVDLabelItemInfo::SetExtraStrPropertyEx(int32_t prop, const rtl::UnicodeString &value) {
    if (prop == 200) {
        // SetText also clears the measured flag, as the new text may have another size.
        SetText(value);
        return true;
    }
    return TVDRectItemInfo::SetExtraStrPropertyEx(prop, value);
}

bool TVDLabelItemInfo::GetExtraStrPropertyEx(int32_t prop, rtl::UnicodeString &value) const {
    if (prop == 200) {
        value = FText;
        return true;
    }
    return TVDRectItemInfo::GetExtraStrPropertyEx(prop, value);
}

bool TVDLabelItemInfo::SetExtraCustomProperty(std::string_view name,
                                              const rtl::UnicodeString &value) {
    // The name has to match exactly, in lower case. An empty value differs from "0" and so turns
    // the option on.
    if (name == "removeinternalleading") {
        RemoveInternalLeading = value != u"0";
        FUpdated = false;
        return true;
    }
    return TVDRectItemInfo::SetExtraCustomProperty(name, value);
}

void startup::InitializeVDLabelItem() {
    // Registers the class under the same number that the constructor stores in StyleNo.
    RegisterItemType(StyleNoLabel, &TVDLabelItemInfo::ClassInfo);
}

} // namespace vizivodu
