// The RTF reading settings of a document control, and the builder that turns the RTF
// parser's events into items of a document and into its text and paragraph styles.
//
// ReadFromStream/ReadFromFile append to the target document. A read that fails leaves the
// items placed before the failure (as the class library's readers do) and returns the
// parser's error code; an rtl::Exception inside gives rtf_ec_Exception.
#pragma once

#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/formats/rtf/read/VDRTFReader.h"
#include "vizivodu/styles/VDStyle_Borders.h"

#include "platform/rtl/System.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

namespace vizivodu {

class TCustomVDData;
class TCustomVDItemInfo;
class TVDGraphicItemInfo;
class TCustomVDFontInfo;
class TCustomVDParaInfo;
class TVDIntegerList;
class TVDStyle;
class TVDStyleTemplate;
class TVDStyleTemplateCollection;
class TFontInfo;
class TParaInfo;
class TVDTableItemInfo;
struct TTableSubDataInfo;
class TVDListInfo;
class TVDListLevel;
class TVDMarkerItemInfo;
struct TRTFExpectedLevel;

// The line spacing in percent of a multiple: "\sl" in 240ths of single spacing, at most
// MaxLineSpacingPercent.
int32_t RTFLineSpacingPercent(int32_t sl);

enum TVDReaderUnicode : uint8_t { vdruNoUnicode, vdruMixed, vdruOnlyUnicode };
enum TVDReaderStyleMode : uint8_t { vdrsUseSpecified, vdrsUseClosest, vdrsAddIfNeeded };
enum TVDRTFHighlight : uint8_t { rtfhlIgnore, rtfhlFixedColors, rtfhlColorTable };

// What a library user adds to the text style searches of a read: an extra condition of the
// exact search, a value added to the closest search's score, the completion of a new style.
class TVDRTFStyleComparer {
public:
    virtual ~TVDRTFStyleComparer() = default;
    virtual bool AreMatched(const TFontInfo &textStyle, const TVDRTFCharProperties &rtf) = 0;
    virtual int32_t SimilarityValue(const TCustomVDFontInfo &textStyle,
                                    const TVDRTFCharProperties &rtf) = 0;
    virtual void AssignFromRTF(TCustomVDFontInfo &textStyle, const TVDRTFCharProperties &rtf) = 0;
};

class TVDRTFReaderProperties {
public:
    TVDRTFReaderProperties();
    virtual ~TVDRTFReaderProperties();
    TVDRTFReaderProperties(const TVDRTFReaderProperties &) = delete;
    TVDRTFReaderProperties &operator=(const TVDRTFReaderProperties &) = delete;

    // Copies the main reading settings (not the table, picture, link and charset ones, nor the
    // header and footer targets) through their setters, so each one that changes is told to
    // PropertiesChanged.
    void Assign(const TVDRTFReaderProperties &source);

    // ---- What a descendant may change, in the original's order ----
    // Asked for each control word the parser meets, before the parser acts on it: text put in
    // text is read in the word's place, doDefault false leaves the word out. Nothing here.
    virtual void ReaderTranslateKeyword(TVDRTFReader &, const TVDAnsiString & /*keyword*/,
                                        int32_t /*param*/, bool /*fParam*/,
                                        TVDAnsiString & /*text*/, bool & /*doDefault*/) {}
    // Called by a setting's setter after the setting changed. Nothing here.
    virtual void PropertiesChanged() {}
    // Makes the parser of each read (a TVDRTFReader here).
    using TVDRTFReaderClass = std::unique_ptr<TVDRTFReader> (*)();
    virtual TVDRTFReaderClass GetVDRTFReaderClass() const;

    TVDRTFErrorCode ReadFromStream(rtl::TStream &stream, TCustomVDData &vdData, bool insertMode);
    TVDRTFErrorCode ReadFromFile(const rtl::UnicodeString &fileName, TCustomVDData &vdData,
                                 bool insertMode);
    // Reads for an editor's insertion into vdData before item `index` (clamped to the items):
    // an insertion whose last paragraph is ended; the header and footer targets and the
    // document parameters are left alone. The first item goes through the document's
    // InsertFirstVDFItem; when that refuses it (protection), nothing more is read and the
    // result is rtf_ec_Aborted with GetFailedBecauseOfProtect(). On return index holds the
    // first placed item's index (-1 when none); items index + 1 .. index +
    // GetNonFirstItemsAdded() are the rest of the insertion.
    TVDRTFErrorCode InsertFromStreamEd(rtl::TStream &stream, TCustomVDData &vdData, int32_t &index);
    // What the last InsertFromStreamEd reported (of one started from inside another's event,
    // what the inner one did when it returned).
    bool GetFailedBecauseOfProtect() const { return FOutcome.FailedBecauseOfProtect; }
    bool GetFullReformat() const { return FOutcome.FullReformat; }
    int32_t GetNonFirstItemsAdded() const { return FOutcome.NonFirstItemsAdded; }
    // After the last read into an empty document and the document's merge of its items: takes
    // away the text styles that read added and no item of the document or of the header and
    // footer targets on its style sheet uses. Runs the merge takes away (the empty one that
    // starts a paragraph beginning in hidden text) leave their styles behind otherwise, and
    // RTF written from the document names their fonts. Nothing after an insertion.
    void DropTextStylesLeftUnused(TCustomVDData &vdData);

    // What the last read answered, and the byte of its stream at which it stopped (-1 when
    // unknown): where an error was met.
    TVDRTFErrorCode ErrorCode = rtf_ec_OK;
    int64_t ErrorOffset = -1;

    // ---- Settings ----
    // Each setter stores its value and, when that differs from the value held, calls
    // PropertiesChanged.
    TVDReaderUnicode GetUnicodeMode() const { return FUnicodeMode; }
    void SetUnicodeMode(TVDReaderUnicode value) { ChangeSetting(FUnicodeMode, value); }
    TVDReaderStyleMode GetTextStyleMode() const { return FTextStyleMode; }
    void SetTextStyleMode(TVDReaderStyleMode value) { ChangeSetting(FTextStyleMode, value); }
    TVDReaderStyleMode GetParaStyleMode() const { return FParaStyleMode; }
    void SetParaStyleMode(TVDReaderStyleMode value) { ChangeSetting(FParaStyleMode, value); }
    bool GetIgnorePictures() const { return FIgnorePictures; }
    void SetIgnorePictures(bool value) { ChangeSetting(FIgnorePictures, value); }
    bool GetIgnoreNotes() const { return FIgnoreNotes; }
    void SetIgnoreNotes(bool value) { ChangeSetting(FIgnoreNotes, value); }
    bool GetIgnoreFields() const { return FIgnoreFields; }
    void SetIgnoreFields(bool value) { ChangeSetting(FIgnoreFields, value); }
    bool GetIgnoreSequences() const { return FIgnoreSequences; }
    void SetIgnoreSequences(bool value) { ChangeSetting(FIgnoreSequences, value); }
    bool GetIgnoreTables() const { return FIgnoreTables; }
    void SetIgnoreTables(bool value) { ChangeSetting(FIgnoreTables, value); }
    bool GetIgnoreBookmarks() const { return FIgnoreBookmarks; }
    void SetIgnoreBookmarks(bool value) { ChangeSetting(FIgnoreBookmarks, value); }
    bool GetUseHypertextStyles() const { return FUseHypertextStyles; }
    void SetUseHypertextStyles(bool value) { ChangeSetting(FUseHypertextStyles, value); }
    // The styles of vdrsUseSpecified; a negative value raises Exception "Value must not be
    // negative".
    int32_t GetTextStyleNo() const { return FTextStyleNo; }
    void SetTextStyleNo(int32_t value);
    int32_t GetParaStyleNo() const { return FParaStyleNo; }
    void SetParaStyleNo(int32_t value);
    bool GetSkipHiddenText() const { return FSkipHiddenText; }
    void SetSkipHiddenText(bool value) { ChangeSetting(FSkipHiddenText, value); }
    // Tables read get vdtoHideGridLines.
    bool GetAutoHideTableGridLines() const { return FAutoHideTableGridLines; }
    void SetAutoHideTableGridLines(bool value) { ChangeSetting(FAutoHideTableGridLines, value); }
    bool GetLineBreaksAsParagraphs() const { return FLineBreaksAsParagraphs; }
    void SetLineBreaksAsParagraphs(bool value) { ChangeSetting(FLineBreaksAsParagraphs, value); }
    bool GetReadDocParameters() const { return FReadDocParameters; }
    void SetReadDocParameters(bool value) { ChangeSetting(FReadDocParameters, value); }
    // Tables read get one averaged cell padding instead of two.
    bool GetUseSingleCellPadding() const { return FUseSingleCellPadding; }
    void SetUseSingleCellPadding(bool value) { ChangeSetting(FUseSingleCellPadding, value); }
    bool GetExtractMetafileBitmaps() const { return FExtractMetafileBitmaps; }
    void SetExtractMetafileBitmaps(bool value) { ChangeSetting(FExtractMetafileBitmaps, value); }
    TVDRTFHighlight GetConvertHighlight() const { return FConvertHighlight; }
    void SetConvertHighlight(TVDRTFHighlight value) { ChangeSetting(FConvertHighlight, value); }
    // A picture read from a file keeps the file's name (vdespImageFileName).
    bool GetStoreImagesFileNames() const { return FStoreImagesFileNames; }
    void SetStoreImagesFileNames(bool value) { ChangeSetting(FStoreImagesFileNames, value); }
    bool GetBasePathLinks() const { return FBasePathLinks; }
    void SetBasePathLinks(bool value) { ChangeSetting(FBasePathLinks, value); }
    bool GetUseCharsetForUnicode() const { return FUseCharsetForUnicode; }
    void SetUseCharsetForUnicode(bool value) { ChangeSetting(FUseCharsetForUnicode, value); }
    gfx::TFontCharset GetCharsetForUnicode() const { return FCharsetForUnicode; }
    void SetCharsetForUnicode(gfx::TFontCharset value) { ChangeSetting(FCharsetForUnicode, value); }

    // A table without a stated width gets the width its column boundaries span.
    bool ExplicitTableWidth = false;
    // A text run that goes on in the style of the text before it is added to that text instead
    // of becoming an item of its own. Set by a document's loading, which merges such runs after
    // the read all the same: a file of many short runs (words and the spaces between them in
    // turn) then never holds an item for each.
    bool JoinRunsAsRead = false;
    rtl::UnicodeString BasePath;
    // Asked before vdrsUseClosest scores an existing style (textStyle false for paragraph
    // styles); allow starts true.
    std::function<void(int32_t styleNo, bool textStyle, bool &allow)> OnAllowUseStyle;
    // Makes the item of each picture instead of the reader: vdData is the document it goes to,
    // graphic the picture (nullptr when its data did not decode), hypertext whether it lies in
    // a HYPERLINK field, picture the RTF record (nullptr for a picture read from fileName).
    // The handler moves the graphic into its item or leaves it to be freed; no item drops the
    // picture. name becomes the item's name.
    std::function<void(TCustomVDData &vdData, std::unique_ptr<gfx::TGraphic> &graphic,
                       bool hypertext, std::unique_ptr<TCustomVDItemInfo> &item,
                       TVDRTFPicture *picture, const rtl::UnicodeString &fileName,
                       TVDRawByteString &name)>
        OnCustomImageItem;
    // Owned; none at first (the searches then ask nothing more).
    std::unique_ptr<TVDRTFStyleComparer> StyleComparer;

    // ---- Headers and footers ----
    void SetHeader(TCustomVDData *vdData, TVDHFType headerType);
    void SetFooter(TCustomVDData *vdData, TVDHFType footerType);
    bool HasHeaderOrFooterVDData() const;
    TCustomVDData *GetHFVDData(TVDRTFHeaderFooterType hfType) const;
    // The distance of the header or footer from the page edge, mm; -1 until one is read.
    int32_t HeaderYMM() const { return FHeaderYMM; }
    int32_t FooterYMM() const { return FFooterYMM; }

    // The parser during a read, else nullptr.
    TVDRTFReader *RTFReader() const { return FReader.get(); }

    // One RTF border side as paragraph-border values in vdStyle's units; the thick-thin kinds
    // face the text on the right and bottom sides (rightOrBottom) the other way round.
    static void ConvertBorderType(TVDRTFBorderType type, int32_t widthTw, bool rightOrBottom,
                                  const TVDStyle &vdStyle, TVDBorderStyle &style,
                                  TVDStyleLength &internalWidth, TVDStyleLength &width);

private:
    // reading (VDRTFProps.cpp)
    TVDRTFErrorCode Read(rtl::TStream &stream, TCustomVDData &vdData, bool insertMode,
                         bool editFlag, int32_t index);
    void PrepareReader();
    void ConnectEvents();
    void FinishReading();
    void ReaderNewText(const TVDAnsiString &text, TVDRTFPosition position);
    void ReaderNewUnicodeText(const TVDUnicodeString &text, TVDRTFPosition position);
    // raw: the run's characters as its item holds them (for Unicode two bytes each).
    void AddTextRun(std::string_view raw, bool unicode, TVDRTFPosition position);
    // The item of a text run: the one a run joined to the text before it left, or a new one.
    std::unique_ptr<TCustomVDItemInfo> NewRunItem(bool unicode);
    // A font a symbol font's private-use characters belong to: "Symbol" or "Wingdings" by the
    // explicit name, else by the font table's entry.
    bool IsSymbolFontOf(int32_t fontIndex, const TVDUnicodeString &fontName) const;
    // The private-use characters symbol fonts are addressed by (U+F020..U+F0FF) as the Symbol
    // font's signs they stand for, for text outside a symbol font (the bullets Word and
    // LibreOffice take from "Symbol", whose font the file does not name).
    static rtl::UnicodeString SymbolSignsAsUnicode(const rtl::UnicodeString &text);
    // A Unicode run as raw Unicode into raw (its room kept from run to run), with the symbol
    // fonts' signs of SymbolSignsAsUnicode outside a symbol font.
    static void RunAsRawUnicode(const rtl::UnicodeString &text, bool symbolFont,
                                TVDRawByteString &raw);
    void InsertRTFItem(TVDRawByteString text, std::unique_ptr<class TCustomVDItemInfo> item,
                       TVDRTFPosition position);
    // A text run's item: joined to the last item (and kept for the next run) or placed.
    void InsertTextRun(std::string_view text, std::unique_ptr<TCustomVDItemInfo> item,
                       TVDRTFPosition position);
    // What an item takes before it is placed (a list marker before it, its paragraph, a page
    // break); the position it is placed at.
    TVDRTFPosition PrepareRTFItem(TCustomVDItemInfo &item, TVDRTFPosition position);
    void TakeSectionPageBreak(const TCustomVDData &doc);
    bool AsksPageBreakBefore(TCustomVDData &doc, const TCustomVDItemInfo &item,
                             TVDRTFPosition position) const;
    void PlaceRTFItem(TVDRawByteString text, std::unique_ptr<TCustomVDItemInfo> item);
    // With JoinRunsAsRead: appends text, the run of item, to the last item of doc when the
    // load's merge would join the two (CanConcateTexts); false leaves the item to be added.
    bool JoinLastRun(TCustomVDData &doc, std::string_view text, TCustomVDItemInfo &item);
    // A last item that grew by joins gives back the room its growth left over.
    void GiveBackGrownRoom(TCustomVDData &doc);
    // placing into the editor's document at the insertion point (VDRTFProps_Place.cpp)
    bool PlacingInTarget(const TCustomVDData &doc) const { return FEditFlag && &doc == FVDData; }
    // Where the next item of doc goes: the insertion point in the editor's document, else
    // the end.
    int32_t NextIndexIn(const TCustomVDData &doc) const;
    void PlaceInTarget(TVDRawByteString text, std::unique_ptr<TCustomVDItemInfo> item,
                       const rtl::UnicodeString &bookmark);
    void PlaceFirstInTarget(TVDRawByteString text, std::unique_ptr<TCustomVDItemInfo> item,
                            const rtl::UnicodeString &bookmark);
    void PlaceLaterInTarget(TVDRawByteString text, std::unique_ptr<TCustomVDItemInfo> item,
                            const rtl::UnicodeString &bookmark);
    void PrepareForTarget(TCustomVDItemInfo &item);
    void NotePlacedInTarget(int32_t index, int32_t styleNo, const rtl::UnicodeString &bookmark);
    void MoveRowTextToTarget(TVDTableItemInfo &row);
    void ReaderHeaderFooter(TVDRTFHeaderFooterType hfType, bool starting, bool &supported);
    void ReaderEndParsing();
    void ApplyHyperlink(TCustomVDItemInfo &item, int32_t &styleNo);
    int32_t GetParaNoForPosition(TVDRTFPosition position);
    // The instruction of the HYPERLINK field around the reader's position, nullptr when none.
    const TVDUnicodeString *HyperlinkCode() const;
    bool InHyperlink() const;
    // During a text run: its HYPERLINK field's instruction, looked for once.
    std::optional<const TVDUnicodeString *> FRunLinkCode;

    // tables (VDRTFProps_Tables.cpp, VDRTFProps_TableBuild.cpp)
    void ReaderTable(TVDRTFTableEventKind kind, bool &processed);
    void StartTable();
    void TableCellEnd();
    void FinishTableRow();
    void EndTable(TVDRTFTableEventKind kind);
    void CloseOpenTables();
    // A table is open in the document read now: one opened before the current note began holds
    // the note's reference in its cell and takes no cell, row or table end from the note.
    bool TableOpenHere() const;
    void MarkTableRowUnfinished(const TCustomVDData &doc);
    std::unique_ptr<TVDTableItemInfo> NewCollectedRow(TCustomVDData *mainVDData);
    std::unique_ptr<TVDTableItemInfo> BuildTable(TTableSubDataInfo &entry);
    int32_t GetSimpleParaNo(TVDRTFAlignment alignment, int32_t leftIndentTw);
    int32_t GetDefaultTextStyleNo() const;

    // lists and list markers (VDRTFProps_Lists.cpp)
    struct TRTFListMap {
        bool Made = false;
        int32_t CountBefore = 0;  // list styles at or above it were made by this read
        std::vector<int32_t> Map; // RTF list index -> list style
    };
    TRTFListMap &CurrentListMap();
    // Every level of list shows no number (\levelnfc255).
    static bool IsNumberless(TVDRTFList97 &list);
    // The RTF list level the paragraph names through its override, nullptr when none.
    const TVDRTFListLevel97 *ParagraphListLevel(const TVDRTFParaProperties &pp) const;
    bool InsertListMarker(int32_t paraNo);
    void MapWord97Lists();
    void InsertWord97ListMarker(int32_t paraNo);
    void PlaceMarker(std::unique_ptr<TVDMarkerItemInfo> marker, int32_t paraNo, bool word97);
    void SetExpectedFont(TRTFExpectedLevel &e, int32_t fontIndex) const;
    TRTFExpectedLevel ExpectedWord97Level(const TVDRTFListLevel97 &src) const;
    bool ListMatches(TVDListInfo &style, TVDRTFList97 &list) const;
    rtl::UnicodeString MarkerText(const TVDAnsiString &text, int32_t fontIndex) const;
    TRTFExpectedLevel ExpectedLegacyLevel(const TVDRTFMarkerProperties &mp);
    int32_t GetListForLegacyMarker(const TVDRTFMarkerProperties &mp);
    TVDMarkerItemInfo *PendingMarker() const;
    void ReaderUpdateMarker();
    void UpdateWord97Marker(TVDMarkerItemInfo &marker);
    void AddMissingLevels(TVDListInfo &style, TVDRTFList97 &list);
    void ReindentLevel(TVDListLevel &level, TVDRTFParaProperties &pp);
    void UpdateParagraphStyle(TVDMarkerItemInfo &marker);

    // pictures (VDRTFProps_Pictures.cpp)
    void ReaderNewPicture(TVDRTFPicture *picture, std::unique_ptr<gfx::TGraphic> &graphic,
                          TVDRTFPosition position, const rtl::UnicodeString &fileName,
                          bool &inserted);
    std::unique_ptr<TVDGraphicItemInfo> NewPictureItem(std::unique_ptr<gfx::TGraphic> image);
    std::unique_ptr<TCustomVDItemInfo> StandardPictureItem(TVDRTFPicture *picture,
                                                           std::unique_ptr<gfx::TGraphic> image);
    std::unique_ptr<TCustomVDItemInfo> CustomPictureItem(TVDRTFPicture *picture,
                                                         std::unique_ptr<gfx::TGraphic> graphic,
                                                         const rtl::UnicodeString &fileName);

    // fields (VDRTFProps_Fields.cpp)
    void ReaderNewPageField(TVDRTFPosition position, TVDRTFPageNumberType type, bool count);
    void ReaderNewSeq(TVDRTFPosition position, const TVDUnicodeString &name, TVDRTFSeqType type,
                      bool reset, int32_t startFrom);
    void InsertFieldItem(std::unique_ptr<TCustomVDItemInfo> item, TVDRTFPosition position);

    // notes (VDRTFProps_Notes.cpp)
    struct TNoteSubData {
        TCustomVDData *PrevVDData = nullptr;
        int32_t ParentRow = -1, ParentCol = -1;
        int32_t LastMarkerIndex = -1;
        int32_t NoteIndex = -1; // of the note item in PrevVDData
        int32_t TablesAtStart = 0;
    };
    void ReaderNote(TVDRTFNoteEventType what, TVDRTFPosition position);
    int32_t NoteTextStyle(int32_t paraNo);
    void InsertNoteReference(TVDRTFPosition position);
    void TakeNoteCharacter();
    void ReplaceNoteItem(TCustomVDData &doc, int32_t index,
                         std::unique_ptr<TCustomVDItemInfo> item);
    void StartNoteDocument(TVDRTFPosition position);
    void MakeEndnote();
    void EndNoteDocument();

    // text styles (VDRTFProps_Styles.cpp)
    int32_t FindOrAddTextStyle(bool unicode, int32_t paraNo);
    // The style of the run's formatting through the cache of recent formattings.
    int32_t FindOrAddCachedTextStyle(bool unicode, int32_t paraNo);
    void InitNewTextStyle(TFontInfo &style, bool unicode, int32_t paraNo);
    // paraNo: the paragraph style of the run (-1 for a style sheet entry).
    void AssignRTFCharProps(const TVDRTFCharProperties &cp, TCustomVDFontInfo &style,
                            int32_t paraNo, bool unicode) const;
    // The document read into has a direction: runs and paragraphs keep theirs.
    bool DocumentHasDirection() const;
    int32_t FindClosestTextStyle(const TFontInfo &run);
    int32_t FindOrAddComparedTextStyle(const TFontInfo &run);
    // paragraph styles
    int32_t FindOrAddParaStyle();
    // The style the application lets the closest searches score (OnAllowUseStyle).
    bool AllowUseStyle(int32_t styleNo, bool textStyle) const;
    int32_t FindClosestParaStyle();
    int32_t ParaStyleScore(const TVDRTFParaProperties &pp, const TParaInfo &style) const;
    void AssignRTFParaProps(const TVDRTFParaProperties &pp, TCustomVDParaInfo &style,
                            bool marker) const;
    // borders, line spacing, options and tabs of paragraph styles (VDRTFProps_ParaBorders.cpp)
    struct TParaBorderValues {
        TVDBorderStyle Style = vdbNone;
        TVDStyleLength Width = 0, InternalWidth = 0;
        TColor Color = gfx::clNone;
        std::optional<TVDRect> Offsets; // each side's space; none without a bordered side
    };
    TParaBorderValues ConvertParaBorder(const TVDRTFParaProperties &pp) const;
    void AssignRTFParaBorder(const TVDRTFParaProperties &pp, const TParaBorderValues &border,
                             TCustomVDParaInfo &style) const;
    void AssignRTFParaLineSpacing(const TVDRTFParaProperties &pp, TCustomVDParaInfo &style) const;
    void AssignRTFParaTabs(const TVDRTFParaProperties &pp, TCustomVDParaInfo &style) const;
    void AssignRTFParaOptions(const TVDRTFParaProperties &pp, TCustomVDParaInfo &style) const;
    // The border and tab part of ParaStyleScore, for a paragraph with a border.
    int32_t ParaBorderScore(const TVDRTFParaProperties &pp, const TParaInfo &style) const;

    // style templates (VDRTFProps_Templates.cpp)
    void ReaderStyleSheet();
    bool HasReadContent() const;
    void ReadStyleSheetTo(TVDStyleTemplateCollection &templates, std::vector<int32_t> &map);
    void LinkStyleSheetTemplates(TVDStyleTemplateCollection &templates,
                                 std::vector<int32_t> &map) const;
    void ResetStylesToNormal(TVDStyle &sheet, TCustomVDData &doc) const;
    void BindTextStyleToTemplates(TFontInfo &style, int32_t paraNo);
    void BindParaStyleToTemplates(TParaInfo &style);
    const TVDStyleTemplate *RTFTemplateOf(int32_t entry) const;
    TVDStyleTemplate *TargetTemplateOf(int32_t entry) const;

    // The settings, and their setters' store.
    template <typename T> void ChangeSetting(T &field, T value) {
        if (field != value) {
            field = value;
            PropertiesChanged();
        }
    }
    TVDReaderUnicode FUnicodeMode = vdruOnlyUnicode;
    TVDReaderStyleMode FTextStyleMode = vdrsUseClosest;
    TVDReaderStyleMode FParaStyleMode = vdrsUseClosest;
    bool FIgnorePictures = false;
    bool FIgnoreNotes = false;
    bool FIgnoreFields = false;
    bool FIgnoreSequences = false;
    bool FIgnoreTables = false;
    bool FIgnoreBookmarks = false;
    bool FUseHypertextStyles = false;
    int32_t FTextStyleNo = 0;
    int32_t FParaStyleNo = 0;
    bool FSkipHiddenText = true;
    bool FAutoHideTableGridLines = false;
    bool FLineBreaksAsParagraphs = false;
    bool FReadDocParameters = false;
    bool FUseSingleCellPadding = false;
    bool FExtractMetafileBitmaps = true;
    TVDRTFHighlight FConvertHighlight = rtfhlColorTable;
    bool FStoreImagesFileNames = false;
    bool FBasePathLinks = true;
    bool FUseCharsetForUnicode = false;
    gfx::TFontCharset FCharsetForUnicode = 1;
    // The text styles found for the last runs of distinct formatting (emptied whenever the
    // styles may change otherwise than by additions).
    struct TTextStyleCacheEntry {
        std::unique_ptr<TFontInfo> Run;
        TVDStyle *Sheet = nullptr;
        int32_t StyleNo = 0;
    };
    static constexpr size_t TextStyleCacheSize = 16;
    std::vector<TTextStyleCacheEntry> FTextStyleCache;
    size_t FTextStyleCacheNext = 0;
    // The formatting of the run being placed, and a style as made new to start each run from.
    TFontInfo &NewRunStyle();
    std::unique_ptr<TFontInfo> FRunStyle, FBlankRunStyle;
    // A right-to-left run's formatting as shown (its associated formatting), made for each run.
    TVDRTFCharProperties FShownCharProps;
    // The same for a paragraph's formatting, put back by resetting: its own assignment asks the
    // type of the style at every level of its class, which costs more than making a new one.
    TParaInfo &NewParaStyle();
    std::unique_ptr<TParaInfo> FParaStyle;
    // What the last runs' text styles were found from, and the styles: a run formatted as one of
    // the few before it (most are: writers alternate between a handful) takes its style without
    // its formatting being made and compared. Its font's entry of the font table and the sheet's
    // size are kept too, so a table or sheet that changed makes the style be found anew; dropped
    // with the cache.
    struct TRunStyleKey {
        bool Unicode = false, Jump = false;
        int32_t ParaNo = 0, FontCount = 0, TextStyleCount = 0, FontCharset = 0;
        const TVDStyle *Sheet = nullptr;
        const TCustomVDData *Doc = nullptr;
        const TVDStyleTemplate *ParaTemplate = nullptr, *RTFParaTemplate = nullptr;
        bool operator==(const TRunStyleKey &) const = default;
    };
    struct TLastRunStyle {
        bool Valid = false;
        TRunStyleKey Key;
        TVDRTFCharProperties Props;
        TVDUnicodeString FontName;
        int32_t StyleNo = 0;
    };
    std::array<TLastRunStyle, 8> FLastRunStyles;
    // The entries from the one found last to the one found longest ago.
    mutable std::array<uint8_t, 8> FLastRunStyleOrder{0, 1, 2, 3, 4, 5, 6, 7};
    // Moves the entry at place n of the order to its front.
    void PutLastRunStyleFirst(size_t n) const;
    // What the text style of a run depends on besides the character properties in force and
    // their font's name.
    TRunStyleKey RunStyleKey(bool unicode, int32_t paraNo) const;
    // The remembered run that has the key, the character properties in force and the font
    // name, or nullptr.
    const TLastRunStyle *FindLastRunStyle(const TRunStyleKey &key,
                                          const TVDUnicodeString &fontName) const;
    void ClearTextStyleCache();
    std::array<TCustomVDData *, 6> FHFData{}; // Header, Footer, HeaderL, FooterL, HeaderF, FooterF
    int32_t FHeaderYMM = -1, FFooterYMM = -1;

    std::unique_ptr<TVDRTFReader> FReader;
    // The text of the run being placed (its room kept), and the item a joined run left, made
    // for the document FRunItemVDData.
    TVDRawByteString FRunText;
    std::unique_ptr<TCustomVDItemInfo> FRunItem;
    const TCustomVDData *FRunItemVDData = nullptr;
    TCustomVDData *FVDData = nullptr;
    TCustomVDData *FCurrentVDData = nullptr;
    TVDStyle *FVDStyle = nullptr;
    TVDRTFHeaderFooterType FHFType = rtf_hf_MainText;
    bool FInsertFlag = false;
    bool FEditFlag = false;
    // An editor's insertion: no item placed in the target yet, where the next one goes, the
    // first one's index, and what the editor reads afterwards.
    bool FFirstTime = true;
    int32_t FInsertPoint = 0;
    int32_t FIndex = -1;
    bool FFailedBecauseOfProtect = false;
    bool FFullReformat = false;
    int32_t FNonFirstItemsAdded = 0;
    // Style templates: the template made for each RTF style sheet entry (-1 none; no map when
    // the style sheet is not read into templates); when inserting, the RTF style sheet as
    // templates of its own and where each landed among the target's; the templates of the
    // paragraph being read.
    std::unique_ptr<std::vector<int32_t>> FStyleTemplateMap;
    std::unique_ptr<TVDStyleTemplateCollection> FRTFStyleTemplates;
    std::unique_ptr<TVDIntegerList> FStyleTemplateToTemplateMap;
    const TVDStyleTemplate *FRTFParaStyleTemplate = nullptr;
    const TVDStyleTemplate *FParaStyleTemplate = nullptr;
    bool FPageBreak = false;
    TCustomVDData *FPageBreakVDData = nullptr;
    rtl::UnicodeString FBookmarkName;
    // Open tables, innermost last; a collected row kept for the table after a last row.
    std::vector<std::unique_ptr<TTableSubDataInfo>> FTables;
    std::unique_ptr<TVDTableItemInfo> FLastRowForNewTable;
    int32_t FCurrentRow = -1;
    int32_t FCurrentCol = -1;
    // Lists: the list style of each old-style level while numbered paragraphs follow one
    // another (11 entries or none), a list map per part of the document, the marker of the
    // paragraph being read.
    std::vector<int32_t> FLevelToListNo;
    std::array<TRTFListMap, 7> FListTableMaps;
    int32_t FLastMarkerIndex = -1;
    int32_t FLastMarkerFirstIndent = 0;
    bool FIsLastMarkerWord97 = false;
    // Notes: the documents below the note being read, the last reference placed, the mark
    // and text style a note took from the text before it.
    std::vector<TNoteSubData> FNotes;
    int32_t FLastNoteRefIndex = -1;
    int32_t FNoteCharTextStyleNo = -1;
    rtl::UnicodeString FNoteCustomChar;
    // The first text style a read into an empty document may add (-1 for an insertion): those
    // before it were there before the read, or the style sheet's Normal.
    int32_t FFirstAddedTextStyle = -1;

    // A reading started from inside an event of another one (a handler inserting at an
    // editor's caret) reads with state of its own: the interrupted reading's is set aside and
    // put back when the inner one ends, by an exception too. The header and footer distances
    // and the settings are not a reading's own.
    auto ReadingState() {
        return std::tie(
            FRunLinkCode, FTextStyleCache, FTextStyleCacheNext, FRunStyle, FBlankRunStyle,
            FParaStyle, FLastRunStyles, FLastRunStyleOrder, FReader, FRunText, FRunItem,
            FRunItemVDData, FVDData, FCurrentVDData, FVDStyle, FHFType, FInsertFlag, FEditFlag,
            FFirstTime, FInsertPoint, FIndex, FFailedBecauseOfProtect, FFullReformat,
            FNonFirstItemsAdded, FStyleTemplateMap, FRTFStyleTemplates, FStyleTemplateToTemplateMap,
            FRTFParaStyleTemplate, FParaStyleTemplate, FPageBreak, FPageBreakVDData, FBookmarkName,
            FTables, FLastRowForNewTable, FCurrentRow, FCurrentCol, FLevelToListNo, FListTableMaps,
            FLastMarkerIndex, FLastMarkerFirstIndent, FIsLastMarkerWord97, FNotes,
            FLastNoteRefIndex, FNoteCharTextStyleNo, FNoteCustomChar, FFirstAddedTextStyle);
    }
    class TReadingScope;
    // What the last reading to end reported to its caller.
    struct TOutcome {
        int32_t Index = -1;
        int32_t NonFirstItemsAdded = 0;
        bool FailedBecauseOfProtect = false;
        bool FullReformat = false;
        int32_t FirstAddedTextStyle = -1;
    };
    TOutcome FOutcome;
};

} // namespace vizivodu
