/*
 * Exercises a group that owns a list of persons and walks it with a built-in cursor. AddPerson
 * stores a copy whose address stays valid, RemovePerson erases every person with the argument's
 * ID, and the cursor is kept valid while persons are removed during a walk. Copying or assigning a
 * group duplicates the persons but not the cursor, and the duplicates still name the group they
 * came from. Most checks compare plain lists of IDs, gathered either by a walk or straight from
 * the stored list.
 */
#include "data/CKyvGroup.h"
#include "common/RecordFactory.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using dmtest::MakePersonWithID;

// The IDs of a walk from FirstPerson to the first null.
std::vector<int> WalkIDs(CKyvGroup& group) {
    // The group is not const here because the walk moves its cursor; a walk already under way on
    // the same group is lost.
    std::vector<int> ids;
    for (CKyvPerson* p = group.FirstPerson(); p != nullptr; p = group.NextPerson())
        ids.push_back(p->ID());
    return ids;
}

// Reads the stored list directly and leaves the cursor alone, so it can be used on a const group
// or in the middle of a walk.
std::vector<int> ListIDs(const CKyvGroup& group) {
    std::vector<int> ids;
    for (const CKyvPerson& p : group.Persons())
        ids.push_back(p.ID());
    return ids;
}

// Each text is different, so a setter that wrote to another setter's field would be caught by
// ExpectFilledGroup, which repeats the same literals.
void FillGroup(CKyvGroup& g) {
    g.SetID(5);
    g.SetName("Sprinters");
    g.SetContactLastName("Lund");
    g.SetContactFirstName("Søren");
    g.SetContactPhone("555-01");
    g.SetContactEmail("coach@example.org");
    g.SetAdditionalInfo("Tuesdays");
    g.SetCreated(44000.5);
    g.SetOldID("g-old");
}

void ExpectFilledGroup(const CKyvGroup& g) {
    EXPECT_EQ(g.ID(), 5);
    EXPECT_EQ(g.Name(), "Sprinters");
    EXPECT_EQ(g.ContactLastName(), "Lund");
    EXPECT_EQ(g.ContactFirstName(), "Søren");
    EXPECT_EQ(g.ContactPhone(), "555-01");
    EXPECT_EQ(g.ContactEmail(), "coach@example.org");
    EXPECT_EQ(g.AdditionalInfo(), "Tuesdays");
    EXPECT_EQ(g.Created(), 44000.5);
    EXPECT_EQ(g.OldID(), "g-old");
}

} // namespace

TEST(CKyvGroupTest, DefaultConstructorGivesEmptyGroup) {
    CKyvGroup g;
    EXPECT_TRUE(g.Name().empty());
    EXPECT_TRUE(g.ContactEmail().empty());
    EXPECT_TRUE(g.OldID().empty());
    EXPECT_EQ(g.Created(), 0.0);
    EXPECT_TRUE(g.Persons().empty());
}

TEST(CKyvGroupTest, SettersStoreTheirOwnFieldsAndReturnTrue) {
    CKyvGroup g;
    EXPECT_TRUE(g.SetID(5));
    EXPECT_TRUE(g.SetName("x"));
    EXPECT_TRUE(g.SetContactLastName("x"));
    EXPECT_TRUE(g.SetContactFirstName("x"));
    EXPECT_TRUE(g.SetContactPhone("x"));
    EXPECT_TRUE(g.SetContactEmail("x"));
    EXPECT_TRUE(g.SetAdditionalInfo("x"));
    EXPECT_TRUE(g.SetCreated(1.0));
    EXPECT_TRUE(g.SetOldID("x"));
    // Overwrites the values used for the return checks with distinct ones, since nine calls that
    // mostly store the same "x" could not show a mix-up.
    FillGroup(g);
    ExpectFilledGroup(g);
}

TEST(CKyvGroupTest, FirstPersonOnEmptyGroupIsNull) {
    CKyvGroup g;
    EXPECT_EQ(g.FirstPerson(), nullptr);
    EXPECT_EQ(g.NextPerson(), nullptr);
}

TEST(CKyvGroupTest, WalkReturnsPersonsInAddingOrderThenKeepsReturningNull) {
    // The IDs are out of order on purpose: a list sorted by ID would give 1, 2, 3 instead of 3, 1,
    // 2.
    CKyvGroup g;
    for (int id : {3, 1, 2})
        g.AddPerson(MakePersonWithID(&g, id));
    EXPECT_EQ(WalkIDs(g), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(g.NextPerson(), nullptr);
    EXPECT_EQ(g.NextPerson(), nullptr);
    // A new walk starts at the front again.
    ASSERT_NE(g.FirstPerson(), nullptr);
    // The restarted walk has just returned person 3, so the second one added, person 1, comes
    // next.
    EXPECT_EQ(g.NextPerson()->ID(), 1);
}

TEST(CKyvGroupTest, SinglePersonWalkEndsAfterFirst) {
    CKyvGroup g;
    g.AddPerson(MakePersonWithID(&g, 9));
    ASSERT_NE(g.FirstPerson(), nullptr);
    EXPECT_EQ(g.NextPerson(), nullptr);
}

TEST(CKyvGroupTest, AddPersonReturnsTheStoredCopyAndKeepsItsGroupPointer) {
    CKyvGroup g;
    CKyvGroup other;
    // The person names a different group than the one it is added to, which shows whether
    // AddPerson touches the pointer. Unlike a test adding a recording, the group leaves both the
    // argument and the copy as they were.
    CKyvPerson p = MakePersonWithID(&other, 4, "Berg");
    CKyvPerson* stored = g.AddPerson(p);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, &p);
    EXPECT_EQ(stored, &g.Persons().back());
    EXPECT_EQ(stored->Group(), &other); // AddPerson does not repoint it
    EXPECT_EQ(p.Group(), &other);

    CKyvPerson orphan = MakePersonWithID(nullptr, 5);
    EXPECT_EQ(g.AddPerson(orphan)->Group(), nullptr);
}

TEST(CKyvGroupTest, ChangingTheAddedPersonAfterwardsLeavesTheStoredCopy) {
    CKyvGroup g;
    CKyvPerson p = MakePersonWithID(&g, 4, "Berg");
    CKyvPerson* stored = g.AddPerson(p);
    p.SetLastName("Dahl");
    p.SetID(99);
    EXPECT_EQ(stored->LastName(), "Berg");
    EXPECT_EQ(stored->ID(), 4);
}

TEST(CKyvGroupTest, StoredPersonsNeverMoveWhileOthersAreAddedOrRemoved) {
    CKyvGroup g;
    // The addresses are kept across 200 additions and 100 removals. This holds only if the list
    // never relocates its elements, so a container that reallocates as it grows would break it.
    std::vector<CKyvPerson*> stored;
    for (int id = 0; id < 200; ++id)
        stored.push_back(g.AddPerson(MakePersonWithID(&g, id)));
    // Remove every odd person; the pointers to the even ones must still name them.
    for (int id = 1; id < 200; id += 2)
        g.RemovePerson(MakePersonWithID(&g, id));
    for (int id = 0; id < 200; id += 2) {
        EXPECT_EQ(stored[id]->ID(), id);
        // Reading the name as well as the ID checks that the whole person is intact; person 6, for
        // example, must still be called P6.
        EXPECT_EQ(stored[id]->LastName(), std::string("P") + std::to_string(id));
    }
    EXPECT_EQ(g.Persons().size(), 100u);
}

// One row: the IDs added in order, the ID to remove, and the IDs expected to be left in that same
// order.
struct RemoveCase {
    const char* name;
    std::vector<int> ids;
    int removeID;
    std::vector<int> remaining;
};

void PrintTo(const RemoveCase& c, std::ostream* os) {
    *os << c.name;
}

class CKyvGroupRemoveTest : public testing::TestWithParam<RemoveCase> {};

TEST_P(CKyvGroupRemoveTest, RemovesEveryPersonWithTheIDAndReturnsTrue) {
    const RemoveCase& c = GetParam();
    CKyvGroup g;
    for (int id : c.ids)
        g.AddPerson(MakePersonWithID(&g, id));
    // The argument is a fresh person with no group, so only its ID can match a stored one. The
    // result is true even when nobody has that ID, as in the Empty and Absent rows.
    EXPECT_TRUE(g.RemovePerson(MakePersonWithID(nullptr, c.removeID)));
    EXPECT_EQ(ListIDs(g), c.remaining);
    // The list and the walk are both compared, so a removal that upset the cursor or the order
    // would show in one of them.
    EXPECT_EQ(WalkIDs(g), c.remaining);
}

INSTANTIATE_TEST_SUITE_P(Cases, CKyvGroupRemoveTest,
                         testing::Values(RemoveCase{"Empty", {}, 1, {}},
                                         RemoveCase{"Absent", {1, 2, 3}, 7, {1, 2, 3}},
                                         RemoveCase{"First", {1, 2, 3}, 1, {2, 3}},
                                         RemoveCase{"Middle", {1, 2, 3}, 2, {1, 3}},
                                         RemoveCase{"Last", {1, 2, 3}, 3, {1, 2}},
                                         RemoveCase{"Duplicates", {2, 1, 2, 3, 2}, 2, {1, 3}},
                                         RemoveCase{"All", {4, 4}, 4, {}}),
                         [](const testing::TestParamInfo<RemoveCase>& tested) {
                             // GoogleTest builds the test name from this text, so the names must
                             // be unique and free of spaces and punctuation.
                             return tested.param.name;
                         });

TEST(CKyvGroupTest, RemovePersonGivenTheStoredCopyItselfRemovesAllWithItsID) {
    // The argument is destroyed by the removal; its ID must have been read beforehand.
    CKyvGroup g;
    CKyvPerson* first = g.AddPerson(MakePersonWithID(&g, 8));
    g.AddPerson(MakePersonWithID(&g, 1));
    g.AddPerson(MakePersonWithID(&g, 8));
    // Two persons have ID 8 and the argument is the first of them. Erasing it must not stop the
    // search from finding the second.
    EXPECT_TRUE(g.RemovePerson(*first));
    EXPECT_EQ(ListIDs(g), (std::vector<int>{1}));
}

TEST(CKyvGroupTest, RemovingEachFirstPersonEmptiesTheGroup) {
    // How the data manager removes a whole group's persons.
    CKyvGroup g;
    for (int id : {1, 2, 3, 2})
        g.AddPerson(MakePersonWithID(&g, id));
    int rounds = 0;
    // FirstPerson is called anew in each round because the person from the round before is gone.
    // The first round removes 1, the second removes both persons with ID 2, and the third removes
    // 3, hence three rounds for four persons.
    while (CKyvPerson* p = g.FirstPerson()) {
        ASSERT_TRUE(g.RemovePerson(*p));
        // Stops the test if a removal leaves the list unchanged; without this limit the loop would
        // not end.
        ASSERT_LT(++rounds, 10);
    }
    EXPECT_TRUE(g.Persons().empty());
    EXPECT_EQ(rounds, 3);
}

TEST(CKyvGroupTest, WalkGoesOnAfterRemovingThePersonJustReturned) {
    CKyvGroup g;
    for (int id : {1, 2, 3, 4})
        g.AddPerson(MakePersonWithID(&g, id));
    std::vector<int> seen;
    // The cursor moves past a person before that person is returned, so the loop body may remove
    // it and still call NextPerson. The pointer itself must not be used after the removal.
    for (CKyvPerson* p = g.FirstPerson(); p != nullptr; p = g.NextPerson()) {
        seen.push_back(p->ID());
        if (p->ID() % 2 == 0)
            g.RemovePerson(*p);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(ListIDs(g), (std::vector<int>{1, 3}));
}

TEST(CKyvGroupTest, RemovingThePersonUnderTheCursorMovesTheCursorOn) {
    CKyvGroup g;
    for (int id : {1, 2, 2, 3})
        g.AddPerson(MakePersonWithID(&g, id));
    ASSERT_EQ(g.FirstPerson()->ID(), 1); // the cursor now stands on the first 2
    // Both persons with ID 2 are erased, so the cursor has to skip the second one too and come to
    // rest on 3.
    g.RemovePerson(MakePersonWithID(nullptr, 2));
    CKyvPerson* next = g.NextPerson();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->ID(), 3);
    EXPECT_EQ(g.NextPerson(), nullptr);

    // Removing the last person while the cursor stands on it ends the walk.
    CKyvGroup h;
    for (int id : {1, 2})
        h.AddPerson(MakePersonWithID(&h, id));
    // Returns person 1 and leaves the cursor on person 2, the one about to be removed.
    h.FirstPerson();
    h.RemovePerson(MakePersonWithID(nullptr, 2));
    EXPECT_EQ(h.NextPerson(), nullptr);
}

TEST(CKyvGroupTest, PersonAddedAfterTheWalkEndedIsNotReturnedWithoutFirstPerson) {
    CKyvGroup g;
    g.AddPerson(MakePersonWithID(&g, 1));
    g.FirstPerson();
    EXPECT_EQ(g.NextPerson(), nullptr);
    g.AddPerson(MakePersonWithID(&g, 2));
    EXPECT_EQ(WalkIDs(g), (std::vector<int>{1, 2}));
}

TEST(CKyvGroupTest, CopyHoldsIndependentPersonsThatStillNameTheSourceGroup) {
    CKyvGroup source;
    FillGroup(source);
    for (int id : {1, 2, 3})
        source.AddPerson(MakePersonWithID(&source, id));

    CKyvGroup copy(source);
    ExpectFilledGroup(copy);
    ASSERT_EQ(ListIDs(copy), (std::vector<int>{1, 2, 3}));
    // The copied persons keep the source's address as their group; a caller that wants them to
    // name the copy has to repoint them.
    for (const CKyvPerson& p : copy.Persons())
        EXPECT_EQ(p.Group(), &source);

    // Changing a person of the copy leaves the source alone, and the other way round.
    CKyvPerson* copied = copy.FirstPerson();
    CKyvPerson* original = source.FirstPerson();
    ASSERT_NE(copied, original);
    copied->SetLastName("Changed");
    EXPECT_EQ(original->LastName(), "P1");
    // This destroys the person that original points to, so only the copy's pointer is read from
    // here on.
    source.RemovePerson(*original);
    EXPECT_EQ(ListIDs(copy), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(copied->LastName(), "Changed");
}

TEST(CKyvGroupTest, CopyDoesNotTakeOverTheSourceCursor) {
    CKyvGroup source;
    for (int id : {1, 2, 3})
        source.AddPerson(MakePersonWithID(&source, id));
    source.FirstPerson(); // source cursor on person 2

    CKyvGroup copy(source);
    // The copy's cursor is not the source's: it must never hand out the source's persons.
    CKyvPerson* next = copy.NextPerson();
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(WalkIDs(copy), (std::vector<int>{1, 2, 3}));
    // The source's walk is undisturbed.
    EXPECT_EQ(source.NextPerson()->ID(), 2);
}

TEST(CKyvGroupTest, AssignmentFollowsTheCopyRules) {
    CKyvGroup source;
    FillGroup(source);
    for (int id : {1, 2})
        source.AddPerson(MakePersonWithID(&source, id));
    source.FirstPerson();

    CKyvGroup target;
    // Gives the target a person and a used cursor of its own, which the assignment has to discard
    // along with the old field values.
    target.AddPerson(MakePersonWithID(&target, 7));
    target.FirstPerson();
    target = source;
    ExpectFilledGroup(target);
    EXPECT_EQ(ListIDs(target), (std::vector<int>{1, 2}));
    EXPECT_EQ(target.NextPerson(), nullptr);
    EXPECT_EQ(target.FirstPerson()->Group(), &source);
    // The persons are compared by address: equal pointers would mean that the two groups shared
    // one list.
    EXPECT_NE(target.FirstPerson(), source.FirstPerson());

    target = target; // self-assignment keeps everything
    EXPECT_EQ(ListIDs(target), (std::vector<int>{1, 2}));
}
