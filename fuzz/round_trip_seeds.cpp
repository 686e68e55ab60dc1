// The round-trip check (tests/vizivodu/formats/RoundTripCheck.h) over a range of the seeds the
// test takes its documents from (it runs 1 to 40): for long runs outside the test command.
//   round_trip_seeds [--test-constructs] FIRST LAST [STEP [OFFSET]]
// checks seeds FIRST to LAST whose number is OFFSET modulo STEP (to spread a range over several
// processes), prints each fault with its seed and ends with the count of seeds and faults. The
// documents hold every construct, or with --test-constructs those of the test command.
#include "fuzz/FuzzDocument.h"

#include "tests/vizivodu/formats/RoundTripCheck.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv) {
    vizivodu::test::TRoundTripParts parts;
    if (argc > 1 && std::strcmp(argv[1], "--test-constructs") == 0) {
        parts.Constructs = vizivodu::test::kTestCommandConstructs;
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: round_trip_seeds [--test-constructs] FIRST LAST [STEP [OFFSET]]\n");
        return 2;
    }
    const unsigned long first = std::strtoul(argv[1], nullptr, 10);
    const unsigned long last = std::strtoul(argv[2], nullptr, 10);
    const unsigned long step = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 1;
    const unsigned long offset = argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 0;
    wbfuzz::StartLibraryOnce();
    unsigned long seeds = 0, faulty = 0;
    for (unsigned long seed = first; seed <= last; ++seed) {
        if (step == 0 || seed % step != offset) {
            continue;
        }
        ++seeds;
        const std::vector<uint8_t> choices =
            vizivodu::test::RoundTripSeedBytes(uint32_t(seed), 800);
        const std::vector<std::string> faults = vizivodu::test::CheckRoundTrip(choices, parts);
        for (const std::string &fault : faults) {
            std::printf("seed %lu: %s\n", seed, fault.c_str());
        }
        faulty += faults.empty() ? 0 : 1;
        std::fflush(stdout);
    }
    std::printf("%lu seeds, %lu with faults\n", seeds, faulty);
    return faulty == 0 ? 0 : 1;
}
