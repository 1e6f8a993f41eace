// The jump-test view on simulated jumps: construction, curves, axes modes, flags, shifts, the
// selected jump, the readout; and the controller that owns it.

#include "ViewTestSupport.h"
#include "common/ColumnsFit.h"

#include "analysis/Analysis.h"
#include "charting/ChartWidget.h"
#include "charting/LineSeries.h"
#include "classlib/NumberText.h"
#include "common/ScriptedResponder.h"
#include "views/CAnalyzeCtrl.h"
#include "views/JumpExportText.h"
#include "views/StoredJumpAnalysis.h"
#include "views/TAnalyzeForm.h"

#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using namespace views;
using namespace views_testing;
using charting::Series;
using testing_support::Responder;

class AnalyzeFormTest : public ViewFixture {
protected:
    void Open(std::unique_ptr<CKyvFTest> test) {
        ctrl = std::make_unique<CAnalyzeCtrl>(std::move(test));
        ASSERT_TRUE(ctrl->Ok);
        view = ctrl->JumpView();
    }
    Analysis& Jump(int i) { return *ctrl->Analyses()[size_t(i)]; }
    std::string Cell(QTableWidget* grid, int row, int column) {
        auto* item = grid->item(row, column);
        return item ? item->text().toStdString() : std::string();
    }

    std::unique_ptr<CAnalyzeCtrl> ctrl;
    TAnalyzeForm* view = nullptr;
};

TEST_F(AnalyzeFormTest, ConstructionFillsHeaderTablesAndFlagsOfTheFirstJump) {
    Open(CounterMovementTest({2.3, 2.6}));
    EXPECT_EQ(view->Label29->text(), "CM morning");
    EXPECT_EQ(view->PersonTestedLabel->text(), "Anna Berg");
    EXPECT_EQ(view->WeightInTheTestLabel->text(), "75.03 kg");
    EXPECT_TRUE(view->DropLabel->isHidden());
    EXPECT_EQ(view->ReportTitle(), "Counter Movement Jump Test Report");
    ASSERT_EQ(view->JumpComboBox->count(), 2);
    EXPECT_EQ(view->JumpComboBox->itemText(1), "Jump 2");
    EXPECT_EQ(view->ShowItem->actions().size(), 2);
    EXPECT_EQ(view->SelectedAnalysis(), &Jump(0));
    EXPECT_EQ(Jump(1).JumpIndex, 1);
    // The grids show the tables, the average row in blue.
    ASSERT_EQ(view->DataStringGrid->rowCount(), 3);
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 16; ++c)
            EXPECT_EQ(Cell(view->DataStringGrid, row, c), view->Tables().Data(c, row));
    EXPECT_EQ(Cell(view->RecruitmentStringGrid, 2, 7), view->Tables().Recruitment(7, 2));
    EXPECT_EQ(view->DataStringGrid->item(0, 1)->foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(view->DataStringGrid->item(1, 1)->foreground().color(), QColor(Qt::black));
    EXPECT_EQ(view->MaxFRLabel->text(), "Max (15ms)");
    // The flag fields hold the first jump's automatic flags in whole ms.
    const TestResults& r = Jump(0).Results();
    EXPECT_EQ(view->Start1CSpinEdit->value(), r.AutoStartFlag * 1000 / Rate);
    EXPECT_EQ(view->End1CSpinEdit->value(), r.AutoEndFlag * 1000 / Rate);
    EXPECT_EQ(view->JHEdit->text().toStdString(), Fixed(r.HeightByTakeoffVelocity, 2));
    EXPECT_NE(view->ForceToNJump1SpinEdit->value(), 0);
    EXPECT_EQ(view->ForceToNJump1SpinEdit->value(), int(r.MaxForce));
}

TEST_F(AnalyzeFormTest, DropTestHidesTheRecruitmentPageAndTheCurveChoice) {
    Open(DropTest({2.2, 2.0}));
    EXPECT_EQ(view->T->indexOf(view->ForceRecrutementTabSheet), -1);
    EXPECT_FALSE(view->VelocityCheckBox->isEnabled());
    EXPECT_FALSE(view->LeftAxisBox->isEnabled());
    EXPECT_FALSE(view->Axid1->isEnabled());
    EXPECT_FALSE(view->DropLabel->isHidden());
    EXPECT_EQ(view->DropHeightLabel->text(), "400");
    EXPECT_TRUE(view->DataStringGrid->isColumnHidden(14));
    EXPECT_EQ(view->DataStringGrid->horizontalHeaderItem(13)->text(),
              "Reactive Strength Index (RSI) (mm/ms)");
}

TEST_F(AnalyzeFormTest, CurvesOfEveryJumpWithTheSelectedOneStrongAndShaded) {
    Open(CounterMovementTest({2.3, 2.6}));
    const charting::LineSeries* force = view->CurveSeries(0, ForceCurve);
    ASSERT_EQ(force->Count(), Samples);
    EXPECT_DOUBLE_EQ(force->Points()[1200].x, 1000);
    EXPECT_DOUBLE_EQ(force->Points()[1200].y, Jump(0).Performance()->Data()[1200]);
    EXPECT_EQ(force->Points()[0].colour, QColor(Qt::red));
    EXPECT_EQ(view->CurveSeries(1, ForceCurve)->Points()[0].colour, QColor(255, 168, 168));
    // Velocity and displacement are unticked at first: empty.
    EXPECT_EQ(view->CurveSeries(0, VelocityCurve)->Count(), 0);
    // The area between the flags, down to the curve's value at the window's last sample.
    const int s = view->Start1CSpinEdit->value() * Rate / 1000;
    const int e = view->End1CSpinEdit->value() * Rate / 1000;
    ASSERT_EQ(view->AreaSeries()->Count(), e - s + 1);
    EXPECT_DOUBLE_EQ(view->AreaSeries()->BaseLine(), Jump(0).Performance()->Data()[size_t(e)]);
    ASSERT_EQ(view->FlagSeries()->Count(), 2);
    EXPECT_DOUBLE_EQ(view->FlagSeries()->Points()[0].x, view->Start1CSpinEdit->value());
    EXPECT_DOUBLE_EQ(view->FlagSeries()->Points()[1].x, view->End1CSpinEdit->value());
    // The selected jump's curves are drawn last.
    const auto& all = view->TestChart->Model().AllSeries();
    EXPECT_EQ(all.back().get(), force);
}

TEST_F(AnalyzeFormTest, UntickingEveryCurveTicksVududAgain) {
    Open(CounterMovementTest({2.3}));
    view->ForceCheckBox->setChecked(false);
    EXPECT_TRUE(view->ForceCheckBox->isChecked());
    EXPECT_TRUE(view->Force1->isChecked());
    EXPECT_EQ(view->LeftAxisMode(), ForceCurve);
    EXPECT_EQ(view->CurveSeries(0, ForceCurve)->Count(), Samples);
}

TEST_F(AnalyzeFormTest, TheLeftAxisStaysOnATickedQuantity) {
    Open(CounterMovementTest({2.3}));
    view->LeftAxisRadioGroup->button(VelocityCurve)->setChecked(true);
    EXPECT_EQ(view->LeftAxisMode(), ForceCurve);
    EXPECT_EQ(view->LeftAxisRadioGroup->checkedId(), ForceCurve);

    view->VelocityCheckBox->setChecked(true);
    view->LeftAxisRadioGroup->button(VelocityCurve)->setChecked(true);
    EXPECT_EQ(view->LeftAxisMode(), VelocityCurve);
    EXPECT_EQ(view->TestChart->Model().LeftAxis().Title(), "Velocity (m/s)");
    EXPECT_TRUE(view->Velocity2->isChecked());
    // Force is scaled to the velocity axis; velocity is drawn in m/s.
    const TestResults& r = Jump(0).Results();
    const CurveScale scale = ScaleFor(VelocityCurve, NoRightAxis, ForceCurve, true, r);
    EXPECT_FLOAT_EQ(float(view->CurveSeries(0, ForceCurve)->Points()[10].y),
                    float(Jump(0).Performance()->Data()[10] * scale.factor + scale.offset));
    const double mass = r.BodyWeight * KgPerNewton;
    EXPECT_DOUBLE_EQ(view->CurveSeries(0, VelocityCurve)->Points()[2000].y,
                     r.ImpulseCurve[2000] / mass);
    // Unticking velocity moves the left axis back to force.
    view->VelocityCheckBox->setChecked(false);
    EXPECT_EQ(view->LeftAxisMode(), ForceCurve);
}

TEST_F(AnalyzeFormTest, TheRightAxisCarriesItsQuantityUnscaled) {
    Open(CounterMovementTest({2.3, 2.5}));
    view->VerticalDCheckBox->setChecked(true);
    view->RightAxisRadioGroup->button(DisplacementCurve)->setChecked(true);
    const auto& chart = view->TestChart->Model();
    EXPECT_TRUE(chart.RightAxis().Visible());
    EXPECT_EQ(chart.RightAxis().Title(), "Vertical Displacement (cm)");
    EXPECT_TRUE(view->VerticalDisplacement3->isChecked());
    EXPECT_FALSE(view->None1->isChecked());
    for (int jump = 0; jump < 2; ++jump) {
        const charting::LineSeries* d = view->CurveSeries(jump, DisplacementCurve);
        EXPECT_EQ(d->GetValueAxis(), Series::ValueAxis::Right);
        EXPECT_DOUBLE_EQ(d->Points()[3000].y, Jump(jump).Results().DisplacementCurve[3000] * 100);
        EXPECT_EQ(view->CurveSeries(jump, ForceCurve)->GetValueAxis(), Series::ValueAxis::Left);
    }
    view->RightAxisRadioGroup->button(NoRightAxis)->setChecked(true);
    EXPECT_FALSE(chart.RightAxis().Visible());
}

TEST_F(AnalyzeFormTest, AlignLinesThenResetLines) {
    Open(CounterMovementTest({2.3, 2.5}));
    view->AlignButton->click();
    for (int jump = 0; jump < 2; ++jump) {
        const TestResults& r = Jump(jump).Results();
        EXPECT_EQ(Jump(jump).SyncOffset(), -int(double(r.AutoStartFlag) / Rate * 1000));
        EXPECT_NEAR(view->CurveSeries(jump, ForceCurve)->Points()[size_t(r.AutoStartFlag)].x, 0, 1);
    }
    EXPECT_EQ(view->Jump1SyncCSpinEdit->value(), Jump(0).SyncOffset());
    EXPECT_NEAR(view->FlagSeries()->Points()[0].x, 0, 1); // the flags follow the shift
    view->UnArrangeButton->click();
    for (int jump = 0; jump < 2; ++jump)
        EXPECT_EQ(Jump(jump).SyncOffset(), 0);
    EXPECT_EQ(view->Jump1SyncCSpinEdit->value(), 0);
    EXPECT_DOUBLE_EQ(view->CurveSeries(0, ForceCurve)->Points()[0].x, 0);
}

TEST_F(AnalyzeFormTest, TheSyncFieldShiftsTheSelectedJump) {
    Open(CounterMovementTest({2.3, 2.5}));
    view->Jump1SyncCSpinEdit->setValue(-250);
    EXPECT_EQ(Jump(0).SyncOffset(), -250);
    EXPECT_DOUBLE_EQ(view->CurveSeries(0, ForceCurve)->Points()[0].x, -250);
    EXPECT_DOUBLE_EQ(view->CurveSeries(1, ForceCurve)->Points()[0].x, 0);
}

TEST_F(AnalyzeFormTest, WithFlagsHiddenMovingAFlagChangesNoResult) {
    Open(CounterMovementTest({2.3, 2.5}));
    view->ShowJump1FlagsCheckBox->setChecked(false);
    EXPECT_EQ(view->FlagSeries()->Count(), 0);
    EXPECT_EQ(view->AreaSeries()->Count(), 0);
    const int startFlag = Jump(0).Results().StartFlag;
    const std::string row = view->Tables().Data(1, 1);
    view->Start1CSpinEdit->setValue(view->Start1CSpinEdit->value() + 300);
    EXPECT_EQ(Jump(0).Results().StartFlag, startFlag);
    EXPECT_EQ(view->Tables().Data(1, 1), row);
    EXPECT_EQ(view->JHEdit->text().toStdString(), row);
}

TEST_F(AnalyzeFormTest, MovingTheStartFlagRecomputesTheSelectedRowAndTheAverages) {
    Open(CounterMovementTest({2.3, 2.5}));
    const std::string before = view->Tables().Data(1, 1);
    const std::string average = view->Tables().Data(1, 0);
    const std::string other = view->Tables().Data(1, 2);
    // A start flag well inside the push-off misses part of the impulse.
    const int takeoffMs = Jump(0).Results().AutoEndFlag * 1000 / Rate;
    view->Start1CSpinEdit->setValue(takeoffMs - 100);
    EXPECT_EQ(Jump(0).Results().StartFlag, MsToSample(takeoffMs - 100, Rate));
    EXPECT_NE(view->Tables().Data(1, 1), before);
    EXPECT_EQ(view->Tables().Data(1, 2), other);
    EXPECT_NE(view->Tables().Data(1, 0), average);
    EXPECT_EQ(Cell(view->DataStringGrid, 1, 1), view->Tables().Data(1, 1));
    EXPECT_EQ(view->JHEdit->text().toStdString(), view->Tables().Data(1, 1));
    view->ResetFlagsBitBtn->click();
    EXPECT_EQ(Jump(0).Results().StartFlag, Jump(0).Results().AutoStartFlag);
    EXPECT_EQ(view->Tables().Data(1, 1), before);
}

// Flags typed onto each other, one millisecond apart or crossed: the view stays, the flags stay
// where they were put, the values that need a longer window read NA and the rest of the row
// (the flight, the contraction time) keeps its numbers; the averages take the other jumps.
TEST_F(AnalyzeFormTest, FlagsOnOneSampleReadNAAndTheRestOfTheRowStays) {
    Open(CounterMovementTest({2.3, 2.5}));
    const std::string flight = view->Tables().Data(9, 1);
    const std::string contraction = view->Tables().Data(12, 1);
    const int startMs = view->Start1CSpinEdit->value();
    for (int endMs : {startMs, startMs + 1, startMs - 50}) {
        ASSERT_NO_THROW(view->End1CSpinEdit->setValue(endMs)) << endMs;
        EXPECT_EQ(view->End1CSpinEdit->value(), endMs);
        EXPECT_EQ(view->Start1CSpinEdit->value(), startMs);
        const TestResults& r = Jump(0).Results();
        EXPECT_EQ(r.EndFlag, MsToSample(endMs, Rate));
        EXPECT_EQ(view->Tables().Data(9, 1), flight);
        EXPECT_EQ(view->Tables().Data(12, 1), contraction);
        // One millisecond may still hold a step of the integration at this rate.
        if (r.EndFlag - r.StartFlag >= 2)
            continue;
        for (int c : {1, 3, 4, 5, 6, 7, 10, 11})
            EXPECT_EQ(view->Tables().Data(c, 1), "NA") << endMs << ", " << c;
        EXPECT_EQ(view->Tables().Data(1, 0), view->Tables().Data(1, 2)); // the other jump
        EXPECT_EQ(view->JHEdit->text().toStdString(), "NA");
        EXPECT_EQ(Cell(view->DataStringGrid, 1, 1), "NA");
    }
    EXPECT_TRUE(Responder().Shown().empty());
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        view->End1CSpinEdit->setValue(startMs);
        view->resize(1280, 760);
        QApplication::processEvents();
        QDir().mkpath(folder);
        view->grab().toImage().save(QString(folder) + "/analysis-view-flags-on-one-sample.png");
    }
    view->ResetFlagsBitBtn->click();
    EXPECT_NE(view->Tables().Data(1, 1), "NA");
}

// A moved flag changes the jump's force extremes; the row's refill sets the N range fields to
// them, so the range and its readouts are the ones of the flags shown.
TEST_F(AnalyzeFormTest, MovingAFlagSetsTheVududRangeFieldsToTheNewExtremes) {
    Open(CounterMovementTest({2.3, 2.5}));
    const TestResults& r = Jump(0).Results();
    const int peakBefore = view->ForceToNJump1SpinEdit->value();
    ASSERT_EQ(peakBefore, int(std::trunc(r.MaxForce)));
    // An end flag well before take-off leaves the push-off's peak outside the window.
    const int peakMs = r.MaxForceIndex * 1000 / Rate;
    view->End1CSpinEdit->setValue(peakMs - 150);
    ASSERT_NE(int(std::trunc(r.MaxForce)), peakBefore);
    EXPECT_EQ(view->ForceFromNJump1SpinEdit->value(), int(std::trunc(r.MinForce)));
    EXPECT_EQ(view->ForceToNJump1SpinEdit->value(), int(std::trunc(r.MaxForce)));
    EXPECT_EQ(view->Jump1RecrutTimeNEdit->text().toStdString(),
              classlib::IntToStr(Jump(0).GetTimeBetweenForces(int(std::trunc(r.MinForce)),
                                                              int(std::trunc(r.MaxForce)))));
    view->ResetFlagsBitBtn->click();
    EXPECT_EQ(view->ForceToNJump1SpinEdit->value(), peakBefore);
}

// The flag fields hold whole milliseconds, the flags samples: a flag on sample 1454 reads
// 1211 ms, which is sample 1453. Opening the view and choosing a jump fill the fields and move
// no flag: every row, the averages and the export stay those of fresh analyses of the
// recordings, as the comparison and the export of a person's tests make them. A flag the user
// moves moves alone.
TEST_F(AnalyzeFormTest, FillingTheFlagFieldsMovesNoFlag) {
    for (TestKind kind : {TestKind::CounterMovement, TestKind::Squat, TestKind::Drop}) {
        SCOPED_TRACE(Code(kind));
        std::vector<std::vector<float>> jumps;
        for (double v : {2.31, 2.47, 2.38})
            jumps.push_back(Sample(kind == TestKind::Drop    ? model.DropJump(0.4, v, 0.25, 1.5)
                                   : kind == TestKind::Squat ? model.SquatJump(v, 1.2)
                                                             : model.CounterMovementJump(v, 1.2)));
        Open(MakeTest(kind, jumps, kind == TestKind::Drop ? 400 : 0));
        const int count = int(jumps.size());
        // The same recordings analysed afresh, into tables of their own.
        CKyvFTest& test = *ctrl->JumpTest();
        std::vector<std::unique_ptr<Analysis>> fresh;
        JumpResultTables expected(kind, count);
        for (CKyvFTestPerformance* p = test.FirstPerformance(); p; p = test.NextPerformance()) {
            fresh.push_back(AnalyseStoredJump(test, p));
            expected.FillJumpRow(*fresh.back(), int(fresh.size()) - 1,
                                 person.FlightContractionBaseline(), 15);
        }
        ASSERT_EQ(int(fresh.size()), count);
        expected.FillAverageRows();
        bool between = false;
        for (int i = 0; i < count; ++i) {
            const TestResults& r = Jump(i).Results();
            between = between ||
                      MsToSample(SampleToMs(r.AutoStartFlag, Rate), Rate) != r.AutoStartFlag ||
                      MsToSample(SampleToMs(r.AutoEndFlag, Rate), Rate) != r.AutoEndFlag;
        }
        ASSERT_TRUE(between) << "no flag falls between two milliseconds";
        const auto expectUnmoved = [&](const std::string& when) {
            SCOPED_TRACE(when);
            for (int i = 0; i < count; ++i) {
                const TestResults& r = Jump(i).Results();
                EXPECT_EQ(r.StartFlag, r.AutoStartFlag) << i;
                EXPECT_EQ(r.EndFlag, r.AutoEndFlag) << i;
                EXPECT_EQ(r.MaxPower, fresh[size_t(i)]->Results().MaxPower) << i;
            }
            for (int row = 0; row <= count; ++row) {
                for (int c = 0; c < JumpResultTables::DataColumns; ++c)
                    EXPECT_EQ(view->Tables().Data(c, row), expected.Data(c, row))
                        << row << "," << c;
                for (int c = 0; c < JumpResultTables::RecruitmentColumns; ++c)
                    EXPECT_EQ(view->Tables().Recruitment(c, row), expected.Recruitment(c, row))
                        << row << "," << c;
            }
            for (const char* style : {"Normal", "SPSS"})
                EXPECT_EQ(view->GetExportText(style),
                          JumpExportText(style, view->Source(), expected));
        };
        expectUnmoved("opened");
        for (int i : {1, 2, 0}) {
            view->JumpComboBox->setCurrentIndex(i);
            EXPECT_EQ(view->Start1CSpinEdit->value(),
                      SampleToMs(Jump(i).Results().AutoStartFlag, Rate));
            EXPECT_EQ(view->End1CSpinEdit->value(),
                      SampleToMs(Jump(i).Results().AutoEndFlag, Rate));
        }
        expectUnmoved("each jump chosen");

        // The end flag moved by the user: the start flag stays on its sample, and the jump
        // chosen again shows where its flags are.
        const TestResults& first = Jump(0).Results();
        view->End1CSpinEdit->setValue(view->End1CSpinEdit->value() - 20);
        EXPECT_EQ(first.StartFlag, first.AutoStartFlag);
        EXPECT_EQ(first.EndFlag, MsToSample(view->End1CSpinEdit->value(), Rate));
        const int movedEnd = first.EndFlag;
        view->JumpComboBox->setCurrentIndex(1);
        view->JumpComboBox->setCurrentIndex(0);
        EXPECT_EQ(first.EndFlag, movedEnd);
        EXPECT_EQ(view->End1CSpinEdit->value(), SampleToMs(movedEnd, Rate));
        view->ResetFlagsBitBtn->click();
        expectUnmoved("flags reset");
    }
}

TEST_F(AnalyzeFormTest, SelectingAnotherJumpMovesColoursFlagsAndReadouts) {
    Open(CounterMovementTest({2.3, 2.5}));
    Jump(1).SetSyncOffset(120);
    view->JumpComboBox->setCurrentIndex(1);
    EXPECT_EQ(view->SelectedAnalysis(), &Jump(1));
    EXPECT_EQ(view->CurveSeries(1, ForceCurve)->Points()[0].colour, QColor(Qt::red));
    EXPECT_EQ(view->CurveSeries(0, ForceCurve)->Points()[0].colour, QColor(255, 168, 168));
    EXPECT_EQ(view->Jump1SyncCSpinEdit->value(), 120);
    const TestResults& r = Jump(1).Results();
    EXPECT_EQ(view->Start1CSpinEdit->value(), r.AutoStartFlag * 1000 / Rate);
    EXPECT_EQ(view->End1CSpinEdit->value(), r.AutoEndFlag * 1000 / Rate);
    EXPECT_EQ(view->JumpLabel->text(), "Jump 2");
    EXPECT_EQ(view->JHEdit->text().toStdString(), Fixed(r.HeightByTakeoffVelocity, 2));
    EXPECT_EQ(view->ForceToNJump1SpinEdit->value(), int(r.MaxForce));
    EXPECT_DOUBLE_EQ(view->FlagSeries()->Points()[0].x, view->Start1CSpinEdit->value() + 120);
    EXPECT_EQ(view->TestChart->Model().AllSeries().back().get(), view->CurveSeries(1, ForceCurve));
}

TEST_F(AnalyzeFormTest, ShowJumpItemsHideAndShowAJumpsCurves) {
    Open(CounterMovementTest({2.3, 2.5}));
    QAction* second = view->ShowItem->actions()[1];
    second->trigger();
    EXPECT_FALSE(second->isChecked());
    EXPECT_FALSE(view->CurveSeries(1, ForceCurve)->Visible());
    EXPECT_TRUE(view->CurveSeries(0, ForceCurve)->Visible());
    second->trigger();
    EXPECT_TRUE(view->CurveSeries(1, ForceCurve)->Visible());
}

TEST_F(AnalyzeFormTest, PopupAxisItemsDriveTheRadioGroups) {
    Open(CounterMovementTest({2.3}));
    view->Velocity1->trigger(); // tick velocity
    EXPECT_TRUE(view->VelocityCheckBox->isChecked());
    view->Velocity2->trigger();
    EXPECT_EQ(view->LeftAxisRadioGroup->checkedId(), VelocityCurve);
    EXPECT_FALSE(view->Force2->isChecked());
    view->Force3->trigger();
    EXPECT_EQ(view->RightAxisRadioGroup->checkedId(), ForceCurve);
    EXPECT_FALSE(view->None1->isChecked());
    view->Force3->trigger(); // already ticked: unticks, no radio change
    EXPECT_FALSE(view->Force3->isChecked());
    EXPECT_EQ(view->RightAxisRadioGroup->checkedId(), ForceCurve);
}

TEST_F(AnalyzeFormTest, TheReadoutShowsTheAxisValuesUnderTheMouse) {
    Open(CounterMovementTest({2.3}));
    view->resize(1200, 800);
    view->show();
    view->TestChart->Refresh();
    const QPoint at = view->TestChart->PositionOf(1500, 2000);
    view->ShowValuesAt(at);
    const std::string text = view->ValuesLabel->text().toStdString();
    const charting::ChartWidget::Values values = view->TestChart->ValueAt(at);
    EXPECT_EQ(text, ReadoutText(0, values.x, values.left));
    EXPECT_NEAR(values.x, 1500, 10);
    EXPECT_NEAR(values.left, 2000, 10);
    EXPECT_EQ(view->ValuesLabel->pos(), at + QPoint(15, 10));
}

class AnalyzeCtrlTest : public ViewFixture {};

TEST_F(AnalyzeCtrlTest, OwnsTheViewTheAnalysesAndTheTestCopy) {
    auto ctrl = std::make_unique<CAnalyzeCtrl>(CounterMovementTest({2.3, 2.5}));
    ASSERT_TRUE(ctrl->Ok);
    EXPECT_EQ(ctrl->GetForm(), ctrl->JumpView());
    EXPECT_EQ(ctrl->GetHeaderPanel(), ctrl->JumpView()->HeaderPanel);
    EXPECT_TRUE(ctrl->CanExport());
    // The recordings name the copy the analyses read.
    for (const auto& p : ctrl->JumpTest()->Performances())
        EXPECT_EQ(p.Test(), ctrl->JumpTest());
    std::weak_ptr<AnalysisSeries> handle = ctrl->Analyses()[0]->LineSeries1();
    EXPECT_FALSE(handle.expired());
    ctrl.reset(); // the view goes first; the analyses then find their series gone
    EXPECT_TRUE(handle.expired());
}

TEST_F(AnalyzeCtrlTest, NothingToShow) {
    EXPECT_FALSE(CAnalyzeCtrl(nullptr).Ok);
    EXPECT_FALSE(CAnalyzeCtrl(MakeTest(TestKind::CounterMovement, {})).Ok);
    // A kind no jump-test view shows (fatigue tests, 10, have their own view now).
    auto other = CounterMovementTest({2.3});
    other->SetType(TestKindOf(11));
    EXPECT_FALSE(CAnalyzeCtrl(std::move(other)).Ok);
    auto orphan = CounterMovementTest({2.3});
    orphan->SetPerson(nullptr);
    EXPECT_FALSE(CAnalyzeCtrl(std::move(orphan)).Ok);
    EXPECT_TRUE(Responder().Shown().empty());
}

// The mean of jump rows' cells, as the average row shows it (two decimals).
void ExpectAverageOf(const JumpResultTables& tables, int column, std::vector<int> rows) {
    double sum = 0;
    for (int row : rows)
        sum += std::stod(tables.Data(column, row));
    EXPECT_NEAR(std::stod(tables.Data(column, 0)), sum / double(rows.size()), 0.006) << column;
}

// A jump that never leaves the plate no longer keeps the test from opening: its row reads "NA"
// and the averages are those of the other jumps.
TEST_F(AnalyzeCtrlTest, AJumpWithoutFlightIsShownNotAnalysedAndTheRestOpens) {
    auto test = MakeTest(TestKind::CounterMovement,
                         {Sample(model.CounterMovementJump(2.3)), Sample(model.Standing())});
    CAnalyzeCtrl ctrl(std::move(test));
    ASSERT_TRUE(ctrl.Ok);
    EXPECT_TRUE(Responder().Shown().empty());
    const JumpResultTables& tables = ctrl.JumpView()->Tables();
    ASSERT_EQ(tables.RowCount(), 3);
    EXPECT_FALSE(ctrl.Analyses()[1]->Results().Analysed);
    for (int c = 1; c <= 15; ++c) {
        EXPECT_EQ(tables.Data(c, 2), "NA") << c;
        ExpectAverageOf(tables, c, {1});
    }
    for (int c = 1; c < JumpResultTables::RecruitmentColumns; ++c)
        EXPECT_EQ(tables.Recruitment(c, 2), "NA") << c;
}

// Nobody on the plate: a recording of zeros is no jump, never 3000 cm of one.
TEST_F(AnalyzeCtrlTest, ARecordingOfZerosIsShownNotAnalysed) {
    const std::vector<float> zeros(Samples, 0.0f);
    for (TestKind kind : {TestKind::CounterMovement, TestKind::Drop}) {
        const auto jump = kind == TestKind::Drop ? Sample(model.DropJump(0.4, 2.3, 0.25, 1.5))
                                                 : Sample(model.CounterMovementJump(2.3));
        CAnalyzeCtrl ctrl(MakeTest(kind, {jump, zeros, jump}, 400));
        ASSERT_TRUE(ctrl.Ok) << Code(kind);
        const JumpResultTables& tables = ctrl.JumpView()->Tables();
        const int last = kind == TestKind::Drop ? 13 : 15;
        for (int c = 1; c <= last; ++c) {
            EXPECT_EQ(tables.Data(c, 2), "NA") << Code(kind) << " " << c;
            ExpectAverageOf(tables, c, {1, 3});
        }
    }
    EXPECT_TRUE(Responder().Shown().empty());
}

// A recording that stops 0.3 s into the flight: the flight time and every value taken from it
// read "NA" and stay out of the averages; the push-off's values stand.
TEST_F(AnalyzeCtrlTest, ARecordingThatEndsInTheAirHasNoFlightValues) {
    settings.SetMaxPowerFormula(1); // by the height by flight time
    const simulator::Movement jump = model.CounterMovementJump(2.3);
    const int stop = int((jump.Truth().at(0).takeOffTime + 0.3) * Rate);
    CAnalyzeCtrl ctrl(MakeTest(TestKind::CounterMovement, {Sample(jump), Sample(jump, stop)}));
    ASSERT_TRUE(ctrl.Ok);
    const JumpResultTables& tables = ctrl.JumpView()->Tables();
    for (int c : {2, 4, 9, 13, 15}) {
        EXPECT_EQ(tables.Data(c, 2), "NA") << c;
        ExpectAverageOf(tables, c, {1});
    }
    // The push-off's values, the average power of the curve among them, are numbers.
    for (int c : {1, 3, 5, 6, 11, 12, 14})
        ExpectAverageOf(tables, c, {1, 2});
}

// A body weight of 0: the test opens with every result "NA", after one message that says why.
TEST_F(AnalyzeCtrlTest, ABodyWeightOfZeroOpensWithNAAndOneMessage) {
    for (TestKind kind : {TestKind::CounterMovement, TestKind::Drop}) {
        auto test = kind == TestKind::Drop ? DropTest({2.3, 2.5, 2.7})
                                           : CounterMovementTest({2.3, 2.5, 2.7});
        test->SetPersonWeight(0);
        Responder().Answer(classlib::MessageButton::Ok);
        CAnalyzeCtrl ctrl(std::move(test));
        ASSERT_TRUE(ctrl.Ok) << Code(kind);
        ASSERT_EQ(Responder().Shown().size(), 1u) << Code(kind);
        EXPECT_EQ(Responder().Shown()[0].text,
                  "The test's body weight is 0 kg, so its jumps cannot be analysed.");
        EXPECT_EQ(Responder().Shown()[0].kind, classlib::MessageKind::Warning);
        const JumpResultTables& tables = ctrl.JumpView()->Tables();
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(tables.Data(1, row), "NA") << Code(kind) << " " << row;
        Responder().Reset();
    }
}

// With fonts larger than the design's, no caption word, value or legend entry is cut.
TEST_F(AnalyzeFormTest, TitlesValuesAndLegendFitLargerFonts) {
    const testing_support::LargerFont larger(1.4);
    Open(CounterMovementTest({2.3, 2.5}));
    view->resize(1280, 760);
    view->show();
    QCoreApplication::processEvents();
    testing_support::ExpectColumnsFit(*view->DataStringGrid);
    testing_support::ExpectColumnsFit(*view->RecruitmentStringGrid);
    const auto labels = view->findChildren<QLabel*>();
    const auto displacement = std::find_if(labels.begin(), labels.end(), [](QLabel* label) {
        return label->text() == "Vertical Displacement";
    });
    ASSERT_NE(displacement, labels.end());
    EXPECT_GE((*displacement)->width(),
              (*displacement)->fontMetrics().horizontalAdvance("Displacement"));
    EXPECT_GE((*displacement)->height(), (*displacement)->heightForWidth((*displacement)->width()));
}

// The lower panel puts the view, made before it has a size, into its layout and shows it. The
// chart is drawn once, at the size the panel gives it, and no refresh is left to draw it again.
TEST_F(AnalyzeFormTest, OpeningInTheLowerPanelDrawsTheChartOnceAtItsSize) {
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    panel.resize(1280, 760);
    panel.show();
    QCoreApplication::processEvents();
    Open(CounterMovementTest({2.3, 2.5, 2.4}));
    charting::ChartWidget& chart = *view->TestChart;
    view->setParent(&panel);
    layout->addWidget(view);
    view->show();
    for (int pass = 0; pass < 10; ++pass)
        QCoreApplication::processEvents();

    EXPECT_EQ(chart.DrawCount(), 1);
    EXPECT_FALSE(chart.RefreshPending());
    const QCustomPlot& plot = *chart.Plot();
    EXPECT_EQ(plot.size(), chart.size());
    EXPECT_EQ(plot.viewport().size(), plot.size());
    EXPECT_GT(plot.graphCount(), 0);
    // The controller owns the view.
    view->setParent(nullptr);
}

} // namespace
