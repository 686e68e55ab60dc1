// What an editable document does differently from a viewer's in formatting, loading stored
// formatting and saving HTML: the caret always keeps a place, and hyperlinks are numbered
// while they are written.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/styles/VDEditorHooks.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/ScopeExit.h"

#include <exception>

namespace vizivodu {

namespace {

// The first text style that is not hidden; -1 when every one is.
int32_t FirstVisibleTextStyle(TVDStyle &style) {
    TFontInfos &styles = style.GetTextStyles();
    for (int32_t i = 0; i < styles.GetCount(); ++i) {
        if (!styles.GetItem(i).GetOptions().Contains(vdteoHidden)) {
            return i;
        }
    }
    return -1;
}

} // namespace

// Lets the base class finish, reports the range to the editor, then gives a layout with nothing to
// draw a place for the caret. A document with no items, or only items hidden in view, gets one
// empty text item at its end and is formatted again. The item goes straight into the item list, so
// no undo record is made here.
void TVDEditVDData::AfterFormatting(int32_t firstItemNo, int32_t lastItemNo, bool partial) {
    ItemsMovedSinceLayout = false;
    TViziVoduVDData::AfterFormatting(firstItemNo, lastItemNo, partial);
    if (TVDEditorHooks *editor = GetEditorHooks()) {
        editor->ItemsFormatted(*this, firstItemNo, lastItemNo);
    }
    // A formatting that failed part-way is not finished: adding to it would only hide the
    // failure.
    if (DrawItems.Count() > 0 || !GetVDStyle() || std::uncaught_exceptions() > 0) {
        return;
    }
    // One visible item is enough to leave the document as it is. With no items at all the loop
    // does not run and the empty item is added.
    for (int32_t i = 0; i < ItemCount(); ++i) {
        if (!IsItemHiddenInView(i)) {
            return;
        }
    }
    const int32_t styleNo = FirstVisibleTextStyle(*GetVDStyle());
    // An item in a hidden style would leave the layout as empty as before, so without a visible
    // style the second formatting is not started.
    if (styleNo < 0) {
        return;
    }
    GetItems().AddObject({}, CreateEmptyTextItem(styleNo, 0));
    Format(false, false);
}

void TVDEditVDData::LoadFormattingFromStream(rtl::TStream &stream) {
    TViziVoduVDData::LoadFormattingFromStream(stream);
    State.Exclude(vdstEditorUnformatted);
    // With nothing laid out there is no draw item to hold the caret, so both caret fields take -1.
    if (DrawItems.Count() == 0) {
        CaretDrawItemNo = -1;
        CaretOffs = -1;
        return;
    }
    CaretDrawItemNo = 0;
    OnChangeCaretLine(-1);
    CaretOffs = 0;
    ChangeCaret(false, false, false, false);
}

bool TVDEditVDData::SaveHTMLToStream(rtl::TStream &stream, TVDHTMLSaveParams &params) {
    // Only the root editor builds and clears the hyperlink numbers; any other editor goes directly
    // to the base class and leaves them as it finds them.
    if (!GetFlags().Contains(vdflRootEditor)) {
        return TViziVoduVDData::SaveHTMLToStream(stream, params);
    }
    BuildJumpsInfo(false);
    // The guard runs after the base class's result is computed, and also when saving throws, so
    // the numbers last for the whole write and no longer.
    const rtl::TScopeFinally clear([this] { ClearJumpsInfo(); });
    return TViziVoduVDData::SaveHTMLToStream(stream, params);
}

bool TVDEditVDData::SaveHTMLToStreamEx(rtl::TStream &stream, TVDHTMLSaveParams &params) {
    if (!GetFlags().Contains(vdflRootEditor)) {
        return TViziVoduVDData::SaveHTMLToStreamEx(stream, params);
    }
    BuildJumpsInfo(false);
    const rtl::TScopeFinally clear([this] { ClearJumpsInfo(); });
    return TViziVoduVDData::SaveHTMLToStreamEx(stream, params);
}

bool TVDEditVDData::SaveRTFToStream(rtl::TStream &stream, bool selectionOnly, int32_t level,
                                    gfx::TColor color, TVDBackground *background,
                                    TVDRTFSavingData &savingData, TVDRTFDocType docType,
                                    bool completeDocument, bool hiddenParent, TCustomVDData *header,
                                    TCustomVDData *footer, TCustomVDData *firstPageHeader,
                                    TCustomVDData *firstPageFooter, TCustomVDData *evenPagesHeader,
                                    TCustomVDData *evenPagesFooter) {
    // Written once for both paths below. Capturing by reference is enough because the lambda is
    // called only before this method returns.
    const auto save = [&] {
        return TViziVoduVDData::SaveRTFToStream(stream, selectionOnly, level, color, background,
                                                savingData, docType, completeDocument, hiddenParent,
                                                header, footer, firstPageHeader, firstPageFooter,
                                                evenPagesHeader, evenPagesFooter);
    };
    if (!GetFlags().Contains(vdflRootEditor)) {
        return save();
    }
    BuildJumpsInfo(false);
    const rtl::TScopeFinally clear([this] { ClearJumpsInfo(); });
    return save();
}

} // namespace vizivodu
