/*
 * Checks that FollowJumpTest gives a simulated platform the jump kind and the weight settings that
 * fit a test window, a person and the current Settings. A FollowCase row supplies the inputs and
 * the jump and course expected back; the test applies the row, calls FollowJumpTest and reads the
 * platform's state. Settings and remembered weights are shared by the whole process: the fixture
 * puts the settings back, and separate person IDs keep the weights of one row out of the next.
 */
#include "shell/ShowJumpTestWindow.h"

#include "data/CKyvPerson.h"
#include "data/Settings.h"
#include "measurement/CKyvWeightCtrl.h"
#include "measurement/TTestForm.h"
#include "simulator/SimulatedPlatform.h"

#include <gtest/gtest.h>

namespace {

using simulator::Movement;

// The rows below fill the fields by position: inputs up to weightKnown, then the expected results.
// Neighbouring bools that change places still compile, so keep the order.
struct FollowCase {
    const char* name;
    int personId;
    JumpWindowKind kind;
    bool weightCheck;
    bool rememberWeight;
    bool weightKnown;
    Movement::Kind jump;
    bool courseWeightCheck;
    bool courseRemembers;
};

class FollowJumpTestTest : public testing::TestWithParam<FollowCase> {
protected:
    // A full copy is needed, since Settings::Instance() hands out the one shared object that the
    // test then changes.
    void SetUp() override { saved_ = Settings::Instance(); }
    void TearDown() override { Settings::Instance() = saved_; }
    Settings saved_{Settings::DefaultFile()};
};

// The simulated person follows the test window: its kind, and the settings the wire cannot carry.
TEST_P(FollowJumpTestTest, TheCourseMatchesTheTestAndItsSettings) {
    const FollowCase c = GetParam();
    Settings::Instance().SetUseWeightCheck(c.weightCheck);
    Settings::Instance().RememberWeight = c.rememberWeight;
    // Remembered weights outlive the test: every case is a person of its own.
    CKyvPerson person(nullptr);
    person.SetID(c.personId);
    if (c.weightKnown)
        CKyvWeightCtrl::Instance().StoreWeight(&person, 700.0f);

    simulator::SimulatedPlatform platform;
    // Only the height is changed before the choice goes back, so 0.42 marks it: a FollowJumpTest
    // that replaced the whole choice would lose that value.
    simulator::Director::ChosenJump chosen = platform.ChosenJump();
    chosen.height = 0.42;
    platform.SetChosenJump(chosen);
    FollowJumpTest(platform, c.kind, &person);

    EXPECT_EQ(platform.ChosenJump().kind, c.jump);
    EXPECT_DOUBLE_EQ(platform.ChosenJump().height, 0.42); // the tool window's choice stays
    EXPECT_EQ(platform.Course().weightCheck, c.courseWeightCheck);
    EXPECT_EQ(platform.Course().rememberWeight, c.courseRemembers);
    EXPECT_FALSE(platform.Course().elasticity);
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Shell, FollowJumpTestTest,
    testing::Values(FollowCase{"CounterMovement", 101, JumpWindowKind::CounterMovement, false,
                               false, false, Movement::Kind::CounterMovementJump, false, false},
                    FollowCase{"Squat", 102, JumpWindowKind::Squat, false, false, false,
                               Movement::Kind::SquatJump, false, false},
                    FollowCase{"Drop", 103, JumpWindowKind::Drop, false, false, false,
                               Movement::Kind::DropJump, false, false},
                    FollowCase{"WeightCheck", 104, JumpWindowKind::CounterMovement, true, false,
                               false, Movement::Kind::CounterMovementJump, true, false},
                    // Remembered only when this person has a weight from earlier in the run.
                    FollowCase{"RememberNothingKnown", 105, JumpWindowKind::Squat, false, true,
                               false, Movement::Kind::SquatJump, false, false},
                    FollowCase{"RememberKnown", 106, JumpWindowKind::Squat, false, true, true,
                               Movement::Kind::SquatJump, false, true},
                    FollowCase{"KnownButNotRemembered", 107, JumpWindowKind::Squat, true, false,
                               true, Movement::Kind::SquatJump, true, false}),
    [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
