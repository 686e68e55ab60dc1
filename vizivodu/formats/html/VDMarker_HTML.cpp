// The HTML halves of list markers (list tags, list-item CSS, markers written as text), labels
// and sequences (their text), and notes (links to the note texts written after the content).
#include "vizivodu/document/VDMarker.h"

#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/document/VDSidenotes.h"
#include "vizivodu/formats/common/VDFuncs_HTML.h"
#include "vizivodu/formats/common/VDFuncs_Symbol.h"
#include "vizivodu/formats/html/VDHTMLItems_p.h"
#include "vizivodu/formats/html/VDHTMLListCSSList.h"
#include "vizivodu/formats/html/VDHTMLSave.h"
#include "vizivodu/formats/html/VDStyle_CSS_p.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Font.h"
#include "platform/gfx/ImgList.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/StrUtils.h"

#include <algorithm>

namespace vizivodu {

// ---- List tags ----

void TVDMarkerItemInfo::HTMLOpenOrCloseTags(rtl::TStream &stream, int32_t oldLevelNo,
                                            int32_t newLevelNo, const TVDStyle &vdStyle,
                                            TVDSaveOptions saveOptions, bool useCSS,
                                            const TVDHTMLListCSSList *listBullets,
                                            TVDBiDiMode biDiMode) const {
    // A ListNo without a list style, or a list without levels, writes no tags. Opening and closing
    // make the same test, so tags still pair up as long as the list styles stay the same between
    // the calls.
    if (ListNo < 0 || ListNo >= vdStyle.GetListStyles().GetCount()) {
        return;
    }
    const TVDListLevelCollection &levels = vdStyle.GetListStyles().GetItem(ListNo).GetLevels();
    const int32_t count = levels.GetCount();
    if (count == 0) {
        return;
    }
    // Depths past the last level borrow that level: with three levels, depth 5 is written as level
    // 2. A count of zero was turned away above, so count - 1 is a valid index.
    auto level = [&](int32_t i) -> const TVDListLevel & {
        return levels.GetItem(std::min(i, count - 1));
    };
    // A level read from a file may be billions deep: nested no deeper than the list's levels
    // (nine at least, as RTF and Word number them).
    const int32_t deepest = std::max(count - 1, 8);
    // Both ends get the same limit, so what was opened at the limit is also closed from it. With
    // nine levels, a move from 20 to 30 becomes 8 to 8 and writes nothing.
    oldLevelNo = std::min(oldLevelNo, deepest);
    newLevelNo = std::min(newLevelNo, deepest);
    // A list element holds only list items (HTML 4.01): a nested list goes inside the item of
    // its parent level.
    for (int32_t i = oldLevelNo; i > newLevelNo; --i) {
        // Lists close from the innermost outwards. The li end tag after each belongs to the parent
        // item that held it; the list at level 0 sits in no item. Going from 2 to 0 closes list 2,
        // its parent item, list 1 and its parent item, and leaves list 0 open.
        level(i).HTMLCloseTag(stream, useCSS);
        if (i > 0) {
            WriteAnsiToStream(stream, "</li>");
        }
    }
    for (int32_t i = oldLevelNo + 1; i <= newLevelNo; ++i) {
        // The first list opened gets no item around it here, so when oldLevelNo is 0 or more, the
        // last item at that level must still be open. Skipped levels get an item without a bullet:
        // going from -1 to 2 opens list 0, an item, list 1, an item, list 2.
        level(i).HTMLOpenTag(stream, useCSS, vdStyle, saveOptions, listBullets, biDiMode);
        if (i < newLevelNo) {
            WriteAnsiToStream(stream, "<li style=\"list-style-type: none\">");
        }
    }
    if (oldLevelNo != newLevelNo) {
        WriteAnsiToStream(stream, "\r\n");
    }
}

// Writes the tags that lead from the previous marker to this one, where level -1 stands for being
// outside the list. A null prev means that no list is open yet, so the levels from 0 to Level are
// opened.
void TVDMarkerItemInfo::SaveHTMLSpecial(rtl::TStream &stream, const TVDMarkerItemInfo *prev,
                                        const TVDStyle &vdStyle, TVDSaveOptions saveOptions,
                                        bool useCSS, const TVDHTMLListCSSList *listBullets,
                                        TVDBiDiMode biDiMode) const {
    if (prev && prev->ListNo == ListNo) {
        HTMLOpenOrCloseTags(stream, prev->Level, Level, vdStyle, saveOptions, useCSS, listBullets,
                            biDiMode);
        return;
    }
    // Called on prev because HTMLOpenOrCloseTags picks the tags by its own ListNo. The old list
    // has to be closed completely first, or the new one would end up nested in it.
    if (prev) {
        prev->HTMLOpenOrCloseTags(stream, prev->Level, -1, vdStyle, saveOptions, useCSS,
                                  listBullets, biDiMode);
    }
    HTMLOpenOrCloseTags(stream, -1, Level, vdStyle, saveOptions, useCSS, listBullets, biDiMode);
}

namespace {

// The picture of a picture or image-list level; "" when it has none.
rtl::UnicodeString MarkerImageLocation(const TVDMarkerItemInfo &marker, const TVDListLevel &level,
                                       TCustomVDData *vdData, int32_t itemNo,
                                       TVDHTMLSaveArgs &args) {
    rtl::UnicodeString location;
    bool doDefault = true;
    // HTMLSaveImage can take the picture over by clearing doDefault. Its location is then final,
    // even an empty one, which both callers treat as no picture.
    vdData->HTMLSaveImage(vdData, itemNo, args.Path, args.CurrentFileColor, location, doDefault);
    if (!doDefault) {
        return location;
    }
    auto &mutableLevel = const_cast<TVDListLevel &>(level);
    if (level.GetListType() == vdlstPicture) {
        const gfx::TGraphic *graphic = mutableLevel.GetPicture().GetGraphic();
        return graphic ? SaveImageListImageToHTML(nullptr, -1, graphic, args.CurrentFileColor,
                                                  vdData, itemNo, args)
                       : rtl::UnicodeString();
    }
    const int32_t index = MarkerImageIndex(level, marker.Counter);
    gfx::TCustomImageList *list = level.GetImageList();
    if (index < 0) {
        return {};
    }
    return SaveImageListImageToHTML(list, index, nullptr, args.CurrentFileColor, vdData, itemNo,
                                    args);
}

// MarkerImageLocation takes every type other than vdlstPicture for an image list, so its callers
// test the type here first.
bool IsPictureLevel(const TVDListLevel &level) {
    const TVDListType type = level.GetListType();
    return type == vdlstPicture || type == vdlstImageList || type == vdlstImageListCounter;
}

} // namespace

// Collects the declarations for the marker's list item, joined by semicolons with none after the
// last, so code that appends more must add one. Without a level the result is empty.
TVDAnsiString TVDMarkerItemInfo::GetLICSS(TCustomVDData *vdData, int32_t itemNo,
                                          TVDHTMLSaveArgs &args) {
    const TVDStyle &vdStyle = *vdData->GetVDStyle();
    const TVDListLevel *level = GetLevelInfo(&vdStyle);
    TVDAnsiString css;
    if (!level) {
        return css;
    }
    if (IsPictureLevel(*level)) {
        const rtl::UnicodeString location =
            MarkerImageLocation(*this, *level, vdData, itemNo, args);
        if (!location.empty()) {
            AppendWithSeparatorAnsi(
                css, "list-style-image: url('" + HTMLEncode(location, args, vdData) + "')", "; ");
        }
    }
    const TParaInfo &para = vdStyle.GetParaStyles().GetItem(ParaNo);
    if (para.GetLeftIndent() != 0) {
        AppendWithSeparatorAnsi(css, "margin-left: " + vdStyle.GetCSSSize(0), "; ");
    }
    // A marker left of the text hangs outside it, so the first line keeps the level's FirstIndent.
    // Otherwise the line starts at the marker: MarkerIndent 36 and LeftIndent 24 give 12. The
    // value is written only where it differs from the paragraph style's first indent.
    const TVDStyleLength indent = level->GetMarkerIndent() < level->GetLeftIndent()
                                      ? level->GetFirstIndent()
                                      : level->GetMarkerIndent() - level->GetLeftIndent();
    if (indent != para.GetFirstIndent()) {
        AppendWithSeparatorAnsi(css, "text-indent: " + vdStyle.GetCSSSize(indent), "; ");
    }
    if (Hidden) {
        AppendWithSeparatorAnsi(css, "display : none", "; ");
    }
    return css;
}

namespace {

TVDAnsiString MarkerText(const TVDMarkerItemInfo &marker, const TVDListLevel &level,
                         TCustomVDData *vdData, int32_t itemNo, bool utf8) {
    const bool space = vdData->NextItemFromSpace(itemNo);
    // A Unicode bullet takes its text from the level, not from the marker's DisplayString, and is
    // written with entities even when utf8 is set.
    if (level.GetListType() == vdlstUnicodeBullet) {
        return RawUnicodeToHTMLWithEntities(StringToRawUnicode(level.GetFormatStringW()), false,
                                            space);
    }
    auto &font = const_cast<TVDListLevel &>(level).GetFont();
    if (rtl::SameText(font.GetName(), u"Symbol")) {
        return SymbolUnicodeToHTML(marker.DisplayString, utf8, space);
    }
    if (rtl::SameText(font.GetName(), u"Wingdings")) {
        return WingdingsUnicodeToHTML(marker.DisplayString, utf8, space);
    }
    // Escaping comes before encoding, while the text is still Unicode. The code page follows the
    // marker font's charset, not the style sheet's default.
    return UnicodeToHTMLEncodingCP(EscapeHTMLTextUnicode(marker.DisplayString), utf8,
                                   CharsetToCodePage(font.GetCharset()));
}

void SaveMarkerTextHTML(rtl::TStream &stream, const TVDMarkerItemInfo &marker,
                        const TVDListLevel &level, TCustomVDData *vdData, int32_t itemNo,
                        const TVDHTMLSaveArgs &args) {
    const TVDStyle &vdStyle = *vdData->GetVDStyle();
    const bool utf8 = args.SaveOptions.Contains(vdsoUTF8);
    auto &font = const_cast<TVDListLevel &>(level).GetFont();
    const TFontInfo &textStyle = vdStyle.GetTextStyles().GetItem(0);
    if (!args.UseCSS) {
        WriteAnsiToStream(stream,
                          UnicodeToHTMLEncoding(
                              GetHTMLOpenMarkerFontTags(font, textStyle, true, args.SaveOptions),
                              utf8, &vdStyle));
        WriteAnsiToStream(stream, MarkerText(marker, level, vdData, itemNo, utf8));
        WriteAnsiLineToStream(stream, GetHTMLCloseMarkerFontTags(font, textStyle, true));
        return;
    }
    TVDAnsiString css =
        UnicodeToHTMLEncodingCP(GetMarkerFontCSS(font, true), utf8, vdStyle.GetDefCodePage());
    // The gap is the room from the marker to the first line's text: LeftIndent 48, FirstIndent 0
    // and MarkerIndent 24 give 24. An inline block at least that wide lines the texts up after
    // markers of different widths, until a marker is wider than the gap. The zero text-indent
    // stops the block from inheriting the item's indent.
    const TVDStyleLength gap =
        level.GetLeftIndent() + level.GetFirstIndent() - level.GetMarkerIndent();
    if (gap > 0) {
        css += " display: inline-block; text-indent: " + vdStyle.GetCSSSize(0) +
               "; min-width: " + vdStyle.GetCSSSize(gap) + ";";
    }
    // The whole css text is the search key, so it must be complete, gap included, by now. A match
    // is written as a class, such as bullet3 for index 3; without one the declarations go inline.
    const int32_t n = args.ListBullets ? args.ListBullets->Find(css) : -1;
    if (n >= 0) {
        WriteAnsiToStream(
            stream,
            "<span class=" + QuoteHTMLAttrValue("bullet" + std::to_string(n), args.SaveOptions) +
                (marker.Hidden ? " style=\"display: none;\"" : "") + ">");
    } else {
        // Hiding is added after the search, since it belongs to one marker and not to the shared
        // class. The text removed must match what the gap step appends, trailing space included.
        if (marker.Hidden) {
            ReplaceAllAnsi(css, "display: inline-block; ", "");
            css += " display: none;";
        }
        WriteAnsiToStream(stream, "<span style=\"" + css + "\">");
    }
    WriteAnsiToStream(stream, MarkerText(marker, level, vdData, itemNo, utf8));
    WriteAnsiToStream(stream, "</span>");
}

} // namespace

void TVDMarkerItemInfo::SaveToHTML(rtl::TStream &stream, TCustomVDData *vdData, int32_t itemNo,
                                   const TVDRawByteString &, TVDHTMLSaveArgs &args) {
    const TVDListLevel *level = GetLevelInfo(vdData->GetVDStyle());
    if (!args.SaveOptions.Contains(vdsoMarkersAsText) || !level) {
        return;
    }
    if (!IsPictureLevel(*level)) {
        SaveMarkerTextHTML(stream, *this, *level, vdData, itemNo, args);
        return;
    }
    const rtl::UnicodeString location = MarkerImageLocation(*this, *level, vdData, itemNo, args);
    if (location.empty()) {
        return;
    }
    WriteAnsiLineToStream(stream,
                          "<img src=\"" + HTMLEncode(location, args, vdData) + "\"" +
                              (Hidden && args.UseCSS ? " style = \"display : none;\"" : "") +
                              GetXHTMLTagEnd(args.SaveOptions) + ">");
}

// ---- Labels, sequences and notes ----

namespace {

void WriteLabelText(rtl::TStream &stream, const rtl::UnicodeString &text, TVDVAlign vAlign,
                    TCustomVDData *vdData, int32_t itemNo, const TVDHTMLSaveArgs &args) {
    // Floating needs CSS; without it a left or right aligned label stays in the line. The same
    // flag later decides whether a div has to be closed.
    const bool floating = args.UseCSS && (vAlign == vdvaLeft || vAlign == vdvaRight);
    if (floating) {
        WriteAnsiToStream(stream, std::string("<div style=\"float: ") +
                                      (vAlign == vdvaLeft ? "left" : "right") + ";\">");
    }
    const TVDRawByteString raw = StringToRawUnicode(text);
    const bool space = vdData->NextItemFromSpace(itemNo);
    WriteAnsiToStream(stream, args.SaveOptions.Contains(vdsoUTF8)
                                  ? RawUnicodeToHTMLUTF8(raw, false, space)
                                  : RawUnicodeToHTMLWithEntities(raw, false, space));
    if (floating) {
        WriteAnsiToStream(stream, "</div>");
    }
}

} // namespace

void TVDLabelItemInfo::SaveToHTML(rtl::TStream &stream, TCustomVDData *vdData, int32_t itemNo,
                                  const TVDRawByteString &, TVDHTMLSaveArgs &args) {
    WriteLabelText(stream, GetText(), VAlign, vdData, itemNo, args);
}

// A reference shows the note text that vdData holds, not a text of the item itself.
void TVDNoteReferenceItemInfo::SaveToHTML(rtl::TStream &stream, TCustomVDData *vdData,
                                          int32_t itemNo, const TVDRawByteString &,
                                          TVDHTMLSaveArgs &args) {
    WriteLabelText(stream, vdData->GetNoteText(), VAlign, vdData, itemNo, args);
}

rtl::UnicodeString TCustomVDNoteItemInfo::GetHTMLAnchorName(TCustomVDData *) {
    return {};
}

namespace {

// The name is the prefix and the note's index in the sequence list, such as _footnote2 for index
// 2. The prefix keeps the kinds of notes apart. The index follows the list's order, so the list
// must not change between writing a link and writing its target.
rtl::UnicodeString AnchorName(const char16_t *prefix, TVDSeqItemInfo &note, TCustomVDData *vdData) {
    return prefix + rtl::IntToStr(note.GetIndexInList(vdData->GetSeqList(false)));
}

} // namespace

rtl::UnicodeString TVDFootnoteItemInfo::GetHTMLAnchorName(TCustomVDData *vdData) {
    return AnchorName(u"_footnote", *this, vdData);
}

rtl::UnicodeString TVDEndnoteItemInfo::GetHTMLAnchorName(TCustomVDData *vdData) {
    return AnchorName(u"_endnote", *this, vdData);
}

rtl::UnicodeString TVDSidenoteItemInfo::GetHTMLAnchorName(TCustomVDData *vdData) {
    return AnchorName(u"_sidenote", *this, vdData);
}

void TCustomVDNoteItemInfo::SaveToHTML(rtl::TStream &stream, TCustomVDData *vdData, int32_t itemNo,
                                       const TVDRawByteString &text, TVDHTMLSaveArgs &args) {
    WriteAnsiToStream(stream,
                      "<a href=\"#" + HTMLEncode(GetHTMLAnchorName(vdData), args, vdData) + "\">");
    // The qualified name calls the label's version directly; an unqualified call would come back
    // to this method without end. A floating label puts its div inside the link.
    TVDLabelItemInfo::SaveToHTML(stream, vdData, itemNo, text, args);
    WriteAnsiToStream(stream, "</a>");
}

} // namespace vizivodu
