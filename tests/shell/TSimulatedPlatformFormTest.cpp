/*
 * Checks that the choices made in the simulated platform's window reach the platform and show in
 * the data it then delivers. A test sets a widget and either reads the platform back or calls
 * Record, which samples through the connection and turns the raw channels into total forces. A
 * chosen jump is played after a weighing, so a jump is recorded as 1000 ms and then 5000 ms. The
 * timer's handler is called by hand to refresh the labels without waiting for a tick.
 */
#include "ShellFixture.h"

#include "shell/TSimulatedPlatformForm.h"
#include "simulator/PersonModel.h"
#include "ui_TSimulatedPlatformForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>
#include <QTest>

#include <numeric>

namespace {

using namespace shell_testing;
using simulator::Movement;

// The tool window drives the simulated platform behind the process-wide connection; each check
// makes a real recording through the connection and looks at the forces it holds.
class SimulatedPlatformFormTest : public ShellTest {
protected:
    // The window is built on the platform, so the base fixture's setup comes first. Recording
    // needs an initialized platform and a sampling setup; if an ASSERT fails here, googletest
    // skips the test body.
    void SetUp() override {
        ShellTest::SetUp();
        window = std::make_unique<TSimulatedPlatformForm>(platform);
        ASSERT_TRUE(InitializePlatform());
        ASSERT_EQ(SetupJumpSampling(), 0);
    }
    void TearDown() override {
        window.reset();
        ShellTest::TearDown();
    }

    // The total force of every sample of a recording of ms milliseconds.
    std::vector<double> Record(uint32_t ms) {
        HDConnectionData* data = PlatformConnection().AcquireAndWait(ms);
        // ASSERT_NE returns without a value and cannot stand in a function returning a vector, so
        // a missing recording is noted here and yields an empty list.
        EXPECT_NE(data, nullptr);
        std::vector<double> forces;
        if (!data)
            return forces;
        // SampleIndex is the index of the last sample, not a count: 1199 means 1200 samples.
        for (int32_t i = 0; i <= data->SampleIndex; ++i) {
            double f = 0;
            for (int s = 0; s < PlatformRecord().SensorCount; ++s) {
                const CPlatformSensor& sensor = PlatformRecord().Sensors[size_t(s)];
                // Both readings are made int before the subtraction, so one below the zero counts
                // as negative: 1000 with a zero of 1200 gives -200, times the slope.
                f += double(sensor.Slope) * (int(data->Channels[s][i]) - int(sensor.Zero));
            }
            forces.push_back(f);
        }
        return forces;
    }
    // Averages the first count values, or all if there are fewer. An empty list would mean a
    // division by zero, so the tests check the size first.
    static double Mean(const std::vector<double>& v, size_t count) {
        count = std::min(count, v.size());
        return std::accumulate(v.begin(), v.begin() + count, 0.0) / double(count);
    }

    std::unique_ptr<TSimulatedPlatformForm> window;
};

TEST_F(SimulatedPlatformFormTest, ShowsThePlatformsPresentChoices) {
    EXPECT_DOUBLE_EQ(window->Widgets().MassSpinEdit->value(), platform->PersonMass());
    EXPECT_EQ(window->Widgets().MovementComboBox->currentText(), "Counter movement jump");
    EXPECT_NEAR(window->Widgets().VelocitySpinEdit->value(),
                simulator::PersonModel::VelocityForHeight(platform->ChosenJump().height), 0.01);
    EXPECT_DOUBLE_EQ(window->Widgets().SpeedSpinEdit->value(), Speed);
}

TEST_F(SimulatedPlatformFormTest, ANewMassShowsInTheNextRecording) {
    window->Widgets().MassSpinEdit->setValue(92.5);

    // The person stands for the first second of a jump recording.
    const std::vector<double> forces = Record(1000);

    ASSERT_GE(forces.size(), 1000u);
    // 92.5 kg times 9.81 is 907.4 N, with 1 percent or about 9 N allowed. At 1200 samples a
    // second, 1000 samples cover 0.83 s, within the standing.
    EXPECT_NEAR(Mean(forces, 1000), 92.5 * 9.81, 92.5 * 9.81 * 0.01);
}

TEST_F(SimulatedPlatformFormTest, ANewMovementShowsInTheNextRecording) {
    window->Widgets().MovementComboBox->setCurrentIndex(1);
    window->Widgets().VelocitySpinEdit->setValue(2.0);

    // A test's course: the weighing, then the chosen jump.
    Record(1000);
    const std::vector<double> forces = Record(5000);

    const Movement movement = platform->CurrentMovement();
    EXPECT_EQ(movement.GetKind(), Movement::Kind::SquatJump);
    ASSERT_EQ(movement.Truth().size(), 1u);
    EXPECT_NEAR(movement.Truth()[0].takeOffVelocity, 2.0, 1e-9);
    // The flight, 2 v / g, is where the plate carries nothing.
    const auto airborne =
        std::count_if(forces.begin(), forces.end(), [](double f) { return f < 20; });
    // 2 x 2.0 / 9.81 is 0.408 s, or 489 samples at 1200 a second; the 6 allowed are 5 ms.
    EXPECT_NEAR(double(airborne), 2 * 2.0 / 9.81 * 1200, 6);
}

TEST_F(SimulatedPlatformFormTest, ADropJumpUsesTheBoxHeight) {
    window->Widgets().MovementComboBox->setCurrentIndex(2);
    window->Widgets().BoxHeightSpinEdit->setValue(45);
    EXPECT_TRUE(window->Widgets().BoxHeightSpinEdit->isEnabled());
    EXPECT_DOUBLE_EQ(platform->ChosenJump().boxHeight, 0.45);
    EXPECT_EQ(platform->ChosenJump().kind, Movement::Kind::DropJump);
}

TEST_F(SimulatedPlatformFormTest, AForceTableIsPlayedInTheNextRecording) {
    const std::filesystem::path table = dataHome / "table.csv";
    // 400 N up to 0.5 s, a rise to 900 N at 0.6 s, then level. The heading is not counted as a
    // point.
    WriteFile(table, "time;force\n0;400\n0.5;400\n0.6;900\n10;900\n");
    ASSERT_TRUE(window->LoadForceTable(table.string()));
    window->RefreshTimerTimer();
    EXPECT_EQ(window->Widgets().TableLabel->text(), "4 points, for the next recording");

    const std::vector<double> forces = Record(1000);

    // Once played the table waits for no further recording.
    window->RefreshTimerTimer();
    EXPECT_EQ(window->Widgets().TableLabel->text(), "4 points, played back");
    EXPECT_EQ(platform->CurrentMovement().GetKind(), Movement::Kind::ForceTable);
    ASSERT_GE(forces.size(), 1000u);
    // 400 N, then 500 N more from 0.6 s on.
    const double early = Mean(forces, 500);
    EXPECT_NEAR(early, 400, 400 * 0.02);
    // The early mean ends at 0.42 s, before the rise; sample 800 lies at 0.67 s, after it. The
    // difference cancels an offset common to both.
    EXPECT_NEAR(Mean(std::vector<double>(forces.begin() + 800, forces.end()), 200) - early, 500, 5);
}

TEST_F(SimulatedPlatformFormTest, AFileWithoutATableIsRefused) {
    const std::filesystem::path table = dataHome / "empty.csv";
    WriteFile(table, "nothing here\n");
    Responder().Answer(classlib::MessageButton::Ok);

    EXPECT_FALSE(window->LoadForceTable(table.string()));

    ASSERT_EQ(Responder().Shown().size(), 1u);
    EXPECT_EQ(Responder().Shown()[0].kind, classlib::MessageKind::Error);
}

TEST_F(SimulatedPlatformFormTest, TheFaultsReachThePlatform) {
    window->Widgets().OpenFailsCheckBox->setChecked(true);
    window->Widgets().CycleRefusedCheckBox->setChecked(true);
    window->Widgets().EepromFailsCheckBox->setChecked(true);
    window->Widgets().StallSpinEdit->setValue(40);
    window->Widgets().StallCheckBox->setChecked(true);
    // This box and the next share adcFlags: with both checked each of the four entries is 0x0A,
    // with both cleared 0.
    window->Widgets().NorefCheckBox->setChecked(true);
    window->Widgets().SopenCheckBox->setChecked(true);
    window->Widgets().SilentCheckBox->setChecked(true);
    window->Widgets().UnpluggedCheckBox->setChecked(true);

    // A copy that does not follow the boxes, so it is fetched again after they are cleared.
    simulator::Faults f = platform->CurrentFaults();
    EXPECT_EQ(f.openFails, simulator::Faults::Always);
    EXPECT_TRUE(f.cycleRefused);
    EXPECT_TRUE(f.eepromFails);
    EXPECT_EQ(f.stallAfterBlocks, std::optional<uint32_t>(40));
    EXPECT_EQ(f.adcFlags, (std::array<uint8_t, 4>{0x0A, 0x0A, 0x0A, 0x0A}));
    EXPECT_TRUE(f.silent);
    EXPECT_TRUE(f.unplugged);

    for (QCheckBox* box :
         {window->Widgets().OpenFailsCheckBox, window->Widgets().CycleRefusedCheckBox,
          window->Widgets().EepromFailsCheckBox, window->Widgets().StallCheckBox,
          window->Widgets().NorefCheckBox, window->Widgets().SopenCheckBox,
          window->Widgets().SilentCheckBox, window->Widgets().UnpluggedCheckBox})
        box->setChecked(false);
    f = platform->CurrentFaults();
    EXPECT_EQ(f.openFails, 0);
    EXPECT_FALSE(f.cycleRefused || f.eepromFails || f.silent || f.unplugged);
    // StallSpinEdit was left at 40; the check box decides whether it counts.
    EXPECT_FALSE(f.stallAfterBlocks.has_value());
    EXPECT_EQ(f.adcFlags, (std::array<uint8_t, 4>{}));
}

TEST_F(SimulatedPlatformFormTest, TheSpeedFactorReachesThePlatform) {
    window->Widgets().SpeedSpinEdit->setValue(40);
    EXPECT_DOUBLE_EQ(platform->SpeedFactor(), 40);
}

// The window writes its numbers as its spin boxes do, with the locale's decimal separator: a
// velocity typed as "2,5" in German shows its height as "31,9 cm", and the last recording's
// truth uses the comma too.
TEST_F(SimulatedPlatformFormTest, TheTextsUseTheLocalesDecimalSeparatorAsTheSpinBoxesDo) {
    // A default-constructed QLocale is the current default, kept to be restored at the end. The
    // fixture's window was built under it, so a second one is built after the change. The block
    // uses only EXPECT checks, since a failing ASSERT would return before the restoring.
    const QLocale kept;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        TSimulatedPlatformForm german(platform);
        german.Widgets().VelocitySpinEdit->setFocus();
        german.Widgets().VelocitySpinEdit->selectAll();
        QTest::keyClicks(german.Widgets().VelocitySpinEdit, "2,5");
        EXPECT_DOUBLE_EQ(german.Widgets().VelocitySpinEdit->value(), 2.5);
        // 2.5 squared over 2 x 9.81 is 0.3186 m, rounded to 31,9 cm.
        EXPECT_EQ(german.Widgets().HeightLabel->text(), "31,9 cm");
        Record(1000);
        Record(5000);
        german.RefreshTimerTimer();
        const QString recording = german.Widgets().LastRecordingLabel->text();
        EXPECT_TRUE(recording.contains("take-off 2,50 m/s")) << recording.toStdString();
        EXPECT_FALSE(recording.contains('.')) << recording.toStdString();
    }
    QLocale::setDefault(kept);
}

} // namespace
