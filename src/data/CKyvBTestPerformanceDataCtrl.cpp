/*
 * Stores and reads the sample series of recordings as float blobs, one row per recording, found by
 * TestID and Parent together. Add derives Parent from the test's kind, while the loads and deletes
 * carry the same two texts as literals, so the spellings must stay equal. Both loads share
 * LoadRecordings, which hands recordings to the test only after the last row was read. The deletes
 * for a whole person find their tests through the owner tables, so they have to run while those
 * rows still exist.
 */
#include "data/CKyvBTestPerformanceDataCtrl.h"

#include "data/DataCtrlSupport.h"
#include "data/SeriesBlob.h"
#include "data/SqlStatement.h"
#include "data/TestKind.h"

#include <sqlite3.h>

#include <vector>

namespace {

constexpr const char* kAddPrefix = "Adding a performance.\n";

bool Create(CKyvDatabase_SQLite& database) {
    return datactrl::CreateTable(database, CKyvBTestPerformanceDataCtrl::kCreateSql);
}

// Reads the test's rows of one parent table; nothing reaches the test unless every row could
// be read.
template <class Test>
bool LoadRecordings(CKyvDatabase_SQLite& database, const char* sql, Test& test) {
    SqlStatement stmt(database.GetHandle(), sql);
    if (!stmt.Ok() || !stmt.BindInt(1, test.ID()))
        return false;
    // Looked up by name because SELECT * follows the table's own column order, and an older table
    // got DataX and DataY added at its end.
    const int number = stmt.Column("ExecuteNumber"), type = stmt.Column("DataType"),
              data = stmt.Column("Data"), dataX = stmt.Column("DataX"),
              dataY = stmt.Column("DataY");
    // A growing vector can move its elements, so the reference taken in the loop holds only until
    // the next emplace_back.
    std::vector<CKyvFTestPerformance> loaded;
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        CKyvFTestPerformance& recording = loaded.emplace_back(&test);
        recording.SetExecuteNumber(stmt.ColumnInt(number));
        recording.SetDataType(RecordingUnitOf(stmt.ColumnInt(type)));
        const auto dataBlob = stmt.ColumnBlob(data);
        // Sized before the read, which fills the existing buffer: a blob of 4000 bytes makes room
        // for 1000 floats.
        recording.ResizeData(static_cast<int>(SeriesBlobCount(dataBlob)));
        ReadFloatSeries(dataBlob, recording.Data());
        // DataY takes the length of DataX; values of a longer DataY have no place.
        const auto xBlob = stmt.ColumnBlob(dataX);
        recording.ResizeDataXY(static_cast<int>(SeriesBlobCount(xBlob)));
        ReadFloatSeries(xBlob, recording.DataX());
        ReadFloatSeries(stmt.ColumnBlob(dataY), recording.DataY());
    }
    // A test without recordings ends here with SQLITE_DONE at the first step and counts as
    // success; a lock or read error drops all that was gathered.
    if (rc != SQLITE_DONE)
        return false;
    for (CKyvFTestPerformance& recording : loaded)
        test.AddPerformance(recording);
    return true;
}

} // namespace

CKyvBTestPerformanceDataCtrl::CKyvBTestPerformanceDataCtrl(CKyvDatabase_SQLite* database)
    : CaKyvDataCtrl<CKyvFTestPerformance>(database) {
    datactrl::PrepareTable(*database_, "ForceTestPerformances", false, &Create, [this] {
        // FLOAT does not harm the blobs: SQLite's column types are only preferences, and a blob is
        // stored unconverted.
        EnsureColumn("DataX", "FLOAT");
        EnsureColumn("DataY", "FLOAT");
    });
    // Has to follow PrepareTable, as the index needs the table. The result is ignored because the
    // queries work without the index, only slower.
    datactrl::CreateTable(*database_, kCreateIndexSql);
}

bool CKyvBTestPerformanceDataCtrl::CreateTable() {
    return Create(*database_);
}

int CKyvBTestPerformanceDataCtrl::EnsureColumn(const std::string& column, const std::string& type) {
    return datactrl::EnsureColumn(*database_, "ForceTestPerformances", column, type);
}

bool CKyvBTestPerformanceDataCtrl::Add(CKyvFTestPerformance& performance) {
    SqlStatement stmt(database_->GetHandle(),
                      "INSERT INTO ForceTestPerformances (TestID, ExecuteNumber, Data, DataX, "
                      "DataY, DataType, Parent) VALUES (?, ?, ?, ?, ?, ?, ?)");
    if (!stmt.Ok())
        datactrl::ThrowAddFailure(kAddPrefix, stmt.Error());
    const CKyvFBaseTest* test = performance.Test();
    if (!test)
        return false;
    // Fatigue is tested by name, wherever it stands in the order; any other kind from GDA on goes
    // to ForceGDATests, including one added later.
    const TestKind kind = test->Kind();
    const char* parent =
        kind < TestKind::GDA || kind == TestKind::Fatigue ? "ForceTests" : "ForceGDATests";
    // The numbers follow the column list of the INSERT, not the table: DataType is sixth here but
    // fourth in kCreateSql.
    if (!stmt.BindInt(1, test->ID()) || !stmt.BindInt(2, performance.ExecuteNumber()) ||
        !stmt.BindBlob(3, FloatSeriesBlob(performance.Data())) ||
        !stmt.BindBlob(4, FloatSeriesBlob(performance.DataX())) ||
        !stmt.BindBlob(5, FloatSeriesBlob(performance.DataY())) ||
        !stmt.BindInt(6, Code(performance.DataType())) || !stmt.BindText(7, parent))
        return false;
    return datactrl::FinishInsert(stmt, kAddPrefix);
}

bool CKyvBTestPerformanceDataCtrl::Remove(CKyvFTestPerformance& /*performance*/) {
    return true;
}

bool CKyvBTestPerformanceDataCtrl::Update(CKyvFTestPerformance& /*performance*/) {
    return true;
}

bool CKyvBTestPerformanceDataCtrl::LoadTestPerformances(CKyvFTest& test) {
    return LoadRecordings(*database_,
                          "SELECT * FROM ForceTestPerformances WHERE TestID = ? AND Parent = "
                          "'ForceTests'",
                          test);
}

bool CKyvBTestPerformanceDataCtrl::LoadGDATestPerformances(CKyvFGDATest& test) {
    return LoadRecordings(*database_,
                          "SELECT * FROM ForceTestPerformances WHERE TestID = ? AND Parent = "
                          "'ForceGDATests'",
                          test);
}

bool CKyvBTestPerformanceDataCtrl::RemoveTestPerformances(CKyvFTest& test) {
    return datactrl::RunByKey(
        *database_, "DELETE FROM ForceTestPerformances WHERE TestID = ? AND Parent = 'ForceTests'",
        test.ID());
}

bool CKyvBTestPerformanceDataCtrl::RemoveGDATestPerformances(CKyvFGDATest& test) {
    return datactrl::RunByKey(
        *database_,
        "DELETE FROM ForceTestPerformances WHERE TestID = ? AND Parent = 'ForceGDATests'",
        test.ID());
}

bool CKyvBTestPerformanceDataCtrl::RemovePersonTestPerformances(int personID) {
    // The subquery yields bare IDs, so Parent must be tested too: an acquisition with ID 7 would
    // otherwise lose its recordings along with jump test 7.
    return datactrl::RunByKey(*database_,
                              "DELETE FROM ForceTestPerformances WHERE Parent = 'ForceTests' AND "
                              "TestID IN (SELECT ID FROM ForceTests WHERE PersonID = ?)",
                              personID);
}

bool CKyvBTestPerformanceDataCtrl::RemovePersonGDATestPerformances(int personID) {
    return datactrl::RunByKey(*database_,
                              "DELETE FROM ForceTestPerformances WHERE Parent = 'ForceGDATests' "
                              "AND TestID IN (SELECT ID FROM ForceGDATests WHERE PersonID = ?)",
                              personID);
}
