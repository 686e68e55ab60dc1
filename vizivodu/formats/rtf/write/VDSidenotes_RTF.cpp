// The RTF halves of sidenotes and text boxes: a bookmarked number and a \shp text box.
#include "vizivodu/document/VDSidenotes.h"

#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/formats/rtf/write/VDRTFWriter_p.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Colors.h"

namespace vizivodu {

namespace {

// One shape property as a name and value group: Prop("fLine", 0) gives {\sp{\sn fLine}{\sv 0}}.
// The name goes in unescaped, so it has to be plain RTF text.
std::string Prop(std::string_view name, int64_t value) {
    return "{\\sp{\\sn " + std::string(name) + "}{\\sv " + Num(value) + "}}";
}

// The enum's value indexes the table, so the entries must follow the enum's declaration order and
// a new width type needs an entry here. SizeProps asks only for widths that are not absolute.
int32_t SizeRelH(TVDBoxWidthType type) {
    static constexpr int32_t codes[] = {0, 1, 0, 2, 3, 4, 5};
    return codes[type];
}

// Indexed by the enum's value, as in SizeRelH. SizeProps has handled absolute and automatic
// heights before it calls this, so their entries never reach the stream.
int32_t SizeRelV(TVDBoxHeightType type) {
    static constexpr int32_t codes[] = {0, 1, 0, 2, 3, 0};
    return codes[type];
}

int32_t PosRelH(TVDHorizontalAnchor anchor) {
    static constexpr int32_t codes[] = {3, 1, 0, 4, 5, 6, 7};
    return codes[anchor];
}

int32_t PosRelV(const TVDBoxPosition &pos) {
    // An aligned box anchored to a paragraph gets 3 whatever the table holds for that anchor, so
    // this test has to stand before the lookup.
    if (pos.VerticalAnchor == vdvanParagraph && pos.VerticalPositionKind == vdfpkAlignment) {
        return 3;
    }
    static constexpr int32_t codes[] = {3, 2, 1, 0, 4, 5};
    return codes[pos.VerticalAnchor];
}

// posh/posv: 0 absolute, 1 to 3 aligned, -1 for a percentage (which writes no posh/posv).
int32_t PosCode(TVDFloatPositionKind kind, int32_t alignment) {
    switch (kind) {
    case vdfpkAbsPosition:
        return 0;
    case vdfpkAlignment:
        // Moved up by one because 0 already means an absolute position: alignment 0 becomes 1 and
        // alignment 2 becomes 3.
        return alignment + 1;
    default:
        return -1;
    }
}

int32_t LineStyle(TVDBorderStyle style) {
    switch (style) {
    case vdbDouble:
        return 1;
    case vdbThickOutside:
        return 2;
    case vdbThickInside:
        return 3;
    case vdbTriple:
        return 4;
    // A single line and any style without a compound form of its own end here. FillAndLineProps
    // has already turned away vdbNone.
    default:
        return 0;
    }
}

std::string ShapeHead(const TVDBoxProperties &box, const TVDBoxPosition &pos, const TVDStyle &style,
                      TVDRTFDocType docType) {
    // An aligned or percentage position has no offset in twips, so the frame starts at 0 and
    // PlacementProps says where the box really goes.
    const int32_t left =
        pos.HorizontalPositionKind == vdfpkAbsPosition ? style.GetAsTwips(pos.HorizontalOffset) : 0;
    const int32_t top =
        pos.VerticalPositionKind == vdfpkAbsPosition ? style.GetAsTwips(pos.VerticalOffset) : 0;
    // 0 stands for a width relative to something else: \shpright is then left out and SizeProps
    // writes the percentage.
    const int32_t width = box.WidthType == vdbwtAbsolute ? style.GetAsTwips(box.Width) : 0;
    int32_t height = 0;
    if (box.HeightType == vdbhtAbsolute) {
        height = style.GetAsTwips(box.Height);
    } else if (box.HeightType == vdbhtAuto) {
        // An automatic height still gets a bottom edge, 100 pixels down, as a starting size;
        // fFitShapeToText in SizeProps lets the reader fit it to the text.
        height = TVDStyle::PixelsToTwips(100);
    }
    // Opens two groups, \shp and \shpinst, and leaves both open for the properties and text that
    // SaveRTF adds and closes.
    std::string s = "{\\shp{\\*\\shpinst\\shpleft" + Num(left);
    if (width > 0) {
        // The edge is a sum, widened first so that two large 32-bit values cannot overflow: left
        // 1440 and width 2880 give \shpright4320.
        s += "\\shpright" + Num(int64_t(left) + width);
    }
    s += "\\shptop" + Num(top);
    if (height > 0) {
        s += "\\shpbottom" + Num(int64_t(top) + height);
    }
    s += docType == vdrtfdtHeaderFooter ? "\\shpfhdr1" : "\\shpfhdr0";
    // These older words know fewer anchors than posrelh does, so the others fall back to the
    // column. \shpbxignore below tells a reader that knows posrelh to use that instead;
    // \shpbyignore does the same for posrelv.
    s += pos.HorizontalAnchor == vdhanPage || pos.HorizontalAnchor == vdhanLeftMargin
             ? "\\shpbxpage"
             : "\\shpbxcolumn";
    s += "\\shpbxignore";
    switch (pos.VerticalAnchor) {
    case vdvanLine:
    case vdvanParagraph:
        s += "\\shpbypara";
        break;
    case vdvanMainTextArea:
        s += "\\shpbymargin";
        break;
    default:
        s += "\\shpbypage";
        break;
    }
    return s + "\\shpbyignore";
}

std::string SizeProps(const TVDBoxProperties &box) {
    std::string s;
    // An absolute size needs no property here, since the edges written by ShapeHead already give
    // it.
    if (box.WidthType != vdbwtAbsolute) {
        s += Prop("sizerelh", SizeRelH(box.WidthType)) +
             Prop("pctHoriz", BoxPercentInTenths(box.Width));
    }
    if (box.HeightType == vdbhtAuto) {
        s += Prop("fFitShapeToText", 1);
    } else if (box.HeightType != vdbhtAbsolute) {
        s += Prop("sizerelv", SizeRelV(box.HeightType)) +
             Prop("pctVert", BoxPercentInTenths(box.Height));
    }
    return s;
}

std::string PlacementProps(const TVDBoxPosition &pos) {
    std::string s = Prop("fLayoutInCell", pos.RelativeToCell ? 1 : 0) +
                    Prop("fBehindDocument", pos.PositionInText == vdpitBelowText ? 1 : 0) +
                    Prop("posrelh", PosRelH(pos.HorizontalAnchor)) + Prop("posrelv", PosRelV(pos));
    const int32_t posh = PosCode(pos.HorizontalPositionKind, pos.HorizontalAlignment);
    // PosCode gives -1 for a percentage, which is written as pctHorizPos in place of posh. A
    // percentage with the character anchor writes neither.
    if (posh >= 0) {
        s += Prop("posh", posh);
    } else if (pos.HorizontalAnchor != vdhanCharacter) {
        s += Prop("pctHorizPos", BoxPercentInTenths(pos.HorizontalOffset));
    }
    const int32_t posv = PosCode(pos.VerticalPositionKind, pos.VerticalAlignment);
    if (posv >= 0) {
        // As for the horizontal position, but two anchors, line and paragraph, write no
        // percentage.
        s += Prop("posv", posv);
    } else if (pos.VerticalAnchor != vdvanLine && pos.VerticalAnchor != vdvanParagraph) {
        s += Prop("pctVertPos", BoxPercentInTenths(pos.VerticalOffset));
    }
    return s;
}

std::string FillAndLineProps(const TVDBoxProperties &box, const TVDStyle &style) {
    const TVDBoxBackgroundRect &back = box.GetBackground();
    // The absence of a fill is said outright, as is that of a line below, because a property left
    // out takes the reader's default and not "off".
    std::string s = back.Color == gfx::clNone
                        ? Prop("fFilled", 0)
                        : Prop("fFilled", 1) + Prop("fillColor", gfx::ColorToRGB(back.Color));
    const TVDBoxBorder &border = box.GetBorder();
    // Style, width and colour must all be set for a line to show; if one is missing, fLine 0 is
    // written and the rest is left out.
    if (border.Style != vdbNone && border.Width != 0 && border.Color != gfx::clNone) {
        s += Prop("fLine", 1) + Prop("lineStyle", LineStyle(border.Style)) +
             Prop("lineColor", gfx::ColorToRGB(border.Color)) +
             Prop("lineWidth", style.GetAsEMU(border.GetTotalWidth()));
    } else {
        s += Prop("fLine", 0);
    }
    return s;
}

} // namespace

void TVDSidenoteItemInfo::SaveRTF(rtl::TStream &stream, TCustomVDData *vdData, int32_t itemNo,
                                  int32_t level, TVDRTFSavingData &savingData,
                                  TVDRTFDocType docType, bool hiddenParent) {
    // In other kinds of document neither the number nor the box is written.
    if (docType != vdrtfdtMain && docType != vdrtfdtHeaderFooter) {
        return;
    }
    const TVDStyle &style = *vdData->GetVDStyle();
    const bool textBox = StyleNo == StyleNoTextBox;
    if (!textBox) {
        // The closing brace is part of the mark, and the same string ends both bookmark groups, so
        // the start and end names cannot differ. The name carries the item's index in the sequence
        // list, which tells the sidenotes of one list apart.
        const std::string mark = "_sidenote" + Num(GetIndexInList(vdData->GetSeqList(false))) + "}";
        RTFWrite(stream, "{\\*\\bkmkstart " + mark);
        // The base class writes the number itself, between the two bookmark groups. A plain text
        // box has no number and skips all of this.
        TVDSeqItemInfo::SaveRTF(stream, vdData, itemNo, level, savingData, docType, hiddenParent);
        RTFWrite(stream, "{\\*\\bkmkend " + mark);
    }
    const TVDBoxProperties &box = GetBoxProperties();
    const TVDBoxPosition &pos = GetBoxPosition();
    // The position in the text is said once more before the properties: the second word must
    // agree with the first, or a box behind the text is read as one over it.
    const std::string behind = pos.PositionInText == vdpitBelowText ? "1" : "0";
    const TVDRect &pad = box.GetBackground().GetBorderOffsets();
    // The properties must stand inside \shpinst and ahead of \shptxt. The background's border
    // offsets become the text's inner margins, in EMU as shape properties take them. The last
    // group opened here, \shptxt, stays open for the box's document.
    RTFWrite(stream, ShapeHead(box, pos, style, docType) + "\\shpwr3\\shpfblwtxt" + behind +
                         "\\shpfblwtxt" + behind + Prop("shapeType", 202) +
                         Prop("dxTextLeft", style.GetAsEMU(pad.Left)) +
                         Prop("dyTextTop", style.GetAsEMU(pad.Top)) +
                         Prop("dxTextRight", style.GetAsEMU(pad.Right)) +
                         Prop("dyTextBottom", style.GetAsEMU(pad.Bottom)) + SizeProps(box) +
                         PlacementProps(pos) + FillAndLineProps(box, style) + "{\\shptxt");
    // The box's document goes straight into \shptxt with the outer save's savingData, so both
    // share one set of save state. A hidden item, or one inside hidden content, passes that on to
    // its text.
    GetDocument().SaveRTFToStream(stream, false, 0, gfx::clNone, nullptr, savingData,
                                  GetSubDocRTFDocType(), false, hiddenParent || Hidden, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr);
    // Ends the last paragraph and closes \shptxt and \shpinst, then writes an empty \shprslt and
    // closes \shp. The braces must match those opened by ShapeHead and the write above.
    RTFWrite(stream, "\\par}}{\\shprslt}}");
}

} // namespace vizivodu
