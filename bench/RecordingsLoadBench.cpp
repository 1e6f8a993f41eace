// Loading the recordings of one test of a large database (three recordings of 6,000 samples),
// as a view does when it first opens a stored test; beside it, SQLite alone reading the same
// rows and blobs. Both run on the file without the index on the recordings' test column (as
// another program's file may come) and then with it, as the table controller makes it; the time
// with the index must stay under 0.5 ms.

#include "LargeDatabase.h"

#include "data/CKyvBDataManager.h"
#include "data/CKyvBTestPerformanceDataCtrl.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

bench::LargeDatabase* database = nullptr;
CKyvBDataManager* manager = nullptr;
CKyvFTest* recorded = nullptr;

// Drops the index on the recordings' test column, or has the table controller make it again.
void SetIndex(bool indexed) {
    if (indexed) {
        CKyvBTestPerformanceDataCtrl recordings(manager->Database());
    } else {
        sqlite3_exec(manager->Database()->GetHandle(),
                     "DROP INDEX IF EXISTS ForceTestPerformances_TestID", nullptr, nullptr,
                     nullptr);
    }
}

bool Indexed() {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(manager->Database()->GetHandle(),
                       "SELECT 1 FROM sqlite_master WHERE name = 'ForceTestPerformances_TestID'",
                       -1, &stmt, nullptr);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

void BM_LoadOneTestsRecordings(benchmark::State& state) {
    SetIndex(state.range(0) != 0);
    if (Indexed() != (state.range(0) != 0)) {
        state.SkipWithError("the index could not be set");
        return;
    }
    std::size_t samples = 0;
    for (auto _ : state) {
        CKyvFTest test(*recorded); // a view works on a copy that holds no recording yet
        if (!manager->LoadTestPerformances(test)) {
            state.SkipWithError("the recordings could not be read");
            return;
        }
        samples = 0;
        for (const CKyvFTestPerformance& recording : test.Performances())
            samples += recording.Data().size();
        benchmark::DoNotOptimize(test.Performances().data());
    }
    state.counters["samples"] = static_cast<double>(samples);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(samples * sizeof(float)));
}

void BM_SqliteReadingTheSameRecordings(benchmark::State& state) {
    SetIndex(state.range(0) != 0);
    sqlite3* db = manager->Database()->GetHandle();
    std::size_t bytes = 0;
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT * FROM ForceTestPerformances WHERE TestID = ? AND Parent = "
                           "'ForceTests'",
                           -1, &stmt, nullptr);
        sqlite3_bind_int(stmt, 1, recorded->ID());
        bytes = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            sqlite3_column_int(stmt, 1);
            sqlite3_column_int(stmt, 3);
            for (int column : {2, 5, 6}) {
                benchmark::DoNotOptimize(sqlite3_column_blob(stmt, column));
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(stmt, column));
            }
        }
        sqlite3_finalize(stmt);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

BENCHMARK(BM_LoadOneTestsRecordings)
    ->ArgName("indexed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteReadingTheSameRecordings)
    ->ArgName("indexed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// Keeps the time per iteration of each run, for the lines printed at the end.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                microseconds_[run.run_name.str()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double Of(const std::string& name) const {
        const auto found = microseconds_.find(name);
        return found == microseconds_.end() ? 0 : found->second;
    }

private:
    std::map<std::string, double> microseconds_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::LargeDatabase large;
    database = &large;
    auto db = std::make_unique<CKyvDatabase_SQLite>("Kyv Database v.2.0");
    if (!db->Open(large.Path()))
        return 1;
    auto loaded = std::make_unique<CKyvBDataManager>(std::move(db));
    manager = loaded.get();
    for (CKyvGroup* g = manager->FirstGroup(); g && !recorded; g = manager->NextGroup())
        for (CKyvPerson* p = g->FirstPerson(); p && !recorded; p = g->NextPerson())
            if (p->ID() == large.RecordedTestPersonID())
                for (CKyvFTest* t = manager->FirstTest(p); t; t = manager->NextTest())
                    if (t->ID() == large.RecordedTestID())
                        recorded = t;
    if (!recorded) {
        std::fprintf(stderr, "no test with recordings found\n");
        return 1;
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double without = reporter.Of("BM_LoadOneTestsRecordings/indexed:0");
    const double with = reporter.Of("BM_LoadOneTestsRecordings/indexed:1");
    if (without > 0 && with > 0) {
        std::printf("\none test's recordings: %.3f ms without the index, %.3f ms with it "
                    "(%.0f x; limit 0.5 ms with it: %s)\n",
                    without / 1000, with / 1000, without / with,
                    with / 1000 < 0.5 ? "within" : "EXCEEDED");
    }
    benchmark::Shutdown();
    return 0;
}
