// The DOCX halves of the items: tabs, breaks, pictures (DrawingML with a media part),
// controls, bullets, labels, sequences and page fields.
#include "vizivodu/document/VDItem.h"

#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/base/VDWriterBudget.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDFieldItems.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Bullet.h"
#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/formats/common/VDFuncs_HTML.h"
#include "vizivodu/formats/common/VDFuncs_OOXML.h"
#include "vizivodu/formats/ooxml/VDDocXSavingData.h"
#include "vizivodu/formats/ooxml/VDOOXMLItems_p.h"
#include "vizivodu/formats/vdf/VDFHelpers.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImgList.h"

#include <cstdio>

namespace vizivodu {

// Turns inline document items into WordprocessingML run content. Each item class can supply markup
// before the run, inside it and after it; the base versions write nothing, so an item overrides
// just the steps it needs. Pictures and bullets first store their media and get a relationship id
// from the shared saving context, then fill a TVDOOXMLDrawing for WriteOOXMLDrawing. Sequences and
// page fields open w:fldSimple before the run and close it after, so a caller must run the three
// steps in order. Drawing and break counters live in the saving context and run on from item to
// item.
void TCustomVDItemInfo::SaveOOXML(rtl::TStream &, TCustomVDData *, int32_t, TVDDocXSavingData &,
                                  bool) {}

void TCustomVDItemInfo::SaveOOXMLBeforeRun(rtl::TStream &, TCustomVDData *, int32_t,
                                           TVDDocXSavingData &, bool) {}

void TCustomVDItemInfo::SaveOOXMLAfterRun(rtl::TStream &, TCustomVDData *, int32_t,
                                          TVDDocXSavingData &, bool) {}

void TVDTabItemInfo::SaveOOXML(rtl::TStream &stream, TCustomVDData *, int32_t, TVDDocXSavingData &,
                               bool) {
    OOXMLWrite(stream, "<w:tab/>");
}

void TVDBreakItemInfo::SaveOOXML(rtl::TStream &stream, TCustomVDData *vdData, int32_t,
                                 TVDDocXSavingData &savingData, bool) {
    AnsiString fill;
    AnsiString noShade;
    // The 3D style takes a fixed grey and ignores Color; any other style uses Color, with black
    // for clNone, and turns the shading off.
    if (Style == vdbs3d) {
        fill = "\"#a0a0a0\"";
    } else {
        // The quotes belong to the value, because the markup below puts it directly after
        // fillcolor= without adding its own.
        fill = Color == gfx::clNone ? "\"#000000\"" : ColorToHTMLStrAnsi(Color, true);
        noShade = " o:hrnoshade=\"t\"";
    }
    OOXMLWrite(stream,
               "<w:pict><v:rect id=\"hr" + Num(savingData.BreakIndex) +
                   "\" style=\"width:0;height:" + vdData->GetVDStyle()->GetCSSSize(LineWidth) +
                   "\" o:hralign=\"center\" o:hrstd=\"t\"" + noShade +
                   " o:hr=\"t\" fillcolor=" + fill + " stroked=\"f\"/></w:pict>");
    // Raised after use, so the first rule of a package is hr0 and the next hr1, whichever part
    // they stand in.
    ++savingData.BreakIndex;
}

// ---- Pictures ----

namespace {

// Returns the opening tag and the leading children but leaves the element open: the caller appends
// the rest and must close it with the matching wp:inline or wp:anchor tag.
AnsiString DrawingHead(const TVDOOXMLDrawing &d, const std::string &extent,
                       const std::string &effect) {
    const std::string dist = "distT=\"" + Num(d.VSpacing) + "\" distB=\"" + Num(d.VSpacing) +
                             "\" distL=\"" + Num(d.HSpacing) + "\" distR=\"" + Num(d.HSpacing) +
                             "\"";
    // Left and right are the floating cases; every other alignment goes out as a plain inline
    // picture, and its value is not written.
    if (d.VAlign != vdvaLeft && d.VAlign != vdvaRight) {
        return "<wp:inline " + dist + ">" + extent + effect;
    }
    const bool left = d.VAlign == vdvaLeft;
    // The schema fixes the order of these children: positions, extent, effect extent, then
    // wrapping. Text wraps on the side opposite the picture, so a left float gets wrapText right.
    return "<wp:anchor " + dist +
           " simplePos=\"0\" relativeHeight=\"1\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" "
           "allowOverlap=\"0\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH "
           "relativeFrom=\"column\"><wp:align>" +
           (left ? "left" : "right") +
           "</wp:align></wp:positionH><wp:positionV relativeFrom=\"line\"><wp:posOffset>0"
           "</wp:posOffset></wp:positionV>" +
           extent + effect + "<wp:wrapSquare wrapText=\"" + (left ? "right" : "left") + "\"/>";
}

} // namespace

// Assembles the whole element in memory and writes it at once. Name and RelId are inserted as they
// stand and must already be fit for an attribute, while Alt is escaped here. The prefixes w, wp
// and r are not declared here, so the root of the part has to declare them.
void WriteOOXMLDrawing(rtl::TStream &stream, const TVDOOXMLDrawing &d) {
    const std::string extent =
        "<wp:extent cx=\"" + Num(d.Width) + "\" cy=\"" + Num(d.Height) + "\"/>";
    const std::string b = Num(d.BorderWidth);
    // Reserves one border width on each side, so that the layout leaves room for the outline
    // around the picture.
    const std::string effect =
        "<wp:effectExtent l=\"" + b + "\" t=\"" + b + "\" r=\"" + b + "\" b=\"" + b + "\"/>";
    // Must stay the same test as in DrawingHead, since it picks the closing tag for the element
    // opened there.
    const bool anchored = d.VAlign == vdvaLeft || d.VAlign == vdvaRight;
    AnsiString s = "<w:drawing>" + DrawingHead(d, extent, effect);
    s += "<wp:docPr id=\"" + Num(d.DrawingIndex) + "\" name=\"Pic " + Num(d.DrawingIndex) + "\"";
    if (!d.Alt.empty()) {
        s += " title=\"" + MakeOOXMLAttrStr(d.Alt) + "\"";
    }
    // The a prefix is declared twice because a:graphicFrameLocks and a:graphic are in separate
    // branches, and a declaration on the first does not reach the second.
    s += "/><wp:cNvGraphicFramePr><a:graphicFrameLocks "
         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
         "noChangeAspect=\"1\"/></wp:cNvGraphicFramePr><a:graphic "
         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:graphicData "
         "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic "
         "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
         "<pic:nvPicPr><pic:cNvPr id=\"0\"";
    if (!d.Name.empty()) {
        s += " name=\"" + d.Name + "\"";
    }
    // The picture is stretched over the whole shape, whose size repeats the wp:extent values;
    // change both together or the frame and its content disagree.
    s += "/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" + d.RelId +
         "\" cstate=\"print\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr>"
         "<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" +
         Num(d.Width) + "\" cy=\"" + Num(d.Height) +
         "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>";
    // The fill has to come after the geometry and before a:ln, as the schema orders the shape
    // properties.
    if (d.FillColor != gfx::clNone) {
        s += "<a:solidFill><a:srgbClr val=\"" + ColorToOOXMLStr(d.FillColor, false) +
             "\"/></a:solidFill>";
    }
    if (d.BorderColor != gfx::clNone && d.BorderWidth > 0) {
        s += "<a:ln w=\"" + b + "\" cmpd=\"sng\"><a:solidFill><a:srgbClr val=\"" +
             ColorToOOXMLStr(d.BorderColor, false) + "\"/></a:solidFill></a:ln>";
    }
    s += "</pic:spPr></pic:pic></a:graphicData></a:graphic>";
    s += anchored ? "</wp:anchor>" : "</wp:inline>";
    OOXMLWrite(stream, s + "</w:drawing>");
}

std::unique_ptr<gfx::TGraphic> OOXMLPackageCopy(const gfx::TGraphic &image) {
    TVDGraphicHandler &handler = *GlobalGraphicHandler;
    const TVDGraphicType type = handler.GetGraphicType(image);
    if (type == vdgtIcon) {
        // Charged before the conversion makes its copy. Pictures that are stored as they are
        // return null and charge nothing here.
        TVDWriterPictureBudget::Charge(image.GetWidth(), image.GetHeight());
        return handler.IconToPng(image);
    }
    if (type != vdgtBitmap || !handler.IsPngClassAssigned()) {
        return nullptr;
    }
    TVDWriterPictureBudget::Charge(image.GetWidth(), image.GetHeight());
    std::unique_ptr<gfx::TGraphic> png = handler.CreateGraphicByType(vdgtPNG);
    const TVDGraphicClass *pngClass = handler.GetGraphicClassByType(vdgtPNG);
    // The PNG class is first given the picture directly. If that fails and the picture is already
    // a TBitmap, a detour through a bitmap would gain nothing, so the error goes on; any other
    // class is converted with ToBitmap and tried once more, and a second failure reaches the
    // caller.
    try {
        pngClass->Assign(*png, image);
    } catch (const rtl::Exception &) {
        if (dynamic_cast<const gfx::TBitmap *>(&image)) {
            throw;
        }
        pngClass->Assign(*png, *handler.ToBitmap(image));
    }
    return png;
}

void TVDGraphicItemInfo::SaveOOXML(rtl::TStream &stream, TCustomVDData *vdData, int32_t,
                                   TVDDocXSavingData &savingData, bool) {
    gfx::TGraphic *image = GetImage();
    if (!image) {
        // Without an image the run gets an empty text element, and no drawing number or media name
        // is used up.
        OOXMLWrite(stream, "<w:t/>");
        return;
    }
    GlobalGraphicHandler->PrepareGraphic(*image);
    const TVDStyle &vdStyle = *vdData->GetVDStyle();
    // A size below 1 means the natural one, converted from pixels. Width and height are decided
    // separately: a 100 by 50 pixel image with ImageWidth 200 and ImageHeight 0 becomes 200 units
    // wide and keeps the height of 50 pixels.
    const TVDStyleLength width =
        ImageWidth >= 1 ? ImageWidth : vdStyle.PixelsToUnits(image->GetWidth());
    const TVDStyleLength height =
        ImageHeight >= 1 ? ImageHeight : vdStyle.PixelsToUnits(image->GetHeight());
    // Counts drawings, not media: a logo used twice gets two numbers here, though both drawings
    // point to one stored file.
    ++savingData.DrawingIndex;
    // One picture used again (a logo in every header, a bullet-like icon) is one media part.
    const AnsiString name = savingData.StorePicture(*image);
    TVDOOXMLDrawing d;
    // Widens each char to one UTF-16 unit, which holds for ASCII names such as img3.png.
    d.Name = MakeOOXMLStr(rtl::UnicodeString(name.begin(), name.end()));
    // The id is valid just in the part that CurPart names, because r:embed is resolved through
    // that part's own relationships. CurPart must therefore match the part this stream belongs to.
    d.RelId = savingData.PictureRelation(name);
    d.FillColor = BackgroundColor;
    d.BorderColor = BorderColor;
    d.BorderWidth = vdStyle.GetAsEMU(BorderWidth);
    d.HSpacing = vdStyle.GetAsEMU(OuterHSpacing);
    d.VSpacing = vdStyle.GetAsEMU(OuterVSpacing);
    d.Width = vdStyle.GetAsEMU(width);
    d.Height = vdStyle.GetAsEMU(height);
    d.VAlign = VAlign;
    d.DrawingIndex = savingData.DrawingIndex;
    d.Alt = Alt;
    WriteOOXMLDrawing(stream, d);
}

void TVDControlItemInfo::SaveOOXML(rtl::TStream &stream, TCustomVDData *vdData, int32_t,
                                   TVDDocXSavingData &, bool) {
    // The text that SaveComponentToFile returns is the markup itself, so it is converted to UTF-8
    // but not escaped; an empty answer adds nothing to the run.
    OOXMLWrite(stream, rtl::Utf16ToUtf8(vdData->SaveComponentToFile({}, GetControl(), vdsfDocX)));
}

void TVDBulletItemInfo::SaveOOXML(rtl::TStream &stream, TCustomVDData *vdData, int32_t,
                                  TVDDocXSavingData &savingData, bool) {
    const TVDStyle &vdStyle = *vdData->GetVDStyle();
    gfx::TCustomImageList *list = GetImageList();
    // The size comes from the list, as its images share one size. A missing list gives zeros here
    // and is caught below by the empty relId.
    const TVDStyleLength width = list ? vdStyle.PixelsToUnits(list->GetWidth()) : 0;
    const TVDStyleLength height = list ? vdStyle.PixelsToUnits(list->GetHeight()) : 0;
    // Raised even when no picture follows, so numbers may have gaps; they need to differ, not to
    // be consecutive.
    ++savingData.DrawingIndex;
    AnsiString fileName;
    AnsiString relId;
    savingData.AddImageListImage(list, ImageIndex, fileName, relId);
    if (relId.empty()) {
        OOXMLWrite(stream, "<w:t/>");
        return;
    }
    TVDOOXMLDrawing d;
    d.Name = EscapeHTMLAnsi(fileName, false, false);
    d.RelId = relId;
    // No colours and a zero width make WriteOOXMLDrawing leave out both the fill and the outline.
    d.FillColor = gfx::clNone;
    d.BorderColor = gfx::clNone;
    d.BorderWidth = 0;
    d.HSpacing = vdStyle.GetAsEMU(OuterHSpacing);
    d.VSpacing = vdStyle.GetAsEMU(OuterVSpacing);
    d.Width = vdStyle.GetAsEMU(width);
    d.Height = vdStyle.GetAsEMU(height);
    d.VAlign = VAlign;
    d.DrawingIndex = savingData.DrawingIndex;
    d.Alt = Alt;
    WriteOOXMLDrawing(stream, d);
}

// ---- Labels, sequences and page fields ----

AnsiString OOXMLLabelRunText(TCustomVDData *vdData, int32_t styleNo,
                             const rtl::UnicodeString &text) {
    const TFontInfos &texts = vdData->GetVDStyle()->GetTextStyles();
    // The range tests must come first, as they keep GetItem from being called with a number
    // outside the table; such a style is written as plain text.
    if (styleNo < 0 || styleNo >= texts.GetCount() || !texts.GetItem(styleNo).IsSymbolCharset()) {
        return "<w:t>" + MakeOOXMLStr(text) + "</w:t>";
    }
    const AnsiString font = MakeOOXMLAttrStr(texts.GetItem(styleNo).GetFontName());
    AnsiString s;
    // Works per UTF-16 unit, so U+00B7 gives w:char 00B7. A unit needs four hex digits at most,
    // which fit the buffer with the terminator. Empty text gives an empty string here, not an
    // empty w:t.
    for (const char16_t ch : text) {
        char code[8];
        std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(ch));
        s += "<w:sym w:font=\"" + font + "\" w:char=\"" + code + "\"/>";
    }
    return s;
}

void TVDLabelItemInfo::SaveOOXML(rtl::TStream &stream, TCustomVDData *vdData, int32_t,
                                 TVDDocXSavingData &, bool) {
    OOXMLWrite(stream, OOXMLLabelRunText(vdData, vdData->GetActualStyle(*this), GetText()));
}

void TVDSeqItemInfo::SaveOOXML(rtl::TStream &stream, TCustomVDData *vdData, int32_t itemNo,
                               TVDDocXSavingData &savingData, bool hiddenParent) {
    // The label's text serves as the field's last result, shown until the reader updates the
    // field.
    TVDLabelItemInfo::SaveOOXML(stream, vdData, itemNo, savingData, hiddenParent);
}

void TVDSeqItemInfo::SaveOOXMLBeforeRun(rtl::TStream &stream, TCustomVDData *, int32_t,
                                        TVDDocXSavingData &, bool) {
    static constexpr const char *kSwitches[] = {"", "alphabetic", "ALPHABETIC", "roman", "ROMAN"};
    // Drops bit 7 before the lookup, so 0x83 selects the same format as 3. Types 1 to 4 index the
    // table; 0 and anything above 4 add no switch.
    const int32_t type = static_cast<int32_t>(GetNumberType()) & 0x7F;
    AnsiString numberSwitch;
    if (type >= 1 && type <= 4) {
        numberSwitch = AnsiString(" \\* ") + kSwitches[type];
    }
    // With SeqName fig, type 3 and Reset from 5, the instruction reads SEQ fig \* roman \r 5 \*
    // MERGEFORMAT. Without Reset the reader goes on counting from the previous field of that name.
    const AnsiString resetSwitch = Reset ? " \\r " + Num(StartFrom) : AnsiString();
    OOXMLWrite(stream, "<w:fldSimple w:instr=\" SEQ " + MakeOOXMLAttrStr(SeqName) + numberSwitch +
                           resetSwitch + " \\* MERGEFORMAT \">");
}

void TVDSeqItemInfo::SaveOOXMLAfterRun(rtl::TStream &stream, TCustomVDData *, int32_t,
                                       TVDDocXSavingData &, bool) {
    OOXMLWrite(stream, "</w:fldSimple>");
}

void TCustomVDPageNumberItemInfo::SaveOOXML(rtl::TStream &stream, TCustomVDData *, int32_t,
                                            TVDDocXSavingData &, bool) {
    // The overloads that take just the stream do the work, since a page field needs neither the
    // document nor the saving context.
    SaveOOXML(stream);
}

void TCustomVDPageNumberItemInfo::SaveOOXMLBeforeRun(rtl::TStream &stream, TCustomVDData *, int32_t,
                                                     TVDDocXSavingData &, bool) {
    SaveOOXMLBeforeRun(stream);
}

void TCustomVDPageNumberItemInfo::SaveOOXMLAfterRun(rtl::TStream &stream, TCustomVDData *, int32_t,
                                                    TVDDocXSavingData &, bool) {
    SaveOOXMLAfterRun(stream);
}

void TCustomVDPageNumberItemInfo::SaveOOXMLBeforeRun(rtl::TStream &stream) const {
    // FieldName and the switch go into the attribute unescaped, so overrides must return text
    // without quotes, ampersands or angle brackets.
    const std::string switchText = GetFieldSwitch().empty() ? "" : " \\* " + GetFieldSwitch();
    VDFWrite(stream,
             "<w:fldSimple w:instr=\" " + FieldName() + " " + switchText + " \\* MERGEFORMAT \">");
}

void TCustomVDPageNumberItemInfo::SaveOOXML(rtl::TStream &stream) const {
    // A page count shows the count of one page as its last result, as a page number shows
    // page 1 (readers that show the result showed "?").
    VDFWrite(stream, "<w:t>" + MakeOOXMLStr(GetNumberText(1)) + "</w:t>");
}

void TCustomVDPageNumberItemInfo::SaveOOXMLAfterRun(rtl::TStream &stream) const {
    VDFWrite(stream, "</w:fldSimple>");
}

} // namespace vizivodu
