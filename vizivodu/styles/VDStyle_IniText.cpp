// The INI keys of text styles and of the text style collection.
#include "vizivodu/styles/VDStyle_Ini.h"

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "vizivodu/styles/VDStyle_Ini_p.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include <limits>

namespace vizivodu {

namespace {

// The protection bits that the INI form keeps: vdprStyleProtect to vdprSticking2.
constexpr uint64_t IniProtectionMask = (uint64_t(1) << 10) - 1;
// The writer leaves out a jump cursor of this value, and LoadFontInfoExtras puts it back when a
// style has a Jump key but no JumpCursor key. Both sides must use the same number.
constexpr TCursor DefaultJumpCursor = 101;

// Bundles what each key of one style needs. It holds references to the arguments of SaveToINI, so
// it must not outlive that call.
struct TIniWriter {
    rtl::TCustomIniFile &Ini;
    const UnicodeString &Section;
    const UnicodeString &Fs;
    // Limits the save to these properties. One outside the set leaves no key, and so loads as its
    // default.
    TVDFontInfoProperties Props;

    // The key is made only for a value that is written: most keep their defaults.
    void Int(TVDFontInfoProperty p, const char16_t *key, int32_t value, int32_t def) const {
        // The default given here must be the one the loader passes for the same key, since an
        // omitted value comes back as the loader's default.
        if (Props.Contains(p) && value != def) {
            Ini.WriteInteger(Section, IniKey(Fs, key), value);
        }
    }
    void Bool(TVDFontInfoProperty p, const char16_t *key, bool value) const {
        // Flags have false as their default throughout, so only those that are set leave a key.
        if (Props.Contains(p) && value) {
            IniWriteBoolIfNotDefault(Ini, Section, IniKey(Fs, key), value, false);
        }
    }
};

// The size is held doubled to allow halves. An odd value goes out whole as SizeDouble, an even one
// halved as Size: 21 gives SizeDouble 21, 24 gives Size 12, and 20 gives no key, since Size 10 is
// the default.
void SaveSize(const TIniWriter &w, int32_t sizeDouble) {
    if (!w.Props.Contains(vdfiSize)) {
        return;
    }
    if (sizeDouble % 2 != 0) {
        w.Ini.WriteInteger(w.Section, IniKey(w.Fs, u"SizeDouble"), sizeDouble);
    } else {
        IniWriteIntIfNotDefault(w.Ini, w.Section, IniKey(w.Fs, u"Size"), sizeDouble / 2, 10);
    }
}

void SaveStyleBits(const TIniWriter &w, const TCustomVDFontInfo &f) {
    w.Bool(vdfiBold, u"Bold", f.GetStyle().Contains(gfx::fsBold));
    w.Bool(vdfiUnderline, u"Underline", f.GetStyle().Contains(gfx::fsUnderline));
    w.Bool(vdfiStrikeout, u"StrikeOut", f.GetStyle().Contains(gfx::fsStrikeOut));
    w.Bool(vdfiItalic, u"Italic", f.GetStyle().Contains(gfx::fsItalic));
    w.Bool(vdfiOverline, u"Overline", f.GetStyleEx().Contains(vdfsOverline));
    w.Bool(vdfiAllCaps, u"Caps", f.GetStyleEx().Contains(vdfsAllCaps));
    // The bits are stored as one number. LoadStyleBits accepts only 0 to 1023, so a higher bit
    // written here would make the whole section fail to load; the mask drops such bits.
    w.Int(vdfiProtection, u"Protection", int32_t(f.GetProtection().Bits() & IniProtectionMask), 0);
    const TVDTextOptions o = f.GetOptions();
    w.Bool(vdfiHidden, u"Hidden", o.Contains(vdteoHidden));
    w.Bool(vdfiRTFCode, u"RTFCode", o.Contains(vdteoRTFCode));
    w.Bool(vdfiHTMLCode, u"HTMLCode", o.Contains(vdteoHTMLCode));
    w.Bool(vdfiDocXCode, u"DocXCode", o.Contains(vdteoDocXCode));
    // Shares the vdfiDocXCode property with the line above, so the two flags are saved or left out
    // together.
    w.Bool(vdfiDocXCode, u"DocXInRunCode", o.Contains(vdteoDocXInRunCode));
}

void SaveFontInfoExtras(const TIniWriter &w, const TFontInfo &f) {
    // Written for No as well, because the loader takes a missing key to mean the default of the
    // style's position. Style 4, if it is not a jump, would otherwise come back as one.
    if (w.Props.Contains(vdfiJump)) {
        w.Ini.WriteString(w.Section, IniKey(w.Fs, u"Jump"), f.GetJump() ? u"Yes" : u"No");
    }
    w.Int(vdfiNextStyleNo, u"NextStyleNo", f.GetNextStyleNo(), -1);
    if (w.Props.Contains(vdfiUnicode) && f.GetUnicode()) {
        w.Ini.WriteString(w.Section, IniKey(w.Fs, u"Unicode"), u"Yes");
    }
}

// SizeDouble wins when it is 1 or more, with 0 standing for a missing key; otherwise Size is read
// and doubled. SizeDouble 21 gives 21, Size 12 alone gives 24, and neither key gives 20.
int32_t ReadSizeDouble(const TVDIniReader &r, const UnicodeString &fs) {
    const int32_t sizeDouble = r.Int(r.Key(fs, u"SizeDouble"), 0);
    if (sizeDouble >= 1) {
        return sizeDouble;
    }
    // Half the int32_t maximum, so that doubling cannot overflow: 1073741823 becomes 2147483646.
    constexpr int32_t limit = std::numeric_limits<int32_t>::max() / 2;
    return r.Range(r.Key(fs, u"Size"), 10, -limit, limit) * 2;
}

// Builds each set from empty and then assigns it whole, so no flag that the style had before
// survives the load.
void LoadStyleBits(const TVDIniReader &r, const UnicodeString &fs, TCustomVDFontInfo &f) {
    // The reader's key buffer is overwritten by the next Key call, so each key is made and used
    // within one expression.
    auto flag = [&](const char16_t *key) { return r.Bool(r.Key(fs, key), false); };
    gfx::TFontStyles style;
    if (flag(u"Bold")) {
        style.Include(gfx::fsBold);
    }
    if (flag(u"Underline")) {
        style.Include(gfx::fsUnderline);
    }
    if (flag(u"StrikeOut")) {
        style.Include(gfx::fsStrikeOut);
    }
    if (flag(u"Italic")) {
        style.Include(gfx::fsItalic);
    }
    f.SetStyle(style);
    TVDFontStyles styleEx;
    IncludeIf(styleEx, vdfsOverline, flag(u"Overline"));
    IncludeIf(styleEx, vdfsAllCaps, flag(u"Caps"));
    f.SetStyleEx(styleEx);
    auto protection = TVDProtectOptions::FromBits(
        uint64_t(r.Range(r.Key(fs, u"Protection"), 0, 0, int32_t(IniProtectionMask))));
    // SingleSymbols is only read, never written by SaveStyleBits. It adds two protections to those
    // from the Protection number, and a later save stores the result as part of that number.
    if (flag(u"SingleSymbols")) {
        protection += {vdprStyleProtect, vdprDoNotAutoSwitch};
    }
    f.SetProtection(protection);
    TVDTextOptions options;
    IncludeIf(options, vdteoHidden, flag(u"Hidden"));
    IncludeIf(options, vdteoRTFCode, flag(u"RTFCode"));
    IncludeIf(options, vdteoHTMLCode, flag(u"HTMLCode"));
    IncludeIf(options, vdteoDocXCode, flag(u"DocXCode"));
    IncludeIf(options, vdteoDocXInRunCode, flag(u"DocXInRunCode"));
    f.SetOptions(options);
}

// A Jump key makes the section decide both the jump flag and its cursor. Without one, the caller's
// defaults decide both, and a JumpCursor key is not looked at.
void LoadFontInfoExtras(const TVDIniReader &r, const UnicodeString &fs, TFontInfo &f,
                        bool jumpByDefault, TCursor defJumpCursor) {
    f.SetNextStyleNo(r.Int(r.Key(fs, u"NextStyleNo"), -1));
    f.SetUnicode(r.Bool(r.Key(fs, u"Unicode"), false));
    // Tests for the key, not its value: a stored No must override jumpByDefault.
    if (r.Exists(r.Key(fs, u"Jump"))) {
        f.SetJump(r.Bool(r.Key(fs, u"Jump"), false));
        f.SetJumpCursor(TCursor(r.Range(r.Key(fs, u"JumpCursor"), DefaultJumpCursor,
                                        std::numeric_limits<TCursor>::min(),
                                        std::numeric_limits<TCursor>::max())));
    } else {
        f.SetJump(jumpByDefault);
        f.SetJumpCursor(defJumpCursor);
    }
}

} // namespace

void TCustomVDFontInfo::SaveToINI(rtl::TCustomIniFile &ini, const UnicodeString &section,
                                  const UnicodeString &fs, TVDFontInfoProperties properties) const {
    TCustomVDInfo::SaveToINI(ini, section, fs);
    const TIniWriter w{ini, section, fs, properties};
    if (properties.Contains(vdfiFontName)) {
        // Written without comparing it to the default, even for Arial. It gives an otherwise
        // default style a value in the section, and the reader weighs counts against the number of
        // values there.
        ini.WriteString(section, IniKey(fs, u"Name"), FFontName);
    }
    SaveSize(w, FSizeDouble);
    w.Int(vdfiColor, u"Color", FColor, gfx::clWindowText);
    w.Int(vdfiBackColor, u"BackColor", FBackColor, gfx::clNone);
    w.Int(vdfiHoverBackColor, u"HoverBackColor", FHoverBackColor, gfx::clNone);
    w.Int(vdfiHoverColor, u"HoverColor", FHoverColor, gfx::clNone);
    w.Bool(vdfiHoverUnderline, u"HoverUnderline", FHoverEffects.Contains(vdheUnderline));
    w.Int(vdfiJumpCursor, u"JumpCursor", FJumpCursor, DefaultJumpCursor);
    w.Int(vdfiCharset, u"Charset", FCharset, gfx::DEFAULT_CHARSET);
    w.Int(vdfiCharScale, u"CharScale", FCharScale, 100);
    w.Int(vdfiCharSpacing, u"CharSpacing", FCharSpacing, 0);
    w.Int(vdfiBiDiMode, u"BiDiMode", FBiDiMode, vdbdUnspecified);
    SaveStyleBits(w, *this);
    w.Int(vdfiVShift, u"VShift", FVShift, 0);
    w.Int(vdfiSubSuperScriptType, u"Script", FSubSuperScriptType, vdsssNormal);
    w.Int(vdfiUnderlineType, u"UnderlineType", FUnderlineType, vdutNormal);
    w.Int(vdfiUnderlineColor, u"UnderlineColor", FUnderlineColor, gfx::clNone);
    w.Int(vdfiHoverUnderlineColor, u"HoverUnderlineColor", FHoverUnderlineColor, gfx::clNone);
    // Does not go through the writer, so it is saved whatever the property set holds.
    IniWriteIntIfNotDefault(ini, section, IniKey(fs, u"ParaStyleTemplateId"), FParaStyleTemplateId,
                            -1);
    // This method also serves text styles that are not TFontInfo, such as those of templates,
    // which have no extras.
    if (const auto *f = dynamic_cast<const TFontInfo *>(this)) {
        SaveFontInfoExtras(w, *f);
    }
}

// Gives every field read here its stored value or its default. A bad value throws with the earlier
// fields already changed, so a caller that needs all or nothing must load into a temporary object,
// as TVDStyle::LoadFromINI does.
void TCustomVDFontInfo::LoadFromINI(rtl::TCustomIniFile &ini, const UnicodeString &section,
                                    const UnicodeString &fs, bool jumpByDefault,
                                    TCursor defJumpCursor) {
    // Joins the reader of a sheet load in progress, or makes one when a style is loaded by itself.
    TVDIniReaderScope scope(ini, section);
    const TVDIniReader &r = *scope;
    TCustomVDInfo::LoadFromINI(ini, section, fs, u"Font Style");
    FFontName = r.Str(r.Key(fs, u"Name"), u"Arial");
    FSizeDouble = ReadSizeDouble(r, fs);
    FColor = r.Int(r.Key(fs, u"Color"), gfx::clWindowText);
    FBackColor = r.Int(r.Key(fs, u"BackColor"), gfx::clNone);
    FHoverBackColor = r.Int(r.Key(fs, u"HoverBackColor"), gfx::clNone);
    FHoverColor = r.Int(r.Key(fs, u"HoverColor"), gfx::clNone);
    // Cleared first, since IncludeIf is there to add the effect and an old one would remain.
    FHoverEffects = {};
    IncludeIf(FHoverEffects, vdheUnderline, r.Bool(r.Key(fs, u"HoverUnderline"), false));
    FCharset = gfx::TFontCharset(r.Range(r.Key(fs, u"Charset"), gfx::DEFAULT_CHARSET, 0, 255));
    SetCharScale(r.Int(r.Key(fs, u"CharScale"), 100));
    FCharSpacing = r.Int(r.Key(fs, u"CharSpacing"), 0);
    // The upper bound is the last mode accepted. An enumerator added after it needs the bound
    // raised, or a style saved with it will not load; the same holds for Script and UnderlineType
    // below.
    FBiDiMode = TVDBiDiMode(r.Range(r.Key(fs, u"BiDiMode"), 0, 0, vdbdRightToLeft));
    LoadStyleBits(r, fs, *this);
    FVShift = r.Int(r.Key(fs, u"VShift"), 0);
    FSubSuperScriptType =
        TVDSubSuperScriptType(r.Range(r.Key(fs, u"Script"), 0, 0, vdsssSuperScript));
    FUnderlineType =
        TVDUnderlineType(r.Range(r.Key(fs, u"UnderlineType"), 0, 0, vdutThickDashDotDotted));
    FUnderlineColor = r.Int(r.Key(fs, u"UnderlineColor"), gfx::clNone);
    FHoverUnderlineColor = r.Int(r.Key(fs, u"HoverUnderlineColor"), gfx::clNone);
    FParaStyleTemplateId = r.Int(r.Key(fs, u"ParaStyleTemplateId"), -1);
    if (auto *f = dynamic_cast<TFontInfo *>(this)) {
        LoadFontInfoExtras(r, fs, *f, jumpByDefault, defJumpCursor);
    } else {
        // A template's text style saves its jump cursor; reading it back keeps it.
        FJumpCursor = TCursor(r.Range(r.Key(fs, u"JumpCursor"), defJumpCursor,
                                      std::numeric_limits<TCursor>::min(),
                                      std::numeric_limits<TCursor>::max()));
    }
    // Most fields above are written directly, past their setters, so this comes last, when all
    // hold their final values.
    Touched();
}

void TFontInfos::SaveToINI(rtl::TCustomIniFile &ini, const UnicodeString &section) const {
    // Written even when it is 0, because a missing count loads as 6: an empty collection would
    // come back with six default styles.
    ini.WriteInteger(section, u"FontsCount", GetCount());
    for (Integer i = 0; i < GetCount(); ++i) {
        // The index follows the %s, where the key name goes, so the pattern for style 3 is
        // Font%s3. LoadFromINI must build the same pattern.
        GetItem(i).SaveToINI(ini, section, u"Font%s" + rtl::IntToStr(i), AllTextStyleProperties);
    }
}

void TFontInfos::LoadFromINI(rtl::TCustomIniFile &ini, const UnicodeString &section,
                             TCursor defJumpCursor) {
    TVDIniReaderScope scope(ini, section);
    // Read before Clear, so a bad count throws while the old styles are still there. A bad value
    // in a later style leaves the collection partly filled.
    const int32_t count = (*scope).Count(u"FontsCount", 6);
    Clear();
    for (Integer i = 0; i < count; ++i) {
        // Styles 4 and 5 become jumps only when they have no Jump key of their own.
        Add().LoadFromINI(ini, section, u"Font%s" + rtl::IntToStr(i), i == 4 || i == 5,
                          defJumpCursor);
    }
}

} // namespace vizivodu
