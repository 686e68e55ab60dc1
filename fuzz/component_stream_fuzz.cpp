// Component stream reader: any bytes as the stream of a root component of the test classes, read
// without and with an error handler; what reads is written again and must read back. The bytes
// are also skipped as one value.
#include "fuzz/FuzzComponentStream.h"

#include "tests/rtl/StreamingDemo.h"

void wbfuzz::FuzzOne(TInput input) {
    static const bool registered = (demo::RegisterDemoClasses(), true);
    (void)registered;
    rtl::TMemoryStream stream;
    stream.Write(input.data(), int32_t(input.size()));
    ReadComponentStream(stream);
    stream.SetPosition(0);
    rtl::TReader(stream).SkipValue();
}
