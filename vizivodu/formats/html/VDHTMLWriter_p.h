// Internals both HTML writers share: the state of one writing pass (stream, parameters, the
// lists it keeps for the call, the open paragraph and list), its small output helpers, and the
// notes sections written after the content.
#pragma once

#include "vizivodu/base/VDWriteFailure.h"
#include "vizivodu/base/VDWriterBudget.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDSaveProgress.h"
#include "vizivodu/formats/html/VDHTMLAnchors_p.h"
#include "vizivodu/formats/html/VDHTMLListCSSList.h"
#include "vizivodu/formats/html/VDHTMLSave.h"
#include "vizivodu/formats/html/VDPictureFiles_p.h"

#include <memory>
#include <string_view>

namespace rtl {
class TStream;
}

namespace vizivodu {

class TVDMarkerItemInfo;
class TVDStyle;

class TVDHTMLWriterBase {
public:
    TVDHTMLWriterBase(TCustomVDData &data, rtl::TStream &stream, TVDHTMLSaveParams &params,
                      bool useCSS);

protected:
    void Write(std::string_view s);
    void WriteLine(std::string_view s);
    TVDAnsiString Encode(const rtl::UnicodeString &s) const;
    // The document's extra code, written when not empty.
    void WriteExtra(TVDHTMLSaveArea area);
    void WriteParaExtra(int32_t itemNo, bool paraStart);
    // What an item's SaveToHTML receives; imgSaveNo returns through SaveItem.
    TVDHTMLSaveArgs ItemArgs();
    // The anchor names of the file's checkpoints: the parameters' for a document written inside
    // another, else made for this writing on first use (after the document's before-saving
    // step).
    const TVDHTMLAnchors *Anchors();
    // An item's checkpoint, or the one after the last item, as its named anchor.
    void WriteCheckpoint(const TVDCPInfo *checkpoint, bool lineBefore);
    // The start tag of itemNo's hyperlink ("" when it has none).
    TVDAnsiString LinkOpenTag(int32_t itemNo, const TVDAnsiString &classAttr);
    // A non-text item: the application's text, or the item's own HTML.
    void SaveNonTextItem(int32_t itemNo);
    // Footnotes, endnotes and sidenotes after the content of a root document.
    void SaveAllNotes();
    // The tags that close every open list level (the previous marker's list down to none).
    void CloseLists();
    // Whether the paragraph that item starts is a list item below the level of the open list
    // item of the same list: its list goes inside the open item, which stays open.
    bool NestsInOpenItem(const TCustomVDItemInfo &item) const;
    bool IsHeading(int32_t paraNo, int32_t &level) const;
    // Writes the items through saveItem, reporting progress (vdloHTMLWrite) for a document that
    // is not written inside another (no bullet list given) and that has an OnProgress.
    template <class TSaveItem> void WriteItemsWithProgress(TSaveItem saveItem);

    TCustomVDData &FData;
    rtl::TStream &FStream;
    TVDHTMLSaveParams &FParams;
    TVDStyle &FStyle;
    const bool FUseCSS;
    const bool FUTF8;
    TVDHTMLBulletList FOwnBullets;
    TVDHTMLBulletList *FBullets;
    TVDMarkerItemInfo *FPrevMarker = nullptr;
    int32_t FCPCount = 0;
    std::unique_ptr<TVDHTMLAnchors> FOwnAnchors;

private:
    void SaveNotes(TVDItemClass noteClass, int32_t styleFilter);
};

template <class TSaveItem> void TVDHTMLWriterBase::WriteItemsWithProgress(TSaveItem saveItem) {
    const int32_t count = FData.ItemCount();
    TVDSaveProgress progress(FData, vdloHTMLWrite);
    if (!FParams.Bullets) {
        progress.Start(count);
    }
    for (int32_t i = 0; i < count; ++i) {
        saveItem(i);
        progress.Step(i + 1);
    }
}

// Writes the parts of an export its options ask for (the first, middle and last parts may come
// in separate calls); false when writing failed. The pictures written beside it are made durable
// together before it returns.
template <class TWriter> bool WriteHTMLParts(TWriter &writer, TVDSaveOptions o) {
    TVDOwnPictureBatch pictures;
    const TVDWriterPictureBudget budget;
    try {
        if (!o.Contains(vdsoMiddleOnly) && !o.Contains(vdsoLastOnly)) {
            writer.Head();
        }
        if (!o.Contains(vdsoFirstOnly) && !o.Contains(vdsoLastOnly)) {
            writer.Content();
        }
        if (!o.Contains(vdsoFirstOnly) && !o.Contains(vdsoMiddleOnly)) {
            writer.End();
        }
        pictures.Commit();
        return true;
    } catch (const rtl::Exception &e) {
        NoteWriteFailure(e.Message());
        return false;
    }
}

} // namespace vizivodu
