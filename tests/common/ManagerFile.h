#pragma once

// A data manager over a database file in a temporary folder, for every test that stores records,
// and a description of everything a manager holds (so that the copies in memory can be compared
// with what a fresh load finds in the file).

#include "common/TempDatabase.h"
#include "data/CKyvBDataManager.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace dmtest {

// One line per stored record, sorted, so that two managers holding the same records in another
// order describe alike. Recordings are left out: a fresh load holds none.
inline std::string Describe(CKyvBDataManager& manager) {
    std::vector<std::string> lines;
    for (CKyvGroup* group = manager.FirstGroup(); group; group = manager.NextGroup()) {
        std::ostringstream g;
        g.precision(17);
        g << "G" << group->ID() << " " << group->Name() << "|" << group->ContactLastName() << "|"
          << group->ContactFirstName() << "|" << group->ContactPhone() << "|"
          << group->ContactEmail() << "|" << group->AdditionalInfo() << "|" << group->Created();
        lines.push_back(g.str());
        for (CKyvPerson* person = group->FirstPerson(); person; person = group->NextPerson()) {
            std::ostringstream p;
            p.precision(17);
            const std::string key = std::string("G") + std::to_string(group->ID()) + "/P" +
                                    std::to_string(person->ID());
            p << key << " group=" << (person->Group() == group ? "own" : "OTHER") << " "
              << person->LastName() << "|" << person->FirstName() << "|" << person->Town() << "|"
              << person->CustomID() << "|" << person->Height() << "|" << person->Weight() << "|"
              << person->Created() << "|ratio " << person->FlightContractionBaseline();
            lines.push_back(p.str());
            for (CKyvFTest* test = manager.FirstTest(person); test; test = manager.NextTest()) {
                std::ostringstream t;
                t.precision(17);
                t << key << "/T" << test->ID() << " " << test->Type() << " " << test->TypeName()
                  << "|" << test->Name() << "|" << test->Created() << "|" << test->PersonWeight()
                  << "|" << test->SamplingRate() << "|coords " << test->Coordinates().size()
                  << (test->Person() == person ? "" : " PERSON?");
                lines.push_back(t.str());
            }
            for (CKyvFElasticityTest* test = manager.FirstElasticityTest(person); test;
                 test = manager.NextElasticityTest()) {
                std::ostringstream e;
                e.precision(17);
                e << key << "/E" << test->ID() << " " << test->Name() << "|" << test->Created()
                  << "|counter "
                  << (test->CounterTest() ? std::to_string(test->CounterTest()->ID()) : "-")
                  << "|squat "
                  << (test->SquatTest() ? std::to_string(test->SquatTest()->ID()) : "-");
                lines.push_back(e.str());
            }
            for (CKyvFGDATest* test = manager.FirstGDATest(person); test;
                 test = manager.NextGDATest()) {
                std::ostringstream d;
                d.precision(17);
                d << key << "/D" << test->ID() << " " << test->Type() << "|" << test->Name() << "|"
                  << test->Created() << "|" << test->SamplingRate();
                lines.push_back(d.str());
            }
            CKyvFlightContractionBaseline baseline;
            baseline.SetPerson(person);
            if (manager.GetBaseline(baseline)) {
                std::ostringstream b;
                b.precision(17);
                b << key << "/B " << baseline.Ratio();
                lines.push_back(b.str());
            }
        }
    }
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// A database file in a temporary folder with managers over it.
class ManagerFile : public dbtest::DatabaseFile {
public:
    // A manager over a new database object on the file; `db` receives the object when given.
    std::unique_ptr<CKyvBDataManager> Manager(CKyvDatabase_SQLite** db = nullptr) {
        auto database = Open();
        if (db)
            *db = database.get();
        return std::make_unique<CKyvBDataManager>(std::move(database));
    }

    // What a fresh load of the file holds.
    std::string Fresh() { return Describe(*Manager()); }
};

} // namespace dmtest
