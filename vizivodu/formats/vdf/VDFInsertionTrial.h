// The native-format trial read that an insertion makes before it changes anything.
#pragma once

namespace rtl {
class TStream;
}

namespace vizivodu {

class TCustomVDData;

// Whether the bytes from the stream's position read whole as an insertion into doc: a trial
// that places nothing, after which the document, its sheet and the stream's position are as they
// were. Every native insertion tries first, so that one that fails inserts nothing.
bool VDFInsertionReads(TCustomVDData &doc, rtl::TStream &stream);

} // namespace vizivodu
