/*
 * Opens the calibration log window on files written to a temporary folder and compares the text in
 * its memo with what was written. The first tests pass the path to the constructor, while one
 * leaves it out, so that the path comes from the process-wide settings. The content is read while
 * the form is constructed, so each file has to exist before its form is built.
 */
#include "platform/windows/TCalibrationLogForm.h"
#include "ui_TCalibrationLogForm.h"

#include "common/TempDir.h"
#include "data/Settings.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The stream is a temporary, closed at the end of the statement, so the bytes are on disk before a
// form reads them. Binary mode keeps "\r\n" and single high bytes as given.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

class CalibrationLogTest : public testing::Test {
protected:
    testing_support::TempDir dir;
};

TEST_F(CalibrationLogTest, AMissingLogIsSaidInOneLine) {
    const std::filesystem::path missing = dir / "x" / "calibration.log";
    TCalibrationLogForm form(nullptr, missing);
    EXPECT_EQ(form.Widgets().LogMemo->toPlainText().toStdString(),
              "Log File " + missing.string() + " doesn't exist...");
    // A folder is no log file either.
    TCalibrationLogForm folder(nullptr, dir.Path());
    EXPECT_EQ(folder.Widgets().LogMemo->toPlainText().toStdString(),
              "Log File " + dir.Path().string() + " doesn't exist...");
}

TEST_F(CalibrationLogTest, TheLinesOfTheFileAreShown) {
    WriteBytes(dir / "empty.log", "");
    TCalibrationLogForm empty(nullptr, dir / "empty.log");
    EXPECT_EQ(empty.Widgets().LogMemo->toPlainText(), "");
    // A QPlainTextEdit without text still holds one empty block, so 1 is the count for an empty
    // file.
    EXPECT_EQ(empty.Widgets().LogMemo->blockCount(), 1);

    // The literal is split after \xBC because a hex escape takes in as many hex digits as follow,
    // and the "be" of "ber" would count as such.
    WriteBytes(dir / "utf8.log", "2024-03-14 Kalibrierung \xC3\xBC"
                                 "ber 100 kg\r\nSensor 1: ok\r\n");
    TCalibrationLogForm utf8(nullptr, dir / "utf8.log");
    EXPECT_EQ(utf8.Widgets().LogMemo->toPlainText(),
              QString::fromUtf8("2024-03-14 Kalibrierung \xC3\xBC"
                                "ber 100 kg\nSensor 1: ok"));

    // Windows-1252: ü, é and the euro sign.
    WriteBytes(dir / "cp1252.log", "M\xFCller calibr\xE9 \x80\n");
    TCalibrationLogForm cp1252(nullptr, dir / "cp1252.log");
    EXPECT_EQ(cp1252.Widgets().LogMemo->toPlainText(),
              QString::fromUtf8("M\xC3\xBCller calibr\xC3\xA9 \xE2\x82\xAC"));
}

TEST_F(CalibrationLogTest, TheWindowTakesThePathOfTheSettings) {
    WriteBytes(dir / "settings.log", "from the settings\n");
    Settings::Instance().SetLogFile((dir / "settings.log").string());
    TCalibrationLogForm form;
    EXPECT_EQ(form.windowTitle(), "Vudud Platform Calibration Log");
    EXPECT_EQ(form.Widgets().LogMemo->toPlainText(), "from the settings");
    EXPECT_TRUE(form.Widgets().LogMemo->isReadOnly());
    EXPECT_EQ(form.Widgets().LogMemo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form.Widgets().BitBtn1->text(), "OK");
    EXPECT_TRUE(form.windowFlags() & Qt::Tool);
    // The settings outlive this test, so the default path goes back in before the temporary folder
    // disappears.
    Settings::Instance().SetLogFile(Settings::DefaultLogFile());
}

// The window as a user sees it, saved when PEXIL_SCREENSHOT_DIR names a folder.
TEST_F(CalibrationLogTest, Screenshot) {
    WriteBytes(dir / "calibration.log",
               "2024-03-14 09:30:12  Calibration of Lab plate A (PX-400), 4 sensors\n"
               "2024-03-14 09:30:12  Calibration weight: 100000 g, calibrated by M. Keller\n"
               "2024-03-14 09:31:40  Sensor 0: slope 0.012346  zero 30000\n"
               "2024-03-14 09:32:55  Sensor 1: slope 0.024691  zero 30001\n"
               "2024-03-14 09:34:03  Sensor 2: slope 0.037037  zero 30002\n"
               "2024-03-14 09:35:21  Sensor 3: slope 0.049382  zero 30003\n"
               "2024-03-14 09:35:22  Calibration written to the platform\n");
    TCalibrationLogForm form(nullptr, dir / "calibration.log");
    form.show();
    const QImage image = form.grab().toImage();
    ASSERT_FALSE(image.isNull());
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        EXPECT_TRUE(image.save(QDir(folder).filePath("calibration-log.png")));
    }
}

} // namespace
