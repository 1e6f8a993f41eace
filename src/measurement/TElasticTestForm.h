#pragma once

#include "data/CKyvFElasticityTest.h"
#include "data/CKyvFTest.h"
#include "measurement/JumpCheck.h"
#include "measurement/TBaseTestForm.h"

#include <QDate>

#include <cstdint>
#include <memory>
#include <string>

class TestCtrl;

// The elasticity test window: weighs the person (or takes the weight remembered in this run),
// counts down and records one counter movement jump, optionally checks the weight, counts down
// and records one squat jump, and saves the two jump tests and the elasticity test that links
// them through the data manager, after which the main window opens the stored elasticity
// test's analysis. A jump that does not look like a proper one is recorded again, as in the
// jump test window.
//
// Created by the application shell after the zero measurement with the selected person; shown
// modally and destroyed after it closes. Owns its three tests and its acquisition controller;
// after it closed with OK the stored elasticity test (the data manager's) is the caller's.
// User-interface thread only; window messages are processed during weighings and recordings.
class TElasticTestForm : public TBaseTestForm {
    Q_OBJECT

public:
    // The step Continue performs next.
    enum State : int8_t {
        Weighing = 0,
        WeightCheck = 1,
        CounterMovementJump = 2,
        SquatJump = 3,
        Saving = 4,
        Finished = 5
    };

    TElasticTestForm(QWidget* owner, CKyvPerson* person, CKyvBDataManager* dataManager);
    ~TElasticTestForm() override;

    State CurrentState() const { return state_; }
    State PreviousState() const { return previousState_; }
    float CurrentWeight() const { return currentWeight_; }
    float ReferenceWeight() const { return referenceWeight_; }
    CKyvFTest& CounterTest() { return counterTest_; }
    CKyvFTest& SquatTest() { return squatTest_; }
    CKyvFElasticityTest& ElasticityTest() { return elasticityTest_; }
    // The data manager's copy of the saved elasticity test, whose parts are its stored jump
    // tests; null until the test has been saved.
    CKyvFElasticityTest* StoredTest() const { return storedTest_; }

    // The name of a test saved automatically: the first character of each name (nothing of an
    // empty one), a blank and the date in the system's short date format.
    static std::string AutomaticName(const std::string& firstName, const std::string& lastName,
                                     const QDate& date);

protected:
    void AddNextStep() override {}
    void ContinueStep() override;
    bool MeasureJump() override;
    void SaveTest() override;
    void StepBack() override;
    bool HasUnsavedJumps() const override;
    // After the counter movement jump: on to the weight check or the squat jump; after the
    // squat jump: Continue saves (this window has no Save button).
    void ShowJumpFinished() override;

private:
    void FillStepList();
    void Weigh();
    void CheckWeight();
    void StartJump(int instruction, State next);
    JumpHeights AnalyseJump(CKyvFTestPerformance* performance, bool squat);
    // The rows of the weight check (none without it), the squat jump and the end.
    int WeightCheckRow() const { return 2; }
    int SquatRow() const { return weightCheck_ ? 3 : 2; }
    int LastRow() const { return SquatRow() + 1; }
    // Stores the three tests through the data manager; false (after a message) when they were
    // not stored.
    bool StoreTests();

    State state_ = Weighing;
    State previousState_ = Weighing;
    float currentWeight_ = 0;
    float referenceWeight_ = 0;
    // "Use Weight Check" as the step list was made.
    bool weightCheck_ = false;
    std::unique_ptr<TestCtrl> controller_;
    CKyvFTest counterTest_;
    CKyvFTest squatTest_;
    CKyvFElasticityTest elasticityTest_;
    CKyvFElasticityTest* storedTest_ = nullptr;
    // A weighing is running: clicks that reach the window meanwhile do nothing.
    bool busy_ = false;
};
