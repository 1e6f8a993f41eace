// Backs up a database of about 100 MB of simulated jump recordings into a zip archive, the way
// File > Backup does (writer thread, synchronised progress after every 16 KiB chunk, a read
// transaction held during the copy), and compares it with zlib deflating the same bytes alone.
// Prints MB/s for both and the ratio of their times; the backup should take at most 1.1 times
// the deflate time. On a shared machine the real times of the two meet different loads, so the
// ratio of their processor times is printed as well: of the whole process for the backup (the
// writer thread does the work), of the deflating thread for zlib alone. It leaves out the time
// other work holds the processor, but cores and caches shared with that work still move it
// (zlib alone from 11.4 to 14.1 s in three runs on a loaded machine): compare several runs.

#include "BenchTiming.h"

#include "classlib/Messages.h"
#include "data/CKyvBBackupCtrl.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvDatabase_SQLite.h"
#include "data/CaKyvBackupForm.h"
#include "data/TestKind.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kTargetBytes = 100.0 * 1024 * 1024;
constexpr int kSamples = 6000; // 6 s at 1000 Hz
constexpr int kJumpsPerTest = 3;

// One jump on the plate: quiet stance, the counter movement's dip, the push-off, the flight,
// the landing and stance again, with the sensors' noise.
std::vector<float> SimulatedJump(std::mt19937& random, double weight) {
    std::normal_distribution<double> noise(0.0, 1.5);
    std::uniform_real_distribution<double> jitter(0.9, 1.1);
    const double dip = 1.5 * jitter(random), push = 1.9 * jitter(random);
    const double flight = 2.3 * jitter(random), land = 2.8 * jitter(random);
    std::vector<float> samples(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const double t = i / 1000.0;
        double f = weight;
        if (t >= dip && t < push)
            f = weight * (1.0 - 0.6 * std::sin(M_PI * (t - dip) / (push - dip)));
        else if (t >= push && t < flight)
            f = weight * (1.0 + 1.2 * std::sin(M_PI * (t - push) / (flight - push)));
        else if (t >= flight && t < land)
            f = 0.0;
        else if (t >= land)
            f = weight * (1.0 + 2.5 * std::exp(-(t - land) * 12.0) * std::cos((t - land) * 40.0));
        samples[i] = float(std::round((f + noise(random)) * 10.0) / 10.0);
    }
    return samples;
}

// A database folder holding one database file of about 100 MB.
std::filesystem::path MakeDatabase() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pexil-backup-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "db");
    auto db = std::make_unique<CKyvDatabase_SQLite>("Kyv Database v.2.0");
    if (!db->Open((folder / "db" / "kyv.s3db").string()))
        return {};
    CKyvBDataManager manager(std::move(db));
    std::mt19937 random(17);
    const int tests = int(kTargetBytes / (kSamples * 4.0 * kJumpsPerTest)) + 1;
    manager.BeginTransaction();
    for (int g = 0; g < 5; ++g) {
        CKyvGroup group;
        group.SetName("Group " + std::to_string(g));
        CKyvGroup* storedGroup = manager.AddGroup(group);
        for (int p = 0; p < 20; ++p) {
            CKyvPerson person(storedGroup);
            person.SetLastName("Person " + std::to_string(p));
            person.SetWeight(60000 + p * 1000);
            CKyvPerson* storedPerson = manager.AddPerson(person);
            for (int t = 0; t < tests / 100 + 1; ++t) {
                CKyvFTest test(storedPerson);
                test.SetType(TestKind::CounterMovement);
                test.SetName("Jump " + std::to_string(t));
                test.SetSamplingRate(1000);
                test.SetPersonWeight(600 + p * 10);
                for (int j = 0; j < kJumpsPerTest; ++j) {
                    CKyvFTestPerformance recording(&test);
                    recording.SetExecuteNumber(j);
                    recording.SetData(SimulatedJump(random, 600.0 + p * 10));
                    test.AddPerformance(recording);
                }
                manager.AddTest(test);
            }
        }
    }
    manager.EndTransaction();
    return folder;
}

// Answers every message box with OK, silently.
class SilentResponder final : public classlib::MessageResponder {
public:
    classlib::MessageAnswer Respond(const classlib::MessageRequest&) override { return {}; }
};

// The progress dialog without a window: the modal wait is a nested event loop.
class HeadlessForm final : public CaKyvBackupForm {
public:
    void SetFullMaximum(std::uint64_t) override {}
    void ShowFile(const std::string&, std::uint64_t) override {}
    void SetFileProgress(std::uint64_t written) override { last_ = written; }
    void SetFullProgress(std::uint64_t) override {}
    bool ShowModal() override {
        if (!ended_)
            loop_.exec();
        return ok_;
    }
    void EndModal(bool ok) override {
        ended_ = true;
        ok_ = ok;
        loop_.quit();
    }

private:
    QEventLoop loop_;
    bool ended_ = false;
    bool ok_ = false;
    std::uint64_t last_ = 0;
};

std::filesystem::path folder;
std::string bytes; // the database file

// Processor time of the whole process, every thread, s.
double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Processor seconds per iteration, by benchmark.
std::map<std::string, double> processorSeconds;

double Megabytes() {
    return double(bytes.size()) / (1024.0 * 1024.0);
}

void BM_Backup(benchmark::State& state) {
    double processor = 0;
    for (auto _ : state) {
        const double start = ProcessSeconds();
        HeadlessForm form;
        CKyvBBackupCtrl backup(form);
        if (!backup.Backup(folder / "db", folder / "backups")) {
            state.SkipWithError("backup failed");
            return;
        }
        processor += ProcessSeconds() - start;
        state.PauseTiming();
        std::filesystem::remove(backup.ArchivePath());
        state.ResumeTiming();
    }
    processorSeconds["BM_Backup"] = processor / double(state.iterations());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

// zlib alone: raw deflate at the default level, in the writer's 16 KiB chunks, output dropped.
void BM_Deflate(benchmark::State& state) {
    std::vector<unsigned char> out(1 << 16);
    double processor = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        z_stream z{};
        deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        std::size_t total = 0;
        for (std::size_t at = 0; at < bytes.size(); at += 16384) {
            z.next_in = reinterpret_cast<Bytef*>(bytes.data() + at);
            z.avail_in = uInt(std::min<std::size_t>(16384, bytes.size() - at));
            do {
                z.next_out = out.data();
                z.avail_out = uInt(out.size());
                deflate(&z, Z_NO_FLUSH);
                total += out.size() - z.avail_out;
            } while (z.avail_out == 0);
        }
        int rc;
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            rc = deflate(&z, Z_FINISH);
            total += out.size() - z.avail_out;
        } while (rc != Z_STREAM_END);
        deflateEnd(&z);
        benchmark::DoNotOptimize(total);
        processor += ThreadSeconds() - start;
    }
    processorSeconds["BM_Deflate"] = processor / double(state.iterations());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Deflate)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds_[run.run_name.function_name] = run.GetAdjustedRealTime() / 1000.0;
        ConsoleReporter::ReportRuns(runs);
    }
    double Of(const std::string& name) const {
        const auto found = seconds_.find(name);
        return found == seconds_.end() ? 0 : found->second;
    }

private:
    std::map<std::string, double> seconds_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SilentResponder responder;
    classlib::SetMessageResponder(&responder);
    folder = MakeDatabase();
    if (folder.empty())
        return 1;
    {
        std::ifstream in(folder / "db" / "kyv.s3db", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::create_directories(folder / "backups");
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double backup = reporter.Of("BM_Backup"), deflate = reporter.Of("BM_Deflate");
    if (backup > 0 && deflate > 0)
        std::printf("database %.1f MB: backup %.1f MB/s, zlib deflate alone %.1f MB/s, backup "
                    "time / deflate time = %.3f (at most 1.1)\n",
                    Megabytes(), Megabytes() / backup, Megabytes() / deflate, backup / deflate);
    const double backupProcessor = processorSeconds["BM_Backup"];
    const double deflateProcessor = processorSeconds["BM_Deflate"];
    if (backupProcessor > 0 && deflateProcessor > 0)
        std::printf("processor time: backup %.2f s (every thread), zlib deflate alone %.2f s, "
                    "backup / deflate = %.3f (at most 1.1)\n",
                    backupProcessor, deflateProcessor, backupProcessor / deflateProcessor);
    classlib::SetMessageResponder(nullptr);
    std::filesystem::remove_all(folder);
    benchmark::Shutdown();
    return 0;
}
