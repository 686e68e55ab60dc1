// The document body as WordprocessingML: the item loop, paragraph and run properties, text
// runs, symbol runs, bookmarks and hyperlinks, and SaveOOXMLDocumentToStream around it.
#include "vizivodu/document/CVDData.h"

#include "vizivodu/base/VDOptions.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/document/VDJumpPoints.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDSaveProgress.h"
#include "vizivodu/formats/common/VDFuncs_OOXML.h"
#include "vizivodu/formats/common/VDFuncs_RTF.h"
#include "vizivodu/formats/ooxml/VDOOXMLWriter_p.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Templates.h"
#include "vizivodu/styles/VDStyle_Text.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/rtl/Classes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vizivodu {

namespace {

// Turns a range of document items into WordprocessingML. SaveOOXMLDocumentToStream finds the range
// and runs a TVDOOXMLDocWriter over it; WriteItems passes each item to WriteItem, which opens and
// closes paragraphs and hyperlinks as needed and then writes text, a non-text run or a block such
// as a table. The writer remembers which paragraph and link are open, so both must be closed
// through its own methods, the link first. Cells come through the same entry point without the
// root element. The saving data is shared by them all and holds bookmark ids, list numbers,
// hyperlinks, the pending page break and the per-style property cache.
bool IsNonEmptyText(const TCustomVDItemInfo &item) {
    return item.IsText() && !item.ItemText.empty();
}

// Gives null for a missing item, for another kind of item and for a marker with a negative level,
// so callers need a single null check.
TVDMarkerItemInfo *AsListMarker(TCustomVDItemInfo *item) {
    if (!item || item->StyleNo != StyleNoListMarker) {
        return nullptr;
    }
    auto *marker = static_cast<TVDMarkerItemInfo *>(item);
    return marker->Level >= 0 ? marker : nullptr;
}

// Used as a mask: multiplying a style's options by it leaves just the code flags, and an empty
// result means ordinary text.
const TVDTextOptions kCodeOptions{vdteoHTMLCode, vdteoRTFCode, vdteoDocXCode, vdteoDocXInRunCode};

} // namespace

TVDOOXMLDocWriter::TVDOOXMLDocWriter(TCustomVDData &data, rtl::TStream &stream,
                                     const rtl::UnicodeString &path, TVDDocXSavingData &savingData,
                                     bool hiddenParent)
    : FData(data), FStream(stream), FPath(path), FSaving(savingData), FStyle(*data.GetVDStyle()),
      FHiddenParent(hiddenParent) {
    // Cached properties are indexed by style number alone, so the cache has to be tied to this
    // style before the first lookup.
    FSaving.StyleCache.Use(FStyle);
}

// Both item numbers are inclusive. In a range of several items, an end item of which nothing is
// selected is skipped; a range within one item is always written.
void TVDOOXMLDocWriter::WriteItems(int32_t startItemNo, int32_t startOffs, int32_t endItemNo,
                                   int32_t endOffs, TVDSaveProgress *progress) {
    const bool single = startItemNo == endItemNo;
    for (int32_t i = startItemNo; i <= endItemNo; ++i) {
        TCustomVDItemInfo &item = *FData.GetItem(i);
        // The range starts behind the last position of its first item. Empty text is exempt, since
        // it can stand for an empty paragraph that has to be kept.
        const bool touchesStart = i == startItemNo && startOffs >= FData.GetOffsAfterItem(i) &&
                                  (!item.IsText() || IsNonEmptyText(item));
        // Text offsets count from 1 and other items from 0, so an end offset of 1 in text, or 0
        // elsewhere, lies before any content.
        const bool touchesEnd = i == endItemNo && ((!item.IsText() && endOffs <= 0) ||
                                                   (IsNonEmptyText(item) && endOffs <= 1));
        if (!single && (touchesStart || touchesEnd)) {
            continue;
        }
        // An offset of 0 means uncut on that side, which is what inner items get. WriteText relies
        // on this.
        WriteItem(i, i == startItemNo ? startOffs : 0, i == endItemNo ? endOffs : 0);
        if (progress) {
            progress->Step(i - startItemNo);
        }
    }
}

// The remembered target is cleared even when no element is open, as UpdateHyperlink also records
// links it wrote nothing for. If it stayed, a link going on into the next paragraph would look
// already open and lose its element there.
void TVDOOXMLDocWriter::CloseHyperlink() {
    if (FLinkOpen) {
        OOXMLWrite(FStream, "</w:hyperlink>");
    }
    FLinkOpen = false;
    FLinkTarget.clear();
    FLinkAnchor.clear();
    FLinkExtras.clear();
}

// Does nothing when no paragraph is open, so it may be called at any boundary. The hyperlink lies
// inside the paragraph and has to end first.
void TVDOOXMLDocWriter::CloseParagraph() {
    if (FParaOpen) {
        CloseHyperlink();
        OOXMLWrite(FStream, "</w:p>");
        FParaOpen = false;
    }
}

void TVDOOXMLDocWriter::WriteItem(int32_t itemNo, int32_t fromOffs, int32_t toOffs) {
    TCustomVDItemInfo &item = *FData.GetItem(itemNo);
    // A page break goes with the paragraph or table it comes before (w:pageBreakBefore; an item
    // after one always starts its paragraph), as LibreOffice writes it: as a paragraph of its
    // own it cost LibreOffice a blank page where the page before was nearly full.
    if (item.GetPageBreakBefore()) {
        FSaving.SavePageBreakBeforePara = true;
    }
    // An item that cannot sit in a run ends the paragraph and writes itself. FLastOutside then
    // tells the end of a cell that a closing paragraph is still needed.
    if (!item.GetBoolValue(vdbpDocXInRun)) {
        CloseParagraph();
        item.SaveOOXML(FStream, &FData, itemNo, FSaving, FHiddenParent);
        FFirstWritten = false;
        FLastOutside = true;
        return;
    }
    // A paragraph also starts after a table, whatever the item says.
    if (FFirstWritten || !FParaOpen || (!item.GetSameAsPrev() && !item.GetBR())) {
        // The first item of a range opens a paragraph even if it continues one in the document. An
        // item that begins with a line break stays in the open paragraph.
        StartParagraph(itemNo, item);
    }
    FFirstWritten = false;
    FLastOutside = false;
    // Comes after StartParagraph, which closes the previous link, and before the break and the
    // bookmark, so that these fall inside the link.
    UpdateHyperlink(itemNo, item);
    if (item.GetBR()) {
        OOXMLWrite(FStream, "<w:r><w:br/></w:r>");
    }
    if (item.Checkpoint) {
        OOXMLWrite(FStream, FData.GetOOXMLCheckpointStr(*item.Checkpoint, FSaving));
    }
    if (item.IsText()) {
        WriteText(itemNo, item, fromOffs, toOffs);
    } else {
        WriteNonText(itemNo, item);
    }
}

// Leaves the paragraph open for the items that follow.
void TVDOOXMLDocWriter::StartParagraph(int32_t itemNo, TCustomVDItemInfo &item) {
    CloseParagraph();
    // Assembled in the writer's reused buffer: no string is made per paragraph.
    FRun.assign("<w:p><w:pPr>");
    // The length before properties are added shows afterwards whether there were any; if not, the
    // short tag is written without an empty w:pPr.
    const size_t bare = FRun.size();
    AppendParaProperties(FRun, itemNo, item);
    if (FRun.size() == bare) {
        OOXMLWrite(FStream, "<w:p>");
    } else {
        FRun += "</w:pPr>";
        OOXMLWrite(FStream, FRun);
    }
    FParaOpen = true;
}

// Returns empty text unless the item is a marker with a known level and its list has an entry in
// both number lists. It is not a pure getter: a reset marker uses up a number, so it should be
// called once per paragraph.
AnsiString TVDOOXMLDocWriter::NumberingProperties(TCustomVDItemInfo *markerItem) {
    TVDMarkerItemInfo *marker = AsListMarker(markerItem);
    const TVDListLevel *level = marker ? marker->GetLevelInfo(&FStyle) : nullptr;
    TVDIntegerList &list1 = FSaving.ListOverrideOffsetsList1;
    TVDIntegerList &list2 = FSaving.ListOverrideOffsetsList2;
    if (!level || marker->ListNo < 0 || marker->ListNo >= list2.GetCount() ||
        marker->ListNo >= list1.GetCount()) {
        return {};
    }
    int32_t numId = list2.Get(marker->ListNo);
    // A restarted list needs a numbering instance of its own. With 4 stored in the first list, the
    // paragraph gets 5 and 5 is stored, so the next restart gets 6.
    if (marker->Reset && level->HasNumbering() && level->GetListType() != vdlstImageListCounter) {
        numId = list1.Get(marker->ListNo) + 1;
        list1.Put(marker->ListNo, numId);
    }
    return "<w:numPr><w:ilvl w:val=\"" + Num(marker->Level) + "\"/><w:numId w:val=\"" + Num(numId) +
           "\"/></w:numPr>";
}

// The style's own properties come in schema order (and are made once per style); what the list,
// a page break, the application and hidden text add is sorted in among them.
void TVDOOXMLDocWriter::AppendParaProperties(AnsiString &s, int32_t itemNo,
                                             TCustomVDItemInfo &item) {
    const TParaInfos &paras = FStyle.GetParaStyles();
    // An invalid paragraph number is written with style 0 rather than rejected.
    const int32_t paraNo = item.ParaNo >= 0 && item.ParaNo < paras.GetCount() ? item.ParaNo : 0;
    const TParaInfo &para = paras.GetItem(paraNo);
    // A range that begins inside a paragraph still takes the paragraph's list marker.
    const int32_t firstParaItem = FData.GetFirstParaItem(itemNo);
    TCustomVDItemInfo *markerItem = AsListMarker(FData.GetItem(firstParaItem));
    const TVDListLevel *level =
        markerItem ? static_cast<TVDMarkerItemInfo *>(markerItem)->GetLevelInfo(&FStyle) : nullptr;
    AnsiString added;
    if (level) {
        added += NumberingProperties(markerItem);
    }
    // The flag is cleared as soon as it is used, otherwise each later paragraph would start a page
    // too.
    if (FSaving.SavePageBreakBeforePara) {
        added += "<w:pageBreakBefore/>";
        FSaving.SavePageBreakBeforePara = false;
    }
    added += FData.GetExtraDocXCode(vd_docxs_ParaStyle, &para, -1, paraNo);
    // Run properties inside w:pPr apply to the paragraph mark, so this hides the end of the
    // paragraph, not its text.
    if (FHiddenParent || FData.IsHiddenParaEnd(firstParaItem)) {
        added += "<w:rPr><w:vanish/></w:rPr>";
    }
    // With a list level the properties depend on the level as well as the style, so they are made
    // afresh; only the plain ones come from the cache.
    const AnsiString &own =
        level ? ParaStyleProperties(paraNo, level) : StyleParaProperties(paraNo);
    // The style's own text is already in order, so the sorting is needed only when something was
    // added.
    if (added.empty()) {
        s += own;
    } else {
        s += OrderOOXMLChildren(vdoxsParaProps, own + added);
    }
}

// Appends nothing for a style number out of range, and no empty w:rPr when there are no
// properties.
void TVDOOXMLDocWriter::AppendRunProperties(AnsiString &s, int32_t styleNo, int32_t itemNo,
                                            bool symbol) {
    const TFontInfos &texts = FStyle.GetTextStyles();
    if (styleNo < 0 || styleNo >= texts.GetCount()) {
        return;
    }
    const TFontInfo &text = texts.GetItem(styleNo);
    AnsiString added = FData.GetExtraDocXCode(vd_docxs_TextStyle, &text, -1, styleNo);
    // A run without a direction of its own takes its right-to-left paragraph's, as RTF's
    // "\rtlch" says (LibreOffice printed such runs left to right, in the default script's size).
    if (text.GetBiDiMode() == vdbdUnspecified && IsRightToLeftPara(itemNo)) {
        added += "<w:rtl/>";
    }
    if (FHiddenParent || FData.IsHiddenItem(itemNo)) {
        added += "<w:vanish/>";
    }
    // Refers into the cache, so nothing between here and its last use may look up another style's
    // properties.
    const AnsiString &own = StyleRunProperties(styleNo, symbol);
    if (own.empty() && added.empty()) {
        return;
    }
    s += "<w:rPr>";
    if (added.empty()) {
        s += own;
    } else {
        s += OrderOOXMLChildren(vdoxsRunProps, own + added);
    }
    s += "</w:rPr>";
}

// With style templates a style names its template and writes what differs from it; without,
// it writes everything that differs from the defaults.
AnsiString TVDOOXMLDocWriter::TextStyleProperties(int32_t styleNo, bool symbol) {
    TFontInfo &text = FStyle.GetTextStyles().GetItem(styleNo);
    TVDFontInfoProperties props;
    AnsiString s;
    if (FData.UseStyleTemplates()) {
        const TVDStyleTemplateCollection &templates = FStyle.GetStyleTemplates();
        const TVDStyleTemplate *templ = templates.FindItemById(text.GetStyleTemplateId());
        if (templ) {
            s = GetOOXMLStrProp("rStyle", "c" + Num(templ->GetIndex()));
        }
        // Recomputes ModifiedProperties inside the style itself, so it has to run before they are
        // read below. The template may be null here.
        TVDStyleTemplate::UpdateModifiedTextStyleProperties(
            templ, text, templates.FindItemById(text.GetParaStyleTemplateId()));
        props = text.ModifiedProperties;
    } else {
        props = text.CalculateModifiedProperties2(AllTextStyleProperties);
    }
    // The font of a symbol run is named on each w:sym element by WriteSymbols.
    if (symbol) {
        props.Exclude(vdfiFontName);
    }
    return s + text.GetOOXMLStr(FStyle, props);
}

// Collects the paragraph style reference and the differing properties. The level may be null,
// which means the paragraph has no list marker.
AnsiString TVDOOXMLDocWriter::ParaStyleProperties(int32_t paraNo, const TVDListLevel *level) {
    TParaInfo &para = FStyle.GetParaStyles().GetItem(paraNo);
    TVDParaInfoProperties props;
    const TVDTabInfos *tabs = nullptr;
    AnsiString s;
    if (FData.UseStyleTemplates()) {
        const TVDStyleTemplateCollection &templates = FStyle.GetStyleTemplates();
        const TVDStyleTemplate *templ = templates.FindItemById(para.GetStyleTemplateId());
        // A paragraph on the normal template gets no pStyle, since that is the style a paragraph
        // has when none is named.
        if (templ && templ != templates.GetNormalStyleTemplate()) {
            s = GetOOXMLIntProp("pStyle", templ->GetIndex());
        }
        TVDStyleTemplate::UpdateModifiedParaStyleProperties(templ, para);
        props = para.ModifiedProperties;
        tabs = TVDStyleTemplate::GetTabs(templ);
    } else {
        props = para.CalculateModifiedProperties2(AllParaStyleProperties);
    }
    // Assigned, not appended: the heading style replaces a template reference, because a paragraph
    // can name one style.
    if (const int32_t heading = AddedHeadingStyleLevel(FData, para)) {
        s = GetOOXMLStrProp("pStyle", AddedHeadingStyleId(heading));
    }
    TVDStyleLength minTab = 0;
    // The list level supplies both indents, so the paragraph must not override them. Their sum
    // becomes the minimum tab: a first indent of -18 with a left indent of 36 gives 18.
    if (level) {
        props.Exclude(vdpiFirstIndent);
        props.Exclude(vdpiLeftIndent);
        minTab = level->GetFirstIndent() + level->GetLeftIndent();
    }
    return s + para.GetOOXMLStr(FStyle, minTab, tabs, props);
}

// Builds the text on the first request and keeps symbol and ordinary variants apart, since they
// differ in the font name. styleNo must be a valid index. The returned reference holds until a
// higher style number enlarges the vector.
const AnsiString &TVDOOXMLDocWriter::StyleRunProperties(int32_t styleNo, bool symbol) {
    std::vector<std::optional<AnsiString>> &cache = FSaving.StyleCache.RunProps[symbol ? 1 : 0];
    if (cache.size() <= size_t(styleNo)) {
        cache.resize(size_t(styleNo) + 1);
    }
    std::optional<AnsiString> &cached = cache[size_t(styleNo)];
    if (!cached) {
        cached = TextStyleProperties(styleNo, symbol);
    }
    return *cached;
}

// Unlike AppendParaProperties, an invalid paragraph number does not fall back to style 0 here but
// counts as not right-to-left.
bool TVDOOXMLDocWriter::IsRightToLeftPara(int32_t itemNo) const {
    const TParaInfos &paras = FStyle.GetParaStyles();
    const int32_t paraNo = FData.GetItem(itemNo)->ParaNo;
    return paraNo >= 0 && paraNo < paras.GetCount() &&
           paras.GetItem(paraNo).GetBiDiMode() == vdbdRightToLeft;
}

// The cache holds -1 for not yet asked, 0 for no and 1 for yes. The number is used as an index
// without a check, so it must be valid.
bool TVDOOXMLDocWriter::IsSymbolStyle(int32_t styleNo) {
    std::vector<int8_t> &symbols = FSaving.StyleCache.SymbolStyles;
    if (symbols.size() <= size_t(styleNo)) {
        symbols.resize(size_t(styleNo) + 1, -1);
    }
    int8_t &cached = symbols[size_t(styleNo)];
    if (cached < 0) {
        cached = FStyle.GetTextStyles().GetItem(styleNo).IsSymbolCharset() ? 1 : 0;
    }
    return cached == 1;
}

// Holds properties made without a list level. Text made with a level must not be stored here, or
// it would reach plain paragraphs of the same style.
const AnsiString &TVDOOXMLDocWriter::StyleParaProperties(int32_t paraNo) {
    std::vector<std::optional<AnsiString>> &cache = FSaving.StyleCache.ParaProps;
    if (cache.size() <= size_t(paraNo)) {
        cache.resize(size_t(paraNo) + 1);
    }
    std::optional<AnsiString> &cached = cache[size_t(paraNo)];
    if (!cached) {
        cached = ParaStyleProperties(paraNo, nullptr);
    }
    return *cached;
}

// Keeps the hyperlink element in step with the item about to be written: neighbouring items with
// the same link share one element, and any difference closes the old one and opens a new one.
void TVDOOXMLDocWriter::UpdateHyperlink(int32_t itemNo, TCustomVDItemInfo &item) {
    if (!item.GetBoolValueEx(vdbpJump, &FStyle)) {
        CloseHyperlink();
        return;
    }
    rtl::UnicodeString target;
    rtl::UnicodeString extras;
    FData.WriteHyperlink(JumpPointId(FData.FFirstJumpNo, item.JumpID), &FData, itemNo, vdsfDocX,
                         target, extras);
    rtl::UnicodeString anchor;
    SplitHyperlinkTarget(target, anchor);
    if (target.size() > 1 && target[1] == u':') {
        target = u"file:///" + target;
    }
    if (target == FLinkTarget && anchor == FLinkAnchor && extras == FLinkExtras) {
        return;
    }
    CloseHyperlink();
    // Stored before the check for an empty link, so that further items with the same empty link
    // return early.
    FLinkTarget = target;
    FLinkAnchor = anchor;
    FLinkExtras = extras;
    if (target.empty() && anchor.empty()) {
        return;
    }
    const bool encoded = FData.GetOptions().Contains(vdoPercentEncodedURL);
    AnsiString s = "<w:hyperlink";
    if (!target.empty()) {
        std::vector<rtl::UnicodeString> &links = FSaving.CurCatalog().Hyperlinks;
        // The id is the position in the list counted from 1, so the third link of a part gets
        // hrId3. Entries must therefore never be removed or reordered during the save.
        links.push_back(target);
        s += " r:id=\"hrId" + Num(static_cast<int64_t>(links.size())) + "\"";
    }
    if (!extras.empty()) {
        s += " " + rtl::Utf16ToUtf8(extras);
    }
    if (!anchor.empty() && target.empty()) {
        // A place in this document: the name its bookmark is written under.
        s += " w:anchor=\"" + MakeOOXMLAttrStr(MakeBookmarkName(anchor)) + "\"";
    } else if (!anchor.empty()) {
        s += " w:anchor=\"" + MakeOOXMLURL(anchor, encoded) + "\"";
    }
    OOXMLWrite(FStream, s + ">");
    FLinkOpen = true;
}

// Asks for replacement text for an item. False means there is none, and the output string is left
// untouched.
bool TVDOOXMLDocWriter::ApplicationText(int32_t itemNo, AnsiString &text) {
    TVDRawByteString raw;
    if (!FData.SaveItemToFile(FPath, &FData, itemNo, vdsfDocX, true, raw)) {
        return false;
    }
    // Unicode text arrives as raw UTF-16.
    std::u16string utf16(raw.size() / 2, u'\0');
    // Two bytes make one UTF-16 unit in the machine's byte order; an odd last byte is dropped, so
    // 7 bytes give 3 units.
    std::copy_n(raw.data(), utf16.size() * 2, reinterpret_cast<char *>(utf16.data()));
    text = rtl::Utf16ToUtf8(utf16);
    return true;
}

// Returns the writer's own buffer, which the next call overwrites. Stored text with an odd number
// of bytes cannot be whole UTF-16 units and takes the conversion path instead.
const rtl::UnicodeString &TVDOOXMLDocWriter::ItemText(int32_t itemNo, TCustomVDItemInfo &item) {
    const TVDRawByteString &raw = item.ItemText;
    if (item.IsText() && item.ItemOptions.Contains(vdioUnicode) && raw.size() % 2 == 0) {
        // Unicode text is stored as UTF-16 already: copied into the reused buffer.
        FText.resize(raw.size() / 2);
        std::memcpy(FText.data(), raw.data(), FText.size() * 2);
    } else {
        FText = FData.GetItemTextW(itemNo);
    }
    return FText;
}

// Writes straight to the stream, so the run's opening tag and properties have to be there already.
void TVDOOXMLDocWriter::WriteSymbols(int32_t itemNo, int32_t styleNo) {
    const TFontInfo &text = FStyle.GetTextStyles().GetItem(styleNo);
    const AnsiString font = MakeOOXMLAttrStr(text.GetFontName());
    // The whole text: a symbol run is never cut.
    for (const char16_t ch : FData.GetItemTextW(itemNo)) {
        char code[8];
        // Each UTF-16 unit becomes four hexadecimal digits, such as 00B7, which fits the buffer
        // with its terminating zero.
        std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(ch));
        OOXMLWrite(FStream, "<w:sym w:font=\"" + font + "\" w:char=\"" + code + "\"/>");
    }
}

// Chooses between four forms: foreign code, whole WordprocessingML code, code inside a run, and
// ordinary text in w:t. The offsets cut the item's own text but not text supplied by the
// application.
void TVDOOXMLDocWriter::WriteText(int32_t itemNo, TCustomVDItemInfo &item, int32_t fromOffs,
                                  int32_t toOffs) {
    const int32_t styleNo = FData.GetActualStyle(item);
    const TVDTextOptions code = FStyle.GetTextStyles().GetItem(styleNo).GetOptions() * kCodeOptions;
    // The comparison is exact: a style that combines this flag with another code flag is handled
    // as foreign code below.
    const bool docxCode = code == TVDTextOptions{vdteoDocXCode};
    const bool inRunCode = code == TVDTextOptions{vdteoDocXInRunCode};
    if (!code.Empty() && !docxCode && !inRunCode) {
        // HTML or RTF code has no place in this format.
        AnsiString saved;
        ApplicationText(itemNo, saved);
        OOXMLWrite(FStream, "<w:r>" + saved + "</w:r>");
        return;
    }
    AnsiString &body = FBody;
    body.clear();
    // Supplied text goes into the body as it is, without the escaping that AppendOOXMLText gives
    // to ordinary text.
    if (!ApplicationText(itemNo, body)) {
        const rtl::UnicodeString &all = ItemText(itemNo, item);
        // Offsets count from 1 and the end is exclusive: 2 to 4 in hello gives first 1 and last 3,
        // so el is written. Clamping keeps offsets past the end from running out of the text.
        const size_t first = fromOffs > 1 ? std::min(size_t(fromOffs - 1), all.size()) : 0;
        const size_t last =
            toOffs > 0 ? std::clamp(size_t(toOffs - 1), first, all.size()) : all.size();
        const std::u16string_view part = std::u16string_view(all).substr(first, last - first);
        if (docxCode || inRunCode) {
            body = rtl::Utf16ToUtf8(part);
        } else {
            AppendOOXMLText(body, part);
        }
    }
    // This code may hold whole runs of its own, so no w:r is put around it.
    if (docxCode) {
        OOXMLWrite(FStream, body);
        return;
    }
    const bool symbol = IsSymbolStyle(styleNo);
    FRun = "<w:r>";
    AppendRunProperties(FRun, styleNo, itemNo, symbol);
    if (symbol) {
        // The buffer is flushed now because WriteSymbols bypasses it; left until the end, the
        // opening tag would follow the symbols.
        OOXMLWrite(FStream, FRun);
        FRun.clear();
        if (inRunCode) {
            OOXMLWrite(FStream, body);
        } else {
            WriteSymbols(itemNo, styleNo);
        }
    } else if (inRunCode) {
        FRun += body;
    } else {
        // Without xml:space a reader may drop spaces at either end, joining this word to the one
        // in the next run.
        const bool preserve = !body.empty() && (body.front() == ' ' || body.back() == ' ');
        FRun += preserve ? "<w:t xml:space=\"preserve\">" : "<w:t>";
        FRun += body;
        FRun += "</w:t>";
    }
    FRun += "</w:r>";
    OOXMLWrite(FStream, FRun);
}

// Text supplied by the application replaces the item's own markup inside the run, not the run
// itself.
void TVDOOXMLDocWriter::WriteRunContent(int32_t itemNo, TCustomVDItemInfo &item) {
    AnsiString saved;
    if (ApplicationText(itemNo, saved)) {
        OOXMLWrite(FStream, saved);
    } else {
        item.SaveOOXML(FStream, &FData, itemNo, FSaving, FHiddenParent);
    }
}

// Writes what the item wants before its run, the run, and what it wants after it. styleNo stays -1
// for an item without a text style, whose run then gets no properties.
void TVDOOXMLDocWriter::WriteNonText(int32_t itemNo, TCustomVDItemInfo &item) {
    int32_t styleNo = -1;
    if (item.StyleNo == StyleNoListMarker || item.GetAssociatedTextStyleNo() >= 0) {
        styleNo = FData.GetActualStyle(item);
        const TFontInfos &texts = FStyle.GetTextStyles();
        if (styleNo >= 0 && styleNo < texts.GetCount() &&
            !(texts.GetItem(styleNo).GetOptions() * kCodeOptions).Empty()) {
            // An item whose text style marks code is left out completely, including the parts
            // outside its run.
            return;
        }
    }
    item.SaveOOXMLBeforeRun(FStream, &FData, itemNo, FSaving, FHiddenParent);
    // Such an item has no content of its own for a run, so an empty one is not written.
    if (!item.GetBoolValue(vdbpDocXOnlyBeforeAfter)) {
        FRun = "<w:r>";
        if (styleNo >= 0) {
            AppendRunProperties(FRun, styleNo, itemNo, false);
        }
        OOXMLWrite(FStream, FRun);
        WriteRunContent(itemNo, item);
        OOXMLWrite(FStream, "</w:r>");
    }
    item.SaveOOXMLAfterRun(FStream, &FData, itemNo, FSaving, FHiddenParent);
}

// ---- The document's operations ----

TVDAnsiString TCustomVDData::GetOOXMLCheckpointStr(const TVDCPInfo &cp,
                                                   TVDDocXSavingData &savingData) {
    // A checkpoint without a name cannot be linked to, so it produces no bookmark and uses no id.
    if (cp.Name.empty()) {
        return {};
    }
    // The counter lives in the saving data, which cells share, so ids stay unique across nested
    // documents. Start and end are adjacent because the bookmark marks a place, not a range.
    const std::string id = Num(savingData.BookmarkIndex++);
    return "<w:bookmarkStart w:id=\"" + id + "\" w:name=\"" +
           MakeOOXMLAttrStr(MakeBookmarkName(cp.Name)) + "\"/><w:bookmarkEnd w:id=\"" + id + "\"/>";
}

namespace {

// Used for both the opening and the closing tag, so the two cannot differ.
const char *RootElementName(TVDDocXPart part) {
    switch (part) {
    case vddocxpHeader:
    case vddocxpHeader1:
    case vddocxpHeaderEven:
        return "hdr";
    case vddocxpFooter:
    case vddocxpFooter1:
    case vddocxpFooterEven:
        return "ftr";
    default:
        return "document";
    }
}

void WriteOpening(rtl::TStream &stream, TVDDocXPart part, gfx::TColor color) {
    OOXMLWrite(stream, OOXMLDeclaration);
    OOXMLWrite(stream, AnsiString("<w:") + RootElementName(part) + " " +
                           GetOOXMLNamespaceAttrs(
                               {"o", "r", "m", "v", "wp", "w10", "w", "wp14", "wne", "wps", "mc"}) +
                           " mc:Ignorable=\"wp14\">");
    // Headers and footers hold their paragraphs directly in the root element, without a background
    // or a body.
    if (part != vddocxpMain) {
        return;
    }
    // No colour and the default window colour are both left to the reader's own page background.
    if (color != gfx::clNone && color != gfx::clWindow) {
        OOXMLWrite(stream, "<w:background w:color=\"" + ColorToOOXMLStr(color, false) + "\"/>");
    }
    OOXMLWrite(stream, "<w:body>");
}

} // namespace

namespace {

// Header and footer references, page size and margins, and the application's code.
void WriteSectionProperties(TCustomVDData &data, rtl::TStream &stream,
                            TVDDocXSavingData &savingData) {
    const TVDDocParameters *params = data.GetRTFOptions().Contains(vdrtfSaveDocParameters)
                                         ? data.GetDocParameters(false)
                                         : nullptr;
    const TVDAnsiString extra = data.GetExtraDocXCode(vd_docxs_SectProps, nullptr, -1, -1);
    // Nothing from any source means no w:sectPr at all.
    if (!params && savingData.SectProps.empty() && extra.empty()) {
        return;
    }
    rtl::TMemoryStream page;
    if (params) {
        params->SaveOOXMLSectionProperties(page);
    }
    const auto *bytes = reinterpret_cast<const char *>(page.GetMemory());
    // The memory pointer can be null when nothing was written, and a string must not be built from
    // null.
    AnsiString pageProps(bytes ? bytes : "", static_cast<size_t>(page.GetSize()));
    // A first-page header or footer shows only on a title page: without one, page 1 printed the
    // running header in other programs.
    if (savingData.FirstPageHeaderFooter && !(params && params->TitlePage)) {
        pageProps += "<w:titlePg/>";
    }
    // The pieces come from three sources, each in its own order, and the schema fixes the order of
    // the children, so they are sorted together.
    OOXMLWrite(stream,
               "<w:sectPr>" +
                   OrderOOXMLChildren(vdoxsSectionProps, savingData.SectProps + pageProps + extra) +
                   "</w:sectPr>");
}

} // namespace

// Writes a whole part or, when rootDocument is false, just the content, as for a table cell.
void TCustomVDData::SaveOOXMLDocumentToStream(rtl::TStream &stream, const rtl::UnicodeString &path,
                                              bool selectionOnly, bool rootDocument, bool inCell,
                                              bool hiddenParent, gfx::TColor color,
                                              TVDBackground *background,
                                              TVDDocXSavingData &savingData) {
    if (selectionOnly) {
        if (TCustomVDData *chosen = GetChosenVDData()) {
            // A selection inside a nested document is saved by that document. It gets the same
            // arguments, so it writes the root element too, and this level must write nothing.
            chosen->SaveOOXMLDocumentToStream(stream, path, true, rootDocument, inCell,
                                              hiddenParent, color, background, savingData);
            return;
        }
    }
    const TVDDocXPart part = savingData.CurPart;
    if (rootDocument) {
        WriteOpening(stream, part, color);
    }
    int32_t startItemNo = 0;
    int32_t startOffs = 0;
    // With -1 as the last item an empty document passes the range test below as having nothing to
    // write.
    int32_t endItemNo = -1;
    int32_t endOffs = 0;
    if (ItemCount() > 0) {
        GetRangeForSaving(GetVDFSaveScope(selectionOnly), startItemNo, startOffs, endItemNo,
                          endOffs);
    }
    TVDOOXMLDocWriter writer(*this, stream, path, savingData, hiddenParent);
    // A selection of cells inside one table: only those cells, as a table of their own.
    auto *partial = selectionOnly
                        ? dynamic_cast<TVDTableItemInfo *>(GetItemSavingRange(vdfss_Selection))
                        : nullptr;
    // False means either that the range is not a single table or that no cells were written; the
    // ordinary item loop then runs.
    const bool cellsOnly = partial && partial->SaveOOXMLSelection(stream, this, savingData);
    if (cellsOnly && !inCell) {
        OOXMLWrite(stream, "<w:p/>"); // the body ends with a paragraph, as a cell does
    } else if (!cellsOnly && startItemNo >= 0 && endItemNo >= startItemNo &&
               endItemNo < ItemCount()) {
        // Cells, headers and footers save without progress, as each would otherwise restart the
        // count of the main document.
        TVDSaveProgress *const progress =
            rootDocument && part == vddocxpMain ? savingData.Progress : nullptr;
        if (progress) {
            progress->Start(endItemNo - startItemNo);
        }
        writer.WriteItems(startItemNo, startOffs, endItemNo, endOffs, progress);
    }
    // Has to come before the closing paragraph of a cell and the end of the body, since WriteItems
    // leaves its last paragraph open.
    writer.CloseParagraph();
    // A cell holds at least one paragraph, and ends with one.
    if (inCell && (writer.LastWasOutsideParagraph() || writer.WroteNothing())) {
        // Under a hidden parent the added paragraph is hidden too, so that it does not show as an
        // empty line.
        OOXMLWrite(stream, hiddenParent ? "<w:p><w:pPr><w:rPr><w:vanish/></w:rPr></w:pPr></w:p>"
                                        : "<w:p/>");
    }
    if (!rootDocument) {
        return;
    }
    if (part == vddocxpMain) {
        // The section properties are the last child of the body, so they follow all paragraphs.
        WriteSectionProperties(*this, stream, savingData);
        OOXMLWrite(stream, "</w:body>");
    }
    OOXMLWrite(stream, AnsiString("</w:") + RootElementName(part) + ">");
}

} // namespace vizivodu
