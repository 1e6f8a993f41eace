/*
 * Opens the jump test window and keeps it open until the user closes it. When the simulator is the
 * chosen link, FollowJumpTest first tells the simulated platform which jump and weighing to play,
 * so this is settled before the form exists.
 */
#include "shell/ShowJumpTestWindow.h"

#include "shell/ShowTestWindow.h"

#include "data/Settings.h"
#include "measurement/CKyvWeightCtrl.h"
#include "measurement/TTestForm.h"
#include "platform/LinkFactory.h"
#include "simulator/SimulatedPlatform.h"

void FollowJumpTest(simulator::SimulatedPlatform& platform, JumpWindowKind kind,
                    const CKyvPerson* person) {
    // Starts from the jump already chosen, so only its kind changes and its other values stay.
    simulator::Director::ChosenJump jump = platform.ChosenJump();
    switch (kind) {
    case JumpWindowKind::Squat:
        jump.kind = simulator::Movement::Kind::SquatJump;
        break;
    case JumpWindowKind::Drop:
        jump.kind = simulator::Movement::Kind::DropJump;
        break;
    default:
        jump.kind = simulator::Movement::Kind::CounterMovementJump;
        break;
    }
    platform.SetChosenJump(jump);

    const Settings& settings = Settings::Instance();
    float weight = 0;
    simulator::Director::Course course;
    course.weightCheck = settings.GetUseWeightCheck();
    // FindWeight is asked only when remembering is on. Just its answer counts here; the weight it
    // fills in is dropped.
    course.rememberWeight =
        settings.RememberWeight && CKyvWeightCtrl::Instance().FindWeight(person, weight);
    platform.SetCourse(course);
}

void ShowJumpTestWindow(QWidget* owner, JumpWindowKind kind, CKyvPerson* person,
                        CKyvBDataManager* dataManager) {
    if (ChosenLinkBackend() == LinkBackend::Simulator)
        FollowJumpTest(*ProcessSimulatedPlatform(), kind, person);
    TTestForm form(owner, Code(kind), person, dataManager);
    ModalToOwner(form);
    form.ShowModal();
}
