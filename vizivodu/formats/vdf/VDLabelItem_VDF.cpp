// The native-format halves of labels, sequences, notes, note references, sidenotes and text
// boxes (the last two are notes with their box lines among the extra properties).
#include "vizivodu/document/VDLabelItem.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/formats/vdf/VDFHelpers.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Exceptions.h"

namespace vizivodu {

namespace {

// A whole line that is one decimal number.
bool LineInteger(std::string_view s, int32_t &value) {
    // The view may not end in a zero, so the number is parsed from a copy that does. The final
    // test then refuses anything left after the digits: "12" is accepted and "12x" is not.
    const std::string line(s);
    const char *p = line.c_str();
    return VDFReadInteger(p, value) && *p == '\0';
}

bool UseNames(TCustomVDData *vdData) {
    return vdData->GetVDFOptions().Contains(vdfoUseStyleNames);
}

} // namespace

// ---- Labels ----

void TVDLabelItemInfo::SaveVDFLabelLines(rtl::TStream &stream, TCustomVDData *vdData) const {
    // Writes four lines in the order that ReadVDFLabelLine numbers 0 to 3: text style, minimal
    // width, alignment, protection. The SaveVDF methods of labels, sequences, notes and note
    // references count these four within their fixed 6, 10, 8 and 5 lines, so a line added here
    // changes those counts and the line numbers in the readers.
    VDFWriteLine(stream,
                 VDFFormatTextStyleRef(*vdData->GetVDStyle(), UseNames(vdData), FTextStyleNo));
    VDFWriteLine(stream, std::to_string(FMinWidth));
    VDFWriteLine(stream, std::to_string(static_cast<int32_t>(FAlignment)));
    VDFWriteLine(stream, ProtectTextStyleNo ? "protect" : "no-protect");
}

// Reads one of the four lines shared by the items of this file. The index counts from the start of
// that block, so a caller first takes off the lines it has before it: 1 for labels, 4 for
// sequences, none for notes and note references. False means that the line is malformed.
bool TVDLabelItemInfo::ReadVDFLabelLine(int32_t index, std::string_view s, TCustomVDData *vdData,
                                        bool utf8, bool &assNamed) {
    int32_t value = 0;
    switch (index) {
    case 0: {
        const std::string line(s);
        const char *p = line.c_str();
        // Parsed into a local first, so a reference that cannot be read leaves the item's style as
        // it was.
        int32_t styleNo = 0;
        if (!VDFReadTextStyleRef(*vdData->GetVDStyle(), p, styleNo, assNamed, utf8)) {
            return false;
        }
        FTextStyleNo = styleNo;
        return true;
    }
    case 1:
        if (!LineInteger(s, value)) {
            return false;
        }
        SetMinWidth(value);
        return true;
    case 2:
        // The alignment is stored as the number of its enumerator, so renumbering TAlignment would
        // change what saved files mean. The range is checked before the cast, which keeps
        // undeclared values out of the field.
        if (!LineInteger(s, value) || value < taLeftJustify || value > taCenter) {
            return false;
        }
        FAlignment = static_cast<TAlignment>(value);
        return true;
    default:
        // This line cannot fail: exactly "protect" sets the flag and any other text clears it.
        ProtectTextStyleNo = s == "protect";
        return true;
    }
}

void TVDLabelItemInfo::SaveVDF(rtl::TStream &stream, TCustomVDData *vdData, int32_t, int32_t paraNo,
                               const TVDRawByteString &name, TVDMultiDrawItemPart *,
                               bool forceSameAsPrev, PVDScreenAndDevice) {
    // The 6 fixed lines are the text, the four label lines and the name. With two extra properties
    // the header announces 8, and a reader relies on that number to know where the item ends.
    VDFWriteLine(stream, VDFItemHeader(*this, *vdData, 6 + GetVDFExtraPropertyCount(), paraNo,
                                       forceSameAsPrev, 0));
    VDFWriteLine(stream, VDFEncodeString(FText));
    SaveVDFLabelLines(stream, vdData);
    VDFWriteLine(stream, name);
    SaveVDFExtraProperties(stream);
}

bool TVDLabelItemInfo::ReadVDFLine(std::string_view s, TCustomVDData *vdData, int32_t &readType,
                                   int32_t lineNo, int32_t lineCount, TVDRawByteString &name,
                                   TVDFReadMode &readMode, TVDFReadState &readState, bool utf8,
                                   bool &assNamed) {
    if (lineNo == 0) {
        SetText(VDFDecodeString(s, utf8));
        return true;
    }
    if (lineNo <= 4) {
        return ReadVDFLabelLine(lineNo - 1, s, vdData, utf8, assNamed);
    }
    if (lineNo == 5) {
        name = TVDRawByteString(s);
        // The name is the last fixed line, so the item learns its document here, before the base
        // class receives any extra property.
        SetParentVDData(vdData);
        return true;
    }
    return TCustomVDItemInfo::ReadVDFLine(s, vdData, readType, lineNo, lineCount, name, readMode,
                                          readState, utf8, assNamed);
}

// ---- Sequences ----

void TVDSeqItemInfo::SaveVDF(rtl::TStream &stream, TCustomVDData *vdData, int32_t, int32_t paraNo,
                             const TVDRawByteString &name, TVDMultiDrawItemPart *,
                             bool forceSameAsPrev, PVDScreenAndDevice) {
    // The 10 fixed lines are the sequence name, number type, reset flag, start value, four label
    // lines, item name and format string.
    VDFWriteLine(stream, VDFItemHeader(*this, *vdData, 10 + GetVDFExtraPropertyCount(), paraNo,
                                       forceSameAsPrev, 0));
    VDFWriteLine(stream, VDFEncodeString(SeqName));
    // Just the low seven bits are written, so 0x83 would go out as 3. ReadVDFLine accepts the
    // result if it lies between vdseqDecimal and vdseqUpperRoman.
    VDFWriteLine(stream, std::to_string(static_cast<int32_t>(GetNumberType()) & 0x7F));
    VDFWriteLine(stream, Reset ? "1" : "0");
    VDFWriteLine(stream, std::to_string(StartFrom));
    SaveVDFLabelLines(stream, vdData);
    VDFWriteLine(stream, name);
    VDFWriteLine(stream, VDFEncodeString(FormatString));
    SaveVDFExtraProperties(stream);
}

bool TVDSeqItemInfo::ReadVDFLine(std::string_view s, TCustomVDData *vdData, int32_t &readType,
                                 int32_t lineNo, int32_t lineCount, TVDRawByteString &name,
                                 TVDFReadMode &readMode, TVDFReadState &readState, bool utf8,
                                 bool &assNamed) {
    int32_t value = 0;
    switch (lineNo) {
    case 0:
        SeqName = VDFDecodeString(s, utf8);
        return true;
    case 1:
        if (!LineInteger(s, value) || value < vdseqDecimal || value > vdseqUpperRoman) {
            return false;
        }
        SetNumberType(static_cast<TVDSeqType>(value));
        return true;
    case 2:
        // Anything but "0" counts as set, so an unexpected word restarts the numbering rather than
        // failing the read.
        Reset = s != "0";
        return true;
    case 3:
        return LineInteger(s, StartFrom);
    case 4:
    case 5:
    case 6:
    case 7:
        return ReadVDFLabelLine(lineNo - 4, s, vdData, utf8, assNamed);
    case 8:
        name = TVDRawByteString(s);
        SetParentVDData(vdData);
        return true;
    case 9:
        FormatString = VDFDecodeString(s, utf8);
        return true;
    default:
        return TCustomVDItemInfo::ReadVDFLine(s, vdData, readType, lineNo, lineCount, name,
                                              readMode, readState, utf8, assNamed);
    }
}

// ---- Notes (footnotes, endnotes, sidenotes, text boxes) ----

void TCustomVDNoteItemInfo::SaveVDF(rtl::TStream &stream, TCustomVDData *vdData, int32_t,
                                    int32_t paraNo, const TVDRawByteString &name,
                                    TVDMultiDrawItemPart *, bool forceSameAsPrev,
                                    PVDScreenAndDevice) {
    const bool binary = vdData->GetVDFOptions().Contains(vdfoSaveBinary);
    // The 8 fixed lines are the four label lines, the reset flag, the start value, the name and,
    // at the very end, the nested document. The last header argument tells how that document is
    // stored: 2 for raw bytes, 0 for a line of hexadecimal digits.
    VDFWriteLine(stream, VDFItemHeader(*this, *vdData, 8 + GetVDFExtraPropertyCount(), paraNo,
                                       forceSameAsPrev, binary ? 2 : 0));
    SaveVDFLabelLines(stream, vdData);
    VDFWriteLine(stream, Reset ? "1" : "0");
    VDFWriteLine(stream, std::to_string(StartFrom));
    VDFWriteLine(stream, name);
    SaveVDFExtraProperties(stream);
    // The nested document is built in memory first, because it is either copied as bytes or turned
    // into hexadecimal text. If building it fails, the exception comes after the header and the
    // property lines have already gone to the stream.
    TVDMemoryStream body;
    if (!FDocument->SaveVDFToStream(body, false, 0x1FFFFFFF, nullptr, nullptr, false)) {
        throw rtl::EWriteError(u"Error in writing VDF subdocument");
    }
    if (binary) {
        VDFWriteStreamBinary(body, stream);
    } else {
        VDFWriteLine(stream, VDFStreamToHex(body));
    }
}

bool TCustomVDNoteItemInfo::ReadVDFLine(std::string_view s, TCustomVDData *vdData,
                                        int32_t &readType, int32_t lineNo, int32_t lineCount,
                                        TVDRawByteString &name, TVDFReadMode &readMode,
                                        TVDFReadState &readState, bool utf8, bool &assNamed) {
    if (lineNo <= 3) {
        return ReadVDFLabelLine(lineNo, s, vdData, utf8, assNamed);
    }
    if (lineNo == 4) {
        Reset = s != "0";
        return true;
    }
    if (lineNo == 5) {
        return LineInteger(s, StartFrom);
    }
    if (lineNo == 6) {
        name = TVDRawByteString(s);
        SetParentVDData(vdData);
        return true;
    }
    if (lineNo < lineCount - 1) {
        return TCustomVDItemInfo::ReadVDFLine(s, vdData, readType, lineNo, lineCount, name,
                                              readMode, readState, utf8, assNamed);
    }
    TVDRawByteString bytes;
    if (readType == 2) {
        bytes = TVDRawByteString(s);
    } else {
        bytes = VDFHexToString(s);
        // Two digits make one byte, so the decoded size doubled must give back the length of the
        // text. Seven digits fail as an odd number, and eight digits that decode to three bytes
        // fail because 6 is not 8.
        if (s.size() % 2 != 0 || bytes.size() * 2 != s.size()) {
            return false;
        }
    }
    // The nested document goes through the sub-document block, which bounds the nesting.
    rtl::TMemoryStream block;
    // A sub-document block is a four-byte length followed by that many bytes, so a body of 300
    // bytes makes a block of 304.
    const auto length = static_cast<int32_t>(bytes.size());
    block.WriteBuffer(&length, 4);
    VDFWrite(block, bytes);
    // Writing left the position at the end; without this the load would start behind the data.
    block.SetPosition(0);
    FDocument->LoadVDFSubDocument(block);
    return true;
}

// ---- Note references ----

void TVDNoteReferenceItemInfo::SaveVDF(rtl::TStream &stream, TCustomVDData *vdData, int32_t,
                                       int32_t paraNo, const TVDRawByteString &name,
                                       TVDMultiDrawItemPart *, bool forceSameAsPrev,
                                       PVDScreenAndDevice) {
    // The 5 fixed lines are the four label lines and the name. The text of the reference is not
    // saved; ReadVDFLine takes it from the document.
    VDFWriteLine(stream, VDFItemHeader(*this, *vdData, 5 + GetVDFExtraPropertyCount(), paraNo,
                                       forceSameAsPrev, 0));
    SaveVDFLabelLines(stream, vdData);
    VDFWriteLine(stream, name);
    SaveVDFExtraProperties(stream);
}

bool TVDNoteReferenceItemInfo::ReadVDFLine(std::string_view s, TCustomVDData *vdData,
                                           int32_t &readType, int32_t lineNo, int32_t lineCount,
                                           TVDRawByteString &name, TVDFReadMode &readMode,
                                           TVDFReadState &readState, bool utf8, bool &assNamed) {
    if (lineNo <= 3) {
        return ReadVDFLabelLine(lineNo, s, vdData, utf8, assNamed);
    }
    if (lineNo == 4) {
        name = TVDRawByteString(s);
        SetParentVDData(vdData);
        // The shown text comes from the document being read, since the stream holds none for this
        // item.
        SetText(vdData->GetNoteText());
        return true;
    }
    return TCustomVDItemInfo::ReadVDFLine(s, vdData, readType, lineNo, lineCount, name, readMode,
                                          readState, utf8, assNamed);
}

// The flag adds 0 or 1 line to the count announced in the header. It has to agree with
// SaveVDFExtraProperties below, which tests the same flag; otherwise the reader would take the
// wrong number of lines for this item.
int32_t TVDLabelItemInfo::GetVDFExtraPropertyCount() const {
    return TVDRectItemInfo::GetVDFExtraPropertyCount() + RemoveInternalLeading;
}

void TVDLabelItemInfo::SaveVDFExtraProperties(rtl::TStream &stream) const {
    TVDRectItemInfo::SaveVDFExtraProperties(stream);
    // Written when set and left out otherwise, so a missing line stands for false.
    if (RemoveInternalLeading) {
        WriteVDFExtraIntPropertyByName(stream, "removeinternalleading", 1);
    }
}

} // namespace vizivodu
