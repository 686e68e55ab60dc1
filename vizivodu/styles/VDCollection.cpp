// Collections of the style units: items enter and leave their collection only through it.
#include "vizivodu/styles/VDCollection.h"

#include "vizivodu/styles/VDCollection_p.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streaming.h"

#include <cstdlib>
#include <cxxabi.h>
#include <string>

namespace vizivodu {

void TVDCollection::RaiseIndexError(rtl::Integer index) {
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
}

namespace {

// The class name as written in the source, without its namespaces.
std::string PlainClassName(const std::type_info &type) {
    // A status of 0 means the name was demangled. Otherwise the raw type name is used. The buffer
    // comes from malloc, hence std::free, which accepts the null left by a failure.
    int status = 0;
    char *demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Cuts after the last "::", so "vizivodu::TVDCollection" gives "TVDCollection".
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

} // namespace

void RaiseAssignError(const std::type_info &source, const std::type_info &dest) {
    throw rtl::EConvertError("Cannot assign a " + PlainClassName(source) + " to a " +
                             PlainClassName(dest));
}

rtl::Integer TVDCollectionItem::GetIndex() const {
    return FCollection ? FCollection->IndexOf(this) : -1;
}

void TVDCollectionItem::SetIndex(rtl::Integer index) {
    const rtl::Integer current = GetIndex();
    // An item outside a collection has index -1 and is left alone without an error. Setting the
    // current index also does nothing, so ItemsChanged is not called.
    if (current >= 0 && current != index) {
        FCollection->Move(current, index);
    }
}

void TVDCollectionItem::Assign(const rtl::TPersistent &source) {
    RaiseAssignError(typeid(source), typeid(*this));
}

class TVDCollection::TStreamed final : public rtl::TPersistent, public rtl::TStreamedItems {
public:
    explicit TStreamed(TVDCollection &collection) : FCollection(collection) {}
    int32_t GetStreamedCount() const override { return FCollection.GetCount(); }
    rtl::TPersistent &GetStreamedItem(int32_t index) const override {
        return *FCollection.GetItem(index);
    }
    rtl::TPersistent &AddStreamedItem() override { return *FCollection.Add(); }
    void ClearStreamedItems() override { FCollection.Clear(); }
    void BeginStreamedUpdate() override { FCollection.BeginUpdate(); }
    void EndStreamedUpdate() override { FCollection.EndUpdate(); }

private:
    TVDCollection &FCollection;
};

TVDCollection::TVDCollection(TItemFactory itemFactory) : FItemFactory(std::move(itemFactory)) {}

TVDCollection::~TVDCollection() {
    // During base destruction the virtual ItemsChanged called by Clear resolves to this class's
    // empty version, so a descendant's override is not reached.
    Clear();
}

rtl::TPersistent &TVDCollection::GetStreamed() {
    // Built on first use and kept, so later calls return the same adapter. It refers back to this
    // collection, which owns it.
    if (!FStreamed) {
        FStreamed = std::make_unique<TStreamed>(*this);
    }
    return *FStreamed;
}

TVDCollectionItem *TVDCollection::Add() {
    return Insert(GetCount());
}

TVDCollectionItem *TVDCollection::Insert(rtl::Integer index) {
    if (index < 0 || index > GetCount()) {
        RaiseIndexError(index);
    }
    // The factory runs before FItems is touched, so an exception from it leaves the list
    // unchanged.
    std::unique_ptr<TVDCollectionItem> item = FItemFactory(this);
    item->FCollection = this;
    TVDCollectionItem *result = item.get();
    result->FIndexHint.store(size_t(index), std::memory_order_relaxed);
    // Must be decided before the insertion raises the count: with 3 items, index 3 is an append,
    // but afterwards the count is 4.
    const bool appended = index == GetCount();
    FItems.insert(FItems.begin() + index, std::move(item));
    ItemsChanged(appended ? result : nullptr);
    return result;
}

rtl::Integer TVDCollection::IndexOf(const TVDCollectionItem *item) const {
    if (item) {
        // The hint may be stale after items shift, so it counts only if that slot still holds this
        // very item. Otherwise the scan finds the place and renews the hint.
        const size_t hint = item->FIndexHint.load(std::memory_order_relaxed);
        if (hint < FItems.size() && FItems[hint].get() == item) {
            return static_cast<rtl::Integer>(hint);
        }
    }
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].get() == item) {
            item->FIndexHint.store(i, std::memory_order_relaxed);
            return static_cast<rtl::Integer>(i);
        }
    }
    return -1;
}

void TVDCollection::Delete(rtl::Integer index) {
    CheckIndex(index);
    std::unique_ptr<TVDCollectionItem> item = std::move(FItems[static_cast<size_t>(index)]);
    // The slot goes before the item is destroyed, so its destructor sees a list without it.
    FItems.erase(FItems.begin() + index);
    item.reset();
    ItemsChanged(nullptr);
}

namespace {
// Per thread, so a clear on one thread is not seen by another.
thread_local const TVDCollection *BeingCleared = nullptr;
}

const TVDCollection *CollectionBeingCleared() {
    return BeingCleared;
}

void TVDCollection::Clear() {
    const rtl::TValueScope<const TVDCollection *> clearing(BeingCleared, this);
    while (!FItems.empty()) {
        std::unique_ptr<TVDCollectionItem> item = std::move(FItems.back());
        FItems.pop_back();
        item.reset();
    }
    ItemsChanged(nullptr);
}

void TVDCollection::Move(rtl::Integer curIndex, rtl::Integer newIndex) {
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    std::unique_ptr<TVDCollectionItem> item = std::move(FItems[static_cast<size_t>(curIndex)]);
    FItems.erase(FItems.begin() + curIndex);
    // newIndex is the place after removal: moving 0 to 2 in A B C D leaves B C D, then gives B C A
    // D.
    FItems.insert(FItems.begin() + newIndex, std::move(item));
    ItemsChanged(nullptr);
}

void TVDCollection::Assign(const TVDCollection &source) {
    // Without this check, Clear would empty the source before it is copied.
    if (&source == this) {
        return;
    }
    const rtl::TUpdateScope update(*this);
    Clear();
    for (const auto &item : source.FItems) {
        // Add calls ItemsChanged before the new item has received its values.
        Add()->Assign(*item);
    }
}

} // namespace vizivodu
