#include "SimulatorFixture.h"

#include "simulator/PersonModel.h"

namespace {

using namespace simulator_testing;
using Kind = simulator::Movement::Kind;
using simulator::PersonModel;
using Purpose = simulator::Director::Purpose;

// The default behaviour, driven through the wire as the program drives it.
class DirectorTest : public SimulatorFixture {
protected:
    void Zero() {
        Write({0x7F, 0x0A, 0xFE});
        Advance(1s);
        ASSERT_EQ(ReadAll(), (Bytes{0x7F, 0x0A, 0xFE}));
    }
    // Records for `length` and stops; returns what the recording got.
    simulator::Movement Record(std::chrono::milliseconds length, uint16_t rate = 1200,
                               uint8_t mode = 0) {
        EXPECT_EQ(StartStreaming(rate, 15, mode), (Bytes{0x7F, 0x04, 0xFE}));
        const simulator::Movement got = platform->CurrentMovement();
        Advance(length);
        Write({0x7F, 0x05, 0xFE});
        Advance(120ms); // the block in progress is finished first: 100 ms at 100 per second
        ReadAll();
        EXPECT_EQ(platform->Mode(), simulator::DeviceMode::Idle);
        return got;
    }
};

TEST_F(DirectorTest, JumpTestGetsUnloadedPlateThenWeighingThenTheChosenJump) {
    Zero();
    EXPECT_EQ(Record(2000ms).GetKind(), Kind::Unloaded);
    EXPECT_EQ(Record(4000ms).GetKind(), Kind::Standing);
    const auto jump = Record(5000ms);
    ASSERT_EQ(jump.GetKind(), Kind::CounterMovementJump);
    EXPECT_NEAR(jump.Truth().front().heightByTakeOffVelocity, 0.30, 1e-9);
    EXPECT_NEAR(jump.Force(0.5), platform->PersonMass() * PersonModel::Gravity, 3);
    EXPECT_EQ(Record(5000ms).GetKind(), Kind::CounterMovementJump); // the next jump
}

TEST_F(DirectorTest, ChosenJumpAndMassAreUsed) {
    platform->SetPersonMass(92);
    platform->SetChosenJump({Kind::DropJump, 0.25, 0.40});
    Zero();
    Record(2000ms);
    Record(4000ms);
    const auto drop = Record(5000ms);
    ASSERT_EQ(drop.GetKind(), Kind::DropJump);
    EXPECT_NEAR(drop.Truth().front().heightByFlightTime, 0.25, 1e-9);
    EXPECT_NEAR(drop.Force(5), 92 * PersonModel::Gravity, 3);
}

// The program's drop test: the person drops from the test's drop height whatever jump and box
// height were chosen, with the chosen take-off velocity; a new course forgets the height.
TEST_F(DirectorTest, ADropTestsHeightOverridesTheChosenJump) {
    platform->SetChosenJump({Kind::CounterMovementJump, 0.25, 0.30});
    platform->SetTestDropHeight(0.55);
    EXPECT_DOUBLE_EQ(platform->TestDropHeight(), 0.55);
    Zero();
    Record(2000ms);
    Record(4000ms);
    const auto drop = Record(5000ms);
    ASSERT_EQ(drop.GetKind(), Kind::DropJump);
    const PersonModel person = platform->Person();
    const auto expected = person.DropJump(0.55, PersonModel::VelocityForHeight(0.25));
    ASSERT_EQ(drop.Truth().size(), 1u);
    EXPECT_NEAR(drop.Truth()[0].takeOffVelocity, PersonModel::VelocityForHeight(0.25), 1e-9);
    EXPECT_NEAR(drop.Truth()[0].peakForce, expected.Truth()[0].peakForce, 1e-9);
    for (double t = 1.4; t < 2.2; t += 0.01)
        EXPECT_NEAR(drop.Force(t), expected.Force(t), 1e-9) << t;

    platform->SetCourse({});
    EXPECT_EQ(platform->TestDropHeight(), 0);
    EXPECT_EQ(Record(5000ms).GetKind(), Kind::CounterMovementJump);
}

// The fatigue test weighs until the user has pressed Begin and a countdown has run: its hops
// follow a long weighing.
TEST_F(DirectorTest, AFatigueTestsLongWeighingIsFollowedByHops) {
    simulator::Director::Course fatigue;
    fatigue.fatigue = true;
    platform->SetCourse(fatigue);
    Zero();
    Record(2000ms);
    EXPECT_EQ(Record(12000ms).GetKind(), Kind::Standing);
    const auto hops = Record(30000ms);
    ASSERT_EQ(hops.GetKind(), Kind::Hops);
    EXPECT_GT(hops.Truth().size(), 30u);
}

// Outside a fatigue test a long recording is no fatigue weighing: what follows it does not
// hinge on its length.
TEST_F(DirectorTest, ALongRecordingOutsideAFatigueTestIsNotFollowedByHops) {
    Zero();
    Record(2000ms);
    EXPECT_EQ(Record(12000ms).GetKind(), Kind::Standing);
    EXPECT_EQ(Record(5000ms).GetKind(), Kind::CounterMovementJump);
}

TEST_F(DirectorTest, WhatIsALongWeighingFollowsTheSpeedFactor) {
    simulator::Director::Course fatigue;
    fatigue.fatigue = true;
    platform->SetCourse(fatigue);
    // The test's time is real time: each millisecond is ten of the platform's.
    platform->SetSpeedFactor(10);
    Zero();
    Record(200ms);
    Record(1200ms); // 12 s of simulated time: a 4 s weighing with a late stop
    EXPECT_EQ(Record(500ms).GetKind(), Kind::CounterMovementJump);
    Zero();
    Record(200ms);
    Record(7000ms); // 7 s of the user's time
    EXPECT_EQ(Record(500ms).GetKind(), Kind::Hops);
}

// The general data acquisition: every acquisition at the jump rate gets the chosen jump, however
// long it and the ones before it were.
TEST_F(DirectorTest, FreeAcquisitionsEachGetTheChosenJump) {
    simulator::Director::Course acquisitions;
    acquisitions.acquisition = true;
    platform->SetCourse(acquisitions);
    platform->SetChosenJump({Kind::SquatJump, 0.25, 0.30});
    for (const auto length : {12000ms, 3000ms, 20000ms, 5000ms})
        EXPECT_EQ(Record(length).GetKind(), Kind::SquatJump) << length.count();
    EXPECT_EQ(Record(3000ms, 500).GetKind(), Kind::Standing);
}

TEST_F(DirectorTest, CalibrationSequencePutsTheWeightOnEachSensorInTurn) {
    platform->SetCalibrationGrams(10000);
    Zero();
    EXPECT_EQ(Record(2000ms, 100, 8).GetKind(), Kind::Unloaded);
    for (int sensor = 0; sensor < 4; ++sensor) {
        const auto m = Record(2000ms, 100, 8);
        ASSERT_EQ(m.GetKind(), Kind::CalibrationWeight);
        EXPECT_EQ(m.LoadedSensor(), sensor);
        EXPECT_DOUBLE_EQ(m.Force(1), 10000 * 0.001 * 9.8);
    }
    EXPECT_EQ(Record(2000ms, 100, 8).GetKind(), Kind::Unloaded); // the zero values
}

// Each test course after the zero window, with the settings the wire cannot show.
struct CourseCase {
    const char* name;
    simulator::Director::Course course;
    Kind chosen;
    // The durations the program asks for, in order (4 s a weighing, 5 s a jump) and what each
    // recording must get; two test windows of one person, each after its zero window.
    std::vector<std::vector<std::pair<std::chrono::milliseconds, Kind>>> windows;
};

class DirectorCourseTest : public DirectorTest, public testing::WithParamInterface<CourseCase> {};

TEST_P(DirectorCourseTest, EachRecordingGetsWhatTheProgramAsksFor) {
    const CourseCase& c = GetParam();
    platform->SetCourse(c.course);
    platform->SetChosenJump({c.chosen, 0.30, 0.30});
    for (size_t w = 0; w < c.windows.size(); ++w) {
        Zero();
        EXPECT_EQ(Record(2000ms).GetKind(), Kind::Unloaded);
        for (size_t r = 0; r < c.windows[w].size(); ++r)
            EXPECT_EQ(Record(c.windows[w][r].first).GetKind(), c.windows[w][r].second)
                << "window " << w << ", recording " << r;
    }
}

constexpr auto W = 4000ms;
constexpr auto J = 5000ms;
INSTANTIATE_TEST_SUITE_P(
    Courses, DirectorCourseTest,
    testing::Values(
        CourseCase{
            "WeighOnceThenJumps",
            {},
            Kind::CounterMovementJump,
            {{{W, Kind::Standing}, {J, Kind::CounterMovementJump}, {J, Kind::CounterMovementJump}},
             {{W, Kind::Standing}, {J, Kind::CounterMovementJump}}}},
        CourseCase{"UseWeightCheck",
                   {true, false, false},
                   Kind::SquatJump,
                   {{{W, Kind::Standing},
                     {J, Kind::SquatJump},
                     {W, Kind::Standing},
                     {J, Kind::SquatJump},
                     {W, Kind::Standing},
                     {J, Kind::SquatJump}}}},
        CourseCase{"RememberWeight",
                   {false, true, false},
                   Kind::CounterMovementJump,
                   {{{W, Kind::Standing}, {J, Kind::CounterMovementJump}},
                    {{J, Kind::CounterMovementJump}, {J, Kind::CounterMovementJump}}}},
        CourseCase{"RememberWeightWithWeightCheck",
                   {true, true, false},
                   Kind::CounterMovementJump,
                   {{{W, Kind::Standing}, {J, Kind::CounterMovementJump}},
                    {{J, Kind::CounterMovementJump},
                     {W, Kind::Standing},
                     {J, Kind::CounterMovementJump}}}},
        CourseCase{"Elasticity",
                   {false, false, true},
                   Kind::CounterMovementJump,
                   {{{W, Kind::Standing}, {J, Kind::CounterMovementJump}, {J, Kind::SquatJump}}}},
        CourseCase{"ElasticityWithWeightCheck",
                   {true, false, true},
                   Kind::DropJump,
                   {{{W, Kind::Standing},
                     {J, Kind::CounterMovementJump},
                     {W, Kind::Standing},
                     {J, Kind::SquatJump}},
                    {{W, Kind::Standing}, {J, Kind::CounterMovementJump}}}}),
    [](const testing::TestParamInfo<CourseCase>& tested) { return tested.param.name; });

// New zero points in a weight check: the person steps off for the recording the program asks
// an empty platform for, as often as it asks, and the course goes on where it was.
TEST_F(DirectorTest, AnEmptyPlatformAskedForLeavesTheCourseInStep) {
    platform->SetCourse({true, false, false});
    Zero();
    EXPECT_EQ(Record(2000ms).GetKind(), Kind::Unloaded);
    EXPECT_EQ(Record(W).GetKind(), Kind::Standing);
    EXPECT_EQ(Record(J).GetKind(), Kind::CounterMovementJump);
    EXPECT_EQ(Record(W).GetKind(), Kind::Standing); // the weight check
    for (int asked = 0; asked < 2; ++asked) {
        platform->Announce(Purpose::Empty);
        EXPECT_EQ(Record(W).GetKind(), Kind::Unloaded) << asked;
    }
    EXPECT_EQ(Record(J).GetKind(), Kind::CounterMovementJump);
    EXPECT_EQ(Record(W).GetKind(), Kind::Standing);
    EXPECT_EQ(Record(J).GetKind(), Kind::CounterMovementJump);
}

// What the program says a recording is for wins over the course's guess (a jump done again after
// a step back, a weighing after a failed one), and the course goes on from there.
TEST_F(DirectorTest, AnnouncedRecordingsTakeThePlaceOfTheCoursesGuess) {
    platform->SetCourse({true, false, false});
    Zero();
    Record(2000ms);
    const std::pair<Purpose, Kind> steps[] = {{Purpose::Weighing, Kind::Standing},
                                              {Purpose::Weighing, Kind::Standing},
                                              {Purpose::Jump, Kind::CounterMovementJump},
                                              {Purpose::Jump, Kind::CounterMovementJump},
                                              {Purpose::Weighing, Kind::Standing}};
    for (const auto& [purpose, kind] : steps) {
        platform->Announce(purpose);
        EXPECT_EQ(Record(W).GetKind(), kind);
    }
    EXPECT_EQ(Record(J).GetKind(), Kind::CounterMovementJump); // the course again
    // Said before the zero window's recording, a weighing is one: the course begins anew.
    Zero();
    platform->Announce(Purpose::Weighing);
    EXPECT_EQ(Record(W).GetKind(), Kind::Standing);
    EXPECT_EQ(Record(J).GetKind(), Kind::CounterMovementJump);
}

// A movement queued by a test or the tool window still comes first; the announcement is used up
// by the recording it was for.
TEST_F(DirectorTest, AQueuedMovementTakesThePlaceOfTheEmptyPlatform) {
    platform->SetCourse({true, false, false});
    Zero();
    Record(2000ms);
    Record(W);
    platform->QueueMovement(platform->Person().Standing());
    platform->Announce(Purpose::Empty);
    EXPECT_EQ(platform->QueuedMovements(), 1u);
    EXPECT_EQ(Record(W).GetKind(), Kind::Standing);
    EXPECT_EQ(platform->QueuedMovements(), 0u);
    EXPECT_EQ(Record(J).GetKind(), Kind::CounterMovementJump);
}

TEST_F(DirectorTest, OtherRatesGetThePersonStanding) {
    Zero();
    Record(2000ms);
    Record(4000ms);
    EXPECT_EQ(Record(3000ms, 500).GetKind(), Kind::Standing);
}

TEST_F(DirectorTest, QueuedMovementsComeFirst) {
    const PersonModel person = platform->Person();
    platform->QueueMovement(person.SquatJump(2.0));
    platform->QueueMovement(person.SteppingOff(1.0));
    Zero();
    EXPECT_EQ(Record(2000ms).GetKind(), Kind::SquatJump);           // instead of the unloaded plate
    EXPECT_EQ(Record(2000ms).GetKind(), Kind::SteppingOff);         // instead of the weighing
    EXPECT_EQ(Record(2000ms).GetKind(), Kind::CounterMovementJump); // the default goes on
}

TEST_F(DirectorTest, RecordedForceReachesTheSensorsAsRawValues) {
    platform->SetNoise(0);
    const PersonModel person = platform->Person();
    platform->QueueMovement(person.CounterMovementJump(2.4, 0.5));
    Zero();
    StartStreaming(1200, 15);
    Advance(3s);
    const Bytes bytes = ReadAll();
    const auto m = platform->CurrentMovement();
    // Sample j of the stream is the force at j / 1200 s, spread over the sensors.
    for (size_t k = 0; k < bytes.size() / 85; k += 17) {
        for (int j = 0; j < 10; ++j) {
            double total = 0;
            for (int c = 0; c < 4; ++c) {
                const size_t p = k * 85 + 3 + 2 * size_t(j * 4 + c);
                const auto s = platform->SensorAt(c);
                total += (int(bytes[p] << 8 | bytes[p + 1]) - s.zero) * s.sensitivity;
            }
            EXPECT_NEAR(total, m.Force((k * 10 + j) / 1200.0), 0.05) << k << " " << j;
        }
    }
}

} // namespace
