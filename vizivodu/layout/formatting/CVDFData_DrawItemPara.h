// The paragraph style a draw item shows in, for the calls that draw, hit-test or move the caret
// over formatted lines, and the walk back to a paragraph's start that finds it.
#pragma once

#include <cstdint>

namespace vizivodu {

class TCustomVDFormattedData;

// GetVisibleItemPara of the item of draw item dItemNo. A walk's answer is kept (per thread, for
// a few documents) until any draw item list changes, so a later draw item of the paragraph
// walks back only to the last one asked, and one before it that the walk passed is answered at
// once: screens painted down a long paragraph, the draw items of the caret's line and a caret
// moving along it cost what they show, not the runs before them.
int32_t GetDrawItemPara(TCustomVDFormattedData &doc, int32_t dItemNo);

// GetVisibleItemParaAfter(itemNo, from, fromPara), telling in start the first item from which
// every shown item up to itemNo has the answer.
int32_t WalkToShownPara(TCustomVDFormattedData &doc, int32_t itemNo, int32_t from, int32_t fromPara,
                        int32_t &start);

} // namespace vizivodu
