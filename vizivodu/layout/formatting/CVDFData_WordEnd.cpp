// The end of a word that runs across items, which line wrapping asks for at every item; within
// one formatting run each stretch of a long word is scanned once.
#include "vizivodu/layout/formatting/CVDFData.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/layout/formatting/CVDFData_p.h"

#include <functional>
#include <string_view>
#include <vector>

namespace vizivodu {

namespace {

// The last non-space character of an item's raw Unicode text and whether spaces follow it;
// lastChar 0 when the text is all spaces. Read in place: only the end of the text is looked at.
void LastWordChar(std::string_view raw, char16_t &lastChar, bool &spacesAfter) {
    CheckUnicodeByteLength(raw.size());
    lastChar = 0;
    spacesAfter = false;
    for (size_t i = raw.size() / 2; i > 0; --i) {
        const char16_t ch = RawUnitAt(raw, i - 1);
        if (ch != Space) {
            lastChar = ch;
            return;
        }
        spacesAfter = true;
    }
}

// The scan forward from an item to the end of its word. What it does after an item depends
// only on the items and on the fields below, which TVDWordEnds keys its memory by.
class TWordEndScan {
public:
    static constexpr uint8_t AfterNonText = 16;
    TWordEndScan(TCustomVDFormattedData &doc, TVDWordEnds *known) : FDoc(doc), FKnown(known) {}
    void Run(int32_t &itemNo, int32_t &offs);

private:
    enum class TStep { Next, Stop, Found };
    bool Start(int32_t start);
    TStep Step(int32_t i);
    TStep UnicodeText(int32_t i);
    TStep AnsiText(int32_t i);
    TStep Remember(int32_t i);
    TVDWordEnds::TKey Key(int32_t i) const;
    void End(int32_t itemNo, int32_t offs);

    TCustomVDFormattedData &FDoc;
    TVDWordEnds *FKnown;
    std::vector<TVDWordEnds::TKey> FPassed;
    char16_t FPrevChar = 0;
    bool FSpaceBefore = false;
    bool FPrevIsAnsi = false;
    bool FPrevIsNonText = false;
    bool FHaveCandidate = true;
    bool FSpacesSeen = false;
    int32_t FCandItem = 0, FCandOffs = 0;
    int32_t FCurItem = 0, FCurOffs = 0;
    int32_t FEndItem = 0, FEndOffs = 0;
};

void TWordEndScan::Run(int32_t &itemNo, int32_t &offs) {
    const int32_t start = itemNo;
    FCandItem = FCurItem = FEndItem = start;
    FCandOffs = FCurOffs = FEndOffs = FDoc.GetOffsAfterItem(start);
    if (Start(start)) {
        TStep step = TStep::Next;
        for (int32_t i = start + 1; step == TStep::Next && i < FDoc.ItemCount(); ++i) {
            step = Step(i);
        }
        if (step != TStep::Found) {
            End(FHaveCandidate ? FCandItem : FCurItem, FHaveCandidate ? FCandOffs : FCurOffs);
        }
    }
    itemNo = FEndItem;
    offs = FEndOffs;
}

// The state before the items after start; false when the word ends with the start item.
bool TWordEndScan::Start(int32_t start) {
    TCustomVDItemInfo *item = FDoc.GetItem(start);
    FPrevIsNonText = !item->IsText();
    if (!item->IsText()) {
        return true;
    }
    if (!item->ItemOptions.Contains(vdioUnicode)) {
        FPrevIsAnsi = true;
        return item->ItemText.empty() || item->ItemText.back() != ' ';
    }
    for (int32_t i = start; i >= 0; --i) {
        TCustomVDItemInfo *it = FDoc.GetItem(i);
        if (FDoc.IsItemHiddenInView(i)) {
            continue;
        }
        if (!it->IsText() || !it->ItemOptions.Contains(vdioUnicode)) {
            break;
        }
        bool spaces = false;
        LastWordChar(it->ItemText, FPrevChar, spaces);
        FSpaceBefore = FSpaceBefore || spaces;
        if (FPrevChar != 0 || FDoc.IsVisibleFromNewLine(i)) {
            break;
        }
    }
    FSpacesSeen = FSpaceBefore;
    return true;
}

TWordEndScan::TStep TWordEndScan::Step(int32_t i) {
    if (FKnown) {
        ++FKnown->Steps;
    }
    if (FDoc.IsItemHiddenInView(i)) {
        return TStep::Next;
    }
    if (FDoc.IsVisibleFromNewLine(i)) {
        return TStep::Stop;
    }
    TCustomVDItemInfo *it = FDoc.GetItem(i);
    if (!it->IsText()) {
        if (!it->GetBoolValue(vdbpKeepWithPrior)) {
            return TStep::Stop;
        }
        FCandItem = i;
        FCandOffs = 1;
        FHaveCandidate = true;
        FPrevIsNonText = true;
        return Remember(i);
    }
    if (FPrevIsNonText) {
        return TStep::Stop;
    }
    const TStep step = it->ItemOptions.Contains(vdioUnicode) ? UnicodeText(i) : AnsiText(i);
    if (step != TStep::Next) {
        return step;
    }
    FCurItem = i;
    FCurOffs = FDoc.GetOffsAfterItem(i);
    FPrevIsNonText = false;
    return Remember(i);
}

// The end already found from the state after item i, else the state kept for the end to come.
TWordEndScan::TStep TWordEndScan::Remember(int32_t i) {
    if (FKnown) {
        const TVDWordEnds::TKey key = Key(i);
        if (const auto known = FKnown->Known.find(key); known != FKnown->Known.end()) {
            End(known->second.first, known->second.second);
            return TStep::Found;
        }
        FPassed.push_back(key);
    }
    return TStep::Next;
}

TWordEndScan::TStep TWordEndScan::UnicodeText(int32_t i) {
    TCustomVDItemInfo *it = FDoc.GetItem(i);
    const TVDRawByteString &text = it->ItemText;
    CheckUnicodeByteLength(text.size());
    const size_t units = text.size() / 2;
    if (FPrevIsAnsi) {
        if (units > 0 && RawUnitAt(text, 0) == Space) {
            return TStep::Stop;
        }
        FPrevChar = u'a';
    }
    char16_t lastChar = 0;
    const int32_t r = FindFirstLineBreak(it->ItemText, FPrevChar, FSpaceBefore, lastChar);
    if (r == -1 || (lastChar == 0 && r == 0)) {
        return TStep::Stop; // a break before the item (after its leading spaces)
    }
    if (lastChar == 0) {
        End(i, r + 1);
        return TStep::Found;
    }
    if (lastChar == Space) {
        FSpacesSeen = FSpaceBefore = true;
        if (!FHaveCandidate) {
            FCandItem = FCurItem;
            FCandOffs = FCurOffs;
            FHaveCandidate = true;
        }
    } else {
        FCandItem = i;
        FCandOffs = r + 1;
        FHaveCandidate = true;
        FPrevChar = lastChar;
        FSpaceBefore = r < static_cast<int32_t>(units);
        FSpacesSeen = FSpaceBefore;
    }
    FPrevIsAnsi = false;
    return TStep::Next;
}

TWordEndScan::TStep TWordEndScan::AnsiText(int32_t i) {
    if (FSpacesSeen && FHaveCandidate) {
        return TStep::Stop;
    }
    const std::string &text = FDoc.GetItem(i)->ItemText;
    if (!text.empty() && text[0] == ' ') {
        FCandItem = FCurItem;
        FCandOffs = FCurOffs;
        FHaveCandidate = true;
        return TStep::Stop;
    }
    const size_t space = text.find(' ');
    if (space != std::string::npos) {
        End(i, static_cast<int32_t>(space) + 1);
        return TStep::Found;
    }
    FHaveCandidate = false;
    FPrevIsAnsi = true;
    return TStep::Next;
}

// The state after item i. After a text item (the current item, whose end offset follows from
// it) a candidate counts only while there is one; the previous character only after Unicode
// text (after ANSI text the next Unicode item takes a letter instead). After an item that is
// not text the item alone decides: it is the candidate, text stops the word, and only a run of
// such items may follow (without this key a paragraph of n notes cost n^2 / 2 steps).
TVDWordEnds::TKey TWordEndScan::Key(int32_t i) const {
    TVDWordEnds::TKey key;
    key.ItemNo = i;
    if (FPrevIsNonText) {
        key.Flags = AfterNonText;
        return key;
    }
    if (FHaveCandidate) {
        key.CandItemNo = FCandItem;
        key.CandOffs = FCandOffs;
    }
    key.PrevChar = FPrevIsAnsi ? 0 : FPrevChar;
    key.Flags = uint8_t((FSpaceBefore ? 1 : 0) | (FPrevIsAnsi ? 2 : 0) | (FHaveCandidate ? 4 : 0) |
                        (FSpacesSeen ? 8 : 0));
    return key;
}

void TWordEndScan::End(int32_t itemNo, int32_t offs) {
    FEndItem = itemNo;
    FEndOffs = offs;
    if (FKnown) {
        for (const TVDWordEnds::TKey &key : FPassed) {
            FKnown->Known.emplace(key, std::make_pair(itemNo, offs));
        }
    }
}

} // namespace

size_t TVDWordEnds::THash::operator()(const TKey &key) const noexcept {
    size_t h = std::hash<int32_t>()(key.ItemNo);
    for (const size_t part :
         {size_t(key.CandItemNo), size_t(key.CandOffs), size_t(key.PrevChar), size_t(key.Flags)}) {
        h = h * 1000003u ^ part;
    }
    return h;
}

void FindWordEndAfterItem(TCustomVDFormattedData &doc, int32_t &itemNo, int32_t &offs,
                          TVDWordEnds *known) {
    TWordEndScan(doc, known).Run(itemNo, offs);
}

void TCustomVDFormattedData::GetWordEndAfterItem(int32_t &itemNo, int32_t &offs) {
    FindWordEndAfterItem(*this, itemNo, offs, nullptr);
}

} // namespace vizivodu
