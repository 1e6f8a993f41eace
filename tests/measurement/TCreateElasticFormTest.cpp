/*
 * Tests a window that composes an elasticity test from one stored counter movement test and one
 * stored squat test of the same person. A row is selected on each page, Create becomes available
 * once both choices are made, a save dialog asks for the name, and after storing the host is
 * called to analyse the result. Modal dialogs are handled by WhenShown, which must be set up
 * before the click that opens them, because that click returns only after the dialog has closed.
 * Message box answers are queued ahead for the same reason.
 */
#include "measurement/TCreateElasticForm.h"

#include "ComposerTestSupport.h"
#include "classlib/DateTime.h"
#include "common/ScriptedResponder.h"
#include "measurement/TSaveTestForm.h"
#include "measurement/TSelectPersonForm.h"
#include "ui_TCreateElasticForm.h"
#include "ui_TSaveTestForm.h"
#include "ui_TSelectPersonForm.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <cstdlib>

namespace {

using namespace measurement_testing;
using classlib::MessageButton;
using testing_support::Responder;

// Opens the composer on a test object that the fixture owns. The window fills this object in, so
// tests can read the saved name and supervisor from it afterwards.
class CreateElasticTest : public ComposerTest {
protected:
    void SetUp() override {
        ComposerTest::SetUp();
        elasticity.SetType(TestKind::Elasticity);
        elasticity.SetTypeName("Elasticity");
        form = std::make_unique<TCreateElasticForm>(nullptr, manager.get(), &elasticity, anna);
        form->show();
    }

    // Reads column 1, the test's name; column 0 holds its date.
    static std::vector<std::string> Names(const QTreeWidget* list) {
        std::vector<std::string> names;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names.push_back(list->topLevelItem(i)->text(1).toStdString());
        return names;
    }
    // The row must exist, since topLevelItem gives null beyond the end. A list has rows only while
    // its page is active, so the page has to be switched first.
    void SelectRow(QTreeWidget* list, int row) { list->topLevelItem(row)->setSelected(true); }
    // Picks the counter movement test at `counterRow` and the squat test at `squatRow`.
    void SelectBoth(int counterRow, int squatRow) {
        // Each page is made current before its row is picked, because changing the page empties
        // the other list and disables both Select buttons.
        form->Widgets().TestsPageControl->setCurrentIndex(0);
        SelectRow(form->Widgets().CounterListView, counterRow);
        form->Widgets().SelectCounterBitBtn->click();
        form->Widgets().TestsPageControl->setCurrentIndex(1);
        SelectRow(form->Widgets().SquatListView, squatRow);
        form->Widgets().SelectSquatBitBtn->click();
    }
    // Both arguments are positions in the tree, counted from 0: (0, 1) is the second person of the
    // first group. They are captured by value for use inside the picker.
    void PickPerson(int group, int person) {
        WhenShown<TSelectPersonForm>([=](TSelectPersonForm& picker) {
            picker.Widgets().TreeView1->setCurrentItem(
                picker.Widgets().TreeView1->topLevelItem(group)->child(person));
            picker.Widgets().OkBitBtn->click();
        });
        form->Widgets().SelectPersonBitBtn->click();
    }
    // The first pixel column after the label, so a neighbour at Right + 10 leaves a gap of exactly
    // 10 pixels.
    static int Right(const QLabel* label) { return label->x() + label->width(); }

    // Declared before the form, and so destroyed after it, because the form is given its address.
    CKyvFElasticityTest elasticity{anna};
    std::unique_ptr<TCreateElasticForm> form;
};

// The person has five stored jump tests, as the count after saving shows, but only the three of
// the two matching kinds are offered.
TEST_F(CreateElasticTest, ListsThePersonsCounterMovementAndSquatTestsOnly) {
    EXPECT_EQ(form->windowTitle().toStdString(), "Create Elasticity Test");
    EXPECT_EQ(form->size(), QSize(511, 461));
    EXPECT_EQ(form->Widgets().PersonNameEdit->text().toStdString(), "Anna Berg");
    EXPECT_EQ(form->CounterTests(), (std::vector<CKyvFTest*>{annaCounter1, annaCounter2}));
    EXPECT_EQ(form->SquatTests(), std::vector<CKyvFTest*>{annaSquat});
    // Only the active page's list is filled.
    EXPECT_EQ(Names(form->Widgets().CounterListView),
              (std::vector<std::string>{"CMJ morning", "CMJ evening"}));
    // The whole part is the day and the fraction the time of day: .25 is six in the morning.
    EXPECT_EQ(form->Widgets().CounterListView->topLevelItem(0)->text(0).toStdString(),
              classlib::DateTimeToString(45000.25));
    EXPECT_EQ(form->Widgets().SquatListView->topLevelItemCount(), 0);
    EXPECT_FALSE(form->Widgets().SelectCounterBitBtn->isEnabled());
    EXPECT_FALSE(form->Widgets().SelectSquatBitBtn->isEnabled());
    EXPECT_FALSE(form->Widgets().CreateBitBtn->isEnabled());
    EXPECT_FALSE(form->Widgets().CTestLabel->isVisible());
    EXPECT_TRUE(form->Widgets().CDataBaseLabel->isVisible());
    EXPECT_EQ(form->Widgets().CDataBaseLabel->text().toStdString(), "DataBase Selection:");

    // Changing the page moves the rows: the list left behind is emptied and the newly shown one is
    // filled.
    form->Widgets().TestsPageControl->setCurrentIndex(1);
    EXPECT_EQ(form->Widgets().CounterListView->topLevelItemCount(), 0);
    EXPECT_EQ(Names(form->Widgets().SquatListView), std::vector<std::string>{"SJ morning"});
    // The squat test's day without a time shows the date alone.
    EXPECT_EQ(form->Widgets().SquatListView->topLevelItem(0)->text(0).toStdString(),
              classlib::DateToString(45001));
}

TEST_F(CreateElasticTest, SelectionsAreShownInARowAndEnableCreate) {
    // Selecting a row only enables the button. The test is taken over by the click that follows.
    SelectRow(form->Widgets().CounterListView, 1);
    EXPECT_TRUE(form->Widgets().SelectCounterBitBtn->isEnabled());
    form->Widgets().SelectCounterBitBtn->click();
    EXPECT_EQ(form->SelectedCounterTest(), annaCounter2);
    // One choice is not enough; Create waits for the squat test as well.
    EXPECT_FALSE(form->Widgets().CreateBitBtn->isEnabled());
    EXPECT_TRUE(form->Widgets().CTestLabel->isVisible());
    EXPECT_EQ(form->Widgets().CGroupLabel->text().toStdString(), "Sprinters");
    EXPECT_EQ(form->Widgets().CPersonLabel->text().toStdString(), "Anna Berg");
    EXPECT_EQ(form->Widgets().CTestLabel->text().toStdString(), "CMJ evening");
    // Each element is placed from the right edge of the one before it, 10 pixels ahead of an image
    // and 1 between an image and its label. Text widths vary with the font, so the positions are
    // checked relative to each other.
    EXPECT_EQ(form->Widgets().CPersonImage->x(), Right(form->Widgets().CGroupLabel) + 10);
    EXPECT_EQ(form->Widgets().CPersonLabel->x(), Right(form->Widgets().CPersonImage) + 1);
    EXPECT_EQ(form->Widgets().CounterImage->x(), Right(form->Widgets().CPersonLabel) + 10);
    EXPECT_EQ(form->Widgets().CTestLabel->x(), Right(form->Widgets().CounterImage) + 1);
    EXPECT_FALSE(form->Widgets().STestLabel->isVisible());

    // A page change disables both Select buttons; the selection stays shown.
    form->Widgets().TestsPageControl->setCurrentIndex(1);
    EXPECT_FALSE(form->Widgets().SelectCounterBitBtn->isEnabled());
    EXPECT_FALSE(form->Widgets().SelectSquatBitBtn->isEnabled());
    EXPECT_TRUE(form->Widgets().CTestLabel->isVisible());
    // A double click selects as well.
    SelectRow(form->Widgets().SquatListView, 0);
    form->ListDoubleClick();
    EXPECT_EQ(form->SelectedSquatTest(), annaSquat);
    EXPECT_EQ(form->Widgets().STestLabel->text().toStdString(), "SJ morning");
    EXPECT_TRUE(form->Widgets().CreateBitBtn->isEnabled());
}

// Follows a composed test through the window, the host call and the file. The host gets the
// caller's own object and the very tests that were picked from the lists.
TEST_F(CreateElasticTest, CreateStoresTheComposedTestAndHasItAnalysed) {
    SelectBoth(0, 0);
    ASSERT_TRUE(form->Widgets().CreateBitBtn->isEnabled());
    WhenShown<TSaveTestForm>([](TSaveTestForm& dialog) {
        dialog.Widgets().TestNameEdit->setText("Elastic one");
        dialog.Widgets().SupervisorEdit->setText("Dr. Vidmar");
        dialog.Widgets().SaveTestBitBtn->click();
    });
    form->Widgets().CreateBitBtn->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(elasticity.Name(), "Elastic one");
    EXPECT_EQ(elasticity.Supervisor(), "Dr. Vidmar");
    EXPECT_EQ(elasticity.Person(), anna);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].test, &elasticity);
    EXPECT_EQ(host.calls[0].type, TestKind::Elasticity);
    EXPECT_EQ(host.calls[0].counter, annaCounter1);
    EXPECT_EQ(host.calls[0].squat, annaSquat);

    // A new manager reads the file again, so whatever it finds was really written. Its objects are
    // different ones, which is why persons and tests are matched by ID and not by pointer.
    auto fresh = file.Manager();
    CKyvPerson* stored = nullptr;
    for (CKyvGroup* g = fresh->FirstGroup(); g; g = fresh->NextGroup())
        for (CKyvPerson* p = g->FirstPerson(); p; p = g->NextPerson())
            if (p->ID() == anna->ID())
                stored = p;
    ASSERT_NE(stored, nullptr);
    CKyvFElasticityTest* test = fresh->FirstElasticityTest(stored);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->Name(), "Elastic one");
    ASSERT_TRUE(test->CounterTest() && test->SquatTest());
    EXPECT_EQ(test->CounterTest()->ID(), annaCounter1->ID());
    EXPECT_EQ(test->SquatTest()->ID(), annaSquat->ID());
    // The two jump tests were stored already and are not stored again.
    int jumpTests = 0;
    // A composer that stored its two parts again would raise this count from five to seven.
    for (CKyvFTest* t = fresh->FirstTest(stored); t; t = fresh->NextTest())
        ++jumpTests;
    EXPECT_EQ(jumpTests, 5);
}

// Picks the second counter movement row, so that a selection falling back to the first row would
// be noticed.
TEST_F(CreateElasticTest, CancellingTheSaveDialogKeepsTheComposerAndItsSelections) {
    SelectBoth(1, 0);
    WhenShown<TSaveTestForm>([](TSaveTestForm& dialog) { dialog.Widgets().CancelBitBtn->click(); });
    form->Widgets().CreateBitBtn->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(form->SelectedCounterTest(), annaCounter2);
    EXPECT_EQ(form->SelectedSquatTest(), annaSquat);
    EXPECT_TRUE(form->Widgets().CreateBitBtn->isEnabled());
}

TEST_F(CreateElasticTest, AFailedSaveKeepsTheComposerOpenAndAnalysesNothing) {
    SelectBoth(0, 0);
    // Fails only the insert of the elasticity test itself. The fault is static state, so it is
    // cleared right after the click, before later statements can meet it.
    SqlStatement::InjectFault(SqlStatement::Fault::Step, "INSERT INTO ForceElasticityTests");
    Responder().Answer(MessageButton::Ok);
    WhenShown<TSaveTestForm>([](TSaveTestForm& dialog) {
        dialog.Widgets().TestNameEdit->setText("Elastic one");
        dialog.Widgets().SaveTestBitBtn->click();
    });
    form->Widgets().CreateBitBtn->click();
    SqlStatement::ClearFaults();
    // One box: what failed, and the database's reason under it.
    ASSERT_EQ(Responder().Shown().size(), 1u);
    const std::string said = Responder().Shown()[0].text;
    // The sentence has 39 characters and two line breaks follow, which makes 41. Anything beyond
    // that is the reason given by the database.
    EXPECT_EQ(said.substr(0, 41), "The elasticity test could not be saved.\n\n") << said;
    EXPECT_GT(said.size(), 41u) << said;
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_TRUE(host.calls.empty());
    // The manager in memory must not list the test either, or it would show something that the
    // file does not hold.
    EXPECT_EQ(manager->FirstElasticityTest(anna), nullptr);
}

// An elasticity test never links the tests of a person other than its own.
TEST_F(CreateElasticTest, PickingAnotherPersonClearsTheSelectedTests) {
    // Both tests are chosen first, so that the change of person has something to clear.
    SelectBoth(0, 0);
    ASSERT_TRUE(form->Widgets().CreateBitBtn->isEnabled());
    PickPerson(0, 1);
    EXPECT_EQ(form->Person(), bo);
    EXPECT_EQ(form->Widgets().PersonNameEdit->text().toStdString(), "Bo Kranjc");
    EXPECT_EQ(form->SelectedCounterTest(), nullptr);
    EXPECT_EQ(form->SelectedSquatTest(), nullptr);
    EXPECT_FALSE(form->Widgets().CreateBitBtn->isEnabled());
    EXPECT_FALSE(form->Widgets().CTestLabel->isVisible());
    EXPECT_FALSE(form->Widgets().STestLabel->isVisible());
    // The lists already belong to the new person, who has a squat test but no counter movement
    // test.
    EXPECT_TRUE(form->CounterTests().empty());
    EXPECT_EQ(form->SquatTests(), std::vector<CKyvFTest*>{boSquat});

    // A second pick that is cancelled keeps the first pick's lists.
    WhenShown<TSelectPersonForm>(
        [](TSelectPersonForm& picker) { picker.Widgets().BitBtn2->click(); });
    form->Widgets().SelectPersonBitBtn->click();
    EXPECT_EQ(form->Person(), bo);
    EXPECT_EQ(form->SquatTests(), std::vector<CKyvFTest*>{boSquat});
}

// Both pages are visited because only the active one is filled; an empty list on a hidden page
// would prove nothing.
TEST_F(CreateElasticTest, APersonWithoutJumpTestsOffersNothingToSelect) {
    PickPerson(1, 0);
    EXPECT_EQ(form->Person(), cene);
    EXPECT_EQ(form->Widgets().CounterListView->topLevelItemCount(), 0);
    form->Widgets().TestsPageControl->setCurrentIndex(1);
    EXPECT_EQ(form->Widgets().SquatListView->topLevelItemCount(), 0);
    EXPECT_FALSE(form->Widgets().SelectCounterBitBtn->isEnabled());
    EXPECT_FALSE(form->Widgets().SelectSquatBitBtn->isEnabled());
    EXPECT_FALSE(form->Widgets().CreateBitBtn->isEnabled());
}

// The window is drawn into an image on every run, but a file is written only when the environment
// variable names a folder.
TEST_F(CreateElasticTest, Screenshot) {
    SelectBoth(1, 0);
    form->Widgets().TestsPageControl->setCurrentIndex(0);
    const QImage image = form->grab().toImage();
    ASSERT_FALSE(image.isNull());
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        EXPECT_TRUE(image.save(QDir(folder).filePath("create-elasticity-window.png")));
    }
}

} // namespace
