// The state and helpers both HTML writers share, and the notes sections after the content.
#include "vizivodu/formats/html/VDHTMLWriter_p.h"

#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSidenotes.h"
#include "vizivodu/formats/common/VDFuncs_HTML.h"
#include "vizivodu/formats/html/VDStyle_CSS_p.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Headings.h"

#include "platform/rtl/Exceptions.h"

namespace vizivodu {

namespace {

// Holds what both HTML writers need around their own content steps: encoded output to one stream,
// the anchor names, the arguments handed to items, the open list, and the notes sections at the
// end. A writer works on references to the caller's document, stream and parameters, and the
// picture counter in those parameters advances as items are written. Notes are exported by running
// their documents through the same save methods with a changed copy of the parameters, sharing the
// picture list and anchors. A document without a style sheet stops the writer at construction.
TVDStyle &SheetOf(TCustomVDData &data) {
    TVDStyle *style = data.GetVDStyle();
    if (!style) {
        throw EViziVoduError(u"HTML export needs a style sheet");
    }
    return *style;
}

} // namespace

// FParams is a reference, so the caller's record must outlive the writer and receives its changes.
// FBullets points at the caller's list when there is one, so that pictures saved by the outer
// document are found again here.
TVDHTMLWriterBase::TVDHTMLWriterBase(TCustomVDData &data, rtl::TStream &stream,
                                     TVDHTMLSaveParams &params, bool useCSS)
    : FData(data), FStream(stream), FParams(params), FStyle(SheetOf(data)), FUseCSS(useCSS),
      FUTF8(params.Options.Contains(vdsoUTF8)),
      FBullets(params.Bullets ? params.Bullets : &FOwnBullets) {}

void TVDHTMLWriterBase::Write(std::string_view s) {
    WriteAnsiToStream(FStream, s);
}

void TVDHTMLWriterBase::WriteLine(std::string_view s) {
    WriteAnsiLineToStream(FStream, s);
}

TVDAnsiString TVDHTMLWriterBase::Encode(const rtl::UnicodeString &s) const {
    return UnicodeToHTMLEncoding(s, FUTF8, &FStyle);
}

void TVDHTMLWriterBase::WriteExtra(TVDHTMLSaveArea area) {
    const rtl::UnicodeString code = FData.GetExtraHTMLCode(area, FUseCSS);
    if (!code.empty()) {
        Write(Encode(code));
    }
}

void TVDHTMLWriterBase::WriteParaExtra(int32_t itemNo, bool paraStart) {
    Write(FData.GetParaHTMLCode2(&FData, itemNo, paraStart, FUseCSS, FParams.Options, &FStyle));
}

const TVDHTMLAnchors *TVDHTMLWriterBase::Anchors() {
    if (FParams.Anchors) {
        return FParams.Anchors;
    }
    if (!FOwnAnchors) {
        // The same choice of prefix as in WriteCheckpoint; the two must stay alike, since one
        // names the link targets and the other is passed along when they are written. CPPrefix
        // counts only with CSS: "cp" gives cp0, cp1 and so on there, and is ignored by the plain
        // writer.
        const rtl::UnicodeString prefix =
            FUseCSS && !FParams.CPPrefix.empty() ? FParams.CPPrefix : u"ViziVoduCheckpoint";
        FOwnAnchors = std::make_unique<TVDHTMLAnchors>(
            FData, prefix, FParams.Options.Contains(vdsoUseCheckpointsNames));
    }
    return FOwnAnchors.get();
}

void TVDHTMLWriterBase::WriteCheckpoint(const TVDCPInfo *checkpoint, bool lineBefore) {
    if (!checkpoint) {
        return;
    }
    const rtl::UnicodeString prefix =
        FUseCSS && !FParams.CPPrefix.empty() ? FParams.CPPrefix : u"ViziVoduCheckpoint";
    FData.WriteHTMLCheckpoint(FStream, checkpoint, FParams.Options, lineBefore, prefix, FCPCount,
                              Anchors());
}

TVDAnsiString TVDHTMLWriterBase::LinkOpenTag(int32_t itemNo, const TVDAnsiString &classAttr) {
    return FData.GetItem(itemNo)->GetBoolValueEx(vdbpJump, &FStyle)
               ? FData.GetHTMLLinkOpenTag(itemNo, classAttr, FParams.Options, Anchors())
               : TVDAnsiString();
}

TVDHTMLSaveArgs TVDHTMLWriterBase::ItemArgs() {
    TVDHTMLSaveArgs args;
    args.Path = FParams.Path;
    args.ImgSavePrefix = FParams.ImagesPrefix;
    args.ImgSaveNo = FParams.ImgSaveNo;
    // The colour behind an item comes from a different parameter in each writer: CurrentFileColor
    // with CSS, Color without.
    args.CurrentFileColor = FUseCSS ? FParams.CurrentFileColor : FParams.Color;
    args.SaveOptions = FParams.Options;
    args.UseCSS = FUseCSS;
    args.Bullets = FBullets;
    args.ListBullets = FUseCSS ? FParams.ListBullets : nullptr;
    args.Anchors = Anchors();
    return args;
}

void TVDHTMLWriterBase::SaveNonTextItem(int32_t itemNo) {
    TVDRawByteString text;
    // When the application supplies the text, the item's own SaveToHTML is not called and the
    // picture counter stays as it was. For a UTF-8 export the bytes returned are raw UTF-16 and
    // need converting; otherwise they are written as they come.
    if (FData.SaveItemToFile(FParams.Path, &FData, itemNo, vdsfHTML, FUTF8, text)) {
        Write(FUTF8 ? rtl::Utf16ToUtf8(RawUnicodeToString(text)) : text);
        return;
    }
    TVDHTMLSaveArgs args = ItemArgs();
    TCustomVDItemInfo *item = FData.GetItem(itemNo);
    item->SaveToHTML(FStream, &FData, itemNo, item->ItemText, args);
    // args is a copy, so the counter must be taken back, or the next picture would start from a
    // number already used.
    FParams.ImgSaveNo = args.ImgSaveNo;
}

void TVDHTMLWriterBase::CloseLists() {
    if (FPrevMarker) {
        FPrevMarker->HTMLOpenOrCloseTags(FStream, FPrevMarker->Level, -1, FStyle, FParams.Options,
                                         FUseCSS, FParams.ListBullets,
                                         FData.GetParaBiDiMode(FPrevMarker->ParaNo));
        // Forgetting the marker makes a second call write nothing, so the closing tags cannot come
        // out twice.
        FPrevMarker = nullptr;
    }
}

bool TVDHTMLWriterBase::NestsInOpenItem(const TCustomVDItemInfo &item) const {
    if (!FPrevMarker || item.StyleNo != StyleNoListMarker ||
        FParams.Options.Contains(vdsoMarkersAsText)) {
        return false;
    }
    // The StyleNo test above is what allows this cast; keep it first.
    const auto &marker = static_cast<const TVDMarkerItemInfo &>(item);
    // With level 0 of a list open, a level 1 marker of the same list nests; another level 0
    // marker, or one of a different list, does not.
    return marker.GetLevelInfo(&FStyle) && marker.ListNo == FPrevMarker->ListNo &&
           marker.Level > FPrevMarker->Level;
}

// A paragraph of a "heading N" template is a heading as one of outline level N is; HTML has
// six levels.
bool TVDHTMLWriterBase::IsHeading(int32_t paraNo, int32_t &level) const {
    const TParaInfo &para = FStyle.GetParaStyles().GetItem(paraNo);
    // level is set even when the result is false: outline level 7 gives false with level 7.
    level = HeadingLevelOfPara(FStyle, para, FData.UseStyleTemplates());
    return level >= 1 && level <= 6;
}

void TVDHTMLWriterBase::SaveAllNotes() {
    // Notes are exported through the same writers, so this test keeps a note's own export from
    // starting notes sections inside itself.
    if (!FData.GetFlags().Contains(vdflRoot) || dynamic_cast<TVDNoteData *>(&FData)) {
        return;
    }
    SaveNotes(&TVDFootnoteItemInfo::ClassInfo, -1);
    SaveNotes(&TVDEndnoteItemInfo::ClassInfo, -1);
    SaveNotes(&TVDSidenoteItemInfo::ClassInfo, StyleNoSidenote);
}

void TVDHTMLWriterBase::SaveNotes(TVDItemClass noteClass, int32_t styleFilter) {
    auto next = [&](const TCustomVDNoteItemInfo *note) {
        do {
            note = FindNextNote(&FData, note, noteClass, true);
        } while (note && styleFilter >= 0 && note->StyleNo != styleFilter);
        return const_cast<TCustomVDNoteItemInfo *>(note);
    };
    TCustomVDNoteItemInfo *note = next(nullptr);
    if (!note) {
        return;
    }
    const TVDAnsiString color = ColorToHTMLStrAnsi(0xC0C0C0, false);
    const bool css = FUseCSS || FParams.Options.Contains(vdsoForceNonTextCSS);
    // Written once, ahead of the first note; the early return above means a class without notes
    // leaves no rule.
    WriteLine(
        "<hr " + GetHTMLBoolAttr("noshade", FParams.Options) + " " +
        (css ? "style= \"color: " + color + "; border-width: 0px\"" : "color=\"" + color + "\"") +
        " width=\"30%\" align=\"left\" size=\"2\" " + GetXHTMLTagEnd(FParams.Options) + ">");
    for (; note; note = next(note)) {
        Write("<a name=\"" + Encode(note->GetHTMLAnchorName(&FData)) + "\"></a>");
        // A fresh copy for each note keeps the changes below out of the main document's
        // parameters; just the picture counter is copied back at the end.
        TVDHTMLSaveParams sub = FParams;
        // The note takes the names of the whole file, so its links reach checkpoints outside it
        // and its numbers do not begin at 0 again.
        sub.Anchors = Anchors();
        sub.Title.clear();
        sub.LeftMargin = sub.TopMargin = sub.RightMargin = sub.BottomMargin = 0;
        sub.Background = nullptr;
        // Besides sharing saved pictures, a list given here marks the document as written inside
        // another, which keeps WriteItemsWithProgress from starting a second progress report.
        sub.Bullets = FBullets;
        // Of the parts in WriteHTMLParts a note needs just Content: the middle option shuts out
        // Head and End, while a first or last option carried over from the caller would shut out
        // Content too.
        sub.Options.Exclude(vdsoFirstOnly);
        sub.Options.Exclude(vdsoLastOnly);
        sub.Options.Include(vdsoMiddleOnly);
        const bool ok = FUseCSS ? note->GetDocument().SaveHTMLToStreamEx(FStream, sub)
                                : note->GetDocument().SaveHTMLToStream(FStream, sub);
        if (!ok) {
            // The nested save reports failure by its result; raising it here stops the outer
            // export from going on after a partly written note.
            throw EViziVoduError(u"HTML export of a note failed");
        }
        FParams.ImgSaveNo = sub.ImgSaveNo;
    }
}

} // namespace vizivodu
