// The HTML halves of the items: pictures as img tags (with the box as CSS), breaks as rules,
// tabs as blanks, controls as the application's text, bullets and hotspots as image files.
#include "vizivodu/document/VDItem.h"

#include "vizivodu/base/VDFuncs_URL.h"
#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Bullet.h"
#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/formats/common/VDFuncs_HTML.h"
#include "vizivodu/formats/common/VDFuncs_RTF.h"
#include "vizivodu/formats/html/VDHTMLItems_p.h"
#include "vizivodu/formats/html/VDHTMLSave.h"
#include "vizivodu/formats/html/VDPictureFiles_p.h"
#include "vizivodu/formats/html/VDStyle_CSS_p.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImgList.h"
#include "platform/rtl/StrUtils.h"

namespace vizivodu {

// Turns items into HTML, each kind through its own SaveToHTML, which writes straight to the
// stream. Pictures and bullets first settle a location for the image, asking the application
// before saving a file, and then build the img tag around it. The layout of these two goes into a
// style attribute made by GetRectItemCSS when args.UseCSS is set, and into attributes such as
// hspace otherwise. The args record is shared by the items of an export through its picture list,
// and its counter moves on as pictures are saved. Text bound for the stream passes through this
// function, so that it matches the encoding of the file.
TVDAnsiString HTMLEncode(const rtl::UnicodeString &s, const TVDHTMLSaveArgs &args,
                         TCustomVDData *vdData) {
    return UnicodeToHTMLEncoding(s, args.SaveOptions.Contains(vdsoUTF8), vdData->GetVDStyle());
}

// An item type that does not override this leaves no trace in the HTML.
void TCustomVDItemInfo::SaveToHTML(rtl::TStream &, TCustomVDData *, int32_t,
                                   const TVDRawByteString &, TVDHTMLSaveArgs &) {}

// ---- The box of rectangular items ----

namespace {

// The values belong to two CSS properties: left and right are for float, the rest for
// vertical-align, and GetRectItemCSS picks the property. Both middle alignments end as one value
// here. nullptr, as for the baseline, means that no declaration is written.
const char *VAlignCSSValue(TVDVAlign vAlign) {
    switch (vAlign) {
    case vdvaMiddle:
    case vdvaAbsMiddle:
        return "middle";
    case vdvaAbsTop:
        return "text-top";
    case vdvaAbsBottom:
        return "text-bottom";
    case vdvaLeft:
        return "left";
    case vdvaRight:
        return "right";
    default:
        return nullptr;
    }
}

// Unlike the CSS values, these keep middle and absmiddle apart. nullptr makes the caller leave out
// the align attribute.
const char *VAlignAttrValue(TVDVAlign vAlign) {
    switch (vAlign) {
    case vdvaMiddle:
        return "middle";
    case vdvaAbsTop:
        return "top";
    case vdvaAbsBottom:
        return "absbottom";
    case vdvaAbsMiddle:
        return "absmiddle";
    case vdvaLeft:
        return "left";
    case vdvaRight:
        return "right";
    default:
        return nullptr;
    }
}

} // namespace

TVDAnsiString GetRectItemCSS(TVDRectItemInfo &item, const TVDStyle &vdStyle) {
    TVDAnsiString css;
    const int32_t height = item.GetImageHeight(&vdStyle);
    // A shift counts for baseline items alone; any other alignment writes its own vertical-align
    // or float below, and the two would compete.
    if (item.VShift != 0 && height != 0 && item.VAlign == vdvaBaseline) {
        AppendWithSpaceAnsi(
            css, item.VShiftAbs
                     ? "vertical-align : " + vdStyle.GetCSSSize(item.VShift) + ";"
                     : "vertical-align : " + std::to_string(height * item.VShift / 100) + "px;");
    }
    if (const char *value = VAlignCSSValue(item.VAlign)) {
        const bool floating = item.VAlign == vdvaLeft || item.VAlign == vdvaRight;
        AppendWithSpaceAnsi(css, std::string(floating ? "float" : "vertical-align") + ": " + value +
                                     ";");
    }
    if (item.Hidden) {
        AppendWithSpaceAnsi(css, "display: none;");
    }
    if (item.Spacing > 0) {
        AppendWithSpaceAnsi(css, "padding : " + vdStyle.GetCSSSize(item.Spacing) + ";");
    }
    if (item.BackgroundColor != gfx::clNone) {
        AppendWithSpaceAnsi(css, "background-color : " + ColorToCSS(item.BackgroundColor) + ";");
    }
    if (item.BorderWidth > 0) {
        AppendWithSpaceAnsi(css, "border : " + ColorToCSS(item.BorderColor) + " solid " +
                                     vdStyle.GetCSSSize(item.BorderWidth) + ";");
    }
    if (item.OuterVSpacing > 0 || item.OuterHSpacing > 0) {
        // CSS reads two margin values as vertical, then horizontal, so the order matters. One
        // spacing above zero is enough to write both.
        AppendWithSpaceAnsi(css, "margin : " + vdStyle.GetCSSSize(item.OuterVSpacing) + " " +
                                     vdStyle.GetCSSSize(item.OuterHSpacing) + ";");
    }
    return css;
}

// ---- Pictures ----

rtl::UnicodeString TVDGraphicItemInfo::GetMoreImgAttributes(TCustomVDData *, int32_t,
                                                            const TVDHTMLSaveArgs &) {
    return {};
}

namespace {

rtl::UnicodeString PictureLocation(TVDGraphicItemInfo &item, TCustomVDData *vdData, int32_t itemNo,
                                   TVDHTMLSaveArgs &args) {
    // Needs both the option and a stored file name; otherwise the picture is saved as a new file.
    const bool useFileName =
        !item.ImageFileName.empty() && args.SaveOptions.Contains(vdsoUseItemImageFileNames);
    rtl::UnicodeString location =
        useFileName ? MakeRelativeURL(args.Path, item.ImageFileName) : rtl::UnicodeString();
    bool doDefault = true;
    // The application has the first say and sees the item's file name, if used, as the starting
    // location. Once it clears doDefault its location is final, even an empty one, for which
    // SaveToHTML writes no tag.
    vdData->HTMLSaveImage(vdData, itemNo, args.Path, args.CurrentFileColor, location, doDefault);
    if (!doDefault) {
        return location;
    }
    if (useFileName) {
        // Made afresh rather than taken from location, which the call above may have changed while
        // leaving doDefault set.
        return MakeRelativeURL(args.Path, item.ImageFileName);
    }
    if (!item.GetImage()) {
        return {};
    }
    // The item's own background wins over the colour behind it, so that a picture drawn onto a
    // background matches what surrounds it on the page.
    const TColor back =
        item.BackgroundColor != gfx::clNone ? item.BackgroundColor : args.CurrentFileColor;
    return vdData->DoSavePicture(vdsfHTML, vdData, itemNo, args.ImgSavePrefix, args.Path,
                                 args.ImgSaveNo, args.SaveOptions.Contains(vdsoOverrideImages),
                                 back, *item.GetImage());
}

// Whether the picture's file holds it scaled down (flattened to the most pixels allowed), so
// that only the tag's size shows it at its own.
bool PictureFileScaledDown(const gfx::TGraphic *image) {
    // A null image gives false, so callers may pass GetImage() unchecked. A picture for which
    // IsHTMLGraphic holds also gives false, whatever its size.
    return image && !GlobalGraphicHandler->IsHTMLGraphic(*image) &&
           FlattenedPictureSize(*image) != rtl::TSize{image->GetWidth(), image->GetHeight()};
}

TVDAnsiString PictureAttributes(TVDGraphicItemInfo &item, TCustomVDData *vdData,
                                const TVDHTMLSaveArgs &args) {
    const TVDStyle &vdStyle = *vdData->GetVDStyle();
    const TVDSaveOptions options = args.SaveOptions;
    TVDAnsiString list;
    // With the option set, a picture without a border still gets border=0, because browsers may
    // otherwise draw a frame around a linked image. With CSS the border is part of the style
    // attribute.
    if (!args.UseCSS && (item.BorderWidth > 0 || options.Contains(vdsoNoHypertextImageBorders))) {
        AppendWithSpaceAnsi(
            list, "border=" + IntToHTMLAttrValue(vdStyle.GetAsPixels(item.BorderWidth), options));
    }
    // NoHTMLImageSize holds back only the sizes asked for by the option. An item with its own
    // width or height, or a file holding fewer pixels than the item, needs them regardless, since
    // the browser would otherwise show the file at its natural size. One of the two being set is
    // enough to write both.
    if ((options.Contains(vdsoImageSizes) && !item.NoHTMLImageSize) || item.ImageWidth > 0 ||
        item.ImageHeight > 0 || PictureFileScaledDown(item.GetImage())) {
        AppendWithSpaceAnsi(
            list, "width=" + IntToHTMLAttrValue(item.GetImageWidth(&vdStyle), options) +
                      " height=" + IntToHTMLAttrValue(item.GetImageHeight(&vdStyle), options));
    }
    // CSS output carries alt even when it is empty; plain output has it only when there is text.
    if (!item.Alt.empty() || args.UseCSS) {
        AppendWithSpaceAnsi(
            list, "alt=\"" + HTMLEncode(EscapeHTMLAttrUnicode(item.Alt), args, vdData) + "\"");
    }
    // Plain HTML has one spacing for each direction, so the inner and outer ones are added before
    // conversion to pixels: Spacing 2 with OuterHSpacing 3 is converted as 5. With CSS they stay
    // apart as padding and margin.
    if (!args.UseCSS && item.Spacing > 0) {
        AppendWithSpaceAnsi(
            list, "hspace=" +
                      IntToHTMLAttrValue(vdStyle.GetAsPixels(item.Spacing + item.OuterHSpacing),
                                         options) +
                      " vspace=" +
                      IntToHTMLAttrValue(vdStyle.GetAsPixels(item.Spacing + item.OuterVSpacing),
                                         options));
    }
    if (!item.Hint.empty()) {
        AppendWithSpaceAnsi(list, HTMLEncode(MakeHintAttribute(vdsfHTML, item.Hint), args, vdData));
    }
    const TVDAnsiString css = args.UseCSS ? GetRectItemCSS(item, vdStyle) : TVDAnsiString();
    if (!css.empty()) {
        AppendWithSpaceAnsi(list, "style=\"" + css + "\"");
    }
    // The blanks at both ends are part of the result: the caller puts it directly between the tag
    // name, or align, and src. An empty list must still give one blank.
    return list.empty() ? " " : " " + list + " ";
}

} // namespace

void TVDGraphicItemInfo::SaveToHTML(rtl::TStream &stream, TCustomVDData *vdData, int32_t itemNo,
                                    const TVDRawByteString &, TVDHTMLSaveArgs &args) {
    const rtl::UnicodeString location = PictureLocation(*this, vdData, itemNo, args);
    // An empty location means that there is no picture to show, so the whole tag is dropped rather
    // than written without a source.
    if (location.empty()) {
        return;
    }
    TVDAnsiString align;
    // With CSS the alignment is already in the style attribute, as vertical-align or float.
    if (!args.UseCSS) {
        if (const char *value = VAlignAttrValue(VAlign)) {
            align = " align=" + QuoteHTMLAttrValue(value, args.SaveOptions);
        }
    }
    // The text of GetMoreImgAttributes follows the closing quote of src at once, so an override
    // has to begin its text with a blank.
    WriteAnsiToStream(stream,
                      "<img" + align + PictureAttributes(*this, vdData, args) + "src=\"" +
                          HTMLEncode(BackslashesToSlashes(location), args, vdData) + "\"" +
                          HTMLEncode(GetMoreImgAttributes(vdData, itemNo, args), args, vdData) +
                          GetXHTMLTagEnd(args.SaveOptions) + ">");
}

// ---- Breaks and tabs ----

namespace {

TVDAnsiString BreakCSS(const TVDBreakItemInfo &item, const TVDStyle &vdStyle, TColor color) {
    const TVDAnsiString c = ColorToHTMLStrAnsi(color, false);
    TVDAnsiString css = "height: " + vdStyle.GetCSSSize(item.LineWidth) + ";";
    // A 3D break gets no colour or border declarations, which leaves its look to the browser's own
    // drawing of the rule.
    if (item.Style != vdbs3d) {
        AppendWithSpaceAnsi(css, "color : " + c + ";");
    }
    switch (item.Style) {
    case vdbsLine:
        // A solid line is the filled inside of the rule: the height set above is its thickness,
        // and the border is removed so that it adds nothing.
        AppendWithSpaceAnsi(css, " background-color : " + c + "; border-width : 0px;");
        break;
    case vdbsRectangle:
    case vdbsDotted:
    case vdbsDashed: {
        const char *border = item.Style == vdbsRectangle
                                 ? "solid"
                                 : (item.Style == vdbsDotted ? "dotted" : "dashed");
        AppendWithSpaceAnsi(css, std::string("background-color : transparent; border-style : ") +
                                     border + "; border-color : " + c + ";");
        // Only the rectangle fixes its border at one pixel; dotted and dashed rules leave the
        // width to the browser.
        if (item.Style == vdbsRectangle) {
            AppendWithSpaceAnsi(css, "border-width : 1px;");
        }
        break;
    }
    default:
        break;
    }
    if (item.Hidden) {
        AppendWithSpaceAnsi(css, "display: none;");
    }
    return css;
}

} // namespace

void TVDBreakItemInfo::SaveToHTML(rtl::TStream &stream, TCustomVDData *vdData, int32_t,
                                  const TVDRawByteString &, TVDHTMLSaveArgs &args) {
    const TVDStyle &vdStyle = *vdData->GetVDStyle();
    // The trailing blank belongs to the hint, so both forms of the tag below can join it without
    // testing whether it is empty.
    const TVDAnsiString hint =
        Hint.empty() ? "" : HTMLEncode(MakeHintAttribute(vdsfHTML, Hint), args, vdData) + " ";
    // A break without its own colour takes that of text style 0.
    const TColor color =
        Color != gfx::clNone ? Color : vdStyle.GetTextStyles().GetItem(0).GetColor();
    // vdsoForceNonTextCSS gives breaks the CSS form even in the plain writer, so UseCSS alone does
    // not decide.
    const bool plain = !args.SaveOptions.Contains(vdsoForceNonTextCSS) && !args.UseCSS;
    const TVDAnsiString css = plain ? "" : BreakCSS(*this, vdStyle, color);
    // Browsers shade a plain rule by default, so every style but the 3D one has to switch that
    // off. The CSS form does it through its declarations.
    const TVDAnsiString noshade =
        plain && Style != vdbs3d ? GetHTMLBoolAttr("noshade", args.SaveOptions) + " " : "";
    const TVDAnsiString end = GetXHTMLTagEnd(args.SaveOptions);
    if (plain || css.empty()) {
        WriteAnsiToStream(stream,
                          "<hr " + noshade + "size=" +
                              IntToHTMLAttrValue(vdStyle.GetAsPixels(LineWidth), args.SaveOptions) +
                              " " + hint + "color=" + ColorToHTMLStrAnsi(color, true) + end + ">");
    } else {
        WriteAnsiToStream(stream, "<hr " + noshade + hint + "style=\"" + css + "\"" + end + ">");
    }
}

void TVDTabItemInfo::SaveToHTML(rtl::TStream &stream, TCustomVDData *vdData, int32_t itemNo,
                                const TVDRawByteString &, TVDHTMLSaveArgs &args) {
    int32_t count = vdData->GetVDStyle()->GetSpacesInTab();
    // A tab width of zero or less in the style sheet falls back to 8 blanks.
    if (count <= 0) {
        count = 8;
    }
    // Browsers collapse a run of ordinary blanks into one; pairing each with a non-breaking one
    // keeps the width and still lets the line wrap.
    TVDAnsiString unit = " &nbsp;";
    int32_t length = 2;
    if (!Leader.empty()) {
        unit = EscapeHTMLTextAnsi(HTMLEncode(Leader, args, vdData), false,
                                  vdData->NextItemFromSpace(itemNo));
        // Counted on the leader itself, because escaping and encoding can make unit longer than
        // what the reader sees.
        length = static_cast<int32_t>(Leader.size());
    }
    const bool hide = args.UseCSS && Hidden;
    if (hide) {
        WriteAnsiToStream(stream, "<span style=\"{display: none}\">");
    }
    // Rounds up, so the tab is never narrower than count: 8 blanks with the two-character unit
    // take (8 + 1) / 2 = 4 units, and with a leader of three characters (8 + 2) / 3 = 3 units, 9
    // characters in all.
    for (int32_t i = 0; i < (count + length - 1) / length; ++i) {
        WriteAnsiToStream(stream, unit);
    }
    if (hide) {
        WriteAnsiToStream(stream, "</span>");
    }
}

// ---- Controls ----

void TVDControlItemInfo::SaveToHTML(rtl::TStream &stream, TCustomVDData *vdData, int32_t,
                                    const TVDRawByteString &, TVDHTMLSaveArgs &args) {
    // The application returns finished HTML for the control. It is only encoded, with no escaping
    // step, so tags in it stay tags; an empty result leaves the control out.
    const rtl::UnicodeString text = vdData->SaveComponentToFile(args.Path, GetControl(), vdsfHTML);
    if (!text.empty()) {
        WriteAnsiToStream(stream, HTMLEncode(text, args, vdData));
    }
}

// ---- Bullets and hotspots ----

rtl::UnicodeString SaveImageListImageToHTML(gfx::TCustomImageList *imageList, int32_t imageIndex,
                                            const gfx::TGraphic *graphic, TColor backColor,
                                            TCustomVDData *vdData, int32_t itemNo,
                                            TVDHTMLSaveArgs &args) {
    // The background colour is part of the key because the image is drawn onto it: one image on
    // two colours makes two files. Lists and graphics are compared by address. Without a Bullets
    // list there is nothing to search and the image is saved at each call.
    if (args.Bullets) {
        for (const TVDHTMLBulletInfo &info : *args.Bullets) {
            if (info.ImageList == imageList && info.ImageIndex == imageIndex &&
                info.Graphic == graphic && info.BackColor == backColor) {
                return info.FileName;
            }
        }
    }
    // The image list takes precedence over the graphic when both are given, here and in the
    // drawing below.
    const int32_t w = imageList ? imageList->GetWidth() : (graphic ? graphic->GetWidth() : 0);
    const int32_t h = imageList ? imageList->GetHeight() : (graphic ? graphic->GetHeight() : 0);
    gfx::TBitmap bitmap(w, h);
    gfx::TCanvas &canvas = bitmap.GetCanvas();
    // No background colour means white in the bitmap, while clNone itself is what is passed on and
    // remembered, so later calls with clNone find this entry.
    canvas.GetBrush().SetColor(backColor == gfx::clNone ? gfx::TColor(0xFFFFFF) : backColor);
    canvas.FillRect(gfx::TRect{0, 0, w, h});
    if (imageList) {
        imageList->Draw(canvas, 0, 0, imageIndex);
    } else if (graphic) {
        canvas.Draw(0, 0, *graphic);
    }
    // The slashes are turned before the location is stored, so a repeated image returns the same
    // text as the first one. DoSavePicture works with the counter in args, which the writer reads
    // back after the item.
    rtl::UnicodeString location = BackslashesToSlashes(vdData->DoSavePicture(
        vdsfHTML, vdData, itemNo, args.ImgSavePrefix, args.Path, args.ImgSaveNo,
        args.SaveOptions.Contains(vdsoOverrideImages), backColor, bitmap));
    if (args.Bullets) {
        args.Bullets->push_back({location, imageList, imageIndex, backColor, graphic});
    }
    return location;
}

void TVDBulletItemInfo::SaveToHTML(rtl::TStream &stream, TCustomVDData *vdData, int32_t itemNo,
                                   const TVDRawByteString &, TVDHTMLSaveArgs &args) {
    rtl::UnicodeString location;
    bool doDefault = true;
    // As with pictures, the application may supply the location; clearing doDefault keeps the
    // image list from being drawn and saved.
    vdData->HTMLSaveImage(vdData, itemNo, args.Path, args.CurrentFileColor, location, doDefault);
    if (doDefault && GetImageList()) {
        location = SaveImageListImageToHTML(GetImageList(), ImageIndex, nullptr,
                                            BackgroundColor != gfx::clNone ? BackgroundColor
                                                                           : args.CurrentFileColor,
                                            vdData, itemNo, args);
    }
    const TVDStyle &vdStyle = *vdData->GetVDStyle();
    // Both values end in a blank, and so does the size text added below, because the next
    // attribute is joined without a separator.
    TVDAnsiString size =
        args.SaveOptions.Contains(vdsoNoHypertextImageBorders) ? " border=0 " : " ";
    if (args.SaveOptions.Contains(vdsoImageSizes) && !NoHTMLImageSize && GetImageList()) {
        // The images of a list share one size, so the list's own width and height serve whatever
        // ImageIndex is.
        size += "width=" + std::to_string(GetImageList()->GetWidth()) +
                " height=" + std::to_string(GetImageList()->GetHeight()) + " ";
    }
    TVDAnsiString list;
    const TVDAnsiString css = args.UseCSS ? GetRectItemCSS(*this, vdStyle) : TVDAnsiString();
    if (!css.empty()) {
        AppendWithSpaceAnsi(list, "style=\"" + css + "\"");
    }
    if (!Alt.empty() || args.UseCSS) {
        AppendWithSpaceAnsi(list,
                            "alt=\"" + HTMLEncode(EscapeHTMLAttrUnicode(Alt), args, vdData) + "\"");
    }
    if (!Hint.empty()) {
        AppendWithSpaceAnsi(list, HTMLEncode(MakeHintAttribute(vdsfHTML, Hint), args, vdData));
    }
    // As for pictures, plain output adds the inner and outer spacing together; with CSS they are
    // already in the style attribute.
    if (!args.UseCSS && Spacing > 0) {
        AppendWithSpaceAnsi(
            list,
            "hspace=" +
                IntToHTMLAttrValue(vdStyle.GetAsPixels(Spacing + OuterHSpacing), args.SaveOptions) +
                " vspace=" +
                IntToHTMLAttrValue(vdStyle.GetAsPixels(Spacing + OuterVSpacing), args.SaveOptions));
    }
    // The blank after list separates it from src; when list is empty, the one that ends size does
    // that work.
    WriteAnsiToStream(stream, "<img" + size + (list.empty() ? "" : " " + list + " ") + "src=\"" +
                                  HTMLEncode(location, args, vdData) + "\"" +
                                  GetXHTMLTagEnd(args.SaveOptions) + ">");
}

} // namespace vizivodu
