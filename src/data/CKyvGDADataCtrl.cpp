/*
 * Stores general data acquisitions in ForceGDATests, reads them back and imports them from an
 * older Paradox table. Both loads fill tests through ReadGDATest, one from the live statement row
 * and one from a copied row, so a column is interpreted in one place. They read the test's own
 * fields without its recordings. The import does build recordings, from the blobs that the test's
 * type selects, and hands its tests to the caller in a list without storing them in the database.
 */
#include "data/CKyvGDADataCtrl.h"

#include "data/CKyvPerson.h"
#include "data/DataCtrlSupport.h"
#include "data/PersonTableLoad.h"
#include "data/SeriesBlob.h"
#include "data/SqlStatement.h"
#include "data/TestKind.h"

#include <sqlite3.h>

#include <cstdint>
#include <list>
#include <utility>

namespace {

constexpr const char* kAddPrefix = "Adding a gda test.\n";

bool Create(CKyvDatabase_SQLite& database) {
    return datactrl::CreateTable(database, CKyvGDADataCtrl::kCreateSql);
}

// Looks up the column positions once per statement, so that rows are read by index and the order
// of columns in SELECT * does not matter.
struct GDAColumns {
    explicit GDAColumns(const SqlStatement& stmt)
        : id(stmt.Column("ID")), name(stmt.Column("Name")), created(stmt.Column("Created")),
          info(stmt.Column("Info")), supervisor(stmt.Column("Supervisor")),
          rate(stmt.Column("SamplingRate")), type(stmt.Column("Type")) {}
    // What ReadGDATest reads, for a load that copies the rows first.
    datactrl::RowLayout Layout() const {
        using enum datactrl::ColumnRead;
        // Must name each column that ReadGDATest reads, with the same kind of read; a column added
        // there has to be added here too.
        return {{id, Int},          {name, Text}, {created, Double}, {info, Text},
                {supervisor, Text}, {rate, Int},  {type, Int}};
    }
    int id, name, created, info, supervisor, rate, type;
};

// Fills an acquisition constructed in place from the current row (its recordings are read on
// demand).
template <class Row> void ReadGDATest(const Row& row, const GDAColumns& c, CKyvFGDATest& test) {
    test.SetID(row.Int(c.id));
    test.SetName(row.Text(c.name));
    test.SetCreated(row.Double(c.created));
    test.SetInfo(row.Text(c.info));
    test.SetSupervisor(row.Text(c.supervisor));
    test.SetSamplingRate(static_cast<std::uint16_t>(row.Int(c.rate)));
    test.SetType(TestKindOf(row.Int(c.type)));
    // Set whatever the type code is, so single-sensor and sum acquisitions carry this name too.
    test.SetTypeName("GDA");
}

} // namespace

CKyvGDADataCtrl::CKyvGDADataCtrl(CKyvDatabase_SQLite* database)
    : CaKyvDataCtrl<CKyvFGDATest>(database) {
    datactrl::PrepareTable(*database_, "ForceGDATests", true, &Create, [] {});
}

bool CKyvGDADataCtrl::CreateTable() {
    return Create(*database_);
}

bool CKyvGDADataCtrl::Add(CKyvFGDATest& test) {
    SqlStatement stmt(database_->GetHandle(),
                      "INSERT INTO ForceGDATests (ID, PersonID, Name, Created, Info, Supervisor, "
                      "SamplingRate, Type) values (?, ?, ?, ? ,? ,? ,?, ?)");
    if (!stmt.Ok())
        datactrl::ThrowAddFailure(kAddPrefix, stmt.Error());
    if (!test.Person())
        return false;
    // Asked for only after the statement is prepared and the person is known, so a test refused
    // before this point keeps its old ID.
    const int id = datactrl::NextID(*database_, "ForceGDATests", kAddPrefix);
    if (id == 0)
        return false;
    // From here on the test itself is changed, and it keeps the new ID and time even if a bind
    // below fails.
    test.SetID(id);
    if (test.Created() == 0)
        test.SetCreated(datactrl::CreatedNow());
    if (!stmt.BindInt(1, test.ID()) || !stmt.BindInt(2, test.Person()->ID()) ||
        !stmt.BindText(3, test.Name()) || !stmt.BindDouble(4, test.Created()) ||
        !stmt.BindText(5, test.Info()) || !stmt.BindText(6, test.Supervisor()) ||
        !stmt.BindInt(7, test.SamplingRate()) || !stmt.BindInt(8, test.Type()))
        return false;
    return datactrl::FinishInsert(stmt, kAddPrefix);
}

bool CKyvGDADataCtrl::Remove(CKyvFGDATest& test) {
    return datactrl::RunByKey(*database_, "DELETE FROM ForceGDATests WHERE ID = ?", test.ID());
}

bool CKyvGDADataCtrl::RemovePersonTests(int personID) {
    return datactrl::RunByKey(*database_, "DELETE FROM ForceGDATests WHERE PersonID = ?", personID);
}

bool CKyvGDADataCtrl::Update(CKyvFGDATest& /*test*/) {
    return true;
}

bool CKyvGDADataCtrl::LoadPersonTests(CKyvPerson* person, CKyvFGDATestMap& tests) {
    SqlStatement stmt(database_->GetHandle(), "SELECT * FROM ForceGDATests WHERE PersonID = ?");
    const GDAColumns columns(stmt);
    return datactrl::LoadPersonRows(
        stmt, person, tests,
        [&columns](const SqlRow& row, CKyvFGDATest& test) { ReadGDATest(row, columns, test); });
}

bool CKyvGDADataCtrl::LoadAllTests(const CKyvPersonIndex& persons, CKyvFGDATestMap& tests) {
    SqlStatement stmt(database_->LoadHandle(), "SELECT * FROM ForceGDATests");
    if (!stmt.Ok())
        return false;
    const GDAColumns columns(stmt);
    // The rows are copied before tests are filled from them, which is why the layout is passed
    // along and the callback takes a CopiedRow.
    return datactrl::LoadByPerson(stmt, persons, tests, columns.Layout(),
                                  [&columns](const datactrl::CopiedRow& row, CKyvFGDATest& test) {
                                      ReadGDATest(row, columns, test);
                                  });
}

void CKyvGDADataCtrl::ReadOldBlob(const std::vector<unsigned char>& blob,
                                  std::vector<float>& values) {
    // The vector is sized to the blob's sample count first, because ReadFloatSeries is given only
    // the vector to fill; earlier contents are replaced.
    values.assign(SeriesBlobCount(blob), 0.0f);
    ReadFloatSeries(blob, values);
}

CKyvFTestPerformance* CKyvGDADataCtrl::ReadOldRecord(CKyvFGDATest& test, RecordingUnit unit,
                                                     const std::vector<unsigned char>& blob,
                                                     int executeNumber) {
    std::vector<float> values;
    ReadOldBlob(blob, values);
    // The recording is given its test here because the acquisition's AddPerformance stores the
    // copy without setting Test.
    CKyvFTestPerformance recording(&test);
    recording.SetDataType(unit);
    recording.SetExecuteNumber(executeNumber);
    recording.SetData(std::move(values));
    return test.AddPerformance(recording);
}

bool CKyvGDADataCtrl::ImportOldTests(ParadoxTable& table, const CKyvPerson& old, CKyvPerson* person,
                                     std::list<CKyvFGDATest>& tests) {
    // Collected apart from the caller's list, which stays untouched until the loop is done.
    std::list<CKyvFGDATest> read;
    bool whole = true;
    // A record that cannot be read, its recordings included, is left out and noted on the table;
    // the others are read.
    for (int row = 0; row < table.RecordCount(); ++row) {
        try {
            // A false result is turned into the exception, so that both ways of failing end in the
            // one handler below.
            if (!table.ReadRecord(row))
                throw ParadoxTable::Error("The record cannot be read.");
            // The old IDs are compared as text; a record of another person is passed over without
            // being noted as skipped.
            if (table.Text("PersonID") != old.OldID())
                continue;
        } catch (const ParadoxTable::Error&) {
            table.SkipRecord(row);
            whole = false;
            continue;
        }
        // Built in its final list node, because the recordings added below point back to this
        // address.
        CKyvFGDATest& test = read.emplace_back(person);
        try {
            test.SetOldID(table.Text("ID"));
            test.SetCreated(table.DateTime("Created"));
            test.SetName(table.Text("TestName"));
            test.SetInfo(table.Text("TestInfo"));
            test.SetSupervisor(table.Text("Supervisor"));
            // The old type numbers are one higher than the codes used here: an old 5 is looked up
            // as 4.
            test.SetType(TestKindOf(table.WholeNumber("TestType") - 1));
            const TestKind kind = test.Kind();
            test.SetSamplingRate(std::uint16_t(table.WholeNumber("SampleRate")));
            const RecordingUnit unit = RecordingUnitOf(table.WholeNumber("DataType"));
            // Which blobs hold the recordings, by the new type: all four sensors, one sensor,
            // or their sum; any other type has none.
            static const char* const sensors[] = {"Sensor1", "Sensor2", "Sensor3", "Sensor4"};
            if (kind == TestKind::GDA) {
                // The execute number tells the sensors apart: Sensor1 gets 0 and Sensor4 gets 3.
                // The single-sensor and sum cases below have one recording, numbered 0.
                for (int number = 0; number < 4; ++number)
                    ReadOldRecord(test, unit, table.Blob(sensors[number]), number);
            } else if (kind >= TestKind::GDASensor1 && kind <= TestKind::GDASensor4) {
                // The distance from the first sensor kind is the index into the names: a distance
                // of 2 picks Sensor3. This relies on the four kinds having consecutive codes.
                const int sensor = Code(kind) - Code(TestKind::GDASensor1);
                ReadOldRecord(test, unit, table.Blob(sensors[sensor]), 0);
            } else if (kind == TestKind::GDASum) {
                ReadOldRecord(test, unit, table.Blob("SumOfAll"), 0);
            }
        } catch (const ParadoxTable::Error&) {
            // The failing test is the last one in the list. It goes together with recordings
            // already added, so an unreadable third sensor drops the first two as well.
            read.pop_back();
            table.SkipRecord(row);
            whole = false;
        }
    }
    // Splicing moves the list nodes without copying the tests, so the Test pointers in their
    // recordings stay valid.
    tests.splice(tests.end(), read);
    return whole;
}
