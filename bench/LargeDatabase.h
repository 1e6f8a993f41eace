/*
 * Builds a throwaway SQLite file for benchmarks to load. Constructing the main object does all the
 * work: it picks a temporary path, creates the tables and fills them with groups, then persons,
 * then tests with their recordings; destroying it deletes the file. The fill steps share one
 * pseudo-random state, so their order decides the contents, and an added or dropped draw changes
 * the rows written after it. A small wrapper around a prepared statement binds values in column
 * order and runs one insert per row. Any failed step checked on the way ends the process, so a
 * benchmark doesn't start on a half-written file.
 */
#pragma once

// A large database for the data benchmarks, written once per run into a temporary file: 200
// groups, 10,000 persons, 100,000 jump and fatigue tests, and three recordings of 6,000 samples
// for 1,000 of those tests. The whole file is written in one transaction with prepared
// statements. Texts look like the program's own (names after the time of the test, UTF-8
// letters, some remarks), so that loading meets long and short texts as it would in use.

#include "data/CGroupKyvDataCtrl.h"
#include "data/CKyvBTestDataCtrl.h"
#include "data/CKyvBTestPerformanceDataCtrl.h"
#include "data/CPersonKyvDataCtrl.h"
#include "data/SeriesBlob.h"
#include "data/SqlStatement.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

// A prefix and a number; built by appending, which g++ 12 at -O3 does not mistake for an
// overlapping copy as it does "literal" + std::to_string(n).
inline std::string Numbered(const char* prefix, long long number) {
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

// With the defaults a group has 50 persons, a person has 10 tests on average, and the recordings
// hold 1,000 * 3 * 6,000 = 18 million samples.
struct LargeDatabaseShape {
    int groups = 200;
    int persons = 10000;
    int tests = 100000;
    int testsWithRecordings = 1000;
    int recordingsPerTest = 3;
    int samplesPerRecording = 6000;
};

class LargeDatabase {
public:
    // The path depends on the process ID alone, so only one object may live at a time in a
    // process. A leftover file of that name must go first, as the inserts expect empty tables.
    explicit LargeDatabase(LargeDatabaseShape shape = {}) : shape_(shape) {
        path_ = (std::filesystem::temp_directory_path() /
                 ("pexil-bench-" + std::to_string(getpid()) + ".s3db"))
                    .string();
        std::filesystem::remove(path_);
        Generate();
    }
    // Readers should close their connection before this object goes out of scope.
    ~LargeDatabase() { std::filesystem::remove(path_); }
    // A copy would hold the same path, and the first of the two to be destroyed would delete the
    // file under the other.
    LargeDatabase(const LargeDatabase&) = delete;
    LargeDatabase& operator=(const LargeDatabase&) = delete;

    const std::string& Path() const { return path_; }
    const LargeDatabaseShape& Shape() const { return shape_; }
    // A test that has recordings, and the ID of its person.
    int RecordedTestID() const { return recordedTestID_; }
    int RecordedTestPersonID() const { return recordedPersonID_; }

private:
    static void Check(bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "generating the large database: %s failed\n", what);
            std::exit(1);
        }
    }

    // A small deterministic generator, so that every run measures the same file.
    std::uint32_t Next() {
        // The unsigned product wraps modulo 2^32, which is well defined. The low bits of such a
        // generator repeat after short periods, so they are shifted out, leaving a value below
        // 2^24. From the initial state 12345 the first call returns 342300, and 342300 % 5 = 0
        // picks the first of the five group kinds.
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    template <class T, size_t N> const T& Pick(const T (&items)[N]) { return items[Next() % N]; }

    void Generate() {
        sqlite3* db = nullptr;
        Check(sqlite3_open(path_.c_str(), &db) == SQLITE_OK, "open");
        // Spares the waits for the disk, which a file rebuilt on every run doesn't need. SQLite
        // refuses to change this setting inside a transaction, so it comes before BEGIN.
        Check(ExecSql(db, "PRAGMA synchronous=OFF;"), "pragma");
        for (const char* create :
             {CGroupKyvDataCtrl::kCreateSql, CPersonKyvDataCtrl::kCreateSql,
              CKyvBTestDataCtrl::kCreateSql, CKyvBTestPerformanceDataCtrl::kCreateSql})
            Check(ExecSql(db, create), "create table");
        Check(ExecSql(db, "BEGIN TRANSACTION;"), "begin");
        // Each of these three functions finalizes its statements on return, before the commit and
        // the close; sqlite3_close refuses a connection that still has open statements.
        WriteGroups(db);
        WritePersons(db);
        WriteTests(db);
        Check(ExecSql(db, "COMMIT;"), "commit");
        sqlite3_close(db);
    }

    // One prepared insert, reused for every row.
    class Insert {
    public:
        // The SQL text doubles as the failure message.
        Insert(sqlite3* db, const char* sql) {
            Check(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK, sql);
        }
        ~Insert() { sqlite3_finalize(stmt_); }
        // The binding calls advance the parameter index by one, from 1 upwards, so a chain must
        // follow the order of the question marks in the SQL.
        Insert& Int(int value) {
            sqlite3_bind_int(stmt_, ++index_, value);
            return *this;
        }
        Insert& Double(double value) {
            sqlite3_bind_double(stmt_, ++index_, value);
            return *this;
        }
        Insert& Text(const std::string& text) {
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the binding doesn't depend
            // on the caller's string, often a temporary. An empty string is stored as empty text,
            // not as NULL.
            sqlite3_bind_text(stmt_, ++index_, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
            return *this;
        }
        Insert& Blob(const std::vector<unsigned char>& bytes) {
            // An empty vector's data pointer may or may not be null, so NULL is bound explicitly.
            if (bytes.empty())
                sqlite3_bind_null(stmt_, ++index_);
            else
                sqlite3_bind_blob(stmt_, ++index_, bytes.data(), static_cast<int>(bytes.size()),
                                  SQLITE_TRANSIENT);
            return *this;
        }
        void Row() {
            Check(sqlite3_step(stmt_) == SQLITE_DONE, "insert");
            // A reset keeps the old bindings, so a parameter left out of the next chain would
            // silently repeat this row's value.
            sqlite3_reset(stmt_);
            index_ = 0;
        }

    private:
        sqlite3_stmt* stmt_ = nullptr;
        int index_ = 0;
    };

    void WriteGroups(sqlite3* db) {
        static const char* const kKinds[] = {"Athletics Club", "Basketball U18", "Volleyball",
                                             "Physiotherapy Ward", "Ski Jumping Juniors"};
        Insert insert(db, "INSERT INTO Groups VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        for (int id = 1; id <= shape_.groups; ++id) {
            insert.Int(id)
                .Text(std::string(Pick(kKinds)) + " " + std::to_string(id))
                .Text("Horvat")
                .Text("Maja")
                .Text("+386 1 234 56 78")
                .Text("coach" + std::to_string(id) + "@example.org")
                .Double(40000.0 + id)
                .Text(id % 3 ? "" : "Training on Tuesdays and Fridays")
                .Row();
        }
    }

    void WritePersons(sqlite3* db) {
        static const char* const kLast[] = {"Novak",    "Horvat", "Kovačič", "Krajnc", "Zupančič",
                                            "Potočnik", "Mlakar", "Vidmar",  "Kos",    "Golob",
                                            "Turk",     "Božič",  "Korošec", "Bizjak", "Zupan"};
        static const char* const kFirst[] = {"Ana",  "Luka", "Maja", "Jan",  "Eva",   "Žiga",
                                             "Nina", "Tim",  "Sara", "Nejc", "Špela", "Anže"};
        static const char* const kTowns[] = {"Ljubljana", "Maribor", "Celje", "Kranj", "Koper"};
        Insert insert(db, "INSERT INTO Persons VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                          "?, ?, ?)");
        for (int id = 1; id <= shape_.persons; ++id) {
            // Group numbers go round: persons 1 to 200 fill groups 1 to 200, and person 201 is in
            // group 1 again. The chained calls are evaluated left to right, which fixes the order
            // of the three random picks.
            insert.Int(id)
                .Text(Pick(kLast))
                .Text(Pick(kFirst))
                .Text("Prešernova cesta " + std::to_string(id % 97 + 1))
                .Text(std::to_string(1000 + id % 9000))
                .Text(Pick(kTowns))
                .Text("Slovenia")
                .Text("+386 41 " + std::to_string(100000 + id))
                .Text("person" + std::to_string(id) + "@example.org")
                .Int((id - 1) % shape_.groups + 1)
                .Text(id % 2 ? "F" : "M")
                .Double(33000.0 + id % 5000)
                .Int(150 + id % 50)
                .Int(50000 + (id * 37) % 40000)
                .Double(42000.0 + id / 100.0)
                .Text(id % 5 ? "" : "left-footed, knee surgery 2019")
                .Text(Numbered("P", 100000 + id))
                .Row();
        }
    }

    void WriteTests(sqlite3* db) {
        // Repeated entries act as weights: type 0 is drawn about three times in seven, type 1
        // twice, types 2 and 10 once each.
        static const int kTypes[] = {0, 0, 0, 1, 1, 2, 10};
        static const char* const kSupervisors[] = {"Dr. Kovač", "Maja Horvat", "Jan Novak"};
        Insert test(db, "INSERT INTO ForceTests VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Insert recording(db, "INSERT INTO ForceTestPerformances VALUES (?, ?, ?, 0, "
                             "'ForceTests', NULL, NULL)");
        // 100000 / 1000 = 100, so tests 1, 101, 201 and so on up to 99901 get recordings. The
        // shape must give at least 2 here, since no ID leaves remainder 1 when divided by 1.
        const int recordEvery = shape_.tests / shape_.testsWithRecordings;
        const std::vector<std::int32_t> sensors = {-200, -150, 200, -150, 200, 150, -200, 150};
        std::vector<float> samples(static_cast<size_t>(shape_.samplesPerRecording));
        for (int id = 1; id <= shape_.tests; ++id) {
            const int type = Pick(kTypes);
            const int person =
                static_cast<int>(Next() % static_cast<std::uint32_t>(shape_.persons)) + 1;
            char name[64];
            // Days stop at 28 so that the date exists in every month. Test 101 gets 2016-06-18
            // 05:41.
            std::snprintf(name, sizeof name, "%s %04d-%02d-%02d %02d:%02d",
                          type == 0   ? "Counter Movement"
                          : type == 1 ? "Squat"
                          : type == 2 ? "Drop"
                                      : "Fatigue",
                          2015 + id % 10, id % 12 + 1, id % 28 + 1, id % 24, id % 60);
            // Only type 10 stores the sensor list; the others pass an empty vector, which Blob
            // turns into NULL.
            test.Int(id)
                .Int(type)
                .Int(person)
                .Double(43000.0 + id * 0.01)
                .Text(name)
                .Text(id % 4 ? "" : "after warm-up, second attempt")
                .Text(Pick(kSupervisors))
                .Int(500 + id % 400)
                .Int(type == 2 ? 400 : 0)
                .Int(1200)
                .Blob(Int32SeriesBlob(type == 10 ? sensors : std::vector<std::int32_t>{}))
                .Row();
            if (id % recordEvery != 1)
                continue;
            // IDs start at 1, so 0 means that no recorded test has been noted yet; the first one
            // is kept for the benchmarks to look up.
            if (recordedTestID_ == 0) {
                recordedTestID_ = id;
                recordedPersonID_ = person;
            }
            for (int jump = 0; jump < shape_.recordingsPerTest; ++jump) {
                // A sawtooth from 700 to 2199: in recording 0, sample 214 is 700 + 1498 = 2198 and
                // sample 215 wraps to 705. Adding the jump number makes the recordings of a test
                // differ from one another.
                for (size_t i = 0; i < samples.size(); ++i)
                    samples[i] =
                        700.0f + static_cast<float>((i * 7 + static_cast<size_t>(jump)) % 1500);
                recording.Int(id).Int(jump).Blob(FloatSeriesBlob(samples)).Row();
            }
        }
    }

    LargeDatabaseShape shape_;
    std::string path_;
    std::uint32_t state_ = 12345;
    int recordedTestID_ = 0;
    int recordedPersonID_ = 0;
};

} // namespace bench
