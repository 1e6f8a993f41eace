/*
 * Guides a person through a series of squat, drop or counter movement jumps and stores the result
 * as one test. ContinueStep drives a small state machine: weigh, optionally check the weight, then
 * count down to a jump. MeasureJump records, judges and either keeps or discards the jump; a
 * discarded one is set up again by PrepareRepeat. The step list, the jump number, test_ and the
 * pair state_ and previousState_ describe the same progress, so they have to change together.
 * StepBack undoes them in reverse, and SaveTest ends the window once the test is stored.
 */
#include "measurement/TTestForm.h"

#include "ui_TBaseTestForm.h"
#include "ui_TTestForm.h"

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
#include "measurement/TestCtrl.h"
#include "measurement/TickTimer.h"
#include "platform/LinkFactory.h"
#include "simulator/SimulatedPlatform.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include <cctype>
#include <cmath>
#include <exception>

namespace {

// The plot, the markers and the analysis take this rate from test_. ReadJump is not given it, so
// it must agree with the rate the controller records at.
constexpr uint16_t JumpRate = 1200;
// Written by MeasureJump and searched for by WithoutResult, so a row's label must not contain it
// itself.
constexpr const char* ResultSeparator = " - ";
const char* const NotSavedText = "The test could not be saved.";

struct KindInfo {
    TestKind type;
    const char* typeName;
    const char* captionPrefix;
    const char* stepsCaption;
    int countdownInstruction;
};

// Any value other than Squat or Drop, including an unknown number cast by the constructor, is
// treated as a counter movement.
KindInfo InfoOf(JumpWindowKind kind) {
    switch (kind) {
    case JumpWindowKind::Squat:
        return {TestKind::Squat, "Squat", "Squat Test - ", "Squat Steps", 4};
    case JumpWindowKind::Drop:
        return {TestKind::Drop, "Drop", "Drop Test - ", "Drop Steps", 5};
    default:
        return {TestKind::CounterMovement, "Counter Movement", "Counter Movement Test - ",
                "Counter Movement Steps", 3};
    }
}

std::string Fixed2(double value, int precision) {
    return classlib::FloatToStrF(value, classlib::FloatFormat::Fixed, precision, 2);
}

std::string JumpRowText(int number) {
    return std::to_string(number) + ". Jump";
}

// The row's text before its first result, when it shows one.
std::string WithoutResult(const std::string& text) {
    // Cuts at the first separator: "2. Jump - 31.25cm" becomes "2. Jump", and a row without a
    // result comes back unchanged.
    const size_t at = text.find(ResultSeparator);
    return at == std::string::npos ? text : text.substr(0, at);
}

// On the simulated platform the person drops from the height this test was given: the wire
// does not carry it, and a drop from another height would not pass as a proper jump.
void FollowDropHeightOnSimulator(int millimetres) {
    try {
        if (ChosenLinkBackend() != LinkBackend::Simulator)
            return;
    } catch (const classlib::Exception&) {
        return; // no simulator asked for
    }
    // The simulator is given metres: 300 mm becomes 0.3.
    ProcessSimulatedPlatform()->SetTestDropHeight(millimetres / 1000.0);
}

} // namespace

TTestForm::TTestForm(QWidget* owner, int kind, CKyvPerson* person, CKyvBDataManager* dataManager)
    : TBaseTestForm(owner, person, dataManager), test_(person) {
    // The Ui object only holds pointers and may go out of scope here; the widgets it creates
    // belong to their Qt parents.
    Ui::TTestForm ui;
    ui.setupUi(this);
    // A jump row with its result must fit the list whole, flight time included: a slightly
    // smaller font, and the text column reaching to the list's edge.
    QFont stepFont = Widgets().StepListView->font();
    stepFont.setPointSizeF(stepFont.pointSizeF() - 1.5);
    Widgets().StepListView->setFont(stepFont);
    Widgets().StepListView->header()->setStretchLastSection(true);
    AddNextStep();

    const KindInfo info = InfoOf(static_cast<JumpWindowKind>(kind));
    test_.SetType(info.type);
    test_.SetTypeName(info.typeName);
    Widgets().StepGroupBox->setTitle(QString::fromUtf8(info.stepsCaption));

    // A cancelled height leaves before controller_ is created. ContinueStep, MeasureJump, SaveTest
    // and StepBack all return at once on a null controller, and exec reports Rejected without
    // showing the window.
    if (info.type == TestKind::Drop && !AskDropHeight()) {
        cancelled_ = true;
        Widgets().ContinueBitBtn->setEnabled(false);
        setResult(QDialog::Rejected);
        return;
    }
    test_.SetSamplingRate(JumpRate);
    const std::string name = person ? person->FirstName() + " " + person->LastName() : "";
    setWindowTitle(QString::fromUtf8(info.captionPrefix + name));

    controller_ = std::make_unique<TestCtrl>();
    controller_->Initialize();
    state_ = Weighing;
}

TTestForm::~TTestForm() = default;

int TTestForm::exec() {
    if (cancelled_)
        return QDialog::Rejected;
    return TBaseTestForm::exec();
}

// Accepts whole millimetres from 1 to 9999 with blanks around them. " 00300 " gives 300; "12.5"
// passes the length limit but fails on the point, and "-5" fails on the sign.
std::optional<int> TTestForm::ParseDropHeight(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    if (begin == end)
        return std::nullopt;
    // Leading zeros change nothing ("00300" is 300); an entry of zeros alone stays 0.
    while (end - begin > 1 && text[begin] == '0')
        ++begin;
    // At most four digits: anything longer lies beyond 9999 and is never wrapped.
    if (end - begin > 4)
        return std::nullopt;
    int value = 0;
    for (size_t i = begin; i < end; ++i) {
        // The cast matters: isdigit is undefined for negative values, which a plain char can hold
        // for non-ASCII input.
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    // In effect this refuses 0, as from "000"; the four-digit limit already keeps the value at
    // 9999 or below and the sum from overflowing.
    if (value < 1 || value > 9999)
        return std::nullopt;
    return value;
}

// Asks until the height is valid or the user cancels. The refused entry is offered again for
// correction, and test_ and the simulator receive a height only once it has been accepted.
bool TTestForm::AskDropHeight() {
    std::string entry;
    std::string prompt = DropHeightPrompt;
    for (;;) {
        const std::optional<std::string> answer =
            classlib::InputBox("Drop Test Parameter", prompt, entry);
        if (!answer)
            return false;
        entry = *answer;
        if (const std::optional<int> height = ParseDropHeight(entry)) {
            test_.SetDropHeight(*height);
            FollowDropHeightOnSimulator(*height);
            return true;
        }
        // Asked again, the dialog says why the entry was refused.
        prompt = RefusedDropHeightPrompt(entry);
    }
}

std::string TTestForm::RefusedDropHeightPrompt(const std::string& entry) {
    return "\"" + entry + "\" is not a drop height: please enter a whole number of millimetres " +
           "from 1 to 9999.\n\n" + DropHeightPrompt;
}

bool TTestForm::WeightChanged(float current, float reference, int checkGrams) {
    // The leading :: selects the free function; without it the member would call itself without
    // end.
    return ::WeightChanged(current, reference, checkGrams);
}

std::string TTestForm::AutomaticName(const QDateTime& at) {
    // Dots replace the colons in the time. The name is exact to the second, so two tests saved
    // within the same second get the same name.
    return at.toString(QStringLiteral("dd.MM.yyyy HH.mm.ss")).toStdString();
}

// Appends the rows of the next jump. The jump's row is always added last and a weighing or check
// row directly before it; the other methods rely on this when they address rows as StepCount() - 1
// and StepCount() - 2.
void TTestForm::AddNextStep() {
    SetJumpNumber(JumpNumber() + 1);
    if (JumpNumber() == 1) {
        AddStep("Calculate Weight", NextStepImage);
        AddStep(JumpRowText(1), NoImage);
    } else if (Settings::Instance().GetUseWeightCheck()) {
        AddStep("Weight Check", NextStepImage);
        AddStep(JumpRowText(JumpNumber()), NoImage);
    } else {
        AddStep(JumpRowText(JumpNumber()), NextStepImage);
    }
    Widgets().StepListView->update();
}

// Performs the step that state_ names. busy_ keeps a second click from starting another step while
// one is still running, and the zero points are verified before every step, not just the first.
void TTestForm::ContinueStep() {
    if (busy_ || !controller_)
        return;
    // A weighing or jump on zero values the platform no longer holds would be wrong.
    if (!ZeroPointsHold(*controller_, referenceWeight_, busy_))
        return;
    switch (state_) {
    case Weighing:
        Weigh();
        break;
    case WeightCheck:
        CheckWeight();
        break;
    case Jump:
        StartJump();
        break;
    }
}

void TTestForm::Weigh() {
    // On failure the state stays at Weighing, so the next Continue weighs again.
    if (!WeighPerson(*controller_, test_.Person(), StepCount() - 2, StepCount() - 1,
                     referenceWeight_, currentWeight_, busy_))
        return;
    // The cast drops the fraction: 712.8 is stored as 712.
    test_.SetPersonWeight(int(referenceWeight_));
    previousState_ = Weighing;
    state_ = Jump;
}

// Like Weigh, it moves on to the jump only on success. The reference weight in test_ is not
// rewritten here.
void TTestForm::CheckWeight() {
    if (!CheckPersonWeight(*controller_, StepCount() - 2, StepCount() - 1, referenceWeight_,
                           currentWeight_, "Recalculate Zero Point(no weight on the platform)?",
                           busy_))
        return;
    previousState_ = WeightCheck;
    state_ = Jump;
}

// Only starts the countdown; the recording itself is made by MeasureJump. The buttons are locked
// so that nothing can alter the steps meanwhile.
void TTestForm::StartJump() {
    ShowInstruction(InfoOf(JumpWindowKindOf(test_.Kind())).countdownInstruction);
    StartCountdown(Settings::Instance().Countdown);
    Widgets().SaveBitBtn->setEnabled(false);
    Widgets().BackBitBtn->setEnabled(false);
    Widgets().ContinueBitBtn->setEnabled(false);
    ProgBarTimer->SetEnabled(true);
    previousState_ = Jump;
    // Set ahead for the case that the jump is kept, when the following step is a weight check or
    // directly the next jump. PrepareRepeat corrects it when the jump is discarded.
    state_ = Settings::Instance().GetUseWeightCheck() ? WeightCheck : Jump;
}

// Turns a recording into heights and never lets a standard exception out: a failed analysis gives
// two zero heights and the failed flag. Drop tests get neither phase markers nor a flight time, so
// their row shows the height alone.
JumpHeights TTestForm::AnalyseJump(CKyvFTestPerformance* performance) {
    JumpHeights heights;
    try {
        const std::unique_ptr<Analysis> analysis = MakeAnalysis(performance, test_);
        analysis->ComputeResults();
        const TestResults& results = analysis->Results();
        if (test_.Kind() != TestKind::Drop) {
            ShowPhaseMarkers(results.ContractionStart, results.TakeoffIndex, test_.SamplingRate());
            heights.flightTime = float(results.FlightTime);
        }
        heights.byTakeoffVelocity = float(results.HeightByTakeoffVelocity);
        heights.byFlightTime = float(results.HeightByFlightTime);
    } catch (const std::exception&) {
        // Also a counter movement or squat jump without a contraction end: counts as no jump.
        heights.byTakeoffVelocity = heights.byFlightTime = 0;
        heights.failed = true;
    }
    return heights;
}

// Returns true only when the jump is kept. A lost link is tested first, because even a complete
// recording is worthless then; next comes completeness, and only a whole recording is added to the
// test and analysed.
bool TTestForm::MeasureJump() {
    if (!controller_)
        return false;
    const TestCtrl::Recording recorded = controller_->ReadJump();
    if (controller_->LinkLost()) {
        // Recorded on zero values the restarted platform no longer holds: never kept.
        classlib::ShowMessage(LostDuringJumpText);
        PrepareRepeat();
        return false;
    }
    if (recorded != TestCtrl::Recording::Whole) {
        // Fewer samples than a jump lasts are no jump: never judged, never kept. A start the
        // platform refused has been told already.
        if (recorded == TestCtrl::Recording::Broken)
            classlib::ShowMessage(StalledDuringJumpText);
        PrepareRepeat();
        return false;
    }
    CKyvFTestPerformance recording;
    recording.SetData(controller_->Forces);
    recording.SetDataType(RecordingUnit::Newtons);
    // Counted from zero: the third jump gets number 2.
    recording.SetExecuteNumber(JumpNumber() - 1);
    test_.SetSamplingRate(JumpRate);
    // Added before it is judged, since the plot and the analysis work on the stored copy.
    CKyvFTestPerformance* stored = test_.AddPerformance(recording);
    PlotJump(*stored, test_.SamplingRate());
    const int row = StepCount() - 1;
    SetStepImage(row, FinishedStepImage);

    const JumpHeights heights = AnalyseJump(stored);
    // An earlier result is cut off first, so repeating a jump replaces the text instead of
    // lengthening it.
    std::string text = WithoutResult(StepText(row)) + ResultSeparator +
                       Fixed2(heights.byTakeoffVelocity, 10) + "cm";
    if (heights.flightTime != 0)
        text += " (FT: " + Fixed2(heights.flightTime, 10) + "ms)";
    SetStepText(row, text);

    if (!JumpToBeRepeated(heights, controller_->Forces.empty()))
        return true;
    // Takes back the entry added above, so test_ holds kept jumps only. The pointer in stored must
    // not be used from here on.
    test_.RemoveLastPerformance();
    PrepareRepeat();
    return false;
}

// Sets up the same jump again without changing the jump number. For the first jump previousState_
// is Jump, as StartJump left it, so the person is not weighed again; a later jump starts over with
// the weight check when that is switched on.
void TTestForm::PrepareRepeat() {
    if (JumpNumber() == 1) {
        state_ = previousState_;
        Widgets().SaveBitBtn->setEnabled(false);
    } else if (Settings::Instance().GetUseWeightCheck()) {
        state_ = WeightCheck;
        previousState_ = Jump;
    } else {
        state_ = Jump;
        previousState_ = Jump;
    }
    // The row shows no result of a jump that is not kept.
    const int row = StepCount() - 1;
    SetStepText(row, WithoutResult(StepText(row)));
    SetStepImage(row, NextStepImage);
}

// Expects the rows after the removed jump to be deleted already, because it clears the result of
// whichever row is last.
void TTestForm::RemoveLastJump() {
    test_.RemoveLastPerformance();
    // Its row, now the last one, is the step to record again: its result goes with the jump.
    const int row = StepCount() - 1;
    SetStepText(row, WithoutResult(StepText(row)));
}

// Without a data manager the store callback reports failure. The second callback lets
// StoreForPerson change the person the test belongs to.
bool TTestForm::StoreTest() {
    CKyvBDataManager* manager = DataManager();
    return StoreForPerson(
        this, manager, [&] { return manager && manager->AddTest(test_); },
        [&](CKyvPerson* person) { test_.SetPerson(person); }, NotSavedText);
}

// Cancelling the name dialog returns before test_ is touched, and the window stays open.
void TTestForm::SaveTest() {
    if (busy_ || !controller_)
        return;
    if (Settings::Instance().SaveTestAutomatically) {
        test_.SetName(AutomaticName(QDateTime::currentDateTime()));
        test_.SetInfo("");
        test_.SetSupervisor("");
    } else {
        TSaveTestForm dialog(this);
        if (dialog.ShowModal() != QDialog::Accepted)
            return;
        test_.SetName(dialog.TestName);
        test_.SetInfo(dialog.Info);
        test_.SetSupervisor(dialog.Supervisor);
    }
    // A test that was not stored stays here, so that it can be saved again.
    if (!StoreTest())
        return;
    if (CaKyvMainForm* main = MainForm())
        main->AnalyseTest(&test_);
    done(QDialog::Accepted);
}

void TTestForm::StepBack() {
    if (busy_ || !controller_)
        return;
    const bool weightCheck = Settings::Instance().GetUseWeightCheck();
    switch (state_) {
    case Weighing:
        // Nothing precedes the weighing, so only the row's mark and the buttons are reset.
        SetStepImage(0, NextStepImage);
        Widgets().BackBitBtn->setEnabled(false);
        Widgets().SaveBitBtn->setEnabled(false);
        Widgets().ContinueBitBtn->setText("Begin");
        break;
    case WeightCheck:
        // Both calls remove the row that is last at that moment: first the pending jump, then its
        // weight check. With jump 2 pending, four rows become two and "1. Jump" is last again.
        DeleteStep(StepCount() - 1);
        DeleteStep(StepCount() - 1);
        SetStepImage(StepCount() - 1, NextStepImage);
        // previousState_ is read here before it is overwritten below. The jump number is lowered
        // before RemoveLastJump, and the new number decides whether a further step back leads to
        // the weighing or to a weight check.
        state_ = previousState_;
        SetJumpNumber(JumpNumber() - 1);
        RemoveLastJump();
        previousState_ = JumpNumber() == 1 ? Weighing : WeightCheck;
        break;
    case Jump:
        // The row before the jump becomes the next step: the weighing, the weight check or,
        // without checks, the previous jump.
        SetStepImage(StepCount() - 2, NextStepImage);
        SetStepImage(StepCount() - 1, NoImage);
        if (JumpNumber() == 1) {
            state_ = previousState_;
            Widgets().SaveBitBtn->setEnabled(false);
            Widgets().BackBitBtn->setEnabled(false);
        } else if (weightCheck) {
            // Only returns to the check before this jump; the jumps kept so far and the jump
            // number stay as they are.
            state_ = WeightCheck;
            previousState_ = Jump;
        } else {
            state_ = Jump;
            previousState_ = Jump;
            SetJumpNumber(JumpNumber() - 1);
            // Without checks the step before is a kept jump. Its row was marked above and becomes
            // the last one here, so RemoveLastJump clears the right result.
            DeleteStep(StepCount() - 1);
            RemoveLastJump();
        }
        break;
    }
    // Without an accepted jump there is nothing to save.
    if (test_.Performances().empty())
        Widgets().SaveBitBtn->setEnabled(false);
}
