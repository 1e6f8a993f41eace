#pragma once

#include "common/ScriptedResponder.h"
#include "common/TempDir.h"

#include "classlib/Event.h"
#include "data/Settings.h"
#include "platform/PlatformConnection.h"
#include "shell/CKyvBMainCtrl.h"
#include "shell/PexilApplication.h"
#include "shell/TMainForm.h"
#include "simulator/SimulatedLink.h"
#include "simulator/SimulatedPlatform.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace shell_testing {

using testing_support::Responder;

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A fresh data folder, a settings file naming a database in it, and the process-wide
// connection on a simulated platform that runs at a raised speed; the program's fixed pauses
// are only recorded. The main window is started by Start.
class ShellTest : public testing::Test {
protected:
    static constexpr double Speed = 20;

    void SetUp() override {
        savedDataHome_ = std::getenv("XDG_DATA_HOME");
        setenv("XDG_DATA_HOME", dataHome.Path().c_str(), 1);
        databasePath = (dataHome.Path() / "KyvDB30" / "kyv.s3db").string();
        std::filesystem::create_directories(dataHome.Path() / "KyvDB30");
        WriteFile(databasePath, ""); // an empty file is an empty database
        WriteSettings("[Database]\nOptional Path=" + databasePath + "\n");

        simulator::SimulatedPlatform::Options options;
        options.speed = Speed;
        options.seed = 5;
        platform = std::make_shared<simulator::SimulatedPlatform>(options);
        platform->SetNoise(0);
        CreatePlatformConnection(std::make_unique<simulator::SimulatedLink>(platform));
        classlib::SetSleepFunction([this](int ms) { sleeps.push_back(ms); });
        PexilApplication::ClearTerminated();
    }

    void TearDown() override {
        form.reset();
        DestroyPlatformConnection();
        classlib::SetSleepFunction({});
        PexilApplication::ClearTerminated();
        std::filesystem::remove(Settings::DefaultFile());
        Settings::Instance().Load();
        setenv("XDG_DATA_HOME", savedDataHome_.c_str(), 1);
    }

    // Writes settings.ini and has the settings object read it.
    void WriteSettings(const std::string& text) {
        WriteFile(Settings::DefaultFile(), text);
        ASSERT_TRUE(Settings::Instance().Load());
    }

    void Start() { form = std::make_unique<TMainForm>(); }

    CKyvBMainCtrl& Controller() { return *form->Controller(); }

    // Closes the next modal window as soon as it is shown and counts it.
    void CloseNextModalWindow() {
        QTimer::singleShot(0, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++modalWindowsClosed;
                modal->close();
            }
        });
    }

    testing_support::TempDir dataHome;
    std::string databasePath;
    std::shared_ptr<simulator::SimulatedPlatform> platform;
    std::vector<int> sleeps;
    std::unique_ptr<TMainForm> form;
    int modalWindowsClosed = 0;

private:
    std::string savedDataHome_;
};

} // namespace shell_testing
