// The program an editor fuzz input is read as: its state and operations, shared by the units
// that define them (fuzz/EditorOps.cpp: running, input, undo; fuzz/EditorOps_Events.cpp: the
// events' handlers; fuzz/EditorOps_Tables.cpp: tables; fuzz/EditorOps_Document.cpp: styles,
// building, files, printing; fuzz/EditorOps_Loads.cpp: loads and the documents built to be
// appended or read; fuzz/EditorOps_View.cpp: the editor's modes, painting, the preview, the
// pages; fuzz/EditorOps_Items.cpp: the caret's item, the editor's setters and getters, drops;
// fuzz/EditorOps_Checks.cpp: the checks).
#pragma once

#include "fuzz/EditorOps.h"
#include "fuzz/EditorOpsWorld.h"

#include "vizivodu/tables/VDTable.h"

#include <array>
#include <cstdint>
#include <string>

namespace wbfuzz::editorops {

using namespace vizivodu;

// Builds in viewer a document to append, drain or read: kind 0 a paragraph; 1 list items around
// a table whose cells hold list items and a note; 2 the same with a table nested in it; 3 both
// tables (fuzz/EditorOps_Loads.cpp).
void BuildRichDocument(TViziVodu &viewer, int kind);

// Handlers run operations inside handlers' operations this deep at most.
constexpr int MaxNesting = 4;

// The operations' names, in the order of TOp.
extern const char *const OpNames[size_t(TOp::Count)];

class TProgram {
public:
    TProgram(TEditorWorld &world, TInput input, bool liveSpelling, const TChecks &checks)
        : W(world), R(input.data(), input.size()), FLiveSpelling(liveSpelling), FChecks(checks) {}

    // The world is reset at the end, also when a check throws (TChecks::GoOn).
    void Run();

private:
    void RunChecked();
    void Remember(const std::string &bytes);
    void Disarm();
    // One operation read from the program; false when the program has ended.
    bool Step();
    void Trace(TOp op) const;
    void Do(TOp op);
    void DoOperation(TOp op);
    void Check(int index, TOp op);
    // The operation's change reports (TChecks::Changes), and a failed load's document.
    void CheckReports(const std::string &what, const std::string &after);
    // What a learning run compares before and after an operation (TChangeWatch).
    std::string Seen();
    // The one undo group the operation recorded undone and redone (fuzz/EditorOps_Checks.cpp).
    void CheckOwnUndo(const std::string &what, const std::string &after, TOp op);
    int UndoOwnGroup(TCustomViziVoduEdit &owner);
    void CheckUndoRedo();
    // After a pagination: every footnote the pages reference is printed whole, or a page counts
    // a part cut off (fuzz/EditorOps_Document.cpp).
    void CheckNotesPrinted(const std::string &what);
    // Notes the open editors and the groups of each, as the next operation starts.
    void NoteChain();
    // The operation added to a group made before it (typing on, group mode), or may have done so
    // before a later group pushed it out of a list at its limit.
    bool GrewAnEarlierGroup() const;

    // ---- Arguments ----
    uint8_t B() { return R.Byte(); }
    // An item and offset of doc: text offsets from 1 to the length + 1.
    bool Position(TCustomVDData &doc, int32_t &itemNo, int32_t &offs);
    // A point in the main control's client coordinates: absolute, or at a place of a cell.
    rtl::TPoint Point();
    ui::WPARAM Keys(uint8_t flags) const;

    // The tables the table operations choose from (TEditorWorld::Tables; those in closed cells
    // too once the program asked for them).
    std::vector<TVDTableItemInfo *> Tables() { return W.Tables(FDeepTables); }
    // The cell a table operation is about to use: a handler of the TShape::Cell shape opens it.
    void NoteCellInUse(TVDTableItemInfo &t, int32_t r, int32_t c);
    // Table which and its cell (a, b), taken modulo what exists and noted as the cell in use;
    // nullptr when there is no table.
    TVDTableItemInfo *ChosenCell(uint8_t which, uint8_t a, uint8_t b, int32_t &r, int32_t &c);

    // ---- Operations ----
    void Key();
    void Mouse(uint32_t message, rtl::TPoint p, ui::WPARAM keys);
    void Click();
    void Drag();
    void Select();
    void Paste();
    void Insert();
    void TableOp();
    void TableSelection(TVDTableItemInfo &t, uint8_t kind, int32_t r, int32_t c, uint8_t d);
    void TableCells(TVDTableItemInfo &t, uint8_t kind, int32_t r, int32_t c, uint8_t d);
    void StyleOp();
    void ChangeTemplates(uint8_t a);
    void UndoLimit();
    void UndoGroup();
    void Build();
    void AddMarker(uint8_t how, int32_t listNo);
    void DeleteWholeParagraphs(int32_t itemNo, int32_t extra);
    void Stream();
    void ReplaceNote();
    void PrintOp();
    void Hook(bool loop);
    void HookOn();
    void Arm(THook hook, bool main, uint8_t shape);
    void HookTables(THook hook, bool main);
    // The main editor's change reports are counted, also while its OnChange is hooked.
    void NoteReport();
    void CellOp();
    void TableWide(TVDTableItemInfo &t, uint8_t kind, uint8_t value);
    void TableMore(TVDTableItemInfo &t, uint8_t kind, int32_t r, int32_t c, uint8_t d);
    void TableRest(TVDTableItemInfo &t, uint8_t kind, int32_t r, int32_t c);
    void LoadOp();
    void EditorOp();
    // The caret's item and the editor's own setters (fuzz/EditorOps_Items.cpp).
    void ItemOp(uint8_t kind, uint8_t a);
    void CheckCaretItem(TCustomViziVoduEdit &e);
    void ExtraProperty(TCustomViziVoduEdit &e, uint8_t a);
    void ItemInfo(TCustomViziVoduEdit &e, uint8_t a);
    void CheckpointOp(TCustomViziVoduEdit &e, uint8_t a);
    void SearchOp(TCustomViziVoduEdit &e, uint8_t a);
    void InsertString(TCustomViziVoduEdit &e, uint8_t a);
    void PasteFormat(TCustomViziVoduEdit &e, uint8_t a);
    void ModeOp(TCustomViziVoduEdit &e, uint8_t a);
    void InsertFile(TCustomViziVoduEdit &e, uint8_t a);
    // The editor's operations the Editor kinds leave out, its getters, the pages' numbers and
    // breaks, another program's drop (fuzz/EditorOps_Items.cpp, fuzz/EditorOps_View.cpp).
    void EditorMore();
    void Getters();
    void Pages();
    void DropIn();
    void PreviewOp();
    // The printing component (made for the main editor when there is none), paginated.
    TVDPrint &PaginatedPrint();
    void PrintMore(uint8_t kind, uint8_t a, int32_t page);
    // The document changed outside the undo lists.
    void Unrecorded() {
        FUndoExact = false;
        ++FUnowned;
    }
    void Spelling();
    void Walk();
    void Speller();
    // Waits until the gate holds the thread (gate), or until the thread does not walk: held,
    // stopped, finished, idle after the whole document, or still pausing after a second (a tenth
    // with EDITOR_OPS_DAY_PAUSE, where a pause after typing lasts a day).
    void AwaitThread(bool gate);
    void Nested(THook hook, bool main);
    // The handler's operations, as its shape says; false when it ran none.
    bool RunHandler(THook hook);
    void Nest();

    TEditorWorld &W;
    TProgramReader R;
    bool FLiveSpelling;
    TChecks FChecks;
    // The checks undo and redo: the handlers run no operation meanwhile.
    bool FChecking = false;
    // The checks after an operation run (TChecks): what they raise is not the operation's.
    bool FInCheck = false;
    // The native bytes after the last operation, and the newest undo group's serial then.
    std::string FBytes;
    uint64_t FSerial = 0;
    std::vector<TCustomViziVoduEdit *> FChain; // the editors open then
    // The groups of each editor of FChain then: serial, records, caret offset and the characters
    // of a typing group's record, which typing on and group mode change.
    struct TGroupThen {
        uint64_t Serial = 0;
        int32_t Records = 0;
        int32_t CaretOffs = 0;
        int32_t Typed = -1; // -1: not a typing group
        bool operator==(const TGroupThen &) const = default;
    };
    static TGroupThen Summary(const TVDUndoInfos &group);
    std::vector<std::vector<TGroupThen>> FGroupsThen;
    int FPersistentThen = 0; // persistent checkpoints of the innermost editor's document then
    // Undo gives back exactly the document of the start while nothing lowered the limit or
    // changed the document outside the undo lists.
    bool FUndoExact = true;
    std::string FStartBytes;
    // Changes that no group of the operation holds: made outside the undo lists, or undoing or
    // redoing from a handler. The operation's own group is checked only when it made none.
    int FUnowned = 0;
    int FUnownedBefore = 0;
    bool FTyped = false; // the operation, or one of its handlers, typed a character
    int FNesting = 0;
    int FGroupMode = 0; // group mode begun and not ended
    int FOperations = 0;
    int FPaginatedAt = -1;   // the operation that last cut the printing component's pages
    bool FPaginated = false; // the operation paginated (TOp::Print)
    std::array<bool, size_t(THook::Count)> FArmed{};
    // The hooked handler runs the message loop after its operation, as a message box does.
    std::array<bool, size_t(THook::Count)> FLoop{};
    std::array<TShape, size_t(THook::Count)> FShape{};
    // The cell the running operation is about to use (TShape::Cell); Table nullptr: none.
    struct TCellInUse {
        TVDTableItemInfo *Table = nullptr;
        int32_t Row = 0, Col = 0;
    } FCellInUse;
    bool FDeepTables = false;
    // The operation edits through the editor (its change is reported), and the handlers'
    // operations run inside it.
    bool FEdit = false;
    int FEdits = 1; // the edits it asks the library for (a report each)
    int FHandlerSteps = 0;
    // The main editor's change reports during the operation, and the newest undo group of the
    // chain at the last one.
    int FReports = 0;
    TGroupThen FReportedGroup;
    // A load of native bytes or text failed.
    bool FLoadFailed = false;
    // The main editor was read-only as the operation, one of its own, began.
    bool FReadOnly = false;
    // The control that the last press went to: it holds the mouse until the release.
    ui::TControl *FCapture = nullptr;
};

} // namespace wbfuzz::editorops
