// IVDRazavIrezIzirInterface: the outside page-layout component an application may put around a
// viewer (it shows the document as pages and paints it). The system supplies none; documents
// reach the one the application gives through the absolute root's control.
#pragma once

#include "platform/rtl/Types.h"

#include <cstdint>
#include <memory>

namespace gfx {
class TCanvas;
}
namespace ui {
class TControl;
class TWinControl;
} // namespace ui

namespace vizivodu {

class TCustomVDData;
class TCustomVDItemInfo;
class TVDRTFReaderProperties;
class TVDSmartPopupProperties;

// A class of RTF reading settings: makes a new object of the class with its defaults.
using TVDRTFReaderPropertiesClass = std::unique_ptr<TVDRTFReaderProperties> (*)();

// Every operation has a neutral body: a component implements what it uses. The viewer keeps
// no ownership; the component outlives the viewers that ask for it.
class IVDRazavIrezIzirInterface {
public:
    virtual ~IVDRazavIrezIzirInterface() = default;

    // ---- Told ----
    // The note item itemNo of vdData was read.
    virtual void NoteRead(TCustomVDData *, int32_t) {}
    // The root document of control is about to be saved.
    virtual void BeforeSaving(ui::TControl *) {}
    // The root document starts formatting.
    virtual void FormattingStarts(TCustomVDData *) {}
    // The control formats (true) or clears (false) itself and its extra documents.
    virtual void AllDue(bool) {}
    // The root document of control was cleared.
    virtual void Cleared(ui::TControl *) {}
    // The control's hint changed (its Hint holds it).
    virtual void HintChanged(ui::TControl *) {}
    // The viewer control was invalidated (kind 0) or updated (kind 2).
    virtual void ControlRepainted(ui::TControl *, int32_t) {}
    // The root viewer control's BiDi mode changed.
    virtual void BiDiModeChanged(ui::TControl *) {}
    // The rectangle r (client coordinates of vdData's control) was invalidated; fromLiveSpelling
    // when only misspelling marks changed.
    virtual void RectInvalidated(TCustomVDData *, const rtl::TRect &, bool) {}
    // The undo list of editor opened a group; dropped an empty one at its end.
    virtual void UndoGroupBegun(ui::TControl *) {}
    virtual void EmptyUndoGroupDropped(ui::TControl *) {}
    // An undo or redo changed what the pages hold.
    virtual void Repaginate() {}
    // The style sheet of a document was replaced as a whole (a style change undone, a
    // sub-document loaded again); true: what the pages show must follow.
    virtual void StylesChanged(bool) {}
    // The root document vdData of an editor is formatted after a change and its caret placed.
    virtual void FormattedAndCaretPlaced(TCustomVDData *) {}
    // The root editor control reported a change of its document; clearRedo: the change emptied
    // the redo list (false for an undo or a redo).
    virtual void EditorChanged(ui::TControl *, bool) {}
    // An editor inserted a note or a print field (an item with vdbpIsNote or vdbpIsPrintField)
    // as item itemNo of vdData.
    virtual void NoteOrPrintFieldInserted(TCustomVDData *, int32_t) {}
    // An editor changed an extra property of item itemNo of vdData that only the pages show;
    // repaintOnly: the pages need painting again, not laying out.
    virtual void ItemPropertyChanged(TCustomVDData *, int32_t, bool) {}
    // An editor's style templates were changed: told first to update (false), then to reformat
    // (true); told to update alone when the change is handed on to another editor.
    virtual void StyleTemplatesChanged(bool) {}

    // The next frame of an animated picture of vdData is due at rect (where the last
    // AdjustAnimatedPicture left it) at zoomPercent: the component paints it there, as it
    // paints the pages (the picture item draws its animator's current frame).
    virtual void AnimationFrameDue(TCustomVDData *, const rtl::TRect &, float) {}

    // ---- Asked ----
    // The component's version. From 1.45 on it draws the last pixel of a line itself, so
    // tables no longer lengthen their border lines by one pixel.
    virtual double GetVersion() { return 0; }
    // The canvas on which text is measured; nullptr leaves the control's own.
    virtual gfx::TCanvas *GetCanvas() { return nullptr; }
    // The editor that style-template changes work on; nullptr: none.
    virtual ui::TControl *GetActiveEditor() { return nullptr; }
    // Paints the background of vdData behind r (canvas coordinates) instead of the document.
    virtual void DrawBackground(gfx::TCanvas &, TCustomVDData *, bool, const rtl::TRect &) {}
    // Whether the component prints item itself while a document is printed in simulation:
    // the item is then painted as on screen instead of through a bitmap.
    virtual bool PrintsItem(TCustomVDItemInfo *) { return false; }
    // A control item was painted at (x, y) as draw item dItemNo of vdData on canvas; the
    // component may place its own copy of the control there.
    virtual void PlaceControl(int32_t, int32_t, int32_t, TCustomVDData *, gfx::TCanvas &) {}
    // Whether hyperlink reading and writing events may run.
    virtual bool AllowsHyperlinkEvents() { return true; }
    // An animated picture of vdData changes its frame; rect is where the viewer's client area
    // shows it: the component moves rect to where its pages show the picture, sets zoomPercent
    // (100 given) to their zoom, and says whether the picture is shown now. Untouched, the
    // picture is shown where the viewer shows it.
    virtual bool AdjustAnimatedPicture(TCustomVDData *, rtl::TRect &, float &) { return true; }
    // The zoom in percent at which the component shows the document; pictures and backgrounds
    // make their screen copies at that scale.
    virtual int32_t GetZoomPercent() { return 100; }
    // The class of the viewers' RTF reading settings; nullptr leaves the system's own.
    virtual TVDRTFReaderPropertiesClass GetRTFReadPropertiesClass() { return nullptr; }
    // The smart popup button's settings (nullptr: the viewer's own) and the window that holds
    // the button (nullptr: the viewer of the absolute root).
    virtual TVDSmartPopupProperties *GetSmartPopupProperties() { return nullptr; }
    virtual ui::TWinControl *GetSmartPopupParent() { return nullptr; }
    // The smart popup button's top-left in the absolute root control's client coordinates, which
    // the component may move to where its own view shows that point.
    virtual void AdjustSmartPopupPoint(rtl::TPoint &) {}
};

} // namespace vizivodu
