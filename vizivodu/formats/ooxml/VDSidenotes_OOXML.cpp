// The DOCX halves of sidenotes and text boxes: the sidenote's bookmarked number and the box as a
// DrawingML anchor (Word 2010 shapes) with a VML text box for older readers.
#include "vizivodu/document/VDSidenotes.h"

#include "vizivodu/formats/common/VDFuncs_HTML.h"
#include "vizivodu/formats/common/VDFuncs_OOXML.h"
#include "vizivodu/formats/ooxml/VDDocXSavingData.h"
#include "vizivodu/styles/VDStyle.h"

namespace vizivodu {

namespace {

// Boxes may be written in the main part and in the parts whose enumerator is vddocxpHeader or
// higher, so the test depends on the order of that enumeration. Inside a box the answer is false
// whatever the part. The three save methods of the item share this test, which keeps a bookmark's
// start and end paired.
bool BoxesAllowed(const TVDDocXSavingData &savingData) {
    return !savingData.CurInTextBox &&
           (savingData.CurPart == vddocxpMain || savingData.CurPart >= vddocxpHeader);
}

// Gives the number that goes into the bookmark's name. The sequence list belongs to the document's
// main data; a document without main data passes a null list instead of being dereferenced.
int32_t SequenceIndex(TVDSidenoteItemInfo &item) {
    TCustomVDData *parent = item.GetDocument().MainVDData;
    return item.GetIndexInList(parent ? parent->GetSeqList(false) : nullptr);
}

// Marks the writer as inside a box while the box's content is written, so that notes and
// boxes inside it are left out.
class TInTextBoxScope {
public:
    // The flag is set for the life of the object and cleared even when writing the content throws.
    // The destructor writes false rather than the earlier value, so scopes must not nest;
    // SaveOOXMLAfterRun keeps to this by returning early when the flag is already set.
    explicit TInTextBoxScope(TVDDocXSavingData &data) : FData(data) { data.CurInTextBox = true; }
    ~TInTextBoxScope() { FData.CurInTextBox = false; }
    // A copy would clear the flag when it is destroyed, while the first scope is still open.
    TInTextBoxScope(const TInTextBoxScope &) = delete;
    TInTextBoxScope &operator=(const TInTextBoxScope &) = delete;

private:
    TVDDocXSavingData &FData;
};

// What both forms of one box need: its size, frame and the document's markup.
struct TBox {
    // The first three members are references to the item's properties and the document's style, so
    // a TBox must not outlive either. SaveOOXMLAfterRun fills the structure by position, so the
    // order of the members matters.
    const TVDBoxProperties &Props;
    const TVDBoxPosition &Pos;
    const TVDStyle &Style;
    TVDStyleLength Width;  // absolute, or 100 screen pixels
    TVDStyleLength Height; // likewise
    bool Below;
    bool LineDrawn;
    // Empty at construction and filled once the document has been saved to a stream. Both forms
    // embed this same markup, so it must be set before either is built.
    AnsiString Content;
    // Taken from savingData.DrawingIndex. It is the docPr id and also part of the shape's name in
    // both forms.
    int32_t D;
};

// Height has two kinds that are not percentages, absolute and auto, while width has one. That is
// why width is compared with vdbwtAbsolute directly and height goes through this function.
bool RelativeHeight(const TVDBoxProperties &p) {
    return p.HeightType != vdbhtAbsolute && p.HeightType != vdbhtAuto;
}

AnsiString EMU(const TBox &b, TVDStyleLength value) {
    return Num(b.Style.GetAsEMU(value));
}

// The DrawingML position element, with the Word 2010 percentage where a reader may lack it.
AnsiString PositionElement(const char *axis, const char *from, TVDFloatPositionKind kind,
                           const AnsiString &alignment, const AnsiString &offset,
                           bool percentAllowed, TVDFloatPosition percent) {
    // The axis letter, H or V, is part of the element names: "H" gives wp:positionH here and
    // wp14:pctPosHOffset below.
    const AnsiString open = std::string("<wp:position") + axis + " relativeFrom=\"" + from + "\">";
    const AnsiString close = std::string("</wp:position") + axis + ">";
    // The kind decides which of the value arguments counts. The caller fills in all of them, and
    // those that do not belong to the kind are ignored.
    if (kind == vdfpkAlignment) {
        return open + "<wp:align>" + alignment + "</wp:align>" + close;
    }
    if (kind == vdfpkAbsPosition) {
        return open + "<wp:posOffset>" + offset + "</wp:posOffset>" + close;
    }
    // What is left is a position in percent. The zero offset serves twice: as the whole answer for
    // an anchor that takes no percentage, and as the fallback for a reader without wp14.
    AnsiString zero = open + "<wp:posOffset>0</wp:posOffset>" + close;
    if (!percentAllowed) {
        return zero;
    }
    return "<mc:AlternateContent><mc:Choice Requires=\"wp14\">" + open + "<wp14:pctPos" + axis +
           "Offset>" + Num(percent) + "</wp14:pctPos" + axis + "Offset>" + close +
           "</mc:Choice><mc:Fallback>" + zero + "</mc:Fallback></mc:AlternateContent>";
}

AnsiString Positions(const TBox &b) {
    // The tables here are indexed directly by the enumerators of the anchors and alignments, so
    // their entries must follow the order of those enumerations. VMLPositions has tables for the
    // same enumerations, and a new enumerator needs an entry in both places.
    static constexpr const char *kHFrom[] = {"character",    "page",        "margin",
                                             "leftMargin",   "rightMargin", "insideMargin",
                                             "outsideMargin"};
    static constexpr const char *kVFrom[] = {"line",   "paragraph", "page",
                                             "margin", "topMargin", "bottomMargin"};
    static constexpr const char *kHAlign[] = {"left", "center", "right"};
    static constexpr const char *kVAlign[] = {"top", "center", "bottom"};
    const TVDBoxPosition &p = b.Pos;
    // An alignment relative to a paragraph is written relative to the line: a box centred on its
    // paragraph gets relativeFrom="line" with "center". With an absolute offset the same anchor
    // stays "paragraph". VMLPositions makes the same substitution, so the two forms agree.
    const char *vFrom =
        p.VerticalAnchor == vdvanParagraph && p.VerticalPositionKind == vdfpkAlignment
            ? "line"
            : kVFrom[p.VerticalAnchor];
    // A line or a paragraph gives no extent to take a percentage of, so for these anchors
    // PositionElement writes a zero offset. The character anchor is treated the same way on the
    // horizontal axis.
    const bool vPercent = p.VerticalAnchor != vdvanLine && p.VerticalAnchor != vdvanParagraph;
    // One offset field holds either a length or a percentage, depending on the kind, and it is
    // passed both ways. For a percentage the EMU text means nothing, but PositionElement does not
    // use it then.
    return PositionElement("H", kHFrom[p.HorizontalAnchor], p.HorizontalPositionKind,
                           kHAlign[p.HorizontalAlignment], EMU(b, p.HorizontalOffset),
                           p.HorizontalAnchor != vdhanCharacter, p.HorizontalOffset) +
           PositionElement("V", vFrom, p.VerticalPositionKind, kVAlign[p.VerticalAlignment],
                           EMU(b, p.VerticalOffset), vPercent, p.VerticalOffset);
}

// Builds the end of the shape properties, fill first and line second, as the schema orders them.
AnsiString FillAndLine(const TBox &b) {
    const gfx::TColor fill = b.Props.GetBackground().Color;
    AnsiString s = fill == gfx::clNone ? AnsiString("<a:noFill/>")
                                       : "<a:solidFill><a:srgbClr val=\"" +
                                             ColorToOOXMLStr(fill, false) + "\"/></a:solidFill>";
    // A missing border is written as a line without fill, so that its absence is stated and not
    // left to the reader's default.
    if (!b.LineDrawn) {
        return s + "<a:ln><a:noFill/></a:ln>";
    }
    // Indexed by border style. The first entry fills the place of a border without a style, which
    // has already returned above.
    static constexpr const char *kCompound[] = {"sng", "sng",       "dbl",
                                                "tri", "thinThick", "thickThin"};
    const TVDBoxBorder &border = b.Props.GetBorder();
    // The compound type divides the given width among its strokes, so the width written is the
    // total of the border and not that of one stroke.
    return s + "<a:ln w=\"" + EMU(b, border.GetTotalWidth()) + "\" cmpd=\"" +
           kCompound[border.Style] + "\"><a:solidFill><a:srgbClr val=\"" +
           ColorToOOXMLStr(border.Color, false) +
           "\"/></a:solidFill><a:miter lim=\"800000\"/><a:headEnd/><a:tailEnd/></a:ln>";
}

// Adds the percentage sizes that Word 2010 understands. A reader that skips them is left with the
// extent in the anchor, which for a relative size is the 100 pixel substitute from TBox.
AnsiString RelativeSizes(const TBox &b) {
    static constexpr const char *kWidthFrom[] = {
        "", "page", "margin", "leftMargin", "rightMargin", "insideMargin", "outsideMargin"};
    // Auto height has no name in this table; the RelativeHeight test below keeps it from being
    // looked up.
    static constexpr const char *kHeightFrom[] = {"", "page", "margin", "topMargin",
                                                  "bottomMargin"};
    AnsiString s;
    if (b.Props.WidthType != vdbwtAbsolute) {
        s += std::string("<wp14:sizeRelH relativeFrom=\"") + kWidthFrom[b.Props.WidthType] +
             "\"><wp14:pctWidth>" + Num(b.Props.Width) + "</wp14:pctWidth></wp14:sizeRelH>";
    }
    if (RelativeHeight(b.Props)) {
        s += std::string("<wp14:sizeRelV relativeFrom=\"") + kHeightFrom[b.Props.HeightType] +
             "\"><wp14:pctHeight>" + Num(b.Props.Height) + "</wp14:pctHeight></wp14:sizeRelV>";
    }
    return s;
}

// Joins the parts in the order the schema sets for an anchor: positions, extent, wrapping, docPr,
// graphic, then the relative sizes. Only the "a" prefix is declared here, so w, wp, wps, wp14 and
// mc must be declared by an enclosing element.
AnsiString DrawingMLAnchor(const TBox &b) {
    const TVDRect &inset = b.Props.GetBackground().GetBorderOffsets();
    // The size appears twice, as the anchor's extent and as the shape's own extent. Both come from
    // these strings, so they cannot differ.
    const AnsiString cx = EMU(b, b.Width);
    const AnsiString cy = EMU(b, b.Height);
    static constexpr const char *kAnchor[] = {"t", "ctr", "b"};
    // Distances here are in EMU, 12700 to a point: the 114300 at the left and right is the 9pt
    // that VMLStyle writes. With auto height the spAutoFit element near the end lets the reader
    // fit the box to its text, so the extent's height is then a starting value.
    return "<w:drawing><wp:anchor distT=\"45720\" distB=\"45720\" distL=\"114300\" "
           "distR=\"114300\" simplePos=\"0\" relativeHeight=\"251659264\" behindDoc=\"" +
           Num(b.Below) + "\" locked=\"0\" layoutInCell=\"" + Num(b.Pos.RelativeToCell) +
           "\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/>" + Positions(b) +
           "<wp:extent cx=\"" + cx + "\" cy=\"" + cy +
           "\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapNone/><wp:docPr id=\"" +
           Num(b.D) + "\" name=\"TextBox " + Num(b.D) +
           "\"/><a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
           "<a:graphicData "
           "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp>"
           "<wps:cNvSpPr txBox=\"1\"><a:spLocks noChangeArrowheads=\"1\"/></wps:cNvSpPr>"
           "<wps:spPr bwMode=\"auto\"><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" +
           cx + "\" cy=\"" + cy + "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>" +
           FillAndLine(b) + "</wps:spPr><wps:txbx><w:txbxContent>" + b.Content +
           "</w:txbxContent></wps:txbx><wps:bodyPr rot=\"0\" vert=\"horz\" wrap=\"square\" "
           "lIns=\"" +
           EMU(b, inset.Left) + "\" tIns=\"" + EMU(b, inset.Top) + "\" rIns=\"" +
           EMU(b, inset.Right) + "\" bIns=\"" + EMU(b, inset.Bottom) + "\" anchor=\"" +
           kAnchor[b.Props.VAlign] + "\" anchorCtr=\"0\">" +
           (b.Props.HeightType == vdbhtAuto ? "<a:spAutoFit/>" : "") +
           "</wps:bodyPr></wps:wsp></a:graphicData></a:graphic>" + RelativeSizes(b) +
           "</wp:anchor></w:drawing>";
}

AnsiString Points(const TBox &b, TVDStyleLength value) {
    return b.Style.GetCSSSizeInPoints(value);
}

// Each declaration ends with its own semicolon, here and in VMLPositions, so VMLStyle can join the
// pieces without adding separators.
AnsiString VMLSizes(const TBox &b) {
    static constexpr const char *kWidthRel[] = {"",
                                                "page",
                                                "margin",
                                                "left-margin-area",
                                                "right-margin-area",
                                                "inner-margin-area",
                                                "outer-margin-area"};
    static constexpr const char *kHeightRel[] = {"", "page", "margin", "top-margin-area",
                                                 "bottom-margin-area"};
    const TVDBoxProperties &p = b.Props;
    const bool relWidth = p.WidthType != vdbwtAbsolute;
    const bool relHeight = RelativeHeight(p);
    // Here the stacking order and the side of the text share one number: a negative z-index puts
    // the shape below the text, where DrawingML has a separate behindDoc attribute. Percentages
    // are in tenths, so 50 percent is 500, and 0 stands for a size that is not relative.
    AnsiString s = "width:" + Points(b, b.Width) + ";height:" + Points(b, b.Height) +
                   ";z-index:" + (b.Below ? "-251659264" : "251659264") +
                   ";visibility:visible;mso-wrap-style:square;mso-width-percent:" +
                   (relWidth ? Num(BoxPercentInTenths(p.Width)) : "0") +
                   ";mso-height-percent:" + (relHeight ? Num(BoxPercentInTenths(p.Height)) : "0") +
                   ";";
    if (relWidth) {
        s += std::string("mso-width-relative:") + kWidthRel[p.WidthType] + ";";
    }
    if (relHeight) {
        s += std::string("mso-height-relative:") + kHeightRel[p.HeightType] + ";";
    }
    return s;
}

// Writes the same choices as Positions in VML's terms, with "text" as the name for the paragraph
// anchor.
AnsiString VMLPositions(const TBox &b) {
    static constexpr const char *kHRel[] = {"char",
                                            "page",
                                            "margin",
                                            "left-margin-area",
                                            "right-margin-area",
                                            "inner-margin-area",
                                            "outer-margin-area"};
    static constexpr const char *kVRel[] = {
        "line", "text", "page", "margin", "top-margin-area", "bottom-margin-area"};
    static constexpr const char *kHAlign[] = {"left", "center", "right"};
    static constexpr const char *kVAlign[] = {"top", "center", "bottom"};
    const TVDBoxPosition &p = b.Pos;
    AnsiString s;
    // A percentage on a character anchor falls into the absolute branch. VMLStyle writes a zero
    // margin for it, which matches the zero offset PositionElement gives in that case.
    if (p.HorizontalPositionKind == vdfpkAlignment) {
        s += std::string("mso-position-horizontal:") + kHAlign[p.HorizontalAlignment] + ";";
    } else if (p.HorizontalPositionKind == vdfpkAbsPosition ||
               p.HorizontalAnchor == vdhanCharacter) {
        s += "mso-position-horizontal:absolute;";
    } else {
        s += "mso-left-percent:" + Num(BoxPercentInTenths(p.HorizontalOffset)) + ";";
    }
    s += std::string("mso-position-horizontal-relative:") + kHRel[p.HorizontalAnchor] + ";";
    // The vertical counterpart: line and paragraph anchors take no percentage and also end as
    // absolute with a zero margin.
    const bool inText = p.VerticalAnchor == vdvanLine || p.VerticalAnchor == vdvanParagraph;
    if (p.VerticalPositionKind == vdfpkAlignment) {
        s += std::string("mso-position-vertical:") + kVAlign[p.VerticalAlignment] + ";";
    } else if (p.VerticalPositionKind == vdfpkAbsPosition || inText) {
        s += "mso-position-vertical:absolute;";
    } else {
        s += "mso-top-percent:" + Num(BoxPercentInTenths(p.VerticalOffset)) + ";";
    }
    const bool lineForParagraph =
        p.VerticalAnchor == vdvanParagraph && p.VerticalPositionKind == vdfpkAlignment;
    return s + "mso-position-vertical-relative:" +
           (lineForParagraph ? "line" : kVRel[p.VerticalAnchor]) + ";";
}

// The margins carry the offset when the position is absolute. For an alignment or a percentage the
// offset field is not a distance to apply, so 0 is written and VMLPositions supplies the
// placement.
AnsiString VMLStyle(const TBox &b) {
    const TVDBoxPosition &p = b.Pos;
    static constexpr const char *kTextAnchor[] = {"top", "middle", "bottom"};
    return "position:absolute;margin-left:" +
           (p.HorizontalPositionKind == vdfpkAbsPosition ? Points(b, p.HorizontalOffset)
                                                         : AnsiString("0")) +
           ";margin-top:" +
           (p.VerticalPositionKind == vdfpkAbsPosition ? Points(b, p.VerticalOffset)
                                                       : AnsiString("0")) +
           ";" + VMLSizes(b) +
           "mso-wrap-distance-left:9pt;mso-wrap-distance-top:3.75pt;mso-wrap-distance-right:9pt;"
           "mso-wrap-distance-bottom:3.75pt;" +
           VMLPositions(b) + "v-text-anchor:" + kTextAnchor[b.Props.VAlign];
}

AnsiString VMLPicture(const TBox &b) {
    const gfx::TColor fill = b.Props.GetBackground().Color;
    const TVDBoxBorder &border = b.Props.GetBorder();
    const TVDRect &inset = b.Props.GetBackground().GetBorderOffsets();
    // The two empty entries cover no border and a single line; neither is looked up, because the
    // stroke element is written for styles above vdbSingle.
    static constexpr const char *kLineStyle[] = {
        "", "", "thinThin", "thickBetweenThin", "thinThick", "thickThin"};
    // No quotes are put around the color here or at fillcolor below, so ColorToHTMLStrAnsi has to
    // supply them for the attribute to be well formed.
    const AnsiString stroke =
        b.LineDrawn ? "strokecolor=" + ColorToHTMLStrAnsi(border.Color, true) + " strokeweight=\"" +
                          Points(b, border.GetTotalWidth()) + "\""
                    : AnsiString("stroked=\"f\"");
    const AnsiString strokeElement =
        b.LineDrawn && border.Style > vdbSingle
            ? std::string("<v:stroke linestyle=\"") + kLineStyle[border.Style] + "\"/>"
            : AnsiString();
    // The shape refers to its type by id, so the shapetype is written ahead of it in the same
    // picture and each box can be read without another.
    return "<w:pict><v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
           "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/><v:path "
           "gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype><v:shape id=\"TextBox " +
           Num(b.D) + "\" type=\"#_x0000_t202\" style=\"" + VMLStyle(b) + "\"" +
           (b.Pos.RelativeToCell ? "" : " o:allowincell=\"f\"") + " " +
           (fill == gfx::clNone ? AnsiString("filled=\"f\"")
                                : "fillcolor=" + ColorToHTMLStrAnsi(fill, true)) +
           " " + stroke + ">" + strokeElement + "<v:textbox " +
           (b.Props.HeightType == vdbhtAuto ? "style=\"mso-fit-shape-to-text:t\" " : "") +
           "inset=\"" + Points(b, inset.Left) + "," + Points(b, inset.Top) + "," +
           Points(b, inset.Right) + "," + Points(b, inset.Bottom) + "\"><w:txbxContent>" +
           b.Content + "</w:txbxContent></v:textbox></v:shape></w:pict>";
}

} // namespace

// Opens the bookmark ahead of whatever the base class writes before the run, so that the bookmark
// encloses the number. Items of other styles handled by this class have no number, and for them
// nothing is written here.
void TVDSidenoteItemInfo::SaveOOXMLBeforeRun(rtl::TStream &stream, TCustomVDData *vdData,
                                             int32_t itemNo, TVDDocXSavingData &savingData,
                                             bool hiddenParent) {
    if (StyleNo != StyleNoSidenote || !BoxesAllowed(savingData)) {
        return;
    }
    OOXMLWrite(stream, "<w:bookmarkStart w:id=\"" + Num(savingData.BookmarkIndex) +
                           "\" w:name=\"_sidenote" + Num(SequenceIndex(*this)) + "\"/>");
    // The id is kept apart because BookmarkIndex moves on and may have advanced further by the
    // time the bookmark is closed. With BookmarkIndex at 7, the start gets id 7, NoteBookmarkIndex
    // becomes 7 and the next free id is 8.
    savingData.NoteBookmarkIndex = savingData.BookmarkIndex++;
    TVDSeqItemInfo::SaveOOXMLBeforeRun(stream, vdData, itemNo, savingData, hiddenParent);
}

// Writes the number of a sidenote. A plain box has nothing to write at this step, as its whole run
// comes from SaveOOXMLAfterRun.
void TVDSidenoteItemInfo::SaveOOXML(rtl::TStream &stream, TCustomVDData *vdData, int32_t itemNo,
                                    TVDDocXSavingData &savingData, bool hiddenParent) {
    if (StyleNo == StyleNoSidenote && BoxesAllowed(savingData)) {
        TVDSeqItemInfo::SaveOOXML(stream, vdData, itemNo, savingData, hiddenParent);
    }
}

void TVDSidenoteItemInfo::SaveOOXMLAfterRun(rtl::TStream &stream, TCustomVDData *vdData,
                                            int32_t itemNo, TVDDocXSavingData &savingData,
                                            bool hiddenParent) {
    if (!BoxesAllowed(savingData)) {
        return;
    }
    // Closes in the reverse order of SaveOOXMLBeforeRun, base class first and bookmark last. This
    // comes before the box's own run, so the bookmark covers the number and not the box.
    if (StyleNo == StyleNoSidenote) {
        TVDSeqItemInfo::SaveOOXMLAfterRun(stream, vdData, itemNo, savingData, hiddenParent);
        OOXMLWrite(stream, "<w:bookmarkEnd w:id=\"" + Num(savingData.NoteBookmarkIndex) + "\"/>");
    }
    const TVDStyle &vdStyle = *vdData->GetVDStyle();
    const bool hidden = hiddenParent || Hidden;
    const TVDBoxBorder &border = FBoxProperties.GetBorder();
    // A relative or auto size gets 100 pixels as a substitute, so that both forms have a definite
    // size. The line counts as drawn when style, width and color are all present. The drawing
    // number is raised before it is used, and before the content is written.
    TBox box{FBoxProperties,
             FBoxPosition,
             vdStyle,
             FBoxProperties.WidthType == vdbwtAbsolute ? FBoxProperties.Width
                                                       : vdStyle.PixelsToUnits(100),
             FBoxProperties.HeightType == vdbhtAbsolute ? FBoxProperties.Height
                                                        : vdStyle.PixelsToUnits(100),
             FBoxPosition.PositionInText == vdpitBelowText,
             border.Style != vdbNone && border.Width != 0 && border.Color != gfx::clNone,
             {},
             ++savingData.DrawingIndex};
    AnsiString run = "<w:r>";
    if (hidden) {
        run += "<w:rPr><w:vanish/></w:rPr>";
    }
    {
        // The content is saved with the same savingData, so counters carry on from the surrounding
        // part, while the scope makes BoxesAllowed false for any note or box within it.
        TInTextBoxScope scope(savingData);
        rtl::TMemoryStream content;
        GetDocument().SaveOOXMLDocumentToStream(content, {}, false, false, true, hidden,
                                                gfx::clNone, nullptr, savingData);
        // The length is given explicitly because the stream's memory is not a terminated string.
        box.Content.assign(reinterpret_cast<const char *>(content.GetMemory()),
                           static_cast<size_t>(content.GetSize()));
        // A reader that knows wps takes the DrawingML shape and any other takes the VML picture.
        // The content is in both branches, but one reader uses just one of them.
        run += "<mc:AlternateContent><mc:Choice Requires=\"wps\">" + DrawingMLAnchor(box) +
               "</mc:Choice><mc:Fallback>";
        run += VMLPicture(box) + "</mc:Fallback></mc:AlternateContent></w:r>";
    }
    OOXMLWrite(stream, run);
}

} // namespace vizivodu
