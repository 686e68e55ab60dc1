// Style templates in INI sections and in stand-alone template files (VDST): the template and
// collection keys, the property-set texts and the file's "Styles" section.
#include "vizivodu/styles/VDStyle_Templates.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Ini.h"
#include "vizivodu/styles/VDStyle_Ini_p.h"

#include <array>

namespace vizivodu {

namespace {

// The member names of the two property enumerations without their "vdfi"/"vdpi" prefix, in
// enumeration order.
constexpr std::array<const char16_t *, 37> TextPropertyNames = {
    u"FontName",
    u"Size",
    u"Charset",
    u"Unicode",
    u"Bold",
    u"Italic",
    u"Underline",
    u"Strikeout",
    u"Overline",
    u"AllCaps",
    u"SubSuperScriptType",
    u"VShift",
    u"Color",
    u"BackColor",
    u"Jump",
    u"HoverBackColor",
    u"HoverColor",
    u"HoverUnderline",
    u"JumpCursor",
    u"NextStyleNo",
    u"Protection",
    u"CharScale",
    u"BaseStyleNo",
    u"BiDiMode",
    u"CharSpacing",
    u"HTMLCode",
    u"RTFCode",
    u"DocXCode",
    u"Hidden",
    u"UnderlineType",
    u"UnderlineColor",
    u"HoverUnderlineColor",
    u"Custom",
    u"Custom2",
    u"Custom3",
    u"Custom4",
    u"Custom5",
};
// The position in this list is the bit number in the property set, so "Tabs" at index 36 stands
// for bit 36. Files hold the words and not the bits: a renamed entry is no longer recognised in
// files saved before. A name must not contain a space, which separates the names in the stored
// text.
constexpr std::array<const char16_t *, 44> ParaPropertyNames = {
    u"FirstIndent",
    u"LeftIndent",
    u"RightIndent",
    u"SpaceBefore",
    u"SpaceAfter",
    u"Alignment",
    u"LastLineAlignment",
    u"NextParaNo",
    u"DefStyleNo",
    u"LineSpacing",
    u"LineSpacingType",
    u"Background_Color",
    u"Background_Opacity",
    u"Background_BO_Left",
    u"Background_BO_Top",
    u"Background_BO_Right",
    u"Background_BO_Bottom",
    u"Border_Color",
    u"Border_Style",
    u"Border_Width",
    u"Border_InternalWidth",
    u"Border_BO_Left",
    u"Border_BO_Top",
    u"Border_BO_Right",
    u"Border_BO_Bottom",
    u"Border_Vis_Left",
    u"Border_Vis_Top",
    u"Border_Vis_Right",
    u"Border_Vis_Bottom",
    u"NoWrap",
    u"ReadOnly",
    u"StyleProtect",
    u"DoNotWantReturns",
    u"KeepLinesTogether",
    u"KeepWithNext",
    u"WidowOrphanControl",
    u"Tabs",
    u"BiDiMode",
    u"OutlineLevel",
    u"Custom",
    u"Custom2",
    u"Custom3",
    u"Custom4",
    u"Custom5",
};

// Takes the bits from the lowest up and joins their names with single spaces: a text set with bits
// 0 and 4 gives "FontName Bold". A bit at N or above has no name and is left out.
template <class Set, size_t N>
UnicodeString PropertiesToString(Set set, const std::array<const char16_t *, N> &names) {
    UnicodeString result;
    for (size_t i = 0; i < N; ++i) {
        if ((set.Bits() >> i) & 1) {
            if (!result.empty()) {
                result += u' ';
            }
            result += names[i];
        }
    }
    return result;
}

// The inverse of PropertiesToString. The order of the words does not matter, a repeated word sets
// the same bit again, and a word not in the list is skipped without an error.
template <class Set, size_t N>
Set StringToProperties(const UnicodeString &text, const std::array<const char16_t *, N> &names) {
    Set result;
    size_t start = 0;
    // For "Size Bold" (9 characters) the first pass takes 0 to 4 and sets bit 1, the second takes
    // 5 to 9 and sets bit 4; start then becomes 10 and the loop ends. Doubled or trailing spaces
    // only give an empty word, which matches no name.
    while (start <= text.size()) {
        size_t end = text.find(u' ', start);
        if (end == UnicodeString::npos) {
            end = text.size();
        }
        const std::u16string_view word(text.data() + start, end - start);
        for (size_t i = 0; i < N; ++i) {
            // Whole words are compared, case included, so "Custom2" does not also set the bit of
            // "Custom".
            if (word == names[i]) {
                // The shift is made in 64 bits because the paragraph set has 44 members, more than
                // a 32-bit value can hold.
                result += Set::FromBits(uint64_t(1) << i);
            }
        }
        start = end + 1;
    }
    return result;
}

constexpr const char16_t *VDSTSection = u"Styles";

// Template i's keys carry its number after "ST" (its name under ST0Name, its text style's size
// under ST0FontSize).
UnicodeString TemplateFormat(Integer i) {
    return u"ST" + rtl::IntToStr(i) + u"%s";
}

} // namespace

UnicodeString TextPropertiesToString(TVDFontInfoProperties properties) {
    return PropertiesToString(properties, TextPropertyNames);
}

UnicodeString ParaPropertiesToString(TVDParaInfoProperties properties) {
    return PropertiesToString(properties, ParaPropertyNames);
}

// The set type appears only in the return type of StringToProperties and cannot be deduced, so it
// is named here.
TVDFontInfoProperties StringToTextProperties(const UnicodeString &text) {
    return StringToProperties<TVDFontInfoProperties>(text, TextPropertyNames);
}

TVDParaInfoProperties StringToParaProperties(const UnicodeString &text) {
    return StringToProperties<TVDParaInfoProperties>(text, ParaPropertyNames);
}

// ---- One template ------------------------------------------------------------------------

void TVDStyleTemplate::SaveToINI(rtl::TCustomIniFile &ini, const UnicodeString &section,
                                 const UnicodeString &fs) const {
    // GetId draws an id for a template that has none yet, so the file gets a usable id for the
    // links of other templates to refer to.
    ini.WriteInteger(section, IniKey(fs, u"Id"), GetId());
    ini.WriteString(section, IniKey(fs, u"Name"), FName);
    ini.WriteInteger(section, IniKey(fs, u"ParentId"), FParentId);
    ini.WriteInteger(section, IniKey(fs, u"NextId"), FNextId);
    ini.WriteInteger(section, IniKey(fs, u"Kind"), FKind);
    // The default given here must stay the same as the one LoadFromINI passes for this key, since
    // an absent key is read as that default.
    IniWriteBoolIfNotDefault(ini, section, IniKey(fs, u"QuickAccess"), FQuickAccess, true);
    ini.WriteString(section, IniKey(fs, u"ValidTextProperties"),
                    TextPropertiesToString(ValidTextProperties));
    ini.WriteString(section, IniKey(fs, u"ValidParaProperties"),
                    ParaPropertiesToString(ValidParaProperties));
    const UnicodeString own = IniKey(fs, u"");
    FTextStyle->SaveToINI(ini, section, own + u"Font%s", ValidTextProperties);
    FParaStyle->SaveToINI(ini, section, own + u"Para%s", ValidParaProperties);
}

void TVDStyleTemplate::LoadFromINI(rtl::TCustomIniFile &ini, const UnicodeString &section,
                                   const UnicodeString &fs) {
    TVDIniReaderScope scope(ini, section);
    const TVDIniReader &r = *scope;
    // Any id of 0 or less counts as not drawn: GetId replaces the -1 by a random one when first
    // asked.
    FId = r.Int(r.Key(fs, u"Id"), -1);
    // The setter keeps the collection's name counts and its pointer to the "Normal" template
    // right, which writing FName directly would not. It must run before the links and kind are
    // read, because it may change both.
    SetName(r.Str(r.Key(fs, u"Name"), u""));
    // Links and kind are taken as stored: the links are made once every template is read, and
    // the stored kind wins over the rule the name setter applied.
    FParentId = r.Int(r.Key(fs, u"ParentId"), -1);
    FNextId = r.Int(r.Key(fs, u"NextId"), -1);
    FKind =
        TVDStyleTemplateKind(r.Range(r.Key(fs, u"Kind"), vdstkParaText, vdstkParaText, vdstkText));
    FQuickAccess = r.Bool(r.Key(fs, u"QuickAccess"), true);
    ValidTextProperties = StringToTextProperties(r.Str(r.Key(fs, u"ValidTextProperties"), u""));
    ValidParaProperties = StringToParaProperties(r.Str(r.Key(fs, u"ValidParaProperties"), u""));
    const UnicodeString own = IniKey(fs, u"");
    FTextStyle->LoadFromINI(ini, section, own + u"Font%s", false, 101);
    FParaStyle->LoadFromINI(ini, section, own + u"Para%s");
}

// ---- The collection ----------------------------------------------------------------------

void TVDStyleTemplateCollection::SaveToINI(rtl::TCustomIniFile &ini,
                                           const UnicodeString &section) const {
    // LoadFromINI relies on this count, with the templates numbered from 0 without gaps.
    ini.WriteInteger(section, u"STItemCount", GetCount());
    for (Integer i = 0; i < GetCount(); ++i) {
        GetItem(i).SaveToINI(ini, section, TemplateFormat(i));
    }
}

// Fills in the stored fields only. Parents and next templates remain bare ids until
// UpdateReferences is called, as a template may name one that comes later in the section.
void TVDStyleTemplateCollection::LoadFromINI(rtl::TCustomIniFile &ini,
                                             const UnicodeString &section) {
    TVDIniReaderScope scope(ini, section);
    const int32_t count = (*scope).Count(u"STItemCount", 0);
    Clear();
    for (Integer i = 0; i < count; ++i) {
        Add().LoadFromINI(ini, section, TemplateFormat(i));
    }
}

// ---- Template files ----------------------------------------------------------------------

bool TVDStyleTemplateCollection::SaveToVDST(const UnicodeString &fileName,
                                            TVDStyleUnits units) const {
    try {
        // Kept in memory and written once: a failed write leaves the old file whole; UTF-8
        // keeps names outside the ANSI code page.
        rtl::TMemIniFile file(fileName);
        file.SetEncoding(rtl::TEncoding::UTF8());
        // Keys from an earlier save must go first: after five templates were saved and now three,
        // those of ST3 and ST4 would otherwise stay behind, as would a QuickAccess key no longer
        // written.
        file.EraseSection(VDSTSection);
        SaveToINI(file, VDSTSection);
        // Nothing is converted on saving. The caller must pass the units the templates are in now,
        // because LoadVDST decides by this value whether to convert.
        file.WriteInteger(VDSTSection, u"Units", units);
        file.UpdateFile();
        return true;
    } catch (const rtl::Exception &) {
        return false;
    }
}

void TVDStyleTemplateCollection::LoadVDST(const UnicodeString &fileName, TVDStyleUnits units) {
    rtl::TMemIniFile file(fileName);
    TVDIniReaderScope scope(file, VDSTSection);
    const TVDIniReader &r = *scope;
    // Without this check a file lacking the section would read as one with no templates and empty
    // the collection.
    if (!file.SectionExists(VDSTSection)) {
        throw EViziVoduError(rtl::Format(u"Cannot load style templates from \"%s\": section "
                                         u"[%s] not found",
                                         {fileName, UnicodeString(VDSTSection)}));
    }
    // Read into a collection of its own, so that a bad file leaves these templates alone.
    TVDStyleTemplateCollection loaded(nullptr);
    loaded.LoadFromINI(file, VDSTSection);
    const auto fileUnits = TVDStyleUnits(r.Range(u"Units", vdstuPixels, vdstuPixels, vdstuTwips));
    // This collection has no owner, so setting ids made no links. Circles are broken here too: if
    // A and B name each other as parent and A comes first, A is linked under B, then B's parent id
    // becomes -1.
    loaded.UpdateReferences();
    // Converted while still apart, so that the templates in use get their values in the caller's
    // units from the start.
    if (fileUnits != units) {
        loaded.ConvertToDifferentUnits(units);
    }
    AssignLoaded(loaded);
}

void TVDStyleTemplateCollection::AssignLoaded(const TVDStyleTemplateCollection &source) {
    if (&source == this) {
        return;
    }
    // Items assigned from another collection take no links, so no link check can refuse one
    // half-way; the stored fields follow.
    TVDCollection::Assign(source);
    // Items are paired by position. TVDStyleTemplate::Assign copies neither the id nor, between
    // different collections, the parent and next ids, so they are set here.
    for (Integer i = 0; i < GetCount(); ++i) {
        TVDStyleTemplate &t = GetItem(i);
        const TVDStyleTemplate &s = source.GetItem(i);
        t.FId = s.GetId();
        t.FParentId = s.FParentId;
        t.FNextId = s.FNextId;
        // Written past SetKind, which would apply the name rules again: a "heading 1" stored as
        // vdstkText would turn into vdstkParaText.
        t.FKind = s.FKind;
    }
    // Links are resolved only when every item has its final id, since a parent may stand after its
    // child.
    UpdateReferences();
}

// The form of LoadVDST for callers that need only success or failure; the error text is lost. A
// failure while reading or converting leaves the present templates as they were, because LoadVDST
// replaces them in its last step.
bool TVDStyleTemplateCollection::LoadFromVDST(const UnicodeString &fileName, TVDStyleUnits units) {
    try {
        LoadVDST(fileName, units);
        return true;
    } catch (const rtl::Exception &) {
        return false;
    }
}

} // namespace vizivodu
