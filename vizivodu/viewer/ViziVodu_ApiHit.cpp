// The viewer control's positions, hit tests, coordinate conversion and search: the root
// document's operations, with client points where the control takes them.
#include "vizivodu/viewer/ViziVodu.h"

#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/viewer/VDVDData.h"

namespace vizivodu {

// Answers where an item lies, what lies under a client point and whether a text is found, by
// passing each question to FVDData, the root document. Client and document points differ by the
// document's two offsets, which ClientToDocument adds and DocumentToClient subtracts. GetItemAt
// converts its point this way before the hit test, while both searches end in one document search
// that takes bytes and a Unicode flag.
int32_t TCustomViziVodu::GetLineNo(int32_t itemNo, int32_t itemOffs) {
    return FVDData->GetLineNo(itemNo, itemOffs);
}

bool TCustomViziVodu::GetItemCoords(int32_t itemNo, int32_t &left, int32_t &top) {
    return FVDData->GetItemCoords(itemNo, left, top);
}

bool TCustomViziVodu::GetItemClientCoords(int32_t itemNo, int32_t &left, int32_t &top) {
    return FVDData->GetItemClientCoords(itemNo, left, top);
}

bool TCustomViziVodu::GetItemCoordsEx(TCustomVDFormattedData *vdData, int32_t itemNo, int32_t part,
                                      bool allowFloating, rtl::TRect &r) {
    // A null vdData gives false and leaves r untouched.
    return vdData && vdData->GetItemCoordsAbsRoot(itemNo, part, allowFloating, r);
}

bool TCustomViziVodu::GetItemAt(int32_t x, int32_t y, TCustomVDFormattedData *&vdData,
                                int32_t &itemNo, int32_t &offsetInItem, bool strict) {
    bool inSubVDDataOwnerItem = false;
    // The document's hit test takes the absolute root's document coordinates.
    const rtl::TPoint p = ClientToDocument({x, y});
    FVDData->GetItemAtEx(p.X, p.Y, vdData, itemNo, offsetInItem, strict, false,
                         inSubVDDataOwnerItem, false, true);
    // The hit test reports a miss through itemNo, as -1.
    return itemNo != -1;
}

rtl::TPoint TCustomViziVodu::ClientToDocument(rtl::TPoint p) {
    // With offsets 0 and 300, client point (10, 20) becomes (10, 320).
    return {p.X + FVDData->GetHOffs(), p.Y + FVDData->GetVOffs()};
}

rtl::TPoint TCustomViziVodu::DocumentToClient(rtl::TPoint p) {
    return {p.X - FVDData->GetHOffs(), p.Y - FVDData->GetVOffs()};
}

bool TCustomViziVodu::SearchTextA(const TVDAnsiString &s, TVDSearchOptions options) {
    return FVDData->SearchTextR(options, false, s);
}

bool TCustomViziVodu::SearchTextW(std::u16string_view s, TVDSearchOptions options) {
    return FVDData->SearchTextR(options, true, StringToRawUnicode(std::u16string(s)));
}

} // namespace vizivodu
