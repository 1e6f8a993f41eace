// The import of the old database's tests (see CBaseKyvDataManager::ConvertOldDatabase).

#include "classlib/Exception.h"
#include "classlib/Messages.h"
#include "data/CKyvBDataManager.h"
#include "data/ParadoxTable.h"

#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The fields of an old test besides its name, type and time of creation, as the import stores them.
bool SameOldFields(const CKyvFTest& a, const CKyvFTest& b) {
    return a.Info() == b.Info() && a.Supervisor() == b.Supervisor() &&
           a.PersonWeight() == b.PersonWeight() && a.DropHeight() == b.DropHeight() &&
           a.SamplingRate() == b.SamplingRate();
}

bool SameOldFields(const CKyvFGDATest& a, const CKyvFGDATest& b) {
    return a.Info() == b.Info() && a.Supervisor() == b.Supervisor() &&
           a.SamplingRate() == b.SamplingRate();
}

bool SamePart(const CKyvFTest* a, const CKyvFTest* b) {
    return a && b ? a->ID() == b->ID() : a == b;
}

bool SameOldFields(const CKyvFElasticityTest& a, const CKyvFElasticityTest& b) {
    return a.Info() == b.Info() && a.Supervisor() == b.Supervisor() &&
           SamePart(a.CounterTest(), b.CounterTest()) && SamePart(a.SquatTest(), b.SquatTest());
}

// The stored test of the person that an old test read by the import already is, or null: equal
// name, type and time of creation. An old test without a time of creation was given the time of
// its first import, so its other fields stand in for the time. A stored test in `taken` is
// another old test's of this import and is passed over, so that two old tests alike in all these
// fields (two rows, two old IDs) stay two, and a second import finds each of them again.
template <class Test>
Test* ImportedMatch(std::map<CKyvPerson*, std::list<Test>>& tests, const Test& test,
                    CKyvPerson* person, const std::set<int>& taken) {
    const auto entry = tests.find(person);
    if (!person || entry == tests.end())
        return nullptr;
    for (Test& stored : entry->second) {
        if (taken.count(stored.ID()) || stored.Name() != test.Name() ||
            stored.Type() != test.Type())
            continue;
        if (test.Created() != 0 ? stored.Created() == test.Created() : SameOldFields(stored, test))
            return &stored;
    }
    return nullptr;
}

// The records of an old test table whose person is none of `persons` (their old IDs); a record
// that cannot be read is left to the table's own report.
int RecordsOfOtherPersons(ParadoxTable& table, const std::set<std::string>& persons) {
    int count = 0;
    for (int row = 0; row < table.RecordCount(); ++row) {
        try {
            if (table.ReadRecord(row) && persons.count(table.Text("PersonID")) == 0)
                ++count;
        } catch (const ParadoxTable::Error&) {
        }
    }
    return count;
}
} // namespace

bool CKyvBDataManager::ConvertOldTests(ParadoxTable& jumps, ParadoxTable& elasticity,
                                       ParadoxTable& gda, const CKyvPerson& old, CKyvPerson* person,
                                       int& partsMissing) {
    // Each jump test's old ID with the stored test that holds it now, for the elasticity parts.
    std::vector<std::pair<std::string, CKyvFTest*>> written;
    std::list<CKyvFTest> jumpTests;
    CKyvBTestDataCtrl::ImportOldTests(jumps, old, person, jumpTests);
    std::set<int> taken; // the stored tests of this kind that old tests of this person now are
    for (CKyvFTest& test : jumpTests) {
        CKyvFTest* stored = ImportedMatch(tests_, test, person, taken);
        if (stored)
            test.SetID(stored->ID());
        else if (!(stored = AddTest(test)))
            return false;
        taken.insert(stored->ID());
        written.emplace_back(test.OldID(), stored);
    }

    std::list<CKyvFElasticityTest> elasticityTests;
    CKyvElasticityDataCtrl::ImportOldTests(elasticity, old, person, elasticityTests, written,
                                           partsMissing);
    taken.clear();
    for (CKyvFElasticityTest& test : elasticityTests) {
        CKyvFElasticityTest* stored = ImportedMatch(elasticityTests_, test, person, taken);
        if (!stored && !(stored = AddElasticityTest(test, false)))
            return false;
        taken.insert(stored->ID());
    }

    std::list<CKyvFGDATest> gdaTests;
    CKyvGDADataCtrl::ImportOldTests(gda, old, person, gdaTests);
    taken.clear();
    for (CKyvFGDATest& test : gdaTests) {
        CKyvFGDATest* stored = ImportedMatch(gdaTests_, test, person, taken);
        if (!stored && !(stored = AddGDATest(test)))
            return false;
        taken.insert(stored->ID());
    }
    return true;
}

bool CKyvBDataManager::ConvertPersonContent(const std::string& folder, std::list<CKyvGroup>& groups,
                                            CaKyvConvertForm& form, int personCount) {
    ParadoxTable jumps, elasticity, gda;
    // A table that cannot be opened gives its readers nothing: no tests of that kind.
    jumps.Open(folder, "FTests");
    elasticity.Open(folder, "ETests");
    gda.Open(folder, "PfGDA");
    // The persons whose tests are imported: those read from the old files and stored here.
    std::set<std::string> imported;
    for (CKyvGroup& group : groups)
        for (CKyvPerson* old = group.FirstPerson(); old; old = group.NextPerson())
            if (StoredPerson(*old))
                imported.insert(old->OldID());
    // At the end, on every way out: what of the tables could not be read.
    bool whole = true;
    int partsMissing = 0;
    const auto report = [&] {
        const std::pair<ParadoxTable*, const char*> tables[] = {
            {&jumps, "FTests"}, {&elasticity, "ETests"}, {&gda, "PfGDA"}};
        for (const auto& [table, name] : tables) {
            const std::string damage = table->DamageReport(name);
            if (!damage.empty()) {
                form.ReportConversionProblem(damage);
                whole = false;
            }
            // Told, not lost without a word: their person could not be read or imported.
            const int orphans = RecordsOfOtherPersons(*table, imported);
            if (orphans > 0) {
                form.ReportConversionProblem(
                    "Table " + std::string(name) + ": " + std::to_string(orphans) + " of " +
                    std::to_string(table->RecordCount()) +
                    " records belong to a person that could not be imported; they were left out.");
                whole = false;
            }
        }
        // Told, not lost without a word: their parts were not read or not imported.
        if (partsMissing > 0) {
            form.ReportConversionProblem(
                "Table ETests: " + std::to_string(partsMissing) + " of " +
                std::to_string(elasticity.RecordCount()) +
                " records name a jump test that could not be imported; they were left out.");
            whole = false;
        }
        return whole;
    };
    int personIndex = 0;
    for (CKyvGroup& group : groups) {
        form.ShowConversionStatus("Converting person specific content...");
        for (CKyvPerson* old = group.FirstPerson(); old; old = group.NextPerson()) {
            form.ShowConversionProgress(personIndex++, personCount);
            CKyvPerson* person = StoredPerson(*old);
            if (!person)
                continue; // the person's row could not be written
            bool converted = false;
            try {
                converted = ConvertOldTests(jumps, elasticity, gda, *old, person, partsMissing);
            } catch (const classlib::Exception&) {
            }
            if (!converted) {
                classlib::ShowMessage("Error converting '" + old->FirstName() + " " +
                                      old->LastName() + "'-person's content!");
                report();
                return false;
            }
        }
    }
    return report();
}
