// Styled controls from a component stream: any bytes read as a stored panel, push or glyph
// button, frame controller or settings store, made by class name, without and with an error
// handler; what reads is written again and must read back.
#include "fuzz/FuzzComponentStream.h"

#include "controls/BvStreaming.h"

#include <cstdlib>

void wbfuzz::FuzzOne(TInput input) {
    // Offscreen, so that controls can be made without a display; the classes registered once.
    static const bool started = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        controls::RegisterControlClasses();
        return true;
    }();
    (void)started;
    rtl::TMemoryStream stream;
    stream.Write(input.data(), int32_t(input.size()));
    ReadComponentStream(stream);
}
