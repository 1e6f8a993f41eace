#include "measurement/CKyvFatigueTestCtrl.h"

#include "FatigueTestSupport.h"
#include "common/ScriptedResponder.h"
#include "data/CKyvFTest.h"
#include "measurement/TickTimer.h"
#include "platform/CPlatformRecord.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>

namespace {

using namespace measurement_testing;
using Ctrl = CKyvFatigueTestCtrl;

CPlatformRecord ThreeSensors() {
    CPlatformRecord record;
    record.SensorCount = 3;
    const int16_t positions[3][2] = {{-200, -150}, {200, -150}, {0, 200}};
    for (int i = 0; i < 3; ++i) {
        record.Sensors[size_t(i)].X = positions[i][0];
        record.Sensors[size_t(i)].Y = positions[i][1];
        record.Sensors[size_t(i)].Slope = 0.5f;
        record.Sensors[size_t(i)].Zero = 1000;
    }
    return record;
}

TEST(FatigueForces, PerSensorForcesTotalAndCentreOfPressure) {
    const CPlatformRecord record = ThreeSensors();
    // 100 N on each sensor: 200 raw units above the zero at 0.5 N each.
    Ctrl::Forces f = Ctrl::ComputeForces({1200, 1200, 1200, 0}, 3, record);
    ASSERT_EQ(f.sensors.size(), 3u);
    for (float force : f.sensors)
        EXPECT_FLOAT_EQ(force, 100.0f);
    EXPECT_FLOAT_EQ(f.total, 300.0f);
    EXPECT_NEAR(f.x, 0.0, 1e-4);
    EXPECT_NEAR(f.y, -33.3333, 1e-3);

    // A raw value below the zero is a negative force, not a wrapped one.
    f = Ctrl::ComputeForces({990, 1000, 1000, 0}, 3, record);
    EXPECT_FLOAT_EQ(f.sensors[0], -5.0f);

    // A total of exactly 10 N gives no centre; just above it does.
    f = Ctrl::ComputeForces({1020, 1000, 1000, 0}, 3, record);
    EXPECT_FLOAT_EQ(f.total, 10.0f);
    EXPECT_EQ(f.x, 0.0f);
    EXPECT_EQ(f.y, 0.0f);
    f = Ctrl::ComputeForces({1021, 1000, 1000, 0}, 3, record);
    EXPECT_FLOAT_EQ(f.total, 10.5f);
    EXPECT_FLOAT_EQ(f.x, -200.0f);
    EXPECT_FLOAT_EQ(f.y, -150.0f);
}

struct DetectStep {
    int32_t t;
    float total;
    bool landed;
    int jumps;
    int32_t movementStart;
};

// The live detection: 10 N exactly changes nothing, 9.99 takes off, 10.01 lands; the first
// contact runs from the movement start, 3 N below the body weight, later ones from a landing.
TEST(FatigueDetection, TakeOffsLandingsAndContactTimes) {
    RecordingFatigueWindow window;
    window.weightSum = 7000; // 700 N
    Ctrl ctrl(&window, nullptr);
    const DetectStep steps[] = {
        {10, 700.0f, false, 0, 0},  //
        {20, 697.0f, false, 0, 0},  // exactly 3 N below: not yet
        {30, 696.9f, false, 0, 30}, // the countermovement begins
        {40, 500.0f, false, 0, 30}, //
        {50, 10.0f, false, 0, 30},  // 10 N is no take-off
        {60, 9.99f, false, 1, 60},  // take-off: contact 30 ms
        {70, 10.0f, false, 1, 60},  // 10 N is no landing
        {80, 10.01f, true, 1, 60},  // landing
        {90, 5.0f, false, 2, 90},   // take-off: contact 10 ms from the landing
        {100, 800.0f, true, 2, 90}, //
        {350, 0.0f, false, 3, 350}, // contact 250 ms
    };
    for (const DetectStep& s : steps) {
        EXPECT_EQ(ctrl.Detect(s.t, s.total), s.landed) << "t " << s.t;
        EXPECT_EQ(ctrl.JumpCount(), s.jumps) << "t " << s.t;
        EXPECT_EQ(ctrl.MovementStart(), s.movementStart) << "t " << s.t;
    }
    EXPECT_EQ(ctrl.ContactTimes(), (std::vector<int32_t>{30, 10, 250}));
    EXPECT_EQ(ctrl.LandingTimes(), (std::vector<int32_t>{80, 100}));
    EXPECT_EQ(ctrl.LastLandingTime(), 100);
    EXPECT_EQ(ctrl.AverageContactTime(), 96u); // 290 / 3, rounded down
}

TEST(FatigueDetection, WithoutAWeightTheFirstContactRunsFromTheStart) {
    RecordingFatigueWindow window;
    Ctrl ctrl(&window, nullptr);
    EXPECT_EQ(ctrl.AverageContactTime(), 0u);
    EXPECT_EQ(ctrl.LastLandingTime(), 0);
    EXPECT_FALSE(ctrl.Detect(10, 300.0f));
    EXPECT_FALSE(ctrl.Detect(20, 0.0f));
    EXPECT_EQ(ctrl.ContactTimes(), std::vector<int32_t>{20});

    // A first tick that is itself the take-off, below the weight: contact 0.
    RecordingFatigueWindow weighed;
    weighed.weightSum = 7000;
    Ctrl other(&weighed, nullptr);
    EXPECT_FALSE(other.Detect(40, 2.0f));
    EXPECT_EQ(other.ContactTimes(), std::vector<int32_t>{0});
}

// A series acquisition on a simulated 3-sensor platform at a raised speed, with real ticks.
class FatigueSeriesTest : public JumpWindowTest {
protected:
    void SetUp() override {
        JumpWindowTest::SetUp();
        DestroyPlatformConnection();
        CreatePlatform(3);
        platform->SetPersonMass(Mass);
        ASSERT_TRUE(InitializePlatform());
        ASSERT_TRUE(PlatformConnection().PrecalibrateZero());
        ASSERT_EQ(SetupJumpSampling(), 0);
    }
    bool WaitForSave(RecordingFatigueWindow& window, int seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!window.saveEnabled && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return window.saveEnabled;
    }
};

TEST_F(FatigueSeriesTest, ASeriesCopiesEverySampleAndBuildsOneRecordingPerLanding) {
    RecordingFatigueWindow window;
    window.weightSum = int(Mass * 9.81) * 10;
    Ctrl ctrl(&window, person);
    ctrl.Initialize(30);
    EXPECT_EQ(window.posturograms, std::vector<int>{3});
    EXPECT_FALSE(ctrl.Timer()->Enabled());
    EXPECT_EQ(ctrl.Timer()->Interval(), 10);

    simulator::PersonModel::HopSeries series;
    series.duration = 20;
    const simulator::Movement hops = platform->Person().Hops(series, 1.0);
    platform->QueueMovement(hops);
    ASSERT_TRUE(ctrl.Start(true));
    EXPECT_FALSE(ctrl.Weighing());
    EXPECT_TRUE(ctrl.Timer()->Enabled());
    ASSERT_TRUE(WaitForSave(window, 20));

    ASSERT_EQ(ctrl.Samples().size(), 3u);
    EXPECT_EQ(ctrl.SampleCount(), 36000u);
    for (const auto& sensor : ctrl.Samples())
        EXPECT_EQ(sensor.size(), 36000u);
    ASSERT_FALSE(window.updates.empty());
    EXPECT_EQ(window.updates.back().sensorCount, 3);
    EXPECT_EQ(window.updates.back().forces.size(), 3u);
    EXPECT_GT(ctrl.JumpCount(), 0);

    ASSERT_TRUE(ctrl.BuildTest());
    const CKyvFTest* test = ctrl.BuiltTest();
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->Kind(), TestKind::Fatigue);
    EXPECT_EQ(test->TypeName(), "Fatigue");
    EXPECT_EQ(test->SamplingRate(), 1200);
    const CPlatformRecord& record = PlatformRecord();
    EXPECT_EQ(
        test->Coordinates(),
        (std::vector<int32_t>{record.Sensors[0].X, record.Sensors[0].Y, record.Sensors[1].X,
                              record.Sensors[1].Y, record.Sensors[2].X, record.Sensors[2].Y}));
    size_t landings = 0;
    for (const auto& truth : hops.Truth())
        landings += truth.landingTime < 30 ? 1 : 0;
    ASSERT_EQ(test->Performances().size(), landings);
    size_t covered = 0;
    for (size_t j = 0; j < test->Performances().size(); ++j) {
        const CKyvFTestPerformance& p = test->Performances()[j];
        EXPECT_EQ(p.ExecuteNumber(), int(j));
        EXPECT_EQ(p.DataType(), RecordingUnit::Newtons);
        EXPECT_EQ(p.DataX().size(), p.Data().size());
        EXPECT_EQ(p.DataY().size(), p.Data().size());
        covered += p.Data().size();
    }
    // Each recording ends where the next landing begins.
    EXPECT_NEAR(double(covered) / 1200, hops.Truth()[landings - 1].landingTime, 2.0 / 1200);

    // Built again, a fresh test from the same samples.
    ASSERT_TRUE(ctrl.BuildTest());
    ASSERT_NE(ctrl.BuiltTest(), nullptr);
    EXPECT_EQ(ctrl.BuiltTest()->Performances().size(), landings);
    ctrl.Stop();
}

// Whatever rate the platform was left at (a general data acquisition at 500 per second, a zero
// window cancelled), the series runs at the jump sampling's rate and the stored test says the
// rate it ran at: its flight times are the simulated person's.
TEST_F(FatigueSeriesTest, ASeriesAfterAnotherRateStoresTheTrueTimes) {
    ASSERT_TRUE(PlatformConnection().SetupSampling(500, 7, 0, 0));
    RecordingFatigueWindow window;
    window.weightSum = int(Mass * 9.81) * 10;
    Ctrl ctrl(&window, person);
    ctrl.Initialize(4);
    simulator::PersonModel::HopSeries series;
    series.duration = 2.5;
    const simulator::Movement hops = platform->Person().Hops(series, 0.5);
    platform->QueueMovement(hops);
    ASSERT_TRUE(ctrl.Start(true));
    ASSERT_TRUE(WaitForSave(window, 20));
    EXPECT_EQ(window.seriesEnds, 1);
    ASSERT_TRUE(ctrl.BuildTest());
    const CKyvFTest* test = ctrl.BuiltTest();
    ASSERT_NE(test, nullptr);
    const int rate = test->SamplingRate();
    EXPECT_EQ(ctrl.SampleCount(), uint32_t(4 * rate));
    size_t landings = 0;
    for (const auto& truth : hops.Truth())
        landings += truth.landingTime < 4 ? 1 : 0;
    ASSERT_GT(landings, 2u);
    ASSERT_EQ(test->Performances().size(), landings);
    for (size_t j = 0; j < landings; ++j) {
        const auto& data = test->Performances()[j].Data();
        const long flight = std::count_if(data.begin(), data.end(), [](float f) { return f < 20; });
        EXPECT_NEAR(double(flight) / rate, hops.Truth()[j].flightTime, 2.0 / 1200) << "jump " << j;
        EXPECT_NEAR(double(data.size()) / rate,
                    hops.Truth()[j].landingTime - (j == 0 ? 0 : hops.Truth()[j - 1].landingTime),
                    2.0 / 1200)
            << "jump " << j;
    }
    ctrl.Stop();
}

// A weighing that cannot start says so and leaves Begin disabled.
TEST_F(FatigueSeriesTest, AWeighingThatCannotStartIsReportedAndBeginStaysDisabled) {
    RecordingFatigueWindow window;
    Ctrl ctrl(&window, person);
    ctrl.Initialize(15);
    AddReplyFault(simulator::ReplyFault::Kind::Nak, 0x04, 1, 2);
    testing_support::Responder().Answer(classlib::MessageButton::Ok);
    EXPECT_FALSE(ctrl.Start(false));
    EXPECT_EQ(testing_support::Responder().ShownTexts(),
              std::vector<std::string>{"Error reading data from platform device!"});
    EXPECT_FALSE(window.beginEnabled);
    EXPECT_FALSE(ctrl.Timer()->Enabled());

    // A series that cannot start gives Begin back.
    EXPECT_FALSE(ctrl.Start(true));
    EXPECT_TRUE(window.beginEnabled);
}

} // namespace
