/*
 * Fills the scripted base window by hand with the steps, curve and phase markers of one simulated
 * jump, then grabs it as an image and checks its size. The step texts are fixed strings, not
 * results computed from the curve.
 */
#include "TestFormFixture.h"

#include "charting/ChartWidget.h"
#include "data/CKyvFTestPerformance.h"
#include "simulator/PersonModel.h"
#include "ui_TBaseTestForm.h"

#include <QDir>
#include <QGroupBox>
#include <QImage>

#include <cstdlib>

namespace {

using namespace measurement_testing;

// The window after one accepted counter movement jump of a simulated person, ready for the
// weight check; saved as a picture when PEXIL_SCREENSHOT_DIR names a folder.
TEST_F(TestFormTest, Screenshot) {
    const simulator::PersonModel model(75);
    const simulator::Movement jump =
        model.CounterMovementJump(simulator::PersonModel::VelocityForHeight(0.30));
    CKyvFTestPerformance performance;
    std::vector<float> forces(6000);
    // 6000 samples at 1200 per second cover 5 s; sample 600, for example, is the force at 0.5 s.
    for (size_t i = 0; i < forces.size(); ++i)
        forces[i] = float(jump.Force(double(i) / 1200));
    performance.SetData(forces);

    // The form's constructor already added a first step, "1. Jump"; it is rewritten here as the
    // weighing, and the others are appended behind it.
    form->SetStepText(0, "Calculated Weight: 75.00 kg");
    form->SetStepImage(0, TBaseTestForm::FinishedStepImage);
    form->AddStep("1. Jump - 30.00cm (FT: 494.80ms)", TBaseTestForm::FinishedStepImage);
    form->AddStep("Weight Check", TBaseTestForm::NextStepImage);
    form->AddStep("2. Jump", TBaseTestForm::NoImage);
    form->Widgets().StepGroupBox->setTitle("Counter Movement Steps");
    form->setWindowTitle("Counter Movement Test - Anna Berg");
    form->Widgets().ContinueBitBtn->setText("Continue");
    form->Widgets().BackBitBtn->setEnabled(true);
    form->Widgets().SaveBitBtn->setEnabled(true);
    form->ShowInstruction(1);
    form->PlotJump(performance, 1200);
    const auto& truth = jump.Truth().front();
    // The truth holds seconds; times 1200 they become sample indexes on the plotted curve.
    form->ShowPhaseMarkers(int(truth.contactStart * 1200), int(truth.takeOffTime * 1200), 1200);
    form->show();
    form->Widgets().TestChart->Refresh();

    const QImage image = form->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(794, 533));
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        // QImage::save creates no folder, so a name that does not exist fails the test.
        EXPECT_TRUE(image.save(QDir(folder).filePath("test-window-base.png")));
    }
}

} // namespace
