// The operations of the editor programs and the checks after each (fuzz/EditorOps.h).
#include "fuzz/EditorOps.h"

#include "fuzz/EditorOpsWorld.h"

#include "vizivodu/VDConsistency.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/styles/VDStyle_Templates.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Button.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Mouse.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace wbfuzz {

namespace {

using namespace vizivodu;

constexpr int MaxNesting = 4;
constexpr int MaxOperations = 200;

const char *const OpNames[] = {
    "Type",      "Key",    "Click",    "Drag",  "MouseDown", "MouseMove", "MouseUp",
    "SelectAll", "Select", "Deselect", "Copy",  "Cut",       "Paste",     "Insert",
    "Table",     "Style",  "Undo",     "Redo",  "UndoLimit", "UndoGroup", "Build",
    "Clear",     "Format", "Stream",   "Print", "Hook",      "Spelling"};
static_assert(std::size(OpNames) == size_t(TOp::Count));

class TProgram {
public:
    TProgram(TEditorWorld &world, TInput input, bool liveSpelling)
        : W(world), R(input.data(), input.size()), FLiveSpelling(liveSpelling) {}

    void Run();

private:
    // One operation read from the program; false when the program has ended.
    bool Step();
    void Trace(TOp op) const;
    void Do(TOp op);
    void DoOperation(TOp op);
    void Check(int index, TOp op);
    void CheckUndoRedo();

    // ---- Arguments ----
    uint8_t B() { return R.Byte(); }
    // An item and offset of doc: text offsets from 1 to the length + 1.
    bool Position(TCustomVDData &doc, int32_t &itemNo, int32_t &offs);
    // A point in the main control's client coordinates: absolute, or at a place of a cell.
    rtl::TPoint Point();
    ui::WPARAM Keys(uint8_t flags) const;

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
    void PrintOp();
    void Hook();
    void Spelling();
    void Nested(THook hook);

    TEditorWorld &W;
    TProgramReader R;
    bool FLiveSpelling;
    // Undo gives back exactly the document of the start while nothing lowered the limit or
    // changed the document outside the undo lists.
    bool FUndoExact = true;
    std::string FStartBytes;
    int FNesting = 0;
    int FGroupMode = 0; // group mode begun and not ended
    int FOperations = 0;
    std::array<bool, size_t(THook::Count)> FArmed{};
    // The control that the last press went to: it holds the mouse until the release.
    ui::TControl *FCapture = nullptr;
};

// ---- Running and checking ----

void TProgram::Run() {
    W.Start(FLiveSpelling);
    const std::string start = W.NativeBytes();
    W.CheckNativeRoundTrip("the starting document");
    if (std::string f = CheckViewerConsistency(W.Main()); !f.empty()) {
        Fail("the starting document is broken: " + f);
    }
    FStartBytes = start;
    int index = 0;
    while (FOperations < MaxOperations && !R.AtEnd()) {
        const TOp op = TOp(B() % uint8_t(TOp::Count));
        ++FOperations;
        Trace(op);
        Do(op);
        Settle();
        Check(index++, op);
    }
    FArmed.fill(false);
    for (; FGroupMode > 0; --FGroupMode) {
        W.Main().SetUndoGroupMode(false);
    }
    if (FUndoExact) {
        CheckUndoRedo();
    }
    W.Finish();
}

void TProgram::Check(int index, TOp op) {
    const std::string what =
        "after operation " + std::to_string(index) + " (" + OpNames[size_t(op)] + ")";
    if (std::string f = CheckViewerConsistency(W.Main()); !f.empty()) {
        Fail(what + ": " + f);
    }
    W.CheckNativeRoundTrip(what);
}

// Closes the cell editor (its groups join the main lists) and redoes what the program left
// undone, then undoes everything and redoes everything.
void TProgram::CheckUndoRedo() {
    TViziVoduEdit &e = W.Main();
    for (TVDTableItemInfo *t : W.Tables()) {
        int32_t row = -1, col = -1;
        if (t->GetEditedCell(row, col)) {
            t->CloseInplaceEditor(true);
            Settle();
            break;
        }
    }
    // The program may end with steps undone: the last document is the one at the tip.
    for (int i = 0; i < 10000 && e.RedoAction() != vdutNone; ++i) {
        e.Redo();
        Settle();
    }
    const std::string last = W.NativeBytes();
    for (int i = 0; i < 10000 && e.UndoAction() != vdutNone; ++i) {
        e.Undo();
        Settle();
    }
    if (W.NativeBytes() != FStartBytes) {
        Fail("undoing everything does not give the starting document back");
    }
    for (int i = 0; i < 10000 && e.RedoAction() != vdutNone; ++i) {
        e.Redo();
        Settle();
    }
    if (W.NativeBytes() != last) {
        Fail("redoing everything does not give the last document back");
    }
}

bool TProgram::Step() {
    if (R.AtEnd() || FOperations >= MaxOperations) {
        return false;
    }
    ++FOperations;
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

// A hooked event runs the next operation of the program inside it, once per arming.
void TProgram::Nested(THook hook) {
    if (!FArmed[size_t(hook)] || FNesting >= MaxNesting) {
        return;
    }
    FArmed[size_t(hook)] = false;
    ++FNesting;
    Step();
    --FNesting;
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
    return ((flags & 1) ? ui::MK_SHIFT : 0) | ((flags & 2) ? ui::MK_CONTROL : 0);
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
    ui::TShiftState state;
    if (shift & 1) {
        state.Include(ui::ssShift);
    }
    if (shift & 2) {
        state.Include(ui::ssCtrl);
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
        target = chain.front();
        for (TCustomViziVoduEdit *e : chain) {
            const rtl::TPoint o = W.Origin(*e);
            if (p.X >= o.X && p.Y >= o.Y && p.X < o.X + e->GetWidth() &&
                p.Y < o.Y + e->GetHeight()) {
                target = e;
            }
        }
    }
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

// ---- Tables ----

void TProgram::TableOp() {
    const uint8_t which = B(), kind = B(), a = B(), b = B(), d = B();
    const std::vector<TVDTableItemInfo *> tables = W.Tables();
    if (tables.empty()) {
        return;
    }
    TVDTableItemInfo &t = *tables[which % tables.size()];
    const int32_t r = a % t.GetRowCount(), c = b % t.GetColCount();
    if (kind % 24 < 12) {
        TableSelection(t, kind % 24, r, c, d);
    } else {
        TableCells(t, kind % 24 - 12, r, c, d);
    }
}

// Operations on the selected cells, the selection and the cell editor.
void TProgram::TableSelection(TVDTableItemInfo &t, uint8_t kind, int32_t r, int32_t c, uint8_t d) {
    switch (kind) {
    case 0:
        t.InsertRowsAbove(1 + d % 2);
        break;
    case 1:
        t.InsertRowsBelow(1 + d % 2);
        break;
    case 2:
        t.InsertColsLeft(1 + d % 2);
        break;
    case 3:
        t.InsertColsRight(1 + d % 2);
        break;
    case 4:
        t.DeleteSelectedRows();
        break;
    case 5:
        t.DeleteSelectedCols();
        break;
    case 6:
        t.MergeSelectedCells(d & 1);
        break;
    case 7:
        t.UnmergeSelectedCells(d & 1, d & 2);
        break;
    case 8:
        if (d & 1) {
            t.SplitSelectedCellsVertically(1 + d / 2 % 3);
        } else {
            t.SplitSelectedCellsHorizontally(1 + d / 2 % 3);
        }
        break;
    case 9:
        if (t.GetCells(r, c)) {
            t.EditCell(r, c);
        }
        break;
    case 10:
        t.CloseInplaceEditor(d & 1);
        break;
    default:
        if (d & 1) {
            t.SelectRows(r, 1 + (d / 2) % (t.GetRowCount() - r));
        } else {
            t.SelectCols(c, 1 + (d / 2) % (t.GetColCount() - c));
        }
        break;
    }
}

// Operations on cells by position.
void TProgram::TableCells(TVDTableItemInfo &t, uint8_t kind, int32_t r, int32_t c, uint8_t d) {
    const int32_t rows = t.GetRowCount(), cols = t.GetColCount();
    switch (kind) {
    case 0:
        t.Select(r, c, (d % 3) % (rows - r), (d / 3 % 3) % (cols - c));
        break;
    case 1:
        t.Deselect();
        break;
    case 2:
        t.MergeCells(r, c, 1 + (d % 3) % (cols - c), 1 + (d / 3 % 3) % (rows - r), d & 0x80);
        break;
    case 3:
        t.UnmergeCells(r, c, 1 + (d % 3) % (cols - c), 1 + (d / 3 % 3) % (rows - r), d & 1, d & 2);
        break;
    case 4:
        if (t.GetCells(r, c)) {
            t.SetCellColor((d & 1) ? 0xFF00 : gfx::clNone, r, c);
        }
        break;
    case 5:
        if (t.GetCells(r, c)) {
            const gfx::TBitmap picture(6, 6);
            t.SetCellBackgroundImage((d & 1) ? &picture : nullptr, r, c);
        }
        break;
    case 6:
        if (t.GetCells(r, c)) {
            t.SetCellVAlign(static_cast<TVDCellVAlign>(d % 3), r, c);
            t.SetCellBestWidth((d / 3 % 3) * 30, r, c);
        }
        break;
    case 7:
        if (rows > 1) {
            t.DeleteRows(r, 1 + (d % 2) % (rows - r), d & 2);
        }
        break;
    case 8:
        if (cols > 1) {
            t.DeleteCols(c, 1 + (d % 2) % (cols - c), d & 2);
        }
        break;
    case 9:
        t.InsertRows(r + (d & 1), 1, (d & 2) ? r : -1, d & 4);
        break;
    case 10:
        t.InsertCols(c + (d & 1), 1, (d & 2) ? c : -1, d & 4);
        break;
    default:
        t.StartSelecting(r, c, true);
        t.Select(r, c, (d % 3) % (rows - r), (d / 3 % 3) % (cols - c));
        break;
    }
}

// ---- Styles ----

void TProgram::StyleOp() {
    const uint8_t kind = B(), a = B(), b = B();
    TCustomViziVoduEdit &e = W.Innermost();
    TVDStyle &style = W.Style();
    switch (kind % 10) {
    case 0:
        e.ApplyTextStyle(a % style.GetTextStyles().GetCount());
        break;
    case 1:
        e.ApplyParaStyle(a % style.GetParaStyles().GetCount());
        break;
    case 2:
        e.ApplyStyleConversion(a, b & 1);
        break;
    case 3:
        e.ApplyParaStyleConversion(a, b & 1);
        break;
    case 4:
        e.ApplyListStyle(a % style.GetListStyles().GetCount(), b % 2, 1 + b / 2 % 3, b & 4, b & 8);
        break;
    case 5:
        e.RemoveLists(a & 1);
        break;
    case 6:
        e.ChangeListLevels((a & 1) ? 1 : -1);
        break;
    case 7:
        ChangeTemplates(a);
        break;
    case 8:
        e.ApplyParaStyleTemplate(int32_t(a % 4) - 1, b & 1, b & 2);
        break;
    default:
        e.ApplyStyleTemplate(int32_t(a % 4) - 1, b & 1);
        break;
    }
}

// The sheet's templates with one added or one changed.
void TProgram::ChangeTemplates(uint8_t a) {
    TVDStyleTemplateCollection changed(nullptr);
    changed.AssignStyleTemplates(W.Style().GetStyleTemplates(), true);
    if ((a & 1) || changed.GetCount() == 0) {
        changed.Add().SetName(u"T" + rtl::Utf8ToUtf16(std::to_string(changed.GetCount())));
    } else {
        changed.GetItem(a / 2 % changed.GetCount()).GetParaStyle().SetLeftIndent(a % 40);
    }
    W.Innermost().ChangeStyleTemplates(changed);
}

// ---- Undo ----

void TProgram::UndoLimit() {
    const uint8_t a = B() % 5;
    if (a < 4) {
        FUndoExact = false;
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

// ---- Building through the viewer ----

// Changes made outside the undo lists: the groups recorded before would apply to other items,
// so an application clears them (and formats) afterwards.
void TProgram::Build() {
    static const char16_t *const texts[] = {u"added", u"", u"два слова", u"a b"};
    const uint8_t kind = B(), a = B(), b = B(), c = B();
    TViziVoduEdit &e = W.Main();
    TCustomVDData &doc = e.GetVDData();
    const int32_t count = doc.ItemCount();
    const int32_t textStyle = a % W.Style().GetTextStyles().GetCount();
    FUndoExact = false;
    switch (kind % 10) {
    case 0: {
        // An empty item is a paragraph of its own.
        const char16_t *text = texts[c % std::size(texts)];
        e.AddNL(text, textStyle, *text ? int32_t(b % 3) - 1 : int32_t(b % 2));
        break;
    }
    case 1:
        if (b & 1) {
            e.AddBreak();
        } else {
            e.AddPictureEx("added", std::make_unique<gfx::TBitmap>(9, 9), -1, vdvaBaseline);
        }
        break;
    case 2:
        AddMarker(b, a % W.Style().GetListStyles().GetCount());
        break;
    case 3:
        if (count > 0) {
            const int32_t first = a % count;
            e.DeleteParas(first, std::min(count - 1, first + b % 3));
        }
        break;
    case 4:
        if (count > 0) {
            DeleteWholeParagraphs(a % count, b % 3);
        }
        break;
    case 5:
        // An item that is not alone in its paragraph keeps some text.
        if (count > 0 && doc.GetItem(a % count)->StyleNo >= 0) {
            const int32_t i = a % count;
            const bool alone = doc.IsParaStart(i) && (i + 1 == count || doc.IsParaStart(i + 1));
            e.SetItemTextR(i, (b & 1) || !alone ? TVDRawByteString("s\0e\0t\0", 6)
                                                : TVDRawByteString());
        }
        break;
    case 6:
        if (b & 1) {
            e.AppendFrom(e);
        } else {
            W.Scratch().Clear();
            W.Scratch().AddNL(u"from elsewhere", 0, 0);
            e.AppendFrom(W.Scratch());
            W.Scratch().Clear();
        }
        break;
    case 7:
        if (count > 0) {
            e.SetListMarkerInfo(a % count, b % W.Style().GetListStyles().GetCount(), c % 2, 1, -1,
                                false);
        }
        break;
    case 8:
        if (count > 0 && (b & 1)) {
            e.SetCheckpointInfo(a % count, u"b", u"built", false);
        } else if (count > 0) {
            e.RemoveCheckpoint(a % count);
        }
        break;
    default: {
        auto note = std::make_unique<TVDFootnoteItemInfo>(&doc);
        note->GetDocument().AddNL(u"built", 0, 0);
        e.AddItem(u"", std::move(note));
        break;
    }
    }
    e.ClearUndo();
    e.Format();
}

// The viewer's DeleteItems leaves the paragraphs around the items as they are: the items from
// the start of item's paragraph to the end of the paragraph extra paragraphs later go.
void TProgram::DeleteWholeParagraphs(int32_t itemNo, int32_t extra) {
    TCustomVDData &doc = W.Main().GetVDData();
    const int32_t count = doc.ItemCount();
    int32_t first = itemNo;
    while (first > 0 && !doc.IsParaStart(first)) {
        --first;
    }
    int32_t last = first;
    for (int32_t paras = 0; last + 1 < count; ++last) {
        if (doc.IsParaStart(last + 1) && ++paras > extra) {
            break;
        }
    }
    W.Main().DeleteItems(first, last - first + 1);
}

// A list marker through the viewer's AddItemR, the document's AddItemAsIsR, or DrainFrom of a
// document that holds one.
void TProgram::AddMarker(uint8_t how, int32_t listNo) {
    TViziVoduEdit &e = W.Main();
    TCustomVDData &doc = e.GetVDData();
    switch (how % 3) {
    case 0:
        e.AddItemR("", std::make_unique<TVDMarkerItemInfo>(&doc, listNo, 0, 1, false), true);
        break;
    case 1:
        doc.AddItemAsIsR("", std::make_unique<TVDMarkerItemInfo>(&doc, listNo, 0, 1, false));
        break;
    default: {
        TCustomVDData &other = W.Scratch().GetVDData();
        W.Scratch().Clear();
        other.AddItemR("", std::make_unique<TVDMarkerItemInfo>(&other, listNo, 0, 1, false), true);
        other.AddNL(u"drained", 0, -1);
        doc.DrainFrom(&other);
        W.Scratch().Clear();
        break;
    }
    }
    e.AddNL(u"", 0, -1);
}

// ---- Files ----

void TProgram::Stream() {
    const uint8_t kind = B();
    TViziVoduEdit &e = W.Main();
    TCustomViziVoduEdit &inner = W.Innermost();
    TVDMemoryStream stream;
    switch (kind % 6) {
    case 0:
        FUndoExact = false;
        e.SaveVDFToStream(stream, false);
        stream.SetPosition(0);
        e.LoadVDFFromStream(stream);
        e.Format();
        break;
    case 1:
        FUndoExact = false;
        e.SaveRTFToStream(stream, false);
        stream.SetPosition(0);
        e.LoadRTFFromStream(stream);
        e.Format();
        break;
    case 2:
        inner.SaveVDFToStream(stream, true);
        stream.SetPosition(0);
        inner.InsertVDFFromStreamEd(stream);
        break;
    case 3:
        inner.SaveRTFToStream(stream, true);
        stream.SetPosition(0);
        inner.InsertRTFFromStreamEd(stream);
        break;
    case 4:
        e.SaveVDFToStream(stream, false);
        stream.SetPosition(0);
        inner.InsertVDFFromStreamEd(stream);
        break;
    default:
        e.SaveRTFToStream(stream, false);
        stream.SetPosition(0);
        inner.InsertRTFFromStreamEd(stream);
        break;
    }
}

// ---- Printing ----

void TProgram::PrintOp() {
    const uint8_t kind = B(), a = B();
    if (!W.Print) {
        W.Print = std::make_unique<TVDPrint>(nullptr);
    }
    TVDPrint &print = *W.Print;
    switch (kind % 5) {
    case 0:
        print.AssignSource(&W.Main());
        break;
    case 1:
        print.AssignSource(&W.Innermost());
        break;
    case 2:
        if (print.GetSourceViziVodu()) {
            print.FormatPages();
        }
        break;
    case 3:
        if (print.GetReady() && print.GetPagesCount() > 0) {
            gfx::TBitmap page(120, 170);
            print.GetVD().DrawPage(1 + a % print.GetPagesCount(), page.GetCanvas(), a & 0x80,
                                   false);
        }
        break;
    default:
        W.Print.reset();
        break;
    }
}

// ---- Events ----

void TProgram::Hook() {
    const THook hook = THook(B() % uint8_t(THook::Count));
    TCustomViziVoduEdit &e =
        (B() & 1) ? static_cast<TCustomViziVoduEdit &>(W.Main()) : W.Innermost();
    FArmed[size_t(hook)] = true;
    switch (hook) {
    case THook::KeyDown:
        e.OnKeyDown = [this](ui::TComponent *, uint16_t &, ui::TShiftState) {
            Nested(THook::KeyDown);
        };
        break;
    case THook::KeyPress:
        e.OnKeyPress = [this](ui::TComponent *, char16_t &) { Nested(THook::KeyPress); };
        break;
    case THook::KeyUp:
        e.OnKeyUp = [this](ui::TComponent *, uint16_t &, ui::TShiftState) { Nested(THook::KeyUp); };
        break;
    case THook::MouseUp:
        e.OnMouseUp = [this](ui::TComponent *, ui::TMouseButton, ui::TShiftState, int32_t,
                             int32_t) { Nested(THook::MouseUp); };
        break;
    case THook::Change:
        e.OnChange = [this](ui::TComponent *) { Nested(THook::Change); };
        break;
    case THook::CaretMove:
        e.OnCaretMove = [this](ui::TComponent *) { Nested(THook::CaretMove); };
        break;
    case THook::Select:
        e.OnSelect = [this](ui::TComponent *) { Nested(THook::Select); };
        break;
    default:
        W.Main().UnRegisterClearHandler(&W.Form());
        W.Main().RegisterClearHandler(&W.Form(),
                                      [this](ui::TComponent *) { Nested(THook::Clear); });
        break;
    }
}

void TProgram::Spelling() {
    const uint8_t kind = B();
    if (!FLiveSpelling) {
        return;
    }
    switch (kind % 3) {
    case 0:
        W.Main().StartLiveSpelling();
        break;
    case 1:
        W.Main().ClearLiveSpellingResults();
        break;
    default:
        W.Main().RestartLiveSpellingCheck();
        break;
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
        W.Innermost().Undo();
        break;
    case TOp::Redo:
        W.Innermost().Redo();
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
        FUndoExact = false;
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
        Hook();
        break;
    default:
        Spelling();
        break;
    }
}

} // namespace

void RunEditorProgram(TInput input, bool liveSpelling) {
    if (input.size() > 4096) {
        return;
    }
    TEditorWorld &world = TheEditorWorld();
    try {
        TProgram(world, input, liveSpelling).Run();
    } catch (const std::exception &e) {
        Fail(std::string("an exception escaped: ") + e.what());
    }
}

} // namespace wbfuzz
