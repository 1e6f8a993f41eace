// The drop-downs of the Compare and Perform Test buttons as a user works them on a populated
// database: every entry runs its command and becomes the one the button repeats.

#include "BrowserFixture.h"
#include "common/SampledMovement.h"
#include "common/WhenShown.h"

#include "comparison/ComparisonCtrl.h"
#include "data/CKyvFGDATest.h"
#include "measurement/TCreateElasticForm.h"
#include "simulator/PersonModel.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <cmath>

namespace {

using namespace shell_testing;
using testing_support::Sample;
using testing_support::WhenShown;

// Stored as the sampling rate of every jump test below. The GDA recordings carry their own rate of
// 500.
constexpr int Rate = 1200;

class DropDownCommandsTest : public BrowserTest {
protected:
    // The seeded database, and for the new person "Dahl Eva" of "Jumpers" two tests of every
    // kind with recorded jumps, so that each comparison has something to compare.
    void SeedComparable() {
        // Seed has to come first, because the lookup below expects the group "Jumpers" to be in
        // the file already. The manager made here is local and owns its database object, so both
        // are gone when the helper returns, and the test calls Start only after that.
        Seed();
        auto database = std::make_unique<CKyvDatabase_SQLite>("Kyv Database v.2.0");
        ASSERT_TRUE(database->Open(databasePath));
        CKyvBDataManager manager(std::move(database));
        CKyvGroup* jumpers = nullptr;
        // FirstGroup and NextGroup step through the manager's groups until they give null. When no
        // name matches, jumpers stays null and the assertion after the loop stops the seeding.
        for (CKyvGroup* g = manager.FirstGroup(); g; g = manager.NextGroup())
            if (g->Name() == "Jumpers")
                jumpers = g;
        ASSERT_NE(jumpers, nullptr);
        CKyvPerson* eva = AddPerson(manager, jumpers, "Dahl", "Eva", "F", 0.8);
        const simulator::PersonModel model(72);
        // Each stored jump test takes the next whole number. Four tests in each of two rounds use
        // 45100 to 45107, which keeps them clear of the elasticity tests at 45120 and 45121 and
        // the GDA tests at 45130 and 45131.
        double created = 45100;
        // Builds a test locally, hands it to the manager and returns the pointer the manager gives
        // back. That pointer, not the local object, is what the elasticity tests refer to later.
        auto store = [&](TestKind kind, const std::string& name, const std::vector<float>& jump) {
            CKyvFTest test(eva);
            test.SetType(kind);
            test.SetTypeName(TestKindName(kind));
            test.SetName(name);
            test.SetCreated(created++);
            // The weight is a force rounded to a whole number, made from the same 72 the model was
            // built with. Change both together, or the recorded force no longer fits the stored
            // weight.
            test.SetPersonWeight(int(std::lround(72 * simulator::PersonModel::Gravity)));
            test.SetSamplingRate(Rate);
            // Only drop tests get a height. The 400 goes with the 0.4 passed first to DropJump
            // below.
            test.SetDropHeight(kind == TestKind::Drop ? 400 : 0);
            // Both performances hold the same samples and differ only in their number, which
            // starts at 1.
            for (int i = 1; i <= 2; ++i) {
                CKyvFTestPerformance performance;
                performance.SetExecuteNumber(i);
                performance.SetDataType(RecordingUnit::Newtons);
                performance.SetData(jump);
                test.AddPerformance(performance);
            }
            CKyvFTest* stored = manager.AddTest(test);
            // This is EXPECT and not ASSERT because the lambda returns a value, and a fatal
            // assertion needs a function that returns void.
            EXPECT_NE(stored, nullptr) << name;
            return stored;
        };
        // The stored tests are kept by round, so that each elasticity test is made from the
        // counter movement and squat tests of its own round.
        CKyvFTest* counter[2];
        CKyvFTest* squat[2];
        for (int i = 0; i < 2; ++i) {
            // The first round jumps at 2.2 and the second at 2.4, so the two tests of a kind hold
            // different curves.
            const double v = 2.2 + 0.2 * i;
            const std::string n = std::to_string(i + 1);
            counter[i] = store(TestKind::CounterMovement, "CMJ " + n,
                               Sample(model.CounterMovementJump(v, 1.2)));
            squat[i] = store(TestKind::Squat, "SJ " + n, Sample(model.SquatJump(v, 1.2)));
            store(TestKind::Drop, "DJ " + n, Sample(model.DropJump(0.4, v, 0.25, 1.5)));
            store(TestKind::Fatigue, "Hops " + n, Sample(model.CounterMovementJump(v, 1.2)));
            AddElasticity(manager, eva, "Elastic " + n, counter[i], squat[i], 45120 + i);

            // General data acquisitions have a class of their own and go in through AddGDATest, so
            // the store lambda can't be used for them.
            CKyvFGDATest gda(eva);
            gda.SetType(TestKind::GDASum);
            gda.SetTypeName("GDA");
            gda.SetName("GDA " + n);
            gda.SetSamplingRate(500);
            gda.SetCreated(45130 + i);
            CKyvFTestPerformance recording;
            recording.SetExecuteNumber(1);
            recording.SetDataType(RecordingUnit::Newtons);
            // A constant force of 700 in the first round and 750 in the second. 1000 samples at
            // 500 per second make two seconds.
            recording.SetData(std::vector<float>(1000, float(700 + 50 * i)));
            gda.AddPerformance(recording);
            ASSERT_NE(manager.AddGDATest(gda), nullptr);
        }
    }

    // The click gives the entry the focus, and the focused entry is what goes into the container.
    // The entry must therefore be in the contents list of the node currently selected in the tree.
    void Put(const std::string& entry) {
        ClickContentsEntry(entry);
        Browser().AddToContainer(*Form().FocusedContentsEntry());
    }

    // What the lower panel compares: "tests k" for a comparison of kind k, "groups", "persons",
    // or "none".
    std::string Compared() {
        // The cast gives null both for an empty lower panel and for a controller of another type,
        // so both read as "none".
        auto* shown = dynamic_cast<comparison::ComparisonCtrl*>(Controller().LowerController());
        if (!shown)
            return "none";
        if (!shown->GroupList.empty())
            return "groups";
        if (!shown->PersonList.empty())
            return "persons";
        // Reached only when both lists are empty, so a comparison of groups or persons is not
        // mistaken for one of tests. The counter movement comparison, for example, reads "tests
        // 0".
        return "tests " + std::to_string(Code(shown->CompareKind));
    }
};

// Each case sets up a selection, triggers a menu entry, checks the result and the menu's marks,
// then clicks the button itself and expects the same comparison again.
TEST_F(DropDownCommandsTest, EachCompareEntryThenTheButtonRunsThatComparison) {
    SeedComparable();
    Start();
    // The container holds two groups and two persons.
    ClickTreeNode(Form().RootNode());
    // Groups are listed under the root and persons under their group, so the tree node is changed
    // between the two pairs of Put calls.
    Put("Jumpers");
    Put("Sprinters");
    ClickTreeNode(TreeNode("Sprinters"));
    Put("Berg Anna");
    Put("Adler Jon");

    // The expected text is compared directly with what Compared returns, so the two must keep the
    // same wording.
    struct Case {
        QAction* entry;
        std::string compared;
        bool container; // compares what the container holds, else Eva's tests
    };
    // Each entry follows one that compares something else, so that a button repeating the
    // comparison chosen before is seen.
    const Case cases[] = {
        {form->SquatTests1, "tests 1", false},
        {form->DropTests1, "tests 2", false},
        {form->ElasticityTests1, "tests 3", false},
        {form->FatigueTests1, "tests 4", false},
        {form->GeneralDataAcquisitions1, "tests 5", false},
        {form->CompareGroups1, "groups", true},
        {form->ComparePersons1, "persons", true},
        {form->FatigueTests1, "tests 4", false},
        {form->CompareGroups1, "groups", true},
        {form->CounterMovementTests1, "tests 0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry->text().toStdString());
        if (c.container) {
            form->ContainerToolButton->click();
        } else {
            // Goes back from the container to the database before the tree is used, which matters
            // for a case that follows a container case, such as the second fatigue comparison.
            form->DatabaseToolButton->click();
            ClickTreeNode(TreeNode("Jumpers", "Dahl Eva"));
        }
        ASSERT_TRUE(form->TrainerToolButton->isEnabled());

        c.entry->trigger();
        EXPECT_EQ(Compared(), c.compared);
        // The chosen entry is the one checked and the bold default.
        for (QAction* entry : form->CompareMenu->actions()) {
            // Separators are actions of the menu too, but can't be chosen. For the rest the
            // equality works both ways: the chosen entry must be checked and the others must not
            // be.
            if (!entry->isSeparator()) {
                EXPECT_EQ(entry->isChecked(), entry == c.entry) << entry->text().toStdString();
            }
        }
        EXPECT_EQ(form->CompareMenu->defaultAction(), c.entry);

        // The button repeats the same comparison, so Compared would give the right text even if
        // the click did nothing. A different controller address shows that the comparison really
        // ran again. The old pointer is only compared, not followed.
        const views::CBaseWithFormCtrl* before = Controller().LowerController();
        form->TrainerToolButton->click();
        EXPECT_NE(Controller().LowerController(), before);
        EXPECT_EQ(Compared(), c.compared);
    }
    EXPECT_TRUE(Responder().Shown().empty());
}

// The composer is cancelled both times, so the test is about which command the button repeats and
// not about the test that would be composed.
TEST_F(DropDownCommandsTest, AfterCreateFromExistingTestsPerformTestComposesOneAgain) {
    StartSeeded();
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    ASSERT_TRUE(form->PerformTestToolButton->isEnabled());
    int composers = 0;
    // Rejecting the composer ends its modal run, which lets the trigger or click that opened it
    // return. The counter is captured by reference and tells how often a composer came up.
    const auto cancel = [&composers](TCreateElasticForm& composer) {
        ++composers;
        composer.reject();
    };

    // Set up before the trigger, because the composer is opened and cancelled while trigger is
    // still running. The count is therefore already right on the next line after it.
    WhenShown<TCreateElasticForm>(cancel);
    form->CreatenewElasticTestfromexistingtests1->trigger();
    EXPECT_EQ(composers, 1);
    // Cancelling does not undo the choice: the elasticity entry and the entry for composing from
    // existing tests both stay checked.
    EXPECT_TRUE(form->ElasticityTest1->isChecked());
    EXPECT_TRUE(form->CreatenewElasticTestfromexistingtests1->isChecked());

    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    // The callback is set up again for the second window. A count of 2 shows that a plain click on
    // the button opened the composer.
    WhenShown<TCreateElasticForm>(cancel);
    form->PerformTestToolButton->click();
    EXPECT_EQ(composers, 2);
    EXPECT_TRUE(Responder().Shown().empty());
}

} // namespace
