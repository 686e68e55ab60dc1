// The main document's pagination with footnotes that run on: a note that does not fit below the
// text of its reference's page continues at the bottom of the following pages, above their own
// notes, as word processors continue them; pages of notes alone follow the text while a note
// still runs on.
#include "vizivodu/printing/PtVDData.h"

#include "vizivodu/printing/PtblVD.h"

#include <algorithm>
#include <climits>
#include <deque>

namespace vizivodu {

namespace {

// A note on its way over pages: where its own pagination stands.
struct TRunningNote {
    TVDFootnotePtblVDData *Note = nullptr;
    int32_t I = 0, StartAt = 0, StartY = 0, Y = 0;
    bool Splitting = false;
    bool Done() const { return I >= Note->DrawItems.Count(); }
};

// The notes carried from page to page, in the order of their numbers.
//
// Each page gives the notes carried to it their room first (all but the room of its text's
// next line, so that the text goes on: beside a picture taller than the page they wait); a note
// that still does not end there fills that room and keeps the notes behind it waiting. A page's own
// notes follow below; those that do not fit below its text (its first line, which a page always
// keeps, with notes taller than the rest of the page) run on from there, a note that has not even
// the room of its first line beginning on a later page. Every page takes at least a line of text or
// of a note, so the flow ends.
class TFootnoteFlow {
public:
    explicit TFootnoteFlow(TCustomMainPtblVDData &main)
        : FMain(main), FControl(main.GetPrintableControl()) {}

    bool Empty() const { return FCarried.empty(); }
    // The carried notes' pieces on page pageNo (being filled, its text still to come) within
    // room; force: at least a line of the first. Answers the room they take, their separator's
    // included.
    int32_t Carry(int32_t pageNo, int32_t room, bool force);
    // After page pageNo's text: its own notes that do not fit below it run on; the pieces are
    // placed.
    void Finish(int32_t pageNo);

private:
    // The next piece of a note within room; false when not even its next line fits (unless
    // forced).
    bool Piece(TRunningNote &running, int32_t room, bool force, TVDFootnotePart &part);

    TCustomMainPtblVDData &FMain;
    TCustomPrintableVD &FControl;
    std::deque<TRunningNote> FCarried;
};

bool TFootnoteFlow::Piece(TRunningNote &running, int32_t room, bool force, TVDFootnotePart &part) {
    TVDFootnotePtblVDData &note = *running.Note;
    part = TVDFootnotePart{.Note = &note};
    const int32_t count = note.DrawItems.Count();
    if (note.GetPagesCount() == 0 && (note.DocumentHeight <= room || count == 0)) {
        part.Height = note.DocumentHeight;
        running.I = count;
        return true;
    }
    if (!force && note.LineRoomAt(running.I) > room) {
        return false;
    }
    int32_t maxHeight = std::max(room, 1);
    TVDFootnoteListPtr none;
    note.FormatNextPage(running.I, running.StartAt, running.StartY, running.Y, running.Splitting,
                        maxHeight, none, false);
    // The call ends the page it filled and, unless the note is done, begins the next.
    part.PageNo = running.Done() ? note.GetPagesCount() : note.GetPagesCount() - 1;
    part.Height = note.Pages->Items(part.PageNo - 1).DocumentHeight;
    return true;
}

int32_t TFootnoteFlow::Carry(int32_t pageNo, int32_t room, bool force) {
    std::vector<TVDFootnotePart> &parts = FMain.Pages->Items(pageNo - 1).FootnoteParts;
    const int32_t separator = FControl.GetNoteSeparatorHeight();
    int32_t left = room - separator;
    while (!FCarried.empty()) {
        TRunningNote &running = FCarried.front();
        TVDFootnotePart part;
        if (!Piece(running, left, force && parts.empty(), part)) {
            break;
        }
        part.Carried = true;
        parts.push_back(part);
        left -= part.Height;
        if (!running.Done()) {
            break;
        }
        FCarried.pop_front();
    }
    return parts.empty() ? 0 : room - left;
}

void TFootnoteFlow::Finish(int32_t pageNo) {
    TVDPageInfo &page = FMain.Pages->Items(pageNo - 1);
    std::vector<TVDFootnotePart> &parts = page.FootnoteParts;
    const TVDFootnoteRefList *own = page.FootnoteVDDataList.get();
    int32_t room = FMain.GetPageHeight() - FMain.GetTmpMForPage(pageNo).Bottom -
                   FMain.TextBottomOnPage(pageNo) - FControl.GetNoteSeparatorHeight();
    int32_t ownHeight = 0;
    for (const TVDFootnotePart &part : parts) {
        if (part.Carried) {
            room -= part.Height;
        } else {
            ownHeight += part.Height;
        }
    }
    if (own && (ownHeight > room || !FCarried.empty())) {
        std::erase_if(parts, [](const TVDFootnotePart &part) { return !part.Carried; });
        for (TVDFootnotePtblVDData *note : *own) {
            TRunningNote running{.Note = note};
            TVDFootnotePart part;
            // Notes keep their order: none begins before the ones carried ahead of it end.
            if (FCarried.empty() && Piece(running, room, false, part)) {
                parts.push_back(part);
                room -= part.Height;
            }
            if (!running.Done()) {
                FCarried.push_back(running);
            }
        }
    }
    FControl.PlaceFootnoteParts(pageNo);
}

} // namespace

int32_t TCustomMainPtblVDData::FormatPages() {
    Pages->Clear();
    if (DrawItems.Count() == 0) {
        return 0;
    }
    DoFormatting(0, vdpsProceeding);
    const TVDPaginationPass pass;
    int32_t i = 0, startAt = 0, startY = 0, y = 0, maxHeight = 0;
    bool splitting = false;
    TFootnoteFlow flow(*this);
    while (i < DrawItems.Count()) {
        TVDFootnoteListPtr footnotes;
        // The page being filled: the last one begun.
        const int32_t pageNo = std::max(Pages->Count(), 1);
        maxHeight = GetContentHeightForPage(pageNo) - TmpTMPix - TmpBMPix;
        if (!flow.Empty()) {
            // A table that goes on across the page keeps half of it.
            const bool table = splitting || DrawItems[i]->IsMultiPage();
            const int32_t text = table ? maxHeight / 2 : LineRoomAt(i);
            maxHeight -= flow.Carry(pageNo, maxHeight - text, false);
        }
        FormatNextPage(i, startAt, startY, y, splitting, maxHeight, footnotes, true);
        flow.Finish(pageNo);
    }
    // Pages of notes alone: the text ends at their top (where endnotes begin).
    while (!flow.Empty()) {
        Pages->Add().StartDrawItemNo = DrawItems.Count();
        const int32_t pageNo = Pages->Count();
        flow.Carry(pageNo, GetContentHeightForPage(pageNo) - TmpTMPix - TmpBMPix, true);
        flow.Finish(pageNo);
        SetEndAt(0);
        DoFormatting(pageNo, vdpsProceeding);
    }
    return Pages->Count();
}

int32_t TCustomMainPtblVDData::TextTopOnPage(int32_t pageNo) {
    return GetTmpMForPage(pageNo).Top + TmpTMPix + (pageNo == 1 ? GetStartAt() : 0);
}

int32_t TCustomMainPtblVDData::TextBottomOnPage(int32_t pageNo) {
    const int32_t height =
        pageNo >= 1 && pageNo <= GetPagesCount() ? Pages->Items(pageNo - 1).DocumentHeight : 0;
    return TextTopOnPage(pageNo) + height;
}

int32_t TCustomMainPtblVDData::FootnotesTopOnPage(int32_t pageNo) {
    if (pageNo >= 1 && pageNo <= GetPagesCount()) {
        const std::vector<TVDFootnotePart> &parts = Pages->Items(pageNo - 1).FootnoteParts;
        if (!parts.empty()) {
            return parts.front().Top;
        }
    }
    return GetPageHeight() - GetTmpMForPage(pageNo).Bottom;
}

} // namespace vizivodu
