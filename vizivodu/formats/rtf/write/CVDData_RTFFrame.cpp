// The frame of an RTF document: header, font and colour tables, the simple style sheet, the
// list table with its overrides, headers and footers; the tables of a save.
#include "vizivodu/formats/rtf/write/VDRTFWriter_p.h"

#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/formats/common/VDFuncs_RTF.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Templates.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include "platform/gfx/Colors.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"

#include <cstdint>
#include <random>
#include <unordered_set>
#include <vector>

namespace vizivodu {

namespace {

// Gives every item of doc, cells' and notes' too, the text style its paragraph's template makes
// of its own (as laying it out does), so that the styles the items are written in are all in the
// sheet when the font and colour tables are made: a field's, resolved only as it was written,
// had no font in the table and came back in its template's.
void ResolveTemplateStyles(TCustomVDData *doc) {
    // A null document is accepted because WriteFrame passes its header slots unchecked, and they
    // may be empty.
    if (!doc || !doc->UseStyleTemplates()) {
        return;
    }
    doc->EnumItemsEx(
        [](TCustomVDData &data, int32_t &itemNo, void *&, bool &, bool &) {
            TCustomVDItemInfo &item = *data.GetItem(itemNo);
            if (item.IsText()) {
                // Called for its effect on the item and the style sheet; the returned style is not
                // needed here.
                data.GetActualStyle(item);
                return;
            }
            data.GetActualTextStyle(item);
            // A note's text is a document of its own, so it is entered by recursion, where its own
            // UseStyleTemplates is asked again.
            if (auto *note = dynamic_cast<TCustomVDNoteItemInfo *>(&item)) {
                ResolveTemplateStyles(&note->GetDocument());
            }
        },
        nullptr, 0);
}

// The list numbers of every list style (nine levels unless the list has exactly one).
int32_t RTFLevelCount(const TVDListInfo &list) {
    // A list without levels also gives 9, so WriteListTable checks the count before it asks for a
    // level. The single level goes with the \listsimple1 written there on the same test.
    return list.GetLevels().GetCount() == 1 ? 1 : 9;
}

int32_t LevelNumberFormat(TVDListType type) {
    switch (type) {
    case vdlstDecimal:
    case vdlstImageListCounter:
        return 0;
    case vdlstUpperRoman:
        return 1;
    case vdlstLowerRoman:
        return 2;
    case vdlstUpperAlpha:
        return 3;
    case vdlstLowerAlpha:
        return 4;
    case vdlstBullet:
    case vdlstPicture:
    case vdlstImageList:
    case vdlstUnicodeBullet:
        return 23;
    }
    // 255 is RTF's code for a level that shows no number. The switch has no default, which lets a
    // compiler warn about a list type not handled.
    return 255;
}

// The level (0 to 8) of a string placeholder at i ("%N:s", or "%s" taking nextArg), moving i to
// its last character; SIZE_MAX, i unmoved, for anything else.
size_t PlaceholderAt(const rtl::UnicodeString &format, size_t &i, size_t nextArg) {
    // A "%" at the very end has nothing after it and is left as plain text.
    if (format[i] != u'%' || i + 1 >= format.size()) {
        return SIZE_MAX;
    }
    // After "%8:s" the next argument would be 9, which RTF has no level for, so a bare "%s" there
    // is not a placeholder.
    if (format[i + 1] == u's' && nextArg <= 8) {
        ++i;
        return nextArg;
    }
    if (i + 3 < format.size() && format[i + 1] >= u'0' && format[i + 1] <= u'8' &&
        format[i + 2] == u':' && format[i + 3] == u's') {
        i += 3;
        // i already stands on the "s", so the digit is two back: "%2:s" at 0 moves i to 3 and
        // reads the "2" at 1.
        return size_t(format[i - 2] - u'0');
    }
    return SIZE_MAX;
}

std::string Hex2(size_t value) {
    // Only the low byte is written, so a value must be below 256 to come out whole: 11 gives \'0b.
    static constexpr char kDigits[] = "0123456789abcdef";
    return {'\\', '\'', kDigits[(value >> 4) & 15], kDigits[value & 15]};
}

// "\leveltext" and "\levelnumbers" of a numbered level: the placeholders of the format string,
// "%0:s" .. "%8:s" and "%s" (the argument after the last one, as formatting takes it; the RTF
// reader stores level 1 so), become "\'00" .. "\'08" in the text; their positions in the plain
// text are the numbers. "%%" is a "%".
void NumberedLevelText(const rtl::UnicodeString &format, TVDCodePage cp, bool fallback,
                       AnsiString &text, AnsiString &numbers) {
    // "%0:s.%1:s)" has a plain length of 4: its text becomes \'04\'00.\'01) and its numbers
    // \'01\'03. Positions count from 1 because the length byte comes before the text.
    AnsiString body;
    size_t plainLength = 0;
    rtl::UnicodeString literal;
    // Plain characters are gathered and encoded together. The length grows by the UTF-16 units
    // before encoding, since the escapes make body longer than the text it stands for.
    auto flush = [&] {
        body += UnicodeToRTF(literal, cp, fallback);
        plainLength += literal.size();
        literal.clear();
    };
    size_t nextArg = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const size_t arg = PlaceholderAt(format, i, nextArg);
        if (arg <= 8) {
            // The waiting text has to go out first, both to keep the order and to bring
            // plainLength up to date before the position is taken from it.
            flush();
            body += Hex2(arg);
            ++plainLength;
            numbers += Hex2(plainLength);
            // A bare "%s" continues from the last explicit level: in "%1:s.%s" the second
            // placeholder is level 2.
            nextArg = arg + 1;
        } else if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u'%') {
            literal += u'%';
            // Steps over the second "%", which would otherwise be read again as the start of a
            // placeholder.
            ++i;
        } else {
            literal += format[i];
        }
    }
    flush();
    // The length stands first in the text but is known only after the last flush.
    text = Hex2(plainLength) + body;
}

// The colours that each template defines.
void AddStyleTemplateColors(const TVDStyleTemplateCollection &templates,
                            TCustomVDRTFTables &rtfTables) {
    for (int32_t i = 0; i < templates.GetCount(); ++i) {
        const TVDStyleTemplate &t = templates.GetItem(i);
        const TVDSTFontInfo &text = t.GetTextStyle();
        const std::pair<TVDFontInfoProperty, gfx::TColor> textColors[] = {
            {vdfiColor, text.GetColor()},
            {vdfiBackColor, text.GetBackColor()},
            {vdfiHoverColor, text.GetHoverColor()},
            {vdfiHoverBackColor, text.GetHoverBackColor()},
            {vdfiUnderlineColor, text.GetUnderlineColor()},
            {vdfiHoverUnderlineColor, text.GetHoverUnderlineColor()}};
        for (const auto &[property, color] : textColors) {
            // A colour outside the valid set is not one the template defines, so it gets no entry
            // in the table on this template's account.
            if (t.ValidTextProperties.Contains(property)) {
                rtfTables.AddColor(color);
            }
        }
        const TVDSTParaInfo &para = t.GetParaStyle();
        // Whether or not the template draws a line of its own: the line may be its base's.
        if (t.ValidParaProperties.Contains(vdpiBorder_Color)) {
            rtfTables.AddColor(para.GetBorder().Color);
        }
        if (t.ValidParaProperties.Contains(vdpiBackground_Color)) {
            rtfTables.AddColor(para.GetBackground().Color);
        }
    }
}

} // namespace

// The fonts and colours of the list levels must be in rtfTables already; MakeFontTable and
// MakeRTFTables put them there.
AnsiString RTFMarkerFontWords(const gfx::TFont &font, const TVDStyle &vdStyle,
                              const TCustomVDRTFTables &rtfTables) {
    AnsiString s;
    const int32_t fontIndex = rtfTables.GetFontIndex(font.GetName(), font.GetCharset());
    // A font missing from the table gets no \f word, as a negative index would not be a valid one.
    if (fontIndex >= 0) {
        s += "\\f" + Num(fontIndex);
    }
    if (font.GetStyle().Contains(gfx::fsBold)) {
        s += "\\b";
    }
    if (font.GetStyle().Contains(gfx::fsItalic)) {
        s += "\\i";
    }
    if (font.GetStyle().Contains(gfx::fsUnderline)) {
        s += "\\ul";
    }
    if (font.GetStyle().Contains(gfx::fsStrikeOut)) {
        s += "\\strike";
    }
    // \fs counts half points, so size 10 is written as \fs20.
    s += "\\fs" + Num(font.GetSize() * 2);
    const TFontInfos &texts = vdStyle.GetTextStyles();
    const uint8_t charset0 = texts.GetCount() > 0 ? texts.GetItem(0).GetCharset() : 1;
    // The first text style's charset gives the document its \deflang in WriteFrame, so a language
    // word is needed only where the marker's charset differs from it. Charset 1 is the default one
    // and names no language.
    if (font.GetCharset() != 1 && font.GetCharset() != charset0 &&
        CharsetToLanguage(font.GetCharset()) != 0) {
        s += "\\lang" + Num(CharsetToLanguage(font.GetCharset()));
    }
    if (font.GetColor() != gfx::clWindowText) {
        s += "\\cf" + Num(rtfTables.GetColorIndex(font.GetColor()));
    }
    return s;
}

void TVDRTFDocWriter::WriteFontTable() {
    // The cast relies on the save's tables being a TVDRTFTables. An entry's place in the table is
    // its \f number, so the order here must be the one the indexes were taken from.
    const auto &tables = static_cast<const TVDRTFTables &>(*FSaving.RTFTables);
    const TVDRTFFontTable &fonts = tables.GetFontTable();
    RTFWrite(FStream, "{\\fonttbl");
    for (int32_t i = 0; i < fonts.Count(); ++i) {
        const TVDRTFFontTableItem &font = fonts.Get(i);
        AnsiString s = "{\\f" + Num(i) + "\\fnil";
        if (font.Charset != 1) {
            s += "\\fcharset" + Num(font.Charset);
        }
        // The space ends the control word before it; without it the font name would be read as
        // part of that word.
        s += " " + UnicodeToRTF(font.FontName, FStyle.GetDefCodePage(), FDuplicateUnicode) + ";}";
        RTFWrite(FStream, s);
    }
    RTFWrite(FStream, "}");
}

void TVDRTFDocWriter::WriteColorTable() {
    const auto &tables = static_cast<const TVDRTFTables &>(*FSaving.RTFTables);
    const TVDColorList &colors = tables.GetColorList();
    AnsiString s = "{\\colortbl;";
    // Entry 0 is the lone ";" written above, RTF's automatic colour, so the list's own entry 0 is
    // left out and the later indexes still match.
    for (int32_t i = 1; i < colors.GetCount(); ++i) {
        const uint32_t rgb = gfx::ColorToRGB(static_cast<gfx::TColor>(colors.Get(i)));
        // Red is in the lowest byte: 0xFF8000 gives \red0\green128\blue255.
        s += "\\red" + Num(rgb & 0xFF) + "\\green" + Num((rgb >> 8) & 0xFF) + "\\blue" +
             Num((rgb >> 16) & 0xFF) + ";";
    }
    RTFWrite(FStream, s + "}");
}

void TVDRTFDocWriter::WriteStyleSheet() {
    const TParaInfos &paras = FStyle.GetParaStyles();
    const TFontInfos &texts = FStyle.GetTextStyles();
    const TVDCodePage cp = FStyle.GetDefCodePage();
    RTFWrite(FStream, "{\\stylesheet");
    for (int32_t i = 0; i < paras.GetCount(); ++i) {
        // Only standard styles are listed, but each keeps its index as its number, so gaps in the
        // numbering are normal.
        if (paras.GetItem(i).GetStandard()) {
            RTFWrite(FStream, "{\\s" + Num(i));
            WriteParaFormatting(i, nullptr, true);
            RTFWrite(FStream,
                     UnicodeToRTF(paras.GetItem(i).GetStyleName(), cp, FDuplicateUnicode) + ";}");
        }
    }
    for (int32_t i = 0; i < texts.GetCount(); ++i) {
        if (texts.GetItem(i).GetStandard()) {
            // Paragraph and character styles share one range of numbers, so text styles come after
            // all paragraph styles: with 5 of those, text style 2 is \cs7.
            RTFWrite(FStream, "{\\*\\cs" + Num(i + paras.GetCount()));
            WriteCharFormatting(i, true);
            RTFWrite(FStream,
                     UnicodeToRTF(texts.GetItem(i).GetStyleName(), cp, FDuplicateUnicode) + ";}");
        }
    }
    RTFWrite(FStream, "}");
}

void TVDRTFDocWriter::WriteListLevel(int32_t listNo, TVDListLevel &level) {
    const int32_t nfc = LevelNumberFormat(level.GetListType());
    // \leveljc numbers left, centre and right 0, 1 and 2, while the marker alignment has the last
    // two the other way round. The alignment is used as an index and must stay within 0 to 2.
    static constexpr int32_t kJc[] = {0, 2, 1};
    // \fi is relative to \li, so a marker at 24 with a left indent of 48 gives a first line of -24
    // before conversion to twips. The tab stop is where the text after the marker begins.
    AnsiString s =
        "{\\listlevel\\levelnfc" + Num(nfc) + "\\leveljc" + Num(kJc[level.GetMarkerAlignment()]) +
        "\\li" + Num(FStyle.GetAsTwips(level.GetLeftIndent())) + "\\fi" +
        Num(FStyle.GetAsTwips(level.GetMarkerIndent() - level.GetLeftIndent())) +
        "\\jclisttab\\tx" + Num(FStyle.GetAsTwips(level.GetFirstIndent() + level.GetLeftIndent()));
    // Bullets too: a bullet shows no number, but the level's start comes back as it was.
    s += "\\levelstartat" + Num(level.GetStartFrom());
    if (level.GetOptions().Contains(vdloLegalStyleNumbering)) {
        s += "\\levellegal1";
    }
    // Restarting is RTF's default, so the word is written when the option is absent, not when it
    // is set.
    if (!level.GetOptions().Contains(vdloLevelReset)) {
        s += "\\levelnorestart1";
    }
    AnsiString text;
    AnsiString numbers;
    const TVDCodePage cp = FStyle.GetDefCodePage();
    switch (level.GetListType()) {
    case vdlstBullet:
    case vdlstUnicodeBullet: {
        const rtl::UnicodeString &format =
            level.GetListType() == vdlstBullet ? level.GetFormatString() : level.GetFormatStringW();
        // A bullet's string is taken literally, with no search for placeholders, so its
        // \levelnumbers group stays empty.
        text = Hex2(format.size()) + UnicodeToRTF(format, cp, FDuplicateUnicode);
        break;
    }
    case vdlstPicture:
    case vdlstImageList:
        // These markers are not text, so the level text is written with length 0.
        text = "\\'00";
        break;
    default:
        NumberedLevelText(level.GetFormatString(), cp, FDuplicateUnicode, text, numbers);
        break;
    }
    // Both groups are written for every kind of level, even when the second has nothing in it.
    s += "{\\leveltext" + text + ";}{\\levelnumbers" + numbers + ";}";
    if (level.UsesFont()) {
        s += RTFMarkerFontWords(level.GetFont(), FStyle, *FSaving.RTFTables);
    }
    RTFWrite(FStream, s);
    // Has to come before the closing brace, so that the extra data belongs to this level's group.
    WriteExtra(vd_rtfs_ListStyle, &level, listNo, level.GetIndex(), false);
    RTFWriteLine(FStream, "}");
}

void TVDRTFDocWriter::WriteListTable(TCustomVDData *const headers[6]) {
    const TVDListInfos &lists = FStyle.GetListStyles();
    // Without lists neither table is written. MakeRTFTables has then added no override counts, so
    // leaving before WriteListOverrides skips no conversion.
    if (lists.GetCount() == 0) {
        RTFWriteLine(FStream, "");
        return;
    }
    // A fixed seed: the same document writes the same bytes. Each list is written with its own
    // id, so that reading the file back and writing it again keeps the ids (and the bytes);
    // only an id another list already took is drawn anew.
    std::minstd_rand random(20061);
    // Holds list ids and template ids alike, so no drawn number repeats one already in use.
    std::unordered_set<int32_t> used;
    auto draw = [&] {
        for (;;) {
            // The generator yields 1 to 2147483646, so the value is positive and fits an int32_t.
            const auto id = static_cast<int32_t>(random() % 2147483647u);
            if (used.insert(id).second) {
                return id;
            }
        }
    };
    std::vector<int32_t> listIds;
    for (int32_t i = 0; i < lists.GetCount(); ++i) {
        const int32_t own = lists.GetItem(i).GetListID();
        // The first list with an id keeps it: ids 7, 7, 9 become 7, a drawn one, 9. All lists are
        // settled before a template id is drawn, so a template cannot take a list's own id.
        listIds.push_back(used.insert(own).second ? own : draw());
    }
    RTFWrite(FStream, "{\\*\\listtable");
    for (int32_t i = 0; i < lists.GetCount(); ++i) {
        TVDListInfo &list = lists.GetItem(i);
        AnsiString s = "{\\list\\listtemplateid" + Num(draw());
        if (list.GetLevels().GetCount() == 1) {
            s += "\\listsimple1";
        }
        RTFWrite(FStream, s);
        WriteExtra(vd_rtfs_ListStyle, &list, i, -1, false);
        RTFWriteLine(FStream, "");
        const int32_t count = list.GetLevels().GetCount();
        // RTF wants nine levels, so the last real one is repeated: a list of three writes 0, 1, 2
        // and then 2 six more times. The count test keeps an empty list from asking for level -1.
        for (int32_t k = 0; count > 0 && k < RTFLevelCount(list); ++k) {
            WriteListLevel(i, list.GetLevels().GetItem(std::min(k, count - 1)));
        }
        RTFWriteLine(FStream, "\\listid" + Num(listIds[size_t(i)]) + "}");
    }
    RTFWriteLine(FStream, "}");
    RTFWriteLine(FStream, "{\\*\\listoverridetable");
    WriteListOverrides(headers, listIds);
    RTFWriteLine(FStream, "}");
}

// On entry the counts say how many \ls numbers each list needs; on return they hold the first
// number of each list instead.
void TVDRTFDocWriter::WriteListOverrides(TCustomVDData *const headers[6],
                                         const std::vector<int32_t> &listIds) {
    TVDIntegerList &counts = *FSaving.ListOverrideOffsetsList1;
    int32_t ls = 0;
    // Headers come before the body, the order in which WriteFrame counts and saves them, so the
    // numbers given here follow the order the markers are written in.
    std::vector<TCustomVDData *> docs(headers, headers + 6);
    docs.push_back(&FData);
    for (int32_t i = 0; i < static_cast<int32_t>(listIds.size()); ++i) {
        const std::string id = Num(listIds[size_t(i)]);
        // The plain override comes first and takes the list's first number; markers without an
        // override of their own use it.
        RTFWrite(FStream,
                 "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + Num(++ls) + "}");
        // A count of 1 is the plain override alone, so the markers need not be searched.
        if (i >= counts.GetCount() || counts.Get(i) <= 1) {
            continue;
        }
        for (TCustomVDData *doc : docs) {
            TVDMarkerList *markers = doc ? doc->GetMarkers(false) : nullptr;
            for (int32_t m = 0; markers && m < markers->Count(); ++m) {
                const TVDMarkerItemInfo &marker = *markers->Get(m);
                if (marker.ListNo != i || !HasOwnRTFOverride(marker, FStyle)) {
                    continue;
                }
                AnsiString s = "{\\listoverride\\listid" + id + "\\listoverridecount" +
                               Num(RTFListLevel(marker) + 1);
                // The position of a \lfolevel is its level. A marker on level 2 gets a count of 3:
                // two empty groups, then the one with its start.
                for (int32_t k = 0; k < RTFListLevel(marker); ++k) {
                    s += "{\\lfolevel}";
                }
                s += "{\\lfolevel\\listoverridestartat\\levelstartat" + Num(marker.StartFrom) +
                     "}\\ls" + Num(++ls) + "}";
                RTFWrite(FStream, s);
            }
        }
    }
    // Counts of 1, 3, 2 become 1, 2, 5. This has to wait until the loop above is done, since that
    // still reads them as counts.
    int32_t first = 1;
    for (int32_t i = 0; i < counts.GetCount(); ++i) {
        const int32_t count = counts.Get(i);
        counts.Put(i, first);
        first += count;
    }
}

void TVDRTFDocWriter::WriteFrame(TCustomVDData *const headers[6], gfx::TColor color) {
    // Resolving may bring new text styles into the sheet, so it has to come before the font table
    // is built from those styles.
    ResolveTemplateStyles(&FData);
    for (int32_t i = 0; i < 6; ++i) {
        ResolveTemplateStyles(headers[i]);
    }
    FData.MakeFontTable(*FSaving.RTFTables, *FSaving.StyleToFont, &FStyleTemplateToFont);
    // This clears the colours and override counts, so it must run before the FillRTFTables calls,
    // which add what the items need.
    FData.MakeRTFTables(FSaving.RTFTables.get(), FSaving.ListOverrideOffsetsList1.get(), true);
    for (int32_t i = 0; i < 6; ++i) {
        if (headers[i]) {
            headers[i]->FillRTFTables(FSaving.RTFTables.get(),
                                      FSaving.ListOverrideOffsetsList1.get());
        }
    }
    // All tables are complete before the first byte is written, because the text written from here
    // on refers to fonts, colours and lists by index.
    FData.FillRTFTables(FSaving.RTFTables.get(), FSaving.ListOverrideOffsetsList1.get());
    if (color != gfx::clWindow) {
        FSaving.RTFTables->AddColor(color);
    }
    const TFontInfos &texts = FStyle.GetTextStyles();
    const uint16_t lang =
        CharsetToLanguage(texts.GetCount() > 0 ? texts.GetItem(0).GetCharset() : uint8_t{1});
    // Code page 0 stands for the system's ANSI page, which other readers cannot know.
    const TVDCodePage cp = FStyle.GetDefCodePage() == 0 ? rtl::GetACP() : FStyle.GetDefCodePage();
    RTFWrite(FStream, "{\\rtf1\\fbidis\\ansi\\ansicpg" + Num(cp) + "\\uc" +
                          Num(FDuplicateUnicode ? 1 : 0) + "\\deff0\\deflang" + Num(lang) +
                          "\\deflangfe" + Num(lang));
    if (FData.GetBiDiMode() == vdbdLeftToRight) {
        RTFWrite(FStream, "\\ltrdoc");
    } else if (FData.GetBiDiMode() == vdbdRightToLeft) {
        RTFWrite(FStream, "\\rtldoc");
    }
    // Footnote numbers restart on every page unless the sheet says otherwise; a reader takes
    // continuous numbering where the word is missing.
    if (FStyle.GetFootnotePageReset()) {
        RTFWrite(FStream, "\\ftnrstpg");
    }
    if (GetFirstEndnote(&FData, true)) {
        RTFWrite(FStream, "\\fet2{\\*\\aftnsep\\pard\\plain\\chftnsep "
                          "}{\\*\\aftnsepc\\pard\\plain\\chftnsepc}");
    }
    if (GetFirstFootnote(&FData, true)) {
        RTFWrite(
            FStream,
            "\\fet2{\\*\\ftnsep\\pard\\plain\\chftnsep }{\\*\\ftnsepc\\pard\\plain\\chftnsepc}");
    }
    // Stays false when no parameters are saved, so that the check before the headers can still add
    // \titlepg.
    bool titlePage = false;
    if (FData.GetRTFOptions().Contains(vdrtfSaveDocParameters)) {
        if (const TVDDocParameters *params = FData.GetDocParameters(false)) {
            params->SaveToRTF(FStream, false);
            titlePage = params->TitlePage;
        } else {
            // Sizes are in twips, 1440 to the inch: side margins of 1.25 inches, and 1 inch at top
            // and bottom.
            RTFWriteLine(FStream, "\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440"
                                  "\\margb1440");
        }
    }
    WriteFontTable();
    WriteColorTable();
    // With style templates in use they supply the style sheet, and the option for the simple one
    // is not looked at.
    if (FData.UseStyleTemplates()) {
        WriteTemplateStyleSheet();
    } else if (FData.GetRTFOptions().Contains(vdrtfSaveStyleSheet)) {
        WriteStyleSheet();
    }
    WriteListTable(headers);
    *FSaving.ListOverrideOffsetsList2 = *FSaving.ListOverrideOffsetsList1;
    // The order is that of the headers array, so slots 2 and 3 are the first-page pair tested
    // below.
    static constexpr const char *kDestinations[] = {"header",  "footer",  "headerf",
                                                    "footerf", "headerl", "footerl"};
    // A first-page header or footer shows only on a title page: without the word, page 1 printed
    // the running header in other programs.
    if ((headers[2] || headers[3]) && !titlePage) {
        RTFWrite(FStream, "\\titlepg");
    }
    for (int32_t i = 0; i < 6; ++i) {
        if (headers[i]) {
            RTFWrite(FStream, "{\\" + AnsiString(kDestinations[i]) + " ");
            // The headers share FSaving with the body, so their indexes refer to the tables just
            // written.
            headers[i]->SaveRTFToStream(FStream, false, FLevel, gfx::clNone, nullptr, FSaving,
                                        vdrtfdtHeaderFooter, false, false, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
            // A table ends its own last paragraph, as at the document's end: a paragraph end
            // after it came back as an empty paragraph.
            const int32_t count = headers[i]->ItemCount();
            const bool tableLast =
                count > 0 && headers[i]->GetItem(count - 1)->StyleNo == StyleNoTable;
            RTFWrite(FStream, tableLast ? "}" : "\\par}");
        }
    }
    // The group opened with \rtf1 is still open here, since the document's body belongs inside it.
    WriteExtra(vd_rtfs_Doc, nullptr, -1, -1, false);
    RTFWriteLine(FStream, "");
}

// ---- The tables of a save ----

void TCustomVDData::MakeFontTable(TCustomVDRTFTables &rtfTables, TVDIntegerList &styleToFont,
                                  TVDIntegerList *styleTemplateToFont) {
    rtfTables.ClearFonts();
    styleToFont.Clear();
    const TVDStyle &style = *GetVDStyle();
    const TFontInfos &texts = style.GetTextStyles();
    for (int32_t i = 0; i < texts.GetCount(); ++i) {
        // One entry is added for each text style, so a style's index finds its font directly.
        styleToFont.Add(rtfTables.AddFontFromStyle(texts.GetItem(i)));
    }
    if (styleTemplateToFont && UseStyleTemplates()) {
        styleTemplateToFont->Clear();
        const TVDStyleTemplateCollection &templates = style.GetStyleTemplates();
        const TVDTemplateChains chains(templates);
        for (int32_t i = 0; i < templates.GetCount(); ++i) {
            const TVDStyleTemplate &t = templates.GetItem(i);
            // A root paragraph template always names a font: the one its paragraphs fall
            // back to. A font is named with the charset the template shows: one it takes from
            // its base was written as the default charset, which came back as its own.
            const bool named = t.ValidTextProperties.Contains(vdfiFontName) ||
                               t.ValidTextProperties.Contains(vdfiCharset) ||
                               (!t.GetParent() && t.GetKind() != vdstkText);
            TFontInfo shown(nullptr);
            if (named) {
                // The font is looked up through the template's bases, so a template that states
                // only a charset is still written with the name it inherits.
                chains.CharFormatting(i, shown);
            }
            // A template that names no font adds -1 rather than nothing, which keeps the list in
            // step with the template indexes.
            styleTemplateToFont->Add(
                named ? rtfTables.AddFont(shown.GetFontName(), shown.GetCharset()) : -1);
        }
    }
    const TVDListInfos &lists = style.GetListStyles();
    for (int32_t i = 0; i < lists.GetCount(); ++i) {
        const TVDListLevelCollection &levels = lists.GetItem(i).GetLevels();
        for (int32_t k = 0; k < levels.GetCount(); ++k) {
            if (levels.GetItem(k).UsesFont()) {
                const gfx::TFont &font = levels.GetItem(k).GetFont();
                // The returned index is not kept: RTFMarkerFontWords finds the font again by name
                // and charset.
                rtfTables.AddFont(font.GetName(), font.GetCharset());
            }
        }
    }
}

void TCustomVDData::MakeRTFTables(TCustomVDRTFTables *rtfTables,
                                  TVDIntegerList *listOverrideCountList, bool addDefColors) {
    // Either pointer may be null, in which case that half of the work is left out.
    if (listOverrideCountList) {
        listOverrideCountList->Clear();
    }
    const TVDStyle &style = *GetVDStyle();
    if (rtfTables) {
        rtfTables->ClearColors();
        // The default text colour goes in first, to take the place that WriteColorTable writes as
        // the automatic colour. RTFMarkerFontWords relies on this when it leaves out \cf for it.
        if (addDefColors) {
            rtfTables->AddColor(gfx::clWindowText);
        }
        const TFontInfos &texts = style.GetTextStyles();
        for (int32_t i = 0; i < texts.GetCount(); ++i) {
            const TFontInfo &t = texts.GetItem(i);
            for (gfx::TColor c :
                 {t.GetColor(), t.GetBackColor(), t.GetHoverColor(), t.GetHoverBackColor(),
                  t.GetUnderlineColor(), t.GetHoverUnderlineColor()}) {
                rtfTables->AddColor(c);
            }
        }
        const TParaInfos &paras = style.GetParaStyles();
        for (int32_t i = 0; i < paras.GetCount(); ++i) {
            const TParaInfo &p = paras.GetItem(i);
            // A paragraph style's border colour matters only if a line is drawn; unlike a
            // template, the style has no base whose line could use it.
            if (p.GetBorder().Style != vdbNone) {
                rtfTables->AddColor(p.GetBorder().Color);
            }
            rtfTables->AddColor(p.GetBackground().Color);
        }
        if (UseStyleTemplates()) {
            AddStyleTemplateColors(style.GetStyleTemplates(), *rtfTables);
        }
    }
    const TVDListInfos &lists = style.GetListStyles();
    for (int32_t i = 0; i < lists.GetCount(); ++i) {
        if (listOverrideCountList) {
            // Each list starts at 1 for its plain override; items with overrides of their own can
            // raise the count later.
            listOverrideCountList->Add(1);
        }
        const TVDListLevelCollection &levels = lists.GetItem(i).GetLevels();
        for (int32_t k = 0; rtfTables && k < levels.GetCount(); ++k) {
            if (levels.GetItem(k).UsesFont()) {
                rtfTables->AddColor(levels.GetItem(k).GetFont().GetColor());
            }
        }
    }
}

void TCustomVDData::FillRTFTables(TCustomVDRTFTables *rtfTables,
                                  TVDIntegerList *listOverrideCountList) {
    for (int32_t i = 0; i < ItemCount(); ++i) {
        TCustomVDItemInfo *item = GetItem(i);
        // Text items are passed over because their colours and fonts come from text styles, which
        // the Make methods have already entered.
        if (!item->IsText()) {
            item->FillRTFTables(rtfTables, listOverrideCountList, this);
        }
    }
}

} // namespace vizivodu
