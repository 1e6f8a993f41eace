// Waiting for a lock another program holds: the wait goes on as long as the user wants, but is
// never silent for longer than the question's time; Cancel fails the operation with SQLITE_BUSY.
// The waits run on a clock that lets no real time go by.

#include "common/TempDatabase.h"

#include "ManagerFixture.h"
#include "common/ScriptedResponder.h"
#include "data/CKyvBTestDataCtrl.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/CKyvPersonIndex.h"
#include "data/SqlStatement.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using classlib::MessageButton;
using classlib::MessageKind;
using dbtest::DatabaseFile;
using dbtest::RawConnection;
using dmtest::Describe;
using testing_support::Responder;

// Time passes only when the wait sleeps (or the test moves it on); `atSleep` runs after each
// sleep, with the time since the start.
class FakeClock : public CKyvDatabase_SQLite::WaitClock {
public:
    std::chrono::steady_clock::time_point Now() override { return start_ + elapsed_; }
    void Sleep(std::chrono::milliseconds duration) override {
        elapsed_ += duration;
        if (atSleep)
            atSleep(elapsed_);
    }
    void Advance(std::chrono::milliseconds duration) { elapsed_ += duration; }
    std::chrono::milliseconds Elapsed() const { return elapsed_; }

    std::function<void(std::chrono::milliseconds)> atSleep;

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::milliseconds elapsed_{0};
};

class LockWait : public testing::Test {
protected:
    void SetUp() override {
        db_ = file_.Open();
        ASSERT_TRUE(ExecSql(db_->GetHandle(), "CREATE TABLE Groups (ID integer primary key);"
                                              "INSERT INTO Groups VALUES (41);"));
        db_->SetWaitClock(&clock_);
        other_.Exec("BEGIN EXCLUSIVE;");
    }
    void TearDown() override {
        if (!sqlite3_get_autocommit(other_.Handle()))
            other_.Exec("ROLLBACK;");
    }

    // Every question shown so far, each checked to be the Retry/Cancel question naming the file.
    size_t Questions() {
        for (const auto& shown : Responder().Shown()) {
            EXPECT_EQ(shown.kind, MessageKind::RetryCancel);
            EXPECT_NE(shown.text.find(file_.Path()), std::string::npos) << shown.text;
        }
        return Responder().Shown().size();
    }

    DatabaseFile file_;
    std::unique_ptr<CKyvDatabase_SQLite> db_;
    RawConnection other_{file_.Path()};
    FakeClock clock_;
};

TEST_F(LockWait, AsksAfterFiveSecondsAndCancelFailsTheStatementAsBusy) {
    std::chrono::milliseconds askedAt{0};
    clock_.atSleep = [&](std::chrono::milliseconds) {
        if (askedAt == 0ms && !Responder().Shown().empty())
            askedAt = clock_.Elapsed();
    };
    Responder().Answer(MessageButton::Cancel);
    EXPECT_EQ(db_->GetNextID("Groups"), -1);
    EXPECT_EQ(sqlite3_errcode(db_->GetHandle()), SQLITE_BUSY);
    EXPECT_EQ(Questions(), 1u);
    // The wait went on silently up to the question's time and not a moment past it.
    EXPECT_GE(clock_.Elapsed(), CKyvDatabase_SQLite::kLockQuestionAfter);
    EXPECT_LT(clock_.Elapsed(), CKyvDatabase_SQLite::kLockQuestionAfter + 10ms);
    EXPECT_EQ(askedAt, 0ms); // no sleep after the Cancel
}

TEST_F(LockWait, OneCancelEndsTheWholeOperation) {
    Responder().Answer(MessageButton::Cancel);
    EXPECT_EQ(db_->GetNextID("Groups"), -1);
    const auto cancelledAt = clock_.Elapsed();
    // The operation's next statements fail at once, unasked.
    EXPECT_EQ(db_->FindTable("Groups"), -1);
    EXPECT_EQ(db_->GetNextID("Groups"), -1);
    EXPECT_EQ(clock_.Elapsed(), cancelledAt);
    EXPECT_EQ(Questions(), 1u);

    // A later operation waits and asks again.
    clock_.Advance(CKyvDatabase_SQLite::kCancelHolds);
    Responder().Answer(MessageButton::Cancel);
    EXPECT_EQ(db_->GetNextID("Groups"), -1);
    EXPECT_EQ(Questions(), 2u);
}

struct RetryCase {
    const char* name;
    std::chrono::milliseconds releasedAt; // when the other program lets go of its lock
    int retries;                          // Retry answers, each after a full question time
};

class LockWaitRetry : public LockWait, public testing::WithParamInterface<RetryCase> {};

TEST_P(LockWaitRetry, RetryWaitsOnUntilTheLockIsGone) {
    for (int i = 0; i < GetParam().retries; ++i)
        Responder().Answer(MessageButton::Retry);
    clock_.atSleep = [&](std::chrono::milliseconds elapsed) {
        if (elapsed == GetParam().releasedAt)
            other_.Exec("ROLLBACK;");
    };
    EXPECT_EQ(db_->GetNextID("Groups"), 42);
    EXPECT_EQ(Questions(), static_cast<size_t>(GetParam().retries));
    EXPECT_GE(clock_.Elapsed(), GetParam().releasedAt);
}

const RetryCase kRetryCases[] = {
    {"ReleasedBeforeTheQuestion", 4000ms, 0},
    {"ReleasedAfterOneRetry", 7000ms, 1},
    {"ReleasedAfterTwoRetries", 12000ms, 2},
};

INSTANTIATE_TEST_SUITE_P(Releases, LockWaitRetry, testing::ValuesIn(kRetryCases),
                         [](const testing::TestParamInfo<RetryCase>& tested) {
                             return std::string(tested.param.name);
                         });

TEST_F(LockWait, TheRetryLimitStillEndsTheWait) {
    db_->SetBusyRetryLimit(100);
    EXPECT_EQ(db_->GetNextID("Groups"), -1);
    EXPECT_EQ(sqlite3_errcode(db_->GetHandle()), SQLITE_BUSY);
    EXPECT_EQ(Questions(), 0u);
    EXPECT_LT(clock_.Elapsed(), 200ms);
}

// While the question is open, the window's event loop may run the change poll: it reads
// nothing on the connection that is inside the waiting statement.
class PollingResponder : public classlib::MessageResponder {
public:
    explicit PollingResponder(CKyvDatabase_SQLite& db) : db_(db) {}
    classlib::MessageAnswer Respond(const classlib::MessageRequest&) override {
        ++asked;
        unchangedWhileAsked = db_.IsUnchanged();
        return {MessageButton::Cancel, {}};
    }
    int asked = 0;
    bool unchangedWhileAsked = false;

private:
    CKyvDatabase_SQLite& db_;
};

TEST_F(LockWait, TheChangePollReadsNothingWhileTheQuestionIsOpen) {
    PollingResponder polling(*db_);
    classlib::SetMessageResponder(&polling);
    const int ownChanges = db_->OwnChangeCount();
    EXPECT_EQ(db_->GetNextID("Groups"), -1);
    classlib::SetMessageResponder(&Responder());
    EXPECT_EQ(polling.asked, 1);
    EXPECT_TRUE(polling.unchangedWhileAsked);
    EXPECT_EQ(db_->OwnChangeCount(), ownChanges);
}

// Asks on the thread it is asked on, and answers Cancel.
class ThreadNotingResponder : public classlib::MessageResponder {
public:
    classlib::MessageAnswer Respond(const classlib::MessageRequest&) override {
        askedOn.push_back(std::this_thread::get_id());
        return {MessageButton::Cancel, {}};
    }
    std::vector<std::thread::id> askedOn;
};

// A whole-table load steps its statement on a thread of its own; the lock is met by its first
// step, on the caller's thread, which is the one the question may show on.
TEST_F(LockWait, AWholeTableLoadMeetsTheLockOnTheCallersThread) {
    other_.Exec("ROLLBACK;");
    CKyvBTestDataCtrl tests(db_.get());
    CKyvGroup group;
    CKyvPerson person(&group);
    person.SetID(3);
    ASSERT_TRUE(ExecSql(db_->GetHandle(), "INSERT INTO ForceTests (ID, Type, PersonID) VALUES "
                                          "(1, 0, 3), (2, 1, 3);"));
    CKyvPersonIndex persons;
    persons.Add(3, &person);
    persons.Seal();
    other_.Exec("BEGIN EXCLUSIVE;");
    ThreadNotingResponder noting;
    classlib::SetMessageResponder(&noting);
    CKyvFTestMap map;
    const bool loaded = tests.LoadAllTests(persons, map);
    classlib::SetMessageResponder(&Responder());
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(map.empty());
    ASSERT_EQ(noting.askedOn.size(), 1u);
    EXPECT_EQ(noting.askedOn.front(), std::this_thread::get_id());

    // Once the lock is gone the same load reads both tests.
    other_.Exec("ROLLBACK;");
    clock_.Advance(CKyvDatabase_SQLite::kCancelHolds);
    ASSERT_TRUE(tests.LoadAllTests(persons, map));
    EXPECT_EQ(map.at(&person).size(), 2u);
}

// The loads' own connection waits for the lock as the program's connection does (its first
// statement already, which reads the tables' layout): it asks after the question's time, a
// Cancel fails it as busy, and the change poll's scope fails it at once.
TEST_F(LockWait, TheLoadsConnectionWaitsAndAsksAlike) {
    const CKyvDatabase_SQLite::LoadReader reader(*db_);
    ASSERT_NE(db_->LoadHandle(), db_->GetHandle());
    Responder().Answer(MessageButton::Cancel);
    const auto stepped = [this] {
        SqlStatement stmt(db_->LoadHandle(), "SELECT * FROM Groups");
        return stmt.Ok() ? stmt.Step() : stmt.ErrorCode();
    };
    EXPECT_EQ(stepped(), SQLITE_BUSY);
    EXPECT_EQ(Questions(), 1u);
    EXPECT_GE(clock_.Elapsed(), CKyvDatabase_SQLite::kLockQuestionAfter);

    clock_.Advance(CKyvDatabase_SQLite::kCancelHolds);
    const auto before = clock_.Elapsed();
    {
        CKyvDatabase_SQLite::NoLockWait noWait(*db_);
        EXPECT_EQ(stepped(), SQLITE_BUSY);
    }
    EXPECT_EQ(clock_.Elapsed(), before);
    EXPECT_EQ(Questions(), 1u);

    other_.Exec("ROLLBACK;");
    SqlStatement stmt(db_->LoadHandle(), "SELECT ID FROM Groups");
    ASSERT_EQ(stmt.Step(), SQLITE_ROW);
    EXPECT_EQ(stmt.ColumnInt(0), 41);
}

// A statement stepped on another thread never shows the question there: it waits silently up
// to the retry limit and fails as busy.
TEST_F(LockWait, AStatementOnAnotherThreadWaitsWithoutAsking) {
    db_->SetBusyRetryLimit(6000); // six seconds of the clock, past the question's time
    int id = 0;
    std::thread([&] { id = db_->GetNextID("Groups"); }).join();
    EXPECT_EQ(id, -1);
    EXPECT_EQ(Questions(), 0u);
    EXPECT_GE(clock_.Elapsed(), CKyvDatabase_SQLite::kLockQuestionAfter);
}

// The writes of a data manager while another program writes the same file.
class SharedWrites : public dmtest::TestsAndBaselines {
protected:
    void SetUp() override {
        TestsAndBaselines::SetUp();
        db_->SetWaitClock(&clock_);
        stored_ = file_.Fresh();
    }
    void TearDown() override { db_->SetWaitClock(nullptr); }

    // Whether a third program could take the write lock now (asked without waiting).
    bool AnotherProgramCouldWrite() {
        RawConnection third(file_.Path());
        if (sqlite3_exec(third.Handle(), "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) !=
            SQLITE_OK)
            return false;
        sqlite3_exec(third.Handle(), "ROLLBACK;", nullptr, nullptr, nullptr);
        return true;
    }

    FakeClock clock_;
    std::string stored_; // what the file held before the write
};

struct SharedWrite {
    const char* name;
    std::function<bool(CKyvBDataManager&, CKyvPerson* anna, CKyvPerson* bo)> write;
};

const SharedWrite kSharedWrites[] = {
    {"SavesATest",
     [](CKyvBDataManager& manager, CKyvPerson* anna, CKyvPerson*) {
         CKyvFTest test = dmtest::MakeJumpTest(anna, TestKind::CounterMovement, "CMJ", 2);
         return manager.AddTest(test) != nullptr;
     }},
    {"EditsAPerson",
     [](CKyvBDataManager& manager, CKyvPerson* anna, CKyvPerson*) {
         anna->SetTown("Uppsala");
         return manager.UpdatePerson(*anna);
     }},
    {"EditsAGroup",
     [](CKyvBDataManager& manager, CKyvPerson* anna, CKyvPerson*) {
         anna->Group()->SetContactPhone("555");
         return manager.UpdateGroup(*anna->Group());
     }},
    {"RemovesAPerson", [](CKyvBDataManager& manager, CKyvPerson*,
                          CKyvPerson* bo) { return manager.RemovePerson(*bo); }},
};

void PrintTo(const SharedWrite& write, std::ostream* out) {
    *out << write.name;
}

class SharedWrite_ : public SharedWrites, public testing::WithParamInterface<SharedWrite> {};

// The other program is storing a test (it holds the write lock, not the file alone): the write
// waits for it and goes through once it has finished, unasked.
TEST_P(SharedWrite_, WaitsForAnotherProgramsWriteAndThenWrites) {
    RawConnection other(file_.Path());
    other.Exec("BEGIN IMMEDIATE;");
    other.Exec("INSERT INTO Groups (ID, Name) VALUES (90, 'Elsewhere');");
    clock_.atSleep = [&](std::chrono::milliseconds elapsed) {
        if (elapsed == 2000ms)
            other.Exec("COMMIT;");
    };
    EXPECT_TRUE(GetParam().write(*manager_, anna_, bo_));
    EXPECT_TRUE(Responder().Shown().empty()) << testing::PrintToString(Responder().ShownTexts());
    EXPECT_GE(clock_.Elapsed(), 2000ms);
    EXPECT_NE(file_.Fresh(), stored_);
}

// The other program keeps its write lock: the write asks after the question's time, and Cancel
// leaves the file as it was, told in the program's words.
TEST_P(SharedWrite_, AsksAfterTheQuestionsTimeAndCancelWritesNothing) {
    RawConnection other(file_.Path());
    other.Exec("BEGIN IMMEDIATE;");
    Responder().Answer(MessageButton::Cancel);
    Responder().Answer(MessageButton::Ok);
    EXPECT_FALSE(GetParam().write(*manager_, anna_, bo_));
    ASSERT_FALSE(Responder().Shown().empty());
    EXPECT_EQ(Responder().Shown().front().kind, MessageKind::RetryCancel);
    EXPECT_GE(clock_.Elapsed(), CKyvDatabase_SQLite::kLockQuestionAfter);
    for (const std::string& text : Responder().ShownTexts()) {
        EXPECT_NE(text.find(file_.Path()), std::string::npos) << text;
        EXPECT_EQ(text.find("database is locked"), std::string::npos) << text;
    }
    Responder().Reset();
    other.Exec("ROLLBACK;");
    EXPECT_EQ(file_.Fresh(), stored_);
}

INSTANTIATE_TEST_SUITE_P(Writes, SharedWrite_, testing::ValuesIn(kSharedWrites),
                         [](const testing::TestParamInfo<SharedWrite>& tested) {
                             return std::string(tested.param.name);
                         });

// Notes, for each message, whether another program could have written meanwhile.
class LockNotingResponder : public classlib::MessageResponder {
public:
    explicit LockNotingResponder(std::function<bool()> couldWrite)
        : couldWrite_(std::move(couldWrite)) {}
    classlib::MessageAnswer Respond(const classlib::MessageRequest& request) override {
        shown.push_back(request);
        othersCouldWrite.push_back(couldWrite_());
        return {request.kind == MessageKind::RetryCancel ? MessageButton::Cancel
                                                         : MessageButton::Ok,
                {}};
    }
    std::vector<classlib::MessageRequest> shown;
    std::vector<bool> othersCouldWrite;

private:
    std::function<bool()> couldWrite_;
};

// A commit waits for the readers of other programs to finish. One that reads on past the
// question's time is not waited for with the write lock held: the write is undone, which lets
// go of the lock, and only then is the user told, in the program's words.
TEST_F(SharedWrites, ACommitHeldUpByAReaderLetsGoOfTheLockBeforeTellingTheUser) {
    RawConnection reader(file_.Path());
    std::optional<SqlStatement> reading;
    reading.emplace(reader.Handle(), "SELECT * FROM sqlite_master");
    ASSERT_EQ(reading->Step(), SQLITE_ROW);
    LockNotingResponder noting([this] { return AnotherProgramCouldWrite(); });
    classlib::SetMessageResponder(&noting);
    CKyvFTest test = dmtest::MakeJumpTest(anna_, TestKind::CounterMovement, "CMJ", 2);
    const bool stored = manager_->AddTest(test) != nullptr;
    classlib::SetMessageResponder(&Responder());
    EXPECT_FALSE(stored);
    ASSERT_FALSE(noting.shown.empty());
    for (size_t i = 0; i < noting.shown.size(); ++i) {
        EXPECT_TRUE(noting.othersCouldWrite[i]) << noting.shown[i].text;
        EXPECT_NE(noting.shown[i].text.find(file_.Path()), std::string::npos)
            << noting.shown[i].text;
    }
    EXPECT_EQ(CountTests(anna_), 0);
    EXPECT_TRUE(sqlite3_get_autocommit(db_->GetHandle()));
    reading.reset();
    EXPECT_EQ(file_.Fresh(), stored_);
}

// Runs `action` once, at the first row that a statement of the connection beginning with
// `sqlPrefix` gives, while that statement holds the file's read lock.
class AtFirstRow {
public:
    AtFirstRow(sqlite3* db, std::string sqlPrefix, std::function<void()> action)
        : db_(db), sqlPrefix_(std::move(sqlPrefix)), action_(std::move(action)) {
        sqlite3_trace_v2(db_, SQLITE_TRACE_ROW, &AtFirstRow::Row, this);
    }
    ~AtFirstRow() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    AtFirstRow(const AtFirstRow&) = delete;
    AtFirstRow& operator=(const AtFirstRow&) = delete;
    bool Ran() const { return ran_; }

private:
    static int Row(unsigned, void* self, void* stmt, void*) {
        auto& at = *static_cast<AtFirstRow*>(self);
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
        if (!at.ran_ && sql && std::string_view(sql).starts_with(at.sqlPrefix_)) {
            at.ran_ = true;
            at.action_();
        }
        return 0;
    }
    sqlite3* db_;
    std::string sqlPrefix_;
    std::function<void()> action_;
    bool ran_ = false;
};

class SharedReloads : public SharedWrites {
protected:
    void SetUp() override {
        SharedWrites::SetUp();
        AddJump(anna_, TestKind::CounterMovement, "CMJ", 1);
        AddElasticity(anna_, "Spring");
        CKyvFGDATest gda = dmtest::MakeGDATest(bo_, TestKind::GDA, "All sensors", 1);
        ASSERT_NE(manager_->AddGDATest(gda), nullptr);
        CKyvFlightContractionBaseline baseline;
        baseline.SetPerson(anna_);
        baseline.SetRatio(1.25);
        ASSERT_TRUE(manager_->UpdateBaseline(baseline));
        held_ = Describe(*manager_);
        ASSERT_EQ(held_, file_.Fresh());
    }
    std::string held_; // everything the manager holds, as the file has it
};

// A tick of the change poll reloads while another program, its test written, asks to commit:
// its pending lock lets no new reader in. The reload reads every table of the state committed
// before, and the other program's test arrives with the next reload.
TEST_F(SharedReloads, APollsReloadWhileAnotherProgramWaitsToCommitReadsOneWholeState) {
    RawConnection other(file_.Path());
    other.Exec("BEGIN IMMEDIATE;");
    other.Exec("INSERT INTO Groups (ID, Name) VALUES (90, 'Elsewhere');");
    int commitAsked = SQLITE_OK;
    bool reloaded = false;
    {
        // Once the reload reads the groups, the other program asks to commit, and is refused
        // for the reload's read lock, keeping its pending lock.
        AtFirstRow commit(db_->GetHandle(), "Select * FROM GROUPS", [&] {
            commitAsked = sqlite3_exec(other.Handle(), "COMMIT;", nullptr, nullptr, nullptr);
        });
        CKyvDatabase_SQLite::NoLockWait noWait(*db_);
        reloaded = manager_->ReloadUnlessBusy();
        ASSERT_TRUE(commit.Ran());
    }
    EXPECT_EQ(commitAsked, SQLITE_BUSY);
    EXPECT_TRUE(reloaded);
    EXPECT_EQ(Describe(*manager_), held_);
    EXPECT_TRUE(Responder().Shown().empty()) << testing::PrintToString(Responder().ShownTexts());

    other.Exec("COMMIT;");
    EXPECT_TRUE(manager_->ReloadUnlessBusy());
    EXPECT_EQ(Describe(*manager_), file_.Fresh());
    EXPECT_NE(Describe(*manager_).find("Elsewhere"), std::string::npos);
}

// The program starts while another program, its group written, asks to commit once the start
// holds the read lock for the persons: its pending lock lets no new reader in, also not the
// loads' connection that the tests are about to be stepped on. The start does not wait for that
// connection while it holds the read lock the other program waits for (each would wait for the
// other until one gave up): it lets go, the other program's commit goes through at its next try,
// and the start reads what it committed, without a question.
TEST_F(SharedReloads, AStartWhileAnotherProgramWaitsToCommitKeepsNeitherWaiting) {
    RawConnection other(file_.Path());
    other.Exec("BEGIN IMMEDIATE;");
    other.Exec("INSERT INTO Groups (ID, Name) VALUES (90, 'Elsewhere');");
    int firstCommit = SQLITE_OK;
    int retried = SQLITE_BUSY;
    FakeClock clock;
    // The other program tries again whenever the starting one waits.
    clock.atSleep = [&](std::chrono::milliseconds) {
        if (retried != SQLITE_OK)
            retried = sqlite3_exec(other.Handle(), "COMMIT;", nullptr, nullptr, nullptr);
    };
    std::unique_ptr<CKyvDatabase_SQLite> database = file_.Open();
    database->SetWaitClock(&clock);
    std::unique_ptr<CKyvBDataManager> started;
    {
        sqlite3* handle = database->GetHandle();
        AtFirstRow commit(handle, "SELECT COUNT(*) FROM sqlite_master", [&] {
            ASSERT_FALSE(sqlite3_get_autocommit(handle));
            firstCommit = sqlite3_exec(other.Handle(), "COMMIT;", nullptr, nullptr, nullptr);
        });
        CKyvDatabase_SQLite* opened = database.get();
        started = std::make_unique<CKyvBDataManager>(std::move(database));
        ASSERT_TRUE(commit.Ran());
        opened->SetWaitClock(nullptr);
    }
    EXPECT_EQ(firstCommit, SQLITE_BUSY);
    EXPECT_EQ(retried, SQLITE_OK);
    EXPECT_LT(clock.Elapsed(), 100ms);
    EXPECT_TRUE(Responder().Shown().empty()) << testing::PrintToString(Responder().ShownTexts());
    ASSERT_TRUE(started->ReloadUnlessBusy());
    EXPECT_EQ(Describe(*started), file_.Fresh());
    EXPECT_NE(Describe(*started).find("Elsewhere"), std::string::npos);
}

// A tick of the poll while another program is storing a test tells the user nothing, also when
// the reload would rewrite a group's old creation time: that waits for a later load.
TEST_F(SharedReloads, APollsReloadWhileAnotherProgramWritesTellsNothing) {
    RawConnection other(file_.Path());
    other.Exec("UPDATE Groups SET AdditionalInfo = '40000.5';");
    other.Exec("BEGIN IMMEDIATE;");
    other.Exec("INSERT INTO Groups (ID, Name) VALUES (90, 'Elsewhere');");
    {
        CKyvDatabase_SQLite::NoLockWait noWait(*db_);
        EXPECT_TRUE(manager_->ReloadUnlessBusy());
    }
    EXPECT_TRUE(Responder().Shown().empty()) << testing::PrintToString(Responder().ShownTexts());
    EXPECT_EQ(manager_->FirstGroup()->AdditionalInfo(), "40000.5");

    other.Exec("COMMIT;");
    EXPECT_TRUE(manager_->ReloadUnlessBusy());
    CKyvGroup* jumpers = manager_->FirstGroup()->Name() == "Jumpers" ? manager_->FirstGroup()
                                                                     : manager_->NextGroup();
    ASSERT_NE(jumpers, nullptr);
    EXPECT_EQ(jumpers->AdditionalInfo(), "");
    EXPECT_DOUBLE_EQ(jumpers->Created(), 40000.5);
    EXPECT_EQ(Describe(*manager_), file_.Fresh());
}

// The reload that follows a synchronisation or an import, while another program holds the file
// alone and the user gives up waiting: nothing that is stored is let go, the tests included.
TEST_F(SharedReloads, AReloadGivenUpForALockKeepsEveryRecord) {
    RawConnection other(file_.Path());
    other.Exec("BEGIN EXCLUSIVE;");
    Responder().Answer(MessageButton::Cancel);
    EXPECT_FALSE(manager_->Reload());
    manager_->ReloadTests(); // as the synchronisation follows it
    EXPECT_EQ(Describe(*manager_), held_);
    EXPECT_EQ(Responder().Shown().size(), 1u);
    EXPECT_EQ(Responder().Shown().front().kind, MessageKind::RetryCancel);
    Responder().Reset();

    // The tests' own reload, given up alike, keeps them too.
    clock_.Advance(CKyvDatabase_SQLite::kCancelHolds);
    Responder().Answer(MessageButton::Cancel);
    EXPECT_FALSE(manager_->ReloadTests());
    EXPECT_EQ(Describe(*manager_), held_);
    Responder().Reset();

    other.Exec("ROLLBACK;");
    clock_.Advance(CKyvDatabase_SQLite::kCancelHolds);
    EXPECT_TRUE(manager_->Reload());
    EXPECT_EQ(Describe(*manager_), held_);
}

} // namespace
