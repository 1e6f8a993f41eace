#include "data/CKyvElasticityDataCtrl.h"

#include "data/CKyvPerson.h"
#include "data/DataCtrlSupport.h"
#include "data/LocalNow.h"
#include "data/SqlStatement.h"
#include "data/TestKind.h"

#include <sqlite3.h>

namespace {

constexpr const char* kAddPrefix = "Adding a e-test.\n";

bool Create(CKyvDatabase_SQLite& database) {
    return datactrl::CreateTable(database, CKyvElasticityDataCtrl::kCreateSql);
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
    if (!test.Person() || !test.CounterTest() || !test.SquatTest())
        return false;
    const int id = datactrl::NextID(*database_, "ForceElasticityTests", kAddPrefix);
    if (id == 0)
        return false;
    test.SetID(id);
    if (test.Created() == 0)
        test.SetCreated(LocalNow());
    if (!stmt.BindInt(1, test.ID()) || !stmt.BindInt(2, test.Person()->ID()) ||
        !stmt.BindDouble(3, test.Created()) || !stmt.BindInt(4, test.CounterTest()->ID()) ||
        !stmt.BindInt(5, test.SquatTest()->ID()) || !stmt.BindText(6, test.Name()) ||
        !stmt.BindText(7, test.Info()) || !stmt.BindText(8, test.Supervisor()))
        return false;
    return datactrl::FinishInsert(stmt, kAddPrefix);
}

bool CKyvElasticityDataCtrl::Remove(CKyvFElasticityTest& test) {
    return datactrl::DeleteByKey(*database_, "DELETE FROM ForceElasticityTests WHERE ID = ?",
                                 test.ID());
}

bool CKyvElasticityDataCtrl::Update(CKyvFElasticityTest& /*test*/) {
    return true;
}

bool CKyvElasticityDataCtrl::LoadPersonTests(CKyvPerson* person, CKyvFElasticityTestMap& tests,
                                             CKyvFTestMap& jumpTests) {
    SqlStatement stmt(database_->GetHandle(),
                      "SELECT * FROM ForceElasticityTests WHERE PersonID = ?");
    if (!stmt.Ok() || !person || !stmt.BindInt(1, person->ID()))
        return false;
    const int id = stmt.Column("ID"), created = stmt.Column("Created"),
              counterID = stmt.Column("CounterID"), squatID = stmt.Column("SquatID"),
              name = stmt.Column("Name"), info = stmt.Column("Info"),
              supervisor = stmt.Column("Supervisor");
    const auto parts = jumpTests.find(person);
    std::list<CKyvFElasticityTest> loaded;
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        CKyvFElasticityTest& test = loaded.emplace_back(person);
        test.SetID(stmt.ColumnInt(id));
        test.SetCreated(stmt.ColumnDouble(created));
        test.SetName(stmt.ColumnText(name));
        test.SetInfo(stmt.ColumnText(info));
        test.SetSupervisor(stmt.ColumnText(supervisor));
        test.SetType(TestKind::Elasticity);
        test.SetTypeName(TestKind::Name(TestKind::Elasticity));
        if (parts == jumpTests.end())
            continue;
        const int counter = stmt.ColumnInt(counterID), squat = stmt.ColumnInt(squatID);
        for (CKyvFTest& jump : parts->second) {
            if (jump.ID() == counter)
                test.SetCounterTest(&jump);
            if (jump.ID() == squat)
                test.SetSquatTest(&jump);
        }
    }
    if (rc != SQLITE_DONE)
        return false;
    if (!loaded.empty())
        tests[person] = std::move(loaded);
    return true;
}
