#include "data/CKyvBTestDataCtrl.h"

#include "data/CKyvPerson.h"
#include "data/DataCtrlSupport.h"
#include "data/LocalNow.h"
#include "data/SeriesBlob.h"
#include "data/SqlStatement.h"
#include "data/TestKind.h"

#include <sqlite3.h>

namespace {

constexpr const char* kAddPrefix = "Adding a test.\n";

bool Create(CKyvDatabase_SQLite& database) {
    return datactrl::CreateTable(database, CKyvBTestDataCtrl::kCreateSql);
}

} // namespace

CKyvBTestDataCtrl::CKyvBTestDataCtrl(CKyvDatabase_SQLite* database)
    : CaKyvDataCtrl<CKyvFTest>(database) {
    datactrl::PrepareTable(*database_, "ForceTests", true, &Create,
                           [this] { EnsureColumn("Coordinates", "BLOB"); });
}

bool CKyvBTestDataCtrl::CreateTable() {
    return Create(*database_);
}

int CKyvBTestDataCtrl::EnsureColumn(const std::string& column, const std::string& type) {
    return datactrl::EnsureColumn(*database_, "ForceTests", column, type);
}

bool CKyvBTestDataCtrl::Add(CKyvFTest& test) {
    SqlStatement stmt(database_->GetHandle(),
                      "INSERT INTO ForceTests (ID, Type, PersonID, Created, Name, Info, "
                      "Supervisor, PersonWeight, DropHeight, SamplingRate, Coordinates) values "
                      "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (!stmt.Ok())
        datactrl::ThrowAddFailure(kAddPrefix, stmt.Error());
    if (!test.Person())
        return false;
    const int id = datactrl::NextID(*database_, "ForceTests", kAddPrefix);
    if (id == 0)
        return false;
    test.SetID(id);
    if (test.Created() == 0)
        test.SetCreated(LocalNow());
    if (!stmt.BindInt(1, test.ID()) || !stmt.BindInt(2, test.Type()) ||
        !stmt.BindInt(3, test.Person()->ID()) || !stmt.BindDouble(4, test.Created()) ||
        !stmt.BindText(5, test.Name()) || !stmt.BindText(6, test.Info()) ||
        !stmt.BindText(7, test.Supervisor()) || !stmt.BindInt(8, test.PersonWeight()) ||
        !stmt.BindInt(9, test.DropHeight()) || !stmt.BindInt(10, test.SamplingRate()) ||
        !stmt.BindBlob(11, Int32SeriesBlob(test.Coordinates())))
        return false;
    return datactrl::FinishInsert(stmt, kAddPrefix);
}

bool CKyvBTestDataCtrl::Remove(CKyvFTest& test) {
    return datactrl::DeleteByKey(*database_, "DELETE FROM ForceTests WHERE ID = ?", test.ID());
}

bool CKyvBTestDataCtrl::Update(CKyvFTest& /*test*/) {
    return true;
}

bool CKyvBTestDataCtrl::LoadPersonTests(CKyvPerson* person, CKyvFTestMap& tests) {
    SqlStatement stmt(database_->GetHandle(), "SELECT * FROM ForceTests WHERE PersonID = ?");
    if (!stmt.Ok() || !person || !stmt.BindInt(1, person->ID()))
        return false;
    const int id = stmt.Column("ID"), type = stmt.Column("Type"), created = stmt.Column("Created"),
              name = stmt.Column("Name"), info = stmt.Column("Info"),
              supervisor = stmt.Column("Supervisor"), weight = stmt.Column("PersonWeight"),
              dropHeight = stmt.Column("DropHeight"), rate = stmt.Column("SamplingRate"),
              coordinates = stmt.Column("Coordinates");
    std::list<CKyvFTest> loaded;
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        CKyvFTest& test = loaded.emplace_back(person);
        test.SetID(stmt.ColumnInt(id));
        test.SetType(stmt.ColumnInt(type));
        test.SetCreated(stmt.ColumnDouble(created));
        test.SetName(stmt.ColumnText(name));
        test.SetInfo(stmt.ColumnText(info));
        test.SetSupervisor(stmt.ColumnText(supervisor));
        test.SetPersonWeight(stmt.ColumnInt(weight));
        test.SetDropHeight(stmt.ColumnInt(dropHeight));
        test.SetSamplingRate(static_cast<std::uint16_t>(stmt.ColumnInt(rate)));
        test.SetCoordinates(Int32SeriesFromBlob(stmt.ColumnBlob(coordinates)));
        // Only the kinds that live in this table have a name here.
        test.SetTypeName(TestKind::IsForceTest(test.Type()) ? TestKind::Name(test.Type()) : "");
    }
    if (rc != SQLITE_DONE)
        return false;
    if (!loaded.empty())
        tests[person] = std::move(loaded);
    return true;
}
