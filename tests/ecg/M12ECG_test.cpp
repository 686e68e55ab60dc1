// The ECG record: accessors and their bounds, lead assignment, QRS list, packing, streaming and
// cloning.
#include "ecg/M12ECG.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace ecg {
namespace {

// A record of leads x (sec x freq) samples of the given type, filled with data.
std::unique_ptr<TM12ECGObj> MakeRecord(std::uint8_t leads, std::uint16_t sec, std::uint16_t freq,
                                       std::uint8_t type, const TUnPackedECG &data) {
    // The order matters: a type change to or from 20 discards samples, and AssignECG accepts only
    // data of the shape set by SetECGSize. So data needs one row per lead, with sec * freq samples
    // in each.
    auto record = std::make_unique<TM12ECGObj>();
    record->SetECGType(type);
    record->SetECGSize(leads, sec, freq);
    EXPECT_TRUE(record->AssignECG(data));
    return record;
}

// Reads through GetECG with 1-based offsets, so the result comes from the filtered copy while the
// filter is on, and its length is that of the header.
smallint_array LeadSamples(const TM12ECGObj &record, std::uint8_t lead) {
    smallint_array samples;
    for (std::int32_t i = 1; i <= record.GetLenghtECG(); ++i) {
        samples.push_back(record.GetECG(lead, i));
    }
    return samples;
}

// Also checks that the returned count equals the bytes in the stream. When nothing was saved the
// buffer may be null, and the result is an empty array.
byte_array Saved(TM12ECGObj &record, bool packed) {
    rtl::TMemoryStream stream;
    const std::int32_t written = record.SaveToStreamECG(stream, packed);
    EXPECT_EQ(written, stream.GetSize());
    const std::uint8_t *memory = stream.GetMemory();
    return memory == nullptr ? byte_array{} : byte_array(memory, memory + stream.GetSize());
}

// Random leads whose steps stay within the packed code's 255 units.
TUnPackedECG RandomLeads(std::size_t leads, std::size_t samples, std::uint32_t seed, int maxStep) {
    // The fixed seed makes a run repeatable, but the distributions may give other numbers with
    // another standard library, so tests compare with the returned data rather than with literals.
    // The step limit is the caller's maxStep: data meant to survive packing needs 255 or less.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> start(-2000, 2000);
    std::uniform_int_distribution<int> step(-maxStep, maxStep);
    TUnPackedECG data(leads, smallint_array(samples));
    for (smallint_array &lead : data) {
        int v = start(random);
        for (std::int16_t &s : lead) {
            s = static_cast<std::int16_t>(v);
            // Clamping keeps the next value within 16 bits, so the cast above loses nothing; it
            // can only shorten a step.
            v = std::clamp(v + step(random), -32768, 32767);
        }
    }
    return data;
}

TEST(M12ECG, NewRecordIsUntypedAndEmpty) {
    TM12ECGObj record;
    // 255 marks a record whose type has not been set. Reading samples or leads from an empty
    // record gives 0 instead of failing.
    EXPECT_EQ(record.GetECGType(), 255);
    EXPECT_EQ(record.GetLeadsCount(), 0);
    EXPECT_EQ(record.GetFrequency(), 0);
    EXPECT_EQ(record.GetLenghtECG(), 0);
    EXPECT_FALSE(record.GetECGChanged());
    EXPECT_FALSE(record.GetChanged());
    EXPECT_EQ(record.GetQRSCount(), 0);
    EXPECT_EQ(record.GetECG(1, 1), 0);
    EXPECT_EQ(record.GetLeads(1), 0);
}

TEST(M12ECG, FrequencyZeroIsTakenAs250) {
    TM12ECGObj record;
    // The default rate also determines the length: 10 s * 250 = 2500 samples, readable at once as
    // zeros.
    record.SetECGSize(12, 10, 0);
    EXPECT_EQ(record.GetFrequency(), 250);
    EXPECT_EQ(record.GetLenghtECG(), 2500);
    EXPECT_EQ(record.GetLenghtECGSec(), 10);
    EXPECT_TRUE(record.GetECGChanged());
    EXPECT_EQ(record.GetECG(12, 2500), 0);
}

TEST(M12ECG, GetECGBounds) {
    TUnPackedECG data = RandomLeads(3, 20, 1, 100);
    // 2 s at 10 samples per second give offsets 1 to 20. Both leads and offsets count from 1, so
    // data[0][19] is lead 1, offset 20, and anything outside reads as 0.
    auto record = MakeRecord(3, 2, 10, 0, data);
    struct Case {
        std::uint8_t lead;
        std::int32_t offset;
        std::int16_t expected;
    };
    const Case cases[] = {
        {0, 1, 0},
        {4, 1, 0},
        {1, 0, 0},
        {1, 21, 0},
        {1, -1, 0},
        {1, 1, data[0][0]},
        {1, 20, data[0][19]},
        {3, 20, data[2][19]},
        {2, 7, data[1][6]},
        {255, 5, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(record->GetECG(c.lead, c.offset), c.expected)
            << "lead " << int(c.lead) << " offset " << c.offset;
    }
}

TEST(M12ECG, FilterSwitchesToTheFilteredCopy) {
    TUnPackedECG data = RandomLeads(2, 10, 2, 50);
    auto record = MakeRecord(2, 1, 10, 0, data);
    // The filtered copy has its own buffers, which hold zeros until AssignFECG fills them.
    // Switching the filter off shows the original samples again, untouched.
    record->SetFilter(true);
    EXPECT_EQ(LeadSamples(*record, 1), smallint_array(10, 0));
    TUnPackedECG filtered(2, smallint_array(10, 7));
    EXPECT_TRUE(record->AssignFECG(filtered));
    EXPECT_EQ(LeadSamples(*record, 2), smallint_array(10, 7));
    record->SetFilter(false);
    EXPECT_EQ(LeadSamples(*record, 2), data[1]);
}

TEST(M12ECG, AssignOfAnotherShapeIsRefusedAndChangesNothing) {
    TUnPackedECG data = RandomLeads(12, 30, 3, 50);
    auto record = MakeRecord(12, 3, 10, 0, data);
    // One case has a wrong number of rows, the others a single wrong row in the middle or at the
    // end, so checking only the first row's length would not be enough. Neither the plain nor the
    // filtered buffers may accept them.
    TUnPackedECG elevenLeads(11, smallint_array(30, 1));
    TUnPackedECG oneShort(12, smallint_array(30, 1));
    oneShort[5].pop_back();
    TUnPackedECG oneLong(12, smallint_array(30, 1));
    oneLong[11].push_back(1);
    for (const TUnPackedECG *wrong : {&elevenLeads, &oneShort, &oneLong}) {
        EXPECT_FALSE(record->AssignECG(*wrong));
        EXPECT_FALSE(record->AssignFECG(*wrong));
    }
    for (std::uint8_t lead = 1; lead <= 12; ++lead) {
        EXPECT_EQ(LeadSamples(*record, lead), data[lead - 1]);
    }
}

TEST(M12ECG, LeadAssignmentBounds) {
    TM12ECGObj record;
    record.SetECGSize(6, 1, 10);
    // 16 is above the largest accepted value, 15. The next two calls name channels outside 1 to 6.
    // Refused calls are silent and leave the entry at 0.
    record.SetLeads(5, 16);
    record.SetLeads(7, 3);
    record.SetLeads(0, 3);
    record.SetLeads(2, 15);
    record.SetSortedLeads(6, 4);
    EXPECT_EQ(record.GetLeads(5), 0);
    EXPECT_EQ(record.GetLeads(7), 0);
    EXPECT_EQ(record.GetLeads(0), 0);
    EXPECT_EQ(record.GetLeads(2), 15);
    EXPECT_EQ(record.GetSortedLeads(6), 4);
    // Channel 2 holds 15 in the other table, which shows that the two tables are independent.
    EXPECT_EQ(record.GetSortedLeads(2), 0);
}

// Channels beyond 12 have no slot in the twelve-entry tables; they used to be read and
// written past them when a record had more than twelve leads.
TEST(M12ECG, LeadAssignmentBeyondTwelveChannelsIsOutside) {
    TM12ECGObj record;
    record.SetECGSize(15, 1, 3);
    record.SetLeads(13, 1);
    EXPECT_EQ(record.GetLeads(13), 0);
    EXPECT_EQ(record.GetSortedLeads(15), 0);
}

TEST(M12ECG, QRSList) {
    TM12ECGObj record;
    // The add methods return the new entry's index. Unlike leads and offsets, this list counts
    // from 0.
    EXPECT_EQ(record.AddQRS(), 0);
    auto qrs = std::make_unique<TQRSInfoObj>();
    qrs->SetPosition(1234);
    // The record takes ownership of the descriptor, so the local pointer must not be used
    // afterwards.
    EXPECT_EQ(record.AddQRSE(std::move(qrs)), 1);
    EXPECT_EQ(record.GetQRSCount(), 2);
    EXPECT_EQ(record.GetQRS(0)->GetPosition(), 0);
    EXPECT_EQ(record.GetQRS(1)->GetPosition(), 1234);
    EXPECT_EQ(record.GetQRS(-1), nullptr);
    EXPECT_EQ(record.GetQRS(2), nullptr);
    // Deleting outside the list does nothing. Deleting entry 0 moves the later ones down, so
    // indexes kept by a caller change their meaning.
    record.DeleteQRS(2);
    record.DeleteQRS(-1);
    EXPECT_EQ(record.GetQRSCount(), 2);
    record.DeleteQRS(0);
    EXPECT_EQ(record.GetQRS(0)->GetPosition(), 1234);
    record.AddQRS();
    record.ClearQRSList();
    EXPECT_EQ(record.GetQRSCount(), 0);
}

TEST(M12ECG, TypeChangeToOrFrom20DiscardsTheSamples) {
    TUnPackedECG data = RandomLeads(12, 10, 4, 50);
    // The third value tells whether samples survive. Setting 20 again on a type 20 record also
    // discards them, while a change between two other types keeps them. The length stays at 10 in
    // either case, so discarded samples read as zeros.
    for (const auto &[from, to, kept] : {std::tuple{0, 20, false}, std::tuple{20, 0, false},
                                         std::tuple{0, 15, true}, std::tuple{20, 20, false}}) {
        auto record = MakeRecord(12, 1, 10, static_cast<std::uint8_t>(from), data);
        record->SetECGType(static_cast<std::uint8_t>(to));
        EXPECT_EQ(record->GetECGType(), to);
        EXPECT_EQ(LeadSamples(*record, 7), kept ? data[6] : smallint_array(10, 0))
            << from << "->" << to;
    }
}

// Lengthening through correctECGLength used to let reads run past the lead buffers.
TEST(M12ECG, CorrectECGLengthNeverReadsBeyondTheBuffers) {
    TUnPackedECG data = RandomLeads(1, 20, 5, 50);
    auto record = MakeRecord(1, 2, 10, 0, data);
    // Only the length in the header shrinks: offset 11 reads as 0, but the buffer still holds its
    // 20 samples.
    record->correctECGLength(1);
    EXPECT_EQ(record->GetLenghtECG(), 10);
    EXPECT_EQ(record->GetECG(1, 10), data[0][9]);
    EXPECT_EQ(record->GetECG(1, 11), 0);
    // Only the low 16 bits count, so 0x10005 means 5 s, or 50 samples. Offset 20 becomes readable
    // again, while 21 to 50 lie within the length but beyond the buffer and give 0.
    record->correctECGLength(0x10005);
    EXPECT_EQ(record->GetLenghtECGSec(), 5);
    EXPECT_EQ(record->GetLenghtECG(), 50);
    EXPECT_EQ(record->GetECG(1, 20), data[0][19]);
    EXPECT_EQ(record->GetECG(1, 21), 0);
    EXPECT_EQ(record->GetECG(1, 50), 0);
}

TEST(M12ECG, AbstractStreamingRaises) {
    TM12ECGObj record;
    rtl::TMemoryStream stream;
    // The general streaming pair is not usable on a record; records are stored through
    // SaveToStreamECG and LoadFromStreamECG.
    EXPECT_THROW(record.LoadFromStream(stream), rtl::Exception);
    EXPECT_THROW(record.SaveToStream(stream), rtl::Exception);
}

// A size whose sample count does not fit 32 bits used to wrap; it is an allocation failure
// reported through the handler, and the record stays usable but empty.
TEST(M12ECG, AllocationFailureReportsAndLeavesAnEmptyRecord) {
    std::vector<rtl::UnicodeString> messages;
    // The handler outlives this call and refers to the local list, so it is removed at the end of
    // the test, before the list goes out of scope.
    SetGetMemErrorHandler([&](const rtl::UnicodeString &m) { messages.push_back(m); });
    TM12ECGObj record;
    // 65535 * 65535 = 4294836225 samples per lead, above the signed 32-bit limit of 2147483647.
    record.SetECGSize(12, 65535, 65535);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], u"GetMemError <PackedECG>!");
    EXPECT_EQ(record.GetLenghtECG(), 0);
    EXPECT_EQ(record.GetECG(1, 1), 0);
    // Even one sample per lead is refused, since the failed record has no buffers to fill, and
    // saving it writes nothing.
    EXPECT_FALSE(record.AssignECG(TUnPackedECG(12, smallint_array(1))));
    rtl::TMemoryStream stream;
    EXPECT_EQ(record.SaveToStreamECG(stream, true), 0);
    SetGetMemErrorHandler(nullptr);
}

// Packing --------------------------------------------------------------------------------------

TEST(PackedECG, SmallExamplePacksToFlagAndSteps) {
    // The steps are 0, +5 and -10. Their sizes follow the flag byte, in which the lowest bit
    // belongs to the first sample and a set bit means a step down: the third sample sets bit 2,
    // hence 0x04. The starting value 100 is not stored, and Clone shows the same loss: its copy
    // starts at 0 and reads 0, 5, -5.
    auto record = MakeRecord(1, 1, 3, 0, {{100, 105, 95}});
    EXPECT_EQ(Saved(*record, true), (byte_array{0x04, 0x00, 0x05, 0x0A}));
    TM12ECGObj clone;
    clone.Clone(*record);
    EXPECT_EQ(LeadSamples(clone, 1), (smallint_array{0, 5, -5}));
}

TEST(PackedECG, PackedLeadSizes) {
    struct Case {
        std::uint16_t sec;
        std::uint16_t freq;
        std::size_t bytes;
    };
    // A lead takes one byte per sample plus one flag byte per group of up to eight. 8 samples need
    // 8 + 1 = 9 bytes, 9 need 9 + 2 = 11, and 2500 need 2500 + 313 = 2813.
    for (const Case c : {Case{1, 1, 2}, Case{1, 8, 9}, Case{1, 9, 11}, Case{10, 250, 2813},
                         Case{300, 250, 84375}}) {
        TM12ECGObj record;
        record.SetECGSize(1, c.sec, c.freq);
        EXPECT_EQ(Saved(record, true).size(), c.bytes) << c.sec * c.freq << " samples";
    }
}

TEST(PackedECG, ConstantLeadPacksToZerosAndUnpacksToZeros) {
    auto record = MakeRecord(1, 1, 20, 0, {smallint_array(20, -321)});
    // 20 samples make three groups, so 3 flag bytes and 20 step bytes. The constant -321 is lost
    // along with the starting value.
    EXPECT_EQ(Saved(*record, true), byte_array(23, 0));
    TM12ECGObj clone;
    clone.Clone(*record);
    EXPECT_EQ(LeadSamples(clone, 1), smallint_array(20, 0));
}

TEST(PackedECG, LargeStepIsFollowedAt255PerSample) {
    // A step byte holds at most 255, so the packer measures from the value reached so far, not
    // from the previous input sample. The jump of 600 is spread as 255 + 255 + 90, and the copy
    // catches up at the fourth sample.
    auto record = MakeRecord(1, 1, 6, 0, {{0, 600, 600, 600, 600, 600}});
    EXPECT_EQ(Saved(*record, true), (byte_array{0x00, 0, 255, 255, 90, 0, 0}));
    TM12ECGObj clone;
    clone.Clone(*record);
    EXPECT_EQ(LeadSamples(clone, 1), (smallint_array{0, 255, 510, 600, 600, 600}));
}

TEST(PackedECG, NineSamplesMakeTwoGroups) {
    auto record = MakeRecord(1, 1, 9, 0, {{0, -1, -2, -3, -4, -5, -6, -7, -8}});
    // The first sample has step 0 and a clear bit, the next seven go down, which gives 0xFE. The
    // ninth sample opens a new group with its own flag byte, where it takes bit 0.
    EXPECT_EQ(Saved(*record, true), (byte_array{0xFE, 0, 1, 1, 1, 1, 1, 1, 1, 0x01, 1}));
}

TEST(PackedECG, StandardRecordDerivesIIIAndAVL) {
    TUnPackedECG data = RandomLeads(12, 500, 6, 60);
    auto record = MakeRecord(12, 2, 250, 0, data);
    // Only ten of the twelve leads are stored, each with 500 step bytes and 63 flag bytes, the
    // last group being half full.
    EXPECT_EQ(Saved(*record, true).size(), 10u * (500 + 63));
    TM12ECGObj clone;
    clone.Clone(*record);
    for (std::int32_t i = 1; i <= 500; ++i) {
        const auto at = [&](std::uint8_t lead) { return clone.GetECG(lead, i); };
        // Leads 3 and 5 are rebuilt from the unpacked values of their neighbours. The random input
        // does not obey these relations, so they are compared with the clone's own leads and not
        // with data.
        EXPECT_EQ(at(3), static_cast<std::int16_t>(at(2) - at(1)));
        EXPECT_EQ(at(5), static_cast<std::int16_t>(-at(4) - at(6)));
        for (std::uint8_t lead : {1, 2, 4, 6, 7, 8, 9, 10, 11, 12}) {
            // Steps of at most 60 are followed exactly, so the stored leads differ from the input
            // only by their first sample.
            ASSERT_EQ(at(lead), data[lead - 1][i - 1] - data[lead - 1][0]);
        }
    }
}

TEST(PackedECG, Type20RecordKeepsAllTwelveLeads) {
    TUnPackedECG data = RandomLeads(12, 100, 7, 255);
    // Type 20 turns the derivation off: twelve leads with 100 + 13 bytes each, and leads 3 and 5
    // come back from their own samples. Steps of up to 255 are the largest that one byte can
    // follow.
    auto record = MakeRecord(12, 1, 100, 20, data);
    EXPECT_EQ(Saved(*record, true).size(), 12u * (100 + 13));
    TM12ECGObj clone;
    clone.Clone(*record);
    for (std::uint8_t lead = 1; lead <= 12; ++lead) {
        for (std::int32_t i = 1; i <= 100; ++i) {
            ASSERT_EQ(clone.GetECG(lead, i), data[lead - 1][i - 1] - data[lead - 1][0]);
        }
    }
}

TEST(PackedECG, DerivedLeadsWrapAt16Bits) {
    smallint_array ramp(240);
    TUnPackedECG data(12, smallint_array(240, 0));
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        // A slope of 250 per sample stays below the limit of 255, so both ramps are followed
        // exactly and reach -30000 and 30000 at index 120. Lead 3 is then 30000 - (-30000) =
        // 60000, which does not fit 16 bits and wraps to -5536.
        data[0][i] = static_cast<std::int16_t>(-std::min<int>(static_cast<int>(i) * 250, 30000));
        data[1][i] = static_cast<std::int16_t>(std::min<int>(static_cast<int>(i) * 250, 30000));
    }
    auto record = MakeRecord(12, 1, 240, 0, data);
    TM12ECGObj clone;
    clone.Clone(*record);
    EXPECT_EQ(clone.GetECG(3, 240), static_cast<std::int16_t>(60000 - 65536));
}

TEST(PackedECG, CloneCopiesTheHeaderAndEmptiesFilteredLeadsAndQRSList) {
    TUnPackedECG data = RandomLeads(12, 250, 8, 100);
    auto record = MakeRecord(12, 1, 250, 0, data);
    record->SetInputDateTime(41299.5);
    record->SetElectrodesControl(true);
    record->SetStrok(6);
    record->SetNeb(1);
    record->SetLeads(3, 9);
    record->SetSortedLeads(4, 2);
    record->VisLead = 7;
    // Filled with 3 so that the zeros read from the clone at the end prove that filtered samples
    // are not carried over.
    record->AssignFECG(TUnPackedECG(12, smallint_array(250, 3)));
    TM12ECGObj clone;
    // Gives the clone a beat of its own, because Clone must also empty what the target held
    // before.
    clone.AddQRS();
    clone.Clone(*record);
    EXPECT_EQ(clone.GetECGType(), 0);
    EXPECT_EQ(clone.GetLeadsCount(), 12);
    EXPECT_EQ(clone.GetFrequency(), 250);
    EXPECT_EQ(clone.GetLenghtECGSec(), 1);
    EXPECT_DOUBLE_EQ(clone.GetInputDateTime(), 41299.5);
    EXPECT_TRUE(clone.GetElectrodesControl());
    EXPECT_EQ(clone.GetStrok(), 6);
    EXPECT_EQ(clone.GetNeb(), 1);
    EXPECT_EQ(clone.GetLeads(3), 9);
    EXPECT_EQ(clone.GetSortedLeads(4), 2);
    EXPECT_EQ(clone.VisLead, 7);
    EXPECT_EQ(clone.GetQRSCount(), 0);
    clone.SetFilter(true);
    EXPECT_EQ(LeadSamples(clone, 7), smallint_array(250, 0));
}

TEST(RecordStreaming, RawRoundTripIsExact) {
    // Steps of up to 5000 would be distorted by packing; the raw form stores whole 16-bit samples
    // and keeps both the steps and the starting value.
    TUnPackedECG data = RandomLeads(12, 300, 9, 5000);
    auto record = MakeRecord(12, 1, 300, 0, data);
    const byte_array raw = Saved(*record, false);
    ASSERT_EQ(raw.size(), 12u * 300 * 2);
    // Samples are stored low byte first, and the stream begins with lead 1.
    EXPECT_EQ(raw[0], static_cast<std::uint8_t>(data[0][0] & 0xFF));
    EXPECT_EQ(raw[1], static_cast<std::uint8_t>((data[0][0] >> 8) & 0xFF));
    TM12ECGObj copy;
    // The saved bytes are samples without a header, so the receiving record must be given its
    // dimensions before loading. The stream must also be rewound, as writing leaves it at its end.
    copy.SetECGSize(12, 1, 300);
    rtl::TMemoryStream stream;
    stream.WriteBuffer(raw.data(), static_cast<std::int32_t>(raw.size()));
    stream.SetPosition(0);
    EXPECT_EQ(copy.LoadFromStreamECG(stream, false), static_cast<std::int32_t>(raw.size()));
    for (std::uint8_t lead = 1; lead <= 12; ++lead) {
        EXPECT_EQ(LeadSamples(copy, lead), data[lead - 1]);
    }
}

TEST(RecordStreaming, PackedRoundTripOfSynthesisedRecords) {
    struct Case {
        std::uint8_t leads;
        std::uint8_t type;
        std::uint16_t sec;
        std::uint16_t freq;
    };
    // 257 and 17 samples leave a single sample in the last group, and 1 leaves nothing but that
    // one. The types cover both the ten-lead and the twelve-lead layout, and records that have
    // fewer leads.
    for (const Case c : {Case{12, 0, 2, 500}, Case{12, 20, 1, 257}, Case{6, 15, 3, 100},
                         Case{1, 0, 1, 1}, Case{3, 4, 1, 17}}) {
        const auto n = static_cast<std::size_t>(c.sec) * c.freq;
        TUnPackedECG data = RandomLeads(c.leads, n, c.freq, 255);
        auto record = MakeRecord(c.leads, c.sec, c.freq, c.type, data);
        const byte_array packed = Saved(*record, true);
        TM12ECGObj copy;
        // The type decides how many leads the packed data holds, ten or twelve for a twelve-lead
        // record, so it must match before loading.
        copy.SetECGType(c.type);
        copy.SetECGSize(c.leads, c.sec, c.freq);
        rtl::TMemoryStream stream;
        stream.WriteBuffer(packed.data(), static_cast<std::int32_t>(packed.size()));
        stream.SetPosition(0);
        ASSERT_EQ(copy.LoadFromStreamECG(stream, true), static_cast<std::int32_t>(packed.size()));
        for (std::uint8_t lead = 1; lead <= c.leads; ++lead) {
            // These two leads are derived on loading and do not match the random input.
            if (c.leads == 12 && c.type != 20 && (lead == 3 || lead == 5)) {
                continue;
            }
            for (std::size_t i = 0; i < n; ++i) {
                ASSERT_EQ(copy.GetECG(lead, static_cast<std::int32_t>(i + 1)),
                          data[lead - 1][i] - data[lead - 1][0])
                    << int(c.leads) << " leads, type " << int(c.type);
            }
        }
        // Packing again gives identical bytes, because the stored steps do not depend on the
        // starting value that was lost.
        EXPECT_EQ(Saved(copy, true), packed);
    }
}

TEST(RecordStreaming, LoadFromAStreamThatEndsEarlyLeavesNoSamples) {
    TUnPackedECG data = RandomLeads(2, 50, 10, 100);
    auto record = MakeRecord(2, 1, 50, 0, data);
    for (const bool packed : {true, false}) {
        byte_array bytes = Saved(*record, packed);
        // One missing byte is enough: the load returns 0 and the record drops to length 0 instead
        // of keeping the samples already read.
        bytes.pop_back();
        rtl::TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        stream.SetPosition(0);
        TM12ECGObj copy;
        copy.SetECGSize(2, 1, 50);
        EXPECT_EQ(copy.LoadFromStreamECG(stream, packed), 0);
        EXPECT_EQ(copy.GetLenghtECG(), 0);
        EXPECT_EQ(copy.GetECG(1, 1), 0);
    }
}

// Changing LeadsCount directly leaves the buffers as they were; saving and cloning must not
// read past them.
TEST(RecordStreaming, HeaderThatDisagreesWithTheBuffersSavesNothing) {
    auto record = MakeRecord(2, 1, 10, 0, RandomLeads(2, 10, 11, 10));
    // Only the header now claims five leads. The buffers still hold two, so lead 5 reads as 0,
    // both forms of saving write nothing, and a clone comes out empty.
    record->SetLeadsCount(5);
    EXPECT_EQ(Saved(*record, true).size(), 0u);
    EXPECT_EQ(Saved(*record, false).size(), 0u);
    EXPECT_EQ(record->GetECG(5, 1), 0);
    TM12ECGObj clone;
    clone.Clone(*record);
    EXPECT_EQ(clone.GetLenghtECG(), 0);
}

TEST(QRSInfo, NewDescriptorIsZeroAndLevelsAreBounded) {
    TQRSInfoObj qrs;
    EXPECT_EQ(qrs.GetPosition(), 0);
    EXPECT_EQ(qrs.GetMigr(), 0);
    // Levels are addressed as 1 to 12. Writes to 0 and 13 are ignored and reads there give 0, so
    // entries 1 and 12 keep their values.
    qrs.SetSTLevel(1, -5);
    qrs.SetSTLevel(12, 7);
    qrs.SetSTLevel(0, 9);
    qrs.SetSTLevel(13, 9);
    // ST levels are signed, while these hold values such as 200 without turning negative.
    qrs.SetToLevel(12, 200);
    EXPECT_EQ(qrs.GetSTLevel(1), -5);
    EXPECT_EQ(qrs.GetSTLevel(12), 7);
    EXPECT_EQ(qrs.GetSTLevel(0), 0);
    EXPECT_EQ(qrs.GetSTLevel(13), 0);
    EXPECT_EQ(qrs.GetToLevel(12), 200);
    EXPECT_EQ(qrs.GetToLevel(2), 0);
}

TEST(QRSInfo, StoredFormIs56LittleEndianBytes) {
    TQRSInfoObj qrs;
    // The values differ from one another, so a field written at the wrong offset or with its bytes
    // reversed shows up in the checks below.
    qrs.SetPosition(0x01020304);
    qrs.SetK_t(-2);
    qrs.SetLength(0x0506);
    qrs.SetQRS(7);
    qrs.SetPq0(8);
    qrs.SetdQT(-3);
    qrs.Setal_T(0x0A0B);
    qrs.SetP_max(9);
    qrs.SetMigr(10);
    qrs.SetSTLevel(1, -1);
    qrs.SetToLevel(12, 0xAB);
    rtl::TMemoryStream stream;
    ASSERT_EQ(qrs.SaveToStreamECG(stream), 56);
    ASSERT_EQ(stream.GetSize(), 56);
    const std::uint8_t *b = stream.GetMemory();
    EXPECT_EQ(b[0], 0x04);
    EXPECT_EQ(b[3], 0x01);
    // -2 is stored in four bytes as FE FF FF FF, at offsets 12 to 15.
    EXPECT_EQ(b[12], 0xFE);
    EXPECT_EQ(b[15], 0xFF);
    EXPECT_EQ(b[16], 0x06);
    EXPECT_EQ(b[17], 0x05);
    EXPECT_EQ(b[18], 7);
    EXPECT_EQ(b[23], 8);
    EXPECT_EQ(b[24], 0xFD);
    EXPECT_EQ(b[28], 0x0B);
    EXPECT_EQ(b[30], 9);
    EXPECT_EQ(b[31], 10);
    // The twelve ST levels take bytes 32 to 43 and the other twelve levels 44 to 55, which makes
    // offset 55 the last byte of the form.
    EXPECT_EQ(b[32], 0xFF);
    EXPECT_EQ(b[55], 0xAB);
    stream.SetPosition(0);
    TQRSInfoObj loaded;
    EXPECT_EQ(loaded.LoadFromStreamECG(stream), 56);
    EXPECT_EQ(loaded.GetPosition(), 0x01020304);
    EXPECT_EQ(loaded.GetdQT(), -3);
    EXPECT_EQ(loaded.GetToLevel(12), 0xAB);
}

TEST(QRSInfo, ShortReadGivesZero) {
    rtl::TMemoryStream stream;
    // One byte less than the stored form. The position field alone could have been read from it,
    // yet the descriptor must stay at zero, so a short read leaves no partial values.
    const byte_array bytes(55, 1);
    stream.WriteBuffer(bytes.data(), 55);
    stream.SetPosition(0);
    TQRSInfoObj qrs;
    EXPECT_EQ(qrs.LoadFromStreamECG(stream), 0);
    EXPECT_EQ(qrs.GetPosition(), 0);
}

} // namespace
} // namespace ecg
