// Random documents for the round-trip check (see RoundTripDocument.h).
#include "tests/vizivodu/formats/RoundTripDocument.h"

#include "vizivodu/document/VDFieldItems.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Bullet.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/document/VDSidenotes.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Templates.h"
#include "vizivodu/styles/VDStyle_Text.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageCodecs.h"
#include "platform/gfx/JPEGImage.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Picture.h"

#include <random>

namespace vizivodu::test {

// Uses up one byte for n up to 256 and two, high byte first, above that, so n beyond 65536 never
// gets its upper values. With n = 300 the bytes 1 and 144 give 400, and 400 % 300 returns 100. The
// same bytes build the same document only as long as the order of the calls and their n stay as
// they are.
int32_t TRoundTripChoices::Below(int32_t n) {
    if (n <= 1) {
        // A choice among one takes no byte. An empty range also returns 0 here, before the modulo
        // below could divide by zero; callers that use the result as an index must make sure that
        // the list has an entry.
        return 0;
    }
    uint32_t value = 0;
    for (int32_t bytes = n > 256 ? 2 : 1; bytes > 0; --bytes) {
        // Past the end of the input zeros are read, so a short input still gives a complete
        // choice: the first one when no byte is left at all.
        value = value << 8 | (FNext < FBytes.size() ? FBytes[FNext++] : 0u);
    }
    return int32_t(value % uint32_t(n));
}

// The standard fixes the sequence of std::mt19937, so a seed gives the same bytes on each
// platform. Each byte is the low eight bits of one number of the sequence.
std::vector<uint8_t> RoundTripSeedBytes(uint32_t seed, size_t count) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t &b : bytes) {
        b = uint8_t(random());
    }
    return bytes;
}

// The list holds one plain 8 by 8 image per colour. FillLevel refers to index 0 and Bullet picks
// among GetCount() images, so the list must not be empty.
std::unique_ptr<gfx::TImageList> MakeRoundTripImages() {
    auto images = std::make_unique<gfx::TImageList>(nullptr, 8, 8);
    for (gfx::TColor c : {gfx::clRed, gfx::clLime, gfx::clBlue}) {
        gfx::TBitmap image(8, 8);
        image.GetCanvas().GetBrush().SetColor(c);
        image.GetCanvas().FillRect(rtl::Rect(0, 0, 8, 8));
        images->Add(image, nullptr);
    }
    images->SetTag(17);
    return images;
}

namespace {

// Colour picks by the remainder of a byte and the size of this array, so adding or removing a
// colour changes the documents that existing inputs build.
constexpr gfx::TColor kPalette[] = {gfx::TColor(0x0000C0), gfx::TColor(0x00A000),
                                    gfx::TColor(0xC00000), gfx::TColor(0x808080),
                                    gfx::TColor(0x008080), gfx::TColor(0xF0E0D0)};

// Words of text: Russian, Latin, RTF's and HTML's own characters, a character beyond the basic
// plane; never "[" or "]", which the plain-text check takes for a note's bounds.
constexpr const char16_t *kWords[] = {u"Электрокардиограмма",
                                      u"ритм",
                                      u"синусовый",
                                      u"ёжик",
                                      u"Ю",
                                      u"lead",
                                      u"QRS",
                                      u"{brace}",
                                      u"back\\slash",
                                      u"\"quoted\"",
                                      u"a&b",
                                      u"<tag>",
                                      u"ä€",
                                      u"\U0001D11E",
                                      u"T"};

// Pieces of checkpoint names: letters and digits, and any other character a name may hold but
// "%", which a link's target takes for an escape.
constexpr const char16_t *kNameLetters[] = {u"cp", u"Имя", u"7", u"x"};
// MaybeCheckpoint draws from these and from the pieces above with even chances, so a name may
// begin with a sign or hold nothing but signs before its closing number.
constexpr const char16_t *kNamePunctuation[] = {u" ", u"_",  u"-", u"\"", u"#", u"{",
                                                u"}", u"\\", u"<", u"&",  u"."};

gfx::TColor Colour(TRoundTripChoices &c) {
    return kPalette[c.Below(int32_t(std::size(kPalette)))];
}

// The colour is drawn only when the chance comes up, so the two outcomes use up different numbers
// of choices.
gfx::TColor ColourOrNone(TRoundTripChoices &c, int32_t percent) {
    return c.Chance(percent) ? Colour(c) : gfx::clNone;
}

// One to four words with single spaces between them and none at either end. The result is never
// empty, as the loop runs at least once and no entry of kWords is empty.
std::u16string Words(TRoundTripChoices &c) {
    std::u16string s;
    for (int32_t i = 1 + c.Below(4); i > 0; --i) {
        s += s.empty() ? u"" : u" ";
        s += kWords[c.Below(int32_t(std::size(kWords)))];
    }
    return s;
}

// The three FillTextStyle functions share the properties out between them. AddTextStyles runs them
// on a style of the sheet, and FillTemplate runs them on a scratch style whose values it then
// copies one by one.
void FillTextStyleLook(TFontInfo &t, TRoundTripChoices &c) {
    static constexpr const char16_t *fonts[] = {u"Arial", u"Times New Roman", u"Courier New",
                                                u"Tahoma"};
    t.SetFontName(fonts[c.Below(4)]);
    t.SetSizeDouble(14 + c.Below(30));
    t.SetCharset(c.Chance(50) ? 204 : 0);
    gfx::TFontStyles fs;
    for (gfx::TFontStyle s : {gfx::fsBold, gfx::fsItalic, gfx::fsUnderline, gfx::fsStrikeOut}) {
        if (c.Chance(25)) {
            fs.Include(s);
        }
    }
    t.SetStyle(fs);
    TVDFontStyles ex;
    if (c.Chance(10)) {
        ex.Include(vdfsOverline);
    }
    if (c.Chance(10)) {
        ex.Include(vdfsAllCaps);
    }
    t.SetStyleEx(ex);
    t.SetColor(c.Chance(40) ? Colour(c) : gfx::clWindowText);
    t.SetBackColor(ColourOrNone(c, 25));
    // The type and colour of the underline are set only for an underlined style; another style
    // keeps those of a new one and takes no choices for them.
    if (fs.Contains(gfx::fsUnderline)) {
        t.SetUnderlineType(TVDUnderlineType(c.Below(13)));
        t.SetUnderlineColor(ColourOrNone(c, 30));
    }
}

void FillTextStyleLayout(TFontInfo &t, TRoundTripChoices &c) {
    if (c.Chance(15)) {
        t.SetVShift(c.Chance(50) ? 33 : -25);
    }
    if (c.Chance(15)) {
        // Scales run from 50 to 190 in steps of ten: a choice of 14 gives 50 + 140.
        t.SetCharScale(50 + 10 * c.Below(15));
    }
    if (c.Chance(15)) {
        // Spacing runs from -2 to 2, so letters may be drawn together as well as apart, and 0 may
        // come up too.
        t.SetCharSpacing(c.Below(5) - 2);
    }
    if (c.Chance(10)) {
        // Counts from 1 to leave out the type with the value 0; a style that fails the chance is
        // simply not touched.
        t.SetSubSuperScriptType(TVDSubSuperScriptType(1 + c.Below(2)));
    }
    t.SetBiDiMode(TVDBiDiMode(c.Chance(70) ? 0 : 1 + c.Below(2)));
}

void FillTextStyleBehaviour(TFontInfo &t, TRoundTripChoices &c) {
    if (c.Chance(15)) {
        t.SetProtection({vdprModifyProtect, vdprDeleteProtect});
    }
    if (c.Chance(10)) {
        t.SetOptions({vdteoHidden});
    }
    // Run and Field ask GetJump of the style they use and give the item a target if it is set. The
    // hover properties are filled for such styles only.
    if (c.Chance(25)) {
        t.SetJump(true);
        t.SetHoverColor(ColourOrNone(c, 50));
        t.SetHoverBackColor(ColourOrNone(c, 30));
        t.SetHoverUnderlineColor(ColourOrNone(c, 20));
        t.SetHoverEffects(c.Chance(50) ? TVDHoverEffects{vdheUnderline} : TVDHoverEffects{});
    }
}

// The number keeps the names of one kind apart, as callers pass an index that grows. The endings
// put quotes, braces, Cyrillic and a semicolon into names, as in "Text 3 {b}", which writers have
// to escape.
std::u16string StyleName(TRoundTripChoices &c, const char16_t *kind, int32_t index) {
    static constexpr const char16_t *extras[] = {u"", u" \"q\"", u" {b}", u" стиль", u";"};
    return kind + rtl::Utf8ToUtf16(std::to_string(index)) + extras[c.Below(5)];
}

void AddTextStyles(TVDStyle &sheet, TRoundTripChoices &c) {
    TFontInfos &texts = sheet.GetTextStyles();
    // At least one style is added, which the rest relies on: TMaker picks styles by their count
    // and uses text style 0 directly inside notes and boxes.
    for (int32_t n = 1 + c.Below(6); n > 0; --n) {
        TFontInfo &t = texts.Add();
        FillTextStyleLook(t, c);
        FillTextStyleLayout(t, c);
        FillTextStyleBehaviour(t, c);
        t.SetStyleName(StyleName(c, u"Text ", texts.GetCount()));
    }
}

// The value is drawn to suit its type: 100, 150 or 200 for percent, 10 to 29 for at least, 12 to
// 31 for exact, 0 to 5 for the space between. One case in five leaves the spacing of a new style.
void FillLineSpacing(TParaInfo &p, TRoundTripChoices &c) {
    switch (c.Below(5)) {
    case 0:
        p.SetLineSpacingType(vdlsPercent);
        p.SetLineSpacing(100 + 50 * c.Below(3));
        break;
    case 1:
        p.SetLineSpacingType(vdlsLineHeightAtLeast);
        p.SetLineSpacing(10 + c.Below(20));
        break;
    case 2:
        p.SetLineSpacingType(vdlsLineHeightExact);
        p.SetLineSpacing(12 + c.Below(20));
        break;
    case 3:
        p.SetLineSpacingType(vdlsSpaceBetween);
        p.SetLineSpacing(c.Below(6));
        break;
    default:
        break;
    }
}

void FillBorder(TParaInfo &p, TRoundTripChoices &c) {
    TVDBorder &b = p.GetBorder();
    // The cast starts at 1, so a border filled here never has the style with the value 0.
    // Paragraphs without a border come from FillParaStyleOfChoices not calling this function.
    b.Style = TVDBorderStyle(1 + c.Below(5));
    b.Width = 1 + c.Below(3);
    b.InternalWidth = 1 + c.Below(2);
    // Nested chances: 20 percent have no colour, 30 percent of the rest (24 in all) have the
    // window text colour, and the remaining 56 percent take one from the palette.
    b.Color = c.Chance(20) ? gfx::clNone : c.Chance(30) ? gfx::clWindowText : Colour(c);
    b.VisibleBorders.SetValues(c.Chance(70), c.Chance(70), c.Chance(70), c.Chance(70));
    TVDRect &offsets = b.GetBorderOffsets();
    offsets.Left = c.Below(5);
    offsets.Top = c.Below(5);
    offsets.Right = c.Below(5);
    offsets.Bottom = c.Below(5);
}

void FillParaOptions(TParaInfo &p, TRoundTripChoices &c) {
    TVDParaOptions options;
    for (TVDParaOption o :
         {vdpaoKeepLinesTogether, vdpaoKeepWithNext, vdpaoWidowOrphanControl, vdpaoNoWrap}) {
        if (c.Chance(15)) {
            options.Include(o);
        }
    }
    p.SetOptions(options);
    p.SetBiDiMode(TVDBiDiMode(c.Chance(70) ? 0 : 1 + c.Below(2)));
    if (c.Chance(15)) {
        p.SetOutlineLevel(1 + c.Below(3));
    }
    TVDTabInfos &tabs = p.GetTabs();
    // n counts down, so tabs are added from right to left: with three of them the positions lie in
    // 120 to 139, then 80 to 99, then 40 to 59. The ranges do not meet, so no two tabs of a style
    // share a position.
    for (int32_t n = c.Chance(70) ? 0 : 1 + c.Below(3); n > 0; --n) {
        TVDTabInfo &tab = tabs.Add();
        tab.SetPosition(40 * n + c.Below(20));
        tab.SetAlign(TVDTabAlign(c.Below(3)));
        static constexpr const char16_t *leaders[] = {u"", u".", u"-", u"_"};
        tab.SetLeader(leaders[c.Below(4)]);
    }
}

void FillParaStyleOfChoices(TParaInfo &p, TRoundTripChoices &c) {
    p.SetAlignment(TVDAlignment(c.Below(5)));
    p.SetLeftIndent(10 * c.Below(5));
    p.SetRightIndent(8 * c.Below(3));
    // Runs from -16 to 16 in steps of 8. As the left indent may be 0, the first line can hang out
    // to the left of the paragraph's zero position.
    p.SetFirstIndent(8 * (c.Below(5) - 2));
    p.SetSpaceBefore(4 * c.Below(4));
    p.SetSpaceAfter(4 * c.Below(4));
    FillLineSpacing(p, c);
    if (c.Chance(25)) {
        FillBorder(p, c);
    }
    if (c.Chance(20)) {
        p.GetBackground().Color = Colour(c);
    }
    FillParaOptions(p, c);
}

void AddParaStyles(TVDStyle &sheet, TRoundTripChoices &c) {
    TParaInfos &paras = sheet.GetParaStyles();
    // At least one paragraph style is added, since ParaStyle and the notes' own text need style 0
    // to exist.
    for (int32_t n = 1 + c.Below(5); n > 0; --n) {
        TParaInfo &p = paras.Add();
        FillParaStyleOfChoices(p, c);
        p.SetStyleName(StyleName(c, u"Paragraph ", paras.GetCount()));
    }
}

// k is the level's index from 0, and "%k:s" in the format string stands for that level's own
// number. The last form puts the top level's number first: level 1 gets "%0:s.%1:s.", while level
// 2 gets "%0:s.%2:s." and so leaves out the level between.
void FillNumberedLevel(TVDListLevel &level, TRoundTripChoices &c, int32_t k) {
    static constexpr TVDListType types[] = {vdlstDecimal, vdlstLowerAlpha, vdlstUpperAlpha,
                                            vdlstLowerRoman, vdlstUpperRoman};
    level.SetListType(types[c.Below(5)]);
    const std::u16string own = u"%" + rtl::Utf8ToUtf16(std::to_string(k)) + u":s";
    switch (c.Below(3)) {
    case 0:
        level.SetFormatString(own + u".");
        break;
    case 1:
        level.SetFormatString(u"(" + own + u")");
        break;
    default:
        level.SetFormatString(k == 0 ? own + u"." : u"%0:s." + own + u".");
        break;
    }
    level.SetStartFrom(1 + c.Below(5));
    // Half of the levels lose vdloLevelReset while their other options stay as they were.
    if (c.Chance(50)) {
        level.SetOptions(level.GetOptions() - TVDListLevelOptions{vdloLevelReset});
    }
}

void FillLevel(TVDListLevel &level, TRoundTripChoices &c, int32_t k, gfx::TCustomImageList &images,
               bool pictures) {
    // Below(2) turns into case 2 or 3 for a picture list. In a text list 30 percent of the levels
    // become a bullet of case 0 or 1, and the constant 4 sends the others to the numbered default.
    switch (pictures ? 2 + c.Below(2) : (c.Chance(30) ? c.Below(2) : 4)) {
    case 0:
        level.SetListType(vdlstBullet); // the middle dot of a new level
        break;
    case 1:
        level.SetListType(vdlstUnicodeBullet);
        level.SetFormatStringW(c.Chance(50) ? u"\u2022" : u"\u2013");
        break;
    case 2: {
        level.SetListType(vdlstPicture);
        gfx::TPicture picture;
        auto bitmap = std::make_unique<gfx::TBitmap>(6, 6);
        bitmap->GetCanvas().GetBrush().SetColor(Colour(c));
        bitmap->GetCanvas().FillRect(rtl::Rect(0, 0, 6, 6));
        picture.SetGraphic(bitmap.get());
        level.SetPicture(&picture);
        break;
    }
    case 3:
        level.SetListType(c.Chance(50) ? vdlstImageList : vdlstImageListCounter);
        level.SetImageList(&images);
        // The index is fixed and takes no choice, so the caller's image list needs at least one
        // image.
        level.SetImageIndex(0);
        break;
    default:
        FillNumberedLevel(level, c, k);
        break;
    }
    // The text of level 0 starts at 20 to 29, of level 1 at 40 to 49, of level 2 at 60 to 69,
    // while the markers stand at 0 to 7, 10 to 17 and 20 to 27. So a marker's indent stays below
    // its text's, and deeper levels go further right.
    level.SetLeftIndent(20 * (k + 1) + c.Below(10));
    level.SetMarkerIndent(10 * k + c.Below(8));
    level.SetFirstIndent(c.Below(12));
    level.SetMarkerAlignment(TVDMarkerAlignment(c.Chance(80) ? 0 : 1 + c.Below(2)));
    // Without this the level keeps the marker font it was created with.
    if (c.Chance(20)) {
        gfx::TFont font;
        font.SetName(c.Chance(50) ? u"Arial" : u"Courier New");
        font.SetSize(8 + c.Below(6));
        font.SetColor(Colour(c));
        level.SetFont(&font);
    }
}

// A list's levels show text (bullets and numbers) or pictures, never both: RTF writes the
// pictures as pictures, whose markers then count no more (RoundTripLimits).
void AddLists(TVDStyle &sheet, TRoundTripChoices &c, gfx::TCustomImageList &images) {
    for (int32_t n = 1 + c.Below(3); n > 0; --n) {
        TVDListInfo &list = sheet.GetListStyles().Add();
        // Drawn once for the list and handed to each of its levels, which is what keeps text and
        // pictures from mixing in it.
        const bool pictures = c.Chance(25);
        // One to three levels, never none: Paragraph picks a level for its marker by their count.
        for (int32_t k = 0, levels = 1 + c.Below(3); k < levels; ++k) {
            FillLevel(list.GetLevels().Add(), c, k, images, pictures);
        }
    }
}

// The properties a template sets now and then, each to a value of its own or to the value a new
// style has (bold off, no indent, the automatic colour), which its base may set otherwise.
constexpr TVDFontInfoProperty kTemplateText[] = {
    vdfiFontName,       vdfiSize,          vdfiCharset,       vdfiBold,     vdfiItalic,
    vdfiUnderline,      vdfiStrikeout,     vdfiOverline,      vdfiAllCaps,  vdfiSubSuperScriptType,
    vdfiVShift,         vdfiColor,         vdfiBackColor,     vdfiJump,     vdfiHoverColor,
    vdfiHoverBackColor, vdfiProtection,    vdfiCharScale,     vdfiBiDiMode, vdfiCharSpacing,
    vdfiHidden,         vdfiUnderlineType, vdfiUnderlineColor};
// FillTemplate rolls for each entry separately and in this order. Properties that belong together
// can part, so a template may set vdpiLineSpacing and leave vdpiLineSpacingType to its base.
// Reordering the entries changes which choice falls to which property.
constexpr TVDParaInfoProperty kTemplatePara[] = {vdpiFirstIndent,
                                                 vdpiLeftIndent,
                                                 vdpiRightIndent,
                                                 vdpiSpaceBefore,
                                                 vdpiSpaceAfter,
                                                 vdpiAlignment,
                                                 vdpiLineSpacing,
                                                 vdpiLineSpacingType,
                                                 vdpiBackground_Color,
                                                 vdpiBorder_Color,
                                                 vdpiBorder_Style,
                                                 vdpiBorder_Width,
                                                 vdpiBorder_InternalWidth,
                                                 vdpiBorder_BO_Left,
                                                 vdpiBorder_BO_Top,
                                                 vdpiBorder_BO_Right,
                                                 vdpiBorder_BO_Bottom,
                                                 vdpiBorder_Vis_Left,
                                                 vdpiBorder_Vis_Top,
                                                 vdpiBorder_Vis_Right,
                                                 vdpiBorder_Vis_Bottom,
                                                 vdpiNoWrap,
                                                 vdpiKeepLinesTogether,
                                                 vdpiKeepWithNext,
                                                 vdpiWidowOrphanControl,
                                                 vdpiTabs,
                                                 vdpiBiDiMode,
                                                 vdpiOutlineLevel};

// Sets the chosen properties of the template from own (its values) or fresh (a new style's).
void FillTemplate(TVDStyleTemplate &t, TRoundTripChoices &c) {
    TFontInfo own(nullptr), fresh(nullptr);
    FillTextStyleLook(own, c);
    FillTextStyleLayout(own, c);
    FillTextStyleBehaviour(own, c);
    for (TVDFontInfoProperty p : kTemplateText) {
        // One roll decides both whether and from where: below 30 the value comes from own, from 30
        // to 44 from fresh, and from 45 up the property is not set. A roll of 37 on vdfiBold
        // therefore makes the template say "not bold" outright, which differs from saying nothing
        // when its base is bold.
        const int32_t roll = c.Below(100);
        if (roll < 45) {
            t.GetTextStyle().AssignSelectedProperties(roll < 30 ? own : fresh, {p});
            // Copying the value alone would not show that the template sets it, least of all for a
            // value taken from fresh; the set of valid properties records that.
            t.ValidTextProperties.Include(p);
        }
    }
    // A text template ends here with no paragraph properties and uses up no choices for them.
    if (t.GetKind() == vdstkText) {
        return;
    }
    TParaInfo ownPara(nullptr), freshPara(nullptr);
    FillParaStyleOfChoices(ownPara, c);
    for (TVDParaInfoProperty p : kTemplatePara) {
        const int32_t roll = c.Below(100);
        if (roll < 45) {
            t.GetParaStyle().AssignSelectedProperties(roll < 30 ? ownPara : freshPara, {p});
            t.ValidParaProperties.Include(p);
        }
    }
}

// How many templates a chain from t holds (t among them).
int32_t ChainLength(const TVDStyleTemplateCollection &templates, const TVDStyleTemplate &t) {
    int32_t length = 1;
    for (TVDStyleTemplateId id = t.GetParentId(); id > 0 && length < 10; ++length) {
        const TVDStyleTemplate *parent = templates.FindItemById(id);
        if (!parent || parent == &t) {
            break;
        }
        id = parent->GetParentId();
    }
    return length;
}

// Templates as a file gives them: "Normal" now and then, templates of every kind in chains up
// to three deep, a base that is missing or the template itself; then the sheet's styles refer
// to them and differ from them here and there.
void AddTemplates(TVDStyle &sheet, TRoundTripChoices &input) {
    // Templates take a thousand choices or so: they come from a sequence of their own that one
    // choice seeds, so that the document after them still has the input's.
    const std::vector<uint8_t> bytes = RoundTripSeedBytes(uint32_t(input.Below(65536)), 4096);
    TRoundTripChoices c(bytes);
    TVDStyleTemplateCollection made(nullptr);
    // Normal, when made, comes first and takes id 1. The loop below numbers by position, so ids
    // run from 1 without gaps in either case.
    if (c.Chance(50)) {
        TVDStyleTemplate &normal = made.Add();
        normal.SetIdForLoading(1);
        normal.SetName(u"Normal");
        FillTemplate(normal, c);
    }
    for (int32_t n = 1 + c.Below(6); n > 0; --n) {
        const int32_t index = made.GetCount();
        TVDStyleTemplate &t = made.Add();
        t.SetIdForLoading(index + 1);
        t.SetName(StyleName(c, u"Template ", index));
        t.SetKind(TVDStyleTemplateKind(c.Below(3)));
        FillTemplate(t, c);
        // Only templates made earlier qualify, so these choices alone cannot close a loop. Text
        // templates are based on text templates and the other two kinds on each other, and a base
        // whose chain already holds three is passed over, which keeps t's chain at three.
        std::vector<TVDStyleTemplateId> bases;
        for (int32_t i = 0; i < index; ++i) {
            const TVDStyleTemplate &b = made.GetItem(i);
            if ((b.GetKind() == vdstkText) == (t.GetKind() == vdstkText) &&
                ChainLength(made, b) < 3) {
                bases.push_back(b.GetId());
            }
        }
        // 5 percent get a missing base, 5 percent themselves, 70 percent one of the bases found
        // and 20 percent none. A roll from 10 to 79 with no base found also leaves the parent
        // unset. With at most seven templates the id 100 is never in use.
        const int32_t roll = c.Below(100);
        if (roll < 5) {
            t.SetParentId(100); // missing
        } else if (roll < 10) {
            t.SetParentId(t.GetId());
        } else if (roll < 80 && !bases.empty()) {
            t.SetParentId(bases[size_t(c.Below(int32_t(bases.size())))]);
        }
    }
    // From here on the templates are taken from the sheet's own collection and not from made, so
    // the ids given to the styles are those the sheet holds after loading.
    TVDStyleTemplateCollection &templates = sheet.GetStyleTemplates();
    templates.AssignLoaded(made);
    // Picks a template that suits a text or a paragraph style; one of the kind that is neither
    // vdstkText nor vdstkPara suits both. Returns null when none suits and in a quarter of the
    // other cases, which the loops below store as id -1.
    const auto pick = [&](bool text) -> TVDStyleTemplate * {
        std::vector<TVDStyleTemplate *> fit;
        for (int32_t i = 0; i < templates.GetCount(); ++i) {
            TVDStyleTemplate &t = templates.GetItem(i);
            if (text ? t.GetKind() != vdstkPara : t.GetKind() != vdstkText) {
                fit.push_back(&t);
            }
        }
        return fit.empty() || c.Chance(25) ? nullptr : fit[size_t(c.Below(int32_t(fit.size())))];
    };
    // The styles keep the values drawn for them earlier; only the reference to the template is
    // new. The update comes after the id and is called for styles without a template too, with
    // null.
    for (int32_t i = 0; i < sheet.GetTextStyles().GetCount(); ++i) {
        TFontInfo &t = sheet.GetTextStyles().GetItem(i);
        TVDStyleTemplate *templ = pick(true);
        t.SetStyleTemplateId(templ ? templ->GetId() : -1);
        TVDStyleTemplate::UpdateModifiedTextStyleProperties(templ, t, nullptr);
    }
    for (int32_t i = 0; i < sheet.GetParaStyles().GetCount(); ++i) {
        TParaInfo &p = sheet.GetParaStyles().GetItem(i);
        TVDStyleTemplate *templ = pick(false);
        p.SetStyleTemplateId(templ ? templ->GetId() : -1);
        TVDStyleTemplate::UpdateModifiedParaStyleProperties(templ, p);
    }
}

} // namespace

// Must run before the document is built, as TMaker picks text styles, paragraph styles and lists
// by their counts. AddTemplates comes last because it walks the styles that the first two calls
// have added.
void BuildRoundTripStyles(TVDStyle &sheet, TRoundTripChoices &choices,
                          gfx::TCustomImageList &images) {
    AddTextStyles(sheet, choices);
    AddParaStyles(sheet, choices);
    AddLists(sheet, choices, images);
    sheet.SetFootnotePageReset(choices.Chance(50));
    // The chance is drawn first, so it uses up its choice even when templates are switched off.
    if (choices.Chance(30) && choices.Constructs.Templates) {
        AddTemplates(sheet, choices);
    }
}

namespace {

// Makes the items of one document; a table's cells get makers of their own.
class TMaker {
public:
    // Keeps references to its arguments, which must outlive it. The names are shared with the
    // makers of table cells, so a link in a cell can lead to a checkpoint outside it and the other
    // way round.
    TMaker(TCustomVDData &doc, TRoundTripChoices &c, gfx::TCustomImageList &images,
           std::vector<std::u16string> &names)
        : FDoc(doc), C(c), FImages(images), FNames(names) {}

    void Fill(int32_t paragraphs, int32_t nesting);
    // No paragraph asks for a page break (cells, headers and footers).
    void LeaveOutPageBreaks() { FPageBreaks = false; }

private:
    TVDStyle &Sheet() { return *FDoc.GetVDStyle(); }
    // Gives an index that exists only if the sheet has styles: for an empty list Below returns 0
    // all the same.
    int32_t TextStyle() { return C.Below(Sheet().GetTextStyles().GetCount()); }
    int32_t ParaStyle() { return C.Below(Sheet().GetParaStyles().GetCount()); }
    bool IsJump(int32_t styleNo) { return Sheet().GetTextStyles().GetItem(styleNo).GetJump(); }
    std::u16string Target();
    void MaybeCheckpoint();
    void Add(std::unique_ptr<TCustomVDItemInfo> item, int32_t paraNo, const TVDTag &tag = {});
    void MaybeHide(TCustomVDItemInfo &item);
    void Run(int32_t paraNo);
    void Paragraph(int32_t nesting, bool top);
    void Extra(int32_t nesting);
    void Note(int32_t paraNo = -1);
    void Box();
    void Field();
    void Picture(bool hot);
    void Bullet();
    void Table(int32_t nesting);
    void FillCells(TVDTableItemInfo &table, int32_t nesting);
    void TableLook(TVDTableItemInfo &table);

    TCustomVDData &FDoc;
    TRoundTripChoices &C;
    gfx::TCustomImageList &FImages;
    std::vector<std::u16string> &FNames;
    bool FPageBreaks = true;
    int32_t FCellDepth = 0; // 1 in a table's cells, 2 in a nested table's
};

// A local target is "#" and a name already in FNames, so such links lead to checkpoints made
// before them, or to the one just put on the same run. With no names yet the target is one of the
// outside files, without a choice between the two sorts.
std::u16string TMaker::Target() {
    static constexpr const char16_t *files[] = {u"report.rtf", u"http://example.org/a%20b?x=1",
                                                u"папка/файл.html", u"file:///tmp/a b.txt"};
    if (!FNames.empty() && C.Chance(50)) {
        return u"#" + FNames[size_t(C.Below(int32_t(FNames.size())))];
    }
    return files[C.Below(4)];
}

// A named checkpoint on the next item, now and then, named of any characters.
void TMaker::MaybeCheckpoint() {
    if (!C.Chance(12)) {
        return;
    }
    std::u16string name;
    for (int32_t n = 1 + C.Below(4); n > 0; --n) {
        if (C.Chance(50)) {
            name += kNamePunctuation[C.Below(int32_t(std::size(kNamePunctuation)))];
        } else {
            name += kNameLetters[C.Below(int32_t(std::size(kNameLetters)))];
        }
    }
    // The count of names so far ends the name, so that equal pieces drawn at different times still
    // differ: "cp" gives "cp0" as the first name and "cp1" as the second.
    name += rtl::Utf8ToUtf16(std::to_string(FNames.size()));
    FNames.push_back(name);
    // The checkpoint belongs to the item added next, so callers must add that item right after
    // this call.
    FDoc.AddNamedCheckpointExTag(name, C.Chance(50), C.Chance(50) ? u"" : u"tag");
}

// A paraNo of 0 or more starts a paragraph in that style, and -1 continues the current one. The
// fields and the hidden flag are set first, because the item is moved into the document at the
// end.
void TMaker::Add(std::unique_ptr<TCustomVDItemInfo> item, int32_t paraNo, const TVDTag &tag) {
    item->ParaNo = paraNo;
    item->Tag = tag;
    MaybeHide(*item);
    FDoc.AddItem(u"", std::move(item));
}

// Now and then an item that is no text is hidden by its own flag, whatever its text style.
void TMaker::MaybeHide(TCustomVDItemInfo &item) {
    // The cast gives null for a text item, which then takes no choice. Tabs, breaks and tables do
    // not pass through Add, so their code calls this function itself.
    if (auto *other = ItemCast<TVDNonTextItemInfo>(&item);
        other && C.Chance(6) && C.Constructs.HiddenItems) {
        other->Hidden = true;
    }
}

// A run of text in any text style: a hyperlink's carries its target.
void TMaker::Run(int32_t paraNo) {
    // Comes before the text is added, so that the checkpoint falls on this run.
    MaybeCheckpoint();
    const int32_t styleNo = TextStyle();
    FDoc.AddNLTag(Words(C), styleNo, paraNo, IsJump(styleNo) ? Target() : u"");
}

// A note's mark of its own: signs, letters and digits that could go on a control word before
// them, RTF's own characters, a character beyond the basic plane. RTF writes it as text before
// the note, which the reader takes the mark from.
constexpr const char16_t *kNoteMarks[] = {u"*", u"\u2020", u"a", u"7",         u"Ж",
                                          u"{", u"\\",     u"-", u"\U0001F4A1"};

// A note numbered or with a mark of its own, whose text begins with its mark or (as another
// program's may) without it; paraNo >= 0 starts a paragraph with it, no text before its mark.
void TMaker::Note(int32_t paraNo) {
    const int32_t styleNo = TextStyle();
    const std::u16string text = u" " + Words(C);
    // Takes the common base class, so footnotes and endnotes get their text in the same way. The
    // text uses text and paragraph style 0, whatever style the mark has in the main text.
    auto fill = [&](TCustomVDNoteItemInfo &note) {
        TCustomVDData &doc = note.GetDocument();
        if (C.Chance(90)) {
            auto reference = std::make_unique<TVDNoteReferenceItemInfo>(&doc, 0);
            reference->ParaNo = 0;
            doc.AddItem(u"", std::move(reference));
            // The text goes on in the paragraph that the reference has begun, hence -1; without a
            // reference the text has to begin the paragraph itself, with 0.
            doc.AddNL(text, 0, -1);
        } else {
            doc.AddNL(text, 0, 0);
        }
        // Leaves out the last entry by shortening the range, so the mark beyond the basic plane
        // has to stay at the end of kNoteMarks, and any other such mark would need a larger cut.
        const int32_t marks =
            int32_t(std::size(kNoteMarks)) - (C.Constructs.MarksBeyondBMP ? 0 : 1);
        if (C.Chance(15)) {
            note.FormatString = kNoteMarks[C.Below(marks)];
        }
    };
    std::unique_ptr<TCustomVDNoteItemInfo> note;
    if (C.Chance(50)) {
        note = std::make_unique<TVDFootnoteItemInfo>(&FDoc, styleNo, 0, false);
    } else {
        note = std::make_unique<TVDEndnoteItemInfo>(&FDoc, styleNo, 0, false);
    }
    fill(*note);
    Add(std::move(note), paraNo);
}

// The box's own document gets a single paragraph in styles 0 before the box is moved into the main
// one.
void TMaker::Box() {
    std::unique_ptr<TCustomVDNoteItemInfo> box;
    if (C.Chance(50)) {
        box = std::make_unique<TVDSidenoteItemInfo>(&FDoc, TextStyle(), 0, false);
    } else {
        box = std::make_unique<TVDTextBoxItemInfo>(&FDoc, TextStyle(), 0, false);
    }
    box->GetDocument().AddNL(Words(C), 0, 0);
    Add(std::move(box), -1);
}

// A label or field in any text style: in a hyperlink's, it leads somewhere as text there does.
void TMaker::Field() {
    const int32_t styleNo = TextStyle();
    // The target travels as the item's tag, and outside a hyperlink style the tag is empty.
    const std::u16string target = IsJump(styleNo) ? Target() : u"";
    switch (C.Below(4)) {
    case 0:
        Add(std::make_unique<TVDLabelItemInfo>(&FDoc, styleNo, Words(C)), -1, target);
        break;
    case 1:
        Add(std::make_unique<TVDSeqItemInfo>(&FDoc, C.Chance(50) ? u"fig" : u"таблица",
                                             TVDSeqType(C.Below(5)), styleNo, 1 + C.Below(4),
                                             C.Chance(30)),
            -1, target);
        break;
    case 2:
        Add(std::make_unique<TVDPageNumberItemInfo>(&FDoc, TVDPageNumberType(C.Below(7)), styleNo),
            -1, target);
        break;
    default:
        Add(std::make_unique<TVDPageCountItemInfo>(&FDoc, TVDPageNumberType(C.Below(7)), styleNo),
            -1, target);
        break;
    }
}

// A bitmap, a metafile, a PNG or a JPEG image of a few pixels.
std::unique_ptr<gfx::TGraphic> MakePicture(TRoundTripChoices &c) {
    gfx::TBitmap bitmap;
    bitmap.SetPixelFormat(gfx::pf24bit);
    bitmap.SetSize(2 + c.Below(6), 2 + c.Below(6));
    const gfx::TColor colour = Colour(c);
    bitmap.GetCanvas().GetBrush().SetColor(colour);
    bitmap.GetCanvas().FillRect(rtl::Rect(0, 0, bitmap.GetWidth(), bitmap.GetHeight()));
    switch (c.Below(4)) {
    case 0: {
        auto metafile = std::make_unique<gfx::TMetafile>();
        metafile->SetWidth(bitmap.GetWidth());
        metafile->SetHeight(bitmap.GetHeight());
        // The canvas refers to the metafile object, not to the pointer that holds it. Returning
        // moves only the pointer, so the object is still alive when the canvas is destroyed after
        // it.
        gfx::TMetafileCanvas canvas(*metafile);
        canvas.GetBrush().SetColor(colour);
        canvas.Rectangle(0, 0, bitmap.GetWidth(), bitmap.GetHeight());
        return metafile;
    }
    case 1:
        return gfx::PngFromPixels(bitmap, false);
    case 2: {
        auto jpeg = std::make_unique<gfx::TJPEGImage>();
        jpeg->Assign(bitmap);
        return jpeg;
    }
    default:
        return std::make_unique<gfx::TBitmap>(bitmap);
    }
}

// A picture or a hot picture in any vertical alignment, now and then shown at a size of its own
// and with a border.
void TMaker::Picture(bool hot) {
    const TVDVAlign align = TVDVAlign(C.Below(3));
    std::unique_ptr<TVDGraphicItemInfo> item;
    if (hot) {
        item = std::make_unique<TVDHotGraphicItemInfo>(&FDoc, MakePicture(C), align);
    } else {
        item = std::make_unique<TVDGraphicItemInfo>(&FDoc, MakePicture(C), align);
    }
    // Width and height are drawn separately, from 4 to 43, so a picture may be shown out of
    // proportion. Otherwise both keep the values of a new item.
    if (C.Chance(25)) {
        item->ImageWidth = 4 + C.Below(40);
        item->ImageHeight = 4 + C.Below(40);
    }
    if (C.Chance(30)) {
        item->BorderWidth = 1 + C.Below(3);
        item->BorderColor = Colour(C);
    }
    Add(std::move(item), -1, hot ? Target() : TVDTag());
}

void TMaker::Bullet() {
    const int32_t image = C.Below(FImages.GetCount());
    if (C.Chance(50)) {
        Add(std::make_unique<TVDBulletItemInfo>(&FDoc, image, &FImages, vdvaBaseline), -1);
    } else {
        // The second image is drawn independently of the first and may be the same one.
        Add(std::make_unique<TVDHotspotItemInfo>(&FDoc, image, C.Below(FImages.GetCount()),
                                                 &FImages, vdvaBaseline),
            -1, Target());
    }
}

// What follows the first run of a paragraph: another run, a tab, a line break, or any item.
void TMaker::Extra(int32_t nesting) {
    const int32_t what = C.Below(100);
    if (what < 20) {
        Run(-1);
    } else if (what < 30) {
        FDoc.AddTab(TextStyle(), -1);
        MaybeHide(*FDoc.GetItem(FDoc.ItemCount() - 1));
    } else if (what < 40) {
        Run(-1);
        // Run has put its text at the end of the document, so the last item is the one that moves
        // to a new line without starting a paragraph.
        FDoc.GetItem(FDoc.ItemCount() - 1)->SetBR(true);
    } else if (what < 52) {
        Note();
    } else if (what < 58 && nesting >= 2) {
        Box(); // boxes stand in the main text only
    } else if (what < 72) {
        Field();
    } else if (what < 84) {
        Picture(C.Chance(30));
    } else {
        Bullet();
    }
}

// Of 100 kinds, 0 to 7 are tables, 8 to 11 breaks, 12 to 34 list paragraphs and the rest plain.
// Where no table may stand, its share falls through to the breaks: kind 5 right after a table adds
// a break, which then separates it from the next table.
void TMaker::Paragraph(int32_t nesting, bool top) {
    const int32_t kind = C.Below(100);
    const bool afterTable =
        FDoc.ItemCount() > 0 && FDoc.GetItem(FDoc.ItemCount() - 1)->StyleNo == StyleNoTable;
    if (nesting > 0 && kind < 8 && !afterTable) { // RoundTripLimits: adjacent tables
        Table(nesting);
        return;
    }
    if (kind < 12) {
        FDoc.AddBreakEx(1 + C.Below(3), TVDBreakStyle(C.Below(5)),
                        C.Chance(50) ? Colour(C) : gfx::clNone);
        MaybeHide(*FDoc.GetItem(FDoc.ItemCount() - 1));
        return;
    }
    const int32_t paraNo = ParaStyle();
    const bool list = kind < 35;
    if (list) {
        const int32_t listNo = C.Below(Sheet().GetListStyles().GetCount());
        const int32_t levels = Sheet().GetListStyles().GetItem(listNo).GetLevels().GetCount();
        // The marker starts the paragraph and carries its style, so the run after it continues
        // with -1.
        Add(std::make_unique<TVDMarkerItemInfo>(&FDoc, listNo, C.Below(levels), 1 + C.Below(9),
                                                C.Chance(20)),
            paraNo);
        Run(-1);
    } else if (C.Chance(5) && C.Constructs.NotesStartingParagraphs) {
        Note(paraNo);
        Run(-1);
    } else {
        Run(paraNo);
    }
    if (top && FPageBreaks && C.Chance(6)) {
        // In a list paragraph, or one that starts with a note, the last item is the run and not
        // the beginning. The flag belongs on the paragraph's first item, so that is looked up.
        FDoc.GetItem(FDoc.GetFirstParaItem(FDoc.ItemCount() - 1))->SetPageBreakBefore(true);
    }
    for (int32_t n = C.Below(4); n > 0; --n) {
        Extra(nesting);
    }
}

// The cells left after merging (merging joins the cells' items).
void TMaker::FillCells(TVDTableItemInfo &table, int32_t nesting) {
    for (int32_t r = 0; r < table.GetRowCount(); ++r) {
        for (int32_t col = 0; col < table.GetColCount(); ++col) {
            // A cell that was taken into its neighbour by merging is null and has nothing to fill.
            if (!table.GetCells(r, col)) {
                continue;
            }
            TVDTableCellData &cell = *table.GetCells(r, col);
            // Empties the cell first, so that it holds only what its own maker adds.
            cell.Clear();
            TMaker maker(cell, C, FImages, FNames);
            maker.LeaveOutPageBreaks();
            maker.FCellDepth = FCellDepth + 1;
            // Nesting ends the recursion: the main text has 2, a table's cells get 1 and may hold
            // a table, and that table's cells get 0, where Paragraph makes no more tables.
            maker.Fill(1 + C.Below(2), nesting - 1);
        }
    }
}

// Widths of every kind (automatic, absolute, percentage), backgrounds, borders with and without
// colour.
// A nested table has no absolute widths: one wider than its cell is narrowed to it when read
// from RTF, and once more on the next way (RoundTripLimits).
void TMaker::TableLook(TVDTableItemInfo &table) {
    const bool nested = FCellDepth > 0;
    // One number covers the three kinds: 0 is automatic, a positive one absolute (60 to 240) and a
    // negative one a percentage (-10 to -100). A choice of 7 in the last case gives -80. In a
    // nested table the absolute case turns into automatic.
    const auto width = [this, nested] {
        switch (C.Below(3)) {
        case 0:
            return 0;
        case 1:
            return nested ? 0 : 60 + 20 * C.Below(10);
        default:
            return -10 * (1 + C.Below(10));
        }
    };
    table.SetBestWidth(width());
    table.SetColor(vdtcColor, ColourOrNone(C, 20));
    table.SetBorderWidth(C.Below(3));
    table.SetCellBorderWidth(C.Below(3));
    table.SetBorderStyle(TVDTableBorderStyle(C.Below(5)));
    table.SetCellBorderStyle(TVDTableBorderStyle(C.Below(5)));
    for (TVDTableColorProperty p :
         {vdtcBorderColor, vdtcBorderLightColor, vdtcCellBorderColor, vdtcCellBorderLightColor}) {
        table.SetColor(p, C.Chance(50) ? Colour(C) : gfx::clWindowText);
    }
    table.SetCellPadding(C.Below(4));
    for (int32_t r = 0; r < table.GetRowCount(); ++r) {
        for (int32_t col = 0; col < table.GetColCount(); ++col) {
            if (TVDTableCellData *cell = table.GetCells(r, col)) {
                cell->SetBestWidth(width());
                cell->SetColor(ColourOrNone(C, 20));
                cell->SetBorderColor(ColourOrNone(C, 20));
                cell->SetVAlign(TVDCellVAlign(C.Below(3)));
                cell->SetVisibleBorders(TVDBooleanRect(C.Chance(80)));
            }
        }
    }
}

void TMaker::Table(int32_t nesting) {
    const int32_t rows = 1 + C.Below(3), cols = 1 + C.Below(3);
    auto table = TVDTableItemInfo::CreateEx(rows, cols, &FDoc);
    // The first merge joins the top two cells of the first column, the second the first two cells
    // of the last row. In a table of two rows both want the cell at row 1, column 0, so the second
    // question has to be asked after the first merge is done.
    if (rows > 1 && C.Chance(40) && table->CanMergeCells(0, 0, 1, 2, false)) {
        table->MergeCells(0, 0, 1, 2, false);
    }
    if (cols > 1 && C.Chance(40) && table->CanMergeCells(rows - 1, 0, 2, 1, false)) {
        table->MergeCells(rows - 1, 0, 2, 1, false);
    }
    // Filling has to follow merging, since it clears the cells that are left and skips those that
    // are gone.
    FillCells(*table, nesting);
    TableLook(*table);
    // Comes after the cells are filled and right before the table is added, so the checkpoint
    // falls on the table. Links inside its cells cannot name it, as its name is not in the list
    // yet when they are made.
    MaybeCheckpoint();
    table->ParaNo = ParaStyle();
    MaybeHide(*table);
    FDoc.AddItem(u"", std::move(table));
}

void TMaker::Fill(int32_t paragraphs, int32_t nesting) {
    // The first paragraph is made even if the choices have run out, so no document or cell stays
    // empty. After that the end of the input ends the document, instead of filling it up with
    // paragraphs made of zeros.
    for (int32_t i = 0; i < paragraphs && !(i > 0 && C.Exhausted()); ++i) {
        Paragraph(nesting, FPageBreaks);
    }
}

} // namespace

// Makes 1 to maxParagraphs paragraphs, fewer if the input ends earlier. The list of names lives
// for this call only, so local links stay within the one document. The sheet must have its styles
// and lists by then.
void BuildRoundTripDocument(TCustomVDData &doc, TRoundTripChoices &choices,
                            gfx::TCustomImageList &images, int32_t maxParagraphs) {
    std::vector<std::u16string> names;
    TMaker(doc, choices, images, names).Fill(1 + choices.Below(maxParagraphs), 2);
}

// Builds up to four paragraphs, with names apart from the main text's. The nesting of 2 is the
// same as there, so tables, nested tables and boxes may occur; only page breaks are ruled out.
void BuildRoundTripHeader(TCustomVDData &doc, TRoundTripChoices &choices,
                          gfx::TCustomImageList &images) {
    std::vector<std::u16string> names;
    TMaker maker(doc, choices, images, names);
    maker.LeaveOutPageBreaks();
    maker.Fill(1 + choices.Below(4), 2);
}

} // namespace vizivodu::test
