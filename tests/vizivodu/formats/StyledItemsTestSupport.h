// Items that are no text but have a text style of their own, one of each kind, and a run of
// text beside them: for tests of what a format or a save does to the styles items name.
#pragma once

#include "vizivodu/document/CVDData.h"

#include <functional>
#include <memory>
#include <span>

namespace vizivodu::test {

struct TStyledItemKind {
    const char *Name;
    // Makes the item for doc in text style 0; nullptr for a run of text.
    std::function<std::unique_ptr<TCustomVDItemInfo>(TCustomVDData &doc)> Make;
    // Notes stand in the main text only.
    bool Note;
};

// A tab, a label, a sequence, a page number, a page count, a footnote, an endnote, a sidenote
// and a run.
std::span<const TStyledItemKind> StyledItemKinds();

// Adds an item of the kind in text style styleNo to doc, continuing its last paragraph.
void AddStyledItem(TCustomVDData &doc, const TStyledItemKind &kind, int32_t styleNo);

} // namespace vizivodu::test
