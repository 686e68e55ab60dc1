// Test support for the document units: a document that stands as its own root with a style
// sheet, options and a record of the item notices it receives; notes added to a document.
#pragma once

#include "vizivodu/VDStartup.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/styles/VDStyle.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vizivodu::test {

class TTestDocument : public TCustomVDData {
public:
    explicit TTestDocument(TVDStyle *style);
    ~TTestDocument() override;

    TVDStyle *GetVDStyle() override;
    bool UseStyleTemplates() override;
    TVDFReaderStyleMode GetVDFTextStylesReadMode() override { return TextStylesReadMode; }
    TVDFReaderStyleMode GetVDFParaStylesReadMode() override { return ParaStylesReadMode; }
    void ItemAction(TVDItemAction action, TCustomVDItemInfo &, TVDRawByteString &,
                    TCustomVDData &) override;
    TVDDocRotation GetRotation() override;

    bool StyleTemplates = false;
    TVDFReaderStyleMode TextStylesReadMode = vdf_sInsertMerge;
    TVDFReaderStyleMode ParaStylesReadMode = vdf_sInsertMerge;
    TVDDocRotation Rotation = vdrotNone;
    std::vector<TVDItemAction> Actions;

private:
    TVDStyle *FStyle;
};

// A page layout from outside that notes the notes it is told were read.
class TNoteListener : public IVDRazavIrezIzirInterface {
public:
    void NoteRead(TCustomVDData *vdData, int32_t itemNo) override {
        Read.emplace_back(vdData, itemNo);
    }
    std::vector<std::pair<TCustomVDData *, int32_t>> Read;
};

// A document laid out by such a page layout.
class TLaidOutDocument : public TTestDocument {
public:
    using TTestDocument::TTestDocument;
    IVDRazavIrezIzirInterface *GetRazavIrezIzirInterface() override { return &Listener; }
    TNoteListener Listener;
};

// A document inside an item of another (as a note's or a cell's text): its parent answers
// the tree's questions.
class TTestSubDocument : public TCustomVDData {
public:
    TTestSubDocument(TCustomVDData &parent, int32_t parentItemNo);
    ~TTestSubDocument() override;
    TCustomVDData *GetParentData() override;
    TCustomVDData *GetAbsoluteParentData() override;
    TCustomVDData *GetRootData() override;
    TCustomVDData *GetAbsoluteRootData() override;
    void GetParentInfo(int32_t &parentItemNo,
                       std::unique_ptr<TVDStoreSubVDData> &location) override;
    TVDDocRotation GetRotation() override;
    TVDDocRotation Rotation = vdrotNone;

private:
    TCustomVDData &FParent;
    int32_t FParentItemNo;
};

// Adds a note of type T (a footnote, an endnote, a sidenote or a text box) at the end of `to`, a
// document or a viewer of one, on the line of the text before it; fill writes into the note
// before it is added. Text that must be written once the note is in place (its number, say)
// goes into the note answered.
template <class T, class TTo> T &AddNote(TTo &to, const std::function<void(T &)> &fill = {}) {
    TCustomVDData *owner = nullptr;
    if constexpr (std::is_base_of_v<TCustomVDData, TTo>) {
        owner = &to;
    } else {
        owner = &to.GetVDData();
    }
    auto note = std::make_unique<T>(owner);
    note->ParaNo = -1;
    if (fill) {
        fill(*note);
    }
    T &added = *note;
    to.AddItem(u"", std::move(note));
    return added;
}

// The items of a document as text: "kind/para/options" per item, options as P (paragraph
// start), L (SameAsPrev), B (BR), text in UTF-8 for text items.
std::string Dump(TCustomVDData &doc);

// The whole document saved as VDF with its present options (a failed save fails the test).
std::string SaveVDFBytes(TCustomVDData &doc);

// Loads VDF bytes into the document; the answer of the load.
bool LoadVDFBytes(TCustomVDData &doc, const std::string &bytes);

// The number of the first text item whose text is text (a failure of the test and 0 if none).
int32_t ItemWithText(TCustomVDData &doc, const char16_t *text);

} // namespace vizivodu::test
