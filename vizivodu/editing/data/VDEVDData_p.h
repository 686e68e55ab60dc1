// Helpers that the editable document's units and its undo records share and nothing outside
// them uses.
#pragma once

#include "vizivodu/document/CVDData.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vizivodu {

class TVDEditVDData;
class TVDUndoInfo;

namespace detail {

// An edit that leaves every item hidden leaves the caret no place: the formatting would add an
// empty visible item outside the undo lists, which undoing the edit would leave behind. The edit
// adds it among its own records instead, at the document's end. True when it did.
bool KeepAVisibleItem(TVDEditVDData &doc);

// Whether paragraph sections of these minimum widths before and after an edit change the
// document's width: then the whole document is formatted again.
bool WidthChangeNeedsFullFormat(const TVDEditVDData &doc, int32_t before, int32_t after);

// The minimum width of the paragraph sections from first's to last's and of those after them
// whose paragraph they may give, up to the first of a shown paragraph start, or through its
// paragraph when a hidden run before it gives it. A hidden run before a section gives it its
// paragraph, and the lines after a line break take their first line's: hiding, showing, adding
// or removing items, or joining or splitting their paragraphs, may move the indents of each of
// them.
int32_t WidthOfSectionsReached(TVDEditVDData &doc, int32_t first, int32_t last);

// The draw items as an edit takes the range it lays out again once its items are in: the items
// it puts in have none, and those after them keep their old numbers. An application's handler of
// the edit's notices that laid the document out meanwhile made new draw items (the last one
// names another item): the range names other items then, and only a whole layout is sound.
class TLayoutBeforeEdit {
public:
    explicit TLayoutBeforeEdit(const TVDEditVDData &doc);
    // lastItemNo: the item the last draw item names unless the document was laid out since.
    TLayoutBeforeEdit(const TVDEditVDData &doc, int32_t lastItemNo);
    bool LaidOutSince(const TVDEditVDData &doc) const;

private:
    int32_t FDrawItems;
    int32_t FLastItemNo;
};
// Reformat_ over the range, or the whole layout when a handler laid the document out since
// before was taken; true when the whole document was laid out.
bool ReformatAfterEdit(TVDEditVDData &doc, const TLayoutBeforeEdit &before, bool fullFormat,
                       int32_t startDrawItem, int32_t endDrawItem, int32_t itemsAdded);

// Runs notify, which raises item actions of an edit under way (the text's change, an item
// going in, out or to the undo list). An edit, undo or redo the application's handler asks for
// there would come between the edit's steps, whose item numbers it moves, and into its group:
// it is refused, as during an undo run. Raises EVDDocumentCleared when the handler cleared the
// document (or closed the cell whose items it held) or deleted items of it: the items the edit
// reckoned on may be gone, and those left have other numbers.
// record, when given, adds the edit's undo record once the notice let the edit go on: made
// before it, a record of a change never made went with the cell's list into the main editor's.
// It runs inside the notice's run, so a list the handler emptied takes nothing.
void NotifyMidEdit(TVDEditVDData &doc, const std::function<void()> &notify,
                   const std::function<void()> &record = nullptr);
// The items first .. last, from the last down, begin their move to the undo list record info:
// each one's MovingToUndoList (its own upkeep, which takes it out of the lists of markers,
// sequences and fields, then its notice) runs through NotifyMidEdit, while every one still
// stands in the document. When a handler there takes items and so ends the edit, the items
// begun that still stand go back to their lists, as an undo brings them back: the edit leaves a
// whole document.
void ItemsTowardUndoList(TVDEditVDData &doc, int32_t first, int32_t last, TVDUndoInfo *info);
// Those of items (whose move to the undo list began) that still stand in doc go back to their
// lists.
void BackToListsIfStanding(TVDEditVDData &doc, const std::vector<TCustomVDItemInfo *> &items);
// Raises EVDDocumentCleared when items left the document since ItemsTakenCount() answered taken:
// an application's handler run meanwhile cleared it or deleted items of it.
void StopIfItemsTakenSince(const TVDEditVDData &doc, uint32_t taken);
// The notice of an item's new text, as NotifyMidEdit runs it.
void TextModifyingMidEdit(TVDEditVDData &doc, TCustomVDItemInfo &item, TVDRawByteString &text,
                          const std::function<void()> &record = nullptr);

} // namespace detail

} // namespace vizivodu
