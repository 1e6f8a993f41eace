/*
 * Gives calibration window tests a simulated platform together with a settings file in a temporary
 * folder. Helpers read back what a window stored in platform memory and in the file, script the
 * answers to message boxes, and make the file unusable to provoke failures.
 */
#pragma once

#include "common/ProcessPlatform.h"
#include "common/ScriptedResponder.h"
#include "common/TempDir.h"
#include "data/Settings.h"
#include "platform/CPlatformRecord.h"

#include <QDir>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace calibration_testing {

using classlib::MessageButton;

constexpr uint8_t SetupCode = 0x03, StartCode = 0x04, WriteMemoryCode = 0x08;

// The process-wide connection on a fast simulated platform, and settings of the test's own in
// a settings file that exists.
class CalibrationWindowTest : public testing_support::ProcessPlatformTest {
protected:
    CalibrationWindowTest() : ProcessPlatformTest(11, 20) {}

    void SetUp() override {
        ProcessPlatformTest::SetUp();
        MakeSettings();
    }
    void CreatePlatform(int sensors) {
        ProcessPlatformTest::CreatePlatform(sensors);
        // Settings are made anew with each platform, so changes made for an earlier one do not
        // carry over.
        MakeSettings();
    }
    void MakeSettings() {
        settings = std::make_unique<Settings>(SettingsFile());
        settings->SetCalibrationWeight(20000);
        // Saving puts the file on disk, so SettingsBytes has contents to compare from the start.
        ASSERT_TRUE(settings->Save());
    }
    std::filesystem::path SettingsFile() const { return dir / "settings.ini"; }

    std::array<uint8_t, CPlatformRecord::Size> MemoryBytes() const {
        const auto memory = platform->Memory();
        std::array<uint8_t, CPlatformRecord::Size> bytes{};
        // Platform memory is larger than the record, which occupies its first bytes.
        std::copy_n(memory.begin(), bytes.size(), bytes.begin());
        return bytes;
    }
    CPlatformRecord Stored() const { return CPlatformRecord::FromBytes(MemoryBytes()); }
    std::string SettingsBytes() const {
        std::ifstream in(SettingsFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The settings file cannot be read or replaced while a folder stands in its place.
    void BlockSettingsFile() {
        // This deletes the file, so a test that wants it back must take SettingsBytes first and
        // hand them to UnblockSettingsFile.
        std::filesystem::remove(SettingsFile());
        std::filesystem::create_directory(SettingsFile());
    }
    void UnblockSettingsFile(const std::string& bytes) {
        std::filesystem::remove(SettingsFile());
        // The temporary stream closes at the end of this statement, so the bytes are on file when
        // the function returns.
        std::ofstream(SettingsFile(), std::ios::binary) << bytes;
    }
    static std::vector<std::string> Shown() { return testing_support::Responder().ShownTexts(); }
    static void Answer(MessageButton button, std::string input = {}) {
        testing_support::Responder().Answer(button, std::move(input));
    }
    static void Screenshot(QWidget& window, const char* name) {
        window.show();
        const QImage image = window.grab().toImage();
        ASSERT_FALSE(image.isNull());
        // Rendering is checked on every run, but an image is saved only when the variable names a
        // folder.
        if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
            EXPECT_TRUE(image.save(QDir(folder).filePath(name)));
        }
    }

    // Declared before the settings, so the folder outlives the object whose file lies in it.
    testing_support::TempDir dir;
    std::unique_ptr<Settings> settings;
};

} // namespace calibration_testing
