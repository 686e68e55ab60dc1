// RTF to document: the reading settings, the parser's wiring, text runs into text and tab
// items, bookmarks, page breaks, hyperlinks, headers and footers and document parameters.
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/formats/rtf/build/VDRTFHyperlinks.h"
#include "vizivodu/formats/rtf/build/VDRTFProps_Tables.h"

#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/base/VDOptions.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/formats/common/VDFuncs_Symbol.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Templates.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StrUtils.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>
#include <utility>

namespace vizivodu {

void TVDRTFReaderProperties::Assign(const TVDRTFReaderProperties &source) {
    SetUnicodeMode(source.FUnicodeMode);
    SetTextStyleMode(source.FTextStyleMode);
    SetParaStyleMode(source.FParaStyleMode);
    SetIgnorePictures(source.FIgnorePictures);
    SetIgnoreNotes(source.FIgnoreNotes);
    SetIgnoreSequences(source.FIgnoreSequences);
    SetIgnoreTables(source.FIgnoreTables);
    SetIgnoreFields(source.FIgnoreFields);
    SetSkipHiddenText(source.FSkipHiddenText);
    SetParaStyleNo(source.FParaStyleNo);
    SetTextStyleNo(source.FTextStyleNo);
    SetUseHypertextStyles(source.FUseHypertextStyles);
    SetLineBreaksAsParagraphs(source.FLineBreaksAsParagraphs);
    SetExtractMetafileBitmaps(source.FExtractMetafileBitmaps);
    SetConvertHighlight(source.FConvertHighlight);
}

void TVDRTFReaderProperties::SetTextStyleNo(int32_t value) {
    if (value < 0) {
        throw rtl::Exception(u"Value must not be negative");
    }
    ChangeSetting(FTextStyleNo, value);
}

void TVDRTFReaderProperties::SetParaStyleNo(int32_t value) {
    if (value < 0) {
        throw rtl::Exception(u"Value must not be negative");
    }
    ChangeSetting(FParaStyleNo, value);
}

namespace {

std::unique_ptr<TVDRTFReader> MakeRTFReader() {
    return std::make_unique<TVDRTFReader>();
}

} // namespace

TVDRTFReaderProperties::TVDRTFReaderClass TVDRTFReaderProperties::GetVDRTFReaderClass() const {
    return MakeRTFReader;
}

void TVDRTFReaderProperties::SetHeader(TCustomVDData *vdData, TVDHFType headerType) {
    static constexpr size_t slot[] = {0, 4, 2};
    FHFData[slot[headerType]] = vdData;
}

void TVDRTFReaderProperties::SetFooter(TCustomVDData *vdData, TVDHFType footerType) {
    static constexpr size_t slot[] = {1, 5, 3};
    FHFData[slot[footerType]] = vdData;
}

bool TVDRTFReaderProperties::HasHeaderOrFooterVDData() const {
    for (TCustomVDData *d : FHFData) {
        if (d) {
            return true;
        }
    }
    return false;
}

TCustomVDData *TVDRTFReaderProperties::GetHFVDData(TVDRTFHeaderFooterType hfType) const {
    return hfType == rtf_hf_MainText ? nullptr : FHFData[size_t(hfType) - 1];
}

TVDRTFErrorCode TVDRTFReaderProperties::ReadFromFile(const rtl::UnicodeString &fileName,
                                                     TCustomVDData &vdData, bool insertMode) {
    std::unique_ptr<rtl::TFileStream> stream;
    try {
        stream =
            std::make_unique<rtl::TFileStream>(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
    } catch (const rtl::Exception &) {
        ErrorCode = rtf_ec_FileOpenError;
        ErrorOffset = -1;
        return ErrorCode;
    }
    return ReadFromStream(*stream, vdData, insertMode);
}

TVDRTFErrorCode TVDRTFReaderProperties::ReadFromStream(rtl::TStream &stream, TCustomVDData &vdData,
                                                       bool insertMode) {
    return Read(stream, vdData, insertMode, false, vdData.ItemCount());
}

TVDRTFErrorCode TVDRTFReaderProperties::InsertFromStreamEd(rtl::TStream &stream,
                                                           TCustomVDData &vdData, int32_t &index) {
    const TVDRTFErrorCode result = Read(stream, vdData, true, true, index);
    index = FOutcome.Index;
    return result;
}

namespace {

template <typename... T> std::tuple<T...> ValuesOf(std::tuple<T &...>);

} // namespace

// Each reading starts from empty state (PrepareReader sets what it reads by) and leaves the
// one before it as it was, with what the reading did kept for its caller.
class TVDRTFReaderProperties::TReadingScope {
public:
    explicit TReadingScope(TVDRTFReaderProperties &owner) : FOwner(owner) { Swap(); }
    ~TReadingScope() {
        FOwner.FOutcome = {FOwner.FIndex, FOwner.FNonFirstItemsAdded,
                           FOwner.FFailedBecauseOfProtect, FOwner.FFullReformat,
                           FOwner.FFirstAddedTextStyle};
        Swap();
    }
    TReadingScope(const TReadingScope &) = delete;
    TReadingScope &operator=(const TReadingScope &) = delete;

private:
    void Swap() {
        auto live = FOwner.ReadingState();
        [&]<size_t... I>(std::index_sequence<I...>) {
            using std::swap;
            (swap(std::get<I>(live), std::get<I>(FSaved)), ...);
        }
        (std::make_index_sequence<std::tuple_size_v<decltype(FSaved)>>{});
    }
    TVDRTFReaderProperties &FOwner;
    decltype(ValuesOf(std::declval<TVDRTFReaderProperties &>().ReadingState())) FSaved{};
};

TVDRTFErrorCode TVDRTFReaderProperties::Read(rtl::TStream &stream, TCustomVDData &vdData,
                                             bool insertMode, bool editFlag, int32_t index) {
    const TReadingScope scope(*this);
    FVDData = &vdData;
    FReader = GetVDRTFReaderClass()();
    ErrorOffset = -1;
    FEditFlag = editFlag;
    FInsertFlag = insertMode || vdData.ItemCount() > 0 || !vdData.GetFlags().Contains(vdflRoot);
    FInsertPoint = std::clamp(index, 0, vdData.ItemCount());
    FIndex = -1;
    const TVDStyle *sheet = vdData.GetVDStyle();
    FFirstAddedTextStyle = FInsertFlag || !sheet ? -1 : sheet->GetTextStyles().GetCount();
    TVDRTFErrorCode result = rtf_ec_Exception;
    bool prepared = false;
    try {
        PrepareReader();
        prepared = true;
        result = FReader->ReadFromStream(stream);
        ErrorOffset = FReader->GetStopOffset();
    } catch (const rtl::Exception &) {
        result = rtf_ec_Exception;
    }
    if (FFailedBecauseOfProtect) {
        result = rtf_ec_Aborted;
    }
    // A file that fails part-way keeps what was read before the failure, as other word
    // processors show a damaged file; tables it leaves open are closed with what they hold.
    if (prepared) {
        try {
            CloseOpenTables();
        } catch (const rtl::Exception &) {
            result = rtf_ec_Exception;
        }
    }
    FinishReading();
    ErrorCode = result;
    return result;
}

namespace {

// Raises EViziVoduError when a header or footer target and the main target disagree about
// style templates.
void CheckHeaderFooterTemplates(TCustomVDData &main, TCustomVDData *hf) {
    if (!hf) {
        return;
    }
    const bool templates = main.UseStyleTemplates();
    const TVDStyle *mainSheet = main.GetVDStyle();
    const TVDStyle *sheet = hf->GetVDStyle();
    if (templates && mainSheet && sheet &&
        &sheet->GetStyleTemplates() != &mainSheet->GetStyleTemplates()) {
        throw EViziVoduError(u"Headers/footers must use StyleTemplates of the main document");
    }
    if (hf->UseStyleTemplates() != templates ||
        (templates && hf->StyleTemplateInsertMode() != main.StyleTemplateInsertMode())) {
        throw EViziVoduError(u"Headers/footers and main document have mismatched values of "
                             u"UseStyleTemplates and/or StyleTemplateInsertMode");
    }
}

// An empty cell of the table being read that the row's definitions (when they come before its
// cells) merge into the cell left of it or above it: its text is dropped when the table is
// built. Only an outermost table's definitions come before its cells: a nested row's come after
// them, and those in force in a nested cell are the outer row's.
bool CellMergedAway(const std::vector<std::unique_ptr<TTableSubDataInfo>> &tables,
                    const TCustomVDData &cellData, int32_t col, const TVDRTFRowProperties &row,
                    int32_t level) {
    if (level > 1 || tables.empty() || !tables.back()->lastrow || cellData.ItemCount() > 0 ||
        col < 0 || size_t(col) >= row.FCellProps.size() ||
        tables.back()->lastrow->GetCells(0, col) != &cellData) {
        return false;
    }
    const TVDRTFCellProperties &cell = row.FCellProps[size_t(col)];
    return cell.FVMerge == rtf_cm_Merged || cell.FHMerge == rtf_cm_Merged;
}

} // namespace

void TVDRTFReaderProperties::PrepareReader() {
    FVDStyle = FVDData->GetVDStyle();
    TVDRTFReader &r = *FReader;
    r.ProcessFinalPar = FEditFlag;
    r.SkipHiddenText = FSkipHiddenText;
    r.PixelsPerInch = GetScreenPixelsPerInchY();
    r.ConvertHighlight = TVDRTFHighlightConvert(FConvertHighlight);
    r.BasePath = BasePath;
    r.ExtractMetafileBitmaps = FExtractMetafileBitmaps;
    r.DefCodePage = FVDData->GetDefaultCodePage();
    r.TabAsSeparateChar = FVDStyle && FVDStyle->GetSpacesInTab() == 0;
    FHFType = rtf_hf_MainText;
    FCurrentVDData = FVDData;
    FPageBreak = false;
    FPageBreakVDData = nullptr;
    FBookmarkName.clear();
    FCurrentRow = FCurrentCol = -1;
    FHeaderYMM = FFooterYMM = -1;
    FLevelToListNo.clear();
    FListTableMaps = {};
    FLastMarkerIndex = -1;
    FNotes.clear();
    FLastNoteRefIndex = FNoteCharTextStyleNo = -1;
    ClearTextStyleCache();
    FFirstTime = true;
    FFailedBecauseOfProtect = FFullReformat = false;
    FNonFirstItemsAdded = 0;
    // An insertion into an editor never touches the document's headers and footers. A header
    // or footer that cannot take the main text's style templates fails the read before any of
    // them is cleared.
    if (!FEditFlag) {
        for (TCustomVDData *d : FHFData) {
            CheckHeaderFooterTemplates(*FVDData, d);
        }
        for (TCustomVDData *d : FHFData) {
            if (d) {
                d->Clear();
            }
        }
    }
    ConnectEvents();
}

void TVDRTFReaderProperties::ConnectEvents() {
    TVDRTFReader &r = *FReader;
    r.OnNewText = [this](TVDRTFReader &, const TVDAnsiString &t, TVDRTFPosition p) {
        ReaderNewText(t, p);
    };
    if (FUnicodeMode != vdruNoUnicode) {
        r.OnNewUnicodeText = [this](TVDRTFReader &, const TVDUnicodeString &t, TVDRTFPosition p) {
            ReaderNewUnicodeText(t, p);
        };
    }
    r.OnRequiredPageBreak = [this](TVDRTFReader &) {
        FPageBreak = true;
        FPageBreakVDData = FCurrentVDData;
    };
    r.OnEndParsing = [this](TVDRTFReader &) { ReaderEndParsing(); };
    // The parser asks its handler about every control word and reads faster without one: this
    // class's own hook translates nothing, so only a descendant, which may, is asked.
    if (typeid(*this) != typeid(TVDRTFReaderProperties)) {
        r.OnTranslateKeyword = [this](TVDRTFReader &reader, const TVDAnsiString &keyword,
                                      int32_t param, bool fParam, TVDAnsiString &text,
                                      bool &doDefault) {
            ReaderTranslateKeyword(reader, keyword, param, fParam, text, doDefault);
        };
    }
    r.OnUpdateMarker = [this](TVDRTFReader &) { ReaderUpdateMarker(); };
    if (!FIgnoreFields) {
        r.OnNewPageNumber = [this](TVDRTFReader &, TVDRTFPosition p, TVDRTFPageNumberType t) {
            ReaderNewPageField(p, t, false);
        };
        r.OnNewPageCount = [this](TVDRTFReader &, TVDRTFPosition p, TVDRTFPageNumberType t) {
            ReaderNewPageField(p, t, true);
        };
    }
    if (!FIgnoreSequences) {
        r.OnNewSeq = [this](TVDRTFReader &, TVDRTFPosition p, const TVDUnicodeString &name,
                            TVDRTFSeqType t, bool reset,
                            int32_t startFrom) { ReaderNewSeq(p, name, t, reset, startFrom); };
    }
    if (!FIgnorePictures) {
        r.OnNewPicture = [this](TVDRTFReader &, TVDRTFPicture *picture,
                                std::unique_ptr<gfx::TGraphic> &graphic, TVDRTFPosition p,
                                const rtl::UnicodeString &fileName, bool &inserted) {
            ReaderNewPicture(picture, graphic, p, fileName, inserted);
        };
        r.OnImportPicture = [this](TVDRTFReader &, const rtl::UnicodeString &location,
                                   std::unique_ptr<gfx::TGraphic> &graphic, bool &invalid) {
            graphic = FCurrentVDData->ImportPicture(location, 0, 0, invalid);
        };
    }
    if (!FIgnoreNotes) {
        r.OnNote = [this](TVDRTFReader &, TVDRTFNoteEventType what, TVDRTFPosition p) {
            ReaderNote(what, p);
        };
    }
    if (!FIgnoreTables) {
        r.OnTable = [this](TVDRTFReader &, TVDRTFTableEventKind kind, bool &processed) {
            ReaderTable(kind, processed);
        };
    }
    if (!FIgnoreBookmarks) {
        r.OnBookmarkStart = [this](TVDRTFReader &, const rtl::UnicodeString &name) {
            FBookmarkName = name;
        };
    }
    if (FVDData->IsAssignedOnProgress()) {
        r.OnProgress = [this](TVDRTFReader &, TVDRTFProgressStage stage, uint8_t percent) {
            FVDData->DoProgress(vdloRTFRead, TVDProgressStage(stage), percent);
        };
    }
    FStyleTemplateMap.reset();
    if (FVDData->UseStyleTemplates() && FTextStyleMode == vdrsAddIfNeeded &&
        FParaStyleMode == vdrsAddIfNeeded &&
        FVDData->StyleTemplateInsertMode() != vdstimIgnoreSourceStyleTemplates) {
        FStyleTemplateMap = std::make_unique<std::vector<int32_t>>();
        r.OnStyleSheet = [this](TVDRTFReader &) { ReaderStyleSheet(); };
    }
    if (HasHeaderOrFooterVDData() && !FEditFlag) {
        r.OnHeaderFooter = [this](TVDRTFReader &, TVDRTFHeaderFooterType t, bool starting,
                                  bool &supported) { ReaderHeaderFooter(t, starting, supported); };
    }
}

void TVDRTFReaderProperties::FinishReading() {
    if (FReader) {
        try {
            ReaderUpdateMarker();
        } catch (const rtl::Exception &) {
            // The read has ended; a marker that cannot be completed keeps what it has.
        }
    }
    FLastMarkerIndex = -1;
    FLevelToListNo.clear();
    FListTableMaps = {};
    FNotes.clear();
    // Tables still open after an exception go unread, innermost first: an inner table's
    // cells belong to a cell of the outer one.
    while (!FTables.empty()) {
        FTables.pop_back();
    }
    FLastRowForNewTable.reset();
    ClearTextStyleCache();
    FStyleTemplateMap.reset();
    FStyleTemplateToTemplateMap.reset();
    FRTFStyleTemplates.reset();
    FRTFParaStyleTemplate = FParaStyleTemplate = nullptr;
    FReader.reset();
    FRunItem.reset();
    FRunItemVDData = nullptr;
    FRunText = TVDRawByteString();
    FCurrentVDData = nullptr;
    if (FVDData->UseStyleTemplates() &&
        FVDData->StyleTemplateInsertMode() != vdstimIgnoreSourceStyleTemplates) {
        FVDData->DoStyleTemplatesChange();
    }
}

const TVDUnicodeString *TVDRTFReaderProperties::HyperlinkCode() const {
    return FRunLinkCode ? *FRunLinkCode : FindHyperlinkFieldCode(*FReader);
}

bool TVDRTFReaderProperties::InHyperlink() const {
    return HyperlinkCode() != nullptr;
}

namespace {

// The code page of the 8-bit text the parser gives: its font's charset's. Bytes under charsets
// 254 and 77 were already mapped to Windows-1252 by the parser.
TVDCodePage TextCodePage(TVDRTFReader &r) {
    const int32_t font = r.CharProps().FFontIndex;
    const gfx::TFontCharset charset =
        font >= 0 && font < r.FontTable().Count() ? r.FontTable()[font].Charset : 1;
    return charset == 254 || charset == 77 ? 1252 : (charset == 1 ? 0 : CharsetToCodePage(charset));
}

} // namespace

void TVDRTFReaderProperties::ReaderNewText(const TVDAnsiString &text, TVDRTFPosition position) {
    TVDRTFReader &r = *FReader;
    if (FSkipHiddenText && r.CharProps().FHidden) {
        return;
    }
    // The empty paragraph that ends a cell (or a note) after a table is the one every cell ends
    // with; one with a border of its own (a break) is the cell's content.
    if (text.empty() && r.EndingCell() && !r.Para().HasBorder() && FCurrentVDData != FVDData &&
        FCurrentVDData->ItemCount() > 0 &&
        FCurrentVDData->GetItem(FCurrentVDData->ItemCount() - 1)->GetBoolValue(vdbpFullWidth)) {
        return;
    }
    if (FUnicodeMode != vdruOnlyUnicode) {
        AddTextRun(text, false, position);
        return;
    }
    AnsiToRawUnicodeInto(TextCodePage(r), text, FRunText);
    AddTextRun(FRunText, true, position);
}

bool TVDRTFReaderProperties::IsSymbolFontOf(int32_t fontIndex,
                                            const TVDUnicodeString &fontName) const {
    // Asked for every Unicode run: names made once (most fonts' names differ in length, which
    // the comparison looks at first).
    static const TVDUnicodeString symbol = u"Symbol", wingdings = u"Wingdings";
    if (!fontName.empty()) {
        return rtl::SameText(fontName, symbol) || rtl::SameText(fontName, wingdings);
    }
    const TVDRTFFontList &fonts = FReader->FontTable();
    return fonts.IsNamed(fontIndex, symbol) || fonts.IsNamed(fontIndex, wingdings);
}

namespace {

char16_t SymbolSignAsUnicode(char16_t c) {
    if (c >= 0xF020 && c <= 0xF0FF) {
        if (const char16_t sign = SymbolCodeToUnicode(uint8_t(c - 0xF000))) {
            return sign;
        }
    }
    return c;
}

} // namespace

rtl::UnicodeString TVDRTFReaderProperties::SymbolSignsAsUnicode(const rtl::UnicodeString &text) {
    rtl::UnicodeString result = text;
    for (char16_t &c : result) {
        c = SymbolSignAsUnicode(c);
    }
    return result;
}

void TVDRTFReaderProperties::RunAsRawUnicode(const rtl::UnicodeString &text, bool symbolFont,
                                             TVDRawByteString &raw) {
    raw.resize(text.size() * 2);
    char *to = raw.data();
    for (const char16_t c : text) {
        const char16_t unit = symbolFont ? c : SymbolSignAsUnicode(c);
        std::memcpy(to, &unit, 2);
        to += 2;
    }
}

void TVDRTFReaderProperties::ReaderNewUnicodeText(const TVDUnicodeString &original,
                                                  TVDRTFPosition position) {
    const TVDRTFCharProperties &cp = FReader->CharProps();
    if (FSkipHiddenText && cp.FHidden) {
        return;
    }
    RunAsRawUnicode(original, IsSymbolFontOf(cp.FFontIndex, cp.FFontName), FRunText);
    // No conversion of Unicode text to a code page counts as lossless here, so the run stays
    // Unicode.
    if (FUnicodeMode == vdruMixed &&
        CanConvertToCodePage(FRunText, FReader->GetCurrentCodePage())) {
        AddTextRun(RawUnicodeToAnsi(FReader->GetCurrentCodePage(), FRunText), false, position);
        return;
    }
    AddTextRun(FRunText, true, position);
}

int32_t TVDRTFReaderProperties::GetParaNoForPosition(TVDRTFPosition position) {
    if (position == rtf_ts_NewPara) {
        return FindOrAddParaStyle();
    }
    const int32_t next = NextIndexIn(*FCurrentVDData);
    return next > 0 ? FCurrentVDData->GetItem(next - 1)->ParaNo : 0;
}

void TVDRTFReaderProperties::AddTextRun(std::string_view raw, bool unicode,
                                        TVDRTFPosition position) {
    if (FLineBreaksAsParagraphs && position == rtf_ts_NewLine) {
        position = rtf_ts_NewPara;
    }
    // The run's field is looked for once, not for its style and for its link apart.
    const rtl::TValueScope runLink(FRunLinkCode, FindHyperlinkFieldCode(*FReader));
    int32_t paraNo = 0;
    int32_t styleNo = 0;
    // Only a cell's end gives a merged cell's empty run: hidden text also ends the run before
    // it, and at a nested table's start the row definitions are still the outer row's.
    if (raw.empty() && FReader->EndingCell() &&
        CellMergedAway(FTables, *FCurrentVDData, FCurrentCol, FReader->RTFState().RowProps(),
                       FReader->Para().TableLevel())) {
        // The styles an empty cell gets when the table is built: styles made for a paragraph
        // that is dropped would stay behind unused.
        paraNo = GetSimpleParaNo(rtf_al_Left, 0);
        styleNo = GetDefaultTextStyleNo();
    } else {
        paraNo = GetParaNoForPosition(position);
        styleNo = FindOrAddTextStyle(unicode, paraNo);
    }
    // An item keeps its text in its style's encoding (the native reader makes it so): the
    // specified style may hold the other one.
    TVDRawByteString converted;
    if (FVDStyle && styleNo >= 0 && styleNo < FVDStyle->GetTextStyles().GetCount() &&
        FVDStyle->GetTextStyles().GetItem(styleNo).GetUnicode() != unicode) {
        converted = unicode ? RawUnicodeToAnsi(FCurrentVDData->GetStyleCodePage(styleNo), raw)
                            : AnsiToRawUnicode(TextCodePage(*FReader), raw);
        raw = converted;
        unicode = !unicode;
    }
    const bool isTab = unicode ? raw == std::string_view("\t\0", 2) : raw == "\t";
    if (isTab && FVDStyle && FVDStyle->GetSpacesInTab() == 0) {
        auto tab = std::make_unique<TVDTabItemInfo>(FCurrentVDData);
        tab->StyleNo = StyleNoTab;
        tab->SetAssociatedTextStyleNo(styleNo);
        tab->ParaNo = paraNo;
        InsertRTFItem({}, std::move(tab), position);
        return;
    }
    std::unique_ptr<TCustomVDItemInfo> item = NewRunItem(unicode);
    ApplyHyperlink(*item, styleNo);
    item->StyleNo = styleNo;
    item->ParaNo = paraNo;
    if (raw.find('\t') != std::string_view::npos) {
        InsertTextRun(FCurrentVDData->ReplaceTabs(TVDRawByteString(raw), styleNo, unicode),
                      std::move(item), position);
    } else {
        InsertTextRun(raw, std::move(item), position);
    }
}

std::unique_ptr<TCustomVDItemInfo> TVDRTFReaderProperties::NewRunItem(bool unicode) {
    std::unique_ptr<TCustomVDItemInfo> item = std::move(FRunItem);
    if (item && FRunItemVDData == FCurrentVDData && item->GetClass() == ViziVoduTextItemClass) {
        // Back to a new item's values in what a run sets: its text was never set.
        item->ItemOptions = {};
        item->Tag = TVDCompactString();
        item->Hint = TVDCompactString();
        item->StyleNo = item->ParaNo = 0;
    } else {
        item = ViziVoduTextItemClass->Create(FCurrentVDData);
        FRunItemVDData = FCurrentVDData;
    }
    if (unicode) {
        item->ItemOptions.Include(vdioUnicode);
    }
    return item;
}

// The target, tag and name of the HYPERLINK field around the item, and its tooltip as the
// item's hint; styleNo becomes the hyperlink handling's style (for text only one of 0 or more).
void TVDRTFReaderProperties::ApplyHyperlink(TCustomVDItemInfo &item, int32_t &styleNo) {
    // Asked for every run: outside a field nothing is parsed.
    const TVDUnicodeString *code = HyperlinkCode();
    if (!code) {
        return;
    }
    TVDRTFHyperlink link;
    TVDRTFLinkSettings settings;
    settings.PercentEncoded = FCurrentVDData->GetOptions().Contains(vdoPercentEncodedURL);
    settings.BasePathLinks = FBasePathLinks;
    settings.BasePath = BasePath;
    if (!ParseHyperlinkCode(*code, settings, link)) {
        return;
    }
    int32_t newStyle = styleNo;
    TVDTag tag;
    TVDRawByteString name = item.ItemText;
    FVDData->ReadHyperlink(link.Target, link.Extras, vdlfRTF, newStyle, tag, name);
    const bool nonText = styleNo < 0;
    if (newStyle >= 0 || nonText) {
        styleNo = newStyle;
    }
    item.Tag = tag;
    if (!link.Hint.empty()) {
        item.Hint = link.Hint;
    }
    // A non-text item keeps the name as its text until it is placed.
    if (nonText) {
        item.ItemText = std::move(name);
    }
}

// A paragraph of the document itself (not of a cell, note, header or footer) that asks for a page
// break before it (\pagebb, what LibreOffice writes for every "page break before") starts on a
// new page: its first item carries the break. The document's first item takes none (it would
// be a blank first page in other programs).
bool TVDRTFReaderProperties::AsksPageBreakBefore(TCustomVDData &doc, const TCustomVDItemInfo &item,
                                                 TVDRTFPosition position) const {
    return position == rtf_ts_NewPara && item.StyleNo != StyleNoTable && &doc == FVDData &&
           FReader->Para().FPageBreakBefore && doc.AllowsPageBreaks() && NextIndexIn(doc) > 0;
}

// A section of the main text that starts a page breaks it before its first content (a later
// section's page, headers and columns are not kept: the document has one section).
void TVDRTFReaderProperties::TakeSectionPageBreak(const TCustomVDData &doc) {
    if (&doc == FVDData && FReader->TakeSectionPageBreak()) {
        FPageBreak = true;
        FPageBreakVDData = FVDData;
    }
}

TVDRTFPosition TVDRTFReaderProperties::PrepareRTFItem(TCustomVDItemInfo &item,
                                                      TVDRTFPosition position) {
    TCustomVDData &doc = *FCurrentVDData;
    if (position == rtf_ts_NewPara && item.StyleNo != StyleNoListMarker &&
        item.StyleNo != StyleNoTable && InsertListMarker(item.ParaNo)) {
        position = rtf_ts_ContinuePara;
    }
    TakeSectionPageBreak(doc);
    const bool pageBreak = FPageBreak && FPageBreakVDData == &doc;
    // A page break inside a paragraph starts a new one in the same paragraph style, as a form
    // feed in text does: on an item that continued the line it was lost and the words on each
    // side of it were joined.
    if (pageBreak && position != rtf_ts_NewPara && doc.AllowsPageBreaks() && NextIndexIn(doc) > 0) {
        position = rtf_ts_NewPara;
    }
    if (position == rtf_ts_ContinuePara) {
        item.ParaNo = -1;
    } else if (position == rtf_ts_NewLine && NextIndexIn(doc) > 0) {
        item.SetBR(true);
    }
    if (item.StyleNo < 0 && item.StyleNo != StyleNoTable && FReader->CharProps().FHidden) {
        item.SetExtraIntProperty(vdepHidden, 1);
    }
    if (pageBreak) {
        item.SetPageBreakBefore(true);
        FPageBreak = false;
    } else if (AsksPageBreakBefore(doc, item, position)) {
        item.SetPageBreakBefore(true);
    }
    // A page break asked by the first paragraph of a row's first cell starts the row on a page.
    if (!FTables.empty() && doc.ItemCount() == 0 && FReader->Para().FPageBreakBefore &&
        &doc == FTables.back()->lastrow->GetCells(0, 0)) {
        FTables.back()->PageBreakBefore = true;
    }
    return position;
}

void TVDRTFReaderProperties::InsertRTFItem(TVDRawByteString text,
                                           std::unique_ptr<TCustomVDItemInfo> item,
                                           TVDRTFPosition position) {
    PrepareRTFItem(*item, position);
    PlaceRTFItem(std::move(text), std::move(item));
}

void TVDRTFReaderProperties::InsertTextRun(std::string_view text,
                                           std::unique_ptr<TCustomVDItemInfo> item,
                                           TVDRTFPosition position) {
    PrepareRTFItem(*item, position);
    TCustomVDData &doc = *FCurrentVDData;
    if (!PlacingInTarget(doc) && FBookmarkName.empty() && JoinLastRun(doc, text, *item)) {
        MarkTableRowUnfinished(doc);
        FLastNoteRefIndex = -1;
        // No item is left of the run: the next run is made in this one.
        FRunItem = std::move(item);
        return;
    }
    PlaceRTFItem(TVDRawByteString(text), std::move(item));
}

void TVDRTFReaderProperties::PlaceRTFItem(TVDRawByteString text,
                                          std::unique_ptr<TCustomVDItemInfo> item) {
    TCustomVDData &doc = *FCurrentVDData;
    if (PlacingInTarget(doc)) {
        rtl::UnicodeString bookmark = std::move(FBookmarkName);
        FBookmarkName.clear();
        PlaceInTarget(std::move(text), std::move(item), bookmark);
        return;
    }
    if (!FBookmarkName.empty()) {
        doc.AddNamedCheckpointExTag(FBookmarkName, false, {});
        FBookmarkName.clear();
    }
    const bool special = item->StyleNo < 0;
    MarkTableRowUnfinished(doc);
    GiveBackGrownRoom(doc);
    const bool marker = item->StyleNo == StyleNoListMarker;
    const bool noteReference = item->StyleNo == StyleNoNoteReference;
    TCustomVDItemInfo &added = *item;
    const int32_t at = doc.ItemCount();
    doc.AddItemR(std::move(text), std::move(item), true);
    StopUnlessStillPlaced(doc, at, &added, FLastMarkerIndex, FLastNoteRefIndex, FTables);
    // Outside a row being collected the document reaches its lists: a table placed there
    // registers the notes, markers and fields of its cells now (a cell being collected cannot,
    // and its table does it for it when placed).
    if (!TableOpenHere()) {
        added.AfterLoading(vdlfRTF);
    }
    if (special) {
        doc.DoOnAddSpecialItem(doc.ItemCount() - 1);
    }
    if (marker) {
        FLastMarkerIndex = doc.ItemCount() - 1;
    }
    FLastNoteRefIndex = noteReference ? doc.ItemCount() - 1 : -1;
}

bool TVDRTFReaderProperties::JoinLastRun(TCustomVDData &doc, std::string_view text,
                                         TCustomVDItemInfo &item) {
    const int32_t count = doc.ItemCount();
    // Left to the merge after the read: empty texts, a checkpoint waiting for the next item, a
    // style found through the paragraph the run has not got yet, a document whose item actions
    // are heard (each item is reported).
    if (!JoinRunsAsRead || count == 0 || text.empty() || item.ParaNo != -1 ||
        item.StyleNo == StyleNoParaDefault || doc.NotAddedCP || doc.IsAssignedItemAction()) {
        return false;
    }
    TCustomVDItemInfo &last = *doc.GetItem(count - 1);
    if (!last.IsText() || last.ItemText.empty() || last.GetClass() != item.GetClass() ||
        last.ItemOptions.Contains(vdioUnicode) != item.ItemOptions.Contains(vdioUnicode)) {
        return false;
    }
    // The run goes on in the paragraph of the last item, a text (ParaNo -1 as adding resolves
    // it), through whose paragraph style templates resolve the run's style: the merge's own test
    // decides, for texts of one class held in one way, as it would after the read.
    const rtl::TValueScope<int32_t> paragraph(item.ParaNo, last.ParaNo);
    if (!doc.CanConcateTexts(last, item, true)) {
        return false;
    }
    last.ItemText.append(text);
    return true;
}

void TVDRTFReaderProperties::GiveBackGrownRoom(TCustomVDData &doc) {
    const int32_t count = doc.ItemCount();
    if (!JoinRunsAsRead || count == 0) {
        return;
    }
    TVDRawByteString &text = doc.GetItem(count - 1)->ItemText;
    if (text.capacity() > text.size() + text.size() / 4 + 32) {
        text.shrink_to_fit();
    }
}

void TVDRTFReaderProperties::ReaderHeaderFooter(TVDRTFHeaderFooterType hfType, bool starting,
                                                bool &supported) {
    if (starting) {
        if (TCustomVDData *target = GetHFVDData(hfType)) {
            target->Clear();
            FCurrentVDData = target;
            supported = true;
            FHFType = hfType;
        }
        const TVDRTFSectionProperties &sp = FReader->SectProps();
        if (hfType == rtf_hf_Header) {
            FHeaderYMM = int32_t(rtl::Round(double(sp.FHeaderYTw) * 127 / 7200));
        } else if (hfType == rtf_hf_Footer) {
            FFooterYMM = int32_t(rtl::Round(double(sp.FFooterYTw) * 127 / 7200));
        }
    } else if (FHFType != rtf_hf_MainText) {
        FCurrentVDData->MassSimpleConcateAll();
        FCurrentVDData = FVDData;
        FHFType = rtf_hf_MainText;
    }
    FVDStyle = FCurrentVDData->GetVDStyle();
}

void TVDRTFReaderProperties::ReaderEndParsing() {
    if (FEditFlag || FInsertFlag) {
        return;
    }
    if (!FIgnoreNotes && FVDData->GetVDStyle()) {
        FVDData->GetVDStyle()->SetFootnotePageReset(FReader->DocProps().FFootnotePageRestart);
    }
    if (!FReadDocParameters) {
        return;
    }
    TVDDocParameters *dp = FVDData->GetAbsoluteRootData()->GetDocParameters(true);
    if (!dp) {
        return;
    }
    const TVDRTFDocProperties &d = FReader->DocProps();
    // The document has one section, the file's first: its own page, where it gives one, stands
    // before the document's (LibreOffice gives the body's top there, below the header).
    const TVDRTFSectionProperties &sp = FReader->FirstSectProps();
    const auto page = [dp](int32_t section, int32_t document) {
        return dp->FromTwips(section >= 0 ? section : document);
    };
    dp->PageWidth = page(sp.FPageWidthTw, d.FPaperWidthTw);
    dp->PageHeight = page(sp.FPageHeightTw, d.FPaperHeightTw);
    dp->LeftMargin = page(sp.FLeftMarginTw, d.FLeftMarginTw);
    dp->RightMargin = page(sp.FRightMarginTw, d.FRightMarginTw);
    dp->TopMargin = page(sp.FTopMarginTw, d.FTopMarginTw);
    dp->BottomMargin = page(sp.FBottomMarginTw, d.FBottomMarginTw);
    dp->ZoomPercent = d.FViewScale;
    dp->FacingPages = d.FFacingPages;
    dp->ZoomMode = d.FZoomKind == rtf_zk_FullPage
                       ? vdzmFullPage
                       : (d.FZoomKind == rtf_zk_BestFit ? vdzmPageWidth : vdzmCustom);
    dp->MirrorMargins = d.FMirrorMargins;
    dp->HTMLAutoSpacing = d.FHTMLAutoSpacing;
    dp->Author = d.FAuthor;
    dp->Title = d.FTitle;
    dp->Comments = d.FComments;
    if (d.FLandscape || sp.FLandscape) {
        dp->Orientation = poLandscape;
    }
    if (sp.FFooterYTw > 0) {
        dp->FooterY = dp->FromTwips(sp.FFooterYTw);
    }
    if (sp.FHeaderYTw > 0) {
        dp->HeaderY = dp->FromTwips(sp.FHeaderYTw);
    }
    dp->TitlePage = sp.FHasTitlePage;
}

} // namespace vizivodu
