// The INI keys of paragraph styles: spacing, indents, alignment and options, the border, the
// background and the tab stops, and the paragraph style collection.
#include "vizivodu/styles/VDStyle_Ini.h"

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "vizivodu/styles/VDStyle_Ini_p.h"
#include "vizivodu/styles/VDStyle_Para.h"

namespace vizivodu {

namespace {

// Stores paragraph styles in one INI section and reads them back. Saving goes through a
// TParaWriter, which writes a value only if its property is selected and it differs from its
// default; loading takes no selection and sets every value, using the default for a missing key.
// Key formats nest: "Para%s0" filled with "Border%s" gives "ParaBorder%s0", then
// "ParaBorderOffsets%s0", and at last the key "ParaBorderOffsetsLeft0". The helpers for border,
// background and tab stops serve both whole styles and parts stored alone. Each default appears on
// the save and the load side, and the two must stay equal.
constexpr TColor DefaultBorderColor = -16777208;     // clWindowText
// Both colour defaults are shared by save and load. Changing one also changes how existing files
// without that colour key are read.
constexpr TColor DefaultBackgroundColor = 536870911; // clNone

using P = TVDParaInfoProperty;

// Carries the target and the selected properties through the save helpers. Ini and Section are
// references, so a writer must not outlive the arguments it was made from; here it lives only
// within one save call.
struct TParaWriter {
    rtl::TCustomIniFile &Ini;
    const UnicodeString &Section;
    TVDParaInfoProperties Props;

    // The key is made only for a value that is written: most keep their defaults.
    void Int(bool selected, const UnicodeString &fs, const char16_t *key, int32_t value,
             int32_t def) const {
        // An unselected property and a default value look the same in the file: no key. Nothing is
        // erased either, so an older value under the same key stays and would be read back; saving
        // therefore expects a section without old keys.
        if (selected && value != def) {
            Ini.WriteInteger(Section, IniKey(fs, key), value);
        }
    }
    void Bool(bool selected, const UnicodeString &fs, const char16_t *key, bool value,
              bool def) const {
        // IniWriteBoolIfNotDefault makes the same comparison again. Testing here first avoids
        // building the key for a value that is not written.
        if (selected && value != def) {
            IniWriteBoolIfNotDefault(Ini, Section, IniKey(fs, key), value, def);
        }
    }
    bool Has(P p) const { return Props.Contains(p); }
};

// The four side members of a rectangle, from the first (left, top, right, bottom order).
struct TSideProps {
    P Left, Top, Right, Bottom;
};
// The initialisers follow the member order left, top, right, bottom, while the helpers below
// handle left, right, top, bottom. Only the member names connect the two, so a new table must keep
// the declared order.
constexpr TSideProps BackgroundOffsets{vdpiBackground_BO_Left, vdpiBackground_BO_Top,
                                       vdpiBackground_BO_Right, vdpiBackground_BO_Bottom};
constexpr TSideProps BorderOffsets{vdpiBorder_BO_Left, vdpiBorder_BO_Top, vdpiBorder_BO_Right,
                                   vdpiBorder_BO_Bottom};
constexpr TSideProps BorderVisible{vdpiBorder_Vis_Left, vdpiBorder_Vis_Top, vdpiBorder_Vis_Right,
                                   vdpiBorder_Vis_Bottom};

// Each side has its own property, so one side can be stored without the others. The caller passes
// the table that fits the rectangle, because border and background offsets are selected by
// different properties.
void SaveRect(const TParaWriter &w, const UnicodeString &fs, const TVDRect &rect, TSideProps s) {
    w.Int(w.Has(s.Left), fs, u"Left", rect.Left, 0);
    w.Int(w.Has(s.Right), fs, u"Right", rect.Right, 0);
    w.Int(w.Has(s.Top), fs, u"Top", rect.Top, 0);
    w.Int(w.Has(s.Bottom), fs, u"Bottom", rect.Bottom, 0);
}

// Sides are visible by default, so only a hidden side is written, as "No".
void SaveBoolRect(const TParaWriter &w, const UnicodeString &fs, const TVDBooleanRect &rect,
                  TSideProps s) {
    w.Bool(w.Has(s.Left), fs, u"Left", rect.Left, true);
    w.Bool(w.Has(s.Right), fs, u"Right", rect.Right, true);
    w.Bool(w.Has(s.Top), fs, u"Top", rect.Top, true);
    w.Bool(w.Has(s.Bottom), fs, u"Bottom", rect.Bottom, true);
}

void SaveBorder(const TParaWriter &w, const UnicodeString &fs, const TVDBorder &b) {
    w.Int(w.Has(vdpiBorder_Width), fs, u"Width", b.Width, 1);
    w.Int(w.Has(vdpiBorder_Style), fs, u"Style", b.Style, vdbNone);
    w.Int(w.Has(vdpiBorder_Color), fs, u"Color", b.Color, DefaultBorderColor);
    w.Int(w.Has(vdpiBorder_InternalWidth), fs, u"InternalWidth", b.InternalWidth, 1);
    // The inner "%s" survives because the format is filled once per call: "ParaBorder%s0" becomes
    // "ParaBorderOffsets%s0", ready for the side's name.
    SaveRect(w, IniKey(fs, u"Offsets%s"), b.GetBorderOffsets(), BorderOffsets);
    SaveBoolRect(w, IniKey(fs, u"Visible%s"), b.VisibleBorders, BorderVisible);
}

void SaveBackground(const TParaWriter &w, const UnicodeString &fs, const TVDBackgroundRect &b) {
    w.Int(w.Has(vdpiBackground_Color), fs, u"Color", b.Color, DefaultBackgroundColor);
    w.Int(w.Has(vdpiBackground_Opacity), fs, u"Opacity", b.Opacity, 100000);
    SaveRect(w, IniKey(fs, u"Offsets%s"), b.GetBorderOffsets(), BackgroundOffsets);
}

// Sets all four sides, so a side without a key becomes 0 and does not keep its earlier value.
void LoadRect(const TVDIniReader &r, const UnicodeString &fs, TVDRect &rect) {
    rect.Left = r.Int(r.Key(fs, u"Left"), 0);
    rect.Right = r.Int(r.Key(fs, u"Right"), 0);
    rect.Top = r.Int(r.Key(fs, u"Top"), 0);
    rect.Bottom = r.Int(r.Key(fs, u"Bottom"), 0);
}

void LoadBoolRect(const TVDIniReader &r, const UnicodeString &fs, TVDBooleanRect &rect) {
    rect.Left = r.Bool(r.Key(fs, u"Left"), true);
    rect.Right = r.Bool(r.Key(fs, u"Right"), true);
    rect.Top = r.Bool(r.Key(fs, u"Top"), true);
    rect.Bottom = r.Bool(r.Key(fs, u"Bottom"), true);
}

void LoadBorder(const TVDIniReader &r, const UnicodeString &fs, TVDBorder &b) {
    b.Width = r.Int(r.Key(fs, u"Width"), 1);
    // The bounds are the first and last border style accepted here; a style added after
    // vdbThickOutside needs the upper one raised.
    b.Style = TVDBorderStyle(r.Range(r.Key(fs, u"Style"), vdbNone, vdbNone, vdbThickOutside));
    b.Color = r.Int(r.Key(fs, u"Color"), DefaultBorderColor);
    b.InternalWidth = r.Int(r.Key(fs, u"InternalWidth"), 1);
    LoadRect(r, IniKey(fs, u"Offsets%s"), b.GetBorderOffsets());
    LoadBoolRect(r, IniKey(fs, u"Visible%s"), b.VisibleBorders);
}

void LoadBackground(const TVDIniReader &r, const UnicodeString &fs, TVDBackgroundRect &b) {
    b.Color = r.Int(r.Key(fs, u"Color"), DefaultBackgroundColor);
    b.Opacity = r.Int(r.Key(fs, u"Opacity"), 100000);
    LoadRect(r, IniKey(fs, u"Offsets%s"), b.GetBorderOffsets());
}

// Closes the "%s" of the paragraph format and opens one for the tab: "ParaTab%s0" and tab 2 give
// "ParaTab0Tab%s2", so its position is stored under "ParaTab0TabPos2".
UnicodeString TabFormat(const UnicodeString &fs, Integer i) {
    return IniKey(fs, u"") + u"Tab%s" + rtl::IntToStr(i);
}

void SaveTabs(const TParaWriter &w, const UnicodeString &fs, const TVDTabInfos &tabs) {
    // The selection is passed as true because the caller has already decided that the tabs are
    // stored. With no tabs the count equals its default 0 and nothing is written.
    w.Int(true, fs, u"TabCount", tabs.GetCount(), 0);
    for (Integer i = 0; i < tabs.GetCount(); ++i) {
        const TVDTabInfo &tab = tabs.GetItem(i);
        const UnicodeString tfs = TabFormat(fs, i);
        w.Int(true, tfs, u"Pos", tab.GetPosition(), 0);
        w.Int(true, tfs, u"Align", tab.GetAlign(), vdtaLeft);
        // An empty leader is left out, which LoadTabs reads back as the empty string.
        if (!tab.GetLeader().empty()) {
            w.Ini.WriteString(w.Section, IniKey(tfs, u"Leader"), tab.GetLeader());
        }
    }
}

void LoadTabs(TVDIniReader &r, const UnicodeString &fs, TVDTabInfos &tabs) {
    // The old tabs go before the count is read, so a missing count leaves the paragraph with no
    // tabs.
    tabs.Clear();
    const int32_t count = r.Count(r.Key(fs, u"TabCount"), 0);
    for (Integer i = 0; i < count; ++i) {
        const UnicodeString tfs = TabFormat(fs, i);
        TVDTabInfo &tab = tabs.Add();
        tab.SetAlign(TVDTabAlign(r.Range(r.Key(tfs, u"Align"), vdtaLeft, vdtaLeft, vdtaCenter)));
        tab.SetLeader(r.Str(r.Key(tfs, u"Leader"), u""));
        tab.SetPosition(r.Int(r.Key(tfs, u"Pos"), 0));
    }
}

// Ties an option to the property that selects it for saving and to its key. Save and load both
// walk the one table, so a new row covers both directions.
struct TOptionKey {
    TVDParaOption Option;
    P Property;
    const char16_t *Key;
};
// These texts are part of the stored format: renaming one makes values saved under the old key
// unreadable. An option without a row is not saved, and loading clears it.
constexpr TOptionKey OptionKeys[] = {
    {vdpaoNoWrap, vdpiNoWrap, u"NoWrap"},
    {vdpaoReadOnly, vdpiReadOnly, u"ReadOnly"},
    {vdpaoStyleProtect, vdpiStyleProtect, u"StyleProtect"},
    {vdpaoDoNotWantReturns, vdpiDoNotWantReturns, u"DoNotWantReturns"},
    {vdpaoKeepLinesTogether, vdpiKeepLinesTogether, u"KeepLinesTogether"},
    {vdpaoKeepWithNext, vdpiKeepWithNext, u"KeepWithNext"},
    {vdpaoWidowOrphanControl, vdpiWidowOrphanControl, u"WidowOrphanControl"},
};

// Tests whether a border property is selected, not whether a value differs from its default. The
// loop relies on the border properties being numbered in one run from vdpiBorder_Color to
// vdpiBorder_Vis_Bottom; one placed outside that run would not cause the border to be saved by
// itself.
bool HasBorderValue(const TParaWriter &w) {
    for (int p = vdpiBorder_Color; p <= vdpiBorder_Vis_Bottom; ++p) {
        if (w.Has(P(p))) {
            return true;
        }
    }
    return false;
}

} // namespace

void TCustomVDParaInfo::SaveToINI(rtl::TCustomIniFile &ini, const UnicodeString &section,
                                  const UnicodeString &fs, TVDParaInfoProperties properties) const {
    // The base part is saved whatever properties are selected; the selection applies only to the
    // paragraph values below.
    TCustomVDInfo::SaveToINI(ini, section, fs);
    const TParaWriter w{ini, section, properties};
    w.Int(w.Has(vdpiSpaceBefore), fs, u"SpaceBefore", FSpaceBefore, 0);
    w.Int(w.Has(vdpiSpaceAfter), fs, u"SpaceAfter", FSpaceAfter, 0);
    w.Int(w.Has(vdpiLeftIndent), fs, u"LeftIndent", FLeftIndent, 0);
    w.Int(w.Has(vdpiRightIndent), fs, u"RightIndent", FRightIndent, 0);
    w.Int(w.Has(vdpiFirstIndent), fs, u"FirstIndent", FFirstIndent, 0);
    // The number means something only together with its type, so selecting either one stores both.
    // With only vdpiLineSpacingType selected and a spacing of 150 percent, LineSpacing=150 is
    // written and the type is left out as the default.
    const bool spacing = w.Has(vdpiLineSpacing) || w.Has(vdpiLineSpacingType);
    w.Int(spacing, fs, u"LineSpacing", FLineSpacing, 100);
    w.Int(spacing, fs, u"LSType", FLineSpacingType, vdlsPercent);
    w.Int(w.Has(vdpiAlignment), fs, u"Alignment", FAlignment, vdaLeft);
    w.Int(w.Has(vdpiLastLineAlignment), fs, u"LastLineAlignment", FLastLineAlignment, vdllaDefault);
    w.Int(w.Has(vdpiBiDiMode), fs, u"BiDiMode", FBiDiMode, vdbdUnspecified);
    w.Int(w.Has(vdpiOutlineLevel), fs, u"OutlineLevel", FOutlineLevel, 0);
    for (const TOptionKey &o : OptionKeys) {
        w.Bool(w.Has(o.Property), fs, o.Key, FOptions.Contains(o.Option), false);
    }
    // Skips building the nested border formats when no border property is selected. The background
    // needs no such test for a correct result, as each of its values checks its own property.
    if (HasBorderValue(w)) {
        SaveBorder(w, IniKey(fs, u"Border%s"), FBorder);
    }
    SaveBackground(w, IniKey(fs, u"Background%s"), FBackground);
    if (w.Has(vdpiTabs)) {
        SaveTabs(w, IniKey(fs, u"Tab%s"), FTabs);
    }
    // Only a TParaInfo has these two numbers, so the object's real type decides at run time.
    // LoadFromINI makes the same test, and other classes derived from the base skip the keys in
    // both directions.
    if (const auto *p = dynamic_cast<const TParaInfo *>(this)) {
        w.Int(w.Has(vdpiNextParaNo), fs, u"NextParaNo", p->GetNextParaNo(), -1);
        w.Int(w.Has(vdpiDefStyleNo), fs, u"DefStyleNo", p->GetDefStyleNo(), -1);
    }
}

// Takes no property selection: each value is set, from its key or its default, so loading a partly
// saved style resets the rest instead of keeping it.
void TCustomVDParaInfo::LoadFromINI(rtl::TCustomIniFile &ini, const UnicodeString &section,
                                    const UnicodeString &fs) {
    TVDIniReaderScope scope(ini, section);
    TVDIniReader &r = *scope;
    TCustomVDInfo::LoadFromINI(ini, section, fs, u"Paragraph Style");
    SetSpaceBefore(r.Int(r.Key(fs, u"SpaceBefore"), 0));
    SetSpaceAfter(r.Int(r.Key(fs, u"SpaceAfter"), 0));
    FLeftIndent = r.Int(r.Key(fs, u"LeftIndent"), 0);
    FRightIndent = r.Int(r.Key(fs, u"RightIndent"), 0);
    FFirstIndent = r.Int(r.Key(fs, u"FirstIndent"), 0);
    SetLineSpacing(r.Int(r.Key(fs, u"LineSpacing"), 100));
    // In these reads the last argument is the highest value accepted for the enumeration, and it
    // must be raised when a later one is added.
    FLineSpacingType = TVDLineSpacingType(r.Range(r.Key(fs, u"LSType"), 0, 0, vdlsLineHeightExact));
    FAlignment = TVDAlignment(r.Range(r.Key(fs, u"Alignment"), 0, 0, vdaDistribute));
    FLastLineAlignment =
        TVDLastLineAlignment(r.Range(r.Key(fs, u"LastLineAlignment"), 0, 0, vdllaJustify));
    FBiDiMode = TVDBiDiMode(r.Range(r.Key(fs, u"BiDiMode"), 0, 0, vdbdRightToLeft));
    FOutlineLevel = r.Int(r.Key(fs, u"OutlineLevel"), 0);
    // Starts from the empty set, so an option stays on only if its key says so.
    FOptions = {};
    for (const TOptionKey &o : OptionKeys) {
        IncludeIf(FOptions, o.Option, r.Bool(r.Key(fs, o.Key), false));
    }
    LoadBorder(r, IniKey(fs, u"Border%s"), FBorder);
    LoadBackground(r, IniKey(fs, u"Background%s"), FBackground);
    LoadTabs(r, IniKey(fs, u"Tab%s"), FTabs);
    if (auto *p = dynamic_cast<TParaInfo *>(this)) {
        p->SetNextParaNo(r.Int(r.Key(fs, u"NextParaNo"), -1));
        p->SetDefStyleNo(r.Int(r.Key(fs, u"DefStyleNo"), -1));
    }
    // Runs once, after the last value is in place; an exception from an earlier read skips it and
    // leaves the style partly loaded.
    Touched();
}

void TParaInfos::SaveToINI(rtl::TCustomIniFile &ini, const UnicodeString &section) const {
    ini.WriteInteger(section, u"ParasCount", GetCount());
    for (Integer i = 0; i < GetCount(); ++i) {
        // Selects all style properties, so here only the comparison with the defaults decides what
        // is written.
        GetItem(i).SaveToINI(ini, section, u"Para%s" + rtl::IntToStr(i), AllParaStyleProperties);
    }
}

void TParaInfos::LoadFromINI(rtl::TCustomIniFile &ini, const UnicodeString &section) {
    TVDIniReaderScope scope(ini, section);
    // Without a count two styles are made, not none as for lists, and each takes defaults for its
    // missing keys. The count is read before Clear, so an exception from that read keeps the
    // present styles.
    const int32_t count = (*scope).Count(u"ParasCount", 2);
    Clear();
    for (Integer i = 0; i < count; ++i) {
        Add().LoadFromINI(ini, section, u"Para%s" + rtl::IntToStr(i));
    }
}

// The seams of the parts, for callers that store one part alone: every member selected.

void TVDBorder::SaveToINI(rtl::TCustomIniFile &ini, const UnicodeString &section,
                          const UnicodeString &fs) const {
    // The format is used as it stands, with no "Border%s" added, so the caller passes the complete
    // form, such as "ParaBorder%s0". LoadFromINI needs the same one to find the keys.
    SaveBorder(TParaWriter{ini, section, AllParaStyleProperties}, fs, *this);
}

void TVDBorder::LoadFromINI(rtl::TCustomIniFile &ini, const UnicodeString &section,
                            const UnicodeString &fs) {
    TVDIniReaderScope scope(ini, section);
    LoadBorder(*scope, fs, *this);
}

void TVDBackgroundRect::SaveToINI(rtl::TCustomIniFile &ini, const UnicodeString &section,
                                  const UnicodeString &fs) const {
    // As with the border, the caller's format must already include the background's part of the
    // key.
    SaveBackground(TParaWriter{ini, section, AllParaStyleProperties}, fs, *this);
}

void TVDBackgroundRect::LoadFromINI(rtl::TCustomIniFile &ini, const UnicodeString &section,
                                    const UnicodeString &fs) {
    TVDIniReaderScope scope(ini, section);
    LoadBackground(*scope, fs, *this);
}

void TVDTabInfos::SaveToINI(rtl::TCustomIniFile &ini, const UnicodeString &section,
                            const UnicodeString &fs) const {
    SaveTabs(TParaWriter{ini, section, AllParaStyleProperties}, fs, *this);
}

// Replaces the present tabs, even when the section holds none under this format.
void TVDTabInfos::LoadFromINI(rtl::TCustomIniFile &ini, const UnicodeString &section,
                              const UnicodeString &fs) {
    TVDIniReaderScope scope(ini, section);
    LoadTabs(*scope, fs, *this);
}

} // namespace vizivodu
