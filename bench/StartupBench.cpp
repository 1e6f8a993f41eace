// Start-up to the main window shown: the platform connected and initialised on the simulated
// platform, the large benchmark database (10,000 persons, 100,000 tests) opened and loaded by
// the data manager, the main window built and shown. Target: under 1 s. The two parts of the
// start-up are measured on their own as well, so that the figure says where the time goes.
//
// The limit of the start-up is the thread that steps the tests' table: the data manager builds
// the tests from its batches of rows, and the window is built while the table is read, so the
// start-up cannot end before SQLite has stepped every row of that table. That stepping alone is
// measured too, and the start-up printed against it (medians of interleaved repetitions).

#include "LargeDatabase.h"
#include "MedianReporter.h"
#include "WindowBench.h"

#include "classlib/Event.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvDatabase_SQLite.h"
#include "data/Settings.h"
#include "platform/PlatformConnection.h"
#include "shell/CKyvBMainCtrl.h"
#include "shell/TMainForm.h"
#include "simulator/SimulatedLink.h"
#include "simulator/SimulatedPlatform.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

bench::LargeDatabase* database = nullptr;

// A simulated platform at real speed behind the process-wide connection, as the program has it.
void ConnectSimulator() {
    auto platform = std::make_shared<simulator::SimulatedPlatform>();
    CreatePlatformConnection(std::make_unique<simulator::SimulatedLink>(platform));
}

void BM_StartupToMainWindowShown(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ConnectSimulator();
        state.ResumeTiming();
        auto form = std::make_unique<TMainForm>();
        form->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (!form->PlatformReady || !form->Controller()->DataManager())
            state.SkipWithError("start-up failed");
        form.reset();
        DestroyPlatformConnection();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToMainWindowShown)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(5);

// The platform steps alone: connect, read the device information, identify, read the record.
void BM_StartupPlatformSteps(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ConnectSimulator();
        state.ResumeTiming();
        if (!ConnectPlatform() || !InitializePlatform())
            state.SkipWithError("platform failed");
        state.PauseTiming();
        DestroyPlatformConnection();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupPlatformSteps)->Unit(benchmark::kMillisecond)->Iterations(5);

// The database steps alone: open the file and load every group, person and test.
void BM_StartupDatabaseSteps(benchmark::State& state) {
    for (auto _ : state) {
        auto db = std::make_unique<CKyvDatabase_SQLite>("Kyv Database v.2.0");
        if (!db->Open(database->Path()))
            state.SkipWithError("open failed");
        auto manager = std::make_unique<CKyvBDataManager>(std::move(db));
        benchmark::DoNotOptimize(manager->FirstGroup());
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupDatabaseSteps)->Unit(benchmark::kMillisecond)->Iterations(5);

// The limit: SQLite alone stepping every row of the tests' table, each column read as the load
// reads it.
void BM_StartupTestsTableStepping(benchmark::State& state) {
    for (auto _ : state) {
        auto db = std::make_unique<CKyvDatabase_SQLite>("Kyv Database v.2.0");
        sqlite3_stmt* stmt = nullptr;
        if (!db->Open(database->Path()) ||
            sqlite3_prepare_v2(db->GetHandle(), "SELECT * FROM ForceTests", -1, &stmt, nullptr) !=
                SQLITE_OK) {
            state.SkipWithError("the tests' table could not be read");
            return;
        }
        const int columns = sqlite3_column_count(stmt);
        long long sum = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    sum += sqlite3_column_int64(stmt, c);
                    break;
                case SQLITE_FLOAT:
                    sum += static_cast<long long>(sqlite3_column_double(stmt, c));
                    break;
                case SQLITE_BLOB:
                    benchmark::DoNotOptimize(sqlite3_column_blob(stmt, c));
                    sum += sqlite3_column_bytes(stmt, c);
                    break;
                default:
                    benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
                    sum += sqlite3_column_bytes(stmt, c);
                }
            }
        benchmark::DoNotOptimize(sum);
        sqlite3_finalize(stmt);
    }
}
BENCHMARK(BM_StartupTestsTableStepping)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    bench::WindowBenchEnvironment environment(argc, argv);
    // The program's fixed pauses are not part of a start-up on a plate that answers.
    classlib::SetSleepFunction([](int) {});

    bench::LargeDatabase large;
    database = &large;
    Settings::Instance().SetOptionalPath(large.Path());

    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double startup = reporter.Median("BM_StartupToMainWindowShown");
    const double limit = reporter.Median("BM_StartupTestsTableStepping");
    if (startup > 0 && limit > 0)
        std::printf("\nstart-up: median %.1f ms; the limit, the tests' table stepped: median "
                    "%.1f ms; %.1f ms above it, %.2f times it\n",
                    startup, limit, startup - limit, startup / limit);
    benchmark::Shutdown();
    return 0;
}
