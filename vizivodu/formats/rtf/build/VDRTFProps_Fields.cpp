// RTF fields into field items: page numbers, page counts and sequence numbers, in the text
// style of the text around them.
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "vizivodu/base/VDOptions.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDFieldItems.h"
#include "vizivodu/document/VDSeqItem.h"

#include "platform/rtl/StrUtils.h"

namespace vizivodu {

void TVDRTFReaderProperties::ReaderNewPageField(TVDRTFPosition position, TVDRTFPageNumberType type,
                                                bool count) {
    if (FSkipHiddenText && FReader->CharProps().FHidden) {
        return;
    }
    if (FLineBreaksAsParagraphs && position == rtf_ts_NewLine) {
        position = rtf_ts_NewPara;
    }
    const int32_t paraNo = GetParaNoForPosition(position);
    const int32_t styleNo = FindOrAddTextStyle(FUnicodeMode == vdruOnlyUnicode, paraNo);
    std::unique_ptr<TCustomVDItemInfo> item;
    if (count) {
        item = std::make_unique<TVDPageCountItemInfo>(FCurrentVDData, TVDPageNumberType(type),
                                                      styleNo);
    } else {
        item = std::make_unique<TVDPageNumberItemInfo>(FCurrentVDData, TVDPageNumberType(type),
                                                       styleNo);
    }
    item->ParaNo = paraNo;
    InsertFieldItem(std::move(item), position);
}

void TVDRTFReaderProperties::ReaderNewSeq(TVDRTFPosition position, const TVDUnicodeString &name,
                                          TVDRTFSeqType type, bool reset, int32_t startFrom) {
    if (FSkipHiddenText && FReader->CharProps().FHidden) {
        return;
    }
    if (FLineBreaksAsParagraphs && position == rtf_ts_NewLine) {
        position = rtf_ts_NewPara;
    }
    // The names of the note numberings are the notes' own.
    const bool reserved = rtl::SameText(name, u"@footnote@") || rtl::SameText(name, u"@endnote@");
    const int32_t paraNo = GetParaNoForPosition(position);
    const int32_t styleNo = FindOrAddTextStyle(FUnicodeMode == vdruOnlyUnicode, paraNo);
    auto item = std::make_unique<TVDSeqItemInfo>(FCurrentVDData, reserved ? u"_" + name : name,
                                                 TVDSeqType(type), styleNo, startFrom, reset);
    item->ParaNo = paraNo;
    InsertFieldItem(std::move(item), position);
}

// A field inside a HYPERLINK field links to its target: the tag and name the hyperlink handling
// gives and the tooltip as hint. The item keeps its kind.
void TVDRTFReaderProperties::InsertFieldItem(std::unique_ptr<TCustomVDItemInfo> item,
                                             TVDRTFPosition position) {
    item->BeforeLoading(vdlfRTF);
    int32_t styleNo = item->StyleNo;
    ApplyHyperlink(*item, styleNo);
    TVDRawByteString name = std::move(item->ItemText);
    InsertRTFItem(std::move(name), std::move(item), position);
}

} // namespace vizivodu
