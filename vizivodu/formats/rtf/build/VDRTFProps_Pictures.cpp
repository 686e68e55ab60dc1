// RTF pictures into picture items: the graphic the parser decoded (or the style sheet's invalid
// picture for a format without one), sized by the picture's suggested size and scale.
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/base/VDOptions.h"
#include "vizivodu/base/VDPictureChecks.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Graphic.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Rounding.h"

namespace vizivodu {

namespace {

// The shown length in style units: the suggested one, else the graphic's own, scaled; 0 (the
// graphic's own size) when neither scale nor suggestion changes it.
TVDStyleLength ShownLength(const TVDStyle &style, int32_t suggestedTw, int32_t ownPixels,
                           bool scaled, int32_t scale) {
    const TVDStyleLength own = style.PixelsToUnits(ownPixels);
    const TVDStyleLength base = suggestedTw != 0 ? style.TwipsToUnits(suggestedTw) : own;
    if (scaled) {
        return rtl::RoundSaturated<TVDStyleLength>(double(base) / 100 * scale);
    }
    return base != own ? base : 0;
}

} // namespace

void TVDRTFReaderProperties::ReaderNewPicture(TVDRTFPicture *picture,
                                              std::unique_ptr<gfx::TGraphic> &graphic,
                                              TVDRTFPosition position,
                                              const rtl::UnicodeString &fileName, bool &inserted) {
    if (FSkipHiddenText && FReader->CharProps().FHidden) {
        return;
    }
    if (FLineBreaksAsParagraphs && position == rtf_ts_NewLine) {
        position = rtf_ts_NewPara;
    }
    if (graphic && picture && !picture->FindDamage().empty()) {
        NoteDamagedPicture(); // kept as read, with its bytes; the reader's caller tells the user
    }
    std::unique_ptr<TCustomVDItemInfo> item;
    if (OnCustomImageItem) {
        item = CustomPictureItem(picture, std::move(graphic), fileName);
    } else {
        item = StandardPictureItem(picture, std::move(graphic));
    }
    if (!item) {
        return;
    }
    item->ParaNo = GetParaNoForPosition(position);
    if (FStoreImagesFileNames && !fileName.empty()) {
        item->SetExtraStrProperty(vdespImageFileName, fileName);
    }
    item->BeforeLoading(vdlfRTF);
    TVDRawByteString name = std::move(item->ItemText);
    InsertRTFItem(std::move(name), std::move(item), position);
    inserted = true;
}

// The picture item the reader makes: a picture that did not decode shows the style sheet's
// invalid picture, except a shape picture, whose alternative follows.
std::unique_ptr<TCustomVDItemInfo>
TVDRTFReaderProperties::StandardPictureItem(TVDRTFPicture *picture,
                                            std::unique_ptr<gfx::TGraphic> image) {
    if (!image) {
        if (picture && picture->FShpPict) {
            return nullptr;
        }
        // The reader's caller tells the user that a picture could not be read.
        TVDFWarnings warnings = FCurrentVDData->GetVDFWarnings();
        warnings.Include(vdfwInvalidPicture);
        FCurrentVDData->SetVDFWarnings(warnings);
        const gfx::TGraphic *invalid = FVDStyle->GetInvalidPicture().GetGraphic();
        image = GlobalGraphicHandler && invalid ? GlobalGraphicHandler->Clone(invalid) : nullptr;
        if (!image) {
            return nullptr;
        }
    }
    const bool metafile =
        GlobalGraphicHandler && GlobalGraphicHandler->GetGraphicType(*image) == vdgtMetafile;
    const int32_t ownW = image->GetWidth(), ownH = image->GetHeight();
    std::unique_ptr<TVDGraphicItemInfo> item = NewPictureItem(std::move(image));
    if (FVDStyle->GetUnits() == vdstuTwips) {
        // A new item's lengths (its padding) are pixels.
        item->ConvertToDifferentUnits(vdstuTwips, nullptr, true);
    }
    if (picture) {
        const bool scaled = metafile || picture->FPicScaleX != 100 || picture->FPicScaleY != 100;
        if (scaled || picture->SuggestedWidthTw != 0 || picture->SuggestedHeightTw != 0) {
            item->ImageWidth = ShownLength(*FVDStyle, picture->SuggestedWidthTw, ownW, scaled,
                                           picture->FPicScaleX);
            item->ImageHeight = ShownLength(*FVDStyle, picture->SuggestedHeightTw, ownH, scaled,
                                            picture->FPicScaleY);
        }
    }
    return item;
}

// The application's item for the picture; inside a HYPERLINK field it takes the hyperlink
// handling's style, tag and name, and the field's tooltip.
std::unique_ptr<TCustomVDItemInfo>
TVDRTFReaderProperties::CustomPictureItem(TVDRTFPicture *picture,
                                          std::unique_ptr<gfx::TGraphic> graphic,
                                          const rtl::UnicodeString &fileName) {
    std::unique_ptr<TCustomVDItemInfo> item;
    TVDRawByteString name;
    OnCustomImageItem(*FCurrentVDData, graphic, InHyperlink(), item, picture, fileName, name);
    if (!item) {
        return nullptr;
    }
    item->ItemText = std::move(name);
    int32_t styleNo = item->StyleNo;
    ApplyHyperlink(*item, styleNo);
    item->StyleNo = styleNo;
    return item;
}

// Inside a HYPERLINK field the picture is made for the kind the hyperlink handling gives (a hot
// picture by default) with its tag, name and tooltip; a kind that is no picture gives a plain one.
std::unique_ptr<TVDGraphicItemInfo>
TVDRTFReaderProperties::NewPictureItem(std::unique_ptr<gfx::TGraphic> image) {
    auto plain = std::make_unique<TVDGraphicItemInfo>(FCurrentVDData, nullptr, vdvaBaseline);
    int32_t styleNo = StyleNoPicture;
    ApplyHyperlink(*plain, styleNo);
    std::unique_ptr<TVDGraphicItemInfo> item;
    if (styleNo != StyleNoPicture) {
        std::unique_ptr<TCustomVDItemInfo> made = CreateItemForStyleNo(styleNo, FCurrentVDData);
        if (ItemCast<TVDGraphicItemInfo>(made.get())) {
            item.reset(static_cast<TVDGraphicItemInfo *>(made.release()));
            item->Tag = plain->Tag;
            item->Hint = plain->Hint;
            item->ItemText = std::move(plain->ItemText);
            item->VAlign = vdvaBaseline;
        }
    }
    if (!item) {
        item = std::move(plain);
    }
    item->SetImage(std::move(image), FCurrentVDData);
    return item;
}

} // namespace vizivodu
