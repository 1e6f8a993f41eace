/*
 * Tests the thin layer over SQLite: prepared statements, savepoints, the connection lock and the
 * quoting of identifiers. Each fixture test gets its own in-memory database with one empty table
 * t, writes through Insert and counts through Rows, both on the same connection. Rows therefore
 * also sees writes that a savepoint has not yet committed. Injected faults are shared by all
 * statements rather than tied to one, so they are cleared after each test.
 */
#include "common/TempDatabase.h"

#include "data/SqlSavepoint.h"
#include "data/SqlStatement.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

class SqlStatementTest : public testing::Test {
protected:
    void SetUp() override {
        // An in-memory database lives only as long as its connection, so no rows carry over
        // between tests.
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        ASSERT_TRUE(ExecSql(db_, "CREATE TABLE t (a integer, b text, c double);"));
    }
    void TearDown() override {
        // A fault that was set but never hit would otherwise strike a statement in a later test.
        SqlStatement::ClearFaults();
        sqlite3_close_v2(db_);
    }
    int Rows() {
        SqlStatement stmt(db_, "SELECT COUNT(*) FROM t");
        stmt.Step();
        return stmt.ColumnInt(0);
    }
    // Parameters count from 1, while result columns count from 0. The chain stops at the first
    // failure, so a failed bind never reaches the step.
    bool Insert(int a) {
        SqlStatement stmt(db_, "INSERT INTO t (a, b) VALUES (?, ?)");
        return stmt.BindInt(1, a) && stmt.BindText(2, "x") && stmt.StepDone();
    }
    sqlite3* db_ = nullptr;
};

// A statement that failed to prepare stays usable as an object: it keeps SQLite's message, refuses
// binds, and its step never reports completion.
TEST_F(SqlStatementTest, FailedPrepareKeepsTheMessage) {
    SqlStatement stmt(db_, "SELECT * FROM missing");
    EXPECT_FALSE(stmt.Ok());
    EXPECT_EQ(stmt.Error(), "no such table: missing");
    EXPECT_FALSE(stmt.BindInt(1, 1));
    EXPECT_NE(stmt.Step(), SQLITE_DONE);
}

TEST_F(SqlStatementTest, EmptyTextIsStoredAsEmptyTextAndNullReadsAsDefaults) {
    {
        SqlStatement stmt(db_, "INSERT INTO t (a, b, c) VALUES (NULL, ?, NULL)");
        ASSERT_TRUE(stmt.BindText(1, ""));
        ASSERT_TRUE(stmt.StepDone());
    }
    SqlStatement check(db_, "SELECT typeof(b), a, b, c FROM t");
    ASSERT_EQ(check.Step(), SQLITE_ROW);
    // The type text, not null, proves that the empty string was stored as a value.
    EXPECT_EQ(check.ColumnText(0), "text");
    EXPECT_EQ(check.ColumnInt(1), 0);
    // Column 1 is the NULL in a, read here as text after being read as a number; each reader gives
    // its own default.
    EXPECT_EQ(check.ColumnText(1), "");
    EXPECT_EQ(check.ColumnDouble(3), 0.0);
    EXPECT_TRUE(check.ColumnBlob(3).empty());
}

TEST_F(SqlStatementTest, ColumnsAreFoundByNameWithoutRegardToCase) {
    SqlStatement stmt(db_, "SELECT * FROM t");
    EXPECT_EQ(stmt.Column("A"), 0);
    EXPECT_EQ(stmt.Column("c"), 2);
    // An unknown name gives -1, and the readers accept -1 and return their defaults, so a lookup
    // result can be passed on unchecked.
    EXPECT_EQ(stmt.Column("missing"), -1);
    EXPECT_EQ(stmt.ColumnText(-1), "");
    EXPECT_EQ(stmt.ColumnInt(-1), 0);
}

TEST_F(SqlStatementTest, InjectedFaultsHitTheMatchingStatementOnly) {
    // The last argument is how many matching steps pass before the fault fires. With 1, the first
    // insert passes, the second fails and the third passes again, which leaves two rows.
    SqlStatement::InjectFault(SqlStatement::Fault::Step, "INSERT INTO t", 1);
    EXPECT_TRUE(Insert(1)); // the first matching step is let through
    {
        SqlStatement other(db_, "SELECT * FROM t");
        EXPECT_EQ(other.Step(), SQLITE_ROW); // another statement is not hit
    }
    EXPECT_FALSE(Insert(2));
    EXPECT_TRUE(Insert(3)); // a fault fires once
    EXPECT_EQ(Rows(), 2);

    // Binds are counted one by one: the first bind passes and the second fails, within the same
    // statement.
    SqlStatement::InjectFault(SqlStatement::Fault::Bind, "INSERT", 1);
    SqlStatement stmt(db_, "INSERT INTO t (a, b) VALUES (?, ?)");
    EXPECT_TRUE(stmt.BindInt(1, 4));
    EXPECT_FALSE(stmt.BindText(2, "x"));
    EXPECT_FALSE(stmt.Error().empty());
}

TEST_F(SqlStatementTest, ClearedFaultsDoNotFire) {
    SqlStatement::InjectFault(SqlStatement::Fault::Step, "INSERT");
    SqlStatement::ClearFaults();
    EXPECT_TRUE(Insert(1));
}

// Leaving the scope without Release rolls the writes back. Release makes them stay, and a second
// call returns false.
TEST_F(SqlStatementTest, SavepointRollsBackUnlessReleased) {
    {
        SqlSavepoint write(db_);
        ASSERT_TRUE(write.Ok());
        ASSERT_TRUE(Insert(1));
    }
    EXPECT_EQ(Rows(), 0);
    {
        SqlSavepoint write(db_);
        ASSERT_TRUE(Insert(2));
        EXPECT_TRUE(write.Release());
        EXPECT_FALSE(write.Release()); // once only
    }
    EXPECT_EQ(Rows(), 1);
    // Autocommit is on again only when no transaction is open, so the outermost savepoint has
    // really ended.
    EXPECT_TRUE(sqlite3_get_autocommit(db_));
}

// Of the three inserts, the second is undone with its savepoint, and the other two remain.
// Releasing an inner savepoint only hands its writes to the outer one, whose release commits them.
TEST_F(SqlStatementTest, AnInnerSavepointUndoesOnlyItsOwnWrites) {
    SqlSavepoint outer(db_);
    ASSERT_TRUE(Insert(1));
    {
        SqlSavepoint undone(db_);
        EXPECT_TRUE(undone.Ok());
        ASSERT_TRUE(Insert(2));
    }
    {
        SqlSavepoint kept(db_);
        ASSERT_TRUE(Insert(3));
        EXPECT_TRUE(kept.Release());
    }
    EXPECT_FALSE(sqlite3_get_autocommit(db_)); // still inside the outer one
    EXPECT_TRUE(outer.Release());
    EXPECT_EQ(Rows(), 2);
    EXPECT_TRUE(sqlite3_get_autocommit(db_));
}

TEST_F(SqlStatementTest, AMovedSavepointIsUndoneOrReleasedOnceByItsNewOwner) {
    // The optional lives outside the block, so the new owner outlasts the savepoint it was moved
    // from.
    std::optional<SqlSavepoint> held;
    {
        SqlSavepoint write(db_);
        ASSERT_TRUE(Insert(1));
        held.emplace(std::move(write));
        EXPECT_FALSE(write.Ok());
    } // the moved-from savepoint undoes nothing
    EXPECT_TRUE(held->Ok());
    EXPECT_TRUE(held->Release());
    EXPECT_EQ(Rows(), 1);

    SqlSavepoint first(db_);
    ASSERT_TRUE(Insert(2));
    SqlSavepoint second(db_);
    // The inner savepoint has written nothing, so undoing it leaves both rows. Undo then ends the
    // scope taken over from first and removes the row with 2.
    second = std::move(first); // the inner scope is undone, the outer one taken over
    EXPECT_EQ(Rows(), 2);
    second.Undo();
    EXPECT_EQ(Rows(), 1);
    EXPECT_TRUE(sqlite3_get_autocommit(db_));
}

// While the lock lives, its own thread keeps using the connection and no other thread gets it;
// afterwards another thread does.
TEST_F(SqlStatementTest, ConnectionLockHoldsTheConnectionForItsThreadOnly) {
    ASSERT_TRUE(Insert(1));
    sqlite3_mutex* mutex = sqlite3_db_mutex(db_);
    ASSERT_NE(mutex, nullptr);
    // The probe needs a thread of its own because the connection's mutex is recursive: the thread
    // that holds it would get it again. Joining before rc is read makes the other thread's write
    // visible.
    const auto anotherThreadGetsIt = [mutex] {
        int rc = SQLITE_ERROR;
        std::thread other([&] {
            rc = sqlite3_mutex_try(mutex);
            if (rc == SQLITE_OK)
                sqlite3_mutex_leave(mutex);
        });
        other.join();
        return rc == SQLITE_OK;
    };
    {
        const SqlConnectionLock lock(db_);
        EXPECT_FALSE(anotherThreadGetsIt());
        EXPECT_TRUE(Insert(2));
        EXPECT_EQ(Rows(), 2);
    }
    EXPECT_TRUE(anotherThreadGetsIt());
    // A null connection is accepted, and the lock then has nothing to hold.
    const SqlConnectionLock none(nullptr);
}

// Each inner quote is doubled and the whole is wrapped in quotes, so a"b c becomes "a""b c". An
// empty name still gives a pair of quotes.
TEST(QuoteIdentifier, DoublesInnerQuotes) {
    EXPECT_EQ(QuoteIdentifier("Groups"), "\"Groups\"");
    EXPECT_EQ(QuoteIdentifier("a\"b c"), "\"a\"\"b c\"");
    EXPECT_EQ(QuoteIdentifier(""), "\"\"");
}

} // namespace
