// The viewer's root document: answers from the control, scroll bars, owned caches, the chosen
// sub-document.
#include "vizivodu/viewer/VDVDData.h"

#include "vizivodu/viewer/VDDropSource.h"

#include "vizivodu/document/VDRazavIrezIzir.h"

#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDItem.h"
#include "vizivodu/layout/formatting/VDBack.h"
#include "vizivodu/layout/formatting/VDTailPixels.h"
#include "vizivodu/layout/text/VDFontCache.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/viewer/VDSelectionHandles.h"
#include "vizivodu/viewer/VDSmartPopup.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/ScrollWindow.h"

#include <algorithm>

namespace vizivodu {

// Made by the viewer's constructor, whose class the viewer already has.
namespace {

// The viewer's window shows only the document, over a plain colour: its pixels move with the
// text. A background picture does not move with the paragraphs below an edit.
bool MoveViewerTailPixels(TCustomVDFormattedData &doc, int32_t top, int32_t delta) {
    auto *viewer = dynamic_cast<TCustomViziVodu *>(doc.GetParentControl());
    TVDBackground *background = doc.GetBackground();
    // False means that no pixels were moved. The document must be the viewer's own: one that
    // merely has the viewer as its parent control may fill just a part of the window, while the
    // move below shifts the full width.
    if (!viewer || &viewer->GetVDData() != &doc || !viewer->PaintsOnlyDocument() ||
        (background && background->Visible())) {
        return false;
    }
    gfx::TRect area = viewer->GetClientRect();
    // The strip starts at the higher of the old and new tops, so that it holds both source and
    // target: with top 100, a delta of 20 gives 100 and a delta of -20 gives 80. A top above the
    // client area is cut to it.
    area.Top = std::max(area.Top, std::min(top, top + delta));
    ui::ScrollControlArea(*viewer, 0, delta, area);
    return true;
}

} // namespace

TViziVoduVDData::TViziVoduVDData(TVDScroller *viziVodu)
    : FViziVodu(viziVodu), FViewer(dynamic_cast<TCustomViziVodu *>(viziVodu)) {
    SetMoveTailPixels(MoveViewerTailPixels);
}

TViziVoduVDData::~TViziVoduVDData() {
    // Members would otherwise be destroyed after this body, when the items are already gone. The
    // buttons, the retired one included, hold pointers to an item and its document, so they are
    // freed while those still exist.
    FSelectionHandles.reset();
    FSmartPopupButton.reset();
    FRetiredSmartPopupButton.reset();
    FExtraDocuments.reset();
    ClearTemporal();
    // The items go before the thumbnail cache their pictures may be in. Only the items: the
    // formatted document's clear would deselect and raise events on a viewer being destroyed.
    TCustomVDData::Clear(); // NOLINT(bugprone-parent-virtual-call)
    FThumbnailCache.reset();
}

bool TViziVoduVDData::IsRoot() {
    return GetFlags().Contains(vdflRoot);
}

TViziVoduVDData &TViziVoduVDData::AbsoluteRootViewerData() {
    auto *root = dynamic_cast<TViziVoduVDData *>(GetAbsoluteRootData());
    return root ? *root : *this;
}

TViziVoduVDData *TViziVoduVDData::RootToAsk() {
    TViziVoduVDData &root = AbsoluteRootViewerData();
    // The comparison with this stops GetNoteText and StyleTemplateInsertMode, which call
    // themselves on the result, from recursing without end when the data is not flagged as root
    // but finds no other root above it.
    return !IsRoot() && &root != this ? &root : nullptr;
}

TVDExtraDocuments &TViziVoduVDData::ExtraDocumentsList() {
    if (!FExtraDocuments) {
        FExtraDocuments = std::make_unique<TVDExtraDocuments>();
    }
    return *FExtraDocuments;
}

void TViziVoduVDData::Clear() {
    const bool root = IsRoot();
    // The spelling thread reads the items: it ends before they go, and checking what comes next
    // starts at its first item.
    if (TCustomViziVodu *viewer = Viewer()) {
        viewer->ClearLiveSpellingResults();
    }
    // The button points at an item and its document, so it goes before the inherited Clear. Like
    // the animation and the thumbnails, it exists once per control, and a document that is not the
    // root leaves it alone.
    if (root && FSmartPopupButton && Viewer()) {
        Viewer()->DestroySmartPopupButton();
    }
    if (root && Viewer() && Viewer()->AnimationMode == vdaniOnFormat) {
        Viewer()->StopAnimation();
    }
    if (root && FThumbnailCache) {
        // Each removal shortens the list, so the first entry is taken until none is left. The
        // cache finds a thumbnail's owner by searching the item tree, which is why this comes
        // before the items are cleared.
        while (FThumbnailCache->Count() > 0) {
            FThumbnailCache->RemoveThumbnail(FThumbnailCache->Get(0));
        }
    }
    TVDControlData::Clear();
    if (root) {
        TCustomViziVodu *viewer = Viewer();
        if (IVDRazavIrezIzirInterface *ifc = GetRazavIrezIzirInterface()) {
            ifc->Cleared(viewer);
        }
        if (viewer) {
            viewer->DoOnClear();
        }
    }
}

// ---- Settings of the control ----

#define VD_VIEWER_VALUE(field, neutral)                                                            \
    TCustomViziVodu *viewer = Viewer();                                                            \
    return viewer ? viewer->field : (neutral)

TVDFOptions TViziVoduVDData::GetVDFOptions() {
    // The macro declares a local and returns, so it has to be the whole body of a getter. Under a
    // scroller that is not a viewer, the second argument is the answer, and the matching setters
    // drop their value.
    VD_VIEWER_VALUE(VDFOptions, TVDFOptions{});
}

void TViziVoduVDData::SetVDFOptions(TVDFOptions value) {
    if (TCustomViziVodu *viewer = Viewer()) {
        viewer->VDFOptions = value;
    }
}

TVDRTFOptions TViziVoduVDData::GetRTFOptions() {
    VD_VIEWER_VALUE(RTFOptions, TVDRTFOptions{});
}

void TViziVoduVDData::SetRTFOptions(TVDRTFOptions value) {
    if (TCustomViziVodu *viewer = Viewer()) {
        viewer->RTFOptions = value;
    }
}

TVDFWarnings TViziVoduVDData::GetVDFWarnings() {
    VD_VIEWER_VALUE(VDFWarnings, TVDFWarnings{});
}

void TViziVoduVDData::SetVDFWarnings(TVDFWarnings value) {
    if (TCustomViziVodu *viewer = Viewer()) {
        viewer->VDFWarnings = value;
    }
}

TVDFReaderStyleMode TViziVoduVDData::GetVDFTextStylesReadMode() {
    VD_VIEWER_VALUE(VDFTextStylesReadMode, vdf_sInsertMerge);
}

TVDFReaderStyleMode TViziVoduVDData::GetVDFParaStylesReadMode() {
    VD_VIEWER_VALUE(VDFParaStylesReadMode, vdf_sInsertMerge);
}

TVDPaletteAction TViziVoduVDData::GetDoInPaletteMode() {
    // Asked of the scroller itself and not of Viewer(): what every scroller has needs no default
    // for a missing viewer. The getters below that use FViziVodu directly follow the same rule.
    return FViziVodu->GetDoInPaletteMode();
}

ui::TCursor TViziVoduVDData::GetNormalCursor() {
    return FViziVodu->GetCursor();
}

rtl::UnicodeString TViziVoduVDData::GetNoteText() {
    if (TViziVoduVDData *root = RootToAsk()) {
        return root->GetNoteText();
    }
    TCustomViziVodu *viewer = Viewer();
    return viewer ? viewer->NoteText : rtl::UnicodeString(u"?");
}

TVDStyleTemplateInsertMode TViziVoduVDData::StyleTemplateInsertMode() {
    if (TViziVoduVDData *root = RootToAsk()) {
        return root->StyleTemplateInsertMode();
    }
    TCustomViziVodu *viewer = Viewer();
    return viewer ? viewer->StyleTemplateInsertMode : vdstimUseTargetFormatting;
}

rtl::TStringList *TViziVoduVDData::GetDocProperties() {
    TCustomViziVodu *viewer = Viewer();
    return viewer && IsRoot() ? &viewer->GetDocProperties() : nullptr;
}

TVDDocParameters *TViziVoduVDData::GetDocParameters(bool allowCreate) {
    TCustomViziVodu *viewer = Viewer();
    // The test comes before the viewer's getter, because that getter makes the object when there
    // is none. A caller that only wants to look passes false and leaves the control without
    // parameters.
    if (!viewer || (!allowCreate && !viewer->DocParametersAssigned())) {
        return nullptr;
    }
    return viewer->GetDocParameters();
}

TVDRTFReaderProperties *TViziVoduVDData::GetRTFReadProperties() {
    TCustomViziVodu *viewer = Viewer();
    return viewer ? viewer->GetRTFReadProperties() : nullptr;
}

TVDOptions TViziVoduVDData::GetOptions() {
    TCustomViziVodu *viewer = Viewer();
    return viewer ? viewer->GetOptions() : TVDControlData::GetOptions();
}

void TViziVoduVDData::SetOptions(TVDOptions value) {
    if (TCustomViziVodu *viewer = Viewer()) {
        viewer->SetOptions(value);
    } else {
        TVDControlData::SetOptions(value);
    }
}

TVDFlags TViziVoduVDData::GetFlags() {
    TCustomViziVodu *viewer = Viewer();
    // Under a scroller that is not a viewer the data counts as a root, so IsRoot() is true there
    // and GetThumbnailCache keeps a cache of its own. SetFlags cannot change that.
    return viewer ? viewer->Flags : TVDFlags{vdflRoot};
}

void TViziVoduVDData::SetFlags(TVDFlags value) {
    if (TCustomViziVodu *viewer = Viewer()) {
        viewer->Flags = value;
    }
}

rtl::UnicodeString TViziVoduVDData::GetDelimiters() {
    TCustomViziVodu *viewer = Viewer();
    return viewer ? viewer->GetDelimiters() : TVDControlData::GetDelimiters();
}

TVDBiDiMode TViziVoduVDData::GetBiDiMode() {
    return FViziVodu->GetBiDiMode();
}

TVDStyle *TViziVoduVDData::GetVDStyle() {
    TCustomViziVodu *viewer = Viewer();
    return viewer ? viewer->GetStyle() : nullptr;
}

ui::TControl *TViziVoduVDData::GetParentControl() {
    return FViziVodu;
}

TVDEditorHooks *TViziVoduVDData::GetEditorHooks() {
    return FViewer ? FViewer->EditorHooks() : nullptr;
}

gfx::TCanvas *TViziVoduVDData::GetCanvas() {
    return &FViziVodu->GetCanvas();
}

TCPEventKind TViziVoduVDData::GetCPEventKind() {
    TCustomViziVodu *viewer = Viewer();
    return viewer ? viewer->CPEventKind : cpeNone;
}

TVDBackground *TViziVoduVDData::GetBackground() {
    TCustomViziVodu *viewer = Viewer();
    return viewer ? &viewer->GetBackground() : nullptr;
}

uint32_t TViziVoduVDData::GetColor() {
    const gfx::TColor color = FViziVodu->GetColor();
    // clNone on the control means that it has no colour of its own; the style's colour is used
    // then, and clNone is returned only when the style is missing or has none either.
    if (color != gfx::clNone) {
        return color;
    }
    TVDStyle *style = GetVDStyle();
    return style ? style->GetColor() : gfx::clNone;
}

int32_t TViziVoduVDData::GetLeftMargin() {
    VD_VIEWER_VALUE(LeftMargin, 0);
}

int32_t TViziVoduVDData::GetRightMargin() {
    VD_VIEWER_VALUE(RightMargin, 0);
}

int32_t TViziVoduVDData::GetTopMargin() {
    VD_VIEWER_VALUE(TopMargin, 0);
}

int32_t TViziVoduVDData::GetBottomMargin() {
    VD_VIEWER_VALUE(BottomMargin, 0);
}

int32_t TViziVoduVDData::GetMinTextWidth() {
    VD_VIEWER_VALUE(MinTextWidth, 0);
}

int32_t TViziVoduVDData::GetMaxTextWidth() {
    VD_VIEWER_VALUE(MaxTextWidth, 0);
}

int32_t TViziVoduVDData::GetWidth() {
    return FViziVodu->GetClientWidth();
}

int32_t TViziVoduVDData::GetHeight() {
    return FViziVodu->GetClientHeight();
}

int32_t TViziVoduVDData::GetAreaWidth() {
    return FViziVodu->XSize;
}

int32_t TViziVoduVDData::GetAreaHeight() {
    // Counted in scroll units, not pixels: GetFullDocumentHeight multiplies it by the small step
    // to get pixels.
    return FViziVodu->YSize;
}

int32_t TViziVoduVDData::GetVSmallStep() {
    return FViziVodu->GetVSmallStep();
}

int32_t TViziVoduVDData::GetFullDocumentHeight() {
    // Without a window there are no scroll units: the formatted height itself.
    if (!IsRoot() || !FViziVodu->WindowCreated()) {
        return TVDControlData::GetFullDocumentHeight();
    }
    return FViziVodu->YSize * FViziVodu->GetVSmallStep();
}

int32_t TViziVoduVDData::GetHOffs() {
    return FViziVodu->HPos;
}

int32_t TViziVoduVDData::GetVOffs() {
    // The scroll position is in units, the result in pixels. The alignment offset is subtracted,
    // so a short document that is centred has a negative offset: with VPos 0 and 100 free pixels
    // above the text the result is -100.
    return FViziVodu->VPos * FViziVodu->GetVSmallStep() - GetVDDataExtraVOffs();
}

bool TViziVoduVDData::GetWordWrap() {
    TCustomViziVodu *viewer = Viewer();
    return viewer && IsRoot() ? viewer->WordWrap : TVDControlData::GetWordWrap();
}

int32_t TViziVoduVDData::GetMaxLength() {
    TCustomViziVodu *viewer = Viewer();
    return viewer && IsRoot() ? viewer->MaxLength : TVDControlData::GetMaxLength();
}

bool TViziVoduVDData::UseStyleTemplates() {
    TCustomViziVodu *viewer = Viewer();
    return viewer && IsRoot() ? viewer->UseStyleTemplates : TVDControlData::UseStyleTemplates();
}

gfx::TCanvas *TViziVoduVDData::GetFormatCanvasEx(gfx::TCanvas *defCanvas) {
    TCustomViziVodu *viewer = Viewer();
    return viewer ? viewer->GetFormatCanvas(defCanvas) : defCanvas;
}

bool TViziVoduVDData::IsVScrollBarExpected() {
    return FViziVodu->GetVScrollVisible() && !FViziVodu->GetVDisableNoScroll();
}

bool TViziVoduVDData::FocusedEx() {
    return FViziVodu->FocusedEx();
}

bool TViziVoduVDData::EnabledEx() {
    return FViziVodu->EnabledEx();
}

// ---- Scrolling and sizing ----

void TViziVoduVDData::SetDocumentAreaSize(int32_t width, int32_t height, bool updateH, bool) {
    // The height is rounded up to whole scroll units, or the last pixels could not be scrolled to:
    // 101 pixels at a step of 10 give 11 units, where plain division would give 10.
    const int32_t step = FViziVodu->GetVSmallStep();
    FViziVodu->UpdateScrollBars(width, (height + step - 1) / step, updateH, true);
}

void TViziVoduVDData::ScrollTo(int32_t y, bool redraw) {
    if (State.Contains(vdstNoScroll)) {
        return;
    }
    if (redraw) {
        FViziVodu->ScrollTo(y);
    } else {
        FViziVodu->ScrollToNoRedraw(y);
    }
}

void TViziVoduVDData::HScrollTo(int32_t x) {
    if (!State.Contains(vdstNoScroll)) {
        FViziVodu->SetHPos(x);
    }
}

void TViziVoduVDData::AdjustVScrollUnits() {
    constexpr int32_t kMaxUnits = 32000;
    const int32_t step = FViziVodu->GetVSmallStep();
    if (FViziVodu->GetVScrollVisible() && DocumentHeight / step > kMaxUnits) {
        // The division rounds down, so the first n can be one too small. For a height of 1000000
        // at step 10 there would be 100000 units; n is 31, which still gives 32258 units, so it
        // becomes 32 and gives 31250. One increment is enough, since n + 1 is greater than the
        // exact quotient. n is at least 1 here, because the height exceeds 32000 whenever this
        // branch is taken with a step of 1 or more.
        int32_t n = DocumentHeight / kMaxUnits;
        if (DocumentHeight / n > kMaxUnits) {
            ++n;
        }
        FViziVodu->SetVSmallStep(n);
    } else if (step > 10 && DocumentHeight / 10 <= kMaxUnits) {
        // The step goes back to 10 only once the document fits into 32000 units at that step, that
        // is, below 320010 pixels. A larger step that is still needed stays as it is.
        FViziVodu->SetVSmallStep(10);
    }
}

int32_t TViziVoduVDData::GetVDDataExtraVOffs() {
    TCustomViziVodu *viewer = Viewer();
    if (!viewer) {
        return 0;
    }
    int32_t offs = 0;
    switch (viewer->VAlign) {
    case tlCenter:
        // The free height above the text: a document of 300 pixels in a view of 500 starts at 100
        // when centred and at 200 when aligned to the bottom.
        offs = (GetHeight() - DocumentHeight) / 2;
        break;
    case tlBottom:
        offs = GetHeight() - DocumentHeight;
        break;
    case tlTop:
        break;
    }
    // A document taller than the view gives a negative value; it starts at the top, or its first
    // lines could not be scrolled to.
    return offs < 0 ? 0 : offs;
}

// ---- Owned objects ----

void TViziVoduVDData::CreateFontInfoCache(gfx::TCanvas &canvas, gfx::TCanvas &formatCanvas) {
    // The member is cleared before the old cache is destroyed, so that GetFontInfoCache cannot
    // hand out a dying one meanwhile. The new cache is asked of the base class by name, since this
    // class's own override is meant to return the current cache.
    TVDFontInfoCache *old = FFontInfoCache;
    FFontInfoCache = nullptr;
    TVDControlData::DestroyFontInfoCache(old);
    FFontInfoCache = TVDControlData::GetFontInfoCache(canvas, formatCanvas, this);
}

TVDFontInfoCache *TViziVoduVDData::GetFontInfoCache(gfx::TCanvas &canvas,
                                                    gfx::TCanvas &formatCanvas,
                                                    TCustomVDFormattedData *vdData) {
    // While a current cache exists, every caller shares it and the canvases and document passed in
    // are ignored. Without one the base class decides.
    if (FFontInfoCache) {
        return FFontInfoCache;
    }
    return TVDControlData::GetFontInfoCache(canvas, formatCanvas, vdData);
}

void TViziVoduVDData::DestroyFontInfoCache(TVDFontInfoCache *&cache) {
    if (cache == FFontInfoCache) {
        FFontInfoCache = nullptr;
    }
    TVDControlData::DestroyFontInfoCache(cache);
}

namespace {

// The owner of a thumbnail is an item (a table, a picture) or a document with a background:
// only its place in the tree tells which, so the tree is searched for it.
bool FreeOwnersThumbnail(TCustomVDData &doc, const void *owner) {
    // The match is by address alone, so the owner pointer must have been taken from a
    // TCustomVDData or a TCustomVDItemInfo pointer. A pointer to another base of the same object
    // could differ and would not be found.
    if (static_cast<const void *>(&doc) == owner) {
        if (auto *formatted = dynamic_cast<TCustomVDFormattedData *>(&doc)) {
            formatted->FreeBackgroundThumbnail();
        }
        return true;
    }
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        TCustomVDItemInfo *item = doc.GetItem(i);
        if (static_cast<const void *>(item) == owner) {
            if (auto *nonText = dynamic_cast<TVDNonTextItemInfo *>(item)) {
                nonText->FreeThumbnail();
            }
            return true;
        }
        std::unique_ptr<TVDStoreSubVDData> store;
        // The search goes depth first into the sub-documents of each item, such as the cells of a
        // table. The store carries the position between the calls, so each item gets a fresh one.
        for (TCustomVDData *sub = item->GetSubVDData(store, vddFirst); sub;
             sub = item->GetSubVDData(store, vddNext)) {
            if (FreeOwnersThumbnail(*sub, owner)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

TVDThumbnailCache *TViziVoduVDData::GetThumbnailCache() {
    if (!IsRoot()) {
        return TVDControlData::GetThumbnailCache();
    }
    if (!FThumbnailCache) {
        // The callback may keep this, because this object owns the cache and outlives it. An owner
        // that is no longer in the tree is simply not found, and nothing is freed.
        FThumbnailCache = std::make_unique<TVDThumbnailCache>(
            [this](void *owner) { FreeOwnersThumbnail(*this, owner); });
    }
    return FThumbnailCache.get();
}

void TViziVoduVDData::InitStyleMappings(TVDIntegerList *&textStylesMapping,
                                        TVDIntegerList *&paraStylesMapping,
                                        TVDIntegerList *&listStylesMapping, TVDStyleUnits *&units) {
    if (!FVDFGlobalReadData) {
        FVDFGlobalReadData = std::make_unique<TVDFGlobalReadData>();
    }
    textStylesMapping = &FVDFGlobalReadData->VDFTextStylesMapping;
    paraStylesMapping = &FVDFGlobalReadData->VDFParaStylesMapping;
    listStylesMapping = &FVDFGlobalReadData->VDFListStylesMapping;
    units = &FVDFGlobalReadData->Units;
    // Each call needs its own DoneStyleMappings. An outer reading takes the count to 1 and a
    // nested one to 2; the nested end brings it back to 1 and the outer end to 0, which frees the
    // maps. The pointers handed out are valid until then.
    ++FVDFGlobalReadData->RefCount;
}

void TViziVoduVDData::DoneStyleMappings() {
    if (FVDFGlobalReadData && --FVDFGlobalReadData->RefCount <= 0) {
        FVDFGlobalReadData.reset();
    }
}

// ---- The chosen sub-document ----

void TViziVoduVDData::AssignChosenVDData(TCustomVDData *vdData, TCustomVDItemInfo *item) {
    FViziVodu->AssignChosenVDData(vdData, item);
    TVDControlData::AssignChosenVDData(vdData, item);
}

void TViziVoduVDData::SilentReplaceChosenVDData(TCustomVDData *vdData) {
    FViziVodu->SilentReplaceChosenVDData(vdData);
}

void TViziVoduVDData::UnassignChosenVDData(TCustomVDData *vdData) {
    // The inherited call or the scroller may come back here while the choice is being undone; the
    // flag makes such a nested call return at once.
    if (State.Contains(vdstUnAssigningChosen)) {
        return;
    }
    TCustomVDItemInfo *item = nullptr;
    {
        const rtl::TFlagScope unassigning(State, vdstUnAssigningChosen);
        TVDControlData::UnassignChosenVDData(vdData);
        // The scroller gives back the item to clean up, or nullptr when there is nothing to close.
        // The item is kept past the block because its clean-up has to wait until the flag is
        // cleared.
        item = FViziVodu->ForgetChosenVDData(vdData);
    }
    // Out of the guard: the handlers that closing the item's editor runs choose and let go
    // cells of their own (a drag across cells), which the guard would ignore.
    if (item) {
        item->CleanUpChosen();
    }
}

TCustomVDData *TViziVoduVDData::GetChosenVDData() {
    return FViziVodu->GetChosenVDData();
}

TCustomVDItemInfo *TViziVoduVDData::GetChosenItem() {
    return FViziVodu->GetChosenItem();
}

ui::TWinControl *TViziVoduVDData::GetInplaceEditor() {
    return FViziVodu->InplaceEditor();
}

TCustomVDFormattedData *TViziVoduVDData::GetInplaceEditorVDData() {
    // The cast gives nullptr both when no editor is open and when the editor is some other
    // control, such as a plain edit box. Only an editor that is itself a viewer has a document to
    // return.
    auto *editor = dynamic_cast<TCustomViziVodu *>(GetInplaceEditor());
    return editor ? &editor->GetVDData() : nullptr;
}

void TViziVoduVDData::DestroyInplace() {
    FViziVodu->DestroyInplace();
}

} // namespace vizivodu
