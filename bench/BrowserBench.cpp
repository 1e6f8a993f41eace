// The database browser over the large benchmark database (10,000 persons, 100,000 tests):
// filling the database tree and the contents list (target under 300 ms), and the reload after
// another program changed the file, taken by one tick of the change poll (target under 500 ms),
// with a person focused and a group's tests in the container, so that every entry is found
// again. Each figure includes the views' layout and painting of the visible rows.

#include "LargeDatabase.h"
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

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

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
    f.DBTree->setCurrentIndex(f.TreeModel->IndexOf(person));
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

void BM_BrowserReloadAfterAnotherProgramsChange(benchmark::State& state) {
    auto database = std::make_unique<CKyvDatabase_SQLite>("Kyv Database v.2.0");
    database->Open(databasePath);
    CKyvBDataManager other(std::move(database));
    CKyvPerson* changed = other.FirstGroup()->FirstPerson();

    TBaseDBBrowserForm& f = *Browser().Form();
    f.ContentsTree->setCurrentIndex({});
    f.DBTree->setCurrentIndex(f.TreeModel->IndexOf(f.RootNode()));
    f.DBTree->setCurrentIndex(f.TreeModel->IndexOf(f.RootNode()->children.front().get()));
    Browser().ClearContainer();
    Browser().AddAllTestsToContainer(f.RootNode()->children.front()->data);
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
    }
    if (f.FocusedTreeNode()->data.ID != keptID ||
        f.FocusedTreeNode()->data.Caption.find("Changed " + std::to_string(round)) ==
            std::string::npos)
        state.SkipWithError("the change was not taken");
    state.counters["container entries"] = Browser().GetContainerCount();
}
BENCHMARK(BM_BrowserReloadAfterAnotherProgramsChange)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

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

    bench::RunBenchmarks(argc, argv);
    form.reset();
    DestroyPlatformConnection();
    return 0;
}
