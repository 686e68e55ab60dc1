// Linear character positions over a viewer's document tree.
#include "vizivodu/viewer/VDLinear.h"

#include "vizivodu/document/VDItem.h"
#include "vizivodu/layout/formatting/CVDFData.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/ViziVodu.h"

#include <algorithm>
#include <vector>

namespace vizivodu {

// Flattens a document tree into one run of UTF-16 characters and converts positions both ways.
// AppendItemText fixes the layout; GetItemLinearLength, the position walks and VisitItemObjects
// have to count just as it writes, or positions and text drift apart. ViziVoduToLinear and
// ItemToLinear call each other down the tree and add to pos until the target document is met,
// while LinearToViziVodu uses pos up item by item. Sub-documents are reached through SubDocuments
// in both directions. The line break of the root's first item has no linear position, so the
// functions that start at the root take it off.
int32_t LinearLineBreakLength = 1;
char16_t LinearObjectChar = u' ';

namespace {

// The documents that hold the sub-documents' items: an open cell's are in its editor's document
// (the cell lends them), which stands in its place, so that the text and its positions stay
// where they are while the cell is open.
std::vector<TCustomVDData *> SubDocuments(TCustomVDItemInfo &item) {
    std::vector<TCustomVDData *> subs;
    if (item.IsText()) {
        return subs;
    }
    // Carries the place in the enumeration from the vddFirst call to the vddNext calls, so it has
    // to live through the whole loop.
    std::unique_ptr<TVDStoreSubVDData> state;
    for (TCustomVDData *sub = item.GetSubVDData(state, vddFirst); sub;
         sub = item.GetSubVDData(state, vddNext)) {
        subs.push_back(sub->GetVDData());
    }
    return subs;
}

// A length other than 1 writes two characters, while the counting code adds LinearLineBreakLength
// itself, so text and positions agree for the values 1 and 2 alone.
rtl::UnicodeString LineBreak() {
    return LinearLineBreakLength == 1 ? u"\r" : u"\r\n";
}

// Counts UTF-16 units of the converted text, which is what AppendItemText adds, and not the bytes
// of an 8-bit item.
int32_t TextLength(TCustomVDData &vdData, int32_t itemNo) {
    return static_cast<int32_t>(vdData.GetItemTextW(itemNo).size());
}

void AppendDocText(TCustomVDData &vdData, rtl::UnicodeString &out);

// With a break length of 1, an item that starts a line and holds two sub-documents "ab" and "cd",
// both starting a line, comes out as "\r\rab\rcd\r": its own break, the two documents with theirs,
// and the closing break.
void AppendItemText(TCustomVDData &vdData, int32_t itemNo, rtl::UnicodeString &out) {
    TCustomVDItemInfo &item = *vdData.GetItem(itemNo);
    if (vdData.IsFromNewLine(itemNo)) {
        out += LineBreak();
    }
    if (item.IsText()) {
        out += vdData.GetItemTextW(itemNo);
        return;
    }
    // A tab is as long as an object without sub-documents but is written as itself, so it is
    // settled before the sub-documents are asked for.
    if (item.StyleNo == StyleNoTab) {
        out += u'\t';
        return;
    }
    const std::vector<TCustomVDData *> subs = SubDocuments(item);
    if (subs.empty()) {
        out += LinearObjectChar;
        return;
    }
    for (TCustomVDData *sub : subs) {
        AppendDocText(*sub, out);
    }
    // The closing break keeps the place behind the item apart from the end of its last
    // sub-document.
    out += LineBreak();
}

void AppendDocText(TCustomVDData &vdData, rtl::UnicodeString &out) {
    for (int32_t i = 0; i < vdData.ItemCount(); ++i) {
        AppendItemText(vdData, i, out);
    }
}

// Null when nothing is chosen or when the innermost chosen data is not a formatted document.
TCustomVDFormattedData *ChosenDocument(TCustomViziVodu &viziVodu) {
    return dynamic_cast<TCustomVDFormattedData *>(viziVodu.GetVDData().GetTopLevelChosenVDData());
}

} // namespace

// Adds up what AppendItemText writes without building the text. An item with sub-documents "ab"
// and "cd", everything starting a line, gives 1 + 3 + 3 + 1 = 8 with a break length of 1.
int32_t GetItemLinearLength(TCustomVDData &vdData, int32_t itemNo) {
    TCustomVDItemInfo &item = *vdData.GetItem(itemNo);
    const int32_t lineBreak = vdData.IsFromNewLine(itemNo) ? LinearLineBreakLength : 0;
    if (item.IsText()) {
        return lineBreak + TextLength(vdData, itemNo);
    }
    const std::vector<TCustomVDData *> subs = SubDocuments(item);
    if (subs.empty()) {
        return lineBreak + 1;
    }
    int32_t length = lineBreak + LinearLineBreakLength;
    for (TCustomVDData *sub : subs) {
        length += GetDocLinearLength(*sub);
    }
    return length;
}

int32_t GetDocLinearLength(TCustomVDData &vdData) {
    int32_t length = 0;
    for (int32_t i = 0; i < vdData.ItemCount(); ++i) {
        length += GetItemLinearLength(vdData, i);
    }
    return length;
}

// A search that fails leaves the full length of what it passed in pos, so when the target is met
// pos already holds everything in front of it. The caller has to set pos before the call, since it
// is only added to.
bool ViziVoduToLinear(TCustomViziVodu &viziVodu, TCustomVDData &vdData, TCustomVDData *targetVDData,
                      int32_t &pos, int32_t itemOffs, int32_t itemNo) {
    if (&vdData == targetVDData) {
        // An itemNo past the end counts the items there are and so gives the end of the document;
        // a negative one adds nothing and gives its start.
        for (int32_t i = 0; i < itemNo && i < vdData.ItemCount(); ++i) {
            pos += GetItemLinearLength(vdData, i);
        }
        if (itemNo < 0 || itemNo >= vdData.ItemCount()) {
            return true;
        }
        const int32_t lineBreak = vdData.IsFromNewLine(itemNo) ? LinearLineBreakLength : 0;
        if (vdData.GetItem(itemNo)->IsText()) {
            // Text offsets count from 1: after a line break of 1, offset 3 adds 1 + 3 - 1 = 3, the
            // place behind two characters.
            pos += lineBreak + ItemOffsToLinear(vdData, itemNo, itemOffs) - 1;
        } else {
            // An object has two places: offset 0 is behind its line break and in front of it, a
            // greater offset is behind its whole content and closing break.
            pos += itemOffs > 0 ? GetItemLinearLength(vdData, itemNo) : lineBreak;
        }
        return true;
    }
    for (int32_t i = 0; i < vdData.ItemCount(); ++i) {
        if (ItemToLinear(viziVodu, vdData, i, targetVDData, pos, itemOffs, itemNo)) {
            return true;
        }
    }
    return false;
}

// When the target is not found, the steps here add up to the same sum as GetItemLinearLength; a
// change to one has to be made in the other.
bool ItemToLinear(TCustomViziVodu &viziVodu, TCustomVDData &vdData, int32_t parentItemNo,
                  TCustomVDData *targetVDData, int32_t &pos, int32_t itemOffs, int32_t itemNo) {
    const std::vector<TCustomVDData *> subs = SubDocuments(*vdData.GetItem(parentItemNo));
    if (subs.empty()) {
        pos += GetItemLinearLength(vdData, parentItemNo);
        return false;
    }
    if (vdData.IsFromNewLine(parentItemNo)) {
        pos += LinearLineBreakLength;
    }
    for (TCustomVDData *sub : subs) {
        if (ViziVoduToLinear(viziVodu, *sub, targetVDData, pos, itemOffs, itemNo)) {
            return true;
        }
    }
    pos += LinearLineBreakLength;
    return false;
}

// Takes "xy" followed by an item with the sub-document "ab", all starting lines, and pos 5 with a
// break length of 1: the text uses 2, the second item's break 1, the sub-document's break 1, and
// the 1 left gives offset 2, between a and b. When nothing is found, pos is left reduced by what
// was passed.
bool LinearToViziVodu(TCustomViziVodu &viziVodu, TCustomVDData &vdData, int32_t &pos,
                      int32_t &itemOffs, int32_t &itemNo, TCustomVDData *&resultVDData,
                      int32_t firstItemNo) {
    for (int32_t i = std::max(firstItemNo, 0); i < vdData.ItemCount(); ++i) {
        TCustomVDItemInfo &item = *vdData.GetItem(i);
        const bool newLine = vdData.IsFromNewLine(i);
        const std::vector<TCustomVDData *> subs = SubDocuments(item);
        if (!subs.empty()) {
            // The break of item 0 is not taken here: in a sub-document the calling level has
            // already done it, and in the root it has no position.
            if (i > 0 && newLine) {
                pos -= LinearLineBreakLength;
            }
            if (pos == 0) {
                resultVDData = &vdData;
                itemNo = i;
                itemOffs = 0;
                return true;
            }
            for (TCustomVDData *sub : subs) {
                // Stands for the line break of the sub-document's first item, which the nested
                // call leaves out of its own count.
                pos -= LinearLineBreakLength;
                if (LinearToViziVodu(viziVodu, *sub, pos, itemOffs, itemNo, resultVDData)) {
                    return true;
                }
            }
            pos -= LinearLineBreakLength;
            if (pos == 0) {
                resultVDData = &vdData;
                itemNo = i;
                itemOffs = 1;
                return true;
            }
            continue;
        }
        int32_t length = GetItemLinearLength(vdData, i);
        if (i == 0 && newLine) {
            length -= LinearLineBreakLength;
        }
        // An equal length stays here, so a position on the border of two items is the end of the
        // earlier one.
        if (length < pos) {
            pos -= length;
            continue;
        }
        if (i > 0 && newLine) {
            pos -= LinearLineBreakLength;
        }
        resultVDData = &vdData;
        itemNo = i;
        itemOffs = item.IsText() ? LinearToItemOffs(vdData, i, pos) + 1 : pos;
        // With a two-character break, a position between its characters leaves pos at -1; the
        // clamp moves it to the start of the item.
        itemOffs = std::clamp(itemOffs, vdData.GetOffsBeforeItem(i), vdData.GetOffsAfterItem(i));
        return true;
    }
    return false;
}

// Both ends are measured from the root and kept in their order: a selection dragged back from 5 to
// 2 gives start 5 and length -3.
void GetLinearSelection(TCustomViziVodu &viziVodu, int32_t &selStart, int32_t &selLength) {
    selStart = selLength = 0;
    TCustomVDFormattedData *chosen = ChosenDocument(viziVodu);
    if (!chosen || chosen->FSelStartNo < 0 || chosen->FSelEndNo < 0) {
        return;
    }
    int32_t s = 0, so = 0, e = 0, eo = 0;
    chosen->GetSelectionBounds(s, so, e, eo, false);
    int32_t first = 0, second = 0;
    ViziVoduToLinear(viziVodu, viziVodu.GetVDData(), chosen, first, so, s);
    ViziVoduToLinear(viziVodu, viziVodu.GetVDData(), chosen, second, eo, e);
    // ViziVoduToLinear counted the break of the root's first item, which linear positions leave
    // out.
    selStart = first - LinearLineBreakLength;
    selLength = (second - LinearLineBreakLength) - selStart;
}

void SetLinearSelection(TCustomViziVodu &viziVodu, int32_t selStart, int32_t selLength) {
    // Copies, because LinearToViziVodu uses up the position it is given; both ends are counted
    // from the root.
    int32_t pos1 = selStart, pos2 = selStart + selLength;
    int32_t offs1 = 0, offs2 = 0, no1 = -1, no2 = -1;
    TCustomVDData *data1 = nullptr, *data2 = nullptr;
    if (LinearToViziVodu(viziVodu, viziVodu.GetVDData(), pos1, offs1, no1, data1) &&
        LinearToViziVodu(viziVodu, viziVodu.GetVDData(), pos2, offs2, no2, data2)) {
        SelectPositions(data1, no1, offs1, data2, no2, offs2);
    }
}

void SelectPositions(TCustomVDData *data1, int32_t no1, int32_t offs1, TCustomVDData *data2,
                     int32_t no2, int32_t offs2) {
    if (!data1 || data1 != data2) {
        return;
    }
    // A cell opens itself for editing, so that the selection is the chosen one.
    auto *data = dynamic_cast<TCustomVDFormattedData *>(data1->Edit());
    if (!data) {
        return;
    }
    data->SetSelectionBounds(no1, offs1, no2, offs2);
    data->Invalidate();
}

// Builds the text of the whole tree and cuts the range out of it, so the cost follows the size of
// the document and not length.
void GetLinearRangeText(TCustomViziVodu &viziVodu, int32_t start, int32_t length,
                        rtl::UnicodeString &text) {
    text.clear();
    if (length == 0) {
        return;
    }
    TCustomVDData &root = viziVodu.GetVDData();
    rtl::UnicodeString all;
    AppendDocText(root, all);
    // The line break of the root's first item is not counted.
    const size_t skip =
        root.ItemCount() > 0 && root.IsFromNewLine(0)
            ? static_cast<size_t>(std::min<int32_t>(LinearLineBreakLength, int32_t(all.size())))
            : 0;
    // A negative start counts as 0 without shortening length; a start behind the text leaves the
    // result empty.
    const size_t from = skip + static_cast<size_t>(std::max(start, 0));
    if (from >= all.size()) {
        return;
    }
    text = all.substr(from, length < 0 ? rtl::UnicodeString::npos : static_cast<size_t>(length));
}

namespace {

using TObjectVisit = std::function<void(TCustomVDData &vdData, int32_t itemNo, int32_t offset)>;

void VisitDocObjects(TCustomVDData &vdData, int32_t &pos, const TObjectVisit &visit);

// Counts as AppendItemText writes.
void VisitItemObjects(TCustomVDData &vdData, int32_t itemNo, int32_t &pos,
                      const TObjectVisit &visit) {
    TCustomVDItemInfo &item = *vdData.GetItem(itemNo);
    if (vdData.IsFromNewLine(itemNo)) {
        pos += LinearLineBreakLength;
    }
    if (item.IsText()) {
        pos += TextLength(vdData, itemNo);
        return;
    }
    const std::vector<TCustomVDData *> subs =
        item.StyleNo == StyleNoTab ? std::vector<TCustomVDData *>{} : SubDocuments(item);
    if (subs.empty()) {
        // The visitor gets the offset before pos moves on, which is the index of the object's own
        // character. A tab takes its place in the count without a visit.
        if (item.StyleNo != StyleNoTab) {
            visit(vdData, itemNo, pos);
        }
        ++pos;
        return;
    }
    for (TCustomVDData *sub : subs) {
        VisitDocObjects(*sub, pos, visit);
    }
    pos += LinearLineBreakLength;
}

void VisitDocObjects(TCustomVDData &vdData, int32_t &pos, const TObjectVisit &visit) {
    for (int32_t i = 0; i < vdData.ItemCount(); ++i) {
        VisitItemObjects(vdData, i, pos, visit);
    }
}

} // namespace

void GetItemLinearText(TCustomVDData &vdData, int32_t itemNo, rtl::UnicodeString &text) {
    text.clear();
    AppendItemText(vdData, itemNo, text);
}

// Counting starts at 0 with the item's line break included, so an object that starts a line is
// visited at offset 1 when the break length is 1.
void ForEachItemLinearObject(TCustomVDData &vdData, int32_t itemNo, const TObjectVisit &visit) {
    int32_t pos = 0;
    VisitItemObjects(vdData, itemNo, pos, visit);
}

void ForEachLinearObject(
    TCustomViziVodu &viziVodu,
    const std::function<void(TCustomVDData &vdData, int32_t itemNo, int32_t offset)> &visit) {
    TCustomVDData &root = viziVodu.GetVDData();
    // The line break of the root's first item is not counted.
    int32_t pos = root.ItemCount() > 0 && root.IsFromNewLine(0) ? -LinearLineBreakLength : 0;
    // Starting below zero lets the first item's break bring pos to 0, so an object at the very
    // start is visited at offset 0.
    VisitDocObjects(root, pos, visit);
}

// Leaves the offset counted from 1; ViziVoduToLinear takes the 1 off.
int32_t ItemOffsToLinear(TCustomVDData &, int32_t, int32_t itemOffs) {
    return itemOffs;
}

// Turns a count of UTF-16 characters into a count of the item's own units, still from 0;
// LinearToViziVodu adds the 1. In an 8-bit item the characters in front are converted to its code
// page and their bytes counted, so two double-byte characters give 4.
int32_t LinearToItemOffs(TCustomVDData &vdData, int32_t itemNo, int32_t count) {
    TCustomVDItemInfo &item = *vdData.GetItem(itemNo);
    if (item.ItemOptions.Contains(vdioUnicode) || count <= 0) {
        return count;
    }
    const TVDUnicodeString w = vdData.GetItemTextW(itemNo);
    const TVDUnicodeString head = w.substr(0, static_cast<size_t>(count));
    return static_cast<int32_t>(
        RawUnicodeToAnsi(vdData.GetItemCodePage(itemNo), StringToRawUnicode(head)).size());
}

} // namespace vizivodu
