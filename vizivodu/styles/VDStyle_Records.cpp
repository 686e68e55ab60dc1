// Style records and collections: assignment, duplicates, unit conversion and merging.
#include "vizivodu/styles/VDStyle_Records.h"

#include "platform/rtl/StringList.h"
#include "vizivodu/styles/VDDataHooks.h"
#include "vizivodu/styles/VDStyle_EqualIndex_p.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vizivodu {

// ---- TCustomVDInfo ------------------------------------------------------------------------

TCustomVDInfo::TCustomVDInfo(TVDCollection *collection) : TVDCollectionItem(collection) {}

// The index slot and its stale flag are not copied, since they describe this item's place in its
// own collection. BaseStyleNo is copied as a bare number, so a copy taken from another collection
// still counts in that collection's numbering until RenumberAppended translates it.
void TCustomVDInfo::Assign(const rtl::TPersistent &source) {
    const auto *info = dynamic_cast<const TCustomVDInfo *>(&source);
    if (!info) {
        TVDCollectionItem::Assign(source);
        return;
    }
    FStyleName = info->FStyleName;
    FBaseStyleNo = info->FBaseStyleNo;
    FStandard = info->FStandard;
    Touched();
}

// Touched calls this only for an indexed style not yet marked, so a run of setter calls notifies
// the index once. The flag is set even when no style collection is found to notify.
void TCustomVDInfo::MarkIndexStale() {
    FIndexStale = true;
    const TVDCollection *collection = GetCollection();
    const TCustomVDInfos *infos = collection ? collection->AsStyleInfos() : nullptr;
    if (infos && infos->FEqualIndex) {
        infos->FEqualIndex->Changed(FIndexSlot);
    }
}

TVDStyle *TCustomVDInfo::GetVDStyle() const {
    const TVDCollection *collection = GetCollection();
    const TCustomVDInfos *infos = collection ? collection->AsStyleInfos() : nullptr;
    return infos ? infos->GetOwner() : nullptr;
}

bool TCustomVDInfo::IsSimpleEqual(const TCustomVDInfo &, TVDSimpleEqualOptions) const {
    return false;
}

bool TCustomVDInfo::IsSimpleEqualEx(TCustomVDInfo &, const TVDIntegerList &) const {
    return false;
}

int32_t TCustomVDInfo::SimilarityValue(const TCustomVDInfo &) const {
    return 0;
}

// The style name and Standard survive a reset. Derived styles restore their own properties in
// their overrides.
void TCustomVDInfo::Reset() {
    FBaseStyleNo = -1;
    Touched();
}

// The template id is written directly rather than through its setter; the Touched call in the base
// Assign then covers it. A source that has no template id leaves the present one unchanged.
void TCustomFontOrParaVDInfo::Assign(const rtl::TPersistent &source) {
    if (const auto *info = dynamic_cast<const TCustomFontOrParaVDInfo *>(&source)) {
        FStyleTemplateId = info->FStyleTemplateId;
    }
    TCustomVDInfo::Assign(source);
}

// ---- TCustomVDInfos -----------------------------------------------------------------------

TCustomVDInfos::TCustomVDInfos(TItemFactory itemFactory, TVDStyle *owner)
    : TVDCollection(std::move(itemFactory)), FOwner(owner),
      FEqualIndex(std::make_unique<TVDEqualStyleIndex>()) {}

// Defined here because the header only forward-declares TVDEqualStyleIndex, and unique_ptr needs
// the complete type to delete it.
TCustomVDInfos::~TCustomVDInfos() = default;

// A matching hash only narrows the candidates, so equal must do the full comparison. Any property
// that equality reads may be left out of EqualityHash, but one that equality ignores must not be
// put in, or equal styles would be missed.
Integer TCustomVDInfos::FindEqualStyle(const TCustomVDInfo &style,
                                       const std::function<bool(Integer)> &equal) const {
    return FEqualIndex->FindFirst(*this, style.EqualityHash(), equal);
}

void TCustomVDInfos::ItemsChanged(TVDCollectionItem *appended) {
    if (appended) {
        // An append leaves the existing indices as they were, so the index can be extended in
        // place. The item must already be in the collection here, because its index is taken as
        // GetCount() - 1.
        FEqualIndex->Appended(static_cast<TCustomVDInfo &>(*appended), GetCount() - 1);
    } else {
        FEqualIndex->Drop();
    }
}

// ---- TCustomVDInfos -----------------------------------------------------------------------

void TCustomVDInfos::AssignTo(rtl::TStrings &dest) const {
    dest.Clear();
    for (Integer i = 0; i < GetCount(); ++i) {
        dest.Add(GetInfo(i)->GetStyleName());
    }
}

void TCustomVDInfos::ConvertToDifferentUnits(TVDStyleUnits newUnits) {
    for (Integer i = 0; i < GetCount(); ++i) {
        GetInfo(i)->ConvertToDifferentUnits(newUnits);
    }
}

// In a collection that is not empty, index must be valid. If styles 0 and 2 are equal, index 2
// gives 0 and index 0 gives 2.
Integer TCustomVDInfos::FindDuplicate(Integer index) const {
    if (GetCount() == 0) {
        return -1;
    }
    const TCustomVDInfo *style = GetInfo(index);
    for (Integer j = 0; j < GetCount(); ++j) {
        if (j == index) {
            continue;
        }
        const TCustomVDInfo *other = GetInfo(j);
        if (const auto *text = dynamic_cast<const TCustomVDFontInfo *>(other)) {
            // The type test is made on the other item only; the cast of style relies on a
            // collection holding one kind of style. The empty ignore list makes every property
            // count.
            if (text->IsEqual(static_cast<const TCustomVDFontInfo &>(*style), {})) {
                return j;
            }
        } else if (const auto *para = dynamic_cast<const TCustomVDParaInfo *>(other)) {
            if (para->IsEqual(static_cast<const TCustomVDParaInfo &>(*style), {})) {
                return j;
            }
        } else {
            return -1;
        }
    }
    return -1;
}

// The hook runs after Assign, so it sees the copied properties. In a merge it runs before
// RenumberAppended, so references and Standard still have the source's values at that point.
TCustomVDInfo *TCustomVDInfos::AppendCopy(const TCustomVDInfo &source, TCustomVDDataHooks *vdData) {
    auto *item = static_cast<TCustomVDInfo *>(Add());
    item->Assign(source);
    if (vdData) {
        vdData->AfterAddStyle(*item);
    }
    return item;
}

void TCustomVDInfos::MergeWith(TCustomVDInfos &source, TVDStyleMergeMode mode,
                               TVDIntegerList &mapping, const TVDIntegerList *textStyleMapping,
                               TCustomVDDataHooks *vdData) {
    mapping.Clear();
    mapping.SetCapacity(source.GetCount());
    // Items from this index on are the ones this merge appended. Both the renumbering and the
    // rollback depend on it.
    const Integer oldCount = GetCount();
    try {
        switch (mode) {
        case vds_merge_SmartMerge:
            SmartMerge(source, mapping, vdData);
            break;
        case vds_merge_Map:
            MapMerge(source, mapping);
            break;
        case vds_merge_Append:
            AppendMerge(source, mapping, vdData);
            break;
        }
        // Renumbering waits until the mapping is complete, because a style may refer to one that
        // comes later in the source. After a map merge nothing was appended and this does nothing.
        RenumberAppended(oldCount, mapping, textStyleMapping);
    } catch (...) {
        // All or nothing: a bad reference must not leave half a merge in the sheet.
        while (GetCount() > oldCount) {
            // Deleting from the end keeps the indices of the remaining items unchanged.
            Delete(GetCount() - 1);
        }
        mapping.Clear();
        throw;
    }
}

namespace {

// A hash of values that IsSimpleEqualEx compares exactly, so that styles it calls equal hash
// alike: the merge looks for an equal style among those of the same hash only, where looking
// through the whole sheet for each merged style cost the square of the sheets' length.
size_t SimpleEqualityHash(const TCustomVDInfo &info) {
    size_t hash = 0;
    // Multiplying after each xor makes the position of a value count, so left 10 with right 20
    // normally hashes differently from left 20 with right 10.
    const auto mix = [&hash](int64_t value) {
        hash = (hash ^ std::hash<int64_t>{}(value)) * 0x100000001B3u;
    };
    if (const auto *text = dynamic_cast<const TCustomVDFontInfo *>(&info)) {
        mix(text->GetSizeDouble());
        mix(text->GetColor());
        mix(text->GetBackColor());
        mix(text->GetVShift());
        mix(text->GetCharScale());
        mix(text->GetCharset());
        // The name may enter the hash only while it takes part in equality. Otherwise equal styles
        // with different names would land in different buckets and be appended twice.
        if (StyleNamesAffectEquality) {
            mix(int64_t(std::hash<UnicodeString>{}(text->GetStyleName())));
        }
    } else if (const auto *para = dynamic_cast<const TCustomVDParaInfo *>(&info)) {
        // A selection of properties is enough: border, background, tabs and the rest are left to
        // IsSimpleEqualEx, and differences there only cost an extra comparison.
        mix(para->GetFirstIndent());
        mix(para->GetLeftIndent());
        mix(para->GetRightIndent());
        mix(para->GetSpaceBefore());
        mix(para->GetSpaceAfter());
        mix(para->GetLineSpacing());
        mix(para->GetAlignment());
    } else if (const auto *list = dynamic_cast<const TVDListInfo *>(&info)) {
        mix(list->GetLevels().GetCount());
    }
    return hash;
}

} // namespace

// The style each source style maps to: the one at its own index when equal, else the first
// equal one, else an appended copy. Numbered lists never share a target.
void TCustomVDInfos::SmartMerge(TCustomVDInfos &source, TVDIntegerList &mapping,
                                TCustomVDDataHooks *vdData) {
    // Indices enter each bucket in ascending order, here and when copies are appended, so the
    // first match in a bucket is also the lowest index.
    std::unordered_map<size_t, std::vector<Integer>> byHash;
    for (Integer j = 0; j < GetCount(); ++j) {
        byHash[SimpleEqualityHash(*GetInfo(j))].push_back(j);
    }
    std::unordered_set<Integer> numberedListTargets;
    // For example, with A, B here and B, A, C, C in the source, all without references: B finds 1
    // and A finds 0 through their buckets, the first C is appended as 2, and the second C reuses
    // 2. The mapping is 1, 0, 2, 2.
    for (Integer i = 0; i < source.GetCount(); ++i) {
        TCustomVDInfo &style = *source.GetInfo(i);
        const auto *list = dynamic_cast<const TVDListInfo *>(&style);
        const bool numbered = list && list->HasNumbering();
        // At this point mapping covers only the source styles before i. The second condition tests
        // list, not numbered, so a list without numbering is also refused a target that a numbered
        // list has taken.
        auto qualifies = [&](Integer target) {
            return GetInfo(target)->IsSimpleEqualEx(style, mapping) &&
                   !(list && numberedListTargets.contains(target));
        };
        // The hash reads no references to other styles, so it stays valid if qualifies sets one of
        // them to -1.
        std::vector<Integer> &equalHash = byHash[SimpleEqualityHash(style)];
        Integer target = -1;
        if (!(MergeKeepsNumberedListsApart && numbered)) {
            // GetCount() grows during the loop, so index i may already be a copy appended for an
            // earlier source style. No hash is checked here because qualifies compares in full.
            if (i < GetCount() && qualifies(i)) {
                target = i;
            }
            for (size_t k = 0; target < 0 && k < equalHash.size(); ++k) {
                if (qualifies(equalHash[k])) {
                    target = equalHash[k];
                }
            }
        }
        if (target < 0) {
            target = GetCount();
            // The hook is withheld from AppendCopy and called below instead, so that it sees a
            // list with its ListID already set.
            TCustomVDInfo *item = AppendCopy(style, nullptr);
            if (list) {
                static_cast<TVDListInfo *>(item)->SetListID(list->GetListID());
            }
            if (vdData) {
                vdData->AfterAddStyle(*item);
            }
            // Registering the copy lets later source styles reuse it.
            byHash[SimpleEqualityHash(*item)].push_back(target);
        }
        mapping.Add(target);
        if (numbered) {
            numberedListTargets.insert(target);
        }
    }
}

// Nothing is appended. An empty collection leaves best at -1, and that is what goes into the
// mapping.
void TCustomVDInfos::MapMerge(const TCustomVDInfos &source, TVDIntegerList &mapping) const {
    for (Integer i = 0; i < source.GetCount(); ++i) {
        const TCustomVDInfo &style = *source.GetInfo(i);
        Integer best = -1;
        int32_t bestScore = 0;
        auto pass = [&](auto &&candidate) {
            for (Integer c = 0; c < GetCount(); ++c) {
                if (!candidate(*GetInfo(c))) {
                    continue;
                }
                const int32_t score = GetInfo(c)->SimilarityValue(style);
                // The first candidate is taken whatever its score, and a later one must score
                // strictly higher, so ties go to the lowest index: scores 40, 70, 70 choose the
                // second style.
                if (best < 0 || score > bestScore) {
                    best = c;
                    bestScore = score;
                }
            }
        };
        if (const auto *text = dynamic_cast<const TFontInfo *>(&style)) {
            // Hypertext keeps to hypertext and Unicode to Unicode before anything else.
            auto sameJump = [&](const TCustomVDInfo &c) {
                const auto *t = dynamic_cast<const TFontInfo *>(&c);
                return t && t->GetJump() == text->GetJump();
            };
            auto sameUnicode = [&](const TCustomVDInfo &c) {
                const auto *t = dynamic_cast<const TFontInfo *>(&c);
                return t && t->GetUnicode() == text->GetUnicode();
            };
            pass([&](const TCustomVDInfo &c) { return sameJump(c) && sameUnicode(c); });
            // Each further pass runs only if the stricter one had no candidate at all; a low score
            // does not widen the search.
            if (best < 0) {
                pass(sameJump);
            }
            if (best < 0) {
                pass(sameUnicode);
            }
        }
        if (best < 0) {
            pass([](const TCustomVDInfo &) { return true; });
        }
        mapping.Add(best);
    }
}

void TCustomVDInfos::AppendMerge(const TCustomVDInfos &source, TVDIntegerList &mapping,
                                 TCustomVDDataHooks *vdData) {
    for (Integer i = 0; i < source.GetCount(); ++i) {
        // The count before the append is the index the copy will get: with 5 styles here, 3 source
        // styles map to 5, 6 and 7.
        mapping.Add(GetCount());
        AppendCopy(*source.GetInfo(i), vdData);
    }
}

// Reused styles lie below oldCount and already use this collection's numbers, so they must not be
// translated. With oldCount 4 and mapping 4, 0, 5, the copy at 5 whose base was source style 1 now
// gets base 0. Negative references mean none and stay.
void TCustomVDInfos::RenumberAppended(Integer oldCount, const TVDIntegerList &mapping,
                                      const TVDIntegerList *textStyleMapping) {
    for (Integer i = oldCount; i < GetCount(); ++i) {
        TCustomVDInfo &item = *GetInfo(i);
        if (MergedStylesAreNonStandard) {
            item.SetStandard(false);
        }
        if (item.GetBaseStyleNo() >= 0) {
            // Get raises EListError for a number outside the mapping, which sends MergeWith into
            // its rollback.
            item.SetBaseStyleNo(mapping.Get(item.GetBaseStyleNo()));
        }
        if (auto *text = dynamic_cast<TFontInfo *>(&item)) {
            if (text->GetNextStyleNo() >= 0) {
                text->SetNextStyleNo(mapping.Get(text->GetNextStyleNo()));
            }
        } else if (auto *para = dynamic_cast<TParaInfo *>(&item)) {
            if (para->GetNextParaNo() >= 0) {
                para->SetNextParaNo(mapping.Get(para->GetNextParaNo()));
            }
            // DefStyleNo counts in the text styles, a different collection, so it needs the
            // mapping from their merge, which must therefore come first. Without that mapping the
            // number is left as copied.
            if (para->GetDefStyleNo() >= 0 && textStyleMapping) {
                para->SetDefStyleNo(textStyleMapping->Get(para->GetDefStyleNo()));
            }
        }
    }
}

} // namespace vizivodu
