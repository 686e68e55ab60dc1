// Items put in after the first of an insertion of several, stopping where a handler of their
// notices took the place away.
#include "vizivodu/document/VDToldPlacing.h"

#include "vizivodu/document/VDItem.h"

#include <utility>

namespace vizivodu {

bool PlaceToldItem(TCustomVDData &doc, int32_t index, TVDRawByteString text,
                   std::unique_ptr<TCustomVDItemInfo> item, bool safe, const TVDNoticeRunner &run) {
    const auto tell = [&run](const std::function<void()> &notice) { run ? run(notice) : notice(); };
    const auto stands = [&doc](int32_t at, const TCustomVDItemInfo *placed) {
        return at >= 0 && at < doc.ItemCount() && doc.GetItem(at) == placed;
    };
    const TCustomVDItemInfo *before =
        index > 0 && index <= doc.ItemCount() ? doc.GetItem(index - 1) : nullptr;
    TCustomVDItemInfo &added = *item;
    tell([&] { added.Inserting(&doc, text, safe); });
    if (index > doc.ItemCount() || (before && !stands(index - 1, before))) {
        return false;
    }
    doc.GetItems().InsertObject(index, std::move(text), std::move(item));
    tell([&] { added.Inserted(&doc, index); });
    return stands(index, &added);
}

} // namespace vizivodu
