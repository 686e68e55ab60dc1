// RTF lists into list styles and list markers: the list table's lists mapped to list styles
// (an equal style reused, else a new one), old-style paragraph numbering matched or added per
// level, the marker placed before a numbered paragraph and completed once its formatting is
// final.
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "vizivodu/base/VDOptions.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/StrUtils.h"

#include <algorithm>
#include <unordered_set>

namespace vizivodu {

namespace {

// Any kind without a case of its own, rtf_pn_Default included, ends as decimal, so an unknown
// numbering still shows numbers.
TVDListType ListTypeOf(TVDRTFParaListType type) {
    switch (type) {
    case rtf_pn_LowerLetter:
        return vdlstLowerAlpha;
    case rtf_pn_UpperLetter:
        return vdlstUpperAlpha;
    case rtf_pn_LowerRoman:
        return vdlstLowerRoman;
    case rtf_pn_UpperRoman:
        return vdlstUpperRoman;
    case rtf_pn_Bullet:
        return vdlstBullet;
    default:
        return vdlstDecimal;
    }
}

// A literal "%" in a number's text would be read as a placeholder: it is doubled.
rtl::UnicodeString EscapePercent(const rtl::UnicodeString &s) {
    rtl::UnicodeString result;
    for (char16_t c : s) {
        result.push_back(c);
        if (c == u'%') {
            result.push_back(u'%');
        }
    }
    return result;
}

// True for an empty string too, so a bullet level with no text stays a plain vdlstBullet and is
// not turned into a Unicode bullet.
bool IsAscii(const rtl::UnicodeString &s) {
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 0x80; });
}

} // namespace

// What a list style's level must hold to stand for an RTF list level (or for old-style
// numbering): the values a new level gets, and the second accepted form of the format.
struct TRTFExpectedLevel {
    TVDListType Type = vdlstDecimal;
    // AltFormat differs from Format only in how the number of level 0 is written, "%0:s" against
    // "%s". It serves comparison alone: AssignTo writes Format. FormatW is filled for Unicode
    // bullets, whose Format stays empty.
    rtl::UnicodeString Format, AltFormat, FormatW;
    TVDMarkerAlignment Alignment = vdmaLeft;
    // Left and Marker are measured from the same origin, while First is relative to Left. All
    // three are already in the style's units, not in twips.
    TVDStyleLength Left = 0, Marker = 0, First = 0;
    int32_t Start = 1;
    // NoRestart is the inverse of the option vdloLevelReset, so both AssignTo and ListMatches have
    // to turn it round.
    bool NoRestart = false, Legal = false;
    rtl::UnicodeString FontName;
    gfx::TFontCharset Charset = 1;
    gfx::TFontStyles FontStyle;
    TColor FontColor = gfx::clWindowText;
    int32_t FontSize = 8;
    // While this is false, FontName and Charset hold only defaults: AssignTo leaves the level's
    // own name and charset alone, and FontMatches ignores the name.
    bool HasFontName = false;

    void AssignTo(TVDListLevel &level) const;
    bool FontMatches(TVDListLevel &level) const;
    bool FormatMatches(const TVDListLevel &level) const;
};

// Writes every expected value to a level, normally one just added. A property compared in
// ListMatches should be written here as well, or a list style made by one read would not be
// recognised by the next.
void TRTFExpectedLevel::AssignTo(TVDListLevel &level) const {
    level.SetListType(Type);
    level.SetFormatString(Format);
    level.SetFormatStringW(FormatW);
    level.SetMarkerAlignment(Alignment);
    TVDMarkerFont &font = level.GetFont();
    if (HasFontName) {
        font.SetName(FontName);
        font.SetCharset(Charset);
    }
    font.SetStyle(FontStyle);
    font.SetColor(FontColor);
    font.SetSize(FontSize);
    level.SetLeftIndent(Left);
    level.SetMarkerIndent(Marker);
    level.SetFirstIndent(First);
    level.SetStartFrom(Start);
    // The options are read, changed and written back, so that options other than these two keep
    // the values the level already had.
    TVDListLevelOptions options = level.GetOptions();
    options.Set(vdloLevelReset, !NoRestart);
    options.Set(vdloLegalStyleNumbering, Legal);
    level.SetOptions(options);
}

// The charset is not compared, and the name is compared without regard to case. A level that
// differs in charset alone is therefore still reused.
bool TRTFExpectedLevel::FontMatches(TVDListLevel &level) const {
    TVDMarkerFont &font = level.GetFont();
    return font.GetStyle() == FontStyle && font.GetColor() == FontColor &&
           font.GetSize() == FontSize && (!HasFontName || rtl::SameText(font.GetName(), FontName));
}

bool TRTFExpectedLevel::FormatMatches(const TVDListLevel &level) const {
    // A Unicode bullet keeps its text in the wide string alone; its narrow format is empty and
    // would tell nothing apart.
    if (Type == vdlstUnicodeBullet) {
        return level.GetFormatStringW() == FormatW;
    }
    return level.GetFormatString() == Format || level.GetFormatString() == AltFormat;
}

// A negative index means the first font of the table. An index past the end, or an empty table,
// leaves HasFontName false, so the name plays no part in matching or assigning.
void TVDRTFReaderProperties::SetExpectedFont(TRTFExpectedLevel &e, int32_t fontIndex) const {
    const TVDRTFFontList &fonts = FReader->FontTable();
    const int32_t index = fontIndex < 0 ? 0 : fontIndex;
    if (index < fonts.Count()) {
        e.HasFontName = true;
        e.FontName = fonts[index].Name;
        e.Charset = fonts[index].Charset;
    }
}

// Translates one level of the RTF list table into list style terms. ListMatches compares the
// result with existing levels, while MapWord97Lists and AddMissingLevels assign it to new ones, so
// matching and creating follow the same rules.
TRTFExpectedLevel TVDRTFReaderProperties::ExpectedWord97Level(const TVDRTFListLevel97 &src) const {
    TRTFExpectedLevel e;
    e.Type = ListTypeOf(src.FListType);
    // The first character of an RTF level text is its length, not text, and is dropped. A text of
    // one character or none thus gives an empty format.
    const rtl::UnicodeString text = src.FText.size() > 1 ? src.FText.substr(1) : u"";
    rtl::UnicodeString format, alt;
    for (char16_t c : text) {
        // Characters 0 to 9 stand for the number of the list level with that index. The text 0,
        // ".", 1 becomes "%s.%1:s" in format and "%0:s.%1:s" in alt; both put the same numbers in
        // the same places.
        if (c <= 9) {
            format += c == 0 ? u"%s" : u"%" + rtl::IntToStr(c) + u":s";
            alt += u"%" + rtl::IntToStr(c) + u":s";
        } else {
            format += EscapePercent(rtl::UnicodeString(1, c));
            alt += EscapePercent(rtl::UnicodeString(1, c));
        }
    }
    e.Format = format;
    e.AltFormat = alt;
    SetExpectedFont(e, src.FFontIndex);
    // Only bullets with characters outside ASCII need this step. A single character from the
    // private range of a symbol font goes down to its one-byte code, such as 0xF0B7 to 0xB7, and
    // stays a plain bullet. Everything else becomes a Unicode bullet.
    if (e.Type == vdlstBullet && !IsAscii(text)) {
        const TVDRTFFontList &fonts = FReader->FontTable();
        // Zero lies outside both ranges below, so a text of several characters falls through to
        // the Unicode bullet.
        const char16_t c = text.size() == 1 ? text[0] : 0;
        if ((c >= 0xF0A1 && c <= 0xF0FE && fonts.IsSymbolFont(src.FFontIndex)) ||
            (c >= 0xF021 && c <= 0xF0FF && fonts.IsNamed(src.FFontIndex, u"Wingdings"))) {
            e.Format = e.AltFormat = rtl::UnicodeString(1, char16_t(c - 0xF000));
        } else {
            e.Type = vdlstUnicodeBullet;
            e.FormatW = IsSymbolFontOf(src.FFontIndex, {}) ? text : SymbolSignsAsUnicode(text);
            e.Format = e.AltFormat = u"";
        }
    }
    e.Alignment = TVDMarkerAlignment(src.FAlignment == rtf_al_Right    ? vdmaRight
                                     : src.FAlignment == rtf_al_Center ? vdmaCenter
                                                                       : vdmaLeft);
    e.FontStyle = src.FFontStyle;
    e.FontColor = src.FColor;
    e.FontSize = src.FFontSize;
    e.Left = FVDStyle->TwipsToUnits(src.FLeftIndentTw);
    // The first indent is relative to the left one, often negative. With 720 twips left and -360
    // first, the marker stands at 360.
    e.Marker = FVDStyle->TwipsToUnits(src.FFirstIndentTw) + e.Left;
    // A tab position of -1000 gives a first indent of 0. Otherwise the tab is made relative to the
    // left indent: a tab at 1080 twips with 720 left gives 360.
    e.First = src.FTabPosTw == -1000 ? 0 : FVDStyle->TwipsToUnits(src.FTabPosTw) - e.Left;
    e.Start = src.FStart;
    e.NoRestart = src.FNoRestart;
    e.Legal = src.FLegal;
    return e;
}

bool TVDRTFReaderProperties::ListMatches(TVDListInfo &style, TVDRTFList97 &list) const {
    TVDListLevelCollection &levels = style.GetLevels();
    // A style with more levels than the RTF list can still match: the surplus levels are not
    // compared. One with fewer cannot, since a paragraph might use a level it lacks.
    if (levels.GetCount() < list.Count()) {
        return false;
    }
    for (int32_t i = 0; i < list.Count(); ++i) {
        const TRTFExpectedLevel e = ExpectedWord97Level(*list.Get(i));
        TVDListLevel &level = levels.GetItem(i);
        const TVDListLevelOptions options = level.GetOptions();
        if (level.GetListType() != e.Type || level.GetStartFrom() != e.Start ||
            level.GetMarkerAlignment() != e.Alignment || level.GetLeftIndent() != e.Left ||
            level.GetMarkerIndent() != e.Marker || level.GetFirstIndent() != e.First ||
            options.Contains(vdloLevelReset) == e.NoRestart ||
            options.Contains(vdloLegalStyleNumbering) != e.Legal || !e.FontMatches(level) ||
            !e.FormatMatches(level)) {
            return false;
        }
    }
    return true;
}

// True only if the list has levels and not one of them shows a number. An empty list gives false.
bool TVDRTFReaderProperties::IsNumberless(TVDRTFList97 &list) {
    for (int32_t l = 0; l < list.Count(); ++l) {
        if (!list.Get(l)->FNoNumber) {
            return false;
        }
    }
    return list.Count() > 0;
}

// Follows the paragraph's override index to a list and then to the level. The result is null as
// soon as one index is out of range, so callers must test it.
const TVDRTFListLevel97 *
TVDRTFReaderProperties::ParagraphListLevel(const TVDRTFParaProperties &pp) const {
    TVDRTFListOverrideTable97 &overrides = FReader->ListOverrideTable();
    if (pp.FListOverrideIndex < 0 || pp.FListOverrideIndex >= overrides.Count()) {
        return nullptr;
    }
    const int32_t listIndex = overrides.Get(pp.FListOverrideIndex).FListIndex;
    TVDRTFListTable97 &lists = FReader->ListTable();
    if (listIndex < 0 || listIndex >= lists.Count()) {
        return nullptr;
    }
    TVDRTFList97 &list = lists.Get(listIndex);
    return pp.FListLevel < list.Count() ? list.Get(pp.FListLevel) : nullptr;
}

// Each value of FHFType has its own map. List style numbers found for one kind of text are not
// used for another.
TVDRTFReaderProperties::TRTFListMap &TVDRTFReaderProperties::CurrentListMap() {
    return FListTableMaps[size_t(FHFType)];
}

// Fills the map from list table index to list style index. Each RTF list pushes exactly one entry,
// -1 included, because InsertWord97ListMarker looks entries up by the list's position; a list
// passed over without a push would shift all that follow.
void TVDRTFReaderProperties::MapWord97Lists() {
    TRTFListMap &map = CurrentListMap();
    map.Made = true;
    TVDListInfos &styles = FVDStyle->GetListStyles();
    // Taken before any style is added: from this index on, the styles come from this read, and
    // UpdateWord97Marker may change their levels.
    map.CountBefore = styles.GetCount();
    TVDRTFListTable97 &lists = FReader->ListTable();
    // Covers the styles present at the start and no later ones. With the marks set below, no two
    // RTF lists of one map share a style through matching: two identical lists get two styles, and
    // their numberings stay apart.
    std::vector<bool> taken(size_t(styles.GetCount()), false);
    // A new list style keeps the file's list id (a positive one that no list style of the sheet
    // has yet), so that a document read and saved again, in any format, keeps its bytes.
    std::unordered_set<int32_t> ids;
    for (int32_t s = 0; s < styles.GetCount(); ++s) {
        ids.insert(styles.GetItem(s).GetListID());
    }
    for (int32_t i = 0; i < lists.Count(); ++i) {
        TVDRTFList97 &list = lists.Get(i);
        if (IsNumberless(list)) {
            map.Map.push_back(-1); // its paragraphs get no marker
            continue;
        }
        int32_t found = -1;
        for (int32_t s = 0; s < int32_t(taken.size()) && found < 0; ++s) {
            if (!taken[size_t(s)] && ListMatches(styles.GetItem(s), list)) {
                found = s;
            }
        }
        if (found >= 0) {
            taken[size_t(found)] = true;
        } else {
            TVDListInfo &style = styles.Add();
            style.SetStandard(false);
            // The insert both tests and reserves the id. If two lists of the file carry the same
            // id, the first keeps it and the second stays with what Add gave it.
            if (list.FId > 0 && ids.insert(list.FId).second) {
                style.SetListID(list.FId);
            }
            for (int32_t l = 0; l < list.Count(); ++l) {
                ExpectedWord97Level(*list.Get(l)).AssignTo(style.GetLevels().Add());
            }
            found = styles.GetCount() - 1;
            // Called once the levels are filled in, so the document is told of a complete style.
            FCurrentVDData->AfterAddStyle(style);
        }
        map.Map.push_back(found);
    }
}

// Returns true if a marker was placed before the paragraph. The marker is provisional:
// ReaderUpdateMarker completes it later, when the paragraph's properties are final.
bool TVDRTFReaderProperties::InsertListMarker(int32_t paraNo) {
    if (FParaStyleMode != vdrsAddIfNeeded) {
        return false;
    }
    const TVDRTFParaProperties &pp = FReader->Para();
    // A paragraph without old-style numbering ends the run. The next numbered one then finds no
    // noted list for its level and starts its numbering anew.
    if (!pp.HasMarker()) {
        FLevelToListNo.clear();
    }
    if (pp.FListOverrideIndex >= 0) {
        // The lists are mapped when the first listed paragraph of this kind of text arrives. This
        // must come before InsertWord97ListMarker, which reads the map.
        if (!CurrentListMap().Made) {
            MapWord97Lists();
        }
        // A level without a number leaves its paragraph a plain one, as other programs show it:
        // a heading of LibreOffice's outline is no list item.
        if (const TVDRTFListLevel97 *level = ParagraphListLevel(pp); level && level->FNoNumber) {
            return false;
        }
        InsertWord97ListMarker(paraNo);
        return true;
    }
    if (!pp.HasMarker() || pp.FMarkerProps->FLevel <= 0 || pp.FMarkerProps->FLevel > 11) {
        return false;
    }
    // One entry for each of the levels 1 to 11, held at index level - 1; -1 means no list has been
    // noted yet.
    if (FLevelToListNo.empty()) {
        FLevelToListNo.assign(11, -1);
    }
    const TVDRTFMarkerProperties &mp = *pp.FMarkerProps;
    const bool noted = FLevelToListNo[size_t(mp.FLevel - 1)] >= 0;
    // The paragraph keeps its own first indent: the list's level is chosen to fit it.
    FLastMarkerFirstIndent = FVDStyle->TwipsToUnits(pp.FFirstIndentTw);
    // List and level stay -1 until ReaderUpdateMarker finds the list style. Only the first marker
    // of a level in a run resets the count to mp.FStart; later ones, with the level noted,
    // continue it.
    auto marker = std::make_unique<TVDMarkerItemInfo>(FCurrentVDData, -1, -1, mp.FStart, !noted);
    PlaceMarker(std::move(marker), paraNo, false);
    return true;
}

// Links the paragraph to its mapped list style. The list number stays -1 if the override or its
// list is out of range, or if the list is numberless.
void TVDRTFReaderProperties::InsertWord97ListMarker(int32_t paraNo) {
    const TVDRTFParaProperties &pp = FReader->Para();
    const int32_t level = pp.FListLevel;
    int32_t start = 1;
    bool reset = false;
    int32_t listNo = -1;
    TVDRTFListOverrideTable97 &overrides = FReader->ListOverrideTable();
    if (pp.FListOverrideIndex < overrides.Count()) {
        TVDRTFListOverride97 &lo = overrides.Get(pp.FListOverrideIndex);
        if (level < lo.Count() && !lo.Get(level).Used) {
            // Only the first paragraph that meets an overridden level restarts it.
            TVDRTFListOverrideLevel97 &ol = lo.Get(level);
            // With a start override of 5, the first paragraph at this level gets start 5 and a
            // reset. Those after it get start 1 without a reset and so go on counting.
            start = ol.FStart;
            reset = ol.FUseStart;
            ol.Used = true;
        }
        const std::vector<int32_t> &map = CurrentListMap().Map;
        if (lo.FListIndex >= 0 && lo.FListIndex < int32_t(map.size())) {
            listNo = map[size_t(lo.FListIndex)];
        }
    }
    const TVDListLevel *info = GetListLevelInfo(FVDStyle, listNo, level);
    // The style's first indent counts only if the style really has this level; otherwise the
    // indent is 0.
    const bool exact =
        listNo >= 0 && level < FVDStyle->GetListStyles().GetItem(listNo).GetLevels().GetCount();
    FLastMarkerFirstIndent = info && exact ? info->GetFirstIndent() : 0;
    PlaceMarker(std::make_unique<TVDMarkerItemInfo>(FCurrentVDData, listNo, level, start, reset),
                paraNo, true);
}

void TVDRTFReaderProperties::PlaceMarker(std::unique_ptr<TVDMarkerItemInfo> marker, int32_t paraNo,
                                         bool word97) {
    // The fields are set before the marker is moved into the document. The paragraph style number
    // is provisional and may be replaced in UpdateParagraphStyle.
    marker->ParaNo = paraNo;
    marker->BeforeLoading(vdlfRTF);
    InsertRTFItem({}, std::move(marker), rtf_ts_NewPara);
    // Tells ReaderUpdateMarker which of its two ways completes this marker.
    FIsLastMarkerWord97 = word97;
}

// Turns the bytes of old-style marker text into characters. Symbol fonts bypass the code page,
// which would map their bytes to unrelated letters.
rtl::UnicodeString TVDRTFReaderProperties::MarkerText(const TVDAnsiString &text,
                                                      int32_t fontIndex) const {
    const TVDRTFFontList &fonts = FReader->FontTable();
    if (fonts.IsSymbolFont(fontIndex) ||
        (fontIndex >= 0 && fontIndex < fonts.Count() && fonts[fontIndex].Charset == 2)) {
        // A symbol font's bytes are its character codes.
        rtl::UnicodeString result;
        for (char c : text) {
            // The cast to uint8_t comes first because char may be signed: the byte 0xB7 would
            // otherwise widen to 0xFFB7.
            result.push_back(char16_t(uint8_t(c)));
        }
        return result;
    }
    return FReader->AnsiToUnicode(text, FReader->GetCurrentCodePage());
}

// The counterpart of ExpectedWord97Level for old-style numbering. It needs the current paragraph
// as well as the marker properties, because the marker's place depends on the paragraph's indents.
TRTFExpectedLevel TVDRTFReaderProperties::ExpectedLegacyLevel(const TVDRTFMarkerProperties &mp) {
    const TVDRTFParaProperties &pp = FReader->Para();
    TRTFExpectedLevel e;
    const rtl::UnicodeString before = EscapePercent(MarkerText(mp.FTextBefore, mp.FFontIndex));
    const rtl::UnicodeString after = EscapePercent(MarkerText(mp.FTextAfter, mp.FFontIndex));
    // Levels 1 to 9 of the bullet kind are bullets too: their number has no form.
    if (mp.FLevel == 11 || (mp.FLevel == 10 && mp.FListType == rtf_pn_Default) ||
        mp.FListType == rtf_pn_Bullet) {
        e.Type = vdlstBullet;
        e.Format = e.AltFormat = before;
    } else {
        e.Type = ListTypeOf(mp.FListType);
        e.Format = before + u"%s" + after;
        e.AltFormat = before + u"%0:s" + after;
    }
    const TVDStyleLength left = FVDStyle->TwipsToUnits(pp.FLeftIndentTw);
    const TVDStyleLength first = FVDStyle->TwipsToUnits(pp.FFirstIndentTw);
    const TVDStyleLength indent = FVDStyle->TwipsToUnits(mp.FIndentTw);
    const TVDStyleLength space = FVDStyle->TwipsToUnits(mp.FSpaceTw);
    const TVDRTFAlignment align = mp.FLevel == 11 ? rtf_al_Left : mp.FAlignment;
    e.Alignment =
        align == rtf_al_Right ? vdmaRight : (align == rtf_al_Center ? vdmaCenter : vdmaLeft);
    e.Left = left;
    // With a hanging marker, left 720, first -360 and marker indent 360 give max(space, 0), so
    // without space the text begins at the left indent. Without hanging, the wider of indent and
    // space is added to the first indent and never falls below 0.
    e.First = mp.FHanging ? std::max(space, first + indent)
                          : std::max(0, std::max(indent, space) + first);
    e.Marker = left + first;
    // The marker position is the point the marker is aligned to. It is the start of the marker
    // area for left alignment, the start of the text for right, and halfway between for centre:
    // with left 720, first -360 and First 0 that is (360 + 720) / 2 = 540.
    if (e.Alignment == vdmaRight) {
        e.Marker = e.First + e.Left;
    } else if (e.Alignment == vdmaCenter) {
        e.Marker = (left + first + e.First + e.Left) / 2;
    }
    SetExpectedFont(e, mp.FFontIndex);
    e.FontStyle = mp.FFontStyle;
    e.FontColor = mp.FColor;
    e.FontSize = mp.FFontSize;
    // The paragraph's own start number travels in the marker item, set in InsertListMarker, so the
    // list style can begin at 1 and be shared.
    e.Start = 1;
    return e;
}

// Returns the list style for an old-style marker, adding one if none fits, or -1 if font or level
// is out of range. Each RTF level gets a list style of its own, whose level 0 stands for it.
int32_t TVDRTFReaderProperties::GetListForLegacyMarker(const TVDRTFMarkerProperties &mp) {
    const int32_t fonts = FReader->FontTable().Count();
    if (FParaStyleMode != vdrsAddIfNeeded || mp.FFontIndex < 0 || mp.FFontIndex >= fonts ||
        mp.FLevel <= 0 || mp.FLevel > 11) {
        return -1;
    }
    if (FLevelToListNo.empty()) {
        FLevelToListNo.assign(11, -1);
    }
    // A reference into FLevelToListNo, so the assignments below note the list for the following
    // paragraphs.
    int32_t &noted = FLevelToListNo[size_t(mp.FLevel - 1)];
    TVDListInfos &styles = FVDStyle->GetListStyles();
    // Levels 1 to 10 stay with their noted list even if a later paragraph's properties differ,
    // which keeps one numbering running. Level 11 is matched afresh for each paragraph.
    if (mp.FLevel <= 10 && noted >= 0 && noted < styles.GetCount()) {
        return noted;
    }
    const TRTFExpectedLevel e = ExpectedLegacyLevel(mp);
    for (int32_t i = 0; i < styles.GetCount(); ++i) {
        TVDListLevelCollection &levels = styles.GetItem(i).GetLevels();
        if (levels.GetCount() == 0) {
            continue;
        }
        TVDListLevel &level = levels.GetItem(0);
        // Start number and level options are not compared, unlike in ListMatches, so a style that
        // differs only in these is reused.
        if (level.GetListType() == e.Type && level.GetMarkerAlignment() == e.Alignment &&
            level.GetLeftIndent() == e.Left && level.GetFirstIndent() == e.First &&
            level.GetMarkerIndent() == e.Marker && e.FontMatches(level) && e.FormatMatches(level)) {
            noted = i;
            return i;
        }
    }
    TVDListInfo &style = styles.Add();
    style.SetStandard(false);
    TRTFExpectedLevel added = e;
    added.Start = 1;
    added.AssignTo(style.GetLevels().Add());
    noted = styles.GetCount() - 1;
    FCurrentVDData->AfterAddStyle(style);
    return noted;
}

// Null if no marker is pending, the index lies outside the current document, or the item there is
// not a marker.
TVDMarkerItemInfo *TVDRTFReaderProperties::PendingMarker() const {
    if (FLastMarkerIndex < 0 || !FCurrentVDData ||
        FLastMarkerIndex >= FCurrentVDData->ItemCount()) {
        return nullptr;
    }
    return dynamic_cast<TVDMarkerItemInfo *>(FCurrentVDData->GetItem(FLastMarkerIndex));
}

// Completes the marker placed by InsertListMarker, once the paragraph's formatting is known. The
// list comes first and the paragraph style last, because ReindentLevel may still change the
// paragraph's marker tab and FLastMarkerFirstIndent.
void TVDRTFReaderProperties::ReaderUpdateMarker() {
    if (FParaStyleMode != vdrsAddIfNeeded || FLastMarkerIndex < 0) {
        return;
    }
    TVDMarkerItemInfo *marker = PendingMarker();
    if (marker && FIsLastMarkerWord97) {
        UpdateWord97Marker(*marker);
    } else if (marker && FReader->Para().HasMarker()) {
        const int32_t list = GetListForLegacyMarker(*FReader->Para().FMarkerProps);
        if (list >= 0) {
            // An old-style list always uses level 0 of its style, whatever the RTF level. Both
            // fields must be set before RecalcMarker, which works on the marker at this index.
            marker->ListNo = list;
            marker->Level = 0;
            FCurrentVDData->RecalcMarker(FLastMarkerIndex, true);
        }
    }
    if (marker) {
        UpdateParagraphStyle(*marker);
    }
    // Clears the pending marker, so a second call for the same paragraph does nothing.
    FLastMarkerIndex = -1;
}

// The first paragraph to use an RTF level settles its indents and, if the list table gave no font
// size, its marker font. The two flags on the level keep later paragraphs from changing these
// again.
void TVDRTFReaderProperties::UpdateWord97Marker(TVDMarkerItemInfo &marker) {
    TVDRTFParaProperties &pp = FReader->ParaProps();
    pp.Finalize();
    TVDRTFListOverrideTable97 &overrides = FReader->ListOverrideTable();
    TVDRTFListTable97 &lists = FReader->ListTable();
    if (pp.FListOverrideIndex < 0 || pp.FListOverrideIndex >= overrides.Count()) {
        return;
    }
    const int32_t listIndex = overrides.Get(pp.FListOverrideIndex).FListIndex;
    if (listIndex < 0 || listIndex >= lists.Count()) {
        return;
    }
    TVDRTFList97 &list = lists.Get(listIndex);
    TVDRTFListLevel97 *rtfLevel = list.Get(pp.FListLevel);
    TVDListInfos &styles = FVDStyle->GetListStyles();
    if (!rtfLevel || marker.ListNo < 0 || marker.ListNo >= styles.GetCount()) {
        return;
    }
    TVDListInfo &style = styles.GetItem(marker.ListNo);
    // Only styles added by this read may be altered. A matched style was there before and may
    // serve other text.
    const bool ours = marker.ListNo >= CurrentListMap().CountBefore;
    if (!rtfLevel->FIndentsUpdated) {
        AddMissingLevels(style, list);
        if (ours && marker.Level < style.GetLevels().GetCount()) {
            ReindentLevel(style.GetLevels().GetItem(marker.Level), pp);
        }
        rtfLevel->FIndentsUpdated = true;
    }
    if (!rtfLevel->FFontSizeDefined) {
        AddMissingLevels(style, list);
        const TVDRTFCharProperties &cp = FReader->CharProps();
        if (ours && marker.Level < style.GetLevels().GetCount()) {
            TVDMarkerFont &font = style.GetLevels().GetItem(marker.Level).GetFont();
            font.SetSize(cp.FSizeDouble / 2);
            gfx::TFontStyles style = font.GetStyle();
            // Styles are only added: a bold marker stays bold even if the paragraph's text is not.
            for (gfx::TFontStyle s :
                 {gfx::fsBold, gfx::fsItalic, gfx::fsUnderline, gfx::fsStrikeOut}) {
                if (cp.FStyle.Contains(s)) {
                    style.Include(s);
                }
            }
            font.SetStyle(style);
            font.SetColor(cp.FColor);
        }
        // FSizeDouble counts half points, so 24 becomes 12. The size is stored in the RTF level
        // too, so that ExpectedWord97Level yields it if the lists are mapped again for another
        // FHFType.
        rtfLevel->FFontSize = cp.FSizeDouble / 2;
        rtfLevel->FFontSizeDefined = true;
    }
}

// Appends only the levels past the style's current count. Existing ones stay untouched, and a
// repeated call adds nothing.
void TVDRTFReaderProperties::AddMissingLevels(TVDListInfo &style, TVDRTFList97 &list) {
    TVDListLevelCollection &levels = style.GetLevels();
    for (int32_t i = levels.GetCount(); i < list.Count(); ++i) {
        ExpectedWord97Level(*list.Get(i)).AssignTo(levels.Add());
    }
}

// The paragraph's own indents place the number: a list made by this read follows them.
void TVDRTFReaderProperties::ReindentLevel(TVDListLevel &level, TVDRTFParaProperties &pp) {
    // In right-to-left paragraphs the leading side is the right one, so the right indent takes the
    // place of the left.
    const int32_t ind = pp.FBiDiMode == rtf_bidi_RTL ? pp.FRightIndentTw : pp.FLeftIndentTw;
    // The old values must be read before the setters below, since the tab position may be worked
    // out from them.
    const TVDStyleLength oldLeft = level.GetLeftIndent();
    const TVDStyleLength oldFirst = level.GetFirstIndent();
    const TVDStyleLength oldMarker = level.GetMarkerIndent();
    level.SetMarkerIndent(FVDStyle->TwipsToUnits(ind + pp.FFirstIndentTw));
    level.SetLeftIndent(FVDStyle->TwipsToUnits(ind));
    // A hanging first line without a marker tab gets one at the indent itself, so the text after
    // the number lines up with the lines below. The paragraph's properties are changed here, not
    // just the list level.
    if (pp.FFirstIndentTw < 0 && pp.FMarkerTabTw == -1000) {
        pp.FMarkerTabTw = ind;
    }
    // Without a tab, the text start moves as far as the marker did. With old left 720, first 0 and
    // marker 360, a new marker at 560 gives 720 + 0 + 560 - 360 = 920; with the left indent now
    // 560, the first indent becomes 360.
    const TVDStyleLength tabPos = pp.FMarkerTabTw != -1000
                                      ? FVDStyle->TwipsToUnits(pp.FMarkerTabTw)
                                      : oldLeft + oldFirst + level.GetMarkerIndent() - oldMarker;
    FLastMarkerFirstIndent = tabPos - level.GetLeftIndent();
    level.SetFirstIndent(FLastMarkerFirstIndent);
}

// The paragraph style found now may differ from the one the marker was inserted with. All items of
// a paragraph must share one ParaNo, so the change is carried on to them.
void TVDRTFReaderProperties::UpdateParagraphStyle(TVDMarkerItemInfo &marker) {
    const int32_t paraNo = FindOrAddParaStyle();
    if (paraNo == marker.ParaNo) {
        return;
    }
    marker.ParaNo = paraNo;
    TCustomVDData &doc = *FCurrentVDData;
    // Runs from the item after the marker to the next paragraph start or the insertion point,
    // whichever comes first, so neighbouring paragraphs keep their style.
    for (int32_t i = FLastMarkerIndex + 1; i < NextIndexIn(doc) && !doc.IsParaStart(i); ++i) {
        doc.GetItem(i)->ParaNo = paraNo;
    }
}

} // namespace vizivodu
