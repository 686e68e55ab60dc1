// Items with a text style of their own, of every kind (see StyledItemsTestSupport.h).
#include "tests/vizivodu/formats/StyledItemsTestSupport.h"

#include "vizivodu/document/VDFieldItems.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/document/VDSidenotes.h"

namespace vizivodu::test {

namespace {

// Fills the note's own document, not doc, with one paragraph in text style 0 and paragraph style
// 0, so the note is not empty. The return moves the pointer into one to the base type, which lets
// every note class fit the Make field.
template <class TNote> std::unique_ptr<TCustomVDItemInfo> MakeNote(TCustomVDData &doc) {
    auto note = std::make_unique<TNote>(&doc, 0, 0, false);
    note->GetDocument().AddNL(u"note", 0, 0);
    return note;
}

// Each row gives Name, Make and Note in that order. The makers pass 0 wherever a text style is
// asked for; AddStyledItem puts the wanted one in afterwards.
const TStyledItemKind kStyledItemKinds[] = {
    {"tab",
     [](TCustomVDData &doc) -> std::unique_ptr<TCustomVDItemInfo> {
         auto tab = std::make_unique<TVDTabItemInfo>(&doc);
         // StyleNo holds the tab's kind here, so its text style has to go through
         // SetAssociatedTextStyleNo instead.
         tab->StyleNo = StyleNoTab;
         return tab;
     },
     false},
    {"label",
     [](TCustomVDData &doc) -> std::unique_ptr<TCustomVDItemInfo> {
         return std::make_unique<TVDLabelItemInfo>(&doc, 0, u"label");
     },
     false},
    {"sequence",
     [](TCustomVDData &doc) -> std::unique_ptr<TCustomVDItemInfo> {
         return std::make_unique<TVDSeqItemInfo>(&doc, u"fig", vdseqDecimal, 0, 1, false);
     },
     false},
    {"page number",
     [](TCustomVDData &doc) -> std::unique_ptr<TCustomVDItemInfo> {
         return std::make_unique<TVDPageNumberItemInfo>(&doc, TVDPageNumberType(0), 0);
     },
     false},
    {"page count",
     [](TCustomVDData &doc) -> std::unique_ptr<TCustomVDItemInfo> {
         return std::make_unique<TVDPageCountItemInfo>(&doc, TVDPageNumberType(0), 0);
     },
     false},
    {"footnote", MakeNote<TVDFootnoteItemInfo>, true},
    {"endnote", MakeNote<TVDEndnoteItemInfo>, true},
    {"sidenote", MakeNote<TVDSidenoteItemInfo>, true},
    {"run", nullptr, false},
};

} // namespace

// The span views a static array, so it stays valid after the return. The array holds std::function
// objects built at start-up, so don't call this from another file's static initializers.
std::span<const TStyledItemKind> StyledItemKinds() {
    return kStyledItemKinds;
}

void AddStyledItem(TCustomVDData &doc, const TStyledItemKind &kind, int32_t styleNo) {
    // An empty Make marks the run; calling it would throw std::bad_function_call.
    if (!kind.Make) {
        doc.AddNL(u"run", styleNo, -1);
        return;
    }
    std::unique_ptr<TCustomVDItemInfo> item = kind.Make(doc);
    item->SetAssociatedTextStyleNo(styleNo);
    // Set before the move below, which leaves item null. As in the run's AddNL, -1 starts no new
    // paragraph.
    item->ParaNo = -1;
    doc.AddItem(u"", std::move(item));
}

} // namespace vizivodu::test
