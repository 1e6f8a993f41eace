/*
 * Keeps elasticity tests in the table ForceElasticityTests, where a row refers to its person and
 * to two jump tests, the counter test and the squat test, by ID only. Loading turns those IDs back
 * into pointers to jump tests already in memory, so the jump tests must be loaded first and must
 * stay where they are while elasticity tests point to them. Clearing a part empties the reference
 * and keeps the row. The import from an old Paradox table only builds objects in a list and writes
 * nothing to the database.
 */
#include "data/CKyvElasticityDataCtrl.h"

#include "data/CKyvPerson.h"
#include "data/DataCtrlSupport.h"
#include "data/PersonTableLoad.h"
#include "data/SqlStatement.h"
#include "data/TestKind.h"

#include <sqlite3.h>

#include <list>
#include <utility>

namespace {

constexpr const char* kAddPrefix = "Adding a e-test.\n";

bool Create(CKyvDatabase_SQLite& database) {
    return datactrl::CreateTable(database, CKyvElasticityDataCtrl::kCreateSql);
}

// Looks up the columns by name once per statement, so that SELECT * does not depend on the order
// of the columns in the table.
struct ElasticityColumns {
    explicit ElasticityColumns(const SqlStatement& stmt)
        : id(stmt.Column("ID")), created(stmt.Column("Created")),
          counterID(stmt.Column("CounterID")), squatID(stmt.Column("SquatID")),
          name(stmt.Column("Name")), info(stmt.Column("Info")),
          supervisor(stmt.Column("Supervisor")) {}
    // What ReadElasticityTest reads, for a load that copies the rows first.
    datactrl::RowLayout Layout() const {
        using enum datactrl::ColumnRead;
        // Must name each column that ReadElasticityTest reads, with the same type: a column added
        // there needs its entry here too.
        return {{id, Int},    {created, Double}, {counterID, Int},  {squatID, Int},
                {name, Text}, {info, Text},      {supervisor, Text}};
    }
    int id, created, counterID, squatID, name, info, supervisor;
};

// Fills a test constructed in place with its person from the current row and links its parts to
// the person's loaded jump tests with those IDs; a later match replaces an earlier one, and a part
// without a match stays unset.
template <class Row>
void ReadElasticityTest(const Row& row, const ElasticityColumns& c, CKyvFTestMap& jumpTests,
                        CKyvFElasticityTest& test) {
    test.SetID(row.Int(c.id));
    test.SetCreated(row.Double(c.created));
    test.SetName(row.Text(c.name));
    test.SetInfo(row.Text(c.info));
    test.SetSupervisor(row.Text(c.supervisor));
    test.SetType(TestKind::Elasticity);
    test.SetTypeNameOfKind(TestKind::Elasticity);
    // A person without loaded jump tests leaves both parts unset; the test itself is still kept.
    const auto parts = jumpTests.find(test.Person());
    if (parts == jumpTests.end())
        return;
    const int counter = row.Int(c.counterID), squat = row.Int(c.squatID);
    // By reference, because the address taken below must be that of the jump test in the map, not
    // of a copy.
    for (CKyvFTest& jump : parts->second) {
        if (jump.ID() == counter)
            test.SetCounterTest(&jump);
        // Not an else: with CounterID 7 and SquatID 7, jump test 7 becomes both parts.
        if (jump.ID() == squat)
            test.SetSquatTest(&jump);
    }
}

} // namespace

CKyvElasticityDataCtrl::CKyvElasticityDataCtrl(CKyvDatabase_SQLite* database)
    : CaKyvDataCtrl<CKyvFElasticityTest>(database) {
    datactrl::PrepareTable(*database_, "ForceElasticityTests", true, &Create, [] {});
}

bool CKyvElasticityDataCtrl::CreateTable() {
    return Create(*database_);
}

bool CKyvElasticityDataCtrl::Add(CKyvFElasticityTest& test) {
    SqlStatement stmt(database_->GetHandle(),
                      "INSERT INTO ForceElasticityTests (ID, PersonID, Created, CounterID, "
                      "SquatID, Name, Info, Supervisor) values (?, ?, ?, ?, ?, ?, ?, ?)");
    if (!stmt.Ok())
        datactrl::ThrowAddFailure(kAddPrefix, stmt.Error());
    // Both parts and the person are dereferenced when the values are bound, so a test lacking one
    // is refused here, before it is given an ID.
    if (!test.Person() || !test.CounterTest() || !test.SquatTest())
        return false;
    const int id = datactrl::NextID(*database_, "ForceElasticityTests", kAddPrefix);
    if (id == 0)
        return false;
    test.SetID(id);
    // A creation time of 0 means none was set; one that is already there, such as an imported one,
    // is stored as it is.
    if (test.Created() == 0)
        test.SetCreated(datactrl::CreatedNow());
    // Parameters count from 1, in the order of the column list above. The parts go in as bare IDs,
    // so both jump tests need their final IDs by now.
    if (!stmt.BindInt(1, test.ID()) || !stmt.BindInt(2, test.Person()->ID()) ||
        !stmt.BindDouble(3, test.Created()) || !stmt.BindInt(4, test.CounterTest()->ID()) ||
        !stmt.BindInt(5, test.SquatTest()->ID()) || !stmt.BindText(6, test.Name()) ||
        !stmt.BindText(7, test.Info()) || !stmt.BindText(8, test.Supervisor()))
        return false;
    return datactrl::FinishInsert(stmt, kAddPrefix);
}

bool CKyvElasticityDataCtrl::Remove(CKyvFElasticityTest& test) {
    return datactrl::RunByKey(*database_, "DELETE FROM ForceElasticityTests WHERE ID = ?",
                              test.ID());
}

bool CKyvElasticityDataCtrl::Update(CKyvFElasticityTest& /*test*/) {
    return true;
}

// Empties the references to one jump test in whichever role it has. The second statement runs only
// if the first succeeded.
bool CKyvElasticityDataCtrl::ClearPart(int jumpTestID) {
    return datactrl::RunByKey(
               *database_, "UPDATE ForceElasticityTests SET CounterID = NULL WHERE CounterID = ?",
               jumpTestID) &&
           datactrl::RunByKey(*database_,
                              "UPDATE ForceElasticityTests SET SquatID = NULL WHERE SquatID = ?",
                              jumpTestID);
}

// Finds the references through the owner of the jump tests, not through the PersonID of the
// elasticity row. It has to run while the person's rows are still in ForceTests: once they are
// deleted the subquery is empty and no reference is cleared.
bool CKyvElasticityDataCtrl::ClearPartsOfPerson(int personID) {
    return datactrl::RunByKey(*database_,
                              "UPDATE ForceElasticityTests SET CounterID = NULL WHERE CounterID IN "
                              "(SELECT ID FROM ForceTests WHERE PersonID = ?)",
                              personID) &&
           datactrl::RunByKey(*database_,
                              "UPDATE ForceElasticityTests SET SquatID = NULL WHERE SquatID IN "
                              "(SELECT ID FROM ForceTests WHERE PersonID = ?)",
                              personID);
}

bool CKyvElasticityDataCtrl::RemovePersonTests(int personID) {
    return datactrl::RunByKey(*database_, "DELETE FROM ForceElasticityTests WHERE PersonID = ?",
                              personID);
}

bool CKyvElasticityDataCtrl::LoadPersonTests(CKyvPerson* person, CKyvFElasticityTestMap& tests,
                                             CKyvFTestMap& jumpTests) {
    SqlStatement stmt(database_->GetHandle(),
                      "SELECT * FROM ForceElasticityTests WHERE PersonID = ?");
    const ElasticityColumns columns(stmt);
    return datactrl::LoadPersonRows(
        stmt, person, tests, [&columns, &jumpTests](const SqlRow& row, CKyvFElasticityTest& test) {
            ReadElasticityTest(row, columns, jumpTests, test);
        });
}

bool CKyvElasticityDataCtrl::LoadAllTests(const CKyvPersonIndex& persons,
                                          CKyvFElasticityTestMap& tests, CKyvFTestMap& jumpTests) {
    // May be the second connection of a LoadReader scope; the statement is local, so it is
    // finalized before a scope held by the caller ends.
    SqlStatement stmt(database_->LoadHandle(), "SELECT * FROM ForceElasticityTests");
    if (!stmt.Ok())
        return false;
    const ElasticityColumns columns(stmt);
    return datactrl::LoadByPerson(
        stmt, persons, tests, columns.Layout(),
        [&columns, &jumpTests](const datactrl::CopiedRow& row, CKyvFElasticityTest& test) {
            ReadElasticityTest(row, columns, jumpTests, test);
        });
}

// Appends the old person's readable records to the list. The result is false if a record could not
// be read, even though the others were added; records lacking a part are only counted in
// partsMissing and do not make it false.
bool CKyvElasticityDataCtrl::ImportOldTests(
    ParadoxTable& table, const CKyvPerson& old, CKyvPerson* person,
    std::list<CKyvFElasticityTest>& tests,
    const std::vector<std::pair<std::string, CKyvFTest*>>& jumpTests, int& partsMissing) {
    // Collected apart, so that the caller's list stays untouched until the whole table has been
    // gone through.
    std::list<CKyvFElasticityTest> read;
    bool whole = true;
    // A record that cannot be read is left out and noted on the table; the others are read.
    for (int row = 0; row < table.RecordCount(); ++row) {
        CKyvFElasticityTest test(person);
        CKyvFTest* counter = nullptr;
        CKyvFTest* squat = nullptr;
        try {
            // Thrown so that an unreadable record and an unreadable field take the same path
            // below. This comes before the person is compared, so another person's unreadable
            // record also makes the result false.
            if (!table.ReadRecord(row))
                throw ParadoxTable::Error("The record cannot be read.");
            if (table.Text("PersonID") != old.OldID())
                continue;
            const std::string counterID = table.Text("CounterID");
            const std::string squatID = table.Text("SquatID");
            // Runs to the end without a break, so a later entry with the same old ID replaces an
            // earlier one.
            for (const auto& [oldID, jump] : jumpTests) {
                if (oldID == counterID)
                    counter = jump;
                else if (oldID == squatID)
                    squat = jump;
            }
            if (!counter || !squat) {
                ++partsMissing;
                continue;
            }
            test.SetOldID(table.Text("ID"));
            test.SetCreated(table.DateTime("Created"));
            test.SetName(table.Text("TestName"));
            test.SetInfo(table.Text("TestInfo"));
            test.SetSupervisor(table.Text("Supervisor"));
        } catch (const ParadoxTable::Error&) {
            table.SkipRecord(row);
            whole = false;
            continue;
        }
        // As a stored elasticity test reads back, so that a second import finds it equal.
        test.SetType(TestKind::Elasticity);
        test.SetTypeNameOfKind(TestKind::Elasticity);
        test.SetCounterTest(counter);
        test.SetSquatTest(squat);
        read.push_back(test);
    }
    // Moves the list nodes to the end without copying the tests; those already in the list stay in
    // place.
    tests.splice(tests.end(), read);
    return whole;
}
