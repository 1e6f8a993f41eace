#include "data/CKyvDatabase_SQLite.h"

#include "classlib/Messages.h"
#include "data/SqlStatement.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace {

constexpr std::string_view kAllUsersProfile = "%ALLUSERSPROFILE%";

// The tables whose rows the change counter watches.
constexpr const char* kWatchedTables[] = {"Groups",
                                          "Persons",
                                          "ForceTests",
                                          "ForceGDATests",
                                          "ForceElasticityTests",
                                          "ForceFlightContractionBaselines"};

bool EqualNoCase(const char* a, const char* b) {
    return sqlite3_stricmp(a, b) == 0;
}

class SteadyClock : public CKyvDatabase_SQLite::WaitClock {
public:
    std::chrono::steady_clock::time_point Now() override {
        return std::chrono::steady_clock::now();
    }
    void Sleep(std::chrono::milliseconds duration) override {
        std::this_thread::sleep_for(duration);
    }
};

SteadyClock steadyClock;

std::string ResolvePath(const std::string& path) {
    if (path.compare(0, kAllUsersProfile.size(), kAllUsersProfile) != 0)
        return path;
    const char* folder = std::getenv("ALLUSERSPROFILE");
    return std::string(folder ? folder : "") + path.substr(kAllUsersProfile.size());
}

} // namespace

CKyvDatabase_SQLite::CKyvDatabase_SQLite(const char* name)
    : CaKyvDatabase(name), clock_(&steadyClock) {}

void CKyvDatabase_SQLite::SetWaitClock(WaitClock* clock) {
    clock_ = clock ? clock : &steadyClock;
}

CKyvDatabase_SQLite::~CKyvDatabase_SQLite() {
    DropChangeCounter();
    Close();
}

bool CKyvDatabase_SQLite::Open(const std::string& path) {
    changeCount_ = 0;
    uncommittedChanges_ = 0;
    Close();
    path_ = ResolvePath(path);

    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        return false;
    }
    db_ = db;
    opener_ = std::this_thread::get_id();
    ApplyCipherSettings(db_);
    // A wrong key does not fail here; it shows at the first read (IsReadable).
    if (key_)
        sqlite3_key(db_, key_->data(), static_cast<int>(key_->size()));
    sqlite3_update_hook(db_, &CountTableChange, this);
    sqlite3_rollback_hook(db_, &ForgetUncommittedChanges, this);
    sqlite3_busy_handler(db_, &RetryWhileBusy, this);
    IsUnchanged();
    return true;
}

void CKyvDatabase_SQLite::ApplyCipherSettings(sqlite3* db) {
    // Enciphered files use the AES-128 page cipher in its legacy form.
    sqlite3mc_config(db, "cipher", sqlite3mc_cipher_index("aes128cbc"));
    sqlite3mc_config_cipher(db, "aes128cbc", "legacy", 1);
}

bool CKyvDatabase_SQLite::OpenReader() {
    if (!db_ || !sqlite3_get_autocommit(db_))
        return false;
    // The file this connection has open, by its full name; "" in memory or temporary.
    const char* file = sqlite3_db_filename(db_, "main");
    if (!file || !*file)
        return false;
    // A file deleted or renamed since: its name may now lead to another one, or to none.
    int moved = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved)
        return false;
    if (reader_)
        return true;
    sqlite3* reader = nullptr;
    // Read-write without creating, as this connection opened it, so that it reads whatever this
    // one could (a journal left by a crash is rolled back, not refused); it only ever reads.
    if (sqlite3_open_v2(file, &reader, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(reader);
        return false;
    }
    ApplyCipherSettings(reader);
    if (key_)
        sqlite3_key(reader, key_->data(), static_cast<int>(key_->size()));
    sqlite3_busy_handler(reader, &RetryWhileBusy, this);
    if (!ExecSql(reader, "PRAGMA query_only = 1;")) {
        sqlite3_close_v2(reader);
        return false;
    }
    reader_ = reader;
    return true;
}

void CKyvDatabase_SQLite::CloseReader() {
    sqlite3_close_v2(reader_); // a null connection is a no-op
    reader_ = nullptr;
    readerInUse_ = false;
}

CKyvDatabase_SQLite::LoadReader::LoadReader(CKyvDatabase_SQLite& database) : database_(database) {
    if (database_.readerScopes_++ == 0)
        database_.readerInUse_ = database_.OpenReader();
}

CKyvDatabase_SQLite::LoadReader::~LoadReader() {
    if (--database_.readerScopes_ == 0)
        database_.readerInUse_ = false;
}

void CKyvDatabase_SQLite::Close() {
    CloseReader();
    if (!db_)
        return;
    transaction_.reset();
    // Statements left unfinalized would keep the connection open; finalize them first.
    while (sqlite3_stmt* stmt = sqlite3_next_stmt(db_, nullptr))
        sqlite3_finalize(stmt);
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

int CKyvDatabase_SQLite::FindTable(const std::string& table) {
    SqlStatement stmt(db_,
                      "select * from sqlite_master where type='table' and name=? COLLATE NOCASE");
    if (!stmt.Ok() || !stmt.BindText(1, table))
        return -1;
    switch (stmt.Step()) {
    case SQLITE_ROW:
        return 0;
    case SQLITE_DONE:
        return 1;
    default:
        return -1;
    }
}

int CKyvDatabase_SQLite::GetNextID(const std::string& table) {
    SqlStatement stmt(db_, "SELECT MAX(ID) AS NEXTID FROM " + QuoteIdentifier(table));
    if (!stmt.Ok())
        return 0;
    if (stmt.Step() != SQLITE_ROW)
        return -1;
    // An ID is an int: past the largest one there is no next.
    const int64_t largest = stmt.ColumnInt64(0);
    if (largest >= INT32_MAX || largest < INT32_MIN)
        return -1;
    const int next = static_cast<int>(largest + 1);
    return stmt.StepDone() ? next : -1;
}

int CKyvDatabase_SQLite::InstallChangeCounter(const std::string& table) {
    if (FindTable("counter_table") == 1 &&
        !ExecSql(db_, "CREATE TABLE counter_table(n INTEGER);INSERT INTO counter_table VALUES(0);"))
        return -1;
    const std::string on = " ON " + QuoteIdentifier(table) +
                           " FOR EACH ROW BEGIN UPDATE counter_table SET n = n + 1; END;";
    for (const char* operation : {"insert", "update", "delete"}) {
        std::string upper = operation;
        for (char& c : upper)
            c = static_cast<char>(c - 'a' + 'A');
        const std::string trigger = QuoteIdentifier(table + "_counter_trigger_" + operation);
        if (!ExecSql(db_, "CREATE TEMP TRIGGER " + trigger + " AFTER " + upper + on))
            return -1;
    }
    return 0;
}

int CKyvDatabase_SQLite::DropChangeCounter() {
    // counter_table is shared with every other connection to the file, whose triggers write
    // it: SQLite rejects this statement, so the table stays.
    return ExecSql(db_, "DROP counter_table;") ? 0 : -1;
}

void CKyvDatabase_SQLite::CountTableChange(void* self, int /*operation*/, const char* database,
                                           const char* table, long long /*rowId*/) {
    if (!database || !table || !EqualNoCase(database, "main"))
        return;
    for (const char* watched : kWatchedTables) {
        if (EqualNoCase(table, watched)) {
            ++static_cast<CKyvDatabase_SQLite*>(self)->uncommittedChanges_;
            return;
        }
    }
}

void CKyvDatabase_SQLite::ForgetUncommittedChanges(void* self) {
    static_cast<CKyvDatabase_SQLite*>(self)->uncommittedChanges_ = 0;
}

void CKyvDatabase_SQLite::SettleOwnChanges() {
    // With no transaction open, the changes counted since the last one ended were committed: a
    // rollback would have forgotten them.
    if (!db_ || !sqlite3_get_autocommit(db_))
        return;
    changeCount_ += uncommittedChanges_;
    uncommittedChanges_ = 0;
}

int32_t CKyvDatabase_SQLite::OwnChangeCount() const {
    const bool settled = db_ && sqlite3_get_autocommit(db_);
    return changeCount_ + (settled ? uncommittedChanges_ : 0);
}

int CKyvDatabase_SQLite::RetryWhileBusy(void* self, int retries) {
    auto& database = *static_cast<CKyvDatabase_SQLite*>(self);
    if (database.noLockWait_ > 0 || retries > database.busyRetryLimit_)
        return 0;
    const auto now = database.clock_->Now();
    if (retries == 0) {
        if (database.cancelledAt_ && now - *database.cancelledAt_ < kCancelHolds)
            return 0;
        database.cancelledAt_.reset();
        database.waitStart_ = now;
    } else if (now - database.waitStart_ >= kLockQuestionAfter &&
               std::this_thread::get_id() == database.opener_) {
        // A connection that holds a lock of its own (a commit waiting for the readers to let
        // go) would keep every other program out while the question is open: the statement
        // fails instead, its transaction is undone, which lets go of the lock, and the write
        // tells of the lock once it has (SqlErrorText).
        if (sqlite3_txn_state(database.db_, nullptr) != SQLITE_TXN_NONE)
            return 0;
        database.asking_ = true;
        const bool retry = classlib::AskRetryCancel(
            "The database\n" + database.path_ +
            "\nis locked by another program.\n\nRetry to wait for it, Cancel to give up.");
        database.asking_ = false;
        database.waitStart_ = database.clock_->Now();
        if (!retry) {
            database.cancelledAt_ = database.waitStart_;
            return 0;
        }
    }
    database.clock_->Sleep(std::chrono::milliseconds(1));
    return 1;
}

void CKyvDatabase_SQLite::ReadChangeCounter(int& counter) {
    SqlStatement stmt(db_, "SELECT * FROM counter_table");
    if (!stmt.Ok())
        return;
    int value = 0;
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW)
        value = stmt.ColumnInt(0);
    // A read that could not finish (a busy file) leaves the caller's value alone.
    if (rc == SQLITE_DONE)
        counter = value;
}

bool CKyvDatabase_SQLite::IsUnchanged() {
    if (asking_)
        return true;
    SettleOwnChanges();
    // A counter that cannot be read keeps the sentinel, and nothing is reported as changed.
    constexpr int kUnread = INT32_MIN;
    int value = kUnread;
    ReadChangeCounter(value);
    if (value == kUnread) {
        // No counter_table at all reads as 0, as on a file that never had one.
        if (FindTable("counter_table") != 1)
            return true;
        value = 0;
    }
    if (value == changeCount_)
        return true;
    changeCount_ = value;
    return false;
}

const char* CKyvDatabase_SQLite::GetEngineVersion() const {
    return db_ ? sqlite3_libversion() : nullptr;
}

bool CKyvDatabase_SQLite::CheckIntegrity(std::string& report) {
    if (!db_)
        return false;
    SqlStatement stmt(db_, "PRAGMA integrity_check;");
    if (!stmt.Ok()) {
        classlib::ShowMessage(stmt.Error());
        return false;
    }
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW)
        report += stmt.ColumnText(0) + "\n";
    if (rc != SQLITE_DONE) {
        classlib::ShowMessage(stmt.Error());
        return false;
    }
    return true;
}

bool CKyvDatabase_SQLite::Vacuum() {
    return db_ && ExecSql(db_, "VACUUM;");
}

std::optional<std::string> CKyvDatabase_SQLite::GetUserVersion() {
    if (!db_)
        return std::nullopt;
    SqlStatement stmt(db_, "PRAGMA user_version;");
    if (!stmt.Ok()) {
        classlib::ShowMessage(stmt.Error());
        return std::nullopt;
    }
    if (stmt.Step() != SQLITE_ROW)
        return std::nullopt;
    return stmt.ColumnText(0);
}

int CKyvDatabase_SQLite::Attach(const std::string& /*fileName*/, const std::string& alias) {
    // Only checked, not run; the file name would be bound at the run.
    SqlStatement stmt(db_, "ATTACH DATABASE ? AS " + QuoteIdentifier(alias));
    return stmt.Ok() ? 1 : 0;
}

int CKyvDatabase_SQLite::Detach(const std::string& alias) {
    SqlStatement stmt(db_, "DETACH DATABASE " + QuoteIdentifier(alias));
    return stmt.Ok() ? 1 : 0;
}

bool CKyvDatabase_SQLite::BeginTransaction() {
    if (!db_ || transaction_)
        return false;
    transaction_.emplace(db_);
    if (transaction_->Ok())
        return true;
    transaction_.reset();
    return false;
}

bool CKyvDatabase_SQLite::Commit() {
    if (!transaction_)
        return false;
    const bool committed = transaction_->Release();
    transaction_.reset();
    return committed;
}

bool CKyvDatabase_SQLite::Rollback() {
    if (!transaction_)
        return false;
    transaction_.reset();
    return true;
}

bool CKyvDatabase_SQLite::ClearKey() {
    key_.reset();
    return true;
}

bool CKyvDatabase_SQLite::SetKey(const void* key, int length) {
    if (!key)
        return true;
    key_ = std::string(static_cast<const char*>(key), static_cast<size_t>(length > 0 ? length : 0));
    return true;
}

bool CKyvDatabase_SQLite::ChangeKey(const void* key, int length) {
    if (!db_)
        return false;
    if (length < 0)
        length = 0;
    CloseReader(); // it holds the old key; the next load opens one with the new
    // The cipher's settings are used up by each keying: without them again the new key would
    // encipher with the library's default cipher, which a connection opened with them cannot read.
    ApplyCipherSettings(db_);
    if (sqlite3_rekey(db_, key, key ? length : 0) != SQLITE_OK)
        return false;
    if (key && length > 0)
        key_ = std::string(static_cast<const char*>(key), static_cast<size_t>(length));
    else
        key_.reset();
    return true;
}

std::optional<std::string> CKyvDatabase_SQLite::GetKey() const {
    return key_;
}

bool CKyvDatabase_SQLite::HasKey() const {
    return key_ && !key_->empty();
}

bool CKyvDatabase_SQLite::IsReadable() {
    return db_ && ExecSql(db_, "select * from sqlite_master;");
}
