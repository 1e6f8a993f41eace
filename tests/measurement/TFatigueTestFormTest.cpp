#include "measurement/TFatigueTestForm.h"

#include "FatigueTestSupport.h"
#include "charting/ChartWidget.h"
#include "common/ScriptedResponder.h"
#include "data/CKyvFTest.h"
#include "measurement/TFatigueSettingsForm.h"
#include "measurement/TSaveTestForm.h"
#include "measurement/TickTimer.h"
#include "platform/CPlatformRecord.h"

#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <cstdlib>
#include <numeric>

namespace {

using namespace measurement_testing;
using classlib::MessageButton;
using testing_support::Responder;

// ---- the settings window ----

class FatigueSettingsTest : public testing::Test {
protected:
    void TearDown() override { Settings::Instance() = saved; }
    Settings saved = Settings::Instance();
};

TEST_F(FatigueSettingsTest, TheStoredChoiceIsShownAndOkStoresTheChoice) {
    struct Case {
        int stored;
        int shown;   // item index, −1 none
        int seconds; // what the window gives
    };
    const Case cases[] = {{0, 0, 15},  {1, 1, 30}, {2, 2, 45},  {3, 3, 60},
                          {60, 3, 60}, {4, 3, 60}, {-1, -1, 60}};
    for (const Case& c : cases) {
        Settings::Instance().SetFatigueTime(c.stored);
        TFatigueSettingsForm form(nullptr);
        EXPECT_EQ(form.windowTitle().toStdString(), "Fatique Settings");
        EXPECT_EQ(form.DurationRadioGroup->title().toStdString(), "Fatigue Test Duration");
        EXPECT_EQ(form.ItemIndex(), c.shown) << c.stored;
        EXPECT_EQ(form.GetDurationSeconds(), c.seconds) << c.stored;
    }
    Settings::Instance().SetFatigueTime(60);
    TFatigueSettingsForm form(nullptr);
    const auto items = form.DurationRadioGroup->findChildren<QRadioButton*>();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[3]->text().toStdString(), "60 seconds");
    EXPECT_TRUE(items[3]->isChecked());
    form.SaveTestBitBtn->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(Settings::Instance().GetFatigueTime(), 3);

    items[1]->setChecked(true);
    form.SaveTestBitBtn->click();
    EXPECT_EQ(Settings::Instance().GetFatigueTime(), 1);
    EXPECT_EQ(form.GetDurationSeconds(), 30);
}

TEST_F(FatigueSettingsTest, CancelStoresNothing) {
    Settings::Instance().SetFatigueTime(2);
    TFatigueSettingsForm form(nullptr);
    form.findChildren<QRadioButton*>()[0]->setChecked(true);
    form.CancelBitBtn->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(Settings::Instance().GetFatigueTime(), 2);
}

TEST_F(FatigueSettingsTest, Screenshot) {
    Settings::Instance().SetFatigueTime(60);
    TFatigueSettingsForm form(nullptr);
    form.show();
    const QImage image = form.grab().toImage();
    EXPECT_EQ(image.size(), QSize(168, 255));
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        EXPECT_TRUE(image.save(QDir(folder).filePath("fatigue-settings.png")));
    }
}

// ---- the fatigue window's display, fed directly ----

class FatigueWindowTest : public JumpWindowTest {
protected:
    std::unique_ptr<TFatigueTestForm> Open(int seconds = 15) {
        auto form = std::make_unique<TFatigueTestForm>(nullptr, seconds, person, manager.get());
        form->Controller().Timer()->SetManual(true);
        form->ProgBarTimer->SetManual(true);
        return form;
    }
    // One weight update with this total, spread over the sensors.
    static void Weigh(TFatigueTestForm& form, float total) {
        form.UpdateDisplay({total / 2, total / 4, total / 4, 0}, 4, 100, 1, 1, false);
    }
    static std::string Shown(const QLabel* label) { return label->text().toStdString(); }
    static bool Green(const QLabel* label) {
        const QColor c = label->palette().color(QPalette::WindowText);
        return c.green() > 0 && c.red() == 0;
    }
};

TEST_F(FatigueWindowTest, OpensWeighingWithItsCaptionAndControls) {
    auto form = Open(30);
    EXPECT_EQ(form->windowTitle().toStdString(), "Fatigue Test - Berg Anna");
    EXPECT_FALSE(form->ContinueBitBtn->isEnabled());
    EXPECT_FALSE(form->SaveBitBtn->isEnabled());
    EXPECT_EQ(form->TestProgBar->value(), 8);
    EXPECT_EQ(form->TestProgBar->maximum(), 8);
    EXPECT_FALSE(form->SeriesDisplay());
    EXPECT_TRUE(form->Controller().Weighing());
    EXPECT_TRUE(form->Controller().Timer()->Enabled());
    EXPECT_EQ(form->Controller().Duration(), 30);
    EXPECT_EQ(form->ForceCurveCount(), 1);
    EXPECT_EQ(Shown(form->JumpLabel), "0");
    EXPECT_EQ(form->SensorCircleCount(), 4);
    const charting::Chart& forces = form->TestChart->Model();
    EXPECT_EQ(forces.LeftAxis().Minimum(), -100);
    EXPECT_EQ(forces.LeftAxis().Maximum(), 5000);
    EXPECT_EQ(forces.LeftAxis().Title(), "Vudud (Newton)");
    EXPECT_EQ(forces.BottomAxis().Title(), "Time (Milliseconds)");
    EXPECT_EQ(form->SeriesPlatformArea->GetStyle(), charting::ShapeSeries::Style::Rectangle);
}

// The ring of ten whole-newton totals: zero before it is filled, so the first full update sums
// nine totals; once it holds ten totals of 700.4 N the label shows 71.4 kg.
TEST_F(FatigueWindowTest, TheWeightIsTheMeanOfTheLastTenWholeNewtonTotals) {
    auto form = Open();
    for (int i = 0; i < 9; ++i)
        Weigh(*form, 700.4f);
    EXPECT_EQ(Shown(form->PWeightLabel), "71.5 kg"); // 700.4 / 9.8 while filling
    Weigh(*form, 700.4f);
    EXPECT_EQ(form->RingSum(), 6300);
    EXPECT_EQ(Shown(form->PWeightLabel), "64.3 kg");
    for (int i = 0; i < 9; ++i)
        Weigh(*form, 700.4f);
    EXPECT_EQ(form->RingSum(), 7000);
    EXPECT_EQ(Shown(form->PWeightLabel), "71.4 kg");
}

// Begin once the ten-value sum has changed by less than 10 for 21 updates after the last
// change; a change of exactly 10 withdraws it, one of 9 does not.
TEST_F(FatigueWindowTest, BeginFollowsAStableWeight) {
    auto form = Open();
    int enabledAt = -1;
    for (int update = 1; update <= 60 && enabledAt < 0; ++update) {
        Weigh(*form, 700.0f);
        if (form->ContinueBitBtn->isEnabled())
            enabledAt = update;
    }
    // 9 to fill, the first full update and the one that drops the empty slot change the sum,
    // then 21 stable updates.
    EXPECT_EQ(enabledAt, 40);
    EXPECT_TRUE(Green(form->PWeightLabel));

    Weigh(*form, 709.0f); // the sum grows by 9
    EXPECT_EQ(form->RingSum(), 7009);
    EXPECT_TRUE(form->ContinueBitBtn->isEnabled());
    Weigh(*form, 710.0f); // by 10 more than the last
    EXPECT_EQ(form->RingSum(), 7019);
    EXPECT_FALSE(form->ContinueBitBtn->isEnabled());
    EXPECT_FALSE(Green(form->PWeightLabel));
}

TEST_F(FatigueWindowTest, ARingSumOf100StaysRed) {
    auto form = Open();
    for (int i = 0; i < 80; ++i)
        Weigh(*form, 10.9f);
    EXPECT_EQ(form->RingSum(), 100);
    EXPECT_FALSE(form->ContinueBitBtn->isEnabled());
    EXPECT_FALSE(Green(form->PWeightLabel));
    // 101: one slot of 11.
    Weigh(*form, 11.0f);
    for (int i = 0; i < 30; ++i)
        form->UpdateDisplay({10.0f, 0, 0, 0}, 4, 100, 0, 0, false);
    EXPECT_EQ(form->RingSum(), 100);
    EXPECT_FALSE(form->ContinueBitBtn->isEnabled());
}

TEST_F(FatigueWindowTest, PosturogramOfAThreeSensorPlatform) {
    auto form = Open();
    CPlatformRecord record;
    record.SensorCount = 3;
    const int16_t positions[3][2] = {{-200, -150}, {200, -150}, {0, 200}};
    for (int i = 0; i < 3; ++i) {
        record.Sensors[size_t(i)].X = positions[i][0];
        record.Sensors[size_t(i)].Y = positions[i][1];
    }
    const int before = form->SensorCircleCount();
    form->SetupPosturogram(record);
    EXPECT_EQ(form->SensorCircleCount(), before + 3);
    const charting::Chart& chart = form->PosturogramChart->Model();
    EXPECT_EQ(chart.BottomAxis().Minimum(), -220);
    EXPECT_EQ(chart.BottomAxis().Maximum(), 220);
    EXPECT_EQ(chart.LeftAxis().Minimum(), -170);
    EXPECT_EQ(chart.LeftAxis().Maximum(), 220);
    EXPECT_TRUE(form->SeriesPlatformArea->Visible());
    EXPECT_EQ(form->SeriesPlatformArea->X0(), -200);
    EXPECT_EQ(form->SeriesPlatformArea->Y0(), -150);
    EXPECT_EQ(form->SeriesPlatformArea->X1(), 200);
    EXPECT_EQ(form->SeriesPlatformArea->Y1(), 200);
    // The outline's apex at the lone sensor.
    EXPECT_EQ(form->SeriesPlatformArea->GetStyle(), charting::ShapeSeries::Style::Triangle);

    record.SensorCount = 2;
    form->SetupPosturogram(record);
    EXPECT_FALSE(form->SeriesPlatformArea->Visible());

    charting::Axis axis;
    EXPECT_FALSE(TFatigueTestForm::SetAxisRange(axis, 5, 5));
    EXPECT_TRUE(axis.Automatic());
    EXPECT_TRUE(TFatigueTestForm::SetAxisRange(axis, -5, 5));
    EXPECT_EQ(axis.Minimum(), -5);
    EXPECT_EQ(axis.Maximum(), 5);
}

// ---- the whole test in lock step with the simulated platform ----

class FatigueLockStep : public LockStepTest, public testing::WithParamInterface<bool> {
protected:
    static constexpr int Seconds = 15;

    std::unique_ptr<TFatigueTestForm> Open(int seconds) {
        TimeDriver driver(time, platform);
        auto form = std::make_unique<TFatigueTestForm>(nullptr, seconds, person, manager.get());
        form->Controller().Timer()->SetManual(true);
        form->ProgBarTimer->SetManual(true);
        form->show();
        return form;
    }
    // One 10 ms step: time, blocks, the controller's tick; every tenth step a countdown tick.
    void Tick(TFatigueTestForm& form) {
        Step();
        form.Controller().Timer()->Fire();
        if (++steps % 10 == 0 && form.ProgBarTimer->Enabled()) {
            ++countdownTicks;
            if (countdownTicks == 70) {
                // The tick that stops the weighing and starts the series waits for the
                // platform's replies: time moves on meanwhile.
                TimeDriver driver(time, platform);
                form.ProgBarTimer->Fire();
            } else {
                form.ProgBarTimer->Fire();
            }
            if (countdownTicks == 49) {
                // Nothing sounded before the bar falls below 4.
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                EXPECT_TRUE(beeper->Tones().empty());
            }
            if (countdownTicks == 50 || countdownTicks == 60 || countdownTicks == 70) {
                const size_t beeps = size_t(countdownTicks / 10 - 4);
                const auto tones = beeper->WaitFor(beeps);
                ASSERT_EQ(tones.size(), beeps);
                EXPECT_EQ(tones.back(), (RecordingBeeper::Tone{800, 100, {}}));
            }
        }
    }
    // Weighing until Begin, Begin, the countdown: the series has begun.
    void WeighAndCountDown(TFatigueTestForm& form) {
        int updates = 0;
        while (!form.ContinueBitBtn->isEnabled() && updates < 200) {
            Tick(form);
            ++updates;
        }
        ASSERT_TRUE(form.ContinueBitBtn->isEnabled());
        // The stable count, with the empty slot of the first full update.
        EXPECT_EQ(updates, 40);
        // The user presses Begin a little later, as the sway passes the body weight (the
        // weight taken then is the one the countermovement is judged by).
        while (updates < 125) {
            Tick(form);
            ++updates;
            ASSERT_TRUE(form.ContinueBitBtn->isEnabled()) << updates;
        }
        form.ContinueBitBtn->click();
        EXPECT_FALSE(form.ContinueBitBtn->isEnabled());
        weightSum = form.WeightSumAtBegin();
        EXPECT_EQ(weightSum, form.RingSum());
        while (!form.SeriesDisplay() && steps < 2000)
            Tick(form);
        ASSERT_TRUE(form.SeriesDisplay());
        EXPECT_EQ(form.CountdownTicks(), 70);
        EXPECT_EQ(form.WeightSumAtBegin(), weightSum);
        EXPECT_FALSE(form.Controller().Weighing());
    }
    // The series to its end: ticks until the controller's tick stops, then time goes on until
    // the connection's end of the acquisition (a synchronised call) has reached the window.
    void RunSeries(TFatigueTestForm& form, int seconds) {
        for (int i = 0; i < seconds * 100 + 10 && form.Controller().Timer()->Enabled(); ++i)
            Tick(form);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!form.SaveBitBtn->isEnabled() && std::chrono::steady_clock::now() < deadline) {
            time.Advance(std::chrono::milliseconds(CKyvFatigueTestCtrl::TickMs));
            platform->Pump();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }

    int steps = 0;
    int countdownTicks = 0;
    int weightSum = 0;
};

TEST_P(FatigueLockStep, AHopSeriesIsCountedLiveAndStoredJumpByJump) {
    simulator::PersonModel::HopSeries series;
    series.duration = 11;
    series.fatiguing = GetParam();
    const simulator::Movement hops = platform->Person().Hops(series, 1.0);
    platform->QueueMovement(platform->Person().Standing());
    platform->QueueMovement(hops);
    auto form = Open(Seconds);
    ASSERT_NO_FATAL_FAILURE(WeighAndCountDown(*form));
    EXPECT_NEAR(weightSum / 10, Mass * 9.81, 2.0);
    // The long beep at the series' first display update.
    Tick(*form);
    EXPECT_EQ(beeper->WaitFor(4)[3].frequency, 1000);
    EXPECT_EQ(form->TestProgBar->maximum(), Seconds);
    // Half-way: several curves, the posturogram, the clock.
    for (int i = 0; i < 700; ++i)
        Tick(*form);
    EXPECT_EQ(form->TimeLabel->text().toStdString(), "00:07");
    EXPECT_EQ(form->TestProgBar->value(), 7);
    EXPECT_GT(form->ForceCurveCount(), 3);
    form->TestChart->Refresh();
    form->PosturogramChart->Refresh();
    const QImage during = form->grab().toImage();
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR"); folder && GetParam()) {
        EXPECT_TRUE(during.save(QDir(folder).filePath("fatigue-window-during.png")));
    }
    RunSeries(*form, Seconds);
    ASSERT_TRUE(form->SaveBitBtn->isEnabled());
    EXPECT_EQ(form->TimeLabel->text().toStdString(), "00:15");

    const auto& truth = hops.Truth();
    EXPECT_EQ(form->Controller().JumpCount(), int(truth.size()));
    EXPECT_EQ(form->JumpLabel->text().toStdString(), std::to_string(truth.size()));
    double contact = 0;
    for (const auto& jump : truth)
        contact += jump.takeOffTime - jump.contactStart;
    const double meanMs = contact / double(truth.size()) * 1000;
    EXPECT_NEAR(double(form->Controller().AverageContactTime()), meanMs, 10.0);
    EXPECT_EQ(form->AvgContactTimeLabel->text().toStdString(),
              std::to_string(form->Controller().AverageContactTime()) + " ms");
    // One curve from the start and one per landing; the force axis grew with the peaks.
    EXPECT_EQ(form->ForceCurveCount(), int(form->Controller().LandingTimes().size()) + 1);
    EXPECT_GT(form->TestChart->Model().LeftAxis().Maximum(), 5000 - 1);
    // A point for every tick on the ground.
    EXPECT_GT(form->SeriesPosturogram->Count(), 500);
    form->TestChart->Refresh();
    form->PosturogramChart->Refresh();
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR"); folder && GetParam()) {
        EXPECT_TRUE(form->grab().toImage().save(QDir(folder).filePath("fatigue-window-after.png")));
    }

    auto save = [] {
        WhenShown<TSaveTestForm>([](TSaveTestForm& dialog) {
            EXPECT_EQ(dialog.InfoMemo->toPlainText().toStdString(), "Test duration 15s");
            dialog.TestNameEdit->setText("Hops");
            dialog.SaveTestBitBtn->click();
        });
    };
    // A test that could not be stored is said to be so; the window keeps everything for
    // another try and the main window is not asked to analyse it.
    SqlStatement::InjectFault(SqlStatement::Fault::Step, "INSERT INTO ForceTestPerformances");
    Responder().Answer(MessageButton::Ok); // the data manager's own message
    Responder().Answer(MessageButton::Ok);
    save();
    form->SaveBitBtn->click();
    SqlStatement::ClearFaults();
    ASSERT_EQ(Responder().Shown().size(), 2u);
    EXPECT_EQ(Responder().Shown()[1].text, "The test could not be saved.");
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->SaveBitBtn->isEnabled());
    EXPECT_TRUE(host.calls.empty());
    {
        auto fresh = file.Manager();
        EXPECT_EQ(fresh->FirstTest(fresh->FirstGroup()->FirstPerson()), nullptr);
    }

    save();
    form->SaveBitBtn->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].type, 10);
    EXPECT_EQ(host.calls[0].name, "Hops");
    EXPECT_EQ(host.calls[0].personWeight, weightSum / 10);

    const CKyvFTest* test = form->Controller().BuiltTest();
    ASSERT_NE(test, nullptr);
    size_t landings = 0;
    for (const auto& jump : truth)
        landings += jump.landingTime < Seconds ? 1 : 0;
    ASSERT_EQ(test->Performances().size(), landings);
    for (size_t j = 0; j < landings; ++j) {
        const auto& data = test->Performances()[j].Data();
        const long flight = std::count_if(data.begin(), data.end(), [](float f) { return f < 20; });
        EXPECT_NEAR(double(flight), truth[j].flightTime * 1200, 2.0) << "jump " << j;
    }
    const CPlatformRecord& record = PlatformRecord();
    std::vector<int32_t> coordinates;
    for (int i = 0; i < record.SensorCount; ++i) {
        coordinates.push_back(record.Sensors[size_t(i)].X);
        coordinates.push_back(record.Sensors[size_t(i)].Y);
    }
    EXPECT_EQ(test->Coordinates(), coordinates);

    auto fresh = file.Manager();
    CKyvPerson* stored = fresh->FirstGroup()->FirstPerson();
    CKyvFTest* saved = fresh->FirstTest(stored);
    ASSERT_NE(saved, nullptr);
    fresh->LoadTestPerformances(*saved);
    EXPECT_EQ(saved->Type(), 10);
    EXPECT_EQ(saved->PersonWeight(), weightSum / 10);
    EXPECT_EQ(saved->Performances().size(), landings);
    EXPECT_EQ(saved->Coordinates(), coordinates);
}

INSTANTIATE_TEST_SUITE_P(Hops, FatigueLockStep, testing::Bool(),
                         [](const auto& info) { return info.param ? "Fatiguing" : "Constant"; });

class FatigueNoJumps : public FatigueLockStep {};

TEST_F(FatigueNoJumps, ASeriesWithoutALandingIsNotSaved) {
    platform->QueueMovement(platform->Person().Standing());
    platform->QueueMovement(platform->Person().Standing());
    auto form = Open(2);
    ASSERT_NO_FATAL_FAILURE(WeighAndCountDown(*form));
    RunSeries(*form, 2);
    ASSERT_TRUE(form->SaveBitBtn->isEnabled());
    EXPECT_EQ(form->Controller().JumpCount(), 0);
    Responder().Answer(MessageButton::Ok);
    form->SaveBitBtn->click();
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{"No jumps made! Nothing to save."});
    EXPECT_FALSE(form->isVisible());
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_TRUE(host.calls.empty());
    auto fresh = file.Manager();
    EXPECT_EQ(fresh->FirstTest(fresh->FirstGroup()->FirstPerson()), nullptr);
}

} // namespace
