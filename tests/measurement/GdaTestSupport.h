#pragma once

#include "JumpTestSupport.h"
#include "measurement/CGDACtrl.h"
#include "measurement/RadioGroup.h"
#include "measurement/TGdaqForm.h"
#include "measurement/TSaveTestForm.h"
#include "measurement/TickTimer.h"
#include "platform/PlatformConnection.h"
#include "ui_TGdaqForm.h"
#include "ui_TSaveTestForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <chrono>
#include <thread>

namespace measurement_testing {

// A person of 70 kg standing on the process-wide simulated platform (20 times real speed), a
// database with the person, a recording main window and the settings restored afterwards. The
// controllers it makes tick only when the test says so.
class GdaTest : public testing_support::ProcessPlatformTest {
protected:
    static constexpr double Mass = 70;
    static constexpr double G = 9.81;

    GdaTest() : ProcessPlatformTest(23, 20) {}

    void SetUp() override {
        ProcessPlatformTest::SetUp();
        UsePlatform(4);
        savedSettings = Settings::Instance();
        SetMainForm(&host);
        manager = file.Manager();
        CKyvGroup group = dmtest::MakeGroup("Throwers");
        storedGroup = manager->AddGroup(group);
        ASSERT_NE(storedGroup, nullptr);
        CKyvPerson newPerson = dmtest::MakePerson(storedGroup, "Novak", "Eva");
        person = manager->AddPerson(newPerson);
        ASSERT_NE(person, nullptr);
    }
    void TearDown() override {
        gda.reset();
        SetMainForm(nullptr);
        Settings::Instance() = savedSettings;
        manager.reset();
        ProcessPlatformTest::TearDown();
    }

    // A platform of this many sensors with the person on it, opened as the shell opens it.
    void UsePlatform(int sensors) {
        if (sensors != 4)
            CreatePlatform(sensors);
        platform->SetPersonMass(Mass);
        ASSERT_TRUE(InitializePlatform());
    }

    // The converters' offsets the zero measurement before every test sets. The zero window's
    // own recording of the empty plate is not made: the person stands on it for the next one.
    void SetHardwareZero() {
        ASSERT_TRUE(PlatformConnection().PrecalibrateZero());
        platform->QueueMovement(platform->Person().Standing());
    }

    CGDACtrl& MakeController() {
        gda = std::make_unique<CGDACtrl>(manager.get(), person);
        gda->Timer().SetManual(true);
        return *gda;
    }
    TGdaqForm& Window() { return gda->Window(); }

    // The window's choices for the next read: rate entry, mode (0 continuous, 1 time limited),
    // sampling time, view and values.
    void Choose(int rate, int mode, int ms, int view, int values = TGdaqForm::Newtons) {
        Window().Widgets().SampleRateComboBox->setCurrentIndex((rate - 200) / 50);
        Window().Widgets().DaqModeRadioGroup->SetItemIndex(mode);
        Window().Widgets().SamplingTimeEdit->setText(QString::number(ms));
        Window().SamplingTimeEditChange();
        Window().Widgets().ViewRadioGroup->SetItemIndex(view);
        Window().Widgets().ShowValuesRadioGroup->SetItemIndex(values);
    }

    // One tick of the window's timer, then what the reader thread has queued; a millisecond
    // of real time (20 ms of the platform's) passes between ticks. The tick comes first: an
    // acquisition keeps what the window showed until its end was told, and on a busy machine a
    // short read may end during the pause, before any tick showed a sample of it.
    void Tick() {
        ++ticks;
        gda->Timer().Fire();
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Ticks until the acquisition has ended or `until` says so; false when neither happened
    // within 20 s.
    bool RunWhile(const std::function<bool()>& more = [] { return true; }) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (gda->Running() && more()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Tick();
        }
        return true;
    }
    // Starts with the window's Start button and ticks to the end.
    void Record() {
        Window().Widgets().StartBitBtn->click();
        ASSERT_TRUE(gda->Running());
        ASSERT_TRUE(RunWhile());
    }
    // Saves through the window's Save button, naming the test.
    bool Save(const std::string& name) {
        WhenShown<TSaveTestForm>([name](TSaveTestForm& dialog) {
            dialog.Widgets().TestNameEdit->setText(QString::fromStdString(name));
            dialog.Widgets().SaveTestBitBtn->click();
        });
        return gda->SaveTest();
    }

    // Ticks so far. Each shows the latest sample, so a live chart holds about a point per tick
    // of the read; on a busy machine the millisecond between ticks runs long, and fewer come.
    int ticks = 0;
    dmtest::ManagerFile file;
    std::unique_ptr<CKyvBDataManager> manager;
    CKyvGroup* storedGroup = nullptr;
    CKyvPerson* person = nullptr;
    RecordingHost host;
    std::unique_ptr<CGDACtrl> gda;
    Settings savedSettings{Settings::DefaultFile()};
};

} // namespace measurement_testing
