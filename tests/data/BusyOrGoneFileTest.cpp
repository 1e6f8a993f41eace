// The shared file in the states another program or the user can leave it in while this program
// has it open: locked by another program (a reload keeps what is held and does not wait), or
// deleted or renamed (a write says that the file is gone).

#include "ManagerFixture.h"

#include "classlib/Messages.h"
#include "common/ScriptedResponder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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
