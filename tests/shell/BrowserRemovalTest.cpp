/*
 * Removes records of a seeded database with the browser's delete button and checks what is left on
 * screen, in the container and in the tables. A test first brings the wanted row into focus, then
 * queues its answers to the message boxes and then calls Delete, which has run the whole removal
 * when it returns. Row counts are taken through a second access to the same database file, so they
 * show what was stored and not what the browser holds in memory. Parameterized cases repeat the
 * check for the tree, search and container lists, and a responder put in front of the scripted one
 * looks at the browser while a message is still up.
 */
#include "BrowserFixture.h"
#include "common/FatigueJumps.h"
#include "common/SampledMovement.h"

#include "data/CKyvFElasticityTest.h"
#include "data/CKyvFGDATest.h"
#include "simulator/PersonModel.h"
#include "ui_TBaseDBBrowserForm.h"
#include "views/CAnalyzeCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <QPointer>

#include <functional>

namespace {

using namespace shell_testing;
using classlib::MessageButton;

// The expected confirmation texts begin with this. It ends in a line break, so the record's own
// description starts on the second line of the message.
const std::string Question = "Do you want to permanently remove from Database\n";

class RemovalTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        StartSeeded();
        // Opened only after StartSeeded, so that databasePath names the file the browser is
        // already working on.
        other = std::make_unique<OtherProgram>(databasePath);
    }

    void AddEntryToContainer(const std::string& caption) {
        // The click gives the entry the focus, and the next line dereferences the focused entry
        // without a test. The caption must therefore be in the list shown at the moment: go to the
        // right tree node first.
        ClickContentsEntry(caption);
        Browser().AddToContainer(*Form().FocusedContentsEntry());
    }

    std::vector<std::string> ContainerKinds() {
        std::vector<std::string> kinds;
        for (const CDataReference& entry : Browser().Container())
            kinds.push_back(std::to_string(Code(entry.Kind)) + "/" + std::to_string(entry.ID));
        return kinds;
    }

    // Read the ID before the removal, because the node cannot be looked up in the tree once its
    // person is gone.
    int PersonID(const std::string& group, const std::string& person) {
        return TreeNode(group, person)->data.ID;
    }

    // The default condition "1" is true for every row in SQL, so Rows("ForceTests") counts the
    // whole table.
    int Rows(const std::string& table, const std::string& where = "1") {
        return other->Count("SELECT COUNT(*) FROM " + table + " WHERE " + where);
    }

    // The click runs the removal with all its questions before it returns. Answers have to be
    // queued beforehand, in the order in which the questions will come.
    void Delete() { form->DeleteToolButton->click(); }

    std::unique_ptr<OtherProgram> other;
};

TEST_F(RemovalTest, AJumpTestUsedByElasticityTestsAsksAboutEachOfThem) {
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    // The container gets the test, both elasticity tests that use it and one unrelated jump, so
    // the end of the test can tell entries that must go from entries that must stay.
    for (const char* caption : {"CMJ morning", "SJ one", "Elastic A", "Elastic B"})
        AddEntryToContainer(caption);
    ClickContentsEntry("CMJ morning");
    ASSERT_TRUE(form->DeleteToolButton->isEnabled());
    // The answers are used in order: remove CMJ morning, remove Elastic A with it, keep Elastic B.
    Responder().Answer(MessageButton::Yes);
    Responder().Answer(MessageButton::Yes);
    Responder().Answer(MessageButton::No);
    Delete();

    EXPECT_EQ(Responder().ShownTexts(),
              (std::vector<std::string>{
                  Question + "Test: \"CMJ morning\" done by Cole Ida?",
                  "'CMJ morning' is part of Elasticity test!\nDo you want to remove 'Elastic A' "
                  "Elasticity test? Squat part will not be removed.",
                  "'CMJ morning' is part of Elasticity test!\nDo you want to remove 'Elastic B' "
                  "Elasticity test? Squat part will not be removed."}));
    // The texts alone would not show a question turned into a plain notice, so the kind of each
    // message is checked too.
    for (const auto& shown : Responder().Shown())
        EXPECT_EQ(shown.kind, classlib::MessageKind::Question);
    EXPECT_EQ(ContentsCaptions(), (std::vector<std::string>{"SJ one", "sj two", "DJ 40 cm",
                                                            "Fatigue 30", "GDA raw", "Elastic B"}));
    // Five jump and fatigue tests were seeded and only CMJ morning went. SJ one, the squat part of
    // Elastic A, keeps its row, as the message promised.
    EXPECT_EQ(Rows("ForceTests"), 4);
    EXPECT_EQ(Rows("ForceElasticityTests"), 1);
    // The kept elasticity test has lost its counter movement part.
    CKyvPerson* ida = static_cast<CKyvPerson*>(TreeNode("Jumpers", "Cole Ida")->data.Object);
    // Elastic A stood first and is gone, so the person's first elasticity test is now the one kept
    // by the No.
    CKyvFElasticityTest* kept = Manager().FirstElasticityTest(ida);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Name(), "Elastic B");
    EXPECT_EQ(kept->CounterTest(), nullptr);
    // The removed test and elasticity test left the container.
    ASSERT_EQ(Browser().Container().size(), 2u);
    // Two of the four container entries are left, in the order they were added: SJ one, then
    // Elastic B.
    EXPECT_EQ(Browser().Container()[0].Kind, BrowserKind::Test);
    EXPECT_EQ(Browser().Container()[1].Kind, BrowserKind::Elasticity);
    // Not the last entry: the person is selected again.
    EXPECT_EQ(Browser().GetSelectionLevel(), BrowserKind::Person);
    ExpectNoStaleEntry();
}

TEST_F(RemovalTest, AnElasticityTestWithItsPartsKeepsAPartAnotherOneUses) {
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    ClickContentsEntry("Elastic A");
    // Yes removes the elasticity test, the second Yes asks for its parts as well, and Ok closes
    // the notice about the part that cannot go.
    Responder().Answer(MessageButton::Yes);
    Responder().Answer(MessageButton::Yes);
    Responder().Answer(MessageButton::Ok);
    Delete();
    EXPECT_EQ(Responder().ShownTexts(),
              (std::vector<std::string>{
                  Question + "Test: \"Elastic A\" done by Cole Ida?",
                  "Remove also Counter Movement and Squat parts?",
                  "Counter Movement part is also part of an another Elasticity Test!\n"
                  "Counter Movement part not removed."}));
    // Elastic A took SJ one with it, since no other elasticity test uses that jump. CMJ morning
    // stays because Elastic B still refers to it.
    EXPECT_EQ(ContentsCaptions(), (std::vector<std::string>{"CMJ morning", "sj two", "DJ 40 cm",
                                                            "Fatigue 30", "GDA raw", "Elastic B"}));
    // Five rows less SJ one.
    EXPECT_EQ(Rows("ForceTests"), 4);
    ExpectNoStaleEntry();
}

TEST_F(RemovalTest, TheLastEntryRemovedFocusesTheOneBeforeIt) {
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    // Elastic B is the last of the eight entries, so no entry follows it that could take the
    // focus.
    ClickContentsEntry("Elastic B");
    Responder().Answer(MessageButton::Yes);
    // No to the question about the parts: only the elasticity test itself goes.
    Responder().Answer(MessageButton::No);
    Delete();
    EXPECT_EQ(Responder().ShownTexts().size(), 2u);
    // Asserted, not expected, because the next line dereferences the pointer.
    ASSERT_NE(Form().FocusedContentsEntry(), nullptr);
    EXPECT_EQ(Form().FocusedContentsEntry()->Caption, "Elastic A");
    EXPECT_EQ(Browser().GetSelectionLevel(), BrowserKind::Elasticity);
    EXPECT_EQ(Rows("ForceTests"), 5); // the parts stay
    ExpectNoStaleEntry();
}

TEST_F(RemovalTest, NoAndADropTestWithoutElasticityQuestions) {
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    ClickContentsEntry("DJ 40 cm");
    // The first round is declined and must change neither the list nor the table. The second round
    // then removes the same entry without another click on it, so the refusal must also have left
    // the focus where it was.
    Responder().Answer(MessageButton::No);
    Delete();
    EXPECT_EQ(Form().ContentsModel->Count(), 8);
    EXPECT_EQ(Rows("ForceTests"), 5);
    Responder().Answer(MessageButton::Yes);
    Delete();
    // The texts add up over both rounds, one question in each. DJ 40 cm is part of no elasticity
    // test, so no further question may follow the Yes.
    EXPECT_EQ(Responder().ShownTexts().size(), 2u);
    EXPECT_EQ(Form().ContentsModel->Count(), 7);
    EXPECT_EQ(Rows("ForceTests"), 4);
}

TEST_F(RemovalTest, APersonGoesWithItsTestsBaselineAndContainerEntries) {
    const int ida = PersonID("Jumpers", "Cole Ida");
    ClickTreeNode(TreeNode("Jumpers"));
    AddEntryToContainer("Cole Ida");
    // The focused entry is still Cole Ida, so the container now holds her and her eight tests.
    // With Berg Anna added below it has ten entries, of which only Berg Anna may remain.
    Browser().AddAllTestsToContainer(*Form().FocusedContentsEntry());
    ClickTreeNode(TreeNode("Sprinters"));
    AddEntryToContainer("Berg Anna");
    // The person is chosen in the tree this time, not in the contents list, so the removal has to
    // deal with the tree's own focused node.
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    // Checked before the removal as well. Otherwise the count of 0 afterwards would also pass if
    // she never had a baseline.
    ASSERT_EQ(Rows("ForceFlightContractionBaselines", "PersonID = " + std::to_string(ida)), 1);
    Responder().Answer(MessageButton::Yes);
    Delete();
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{Question + "Person: Cole Ida\nand related tests?"});
    EXPECT_TRUE(TreeNode("Jumpers")->children.empty());
    // The removed node had the focus, which passes to its parent, and the selection level follows
    // it.
    EXPECT_EQ(Form().FocusedTreeNode(), TreeNode("Jumpers"));
    EXPECT_EQ(Browser().GetSelectionLevel(), BrowserKind::Group);
    EXPECT_EQ(Rows("Persons", "ID = " + std::to_string(ida)), 0);
    // All five seeded rows were hers, so the table ends up empty.
    EXPECT_EQ(Rows("ForceTests"), 0);
    EXPECT_EQ(Rows("ForceFlightContractionBaselines", "PersonID = " + std::to_string(ida)), 0);
    ASSERT_EQ(Browser().Container().size(), 1u);
    EXPECT_EQ(Browser().Container()[0].Kind, BrowserKind::Person);
    ExpectNoStaleEntry();
}

TEST_F(RemovalTest, AGroupGoesWithItsPersonsAndTheirBaselines) {
    ClickTreeNode(TreeNode("Sprinters"));
    // Three baselines before, of which one is Cole Ida's. Removing the two persons of Sprinters
    // has to leave exactly that one.
    ASSERT_EQ(Rows("ForceFlightContractionBaselines"), 3);
    Responder().Answer(MessageButton::Yes);
    Delete();
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{Question + "Group: Sprinters\nand all related persons?"});
    EXPECT_EQ(Form().FocusedTreeNode(), Form().RootNode());
    EXPECT_EQ(ContentsCaptions(), (std::vector<std::string>{"Alpha", "Jumpers"}));
    EXPECT_EQ(Rows("Persons"), 1);
    EXPECT_EQ(Rows("ForceFlightContractionBaselines"), 1);
    ExpectNoStaleEntry();
}

TEST_F(RemovalTest, AGroupRemovalThatStopsPartWayShowsWhatIsLeft) {
    // Another program keeps a row of Berg Anna, the second person of the group.
    const int berg = PersonID("Sprinters", "Berg Anna");
    // The foreign table holds one row with Berg Anna's ID. The row in TestReferences then
    // announces that table under the software name 'Other', which is the name the refusal message
    // shows.
    other->Exec("CREATE TABLE OtherTests (ID integer primary key, PersonID integer)");
    other->Exec("INSERT INTO OtherTests (PersonID) VALUES (" + std::to_string(berg) + ")");
    other->Exec("INSERT INTO TestReferences (ID, Created, Software, TableName) VALUES "
                "(99, 0, 'Other', 'OtherTests')");
    ClickTreeNode(TreeNode("Sprinters"));
    // Adler Jon is removed before the stop, so his container entry has to go even though the group
    // removal as a whole fails.
    AddEntryToContainer("Adler Jon");
    // Clicked again because adding Adler Jon moved the focus to the contents list. The removal
    // must apply to the group, not to him.
    ClickTreeNode(TreeNode("Sprinters"));
    // Yes starts the removal and Ok closes the notice that stops it at Berg Anna.
    Responder().Answer(MessageButton::Yes);
    Responder().Answer(MessageButton::Ok);
    Delete();
    ASSERT_EQ(Responder().ShownTexts().size(), 2u);
    // The message puts the first name first, while captions in the tree and list start with the
    // last name: 'Anna Berg' here is the entry "Berg Anna".
    EXPECT_EQ(Responder().ShownTexts()[1],
              "Person 'Anna Berg'\nhas test(s) in the 'Other'.\n\nPlease first remove test(s) "
              "from the other software.");
    // What was removed before the stop is not restored: Adler Jon is gone, while the group and
    // Berg Anna remain.
    ASSERT_EQ(TreeNode("Sprinters")->children.size(), 1u);
    EXPECT_EQ(TreeNode("Sprinters")->children[0]->data.Caption, "Berg Anna");
    EXPECT_EQ(Form().FocusedTreeNode(), TreeNode("Sprinters"));
    EXPECT_EQ(ContentsCaptions(), std::vector<std::string>{"Berg Anna"});
    EXPECT_TRUE(Browser().Container().empty());
    // Three persons were seeded. Cole Ida and Berg Anna are left.
    EXPECT_EQ(Rows("Persons"), 2);
    ExpectNoStaleEntry();
}

// The view of a test in the lower panel reads the test's person and group (its export, every
// flag move): removing the person or the group closes it, as a comparison is closed; removing
// someone else leaves it. Each case gives a new group a person with one test of the view's kind
// and its recordings.
TEST_F(RemovalTest, RemovingAPersonOrGroupClosesTheViewOfTheirTest) {
    const simulator::PersonModel model(75);
    // Builds a test with its recordings in a local object, stores it and returns the manager's
    // pointer. The local one ends with the call and must not be handed on.
    auto jumpTest = [&](CKyvPerson* person, TestKind kind, const std::string& name) {
        CKyvFTest test(person);
        test.SetType(kind);
        test.SetTypeName(TestKindName(kind));
        test.SetName(name);
        test.SetPersonWeight(736);
        test.SetSamplingRate(1200);
        // A fatigue test is one long recording cut at the landings, each piece being a jump of its
        // own, numbered from 0 in the order of recording. The other kinds get two separate jumps.
        if (kind == TestKind::Fatigue) {
            simulator::PersonModel::HopSeries series;
            series.duration = 6;
            int number = 0;
            for (const std::vector<float>& samples : testing_support::SplitAtLandings(
                     testing_support::Sample(model.Hops(series, 1.0), 8 * 1200))) {
                CKyvFTestPerformance jump;
                jump.SetData(samples);
                jump.SetExecuteNumber(number++);
                test.AddPerformance(jump);
            }
        } else {
            for (double v : {2.3, 2.5}) {
                CKyvFTestPerformance jump;
                jump.SetData(testing_support::Sample(model.CounterMovementJump(v, 1.2)));
                test.AddPerformance(jump);
            }
        }
        CKyvFTest* stored = Manager().AddTest(test);
        // Only an EXPECT is possible here: the ASSERT macros return without a value, which does
        // not compile in a lambda that returns a pointer. The caller asserts the result.
        EXPECT_NE(stored, nullptr);
        return stored;
    };
    // The test of the view's kind: 0 jump, 1 elasticity, 2 fatigue, 3 acquisition.
    auto viewedTest = [&](CKyvPerson* person, int view) -> CKyvFBaseTest* {
        // The branches return pointers to different test classes, so the lambda names their common
        // base as its return type. The caller can then open each kind in the same way.
        switch (view) {
        case 0:
            return jumpTest(person, TestKind::CounterMovement, "CMJ");
        case 1: {
            CKyvFElasticityTest elasticity(person);
            elasticity.SetType(TestKind::Elasticity);
            elasticity.SetTypeName("Elasticity");
            elasticity.SetName("Spring");
            // Both parts are stored first and the elasticity test refers to the stored tests, so
            // removing the person has three connected tests to take away.
            elasticity.SetCounterTest(jumpTest(person, TestKind::CounterMovement, "CMJ"));
            elasticity.SetSquatTest(jumpTest(person, TestKind::Squat, "SJ"));
            return Manager().AddElasticityTest(elasticity, false);
        }
        case 2:
            return jumpTest(person, TestKind::Fatigue, "Hops");
        default: {
            CKyvFGDATest acquisition(person);
            acquisition.SetType(TestKind::GDASum);
            acquisition.SetTypeName("General Data Aquisition");
            acquisition.SetName("Balance");
            acquisition.SetSamplingRate(100);
            CKyvFTestPerformance sum(&acquisition);
            sum.SetData({500, 981, 20});
            acquisition.AddPerformance(sum);
            return Manager().AddGDATest(acquisition);
        }
        }
    };
    const char* removals[] = {"person", "group", "another person of the group"};
    // Four views times three removals give twelve cases in one running program, so a view or
    // pointer left behind by one case would disturb those after it.
    for (int view = 0; view < 4; ++view) {
        for (int removal = 0; removal < 3; ++removal) {
            SCOPED_TRACE(std::string("view ") + std::to_string(view) + ", " + removals[removal]);
            // Each case needs a name of its own because the tree is searched by caption. View 2
            // with removal 1 gives 2 * 3 + 1, "Case 7".
            const std::string name = "Case " + std::to_string(view * 3 + removal);
            CKyvGroup* group = AddGroup(Manager(), name, 45100);
            ASSERT_NE(group, nullptr);
            CKyvPerson* person = AddPerson(Manager(), group, "Tested", name, "F", 0.85);
            ASSERT_NE(person, nullptr);
            CKyvFBaseTest* test = viewedTest(person, view);
            ASSERT_NE(test, nullptr);
            // The second person exists only where someone else is removed. In the other cases the
            // tested person is alone in the group.
            if (removal == 2) {
                ASSERT_NE(AddPerson(Manager(), group, "Other", name, "M", 0.7), nullptr);
            }
            // Group and persons were added through the manager, behind the browser's back. The
            // tree has to be filled again before TreeNode can find them.
            Browser().FillTree(-1);
            Controller().AnalyseTest(test);
            auto* ctrl = dynamic_cast<views::CAnalyzeCtrl*>(Controller().LowerController());
            ASSERT_NE(ctrl, nullptr);
            ASSERT_NE(ctrl->View(), nullptr);
            // A QPointer becomes null when its widget is destroyed, so the test can ask later
            // whether the view still exists without touching freed memory.
            const QPointer<QWidget> shown = ctrl->View()->Form();
            ASSERT_TRUE(form->ExportDataItem->isEnabled());

            // Captions are made of last name and first name, so the person added as "Tested" in
            // case 7 is found as "Tested Case 7".
            if (removal == 0)
                ClickTreeNode(TreeNode(name, "Tested " + name));
            else if (removal == 1)
                ClickTreeNode(TreeNode(name));
            else
                ClickTreeNode(TreeNode(name, "Other " + name));
            Responder().Answer(MessageButton::Yes);
            Delete();
            // Widgets given to deleteLater go only when the event loop handles their deletion, and
            // no loop runs here. Delivering those events by hand makes the checks on the view mean
            // something: without it a closed view would still seem to exist.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ExpectNoStaleEntry();
            if (removal == 2) {
                // The same controller, not just some controller: the view must have been left
                // alone, not closed and opened again.
                EXPECT_EQ(Controller().LowerController(), ctrl);
                EXPECT_FALSE(shown.isNull());
                EXPECT_TRUE(form->ExportDataItem->isEnabled());
                // Its own group goes next, and the view with it.
                ClickTreeNode(TreeNode(name));
                Responder().Answer(MessageButton::Yes);
                Delete();
            }
            // Needed a second time for the view that the group's removal has just closed in the
            // third kind of case.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(Controller().LowerController(), nullptr);
            EXPECT_TRUE(shown.isNull());
            EXPECT_FALSE(form->ExportDataItem->isEnabled());
            EXPECT_FALSE(form->PrintItem->isEnabled());
            // Export Data reaches no view now: one left open read the freed person here.
            const std::filesystem::path file = dataHome.Path() / "after removal.txt";
            // The chooser answers at once with a path, so an export that still reached a view
            // would write this file without a dialog. That the file does not exist afterwards
            // shows that no export ran.
            views::CBaseWithFormCtrl::SetFileChooser(
                [&](const std::string&, const std::vector<std::string>&) {
                    return std::optional<views::CBaseWithFormCtrl::FileChoice>({file.string(), 1});
                });
            form->ExportDataItem->trigger();
            // The lambda refers to this round's file variable, so it must not stay installed after
            // the round ends.
            views::CBaseWithFormCtrl::SetFileChooser({});
            EXPECT_FALSE(std::filesystem::exists(file));
        }
        // A fatal failure inside a called helper returns only from that helper. Without this check
        // the loops would go on with a browser in an unknown state.
        if (HasFatalFailure())
            return;
    }
}

// Every view of the browser lists rows that a removal may take with it: the tree's node, the
// search results, the container. Each case removes one row and names what is listed after.
struct ShownRemovalCase {
    // Becomes the last part of the generated test's name, so it must be unique and made of letters
    // and digits.
    const char* name;
    int mode; // 0 database (the group "Jumpers" focused), 1 search for "e", 2 container
    // Caption of the row that is clicked and removed. It must be in the list that the mode shows.
    std::string removed;
    // Captions expected afterwards, in the order of the list.
    std::vector<std::string> left;
};

class ShownRemovalTest : public RemovalTest, public testing::WithParamInterface<ShownRemovalCase> {
protected:
    // The container: the group "Jumpers", the person "Cole Ida" with every test of hers,
    // "Berg Anna", and "DJ 40 cm" a second time.
    void FillContainer() {
        // Only an entry of the list now shown can be added, so the walk goes from root to group to
        // person and shows each level before taking from it.
        ClickTreeNode(Form().RootNode());
        AddEntryToContainer("Jumpers");
        ClickTreeNode(TreeNode("Jumpers"));
        AddEntryToContainer("Cole Ida");
        Browser().AddAllTestsToContainer(*Form().FocusedContentsEntry());
        ClickTreeNode(TreeNode("Sprinters"));
        AddEntryToContainer("Berg Anna");
        ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
        AddEntryToContainer("DJ 40 cm");
        // Switches to the container only at the end, because the clicks above need the tree.
        form->ContainerToolButton->click();
        ASSERT_EQ(Browser().Mode(), BrowserMode::Container);
    }

    void SearchE() {
        form->SearchToolButton->click();
        ASSERT_EQ(Browser().Mode(), BrowserMode::Search);
        TBaseDBBrowserForm& f = Form();
        f.Widgets().SearchNameEdit->setText("e");
        f.Widgets().SearchTypeComboBox->setCurrentIndex(0);
        f.findChild<QRadioButton*>("ContainsRadioButton")->setChecked(true);
        f.Widgets().CaseSensitiveCheckBox->setChecked(false);
        f.Widgets().EntireDatabaseRadioButton->setChecked(true);
        f.Widgets().SearchNowButton->click();
        // This is the starting point of all search cases. The elasticity tests are missing
        // although their names contain an "e", since the search does not cover them.
        ASSERT_EQ(ContentsCaptions(),
                  (std::vector<std::string>{"Jumpers", "Cole Ida", "SJ one", "Fatigue 30",
                                            "Sprinters", "Adler Jon", "Berg Anna"}));
    }
};

TEST_P(ShownRemovalTest, NothingShownAfterwardsRefersToARemovedRecord) {
    const ShownRemovalCase& c = GetParam();
    if (c.mode == 2)
        FillContainer();
    else if (c.mode == 1)
        SearchE();
    else
        ClickTreeNode(TreeNode("Jumpers"));
    // A test entry focused before leaves its creation time in the information panel.
    if (c.mode == 2)
        ClickContentsEntry("Fatigue 30");
    ClickContentsEntry(c.removed);
    Responder().Answer(MessageButton::Yes);
    Delete();
    // One question covers the record and everything below it, so a second message here would mean
    // an unexpected stop.
    ASSERT_EQ(Responder().ShownTexts().size(), 1u);

    EXPECT_EQ(ContentsCaptions(), c.left);
    // Every cell is read as the list is painted: the owner column reads the person of a test.
    for (int column = 0; column < CBrowserContentsModel::Columns; ++column)
        EXPECT_EQ(ContentsColumn(column).size(), c.left.size());
    ExpectNoStaleEntry();
    const CBrowserNodeData* focused = Form().FocusedContentsEntry();
    // The label may hold a time only if the entry that has the focus now is itself a test. With no
    // focused entry, or a group or person, the time of the removed test must be gone.
    if (!focused || !IsTestEntry(focused->Kind)) {
        EXPECT_EQ(Form().Widgets().TestCreatedLabel->text(), "");
    }
    if (c.mode == 2) {
        EXPECT_EQ(Form().Widgets().ObjectsInContainerLabel->text(),
                  QString("Objects in Container: %1").arg(c.left.size()));
        // Shown again, the container lists what the list showed.
        Browser().ShowContainer();
        EXPECT_EQ(ContentsCaptions(), c.left);
    }
}

// The full container has twelve entries: Jumpers, Cole Ida, her eight tests, Berg Anna and the
// second DJ 40 cm. Removing Cole Ida takes ten of them and leaves two. Removing DJ 40 cm must take
// both of its entries and leaves ten. A search for "e" lists seven rows, of which Jumpers takes
// four with it: itself, Cole Ida and two tests.
INSTANTIATE_TEST_SUITE_P(
    Browser, ShownRemovalTest,
    testing::Values(
        // Works as it should: the tree's node goes and the group's list is made again.
        ShownRemovalCase{"DatabaseViewPersonWithTests", 0, "Cole Ida", {}},
        ShownRemovalCase{"SearchPersonWithTests",
                         1,
                         "Cole Ida",
                         {"Jumpers", "Sprinters", "Adler Jon", "Berg Anna"}},
        ShownRemovalCase{"SearchGroupWithPersons",
                         1,
                         "Sprinters",
                         {"Jumpers", "Cole Ida", "SJ one", "Fatigue 30"}},
        ShownRemovalCase{
            "SearchGroupWithPersonAndTests", 1, "Jumpers", {"Sprinters", "Adler Jon", "Berg Anna"}},
        ShownRemovalCase{"ContainerPersonWithTests", 2, "Cole Ida", {"Jumpers", "Berg Anna"}},
        ShownRemovalCase{"ContainerGroupWithPersonAndTests", 2, "Jumpers", {"Berg Anna"}},
        ShownRemovalCase{"ContainerTestListedTwice",
                         2,
                         "DJ 40 cm",
                         {"Jumpers", "Cole Ida", "CMJ morning", "SJ one", "sj two", "Fatigue 30",
                          "GDA raw", "Elastic A", "Elastic B", "Berg Anna"}}),
    [](const testing::TestParamInfo<ShownRemovalCase>& tested) { return tested.param.name; });

// Calls a check each time a message is shown, before the scripted answer is given: the
// message box of a removal that stops part-way paints the browser over what went already.
class CheckingResponder : public classlib::MessageResponder {
public:
    // The responder in charge is remembered before this one takes its place. It has to outlive
    // this object, since the answers still come from it.
    explicit CheckingResponder(std::function<void()> check)
        : check_(std::move(check)), previous_(classlib::CurrentMessageResponder()) {
        classlib::SetMessageResponder(this);
    }
    // Puts the former responder back, so objects of this class must end in the reverse order of
    // their creation.
    ~CheckingResponder() override { classlib::SetMessageResponder(previous_); }
    // A copy would put the former responder back when it ended, while the first object was still
    // meant to be in charge.
    CheckingResponder(const CheckingResponder&) = delete;
    CheckingResponder& operator=(const CheckingResponder&) = delete;

    classlib::MessageAnswer Respond(const classlib::MessageRequest& request) override {
        // Runs while the removal waits for its answer, so the check sees the browser exactly as it
        // stands under the message.
        check_();
        return previous_->Respond(request);
    }

private:
    std::function<void()> check_;
    // Not owned.
    classlib::MessageResponder* previous_;
};

TEST_F(RemovalTest, AGroupRemovalThatStopsPartWayShowsNoFreedPersonUnderItsMessage) {
    // Another program keeps a row of Berg Anna, removed after Adler Jon.
    const int berg = PersonID("Sprinters", "Berg Anna");
    other->Exec("CREATE TABLE OtherTests (ID integer primary key, PersonID integer)");
    other->Exec("INSERT INTO OtherTests (PersonID) VALUES (" + std::to_string(berg) + ")");
    other->Exec("INSERT INTO TestReferences (ID, Created, Software, TableName) VALUES "
                "(99, 0, 'Other', 'OtherTests')");
    // The group stays the selected item. Its list shows both persons, so the list itself would
    // hold a freed record if it were not brought up to date before the message appears.
    ClickTreeNode(TreeNode("Sprinters"));
    ASSERT_EQ(ContentsCaptions(), (std::vector<std::string>{"Adler Jon", "Berg Anna"}));
    int checks = 0;
    {
        // Kept in a block of its own so that the scripted responder is back in place before the
        // final checks.
        CheckingResponder checking([&] {
            ++checks;
            // The texts are not compared. Reading every cell does what painting would do, and a
            // row that still pointed to the removed person would be read here.
            for (int column = 0; column < CBrowserContentsModel::Columns; ++column)
                ContentsColumn(column);
            ExpectNoStaleEntry(true);
        });
        Responder().Answer(MessageButton::Yes);
        Responder().Answer(MessageButton::Ok);
        Delete();
    }
    // Once under the question, when nothing is removed yet, and once under the refusal, when Adler
    // Jon is already gone. The count also proves that the checks ran at all.
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(ContentsCaptions(), std::vector<std::string>{"Berg Anna"});
    ExpectNoStaleEntry();
}

} // namespace
