#pragma once

#include "data/CKyvFTest.h"
#include "measurement/JumpCheck.h"
#include "measurement/JumpWindowKind.h"
#include "measurement/TBaseTestForm.h"

#include <QDateTime>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TestCtrl;

// The jump test window: weighs the person (or takes the weight remembered in this run),
// optionally checks the weight before each further jump, counts down and records any number
// of 5000 ms jumps, analyses each at once, rejects one that does not look like a proper jump,
// and saves the test with its accepted jumps through the data manager, after which the main
// window opens the new test's analysis.
//
// Created by the application shell after the zero measurement with the person selected in
// the database tree; shown modally and destroyed after it closes. Owns its test and its
// acquisition controller (none when the drop height was cancelled). User-interface thread
// only; window messages are processed during weighings and recordings.
class TTestForm : public TBaseTestForm {
    Q_OBJECT

public:
    // The step Continue performs next.
    enum State : int8_t { Weighing = 0, WeightCheck = 1, Jump = 2 };

    // The kind is a JumpWindowKind's code.
    TTestForm(QWidget* owner, int kind, CKyvPerson* person, CKyvBDataManager* dataManager);
    ~TTestForm() override;

    // Ends at once with Cancel when the drop height was cancelled.
    int exec() override;

    // The test being recorded; the data manager and the main window keep copies of it.
    CKyvFTest& Test() { return test_; }
    State CurrentState() const { return state_; }
    State PreviousState() const { return previousState_; }
    float CurrentWeight() const { return currentWeight_; }
    float ReferenceWeight() const { return referenceWeight_; }
    // True when the drop height was cancelled: the test never begins.
    bool Cancelled() const { return cancelled_; }

    // A drop height entry: a whole number 1 … 9999 written in decimal digits, leading zeros
    // and blanks around it allowed; nothing for any other text.
    static std::optional<int> ParseDropHeight(const std::string& text);
    static constexpr const char* DropHeightPrompt = "Drop Height [mm]:";
    // The drop height dialog's prompt after the entry was refused: what is wrong, then the
    // prompt.
    static std::string RefusedDropHeightPrompt(const std::string& entry);
    // The jump check both jump-measuring windows use (JumpCheck.h).
    static bool IsProperJump(float byTakeoffVelocity, float byFlightTime) {
        return ::IsProperJump(byTakeoffVelocity, byFlightTime);
    }
    // Whether a weight check of `current` N lies outside the tolerance of `checkGrams` grams
    // (whole newtons: grams / 100) around the reference weight.
    static bool WeightChanged(float current, float reference, int checkGrams);
    // The name of a test saved automatically at the local time `at`: "dd.mm.yyyy hh.mm.ss".
    static std::string AutomaticName(const QDateTime& at);

protected:
    void AddNextStep() override;
    void ContinueStep() override;
    bool MeasureJump() override;
    void SaveTest() override;
    void StepBack() override;
    bool HasUnsavedJumps() const override { return !test_.Performances().empty(); }

private:
    // Asks for the drop height until an entry is accepted; false when it was cancelled.
    bool AskDropHeight();
    void Weigh();
    void CheckWeight();
    void StartJump();
    // Judges the recorded jump: heights and flight time by the test's analysis.
    JumpHeights AnalyseJump(CKyvFTestPerformance* performance);
    // Returns to the step of a jump that is to be repeated (its recording is not in the test).
    void PrepareRepeat();
    // Back over an accepted jump: removes it from the test and its result from its row.
    void RemoveLastJump();
    // Stores the test through the data manager; false (after a message) when it was not stored.
    bool StoreTest();

    State state_ = Weighing;
    State previousState_ = Weighing;
    float currentWeight_ = 0;
    float referenceWeight_ = 0;
    std::unique_ptr<TestCtrl> controller_;
    CKyvFTest test_;
    bool cancelled_ = false;
    // A weighing is running: clicks that reach the window meanwhile do nothing.
    bool busy_ = false;
};
