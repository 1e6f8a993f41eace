#pragma once

#include "common/ScriptedResponder.h"
#include "common/TempDir.h"

#include "classlib/NumberText.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvDatabase_SQLite.h"
#include "data/DBTools.h"
#include "data/Settings.h"

#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace editor_testing {

using testing_support::Responder;

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Runs `act` once the modal loop of `window` runs; when the window is still open afterwards
// (its OK refused), `stillOpen` is set and the window is cancelled, so the loop ends.
inline void WhenShown(QWidget* window, std::function<void()> act, bool* stillOpen = nullptr) {
    QTimer::singleShot(0, window, [window, act = std::move(act), stillOpen] {
        act();
        if (window->isVisible()) {
            if (stillOpen)
                *stillOpen = true;
            window->close();
        }
    });
}

// The process-wide settings on a fresh settings.ini, the editors' cached preferences at their
// start values (SI units, no preferred country) and the system's decimal separator; all are
// put back afterwards.
class SettingsTest : public testing::Test {
protected:
    void SetUp() override { WriteSettings(""); }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(Settings::DefaultFile(), error);
        Settings::Instance().Load();
        DBTools::CachedSIPreferred = true;
        DBTools::CachedPreferredCountry.clear();
        classlib::SetDecimalSeparator(std::nullopt);
    }
    // Writes settings.ini and has the settings object read it.
    void WriteSettings(const std::string& text) {
        WriteBytes(Settings::DefaultFile(), text);
        ASSERT_TRUE(Settings::Instance().Load());
    }
    static std::filesystem::path File() { return Settings::DefaultFile(); }
};

// A data manager over a new database file of its own.
class DatabaseTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        databaseFile = (folder / "kyv.s3db").string();
        auto database = std::make_unique<CKyvDatabase_SQLite>("Kyv Database v.2.0");
        ASSERT_TRUE(database->Open(databaseFile));
        manager = std::make_unique<CKyvBDataManager>(std::move(database));
    }
    void TearDown() override {
        manager.reset();
        SettingsTest::TearDown();
    }
    // Another station: a data manager of its own over the same file.
    std::unique_ptr<CKyvBDataManager> OtherStation() {
        auto database = std::make_unique<CKyvDatabase_SQLite>("Kyv Database v.2.0");
        EXPECT_TRUE(database->Open(databaseFile));
        return std::make_unique<CKyvBDataManager>(std::move(database));
    }

    testing_support::TempDir folder;
    std::string databaseFile;
    std::unique_ptr<CKyvBDataManager> manager;
};

} // namespace editor_testing
