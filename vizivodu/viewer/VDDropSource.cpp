// The dragged selection's data object: formats rendered from the owner's selection on request.
#include "vizivodu/viewer/VDDropSource.h"

#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/document/VDClipboardFormats.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Clipbrd.h"
#include "platform/gfx/Metafile.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

namespace vizivodu {

// Holds a reference and copies nothing from the selection, so the owner must outlive this object.
TVDDropSource::TVDDropSource(TCustomViziVodu &owner) : FOwner(owner) {}

TVDDropSource::~TVDDropSource() = default;

// False also when no image is selected or no graphic handler is set, so a true result lets
// GetBitmap use both without testing them again.
bool TVDDropSource::SelectedBitmap() {
    gfx::TGraphic *g = FOwner.GetSelectedImage();
    return g && GlobalGraphicHandler && GlobalGraphicHandler->GetGraphicType(*g) == vdgtBitmap;
}

bool TVDDropSource::SelectedMetafile() {
    gfx::TGraphic *g = FOwner.GetSelectedImage();
    return g && GlobalGraphicHandler && GlobalGraphicHandler->GetGraphicType(*g) == vdgtMetafile;
}

bool TVDDropSource::CanProvideFormat(uint32_t format) {
    // Turned away before the comparisons, so that a CF_VDF or CF_RTF that is itself 0 matches
    // nothing.
    if (format == 0) {
        return false;
    }
    if (format == CF_VDF || format == CF_RTF || format == gfx::CF_TEXT ||
        format == gfx::CF_UNICODETEXT) {
        return true;
    }
    return (format == gfx::CF_BITMAP && SelectedBitmap()) ||
           (format == gfx::CF_ENHMETAFILE && SelectedMetafile());
}

std::vector<uint32_t> TVDDropSource::EnumFormats() {
    std::vector<uint32_t> formats{CF_VDF, CF_RTF, gfx::CF_TEXT, gfx::CF_UNICODETEXT};
    if (SelectedBitmap()) {
        formats.push_back(gfx::CF_BITMAP);
    } else if (SelectedMetafile()) {
        formats.push_back(gfx::CF_ENHMETAFILE);
    }
    return formats;
}

// While a stored medium waits, the answer is yes whatever the format, just as GetData then hands
// the medium out without looking at the format.
bool TVDDropSource::QueryFormat(uint32_t format) {
    return FUseMedium || CanProvideFormat(format);
}

std::unique_ptr<rtl::TMemoryStream> TVDDropSource::MakeStream(uint32_t format) {
    auto stream = std::make_unique<rtl::TMemoryStream>();
    if (format == gfx::CF_TEXT) {
        FOwner.SaveTextToStream(u"", *stream, 80, true, true, 0);
        // Text on the clipboard ends with a null character: one byte here, two for the UTF-16 text
        // below.
        stream->Write("\0", 1);
    } else if (format == gfx::CF_UNICODETEXT) {
        FOwner.SaveTextToStreamW(u"", *stream, 80, true, true);
        stream->Write("\0\0", 2);
    } else if (format == CF_VDF && format != 0) {
        // Holds the place of the length, which is known only after the document has been written
        // behind it.
        stream->Write("\0\0\0\0", 4);
        FOwner.SaveVDFToStream(*stream, true);
        // The length leaves out its own four bytes and is stored lowest byte first: 300 bytes of
        // document give 2C 01 00 00.
        const auto n = uint32_t(stream->GetSize() - 4);
        const uint8_t length[4] = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
        stream->SetPosition(0);
        stream->Write(length, 4);
    } else if (format == CF_RTF && format != 0) {
        FOwner.SaveRTFToStream(*stream, true);
    } else {
        return nullptr;
    }
    stream->SetPosition(0);
    return stream;
}

// A saver that fails makes the format unavailable to the target rather than ending the drag.
std::optional<std::vector<uint8_t>> TVDDropSource::GetData(uint32_t format) {
    // A stored medium serves one request. With the flag cleared, the next one renders from the
    // selection again.
    if (FUseMedium) {
        FUseMedium = false;
        return std::move(FMedium);
    }
    // Bitmaps are not given as bytes; GetBitmap provides them.
    if (!CanProvideFormat(format) || format == gfx::CF_BITMAP) {
        return std::nullopt;
    }
    try {
        // CanProvideFormat has found a metafile selected, so the handler and the image used here
        // are not null.
        if (format == gfx::CF_ENHMETAFILE) {
            // The picture writes itself as an enhanced metafile; a metafile class other than
            // the platform's cannot.
            const auto *metafile = dynamic_cast<const gfx::TMetafile *>(
                GlobalGraphicHandler->GetMetafileHandle(*FOwner.GetSelectedImage()));
            return metafile ? std::optional(metafile->EmfBytes()) : std::nullopt;
        }
        const std::unique_ptr<rtl::TMemoryStream> stream = MakeStream(format);
        if (!stream) {
            return std::nullopt;
        }
        const uint8_t *p = stream->GetMemory();
        // A stream without memory gives empty data, which still counts as provided, unlike
        // nullopt.
        return p ? std::vector<uint8_t>(p, p + stream->GetSize()) : std::vector<uint8_t>();
    } catch (const rtl::Exception &) {
        return std::nullopt;
    }
}

// Gives the stored bitmap once, then converts the selected image anew at each call; null when no
// bitmap is selected.
std::unique_ptr<gfx::TBitmap> TVDDropSource::GetBitmap() {
    if (FUseMedium && FMediumBitmap) {
        FUseMedium = false;
        return std::move(FMediumBitmap);
    }
    gfx::TGraphic *g = SelectedBitmap() ? FOwner.GetSelectedImage() : nullptr;
    return g ? GlobalGraphicHandler->ToBitmap(*g) : nullptr;
}

bool TVDDropSource::StoreData(uint32_t format) {
    // The old medium is dropped first; otherwise the calls to GetBitmap and GetData below would
    // hand it back instead of rendering the selection.
    FUseMedium = false;
    FMedium.clear();
    FMediumBitmap.reset();
    if (format == gfx::CF_BITMAP) {
        FMediumBitmap = GetBitmap();
        FUseMedium = FMediumBitmap != nullptr;
        return FUseMedium;
    }
    std::optional<std::vector<uint8_t>> block = GetData(format);
    if (block) {
        FMedium = std::move(*block);
        FUseMedium = true;
    }
    // Still false when the format could not be rendered, and then nothing is stored.
    return FUseMedium;
}

} // namespace vizivodu
