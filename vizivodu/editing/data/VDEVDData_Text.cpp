// Inserting text with line structure, the native format and RTF at the caret: the first item
// through the editing insertion, the rest put in place and recorded as one run, then joined
// with their neighbours.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/editing/data/VDEVDData_p.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/document/VDToldPlacing.h"
#include "vizivodu/editing/undo/VDUndo.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>

namespace vizivodu {

namespace {

// The undo group an insertion of several items fills, which a handler of its items' notices may
// take away (the lists emptied). Undo switched off by the handler, nothing is recorded anyway.
class TInsertionGroup {
public:
    explicit TInsertionGroup(TVDEditVDData &doc)
        : FList(doc.GetUndoList()), FSerial(FList ? FList->LastSerial() : 0) {}
    bool TakenAway(TVDEditVDData &doc) const {
        return FList && doc.GetUndoList() == FList && FList->LastSerial() != FSerial;
    }
    // Before the insertion's record: one whose group a handler took away while its items went
    // in is whole all the same, recorded nowhere.
    void RecordNothingIfTakenAway(TVDEditVDData &doc) const {
        if (TakenAway(doc)) {
            doc.UndoDest = udNone;
        }
    }

private:
    TVDUndoList *FList;
    uint64_t FSerial;
};

struct TTextPiece {
    std::u16string Text;
    bool Tab = false;
    bool NewPara = false;
    bool NewLine = false;
    bool PageBreak = false;
};

// Cuts text at its separators; a CR LF or LF CR pair counts once. Text that came from a code
// page knows no line separators of its own (vertical tab, U+2028, U+2029).
std::vector<TTextPiece> CutIntoPieces(const std::u16string &text, bool tabItems,
                                      int32_t spacesInTab, bool pageBreaks, bool lineSeparators) {
    std::vector<TTextPiece> pieces(1);
    auto start = [&](bool para, bool line, bool pageBreak) {
        TTextPiece next;
        next.NewPara = para;
        next.NewLine = line;
        next.PageBreak = pageBreak;
        pieces.push_back(next);
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (i + 1 < text.size() && text[i + 1] != c &&
                (text[i + 1] == u'\r' || text[i + 1] == u'\n')) {
                ++i;
            }
            start(true, false, false);
        } else if (lineSeparators && (c == u'\v' || c == u'\u2028')) {
            start(false, true, false);
        } else if (c == u'\f') {
            start(true, false, pageBreaks);
        } else if (lineSeparators && c == u'\u2029') {
            start(true, false, false);
        } else if (c == u'\t' && tabItems) {
            start(false, false, false);
            pieces.back().Tab = true;
            start(false, false, false);
        } else if (c == u'\t') {
            pieces.back().Text.append(static_cast<size_t>(spacesInTab), u' ');
        } else {
            pieces.back().Text.push_back(c);
        }
    }
    // Empty pieces add nothing unless they are the first or carry a line start.
    std::vector<TTextPiece> kept;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i == 0 || pieces[i].Tab || !pieces[i].Text.empty() || pieces[i].NewPara ||
            pieces[i].NewLine) {
            kept.push_back(std::move(pieces[i]));
        }
    }
    return kept;
}

// Where a document read at the caret goes: before the caret's item, or after it when the caret
// stands at its end; -1 while a handler of a formatting's events reads before the caret is
// placed again.
int32_t CaretInsertionIndex(TVDEditVDData &doc) {
    const int32_t itemNo = doc.GetCurItemNo();
    if (itemNo < 0) {
        return -1;
    }
    return doc.GetOffsetInCurItem() >= doc.GetOffsAfterItem(itemNo) ? itemNo + 1 : itemNo;
}

} // namespace

std::unique_ptr<TCustomVDItemInfo> TVDEditVDData::MakePieceItem(const std::u16string &text,
                                                                bool tab, int32_t textStyleNo,
                                                                int32_t paraStyleNo) {
    if (tab) {
        std::unique_ptr<TCustomVDItemInfo> item = CreateItemForStyleNo(StyleNoTab, this);
        item->SetAssociatedTextStyleNo(textStyleNo);
        item->ParaNo = paraStyleNo;
        return item;
    }
    std::unique_ptr<TCustomVDItemInfo> item = CreateEmptyTextItem(textStyleNo, paraStyleNo);
    const TVDRawByteString raw = StringToRawUnicode(text);
    item->ItemText =
        item->ItemOptions.Contains(vdioUnicode)
            ? raw
            : RawUnicodeToAnsi(GetStyleCodePage(GetActualStyleEx(textStyleNo, paraStyleNo)), raw);
    return item;
}

void TVDEditVDData::InsertTextW_(const TVDRawByteString &text, bool autoTag, bool caretBefore) {
    CheckUnicodeByteLength(text.size());
    std::u16string u = RawUnicodeToString(text);
    if (!u.empty() && u[0] == u'\uFFFE') {
        for (char16_t &ch : u) {
            ch = static_cast<char16_t>((ch << 8) | (ch >> 8));
        }
    }
    if (!u.empty() && u[0] == u'\uFEFF') {
        u.erase(0, 1);
    }
    InsertTextRun(u, autoTag, caretBefore, true);
}

void TVDEditVDData::InsertTextA_(const TVDAnsiString &text, bool autoTag, bool caretBefore,
                                 TVDCodePage codePage) {
    if (codePage == 0) {
        codePage = GetStyleCodePage(GetActualCurStyleNo());
    }
    InsertTextRun(ItemTextToString(text, false, codePage), autoTag, caretBefore, false);
}

void TVDEditVDData::InsertTextRun(const std::u16string &text, bool autoTag, bool caretBefore,
                                  bool lineSeparators) {
    // A zero character goes in as "?", as a text file read in 8 bits has it: an item holding one
    // kept a layout that a full formatting does not give.
    std::u16string u = text;
    std::replace(u.begin(), u.end(), u'\0', u'?');
    if (u.empty()) {
        Invalidate();
        return;
    }
    const int32_t spaces = GetVDStyle()->GetSpacesInTab();
    std::vector<TTextPiece> pieces =
        CutIntoPieces(u, spaces < 1, spaces, AllowsPageBreaks(), lineSeparators);
    // A hidden first piece sends the caret to the shown text beside it, and with it the current
    // style: the pieces go after the first, in the style it was typed in.
    const int32_t textStyleNo = FCurTextStyleNo, paraStyleNo = FCurParaStyleNo;
    std::unique_ptr<TCustomVDItemInfo> first =
        MakePieceItem(pieces[0].Text, pieces[0].Tab, textStyleNo, paraStyleNo);
    TVDRawByteString s = first->ItemText, split;
    const int32_t widthBefore = pieces.size() > 1 ? WidthOfSectionsAtCaret() : -1;
    const TCustomVDItemInfo *placed = first.get();
    const TInsertionGroup group(*this);
    int32_t insertPoint = -1;
    {
        // As in FinishTextInsert: a handler of the first piece's notices that empties the undo
        // lists leaves the rest of its records nowhere to go.
        const TVDUndoList::TRun run(*UndoList, *this);
        if (!InsertSomething(std::move(first), s, split, autoTag, false, true, &insertPoint)) {
            return;
        }
    }
    // A handler run as the piece went in (of its text edit) that edited the document leaves no
    // place for the rest.
    if (insertPoint < 0 || insertPoint >= ItemCount() || GetItem(insertPoint) != placed) {
        return;
    }
    int32_t startDI = 0, endDI = 0;
    GetParaDrawRange(insertPoint, insertPoint, startDI, endDI);
    // The pieces go in past the layout, which then names the items after them by old numbers.
    const TVDNoticeRunner midEdit = [this](const std::function<void()> &notice) {
        ItemsMovedSinceLayout = true;
        detail::NotifyMidEdit(*this, notice);
    };
    int32_t index = insertPoint + 1;
    int32_t markers = 0;
    for (size_t i = 1; i < pieces.size(); ++i) {
        std::unique_ptr<TCustomVDItemInfo> item =
            MakePieceItem(pieces[i].Text, pieces[i].Tab, textStyleNo, paraStyleNo);
        item->SetSameAsPrev(!pieces[i].NewPara && !pieces[i].NewLine);
        item->SetBR(pieces[i].NewLine);
        // A new paragraph inside a list item stays in the list: its own copy of the marker, put
        // in as the pieces are.
        if (std::unique_ptr<TCustomVDItemInfo> marker =
                pieces[i].NewPara ? CopyParaMarker(insertPoint, false) : nullptr) {
            TVDRawByteString markerText = marker->ItemText;
            if (!PlaceToldItem(*this, index, std::move(markerText), std::move(marker), false,
                               midEdit)) {
                Format(false, false);
                Invalidate();
                return;
            }
            DoOnAddSpecialItem(index);
            ++index;
            ++markers;
            item->SetSameAsPrev(true);
        }
        if (pieces[i].PageBreak) {
            item->SetPageBreakBefore(true);
        }
        if (autoTag && item->IsText() && CanKeepTagForStyle(FCurTagStyleNo, item->StyleNo)) {
            item->Tag = FCurTag;
        }
        TVDRawByteString itemText = item->ItemText;
        // A handler of the piece's notices that moved the pieces before leaves what went in,
        // laid out.
        if (!PlaceToldItem(*this, index, std::move(itemText), std::move(item), false, midEdit)) {
            Format(false, false);
            Invalidate();
            return;
        }
        DoOnAddSpecialItem(index);
        ++index;
    }
    group.RecordNothingIfTakenAway(*this);
    // The list's later numbers move on by the new items.
    FinishTextInsert(insertPoint, index - insertPoint - 1, caretBefore, false, startDI, endDI,
                     widthBefore, markers > 0);
}

int32_t TVDEditVDData::WidthOfSectionsAtCaret() {
    const int32_t cur = GetCurItemNo();
    return cur >= 0 && cur < ItemCount() ? detail::WidthOfSectionsReached(*this, cur, cur) : -1;
}

bool TVDEditVDData::FinishTextInsert(int32_t insertPoint, int32_t further, bool caretBefore,
                                     bool fullReformat, int32_t startDI, int32_t endDI,
                                     int32_t widthBefore, bool renumber) {
    int32_t lastInserted = insertPoint + further;
    int32_t offs = 0;
    int32_t firstItem = insertPoint;
    bool whole = false;
    // The first item is laid out; those put in after it are not, unless a handler did it.
    const detail::TLayoutBeforeEdit layout(*this, ItemCount() - 1 - further);
    {
        // The joins tell of items leaving: a handler there that empties the undo lists leaves
        // the records made so far alive and the rest unrecorded until the run is whole, as in an
        // undo run. The caret's handlers run after it.
        const TVDUndoList::TRun run(*UndoList, *this);
        bool fr = false;
        TVDUndoInsertItemsInfo *ui = Do_InsertItems_1(insertPoint + 1, further);
        Do_InsertItems_2(insertPoint + 1, further, ui, fr);
        fullReformat = fullReformat || fr;
        offs = GetOffsAfterItem(lastInserted);
        int32_t itemsAdded = further;
        ConcateAfterAdding(firstItem, lastInserted, offs, itemsAdded);
        if (CalculateMinItemsWidthPlusEx(firstItem, lastInserted) > DocumentWidth) {
            fullReformat = true;
        }
        // The run may move a hidden run's start, and with it the paragraph of the sections after
        // it.
        if (!fullReformat && widthBefore >= 0) {
            const int32_t reached = std::min(lastInserted + 1, ItemCount() - 1);
            fullReformat = detail::WidthChangeNeedsFullFormat(
                *this, widthBefore, detail::WidthOfSectionsReached(*this, firstItem, reached));
        }
        // A table read in first was laid out as it went in, before its cells' notes and list
        // items joined the lists and took their numbers; kept as it was, its width being the
        // same, it kept marks of no number. Recorded, so that undo and redo lay it out again too.
        if (GetItem(firstItem)->StyleNo == StyleNoTable) {
            Do_ReformateRange(firstItem, firstItem, false);
        }
        whole = detail::ReformatAfterEdit(*this, layout, fullReformat, startDI, endDI, itemsAdded);
        if (renumber) {
            // Numbers after the inserted range moved on (and "10" is wider than "9"); a whole
            // formatting kept the cells of tables whose width stayed. Numbered before the caret
            // shows: its handlers see the run whole.
            UpdateRangeAfterMarkersOrSeq(firstItem, lastInserted);
        }
    }
    if (caretBefore) {
        ShowCaretAt(firstItem, GetOffsBeforeItem(firstItem));
    } else {
        ShowCaretAt(lastInserted, offs);
    }
    Change();
    return whole;
}

void TVDEditVDData::ConcateAfterAdding(int32_t &insertPoint, int32_t &lastInserted, int32_t &offs,
                                       int32_t &itemsAdded) {
    if (lastInserted + 1 < ItemCount() && CanConcateItems(lastInserted, GetItem(lastInserted),
                                                          GetItem(lastInserted + 1), false, true)) {
        const bool emptyFirst =
            GetItem(lastInserted)->IsText() && GetItem(lastInserted)->ItemText.empty();
        Do_Concate(lastInserted);
        --itemsAdded;
        if (emptyFirst) {
            offs = GetOffsBeforeItem(lastInserted);
        }
    } else if (lastInserted + 1 < ItemCount() &&
               GetItem(lastInserted)->GetBoolValue(vdbpFullWidth) &&
               GetItem(lastInserted + 1)->GetSameAsPrev()) {
        // Nothing shares the line of a full-width item.
        bool fr = false;
        Do_NewLine(lastInserted + 1, false, GetItem(lastInserted + 1)->ParaNo, fr);
    }
    bool adjusting = true;
    for (int32_t i = lastInserted; i > insertPoint; --i) {
        MassSimpleConcateInSubDocs(i);
        if (!CanConcateItems(i - 1, GetItem(i - 1), GetItem(i), false, false)) {
            adjusting = false;
            continue;
        }
        if (adjusting) {
            offs += ItemLength(i - 1);
        }
        Do_Concate(i - 1);
        --itemsAdded;
        --lastInserted;
    }
    MassSimpleConcateInSubDocs(insertPoint);
    if (insertPoint == 0) {
        return;
    }
    if (CanConcateItems(insertPoint - 1, GetItem(insertPoint - 1), GetItem(insertPoint), false,
                        false)) {
        const int32_t before = ItemLength(insertPoint - 1);
        Do_Concate(insertPoint - 1);
        LaterSetBackLiveSpellingTo(insertPoint - 1, before + 1, true);
        --itemsAdded;
        if (lastInserted == insertPoint) {
            offs += before;
        }
        --insertPoint;
        --lastInserted;
        return;
    }
    const TCustomVDItemInfo &first = *GetItem(insertPoint);
    if (lastInserted > insertPoint && first.IsText() && first.ItemText.empty() &&
        first.GetSameAsPrev() && GetItem(insertPoint - 1)->StyleNo != StyleNoListMarker) {
        // An empty text item left inside a line holds nothing.
        Do_DeleteItem(insertPoint);
        --itemsAdded;
        --lastInserted;
    }
    LaterSetBackLiveSpellingTo(insertPoint, 0, false);
}

// ---- The native format and RTF ----

bool TVDEditVDData::InsertFirstVDFItem(int32_t &index, TVDRawByteString &s,
                                       std::unique_ptr<TCustomVDItemInfo> &item, bool editFlag,
                                       bool &fullReformat, int32_t &newListNo) {
    if (!editFlag) {
        return TViziVoduVDData::InsertFirstVDFItem(index, s, item, editFlag, fullReformat,
                                                   newListNo);
    }
    fullReformat = false;
    newListNo = -1;
    // Going in lays the item out: the neighbours its cells can join are joined first, as
    // joining them afterwards would leave the cells' lines naming items that are gone.
    std::unique_ptr<TVDStoreSubVDData> state;
    for (TCustomVDData *sub = item->GetSubVDData(state, vddFirst); sub;
         sub = item->GetSubVDData(state, vddNext)) {
        sub->MassSimpleConcateAll();
    }
    TVDRawByteString split;
    // The caret does not tell where the item went: after a list marker it stands on the next
    // item, so the items read next would go behind that one.
    int32_t placedAt = -1;
    const TInsertionGroup group(*this);
    const TCustomVDItemInfo *placed = item.get();
    // A handler run as the item went in may have read another block in at the caret; that
    // reading finished itself, and what it noted of its range is not this reading's.
    const auto stop = [this] {
        FVDFInserted = false;
        return false;
    };
    if (!InsertSomething(std::move(item), s, split, false, false, false, &placedAt)) {
        return stop();
    }
    // A handler run as the item went in took the insertion's group away (a load, a clear, an
    // undo): the rest would be recorded nowhere, and the reading stops. Undo off, it goes on.
    // (The caret's handlers run only once the reading is whole.)
    if (group.TakenAway(*this)) {
        return stop();
    }
    if (placedAt < 0) {
        // A list marker where no marker can go is dropped, and the reader offers its next item
        // the same way.
        index = -1;
        return true;
    }
    // A handler that laid the document out again may have moved or joined the item: the number
    // noted as it went in names it no more, and the reading stops.
    if (placedAt >= ItemCount() || GetItem(placedAt) != placed) {
        return stop();
    }
    index = placedAt;
    FVDFInserted = true;
    FInsertedFirstIndex = index;
    FItemCountAfterFirst = ItemCount();
    GetParaDrawRange(index, index, FInsertStartDI, FInsertEndDI);
    return true;
}

bool TVDEditVDData::InsertVDFFromStreamEd_(rtl::TStream &stream) {
    int32_t index = CaretInsertionIndex(*this);
    if (index < 0) {
        Beep();
        return false;
    }
    BeginUndoSequence(vdutInsert, true);
    FVDFInserted = false;
    const int32_t widthBefore = WidthOfSectionsAtCaret();
    TCustomViziVodu *viewer = Viewer();
    uint32_t color = static_cast<uint32_t>(viewer ? viewer->GetColor() : gfx::clNone);
    bool failed = false, fullReformat = false;
    int32_t nonFirst = 0;
    const uint32_t clears = ClearCount();
    const TInsertionGroup group(*this);
    const bool ok = ReadVDFFromStream(stream, index, true, false, false, -1, color, nullptr,
                                      nullptr, failed, nonFirst, fullReformat);
    // A handler of a later item's notices that cleared the document stopped the reader.
    StopIfClearedSince(clears);
    group.RecordNothingIfTakenAway(*this);
    if (FVDFInserted) {
        // Text read into style templates may take styles of the same numbers but other
        // properties: the control reports the current styles again. The flag lasts only while
        // the caret is shown.
        const bool templated = ok && UseStyleTemplates() &&
                               StyleTemplateInsertMode() != vdstimIgnoreSourceStyleTemplates;
        const bool wasForced = State.Contains(vdstForceStyleChangeEvent);
        const rtl::TFlagScope forced(State, vdstForceStyleChangeEvent, templated || wasForced);
        // What the reader placed is recorded also when it failed part-way, so that undo
        // removes exactly what came in.
        if (ok && viewer) {
            viewer->SetColor(static_cast<gfx::TColor>(color));
        }
        FinishTextInsert(FInsertedFirstIndex, ItemCount() - FItemCountAfterFirst, false,
                         fullReformat, FInsertStartDI, FInsertEndDI, widthBefore, true);
    }
    if (!ok) {
        Format(false, false);
        Invalidate();
        Beep();
    }
    return ok;
}

bool TVDEditVDData::InsertRTFFromStreamEd_(rtl::TStream &stream) {
    if (stream.GetPosition() >= stream.GetSize()) {
        return true;
    }
    TVDRTFReaderProperties *props = GetRTFReadProperties();
    if (!props) {
        return false;
    }
    int32_t index = CaretInsertionIndex(*this);
    if (index < 0) {
        Beep();
        return false;
    }
    BeginUndoSequence(vdutInsert, true);
    FVDFInserted = false;
    const int32_t widthBefore = WidthOfSectionsAtCaret();
    const uint32_t clears = ClearCount();
    const TInsertionGroup group(*this);
    const TVDRTFErrorCode code = props->InsertFromStreamEd(stream, *this, index);
    // As a native reading: a handler that cleared the document stopped it.
    StopIfClearedSince(clears);
    group.RecordNothingIfTakenAway(*this);
    const bool inserted = FVDFInserted && index >= 0;
    if (!inserted) {
        UndoList->PopIfEmpty(); // no undo step that changes nothing
    }
    // A refusal by protection has beeped already and inserted nothing.
    if (props->GetFailedBecauseOfProtect() && !FVDFInserted) {
        return false;
    }
    if (inserted) {
        const bool templated = code == rtf_ec_OK && UseStyleTemplates() &&
                               StyleTemplateInsertMode() != vdstimIgnoreSourceStyleTemplates;
        const bool wasForced = State.Contains(vdstForceStyleChangeEvent);
        const rtl::TFlagScope forced(State, vdstForceStyleChangeEvent, templated || wasForced);
        // A damaged or truncated RTF still gives what the reader placed before the fault (its
        // tables closed), as one undo step, laid out with the caret after it; the failure is
        // reported all the same.
        FinishTextInsert(index, props->GetNonFirstItemsAdded(), false, props->GetFullReformat(),
                         FInsertStartDI, FInsertEndDI, widthBefore, true);
    }
    if (code == rtf_ec_OK) {
        return true;
    }
    if (!inserted) {
        Format(false, false);
        Invalidate();
    }
    Beep();
    return false;
}

} // namespace vizivodu
