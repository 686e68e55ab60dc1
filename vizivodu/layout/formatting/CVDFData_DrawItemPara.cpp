// The paragraph style a draw item shows in, with the answers of the last walks kept.
#include "vizivodu/layout/formatting/CVDFData_DrawItemPara.h"

#include "vizivodu/layout/formatting/CVDFData.h"
#include "vizivodu/layout/formatting/DLines_Changes.h"

#include <array>
#include <cstddef>

namespace vizivodu {

namespace {

// What a walk back to a paragraph's start found in a document while the draw item lists had
// changed Changes times: the answer of every shown item From..To, To being the last one asked.
struct TKeptShownPara {
    const TCustomVDFormattedData *Doc = nullptr;
    uint64_t Changes = 0;
    int32_t From = 0;
    int32_t To = -1;
    int32_t Answer = 0;
};

// A document and the cells or notes drawn with it each keep their own walk.
thread_local std::array<TKeptShownPara, 4> KeptShownParas;
thread_local size_t NextKeptShownPara = 0;

TKeptShownPara &KeptWalkOf(const TCustomVDFormattedData &doc, uint64_t changes) {
    for (TKeptShownPara &kept : KeptShownParas) {
        if (kept.Doc == &doc && kept.Changes == changes) {
            return kept;
        }
    }
    TKeptShownPara &kept = KeptShownParas[NextKeptShownPara++ % KeptShownParas.size()];
    kept = {&doc, changes, 0, -1, 0};
    return kept;
}

} // namespace

int32_t GetDrawItemPara(TCustomVDFormattedData &doc, int32_t dItemNo) {
    const int32_t itemNo = doc.DrawItems[dItemNo]->ItemNo;
    if (doc.GetOptions().Contains(vdoShowHiddenText) || doc.IsItemHiddenInView(itemNo)) {
        return doc.GetItem(itemNo)->ParaNo;
    }
    TKeptShownPara &kept = KeptWalkOf(doc, DrawLinesChanges());
    if (kept.To >= doc.ItemCount()) {
        kept.To = -1;
    }
    if (kept.From <= itemNo && itemNo <= kept.To) {
        return kept.Answer;
    }
    // A walk from after the kept one stops where that one was asked.
    const int32_t from = itemNo > kept.To ? kept.To : -1;
    int32_t start = 0;
    kept.Answer = WalkToShownPara(doc, itemNo, from, kept.Answer, start);
    if (from < 0 || start != from) {
        kept.From = start;
    }
    kept.To = itemNo;
    return kept.Answer;
}

} // namespace vizivodu
