// EDF reading speed: 12-lead recordings of 10 s and 300 s at 500 Hz, read from memory and from
// a temporary file, reported as samples per second (target: at least 60 million); beside
// edflib reading the same file (every signal's physical samples) where it is installed.
#include "ecg/M12ECG.h"
#include "ecg/UEDFImportHelper.h"
#include "platform/rtl/Rounding.h"

#include <benchmark/benchmark.h>

#ifdef WB_HAVE_EDFLIB
#include <edflib.h>
#endif

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Measures how fast a synthetic 12-lead recording becomes an ECG record, from memory and from
// disk, with edflib and record cloning as yardsticks. MakeRecording builds the whole EDF image in
// memory; the memory and clone cases parse it directly, while the file cases write it out through
// TRecordingFile first. This preparation stays outside the timed loops. Each case runs for 10 and
// 300 seconds of signal and counts samples over all leads, 60,000 or 1,800,000 a pass, so the
// rates compare directly.
constexpr int Signals = 12;
// Samples per second of one lead. Records last one second, so this must agree with the "500"
// samples per record written in the signal headers.
constexpr int Frequency = 500;

// EDF header fields have fixed widths: short text is padded with spaces and longer text is cut, so
// that every later field stays at its offset.
std::string Field(const std::string &text, std::size_t width) {
    std::string f = text.substr(0, width);
    f.resize(width, ' ');
    return f;
}

// A 12-signal EDF file of the given length in 1-second records, with an ECG-like waveform.
std::vector<std::uint8_t> MakeRecording(int seconds) {
    // These fields add up to 256 bytes, and each signal adds another 256, so the header size
    // written here is 256 * 13 = 3328. The later "1" is the length of a record in seconds, which
    // makes the number of records equal to seconds.
    std::string h =
        Field("0", 8) + Field("BENCH_M_01.01.1970", 80) + Field("", 80) + Field("01.02.24", 8) +
        Field("12.00.00", 8) + Field(std::to_string(256 * (Signals + 1)), 8) + Field("", 44) +
        Field(std::to_string(seconds), 8) + Field("1", 8) + Field(std::to_string(Signals), 4);
    const char *labels[Signals] = {"ECG I",  "ECG II", "ECG III", "ECG aVR", "ECG aVL", "ECG aVF",
                                   "ECG V1", "ECG V2", "ECG V3",  "ECG V4",  "ECG V5",  "ECG V6"};
    // Digital -32768..32767 maps to -327.68..327.67 mV, so one raw step is 0.01 mV. The widths add
    // up to 256, the share of each signal in the header size above.
    const std::pair<std::string, std::size_t> perSignal[] = {
        {"", 16},      {"AgAgCl", 80}, {"mV", 8},         {"-327.68", 8}, {"327.67", 8},
        {"-32768", 8}, {"32767", 8},   {"HP:0.05Hz", 80}, {"500", 8},     {"", 32}};
    // EDF stores the signal headers field by field: all twelve labels, then all twelve transducer
    // types, and so on. Hence the signals are the inner loop.
    for (const auto &[text, width] : perSignal) {
        for (int i = 0; i < Signals; ++i) {
            // Only the label field is 16 wide, so the width marks the one entry whose text differs
            // between signals.
            h += Field(width == 16 ? labels[i] : text, width);
        }
    }
    std::vector<std::uint8_t> bytes(h.begin(), h.end());
    bytes.reserve(bytes.size() + static_cast<std::size_t>(seconds) * Signals * Frequency * 2);
    for (int r = 0; r < seconds; ++r) {
        // Within a record each signal's 500 samples stand together, one lead after another, not
        // interleaved sample by sample.
        for (int i = 0; i < Signals; ++i) {
            for (int k = 0; k < Frequency; ++k) {
                const double t = r + k / static_cast<double>(Frequency);
                const double beat = std::fmod(t, 0.8);
                // A slow drift, a 1 Hz wave growing from 8 raw units in the first lead to 96 in
                // the last, and a spike of up to 900 in the first 40 ms of each 0.8 s beat. The
                // sum stays within about 1016, far from the 16-bit limits.
                const double v = 20 * std::sin(6.28 * 0.3 * t) + (i + 1) * 8 * std::sin(6.28 * t) +
                                 (beat < 0.04 ? 900 * std::sin(beat / 0.04 * 3.14159) : 0);
                const auto raw = rtl::RoundSaturated<std::int16_t>(v);
                // EDF samples are two's complement with the low byte first.
                bytes.push_back(static_cast<std::uint8_t>(raw & 0xFF));
                bytes.push_back(static_cast<std::uint8_t>((raw >> 8) & 0xFF));
            }
        }
    }
    return bytes;
}

void BM_ReadEDFFromMemory(benchmark::State &state) {
    const auto seconds = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t> file = MakeRecording(seconds);
    for (auto _ : state) {
        // A new reader for each pass, so its construction and the release of the record are part
        // of the measured time.
        ecg::TEDFImportHelper reader;
        reader.readEDFFromMemory(file);
        std::unique_ptr<ecg::TM12ECGObj> record = reader.getM12ECG();
        benchmark::DoNotOptimize(record->GetECG(2, 1));
    }
    // At the target rate of 60 million samples per second, a 10 s recording takes 1 ms and a 300 s
    // one 30 ms.
    state.SetItemsProcessed(state.iterations() * int64_t{seconds} * Frequency * Signals);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_ReadEDFFromMemory)->Arg(10)->Arg(300)->Unit(benchmark::kMicrosecond);

// The recording as a temporary file, removed with the object.
class TRecordingFile {
public:
    // The process id keeps parallel runs apart. Two objects of the same length in one process
    // would share a path, and the first destroyed would remove the other's file, so only one may
    // live at a time.
    explicit TRecordingFile(int seconds)
        : FPath(std::filesystem::temp_directory_path() /
                ("ecg_bench_" + std::to_string(seconds) + "_" + std::to_string(::getpid()) +
                 ".edf")) {
        const std::vector<std::uint8_t> file = MakeRecording(seconds);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a reader opens it.
        std::ofstream(FPath, std::ios::binary)
            .write(reinterpret_cast<const char *>(file.data()),
                   static_cast<std::streamsize>(file.size()));
    }
    ~TRecordingFile() { std::filesystem::remove(FPath); }
    // A copy would remove the file while the other object still needs it.
    TRecordingFile(const TRecordingFile &) = delete;
    TRecordingFile &operator=(const TRecordingFile &) = delete;
    const std::filesystem::path &Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

void BM_ReadEDFFile(benchmark::State &state) {
    const auto seconds = static_cast<int>(state.range(0));
    const TRecordingFile file(seconds);
    // Converted once before the loop, so that the path conversion is not timed.
    const auto name = file.Path().u16string();
    for (auto _ : state) {
        ecg::TEDFImportHelper reader;
        reader.readEDF(name);
        std::unique_ptr<ecg::TM12ECGObj> record = reader.getM12ECG();
        benchmark::DoNotOptimize(record->GetECG(2, 1));
    }
    state.SetItemsProcessed(state.iterations() * int64_t{seconds} * Frequency * Signals);
}
BENCHMARK(BM_ReadEDFFile)->Arg(10)->Arg(300)->Unit(benchmark::kMicrosecond);

#ifdef WB_HAVE_EDFLIB
// edflib opening the same file and reading every signal's physical samples into buffers of
// its caller's, allocated for each read as our reader allocates its record.
void BM_EdflibReadFile(benchmark::State &state) {
    const auto seconds = static_cast<int>(state.range(0));
    const TRecordingFile file(seconds);
    for (auto _ : state) {
        edf_hdr_struct header{};
        if (edfopen_file_readonly(file.Path().c_str(), &header, EDFLIB_DO_NOT_READ_ANNOTATIONS) !=
            0) {
            state.SkipWithError("edflib refused the file");
            break;
        }
        std::vector<std::vector<double>> leads(static_cast<std::size_t>(header.edfsignals));
        for (int i = 0; i < header.edfsignals; ++i) {
            // The signal's samples over the whole file, not per record: 150,000 for 300 s.
            const auto n = static_cast<int>(header.signalparam[i].smp_in_file);
            leads[static_cast<std::size_t>(i)].resize(static_cast<std::size_t>(n));
            edfread_physical_samples(header.handle, i, n,
                                     leads[static_cast<std::size_t>(i)].data());
        }
        // Needed on each pass: edflib refuses to open a file it still holds open.
        edfclose_file(header.handle);
        benchmark::DoNotOptimize(leads[1][0]);
    }
    state.SetItemsProcessed(state.iterations() * int64_t{seconds} * Frequency * Signals);
}
BENCHMARK(BM_EdflibReadFile)->Arg(10)->Arg(300)->Unit(benchmark::kMicrosecond);
#endif

// The conditioner's first step, for comparison: cloning a record through its packed form.
void BM_CloneRecord(benchmark::State &state) {
    const auto seconds = static_cast<int>(state.range(0));
    ecg::TEDFImportHelper reader;
    reader.readEDFFromMemory(MakeRecording(seconds));
    // The source record is read once, untimed; the loop measures only creating, filling and
    // destroying the clone.
    std::unique_ptr<ecg::TM12ECGObj> record = reader.getM12ECG();
    for (auto _ : state) {
        ecg::TM12ECGObj clone;
        clone.Clone(*record);
        benchmark::DoNotOptimize(clone.GetECG(2, 1));
    }
    state.SetItemsProcessed(state.iterations() * int64_t{seconds} * Frequency * Signals);
}
BENCHMARK(BM_CloneRecord)->Arg(10)->Arg(300)->Unit(benchmark::kMicrosecond);

} // namespace
