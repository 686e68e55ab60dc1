// Linear character positions: the document tree of a viewer as one flat run of UTF-16
// characters (a line break before each item that starts a line, one character for each object,
// sub-documents in place), mapped to and from (document, item, offset), for the edit-control
// messages.
#pragma once

#include "vizivodu/document/CVDData.h"

#include <functional>

namespace vizivodu {

class TCustomViziVodu;

// The conventions: a line break counts as LinearLineBreakLength characters ("\r" for 1,
// "\r\n" otherwise); an object shows as LinearObjectChar.
extern int32_t LinearLineBreakLength;
extern char16_t LinearObjectChar;

// One item, its leading line break included.
int32_t GetItemLinearLength(TCustomVDData &vdData, int32_t itemNo);
int32_t GetDocLinearLength(TCustomVDData &vdData);
// pos grows by the linear position of (targetVDData, itemNo, itemOffs), searched from vdData
// down; false when targetVDData is not in the tree.
bool ViziVoduToLinear(TCustomViziVodu &viziVodu, TCustomVDData &vdData, TCustomVDData *targetVDData,
                      int32_t &pos, int32_t itemOffs, int32_t itemNo);
// pos grows by the linear position of (targetVDData, itemNo, itemOffs) inside the sub-documents
// of vdData's item parentItemNo (its own line break counted), or by the item's whole linear
// length when the target is not there (false).
bool ItemToLinear(TCustomViziVodu &viziVodu, TCustomVDData &vdData, int32_t parentItemNo,
                  TCustomVDData *targetVDData, int32_t &pos, int32_t itemOffs, int32_t itemNo);
// The position pos characters on; with firstItemNo, pos counts from that item's start (its line
// break included, unless it is the first item), as when the items before it are passed by.
bool LinearToViziVodu(TCustomViziVodu &viziVodu, TCustomVDData &vdData, int32_t &pos,
                      int32_t &itemOffs, int32_t &itemNo, TCustomVDData *&resultVDData,
                      int32_t firstItemNo = 0);
// The selection of the innermost chosen document; a moving end before the anchor gives a
// negative length; 0 and 0 without a selection.
void GetLinearSelection(TCustomViziVodu &viziVodu, int32_t &selStart, int32_t &selLength);
// Nothing when an end cannot be resolved or the ends lie in different documents.
void SetLinearSelection(TCustomViziVodu &viziVodu, int32_t selStart, int32_t selLength);
// Selects from (data1, no1, offs1) to (data2, no2, offs2) as SetLinearSelection does with the
// positions it resolved: nothing when the documents differ.
void SelectPositions(TCustomVDData *data1, int32_t no1, int32_t offs1, TCustomVDData *data2,
                     int32_t no2, int32_t offs2);
// length 0: empty; below 0: up to the end.
void GetLinearRangeText(TCustomViziVodu &viziVodu, int32_t start, int32_t length,
                        rtl::UnicodeString &text);
// Calls visit for every item that shows as LinearObjectChar (an object without sub-documents),
// in linear order, with the offset of its character in GetLinearRangeText's text.
void ForEachLinearObject(
    TCustomViziVodu &viziVodu,
    const std::function<void(TCustomVDData &vdData, int32_t itemNo, int32_t offset)> &visit);
// The linear text of one item, its leading line break included, as GetLinearRangeText writes it.
void GetItemLinearText(TCustomVDData &vdData, int32_t itemNo, rtl::UnicodeString &text);
// ForEachLinearObject over one item: offsets in GetItemLinearText's text.
void ForEachItemLinearObject(
    TCustomVDData &vdData, int32_t itemNo,
    const std::function<void(TCustomVDData &vdData, int32_t itemNo, int32_t offset)> &visit);
int32_t ItemOffsToLinear(TCustomVDData &vdData, int32_t itemNo, int32_t itemOffs);
int32_t LinearToItemOffs(TCustomVDData &vdData, int32_t itemNo, int32_t count);

} // namespace vizivodu
