// The writer of one document body as WordprocessingML: paragraphs with their properties, runs,
// breaks, bookmarks, hyperlinks, and the items' own markup.
#pragma once

#include "vizivodu/document/CVDData.h"
#include "vizivodu/formats/ooxml/VDDocXSavingData.h"

#include <optional>
#include <vector>

namespace vizivodu {

class TCustomVDParaInfo;
class TVDListLevel;
class TVDSaveProgress;

// The level of the "heading N" paragraph style (styleId "Heading" + N, only an outline level)
// that the styles part adds for paragraphs of outline level N that name no other style (no
// template, or "Normal"), where no template is called "heading N"; 0 for any other paragraph.
// pandoc and python-docx know a heading by its style's name alone.
int32_t AddedHeadingStyleLevel(TCustomVDData &data, const TCustomVDParaInfo &para);
AnsiString AddedHeadingStyleId(int32_t level);

class TVDOOXMLDocWriter {
public:
    TVDOOXMLDocWriter(TCustomVDData &data, rtl::TStream &stream, const rtl::UnicodeString &path,
                      TVDDocXSavingData &savingData, bool hiddenParent);

    // The items from the range's first to its last one; offsets as GetRangeForSaving gives;
    // each item steps progress when given.
    void WriteItems(int32_t startItemNo, int32_t startOffs, int32_t endItemNo, int32_t endOffs,
                    TVDSaveProgress *progress);
    void CloseParagraph();
    // The last item written stands outside paragraphs (a table).
    bool LastWasOutsideParagraph() const { return FLastOutside; }
    bool WroteNothing() const { return FFirstWritten; }

private:
    void WriteItem(int32_t itemNo, int32_t fromOffs, int32_t toOffs);
    void StartParagraph(int32_t itemNo, TCustomVDItemInfo &item);
    void AppendParaProperties(AnsiString &s, int32_t itemNo, TCustomVDItemInfo &item);
    AnsiString NumberingProperties(TCustomVDItemInfo *marker);
    // Appends the run's w:rPr element, nothing when the run has no properties.
    void AppendRunProperties(AnsiString &s, int32_t styleNo, int32_t itemNo, bool symbol);
    void UpdateHyperlink(int32_t itemNo, TCustomVDItemInfo &item);
    void CloseHyperlink();
    void WriteText(int32_t itemNo, TCustomVDItemInfo &item, int32_t fromOffs, int32_t toOffs);
    void WriteSymbols(int32_t itemNo, int32_t styleNo);
    // The item's text as the writer's reused buffer, valid until the next call.
    const rtl::UnicodeString &ItemText(int32_t itemNo, TCustomVDItemInfo &item);
    void WriteNonText(int32_t itemNo, TCustomVDItemInfo &item);
    void WriteRunContent(int32_t itemNo, TCustomVDItemInfo &item);
    // The application's saved form of the item, as UTF-8; false when it supplies none.
    bool ApplicationText(int32_t itemNo, AnsiString &text);
    // A style's own properties, made once per package (the saving context's style cache).
    const AnsiString &StyleRunProperties(int32_t styleNo, bool symbol);
    AnsiString TextStyleProperties(int32_t styleNo, bool symbol);
    // A list paragraph leaves its indents to the level's.
    AnsiString ParaStyleProperties(int32_t paraNo, const TVDListLevel *level);
    const AnsiString &StyleParaProperties(int32_t paraNo);
    bool IsSymbolStyle(int32_t styleNo);
    // The item's paragraph style is right to left (as its w:bidi says).
    bool IsRightToLeftPara(int32_t itemNo) const;

    TCustomVDData &FData;
    rtl::TStream &FStream;
    rtl::UnicodeString FPath;
    TVDDocXSavingData &FSaving;
    const TVDStyle &FStyle;
    bool FHiddenParent;
    bool FParaOpen = false;
    bool FFirstWritten = true;
    bool FLastOutside = false;
    bool FLinkOpen = false;
    rtl::UnicodeString FLinkTarget;
    rtl::UnicodeString FLinkAnchor;
    rtl::UnicodeString FLinkExtras;
    AnsiString FRun;          // the run being assembled, written at once
    AnsiString FBody;         // the run's text, reused
    rtl::UnicodeString FText; // an item's text, reused
};

} // namespace vizivodu
