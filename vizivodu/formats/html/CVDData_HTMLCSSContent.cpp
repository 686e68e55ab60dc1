// The content of the HTML writer with CSS: paragraphs, list items, runs in classes or inline
// styles, and the stream form that writes the three parts.
#include "vizivodu/document/CVDData.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/formats/common/VDFuncs_HTML.h"
#include "vizivodu/formats/common/VDFuncs_RTF.h"
#include "vizivodu/formats/html/VDHTMLCSSWriter_p.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/StrUtils.h"

namespace vizivodu {

namespace {

// Runs a writer that needs a stream against a temporary one and returns its bytes trimmed at both
// ends, so that CSS can be put inside an attribute or joined to more CSS. A stream without memory,
// as when nothing was written, gives an empty string.
TVDAnsiString StreamText(const std::function<void(rtl::TStream &)> &write) {
    TVDMemoryStream stream;
    write(stream);
    const auto *bytes = reinterpret_cast<const char *>(stream.GetMemory());
    return bytes ? rtl::Trim(TVDAnsiString(bytes, static_cast<size_t>(stream.GetSize())))
                 : TVDAnsiString();
}

} // namespace

// True when a run of text style 0 can go without a span. A link or a background colour in style 0,
// or the option vdsoNoDefCSSStyle, makes the span necessary again. SaveTextItem asks this for
// style 0 alone, as other styles get a span in any case.
bool TVDHTMLCSSWriter::PlainStyle0() const {
    const TFontInfo &style = FStyle.GetTextStyles().GetItem(0);
    return !style.GetJump() && style.GetBackColor() == gfx::clNone &&
           !FParams.Options.Contains(vdsoNoDefCSSStyle);
}

// Gives the attribute that formats a run: a class when styles are in classes, so that style 3
// becomes vdts3, or the whole style as CSS when FInline is set.
TVDAnsiString TVDHTMLCSSWriter::TextStyleAttr(int32_t styleNo) const {
    if (!FInline) {
        return "class=" + QuoteHTMLAttrValue("vdts" + std::to_string(styleNo), FParams.Options);
    }
    const TFontInfo &style = FStyle.GetTextStyles().GetItem(styleNo);
    return "style=\"" + StreamText([&](rtl::TStream &s) {
               style.SaveCSSToStream(s, nullptr, false, FUTF8, style.GetJump());
           }) +
           "\"";
}

// Collects the CSS that belongs in the element's own style attribute. With classes, that is just
// the item's page break and clearing, so the result is empty for an ordinary paragraph; with
// FInline the paragraph style comes first. List markers pass ignoreStartIndents as true, because
// their indents are worked out from the list level.
TVDAnsiString TVDHTMLCSSWriter::ParaInlineCSS(int32_t itemNo, bool ignoreStartIndents) const {
    TCustomVDItemInfo *item = FData.GetItem(itemNo);
    TVDAnsiString css;
    if (FInline) {
        const TParaInfo &para = FStyle.GetParaStyles().GetItem(item->ParaNo);
        css = StreamText([&](rtl::TStream &s) {
            para.SaveCSSToStream(s, nullptr, false, false, ignoreStartIndents, FData.GetBiDiMode());
        });
    }
    if (item->GetPageBreakBefore()) {
        AppendWithSpaceAnsi(css, "page-break-before: always;");
    }
    if (item->GetClearLeft() || item->GetClearRight()) {
        AppendWithSpaceAnsi(css, item->GetClearLeft() && item->GetClearRight()
                                     ? "clear: both;"
                                     : (item->GetClearLeft() ? "clear: left;" : "clear: right;"));
    }
    return css;
}

// Joins class and style for a paragraph's open tag, without a leading space. With classes,
// paragraph style 0 is named only under vdsoNoDefCSSStyle. A paragraph of style 2 with a page
// break gets class vdps2 and a style holding the page break; a plain one of style 0 gets an empty
// string, and the caller then leaves out the space too.
TVDAnsiString TVDHTMLCSSWriter::ParaAttrs(int32_t itemNo) const {
    const TVDAnsiString css = ParaInlineCSS(itemNo, false);
    if (FInline) {
        return css.empty() ? "" : "style=\"" + css + "\"";
    }
    const int32_t paraNo = FData.GetItem(itemNo)->ParaNo;
    TVDAnsiString attrs;
    if (paraNo > 0 || FParams.Options.Contains(vdsoNoDefCSSStyle)) {
        attrs = "class=" + QuoteHTMLAttrValue("vdps" + std::to_string(paraNo), FParams.Options);
    }
    if (!css.empty()) {
        AppendWithSpaceAnsi(attrs, "style=\"" + css + "\"");
    }
    return attrs;
}

TVDAnsiString TVDHTMLCSSWriter::ElementName(int32_t paraNo) const {
    int32_t level = 0;
    return IsHeading(paraNo, level) ? "h" + std::to_string(level) : "p";
}

// Ends the open list item or paragraph and does nothing when neither is open. NewLine calls this
// before it opens a block, so at most one of the two flags is set. With nested the item's end tag
// is held back, yet FItemOpen is cleared, because the next block sets its own state.
void TVDHTMLCSSWriter::CloseBlock(bool nested) {
    if (FItemOpen) {
        WriteLine(nested ? "" : "</li>");
        // FParaItemNo is the item that opened the block, not the one about to start, so the
        // closing extra code matches the opening one.
        WriteParaExtra(FParaItemNo, false);
        FItemOpen = false;
    } else if (FParaOpen) {
        WriteLine("</" + FParaElement + ">");
        WriteParaExtra(FParaItemNo, false);
        FParaOpen = false;
    }
}

void TVDHTMLCSSWriter::StartParagraph(int32_t itemNo, bool division) {
    WriteParaExtra(itemNo, true);
    // The name is kept because CloseBlock builds the end tag from it, after the item that chose it
    // has passed.
    FParaElement = division ? "div" : ElementName(FData.GetItem(itemNo)->ParaNo);
    const TVDAnsiString attrs = ParaAttrs(itemNo);
    Write("<" + FParaElement + (attrs.empty() ? "" : " " + attrs) + ">");
    FParaOpen = true;
    FParaItemNo = itemNo;
}

// Writes a marker as an ordinary paragraph with the list level's indent, without list elements.
// The level must exist: it is used unchecked here, and NewLine tests it before the call.
void TVDHTMLCSSWriter::StartTextMarkerParagraph(TVDMarkerItemInfo &marker, int32_t itemNo) {
    WriteParaExtra(itemNo, true);
    FParaElement = ElementName(marker.ParaNo);
    const TVDListLevel *level = marker.GetLevelInfo(&FStyle);
    const TVDAnsiString indent =
        level->GetIndentCSSForTextVersion(FStyle, FData.GetParaBiDiMode(marker.ParaNo));
    // In these cases the paragraph needs no class, so its own CSS and the indent go into one style
    // attribute.
    if ((marker.ParaNo == 0 && !FParams.Options.Contains(vdsoNoDefCSSStyle)) || FInline) {
        Write("<" + FParaElement + " style=\"" + ParaInlineCSS(itemNo, true) + " " + indent +
              "\">");
    } else {
        Write("<" + FParaElement + " " + ParaAttrs(itemNo) + " style=\"" + indent + "\">");
    }
    FParaOpen = true;
    FParaItemNo = itemNo;
}

void TVDHTMLCSSWriter::StartListItem(TVDMarkerItemInfo &marker, int32_t itemNo) {
    marker.SaveHTMLSpecial(FStream, FPrevMarker, FStyle, FParams.Options, true, FParams.ListBullets,
                           FData.GetParaBiDiMode(marker.ParaNo));
    // Moves on only after SaveHTMLSpecial has run, since that call needs the marker before this
    // one; set earlier, the marker would be passed as its own predecessor.
    FPrevMarker = &marker;
    WriteParaExtra(itemNo, true);
    const TVDListLevel *level = marker.GetLevelInfo(&FStyle);
    // The tag stays open here and gets its attributes and closing bracket below. The number is
    // written out from the marker's counter, so a list continued after other text keeps its count:
    // a counter of 5 gives value 5.
    Write(level->HasNumbering() ? "<li value=" + IntToHTMLAttrValue(marker.Counter, FParams.Options)
                                : std::string("<li"));
    TVDHTMLSaveArgs args = ItemArgs();
    TVDAnsiString css = marker.GetLICSS(&FData, itemNo, args);
    // The arguments are a local copy, so the picture number is carried back; otherwise a later
    // picture could start again from the old number.
    FParams.ImgSaveNo = args.ImgSaveNo;
    AppendWithSeparatorAnsi(css, ParaInlineCSS(itemNo, true), "; ");
    TVDAnsiString attrs = css.empty() ? "" : "style=\"" + css + "\"";
    // The same rule for naming the class as in ParaAttrs, which can't be called here because its
    // style would be a second one beside the marker's CSS.
    if (!FInline && (marker.ParaNo > 0 || FParams.Options.Contains(vdsoNoDefCSSStyle))) {
        AppendWithSpaceAnsi(
            attrs,
            "class=" + QuoteHTMLAttrValue("vdps" + std::to_string(marker.ParaNo), FParams.Options));
    }
    Write((attrs.empty() ? "" : " " + attrs) + ">");
    FItemOpen = true;
    FParaItemNo = itemNo;
}

// Decides what an item that starts a new line does to the open blocks and lists. The order
// matters: a line break keeps the block open, anything else first closes the block, then the lists
// unless the item goes on with one, and only then opens its own element.
void TVDHTMLCSSWriter::NewLine(int32_t itemNo) {
    TCustomVDItemInfo *item = FData.GetItem(itemNo);
    // Reached with no block open, for example after a break item, which opens none. The line end
    // only separates the markup.
    if (itemNo > 0 && !FParaOpen && !FItemOpen) {
        Write("\r\n");
    }
    if (item->GetBR()) {
        const TVDAnsiString css = ParaInlineCSS(itemNo, false);
        // A style is written only for clearing; a page break alone adds nothing to a line break.
        Write("<br" +
              (item->GetClearLeft() || item->GetClearRight() ? " style=\"" + css + "\""
                                                             : std::string()) +
              GetXHTMLTagEnd(FParams.Options) + ">");
        return;
    }
    // Must come before any Start method, which overwrites the element name and item number used
    // for closing, and before CloseLists, so that the item ends inside its list.
    CloseBlock(NestsInOpenItem(*item));
    const TColor back = FStyle.GetParaStyles().GetItem(item->ParaNo).GetBackground().Color;
    // The paragraph's own background takes precedence over the page colour. It is set before the
    // items of the paragraph are saved, so they are written with the right one.
    FParams.CurrentFileColor = back != gfx::clNone ? back : FParams.Color;
    if (item->StyleNo == StyleNoListMarker) {
        auto &marker = static_cast<TVDMarkerItemInfo &>(*item);
        if (marker.GetLevelInfo(&FStyle)) {
            if (FParams.Options.Contains(vdsoMarkersAsText)) {
                StartTextMarkerParagraph(marker, itemNo);
            } else {
                StartListItem(marker, itemNo);
            }
            return;
        }
        // A marker whose list level can't be found is treated as the start of a normal paragraph.
        CloseLists();
        StartParagraph(itemNo, false);
        return;
    }
    CloseLists();
    // A break stands between blocks, so no paragraph is opened for it.
    if (item->StyleNo != StyleNoBreak) {
        StartParagraph(itemNo, item->GetBoolValue(vdbpNoHTML_P));
    }
}

// Writes a text run, or another item that has a text style, nested from the outside in as heading
// span, link or style span, hint span, content. End tags follow in reverse order.
void TVDHTMLCSSWriter::SaveTextItem(int32_t itemNo, TCustomVDItemInfo &item) {
    int32_t headingLevel = 0;
    const bool heading = IsHeading(item.ParaNo, headingLevel);
    if (heading) {
        // Puts style 0 between the heading element and the run. Without it, a style 0 run that
        // gets no span would inherit the heading element's font.
        Write("<span " + TextStyleAttr(0) + ">");
    }
    const int32_t styleNo =
        item.IsText() ? FData.GetActualStyle(item) : item.GetAssociatedTextStyleNo();
    const TFontInfo &style = FStyle.GetTextStyles().GetItem(styleNo);
    // A run whose style may not be saved is left out whole, while the heading span around it still
    // opens and closes.
    if (StyleCanBeSavedAs(style)) {
        // A link without target or extras has no open tag: the run is written as any other.
        const TVDAnsiString link = LinkOpenTag(itemNo, TextStyleAttr(styleNo));
        const bool jump = !link.empty();
        // A link carries the style attribute itself, so it needs no span. With classes, a plain
        // style 0 run gets none either, while style 4 gets a span of class vdts4.
        const bool span = !jump && (styleNo != 0 || !PlainStyle0() || FInline);
        const bool hint = !jump && !item.Hint.empty();
        if (jump) {
            Write(link);
        } else if (span) {
            Write("<span " + TextStyleAttr(styleNo) + ">");
        }
        if (hint) {
            Write("<span " + Encode(MakeHintAttribute(vdsfHTML, item.Hint)) + ">");
        }
        if (item.IsText()) {
            Write(FData.GetItemTextForHTML(FParams.Path, itemNo, FParams.Options, true));
        } else {
            SaveNonTextItem(itemNo);
        }
        if (hint) {
            Write("</span>");
        }
        if (jump) {
            Write("</a>");
        } else if (span) {
            Write("</span>");
        }
        WriteDirectionMark(itemNo, style.GetBiDiMode());
    }
    if (heading) {
        Write("</span>");
    }
}

// A run set against its paragraph's direction, followed in the paragraph by a run of the other
// direction, would let the browser's bidirectional algorithm join the two at their boundary:
// a mark of the paragraph's direction keeps them apart.
void TVDHTMLCSSWriter::WriteDirectionMark(int32_t itemNo, TVDBiDiMode own) {
    const int32_t next = itemNo + 1;
    // Nothing to separate at the end of a paragraph or after a run without a direction of its own.
    if (own == vdbdUnspecified || next >= FData.ItemCount() || FData.IsParaStart(next)) {
        return;
    }
    const TVDBiDiMode para = FData.GetParaBiDiMode(FData.GetItem(itemNo)->ParaNo);
    const TVDBiDiMode nextMode = FData.GetItemBiDiMode(next);
    if (para == vdbdUnspecified || para == own || nextMode == own) {
        return;
    }
    TVDBiDiMode start = vdbdUnspecified;
    TVDBiDiMode ending = vdbdUnspecified;
    FData.GetItemBiDiModeEx(itemNo, start, ending);
    TVDBiDiMode nextStart = vdbdUnspecified;
    TVDBiDiMode nextEnding = vdbdUnspecified;
    FData.GetItemBiDiModeEx(next, nextStart, nextEnding);
    // The text at the boundary must really run as the two modes say. Since own differs from the
    // paragraph's direction, a left-to-right run here stands in a right-to-left paragraph and is
    // followed by the right-to-left mark.
    if (ending == own && nextStart == nextMode) {
        Write(own == vdbdLeftToRight ? "&rlm;" : "&lrm;");
    }
}

// The checkpoint goes out before the item, so that a jump to it lands at the item's start. Items
// with a text style take the path with spans; the rest get at most a link around them.
void TVDHTMLCSSWriter::SaveItem(int32_t itemNo) {
    TCustomVDItemInfo *item = FData.GetItem(itemNo);
    WriteCheckpoint(item->Checkpoint, false);
    if (item->IsText() || item->GetAssociatedTextStyleNo() >= 0) {
        SaveTextItem(itemNo, *item);
        return;
    }
    const TVDAnsiString link = LinkOpenTag(itemNo, {});
    const bool jump = !link.empty();
    Write(link);
    SaveNonTextItem(itemNo);
    if (jump) {
        Write("</a>");
    }
}

void TVDHTMLCSSWriter::Content() {
    FData.DoBeforeSaving();
    FParams.CurrentFileColor = FParams.Color;
    WriteItemsWithProgress([this](int32_t i) {
        if (FData.IsFromNewLine(i)) {
            NewLine(i);
        }
        SaveItem(i);
    });
    // The last block has no following item to close it. It ends before the lists, because a list
    // item lies inside its list.
    CloseBlock();
    CloseLists();
    // The checkpoint that belongs to no item marks the end of the document, so it follows the
    // closed blocks.
    WriteCheckpoint(FData.NotAddedCP, false);
    SaveAllNotes();
}

bool TCustomVDData::SaveHTMLToStreamEx(rtl::TStream &stream, TVDHTMLSaveParams &params) {
    // Without a style sheet there is nothing to resolve style numbers against, so the call fails
    // before anything is written.
    if (!GetVDStyle()) {
        return false;
    }
    TVDHTMLCSSWriter writer(*this, stream, params);
    return WriteHTMLParts(writer, params.Options);
}

} // namespace vizivodu
