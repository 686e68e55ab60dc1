// The viewer control: settings, formatting on demand, painting, the Add family, handler lists.
#include "vizivodu/viewer/ViziVodu.h"

#include "vizivodu/viewer/VDSmartPopup.h"

#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/layout/formatting/VDBack.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/viewer/VDDropSource.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/VDWordEnumThread.h"

#include "platform/gfx/DrawingDecodes.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImgList.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"

#include <algorithm>

namespace vizivodu {

// ---- Handler lists ----

int32_t TVDEventHandlerList::Find(const ui::TComponent *component) const {
    // Entries are matched by component address, and the first match wins. RegisterHandler keeps
    // one entry per component, so there is no second match to miss.
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].Component == component) {
            return int32_t(i);
        }
    }
    return -1;
}

// A component has one entry per list. Registering it again replaces the event in its old slot, so
// its place in the calling order does not change. A new component goes to the end, which means
// Execute calls it first.
void TVDEventHandlerList::RegisterHandler(ui::TComponent *component, ui::TNotifyEvent event) {
    const int32_t i = Find(component);
    if (i >= 0) {
        FItems[size_t(i)].Event = std::move(event);
    } else {
        FItems.push_back({component, std::move(event)});
    }
}

// A component that is not in the list is ignored, so callers need not check whether they
// registered first.
void TVDEventHandlerList::UnregisterHandler(const ui::TComponent *component) {
    const int32_t i = Find(component);
    if (i >= 0) {
        FItems.erase(FItems.begin() + i);
    }
}

// Handlers run from the newest to the oldest. With entries A, B, C the order is C, B, A, and if C
// erases its own entry the walk goes on at index 1, which is still B.
void TVDEventHandlerList::Execute(ui::TComponent *sender) const {
    // A handler may unregister itself: the walk re-checks the bounds.
    for (size_t i = FItems.size(); i-- > 0;) {
        if (i < FItems.size() && FItems[i].Event) {
            // The event is called through a copy. Erasing the entry during the call destroys the
            // stored function object, and without the copy that would be the one still running.
            ui::TNotifyEvent event = FItems[i].Event;
            event(sender);
        }
    }
}

// Drops one reference, and the last one deletes the object. With two holders the first call takes
// the count from 2 to 1 and returns, and the second takes it to 0 and frees it. The caller must
// not use the pointer afterwards.
void TVDDestroyInformer::Release() {
    if (--RefCount > 0) {
        return;
    }
    // While the control lives, its pointer is cleared so that the next GetDestroyInformer makes a
    // new object instead of returning a freed one. Once ControlDestroyed is set, Owner points to a
    // destroyed control and must not be followed.
    if (!ControlDestroyed && Owner) {
        Owner->FDestroyInformer = nullptr;
    }
    delete this;
}

// ---- Creation ----

namespace {

// The factory used by the one-argument constructor. The other constructor accepts a different one,
// so a derived control can bring its own kind of document data.
std::unique_ptr<TViziVoduVDData> MakeViewerData(TCustomViziVodu &control) {
    return std::make_unique<TViziVoduVDData>(&control);
}

// The options each new control starts with. vdoFormatInvalidate is among them, so formatting, a
// new style sheet and background changes repaint the window by themselves until a caller takes it
// out.
constexpr TVDOptions kDefaultOptions{
    vdoAllowSelection,      vdoScrollToEnd,     vdoShowPageBreaks, vdoAutoCopyUnicodeText,
    vdoAutoCopyVDF,         vdoAutoCopyImage,   vdoAutoCopyRTF,    vdoFormatInvalidate,
    vdoDblClickSelectsWord, vdoRClickDeselects, vdoShowGridLines,  vdoFastFormatting};

} // namespace

// The string is built once, on the first call, and shared by all controls. It holds the curly
// apostrophe U+2019 and the no-break space U+00A0, but not the plain ASCII apostrophe.
const rtl::UnicodeString &TCustomViziVodu::DefaultDelimiters() {
    static const rtl::UnicodeString s(u" .;,:(){}\"/\\<>!?[]\u2018\u2019\u201C\u201D-+*=\u00A0"
                                      u"\u201E\u00AB\u00BB\u2026");
    return s;
}

TCustomViziVodu::TCustomViziVodu(ui::TComponent *owner) : TCustomViziVodu(owner, MakeViewerData) {}

TCustomViziVodu::TCustomViziVodu(ui::TComponent *owner, TMakeData makeData) : TVDScroller(owner) {
    // The data object comes first because overrides such as Resize and InitScrollBars use FVDData
    // without a null check, and the setters below may lead to them. The factory therefore receives
    // a control whose own settings are not filled in yet, and should do no more than keep the
    // reference.
    FVDData = makeData(*this);
    FOptions = kDefaultOptions;
    // vdflRoot is set from the start, so DoOnClear and DoBeforeSaving run their handlers unless
    // the flag is taken out later.
    Flags = {vdflUseJumps, vdflTrim, vdflRoot, vdflCanUseCustomPPI, vdflCanProcessGetText};
    FDelimiters = DefaultDelimiters();
    // clNone means that the control has no colour of its own: EffectiveColor then takes the one
    // from the style sheet.
    SetColor(gfx::clNone);
    SetBounds(GetLeft(), GetTop(), 100, 40);
    FBackground = std::make_unique<TVDBackground>(true);
    SetBorderStyle(ui::bsSingle);
}

TCustomViziVodu::~TCustomViziVodu() {
    // The mark goes first: from here on Format returns at once, and Notification no longer
    // repaints when the style sheet goes away.
    MarkDestroying();
    // The thread reads the document: it ends before anything goes.
    FinishLiveSpelling();
    StopAnimation();
    FBackground.reset();
    // The document is emptied while the data object, the document parameters and the handler lists
    // still exist, so whatever the clearing calls back into can still find them. The lists are
    // freed last for the same reason.
    Clear();
    // From here FVDData is null. Clear, TellRepainted and GetAbsoluteRootControl test for that, so
    // late calls to them do nothing.
    FVDData.reset();
    FDocParameters.reset();
    FSmartPopupProperties.reset();
    // The informer is not deleted here, since others may still hold references to it. They read
    // the flag to learn that the control is gone, and the last Release frees the object without
    // touching this control.
    if (FDestroyInformer) {
        FDestroyInformer->ControlDestroyed = true;
        FDestroyInformer = nullptr;
    }
    FStyleTemplatesChangeHandlers.reset();
    FHScrollHandlers.reset();
    FVScrollHandlers.reset();
    FSaveHandlers.reset();
    FClearHandlers.reset();
    FResizeHandlers.reset();
}

// One informer is made on first demand and shared by everyone who asks. This call does not change
// RefCount.
TVDDestroyInformer *TCustomViziVodu::GetDestroyInformer() {
    if (!FDestroyInformer) {
        FDestroyInformer = new TVDDestroyInformer(this);
    }
    return FDestroyInformer;
}

// ---- Settings ----

void TCustomViziVodu::SetAllowSelection(bool value) {
    value ? FOptions.Include(vdoAllowSelection) : FOptions.Exclude(vdoAllowSelection);
}

void TCustomViziVodu::SetSingleClick(bool value) {
    value ? FOptions.Include(vdoSingleClick) : FOptions.Exclude(vdoSingleClick);
}

void TCustomViziVodu::SetStyle(TVDStyle *value) {
    // The old sheet is told to forget this control only when it is really replaced. Setting the
    // same sheet again keeps the existing link.
    if (FStyle && FStyle != value) {
        FStyle->RemoveFreeNotification(this);
    }
    FStyle = value;
    if (FStyle) {
        // Asks the sheet to report its destruction, which arrives in Notification and clears
        // FStyle. Without it the control would keep a pointer to a destroyed sheet.
        FStyle->FreeNotification(this);
    }
    // Only a repaint is requested. The text is not measured again with the new styles, so the
    // caller has to run Format. With a page-layout component attached even the repaint is left
    // out, because Paint draws nothing then.
    if (FOptions.Contains(vdoFormatInvalidate) && !GetRazavIrezIzirInterface()) {
        Invalidate();
    }
}

// The page-layout component is asked for through the event each time and is never stored. The
// result is null when no handler is set or the handler leaves the variable alone, and callers take
// that as an ordinary viewer.
IVDRazavIrezIzirInterface *TCustomViziVodu::GetRazavIrezIzirInterface() {
    IVDRazavIrezIzirInterface *ifc = nullptr;
    if (OnGetRazavIrezIzirInterface) {
        OnGetRazavIrezIzirInterface(this, ifc);
    }
    return ifc;
}

// Text has to be measured on the device it will be laid out for. The page-layout component's
// canvas is preferred, and the given one serves when there is no component or it returns no
// canvas.
gfx::TCanvas *TCustomViziVodu::GetFormatCanvas(gfx::TCanvas *defCanvas) {
    IVDRazavIrezIzirInterface *ifc = GetRazavIrezIzirInterface();
    gfx::TCanvas *canvas = ifc ? ifc->GetCanvas() : nullptr;
    return canvas ? canvas : defCanvas;
}

void TCustomViziVodu::Notification(rtl::TComponent *component, rtl::TOperation operation) {
    TVDScroller::Notification(component, operation);
    if (operation == rtl::opRemove && component == FStyle) {
        // The style sheet is being destroyed: it is not asked to forget this control, but the
        // window is painted again without it, as setting no style sheet does.
        FStyle = nullptr;
        if (!IsDestroying() && FOptions.Contains(vdoFormatInvalidate) &&
            !GetRazavIrezIzirInterface()) {
            Invalidate();
        }
    }
    if (operation == rtl::opRemove) {
        // Queued drag-and-drop messages hold plain pointers to objects. The pointer is cleared but
        // the message stays in the queue, so whoever handles it later must expect a null Obj.
        for (const std::unique_ptr<TVDMessageData> &e : FPostedEvents) {
            if (auto *dnd = dynamic_cast<TVDDNDMessageData *>(e.get());
                dnd && dnd->Obj == component) {
                dnd->Obj = nullptr;
            }
        }
    }
    // The popup settings are looked at only if they were ever created. Both tests run, so one call
    // can clear the image list or the menu, whichever is being removed.
    if (operation == rtl::opRemove && FSmartPopupProperties) {
        TVDSmartPopupProperties &settings = *FSmartPopupProperties;
        // The pointer is converted to the component base before comparing, so that both sides are
        // addresses of the same base part of the object.
        if (component == static_cast<rtl::TComponent *>(settings.GetImageList())) {
            settings.SetImageList(nullptr);
        }
        if (component == static_cast<rtl::TComponent *>(settings.GetMenu())) {
            settings.SetMenu(nullptr);
        }
    }
}

// The first full format waits until all stored properties have been read, so the document is laid
// out once, with the final margins, styles and colours.
void TCustomViziVodu::Loaded() {
    TVDScroller::Loaded();
    UpdatePaletteInfo();
    Format();
}

void TCustomViziVodu::SetName(const rtl::UnicodeString &name) {
    FVDData->State.Include(vdstNameSet);
    TVDScroller::SetName(name);
}

void TCustomViziVodu::GetTabOrderList(std::vector<ui::TWinControl *> &list) const {
    TVDScroller::GetTabOrderList(list);
    if (GetTabNavigation() == vdtnNone) {
        return;
    }
    auto *self = const_cast<TCustomViziVodu *>(this);
    // The control is put in front of its child controls from index 2 on, and once more at the end,
    // so that focus can return to the text between children. With children A and B, the list V, A,
    // B becomes V, A, V, B, V. Walking downwards keeps the indices still to be visited valid while
    // items are inserted.
    for (size_t i = list.size(); i-- > 2;) {
        if (list[i]->GetParent() == this) {
            list.insert(list.begin() + std::ptrdiff_t(i), self);
        }
    }
    if (list.size() > 1) {
        list.push_back(self);
    }
}

// Created on first use, so a document that never sets parameters carries none. The control keeps
// ownership of the returned object.
TVDDocParameters *TCustomViziVodu::GetDocParameters() {
    if (!FDocParameters) {
        FDocParameters = std::make_unique<TVDDocParameters>();
    }
    return FDocParameters.get();
}

// Null drops the parameters, and any other object is copied into the control's own one. Passing
// the control's own object back is ignored, so nothing is assigned to itself.
void TCustomViziVodu::SetDocParameters(const TVDDocParameters *value) {
    if (!value) {
        FDocParameters.reset();
    } else if (value != FDocParameters.get()) {
        GetDocParameters()->Assign(*value);
    }
}

void TCustomViziVodu::StyleTemplatesChange() {
    // The event and the handlers are those of the outermost control, so a change made in a nested
    // one is reported there as well. The event receives this control as sender, while the
    // registered handlers receive the root.
    TCustomViziVodu *root = GetAbsoluteRootControl();
    if (!root) {
        return;
    }
    if (root->OnStyleTemplatesChange) {
        root->OnStyleTemplatesChange(this);
    }
    if (root->FStyleTemplatesChangeHandlers) {
        root->FStyleTemplatesChangeHandlers->Execute(root);
    }
}

// The control's own colour wins, then the style sheet's, then the system window colour when no
// sheet is assigned. PaintMessage relies on the last step, because it runs without a sheet.
gfx::TColor TCustomViziVodu::EffectiveColor() const {
    if (GetColor() != gfx::clNone) {
        return GetColor();
    }
    return FStyle ? FStyle->GetColor() : gfx::clWindow;
}

TBackgroundStyle TCustomViziVodu::GetBackgroundStyle() const {
    return FBackground->Style;
}

void TCustomViziVodu::SetBackgroundStyle(TBackgroundStyle value) {
    FBackground->Style = value;
    DoOnBackBitmapChange();
}

void TCustomViziVodu::SetBackgroundBitmap(const gfx::TGraphic *picture) {
    FBackground->AssignImage(picture, FVDData.get(), true, FVDData.get());
    DoOnBackBitmapChange();
}

void TCustomViziVodu::DoOnBackBitmapChange() {
    // While the data object is updating the background palette, a change reported from that work
    // is ignored, so it cannot start another round from here.
    if (FVDData->UpdatingBackgroundPalette()) {
        return;
    }
    // Scrolling by shifting pixels works only if the background moves with the text. Otherwise,
    // and for a transparent control, each scroll has to redraw everything.
    SetFullRedraw(FBackground->ScrollRequiresFullRedraw() || IsTransparent());
    FVDData->UpdateBackgroundPaletteInfo(*FBackground);
    if (FOptions.Contains(vdoFormatInvalidate)) {
        Invalidate();
    }
    // Animated pictures keep a copy of what lies under them.
    FVDData->ResetAniBackground();
}

void TCustomViziVodu::SetBiDiMode(TVDBiDiMode value) {
    if (value == GetBiDiMode()) {
        return;
    }
    // With a page-layout component attached the value is only stored, bypassing the base setter,
    // and the component is told of the change below, by a root control only.
    IVDRazavIrezIzirInterface *ifc = GetRazavIrezIzirInterface();
    if (ifc) {
        StoreBiDiMode(value);
    } else {
        TVDScroller::SetBiDiMode(value);
    }
    // The selection is dropped in both cases, before the items are laid out in the other
    // direction.
    FVDData->Deselect(nullptr, true);
    if (ifc && Flags.Contains(vdflRoot)) {
        ifc->BiDiModeChanged(this);
    }
    // ApplyLayoutInfo sets vdstSkipFormatting around its call, which leaves the formatting to its
    // caller.
    if (!FVDData->State.Contains(vdstSkipFormatting)) {
        Format();
    }
}

void TCustomViziVodu::Invalidate() {
    TVDScroller::Invalidate();
    TellRepainted(0);
}

void TCustomViziVodu::Update() {
    TVDScroller::Update();
    TellRepainted(2);
}

// Passes the repaint on to the page-layout component, if there is one: Invalidate sends kind 0 and
// Update sends kind 2. The null test covers calls that come after the destructor has freed the
// data.
void TCustomViziVodu::TellRepainted(int32_t kind) {
    if (!FVDData) {
        return;
    }
    if (IVDRazavIrezIzirInterface *ifc = GetRazavIrezIzirInterface()) {
        ifc->ControlRepainted(this, kind);
    }
}

void TCustomViziVodu::SetVSmallStep(int32_t value) {
    // Refuses a step that would split a visible scroll range into more than 32000 units, leaving
    // the old step in force. For a document height of 64050, a step of 2 gives 32025 and is
    // refused, while 3 gives 21350 and is accepted. The test for zero or less stands first and so
    // also guards the division.
    if (value <= 0 || (GetVScrollVisible() && DocumentHeight() / value > 32000)) {
        return;
    }
    TVDScroller::SetVSmallStep(value);
}

int32_t TCustomViziVodu::GetFirstJumpNo() const {
    return FVDData->FFirstJumpNo;
}

void TCustomViziVodu::SetFirstJumpNo(int32_t value) {
    FVDData->FFirstJumpNo = value;
}

TVDTabNavigationType TCustomViziVodu::GetTabNavigation() const {
    return FVDData->TabNavigation;
}

void TCustomViziVodu::SetTabNavigation(TVDTabNavigationType value) {
    FVDData->TabNavigation = value;
}

int32_t TCustomViziVodu::ItemCount() const {
    return FVDData->ItemCount();
}

int32_t TCustomViziVodu::DocumentHeight() const {
    return FVDData->DocumentHeight;
}

int32_t TCustomViziVodu::GetFirstItemVisible() const {
    return FVDData->GetFirstItemVisible();
}

int32_t TCustomViziVodu::GetLastItemVisible() const {
    return FVDData->GetLastItemVisible();
}

// Palettes do not exist on the platform: the items and the background only drop their
// palette copies.
void TCustomViziVodu::UpdatePaletteInfo() {
    TVDScroller::UpdatePaletteInfo();
    FVDData->UpdateBackgroundPaletteInfo(*FBackground);
    Invalidate();
}

// Takes a snapshot of the margins, text width limits and direction. The caller owns it, and
// ApplyLayoutInfo is its counterpart.
std::unique_ptr<TVDLayoutInfo> TCustomViziVodu::CreateLayoutInfo() const {
    auto layout = std::make_unique<TVDLayoutInfo>();
    layout->LeftMargin = LeftMargin;
    layout->RightMargin = RightMargin;
    layout->TopMargin = TopMargin;
    layout->BottomMargin = BottomMargin;
    layout->MinTextWidth = MinTextWidth;
    layout->MaxTextWidth = MaxTextWidth;
    layout->BiDiMode = GetBiDiMode();
    return layout;
}

void TCustomViziVodu::ApplyLayoutInfo(const TVDLayoutInfo &layout) {
    LeftMargin = layout.LeftMargin;
    RightMargin = layout.RightMargin;
    TopMargin = layout.TopMargin;
    BottomMargin = layout.BottomMargin;
    MinTextWidth = layout.MinTextWidth;
    MaxTextWidth = layout.MaxTextWidth;
    // The flag holds back the Format call inside SetBiDiMode, so applying a layout does not
    // format. The new margins and widths take effect only when the caller formats the document.
    const rtl::TFlagScope skip(FVDData->State, vdstSkipFormatting);
    SetBiDiMode(layout.BiDiMode);
}

// Overwrites each listed event, also with an empty one where the source has no handler. The
// registered handler lists are not copied. The page-layout event is, so afterwards this control
// asks the same handler as the source.
void TCustomViziVodu::AssignEvents(const TCustomViziVodu &source) {
    OnSaveHTMLExtra = source.OnSaveHTMLExtra;
    OnSaveRTFExtra = source.OnSaveRTFExtra;
    OnSaveDocXExtra = source.OnSaveDocXExtra;
    OnSaveComponentToFile = source.OnSaveComponentToFile;
    OnSaveItemToFile = source.OnSaveItemToFile;
    OnSaveParaToHTML = source.OnSaveParaToHTML;
    OnURLNeeded = source.OnURLNeeded;
    OnSelect = source.OnSelect;
    OnImportPicture = source.OnImportPicture;
    OnVDRightClick = source.OnVDRightClick;
    OnVDFPictureNeeded = source.OnVDFPictureNeeded;
    OnVDFImageListNeeded = source.OnVDFImageListNeeded;
    OnVDFControlNeeded = source.OnVDFControlNeeded;
    OnVDDblClick = source.OnVDDblClick;
    OnJump = source.OnJump;
    OnVDMouseMove = source.OnVDMouseMove;
    OnCopy = source.OnCopy;
    OnVDMouseDown = source.OnVDMouseDown;
    OnVDMouseUp = source.OnVDMouseUp;
    OnControlAction = source.OnControlAction;
    OnItemAction = source.OnItemAction;
    OnClick = source.OnClick;
    OnKeyDown = source.OnKeyDown;
    OnKeyUp = source.OnKeyUp;
    OnKeyPress = source.OnKeyPress;
    OnHTMLSaveImage = source.OnHTMLSaveImage;
    OnSaveImage2 = source.OnSaveImage2;
    OnStyleTemplatesChange = source.OnStyleTemplatesChange;
    OnDblClick = source.OnDblClick;
    OnItemHint = source.OnItemHint;
    OnReadHyperlink = source.OnReadHyperlink;
    OnWriteHyperlink = source.OnWriteHyperlink;
    OnGetRazavIrezIzirInterface = source.OnGetRazavIrezIzirInterface;
    OnPaint = source.OnPaint;
}

// ---- Formatting ----

void TCustomViziVodu::FormatInternal(bool onlyResized, bool forceFormat, bool onlyTail,
                                     bool noCaching, bool reformatting, bool callOnFormat) {
    // A zero vertical step leaves no scroll unit to work with, so the request is dropped and the
    // old layout stays. Every formatting method here passes through this test.
    if (GetVSmallStep() == 0) {
        return;
    }
    FVDData->Format_(onlyResized, forceFormat, false, 0, GetFormatCanvas(&GetCanvas()), onlyTail,
                     noCaching, reformatting, callOnFormat, false);
}

void TCustomViziVodu::Format() {
    if (IsDestroying()) {
        return;
    }
    // A full, forced format: every item is laid out again and cached results are not used. It is
    // needed after changes to the content or the styles.
    FormatInternal(false, true, false, true, false, true);
    if (FOptions.Contains(vdoFormatInvalidate)) {
        Invalidate();
    }
    // Of the three formatting methods only this one starts the animation itself. Reformat reaches
    // it only when it falls back to Format.
    if (AnimationMode == vdaniOnFormat) {
        StartAnimation();
    }
}

void TCustomViziVodu::Reformat() {
    // An editor document marked as unformatted has no earlier layout to build on, so the full
    // format replaces the lighter one.
    if (FVDData->State.Contains(vdstEditorUnformatted)) {
        Format();
        return;
    }
    // Here onlyResized and reformatting are true. This suits a change of width or margins, where
    // the items themselves are as they were at the last format.
    FormatInternal(true, true, false, true, true, true);
    if (FOptions.Contains(vdoFormatInvalidate)) {
        Invalidate();
    }
}

void TCustomViziVodu::FormatTail() {
    // Formats only what was added at the end, so the part before it must have been formatted
    // already. Adding lines to a long document then costs far less than Format.
    FormatInternal(false, true, true, true, false, true);
    if (FOptions.Contains(vdoFormatInvalidate)) {
        Invalidate();
    }
}

namespace {

// The viewers whose root data stand in the list.
template <class F> void ForEachExtraViewer(TViziVoduVDData &data, F f) {
    // Entries are passed over when their data is not the root data of a viewer, or when that data
    // has no viewer, so the callback always gets a live reference.
    if (TVDExtraDocuments *extra = data.GetExtraDocuments()) {
        for (const TVDExtraDocument &d : *extra) {
            if (auto *root = dynamic_cast<TViziVoduVDData *>(d.Data)) {
                if (TCustomViziVodu *viewer = root->Viewer()) {
                    f(*viewer);
                }
            }
        }
    }
}

} // namespace

void TCustomViziVodu::FormatAll() {
    // Other viewers in the list of extra documents are formatted first, then the page-layout
    // component is told, and this control's own document comes last. ReformatAll keeps the same
    // order.
    ForEachExtraViewer(*FVDData, [](TCustomViziVodu &v) { v.Format(); });
    if (IVDRazavIrezIzirInterface *ifc = GetRazavIrezIzirInterface()) {
        ifc->AllDue(true);
    }
    Format();
}

void TCustomViziVodu::ReformatAll() {
    ForEachExtraViewer(*FVDData, [](TCustomViziVodu &v) { v.Reformat(); });
    if (IVDRazavIrezIzirInterface *ifc = GetRazavIrezIzirInterface()) {
        ifc->AllDue(true);
    }
    Reformat();
}

// Empties the document without formatting or repainting, so the window shows the change only after
// a Format. The null test is for calls made while the control is being created or destroyed.
void TCustomViziVodu::Clear() {
    if (FVDData) {
        FVDData->Clear();
    }
}

void TCustomViziVodu::ClearAll() {
    // Unlike FormatAll, this reaches every listed document, also those without a viewer, because
    // it works on the data directly. The page-layout component gets false here, where the two
    // formatting methods send true.
    if (TVDExtraDocuments *extra = FVDData->GetExtraDocuments()) {
        for (const TVDExtraDocument &d : *extra) {
            d.Data->Clear();
        }
    }
    if (IVDRazavIrezIzirInterface *ifc = GetRazavIrezIzirInterface()) {
        ifc->AllDue(false);
    }
    Clear();
}

// ---- Window ----

void TCustomViziVodu::CreateWnd() {
    TVDScroller::CreateWnd();
}

void TCustomViziVodu::ResetScrollPos() {
    // The position is reset only for an empty document. Otherwise recreating the window would
    // throw the reader back to the top.
    if (FVDData->ItemCount() == 0) {
        TVDScroller::ResetScrollPos();
    }
}

void TCustomViziVodu::InitScrollBars() {
    if (FVDData->ItemCount() == 0) {
        TVDScroller::InitScrollBars();
    } else {
        // With items present the scroll range follows from the document height, so a resize format
        // sets it instead of the base class. It is not forced and may use cached results.
        FormatInternal(true, false, false, false, false, true);
    }
}

void TCustomViziVodu::Resize() {
    // During printing the layout belongs to the print run, so a window resize must not lay the
    // document out again.
    if (!Flags.Contains(vdflPrinting)) {
        FormatInternal(true, false, false, false, false, true);
    }
    TVDScroller::Resize();
    // Resize handlers are registered at the outermost control, so they run only when this control
    // holds the root data. The layout is already up to date when they are called.
    if (FResizeHandlers && FVDData->GetAbsoluteRootData() == FVDData.get()) {
        FResizeHandlers->Execute(this);
    }
}

void TCustomViziVodu::WndProc(ui::TMessage &message) {
    switch (message.Msg) {
    case ui::WM_ERASEBKGND:
        // The buffered painting covers the whole area.
        message.Result = 1;
        return;
    case ui::CM_COLORCHANGED:
        // The saved picture backgrounds were taken in the old colour. They are dropped before the
        // base class handles the message and causes a repaint.
        FVDData->ResetAniBackground();
        TVDScroller::WndProc(message);
        return;
    default:
        // InputMessage returns true for a message it has dealt with, and such a message does not
        // reach the base class.
        if (!InputMessage(message)) {
            TVDScroller::WndProc(message);
        }
    }
}

// ---- Painting ----

void TCustomViziVodu::PaintMessage(const rtl::UnicodeString &text) {
    gfx::TCanvas &canvas = GetCanvas();
    // The brush is solid for the fill and is switched to clear before the text, so that the
    // letters do not paint boxes over the area.
    canvas.GetBrush().SetStyle(gfx::bsSolid);
    canvas.GetBrush().SetColor(EffectiveColor());
    canvas.FillRect(canvas.GetClipRect());
    canvas.GetFont().SetName(u"MS Sans Serif");
    canvas.GetFont().SetSize(8);
    canvas.GetFont().SetStyle({});
    canvas.GetFont().SetColor(gfx::clWindowText);
    canvas.GetBrush().SetStyle(gfx::bsClear);
    gfx::TRect r = GetClientRect();
    canvas.DrawText(text, r, gfx::DT_WORDBREAK);
    // Without the 3D look a plain one-pixel frame marks the edge of the control. The brush has to
    // be solid again, since FrameRect draws with it.
    if (!FCtl3D) {
        canvas.GetBrush().SetStyle(gfx::bsSolid);
        canvas.GetBrush().SetColor(gfx::clWindowText);
        canvas.FrameRect(GetClientRect());
    }
}

void TCustomViziVodu::SetCtl3D(bool value) {
    if (FCtl3D != value) {
        FCtl3D = value;
        Invalidate();
    }
}

namespace {

std::unique_ptr<TVDDropSource> MakeDropSource(TCustomViziVodu &owner) {
    return std::make_unique<TVDDropSource>(owner);
}

} // namespace

// Returns a factory rather than an object, so a drop source is created only when a drag needs one,
// and the caller owns it.
TVDDropSourceClass TCustomViziVodu::GetVDDropSourceClass() {
    return MakeDropSource;
}

void TCustomViziVodu::Paint() {
    // Nothing can be measured or drawn without styles, so the window shows a hint naming the
    // control instead.
    if (!FStyle) {
        PaintMessage(rtl::Format(u"Style is not defined\rCreate a TVDStyle object and assign it "
                                 u"to %s.Style",
                                 {GetName()}));
        return;
    }
    if (GetRazavIrezIzirInterface()) {
        return; // the page-layout component paints the document
    }
    // Lines drawn in XOR mode vanish when drawn a second time over the same pixels. They are taken
    // off before the painting and put back at the end, because doing so over fresh pixels would
    // leave traces instead of removing them.
    const bool xorShown = FVDData->ClearXorDrawing();
    // Stands outside the inner block so that it can still be asked, after the painting, how many
    // pictures were left out. The decodes object ends with the block, before the notice is given
    // and before OnPaint runs.
    const gfx::TPicturesNotDrawn notDrawn;
    {
        const gfx::TDrawingDecodes decodes;
        FVDData->PaintBuffered();
    }
    if (notDrawn.LeftOut() > 0) {
        TellPicturesLeftOut();
    }
    // The event comes after the buffered image has reached the window, so what the handler draws
    // lies on top of the document.
    if (OnPaint) {
        OnPaint(this, GetCanvas(), false);
    }
    if (xorShown) {
        FVDData->XorDrawing();
    }
}

// ---- Building ----

void TCustomViziVodu::AddNL(std::u16string_view s, int32_t styleNo, int32_t paraNo) {
    AddNLWTag(s, styleNo, paraNo, {});
}

void TCustomViziVodu::AddNLTag(std::u16string_view s, int32_t styleNo, int32_t paraNo,
                               const TVDTag &tag) {
    FVDData->AddNLWTag(s, styleNo, paraNo, tag);
}

void TCustomViziVodu::AddNLWTag(std::u16string_view s, int32_t styleNo, int32_t paraNo,
                                const TVDTag &tag) {
    FVDData->AddNLWTag(s, styleNo, paraNo, tag);
}

void TCustomViziVodu::AddNLATag(const TVDAnsiString &s, int32_t styleNo, int32_t paraNo,
                                const TVDTag &tag) {
    FVDData->AddNLATag(s, styleNo, paraNo, tag);
}

void TCustomViziVodu::AddNLRTag(TVDRawByteString s, int32_t styleNo, int32_t paraNo,
                                const TVDTag &tag) {
    FVDData->AddNLRTag(std::move(s), styleNo, paraNo, tag);
}

void TCustomViziVodu::AddNLR(TVDRawByteString s, int32_t styleNo, int32_t paraNo) {
    FVDData->AddNLR(std::move(s), styleNo, paraNo);
}

// Paragraph number -1 means that the item continues the current paragraph. Zero or more starts a
// new one in that paragraph style, here and in the rest of the Add family.
void TCustomViziVodu::Add(std::u16string_view s, int32_t styleNo) {
    FVDData->AddNLWTag(s, styleNo, -1, {});
}

void TCustomViziVodu::AddTag(std::u16string_view s, int32_t styleNo, const TVDTag &tag) {
    FVDData->AddNLWTag(s, styleNo, -1, tag);
}

void TCustomViziVodu::AddR(TVDRawByteString s, int32_t styleNo) {
    FVDData->AddNLRTag(std::move(s), styleNo, -1, {});
}

void TCustomViziVodu::AddRTag(TVDRawByteString s, int32_t styleNo, const TVDTag &tag) {
    FVDData->AddNLRTag(std::move(s), styleNo, -1, tag);
}

void TCustomViziVodu::AddFmt(const rtl::UnicodeString &formatStr,
                             std::initializer_list<rtl::TVarRec> args, int32_t styleNo,
                             int32_t paraNo) {
    FVDData->AddFmt(formatStr, args, styleNo, paraNo);
}

// Uses paragraph style 1, so the line is centred only if that style in the assigned sheet is
// centred.
void TCustomViziVodu::AddCenterLine(std::u16string_view s, int32_t styleNo) {
    AddNLTag(s, styleNo, 1, {});
}

void TCustomViziVodu::AddFromNewLine(std::u16string_view s, int32_t styleNo) {
    AddNLTag(s, styleNo, 0, {});
}

void TCustomViziVodu::AddText(std::u16string_view s, int32_t styleNo) {
    AddTextNLW(s, styleNo, -1, 0, false);
}

// Only the first line differs from AddText: it starts a new paragraph in style 0 instead of
// continuing the last one. Later lines use style 0 in both.
void TCustomViziVodu::AddTextFromNewLine(std::u16string_view s, int32_t styleNo) {
    AddTextNLW(s, styleNo, 0, 0, false);
}

void TCustomViziVodu::AddTextNL(std::u16string_view s, int32_t styleNo, int32_t firstParaNo,
                                int32_t otherParaNo) {
    AddTextNLW(s, styleNo, firstParaNo, otherParaNo, false);
}

// The text style is decided by the paragraph the first line joins: continuing the current
// paragraph in its default style means the last item's paragraph.
void TCustomViziVodu::AddTextNLW(std::u16string_view s, int32_t styleNo, int32_t firstParaNo,
                                 int32_t otherParaNo, bool defAsSingleParagraph) {
    const TVDRawByteString raw = StringToRawUnicode(s);
    // Without a sheet it cannot be known whether the style is Unicode, so the text is added in its
    // raw Unicode form.
    if (!FStyle) {
        FVDData->AddTextNLWRaw(raw, styleNo, firstParaNo, otherParaNo, defAsSingleParagraph);
        return;
    }
    const bool paraDefault = styleNo < 0 || styleNo == StyleNoParaDefault;
    int32_t paraNo = firstParaNo;
    if (firstParaNo == -1 && paraDefault) {
        // An empty document has no last item, so paragraph style 0 stands in.
        paraNo = FVDData->ItemCount() > 0 ? FVDData->GetItemPara(FVDData->ItemCount() - 1) : 0;
    }
    // The paragraph number can still be -1 when a text style is named, as with style 3 continuing
    // a paragraph. It is raised to 0, since -1 is no index into the paragraph styles. Any negative
    // style number is treated as the paragraph's default.
    const int32_t actual =
        FVDData->GetActualStyleEx(paraDefault ? StyleNoParaDefault : styleNo, std::max(paraNo, 0));
    if (FStyle->GetTextStyles().GetItem(actual).GetUnicode()) {
        FVDData->AddTextNLWRaw(raw, styleNo, firstParaNo, otherParaNo, defAsSingleParagraph);
        return;
    }
    // A style that is not Unicode stores its text in its own code page. Characters which that page
    // does not have cannot survive this conversion.
    const TVDAnsiString text = RawUnicodeToAnsi(FVDData->GetStyleCodePage(actual), raw);
    // Decides whether line breaks stay inside one paragraph or split the text. In the split case
    // the first line uses firstParaNo and the others use otherParaNo.
    if (defAsSingleParagraph) {
        FVDData->AddTextBlockNLA(text, styleNo, firstParaNo, {});
    } else {
        FVDData->AddTextNLR(text, styleNo, firstParaNo, otherParaNo, {});
    }
}

void TCustomViziVodu::AddTextNLR(const TVDRawByteString &s, int32_t styleNo, int32_t firstParaNo,
                                 int32_t otherParaNo) {
    FVDData->AddTextNLR(s, styleNo, firstParaNo, otherParaNo, {});
}

void TCustomViziVodu::AddTextNLA(const TVDAnsiString &s, int32_t styleNo, int32_t firstParaNo,
                                 int32_t otherParaNo) {
    FVDData->AddTextNLA(s, styleNo, firstParaNo, otherParaNo, {});
}

void TCustomViziVodu::AddTextBlockNLA(const TVDAnsiString &s, int32_t styleNo, int32_t paraNo) {
    FVDData->AddTextBlockNLA(s, styleNo, paraNo, {});
}

void TCustomViziVodu::AddTab(int32_t textStyleNo, int32_t paraNo) {
    FVDData->AddTab(textStyleNo, paraNo);
}

void TCustomViziVodu::AddBreak() {
    FVDData->AddBreakTag({});
}

void TCustomViziVodu::AddBreakTag(const TVDTag &tag) {
    FVDData->AddBreakTag(tag);
}

void TCustomViziVodu::AddBreakEx(TVDStyleLength width, TVDBreakStyle style, TColor color) {
    FVDData->AddBreakEx(width, style, color);
}

void TCustomViziVodu::AddBreakExTag(TVDStyleLength width, TVDBreakStyle style, TColor color,
                                    const TVDTag &tag) {
    FVDData->AddBreakExTag(width, style, color, tag);
}

// A checkpoint with an empty name, no tag and no event. All five checkpoint methods end in the
// same call and return the number it gives.
int32_t TCustomViziVodu::AddCheckpoint() {
    return FVDData->AddNamedCheckpointExTag({}, false, {});
}

int32_t TCustomViziVodu::AddCheckpointTag(const TVDTag &tag) {
    return FVDData->AddNamedCheckpointExTag({}, false, tag);
}

int32_t TCustomViziVodu::AddNamedCheckpoint(const rtl::UnicodeString &cpName) {
    return FVDData->AddNamedCheckpointExTag(cpName, false, {});
}

int32_t TCustomViziVodu::AddNamedCheckpointEx(const rtl::UnicodeString &cpName, bool raiseEvent) {
    return FVDData->AddNamedCheckpointExTag(cpName, raiseEvent, {});
}

int32_t TCustomViziVodu::AddNamedCheckpointExTag(const rtl::UnicodeString &cpName, bool raiseEvent,
                                                 const TVDTag &tag) {
    return FVDData->AddNamedCheckpointExTag(cpName, raiseEvent, tag);
}

void TCustomViziVodu::AddPicture(std::unique_ptr<gfx::TGraphic> gr) {
    // Starts a new paragraph in style 1. The picture is handed over with the pointer, so the
    // caller no longer owns it after the call, as with the other picture and control methods.
    FVDData->AddPictureExTag({}, std::move(gr), 1, vdvaBaseline, {});
}

void TCustomViziVodu::AddPictureEx(const TVDAnsiString &name, std::unique_ptr<gfx::TGraphic> gr,
                                   int32_t paraNo, TVDVAlign vAlign) {
    FVDData->AddPictureExTag(name, std::move(gr), paraNo, vAlign, {});
}

void TCustomViziVodu::AddPictureExTag(const TVDAnsiString &name, std::unique_ptr<gfx::TGraphic> gr,
                                      int32_t paraNo, TVDVAlign vAlign, const TVDTag &tag) {
    FVDData->AddPictureExTag(name, std::move(gr), paraNo, vAlign, tag);
}

void TCustomViziVodu::AddHotspot(int32_t imageIndex, gfx::TCustomImageList *imageList,
                                 bool fromNewLine) {
    // The same image serves for the normal and the hot state, so nothing changes under the mouse.
    // The image list is passed as a plain pointer and ownership does not move with it.
    FVDData->AddHotspotExTag({}, imageIndex, imageIndex, imageList, fromNewLine ? 0 : -1, {});
}

void TCustomViziVodu::AddHotspotEx(const TVDAnsiString &name, int32_t imageIndex,
                                   int32_t hotImageIndex, gfx::TCustomImageList *imageList,
                                   int32_t paraNo) {
    FVDData->AddHotspotEx(name, imageIndex, hotImageIndex, imageList, paraNo);
}

void TCustomViziVodu::AddHotspotExTag(const TVDAnsiString &name, int32_t imageIndex,
                                      int32_t hotImageIndex, gfx::TCustomImageList *imageList,
                                      int32_t paraNo, const TVDTag &tag) {
    FVDData->AddHotspotExTag(name, imageIndex, hotImageIndex, imageList, paraNo, tag);
}

void TCustomViziVodu::AddBullet(int32_t imageIndex, gfx::TCustomImageList *imageList,
                                bool fromNewLine) {
    FVDData->AddBulletExTag({}, imageIndex, imageList, fromNewLine ? 0 : -1, {});
}

void TCustomViziVodu::AddBulletEx(const TVDAnsiString &name, int32_t imageIndex,
                                  gfx::TCustomImageList *imageList, int32_t paraNo) {
    FVDData->AddBulletEx(name, imageIndex, imageList, paraNo);
}

void TCustomViziVodu::AddBulletExTag(const TVDAnsiString &name, int32_t imageIndex,
                                     gfx::TCustomImageList *imageList, int32_t paraNo,
                                     const TVDTag &tag) {
    FVDData->AddBulletExTag(name, imageIndex, imageList, paraNo, tag);
}

void TCustomViziVodu::AddControl(std::unique_ptr<ui::TControl> ctrl, bool center) {
    // A control added this way always starts a paragraph, in style 1 or 0. To place one inside the
    // current paragraph, use AddControlEx with -1.
    FVDData->AddControlExTag({}, std::move(ctrl), center ? 1 : 0, vdvaBaseline, {});
}

void TCustomViziVodu::AddControlEx(const TVDAnsiString &name, std::unique_ptr<ui::TControl> ctrl,
                                   int32_t paraNo, TVDVAlign vAlign) {
    FVDData->AddControlEx(name, std::move(ctrl), paraNo, vAlign);
}

void TCustomViziVodu::AddControlExTag(const TVDAnsiString &name, std::unique_ptr<ui::TControl> ctrl,
                                      int32_t paraNo, TVDVAlign vAlign, const TVDTag &tag) {
    FVDData->AddControlExTag(name, std::move(ctrl), paraNo, vAlign, tag);
}

void TCustomViziVodu::AddHotPicture(const TVDAnsiString &name, std::unique_ptr<gfx::TGraphic> gr,
                                    int32_t paraNo, TVDVAlign vAlign) {
    FVDData->AddHotPictureTag(name, std::move(gr), paraNo, vAlign, {});
}

void TCustomViziVodu::AddHotPictureTag(const TVDAnsiString &name, std::unique_ptr<gfx::TGraphic> gr,
                                       int32_t paraNo, TVDVAlign vAlign, const TVDTag &tag) {
    FVDData->AddHotPictureTag(name, std::move(gr), paraNo, vAlign, tag);
}

void TCustomViziVodu::AddItem(const rtl::UnicodeString &text,
                              std::unique_ptr<TCustomVDItemInfo> item) {
    FVDData->AddItem(text, std::move(item));
}

void TCustomViziVodu::AddItemR(TVDRawByteString text, std::unique_ptr<TCustomVDItemInfo> item,
                               bool adjustPara) {
    FVDData->AddItemR(std::move(text), std::move(item), adjustPara);
}

void TCustomViziVodu::AppendFrom(TCustomViziVodu &source) {
    FVDData->AppendFrom(*source.FVDData);
}

void TCustomViziVodu::SetAddParagraphMode(bool allowNewPara) {
    FVDData->SetAddParagraphMode(allowNewPara);
}

// ---- Handler registries ----

void TCustomViziVodu::RegisterEventHandler(ui::TComponent *c,
                                           std::unique_ptr<TVDEventHandlerList> &list,
                                           ui::TNotifyEvent e) {
    // The list is created with its first handler, so a null pointer means that nobody has
    // registered. The places that run handlers test for it.
    if (!list) {
        list = std::make_unique<TVDEventHandlerList>();
    }
    list->RegisterHandler(c, std::move(e));
}

void TCustomViziVodu::UnregisterEventHandler(ui::TComponent *c,
                                             std::unique_ptr<TVDEventHandlerList> &list) {
    if (!list) {
        return;
    }
    list->UnregisterHandler(c);
    if (list->Count() == 0) {
        list.reset();
    }
}

// Finds the outermost viewer that holds this document. When the root data belongs to something
// other than a viewer, this control stands in for it. The result is null only after the data has
// been freed.
TCustomViziVodu *TCustomViziVodu::GetAbsoluteRootControl() {
    if (!FVDData) {
        return nullptr;
    }
    auto *root = dynamic_cast<TViziVoduVDData *>(FVDData->GetAbsoluteRootData());
    auto *control = root ? dynamic_cast<TCustomViziVodu *>(root->ViziVodu()) : nullptr;
    return control ? control : this;
}

// The list is named by a pointer to member and taken from the root control, not from this one. A
// component that registers with a nested viewer therefore hears about the whole document.
void TCustomViziVodu::RegisterAtRoot(THandlerList list, ui::TComponent *c, ui::TNotifyEvent e) {
    if (TCustomViziVodu *root = GetAbsoluteRootControl()) {
        RegisterEventHandler(c, root->*list, std::move(e));
    }
}

// The root is looked up again here. A component has to unregister while this control still belongs
// to the same root, or the search goes through another control's list.
void TCustomViziVodu::UnregisterAtRoot(THandlerList list, ui::TComponent *c) {
    if (TCustomViziVodu *root = GetAbsoluteRootControl()) {
        UnregisterEventHandler(c, root->*list);
    }
}

void TCustomViziVodu::RegisterVScrollHandler(ui::TComponent *c, ui::TNotifyEvent e) {
    RegisterAtRoot(&TCustomViziVodu::FVScrollHandlers, c, std::move(e));
}

void TCustomViziVodu::UnregisterVScrollHandler(ui::TComponent *c) {
    UnregisterAtRoot(&TCustomViziVodu::FVScrollHandlers, c);
}

void TCustomViziVodu::RegisterHScrollHandler(ui::TComponent *c, ui::TNotifyEvent e) {
    RegisterAtRoot(&TCustomViziVodu::FHScrollHandlers, c, std::move(e));
}

void TCustomViziVodu::UnregisterHScrollHandler(ui::TComponent *c) {
    UnregisterAtRoot(&TCustomViziVodu::FHScrollHandlers, c);
}

void TCustomViziVodu::RegisterClearHandler(ui::TComponent *c, ui::TNotifyEvent e) {
    RegisterAtRoot(&TCustomViziVodu::FClearHandlers, c, std::move(e));
}

void TCustomViziVodu::UnRegisterClearHandler(ui::TComponent *c) {
    UnregisterAtRoot(&TCustomViziVodu::FClearHandlers, c);
}

void TCustomViziVodu::RegisterResizeHandler(ui::TComponent *c, ui::TNotifyEvent e) {
    RegisterAtRoot(&TCustomViziVodu::FResizeHandlers, c, std::move(e));
}

void TCustomViziVodu::UnregisterResizeHandler(ui::TComponent *c) {
    UnregisterAtRoot(&TCustomViziVodu::FResizeHandlers, c);
}

void TCustomViziVodu::RegisterSaveHandler(ui::TComponent *c, ui::TNotifyEvent e) {
    RegisterAtRoot(&TCustomViziVodu::FSaveHandlers, c, std::move(e));
}

void TCustomViziVodu::UnRegisterSaveHandler(ui::TComponent *c) {
    UnregisterAtRoot(&TCustomViziVodu::FSaveHandlers, c);
}

void TCustomViziVodu::RegisterStyleTemplatesChangeHandler(ui::TComponent *c,
                                                          const ui::TNotifyEvent &e) {
    RegisterAtRoot(&TCustomViziVodu::FStyleTemplatesChangeHandlers, c, e);
}

void TCustomViziVodu::UnregisterStyleTemplatesChangeHandler(ui::TComponent *c) {
    UnregisterAtRoot(&TCustomViziVodu::FStyleTemplatesChangeHandlers, c);
}

void TCustomViziVodu::DoOnClear() {
    // The record of pictures left out belongs to the old content, so it is dropped for every
    // control, while the handlers run only for one flagged as root.
    ForgetPicturesLeftOut();
    if (Flags.Contains(vdflRoot) && FClearHandlers) {
        FClearHandlers->Execute(this);
    }
}

void TCustomViziVodu::DoBeforeSaving() {
    // Gives registered components the chance to act before the document is written. Nested
    // controls stay silent, so one save is announced once.
    if (Flags.Contains(vdflRoot) && FSaveHandlers) {
        FSaveHandlers->Execute(this);
    }
}

} // namespace vizivodu
