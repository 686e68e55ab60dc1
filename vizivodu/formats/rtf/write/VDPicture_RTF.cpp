// The RTF halves of pictures: the \pict group of a graphic (PNG, JPEG, DIB, WMF or EMF data)
// and the images of image lists shown by bullets, hotspots and list markers.
#include "vizivodu/document/VDItem_Rect.h"

#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/base/VDWriterBudget.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDItem_Bullet.h"
#include "vizivodu/formats/rtf/write/VDRTFWriter_p.h"
#include "vizivodu/formats/vdf/VDFHelpers.h"
#include "vizivodu/layout/formatting/VDAnimate.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImgList.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Rounding.h"

#include <functional>

namespace vizivodu {

namespace {

// The graphic's bytes after skip header bytes, as "{\bin N ...}" or upper-case hexadecimal;
// nothing when no byte remains.
void WritePictureData(rtl::TStream &stream, const gfx::TGraphic &graphic, size_t skip,
                      bool binary) {
    const TVDRawByteString bytes = VDFSavePictureToBinaryString(graphic);
    if (bytes.size() <= skip) {
        return;
    }
    const std::string_view data = std::string_view(bytes).substr(skip);
    if (binary) {
        RTFWrite(stream, "{\\bin" + Num(static_cast<int64_t>(data.size())) + " ");
        RTFWrite(stream, data);
        RTFWrite(stream, "}");
    } else {
        RTFWrite(stream, VDFStringToHex(data));
    }
}

void WriteDIB(rtl::TStream &stream, const gfx::TGraphic &bitmap, bool binary) {
    TVDGraphicHandler &handler = *GlobalGraphicHandler;
    RTFWrite(stream, "\\dibitmap0\\wbmwidthbytes" + Num(handler.GetBitmapScanLineWidth(bitmap)) +
                         "\\picw" + Num(bitmap.GetWidth()) + "\\pich" + Num(bitmap.GetHeight()) +
                         " ");
    WritePictureData(stream, bitmap, 14, binary);
}

// Writes what write writes of a picture converted for RTF. A picture of the same bytes converted
// the same way before in this save is written from what that conversion made: thirty copies of
// one picture are decoded (and charged) once.
void WriteConvertedOnce(rtl::TStream &stream, const gfx::TGraphic &graphic,
                        std::string_view conversion, TVDRTFOptions options,
                        const std::function<void(rtl::TStream &)> &write) {
    const std::string key = TVDWriterPictureBudget::ConversionKey(
        "rtf " + std::string(conversion) + " " + std::to_string(options.Bits()),
        VDFSavePictureToBinaryString(graphic));
    if (const std::string *kept = TVDWriterPictureBudget::Kept(key)) {
        RTFWrite(stream, *kept);
        return;
    }
    rtl::TMemoryStream converted;
    write(converted);
    const std::string_view made(reinterpret_cast<const char *>(converted.GetMemory()),
                                size_t(converted.GetSize()));
    RTFWrite(stream, made);
    if (made.size() <= TVDWriterPictureBudget::MostKeptBytes) {
        TVDWriterPictureBudget::Keep(key, std::string(made));
    }
}

// A PNG made from the source (a PNG is written with its own bytes); a source that is not a
// bitmap is tried again as a bitmap.
void WritePNG(rtl::TStream &stream, const gfx::TGraphic &source, TVDRTFOptions options) {
    const bool binary = options.Contains(vdrtfSavePicturesBinary);
    if (dynamic_cast<const gfx::TPngImage *>(&source)) {
        RTFWrite(stream, "\\pngblip\\picw" + Num(source.GetWidth()) + "\\pich" +
                             Num(source.GetHeight()) + " ");
        WritePictureData(stream, source, 0, binary);
        return;
    }
    WriteConvertedOnce(stream, source, "png", options, [&](rtl::TStream &out) {
        TVDGraphicHandler &handler = *GlobalGraphicHandler;
        TVDWriterPictureBudget::Charge(source.GetWidth(), source.GetHeight());
        std::unique_ptr<gfx::TGraphic> png = handler.CreateGraphicByType(vdgtPNG);
        const TVDGraphicClass *pngClass = handler.GetGraphicClassByType(vdgtPNG);
        try {
            pngClass->Assign(*png, source);
        } catch (const rtl::Exception &) {
            if (dynamic_cast<const gfx::TBitmap *>(&source)) {
                throw;
            }
            pngClass->Assign(*png, *handler.ToBitmap(source));
        }
        RTFWrite(out,
                 "\\pngblip\\picw" + Num(png->GetWidth()) + "\\pich" + Num(png->GetHeight()) + " ");
        WritePictureData(out, *png, 0, binary);
    });
}

void WriteBitmapData(rtl::TStream &stream, const gfx::TGraphic &graphic, TVDRTFOptions options) {
    TVDGraphicHandler &handler = *GlobalGraphicHandler;
    const bool binary = options.Contains(vdrtfSavePicturesBinary);
    if (options.Contains(vdrtfPNGInsteadOfBitmap) && handler.IsPngClassAssigned()) {
        WritePNG(stream, graphic, options);
    } else if (dynamic_cast<const gfx::TBitmap *>(&graphic)) {
        WriteDIB(stream, graphic, binary);
    } else {
        WriteConvertedOnce(stream, graphic, "dib", options, [&](rtl::TStream &out) {
            TVDWriterPictureBudget::Charge(graphic.GetWidth(), graphic.GetHeight());
            WriteDIB(out, *handler.ToBitmap(graphic), binary);
        });
    }
}

void WriteMetafileData(rtl::TStream &stream, const gfx::TGraphic &graphic, TVDRTFOptions options) {
    TVDGraphicHandler &handler = *GlobalGraphicHandler;
    const bool binary = options.Contains(vdrtfSavePicturesBinary);
    int32_t cx = 0;
    int32_t cy = 0;
    handler.GetMetafileMMSize(graphic, cx, cy);
    if (handler.IsEnhancedMetafile(graphic) && !options.Contains(vdrtfSaveEMFAsWMF)) {
        RTFWrite(stream, "\\emfblip\\picw" + Num(cx) + "\\pich" + Num(cy) + " ");
        WritePictureData(stream, graphic, 0, binary);
        return;
    }
    std::unique_ptr<gfx::TGraphic> copy;
    const gfx::TGraphic *wmf = &graphic;
    if (handler.IsEnhancedMetafile(graphic)) {
        copy = handler.CreateGraphicByType(vdgtMetafile);
        handler.GetGraphicClassByType(vdgtMetafile)->Assign(*copy, graphic);
        handler.SetMetafileEnhanced(*copy, false);
        wmf = copy.get();
    }
    RTFWrite(stream, "\\wmetafile8\\picw" + Num(cx) + "\\pich" + Num(cy) + " ");
    WritePictureData(stream, *wmf, 22, binary);
}

bool MetafileSizedInMM(const gfx::TGraphic &graphic, TVDRTFOptions options) {
    TVDGraphicHandler &handler = *GlobalGraphicHandler;
    return handler.GetGraphicType(graphic) == vdgtMetafile &&
           (!handler.IsEnhancedMetafile(graphic) || options.Contains(vdrtfSaveEMFAsWMF));
}

// "\picscalex", "\picscaley", "\picwgoal", "\pichgoal" of a graphic shown at width x height.
void WritePictureSize(rtl::TStream &stream, const TVDStyle &vdStyle, const gfx::TGraphic &graphic,
                      TVDRTFOptions options, TVDStyleLength width, TVDStyleLength height) {
    int32_t naturalW = 0;
    int32_t naturalH = 0;
    int32_t goalW = 0;
    int32_t goalH = 0;
    if (MetafileSizedInMM(graphic, options)) {
        // From the hundredths of a millimetre as they are: rounded to whole millimetres, a
        // small picture came back up to half a millimetre larger or smaller on each side.
        int32_t cx = 0;
        int32_t cy = 0;
        GlobalGraphicHandler->GetMetafileMMSize(graphic, cx, cy);
        goalW = static_cast<int32_t>(rtl::Round(cx * 1440.0 / 2540));
        goalH = static_cast<int32_t>(rtl::Round(cy * 1440.0 / 2540));
        naturalW = vdStyle.TwipsToUnits(goalW);
        naturalH = vdStyle.TwipsToUnits(goalH);
    } else {
        naturalW = vdStyle.PixelsToUnits(graphic.GetWidth());
        naturalH = vdStyle.PixelsToUnits(graphic.GetHeight());
        goalW = TVDStyle::PixelsToTwips(graphic.GetWidth());
        goalH = TVDStyle::PixelsToTwips(graphic.GetHeight());
    }
    if (width > 0 && naturalW > 0) {
        RTFWrite(stream,
                 "\\picscalex" + Num(std::max<int64_t>(1, rtl::Round(width * 100.0 / naturalW))));
    }
    if (height > 0 && naturalH > 0) {
        RTFWrite(stream,
                 "\\picscaley" + Num(std::max<int64_t>(1, rtl::Round(height * 100.0 / naturalH))));
    }
    RTFWrite(stream, "\\picwgoal" + Num(goalW) + "\\pichgoal" + Num(goalH));
}

// What is written of a picture: the graphic itself, or the frame its animator draws for
// export at the animator's export size (screen pixels).
class TExportedPicture {
public:
    TExportedPicture(const gfx::TGraphic &graphic, TVDAnimator *animator)
        : Graphic(graphic), Animator(animator) {
        if (Animator) {
            Animator->GetExportImageSize(Width, Height);
        } else {
            Width = Graphic.GetWidth();
            Height = Graphic.GetHeight();
        }
    }

    void Draw(gfx::TCanvas &canvas) const {
        if (Animator) {
            Animator->DrawForExport(canvas);
        } else {
            canvas.Draw(0, 0, Graphic);
        }
    }

    const gfx::TGraphic &Graphic;
    TVDAnimator *const Animator;
    int32_t Width = 0;
    int32_t Height = 0;
};

// A metafile of width x height screen pixels holding what draw draws at (0, 0): "\emfblip"
// when enhanced, otherwise "\wmetafile1" (pixels as its units) without the placeable header. Other
// programs show such a metafile where they know no picture format of ours (a JPEG, an image of an
// image list).
void WriteDrawnMetafile(rtl::TStream &stream, int32_t width, int32_t height,
                        const std::function<void(gfx::TCanvas &)> &draw, bool enhanced,
                        bool binary) {
    gfx::TMetafile metafile;
    metafile.SetWidth(width);
    metafile.SetHeight(height);
    {
        gfx::TMetafileCanvas canvas(metafile);
        draw(canvas);
    }
    if (enhanced) {
        metafile.SetEnhanced(true);
        RTFWrite(stream, "\\emfblip\\picw" + Num(metafile.GetMMWidth()) + "\\pich" +
                             Num(metafile.GetMMHeight()) + " ");
        WritePictureData(stream, metafile, 0, binary);
    } else {
        metafile.SetEnhanced(false);
        RTFWrite(stream, "\\wmetafile1\\picw" + Num(width) + "\\pich" + Num(height) + " ");
        WritePictureData(stream, metafile, 22, binary);
    }
}

// A picture of no format RTF carries: drawn into a metafile unless the options ask for
// bitmaps (or it is a bitmap's animated frame), otherwise as a bitmap.
void WriteConvertedPicture(rtl::TStream &stream, const TExportedPicture &picture,
                           TVDGraphicType type, TVDRTFOptions options) {
    const auto convert = [&](rtl::TStream &out) {
        const bool binary = options.Contains(vdrtfSavePicturesBinary);
        // Drawn into a metafile or a bitmap, the picture is decoded whole.
        TVDWriterPictureBudget::Charge(picture.Width, picture.Height);
        if (!options.Contains(vdrtfSaveBitmapDefault) && type != vdgtBitmap) {
            WriteDrawnMetafile(
                out, picture.Width, picture.Height,
                [&picture](gfx::TCanvas &canvas) { picture.Draw(canvas); },
                options.Contains(vdrtfSaveEMFDefault), binary);
            return;
        }
        if (!picture.Animator) {
            WriteBitmapData(out, *GlobalGraphicHandler->ToBitmap(picture.Graphic), options);
            return;
        }
        gfx::TBitmap frame;
        frame.SetPixelFormat(gfx::pf24bit);
        frame.SetSize(picture.Width, picture.Height);
        frame.GetCanvas().GetBrush().SetColor(gfx::clWhite);
        frame.GetCanvas().FillRect(rtl::Rect(0, 0, picture.Width, picture.Height));
        picture.Draw(frame.GetCanvas());
        WriteBitmapData(out, frame, options);
    };
    // An animator's frame is its own picture, drawn each time.
    if (picture.Animator) {
        convert(stream);
    } else {
        WriteConvertedOnce(stream, picture.Graphic, "drawn", options, convert);
    }
}

// The picture's data group after its size: its own format where RTF has one and the options
// ask for it, otherwise converted.
void WritePictureBody(rtl::TStream &stream, const TExportedPicture &picture,
                      TVDRTFOptions options) {
    const gfx::TGraphic &graphic = picture.Graphic;
    const TVDGraphicType type = GlobalGraphicHandler->GetGraphicType(graphic);
    const bool binary = options.Contains(vdrtfSavePicturesBinary);
    if (!picture.Animator && type == vdgtBitmap) {
        WriteBitmapData(stream, graphic, options);
    } else if (!picture.Animator && type == vdgtMetafile) {
        WriteMetafileData(stream, graphic, options);
    } else if (!picture.Animator && type == vdgtJPEG && options.Contains(vdrtfSaveJpegAsJpeg)) {
        RTFWrite(stream, "\\jpegblip\\picw" + Num(graphic.GetWidth()) + "\\pich" +
                             Num(graphic.GetHeight()) + " ");
        WritePictureData(stream, graphic, 0, binary);
    } else if (!picture.Animator && type == vdgtPNG && options.Contains(vdrtfSavePngAsPng)) {
        WritePNG(stream, graphic, options);
    } else {
        WriteConvertedPicture(stream, picture, type, options);
    }
}

} // namespace

void WriteRTFPicture(rtl::TStream &stream, const TVDStyle &vdStyle, const gfx::TGraphic *graphic,
                     TVDAnimator *animator, TVDRTFOptions options, TVDStyleLength width,
                     TVDStyleLength height) {
    if (!graphic || !GlobalGraphicHandler) {
        return;
    }
    const TExportedPicture picture(*graphic, animator);
    RTFWrite(stream, "{\\pict");
    if (animator && animator->ExportIgnoresScale()) {
        // The frame is written at the size it is shown, so no scale applies to it.
        RTFWrite(stream, "\\picwgoal" + Num(TVDStyle::PixelsToTwips(picture.Width)) + "\\pichgoal" +
                             Num(TVDStyle::PixelsToTwips(picture.Height)));
    } else {
        WritePictureSize(stream, vdStyle, *graphic, options, width, height);
    }
    WritePictureBody(stream, picture, options);
    RTFWrite(stream, "}");
}

void TVDGraphicItemInfo::SaveRTF(rtl::TStream &stream, TCustomVDData *vdData, int32_t, int32_t,
                                 TVDRTFSavingData &, TVDRTFDocType, bool hiddenParent) {
    const bool hidden = hiddenParent || Hidden;
    if (hidden) {
        RTFWrite(stream, "{\\v");
    }
    WriteRTFPicture(stream, *vdData->GetVDStyle(), GetImage(), GetAnimator(),
                    vdData->GetRTFOptions(), ImageWidth, ImageHeight);
    if (hidden) {
        RTFWrite(stream, "}");
    }
}

// Always hexadecimal: the binary option is the pictures' own.
void WriteRTFImageListImage(rtl::TStream &stream, gfx::TCustomImageList *imageList,
                            int32_t imageIndex, TVDRTFOptions options) {
    if (!imageList || imageIndex < 0 || imageIndex >= imageList->GetCount()) {
        return;
    }
    const int32_t w = imageList->GetWidth();
    const int32_t h = imageList->GetHeight();
    RTFWrite(stream, "{\\pict");
    if (options.Contains(vdrtfSaveBitmapDefault)) {
        gfx::TBitmap bitmap;
        bitmap.SetPixelFormat(gfx::pf24bit);
        bitmap.SetSize(w, h);
        imageList->Draw(bitmap.GetCanvas(), 0, 0, imageIndex);
        // Twips at 96 pixels per inch, whatever the library's resolution.
        RTFWrite(stream, "\\dibitmap0\\wbmwidthbytes" +
                             Num(GlobalGraphicHandler->GetBitmapScanLineWidth(bitmap)) + "\\picw" +
                             Num(w) + "\\pich" + Num(h) + "\\picwgoal" + Num(w * 15) +
                             "\\pichgoal" + Num(h * 15) + " ");
        WritePictureData(stream, bitmap, 14, false);
    } else {
        WriteDrawnMetafile(
            stream, w, h,
            [imageList, imageIndex](gfx::TCanvas &canvas) {
                imageList->Draw(canvas, 0, 0, imageIndex);
            },
            false, false);
    }
    RTFWrite(stream, "}");
}

void TVDBulletItemInfo::SaveRTF(rtl::TStream &stream, TCustomVDData *vdData, int32_t, int32_t,
                                TVDRTFSavingData &, TVDRTFDocType, bool hiddenParent) {
    const bool hidden = hiddenParent || Hidden;
    if (hidden) {
        RTFWrite(stream, "{\\v");
    }
    WriteRTFImageListImage(stream, GetImageList(), ImageIndex, vdData->GetRTFOptions());
    if (hidden) {
        RTFWrite(stream, "}");
    }
}

} // namespace vizivodu
