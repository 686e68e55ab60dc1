// The editor control: the viewer control made editable. It owns an editable root document,
// shows it with a caret and turns keys, typed characters, input-method text and the clipboard
// into undoable changes of that document. Every change asks BeforeChange first (read-only mode,
// OnChanging) and reports itself through DoChange (Modified, OnChange). Operations at the caret
// go to the in-place editor of a table cell when one is open (TopLevelEditor).
#pragma once

#include "vizivodu/editing/data/VDEVDData.h"
#include "vizivodu/styles/VDEditorHooks.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/Sets.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace rtl {
class TStream;
}

namespace gfx {
class TCustomImageList;
class TGraphic;
} // namespace gfx

namespace vizivodu {

class TCustomViziVoduEdit;
class TVDWordEnumThread;
class TVDAccessibleText;

// The formats taken from the clipboard and from drops.
enum TVDDragDropFormat : uint8_t {
    vdddVDF,
    vdddRTF,
    vdddText,
    vdddUnicodeText,
    vdddBitmap,
    vdddMetafile,
    vdddURL,
    vdddFiles,
    vdddHTML
};
using TVDDragDropFormats = rtl::TSet<TVDDragDropFormat, 9>;

// ---- Drag and drop: effects and events ----
// The platform's drop effects one to one (DROPEFFECT_NONE, _COPY, _MOVE, _LINK).
enum TVDOleDropEffect : uint8_t { vddeNone, vddeCopy, vddeMove, vddeLink };
using TVDOleDropEffects = rtl::TSet<TVDOleDropEffect, 4>;
enum TVDDropFileAction : uint8_t { vddfNone, vddfInsert, vddfLink };
// Sender is the root editor; x, y its client point; effect the proposed one, to be changed.
using TVDOleDragEnterEvent = std::function<void(
    TCustomViziVodu *sender, ui::TDataObject &data, ui::TShiftState shift, int32_t x, int32_t y,
    TVDOleDropEffects possibleDropEffects, TVDOleDropEffect &dropEffect)>;
using TVDOleDragOverEvent =
    std::function<void(TCustomViziVodu *sender, ui::TShiftState shift, int32_t x, int32_t y,
                       TVDOleDropEffects possibleDropEffects, TVDOleDropEffect &dropEffect)>;
using TVDOleDropEvent = std::function<void(
    TCustomViziVodu *sender, ui::TDataObject &data, ui::TShiftState shift, int32_t x, int32_t y,
    TVDOleDropEffects possibleDropEffects, TVDOleDropEffect &dropEffect, bool &doDefault)>;
using TVDDropFilesEvent =
    std::function<void(TCustomViziVoduEdit *sender, const std::vector<rtl::UnicodeString> &files,
                       TVDDropFileAction &fileAction, bool &doDefault)>;

class TVDDropTarget;

// Where a caret key would have taken the caret out of the document.
enum TVDGetOutDirection : uint8_t { vddLeft, vddUp, vddRight, vddDown, vddTop, vddBottom };

using TVDChangingEvent = std::function<void(TCustomViziVoduEdit *sender, bool &canEdit)>;
using TVDDeletingEvent = std::function<void(ui::TComponent *sender, bool &canDelete)>;
using TVDStyleConversionEvent =
    std::function<void(TCustomViziVoduEdit *sender, int32_t styleNo, int32_t userData,
                       bool appliedToText, int32_t &newStyleNo)>;
using TVDPasteEvent = std::function<void(TCustomViziVoduEdit *sender, bool &doDefault)>;
using TVDItemTextEditEvent =
    std::function<void(TCustomViziVoduEdit *sender, const TVDRawByteString &oldText,
                       TCustomVDData &vdData, int32_t itemNo, TVDTag &newTag, int32_t &newStyleNo)>;
using TVDStickingItemsEvent = std::function<void(TCustomViziVoduEdit *sender, TCustomVDData &vdData,
                                                 int32_t firstItemNo, bool &sticking)>;
// The custom caret's events: rect is the caret's in client coordinates.
using TVDDrawCustomCaretEvent =
    std::function<void(TCustomViziVoduEdit *sender, gfx::TCanvas &canvas, const rtl::TRect &rect)>;
using TVDMeasureCustomCaretEvent =
    std::function<void(TCustomViziVoduEdit *sender, rtl::TRect &rect)>;
// An item, a table row (Val1 0, Val2 the row) or a table column (Val1 1, Val2 the column) was
// resized with the mouse; Val1 and Val2 are -1 for an item.
using TVDItemResizeEvent =
    std::function<void(TCustomViziVoduEdit *sender, TCustomVDFormattedData &vdData, int32_t itemNo,
                       int32_t val1, int32_t val2)>;
using TVDOnCaretGetOutEvent =
    std::function<void(TCustomViziVoduEdit *sender, TVDGetOutDirection direction)>;

// The window messages an editor posts to itself: undo or redo the outer document once the
// in-place editor is gone.
constexpr uint32_t WM_VDUNDOOUTER = ui::WM_USER + 13;
constexpr uint32_t WM_VDREDOOUTER = ui::WM_USER + 14;
// Edit-control messages of undo and the clipboard, by their numbers.
constexpr uint32_t EM_CANUNDO = 0x00C6;
constexpr uint32_t EM_UNDO = 0x00C7;
constexpr uint32_t EM_CANPASTE = ui::WM_USER + 50;
constexpr uint32_t EM_REDO = ui::WM_USER + 84;
constexpr uint32_t EM_CANREDO = ui::WM_USER + 85;

// How the editor's search looks for a text.
enum TVDESearchOption : uint8_t {
    vdseoMatchCase,
    vdseoDown,
    vdseoWholeWord,
    vdseoMultiItem,
    vdseoSmartStart
};
using TVDESearchOptions = rtl::TSet<TVDESearchOption, 5>;

class TCustomViziVoduEdit : public TCustomViziVodu, private TVDEditorHooks {
public:
    // While it lives, the editor reports no caret move: the caret is only placed again.
    struct TCaretMovesUnreported {
        explicit TCaretMovesUnreported(TCustomViziVoduEdit &editor) : Editor(editor) {
            ++Editor.FCaretMovesQuiet;
        }
        ~TCaretMovesUnreported() { --Editor.FCaretMovesQuiet; }
        TCaretMovesUnreported(const TCaretMovesUnreported &) = delete;
        TCaretMovesUnreported &operator=(const TCaretMovesUnreported &) = delete;
        TCustomViziVoduEdit &Editor;
    };
    explicit TCustomViziVoduEdit(ui::TComponent *owner);
    ~TCustomViziVoduEdit() override;

    TVDEditVDData &GetEditVDData();
    TVDEditorHooks *EditorHooks() override { return this; }

    // ---- Properties (ViziVoduEdit.cpp) ----
    bool GetModified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }
    virtual bool GetReadOnly() const { return FReadOnly; }
    // Also makes the hyperlinks of a read-only editor active (unless vdoNoReadOnlyJumps).
    virtual void SetReadOnly(bool value);
    // Stores the flag with no side effect.
    void SetFReadOnly(bool value);
    TVDEditorOptions GetEditorOptions() const { return FEditorOptions; }
    void SetEditorOptions(TVDEditorOptions value);
    // -1 unlimited, 0 no undo, n > 0 at most n groups.
    int32_t GetUndoLimit();
    void SetUndoLimit(int32_t value);
    TVDDragDropFormats AcceptDragDropFormats;
    TVDDragDropFormats AcceptPasteFormats;
    int32_t CustomCaretInterval = 0;
    TVDVAlign DefaultPictureVAlign = vdvaBaseline;
    bool ForceFieldHighlight = false;
    int32_t GetCurItemNo();
    int32_t GetOffsetInCurItem();
    int32_t GetCurItemStyle();
    int32_t GetCurParaStyleNo();
    void SetCurParaStyleNo(int32_t value);
    // Resolved for the current paragraph; ActualCurTextStyleNo is the stored number.
    int32_t GetCurTextStyleNo();
    void SetCurTextStyleNo(int32_t value);
    int32_t GetActualCurTextStyleNo();
    void SetActualCurTextStyleNo(int32_t value) { SetCurTextStyleNo(value); }
    // The editor holding the caret: the last of the chain of in-place editors.
    TCustomViziVoduEdit *GetTopLevelEditor();
    // The editor owning the absolute root document; nullptr without a document.
    TCustomViziVoduEdit *GetRootEditor();

    // ---- Events ----
    ui::TNotifyEvent OnChange, OnCaretMove, OnCurParaStyleChanged, OnCurTextStyleChanged;
    TVDChangingEvent OnChanging;
    TVDDeletingEvent OnDeleting;
    TVDStyleConversionEvent OnStyleConversion, OnParaStyleConversion;
    TVDPasteEvent OnPaste;
    TVDStickingItemsEvent OnCheckStickingItems;
    TVDOnCaretGetOutEvent OnCaretGetOut;
    TVDDrawCustomCaretEvent OnDrawCustomCaret;
    TVDMeasureCustomCaretEvent OnMeasureCustomCaret;
    TVDItemResizeEvent OnItemResize;
    // Fires the root editor's OnItemResize (an item in a cell reports to the main editor).
    void DoItemResize(TCustomVDFormattedData &vdData, int32_t itemNo, int32_t val1, int32_t val2);
    const TVDItemTextEditEvent &GetOnItemTextEdit() const { return FOnItemTextEdit; }
    void SetOnItemTextEdit(TVDItemTextEditEvent value);
    // The viewer's events, and for an editor source its editing and drop events but OnChange
    // and OnCaretGetOut.
    void AssignEvents(const TCustomViziVodu &source);
    // The viewer's, with the hyperlinks numbered for the writer while it writes.
    bool SaveDocXToStream(rtl::TStream &stream, bool selectionOnly) override;

    // ---- The change protocol (ViziVoduEdit.cpp) ----
    // True when a change may start; a refusal beeps. fromOutside ignores an item holding the
    // mouse capture.
    virtual bool BeforeChange(bool fromOutside);
    bool CanChange() { return BeforeChange(true); }
    // An undo or redo run works on the editor's own lists: a change that a handler of its
    // events asks for would come between the run's records, and BeforeChange refuses it.
    bool InUndoRun();
    virtual bool DoChanging();
    virtual void DoChange(bool clearRedo);
    void Change() { DoChange(true); }
    virtual void CurParaStyleChange();
    virtual void CurTextStyleChange();
    void AfterCaretMove();
    void RegisterCurTextStyleChangeHandler(ui::TComponent *component, ui::TNotifyEvent event);
    void RegisterCurParaStyleChangeHandler(ui::TComponent *component, ui::TNotifyEvent event);
    void RegisterCaretMoveHandler(ui::TComponent *component, ui::TNotifyEvent event);
    void UnregisterCurTextStyleChangeHandler(ui::TComponent *component);
    void UnregisterCurParaStyleChangeHandler(ui::TComponent *component);
    void UnregisterCaretMoveHandler(ui::TComponent *component);

    // ---- Undo and redo (ViziVoduEdit.cpp) ----
    virtual void Undo();
    virtual void Redo();
    virtual TVDUndoType UndoAction();
    virtual TVDUndoType RedoAction();
    virtual rtl::UnicodeString UndoName();
    virtual rtl::UnicodeString RedoName();
    void ClearUndo();
    virtual void ClearRedo();
    void BeginUndoGroup(TVDUndoType undoType);
    void BeginUndoCustomGroup(const rtl::UnicodeString &name);
    void SetUndoGroupMode(bool groupUndo);

    // ---- Update locking ----
    void BeginUpdate();
    void EndUpdate();
    int32_t LockCountForTesting() const { return FLockCount; }
    // Refreshes every document from the root editor down the chain of in-place editors.
    void RefreshAll();

    // ---- Public editing operations (ViziVoduEdit_Ops.cpp) ----
    void InsertTextW(const TVDUnicodeString &text, bool caretBefore = false);
    void InsertText(const rtl::UnicodeString &text, bool caretBefore = false) {
        InsertTextW(text, caretBefore);
    }
    void InsertTextA(const TVDAnsiString &text, bool caretBefore = false);
    // Raw UTF-16 text, keeping the current tag (typed input-method text, pasted text).
    void InsertRawUnicode(const TVDUnicodeString &text);
    bool InsertPicture(const TVDAnsiString &name, std::unique_ptr<gfx::TGraphic> gr,
                       TVDVAlign vAlign);
    bool InsertItemR(const TVDRawByteString &name, std::unique_ptr<TCustomVDItemInfo> item);
    // False when the content could not be read; a refused edit answers True.
    bool InsertVDFFromStreamEd(rtl::TStream &stream);
    bool InsertRTFFromStreamEd(rtl::TStream &stream);
    bool InsertVDFFromFileEd(const rtl::UnicodeString &fileName);
    bool InsertRTFFromFileEd(const rtl::UnicodeString &fileName);
    virtual void DeleteSelection();
    bool CanDelete();
    void SetItemTagEd(int32_t itemNo, const TVDTag &tag);
    void SetCurrentTag(const TVDTag &tag);
    void GetCurrentLineCol(int32_t &line, int32_t &column);
    // Typed text and pasted UTF-16 text of a non-Unicode current style switch to the style
    // sheet's default Unicode style.
    void BeforeUnicode();

    // ---- Items at the caret (ViziVoduEdit_Items.cpp) ----
    // name in the item's text form (UTF-16 for a Unicode item, else the current style's code
    // page).
    bool InsertItem(const rtl::UnicodeString &name, std::unique_ptr<TCustomVDItemInfo> item);
    bool InsertTab();
    bool InsertBreak(TVDStyleLength width, TVDBreakStyle style, TColor color);
    bool InsertHotPicture(const TVDAnsiString &name, std::unique_ptr<gfx::TGraphic> gr,
                          TVDVAlign vAlign);
    // Text as one item of the current styles with the tag; tabs become SpacesInTab spaces.
    bool InsertStringWTag(const TVDUnicodeString &s, const TVDTag &tag);
    bool InsertStringATag(const TVDAnsiString &s, const TVDTag &tag);
    bool InsertStringTag(const rtl::UnicodeString &s, const TVDTag &tag) {
        return InsertStringWTag(s, tag);
    }
    // False when the file cannot be read.
    bool InsertTextFromFileUTF8(const rtl::UnicodeString &fileName);
    // EViziVoduError for an item that is not a rectangle item (a picture, a control...).
    void SetItemVAlignEd(int32_t itemNo, TVDVAlign vAlign);
    void SetCurrentItemVAlign(TVDVAlign vAlign);
    // nullptr without a caret item.
    TCustomVDItemInfo *GetCurrentItem();
    TVDUnicodeString GetCurrentItemTextW();
    rtl::UnicodeString GetCurrentItemText() { return GetCurrentItemTextW(); }
    TVDTag GetCurrentTag();
    TVDVAlign GetCurrentItemVAlign();
    // The misspelt word at the caret (or at the start of the text item after a non-text caret
    // item on the same line), selected when selectIt.
    bool GetCurrentMisspelling(bool selectIt, rtl::UnicodeString &word, int32_t &styleNo);

    // ---- Item setters, replacements and control sizes (ViziVoduEdit_ItemSetters.cpp) ----
    // Each is one vdutModifyItem group (the conversions: vdutToHypertext, vdutFromHypertext)
    // after BeforeChange. Setters given an item of another kind raise EViziVoduError "Can't get
    // or set this kind of information for this item".
    // The item's text (in the item's encoding for R); selection bounds beyond its new end move
    // to the end.
    void SetItemTextEdR(int32_t itemNo, const TVDRawByteString &s);
    void SetItemTextEdW(int32_t itemNo, const TVDUnicodeString &s);
    void SetItemTextEdA(int32_t itemNo, const TVDAnsiString &s);
    void SetItemTextEd(int32_t itemNo, const rtl::UnicodeString &s) { SetItemTextEdW(itemNo, s); }
    // A new break, bullet or hotspot in place of the item; bullets and hotspots keep their
    // image list (imageList is not applied) and vertical alignment.
    void SetBreakInfoEd(int32_t itemNo, TVDStyleLength width, TVDBreakStyle style, TColor color,
                        const TVDTag &tag);
    void SetBulletInfoEd(int32_t itemNo, const TVDAnsiString &name, int32_t imageIndex,
                         gfx::TCustomImageList *imageList, const TVDTag &tag);
    void SetHotspotInfoEd(int32_t itemNo, const TVDAnsiString &name, int32_t imageIndex,
                          int32_t hotImageIndex, gfx::TCustomImageList *imageList,
                          const TVDTag &tag);
    // gr: a new picture, which the item takes, or the item's own one (as GetPictureInfo gives
    // it), which stays the document's: the new item then shows a copy of it.
    void SetPictureInfoEd(int32_t itemNo, const TVDAnsiString &name,
                          std::unique_ptr<gfx::TGraphic> gr, TVDVAlign vAlign, const TVDTag &tag);
    // The control stays; name, alignment and tag change.
    void SetControlInfoEd(int32_t itemNo, const TVDAnsiString &name, TVDVAlign vAlign,
                          const TVDTag &tag);
    // The control item's control gets the size (no BeforeChange).
    void ResizeControl(int32_t itemNo, int32_t newWidth, int32_t newHeight);
    // A picture becomes a hot picture and back, keeping image, properties, tag and checkpoint;
    // nothing for any other item. A negative itemNo: the caret's item.
    void ConvertToHotPicture(int32_t itemNo);
    void ConvertToPicture(int32_t itemNo);
    void BeginItemModify(int32_t itemNo, int32_t &modifyData);
    void EndItemModify(int32_t itemNo, int32_t modifyData);
    // The same at the caret (in an open cell editor when there is one).
    void SetCurrentItemTextR(const TVDRawByteString &s);
    void SetCurrentItemTextA(const TVDAnsiString &s);
    void SetCurrentItemTextW(const TVDUnicodeString &s);
    void SetCurrentItemText(const rtl::UnicodeString &s) { SetCurrentItemTextW(s); }
    void SetCurrentBreakInfo(TVDStyleLength width, TVDBreakStyle style, TColor color,
                             const TVDTag &tag);
    void SetCurrentBulletInfo(const TVDAnsiString &name, int32_t imageIndex,
                              gfx::TCustomImageList *imageList, const TVDTag &tag);
    void SetCurrentHotspotInfo(const TVDAnsiString &name, int32_t imageIndex, int32_t hotImageIndex,
                               gfx::TCustomImageList *imageList, const TVDTag &tag);
    void SetCurrentPictureInfo(const TVDAnsiString &name, std::unique_ptr<gfx::TGraphic> gr,
                               TVDVAlign vAlign, const TVDTag &tag);
    void SetCurrentControlInfo(const TVDAnsiString &name, TVDVAlign vAlign, const TVDTag &tag);
    void ResizeCurrentControl(int32_t newWidth, int32_t newHeight);
    void BeginCurrentItemModify(int32_t &modifyData);
    void EndCurrentItemModify(int32_t modifyData);

    // ---- Checkpoints, page breaks and text flow (ViziVoduEdit_Checkpoints.cpp) ----
    // A checkpoint of the item replaced (vdutModifyCheckpoint) or added (vdutAddCheckpoint).
    void SetCheckpointInfoEd(int32_t itemNo, const TVDTag &tag, const rtl::UnicodeString &name,
                             bool raiseEvent);
    // Nothing (not even BeforeChange) when the item has no checkpoint.
    void RemoveCheckpointEd(int32_t itemNo);
    TCheckpointData GetCurrentCheckpoint();
    // The caret's item's checkpoint with the caret at its start; the next item's at its end.
    TCheckpointData GetCheckpointAtCaret();
    void RemoveCurrentCheckpoint();
    void RemoveCheckpointAtCaret();
    void SetCurrentCheckpointInfo(const TVDTag &tag, const rtl::UnicodeString &name,
                                  bool raiseEvent);
    // Splits the caret's text item and gives the checkpoint to the item after the caret; at the
    // document's end it beeps and raises rtl::EAbort.
    void InsertCheckpoint(const TVDTag &tag, const rtl::UnicodeString &name, bool raiseEvent);
    // Both beep while a cell editor is open.
    void InsertPageBreak();
    void RemoveCurrentPageBreak();
    // The selection's first paragraph no longer flows around floating items on those sides.
    void ClearTextFlow(bool left, bool right);
    void SplitAtCaret();

    // ---- Search and the caret's word, line and item (ViziVoduEdit_Search.cpp) ----
    // From the caret (or the whole document's start); the hit is selected.
    bool SearchTextA(const TVDAnsiString &s, TVDESearchOptions options);
    bool SearchTextW(std::u16string_view s, TVDESearchOptions options);
    bool SearchText(std::u16string_view s, TVDESearchOptions options) {
        return SearchTextW(s, options);
    }
    using TCustomViziVodu::SearchText;
    using TCustomViziVodu::SearchTextA;
    using TCustomViziVodu::SearchTextW;
    void SelectCurrentWord();
    void SelectCurrentLine();
    bool IsCaretAtTheBeginningOfLine();

    // ---- The custom caret (ViziVoduEdit_CustomCaret.cpp) ----
    static constexpr uintptr_t CustomCaretTimerId = 3;
    // The application draws the caret: no system caret then.
    bool UsesCustomCaret() const;
    // Timer 3 at CustomCaretInterval (nothing at 0 or without a window); every formatting
    // restarts it.
    void ActivateCustomCaretTimer();
    void DeactivateCustomCaretTimer();
    bool CustomCaretTimerActive() const { return FCustomCaretActive; }
    // One tick: the caret's rectangle (as OnMeasureCustomCaret gives it) is repainted with the
    // handler's drawing over it, unless a cell editor, the resizer, a partially selected item
    // or the drop caret shows, or the editor is not focused.
    void DrawCustomCaret();
    // Repaints the last rectangle without the caret.
    void ClearCustomCaret();

    // ---- Property setters with undo (ViziVoduEdit_Props.cpp) ----
    // An item's extra property by number, nothing when the item does not know it or has the
    // value; with autoReformat the document is formatted as the property asks and the change
    // reported.
    void SetItemExtraIntPropertyExEd(int32_t itemNo, int32_t prop, int32_t value,
                                     bool autoReformat);
    void SetItemExtraIntPropertyEd(int32_t itemNo, TVDExtraItemProperty prop, int32_t value,
                                   bool autoReformat) {
        SetItemExtraIntPropertyExEd(itemNo, prop, value, autoReformat);
    }
    void SetItemExtraStrPropertyExEd(int32_t itemNo, int32_t prop, const rtl::UnicodeString &value,
                                     bool autoReformat);
    void SetItemExtraStrPropertyEd(int32_t itemNo, TVDExtraItemStrProperty prop,
                                   const rtl::UnicodeString &value, bool autoReformat) {
        SetItemExtraStrPropertyExEd(itemNo, prop, value, autoReformat);
    }
    void SetCurrentItemExtraIntPropertyEx(int32_t prop, int32_t value, bool autoReformat);
    void SetCurrentItemExtraIntProperty(TVDExtraItemProperty prop, int32_t value,
                                        bool autoReformat) {
        SetCurrentItemExtraIntPropertyEx(prop, value, autoReformat);
    }
    void SetCurrentItemExtraStrPropertyEx(int32_t prop, const rtl::UnicodeString &value,
                                          bool autoReformat);
    void SetCurrentItemExtraStrProperty(TVDExtraItemStrProperty prop,
                                        const rtl::UnicodeString &value, bool autoReformat) {
        SetCurrentItemExtraStrPropertyEx(prop, value, autoReformat);
    }
    bool GetCurrentItemExtraIntPropertyEx(int32_t prop, int32_t &value);
    bool GetCurrentItemExtraStrPropertyEx(int32_t prop, rtl::UnicodeString &value);
    // The editor's own properties and background picture (a copy of graphic, nullptr: none).
    void SetIntPropertyEd(TVDIntProperty prop, int32_t value, bool autoReformat);
    void SetStrPropertyEd(TVDStrProperty prop, const rtl::UnicodeString &value, bool autoReformat);
    void SetFloatPropertyEd(TVDFloatProperty prop, TVDLength value, bool autoReformat);
    void SetBackgroundImageEd(const gfx::TGraphic *graphic, bool autoReformat);

    // ---- Style and list application (ViziVoduEdit_Styles.cpp) ----
    void ApplyParaStyle(int32_t paraStyleNo);
    void ApplyTextStyle(int32_t textStyleNo);
    void ApplyStyleConversion(int32_t userData, bool recursive = true);
    void ApplyParaStyleConversion(int32_t userData, bool recursive = true);
    // Style templates by number (-1: none, back to the plain formatting); the system beeps
    // when templates are off or the template is of the wrong kind.
    void ApplyParaStyleTemplate(int32_t templateNo, bool resetAdditionalFormatting,
                                bool recursive = true);
    void ApplyTextStyleTemplate(int32_t templateNo, bool resetAdditionalFormatting,
                                bool recursive = true);
    // To the paragraphs or to the selected text, as the template's kind and the selection say.
    void ApplyStyleTemplate(int32_t templateNo, bool recursive = true);
    // Replaces the sheet's templates, deriving every style anew, as one undo step of the root
    // editor; another editor sharing the root's sheet (a cell editor) beeps instead.
    void ChangeStyleTemplates(const TVDStyleTemplateCollection &newStyleTemplates);
    void ApplyListStyle(int32_t listNo, int32_t listLevel, int32_t startFrom, bool useStartFrom,
                        bool recursive);
    void RemoveLists(bool recursive);
    void ChangeListLevels(int32_t levelDelta);

    // ---- Clipboard (ViziVoduEdit_Clipboard.cpp) ----
    virtual bool CanPaste();
    bool CanPasteVDF();
    bool CanPasteRTF();
    virtual void Paste();
    void PasteVDF();
    bool PasteRTF();
    void PasteTextW();
    void PasteText() { PasteTextW(); }
    void PasteTextA();
    bool PasteBitmap(bool textAsName);
    // The clipboard's metafile (either kind) as a picture of the handler's metafile class; a
    // metafile that breaks its format raises the reader's exception.
    bool PasteMetafile(bool textAsName);
    void CutDef();

    // ---- Pasting links and files (ViziVoduEdit_PasteLinks.cpp) ----
    // The clipboard's URL as a link named by the first file of its file group when there is
    // one; false without a URL.
    bool PasteURL();
    // The clipboard's files that are pictures, inserted in one undo group; true when any was.
    bool PasteGraphicFiles(bool fileNamesAsNames, bool storeFileNames);
    // A link: plain text without OnReadHyperlink, else the text and tag the handler gives.
    void InsertLink(const rtl::UnicodeString &target, const rtl::UnicodeString &name);

    // ---- Drag and drop (ViziVoduEdit_Drop.cpp, ViziVoduEdit_DropInsert.cpp) ----
    TVDOleDragEnterEvent OnOleDragEnter;
    TVDOleDragOverEvent OnOleDragOver;
    ui::TNotifyEvent OnOleDragLeave;
    TVDOleDropEvent OnOleDrop;
    TVDDropFilesEvent OnDropFiles;
    bool OleDragEnterAt(int32_t x, int32_t y) override;
    void OleDragEnter(ui::TDataObject &data, uint32_t keyState, uint32_t &effect,
                      uint32_t allowedEffects, gfx::TPoint pt) override;
    void OleDragLeave() override;
    bool OleDragOverAt(int32_t x, int32_t y) override;
    void OleDragOver(uint32_t keyState, gfx::TPoint pt, uint32_t &effect,
                     uint32_t allowedEffects) override;
    uint32_t OleDrop(ui::TDataObject &data, bool move, uint32_t allowedEffects, gfx::TPoint pt,
                     uint32_t keyState) override;
    bool OleCanAcceptFormat(uint32_t format) override;
    // Copying, and moving while the document may change and the selection be deleted.
    uint32_t GetDragSourceEffects() override;
    // A move into another control deletes the dragged selection here.
    void DragSourceReleased(bool deleteSelection) override;

    // ---- Live spelling (ViziVoduEdit_Spelling.cpp): the viewer's, with the editor's changes ----
    // The thread of the root editor of this editor's tree (a cell editor's is its root's).
    TVDWordEnumThread *GetRootWordEnumThread() override;

    void WndProc(ui::TMessage &message) override;
    // The viewer's, then every document of the nest refreshed.
    void SetEnabled(bool enabled) override;
    // Shows the platform's caret at the document's caret rectangle while the editor has the
    // focus (hidden while read-only with vdoHideReadOnlyCaret).
    void UpdateSystemCaret();

    // ---- More insertions, and the caret's item (ViziVoduEdit_Inserts.cpp) ----
    // A bullet or hotspot showing images of imageList (which the application keeps), baseline
    // aligned.
    bool InsertBullet(int32_t imageIndex, gfx::TCustomImageList *imageList);
    bool InsertHotspot(int32_t imageIndex, int32_t hotImageIndex, gfx::TCustomImageList *imageList);
    // The item takes ctrl, invisible and a child of this editor until formatting shows it; a
    // refused insertion frees it with the item.
    bool InsertControl(const TVDAnsiString &name, std::unique_ptr<ui::TControl> ctrl,
                       TVDVAlign vAlign);
    // A text file's content as text at the caret, in one vdutInsert group: 8-bit text in
    // codePage (0: the current text style's), keeping the current tag; 8-bit text in the OEM
    // code page; UTF-16 text (little-endian without a signature), keeping the current tag. False
    // when the file cannot be read (missing, a folder, a device or FIFO, beyond 2 GB, an odd
    // UTF-16 length): a file that cannot be opened changes nothing. A refused edit answers True.
    bool InsertTextFromFile(const rtl::UnicodeString &fileName, uint32_t codePage);
    bool InsertOEMTextFromFile(const rtl::UnicodeString &fileName);
    bool InsertTextFromFileW(const rtl::UnicodeString &fileName);
    // The caret's item's text as stored and as 8-bit text in its code page.
    TVDRawByteString GetCurrentItemTextR();
    TVDAnsiString GetCurrentItemTextA();
    // The caret's item's information; EViziVoduError "Can't get or set this kind of information
    // for this item" for another kind of item.
    void GetCurrentBreakInfo(TVDStyleLength &width, TVDBreakStyle &style, TColor &color,
                             TVDTag &tag);
    void GetCurrentBulletInfo(TVDAnsiString &name, int32_t &imageIndex,
                              gfx::TCustomImageList *&imageList, TVDTag &tag);
    void GetCurrentHotspotInfo(TVDAnsiString &name, int32_t &imageIndex, int32_t &hotImageIndex,
                               gfx::TCustomImageList *&imageList, TVDTag &tag);
    void GetCurrentPictureInfo(TVDAnsiString &name, gfx::TGraphic *&gr, TVDVAlign &vAlign,
                               TVDTag &tag);
    void GetCurrentControlInfo(TVDAnsiString &name, ui::TControl *&ctrl, TVDVAlign &vAlign,
                               TVDTag &tag);
    void GetCurrentTextInfo(TVDUnicodeString &text, TVDTag &tag);
    bool GetCurrentItemExtraIntProperty(TVDExtraItemProperty prop, int32_t &value) {
        return GetCurrentItemExtraIntPropertyEx(prop, value);
    }
    bool GetCurrentItemExtraStrProperty(TVDExtraItemStrProperty prop, rtl::UnicodeString &value) {
        return GetCurrentItemExtraStrPropertyEx(prop, value);
    }
    // The caret's item when it is of requiredClass (or derives from it), with the editor holding
    // it: the open cell editor's item when that one is, else this editor's. False (both nullptr)
    // when neither is.
    bool GetCurrentItemEx(TVDItemClass requiredClass, TCustomViziVoduEdit *&itemEditor,
                          TCustomVDItemInfo *&item);
    // The document's placement of a control item's control after the control changed itself.
    void AdjustControlPlacement(int32_t itemNo);
    // The same for the item holding control, in the open cell editor and in this editor.
    void AdjustControlPlacement2(ui::TControl *control);

private:
    // A text file inserted by insert between BeforeInserting and the end of the group.
    bool InsertTextFileWith(const rtl::UnicodeString &fileName, bool keepTag, bool unicode,
                            const std::function<bool(TVDEditVDData &)> &insert);

protected:
    // The custom caret goes away before the view scrolls.
    void BeforeScroll() override;
    // After a scroll the caret is placed again over the moved text.
    void DoVScrolled() override;
    void DoHScrolled() override;
    // A vertical bar with nothing to scroll is shown disabled.
    void CreateParams() override;
    // A new smart popup button belongs to the caret's item.
    void SetSmartPopupTarget() override;
    // With the caret on a misspelt word the menu opens below the word's line (the word's
    // suggestions stay readable): y becomes the bottom of the word's draw item.
    void AdjustPopupMenuPos(gfx::TPoint &point) override;
    // Descendants with their own class of editable document make it with makeData.
    TCustomViziVoduEdit(ui::TComponent *owner, TMakeData makeData);
    // The window takes input-method text.
    void CreateWnd() override;
    // ---- Keyboard and input methods (ViziVoduEdit_Keys.cpp) ----
    void KeyDown(uint16_t &key, ui::TShiftState shift) override;
    void KeyUp(uint16_t &key, ui::TShiftState shift) override;
    void KeyPress(char16_t &key) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int32_t x, int32_t y) override;
    bool KeyMessage(ui::TMessage &message);
    // Opens an insertion (undo group vdutInsert in group mode, selection removed); False when
    // refused. AfterInserting closes it.
    bool BeforeInserting();
    void AfterInserting();
    // Ends the hold of an insertion's change reports and reports once (the insertion's steps
    // report as they go): when it inserted, or when a step changed something before a refusal.
    void ReportInsertion(TVDChangeReportsHeld &reports, bool inserted);
    // An item property change in an undo group vdutModifyItem, the item laid out again as the
    // item's reformat type asks (nothing but the change itself without autoReformat).
    void ChangeItemProperty(int32_t itemNo, TVDReformatType reformat, bool autoReformat,
                            const std::function<void()> &change);

private:
    // ---- The hooks its documents and tables ask (ViziVoduEdit_Hooks.cpp) ----
    TCustomViziVoduEdit *EditorControl() override { return this; }
    TVDEditVDData *TopLevelData() override;
    bool AllowChange(bool fromOutside) override { return BeforeChange(fromOutside); }
    bool IsReadOnly() override { return GetReadOnly(); }
    void SetTextStyle(int32_t styleNo) override { SetCurTextStyleNo(styleNo); }
    void SetParaStyle(int32_t styleNo) override { SetCurParaStyleNo(styleNo); }
    void CaretMoved() override { AfterCaretMove(); }
    void PlaceCaret() override { UpdateSystemCaret(); }
    bool FieldHighlight() override { return ForceFieldHighlight; }
    bool Sticking(TVDEditVDData &vdData, int32_t firstItemNo) override;
    bool AllowDeleting() override;
    void ItemResized(TCustomVDFormattedData &vdData, int32_t itemNo, int32_t kind,
                     int32_t index) override {
        DoItemResize(vdData, itemNo, kind, index);
    }
    void SpellingOnKeyPress(TCustomVDData *vdData, int32_t itemNo, int32_t index,
                            char16_t ch) override {
        AdjustLiveSpellingOnKeyPress(vdData, itemNo, index, ch);
    }
    void SpellingOnDelete(TCustomVDData *vdData, int32_t itemNo, int32_t index,
                          int32_t count) override {
        AdjustLiveSpellingOnDelete(vdData, itemNo, index, count);
    }
    void SpellLater(TCustomVDData *vdData, int32_t itemNo, int32_t offs) override {
        LaterSetBackLiveSpellingTo(vdData, itemNo, offs);
    }
    void SpellingForget(TCustomVDData *vdData) override { RemoveVDDataFromLiveSpelling(vdData); }
    void SpellCurrentItem() override;
    void ItemsFormatted(TCustomVDData &vdData, int32_t firstItemNo, int32_t lastItemNo) override;

    // The open in-place editor that operations at the caret go to; nullptr when none.
    TCustomViziVoduEdit *InplaceEdit();
    // The misspelt word at the caret of this editor's own document (see GetCurrentMisspelling).
    bool FindCurrentMisspelling(int32_t &itemNo, int32_t &misOffs, int32_t &misLength);
    // Repaints this editor and its open in-place editor.
    // The item whose checkpoint GetCheckpointAtCaret answers; -1 when none.
    int32_t CheckpointItemAtCaret();
    bool DoUndoRedo(bool undo);
    void EditMessage(ui::TMessage &message);
    void FocusMessage(ui::TMessage &message);
    // Key-down's steps (ViziVoduEdit_Keys.cpp).
    bool KeyDownSelection(uint16_t &key, ui::TShiftState shift, bool &selectionChanged);
    void KeyDownMapped(uint16_t &key, ui::TShiftState shift, bool selectionChanged);
    void CaretKey(uint16_t key, ui::TShiftState shift);
    void FinishCaretKey(ui::TShiftState shift, bool selectionChanged);
    uint16_t MapKey(uint16_t key);
    void UniCharMessage(ui::TMessage &message);
    void InputLangChangeMessage(ui::TMessage &message);
    void ImeMessage(ui::TMessage &message);
    void UpdateCompositionWindow();
    // Style application with a conversion routine of the control installed in the document.
    void WithConversion(TVDStyleConversionEvent_ routine, const std::function<void()> &call);
    // The routine that asks the application's handler of a conversion, as a handler run of
    // this control; it ends the command when the handler cleared the document.
    TVDStyleConversionEvent_ HandlerConversion(TVDStyleConversionEvent &handler);
    // Paste's formats after the documents: text, then pictures; false when none was pasted
    // (ViziVoduEdit_Clipboard.cpp).
    bool PasteFallback();
    void ClipboardMessage(ui::TMessage &message);
    // Drops (ViziVoduEdit_Drop.cpp, ViziVoduEdit_DropInsert.cpp).
    struct TDropInsertion;
    // moveDoc: the document a move took its selection from (the undo group's).
    uint32_t DropAt(ui::TDataObject &data, bool move, uint32_t allowedEffects, gfx::TPoint pt,
                    uint32_t keyState, TVDEditVDData *&moveDoc);
    uint32_t PreferredOwnFormat();
    TVDEditVDData &MoveSelectionAway(TCustomVDFormattedData *&target, int32_t &itemNo,
                                     int32_t &offs);
    uint32_t InsertDropped(ui::TDataObject &data, uint32_t format, bool move,
                           uint32_t allowedEffects, gfx::TPoint pt, uint32_t keyState,
                           bool redrawOff);
    bool InsertDroppedFormat(ui::TDataObject &data, uint32_t format, TDropInsertion &ins);
    bool InsertDroppedFiles(ui::TDataObject &data, TDropInsertion &ins);
    bool InsertDroppedFile(const rtl::UnicodeString &fileName);
    // The drag events speak of the root editor: its client point and the keys and buttons held.
    gfx::TPoint RootClientPoint(gfx::TPoint pt);
    void RaiseOleDrop(ui::TDataObject &data, uint32_t keyState, gfx::TPoint pt,
                      uint32_t allowedEffects, TVDOleDropEffect &effect, bool &doDefault);
    // The auto-scroll timer's step (the viewer's) while a drag is over the editor, ended with the
    // drag-over at the cursor (ViziVoduEdit_Drop.cpp).
    void DragScrollTimerStep(ui::TMessage &message);
    // Made with the first window; registered again for every new one.
    void RegisterDropTarget();
    std::unique_ptr<TVDDropTarget> FDropTarget;
    // What screen readers read (VDAccessibleText.cpp): registered for every new window, told of
    // changes, caret moves and selections after each message.
    void RegisterAccessibleText();
    std::unique_ptr<TVDAccessibleText> FAccessibleText;
    // The spelling thread's part of BeforeChange, DoChange and undo (ViziVoduEdit_Spelling.cpp).
    void StopLiveSpellingForChange();
    void ContinueLiveSpellingAfterChange();
    bool LiveSpellingHeldByChange() override;
    void StopLiveSpellingForUndo();
    // An operation whose changes were all reported inside its undo group (which holds the
    // thread) lets the root editor's thread go on once the group is over.
    void ContinueLiveSpellingAfterGroup();
    // Runs a key's handler, which comes inside the key's change: a change the handler makes
    // leaves the thread held (the key goes on changing the document); answers whether one did.
    bool RunKeyPressHandlerHoldingSpelling(char16_t &key);
    // Set on the root editor while such a handler runs; noted when a change ends meanwhile.
    bool FLiveSpellingHeld = false;
    bool FLiveSpellingHeldChange = false;

    bool FModified = false;
    int32_t FLockCount = 0;
    bool FReadOnly = false;
    TVDEditorOptions FEditorOptions{vdoCtrlJumps, vdoWantTabs};
    TVDItemTextEditEvent FOnItemTextEdit;
    std::unique_ptr<TVDEventHandlerList> FCurTextStyleChangeHandlers, FCurParaStyleChangeHandlers,
        FCaretMoveHandlers;
    bool FDestroying = false;
    // The platform caret made for this editor, and its size.
    bool FCaretMade = false;
    gfx::TPoint FCaretSize{};
    // The custom caret: its timer runs; the rectangle the last tick painted it in.
    void PaintCustomCaret(gfx::TCanvas &canvas);
    bool FCustomCaretActive = false;
    bool FCustomCaretShown = false;
    rtl::TRect FCustomCaretShownRect{};
    void ReplaceCaretAfterScroll();
    // Caret moves reported so far; while FCaretMovesQuiet is above 0 none is reported (the caret
    // is only placed again), and while FCaretMoveOnceFrom is set only the first move after that
    // count is (one report for a key however often its steps place the caret).
    int32_t FCaretMovesReported = 0;
    int32_t FCaretMovesQuiet = 0;
    int32_t FCaretMoveOnceFrom = -1;
    // Moves of an operation whose later steps record into the undo lists after an earlier step
    // placed the caret (rtl::THeldEvent): a handler there may undo, clear or empty the lists,
    // so the move is reported once, when the records are in.
    int FCaretMovesHeld = 0;
    bool FCaretMoveDue = false;
    // Key-down replaced the selection, the key's character still to come: the deletion's change
    // is held (and whether it is due) to be reported once, with the character's, or at the key's
    // release when no character comes (a handler dropped it, or the key makes none).
    bool FSelectionReplaced = false;
    bool FSelectionReplacedReportDue = false;
    // Holds the caret moves (of the editor and of its root editor, whose document a cell's
    // edit may lay out again) and the selection events of an operation while it lives; Raise,
    // at the operation's end, raises those that came due. InACell holds them only in a cell's
    // editor, where a handler may close the cell and take the items from under the operation;
    // the main editor's insertions raise them where they happen and stop when a handler took
    // their group away.
    class TEventsHeld {
    public:
        enum class TScope { Always, InACell };
        TEventsHeld(TCustomViziVoduEdit &editor, TScope scope);
        TEventsHeld(const TEventsHeld &) = delete;
        TEventsHeld &operator=(const TEventsHeld &) = delete;
        void Raise();

    private:
        TCustomViziVoduEdit &FEditor;
        TCustomViziVoduEdit &FRootEditor;
        TViziVoduVDData &FRoot;
        std::optional<rtl::THeldEvent> FCaretMoves, FRootCaretMoves, FSelectEvents;
    };
    void InsertCheckpointHere(const TVDTag &tag, const rtl::UnicodeString &name, bool raiseEvent);
    void RunListCommand(int32_t listNo, int32_t listLevel, int32_t startFrom, bool useStartFrom,
                        bool recursive, TVDParaListOperation operation);
    struct TCaretMoveOnce {
        explicit TCaretMoveOnce(TCustomViziVoduEdit &editor)
            : Editor(editor), Old(editor.FCaretMoveOnceFrom) {
            Editor.FCaretMoveOnceFrom = Editor.FCaretMovesReported;
        }
        ~TCaretMoveOnce() { Editor.FCaretMoveOnceFrom = Old; }
        TCaretMoveOnce(const TCaretMoveOnce &) = delete;
        TCaretMoveOnce &operator=(const TCaretMoveOnce &) = delete;
        TCustomViziVoduEdit &Editor;
        int32_t Old;
    };
};

// The published editor: tab navigation is refused.
class TViziVoduEdit : public TCustomViziVoduEdit {
public:
    explicit TViziVoduEdit(ui::TComponent *owner) : TCustomViziVoduEdit(owner) {
        TCustomViziVoduEdit::SetTabNavigation(vdtnNone);
    }
    // Anything but vdtnNone raises EViziVoduError "Not supported in editor".
    void SetTabNavigation(TVDTabNavigationType value);
};

// Holds the live-spelling thread of vdData's tree while items move between a table cell and its
// in-place editor (no change of the content: only the item being checked is checked again): the
// thread reads a cell's items where the cell's document says they are. A thread that is not working
// now (idle, or held by a change in progress) is not stopped, but nothing lets it go on before the
// pause ends: a handler's change inside would let it read the items the pause moves.
class TVDLiveSpellingPause {
public:
    explicit TVDLiveSpellingPause(TCustomVDData *vdData);
    ~TVDLiveSpellingPause();
    TVDLiveSpellingPause(const TVDLiveSpellingPause &) = delete;
    TVDLiveSpellingPause &operator=(const TVDLiveSpellingPause &) = delete;

private:
    TVDWordEnumThread *FThread = nullptr;
    std::weak_ptr<const char> FThreadLife;
    bool FStopped = false;
};

} // namespace vizivodu
