/*
 * Gives tests of the views a fixed starting point: one person in a group, known settings, and jump
 * tests whose force curves come from a simulation. SetUp changes the shared Settings instance that
 * the fixture refers to, and TearDown writes the kept values back. The makers for counter movement
 * and drop jumps sample one curve per velocity and pass them to MakeTest, which fills in the test.
 * Each test is built with a pointer to the fixture's person and must not outlive the fixture.
 */
#pragma once

#include "classlib/DateTime.h"
#include "classlib/NumberText.h"
#include "common/SampledMovement.h"
#include "data/CKyvFTest.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/Settings.h"
#include "simulator/PersonModel.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace views_testing {

constexpr int Rate = 1200;
constexpr int Samples = 6000; // 5 s recordings

using testing_support::Sample;

// A person of a group, and jump tests of simulated jumps by the simulator's person model.
// Settings of the analysis and the views, the date texts and the decimal separator are fixed
// for each test and put back afterwards.
class ViewFixture : public testing::Test {
protected:
    static constexpr double MassKg = 75;

    void SetUp() override {
        kept_ = settings;
        settings.StartFlightThreshold = 5;
        settings.EndFlightThreshold = 50;
        settings.SetMaxPowerFormula(0);
        settings.SetAveragePowerFormula(0);
        settings.SetFRInterval(15);
        settings.SetSIUnits(true);
        settings.ExportSubjectName = true;
        classlib::SetDateTimeLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // Expected texts such as "75.03 kg" are spelled with a point, whatever the locale of the
        // machine.
        classlib::SetDecimalSeparator(".");

        group.SetName("Sprinters 2024");
        person.SetLastName("Berg");
        person.SetFirstName("Anna");
        person.SetSex("F");
        person.SetCustomID("AB-17");
        person.SetHeight(172);
        // Kept apart from the weight in a test, which MakeTest derives from MassKg, so a mix-up of
        // the two shows.
        person.SetWeight(75400);
        person.SetDateOfBirth(classlib::EncodeDate(1999, 4, 12));
        person.SetFlightContractionBaseline(0.8);
    }

    // Puts back exactly the settings that SetUp changes, one by one. A further setting changed by
    // SetUp or by a test needs its own line here, or it leaks into later tests.
    void TearDown() override {
        settings.StartFlightThreshold = kept_.StartFlightThreshold;
        settings.EndFlightThreshold = kept_.EndFlightThreshold;
        settings.SetMaxPowerFormula(kept_.GetMaxPowerFormula());
        settings.SetAveragePowerFormula(kept_.GetAveragePowerFormula());
        settings.SetFRInterval(kept_.GetFRInterval());
        settings.SetSIUnits(kept_.GetSIUnits());
        settings.ExportSubjectName = kept_.ExportSubjectName;
        classlib::SetDateTimeLocale(std::nullopt);
        classlib::SetDecimalSeparator(std::nullopt);
    }

    // A test of the kind with one recording per force curve.
    std::unique_ptr<CKyvFTest> MakeTest(TestKind kind, const std::vector<std::vector<float>>& jumps,
                                        int dropHeight = 0) {
        auto test = std::make_unique<CKyvFTest>(&person);
        test->SetType(kind);
        test->SetTypeName(kind == TestKind::Drop    ? "Drop"
                          : kind == TestKind::Squat ? "Squat"
                                                    : "Counter Movement");
        test->SetName(kind == TestKind::Drop ? "Drop morning" : "CM morning");
        test->SetSupervisor("Coach Lind");
        test->SetInfo("After warm-up\nDry floor");
        test->SetCreated(classlib::EncodeDate(2024, 3, 5) + classlib::EncodeTime(9, 30, 0, 0));
        // Weight as a whole number of newtons: 75 kg at 9.81 gives 735.75, rounded to 736.
        test->SetPersonWeight(int(std::lround(MassKg * simulator::PersonModel::Gravity)));
        test->SetSamplingRate(Rate);
        test->SetDropHeight(dropHeight);
        for (size_t i = 0; i < jumps.size(); ++i) {
            CKyvFTestPerformance jump;
            // Jumps are numbered from 1 in the order of the curves.
            jump.SetExecuteNumber(int(i) + 1);
            jump.SetDataType(RecordingUnit::Newtons);
            jump.SetData(jumps[i]);
            test->AddPerformance(jump);
        }
        return test;
    }

    // Counter movement jumps with the given take-off velocities (m/s).
    std::unique_ptr<CKyvFTest> CounterMovementTest(const std::vector<double>& velocities) {
        std::vector<std::vector<float>> jumps;
        for (double v : velocities)
            jumps.push_back(Sample(model.CounterMovementJump(v, 1.2)));
        return MakeTest(TestKind::CounterMovement, jumps);
    }

    // Drop jumps from a box of 400 mm with the given take-off velocities.
    std::unique_ptr<CKyvFTest> DropTest(const std::vector<double>& velocities) {
        std::vector<std::vector<float>> jumps;
        for (double v : velocities)
            jumps.push_back(Sample(model.DropJump(0.4, v, 0.25, 1.5)));
        // The box height appears twice, as 0.4 for the model and 400 for the test; change both
        // together.
        return MakeTest(TestKind::Drop, jumps, 400);
    }

    Settings& settings = Settings::Instance();
    simulator::PersonModel model{MassKg};
    CKyvGroup group;
    // Declared after group because it takes the group's address; destruction in reverse order lets
    // the person go first.
    CKyvPerson person{&group};

private:
    Settings kept_{Settings::Instance()};
};

} // namespace views_testing
