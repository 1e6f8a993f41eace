#include "shell/ShowTestWindow.h"

#include "data/Settings.h"
#include "measurement/CKyvWeightCtrl.h"
#include "measurement/TElasticTestForm.h"
#include "measurement/TFatigueSettingsForm.h"
#include "measurement/TFatigueTestForm.h"
#include "platform/LinkFactory.h"
#include "simulator/SimulatedPlatform.h"

#include <algorithm>

namespace {

// On the simulator the person follows the test: in an elasticity test a counter movement jump
// and then a squat jump, with the weight checks the settings ask for; in a fatigue test hops
// after the long weighing, landing before the series ends. The wire alone does not tell the
// simulator these.
void FollowOnSimulator(LauncherKind kind, const CKyvPerson* person, int fatigueSeconds) {
    if (ChosenLinkBackend() != LinkBackend::Simulator)
        return;
    const auto platform = ProcessSimulatedPlatform();
    simulator::Director::Course course;
    if (kind == LauncherKind::Elasticity) {
        const Settings& settings = Settings::Instance();
        float weight = 0;
        course.elasticity = true;
        course.weightCheck = settings.GetUseWeightCheck();
        course.rememberWeight =
            settings.RememberWeight && CKyvWeightCtrl::Instance().FindWeight(person, weight);
    } else {
        course.fatigue = true;
        simulator::PersonModel::HopSeries hops;
        hops.duration = std::max(1.0, fatigueSeconds - 2.0);
        platform->SetHopSeries(hops);
    }
    platform->SetCourse(course);
}

} // namespace

void FollowAcquisitionOnSimulator() {
    if (simulator::SimulatedPlatform* platform = ConnectedSimulatedPlatform()) {
        simulator::Director::Course course;
        course.acquisition = true;
        platform->SetCourse(course);
    }
}

void ModalToOwner(QWidget& window) {
    if (window.parentWidget())
        window.setWindowModality(Qt::WindowModal);
}

bool ShowTestWindow(QWidget* owner, LauncherKind kind, CKyvPerson* person,
                    CKyvBDataManager* dataManager) {
    if (kind == LauncherKind::Elasticity) {
        FollowOnSimulator(kind, person, 0);
        TElasticTestForm form(owner, person, dataManager);
        ModalToOwner(form);
        return form.ShowModal() == QDialog::Accepted && form.StoredTest();
    }
    if (kind == LauncherKind::Fatigue) {
        TFatigueSettingsForm settings(owner);
        ModalToOwner(settings);
        if (settings.ShowModal() != QDialog::Accepted)
            return false;
        const int seconds = settings.GetDurationSeconds();
        FollowOnSimulator(kind, person, seconds);
        TFatigueTestForm form(owner, seconds, person, dataManager);
        ModalToOwner(form);
        form.ShowModal();
    }
    return false;
}
