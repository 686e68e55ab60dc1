// The RTF parser: a tokenizer over a byte stream that keeps the formatting in force in a stack
// of group states and reports text runs, table structure, notes, bookmarks, headers and
// footers, page breaks and the style sheet to its owner through events. It builds no document.
//
// Failure: ReadFromStream never raises; it returns the first error code met, and what was
// reported before it stays reported. Every length, count, index and nesting depth read from
// the input is checked before use: groups nest at most MaxGroupDepth deep (deeper input ends
// with rtf_ec_StackOverflow), tables at most MaxTableNesting levels (deeper ones are clamped
// to it), `\bin` takes no more
// bytes than the stream holds, colour channels are clamped to 0..255 and indexes outside a
// table fall back as for a missing entry.
#pragma once

#include "vizivodu/formats/rtf/build/VDRTFLists.h"
#include "vizivodu/formats/rtf/build/VDRTFPictures.h"
#include "vizivodu/formats/rtf/read/VDRTFRecords.h"

#include "platform/rtl/System.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {
class TStream;
}

namespace vizivodu {

enum TVDRTFErrorCode : uint8_t {
    rtf_ec_OK,
    rtf_ec_StackUnderflow,
    rtf_ec_StackOverflow,
    rtf_ec_UnmatchedBrace,
    rtf_ec_InvalidHex,
    rtf_ec_BadTable,
    rtf_ec_Assertion,
    rtf_ec_EndOfFile,
    rtf_ec_FileOpenError,
    rtf_ec_Exception,
    rtf_ec_InvalidPicture,
    rtf_ec_Aborted
};

enum TVDRTFPosition : uint8_t { rtf_ts_ContinuePara, rtf_ts_NewLine, rtf_ts_NewPara };
enum TRTFris : uint8_t { risNorm, risBin, risHex };

enum TRTFrds : uint8_t {
    rdsNorm,
    rdsSkip,
    rdsFontTable,
    rdsStyleSheet,
    rdsColorTable,
    rdsStyleSheetEntry,
    rdsPict,
    rdsShpPict,
    rdsObject,
    rdsObjData,
    rdsBmkStart,
    rdsInfo,
    rdsAuthor,
    rdsTitle,
    rdsDocComm,
    rdsField,
    rdsFldInst,
    rdsPN,
    rdsPNTextAfter,
    rdsPNTextBefore,
    rdsPNSecLvl,
    rdsListTable,
    rdsList,
    rdsListLevel,
    rdsListName,
    rdsListLevelText,
    rdsListLevelNumbers,
    rdsLOTable,
    rdsLO,
    rdsLOLevel,
    rdsUpr
};

enum TVDRTFProgressStage : uint8_t { vdprtfprStarting, vdprtfprRunning, vdprtfprEnding };
enum TVDRTFTableEventKind : uint8_t {
    vdf_tbl_TableStart,
    vdf_tbl_TableEnd,
    vdf_tbl_TableForcedEnd,
    vdf_tbl_TableLastRowEnd,
    vdf_tbl_RowEnd,
    vdf_tbl_CellEnd
};
enum TVDRTFHeaderFooterType : uint8_t {
    rtf_hf_MainText,
    rtf_hf_Header,
    rtf_hf_Footer,
    rtf_hf_HeaderL,
    rtf_hf_FooterL,
    rtf_hf_HeaderF,
    rtf_hf_FooterF
};
enum TVDRTFNoteEventType : uint8_t { rtf_ne_Character, rtf_ne_Start, rtf_ne_EndNote, rtf_ne_End };
enum TVDRTFPageNumberType : uint8_t {
    rtf_pntDefault,
    rtf_pntDecimal,
    rtf_pntDecimalDash,
    rtf_pntLowerAlpha,
    rtf_pntUpperAlpha,
    rtf_pntLowerRoman,
    rtf_pntUpperRoman
};
enum TVDRTFSeqType : uint8_t {
    rtf_seqDecimal,
    rtf_seqLowerAlpha,
    rtf_seqUpperAlpha,
    rtf_seqLowerRoman,
    rtf_seqUpperRoman
};
enum TVDRTFHighlightConvert : uint8_t { rtf_hl_Ignore, rtf_hl_FixedColors, rtf_hl_ColorTable };

// One group's formatting and destination. The fields below "not copied" are reader-wide:
// AssignFrom leaves them as they are.
struct TVDRTFReaderState {
    uint32_t FDefLanguage = 0;
    TVDRTFCharProperties FCharProps;
    // Shared with the saved states of the groups around until the group changes them (most
    // groups change character properties only): never null.
    std::shared_ptr<TVDRTFParaProperties> FParaProps = std::make_shared<TVDRTFParaProperties>();
    TVDRTFSectionProperties FSectProps;
    std::shared_ptr<TVDRTFRowProperties> FRowProps; // copied on write
    bool FInNote = false;
    TVDRTFCurrentBorderType FCurrentBorderType = rtf_bt_Para;
    TRTFrds rds = rdsNorm;
    TRTFris ris = risNorm;
    TVDUnicodeString FFieldCode;
    bool FFieldInserted = false;
    // A linked picture of the field was reported: a picture in its result is not.
    bool FFieldPictureIncluded = false;
    TVDRTFHeaderFooterType FHFType = rtf_hf_MainText;
    // not copied
    TVDUnicodeString FBmkStartName;
    int32_t DefFontNumber = 0;
    int32_t DefFontIndex = -1;

    void Reset();
    void AssignFrom(TVDRTFReaderState &&source);
    // The row properties, made on first use; a group's changes do not reach the outer group.
    TVDRTFRowProperties &RowProps();
    const TVDRTFParaProperties &Para() const { return *FParaProps; }
    // The paragraph properties to change: the group's own copy, made when it shares them.
    TVDRTFParaProperties &ParaProps();
    // Finalize, copying the properties only when it changes something.
    void FinalizePara();
};

class TVDRTFReader {
public:
    // Deeper than any program writes; checked so that hostile input cannot exhaust memory.
    static constexpr int32_t MaxGroupDepth = 10000;
    // Deeper than documents nest tables (word processors and pages converted from HTML rarely
    // go past a handful of levels). Layout measures a cell's content again at every level above
    // it and asks the root through each, so its cost grows with the square of the depth: 16
    // keeps a thousand paragraphs at the deepest level laid out in about a second. Deeper
    // tables are clamped to it, their text kept.
    static constexpr int32_t MaxTableNesting = 16;

    TVDRTFReader();
    ~TVDRTFReader();
    TVDRTFReader(const TVDRTFReader &) = delete;
    TVDRTFReader &operator=(const TVDRTFReader &) = delete;

    TVDRTFErrorCode ReadFromStream(rtl::TStream &stream);
    TVDRTFErrorCode ReadFromFile(const rtl::UnicodeString &fileName);
    void Clear();
    // After a read: the stream position just past the last byte the parser took, so where an
    // error stopped it (-1 when the stream could not tell).
    int64_t GetStopOffset() const { return FStopOffset; }

    // ---- Settings ----
    uint32_t DefCodePage = 0; // 0: the system ANSI code page
    TVDRTFHighlightConvert ConvertHighlight = rtf_hl_FixedColors;
    bool ExtractMetafileBitmaps = true;
    // Pixels per inch of \wmetafile1 sizes; 0 takes the screen's (or the library's override)
    // at the next read, and that value then stays.
    int32_t PixelsPerInch = 0;
    bool ProcessFinalPar = false;
    bool TabAsSeparateChar = false;
    bool SkipHiddenText = false;
    rtl::UnicodeString BasePath;
    // Consulted for unknown keywords only (not owned; null: none is taken).
    TVDRTFCharKeywordParser *CharKeywordParser = nullptr;

    // ---- Events (the reader first) ----
    std::function<void(TVDRTFReader &, const TVDAnsiString &, TVDRTFPosition)> OnNewText;
    std::function<void(TVDRTFReader &, const TVDUnicodeString &, TVDRTFPosition)> OnNewUnicodeText;
    std::function<void(TVDRTFReader &)> OnUpdateMarker;
    std::function<void(TVDRTFReader &, TVDRTFTableEventKind, bool &processed)> OnTable;
    std::function<void(TVDRTFReader &)> OnRequiredPageBreak;
    std::function<void(TVDRTFReader &, TVDRTFHeaderFooterType, bool starting, bool &supported)>
        OnHeaderFooter;
    std::function<void(TVDRTFReader &, TVDRTFNoteEventType, TVDRTFPosition)> OnNote;
    std::function<void(TVDRTFReader &, const TVDAnsiString &keyword, int32_t param, bool fParam,
                       TVDAnsiString &text, bool &doDefault)>
        OnTranslateKeyword;
    std::function<void(TVDRTFReader &, TVDRTFProgressStage, uint8_t percentDone)> OnProgress;
    std::function<void(TVDRTFReader &)> OnEndParsing;
    std::function<void(TVDRTFReader &, const rtl::UnicodeString &name)> OnBookmarkStart;
    std::function<void(TVDRTFReader &)> OnStyleSheet;
    // A picture read: the record (nullptr for a picture from a file), its graphic (nullptr when
    // its format has none; a handler that sets inserted may take it), the position.
    std::function<void(TVDRTFReader &, TVDRTFPicture *, std::unique_ptr<gfx::TGraphic> &,
                       TVDRTFPosition, const rtl::UnicodeString &fileName, bool &inserted)>
        OnNewPicture;
    // An embedded object whose data was read (the builder of documents does not import
    // objects): a handler that sets inserted takes the object's place, and its \result is
    // skipped; otherwise the result is read as body text. Without a handler the whole object
    // group is read as body text.
    std::function<void(TVDRTFReader &, TVDRTFObject &, TVDRTFPosition, bool &inserted)> OnNewObject;
    // A linked picture (INCLUDEPICTURE, IMPORT) is to be loaded from location (the document's
    // folder before a relative name): a handler may supply its graphic, and say that the one
    // it supplies is invalid. Without a graphic from it the reader loads only files inside the
    // document's folder.
    std::function<void(TVDRTFReader &, const rtl::UnicodeString &location,
                       std::unique_ptr<gfx::TGraphic> &graphic, bool &invalid)>
        OnImportPicture;
    // Fields: a sequence number (its name, kind, and the restart value when reset), a page
    // number, a page count.
    std::function<void(TVDRTFReader &, TVDRTFPosition, const TVDUnicodeString &seqName,
                       TVDRTFSeqType, bool reset, int32_t startFrom)>
        OnNewSeq;
    std::function<void(TVDRTFReader &, TVDRTFPosition, TVDRTFPageNumberType)> OnNewPageNumber;
    std::function<void(TVDRTFReader &, TVDRTFPosition, TVDRTFPageNumberType)> OnNewPageCount;

    // ---- What handlers read ----
    TVDRTFReaderState &RTFState() { return FRTFState; }
    TVDRTFCharProperties &CharProps() { return FRTFState.FCharProps; }
    const TVDRTFParaProperties &Para() const { return FRTFState.Para(); }
    TVDRTFParaProperties &ParaProps() { return FRTFState.ParaProps(); }
    TVDRTFSectionProperties &SectProps() { return FRTFState.FSectProps; }
    // The first section's properties: as they stood at the first \sect of the main text, the
    // current ones before it.
    // Once after a section of the main text ended: whether the section that follows starts a
    // page (\sbkpage, \sbkodd, \sbkeven or none given, the default), for its first content.
    bool TakeSectionPageBreak();
    const TVDRTFSectionProperties &FirstSectProps() const {
        return FFirstSection ? *FFirstSection : FRTFState.FSectProps;
    }
    TVDRTFFontList &FontTable() { return FFontTable; }
    TVDRTFColorList &ColorTable() { return FColorTable; }
    TVDRTFStyleSheet &StyleSheet() { return FStyleSheet; }
    TVDRTFDocProperties &DocProps() { return FDocProps; }
    TVDRTFListTable97 &ListTable() { return FListTable; }
    TVDRTFListOverrideTable97 &ListOverrideTable() { return FListOverrideTable; }
    const std::vector<TVDRTFReaderState> &SaveList() const { return FSaveList; }
    uint32_t CodePage() const { return FCodePage; }
    bool WidowOrphanControl() const { return FWidowOrphanControl; }
    // The paragraph being reported is ended by a cell's end, or a note's.
    bool EndingCell() const { return FEndingCell; }
    // The handler took the last object read.
    bool ObjectInserted() const { return FObjectInserted; }

    TVDUnicodeString AnsiToUnicode(const TVDAnsiString &s, uint32_t codePage) const;
    // AnsiToUnicode of the one byte ch in the current code page, kept per code page: field
    // instructions and list level texts are converted a byte at a time.
    const TVDUnicodeString &ByteToUnicode(uint8_t ch) const;
    TVDAnsiString UnicodeToAnsi(const TVDUnicodeString &s) const;
    uint32_t GetCurrentCodePage() const;
    bool GetWidowOrphanControl(const TVDRTFParaProperties &paraProps) const;
    static TVDUnicodeString GetFieldCommandValue(const TVDUnicodeString &s);
    // A field instruction of a HYPERLINK field (after leading blanks and control characters).
    static bool IsHyperlinkInstruction(std::u16string_view code);
    static TVDUnicodeString GetFieldCommandValueEx(const TVDUnicodeString &s, int32_t &startIndex,
                                                   int32_t &len, bool ignorePrefixes);

    // ---- Used by the keyword and destination units ----
    TVDRTFErrorCode DispatchKeyword(std::string_view keyword, int32_t param, bool fParam);
    // A byte of text: most are a body's printable bytes, appended to the pending run here.
    TVDRTFErrorCode ParseChar(uint8_t ch) {
        if (IsPlainBodyByte(ch)) [[likely]] {
            FText.push_back(char(ch));
            return rtf_ec_OK;
        }
        return RouteChar(ch);
    }
    TVDRTFErrorCode PutWideChar(char16_t wc);

private:
    // tokenizer and input (VDRTFReader.cpp)
    // The byte loop's calls: inline, with the stream asked only when the buffer is used up.
    bool IsEndOfInput() const {
        return FInputIndex >= FInputLength && !FUseLastChar && StreamAtEnd();
    }
    uint8_t GetChar() {
        if (FInputIndex < FInputLength && !FUseLastChar) [[likely]] {
            return FInput[FInputIndex++];
        }
        return GetCharSlow();
    }
    // A byte taken from the buffer goes back to it; the end that a shrunk stream gave is
    // given again.
    void UngetChar() {
        if (FInputIndex > 0) {
            --FInputIndex;
        } else {
            FUseLastChar = true;
        }
    }
    bool StreamAtEnd() const;
    uint8_t GetCharSlow();
    void RefillBuffer();
    TVDRTFErrorCode ParseRTF();
    TVDRTFErrorCode ParseByte(uint8_t ch);
    TVDRTFErrorCode ParseHexDigit(uint8_t ch);
    TVDRTFErrorCode ParseBufferedHexDigits();
    bool AppendBufferedText();
    struct TVDRTFControlWord {
        std::string_view Keyword; // in the buffer
        int32_t Param = 0;
        bool HasParam = false;
        size_t Taken = 0; // the bytes after the backslash, with a space that ends it
    };
    static bool ScanControlWord(const uint8_t *begin, const uint8_t *end, TVDRTFControlWord &word);
    TVDRTFErrorCode ReadControlWord();
    bool IsBodyUnicodeChar(const TVDRTFControlWord &word) const;
    TVDRTFErrorCode BodyUnicodeChar(const TVDRTFControlWord &word);
    const uint8_t *SkipBufferedFallback(const uint8_t *p, const uint8_t *end);
    // The state the byte loop leaves after the \'hh escape of value.
    void LeaveEscape(uint8_t value) {
        FSkipDestIfUnk = false;
        FHexHigh = true;
        FHexValue = uint8_t(value & 0xF0);
    }
    // The UTF-16 unit of a \u parameter (a negative one counts from 65536).
    static char16_t UnicodeUnit(int32_t param) {
        return char16_t(param < 0 ? param + 65536 : param);
    }
    void AppendBufferedUnicodeChars();
    TVDRTFErrorCode EndOfDocument();
    TVDRTFErrorCode PushState();
    TVDRTFErrorCode PopState();
    TVDRTFErrorCode PopStateEndDestination(const TVDRTFReaderState &source, bool leavingNote,
                                           bool hyperlink);

    // A byte that PutChar would only append: body text outside binary data, no break, tab or
    // end of text, nothing to flush or to hide, and the tables already in step.
    bool IsPlainBodyByte(uint8_t ch) const {
        return ch > 13 && FRTFState.rds == rdsNorm && FRTFState.ris != risBin && FTextW.empty() &&
               !(SkipHiddenText && FRTFState.FCharProps.FHidden) &&
               FRTFState.Para().TableLevel() == FCurrentNestingLevel;
    }
    // ParseChar's other bytes: routed by the destination (VDRTFDest.cpp).
    TVDRTFErrorCode RouteChar(uint8_t ch);

    // text output (VDRTFReader_Text.cpp)
    TVDRTFErrorCode PutChar(uint8_t ch, bool syncEnds, bool sync);
    TVDRTFErrorCode FlushText(TVDRTFPosition &pending);
    TVDRTFErrorCode Flush(TVDRTFPosition pending);
    TVDRTFErrorCode FlushPending(bool syncEnds, bool sync) { return PutChar(0, syncEnds, sync); }
    TVDRTFErrorCode PutBodyWideChar(char16_t wc);
    // Reports the tables started (and, with syncEnds, ended) since the text before.
    void SyncTableNesting(bool syncEnds) {
        if (FRTFState.Para().TableLevel() != FCurrentNestingLevel) {
            ChangeTableNesting(syncEnds);
        }
    }
    void ChangeTableNesting(bool syncEnds);
    bool FireTableEvent(TVDRTFTableEventKind kind);
    // Ends the tables opened since the header, footer or note began; the levels outside it
    // (remaining) stay open and are synchronised with the text that follows.
    void CloseTables(int32_t remaining);
    void DoUpdateMarker();
    TVDRTFErrorCode UnicodeChar(int32_t param);
    TVDRTFErrorCode AddDestWideChar(char16_t wc);
    TVDRTFErrorCode CellEnd();
    TVDRTFErrorCode RowEnd();

    // properties (VDRTFReader_Props.cpp)
    TVDRTFErrorCode ApplyProperty(uint8_t idx, int32_t value);
    bool PropertyActsHere(uint8_t idx) const;
    void ApplyCharProperty(uint8_t idx, int32_t value);
    void ApplyParaProperty(uint8_t idx, int32_t value);
    void ApplyDocProperty(uint8_t idx, int32_t value);
    void ApplyBorderProperty(uint8_t idx, int32_t value);
    void ApplyRowProperty(uint8_t idx, int32_t value);
    void ApplyCellProperty(uint8_t idx, int32_t value);
    TVDRTFErrorCode ApplySpecialProperty(uint8_t idx, int32_t value, bool &handled);
    void ApplyFontTableProperty(uint8_t idx, int32_t value);
    void ApplyColorTableProperty(uint8_t idx, int32_t value);
    bool ApplyStyleEntryProperty(uint8_t idx, int32_t value);
    void SetHidden(bool hidden);
    void ApplyHighlight(int32_t value);
    TVDRTFBorderSide *CurrentBorderSide();
    void ApplyBorderSideProperty(TVDRTFBorderSide &side, uint8_t idx, int32_t value);
    // A \sect: the first one of the main text keeps the section's properties.
    void NoteSectionEnd();
    // A \sect or \par of the main text: the paragraph end and the section's.
    TVDRTFErrorCode ParagraphEnd(bool endsSection);
    void CompleteFontName();

    // lists and old-style numbering (VDRTFReader_Lists.cpp)
    TVDRTFErrorCode ChangeListDestination(uint8_t idx, int32_t value);
    void ApplyListProperty(uint8_t idx, int32_t value);
    void ApplyListLevelProperty(TVDRTFListLevel97 &level, uint8_t idx, int32_t value);
    void ApplyPNProperty(uint8_t idx, int32_t value);
    void ApplyMarkerProperty(TVDRTFMarkerProperties &marker, uint8_t idx, int32_t value);
    bool ListChar(uint8_t ch);
    bool ListWideChar(char16_t wc);
    void EndListDestination(TRTFrds rds);
    void TakePendingMarker();
    TVDRTFListLevel97 *LastListLevel();
    TVDRTFMarkerProperties *CurrentSectionMarkerDef();

    // pictures (VDRTFReader_Pictures.cpp)
    TVDRTFErrorCode StartObject();
    TVDRTFErrorCode StartObjectData();
    void ApplyObjectProperty(uint8_t idx, int32_t value);
    TVDRTFErrorCode ObjectChar(uint8_t ch);
    TVDRTFErrorCode EndObjectData();
    TVDRTFErrorCode StartPicture();
    void ApplyPictureProperty(uint8_t idx, int32_t value);
    TVDRTFErrorCode PictureChar(uint8_t ch);
    void SuggestPictureSize(TVDRTFPicture &p) const;
    TVDRTFErrorCode EndPicture();

    // fields (VDRTFReader_Fields.cpp)
    TVDRTFErrorCode RunFieldInstruction();
    TVDRTFErrorCode SeqField(const TVDUnicodeString &s);
    TVDRTFErrorCode PageField(TVDRTFPageNumberType type, bool count);
    TVDRTFErrorCode SymbolField(const TVDUnicodeString &s);
    static bool SymbolSwitches(const TVDUnicodeString &rest, TVDRTFCharProperties &cp,
                               TVDRTFErrorCode &ec);
    TVDRTFErrorCode IncludePictureField(const TVDUnicodeString &s);
    std::unique_ptr<gfx::TGraphic> LoadLinkedPicture(const TVDUnicodeString &name, bool &invalid);
    TVDRTFErrorCode ReportInvalidFieldPicture(const TVDUnicodeString &fieldCode);

    // destinations (VDRTFDest.cpp)
    TVDRTFErrorCode ChangeDestination(uint8_t idx, int32_t value);
    TVDRTFErrorCode EndDestination(TRTFrds rds, const TVDRTFReaderState &source);
    TVDRTFErrorCode StartNote();
    TVDRTFErrorCode StartHeaderFooter(TVDRTFHeaderFooterType kind);
    TVDRTFErrorCode NoteCharacter();
    TVDRTFErrorCode SpecialControl(uint8_t idx, int32_t value);
    // A keyword not in the table: the application's character parser's, or a skipped group.
    TVDRTFErrorCode UnknownKeyword(std::string_view keyword, int32_t param, bool fParam);
    // The translate-keyword handler's turn: its text is read in the word's place.
    TVDRTFErrorCode TranslateKeyword(const TVDAnsiString &keyword, int32_t param, bool fParam,
                                     bool &doDefault);

    friend class TVDRTFReaderTestAccess;

    rtl::TStream *FStream = nullptr;
    int64_t FStreamSize = 0;
    int64_t FStopOffset = -1;
    std::vector<uint8_t> FInput;
    size_t FInputIndex = 0;
    size_t FInputLength = 0;
    uint8_t FLastChar = 0;
    bool FUseLastChar = false;

    TVDAnsiString FText;
    // A control word outside the table, for a handler that takes a string (its capacity kept
    // between words).
    TVDAnsiString FKeyword;
    TVDUnicodeString FTextW;
    std::string FTmpString;
    // ByteToUnicode's conversions in FByteCodePage; empty until made.
    mutable uint32_t FByteCodePage = 0;
    mutable std::array<std::optional<TVDUnicodeString>, 256> FByteUnicode;
    TVDRTFStyleSheet FStyleSheet;
    TVDRTFFontList FFontTable;
    TVDRTFColorList FColorTable;
    TVDRTFDocProperties FDocProps;
    std::optional<TVDRTFSectionProperties> FFirstSection;
    bool FSectionEnded = false;
    // A \par was the last thing read that reached the text: a \sect right after it ends no
    // paragraph of its own.
    bool FParagraphJustEnded = false;
    TVDRTFListTable97 FListTable;
    TVDRTFListOverrideTable97 FListOverrideTable;
    std::optional<TVDRTFMarkerProperties> FMarkerProps; // of the \pn group being read
    int32_t FCurPNSecLvl = 0;
    std::unique_ptr<TVDRTFPicture> FPicture; // of the \pict group being read
    std::unique_ptr<TVDRTFObject> FObject;   // of the \object group being read
    // The picture that the application called invalid for the current field's INCLUDEPICTURE:
    // reported only when the field's result inserts no picture of its own.
    std::unique_ptr<gfx::TGraphic> FInvalidFieldPicture;
    bool FObjectInserted = false;
    bool FPictHexHigh = true;
    uint8_t FPictHexValue = 0;
    TVDRTFReaderState FRTFState;
    std::vector<TVDRTFReaderState> FSaveList;

    uint32_t FCodePage = 0;
    bool FWidowOrphanControl = false;
    int32_t FSkipNext = 0;
    int32_t FCurrentNestingLevel = 0;
    int32_t FNestingOutsideNote = 0; // the tables open around the note being read
    bool FCallProgress = false;
    int32_t FProgress = 0;
    int32_t FProgressCounter = 0;
    bool FShpPictInserted = false;
    std::array<bool, 6> FHFRead{};
    bool FForceEvenEmptyNewLine = false;
    // Nothing was reported since a table, row or cell began or ended: hidden text starts
    // no empty paragraph there.
    bool FAfterTableEvent = false;
    TVDRTFPosition FPosition = rtf_ts_NewPara;
    int32_t FGroup = 0;
    int32_t FcbBin = 0;
    bool FSkipDestIfUnk = false;
    bool FEndingCell = false;
    uint8_t FHexValue = 0;
    bool FHexHigh = true;
};

} // namespace vizivodu
