// The viewer's root document raising the control's events for every document of the tree:
// mouse and hyperlink events, the callbacks of reading and saving, hints, progress.
#include "vizivodu/viewer/VDVDData.h"

#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/formats/common/VDFuncs_RTF.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/viewer/VDQuietItemMoves.h"
#include "vizivodu/viewer/VDWordEnumThread.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/ui/Application.h"
#include "platform/ui/Cursors.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace vizivodu {

namespace {

// Raises the control's event when it is assigned.
template <class TEvent, class... TArgs>
void Raise(TCustomViziVodu *viewer, TEvent TCustomViziVodu::*event, TArgs &&...args) {
    // Without a handler nothing runs, and arguments passed by reference keep the values the caller
    // gave them. The methods below rely on this: they set a default first, raise the event and
    // then return whatever the variable holds.
    if (viewer && viewer->*event) {
        const TCustomViziVodu::THandlerRun run(*viewer);
        (viewer->*event)(viewer, std::forward<TArgs>(args)...);
    }
}

bool Assigned(TCustomViziVodu *viewer, const auto TCustomViziVodu::*event) {
    return viewer && viewer->*event;
}

// Clears the style sheet's fields that tell an event handler which item is being saved, also
// when the handler fails.
struct TStyleItemScope {
    // May be null when the document has no style; the destructor then has nothing to reset.
    TVDStyle *Style;
    ~TStyleItemScope() {
        if (Style) {
            Style->VDData = nullptr;
            Style->ItemNo = -1;
        }
    }
};

} // namespace

// ---- Events of the control ----

void TViziVoduVDData::DoJump(int32_t id) {
    // The jump is handed to the viewer of the absolute root as a message object that carries the
    // id; OnJump is not called from here. IsAssignedJump, in contrast, asks the viewer of this
    // document.
    if (TCustomViziVodu *viewer = AbsoluteRootViewerData().FViewer) {
        viewer->PostEvent(std::make_unique<TVDJumpMessageData>(id));
    }
}

void TViziVoduVDData::DoVDMouseMove(int32_t id) {
    Raise(Viewer(), &TCustomViziVodu::OnVDMouseMove, id);
}

void TViziVoduVDData::DoSelect() {
    if (!IsRoot()) {
        TVDControlData::DoSelect();
        return;
    }
    // While events are held, a change only sets the flag. Three selection changes in that time
    // leave the same single true value as one, so the number of changes is not kept.
    if (SelectEventsHeld > 0) {
        SelectEventDue = true;
        return;
    }
    TCustomViziVodu *viewer = Viewer();
    if (!viewer || viewer->IsDestroying() || !viewer->WindowCreated()) {
        return;
    }
    // Done before the test for OnSelect, so the handles follow the selection even when the control
    // has no handler.
    UpdateSelectionHandles(false);
    if (viewer->OnSelect) {
        const TCustomViziVodu::THandlerRun run(*viewer);
        viewer->OnSelect(viewer);
    }
}

bool TViziVoduVDData::IsAssignedCheckpointVisible() {
    return Assigned(Viewer(), &TCustomViziVodu::OnCheckpointVisible);
}

void TViziVoduVDData::DoCheckpointVisible(TCheckpointData checkpoint) {
    Raise(Viewer(), &TCustomViziVodu::OnCheckpointVisible, checkpoint);
}

void TViziVoduVDData::DoDrawHyperlink(TCustomVDData *vdData, int32_t itemNo, const rtl::TRect &r) {
    if (!IsRoot()) {
        TVDControlData::DoDrawHyperlink(vdData, itemNo, r);
        return;
    }
    if (OnDrawHyperlink) {
        // The handler is given this local copy, so the rectangle it works with does not depend on
        // the caller's r while it runs.
        const rtl::TRect copy = r;
        OnDrawHyperlink(vdData, itemNo, copy);
    }
}

void TViziVoduVDData::ItemAction(TVDItemAction action, TCustomVDItemInfo &item,
                                 TVDRawByteString &text, TCustomVDData &vdData) {
    if (!IsRoot()) {
        TVDControlData::ItemAction(action, item, text, vdData);
        return;
    }
    // Moves registered by TVDQuietItemMoves raise no item events. The list holds absolute roots,
    // so the check is made here, after inner documents have taken the other branch.
    if (!TVDQuietItemMoves::Underway(*this)) {
        Raise(Viewer(), &TCustomViziVodu::OnItemAction, action, item, text, vdData);
    }
}

// Tells only whether a handler exists. It takes no account of quiet moves, so it can return true
// while ItemAction raises nothing.
bool TViziVoduVDData::IsAssignedItemAction() {
    return IsRoot() ? Assigned(Viewer(), &TCustomViziVodu::OnItemAction)
                    : TVDControlData::IsAssignedItemAction();
}

bool TViziVoduVDData::IsAssignedOnProgress() {
    return Assigned(Viewer(), &TCustomViziVodu::OnProgress);
}

void TViziVoduVDData::DoProgress(TVDLongOperation operation, TVDProgressStage stage,
                                 int32_t percent) {
    Raise(Viewer(), &TCustomViziVodu::OnProgress, operation, stage, percent);
}

// Starts from the item's own hint, lets OnItemHint change a local copy of it, and falls back to
// upperHint if the result is empty. With an item hint "A" and a handler that clears it, the caller
// gets upperHint and the item still holds "A". An item number out of range, such as -1, also gives
// upperHint, without raising the event.
rtl::UnicodeString TViziVoduVDData::GetItemHint(TCustomVDData &vdData, int32_t itemNo,
                                                const rtl::UnicodeString &upperHint) {
    if (itemNo >= 0 && itemNo < vdData.ItemCount()) {
        rtl::UnicodeString hint = vdData.GetItem(itemNo)->Hint;
        Raise(Viewer(), &TCustomViziVodu::OnItemHint, vdData, itemNo, hint);
        if (!hint.empty()) {
            return hint;
        }
    }
    return upperHint;
}

void TViziVoduVDData::AfterAddStyle(TCustomVDInfo &styleInfo) {
    if (!IsRoot()) {
        TVDControlData::AfterAddStyle(styleInfo);
        return;
    }
    Raise(Viewer(), &TCustomViziVodu::OnAddStyle, styleInfo);
}

void TViziVoduVDData::DoVDMouseDown(ui::TMouseButton button, ui::TShiftState shift, int32_t itemNo,
                                    int32_t x, int32_t y) {
    Raise(Viewer(), &TCustomViziVodu::OnVDMouseDown, button, shift, itemNo, x, y);
}

void TViziVoduVDData::DoVDMouseUp(ui::TMouseButton button, ui::TShiftState shift, int32_t itemNo,
                                  int32_t x, int32_t y) {
    Raise(Viewer(), &TCustomViziVodu::OnVDMouseUp, button, shift, itemNo, x, y);
}

void TViziVoduVDData::DoVDRightClick(const TVDRawByteString &clickedWord, int32_t styleNo,
                                     int32_t x, int32_t y) {
    Raise(Viewer(), &TCustomViziVodu::OnVDRightClick, clickedWord, styleNo, x, y);
}

void TViziVoduVDData::DoVDDblClick(const TVDRawByteString &clickedWord, int32_t styleNo) {
    Raise(Viewer(), &TCustomViziVodu::OnVDDblClick, clickedWord, styleNo);
}

void TViziVoduVDData::DoGetItemCursor(TCustomVDData *vdData, int32_t itemNo, ui::TCursor &cursor) {
    if (!IsRoot()) {
        TVDControlData::DoGetItemCursor(vdData, itemNo, cursor);
        return;
    }
    // The cursor travels by reference, so with no handler the caller's choice stays as it was.
    Raise(Viewer(), &TCustomViziVodu::OnGetItemCursor, vdData, itemNo, cursor);
}

void TViziVoduVDData::DoStyleTemplatesChange() {
    // When RootToAsk gives a document, that one takes over the whole call; the viewer is told only
    // where it gives null, so a change is not reported by both.
    if (TViziVoduVDData *root = RootToAsk()) {
        root->DoStyleTemplatesChange();
        return;
    }
    if (TCustomViziVodu *viewer = Viewer()) {
        viewer->StyleTemplatesChange();
    }
}

void TViziVoduVDData::ControlAction2(TCustomVDData *vdData, TVDControlAction action, int32_t itemNo,
                                     ui::TControl *&control) {
    // An inner document only forwards. The original vdData goes along unchanged, so the root still
    // knows which document holds the control, and control stays a reference to the caller's
    // pointer, which the handler can change.
    if (!IsRoot()) {
        if (TViziVoduVDData *root = RootToAsk()) {
            root->ControlAction2(vdData, action, itemNo, control);
        }
        return;
    }
    TCustomViziVodu *viewer = Viewer();
    if (!Assigned(viewer, &TCustomViziVodu::OnControlAction)) {
        return;
    }
    // OnControlAction has no parameter for the document, so the style sheet carries it. It has to
    // be set before the call, because itemNo means nothing without the document it counts in.
    if (TVDStyle *style = GetVDStyle()) {
        style->VDData = vdData;
    }
    viewer->OnControlAction(viewer, action, itemNo, control);
}

void TViziVoduVDData::DoCopy() {
    Raise(Viewer(), &TCustomViziVodu::OnCopy);
}

bool TViziVoduVDData::IsAssignedCopy() {
    return Assigned(Viewer(), &TCustomViziVodu::OnCopy);
}

bool TViziVoduVDData::IsAssignedVDMouseUp() {
    return Assigned(Viewer(), &TCustomViziVodu::OnVDMouseUp);
}

bool TViziVoduVDData::IsAssignedVDMouseDown() {
    return Assigned(Viewer(), &TCustomViziVodu::OnVDMouseDown);
}

bool TViziVoduVDData::IsAssignedVDRightClick() {
    return Assigned(Viewer(), &TCustomViziVodu::OnVDRightClick);
}

bool TViziVoduVDData::IsAssignedJump() {
    return Assigned(Viewer(), &TCustomViziVodu::OnJump);
}

bool TViziVoduVDData::IsAssignedVDDblClick() {
    return Assigned(Viewer(), &TCustomViziVodu::OnVDDblClick);
}

// Returns an empty string when OnURLNeeded is not assigned. WriteHyperlink therefore tests for the
// handler before it uses this result as a target.
rtl::UnicodeString TViziVoduVDData::GetURL(int32_t id) {
    rtl::UnicodeString url;
    Raise(Viewer(), &TCustomViziVodu::OnURLNeeded, id, url);
    return url;
}

ui::TControl *TViziVoduVDData::VDFControlNeeded(const rtl::UnicodeString &itemName,
                                                const TVDTag &itemTag) {
    // Stays null when there is no handler or the handler supplies no control, so callers must
    // expect null.
    ui::TControl *control = nullptr;
    Raise(Viewer(), &TCustomViziVodu::OnVDFControlNeeded, itemName, itemTag, control);
    return control;
}

gfx::TCustomImageList *TViziVoduVDData::VDFImageListNeeded(int32_t imageListTag) {
    gfx::TCustomImageList *list = nullptr;
    Raise(Viewer(), &TCustomViziVodu::OnVDFImageListNeeded, imageListTag, list);
    return list;
}

std::unique_ptr<gfx::TGraphic> TViziVoduVDData::VDFPictureNeeded(const rtl::UnicodeString &itemName,
                                                                 TCustomVDItemInfo *item,
                                                                 int32_t index1, int32_t index2) {
    // The handler fills this pointer in place, and returning it passes ownership of the picture to
    // the caller. Null means that no picture was supplied.
    std::unique_ptr<gfx::TGraphic> graphic;
    Raise(Viewer(), &TCustomViziVodu::OnVDFPictureNeeded, itemName, item, index1, index2, graphic);
    return graphic;
}

rtl::UnicodeString TViziVoduVDData::SaveComponentToFile(const rtl::UnicodeString &path,
                                                        ui::TControl *saveMe,
                                                        TVDSaveFormat saveFormat) {
    rtl::UnicodeString out;
    Raise(Viewer(), &TCustomViziVodu::OnSaveComponentToFile, path, saveMe, saveFormat, out);
    return out;
}

// Returns true when the handler has saved the item itself. The result is the reverse of doDefault:
// a handler that leaves it true gives false, the same answer as having no handler at all, and text
// then holds whatever the handler left in it.
bool TViziVoduVDData::SaveItemToFile(const rtl::UnicodeString &path, TCustomVDData *vdData,
                                     int32_t itemNo, TVDSaveFormat saveFormat, bool unicode,
                                     TVDRawByteString &text) {
    TCustomViziVodu *viewer = Viewer();
    if (!Assigned(viewer, &TCustomViziVodu::OnSaveItemToFile)) {
        return false;
    }
    bool doDefault = true;
    viewer->OnSaveItemToFile(viewer, path, vdData, itemNo, saveFormat, unicode, text, doDefault);
    return !doDefault;
}

std::unique_ptr<gfx::TGraphic> TViziVoduVDData::ImportPicture(const rtl::UnicodeString &location,
                                                              int32_t width, int32_t height,
                                                              bool &invalid) {
    TCustomViziVodu *viewer = Viewer();
    std::unique_ptr<gfx::TGraphic> graphic;
    if (!Assigned(viewer, &TCustomViziVodu::OnImportPicture)) {
        // Leaves invalid untouched, so the caller's initial value counts when no handler is
        // assigned.
        return graphic;
    }
    // The handler reports a bad picture through this field of the viewer, not through a parameter.
    // It is reset before the call so that an earlier import cannot affect this one, and read
    // before it is reset again.
    viewer->CurPictureInvalid = false;
    viewer->OnImportPicture(viewer, location, width, height, graphic);
    invalid = viewer->CurPictureInvalid;
    viewer->CurPictureInvalid = false;
    return graphic;
}

void TViziVoduVDData::HTMLSaveImage(TCustomVDData *vdData, int32_t itemNo,
                                    const rtl::UnicodeString &path, gfx::TColor backgroundColor,
                                    rtl::UnicodeString &location, bool &doDefault) {
    // Set before the event, so without a handler the caller is told to save the image in the usual
    // way. SaveImage2 does the same.
    doDefault = true;
    Raise(Viewer(), &TCustomViziVodu::OnHTMLSaveImage, vdData, itemNo, path, backgroundColor,
          location, doDefault);
}

void TViziVoduVDData::SaveImage2(TCustomVDData *vdData, int32_t itemNo, gfx::TGraphic *graphic,
                                 TVDSaveFormat saveFormat, const rtl::UnicodeString &path,
                                 const rtl::UnicodeString &imagePrefix, int32_t &imageSaveNo,
                                 rtl::UnicodeString &location, bool &doDefault) {
    doDefault = true;
    TCustomViziVodu *viewer = Viewer();
    if (!Assigned(viewer, &TCustomViziVodu::OnSaveImage2)) {
        return;
    }
    TVDStyle *style = GetVDStyle();
    // OnSaveImage2 receives the graphic but neither the document nor the item number, so a handler
    // finds both in the style sheet.
    if (style) {
        style->VDData = vdData;
        style->ItemNo = itemNo;
    }
    // Has to be a named object: it lives to the end of the method and so clears the fields after
    // the handler has returned or thrown. An unnamed temporary would clear them before the event
    // is raised.
    const TStyleItemScope scope{style};
    viewer->OnSaveImage2(viewer, graphic, saveFormat, path, imagePrefix, imageSaveNo, location,
                         doDefault);
}

TVDAnsiString TViziVoduVDData::GetExtraRTFCode(TVDRTFSaveArea area, const void *obj, int32_t index1,
                                               int32_t index2, bool inStyleSheet) {
    // Stays empty without a handler, so nothing extra is contributed to the output; the DocX, HTML
    // and paragraph variants below work the same way.
    TVDAnsiString code;
    Raise(Viewer(), &TCustomViziVodu::OnSaveRTFExtra, area, obj, index1, index2, inStyleSheet,
          code);
    return code;
}

TVDAnsiString TViziVoduVDData::GetExtraDocXCode(TVDDocXSaveArea area, const void *obj,
                                                int32_t index1, int32_t index2) {
    TVDAnsiString code;
    Raise(Viewer(), &TCustomViziVodu::OnSaveDocXExtra, area, obj, index1, index2, code);
    return code;
}

rtl::UnicodeString TViziVoduVDData::GetExtraHTMLCode(TVDHTMLSaveArea area, bool cssVersion) {
    rtl::UnicodeString code;
    Raise(Viewer(), &TCustomViziVodu::OnSaveHTMLExtra, area, cssVersion, code);
    return code;
}

rtl::UnicodeString TViziVoduVDData::GetParaHTMLCode(TCustomVDData *vdData, int32_t itemNo,
                                                    bool paraStart, bool cssVersion) {
    rtl::UnicodeString code;
    Raise(Viewer(), &TCustomViziVodu::OnSaveParaToHTML, vdData, itemNo, paraStart, cssVersion,
          code);
    return code;
}

// A document with no interface allows the events; only an interface that answers false turns them
// off. ReadHyperlink and WriteHyperlink then act as if their own events were unassigned.
bool TViziVoduVDData::HyperlinkEventsAllowed() {
    IVDRazavIrezIzirInterface *ifc = GetRazavIrezIzirInterface();
    return !ifc || ifc->AllowsHyperlinkEvents();
}

void TViziVoduVDData::ReadHyperlink(const rtl::UnicodeString &target,
                                    const rtl::UnicodeString &extras, TVDLoadFormat docFormat,
                                    int32_t &styleNo, TVDTag &itemTag, TVDRawByteString &itemName) {
    // Bullets and pictures become their hyperlink kinds before the event, so a handler sees the
    // final style number and can still replace it. Other values, such as those of text styles,
    // pass through unchanged.
    if (styleNo == StyleNoBullet) {
        styleNo = StyleNoHotspot;
    } else if (styleNo == StyleNoPicture) {
        styleNo = StyleNoHotPicture;
    }
    TCustomViziVodu *viewer = Viewer();
    if (Assigned(viewer, &TCustomViziVodu::OnReadHyperlink) && HyperlinkEventsAllowed()) {
        viewer->OnReadHyperlink(viewer, target, extras, docFormat, styleNo, itemTag, itemName);
    } else {
        // Without a handler the target itself becomes the tag. WriteHyperlink falls back to the
        // tag in turn, so a target "page.htm" read this way is written as "page.htm" again when
        // neither of its events supplies one.
        itemTag = target;
    }
}

void TViziVoduVDData::WriteHyperlink(int32_t id, TCustomVDData *vdData, int32_t itemNo,
                                     TVDSaveFormat saveFormat, rtl::UnicodeString &target,
                                     rtl::UnicodeString &extras) {
    target.clear();
    extras.clear();
    // The root repeats the clearing and does all the work on the caller's own strings, so nothing
    // may be added to them after this call without overwriting its result.
    if (TViziVoduVDData *root = RootToAsk()) {
        root->WriteHyperlink(id, vdData, itemNo, saveFormat, target, extras);
        return;
    }
    // A missing document or a number out of range gives no item. The events can still be raised
    // then, but there is neither a hint nor a tag to use.
    TCustomVDItemInfo *item =
        vdData && itemNo >= 0 && itemNo < vdData->ItemCount() ? vdData->GetItem(itemNo) : nullptr;
    if (item) {
        // Filled in before the event, so the handler receives the hint attribute in extras and can
        // extend or replace it. On the other two paths it is kept as it is.
        extras = MakeHintAttribute(saveFormat, item->Hint);
    }
    TCustomViziVodu *viewer = Viewer();
    // The first source that applies wins: OnWriteHyperlink, then OnURLNeeded, then the item's tag.
    // If the interface forbids hyperlink events, an assigned OnWriteHyperlink is skipped and the
    // choice moves on to OnURLNeeded. An assigned handler that leaves target empty does not lead
    // to the next source.
    if (Assigned(viewer, &TCustomViziVodu::OnWriteHyperlink) && HyperlinkEventsAllowed()) {
        viewer->OnWriteHyperlink(viewer, id, vdData, itemNo, saveFormat, target, extras);
    } else if (Assigned(viewer, &TCustomViziVodu::OnURLNeeded)) {
        target = GetURL(id);
    } else if (item) {
        target = item->Tag;
    }
}

// The control's hint follows what the mouse is over; a new hint shows at once instead of
// after the usual pause.
void TViziVoduVDData::SetControlHint(const rtl::UnicodeString &hint) {
    if (!IsRoot()) {
        TVDControlData::SetControlHint(hint);
        return;
    }
    // Read before SetHint replaces it; the comparison below would otherwise find the hint
    // unchanged.
    const rtl::UnicodeString previous = FViziVodu->GetHint();
    FViziVodu->SetHint(hint);
    // An interface takes over the display: it is told of the change, and the application's hint
    // window is neither cancelled nor activated from here.
    if (IVDRazavIrezIzirInterface *ifc = GetRazavIrezIzirInterface()) {
        ifc->HintChanged(FViziVodu);
        return;
    }
    // An empty hint cancels the one on show. A repeated hint does nothing, so moving the mouse
    // within one item does not activate the same text again and again.
    if (hint.empty()) {
        ui::Application->CancelHint();
    } else if (hint != previous) {
        ui::Application->ActivateHint(ui::Screen->GetCursorPos(), *FViziVodu);
    }
}

void TViziVoduVDData::DoBeforeSaving() {
    TCustomViziVodu *viewer = Viewer();
    if (!viewer || !IsRoot()) {
        return;
    }
    // The interface is told first, so the viewer's own preparation runs after whatever the
    // interface does.
    if (IVDRazavIrezIzirInterface *ifc = GetRazavIrezIzirInterface()) {
        ifc->BeforeSaving(viewer);
    }
    viewer->DoBeforeSaving();
}

// The spelling thread of the control this document roots; none while the control goes.
TVDWordEnumThread *TViziVoduVDData::LiveSpellingThread() {
    TCustomViziVodu *viewer = Viewer();
    return viewer && !viewer->IsDestroying() ? viewer->GetRootWordEnumThread() : nullptr;
}

// Belongs before a change to the items, with ItemsChanged after it. False means that no live
// thread was there to hold, or that the thread's HoldForChange returned false.
bool TViziVoduVDData::ItemsChanging() {
    TVDWordEnumThread *thread = LiveSpellingThread();
    return thread && thread->HoldForChange();
}

void TViziVoduVDData::ItemsChanged(TCustomVDData &vdData, int32_t firstItemNo, bool held) {
    // Looked up afresh and not kept from ItemsChanging, since the control may have begun to go in
    // the meantime.
    TVDWordEnumThread *thread = LiveSpellingThread();
    if (!thread) {
        return;
    }
    // A reformatting during the change may have left draw-item numbers to be renumbered as the
    // items are reached; the thread's reads would do that beside this thread's.
    if (held && vdData.ItemCount() > 0) {
        // The returned item is not needed; the call is made for the renumbering it brings about.
        // The count is tested first because an empty document would ask for item -1.
        vdData.GetItem(vdData.ItemCount() - 1);
    }
    // Has to stay after the read above: once the thread goes on, its own reads can overlap with
    // this one.
    thread->ContinueAfterChange(&vdData, firstItemNo, held);
}

// A document with a parent passes the question up, so nested documents get the interface of the
// outermost one. Only a document without a parent asks its viewer, and the result is null when
// there is no viewer.
IVDRazavIrezIzirInterface *TViziVoduVDData::GetRazavIrezIzirInterface() {
    if (TCustomVDData *parent = GetAbsoluteParentData()) {
        return parent->GetRazavIrezIzirInterface();
    }
    TCustomViziVodu *viewer = Viewer();
    return viewer ? viewer->GetRazavIrezIzirInterface() : nullptr;
}

// ---- Quiet moves ----

namespace {

// The absolute roots of the trees whose items are moving, once per move under way.
std::vector<const TCustomVDData *> &QuietRoots() {
    // Built at the first call and shared by all trees, so a root stays listed whichever document
    // asks about it.
    static std::vector<const TCustomVDData *> roots;
    return roots;
}

} // namespace

TVDQuietItemMoves::TVDQuietItemMoves(TCustomVDData &from, TCustomVDData &to)
    : FRoots{from.GetAbsoluteRootData(), to.GetAbsoluteRootData()} {
    // Both roots are added even when they are equal, and no check is made for entries already
    // present. A move within tree A adds A twice, and a move from A to B adds one of each; the
    // repeats serve as a count.
    QuietRoots().insert(QuietRoots().end(), std::begin(FRoots), std::end(FRoots));
}

// Takes out the addresses saved in FRoots and does not ask the documents again, so the entries
// removed match those added even if a document's root has changed during the move.
TVDQuietItemMoves::~TVDQuietItemMoves() {
    for (const TCustomVDData *root : FRoots) {
        std::vector<const TCustomVDData *> &roots = QuietRoots();
        // Erases one entry per root, not all equal ones, so nested moves work. With an outer move
        // from A to B the list is A, B; an inner move within A makes it A, B, A, A. When the inner
        // one ends, B, A remains and both trees are still quiet.
        roots.erase(std::find(roots.begin(), roots.end(), root));
    }
}

// Compares addresses only, so it finds a match just for the absolute root of a tree; an inner
// document passed here would give false even while its tree is being changed.
bool TVDQuietItemMoves::Underway(const TCustomVDData &root) {
    const std::vector<const TCustomVDData *> &roots = QuietRoots();
    return !roots.empty() && std::find(roots.begin(), roots.end(), &root) != roots.end();
}

} // namespace vizivodu
