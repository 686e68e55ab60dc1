// The table's HTML half: the table element with its attributes (or an inline style), one row
// element per row, one cell element per cell of its own with its span, and the cell's document
// written inside by the document writer of the same form.
#include "vizivodu/tables/VDTable.h"

#include "vizivodu/base/VDFuncs_URL.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/formats/common/VDFuncs_HTML.h"
#include "vizivodu/formats/html/VDHTMLItems_p.h"
#include "vizivodu/formats/html/VDHTMLSave.h"
#include "vizivodu/formats/html/VDStyle_CSS_p.h"
#include "vizivodu/layout/formatting/VDBack.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Rounding.h"

namespace vizivodu {

// Writes one table into an HTML stream, choosing between presentational attributes and inline CSS.
// SaveToHTML builds a TTableHTMLWriter for the call, and Write emits the table tag, then walks
// rows and columns and hands each cell it finds to WriteCell, which lets the cell's own document
// write into the same stream. Pictures are resolved before the tag that refers to them, because
// the tag needs their location. The save arguments are shared by all steps and carry the image
// number from cell to cell. GetExtraCellCode returns empty background lists here, and CellStyle
// adds the cell's own picture to whatever it gets back.
void TVDTableItemInfo::GetExtraCellCode(int32_t, int32_t, TVDAnsiString &images,
                                        TVDAnsiString &positions, TVDAnsiString &repeats) const {
    images.clear();
    positions.clear();
    repeats.clear();
}

namespace {

// Serves one table and one save: it holds references to the table, stream and arguments and caches
// style text made from that table, so it must neither outlive them nor be reused for another
// table.
class TTableHTMLWriter {
public:
    // vdData and its style must exist, as both are dereferenced during member initialisation.
    // FSizesInCSS requires UseCSS, which also sets FCSSAttrs, so whenever WriteCell drops the size
    // attributes CellStyle is sure to get past its early return and write them as CSS.
    TTableHTMLWriter(TVDTableItemInfo &table, rtl::TStream &stream, TCustomVDData *vdData,
                     TVDHTMLSaveArgs &args)
        : T(table), S(stream), D(vdData), A(args), St(*vdData->GetVDStyle()),
          FCSSAttrs(args.UseCSS || args.SaveOptions.Contains(vdsoForceNonTextCSS)),
          FSizesInCSS(args.UseCSS && args.SaveOptions.Contains(vdsoMarkersAsText)) {}
    void Write(int32_t itemNo);

private:
    // An empty value, or one equal to the default, yields nothing, so callers can join results
    // without testing them. A colspan of 1 disappears, while 2 gives a leading space, the name and
    // the quoted value.
    TVDAnsiString Attr(const char *name, const TVDAnsiString &value,
                       const char *defaultValue = "") const {
        if (value.empty() || value == defaultValue) {
            return {};
        }
        return std::string(" ") + name + "=" + QuoteHTMLAttrValue(value, A.SaveOptions);
    }
    TVDAnsiString Pixels(TVDStyleLength v) const { return std::to_string(St.GetAsPixels(v)); }
    // The sign selects the unit: -50 means 50%, a positive value is a length converted to pixels,
    // and 0 gives an empty string, which makes Attr drop the attribute.
    TVDAnsiString HTMLLength(TVDHTMLLength v) const {
        return v < 0 ? "\"" + std::to_string(-v) + "%\"" : (v > 0 ? Pixels(v) : "");
    }
    // Follows the sign rule of HTMLLength, but a positive length is formatted by GetCSSSize
    // instead of being rounded to a pixel count.
    TVDAnsiString CSSLength(TVDHTMLLength v) const {
        return v < 0 ? std::to_string(-v) + "%" : (v > 0 ? St.GetCSSSize(v) : "");
    }
    // True when the CSS size reads exactly as the pixel count followed by px, so a whole-number
    // attribute loses nothing. When it is false the border width has to be repeated in the style.
    bool WholePixels(TVDStyleLength v) const { return St.GetCSSSize(v) == Pixels(v) + "px"; }
    // The cellspacing attribute has room for one number, so this is the mean of both spacings: 2
    // and 4 give 3. A negative mean makes TableStyle collapse the borders, and Write clamps it to
    // 0 for the attribute.
    int32_t HalfSpacing() const {
        return static_cast<int32_t>(
            rtl::Round(static_cast<double>(T.GetCellVSpacing() + T.GetCellHSpacing()) / 2));
    }
    TVDAnsiString Picture(const TVDBackground *back, const rtl::UnicodeString &fileName,
                          int32_t itemNo, TColor color);
    TVDAnsiString TableStyle(const TVDAnsiString &picture) const;
    TVDAnsiString BorderColorsCSS(TColor color, TColor light, TVDTableBorderStyle style,
                                  const char *sep) const;
    TVDAnsiString CommonCellStyle(TColor color, TColor light) const;
    TVDAnsiString CellStyle(TVDTableCellData &cell, int32_t row, int32_t col,
                            const TVDAnsiString &picture);
    void WriteCell(TVDTableCellData &cell, int32_t row, int32_t col, int32_t itemNo);

    TVDTableItemInfo &T;
    rtl::TStream &S;
    TCustomVDData *D;
    TVDHTMLSaveArgs &A;
    const TVDStyle &St;
    const bool FCSSAttrs;
    const bool FSizesInCSS;
    // Border and padding text for cells that set neither border colour. CellStyle builds it once,
    // on first need, and relies on the table's settings staying unchanged during the save.
    TVDAnsiString FCommonCellStyle;
    bool FCommonMade = false;
};

// Returns the picture's location, encoded for HTML, or an empty string when there is no visible
// background. Callers take empty as no picture and write neither the attribute nor the CSS for it.
TVDAnsiString TTableHTMLWriter::Picture(const TVDBackground *back,
                                        const rtl::UnicodeString &fileName, int32_t itemNo,
                                        TColor color) {
    if (!back || !back->Visible()) {
        return {};
    }
    rtl::UnicodeString location;
    // With this option a known file name is only turned into a URL relative to the output path; no
    // image is saved.
    if (A.SaveOptions.Contains(vdsoUseItemImageFileNames) && !fileName.empty()) {
        location = MakeRelativeURL(A.Path, fileName);
    } else {
        bool doDefault = true;
        // The call may fill in the location itself and clear doDefault. Then the default saving is
        // skipped and that location is used.
        D->HTMLSaveImage(D, itemNo, A.Path, color, location, doDefault);
        if (doDefault) {
            location = D->DoSavePicture(vdsfHTML, D, itemNo, A.ImgSavePrefix, A.Path, A.ImgSaveNo,
                                        A.SaveOptions.Contains(vdsoOverrideImages), color,
                                        *back->GetImage());
        }
    }
    return HTMLEncode(BackslashesToSlashes(location), A, D);
}

// CSS lists four border colours as top, right, bottom, left. Raised therefore puts the light
// colour first and last, and lowered swaps the two. Styles without colours of their own return an
// empty string. The separator goes before the colon and affects spacing only.
TVDAnsiString TTableHTMLWriter::BorderColorsCSS(TColor color, TColor light,
                                                TVDTableBorderStyle style, const char *sep) const {
    const TVDAnsiString c = ColorToCSS(color), l = ColorToCSS(light);
    const std::string s = sep;
    switch (style) {
    case vdtbColor:
        return "border-color" + s + ": " + c + "; border-style: solid;";
    case vdtbRaisedColor:
        return "border-color" + s + ": " + l + " " + c + " " + c + " " + l +
               "; border-style: solid;";
    case vdtbLoweredColor:
        return "border-color" + s + ": " + c + " " + l + " " + l + " " + c +
               "; border-style: solid;";
    default:
        return {};
    }
}

// The order of declarations matters, because a later one overrides an earlier one for the same
// property. The returned text is empty when non-text CSS is not wanted; Write then relies on
// attributes alone.
TVDAnsiString TTableHTMLWriter::TableStyle(const TVDAnsiString &picture) const {
    if (!FCSSAttrs) {
        return {};
    }
    TVDAnsiString css;
    const TVDStyleLength border = T.GetTableBorderWidth();
    if (border <= 0) {
        // Needed even for a table without a border: Write may set the border attribute to 1 for
        // the sake of the cells, and this width takes the table's own frame away again.
        css = "border-width: 0px;";
    } else {
        if (T.GetBorderStyle() == vdtbLowered) {
            AppendWithSpaceAnsi(css, "border-style: inset;");
        } else if (T.GetBorderStyle() != vdtbColor || A.UseCSS) {
            // A plain colour border without UseCSS is left out here, since Write gives it as the
            // bordercolor attribute.
            AppendWithSpaceAnsi(css, BorderColorsCSS(T.GetColor(vdtcBorderColor),
                                                     T.GetColor(vdtcBorderLightColor),
                                                     T.GetBorderStyle(), ""));
        }
        if (!WholePixels(border)) {
            AppendWithSpaceAnsi(css, "border-width: " + St.GetCSSSize(border) + ";");
        }
    }
    if (T.GetBackgroundStyle() == vdbsStretched) {
        AppendWithSpaceAnsi(css, "background-size: 100% 100%; background-repeat: no-repeat;");
    } else if (T.GetBackgroundStyle() == vdbsCentered) {
        AppendWithSpaceAnsi(css,
                            "background-position: center center; background-repeat: no-repeat;");
    }
    // Without UseCSS the picture goes into the background attribute written by Write, so it is not
    // named twice.
    if (A.UseCSS && !picture.empty()) {
        AppendWithSpaceAnsi(css, "background-image: url('" + picture + "');");
    }
    const TColor color = T.GetColor(vdtcColor);
    if (color != gfx::clNone) {
        AppendWithSpaceAnsi(css, "background-color: " + ColorToCSS(color) + ";");
        // The opaque colour stays in front as a fallback: a browser that cannot parse the second
        // declaration ignores it and keeps the first. An opacity of 100000 needs no second
        // declaration.
        if (T.GetOpacity() != 100000) {
            AppendWithSpaceAnsi(
                css, "background-color: " + ColorOpacityToCSS(color, T.GetOpacity()) + ";");
        }
    }
    if (HalfSpacing() < 0) {
        AppendWithSpaceAnsi(css, "border-collapse: collapse;");
    } else {
        // Either spacing can be negative while the mean is not: -1 and 5 average 2, so the borders
        // stay separate and the negative one is written as 0.
        const TVDStyleLength h = std::max(0, T.GetCellHSpacing());
        const TVDStyleLength v = std::max(0, T.GetCellVSpacing());
        AppendWithSpaceAnsi(css, h == v ? "border-spacing: " + St.GetCSSSize(h) + ";"
                                        : "border-spacing: " + St.GetCSSSize(h) + " " +
                                              St.GetCSSSize(v) + ";");
        // Border spacing already separates the outer cells from the table frame, so padding adds
        // just the remainder: a border spacing of 10 with a cell spacing of 4 needs 6 more. CSS
        // takes horizontal first for border-spacing but vertical first for padding, hence the
        // swapped operands.
        if (h < T.GetBorderHSpacing() || v < T.GetBorderVSpacing()) {
            const TVDStyleLength ph = std::max(0, T.GetBorderHSpacing() - T.GetCellHSpacing());
            const TVDStyleLength pv = std::max(0, T.GetBorderVSpacing() - T.GetCellVSpacing());
            if (ph + pv > 0) {
                AppendWithSpaceAnsi(css, ph == pv ? "padding: " + St.GetCSSSize(ph) + ";"
                                                  : "padding: " + St.GetCSSSize(pv) + " " +
                                                        St.GetCSSSize(ph) + ";");
            }
        }
    }
    // Hidden sides must come after the style and width declarations above, because a later
    // border-style would bring the removed sides back.
    if (border > 0) {
        const TVDBooleanRect &vis = T.GetVisibleBorders();
        const std::pair<bool, const char *> sides[] = {{vis.Top, "border-top: none;"},
                                                       {vis.Right, "border-right: none;"},
                                                       {vis.Bottom, "border-bottom: none;"},
                                                       {vis.Left, "border-left: none;"}};
        for (const auto &[visible, text] : sides) {
            if (!visible) {
                AppendWithSpaceAnsi(css, text);
            }
        }
    }
    // A table is a block: the alignment of its paragraph moves it only through its margins.
    const TParaInfos &paras = St.GetParaStyles();
    // A paragraph number outside the collection falls back to paragraph style 0, so collection 0
    // must exist.
    const TVDAlignment align =
        paras.GetItem(T.ParaNo >= 0 && T.ParaNo < paras.GetCount() ? T.ParaNo : 0).GetAlignment();
    if (align == vdaRight) {
        // The automatic left margin takes up all the free width and so pushes the table to the
        // right; for centring both side margins are automatic and share it.
        AppendWithSpaceAnsi(css, "margin: 0px 0px 0px auto;");
    } else if (align == vdaCenter) {
        AppendWithSpaceAnsi(css, "margin: 0px auto;");
    }
    return css;
}

// Makes the part of a cell's style that depends on the table and the two border colours alone,
// which is what lets CellStyle cache it.
TVDAnsiString TTableHTMLWriter::CommonCellStyle(TColor color, TColor light) const {
    TVDAnsiString css;
    const int32_t cell = St.GetAsPixels(T.GetCellBorderWidth());
    const int32_t table = St.GetAsPixels(T.GetTableBorderWidth());
    // A nonzero border attribute on the table already gives its cells a 1 pixel border, and 0
    // gives none. So a cell width of 1 with a table width of 3 needs no CSS, while 2 with 2 does.
    // Cell 1 with table 0 is written out too.
    const bool byAttribute = (cell == table && cell <= 1) || (cell == 1 && table >= 2);
    if (!byAttribute || !WholePixels(T.GetCellBorderWidth())) {
        AppendWithSpaceAnsi(css, "border-width : " + St.GetCSSSize(T.GetCellBorderWidth()) + ";");
    }
    if (T.GetCellBorderWidth() > 0) {
        switch (T.GetCellBorderStyle()) {
        case vdtbRaised:
            AppendWithSpaceAnsi(css, "border-style: outset;");
            break;
        case vdtbLowered:
            AppendWithSpaceAnsi(css, "border-style: inset;");
            break;
        case vdtbColor:
            AppendWithSpaceAnsi(css, BorderColorsCSS(color, light, vdtbColor, ""));
            break;
        default:
            AppendWithSpaceAnsi(css, BorderColorsCSS(color, light, T.GetCellBorderStyle(), " "));
            break;
        }
    }
    AppendWithSpaceAnsi(css, T.GetCellVPadding() == T.GetCellHPadding()
                                 ? "padding: " + St.GetCSSSize(T.GetCellVPadding()) + ";"
                                 : "padding: " + St.GetCSSSize(T.GetCellVPadding()) + " " +
                                       St.GetCSSSize(T.GetCellHPadding()) + ";");
    return css;
}

// Joins the shared border and padding text with what belongs to this cell: background layers,
// hidden sides, colour and, if asked, sizes.
TVDAnsiString TTableHTMLWriter::CellStyle(TVDTableCellData &cell, int32_t row, int32_t col,
                                          const TVDAnsiString &picture) {
    if (!FCSSAttrs) {
        return {};
    }
    TVDAnsiString css;
    if (cell.GetBorderColor() == gfx::clNone && cell.GetBorderLightColor() == gfx::clNone) {
        if (!FCommonMade) {
            FCommonCellStyle = CommonCellStyle(T.GetColor(vdtcCellBorderColor),
                                               T.GetColor(vdtcCellBorderLightColor));
            FCommonMade = true;
        }
        css = FCommonCellStyle;
    } else {
        // One own colour is enough to leave the cache; the colour that is not set still comes from
        // the table.
        css = CommonCellStyle(
            cell.GetBorderColor() != gfx::clNone ? cell.GetBorderColor()
                                                 : T.GetColor(vdtcCellBorderColor),
            cell.GetBorderLightColor() != gfx::clNone ? cell.GetBorderLightColor()
                                                      : T.GetColor(vdtcCellBorderLightColor));
    }
    TVDAnsiString images, positions, repeats;
    // The three lists run in parallel, one comma-separated entry per layer, so each append below
    // must touch all of them. CSS paints the first layer on top, which puts the cell's own picture
    // beneath the extra ones.
    T.GetExtraCellCode(row, col, images, positions, repeats);
    if (A.UseCSS && !picture.empty()) {
        const TVDItemBackgroundStyle style = cell.GetBackgroundStyle();
        AppendWithSeparatorAnsi(images, "url('" + picture + "')", ", ");
        AppendWithSeparatorAnsi(positions,
                                style == vdbsStretched
                                    ? "100%"
                                    : (style == vdbsCentered ? "center center" : "left top"),
                                ", ");
        AppendWithSeparatorAnsi(
            repeats, style == vdbsStretched || style == vdbsCentered ? "no-repeat" : "repeat",
            ", ");
    }
    if (!images.empty()) {
        AppendWithSpaceAnsi(css, "background-image: " + images + ";");
        AppendWithSpaceAnsi(css, "background-position: " + positions + ";");
        AppendWithSpaceAnsi(css, "background-repeat: " + repeats + ";");
    }
    // Follows the common style for the same reason as in TableStyle: the sides can be removed only
    // after border-style has set them.
    if (T.GetCellBorderWidth() > 0) {
        const TVDBooleanRect &vis = cell.GetVisibleBorders();
        const std::pair<bool, const char *> sides[] = {{vis.Top, "border-top: none;"},
                                                       {vis.Right, "border-right: none;"},
                                                       {vis.Bottom, "border-bottom: none;"},
                                                       {vis.Left, "border-left: none;"}};
        for (const auto &[visible, text] : sides) {
            if (!visible) {
                AppendWithSpaceAnsi(css, text);
            }
        }
    }
    const TColor color = T.GetCellColor(row, col, false, false);
    // A cell in the table's colour needs no declaration, as the table's background shows through.
    // Once the cell's or the table's opacity differs from 100000, the colour is written even if it
    // is equal.
    if (color != T.GetColor(vdtcColor) || cell.GetOpacity() != 100000 || T.GetOpacity() != 100000) {
        AppendWithSpaceAnsi(css, "background-color: " + ColorToCSS(color) + ";");
        if (color != gfx::clNone && cell.GetOpacity() != 100000) {
            AppendWithSpaceAnsi(
                css, "background-color: " + ColorOpacityToCSS(color, cell.GetOpacity()) + ";");
        }
    }
    if (FSizesInCSS) {
        if (!CSSLength(cell.GetBestWidth()).empty()) {
            AppendWithSpaceAnsi(css, "width: " + CSSLength(cell.GetBestWidth()) + ";");
        }
        if (cell.GetBestHeight() > 0) {
            AppendWithSpaceAnsi(css, "height: " + St.GetCSSSize(cell.GetBestHeight()) + ";");
        }
    }
    return css;
}

// An unlisted alignment gives an empty name, so Attr omits valign and the cell follows its row.
const char *VAlignName(TVDCellVAlign vAlign) {
    switch (vAlign) {
    case vdcTop:
        return "top";
    case vdcMiddle:
        return "middle";
    case vdcBottom:
        return "bottom";
    default:
        return "";
    }
}

// Saves the picture first, then writes the tag, the content and the closing tag. The itemNo is
// that of the table, so cell pictures are saved under the table's item.
void TTableHTMLWriter::WriteCell(TVDTableCellData &cell, int32_t row, int32_t col, int32_t itemNo) {
    const TColor color = T.GetCellColor(row, col, true, true);
    const TVDAnsiString picture =
        Picture(cell.GetCellBackground(), cell.GetBackgroundImageFileName(), itemNo, color);
    TVDAnsiString attrs = Attr("colspan", std::to_string(cell.GetColSpan()), "1") +
                          Attr("rowspan", std::to_string(cell.GetRowSpan()), "1");
    if (!FSizesInCSS) {
        attrs += Attr("width", HTMLLength(cell.GetBestWidth())) +
                 Attr("height", cell.GetBestHeight() > 0 ? Pixels(cell.GetBestHeight()) : "");
    }
    attrs += Attr("valign", VAlignName(cell.GetVAlign()));
    if (!A.UseCSS) {
        const TColor own = T.GetCellColor(row, col, false, false);
        if (own != T.GetColor(vdtcColor)) {
            attrs += Attr("bgcolor", ColorToHTMLStrAnsi(own, false));
        }
        if (!picture.empty()) {
            attrs += " background=\"" + picture + "\"";
        }
    }
    const TVDAnsiString css = CellStyle(cell, row, col, picture);
    WriteAnsiToStream(S, "<td" + attrs + (css.empty() ? "" : " style=\"" + css + "\"") + ">");
    if (!cell.HasData(true)) {
        // A cell without data still gets a line break, so the element is not left empty.
        WriteAnsiToStream(S, "<br" + GetXHTMLTagEnd(A.SaveOptions) + ">");
    } else {
        TVDHTMLSaveParams params;
        params.Path = A.Path;
        params.ImagesPrefix = A.ImgSavePrefix;
        params.ImgSaveNo = A.ImgSaveNo;
        params.Options = A.SaveOptions;
        // The cell's document goes inside a page that is already open, so it is asked for the
        // middle part only, whichever part the caller chose for the whole page.
        params.Options.Exclude(vdsoFirstOnly);
        params.Options.Exclude(vdsoLastOnly);
        params.Options.Include(vdsoMiddleOnly);
        params.Color = color;
        params.CurrentFileColor = color;
        params.Bullets = A.Bullets;
        params.ListBullets = A.ListBullets;
        params.Anchors = A.Anchors;
        const bool ok =
            A.UseCSS ? cell.SaveHTMLToStreamEx(S, params) : cell.SaveHTMLToStream(S, params);
        // Copied back before the result is checked, so the next cell continues the numbering
        // instead of starting again from the old number.
        A.ImgSaveNo = params.ImgSaveNo;
        if (!ok) {
            throw EViziVoduError(u"HTML export of a table cell failed");
        }
    }
    WriteAnsiToStream(S, "</td>");
}

void TTableHTMLWriter::Write(int32_t itemNo) {
    const TVDAnsiString picture = Picture(T.GetTableBackground(), T.GetBackgroundImageFileName(),
                                          itemNo, T.GetColor(vdtcColor));
    TVDAnsiString attrs = Attr("width", HTMLLength(T.GetBestWidth()));
    // With a border attribute of 0 the cells would lose their borders as well, so 1 is written
    // when only the cells have one, and TableStyle sets the frame's width back to 0.
    const bool oneBorder = FCSSAttrs && T.GetTableBorderWidth() <= 0 && T.GetCellBorderWidth() != 0;
    attrs += " border=" +
             QuoteHTMLAttrValue(oneBorder ? "1" : Pixels(T.GetTableBorderWidth()), A.SaveOptions);
    // When both are left out, spacing comes from TableStyle and padding from CommonCellStyle.
    if (!(A.UseCSS && FSizesInCSS)) {
        attrs += Attr("cellpadding", Pixels(T.GetCellPadding())) +
                 Attr("cellspacing", Pixels(std::max(0, HalfSpacing())));
    }
    if (!A.UseCSS) {
        const TColor c = T.GetColor(vdtcBorderColor), l = T.GetColor(vdtcBorderLightColor);
        switch (T.GetBorderStyle()) {
        case vdtbColor:
            attrs += Attr("bordercolor", ColorToHTMLStrAnsi(c, false));
            break;
        // Light and dark swap between raised and lowered, matching the side order in
        // BorderColorsCSS.
        case vdtbRaisedColor:
            attrs += Attr("bordercolorlight", ColorToHTMLStrAnsi(l, false)) +
                     Attr("bordercolordark", ColorToHTMLStrAnsi(c, false));
            break;
        case vdtbLoweredColor:
            attrs += Attr("bordercolorlight", ColorToHTMLStrAnsi(c, false)) +
                     Attr("bordercolordark", ColorToHTMLStrAnsi(l, false));
            break;
        default:
            break;
        }
        attrs += Attr("bgcolor", ColorToHTMLStrAnsi(T.GetColor(vdtcColor), false));
        if (!picture.empty()) {
            attrs += " background=\"" + picture + "\"";
        }
    }
    const TVDAnsiString css = TableStyle(picture);
    WriteAnsiToStream(S, "<table" + attrs + (css.empty() ? "" : " style=\"" + css + "\"") + ">");
    for (int32_t r = 0; r < T.GetRowCount(); ++r) {
        WriteAnsiToStream(S, "<tr" + Attr("valign", VAlignName(T.GetRows().Get(r)->VAlign)) + ">");
        for (int32_t c = 0; c < T.GetColCount(); ++c) {
            // A position with no cell of its own is skipped; the colspan or rowspan of the cell
            // covering it fills the place.
            if (TVDTableCellData *cell = T.GetCells(r, c)) {
                WriteCell(*cell, r, c, itemNo);
            }
        }
        WriteAnsiLineToStream(S, "</tr>");
    }
    WriteAnsiLineToStream(S, "</table>");
}

} // namespace

void TVDTableItemInfo::SaveToHTML(rtl::TStream &stream, TCustomVDData *vdData, int32_t itemNo,
                                  const TVDRawByteString &, TVDHTMLSaveArgs &args) {
    // Made before the writer and destroyed after Write returns, also when WriteCell throws.
    const TInplaceItemsLent lent(*this);
    TTableHTMLWriter(*this, stream, vdData, args).Write(itemNo);
}

} // namespace vizivodu
