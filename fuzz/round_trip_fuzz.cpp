// Our own formats read back as we wrote them: any bytes are the choices a document is made of
// (every item kind, style property, style template, list, table, note, checkpoint, link, header
// and footer; see
// tests/vizivodu/formats/RoundTripDocument.h), which is then saved natively and loaded again,
// written as RTF and read back, and written as DOCX, HTML and plain text
// (tests/vizivodu/formats/RoundTripCheck.h). Whatever the check finds is printed and ends the
// run as a finding.
#include "fuzz/FuzzDocument.h"
#include "fuzz/FuzzTarget.h"

#include "tests/vizivodu/formats/RoundTripCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

void wbfuzz::FuzzOne(TInput input) {
    // A document takes a few hundred choices: bytes beyond them would only be read past.
    constexpr size_t kMostChoices = 4096;
    wbfuzz::StartLibraryOnce();
    // While fuzzing, the native text mode and the formats of the document read from RTF each
    // for half the inputs (by their length), so that an input costs less; seeds replay all.
    vizivodu::test::TRoundTripParts parts;
    parts.NativeText = Replaying() || input.size() % 2 == 0;
    parts.FormatsOfTheRTFRead = Replaying() || input.size() % 2 == 1;
    // The constructs whose faults are open would end every run at once (round_trip_seeds makes
    // them).
    parts.Constructs = vizivodu::test::kTestCommandConstructs;
    const std::vector<std::string> faults =
        vizivodu::test::CheckRoundTrip(input.first(std::min(input.size(), kMostChoices)), parts);
    for (const std::string &fault : faults) {
        std::fprintf(stderr, "%s\n", fault.c_str());
    }
    if (!faults.empty()) {
        std::abort();
    }
}
