// Styled controls from a component stream: any bytes read as a stored panel, push or glyph
// button, frame controller or settings store, made by class name, without and with an error
// handler; what reads is written again and must read back.
#include "fuzz/FuzzTarget.h"

#include "controls/BvStreaming.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streaming.h"

#include <cstdlib>
#include <memory>

namespace {

// Offscreen, so that controls can be made without a display; the classes registered once.
void StartOnce() {
    static const bool started = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        controls::RegisterControlClasses();
        return true;
    }();
    (void)started;
}

void ReadWrittenBack(rtl::TComponent &root) {
    rtl::TMemoryStream written;
    try {
        rtl::TWriter(written).WriteRootComponent(root);
    } catch (const rtl::EWriteError &) {
        return; // a value this stream cannot hold
    }
    written.SetPosition(0);
    try {
        rtl::TReader(written).ReadRootComponent();
    } catch (const rtl::Exception &) {
        std::abort(); // what the writer writes, the reader must read
    }
}

} // namespace

void wbfuzz::FuzzOne(TInput input) {
    StartOnce();
    rtl::TMemoryStream stream;
    stream.Write(input.data(), int32_t(input.size()));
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
