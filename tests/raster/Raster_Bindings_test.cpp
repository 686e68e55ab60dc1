// The routine registry: the last supported variant wins; features can be forced for tests.
#include "raster/Raster_Bindings.h"

#include "raster/Raster.h"

#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

using namespace raster;

namespace {

// Checks how a registry picks one of several functions added under the same id and writes its
// address to a bound variable. The fixture's variants return different numbers, so calling the
// bound pointer tells which one won. Registering a binding does not choose a function; a rebind
// does. The remaining tests cover the library's own registries, instruction-set reporting and the
// timer.
int Portable() {
    return 1;
}
int Mmx() {
    return 2;
}
int Sse2() {
    return 3;
}
int Plain() {
    return 4;
}
using TIntProc = int (*)();

// Turns down each candidate, the portable one included, so a rebind has nothing left to choose.
int32_t RejectAll(PFunctionInfo) {
    return UnsupportedPriority;
}

class BindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeRaster();
        R.Add(0, Portable, NoCPUFeatures);
        R.Add(0, Mmx, CPUFeature(ciMMX));
        R.Add(0, Sse2, CPUFeature(ciSSE2));
        // The registry gets the variable's address and writes through it on a rebind.
        R.RegisterBinding(0, &Bound);
    }
    // Forced features would otherwise stay in force for the tests that follow.
    void TearDown() override { RestoreProcessorFeaturesForTesting(); }
    TFunctionRegistry R;
    TIntProc Bound = nullptr;
};

} // namespace

TEST_F(BindingsTest, VariableKeepsItsValueUntilRebound) {
    EXPECT_EQ(Bound, nullptr);
}

TEST_F(BindingsTest, BestSupportedVariantByFeatures) {
    struct Case {
        TCPUFeatures Features;
        int Expected;
    };
    const Case cases[] = {
        {TCPUFeatures(CPUFeature(ciMMX) | CPUFeature(ciSSE2)), 3},
        {CPUFeature(ciMMX), 2},
        {NoCPUFeatures, 1},
    };
    for (const Case &c : cases) {
        ForceProcessorFeaturesForTesting(c.Features);
        R.RebindAll();
        ASSERT_NE(Bound, nullptr);
        EXPECT_EQ(Bound(), c.Expected) << int(c.Features);
    }
}

TEST_F(BindingsTest, EqualPriorityGoesToTheVariantAddedLast) {
    R.Add(0, Plain, NoCPUFeatures);
    R.Rebind(0);
    // Order of adding beats processor needs: Plain asks for no feature, yet wins over Sse2 even
    // where that is supported.
    EXPECT_EQ(Bound(), 4);
}

TEST_F(BindingsTest, PriorityRejectingEverythingLeavesNil) {
    R.RebindAll(RejectAll);
    EXPECT_EQ(Bound, nullptr);
    EXPECT_EQ(R.FindFunction(7), nullptr);
}

TEST(Bindings, LibraryRegistriesAreCreatedInStartUpOrder) {
    InitializeRaster();
    std::vector<std::string> names;
    for (const auto &r : RegistryList()) {
        names.push_back(r->GetName());
    }
    const std::vector<std::string> expected = {
        "Raster_LowLevel bindings",   "Raster_Blend bindings",      "Raster_Filters bindings",
        "Raster_Transforms bindings", "Raster_Resamplers bindings", "Raster_MicroTiles bindings"};
    // More registries may follow; only the first six and their order are fixed.
    ASSERT_GE(names.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 6), expected);
    EXPECT_NE(SharedPerfTimer, nullptr);
}

TEST(Bindings, EmmxIsReportedWithSse) {
    if (SupportsInstructionSet(ciSSE)) {
        EXPECT_TRUE(SupportsInstructionSet(ciEMMX));
    }
}

TEST(PerfTimer, OneSecondReadsAMillionMicroseconds) {
    TPerfTimer t;
    int64_t ticks = 0;
    // The lambda reads ticks by reference, so assigning to it moves the clock; 3579545 ticks make
    // one second.
    t.SetCounterForTesting([&ticks] { return ticks; }, 3579545);
    t.Start();
    ticks = 3579545;
    // Despite its name the method gives microseconds: 3579545 / 3579545 s = 1000000.
    EXPECT_EQ(t.ReadNanoseconds(), u"1000000");
    EXPECT_EQ(t.ReadValue(), 1000000);
    // The settings are global, so they are put back after the check with a decimal comma.
    const rtl::TFormatSettings saved = rtl::FormatSettings();
    rtl::SetFormatSettings(rtl::TFormatSettings::Russian());
    EXPECT_EQ(t.ReadSeconds(), u"1,000");
    EXPECT_EQ(t.ReadMilliseconds(), u"1000,000");
    rtl::SetFormatSettings(saved);
}
