#include "data/CPersonKyvDataCtrl.h"

#include "data/DataCtrlSupport.h"
#include "data/LocalNow.h"
#include "data/SqlStatement.h"

#include <sqlite3.h>

#include <vector>

namespace {

constexpr const char* kAddPrefix = "Adding a person.\n";

bool Create(CKyvDatabase_SQLite& database) {
    return datactrl::CreateTable(database, CPersonKyvDataCtrl::kCreateSql);
}

} // namespace

CPersonKyvDataCtrl::CPersonKyvDataCtrl(CKyvDatabase_SQLite* database)
    : CaKyvDataCtrl<CKyvPerson>(database) {
    datactrl::PrepareTable(*database_, "Persons", true, &Create, [] {});
}

bool CPersonKyvDataCtrl::CreateTable() {
    return Create(*database_);
}

int CPersonKyvDataCtrl::EnsureColumn(const std::string& table, const std::string& column,
                                     const std::string& type) {
    return datactrl::EnsureColumn(*database_, table, column, type);
}

bool CPersonKyvDataCtrl::Add(CKyvPerson& person) {
    SqlStatement stmt(database_->GetHandle(),
                      "INSERT INTO Persons (ID, LastName, FirstName, StreetAddress, PostCode, "
                      "Town, Country, Phone, Email, GroupID, Sex, DateOfBirth, Height, Weight, "
                      "AdditionalInfo, Created, CustomID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                      "?, ?, ?, ?, ?, ?, ?)");
    if (!stmt.Ok())
        datactrl::ThrowAddFailure(kAddPrefix, stmt.Error());
    if (!person.Group())
        return false;
    const int id = datactrl::NextID(*database_, "PERSONS", kAddPrefix);
    if (id == 0)
        return false;
    person.SetCreated(LocalNow());
    person.SetID(id);
    if (!stmt.BindInt(1, person.ID()) || !stmt.BindText(2, person.LastName()) ||
        !stmt.BindText(3, person.FirstName()) || !stmt.BindText(4, person.StreetAddress()) ||
        !stmt.BindText(5, person.PostCode()) || !stmt.BindText(6, person.Town()) ||
        !stmt.BindText(7, person.Country()) || !stmt.BindText(8, person.Phone()) ||
        !stmt.BindText(9, person.EMail()) || !stmt.BindInt(10, person.Group()->ID()) ||
        !stmt.BindText(11, person.Sex()) || !stmt.BindDouble(12, person.DateOfBirth()) ||
        !stmt.BindInt(13, person.Height()) || !stmt.BindInt(14, person.Weight()) ||
        !stmt.BindText(15, person.AdditionalInfo()) || !stmt.BindDouble(16, person.Created()) ||
        !stmt.BindText(17, person.CustomID()))
        return false;
    return datactrl::FinishInsert(stmt, kAddPrefix);
}

bool CPersonKyvDataCtrl::Remove(CKyvPerson& person) {
    return datactrl::DeleteByKey(*database_, "DELETE FROM Persons WHERE ID = ?", person.ID());
}

bool CPersonKyvDataCtrl::Update(CKyvPerson& person) {
    SqlStatement stmt(database_->GetHandle(),
                      "UPDATE Persons SET LastName = ?, FirstName = ?, StreetAddress = ?, "
                      "PostCode = ?, Town = ?, Country = ?, Phone = ?, Email = ?, GroupID = ?, "
                      "Sex = ?, DateOfBirth = ?, Height = ?, Weight = ?, AdditionalInfo = ?, "
                      "CustomID = ? WHERE ID = ?");
    if (!stmt.Ok())
        return datactrl::Fail(stmt.Error());
    if (!person.Group())
        return false;
    if (!stmt.BindText(1, person.LastName()) || !stmt.BindText(2, person.FirstName()) ||
        !stmt.BindText(3, person.StreetAddress()) || !stmt.BindText(4, person.PostCode()) ||
        !stmt.BindText(5, person.Town()) || !stmt.BindText(6, person.Country()) ||
        !stmt.BindText(7, person.Phone()) || !stmt.BindText(8, person.EMail()) ||
        !stmt.BindInt(9, person.Group()->ID()) || !stmt.BindText(10, person.Sex()) ||
        !stmt.BindDouble(11, person.DateOfBirth()) || !stmt.BindInt(12, person.Height()) ||
        !stmt.BindInt(13, person.Weight()) || !stmt.BindText(14, person.AdditionalInfo()) ||
        !stmt.BindText(15, person.CustomID()) || !stmt.BindInt(16, person.ID()))
        return false;
    if (!stmt.StepDone())
        return datactrl::Fail(stmt.Error());
    return true;
}

bool CPersonKyvDataCtrl::LoadGroupPersons(CKyvGroup& group) {
    SqlStatement stmt(database_->GetHandle(),
                      "SELECT * FROM PERSONS WHERE (GroupID = ?) ORDER BY LastName ASC");
    if (!stmt.Ok())
        return datactrl::Fail(stmt.Error());
    if (!stmt.BindInt(1, group.ID()))
        return false;
    const int id = stmt.Column("ID"), lastName = stmt.Column("LastName"),
              firstName = stmt.Column("FirstName"), street = stmt.Column("StreetAddress"),
              postCode = stmt.Column("PostCode"), town = stmt.Column("Town"),
              country = stmt.Column("Country"), phone = stmt.Column("Phone"),
              email = stmt.Column("EMail"), sex = stmt.Column("Sex"),
              birth = stmt.Column("DateOfBirth"), height = stmt.Column("Height"),
              weight = stmt.Column("Weight"), created = stmt.Column("Created"),
              info = stmt.Column("AdditionalInfo"), customID = stmt.Column("CustomID");
    std::vector<CKyvPerson> loaded;
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        CKyvPerson& person = loaded.emplace_back(&group);
        person.SetID(stmt.ColumnInt(id));
        person.SetLastName(stmt.ColumnText(lastName));
        person.SetFirstName(stmt.ColumnText(firstName));
        person.SetStreetAddress(stmt.ColumnText(street));
        person.SetPostCode(stmt.ColumnText(postCode));
        person.SetTown(stmt.ColumnText(town));
        person.SetCountry(stmt.ColumnText(country));
        person.SetPhone(stmt.ColumnText(phone));
        person.SetEMail(stmt.ColumnText(email));
        person.SetSex(stmt.ColumnText(sex));
        person.SetDateOfBirth(stmt.ColumnDouble(birth));
        person.SetHeight(stmt.ColumnInt(height));
        person.SetWeight(stmt.ColumnInt(weight));
        person.SetCreated(stmt.ColumnDouble(created));
        person.SetAdditionalInfo(stmt.ColumnText(info));
        person.SetCustomID(stmt.ColumnText(customID));
    }
    if (rc != SQLITE_DONE)
        return datactrl::Fail(stmt.Error());
    for (const CKyvPerson& person : loaded)
        group.AddPerson(person);
    return true;
}
