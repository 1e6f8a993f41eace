// Test ▸ "General Data Aquisition (DAQ)": the zero window, then the acquisition window for the
// selected person.

#include "ShellFixture.h"
#include "common/WhenShown.h"

#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "measurement/TGdaqForm.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <optional>

namespace {

using namespace shell_testing;

class GdaCommandTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Start();
        group.SetName("Runners");
        person.SetLastName("Berg");
        person.SetFirstName("Anna");
    }
    void SelectPerson() {
        CKyvBMainCtrl::Selection selection;
        selection.level = BrowserKind::Person;
        selection.group = &group;
        selection.person = &person;
        Controller().SetSelection(selection);
    }
    // Closes the acquisition window once it is shown, noting its title.
    void CloseAcquisitionWindowWhenShown() {
        auto* timer = new QTimer(qApp);
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [this, timer] {
            if (auto* window = qobject_cast<TGdaqForm*>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                titles.push_back(window->windowTitle().toStdString());
                window->close();
            } else if (++tries > 2000) {
                timer->stop();
                timer->deleteLater();
            }
        });
        timer->start();
    }

    CKyvGroup group;
    CKyvPerson person{&group};
    std::vector<std::string> titles;
    int tries = 0;
};

TEST_F(GdaCommandTest, TheCommandShowsTheZeroWindowThenTheAcquisitionWindow) {
    ASSERT_EQ(form->PlatformReady, 1);
    EXPECT_FALSE(form->GeneralDataAquisitionGDA1->isEnabled());
    SelectPerson();
    ASSERT_TRUE(form->GeneralDataAquisitionGDA1->isEnabled());
    CloseNextModalWindow();
    CloseAcquisitionWindowWhenShown();
    form->GeneralDataAquisitionGDA1->trigger();
    EXPECT_EQ(modalWindowsClosed, 1);
    EXPECT_EQ(titles, std::vector<std::string>{"General Data Aquisition"});
    // The test choice of the Perform Test button stays as it was.
    EXPECT_EQ(form->PerformTestToolButtonTag, 1);
}

// After a fatigue test the simulated person hopped after any long acquisition: the acquisition
// window's recordings follow their own course, each the chosen jump.
TEST_F(GdaCommandTest, OnTheSimulatorTheAcquisitionsFollowTheirOwnCourse) {
    simulator::Director::Course fatigue;
    fatigue.fatigue = true;
    platform->SetCourse(fatigue);
    SelectPerson();
    CloseNextModalWindow();
    std::optional<simulator::Director::Course> course;
    testing_support::WhenShown<TGdaqForm>([&](TGdaqForm& window) {
        course = platform->Course();
        window.close();
    });
    form->GeneralDataAquisitionGDA1->trigger();
    ASSERT_TRUE(course.has_value());
    EXPECT_TRUE(course->acquisition);
    EXPECT_FALSE(course->fatigue);
}

} // namespace
