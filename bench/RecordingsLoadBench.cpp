// Loading the recordings of one test of a large database (three recordings of 6,000 samples),
// as a view does when it first opens a stored test; beside it, SQLite alone reading the same
// rows and blobs.

#include "LargeDatabase.h"

#include "data/CKyvBDataManager.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

bench::LargeDatabase* database = nullptr;
CKyvBDataManager* manager = nullptr;
CKyvFTest* recorded = nullptr;

void BM_LoadOneTestsRecordings(benchmark::State& state) {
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

BENCHMARK(BM_LoadOneTestsRecordings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteReadingTheSameRecordings)->Unit(benchmark::kMicrosecond);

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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
