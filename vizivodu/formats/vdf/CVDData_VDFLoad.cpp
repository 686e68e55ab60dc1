// The native-format reader's records that build the document: text items, the items' own
// records, document records and insertion; the document's loading operations.
#include "vizivodu/document/CVDData.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/document/VDItemsChange.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDToldPlacing.h"
#include "vizivodu/formats/vdf/VDFHelpers.h"
#include "vizivodu/formats/vdf/VDFInsertionTrial.h"
#include "vizivodu/formats/vdf/VDFReader_p.h"
#include "vizivodu/layout/formatting/VDBack.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vizivodu {

namespace {

thread_local int64_t VDFFailedAt = -1;

// How deep the sub-documents of the stream being read lie.
thread_local int32_t VDFSubDocumentDepth = 0;

// The documents being read, outermost first: an extra document's record may name one of them,
// which is then not cleared or read again under its reader.
thread_local std::vector<const TCustomVDData *> VDFDocumentsReading;

// A trial read runs on this thread: the sub-documents it reads belong to items it drops, so
// nothing of them is told outside.
thread_local bool VDFTrialRunning = false;

bool BeingRead(const TCustomVDData *data) {
    return std::find(VDFDocumentsReading.begin(), VDFDocumentsReading.end(), data) !=
           VDFDocumentsReading.end();
}

// The options a document's own content is kept with while a load that may fail replaces it:
// binary, pictures and controls whole (the file's own options may keep them outside the stream),
// styles by their numbers (the sheet is put back before the content).
TVDFOptions KeptContentOptions(TVDFOptions options) {
    return options -
           TVDFOptions{vdfoUseStyleNames, vdfoSaveTextStyles, vdfoSaveParaStyles,
                       vdfoSaveStyleTemplatesOnlyNames} +
           TVDFOptions{vdfoSaveBinary, vdfoSavePicturesBody, vdfoSaveControlsBody};
}

bool IsSymbolStyle(const TFontInfo &style) {
    const rtl::UnicodeString name = rtl::AnsiUpperCase(style.GetFontName());
    return style.GetCharset() == 2 || name == u"SYMBOL" || name == u"WINGDINGS";
}

// The style sheet's collections and footnote numbering as they were before a whole-document
// load, put back when the load fails: the stream may have replaced them before it turned out to
// be bad.
class TKeptStyles {
public:
    explicit TKeptStyles(TVDStyle &sheet)
        : FSheet(sheet), FText(sheet.GetTextStyleClass(), &sheet),
          FPara(sheet.GetParaStyleClass(), &sheet), FLists(sheet.GetListStyleClass(), &sheet),
          FTemplates(&sheet), FFootnotePageReset(sheet.GetFootnotePageReset()) {
        FText.Assign(sheet.GetTextStyles());
        FPara.Assign(sheet.GetParaStyles());
        const rtl::TValueScope<bool> allowIds(FLists.ViziVoduAllowAssignListID, true);
        FLists.Assign(sheet.GetListStyles());
        FTemplates.AssignLoaded(sheet.GetStyleTemplates());
    }
    void Restore() {
        FSheet.SetFootnotePageReset(FFootnotePageReset);
        FSheet.GetStyleTemplates().AssignLoaded(FTemplates);
        FSheet.SetTextStyles(FText);
        FSheet.SetParaStyles(FPara);
        TVDListInfos &lists = FSheet.GetListStyles();
        const rtl::TValueScope<bool> allowIds(lists.ViziVoduAllowAssignListID, true);
        FSheet.SetListStyles(FLists);
    }

private:
    TVDStyle &FSheet;
    TFontInfos FText;
    TParaInfos FPara;
    TVDListInfos FLists;
    TVDStyleTemplateCollection FTemplates;
    bool FFootnotePageReset;
};

// The document's properties, page parameters, numbering state of the pages before it and extra
// documents as they were before a whole-document load (which clears them first), put back when
// the load fails.
class TKeptDocumentData {
public:
    explicit TKeptDocumentData(TCustomVDData &data) : FData(data) {
        if (rtl::TStringList *props = data.GetDocProperties()) {
            FProperties = *props;
        }
        if (const TVDDocParameters *params = data.GetDocParameters(false)) {
            FParameters = std::make_unique<TVDDocParameters>(*params);
        }
        if (const TVDMarkerList *prev = data.GetPrevMarkers()) {
            prev->SaveToStream(FPrevMarkers, prev->Count(), false);
        }
        if (TVDExtraDocuments *extra = data.GetExtraDocuments()) {
            for (const TVDExtraDocument &d : *extra) {
                if (d.Data == nullptr || d.Data == &data || d.Data->ItemCount() == 0 ||
                    BeingRead(d.Data)) {
                    continue;
                }
                auto saved = std::make_unique<rtl::TMemoryStream>();
                const TVDFOptions options = d.Data->GetVDFOptions();
                d.Data->SetVDFOptions(options + TVDFOptions{vdfoSaveBinary, vdfoSavePicturesBody,
                                                            vdfoSaveControlsBody});
                const bool ok =
                    d.Data->SaveVDFToStream(*saved, false, 0x1FFFFFFF, nullptr, nullptr, true);
                d.Data->SetVDFOptions(options);
                if (ok) {
                    FExtra.emplace_back(d.Data, std::move(saved));
                }
            }
        }
    }
    void Restore() {
        if (rtl::TStringList *props = FData.GetDocProperties()) {
            *props = FProperties;
        }
        if (TVDDocParameters *params = FData.GetDocParameters(FParameters != nullptr)) {
            params->Assign(FParameters ? *FParameters : TVDDocParameters());
        }
        if (TVDMarkerList *prev = FData.GetPrevMarkers()) {
            FPrevMarkers.SetPosition(0);
            prev->LoadFromStream(FPrevMarkers, &FData, false);
        }
        // An extra document's form may hold this document as its own extra document: that
        // record is passed over, this document being put back by its own content.
        VDFDocumentsReading.push_back(&FData);
        const rtl::TScopeExit done([]() noexcept { VDFDocumentsReading.pop_back(); });
        for (auto &[doc, saved] : FExtra) {
            saved->SetPosition(0);
            uint32_t color = 0x1FFFFFFF;
            doc->LoadVDFFromStream(*saved, color, nullptr, nullptr);
        }
    }

private:
    TCustomVDData &FData;
    rtl::TStringList FProperties;
    std::unique_ptr<TVDDocParameters> FParameters;
    rtl::TMemoryStream FPrevMarkers;
    std::vector<std::pair<TCustomVDData *, std::unique_ptr<rtl::TMemoryStream>>> FExtra;
};

// What a whole load reads into its caller's objects (the colour, the background, the layout
// record), put back when it fails.
class TKeptLoadTargets {
public:
    TKeptLoadTargets(TCustomVDData &data, uint32_t &color, TVDBackground *background,
                     TVDLayoutInfo *layout)
        : FData(data), FColor(color), FOldColor(color), FBackground(background), FLayout(layout),
          FKeptBackground(false) {
        if (layout) {
            FOldLayout = *layout;
        }
        if (background) {
            FKeptBackground.Style = background->Style;
            if (background->GetImage()) {
                FKeptBackground.AssignImage(background->GetImage(), &data, true, nullptr);
            }
        }
    }
    void Restore() {
        FColor = FOldColor;
        if (FLayout) {
            *FLayout = FOldLayout;
        }
        if (FBackground) {
            FBackground->Style = FKeptBackground.Style;
            FBackground->AssignImage(FKeptBackground.TakeImage(&FData, nullptr), &FData, nullptr);
        }
    }

private:
    TCustomVDData &FData;
    uint32_t &FColor;
    uint32_t FOldColor;
    TVDBackground *FBackground;
    TVDLayoutInfo *FLayout;
    TVDLayoutInfo FOldLayout;
    TVDBackground FKeptBackground;
};

} // namespace

void TVDFReader::DocumentHeader() {
    TVDStyle *sheet = FData.GetVDStyle();
    if (FHeader.ExtraValue == 7 && sheet && FSettings.WholeDocument &&
        FData.GetVDFOptions().Contains(vdfoLoadDocProperties)) {
        sheet->SetFootnotePageReset(true);
    }
}

bool TVDFReader::DocumentLine(std::string_view line, int32_t lineNo) {
    const bool whole = FSettings.WholeDocument;
    const TVDFOptions options = FData.GetVDFOptions();
    switch (FHeader.ExtraValue) {
    case 9: {
        std::string text(line);
        const char *p = text.c_str();
        int32_t units = 0;
        if (!VDFReadInteger(p, units) || units < 0 || units > 1) {
            return false;
        }
        FFileUnits = units;
        return true;
    }
    case kVDFFootnoteNumberingRecord: {
        int32_t perPage = 0;
        std::string text(line);
        const char *p = text.c_str();
        if (!VDFReadInteger(p, perPage) || perPage < 0 || perPage > 1) {
            return false;
        }
        if (whole && options.Contains(vdfoLoadDocProperties) && FData.GetVDStyle()) {
            FData.GetVDStyle()->SetFootnotePageReset(perPage == 1);
        }
        return true;
    }
    case 5:
        // Into the list the whole load cleared: a document without properties of its own (a
        // note's) added the main document's to those it already had.
        if (whole && options.Contains(vdfoLoadDocProperties)) {
            if (rtl::TStringList *props = FData.GetDocProperties()) {
                props->Add(VDFDecodeString(line, FHeader.UTF8Strings));
            }
        }
        return true;
    case 7:
        if (whole && options.Contains(vdfoLoadDocProperties)) {
            if (TVDDocParameters *params = FData.GetDocParameters(true)) {
                params->ReadProperyFromString(line, FHeader.UTF8Strings);
            }
        }
        return true;
    case 3:
        if (lineNo == 1 && whole && options.Contains(vdfoLoadLayout) &&
            FSettings.Layout != nullptr) {
            std::string bytes;
            if (!BlockBytes(line, bytes)) {
                return false;
            }
            FSettings.Layout->LoadBinary(bytes);
        }
        return true;
    case 6:
        return lineNo != 1 || !whole || !options.Contains(vdfoLoadLayout) ||
               NumberingStateLine(line);
    case 1:
    case 2:
    case 4:
    case 10:
    case 11:
        return StyleLine(line, lineNo);
    case 8:
        return !whole || !options.Contains(vdfoLoadDocProperties) ||
               ExtraDocumentLine(line, lineNo);
    default:
        return true;
    }
}

bool TVDFReader::BlockBytes(std::string_view line, std::string &bytes) const {
    if (FHeader.ReadType == 2) {
        bytes = line;
        return true;
    }
    bytes = VDFHexToString(line);
    return bytes.size() * 2 == line.size();
}

bool TVDFReader::ExtraDocumentLine(std::string_view line, int32_t lineNo) {
    if (lineNo == 0) {
        FExtraDocumentName = VDFDecodeString(line, FHeader.UTF8Strings);
        return true;
    }
    TVDExtraDocuments *extra = lineNo == 1 ? FData.GetExtraDocuments() : nullptr;
    if (extra == nullptr) {
        return true;
    }
    const auto found = std::find_if(extra->begin(), extra->end(), [&](const TVDExtraDocument &d) {
        return d.Data != nullptr && d.Name == FExtraDocumentName;
    });
    if (found == extra->end()) {
        return true;
    }
    // A document being read (this one, or one whose record holds this stream) is not cleared
    // and read again under its reader: the record is passed over.
    TCustomVDData &target = *found->Data;
    if (BeingRead(&target)) {
        return true;
    }
    std::string bytes;
    if (!BlockBytes(line, bytes)) {
        return false;
    }
    auto stream = VDFStringToStream(bytes);
    // The extra document's stream carries its own units record.
    const rtl::TValueScope<const int32_t *> units(VDFEnclosingUnits, nullptr);
    uint32_t color = 0x1FFFFFFF;
    return target.LoadVDFFromStream(*stream, color, nullptr, nullptr);
}

bool TVDFReader::NumberingStateLine(std::string_view line) {
    TVDMarkerList *prev = FData.GetPrevMarkers();
    if (prev == nullptr) {
        return true;
    }
    std::string bytes;
    if (!BlockBytes(line, bytes)) {
        return false;
    }
    prev->LoadBinary(bytes, &FData);
    for (int32_t i = 0; i < prev->Count(); ++i) {
        MapListNo(prev->Get(i)->ListNo);
    }
    return true;
}

void TVDFReader::PlaceInParagraph(TCustomVDItemInfo &item, int32_t recordParaNo) {
    TCustomVDItemInfo *prev = FIndex > 0 ? FData.GetItem(FIndex - 1) : nullptr;
    const bool prevCanContinue = prev != nullptr && !prev->GetBoolValue(vdbpFullWidth);
    if (FSettings.AppendMode && FAdded == 0) {
        recordParaNo = FSettings.AppendParaNo;
    }
    if (recordParaNo == -1 && prevCanContinue) {
        item.SetSameAsPrev(true);
        item.ParaNo = prev->ParaNo;
        return;
    }
    item.SetSameAsPrev(false);
    item.ParaNo = recordParaNo < 0 ? 0 : recordParaNo;
    if (prev == nullptr || item.GetBoolValue(vdbpFullWidth)) {
        item.ItemOptions.Exclude(vdioBR);
    }
}

// A stream that starts a paragraph inside one splits it: the document's items that continue
// the new paragraph keep their old style unless they follow its first item's. The stream's own
// items keep what it says (a line of another style stays so, as it was written).
void TVDFReader::MakeFirstParagraphUniform() {
    if (FSettings.EditFlag || FAdded == 0 || FData.ItemCount() == 0) {
        return;
    }
    const int32_t first = FData.GetFirstParaItem(std::min(FSettings.Index, FData.ItemCount() - 1));
    const int32_t paraNo = FData.GetItem(first)->ParaNo;
    for (int32_t i = first + 1; i < FData.ItemCount() && !FData.IsParaStart(i); ++i) {
        if (i >= FSettings.Index && i < FIndex) {
            continue;
        }
        TCustomVDItemInfo &item = *FData.GetItem(i);
        if (item.StyleNo != StyleNoBreak) {
            item.ParaNo = paraNo;
        }
    }
}

void TVDFReader::ConvertText(TCustomVDItemInfo &item, TVDRawByteString &text) {
    const int32_t styleNo = item.GetActualTextStyleNo(FData.GetVDStyle());
    if (styleNo < 0) {
        return;
    }
    const TFontInfo &style = FData.GetVDStyle()->GetTextStyles().GetItem(styleNo);
    const bool unicode = item.ItemOptions.Contains(vdioUnicode);
    if (unicode && !style.GetUnicode()) {
        text = RawUnicodeToAnsi(FData.GetStyleCodePage(styleNo), text);
        item.ItemOptions.Exclude(vdioUnicode);
        AddWarning(vdfwConvFromUnicode);
    } else if (!unicode && style.GetUnicode()) {
        text = IsSymbolStyle(style) ? SymbolAnsiToRawUnicode(text)
                                    : AnsiToRawUnicode(FData.GetStyleCodePage(styleNo), text);
        item.ItemOptions.Include(vdioUnicode);
        AddWarning(vdfwConvToUnicode);
    }
}

bool TVDFReader::TextLine(std::string_view line) {
    std::unique_ptr<TCustomVDItemInfo> item = CreateItemForStyleNo(FHeader.StyleNo, &FData);
    item->ItemOptions = FHeader.Options;
    item->Tag = FHeader.Tag;
    item->Hint = FTextTemplate->Hint;
    TVDRawByteString text;
    if (FHeader.Options.Contains(vdioUnicode) && FHeader.ReadType == 3) {
        text = VDFHexToString(line);
        if (text.size() * 2 != line.size() || text.size() % 2 != 0) {
            return false;
        }
    } else {
        text = TVDRawByteString(line);
    }
    if (item->ItemOptions.Contains(vdioUnicode) && text.size() % 2 != 0) {
        return false;
    }
    PlaceInParagraph(*item, FHeader.ParaNo);
    if (item->StyleNo == StyleNoParaDefault) {
        const int32_t styleNo = FData.GetParaDefaultTextStyle(item->ParaNo);
        item->StyleNo = styleNo < 0 ? 0 : styleNo;
    }
    // Text of a style protected from insertions stays out of an editor.
    if (FSettings.EditFlag && FData.GetVDStyle()
                                  ->GetTextStyles()
                                  .GetItem(item->StyleNo)
                                  .GetProtection()
                                  .Contains(vdprVDFInsertProtect)) {
        return true;
    }
    ConvertText(*item, text);
    return Insert(std::move(item), std::move(text));
}

bool TVDFReader::FinishNonTextItem() {
    std::unique_ptr<TCustomVDItemInfo> item = std::move(FItem);
    if (!item) {
        DropPendingCheckpointOfStream(); // its item could not be made
        return true;
    }
    if (FFileUnits != static_cast<int32_t>(FData.GetVDStyle()->GetUnits())) {
        item->ConvertToDifferentUnits(FData.GetVDStyle()->GetUnits(), FData.GetVDStyle(), true);
        AddWarning(vdfwConvUnits);
    }
    int32_t assStyle = item->GetAssociatedTextStyleNo();
    if (assStyle >= 0 && !FHeader.AssociatedTextStyleNameUsed) {
        if (!CheckTextStyle(assStyle, false)) {
            DropPendingCheckpointOfStream();
            return true; // dropped
        }
        item->SetAssociatedTextStyleNo(assStyle);
    }
    if (!item->GetBoolValue(vdbpValid)) {
        DropPendingCheckpointOfStream();
        return true;
    }
    if (item->StyleNo == StyleNoListMarker) {
        auto &marker = static_cast<TVDMarkerItemInfo &>(*item);
        const int32_t lists = FData.GetVDStyle()->GetListStyles().GetCount();
        if (!FHeader.AssociatedTextStyleNameUsed) {
            MapListNo(marker.ListNo);
        }
        // -1 is a marker of no list (one an RTF override of no list gave), written as such;
        // another number no list of the sheet has is taken as the first list.
        if (marker.ListNo < -1 || marker.ListNo >= lists) {
            AddWarning(vdfwConvUnknownStyles);
            marker.ListNo = lists > 0 ? 0 : -1;
        }
    }
    PlaceInParagraph(*item, FHeader.ParaNo);
    TVDRawByteString name = VDFUnescapeLineBreaks(FHeader.Name);
    FHeader.Name.clear();
    return Insert(std::move(item), std::move(name));
}

bool TVDFReader::Insert(std::unique_ptr<TCustomVDItemInfo> item, TVDRawByteString text) {
    if (FSettings.Trial) {
        DropPendingCheckpointOfStream();
        ++FAdded;
        return true;
    }
    TCustomVDItemInfo *placed = item.get();
    if (FAdded == 0) {
        int32_t newListNo = -1;
        const int32_t index = FIndex;
        if (!FData.InsertFirstVDFItem(FIndex, text, item, FSettings.EditFlag, FFullReformat,
                                      newListNo)) {
            FFailedInsert = true;
            return false;
        }
        // An editor may keep no item (a list marker it cannot place drops, freed): nothing of
        // it is announced or finished, and the next item read is offered the same way.
        if (FIndex < 0 || FIndex >= FData.ItemCount() || FData.GetItem(FIndex) != placed) {
            FIndex = index;
            return true;
        }
    } else {
        // A handler of its notices that cleared the document or moved the items read before
        // leaves the reading no place to go on.
        if (!PlaceToldItem(FData, FIndex, std::move(text), std::move(item), false)) {
            return false;
        }
        FData.DoOnAddSpecialItem(FIndex);
        ++FNonFirstItemsAdded;
    }
    TCustomVDItemInfo &added = *placed;
    AttachPendingCheckpoint(added);
    if (!VDFTrialRunning) {
        AnnounceNote(added);
        FData.ControlAction(&FData, vdcaAfterVDFLoad, FIndex, added);
    }
    ++FIndex;
    ++FAdded;
    if (!FData.State.Contains(vdstLoadingAsPartOfItem)) {
        added.AfterLoading(vdlfVDF);
    }
    return true;
}

void TVDFReader::DropPendingCheckpointOfStream() {
    if (!FPendingCPIsDocuments) {
        FPendingCP.reset();
    }
}

void TVDFReader::AttachPendingCheckpoint(TCustomVDItemInfo &item) {
    if (!FPendingCP || item.Checkpoint != nullptr) {
        return;
    }
    FData.CreateItemCheckpoint(FIndex, FPendingCP->Tag, FPendingCP->RaiseEvent, FPendingCP->Name);
    item.Checkpoint->Persistent = FPendingCP->Persistent;
    FPendingCP.reset();
    FPendingCPIsDocuments = false;
}

void TVDFReader::AnnounceNote(TCustomVDItemInfo &item) {
    if (item.GetBoolValue(vdbpIsNote)) {
        FData.AfterReadNote(&FData, FIndex);
    }
}

void TVDFReader::Finish(bool succeeded) {
    if (FSettings.Trial) {
        return;
    }
    if (succeeded && FAdded > 0) {
        TCustomVDItemInfo *last = FData.GetItem(FIndex - 1);
        const bool endsParagraph =
            FIndex == FData.ItemCount() || FData.GetItem(FIndex)->ParaStart(false);
        if (last->StyleNo == StyleNoListMarker && endsParagraph) {
            auto text = CreateItemForStyleNo(0, &FData);
            // Stored as its style stores text, as every text item read is: an 8-bit empty item in
            // a Unicode style was read back converted, and the second save differed.
            if (FData.GetVDStyle()->GetTextStyles().GetItem(0).GetUnicode()) {
                text->ItemOptions.Include(vdioUnicode);
            }
            text->SetSameAsPrev(true);
            text->ParaNo = last->ParaNo;
            if (PlaceToldItem(FData, FIndex, {}, std::move(text), false)) {
                ++FIndex;
            }
        }
    }
    MakeFirstParagraphUniform();
    // The document's own checkpoint goes back also after a failed read: it was the document's.
    if ((succeeded || FPendingCPIsDocuments) && FPendingCP && FIndex == FData.ItemCount() &&
        FData.NotAddedCP == nullptr) {
        FData.NotAddedCP = FPendingCP.release();
        ++FData.CPCount;
    }
    FPendingCP.reset();
    // Templates are read only where they are used, not into a sub-document and unless the
    // source's templates are to be ignored.
    if (FStyles.Templates) {
        FData.DoStyleTemplatesChange();
    }
}

// ---- The document's operations ----

bool TCustomVDData::InsertFirstVDFItem(int32_t &index, TVDRawByteString &s,
                                       std::unique_ptr<TCustomVDItemInfo> &item, bool,
                                       bool &fullReformat, int32_t &newListNo) {
    fullReformat = false;
    newListNo = -1;
    TCustomVDItemInfo &added = *item;
    added.Inserting(this, s, false);
    GetItems().InsertObject(index, std::move(s), std::move(item));
    added.Inserted(this, index);
    DoOnAddSpecialItem(index);
    return true;
}

bool TCustomVDData::ReadVDFFromStream(rtl::TStream &stream, int32_t &index, bool editFlag,
                                      bool appendMode, bool allowReplaceStyles,
                                      int32_t appendParaNo, uint32_t &color,
                                      TVDBackground *background, TVDLayoutInfo *layout,
                                      bool &failed, int32_t &nonFirstItemsAdded,
                                      bool &fullReformat) {
    index = std::clamp(index, 0, ItemCount());
    // The document's own readings too: a viewer's control holds its spelling thread around its
    // own, but the thread reads the item list this one inserts into.
    const TVDItemsChange change(*this, index);
    failed = false;
    nonFirstItemsAdded = 0;
    fullReformat = false;
    SetVDFWarnings({});
    if (allowReplaceStyles) {
        // A whole document brings its own properties and extra documents.
        if (rtl::TStringList *props = GetDocProperties()) {
            props->Clear();
        }
        if (TVDExtraDocuments *extra = GetExtraDocuments()) {
            for (const TVDExtraDocument &d : *extra) {
                if (d.Data != nullptr && !BeingRead(d.Data) && d.Data != this) {
                    d.Data->Clear();
                }
            }
        }
    }
    TVDFReadSettings settings;
    settings.Index = index;
    settings.WholeDocument = allowReplaceStyles;
    settings.EditFlag = editFlag;
    settings.AppendMode = appendMode;
    settings.AppendParaNo = appendParaNo;
    settings.Color = &color;
    settings.Background = background;
    settings.Layout = layout;
    bool ok = false;
    const bool whole = !State.Contains(vdstLoadingAsSubDoc);
    if (whole) {
        VDFFailedAt = -1;
    }
    VDFDocumentsReading.push_back(this);
    const rtl::TScopeExit done([]() noexcept { VDFDocumentsReading.pop_back(); });
    try {
        TVDFReader reader(*this, ReadRestOfStream(stream, u"Invalid VDF format"), settings);
        try {
            ok = reader.Run();
        } catch (const rtl::Exception &) {
            failed = true;
            ok = false;
        }
        if (!ok && whole) {
            VDFFailedAt = static_cast<int64_t>(reader.GetFailureOffset());
        }
        reader.Finish(ok);
        index = reader.GetIndex();
        nonFirstItemsAdded = reader.GetNonFirstItemsAdded();
        fullReformat = reader.GetFullReformat();
    } catch (const rtl::Exception &) {
        failed = true;
        ok = false;
    }
    return ok;
}

bool VDFInsertionReads(TCustomVDData &doc, rtl::TStream &stream) {
    const int64_t start = stream.GetPosition();
    std::string bytes;
    try {
        bytes = ReadRestOfStream(stream, u"Invalid VDF format");
    } catch (const rtl::Exception &) {
        return false;
    }
    stream.SetPosition(start);
    // The style records merge into the sheet as they are read, which only appends to its
    // collections: what they appended goes, so that the insertion after the trial merges them as
    // the only reading, and the references into the sheet stay good.
    TVDStyle &sheet = *doc.GetVDStyle();
    const std::array<TVDCollection *, 4> collections{&sheet.GetTextStyles(), &sheet.GetParaStyles(),
                                                     &sheet.GetListStyles(),
                                                     &sheet.GetStyleTemplates()};
    std::array<rtl::Integer, 4> counts{};
    for (size_t i = 0; i < collections.size(); ++i) {
        counts[i] = collections[i]->GetCount();
    }
    const TVDItemsChange change(doc, doc.ItemCount());
    const TVDFWarnings warnings = doc.GetVDFWarnings();
    TVDFReadSettings settings;
    uint32_t color = 0;
    settings.Color = &color;
    settings.Trial = true;
    bool ok = false;
    {
        const rtl::TValueScope<bool> trial(VDFTrialRunning, true);
        try {
            TVDFReader reader(doc, std::move(bytes), settings);
            ok = reader.Run();
        } catch (const rtl::Exception &) {
            ok = false;
        }
    }
    for (size_t i = 0; i < collections.size(); ++i) {
        while (collections[i]->GetCount() > counts[i]) {
            collections[i]->Delete(collections[i]->GetCount() - 1);
        }
    }
    // The insertion that follows a trial that passed gathers the warnings anew.
    if (ok) {
        doc.SetVDFWarnings(warnings);
    }
    return ok;
}

bool TCustomVDData::InsertVDFFromStream(rtl::TStream &stream, int32_t index, uint32_t &color,
                                        TVDBackground *background, TVDLayoutInfo *layout,
                                        bool allowReplaceStyles) {
    // A whole load keeps the document's own form instead (LoadVDFFromStream).
    if (!allowReplaceStyles && !VDFInsertionReads(*this, stream)) {
        return false;
    }
    bool failed = false;
    bool fullReformat = false;
    int32_t added = 0;
    return ReadVDFFromStream(stream, index, false, false, allowReplaceStyles, -1, color, background,
                             layout, failed, added, fullReformat);
}

bool TCustomVDData::AppendVDFFromStream(rtl::TStream &stream, int32_t paraNo, uint32_t &color,
                                        TVDBackground *background) {
    if (!VDFInsertionReads(*this, stream)) {
        return false;
    }
    int32_t index = ItemCount();
    bool failed = false;
    bool fullReformat = false;
    int32_t added = 0;
    return ReadVDFFromStream(stream, index, false, true, false, paraNo, color, background, nullptr,
                             failed, added, fullReformat);
}

bool TCustomVDData::LoadVDFFromStream(rtl::TStream &stream, uint32_t &color,
                                      TVDBackground *background, TVDLayoutInfo *layout) {
    // What the document held is kept as its own native form, to be put back when the stream
    // turns out to be bad. A block that grows with what is written: every table cell is loaded
    // through here.
    rtl::TMemoryStream before;
    const TVDFOptions options = GetVDFOptions();
    SetVDFOptions(KeptContentOptions(options));
    const bool saved = SaveVDFToStream(before, false, color, nullptr, nullptr, false);
    SetVDFOptions(options);
    if (!saved) {
        return false;
    }
    std::unique_ptr<TKeptStyles> styles;
    if (!State.Contains(vdstLoadingAsSubDoc)) {
        styles = std::make_unique<TKeptStyles>(*GetVDStyle());
    }
    TKeptDocumentData kept(*this);
    TKeptLoadTargets targets(*this, color, background, layout);
    Clear();
    // A stream of no items leaves a cell its line (a cell of a table being read, not yet in a
    // document, gets it when the table is inserted).
    if (InsertVDFFromStream(stream, 0, color, background, layout, true)) {
        KeepLineInEmptyCell(*this);
        return true;
    }
    const int64_t failedAt = VDFFailedAt;
    Clear();
    if (styles) {
        styles->Restore();
    }
    kept.Restore();
    targets.Restore();
    before.SetPosition(0);
    uint32_t scratchColor = color;
    const TVDFWarnings warnings = GetVDFWarnings();
    SetVDFOptions(KeptContentOptions(options));
    const auto sheetUnits = static_cast<int32_t>(GetVDStyle()->GetUnits());
    {
        const rtl::TValueScope<const int32_t *> units(VDFEnclosingUnits, &sheetUnits);
        InsertVDFFromStream(before, 0, scratchColor, nullptr, nullptr, false);
    }
    SetVDFOptions(options);
    SetVDFWarnings(warnings);
    VDFFailedAt = failedAt;
    KeepLineInEmptyCell(*this);
    return false;
}

bool TCustomVDData::LoadVDF(const rtl::UnicodeString &fileName, uint32_t &color,
                            TVDBackground *background, TVDLayoutInfo *layout) {
    try {
        TVDMemoryStream stream;
        stream.LoadFromFile(fileName);
        stream.SetPosition(0);
        return LoadVDFFromStream(stream, color, background, layout);
    } catch (const rtl::Exception &) {
        return false;
    }
}

int64_t VDFFailureOffset() {
    return VDFFailedAt;
}

void TCustomVDData::ApplyLayoutAbortInfo(const TVDLayoutInfo &layout) {
    if (layout.FirstParaAborted != 0) {
        State.Include(vdstFirstParaAborted);
        FFirstParaListNo = layout.FirstMarkerListNo;
        FFirstParaLevel = layout.FirstMarkerLevel;
    } else {
        State.Exclude(vdstFirstParaAborted);
        FFirstParaListNo = -1;
        FFirstParaLevel = -1;
    }
    State.Set(vdstLastParaAborted, layout.LastParaAborted != 0);
}

void TCustomVDData::LoadVDFSubDocument(rtl::TStream &stream) {
    const rtl::UnicodeString error = u"Error in reading VDF subdocument";
    if (VDFSubDocumentDepth >= MaxVDFNestingDepth) {
        throw rtl::EReadError(error);
    }
    // The block is read where it lies when it can be: see TVDFByteView.
    TVDRawByteString held;
    TVDFByteView body(VDFViewBlock(stream, held));
    const TVDFWarnings parentWarnings = GetVDFWarnings();
    const bool partOfItem = State.Contains(vdstLoadingAsPartOfItem);
    const bool subDoc = State.Contains(vdstLoadingAsSubDoc);
    State.Include(vdstLoadingAsPartOfItem);
    State.Include(vdstLoadingAsSubDoc);
    ++VDFSubDocumentDepth;
    TVDLayoutInfo layout;
    uint32_t color = 0x1FFFFFFF;
    bool ok = false;
    try {
        ok = LoadVDFFromStream(body, color, nullptr, &layout);
    } catch (const rtl::Exception &) {
        ok = false;
    }
    --VDFSubDocumentDepth;
    State.Set(vdstLoadingAsPartOfItem, partOfItem);
    State.Set(vdstLoadingAsSubDoc, subDoc);
    SetVDFWarnings(parentWarnings + GetVDFWarnings());
    if (!ok) {
        throw rtl::EReadError(error);
    }
    if (layout.Loaded) {
        ApplyLayoutAbortInfo(layout);
    }
}

} // namespace vizivodu
