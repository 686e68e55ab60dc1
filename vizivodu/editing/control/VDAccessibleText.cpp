// The editor's text for screen readers, read through the linear positions of its documents.
#include "vizivodu/editing/control/VDAccessibleText.h"

#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/layout/formatting/CVDFData.h"
#include "vizivodu/viewer/VDLinear.h"

#include <algorithm>

namespace vizivodu {

namespace {

// Screen readers find lines by "\n"; a one-character break is shown as that, so offsets stay.
rtl::UnicodeString ForReaders(rtl::UnicodeString text) {
    if (LinearLineBreakLength == 1) {
        std::replace(text.begin(), text.end(), u'\r', u'\n');
    }
    return text;
}

// What a reader reads for an object: a list marker's number or bullet and a label's text (a
// note's mark, a page number) as they are shown; empty for an object read as LinearObjectChar.
rtl::UnicodeString ReadAs(TCustomVDData &data, int32_t itemNo) {
    TCustomVDItemInfo *item = data.GetItem(itemNo);
    if (auto *marker = dynamic_cast<TVDMarkerItemInfo *>(item)) {
        return RawUnicodeToString(marker->AsText(0, &data, {}, u"", false, true, 0));
    }
    if (auto *label = dynamic_cast<TVDLabelItemInfo *>(item)) {
        return label->GetTextForFormatting(&data);
    }
    return {};
}

} // namespace

TVDAccessibleText::TVDAccessibleText(TCustomViziVoduEdit &owner) : FOwner(owner) {}

TVDAccessibleText::~TVDAccessibleText() {
    if (ui::GetAccessibleText(FOwner) == this) {
        ui::SetAccessibleText(FOwner, nullptr);
    }
}

void TVDAccessibleText::Register() {
    ui::SetAccessibleText(FOwner, this);
    FKnown = false;
}

void TVDAccessibleText::TextChanged() {
    FTextChanged = true;
    FUnexplained = FUnexplained || !FFormattingRead;
}

TVDAccessibleText::TItemText TVDAccessibleText::ReadItem(TCustomVDData &root, int32_t itemNo) {
    ++FItemsRead;
    TItemText item;
    TCustomVDItemInfo *held = root.GetItem(itemNo);
    item.Item = held;
    std::unique_ptr<TVDStoreSubVDData> state;
    item.Nested = !held->IsText() && held->GetSubVDData(state, vddFirst) != nullptr;
    rtl::UnicodeString linear;
    GetItemLinearText(root, itemNo, linear);
    linear = ForReaders(std::move(linear));
    item.LinearLength = int32_t(linear.size());
    int32_t copied = 0;
    ForEachItemLinearObject(root, itemNo, [&](TCustomVDData &data, int32_t no, int32_t offset) {
        const rtl::UnicodeString shown = ReadAs(data, no);
        if (shown.empty() || offset < copied || offset >= int32_t(linear.size())) {
            return;
        }
        item.Reader.append(linear, size_t(copied), size_t(offset - copied));
        item.Objects.push_back({offset, int32_t(item.Reader.size()), int32_t(shown.size())});
        item.Reader += shown;
        copied = offset + 1;
    });
    if (copied < int32_t(linear.size())) {
        item.Reader.append(linear, size_t(copied));
    }
    return item;
}

int32_t TVDAccessibleText::Skipped(TCustomVDData &root) {
    return root.ItemCount() > 0 && root.IsFromNewLine(0) ? LinearLineBreakLength : 0;
}

void TVDAccessibleText::ItemsFormatted(int32_t firstItemNo, int32_t lastItemNo, int32_t itemCount) {
    if (!FKnown) {
        return;
    }
    if (FDirtyFirst > FDirtyLast) {
        FDirtyFirst = firstItemNo;
        FDirtyLast = lastItemNo;
    } else {
        // Items inserted or removed since the last formatting lie in this one's range: those
        // before it kept their numbers, those after it moved by the change in count.
        const int32_t moved = FDirtyLast + itemCount - FDirtyCount;
        FDirtyFirst = std::min(FDirtyFirst, firstItemNo);
        FDirtyLast = std::max({FDirtyLast, moved, lastItemNo});
    }
    FDirtyFirst = std::max(FDirtyFirst, 0);
    FDirtyLast = std::min(FDirtyLast, itemCount - 1);
    FDirtyCount = itemCount;
}

void TVDAccessibleText::ReadAllItems() {
    FItems.clear();
    FLengths.clear();
    FTotal = {};
    FNestedItems = 0;
    FBeforeAt = 0;
    FBefore = {};
    FSkip = 0;
    if (!FOwner.GetStyle()) {
        return;
    }
    TCustomVDData &root = FOwner.GetVDData();
    for (int32_t i = 0; i < root.ItemCount(); ++i) {
        TItemText item = ReadItem(root, i);
        FNestedItems += item.Nested ? 1 : 0;
        FLengths.push_back({int32_t(item.Reader.size()), item.LinearLength});
        FTotal.Reader += FLengths.back().Reader;
        FTotal.Linear += FLengths.back().Linear;
        FItems.push_back(std::move(item));
    }
    FSkip = Skipped(root);
}

TVDAccessibleText::TItemLengths TVDAccessibleText::KnownBefore(int32_t itemNo) {
    // Walked from the last item asked for (the caret's, again and again while one types).
    while (FBeforeAt < itemNo) {
        FBefore.Reader += FLengths[size_t(FBeforeAt)].Reader;
        FBefore.Linear += FLengths[size_t(FBeforeAt)].Linear;
        ++FBeforeAt;
    }
    while (FBeforeAt > itemNo) {
        --FBeforeAt;
        FBefore.Reader -= FLengths[size_t(FBeforeAt)].Reader;
        FBefore.Linear -= FLengths[size_t(FBeforeAt)].Linear;
    }
    return FBefore;
}

namespace {

// The text of the items from first to last, with the first skip characters left out.
template <class TItems>
rtl::UnicodeString Joined(const TItems &items, int32_t first, int32_t last, int32_t skip) {
    rtl::UnicodeString text;
    for (int32_t i = first; i <= last; ++i) {
        text += items[size_t(i)].Reader;
    }
    return text.erase(0, std::min(size_t(skip), text.size()));
}

// What the objects of the items from first to last read as, one after another (each ended by
// U+0001).
template <class TItems>
rtl::UnicodeString ObjectsRead(const TItems &items, int32_t first, int32_t last) {
    rtl::UnicodeString text;
    for (int32_t i = first; i <= last; ++i) {
        for (const auto &o : items[size_t(i)].Objects) {
            text.append(items[size_t(i)].Reader, size_t(o.Reader), size_t(o.Length));
            text += u'\x01';
        }
    }
    return text;
}

} // namespace

namespace {

// Tells listeners that was, at offset at, became now: the common start and end stay, what lies
// between was replaced.
void TellReplaced(ui::TControl &control, int32_t at, const rtl::UnicodeString &was,
                  const rtl::UnicodeString &now) {
    if (was == now) {
        return;
    }
    const size_t most = std::min(was.size(), now.size());
    size_t head = 0;
    while (head < most && was[head] == now[head]) {
        ++head;
    }
    size_t tail = 0;
    while (tail < most - head && was[was.size() - 1 - tail] == now[now.size() - 1 - tail]) {
        ++tail;
    }
    const int32_t from = at + int32_t(head);
    ui::AccessibleTextRemoved(control, from, was.substr(head, was.size() - head - tail));
    ui::AccessibleTextInserted(control, from, now.substr(head, now.size() - head - tail));
}

} // namespace

bool TVDAccessibleText::SpliceItems(int32_t first, int32_t lastOld, int32_t last) {
    TCustomVDData &root = FOwner.GetVDData();
    std::vector<TItemText> fresh;
    for (int32_t i = first; i <= last; ++i) {
        fresh.push_back(ReadItem(root, i));
    }
    const bool numbersMoved =
        ObjectsRead(FItems, first, lastOld) != ObjectsRead(fresh, 0, int32_t(fresh.size()) - 1);
    const int32_t skip = Skipped(root);
    const rtl::UnicodeString was = Joined(FItems, first, lastOld, first == 0 ? FSkip : 0);
    const rtl::UnicodeString now =
        Joined(fresh, 0, int32_t(fresh.size()) - 1, first == 0 ? skip : 0);
    const int32_t at = first == 0 ? 0 : KnownBefore(first).Reader - FSkip;
    for (int32_t i = first; i <= lastOld; ++i) {
        FNestedItems -= FItems[size_t(i)].Nested ? 1 : 0;
        FTotal.Reader -= FLengths[size_t(i)].Reader;
        FTotal.Linear -= FLengths[size_t(i)].Linear;
    }
    if (first < FBeforeAt) {
        FBeforeAt = 0;
        FBefore = {};
    }
    FItems.erase(size_t(first), size_t(lastOld - first + 1));
    FLengths.erase(size_t(first), size_t(lastOld - first + 1));
    for (size_t i = 0; i < fresh.size(); ++i) {
        FNestedItems += fresh[i].Nested ? 1 : 0;
        FLengths.insert(size_t(first) + i,
                        {int32_t(fresh[i].Reader.size()), fresh[i].LinearLength});
        FTotal.Reader += int32_t(fresh[i].Reader.size());
        FTotal.Linear += fresh[i].LinearLength;
        FItems.insert(size_t(first) + i, std::move(fresh[i]));
    }
    FSkip = skip;
    TellReplaced(FOwner, at, was, now);
    return numbersMoved;
}

void TVDAccessibleText::ReplaceItems(int32_t first, int32_t lastOld, int32_t last) {
    if (!SpliceItems(first, lastOld, last)) {
        return;
    }
    // A list marker or a numbered label came, went or changed: the numbers after it may have
    // changed, though their paragraphs were not formatted again.
    for (int32_t i = last + 1; i < int32_t(FItems.size()); ++i) {
        if (!FItems[size_t(i)].Objects.empty()) {
            SpliceItems(i, i, i);
        }
    }
}

void TVDAccessibleText::UpdateItems() {
    TCustomVDData &root = FOwner.GetVDData();
    const int32_t count = root.ItemCount(), known = int32_t(FItems.size());
    int32_t first = FDirtyFirst, last = FDirtyLast;
    FDirtyFirst = 0;
    FDirtyLast = -1;
    // An open cell changes without formatting the document around it.
    if (TCustomVDItemInfo *table = root.GetChosenItem()) {
        const int32_t itemNo = root.GetItemNo(table);
        first = first > last ? itemNo : std::min(first, itemNo);
        last = std::max(last, itemNo);
    }
    if (first > last && count == known) {
        // A change reported after its formatting was read is known already; another (one inside
        // a closed cell) may have changed only the documents within items, unformatted.
        for (int32_t i = 0; FUnexplained && FNestedItems > 0 && i < known; ++i) {
            if (FItems[size_t(i)].Nested) {
                ReplaceItems(i, i, i);
            }
        }
        return;
    }
    const int32_t lastOld = last - (count - known);
    // Only the formatted items changed when the known ones around them are today's; a change
    // that the formatted range does not explain reads every item again.
    const bool bounded =
        first >= 0 && first <= last && last < count && lastOld >= first - 1 && lastOld < known &&
        (first == 0 || FItems[size_t(first - 1)].Item == root.GetItem(first - 1)) &&
        (lastOld + 1 == known
             ? last + 1 == count
             : last + 1 < count && FItems[size_t(lastOld + 1)].Item == root.GetItem(last + 1));
    if (bounded) {
        // The first item's line break is left out of the text: the item after a new first one
        // shows its break now, and the one after a removed first one hides it.
        const int32_t more = first == 0 && lastOld + 1 < known ? 1 : 0;
        ReplaceItems(first, lastOld + more, last + more);
    } else {
        ReplaceItems(0, known - 1, count - 1);
    }
}

int32_t TVDAccessibleText::KnownOffset(TCustomVDFormattedData &data, int32_t itemNo,
                                       int32_t itemOffs) {
    int32_t linear = 0;
    return PositionToLinear(data, itemNo, itemOffs, linear) ? std::max(LinearToReader(linear), 0)
                                                            : 0;
}

void TVDAccessibleText::KnownAnchorAndCaret(int32_t &anchor, int32_t &caret) {
    anchor = caret = 0;
    TCustomVDData &root = FOwner.GetVDData();
    auto *chosen = dynamic_cast<TCustomVDFormattedData *>(root.GetTopLevelChosenVDData());
    if (!chosen || chosen->FSelStartNo < 0 || chosen->FSelEndNo < 0) {
        return;
    }
    int32_t s = 0, so = 0, e = 0, eo = 0;
    chosen->GetSelectionBounds(s, so, e, eo, false);
    anchor = KnownOffset(*chosen, s, so);
    caret = KnownOffset(*chosen, e, eo);
}

void TVDAccessibleText::KnowAll() {
    ReadAllItems();
    FKnown = true;
    FTextChanged = FFormattingRead = FUnexplained = false;
    FDirtyFirst = 0;
    FDirtyLast = -1;
    int32_t anchor = 0;
    KnownAnchorAndCaret(anchor, FCaret);
    FSelStart = std::min(anchor, FCaret);
    FSelEnd = std::max(anchor, FCaret);
}

void TVDAccessibleText::Refresh() {
    const bool reported = FTextChanged, formatted = FDirtyFirst <= FDirtyLast;
    if (!FOwner.GetStyle()) {
        FKnown = false;
        ReadAllItems();
    } else if (!FKnown) {
        KnowAll();
    } else if (reported || formatted) {
        FTextChanged = false;
        UpdateItems();
    }
    // A look that finds nothing to read ends what an edit read before it reported its change.
    FFormattingRead = formatted && !reported;
    FUnexplained = false;
}

void TVDAccessibleText::Update() {
    if (!ui::AccessibilityActive() || !FOwner.GetStyle()) {
        FKnown = false;
        return;
    }
    if (!FKnown) {
        KnowAll();
        return;
    }
    Refresh();
    int32_t anchor = 0, caret = 0;
    KnownAnchorAndCaret(anchor, caret);
    const int32_t selStart = std::min(anchor, caret), selEnd = std::max(anchor, caret);
    // A caret without a selection that moves is no change of the selection.
    if ((selStart != FSelStart || selEnd != FSelEnd) &&
        (selStart != selEnd || FSelStart != FSelEnd)) {
        ui::AccessibleSelectionChanged(FOwner, selStart, selEnd);
    }
    FSelStart = selStart;
    FSelEnd = selEnd;
    if (caret != FCaret) {
        FCaret = caret;
        ui::AccessibleCaretMoved(FOwner, caret);
    }
}

} // namespace vizivodu

namespace vizivodu {

void TCustomViziVoduEdit::RegisterAccessibleText() {
    if (!FAccessibleText) {
        FAccessibleText = std::make_unique<TVDAccessibleText>(*this);
    }
    FAccessibleText->Register();
}

} // namespace vizivodu
