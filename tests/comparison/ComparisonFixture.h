/*
 * Puts the process-wide state that the comparison code reads into a known condition, and turns
 * take-off velocities into stored tests. SetUp saves the settings and the main window before
 * replacing them, so thresholds, formulas, date texts and number texts are the same for each test;
 * TearDown puts them back. Store makes force curves with the person model and hands them to
 * StoreCurves, which writes the test through the manager and returns the manager's pointer. Entry
 * wraps such a pointer for a controller built from a list of tests.
 */
#pragma once

// The fixture of the comparison tests: a database in a temporary folder with a group and a
// person, jump tests made of the simulator's person model (so every value has a known origin),
// and a main window stand-in that records which tests it was asked to analyse.

#include "classlib/DateTime.h"
#include "classlib/NumberText.h"
#include "common/ManagerFile.h"
#include "common/RecordFactory.h"
#include "common/SampledMovement.h"
#include "common/ScriptedResponder.h"
#include "comparison/ComparisonCtrl.h"
#include "data/CaKyvMainForm.h"
#include "data/Settings.h"
#include "simulator/PersonModel.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace comparison_testing {

constexpr int Rate = 1200;
constexpr int Samples = 6000; // 5 s recordings

using testing_support::Sample;

// Records each test it is asked to analyse and runs the reaction the test set.
class MainFormStandIn : public CaKyvMainForm {
public:
    // The test is recorded before the reaction runs, so a reaction can already find it in opened.
    // Without a reaction the call is only recorded.
    void AnalyseTest(CKyvFBaseTest* test) override {
        opened.push_back(test);
        if (onAnalyse)
            onAnalyse(test);
    }
    std::vector<CKyvFBaseTest*> opened;
    std::function<void(CKyvFBaseTest*)> onAnalyse;
};

class ComparisonFixture : public testing::Test {
protected:
    static constexpr double MassKg = 75;

    void SetUp() override {
        // settings refers to the one shared instance, so its state is copied before the lines
        // below overwrite it. TearDown takes the old values from this copy.
        kept_ = settings;
        settings.StartFlightThreshold = 5;
        settings.EndFlightThreshold = 50;
        settings.SetMaxPowerFormula(0);
        settings.SetAveragePowerFormula(0);
        settings.SetFRInterval(50);
        classlib::SetDateTimeLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        classlib::SetDecimalSeparator(".");
        previousMain_ = MainForm();
        // main is a member of the fixture, so TearDown has to set the global pointer back before
        // main is destroyed.
        SetMainForm(&main);

        manager = file.Manager();
        CKyvGroup g = dmtest::MakeGroup("Runners");
        group = manager->AddGroup(g);
        CKyvPerson p = dmtest::MakePerson(group, "Berg", "Anna");
        person = manager->AddPerson(p);
        // A fatal failure in SetUp keeps the test body from running with a null group or person,
        // while TearDown still runs.
        ASSERT_TRUE(group && person);
    }

    void TearDown() override {
        SetMainForm(previousMain_);
        settings.StartFlightThreshold = kept_.StartFlightThreshold;
        settings.EndFlightThreshold = kept_.EndFlightThreshold;
        settings.SetMaxPowerFormula(kept_.GetMaxPowerFormula());
        settings.SetAveragePowerFormula(kept_.GetAveragePowerFormula());
        settings.SetFRInterval(kept_.GetFRInterval());
        classlib::SetDateTimeLocale(std::nullopt);
        classlib::SetDecimalSeparator(std::nullopt);
    }

    // A stored test of the kind (0 counter movement, 1 squat, 2 drop from 400 mm, 10 fatigue)
    // with one jump per take-off velocity, created on 5 March 2024 plus `day` days.
    CKyvFTest* Store(TestKind kind, const std::string& name, const std::vector<double>& velocities,
                     CKyvPerson* owner = nullptr, int day = 0) {
        std::vector<std::vector<float>> jumps;
        for (double v : velocities) {
            // Kinds other than Squat and Drop get counter movement curves. The drop of 0.4 m has
            // to agree with the 400 mm that StoreCurves writes for the same kind.
            if (kind == TestKind::Squat)
                jumps.push_back(Sample(model.SquatJump(v, 1.2)));
            else if (kind == TestKind::Drop)
                jumps.push_back(Sample(model.DropJump(0.4, v, 0.25, 1.5)));
            else
                jumps.push_back(Sample(model.CounterMovementJump(v, 1.2)));
        }
        return StoreCurves(kind, name, jumps, owner, day);
    }

    CKyvFTest* StoreCurves(TestKind kind, const std::string& name,
                           const std::vector<std::vector<float>>& jumps,
                           CKyvPerson* owner = nullptr, int day = 0) {
        CKyvFTest test(owner ? owner : person);
        test.SetType(kind);
        test.SetTypeName(TestKindName(kind));
        test.SetName(name);
        // Adding to a date counts in days, so day 7 gives 12 March 2024 at 9:30.
        test.SetCreated(classlib::EncodeDate(2024, 3, 5) + day + classlib::EncodeTime(9, 30, 0, 0));
        // The weight is a force: the model's 75 kg times gravity, rounded to whole newtons, so
        // that it agrees with the curves the model makes.
        test.SetPersonWeight(int(std::lround(MassKg * simulator::PersonModel::Gravity)));
        test.SetSamplingRate(Rate);
        test.SetDropHeight(kind == TestKind::Drop ? 400 : 0);
        for (size_t i = 0; i < jumps.size(); ++i) {
            CKyvFTestPerformance jump;
            jump.SetExecuteNumber(int(i) + 1);
            jump.SetDataType(RecordingUnit::Newtons);
            jump.SetData(jumps[i]);
            test.AddPerformance(jump);
        }
        CKyvFTest* stored = manager->AddTest(test);
        // ASSERT cannot be used in a function that returns a value, so a failed store is reported
        // and the caller still gets the null pointer.
        EXPECT_NE(stored, nullptr) << name;
        return stored;
    }

    CKyvFElasticityTest* StoreElasticity(const std::string& name, CKyvFTest* counter,
                                         CKyvFTest* squat, int day = 0) {
        // Belongs to the fixture's person in each case, and is created at midnight because no time
        // of day is added.
        CKyvFElasticityTest test(person);
        test.SetType(TestKind::Elasticity);
        test.SetTypeName(TestKindName(TestKind::Elasticity));
        test.SetName(name);
        test.SetCreated(classlib::EncodeDate(2024, 3, 5) + day);
        test.SetCounterTest(counter);
        test.SetSquatTest(squat);
        CKyvFElasticityTest* stored = manager->AddElasticityTest(test, false);
        EXPECT_NE(stored, nullptr) << name;
        return stored;
    }

    // The test must not be null, since its kind is read here to find the browser kind.
    static comparison::ContentsEntry Entry(CKyvFBaseTest* test) {
        return {BrowserKindOf(test->Kind()), test};
    }

    testing_support::ScriptedResponder& responder = testing_support::Responder();
    Settings& settings = Settings::Instance();
    simulator::PersonModel model{MassKg};
    MainFormStandIn main;
    // Declared before manager, so that the manager is destroyed first and the file it came from
    // outlives it.
    dmtest::ManagerFile file;
    std::unique_ptr<CKyvBDataManager> manager;
    CKyvGroup* group = nullptr;
    CKyvPerson* person = nullptr;

private:
    Settings kept_{Settings::Instance()};
    CaKyvMainForm* previousMain_ = nullptr;
};

} // namespace comparison_testing
