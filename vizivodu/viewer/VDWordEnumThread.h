// TVDWordEnumThread: the live-spelling thread. It walks the words of a viewer's document and of
// its sub-documents (table cells, nested tables, notes, sidenotes and text boxes), asks the
// viewer's OnSpellingCheck about each and has the misspelt ones marked with a wavy underline on
// the user-interface thread.
#pragma once

#include "platform/rtl/System.h"
#include "platform/ui/Component.h"
#include "platform/ui/Thread.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vizivodu {

class TCustomViziVodu;
class TCustomVDData;
class TCustomVDItemInfo;
class TVDStoreSubVDData;

// An apostrophe (U+0027 or U+2019) between letters belongs to the word.
extern bool ApostropheInWords;

// The protocol that keeps the document safe: the thread reads the document only while working;
// the editor stops it (and waits for its acknowledgement) before every change and lets it
// continue afterwards; marks are added only on the user-interface thread. Items are known by
// number, so after a change the thread starts again from the earliest place a change may have
// touched (LaterSetBackTo).
//
// Places in the tree are compared as paths from the root document (per level the containing
// item's number and the sub-document's place in it), values only: a sub-document removed or
// freed by a change is never dereferenced when the thread's own position is compared with a
// restart, and a restart goes down from the root again.
class TVDWordEnumThread : public ui::TThread {
public:
    enum TStatus : int32_t { wsWorking = 0, wsStopRequested = 1, wsStopped = 2, wsFinished = 3 };

    // typingPause: the quiet time after an edit before checking goes on.
    explicit TVDWordEnumThread(
        std::chrono::milliseconds typingPause = std::chrono::milliseconds(50));
    ~TVDWordEnumThread() override;

    // Binds the viewer (an editor, say) and starts at its document's first item (user-interface
    // thread, with the thread stopped or not yet running).
    void Reset(TCustomViziVodu *viziVodu);
    // Waits until the thread no longer reads the document (unless it is sleeping after an edit
    // and ignoreDelayed is false: it then stops itself when it wakes). resetNexts forgets the
    // pending restart and clears the current item's marks. A thread idle after the whole
    // document counts as stopped from then on, so that the status tells a change in progress.
    void Stop(bool resetNexts, bool ignoreDelayed);
    // After an edit: the pending restart applies and checking resumes after the typing pause
    // passes without edits.
    void ContinueCheck();
    void DoContinueCheck();
    void ContinueCheckWithoutResuming();
    // Around a pause (TVDLiveSpellingPause; user-interface thread): while one lasts, a
    // DoContinueCheck waits for the last to end, and so does one for a thread the pause stopped.
    void Hold() { ++FHolds; }
    void Release(bool stopped);
    // Stops, terminates and waits for the thread to end.
    void Finish();
    // Around a change of the document's items that is not the editor's (the Add family,
    // deletes, new item texts): HoldForChange stops a working (or idle) thread and answers
    // whether it did; ContinueAfterChange records the restart at (vdData, itemNo) and lets a
    // thread held so go on once the user-interface thread runs its loop again (an operation
    // that holds the thread for a part of its work, or relies on its being idle, goes on
    // after the change). A thread held by a change in progress stays held.
    bool HoldForChange();
    void ContinueAfterChange(TCustomVDData *vdData, int32_t itemNo, bool held);
    // The following four run on the user-interface thread while the thread is stopped (or not
    // yet running); vdData may be any document of the tree, an in-place editor's document
    // standing for its cell.
    void LaterSetBackTo(TCustomVDData *vdData, int32_t itemNo, int32_t offs);
    void SetBackToCurItem(TCustomVDData *vdData, int32_t itemNo);
    // A sub-document leaves the tree (into an undo record, or freed): when the thread is inside
    // it or inside a document it holds, the thread starts again.
    void RemoveVDData(TCustomVDData *vdData);
    // The item does not lie after the thread's position (the item being checked counts).
    bool IsChecked(TCustomVDData *vdData, int32_t itemNo) const;
    // A word of a checked item was edited without a change of marks: the item is checked again
    // when the caret leaves it. The editor sets these while the thread is stopped.
    bool GetHasModifiedWord() const { return HasModifiedWord; }
    void SetHasModifiedWord(bool value) { HasModifiedWord = value; }
    // The next item is checked only in its unmarked words, keeping its marks.
    void SetCheckUnchecked(bool value) { CheckUnchecked = value; }
    int32_t GetStatus() const;
    // The whole document was checked and the thread waits for edits.
    bool IdleForTesting() const;
    // Expires when the thread is freed: what holds it across an application's handlers, which
    // may end live spelling, looks here before letting it go on.
    std::weak_ptr<const char> LifeToken() const { return FLife; }

protected:
    void Execute() override;

private:
    // One level of a path: the containing item and the sub-document's place in it (nullptr for
    // an item with one sub-document, a note); the last level is the item itself.
    struct TPathLevel {
        int32_t ItemNo = 0;
        std::shared_ptr<const TVDStoreSubVDData> Location;
    };
    using TPath = std::vector<TPathLevel>;
    // A document being walked inside: the document (as source) and the containing item.
    struct TParentLevel {
        TCustomVDData *VDData = nullptr;
        int32_t ItemNo = 0;
        std::unique_ptr<TVDStoreSubVDData> Location;
    };

    // The document whose items the thread reads now: an open cell's are in its editor.
    TCustomVDData &CurDoc() const;
    bool PathOf(TCustomVDData *vdData, int32_t itemNo, TPath &path) const;
    TPath CurrentPath() const;
    static int32_t ComparePaths(const TPath &a, const TPath &b);
    void GoTo(const TPath &path);
    bool EnterFirstSubDocument(TCustomVDItemInfo &item);
    void LeaveSubDocument();

    bool DelayStep();
    // One step of the walk: an item entered or passed, or one word checked.
    void Step();
    void StartItem(int32_t itemNo);
    // The item's text and what its check needs (user-interface thread).
    void ReadItem(int32_t itemNo);
    rtl::UnicodeString GetNextWord();
    bool IsSeparator(char16_t ch) const;
    void MarkMisspelling();
    void ClearResults(int32_t itemNo);
    void ApplyPendingRestart();
    void ResumeAtWordOf(int32_t offs);
    void EndOfDocument();

    const std::chrono::milliseconds FTypingPause;
    mutable std::mutex FStateLock;
    std::condition_variable FStateChanged;
    int32_t FThreadWorkingStatus = wsWorking;
    bool Delaying = false, EditedWhileDelayed = false;
    bool FIdle = false;
    // Let go after a change outside the editor: reading waits until the user-interface thread
    // is back in its loop, as the change may be part of a larger operation.
    bool FAwaitUserInterface = false;

    // Read and written by the thread while working, by the user-interface thread while stopped.
    TCustomViziVodu *FViziVodu = nullptr;
    TCustomVDData *FRootVDData = nullptr;
    std::vector<TParentLevel> FParents;
    TCustomVDData *CurVDData = nullptr;
    rtl::UnicodeString Delimiters;
    bool HasNext = false;
    TPath NextPath;
    int32_t NextOffs = 0;
    // Read with the item on the user-interface thread, used for its words.
    rtl::UnicodeString CurText;
    int32_t CurStyleNo = 0;
    std::function<void(ui::TComponent *, const rtl::UnicodeString &, int32_t, bool &)> FCheck;
    bool FApostropheInWords = true;
    size_t CurTextPos = 0;
    int32_t CurItemNo = 0;
    int32_t WordOffs = 0, WordLen = 0;
    bool CurItemCheckStarted = false;
    bool FForceSetBack = false;
    bool HasModifiedWord = false;
    bool CheckUnchecked = false;
    std::shared_ptr<const char> FLife = std::make_shared<const char>();
    int32_t FHolds = 0;
    bool FContinueAfterHolds = false;
};

// Holds a viewer's spelling thread while a reading adds items to its document, whose item list
// the thread reads, and lets it go on afterwards from firstItemNo, the first item the reading may
// have changed. A thread held by a change in progress stays held: the restart is recorded for it.
class TVDLiveSpellingLoad {
public:
    TVDLiveSpellingLoad(TCustomViziVodu &viziVodu, int32_t firstItemNo);
    ~TVDLiveSpellingLoad();
    TVDLiveSpellingLoad(const TVDLiveSpellingLoad &) = delete;
    TVDLiveSpellingLoad &operator=(const TVDLiveSpellingLoad &) = delete;

private:
    TCustomViziVodu &FViziVodu;
    TVDWordEnumThread *FThread = nullptr;
    int32_t FFirstItemNo = 0;
    bool FStopped = false;
};

} // namespace vizivodu
