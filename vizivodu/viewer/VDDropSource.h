// The data object of a selection dragged out of a viewer or editor: the selection rendered in
// the native format, RTF, 8-bit and UTF-16 text and, for one selected bitmap or metafile, the
// picture, each only when a drop target asks; one format can be rendered ahead (StoreData) for a
// move that deletes the selection before the drop inserts it.
#pragma once

#include "platform/ui/DragDrop.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace rtl {
class TMemoryStream;
}

namespace vizivodu {

class TCustomViziVodu;

class TVDDropSource : public ui::TDataObject {
public:
    // owner: the control whose selection is dragged; it outlives the object.
    explicit TVDDropSource(TCustomViziVodu &owner);
    ~TVDDropSource() override;

    // The native format, RTF, CF_TEXT and CF_UNICODETEXT always; CF_BITMAP when the selection is
    // exactly one bitmap, CF_ENHMETAFILE (the EMF file's bytes) when it is exactly one metafile.
    virtual bool CanProvideFormat(uint32_t format);
    // The block of a format made from the selection now; nullptr for formats without one.
    // Text blocks end with their zero; the native block is a 32-bit little-endian length and
    // the data (the layout the editor's paste and drop read).
    virtual std::unique_ptr<rtl::TMemoryStream> MakeStream(uint32_t format);
    // Renders the format now and keeps it; the next GetData or GetBitmap hands it out, whatever
    // format it asks for. False when the format could not be rendered.
    bool StoreData(uint32_t format);
    bool HasStoredData() const { return FUseMedium; }

    // The sequence of formats: native, RTF, CF_TEXT, CF_UNICODETEXT, then CF_BITMAP for a
    // selected bitmap or CF_ENHMETAFILE for a selected metafile.
    std::vector<uint32_t> EnumFormats() override;
    bool QueryFormat(uint32_t format) override;
    std::optional<std::vector<uint8_t>> GetData(uint32_t format) override;
    std::unique_ptr<gfx::TBitmap> GetBitmap() override;

private:
    bool SelectedBitmap();
    bool SelectedMetafile();
    TCustomViziVodu &FOwner;
    bool FUseMedium = false;
    std::vector<uint8_t> FMedium;
    std::unique_ptr<gfx::TBitmap> FMediumBitmap;
};

} // namespace vizivodu
