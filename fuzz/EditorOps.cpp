// The editor programs: running them, and their operations of input, selection, insertion, undo
// and spelling (fuzz/EditorOps.h, fuzz/EditorProgram.h).
#include "fuzz/EditorOps.h"

#include "fuzz/EditorOpsWorld.h"
#include "fuzz/EditorProgram.h"

#include "vizivodu/VDConsistency.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/styles/VDStyle_Templates.h"
#include "vizivodu/tables/VDTable_Cells.h"
#include "vizivodu/viewer/VDWordEnumThread.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Thread.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

#include <unistd.h>

namespace wbfuzz {

namespace editorops {

using namespace vizivodu;

constexpr int MaxOperations = 200;

const char *const OpNames[size_t(TOp::Count)] = {
    "Type",      "Key",     "Click",      "Drag",    "MouseDown", "MouseMove", "MouseUp",
    "SelectAll", "Select",  "Deselect",   "Copy",    "Cut",       "Paste",     "Insert",
    "Table",     "Style",   "Undo",       "Redo",    "UndoLimit", "UndoGroup", "Build",
    "Clear",     "Format",  "Stream",     "Print",   "Hook",      "Spelling",  "HookLoop",
    "Nest",      "Note",    "Cell",       "Load",    "HookOn",    "Editor",    "Preview",
    "Walk",      "Speller", "EditorMore", "Getters", "Pages",     "DropIn"};

// ---- Running and checking ----

void TProgram::Run() {
    W.Start(FLiveSpelling);
    try {
        RunChecked();
    } catch (const TCheckFailed &) {
        Disarm();
        W.Finish();
        throw;
    }
    W.Finish();
}

// A failing check throws while it runs (TChecks::GoOn), and only then: a failure raised inside
// the library must not unwind through it.
class TThrowingChecks {
public:
    explicit TThrowingChecks(bool on) { ThrowFailures(on); }
    ~TThrowingChecks() { ThrowFailures(false); }
    TThrowingChecks(const TThrowingChecks &) = delete;
    TThrowingChecks &operator=(const TThrowingChecks &) = delete;
};

void TProgram::RunChecked() {
    const std::string &start = W.StartingBytes();
    if (FChecks.From == 0) {
        const TThrowingChecks throwing(FChecks.GoOn);
        W.CheckNativeRoundTrip("the starting document");
        if (std::string f = CheckViewerConsistency(W.Main()); !f.empty()) {
            Fail("the starting document is broken: " + f);
        }
        if (W.NativeBytes() != start) {
            Fail("the starting document differs from the first one");
        }
    }
    FStartBytes = start;
    Remember(start);
    W.Main().OnChange = [this](ui::TComponent *) { NoteReport(); };
    int index = 0;
    while (FOperations < MaxOperations && !R.AtEnd()) {
        const TOp op = TOp(B() % uint8_t(TOp::Count));
        ++FOperations;
        Trace(op);
        FUnownedBefore = FUnowned;
        FTyped = false;
        FCellInUse = {};
        FHandlerSteps = FReports = 0;
        FEdits = 1;
        FLoadFailed = false;
        FPaginated = false;
        // The editor's own operations only: whether the table's setters, which an application
        // calls on the table item, refuse in a read-only editor is not settled for each.
        FReadOnly = W.Main().GetReadOnly() && op != TOp::Table && op != TOp::Cell;
        const bool watched = ChangeWatch && ChangeWatch->Operation == FOperations;
        const std::string before = watched ? Seen() : std::string();
        Do(op);
        Settle();
        if (FLiveSpelling) {
            W.PaintAndScroll();
        }
        if (watched) {
            ChangeWatch->Changed = Seen() != before;
        }
        if (index >= FChecks.From) {
            const TThrowingChecks throwing(FChecks.GoOn);
            Check(index, op);
        } else if (index + 1 == FChecks.From) {
            Remember(W.BytesAfterSteps(R.Read()));
        }
        ++index;
    }
    Disarm();
    if (FUndoExact) {
        const TThrowingChecks throwing(FChecks.GoOn);
        CheckUndoRedo();
    }
}

// What the next operation's checks compare with.
void TProgram::Remember(const std::string &bytes) {
    FBytes = bytes;
    NoteChain();
}

// No handler runs an operation any more, and group mode is ended.
void TProgram::Disarm() {
    FArmed.fill(false);
    FChecking = true;
    for (; FGroupMode > 0; --FGroupMode) {
        W.Main().SetUndoGroupMode(false);
    }
}

bool TProgram::Step() {
    if (R.AtEnd() || FOperations >= MaxOperations) {
        return false;
    }
    ++FOperations;
    ++FHandlerSteps;
    const TOp op = TOp(B() % uint8_t(TOp::Count));
    Trace(op);
    Do(op);
    return true;
}

// With EDITOR_OPS_TRACE set, each operation's name as it starts, indented by its nesting.
void TProgram::Trace(TOp op) const {
    static const bool tracing = std::getenv("EDITOR_OPS_TRACE") != nullptr;
    if (tracing) {
        std::fprintf(stderr, "%*s%s (%zu editors, %d items)\n", 2 * FNesting, "",
                     OpNames[size_t(op)], W.Chain().size(), W.Main().GetVDData().ItemCount());
    }
}

// ---- Arguments ----

bool TProgram::Position(TCustomVDData &doc, int32_t &itemNo, int32_t &offs) {
    const uint8_t a = B(), b = B();
    if (doc.ItemCount() == 0) {
        return false;
    }
    itemNo = a % doc.ItemCount();
    if (doc.GetItem(itemNo)->StyleNo >= 0) {
        offs = 1 + b % (doc.ItemLength(itemNo) + 1);
    } else {
        offs = (b & 1) ? doc.GetOffsAfterItem(itemNo) : doc.GetOffsBeforeItem(itemNo);
    }
    return true;
}

// mode bit 0 clear: (2a, 2b). Set: a place of cell (a, b) of table mode >> 1 & 3: its centre,
// just inside its top-left corner, on its left border, or just below it (mode >> 3 & 3).
rtl::TPoint TProgram::Point() {
    const uint8_t mode = B(), a = B(), b = B();
    if ((mode & 1) == 0) {
        return {a * 2, b * 2};
    }
    const std::vector<TVDTableItemInfo *> tables = W.Tables();
    if (tables.empty()) {
        return {a, b};
    }
    TVDTableItemInfo &t = *tables[size_t((mode >> 1) & 3) % tables.size()];
    TCustomViziVoduEdit *e = W.EditorOf(t);
    TVDTableCellData *cell = t.GetCells(a % t.GetRowCount(), b % t.GetColCount());
    int32_t left = 0, top = 0;
    if (!e || !cell || !e->GetItemClientCoords(e->GetVDData().GetItemNo(&t), left, top)) {
        return {a, b};
    }
    const rtl::TPoint o = W.Origin(*e);
    left += o.X + cell->GetLeft();
    top += o.Y + cell->GetTop();
    switch ((mode >> 3) & 3) {
    case 0:
        return {left + cell->GetBoxWidth() / 2, top + cell->GetBoxHeight() / 2};
    case 1:
        return {left + 4, top + 4};
    case 2:
        return {left - 1, top + cell->GetBoxHeight() / 2};
    default:
        return {left + 4, top + cell->GetBoxHeight() + 2};
    }
}

ui::WPARAM TProgram::Keys(uint8_t flags) const {
    ui::WPARAM keys = 0;
    if (flags & 1) {
        keys |= ui::MK_SHIFT;
    }
    if (flags & 2) {
        keys |= ui::MK_CONTROL;
    }
    return keys;
}

// ---- Keys and the mouse ----

void TProgram::Key() {
    static const uint16_t keys[] = {ui::VK_RETURN, ui::VK_BACK,   ui::VK_DELETE, ui::VK_TAB,
                                    ui::VK_LEFT,   ui::VK_RIGHT,  ui::VK_UP,     ui::VK_DOWN,
                                    ui::VK_HOME,   ui::VK_END,    ui::VK_PRIOR,  ui::VK_NEXT,
                                    ui::VK_INSERT, ui::VK_ESCAPE, 'Z',           'Y',
                                    'C',           'X',           'V',           'A'};
    const uint16_t key = keys[B() % std::size(keys)];
    const uint8_t shift = B();
    if (shift & 2) {
        W.PristineStyles = false; // Ctrl+V pastes
    } else {
        FTyped = FTyped || key >= 'A' || key == ui::VK_TAB;
    }
    ui::TShiftState state;
    if (shift & 1) {
        state.Include(ui::ssShift);
    }
    if (shift & 2) {
        state.Include(ui::ssCtrl);
    }
    // Ctrl+Z undoes and Ctrl+Shift+Z redoes: as Undo and Redo, a group other than the one a
    // handler it raises may record.
    if ((shift & 2) && key == 'Z') {
        ++FUnowned;
    }
    W.Innermost().KeyPressForTesting(key, state);
}

// To the control holding the mouse while it is open, else to the innermost editor under the
// point; a press gives the mouse to the control it opened or went to.
void TProgram::Mouse(uint32_t message, rtl::TPoint p, ui::WPARAM keys) {
    const std::vector<TCustomViziVoduEdit *> chain = W.Chain();
    ui::TControl *target = nullptr;
    if (FCapture && std::find(chain.begin(), chain.end(), FCapture) != chain.end()) {
        target = FCapture;
    } else {
        target = &W.EditorAt(p);
    }
    W.MousePoint = p;
    const rtl::TPoint o = W.Origin(static_cast<TCustomViziVoduEdit &>(*target));
    ui::SetMessageTimeForTesting(W.Time);
    const bool press = message == ui::WM_LBUTTONDOWN || message == ui::WM_LBUTTONDBLCLK;
    if (press) {
        FCapture = target;
    }
    target->Perform(message, keys, ui::MakeLParam(p.X - o.X, p.Y - o.Y));
    if (press) {
        // A press that opened a cell editor leaves the mouse with it.
        TCustomViziVoduEdit &inner = W.Innermost();
        if (&inner != target && W.Chain().size() > chain.size()) {
            FCapture = &inner;
        }
    } else if (message == ui::WM_LBUTTONUP) {
        FCapture = nullptr;
    }
}

void TProgram::Click() {
    const rtl::TPoint p = Point();
    const uint8_t flags = B();
    const ui::WPARAM keys = Keys(flags);
    W.Time += 10 * ui::GetDoubleClickTime();
    Mouse(ui::WM_LBUTTONDOWN, p, keys | ui::MK_LBUTTON);
    W.Time += 10;
    Mouse(ui::WM_LBUTTONUP, p, keys);
    if (flags & 4) {
        W.Time += 10;
        Mouse(ui::WM_LBUTTONDBLCLK, p, keys | ui::MK_LBUTTON);
        W.Time += 10;
        Mouse(ui::WM_LBUTTONUP, p, keys);
    }
}

void TProgram::Drag() {
    const rtl::TPoint from = Point();
    const rtl::TPoint to = Point();
    W.Time += 10 * ui::GetDoubleClickTime();
    Mouse(ui::WM_LBUTTONDOWN, from, ui::MK_LBUTTON);
    W.Time += 50;
    Mouse(ui::WM_MOUSEMOVE, {(from.X + to.X) / 2, (from.Y + to.Y) / 2}, ui::MK_LBUTTON);
    W.Time += 50;
    Mouse(ui::WM_MOUSEMOVE, to, ui::MK_LBUTTON);
    W.Time += 50;
    Mouse(ui::WM_LBUTTONUP, to, 0);
}

// ---- Selection, clipboard, insertion ----

void TProgram::Select() {
    TCustomViziVoduEdit &e = W.Innermost();
    int32_t s = 0, so = 0, f = 0, fo = 0;
    const bool first = Position(e.GetVDData(), s, so);
    if (Position(e.GetVDData(), f, fo) && first) {
        e.SetSelectionBounds(s, so, f, fo);
        e.Invalidate();
    }
}

void TProgram::Paste() {
    TCustomViziVoduEdit &e = W.Innermost();
    switch (B() % 4) {
    case 0:
        // Refused with an error when the clipboard holds no native block.
        if (e.CanPasteVDF()) {
            e.PasteVDF();
        }
        break;
    case 1:
        e.PasteRTF();
        break;
    case 2:
        e.PasteText();
        break;
    default:
        e.Paste();
        break;
    }
}

void TProgram::Insert() {
    static const char16_t *const texts[] = {u"x", u"слово", u"a\r\nb", u"\r\n\r\n", u"q\tr"};
    TCustomViziVoduEdit &e = W.Innermost();
    TVDEditVDData &doc = e.GetEditVDData();
    const uint8_t kind = B(), a = B();
    switch (kind % 10) {
    case 0:
        e.InsertText(texts[a % std::size(texts)]);
        break;
    case 1:
        e.InsertPicture("p", std::make_unique<gfx::TBitmap>(8 + a % 40, 8 + a % 20), vdvaBaseline);
        break;
    case 2:
        e.InsertBreak(1 + a % 3, vdbsLine, gfx::clNone);
        break;
    case 3:
        e.InsertTab();
        break;
    case 4:
        e.InsertControl("b", std::make_unique<ui::TButton>(nullptr), vdvaBaseline);
        break;
    case 5: {
        auto note = std::make_unique<TVDFootnoteItemInfo>(&doc);
        note->GetDocument().AddNL(u"заметка", 0, 0);
        e.InsertItemR("", std::move(note));
        break;
    }
    case 6: {
        auto table = TVDTableItemInfo::CreateEx(1 + a % 3, 1 + (a / 3) % 3, &doc);
        e.InsertItem(u"", std::move(table));
        break;
    }
    case 7:
        e.InsertCheckpoint(u"t", u"cp" + rtl::Utf8ToUtf16(std::to_string(a)), false);
        break;
    case 8:
        e.InsertPageBreak();
        break;
    default:
        e.InsertHotPicture("h", std::make_unique<gfx::TBitmap>(10, 10), vdvaBaseline);
        break;
    }
}

// ---- Undo ----

void TProgram::UndoLimit() {
    const uint8_t a = B() % 5;
    if (a < 4) {
        Unrecorded();
    }
    W.Main().SetUndoLimit(a < 4 ? a : -1);
}

void TProgram::UndoGroup() {
    switch (B() % 3) {
    case 0:
        W.Main().BeginUndoGroup(vdutInsert);
        break;
    case 1:
        ++FGroupMode;
        W.Main().SetUndoGroupMode(true);
        break;
    default:
        // Group mode counts its calls: an application ends only what it began.
        if (FGroupMode > 0) {
            --FGroupMode;
            W.Main().SetUndoGroupMode(false);
        }
        break;
    }
}

// ---- Spelling ----

// The spelling operations (the spelling thread's programs only): starting, clearing the marks,
// checking again, a word made known, the thread finished, the misspelling at the caret selected.
void TProgram::Spelling() {
    const uint8_t kind = B();
    if (!FLiveSpelling) {
        return;
    }
    switch (kind % 6) {
    case 0:
        W.Main().StartLiveSpelling();
        break;
    case 1:
        W.Main().ClearLiveSpellingResults();
        break;
    case 2:
        W.Main().RestartLiveSpellingCheck();
        break;
    case 3:
        // After the thread's check: the marks it posts are what the validation takes away, and
        // how far it got by now is only the machine's speed.
        AwaitThread(false);
        W.Main().LiveSpellingValidateWord(u"ab");
        break;
    case 4:
        W.Main().FinishLiveSpelling();
        break;
    default: {
        rtl::UnicodeString word;
        int32_t styleNo = 0;
        AwaitThread(false); // as the validation does: the marks are in
        W.Innermost().GetCurrentMisspelling(true, word, styleNo);
        break;
    }
    }
}

void TProgram::Speller() {
    const uint8_t kind = B();
    if (!FLiveSpelling) {
        return;
    }
    TViziVoduEdit &e = W.Main();
    switch (kind % 6) {
    case 0:
        W.PristineStyles = false;
        W.Style().AddTextStyle();
        break;
    case 1: {
        W.PristineStyles = false;
        TFontInfo &plain = W.Style().GetTextStyles().GetItem(0);
        plain.SetJump(!plain.GetJump());
        break;
    }
    case 2:
        e.SetStyle(&W.IdleStyle());
        e.SetStyle(&W.Style());
        break;
    case 3:
        e.OnSpellingCheck = W.SpellingCheck();
        break;
    case 4:
        ApostropheInWords = !ApostropheInWords;
        break;
    default:
        W.AddKnownWord(u"ab");
        e.LiveSpellingValidateWord(u"ab");
        break;
    }
}

// The harness orders the thread's reads before the next operation: the thread hands its marks
// to the painting and checks after each operation, which holds it. Here the operation runs
// while the thread, inside its check of a word, has read the word's item and told nobody: what
// the operation changes that the thread reads without a hold (the items, their marks, the
// style sheet and the viewer's settings) is a race the thread sanitizer reports.
void TProgram::Walk() {
    const uint8_t kind = B(), words = B();
    if (!FLiveSpelling || W.Gate.Armed() || FNesting >= MaxNesting) {
        return;
    }
    ++FNesting;
    if (kind % 3 == 0) {
        // From the end of the document: where the next operation lets it go is the first read.
        AwaitThread(false);
    }
    W.Gate.Arm(words % 8);
    switch (kind % 3) {
    case 0:
        Step();
        break;
    case 1:
        W.Main().StartLiveSpelling();
        break;
    default:
        W.Main().FinishLiveSpelling();
        W.Main().StartLiveSpelling();
        break;
    }
    AwaitThread(true);
    Step();
    W.Gate.Open();
    --FNesting;
}

void TProgram::AwaitThread(bool gate) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // While the gate is armed the thread's state is looked at seldom: taking its lock orders
    // the thread's reads so far before what this thread does next.
    const Clock::duration every = gate ? std::chrono::milliseconds(100) : Clock::duration(0);
    // A thread that pauses a day after an edit reads nothing more until a new one starts.
    const Clock::duration bound =
        W.DayPause ? Clock::duration(std::chrono::milliseconds(100)) : std::chrono::seconds(1);
    Clock::time_point look = start + every;
    while (!gate || !W.Gate.Reached()) {
        ui::TThread::CheckSynchronize();
        const Clock::time_point now = Clock::now();
        if (now >= look) {
            const TVDWordEnumThread *thread = W.Main().GetWordEnumThread();
            if (!thread || thread->GetStatus() != TVDWordEnumThread::wsWorking ||
                thread->IdleForTesting() || now - start > bound) {
                return;
            }
            look = now + every;
        }
        std::this_thread::yield();
    }
}

// ---- Dispatch ----

// The class library's silent abort (the editor's refusal of a checkpoint at the document's
// end, say) ends an operation quietly, as the message loop ends an event handler that raises it.
void TProgram::Do(TOp op) {
    try {
        DoOperation(op);
    } catch (const rtl::EAbort &) {
    }
}

void TProgram::DoOperation(TOp op) {
    static const char16_t typed[] = u"ab ж.1\u00e9,";
    // Styles, reads, pastes, drops and building may add styles to the sheet or change them (a
    // drag started by a move drops as its operation ends).
    if (op == TOp::Style || op == TOp::Stream || op == TOp::Paste || op == TOp::Build ||
        op == TOp::Drag || op == TOp::MouseMove || op == TOp::MouseUp) {
        W.PristineStyles = false;
    }
    FTyped = FTyped || op == TOp::Type;
    // Stream and Load say so for their insertions.
    FEdit = op == TOp::Type || op == TOp::Key || op == TOp::Click || op == TOp::Drag ||
            op == TOp::MouseDown || op == TOp::MouseMove || op == TOp::MouseUp || op == TOp::Cut ||
            op == TOp::Paste || op == TOp::Insert || op == TOp::Table || op == TOp::Cell ||
            op == TOp::Style || op == TOp::Undo || op == TOp::Redo || op == TOp::Note ||
            op == TOp::Nest;
    switch (op) {
    case TOp::Type:
        W.Innermost().TypeTextForTesting(std::u16string(1, typed[B() % 8]));
        break;
    case TOp::Key:
        Key();
        break;
    case TOp::Click:
        Click();
        break;
    case TOp::Drag:
        Drag();
        break;
    case TOp::MouseDown: {
        const rtl::TPoint p = Point();
        W.Time += 10 * ui::GetDoubleClickTime();
        Mouse(ui::WM_LBUTTONDOWN, p, Keys(B()) | ui::MK_LBUTTON);
        break;
    }
    case TOp::MouseMove:
        W.Time += 20;
        Mouse(ui::WM_MOUSEMOVE, Point(), ui::MK_LBUTTON);
        break;
    case TOp::MouseUp:
        W.Time += 20;
        Mouse(ui::WM_LBUTTONUP, Point(), 0);
        break;
    case TOp::SelectAll:
        W.Innermost().SelectAll();
        W.Innermost().Invalidate();
        break;
    case TOp::Select:
        Select();
        break;
    case TOp::Deselect:
        W.Innermost().Deselect();
        W.Innermost().Invalidate();
        break;
    case TOp::Copy:
        W.Innermost().Copy();
        break;
    case TOp::Cut:
        W.Innermost().CutDef();
        break;
    case TOp::Paste:
        Paste();
        break;
    case TOp::Insert:
        Insert();
        break;
    case TOp::Table:
        TableOp();
        break;
    case TOp::Style:
        StyleOp();
        break;
    case TOp::Undo:
    case TOp::Redo:
        // It takes a group other than the one a handler it raises may record (and from a
        // handler, other than the operation's own).
        ++FUnowned;
        if (op == TOp::Undo) {
            W.Innermost().Undo();
        } else {
            W.Innermost().Redo();
        }
        break;
    case TOp::UndoLimit:
        UndoLimit();
        break;
    case TOp::UndoGroup:
        UndoGroup();
        break;
    case TOp::Build:
        Build();
        break;
    case TOp::Clear:
        Unrecorded();
        W.Main().Clear();
        W.Main().ClearUndo();
        W.Main().AddNL(u"", 0, 0);
        W.Main().Format();
        break;
    case TOp::Format:
        W.Main().Format();
        break;
    case TOp::Stream:
        Stream();
        break;
    case TOp::Print:
        PrintOp();
        break;
    case TOp::Hook:
        Hook(false);
        break;
    case TOp::Spelling:
        Spelling();
        break;
    case TOp::HookLoop:
        Hook(true);
        break;
    case TOp::Note:
        ReplaceNote();
        break;
    case TOp::Nest:
        Nest();
        break;
    case TOp::Cell:
        CellOp();
        break;
    case TOp::Load:
        LoadOp();
        break;
    case TOp::HookOn:
        HookOn();
        break;
    case TOp::Editor:
        EditorOp();
        break;
    case TOp::Preview:
        PreviewOp();
        break;
    case TOp::Walk:
        Walk();
        break;
    case TOp::Speller:
        Speller();
        break;
    case TOp::EditorMore:
        EditorMore();
        break;
    case TOp::Getters:
        Getters();
        break;
    case TOp::Pages:
        Pages();
        break;
    default:
        DropIn();
        break;
    }
}

} // namespace editorops

// With EDITOR_OPS_KEEP=PREFIX, each input is written to PREFIX.<process id> before it runs: a
// run that hangs in its own crash report (as a ThreadSanitizer report from two threads can)
// still leaves the input that caused it.
static void KeepInput(TInput input) {
    static const char *const prefix = std::getenv("EDITOR_OPS_KEEP");
    if (!prefix) {
        return;
    }
    static const std::string path = std::string(prefix) + "." + std::to_string(getpid());
    if (std::FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(input.data(), 1, input.size(), f);
        std::fclose(f);
    }
}

void RunEditorProgram(TInput input, bool liveSpelling, const TChecks &checks) {
    if (input.size() > 4096) {
        return;
    }
    KeepInput(input);
    TEditorWorld &world = TheEditorWorld();
    try {
        editorops::TProgram(world, input, liveSpelling, checks).Run();
    } catch (const std::exception &e) {
        Fail(std::string("an exception escaped: ") + e.what());
    }
}

} // namespace wbfuzz