// Style templates: identifiers, names and kinds, links, application to styles, modified
// properties, and the template collection.
#include "vizivodu/styles/VDStyle_Templates.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringList.h"
#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/styles/VDCollection_p.h"
#include "vizivodu/styles/VDStyle.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace vizivodu {

namespace {

[[noreturn]] void RaiseNotValidHere() {
    throw EViziVoduError("This property is not valid here");
}

TVDStyle *SheetOf(const TVDStyleTemplate *owner) {
    const TVDStyleTemplateCollection *templates = owner ? owner->GetTemplates() : nullptr;
    return templates ? templates->GetOwner() : nullptr;
}

// How many distinct templates the chain from start holds when it ends in a circle (which a
// damaged file could hold); SIZE_MAX when it ends at a root. Brent's cycle detection: no memory
// and linear time, where a set of the templates seen cost a tree insertion a step on chains
// that style sheets walk for every template.
size_t ChainLengthIfCircular(const TVDStyleTemplate *start) {
    if (!start) {
        return SIZE_MAX;
    }
    size_t power = 1, lambda = 1;
    const TVDStyleTemplate *tortoise = start;
    const TVDStyleTemplate *hare = start->GetParent();
    while (hare && hare != tortoise) {
        if (power == lambda) {
            tortoise = hare;
            power *= 2;
            lambda = 0;
        }
        hare = hare->GetParent();
        ++lambda;
    }
    if (!hare) {
        return SIZE_MAX;
    }
    // The circle's first template: mu steps from start, found by two walkers lambda apart.
    tortoise = hare = start;
    for (size_t i = 0; i < lambda; ++i) {
        hare = hare->GetParent();
    }
    size_t mu = 0;
    while (tortoise != hare) {
        tortoise = tortoise->GetParent();
        hare = hare->GetParent();
        ++mu;
    }
    return mu + lambda;
}

// Walks a template and its ancestors, stopping at the root or at a template met before (a
// circle). visit returns false to stop early.
template <class Visit> void WalkChain(const TVDStyleTemplate *start, Visit visit) {
    size_t left = ChainLengthIfCircular(start);
    for (const TVDStyleTemplate *t = start; t && left > 0; t = t->GetParent(), --left) {
        if (!visit(*t)) {
            return;
        }
    }
}

// A random template id, never 0.
TVDStyleTemplateId DrawTemplateId() {
    const TVDStyleTemplateId id = VDRandom(2147483647);
    return id == 0 ? 1 : id;
}

// "heading 1" to "heading 9".
bool IsHeadingName(const UnicodeString &name) {
    return name.size() == 9 && name.starts_with(u"heading ") && name[8] >= u'1' && name[8] <= u'9';
}

} // namespace

// ---- The templates' own styles ------------------------------------------------------------

TVDSTFontInfo::TVDSTFontInfo(TVDStyleTemplate *owner) : TCustomVDFontInfo(nullptr), FOwner(owner) {}
TVDStyle *TVDSTFontInfo::GetVDStyle() const {
    return SheetOf(FOwner);
}
void TVDSTFontInfo::SetStyleTemplateId(TVDStyleTemplateId) {
    RaiseNotValidHere();
}
void TVDSTFontInfo::SetStyleName(const UnicodeString &) {
    RaiseNotValidHere();
}
void TVDSTFontInfo::SetStandard(bool) {
    RaiseNotValidHere();
}
void TVDSTFontInfo::SetBaseStyleNo(int32_t) {
    RaiseNotValidHere();
}

TVDSTParaInfo::TVDSTParaInfo(TVDStyleTemplate *owner) : TCustomVDParaInfo(nullptr), FOwner(owner) {}
TVDStyle *TVDSTParaInfo::GetVDStyle() const {
    return SheetOf(FOwner);
}
void TVDSTParaInfo::SetStyleTemplateId(TVDStyleTemplateId) {
    RaiseNotValidHere();
}
void TVDSTParaInfo::SetStyleName(const UnicodeString &) {
    RaiseNotValidHere();
}
void TVDSTParaInfo::SetStandard(bool) {
    RaiseNotValidHere();
}
void TVDSTParaInfo::SetBaseStyleNo(int32_t) {
    RaiseNotValidHere();
}

TVDSTListInfo::TVDSTListInfo(TVDStyleTemplate *owner) : TVDListInfo(nullptr), FOwner(owner) {}
TVDStyle *TVDSTListInfo::GetVDStyle() const {
    return SheetOf(FOwner);
}
void TVDSTListInfo::SetStyleName(const UnicodeString &) {
    RaiseNotValidHere();
}
void TVDSTListInfo::SetStandard(bool) {
    RaiseNotValidHere();
}
void TVDSTListInfo::SetBaseStyleNo(int32_t) {
    RaiseNotValidHere();
}

// ---- TVDStyleTemplate ---------------------------------------------------------------------

namespace {
// The collection whose new templates take a copied name at once (a merge adds them): drawing a
// generated name first searched all the names each time.
thread_local const TVDStyleTemplateCollection *TemplatesTakingCopiedNames = nullptr;

// Drawing a generated name searched all the names for each candidate, once per template added:
// the square of the collection's length. One collection's names are counted, and the count is
// kept up to date by naming, adding and freeing its templates. It is counted again when its
// length is not the one counted (a template was added without a generated name) or when a
// template was renamed or freed on another thread (the generation, shared by all threads).
std::atomic<uint64_t> NamesGeneration{0};

struct TNameCounts {
    const TVDStyleTemplateCollection *Collection = nullptr;
    Integer Count = -1;
    uint64_t Generation = 0;
    std::unordered_map<UnicodeString, Integer> Names;
};

thread_local TNameCounts NameCounts;

const TNameCounts &CountedNames(const TVDStyleTemplateCollection &templates) {
    TNameCounts &counts = NameCounts;
    const uint64_t generation = NamesGeneration.load();
    if (counts.Collection != &templates || counts.Count != templates.GetCount() ||
        counts.Generation != generation) {
        counts.Collection = &templates;
        counts.Count = templates.GetCount();
        counts.Generation = generation;
        counts.Names.clear();
        for (Integer i = 0; i < templates.GetCount(); ++i) {
            ++counts.Names[templates.GetItem(i).GetName()];
        }
    }
    return counts;
}

// A name that no template has any more leaves the counts: a sheet read from a file renames
// each template it makes, and the generated names dropped would stay counted at zero.
void Uncount(TNameCounts &counts, const UnicodeString &name) {
    const auto found = counts.Names.find(name);
    if (found != counts.Names.end() && --found->second <= 0) {
        counts.Names.erase(found);
    }
}

// Applies change to the counts when they describe templates, and moves the generation on.
template <class TChange>
void UpdateNameCounts(const TVDStyleTemplateCollection *templates, TChange change) {
    TNameCounts &counts = NameCounts;
    if (templates && counts.Collection == templates &&
        counts.Generation == NamesGeneration.load()) {
        change(counts);
        counts.Generation = ++NamesGeneration;
    } else {
        ++NamesGeneration;
    }
}
} // namespace

TVDStyleTemplate::TVDStyleTemplate(TVDCollection *collection)
    : TVDCollectionItem(collection), FTextStyle(std::make_unique<TVDSTFontInfo>(this)),
      FParaStyle(std::make_unique<TVDSTParaInfo>(this)) {
    TVDStyleTemplateCollection *templates = GetTemplates();
    if (templates && templates != TemplatesTakingCopiedNames &&
        !(templates->GetOwner() && templates->GetOwner()->IsLoading())) {
        templates->AssignUniqueName(*this);
    }
}

TVDStyleTemplate::~TVDStyleTemplate() {
    UpdateNameCounts(GetTemplates(), [this](TNameCounts &counts) {
        Uncount(counts, FName);
        --counts.Count;
    });
    if (FParent) {
        FParent->RemoveChild(this);
    }
    for (auto child = FChildren.rbegin(); child != FChildren.rend(); ++child) {
        (*child)->FParentId = -1;
        (*child)->FParent = nullptr;
    }
    FChildren.clear();
    TVDStyleTemplateCollection *templates = GetTemplates();
    if (!templates) {
        return;
    }
    if (templates->FNormalStyleTemplate == this) {
        templates->FNormalStyleTemplate = nullptr;
    }
    // Clearing the collection frees the others next: unlinking them from each freed template
    // cost the square of the collection's length.
    if (templates == CollectionBeingCleared()) {
        return;
    }
    for (Integer i = 0; i < templates->GetCount(); ++i) {
        TVDStyleTemplate &other = templates->GetItem(i);
        if (&other != this && ((FId > 0 && other.FNextId == FId) || other.FNext == this)) {
            other.FNextId = -1;
            other.FNext = nullptr;
        }
    }
}

TVDSTListInfo &TVDStyleTemplate::GetListStyle() {
    if (!FListStyle) {
        FListStyle = std::make_unique<TVDSTListInfo>(this);
    }
    return *FListStyle;
}

TVDStyleTemplateCollection *TVDStyleTemplate::GetTemplates() const {
    return static_cast<TVDStyleTemplateCollection *>(GetCollection());
}

void TVDStyleTemplate::Assign(const rtl::TPersistent &source) {
    const auto *s = dynamic_cast<const TVDStyleTemplate *>(&source);
    if (!s) {
        TVDCollectionItem::Assign(source);
        return;
    }
    FTextStyle->Assign(*s->FTextStyle);
    FParaStyle->Assign(*s->FParaStyle);
    if (GetCollection() && GetCollection() == s->GetCollection()) {
        FParentId = s->FParentId;
        FNextId = s->FNextId;
    }
    SetName(s->FName);
    SetKind(s->FKind);
    FQuickAccess = s->FQuickAccess;
    ValidTextProperties = s->ValidTextProperties;
    ValidParaProperties = s->ValidParaProperties;
}

bool TVDStyleTemplate::LinksMaintained() const {
    const TVDStyleTemplateCollection *templates = GetTemplates();
    return templates && templates->GetOwner() && !templates->GetOwner()->IsLoading();
}

TVDStyleTemplateId TVDStyleTemplate::GetId() const {
    if (FId > 0) {
        return FId;
    }
    const TVDStyleTemplateCollection *templates = GetTemplates();
    if (!templates) {
        FId = DrawTemplateId();
        return FId;
    }
    // Asking the others for their ids while this one holds its candidate made each of them
    // without an id draw one in turn, in the collection's order, each compared with all: the
    // same draws, made here one after the other against a set of the ids taken (a nested call
    // for each template cost the square of the collection and a stack frame per template).
    std::unordered_set<TVDStyleTemplateId> taken;
    std::vector<const TVDStyleTemplate *> drawing{this};
    for (Integer i = 0; i < templates->GetCount(); ++i) {
        const TVDStyleTemplate &other = templates->GetItem(i);
        if (other.FId > 0) {
            taken.insert(other.FId);
        } else if (&other != this) {
            drawing.push_back(&other);
        }
    }
    const auto forbidden = [templates](TVDStyleTemplateId id) {
        return templates->HasForbiddenIds() && templates->FForbiddenIds->IndexOf(id) >= 0;
    };
    for (const TVDStyleTemplate *t : drawing) {
        do {
            t->FId = DrawTemplateId();
        } while (taken.contains(t->FId) || forbidden(t->FId));
        taken.insert(t->FId);
    }
    return FId;
}

void TVDStyleTemplate::SetName(const UnicodeString &value) {
    if (value == FName) {
        return;
    }
    TVDStyleTemplateCollection *templates = GetTemplates();
    if (FName == u"Normal" && templates && templates->FNormalStyleTemplate == this) {
        templates->FNormalStyleTemplate = nullptr;
    }
    UpdateNameCounts(templates, [&](TNameCounts &counts) {
        Uncount(counts, FName);
        ++counts.Names[value];
    });
    FName = value;
    if (FName == u"Normal" && templates) {
        templates->FNormalStyleTemplate = this;
    }
    UpdateKind();
    if (FName == u"Normal") {
        SetParentId(-1);
    }
}

void TVDStyleTemplate::SetKind(TVDStyleTemplateKind value) {
    FKind = value;
    UpdateKind();
}

void TVDStyleTemplate::UpdateKind() {
    if (FName == u"Normal" && FKind != vdstkPara) {
        FKind = vdstkPara;
    } else if (FKind != vdstkParaText && IsHeadingName(FName)) {
        FKind = vdstkParaText;
    } else if (FKind != vdstkText && FName == u"Hyperlink") {
        FKind = vdstkText;
    } else if (FKind == vdstkText && FName == u"caption") {
        FKind = vdstkPara;
    }
}

void TVDStyleTemplate::AddChild(TVDStyleTemplate *child) {
    if (std::find(FChildren.begin(), FChildren.end(), child) == FChildren.end()) {
        FChildren.push_back(child);
    }
}

void TVDStyleTemplate::RemoveChild(TVDStyleTemplate *child) {
    // A child is listed once; searched from the end, where a collection freed from its end finds
    // it at once (scanning the whole list made freeing a large family quadratic).
    const auto found = std::find(FChildren.rbegin(), FChildren.rend(), child);
    if (found != FChildren.rend()) {
        FChildren.erase(std::next(found).base());
    }
}

void TVDStyleTemplate::SetParentId(TVDStyleTemplateId value) {
    if (value == FParentId) {
        return;
    }
    if (FName == u"Normal") {
        value = -1;
    }
    const bool maintained = LinksMaintained();
    TVDStyleTemplateCollection *templates = GetTemplates();
    if (maintained) {
        if (TVDStyleTemplate *old = templates->FindItemById(FParentId)) {
            old->RemoveChild(this);
        }
        if (FParent) {
            FParent->RemoveChild(this);
        }
    }
    FParentId = value;
    FParent = nullptr;
    if (!maintained || value <= 0) {
        return;
    }
    TVDStyleTemplate *parent = templates->FindItemById(value);
    if (!parent) {
        return;
    }
    if ((FKind == vdstkText) != (parent->FKind == vdstkText)) {
        FParentId = -1;
        throw EViziVoduError("Wrong kind of StyleTemplate parent");
    }
    if (IsAncestorFor(parent)) {
        FParentId = -1;
        throw EViziVoduError("Circular references in StyleTemplates are not allowed");
    }
    FParent = parent;
    parent->AddChild(this);
}

void TVDStyleTemplate::SetNextId(TVDStyleTemplateId value) {
    if (value == FNextId) {
        return;
    }
    FNextId = value;
    FNext = nullptr;
    if (LinksMaintained() && value > 0) {
        FNext = GetTemplates()->FindItemById(value);
    }
}

bool TVDStyleTemplate::IsAncestorFor(const TVDStyleTemplate *styleTemplate) const {
    // Every template that names this one its parent is among its children: without children it
    // is an ancestor of itself only. Linking a sheet's templates in order asks this of each new
    // one, which walked the whole chain above it.
    if (FChildren.empty()) {
        return styleTemplate == this;
    }
    bool found = false;
    WalkChain(styleTemplate, [&](const TVDStyleTemplate &t) {
        found = &t == this;
        return !found;
    });
    return found;
}

bool TVDStyleTemplate::IsInheritedFrom(const UnicodeString &name) const {
    bool found = false;
    WalkChain(this, [&](const TVDStyleTemplate &t) {
        found = t.FName == name;
        return !found;
    });
    return found;
}

// ---- Application --------------------------------------------------------------------------

TVDFontInfoProperties TVDStyleTemplate::ApplyTextChain(const TVDStyleTemplate *templ,
                                                       TCustomVDFontInfo &textStyle,
                                                       TVDFontInfoProperties remaining,
                                                       bool withDefaults) {
    TVDFontInfoProperties done;
    WalkChain(templ, [&](const TVDStyleTemplate &t) {
        const TVDFontInfoProperties p = remaining * (t.ValidTextProperties - done);
        if (!p.Empty()) {
            textStyle.AssignSelectedProperties(*t.FTextStyle, p);
            done = done + p;
        }
        return true;
    });
    if (withDefaults) {
        const TVDFontInfoProperties p = remaining - done;
        if (!p.Empty()) {
            const TFontInfo defaults(nullptr);
            textStyle.AssignSelectedProperties(defaults, p);
            done = done + p;
        }
    }
    return done;
}

void TVDStyleTemplate::ApplyToTextStyle(const TVDStyleTemplate *templ, TCustomVDFontInfo &textStyle,
                                        const TVDStyleTemplate *paraStyleTemplate) {
    auto *fontInfo = dynamic_cast<TFontInfo *>(&textStyle);
    TVDFontInfoProperties remaining = AllTextStyleProperties;
    if (fontInfo) {
        remaining = remaining - fontInfo->ModifiedProperties;
    }
    if (!templ) {
        if (fontInfo) {
            fontInfo->SetStyleTemplateId(-1);
        }
    } else {
        if (fontInfo) {
            fontInfo->SetStyleTemplateId(templ->FKind == vdstkPara ? -1 : templ->GetId());
        }
        remaining = remaining - ApplyTextChain(templ, textStyle, remaining, false);
    }
    if (paraStyleTemplate && paraStyleTemplate != templ && paraStyleTemplate->FKind != vdstkText &&
        !remaining.Empty()) {
        remaining = remaining - ApplyTextChain(paraStyleTemplate, textStyle, remaining, true);
    }
    if (!remaining.Empty()) {
        const TFontInfo defaults(nullptr);
        textStyle.AssignSelectedProperties(defaults, remaining);
    }
}

void TVDStyleTemplate::ApplyToParaStyle(const TVDStyleTemplate *templ,
                                        TCustomVDParaInfo &paraStyle) {
    auto *paraInfo = dynamic_cast<TParaInfo *>(&paraStyle);
    if (!templ) {
        if (paraInfo) {
            paraInfo->SetStyleTemplateId(-1);
        }
        return;
    }
    TVDParaInfoProperties remaining = AllParaStyleProperties;
    if (paraInfo) {
        remaining = remaining - paraInfo->ModifiedProperties;
        paraInfo->SetStyleTemplateId(templ->GetId());
    }
    TVDParaInfoProperties done;
    bool stopped = false;
    WalkChain(templ, [&](const TVDStyleTemplate &t) {
        if (t.FKind == vdstkText) {
            stopped = true;
            return false;
        }
        const TVDParaInfoProperties p = remaining * (t.ValidParaProperties - done);
        if (!p.Empty()) {
            paraStyle.AssignSelectedProperties(*t.FParaStyle, p);
            done = done + p;
        }
        return true;
    });
    if (stopped) {
        return;
    }
    const TVDParaInfoProperties p = remaining - done;
    if (!p.Empty()) {
        const TParaInfo defaults(nullptr);
        paraStyle.AssignSelectedProperties(defaults, p);
    }
}

const TVDTabInfos *TVDStyleTemplate::GetTabs(const TVDStyleTemplate *templ) {
    const TVDTabInfos *tabs = nullptr;
    WalkChain(templ, [&](const TVDStyleTemplate &t) {
        if (t.FKind == vdstkText) {
            return false;
        }
        if (t.ValidParaProperties.Contains(vdpiTabs)) {
            tabs = &t.FParaStyle->GetTabs();
            return false;
        }
        return true;
    });
    return tabs;
}

bool TVDStyleTemplate::IncludeTextChain(const TVDStyleTemplate *templ, TFontInfo &textStyle,
                                        TVDFontInfoProperties &possible) {
    bool lastIsNotText = false;
    WalkChain(templ, [&](const TVDStyleTemplate &t) {
        if (possible.Empty()) {
            return false;
        }
        const TVDFontInfoProperties p = possible * t.ValidTextProperties;
        possible = possible - t.ValidTextProperties;
        textStyle.IncludeModifiedProperties(*t.FTextStyle, p);
        lastIsNotText = t.FKind != vdstkText;
        return true;
    });
    return lastIsNotText;
}

void TVDStyleTemplate::UpdateModifiedTextStyleProperties(
    const TVDStyleTemplate *templ, TFontInfo &textStyle,
    const TVDStyleTemplate *paraStyleTemplate) {
    textStyle.ModifiedProperties = {};
    TVDFontInfoProperties possible = AllTextStyleProperties;
    bool useParaTemplate = !templ && !paraStyleTemplate;
    if (templ && templ->FKind != vdstkPara) {
        useParaTemplate = IncludeTextChain(templ, textStyle, possible);
    }
    if (!useParaTemplate && paraStyleTemplate && paraStyleTemplate != templ && !possible.Empty()) {
        IncludeTextChain(paraStyleTemplate, textStyle, possible);
    }
    if (!possible.Empty()) {
        textStyle.IncludeModifiedProperties2(possible);
    }
}

void TVDStyleTemplate::UpdateModifiedParaStyleProperties(const TVDStyleTemplate *templ,
                                                         TParaInfo &paraStyle) {
    paraStyle.ModifiedProperties = {};
    if (!templ) {
        paraStyle.IncludeModifiedProperties2(AllParaStyleProperties);
        return;
    }
    TVDParaInfoProperties possible = AllParaStyleProperties;
    bool stopped = false;
    WalkChain(templ, [&](const TVDStyleTemplate &t) {
        if (possible.Empty()) {
            return false;
        }
        if (t.FKind == vdstkText) {
            stopped = true;
            return false;
        }
        const TVDParaInfoProperties p = possible * t.ValidParaProperties;
        possible = possible - t.ValidParaProperties;
        paraStyle.IncludeModifiedProperties(*t.FParaStyle, p);
        return true;
    });
    if (!stopped && !possible.Empty()) {
        paraStyle.IncludeModifiedProperties2(possible);
    }
}

// ---- TVDStyleTemplateCollection -----------------------------------------------------------

TVDStyleTemplateCollection::TVDStyleTemplateCollection(TVDStyle *owner)
    : TVDCollection([](TVDCollection *c) { return std::make_unique<TVDStyleTemplate>(c); }),
      FOwner(owner) {}

// Linking, updating and reading a sheet look up every template's parent and next by id: a
// search along the collection each time cost the square of its length. Large collections keep
// an index of the positions by id, checked at each use against the template found there and
// made again when it answers wrong (the collection changed), so that it never gives a stale
// position.
Integer TVDStyleTemplateCollection::FindById(TVDStyleTemplateId id) const {
    if (id <= 0) {
        return -1;
    }
    constexpr Integer indexFrom = 64;
    if (GetCount() < indexFrom) {
        for (Integer i = 0; i < GetCount(); ++i) {
            if (GetItem(i).GetId() == id) {
                return i;
            }
        }
        return -1;
    }
    struct TIdIndex {
        const TVDStyleTemplateCollection *Collection = nullptr;
        std::unordered_map<TVDStyleTemplateId, Integer> Positions;
    };
    thread_local TIdIndex index;
    const auto lookUp = [&]() -> Integer {
        const auto found = index.Positions.find(id);
        if (found == index.Positions.end() || found->second >= GetCount() ||
            GetItem(found->second).GetId() != id) {
            return -1;
        }
        return found->second;
    };
    if (index.Collection == this) {
        if (const Integer i = lookUp(); i >= 0) {
            return i;
        }
    }
    // Ids are asked for up to the one sought, as the search did (asking gives a template without
    // one its id, and the others theirs); past it only ids already drawn are indexed.
    index.Collection = this;
    index.Positions.clear();
    Integer result = -1;
    for (Integer i = 0; i < GetCount(); ++i) {
        const TVDStyleTemplate &t = GetItem(i);
        const TVDStyleTemplateId tid = result < 0 ? t.GetId() : t.FId;
        if (tid > 0) {
            index.Positions.try_emplace(tid, i);
        }
        if (result < 0 && tid == id) {
            result = i;
        }
    }
    return result;
}

TVDStyleTemplate *TVDStyleTemplateCollection::FindItemById(TVDStyleTemplateId id) const {
    const Integer i = FindById(id);
    return i < 0 ? nullptr : &GetItem(i);
}

Integer TVDStyleTemplateCollection::FindByName(const UnicodeString &name) const {
    for (Integer i = 0; i < GetCount(); ++i) {
        if (GetItem(i).GetName() == name) {
            return i;
        }
    }
    return -1;
}

TVDStyleTemplate *TVDStyleTemplateCollection::FindItemByName(const UnicodeString &name) const {
    const Integer i = FindByName(name);
    return i < 0 ? nullptr : &GetItem(i);
}

UnicodeString TVDStyleTemplateCollection::GetUniqueName(const TVDStyleTemplate *ignoreItem) {
    if (FNameCounter == std::numeric_limits<int32_t>::max()) {
        FNameCounter = 0;
    }
    for (;;) {
        ++FNameCounter;
        UnicodeString name = rtl::Format(FDefStyleName, {FNameCounter});
        const auto &names = CountedNames(*this).Names;
        const auto found = names.find(name);
        Integer users = found == names.end() ? 0 : found->second;
        if (users > 0 && ignoreItem && ignoreItem->GetName() == name &&
            ignoreItem->GetCollection() == this && ignoreItem->GetIndex() >= 0) {
            --users;
        }
        if (users == 0) {
            return name;
        }
    }
}

// Called while a new template is made, before the collection holds it.
void TVDStyleTemplateCollection::AssignUniqueName(TVDStyleTemplate &templ) {
    const bool alone = GetCount() == 0 || (GetCount() == 1 && &GetItem(0) == &templ);
    if (alone) {
        FNameCounter = 0;
    }
    const UnicodeString name = GetUniqueName(&templ);
    // The new template is counted from here on, under the name it has, which naming moves.
    UpdateNameCounts(this, [&templ](TNameCounts &counts) {
        ++counts.Names[templ.GetName()];
        ++counts.Count;
    });
    templ.SetName(name);
}

// The counted names, not a search along the collection: the RTF writer asks for each linked
// template.
UnicodeString TVDStyleTemplateCollection::MakeNameUnique(const UnicodeString &name) const {
    const auto &names = CountedNames(*this).Names;
    UnicodeString result = name;
    for (auto found = names.find(result); found != names.end() && found->second > 0;
         found = names.find(result)) {
        result += u"_";
    }
    return result;
}

void TVDStyleTemplateCollection::Sort() {
    rtl::TStringList collation;
    collation.SetCaseSensitive(true);
    SortItems([&](const TVDCollectionItem *a, const TVDCollectionItem *b) {
        return collation.CompareStrings(static_cast<const TVDStyleTemplate *>(a)->GetName(),
                                        static_cast<const TVDStyleTemplate *>(b)->GetName());
    });
}

void TVDStyleTemplateCollection::AssignToStrings(rtl::TStrings &strings, TVDIntegerList *ids,
                                                 TVDStyleTemplateKinds kinds,
                                                 const TVDStyleTemplate *excludeThisStyle,
                                                 bool /*onlyPotentialParents*/) const {
    strings.Clear();
    if (ids) {
        ids->Clear();
    }
    for (Integer i = 0; i < GetCount(); ++i) {
        const TVDStyleTemplate &t = GetItem(i);
        if (!kinds.Contains(t.GetKind()) ||
            (excludeThisStyle && excludeThisStyle->IsAncestorFor(&t))) {
            continue;
        }
        strings.Add(t.GetName());
        if (ids) {
            ids->Add(t.GetId());
        }
    }
}

void TVDStyleTemplateCollection::Assign(const TVDCollection &source) {
    if (const auto *templates = dynamic_cast<const TVDStyleTemplateCollection *>(&source)) {
        AssignStyleTemplates(*templates, false);
    } else {
        TVDCollection::Assign(source);
    }
}

void TVDStyleTemplateCollection::AssignStyleTemplates(const TVDStyleTemplateCollection &source,
                                                      bool copyIds) {
    if (&source == this) {
        return;
    }
    TVDCollection::Assign(source);
    if (copyIds) {
        for (Integer i = 0; i < GetCount(); ++i) {
            GetItem(i).FId = source.GetItem(i).GetId();
        }
        for (Integer i = 0; i < GetCount(); ++i) {
            GetItem(i).SetParentId(source.GetItem(i).GetParentId());
            GetItem(i).SetNextId(source.GetItem(i).GetNextId());
        }
        return;
    }
    for (Integer i = 0; i < GetCount(); ++i) {
        const TVDStyleTemplate &s = source.GetItem(i);
        if (s.GetParent()) {
            GetItem(i).SetParentId(GetItem(s.GetParent()->GetIndex()).GetId());
        }
        if (s.GetNext()) {
            GetItem(i).SetNextId(GetItem(s.GetNext()->GetIndex()).GetId());
        }
    }
}

void TVDStyleTemplateCollection::ClearTextFormat(TCustomVDFontInfo &textStyle) const {
    textStyle.SetStyleTemplateId(-1);
    auto *fontInfo = dynamic_cast<TFontInfo *>(&textStyle);
    if (!fontInfo) {
        textStyle.Reset();
        return;
    }
    fontInfo->ModifiedProperties = {};
    const TVDStyleTemplate *paraTemplate = FindItemById(fontInfo->GetParaStyleTemplateId());
    const TVDStyleTemplate *templ = fontInfo->GetJump() ? FindItemByName(u"Hyperlink") : nullptr;
    TVDStyleTemplate::ApplyToTextStyle(templ, textStyle, paraTemplate);
}

void TVDStyleTemplateCollection::ClearParaFormat(TCustomVDParaInfo &paraStyle) const {
    if (auto *paraInfo = dynamic_cast<TParaInfo *>(&paraStyle)) {
        paraInfo->ModifiedProperties = {};
    }
    if (FNormalStyleTemplate) {
        TVDStyleTemplate::ApplyToParaStyle(FNormalStyleTemplate, paraStyle);
        paraStyle.SetStyleTemplateId(FNormalStyleTemplate->GetId());
    } else {
        paraStyle.Reset();
        paraStyle.SetStyleTemplateId(-1);
    }
}

void TVDStyleTemplateCollection::ConvertToDifferentUnits(TVDStyleUnits newUnits) {
    for (Integer i = 0; i < GetCount(); ++i) {
        GetItem(i).GetTextStyle().ConvertToDifferentUnits(newUnits);
        GetItem(i).GetParaStyle().ConvertToDifferentUnits(newUnits);
    }
}

namespace {

// The position of each name's first template: merging a sheet looked every name up along the
// whole collection, which cost the square of the sheet's length (100,000 styles merged took
// minutes).
using TNameIndex = std::unordered_map<UnicodeString, Integer>;

TNameIndex IndexNames(const TVDStyleTemplateCollection &templates) {
    TNameIndex index;
    index.reserve(size_t(templates.GetCount()));
    for (Integer i = 0; i < templates.GetCount(); ++i) {
        index.try_emplace(templates.GetItem(i).GetName(), i);
    }
    return index;
}

TVDStyleTemplate *FindIndexed(const TVDStyleTemplateCollection &templates, const TNameIndex &index,
                              const UnicodeString &name) {
    const auto found = index.find(name);
    return found == index.end() ? nullptr : &templates.GetItem(found->second);
}

} // namespace

void TVDStyleTemplateCollection::MergeWith(const TVDStyleTemplateCollection &value,
                                           TVDIntegerList *map) {
    if (map) {
        map->Clear();
        map->SetCapacity(value.GetCount());
    }
    const Integer oldCount = GetCount();
    TNameIndex own = IndexNames(*this);
    for (Integer i = 0; i < value.GetCount(); ++i) {
        const TVDStyleTemplate &s = value.GetItem(i);
        const auto found = own.find(s.GetName());
        Integer index = found == own.end() ? -1 : found->second;
        if (index < 0) {
            const rtl::TValueScope<const TVDStyleTemplateCollection *> unnamed(
                TemplatesTakingCopiedNames, this);
            Add().Assign(s);
            index = GetCount() - 1;
            own.try_emplace(GetItem(index).GetName(), index);
        }
        if (map) {
            map->Add(index);
        }
    }
    const TNameIndex theirs = IndexNames(value);
    for (Integer i = oldCount; i < GetCount(); ++i) {
        TVDStyleTemplate &t = GetItem(i);
        const TVDStyleTemplate *s = FindIndexed(value, theirs, t.GetName());
        if (!s) {
            continue;
        }
        if (s->GetParent()) {
            if (TVDStyleTemplate *parent = FindIndexed(*this, own, s->GetParent()->GetName())) {
                t.SetParentId(parent->GetId());
            }
        }
        if (s->GetNext()) {
            if (TVDStyleTemplate *next = FindIndexed(*this, own, s->GetNext()->GetName())) {
                t.SetNextId(next->GetId());
            }
        }
    }
}

void TVDStyleTemplateCollection::UpdateReferences() {
    for (Integer i = 0; i < GetCount(); ++i) {
        GetItem(i).FParent = nullptr;
        GetItem(i).FChildren.clear();
    }
    for (Integer i = 0; i < GetCount(); ++i) {
        TVDStyleTemplate &t = GetItem(i);
        t.FNext = t.FNextId > 0 ? FindItemById(t.FNextId) : nullptr;
        TVDStyleTemplate *parent = t.FParentId > 0 ? FindItemById(t.FParentId) : nullptr;
        if (!parent) {
            continue;
        }
        if (t.IsAncestorFor(parent)) {
            t.FParentId = -1;
            continue;
        }
        t.FParent = parent;
        parent->AddChild(&t);
    }
}

TVDIntegerList &TVDStyleTemplateCollection::GetForbiddenIds() {
    if (!FForbiddenIds) {
        FForbiddenIds = std::make_unique<TVDIntegerList>();
    }
    return *FForbiddenIds;
}

} // namespace vizivodu
