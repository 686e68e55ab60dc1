// The native-format writer of a document: the version, units, background and document
// records, text runs under one header, checkpoints and the items' own records.
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDDocParams_p.h"

#include "platform/rtl/SafeSave.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDSaveProgress.h"
#include "vizivodu/formats/vdf/VDFHelpers.h"
#include "vizivodu/formats/vdf/VDFPageParts.h"
#include "vizivodu/formats/vdf/VDFReader_p.h"
#include "vizivodu/layout/formatting/VDBack.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <vector>

namespace vizivodu {

using namespace docparams;

namespace {

// Only the low six bits of an item's options reach a text header: options 0x45 are written as 5.
// CanJoin compares under the same mask, so two items that differ only in higher bits can still
// share one header.
constexpr uint8_t kHeaderOptionMask = 0x3F;

// How a partial text record places its item: as the item stands; in a paragraph of the item's
// style even when it continues one (the first item of a page, whose paragraph began before
// it); continuing the record before it (a selection's first text after its paragraph's marker).
enum class TPartParagraph : uint8_t { AsItem, Own, Continue };

// The text style a text record names: the paragraph's default written as the style it stands
// for, since the reader takes it so (a second save would write that style).
int32_t WrittenTextStyle(TCustomVDData &data, int32_t styleNo, int32_t paraNo) {
    return styleNo == StyleNoParaDefault ? data.GetParaDefaultTextStyle(paraNo) : styleNo;
}

// A run of text items written under one header: whole paragraphs of one text item each after
// the first, in the same styles, options (as written), tag and hint, with no checkpoint.
class TTextRun {
public:
    TTextRun(TCustomVDData &data, rtl::TStream &stream) : FData(data), FStream(stream) {}

    bool CanJoin(const TCustomVDItemInfo &item) const {
        if (FItems.empty()) {
            // An empty run has no first item to compare with, so the caller must begin one with
            // Start.
            return false;
        }
        const TCustomVDItemInfo &first = *FItems.front();
        // An item that continues a paragraph cannot join, since one header carries one paragraph
        // reference for all its texts and each text is a paragraph. A checkpoint must stand just
        // before its item's record, so an item that has one ends the run too.
        return !item.GetSameAsPrev() && item.IsText() &&
               WrittenTextStyle(FData, item.StyleNo, item.ParaNo) ==
                   WrittenTextStyle(FData, first.StyleNo, first.ParaNo) &&
               item.ParaNo == first.ParaNo &&
               (item.ItemOptions.Bits() & kHeaderOptionMask) ==
                   (FFirstOptions.Bits() & kHeaderOptionMask) &&
               item.Tag == first.Tag && item.Hint == first.Hint && item.Checkpoint == nullptr;
    }
    // ownParagraph: the item is written as a paragraph start even when it continues one.
    void Start(const TCustomVDItemInfo &item, bool ownParagraph) {
        // The run keeps pointers, not copies: the items must stay in place and unchanged until
        // Flush has written them.
        FItems.assign(1, &item);
        FOwnParagraph = ownParagraph;
        // These are the options as the record will carry them, kept so that CanJoin compares later
        // items with what is written rather than with what the first item holds in memory.
        FFirstOptions =
            VDFRecordOptions(item, FData, item.ItemOptions, item.GetSameAsPrev() && !ownParagraph);
    }
    // Nothing is checked here: call it only after CanJoin has accepted the same item, or the item
    // is written under a header that does not describe it.
    void Add(const TCustomVDItemInfo &item) { FItems.push_back(&item); }
    // Writes the pending run (nothing when empty).
    void Flush(bool forceSameAsPrev = false) {
        if (FItems.empty()) {
            return;
        }
        const TCustomVDItemInfo &first = *FItems.front();
        // The views point into the items' own ItemText, which is enough because the record is
        // written before this function returns.
        std::vector<std::string_view> texts;
        for (const TCustomVDItemInfo *item : FItems) {
            texts.push_back(item->ItemText);
        }
        // The item's raw options are passed because WriteRecord converts them itself;
        // FFirstOptions serves only the comparison in CanJoin.
        WriteRecord(first, texts, first.ItemOptions, forceSameAsPrev, FOwnParagraph);
        // Clearing makes a second Flush harmless and makes CanJoin refuse until the next Start.
        FItems.clear();
    }
    // One record of the characters [from, to) (1-based, to past the last) of a text item.
    // paragraph: how the record places it (TPartParagraph).
    void WritePart(const TCustomVDItemInfo &item, int32_t from, int32_t to,
                   TPartParagraph paragraph);
    // Does not flush the pending run. Flush calls it for the run itself, and WritePart flushes
    // first, so that records come out in item order.
    void WriteRecord(const TCustomVDItemInfo &first, const std::vector<std::string_view> &texts,
                     TVDItemOptions options, bool forceSameAsPrev, bool ownParagraph = false);
    // An empty text record in the text style a non-text item borrows, in the item's place in
    // its paragraph (a selection that begins after the item or ends before it).
    void WriteEmpty(const TCustomVDItemInfo &item, bool ownParagraph);

private:
    TCustomVDData &FData;
    rtl::TStream &FStream;
    // Not owned. The first item supplies the styles, tag and hint of the header for the whole run.
    std::vector<const TCustomVDItemInfo *> FItems;
    bool FOwnParagraph = false;
    TVDItemOptions FFirstOptions;
};

void TTextRun::WriteEmpty(const TCustomVDItemInfo &item, bool ownParagraph) {
    // Earlier texts still waiting in the run must come out before this record.
    Flush();
    const TVDStyle &style = *FData.GetVDStyle();
    const bool names = FData.GetVDFOptions().Contains(vdfoUseStyleNames);
    const bool binary = FData.GetVDFOptions().Contains(vdfoSaveBinary);
    const int32_t styleNo = WrittenTextStyle(FData, item.GetAssociatedTextStyleNo(), item.ParaNo);
    const TFontInfos &texts = style.GetTextStyles();
    // A style number past the end of the list counts as not Unicode instead of being looked up.
    const bool unicode = styleNo < texts.GetCount() && texts.GetItem(styleNo).GetUnicode();
    const bool sameAsPrev = item.GetSameAsPrev() && !ownParagraph;
    TVDItemOptions options = VDFRecordOptions(item, FData, item.ItemOptions, sameAsPrev);
    // The options come from a non-text item, so its Unicode flag says nothing about this text; it
    // is set from the borrowed style to agree with the way the empty line is written below.
    options.Set(vdioUnicode, unicode);
    // The fields are text style, line count, paragraph style or -1 to continue, options, text
    // encoding and tag. With styles written as numbers, text style 2 and paragraph style 1, no
    // options and no Unicode, the header is "2 1 1 0 0 0".
    VDFWriteLine(FStream, VDFFormatTextStyleRef(style, names, styleNo) + " 1 " +
                              VDFFormatParaStyleRef(style, names, sameAsPrev ? -1 : item.ParaNo) +
                              " " + Num(options.Bits() & kHeaderOptionMask) + " " +
                              Num(unicode && !binary ? 3 : 0) + " 0");
    VDFWriteTextLine(FStream, {}, unicode, !binary);
}

void TTextRun::WriteRecord(const TCustomVDItemInfo &first,
                           const std::vector<std::string_view> &texts, TVDItemOptions options,
                           bool forceSameAsPrev, bool ownParagraph) {
    const TVDStyle &style = *FData.GetVDStyle();
    const bool names = FData.GetVDFOptions().Contains(vdfoUseStyleNames);
    const bool binary = FData.GetVDFOptions().Contains(vdfoSaveBinary);
    const bool unicode = options.Contains(vdioUnicode);
    // forceSameAsPrev wins over ownParagraph. Without it, an item that continues a paragraph is
    // written with -1 as its paragraph style unless ownParagraph asks for the real one.
    const bool sameAsPrev = forceSameAsPrev || (first.GetSameAsPrev() && !ownParagraph);
    options =
        VDFRecordOptions(first, FData, GetVDFItemOptions(options, forceSameAsPrev), sameAsPrev);
    // The second field is the number of text lines that follow. A run of three paragraphs in text
    // style 2 and paragraph style 1, with no options set and styles written as numbers, begins "2
    // 3 1 0 0" and then gives the tag.
    std::string header =
        VDFFormatTextStyleRef(style, names, WrittenTextStyle(FData, first.StyleNo, first.ParaNo)) +
        " " + Num(static_cast<int64_t>(texts.size())) + " " +
        VDFFormatParaStyleRef(style, names, sameAsPrev ? -1 : first.ParaNo) + " " +
        Num(options.Bits() & kHeaderOptionMask) + " " + Num(unicode && !binary ? 3 : 0) + " " +
        VDFFormatOptionalString(false, first.Tag);
    // The hint is an optional last field, left out when empty, so nothing may be appended after it
    // without a way to tell the two apart.
    if (!first.Hint.empty()) {
        header += " " + VDFFormatOptionalString(false, first.Hint);
    }
    VDFWriteLine(FStream, header);
    // Writes one line per entry, matching the count in the header. All of them use the first
    // item's Unicode setting.
    for (std::string_view text : texts) {
        VDFWriteTextLine(FStream, text, unicode, !binary);
    }
}

void TTextRun::WritePart(const TCustomVDItemInfo &item, int32_t from, int32_t to,
                         TPartParagraph paragraph) {
    // The partial record must follow the whole texts collected before it.
    Flush();
    const bool unicode = item.ItemOptions.Contains(vdioUnicode);
    // ItemText holds bytes, two per character in a Unicode item, while from and to count
    // characters.
    const size_t unit = unicode ? 2 : 1;
    const std::string &text = item.ItemText;
    const size_t length = text.size() / unit;
    // Turns the 1-based start into a 0-based one and holds it within the text: 0 or less gives the
    // beginning, a value past the end gives an empty part.
    const size_t first = std::min(static_cast<size_t>(std::max(from, 1) - 1), length);
    // The end is never before the start, so the length below cannot wrap round. For a Unicode text
    // "abcde" with from 2 and to 4, first is 1 and last is 3, and the 4 bytes from byte 2 give
    // "bc".
    const size_t last = std::clamp(static_cast<size_t>(std::max(to, 1) - 1), first, length);
    const std::string part = text.substr(first * unit, (last - first) * unit);
    WriteRecord(item, {part}, item.ItemOptions, paragraph == TPartParagraph::Continue,
                paragraph == TPartParagraph::Own);
}

// Writes two lines, a header starting with -2 and the encoded name. The caller must flush pending
// text first and write the checkpoint's item straight after.
void WriteCheckpoint(rtl::TStream &stream, const TVDCPInfo &cp) {
    VDFWriteLine(stream, "-2 1 0 0 0 " + VDFFormatOptionalString(false, cp.Tag) + " " +
                             Num(cp.RaiseEvent ? 1 : 0) + " " + Num(cp.Persistent ? 1 : 0));
    VDFWriteLine(stream, VDFEncodeString(cp.Name));
}

// Writes the items of a range in order: text runs, partial text records at the range's ends,
// each checkpoint before its item, and the other items' own records.
class TVDFItemWriter {
public:
    TVDFItemWriter(TCustomVDData &data, rtl::TStream &stream, TVDFSaveScope scope,
                   PVDScreenAndDevice sad)
        : FData(data), FStream(stream), FScope(scope), FSad(sad), FRun(data, stream) {}
    // startOffs (endOffs): the range's offset when the item is its first (last), else -1.
    void Write(int32_t itemNo, int32_t startOffs, int32_t endOffs);
    // An item cut between pages, only its part on the page saved.
    void WritePart(int32_t itemNo, TVDMultiDrawItemPart *part, bool first) {
        WriteOther(*FData.GetItem(itemNo), itemNo, first, false, part);
    }
    // Must be called after the last item: text may still be waiting in the run, and nothing writes
    // it on destruction.
    void Finish() { FRun.Flush(); }

private:
    bool PageRange() const { return FScope == vdfss_Page || FScope == vdfss_FromPage; }
    // A non-text item of a selection that lends its text style to the text typed beside it.
    bool SwitchesToAssociatedStyle(const TCustomVDItemInfo &item) const {
        return FScope == vdfss_Selection && !item.IsText() &&
               item.GetAssociatedTextStyleNo() >= 0 && item.GetBoolValue(vdbpSwitchToAssStyleNo);
    }
    bool EndsParagraph(int32_t itemNo) const {
        // The last item of the document ends its paragraph as well, having no next item to ask.
        return itemNo + 1 >= FData.ItemCount() || FData.GetItem(itemNo + 1)->ParaStart(false);
    }
    // The reader continues a paragraph only after an item that is not full-width: an item left
    // continuing nothing (first in its document, or after a table or a break, as a caller's
    // DeleteItems may leave it) is written as the paragraph start it is read as, in its style.
    bool ContinuesNothing(int32_t itemNo) const {
        return itemNo == 0 || FData.GetItem(itemNo - 1)->GetBoolValue(vdbpFullWidth);
    }
    void WriteText(TCustomVDItemInfo &item, int32_t itemNo);
    // continueMarker: the item continues the paragraph of the marker written before it.
    void WriteOther(TCustomVDItemInfo &item, int32_t itemNo, bool first, bool continueMarker,
                    TVDMultiDrawItemPart *part = nullptr);
    // A selection that begins after its paragraph's list marker: writes the marker first and
    // answers true (the first item then continues the marker's paragraph).
    bool WriteMarkerBefore(int32_t itemNo);

    TCustomVDData &FData;
    rtl::TStream &FStream;
    TVDFSaveScope FScope;
    PVDScreenAndDevice FSad;
    // Shared by all the writing paths below. Each path that puts something else into the stream
    // flushes it first, which is what keeps the records in document order.
    TTextRun FRun;
};

void TVDFItemWriter::Write(int32_t itemNo, int32_t startOffs, int32_t endOffs) {
    TCustomVDItemInfo &item = *FData.GetItem(itemNo);
    const bool first = startOffs >= 0;
    const bool last = endOffs >= 0;
    // Asked only for the first item of the range. When it answers true the marker is already in
    // the stream, and the item must be written as continuing it.
    const bool continueMarker = first && WriteMarkerBefore(itemNo);
    // On a page range even a whole first text takes the partial path, because only that path can
    // give it a paragraph of its own. After a marker it does so to be able to continue the
    // marker's paragraph.
    const bool partFirst =
        first && item.IsText() &&
        (startOffs > FData.GetOffsBeforeItem(itemNo) || PageRange() || continueMarker);
    // The end offset is exclusive: with endOffs 4, the text "hello" is cut to "hel".
    const bool partLast = last && item.IsText() && endOffs < FData.GetOffsAfterItem(itemNo);
    if (partFirst || partLast) {
        // The checkpoint stands before the item's first character, so a range that starts further
        // in, say at offset 3, leaves it out. An item cut only at its end keeps it.
        if (item.Checkpoint != nullptr && (!partFirst || startOffs <= 1)) {
            FRun.Flush();
            WriteCheckpoint(FStream, *item.Checkpoint);
        }
        // The marker case is tested first, since a marker just written has already started the
        // paragraph. Otherwise a page's first item, or one with nothing to continue, gets its own
        // paragraph.
        const TPartParagraph paragraph = continueMarker ? TPartParagraph::Continue
                                         : (first && PageRange()) || ContinuesNothing(itemNo)
                                             ? TPartParagraph::Own
                                             : TPartParagraph::AsItem;
        // An offset of -1 means that the range does not end on that side of the item, so the
        // item's own limit is used instead.
        FRun.WritePart(item, first ? startOffs : 1, last ? endOffs : FData.GetOffsAfterItem(itemNo),
                       paragraph);
    } else if (item.IsText()) {
        WriteText(item, itemNo);
    } else if (first && startOffs >= 1 && SwitchesToAssociatedStyle(item) &&
               EndsParagraph(itemNo)) {
        // The selection begins behind the last item of a paragraph, so the item itself is left
        // out, but an empty text keeps its paragraph and the style it lends.
        FRun.WriteEmpty(item, ContinuesNothing(itemNo));
    } else if (!(last && endOffs <= 0)) {
        // An end offset of 0 means that the range stops before this item; in all other cases that
        // reach here the item is written whole.
        WriteOther(item, itemNo, first, continueMarker);
    } else if (SwitchesToAssociatedStyle(item)) {
        // The range ends just before the item. The item is not saved, but the style it lends to
        // text is, through an empty record.
        FRun.WriteEmpty(item, ContinuesNothing(itemNo));
    }
}

bool TVDFItemWriter::WriteMarkerBefore(int32_t itemNo) {
    // A selection that begins with the marker itself needs no help, because the marker is then
    // written as an ordinary item.
    if (FScope != vdfss_Selection || FData.GetItem(itemNo)->StyleNo == StyleNoListMarker) {
        return false;
    }
    const int32_t paraStart = FData.GetFirstParaItem(itemNo);
    if (paraStart >= itemNo || FData.GetItem(paraStart)->StyleNo != StyleNoListMarker) {
        return false;
    }
    // The marker is written as neither first nor continuing, so it brings the paragraph's style;
    // the selected item after it can then refer back with -1.
    WriteOther(*FData.GetItem(paraStart), paraStart, false, false);
    return true;
}

void TVDFItemWriter::WriteText(TCustomVDItemInfo &item, int32_t itemNo) {
    if (FRun.CanJoin(item)) {
        FRun.Add(item);
        return;
    }
    // The order matters here: the old run, then this item's checkpoint, then the new run. The
    // item's text is not written yet, only held until the next flush.
    FRun.Flush();
    if (item.Checkpoint != nullptr) {
        WriteCheckpoint(FStream, *item.Checkpoint);
    }
    FRun.Start(item, ContinuesNothing(itemNo));
}

void TVDFItemWriter::WriteOther(TCustomVDItemInfo &item, int32_t itemNo, bool first,
                                bool continueMarker, TVDMultiDrawItemPart *part) {
    FRun.Flush();
    if (item.Checkpoint != nullptr) {
        WriteCheckpoint(FStream, *item.Checkpoint);
    }
    // At the start of a page range the paragraph's beginning is not saved, so the item has to name
    // its paragraph style itself.
    const bool ownParagraph = (first && PageRange()) || ContinuesNothing(itemNo);
    const bool sameAsPrev = continueMarker || (item.GetSameAsPrev() && !ownParagraph);
    // -1 tells the reader to continue the current paragraph.
    const int32_t paraNo = sameAsPrev ? -1 : item.ParaNo;
    // The item's name (a table's text) is a line of its own: its line breaks are escaped.
    const std::string name = VDFEscapeLineBreaks(item.ItemText);
    auto *marker = dynamic_cast<TVDMarkerItemInfo *>(&item);
    // Full and selection saves keep a marker's numbering settings as they are. Only markers saved
    // for a page range go on to the overrides below.
    if (marker == nullptr || FScope == vdfss_Full || FScope == vdfss_Selection) {
        item.SaveVDF(FStream, &FData, itemNo, paraNo, name, part, continueMarker, FSad);
        return;
    }
    // A part of a printed document numbers on from where the whole document stood.
    const rtl::TValueScope<int32_t> startFrom(marker->StartFrom, marker->Counter);
    const rtl::TValueScope<bool> reset(marker->Reset, true);
    item.SaveVDF(FStream, &FData, itemNo, paraNo, name, nullptr, false, FSad);
}

// The count must equal the number of lines or data blocks the caller writes next. A one-line
// record of kind 9 gets the header "-9 1 0 0 0 0 9". Callers pass 2 as readType when the record
// ends in a binary block, otherwise 0.
void WriteDocRecordHeader(rtl::TStream &stream, int32_t lines, int32_t readType, int32_t kind) {
    VDFWriteLine(stream, "-9 " + Num(lines) + " 0 0 " + Num(readType) + " 0 " + Num(kind));
}

std::string BytesOf(TVDMemoryStream &stream) {
    const auto *p = reinterpret_cast<const char *>(stream.GetMemory());
    // A stream that has no memory yet gives an empty string rather than one built from a null
    // pointer.
    return p ? std::string(p, static_cast<size_t>(stream.GetSize())) : std::string();
}

void WriteBackground(rtl::TStream &stream, bool binary, const TVDBackground &background,
                     uint32_t color) {
    const gfx::TGraphic *image = background.GetImage();
    const int32_t style = static_cast<int32_t>(background.Style);
    // Without a usable image, or with style 0, only the style and colour are stored, and the
    // record has no lines after its header.
    if (image == nullptr || image->Empty() || style == 0) {
        VDFWriteLine(stream, "-7 0 -1 0 0 0 " + Num(style) + " " + Num(color));
        return;
    }
    const TVDGraphicClass *graphicClass = GraphicClassOf(*image);
    // A picture of an unknown class could not be named in the record, so the background falls back
    // to its style and colour.
    if (graphicClass == nullptr) {
        VDFWriteLine(stream, "-7 0 -1 0 0 0 " + Num(style) + " " + Num(color));
        return;
    }
    // Announces two parts: the class name, which tells the reader what kind of picture to create,
    // and the picture's data.
    VDFWriteLine(stream, "-7 2 0 0 " + Num(binary ? 2 : 0) + " 0 " + Num(style) + " " + Num(color));
    VDFWriteLine(stream, graphicClass->GetName());
    VDFWriteDataBlock(stream, binary, VDFSavePictureToBinaryString(*image));
}

void WriteDocProperties(TCustomVDData &data, rtl::TStream &stream) {
    if (rtl::TStringList *props = data.GetAbsoluteRootData()->GetDocProperties()) {
        // The count is taken before the strings are written, so each of them must encode to
        // exactly one line.
        WriteDocRecordHeader(stream, props->GetCount(), 0, 5);
        for (int32_t i = 0; i < props->GetCount(); ++i) {
            VDFWriteLine(stream, VDFEncodeString(props->Get(i)));
        }
    }
    const TVDDocParameters *params = data.GetDocParameters(false);
    // This record is written even when the document has no parameters; it then announces 0 lines.
    WriteDocRecordHeader(stream, params ? params->GetVDFLineCount() : 0, 0, 7);
    if (params) {
        params->SaveToVDF(stream);
    }
    // The footnote numbering that RTF gives the style sheet is the document's: continuous
    // numbers, which a new sheet does not have, are kept (numbers per page write nothing).
    if (const TVDStyle *sheet = data.GetVDStyle(); sheet && !sheet->GetFootnotePageReset()) {
        WriteDocRecordHeader(stream, 1, 0, kVDFFootnoteNumberingRecord);
        VDFWriteLine(stream, "0");
    }
}

// The documents whose extra documents are being written, so that two documents listing each
// other are written once each instead of without end.
thread_local std::vector<const TCustomVDData *> VDFExtraDocumentsWriting;

// One record per extra document: its name, then its whole native form as its own root.
void WriteExtraDocuments(TCustomVDData &data, rtl::TStream &stream, bool binary) {
    TVDExtraDocuments *extra = data.GetExtraDocuments();
    if (extra == nullptr || extra->empty()) {
        return;
    }
    // The document enters the list before the loop, so an entry that refers to the document itself
    // is skipped as well. If A lists B and B lists A, saving A writes B, and B finds A in the list
    // and leaves it out.
    VDFExtraDocumentsWriting.push_back(&data);
    // Removes the entry on every way out, including the exception below; a stale entry would make
    // later saves on this thread skip the document.
    const rtl::TScopeExit done([]() noexcept { VDFExtraDocumentsWriting.pop_back(); });
    for (const TVDExtraDocument &doc : *extra) {
        if (doc.Data == nullptr ||
            std::find(VDFExtraDocumentsWriting.begin(), VDFExtraDocumentsWriting.end(), doc.Data) !=
                VDFExtraDocumentsWriting.end()) {
            continue;
        }
        // The body is built in memory first, since its size must be known before the block is
        // written and a failed save then leaves no half record behind.
        TVDMemoryStream body;
        // No background is passed, so the colour argument is not written.
        if (!doc.Data->SaveVDFToStream(body, false, 0x1FFFFFFF, nullptr, nullptr, true)) {
            // The nested save reports failure by its result; throwing here keeps the outer
            // document from being saved without one of its parts.
            throw rtl::EWriteError(u"Error in writing an extra document");
        }
        WriteDocRecordHeader(stream, 2, binary ? 2 : 0, 8);
        VDFWriteLine(stream, VDFEncodeString(doc.Name));
        VDFWriteDataBlock(stream, binary, BytesOf(body));
    }
}

void WriteLayout(TCustomVDData &data, rtl::TStream &stream, bool binary,
                 const TVDLayoutInfo &layout) {
    // A document nested in another one stores only the page information of its layout.
    const bool onlyPageInfo = data.GetRootData() != &data;
    TVDMemoryStream block;
    layout.SaveToStream(block, false, onlyPageInfo);
    WriteDocRecordHeader(stream, 2, binary ? 2 : 0, 3);
    // The record announces two lines, and this empty one fills the place where an extra document's
    // record has its name.
    VDFWriteLine(stream, "");
    VDFWriteDataBlock(stream, binary, BytesOf(block));
}

} // namespace

void VDFWriteDataBlock(rtl::TStream &stream, bool binary, const std::string &bytes) {
    if (binary) {
        // A binary block is a 4-byte length followed by the raw bytes, with no line break. The
        // length is a signed 32-bit number, which bounds the size of a block.
        const auto size = static_cast<int32_t>(bytes.size());
        stream.WriteBuffer(&size, 4);
        VDFWrite(stream, bytes);
    } else {
        // In text mode the block is a single line with two hex digits per byte, and its length is
        // given by the line's end.
        VDFWriteLine(stream, VDFStringToHex(bytes));
    }
}

namespace {

void WriteNumberingState(TCustomVDData &data, rtl::TStream &stream, int32_t beforeItemNo) {
    TVDMarkerList *markers = data.GetMarkers(false);
    if (markers == nullptr) {
        return;
    }
    // Walks back from the item before the range to the nearest marker that is in the list. If none
    // is found, nothing is written.
    for (int32_t i = beforeItemNo - 1; i >= 0; --i) {
        auto *marker = dynamic_cast<TVDMarkerItemInfo *>(data.GetItem(i));
        const int32_t index = marker ? markers->IndexOf(marker) : -1;
        if (index >= 0) {
            const bool binary = data.GetVDFOptions().Contains(vdfoSaveBinary);
            TVDMemoryStream state;
            // Passes the marker's place as a count: a marker at index 4 gives 5, so the state
            // reaches up to and including that marker.
            markers->SaveToStream(state, index + 1, false);
            WriteDocRecordHeader(stream, 2, binary ? 2 : 0, 6);
            VDFWriteLine(stream, "");
            VDFWriteDataBlock(stream, binary, BytesOf(state));
            return;
        }
    }
}

void WritePageRangeInfo(TCustomVDData &data, rtl::TStream &stream, TVDFSaveScope saveScope,
                        TVDLayoutInfo &layout) {
    int32_t startNo = 0, startOffs = 0, endNo = 0, endOffs = 0;
    data.GetRangeForSaving(saveScope, startNo, startOffs, endNo, endOffs);
    // An empty or invalid range leaves the layout fields as the caller set them.
    if (startNo < 0 || endNo < startNo || endNo >= data.ItemCount()) {
        return;
    }
    const TCustomVDItemInfo &first = *data.GetItem(startNo);
    // The range starts a paragraph only if it takes its first item from the beginning and that
    // item neither continues a paragraph nor follows a line break within one.
    const bool startsParagraph = startOffs <= data.GetOffsBeforeItem(startNo) &&
                                 !first.GetSameAsPrev() && !first.ItemOptions.Contains(vdioBR);
    layout.FirstParaAborted = startsParagraph ? 0 : 1;
    if (!startsParagraph) {
        // For a page that begins inside a list paragraph, the marker is on an earlier page, so its
        // list and level are recorded in the layout.
        const int32_t paraStart = data.GetFirstParaItem(startNo);
        if (const auto *marker = dynamic_cast<const TVDMarkerItemInfo *>(data.GetItem(paraStart))) {
            layout.FirstMarkerListNo = marker->ListNo;
            layout.FirstMarkerLevel = marker->Level;
        }
    }
    const bool endsParagraph =
        endOffs >= data.GetOffsAfterItem(endNo) &&
        (endNo == data.ItemCount() - 1 || data.GetItem(endNo + 1)->ParaStart(false));
    layout.LastParaAborted = endsParagraph ? 0 : 1;
    // Only the root document stores the numbering state, and only if items precede the range; from
    // item 0 there is no earlier marker to look for.
    if (data.GetRootData() == &data && startNo > 0) {
        WriteNumberingState(data, stream, startNo);
    }
}

void WriteVDFItems(TCustomVDData &data, rtl::TStream &stream, TVDFSaveScope saveScope, bool root,
                   PVDScreenAndDevice sad) {
    int32_t startNo = 0, startOffs = 0, endNo = 0, endOffs = 0;
    data.GetRangeForSaving(saveScope, startNo, startOffs, endNo, endOffs);
    if (startNo < 0 || endNo < startNo || endNo >= data.ItemCount()) {
        return;
    }
    TVDMultiDrawItemPart *startPart = nullptr;
    TVDMultiDrawItemPart *endPart = nullptr;
    GetPagePartsForSaving(data, saveScope, startPart, endPart);
    TVDSaveProgress progress(data, vdloVDFWrite);
    if (root) {
        // Only the root save sets the progress range, so nested documents do not restart it.
        progress.Start(endNo - startNo + 1);
    }
    TVDFItemWriter writer(data, stream, saveScope, sad);
    const int32_t from = startPart != nullptr ? startNo + 1 : startNo;
    // With items 3 to 7 cut at both ends, the loop covers 4 to 6, and the parts of 3 and 7 are
    // written before and after it. If the range is a single item with a start part, the loop does
    // not run and only that part is written.
    const int32_t to = endPart != nullptr && endNo > startNo ? endNo - 1 : endNo;
    if (startPart != nullptr) {
        writer.WritePart(startNo, startPart, true);
    }
    for (int32_t i = from; i <= to; ++i) {
        // A range within one item passes both offsets in the same call; items between the ends get
        // -1 for both.
        writer.Write(i, i == startNo ? startOffs : -1, i == endNo ? endOffs : -1);
        progress.Step(i - startNo);
    }
    if (to < endNo) {
        writer.WritePart(endNo, endPart, false);
    }
    // Has to come before the closing checkpoint, or the last text would land behind it.
    writer.Finish();
    // This checkpoint belongs to the position after the last item, so it is saved only when the
    // range reaches the very end of the document.
    if (endNo == data.ItemCount() - 1 && endOffs >= data.GetOffsAfterItem(endNo) &&
        data.NotAddedCP) {
        WriteCheckpoint(stream, *data.NotAddedCP);
    }
}

} // namespace

void TCustomVDData::GetRangeForSaving(TVDFSaveScope, int32_t &startItemNo, int32_t &startOffs,
                                      int32_t &endItemNo, int32_t &endOffs) {
    // The scope is ignored: the range is the whole document. The document must not be empty, as
    // the offsets of its first and last items are asked for; SaveVDFToStreamEx returns earlier in
    // that case.
    startItemNo = 0;
    startOffs = GetOffsBeforeItem(0);
    endItemNo = ItemCount() - 1;
    endOffs = GetOffsAfterItem(endItemNo);
}

bool TCustomVDData::SaveVDFToStream(rtl::TStream &stream, bool selectionOnly, uint32_t color,
                                    TVDBackground *background, TVDLayoutInfo *layout, bool root) {
    return SaveVDFToStreamEx(stream, GetVDFSaveScope(selectionOnly), color, background, layout,
                             root, nullptr);
}

bool TCustomVDData::SaveVDFToStreamEx(rtl::TStream &stream, TVDFSaveScope saveScope, uint32_t color,
                                      TVDBackground *background, TVDLayoutInfo *layout, bool root,
                                      PVDScreenAndDevice sad) {
    // An empty document counts as saved, though not even the version line is written.
    if (ItemCount() == 0) {
        return true;
    }
    const bool selection = saveScope == vdfss_Selection;
    const bool pageRange = saveScope == vdfss_Page || saveScope == vdfss_FromPage;
    const TVDFOptions options = GetVDFOptions();
    const bool binary = options.Contains(vdfoSaveBinary);
    try {
        if (!selection) {
            DoBeforeSaving();
        }
        VDFWriteLine(stream, "-8 1 3 1");
        if (root && GetVDStyle()->GetUnits() == vdstuTwips) {
            WriteDocRecordHeader(stream, 1, 0, 9);
            VDFWriteLine(stream, "1");
        }
        if (!selection && options.Contains(vdfoSaveBack) && background != nullptr) {
            WriteBackground(stream, binary, *background, color);
        }
        if (root) {
            // Only the root writes style records; nested documents rely on the ones already in the
            // stream.
            VDFWriteStyleRecords(*this, stream);
        }
        if (root && options.Contains(vdfoSaveDocProperties) && !pageRange) {
            WriteDocProperties(*this, stream);
        }
        if (pageRange && layout != nullptr) {
            // Must stay ahead of WriteLayout, because it fills in the fields about cut paragraphs
            // and the first marker that WriteLayout then stores.
            WritePageRangeInfo(*this, stream, saveScope, *layout);
        }
        if (!selection) {
            WriteExtraDocuments(*this, stream, binary);
        }
        if (!selection && options.Contains(vdfoSaveLayout) && layout != nullptr) {
            WriteLayout(*this, stream, binary, *layout);
        }
        if (selection) {
            if (TCustomVDData *chosen = GetChosenVDData()) {
                // The selection lies in a nested document, which writes its own items. It is not a
                // root, so it does not repeat the style records.
                return chosen->SaveVDFToStreamEx(stream, saveScope, color, nullptr, nullptr, false,
                                                 sad);
            }
            if (TCustomVDItemInfo *item = GetItemSavingRange(saveScope)) {
                // The selection lies inside a single item, which writes the selected part itself
                // in place of the usual item loop.
                item->SaveVDFSelection(stream, this, GetItemNo(item), item->ParaNo);
                return true;
            }
        }
        WriteVDFItems(*this, stream, saveScope, root, sad);
        return true;
    } catch (const rtl::Exception &) {
        // Library exceptions become a false result. The stream may already hold part of the
        // document, so the caller must discard it on failure.
        return false;
    }
}

bool TCustomVDData::SaveVDF(const rtl::UnicodeString &fileName, bool selectionOnly, uint32_t color,
                            TVDBackground *background, TVDLayoutInfo *layout, bool root) {
    return rtl::TrySaveFileSafely(fileName, [&](rtl::TStream &stream) {
        return SaveVDFToStream(stream, selectionOnly, color, background, layout, root);
    });
}

void TCustomVDData::SaveVDFSubDocument(rtl::TStream &stream) {
    const TVDFOptions options = GetVDFOptions();
    TVDFOptions withoutBack = options;
    withoutBack.Exclude(vdfoSaveBack);
    // The options are changed on the document itself and must be put back. A failed save returns
    // false rather than throwing a library exception, so the restoring line is reached before the
    // error is raised.
    SetVDFOptions(withoutBack);
    bool ok = false;
    VDFWriteBlock(
        stream, [&] { ok = SaveVDFToStream(stream, false, 0x1FFFFFFF, nullptr, nullptr, false); });
    SetVDFOptions(options);
    if (!ok) {
        throw rtl::EWriteError(u"Error in writing VDF subdocument");
    }
}

int32_t TVDDocParameters::GetVDFLineCount() const {
    rtl::TMemoryStream lines;
    // Counts by really writing the lines to memory, so the number in the record header agrees with
    // SaveToVDF even when parameters are added there.
    SaveToVDF(lines);
    int32_t count = 0;
    const auto *bytes = lines.GetMemory();
    for (int64_t i = 0; i < lines.GetSize(); ++i) {
        count += bytes[i] == '\n';
    }
    return count;
}

// Writes name=value lines, leaving out values equal to their defaults. The output must not depend
// on anything that changes between calls, since GetVDFLineCount runs it once before the real
// write.
void TVDDocParameters::SaveToVDF(rtl::TStream &stream) const {
    auto line = [&stream](std::string_view name, const std::string &value) {
        VDFWriteLine(stream, std::string(name) + "=" + value);
    };
    if (Units != vduInches) {
        line("Units", std::to_string(Units));
    }
    if (Orientation != poPortrait) {
        line("Orientation", std::to_string(Orientation));
    }
    for (const TLengthField &f : kLengths) {
        if (Stored(this->*f.Field, f.Default)) {
            line(f.Name, NumberText(this->*f.Field));
        }
    }
    // A custom zoom is shown by its percentage alone: 80 writes "ZoomPercent=80" and 100 writes
    // nothing. In any other mode only ZoomMode is written and the percentage is not kept.
    if (ZoomMode == vdzmCustom) {
        if (ZoomPercent != 100) {
            line("ZoomPercent", std::to_string(ZoomPercent));
        }
    } else {
        line("ZoomMode", std::to_string(ZoomMode));
    }
    for (auto [name, on] :
         {std::pair{"MirrorMargins", MirrorMargins}, std::pair{"FacingPages", FacingPages},
          std::pair{"TitlePage", TitlePage}, std::pair{"HTMLAutoSpacing", HTMLAutoSpacing}}) {
        // Flags that are off are not written, so a missing name stands for false.
        if (on) {
            line(name, "1");
        }
    }
    for (auto [name, text] : {std::pair{"Author", &Author}, std::pair{"Title", &Title},
                              std::pair{"Comments", &Comments}}) {
        if (!text->empty()) {
            // Free text is encoded because each parameter must stay on one line for the count to
            // hold.
            line(name, VDFEncodeString(*text));
        }
    }
}

} // namespace vizivodu
