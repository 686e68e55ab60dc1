// The editor, its style sheet, starting document and helpers that the operations of
// fuzz/EditorOps.cpp work on; one per process (fuzz/EditorOps.h says how programs read).
#pragma once

#include "fuzz/EditorOps.h"

#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/printing/PtblVD.h"
#include "vizivodu/printing/VDPP.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImgList.h"
#include "platform/ui/Forms.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace wbfuzz {

// The bytes of a program, read one at a time; zeros once it has ended.
class TProgramReader {
public:
    TProgramReader(const uint8_t *data, size_t size) : FData(data), FSize(size) {}
    uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    bool AtEnd() const { return FPos >= FSize; }
    // The bytes read so far.
    std::string Read() const { return std::string(FData, FData + FPos); }

private:
    const uint8_t *FData;
    size_t FSize;
    size_t FPos = 0;
};

// Aborts the run with the message: a finding. While ThrowFailures is on, throws TCheckFailed
// instead (once: it turns itself off).
[[noreturn]] void Fail(const std::string &message);
void ThrowFailures(bool on);

// Runs the posted messages, as the message loop does between two inputs.
void Settle();

// Adds the tables of doc that have a row and a column; deep: then those of their cells, at
// every depth.
void CollectTables(vizivodu::TCustomVDData &doc, bool deep,
                   std::vector<vizivodu::TVDTableItemInfo *> &tables);

// Each cell of table holds one paragraph: prefix, its row and its column.
void FillCells(vizivodu::TVDTableItemInfo &table, const char *prefix);

// Holds the spelling thread inside its check of a word, after it has read the word's item, until
// the user-interface thread has run an operation: the thread's reads are then ordered before
// nothing the operation does (TOp::Walk). The flags are relaxed atomics, which order nothing
// between the threads; the thread also goes on when it is asked to stop, which waits for it.
class TSpellingGate {
public:
    // The thread holds in its check after passing `passed` more words.
    void Arm(int passed);
    // Ends a hold and disarms.
    void Open();
    bool Armed() const { return FArmed.load(std::memory_order_relaxed); }
    bool Reached() const { return FReached.load(std::memory_order_relaxed); }
    // Called by the check, on viewer's spelling thread.
    void Pass(vizivodu::TCustomViziVodu &viewer);

private:
    std::atomic<bool> FArmed{false}, FReached{false};
    std::atomic<uint32_t> FOpened{0}, FOpenedBefore{0};
    std::atomic<int> FPassed{0};
};

class TEditorWorld {
public:
    TEditorWorld();

    // A new style sheet and the starting document, formatted, with nothing to undo; the
    // clipboard emptied; with liveSpelling, the spelling thread started.
    void Start(bool liveSpelling);
    // Frees what the input made: hooks, printing component, spelling thread, document, sheet.
    void Finish();

    vizivodu::TViziVoduEdit &Main() { return *FEditor; }
    // The editor where typing goes: the innermost open cell editor, else the main one.
    vizivodu::TCustomViziVoduEdit &Innermost();
    // The main editor, then each open cell editor inside it.
    std::vector<vizivodu::TCustomViziVoduEdit *> Chain();
    // The tables of the main document and of every open cell editor's document that have a
    // row and a column; deep: those in their cells too, at every depth (after each document's
    // own, in the order of the documents).
    std::vector<vizivodu::TVDTableItemInfo *> Tables(bool deep = false);
    // Where the control's client area starts in the main control's client coordinates.
    rtl::TPoint Origin(vizivodu::TCustomViziVoduEdit &editor);
    // The innermost editor of the chain under the point (the main control's client coordinates).
    vizivodu::TCustomViziVoduEdit &EditorAt(rtl::TPoint p);
    // The editor is one of the chain (a handler may have closed it).
    bool Holds(vizivodu::TCustomViziVoduEdit &editor);
    // The editor of the chain that holds the table (nullptr when none does).
    vizivodu::TCustomViziVoduEdit *EditorOf(vizivodu::TVDTableItemInfo &table);

    // The native bytes of the main document (with a cell editor open, its items are there).
    std::string NativeBytes();
    // The starting document's native bytes, taken when first asked right after a Start: every
    // Start makes the same document.
    const std::string &StartingBytes();
    // The native bytes after the steps of program (the same steps give the same document),
    // kept for the many programs that begin with the same steps (TChecks::From). A program that
    // finds them kept skips the save: a save must leave nothing a later operation meets (an open
    // cell's editor as it was), or the program runs otherwise after one with the same steps.
    std::string BytesAfterSteps(const std::string &program);
    // The native bytes read into a second viewer and written again equal the first; gives
    // them back.
    std::string CheckNativeRoundTrip(const std::string &what);
    // Runs the calls the spelling thread handed over (after a change it waits for one before
    // it reads the document again), then paints the main editor, scrolls it to the end, paints it
    // again and scrolls back, as the screen does while the thread reads the items.
    void PaintAndScroll();
    // The main editor's layout (its draw items, their places and sizes, the cells' and the
    // document's height) equals that of bytes, its native bytes, formatted whole in a second
    // viewer of its size (fuzz/EditorOpsLayout.cpp). An open cell's own layout is its editor's.
    void CheckLayout(const std::string &what, const std::string &bytes);

    vizivodu::TVDStyle &Style() { return *FStyle; }
    // The sheet the viewers hold between programs (the same each time, never changed).
    vizivodu::TVDStyle &IdleStyle() { return FIdle; }
    // The check of the spelling programs: words outside the word list are misspelt; it holds
    // at the gate.
    vizivodu::TVDSpellingCheckEvent SpellingCheck();
    // The application's word list takes word (under the list's own lock: the check reads it
    // on the spelling thread).
    void AddKnownWord(const rtl::UnicodeString &word);
    ui::TForm &Form() { return FForm; }
    vizivodu::TViziVodu &Scratch() { return *FScratch; }
    std::unique_ptr<vizivodu::TVDPrint> Print;
    std::unique_ptr<vizivodu::TVDPrintPreview> Preview;
    bool LiveSpelling = false;
    // EDITOR_OPS_DAY_PAUSE=1: the spelling thread pauses a day after an edit (TEditorWorld::Start).
    const bool DayPause = std::getenv("EDITOR_OPS_DAY_PAUSE") != nullptr;
    TSpellingGate Gate;
    // No operation of the program could have changed the style sheet since Start (which makes
    // the same one each time): the round trip and full formatting of bytes checked in an earlier
    // program with such a sheet need not be done again.
    bool PristineStyles = true;
    // The print jobs the program's operations sent that left a file behind.
    int PrintJobs = 0;
    // Message time of the last mouse message (milliseconds).
    uint32_t Time = 1000;
    // Where the last mouse message went: a drag of the editor's own data drops there.
    rtl::TPoint MousePoint{0, 0};

private:
    void AddStyles();
    void AddStartingDocument();
    void AddTables();

    vizivodu::TVDStyle FIdle{nullptr}; // held between inputs, never changed
    std::unique_ptr<vizivodu::TVDStyle> FStyle;
    // The editor's own properties as it was made (margins, widths, background, colour, BiDi
    // mode: those before the document parameters'), given back at the end of each program.
    std::array<int32_t, vizivodu::vdipDPUnits> FFirstProperties{};
    ui::TForm FForm;
    vizivodu::TViziVoduEdit *FEditor; // owned by the form
    vizivodu::TViziVodu *FScratch;    // owned by the form
    vizivodu::TViziVoduEdit *FFull;   // owned by the form: formats whole what the editor holds
    gfx::TBitmap FScreen;             // what PaintAndScroll paints into
    std::string FStartingBytes;
    std::mutex FWordsLock;
    std::set<rtl::UnicodeString> FAddedWords; // by the program, on top of the constant list
    std::map<std::string, std::string> FBytesAfterSteps;
    std::string FLastReadBack; // the last native bytes that read back whole
    std::string FLaidOutKey;   // the last bytes and settings formatted whole, and their layout
    std::vector<std::string> FFullLayout;
    // Bytes that read back whole, and full layouts, with the starting style sheet.
    std::set<std::string> FPristineReadBack;
    std::map<std::string, std::vector<std::string>> FPristineLayouts;
    const std::vector<std::string> &FullLayout(const std::string &what, const std::string &bytes);
    void FormatWhole(const std::string &what, const std::string &bytes,
                     std::vector<std::string> &layout);
};

// The newest undo group's serial among the undo lists of the world's editors (0: none).
uint64_t NewestSerial(TEditorWorld &world);

// The process's world, made at the first input with the library started offscreen.
TEditorWorld &TheEditorWorld();

// The pictures bullets and hotspots show: every document of the world reads its bullets with
// them; the list outlives every document.
gfx::TCustomImageList &BulletImages();

} // namespace wbfuzz
