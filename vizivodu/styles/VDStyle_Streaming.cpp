// The component streaming of text and paragraph styles: their published-property tables (the
// base records, text styles, paragraph styles with their borders, backgrounds and tab stops)
// and the properties they define beside them.
#include "vizivodu/styles/VDStyle_Streaming_p.h"

#include "platform/gfx/Colors.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streaming.h"
#include "vizivodu/styles/VDStyle.h"

#include <limits>

namespace vizivodu {

namespace {

// Tells the component stream which properties text and paragraph styles have, under what names,
// and when they are left out. Each StaticClassInfo builds its table once and chains it to the
// table of its base class, so a text style is described by the records' tables plus its own.
// DefineProperties adds what a plain table entry cannot express: sizes that may hold a half, a
// name that is read but not written, and property sets spelled as names. Writing and reading share
// the same name lists, and a property's place in its list is the number of its bit.
bool IsTemplateStyle(const TCustomVDInfo &style) {
    // The pointer form of dynamic_cast gives null instead of throwing when the type does not
    // match, so an ordinary style falls through all three tests to false. Classes derived from the
    // three count as template styles too.
    return dynamic_cast<const TVDSTFontInfo *>(&style) ||
           dynamic_cast<const TVDSTParaInfo *>(&style) ||
           dynamic_cast<const TVDSTListInfo *>(&style);
}

// The record properties the styles of templates redeclare as not valid there.
void CheckValidHere(const TCustomVDInfo &style) {
    // Called first in the setters of the record properties, before anything is changed, so a
    // stream that names such a property for a template's style raises an error and the style keeps
    // its value.
    if (IsTemplateStyle(style)) {
        throw EViziVoduError(u"This property is not valid here");
    }
}

// The writing side of the same rule: what CheckValidHere would refuse on reading is not stored, so
// a template's style can be written and read back without meeting that error.
bool StoresRecordProperties(const TCustomVDInfo &style) {
    return !IsTemplateStyle(style);
}

// A style outside a sheet has no setting to obey, so its template data is stored. Only a sheet
// with IgnoreStyleTemplates set turns this off.
bool StoresTemplateIds(const TCustomVDInfo &style) {
    const TVDStyle *sheet = style.GetVDStyle();
    return !sheet || !sheet->IgnoreStyleTemplates;
}

} // namespace

// ---- property sets as set values ----

const std::vector<std::string> &TextPropertyStreamNames() {
    // Entry i is the name of enum value i, so the positions in the list agree with the bits of a
    // TVDFontInfoProperties set.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> result;
        for (int i = 0; i <= vdfiCustom5; ++i) {
            // Each name is the text for a set of one property with the prefix put before it.
            // Changing what TextPropertiesToString returns therefore changes the names in streams,
            // and names already stored would no longer match.
            result.push_back("vdfi" + rtl::Utf16ToUtf8(TextPropertiesToString(
                                          {static_cast<TVDFontInfoProperty>(i)})));
        }
        return result;
    }();
    return names;
}

// Works as TextPropertyStreamNames does, over the paragraph properties. The same bit stands for
// different properties in the two lists, so a set must be written and read with the same one.
const std::vector<std::string> &ParaPropertyStreamNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> result;
        for (int i = 0; i <= vdpiCustom5; ++i) {
            result.push_back("vdpi" + rtl::Utf16ToUtf8(ParaPropertiesToString(
                                          {static_cast<TVDParaInfoProperty>(i)})));
        }
        return result;
    }();
    return names;
}

// Turns a set in the stream into a bit mask: bit i is set when names[i] was found. With the names
// A, B, C and a stream holding B and C, the result is 2 | 4 = 6. The callers pass the mask to
// FromBits, so names has to follow the order of the enum, and a list of more than 64 names would
// not fit the mask.
uint64_t ReadPropertySetValue(rtl::TReader &reader, const std::vector<std::string> &names,
                              const char16_t *propertyName) {
    // The kind is looked at before it is consumed, so a value that is not a set is refused with
    // the property's name in the message.
    if (reader.NextValue() != rtl::vaSet) {
        throw EViziVoduError(rtl::Format(u"Invalid value of property %s", {propertyName}));
    }
    // Takes the set marker off the stream; the names follow it.
    reader.ReadValue();
    uint64_t bits = 0;
    for (;;) {
        const std::string name = rtl::Utf16ToUtf8(reader.ReadStr());
        // An empty name ends the set. For an empty set it comes first and the result is 0.
        if (name.empty()) {
            return bits;
        }
        // A name that is not in the list sets no bit and reading goes on, so unknown property
        // names do not stop a load. A repeated name sets the same bit again, which changes
        // nothing.
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) {
                // The 1 is widened before the shift, as shifting a 32-bit int by 32 or more places
                // would be undefined.
                bits |= uint64_t(1) << i;
            }
        }
    }
}

// ---- records ----

const rtl::TClassInfo &TCustomVDInfo::StaticClassInfo() {
    // The table is a local static, so it is built on first use, together with the base table it
    // asks for, whatever the order in which source files are initialized. The setters are wrapped
    // in lambdas to run CheckValidHere first.
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<TCustomVDInfo>("TCustomVDInfo", &rtl::TPersistent::StaticClassInfo())
            .Int("BaseStyleNo", &TCustomVDInfo::GetBaseStyleNo,
                 [](TCustomVDInfo &s, int32_t v) {
                     CheckValidHere(s);
                     s.SetBaseStyleNo(v);
                 })
            .Default(-1)
            .Stored(&StoresRecordProperties)
            // An empty name keeps the record's own, as an empty face name does: an empty
            // string is never written back, so reading it again would give the default name.
            .Str("StyleName", &TCustomVDInfo::GetStyleName,
                 [](TCustomVDInfo &s, const UnicodeString &v) {
                     // The check comes before the test for an empty name, so a template's style
                     // refuses the property even when the name is empty.
                     CheckValidHere(s);
                     if (!v.empty()) {
                         s.SetStyleName(v);
                     }
                 })
            .Stored(&StoresRecordProperties)
            .Bool("Standard", &TCustomVDInfo::GetStandard,
                  [](TCustomVDInfo &s, bool v) {
                      CheckValidHere(s);
                      s.SetStandard(v);
                  })
            .Default(true)
            .Stored(&StoresRecordProperties)
            .Build();
    return info;
}

const rtl::TClassInfo &TCustomFontOrParaVDInfo::StaticClassInfo() {
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<TCustomFontOrParaVDInfo>("TCustomFontOrParaVDInfo",
                                                    &TCustomVDInfo::StaticClassInfo())
            .Int("StyleTemplateId", &TCustomFontOrParaVDInfo::GetStyleTemplateId,
                 [](TCustomFontOrParaVDInfo &s, TVDStyleTemplateId v) {
                     CheckValidHere(s);
                     s.SetStyleTemplateId(v);
                 })
            .Stored([](TCustomFontOrParaVDInfo &s) {
                // All three conditions must hold for the id to be written: the style is not a
                // template's own, the id is above zero, and the sheet does not ignore templates.
                // An id of 0 or -1 is left out, and so is id 3 in a sheet with
                // IgnoreStyleTemplates set.
                return StoresRecordProperties(s) && s.GetStyleTemplateId() > 0 &&
                       StoresTemplateIds(s);
            })
            .Build();
    return info;
}

// ---- text styles ----

const rtl::TClassInfo &TCustomVDFontInfo::StaticClassInfo() {
    using T = TCustomVDFontInfo;
    // The names of an Enum or a Set are given without numbers, so their order has to follow the
    // declaration of the type; a new value belongs at the same place in both. Style passes through
    // ToStreamed and FromStreamed, so that its values agree with FontStyleNames.
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<T>("TCustomVDFontInfo", &TCustomFontOrParaVDInfo::StaticClassInfo())
            .Enum("BiDiMode", &T::GetBiDiMode, &T::SetBiDiMode, BiDiModeNames())
            .Default(vdbdUnspecified)
            .Int("JumpCursor", &T::GetJumpCursor, &T::SetJumpCursor)
            .Default(TCursor(101))
            // A stream's empty name keeps the style's: an empty name is never written back,
            // so reading it again would give the default face instead.
            .Str("FontName", &T::GetFontName,
                 [](T &f, const UnicodeString &v) {
                     if (!v.empty()) {
                         f.SetFontName(v);
                     }
                 })
            .Int("SizeDouble", &T::GetSizeDouble, &T::SetSizeDouble)
            .Default(20)
            .Int("Color", &T::GetColor, &T::SetColor)
            .Default(gfx::clWindowText)
            .Idents(gfx::ColorIdents())
            .Int("BackColor", &T::GetBackColor, &T::SetBackColor)
            .Default(gfx::clNone)
            .Idents(gfx::ColorIdents())
            .Int("HoverColor", &T::GetHoverColor, &T::SetHoverColor)
            .Default(gfx::clNone)
            .Idents(gfx::ColorIdents())
            .Int("HoverBackColor", &T::GetHoverBackColor, &T::SetHoverBackColor)
            .Default(gfx::clNone)
            .Idents(gfx::ColorIdents())
            .Int("UnderlineColor", &T::GetUnderlineColor, &T::SetUnderlineColor)
            .Default(gfx::clNone)
            .Idents(gfx::ColorIdents())
            .Int("HoverUnderlineColor", &T::GetHoverUnderlineColor, &T::SetHoverUnderlineColor)
            .Default(gfx::clNone)
            .Idents(gfx::ColorIdents())
            .Enum("UnderlineType", &T::GetUnderlineType, &T::SetUnderlineType,
                  {"vdutNormal", "vdutThick", "vdutDouble", "vdutDotted", "vdutThickDotted",
                   "vdutDashed", "vdutThickDashed", "vdutLongDashed", "vdutThickLongDashed",
                   "vdutDashDotted", "vdutThickDashDotted", "vdutDashDotDotted",
                   "vdutThickDashDotDotted"})
            .Default(vdutNormal)
            .Set("HoverEffects", &T::GetHoverEffects, &T::SetHoverEffects, {"vdheUnderline"})
            .Default(TVDHoverEffects{})
            .Set(
                "Style", [](T &f) { return ToStreamed(f.GetStyle()); },
                [](T &f, TStreamedFontStyles v) { f.SetStyle(FromStreamed(v)); }, FontStyleNames())
            .Default(TStreamedFontStyles{})
            .Set("StyleEx", &T::GetStyleEx, &T::SetStyleEx, {"vdfsOverline", "vdfsAllCaps"})
            .Default(TVDFontStyles{})
            .Int("VShift", &T::GetVShift, &T::SetVShift)
            .Default(0)
            .Int("Charset", &T::GetCharset, &T::SetCharset)
            .Default(gfx::TFontCharset(1))
            .Set("Protection", &T::GetProtection, &T::SetProtection,
                 {"vdprStyleProtect", "vdprStyleSplitProtect", "vdprModifyProtect",
                  "vdprDeleteProtect", "vdprConcateProtect", "vdprVDFInsertProtect",
                  "vdprDoNotAutoSwitch", "vdprParaStartProtect", "vdprSticking", "vdprSticking2",
                  "vdprSticking3", "vdprStickToTop", "vdprStickToBottom"})
            .Default(TVDProtectOptions{})
            .Set("Options", &T::GetOptions, &T::SetOptions,
                 {"vdteoHTMLCode", "vdteoRTFCode", "vdteoDocXCode", "vdteoDocXInRunCode",
                  "vdteoHidden"})
            .Default(TVDTextOptions{})
            .Int("CharScale", &T::GetCharScale, &T::SetCharScale)
            .Default(100)
            .Int("CharSpacing", &T::GetCharSpacing, &T::SetCharSpacing)
            .Default(0)
            .Enum("SubSuperScriptType", &T::GetSubSuperScriptType, &T::SetSubSuperScriptType,
                  {"vdsssNormal", "vdsssSubscript", "vdsssSuperScript"})
            .Default(vdsssNormal)
            .Int("ParaStyleTemplateId", &T::GetParaStyleTemplateId, &T::SetParaStyleTemplateId)
            .Default(-1)
            .Build();
    return info;
}

// A null writer means that a property is understood on reading but not written. The choice between
// a writer and null is made here, from the style's state at this call.
void TCustomVDFontInfo::DefineProperties(rtl::TFiler &filer) {
    TCustomFontOrParaVDInfo::DefineProperties(filer);
    filer.DefineProperty(
        "SingleSymbols",
        [this](rtl::TReader &reader) {
            // SingleSymbols is accepted but not written. True adds two protection options to those
            // already set; false takes nothing away.
            if (reader.ReadBoolean()) {
                FProtection.Include(vdprStyleProtect);
                FProtection.Include(vdprDoNotAutoSwitch);
                // The field is changed directly and not through SetProtection, so Touched is
                // called by hand.
                Touched();
            }
        },
        nullptr);
    // Decides which of the two properties below gets a writer. An even double size goes out as
    // Size, its half, and an odd one as SizeDouble, because halving would lose the remainder: 24
    // becomes Size 12, while 25 stays SizeDouble 25. Negative odd values count as odd too, since
    // their remainder is -1 and not 0.
    const bool even = FSizeDouble % 2 == 0;
    filer.DefineProperty(
        "Size",
        [this](rtl::TReader &reader) {
            // Held in 64 bits so that the range can be tested before doubling. The greatest
            // accepted size is 1073741823, which doubles to 2147483646; 1073741824 would double to
            // one more than 32 signed bits can hold.
            const int64_t size = reader.ReadInteger();
            // Twice the size must still be an Integer.
            if (size > std::numeric_limits<int32_t>::max() / 2 ||
                size < std::numeric_limits<int32_t>::min() / 2) {
                throw rtl::EReadError(std::string_view("Invalid property value"));
            }
            FSizeDouble = int32_t(size * 2);
            Touched();
        },
        even ? rtl::TWriterProc([this](rtl::TWriter &w) { w.WriteInteger(FSizeDouble / 2); })
             : nullptr);
    filer.DefineProperty(
        "SizeDouble",
        [this](rtl::TReader &reader) {
            FSizeDouble = reader.ReadInteger();
            Touched();
        },
        even ? nullptr
             : rtl::TWriterProc([this](rtl::TWriter &w) { w.WriteInteger(FSizeDouble); }));
}

const rtl::TClassInfo &TFontInfo::StaticClassInfo() {
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<TFontInfo>("TFontInfo", &TCustomVDFontInfo::StaticClassInfo())
            .Bool("Unicode", &TFontInfo::GetUnicode, &TFontInfo::SetUnicode)
            .Bool("Jump", &TFontInfo::GetJump, &TFontInfo::SetJump)
            .Default(false)
            .Int("NextStyleNo", &TFontInfo::GetNextStyleNo, &TFontInfo::SetNextStyleNo)
            .Default(-1)
            .Build();
    return info;
}

void TFontInfo::DefineProperties(rtl::TFiler &filer) {
    TCustomVDFontInfo::DefineProperties(filer);
    // Written only when the set has members and the sheet does not ignore style templates, the
    // same sheet setting that governs StyleTemplateId.
    filer.DefineProperty(
        "ModifiedProps",
        [this](rtl::TReader &reader) {
            // The set that is read replaces the whole of ModifiedProperties; nothing is merged. If
            // the value is not a set, the error comes before the assignment and the old set stays.
            ModifiedProperties = TVDFontInfoProperties::FromBits(
                ReadPropertySetValue(reader, TextPropertyStreamNames(), u"ModifiedProps (text)"));
        },
        !ModifiedProperties.Empty() && StoresTemplateIds(*this)
            ? rtl::TWriterProc([this](rtl::TWriter &w) {
                  // Uses the list the reader uses, so each bit written as a name comes back as the
                  // same bit.
                  w.WriteSet(ModifiedProperties.Bits(), TextPropertyStreamNames());
              })
            : nullptr);
}

// ---- borders, backgrounds, tab stops ----

const rtl::TClassInfo &TVDRect::StaticClassInfo() {
    // The sides are plain members, so each property has a pair of small lambdas in place of
    // accessor methods, and a value is assigned with no range check.
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<TVDRect>("TVDRect", &rtl::TPersistent::StaticClassInfo())
            .Int(
                "Left", [](TVDRect &r) { return r.Left; },
                [](TVDRect &r, TVDStyleLength v) { r.Left = v; })
            .Default(0)
            .Int(
                "Right", [](TVDRect &r) { return r.Right; },
                [](TVDRect &r, TVDStyleLength v) { r.Right = v; })
            .Default(0)
            .Int(
                "Top", [](TVDRect &r) { return r.Top; },
                [](TVDRect &r, TVDStyleLength v) { r.Top = v; })
            .Default(0)
            .Int(
                "Bottom", [](TVDRect &r) { return r.Bottom; },
                [](TVDRect &r, TVDStyleLength v) { r.Bottom = v; })
            .Default(0)
            .Build();
    return info;
}

const rtl::TClassInfo &TVDBooleanRect::StaticClassInfo() {
    using T = TVDBooleanRect;
    // Built like the table of TVDRect, but with true as the default, so it is a side switched off
    // that differs from the defaults.
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<T>("TVDBooleanRect", &rtl::TPersistent::StaticClassInfo())
            .Bool(
                "Left", [](T &r) { return r.Left; }, [](T &r, bool v) { r.Left = v; })
            .Default(true)
            .Bool(
                "Top", [](T &r) { return r.Top; }, [](T &r, bool v) { r.Top = v; })
            .Default(true)
            .Bool(
                "Right", [](T &r) { return r.Right; }, [](T &r, bool v) { r.Right = v; })
            .Default(true)
            .Bool(
                "Bottom", [](T &r) { return r.Bottom; }, [](T &r, bool v) { r.Bottom = v; })
            .Default(true)
            .Build();
    return info;
}

const rtl::TClassInfo &TVDBorder::StaticClassInfo() {
    using T = TVDBorder;
    // VisibleBorders and BorderOffsets are given as references to the border's own objects, with
    // no setter: reading fills those objects in place and does not replace them.
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<T>("TVDBorder", &rtl::TPersistent::StaticClassInfo())
            .Int(
                "Color", [](T &b) { return b.Color; }, [](T &b, TColor v) { b.Color = v; })
            .Default(gfx::clWindowText)
            .Idents(gfx::ColorIdents())
            .Enum(
                "Style", [](T &b) { return b.Style; }, [](T &b, TVDBorderStyle v) { b.Style = v; },
                {"vdbNone", "vdbSingle", "vdbDouble", "vdbTriple", "vdbThickInside",
                 "vdbThickOutside"})
            .Default(vdbNone)
            .Int(
                "Width", [](T &b) { return b.Width; }, [](T &b, TVDStyleLength v) { b.Width = v; })
            .Default(1)
            .Int(
                "InternalWidth", [](T &b) { return b.InternalWidth; },
                [](T &b, TVDStyleLength v) { b.InternalWidth = v; })
            .Default(1)
            .Object("VisibleBorders", [](T &b) -> TVDBooleanRect & { return b.VisibleBorders; })
            .Object("BorderOffsets", [](T &b) -> TVDRect & { return b.GetBorderOffsets(); })
            .Build();
    return info;
}

const rtl::TClassInfo &TVDBackgroundRect::StaticClassInfo() {
    using T = TVDBackgroundRect;
    // The setter of Opacity stores the number as it comes, without limiting it to the default of
    // 100000.
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<T>("TVDBackgroundRect", &rtl::TPersistent::StaticClassInfo())
            .Object("BorderOffsets", [](T &b) -> TVDRect & { return b.GetBorderOffsets(); })
            .Int(
                "Color", [](T &b) { return b.Color; }, [](T &b, TColor v) { b.Color = v; })
            .Default(gfx::clNone)
            .Idents(gfx::ColorIdents())
            .Int(
                "Opacity", [](T &b) { return b.Opacity; },
                [](T &b, TVDOpacity v) { b.Opacity = v; })
            .Default(100000)
            .Build();
    return info;
}

const rtl::TClassInfo &TVDTabInfo::StaticClassInfo() {
    using T = TVDTabInfo;
    // The three properties go through the accessors of the class, so whatever these do on a change
    // also happens while loading.
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<T>("TVDTabInfo", &rtl::TPersistent::StaticClassInfo())
            .Int("Position", &T::GetPosition, &T::SetPosition)
            .Enum("Align", &T::GetAlign, &T::SetAlign, {"vdtaLeft", "vdtaRight", "vdtaCenter"})
            .Default(vdtaLeft)
            .Str("Leader", &T::GetLeader, &T::SetLeader)
            .Build();
    return info;
}

// ---- paragraph styles ----

const rtl::TClassInfo &TCustomVDParaInfo::StaticClassInfo() {
    using T = TCustomVDParaInfo;
    // Border and Background are the style's own objects, filled in place, while Tabs is handed
    // over through GetStreamed, the object that represents the collection in the stream. The
    // default LineSpacing of 100 goes with the default type vdlsPercent, so the two defaults have
    // to be considered together.
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<T>("TCustomVDParaInfo", &TCustomFontOrParaVDInfo::StaticClassInfo())
            .Int("FirstIndent", &T::GetFirstIndent, &T::SetFirstIndent)
            .Default(0)
            .Int("LeftIndent", &T::GetLeftIndent, &T::SetLeftIndent)
            .Default(0)
            .Int("RightIndent", &T::GetRightIndent, &T::SetRightIndent)
            .Default(0)
            .Int("SpaceBefore", &T::GetSpaceBefore, &T::SetSpaceBefore)
            .Default(0)
            .Int("SpaceAfter", &T::GetSpaceAfter, &T::SetSpaceAfter)
            .Default(0)
            .Int("LineSpacing", &T::GetLineSpacing, &T::SetLineSpacing)
            .Default(100)
            .Enum(
                "LineSpacingType", &T::GetLineSpacingType, &T::SetLineSpacingType,
                {"vdlsPercent", "vdlsSpaceBetween", "vdlsLineHeightAtLeast", "vdlsLineHeightExact"})
            .Default(vdlsPercent)
            .Enum("Alignment", &T::GetAlignment, &T::SetAlignment,
                  {"vdaLeft", "vdaRight", "vdaCenter", "vdaJustify", "vdaDistribute"})
            .Default(vdaLeft)
            .Enum("LastLineAlignment", &T::GetLastLineAlignment, &T::SetLastLineAlignment,
                  {"vdllaDefault", "vdllaLeft", "vdllaRight", "vdllaCenter", "vdllaJustify"})
            .Default(vdllaDefault)
            .Object("Border", [](T &p) -> TVDBorder & { return p.GetBorder(); })
            .Object("Background", [](T &p) -> TVDBackgroundRect & { return p.GetBackground(); })
            .Set("Options", &T::GetOptions, &T::SetOptions,
                 {"vdpaoNoWrap", "vdpaoReadOnly", "vdpaoStyleProtect", "vdpaoDoNotWantReturns",
                  "vdpaoKeepLinesTogether", "vdpaoKeepWithNext", "vdpaoWidowOrphanControl"})
            .Default(TVDParaOptions{})
            .Enum("BiDiMode", &T::GetBiDiMode, &T::SetBiDiMode, BiDiModeNames())
            .Default(vdbdUnspecified)
            .Int("OutlineLevel", &T::GetOutlineLevel, &T::SetOutlineLevel)
            .Default(0)
            .Object("Tabs", [](T &p) -> rtl::TPersistent & { return p.GetTabs().GetStreamed(); })
            .Build();
    return info;
}

const rtl::TClassInfo &TParaInfo::StaticClassInfo() {
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<TParaInfo>("TParaInfo", &TCustomVDParaInfo::StaticClassInfo())
            .Int("NextParaNo", &TParaInfo::GetNextParaNo, &TParaInfo::SetNextParaNo)
            .Default(-1)
            .Int("DefStyleNo", &TParaInfo::GetDefStyleNo, &TParaInfo::SetDefStyleNo)
            .Default(-1)
            .Build();
    return info;
}

void TParaInfo::DefineProperties(rtl::TFiler &filer) {
    TCustomVDParaInfo::DefineProperties(filer);
    // Text styles use the same property name, but there the set is spelled with the text list. The
    // conditions for writing are the same as for text styles.
    filer.DefineProperty(
        "ModifiedProps",
        [this](rtl::TReader &reader) {
            // The paragraph list is needed here: its names begin with vdpi and the text names with
            // vdfi, so with the text list nothing would match and the result would be an empty
            // set.
            ModifiedProperties = TVDParaInfoProperties::FromBits(
                ReadPropertySetValue(reader, ParaPropertyStreamNames(), u"ModifiedProps (text)"));
        },
        !ModifiedProperties.Empty() && StoresTemplateIds(*this)
            ? rtl::TWriterProc([this](rtl::TWriter &w) {
                  w.WriteSet(ModifiedProperties.Bits(), ParaPropertyStreamNames());
              })
            : nullptr);
}

// Copies the four styles one at a time instead of copying the bits, so the result does not depend
// on both set types numbering their members alike. Bold and underline come out as bold and
// underline; a member outside the four would be dropped.
TStreamedFontStyles ToStreamed(gfx::TFontStyles styles) {
    TStreamedFontStyles result;
    for (gfx::TFontStyle s : {gfx::fsBold, gfx::fsItalic, gfx::fsUnderline, gfx::fsStrikeOut}) {
        if (styles.Contains(s)) {
            result.Include(s);
        }
    }
    return result;
}

// The way back from ToStreamed. Both loops must name the same styles, or a style would be written
// and then lost on reading.
gfx::TFontStyles FromStreamed(TStreamedFontStyles styles) {
    gfx::TFontStyles result;
    for (gfx::TFontStyle s : {gfx::fsBold, gfx::fsItalic, gfx::fsUnderline, gfx::fsStrikeOut}) {
        if (styles.Contains(s)) {
            result.Include(s);
        }
    }
    return result;
}

// The order is that of the loops in ToStreamed and FromStreamed. A style added to those loops
// needs a name here too, at the place its value has in TStreamedFontStyles.
const std::vector<std::string> &FontStyleNames() {
    static const std::vector<std::string> names = {"fsBold", "fsItalic", "fsUnderline",
                                                   "fsStrikeOut"};
    return names;
}

// Shared by the text and the paragraph tables, so both use the same words for the property. A
// change here affects the streams of both.
const std::vector<std::string> &BiDiModeNames() {
    static const std::vector<std::string> names = {"vdbdUnspecified", "vdbdLeftToRight",
                                                   "vdbdRightToLeft"};
    return names;
}

} // namespace vizivodu
