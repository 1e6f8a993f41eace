#pragma once

#include "measurement/TestCtrl.h"

#include <QColor>
#include <QDialog>
#include <QIcon>
#include <QList>

#include <memory>
#include <string>
#include <vector>

class QCloseEvent;

class BeepThread;
class CKyvBDataManager;
class CKyvFTestPerformance;
class CKyvPerson;
class TickTimer;

namespace charting {
class BarSeries;
class LineSeries;
} // namespace charting

namespace Ui {
class TBaseTestForm;
}

// The base of the jump-measuring test windows: the force chart of the last jump with its phase
// markers, the list of steps, the instruction text, the countdown before every jump (100 ms
// ticks, a progress bar and beeps) with the point at which the recording starts (-early), and
// the buttons Begin/Continue, Save, Back and Abort. The concrete window supplies the test
// through the five operations AddNextStep, ContinueStep, MeasureJump, SaveTest and StepBack;
// its constructor calls AddNextStep first (C++ does not dispatch to it from this constructor).
//
// Created by the application shell through the concrete window, shown modally and destroyed
// after it closes. Owns its controls (through Qt's parents) and the beep thread. User-interface
// thread only; during a recording window messages (ticks, clicks) are processed inside
// MeasureJump.
class TestCtrl;

class TBaseTestForm : public QDialog {
    Q_OBJECT

public:
    // The modal result of Abort; OK and Cancel are QDialog::Accepted and QDialog::Rejected.
    static constexpr int AbortResult = 3;
    // Images of the step list.
    static constexpr int NoImage = -1;
    static constexpr int NextStepImage = 0;
    static constexpr int FinishedStepImage = 1;
    // Asked by Abort while jumps are recorded and not saved.
    static constexpr const char* DiscardJumpsQuestion =
        "The recorded jumps have not been saved.\nAbort the test and discard them?";
    // Told when the link to the platform was found lost before a step, and during a jump.
    static constexpr const char* LostLinkText = TestCtrl::LostLinkText;
    static constexpr const char* LostDuringJumpText =
        "The connection to the platform was lost during this jump: the jump is not kept.\nIt "
        "will be repeated once the zero points have been measured again.";
    static constexpr const char* StalledDuringJumpText = TestCtrl::StalledDuringJumpText;

    TBaseTestForm(QWidget* owner, CKyvPerson* person, CKyvBDataManager* dataManager);
    ~TBaseTestForm() override;

    int ShowModal() { return exec(); }
    // Ends the window with the result (Abort, saving); not a close box.
    void done(int result) override;

    // The widgets as the form's .ui file names them (callers include "ui_TBaseTestForm.h").
    const Ui::TBaseTestForm& Widgets() const { return *ui_; }

    // Controls, by their form names.
    charting::LineSeries* Test1Series = nullptr;
    charting::BarSeries* Series3 = nullptr;
    TickTimer* ProgBarTimer = nullptr;
    QList<QIcon> ImageList;

    // Event handlers.
    void ContinueBitBtnClick();
    void SaveBitBtnClick();
    void BackBitBtnClick();
    void AbortBitBtnClick();
    // One countdown tick.
    void ProgBarTimerTimer();

    // Sets the countdown to s whole seconds (at least 1) and the bar to s; the caller enables
    // ProgBarTimer afterwards.
    void StartCountdown(int seconds);
    // Shows instruction text 0 to 13; any other number leaves the text empty.
    void ShowInstruction(int number);
    // Draws the performance's samples (N over ms at the rate) as the force curve.
    void PlotJump(const CKyvFTestPerformance& performance, int rate);
    // Draws the movement onset and take-off (sample indices at the rate) as two marker lines.
    void ShowPhaseMarkers(int onset, int takeoff, int rate);

    int JumpNumber() const { return jumpNumber_; }
    void SetJumpNumber(int number) { jumpNumber_ = number; }
    CKyvPerson* Person() const { return person_; }
    CKyvBDataManager* DataManager() const { return dataManager_; }

    // The step list: one row per step, an image (NoImage, NextStepImage, FinishedStepImage)
    // and a text.
    int StepCount() const;
    void AddStep(const std::string& text, int image);
    void DeleteStep(int row);
    std::string StepText(int row) const;
    void SetStepText(int row, const std::string& text);
    int StepImage(int row) const;
    void SetStepImage(int row, int image);

    // Shows these lines as the instruction, in black.
    void ShowInstructionLines(const std::vector<std::string>& lines);

    // The instruction text as shown, lines joined by line feeds.
    std::string InstructionText() const;
    QColor InstructionColour() const;

protected:
    // Adds the row or rows of the next step; called first by the concrete constructor and
    // after every accepted jump.
    virtual void AddNextStep() = 0;
    // What Continue does in the current step.
    virtual void ContinueStep() = 0;
    // Records and judges one jump at the end of the countdown: true when it is accepted, false
    // when it is to be repeated.
    virtual bool MeasureJump() = 0;
    virtual void SaveTest() = 0;
    virtual void StepBack() = 0;
    // Whether jumps are recorded that have not been saved: Abort then asks before it closes,
    // and Save stays enabled after a jump that is repeated.
    virtual bool HasUnsavedJumps() const { return false; }
    // The instruction after an accepted jump, naming the step that really follows: instruction
    // 1 when a weight check comes next, else the next jump or saving.
    virtual void ShowJumpFinished();

    // The window has no close box: it ends with Abort or after saving, never with Escape.
    void reject() override {}
    // A close box that a window manager draws all the same asks as Abort does.
    void closeEvent(QCloseEvent* event) override;

    // The weight check's offer of new zero points: when the weight lies outside the tolerance
    // the user is asked ("Weight has changed more than … grams." and the question); Yes measures
    // the zero points under the hourglass (`busy` set meanwhile) and shows instruction 12. False
    // when the user gave the zero points up under a person who stayed on the plate: the check is
    // not passed, and Continue checks again.
    bool OfferNewZeroPoints(TestCtrl& controller, float current, float reference,
                            const std::string& question, bool& busy);

    // The weighing step: the weight remembered for the person in this run, or else a weighing
    // (`busy` set meanwhile) that gives the reference and the current weight; the weight is shown
    // in step `row`. At least 10 N is remembered and ends the step (instruction 10, `row`
    // finished and `nextRow` next, Back enabled, Continue so named): true. Less shows
    // instruction 9 and enables Continue to weigh again: false.
    bool WeighPerson(TestCtrl& controller, CKyvPerson* person, int row, int nextRow,
                     float& reference, float& current, bool& busy);
    // The weight check: weighs with the buttons disabled (`busy` set meanwhile), shows the
    // weight in step `row` and offers new zero points with `question` (OfferNewZeroPoints). True
    // when the check is passed: instruction 11, `row` finished and `nextRow` next.
    bool CheckPersonWeight(TestCtrl& controller, int row, int nextRow, float reference,
                           float& current, const std::string& question, bool& busy);

    // Before a step that reads the platform: when the controller finds the link lost since
    // the zero values were taken, tells the user and measures the zero points again (`busy` set
    // meanwhile). False when the link was lost: the step is not done, and Continue goes on
    // (once the person is back on the platform) or, when the zero points were not measured,
    // tries again.
    bool ZeroPointsHold(TestCtrl& controller, float referenceWeight, bool& busy);

    QColor ForceColour = Qt::red;

private:
    std::unique_ptr<Ui::TBaseTestForm> ui_;

    // Set while the window ends itself (Abort, saving): its closing is not a close box.
    bool ending_ = false;
    void ConnectHandlers();
    // The -early value the countdown uses: outside 0 … 10 × the countdown seconds it counts as
    // 0, so that a countdown always records.
    int EarlyTicks() const;
    void RunJump();
    void EnableAfterCountdown();
    void SetBarPosition(int position);
    void SetInstructionColour(const QColor& colour);
    // "Calculated Weight: … kg" in step `row`.
    void ShowWeightInRow(int row, float newtons);

    CKyvPerson* person_;
    CKyvBDataManager* dataManager_;
    std::unique_ptr<BeepThread> beepThread_;
    int countdown_ = 0;
    int countdownSeconds_ = 1;
    int jumpNumber_ = 0;
    bool recording_ = false;
    bool countdownEnded_ = true;
};
