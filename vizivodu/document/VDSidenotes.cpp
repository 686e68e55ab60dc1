// Sidenotes and text boxes: box properties and position, their properties and lines, the
// finders and registration.
#include "vizivodu/document/VDSidenotes.h"

#include "vizivodu/base/VDStartup_p.h"
#include "vizivodu/styles/VDStyle.h"

namespace vizivodu {

// Gives floating boxes their behaviour as notes. A sidenote carries box properties and a box
// position beside what the note base class keeps, and a text box inherits both, differing in its
// identity, two flags and its style bookkeeping. Most overrides are chains: the two box members
// handle their share and the note class does the rest, so a new box setting belongs in a member,
// not here. The finders walk the document through the class information that the startup routine
// also registers under each style number.
VD_DEFINE_ITEM_CLASS(TVDSidenoteItemInfo, TCustomVDNoteItemInfo);
VD_DEFINE_ITEM_CLASS(TVDTextBoxItemInfo, TVDSidenoteItemInfo);

int32_t VDFloatingAnchorHeight = 5;

// ---- Sidenotes ----

TVDSidenoteItemInfo::TVDSidenoteItemInfo(TCustomVDData *vdData)
    : TVDSidenoteItemInfo(vdData, 0, 0, false) {}

TVDSidenoteItemInfo::TVDSidenoteItemInfo(TCustomVDData *vdData, int32_t textStyleNo,
                                         int32_t startFrom, bool reset)
    : TCustomVDNoteItemInfo(vdData, textStyleNo, startFrom, reset) {
    // Set after the base constructor has run, so these values replace whatever it chose. For a
    // text box this body runs too, and the derived body then overwrites both.
    StyleNo = StyleNoSidenote;
    SeqName = u"@Sidenote@";
}

TVDSeqType TVDSidenoteItemInfo::GetNumberType() const {
    const TVDStyle *style = ParentStyle();
    // Without a style sheet the numbering falls back to lower-case letters.
    return style ? style->GetSidenoteNumbering() : vdseqLowerAlpha;
}

void TVDSidenoteItemInfo::Assign(const TCustomVDItemInfo &source) {
    // The cast also accepts a text box, as it derives from this class. With another kind of source
    // the box keeps its own properties and position, and only the base part is assigned.
    if (const auto *sidenote = dynamic_cast<const TVDSidenoteItemInfo *>(&source)) {
        FBoxProperties.Assign(sidenote->FBoxProperties);
        FBoxPosition.Assign(sidenote->FBoxPosition);
    }
    TCustomVDNoteItemInfo::Assign(source);
}

bool TVDSidenoteItemInfo::IsFixedHeight() const {
    return FBoxProperties.HeightType != vdbhtAuto;
}

uint32_t TVDSidenoteItemInfo::GetSubDocColor() const {
    const TColor color = FBoxProperties.GetBackground().Color;
    // clNone means the box has no fill of its own, so it must not be returned as a colour.
    return color != gfx::clNone ? uint32_t(color) : TCustomVDNoteItemInfo::GetSubDocColor();
}

void TVDSidenoteItemInfo::DrawBackgroundForPrinting(gfx::TCanvas &canvas, const rtl::TRect &rect,
                                                    const rtl::TRect &, TVDColorMode colorMode,
                                                    int32_t, TVDGraphicInterface &gi, bool) {
    FBoxProperties.GetBackground().Draw(rect, canvas, true, colorMode, gi, true);
}

void TVDSidenoteItemInfo::ConvertToDifferentUnits(int32_t newUnits, TVDStyle *vdStyle,
                                                  bool recursive) {
    // The base call doesn't reach the two box members, which are private to this class. Each needs
    // its own call, or its lengths would stay in the old units.
    TCustomVDNoteItemInfo::ConvertToDifferentUnits(newUnits, vdStyle, recursive);
    FBoxProperties.ConvertToDifferentUnits(static_cast<TVDStyleUnits>(newUnits), vdStyle);
    FBoxPosition.ConvertToDifferentUnits(static_cast<TVDStyleUnits>(newUnits), vdStyle);
}

bool TVDSidenoteItemInfo::SetExtraCustomProperty(std::string_view name,
                                                 const rtl::UnicodeString &value) {
    // The first owner to accept the name ends the chain, so a name known to two of them would
    // reach only the earlier one.
    return FBoxProperties.SetExtraCustomProperty(name, value) ||
           FBoxPosition.SetExtraCustomProperty(name, value) ||
           TCustomVDNoteItemInfo::SetExtraCustomProperty(name, value);
}

bool TVDSidenoteItemInfo::GetExtraIntPropertyEx(int32_t prop, int32_t &value) const {
    return FBoxProperties.GetExtraIntPropertyEx(prop, value) ||
           FBoxPosition.GetExtraIntPropertyEx(prop, value) ||
           TCustomVDNoteItemInfo::GetExtraIntPropertyEx(prop, value);
}

bool TVDSidenoteItemInfo::SetExtraIntPropertyEx(int32_t prop, int32_t value) {
    return FBoxProperties.SetExtraIntPropertyEx(prop, value) ||
           FBoxPosition.SetExtraIntPropertyEx(prop, value) ||
           TCustomVDNoteItemInfo::SetExtraIntPropertyEx(prop, value);
}

TVDReformatType TVDSidenoteItemInfo::GetExtraIntPropertyReformat(int32_t prop) const {
    TVDReformatType reformat = vdrfNone;
    // A member fills reformat only for a property it recognises; 505, for instance, is answered by
    // the position and 610 by the box properties. Other numbers go on to the note class.
    if (FBoxPosition.GetExtraIntPropertyReformat(prop, reformat) ||
        FBoxProperties.GetExtraIntPropertyReformat(prop, reformat)) {
        return reformat;
    }
    return TCustomVDNoteItemInfo::GetExtraIntPropertyReformat(prop);
}

// ---- Text boxes ----

TVDTextBoxItemInfo::TVDTextBoxItemInfo(TCustomVDData *vdData)
    : TVDTextBoxItemInfo(vdData, 0, 0, false) {}

TVDTextBoxItemInfo::TVDTextBoxItemInfo(TCustomVDData *vdData, int32_t textStyleNo,
                                       int32_t startFrom, bool reset)
    : TVDSidenoteItemInfo(vdData, textStyleNo, startFrom, reset) {
    StyleNo = StyleNoTextBox;
    SeqName = u"@TextBox@";
}

bool TVDTextBoxItemInfo::GetBoolValue(TVDItemBoolProperty prop) const {
    if (prop == vdbpDocXOnlyBeforeAfter || prop == vdbpPlaceholder) {
        return true;
    }
    return TVDSidenoteItemInfo::GetBoolValue(prop);
}

void TVDTextBoxItemInfo::MarkStylesInUse(TVDDeleteUnusedStylesData &data) {
    // Calls the item base class directly, passing over the sidenote and note levels, because a
    // text box has no text style to mark. UpdateStyles must take the same path, so that the styles
    // renumbered are those marked here.
    TCustomVDItemInfo::MarkStylesInUse(data);
    GetDocument().DoMarkStylesInUse(data);
}

void TVDTextBoxItemInfo::UpdateStyles(TVDDeleteUnusedStylesData &data) {
    TCustomVDItemInfo::UpdateStyles(data);
    GetDocument().DoUpdateStyles(data);
}

// ---- Finders ----

TVDSidenoteItemInfo *GetFirstSidenote(TCustomVDData *vdData, bool allowHidden) {
    // A null starting item makes the search begin at the front of the sequence list.
    return GetNextSidenote(vdData, nullptr, allowHidden);
}

TVDSidenoteItemInfo *GetNextSidenote(TCustomVDData *vdData, const TVDSidenoteItemInfo *sidenote,
                                     bool allowHidden) {
    // The static cast relies on FindNextNote returning only items of the class passed, or null.
    return static_cast<TVDSidenoteItemInfo *>(
        FindNextNote(vdData, sidenote, &TVDSidenoteItemInfo::ClassInfo, allowHidden));
}

void startup::InitializeVDSidenotes() {
    RegisterItemType(StyleNoSidenote, &TVDSidenoteItemInfo::ClassInfo);
    RegisterItemType(StyleNoTextBox, &TVDTextBoxItemInfo::ClassInfo);
}

} // namespace vizivodu
