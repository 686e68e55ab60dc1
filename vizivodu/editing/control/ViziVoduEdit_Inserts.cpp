// The editor's further insertions at the caret (bullets, hotspots, controls, text files), the
// caret's item's information, the caret's item of a class across an open cell editor, and
// control items placed again after their control changed itself.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "vizivodu/document/VDItem_Bullet.h"
#include "vizivodu/document/VDItem_Control.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Control.h"

#include <climits>

namespace vizivodu {

namespace {

// A file the insertion will be able to open and hold: checked before the insertion removes
// the selection, so that a missing file changes nothing.
bool CanOpenTextFile(const rtl::UnicodeString &fileName) {
    // The stream closes again on return, and the insertion later opens the file by its name. A
    // file that cannot be opened for reading throws here, and the catch turns that into false.
    try {
        rtl::TFileStream stream(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
        // A size of 2147483647 bytes still passes and one byte more is refused, because the limit
        // is the largest signed 32-bit number.
        return stream.GetSize() <= INT32_MAX;
    } catch (const rtl::Exception &) {
        return false;
    }
}

} // namespace

// ---- Items ----

bool TCustomViziVoduEdit::InsertBullet(int32_t imageIndex, gfx::TCustomImageList *imageList) {
    // Forwarding comes before the item is built, since the item is constructed with the document
    // of the editor that inserts it. An open cell editor therefore makes its own item for its own
    // document.
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->InsertBullet(imageIndex, imageList);
    }
    return InsertItemR({}, std::make_unique<TVDBulletItemInfo>(&GetEditVDData(), imageIndex,
                                                               imageList, vdvaBaseline));
}

// Follows the same path as InsertBullet, with a second image index for the hot state. The item's
// name stays empty and its alignment is the baseline.
bool TCustomViziVoduEdit::InsertHotspot(int32_t imageIndex, int32_t hotImageIndex,
                                        gfx::TCustomImageList *imageList) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->InsertHotspot(imageIndex, hotImageIndex, imageList);
    }
    return InsertItemR({}, std::make_unique<TVDHotspotItemInfo>(&GetEditVDData(), imageIndex,
                                                                hotImageIndex, imageList,
                                                                vdvaBaseline));
}

// Takes ownership of ctrl and hands it on to the new item. When a cell editor is open, ctrl moves
// there untouched, so that the inner editor, and not this one, becomes its parent.
bool TCustomViziVoduEdit::InsertControl(const TVDAnsiString &name,
                                        std::unique_ptr<ui::TControl> ctrl, TVDVAlign vAlign) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->InsertControl(name, std::move(ctrl), vAlign);
    }
    // Hidden before it gets its parent, so that it does not appear at its old coordinates before
    // the document has placed it. A null ctrl skips this step and still goes into the item.
    if (ctrl) {
        ctrl->SetVisible(false);
        ctrl->SetParent(this);
    }
    return InsertItemR(
        name, std::make_unique<TVDControlItemInfo>(&GetEditVDData(), std::move(ctrl), vAlign));
}

// ---- Text files ----

bool TCustomViziVoduEdit::InsertTextFileWith(const rtl::UnicodeString &fileName, bool keepTag,
                                             bool unicode,
                                             const std::function<bool(TVDEditVDData &)> &insert) {
    // The shared frame of the text file insertions: the caller's insert does the reading, while
    // this method handles the undo group, the tag flag and the report. A file that fails the test
    // returns false before the document is touched.
    if (!CanOpenTextFile(fileName)) {
        return false;
    }
    TVDEditVDData &doc = GetEditVDData();
    if (keepTag) {
        doc.State.Include(vdstDoNotClearCurTag);
    }
    TVDChangeReportsHeld reports(doc);
    if (!BeforeInserting()) {
        ReportInsertion(reports, false);
        return true;
    }
    bool read = false;
    {
        // Runs also when BeforeUnicode or insert throws, so the document is not left in group mode
        // or with the tag flag set. The inner block ends the group before the report below.
        const rtl::TScopeExit done([&]() noexcept {
            doc.SetUndoGroupMode(false);
            if (keepTag) {
                doc.State.Exclude(vdstDoNotClearCurTag);
            }
        });
        if (unicode) {
            BeforeUnicode();
        }
        read = insert(doc);
    }
    // After the group: the change lets the spelling thread go on.
    ReportInsertion(reports, true);
    // The report above does not depend on this result: an insertion that failed to read may
    // already have removed the selection, which is a change too.
    return read;
}

// Keeps the current tag for the inserted text. The lambda captures fileName and codePage by
// reference, which holds because InsertTextFileWith calls it before returning and does not store
// it.
bool TCustomViziVoduEdit::InsertTextFromFile(const rtl::UnicodeString &fileName,
                                             uint32_t codePage) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->InsertTextFromFile(fileName, codePage);
    }
    return InsertTextFileWith(fileName, true, false, [&](TVDEditVDData &doc) {
        return doc.InsertTextFromFile(fileName, false, false, codePage);
    });
}

// Passes keepTag as false, so the tag flag is neither set nor cleared here, unlike in the two
// other file insertions.
bool TCustomViziVoduEdit::InsertOEMTextFromFile(const rtl::UnicodeString &fileName) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->InsertOEMTextFromFile(fileName);
    }
    return InsertTextFileWith(fileName, false, false, [&](TVDEditVDData &doc) {
        return doc.InsertTextFromFile(fileName, true, true, 0);
    });
}

// Passes unicode as true, so BeforeUnicode runs inside the undo group before the text is read in.
bool TCustomViziVoduEdit::InsertTextFromFileW(const rtl::UnicodeString &fileName) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->InsertTextFromFileW(fileName);
    }
    return InsertTextFileWith(fileName, true, true, [&](TVDEditVDData &doc) {
        return doc.InsertTextFromFileW(fileName, true);
    });
}

// ---- The caret's item ----

TVDRawByteString TCustomViziVoduEdit::GetCurrentItemTextR() {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->GetCurrentItemTextR();
    }
    // PrepareForEdit comes before GetCurItemNo, so the number read is the one that holds after the
    // preparation.
    TVDEditVDData &doc = GetEditVDData();
    doc.PrepareForEdit();
    return doc.GetItemTextR(doc.GetCurItemNo());
}

TVDAnsiString TCustomViziVoduEdit::GetCurrentItemTextA() {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->GetCurrentItemTextA();
    }
    TVDEditVDData &doc = GetEditVDData();
    doc.PrepareForEdit();
    return doc.GetItemTextA(doc.GetCurItemNo());
}

// Like the other GetCurrent...Info methods below, it answers for the innermost open cell editor
// and passes the caret's item number on without testing its range or class. A caller unsure of the
// item's class can ask GetCurrentItemEx first.
void TCustomViziVoduEdit::GetCurrentBreakInfo(TVDStyleLength &width, TVDBreakStyle &style,
                                              TColor &color, TVDTag &tag) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->GetCurrentBreakInfo(width, style, color, tag);
        return;
    }
    GetEditVDData().GetBreakInfo(GetEditVDData().GetCurItemNo(), width, style, color, tag);
}

void TCustomViziVoduEdit::GetCurrentBulletInfo(TVDAnsiString &name, int32_t &imageIndex,
                                               gfx::TCustomImageList *&imageList, TVDTag &tag) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->GetCurrentBulletInfo(name, imageIndex, imageList, tag);
        return;
    }
    GetEditVDData().GetBulletInfo(GetEditVDData().GetCurItemNo(), name, imageIndex, imageList, tag);
}

void TCustomViziVoduEdit::GetCurrentHotspotInfo(TVDAnsiString &name, int32_t &imageIndex,
                                                int32_t &hotImageIndex,
                                                gfx::TCustomImageList *&imageList, TVDTag &tag) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->GetCurrentHotspotInfo(name, imageIndex, hotImageIndex, imageList, tag);
        return;
    }
    GetEditVDData().GetHotspotInfo(GetEditVDData().GetCurItemNo(), name, imageIndex, hotImageIndex,
                                   imageList, tag);
}

void TCustomViziVoduEdit::GetCurrentPictureInfo(TVDAnsiString &name, gfx::TGraphic *&gr,
                                                TVDVAlign &vAlign, TVDTag &tag) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->GetCurrentPictureInfo(name, gr, vAlign, tag);
        return;
    }
    GetEditVDData().GetPictureInfo(GetEditVDData().GetCurItemNo(), name, gr, vAlign, tag);
}

void TCustomViziVoduEdit::GetCurrentControlInfo(TVDAnsiString &name, ui::TControl *&ctrl,
                                                TVDVAlign &vAlign, TVDTag &tag) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->GetCurrentControlInfo(name, ctrl, vAlign, tag);
        return;
    }
    GetEditVDData().GetControlInfo(GetEditVDData().GetCurItemNo(), name, ctrl, vAlign, tag);
}

void TCustomViziVoduEdit::GetCurrentTextInfo(TVDUnicodeString &text, TVDTag &tag) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->GetCurrentTextInfo(text, tag);
        return;
    }
    GetEditVDData().GetTextInfo(GetEditVDData().GetCurItemNo(), text, tag);
}

// Not forwarded: this editor's answer stands unless the open cell editor has one of its own.
bool TCustomViziVoduEdit::GetCurrentItemEx(TVDItemClass requiredClass,
                                           TCustomViziVoduEdit *&itemEditor,
                                           TCustomVDItemInfo *&item) {
    // Both results are cleared first, so a false answer leaves null pointers and not the caller's
    // old values.
    item = nullptr;
    itemEditor = nullptr;
    TVDEditVDData &doc = GetEditVDData();
    const int32_t itemNo = doc.GetCurItemNo();
    // The number is tested first, because GetItem must not be asked for a negative one.
    // InheritsFrom accepts descendants too: asked for bullets, it also finds a hotspot.
    if (itemNo >= 0 && doc.GetItem(itemNo)->GetClass()->InheritsFrom(requiredClass)) {
        item = doc.GetItem(itemNo);
        itemEditor = this;
    }
    TCustomViziVoduEdit *e = InplaceEdit();
    // The inner answer replaces the outer one only when it found something. With the caret on a
    // picture in a table's cell, asking for a picture gives the inner item and the cell's editor,
    // while asking for a table gives the outer table and this editor. Nested cells are handled by
    // the recursion.
    if (e && e->GetEditVDData().GetCurItemNo() >= 0) {
        TCustomViziVoduEdit *innerEditor = nullptr;
        TCustomVDItemInfo *innerItem = nullptr;
        if (e->GetCurrentItemEx(requiredClass, innerEditor, innerItem)) {
            item = innerItem;
            itemEditor = innerEditor;
        }
    }
    return item != nullptr;
}

// ---- Controls that changed themselves ----

void TCustomViziVoduEdit::AdjustControlPlacement(int32_t itemNo) {
    GetEditVDData().AdjustControlPlacement(itemNo);
}

void TCustomViziVoduEdit::AdjustControlPlacement2(ui::TControl *control) {
    // There is no return after forwarding: the control may belong to this document although a cell
    // editor is open, so both documents are searched.
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->AdjustControlPlacement2(control);
    }
    TVDEditVDData &doc = GetEditVDData();
    const int32_t itemNo = doc.FindControlItemNo(control);
    // A negative number means the control was not found here. The cast then makes sure that the
    // item is a control item before it is placed again.
    if (itemNo >= 0 && dynamic_cast<TVDControlItemInfo *>(doc.GetItem(itemNo))) {
        AdjustControlPlacement(itemNo);
    }
}

} // namespace vizivodu
