/*
 * Checks that rows copied out of a statement read back as the live row did, that a pipe hands
 * batches from a producer to a builder in order, and that loading the whole table gives what
 * loading one person at a time gives. Data goes from a stepped statement through SqlRow into a
 * RowBatch shaped by a RowLayout, then through a RowBatchPipe to a callback on the calling thread.
 * The pipe tests run in both threading modes and share a fixture that numbers the rows and counts
 * accepted batches. The load tests work on a table of 5000 interleaved rows, with a controller and
 * an index of persons.
 */
#include "common/TempDatabase.h"

#include "data/CKyvBTestDataCtrl.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/CKyvPersonIndex.h"
#include "data/RowBatch.h"
#include "data/SqlRow.h"
#include "data/SqlStatement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <list>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using datactrl::ColumnRead;
using datactrl::CopiedRow;
using datactrl::RowBatch;
using datactrl::RowBatchPipe;
using datactrl::RowLayout;
using dbtest::DatabaseFile;
using dbtest::RawConnection;

// Every storage type in columns of every declared kind, including what other programs leave:
// numbers as text, text in a number column, Windows-1252 bytes, NULLs, a 64-bit number.
constexpr const char* kMixedRows =
    "CREATE TABLE Mixed (i integer, r double, s varchar(20), b blob, n);"
    "INSERT INTO Mixed VALUES (7, 2.75, 'plain', x'0102', NULL);"
    "INSERT INTO Mixed VALUES (-3, -0.5, 'Kova\xC4\x8D', x'', 12);"
    "INSERT INTO Mixed VALUES ('41abc', '3.5e2', '12', 'as text', 4.9);"
    "INSERT INTO Mixed VALUES (NULL, NULL, NULL, NULL, 'M\xFCller and a longer tail');"
    "INSERT INTO Mixed VALUES (9876543210, 1e300, 'Ren\xE9\x80', x'FF00FF', x'41');"
    "INSERT INTO Mixed VALUES (2.9, 5, 'long enough to be on the heap', 17, -1);";

// Takes the live row's answers while the statement stands on it and compares the copies after the
// statement has run out. One accessor reads all five columns in a pass, and the next accessor gets
// a new statement and layout, because a layout keeps one way of reading per column.
TEST(CopiedRowTest, ReadsEveryColumnAsSqlRowReadsIt) {
    DatabaseFile file;
    RawConnection raw(file.Path());
    raw.Exec(kMixedRows);
    for (const ColumnRead how :
         {ColumnRead::Int, ColumnRead::Double, ColumnRead::Text, ColumnRead::Blob}) {
        SqlStatement stmt(raw.Handle(), "SELECT * FROM Mixed");
        ASSERT_TRUE(stmt.Ok());
        RowLayout layout;
        // Named from 4 down to 0, the columns get places in the layout that differ from their
        // numbers. Code that mixed up the two would answer column 0 with the value of column 4.
        for (int column = 4; column >= 0; --column) // out of order on purpose
            layout.Read(column, how);
        RowBatch batch(layout);
        // Held as text so that one comparison serves the four accessors. Doubles are printed with
        // six decimals, 2.75 as 2.750000, so a smaller difference would not show.
        std::vector<std::vector<std::string>> expected;
        while (stmt.Step() == SQLITE_ROW) {
            const SqlRow row(stmt.Handle());
            std::vector<std::string> values;
            for (int column = 0; column < 5; ++column) {
                switch (how) {
                case ColumnRead::Int:
                    values.push_back(std::to_string(row.Int(column)));
                    break;
                case ColumnRead::Double:
                    values.push_back(std::to_string(row.Double(column)));
                    break;
                case ColumnRead::Text:
                    values.push_back(row.Text(column));
                    break;
                case ColumnRead::Blob: {
                    const auto bytes = row.Blob(column);
                    // Built from the byte range and not as a C string: x'FF00FF' has a zero in the
                    // middle and would be cut to its first byte.
                    values.emplace_back(bytes.begin(), bytes.end());
                    break;
                }
                }
            }
            expected.push_back(values);
            // The row is already in expected here, so the keys run 10, 20, up to 60. They differ
            // from the row indexes 0 to 5, and a batch that returned its index as the key would
            // fail.
            batch.Add(row, static_cast<int>(expected.size()) * 10);
        }
        // The statement has stepped past its last row, which ends the life of the pointers SQLite
        // gave out for text and blobs. What is read from here on has to come from the batch's own
        // copies.
        ASSERT_EQ(batch.Size(), 6u);
        for (std::size_t r = 0; r < batch.Size(); ++r) {
            EXPECT_EQ(batch.Key(r), static_cast<int>(r + 1) * 10);
            const CopiedRow row = batch.Row(r);
            for (int column = 0; column < 5; ++column) {
                std::string copied;
                switch (how) {
                case ColumnRead::Int:
                    copied = std::to_string(row.Int(column));
                    break;
                case ColumnRead::Double:
                    copied = std::to_string(row.Double(column));
                    break;
                case ColumnRead::Text:
                    copied = row.Text(column);
                    break;
                case ColumnRead::Blob: {
                    const auto bytes = row.Blob(column);
                    copied.assign(bytes.begin(), bytes.end());
                    break;
                }
                }
                EXPECT_EQ(copied, expected[r][static_cast<std::size_t>(column)])
                    << "row " << r << ", column " << column << ", accessor "
                    << static_cast<int>(how);
            }
        }
    }
}

TEST(CopiedRowTest, AColumnTheLayoutDoesNotReadReadsAsNothing) {
    DatabaseFile file;
    RawConnection raw(file.Path());
    raw.Exec(kMixedRows);
    SqlStatement stmt(raw.Handle(), "SELECT * FROM Mixed");
    RowLayout layout;
    // Column -1 stands for one the result does not have: naming it must be harmless when the row
    // is added. Column 2 is named twice, as Text and then as Int.
    layout.Read(-1, ColumnRead::Text).Read(2, ColumnRead::Text).Read(2, ColumnRead::Int);
    RowBatch batch(layout);
    ASSERT_EQ(stmt.Step(), SQLITE_ROW);
    batch.Add(SqlRow(stmt.Handle()), 0);
    const CopiedRow row = batch.Row(0);
    EXPECT_EQ(row.Text(2), "plain"); // the first way a column is named is the one kept
    EXPECT_EQ(row.Int(-1), 0);
    EXPECT_EQ(row.Text(-1), "");
    // In this first row columns 0, 1 and 3 hold 7, 2.75 and two bytes, so zero and empty show that
    // a column left out of the layout is not read, rather than that the file had nothing there.
    EXPECT_EQ(row.Int(0), 0);
    EXPECT_DOUBLE_EQ(row.Double(1), 0.0);
    EXPECT_TRUE(row.Blob(3).empty());
    EXPECT_EQ(row.Text(99), "");
}

// A pipe over batches of one Int column, each row holding its running number.
class RowBatchPipeTest : public testing::TestWithParam<bool> {
protected:
    RowBatchPipeTest() { layout_.Read(0, ColumnRead::Int); }

    // Fills `batches` batches of `rows` rows numbered on from `next_`, passing each; counts the
    // batches the pipe took.
    void Produce(RowBatchPipe& pipe, int batches, int rows) {
        for (int b = 0; b < batches; ++b) {
            auto batch = pipe.Empty();
            for (int r = 0; r < rows; ++r) {
                numbers_.Bind(next_++);
                ASSERT_EQ(numbers_.Step(), SQLITE_ROW);
                // The row has to be copied before the reset below, which makes the statement's
                // current row unreadable. The batch number b serves as the key of its rows.
                batch->Add(SqlRow(numbers_.Handle()), b);
                numbers_.Reset();
            }
            // Pass takes the batch over and returns false once the pipe wants no more. A refused
            // batch is not counted, so passed_ tells how far the producer got before it was
            // stopped.
            if (!pipe.Pass(std::move(batch)))
                return;
            ++passed_;
        }
    }

    DatabaseFile file_;
    // The order of the members matters: the connection needs the file's path and numbers_ needs
    // the connection's handle. Destroyed in reverse, the statement goes before its connection.
    RawConnection raw_{file_.Path()};
    struct Numbers {
        explicit Numbers(sqlite3* db) : stmt(db, "SELECT ?") {}
        void Bind(int n) { stmt.BindInt(1, n); }
        int Step() { return stmt.Step(); }
        // SQLite refuses to bind a value to a statement that has been stepped and not reset, so
        // this must run between one number and the next.
        void Reset() { sqlite3_reset(stmt.Handle()); }
        sqlite3_stmt* Handle() const { return stmt.Handle(); }
        SqlStatement stmt;
    } numbers_{raw_.Handle()};
    RowLayout layout_;
    int next_ = 0;
    // Atomic because the producer may count on a thread of its own while the test's thread reads.
    // next_ and numbers_ have no such protection and are left to the producer.
    std::atomic<int> passed_ = 0;
    const std::thread::id caller_ = std::this_thread::get_id();
};

TEST_P(RowBatchPipeTest, BuildsEveryBatchInTheOrderPassedOnTheCallersThread) {
    std::vector<int> built;
    std::vector<std::thread::id> builders;
    RowBatchPipe pipe(
        layout_,
        [&](const RowBatch& batch) {
            builders.push_back(std::this_thread::get_id());
            for (std::size_t r = 0; r < batch.Size(); ++r)
                built.push_back(batch.Row(r).Int(0));
        },
        GetParam());
    // 40 batches of 50 rows give the numbers 0 to 1999. A lost, repeated or swapped batch breaks
    // the run that is compared below.
    pipe.Run([&] { Produce(pipe, 40, 50); }); // more batches than may wait at once
    std::vector<int> expected(2000);
    for (int i = 0; i < 2000; ++i)
        expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(built, expected);
    for (const std::thread::id& id : builders)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_P(RowBatchPipeTest, WhatTheBuilderThrowsReachesTheCallerAndStopsTheProducer) {
    int builtBatches = 0;
    RowBatchPipe pipe(
        layout_,
        [&](const RowBatch&) {
            // Throws while the third batch is being built, with up to 197 more still to come from
            // the producer.
            if (++builtBatches == 3)
                throw std::runtime_error("no memory for the record");
        },
        GetParam());
    try {
        pipe.Run([&] { Produce(pipe, 200, 5); });
        ADD_FAILURE() << "the builder's exception was lost";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "no memory for the record");
    }
    EXPECT_EQ(builtBatches, 3);     // nothing is built after the failure
    EXPECT_LT(passed_.load(), 200); // and the producer was told to stop
}

TEST_P(RowBatchPipeTest, WhatTheProducerThrowsReachesTheCallerAfterWhatItPassedIsBuilt) {
    int builtRows = 0;
    RowBatchPipe pipe(
        layout_, [&](const RowBatch& batch) { builtRows += static_cast<int>(batch.Size()); },
        GetParam());
    try {
        // Three full batches, 30 rows, are passed before the throw. The count after the catch
        // shows that the error did not overtake or discard them.
        pipe.Run([&] {
            Produce(pipe, 3, 10);
            throw std::runtime_error("the statement failed");
        });
        ADD_FAILURE() << "the producer's exception was lost";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the statement failed");
    }
    EXPECT_EQ(builtRows, 30);
}

// Started before its builder is known, the producer fills more batches than may wait while
// building; once finished, every batch is built in order on the caller's thread.
TEST_P(RowBatchPipeTest, StartedBeforeTheBuilderIsKnownItBuildsEveryBatchOnceFinished) {
    RowBatchPipe pipe(layout_, GetParam());
    pipe.Start([&] { Produce(pipe, 60, 20); });
    std::vector<int> built;
    pipe.Finish([&](const RowBatch& batch) {
        EXPECT_EQ(std::this_thread::get_id(), caller_);
        for (std::size_t r = 0; r < batch.Size(); ++r)
            built.push_back(batch.Row(r).Int(0));
    });
    ASSERT_EQ(built.size(), 1200u);
    for (int i = 0; i < 1200; ++i)
        EXPECT_EQ(built[static_cast<std::size_t>(i)], i);
}

// A pipe destroyed without being finished stops its producer and waits for it.
TEST_P(RowBatchPipeTest, DestroyedUnfinishedItStopsItsProducer) {
    {
        // The inner block makes the pipe's destructor run before passed_ is read. The destructor
        // has to wait for the producer, whose lambda uses the pipe and the fixture's members. Had
        // it let the producer run to its end, the count would be 1000.
        RowBatchPipe pipe(layout_, GetParam());
        pipe.Start([&] { Produce(pipe, 1000, 1); });
    }
    EXPECT_LT(passed_.load(), 1000);
}

INSTANTIATE_TEST_SUITE_P(Threads, RowBatchPipeTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& tested) {
                             return tested.param ? "OnAThreadOfItsOwn" : "OnTheCallersThread";
                         });

// The whole-table load over more rows than one batch holds, several persons' rows interleaved.
class WholeTableLoad : public testing::Test {
protected:
    static constexpr int kPersons = 7;
    static constexpr int kRows = 5000;

    void SetUp() override {
        // Opening the file and constructing the controller come before the raw inserts, which need
        // ForceTests to exist.
        db_ = file_.Open();
        tests_ = std::make_unique<CKyvBTestDataCtrl>(db_.get());
        for (int i = 0; i < kPersons; ++i) {
            CKyvPerson& person = persons_.emplace_back(&group_);
            person.SetID(i + 1);
            index_.Add(person.ID(), &person);
        }
        // Sealed after the last person is added and before a load looks persons up in it.
        index_.Seal();
        RawConnection raw(file_.Path());
        // One transaction around the 5000 inserts. Without it SQLite would commit each insert by
        // itself, which is far slower.
        raw.Exec("BEGIN");
        // Rows 1, 2, 3 and 4 go to persons 6, 3, 8 and 5. As 5 and 8 share no factor, eight rows
        // in a row reach eight different persons, so neighbouring rows never belong to the same
        // one.
        for (int id = 1; id <= kRows; ++id) {
            // Person 8 is not loaded: its rows are skipped.
            const int person = (id * 5) % (kPersons + 1) + 1;
            raw.Exec("INSERT INTO ForceTests (ID, Type, PersonID, Created, Name, Info, "
                     "Supervisor, PersonWeight, SamplingRate) VALUES (" +
                     std::to_string(id) + ", " + std::to_string(id % 3) + ", " +
                     std::to_string(person) + ", " + std::to_string(40000 + id) + ".5, 'Jump " +
                     std::to_string(id) + " of the long series', '" + (id % 4 ? "" : "Ren\xE9") +
                     "', 'Kova\xC4\x8D', " + std::to_string(600 + id % 50) + ", 1200)");
        }
        raw.Exec("COMMIT");
    }

    DatabaseFile file_;
    std::unique_ptr<CKyvDatabase_SQLite> db_;
    std::unique_ptr<CKyvBTestDataCtrl> tests_;
    CKyvGroup group_;
    // A deque keeps its elements in place as it grows. The index and the maps hold pointers to
    // these persons, which a growing vector would leave dangling.
    std::deque<CKyvPerson> persons_;
    CKyvPersonIndex index_;
};

TEST_F(WholeTableLoad, FilesEveryRowUnderItsPersonInTheTablesOrderAsTheOnePersonLoadDoes) {
    CKyvFTestMap whole;
    ASSERT_TRUE(tests_->LoadAllTests(index_, whole));
    // Seven keys and not eight: person 8 is missing from the index and must not get an entry.
    ASSERT_EQ(whole.size(), static_cast<std::size_t>(kPersons));
    std::size_t rows = 0;
    for (CKyvPerson& person : persons_) {
        CKyvFTestMap one;
        ASSERT_TRUE(tests_->LoadPersonTests(&person, one));
        const auto& expected = one.at(&person);
        const auto& loaded = whole.at(&person);
        ASSERT_EQ(loaded.size(), expected.size()) << person.ID();
        rows += loaded.size();
        int previous = 0;
        // The sizes were asserted equal above, so b needs no end check of its own. IDs start at 1,
        // hence previous starts at 0 and must rise with each row.
        for (auto a = loaded.begin(), b = expected.begin(); a != loaded.end(); ++a, ++b) {
            EXPECT_GT(a->ID(), previous);
            previous = a->ID();
            EXPECT_EQ(a->ID(), b->ID());
            EXPECT_EQ(a->Person(), &person);
            EXPECT_EQ(a->Type(), b->Type());
            EXPECT_EQ(a->TypeName(), b->TypeName());
            EXPECT_DOUBLE_EQ(a->Created(), b->Created());
            EXPECT_EQ(a->Name(), b->Name());
            EXPECT_EQ(a->Info(), b->Info());
            EXPECT_EQ(a->Supervisor(), b->Supervisor());
            EXPECT_EQ(a->PersonWeight(), b->PersonWeight());
            EXPECT_EQ(a->SamplingRate(), b->SamplingRate());
        }
    }
    // 5000 / 8 = 625 rows belong to person 8, which leaves 4375. The total catches rows missing
    // from both loads alike, which comparing the two cannot reveal.
    EXPECT_EQ(rows, static_cast<std::size_t>(kRows - kRows / (kPersons + 1)));
    // Texts decoded as they are read one person at a time: Windows-1252 and UTF-8 alike.
    const CKyvFTest& fourth = *std::find_if(whole.at(&persons_[(4 * 5) % (kPersons + 1)]).begin(),
                                            whole.at(&persons_[(4 * 5) % (kPersons + 1)]).end(),
                                            [](const CKyvFTest& t) { return t.ID() == 4; });
    // Row 4 is the first with an Info text, since other rows have one only when their ID divides
    // by 4. The lone byte E9 is not valid UTF-8 and is converted from Windows-1252, while the
    // supervisor's bytes already are UTF-8 and stay.
    EXPECT_EQ(fourth.Info(), "Ren\xC3\xA9");
    EXPECT_EQ(fourth.Supervisor(), "Kova\xC4\x8D");
}

TEST_F(WholeTableLoad, AStepThatFailsAfterSeveralBatchesLeavesTheMapAsItWas) {
    CKyvFTestMap map;
    CKyvPerson& kept = persons_[0];
    // This person also has rows in the table, the first with ID 8. A load that filed rows before
    // it failed would show up under this key as well as under new ones.
    map[&kept].emplace_back(&kept).SetName("kept");
    SqlStatement::InjectFault(SqlStatement::Fault::Step, "SELECT * FROM ForceTests", 4500);
    EXPECT_FALSE(tests_->LoadAllTests(index_, map));
    // The fault is set on the class and not on one statement, so it would outlive this test. The
    // check before it is an EXPECT, which lets this line run even when that check fails.
    SqlStatement::ClearFaults();
    ASSERT_EQ(map.size(), 1u);
    ASSERT_EQ(map.at(&kept).size(), 1u);
    EXPECT_EQ(map.at(&kept).front().Name(), "kept");
}

} // namespace
