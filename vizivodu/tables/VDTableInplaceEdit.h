// The in-place cell editor: a borderless editor control of its own placed over the content of
// the table cell it edits, holding the cell's items while it is open. Its document answers as
// the cell would (parent, root, rotation, hints); its undo groups are folded into the main
// document's lists as one cell record (TVDUndoCellModify) when it closes or when the main
// document opens a group of its own. Caret exits (arrow keys at the edges, Tab) and the undo
// that must happen after the editor is gone are posted messages, so the editor can free itself
// after its handler has returned.
#pragma once

#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/editing/undo/VDUndo_Records.h"

#include "platform/ui/Application.h"

#include <functional>
#include <memory>
#include <utility>

namespace vizivodu {

class TVDTableItemInfo;
class TVDTableCellData;
class TVDTableInplaceEdit;

// Messages the cell editor posts to itself.
constexpr uint32_t WM_VDCARETGETOUT = ui::WM_USER + 10; // WParam: TVDGetOutDirection, 6 Tab, 7
constexpr uint32_t WM_VDUNDOINPLACE = ui::WM_USER + 11;
constexpr uint32_t WM_VDREDOINPLACE = ui::WM_USER + 12;
constexpr uint32_t WM_VDSTARTCELLSELECTION = ui::WM_USER + 18; // WParam: the arrow's key
constexpr uint32_t WM_VDCLOSEAFTERSELECTION = 45089;
// The directions of WM_VDCARETGETOUT beyond TVDGetOutDirection: Tab and Shift+Tab.
constexpr uint32_t VDGetOutNextCell = 6;
constexpr uint32_t VDGetOutPrevCell = 7;

// Tab in the last cell appends a row (a program may turn it off).
extern bool TabAddsTableRow;

// The editor's document: it stands in for the edited cell.
class TVDTableInplaceVDData : public TVDEditVDData {
public:
    using TVDEditVDData::TVDEditVDData;
    bool resized = false;
    // The table's painter draws this document on the main document's canvas, where the cell's
    // offsets place it.
    bool DrawOnParentMode = false;
    TVDVerticalAlign VAlignment = vdveraTop;

    int32_t GetHOffs() override;
    int32_t GetVOffs() override;
    // Where the cell's box lies in the root: the cell's origin less its paddings, which this
    // document has as margins.
    rtl::TPoint GetOriginEx() override;

    TVDTableCellData *Cell();
    TCustomVDData *GetSourceVDData() override;
    TCustomVDData *GetAbsoluteParentData() override;
    TCustomVDData *GetAbsoluteRootData() override;
    TVDDocRotation GetRotation() override;
    bool IsLineOrderReversed() override;
    TVDVerticalAlign GetVerticalAlign() override { return VAlignment; }
    void GetParentInfo(int32_t &parentItemNo,
                       std::unique_ptr<TVDStoreSubVDData> &location) override;
    rtl::UnicodeString GetItemHint(TCustomVDData &vdData, int32_t itemNo,
                                   const rtl::UnicodeString &upperHint) override;
    bool CanLoadLayout() override { return false; }
    // A double click on a word reaches the main control's handler as a posted event.
    void DoVDDblClick(const TVDRawByteString &clickedWord, int32_t styleNo) override;
    void SetDocumentAreaSize(int32_t width, int32_t height, bool updateH,
                             bool allowEvents) override;
    // The table around the cell is laid out again for the content.
    void LaidOutUnreported() override;
    // Without its own scrolling the main document shows the rectangle.
    void ShowRectangle(int32_t left, int32_t top, int32_t width, int32_t height) override;

    // ---- Background (VDTableInplaceEdit_Background.cpp) ----
    // The cell's picture unless the cell is completely selected, else the editor's.
    TVDBackground *GetBackground() override;
    void GetItemBackground(int32_t itemNo, rtl::TRect &r, bool makeImageRect, gfx::TColor &color,
                           std::unique_ptr<gfx::TBitmap> &bmp, bool &useBitmap,
                           TVDGraphicInterface &graphicInterface, bool allowThumbnails,
                           bool printing) override;
    // A cell that lets what lies under it through shows that (under a transparent editor the
    // main document's background first), then its own picture or colour; otherwise the
    // editor's background at the cell's opacity.
    void DrawBackground(gfx::TCanvas &canvas, const rtl::TRect &r,
                        TVDGraphicInterface &graphicInterface, bool allowThumbnails,
                        bool printing) override;
    // On its own control the content of a rotated cell is drawn turned.
    void PaintTo(gfx::TCanvas &canvas, const rtl::TRect &clipRect, bool strictTop,
                 bool strictBottom, bool inplaceOnMainCanvas, bool printMode, bool useWordPainters,
                 int32_t extraXOffs, int32_t extraYOffs, int32_t minDItemNo, int32_t maxDItemNo,
                 TVDPaintItemPart *minItemPart, TVDPaintItemPart *maxItemPart,
                 bool forMetafile) override;
};

using TVDTableInplaceChangeEvent = std::function<void(TCustomViziVoduEdit *sender, bool clearRedo)>;

// The cell editor that shows doc (nullptr while none does).
TVDTableInplaceEdit *EditorOf(TVDTableInplaceVDData &doc);

class TVDTableInplaceEdit : public TCustomViziVoduEdit {
public:
    // Owned by the main document's control (which frees it when it goes first).
    explicit TVDTableInplaceEdit(ui::TComponent *owner);
    ~TVDTableInplaceEdit() override;

    TVDTableInplaceVDData &GetInplaceData() {
        return static_cast<TVDTableInplaceVDData &>(GetVDData());
    }
    TVDTableItemInfo *Table() const { return FTable; }
    TVDTableCellData *Cell() const { return FCell; }
    int32_t Row() const { return FRow; }
    int32_t Col() const { return FCol; }
    TCustomVDFormattedData *MainVDData() const { return FMainVDData; }
    // The editor of the main document; nullptr when it is not an editor's.
    TCustomViziVoduEdit *MainEditor() const;

    void SetParentVDData(TCustomVDFormattedData *vdData);
    void SetCell(int32_t row, int32_t col, TVDTableItemInfo *table, int32_t cellHPadding,
                 int32_t cellVPadding);
    void SetCellPaddings(int32_t cellHPadding, int32_t cellVPadding);
    void UpdateVerticalAlignment();
    void SetClearingState() { FClearing = true; }
    bool IsClearing() const { return FClearing; }
    // Closes the editor now: the cell gets its items back, the table and the main document
    // forget the editor (as its destruction did), and a key being handled is spent. The control,
    // hidden and holding nothing, is freed from the message loop once none of its handlers runs
    // (an application's handler of its events may close it while the editor's own code still
    // runs below). Input reaching it meanwhile is dropped. Closing twice closes once.
    void Close();
    bool IsClosed() const { return FClosed; }
    // Inside its release handler, which hands the release to the main control: a completed
    // selection of cells closes the editor through its posted message.
    bool IsHandingReleaseOn() const { return FHandingReleaseOn; }
    // Leaving the cell (WM_VDCARETGETOUT) or starting a selection of cells
    // (WM_VDSTARTCELLSELECTION): asked while a key is handled, it runs as soon as the key's
    // handling ends, so the next key reaches the control the caret went to; asked otherwise, it
    // is posted.
    void AskExit(uint32_t msg, uint32_t wParam);
    // The document's area changed since the last question.
    bool resized();
    // An edit began since the table last heard of a change (its report still to come, held, or
    // never made because a handler closed the editor during the edit); asking forgets it.
    bool TakeUnreportedEdit() { return std::exchange(FEditUnreported, false); }
    // The table told the document around of this editor's change.
    void ChangeToldAround() { FToldAround = true; }
    // Shows the selection colour while the cell belongs to a selection of cells.
    void SelectCompletely(bool select);
    bool Transparent = false;
    bool IsTransparent() override { return Transparent; }
    // What a screen reader calls the editor: the cell it edits, after the main editor's name
    // ("Документ, ячейка таблицы: строка 2, столбец 3"), unless a name was given.
    rtl::UnicodeString GetAccessibleName() const override;
    // Only a see-through editor needs repainting when the document under it scrolls.
    void RefreshAfterScroll(bool doRefresh) override;
    // The editor scrolls its own content only when it is taller than the editor
    // (NormalScrolling), and never sideways: the wheel over a cell showing all its text moved
    // the text up inside the cell.
    void SetVPos(int32_t p, bool redraw) override;
    void SetHPos(int32_t p) override;
    // The settings of the viewer that shows the table, so a cell reads and pages as it does.
    TVDDocParameters *GetDocParameters() override;
    bool DocParametersAssigned() const override;
    TVDRTFReaderProperties *GetRTFReadProperties() override;
    bool RTFReaderAssigned() const override;
    bool NormalScrolling = false;
    // The editor shows less than its cell holds: its height was limited, or the content is
    // taller than the editor.
    bool Cut = false;
    uint32_t FClickTime = 0;
    TVDTableInplaceChangeEvent OnChangeEx;

    bool BeforeChange(bool fromOutside) override;
    bool GetReadOnly() const override;
    void SetReadOnly(bool value) override;
    void DoChange(bool clearRedo) override;
    // Its own groups first, then the main editor's.
    void Undo() override;
    void Redo() override;
    void WndProc(ui::TMessage &message) override;
    // A click reaches the main control's click handling as a posted event; so do a drop on the
    // editor and the end of a drag of it, with the dragged object and the target.
    void Click() override;
    void DragDrop(rtl::TPersistent *source, int32_t x, int32_t y) override;
    // Posts an event to the viewer at the root of the tree. An editor cut from the tree (its cell
    // closed while a handler runs, its free waiting) has none to tell: it would be its own
    // receiver and post the event again as it handles it, for ever.
    void PostToRoot(std::unique_ptr<TVDMessageData> data);

protected:
    // Over a table without cell borders that shows grid lines, the editor shows them too.
    void Paint() override;
    void KeyDown(uint16_t &key, ui::TShiftState shift) override;
    void KeyPress(char16_t &key) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int32_t x, int32_t y) override;
    void MouseMove(ui::TShiftState shift, int32_t x, int32_t y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int32_t x, int32_t y) override;
    void DoEndDrag(rtl::TPersistent *target, int32_t x, int32_t y) override;
    void KeyUp(uint16_t &key, ui::TShiftState shift) override;

private:
    TCustomVDFormattedData *FMainVDData = nullptr;
    TVDTableItemInfo *FTable = nullptr;
    TVDTableCellData *FCell = nullptr;
    int32_t FRow = -1;
    int32_t FCol = -1;
    bool FClearing = false;
    gfx::TColor FColor = gfx::clNone;
    bool FClosed = false;
    bool FEditUnreported = false;
    bool FToldAround = false;
    // The queued free found a handler of its tree running: it is queued again when the last
    // one returns.
    bool FFreeWaits = false;
    // Queued calls reach the control only while it lives.
    std::shared_ptr<TVDTableInplaceEdit *> FLife;
    // The key being handled, spent when a handler closes the editor.
    uint16_t *FKey = nullptr;
    char16_t *FChar = nullptr;
    // Tab's character after a Tab that left the cell.
    bool FSwallowTab = false;
    bool FHandingReleaseOn = false;
    // The exit asked while the key was handled (message 0: none).
    uint32_t FExitMsg = 0;
    uint32_t FExitParam = 0;

    // The viewer control showing the table; nullptr before the editor is placed.
    TCustomViziVodu *MainViewer() const;
    // The editor's client point in the control that receives its posted events.
    gfx::TPoint ToEventControl(int32_t x, int32_t y);
    void CaretGetOutMessage(uint32_t direction);
    void StartCellSelectionMessage(uint16_t key);
    void CloseAfterSelectionMessage();
    void RunAskedExit();
    // What the destructor did: the items back into the cell, the cell and table forgotten.
    void Detach();
    void HandleMessage(ui::TMessage &message);
    void QueueFree();
    void FreeQueued();

protected:
    void HandlersReturned() override;
};

// The cell editor's undo (or redo) groups folded into the main document's list as one record.
// Undoing it opens the cell again, gives the groups back to its editor and lets the editor undo
// the last of them from the message loop.
class TVDUndoCellModify : public TVDCompositeUndo {
public:
    int32_t Row = 0;
    int32_t Col = 0;
    int32_t CaretItemNo = 0;
    int32_t CaretOffs = 0;
    bool RequiresFormattedDocBefore() override { return true; }
    void Undo(TVDEditVDData &vdData) override;
};

} // namespace vizivodu
