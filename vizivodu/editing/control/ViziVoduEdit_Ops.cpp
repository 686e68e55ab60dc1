// The editor's public editing operations: inserting text, pictures, items and documents at the
// caret, deleting the selection, item setters, and the caret's line and column. Each forwards
// to an open cell editor, asks BeforeChange, opens its undo group and reports the change.
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/editing/control/ViziVoduEdit_ItemChange_p.h"

#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/formats/vdf/VDFInsertionTrial.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Graphic.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeExit.h"

namespace vizivodu {

TCustomViziVoduEdit *TCustomViziVoduEdit::InplaceEdit() {
    return dynamic_cast<TCustomViziVoduEdit *>(GetVDData().GetInplaceEditor());
}

void TCustomViziVoduEdit::BeforeUnicode() {
    TVDStyle *style = GetStyle();
    if (!style) {
        return;
    }
    const int32_t def = style->GetDefUnicodeStyle();
    if (!GetEditVDData().IsUnicodeStyle(GetCurTextStyleNo()) && def >= 0 &&
        def < style->GetTextStyles().GetCount()) {
        SetCurTextStyleNo(def);
    }
}

// The inserted content takes the style that was current before the selection went.
bool TCustomViziVoduEdit::BeforeInserting() {
    TVDEditVDData &doc = GetEditVDData();
    if (doc.FPartialSelectedItem || !doc.CanDelete()) {
        doc.State.Exclude(vdstDoNotClearCurTag);
        doc.Beep();
        return false;
    }
    if (!BeforeChange(false)) {
        doc.State.Exclude(vdstDoNotClearCurTag);
        return false;
    }
    doc.BeginUndoSequence(vdutInsert, true);
    doc.SetUndoGroupMode(true);
    const uint64_t group = doc.UndoList->LastSerial();
    const int32_t styleNo = GetActualCurTextStyleNo();
    doc.AssignCurTag();
    // An application's handler of the deselection or of the current style's change that cleared
    // or loaded the document or undid took the insertion's group away, and what the insertion
    // would record has nowhere to go. With undo switched off meanwhile nothing is recorded, and
    // the insertion goes on. A handler that typed dropped the group (still empty) for a typing
    // group, which takes no other record.
    const auto groupStands = [&] {
        return doc.UndoList->Limit == 0 || doc.UndoList->LastSerial() == group;
    };
    doc.DeleteSelection_();
    doc.Deselect(nullptr, true);
    if (groupStands()) {
        SetCurTextStyleNo(styleNo);
        if (groupStands()) {
            return true;
        }
    }
    AfterInserting();
    doc.State.Exclude(vdstDoNotClearCurTag);
    return false;
}

void TCustomViziVoduEdit::AfterInserting() {
    GetEditVDData().SetUndoGroupMode(false);
    Change();
    GetEditVDData().Refresh();
}

// The steps of an insertion (the selection's deletion, the pieces' insertion) report their
// changes as they go; the insertion holds those reports and reports once, after its group, when
// it is whole. A refused insertion reports only what a step changed before the refusal.
void TCustomViziVoduEdit::ReportInsertion(TVDChangeReportsHeld &reports, bool inserted) {
    if (reports.Release() || inserted) {
        Change();
    }
}

void TCustomViziVoduEdit::InsertTextW(const TVDUnicodeString &text, bool caretBefore) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->InsertTextW(text, caretBefore);
        return;
    }
    TEventsHeld held(*this, TEventsHeld::TScope::InACell);
    TVDEditVDData &doc = GetEditVDData();
    TVDChangeReportsHeld reports(doc);
    if (!BeforeInserting()) {
        ReportInsertion(reports, false);
        return;
    }
    bool whole = false;
    {
        const rtl::TScopeExit done([&]() noexcept { doc.SetUndoGroupMode(false); });
        BeforeUnicode();
        whole = detail::DoneUnlessCleared(
            [&] { doc.InsertTextW_(StringToRawUnicode(text), true, caretBefore); });
    }
    // After the group, as AfterInserting: a change inside a group does not let the spelling
    // thread go on.
    ReportInsertion(reports, whole);
    if (whole) {
        held.Raise();
    }
}

// The document inserts UTF-16 only: 8-bit text comes in through the system code page.
void TCustomViziVoduEdit::InsertTextA(const TVDAnsiString &text, bool caretBefore) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->InsertTextA(text, caretBefore);
        return;
    }
    TEventsHeld held(*this, TEventsHeld::TScope::InACell);
    TVDEditVDData &doc = GetEditVDData();
    doc.State.Include(vdstDoNotClearCurTag);
    TVDChangeReportsHeld reports(doc);
    if (!BeforeInserting()) {
        ReportInsertion(reports, false);
        return;
    }
    bool whole = false;
    {
        const rtl::TScopeExit done([&]() noexcept {
            doc.SetUndoGroupMode(false);
            doc.State.Exclude(vdstDoNotClearCurTag);
        });
        whole = detail::DoneUnlessCleared([&] {
            doc.InsertTextW_(StringToRawUnicode(rtl::AnsiToUnicode(text)), true, caretBefore);
        });
    }
    ReportInsertion(reports, whole);
    if (whole) {
        held.Raise();
    }
}

void TCustomViziVoduEdit::InsertRawUnicode(const TVDUnicodeString &text) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->InsertRawUnicode(text);
        return;
    }
    TEventsHeld held(*this, TEventsHeld::TScope::InACell);
    TVDEditVDData &doc = GetEditVDData();
    doc.State.Include(vdstDoNotClearCurTag);
    TVDChangeReportsHeld reports(doc);
    if (!BeforeInserting()) {
        ReportInsertion(reports, false);
        return;
    }
    bool whole = false;
    {
        const rtl::TScopeExit done([&]() noexcept {
            doc.SetUndoGroupMode(false);
            doc.State.Exclude(vdstDoNotClearCurTag);
        });
        BeforeUnicode();
        whole = detail::DoneUnlessCleared(
            [&] { doc.InsertTextW_(StringToRawUnicode(text), false, false); });
    }
    ReportInsertion(reports, whole);
    if (whole) {
        held.Raise();
    }
}

bool TCustomViziVoduEdit::InsertItemR(const TVDRawByteString &name,
                                      std::unique_ptr<TCustomVDItemInfo> item) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->InsertItemR(name, std::move(item));
    }
    TEventsHeld held(*this, TEventsHeld::TScope::InACell);
    TVDEditVDData &doc = GetEditVDData();
    TVDChangeReportsHeld reports(doc);
    if (!BeforeInserting()) {
        ReportInsertion(reports, false);
        return false;
    }
    const bool noteOrField =
        item && (item->GetBoolValue(vdbpIsNote) || item->GetBoolValue(vdbpIsPrintField));
    bool inserted = false;
    try {
        TVDRawByteString s = name, split;
        inserted = doc.InsertSomething(std::move(item), s, split, false, false, true);
    } catch (const EVDDocumentCleared &) {
        // An item-action handler cleared the document or closed the cell: the insertion ends
        // there, quietly, as the other insertions do.
        reports.Release();
        AfterInserting();
        return false;
    } catch (...) {
        reports.Release();
        AfterInserting();
        throw;
    }
    reports.Release();
    AfterInserting();
    // The page layout numbers notes and fills print fields on its pages.
    if (inserted && noteOrField) {
        if (IVDRazavIrezIzirInterface *ifc = doc.GetRazavIrezIzirInterface()) {
            ifc->NoteOrPrintFieldInserted(&doc, doc.GetCurItemNo());
        }
    }
    held.Raise();
    return inserted;
}

bool TCustomViziVoduEdit::InsertPicture(const TVDAnsiString &name,
                                        std::unique_ptr<gfx::TGraphic> gr, TVDVAlign vAlign) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->InsertPicture(name, std::move(gr), vAlign);
    }
    auto item = std::make_unique<TVDGraphicItemInfo>(&GetEditVDData(), std::move(gr), vAlign);
    return InsertItemR(name, std::move(item));
}

bool TCustomViziVoduEdit::InsertVDFFromStreamEd(rtl::TStream &stream) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->InsertVDFFromStreamEd(stream);
    }
    TEventsHeld held(*this, TEventsHeld::TScope::InACell);
    if (!BeforeChange(false)) {
        return true;
    }
    TVDEditVDData &doc = GetEditVDData();
    if (doc.FPartialSelectedItem || !doc.CanDelete()) {
        doc.Beep();
        return true;
    }
    // Bytes that fail to read leave the selection and the undo lists alone.
    if (!VDFInsertionReads(doc, stream)) {
        doc.Beep();
        return false;
    }
    doc.BeginUndoSequence(vdutInsert, true);
    doc.SetUndoGroupMode(true);
    TVDChangeReportsHeld reports(doc);
    bool read = false, whole = false;
    {
        const rtl::TScopeExit done([&]() noexcept { doc.SetUndoGroupMode(false); });
        whole = detail::DoneUnlessCleared([&] {
            doc.DeleteSelection_();
            read = doc.InsertVDFFromStreamEd_(stream);
        });
    }
    ReportInsertion(reports, whole);
    if (whole) {
        held.Raise();
    }
    return read;
}

bool TCustomViziVoduEdit::InsertRTFFromStreamEd(rtl::TStream &stream) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->InsertRTFFromStreamEd(stream);
    }
    TEventsHeld held(*this, TEventsHeld::TScope::InACell);
    if (!BeforeChange(false)) {
        return true;
    }
    TVDEditVDData &doc = GetEditVDData();
    if (doc.FPartialSelectedItem || !doc.CanDelete()) {
        doc.Beep();
        return true;
    }
    GetRTFReadProperties();
    doc.BeginUndoSequence(vdutInsert, true);
    doc.SetUndoGroupMode(true);
    TVDChangeReportsHeld reports(doc);
    bool read = false, whole = false;
    {
        const rtl::TScopeExit done([&]() noexcept { doc.SetUndoGroupMode(false); });
        whole = detail::DoneUnlessCleared([&] {
            doc.DeleteSelection_();
            read = doc.InsertRTFFromStreamEd_(stream);
        });
    }
    // An RTF that failed before any text leaves no undo step that would undo nothing.
    doc.UndoList->PopIfEmpty();
    ReportInsertion(reports, whole);
    if (whole) {
        held.Raise();
    }
    return read;
}

bool TCustomViziVoduEdit::InsertVDFFromFileEd(const rtl::UnicodeString &fileName) {
    try {
        rtl::TFileStream stream(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
        return InsertVDFFromStreamEd(stream);
    } catch (const rtl::Exception &) {
        return false;
    }
}

bool TCustomViziVoduEdit::InsertRTFFromFileEd(const rtl::UnicodeString &fileName) {
    TVDRTFReaderProperties &props = *GetRTFReadProperties();
    try {
        rtl::TFileStream stream(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
        props.BasePath = rtl::ExtractFilePath(fileName);
        const rtl::TScopeExit clear([&]() noexcept { props.BasePath.clear(); });
        return InsertRTFFromStreamEd(stream);
    } catch (const rtl::Exception &) {
        props.ErrorCode = rtf_ec_FileOpenError;
        return false;
    }
}

void TCustomViziVoduEdit::DeleteSelection() {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->DeleteSelection();
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    // A handler told of an item going that cleared the document ends the deletion there.
    if (doc.SelectionExists(false, true) && BeforeChange(false) &&
        detail::DoneUnlessCleared([&] { doc.DeleteSelection_(); })) {
        Invalidate();
    }
}

bool TCustomViziVoduEdit::CanDelete() {
    return GetTopLevelEditor()->GetEditVDData().CanDelete();
}

// ---- Item setters ----

void TCustomViziVoduEdit::SetItemTagEd(int32_t itemNo, const TVDTag &tag) {
    TVDEditVDData &doc = GetEditVDData();
    if (doc.GetItem(itemNo)->Tag == tag || !detail::BeforeChangeOfItem(*this, itemNo)) {
        return;
    }
    doc.BeginUndoSequence(vdutTag, true);
    doc.Do_Tag(itemNo, tag, true);
    Change();
}

void TCustomViziVoduEdit::SetCurrentTag(const TVDTag &tag) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->SetCurrentTag(tag);
        return;
    }
    // As the alignment's: the item is taken before OnChanging is asked, once.
    const int32_t itemNo = GetCurItemNo();
    if (itemNo >= 0) {
        SetItemTagEd(itemNo, tag);
    }
}

void TCustomViziVoduEdit::GetCurrentLineCol(int32_t &line, int32_t &column) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->GetCurrentLineCol(line, column);
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    line = GetLineNo(doc.GetCurItemNo(), doc.GetOffsetInCurItem());
    column = doc.CaretOffs + 1;
}

} // namespace vizivodu
