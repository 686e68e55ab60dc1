// Test support for the document units: the test documents and the document dump.
#include "tests/vizivodu/DocumentTestSupport.h"

#include "vizivodu/base/VDClasses.h"

#include <gtest/gtest.h>

namespace vizivodu::test {

// Gives tests a document tree that runs without a viewer, and turns documents into strings that a
// test can compare. TTestDocument answers the library's questions from its own fields and logs
// item actions in Actions; TTestSubDocument hands questions about the root up to its parent. The
// helpers below work on either through the base class. Constructing a TTestDocument also
// initializes the library.
TTestDocument::TTestDocument(TVDStyle *style) : FStyle(style) {
    InitializeLibrary();
}

TTestDocument::~TTestDocument() {
    // Clears here, while the overrides and Actions still exist: inside the base destructor,
    // virtual calls no longer reach this class.
    Clear();
}

TVDStyle *TTestDocument::GetVDStyle() {
    return FStyle;
}

bool TTestDocument::UseStyleTemplates() {
    return StyleTemplates;
}

void TTestDocument::ItemAction(TVDItemAction action, TCustomVDItemInfo &, TVDRawByteString &,
                               TCustomVDData &) {
    Actions.push_back(action);
}

TVDDocRotation TTestDocument::GetRotation() {
    return Rotation;
}

TTestSubDocument::TTestSubDocument(TCustomVDData &parent, int32_t parentItemNo)
    : FParent(parent), FParentItemNo(parentItemNo) {}

TTestSubDocument::~TTestSubDocument() {
    // The parent is held by reference, so it must outlive this document.
    Clear();
}

TCustomVDData *TTestSubDocument::GetParentData() {
    return &FParent;
}

TCustomVDData *TTestSubDocument::GetAbsoluteParentData() {
    return &FParent;
}

TCustomVDData *TTestSubDocument::GetRootData() {
    // Climbs one parent at a time, so nested sub-documents reach the root through each other.
    return FParent.GetRootData();
}

TCustomVDData *TTestSubDocument::GetAbsoluteRootData() {
    return FParent.GetAbsoluteRootData();
}

void TTestSubDocument::GetParentInfo(int32_t &parentItemNo,
                                     std::unique_ptr<TVDStoreSubVDData> &location) {
    parentItemNo = FParentItemNo;
    location = std::make_unique<TVDStoreSubVDData>();
}

TVDDocRotation TTestSubDocument::GetRotation() {
    return Rotation;
}

std::string Dump(TCustomVDData &doc) {
    std::string out;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        TCustomVDItemInfo *item = doc.GetItem(i);
        if (!out.empty()) {
            out += " | ";
        }
        // SameAsPrev wins over BR. A paragraph-starting text item "ab" with ParaNo 0 gives
        // "P0:ab".
        out += item->GetSameAsPrev() ? "L" : item->GetBR() ? "B" : "P";
        out += std::to_string(item->ParaNo) + ":";
        if (item->IsText()) {
            out += rtl::Utf16ToUtf8(doc.GetItemText(i));
        } else {
            out += '#';
            out += std::to_string(item->StyleNo);
        }
    }
    return out;
}

std::string SaveVDFBytes(TCustomVDData &doc) {
    TVDMemoryStream stream;
    EXPECT_TRUE(doc.SaveVDFToStream(stream, false, 0, nullptr, nullptr, true));
    const auto *p = reinterpret_cast<const char *>(stream.GetMemory());
    // A failed save does not stop the test here; with no memory in the stream the result is an
    // empty string.
    return p ? std::string(p, static_cast<size_t>(stream.GetSize())) : std::string();
}

bool LoadVDFBytes(TCustomVDData &doc, const std::string &bytes) {
    TVDMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Loading reads from the current position, which the write has moved past the bytes.
    stream.SetPosition(0);
    uint32_t color = 0;
    return doc.LoadVDFFromStream(stream, color, nullptr, nullptr);
}

int32_t ItemWithText(TCustomVDData &doc, const char16_t *text) {
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        if (doc.GetItem(i)->IsText() && doc.GetItemTextW(i) == text) {
            return i;
        }
    }
    // The test goes on after this failure, with 0 even when the document has no items.
    ADD_FAILURE() << "no item " << rtl::Utf16ToUtf8(text);
    return 0;
}

} // namespace vizivodu::test
