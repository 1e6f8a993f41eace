/*
 * Copies what one database lacks from another, inside a single transaction on the target.
 * CopyDatabase walks the source's groups and persons; for each record, TargetGroup and Pass look
 * for an equal one in the target and otherwise add a copy. Jump tests go before elasticity tests,
 * because they fill the map from which an elasticity test gets its two parts. A failed add or read
 * throws past Commit, and the transaction's destructor then rolls back.
 */
#include "shell/SyncPass.h"

#include "classlib/Exception.h"
#include "classlib/Messages.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvDatabase_SQLite.h"

#include <map>
#include <string>
#include <vector>

namespace syncpass {

SqlTransaction::SqlTransaction(CKyvDatabase_SQLite& database) : database_(database) {
    // A throw here leaves the object unconstructed, so its destructor does not run and no Rollback
    // is sent for a transaction that never began.
    if (!database_.BeginTransaction())
        throw classlib::Exception(std::string("Could not begin a transaction on ") +
                                  database_.GetFileName());
}

SqlTransaction::~SqlTransaction() {
    if (open_)
        database_.Rollback();
}

void SqlTransaction::Commit() {
    // Cleared before the attempt, so the destructor does not call Rollback after a commit, even
    // one that fails and throws.
    open_ = false;
    if (!database_.Commit())
        throw classlib::Exception(std::string("Could not commit the changes to ") +
                                  database_.GetFileName());
}

namespace {

// Turns the null of a refused add into an exception, which ends the pass. The second argument
// names the record in the message.
void Check(const void* stored, const std::string& what) {
    if (!stored)
        throw classlib::Exception(std::string("Could not store ") + what);
}

// Collects the pointers before any of them is used: FirstGroup and NextGroup keep the position of
// the walk in the manager, so a second walk begun halfway would disturb the first.
std::vector<CKyvGroup*> Groups(CKyvBDataManager& manager) {
    std::vector<CKyvGroup*> groups;
    for (CKyvGroup* group = manager.FirstGroup(); group; group = manager.NextGroup())
        groups.push_back(group);
    return groups;
}

std::vector<CKyvPerson*> Persons(CKyvGroup& group) {
    std::vector<CKyvPerson*> persons;
    for (CKyvPerson* person = group.FirstPerson(); person; person = group.NextPerson())
        persons.push_back(person);
    return persons;
}

// One walk for the three kinds of test. The callers' lambdas bind the manager's methods, and Test
// has to be named in the call because it cannot be deduced from the arguments.
template <class Test, class First, class Next>
std::vector<Test*> Tests(CKyvPerson* person, First first, Next next) {
    std::vector<Test*> tests;
    for (Test* test = first(person); test; test = next())
        tests.push_back(test);
    return tests;
}

// The target's group equal to the source group, stored there first when it has none.
CKyvGroup* TargetGroup(CKyvBDataManager& target, const CKyvGroup& group) {
    // The copy is emptied of its persons so that the group alone is compared and stored;
    // CopyPerson brings the persons over one at a time.
    CKyvGroup copy(group);
    while (CKyvPerson* person = copy.FirstPerson())
        copy.RemovePerson(*person);
    // The search by ID relies on FindEqualGroup having given the copy the ID of the equal group.
    // If no stored group carries that ID, the group is added like a new one.
    if (target.FindEqualGroup(copy)) {
        for (CKyvGroup* stored = target.FirstGroup(); stored; stored = target.NextGroup())
            if (stored->ID() == copy.ID())
                return stored;
    }
    CKyvGroup* stored = target.AddGroup(copy);
    Check(stored, std::string("the group '") + group.Name() + "'");
    return stored;
}

// The target's stored jump test with the ID, among the person's.
CKyvFTest* StoredTest(CKyvBDataManager& target, CKyvPerson* person, int id) {
    for (CKyvFTest* test = target.FirstTest(person); test; test = target.NextTest())
        if (test->ID() == id)
            return test;
    // The null ends up in parts_, where CopyElasticityTests treats it like a missing part.
    return nullptr;
}

class Pass {
public:
    Pass(CKyvBDataManager& source, CKyvBDataManager& target) : source_(source), target_(target) {}

    void CopyPerson(CKyvPerson& person, CKyvGroup* group) {
        CKyvPerson copy(person);
        // Set before the look-up and the add, since the source's group belongs to the other
        // manager.
        copy.SetGroup(group);
        CKyvPerson* stored = target_.FindEqualPerson(copy);
        if (!stored) {
            stored = target_.AddPerson(copy);
            Check(stored,
                  std::string("the person '") + person.FirstName() + " " + person.LastName() + "'");
        }
        // Must run before CopyElasticityTests, which finds its parts only among the jump tests
        // entered in parts_ here.
        CopyJumpTests(person, stored);
        CopyElasticityTests(person, stored);
        CopyGDATests(person, stored);
        CopyBaseline(person, stored);
    }

private:
    void CopyJumpTests(CKyvPerson& person, CKyvPerson* stored) {
        const auto tests = Tests<CKyvFTest>(
            &person, [this](CKyvPerson* p) { return source_.FirstTest(p); },
            [this] { return source_.NextTest(); });
        for (CKyvFTest* test : tests) {
            // This first copy serves the comparison only. A test the target already has is thus
            // skipped without its recordings being read.
            CKyvFTest copy(*test);
            copy.SetPerson(stored);
            if (target_.FindEqualTest(copy, stored)) {
                parts_[test] = StoredTest(target_, stored, copy.ID());
                continue;
            }
            if (test->Performances().empty() && !source_.LoadTestPerformances(*test))
                throw classlib::Exception(std::string("Could not read the recordings of '") +
                                          test->Name() + "'");
            // Copied again because the recordings may have been loaded since the first copy. The
            // assignment also brings back the source's person, so the target's has to be set once
            // more.
            copy = *test;
            copy.SetPerson(stored);
            CKyvFTest* added = target_.AddTest(copy);
            Check(added, std::string("the test '") + test->Name() + "'");
            parts_[test] = added;
        }
    }

    void CopyElasticityTests(CKyvPerson& person, CKyvPerson* stored) {
        const auto tests = Tests<CKyvFElasticityTest>(
            &person, [this](CKyvPerson* p) { return source_.FirstElasticityTest(p); },
            [this] { return source_.NextElasticityTest(); });
        for (CKyvFElasticityTest* test : tests) {
            // A null part is simply not found in the map; the condition below sorts it out
            // together with parts that have no stored counterpart.
            const auto counter = parts_.find(test->CounterTest());
            const auto squat = parts_.find(test->SquatTest());
            // Without both parts in the target the test would name rows it does not have.
            if (!test->CounterTest() || !test->SquatTest() || counter == parts_.end() ||
                squat == parts_.end() || !counter->second || !squat->second)
                continue;
            CKyvFElasticityTest copy(*test);
            copy.SetPerson(stored);
            if (target_.FindEqualElasticityTest(copy, stored))
                continue;
            // The comparison above still sees the source's parts. The row to be added must name
            // the target's tests, so both are exchanged first.
            copy.SetCounterTest(counter->second);
            copy.SetSquatTest(squat->second);
            Check(target_.AddElasticityTest(copy, false),
                  std::string("the test '") + test->Name() + "'");
        }
    }

    void CopyGDATests(CKyvPerson& person, CKyvPerson* stored) {
        const auto tests = Tests<CKyvFGDATest>(
            &person, [this](CKyvPerson* p) { return source_.FirstGDATest(p); },
            [this] { return source_.NextGDATest(); });
        for (CKyvFGDATest* test : tests) {
            CKyvFGDATest copy(*test);
            copy.SetPerson(stored);
            if (target_.FindEqualGDATest(copy, stored))
                continue;
            // Works as for the jump tests: recordings are read only for a test that will be added,
            // then the copy is renewed and given its person again.
            if (test->Performances().empty() && !source_.LoadGDATestPerformances(*test))
                throw classlib::Exception(std::string("Could not read the recordings of '") +
                                          test->Name() + "'");
            copy = *test;
            copy.SetPerson(stored);
            Check(target_.AddGDATest(copy), std::string("the test '") + test->Name() + "'");
        }
    }

    // A baseline only the source holds goes over; the target's own is never changed.
    void CopyBaseline(CKyvPerson& person, CKyvPerson* stored) {
        CKyvFlightContractionBaseline baseline;
        // GetBaseline looks up the baseline of the person set here and fills in the rest. The same
        // object is later pointed at the stored person and added.
        baseline.SetPerson(&person);
        if (!source_.GetBaseline(baseline))
            return;
        CKyvFlightContractionBaseline existing;
        existing.SetPerson(stored);
        if (target_.GetBaseline(existing))
            return;
        baseline.SetPerson(stored);
        Check(target_.AddBaseline(baseline), std::string("the baseline of '") + person.FirstName() +
                                                 " " + person.LastName() + "'");
    }

    CKyvBDataManager& source_;
    CKyvBDataManager& target_;
    // Each source jump test met with the target's stored test equal to it, for the parts of the
    // elasticity tests.
    std::map<const CKyvFTest*, CKyvFTest*> parts_;
};

} // namespace

void CopyDatabase(CKyvBDataManager& source, CKyvBDataManager& target,
                  const PassProgress& progress) {
    // The pass holds the target's write lock until it ends: what it has to tell waits until the
    // lock is let go, so that no other program waits on a message the user has not answered.
    const classlib::MessageGathering told;
    // Declared after the message gathering and so destroyed before it: on an exception the
    // rollback is done before the gathered messages are let out.
    SqlTransaction transaction(*target.Database());
    Pass pass(source, target);
    // Both counts are taken before the walks.
    const std::vector<CKyvGroup*> groups = Groups(source);
    const int groupCount = static_cast<int>(groups.size());
    for (int g = 0; g < groupCount; ++g) {
        CKyvGroup* group = TargetGroup(target, *groups[static_cast<size_t>(g)]);
        const std::vector<CKyvPerson*> persons = Persons(*groups[static_cast<size_t>(g)]);
        const int personCount = static_cast<int>(persons.size());
        for (int p = 0; p < personCount; ++p) {
            // With 2 groups, the first holding 3 persons, the first call is (1, 2, 1, 3). An empty
            // group is still copied but reports nothing.
            if (progress)
                progress(g + 1, groupCount, p + 1, personCount);
            pass.CopyPerson(*persons[static_cast<size_t>(p)], group);
        }
    }
    transaction.Commit();
}

} // namespace syncpass
