// Sub-documents, note documents, note items, note references, the note finders and their
// registration.
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/printing/PtVDData.h"

#include "vizivodu/base/VDStartup_p.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

namespace vizivodu {

// Each ClassInfo points to that of its base class. FindNextNote filters by InheritsFrom along this
// chain, so the parent given here must match the C++ base, or the static_cast that follows the
// filter would be wrong.
const TVDItemClassInfo TCustomVDNoteItemInfo::ClassInfo("TCustomVDNoteItemInfo",
                                                        &TVDSeqItemInfo::ClassInfo, nullptr);
// The size is counted in UTF-16 units. "*" has one unit and is a mark; 0xD83D 0xDE00 is a high
// unit followed by a low one and also a mark; "ab" has two ordinary units and is not, nor is an
// empty string.
bool TVDFootOrEndnoteItemInfo::HasOwnMark() const {
    return FormatString.size() == 1 ||
           (FormatString.size() == 2 && FormatString[0] >= 0xD800 && FormatString[0] <= 0xDBFF &&
            FormatString[1] >= 0xDC00 && FormatString[1] <= 0xDFFF);
}

const TVDItemClassInfo TVDFootOrEndnoteItemInfo::ClassInfo("TVDFootOrEndnoteItemInfo",
                                                           &TCustomVDNoteItemInfo::ClassInfo,
                                                           nullptr);
VD_DEFINE_ITEM_CLASS(TVDFootnoteItemInfo, TVDFootOrEndnoteItemInfo);
VD_DEFINE_ITEM_CLASS(TVDEndnoteItemInfo, TVDFootOrEndnoteItemInfo);
// A reference derives from the label and not from the sequence item, so it takes no number of its
// own and the note finders do not return it.
VD_DEFINE_ITEM_CLASS(TVDNoteReferenceItemInfo, TVDLabelItemInfo);

// ---- TVDSubData ----

TVDSubData::TVDSubData(TCustomVDItemInfo *owner, TCustomVDData *mainVDData)
    : MainVDData(mainVDData), FOwner(owner) {}

// The items leave this document's own lists while its overrides still answer.
TVDSubData::~TVDSubData() {
    Clear();
}

TCustomVDData *TVDSubData::GetRootData() {
    TCustomVDData *root = MainRoot();
    return root ? root : this;
}

TCustomVDData *TVDSubData::GetAbsoluteRootData() {
    // The qualified call skips virtual dispatch, so a descendant that overrides GetRootData does
    // not change the absolute root.
    return TVDSubData::GetRootData();
}

bool TVDSubData::UseStyleTemplates() {
    return MainVDData && MainVDData->UseStyleTemplates();
}

uint32_t TVDSubData::GetColor() {
    return FOwner ? FOwner->GetSubDocColor() : gfx::clNone;
}

TVDSeqList *TVDSubData::GetSeqList(bool allowCreate) {
    // The list is made at the first call that allows it and kept until DestroySeqList. Callers
    // that pass false must be ready for null, which here means that no list has been needed yet.
    if (!FSeqList && allowCreate) {
        FSeqList = std::make_unique<TVDSeqList>();
    }
    return FSeqList.get();
}

void TVDSubData::DestroySeqList() {
    FSeqList.reset();
}

TVDMarkerList *TVDSubData::GetMarkers(bool allowCreate) {
    // The same on-demand rule as for the sequence list: after DestroyMarkers, a call with true
    // starts a new, empty list.
    if (!FMarkers && allowCreate) {
        FMarkers = std::make_unique<TVDMarkerList>();
    }
    return FMarkers.get();
}

void TVDSubData::DestroyMarkers() {
    FMarkers.reset();
}

void TVDSubData::MovingToUndoList(TVDUndoInfo *container) {
    for (int32_t i = 0; i < ItemCount(); ++i) {
        GetItem(i)->MovingToUndoList(i, this, container);
    }
}

void TVDSubData::MovingFromUndoList() {
    for (int32_t i = 0; i < ItemCount(); ++i) {
        GetItem(i)->MovingFromUndoList(i, this);
    }
}

// ---- TVDNoteData ----

TVDNoteData::TVDNoteData(TCustomVDNoteItemInfo *owner, TCustomVDData *mainVDData)
    : TVDSubData(owner, mainVDData) {}

TCustomVDNoteItemInfo &TVDNoteData::GetNoteOwner() const {
    // The cast needs no check because the constructor accepts only a note item as owner. The
    // reference is good as long as the owner lives, and the owner holds this document.
    return static_cast<TCustomVDNoteItemInfo &>(*GetOwner());
}

rtl::UnicodeString TVDNoteData::GetNoteText() {
    return GetNoteOwner().GetNoteText();
}

TVDStyle *TVDNoteData::GetVDStyle() {
    TCustomVDData *holder = GetNoteOwner().GetParentVDData();
    // The style sheet is asked of the document the note stands in now, not of MainVDData. The
    // comparison with this stops the method from calling itself without end; with no other holder
    // the inherited answer is used.
    return holder && holder != this ? holder->GetVDStyle() : TVDSubData::GetVDStyle();
}

void TVDNoteFormattingData::SaveToStream(rtl::TStream &stream) const {
    const int32_t code = GetTypeCode();
    // The code goes first because LoadFormattingFromStream reads an Int32 before anything else and
    // decides by it. A descendant must call this before writing its own fields.
    stream.WriteBuffer(&code, sizeof code);
}

// ---- TCustomVDNoteItemInfo ----

TCustomVDNoteItemInfo::TCustomVDNoteItemInfo(TCustomVDData *vdData, int32_t textStyleNo,
                                             int32_t startFrom, bool reset)
    : TVDSeqItemInfo(vdData, u"", vdseqDecimal, textStyleNo, startFrom, reset),
      FDocument(
          std::make_unique<TVDNoteData>(this, vdData ? vdData->GetAbsoluteRootData() : nullptr)) {}

// The document goes first: its items may still ask the note for the style sheet.
TCustomVDNoteItemInfo::~TCustomVDNoteItemInfo() {
    FDocument.reset();
}

uint32_t TCustomVDNoteItemInfo::GetSubDocColor() const {
    // While the destructor's reset is deleting the document, FDocument is already null, so a
    // colour asked for at that moment comes out as clNone.
    TCustomVDData *main = FDocument ? FDocument->MainVDData : nullptr;
    return main ? main->GetColor() : gfx::clNone;
}

bool TCustomVDNoteItemInfo::GetBoolValue(TVDItemBoolProperty prop) const {
    switch (prop) {
    case vdbpFloating:
        return false;
    case vdbpKeepWithPrior:
    case vdbpIsNote:
        return true;
    default:
        return TVDSeqItemInfo::GetBoolValue(prop);
    }
}

void TCustomVDNoteItemInfo::MovingToUndoList(int32_t itemNo, TCustomVDData *vdData,
                                             TVDUndoInfo *container) {
    // On the way out the contents move before the note itself. MovingFromUndoList goes the
    // opposite way, note first and contents after, so the two mirror each other.
    FDocument->MovingToUndoList(container);
    TVDSeqItemInfo::MovingToUndoList(itemNo, vdData, container);
}

void TCustomVDNoteItemInfo::MovingFromUndoList(int32_t itemNo, TCustomVDData *vdData) {
    TVDSeqItemInfo::MovingFromUndoList(itemNo, vdData);
    FDocument->MovingFromUndoList();
}

void TCustomVDNoteItemInfo::SetParentVDData(TCustomVDData *value) {
    TVDSeqItemInfo::SetParentVDData(value);
    // The document is tied to the absolute root, so a note put into a table cell still points at
    // the top document and not at the cell. A null parent leaves the document without a main one,
    // and GetRootData then returns the document itself.
    FDocument->MainVDData = value ? value->GetAbsoluteRootData() : nullptr;
}

void TCustomVDNoteItemInfo::MarkStylesInUse(TVDDeleteUnusedStylesData &data) {
    TVDSeqItemInfo::MarkStylesInUse(data);
    FDocument->DoMarkStylesInUse(data);
}

void TCustomVDNoteItemInfo::UpdateStyles(TVDDeleteUnusedStylesData &data) {
    TVDSeqItemInfo::UpdateStyles(data);
    FDocument->DoUpdateStyles(data);
}

void TCustomVDNoteItemInfo::ChangeParagraphStyles(const TVDIntegerList *paraMapList,
                                                  const TVDIntegerList *newIndices,
                                                  TVDIntegerList *oldIndices, int32_t &index) {
    // One index runs by reference through the note and then through its document, along with the
    // shared list of old indices. The order of the two calls is therefore part of the record's
    // layout, and ChangeTextStyles follows the same order.
    TVDSeqItemInfo::ChangeParagraphStyles(paraMapList, newIndices, oldIndices, index);
    FDocument->ChangeParagraphStyles(paraMapList, newIndices, oldIndices, index);
}

void TCustomVDNoteItemInfo::ChangeTextStyles(const TVDIntegerList *textMapList,
                                             const TVDIntegerList *newIndices,
                                             TVDIntegerList *oldIndices, int32_t &index) {
    TVDSeqItemInfo::ChangeTextStyles(textMapList, newIndices, oldIndices, index);
    FDocument->ChangeTextStyles(textMapList, newIndices, oldIndices, index);
}

bool TCustomVDNoteItemInfo::SetExtraCustomProperty(std::string_view name,
                                                   const rtl::UnicodeString &value) {
    if (name == "format") {
        FormatString = value;
        return true;
    }
    return TVDSeqItemInfo::SetExtraCustomProperty(name, value);
}

// The note's own text is laid out in the document's units as well; leaving it behind would give
// its lengths the wrong size.
void TCustomVDNoteItemInfo::ConvertToDifferentUnits(int32_t newUnits, TVDStyle *vdStyle,
                                                    bool recursive) {
    TVDSeqItemInfo::ConvertToDifferentUnits(newUnits, vdStyle, recursive);
    if (recursive) {
        FDocument->ConvertToDifferentUnits(static_cast<TVDStyleUnits>(newUnits), vdStyle, true);
    }
}

// The items are copied one by one (each copy made for this document), which keeps nested
// notes and their documents.
void TCustomVDNoteItemInfo::Assign(const TCustomVDItemInfo &source) {
    const auto *note = dynamic_cast<const TCustomVDNoteItemInfo *>(&source);
    // Assigning a note to itself must not get this far, since Clear would empty the very document
    // that is about to be copied. A source that is not a note fails the cast; the existing text
    // then stays and only the inherited fields are taken.
    if (note && note != this) {
        FDocument->Clear();
        // Appending comes after Clear, so the source's items replace the old ones instead of
        // following them.
        FDocument->AppendFrom(*note->FDocument);
    }
    TVDSeqItemInfo::Assign(source);
}

void TCustomVDNoteItemInfo::SaveFormattingToStream(rtl::TStream &stream) {
    TVDSeqItemInfo::SaveFormattingToStream(stream);
    // An Int32 follows the label's record in either case: the type code of the data, or 0. Leaving
    // out the 0 would make the reader take the next four bytes of the stream for a code.
    if (SVDFormattingData) {
        SVDFormattingData->SaveToStream(stream);
        return;
    }
    const int32_t none = 0;
    stream.WriteBuffer(&none, sizeof none);
}

void TCustomVDNoteItemInfo::LoadFormattingFromStream(rtl::TStream &stream) {
    TVDSeqItemInfo::LoadFormattingFromStream(stream);
    // Old data is dropped before the read, so a note that fails to load is not left with
    // formatting from before.
    SVDFormattingData.reset();
    int32_t code = 0;
    stream.ReadBuffer(&code, sizeof code);
    if (code != 0) {
        throw rtl::EReadError(std::string_view("Stream read error"));
    }
}

// ---- Footnotes and endnotes ----

TVDFootnoteItemInfo::TVDFootnoteItemInfo(TCustomVDData *vdData)
    : TVDFootnoteItemInfo(vdData, 0, 0, false) {}

TVDFootnoteItemInfo::TVDFootnoteItemInfo(TCustomVDData *vdData, int32_t textStyleNo,
                                         int32_t startFrom, bool reset)
    : TVDFootOrEndnoteItemInfo(vdData, textStyleNo, startFrom, reset) {
    // These are set in the body because the base constructors know nothing of the kind of note:
    // the sequence name they were given is empty. The style number must be the one that
    // InitializeVDNotes registers for this class.
    StyleNo = StyleNoFootnote;
    SeqName = u"@footnote@";
}

TVDSeqType TVDFootnoteItemInfo::GetNumberType() const {
    const TVDStyle *style = ParentStyle();
    // Without a style sheet the numbers are decimal; for endnotes the fallback is lower-case
    // Roman. The type is read from the sheet at each call, so nothing is stored in the item that
    // could go out of date.
    return style ? style->GetFootnoteNumbering() : vdseqDecimal;
}

void TVDFootnoteItemInfo::CalcDisplayString(const TVDSeqList *list) {
    // Any value from 0 up counts as imposed, so 0 is a real number here and only negative values
    // mean none. The list is not consulted for an imposed number.
    if (SVDCounter < 0) {
        TVDFootOrEndnoteItemInfo::CalcDisplayString(list);
    } else {
        SetText(ImposedNumberText());
    }
}

rtl::UnicodeString TVDFootnoteItemInfo::GetTextForPrintMeasuring(TCustomVDData *) {
    if (SVDCounter >= 0) {
        return ImposedNumberText();
    }
    const TVDStyle *style = ParentStyle();
    if (style && style->GetFootnotePageReset()) {
        return GetDisplayString(nullptr, 4);
    }
    return GetText();
}

bool TVDFootnoteItemInfo::GetBoolValueEx(TVDItemBoolPropertyEx prop,
                                         const TVDStyle *vdStyle) const {
    if (prop == vdbpHasPrintingWidth) {
        // The answer comes from the style sheet passed in, not from the parent's, and is false
        // when none is given.
        return vdStyle && vdStyle->GetFootnotePageReset();
    }
    return TVDFootOrEndnoteItemInfo::GetBoolValueEx(prop, vdStyle);
}

rtl::UnicodeString TVDFootnoteItemInfo::GetTextForPrinting(TCustomVDData *vdData,
                                                           TVDDrawLineInfo *drawItem,
                                                           int32_t dispPageNo, int32_t pageCount) {
    const auto *reference = dynamic_cast<const TVDFootnoteDrawItem *>(drawItem);
    // DocumentVDData may still be null, and a draw item of another kind fails the cast; both cases
    // fall through to the label's text. Once it is set, a footnote that is seventh in the document
    // but has IndexOnPage 2 prints as number 2.
    if (reference && reference->DocumentVDData) {
        return GetDisplayString(nullptr, reference->DocumentVDData->IndexOnPage);
    }
    return TVDFootOrEndnoteItemInfo::GetTextForPrinting(vdData, drawItem, dispPageNo, pageCount);
}

TVDEndnoteItemInfo::TVDEndnoteItemInfo(TCustomVDData *vdData)
    : TVDEndnoteItemInfo(vdData, 0, 0, false) {}

TVDEndnoteItemInfo::TVDEndnoteItemInfo(TCustomVDData *vdData, int32_t textStyleNo,
                                       int32_t startFrom, bool reset)
    : TVDFootOrEndnoteItemInfo(vdData, textStyleNo, startFrom, reset) {
    StyleNo = StyleNoEndnote;
    SeqName = u"@endnote@";
}

TVDSeqType TVDEndnoteItemInfo::GetNumberType() const {
    const TVDStyle *style = ParentStyle();
    return style ? style->GetEndnoteNumbering() : vdseqLowerRoman;
}

// ---- Note references ----

TVDNoteReferenceItemInfo::TVDNoteReferenceItemInfo(TCustomVDData *vdData)
    : TVDNoteReferenceItemInfo(vdData, 0) {}

TVDNoteReferenceItemInfo::TVDNoteReferenceItemInfo(TCustomVDData *vdData, int32_t textStyleNo)
    : TVDLabelItemInfo(vdData, textStyleNo, vdData ? vdData->GetNoteText() : rtl::UnicodeString()) {
    StyleNo = StyleNoNoteReference;
}

TCustomVDNoteItemInfo *TVDNoteReferenceItemInfo::GetOwnerNote() const {
    // The climb stops at the first sub-document, so a reference in a note nested in another note
    // belongs to the inner one. If that sub-document's owner is not a note, the result is null and
    // no outer note is tried, because a sub-document's absolute parent is already the top of the
    // tree.
    for (TCustomVDData *data = GetParentVDData(); data; data = data->GetAbsoluteParentData()) {
        if (auto *sub = dynamic_cast<TVDSubData *>(data)) {
            return dynamic_cast<TCustomVDNoteItemInfo *>(sub->GetOwner());
        }
    }
    return nullptr;
}

bool TVDNoteReferenceItemInfo::GetBoolValueEx(TVDItemBoolPropertyEx prop,
                                              const TVDStyle *vdStyle) const {
    if (prop == vdbpHasPrintingWidth) {
        // Only footnotes restart on each page, so a reference inside an endnote keeps its ordinary
        // width even while the sheet's page reset is on.
        return vdStyle && vdStyle->GetFootnotePageReset() &&
               dynamic_cast<TVDFootnoteItemInfo *>(GetOwnerNote()) != nullptr;
    }
    return TVDLabelItemInfo::GetBoolValueEx(prop, vdStyle);
}

void TVDNoteReferenceItemInfo::OnDocWidthChange(int32_t docWidth, TVDDrawLineInfo &dli,
                                                bool printing, gfx::TCanvas &canvas,
                                                TCustomVDData *vdData, PVDScreenAndDevice sad,
                                                int32_t &hShift, int32_t &desc, bool noCaching,
                                                bool reformatting, bool useFormatCanvas) {
    if (TCustomVDData *parent = GetParentVDData()) {
        const rtl::UnicodeString noteText = parent->GetNoteText();
        // The constructor copied the number once, and it can change as notes are added or removed.
        // It is therefore compared again here and set only when different. This must precede the
        // inherited call, which would otherwise measure the old text.
        if (noteText != GetText()) {
            SetText(noteText);
        }
    }
    TVDLabelItemInfo::OnDocWidthChange(docWidth, dli, printing, canvas, vdData, sad, hShift, desc,
                                       noCaching, reformatting, useFormatCanvas);
}

rtl::UnicodeString TVDNoteReferenceItemInfo::GetTextForPrinting(TCustomVDData *vdData,
                                                                TVDDrawLineInfo *, int32_t,
                                                                int32_t) {
    auto *printed = dynamic_cast<TVDFootnotePtblVDData *>(vdData);
    const TVDStyle *style = ParentStyle();
    // The number is taken from the printed document with the same IndexOnPage that the footnote's
    // own GetTextForPrinting uses, so the mark in the text and the reference inside the note
    // agree. Every other case, endnotes included, prints the parent document's note text.
    if (printed && printed->Footnote && style && style->GetFootnotePageReset()) {
        return printed->Footnote->GetDisplayString(nullptr, printed->IndexOnPage);
    }
    TCustomVDData *parent = GetParentVDData();
    return parent ? parent->GetNoteText() : GetText();
}

// ---- Finders ----

TCustomVDNoteItemInfo *FindNextNote(TCustomVDData *vdData, const TCustomVDNoteItemInfo *note,
                                    TVDItemClass noteClass, bool allowHidden) {
    // The list is asked for without creating it, so a search leaves the document unchanged. Given
    // a note's document, the walk covers the notes nested in that note, since a sub-document keeps
    // its own list.
    TVDSeqList *list = vdData ? vdData->GetSeqList(false) : nullptr;
    if (!list) {
        return nullptr;
    }
    int32_t from = 0;
    if (note) {
        // IndexOf gives -1 for a note that is not in the list, so from becomes 0 and the search
        // ends instead of starting over at the first note. A note at index 2 gives 3, the place
        // just after it.
        from = list->IndexOf(note) + 1;
        if (from == 0) {
            return nullptr;
        }
    }
    const bool showHidden = allowHidden || vdData->GetOptions().Contains(vdoShowHiddenText);
    for (int32_t i = from; i < list->Count(); ++i) {
        TVDSeqItemInfo *item = list->Get(i);
        // The list may also hold sequence items that are not notes, so the class is tested before
        // the cast. Descendants pass too: the class of TVDFootOrEndnoteItemInfo would find both
        // kinds. The caller must pass a note class, because the cast below relies on it.
        if (item->GetClass()->InheritsFrom(noteClass) && (showHidden || !item->Hidden)) {
            return static_cast<TCustomVDNoteItemInfo *>(item);
        }
    }
    return nullptr;
}

TVDFootnoteItemInfo *GetFirstFootnote(TCustomVDData *vdData, bool allowHidden) {
    // The cast is sound because the filter lets through only footnotes and their descendants. The
    // three finders below depend on their class argument in the same way, so the class and the
    // cast must be changed together.
    return static_cast<TVDFootnoteItemInfo *>(
        FindNextNote(vdData, nullptr, &TVDFootnoteItemInfo::ClassInfo, allowHidden));
}

TVDFootnoteItemInfo *GetNextFootnote(TCustomVDData *vdData, const TVDFootnoteItemInfo *footnote,
                                     bool allowHidden) {
    return static_cast<TVDFootnoteItemInfo *>(
        FindNextNote(vdData, footnote, &TVDFootnoteItemInfo::ClassInfo, allowHidden));
}

TVDEndnoteItemInfo *GetFirstEndnote(TCustomVDData *vdData, bool allowHidden) {
    return static_cast<TVDEndnoteItemInfo *>(
        FindNextNote(vdData, nullptr, &TVDEndnoteItemInfo::ClassInfo, allowHidden));
}

TVDEndnoteItemInfo *GetNextEndnote(TCustomVDData *vdData, const TVDEndnoteItemInfo *endnote,
                                   bool allowHidden) {
    return static_cast<TVDEndnoteItemInfo *>(
        FindNextNote(vdData, endnote, &TVDEndnoteItemInfo::ClassInfo, allowHidden));
}

void startup::InitializeVDNotes() {
    // Each number is paired with the class whose constructor puts that same number into StyleNo.
    // If the two differed, an item made by its number would carry another one.
    RegisterItemType(StyleNoEndnote, &TVDEndnoteItemInfo::ClassInfo);
    RegisterItemType(StyleNoFootnote, &TVDFootnoteItemInfo::ClassInfo);
    RegisterItemType(StyleNoNoteReference, &TVDNoteReferenceItemInfo::ClassInfo);
}

} // namespace vizivodu
