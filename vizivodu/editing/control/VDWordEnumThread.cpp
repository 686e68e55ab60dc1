// The live-spelling thread: its walk over the words, the stop-and-continue protocol with the
// editor, and the restarts after edits.
#include "vizivodu/editing/control/VDWordEnumThread.h"

#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/formats/common/VDFuncs_URL.h"
#include "vizivodu/styles/VDStyle.h"

#include <chrono>

namespace vizivodu {

// While true, GetNextWord keeps an apostrophe that stands inside a word and skips leading ones.
// While false, an apostrophe gets no special treatment and ends a word only if Delimiters holds
// it.
bool ApostropheInWords = true;

namespace {

// Serves both as the quiet time DelayStep sleeps and as the longest wait of a stopped thread
// before Execute looks at its state again.
constexpr uint32_t TypingPauseMs = 50;

bool IsApostrophe(char16_t ch) {
    return ch == u'\'' || ch == 0x2019;
}

// Step sets this bit once an item's text is used up, and StartItem passes over items that have it.
bool IsSpellChecked(const TCustomVDItemInfo &item) {
    return (item.ItemState & (1u << vdisSpellChecked)) != 0;
}

} // namespace

TVDWordEnumThread::TVDWordEnumThread() : ui::TThread(true) {
    Priority = ui::tpLowest;
}

// The thread runs on this object's members, so it must be joined before they go.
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

// Puts the walk back to the first item with no restart pending (NextItemNo is -1). It writes the
// walk's state without the lock, so the thread must not be stepping meanwhile. With a null control
// CurVDData is null too, and Execute takes no steps.
void TVDWordEnumThread::Reset(TCustomViziVoduEdit *viziVodu) {
    FViziVodu = viziVodu;
    CurVDData = viziVodu ? &viziVodu->GetEditVDData() : nullptr;
    Delimiters = CurVDData ? CurVDData->GetDelimiters() : rtl::UnicodeString();
    CurItemNo = 0;
    CurItemCheckStarted = false;
    FForceSetBack = false;
    CheckUnchecked = false;
    HasModifiedWord = false;
    NextItemNo = -1;
    NextOffs = 0;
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
            // A stop is answered only here, between two steps, when the thread is not using any
            // item. Stop waits for this change of status.
            if (FThreadWorkingStatus == wsStopRequested) {
                FThreadWorkingStatus = wsStopped;
                FStateChanged.notify_all();
            }
            if (FThreadWorkingStatus != wsWorking) {
                FStateChanged.wait_for(lock, std::chrono::milliseconds(TypingPauseMs));
                continue;
            }
            // Step calls the spelling handler and Synchronize. With the lock still held, the
            // user-interface thread could block on it in Stop while this thread waits for that
            // same thread.
            lock.unlock();
            if (FViziVodu && CurVDData) {
                Step();
            }
        }
    } catch (const rtl::Exception &) {
        // A failing spelling check ends live spelling; the editor sees the thread finished.
    }
    // Reached by termination and by an exception alike. The notification also frees a Stop that is
    // still waiting for its answer.
    std::lock_guard<std::mutex> guard(FStateLock);
    FThreadWorkingStatus = wsFinished;
    CurText.clear();
    FStateChanged.notify_all();
}

// While the user types, the thread waits until 50 ms pass without an edit.
bool TVDWordEnumThread::DelayStep() {
    {
        std::lock_guard<std::mutex> guard(FStateLock);
        if (!Delaying) {
            return false;
        }
        // Cleared before the sleep so that ContinueCheck can set it again during it. With edits at
        // 0 and 30 ms, the pass ending at 50 ms finds the flag set and keeps the delay, and the
        // next one ends it at about 100 ms.
        EditedWhileDelayed = false;
    }
    Sleep(TypingPauseMs);
    std::lock_guard<std::mutex> guard(FStateLock);
    if (!EditedWhileDelayed) {
        Delaying = false;
    }
    return true;
}

// Does one small piece of work: opens an item, checks one word or closes an item. A stop request
// therefore waits for one piece at most.
void TVDWordEnumThread::Step() {
    if (CurItemNo >= CurVDData->ItemCount()) {
        EndOfDocument();
        return;
    }
    if (!CurItemCheckStarted) {
        StartItem(CurItemNo);
        return;
    }
    const rtl::UnicodeString word = GetNextWord();
    TCustomVDItemInfo &item = *CurVDData->GetItem(CurItemNo);
    // No word left closes the item. A skipped item has an empty CurText, so it comes here at once
    // and is marked as checked too.
    if (word.empty()) {
        item.ItemState |= static_cast<uint8_t>(1u << vdisSpellChecked);
        ++CurItemNo;
        CurItemCheckStarted = false;
        return;
    }
    bool misspelled = false;
    // The handler runs on this thread, not on the user-interface thread. Without a handler nothing
    // is marked.
    if (FViziVodu->OnSpellingCheck) {
        FViziVodu->OnSpellingCheck(FViziVodu, word, item.StyleNo, misspelled);
    }
    if (misspelled) {
        Synchronize([this] { MarkMisspelling(); });
    }
}

void TVDWordEnumThread::EndOfDocument() {
    // Lets pending user-interface work run before the thread waits for edits.
    Synchronize([] {});
    std::lock_guard<std::mutex> guard(FStateLock);
    // An edit may have asked for a stop during the Synchronize above. The thread then stays awake
    // so that Execute can answer the request.
    if (FThreadWorkingStatus == wsWorking && !Terminated()) {
        FIdle = true;
        Suspend();
    }
}

void TVDWordEnumThread::StartItem(int32_t itemNo) {
    TCustomVDItemInfo &item = *CurVDData->GetItem(itemNo);
    if (!item.IsText() || (!CheckUnchecked && IsSpellChecked(item))) {
        ++CurItemNo;
        return;
    }
    CurText = CurVDData->GetItemTextW(itemNo);
    TVDStyle *style = CurVDData->GetVDStyle();
    const int32_t styleNo = CurVDData->GetActualStyle(item);
    const bool jump = style && styleNo >= 0 && styleNo < style->GetTextStyles().GetCount() &&
                      style->GetTextStyles().GetItem(styleNo).GetJump();
    // A hyperlink is skipped only when its text is an address. One reading as ordinary words is
    // checked like other text.
    const bool skipped =
        (jump && (IsURL(CurText) || IsEmailAddress(CurText))) || CurVDData->IsSymbolCharset(itemNo);
    if (skipped) {
        CurText.clear();
    }
    // Painters change only on the user-interface thread, which may be painting them now.
    if ((skipped || !CheckUnchecked) && item.WordPaintList) {
        Synchronize([this, itemNo] { ClearResults(itemNo); });
    }
    CurTextPos = 0;
    CurItemCheckStarted = true;
}

bool TVDWordEnumThread::IsSeparator(char16_t ch) const {
    return ch == u'\t' || ch == u'&' || Delimiters.find(ch) != rtl::UnicodeString::npos;
}

// Returns the next word from CurTextPos on and leaves the position behind it, or returns empty at
// the end. With a space as delimiter, "it's 'ok'" gives "it's" (WordOffs 1, WordLen 4), then "ok"
// (WordOffs 7, WordLen 2).
rtl::UnicodeString TVDWordEnumThread::GetNextWord() {
    const size_t n = CurText.size();
    const TCustomVDItemInfo &item = *CurVDData->GetItem(CurItemNo);
    size_t &pos = CurTextPos;
    for (;;) {
        while (pos < n &&
               (IsSeparator(CurText[pos]) || (ApostropheInWords && IsApostrophe(CurText[pos])))) {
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
        // CheckUnchecked holds for the rest of one item only, and the following items are scanned
        // normally.
        CheckUnchecked = false;
        return {};
    }
    const size_t start = pos;
    // An apostrophe between letters belongs to the word even when it is a delimiter.
    while (pos < n) {
        if (ApostropheInWords && IsApostrophe(CurText[pos])) {
            // An apostrophe that no letter follows closes the word, so "dogs'" yields "dogs".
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
        if (CurItemNo >= CurVDData->ItemCount() ||
            WordOffs + WordLen - 1 > static_cast<int32_t>(CurText.size())) {
            return;
        }
        CurVDData->GetItem(CurItemNo)->AddMisspelling(WordOffs, WordLen);
        if (CurVDData->DrawItems.Count() == 0) {
            return;
        }
        int32_t first = 0, last = 0, offs = 0;
        // A word broken across lines lies in several draw items, so all from its first to its last
        // are repainted.
        CurVDData->Item2DrawItem(CurItemNo, WordOffs, first, offs, vddpBetterBelow);
        CurVDData->Item2DrawItem(CurItemNo, WordOffs + WordLen, last, offs, vddpBetterAbove);
        for (int32_t d = first; d >= 0 && d <= last && d < CurVDData->DrawItems.Count(); ++d) {
            CurVDData->InvalidateDrawItem(d, 3, true);
        }
    } catch (const rtl::Exception &) {
        // A mark that cannot be shown now is painted with the next repaint.
    }
}

void TVDWordEnumThread::ClearResults(int32_t itemNo) {
    if (CurVDData && itemNo >= 0 && itemNo < CurVDData->ItemCount()) {
        CurVDData->GetItem(itemNo)->ClearLiveSpellingResult();
    }
}

// On return the thread does not step until DoContinueCheck. The parameter resetNexts also drops a
// pending restart and the current item's marks. Without ignoreDelayed, a thread in its typing
// delay is not waited for, since it answers the request before its next step.
void TVDWordEnumThread::Stop(bool resetNexts, bool ignoreDelayed) {
    if (GetStatus() == wsFinished) {
        return;
    }
    if (resetNexts) {
        NextItemNo = -1;
    }
    if (GetSuspended()) {
        return;
    }
    {
        std::unique_lock<std::mutex> lock(FStateLock);
        FThreadWorkingStatus = wsStopRequested;
        if (ignoreDelayed || !Delaying) {
            Priority = ui::tpNormal;
            while (FThreadWorkingStatus == wsStopRequested && !GetSuspended()) {
                lock.unlock();
                // The thread may itself be waiting in Synchronize for this one. Without serving
                // its calls here, both would wait forever.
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
    // The item's text may change while the walk is stopped, so it has to be read again.
    CurItemCheckStarted = false;
    Priority = ui::tpLowest;
}

void TVDWordEnumThread::DoContinueCheck() {
    std::lock_guard<std::mutex> guard(FStateLock);
    if (FThreadWorkingStatus == wsFinished) {
        return;
    }
    FThreadWorkingStatus = wsWorking;
    FIdle = false;
    FStateChanged.notify_all();
    Resume();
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
    // Terminate comes before Resume, so the woken thread finds itself terminated and leaves its
    // loop.
    Terminate();
    Resume();
    WaitFor();
}

// ---- Restarts after edits ----

void TVDWordEnumThread::LaterSetBackTo(TCustomVDData *vdData, int32_t itemNo, int32_t offs) {
    if (vdData != CurVDData) {
        return;
    }
    // Keeps the earliest place asked for: with item 5, offset 10 pending, item 5, offset 3
    // replaces it and item 7 does not.
    if (NextItemNo < 0 || itemNo < NextItemNo || (itemNo == NextItemNo && offs < NextOffs)) {
        NextItemNo = itemNo;
        NextOffs = offs;
    }
}

void TVDWordEnumThread::ApplyPendingRestart() {
    if (NextItemNo < 0) {
        if (FForceSetBack) {
            Reset(FViziVodu);
        }
        FForceSetBack = false;
        return;
    }
    const int32_t itemNo = NextItemNo, offs = NextOffs;
    NextItemNo = -1;
    // The walk has yet to reach a later item, so going there now would leave the items between
    // unchecked.
    if (!FForceSetBack && itemNo > CurItemNo) {
        return;
    }
    FForceSetBack = false;
    if (itemNo == CurItemNo && !CheckUnchecked) {
        ClearResults(itemNo);
    }
    CurItemNo = itemNo;
    CurItemCheckStarted = false;
    if (offs > 1 && itemNo < CurVDData->ItemCount() && CurVDData->GetItem(itemNo)->IsText()) {
        ResumeAtWordOf(offs);
    }
}

// Scanning resumes at the start of the word holding the character before offs.
void TVDWordEnumThread::ResumeAtWordOf(int32_t offs) {
    CurText = CurVDData->GetItemTextW(CurItemNo);
    // With offs 7 in "one two three" the position starts at 6, steps back to 5 and stops at 4, the
    // start of "two". An offs beyond the text is cut to its end.
    size_t pos = std::min(static_cast<size_t>(offs - 1), CurText.size());
    if (pos > 0) {
        --pos;
    }
    while (pos > 0 && !IsSeparator(CurText[pos - 1])) {
        --pos;
    }
    CurTextPos = pos;
    // Marked as started so that Step does not call StartItem, which would put the position back to
    // 0.
    CurItemCheckStarted = true;
}

void TVDWordEnumThread::SetBackToCurItem(TCustomVDData *vdData, int32_t itemNo) {
    if (!HasModifiedWord) {
        return;
    }
    HasModifiedWord = false;
    if (vdData != CurVDData || itemNo > CurItemNo) {
        return;
    }
    ClearResults(itemNo);
    CheckUnchecked = false;
    LaterSetBackTo(vdData, itemNo, 0);
    ApplyPendingRestart();
}

void TVDWordEnumThread::RemoveVDData(TCustomVDData *vdData) {
    if (vdData == CurVDData) {
        FForceSetBack = true;
    }
}

bool TVDWordEnumThread::IsChecked(TCustomVDData *vdData, int32_t itemNo) const {
    // The item being walked does not count as checked yet.
    return vdData == CurVDData && itemNo < CurItemNo;
}

} // namespace vizivodu
