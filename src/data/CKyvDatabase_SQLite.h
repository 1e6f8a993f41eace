#pragma once

#include "data/CaKyvDatabase.h"
#include "data/SqlSavepoint.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

// One SQLite connection to a database file of groups, persons and tests, shared with other
// programs. It says whether tables exist, chooses the next ID of a table, keeps the change
// counter that tells this program when another one has changed the file, checks integrity and
// holds the key of an enciphered file (files shared with other programs use the AES-128 page
// cipher in its legacy form).
//
// Created by the application shell (the main database) or the synchronisation dialog (the file
// to synchronise with); owned and destroyed by the data manager it is handed to. Used on the
// user-interface thread only; SQLite calls the update hook and the busy handler on that thread.
//
// Change counting: every connection that installed the TEMP triggers adds each row change of a
// watched table to n in counter_table, in the file. The update hook counts this object's own
// changes of those tables. While nobody else writes, both grow in step; a difference means that
// another program changed the file. Each object keeps its own count.
//
// Lock waits: a statement that meets another program's lock retries 1 ms apart, up to the retry
// limit, and then fails with SQLITE_BUSY. The wait is never silent for long: after
// kLockQuestionAfter of waiting the user is asked (Retry/Cancel, naming the file) through the
// class library's message service. Retry waits on, asking again after the same time; Cancel
// fails the statement with SQLITE_BUSY at once, and every lock wait that begins within
// kCancelHolds of that answer fails at once too, so that one Cancel ends the whole operation
// rather than one of its statements. While the question is open (a window's own event loop runs
// then), IsUnchanged reads nothing and answers true: the connection is inside the waiting
// statement and may not run another. Only the thread that opened the file is asked; a statement
// stepped on another thread waits silently up to the retry limit.
class CKyvDatabase_SQLite : public CaKyvDatabase {
public:
    // How a lock wait passes its time; tests give one that lets no real time go by.
    class WaitClock {
    public:
        virtual ~WaitClock() = default;
        virtual std::chrono::steady_clock::time_point Now() = 0;
        virtual void Sleep(std::chrono::milliseconds duration) = 0;
    };
    static constexpr std::chrono::seconds kLockQuestionAfter{5};
    static constexpr std::chrono::seconds kCancelHolds{2};

    explicit CKyvDatabase_SQLite(const char* name);
    ~CKyvDatabase_SQLite() override;

    bool Open(const std::string& path) override;
    void Close() override;
    const char* GetFileName() const override { return path_.c_str(); }
    // 0 the table exists, 1 it does not, -1 the question could not be answered (for example a
    // busy file). Names compare without regard to ASCII case, as SQLite compares them.
    int FindTable(const std::string& table) override;
    sqlite3* GetHandle() const override { return db_; }
    // One more than the table's largest ID (1 for an empty table); 0 when the question cannot
    // be asked, -1 when it could not be answered. Neither of the two is an ID.
    int GetNextID(const std::string& table) override;
    int InstallChangeCounter(const std::string& table) override;
    int DropChangeCounter() override;
    void ReadChangeCounter(int& counter) override;
    bool IsUnchanged() override;
    const char* GetEngineVersion() const override;
    bool CheckIntegrity(std::string& report) override;
    bool Vacuum() override;
    std::optional<std::string> GetUserVersion() override;
    int Attach(const std::string& fileName, const std::string& alias) override;
    int Detach(const std::string& alias) override;
    // One transaction of this object at a time, a savepoint like every other write scope: false
    // without a connection or while one is open. Commit is false when none is open or the
    // commit fails (everything since the begin is then undone).
    bool BeginTransaction() override;
    bool Commit() override;
    bool Rollback() override;
    bool ClearKey() override;
    bool SetKey(const void* key, int length) override;
    bool ChangeKey(const void* key, int length) override;
    std::optional<std::string> GetKey() const override;
    bool HasKey() const override;
    bool IsReadable() override;

    // While it lives, a statement that meets another program's lock fails at once with
    // SQLITE_BUSY, without waiting or asking: for the change poll and the reload it starts,
    // which must never hold the window. Scopes nest.
    class NoLockWait {
    public:
        explicit NoLockWait(CKyvDatabase_SQLite& database) : database_(database) {
            ++database_.noLockWait_;
        }
        ~NoLockWait() { --database_.noLockWait_; }
        NoLockWait(const NoLockWait&) = delete;
        NoLockWait& operator=(const NoLockWait&) = delete;

    private:
        CKyvDatabase_SQLite& database_;
    };

    // While it lives, LoadHandle() is a second connection to the same file, for the whole-table
    // loads: opened without SQLite's mutex, which otherwise is taken again by every step and
    // every column read, and used for reading only. A load steps one statement at a time, on
    // one thread at a time (handed over by starting or joining a thread), which is all such a
    // connection needs. It is opened by the first scope and kept until Close, so that a load
    // does not free what the connection took before the records were built. Without it
    // LoadHandle() is this connection: the file is in memory or temporary, it was moved since it
    // was opened, a transaction of this connection is open (what it wrote is seen only here, and
    // its lock could keep another connection waiting), or the second connection cannot be
    // opened. Scopes nest. Statements prepared on it must be finalized before the scope ends.
    class LoadReader {
    public:
        explicit LoadReader(CKyvDatabase_SQLite& database);
        ~LoadReader();
        LoadReader(const LoadReader&) = delete;
        LoadReader& operator=(const LoadReader&) = delete;

    private:
        CKyvDatabase_SQLite& database_;
    };
    // While it lives, the loads' connection steps a statement on another thread (a load begun
    // early, see datactrl::PersonRows): the loads run meanwhile read through this connection.
    class ReaderLent {
    public:
        explicit ReaderLent(CKyvDatabase_SQLite& database) : database_(database) {
            ++database_.readerLent_;
        }
        ~ReaderLent() { --database_.readerLent_; }
        ReaderLent(const ReaderLent&) = delete;
        ReaderLent& operator=(const ReaderLent&) = delete;

    private:
        CKyvDatabase_SQLite& database_;
    };
    // The connection a whole-table load reads through: the LoadReader's while one lives and is
    // not lent, else this one.
    sqlite3* LoadHandle() const { return readerInUse_ && readerLent_ == 0 ? reader_ : db_; }

    // The count of this object's own changes to the watched tables that were committed.
    int32_t OwnChangeCount() const;
    // How often the busy handler retries a lock held by another connection before the
    // statement fails with SQLITE_BUSY (1 ms apart; 120000 by default). Tests lower it.
    void SetBusyRetryLimit(int retries) { busyRetryLimit_ = retries; }
    // The clock of the lock waits; null restores the steady clock. The caller keeps ownership.
    void SetWaitClock(WaitClock* clock);

private:
    static void CountTableChange(void* self, int operation, const char* database, const char* table,
                                 long long rowId);
    static int RetryWhileBusy(void* self, int retries);
    static void ForgetUncommittedChanges(void* self);
    // Adds the changes of the transaction that ended to the count, unless it was rolled back.
    void SettleOwnChanges();
    void ApplyCipherSettings(sqlite3* db);
    bool OpenReader();
    void CloseReader();

    sqlite3* db_ = nullptr;
    std::string path_;
    std::optional<std::string> key_;
    int32_t changeCount_ = 0;
    // Own changes since the last transaction ended: the triggers' counts of them are undone with
    // them when it is rolled back, so they count only once it has committed.
    int32_t uncommittedChanges_ = 0;
    int busyRetryLimit_ = 120000;
    WaitClock* clock_;
    std::chrono::steady_clock::time_point waitStart_{};
    std::optional<std::chrono::steady_clock::time_point> cancelledAt_;
    std::optional<SqlSavepoint> transaction_;
    bool asking_ = false;       // the lock question is open
    int noLockWait_ = 0;        // NoLockWait scopes alive
    std::thread::id opener_;    // the thread that opened the file, the one that may ask
    sqlite3* reader_ = nullptr; // the loads' connection, once opened
    int readerScopes_ = 0;      // LoadReader scopes alive
    bool readerInUse_ = false;  // the loads read through reader_ in the scopes alive
    int readerLent_ = 0;        // ReaderLent scopes alive
};
