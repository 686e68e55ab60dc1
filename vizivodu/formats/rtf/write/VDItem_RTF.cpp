// The RTF halves of the simple items: breaks, tabs, labels, page fields, sequence labels and
// list markers.
#include "vizivodu/document/VDItem.h"

#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDFieldItems.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/formats/common/VDFuncs_RTF.h"
#include "vizivodu/formats/rtf/write/VDRTFWriter_p.h"
#include "vizivodu/formats/vdf/VDFHelpers.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Lists.h"

#include "platform/gfx/Picture.h"

namespace vizivodu {

namespace {

bool IsHidden(const TCustomVDItemInfo &item, bool hiddenParent) {
    return hiddenParent || static_cast<const TVDNonTextItemInfo &>(item).Hidden;
}

// The item's code, in a hidden group when the item is hidden.
void WriteMaybeHidden(rtl::TStream &stream, bool hidden, std::string_view code) {
    if (hidden) {
        RTFWrite(stream, RTFHiddenGroup(code));
    } else {
        RTFWrite(stream, code);
    }
}

bool DuplicateUnicode(TCustomVDData *vdData) {
    return vdData->GetRTFOptions().Contains(vdrtfDuplicateUnicode);
}

} // namespace

void TCustomVDItemInfo::SaveRTF(rtl::TStream &, TCustomVDData *, int32_t, int32_t,
                                TVDRTFSavingData &, TVDRTFDocType, bool) {}

void TCustomVDItemInfo::FillRTFTables(TCustomVDRTFTables *, TVDIntegerList *, TCustomVDData *) {}

// ---- Breaks and tabs ----

void TVDBreakItemInfo::FillRTFTables(TCustomVDRTFTables *rtfTables, TVDIntegerList *,
                                     TCustomVDData *) {
    if (rtfTables) {
        rtfTables->AddColor(Color);
    }
}

void TVDBreakItemInfo::SaveRTF(rtl::TStream &stream, TCustomVDData *vdData, int32_t itemNo,
                               int32_t level, TVDRTFSavingData &savingData, TVDRTFDocType,
                               bool hiddenParent) {
    const int32_t colorIndex = Color == gfx::clNone || !savingData.RTFTables
                                   ? 0
                                   : savingData.RTFTables->GetColorIndex(Color);
    const std::string cell = level == 0   ? std::string()
                             : level == 1 ? std::string("\\intbl\\itap1")
                                          : "\\itap" + Num(level);
    const int32_t width = vdData->GetVDStyle()->GetAsTwips(LineWidth);
    // A break ending its document leaves its paragraph to what ends the document (the cell's
    // "\cell", the note's group, the last "\par"): its own end would add an empty paragraph.
    const bool last = itemNo == vdData->ItemCount() - 1;
    // A hidden break hides its paragraph after the border: a "\v" before the "\pard" stood
    // under the paragraph before (or outside the cell), which read an empty paragraph of its own
    // there. The "\plain" of the next paragraph ends it.
    RTFWrite(stream, "\\pard" + cell + "\\plain\\fs6\\brdrb\\brdrs\\brdrw" + Num(width) +
                         "\\brdrcf" + Num(colorIndex) +
                         (IsHidden(*this, hiddenParent) ? "\\v" : "") +
                         (last ? std::string() : "\\par\\pard" + cell));
    if (!last) {
        // The break has ended its own paragraph: another paragraph end after it would leave an
        // empty paragraph behind every break.
        vdData->State.Include(vdstRTFSkipPar);
    }
}

void TVDTabItemInfo::SaveRTF(rtl::TStream &stream, TCustomVDData *, int32_t, int32_t,
                             TVDRTFSavingData &, TVDRTFDocType, bool hiddenParent) {
    RTFWrite(stream, IsHidden(*this, hiddenParent) ? "{\\v\\tab}" : "\\tab ");
}

// ---- Labels and fields ----

void TVDLabelItemInfo::SaveRTF(rtl::TStream &stream, TCustomVDData *vdData, int32_t, int32_t,
                               TVDRTFSavingData &, TVDRTFDocType, bool hiddenParent) {
    const int32_t styleNo = GetActualTextStyleNo(vdData);
    WriteMaybeHidden(stream, IsHidden(*this, hiddenParent),
                     UnicodeToRTFEx(GetText(), vdData->GetStyleCodePage(styleNo),
                                    DuplicateUnicode(vdData), false, false, false));
}

void TCustomVDPageNumberItemInfo::SaveRTF(rtl::TStream &stream, TCustomVDData *, int32_t, int32_t,
                                          TVDRTFSavingData &, TVDRTFDocType, bool hiddenParent) {
    SaveRTF(stream, hiddenParent);
}

void TVDSeqItemInfo::SaveRTF(rtl::TStream &stream, TCustomVDData *vdData, int32_t, int32_t,
                             TVDRTFSavingData &, TVDRTFDocType, bool hiddenParent) {
    static constexpr const char *kNumberSwitch[] = {"", "alphabetic", "ALPHABETIC", "roman",
                                                    "ROMAN"};
    const TVDCodePage cp = vdData->GetVDStyle()->GetDefCodePage();
    const bool fallback = DuplicateUnicode(vdData);
    const auto type = static_cast<uint32_t>(GetNumberType() & 0x7F);
    const std::string numberSwitch =
        type == 0 || type > 4 ? std::string() : " \\\\* " + std::string(kNumberSwitch[type]);
    const std::string resetSwitch = Reset ? " \\\\r " + Num(StartFrom) : std::string();
    WriteMaybeHidden(stream, IsHidden(*this, hiddenParent),
                     "{\\field{\\*\\fldinst {SEQ " + UnicodeToRTF(SeqName, cp, fallback) +
                         numberSwitch + resetSwitch + " \\\\* MERGEFORMAT }}{\\fldrslt {" +
                         UnicodeToRTF(GetText(), cp, fallback) + "}}}");
}

// ---- List markers ----

int32_t RTFListLevel(const TVDMarkerItemInfo &marker) {
    return std::clamp(marker.Level, 0, 8);
}

bool HasOwnRTFOverride(const TVDMarkerItemInfo &marker, const TVDStyle &vdStyle) {
    const TVDListLevel *level = marker.GetLevelInfo(&vdStyle);
    return marker.Reset && marker.Level >= 0 && level && level->HasNumbering() &&
           level->GetListType() != vdlstImageListCounter;
}

void TVDMarkerItemInfo::FillRTFTables(TCustomVDRTFTables *, TVDIntegerList *listOverrideCountList,
                                      TCustomVDData *vdData) {
    if (!listOverrideCountList || !vdData->GetVDStyle() ||
        !HasOwnRTFOverride(*this, *vdData->GetVDStyle()) || ListNo < 0 ||
        ListNo >= listOverrideCountList->GetCount()) {
        return;
    }
    listOverrideCountList->Put(ListNo, listOverrideCountList->Get(ListNo) + 1);
}

void TVDMarkerItemInfo::SaveRTF(rtl::TStream &stream, TCustomVDData *vdData, int32_t, int32_t,
                                TVDRTFSavingData &savingData, TVDRTFDocType, bool hiddenParent) {
    TVDStyle &style = *vdData->GetVDStyle();
    auto *info = const_cast<TVDListLevel *>(GetLevelInfo(&style));
    if (!info) {
        return;
    }
    // A marker written as a picture is hidden as a picture is: it came back shown.
    const TVDListType type = info->GetListType();
    const bool picture =
        type == vdlstPicture || type == vdlstImageList || type == vdlstImageListCounter;
    const bool hidden = picture && IsHidden(*this, hiddenParent);
    if (hidden) {
        RTFWrite(stream, "{\\v");
    }
    switch (type) {
    case vdlstPicture:
        WriteRTFPicture(stream, style, info->GetPicture().GetGraphic(), nullptr,
                        vdData->GetRTFOptions(), 0, 0);
        break;
    case vdlstImageList:
        WriteRTFImageListImage(stream, info->GetImageList(), info->GetImageIndex(),
                               vdData->GetRTFOptions());
        break;
    case vdlstImageListCounter:
        WriteRTFImageListImage(stream, info->GetImageList(), MarkerImageIndex(*info, Counter),
                               vdData->GetRTFOptions());
        break;
    default:
        break;
    }
    if (picture) {
        if (hidden) {
            RTFWrite(stream, "}");
        }
        return;
    }
    const bool lists = savingData.ListOverrideOffsetsList1 && savingData.ListOverrideOffsetsList2;
    AnsiString s = lists ? "{\\listtext\\pard\\plain" : "{\\pard\\plain";
    if (savingData.RTFTables) {
        s += RTFMarkerFontWords(info->GetFont(), style, *savingData.RTFTables);
    }
    const rtl::UnicodeString text =
        info->GetListType() == vdlstUnicodeBullet ? info->GetFormatStringW() : DisplayString;
    s += " " + UnicodeToRTF(text, style.GetDefCodePage(), DuplicateUnicode(vdData)) + "\\tab}";
    if (lists && ListNo >= 0 && ListNo < savingData.ListOverrideOffsetsList1->GetCount() &&
        ListNo < savingData.ListOverrideOffsetsList2->GetCount()) {
        int32_t ls = savingData.ListOverrideOffsetsList2->Get(ListNo);
        if (HasOwnRTFOverride(*this, style)) {
            TVDIntegerList &offsets = *savingData.ListOverrideOffsetsList1;
            offsets.Put(ListNo, offsets.Get(ListNo) + 1);
            ls = offsets.Get(ListNo);
        }
        s += "\\ls" + Num(ls) + "\\ilvl" + Num(RTFListLevel(*this)) + " ";
    }
    RTFWrite(stream, s);
}

void TCustomVDPageNumberItemInfo::SaveRTF(rtl::TStream &stream, bool hiddenParent) const {
    const bool hidden = hiddenParent || Hidden;
    const std::string switchText = GetFieldSwitch().empty() ? "" : " \\\\* " + GetFieldSwitch();
    std::string field = "{\\field\\fldedit{\\*\\fldinst {" + FieldName() + " " + switchText +
                        " \\\\* MERGEFORMAT }}{\\fldrslt {" + RTFResult() + "}}}";
    VDFWrite(stream, hidden ? RTFHiddenGroup(field) : field);
}

std::string TVDPageNumberItemInfo::RTFResult() const {
    // Number texts are ASCII, so the code page and the fallback convention change nothing.
    return UnicodeToRTF(GetNumberText(1), 0, true);
}

// The count of a document of one page, as the page number shows page 1: readers that show a
// field's last result (pandoc, python-docx) showed "Page 1 of ?".
std::string TVDPageCountItemInfo::RTFResult() const {
    return UnicodeToRTF(GetNumberText(1), 0, true);
}

} // namespace vizivodu
