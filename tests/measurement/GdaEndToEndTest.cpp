// General data acquisitions of a standing person on the simulated platform, from the window's
// buttons to the stored tests, and pictures of the window during and after a read.

#include "GdaTestSupport.h"

#include "charting/ChartWidget.h"
#include "data/CKyvFGDATest.h"
#include "ui_TGdaqForm.h"
#include "ui_TSaveTestForm.h"

#include <QDir>
#include <QImage>
#include <QKeyEvent>

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace {

using namespace measurement_testing;
using testing_support::Bytes;

const CKyvFGDATest* Stored(CKyvBDataManager& manager, CKyvPerson* person, const std::string& name) {
    for (auto* t = manager.FirstGDATest(person); t; t = manager.NextGDATest())
        if (t->Name() == name)
            return t;
    return nullptr;
}

double Mean(const std::vector<float>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

TEST_F(GdaTest, ATimeLimitedReadOfTheSumIsSavedAndSavedAgainAsAllSensorsAndInKilograms) {
    MakeController();
    Choose(500, 1, 2000, TGdaqForm::SumView);
    platform->Recorder().Clear();
    ticks = 0;
    Record();
    // 500 per second on all four sensors.
    const auto sent = Sent();
    EXPECT_NE(
        std::find(sent.begin(), sent.end(), Bytes{0x7F, 0x03, 0xF1, 0xF4, 0x00, 0x00, 0x05, 0xFE}),
        sent.end());
    EXPECT_TRUE(Window().Widgets().SaveBitBtn->isEnabled());
    // A point for most ticks of the read (about a hundred on an idle machine).
    EXPECT_GT(Window().MSumSeries->Count(), std::min(20, ticks / 2));

    ASSERT_TRUE(Save("sum"));
    const CKyvFGDATest* sum = Stored(*manager, person, "sum");
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->Kind(), TestKind::GDASum);
    EXPECT_EQ(sum->SamplingRate(), 500);
    ASSERT_EQ(sum->Performances().size(), 1u);
    const std::vector<float>& total = sum->Performances()[0].Data();
    // Up to the last sample the window showed (how far the last tick came depends on the
    // machine's load), never past the 1000 asked for.
    ASSERT_GT(total.size(), 0u);
    EXPECT_EQ(total.size(), std::min<size_t>(size_t(gda->LastElapsed()) * 500 / 1000, 1000));
    EXPECT_NEAR(Mean(total), Mass * G, 0.01 * Mass * G);
    EXPECT_EQ(sum->Performances()[0].DataType(), RecordingUnit::Newtons);

    // The same read as all sensors: four recordings adding up to the sum, sample by sample.
    Window().Widgets().ViewRadioGroup->SetItemIndex(TGdaqForm::AllSensorsView);
    ASSERT_TRUE(Save("all"));
    const CKyvFGDATest* all = Stored(*manager, person, "all");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->Kind(), TestKind::GDA);
    ASSERT_EQ(all->Performances().size(), 4u);
    for (size_t k = 0; k < total.size(); ++k) {
        double added = 0;
        for (const auto& recording : all->Performances()) {
            ASSERT_EQ(recording.Data().size(), total.size());
            added += recording.Data()[k];
        }
        ASSERT_NEAR(added, total[k], 0.01) << "sample " << k;
    }

    // In kilograms: the newtons over 9.81.
    Window().Widgets().ShowValuesRadioGroup->SetItemIndex(TGdaqForm::Kilograms);
    Window().Widgets().ViewRadioGroup->SetItemIndex(TGdaqForm::SumView);
    ASSERT_TRUE(Save("kilograms"));
    const CKyvFGDATest* kilograms = Stored(*manager, person, "kilograms");
    ASSERT_NE(kilograms, nullptr);
    const auto& kg = kilograms->Performances()[0];
    EXPECT_EQ(kg.DataType(), RecordingUnit::Kilograms);
    ASSERT_EQ(kg.Data().size(), total.size());
    for (size_t k = 0; k < total.size(); ++k)
        ASSERT_NEAR(kg.Data()[k], total[k] / 9.81, 0.001) << "sample " << k;
    EXPECT_NEAR(Mean(kg.Data()), Mass, 0.01 * Mass);
}

TEST_F(GdaTest, AContinuousReadRunsUntilStopped) {
    MakeController();
    Choose(500, 0, 10000, TGdaqForm::AllSensorsView);
    Window().Widgets().StartBitBtn->click();
    ASSERT_TRUE(gda->Running());
    EXPECT_FALSE(Window().Widgets().StartBitBtn->isEnabled());
    EXPECT_TRUE(Window().Widgets().StopBitBtn->isEnabled());
    EXPECT_FALSE(Window().Widgets().SaveBitBtn->isEnabled());
    EXPECT_FALSE(Window().Widgets().SampleRateComboBox->isEnabled());
    ticks = 0;
    ASSERT_TRUE(RunWhile([&] { return gda->LastElapsed() < 1000; }));
    ASSERT_TRUE(gda->Running());
    Window().Widgets().StopBitBtn->click();
    EXPECT_FALSE(gda->Running());
    EXPECT_EQ(platform->Mode(), simulator::DeviceMode::Idle);
    const uint32_t shown = gda->LastElapsed();
    EXPECT_GE(shown, 1000u);
    // Well short of the chosen 10 s: a tick late by 50 ms of real time on a busy machine shows
    // a second more of the platform's.
    EXPECT_LT(shown, 5000u);
    for (const auto& channel : gda->RawSamples())
        EXPECT_EQ(channel.size(), shown * 500 / 1000);
    // The live chart drew each sensor; the read-outs show the standing person.
    EXPECT_GT(Window().MChannel0Series->Count(), std::min(10, ticks / 2));
    EXPECT_EQ(Window().MSumSeries->Count(), 0);
    EXPECT_NEAR(Window().Widgets().SumEdit->text().toDouble(), Mass * G, 0.03 * Mass * G);
    EXPECT_TRUE(Window().Widgets().StartBitBtn->isEnabled());
    EXPECT_TRUE(Window().Widgets().SaveBitBtn->isEnabled());
}

// Saved through its button, a recording is stored once: Save is disabled until the next one.
TEST_F(GdaTest, SaveStoresARecordingOnce) {
    MakeController();
    // Long enough that a tick shows a sample before the read ends, on a busy machine too.
    Choose(500, 1, 2000, TGdaqForm::SumView);
    Record();
    ASSERT_TRUE(Window().Widgets().SaveBitBtn->isEnabled());
    WhenShown<TSaveTestForm>([](TSaveTestForm& dialog) {
        dialog.Widgets().TestNameEdit->setText("once");
        dialog.Widgets().SaveTestBitBtn->click();
    });
    Window().Widgets().SaveBitBtn->click();
    EXPECT_EQ(host.calls.size(), 1u);
    EXPECT_FALSE(Window().Widgets().SaveBitBtn->isEnabled());
    ASSERT_NO_FATAL_FAILURE(Record());
    EXPECT_TRUE(Window().Widgets().SaveBitBtn->isEnabled());
}

// Escape neither closes the window nor ends a recording; the close box still closes it.
TEST_F(GdaTest, EscapeDoesNothingDuringARecording) {
    MakeController();
    Choose(500, 0, 10000, TGdaqForm::AllSensorsView);
    Window().show();
    Window().Widgets().StartBitBtn->click();
    ASSERT_TRUE(gda->Running());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&Window(), &escape);
    EXPECT_TRUE(Window().isVisible());
    EXPECT_TRUE(gda->Running());
    Window().Widgets().StopBitBtn->click();
    QCoreApplication::sendEvent(&Window(), &escape);
    EXPECT_TRUE(Window().isVisible());
    EXPECT_TRUE(Window().close());
    EXPECT_FALSE(Window().isVisible());
}

// The window during a live read of all sensors and after it; saved as pictures when
// PEXIL_SCREENSHOT_DIR names a folder.
TEST_F(GdaTest, Screenshots) {
    MakeController();
    Choose(500, 0, 10000, TGdaqForm::AllSensorsView);
    Window().show();
    Window().Widgets().StartBitBtn->click();
    ASSERT_TRUE(RunWhile([&] { return gda->LastElapsed() < 12000; }));
    Window().Widgets().MChannelChart->Refresh();
    const QImage live = Window().grab().toImage();
    Window().Widgets().StopBitBtn->click();
    Window().Widgets().MChannelChart->Refresh();
    const QImage after = Window().grab().toImage();
    ASSERT_FALSE(live.isNull());
    EXPECT_EQ(live.size(), QSize(836, 529));
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        EXPECT_TRUE(live.save(QDir(folder).filePath("gda-window-live.png")));
        EXPECT_TRUE(after.save(QDir(folder).filePath("gda-window-after.png")));
    }
}

} // namespace
