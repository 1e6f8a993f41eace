// Stations on one database file at once: two save tests for the persons they hold (and now and
// then change a person's town and weight, as another station's editor would), one edits,
// removes and adds persons, the newest first, so that removed IDs are handed out again. Each is a
// thread with a data manager and connections of its own, reloading now and then as the browser's
// poll does. Afterwards the file must hold every test saved under the person it was saved for
// and no other, no recording without its test, no update written over one it did not read, no
// message with SQLite's own text but a lock that was waited for in vain (counted apart: waiting
// for locks is not these writes' business), and pass SQLite's integrity check.
//
// The run lasts PEXIL_SOAK_SECONDS seconds (2 unless set); the figures are printed at the end.

#include "ManagerFixture.h"

#include "classlib/Messages.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using dbtest::RawConnection;
using dmtest::MakeGroup;
using dmtest::MakeJumpTest;
using dmtest::MakePerson;
using Clock = std::chrono::steady_clock;

// A person as a row identifies it: ID and creation time.
using Identity = std::pair<int, double>;

Identity IdentityOf(const CKyvPerson& person) {
    return {person.ID(), person.Created()};
}

double SoakSeconds() {
    const char* text = std::getenv("PEXIL_SOAK_SECONDS");
    const double seconds = text ? std::atof(text) : 0.0;
    return seconds > 0 ? seconds : 2.0;
}

// What every station did, gathered under one lock.
struct Ledger {
    std::mutex guard;
    std::map<std::string, Identity> saved; // test name → the person it was saved for
    std::set<Identity> removed;
    // Per person: each update written, from the town it read to the town it wrote, and the
    // weight it wrote with it.
    struct Update {
        std::string readTown, town;
        int weight;
    };
    std::map<Identity, std::vector<Update>> updates;
    std::vector<std::string> violations;
    int added = 0, conflicts = 0, refusedForRemoved = 0, locked = 0;
};

// Sorts what a write told the user: a lock given up on, the program's own words about another
// program's change, or anything else (SQLite's text surfacing, a failure unexplained).
// A write that failed on a lock is counted once, whatever it told.
void Classify(Ledger& ledger, const std::vector<std::string>& told, const char* write) {
    bool lockTold = false;
    for (const std::string& text : told) {
        const std::lock_guard<std::mutex> lock(ledger.guard);
        if (text.find("database is locked") != std::string::npos) {
            if (!lockTold)
                ++ledger.locked;
            lockTold = true;
        } else if (text.find("was changed by another program") != std::string::npos)
            ++ledger.conflicts;
        else if (text.find("was removed by another program") != std::string::npos)
            ++ledger.refusedForRemoved;
        else
            ledger.violations.push_back(std::string(write) + " told: " + text);
    }
}

// Every person the manager holds.
std::vector<CKyvPerson*> Persons(CKyvBDataManager& manager) {
    std::vector<CKyvPerson*> persons;
    for (CKyvGroup* group = manager.FirstGroup(); group; group = manager.NextGroup())
        for (CKyvPerson* person = group->FirstPerson(); person; person = group->NextPerson())
            persons.push_back(person);
    return persons;
}

void Reload(CKyvBDataManager& manager, Ledger& ledger) {
    classlib::MessageGathering gathering;
    manager.Reload();
    manager.ReloadTests();
    Classify(ledger, gathering.Finish(), "reload");
}

std::atomic<int> sequence{0};

// An update of the person's town and weight from a copy of what the station holds.
void Edit(CKyvBDataManager& manager, CKyvPerson& person, Ledger& ledger, const char* who) {
    const int n = ++sequence;
    CKyvPerson edited = person;
    edited.SetTown(std::string(who) + " " + std::to_string(n));
    edited.SetWeight(50000 + n);
    bool written = false;
    {
        classlib::MessageGathering gathering;
        written = manager.UpdatePerson(edited);
        Classify(ledger, gathering.Finish(), "update");
    }
    if (!written)
        return;
    const std::lock_guard<std::mutex> lock(ledger.guard);
    ledger.updates[IdentityOf(person)].push_back({person.Town(), edited.Town(), edited.Weight()});
    person = edited;
}

void Saver(dmtest::ManagerFile& file, Ledger& ledger, Clock::time_point end, int station) {
    std::unique_ptr<CKyvBDataManager> manager;
    {
        classlib::MessageGathering gathering;
        manager = file.Manager();
        gathering.Finish();
    }
    std::mt19937 random(static_cast<unsigned>(station) * 7919u);
    const std::string who = "Saver " + std::to_string(station);
    for (int n = 0; Clock::now() < end; ++n) {
        if (n % 8 == 0)
            Reload(*manager, ledger);
        const std::vector<CKyvPerson*> persons = Persons(*manager);
        if (persons.empty())
            continue;
        CKyvPerson* person = persons[random() % persons.size()];
        if (random() % 10 == 0) {
            Edit(*manager, *person, ledger, who.c_str());
            continue;
        }
        const std::string name = who + " test " + std::to_string(n);
        CKyvFTest test = MakeJumpTest(person, TestKind::CounterMovement, name, 2);
        test.SetCreated(0);
        bool saved = false;
        {
            classlib::MessageGathering gathering;
            saved = manager->AddTest(test) != nullptr;
            Classify(ledger, gathering.Finish(), "test save");
        }
        if (saved) {
            const std::lock_guard<std::mutex> lock(ledger.guard);
            ledger.saved[name] = IdentityOf(*person);
        }
    }
}

void Editor(dmtest::ManagerFile& file, Ledger& ledger, Clock::time_point end) {
    std::unique_ptr<CKyvBDataManager> manager;
    {
        classlib::MessageGathering gathering;
        manager = file.Manager();
        gathering.Finish();
    }
    std::mt19937 random(12345u);
    for (int n = 0; Clock::now() < end; ++n) {
        if (n % 4 == 0)
            Reload(*manager, ledger);
        std::vector<CKyvPerson*> persons = Persons(*manager);
        if (persons.empty())
            continue;
        CKyvPerson* newest = persons.front();
        for (CKyvPerson* person : persons)
            if (person->ID() > newest->ID())
                newest = person;
        switch (random() % 3) {
        case 0:
            Edit(*manager, *persons[random() % persons.size()], ledger, "Editor");
            break;
        case 1: {
            if (persons.size() < 3)
                break;
            const Identity identity = IdentityOf(*newest);
            bool removed = false;
            {
                classlib::MessageGathering gathering;
                removed = manager->RemovePerson(*newest);
                Classify(ledger, gathering.Finish(), "removal");
            }
            if (removed) {
                const std::lock_guard<std::mutex> lock(ledger.guard);
                ledger.removed.insert(identity);
            }
            break;
        }
        default: {
            // A newcomer, who is given the ID of the newest person removed before.
            CKyvPerson person = MakePerson(manager->FirstGroup(), "Newcomer", std::to_string(n));
            bool added = false;
            {
                classlib::MessageGathering gathering;
                added = manager->AddPerson(person) != nullptr;
                Classify(ledger, gathering.Finish(), "person added");
            }
            if (added) {
                const std::lock_guard<std::mutex> lock(ledger.guard);
                ++ledger.added;
            }
            break;
        }
        }
    }
}

TEST(TwoStationsSoak, NoTestUnderAnotherPersonNoUpdateUndoneNoSqliteTextAndASoundFile) {
    dmtest::ManagerFile file;
    {
        auto setup = file.Manager();
        CKyvGroup draft = MakeGroup("Soak");
        CKyvGroup* group = setup->AddGroup(draft);
        ASSERT_NE(group, nullptr);
        for (const char* name : {"Arnes", "Berg", "Cerar", "Dahl", "Ek", "Fink"}) {
            CKyvPerson person = MakePerson(group, name);
            ASSERT_NE(setup->AddPerson(person), nullptr);
        }
    }
    Ledger ledger;
    const Clock::time_point end =
        Clock::now() + std::chrono::milliseconds(static_cast<long long>(SoakSeconds() * 1000));
    std::thread saver1(Saver, std::ref(file), std::ref(ledger), end, 1);
    std::thread saver2(Saver, std::ref(file), std::ref(ledger), end, 2);
    std::thread editor(Editor, std::ref(file), std::ref(ledger), end);
    saver1.join();
    saver2.join();
    editor.join();

    RawConnection raw(file.Path());
    // The persons now in the file, by identity, with their town and weight.
    std::map<Identity, std::pair<std::string, int>> persons;
    std::map<int, double> createdOf;
    {
        SqlStatement rows(raw.Handle(), "SELECT ID, Created, Town, Weight FROM Persons");
        while (rows.Step() == SQLITE_ROW) {
            persons[{rows.ColumnInt(0), rows.ColumnDouble(1)}] = {rows.ColumnText(2),
                                                                  rows.ColumnInt(3)};
            createdOf[rows.ColumnInt(0)] = rows.ColumnDouble(1);
        }
    }
    std::vector<std::string> violations = ledger.violations;
    // Every test of the file is one that was saved, under the very person it was saved for.
    std::set<std::string> inFile;
    {
        SqlStatement rows(raw.Handle(), "SELECT Name, PersonID FROM ForceTests");
        while (rows.Step() == SQLITE_ROW) {
            const std::string name = rows.ColumnText(0);
            inFile.insert(name);
            const auto saved = ledger.saved.find(name);
            if (saved == ledger.saved.end()) {
                violations.push_back("a test nobody saved: " + name);
                continue;
            }
            const int personID = rows.ColumnInt(1);
            const auto created = createdOf.find(personID);
            if (saved->second.first != personID || created == createdOf.end() ||
                created->second != saved->second.second)
                violations.push_back("'" + name + "' is under another or a removed person");
        }
    }
    // Every test saved for a person who is still there is in the file.
    for (const auto& [name, person] : ledger.saved)
        if (persons.count(person) && !inFile.count(name))
            violations.push_back("'" + name + "' was saved and is lost");
    if (raw.Scalar("SELECT COUNT(*) FROM ForceTestPerformances WHERE TestID NOT IN "
                   "(SELECT ID FROM ForceTests)") != "0")
        violations.push_back("recordings without their test");
    // The updates of each person form one chain, each from the town the one before wrote (an
    // update written over one it did not read would start from the same town as that one), and
    // the file holds what the last one wrote.
    for (const auto& [person, updates] : ledger.updates) {
        if (ledger.removed.count(person) || !persons.count(person))
            continue;
        std::map<std::string, const Ledger::Update*> from;
        for (const Ledger::Update& update : updates)
            if (!from.emplace(update.readTown, &update).second)
                violations.push_back("two updates of person " + std::to_string(person.first) +
                                     " from the town '" + update.readTown + "'");
        std::string town = "Ljubljana";
        int weight = 64500;
        std::size_t steps = 0;
        for (auto next = from.find(town); next != from.end() && steps <= updates.size();
             next = from.find(town), ++steps) {
            town = next->second->town;
            weight = next->second->weight;
        }
        if (persons[person] != std::make_pair(town, weight))
            violations.push_back("person " + std::to_string(person.first) + " holds '" +
                                 persons[person].first + "', " +
                                 std::to_string(persons[person].second) +
                                 " g; the last update "
                                 "wrote '" +
                                 town + "', " + std::to_string(weight) + " g");
    }
    for (const Identity& person : ledger.removed)
        if (persons.count(person))
            violations.push_back("a removed person is still there");
    const std::string integrity = raw.Scalar("PRAGMA integrity_check");

    int edits = 0;
    for (const auto& [person, updates] : ledger.updates)
        edits += static_cast<int>(updates.size());
    std::printf("soak %.0f s: %zu tests saved, %zu persons removed, %d added, %d updates written, "
                "%d updates refused (changed elsewhere), %d writes refused (record removed "
                "elsewhere), %d writes failed on a lock, %zu violations, integrity %s\n",
                SoakSeconds(), ledger.saved.size(), ledger.removed.size(), ledger.added, edits,
                ledger.conflicts, ledger.refusedForRemoved, ledger.locked, violations.size(),
                integrity.c_str());
    EXPECT_EQ(integrity, "ok");
    EXPECT_TRUE(violations.empty()) << testing::PrintToString(violations);
    EXPECT_GT(ledger.saved.size(), 0u);
}

} // namespace
