// Documents owned by items through lists, and the lists.
#include "vizivodu/tables/VDDataList.h"

#include "vizivodu/base/VDStyle_Types.h"

#include <atomic>

namespace vizivodu {

namespace {

std::atomic<int64_t> rootWalks{0};

// The laying I-beam of the style sheet's cursor table.
constexpr ui::TCursor VerticalTextCursor = 107;

// Nested tables ask for the root and the style at every item of every level: walking up each
// time made layout cost the square of the nesting depth.
template <class T, class Walk> T *WalkOnce(TVDPassAnswer<T *> &answer, Walk walk) {
    return answer.Get([&] {
        rootWalks.fetch_add(1, std::memory_order_relaxed);
        return walk();
    });
}

} // namespace

int64_t TVDItemFormattedData::RootWalksForTesting() {
    return rootWalks.load(std::memory_order_relaxed);
}

TCustomVDData *TVDItemFormattedData::GetParentData() {
    return FList ? FList->GetParentVDData() : nullptr;
}

TCustomVDData *TVDItemFormattedData::GetAbsoluteParentData() {
    return GetParentData();
}

TCustomVDData *TVDItemFormattedData::GetRootData() {
    return WalkOnce(FRoot, [this] {
        TCustomVDData *parent = GetParentData();
        return parent ? parent->GetRootData() : this;
    });
}

rtl::UnicodeString TVDItemFormattedData::GetURL(int32_t id) {
    TCustomVDData *root = GetRootData();
    return root != this ? root->GetURL(id) : rtl::UnicodeString();
}

TCustomVDData *TVDItemFormattedData::GetAbsoluteRootData() {
    return WalkOnce(FAbsoluteRoot, [this] {
        TCustomVDData *parent = GetAbsoluteParentData();
        return parent ? parent->GetAbsoluteRootData() : this;
    });
}

TVDStyle *TVDItemFormattedData::GetVDStyle() {
    return WalkOnce(FStyle, [this] { return TCustomVDFormattedData::GetVDStyle(); });
}

TVDFlags TVDItemFormattedData::GetFlags() {
    return FList ? FList->Flags : TVDFlags{};
}

void TVDItemFormattedData::SetFlags(TVDFlags) {
    throw EViziVoduError("This method is not supported for TVDItemFormattedData");
}

gfx::TCanvas *TVDItemFormattedData::GetCanvas() {
    auto *root = dynamic_cast<TCustomVDFormattedData *>(GetAbsoluteRootData());
    return root && root != this ? root->GetCanvas() : nullptr;
}

void TVDItemFormattedData::ShowRectangle(int32_t left, int32_t top, int32_t width, int32_t height) {
    auto *root = dynamic_cast<TCustomVDFormattedData *>(GetAbsoluteRootData());
    if (!root || root == this) {
        return;
    }
    rtl::TRect r = rtl::Rect(left, top, left + width, top + height);
    RotateRectFromDocToScreen(r, vdtrbAbsRoot);
    root->ShowRectangle(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

ui::TCursor TVDItemFormattedData::GetNormalCursor() {
    if (IsReallyVerticalText()) {
        return VerticalTextCursor;
    }
    auto *root = dynamic_cast<TCustomVDFormattedData *>(GetAbsoluteRootData());
    return root && root != this ? root->GetNormalCursor()
                                : TCustomVDFormattedData::GetNormalCursor();
}

// The entry is swapped to the end and taken from there, so that taking every cell of a long
// row out one by one (the RTF reader does for every row) moves no other entry.
std::unique_ptr<TVDItemFormattedData> TVDDataList::Release(rtl::Integer index) {
    const rtl::Integer last = GetCount() - 1;
    Exchange(index, last);
    std::unique_ptr<TVDItemFormattedData> data = ExtractAt(last);
    Add(nullptr);
    Exchange(index, last);
    return data;
}

} // namespace vizivodu
