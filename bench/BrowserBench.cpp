// The database browser over the large benchmark database (10,000 persons, 100,000 tests):
// filling the database tree and the contents list (target under 300 ms), and the reload after
// another program changed the file, taken by one tick of the change poll, with a person focused
// and a container of about 500 entries (groups, persons and a group's tests), so that every
// entry is found again. The reload is set against the load itself: a data manager loading the
// same file afresh, then the tree filled (from the browser's own data manager, whose records
// are those the browser already shows). Prints both and the ratio of their medians (limit 1.3).
// Each figure includes the views' layout and painting of the visible rows.
//
// The old records a reload does not fill again are freed on a thread of their own a moment after
// the new tree was drawn, from the event loop; each run lets the event loop run, untimed, until
// that is surely done, as a user's next reload would be seconds later.

#include "LargeDatabase.h"
#include "MedianReporter.h"
#include "WindowBench.h"

#include "classlib/Event.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvDatabase_SQLite.h"
#include "data/Settings.h"
#include "platform/PlatformConnection.h"
#include "shell/CKyvBDBBrowserCtrl.h"
#include "shell/CKyvBMainCtrl.h"
#include "shell/TBaseDBBrowserForm.h"
#include "shell/TMainForm.h"
#include "simulator/SimulatedLink.h"
#include "simulator/SimulatedPlatform.h"
#include "ui_TBaseDBBrowserForm.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

TMainForm* program = nullptr;
std::string databasePath;

CKyvBDBBrowserCtrl& Browser() {
    return *program->Controller()->Browser();
}

// Focuses the first person of the first group, as a click does.
void FocusFirstPerson() {
    TBaseDBBrowserForm& f = *Browser().Form();
    TBaseDBBrowserForm::Node* person = f.RootNode()->children.front()->children.front().get();
    f.Widgets().DBTree->setCurrentIndex(f.TreeModel->IndexOf(person));
}

void BM_BrowserFillTreeAndContents(benchmark::State& state) {
    FocusFirstPerson();
    const int keptID = Browser().Form()->FocusedTreeNode()->data.ID;
    for (auto _ : state) {
        Browser().FillTree(keptID);
        QCoreApplication::processEvents();
        program->repaint();
    }
    TBaseDBBrowserForm& f = *Browser().Form();
    if (f.FocusedTreeNode()->data.ID != keptID || f.ContentsModel->Count() == 0)
        state.SkipWithError("the person or its tests were not listed");
    size_t nodes = 0;
    for (const auto& group : f.RootNode()->children)
        nodes += 1 + group->children.size();
    state.counters["tree nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_BrowserFillTreeAndContents)->Unit(benchmark::kMillisecond)->Iterations(10);

// The event loop runs for the moment after which a reload's old records go and the time the
// thread that frees them needs, at most, with room to spare.
void LetTheOldRecordsGo() {
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
}

// A container of about 500 entries: the first ten groups, the persons of the second group and
// every test of the first group's persons.
void FillContainer() {
    TBaseDBBrowserForm& f = *Browser().Form();
    Browser().ClearContainer();
    const auto& groups = f.RootNode()->children;
    for (size_t g = 0; g < 10 && g < groups.size(); ++g)
        Browser().AddToContainer(groups[g]->data);
    for (const auto& person : groups[1]->children)
        Browser().AddToContainer(person->data);
    Browser().AddAllTestsToContainer(groups.front()->data);
}

void BM_BrowserReloadAfterAnotherProgramsChange(benchmark::State& state) {
    auto database = std::make_unique<CKyvDatabase_SQLite>("Kyv Database v.2.0");
    database->Open(databasePath);
    CKyvBDataManager other(std::move(database));
    CKyvPerson* changed = other.FirstGroup()->FirstPerson();

    TBaseDBBrowserForm& f = *Browser().Form();
    f.Widgets().ContentsTree->setCurrentIndex({});
    f.Widgets().DBTree->setCurrentIndex(f.TreeModel->IndexOf(f.RootNode()));
    FillContainer();
    const int entries = Browser().GetContainerCount();
    FocusFirstPerson();
    const int keptID = f.FocusedTreeNode()->data.ID;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        changed->SetFirstName("Changed " + std::to_string(++round));
        if (!other.UpdatePerson(*changed))
            state.SkipWithError("the other program's change failed");
        state.ResumeTiming();
        f.TriggerTimerTimer();
        QCoreApplication::processEvents();
        program->repaint();
        state.PauseTiming();
        LetTheOldRecordsGo();
        state.ResumeTiming();
    }
    if (f.FocusedTreeNode()->data.ID != keptID ||
        f.FocusedTreeNode()->data.Caption.find("Changed " + std::to_string(round)) ==
            std::string::npos)
        state.SkipWithError("the change was not taken");
    if (entries < 400 || Browser().GetContainerCount() != entries)
        state.SkipWithError("the container was not filled or lost entries");
    state.counters["container entries"] = Browser().GetContainerCount();
}
BENCHMARK(BM_BrowserReloadAfterAnotherProgramsChange)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(7);

// The load itself: a data manager reads the whole file afresh, and the tree is filled.
void BM_BrowserPlainLoad(benchmark::State& state) {
    Browser().ClearContainer();
    FocusFirstPerson();
    const int keptID = Browser().Form()->FocusedTreeNode()->data.ID;
    for (auto _ : state) {
        auto database = std::make_unique<CKyvDatabase_SQLite>("Kyv Database v.2.0");
        database->Open(databasePath);
        auto manager = std::make_unique<CKyvBDataManager>(std::move(database));
        benchmark::DoNotOptimize(manager->FirstGroup());
        Browser().FillTree(keptID);
        QCoreApplication::processEvents();
        program->repaint();
        state.PauseTiming();
        manager.reset();
        LetTheOldRecordsGo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BrowserPlainLoad)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(7);

} // namespace

int main(int argc, char** argv) {
    bench::WindowBenchEnvironment environment(argc, argv);
    classlib::SetSleepFunction([](int) {});

    bench::LargeDatabase large;
    databasePath = large.Path();
    Settings::Instance().SetOptionalPath(large.Path());
    CreatePlatformConnection(std::make_unique<simulator::SimulatedLink>(
        std::make_shared<simulator::SimulatedPlatform>()));
    auto form = std::make_unique<TMainForm>();
    form->resize(1280, 800);
    form->show();
    QCoreApplication::processEvents();
    program = form.get();
    if (!form->Controller()->Browser()) {
        std::fprintf(stderr, "the large database did not open\n");
        return 1;
    }

    // The machine may be busy with other work that comes and goes: the repetitions of the
    // reload and the load are interleaved, so that both meet the same conditions.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double reload = reporter.Median("BM_BrowserReloadAfterAnotherProgramsChange");
    const double load = reporter.Median("BM_BrowserPlainLoad");
    if (reload > 0 && load > 0) {
        const double ratio = reload / load;
        std::printf("\nreload with a filled container: median %.1f ms\n", reload);
        std::printf("the load itself (data manager afresh, tree filled): median %.1f ms\n", load);
        std::printf("ratio: %.2f of the medians (limit 1.3: %s)\n", ratio,
                    ratio <= 1.3 ? "within" : "EXCEEDED");
    }
    benchmark::Shutdown();
    form.reset();
    DestroyPlatformConnection();
    return 0;
}
