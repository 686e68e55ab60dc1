// Random style sheets for the persistence tests, and the field-by-field dump that compares
// them.
#include "tests/vizivodu/styles/RandomStyleSheet.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Classes.h"
#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/styles/VDStyle_Templates.h"

#include <sstream>

namespace vizivodu::test {

namespace {

// Both ends are included, and lo must not exceed hi. The generator travels by reference through
// the fill functions and each draw advances it, so adding, dropping or moving one draw shifts the
// values that come after it for the same seed.
int32_t Int(std::mt19937 &r, int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(r);
}
bool Coin(std::mt19937 &r) {
    return Int(r, 0, 1) == 1;
}
// Half of the draws go to the four named constants, because a plain draw over 24 bits would hardly
// ever hit one of them. The other half is a number from 0 to 0xFFFFFF.
TColor Color(std::mt19937 &r) {
    const TColor named[] = {gfx::clNone, gfx::clWindowText, gfx::clRed, gfx::clHighlight};
    return Coin(r) ? named[Int(r, 0, 3)] : Int(r, 0, 0xFFFFFF);
}
// Draws 64 random bits and keeps the lowest count of them: with count 2 the mask is (1 << 2) - 1 =
// 3, so only bits 0 and 1 can be set. The count must stay below 64 for the shift to be defined.
// When a set type gains a member, its call must pass a higher count, or the new member is never
// drawn.
template <class Set> Set Bits(std::mt19937 &r, int count) {
    return Set::FromBits(uint64_t(std::uniform_int_distribution<uint64_t>(0, ~uint64_t(0))(r)) &
                         ((uint64_t(1) << count) - 1));
}
// Names with letters of three scripts and inner blanks (INI values lose outer blanks).
UnicodeString Name(std::mt19937 &r, const char16_t *prefix) {
    // Eleven characters, index 0 to 10. The first six are plain Latin letters, the blank is at
    // index 6, and the code below relies on this order.
    const char16_t letters[] = u"abcXYZ \u0416\u044f\u4e2d\u00e9";
    UnicodeString s = prefix;
    // Zero to six letters from the whole list, blanks included, so blanks can also come in a row
    // inside the name.
    for (int i = Int(r, 0, 6); i > 0; --i) {
        s += letters[Int(r, 0, 10)];
    }
    // The last letter comes from index 0 to 5 only, which keeps the blank at index 6 from ending
    // the name. With no middle letters, prefix "Para " and index 3, the result is "Para .X".
    return s + u"." + UnicodeString(1, letters[Int(r, 0, 5)]);
}

// Fields shared by paragraph, text and list styles. The base style number is drawn without regard
// to how many styles the sheet has, so it can point past the end of the collection.
void FillInfoBase(TCustomVDInfo &info, std::mt19937 &r, const char16_t *prefix) {
    info.SetStyleName(Name(r, prefix));
    info.SetBaseStyleNo(Int(r, -1, 3));
    info.SetStandard(Coin(r));
}

// Works on the base type, so it serves both the text styles of a sheet and the text part of a
// template. StyleTemplateId is left to the caller. A property added here also needs a line in
// DumpText, or a difference in it goes unseen.
void FillTextStyle(TCustomVDFontInfo &f, std::mt19937 &r) {
    f.SetFontName(Coin(r) ? UnicodeString(u"Arial") : Name(r, u"Face "));
    f.SetSizeDouble(Int(r, 1, 144));
    f.SetColor(Color(r));
    f.SetBackColor(Color(r));
    f.SetHoverColor(Color(r));
    f.SetHoverBackColor(Color(r));
    f.SetUnderlineColor(Color(r));
    f.SetHoverUnderlineColor(Color(r));
    // The cast accepts any integer, so the bounds of this and the other enumeration draws have to
    // stay within the declared values.
    f.SetUnderlineType(TVDUnderlineType(Int(r, 0, vdutThickDashDotDotted)));
    f.SetHoverEffects(Bits<TVDHoverEffects>(r, 1));
    // Built member by member with one coin for each, which gives all 16 combinations without
    // relying on how the set stores its bits.
    gfx::TFontStyles style;
    for (gfx::TFontStyle s : {gfx::fsBold, gfx::fsItalic, gfx::fsUnderline, gfx::fsStrikeOut}) {
        if (Coin(r)) {
            style.Include(s);
        }
    }
    f.SetStyle(style);
    f.SetStyleEx(Bits<TVDFontStyles>(r, 2));
    f.SetVShift(Int(r, -50, 50));
    f.SetCharset(gfx::TFontCharset(Int(r, 0, 255)));
    f.SetProtection(Bits<TVDProtectOptions>(r, 10));
    f.SetOptions(Bits<TVDTextOptions>(r, 5));
    f.SetCharScale(Int(r, 50, 200));
    f.SetCharSpacing(Int(r, -10, 10));
    f.SetSubSuperScriptType(TVDSubSuperScriptType(Int(r, 0, 2)));
    f.SetBiDiMode(TVDBiDiMode(Int(r, 0, 2)));
    f.SetJumpCursor(TCursor(Int(r, -32768, 32767)));
    f.SetParaStyleTemplateId(Int(r, -1, 100));
}

// Tab stops are appended and old ones are not removed, so p should be a newly added style, as it
// is in both callers. DumpPara is the counterpart that has to list the same properties.
void FillParaStyle(TCustomVDParaInfo &p, std::mt19937 &r) {
    p.SetFirstIndent(Int(r, -100, 100));
    p.SetLeftIndent(Int(r, 0, 300));
    p.SetRightIndent(Int(r, 0, 300));
    p.SetSpaceBefore(Int(r, 0, 50));
    p.SetSpaceAfter(Int(r, 0, 50));
    p.SetLineSpacingType(TVDLineSpacingType(Int(r, 0, 3)));
    p.SetLineSpacing(Int(r, 50, 300));
    p.SetAlignment(TVDAlignment(Int(r, 0, 4)));
    p.SetLastLineAlignment(TVDLastLineAlignment(Int(r, 0, 4)));
    p.SetOptions(Bits<TVDParaOptions>(r, 7));
    p.SetBiDiMode(TVDBiDiMode(Int(r, 0, 2)));
    p.SetOutlineLevel(Int(r, 0, 9));
    // Must stay a reference: the assignments below write straight into the paragraph's own border,
    // and a copy would lose them. The same goes for the offsets and the background.
    TVDBorder &b = p.GetBorder();
    b.Style = TVDBorderStyle(Int(r, 0, 5));
    b.Color = Color(r);
    b.Width = Int(r, 0, 5);
    b.InternalWidth = Int(r, 0, 5);
    b.VisibleBorders.SetValues(Coin(r), Coin(r), Coin(r), Coin(r));
    TVDRect &o = b.GetBorderOffsets();
    // The comma operator runs from left to right, so the order of these three draws is fixed.
    o.Left = Int(r, -5, 5), o.Top = Int(r, -5, 5), o.Right = Int(r, -5, 5);
    o.Bottom = Int(r, -5, 5);
    TVDBackgroundRect &g = p.GetBackground();
    g.Color = Color(r);
    g.Opacity = Int(r, 0, 100000);
    g.GetBorderOffsets().SetAll(Int(r, 0, 9));
    // Has to follow SetAll, which would overwrite it. Draws of 4 and then 7 leave Top at 7 and the
    // other sides at 4, so a mix-up of sides can show in the dump.
    g.GetBorderOffsets().Top = Int(r, 0, 9);
    // Covers an empty leader, plain ASCII ones and one character outside ASCII.
    const UnicodeString leaders[] = {u"", u"-", u"=", u"_", u"\u00b7", u"."};
    for (int i = Int(r, 0, 4), pos = 0; i > 0; --i) {
        TVDTabInfo &tab = p.GetTabs().Add();
        tab.SetAlign(TVDTabAlign(Int(r, 0, 2)));
        tab.SetLeader(leaders[Int(r, 0, 5)]);
        // Each step adds at least 1 to the running position, so the tabs are distinct and
        // ascending: steps of 50, 120 and 1 give 50, 170 and 171. Four tabs reach 800 at most.
        tab.SetPosition(pos += Int(r, 1, 200));
    }
}

// Font and picture are each set on about half of the levels, so levels with both, one or neither
// of them occur.
void FillLevel(TVDListLevel &level, std::mt19937 &r) {
    level.SetListType(TVDListType(Int(r, 0, vdlstUnicodeBullet)));
    level.SetImageIndex(Int(r, 0, 20));
    level.SetFormatString(Name(r, u"%0:s"));
    level.SetFormatStringW(Coin(r) ? UnicodeString() : Name(r, u"\u2022"));
    level.SetLeftIndent(Int(r, 0, 400));
    level.SetFirstIndent(Int(r, -20, 20));
    level.SetMarkerIndent(Int(r, 0, 400));
    level.SetMarkerAlignment(TVDMarkerAlignment(Int(r, 0, 2)));
    level.SetOptions(Bits<TVDListLevelOptions>(r, 2));
    // The font is asked for only inside this branch, since GetFont makes one on a level that has
    // none yet.
    if (Coin(r)) {
        TVDMarkerFont &font = level.GetFont();
        font.SetName(Name(r, u"Marker "));
        font.SetHeight(Int(r, -40, 40));
        font.SetStyle(Coin(r) ? gfx::TFontStyles{gfx::fsBold, gfx::fsStrikeOut}
                              : gfx::TFontStyles{});
        font.SetPitch(gfx::TFontPitch(Int(r, 0, 2)));
        font.SetColor(Color(r));
        font.SetCharset(gfx::TFontCharset(Int(r, 0, 255)));
    }
    if (Coin(r)) {
        gfx::TPicture picture;
        // The drawn graphic lives only until the end of this statement, and picture only until the
        // end of the block, so neither setter may hold on to the pointer it is given.
        picture.SetGraphic(RandomPicture(r).get());
        level.SetPicture(&picture);
    }
}

void FillSheetSettings(TVDStyle &s, std::mt19937 &r) {
    s.SetUnits(TVDStyleUnits(Int(r, 0, 1)));
    // One loop over member pointers draws a colour for each setter in list order. The setters must
    // share one signature for the list to compile, and a new colour also needs its getter in
    // DumpStyleSheet.
    for (auto set :
         {&TVDStyle::SetColor, &TVDStyle::SetHoverColor, &TVDStyle::SetCurrentItemColor,
          &TVDStyle::SetSelColor, &TVDStyle::SetSelTextColor, &TVDStyle::SetInactiveSelColor,
          &TVDStyle::SetInactiveSelTextColor, &TVDStyle::SetCheckpointColor,
          &TVDStyle::SetCheckpointEvColor, &TVDStyle::SetPageBreakColor,
          &TVDStyle::SetSoftPageBreakColor, &TVDStyle::SetLiveSpellingColor,
          &TVDStyle::SetFloatingLineColor, &TVDStyle::SetSpecialCharactersColor,
          &TVDStyle::SetFieldHighlightColor, &TVDStyle::SetDisabledFontColor}) {
        (s.*set)(Color(r));
    }
    s.SetJumpCursor(TCursor(Int(r, -32768, 32767)));
    s.SetLineSelectCursor(TCursor(Int(r, -32768, 32767)));
    s.SetUseSound(Coin(r));
    s.SetSelectionMode(TVDSelectionMode(Int(r, 0, 2)));
    s.SetSelectionStyle(TVDSelectionStyle(Int(r, 0, 1)));
    s.SetSpacesInTab(Int(r, 0, 8));
    s.SetDefTabWidth(Int(r, 1, 1000));
    s.SetDefUnicodeStyle(Int(r, -1, 5));
    s.SetDefCodePage(TVDCodePage(Int(r, 0, 65001)));
    s.SetFieldHighlightType(TVDFieldHighlightType(Int(r, 0, 2)));
    s.SetFootnoteNumbering(TVDSeqType(Int(r, 0, 4)));
    s.SetEndnoteNumbering(TVDSeqType(Int(r, 0, 4)));
    s.SetSidenoteNumbering(TVDSeqType(Int(r, 0, 4)));
    s.SetFootnotePageReset(Coin(r));
    s.SetLineWrapMode(TVDLineWrapMode(Int(r, 0, 2)));
    s.SetSelectionHandleKind(TVDSelectionHandleKind(Int(r, 0, 1)));
}

} // namespace

// Replaces the collection with one to six templates in two passes. The first fills each template
// and may link it to an earlier parent; the second sets the next links, which can point forwards
// and so need all the templates to exist.
void FillRandomTemplates(TVDStyleTemplateCollection &templates, std::mt19937 &r) {
    templates.Clear();
    const int count = Int(r, 1, 6);
    for (int i = 0; i < count; ++i) {
        TVDStyleTemplate &t = templates.Add();
        // The index makes the names differ: the first starts with "T0 ", the second with "T1 ".
        // Adding i to the character '0' gives a digit only up to 9, which the limit of six
        // templates respects.
        t.SetName(Name(r, (u"T" + rtl::UnicodeString(1, char16_t(u'0' + i)) + u" ").c_str()));
        t.SetKind(TVDStyleTemplateKind(Int(r, 0, 2)));
        t.SetQuickAccess(Coin(r));
        t.ValidTextProperties = Bits<TVDFontInfoProperties>(r, 37);
        t.ValidParaProperties = Bits<TVDParaInfoProperties>(r, 44);
        // Random styles reduced to the valid properties: only those are stored.
        TVDStyleTemplateCollection scratch(nullptr);
        // Every property is drawn into this throwaway template, and t then takes over only those
        // in its valid sets. The sets must therefore be drawn before the two assignments below.
        TVDStyleTemplate &full = scratch.Add();
        FillTextStyle(full.GetTextStyle(), r);
        FillParaStyle(full.GetParaStyle(), r);
        t.GetTextStyle().AssignSelectedProperties(full.GetTextStyle(), t.ValidTextProperties);
        t.GetParaStyle().AssignSelectedProperties(full.GetParaStyle(), t.ValidParaProperties);
        // The first template has nothing before it, and i > 0 also keeps the range 0 to i - 1
        // valid. Since a parent always has a lower index, the parent links cannot form a cycle.
        if (i > 0 && Coin(r)) {
            // A parent of the same side (character templates under character templates).
            const TVDStyleTemplate &parent = templates.GetItem(Int(r, 0, i - 1));
            // Compares two yes/no answers, not the kinds themselves: two different kinds that are
            // both not vdstkText count as the same side. On a mismatch no other parent is tried
            // and t stays without one.
            if ((parent.GetKind() == vdstkText) == (t.GetKind() == vdstkText)) {
                t.SetParentId(parent.GetId());
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        if (Coin(r)) {
            // Any template may be the next one, including itself or a later one. The link is
            // stored as an id, not as an index.
            templates.GetItem(i).SetNextId(templates.GetItem(Int(r, 0, count - 1)).GetId());
        }
    }
}

// Settings are overwritten and each collection is cleared before it is refilled, so styles from an
// earlier fill do not pile up in the sheet.
void FillRandomStyleSheet(TVDStyle &sheet, std::mt19937 &r) {
    FillSheetSettings(sheet, r);
    sheet.GetParaStyles().Clear();
    for (int i = Int(r, 1, 5); i > 0; --i) {
        TParaInfo &p = sheet.GetParaStyles().Add();
        FillInfoBase(p, r, u"Para ");
        FillParaStyle(p, r);
        // Drawn freely before the templates are filled, so it need not match the id of any
        // template in the sheet.
        p.SetStyleTemplateId(Int(r, -1, 50));
        // The range -1 to 4 covers each index of the largest collection, five styles. With fewer
        // styles the number can point past the end.
        p.SetNextParaNo(Int(r, -1, 4));
        p.SetDefStyleNo(Int(r, -1, 4));
    }
    sheet.GetTextStyles().Clear();
    for (int i = Int(r, 1, 7); i > 0; --i) {
        TFontInfo &f = sheet.GetTextStyles().Add();
        FillInfoBase(f, r, u"Text ");
        FillTextStyle(f, r);
        f.SetStyleTemplateId(Int(r, -1, 50));
        f.SetUnicode(Coin(r));
        f.SetJump(Coin(r));
        f.SetNextStyleNo(Int(r, -1, 6));
    }
    sheet.GetListStyles().Clear();
    // Unlike paragraph and text styles, list styles may be missing altogether, and a list may have
    // no levels, so empty collections are covered too.
    for (int i = Int(r, 0, 3); i > 0; --i) {
        TVDListInfo &l = sheet.GetListStyles().Add();
        FillInfoBase(l, r, u"List ");
        l.SetOneLevelPreview(Coin(r));
        // The full positive 32-bit range; zero and negative ids are never drawn.
        l.SetListID(Int(r, 1, 0x7FFFFFFF));
        for (int j = Int(r, 0, 4); j > 0; --j) {
            FillLevel(l.GetLevels().Add(), r);
        }
    }
    FillRandomTemplates(sheet.GetStyleTemplates(), r);
}

// Makes a bitmap of one to nine pixels each way and passes ownership to the caller.
std::unique_ptr<gfx::TGraphic> RandomPicture(std::mt19937 &random) {
    auto bitmap = std::make_unique<gfx::TBitmap>(Int(random, 1, 9), Int(random, 1, 9));
    for (int32_t y = 0; y < bitmap->GetHeight(); ++y) {
        uint32_t *row = bitmap->ScanLine(y);
        for (int32_t x = 0; x < bitmap->GetWidth(); ++x) {
            // The top byte is fixed at FF and only the lower 24 bits are random: a draw of
            // 0x123456 is stored as 0xFF123456.
            row[x] = 0xFF000000u | uint32_t(Int(random, 0, 0xFFFFFF));
        }
    }
    return bitmap;
}

// Turns a graphic into comparable text: the name of its graphic class, a blank, and the saved
// bytes in hex. A null pointer gives "none", and a graphic for which no class is found gives
// "unknown" without any bytes.
std::string PictureText(const gfx::TGraphic *graphic) {
    const TVDGraphicClass *graphicClass = graphic ? GraphicClassOf(*graphic) : nullptr;
    if (!graphicClass) {
        return graphic ? "unknown" : "none";
    }
    rtl::TMemoryStream stream;
    graphicClass->SaveToStream(*graphic, stream);
    std::string text(graphicClass->GetName());
    text += ' ';
    static const char Digits[] = "0123456789ABCDEF";
    for (int64_t i = 0; i < stream.GetSize(); ++i) {
        // High half of the byte first, then the low half, so 0xA7 becomes "A7".
        text += Digits[stream.GetMemory()[i] >> 4];
        text += Digits[stream.GetMemory()[i] & 15];
    }
    return text;
}

namespace {

// Packs the four styles into a number with bold as 8, italic 4, underline 2 and strikeout 1. Bold
// with strikeout goes 1, 2, 4, 9. The order comes from the list here, so the number does not
// depend on the set's own layout.
int32_t FontStyleBits(gfx::TFontStyles style) {
    int32_t bits = 0;
    for (gfx::TFontStyle s : {gfx::fsBold, gfx::fsItalic, gfx::fsUnderline, gfx::fsStrikeOut}) {
        bits = bits * 2 + (style.Contains(s) ? 1 : 0);
    }
    return bits;
}

// Appends one line per field to a vector owned by the caller, which must outlive this object.
// Numbers, enumerations and booleans go through the integer overload, as in "Sheet.Units=1"; text
// goes through the other one.
class TDump {
public:
    explicit TDump(std::vector<std::string> &lines) : FLines(lines) {}
    // Replaces the prefix and does not nest, so callers pass the full path, such as "List0.Lvl1".
    // It stays in force until the next call.
    void Scope(const std::string &prefix) { FPrefix = prefix; }
    void operator()(const char *field, int64_t value) {
        FLines.push_back(FPrefix + "." + field + "=" + std::to_string(value));
    }
    void operator()(const char *field, const UnicodeString &value) {
        // The quotes make an empty string and leading or trailing blanks visible in the dump.
        FLines.push_back(FPrefix + "." + field + "='" + rtl::Utf16ToUtf8(value) + "'");
    }

private:
    std::vector<std::string> &FLines;
    std::string FPrefix;
};

void DumpBase(TDump &d, const TCustomVDInfo &info) {
    d("StyleName", info.GetStyleName());
    d("BaseStyleNo", info.GetBaseStyleNo());
    d("Standard", info.GetStandard());
}

// Writes bare field names; the scope set by the caller tells a sheet's text style from that of a
// template.
void DumpText(TDump &d, const TCustomVDFontInfo &f) {
    d("StyleTemplateId", f.GetStyleTemplateId());
    d("FontName", f.GetFontName());
    d("SizeDouble", f.GetSizeDouble());
    d("Color", f.GetColor());
    d("BackColor", f.GetBackColor());
    d("HoverColor", f.GetHoverColor());
    d("HoverBackColor", f.GetHoverBackColor());
    d("UnderlineColor", f.GetUnderlineColor());
    d("HoverUnderlineColor", f.GetHoverUnderlineColor());
    d("UnderlineType", f.GetUnderlineType());
    d("HoverEffects", int64_t(f.GetHoverEffects().Bits()));
    d("Style", int64_t(FontStyleBits(f.GetStyle())));
    d("StyleEx", int64_t(f.GetStyleEx().Bits()));
    d("VShift", f.GetVShift());
    d("Charset", f.GetCharset());
    d("Protection", int64_t(f.GetProtection().Bits()));
    d("Options", int64_t(f.GetOptions().Bits()));
    d("CharScale", f.GetCharScale());
    d("CharSpacing", f.GetCharSpacing());
    d("SubSuperScriptType", f.GetSubSuperScriptType());
    d("BiDiMode", f.GetBiDiMode());
    d("JumpCursor", f.GetJumpCursor());
    d("ParaStyleTemplateId", f.GetParaStyleTemplateId());
}

void DumpRect(TDump &d, const std::string &what, const TVDRect &rect) {
    // The joined string lives until the call ends, which is enough because the text is copied into
    // the line.
    d((what + ".Left").c_str(), rect.Left);
    d((what + ".Top").c_str(), rect.Top);
    d((what + ".Right").c_str(), rect.Right);
    d((what + ".Bottom").c_str(), rect.Bottom);
}

void DumpPara(TDump &d, const TCustomVDParaInfo &p) {
    d("StyleTemplateId", p.GetStyleTemplateId());
    d("FirstIndent", p.GetFirstIndent());
    d("LeftIndent", p.GetLeftIndent());
    d("RightIndent", p.GetRightIndent());
    d("SpaceBefore", p.GetSpaceBefore());
    d("SpaceAfter", p.GetSpaceAfter());
    d("LineSpacing", p.GetLineSpacing());
    d("LineSpacingType", p.GetLineSpacingType());
    d("Alignment", p.GetAlignment());
    d("LastLineAlignment", p.GetLastLineAlignment());
    d("Options", int64_t(p.GetOptions().Bits()));
    d("BiDiMode", p.GetBiDiMode());
    d("OutlineLevel", p.GetOutlineLevel());
    const TVDBorder &b = p.GetBorder();
    d("Border.Style", b.Style);
    d("Border.Color", b.Color);
    d("Border.Width", b.Width);
    d("Border.InternalWidth", b.InternalWidth);
    const TVDBooleanRect &v = b.VisibleBorders;
    // One decimal digit per side in the order left, top, right, bottom: left and bottom alone give
    // 1001, and bottom alone gives 1.
    d("Border.Visible", v.Left * 1000 + v.Top * 100 + v.Right * 10 + v.Bottom);
    DumpRect(d, "Border.Offsets", b.GetBorderOffsets());
    d("Background.Color", p.GetBackground().Color);
    d("Background.Opacity", p.GetBackground().Opacity);
    DumpRect(d, "Background.Offsets", p.GetBackground().GetBorderOffsets());
    const TVDTabInfos &tabs = p.GetTabs();
    // The count comes before the tabs, so a lost or extra tab shows here as well as in the lines
    // of the tabs themselves.
    d("TabCount", tabs.GetCount());
    for (Integer i = 0; i < tabs.GetCount(); ++i) {
        const std::string tab = "Tab" + std::to_string(i);
        d((tab + ".Position").c_str(), tabs.GetItem(i).GetPosition());
        d((tab + ".Align").c_str(), tabs.GetItem(i).GetAlign());
        d((tab + ".Leader").c_str(), tabs.GetItem(i).GetLeader());
    }
}

// Takes the level as non-const because GetFont may create a font in it. Pass a level of a copied
// list, as DumpStyleSheet does, so that dumping leaves the sheet unchanged.
void DumpLevel(TDump &d, TVDListLevel &level) {
    d("ListType", level.GetListType());
    d("ImageIndex", level.GetImageIndex());
    d("FormatString", level.GetFormatString());
    d("FormatStringW", level.GetFormatStringW());
    d("LeftIndent", level.GetLeftIndent());
    d("FirstIndent", level.GetFirstIndent());
    d("MarkerIndent", level.GetMarkerIndent());
    d("MarkerAlignment", level.GetMarkerAlignment());
    d("Options", int64_t(level.GetOptions().Bits()));
    // FillLevel does not draw this field, so a level filled there shows the value it already had.
    d("StartFrom", level.GetStartFrom());
    // HasPicture is asked first, and a level without a picture passes null and is written as
    // "none". The text is converted because TDump takes strings only as UTF-16.
    d("Picture", rtl::Utf8ToUtf16(
                     PictureText(level.HasPicture() ? level.GetPicture().GetGraphic() : nullptr)));
    // A level without a font gets one here, so its lines show the starting values of a new marker
    // font.
    TVDMarkerFont &font = level.GetFont();
    d("Font.Name", font.GetName());
    d("Font.Height", font.GetHeight());
    d("Font.Style", int64_t(FontStyleBits(font.GetStyle())));
    d("Font.Pitch", font.GetPitch());
    d("Font.Color", font.GetColor());
    d("Font.Charset", font.GetCharset());
}

} // namespace

// Scopes carry the index, not the id or name, so two collections match only if their templates
// come in the same order.
std::vector<std::string> DumpTemplates(const TVDStyleTemplateCollection &templates) {
    std::vector<std::string> lines;
    TDump d(lines);
    for (Integer i = 0; i < templates.GetCount(); ++i) {
        const TVDStyleTemplate &t = templates.GetItem(i);
        d.Scope("ST" + std::to_string(i));
        d("Id", t.GetId());
        d("Name", t.GetName());
        d("ParentId", t.GetParentId());
        // Written next to the raw ParentId to show whether the id was resolved to a template: an
        // equal id with -1 here means the link was not made. Next works the same way.
        d("Parent", t.GetParent() ? t.GetParent()->GetIndex() : -1);
        d("NextId", t.GetNextId());
        d("Next", t.GetNext() ? t.GetNext()->GetIndex() : -1);
        d("Kind", t.GetKind());
        d("QuickAccess", t.GetQuickAccess());
        d("ValidTextProperties", int64_t(t.ValidTextProperties.Bits()));
        d("ValidParaProperties", int64_t(t.ValidParaProperties.Bits()));
        d.Scope("ST" + std::to_string(i) + ".Text");
        DumpBase(d, t.GetTextStyle());
        DumpText(d, t.GetTextStyle());
        d.Scope("ST" + std::to_string(i) + ".Para");
        DumpBase(d, t.GetParaStyle());
        DumpPara(d, t.GetParaStyle());
    }
    return lines;
}

// The lines come in a fixed order: settings, paragraph styles, text styles, lists, templates. Two
// sheets are thus compared by comparing the two vectors, and the first differing line names the
// style and field.
std::vector<std::string> DumpStyleSheet(const TVDStyle &s) {
    std::vector<std::string> lines;
    TDump d(lines);
    d.Scope("Sheet");
    d("Units", s.GetUnits());
    for (auto get : {&TVDStyle::GetColor, &TVDStyle::GetCurrentItemColor, &TVDStyle::GetSelColor,
                     &TVDStyle::GetSelTextColor, &TVDStyle::GetInactiveSelColor,
                     &TVDStyle::GetInactiveSelTextColor, &TVDStyle::GetCheckpointColor,
                     &TVDStyle::GetCheckpointEvColor, &TVDStyle::GetPageBreakColor,
                     &TVDStyle::GetSoftPageBreakColor, &TVDStyle::GetLiveSpellingColor,
                     &TVDStyle::GetFloatingLineColor, &TVDStyle::GetSpecialCharactersColor,
                     &TVDStyle::GetFieldHighlightColor, &TVDStyle::GetDisabledFontColor}) {
        // These fifteen colours share the name "Sheet.Color", so only the position tells them
        // apart: the first is GetColor, the second GetCurrentItemColor, and so on through the
        // list.
        d("Color", (s.*get)());
    }
    // Kept out of the list above with its pointer type written out, which selects the const form
    // without arguments even if the name is overloaded.
    TColor (TVDStyle::*hover)() const = &TVDStyle::GetHoverColor;
    d("HoverColor", (s.*hover)());
    d("JumpCursor", s.GetJumpCursor());
    d("LineSelectCursor", s.GetLineSelectCursor());
    d("UseSound", s.GetUseSound());
    d("SelectionMode", s.GetSelectionMode());
    d("SelectionStyle", s.GetSelectionStyle());
    d("SpacesInTab", s.GetSpacesInTab());
    d("DefTabWidth", s.GetDefTabWidth());
    d("DefUnicodeStyle", s.GetDefUnicodeStyle());
    d("DefCodePage", s.GetDefCodePage());
    d("FieldHighlightType", s.GetFieldHighlightType());
    d("FootnoteNumbering", s.GetFootnoteNumbering());
    d("EndnoteNumbering", s.GetEndnoteNumbering());
    d("SidenoteNumbering", s.GetSidenoteNumbering());
    d("FootnotePageReset", s.GetFootnotePageReset());
    d("LineWrapMode", s.GetLineWrapMode());
    d("SelectionHandleKind", s.GetSelectionHandleKind());
    // No count is written for paragraph or text styles; a missing style shows as missing lines
    // under its index.
    for (Integer i = 0; i < s.GetParaStyles().GetCount(); ++i) {
        const TParaInfo &p = s.GetParaStyles().GetItem(i);
        d.Scope("Para" + std::to_string(i));
        DumpBase(d, p);
        DumpPara(d, p);
        d("NextParaNo", p.GetNextParaNo());
        d("DefStyleNo", p.GetDefStyleNo());
        d("ModifiedProperties", int64_t(p.ModifiedProperties.Bits()));
    }
    for (Integer i = 0; i < s.GetTextStyles().GetCount(); ++i) {
        const TFontInfo &f = s.GetTextStyles().GetItem(i);
        d.Scope("Font" + std::to_string(i));
        DumpBase(d, f);
        DumpText(d, f);
        d("Unicode", f.GetUnicode());
        d("Jump", f.GetJump());
        d("NextStyleNo", f.GetNextStyleNo());
        d("ModifiedProperties", int64_t(f.ModifiedProperties.Bits()));
    }
    for (Integer i = 0; i < s.GetListStyles().GetCount(); ++i) {
        const TVDListInfo &l = s.GetListStyles().GetItem(i);
        d.Scope("List" + std::to_string(i));
        DumpBase(d, l);
        d("OneLevelPreview", l.GetOneLevelPreview());
        d("ListID", l.GetListID());
        d("LevelsCount", l.GetLevels().GetCount());
        for (Integer j = 0; j < l.GetLevels().GetCount(); ++j) {
            d.Scope("List" + std::to_string(i) + ".Lvl" + std::to_string(j));
            // A copy, so that asking for the marker font does not make one in the sheet.
            TVDListInfo copy(nullptr);
            // A fresh copy is made for each level, so a font created while dumping one level
            // cannot affect the next.
            copy.Assign(l);
            DumpLevel(d, copy.GetLevels().GetItem(j));
        }
    }
    // These lines already carry their own "ST" scopes from a separate TDump, so they are appended
    // as they are.
    const std::vector<std::string> templates = DumpTemplates(s.GetStyleTemplates());
    lines.insert(lines.end(), templates.begin(), templates.end());
    return lines;
}

} // namespace vizivodu::test
