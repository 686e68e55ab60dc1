// The editor programs' checks: after each operation, and at the end (fuzz/EditorOps.h).
#include "fuzz/EditorProgram.h"

#include "vizivodu/VDConsistency.h"
#include "vizivodu/document/VDClipboardFormats.h"
#include "vizivodu/editing/data/VDEVDData.h"
#include "vizivodu/editing/undo/VDUndo_Records.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/gfx/Clipbrd.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string_view>

namespace wbfuzz {

std::vector<TEventSeen> *EventLog = nullptr;
TChangeWatch *ChangeWatch = nullptr;

TChecks ChecksFromEnvironment() {
    TChecks checks;
    if (const char *which = std::getenv("EDITOR_OPS_CHECKS")) {
        const std::string_view w(which);
        checks.UndoEach = w == "undo";
        checks.Layout = w == "layout";
    }
    if (const char *changes = std::getenv("EDITOR_OPS_CHANGES")) {
        checks.Changes = std::string_view(changes) == "1";
    }
    return checks;
}

namespace editorops {

namespace {

void CheckWhole(TEditorWorld &world, const std::string &what) {
    if (std::string f = CheckViewerConsistency(world.Main()); !f.empty()) {
        Fail(what + ": " + f);
    }
}

bool InChain(TEditorWorld &world, const TCustomViziVoduEdit *editor) {
    const std::vector<TCustomViziVoduEdit *> chain = world.Chain();
    return std::find(chain.begin(), chain.end(), editor) != chain.end();
}

// Closes the open cell editor, if any: its groups join the main lists. Undoing or redoing a
// cell's group opens its editor, so the documents compared are all taken with the editor closed.
void CloseCellEditor(TEditorWorld &world) {
    for (TVDTableItemInfo *t : world.Tables()) {
        int32_t row = -1, col = -1;
        if (t->GetEditedCell(row, col)) {
            t->CloseInplaceEditor(true);
            Settle();
            return;
        }
    }
}

// An editor inside owner has groups of its own: an undo asked of owner undoes those first.
bool InnerUndoFirst(TEditorWorld &world, const TCustomViziVoduEdit *owner) {
    const std::vector<TCustomViziVoduEdit *> chain = world.Chain();
    auto inner = std::find(chain.begin(), chain.end(), owner);
    return std::any_of(inner + 1, chain.end(),
                       [](TCustomViziVoduEdit *e) { return e->UndoAction() != vdutNone; });
}

// The list is at its limit and a group was made after the operation began and before the
// oldest it keeps: one the operation made may have been dropped to keep the limit.
bool MayHaveDropped(TCustomViziVoduEdit &owner, uint64_t before) {
    const TVDUndoList &list = *owner.GetEditVDData().UndoList;
    return list.Limit >= 0 && list.Count() >= list.Limit && list.Count() > 0 &&
           list.GetItem(0)->Serial > before + 1;
}

// The last group of owner folds the groups of a cell editor that the operation opened and
// closed again (a handler's drag that resized a table the operation put in the cell): undoing
// it takes back the cell's last group only.
bool FoldsSeveralCellGroups(TCustomViziVoduEdit &owner) {
    const TVDUndoInfos *group = owner.GetEditVDData().UndoList->Last();
    for (int32_t i = 0; group && i < group->Count(); ++i) {
        const auto *cell = dynamic_cast<const TVDUndoCellModify *>(group->GetItem(i));
        if (cell && cell->UndoList && cell->UndoList->Count() > 1) {
            return true;
        }
    }
    return false;
}

// The group only folds the groups of cells whose editors closed.
bool OnlyFoldsCells(const TVDUndoInfos &group) {
    for (int32_t i = 0; i < group.Count(); ++i) {
        if (!dynamic_cast<const TVDUndoCellModify *>(group.GetItem(i))) {
            return false;
        }
    }
    return group.Count() > 0;
}

// The main editor made writable while the checks undo and redo (a read-only editor refuses
// them), and read-only again after.
class TWritable {
public:
    explicit TWritable(TViziVoduEdit &editor) : FEditor(editor), FReadOnly(editor.GetReadOnly()) {
        FEditor.SetReadOnly(false);
    }
    ~TWritable() { FEditor.SetReadOnly(FReadOnly); }
    TWritable(const TWritable &) = delete;
    TWritable &operator=(const TWritable &) = delete;

private:
    TViziVoduEdit &FEditor;
    bool FReadOnly;
};

// The persistent checkpoints of doc's own chain (not those of its cells).
int PersistentCheckpoints(TCustomVDData &doc) {
    int count = 0;
    for (TCheckpointData cp = doc.GetFirstCheckpoint(); cp; cp = doc.GetNextCheckpoint(cp)) {
        count += cp->Persistent ? 1 : 0;
    }
    return count;
}

} // namespace

void TProgram::Check(int index, TOp op) {
    const std::string what =
        "after operation " + std::to_string(index) + " (" + OpNames[size_t(op)] + ")";
    const rtl::TValueScope checking(FInCheck, true);
    CheckWhole(W, what);
    const std::string after = W.CheckNativeRoundTrip(what);
    if (FChecks.Changes) {
        CheckReports(what, after);
    }
    if (FChecks.UndoEach) {
        CheckOwnUndo(what, after, op);
    }
    if (FChecks.Layout) {
        W.CheckLayout(what, after);
    }
    CheckNotesPrinted(what);
    Remember(after);
}

// An editing operation reports its change once, when its undo group is whole: an application
// that saves or counts on OnChange sees the document as the operation left it; a read-only
// editor's document it leaves as it was. A load that failed leaves the document as it was. A
// handler's operation inside makes reports of its own, and one that opened or closed a cell editor
// folds the cell's groups: not checked then.
void TProgram::CheckReports(const std::string &what, const std::string &after) {
    if (FHandlerSteps > 0) {
        return;
    }
    const bool changed = after != FBytes;
    if (FLoadFailed && changed) {
        Fail(what + ": a load that failed changed the document");
    }
    if (!FEdit) {
        return;
    }
    if (changed && FReadOnly && W.Main().GetReadOnly()) {
        Fail(what + ": it changed the document of a read-only editor");
    }
    if (FReports > FEdits || (changed && FReports == 0)) {
        Fail(what + ": its change was reported " + std::to_string(FReports) + " times");
    }
    if (FReports == 1 && FEdits == 1 && changed && W.Chain() == FChain) {
        TGroupThen newest;
        const TVDUndoInfos *newestGroup = nullptr;
        for (TCustomViziVoduEdit *e : W.Chain()) {
            if (const TVDUndoInfos *last = e->GetEditVDData().UndoList->Last();
                last && last->Serial > newest.Serial) {
                newest = Summary(*last);
                newestGroup = last;
            }
        }
        // An undo or redo handed down to a nested cell closes and opens the editors around it
        // after the report, folding the cell's groups: the report's group is inside the fold.
        if (newestGroup && OnlyFoldsCells(*newestGroup)) {
            return;
        }
        if (newest != FReportedGroup) {
            Fail(what + ": its change was reported before its undo group was whole");
        }
    }
}

// The document, the open editors (selection, undo and redo lists, limit, modes), the tables'
// selections and open cells, the misspelling marks, the clipboard, printing and the preview.
std::string TProgram::Seen() {
    // The save may close a cell editor, whose events the handlers must not take.
    const rtl::TValueScope checking(FChecking, true);
    std::string seen = W.NativeBytes();
    const auto add = [&seen](std::initializer_list<int64_t> numbers) {
        for (int64_t n : numbers) {
            seen += ' ' + std::to_string(n);
        }
    };
    for (TCustomViziVoduEdit *e : W.Chain()) {
        int32_t s = 0, so = 0, f = 0, fo = 0;
        e->GetSelectionBounds(s, so, f, fo, false);
        TVDEditVDData &doc = e->GetEditVDData();
        add({s, so, f, fo, doc.UndoList->Count(), doc.RedoList->Count(),
             int64_t(doc.UndoList->LastSerial()), e->GetUndoLimit(), e->GetReadOnly(),
             e->GetModified(), e->GetVScrollPos(), e->GetCurTextStyleNo(), e->GetCurParaStyleNo(),
             e->GetEnabled()});
    }
    for (TVDTableItemInfo *t : W.Tables(true)) {
        int32_t r = -1, c = -1, ro = 0, co = 0;
        const bool selected = t->GetSelectionBounds(r, c, ro, co);
        int32_t er = -1, ec = -1;
        add({selected, r, c, ro, co, t->GetEditedCell(er, ec) != nullptr, er, ec});
    }
    // Misspelling marks: the spelling operations change those only.
    TCustomVDData &doc = W.Main().GetVDData();
    int32_t marked = 0;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        marked += doc.GetItem(i)->WordPaintList != nullptr;
    }
    add({marked, W.Main().GetRootWordEnumThread() != nullptr});
    const gfx::TClipboard &clip = gfx::Clipboard();
    const std::vector<uint8_t> block = clip.GetBuffer(CF_VDF);
    seen += rtl::Utf16ToUtf8(clip.GetAsText()) + std::string(block.begin(), block.end());
    add({FGroupMode, FDeepTables, W.PrintJobs, W.Main().UseStyleTemplates, W.Print != nullptr,
         W.Print && W.Print->GetReady() ? W.Print->GetPagesCount() : -1,
         W.Preview ? W.Preview->GetPageNo() : -1, W.Preview ? W.Preview->GetZoomPercent() : -1});
    if (W.Print) {
        TVDPrint &p = *W.Print;
        const bool paged = p.GetReady() && p.GetPagesCount() > 0;
        add({paged ? p.GetHeaderRect(1).Bottom : -1, paged ? p.GetFooterRect(1).Top : -1});
        add({p.GetLeftMarginMM(), p.GetRightMarginMM(), p.GetTopMarginMM(), p.GetBottomMarginMM(),
             p.GetHeaderYMM(), p.GetFooterYMM(), int64_t(p.GetHeaderY() * 100),
             int64_t(p.GetFooterY() * 100), p.GetFacingPages(), p.GetMirrorMargins(),
             p.GetTitlePage(), p.GetUnits(), p.GetColorMode(), p.GetTransparentBackground(),
             p.GetSourceViziVodu() != nullptr});
    }
    if (W.Preview) {
        TVDPrintPreview &v = *W.Preview;
        add({v.GetClickMode(), v.GetZoomInCursor(), v.GetZoomOutCursor(),
             v.GetMarginsPen().GetWidth()});
    }
    return seen;
}

TProgram::TGroupThen TProgram::Summary(const TVDUndoInfos &group) {
    const auto *typing = group.IsTypingGroup()
                             ? dynamic_cast<const TVDUndoInsertSubstringInfo *>(group.GetItem(0))
                             : nullptr;
    return {group.Serial, group.Count(), group.CaretOffs, typing ? typing->Length : -1};
}

void TProgram::NoteChain() {
    FSerial = NewestSerial(W);
    FChain = W.Chain();
    FGroupsThen.clear();
    FPersistentThen = PersistentCheckpoints(W.Innermost().GetVDData());
    for (TCustomViziVoduEdit *e : FChain) {
        const TVDUndoList &list = *e->GetEditVDData().UndoList;
        std::vector<TGroupThen> &groups = FGroupsThen.emplace_back();
        for (int32_t g = 0; g < list.Count(); ++g) {
            groups.push_back(Summary(*list.GetItem(g)));
        }
    }
}

// A group of the chain noted that is still in its list but holds more than it did (not only
// the last one: an empty group begun last is dropped when typing goes on in the one before), or
// a typing group gone from a list at its limit after the operation typed: the typing may have
// gone on in it before a handler's group pushed it out, and the operation's one group does not
// hold that.
bool TProgram::GrewAnEarlierGroup() const {
    for (size_t i = 0; i < FChain.size(); ++i) {
        const TVDUndoList &list = *FChain[i]->GetEditVDData().UndoList;
        for (const TGroupThen &then : FGroupsThen[i]) {
            bool kept = false;
            for (int32_t g = list.Count() - 1; g >= 0 && !kept; --g) {
                kept = list.GetItem(g)->Serial == then.Serial;
                if (kept && Summary(*list.GetItem(g)) != then) {
                    return true;
                }
            }
            if (!kept && then.Typed >= 0 && FTyped && list.Limit >= 0 &&
                list.Count() >= list.Limit) {
                return true;
            }
        }
    }
    return false;
}

// The undo groups made since the last operation: when exactly one, the last of its editor's
// list, undoing it gives the bytes before the operation and redoing it those after. Groups
// the operation joined (group mode) are left alone: undoing them undoes more. So are operations
// that opened or closed a cell editor: closing one joins the cell's groups into a new group of
// the editor around it (one opened and closed again within the operation is checked while it
// made one group there); and those whose handlers changed the document outside the lists or
// undid or redid another group, which their one group does not hold (an undo or redo too, whose
// change handler records a group: the undo or redo is in no new group); and those that went on with
// a group made before them (typing on, whose change handler recorded a group of its own), or
// whose list at its limit may have pushed another group of theirs out (a handler's, at limit 1);
// and those that began a group and left it empty (BeginUndoGroup). A key, a cut or typing so
// checked also keeps every persistent checkpoint of the document it edits: a deletion gives each
// to an item that stays, or is refused.
void TProgram::CheckOwnUndo(const std::string &what, const std::string &after, TOp op) {
    if (W.Chain() != FChain || FUnowned != FUnownedBefore || GrewAnEarlierGroup()) {
        return;
    }
    TCustomViziVoduEdit *owner = nullptr;
    int fresh = 0;
    for (TCustomViziVoduEdit *e : W.Chain()) {
        const TVDUndoList &list = *e->GetEditVDData().UndoList;
        for (int32_t i = list.Count() - 1; i >= 0 && list.GetItem(i)->Serial > FSerial; --i) {
            // A group begun and still empty: an undo passes it by.
            if (list.GetItem(i)->Count() == 0) {
                return;
            }
            ++fresh;
            owner = e;
        }
    }
    if (fresh != 1 || InnerUndoFirst(W, owner) || MayHaveDropped(*owner, FSerial) ||
        FoldsSeveralCellGroups(*owner)) {
        return;
    }
    if ((op == TOp::Key || op == TOp::Cut || op == TOp::Type) &&
        PersistentCheckpoints(W.Innermost().GetVDData()) < FPersistentThen) {
        Fail(what + ": a persistent checkpoint was lost");
    }
    // Held past the read-only mode's return too, whose caret event the handlers must not take.
    const rtl::TValueScope checking(FChecking, true);
    const TWritable writable(W.Main());
    const int calls = UndoOwnGroup(*owner);
    CheckWhole(W, what + ", undone");
    if (W.NativeBytes() != FBytes) {
        Fail(what + ": undoing its group does not give the document before it back");
    }
    // Undoing a main group closes the open cell editor.
    TCustomViziVoduEdit &redoer = InChain(W, owner) ? *owner : W.Main();
    for (int i = 0; i < calls && redoer.RedoAction() != vdutNone; ++i) {
        redoer.Redo();
        Settle();
    }
    CheckWhole(W, what + ", undone and redone");
    if (W.NativeBytes() != after) {
        Fail(what + ": redoing its group does not give the document after it back");
    }
}

namespace {

// The serials of group and of the cell groups its records fold, at any depth.
void AddSerials(const TVDUndoInfos &group, std::set<uint64_t> &serials) {
    serials.insert(group.Serial);
    for (int32_t i = 0; i < group.Count(); ++i) {
        if (const auto *cell = dynamic_cast<const TVDCompositeUndo *>(group.GetItem(i))) {
            for (int32_t g = 0; cell->UndoList && g < cell->UndoList->Count(); ++g) {
                AddSerials(*cell->UndoList->GetItem(g), serials);
            }
        }
    }
}

// The last group of an editor of the chain, from owner on, is one of serials.
bool LastGroupIsOneOf(TEditorWorld &world, const TCustomViziVoduEdit &owner,
                      const std::set<uint64_t> &serials) {
    const std::vector<TCustomViziVoduEdit *> chain = world.Chain();
    auto from = std::find(chain.begin(), chain.end(), &owner);
    return std::any_of(from, chain.end(), [&](TCustomViziVoduEdit *e) {
        return serials.count(e->GetEditVDData().UndoList->LastSerial()) > 0;
    });
}

} // namespace

// Undoes the last group of owner's list whole; returns the calls that took. A typing group gives
// back a character a call, and stays last until its last one; a cell's record of one gives the
// cell's groups back to the cell's editor, which it opens, and undoes the first character there.
int TProgram::UndoOwnGroup(TCustomViziVoduEdit &owner) {
    std::set<uint64_t> serials;
    AddSerials(*owner.GetEditVDData().UndoList->Last(), serials);
    int calls = 0;
    do {
        owner.Undo();
        Settle();
        ++calls;
    } while (calls < 1000 && LastGroupIsOneOf(W, owner, serials));
    return calls;
}

// Closes the cell editor and redoes what the program left undone, then undoes everything and
// redoes everything.
void TProgram::CheckUndoRedo() {
    TViziVoduEdit &e = W.Main();
    const TWritable writable(e);
    // Unless a cell is open or steps are undone, the last document is the one checked last.
    const bool moves = W.Chain().size() > 1 || e.RedoAction() != vdutNone;
    CloseCellEditor(W);
    // The program may end with steps undone: the last document is the one at the tip.
    for (int i = 0; i < 10000 && e.RedoAction() != vdutNone; ++i) {
        e.Redo();
        Settle();
    }
    CloseCellEditor(W);
    const std::string last = moves ? W.NativeBytes() : FBytes;
    for (int i = 0; i < 10000 && e.UndoAction() != vdutNone; ++i) {
        e.Undo();
        Settle();
    }
    CloseCellEditor(W);
    CheckWhole(W, "after undoing everything");
    if (W.NativeBytes() != FStartBytes) {
        Fail("undoing everything does not give the starting document back");
    }
    for (int i = 0; i < 10000 && e.RedoAction() != vdutNone; ++i) {
        e.Redo();
        Settle();
    }
    CloseCellEditor(W);
    CheckWhole(W, "after redoing everything");
    if (W.NativeBytes() != last) {
        Fail("redoing everything does not give the last document back");
    }
}

} // namespace editorops

} // namespace wbfuzz
