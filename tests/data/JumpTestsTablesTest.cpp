/*
 * Checks how tests and their recordings pass between objects and the tables ForceTests and
 * ForceTestPerformances of an SQLite file. One controller handles the tests and another the
 * recordings, and neither does the other's work. A test is stored first and gets its ID, its
 * recordings are then stored under that ID, and they are loaded and removed by calls of their own.
 * A RawConnection to the same file checks the stored bytes or plants rows for the loads to cope
 * with.
 */
#include "common/TempDatabase.h"

#include "classlib/DateTime.h"
#include "classlib/Exception.h"
#include "common/ScriptedResponder.h"
#include "data/CKyvBTestDataCtrl.h"
#include "data/CKyvBTestPerformanceDataCtrl.h"
#include "data/CKyvFGDATest.h"
#include "data/CKyvGroup.h"
#include "data/TestKind.h"

#include <gtest/gtest.h>

namespace {

using dbtest::DatabaseFile;
using dbtest::RawConnection;
using Bytes = std::vector<unsigned char>;

class JumpTestsTables : public testing::Test {
protected:
    void SetUp() override {
        db_ = file_.Open();
        tests_ = std::make_unique<CKyvBTestDataCtrl>(db_.get());
        performances_ = std::make_unique<CKyvBTestPerformanceDataCtrl>(db_.get());
        // The person has no row in the file; the loads match tests to this object by its ID alone.
        person_.SetID(4);
    }

    CKyvFTest MakeTest(TestKind type) {
        CKyvFTest test(&person_);
        test.SetType(type);
        test.SetName("Morning");
        test.SetInfo("windy");
        test.SetSupervisor("Coach");
        test.SetPersonWeight(712);
        test.SetDropHeight(type == TestKind::Drop ? 400 : 0);
        test.SetSamplingRate(1200);
        return test;
    }

    // The recording belongs to no test yet. AddPerformance makes that link, as does the
    // constructor that takes a test, and the TestID and Parent of the stored row depend on it.
    CKyvFTestPerformance Recording(int number, std::vector<float> data) {
        CKyvFTestPerformance recording;
        recording.SetExecuteNumber(number);
        recording.SetDataType(RecordingUnit::Newtons);
        recording.SetData(std::move(data));
        return recording;
    }

    CKyvFTestMap LoadTests() {
        CKyvFTestMap map;
        EXPECT_TRUE(tests_->LoadPersonTests(&person_, map));
        return map;
    }

    // The connection is declared before the controllers that use its raw pointer, and group_
    // before person_, which is built from its address. Destruction runs the other way round, so
    // the users go before what they point to.
    DatabaseFile file_;
    std::unique_ptr<CKyvDatabase_SQLite> db_;
    std::unique_ptr<CKyvBTestDataCtrl> tests_;
    std::unique_ptr<CKyvBTestPerformanceDataCtrl> performances_;
    CKyvGroup group_;
    CKyvPerson person_{&group_};
};

// Add replaces the ID 50 by the next one of the table but keeps a time of creation that is already
// set; the clock is used for a test that has none. For groups, Add overwrites the time.
TEST_F(JumpTestsTables, TestInsertTakesTheNextIdAndKeepsAGivenCreationTime) {
    CKyvFTest dated = MakeTest(TestKind::Squat);
    dated.SetID(50);
    dated.SetCreated(41000.75);
    ASSERT_TRUE(tests_->Add(dated));
    EXPECT_EQ(dated.ID(), 1);
    EXPECT_DOUBLE_EQ(dated.Created(), 41000.75);

    CKyvFTest fresh = MakeTest(TestKind::Drop);
    const double before = classlib::Now();
    ASSERT_TRUE(tests_->Add(fresh));
    EXPECT_EQ(fresh.ID(), 2);
    EXPECT_GE(fresh.Created(), before);
    EXPECT_LE(fresh.Created(), classlib::Now());

    const CKyvFTestMap map = LoadTests();
    ASSERT_EQ(map.count(&person_), 1u);
    const auto& list = map.at(&person_);
    ASSERT_EQ(list.size(), 2u);
    const CKyvFTest& back = list.back();
    EXPECT_EQ(back.ID(), 2);
    EXPECT_EQ(back.Person(), &person_);
    EXPECT_EQ(back.Kind(), TestKind::Drop);
    EXPECT_EQ(back.TypeName(), "Drop");
    EXPECT_EQ(back.Name(), "Morning");
    EXPECT_EQ(back.Info(), "windy");
    EXPECT_EQ(back.Supervisor(), "Coach");
    EXPECT_EQ(back.PersonWeight(), 712);
    EXPECT_EQ(back.DropHeight(), 400);
    EXPECT_EQ(back.SamplingRate(), 1200);
    EXPECT_DOUBLE_EQ(back.Created(), fresh.Created());
    EXPECT_EQ(list.front().TypeName(), "Squat");
    EXPECT_TRUE(back.Performances().empty()); // recordings are read on demand

    RawConnection raw(file_.Path());
    EXPECT_EQ(raw.Scalar("SELECT PersonID FROM ForceTests WHERE ID = 2"), "4");
}

// The name is derived from the stored type number: 0, 1, 2 and 10 have one, while 3 and 5 give an
// empty text. Rows of an unnamed kind are still loaded.
TEST_F(JumpTestsTables, KindNamesOnlyForTheKindsOfThisTable) {
    RawConnection raw(file_.Path());
    raw.Exec("INSERT INTO ForceTests (ID, Type, PersonID) VALUES (1, 0, 4), (2, 5, 4), (3, 10, 4), "
             "(4, 1, 4), (5, 3, 4), (6, 2, 4)");
    std::vector<std::string> names;
    // The named map keeps the list alive during the loop, since at() returns a reference into it.
    const CKyvFTestMap map = LoadTests();
    for (const CKyvFTest& test : map.at(&person_))
        names.push_back(test.TypeName());
    EXPECT_EQ(names,
              (std::vector<std::string>{"Counter Movement", "", "Fatigue", "Squat", "", "Drop"}));
}

// A rate above 65535 wraps round and is neither clamped nor refused: 70000 - 65536 = 4464.
TEST_F(JumpTestsTables, SamplingRateKeepsItsLow16Bits) {
    RawConnection raw(file_.Path());
    raw.Exec("INSERT INTO ForceTests (ID, Type, PersonID, SamplingRate) VALUES (1, 0, 4, 70000)");
    EXPECT_EQ(LoadTests().at(&person_).front().SamplingRate(), 4464);
}

// The load succeeds and leaves the map without the key, so callers have to check for the person
// before they use at(), which throws for an absent key.
TEST_F(JumpTestsTables, PersonWithoutTestsGetsNoEntry) {
    CKyvFTestMap map;
    CKyvPerson other(&group_);
    other.SetID(99);
    CKyvFTest test = MakeTest(TestKind::CounterMovement);
    ASSERT_TRUE(tests_->Add(test));
    ASSERT_TRUE(tests_->LoadPersonTests(&other, map));
    EXPECT_TRUE(map.empty());
}

// Each coordinate takes four bytes, low byte first, in two's complement: -300 is 0xFFFFFED4 and
// becomes D4 FE FF FF, 300 is 0x12C and becomes 2C 01 00 00. An empty list is stored as NULL, not
// as a blob of length 0, and loads as an empty list again.
TEST_F(JumpTestsTables, CoordinatesAreAnInt32BlobOrNull) {
    CKyvFTest fatigue = MakeTest(TestKind::Fatigue);
    fatigue.SetCoordinates({-300, 250, 300, -250});
    CKyvFTest jump = MakeTest(TestKind::CounterMovement);
    ASSERT_TRUE(tests_->Add(fatigue));
    ASSERT_TRUE(tests_->Add(jump));

    RawConnection raw(file_.Path());
    EXPECT_EQ(
        raw.Blob("SELECT Coordinates FROM ForceTests WHERE ID = 1"),
        (Bytes{0xD4, 0xFE, 0xFF, 0xFF, 0xFA, 0, 0, 0, 0x2C, 1, 0, 0, 0x06, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(raw.Scalar("SELECT typeof(Coordinates) FROM ForceTests WHERE ID = 2"), "null");

    // auto copies the list out of the temporary map, so it stays valid after this statement.
    const auto list = LoadTests().at(&person_);
    EXPECT_EQ(list.front().Coordinates(), (std::vector<int32_t>{-300, 250, 300, -250}));
    EXPECT_TRUE(list.back().Coordinates().empty());
}

// Update of a test, and Update and Remove of a single recording, return true without changing the
// file. Removing a test deletes its row in ForceTests; its recordings need a call of
// RemoveTestPerformances.
TEST_F(JumpTestsTables, UpdateDoesNothingAndRemoveKeepsTheRecordings) {
    CKyvFTest test = MakeTest(TestKind::CounterMovement);
    CKyvFTestPerformance recording = Recording(0, {1.0f});
    test.AddPerformance(recording);
    ASSERT_TRUE(tests_->Add(test));
    // Storing the test did not store the recording it holds: after this Add the table has one row,
    // not two.
    ASSERT_TRUE(performances_->Add(*test.FirstPerformance()));

    test.SetName("changed");
    EXPECT_TRUE(tests_->Update(test));
    EXPECT_TRUE(performances_->Update(*test.FirstPerformance()));
    EXPECT_TRUE(performances_->Remove(*test.FirstPerformance()));
    RawConnection raw(file_.Path());
    EXPECT_EQ(raw.Scalar("SELECT Name FROM ForceTests"), "Morning");
    EXPECT_EQ(raw.Count("ForceTestPerformances"), 1);

    EXPECT_TRUE(tests_->Remove(test));
    EXPECT_EQ(raw.Count("ForceTests"), 0);
    EXPECT_EQ(raw.Count("ForceTestPerformances"), 1);
    CKyvFTest missing = MakeTest(TestKind::CounterMovement);
    missing.SetID(77);
    EXPECT_TRUE(tests_->Remove(missing));
}

// Samples are stored as 32-bit floats, low byte first: 1.0f is 0x3F800000 and gives 00 00 80 3F,
// -2.5f is 0xC0200000 and gives 00 00 20 C0. Nothing is rounded on the way, so the loaded values
// are compared exactly.
TEST_F(JumpTestsTables, RecordingBlobsHoldTheExactFloatBytes) {
    CKyvFTest test = MakeTest(TestKind::CounterMovement);
    ASSERT_TRUE(tests_->Add(test));
    CKyvFTestPerformance recording = Recording(0, {1.0f, -2.5f});
    test.AddPerformance(recording);
    // This stores recording itself, not the copy that test holds. AddPerformance linked it to the
    // test too, which is where its TestID comes from.
    ASSERT_TRUE(performances_->Add(recording));

    RawConnection raw(file_.Path());
    EXPECT_EQ(raw.Blob("SELECT Data FROM ForceTestPerformances"),
              (Bytes{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC0}));
    EXPECT_EQ(raw.Scalar("SELECT typeof(DataX) || typeof(DataY) FROM ForceTestPerformances"),
              "nullnull");
    EXPECT_EQ(raw.Scalar("SELECT Parent FROM ForceTestPerformances"), "ForceTests");
    EXPECT_EQ(raw.Scalar("SELECT TestID FROM ForceTestPerformances"), std::to_string(test.ID()));

    CKyvFTest loaded = MakeTest(TestKind::CounterMovement);
    loaded.SetID(test.ID());
    ASSERT_TRUE(performances_->LoadTestPerformances(loaded));
    ASSERT_EQ(loaded.Performances().size(), 1u);
    const CKyvFTestPerformance& back = loaded.Performances()[0];
    EXPECT_EQ(back.Test(), &loaded);
    EXPECT_EQ(back.ExecuteNumber(), 0);
    EXPECT_EQ(back.DataType(), RecordingUnit::Newtons);
    EXPECT_EQ(back.Data(), (std::vector<float>{1.0f, -2.5f}));
    EXPECT_TRUE(back.DataX().empty());
    EXPECT_TRUE(back.DataY().empty());
}

TEST_F(JumpTestsTables, FatigueRecordingsKeepTheCentreOfPressure) {
    CKyvFTest test = MakeTest(TestKind::Fatigue);
    ASSERT_TRUE(tests_->Add(test));
    for (int jump = 0; jump < 3; ++jump) {
        CKyvFTestPerformance recording = Recording(jump, {100.0f * jump, 1.5f});
        // AddPerformance returns the object inside the test. DataX and DataY are filled in there
        // and not in recording, so that test.Performances() can be compared with what is loaded.
        CKyvFTestPerformance* stored = test.AddPerformance(recording);
        stored->ResizeDataXY(2);
        stored->DataX() = {static_cast<float>(jump), -1.25f};
        stored->DataY() = {0.5f, static_cast<float>(-jump)};
        ASSERT_TRUE(performances_->Add(*stored));
    }
    CKyvFTest loaded = MakeTest(TestKind::Fatigue);
    loaded.SetID(test.ID());
    ASSERT_TRUE(performances_->LoadTestPerformances(loaded));
    ASSERT_EQ(loaded.Performances().size(), 3u);
    for (int jump = 0; jump < 3; ++jump) {
        const CKyvFTestPerformance& back = loaded.Performances()[jump];
        EXPECT_EQ(back.ExecuteNumber(), jump);
        EXPECT_EQ(back.Data(), test.Performances()[jump].Data());
        EXPECT_EQ(back.DataX(), test.Performances()[jump].DataX());
        EXPECT_EQ(back.DataY(), test.Performances()[jump].DataY());
    }
    // Loading again appends to what the test holds.
    ASSERT_TRUE(performances_->LoadTestPerformances(loaded));
    // The 3 held and the 3 read make 6. To read afresh, a caller has to start from a test that
    // holds no recordings.
    EXPECT_EQ(loaded.Performances().size(), 6u);
}

TEST_F(JumpTestsTables, UnevenBlobsAreReadWithinTheirBounds) {
    RawConnection raw(file_.Path());
    // Data of 10 bytes; DataY longer than DataX; and a row whose DataY is shorter.
    raw.Exec("INSERT INTO ForceTestPerformances VALUES (1, 0, x'0000803f000020c0aabb', 2, "
             "'ForceTests', x'0000803f', x'000020c00000803f0000803f');"
             "INSERT INTO ForceTestPerformances VALUES (1, 1, x'', 2, 'ForceTests', "
             "x'0000803f0000803f', x'000020c0');");
    CKyvFTest test = MakeTest(TestKind::CounterMovement);
    test.SetID(1);
    ASSERT_TRUE(performances_->LoadTestPerformances(test));
    ASSERT_EQ(test.Performances().size(), 2u);
    // The sample count is the blob's length divided by 4, rounded down: 10 bytes give 2 samples,
    // and the trailing aa bb is dropped. DataX sets the length for both axes, so the 3 values of
    // DataY are cut to 1.
    const CKyvFTestPerformance& first = test.Performances()[0];
    EXPECT_EQ(first.Data(), (std::vector<float>{1.0f, -2.5f}));
    EXPECT_EQ(first.DataType(), RecordingUnit::Raw);
    EXPECT_EQ(first.DataX(), std::vector<float>{1.0f});
    EXPECT_EQ(first.DataY(), std::vector<float>{-2.5f});
    // Here DataX has 2 values and DataY 1, so DataY is filled up with 0.0 to the same length. An
    // empty Data does not keep the row from loading.
    const CKyvFTestPerformance& second = test.Performances()[1];
    EXPECT_TRUE(second.Data().empty());
    EXPECT_EQ(second.DataX(), (std::vector<float>{1.0f, 1.0f}));
    EXPECT_EQ(second.DataY(), (std::vector<float>{-2.5f, 0.0f}));
}

// IDs in the two parent tables overlap, so TestID alone does not identify a recording: jump and
// gda both have ID 3 and are told apart by Parent. Loading and removing therefore have one method
// for each parent table.
TEST_F(JumpTestsTables, RecordingsOfTheTwoParentTablesStayApart) {
    CKyvFTest jump = MakeTest(TestKind::CounterMovement);
    jump.SetID(3);
    CKyvFGDATest gda(&person_);
    gda.SetID(3);
    gda.SetType(TestKind::GDA);
    // A CKyvFTest of this kind still files its recording under ForceTests, as the last entry of
    // the joined list below shows.
    CKyvFTest elasticityKind = MakeTest(TestKind::Elasticity);
    elasticityKind.SetID(8);

    CKyvFTestPerformance jumpRecording = Recording(0, {1.0f});
    jump.AddPerformance(jumpRecording);
    ASSERT_TRUE(performances_->Add(jumpRecording));
    for (int sensor = 0; sensor < 4; ++sensor) {
        CKyvFTestPerformance channel(&gda);
        channel.SetExecuteNumber(sensor);
        channel.SetDataType(RecordingUnit::Raw);
        channel.SetData({static_cast<float>(sensor)});
        ASSERT_TRUE(performances_->Add(channel));
    }
    CKyvFTestPerformance kind3 = Recording(0, {2.0f});
    elasticityKind.AddPerformance(kind3);
    ASSERT_TRUE(performances_->Add(kind3));

    RawConnection raw(file_.Path());
    EXPECT_EQ(raw.Scalar("SELECT group_concat(Parent, ',') FROM ForceTestPerformances"),
              "ForceTests,ForceGDATests,ForceGDATests,ForceGDATests,ForceGDATests,ForceTests");

    CKyvFGDATest loadedGDA(&person_);
    loadedGDA.SetID(3);
    ASSERT_TRUE(performances_->LoadGDATestPerformances(loadedGDA));
    ASSERT_EQ(loadedGDA.Performances().size(), 4u);
    EXPECT_EQ(loadedGDA.Performances()[3].Test(), &loadedGDA);
    EXPECT_EQ(loadedGDA.Performances()[3].Data(), std::vector<float>{3.0f});

    // Six rows are stored by now. This call takes the one of jump and leaves the four of gda with
    // the same TestID; once those are removed too, the recording of test 8 remains.
    ASSERT_TRUE(performances_->RemoveTestPerformances(jump));
    EXPECT_EQ(raw.Count("ForceTestPerformances WHERE Parent = 'ForceGDATests'"), 4);
    EXPECT_EQ(raw.Count("ForceTestPerformances WHERE TestID = 3 AND Parent = 'ForceTests'"), 0);
    ASSERT_TRUE(performances_->RemoveGDATestPerformances(gda));
    EXPECT_EQ(raw.Count("ForceTestPerformances"), 1);
}

// The tables are dropped on the program's own connection, so the statements cannot be prepared.
// The reaction depends on the call: Add throws and leaves the ID as it was, the loads return false
// without a message, and the removals return false and show SQLite's text.
TEST_F(JumpTestsTables, FailuresToPrepare) {
    ASSERT_TRUE(
        ExecSql(db_->GetHandle(), "DROP TABLE ForceTests; DROP TABLE ForceTestPerformances;"));
    CKyvFTest test = MakeTest(TestKind::CounterMovement);
    test.SetID(5);
    try {
        tests_->Add(test);
        FAIL() << "no exception";
    } catch (const classlib::Exception& e) {
        EXPECT_EQ(e.Message(), "Adding a test.\nno such table: ForceTests");
    }
    EXPECT_EQ(test.ID(), 5);
    CKyvFTestPerformance recording = Recording(0, {1.0f});
    test.AddPerformance(recording);
    EXPECT_THROW(performances_->Add(recording), classlib::Exception);

    CKyvFTestMap map;
    EXPECT_FALSE(tests_->LoadPersonTests(&person_, map)); // silent
    EXPECT_FALSE(performances_->LoadTestPerformances(test));

    // Two answers for the two removals; the loads above need none.
    testing_support::Responder().Answer(classlib::MessageButton::Ok);
    testing_support::Responder().Answer(classlib::MessageButton::Ok);
    EXPECT_FALSE(tests_->Remove(test));
    EXPECT_FALSE(performances_->RemoveTestPerformances(test));
    EXPECT_EQ(testing_support::Responder().ShownTexts(),
              (std::vector<std::string>{"no such table: ForceTests",
                                        "no such table: ForceTestPerformances"}));
}

} // namespace
