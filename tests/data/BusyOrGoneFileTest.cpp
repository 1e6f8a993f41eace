// The shared file in the states another program or the user can leave it in while this program
// has it open: locked by another program (a reload keeps what is held and does not wait), or
// deleted or renamed (a write says that the file is gone).

#include "ManagerFixture.h"

#include "classlib/Messages.h"
#include "common/ScriptedResponder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using dbtest::RawConnection;
using dmtest::Describe;
using dmtest::MakeGroup;
using dmtest::TestsAndBaselines;
using testing_support::Responder;

TEST_F(TestsAndBaselines, AReloadWhileAnotherProgramHoldsTheFileKeepsEverythingAndWaitsForNothing) {
    AddJump(anna_, TestKind::CounterMovement, "CMJ", 1);
    const std::string held = Describe(*manager_);
    RawConnection other(file_.Path());
    other.Exec("BEGIN EXCLUSIVE;");
    other.Exec("INSERT INTO Groups (ID, Name) VALUES (99, 'Elsewhere');");

    EXPECT_FALSE(manager_->ReloadUnlessBusy());
    EXPECT_EQ(Describe(*manager_), held);
    {
        CKyvDatabase_SQLite::NoLockWait noWait(*db_);
        EXPECT_TRUE(db_->IsUnchanged()); // a poll tick while busy skips, it does not wait
    }
    EXPECT_TRUE(Responder().Shown().empty()); // nobody was asked

    other.Exec("COMMIT;");
    EXPECT_TRUE(manager_->ReloadUnlessBusy());
    EXPECT_EQ(Describe(*manager_), file_.Fresh());
    EXPECT_NE(Describe(*manager_).find("Elsewhere"), std::string::npos);
}

// Another program takes the file in the instant between the reload's check and its reading:
// the reload keeps every stored record where it was (the walks' places too), says it could not
// read, and the next one reads what the other program wrote.
TEST_F(TestsAndBaselines, AReloadThatMeetsALockTakenAfterItsCheckKeepsEverything) {
    struct Case {
        const char* what;
        bool poll; // a tick of the change poll waits for no lock; a refresh waits and gives up
    };
    const Case cases[] = {{"a tick of the poll", true}, {"a refresh", false}};
    AddJump(anna_, TestKind::CounterMovement, "CMJ", 1);
    AddJump(anna_, TestKind::Squat, "SJ", 1);
    CKyvGroup second = MakeGroup("Second");
    ASSERT_NE(manager_->AddGroup(second), nullptr);
    db_->SetBusyRetryLimit(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Responder().Reset();
        const std::string held = Describe(*manager_);
        RawConnection other(file_.Path());
        CKyvGroup* first = manager_->FirstGroup(); // the walks now stand on the second
        const CKyvFTest* firstTest = manager_->FirstTest(anna_);
        ASSERT_NE(firstTest, nullptr);
        bool checked = false;
        bool reloaded = true;
        std::vector<std::string> told;
        {
            std::optional<CKyvDatabase_SQLite::NoLockWait> noWait;
            if (c.poll)
                noWait.emplace(*db_);
            classlib::MessageGathering gathering;
            reloaded = manager_->ReloadUnlessBusy([&] {
                checked = true;
                other.Exec("BEGIN EXCLUSIVE;");
                other.Exec("INSERT INTO Groups (ID, Name) VALUES (99, 'Elsewhere');");
            });
            told = gathering.Finish();
        }
        EXPECT_TRUE(checked);
        for (const std::string& t : told)
            ADD_FAILURE() << t;
        EXPECT_FALSE(reloaded);
        // The walks go on where they stood.
        const CKyvGroup* next = manager_->NextGroup();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->Name(), "Second");
        const CKyvFTest* nextTest = manager_->NextTest();
        ASSERT_NE(nextTest, nullptr);
        EXPECT_EQ(nextTest->Name(), "SJ");
        EXPECT_EQ(manager_->FirstGroup(), first);
        EXPECT_EQ(first->FirstPerson(), anna_);
        EXPECT_EQ(manager_->FirstTest(anna_), firstTest);
        EXPECT_EQ(Describe(*manager_), held);

        other.Exec("ROLLBACK;");
        EXPECT_TRUE(manager_->ReloadUnlessBusy());
        EXPECT_EQ(Describe(*manager_), file_.Fresh());
        anna_ = manager_->FirstGroup()->FirstPerson();
    }
}

struct GoneCase {
    const char* name;
    std::function<void(const std::string& path)> makeGone;
};

void PrintTo(const GoneCase& c, std::ostream* out) {
    *out << c.name;
}

const GoneCase kGoneCases[] = {
    {"Deleted", [](const std::string& path) { std::filesystem::remove(path); }},
    {"Renamed", [](const std::string& path) { std::filesystem::rename(path, path + ".old"); }},
};

class GoneFile : public TestsAndBaselines, public testing::WithParamInterface<GoneCase> {};

TEST_P(GoneFile, AWriteSaysThatTheFileIsGoneRatherThanReadOnly) {
    GetParam().makeGone(file_.Path());
    const std::vector<std::function<bool()>> writes = {
        [&] {
            CKyvGroup group = MakeGroup("Late");
            return manager_->AddGroup(group) != nullptr;
        },
        [&] {
            anna_->SetTown("Koper");
            return manager_->UpdatePerson(*anna_);
        },
    };
    for (const auto& write : writes) {
        std::vector<std::string> told;
        bool written = true;
        {
            classlib::MessageGathering gathering;
            written = write();
            told = gathering.Finish();
        }
        EXPECT_FALSE(written);
        ASSERT_FALSE(told.empty());
        EXPECT_NE(told.back().find("is gone"), std::string::npos) << told.back();
        EXPECT_NE(told.back().find(file_.Path()), std::string::npos) << told.back();
        EXPECT_EQ(told.back().find("readonly"), std::string::npos) << told.back();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GoneFile, testing::ValuesIn(kGoneCases),
                         [](const testing::TestParamInfo<GoneCase>& tested) {
                             return std::string(tested.param.name);
                         });

} // namespace
