// The viewer's selection, copying and word queries: the root document's operations, with the
// control's colour and background for copying and the words converted to the asked form.
#include "vizivodu/viewer/ViziVodu.h"

#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/document/VDItem.h"
#include "vizivodu/viewer/VDVDData.h"

namespace vizivodu {

// Passes selection, copying and word requests to the root document and converts text on the way
// out. Selected text leaves the document as bytes and becomes a Unicode string in GetSelTextW. The
// word queries all start from GetWordAtR, whose bytes are read according to the Unicode option and
// code page of the item that was hit. The selection handles are instead handled at the absolute
// root document, when that is a viewer's.
void TCustomViziVodu::Deselect() {
    GetVDData().Deselect(nullptr, true);
}

void TCustomViziVodu::SelectAll() {
    GetVDData().SelectAll();
}

void TCustomViziVodu::SelectWordAt(int32_t x, int32_t y) {
    GetVDData().SelectWordAt(x, y);
}

bool TCustomViziVodu::SelectControl(ui::TControl *control) {
    return GetVDData().SelectControl(control);
}

bool TCustomViziVodu::SelectionExists() {
    return GetVDData().SelectionExists(true, true);
}

void TCustomViziVodu::GetSelectionBounds(int32_t &startItemNo, int32_t &startItemOffs,
                                         int32_t &endItemNo, int32_t &endItemOffs, bool normalize) {
    GetVDData().GetSelectionBounds(startItemNo, startItemOffs, endItemNo, endItemOffs, normalize);
}

void TCustomViziVodu::SetSelectionBounds(int32_t startItemNo, int32_t startItemOffs,
                                         int32_t endItemNo, int32_t endItemOffs) {
    GetVDData().SetSelectionBounds(startItemNo, startItemOffs, endItemNo, endItemOffs);
}

rtl::TRect TCustomViziVodu::GetSelectionRect() {
    return GetVDData().GetSelectionRect();
}

gfx::TGraphic *TCustomViziVodu::GetSelectedImage() {
    return GetVDData().GetSelectedImage();
}

TVDAnsiString TCustomViziVodu::GetSelTextA() {
    return GetVDData().GetSelTextR(false);
}

TVDUnicodeString TCustomViziVodu::GetSelTextW() {
    // The true flag asks for raw Unicode, which is what the conversion expects; the two must
    // change together.
    return RawUnicodeToString(GetVDData().GetSelTextR(true));
}

void TCustomViziVodu::CopyTextA() {
    GetVDData().CopyTextA();
}

void TCustomViziVodu::CopyTextW() {
    GetVDData().CopyTextW();
}

void TCustomViziVodu::CopyImage() {
    GetVDData().CopyImage();
}

void TCustomViziVodu::Copy() {
    // The document is given the control's colour and background because it copies more than plain
    // text here.
    GetVDData().Copy(EffectiveColor(), &GetBackground());
}

// ---- Words ----

void TCustomViziVodu::GetWordAtR(int32_t x, int32_t y, TCustomVDFormattedData *&vdData,
                                 int32_t &itemNo, TVDRawByteString &word) {
    GetVDData().GetWordAtR(x, y, vdData, itemNo, word);
}

void TCustomViziVodu::GetWordAt(int32_t x, int32_t y, TCustomVDFormattedData *&vdData,
                                int32_t &itemNo, TVDUnicodeString &word) {
    TVDRawByteString raw;
    GetWordAtR(x, y, vdData, itemNo, raw);
    // Cleared before the miss test, so a miss never leaves the caller's old word in place.
    word.clear();
    if (itemNo < 0 || !vdData) {
        return;
    }
    const TCustomVDItemInfo &item = *vdData->GetItem(itemNo);
    // Raw bytes have two possible forms. Those of a non-Unicode item are first widened with the
    // item's code page; reading them directly as Unicode would join separate characters into one.
    word = item.ItemOptions.Contains(vdioUnicode)
               ? RawUnicodeToString(raw)
               : RawUnicodeToString(AnsiToRawUnicode(vdData->GetItemCodePage(itemNo), raw));
}

TVDAnsiString TCustomViziVodu::GetWordAtA(int32_t x, int32_t y) {
    TCustomVDFormattedData *vdData = nullptr;
    int32_t itemNo = -1;
    TVDRawByteString raw;
    GetWordAtR(x, y, vdData, itemNo, raw);
    if (itemNo < 0 || !vdData) {
        return {};
    }
    const TCustomVDItemInfo &item = *vdData->GetItem(itemNo);
    // Only Unicode text needs narrowing to the item's code page. Other bytes are returned as they
    // are.
    if (item.IsText() && item.ItemOptions.Contains(vdioUnicode)) {
        return RawUnicodeToAnsi(vdData->GetItemCodePage(itemNo), raw);
    }
    return raw;
}

TVDUnicodeString TCustomViziVodu::GetWordAtW(int32_t x, int32_t y) {
    TCustomVDFormattedData *vdData = nullptr;
    int32_t itemNo = -1;
    TVDUnicodeString word;
    // The item found is dropped, and a miss shows as an empty word.
    GetWordAt(x, y, vdData, itemNo, word);
    return word;
}

void TCustomViziVodu::GetFocusedItem(TCustomVDFormattedData *&vdData, int32_t &itemNo) {
    // Both values are read together, as itemNo has a meaning only within vdData.
    vdData = GetVDData().TopLevelFocusedVDData;
    itemNo = GetVDData().TopLevelFocusedItemNo;
}

bool TCustomViziVodu::GetSelectionHandlesVisible() {
    return GetVDData().GetSelectionHandles() != nullptr;
}

void TCustomViziVodu::SetSelectionHandlesVisible(bool value) {
    // Asking for the present state does nothing, not even a repaint.
    if (value == GetSelectionHandlesVisible()) {
        return;
    }
    auto *root = dynamic_cast<TViziVoduVDData *>(GetVDData().GetAbsoluteRootData());
    // When the absolute root is missing or of another class, this control's own document is used.
    root = root ? root : &GetVDData();
    if (value) {
        root->CreateSelectionHandles(true);
        // The handles must exist before they can be updated.
        root->UpdateSelectionHandles(true);
    } else {
        root->DestroySelectionHandles();
    }
    // The handles of an open cell are drawn by its editor.
    InvalidateWithInplaceEditors();
}

} // namespace vizivodu
