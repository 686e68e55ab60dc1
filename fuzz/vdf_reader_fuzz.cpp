// The native document format's reader: any bytes loaded into a document with a style sheet
// that keeps the numbering of a preceding part, document properties and extra documents (one
// apart, one the document itself), in text and binary mode settings, and inserted into another
// document; a document read back is saved again. Inserted at the end of a document whose own
// checkpoint waits after its last item, the read gives it to the first item it places or leaves
// it waiting, whatever the bytes. The seeds also run as an ordinary test.
#include "fuzz/FuzzDocument.h"
#include "fuzz/FuzzTarget.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/StringList.h"

#include "vizivodu/VDStartup.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/styles/VDStyle.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// A document that keeps the list markers of a preceding part, as a printed page does, so that
// the numbering state is read, and has properties and extra documents "notes" and "self" (itself).
class TPageDocument : public wbfuzz::TFuzzDocument {
public:
    explicit TPageDocument(vizivodu::TVDStyle *style)
        : wbfuzz::TFuzzDocument(style),
          FNotes(style), FExtra{{u"notes", &FNotes}, {u"self", this}} {}
    ~TPageDocument() override { Clear(); }
    vizivodu::TVDMarkerList *GetPrevMarkers() override { return &FPrev; }
    rtl::TStringList *GetDocProperties() override { return &FProperties; }
    vizivodu::TVDExtraDocuments *GetExtraDocuments() override { return &FExtra; }

private:
    vizivodu::TVDMarkerList FPrev;
    rtl::TStringList FProperties;
    wbfuzz::TFuzzDocument FNotes;
    vizivodu::TVDExtraDocuments FExtra;
};

// The document's own checkpoint is still there, waiting or given to an item.
bool HoldsCheckpoint(vizivodu::TCustomVDData &doc, const rtl::UnicodeString &name) {
    return (doc.NotAddedCP && doc.NotAddedCP->Name == name) ||
           doc.FindCheckpointByName(name) != nullptr;
}

} // namespace

void wbfuzz::FuzzOne(TInput input) {
    using namespace vizivodu;
    if (input.size() > (1u << 20)) {
        return;
    }
    InitializeLibrary();
    wbfuzz::LimitDecodedSizes();
    TVDStyle style(nullptr);
    TPageDocument doc(&style);
    doc.SetVDFOptions({vdfoLoadDocProperties, vdfoLoadLayout, vdfoSaveBinary});
    // Plain memory streams: the document stream's 256 KB steps cost the sanitizer an mmap each.
    rtl::TMemoryStream stream;
    stream.WriteBuffer(input.data(), static_cast<int32_t>(input.size()));
    stream.SetPosition(0);
    uint32_t color = 0;
    if (doc.LoadVDFFromStream(stream, color, nullptr, nullptr)) {
        rtl::TMemoryStream again;
        doc.SaveVDFToStream(again, false, color, nullptr, nullptr, true);
        doc.SetVDFOptions({vdfoUseStyleNames});
        again.SetSize(0);
        doc.SaveVDFToStream(again, false, color, nullptr, nullptr, true);
    }
    // Inserted into a document, the style records are merged into the sheet through style maps.
    TVDStyle other(nullptr);
    wbfuzz::TFuzzDocument inserted(&other);
    inserted.AddNL(u"x", 0, 0);
    const rtl::UnicodeString own = u"own checkpoint after the last item";
    inserted.AddNamedCheckpointExTag(own, true, u"t");
    stream.SetPosition(0);
    const bool read = inserted.InsertVDFFromStream(stream, 1, color, nullptr, nullptr, false);
    if (!HoldsCheckpoint(inserted, own)) {
        std::fprintf(stderr, "the document's own checkpoint after its last item is gone\n");
        std::abort();
    }
    if (read) {
        TVDMemoryStream again;
        inserted.SetVDFOptions({vdfoSaveTextStyles, vdfoSaveParaStyles});
        inserted.SaveVDFToStream(again, false, color, nullptr, nullptr, true);
    }
}
