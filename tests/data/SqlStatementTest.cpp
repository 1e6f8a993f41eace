#include "DbTestSupport.h"

#include "data/SqlStatement.h"
#include "data/SqlTransaction.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

class SqlStatementTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        ASSERT_TRUE(ExecSql(db_, "CREATE TABLE t (a integer, b text, c double);"));
    }
    void TearDown() override {
        SqlStatement::ClearFaults();
        sqlite3_close_v2(db_);
    }
    int Rows() {
        SqlStatement stmt(db_, "SELECT COUNT(*) FROM t");
        stmt.Step();
        return stmt.ColumnInt(0);
    }
    bool Insert(int a) {
        SqlStatement stmt(db_, "INSERT INTO t (a, b) VALUES (?, ?)");
        return stmt.BindInt(1, a) && stmt.BindText(2, "x") && stmt.StepDone();
    }
    sqlite3* db_ = nullptr;
};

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
    EXPECT_EQ(check.ColumnText(0), "text");
    EXPECT_EQ(check.ColumnInt(1), 0);
    EXPECT_EQ(check.ColumnText(1), "");
    EXPECT_EQ(check.ColumnDouble(3), 0.0);
    EXPECT_TRUE(check.ColumnBlob(3).empty());
}

TEST_F(SqlStatementTest, ColumnsAreFoundByNameWithoutRegardToCase) {
    SqlStatement stmt(db_, "SELECT * FROM t");
    EXPECT_EQ(stmt.Column("A"), 0);
    EXPECT_EQ(stmt.Column("c"), 2);
    EXPECT_EQ(stmt.Column("missing"), -1);
    EXPECT_EQ(stmt.ColumnText(-1), "");
    EXPECT_EQ(stmt.ColumnInt(-1), 0);
}

TEST_F(SqlStatementTest, InjectedFaultsHitTheMatchingStatementOnly) {
    SqlStatement::InjectFault(SqlStatement::Fault::Step, "INSERT INTO t", 1);
    EXPECT_TRUE(Insert(1)); // the first matching step is let through
    {
        SqlStatement other(db_, "SELECT * FROM t");
        EXPECT_EQ(other.Step(), SQLITE_ROW); // another statement is not hit
    }
    EXPECT_FALSE(Insert(2));
    EXPECT_TRUE(Insert(3)); // a fault fires once
    EXPECT_EQ(Rows(), 2);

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

TEST_F(SqlStatementTest, TransactionRollsBackUnlessCommitted) {
    {
        SqlTransaction transaction(db_);
        ASSERT_TRUE(transaction.Ok());
        ASSERT_TRUE(Insert(1));
    }
    EXPECT_EQ(Rows(), 0);
    {
        SqlTransaction transaction(db_);
        ASSERT_TRUE(Insert(2));
        EXPECT_TRUE(transaction.Commit());
    }
    EXPECT_EQ(Rows(), 1);
}

TEST_F(SqlStatementTest, SecondTransactionCannotBeginInsideTheFirst) {
    SqlTransaction outer(db_);
    SqlTransaction inner(db_);
    EXPECT_TRUE(outer.Ok());
    EXPECT_FALSE(inner.Ok());
    EXPECT_FALSE(inner.Commit());
    ASSERT_TRUE(Insert(1));
    EXPECT_TRUE(outer.Commit());
    EXPECT_EQ(Rows(), 1);
}

TEST(QuoteIdentifier, DoublesInnerQuotes) {
    EXPECT_EQ(QuoteIdentifier("Groups"), "\"Groups\"");
    EXPECT_EQ(QuoteIdentifier("a\"b c"), "\"a\"\"b c\"");
    EXPECT_EQ(QuoteIdentifier(""), "\"\"");
}

} // namespace
