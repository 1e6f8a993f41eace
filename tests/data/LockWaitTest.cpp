// Waiting for a lock another program holds: the wait goes on as long as the user wants, but is
// never silent for longer than the question's time; Cancel fails the operation with SQLITE_BUSY.
// The waits run on a clock that lets no real time go by.

#include "common/TempDatabase.h"

#include "common/ScriptedResponder.h"
#include "data/CKyvBTestDataCtrl.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/CKyvPersonIndex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using classlib::MessageButton;
using classlib::MessageKind;
using dbtest::DatabaseFile;
using dbtest::RawConnection;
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

} // namespace
