// The fatigue settings window: the duration it shows and stores, its title and its picture.

#include "measurement/TFatigueSettingsForm.h"

#include "data/Settings.h"
#include "ui_TFatigueSettingsForm.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Settings is one shared instance, so each test here changes the same object; the fixture puts it
// back afterwards so that no test sees another's choice.
class FatigueSettingsTest : public testing::Test {
protected:
    void TearDown() override { Settings::Instance() = saved; }
    // Copied while the fixture is constructed, before the test body runs, so it holds the settings
    // as they were before the first SetFatigueTime.
    Settings saved = Settings::Instance();
};

TEST_F(FatigueSettingsTest, TheStoredChoiceIsShownAndOkStoresTheChoice) {
    struct Case {
        int stored;
        int shown;   // item index, −1 none
        int seconds; // what the window gives
    };
    // Stored 0 to 3 are item indices, giving 15 * (index + 1) seconds: 2 gives 45. Values above 3,
    // such as 4 or 60, show the last item; -1 checks none, yet the duration is still 60.
    const Case cases[] = {{0, 0, 15},  {1, 1, 30}, {2, 2, 45},  {3, 3, 60},
                          {60, 3, 60}, {4, 3, 60}, {-1, -1, 60}};
    for (const Case& c : cases) {
        Settings::Instance().SetFatigueTime(c.stored);
        TFatigueSettingsForm form(nullptr);
        EXPECT_EQ(form.windowTitle().toStdString(), "Fatique Settings");
        EXPECT_EQ(form.Widgets().DurationRadioGroup->title().toStdString(),
                  "Fatigue Test Duration");
        EXPECT_EQ(form.ItemIndex(), c.shown) << c.stored;
        EXPECT_EQ(form.GetDurationSeconds(), c.seconds) << c.stored;
    }
    // 60 is no item index, so OK must replace it with the index of the item shown, 3.
    Settings::Instance().SetFatigueTime(60);
    TFatigueSettingsForm form(nullptr);
    const auto items = form.Widgets().DurationRadioGroup->findChildren<QRadioButton*>();
    // Fatal on a mismatch, since items[3] and items[1] are used below.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[3]->text().toStdString(), "60 seconds");
    EXPECT_TRUE(items[3]->isChecked());
    form.Widgets().SaveTestBitBtn->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(Settings::Instance().GetFatigueTime(), 3);

    // The same window, already accepted, is used again: a second OK must store the new choice.
    items[1]->setChecked(true);
    form.Widgets().SaveTestBitBtn->click();
    EXPECT_EQ(Settings::Instance().GetFatigueTime(), 1);
    EXPECT_EQ(form.GetDurationSeconds(), 30);
}

// The title bar shows the whole title: the window is as wide as the title set bold, with room
// for the title bar's buttons (three of 24 pixels) and its margins.
TEST_F(FatigueSettingsTest, TheTitleFitsTheTitleBar) {
    TFatigueSettingsForm form(nullptr);
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int title = QFontMetrics(bold).horizontalAdvance(form.windowTitle());
    // At least 88 pixels wider than the bold title: 72 for the buttons and 16 for the margins.
    EXPECT_GE(form.width(), title + 3 * 24 + 2 * 8) << title;
}

TEST_F(FatigueSettingsTest, CancelStoresNothing) {
    // Differs from item 0, chosen below, so a Cancel that stored the choice would leave 0 here.
    Settings::Instance().SetFatigueTime(2);
    TFatigueSettingsForm form(nullptr);
    form.findChildren<QRadioButton*>()[0]->setChecked(true);
    form.Widgets().CancelBitBtn->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(Settings::Instance().GetFatigueTime(), 2);
}

TEST_F(FatigueSettingsTest, Screenshot) {
    Settings::Instance().SetFatigueTime(60);
    TFatigueSettingsForm form(nullptr);
    form.show();
    const QImage image = form.grab().toImage();
    EXPECT_EQ(image.size(), QSize(240, 255));
    // The size is checked on every run; the picture is written only when this variable names a
    // folder.
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        EXPECT_TRUE(image.save(QDir(folder).filePath("fatigue-settings.png")));
    }
}

} // namespace
