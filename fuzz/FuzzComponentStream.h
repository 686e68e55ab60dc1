// Reading any bytes as the stream of a root component, without and with an error handler; what
// reads is written again and must read back. The classes the stream may name are registered by
// the target.
#pragma once

#include "fuzz/FuzzTarget.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streaming.h"

#include <cstdlib>
#include <memory>

namespace wbfuzz {

inline void ReadWrittenBack(rtl::TComponent &root) {
    rtl::TMemoryStream written;
    try {
        rtl::TWriter(written).WriteRootComponent(root);
    } catch (const rtl::EWriteError &) {
        return; // a value this stream cannot hold (a currency beyond 64 bits, say)
    }
    written.SetPosition(0);
    try {
        rtl::TReader(written).ReadRootComponent();
    } catch (const rtl::Exception &) {
        std::abort(); // what the writer writes, the reader must read
    }
}

// The input's bytes stay in stream, so that the target can read them again another way.
inline void ReadComponentStream(rtl::TMemoryStream &stream) {
    for (const bool handleErrors : {false, true}) {
        stream.SetPosition(0);
        try {
            rtl::TReader reader(stream);
            if (handleErrors) {
                reader.OnError = [](rtl::TReader &, const rtl::UnicodeString &, bool &handled) {
                    handled = true;
                };
            }
            std::unique_ptr<rtl::TComponent> root = reader.ReadRootComponent();
            ReadWrittenBack(*root);
        } catch (const rtl::Exception &) {
            // Refused input is the expected outcome for most mutations.
        }
    }
}

} // namespace wbfuzz
