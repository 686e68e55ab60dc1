// Documents made of every feature taken through every format we write, over fixed seeds: what
// the round-trip check finds (RoundTripCheck.h) fails the test.
#include "tests/vizivodu/formats/RoundTripCheck.h"

#include "vizivodu/VDStartup.h"

#include <gtest/gtest.h>

namespace vizivodu {
namespace {

class FormatRoundTrip : public testing::TestWithParam<uint32_t> {
protected:
    static void SetUpTestSuite() { InitializeLibrary(); }
};

TEST_P(FormatRoundTrip, EveryFormatKeepsTheDocument) {
    const std::vector<uint8_t> choices = test::RoundTripSeedBytes(GetParam(), 800);
    test::TRoundTripParts parts;
    parts.Constructs = test::kTestCommandConstructs;
    for (const std::string &fault : test::CheckRoundTrip(choices, parts)) {
        ADD_FAILURE() << fault;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, FormatRoundTrip, testing::Range(1u, 41u));

} // namespace
} // namespace vizivodu
