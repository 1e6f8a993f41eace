/*
 * Runs the guided elasticity measurement as a state machine. state_ names the step that Continue
 * performs next, and each step advances it once it has succeeded. StartJump moves state_ on before
 * the jump is recorded and keeps the jump's own step in previousState_; MeasureJump uses that to
 * tell which jump it has read and to go back when the jump must be repeated. The rows of the step
 * list mirror the states and shift by one when the weight check is in use. Accepted jumps collect
 * in two member tests linked by the elasticity test, and SaveTest stores them together.
 */
#include "measurement/TElasticTestForm.h"

#include "ui_TBaseTestForm.h"
#include "ui_TElasticTestForm.h"

#include "analysis/Analysis.h"
#include "analysis/AnalysisFactory.h"
#include "classlib/BusyCursor.h"
#include "classlib/Exception.h"
#include "classlib/Messages.h"
#include "classlib/NumberText.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvPerson.h"
#include "data/CaKyvMainForm.h"
#include "data/Settings.h"
#include "data/TestKind.h"
#include "measurement/StoreOrReport.h"
#include "measurement/TSaveTestForm.h"
#include "measurement/TTestForm.h"
#include "measurement/TestCtrl.h"
#include "measurement/TickTimer.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>

#include <exception>

namespace {

// Used for the stored test as well as for the plot, so the two agree on the time scale.
constexpr uint16_t JumpRate = 1200;
// WithoutResult cuts at the first occurrence, so a step's caption must not contain this text
// itself.
constexpr const char* ResultSeparator = " - ";
const char* const NotSavedText = "The test could not be saved.";

std::string Fixed2(double value, int precision) {
    return classlib::FloatToStrF(value, classlib::FloatFormat::Fixed, precision, 2);
}

// The row's text before its first result, when it shows one.
std::string WithoutResult(const std::string& text) {
    // "Squat Jump - 31.2cm" becomes "Squat Jump"; a text without a result comes back unchanged.
    const size_t at = text.find(ResultSeparator);
    return at == std::string::npos ? text : text.substr(0, at);
}

// The first character of a name, whole (a letter of several UTF-8 bytes included).
QString Initial(const std::string& name) {
    const QString text = QString::fromStdString(name);
    if (text.isEmpty())
        return {};
    // A character outside the basic plane takes two UTF-16 units in a QString. Taking only one
    // would leave half a character.
    return text.left(text.at(0).isHighSurrogate() ? 2 : 1);
}

} // namespace

TElasticTestForm::TElasticTestForm(QWidget* owner, CKyvPerson* person,
                                   CKyvBDataManager* dataManager)
    : TBaseTestForm(owner, person, dataManager), counterTest_(person), squatTest_(person),
      elasticityTest_(person) {
    // The Ui object merely holds pointers. The widgets belong to the window, so a local object is
    // enough here.
    Ui::TElasticTestForm ui;
    ui.setupUi(this);
    Widgets().SaveBitBtn->hide();
    // A jump row with its result must fit the list whole: a smaller font, and the text column
    // reaching to the list's edge.
    QFont stepFont = Widgets().StepListView->font();
    stepFont.setPointSizeF(stepFont.pointSizeF() - 2);
    Widgets().StepListView->setFont(stepFont);
    Widgets().StepListView->header()->setStretchLastSection(true);

    counterTest_.SetType(TestKind::CounterMovement);
    counterTest_.SetTypeName("Counter Movement");
    squatTest_.SetType(TestKind::Squat);
    squatTest_.SetTypeName("Squat");
    elasticityTest_.SetTypeName("Elasticity");
    // The elasticity test is given the addresses of the two member tests. They are declared before
    // it in the class and therefore outlive it; keep that order.
    elasticityTest_.SetCounterTest(&counterTest_);
    elasticityTest_.SetSquatTest(&squatTest_);

    Widgets().StepGroupBox->setTitle("Elasticity Steps");
    FillStepList();

    controller_ = std::make_unique<TestCtrl>();
    controller_->Initialize();
    const std::string name = person ? person->FirstName() + " " + person->LastName() : "";
    setWindowTitle(QString::fromStdString("Elasticity Test - " + name));
}

// Defined here, where TestCtrl is a complete type, because the header only forward-declares it.
TElasticTestForm::~TElasticTestForm() = default;

void TElasticTestForm::FillStepList() {
    // Read once and kept, since the row numbers and the order of states depend on it. With the
    // check the rows are 0 weight, 1 counter movement, 2 check, 3 squat, 4 finished; without it
    // squat is 2 and finished is 3.
    weightCheck_ = Settings::Instance().GetUseWeightCheck();
    AddStep("Calculate Weight", NextStepImage);
    AddStep("Counter Movement Jump", NoImage);
    if (weightCheck_)
        AddStep("Weight Check", NoImage);
    AddStep("Squat Jump", NoImage);
    AddStep("Test Finished", NoImage);
    // Every row as high as one with an image, whether it shows one or not.
    const int height = Widgets().StepListView->iconSize().height() + 4;
    for (int row = 0; row < StepCount(); ++row)
        Widgets().StepListView->topLevelItem(row)->setSizeHint(
            0, QSize(Widgets().StepListView->columnWidth(0), height));
}

std::string TElasticTestForm::AutomaticName(const std::string& firstName,
                                            const std::string& lastName, const QDate& date) {
    // "Ann" and "Lee" give "AL", a blank and the date. With both names empty the text begins with
    // the blank.
    const QString name = Initial(firstName) + Initial(lastName) + " " +
                         QLocale::system().toString(date, QLocale::ShortFormat);
    return name.toStdString();
}

void TElasticTestForm::ContinueStep() {
    // Messages are processed while a weighing runs, so a click can arrive here in the middle of
    // one. It must not start a second step on the same controller.
    if (busy_ || !controller_)
        return;
    // A weighing or jump on zero values the platform no longer holds would be wrong.
    if (state_ != Saving && state_ != Finished &&
        !ZeroPointsHold(*controller_, referenceWeight_, busy_))
        return;
    switch (state_) {
    case Weighing:
        Weigh();
        break;
    case WeightCheck:
        CheckWeight();
        break;
    case CounterMovementJump:
        // The second argument is the step that follows if the jump is accepted.
        StartJump(3, weightCheck_ ? WeightCheck : SquatJump);
        break;
    case SquatJump:
        StartJump(4, Saving);
        break;
    case Saving:
        SaveTest();
        break;
    case Finished:
        break;
    }
}

void TElasticTestForm::Weigh() {
    // 0 and 1 are the rows of the weighing and of the counter movement jump. When the weighing
    // does not succeed, state_ stays at Weighing and Continue weighs again.
    if (!WeighPerson(*controller_, elasticityTest_.Person(), 0, 1, referenceWeight_, currentWeight_,
                     busy_))
        return;
    previousState_ = Weighing;
    state_ = CounterMovementJump;
}

void TElasticTestForm::CheckWeight() {
    // On failure the state stays at WeightCheck, so the squat jump cannot begin before the check
    // has passed.
    if (!CheckPersonWeight(*controller_, WeightCheckRow(), SquatRow(), referenceWeight_,
                           currentWeight_, "Recalculate Zero Point?", busy_))
        return;
    previousState_ = WeightCheck;
    state_ = SquatJump;
}

void TElasticTestForm::StartJump(int instruction, State next) {
    ShowInstruction(instruction);
    StartCountdown(Settings::Instance().Countdown);
    Widgets().SaveBitBtn->setEnabled(false);
    Widgets().BackBitBtn->setEnabled(false);
    Widgets().ContinueBitBtn->setEnabled(false);
    ProgBarTimer->SetEnabled(true);
    // The order matters: previousState_ must take the jump's own step before state_ is
    // overwritten. For a counter movement jump with weight check this leaves previousState_ at
    // CounterMovementJump and state_ at WeightCheck.
    previousState_ = state_;
    state_ = next;
}

// Turns an analysis that throws into heights of zero with the failed flag set, so MeasureJump can
// judge the jump without handling exceptions itself.
JumpHeights TElasticTestForm::AnalyseJump(CKyvFTestPerformance* performance, bool squat) {
    JumpHeights heights;
    try {
        const std::unique_ptr<Analysis> analysis =
            MakeAnalysis(performance, squat ? squatTest_ : counterTest_);
        analysis->ComputeResults();
        heights.byTakeoffVelocity = float(analysis->Results().HeightByTakeoffVelocity);
        heights.byFlightTime = float(analysis->Results().HeightByFlightTime);
    } catch (const std::exception&) {
        // Also a jump without a contraction end: counts as no jump.
        heights.byTakeoffVelocity = heights.byFlightTime = 0;
        heights.failed = true;
    }
    return heights;
}

// Jumps that have to be repeated are removed again by MeasureJump, so only accepted ones count
// here.
bool TElasticTestForm::HasUnsavedJumps() const {
    return !counterTest_.Performances().empty() || !squatTest_.Performances().empty();
}

void TElasticTestForm::ShowJumpFinished() {
    // state_ already names the following step at this point, so Saving means that the squat jump
    // has just been recorded.
    if (state_ == Saving)
        ShowInstructionLines({"Jump finished. Click 'Continue'-button to save the test."});
    else if (state_ == WeightCheck)
        ShowInstructionLines({"Jump finished. Click 'Continue'-button to proceed to weight check.",
                              "Please stand in the middle of the platform.",
                              "The program will check the test person's weight."});
    else
        ShowInstructionLines(
            {"Jump finished. Click 'Continue'-button to proceed to the squat jump."});
}

bool TElasticTestForm::MeasureJump() {
    if (!controller_)
        return false;
    const TestCtrl::Recording recorded = controller_->ReadJump();
    // StartJump leaves previousState_ at one of the two jump steps, so anything other than the
    // counter movement jump is the squat jump.
    const bool squat = previousState_ != CounterMovementJump;
    // Asked after the reading, so that a link lost during the jump is noticed as well.
    const bool lost = controller_->LinkLost();
    if (lost || recorded != TestCtrl::Recording::Whole) {
        // Recorded on zero values the restarted platform no longer holds, or fewer samples than
        // a jump lasts: never judged, never kept. A start the platform refused has been told.
        if (lost)
            classlib::ShowMessage(LostDuringJumpText);
        else if (recorded == TestCtrl::Recording::Broken)
            classlib::ShowMessage(StalledDuringJumpText);
        if (state_ == Saving)
            ShowInstruction(4);
        // Continue will start the same jump again. Nothing has been added to the tests yet, so
        // unlike the repeat further down there is no recording to remove.
        state_ = previousState_;
        const int row = squat ? SquatRow() : 1;
        SetStepImage(row, NextStepImage);
        SetStepImage(row + 1, NoImage);
        return false;
    }
    CKyvFTestPerformance recording;
    recording.SetData(controller_->Forces);
    recording.SetDataType(RecordingUnit::Newtons);
    recording.SetExecuteNumber(0);

    CKyvFTest& test = squat ? squatTest_ : counterTest_;
    test.SetSamplingRate(JumpRate);
    // From here on the test's own copy is used for the plot and the analysis; the local recording
    // ends with this call. The pointer must not be used after RemoveLastPerformance.
    CKyvFTestPerformance* stored = test.AddPerformance(recording);
    // MakeAnalysis is given the test along with the recording, so the sampling rate and the weight
    // are set before AnalyseJump is called.
    test.SetPersonWeight(int(referenceWeight_));
    const int row = squat ? SquatRow() : 1;
    SetStepImage(row, FinishedStepImage);
    SetStepImage(row + 1, NextStepImage);
    PlotJump(*stored, JumpRate);

    const JumpHeights heights = AnalyseJump(stored, squat);
    // An earlier result is cut off first; otherwise each repeated jump would add another one to
    // the row. The height is shown even for a jump that is then rejected, and stays until the next
    // recording replaces it.
    SetStepText(row, WithoutResult(StepText(row)) + ResultSeparator +
                         Fixed2(heights.byTakeoffVelocity, 10) + "cm");

    // A true return means the jump is kept and state_ already points to the next step. Otherwise
    // the state, the recording and the row pictures are all taken back below.
    if (!JumpToBeRepeated(heights, controller_->Forces.empty()))
        return true;
    if (state_ == Saving) {
        // The squat jump is recorded again.
        ShowInstruction(4);
        state_ = previousState_;
        squatTest_.RemoveLastPerformance();
    } else {
        state_ = previousState_;
        counterTest_.RemoveLastPerformance();
    }
    SetStepImage(row, NextStepImage);
    SetStepImage(row + 1, NoImage);
    return false;
}

bool TElasticTestForm::StoreTests() {
    CKyvBDataManager* manager = DataManager();
    // Cleared first, so a failed attempt cannot leave the result of an earlier one behind.
    storedTest_ = nullptr;
    return StoreForPerson(
        this, manager,
        [&] {
            return manager && (storedTest_ = manager->AddElasticityTest(elasticityTest_, true));
        },
        [&](CKyvPerson* person) {
            // All three tests must name the same person, so they are changed together.
            elasticityTest_.SetPerson(person);
            counterTest_.SetPerson(person);
            squatTest_.SetPerson(person);
        },
        NotSavedText);
}

void TElasticTestForm::SaveTest() {
    // Checks the state itself as well, so a call from elsewhere than ContinueStep cannot save
    // before both jumps are done.
    if (busy_ || !controller_ || state_ != Saving)
        return;
    std::string name;
    std::string info;
    std::string supervisor;
    if (Settings::Instance().SaveTestAutomatically) {
        CKyvPerson* person = elasticityTest_.Person();
        // Automatic saving sets only the name; info and supervisor stay empty. A missing person is
        // treated as one with two empty names.
        name = person ? AutomaticName(person->FirstName(), person->LastName(), QDate::currentDate())
                      : AutomaticName("", "", QDate::currentDate());
    } else {
        TSaveTestForm dialog(this);
        // Cancelling keeps state_ at Saving with both jumps in place, so Continue opens the dialog
        // again.
        if (dialog.ShowModal() != QDialog::Accepted)
            return;
        name = dialog.TestName;
        info = dialog.Info;
        supervisor = dialog.Supervisor;
    }
    // The two jump tests get the same name, info and supervisor as the elasticity test that links
    // them.
    for (CKyvFBaseTest* test :
         std::initializer_list<CKyvFBaseTest*>{&elasticityTest_, &counterTest_, &squatTest_}) {
        test->SetName(name);
        test->SetInfo(info);
        test->SetSupervisor(supervisor);
    }
    counterTest_.SetPersonWeight(int(referenceWeight_));
    squatTest_.SetPersonWeight(int(referenceWeight_));
    elasticityTest_.SetType(TestKind::Elasticity);
    elasticityTest_.SetTypeName("Elasticity");
    // Tests that were not stored stay here, so that saving can be tried again.
    if (!StoreTests())
        return;
    if (CaKyvMainForm* main = MainForm())
        main->AnalyseTest(storedTest_);
    done(QDialog::Accepted);
}

// Goes back one step and drops a recording only when the step returned to is the jump that made
// it, so that repeating the jump does not leave two recordings in the test.
void TElasticTestForm::StepBack() {
    if (busy_ || !controller_)
        return;
    switch (state_) {
    // This is already the first step, so only the picture and the buttons are reset.
    case Weighing:
        SetStepImage(0, NextStepImage);
        Widgets().BackBitBtn->setEnabled(false);
        Widgets().SaveBitBtn->setEnabled(false);
        Widgets().ContinueBitBtn->setText("Begin");
        break;
    case WeightCheck:
        SetStepImage(WeightCheckRow(), NoImage);
        SetStepImage(1, NextStepImage);
        state_ = CounterMovementJump;
        // The weight check follows the counter movement jump, so going back means that jump will
        // be recorded anew.
        counterTest_.RemoveLastPerformance();
        previousState_ = Weighing;
        break;
    case CounterMovementJump:
        SetStepImage(1, NoImage);
        SetStepImage(0, NextStepImage);
        state_ = Weighing;
        previousState_ = Weighing;
        Widgets().BackBitBtn->setEnabled(false);
        Widgets().SaveBitBtn->setEnabled(false);
        break;
    case SquatJump:
        // With the weight check in use, going back leads to the check and the counter movement
        // recording is kept; a further step back removes it. Without the check that jump is the
        // step before, so its recording goes now.
        if (weightCheck_) {
            state_ = WeightCheck;
            SetStepImage(SquatRow(), NoImage);
            SetStepImage(WeightCheckRow(), NextStepImage);
        } else {
            state_ = CounterMovementJump;
            counterTest_.RemoveLastPerformance();
            SetStepImage(SquatRow(), NoImage);
            SetStepImage(1, NextStepImage);
        }
        break;
    case Saving:
        // Both jumps are present while saving is due. Only the squat recording is removed, and the
        // counter movement jump remains valid.
        squatTest_.RemoveLastPerformance();
        state_ = SquatJump;
        SetStepImage(LastRow(), NoImage);
        SetStepImage(SquatRow(), NextStepImage);
        break;
    case Finished:
        break;
    }
}
