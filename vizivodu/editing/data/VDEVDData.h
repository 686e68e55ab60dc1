// The editable document data: a viewer's root document extended by the current styles, the
// undo and redo lists with the undoable primitives every edit goes through, the caret (a stop
// among the caret stops of its line), caret movement by keys, inserting items and text,
// deleting the selection, typing, Enter, Delete and Backspace, and reformatting after an edit.
#pragma once

#include "vizivodu/document/VDItem.h"
#include "vizivodu/editing/data/VDItemResizer.h"
#include "vizivodu/editing/undo/VDUndo.h"
#include "vizivodu/viewer/VDVDData.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/Types.h"

#include <climits>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace rtl {
class TStream;
class TStringList;
} // namespace rtl

namespace ui {
class TControl;
} // namespace ui

namespace vizivodu {

class TVDMemoryStream;
class TVDPublishedProps;
class TVDStyleTemplateCollection;
class TVDUndoInsertItemsInfo;
class TVDUndoSectionWidths;

// The editor control's properties set by number (declared with the viewer).
enum TVDIntProperty : uint8_t;
enum TVDStrProperty : uint8_t;
enum TVDFloatProperty : uint8_t;

enum TVDUndoDest : uint8_t { udNone, udUndo, udRedo };

// Ends an operation whose document an application's handler cleared while the operation ran (or
// emptied, closing the cell whose items the document held): the items it reckoned on are gone.
// The editor's command that began the operation ends quietly on it.
class EVDDocumentCleared : public rtl::EAbort {
public:
    EVDDocumentCleared() : rtl::EAbort(rtl::UnicodeString()) {}
};

// The editor control's options that the document reads (the control keeps the set).
enum TVDEditorOption : uint8_t {
    vdoClearTagOnStyleApp,
    vdoCtrlJumps,
    vdoDoNotWantReturns,
    vdoDoNotWantShiftReturns,
    vdoWantTabs,
    vdoAutoSwitchLang,
    vdoHideReadOnlyCaret,
    vdoNoImageResize,
    vdoNoCaretHighlightJumps,
    vdoNoReadOnlyJumps
};
using TVDEditorOptions = rtl::TSet<TVDEditorOption>;

// What a style operation applies: a fixed paragraph style, or new style numbers that the
// editor's current style conversion computes.
enum TVDEStyleConversionType : uint8_t {
    vdscParaStyle,
    vdscTextStyle,
    vdscParaStyleConversion,
    vdscTextStyleConversion,
    vdscParaStyleTemplateReset,
    vdscParaStyleTemplateNoReset,
    vdscTextStyleTemplateReset,
    vdscTextStyleTemplateNoReset
};

class TVDEditVDData;
// The conversion: old style number, paragraph style, the caller's user data, whether text is
// converted; sets the new style number.
using TVDStyleConversionEvent_ =
    std::function<void(TVDEditVDData &sender, int32_t styleNo, int32_t paraStyleNo,
                       int32_t userData, bool appliedToText, int32_t &newStyleNo)>;

// A text style conversion's arguments: the user data, the kind, and whether items convert the
// contents of their sub-documents too.
struct TVDStyleConversionRequest {
    int32_t UserData = 0;
    TVDEStyleConversionType ConvType = vdscTextStyle;
    bool Recursive = false;
};

// A position in the items: item number and offset.
struct TVDItemPos {
    int32_t ItemNo = -1;
    int32_t Offs = -1;
};

// What a list command does to the markers of the selected paragraphs.
enum TVDParaListOperation : uint8_t { vdplopChange, vdplopRemove, vdplopLevel };

// A list command's arguments.
struct TVDListRequest {
    int32_t ListNo = -1, ListLevel = 0, StartFrom = 1;
    bool UseStartFrom = false;
    TVDParaListOperation Operation = vdplopChange;
    // False in a document that holds a cell's items for its table: the table formats the
    // whole document afterwards, numbers after the cell included.
    bool RefreshNumbering = true;
};

// A list command's running state: the selection's ends as the user made it (moved with the
// items that come and go) and the variable-width lists whose later numbers need reformatting.
struct TVDListWork {
    TVDItemPos Anchor, Active;
    std::vector<int32_t> ListNos;
    int32_t LastVWMarkerIndex = -1;
};

// A caret stop: X in document coordinates, the draw item, and the position in it (text:
// 1-based character boundary; other items: 0 before, 1 after).
struct TVDCharPos {
    int32_t X = 0;
    int32_t DrawItemNo = -1;
    int32_t Offset = -1;
};
using TVDCharPosCollection = std::vector<TVDCharPos>;

namespace errmsg {
inline constexpr const char16_t *InvalidCaretPosition =
    u"Invalid caret position. Please contact the developer, if you can reproduce this problem";
inline constexpr const char16_t *UndoError = u"Undo error";
inline constexpr const char16_t *CheckpointError = u"Checkpoint error";
} // namespace errmsg

// The lists and sequences of a range about to be deleted, whose later numbers the deletion
// may change.
struct TVDPendingRenumbering {
    int32_t FirstItemNo = -1, LastMarkerIndex = -1, LastSeqIndex = -1;
    std::vector<int32_t> ListNos;
    std::shared_ptr<rtl::TStringList> SeqNames;
};

class TVDEditVDData : public TViziVoduVDData {
public:
    explicit TVDEditVDData(TVDScroller *viziVodu);
    ~TVDEditVDData() override;

    // ---- Fields ----
    int32_t FPrevTextStyleNo = 0;
    TVDTag FCurTag;
    int32_t FCurTagStyleNo = -1;
    // The x kept while the caret moves up and down; INT_MAX when unset. Kept in the absolute
    // root only: the others reach it through GetUpDownMovingX and SetUpDownMovingX.
    int32_t FUpDownMovingX = INT_MAX;
    int32_t FCurTextStyleNo = 0;
    int32_t FCurParaStyleNo = 0;
    std::unique_ptr<TVDUndoList> UndoList;
    std::unique_ptr<TVDUndoList> RedoList;
    TVDUndoDest UndoDest = udNone;
    // The section widths of the undo run in progress (null outside one).
    TVDUndoSectionWidths *UndoSectionWidths = nullptr;
    int32_t CaretDrawItemNo = -1;
    int32_t CaretOffs = -1;
    TVDCharPosCollection CharEnds;
    int32_t CaretHeight = 0;
    // The caret rectangle in client coordinates, as last shown.
    rtl::TRect FCustomCaretRect{};
    bool FVDFInserted = false;
    // Read-only: nothing may change (the editor control's ReadOnly).
    bool ReadOnly = false;
    // The editor control's change report (Modified, OnChange, live spelling); called with the
    // clear-redo flag after the document's own handling.
    std::function<void(bool clearRedo)> OnDoChange;
    // The editor's item-text-edit event: may change the tag and style of edited text.
    std::function<void(const TVDRawByteString &oldText, TCustomVDData &vdData, int32_t itemNo,
                       TVDTag &newTag, int32_t &newStyleNo)>
        OnItemTextEdit;
    bool Modified = false;

    // ---- Overrides ----
    void Clear() override;
    void ClearingItems() override;
    void ClearTemporal() override;
    bool Format_(bool onlyResized, bool forceFormat, bool noScroll, int32_t depth,
                 gfx::TCanvas *canvas, bool onlyTail, bool noCaching, bool reformatting,
                 bool callOnFormat, bool absRotation) override;
    void GetSelStart(int32_t &dINo, int32_t &dIOffs) override;
    bool AllowChanging() override;
    void AfterVScroll() override {}
    // Over vertical text (a rotated cell's editor) the I-beam lies on its side.
    ui::TCursor GetNormalCursor() override;

    // ---- Undo grouping (VDEVDData_Undo.cpp) ----
    void BeginUndoSequence(TVDUndoType undoType, bool allowFinalize);
    void BeginNamedUndoSequence(TVDUndoType undoType, const rtl::UnicodeString &caption,
                                bool allowFinalize);
    void BeginRedoSequence(TVDUndoType undoType, const rtl::UnicodeString &caption);
    void EndUndoSequence();
    void SetUndoGroupMode(bool groupUndo) { UndoList->SetUndoGroupMode(groupUndo); }
    void FinalizeUndoGroup();
    TVDUndoList *GetUndoList();
    TCustomVDData *GetUndoListOwnerVDData() override;
    // The last item of the paragraph that holds itemNo (visible paragraph starts).
    int32_t GetParaEndItemNo(int32_t itemNo);

    // ---- Undoable primitives (VDEVDData_Undo.cpp, VDEVDData_Primitives.cpp) ----
    void Do_InsertItem(int32_t itemNo, TVDRawByteString &s, std::unique_ptr<TCustomVDItemInfo> item,
                       bool fromUndo, bool &fullReformat);
    // items: in reverse document order (as Do_DeleteItems collects them); taken.
    void Do_InsertItems(int32_t itemNo, std::vector<std::unique_ptr<TCustomVDItemInfo>> &items,
                        bool fromUndo, bool &fullReformat);
    TVDUndoInsertItemsInfo *Do_InsertItems_1(int32_t itemNo, int32_t count);
    void Do_InsertItems_2(int32_t itemNo, int32_t count, TVDUndoInsertItemsInfo *ui,
                          bool &fullReformat);
    // fullReformat: the item's paragraph section was as wide as the document, which costs a
    // pass over the section; callers that do not use it call the form without it.
    void Do_DeleteItem(int32_t itemNo, bool &fullReformat);
    void Do_DeleteItem(int32_t itemNo);
    void Do_DeleteItems(int32_t startItemNo, int32_t endItemNo, bool &fullReformat);
    void Do_InsertSubstring(int32_t itemNo, int32_t index, const TVDRawByteString &s);
    void Do_DeleteSubstring(int32_t itemNo, int32_t index, int32_t aLength);
    void Do_ChangeTextR(int32_t itemNo, const TVDRawByteString &s);
    bool Do_Para(int32_t firstItemNo, int32_t endItemNo, int32_t paraNo, bool &fullReformat);
    bool Do_ParaList(int32_t startItemNo, const std::vector<int32_t> &paraList, bool &fullReformat);
    // Without the width checks of fullReformat (two passes over the paragraph sections).
    bool Do_ParaList(int32_t startItemNo, const std::vector<int32_t> &paraList);
    // The items Do_ParaList gives the styles of paraList.
    int32_t ParaListEnd(int32_t startItemNo, const std::vector<int32_t> &paraList);
    void Do_StyleNo(int32_t itemNo, int32_t styleNo);
    void Do_AssociatedTextStyleNo(int32_t itemNo, int32_t textStyleNo);
    void Do_NewLine(int32_t itemNo, bool sameAsPrev, int32_t paraNo, bool &fullReformat);
    void Do_BR(int32_t itemNo, bool br, bool &fullReformat);
    // Of the paragraph's first item: the list marker where itemNo follows one.
    void Do_PageBreak(int32_t itemNo, bool pageBreak);
    void Do_ClearTextFlow(int32_t itemNo, bool left, bool right);
    // Of itemNo itself, as undo records and moved paragraph starts need.
    void Do_ItemPageBreak(int32_t itemNo, bool pageBreak);
    void Do_ItemClearTextFlow(int32_t itemNo, bool left, bool right);
    // itemNo, now its paragraph's first item, takes source's page break and float clearing.
    void Do_TakeParaStartOptions(int32_t itemNo, const TCustomVDItemInfo &source);
    void Do_Tag(int32_t itemNo, const TVDTag &tag, bool assignAsIs);
    void Do_ExtraIntProperty(int32_t itemNo, int32_t prop, int32_t value);
    void Do_ExtraStrProperty(int32_t itemNo, int32_t prop, const rtl::UnicodeString &value);
    void Do_ChangeVAlign(int32_t itemNo, TVDVAlign vAlign);
    // A published property of subObject (nullptr: the item) set by name, recorded by a record
    // of undoInfoClass (one of the TVDUndoModifyItemIntProperty family); returns the record,
    // nullptr when the value was already there or nothing records. EViziVoduError for a name
    // the object does not publish.
    TVDUndoModifyItemProps *Do_ModifyItemIntProperty(int32_t itemNo, TVDPublishedProps *subObject,
                                                     const rtl::UnicodeString &propertyName,
                                                     int32_t value, bool affectSize,
                                                     bool affectWidth,
                                                     TVDUndoPropsClass undoInfoClass);
    TVDUndoModifyItemProps *Do_ModifyItemStrProperty(int32_t itemNo, TVDPublishedProps *subObject,
                                                     const rtl::UnicodeString &propertyName,
                                                     const rtl::UnicodeString &value,
                                                     TVDUndoPropsClass undoInfoClass);
    // propList: names with their new values, written from the last to the first.
    TVDUndoModifyItemProps *
    Do_ModifyItemIntProperties(int32_t itemNo, TVDPublishedProps *subObject,
                               const std::vector<std::pair<rtl::UnicodeString, int32_t>> &propList,
                               bool affectSize, bool affectWidth, TVDUndoPropsClass undoInfoClass);
    // itemNo -1: the document's pending checkpoint after the last item.
    void Do_AddCP(int32_t itemNo, std::unique_ptr<TVDCPInfo> checkpoint);
    void Do_DeleteCP(int32_t itemNo);
    void Do_MoveCP(int32_t srcItemNo, int32_t destItemNo);
    void Do_Concate(int32_t firstItemNo);
    // The numbers of items startNo .. endNo (of the whole document with superReformat) changed:
    // the range is recorded, and its tables are laid out whole when formatted next.
    void Do_ReformateRange(int32_t startNo, int32_t endNo, bool superReformat);
    // Every item of subDoc takes its style from the map or, without one, from newIndices in
    // order; the record keeps the old numbers.
    void Do_ChangeAllParas(const TVDIntegerList *paraMapList, TCustomVDData &subDoc,
                           TVDUndoList *list, const TVDIntegerList *newIndices);
    void Do_ChangeAllTextStyles(const TVDIntegerList *styleMapList, TCustomVDData &subDoc,
                                TVDUndoList *list, const TVDIntegerList *newIndices);
    // Records the text and paragraph styles of subDoc's style sheet (no change).
    void Do_RememberStyles(TCustomVDData &subDoc, TVDUndoList *list);
    // subDoc's content becomes what the native-format stream holds; subDoc is a sub-document or
    // another control's document, never this one (loading clears the undo lists).
    void Do_ChangeSubDoc(TVDMemoryStream &stream, TCustomVDData &subDoc);
    // The editor control's properties and background picture (nothing without a control).
    void Do_SetIntProperty(TVDIntProperty prop, int32_t value);
    void Do_SetStrProperty(TVDStrProperty prop, const rtl::UnicodeString &value);
    void Do_SetFloatProperty(TVDFloatProperty prop, TVDLength value);
    // A copy of graphic becomes the background picture (nullptr: none).
    void Do_SetBackgroundImage(const gfx::TGraphic *graphic);
    // A vdutSubDoc group whose record brings back the content saved in stream (the caller
    // saved it before changing subDoc).
    void RememberSubDoc(std::unique_ptr<TVDMemoryStream> stream, TCustomVDData &subDoc);
    // The typed-text fast path of the typing records: stores text without a record.
    void StoreTypedText(int32_t itemNo, TVDRawByteString s);

    // ---- Items replaced and controls resized (VDEVDData_ItemModify.cpp) ----
    // item (text s) takes the place of the item at itemNo, with its checkpoint, paragraph
    // style, options, jump and draw item; the record keeps the old object.
    void Do_ModifyItem(int32_t itemNo, const TVDRawByteString &s,
                       std::unique_ptr<TCustomVDItemInfo> item);
    // item becomes a copy of the item at itemNo in its own class (its own style number), with
    // the old one's tag and checkpoint; the text stays.
    void Do_ReplaceItem(int32_t itemNo, std::unique_ptr<TCustomVDItemInfo> item);
    // The control of a control item gets the size; nothing for another item or the same size.
    void Do_Resize(int32_t itemNo, int32_t width, int32_t height, bool reformat);
    // A bracket around a change of one item's size: modifyData keeps its minimum width; the
    // end formats its paragraph, or the whole document when the width crossed the document's.
    // Reporting no change, the end lays out what lies around the document too
    // (LaidOutUnreported).
    void BeginItemModify(int32_t itemNo, int32_t &modifyData);
    void EndItemModify(int32_t itemNo, int32_t modifyData);
    void EndItemModifyEx(int32_t itemNo, int32_t modifyData, int32_t selStartNo,
                         int32_t selStartOffs, int32_t selEndNo, int32_t selEndOffs);
    // Sets the size of a control item's control (no record); with reformat, formats after it,
    // and what lies around the document as the end of the bracket does.
    void ResizeControl(int32_t itemNo, int32_t newWidth, int32_t newHeight, bool reformat);
    void ReformatAfterControlResize(int32_t itemNo, int32_t oldWidth, int32_t oldHeight,
                                    int32_t newWidth, int32_t newHeight);
    // The same for an edit that reports its change after them: the report lays out what lies
    // around the document.
    void EndItemModifyBeforeReport(int32_t itemNo, int32_t modifyData);
    void EndItemModifyExBeforeReport(int32_t itemNo, int32_t modifyData, int32_t selStartNo,
                                     int32_t selStartOffs, int32_t selEndNo, int32_t selEndOffs);
    // True when the control took the size.
    bool ResizeControlBeforeReport(int32_t itemNo, int32_t newWidth, int32_t newHeight,
                                   bool reformat);
    // A public call laid the document out again and reports no change: what lies around it (the
    // tables around a cell editor's document) is laid out here as a change's report would have
    // laid it out.
    virtual void LaidOutUnreported() {}
    // The control whose bounds the document itself is setting.
    ui::TControl *ResizingControl = nullptr;

    // ---- The caret (VDEVDData_Caret.cpp) ----
    void PrepareForEdit();
    void OnChangeCaretLine(int32_t dlOffs);
    void ChangeCaret(bool forceCreate, bool scrollToCaret, bool dontChangeStyle,
                     bool refreshBefore);
    bool IsCharOffsAtTheLineEndAndItemEnd(int32_t offs);
    bool IsCharOffsAtTheLineStartAndItemStart(int32_t offs);
    int32_t GetCurItemNo();
    int32_t GetOffsetInCurItem();
    TCustomVDItemInfo *GetCurItem();
    // A caret that lands on a list marker goes to the next draw item's start (backwards: to
    // the previous draw item's end, unless the marker is the first draw item).
    void MoveCaretOffMarker(bool forward);
    // Puts the caret at an item position: stops rebuilt, off a list marker forwards.
    void SetCaretToItem(int32_t itemNo, int32_t offs);
    // The x of every stop of a text draw item (character boundaries 0..Length), document
    // coordinates.
    std::vector<int32_t> GetDrawItemStopXs(int32_t dItemNo);

    // ---- Caret movement (VDEVDData_Keys.cpp); True: at the document's edge ----
    bool OnLeftPress(bool shift, bool ctrl);
    bool OnRightPress(bool shift, bool ctrl);
    bool OnUpPress(bool shift, bool ctrl);
    bool OnDownPress(bool shift, bool ctrl);
    bool OnHomePress(bool shift, bool ctrl);
    bool OnEndPress(bool shift, bool ctrl);
    bool OnPgUpPress(bool shift);
    bool OnPgDownPress(bool shift);
    void UpdateSelectionEnd();
    // Shift+Left/Up and Shift+Right/Down in paragraph selection mode: the caret goes to the
    // start of the previous paragraph (the one before the caret's paragraph) or to the end of
    // the next one; with select the selection end follows.
    void MoveCaretToTheBeginningOfThePrevParagraph(bool select);
    void MoveCaretToTheEndOfTheNextParagraph(bool select);

    // ---- Inserting and deleting (VDEVDData_Insert.cpp) ----
    // Puts info at the caret. False when the insertion is refused (info freed). True also when
    // info was dropped, freed, without a change: a list marker where no marker can go. placedAt,
    // when given, receives the new item's index, -1 when nothing was placed; the caller goes on
    // with a run of items and shows the caret at the run's end, so the caret is only placed here
    // (no handler of its events runs before the run is whole).
    bool InsertSomething(std::unique_ptr<TCustomVDItemInfo> info, TVDRawByteString &s,
                         TVDRawByteString &splitText, bool autoTag, bool caretBefore,
                         bool callTEEvent, int32_t *placedAt = nullptr);
    bool DeleteSelection_();
    bool CanDelete();
    // True when the whole document was formatted (otherwise the paragraphs of the range).
    bool Reformat_(bool fullFormat, int32_t startDrawItem, int32_t endDrawItem, int32_t itemsAdded);
    // The document's minimum width as formatting measures it (DocumentWidth's units).
    int32_t GetMinDocWidth();
    // The draw items of the paragraphs that hold the items, in the present formatting: the
    // range a partial reformatting after changing those items covers.
    void GetParaDrawRange(int32_t firstItem, int32_t lastItem, int32_t &startDI, int32_t &endDI);

    // ---- Typing and text (VDEVDData_Typing.cpp) ----
    void KeyPress(char16_t key);
    void InsertTextTyping(const TVDRawByteString &text, char16_t key);
    bool InsertTextOfStyle(TVDRawByteString &s, TVDRawByteString &text, int32_t styleNo,
                           bool autoTag, bool caretBefore);
    // Raw UTF-16 text with line structure.
    void InsertTextW_(const TVDRawByteString &text, bool autoTag, bool caretBefore);
    // ---- Text files at the caret (VDEVDData_TextFiles.cpp) ----
    // 8-bit text in codePage (0: the current text style's); tab, CR, LF and form feed separate
    // as in InsertTextW_, the vertical tab does not.
    void InsertTextA_(const TVDAnsiString &text, bool autoTag, bool caretBefore,
                      TVDCodePage codePage);
    // The rest of the stream inserted as text: 8-bit (zero bytes as "?"; with oem in the system's
    // OEM code page, else in codePage) or UTF-16 (InsertTextW_: a signature chooses the byte
    // order, little-endian without one). False when anything failed: a stream beyond 2 GB, an
    // odd UTF-16 length, a code page without a table, a read error; what was inserted stays.
    bool InsertTextFromStream(rtl::TStream &stream, bool oem, bool autoTag, TVDCodePage codePage);
    bool InsertTextFromStreamW(rtl::TStream &stream, bool autoTag);
    // The same from a file opened for reading (a folder, device or FIFO is refused at once).
    bool InsertTextFromFile(const rtl::UnicodeString &fileName, bool oem, bool autoTag,
                            TVDCodePage codePage);
    bool InsertTextFromFileW(const rtl::UnicodeString &fileName, bool autoTag);
    bool InsertVDFFromStreamEd_(rtl::TStream &stream);
    bool InsertRTFFromStreamEd_(rtl::TStream &stream);
    bool InsertFirstVDFItem(int32_t &index, TVDRawByteString &s,
                            std::unique_ptr<TCustomVDItemInfo> &item, bool editFlag,
                            bool &fullReformat, int32_t &newListNo) override;
    void ConcateAfterAdding(int32_t &insertPoint, int32_t &lastInserted, int32_t &offs,
                            int32_t &itemsAdded);

    // ---- Live spelling (VDEVDData_Typing.cpp) ----
    // The editor's spelling thread checks again from (itemNo, offs) of this document; with
    // clearPainters the item's marks from character offs - 1 on go first (all below 2), and
    // the item counts as unchecked.
    void LaterSetBackLiveSpellingTo(int32_t itemNo, int32_t offs, bool clearPainters);
    // The item the caret leaves is checked again when a word of it was edited (the top-level
    // editor's current item).
    void CheckCurrentItemSpelling() override;

    // ---- Reformatting and change (VDEVDData_Typing.cpp) ----
    void Change() { ChangeEx(true); }
    void ChangeEx(bool clearRedo);
    // While above 0, changes are not reported (the document still takes note of them): an
    // operation made of steps that report their own change (a page break that first breaks the
    // paragraph, an insertion that replaces the selection) reports once, when it is whole.
    // ChangeReportDue: a change came while they were held.
    int32_t ChangeReportsHeld = 0;
    bool ChangeReportDue = false;
    void Reformat(bool fullFormat, bool forceFormat, bool noScroll, int32_t itemNo,
                  bool updateView);
    void ReformatEx(bool fullFormat, bool forceFormat, bool noScroll, int32_t itemNo,
                    bool updateView, int32_t selStartNo, int32_t selStartOffs, int32_t selEndNo,
                    int32_t selEndOffs);
    void DoAfterFormatAndCaretPositioning(bool updateControl);
    int32_t GetActualCurStyleNo();
    void ClearCurTag();
    bool CanKeepTagForStyle(int32_t styleNo, int32_t newStyleNo);
    void AssignCurTag();
    bool DoItemTextEdit(const TVDRawByteString &oldText, int32_t itemNo);
    bool DoItemTextEditEx(const TVDRawByteString &oldText, int32_t itemNo, TVDUndoType undoType);
    bool HasPersistentCheckpoint(int32_t itemNo);
    bool ParaHasPersistentCheckpoint(int32_t itemNo);
    bool MovePersistentCheckpoint(int32_t itemNo, bool prev);
    // A new text item of the registered class: "like item X" (options cleared but SameAsPrev
    // and Unicode, X's tag, no checkpoint) or empty text in a given style.
    std::unique_ptr<TCustomVDItemInfo> CreateTextItemLike(const TCustomVDItemInfo &x);
    // A copy of text item x (its style, paragraph style and hint), options cleared but the
    // encoding of its style; no tag, line start or checkpoint (the caller gives them).
    std::unique_ptr<TCustomVDItemInfo> CreateTextItemCopy(const TCustomVDItemInfo &x);
    std::unique_ptr<TCustomVDItemInfo> CreateEmptyTextItem(int32_t styleNo, int32_t paraNo);

    // ---- Enter, Delete, Backspace (VDEVDData_Enter.cpp) ----
    bool OnEnterPress_(bool shift, bool recursive);
    void OnDeletePress_(bool ctrl, bool movedFromLineEnd);
    void OnBackSpacePress_(bool ctrl, bool multiDelete, bool fromNextLine,
                           int32_t forceDeleteCount);
    int32_t GetNextParaNo(int32_t paraNo);
    int32_t GetNextStyleNo(int32_t styleNo, int32_t paraNo, bool newLine);
    // The editor control's BeforeChange (read-only, OnChanging; the spelling thread stopped)
    // for a deletion the key makes; keyPress: characters deleted inside a text item, where the
    // spelling thread keeps its place. True without an editor.
    bool EditorAllowsChange(bool keyPress);

    // ---- Applying styles (VDEVDData_Styles.cpp) ----
    // The editor control's options (default: Ctrl makes links active, Tab reaches the editor).
    TVDEditorOptions EditorOptions{vdoCtrlJumps, vdoWantTabs};
    // The editor control's conversion of the style operation in progress.
    TVDStyleConversionEvent_ FCurStyleConversion;
    // How many times the document was cleared (its items dropped, or drained into a cell).
    uint32_t ClearCount() const { return FClearCount; }
    // Raises EVDDocumentCleared when the document was cleared since ClearCount() answered
    // clears: an application's handler that the operation raised did it.
    void StopIfClearedSince(uint32_t clears) const;
    // How many times items left the document other than by its own edits: cleared, or deleted
    // by the viewer's DeleteItems or DeleteParas (an application's handler in the middle of an
    // edit may do either to the items the edit holds).
    uint32_t ItemsTakenCount() const { return FItemsTakenCount; }
    // An edit put items in or took them out since the document was last laid out: until it lays
    // the document out again the draw items (the caret's too) name items by their numbers from
    // before, and a notice it raises meanwhile drops that layout first (detail::NotifyMidEdit).
    bool ItemsMovedSinceLayout = false;
    void DeleteItems(int32_t firstItemNo, int32_t count) override;
    // A text style as FCurStyleConversion converts it (not applied to text); unchanged when none.
    int32_t ConvertedTextStyle(int32_t styleNo, int32_t paraNo, int32_t userData) override;
    // The paragraphs of the selection (or of the caret) take paraStyleNo (vdscParaStyle) or the
    // conversion's answer per paragraph (userData = paraStyleNo); the caller groups the undo.
    void ApplyParaStyle(int32_t paraStyleNo, TVDEStyleConversionType convType, bool recursive,
                        bool callOnChange);
    // Converts the text styles of exactly the selected characters (one undo group); without a
    // selection only the current text style changes (an empty item at the caret at once).
    void ApplyStyleConversion_(int32_t userData, TVDEStyleConversionType convType, bool recursive);

    // ---- Lists (VDEVDData_Lists.cpp) ----
    // Applies, changes, re-levels (by listLevel) or removes the markers of the selected
    // paragraphs (or the caret's) as one vdutList group; recursive has no effect. With cells
    // selected in a table the table applies it to the selected cells.
    void ApplyListStyle(int32_t listNo, int32_t listLevel, int32_t startFrom, bool useStartFrom,
                        bool recursive, TVDParaListOperation operation);
    void ApplyListStyle(const TVDListRequest &request);
    void ApplyListStyle_(const TVDListRequest &request, int32_t &itemsAdded, int32_t &startNo,
                         int32_t &endNo, TVDListWork &work);
    // Collects the variable-width lists and sequences of the paragraphs startNo..endNo whose
    // later numbers an edit there may change; forDeletion: the range is about to go.
    void PrepareForUpdateRangeAfterMarkersOrSeq(int32_t startNo, int32_t endNo, bool forDeletion,
                                                int32_t &firstItemNo, int32_t &lastMarkerIndex,
                                                int32_t &lastSeqIndex,
                                                std::vector<int32_t> &listNos,
                                                rtl::TStringList &seqNames);
    // Reformats the paragraphs after firstItemNo down to the last marker or sequence item of
    // those lists (the whole document when that item is no longer found).
    void UpdateAfterMarkersOrSeq(int32_t firstItemNo, int32_t lastMarkerIndex, int32_t lastSeqIndex,
                                 const std::vector<int32_t> *listNos,
                                 const rtl::TStringList *seqNames);
    void UpdateRangeAfterMarkersOrSeq(int32_t startNo, int32_t endNo);
    TVDPendingRenumbering PrepareRenumberingForDeletion(int32_t startNo, int32_t endNo);
    // Reformats the paragraphs after itemNo whose numbers the deletion changed.
    void RenumberAfterDeletion(const TVDPendingRenumbering &r, int32_t itemNo);
    // The caret placed at the deletion's end, the numbering reformatted (and recorded), then
    // the caret shown: the application's caret handler may type or empty the undo lists, after
    // which nothing of the deletion is recorded.
    void RenumberAfterDeletionAndShowCaret(const TVDPendingRenumbering &r, int32_t itemNo,
                                           int32_t caretItemNo, int32_t caretOffs);
    // A copy of the marker of itemNo's paragraph (not delete-protected, hidden or restarting, so
    // it continues the numbering), its text with it; nullptr when the paragraph has no marker
    // (or, with skipHidden, a hidden one).
    std::unique_ptr<TCustomVDItemInfo> CopyParaMarker(int32_t itemNo, bool skipHidden);
    // Puts CopyParaMarker(itemNo) at destItemNo, recorded; false when there is none.
    bool InsertParaMarkerCopy(int32_t itemNo, int32_t destItemNo, bool skipHidden,
                              bool &fullReformat);

    // ---- Caret queries and selection hooks (VDEVDData_CaretQueries.cpp) ----
    // The editor control's Selecting notification, run first whenever the selection changed.
    std::function<void()> OnSelecting;
    bool NotFormatted();
    // The item offset of a caret stop of the caret's line.
    int32_t CharPosToItemOffs(int32_t index);
    bool IsCaretAtParaOrLineStart(bool paraStart);
    bool IsCaretAtParaOrLineEnd(bool paraEnd);
    bool IsCaretOnLastLine();
    bool IsCaretAtLineStart();
    bool IsCaretAtLineEnd();
    // Without a selection both bounds are the caret.
    void GetSelBounds(int32_t &startNo, int32_t &endNo, int32_t &startOffs, int32_t &endOffs,
                      bool normalize) override;
    void GetSelectionBoundsEx(int32_t &startItemNo, int32_t &startItemOffs, int32_t &endItemNo,
                              int32_t &endItemOffs, bool normalize) override;
    // The caret follows the selection's active end (off a list marker).
    void DoOnSelection(bool allowScrolling) override;
    void StartShiftMoving();
    void EndShiftMoving();
    int32_t GetUpDownMovingX();
    void SetUpDownMovingX(int32_t x);
    void ResetUpDownMovingX();
    // The drop caret shown while dragging over the editor, counted by its users.
    TVDDragDropCaretInfo *GetDragDropCaretInfo() override;
    void CreateDragDropCaretInfo();
    void ReleaseDragDropCaretInfo();

    // ---- The editor control's custom caret (VDEVDData_CaretOps.cpp) ----
    // Drawn over every paint of the control; restarted after every formatting.
    std::function<void(gfx::TCanvas &canvas)> OnPaintCustomCaret;
    std::function<void()> OnCustomCaretRestart;
    void PaintBuffered() override;
    void AfterFormattingCaret() override;

    // ---- Operations at the caret (VDEVDData_CaretOps.cpp) ----
    // The hyperlink areas, built only while needed (Ctrl held); a read-only editor without
    // vdoNoReadOnlyJumps keeps its own unless ignoreReadOnly. Returns the number of links.
    int32_t BuildJumpsInfo(bool ignoreReadOnly);
    void ClearJumpsInfo();
    // A text item with the caret strictly inside becomes two items (vdutModifyItem); the caret
    // stays at the end of the first.
    void SplitAtCaret();
    // A page break before the caret's paragraph, the paragraph broken at the caret first when
    // the caret is inside it or at the document's start (vdutInsertPageBreak).
    void InsertPageBreak();
    // Selects the word of the caret's text item between delimiters.
    void SelectCurrentWord();
    // A search starts at the caret (from the start, or at the selection with smartStart, as in
    // the viewer); a hit is selected with the caret at its far end in the search's direction.
    void SrchStart(bool down, bool fromStart, bool smartStart, int32_t &strt,
                   int32_t &offs) override;

    // ---- Style changes (VDEVDData_StyleChanges.cpp) ----
    void MarkStylesInUse(TVDDeleteUnusedStylesData &data) override;
    // Undo and redo are emptied; the current styles follow the renumbering.
    void AfterDeleteStyles(TVDDeleteUnusedStylesData &data) override;
    void ChangeParagraphStyles(const TVDIntegerList *paraMapList, const TVDIntegerList *newIndices,
                               TVDIntegerList *oldIndices, int32_t &index) override;
    void ChangeTextStyles(const TVDIntegerList *textMapList, const TVDIntegerList *newIndices,
                          TVDIntegerList *oldIndices, int32_t &index) override;
    // Frees every non-standard style equal to an earlier one; map takes each old index to the
    // new index of the style that now stands for it. False (identity map) when none merged.
    static bool MergeDuplicateStyles(TCustomVDInfos &styles, TVDIntegerList &map);
    // The top-level editor sets its current paragraph style, then its current text style, to
    // their own values under vdstForceStyleChangeEvent, which raises both style-change events.
    void CallStyleChangeEvents();

    // ---- Replacing the style templates (VDEVDData_StyleTemplates.cpp) ----
    // Derives every style of this document (and of the control's extra documents sharing its
    // style sheet) again from newTemplates, merges styles that became equal and replaces the
    // templates, recording it all in the current undo group (the caller opens
    // vdutStyleTemplate). Beeps and changes nothing when the document uses no templates.
    void ChangeStyleTemplates(const TVDStyleTemplateCollection &newTemplates);
    // True when paragraph (text) styles were merged and the items renumbered.
    bool ApplyChangedStyleTemplatesToParagraphs(const TVDStyleTemplateCollection &newTemplates,
                                                TCustomVDData &subDoc, TVDUndoList *list);
    bool ApplyChangedStyleTemplatesToText(const TVDStyleTemplateCollection &newTemplates,
                                          TCustomVDData &subDoc, TVDUndoList *list);
    // The style sheet's templates become a copy of newTemplates (ids kept), undoably.
    bool Do_ChangeStyleTemplates(const TVDStyleTemplateCollection &newTemplates);

    // ---- What the editor control answers (VDEVDData_Events.cpp) ----
    // The current styles set through the editor control, whose change events fire; without a
    // control only the fields change.
    void SetCurTextStyleNo(int32_t value);
    void SetCurParaStyleNo(int32_t value);
    // The layout's rule first; when it finds none, the control's OnCheckStickingItems decides
    // (the root editor as sender). Beeps on sticking unless noSound.
    bool IsSticking(int32_t firstItemNo, bool noSound) override;
    // The root document answers with the control's ForceFieldHighlight; others ask the root.
    bool GetForceFieldHighlight() override;
    // Formatting that leaves no draw item because every item is hidden adds one visible empty
    // line and formats again, so that the caret has a place.
    void AfterFormatting(int32_t firstItemNo, int32_t lastItemNo, bool partial) override;
    // The stored formatting, then the caret at the start of the first draw item (or none).
    void LoadFormattingFromStream(rtl::TStream &stream) override;
    // The root of an editor numbers its hyperlinks for the writer and forgets them afterwards.
    bool SaveHTMLToStream(rtl::TStream &stream, TVDHTMLSaveParams &params) override;
    bool SaveHTMLToStreamEx(rtl::TStream &stream, TVDHTMLSaveParams &params) override;
    bool SaveRTFToStream(rtl::TStream &stream, bool selectionOnly, int32_t level, gfx::TColor color,
                         TVDBackground *background, TVDRTFSavingData &savingData,
                         TVDRTFDocType docType, bool completeDocument, bool hiddenParent,
                         TCustomVDData *header, TCustomVDData *footer,
                         TCustomVDData *firstPageHeader, TCustomVDData *firstPageFooter,
                         TCustomVDData *evenPagesHeader, TCustomVDData *evenPagesFooter) override;
    // The control's AfterCaretMove (OnCaretMove and the registered handlers).
    void AfterCaretMove();
    // The control's OnDeleting (the root editor as sender); True without a control.
    bool DoDeleting();

    // ---- Style protections ----
    bool IsParaReadOnly(int32_t itemNo);
    bool IsUnicodeStyle(int32_t styleNo);

    // ---- The item resizer (VDEVDData_Resizer.cpp) ----
    // Shown while exactly one resizable item is selected in a document that may change;
    // re-made after every selection and document change.
    void CreateResizer();
    void DestroyResizer();
    // Re-made when its draw item no longer stands at its number.
    void UpdateResizer();
    // The item the selection covers whole, its ends moved off the neighbours' edges; -1 else.
    int32_t GetSingleSelectedItemNo();
    // x, y: client coordinates of the control.
    bool GetResizeHandleAtPoint(int32_t x, int32_t y, TVDResizeHandleIndex &index);
    // width, height: pixels with the border; one vdutResize group, refused by BeforeChange.
    void ResizeItem(int32_t itemNo, int32_t width, int32_t height);
    TVDItemResizer *GetResizer() const { return FResizer.get(); }
    // ---- Controls that change themselves (VDEVDData_Controls.cpp) ----
    // After a control item's control changed its size or place: a control that still fits its
    // draw item is put back onto it, else the item's paragraphs are formatted again (the whole
    // document when the minimum width crosses DocumentWidth); the resizer is made again. Nothing
    // for another kind of item, without a draw item, or for ResizingControl.
    void AdjustControlPlacement(int32_t itemNo);
    void DoSelect() override;
    void DrawResizer(gfx::TCanvas &canvas, int32_t xShift, int32_t yShift, int32_t first,
                     int32_t last, bool printMode, bool strictTop, bool strictBottom) override;
    void MouseMove(ui::TShiftState shift, int32_t x, int32_t y) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int32_t x, int32_t y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int32_t x, int32_t y) override;
    bool CancelResize() override;
    void AdjustMouseUpSelection() override;
    std::unique_ptr<TVDItemResizer> FResizer;

private:
    std::unique_ptr<TVDDragDropCaretInfo> FDragDropCaretInfo;
    // The document's formatting after a control item's control changed its width.
    void FormatAfterControlResize(int32_t itemNo, int32_t oldWidth, int32_t newWidth);
    uint32_t FClearCount = 0;
    uint32_t FItemsTakenCount = 0;
    // The document that keeps the up/down x: the absolute root when it is an editor's.
    TVDEditVDData &UpDownRoot();
    // The kept up/down x, the caret's own when none is kept yet (it is then kept).
    int32_t KeptUpDownX();
    bool HasCaretStop() const;
    TCustomVDItemInfo *CurItemOrNull();
    TCustomVDItemInfo *PlaceCaretAfterFormat(bool tracked, int32_t itemNo, int32_t itemOffs,
                                             bool full);
    void FollowCurrentStyles(bool dontChangeStyle);
    // The item whose styles the caret takes, and the selection's active end's item instead.
    int32_t StyleSourceItemNo();
    int32_t SelectionEndItemNo(int32_t itemNo);
    void ResetCurStyles();
    // Delete and Backspace over cells selected in a table: the table empties them.
    bool DeletePartiallySelected();
    void ShowCaretRect(int32_t dItemNo, int32_t x);
    void HideCaretRect();
    void DropStaleResizer();
    // ChangeCaret's showing step: the caret on its stop, the selection end moved there; x and y
    // receive the caret's place; False when no caret is shown.
    bool ShowCaretAtStop(int32_t &x, int32_t &y);
    void AppendStopsOf(int32_t d, int32_t first, int32_t dlOffs);
    void FinishMove(bool shift);
    // Shift in paragraph selection mode over a selection of several paragraphs moves by whole
    // paragraphs; true when it did.
    bool MovedByParagraphSelection(bool shift, bool backward);
    // With Shift and cells selected in a table, the arrow key (its virtual-key number) goes to
    // the table, which moves the far corner of the cell selection; the caret stays.
    bool PassedToPartialSelection(bool shift, uint16_t key);
    void MoveByParagraph(bool select);
    int32_t WordLeftCount(int32_t itemNo, int32_t p);
    int32_t WordRightCount(int32_t itemNo, int32_t p);
    void MoveVertically(int32_t index, bool up, bool shift, bool ctrl);
    void ParagraphJump(bool up, bool shift);
    // InsertSomething's placing step: where the new item goes and what it takes over.
    bool PlaceNewItem(TCustomVDItemInfo &info, int32_t &insertAt, int32_t &paraToApply,
                      bool autoTag, bool callTEEvent, TVDRawByteString &splitText,
                      int32_t &itemsInserted);
    bool PlaceBeforeItem(TCustomVDItemInfo &info, int32_t itemNo, int32_t &insertAt,
                         int32_t &paraToApply);
    // PlaceNewItem's cases by the caret's item: not text, text (split at the caret when
    // inside), and an empty text item that the new item replaces.
    bool PlaceAtNonTextItem(TCustomVDItemInfo &info, int32_t itemNo, int32_t offs,
                            int32_t &insertAt, int32_t &paraToApply, int32_t &itemsInserted);
    bool PlaceAtTextItem(TCustomVDItemInfo &info, int32_t itemNo, int32_t offs, bool autoTag,
                         bool callTEEvent, TVDRawByteString &splitText, int32_t &insertAt,
                         int32_t &paraToApply, int32_t &itemsInserted);
    // An empty text item in the current text style at itemNo, continuing the line of the list
    // marker before it.
    void InsertTextAfterMarker(int32_t itemNo);
    bool SplitTextForInsert(int32_t itemNo, int32_t offs, bool callTEEvent,
                            TVDRawByteString &splitText);
    bool ReplaceEmptyItem(TCustomVDItemInfo &info, int32_t itemNo, int32_t &insertAt,
                          int32_t &paraToApply, int32_t &itemsInserted);
    // lineTag: the tag of an empty line left in place of a whole deleted paragraph (nullptr:
    // the deleted item's own when it has the current text style).
    void DeleteRange(int32_t startNo, int32_t startOffs, int32_t endNo, int32_t endOffs,
                     bool &fullReformat, int32_t &caretItemNo, int32_t &caretOffs, int32_t &removed,
                     const TVDTag *lineTag = nullptr);
    void DeleteWholeItem(int32_t itemNo, int32_t &caretItemNo, int32_t &caretOffs,
                         bool &fullReformat, int32_t &removed, bool keepLine,
                         const TVDTag *lineTag = nullptr);
    // The drag-and-drop caret while something is dragged over this document, else nullptr.
    TVDDragDropCaretInfo *DropCaretHere();
    // The persistent checkpoints in the deleted part of the selection's first paragraph, each
    // with the item that survives there to take it, in their order: the first goes to the start
    // item, else the one before it, else (the start item going without an empty line in its
    // place, or that item holding one of its own) to the item after the range that joins the
    // paragraph; a second one goes to that item after the range. False when one of them has
    // no item to go to.
    bool FirstParaCheckpointMoves(int32_t s, int32_t a, int32_t e, int32_t b,
                                  std::vector<std::pair<int32_t, int32_t>> &moves);
    // Moves them there (`CanDelete` has refused a deletion that leaves one nowhere to go).
    void KeepFirstParaCheckpoints(int32_t s, int32_t a, int32_t e, int32_t b);
    // Records the items put in after the first (insertPoint) as one run, joins the run with
    // its neighbours, reformats the paragraphs startDI..endDI and places the caret; the whole
    // document when the sections the run reaches are no longer as wide as widthBefore (those at
    // the caret before anything went in, -1 unknown) and were or are as wide as the document.
    // True when the whole document was formatted; with renumber, the lists and sequences of the
    // inserted range are numbered again (and the tables among their later items laid out again).
    bool FinishTextInsert(int32_t insertPoint, int32_t further, bool caretBefore, bool fullReformat,
                          int32_t startDI, int32_t endDI, int32_t widthBefore,
                          bool renumber = false);
    // The width of the sections at the caret and of those after them whose paragraph they give.
    int32_t WidthOfSectionsAtCaret();
    std::unique_ptr<TCustomVDItemInfo> MakePieceItem(const std::u16string &text, bool tab,
                                                     int32_t textStyleNo, int32_t paraStyleNo);
    // The text insertion's run: cut into pieces, the first inserted at the caret, the others
    // after it. lineSeparators: the vertical tab, U+2028 and U+2029 separate (not in text
    // from a code page).
    void InsertTextRun(const std::u16string &text, bool autoTag, bool caretBefore,
                       bool lineSeparators);
    // Where the editing insertion put the first item of a native-format reading.
    int32_t FInsertedFirstIndex = -1;
    int32_t FItemCountAfterFirst = 0;
    int32_t FInsertStartDI = 0, FInsertEndDI = 0;
    bool JoinLines(int32_t itemNo, int32_t nextNo);
    bool DeleteEmptyLine(int32_t itemNo, int32_t nextNo);
    void BackspaceInText(int32_t itemNo, int32_t offs, int32_t count);
    bool EnterAtLineBoundary(int32_t itemNo, bool atLineStart, bool shift);
    // Backspace's cases: at the start of an item (joining with what precedes it), and removing
    // a whole item; JoinWithPrevious is False when a protection refuses.
    void BackspaceAtItemStart(int32_t itemNo, int32_t offs, bool ctrl, bool multiDelete,
                              int32_t forceDeleteCount);
    bool JoinWithPrevious(int32_t itemNo, bool afterMarker, int32_t &caretItemNo,
                          int32_t &caretOffs, bool &fr, int32_t &removed);
    void BackspaceWholeItem(int32_t itemNo, int32_t offs);
    void RemovePageBreakAt(int32_t itemNo, int32_t offs);
    bool EnterInsideLine(int32_t itemNo, int32_t offs, bool shift);
    // An empty text item right after a list marker (hidden items skipped).
    bool IsEmptyListItem(int32_t itemNo);
    // Puts the caret at an item position, shows it with scrolling, after-format handling.
    void ShowCaretAt(int32_t caretItemNo, int32_t caretOffs);
    // Typing's steps: the item typed text goes into (-1: a new item; False: refused) and the
    // insertion, as a compact typing record where it can be one.
    bool FindTypingTarget(int32_t itemNo, int32_t offs, bool unicodeStyle, int32_t &target,
                          int32_t &pos);
    // True when the item-text-edit handler changed the typed item's tag or style (the character
    // is then inserted in a typing group of its own).
    bool TypedTagOrStyleChange(int32_t t, int32_t pos, const TVDRawByteString &text,
                               const TVDRawByteString &newText);
    void TypeIntoItem(int32_t t, int32_t pos, const TVDRawByteString &text, bool unicodeStyle,
                      char16_t key);
    // Style conversion's steps (VDEVDData_Styles.cpp).
    int32_t ConvertedStyle(int32_t styleNo, int32_t paraNo, int32_t userData, bool appliedToText);
    void ConvertTextItem(int32_t itemNo, int32_t styleNo);
    bool ConvertWholeItem(int32_t itemNo, const TVDStyleConversionRequest &r);
    // Characters from..to (0-based, end excluded) of a text item, in styleNo's encoding.
    TVDRawByteString TextPiece(int32_t itemNo, int32_t from, int32_t to, int32_t styleNo);
    // Moves characters from..to of the item into a new item before or after it: a new item of
    // styleNo, or (copy) a copy of the item, which keeps its style and hint.
    enum class TSplitPiece { InStyle, CopyOfItem };
    void SplitOffPiece(int32_t itemNo, int32_t from, int32_t to, bool before, int32_t styleNo,
                       bool keepTag, bool takeCheckpoint, TSplitPiece kind = TSplitPiece::InStyle);
    // Converts characters a..b-1 (1-based) of one item; returns the converted piece's item.
    int32_t ConvertPartOfItem(int32_t itemNo, int32_t a, int32_t b,
                              const TVDStyleConversionRequest &r, int32_t &added);
    void ConvertSelectedItems(int32_t s, int32_t a, int32_t e, int32_t b,
                              const TVDStyleConversionRequest &r, int32_t &added,
                              int32_t &convFirst, int32_t &convLast);
    void JoinConverted(int32_t first, int32_t last, TVDItemPos &selStart, TVDItemPos &selEnd,
                       int32_t &added);
    void ConvertAtCaret(const TVDStyleConversionRequest &r, int32_t newCur);
    void ConvertSelection(const TVDStyleConversionRequest &r, int32_t newCur);
    // The items of first..last whose sub-documents a paragraph style reaches (a caret or a
    // selection end beside an item leaves it out); whether any has sub-documents.
    bool ParaStyleToSubDocuments(int32_t first, int32_t firstOffs, int32_t last, int32_t lastOffs,
                                 int32_t paraStyleNo, TVDEStyleConversionType convType);
    // List command steps (VDEVDData_Lists.cpp).
    bool IsVariableWidthList(int32_t listNo);
    void GetCaretOrSelection(TVDItemPos &anchor, TVDItemPos &active);
    // The list command on the selection, laid out, the selection put back; endNo follows the
    // range's last item. FinishListCommand closes the command, also after a failure.
    void ApplyListStyleToSelection(const TVDListRequest &request, TVDListWork &work,
                                   int32_t &endNo);
    void FinishListCommand(const TVDListRequest &request, TVDListWork &work, int32_t endNo);
    // The list command on the paragraph starting at itemNo; returns the items added.
    int32_t ApplyListToPara(const TVDListRequest &r, int32_t itemNo, bool firstPara,
                            TVDListWork &work);
    void RefreshNumberedRange(int32_t first, int32_t last, bool full);
    // The tables among items first .. last of doc, and those in their cells, are laid out whole
    // when formatted next: the numbers in their cells may have changed width, and a table whose
    // width stays keeps its cells' layout otherwise.
    static void RelayTables(TCustomVDData &doc, int32_t first, int32_t last);
};

// Holds the document's change reports while it lives (see ChangeReportsHeld); Release ends the
// hold and says whether a change came meanwhile, for the operation to report it once.
class TVDChangeReportsHeld {
public:
    explicit TVDChangeReportsHeld(TVDEditVDData &doc)
        : FHeld(doc.ChangeReportsHeld, doc.ChangeReportDue) {}
    bool Release() { return FHeld.Release(); }

private:
    rtl::THeldEvent FHeld;
};

} // namespace vizivodu
