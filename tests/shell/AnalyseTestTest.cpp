// A saved test opened through the application controller shows its analysis view in the work
// area; the screenshots of a counter movement test with two jumps.

#include "ShellFixture.h"
#include "common/FatigueJumps.h"
#include "common/SampledMovement.h"
#include "common/WhenShown.h"

#include "charting/ChartWidget.h"
#include "charting/LineSeries.h"
#include "classlib/DateTime.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvFElasticityTest.h"
#include "data/CKyvFGDATest.h"
#include "data/CKyvFTest.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/SqlStatement.h"
#include "reporting/TReportPreviewForm.h"
#include "shell/CKyvBDBBrowserCtrl.h"
#include "shell/TBaseDBBrowserForm.h"
#include "simulator/PersonModel.h"
#include "views/CAnalyzeCtrl.h"
#include "views/TAnalyzeForm.h"
#include "views/TElasticAnalyzeForm.h"
#include "views/TFatigueAnalysisForm.h"
#include "views/TGDAAnalyzeForm.h"

#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

using namespace shell_testing;
using classlib::MessageButton;

class AnalyseTestTest : public ShellTest {
protected:
    // A person with a counter movement test of two simulated jumps, saved in the database;
    // the program is started again so the test is loaded without its recordings.
    void SaveTestAndRestart() {
        Start();
        CKyvBDataManager& manager = *Controller().DataManager();
        CKyvGroup group;
        group.SetName("Sprinters 2024");
        CKyvGroup* storedGroup = manager.AddGroup(group);
        ASSERT_NE(storedGroup, nullptr);
        CKyvPerson person(storedGroup);
        person.SetLastName("Berg");
        person.SetFirstName("Anna");
        person.SetSex("F");
        person.SetHeight(172);
        person.SetWeight(75400);
        person.SetCustomID("AB-17");
        person.SetDateOfBirth(classlib::EncodeDate(1999, 4, 12));
        CKyvPerson* storedPerson = manager.AddPerson(person);
        ASSERT_NE(storedPerson, nullptr);
        const simulator::PersonModel model(75);
        CKyvFTest test(storedPerson);
        test.SetType(TestKind::CounterMovement);
        test.SetTypeName("Counter Movement");
        test.SetName("CM morning");
        test.SetSupervisor("Coach Lind");
        test.SetInfo("After warm-up");
        test.SetPersonWeight(736);
        test.SetSamplingRate(1200);
        for (double v : {2.35, 2.55}) {
            CKyvFTestPerformance jump;
            std::vector<float> f(6000);
            const simulator::Movement m = model.CounterMovementJump(v, v > 2.4 ? 1.35 : 1.2);
            for (int k = 0; k < 6000; ++k)
                f[size_t(k)] = float(m.Force(k / 1200.0));
            jump.SetData(f);
            test.AddPerformance(jump);
        }
        ASSERT_NE(manager.AddTest(test), nullptr);
        form.reset();
        Start();
    }

    // The saved test's person gets a fatigue test stored from a simulated hop series, a
    // recording per jump with the platform's sensor positions; the program is started again
    // and the stored fatigue test is returned, its number of jumps in jumps.
    CKyvFTest* SaveFatigueTestAndRestart(int& jumps) {
        SaveTestAndRestart();
        CKyvBDataManager& manager = *Controller().DataManager();
        CKyvPerson* person = manager.FirstGroup()->FirstPerson();
        CKyvFTest fatigue(person);
        fatigue.SetType(TestKind::Fatigue);
        fatigue.SetTypeName("Fatigue");
        fatigue.SetName("Hops");
        fatigue.SetPersonWeight(736);
        fatigue.SetSamplingRate(1200);
        fatigue.SetCoordinates({-200, -150, 200, -150, 200, 150, -200, 150});
        simulator::PersonModel::HopSeries series;
        series.duration = 6;
        const simulator::Movement m = simulator::PersonModel(75).Hops(series, 1.0);
        // The store's split: each recording from one landing up to the next.
        jumps = 0;
        for (const std::vector<float>& samples :
             testing_support::SplitAtLandings(testing_support::Sample(m, 8 * 1200))) {
            CKyvFTestPerformance jump;
            jump.SetData(samples);
            jump.SetExecuteNumber(jumps++);
            fatigue.AddPerformance(jump);
        }
        EXPECT_GE(jumps, 8);
        if (!manager.AddTest(fatigue))
            return nullptr;
        form.reset();
        Start();
        CKyvPerson* reloaded = Controller().DataManager()->FirstGroup()->FirstPerson();
        CKyvFTest* stored = nullptr;
        for (CKyvFTest* t = Controller().DataManager()->FirstTest(reloaded); t;
             t = Controller().DataManager()->NextTest())
            if (t->Kind() == TestKind::Fatigue)
                stored = t;
        return stored;
    }

    CKyvFTest* StoredTest() {
        CKyvBDataManager& manager = *Controller().DataManager();
        CKyvGroup* group = manager.FirstGroup();
        CKyvPerson* person = group ? group->FirstPerson() : nullptr;
        return person ? manager.FirstTest(person) : nullptr;
    }
};

TEST_F(AnalyseTestTest, ASavedTestOpensItsAnalysisViewInTheBrowsersLowerPanel) {
    SaveTestAndRestart();
    CKyvFTest* stored = StoredTest();
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(stored->Performances().empty()); // loaded without its recordings
    Controller().AnalyseTest(stored);
    auto* ctrl = dynamic_cast<views::CAnalyzeCtrl*>(Controller().LowerController());
    ASSERT_NE(ctrl, nullptr);
    views::TAnalyzeForm* view = ctrl->JumpView();
    ASSERT_NE(view, nullptr);
    QWidget* lowerPanel = Controller().Browser()->Form()->LowerPanel();
    EXPECT_EQ(view->parentWidget(), lowerPanel);
    EXPECT_TRUE(view->isVisibleTo(form.get()));
    EXPECT_EQ(view->JumpComboBox->count(), 2);
    EXPECT_EQ(view->Tables().Data(0, 2), "Jump 2");
    EXPECT_NE(view->Tables().Data(1, 1), "NA");
    // The stored record is left as it was; the view analyses a copy.
    EXPECT_TRUE(stored->Performances().empty());
    EXPECT_NE(ctrl->JumpTest(), stored);

    // Opening it again replaces the view and its controller.
    Controller().AnalyseTest(stored);
    EXPECT_NE(Controller().LowerController(), nullptr);
    EXPECT_EQ(lowerPanel->findChildren<views::TAnalyzeForm*>().size(), 1);
}

// A reload replaces the records the shown view points into: the view goes first and its test
// comes back when it is still there; one removed by another program stays closed.
TEST_F(AnalyseTestTest, AReloadReopensTheShownTestOrClosesItsView) {
    for (const bool removedElsewhere : {false, true}) {
        SCOPED_TRACE(removedElsewhere ? "removed elsewhere" : "still there");
        form.reset();
        WriteFile(Settings::Instance().GetOptionalPath(), ""); // a new, empty database
        SaveTestAndRestart();
        const int id = StoredTest()->ID();
        Controller().AnalyseTest(StoredTest());
        ASSERT_NE(Controller().LowerController(), nullptr);
        if (removedElsewhere) {
            sqlite3* other = nullptr;
            sqlite3_open(Settings::Instance().GetOptionalPath().c_str(), &other);
            EXPECT_EQ(sqlite3_exec(other, "DELETE FROM ForceTests", nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(other);
        }
        Controller().Browser()->Form()->RefreshSpeedButtonClick();
        auto* ctrl = dynamic_cast<views::CAnalyzeCtrl*>(Controller().LowerController());
        EXPECT_EQ(form->ExportDataItem->isEnabled(), !removedElsewhere);
        if (removedElsewhere) {
            EXPECT_EQ(ctrl, nullptr);
            EXPECT_TRUE(Controller()
                            .Browser()
                            ->Form()
                            ->LowerPanel()
                            ->findChildren<views::TAnalyzeForm*>()
                            .isEmpty());
            continue;
        }
        ASSERT_NE(ctrl, nullptr);
        ASSERT_NE(ctrl->JumpTest(), nullptr);
        EXPECT_EQ(ctrl->JumpTest()->ID(), id);
        // The reopened view exports from the records loaded now.
        const std::string file = (dataHome.Path() / "results.txt").string();
        views::CBaseWithFormCtrl::SetFileChooser(
            [&](const std::string&, const std::vector<std::string>&) {
                return std::optional<views::CBaseWithFormCtrl::FileChoice>({file, 1});
            });
        Responder().Answer(MessageButton::Ok);
        form->ExportDataToolButton->click();
        views::CBaseWithFormCtrl::SetFileChooser({});
        EXPECT_NE(ReadFile(file).find("Berg"), std::string::npos);
    }
}

// A reload refused once the view had gone (the groups could not be read after the check found
// the file free) keeps every record, so the view comes back on the very test, and the tree
// keeps what it showed.
TEST_F(AnalyseTestTest, ARefusedReloadBringsBackTheShownTestAndKeepsTheTree) {
    SaveTestAndRestart();
    CKyvFTest* stored = StoredTest();
    ASSERT_NE(stored, nullptr);
    const int id = stored->ID();
    Controller().AnalyseTest(stored);
    ASSERT_NE(Controller().LowerController(), nullptr);
    TBaseDBBrowserForm& browser = *Controller().Browser()->Form();
    SqlStatement::InjectFault(SqlStatement::Fault::Step, "Select * FROM GROUPS");
    Responder().Answer(MessageButton::Ok); // the read's own error
    Responder().Answer(MessageButton::Ok); // the database is busy
    browser.RefreshSpeedButtonClick();
    SqlStatement::ClearFaults();
    ASSERT_EQ(Responder().Shown().size(), 2u);
    EXPECT_NE(Responder().Shown()[1].text.find("busy"), std::string::npos);
    EXPECT_EQ(StoredTest(), stored);
    ASSERT_EQ(browser.RootNode()->children.size(), 1u);
    EXPECT_EQ(browser.RootNode()->children[0]->data.Caption, "Sprinters 2024");
    auto* ctrl = dynamic_cast<views::CAnalyzeCtrl*>(Controller().LowerController());
    ASSERT_NE(ctrl, nullptr);
    ASSERT_NE(ctrl->JumpTest(), nullptr);
    EXPECT_EQ(ctrl->JumpTest()->ID(), id);
    EXPECT_TRUE(form->ExportDataItem->isEnabled());
}

// Export Data of the shown analysis: the view's export dialog, then its text in the file.
TEST_F(AnalyseTestTest, ExportDataWritesTheShownAnalysisIntoTheChosenFile) {
    SaveTestAndRestart();
    EXPECT_FALSE(form->ExportDataItem->isEnabled());
    Controller().AnalyseTest(StoredTest());
    ASSERT_TRUE(form->ExportDataItem->isEnabled());
    ASSERT_TRUE(form->ExportDataToolButton->isEnabled());
    const std::string file = (dataHome.Path() / "results.txt").string();
    views::CBaseWithFormCtrl::SetFileChooser(
        [&](const std::string&, const std::vector<std::string>&) {
            return std::optional<views::CBaseWithFormCtrl::FileChoice>({file, 1});
        });
    Responder().Answer(MessageButton::Ok); // the export's message of success
    form->ExportDataToolButton->click();
    views::CBaseWithFormCtrl::SetFileChooser({});
    const std::string text = ReadFile(file);
    EXPECT_NE(text.find("Jump 2"), std::string::npos) << text.substr(0, 200);
    EXPECT_NE(text.find("\r\n"), std::string::npos);
}

// Print Preview of the shown analysis: its report in the modal preview window, closed again.
TEST_F(AnalyseTestTest, PrintPreviewShowsTheReportOfTheShownAnalysis) {
    SaveTestAndRestart();
    EXPECT_FALSE(form->PrintPreviewItem->isEnabled());
    EXPECT_TRUE(form->Printersetup1->isEnabled());
    Controller().AnalyseTest(StoredTest());
    ASSERT_TRUE(form->PrintPreviewItem->isEnabled());
    EXPECT_TRUE(form->PrintItem->isEnabled());
    EXPECT_TRUE(form->PrintToolButton->isEnabled());
    std::string status;
    testing_support::WhenShown<reporting::TReportPreviewForm>([&](auto& shown) {
        auto* preview = &shown;
        for (int i = 0; i < 500 && preview->QRPreview->PageCount() < 1; ++i)
            QTest::qWait(10);
        status = preview->StatusPanel0->text().toStdString();
        preview->ToolButton11->click();
    });
    form->PrintPreviewItem->trigger();
    EXPECT_EQ(status, "Page 1 of 1");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The view is still shown.
    auto* ctrl = dynamic_cast<views::CAnalyzeCtrl*>(Controller().LowerController());
    ASSERT_NE(ctrl, nullptr);
    EXPECT_TRUE(ctrl->JumpView()->isVisibleTo(form.get()));
}

TEST_F(AnalyseTestTest, KindsWithoutAViewOpenNothing) {
    SaveTestAndRestart();
    CKyvFTest* stored = StoredTest();
    ASSERT_NE(stored, nullptr);
    Controller().AnalyseTest(nullptr);
    CKyvFTest other(*stored);
    other.SetType(TestKindOf(11));
    Controller().AnalyseTest(&other);
    EXPECT_EQ(Controller().LowerController(), nullptr);
}

void Save(const QImage& image, const char* name) {
    ASSERT_FALSE(image.isNull());
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        EXPECT_TRUE(image.save(QDir(folder).filePath(name)));
    }
}

TEST_F(AnalyseTestTest, Screenshots) {
    SaveTestAndRestart();
    Controller().AnalyseTest(StoredTest());
    auto* ctrl = dynamic_cast<views::CAnalyzeCtrl*>(Controller().LowerController());
    ASSERT_NE(ctrl, nullptr);
    views::TAnalyzeForm* view = ctrl->JumpView();
    ASSERT_NE(view, nullptr);
    form->resize(1280, 860);
    form->show();
    view->TestChart->Refresh();
    Save(form->grab().toImage(), "analysis-view.png");

    view->VelocityCheckBox->setChecked(true);
    view->VerticalDCheckBox->setChecked(true);
    view->JumpComboBox->setCurrentIndex(1);
    view->T->setCurrentWidget(view->ForceRecrutementTabSheet);
    view->TestChart->Refresh();
    Save(view->grab().toImage(), "analysis-view-curves.png");
}

} // namespace

// Print Preview from the main window's menu: the report of the shown view in the modal preview,
// closed again; its page status.
static std::string PreviewFromTheMenu(TMainForm& form) {
    std::string status;
    testing_support::WhenShown<reporting::TReportPreviewForm>(
        [&](reporting::TReportPreviewForm& preview) {
            for (int i = 0; i < 500 && preview.QRPreview->PageCount() < 1; ++i)
                QTest::qWait(10);
            status = preview.StatusPanel0->text().toStdString();
            preview.ToolButton11->click();
        });
    form.PrintPreviewItem->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    return status;
}

// A saved sum acquisition opens its view in the lower panel with its recording loaded; Export
// Data and Print are offered, and its report previews.
TEST_F(AnalyseTestTest, ASavedAcquisitionOpensItsViewInTheLowerPanel) {
    SaveTestAndRestart();
    CKyvBDataManager& manager = *Controller().DataManager();
    CKyvPerson* person = manager.FirstGroup()->FirstPerson();
    ASSERT_NE(person, nullptr);
    CKyvFGDATest acquisition(person);
    acquisition.SetType(TestKind::GDASum);
    acquisition.SetTypeName("General Data Aquisition");
    acquisition.SetName("Balance");
    acquisition.SetSamplingRate(100);
    CKyvFTestPerformance sum(&acquisition);
    sum.SetData({500, 981, 20});
    acquisition.AddPerformance(sum);
    ASSERT_NE(manager.AddGDATest(acquisition), nullptr);
    form.reset();
    Start();
    CKyvPerson* reloaded = Controller().DataManager()->FirstGroup()->FirstPerson();
    CKyvFGDATest* stored = Controller().DataManager()->FirstGDATest(reloaded);
    ASSERT_NE(stored, nullptr);
    Controller().AnalyseTest(stored);
    auto* ctrl = dynamic_cast<views::CAnalyzeCtrl*>(Controller().LowerController());
    ASSERT_NE(ctrl, nullptr);
    views::TGDAAnalyzeForm* view = ctrl->GDAView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parentWidget(), Controller().Browser()->Form()->LowerPanel());
    EXPECT_EQ(view->Series(4)->Count(), 3);
    EXPECT_EQ(view->MaxNEdit->text().toStdString(), "981.00");
    EXPECT_NE(ctrl->GDATest(), stored);
    ASSERT_TRUE(form->PrintPreviewItem->isEnabled());
    EXPECT_EQ(PreviewFromTheMenu(*form), "Page 1 of 1");
}

// A saved elasticity test made of the saved counter movement test and a squat test opens its
// view with copies of both parts and their recordings.
TEST_F(AnalyseTestTest, ASavedElasticityTestOpensItsViewInTheLowerPanel) {
    SaveTestAndRestart();
    CKyvBDataManager& manager = *Controller().DataManager();
    CKyvPerson* person = manager.FirstGroup()->FirstPerson();
    CKyvFTest* counter = StoredTest();
    ASSERT_NE(counter, nullptr);
    ASSERT_TRUE(manager.LoadTestPerformances(*counter));
    CKyvFTest squat(*counter);
    squat.SetType(TestKind::Squat);
    squat.SetTypeName("Squat");
    squat.SetName("SJ morning");
    CKyvFTest* storedSquat = manager.AddTest(squat);
    ASSERT_NE(storedSquat, nullptr);
    CKyvFElasticityTest elasticity(person);
    elasticity.SetType(TestKind::Elasticity);
    elasticity.SetName("Spring test");
    elasticity.SetCounterTest(counter);
    elasticity.SetSquatTest(storedSquat);
    ASSERT_NE(manager.AddElasticityTest(elasticity, false), nullptr);
    form.reset();
    Start();
    CKyvPerson* reloaded = Controller().DataManager()->FirstGroup()->FirstPerson();
    CKyvFElasticityTest* stored = Controller().DataManager()->FirstElasticityTest(reloaded);
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(stored->CounterTest(), nullptr);
    Controller().AnalyseTest(stored);
    auto* ctrl = dynamic_cast<views::CAnalyzeCtrl*>(Controller().LowerController());
    ASSERT_NE(ctrl, nullptr);
    ASSERT_NE(ctrl->ElasticView(), nullptr);
    EXPECT_EQ(ctrl->ElasticView()->parentWidget(), Controller().Browser()->Form()->LowerPanel());
    EXPECT_EQ(ctrl->CounterAnalyses().size(), 2u);
    EXPECT_EQ(ctrl->SquatAnalyses().size(), 2u);
    EXPECT_EQ(ctrl->ElasticView()->Label29->text().toStdString(), "Spring test");
    EXPECT_NE(ctrl->ElasticityTest()->CounterTest(), stored->CounterTest());
    ASSERT_TRUE(form->PrintPreviewItem->isEnabled());
    EXPECT_EQ(PreviewFromTheMenu(*form), "Page 1 of 1");
}

// A stored fatigue test opens its view in the lower panel with its recordings loaded; Export Data
// and Print are offered.
TEST_F(AnalyseTestTest, ASavedFatigueTestOpensItsViewInTheLowerPanel) {
    int jumps = 0;
    CKyvFTest* stored = SaveFatigueTestAndRestart(jumps);
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(stored->Performances().empty());
    Controller().AnalyseTest(stored);
    auto* ctrl = dynamic_cast<views::CAnalyzeCtrl*>(Controller().LowerController());
    ASSERT_NE(ctrl, nullptr);
    views::TFatigueAnalysisForm* view = ctrl->FatigueView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parentWidget(), Controller().Browser()->Form()->LowerPanel());
    EXPECT_EQ(int(ctrl->Analyses().size()), jumps);
    EXPECT_EQ(view->JumpCountLabel->text().toStdString(), std::to_string(jumps));
    EXPECT_EQ(view->SensorCircles().size(), 4u);
    EXPECT_GE(view->SummaryStringGrid->rowCount(), 2);
    EXPECT_NE(ctrl->JumpTest(), stored);
    EXPECT_TRUE(form->PrintPreviewItem->isEnabled());
}

// On a screen of 1366 by 768 the main window with a fatigue test's view in its lower panel keeps
// its size: the view fits the lower panel, below the tool bars, whose buttons keep their room.
TEST_F(AnalyseTestTest, TheFatigueViewFitsTheMainWindowOnASmallScreen) {
    int jumps = 0;
    CKyvFTest* stored = SaveFatigueTestAndRestart(jumps);
    ASSERT_NE(stored, nullptr);
    form->resize(1366, 768);
    form->show();
    Controller().AnalyseTest(stored);
    auto* ctrl = dynamic_cast<views::CAnalyzeCtrl*>(Controller().LowerController());
    ASSERT_NE(ctrl, nullptr);
    views::TFatigueAnalysisForm* view = ctrl->FatigueView();
    ASSERT_NE(view, nullptr);
    QWidget* panel = Controller().Browser()->Form()->LowerPanel();
    // The screen's pixels at scale 1, and at scale 1.5 (QT_SCALE_FACTOR), as the window sees
    // them.
    for (const QSize screen : {QSize(1366, 768), QSize(911, 512)}) {
        form->resize(screen);
        QApplication::processEvents();
        EXPECT_EQ(form->size(), screen);
        EXPECT_LE(form->minimumSizeHint().width(), screen.width());
        EXPECT_LE(form->minimumSizeHint().height(), screen.height());
        for (QWidget* page : {view->DataTabSheet, view->SummaryTabSheet}) {
            view->PageControl->setCurrentWidget(page);
            QApplication::processEvents();
            const std::string where =
                std::to_string(screen.width()) + " " + page->objectName().toStdString();
            EXPECT_LE(view->minimumSizeHint().width(), panel->width()) << where;
            EXPECT_LE(view->minimumSizeHint().height(), panel->height()) << where;
            // The view's controls keep their least room.
            for (QWidget* control : view->findChildren<QGroupBox*>()) {
                if (control->isVisible()) {
                    EXPECT_GE(control->height(), control->minimumSizeHint().height()) << where;
                }
            }
            const QRect viewArea(view->mapTo(form.get(), QPoint(0, 0)), view->size());
            for (QToolBar* bar : {form->MenuToolBar, form->ButtonsToolBar}) {
                const QRect barArea(bar->mapTo(form.get(), QPoint(0, 0)), bar->size());
                EXPECT_FALSE(barArea.intersects(viewArea)) << where;
                for (QToolButton* button : bar->findChildren<QToolButton*>()) {
                    if (!button->isVisible() || button->text().isEmpty())
                        continue;
                    EXPECT_GE(button->width(), button->sizeHint().width())
                        << where << button->text().toStdString();
                    EXPECT_GE(button->height(), button->sizeHint().height())
                        << where << button->text().toStdString();
                }
            }
        }
    }
}
