#include "BrowserFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <functional>

namespace {

using namespace shell_testing;
using classlib::MessageButton;

const std::string Question = "Do you want to permanently remove from Database\n";

class RemovalTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        StartSeeded();
        other = std::make_unique<OtherProgram>(databasePath);
    }

    void AddEntryToContainer(const std::string& caption) {
        ClickContentsEntry(caption);
        Browser().AddToContainer(*Form().FocusedContentsEntry());
    }

    std::vector<std::string> ContainerKinds() {
        std::vector<std::string> kinds;
        for (const CDataReference& entry : Browser().Container())
            kinds.push_back(std::to_string(Code(entry.Kind)) + "/" + std::to_string(entry.ID));
        return kinds;
    }

    int PersonID(const std::string& group, const std::string& person) {
        return TreeNode(group, person)->data.ID;
    }

    int Rows(const std::string& table, const std::string& where = "1") {
        return other->Count("SELECT COUNT(*) FROM " + table + " WHERE " + where);
    }

    void Delete() { form->DeleteToolButton->click(); }

    std::unique_ptr<OtherProgram> other;
};

TEST_F(RemovalTest, AJumpTestUsedByElasticityTestsAsksAboutEachOfThem) {
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    for (const char* caption : {"CMJ morning", "SJ one", "Elastic A", "Elastic B"})
        AddEntryToContainer(caption);
    ClickContentsEntry("CMJ morning");
    ASSERT_TRUE(form->DeleteToolButton->isEnabled());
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
    for (const auto& shown : Responder().Shown())
        EXPECT_EQ(shown.kind, classlib::MessageKind::Question);
    EXPECT_EQ(ContentsCaptions(), (std::vector<std::string>{"SJ one", "sj two", "DJ 40 cm",
                                                            "Fatigue 30", "GDA raw", "Elastic B"}));
    EXPECT_EQ(Rows("ForceTests"), 4);
    EXPECT_EQ(Rows("ForceElasticityTests"), 1);
    // The kept elasticity test has lost its counter movement part.
    CKyvPerson* ida = static_cast<CKyvPerson*>(TreeNode("Jumpers", "Cole Ida")->data.Object);
    CKyvFElasticityTest* kept = Manager().FirstElasticityTest(ida);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Name(), "Elastic B");
    EXPECT_EQ(kept->CounterTest(), nullptr);
    // The removed test and elasticity test left the container.
    ASSERT_EQ(Browser().Container().size(), 2u);
    EXPECT_EQ(Browser().Container()[0].Kind, BrowserKind::Test);
    EXPECT_EQ(Browser().Container()[1].Kind, BrowserKind::Elasticity);
    // Not the last entry: the person is selected again.
    EXPECT_EQ(Browser().GetSelectionLevel(), 2);
    ExpectNoStaleEntry();
}

TEST_F(RemovalTest, AnElasticityTestWithItsPartsKeepsAPartAnotherOneUses) {
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    ClickContentsEntry("Elastic A");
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
    EXPECT_EQ(ContentsCaptions(), (std::vector<std::string>{"CMJ morning", "sj two", "DJ 40 cm",
                                                            "Fatigue 30", "GDA raw", "Elastic B"}));
    EXPECT_EQ(Rows("ForceTests"), 4);
    ExpectNoStaleEntry();
}

TEST_F(RemovalTest, TheLastEntryRemovedFocusesTheOneBeforeIt) {
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    ClickContentsEntry("Elastic B");
    Responder().Answer(MessageButton::Yes);
    Responder().Answer(MessageButton::No);
    Delete();
    EXPECT_EQ(Responder().ShownTexts().size(), 2u);
    ASSERT_NE(Form().FocusedContentsEntry(), nullptr);
    EXPECT_EQ(Form().FocusedContentsEntry()->Caption, "Elastic A");
    EXPECT_EQ(Browser().GetSelectionLevel(), Code(BrowserKind::Elasticity));
    EXPECT_EQ(Rows("ForceTests"), 5); // the parts stay
    ExpectNoStaleEntry();
}

TEST_F(RemovalTest, NoAndADropTestWithoutElasticityQuestions) {
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    ClickContentsEntry("DJ 40 cm");
    Responder().Answer(MessageButton::No);
    Delete();
    EXPECT_EQ(Form().ContentsModel->Count(), 8);
    EXPECT_EQ(Rows("ForceTests"), 5);
    Responder().Answer(MessageButton::Yes);
    Delete();
    EXPECT_EQ(Responder().ShownTexts().size(), 2u);
    EXPECT_EQ(Form().ContentsModel->Count(), 7);
    EXPECT_EQ(Rows("ForceTests"), 4);
}

TEST_F(RemovalTest, APersonGoesWithItsTestsBaselineAndContainerEntries) {
    const int ida = PersonID("Jumpers", "Cole Ida");
    ClickTreeNode(TreeNode("Jumpers"));
    AddEntryToContainer("Cole Ida");
    Browser().AddAllTestsToContainer(*Form().FocusedContentsEntry());
    ClickTreeNode(TreeNode("Sprinters"));
    AddEntryToContainer("Berg Anna");
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    ASSERT_EQ(Rows("ForceFlightContractionBaselines", "PersonID = " + std::to_string(ida)), 1);
    Responder().Answer(MessageButton::Yes);
    Delete();
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{Question + "Person: Cole Ida\nand related tests?"});
    EXPECT_TRUE(TreeNode("Jumpers")->children.empty());
    EXPECT_EQ(Form().FocusedTreeNode(), TreeNode("Jumpers"));
    EXPECT_EQ(Browser().GetSelectionLevel(), 1);
    EXPECT_EQ(Rows("Persons", "ID = " + std::to_string(ida)), 0);
    EXPECT_EQ(Rows("ForceTests"), 0);
    EXPECT_EQ(Rows("ForceFlightContractionBaselines", "PersonID = " + std::to_string(ida)), 0);
    ASSERT_EQ(Browser().Container().size(), 1u);
    EXPECT_EQ(Browser().Container()[0].Kind, BrowserKind::Person);
    ExpectNoStaleEntry();
}

TEST_F(RemovalTest, AGroupGoesWithItsPersonsAndTheirBaselines) {
    ClickTreeNode(TreeNode("Sprinters"));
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
    other->Exec("CREATE TABLE OtherTests (ID integer primary key, PersonID integer)");
    other->Exec("INSERT INTO OtherTests (PersonID) VALUES (" + std::to_string(berg) + ")");
    other->Exec("INSERT INTO TestReferences (ID, Created, Software, TableName) VALUES "
                "(99, 0, 'Other', 'OtherTests')");
    ClickTreeNode(TreeNode("Sprinters"));
    AddEntryToContainer("Adler Jon");
    ClickTreeNode(TreeNode("Sprinters"));
    Responder().Answer(MessageButton::Yes);
    Responder().Answer(MessageButton::Ok);
    Delete();
    ASSERT_EQ(Responder().ShownTexts().size(), 2u);
    EXPECT_EQ(Responder().ShownTexts()[1],
              "Person 'Anna Berg'\nhas test(s) in the 'Other'.\n\nPlease first remove test(s) "
              "from the other software.");
    ASSERT_EQ(TreeNode("Sprinters")->children.size(), 1u);
    EXPECT_EQ(TreeNode("Sprinters")->children[0]->data.Caption, "Berg Anna");
    EXPECT_EQ(Form().FocusedTreeNode(), TreeNode("Sprinters"));
    EXPECT_EQ(ContentsCaptions(), std::vector<std::string>{"Berg Anna"});
    EXPECT_TRUE(Browser().Container().empty());
    EXPECT_EQ(Rows("Persons"), 2);
    ExpectNoStaleEntry();
}

// Every view of the browser lists rows that a removal may take with it: the tree's node, the
// search results, the container. Each case removes one row and names what is listed after.
struct ShownRemovalCase {
    const char* name;
    int mode; // 0 database (the group "Jumpers" focused), 1 search for "e", 2 container
    std::string removed;
    std::vector<std::string> left;
};

class ShownRemovalTest : public RemovalTest, public testing::WithParamInterface<ShownRemovalCase> {
protected:
    // The container: the group "Jumpers", the person "Cole Ida" with every test of hers,
    // "Berg Anna", and "DJ 40 cm" a second time.
    void FillContainer() {
        ClickTreeNode(Form().RootNode());
        AddEntryToContainer("Jumpers");
        ClickTreeNode(TreeNode("Jumpers"));
        AddEntryToContainer("Cole Ida");
        Browser().AddAllTestsToContainer(*Form().FocusedContentsEntry());
        ClickTreeNode(TreeNode("Sprinters"));
        AddEntryToContainer("Berg Anna");
        ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
        AddEntryToContainer("DJ 40 cm");
        form->ContainerToolButton->click();
        ASSERT_EQ(Browser().Mode(), 2);
    }

    void SearchE() {
        form->SearchToolButton->click();
        ASSERT_EQ(Browser().Mode(), 1);
        TBaseDBBrowserForm& f = Form();
        f.SearchNameEdit->setText("e");
        f.SearchTypeComboBox->setCurrentIndex(0);
        f.findChild<QRadioButton*>("ContainsRadioButton")->setChecked(true);
        f.CaseSensitiveCheckBox->setChecked(false);
        f.EntireDatabaseRadioButton->setChecked(true);
        f.SearchNowButton->click();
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
    ASSERT_EQ(Responder().ShownTexts().size(), 1u);

    EXPECT_EQ(ContentsCaptions(), c.left);
    // Every cell is read as the list is painted: the owner column reads the person of a test.
    for (int column = 0; column < CBrowserContentsModel::Columns; ++column)
        EXPECT_EQ(ContentsColumn(column).size(), c.left.size());
    ExpectNoStaleEntry();
    const CBrowserNodeData* focused = Form().FocusedContentsEntry();
    if (!focused || !IsTestEntry(focused->Kind)) {
        EXPECT_EQ(Form().TestCreatedLabel->text(), "");
    }
    if (c.mode == 2) {
        EXPECT_EQ(Form().ObjectsInContainerLabel->text(),
                  QString("Objects in Container: %1").arg(c.left.size()));
        // Shown again, the container lists what the list showed.
        Browser().ShowContainer();
        EXPECT_EQ(ContentsCaptions(), c.left);
    }
}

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
    explicit CheckingResponder(std::function<void()> check)
        : check_(std::move(check)), previous_(classlib::CurrentMessageResponder()) {
        classlib::SetMessageResponder(this);
    }
    ~CheckingResponder() override { classlib::SetMessageResponder(previous_); }
    CheckingResponder(const CheckingResponder&) = delete;
    CheckingResponder& operator=(const CheckingResponder&) = delete;

    classlib::MessageAnswer Respond(const classlib::MessageRequest& request) override {
        check_();
        return previous_->Respond(request);
    }

private:
    std::function<void()> check_;
    classlib::MessageResponder* previous_;
};

TEST_F(RemovalTest, AGroupRemovalThatStopsPartWayShowsNoFreedPersonUnderItsMessage) {
    // Another program keeps a row of Berg Anna, removed after Adler Jon.
    const int berg = PersonID("Sprinters", "Berg Anna");
    other->Exec("CREATE TABLE OtherTests (ID integer primary key, PersonID integer)");
    other->Exec("INSERT INTO OtherTests (PersonID) VALUES (" + std::to_string(berg) + ")");
    other->Exec("INSERT INTO TestReferences (ID, Created, Software, TableName) VALUES "
                "(99, 0, 'Other', 'OtherTests')");
    ClickTreeNode(TreeNode("Sprinters"));
    ASSERT_EQ(ContentsCaptions(), (std::vector<std::string>{"Adler Jon", "Berg Anna"}));
    int checks = 0;
    {
        CheckingResponder checking([&] {
            ++checks;
            for (int column = 0; column < CBrowserContentsModel::Columns; ++column)
                ContentsColumn(column);
            ExpectNoStaleEntry(true);
        });
        Responder().Answer(MessageButton::Yes);
        Responder().Answer(MessageButton::Ok);
        Delete();
    }
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(ContentsCaptions(), std::vector<std::string>{"Berg Anna"});
    ExpectNoStaleEntry();
}

} // namespace
