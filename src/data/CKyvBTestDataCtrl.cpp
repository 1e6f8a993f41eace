#include "data/CKyvBTestDataCtrl.h"

#include "data/CKyvPerson.h"
#include "data/DataCtrlSupport.h"
#include "data/PersonTableLoad.h"
#include "data/SeriesBlob.h"
#include "data/SqlRow.h"
#include "data/SqlStatement.h"
#include "data/TestKind.h"

#include <sqlite3.h>

#include <cstdint>
#include <list>
#include <utility>

namespace {

constexpr const char* kAddPrefix = "Adding a test.\n";

bool Create(CKyvDatabase_SQLite& database) {
    return datactrl::CreateTable(database, CKyvBTestDataCtrl::kCreateSql);
}

// Positions of the columns a test is read from (PersonID is not read into it).
struct TestColumns {
    explicit TestColumns(const SqlStatement& stmt)
        : id(stmt.Column("ID")), type(stmt.Column("Type")), created(stmt.Column("Created")),
          name(stmt.Column("Name")), info(stmt.Column("Info")),
          supervisor(stmt.Column("Supervisor")), weight(stmt.Column("PersonWeight")),
          dropHeight(stmt.Column("DropHeight")), rate(stmt.Column("SamplingRate")),
          coordinates(stmt.Column("Coordinates")) {}
    // What ReadTest reads, for a load that copies the rows first.
    datactrl::RowLayout Layout() const {
        using enum datactrl::ColumnRead;
        return {{id, Int},    {type, Int},        {created, Double}, {name, Text},
                {info, Text}, {supervisor, Text}, {weight, Int},     {dropHeight, Int},
                {rate, Int},  {coordinates, Blob}};
    }
    int id, type, created, name, info, supervisor, weight, dropHeight, rate, coordinates;
};

// Fills a test constructed in place from a row (an SqlRow or a CopiedRow); texts are copied
// once, out of the row.
template <class Row> void ReadTest(const Row& row, const TestColumns& c, CKyvFTest& test) {
    test.SetID(row.Int(c.id));
    test.SetType(TestKindOf(row.Int(c.type)));
    test.SetCreated(row.Double(c.created));
    test.SetName(row.Text(c.name));
    test.SetInfo(row.Text(c.info));
    test.SetSupervisor(row.Text(c.supervisor));
    test.SetPersonWeight(row.Int(c.weight));
    test.SetDropHeight(row.Int(c.dropHeight));
    test.SetSamplingRate(static_cast<std::uint16_t>(row.Int(c.rate)));
    const std::span<const unsigned char> coordinates = row.Blob(c.coordinates);
    if (!coordinates.empty())
        test.SetCoordinates(Int32SeriesFromBlob(coordinates));
    // Only the kinds that live in this table have a name here.
    if (IsForceTest(test.Kind()))
        test.SetTypeNameOfKind(test.Kind());
    else
        test.SetTypeName({});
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
        test.SetCreated(datactrl::CreatedNow());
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
    return datactrl::RunByKey(*database_, "DELETE FROM ForceTests WHERE ID = ?", test.ID());
}

bool CKyvBTestDataCtrl::RemovePersonTests(int personID) {
    return datactrl::RunByKey(*database_, "DELETE FROM ForceTests WHERE PersonID = ?", personID);
}

bool CKyvBTestDataCtrl::Update(CKyvFTest& /*test*/) {
    return true;
}

bool CKyvBTestDataCtrl::LoadPersonTests(CKyvPerson* person, CKyvFTestMap& tests) {
    SqlStatement stmt(database_->GetHandle(), "SELECT * FROM ForceTests WHERE PersonID = ?");
    const TestColumns columns(stmt);
    return datactrl::LoadPersonRows(
        stmt, person, tests,
        [&columns](const SqlRow& row, CKyvFTest& test) { ReadTest(row, columns, test); });
}

bool CKyvBTestDataCtrl::LoadAllTests(const CKyvPersonIndex& persons, CKyvFTestMap& tests,
                                     MadeTests* made) {
    SqlStatement stmt(database_->LoadHandle(), "SELECT * FROM ForceTests");
    if (!stmt.Ok())
        return false;
    const TestColumns columns(stmt);
    return datactrl::LoadByPerson(
        stmt, persons, tests, columns.Layout(),
        [&columns](const datactrl::CopiedRow& row, CKyvFTest& test) {
            ReadTest(row, columns, test);
        },
        made);
}

// Declared in this order so that the stepping stops (the rows) before the statement is finalized
// and the connection given back.
class CKyvBTestDataCtrl::AllTestsLoad {
public:
    // `reader`: the loads' connection, which is lent from here on.
    AllTestsLoad(CKyvDatabase_SQLite& database, sqlite3* reader)
        : lent(database), stmt(reader, "SELECT * FROM ForceTests"), columns(stmt),
          layout(columns.Layout()), rows(stmt, layout) {}

    CKyvDatabase_SQLite::ReaderLent lent;
    SqlStatement stmt;
    const TestColumns columns;
    const datactrl::RowLayout layout;
    datactrl::PersonRows rows;
};

void CKyvBTestDataCtrl::DropLoad::operator()(AllTestsLoad* load) const {
    delete load;
}

CKyvBTestDataCtrl::BegunLoad CKyvBTestDataCtrl::BeginLoadingAllTests() {
    sqlite3* reader = database_->LoadHandle();
    if (reader == database_->GetHandle())
        return nullptr; // the other loads would read through the same connection meanwhile
    // The caller holds the read lock of its own connection: a writer of another program that
    // asked to commit since waits for it and lets no new reader in. Waiting here would keep
    // both waiting; the statement fails at once instead (its preparation reads the tables'
    // layout under a lock too), and the caller lets go and loads the tests the ordinary way.
    const CKyvDatabase_SQLite::NoLockWait noWait(*database_);
    BegunLoad load(new AllTestsLoad(*database_, reader));
    if (!load->stmt.Ok())
        return nullptr;
    return load->rows.Begin() ? std::move(load) : nullptr;
}

bool CKyvBTestDataCtrl::LoadAllTests(BegunLoad begun, const CKyvPersonIndex& persons,
                                     CKyvFTestMap& tests, MadeTests* made) {
    const TestColumns& columns = begun->columns;
    return datactrl::LoadByPerson(
        begun->rows, persons, tests,
        [&columns](const datactrl::CopiedRow& row, CKyvFTest& test) {
            ReadTest(row, columns, test);
        },
        made);
}

void CKyvBTestDataCtrl::ReadOldBlob(const std::vector<unsigned char>& blob,
                                    std::vector<float>& values) {
    values.assign(SeriesBlobCount(blob), 0.0f);
    ReadFloatSeries(blob, values);
}

bool CKyvBTestDataCtrl::ImportOldTests(ParadoxTable& table, const CKyvPerson& old,
                                       CKyvPerson* person, std::list<CKyvFTest>& tests) {
    std::list<CKyvFTest> read;
    bool whole = true;
    // A record that cannot be read, its recordings included, is left out and noted on the table;
    // the others are read.
    for (int row = 0; row < table.RecordCount(); ++row) {
        try {
            if (!table.ReadRecord(row))
                throw ParadoxTable::Error("The record cannot be read.");
            if (table.Text("PersonID") != old.OldID())
                continue;
        } catch (const ParadoxTable::Error&) {
            table.SkipRecord(row);
            whole = false;
            continue;
        }
        CKyvFTest& test = read.emplace_back(person);
        try {
            test.SetOldID(table.Text("ID"));
            test.SetCreated(table.DateTime("Created"));
            test.SetName(table.Text("TestName"));
            // The old kinds are numbered from 1.
            test.SetType(TestKindOf(table.WholeNumber("TestType") - 1));
            test.SetInfo(table.Text("TestInfo"));
            test.SetPersonWeight(table.WholeNumber("PersonTestWeight"));
            test.SetDropHeight(table.WholeNumber("DropHeight"));
            test.SetSamplingRate(std::uint16_t(table.WholeNumber("SampleRate")));
            test.SetSupervisor(table.Text("Supervisor"));
            const char* const blobs[] = {"Jump1Data", "Jump2Data"};
            for (int number = 0; number < 2; ++number) {
                std::vector<float> values;
                ReadOldBlob(table.Blob(blobs[number]), values);
                CKyvFTestPerformance recording(&test);
                recording.SetExecuteNumber(number);
                recording.SetDataType(RecordingUnit::Newtons);
                recording.SetData(std::move(values));
                test.AddPerformance(recording);
            }
        } catch (const ParadoxTable::Error&) {
            read.pop_back();
            table.SkipRecord(row);
            whole = false;
        }
    }
    tests.splice(tests.end(), read);
    return whole;
}
