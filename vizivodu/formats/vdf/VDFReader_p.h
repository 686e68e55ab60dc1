// The native-format reader's state while one stream is read (inside the library only).
#pragma once

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDItem.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vizivodu {

class TVDBackground;
class TVDLayoutInfo;
class TCustomVDInfos;
class TVDStyleTemplateCollection;

// The document record (-9) of the footnote numbering: one line, "0" for continuous numbers
// (the record is written only then). The record of the document parameters (7), written
// before it whenever document properties are, sets numbers per page first, so that a file
// without this record numbers as a new style sheet does.
inline constexpr int32_t kVDFFootnoteNumberingRecord = 12;

// Writes a block of bytes as a record's last data line: binary, or one hex line.
void VDFWriteDataBlock(rtl::TStream &stream, bool binary, const std::string &bytes);
// The style records of a root document (style templates or their names, text, paragraph and
// list styles) as its VDF options ask.
void VDFWriteStyleRecords(TCustomVDData &data, rtl::TStream &stream);

// What the style records read so far leave for the rest of the read: the maps from the file's
// style indices to the sheet's (made when a collection was merged; empty maps change nothing),
// and the style templates or their names.
struct TVDFStyleReading {
    TVDIntegerList *TextMap = nullptr;
    TVDIntegerList *ParaMap = nullptr;
    TVDIntegerList *ListMap = nullptr;
    TVDIntegerList OwnMaps[3]; // when the document keeps no maps of its own
    bool SharedMaps = false;
    std::unique_ptr<TVDStyleTemplateCollection> Templates;
    bool HasTemplateNames = false;
    std::vector<std::pair<rtl::UnicodeString, int32_t>> TemplateNames;
    bool TemplatesAssigned = false; // a whole-document load took the templates read
};

// The fields of the header being read.
struct TVDFHeader {
    int32_t StyleNo = 0;
    int32_t ParaNo = 0;
    int32_t ReadType = 0;
    int32_t ExtraValue = 0;
    int32_t DataCount = 0;
    int32_t DataRead = 0;
    TVDItemOptions Options;
    TVDRawByteString Name;
    int32_t Version = 1;
    int32_t SubVersion = 0;
    bool UTF8Strings = false;
    bool RaiseEvent = false;
    bool PersistentCheckpoint = false;
    TVDTag Tag;
    TVDTag CheckPointTag;
    bool AssociatedTextStyleNameUsed = false;
};

struct TVDFReadSettings {
    int32_t Index = 0;
    bool WholeDocument = false;
    bool EditFlag = false;
    bool AppendMode = false;
    int32_t AppendParaNo = -1;
    uint32_t *Color = nullptr;
    TVDBackground *Background = nullptr;
    TVDLayoutInfo *Layout = nullptr;
    // A trial: the items read are dropped, not placed (VDFInsertionReads).
    bool Trial = false;
};

// The units of a stream that has no units record, when it is not the format's default
// (pixels): while a stream is read, the units of that stream for the sub-documents nested in it
// (they are written without the record); while a document reads back its own content, its
// sheet's. nullptr otherwise.
extern thread_local const int32_t *VDFEnclosingUnits;

// Where the last native-format read of a whole document on this thread failed: the byte, from
// the stream's position, of the line it refused (the stream's length when the stream ended
// inside a record); -1 after a read that succeeded or when the stream itself failed.
int64_t VDFFailureOffset();

class TVDFReader {
public:
    TVDFReader(TCustomVDData &data, std::string buffer, const TVDFReadSettings &settings);
    ~TVDFReader();
    TVDFReader(const TVDFReader &) = delete;
    TVDFReader &operator=(const TVDFReader &) = delete;

    // Reads every record; false for malformed data (exceptions pass through).
    bool Run();
    // After Run: the marker fix-up and the pending checkpoint (see the format's notes).
    void Finish(bool succeeded);
    int32_t GetIndex() const { return FIndex; }
    int32_t GetNonFirstItemsAdded() const { return FNonFirstItemsAdded; }
    bool GetFullReformat() const { return FFullReformat; }
    // After a failed Run: the byte of the buffer where the refused line starts, or the end when
    // the data ended inside a record.
    size_t GetFailureOffset() const { return FFailAt; }

private:
    bool NextTextLine(std::string_view &line);
    bool NextBinaryLine(std::string_view &line);
    bool NextUnicodeLine(std::string_view &line);
    bool NextDataLine(std::string_view &line);

    bool ParseHeader(const char *p);
    bool ParseVersion(const char *p);
    bool ParseCommonFields(const char *&p);
    bool ParseBackgroundHeader(const char *&p);
    bool ParseCheckpointHeader(const char *&p);
    bool ParseTextHeader(const char *&p, bool named);
    bool ParseItemHeader(const char *&p);
    bool CheckTextStyle(int32_t &styleNo, bool named);
    bool CheckParaStyle(int32_t &paraNo);
    void AddWarning(TVDFWarning warning);

    bool DataLine(std::string_view line);
    // What a document record does once its header is read, before any of its lines.
    void DocumentHeader();
    bool DocumentLine(std::string_view line, int32_t lineNo);
    // A record's block line as bytes: the binary block itself, or the hex line decoded (false
    // for a bad one).
    bool BlockBytes(std::string_view line, std::string &bytes) const;
    // The numbering state (record 6) into the document's markers of the preceding part.
    bool NumberingStateLine(std::string_view line);
    // An extra document's name, then its native form loaded into the extra document of that name.
    bool ExtraDocumentLine(std::string_view line, int32_t lineNo);
    // The style records (CVDData_VDFStyles.cpp).
    void InitStyleReading();
    void DoneStyleReading();
    bool StyleLine(std::string_view line, int32_t lineNo);
    bool ReadStyleCollection(const std::string &bytes);
    bool ReadStyleTemplates(const std::string &bytes);
    void LinkStyleTemplates(TCustomVDInfos &styles, bool para);
    bool MapTextStyle(int32_t &styleNo) const;
    bool MapParaStyle(int32_t &paraNo) const;
    void MapListNo(int32_t &listNo) const;
    bool BackgroundLine(std::string_view line, int32_t lineNo);
    bool CheckpointLine(std::string_view line);
    bool TextLine(std::string_view line);
    bool ItemLine(std::string_view line, int32_t lineNo);

    void ConvertText(TCustomVDItemInfo &item, TVDRawByteString &text);
    void PlaceInParagraph(TCustomVDItemInfo &item, int32_t recordParaNo);
    // Outside editing: the items after the first of the paragraph the insertion began in take
    // its paragraph style.
    void MakeFirstParagraphUniform();
    bool FinishNonTextItem();
    // An item that is not placed takes the stream's checkpoint before it along; the document's
    // own checkpoint waits for the next item placed.
    void DropPendingCheckpointOfStream();
    // The checkpoint waiting for the next item goes to the item placed at FIndex.
    void AttachPendingCheckpoint(TCustomVDItemInfo &item);
    // The page layout from outside learns of a note placed at FIndex.
    void AnnounceNote(TCustomVDItemInfo &item);
    bool Insert(std::unique_ptr<TCustomVDItemInfo> item, TVDRawByteString text);

    TCustomVDData &FData;
    std::string FBuffer;
    size_t FPos = 0;
    size_t FEnd = 0;
    size_t FLineStart = 0;
    size_t FFailAt = 0;
    bool FLastCrLf = false;
    bool FUnicodeLines = false;
    TVDFReadSettings FSettings;
    TVDFReadState FState = rstHeader;
    TVDFHeader FHeader;
    std::unique_ptr<TCustomVDItemInfo> FItem;
    std::unique_ptr<TCustomVDItemInfo> FTextTemplate;
    std::unique_ptr<TVDCPInfo> FPendingCP;
    // FPendingCP is the document's own checkpoint after its last item, taken for the first
    // item read at the end: given back when no item took it.
    bool FPendingCPIsDocuments = false;
    int32_t FIndex = 0;
    int32_t FAdded = 0;
    int32_t FNonFirstItemsAdded = 0;
    bool FFullReformat = false;
    bool FFailedInsert = false;
    int32_t FFileUnits = 0;
    TVDFStyleReading FStyles;
    rtl::UnicodeString FExtraDocumentName;
};

} // namespace vizivodu
