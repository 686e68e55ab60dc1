// The live-spelling thread: its walk over the words, the stop-and-continue protocol with the
// editor, and the restarts after edits.
#include "vizivodu/viewer/VDWordEnumThread.h"

#include "vizivodu/base/VDFuncs_URL.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/ViziVodu.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace vizivodu {

bool ApostropheInWords = true;

namespace {

bool IsApostrophe(char16_t ch) {
    return ch == u'\'' || ch == 0x2019;
}

bool IsSpellChecked(const TCustomVDItemInfo &item) {
    return (item.ItemState & (1u << vdisSpellChecked)) != 0;
}

// A deeper tree than this is taken for a broken chain of parents.
constexpr size_t MaxDepth = 256;

// The first sub-document of an item: a table's first cell, a note's (sidenote's, text box's)
// document. Notes do not enumerate their document as a sub-document for the model's other walks,
// which handle note documents themselves.
TCustomVDData *FirstSubDocument(TCustomVDItemInfo &item,
                                std::unique_ptr<TVDStoreSubVDData> &state) {
    if (TCustomVDData *sub = item.GetSubVDData(state, vddFirst)) {
        return sub;
    }
    state.reset();
    if (auto *note = dynamic_cast<TCustomVDNoteItemInfo *>(&item)) {
        return &note->GetDocument();
    }
    return nullptr;
}

} // namespace

TVDWordEnumThread::TVDWordEnumThread(std::chrono::milliseconds typingPause)
    : ui::TThread(true), FTypingPause(typingPause) {
    Priority = ui::tpLowest;
}

TVDWordEnumThread::~TVDWordEnumThread() {
    Finish();
}

int32_t TVDWordEnumThread::GetStatus() const {
    std::lock_guard<std::mutex> guard(FStateLock);
    return FThreadWorkingStatus;
}

bool TVDWordEnumThread::IdleForTesting() const {
    std::lock_guard<std::mutex> guard(FStateLock);
    return FIdle && !Delaying;
}

void TVDWordEnumThread::Reset(TCustomViziVodu *viziVodu) {
    FViziVodu = viziVodu;
    FRootVDData = viziVodu ? viziVodu->GetVDData().GetSourceVDData() : nullptr;
    CurVDData = FRootVDData;
    FParents.clear();
    Delimiters = CurVDData ? CurVDData->GetDelimiters() : rtl::UnicodeString();
    CurItemNo = 0;
    CurItemCheckStarted = false;
    FForceSetBack = false;
    CheckUnchecked = false;
    HasModifiedWord = false;
    HasNext = false;
    NextPath.clear();
    NextOffs = 0;
}

TCustomVDData &TVDWordEnumThread::CurDoc() const {
    TCustomVDData *doc = CurVDData->GetVDData();
    return doc ? *doc : *CurVDData;
}

// ---- The walk (this thread) ----

void TVDWordEnumThread::Execute() {
    try {
        while (!Terminated()) {
            ParkWhileSuspended();
            if (Terminated() || DelayStep()) {
                continue;
            }
            std::unique_lock<std::mutex> lock(FStateLock);
            if (FThreadWorkingStatus == wsStopRequested) {
                FThreadWorkingStatus = wsStopped;
                FStateChanged.notify_all();
            }
            if (FThreadWorkingStatus != wsWorking) {
                // A stop asked meanwhile wakes it too: the asker waits for the answer.
                FStateChanged.wait_for(lock, FTypingPause, [this] {
                    return FThreadWorkingStatus != wsStopped || Terminated();
                });
                continue;
            }
            // An edit may have begun its pause since DelayStep looked: a stop then does not wait
            // for the thread, which must not read the document meanwhile.
            if (Delaying) {
                continue;
            }
            const bool await = std::exchange(FAwaitUserInterface, false);
            lock.unlock();
            if (await) {
                // Returns once the user-interface thread checks for calls: in its loop, or
                // in a Stop, which the status check above then answers.
                Synchronize([] {});
            } else if (FViziVodu && CurVDData) {
                Step();
            }
        }
    } catch (const rtl::Exception &) {
        // A failing spelling check ends live spelling; the editor sees the thread finished.
    }
    std::lock_guard<std::mutex> guard(FStateLock);
    FThreadWorkingStatus = wsFinished;
    CurText.clear();
    FStateChanged.notify_all();
}

// While the user types, the thread waits until the typing pause passes without an edit. A stop
// ends the wait at once: one that waits for the thread's answer (opening a cell, a change made
// outside the editor, the end of live spelling) would otherwise wait out the pause.
bool TVDWordEnumThread::DelayStep() {
    std::unique_lock<std::mutex> lock(FStateLock);
    if (!Delaying) {
        return false;
    }
    EditedWhileDelayed = false;
    const bool stopped = FStateChanged.wait_for(lock, FTypingPause, [this] {
        return FThreadWorkingStatus == wsStopRequested || Terminated();
    });
    if (stopped) {
        return false;
    }
    if (!EditedWhileDelayed) {
        Delaying = false;
    }
    return true;
}

void TVDWordEnumThread::Step() {
    if (CurItemNo >= CurDoc().ItemCount()) {
        if (FParents.empty()) {
            EndOfDocument();
        } else {
            LeaveSubDocument();
        }
        return;
    }
    if (!CurItemCheckStarted) {
        StartItem(CurItemNo);
        return;
    }
    const rtl::UnicodeString word = GetNextWord();
    TCustomVDItemInfo &item = *CurDoc().GetItem(CurItemNo);
    if (word.empty()) {
        item.ItemState |= static_cast<uint8_t>(1u << vdisSpellChecked);
        ++CurItemNo;
        CurItemCheckStarted = false;
        return;
    }
    bool misspelled = false;
    if (FCheck) {
        FCheck(FViziVodu, word, CurStyleNo, misspelled);
    }
    if (misspelled) {
        Synchronize([this] { MarkMisspelling(); });
    }
}

void TVDWordEnumThread::EndOfDocument() {
    // Lets pending user-interface work run before the thread waits for edits.
    Synchronize([] {});
    std::lock_guard<std::mutex> guard(FStateLock);
    if (FThreadWorkingStatus == wsWorking && !Terminated()) {
        FIdle = true;
        Suspend();
    }
}

// Entering an item's first sub-document; the containing item is remembered for the way back.
bool TVDWordEnumThread::EnterFirstSubDocument(TCustomVDItemInfo &item) {
    if (FParents.size() >= MaxDepth) {
        return false;
    }
    std::unique_ptr<TVDStoreSubVDData> state;
    TCustomVDData *sub = FirstSubDocument(item, state);
    if (!sub) {
        return false;
    }
    FParents.push_back({CurVDData, CurItemNo, std::move(state)});
    CurVDData = sub->GetSourceVDData();
    CurItemNo = 0;
    CurItemCheckStarted = false;
    return true;
}

// Past the last item of a sub-document: the containing item's next sub-document, or the item
// after the containing one.
void TVDWordEnumThread::LeaveSubDocument() {
    TParentLevel parent = std::move(FParents.back());
    FParents.pop_back();
    CurVDData = parent.VDData;
    CurItemNo = parent.ItemNo;
    CurItemCheckStarted = false;
    TCustomVDData &doc = CurDoc();
    if (parent.Location && CurItemNo < doc.ItemCount()) {
        TCustomVDItemInfo &item = *doc.GetItem(CurItemNo);
        if (TCustomVDData *sub = item.GetSubVDData(parent.Location, vddNext)) {
            FParents.push_back({CurVDData, CurItemNo, std::move(parent.Location)});
            CurVDData = sub->GetSourceVDData();
            CurItemNo = 0;
            return;
        }
    }
    ++CurItemNo;
}

void TVDWordEnumThread::StartItem(int32_t itemNo) {
    TCustomVDData &doc = CurDoc();
    TCustomVDItemInfo &item = *doc.GetItem(itemNo);
    if (!item.IsText() || (!CheckUnchecked && IsSpellChecked(item))) {
        if (!EnterFirstSubDocument(item)) {
            ++CurItemNo;
        }
        return;
    }
    // What the item's words depend on besides the items changes on the user-interface thread
    // without a stop (the style sheet, by any viewer sharing it; the viewer's settings and
    // check), and the painters may be painted there now: all of it is read there.
    Synchronize([this, itemNo] { ReadItem(itemNo); });
    CurTextPos = 0;
    CurItemCheckStarted = true;
}

void TVDWordEnumThread::ReadItem(int32_t itemNo) {
    TCustomVDData &doc = CurDoc();
    TCustomVDItemInfo &item = *doc.GetItem(itemNo);
    CurText = doc.GetItemTextW(itemNo);
    CurStyleNo = item.StyleNo;
    FCheck = FViziVodu->OnSpellingCheck;
    FApostropheInWords = ApostropheInWords;
    TVDStyle *style = doc.GetVDStyle();
    const int32_t styleNo = doc.GetActualStyle(item);
    const bool jump = style && styleNo >= 0 && styleNo < style->GetTextStyles().GetCount() &&
                      style->GetTextStyles().GetItem(styleNo).GetJump();
    const bool skipped =
        (jump && (IsURL(CurText) || IsEmailAddress(CurText))) || doc.IsSymbolCharset(itemNo);
    if (skipped) {
        CurText.clear();
    }
    if ((skipped || !CheckUnchecked) && item.WordPaintList) {
        item.ClearLiveSpellingResult();
    }
}

bool TVDWordEnumThread::IsSeparator(char16_t ch) const {
    return ch == u'\t' || ch == u'&' || Delimiters.find(ch) != rtl::UnicodeString::npos;
}

rtl::UnicodeString TVDWordEnumThread::GetNextWord() {
    const size_t n = CurText.size();
    const TCustomVDItemInfo &item = *CurDoc().GetItem(CurItemNo);
    size_t &pos = CurTextPos;
    for (;;) {
        while (pos < n &&
               (IsSeparator(CurText[pos]) || (FApostropheInWords && IsApostrophe(CurText[pos])))) {
            ++pos;
        }
        if (pos >= n || !CheckUnchecked || !item.IsMisspelled(static_cast<int32_t>(pos) + 1)) {
            break;
        }
        while (pos < n && !IsSeparator(CurText[pos])) {
            ++pos;
        }
    }
    if (pos >= n) {
        CheckUnchecked = false;
        return {};
    }
    const size_t start = pos;
    // An apostrophe between letters belongs to the word even when it is a delimiter.
    while (pos < n) {
        if (FApostropheInWords && IsApostrophe(CurText[pos])) {
            if (pos + 1 == n || IsSeparator(CurText[pos + 1]) || IsApostrophe(CurText[pos + 1])) {
                break;
            }
        } else if (IsSeparator(CurText[pos])) {
            break;
        }
        ++pos;
    }
    WordOffs = static_cast<int32_t>(start) + 1;
    WordLen = static_cast<int32_t>(pos - start);
    return CurText.substr(start, pos - start);
}

// ---- The user-interface thread's side ----

void TVDWordEnumThread::MarkMisspelling() {
    try {
        TCustomVDData &doc = CurDoc();
        if (CurItemNo >= doc.ItemCount() ||
            WordOffs + WordLen - 1 > static_cast<int32_t>(CurText.size())) {
            return;
        }
        doc.GetItem(CurItemNo)->AddMisspelling(WordOffs, WordLen);
        // A note's document is not laid out in the editor: the mark shows where it is drawn.
        auto *formatted = dynamic_cast<TCustomVDFormattedData *>(&doc);
        if (!formatted || formatted->DrawItems.Count() == 0) {
            return;
        }
        int32_t first = 0, last = 0, offs = 0;
        formatted->Item2DrawItem(CurItemNo, WordOffs, first, offs, vddpBetterBelow);
        formatted->Item2DrawItem(CurItemNo, WordOffs + WordLen, last, offs, vddpBetterAbove);
        for (int32_t d = first; d >= 0 && d <= last && d < formatted->DrawItems.Count(); ++d) {
            formatted->InvalidateDrawItem(d, 3, true);
        }
    } catch (const rtl::Exception &) {
        // A mark that cannot be shown now is painted with the next repaint.
    }
}

void TVDWordEnumThread::ClearResults(int32_t itemNo) {
    if (!CurVDData) {
        return;
    }
    TCustomVDData &doc = CurDoc();
    if (itemNo >= 0 && itemNo < doc.ItemCount()) {
        doc.GetItem(itemNo)->ClearLiveSpellingResult();
    }
}

void TVDWordEnumThread::Stop(bool resetNexts, bool ignoreDelayed) {
    if (GetStatus() == wsFinished) {
        return;
    }
    if (resetNexts) {
        HasNext = false;
    }
    if (GetSuspended()) {
        std::lock_guard<std::mutex> guard(FStateLock);
        if (FThreadWorkingStatus == wsWorking) {
            FThreadWorkingStatus = wsStopped;
        }
        return;
    }
    {
        std::unique_lock<std::mutex> lock(FStateLock);
        FThreadWorkingStatus = wsStopRequested;
        FStateChanged.notify_all();
        if (ignoreDelayed || !Delaying) {
            Priority = ui::tpNormal;
            while (FThreadWorkingStatus == wsStopRequested && !GetSuspended()) {
                lock.unlock();
                CheckSynchronize();
                lock.lock();
                FStateChanged.wait_for(lock, std::chrono::milliseconds(1));
            }
            Suspend();
        }
    }
    if (resetNexts) {
        ClearResults(CurItemNo);
    }
    CurItemCheckStarted = false;
    Priority = ui::tpLowest;
}

void TVDWordEnumThread::DoContinueCheck() {
    if (FHolds > 0) {
        FContinueAfterHolds = true;
        return;
    }
    std::lock_guard<std::mutex> guard(FStateLock);
    if (FThreadWorkingStatus == wsFinished) {
        return;
    }
    // A partial reformatting during the change left the items' draw-item numbers to be made as
    // the items are read; the thread's reads would make them beside this thread's. Reading the
    // last item makes them all.
    if (FRootVDData && FRootVDData->ItemCount() > 0) {
        FRootVDData->GetItem(FRootVDData->ItemCount() - 1);
    }
    FThreadWorkingStatus = wsWorking;
    FIdle = false;
    FStateChanged.notify_all();
    Resume();
}

void TVDWordEnumThread::Release(bool stopped) {
    FContinueAfterHolds = FContinueAfterHolds || stopped;
    if (--FHolds == 0 && std::exchange(FContinueAfterHolds, false)) {
        DoContinueCheck();
    }
}

void TVDWordEnumThread::ContinueCheck() {
    ContinueCheckWithoutResuming();
    {
        std::lock_guard<std::mutex> guard(FStateLock);
        Delaying = true;
        EditedWhileDelayed = true;
    }
    DoContinueCheck();
}

void TVDWordEnumThread::ContinueCheckWithoutResuming() {
    // The walk's position changes only while the thread does not read it.
    Stop(false, false);
    ApplyPendingRestart();
}

void TVDWordEnumThread::Finish() {
    if (GetStatus() != wsFinished) {
        Stop(false, true);
    }
    Terminate();
    {
        std::lock_guard<std::mutex> guard(FStateLock);
        FStateChanged.notify_all();
    }
    Resume();
    WaitFor();
}

bool TVDWordEnumThread::HoldForChange() {
    // Working, or idle after the whole document; any other status is a change's hold.
    if (GetStatus() != wsWorking) {
        return false;
    }
    Stop(false, true);
    return true;
}

void TVDWordEnumThread::ContinueAfterChange(TCustomVDData *vdData, int32_t itemNo, bool held) {
    // Working now, the thread was started or let go during the change: it reads the document
    // already and must not be touched; a new walk starts at the first item anyway.
    const int32_t status = GetStatus();
    if (status == wsFinished || status == wsWorking) {
        return;
    }
    LaterSetBackTo(vdData ? vdData->GetSourceVDData() : nullptr, itemNo, 0);
    if (held) {
        ContinueCheckWithoutResuming();
        {
            std::lock_guard<std::mutex> guard(FStateLock);
            FAwaitUserInterface = true;
        }
        DoContinueCheck();
    }
}

// ---- Restarts after edits ----

// The path of (vdData, itemNo) from the root document; false when the document is not (or no
// longer) in the tree.
bool TVDWordEnumThread::PathOf(TCustomVDData *vdData, int32_t itemNo, TPath &path) const {
    path.clear();
    if (!vdData || !FRootVDData) {
        return false;
    }
    path.push_back({itemNo, nullptr});
    TCustomVDData *data = vdData->GetSourceVDData();
    for (size_t depth = 0; depth < MaxDepth; ++depth) {
        if (data == FRootVDData) {
            std::reverse(path.begin(), path.end());
            return true;
        }
        int32_t parentItemNo = -1;
        std::unique_ptr<TVDStoreSubVDData> location;
        TCustomVDData *parent = nullptr;
        if (auto *sub = dynamic_cast<TVDSubData *>(data)) {
            // A note's document answers with the top document; its owner knows where it lies.
            auto *owner = dynamic_cast<TVDLabelItemInfo *>(sub->GetOwner());
            parent = owner ? owner->GetParentVDData() : nullptr;
            if (parent) {
                parent = parent->GetSourceVDData();
                TCustomVDData *holder = parent->GetVDData();
                parentItemNo = (holder ? holder : parent)->GetItemNo(owner);
            }
        } else {
            parent = data->GetAbsoluteParentData();
            if (parent) {
                data->GetParentInfo(parentItemNo, location);
                parent = parent->GetSourceVDData();
            }
        }
        if (!parent || parentItemNo < 0) {
            return false;
        }
        path.push_back({parentItemNo, std::move(location)});
        data = parent;
    }
    return false;
}

TVDWordEnumThread::TPath TVDWordEnumThread::CurrentPath() const {
    TPath path;
    path.reserve(FParents.size() + 1);
    for (const TParentLevel &level : FParents) {
        path.push_back({level.ItemNo, level.Location ? std::shared_ptr<const TVDStoreSubVDData>(
                                                           level.Location->Duplicate())
                                                     : nullptr});
    }
    path.push_back({CurItemNo, nullptr});
    return path;
}

// Negative when a comes before b. An item comes before the contents of its sub-documents.
int32_t TVDWordEnumThread::ComparePaths(const TPath &a, const TPath &b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i].ItemNo != b[i].ItemNo) {
            return a[i].ItemNo < b[i].ItemNo ? -1 : 1;
        }
        const bool aLast = i + 1 == a.size(), bLast = i + 1 == b.size();
        if (aLast || bLast) {
            return aLast == bLast ? 0 : (aLast ? -1 : 1);
        }
        const TVDStoreSubVDData *la = a[i].Location.get(), *lb = b[i].Location.get();
        if (la && lb) {
            if (const int32_t c = la->Compare(*lb); c != 0) {
                return c;
            }
        } else if (la || lb) {
            return la ? 1 : -1;
        }
    }
    return 0;
}

// Goes down from the root to the path's item. Where the tree no longer has a level of the path,
// the walk starts at the containing item, which enters its first sub-document again.
void TVDWordEnumThread::GoTo(const TPath &path) {
    FParents.clear();
    CurVDData = FRootVDData;
    CurItemCheckStarted = false;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        CurItemNo = path[i].ItemNo;
        TCustomVDData &doc = CurDoc();
        if (CurItemNo < 0 || CurItemNo >= doc.ItemCount()) {
            CurItemNo = std::max(CurItemNo, 0);
            return;
        }
        TCustomVDItemInfo &item = *doc.GetItem(CurItemNo);
        std::unique_ptr<TVDStoreSubVDData> state;
        TCustomVDData *sub = FirstSubDocument(item, state);
        if (path[i].Location) {
            while (sub && state && state->Compare(*path[i].Location) != 0) {
                sub = item.GetSubVDData(state, vddNext);
            }
            if (!state) {
                sub = nullptr;
            }
        } else if (state) {
            sub = nullptr;
        }
        if (!sub) {
            return;
        }
        FParents.push_back({CurVDData, CurItemNo, std::move(state)});
        CurVDData = sub->GetSourceVDData();
    }
    CurItemNo = std::max(path.back().ItemNo, 0);
}

void TVDWordEnumThread::LaterSetBackTo(TCustomVDData *vdData, int32_t itemNo, int32_t offs) {
    TPath path;
    if (!PathOf(vdData, itemNo, path)) {
        // A place outside the tree as known: everything after the root's first item may have
        // changed.
        path = {{0, nullptr}};
        offs = 0;
    }
    if (!HasNext || ComparePaths(path, NextPath) < 0 ||
        (ComparePaths(path, NextPath) == 0 && offs < NextOffs)) {
        HasNext = true;
        NextPath = std::move(path);
        NextOffs = offs;
    }
}

void TVDWordEnumThread::ApplyPendingRestart() {
    if (!HasNext) {
        if (FForceSetBack) {
            Reset(FViziVodu);
        }
        FForceSetBack = false;
        return;
    }
    const TPath path = std::move(NextPath);
    const int32_t offs = NextOffs;
    HasNext = false;
    NextPath.clear();
    // A sub-document the thread was inside has left the tree: its position means nothing now.
    const int32_t order = FForceSetBack ? -1 : ComparePaths(path, CurrentPath());
    FForceSetBack = false;
    if (order > 0) {
        return;
    }
    // Down from the root again: a document the walk was in may have left the tree meanwhile.
    GoTo(path);
    if (order == 0) {
        if (!CheckUnchecked) {
            ClearResults(CurItemNo);
        }
        return;
    }
    if (offs > 1 && CurItemNo < CurDoc().ItemCount() && CurDoc().GetItem(CurItemNo)->IsText()) {
        ResumeAtWordOf(offs);
    }
}

// Scanning resumes at the start of the word holding the character before offs, or at offs
// when that character is a separator (the word before it keeps its mark and is not marked again).
void TVDWordEnumThread::ResumeAtWordOf(int32_t offs) {
    CurText = CurDoc().GetItemTextW(CurItemNo);
    size_t pos = std::min(static_cast<size_t>(offs - 1), CurText.size());
    while (pos > 0 && !IsSeparator(CurText[pos - 1])) {
        --pos;
    }
    CurTextPos = pos;
    CurItemCheckStarted = true;
}

void TVDWordEnumThread::SetBackToCurItem(TCustomVDData *vdData, int32_t itemNo) {
    if (!HasModifiedWord) {
        return;
    }
    HasModifiedWord = false;
    TPath path;
    if (!vdData || !PathOf(vdData, itemNo, path) || ComparePaths(path, CurrentPath()) > 0) {
        return;
    }
    TCustomVDData *doc = vdData->GetVDData();
    if (doc && itemNo >= 0 && itemNo < doc->ItemCount()) {
        doc->GetItem(itemNo)->ClearLiveSpellingResult();
    }
    CheckUnchecked = false;
    LaterSetBackTo(vdData, itemNo, 0);
    ApplyPendingRestart();
}

void TVDWordEnumThread::RemoveVDData(TCustomVDData *vdData) {
    if (!vdData) {
        return;
    }
    // Leaving with a document that holds the current one takes the current one along.
    TCustomVDData *source = vdData->GetSourceVDData();
    bool inside = source == CurVDData;
    for (const TParentLevel &level : FParents) {
        inside = inside || level.VDData == source;
    }
    if (inside) {
        FForceSetBack = true;
    }
}

bool TVDWordEnumThread::IsChecked(TCustomVDData *vdData, int32_t itemNo) const {
    TPath path;
    return PathOf(vdData, itemNo, path) && ComparePaths(path, CurrentPath()) <= 0;
}

} // namespace vizivodu
