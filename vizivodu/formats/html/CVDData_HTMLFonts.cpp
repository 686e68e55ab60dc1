// The HTML writer without CSS: formatting by font tags and element attributes, paragraphs as
// div and heading elements, list markers as list elements.
#include "vizivodu/document/CVDData.h"

#include "vizivodu/document/VDMarker.h"
#include "vizivodu/formats/common/VDFuncs_HTML.h"
#include "vizivodu/formats/common/VDFuncs_RTF.h"
#include "vizivodu/formats/html/VDHTMLWriter_p.h"
#include "vizivodu/layout/formatting/VDBack.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/StrUtils.h"

#include <optional>
#include <vector>

namespace vizivodu {

namespace {

// Gives the align value for a paragraph, or null when the attribute should be left out. HTML has
// no value for distributed text, so it is written as justified.
const char *AlignValue(TVDAlignment alignment) {
    switch (alignment) {
    case vdaRight:
        return "right";
    case vdaCenter:
        return "center";
    case vdaJustify:
    case vdaDistribute:
        return "justify";
    default:
        return nullptr;
    }
}

// Builds the clear attribute of a line break, with a leading space so that callers can append it
// directly. Both sides give all, one side gives left or right, and none gives an empty string.
TVDAnsiString ClearAttr(const TCustomVDItemInfo &item, TVDSaveOptions options) {
    if (item.GetClearLeft() && item.GetClearRight()) {
        return " clear=" + QuoteHTMLAttrValue("all", options);
    }
    if (item.GetClearLeft() || item.GetClearRight()) {
        return " clear=" + QuoteHTMLAttrValue(item.GetClearLeft() ? "left" : "right", options);
    }
    return {};
}

// Writes the page with font tags. Head opens the html and body elements that End closes, and
// Content puts the items between them. Text style 0 is opened once around the whole content, so
// runs of style 0 need no tags and other styles are written against it. The members below keep
// track of the one open block, which NewLine closes before it starts the next.
class TFontTagsWriter : public TVDHTMLWriterBase {
public:
    using TVDHTMLWriterBase::TVDHTMLWriterBase;
    void Head();
    void Content();
    void End();

private:
    TVDAnsiString ParaAttrs(int32_t itemNo, bool withPageBreak) const;
    TVDAnsiString PageBreakAttr(int32_t itemNo) const;
    void StartParagraph(int32_t itemNo);
    // nested: the next paragraph's list goes inside the open list item, which stays open.
    void CloseBlock(bool nested = false);
    void StartListItem(TVDMarkerItemInfo &marker, int32_t itemNo);
    void NewLine(int32_t itemNo);
    void SaveItem(int32_t itemNo);
    void BodyTag();
    const TFontInfo &Style0() const { return FStyle.GetTextStyles().GetItem(0); }
    // Opening and closing tags are made from the same style, base and flag, which has to stay so
    // for them to pair up. They surround the content as a whole and are repeated inside each
    // heading.
    TVDAnsiString Style0Open() const {
        return Encode(GetHTMLOpenFontTags(Style0(), &Style0(), false, FParams.Options));
    }
    TVDAnsiString Style0Close() const { return GetHTMLCloseFontTags(Style0(), &Style0(), false); }
    // The font tags of a text style inside the body, made once per writing: the sheet does not
    // change meanwhile, and a large document repeats few styles.
    struct TFontTags {
        TVDAnsiString Open, Close;
    };
    // The reference points into FStyleTags and is good only until the next call, which may enlarge
    // the vector.
    const TFontTags &StyleTags(int32_t styleNo);

    // Indexed by text style number. An empty optional means not made yet, as opposed to a style
    // whose tags are empty strings.
    std::vector<std::optional<TFontTags>> FStyleTags;

    bool FParaOpen = false;
    int32_t FHeading = 0; // the open paragraph's heading level, 0 for a div
    bool FItemOpen = false;
    // Set when the open list item holds a division that has to be closed before the item.
    bool FItemWrapper = false;
    // The item that opened the current block, needed for the extra code written after it closes.
    int32_t FParaItemNo = 0;
};

void TFontTagsWriter::Head() {
    // Outside UTF-8 the page is declared in the charset of text style 0. When that has no HTML
    // name, both the encoding and the meta element are left out.
    const TVDAnsiString charset =
        FUTF8 ? "UTF-8" : CharsetToHTMLCharsetName(static_cast<uint8_t>(Style0().GetCharset()));
    const TVDAnsiString end = GetXHTMLTagEnd(FParams.Options);
    // An XML declaration is valid only at the very start of a document, so it precedes everything
    // else.
    if (FParams.Options.Contains(vdsoXHTML)) {
        Write("<?xml version=\"1.0\"");
        if (!charset.empty()) {
            Write(" encoding=\"" + charset + "\"");
        }
        WriteLine("?>");
    }
    WriteLine("<html><head><title>" + Encode(EscapeHTMLAttrUnicode(FParams.Title)) + "</title>");
    if (!charset.empty()) {
        WriteLine("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + charset +
                  "\"" + end + ">");
    }
    WriteExtra(vd_thms_Head);
    WriteLine("</head>");
    BodyTag();
}

// Builds the body tag piece by piece; it stays open until the margins are written, so anything
// added between must be an attribute with a leading space.
void TFontTagsWriter::BodyTag() {
    const TVDSaveOptions o = FParams.Options;
    Write("<body");
    if (FParams.Color != gfx::clNone) {
        Write(" bgcolor=" + ColorToHTMLStrAnsi(FParams.Color, true));
    }
    const TVDBackground *back = FParams.Background;
    // Saving the background yields its location for the attribute, and an empty location drops the
    // attribute. The checks before it keep a missing or empty picture from being saved at all.
    if (back && back->Style != bsNoBitmap && back->GetImage() && !back->GetImage()->Empty()) {
        const rtl::UnicodeString location =
            FData.SaveBackgroundToHTML(*back->GetImage(), FParams.Color, FParams);
        if (!location.empty()) {
            Write(" background=\"" + Encode(location) + "\"");
            // Every background style but tiled-and-scrolled stays in place while the text scrolls
            // over it.
            if (back->Style != bsTiledAndScrolled) {
                Write(" bgproperties=" + QuoteHTMLAttrValue("fixed", o));
            }
        }
    }
    const rtl::UnicodeString attr = FData.GetExtraHTMLCode(vd_thms_BodyAttribute, false);
    if (!attr.empty()) {
        Write(" " + Encode(attr));
    }
    WriteLine(" leftmargin=" + IntToHTMLAttrValue(FParams.LeftMargin, o) +
              " topmargin=" + IntToHTMLAttrValue(FParams.TopMargin, o) +
              " rightmargin=" + IntToHTMLAttrValue(FParams.RightMargin, o) +
              " bottommargin=" + IntToHTMLAttrValue(FParams.BottomMargin, o) + ">");
    WriteExtra(vd_thms_Body);
}

void TFontTagsWriter::End() {
    WriteExtra(vd_thms_End);
    WriteLine("</body></html>");
}

// HTML attributes can't express a page break, so it takes CSS, which this writer adds only when
// vdsoForceNonTextCSS allows it.
TVDAnsiString TFontTagsWriter::PageBreakAttr(int32_t itemNo) const {
    return FParams.Options.Contains(vdsoForceNonTextCSS) &&
                   FData.GetItem(itemNo)->GetPageBreakBefore()
               ? " style=\"page-break-before: always;\""
               : "";
}

// Each attribute brings its own leading space: a centred right-to-left paragraph gives align
// center, then dir RTL. An empty result means nothing to set, and StartListItem relies on that to
// do without its division.
TVDAnsiString TFontTagsWriter::ParaAttrs(int32_t itemNo, bool withPageBreak) const {
    const TCustomVDItemInfo *item = FData.GetItem(itemNo);
    const TParaInfo &para = FStyle.GetParaStyles().GetItem(item->ParaNo);
    TVDAnsiString attrs;
    if (const char *align = AlignValue(para.GetAlignment())) {
        attrs += " align=" + QuoteHTMLAttrValue(align, FParams.Options);
    }
    if (para.GetBiDiMode() != vdbdUnspecified) {
        attrs += " dir=" + QuoteHTMLAttrValue(para.GetBiDiMode() == vdbdRightToLeft ? "RTL" : "LTR",
                                              FParams.Options);
    }
    return withPageBreak ? attrs + PageBreakAttr(itemNo) : attrs;
}

void TFontTagsWriter::StartParagraph(int32_t itemNo) {
    TCustomVDItemInfo *item = FData.GetItem(itemNo);
    WriteParaExtra(itemNo, true);
    const TVDAnsiString clear = ClearAttr(*item, FParams.Options);
    if (!clear.empty()) {
        // Divisions and headings have no clear attribute, so a line break before the paragraph
        // does the clearing. The smallest font size keeps the extra line low.
        Write("<font size=1><br" + clear + GetXHTMLTagEnd(FParams.Options) + "></font>");
    }
    int32_t level = 0;
    // Kept for CloseBlock, which picks the end tag by it: level 2 closes as h2, 0 as a division.
    FHeading = IsHeading(item->ParaNo, level) ? level : 0;
    Write((FHeading ? "<h" + std::to_string(FHeading) : std::string("<div")) +
          ParaAttrs(itemNo, true) + ">");
    if (FHeading) {
        // Style 0 is opened again inside the heading, whose own font would otherwise override the
        // tags around the content. CloseBlock closes it before the heading's end tag.
        Write(Style0Open());
    }
    FParaOpen = true;
    FParaItemNo = itemNo;
}

// Closes what is open from the inside out. With nested the division of the item still ends, and
// only the item's end tag is held back, so the inner list stands directly in the item.
void TFontTagsWriter::CloseBlock(bool nested) {
    if (FItemOpen) {
        WriteLine(std::string(FItemWrapper ? "</div>" : "") + (nested ? "" : "</li>"));
        WriteParaExtra(FParaItemNo, false);
        FItemOpen = false;
    }
    if (FParaOpen) {
        WriteLine(FHeading ? Style0Close() + "</h" + std::to_string(FHeading) + ">"
                           : std::string("</div>"));
        WriteParaExtra(FParaItemNo, false);
        FParaOpen = false;
    }
}

void TFontTagsWriter::StartListItem(TVDMarkerItemInfo &marker, int32_t itemNo) {
    // Needs the previous marker, so FPrevMarker may change only after this call.
    marker.SaveHTMLSpecial(FStream, FPrevMarker, FStyle, FParams.Options, false, nullptr,
                           FData.GetParaBiDiMode(marker.ParaNo));
    FPrevMarker = &marker;
    WriteParaExtra(itemNo, true);
    const TVDListLevel *level = marker.GetLevelInfo(&FStyle);
    // Numbered levels state their number outright, so the browser's own counting can't drift from
    // the document's.
    if (level && level->HasNumbering()) {
        Write("<li value=" + IntToHTMLAttrValue(marker.Counter, FParams.Options) + ">");
    } else {
        Write("<li>");
    }
    // The alignment, direction and page break: a division inside the item, since a list holds
    // nothing but items.
    const TVDAnsiString attrs = ParaAttrs(itemNo, true);
    FItemWrapper = !attrs.empty();
    if (FItemWrapper) {
        Write("<div" + attrs + ">");
    }
    FItemOpen = true;
    FParaItemNo = itemNo;
}

// A line break stays within the open block. Any other item ends the block first, while FHeading,
// FItemWrapper and FParaItemNo still describe it, and then opens its own.
void TFontTagsWriter::NewLine(int32_t itemNo) {
    TCustomVDItemInfo *item = FData.GetItem(itemNo);
    if (item->GetBR()) {
        Write("<br" + ClearAttr(*item, FParams.Options) + GetXHTMLTagEnd(FParams.Options) + ">");
        return;
    }
    CloseBlock(NestsInOpenItem(*item));
    if (item->StyleNo == StyleNoListMarker) {
        auto &marker = static_cast<TVDMarkerItemInfo &>(*item);
        // A marker becomes a list element only if its level exists and markers are not wanted as
        // text; otherwise it starts a paragraph, with the lists closed first.
        if (!FParams.Options.Contains(vdsoMarkersAsText) && marker.GetLevelInfo(&FStyle)) {
            StartListItem(marker, itemNo);
            return;
        }
        // A paragraph never stands in a list element itself.
        CloseLists();
        StartParagraph(itemNo);
        return;
    }
    CloseLists();
    // A break gets no paragraph around it; SaveItem writes it straight after the closed block.
    if (item->StyleNo != StyleNoBreak) {
        StartParagraph(itemNo);
    }
}

const TFontTagsWriter::TFontTags &TFontTagsWriter::StyleTags(int32_t styleNo) {
    // Grows only as far as the style asked for: with 3 entries, style 7 enlarges the vector to 8
    // and leaves the new ones between unmade.
    if (FStyleTags.size() <= size_t(styleNo)) {
        FStyleTags.resize(size_t(styleNo) + 1);
    }
    std::optional<TFontTags> &tags = FStyleTags[size_t(styleNo)];
    if (!tags) {
        const TFontInfo &style = FStyle.GetTextStyles().GetItem(styleNo);
        tags = TFontTags{Encode(GetHTMLOpenFontTags(style, &Style0(), true, FParams.Options)),
                         GetHTMLCloseFontTags(style, &Style0(), true)};
    }
    return *tags;
}

// Nests the link outermost, then the hint, then the font tags, then the content, and closes them
// in reverse. An item that is neither text nor has a text style gets only the link.
void TFontTagsWriter::SaveItem(int32_t itemNo) {
    TCustomVDItemInfo *item = FData.GetItem(itemNo);
    WriteCheckpoint(item->Checkpoint, true);
    const int32_t assoc = item->GetAssociatedTextStyleNo();
    // A link without target or extras has no open tag, so it gets no end tag either.
    const TVDAnsiString link = LinkOpenTag(itemNo, {});
    const bool jump = !link.empty();
    Write(link);
    if (!item->IsText() && assoc < 0) {
        SaveNonTextItem(itemNo);
        if (item->StyleNo == StyleNoBreak) {
            // A break has no block whose closing would end the line in the markup.
            Write("\r\n");
        }
    } else {
        const int32_t styleNo = item->IsText() ? FData.GetActualStyle(*item) : assoc;
        const TFontInfo &style = FStyle.GetTextStyles().GetItem(styleNo);
        if (StyleCanBeSavedAs(style)) {
            const bool hint = !item->Hint.empty() && !jump;
            if (hint) {
                Write("<span " + Encode(MakeHintAttribute(vdsfHTML, item->Hint)) + ">");
            }
            // Style 0 is already in force from Content or from the heading, or is left to the
            // browser under vdsoDefault0Style.
            if (styleNo != 0) {
                Write(StyleTags(styleNo).Open);
            }
            if (item->IsText()) {
                Write(FData.GetItemTextForHTML(FParams.Path, itemNo, FParams.Options, false));
            } else {
                SaveNonTextItem(itemNo);
            }
            if (styleNo != 0) {
                Write(StyleTags(styleNo).Close);
            }
            if (hint) {
                Write("</span>");
            }
        }
    }
    if (jump) {
        Write("</a>");
    }
}

void TFontTagsWriter::Content() {
    FData.DoBeforeSaving();
    // With vdsoDefault0Style the font of style 0 is not written around the content, and the
    // closing tags must depend on the same flag.
    const bool style0 = !FParams.Options.Contains(vdsoDefault0Style);
    if (style0) {
        WriteLine(Style0Open());
    }
    WriteItemsWithProgress([this](int32_t i) {
        if (FData.IsFromNewLine(i)) {
            NewLine(i);
        }
        SaveItem(i);
    });
    // Blocks and lists were opened inside the style 0 tags, so they have to be closed before
    // those.
    CloseBlock();
    CloseLists();
    if (style0) {
        WriteLine(Style0Close());
    }
    WriteCheckpoint(FData.NotAddedCP, true);
    // Notes come last, after the style 0 tags are closed, and so do not stand inside them.
    SaveAllNotes();
}

} // namespace

bool TCustomVDData::SaveHTMLToStream(rtl::TStream &stream, TVDHTMLSaveParams &params) {
    // Returns false with the stream untouched when the document has no style sheet, since the
    // writer looks up style 0 from the head onwards.
    if (!GetVDStyle()) {
        return false;
    }
    TFontTagsWriter writer(*this, stream, params, false);
    return WriteHTMLParts(writer, params.Options);
}

} // namespace vizivodu
