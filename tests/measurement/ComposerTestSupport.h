/*
 * Fills a fresh database for each test from the top down: groups, then persons, then tests,
 * because each record is made from the stored pointer of the one above it. Those stored pointers
 * stay in members, so a test can name a record without searching for it.
 */
#pragma once

#include "JumpTestSupport.h"

namespace measurement_testing {

// A database with two groups: "Sprinters" with Anna Berg (two counter movement, one squat,
// one drop and one fatigue test) and Bo Kranjc (one squat test), "Throwers" with Cene Zupan
// (no tests); a recording main window.
class ComposerTest : public testing::Test {
protected:
    void SetUp() override {
        SetMainForm(&host);
        manager = file.Manager();
        CKyvGroup sprinters = dmtest::MakeGroup("Sprinters");
        CKyvGroup throwers = dmtest::MakeGroup("Throwers");
        CKyvGroup* first = manager->AddGroup(sprinters);
        CKyvGroup* second = manager->AddGroup(throwers);
        // A fatal failure here ends SetUp before a null group is used, and GoogleTest then skips
        // the test body.
        ASSERT_TRUE(first && second);
        CKyvPerson a = dmtest::MakePerson(first, "Berg", "Anna");
        CKyvPerson b = dmtest::MakePerson(first, "Kranjc", "Bo");
        CKyvPerson c = dmtest::MakePerson(second, "Zupan", "Cene");
        anna = manager->AddPerson(a);
        bo = manager->AddPerson(b);
        cene = manager->AddPerson(c);
        ASSERT_TRUE(anna && bo && cene);
        // The two counter movement tests share the whole part 45000 and differ only in the
        // fraction, .25 against .75.
        annaCounter1 = Add(anna, TestKind::CounterMovement, "CMJ morning", 45000.25);
        annaCounter2 = Add(anna, TestKind::CounterMovement, "CMJ evening", 45000.75);
        annaSquat = Add(anna, TestKind::Squat, "SJ morning", 45001);
        Add(anna, TestKind::Drop, "Drop", 45002);
        Add(anna, TestKind::Fatigue, "Fatigue", 45003);
        boSquat = Add(bo, TestKind::Squat, "Bo SJ", 45004.5);
    }
    // The host is a member of the fixture, so its registration must end before the fixture is
    // destroyed.
    void TearDown() override { SetMainForm(nullptr); }

    // ASSERT macros need a void function, so a failed add is recorded by EXPECT_NE and null is
    // returned to SetUp, which carries on.
    CKyvFTest* Add(CKyvPerson* person, TestKind type, const std::string& name, double created) {
        CKyvFTest test = dmtest::MakeJumpTest(person, type, name, 1);
        test.SetCreated(created);
        CKyvFTest* stored = manager->AddTest(test);
        EXPECT_NE(stored, nullptr);
        return stored;
    }

    dmtest::ManagerFile file;
    // Declared after file, so it is destroyed first.
    std::unique_ptr<CKyvBDataManager> manager;
    RecordingHost host;
    CKyvPerson* anna = nullptr;
    CKyvPerson* bo = nullptr;
    CKyvPerson* cene = nullptr;
    CKyvFTest* annaCounter1 = nullptr;
    CKyvFTest* annaCounter2 = nullptr;
    CKyvFTest* annaSquat = nullptr;
    CKyvFTest* boSquat = nullptr;
};

} // namespace measurement_testing
