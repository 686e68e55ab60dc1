// Drag and drop between controls and with other programs: data objects in the clipboard's
// numbered formats (travelling under the desktop's MIME types, as gfx/Clipbrd.h lists them),
// the drag loop of a drag source, and the drop targets registered for controls' windows.
#pragma once

#include "platform/gfx/Types.h"
#include "platform/rtl/System.h"
#include "platform/ui/Messages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gfx {
class TBitmap;
}

namespace ui {

class TControl;

// Effects of a drag, by the platform's numbers; a set of them is their sum.
constexpr uint32_t DROPEFFECT_NONE = 0;
constexpr uint32_t DROPEFFECT_COPY = 1;
constexpr uint32_t DROPEFFECT_MOVE = 2;
constexpr uint32_t DROPEFFECT_LINK = 4;
// Key state of a drag beside the MK_ flags of Messages.h.
constexpr uint32_t MK_ALT = 0x0020;

// The data a drag offers or a drop carries. Formats are the clipboard's numbers (gfx::CF_TEXT,
// gfx::CF_HDROP, registered names); blocks are in the system's form that
// gfx::TClipboard::GetBuffer describes (text with its zero terminator, "\r\n" line ends).
class TDataObject {
public:
    virtual ~TDataObject() = default;
    // The formats the object can give, in its order.
    virtual std::vector<uint32_t> EnumFormats() = 0;
    virtual bool QueryFormat(uint32_t format) = 0;
    // The block of a format; nullopt when the object cannot give it now.
    virtual std::optional<std::vector<uint8_t>> GetData(uint32_t format) = 0;
    // The picture of CF_BITMAP (or CF_DIB); nullptr when there is none.
    virtual std::unique_ptr<gfx::TBitmap> GetBitmap() { return nullptr; }
    // The local files of CF_HDROP, in their order; empty when there are none.
    virtual std::vector<rtl::UnicodeString> GetFileNames() { return {}; }
};

// What a control's window does with drags over it. Points are in screen coordinates; keyState
// holds MK_ flags. effect comes in as the effects the source allows and goes out as the one
// the target takes (DROPEFFECT_NONE refuses). The data object lives only during the call.
class IDropTarget {
public:
    virtual ~IDropTarget() = default;
    virtual void DragEnter(TDataObject &data, uint32_t keyState, gfx::TPoint pt,
                           uint32_t &effect) = 0;
    virtual void DragOver(uint32_t keyState, gfx::TPoint pt, uint32_t &effect) = 0;
    virtual void DragLeave() = 0;
    virtual void Drop(TDataObject &data, uint32_t keyState, gfx::TPoint pt, uint32_t &effect) = 0;
};

// Makes target receive the drags over the control's window (not owned: revoke before it
// goes). False when the control has no window or its window has a target already.
bool RegisterDragDrop(TControl &control, IDropTarget *target);
void RevokeDragDrop(TControl &control);

// The drag loop of a source: offers data until the user drops it (the effect the target took)
// or cancels it (Escape, a release where nothing takes it: DROPEFFECT_NONE). okEffects: the
// effects the source allows. The data object is asked for its formats while the loop runs.
uint32_t DoDragDrop(TControl &source, TDataObject &data, uint32_t okEffects);

// ---- Testing hooks ----
// Replaces the drag loop (an empty function restores the desktop's).
using TDragLoopForTesting =
    std::function<uint32_t(TControl &source, TDataObject &data, uint32_t okEffects)>;
void SetDragLoopForTesting(TDragLoopForTesting loop);
// Replaces only the platform's loop inside DoDragDrop: exec returns the effect that the
// target took. The drag's data stays as the desktop keeps it for a program that asks for it
// after the loop (an empty function restores the desktop's loop).
using TDragExecForTesting = std::function<uint32_t(uint32_t okEffects)>;
void SetDragExecForTesting(TDragExecForTesting exec);
// Drops the data of the last drag under SetDragExecForTesting on the control, after its loop
// ended, as another program receives it: the bytes of each MIME type it offers.
uint32_t DropLastDragElsewhereForTesting(TControl &target, gfx::TPoint client, TShiftState shift,
                                         uint32_t okEffects);
// Sends the control's window the events of a drag entering at the client point and moving
// there, then dropped (or leaving, when drop is false), as Qt's drag loop delivers them. data
// comes from a drag in this process. Returns the effect of the drop (without it: of the move).
uint32_t DragOverControlForTesting(TControl &target, TDataObject &data, gfx::TPoint client,
                                   TShiftState shift, uint32_t okEffects, bool drop);
// The same for data of another program: MIME types and their bytes.
using TMimeItems = std::vector<std::pair<std::string, std::string>>;
uint32_t DragMimeOverControlForTesting(TControl &target, const TMimeItems &items,
                                       gfx::TPoint client, TShiftState shift, uint32_t okEffects,
                                       bool drop);

} // namespace ui
