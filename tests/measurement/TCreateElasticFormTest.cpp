#include "measurement/TCreateElasticForm.h"

#include "ComposerTestSupport.h"
#include "classlib/DateTime.h"
#include "common/ScriptedResponder.h"
#include "measurement/TSaveTestForm.h"
#include "measurement/TSelectPersonForm.h"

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

class CreateElasticTest : public ComposerTest {
protected:
    void SetUp() override {
        ComposerTest::SetUp();
        elasticity.SetType(TestKind::Elasticity);
        elasticity.SetTypeName("Elasticity");
        form = std::make_unique<TCreateElasticForm>(nullptr, manager.get(), &elasticity, anna);
        form->show();
    }

    static std::vector<std::string> Names(const QTreeWidget* list) {
        std::vector<std::string> names;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names.push_back(list->topLevelItem(i)->text(1).toStdString());
        return names;
    }
    void SelectRow(QTreeWidget* list, int row) { list->topLevelItem(row)->setSelected(true); }
    // Picks the counter movement test at `counterRow` and the squat test at `squatRow`.
    void SelectBoth(int counterRow, int squatRow) {
        form->TestsPageControl->setCurrentIndex(0);
        SelectRow(form->CounterListView, counterRow);
        form->SelectCounterBitBtn->click();
        form->TestsPageControl->setCurrentIndex(1);
        SelectRow(form->SquatListView, squatRow);
        form->SelectSquatBitBtn->click();
    }
    void PickPerson(int group, int person) {
        WhenShown<TSelectPersonForm>([=](TSelectPersonForm& picker) {
            picker.TreeView1->setCurrentItem(picker.TreeView1->topLevelItem(group)->child(person));
            picker.OkBitBtn->click();
        });
        form->SelectPersonBitBtn->click();
    }
    static int Right(const QLabel* label) { return label->x() + label->width(); }

    CKyvFElasticityTest elasticity{anna};
    std::unique_ptr<TCreateElasticForm> form;
};

TEST_F(CreateElasticTest, ListsThePersonsCounterMovementAndSquatTestsOnly) {
    EXPECT_EQ(form->windowTitle().toStdString(), "Create Elasticity Test");
    EXPECT_EQ(form->size(), QSize(511, 461));
    EXPECT_EQ(form->PersonNameEdit->text().toStdString(), "Anna Berg");
    EXPECT_EQ(form->CounterTests(), (std::vector<CKyvFTest*>{annaCounter1, annaCounter2}));
    EXPECT_EQ(form->SquatTests(), std::vector<CKyvFTest*>{annaSquat});
    // Only the active page's list is filled.
    EXPECT_EQ(Names(form->CounterListView),
              (std::vector<std::string>{"CMJ morning", "CMJ evening"}));
    EXPECT_EQ(form->CounterListView->topLevelItem(0)->text(0).toStdString(),
              classlib::DateTimeToString(45000.25));
    EXPECT_EQ(form->SquatListView->topLevelItemCount(), 0);
    EXPECT_FALSE(form->SelectCounterBitBtn->isEnabled());
    EXPECT_FALSE(form->SelectSquatBitBtn->isEnabled());
    EXPECT_FALSE(form->CreateBitBtn->isEnabled());
    EXPECT_FALSE(form->CTestLabel->isVisible());
    EXPECT_TRUE(form->CDataBaseLabel->isVisible());
    EXPECT_EQ(form->CDataBaseLabel->text().toStdString(), "DataBase Selection:");

    form->TestsPageControl->setCurrentIndex(1);
    EXPECT_EQ(form->CounterListView->topLevelItemCount(), 0);
    EXPECT_EQ(Names(form->SquatListView), std::vector<std::string>{"SJ morning"});
    // The squat test's day without a time shows the date alone.
    EXPECT_EQ(form->SquatListView->topLevelItem(0)->text(0).toStdString(),
              classlib::DateToString(45001));
}

TEST_F(CreateElasticTest, SelectionsAreShownInARowAndEnableCreate) {
    SelectRow(form->CounterListView, 1);
    EXPECT_TRUE(form->SelectCounterBitBtn->isEnabled());
    form->SelectCounterBitBtn->click();
    EXPECT_EQ(form->SelectedCounterTest(), annaCounter2);
    EXPECT_FALSE(form->CreateBitBtn->isEnabled());
    EXPECT_TRUE(form->CTestLabel->isVisible());
    EXPECT_EQ(form->CGroupLabel->text().toStdString(), "Sprinters");
    EXPECT_EQ(form->CPersonLabel->text().toStdString(), "Anna Berg");
    EXPECT_EQ(form->CTestLabel->text().toStdString(), "CMJ evening");
    EXPECT_EQ(form->CPersonImage->x(), Right(form->CGroupLabel) + 10);
    EXPECT_EQ(form->CPersonLabel->x(), Right(form->CPersonImage) + 1);
    EXPECT_EQ(form->CounterImage->x(), Right(form->CPersonLabel) + 10);
    EXPECT_EQ(form->CTestLabel->x(), Right(form->CounterImage) + 1);
    EXPECT_FALSE(form->STestLabel->isVisible());

    // A page change disables both Select buttons; the selection stays shown.
    form->TestsPageControl->setCurrentIndex(1);
    EXPECT_FALSE(form->SelectCounterBitBtn->isEnabled());
    EXPECT_FALSE(form->SelectSquatBitBtn->isEnabled());
    EXPECT_TRUE(form->CTestLabel->isVisible());
    // A double click selects as well.
    SelectRow(form->SquatListView, 0);
    form->ListDoubleClick();
    EXPECT_EQ(form->SelectedSquatTest(), annaSquat);
    EXPECT_EQ(form->STestLabel->text().toStdString(), "SJ morning");
    EXPECT_TRUE(form->CreateBitBtn->isEnabled());
}

TEST_F(CreateElasticTest, CreateStoresTheComposedTestAndHasItAnalysed) {
    SelectBoth(0, 0);
    ASSERT_TRUE(form->CreateBitBtn->isEnabled());
    WhenShown<TSaveTestForm>([](TSaveTestForm& dialog) {
        dialog.TestNameEdit->setText("Elastic one");
        dialog.SupervisorEdit->setText("Dr. Vidmar");
        dialog.SaveTestBitBtn->click();
    });
    form->CreateBitBtn->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(elasticity.Name(), "Elastic one");
    EXPECT_EQ(elasticity.Supervisor(), "Dr. Vidmar");
    EXPECT_EQ(elasticity.Person(), anna);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].test, &elasticity);
    EXPECT_EQ(host.calls[0].type, TestKind::Elasticity);
    EXPECT_EQ(host.calls[0].counter, annaCounter1);
    EXPECT_EQ(host.calls[0].squat, annaSquat);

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
    for (CKyvFTest* t = fresh->FirstTest(stored); t; t = fresh->NextTest())
        ++jumpTests;
    EXPECT_EQ(jumpTests, 5);
}

TEST_F(CreateElasticTest, CancellingTheSaveDialogKeepsTheComposerAndItsSelections) {
    SelectBoth(1, 0);
    WhenShown<TSaveTestForm>([](TSaveTestForm& dialog) { dialog.CancelBitBtn->click(); });
    form->CreateBitBtn->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(form->SelectedCounterTest(), annaCounter2);
    EXPECT_EQ(form->SelectedSquatTest(), annaSquat);
    EXPECT_TRUE(form->CreateBitBtn->isEnabled());
}

TEST_F(CreateElasticTest, AFailedSaveKeepsTheComposerOpenAndAnalysesNothing) {
    SelectBoth(0, 0);
    SqlStatement::InjectFault(SqlStatement::Fault::Step, "INSERT INTO ForceElasticityTests");
    Responder().Answer(MessageButton::Ok);
    WhenShown<TSaveTestForm>([](TSaveTestForm& dialog) {
        dialog.TestNameEdit->setText("Elastic one");
        dialog.SaveTestBitBtn->click();
    });
    form->CreateBitBtn->click();
    SqlStatement::ClearFaults();
    // One box: what failed, and the database's reason under it.
    ASSERT_EQ(Responder().Shown().size(), 1u);
    const std::string said = Responder().Shown()[0].text;
    EXPECT_EQ(said.substr(0, 41), "The elasticity test could not be saved.\n\n") << said;
    EXPECT_GT(said.size(), 41u) << said;
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(manager->FirstElasticityTest(anna), nullptr);
}

// An elasticity test never links the tests of a person other than its own.
TEST_F(CreateElasticTest, PickingAnotherPersonClearsTheSelectedTests) {
    SelectBoth(0, 0);
    ASSERT_TRUE(form->CreateBitBtn->isEnabled());
    PickPerson(0, 1);
    EXPECT_EQ(form->Person(), bo);
    EXPECT_EQ(form->PersonNameEdit->text().toStdString(), "Bo Kranjc");
    EXPECT_EQ(form->SelectedCounterTest(), nullptr);
    EXPECT_EQ(form->SelectedSquatTest(), nullptr);
    EXPECT_FALSE(form->CreateBitBtn->isEnabled());
    EXPECT_FALSE(form->CTestLabel->isVisible());
    EXPECT_FALSE(form->STestLabel->isVisible());
    EXPECT_TRUE(form->CounterTests().empty());
    EXPECT_EQ(form->SquatTests(), std::vector<CKyvFTest*>{boSquat});

    // A second pick that is cancelled keeps the first pick's lists.
    WhenShown<TSelectPersonForm>([](TSelectPersonForm& picker) { picker.BitBtn2->click(); });
    form->SelectPersonBitBtn->click();
    EXPECT_EQ(form->Person(), bo);
    EXPECT_EQ(form->SquatTests(), std::vector<CKyvFTest*>{boSquat});
}

TEST_F(CreateElasticTest, APersonWithoutJumpTestsOffersNothingToSelect) {
    PickPerson(1, 0);
    EXPECT_EQ(form->Person(), cene);
    EXPECT_EQ(form->CounterListView->topLevelItemCount(), 0);
    form->TestsPageControl->setCurrentIndex(1);
    EXPECT_EQ(form->SquatListView->topLevelItemCount(), 0);
    EXPECT_FALSE(form->SelectCounterBitBtn->isEnabled());
    EXPECT_FALSE(form->SelectSquatBitBtn->isEnabled());
    EXPECT_FALSE(form->CreateBitBtn->isEnabled());
}

TEST_F(CreateElasticTest, Screenshot) {
    SelectBoth(1, 0);
    form->TestsPageControl->setCurrentIndex(0);
    const QImage image = form->grab().toImage();
    ASSERT_FALSE(image.isNull());
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        EXPECT_TRUE(image.save(QDir(folder).filePath("create-elasticity-window.png")));
    }
}

} // namespace
