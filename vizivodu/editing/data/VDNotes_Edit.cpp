// A note's document replaced as an editing step: the old content kept as the native format in
// an undo record of the editor's document, which replaces it back.
#include "vizivodu/document/VDNotes.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/editing/data/VDEVDData.h"
#include "vizivodu/editing/undo/VDUndo_Records.h"
#include "vizivodu/styles/VDEditorHooks.h"
#include "vizivodu/viewer/VDQuietItemMoves.h"

#include "platform/gfx/Colors.h"
#include "platform/rtl/ScopeExit.h"

namespace vizivodu {

void TCustomVDNoteItemInfo::DoReplaceDocument(rtl::TStream *stream, int32_t itemNo) {
    // The content is kept and swapped unheard, as a cell's items move into its editor: an
    // item-action handler told of the items written, going out or coming in would meet the
    // replacement half done, with its record made, and could undo that record before the new
    // content was in (which then stayed without one) or clear the document and free the note
    // under its own load.
    const TVDQuietItemMoves quiet(GetDocument(), GetDocument());
    TVDUndoChangeItemDocInfo *info = nullptr;
    if (auto *edit = dynamic_cast<TVDEditVDData *>(GetParentVDData())) {
        if (itemNo < 0) {
            itemNo = edit->GetItemNo(this);
        }
        if (TVDUndoList *list = edit->GetUndoList()) {
            auto made = std::make_unique<TVDUndoChangeItemDocInfo>();
            made->Action = vduModifyItem;
            made->ItemNo = itemNo;
            info = made.get();
            list->AddInfo(std::move(made));
        }
    }
    TVDNoteData &doc = GetDocument();
    // Only the content: the style sheet, layout, background, properties and parameters stay the
    // main document's. A note's document has no properties of its own; with the main document's
    // written into the undo record, every undo and redo read them back into the main document.
    const TVDFOptions options = doc.GetVDFOptions();
    const rtl::TScopeFinally restore([&doc, options] { doc.SetVDFOptions(options); });
    doc.SetVDFOptions(options - TVDFOptions{vdfoSaveBack, vdfoSaveTextStyles, vdfoSaveParaStyles,
                                            vdfoSaveLayout, vdfoSaveDocProperties,
                                            vdfoLoadDocProperties});
    if (info) {
        doc.SaveVDFToStream(*info->Stream, false, gfx::clNone, nullptr, nullptr, true);
    }
    // The load empties the document itself, and only when the stream reads: a bad one leaves
    // the note's text as it was.
    if (stream) {
        stream->Seek(0, rtl::soBeginning);
        uint32_t color = gfx::clNone;
        doc.LoadVDFFromStream(*stream, color, nullptr, nullptr);
    } else {
        doc.Clear();
    }
    // An outside page layout learns of the new content as of a note read.
    if (TCustomVDData *parent = GetParentVDData()) {
        parent->AfterReadNote(parent, itemNo >= 0 ? itemNo : parent->GetItemNo(this));
    }
}

void TCustomVDNoteItemInfo::ReplaceDocumentEd(rtl::TStream &stream) {
    auto *edit = dynamic_cast<TVDEditVDData *>(GetParentVDData());
    if (edit) {
        // An editing step: a read-only editor, or its OnChanging, refuses it; so does a handler
        // there that cleared the document or took the note out of it.
        const int32_t itemNo = edit->GetItemNo(this);
        TVDEditorHooks *editor = edit->GetEditorHooks();
        const uint32_t clears = edit->ClearCount();
        if (editor && (!editor->AllowChange(true) || edit->ClearCount() != clears || itemNo < 0 ||
                       itemNo >= edit->ItemCount() || edit->GetItem(itemNo) != this)) {
            return;
        }
        edit->BeginUndoSequence(vdutModifyItem, true);
    }
    DoReplaceDocument(&stream, -1);
    if (edit) {
        edit->Change();
    }
}

} // namespace vizivodu
