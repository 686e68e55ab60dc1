// The RTF writer of a document: SaveRTF, SaveRTFToStream and the item loop (line and paragraph
// starts, bookmarks, hyperlink fields, text runs and the items' own RTF).
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDDocParams_p.h"

#include "vizivodu/base/VDFuncs_URL.h"
#include "vizivodu/base/VDWriteFailure.h"
#include "vizivodu/base/VDWriterBudget.h"
#include "vizivodu/document/VDJumpPoints.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSaveProgress.h"
#include "vizivodu/formats/common/VDFuncs_RTF.h"
#include "vizivodu/formats/rtf/write/VDRTFWriter_p.h"
#include "vizivodu/formats/vdf/VDFHelpers.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Templates.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SafeSave.h"

#include <optional>

namespace vizivodu {

using namespace docparams;

void RTFWrite(rtl::TStream &stream, std::string_view s) {
    if (!s.empty()) {
        stream.WriteBuffer(s.data(), static_cast<int32_t>(s.size()));
    }
}

void RTFWriteLine(rtl::TStream &stream, std::string_view s) {
    RTFWrite(stream, s);
    RTFWrite(stream, "\r\n");
}

std::string RTFHiddenGroup(std::string_view code) {
    const char c = code.empty() ? '}' : code.front();
    const bool continuesWord = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                               (c >= '0' && c <= '9') || c == '-' || c == ' ';
    std::string group = continuesWord ? "{\\v " : "{\\v";
    group += code;
    return group + "}";
}

TVDRTFDocWriter::TVDRTFDocWriter(TCustomVDData &data, rtl::TStream &stream,
                                 TVDRTFSavingData &savingData, int32_t level, TVDRTFDocType docType,
                                 bool hiddenParent)
    : FData(data), FStream(stream), FSaving(savingData), FStyle(*data.GetVDStyle()), FLevel(level),
      FDocType(docType), FHiddenParent(hiddenParent),
      FDuplicateUnicode(data.GetRTFOptions().Contains(vdrtfDuplicateUnicode)) {}

void TVDRTFDocWriter::WriteExtra(TVDRTFSaveArea area, const void *obj, int32_t index1,
                                 int32_t index2, bool inStyleSheet) {
    RTFWrite(FStream, FData.GetExtraRTFCode(area, obj, index1, index2, inStyleSheet));
}

void TVDRTFDocWriter::WriteBookmark(const rtl::UnicodeString &name) {
    const AnsiString s =
        UnicodeToRTF(MakeBookmarkName(name), FStyle.GetDefCodePage(), FDuplicateUnicode);
    RTFWrite(FStream, "{\\*\\bkmkstart " + s + "}{\\*\\bkmkend " + s + "}");
    ++FBookmarkCount;
}

void TVDRTFDocWriter::WriteEndBookmark(const rtl::UnicodeString &name) {
    if (!name.empty()) {
        WriteBookmark(name);
        return;
    }
    const std::string made = "ViziVoduCheckpoint" + std::to_string(FBookmarkCount);
    WriteBookmark(rtl::UnicodeString(made.begin(), made.end()));
}

TCustomVDItemInfo *TVDRTFDocWriter::ParaMarker(int32_t firstParaItemNo) {
    TCustomVDItemInfo *item = FData.GetItem(firstParaItemNo);
    return item->StyleNo == StyleNoListMarker ? item : nullptr;
}

namespace {

const TVDListLevel *MarkerLevel(TCustomVDItemInfo *marker, const TVDStyle &style) {
    return marker ? static_cast<TVDMarkerItemInfo *>(marker)->GetLevelInfo(&style) : nullptr;
}

} // namespace

bool TVDRTFDocWriter::KeepsOffNormalTabs(const TParaInfo &para, TVDStyleLength minTab) {
    const TVDStyleTemplate *normal = FStyle.GetStyleTemplates().GetNormalStyleTemplate();
    if (!normal || para.GetStyleTemplateId() != normal->GetId()) {
        return false;
    }
    const TVDTabInfos &tabs = para.GetTabs();
    for (int32_t i = 0; i < tabs.GetCount(); ++i) {
        if (tabs.GetItem(i).GetPosition() >= minTab) {
            return false;
        }
    }
    if (!FNormalGivesTabs) {
        TParaInfo shown(nullptr);
        TVDStyleTemplate::ApplyToParaStyle(normal, shown);
        FNormalGivesTabs = shown.GetTabs().GetCount() > 0;
    }
    return *FNormalGivesTabs;
}

const AnsiString &TVDRTFDocWriter::EntryOffWords(const TVDStyleTemplate &templ, int32_t index) {
    const auto found = FEntryOffWords.find(index);
    if (found != FEntryOffWords.end()) {
        return found->second;
    }
    TParaInfo shown(nullptr);
    TVDStyleTemplate::ApplyToParaStyle(&templ, shown);
    return FEntryOffWords[index] =
               ParaOffWords(shown, FStyle.GetParaStyles().GetItem(index), *FSaving.RTFTables);
}

void TVDRTFDocWriter::WriteParaFormatting(int32_t index, TCustomVDItemInfo *marker,
                                          bool inStyleSheet) {
    const TParaInfos &paras = FStyle.GetParaStyles();
    const int32_t styleIndex = index >= 0 && index < paras.GetCount() ? index : 0;
    const TParaInfo &para = paras.GetItem(styleIndex);
    const TVDListLevel *level = MarkerLevel(marker, FStyle);
    // Stops left of a list's text are not written: they would take the tab after its number.
    const TVDStyleLength minTab = level ? level->GetFirstIndent() + level->GetLeftIndent() : 0;
    // The template whose style sheet entry the paragraph names.
    const TVDStyleTemplate *entry = nullptr;
    if (!inStyleSheet) {
        if (FData.UseStyleTemplates()) {
            const int32_t number =
                index >= 0 && index < paras.GetCount() && !KeepsOffNormalTabs(para, minTab)
                    ? TemplateStyleSheetIndex(para.GetStyleTemplateId(), false)
                    : -1;
            if (number >= 0) {
                RTFWrite(FStream, "\\s" + std::to_string(number));
                entry = FStyle.GetStyleTemplates().FindItemById(
                    paras.GetItem(index).GetStyleTemplateId());
            }
        } else if (FData.GetRTFOptions().Contains(vdrtfSaveStyleSheet) && index >= 0 &&
                   index < paras.GetCount() && paras.GetItem(index).GetStandard()) {
            RTFWrite(FStream, "\\s" + std::to_string(index));
        }
        FLastParaStyle = index;
        // The character formatting is reset before the paragraph's own words, not after them: a
        // "\plain" between "\intbl" or "\ls" and the text made pandoc lose the table and the
        // list (tables read as staircases of nested ones). After the style's number it also drops
        // the character formatting a reader takes from the style, as the runs state their own.
        RTFWrite(FStream, "\\plain");
        FLastTextStyle = -1;
        FCharsReset = true;
        FCharsHidden = false;
    }
    AnsiString fili;
    // A list's indent lies where its lines start: at the right side of a right-to-left paragraph
    // (as the layout puts it and readers take it), whose left keeps the paragraph's own.
    const bool rtl = level && FData.GetParaBiDiMode(styleIndex) == vdbdRightToLeft;
    if (level) {
        const TVDStyleLength left = rtl ? para.GetLeftIndent() : level->GetLeftIndent();
        fili =
            "\\li" + std::to_string(FStyle.GetAsTwips(left)) + "\\fi" +
            std::to_string(FStyle.GetAsTwips(level->GetMarkerIndent() - level->GetLeftIndent())) +
            "\\jclisttab\\tx" + std::to_string(FStyle.GetAsTwips(minTab));
    }
    if (!inStyleSheet) {
        FLastListLevel = level;
    }
    if (rtl) {
        TParaInfo rightToLeft(nullptr);
        rightToLeft.Assign(para);
        rightToLeft.SetRightIndent(level->GetLeftIndent());
        rightToLeft.SaveRTFToStream(FStream, FSaving.RTFTables.get(), minTab, fili, FStyle);
    } else {
        para.SaveRTFToStream(FStream, FSaving.RTFTables.get(), minTab, fili, FStyle);
    }
    if (entry) {
        RTFWrite(FStream, EntryOffWords(*entry, styleIndex));
    }
    if (!inStyleSheet) {
        RTFWrite(FStream, FLevel == 1 ? "\\intbl" : "\\itap" + std::to_string(FLevel));
        FPageBreakInForce = FSaving.SavePageBreakBeforePara;
        if (FSaving.SavePageBreakBeforePara) {
            RTFWrite(FStream, "\\pagebb");
            FSaving.SavePageBreakBeforePara = false;
        }
    }
    if (index >= 0) {
        WriteExtra(vd_rtfs_ParaStyle, &paras.GetItem(styleIndex), index, -1, inStyleSheet);
    }
    RTFWrite(FStream, " ");
}

void TVDRTFDocWriter::WriteCharFormatting(int32_t index, bool inStyleSheet,
                                          TVDBiDiMode paraDirection) {
    const TFontInfos &texts = FStyle.GetTextStyles();
    if (!inStyleSheet) {
        if (FData.UseStyleTemplates()) {
            const int32_t number =
                index >= 0 && index < texts.GetCount()
                    ? TemplateStyleSheetIndex(texts.GetItem(index).GetStyleTemplateId(), true)
                    : -1;
            if (number >= 0) {
                RTFWrite(FStream, "\\cs" + std::to_string(number));
            }
        } else if (FData.GetRTFOptions().Contains(vdrtfSaveStyleSheet) && index >= 0 &&
                   index < texts.GetCount() && texts.GetItem(index).GetStandard()) {
            RTFWrite(FStream, "\\cs" + std::to_string(index + FStyle.GetParaStyles().GetCount()));
        }
        FLastTextStyle = index;
    }
    const int32_t styleIndex = index >= 0 && index < texts.GetCount() ? index : 0;
    const TFontInfo &style = texts.GetItem(styleIndex);
    if (index >= 0 && FSaving.StyleToFont && styleIndex < FSaving.StyleToFont->GetCount()) {
        const std::string font = std::to_string(FSaving.StyleToFont->Get(styleIndex));
        RTFWrite(FStream, "\\f" + font + "\\af" + font);
    }
    // Text inside a hidden item is written as text of a hidden style, "\v" in its place: read
    // back, the text is hidden itself, and it wrote other RTF on the next way.
    std::optional<TFontInfo> hidden;
    if (FHiddenParent && !style.GetOptions().Contains(vdteoHidden)) {
        hidden.emplace(nullptr);
        hidden->Assign(style);
        hidden->SetOptions(style.GetOptions() + TVDTextOptions{vdteoHidden});
    }
    (hidden ? *hidden : style)
        .SaveRTFToStream(FStream, FSaving.StyleToFont.get(), FSaving.RTFTables.get(), FStyle,
                         false);
    // A run without a direction of its own takes its paragraph's.
    const bool own = style.GetBiDiMode() != vdbdUnspecified;
    const TVDBiDiMode direction = own ? style.GetBiDiMode() : paraDirection;
    if (direction == vdbdRightToLeft) {
        // The style's own "\\rtlch" came with its associated words, but for the font.
        RTFWrite(FStream, own ? AssociatedFontWord(index) : RightToLeftWords(index));
    } else if (!own && direction == vdbdLeftToRight) {
        RTFWrite(FStream, "\\ltrch");
    }
    if (direction != vdbdUnspecified && !inStyleSheet) {
        FDirectionWritten = true;
    }
    WriteExtra(vd_rtfs_TextStyle, &style, index, -1, inStyleSheet);
    // The blank after the formatting ends it: one more would be text.
    RTFWrite(FStream, " ");
}

std::string TVDRTFDocWriter::AssociatedFontWord(int32_t styleNo) const {
    if (styleNo < 0 || !FSaving.StyleToFont || styleNo >= FSaving.StyleToFont->GetCount()) {
        return {};
    }
    return "\\af" + std::to_string(FSaving.StyleToFont->Get(styleNo));
}

std::string TVDRTFDocWriter::RightToLeftWords(int32_t styleNo) const {
    const TFontInfos &texts = FStyle.GetTextStyles();
    const int32_t styleIndex = styleNo >= 0 && styleNo < texts.GetCount() ? styleNo : 0;
    return "\\rtlch" + RTFAssociatedWords(texts.GetItem(styleIndex)) + AssociatedFontWord(styleNo);
}

// ---- The item loop ----

namespace {

bool IsNonEmptyText(const TCustomVDItemInfo &item) {
    return item.IsText() && !item.ItemText.empty();
}

} // namespace

void TVDRTFDocWriter::WriteMarkerBeforeRange(int32_t startItemNo, int32_t startOffs) {
    const int32_t first = FData.GetFirstParaItem(startItemNo);
    if (first < 0 || !ParaMarker(first)) {
        return;
    }
    if (first < startItemNo || startOffs >= FData.GetOffsAfterItem(first)) {
        WriteItem(first, 0, 0, -1);
    }
}

void TVDRTFDocWriter::WriteItems(int32_t startItemNo, int32_t startOffs, int32_t endItemNo,
                                 int32_t endOffs, bool selectionOnly, TVDSaveProgress &progress) {
    const bool single = startItemNo == endItemNo;
    int32_t prev = -1;
    for (int32_t i = startItemNo; i <= endItemNo; ++i) {
        progress.Step(i);
        TCustomVDItemInfo &item = *FData.GetItem(i);
        if (!single && i == startItemNo && startOffs >= FData.GetOffsAfterItem(i) &&
            (!item.IsText() || IsNonEmptyText(item))) {
            continue;
        }
        if (!single && i == endItemNo &&
            ((!item.IsText() && endOffs <= 0) || (IsNonEmptyText(item) && endOffs <= 1))) {
            if (selectionOnly && item.ParaStart(false) && !FFirstWritten) {
                RTFWrite(FStream, "\\par");
            }
            continue;
        }
        const int32_t from = i == startItemNo ? startOffs : 0;
        const int32_t to = i == endItemNo ? endOffs : 0;
        WriteItem(i, from, to, prev);
        prev = i;
    }
}

void TVDRTFDocWriter::WriteLineStart(int32_t itemNo, TCustomVDItemInfo &item, int32_t prevItemNo) {
    RTFWrite(FStream, "\r\n");
    if (item.GetBoolValue(vdbpFullWidth) && item.GetPageBreakBefore()) {
        RTFWrite(FStream, "\\page ");
        if (prevItemNo >= 0 && item.StyleNo == StyleNoTable &&
            FData.GetItem(prevItemNo)->StyleNo == StyleNoTable) {
            RTFWrite(FStream, "\\par ");
        }
        return;
    }
    if (item.GetBR()) {
        RTFWrite(FStream, "\\line ");
        return;
    }
    if (FData.State.Contains(vdstRTFSkipPar)) {
        // A table just written ended its own paragraph.
        FData.State.Exclude(vdstRTFSkipPar);
    } else if (!FFirstWritten) {
        RTFWrite(FStream, "\\par ");
        if (prevItemNo >= 0 && ParaMarker(FirstParaItem(prevItemNo))) {
            RTFWrite(FStream, "\\plain");
            FLastTextStyle = -1;
        }
    }
    // A paragraph that starts a page says so in its formatting (\pagebb), as LibreOffice writes
    // it: a "\page" before the formatting broke the page in the paragraph before, whose list
    // LibreOffice then gave to this one.
    const bool pageBreak = !item.GetBoolValue(vdbpFullWidth) && item.GetPageBreakBefore();
    FSaving.SavePageBreakBeforePara = FSaving.SavePageBreakBeforePara || pageBreak;
    TCustomVDItemInfo *marker = ParaMarker(itemNo);
    const TVDListLevel *level = MarkerLevel(marker, FStyle);
    // A paragraph whose marker or first words need their character formatting reset states its
    // paragraph formatting again after the reset (see WriteParaFormatting).
    const bool resetChars =
        marker || (item.IsText() && FData.GetActualStyle(item) != FLastTextStyle);
    if (item.ParaNo != FLastParaStyle || (level && level != FLastListLevel) ||
        (!level && FLastListLevel) || resetChars || pageBreak || FPageBreakInForce) {
        RTFWrite(FStream, "\\pard");
        WriteParaFormatting(item.ParaNo, marker, false);
    }
}

void TVDRTFDocWriter::WriteHyperlinkStart(int32_t itemNo, TCustomVDItemInfo &item,
                                          bool &fieldOpen) {
    rtl::UnicodeString target;
    rtl::UnicodeString extras;
    FData.WriteHyperlink(JumpPointId(FData.FFirstJumpNo, item.JumpID), &FData, itemNo, vdsfRTF,
                         target, extras);
    rtl::UnicodeString bookmark;
    SplitHyperlinkTarget(target, bookmark);
    if (target.empty()) {
        // A place in this document: the name its bookmark is written under.
        bookmark = MakeBookmarkName(bookmark);
    } else if (!FData.GetOptions().Contains(vdoPercentEncodedURL)) {
        target = PercentEncodeURL(target);
        bookmark = PercentEncodeURL(bookmark);
    }
    const TVDCodePage cp = FStyle.GetDefCodePage();
    AnsiString arg;
    if (!target.empty()) {
        arg = "\"" + UnicodeToRTFFieldArg(target, cp, FDuplicateUnicode) + "\"";
    }
    if (!bookmark.empty()) {
        arg += " \\\\l \"" + UnicodeToRTFFieldArg(bookmark, cp, FDuplicateUnicode) + "\"";
    }
    if (arg.empty()) {
        return;
    }
    if (!extras.empty()) {
        arg += " " + UnicodeToRTF(extras, cp, FDuplicateUnicode);
    }
    // The instruction in a group of its own: pandoc reads no other form of the field (and drops
    // its text); LibreOffice and Word read both.
    RTFWrite(FStream, "{\\field{\\*\\fldinst{HYPERLINK " + arg + "}}{\\fldrslt ");
    fieldOpen = true;
}

int32_t TVDRTFDocWriter::ActualAssociatedStyle(TCustomVDItemInfo &item) {
    const int32_t styleNo = item.GetAssociatedTextStyleNo();
    const int32_t actual = FData.GetActualStyleEx(styleNo, item.ParaNo);
    if (actual != styleNo && styleNo != StyleNoParaDefault) {
        FData.ModifyStyleNoByTemplate(item, actual);
    }
    return actual;
}

// Notes stand in the main text only, boxes in it and in headers and footers, a note's reference
// mark in notes and sidenotes: elsewhere they write nothing, and their formatting and link
// written before them came back as a text style of nothing.
bool TVDRTFDocWriter::LeftOut(const TCustomVDItemInfo &item) const {
    switch (item.StyleNo) {
    case StyleNoFootnote:
    case StyleNoEndnote:
        return FDocType != vdrtfdtMain;
    case StyleNoSidenote:
    case StyleNoTextBox:
        return FDocType != vdrtfdtMain && FDocType != vdrtfdtHeaderFooter;
    case StyleNoNoteReference:
        return FDocType != vdrtfdtNote && FDocType != vdrtfdtSidenote;
    default:
        return false;
    }
}

void TVDRTFDocWriter::WriteItem(int32_t itemNo, int32_t fromOffs, int32_t toOffs,
                                int32_t prevItemNo) {
    TCustomVDItemInfo &item = *FData.GetItem(itemNo);
    if (!item.GetSameAsPrev()) {
        WriteLineStart(itemNo, item, prevItemNo);
    }
    FFirstWritten = false;
    const bool bookmark = item.Checkpoint && !item.Checkpoint->Name.empty();
    // A list paragraph's bookmark follows its number: LibreOffice applies no list to a paragraph
    // whose bookmark stands before "{\\listtext".
    const bool bookmarkAfter = bookmark && item.StyleNo == StyleNoListMarker;
    if (bookmark && !bookmarkAfter) {
        WriteBookmark(item.Checkpoint->Name);
    }
    if (LeftOut(item)) {
        return;
    }
    int32_t styleNo = item.IsText() ? item.StyleNo : item.GetAssociatedTextStyleNo();
    bool textLike = false;
    if (styleNo >= 0 || item.IsText()) {
        // A non-text item's own style number says nothing of its text: its associated style
        // is resolved instead, or labels would be written in the text style before them.
        styleNo = item.IsText() ? FData.GetActualStyle(item) : ActualAssociatedStyle(item);
        const TFontInfos &texts = FStyle.GetTextStyles();
        if (styleNo >= 0 && styleNo < texts.GetCount()) {
            TVDTextOptions code =
                texts.GetItem(styleNo).GetOptions() *
                TVDTextOptions{vdteoHTMLCode, vdteoRTFCode, vdteoDocXCode, vdteoDocXInRunCode};
            textLike = code.Empty() || code == TVDTextOptions{vdteoRTFCode};
        }
    }
    const bool ownGroup = textLike && InGroupOfItsOwn(item);
    bool fieldOpen = false;
    bool styleWritten = false;
    if (item.GetBoolValueEx(vdbpJump, &FStyle)) {
        // A link's formatting stands before its field: pandoc ends a link at a "\plain" inside
        // the field's result, and showed the words as plain text.
        styleWritten = textLike && !ownGroup && WriteTextStyle(styleNo, itemNo);
        WriteHyperlinkStart(itemNo, item, fieldOpen);
    }
    const bool charsHidden = FCharsHidden; // what the hyperlink's group ends with
    if (ownGroup) {
        WriteTextLikeInGroup(itemNo, item, styleNo);
    } else if (textLike) {
        WriteTextLike(itemNo, item, styleNo, fromOffs, toOffs, styleWritten);
    } else {
        WriteOther(itemNo, item);
    }
    if (bookmarkAfter) {
        WriteBookmark(item.Checkpoint->Name);
    }
    if (fieldOpen) {
        // The formatting before the field stands again; a direction written inside it does not.
        RTFWrite(FStream, "}}");
        FLastDirPara = -1;
        FCharsHidden = charsHidden;
        if (styleWritten) {
            EndSuperscript(styleNo);
        }
    }
}

int32_t TVDRTFDocWriter::FirstParaItem(int32_t itemNo) {
    if (FParaScanItem < 0 || itemNo < FParaScanItem) {
        FParaScanFirst = FData.GetFirstParaItem(itemNo);
    } else {
        for (int32_t i = FParaScanItem + 1; i <= itemNo; ++i) {
            if (FData.IsParaStart(i)) {
                FParaScanFirst = i;
            }
        }
    }
    FParaScanItem = itemNo;
    return FParaScanFirst;
}

void TVDRTFDocWriter::WriteDirection(int32_t itemNo, int32_t styleNo, bool styleChanged) {
    const int32_t para = FirstParaItem(itemNo);
    // A style just written wrote the direction with it.
    if (styleChanged || para == FLastDirPara) {
        FLastDirPara = para;
        return;
    }
    const TVDBiDiMode paraMode = FData.GetParaBiDiMode(FData.GetItem(itemNo)->ParaNo);
    if (FLastDirPara >= 0 &&
        FData.GetParaBiDiMode(FData.GetItem(FLastDirPara)->ParaNo) == paraMode) {
        FLastDirPara = para;
        return;
    }
    if (FStyle.GetTextStyles().GetItem(styleNo).GetBiDiMode() == vdbdUnspecified) {
        if (paraMode == vdbdLeftToRight || (paraMode == vdbdUnspecified && FDirectionWritten)) {
            RTFWrite(FStream, "\\ltrch ");
            FDirectionWritten = true;
        } else if (paraMode == vdbdRightToLeft) {
            RTFWrite(FStream, RightToLeftWords(styleNo) + " ");
            FDirectionWritten = true;
        }
    }
    FLastDirPara = para;
}

bool TVDRTFDocWriter::WrittenByApplication(int32_t itemNo) {
    TVDRawByteString text;
    if (!FData.SaveItemToFile(FSaving.Path, &FData, itemNo, vdsfRTF, false, text)) {
        return false;
    }
    RTFWrite(FStream, text);
    return true;
}

bool TVDRTFDocWriter::WriteTextStyle(int32_t styleNo, int32_t itemNo) {
    if (styleNo == FLastTextStyle) {
        return false;
    }
    if (!FCharsReset) {
        RTFWrite(FStream, "\\plain ");
    }
    WriteCharFormatting(styleNo, false, FData.GetParaBiDiMode(FData.GetItem(itemNo)->ParaNo));
    FCharsHidden = FStyle.GetTextStyles().GetItem(styleNo).GetOptions().Contains(vdteoHidden);
    FLastDirPara = FirstParaItem(itemNo);
    FCharsReset = false;
    return true;
}

void TVDRTFDocWriter::WriteTextLike(int32_t itemNo, TCustomVDItemInfo &item, int32_t styleNo,
                                    int32_t fromOffs, int32_t toOffs, bool styleWritten) {
    const bool styleChanged = WriteTextStyle(styleNo, itemNo) || styleWritten;
    FCharsReset = false;
    WriteDirection(itemNo, styleNo, styleChanged);
    if (WrittenByApplication(itemNo)) {
        return;
    }
    if (!item.IsText()) {
        item.SaveRTF(FStream, &FData, itemNo, FLevel, FSaving, FDocType, FHiddenParent);
        return;
    }
    const bool unicode = item.ItemOptions.Contains(vdioUnicode);
    const size_t unit = unicode ? 2 : 1;
    std::string_view text = item.ItemText;
    const size_t length = text.size() / unit;
    const size_t first = fromOffs > 1 ? std::min(size_t(fromOffs - 1), length) : 0;
    const size_t last = toOffs > 0 ? std::clamp(size_t(toOffs - 1), first, length) : length;
    text = text.substr(first * unit, (last - first) * unit);
    const bool rtfCode =
        FStyle.GetTextStyles().GetItem(styleNo).GetOptions().Contains(vdteoRTFCode);
    if (unicode) {
        TVDRTFUnicodeOptions options;
        options.FallbackFlag = FDuplicateUnicode;
        options.NoEscape = rtfCode;
        WriteUnicodeAsRTF(FStream, text, FData.GetStyleCodePage(styleNo), options);
    } else {
        RTFWrite(FStream, EscapeRTFAnsi(text, rtfCode, true, false, false));
    }
    // An empty run is an empty paragraph, which takes the properties its end stands under.
    if (!text.empty()) {
        EndSuperscript(styleNo);
    }
}

// LibreOffice (7.4) loses the text after a superscript that a "\plain" or "\par" ends: the run
// ends it itself.
void TVDRTFDocWriter::EndSuperscript(int32_t styleNo) {
    if (FStyle.GetTextStyles().GetItem(styleNo).GetSubSuperScriptType() == vdsssSuperScript) {
        RTFWrite(FStream, "\\nosupersub ");
        FLastTextStyle = -1;
    }
}

bool TVDRTFDocWriter::InGroupOfItsOwn(TCustomVDItemInfo &item) const {
    const auto *note = ItemCast<TVDFootOrEndnoteItemInfo>(&item);
    return note && note->HasOwnMark() && FDocType == vdrtfdtMain;
}

// A note's own mark and the note in one group that states the mark's formatting: LibreOffice
// takes superscript text written before a note outside such a group for its mark, lost the words
// after the note up to the paragraph's end and showed words of later paragraphs there.
void TVDRTFDocWriter::WriteTextLikeInGroup(int32_t itemNo, TCustomVDItemInfo &item,
                                           int32_t styleNo) {
    const bool charsHidden = FCharsHidden;
    RTFWrite(FStream, "{");
    FLastTextStyle = -1;
    FCharsReset = false;
    WriteTextLike(itemNo, item, styleNo, 0, 0);
    RTFWrite(FStream, "}");
    FCharsHidden = charsHidden;
    FLastTextStyle = -1;
    FLastDirPara = -1;
}

void TVDRTFDocWriter::WriteOther(int32_t itemNo, TCustomVDItemInfo &item) {
    // An item that begins its paragraph stands where the paragraph's direction was just
    // written: turned around it, the direction was what readers gave the whole paragraph.
    const bool rtl = FLastParaStyle >= 0 &&
                     FData.GetParaBiDiMode(FLastParaStyle) == vdbdRightToLeft &&
                     !FData.IsParaStart(itemNo);
    if (rtl) {
        // The item's code follows: what the application writes for a control may be a word.
        RTFWrite(FStream, "\\ltrpar ");
    }
    if (FCharsHidden && !item.IsHiddenNonText() && !FHiddenParent) {
        RTFWrite(FStream, "\\v0 ");
        FCharsHidden = false;
    }
    if (!WrittenByApplication(itemNo)) {
        item.SaveRTF(FStream, &FData, itemNo, FLevel, FSaving, FDocType, FHiddenParent);
    }
    // A marker writes its number in a group of its own: the reset formatting still stands.
    FCharsReset = FCharsReset && item.StyleNo == StyleNoListMarker;
    if (item.StyleNo == StyleNoBreak) {
        // The break's "\\pard" has reset the paragraph formatting outside any group.
        FLastParaStyle = -1;
        FLastListLevel = nullptr;
    }
    if (rtl) {
        RTFWrite(FStream, "\\rtlpar");
    }
    FLastTextStyle = -1;
}

// ---- The document's entry points ----

bool TCustomVDData::SaveRTF(const rtl::UnicodeString &fileName, bool selectionOnly,
                            gfx::TColor color, TVDBackground *background) {
    return rtl::TrySaveFileSafely(fileName, [&](rtl::TStream &stream) {
        TVDRTFSavingData savingData;
        savingData.Path = rtl::ExtractFilePath(fileName);
        return SaveRTFToStream(stream, selectionOnly, 0, color, background, savingData, vdrtfdtMain,
                               true, false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    });
}

namespace {

void CreateSavingTables(TVDRTFSavingData &savingData) {
    savingData.RTFTables = std::make_unique<TVDRTFTables>();
    savingData.StyleToFont = std::make_unique<TVDIntegerList>();
    savingData.ListOverrideOffsetsList1 = std::make_unique<TVDIntegerList>();
    savingData.ListOverrideOffsetsList2 = std::make_unique<TVDIntegerList>();
}

void FreeSavingTables(TVDRTFSavingData &savingData) {
    savingData.RTFTables.reset();
    savingData.StyleToFont.reset();
    savingData.ListOverrideOffsetsList1.reset();
    savingData.ListOverrideOffsetsList2.reset();
}

} // namespace

bool TCustomVDData::SaveRTFToStream(rtl::TStream &stream, bool selectionOnly, int32_t level,
                                    gfx::TColor color, TVDBackground *background,
                                    TVDRTFSavingData &savingData, TVDRTFDocType docType,
                                    bool completeDocument, bool hiddenParent, TCustomVDData *header,
                                    TCustomVDData *footer, TCustomVDData *firstPageHeader,
                                    TCustomVDData *firstPageFooter, TCustomVDData *evenPagesHeader,
                                    TCustomVDData *evenPagesFooter) {
    const TVDWriterPictureBudget budget;
    if (!selectionOnly) {
        DoBeforeSaving();
    }
    if (selectionOnly) {
        if (TCustomVDData *chosen = GetChosenVDData()) {
            return chosen->SaveRTFToStream(stream, true, level, color, background, savingData,
                                           docType, true, hiddenParent, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr);
        }
    }
    if (ItemCount() == 0) {
        return true;
    }
    int32_t startItemNo = 0;
    int32_t startOffs = 0;
    int32_t endItemNo = -1;
    int32_t endOffs = 0;
    const TVDFSaveScope scope = GetVDFSaveScope(selectionOnly);
    GetRangeForSaving(scope, startItemNo, startOffs, endItemNo, endOffs);
    // A range that one item saves itself (cells selected in a table) has no RTF form here.
    if (GetItemSavingRange(scope) || startItemNo < 0 || endItemNo < startItemNo ||
        endItemNo >= ItemCount()) {
        return true;
    }
    const bool frame = level == 0 && completeDocument;
    bool result = true;
    TVDSaveProgress progress(*this, vdloRTFWrite);
    if (level == 0) {
        progress.Start(ItemCount());
    }
    try {
        if (frame) {
            CreateSavingTables(savingData);
        }
        // A table that ended an earlier save of this document must not eat a paragraph end.
        State.Exclude(vdstRTFSkipPar);
        TVDRTFDocWriter writer(*this, stream, savingData, level, docType, hiddenParent);
        if (frame) {
            TCustomVDData *const headers[6] = {header,          footer,          firstPageHeader,
                                               firstPageFooter, evenPagesHeader, evenPagesFooter};
            writer.WriteFrame(headers, color);
            if (selectionOnly) {
                writer.WriteMarkerBeforeRange(startItemNo, startOffs);
            }
        }
        writer.WriteItems(startItemNo, startOffs, endItemNo, endOffs, selectionOnly, progress);
        if (NotAddedCP) {
            writer.WriteEndBookmark(NotAddedCP->Name);
        }
        if (frame) {
            const bool toEnd = !selectionOnly || (endItemNo == ItemCount() - 1 &&
                                                  endOffs >= GetOffsAfterItem(endItemNo));
            // A table ends its own last paragraph: another paragraph end after it came back as
            // an empty paragraph in the table's paragraph style.
            const bool tableLast = GetItem(endItemNo)->StyleNo == StyleNoTable;
            RTFWrite(stream, toEnd && !tableLast ? "\\par}" : "}");
        } else if (level == 0 && GetItem(endItemNo)->StyleNo == StyleNoTable) {
            // A note's document ending with a table: the paragraph end that the note's group
            // gives reads as the one every note ends with, not in the table's paragraph
            // formatting (a border there made it a break).
            RTFWrite(stream, "\\pard");
        }
    } catch (const rtl::Exception &e) {
        NoteWriteFailure(e.Message());
        result = false;
    }
    if (frame) {
        FreeSavingTables(savingData);
    }
    return result;
}

namespace {

// A document-information destination ("title", "author", ...) holding s. A text with characters
// above U+007F goes with an 8-bit alternative in the system code page for readers without Unicode:
// "{\upr{\title 8-bit}{\*\ud{\title Unicode}}}", each alternative a destination of its own, as
// other programs read it (inside one destination, LibreOffice shows both texts); the Unicode form
// carries its own "\uc" counts, so it reads right whatever count the document has in force.
std::string RTFInfoText(const char *destination, const rtl::UnicodeString &s, bool saveAnsi) {
    const std::string open = std::string("{\\") + destination + " ";
    for (char16_t c : s) {
        if (c > 0x7F) {
            std::string text = "{\\upr" + open;
            text += EscapeRTFAnsi(RawUnicodeToAnsi(0, StringToRawUnicode(s)), false, false, false,
                                  false);
            text += "}{\\*\\ud" + open;
            text += UnicodeToRTF(s, 0, false);
            return text + "}}}";
        }
    }
    return open + UnicodeToRTFEx(s, 0, false, saveAnsi, false, false) + "}";
}

} // namespace

void TVDDocParameters::SaveToRTF(rtl::TStream &stream, bool saveAnsi) const {
    std::string out;
    if (Orientation == poLandscape) {
        out += "\\landscape";
    }
    auto twips = [this](TVDLength v) { return std::to_string(ToTwips(v)); };
    out += "\\paperw" + twips(PageWidth) + "\\paperh" + twips(PageHeight) + "\\margl" +
           twips(LeftMargin) + "\\margr" + twips(RightMargin) + "\\margt" + twips(TopMargin) +
           "\\margb" + twips(BottomMargin);
    if (Stored(HeaderY, kHeaderY)) {
        out += "\\headery" + twips(HeaderY);
    }
    if (Stored(FooterY, kHeaderY)) {
        out += "\\footery" + twips(FooterY);
    }
    switch (ZoomMode) {
    case vdzmFullPage:
        out += "\\viewzk1";
        break;
    case vdzmPageWidth:
        out += "\\viewzk2";
        break;
    default:
        out += "\\viewscale" + std::to_string(ZoomPercent) + "\\viewzk0";
        break;
    }
    if (FacingPages) {
        out += "\\facingp";
    }
    if (TitlePage) {
        out += "\\titlepg";
    }
    if (MirrorMargins) {
        out += "\\margmirror";
    }
    if (HTMLAutoSpacing) {
        out += "\\htmautsp";
    }
    if (HasOOXMLCoreProperties()) {
        out += "{\\info";
        if (!Author.empty()) {
            out += RTFInfoText("author", Author, saveAnsi);
        }
        if (!Title.empty()) {
            out += RTFInfoText("title", Title, saveAnsi);
        }
        if (!Comments.empty()) {
            out += RTFInfoText("doccomm", Comments, saveAnsi);
        }
        out += "}";
    }
    VDFWriteLine(stream, out);
}

} // namespace vizivodu
