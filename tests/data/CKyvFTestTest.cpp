/*
 * Exercises a test object that owns a list of recordings and hands them out through a built-in
 * cursor. AddPerformance stores a copy and returns its address, FirstPerformance restarts the
 * walk, and NextPerformance goes on until it returns null. Copies and assignments get their own
 * recordings and texts but not the cursor, and the copied recordings still point to the source
 * test until the caller repoints them. The helpers at the top build recordings, run a whole walk,
 * and fill and check the fields of the base class.
 */
#include "data/CKyvFTest.h"
#include "data/CKyvPerson.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The recording is built without a test, so its Test() is null until AddPerformance or SetTest
// gives it one. The data comes in by value and is moved on, which spares a second copy of the
// vector.
CKyvFTestPerformance Jump(int number, std::vector<float> data) {
    CKyvFTestPerformance p;
    p.SetExecuteNumber(number);
    p.SetDataType(RecordingUnit::Newtons);
    p.SetData(std::move(data));
    return p;
}

// Takes the test by non-const reference because walking moves its cursor. Calling this in the
// middle of another walk over the same test leaves that walk at its end.
std::vector<int> WalkNumbers(CKyvFTest& test) {
    std::vector<int> numbers;
    for (CKyvFTestPerformance* p = test.FirstPerformance(); p != nullptr;
         p = test.NextPerformance())
        numbers.push_back(p->ExecuteNumber());
    return numbers;
}

// Works through the base class, so it covers only the shared fields. The values here are repeated
// as literals in ExpectBaseWithoutOldIDAndCoordinates and in kCoordinates, and the three must be
// changed together.
void FillBase(CKyvFBaseTest& t, CKyvPerson* person) {
    EXPECT_TRUE(t.SetID(12));
    EXPECT_TRUE(t.SetPerson(person));
    // This value has an exact binary form, so it can be compared with plain equality after being
    // stored and copied.
    EXPECT_TRUE(t.SetCreated(45123.75));
    EXPECT_TRUE(t.SetName("Monday jumps"));
    EXPECT_TRUE(t.SetSupervisor("Jørgen"));
    EXPECT_TRUE(t.SetInfo("after warm-up"));
    EXPECT_TRUE(t.SetTypeName("Fatigue"));
    EXPECT_TRUE(t.SetType(TestKind::Fatigue));
    EXPECT_TRUE(t.SetOldID("t-old"));
    EXPECT_TRUE(t.SetCoordinates({-200, 150, 200, 150, 0, -250}));
}

// Leaves out the old ID and the coordinates, so callers that care about those two check them on
// their own.
void ExpectBaseWithoutOldIDAndCoordinates(const CKyvFBaseTest& t, CKyvPerson* person) {
    EXPECT_EQ(t.ID(), 12);
    EXPECT_EQ(t.Person(), person);
    EXPECT_EQ(t.Created(), 45123.75);
    EXPECT_EQ(t.Name(), "Monday jumps");
    EXPECT_EQ(t.Supervisor(), "Jørgen");
    EXPECT_EQ(t.Info(), "after warm-up");
    EXPECT_EQ(t.TypeName(), "Fatigue");
    EXPECT_EQ(t.Kind(), TestKind::Fatigue);
}

// Must hold the same six numbers that FillBase passes to SetCoordinates.
const std::vector<std::int32_t> kCoordinates{-200, 150, 200, 150, 0, -250};

} // namespace

TEST(CKyvFTestTest, ConstructorSetsPersonAndDefaults) {
    CKyvPerson person(nullptr);
    CKyvFTest t(&person);
    EXPECT_EQ(t.Person(), &person);
    EXPECT_EQ(t.Created(), 0.0);
    EXPECT_TRUE(t.Name().empty());
    EXPECT_TRUE(t.Supervisor().empty());
    EXPECT_TRUE(t.Info().empty());
    EXPECT_TRUE(t.TypeName().empty());
    EXPECT_TRUE(t.OldID().empty());
    EXPECT_TRUE(t.Coordinates().empty());
    EXPECT_EQ(t.PersonWeight(), 0);
    EXPECT_EQ(t.DropHeight(), 0);
    EXPECT_EQ(t.SamplingRate(), 0);
    EXPECT_TRUE(t.Performances().empty());
}

TEST(CKyvFTestTest, SettersStoreTheirOwnFields) {
    CKyvPerson person(nullptr);
    CKyvFTest t(nullptr);
    FillBase(t, &person);
    EXPECT_TRUE(t.SetPersonWeight(712));
    EXPECT_TRUE(t.SetDropHeight(400));
    EXPECT_TRUE(t.SetSamplingRate(1200));
    ExpectBaseWithoutOldIDAndCoordinates(t, &person);
    EXPECT_EQ(t.OldID(), "t-old");
    EXPECT_EQ(t.Coordinates(), kCoordinates);
    EXPECT_EQ(t.PersonWeight(), 712);
    EXPECT_EQ(t.DropHeight(), 400);
    EXPECT_EQ(t.SamplingRate(), 1200);
    // The rate is unsigned 16-bit: the top of its range survives.
    t.SetSamplingRate(65535);
    EXPECT_EQ(t.SamplingRate(), 65535);
}

TEST(CKyvFTestTest, SetCoordinatesReplacesTheWholeArray) {
    CKyvFTest t(nullptr);
    t.SetCoordinates({1, 2, 3, 4, 5, 6, 7, 8});
    // The new array is shorter than the old one, so values left over from the first call, such as
    // 3 to 8, would show up in the comparison.
    t.SetCoordinates({9, 10});
    EXPECT_EQ(t.Coordinates(), (std::vector<std::int32_t>{9, 10}));
}

// A kind's name and any other text replace each other in either order, and copies keep theirs.
TEST(CKyvFTestTest, TypeNameIsTheLastOneSetAndCopiesKeepTheirOwn) {
    CKyvFTest t(nullptr);
    t.SetTypeNameOfKind(TestKind::Squat);
    EXPECT_EQ(t.TypeName(), "Squat");
    t.SetTypeName("Balance, both feet");
    EXPECT_EQ(t.TypeName(), "Balance, both feet");
    // Both copies are made while the name is free text. The source is then renamed several times,
    // and neither copy may follow it.
    CKyvFTest copy(t);
    CKyvFTest assigned(nullptr);
    // Giving the target a name first makes the assignment replace a value rather than fill an
    // empty one.
    assigned.SetTypeName("Drop");
    assigned = t;
    t.SetTypeName("Drop");
    EXPECT_EQ(t.TypeName(), "Drop");
    EXPECT_EQ(copy.TypeName(), "Balance, both feet");
    EXPECT_EQ(assigned.TypeName(), "Balance, both feet");
    t.SetTypeName("A name long enough to need memory of its own");
    EXPECT_EQ(t.TypeName(), "A name long enough to need memory of its own");
    t.SetTypeNameOfKind(TestKind::Fatigue);
    EXPECT_EQ(t.TypeName(), "Fatigue");
    // Copies the test while its name comes from a kind, the other way of setting it; the earlier
    // copies were made from free text.
    EXPECT_EQ(CKyvFTest(t).TypeName(), "Fatigue");
    t.SetTypeName("");
    EXPECT_TRUE(t.TypeName().empty());
}

// The old ID is a text of each test's own: copies and assignments keep theirs when the source
// changes or goes, and the empty text clears it.
TEST(CKyvFTestTest, OldIDIsEachTestsOwn) {
    // Held by pointer so that the source can be destroyed halfway through, while its copies are
    // still in use.
    auto source = std::make_unique<CKyvFTest>(nullptr);
    source->SetOldID("an old ID long enough to need memory of its own");
    CKyvFTest copy(*source);
    CKyvFTest assigned(nullptr);
    assigned.SetOldID("7");
    assigned = *source;
    // Assigns the object to itself through a reference. The text must survive, so the assignment
    // may not release its own text before reading it.
    CKyvFTest& self = assigned;
    assigned = self;
    source->SetOldID("8");
    EXPECT_EQ(source->OldID(), "8");
    source.reset();
    EXPECT_EQ(copy.OldID(), "an old ID long enough to need memory of its own");
    EXPECT_EQ(assigned.OldID(), "an old ID long enough to need memory of its own");
    copy.SetOldID("");
    EXPECT_TRUE(copy.OldID().empty());
    EXPECT_TRUE(CKyvFTest(copy).OldID().empty());
}

TEST(CKyvFTestTest, FirstPerformanceWithoutPerformancesIsNull) {
    CKyvFTest t(nullptr);
    EXPECT_EQ(t.FirstPerformance(), nullptr);
    // The failed FirstPerformance leaves the cursor at the end, so asking for the next recording
    // is allowed and gives null again.
    EXPECT_EQ(t.NextPerformance(), nullptr);
}

TEST(CKyvFTestTest, AddPerformanceSetsTheArgumentsTestAndStoresACopy) {
    CKyvFTest t(nullptr);
    CKyvFTest other(nullptr);
    CKyvFTestPerformance jump = Jump(0, {1, 2, 3});
    // Starting with a different test makes the check below meaningful: the pointer equals &t only
    // if AddPerformance overwrote it.
    jump.SetTest(&other);
    CKyvFTestPerformance* stored = t.AddPerformance(jump);
    EXPECT_EQ(jump.Test(), &t); // the argument itself is changed
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, &jump);
    // The returned pointer is the address of the element in the list, not of a temporary, so
    // callers can go on filling the recording through it.
    EXPECT_EQ(stored, &t.Performances().back());
    EXPECT_EQ(stored->Test(), &t);
    EXPECT_EQ(stored->Data(), (std::vector<float>{1, 2, 3}));

    jump.Data()[0] = 50.0f;
    EXPECT_EQ(stored->Data()[0], 1.0f);
}

TEST(CKyvFTestTest, ReturnedPerformanceIsFilledInPlace) {
    // The performance loader sizes and fills the stored copy right after adding it.
    CKyvFTest t(nullptr);
    // AddPerformance changes its argument, so it needs a named, modifiable object. That is why the
    // loops in these tests also build a local recording before adding it.
    CKyvFTestPerformance blank;
    CKyvFTestPerformance* stored = t.AddPerformance(blank);
    // Resizing the empty series to 3 gives three zeros, so writing 7.5 at index 2 leaves {0, 0,
    // 7.5}.
    stored->ResizeData(3);
    stored->Data()[2] = 7.5f;
    stored->ResizeDataXY(2);
    stored->DataY()[1] = -1.0f;
    ASSERT_EQ(t.Performances().size(), 1u);
    EXPECT_EQ(t.Performances()[0].Data(), (std::vector<float>{0, 0, 7.5f}));
    EXPECT_EQ(t.Performances()[0].DataY(), (std::vector<float>{0, -1.0f}));
}

TEST(CKyvFTestTest, WalkReturnsPerformancesInAddingOrderThenKeepsReturningNull) {
    CKyvFTest t(nullptr);
    for (int n : {0, 1, 2, 3}) {
        CKyvFTestPerformance p = Jump(n, {static_cast<float>(n)});
        t.AddPerformance(p);
    }
    EXPECT_EQ(WalkNumbers(t), (std::vector<int>{0, 1, 2, 3}));
    // The cursor stays at the end once the walk is over; it does not wrap round to the first
    // recording.
    EXPECT_EQ(t.NextPerformance(), nullptr);
    EXPECT_EQ(t.NextPerformance(), nullptr);
    EXPECT_EQ(WalkNumbers(t), (std::vector<int>{0, 1, 2, 3}));
}

TEST(CKyvFTestTest, WalkCanRepointEveryStoredPerformance) {
    // How the data manager makes a stored copy's recordings name the stored copy.
    CKyvFTest source(nullptr);
    for (int n : {0, 1}) {
        CKyvFTestPerformance p = Jump(n, {1});
        source.AddPerformance(p);
    }
    // The copied recordings still name the source at this point, and the loop below is what makes
    // them name the copy.
    CKyvFTest copy(source);
    for (CKyvFTestPerformance* p = copy.FirstPerformance(); p != nullptr;
         p = copy.NextPerformance())
        p->SetTest(&copy);
    for (const CKyvFTestPerformance& p : copy.Performances())
        EXPECT_EQ(p.Test(), &copy);
    // Repointing went through the copy's own recordings, so those of the source must be
    // unaffected.
    for (const CKyvFTestPerformance& p : source.Performances())
        EXPECT_EQ(p.Test(), &source);
}

TEST(CKyvFTestTest, CopyCopiesEveryFieldAndRecordingsThatStillNameTheSource) {
    CKyvPerson person(nullptr);
    CKyvFTest source(&person);
    FillBase(source, &person);
    source.SetPersonWeight(700);
    source.SetDropHeight(300);
    source.SetSamplingRate(1200);
    // Each recording gets different values so that mixed-up elements are noticed: jump 2 has Data
    // {2, 1} and DataX {0, 20}.
    for (int n : {0, 1, 2}) {
        CKyvFTestPerformance p = Jump(n, {static_cast<float>(n), 1.0f});
        p.ResizeDataXY(2);
        p.DataX()[1] = static_cast<float>(10 * n);
        source.AddPerformance(p);
    }

    CKyvFTest copy(source);
    ExpectBaseWithoutOldIDAndCoordinates(copy, &person);
    EXPECT_EQ(copy.OldID(), "t-old");
    EXPECT_EQ(copy.Coordinates(), kCoordinates);
    EXPECT_EQ(copy.PersonWeight(), 700);
    EXPECT_EQ(copy.DropHeight(), 300);
    EXPECT_EQ(copy.SamplingRate(), 1200);
    ASSERT_EQ(copy.Performances().size(), 3u);
    for (int n = 0; n < 3; ++n) {
        const CKyvFTestPerformance& p = copy.Performances()[n];
        // Copying does not repoint the recordings. Code that keeps the copy and relies on Test()
        // has to set it itself, as the walk in the previous test does.
        EXPECT_EQ(p.Test(), &source);
        EXPECT_EQ(p.ExecuteNumber(), n);
        EXPECT_EQ(p.Data(), (std::vector<float>{static_cast<float>(n), 1.0f}));
        EXPECT_EQ(p.DataX()[1], static_cast<float>(10 * n));
    }

    // Recordings of the copy are the copy's own.
    copy.FirstPerformance()->Data()[0] = 42.0f;
    EXPECT_EQ(source.Performances()[0].Data()[0], 0.0f);
}

TEST(CKyvFTestTest, CopyDoesNotTakeOverTheCursor) {
    CKyvFTest source(nullptr);
    for (int n : {0, 1, 2}) {
        CKyvFTestPerformance p = Jump(n, {});
        source.AddPerformance(p);
    }
    source.FirstPerformance(); // source cursor on jump 1

    CKyvFTest copy(source);
    // The copy's cursor starts at its end, whatever the position of the source's cursor, so a walk
    // over the copy has to begin with FirstPerformance.
    EXPECT_EQ(copy.NextPerformance(), nullptr);
    EXPECT_EQ(WalkNumbers(copy), (std::vector<int>{0, 1, 2}));
    // Walking the copy has not moved the source's cursor: FirstPerformance returned jump 0, so
    // jump 1 is next.
    EXPECT_EQ(source.NextPerformance()->ExecuteNumber(), 1);

    CKyvFTest assigned(nullptr);
    CKyvFTestPerformance p = Jump(9, {});
    // The target starts with a recording and a used cursor of its own. Assignment must drop both:
    // jump 9 may not appear in the walk below.
    assigned.AddPerformance(p);
    assigned.FirstPerformance();
    assigned = source;
    EXPECT_EQ(assigned.NextPerformance(), nullptr);
    EXPECT_EQ(WalkNumbers(assigned), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(assigned.Coordinates(), source.Coordinates());
}

TEST(CKyvFTestTest, CopiesOutliveTheSourceTest) {
    auto source = std::make_unique<CKyvFTest>(nullptr);
    CKyvFTestPerformance p = Jump(0, {3, 4});
    source->AddPerformance(p);
    CKyvFTest copy(*source);
    source.reset();
    // Only the data is read here. The recording's Test() still holds the address of the destroyed
    // source and must not be followed.
    EXPECT_EQ(copy.FirstPerformance()->Data(), (std::vector<float>{3, 4}));
}

TEST(CKyvFTestTest, RemoveLastPerformanceDropsOnlyTheLastRecording) {
    CKyvFTest t(nullptr);
    // With nothing to remove, the method reports false and does not fail.
    EXPECT_FALSE(t.RemoveLastPerformance());
    for (int n : {0, 1, 2}) {
        CKyvFTestPerformance p = Jump(n, {static_cast<float>(n)});
        t.AddPerformance(p);
    }
    // Keeps the address of a recording that is not the last, to show that removing from the end
    // neither moves nor destroys the ones before it.
    const CKyvFTestPerformance* second = &t.Performances()[1];
    EXPECT_TRUE(t.RemoveLastPerformance());
    EXPECT_EQ(WalkNumbers(t), (std::vector<int>{0, 1}));
    EXPECT_EQ(second, &t.Performances()[1]);
    EXPECT_EQ(second->ExecuteNumber(), 1);

    // A repeated jump takes the removed one's place.
    CKyvFTestPerformance again = Jump(2, {9});
    t.AddPerformance(again);
    EXPECT_EQ(WalkNumbers(t), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(t.Performances().back().Data(), (std::vector<float>{9}));

    EXPECT_TRUE(t.RemoveLastPerformance());
    EXPECT_TRUE(t.RemoveLastPerformance());
    EXPECT_TRUE(t.RemoveLastPerformance());
    // Three recordings gave three successes; the fourth call finds the list empty.
    EXPECT_FALSE(t.RemoveLastPerformance());
    EXPECT_EQ(t.FirstPerformance(), nullptr);
}

TEST(CKyvFTestTest, WalkEndsCleanlyWhenTheLastRecordingIsRemovedUnderIt) {
    CKyvFTest t(nullptr);
    for (int n : {0, 1}) {
        CKyvFTestPerformance p = Jump(n, {});
        t.AddPerformance(p);
    }
    t.FirstPerformance(); // cursor on jump 1
    // This destroys the recording the cursor stands on, so the removal has to put the cursor at
    // the end. Otherwise the next call would hand out a destroyed object.
    t.RemoveLastPerformance();
    EXPECT_EQ(t.NextPerformance(), nullptr);
}
