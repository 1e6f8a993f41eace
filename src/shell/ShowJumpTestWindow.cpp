#include "shell/ShowJumpTestWindow.h"

#include "data/Settings.h"
#include "measurement/CKyvWeightCtrl.h"
#include "measurement/TTestForm.h"
#include "platform/LinkFactory.h"
#include "simulator/SimulatedPlatform.h"

namespace {

// On the simulator the person does what this test asks for: the jump of the test's kind, a
// weight check before each further jump when the settings ask for one, and no weighing when a
// weight of this person is remembered. The wire alone does not tell the simulator these.
void FollowOnSimulator(int kind, const CKyvPerson* person) {
    if (ChosenLinkBackend() != LinkBackend::Simulator)
        return;
    const auto platform = ProcessSimulatedPlatform();
    simulator::Director::ChosenJump jump = platform->ChosenJump();
    switch (kind) {
    case TTestForm::SquatKind:
        jump.kind = simulator::Movement::Kind::SquatJump;
        break;
    case TTestForm::DropKind:
        jump.kind = simulator::Movement::Kind::DropJump;
        break;
    default:
        jump.kind = simulator::Movement::Kind::CounterMovementJump;
        break;
    }
    platform->SetChosenJump(jump);

    const Settings& settings = Settings::Instance();
    float weight = 0;
    simulator::Director::Course course;
    course.weightCheck = settings.GetUseWeightCheck();
    course.rememberWeight =
        settings.RememberWeight && CKyvWeightCtrl::Instance().FindWeight(person, weight);
    platform->SetCourse(course);
}

} // namespace

void ShowJumpTestWindow(QWidget* owner, int kind, CKyvPerson* person,
                        CKyvBDataManager* dataManager) {
    FollowOnSimulator(kind, person);
    TTestForm form(owner, kind, person, dataManager);
    form.ShowModal();
}
