// Start-up to the main window shown: the platform connected and initialised on the simulated
// platform, the large benchmark database (10,000 persons, 100,000 tests) opened and loaded by
// the data manager, the main window built and shown. Target: under 1 s. The two parts of the
// start-up are measured on their own as well, so that the figure says where the time goes.

#include "LargeDatabase.h"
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

#include <cstdlib>
#include <memory>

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
BENCHMARK(BM_StartupToMainWindowShown)->Unit(benchmark::kMillisecond)->Iterations(5);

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

} // namespace

int main(int argc, char** argv) {
    bench::WindowBenchEnvironment environment(argc, argv);
    // The program's fixed pauses are not part of a start-up on a plate that answers.
    classlib::SetSleepFunction([](int) {});

    bench::LargeDatabase large;
    database = &large;
    Settings::Instance().SetOptionalPath(large.Path());

    return bench::RunBenchmarks(argc, argv);
}
