// The browser's Synchronize command: the poll stops while the dialog is open, this database is
// reloaded once after it closed with OK; end to end on the simulator with a measured test.

#include "EndToEndFixture.h"
#include "SyncFixture.h"
#include "common/WhenShown.h"

#include "data/CKyvParameterCtrl.h"
#include "measurement/TSaveTestForm.h"
#include "measurement/TTestForm.h"
#include "measurement/TickTimer.h"
#include "platform/windows/TZeroMeasurementForm.h"
#include "simulator/PersonModel.h"
#include "ui_TSyncForm.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

using namespace shell_testing;
using testing_support::WhenShown;

QAction* MenuItem(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

class SyncCommandTest : public SyncTest {};

// With a person shown, Import brings the other file's records into the tree and list; Close
// reloads nothing. The poll is stopped while the dialog is open and runs again after it.
TEST_F(SyncCommandTest, TheCommandReloadsOnceAfterTheDialogClosedWithOk) {
    struct Case {
        const char* name;
        bool import;
    };
    for (const Case c : {Case{"import", true}, Case{"close", false}}) {
        SCOPED_TRACE(c.name);
        Restart();
        MakeOther([this](CKyvBDataManager& m) {
            Throwers(m);
            CKyvGroup* jumpers = AddGroup(m, "Jumpers", 45000.25);
            CKyvPerson* ida = AddPerson(m, jumpers, "Cole", "Ida", "F", 0.9);
            AddJumpTest(m, ida, TestKind::Drop, "DJ elsewhere", 45500);
        });
        ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
        ClickContentsEntry("CMJ morning");
        const Node* personNode = TreeNode("Jumpers", "Cole Ida");
        const size_t shownBefore = ContentsCaptions().size();

        std::optional<bool> pollDuringDialog;
        WhenShown<TSyncForm>([&](TSyncForm& dialog) {
            pollDuringDialog = Form().TriggerTimer->isActive();
            dialog.OpenDatabase(otherPath);
            (c.import ? dialog.Widgets().ImportSpeedButton : dialog.Widgets().CloseSpeedButton)
                ->click();
        });
        QAction* item = MenuItem(Form().DBOptionsPopupMenu, "Synchronize");
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();

        EXPECT_EQ(pollDuringDialog, false);
        EXPECT_TRUE(Form().TriggerTimer->isActive());
        ASSERT_NE(Form().FocusedTreeNode(), nullptr);
        EXPECT_EQ(Form().FocusedTreeNode()->data.Caption, "Cole Ida");
        const std::vector<std::string> groups = [&] {
            std::vector<std::string> names;
            for (const auto& g : Form().RootNode()->children)
                names.push_back(g->data.Caption);
            return names;
        }();
        EXPECT_EQ(std::count(groups.begin(), groups.end(), "Throwers"), c.import ? 1 : 0);
        EXPECT_EQ(std::count(groups.begin(), groups.end(), "Jumpers"), 1);
        const std::vector<std::string> shown = ContentsCaptions();
        EXPECT_EQ(shown.size(), shownBefore + (c.import ? 1 : 0));
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "DJ elsewhere"), c.import ? 1 : 0);
        if (!c.import) {
            // Nothing was reloaded: the tree holds the very same nodes.
            EXPECT_EQ(TreeNode("Jumpers", "Cole Ida"), personNode);
        }
        ExpectNoStaleEntry();
    }
}

class SyncEndToEndTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        quick.Apply(*platform);
    }
    void TearDown() override {
        SyncTest::TearDown();
        quick.Restore();
    }
    // A counter movement test of the focused person, measured on the simulator and saved.
    void MeasureCounterMovement(const std::string& name) {
        shell_testing::MeasureCounterMovement(*form, *platform, name, 0.3);
    }

    QuickJumpSettings quick;
};

// A measured test, Export to a new file, then Import from it: this database is unchanged, and
// the new file holds everything of it, the measured test with its recording.
TEST_F(SyncEndToEndTest, ExportToANewFileThenImportFromItChangesNothing) {
    ASSERT_EQ(form->PlatformReady, 1);
    ClickTreeNode(TreeNode("Sprinters", "Berg Anna"));
    MeasureCounterMovement("Evening CMJ");
    ASSERT_EQ(ContentsCaptions(), std::vector<std::string>{"Evening CMJ"});
    const std::string seeded = ThisContents();
    ASSERT_NE(seeded.find("T Sprinters/Berg Anna|Evening CMJ|0|"), std::string::npos);

    const std::string fresh = (dataHome.Path() / "KyvDB30" / "exported").string();
    TSyncForm::SetFileChooser([fresh](const std::string&, const std::string&, const std::string&) {
        return std::optional<std::string>(fresh);
    });
    QAction* item = MenuItem(Form().DBOptionsPopupMenu, "Synchronize");
    ASSERT_NE(item, nullptr);
    WhenShown<TSyncForm>([](TSyncForm& dialog) {
        dialog.Widgets().BrowseButton->click();
        dialog.Widgets().ExportSpeedButton->click();
    });
    item->trigger();
    EXPECT_EQ(ContentsOf(fresh + ".s3db"), seeded);
    EXPECT_NE(seeded.find("Evening CMJ|0|"), std::string::npos);
    EXPECT_NE(ContentsOf(fresh + ".s3db").find("|Evening CMJ|0|"), std::string::npos);

    // The dialog opens the remembered file at once.
    WhenShown<TSyncForm>([](TSyncForm& dialog) {
        ASSERT_NE(dialog.OtherDataManager(), nullptr);
        dialog.Widgets().ImportSpeedButton->click();
    });
    item->trigger();
    EXPECT_EQ(ThisContents(), seeded);
    EXPECT_EQ(ContentsCaptions(), std::vector<std::string>{"Evening CMJ"});
    ExpectNoStaleEntry();
}

} // namespace
