#include "measurement/TestCtrl.h"
#include "ui_TZeroMeasurementForm.h"

#include "common/ProcessPlatform.h"
#include "common/ScriptedResponder.h"
#include "platform/windows/TZeroMeasurementForm.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

using classlib::MessageButton;
using simulator::ReplyFault;

constexpr double Mass = 75;
constexpr double Gravity = 9.81;
constexpr uint8_t StartCode = 0x04;
constexpr uint8_t WriteMemoryCode = 0x08;

class TestCtrlTest : public testing_support::ProcessPlatformTest {
protected:
    TestCtrlTest() : ProcessPlatformTest(11, 20) {}

    // What a test window does when it opens, after the zero window's pre-calibration.
    void Prepare() {
        platform->SetPersonMass(Mass);
        ASSERT_EQ(ctrl.Initialize(), 0);
        ASSERT_TRUE(PlatformConnection().PrecalibrateZero());
    }
    std::vector<std::string> Shown() const { return testing_support::Responder().ShownTexts(); }

    TestCtrl ctrl;
};

class SensorCountTest : public TestCtrlTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override { CreatePlatform(GetParam()); }
};

TEST_P(SensorCountTest, InitializeSetsUpJumpSamplingOnEverySensor) {
    EXPECT_EQ(ctrl.Initialize(), 0);
    EXPECT_EQ(PlatformRecord().SensorCount, GetParam());
    EXPECT_EQ(platform->Setup().rate, 1200);
    EXPECT_EQ(platform->Setup().mask, GetParam() == 4 ? 15 : 7);
}

TEST_P(SensorCountTest, WeighsA75KgPersonWithinHalfANewton) {
    Prepare();
    // A fourth sensor entry of a three-sensor platform takes no part.
    if (GetParam() == 3) {
        PlatformRecord().Sensors[3].Slope = 0.02f;
        PlatformRecord().Sensors[3].Zero = 100;
    }
    platform->QueueMovement(platform->Person().Standing());
    const float weight = ctrl.MeasureWeight();
    EXPECT_NEAR(weight, Mass * Gravity, 0.5);
    EXPECT_EQ(ctrl.Weight, weight);
    // The person is given 4 s to stand still first.
    EXPECT_EQ(sleeps, std::vector<int>{4000});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_P(SensorCountTest, TheForcesOfAJumpAreTheSimulatorsTruthSampleBySample) {
    Prepare();
    // Three sensors carry more each: a lighter person's lower jump keeps every landing within
    // their range.
    if (GetParam() == 3)
        platform->SetPersonMass(50);
    const auto person = platform->Person();
    const double height = GetParam() == 4 ? 0.30 : 0.10;
    platform->QueueMovement(person.CounterMovementJump(person.VelocityForHeight(height)));
    ctrl.ReadJump();
    ASSERT_EQ(ctrl.Forces.size(), 6000u);
    int highest = 0;
    for (int s = 0; s < GetParam(); ++s)
        for (size_t i = 0; i < 6000; ++i)
            highest = std::max<int>(highest, PlatformConnection().Data.Channels[s][i]);
    EXPECT_LT(highest, 65535);
    const simulator::Movement movement = platform->CurrentMovement();
    ASSERT_EQ(movement.GetKind(), simulator::Movement::Kind::CounterMovementJump);
    double worst = 0;
    size_t at = 0;
    for (size_t i = 0; i < ctrl.Forces.size(); ++i) {
        const double error = std::abs(ctrl.Forces[i] - movement.Force(double(i) / 1200));
        if (error > worst) {
            worst = error;
            at = i;
        }
    }
    EXPECT_LE(worst, 0.5) << "at sample " << at;
    // It is a jump: a flight near 0 N and a landing well above the body weight.
    const auto [low, high] = std::minmax_element(ctrl.Forces.begin(), ctrl.Forces.end());
    EXPECT_LT(*low, 5.0f);
    EXPECT_GT(*high, 1.5 * person.Weight());
}

INSTANTIATE_TEST_SUITE_P(TestCtrl, SensorCountTest, testing::Values(3, 4));

TEST_F(TestCtrlTest, AFailedWeighingSaysSoAndKeepsTheLastWeight) {
    Prepare();
    platform->QueueMovement(platform->Person().Standing());
    const float first = ctrl.MeasureWeight();
    ASSERT_GT(first, 700.0f);
    AddReplyFault(ReplyFault::Kind::Nak, StartCode);
    testing_support::Responder().Answer(MessageButton::Ok);
    EXPECT_EQ(ctrl.MeasureWeight(), -1.0f);
    EXPECT_EQ(ctrl.Weight, first);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Error reading data from platform device!"});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(TestCtrlTest, AFailedRecordingLeavesNoForcesAndNamesTheStatus) {
    Prepare();
    ctrl.Forces = {1.0f, 2.0f};
    AddReplyFault(ReplyFault::Kind::Nak, StartCode);
    testing_support::Responder().Answer(MessageButton::Ok);
    ctrl.ReadJump();
    EXPECT_TRUE(ctrl.Forces.empty());
    EXPECT_EQ(Shown(), std::vector<std::string>{"Error reading data from platform device!\n\n2"});
}

TEST_F(TestCtrlTest, ZeroPointsReplaceTheRecordsZerosAndLaterForcesUseThem) {
    Prepare();
    const auto memory = platform->Memory();
    // Zeros that drifted since the zero window: every force would be off by the drift.
    for (auto& sensor : PlatformRecord().Sensors)
        sensor.Zero = uint16_t(sensor.Zero + 150);
    platform->QueueMovement(simulator::PersonModel::Unloaded());
    EXPECT_EQ(ctrl.MeasureZeroPoints(float(Mass * Gravity)), 1.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(PlatformRecord().Sensors[i].Zero, platform->SensorAt(i).zero, 1) << i;
    // Only the program's copy changed.
    EXPECT_EQ(platform->Memory(), memory);
    EXPECT_EQ(FramesWithCode(WriteMemoryCode), 0);
    EXPECT_TRUE(sleeps.empty());

    platform->QueueMovement(platform->Person().Standing());
    EXPECT_NEAR(ctrl.MeasureWeight(), Mass * Gravity, 0.5);
}

TEST_F(TestCtrlTest, ZeroPointsAreNotTakenUnderThePerson) {
    Prepare();
    const CPlatformRecord before = PlatformRecord();
    platform->QueueMovement(platform->Person().Standing());
    platform->QueueMovement(simulator::PersonModel::Unloaded());
    testing_support::Responder().Answer(MessageButton::Ok);
    EXPECT_EQ(ctrl.MeasureZeroPoints(float(Mass * Gravity)), 1.0f);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Please step off the platform."});
    // Measured again once the plate was unloaded: the zeros stay where they belong.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(PlatformRecord().Sensors[i].Zero, before.Sensors[i].Zero, 1) << i;
}

// The refusal can be given up: Cancel leaves the zero values as they were.
TEST_F(TestCtrlTest, ZeroPointsUnderAPersonWhoStaysCanBeAbandoned) {
    Prepare();
    const CPlatformRecord before = PlatformRecord();
    platform->QueueMovement(platform->Person().Standing());
    platform->QueueMovement(platform->Person().Standing());
    testing_support::Responder().Answer(MessageButton::Ok);
    testing_support::Responder().Answer(MessageButton::Cancel);
    EXPECT_EQ(ctrl.MeasureZeroPoints(float(Mass * Gravity)), TestCtrl::ZeroPointsAbandoned);
    const auto& shown = testing_support::Responder().Shown();
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& message : shown) {
        EXPECT_EQ(message.text, "Please step off the platform.");
        EXPECT_EQ(message.kind, classlib::MessageKind::Confirmation);
    }
    EXPECT_TRUE(PlatformRecord() == before);
    // Two recordings, no third.
    EXPECT_EQ(FramesWithCode(StartCode), 2);
}

// A test on the simulated platform without scripting: the person jumps again after a step back
// and steps off for a weight check's new zero points, and the test goes on in step.
TEST_F(TestCtrlTest, ThePersonFollowsEachRecordingOfATest) {
    platform->SetCourse({true, false, false});
    Prepare();
    using Kind = simulator::Movement::Kind;
    ctrl.ReadData(2000); // the zero window's recording
    ASSERT_NEAR(ctrl.MeasureWeight(), Mass * Gravity, 0.5);
    ctrl.ReadJump();
    ASSERT_EQ(platform->CurrentMovement().GetKind(), Kind::CounterMovementJump);
    // Back, and the jump once more where the course had a weight check next.
    ctrl.ReadJump();
    EXPECT_EQ(platform->CurrentMovement().GetKind(), Kind::CounterMovementJump);
    ASSERT_NEAR(ctrl.MeasureWeight(), Mass * Gravity, 0.5);

    EXPECT_EQ(ctrl.MeasureZeroPoints(float(Mass * Gravity)), 1.0f);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(platform->CurrentMovement().GetKind(), Kind::Unloaded);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(PlatformRecord().Sensors[i].Zero, platform->SensorAt(i).zero, 1) << i;

    ctrl.ReadJump();
    EXPECT_EQ(platform->CurrentMovement().GetKind(), Kind::CounterMovementJump);
    EXPECT_NEAR(ctrl.MeasureWeight(), Mass * Gravity, 0.5);
}

TEST_F(TestCtrlTest, ZeroPointsThatCannotBeReadChangeNothing) {
    Prepare();
    const CPlatformRecord before = PlatformRecord();
    AddReplyFault(ReplyFault::Kind::Nak, StartCode);
    testing_support::Responder().Answer(MessageButton::Ok);
    EXPECT_EQ(ctrl.MeasureZeroPoints(float(Mass * Gravity)), -1.0f);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Error reading data from platform device!"});
    EXPECT_TRUE(PlatformRecord() == before);
}

// The road of a test: the zero window writes fresh zeros into the platform, the test window
// reads them and weighs against them.
TEST_F(TestCtrlTest, AfterTheZeroWindowTheNextWindowWeighsAgainstTheNewZeros) {
    platform->SetPersonMass(Mass);
    ASSERT_TRUE(InitializePlatform());
    CPlatformRecord stale = PlatformRecord();
    for (auto& sensor : stale.Sensors)
        sensor.Zero = uint16_t(sensor.Zero - 400);
    ASSERT_TRUE(PlatformConnection().WritePlatformRecord(stale));

    TZeroMeasurementForm zero;
    QTimer::singleShot(0, &zero, [&] { zero.Widgets().OKButton->click(); });
    ASSERT_EQ(zero.ShowModal(), QDialog::Accepted);

    ASSERT_EQ(ctrl.Initialize(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(PlatformRecord().Sensors[i].Zero, platform->SensorAt(i).zero, 1) << i;
    platform->QueueMovement(platform->Person().Standing());
    EXPECT_NEAR(ctrl.MeasureWeight(), Mass * Gravity, 0.5);
}

} // namespace
