// Saving a document as native-format bytes and inserting such bytes, for the format's tests.
#pragma once

#include "tests/vizivodu/DocumentTestSupport.h"

#include "vizivodu/base/VDClasses.h"

#include <cstdint>
#include <string>

namespace vizivodu::test {

// The document saved with the options.
inline std::string SaveVDFBytes(TCustomVDData &doc, TVDFOptions options) {
    doc.SetVDFOptions(options);
    return SaveVDFBytes(doc);
}

// Inserts bytes at the end of the document; false when the reader refuses them.
inline bool InsertVDFBytes(TCustomVDData &doc, const std::string &bytes) {
    TVDMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.SetPosition(0);
    uint32_t color = 0;
    return doc.InsertVDFFromStream(stream, doc.ItemCount(), color, nullptr, nullptr, false);
}

} // namespace vizivodu::test
