// The jump tests' index that a load leaves to the finders: after every change to the stored jump
// tests a finder finds exactly the records the manager holds, never one it let go.

#include "ManagerFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using dmtest::MakeJumpTest;
using dmtest::TestsAndBaselines;

class LoadedTestIndex : public TestsAndBaselines {
protected:
    // Anna with three jump tests, Bo with two, then the file opened again: the manager's jump
    // tests are those of one load.
    void StoreAndOpenAgain() {
        for (const char* name : {"A1", "A2", "A3"})
            ids_.push_back(AddJump(anna_, TestKind::CounterMovement, name, 0)->ID());
        for (const char* name : {"B1", "B2"})
            ids_.push_back(AddJump(bo_, TestKind::Squat, name, 0)->ID());
        const int anna = anna_->ID(), bo = bo_->ID();
        manager_.reset();
        manager_ = file_.Manager(&db_);
        FindPersons(anna, bo);
    }

    void FindPersons(int anna, int bo) {
        CKyvBDataManager::RecordFinder find(*manager_);
        anna_ = find.Person(anna);
        bo_ = find.Person(bo);
        ASSERT_NE(anna_, nullptr);
        ASSERT_NE(bo_, nullptr);
    }

    // Every stored jump test, as a walk over the persons gives them.
    std::vector<CKyvFTest*> Stored() {
        std::vector<CKyvFTest*> stored;
        for (CKyvGroup* g = manager_->FirstGroup(); g; g = manager_->NextGroup())
            for (CKyvPerson* p = g->FirstPerson(); p; p = g->NextPerson())
                for (CKyvFTest* t = manager_->FirstTest(p); t; t = manager_->NextTest())
                    stored.push_back(t);
        return stored;
    }

    // A new finder finds every stored jump test by its ID, and none for an ID no stored test
    // has (`gone`).
    void ExpectFoundAsStored(const std::vector<int>& gone, const std::string& what) {
        CKyvBDataManager::RecordFinder find(*manager_);
        for (CKyvFTest* t : Stored())
            EXPECT_EQ(find.Test(t->ID()), t) << what << ": " << t->Name();
        for (int id : gone)
            EXPECT_EQ(find.Test(id), nullptr) << what << ": ID " << id;
    }

    std::vector<int> ids_; // of the tests StoreAndOpenAgain stored: A1, A2, A3, B1, B2
};

TEST_F(LoadedTestIndex, AfterALoadEveryTestIsFoundByItsID) {
    StoreAndOpenAgain();
    ASSERT_EQ(Stored().size(), 5u);
    ExpectFoundAsStored({0, -1, ids_.back() + 1}, "loaded");
}

// Each change after a load, with the IDs whose tests it lets go; a finder made after it finds
// the stored tests as they are then.
class ChangeAfterALoad;
struct ChangeCase {
    const char* what;
    std::function<std::vector<int>(ChangeAfterALoad&)> change;
};

class ChangeAfterALoad : public LoadedTestIndex, public testing::WithParamInterface<ChangeCase> {
public:
    CKyvBDataManager& Manager() { return *manager_; }
    CKyvPerson* Anna() { return anna_; }
    CKyvPerson* Bo() { return bo_; }
    const std::vector<int>& IDs() const { return ids_; }
    CKyvFTest* First(CKyvPerson* person) { return manager_->FirstTest(person); }
    CKyvFTest* Add(CKyvPerson* person, const char* name) {
        return AddJump(person, TestKind::Drop, name, 0);
    }
    CKyvFElasticityTest* AddPair(CKyvPerson* person) { return AddElasticity(person, "Pair"); }
    std::string Path() const { return file_.Path(); }
};

TEST_P(ChangeAfterALoad, AFinderFindsTheStoredTestsAsTheyAreAfterIt) {
    StoreAndOpenAgain();
    {
        // A finder before the change, as the browser makes one after every reload.
        CKyvBDataManager::RecordFinder find(*manager_);
        ASSERT_NE(find.Test(ids_.front()), nullptr);
    }
    const std::vector<int> gone = GetParam().change(*this);
    ExpectFoundAsStored(gone, GetParam().what);
}

const ChangeCase kChanges[] = {
    {"a test added",
     [](ChangeAfterALoad& c) {
         EXPECT_NE(c.Add(c.Anna(), "New"), nullptr);
         return std::vector<int>{};
     }},
    {"an elasticity test added with its parts",
     [](ChangeAfterALoad& c) {
         EXPECT_NE(c.AddPair(c.Bo()), nullptr);
         return std::vector<int>{};
     }},
    {"a test removed",
     [](ChangeAfterALoad& c) {
         CKyvFTest* first = c.First(c.Anna());
         const int id = first->ID();
         EXPECT_TRUE(c.Manager().RemoveTest(*first));
         return std::vector<int>{id};
     }},
    {"a person's tests removed",
     [](ChangeAfterALoad& c) {
         EXPECT_TRUE(c.Manager().RemovePersonTests(*c.Anna()));
         return std::vector<int>{c.IDs()[0], c.IDs()[1], c.IDs()[2]};
     }},
    {"a person removed",
     [](ChangeAfterALoad& c) {
         EXPECT_TRUE(c.Manager().RemovePerson(*c.Bo()));
         return std::vector<int>{c.IDs()[3], c.IDs()[4]};
     }},
    {"removed, then a new test given the removed one's ID",
     [](ChangeAfterALoad& c) {
         CKyvFTest* last = nullptr;
         for (CKyvFTest* test = c.First(c.Bo()); test; test = c.Manager().NextTest())
             last = test;
         const int id = last->ID(); // the table's largest
         EXPECT_TRUE(c.Manager().RemoveTest(*last));
         CKyvFTest* added = c.Add(c.Anna(), "Same ID");
         EXPECT_EQ(added->ID(), id);
         return std::vector<int>{};
     }},
    {"the tests loaded again over the stored ones, after another program added one",
     [](ChangeAfterALoad& c) {
         {
             dbtest::RawConnection raw(c.Path());
             raw.Exec(
                 "INSERT INTO ForceTests (ID, Type, PersonID, Created, Name) VALUES (900, 0, " +
                 std::to_string(c.Anna()->ID()) + ", 45000, 'Theirs')");
         }
         // Anna's list is read anew (her old tests are destroyed), Bo's stays.
         EXPECT_EQ(c.Manager().LoadAllTests(), 1);
         return std::vector<int>{};
     }},
    {"a reload after another program removed a test and added one",
     [](ChangeAfterALoad& c) {
         {
             dbtest::RawConnection raw(c.Path());
             raw.Exec("DELETE FROM ForceTests WHERE ID = " + std::to_string(c.IDs()[1]));
             raw.Exec(
                 "INSERT INTO ForceTests (ID, Type, PersonID, Created, Name) VALUES (901, 0, " +
                 std::to_string(c.Bo()->ID()) + ", 45000, 'Theirs')");
         }
         EXPECT_TRUE(c.Manager().Reload());
         return std::vector<int>{c.IDs()[1]};
     }},
    {"the tests reloaded",
     [](ChangeAfterALoad& c) {
         EXPECT_TRUE(c.Manager().ReloadTests());
         return std::vector<int>{};
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, ChangeAfterALoad, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<ChangeCase>& tested) {
                             std::string name = tested.param.what;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// After a reload the finder's records are the reloaded ones, also for a test whose row another
// program gave to another person meanwhile.
TEST_F(LoadedTestIndex, AfterAReloadATestMovedToAnotherPersonIsFoundUnderHer) {
    StoreAndOpenAgain();
    {
        dbtest::RawConnection raw(file_.Path());
        raw.Exec("UPDATE ForceTests SET PersonID = " + std::to_string(bo_->ID()) +
                 " WHERE ID = " + std::to_string(ids_[0]));
    }
    const int anna = anna_->ID(), bo = bo_->ID();
    ASSERT_TRUE(manager_->Reload());
    FindPersons(anna, bo);
    CKyvBDataManager::RecordFinder find(*manager_);
    CKyvFTest* moved = find.Test(ids_[0]);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->Person(), bo_);
    EXPECT_EQ(moved->Name(), "A1");
    ExpectFoundAsStored({}, "moved");
}

// A table of another make may hold two rows with one ID. Of the two records, the one first in
// the manager's order (by person) is found, whichever row the table gives first.
TEST_F(LoadedTestIndex, OfTwoRowsWithOneIDTheRecordFirstInTheManagersOrderIsFound) {
    const int anna = anna_->ID(), bo = bo_->ID();
    manager_.reset();
    {
        dbtest::RawConnection raw(file_.Path());
        raw.Exec("DROP TABLE ForceTests");
        raw.Exec("CREATE TABLE ForceTests (ID integer, Type integer, PersonID integer, Created "
                 "double, Name varchar(75), Info text, Supervisor varchar(75), PersonWeight "
                 "integer, DropHeight integer, SamplingRate integer, Coordinates BLOB)");
        const auto row = [&raw](int id, int person, const std::string& name) {
            raw.Exec("INSERT INTO ForceTests (ID, Type, PersonID, Created, Name) VALUES (" +
                     std::to_string(id) + ", 0, " + std::to_string(person) + ", 45000, '" + name +
                     "')");
        };
        row(7, anna, "Anna 7");
        row(7, bo, "Bo 7");
        row(8, bo, "Bo 8");
        row(8, anna, "Anna 8");
    }
    manager_ = file_.Manager(&db_);
    FindPersons(anna, bo);
    ASSERT_EQ(Stored().size(), 4u);
    const bool annaFirst = std::less<CKyvPerson*>()(anna_, bo_);
    CKyvBDataManager::RecordFinder find(*manager_);
    for (int id : {7, 8}) {
        CKyvFTest* found = find.Test(id);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Person(), annaFirst ? anna_ : bo_) << id;
        EXPECT_EQ(found->ID(), id);
    }
}

} // namespace
