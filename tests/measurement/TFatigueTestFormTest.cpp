#include "measurement/TFatigueTestForm.h"

#include "FatigueTestSupport.h"
#include "charting/ChartWidget.h"
#include "common/ScriptedResponder.h"
#include "data/CKyvFTest.h"
#include "measurement/TBaseTestForm.h"
#include "measurement/TSaveTestForm.h"
#include "measurement/TickTimer.h"
#include "platform/CPlatformRecord.h"
#include "ui_TFatigueTestForm.h"
#include "ui_TSaveTestForm.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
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
    EXPECT_FALSE(form->Widgets().ContinueBitBtn->isEnabled());
    EXPECT_FALSE(form->Widgets().SaveBitBtn->isEnabled());
    EXPECT_EQ(form->Widgets().TestProgBar->value(), 8);
    EXPECT_EQ(form->Widgets().TestProgBar->maximum(), 8);
    EXPECT_FALSE(form->SeriesDisplay());
    EXPECT_TRUE(form->Controller().Weighing());
    EXPECT_TRUE(form->Controller().Timer()->Enabled());
    EXPECT_EQ(form->Controller().Duration(), 30);
    EXPECT_EQ(form->ForceCurveCount(), 1);
    EXPECT_EQ(Shown(form->Widgets().JumpLabel), "0");
    EXPECT_EQ(form->SensorCircleCount(), 4);
    const charting::Chart& forces = form->Widgets().TestChart->Model();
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
    EXPECT_EQ(Shown(form->Widgets().PWeightLabel), "71.5 kg"); // 700.4 / 9.8 while filling
    Weigh(*form, 700.4f);
    EXPECT_EQ(form->RingSum(), 6300);
    EXPECT_EQ(Shown(form->Widgets().PWeightLabel), "64.3 kg");
    for (int i = 0; i < 9; ++i)
        Weigh(*form, 700.4f);
    EXPECT_EQ(form->RingSum(), 7000);
    EXPECT_EQ(Shown(form->Widgets().PWeightLabel), "71.4 kg");
}

// Begin once the ten-value sum has changed by less than 10 for 21 updates after the last
// change; a change of exactly 10 withdraws it, one of 9 does not.
TEST_F(FatigueWindowTest, BeginFollowsAStableWeight) {
    auto form = Open();
    int enabledAt = -1;
    for (int update = 1; update <= 60 && enabledAt < 0; ++update) {
        Weigh(*form, 700.0f);
        if (form->Widgets().ContinueBitBtn->isEnabled())
            enabledAt = update;
    }
    // 9 to fill, the first full update and the one that drops the empty slot change the sum,
    // then 21 stable updates.
    EXPECT_EQ(enabledAt, 40);
    EXPECT_TRUE(Green(form->Widgets().PWeightLabel));

    Weigh(*form, 709.0f); // the sum grows by 9
    EXPECT_EQ(form->RingSum(), 7009);
    EXPECT_TRUE(form->Widgets().ContinueBitBtn->isEnabled());
    Weigh(*form, 710.0f); // by 10 more than the last
    EXPECT_EQ(form->RingSum(), 7019);
    EXPECT_FALSE(form->Widgets().ContinueBitBtn->isEnabled());
    EXPECT_FALSE(Green(form->Widgets().PWeightLabel));
}

TEST_F(FatigueWindowTest, ARingSumOf100StaysRed) {
    auto form = Open();
    for (int i = 0; i < 80; ++i)
        Weigh(*form, 10.9f);
    EXPECT_EQ(form->RingSum(), 100);
    EXPECT_FALSE(form->Widgets().ContinueBitBtn->isEnabled());
    EXPECT_FALSE(Green(form->Widgets().PWeightLabel));
    // 101: one slot of 11.
    Weigh(*form, 11.0f);
    for (int i = 0; i < 30; ++i)
        form->UpdateDisplay({10.0f, 0, 0, 0}, 4, 100, 0, 0, false);
    EXPECT_EQ(form->RingSum(), 100);
    EXPECT_FALSE(form->Widgets().ContinueBitBtn->isEnabled());
}

// Slots of 11, 10, 10, … N: every ten updates sum to 101, more than 100, and once the sum has
// stood still long enough the weight turns green and Begin comes.
TEST_F(FatigueWindowTest, ARingSumOf101TurnsGreen) {
    auto form = Open();
    int greenAt = -1;
    for (int update = 0; update < 80 && greenAt < 0; ++update) {
        Weigh(*form, update % 10 == 0 ? 11.0f : 10.0f);
        if (Green(form->Widgets().PWeightLabel))
            greenAt = update;
    }
    ASSERT_GT(greenAt, 0);
    EXPECT_EQ(form->RingSum(), 101);
    EXPECT_TRUE(form->Widgets().ContinueBitBtn->isEnabled());
    EXPECT_EQ(Shown(form->Widgets().PWeightLabel), "1.0 kg");
}

// The live posturogram always shows the whole platform: a drag neither zooms nor moves it.
TEST_F(FatigueWindowTest, ThePosturogramNeitherZoomsNorMoves) {
    auto form = Open();
    form->show();
    charting::ChartWidget* chart = form->Widgets().PosturogramChart;
    QCoreApplication::processEvents();
    chart->Refresh();
    const charting::Chart& model = chart->Model();
    const double left = model.BottomAxis().Minimum(), right = model.BottomAxis().Maximum();
    const QRect plot = chart->PlotRect();
    ASSERT_TRUE(plot.isValid());
    // The plot inside the chart widget takes the mouse.
    QWidget* target = chart->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(target, nullptr);
    const QPoint from = target->mapFrom(chart, plot.center() - QPoint(40, 40));
    const QPoint to = target->mapFrom(chart, plot.center() + QPoint(40, 40));
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        QMouseEvent press(QEvent::MouseButtonPress, from, target->mapToGlobal(from), button, button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QMouseEvent move(QEvent::MouseMove, to, target->mapToGlobal(to), Qt::NoButton, button,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, target->mapToGlobal(to), button,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
        EXPECT_FALSE(model.Zoomed()) << int(button);
        EXPECT_EQ(model.BottomAxis().Minimum(), left) << int(button);
        EXPECT_EQ(model.BottomAxis().Maximum(), right) << int(button);
    }
}

// Escape throws nothing away, while weighing or during the series. Abort takes neither the
// focus nor the default (Enter on it does nothing while Begin is off), and once the series has
// begun it asks before it discards it.
TEST_F(FatigueWindowTest, EscapeDoesNothingAndAbortAsksOnceTheSeriesHasBegun) {
    auto form = Open(15);
    form->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->Widgets().AbortBitBtn->hasFocus());
    EXPECT_FALSE(form->Widgets().AbortBitBtn->isDefault());
    const auto press = [](QWidget* target, Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    };
    press(form.get(), Qt::Key_Escape);
    press(form->Widgets().AbortBitBtn, Qt::Key_Return);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->result(), 0);

    // Begin, the countdown, the series.
    for (int i = 0; i < 40; ++i)
        Weigh(*form, 700.0f);
    ASSERT_TRUE(form->Widgets().ContinueBitBtn->isEnabled());
    form->Widgets().ContinueBitBtn->click();
    for (int i = 0; i < 70 && !form->SeriesDisplay(); ++i)
        form->ProgBarTimer->Fire();
    ASSERT_TRUE(form->SeriesDisplay());
    press(form.get(), Qt::Key_Escape);
    press(form->Widgets().AbortBitBtn, Qt::Key_Return);
    EXPECT_TRUE(form->isVisible());

    Responder().Answer(MessageButton::No);
    form->Widgets().AbortBitBtn->click();
    EXPECT_EQ(
        Responder().ShownTexts(),
        std::vector<std::string>{
            "The jumps of the series have not been saved.\nAbort the test and discard them?"});
    EXPECT_TRUE(form->isVisible());
    Responder().Answer(MessageButton::Yes);
    form->Widgets().AbortBitBtn->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), TFatigueTestForm::AbortResult);
}

// The close box (Alt+F4, the title bar's X) asks as Abort does: nothing recorded closes at once;
// a series begun (running or ended, its jumps not saved) is discarded only on Yes.
TEST_F(FatigueWindowTest, TheCloseBoxAsksAsAbortDoes) {
    auto form = Open(15);
    form->show();
    QCoreApplication::processEvents();
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(Responder().Shown().empty());
    EXPECT_EQ(form->result(), TFatigueTestForm::AbortResult);

    form = Open(15);
    form->show();
    for (int i = 0; i < 40; ++i)
        Weigh(*form, 700.0f);
    ASSERT_TRUE(form->Widgets().ContinueBitBtn->isEnabled());
    form->Widgets().ContinueBitBtn->click();
    for (int i = 0; i < 70 && !form->SeriesDisplay(); ++i)
        form->ProgBarTimer->Fire();
    ASSERT_TRUE(form->SeriesDisplay());
    Responder().Answer(MessageButton::No);
    form->close();
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{TFatigueTestForm::DiscardSeriesQuestion});
    EXPECT_TRUE(form->isVisible());
    Responder().Answer(MessageButton::Yes);
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), TFatigueTestForm::AbortResult);
    EXPECT_TRUE(host.calls.empty());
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
    const charting::Chart& chart = form->Widgets().PosturogramChart->Model();
    EXPECT_EQ(chart.BottomAxis().Minimum(), -220);
    EXPECT_EQ(chart.BottomAxis().Maximum(), 220);
    EXPECT_EQ(chart.LeftAxis().Minimum(), -170);
    EXPECT_EQ(chart.LeftAxis().Maximum(), 220);
    EXPECT_TRUE(form->SeriesPlatformArea->Visible());
    EXPECT_EQ(form->SeriesPlatformArea->X0(), -200);
    EXPECT_EQ(form->SeriesPlatformArea->Y0(), -150);
    EXPECT_EQ(form->SeriesPlatformArea->X1(), 200);
    EXPECT_EQ(form->SeriesPlatformArea->Y1(), 200);
    // Three sensors: the inverted triangle, wherever the sensors sit.
    EXPECT_EQ(form->SeriesPlatformArea->GetStyle(), charting::ShapeSeries::Style::InvertedTriangle);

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

class FatigueLockStepTest : public LockStepTest {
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
        while (!form.Widgets().ContinueBitBtn->isEnabled() && updates < 200) {
            Tick(form);
            ++updates;
        }
        ASSERT_TRUE(form.Widgets().ContinueBitBtn->isEnabled());
        // The stable count, with the empty slot of the first full update.
        EXPECT_EQ(updates, 40);
        // The user presses Begin a little later, as the sway passes the body weight (the
        // weight taken then is the one the countermovement is judged by).
        while (updates < 125) {
            Tick(form);
            ++updates;
            ASSERT_TRUE(form.Widgets().ContinueBitBtn->isEnabled()) << updates;
        }
        form.Widgets().ContinueBitBtn->click();
        EXPECT_FALSE(form.Widgets().ContinueBitBtn->isEnabled());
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
        while (!form.Widgets().SaveBitBtn->isEnabled() &&
               std::chrono::steady_clock::now() < deadline) {
            time.Advance(std::chrono::milliseconds(CKyvFatigueTestCtrl::TickMs));
            platform->Pump();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }

    int steps = 0;
    int countdownTicks = 0;
    int weightSum = 0;
};

class FatigueLockStep : public FatigueLockStepTest, public testing::WithParamInterface<bool> {};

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
    EXPECT_EQ(form->Widgets().TestProgBar->maximum(), Seconds);
    // Half-way: several curves, the posturogram, the clock.
    for (int i = 0; i < 700; ++i)
        Tick(*form);
    EXPECT_EQ(form->Widgets().TimeLabel->text().toStdString(), "00:07");
    EXPECT_EQ(form->Widgets().TestProgBar->value(), 7);
    EXPECT_GT(form->ForceCurveCount(), 3);
    form->Widgets().TestChart->Refresh();
    form->Widgets().PosturogramChart->Refresh();
    const QImage during = form->grab().toImage();
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR"); folder && GetParam()) {
        EXPECT_TRUE(during.save(QDir(folder).filePath("fatigue-window-during.png")));
    }
    RunSeries(*form, Seconds);
    ASSERT_TRUE(form->Widgets().SaveBitBtn->isEnabled());
    EXPECT_EQ(form->Widgets().TimeLabel->text().toStdString(), "00:15");

    const auto& truth = hops.Truth();
    EXPECT_EQ(form->Controller().JumpCount(), int(truth.size()));
    EXPECT_EQ(form->Widgets().JumpLabel->text().toStdString(), std::to_string(truth.size()));
    double contact = 0;
    for (const auto& jump : truth)
        contact += jump.takeOffTime - jump.contactStart;
    const double meanMs = contact / double(truth.size()) * 1000;
    EXPECT_NEAR(double(form->Controller().AverageContactTime()), meanMs, 10.0);
    EXPECT_EQ(form->Widgets().AvgContactTimeLabel->text().toStdString(),
              std::to_string(form->Controller().AverageContactTime()) + " ms");
    // One curve from the start and one per landing; the force axis grew with the peaks.
    EXPECT_EQ(form->ForceCurveCount(), int(form->Controller().LandingTimes().size()) + 1);
    EXPECT_GT(form->Widgets().TestChart->Model().LeftAxis().Maximum(), 5000 - 1);
    // A point for every tick on the ground.
    EXPECT_GT(form->SeriesPosturogram->Count(), 500);
    form->Widgets().TestChart->Refresh();
    form->Widgets().PosturogramChart->Refresh();
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR"); folder && GetParam()) {
        EXPECT_TRUE(form->grab().toImage().save(QDir(folder).filePath("fatigue-window-after.png")));
    }

    auto save = [] {
        WhenShown<TSaveTestForm>([](TSaveTestForm& dialog) {
            EXPECT_EQ(dialog.Widgets().InfoMemo->toPlainText().toStdString(), "Test duration 15s");
            dialog.Widgets().TestNameEdit->setText("Hops");
            dialog.Widgets().SaveTestBitBtn->click();
        });
    };
    // A test that could not be stored is said to be so; the window keeps everything for
    // another try and the main window is not asked to analyse it.
    SqlStatement::InjectFault(SqlStatement::Fault::Step, "INSERT INTO ForceTestPerformances");
    Responder().Answer(MessageButton::Ok);
    save();
    form->Widgets().SaveBitBtn->click();
    SqlStatement::ClearFaults();
    // One box: what failed, and the database's reason under it.
    ASSERT_EQ(Responder().Shown().size(), 1u);
    const std::string said = Responder().Shown()[0].text;
    EXPECT_EQ(said.substr(0, 30), "The test could not be saved.\n\n") << said;
    EXPECT_GT(said.size(), 30u) << said;
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Widgets().SaveBitBtn->isEnabled());
    EXPECT_TRUE(host.calls.empty());
    {
        auto fresh = file.Manager();
        EXPECT_EQ(fresh->FirstTest(fresh->FirstGroup()->FirstPerson()), nullptr);
    }

    save();
    form->Widgets().SaveBitBtn->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].type, TestKind::Fatigue);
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
    EXPECT_EQ(saved->Kind(), TestKind::Fatigue);
    EXPECT_EQ(saved->PersonWeight(), weightSum / 10);
    EXPECT_EQ(saved->Performances().size(), landings);
    EXPECT_EQ(saved->Coordinates(), coordinates);
}

INSTANTIATE_TEST_SUITE_P(Hops, FatigueLockStep, testing::Bool(), [](const auto& tested) {
    return tested.param ? "Fatiguing" : "Constant";
});

// During the series the force curves and the posturogram are drawn from a picture of what
// stayed as it was: both charts look exactly as the same charts painted whole, while their
// plots hold only the curve and the path that grew.
TEST_F(FatigueLockStepTest, TheLiveChartsLookAsPaintedWholeAndDrawOnlyWhatGrew) {
    simulator::PersonModel::HopSeries series;
    series.duration = 11;
    const simulator::Movement hops = platform->Person().Hops(series, 1.0);
    platform->QueueMovement(platform->Person().Standing());
    platform->QueueMovement(hops);
    auto form = Open(Seconds);
    ASSERT_NO_FATAL_FAILURE(WeighAndCountDown(*form));
    for (int i = 0; i < 900; ++i) {
        Tick(*form);
        if (i % 3 == 2) {
            form->Widgets().TestChart->Refresh();
            form->Widgets().PosturogramChart->Refresh();
        }
    }
    ASSERT_GT(form->ForceCurveCount(), 5);
    ASSERT_GT(form->SeriesPosturogram->Count(), 300);
    EXPECT_LE(form->Widgets().TestChart->Plot()->plottableCount(), 3);
    EXPECT_LE(form->Widgets().PosturogramChart->Plot()->plottableCount(), 4);
    for (charting::ChartWidget* chart :
         {form->Widgets().TestChart, form->Widgets().PosturogramChart}) {
        chart->Refresh();
        const QImage live = chart->grab().toImage();
        // The same chart drawn whole.
        chart->SetLive(false);
        chart->Refresh();
        const QImage whole = chart->grab().toImage();
        int differing = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (live.pixel(x, y) != whole.pixel(x, y))
                    ++differing;
        EXPECT_EQ(differing, 0);
    }
    // Drawn whole, the force chart holds a plottable per curve.
    EXPECT_GT(form->Widgets().TestChart->Plot()->plottableCount(), 5);
}

class FatigueNoJumps : public FatigueLockStepTest {
protected:
    // The platform loses its link and starts anew; what it measures next: the empty plate,
    // before and after the converters' offsets are set, then the person standing to be weighed.
    void RestartThePlatformForANewZero() {
        platform->SetUnplugged(true);
        platform->SetUnplugged(false);
        platform->QueueMovement(simulator::PersonModel::Unloaded());
        platform->QueueMovement(simulator::PersonModel::Unloaded());
        platform->QueueMovement(platform->Person().Standing());
        platform->QueueMovement(platform->Person().Standing());
    }
    // After a lost link: the person weighed anew on the new zero values (the true body weight)
    // and a whole countdown, the platform sampled at each of the controller's ticks.
    void WeighAnewAndCountDown(TFatigueTestForm& form) {
        auto sample = [&] {
            Step();
            form.Controller().Timer()->Fire();
        };
        for (int i = 0; i < 200 && !form.Widgets().ContinueBitBtn->isEnabled(); ++i)
            sample();
        ASSERT_TRUE(form.Widgets().ContinueBitBtn->isEnabled());
        form.Widgets().ContinueBitBtn->click();
        EXPECT_NEAR(form.WeightSumAtBegin() / 10, Mass * 9.81, 2.0);
        for (int tick = 1; tick <= 70; ++tick) {
            for (int i = 0; i < 10; ++i)
                sample();
            ASSERT_FALSE(form.SeriesDisplay()) << tick;
            if (tick == 70) {
                TimeDriver driver(time, platform);
                form.ProgBarTimer->Fire();
            } else {
                form.ProgBarTimer->Fire();
            }
        }
    }
};

TEST_F(FatigueNoJumps, ASeriesWithoutALandingIsNotSaved) {
    platform->QueueMovement(platform->Person().Standing());
    platform->QueueMovement(platform->Person().Standing());
    auto form = Open(2);
    ASSERT_NO_FATAL_FAILURE(WeighAndCountDown(*form));
    RunSeries(*form, 2);
    ASSERT_TRUE(form->Widgets().SaveBitBtn->isEnabled());
    EXPECT_EQ(form->Controller().JumpCount(), 0);
    Responder().Answer(MessageButton::Ok);
    form->Widgets().SaveBitBtn->click();
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{"No jumps made! Nothing to save."});
    EXPECT_FALSE(form->isVisible());
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_TRUE(host.calls.empty());
    auto fresh = file.Manager();
    EXPECT_EQ(fresh->FirstTest(fresh->FirstGroup()->FirstPerson()), nullptr);
}

// The ticks may miss the series' last milliseconds (a busy event loop): the clock and the bar
// still end at the series' length when the acquisition ends.
TEST_F(FatigueNoJumps, TheClockAndTheBarEndAtTheSeriesLength) {
    platform->QueueMovement(platform->Person().Standing());
    platform->QueueMovement(platform->Person().Standing());
    auto form = Open(2);
    ASSERT_NO_FATAL_FAILURE(WeighAndCountDown(*form));
    for (int i = 0; i < 195; ++i)
        Tick(*form);
    EXPECT_EQ(form->Widgets().TimeLabel->text().toStdString(), "00:01");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!form->Widgets().SaveBitBtn->isEnabled() &&
           std::chrono::steady_clock::now() < deadline) {
        time.Advance(std::chrono::milliseconds(CKyvFatigueTestCtrl::TickMs));
        platform->Pump();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    ASSERT_TRUE(form->Widgets().SaveBitBtn->isEnabled());
    EXPECT_EQ(form->Widgets().TimeLabel->text().toStdString(), "00:02");
    EXPECT_EQ(form->Widgets().TestProgBar->maximum(), 2);
    EXPECT_EQ(form->Widgets().TestProgBar->value(), 2);
}

// A series that cannot start gives Begin back with the countdown spent: the next Begin starts
// the series at the following tick, without a second countdown.
TEST_F(FatigueNoJumps, ASeriesThatCannotStartIsStartedByTheNextBegin) {
    platform->QueueMovement(platform->Person().Standing());
    platform->QueueMovement(platform->Person().Standing());
    auto form = Open(2);
    while (!form->Widgets().ContinueBitBtn->isEnabled() && steps < 200)
        Tick(*form);
    ASSERT_TRUE(form->Widgets().ContinueBitBtn->isEnabled());
    form->Widgets().ContinueBitBtn->click();
    while (form->CountdownTicks() < 69 && steps < 2000)
        Tick(*form);
    ASSERT_EQ(form->CountdownTicks(), 69);
    platform->ChangeFaults([](simulator::Faults& faults) {
        simulator::ReplyFault refused;
        refused.kind = simulator::ReplyFault::Kind::Nak;
        refused.code = 0x04; // the start of the series
        faults.replies.push_back(refused);
    });
    while (form->CountdownTicks() < 70 && steps < 2000)
        Tick(*form);
    EXPECT_TRUE(form->Widgets().ContinueBitBtn->isEnabled());
    EXPECT_FALSE(form->ProgBarTimer->Enabled());
    EXPECT_FALSE(form->Controller().Timer()->Enabled());
    EXPECT_TRUE(Responder().Shown().empty());

    form->Widgets().ContinueBitBtn->click();
    EXPECT_FALSE(form->Widgets().ContinueBitBtn->isEnabled());
    {
        TimeDriver driver(time, platform);
        form->ProgBarTimer->Fire();
    }
    EXPECT_EQ(form->CountdownTicks(), 71);
    EXPECT_FALSE(form->ProgBarTimer->Enabled());
    EXPECT_TRUE(form->SeriesDisplay());
    EXPECT_FALSE(form->Controller().Weighing());
    EXPECT_TRUE(form->Controller().Timer()->Enabled());
    RunSeries(*form, 2);
    EXPECT_TRUE(form->Widgets().SaveBitBtn->isEnabled());
}

// A platform that lost its link and started anew while the person was weighed: at the end of
// the countdown the window says so, measures the zero points again on the empty plate and
// weighs once more; no series starts on the old zero values, and the next Begin starts it.
TEST_F(FatigueNoJumps, ALinkLostBeforeTheSeriesIsToldAndTheZeroPointsAreMeasuredAgain) {
    platform->QueueMovement(platform->Person().Standing());
    auto form = Open(2);
    while (!form->Widgets().ContinueBitBtn->isEnabled() && steps < 200)
        Tick(*form);
    ASSERT_TRUE(form->Widgets().ContinueBitBtn->isEnabled());
    RestartThePlatformForANewZero();
    // The platform streams no more: the countdown runs on the window's clock alone.
    Responder().Answer(MessageButton::Ok);
    form->Widgets().ContinueBitBtn->click();
    for (int tick = 1; tick < 70; ++tick)
        form->ProgBarTimer->Fire();
    {
        TimeDriver driver(time, platform);
        form->ProgBarTimer->Fire();
    }
    EXPECT_FALSE(form->ProgBarTimer->Enabled());
    EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{TBaseTestForm::LostLinkText});
    ASSERT_FALSE(form->SeriesDisplay());
    EXPECT_TRUE(form->Controller().Weighing());
    EXPECT_TRUE(form->Controller().Timer()->Enabled());
    EXPECT_FALSE(form->Widgets().ContinueBitBtn->isEnabled());
    EXPECT_EQ(form->Widgets().TestProgBar->value(), form->Widgets().TestProgBar->maximum());

    // Weighed anew on the new zero values: the true body weight, and a whole countdown.
    ASSERT_NO_FATAL_FAILURE(WeighAnewAndCountDown(*form));
    EXPECT_TRUE(form->SeriesDisplay());
    EXPECT_FALSE(form->Controller().Weighing());
    EXPECT_EQ(Responder().Shown().size(), 1u);
    RunSeries(*form, 2);
    EXPECT_TRUE(form->Widgets().SaveBitBtn->isEnabled());
}

// A platform that lost its link and started anew as the series ended: the jumps were recorded
// before, on zero values that held. The window says so, keeps them for Save, measures the zero
// points again on the empty plate and weighs the person anew, so that the next Begin records a
// series that reads true in their place.
TEST_F(FatigueNoJumps, ASeriesAcrossALostLinkIsToldAndKept) {
    simulator::PersonModel::HopSeries hops;
    hops.duration = 4;
    platform->QueueMovement(platform->Person().Standing());
    platform->QueueMovement(platform->Person().Hops(hops, 0.5));
    auto form = Open(4);
    ASSERT_NO_FATAL_FAILURE(WeighAndCountDown(*form));
    // Every sample of the series read; its end not yet served.
    for (int i = 0; i < 410 && form->Controller().Timer()->Enabled(); ++i)
        Tick(*form);
    ASSERT_FALSE(form->Controller().Timer()->Enabled());
    const std::string jumps = form->Widgets().JumpLabel->text().toStdString();
    const int curves = form->ForceCurveCount();
    RestartThePlatformForANewZero();
    Responder().Answer(MessageButton::Ok);
    {
        TimeDriver driver(time, platform);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Responder().Shown().empty() && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{TFatigueTestForm::LostDuringSeriesText(true, true)});
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(form->Widgets().SaveBitBtn->isEnabled());
    EXPECT_FALSE(form->SeriesDisplay());
    EXPECT_TRUE(form->Controller().Weighing());
    EXPECT_FALSE(form->Widgets().ContinueBitBtn->isEnabled());
    EXPECT_EQ(form->Widgets().JumpLabel->text().toStdString(), jumps);
    EXPECT_EQ(form->ForceCurveCount(), curves);

    // Weighed anew on the new zero values: the true body weight, a whole countdown, a series
    // that takes the kept one's place.
    ASSERT_NO_FATAL_FAILURE(WeighAnewAndCountDown(*form));
    ASSERT_TRUE(form->SeriesDisplay());
    EXPECT_FALSE(form->Widgets().SaveBitBtn->isEnabled());
    EXPECT_LE(form->ForceCurveCount(), 2);
    RunSeries(*form, 4);
    EXPECT_TRUE(form->Widgets().SaveBitBtn->isEnabled());
    EXPECT_EQ(Responder().Shown().size(), 1u);
}

// A link lost (unplugged for a while) or stalled during the series: no end of the acquisition
// will ever be told. Within a second of ticks without a new sample the window says so, once;
// the jumps recorded until then are kept, with the forces of the zero values they were
// recorded under, and Save stores them; meanwhile the person is weighed anew (after new zero
// points when the platform started anew) so that Begin can repeat the series.
struct BrokenSeries {
    const char* name;
    std::function<void(simulator::SimulatedPlatform&)> breakOff;
    std::function<void(simulator::SimulatedPlatform&)> mend;
    bool zeroAgain;
};

class FatigueBrokenSeries : public FatigueNoJumps,
                            public testing::WithParamInterface<BrokenSeries> {};

TEST_P(FatigueBrokenSeries, TheJumpsRecordedUntilThenAreKeptAndTheUserIsToldOnce) {
    const BrokenSeries& c = GetParam();
    simulator::PersonModel::HopSeries hops;
    hops.duration = 6;
    platform->QueueMovement(platform->Person().Standing());
    platform->QueueMovement(platform->Person().Hops(hops, 0.5));
    auto form = Open(6);
    ASSERT_NO_FATAL_FAILURE(WeighAndCountDown(*form));
    for (int i = 0; i < 300; ++i)
        Tick(*form);
    const size_t landings = form->Controller().LandingTimes().size();
    ASSERT_GE(landings, 2u);
    const std::string jumps = form->Widgets().JumpLabel->text().toStdString();
    const std::string clock = form->Widgets().TimeLabel->text().toStdString();
    c.breakOff(*platform);
    Responder().Answer(MessageButton::Ok);
    int ticks = 0;
    {
        // The zero measurement and the new weighing that follow wait for the platform.
        TimeDriver driver(time, platform);
        for (; ticks < 300 && Responder().Shown().empty(); ++ticks) {
            if (ticks == 50) {
                c.mend(*platform);
                if (c.zeroAgain) {
                    platform->QueueMovement(simulator::PersonModel::Unloaded());
                    platform->QueueMovement(simulator::PersonModel::Unloaded());
                }
                platform->QueueMovement(platform->Person().Standing());
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            form->Controller().Timer()->Fire();
        }
    }
    // Noticed within a second or two of the series' clock.
    EXPECT_LE(ticks, CKyvFatigueTestCtrl::StallTicks + 5);
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{TFatigueTestForm::LostDuringSeriesText(true, c.zeroAgain)});
    EXPECT_TRUE(form->Widgets().SaveBitBtn->isEnabled());
    EXPECT_FALSE(form->SeriesDisplay());
    EXPECT_TRUE(form->Controller().Weighing());
    EXPECT_TRUE(form->Controller().Timer()->Enabled());
    EXPECT_FALSE(form->Widgets().ContinueBitBtn->isEnabled());
    // What was shown of the series stays on show.
    EXPECT_EQ(form->Widgets().JumpLabel->text().toStdString(), jumps);
    EXPECT_EQ(form->Widgets().TimeLabel->text().toStdString(), clock);
    EXPECT_EQ(form->ForceCurveCount(), int(landings) + 1);

    // The kept jumps are saved: one recording per landing before the break, each a ground
    // contact and a flight, weighed as at the series' Begin.
    WhenShown<TSaveTestForm>([](TSaveTestForm& dialog) {
        dialog.Widgets().TestNameEdit->setText("Broken off");
        dialog.Widgets().SaveTestBitBtn->click();
    });
    form->Widgets().SaveBitBtn->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].personWeight, weightSum / 10);
    auto fresh = file.Manager();
    CKyvFTest* saved = fresh->FirstTest(fresh->FirstGroup()->FirstPerson());
    ASSERT_NE(saved, nullptr);
    fresh->LoadTestPerformances(*saved);
    ASSERT_GE(saved->Performances().size(), landings - 1);
    ASSERT_LE(saved->Performances().size(), landings);
    for (const CKyvFTestPerformance& jump : saved->Performances()) {
        const auto& data = jump.Data();
        ASSERT_FALSE(data.empty());
        const long flight = std::count_if(data.begin(), data.end(), [](float f) { return f < 20; });
        EXPECT_GT(flight, 100);
        EXPECT_GT(*std::max_element(data.begin(), data.end()), 1.5 * Mass * 9.81);
    }
    // The first begins with the person standing: the body weight, as the zero values of the
    // series read it.
    EXPECT_NEAR(double(saved->Performances()[0].Data().front()), Mass * 9.81, 30.0);
    EXPECT_EQ(Responder().Shown().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FatigueBrokenSeries,
    testing::Values(
        BrokenSeries{"Unplugged", [](simulator::SimulatedPlatform& p) { p.SetUnplugged(true); },
                     [](simulator::SimulatedPlatform& p) { p.SetUnplugged(false); }, true},
        BrokenSeries{"Stalled",
                     [](simulator::SimulatedPlatform& p) {
                         p.ChangeFaults([](simulator::Faults& f) { f.stallAfterBlocks = 0u; });
                     },
                     [](simulator::SimulatedPlatform&) {}, false}),
    [](const testing::TestParamInfo<BrokenSeries>& tested) { return tested.param.name; });

// The weighing acquisition is bounded to 120 s: after that the display keeps the last sample
// the connection holds, and Begin still counts down and starts the series.
TEST_F(FatigueNoJumps, TheWeighingEndsAfter120Seconds) {
    platform->QueueMovement(platform->Person().Standing());
    platform->QueueMovement(platform->Person().Standing());
    auto form = Open(2);
    while (!form->Widgets().ContinueBitBtn->isEnabled() && steps < 200)
        Tick(*form);
    ASSERT_TRUE(form->Widgets().ContinueBitBtn->isEnabled());
    HDConnectionData& data = PlatformConnection().Data;
    int32_t last = -1;
    std::array<uint16_t, HDConnectionData::MaxChannels> values{};
    // Two minutes on the platform's clock, a second at a time, until the connection has ended
    // the acquisition and the plate streams no more.
    for (int seconds = 0; seconds < 130 && platform->Mode() != simulator::DeviceMode::Idle;
         seconds += 5) {
        time.Advance(std::chrono::seconds(5));
        platform->Pump();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (platform->QueuedBytes() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_EQ(platform->Mode(), simulator::DeviceMode::Idle);
    ASSERT_TRUE(data.GetLatestSample(last, values));
    EXPECT_GE(last, 119000);
    EXPECT_LE(last, 121000);
    // The ring of the last ten totals fills with the last sample.
    for (int i = 0; i < 10; ++i)
        form->Controller().Timer()->Fire();
    const std::string shown = form->Widgets().PWeightLabel->text().toStdString();
    const int sum = form->RingSum();
    // Nothing moves any more.
    for (int i = 0; i < 50; ++i) {
        time.Advance(std::chrono::milliseconds(CKyvFatigueTestCtrl::TickMs));
        platform->Pump();
        form->Controller().Timer()->Fire();
    }
    int32_t after = -1;
    ASSERT_TRUE(data.GetLatestSample(after, values));
    EXPECT_EQ(after, last);
    EXPECT_EQ(form->Widgets().PWeightLabel->text().toStdString(), shown);
    EXPECT_EQ(form->RingSum(), sum);
    ASSERT_TRUE(form->Widgets().ContinueBitBtn->isEnabled());

    form->Widgets().ContinueBitBtn->click();
    for (int tick = 1; tick <= 70; ++tick) {
        for (int i = 0; i < 10; ++i)
            form->Controller().Timer()->Fire();
        if (tick == 70) {
            TimeDriver driver(time, platform);
            form->ProgBarTimer->Fire();
        } else {
            form->ProgBarTimer->Fire();
        }
    }
    ASSERT_TRUE(form->SeriesDisplay());
    EXPECT_FALSE(form->Controller().Weighing());
    RunSeries(*form, 2);
    EXPECT_TRUE(form->Widgets().SaveBitBtn->isEnabled());
}

} // namespace
