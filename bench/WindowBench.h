#pragma once

// What every benchmark of windows sets up before its benchmarks run: the offscreen platform
// unless another was chosen, the settings and data folders in a scratch folder, the
// application object.

#include "classlib/MemoryReuse.h"
#include "data/CKyvPerson.h"
#include "data/Settings.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace bench {

class WindowBenchEnvironment {
public:
    WindowBenchEnvironment(int& argc, char** argv)
        : scratch_((Offscreen(), QDir::tempPath() + "/pexil-bench-XXXXXX")) {
        // As the program does at its start.
        classlib::KeepFreedMemoryForReuse();
        setenv("XDG_CONFIG_HOME", (scratch_.path() + "/config").toUtf8().constData(), 1);
        setenv("XDG_DATA_HOME", (scratch_.path() + "/data").toUtf8().constData(), 1);
        app_ = std::make_unique<QApplication>(argc, argv);
    }

private:
    static int Offscreen() {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return 0;
    }

    QTemporaryDir scratch_;
    std::unique_ptr<QApplication> app_;
};

// The flight thresholds of a fresh installation and the person the jump views show.
inline void UseJumpDefaults(CKyvPerson& person) {
    Settings& settings = Settings::Instance();
    settings.StartFlightThreshold = 5;
    settings.EndFlightThreshold = 50;
    person.SetLastName("Berg");
    person.SetFirstName("Anna");
    person.SetHeight(172);
}

inline int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
