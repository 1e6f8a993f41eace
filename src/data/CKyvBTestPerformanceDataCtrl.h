#pragma once

#include "data/CKyvFGDATest.h"
#include "data/CKyvFTest.h"
#include "data/CKyvFTestPerformance.h"
#include "data/CaKyvDataCtrl.h"

#include <string>

// The statements of the table ForceTestPerformances: the sample series of every recorded jump
// of a jump or fatigue test and of every channel of a general data acquisition. A row names its
// owner by ID and by the owner's table ("ForceTests" or "ForceGDATests"), since each table
// numbers its rows by itself. Created, owned and deleted by the data manager of tests;
// user-interface thread only.
class CKyvBTestPerformanceDataCtrl final : public CaKyvDataCtrl<CKyvFTestPerformance> {
public:
    static constexpr const char* kCreateSql =
        "CREATE TABLE ForceTestPerformances ( TestID integer, ExecuteNumber integer, Data blob, "
        "DataType integer, Parent varchar(75),DataX blob, DataY blob);";

    // The index that finds one test's recordings without a scan of the whole table. Other
    // programs sharing the file ignore it.
    static constexpr const char* kCreateIndexSql =
        "CREATE INDEX IF NOT EXISTS ForceTestPerformances_TestID ON ForceTestPerformances "
        "(TestID);";

    // Creates the table when it is missing and adds DataX and DataY to an older one; gives the
    // table its index on TestID when it lacks it (an index that cannot be made now, for a lock
    // another program holds, is made at a later open). The table carries no change counter.
    explicit CKyvBTestPerformanceDataCtrl(CKyvDatabase_SQLite* database);

    // Inserts the recording under its test, which must be set and already stored. Throws
    // classlib::Exception when the statement cannot be prepared.
    bool Add(CKyvFTestPerformance& performance) override;
    // Recordings are removed per test (RemoveTestPerformances); nothing happens, true.
    bool Remove(CKyvFTestPerformance& performance) override;
    // Recordings are never rewritten: nothing happens, true.
    bool Update(CKyvFTestPerformance& performance) override;

    // Append the stored recordings of the test to those it holds, in the order they were
    // stored. False (the test unchanged) when they cannot be read.
    bool LoadTestPerformances(CKyvFTest& test);
    bool LoadGDATestPerformances(CKyvFGDATest& test);
    // Delete the recordings of the test, and only those of its own table.
    bool RemoveTestPerformances(CKyvFTest& test);
    bool RemoveGDATestPerformances(CKyvFGDATest& test);
    // The recordings of every jump test, or every acquisition, of the person in the file.
    bool RemovePersonTestPerformances(int personID);
    bool RemovePersonGDATestPerformances(int personID);
    bool CreateTable();
    // Adds a column to an older table; 1 when it is there afterwards, 0 after a message.
    int EnsureColumn(const std::string& column, const std::string& type);
};
