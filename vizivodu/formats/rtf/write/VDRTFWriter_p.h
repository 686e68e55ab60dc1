// The state of one document's RTF writing and what the writer's units share: the
// document frame, the style sheet, the list table and overrides, paragraph and character
// formatting, and the marker font of list levels.
#pragma once

#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/styles/VDStyle_Borders.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gfx {
class TFont;
class TGraphic;
class TCustomImageList;
} // namespace gfx

namespace vizivodu {

class TVDAnimator;
class TVDListLevel;
class TVDMarkerItemInfo;
class TVDSaveProgress;
class TCustomVDFontInfo;
class TFontInfo;
class TParaInfo;
class TVDStyle;
class TVDStyleTemplate;
class TVDStyleTemplateCollection;

// Bytes as they stand.
void RTFWrite(rtl::TStream &stream, std::string_view s);
// Bytes followed by CR LF.
void RTFWriteLine(rtl::TStream &stream, std::string_view s);
// RTF code in a group of hidden characters: "{\\v" and the code, with a blank between them
// when the code begins with what would continue the word (a letter, a digit, a hyphen) or with
// a blank, which the word would take as its own end ("{\\va}" reads as the word "\\va"); then
// "}".
std::string RTFHiddenGroup(std::string_view code);

// The character formatting a template's style sheet entry states, as the reader makes it into
// the template again: a paragraph template its chain's properties over what its root holds (a
// size the root keeps from RTF as not its own comes back so, and a template based on it that
// sets a size of its own keeps it); a character template its chain's properties over the
// defaults.
void TemplateRTFCharFormatting(const TVDStyleTemplate &templ, TFontInfo &text);

// The words that take away from a paragraph what the style sheet entry it names gives it and
// its own formatting, written in full, does not say: the reader starts a paragraph from its
// entry's formatting, so a paragraph without the keep, spacing, background, border, outline
// level or direction of its template came back with them.
AnsiString ParaOffWords(const TParaInfo &entry, const TParaInfo &para,
                        const TCustomVDRTFTables &tables);

// The formatting every template of a sheet shows through its chain of bases, each template's
// chain made from its base's once a save: walked for each template, a sheet whose templates are
// each based on the one before cost the square of its length. A chain that ends in a circle or
// leaves the sheet (a damaged file) is walked as the templates walk it.
class TVDTemplateChains {
public:
    explicit TVDTemplateChains(const TVDStyleTemplateCollection &templates);
    // The position of a template of the sheet; -1 for another.
    int32_t IndexOf(const TVDStyleTemplate *templ) const;
    // TemplateRTFCharFormatting of the template at index.
    void CharFormatting(int32_t index, TFontInfo &text) const;
    // TVDStyleTemplate::ApplyToParaStyle of the template at index.
    void ParaFormatting(int32_t index, TParaInfo &para) const;

private:
    // Each template of the chain with the properties it is the nearest to set, nearest first.
    struct TChain {
        const TVDStyleTemplate *Templ = nullptr;
        const TVDStyleTemplate *Root = nullptr;
        bool Walk = false;
        bool ParaStops = false;
        TVDFontInfoProperties TextSet;
        std::vector<std::pair<const TVDStyleTemplate *, TVDFontInfoProperties>> Text;
        std::vector<std::pair<const TVDStyleTemplate *, TVDParaInfoProperties>> Para;
    };
    static void Link(const TVDStyleTemplate &templ, const TChain *base, bool walk, TChain &chain);

    std::vector<TChain> FChains;
    std::unordered_map<const TVDStyleTemplate *, int32_t> FIndexes;
};

// "\f", "\b", "\i", "\ul", "\strike", "\fs", "\lang", "\cf" of a list level's marker font.
AnsiString RTFMarkerFontWords(const gfx::TFont &font, const TVDStyle &vdStyle,
                              const TCustomVDRTFTables &rtfTables);

// Whether a list marker restarts its list with an override of its own: a restarting marker
// of a level that shows a number. The override counts, the override table and the markers'
// "\ls" all ask this, so that the numbers of every list's overrides agree.
bool HasOwnRTFOverride(const TVDMarkerItemInfo &marker, const TVDStyle &vdStyle);
// The marker's level as RTF holds it: one of its nine. A level read from a file may be billions
// deep, and the list override writes a group for each level above it.
int32_t RTFListLevel(const TVDMarkerItemInfo &marker);

// One "{\pict ...}" group of a graphic shown at width x height style units (0 or less: its
// natural size); nothing for nullptr. With an animator the frame it draws for export is
// written, at its export size when it ignores the scale. Pictures without a format of their
// own in RTF are drawn into a metafile unless options hold vdrtfSaveBitmapDefault.
void WriteRTFPicture(rtl::TStream &stream, const TVDStyle &vdStyle, const gfx::TGraphic *graphic,
                     TVDAnimator *animator, TVDRTFOptions options, TVDStyleLength width,
                     TVDStyleLength height);
// An image of an image list as a "\wmetafile1" metafile, or as a device-independent bitmap
// with vdrtfSaveBitmapDefault; always hexadecimal; nothing for a missing image.
void WriteRTFImageListImage(rtl::TStream &stream, gfx::TCustomImageList *imageList,
                            int32_t imageIndex, TVDRTFOptions options);

// The writer of one SaveRTFToStream call: the styles last written and the counters.
// "\\ab", "\\ai" and "\\afs" of the style, the words that go after "\\rtlch".
AnsiString RTFAssociatedWords(const TCustomVDFontInfo &style);

class TVDRTFDocWriter {
public:
    TVDRTFDocWriter(TCustomVDData &data, rtl::TStream &stream, TVDRTFSavingData &savingData,
                    int32_t level, TVDRTFDocType docType, bool hiddenParent);

    // The frame of a complete document: header, tables, style sheet, list table, headers and
    // footers, extra code.
    void WriteFrame(TCustomVDData *const headers[6], gfx::TColor color);
    // The items from the range's first to its last item.
    // A selection that starts inside a list paragraph after its marker: the paragraph's
    // formatting and its marker, so that the selection keeps its number.
    void WriteMarkerBeforeRange(int32_t startItemNo, int32_t startOffs);
    void WriteItems(int32_t startItemNo, int32_t startOffs, int32_t endItemNo, int32_t endOffs,
                    bool selectionOnly, TVDSaveProgress &progress);
    // The paragraph formatting of paragraph style index, with the list marker that begins
    // the paragraph (nullptr when none).
    void WriteParaFormatting(int32_t index, TCustomVDItemInfo *marker, bool inStyleSheet);
    // paraDirection: the direction of the paragraph a run stands in, written for a style
    // without one of its own.
    void WriteCharFormatting(int32_t index, bool inStyleSheet,
                             TVDBiDiMode paraDirection = vdbdUnspecified);
    void WriteBookmark(const rtl::UnicodeString &name);
    // The bookmark of a checkpoint after the last item; an empty name gets a made-up one.
    void WriteEndBookmark(const rtl::UnicodeString &name);
    // The paragraph's first item when it is a list marker; nullptr otherwise.
    TCustomVDItemInfo *ParaMarker(int32_t firstParaItemNo);

private:
    void WriteFontTable();
    void WriteColorTable();
    void WriteStyleSheet();
    // The style sheet of a document whose styles are templates (CVDData_RTFStyleSheet.cpp).
    void WriteTemplateStyleSheet();
    void WriteStyleTemplate(const TVDTemplateChains &chains, int32_t index, int32_t defaultFont);
    void WriteLinkedCharStyle(const TVDTemplateChains &chains, int32_t index, int32_t defaultFont);
    // The formatting of a text style that has the template at index applied.
    void WriteTemplateCharFormatting(const TVDTemplateChains &chains, int32_t index);
    // The template's style sheet number (-1 when it has none) from its id.
    int32_t TemplateStyleSheetIndex(TVDStyleTemplateId id, bool charStyle) const;
    // ParaOffWords of paragraph style index after the entry of its template, found once a
    // style.
    const AnsiString &EntryOffWords(const TVDStyleTemplate &templ, int32_t index);
    // Whether a paragraph in the Normal template states none of the stops that template gives:
    // it is written without the style's number, which would bring them (RTF has no word that
    // takes a style's stop away), and read without one it is in Normal all the same.
    bool KeepsOffNormalTabs(const TParaInfo &para, TVDStyleLength minTab);
    void WriteListTable(TCustomVDData *const headers[6]);
    void WriteListLevel(int32_t listNo, TVDListLevel &level);
    void WriteListOverrides(TCustomVDData *const headers[6], const std::vector<int32_t> &listIds);
    void WriteExtra(TVDRTFSaveArea area, const void *obj, int32_t index1, int32_t index2,
                    bool inStyleSheet);
    // Whether the item writes nothing in this kind of document.
    bool LeftOut(const TCustomVDItemInfo &item) const;
    // One item; startOffs/endOffs cut a text item of a selection (0 for whole).
    void WriteItem(int32_t itemNo, int32_t fromOffs, int32_t toOffs, int32_t prevItemNo);
    // A non-text item's associated text style, resolved and with style templates applied.
    int32_t ActualAssociatedStyle(TCustomVDItemInfo &item);
    void WriteLineStart(int32_t itemNo, TCustomVDItemInfo &item, int32_t prevItemNo);
    void WriteHyperlinkStart(int32_t itemNo, TCustomVDItemInfo &item, bool &fieldOpen);
    // styleWritten: the text style's formatting was written just before (ahead of a link field).
    void WriteTextLike(int32_t itemNo, TCustomVDItemInfo &item, int32_t styleNo, int32_t fromOffs,
                       int32_t toOffs, bool styleWritten = false);
    // "\plain" and the text style's formatting unless it is the last written; true when written.
    bool WriteTextStyle(int32_t styleNo, int32_t itemNo);
    void EndSuperscript(int32_t styleNo);
    // A note with a mark of its own, which goes in a group with its formatting.
    bool InGroupOfItsOwn(TCustomVDItemInfo &item) const;
    void WriteTextLikeInGroup(int32_t itemNo, TCustomVDItemInfo &item, int32_t styleNo);
    void WriteDirection(int32_t itemNo, int32_t styleNo, bool styleChanged);
    // "\\af" and the font of text style styleNo; empty when the save has no font table.
    std::string AssociatedFontWord(int32_t styleNo) const;
    // "\\rtlch" for a run of text style styleNo, with its associated words after it.
    std::string RightToLeftWords(int32_t styleNo) const;
    // The first item of itemNo's paragraph. The items are written in order, so the paragraph
    // start is carried forward from the last item asked about instead of searched back for
    // from each: that made a long paragraph quadratic to write.
    int32_t FirstParaItem(int32_t itemNo);
    void WriteOther(int32_t itemNo, TCustomVDItemInfo &item);
    bool WrittenByApplication(int32_t itemNo);

    TCustomVDData &FData;
    rtl::TStream &FStream;
    TVDRTFSavingData &FSaving;
    const TVDStyle &FStyle;
    int32_t FLevel;
    TVDRTFDocType FDocType;
    bool FHiddenParent;
    bool FDuplicateUnicode;
    bool FFirstWritten = true;
    int32_t FLastParaStyle = -1;
    int32_t FLastTextStyle = -1;
    // The paragraph formatting reset the character formatting and nothing was written since.
    bool FCharsReset = false;
    // The characters outside any group of ours may be hidden ("\\v" of a text style written
    // there stands until a "\\plain"); what is no text and not hidden turns it off first.
    bool FCharsHidden = false;
    int32_t FLastDirPara = -1;
    std::unordered_map<int32_t, AnsiString> FEntryOffWords;
    // Whether the Normal template gives tab stops, found once.
    std::optional<bool> FNormalGivesTabs;
    // The paragraph formatting in force asks a page break (\\pagebb), which stands until a
    // "\\pard": the next paragraph states its own.
    bool FPageBreakInForce = false;
    bool FDirectionWritten = false;
    const TVDListLevel *FLastListLevel = nullptr;
    int32_t FParaScanItem = -1;
    int32_t FParaScanFirst = -1;
    int32_t FBookmarkCount = 0;
    TVDIntegerList FStyleTemplateToFont;
};

} // namespace vizivodu
