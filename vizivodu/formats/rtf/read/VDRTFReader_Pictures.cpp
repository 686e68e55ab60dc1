// The RTF parser's pictures: the \pict destination, its keywords, its hexadecimal or binary
// data, and the report of the decoded graphic when the group ends.
#include "vizivodu/formats/rtf/read/VDRTFReader.h"

#include "vizivodu/base/VDGrHandler.h"

#include "platform/gfx/Graphic.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Rounding.h"

#include <limits>
#include <new>

namespace vizivodu {

namespace {

// Both letter cases count as digits: 'c' gives 99 - 97 + 10 = 12. Any other character gives -1,
// which TakeHexDigit turns into a refusal.
int32_t HexNibble(uint8_t ch) {
    if (ch >= '0' && ch <= '9') {
        return ch - '0';
    }
    if (ch >= 'a' && ch <= 'f') {
        return ch - 'a' + 10;
    }
    if (ch >= 'A' && ch <= 'F') {
        return ch - 'A' + 10;
    }
    return -1;
}

// Takes one hexadecimal digit of picture or object data: every second one completes a byte of
// data. False for a character that is no such digit.
bool TakeHexDigit(uint8_t ch, bool &high, uint8_t &value, std::string &data) {
    const int32_t nibble = HexNibble(ch);
    if (nibble < 0) {
        return false;
    }
    // The first digit of a pair waits in value and the second completes the byte: for "4F", 0x40
    // is kept, then 0x40 | 0x0F = 0x4F is stored. An odd digit at the end of the data is never
    // stored. A refused character leaves high and value as they were.
    if (high) {
        value = uint8_t(nibble << 4);
    } else {
        data.push_back(char(value | nibble));
    }
    high = !high;
    return true;
}

// There are 1440 twips to an inch, so 2540 units at 2540 per inch give 1440. The arithmetic runs
// in double and the rounding saturates, so a huge size from the file cannot overflow the integer.
int32_t ScaledTwips(int32_t value, double unitsPerInch) {
    return rtl::RoundSaturated<int32_t>(double(value) / unitsPerInch * 1440);
}

} // namespace

// ---- Embedded objects ----

TVDRTFErrorCode TVDRTFReader::StartObject() {
    // Without a handler (or inside an object) the group is body text: only its result shows.
    if (!OnNewObject || FObject) {
        return rtf_ec_OK;
    }
    FObject = std::make_unique<TVDRTFObject>();
    FObjectInserted = false;
    FRTFState.rds = rdsObject;
    return rtf_ec_OK;
}

TVDRTFErrorCode TVDRTFReader::StartObjectData() {
    // Data of an object that StartObject did not take up, for want of a handler for instance, are
    // skipped as a whole.
    if (FRTFState.rds != rdsObject || !FObject) {
        FRTFState.rds = rdsSkip;
        return rtf_ec_OK;
    }
    FRTFState.rds = rdsObjData;
    FObjectInserted = false;
    // Pictures and objects share this flag. Left over from an earlier odd digit, it would pair the
    // wrong halves and spoil every byte that follows.
    FPictHexHigh = true;
    return rtf_ec_OK;
}

void TVDRTFReader::ApplyObjectProperty(uint8_t idx, int32_t value) {
    if (!FObject) {
        return;
    }
    if (idx == 105) {
        // The number is checked before the cast, so FType holds only known kinds; an unknown one
        // becomes rtf_obj_Emb.
        FObject->FType =
            value >= rtf_obj_Emb && value <= rtf_obj_OCX ? TVDRTFObjectType(value) : rtf_obj_Emb;
    } else if (idx == 106) {
        FObject->FWidthTw = value;
    } else if (idx == 107) {
        FObject->FHeightTw = value;
    }
}

// Object data are hexadecimal digits only (line ends are no characters to the tokenizer) or
// \bin bytes.
TVDRTFErrorCode TVDRTFReader::ObjectChar(uint8_t ch) {
    // FObject is used without a check: StartObjectData sets rdsObjData only when there is one.
    if (FRTFState.ris == risBin) {
        FObject->FData.push_back(char(ch));
        // FcbBin counts the bytes still to come. The last one takes it from 1 to 0 and returns to
        // normal reading, where characters are hexadecimal digits again.
        if (--FcbBin < 1) {
            FRTFState.ris = risNorm;
        }
        return rtf_ec_OK;
    }
    return TakeHexDigit(ch, FPictHexHigh, FPictHexValue, FObject->FData) ? rtf_ec_OK
                                                                         : rtf_ec_InvalidPicture;
}

TVDRTFErrorCode TVDRTFReader::EndObjectData() {
    if (TVDRTFErrorCode ec = FlushPending(false, true); ec != rtf_ec_OK) {
        return ec;
    }
    FAfterTableEvent = false;
    if (!OnNewObject || !FObject) {
        return rtf_ec_OK;
    }
    FRTFState.FinalizePara();
    bool inserted = false;
    try {
        OnNewObject(*this, *FObject, FPosition, inserted);
    } catch (const rtl::Exception &) {
        // An rtl::Exception from the handler ends here as an error code; other exceptions pass
        // through to the caller.
        return rtf_ec_Aborted;
    }
    FObjectInserted = inserted;
    // Set whether or not the handler inserted the object, whereas EndPicture moves on only after
    // an insertion.
    FPosition = rtf_ts_ContinuePara;
    return rtf_ec_OK;
}

// ---- Pictures ----

TVDRTFErrorCode TVDRTFReader::StartPicture() {
    // A picture inside a picture is refused. FPicture exists only when there is a handler, so
    // without one the nesting goes unnoticed and the data are dropped.
    if (FPicture) {
        return rtf_ec_InvalidPicture;
    }
    if (OnNewPicture) {
        FPicture = std::make_unique<TVDRTFPicture>();
        // Must be read before rds becomes rdsPict below, which would hide that the picture came
        // from a rdsShpPict group.
        FPicture->FShpPict = FRTFState.rds == rdsShpPict;
    }
    FRTFState.rds = rdsPict;
    FPictHexHigh = true;
    return rtf_ec_OK;
}

void TVDRTFReader::ApplyPictureProperty(uint8_t idx, int32_t value) {
    // ApplyProperty sends nearly every index it meets inside a picture, character formatting too,
    // so foreign ones are turned away here. The default case below is therefore index 104 alone.
    if (!FPicture || idx < 93 || idx > 104) {
        return;
    }
    TVDRTFPicture &p = *FPicture;
    switch (idx) {
    case 93:
        p.FPicW = value;
        break;
    case 94:
        p.FPicH = value;
        break;
    case 95:
        p.FPicScaleX = value;
        break;
    case 96:
        p.FPicScaleY = value;
        break;
    case 97:
        p.FPicWGoalTw = value;
        break;
    case 98:
        p.FPicHGoalTw = value;
        break;
    case 99:
        p.FWBMWidthBytes = value;
        break;
    case 100:
        p.FWBMBitsPixel = value;
        break;
    case 101:
        p.FWBMPlanes = value;
        break;
    case 102:
        p.FType = TVDRTFPictureType(value);
        // The data that follow are appended behind these 14 bytes. The size test keeps a repeated
        // keyword from cutting off data already read.
        if (p.FType == rtf_pict_DIB && p.FData.size() < 14) {
            p.FData.resize(14); // room for the bitmap file header
        }
        break;
    case 103:
        p.FType = rtf_pict_WMF;
        // Modes outside 2 to 8 become 1, which SuggestPictureSize measures in pixels.
        p.FMetafileMapMode = value >= 2 && value <= 8 ? value : 1;
        break;
    default:
        p.FMetafileWithBitmap = true;
        break;
    }
}

TVDRTFErrorCode TVDRTFReader::PictureChar(uint8_t ch) {
    if (FRTFState.ris == risBin) {
        if (FPicture) {
            FPicture->FData.push_back(char(ch));
        }
        // Counted even when no picture is kept; otherwise the reader would not know where the
        // binary bytes end and the RTF text resumes.
        if (--FcbBin < 1) {
            FRTFState.ris = risNorm;
        }
        return rtf_ec_OK;
    }
    if (!FPicture || ch == ' ' || ch == '\r' || ch == '\n' || ch == '\t') {
        return rtf_ec_OK;
    }
    return TakeHexDigit(ch, FPictHexHigh, FPictHexValue, FPicture->FData) ? rtf_ec_OK
                                                                          : rtf_ec_InvalidPicture;
}

void TVDRTFReader::SuggestPictureSize(TVDRTFPicture &p) const {
    // The size in the metafile's own units comes first: a width of 2540 in mode 8 suggests 1440
    // twips, and in mode 1 with PixelsPerInch at 96 a width of 96 gives the same.
    if (p.FType == rtf_pict_WMF && p.FPicW > 0 && p.FPicH > 0) {
        const double unitsPerInch = p.FMetafileMapMode == 1 ? double(PixelsPerInch) : 2540.0;
        p.SuggestedWidthTw = ScaledTwips(p.FPicW, unitsPerInch);
        p.SuggestedHeightTw = ScaledTwips(p.FPicH, unitsPerInch);
    }
    // The goal size, already in twips, replaces the computed one, but only when both sides are
    // stated; a single one would distort the proportions.
    if (p.FPicWGoalTw != 0 && p.FPicHGoalTw != 0) {
        p.SuggestedWidthTw = p.FPicWGoalTw;
        p.SuggestedHeightTw = p.FPicHGoalTw;
    }
}

TVDRTFErrorCode TVDRTFReader::EndPicture() {
    if (TVDRTFErrorCode ec = FlushPending(false, true); ec != rtf_ec_OK) {
        return ec;
    }
    // Taken out of the member so that each exit below leaves FPicture empty; StartPicture would
    // refuse the next picture otherwise.
    std::unique_ptr<TVDRTFPicture> picture = std::move(FPicture);
    FAfterTableEvent = false;
    if (FRTFState.FFieldPictureIncluded) {
        FInvalidFieldPicture.reset();
        return rtf_ec_OK;
    }
    if (!picture) {
        // With a handler a missing picture means the group never started properly. Without one
        // nothing was collected, and that is no error.
        return OnNewPicture ? rtf_ec_InvalidPicture : rtf_ec_OK;
    }
    // A picture that does not decode (damaged, or beyond the pixel limit) gives no graphic, as
    // metafile data that does not load: the owner shows its invalid picture and the rest of the
    // document reads.
    std::unique_ptr<gfx::TGraphic> graphic;
    SuggestPictureSize(*picture);
    // Data longer than a 32-bit signed size are not decoded; the picture is still reported, with
    // an empty graphic.
    if (picture->FData.size() <= size_t(std::numeric_limits<int32_t>::max())) {
        try {
            graphic = picture->MakeGraphic(ExtractMetafileBitmaps);
            if (graphic && GlobalGraphicHandler) {
                GlobalGraphicHandler->AfterImportGraphic(*graphic);
            }
        } catch (const rtl::Exception &) {
            graphic.reset();
        } catch (const std::bad_alloc &) {
            graphic.reset();
        }
    }
    FRTFState.FinalizePara();
    SyncTableNesting(true);
    bool inserted = false;
    try {
        // The graphic may be null here, so the handler must test it; the picture still carries its
        // sizes and raw data.
        OnNewPicture(*this, picture.get(), graphic, FPosition, rtl::UnicodeString(), inserted);
    } catch (const rtl::Exception &) {
        return rtf_ec_Aborted;
    }
    // Only a picture from a rdsShpPict group updates this flag; other pictures leave the last
    // answer standing.
    if (picture->FShpPict) {
        FShpPictInserted = inserted;
    }
    if (inserted) {
        FPosition = rtf_ts_ContinuePara;
        FInvalidFieldPicture.reset();
        return rtf_ec_OK;
    }
    return ReportInvalidFieldPicture(FRTFState.FFieldCode);
}

} // namespace vizivodu
