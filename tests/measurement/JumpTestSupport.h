#pragma once

#include "RecordingBeeper.h"
#include "common/ManagerFile.h"
#include "common/ProcessPlatform.h"
#include "common/RecordFactory.h"
#include "common/WhenShown.h"
#include "data/CKyvParameterCtrl.h"
#include "data/CaKyvMainForm.h"
#include "data/Settings.h"
#include "measurement/TSelectPersonForm.h"
#include "simulator/Movement.h"
#include "ui_TSelectPersonForm.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace measurement_testing {

// The main window as the test windows see it: records every test handed to AnalyseTest as it
// was at the call (the window frees its test afterwards).
class RecordingHost : public CaKyvMainForm {
public:
    struct Call {
        const CKyvFBaseTest* test = nullptr;
        std::optional<TestKind> type;
        std::string name;
        std::string info;
        std::string supervisor;
        size_t recordings = 0;
        int personWeight = 0;
        int dropHeight = 0;
        const CKyvFTest* counter = nullptr;
        const CKyvFTest* squat = nullptr;
        const CKyvPerson* person = nullptr;
    };

    void AnalyseTest(CKyvFBaseTest* test) override {
        Call call;
        call.test = test;
        call.type = test->Kind();
        call.name = test->Name();
        call.info = test->Info();
        call.supervisor = test->Supervisor();
        call.person = test->Person();
        if (IsForceTest(test->Kind())) {
            const auto* jumps = static_cast<const CKyvFTest*>(test);
            call.recordings = jumps->Performances().size();
            call.personWeight = jumps->PersonWeight();
            call.dropHeight = jumps->DropHeight();
        } else if (test->Kind() == TestKind::Elasticity) {
            const auto* elasticity = static_cast<const CKyvFElasticityTest*>(test);
            call.counter = elasticity->CounterTest();
            call.squat = elasticity->SquatTest();
        }
        calls.push_back(call);
    }

    std::vector<Call> calls;
};

using testing_support::WhenShown;

// Answers the next person picker: the person of the first group whose entry holds `name`.
inline void WhenPickerShownChoose(const QString& name) {
    WhenShown<TSelectPersonForm>([name](TSelectPersonForm& picker) {
        QTreeWidgetItem* group = picker.Widgets().TreeView1->topLevelItem(0);
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i)->text(0).contains(name))
                picker.Widgets().TreeView1->setCurrentItem(group->child(i));
        picker.Widgets().OkBitBtn->click();
    });
}

// A jump whose flight lasts `factor` times as long as its take-off velocity gives: the height
// by flight time then disagrees with the height by take-off velocity.
inline simulator::Movement LengthenFlight(const simulator::Movement& jump, double factor) {
    simulator::Movement lengthened(jump.GetKind());
    const double flight = jump.Truth().front().flightTime;
    bool done = false;
    for (simulator::ForceSegment segment : jump.Segments()) {
        if (!done && segment.shape == simulator::ForceSegment::Shape::Constant &&
            segment.from == 0 && std::abs(segment.duration - flight) < 1e-9) {
            segment.duration *= factor;
            done = true;
        }
        lengthened.Append(segment);
    }
    EXPECT_TRUE(done) << "the jump has no flight";
    return lengthened;
}

// The process-wide connection on the simulator, a database with one group and one person, a
// recording main window, a recording beeper and the settings and options of the test windows,
// restored afterwards.
class JumpWindowTest : public testing_support::ProcessPlatformTest {
protected:
    static constexpr double Mass = 75;

    JumpWindowTest() : ProcessPlatformTest(11, 20) {}

    void SetUp() override {
        ProcessPlatformTest::SetUp();
        platform->SetPersonMass(Mass);
        beeper = std::make_shared<RecordingBeeper>();
        Beeper::SetDefault(beeper);
        savedSettings = Settings::Instance();
        savedParameters = CKyvParameterCtrl::Instance();
        Settings& settings = Settings::Instance();
        settings.Countdown = 1;
        settings.SetUseWeightCheck(false);
        settings.SetCheckWeight(500);
        settings.RememberWeight = false;
        settings.VududRepeatJump = false;
        settings.SaveTestAutomatically = false;
        CKyvParameterCtrl::Instance().EarlyValue = 1;
        CKyvParameterCtrl::Instance().IgnoreFlag = false;
        SetMainForm(&host);

        manager = file.Manager();
        CKyvGroup group = dmtest::MakeGroup("Sprinters");
        storedGroup = manager->AddGroup(group);
        ASSERT_NE(storedGroup, nullptr);
        CKyvPerson newPerson = dmtest::MakePerson(storedGroup, "Berg", "Anna");
        person = manager->AddPerson(newPerson);
        ASSERT_NE(person, nullptr);
    }
    void TearDown() override {
        SetMainForm(nullptr);
        Beeper::SetDefault(nullptr);
        Settings::Instance() = savedSettings;
        CKyvParameterCtrl::Instance() = savedParameters;
        manager.reset();
        ProcessPlatformTest::TearDown();
    }

    simulator::Movement CounterMovementJump(double metres) const {
        const auto model = platform->Person();
        return model.CounterMovementJump(model.VelocityForHeight(metres));
    }

    dmtest::ManagerFile file;
    std::unique_ptr<CKyvBDataManager> manager;
    CKyvGroup* storedGroup = nullptr;
    CKyvPerson* person = nullptr;
    RecordingHost host;
    std::shared_ptr<RecordingBeeper> beeper;
    Settings savedSettings{Settings::DefaultFile()};
    CKyvParameterCtrl savedParameters = CKyvParameterCtrl::Instance();
};

} // namespace measurement_testing
