#pragma once

#include <functional>

class CKyvBDataManager;
class CKyvDatabase_SQLite;

namespace syncpass {

// One transaction on a database object for its lifetime: begun by the constructor (which throws
// classlib::Exception when it cannot begin), kept by Commit, undone by the destructor otherwise,
// so that no way out of a pass leaves the file inside a transaction. User-interface thread only.
class SqlTransaction {
public:
    explicit SqlTransaction(CKyvDatabase_SQLite& database);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    // Keeps every write since the begin; throws classlib::Exception when the commit fails (the
    // writes are then undone).
    void Commit();

private:
    CKyvDatabase_SQLite& database_;
    bool open_ = true;
};

// Told before each person of the pass: group g of G, person p of P (each counted from 1).
using PassProgress = std::function<void(int g, int groups, int p, int persons)>;

// Copies into the target what it lacks of the source: groups, persons, jump and fatigue tests,
// elasticity tests, general data acquisitions and baselines, each matched by its contents, never
// by its ID; nothing of the target is changed or removed. The whole pass is one transaction on the
// target: a failure (a write refused, a commit refused, an exception of a write) undoes every
// write of the pass and throws. The source's records are never given the target's IDs: every
// insert is made from a copy that names the target's group or person. An elasticity test without
// both of its parts is left out. The caller reloads the target afterwards (its stored copies of
// an undone pass no longer match the file).
void CopyDatabase(CKyvBDataManager& source, CKyvBDataManager& target, const PassProgress& progress);

} // namespace syncpass
