// The general data acquisition's controller on the simulated platform: set-up, start, stop,
// the recordings it keeps and the tests it stores.

#include "GdaTestSupport.h"

#include "common/ScriptedResponder.h"
#include "common/TempDatabase.h"
#include "data/CKyvFGDATest.h"
#include "measurement/TBaseTestForm.h"
#include "platform/CPlatformRecord.h"
#include "ui_TGdaqForm.h"
#include "ui_TSaveTestForm.h"
#include "usb/Link.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <numeric>

namespace {

using namespace measurement_testing;
using testing_support::Bytes;
using testing_support::Responder;

// The set-up frames the host sent.
std::vector<Bytes> SetupFrames(const std::vector<Bytes>& sent) {
    std::vector<Bytes> frames;
    for (const Bytes& f : sent)
        if (f.size() > 1 && f[1] == 0x03)
            frames.push_back(f);
    return frames;
}

TEST_F(GdaTest, WithNoRateChosenTheSetUpAndTheStoredTestUse200) {
    MakeController();
    Choose(500, 1, 300, TGdaqForm::SumView);
    Window().Widgets().SampleRateComboBox->setCurrentIndex(-1);
    EXPECT_EQ(Window().GetSamplingRate(), 200);
    platform->Recorder().Clear();
    Record();
    const auto frames = SetupFrames(Sent());
    ASSERT_EQ(frames.size(), 1u);
    // 200 = 0x0C8 on all four sensors.
    EXPECT_EQ(frames[0], (Bytes{0x7F, 0x03, 0xF0, 0xC8, 0x00, 0x00, 0x38, 0xFE}));
    ASSERT_TRUE(Save("no rate"));
    EXPECT_EQ(gda->BuiltTest()->SamplingRate(), 200);
}

TEST_F(GdaTest, AThreeSensorPlatformSamplesWithMask7AndOffersNoFourthSensor) {
    UsePlatform(3);
    Settings::Instance().GDAView = 8; // sensor 4 was chosen last time
    MakeController();
    EXPECT_EQ(gda->Record().SensorCount, 3);
    EXPECT_EQ(Window().Widgets().SensorComboBox->count(), 3);
    EXPECT_EQ(Window().Widgets().SensorComboBox->currentIndex(), -1);
    EXPECT_EQ(Window().ShownSensor(), 1);
    EXPECT_TRUE(Window().Widgets().Panel5->isHidden());
    EXPECT_TRUE(Window().Widgets().Label5->isHidden());
    // Long enough in the simulator's quickened time for the ticks to show samples on a busy
    // machine too.
    Choose(500, 1, 2000, TGdaqForm::AllSensorsView);
    platform->Recorder().Clear();
    Record();
    const auto frames = SetupFrames(Sent());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0][2] >> 4, 7);
    // All sensors: four recordings, the fourth from a channel that does not exist, empty.
    ASSERT_TRUE(Save("three sensors"));
    const auto& recordings = gda->BuiltTest()->Performances();
    ASSERT_EQ(recordings.size(), 4u);
    EXPECT_FALSE(recordings[2].Data().empty());
    EXPECT_TRUE(recordings[3].Data().empty());
}

TEST_F(GdaTest, TheViewWhenSavingGivesTheKindAndTheRecordings) {
    MakeController();
    Choose(500, 1, 200, TGdaqForm::AllSensorsView);
    Record();
    const struct {
        int view;
        int sensorIndex;
        TestKind kind;
        size_t recordings;
        int firstNumber;
    } cases[] = {
        {TGdaqForm::SensorView, 2, TestKind::GDASensor3, 1, 2},
        {TGdaqForm::AllSensorsView, 2, TestKind::GDA, 4, 0},
        {TGdaqForm::SumView, 2, TestKind::GDASum, 1, 0},
        {TGdaqForm::SensorView, -1, TestKind::GDA, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("view " + std::to_string(c.view) + " sensor " + std::to_string(c.sensorIndex));
        Window().Widgets().ViewRadioGroup->SetItemIndex(c.view);
        Window().Widgets().SensorComboBox->setCurrentIndex(c.sensorIndex);
        ASSERT_TRUE(Save("kind " + std::to_string(Code(c.kind))));
        const CKyvFGDATest& test = *gda->BuiltTest();
        EXPECT_EQ(test.Kind(), c.kind);
        EXPECT_EQ(test.TypeName(), "GDA");
        ASSERT_EQ(test.Performances().size(), c.recordings);
        EXPECT_EQ(test.Performances()[0].ExecuteNumber(), c.firstNumber);
        EXPECT_EQ(test.SamplingRate(), 500);
        ASSERT_FALSE(host.calls.empty());
        EXPECT_EQ(host.calls.back().type, c.kind);
    }
    // Every confirmed save is a test of its own.
    int stored = 0;
    for (auto* t = manager->FirstGDATest(person); t; t = manager->NextGDATest())
        ++stored;
    EXPECT_EQ(stored, 4);
}

TEST_F(GdaTest, TheRecordingEndsAtTheLastSampleTheWindowShowed) {
    MakeController();
    HDConnectionData& data = PlatformConnection().Data;
    // A read of 10000 ms at 1200 per second.
    data.SampleRate = 1200;
    data.Duration = 10000;
    for (auto& channel : data.Channels)
        channel.assign(12040, 31000);
    // The newest stored sample, index 11988, came at 11988 × 1000 / 1200 = 9990 ms.
    data.SampleIndex = 11988;
    gda->TimerTick();
    EXPECT_EQ(gda->LastElapsed(), 9990u);
    gda->AcquisitionDone(data);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(gda->RawSamples()[size_t(i)].size(), 11988u) << "channel " << i;
    EXPECT_EQ(gda->RecordedRate(), 1200u);
}

TEST_F(GdaTest, StopBeforeTheFirstSampleGivesAnEmptyRecordingNotThePreviousLength) {
    MakeController();
    Choose(500, 1, 2000, TGdaqForm::AllSensorsView);
    Record();
    // A recording to be forgotten: as long as the last tick showed.
    ASSERT_GT(gda->RawSamples()[0].size(), 0u);
    // Started and stopped before any tick showed a sample.
    Window().Widgets().StartBitBtn->click();
    ASSERT_TRUE(gda->Running());
    Window().Widgets().StopBitBtn->click();
    EXPECT_FALSE(gda->Running());
    for (const auto& channel : gda->RawSamples())
        EXPECT_TRUE(channel.empty());
    EXPECT_TRUE(Window().Widgets().StartBitBtn->isEnabled());
    // An empty recording is nothing to save.
    EXPECT_FALSE(Window().Widgets().SaveBitBtn->isEnabled());
}

// A sampling time outside 1 to 300000 ms is refused at Start with a message, as it was typed;
// nothing is recorded in its place. One inside is the read's length.
TEST_F(GdaTest, AtStartASamplingTimeOutsideItsRangeIsRefusedAsTyped) {
    MakeController();
    for (const char* typed : {"0", "400000", "99999999999"}) {
        SCOPED_TRACE(typed);
        Responder().Reset();
        Choose(500, 1, 0, TGdaqForm::SumView);
        Window().Widgets().SamplingTimeEdit->setFocus();
        Window().Widgets().SamplingTimeEdit->selectAll();
        QTest::keyClicks(Window().Widgets().SamplingTimeEdit, typed);
        Responder().Answer(classlib::MessageButton::Ok);
        QTest::mouseClick(Window().Widgets().StartBitBtn, Qt::LeftButton);
        EXPECT_FALSE(gda->Running());
        EXPECT_EQ(
            Responder().ShownTexts(),
            std::vector<std::string>{
                "The Sampling Time must be a whole number of milliseconds from 1 to 300000."});
        EXPECT_EQ(Window().Widgets().SamplingTimeEdit->text(), typed);
        EXPECT_TRUE(Window().Widgets().StartBitBtn->isEnabled());
    }
    Responder().Reset();
    Window().Widgets().SamplingTimeEdit->setText("2500");
    Window().SamplingTimeEditChange();
    Window().Widgets().StartBitBtn->click();
    ASSERT_TRUE(gda->Running());
    EXPECT_EQ(PlatformConnection().Data.Duration, 2500u);
    EXPECT_EQ(Window().SamplingTime(), 2500);
    Window().Widgets().StopBitBtn->click();
    // A continuous read runs for the longest time, whatever the edit says.
    Window().Widgets().SamplingTimeEdit->setText("0");
    Choose(500, 0, 0, TGdaqForm::SumView);
    Window().Widgets().StartBitBtn->click();
    EXPECT_EQ(PlatformConnection().Data.Duration, 300000u);
    Window().Widgets().StopBitBtn->click();
}

TEST_F(GdaTest, AFailedSetUpOrStartIsReportedAndTheWindowStaysIdle) {
    MakeController();
    const struct {
        const char* what;
        uint8_t code;
    } cases[] = {{"set-up refused", 0x03}, {"start refused", 0x04}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Responder().Reset();
        Choose(500, 1, 500, TGdaqForm::AllSensorsView);
        AddReplyFault(simulator::ReplyFault::Kind::Nak, c.code);
        Responder().Answer(classlib::MessageButton::Ok);
        Window().Widgets().StartBitBtn->click();
        EXPECT_EQ(Responder().ShownTexts(),
                  std::vector<std::string>{"Error reading data from platform device!"});
        EXPECT_FALSE(gda->Running());
        EXPECT_TRUE(Window().Widgets().StartBitBtn->isEnabled());
        EXPECT_FALSE(Window().Widgets().StopBitBtn->isEnabled());
        EXPECT_TRUE(Window().Widgets().ViewRadioGroup->isEnabled());
        EXPECT_TRUE(Window().Widgets().SampleRateComboBox->isEnabled());
        EXPECT_TRUE(Window().Widgets().SamplingTimeEdit->isEnabled());
        EXPECT_FALSE(Window().Widgets().SaveBitBtn->isEnabled());
    }
    // The platform answers again: the next Start runs.
    Responder().Reset();
    Record();
    EXPECT_FALSE(gda->RawSamples()[0].empty());
}

TEST_F(GdaTest, ATestTheDatabaseRefusesIsReportedAndNotOpened) {
    MakeController();
    Choose(500, 1, 200, TGdaqForm::SumView);
    Record();
    dbtest::RawConnection other(file.Path());
    other.Exec("CREATE TRIGGER refuse BEFORE INSERT ON ForceGDATests "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    Responder().Answer(classlib::MessageButton::Ok);
    EXPECT_FALSE(Save("refused"));
    // One box: what failed, and the database's reason under it.
    EXPECT_EQ(
        Responder().ShownTexts(),
        std::vector<std::string>{"The test could not be saved.\n\nAdding a gda test.\nrefused"});
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(manager->FirstGDATest(person), nullptr);
    // The recording is still there to save once the database takes it.
    other.Exec("DROP TRIGGER refuse;");
    EXPECT_TRUE(Save("accepted"));
    EXPECT_EQ(host.calls.size(), 1u);
}

TEST_F(GdaTest, ACancelledSaveStoresNothing) {
    MakeController();
    Choose(500, 1, 200, TGdaqForm::SumView);
    Record();
    WhenShown<TSaveTestForm>([](TSaveTestForm& dialog) { dialog.Widgets().CancelBitBtn->click(); });
    EXPECT_FALSE(gda->SaveTest());
    EXPECT_EQ(gda->BuiltTest(), nullptr);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(GdaTest, TheStoredRateIsTheRecordingsEvenWhenTheListChangedSince) {
    MakeController();
    Choose(500, 1, 200, TGdaqForm::SumView);
    Record();
    Window().Widgets().SampleRateComboBox->setCurrentIndex(0); // 200
    ASSERT_TRUE(Save("rate"));
    EXPECT_EQ(gda->BuiltTest()->SamplingRate(), 500);
}

TEST_F(GdaTest, AValueTheChartCannotTakeStopsTheAcquisitionWithAMessage) {
    MakeController();
    Choose(500, 0, 0, TGdaqForm::AllSensorsView);
    Window().Widgets().StartBitBtn->click();
    ASSERT_TRUE(gda->Running());
    CPlatformRecord broken = gda->Record();
    broken.Sensors[1].Slope = std::numeric_limits<float>::quiet_NaN();
    Responder().Answer(classlib::MessageButton::Ok);
    Window().UpdateLive(4, 100, broken, {31000, 31000, 31000, 31000});
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{
                  "Cannot convert DAQ Data to Graph.\nTry to recalibrate the platform...\n"
                  "Please contact Kyv for technical support if this doesn't help."});
    EXPECT_EQ(Responder().Shown()[0].kind, classlib::MessageKind::Error);
    EXPECT_EQ(Responder().Shown()[0].caption, classlib::ApplicationTitle);
    EXPECT_FALSE(gda->Running());
    EXPECT_EQ(platform->Mode(), simulator::DeviceMode::Idle);
    EXPECT_TRUE(Window().Widgets().StartBitBtn->isEnabled());
    EXPECT_FALSE(Window().Widgets().StopBitBtn->isEnabled());
}

// The close box asks, as the jump and fatigue windows do, before it throws away a running read
// or a finished recording that was not saved; No keeps both, a saved recording closes at once.
TEST_F(GdaTest, TheCloseBoxAsksBeforeARecordingIsDiscarded) {
    using classlib::MessageButton;
    MakeController();
    Choose(500, 1, 400, TGdaqForm::SumView);
    Window().show();
    Window().Widgets().StartBitBtn->click();
    ASSERT_TRUE(gda->Running());
    Responder().Answer(MessageButton::No);
    Window().close();
    EXPECT_TRUE(Window().isVisible());
    EXPECT_TRUE(gda->Running());
    ASSERT_TRUE(RunWhile());
    ASSERT_TRUE(Window().Widgets().SaveBitBtn->isEnabled());
    Responder().Answer(MessageButton::No);
    Window().close();
    EXPECT_TRUE(Window().isVisible());
    EXPECT_EQ(Responder().ShownTexts(),
              (std::vector<std::string>{TGdaqForm::RunningQuestion, TGdaqForm::UnsavedQuestion}));

    // Yes to a running read stops it and closes.
    Window().Widgets().StartBitBtn->click();
    ASSERT_TRUE(gda->Running());
    Responder().Answer(MessageButton::Yes);
    Window().close();
    EXPECT_FALSE(Window().isVisible());
    EXPECT_FALSE(gda->Running());
    EXPECT_EQ(platform->Mode(), simulator::DeviceMode::Idle);

    // Saved, nothing is asked.
    Window().show();
    Record();
    WhenShown<TSaveTestForm>([](TSaveTestForm& dialog) {
        dialog.Widgets().TestNameEdit->setText("Closed after saving");
        dialog.Widgets().SaveTestBitBtn->click();
    });
    Window().Widgets().SaveBitBtn->click();
    ASSERT_FALSE(Window().Widgets().SaveBitBtn->isEnabled());
    Window().close();
    EXPECT_FALSE(Window().isVisible());
    EXPECT_EQ(Responder().Shown().size(), 3u);
}

// With the main window as its owner the acquisition window is a dialog of it, which the window
// manager keeps above it (a click on the blocked main window never buries it), and modal to it
// only.
TEST_F(GdaTest, TheWindowStaysAboveItsOwner) {
    QWidget owner;
    owner.show();
    gda = std::make_unique<CGDACtrl>(manager.get(), person, &owner);
    // The controller goes first: its window is the owner's child.
    const std::unique_ptr<std::unique_ptr<CGDACtrl>, void (*)(std::unique_ptr<CGDACtrl>*)> first(
        &gda, [](std::unique_ptr<CGDACtrl>* controller) { controller->reset(); });
    Window().show();
    QCoreApplication::processEvents();
    EXPECT_EQ(Window().windowType(), Qt::Dialog);
    EXPECT_EQ(Window().windowModality(), Qt::WindowModal);
    ASSERT_NE(Window().windowHandle(), nullptr);
    EXPECT_EQ(Window().windowHandle()->transientParent(), owner.windowHandle());
    // Still a window of its own size: the maximise and close boxes stay.
    EXPECT_TRUE(Window().windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(Window().windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(GdaTest, ClosingWithARunningAcquisitionStopsItWhenTheControllerGoes) {
    MakeController();
    Choose(500, 0, 0, TGdaqForm::SumView);
    Window().Widgets().StartBitBtn->click();
    ASSERT_TRUE(gda->Running());
    Window().close();
    EXPECT_NE(platform->Mode(), simulator::DeviceMode::Idle);
    gda.reset();
    EXPECT_EQ(platform->Mode(), simulator::DeviceMode::Idle);
    EXPECT_FALSE(PlatformConnection().DoneCallback);
}

// The mean of the stored sum of the acquisition named so; 0 when there is none.
double StoredSumMean(dmtest::ManagerFile& file, const std::string& name) {
    auto fresh = file.Manager();
    for (CKyvGroup* g = fresh->FirstGroup(); g; g = fresh->NextGroup())
        for (CKyvPerson* p = g->FirstPerson(); p; p = g->NextPerson())
            for (CKyvFGDATest* t = fresh->FirstGDATest(p); t; t = fresh->NextGDATest())
                if (t->Name() == name && fresh->LoadGDATestPerformances(*t) &&
                    !t->Performances().empty()) {
                    const std::vector<float>& sum = t->Performances()[0].Data();
                    return std::accumulate(sum.begin(), sum.end(), 0.0) / double(sum.size());
                }
    return 0;
}

// A platform that loses its link between two acquisitions starts anew with other offsets. Start
// says so and measures the zero points again on the empty plate instead of starting; the next
// Start records on the new zero values. The recording made before the loss is kept.
TEST_F(GdaTest, ALinkLostBetweenAcquisitionsIsToldAndTheZeroPointsAreMeasuredAgain) {
    SetHardwareZero();
    MakeController();
    Choose(500, 1, 1000, TGdaqForm::SumView);
    Record();
    const CPlatformRecord before = gda->Record();
    platform->SetUnplugged(true);
    platform->SetUnplugged(false);
    // The empty plate, before and after the converters' offsets are set.
    platform->QueueMovement(simulator::PersonModel::Unloaded());
    platform->QueueMovement(simulator::PersonModel::Unloaded());
    Responder().Answer(classlib::MessageButton::Ok);
    Window().Widgets().StartBitBtn->click();
    EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{TBaseTestForm::LostLinkText});
    EXPECT_FALSE(gda->Running());
    EXPECT_TRUE(Window().Widgets().StartBitBtn->isEnabled());
    EXPECT_FALSE(Window().Widgets().StopBitBtn->isEnabled());
    EXPECT_TRUE(Window().Widgets().SaveBitBtn->isEnabled());
    bool changed = false;
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(gda->Record().Sensors[size_t(s)].Zero, PlatformRecord().Sensors[size_t(s)].Zero);
        changed =
            changed || gda->Record().Sensors[size_t(s)].Zero != before.Sensors[size_t(s)].Zero;
    }
    EXPECT_TRUE(changed);
    ASSERT_TRUE(Save("before"));

    platform->QueueMovement(platform->Person().Standing());
    Record();
    ASSERT_TRUE(Save("after"));
    EXPECT_EQ(Responder().Shown().size(), 1u);
    EXPECT_NEAR(StoredSumMean(file, "after"), Mass * G, 0.01 * Mass * G);
    EXPECT_NEAR(StoredSumMean(file, "before"), Mass * G, 0.01 * Mass * G);
}

// A link lost while an acquisition runs: what it recorded is on zero values the restarted
// platform no longer holds. Stop says so and leaves nothing to save; the next Start measures the
// zero points again, and the one after records.
TEST_F(GdaTest, AnAcquisitionAcrossALostLinkIsToldAndNotKept) {
    SetHardwareZero();
    MakeController();
    Choose(500, 0, 0, TGdaqForm::AllSensorsView);
    Window().Widgets().StartBitBtn->click();
    ASSERT_TRUE(gda->Running());
    for (int i = 0; i < 20; ++i)
        Tick();
    platform->SetUnplugged(true);
    platform->SetUnplugged(false);
    Responder().Answer(classlib::MessageButton::Ok);
    Window().Widgets().StopBitBtn->click();
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{CGDACtrl::LostDuringRecordingText});
    EXPECT_FALSE(gda->Running());
    EXPECT_FALSE(Window().Widgets().SaveBitBtn->isEnabled());
    for (const auto& channel : gda->RawSamples())
        EXPECT_TRUE(channel.empty());

    platform->QueueMovement(simulator::PersonModel::Unloaded());
    platform->QueueMovement(simulator::PersonModel::Unloaded());
    Responder().Answer(classlib::MessageButton::Ok);
    Window().Widgets().StartBitBtn->click();
    ASSERT_EQ(Responder().Shown().size(), 2u);
    EXPECT_EQ(Responder().Shown()[1].text, TBaseTestForm::LostLinkText);
    EXPECT_FALSE(gda->Running());
    EXPECT_FALSE(Window().Widgets().SaveBitBtn->isEnabled());

    Choose(500, 1, 1000, TGdaqForm::SumView);
    platform->QueueMovement(platform->Person().Standing());
    Record();
    ASSERT_TRUE(Save("after"));
    EXPECT_EQ(Responder().Shown().size(), 2u);
    EXPECT_NEAR(StoredSumMean(file, "after"), Mass * G, 0.01 * Mass * G);
}

// A stream that stalls while the link holds: no end of the acquisition will ever be told. Within
// a second of ticks without a new sample the acquisition ends, the user is told once, and the
// samples shown until then (sound, on the zero values that hold) are kept for Save.
TEST_F(GdaTest, AStalledAcquisitionEndsWithAMessageAndKeepsWhatWasShown) {
    SetHardwareZero();
    MakeController();
    // The driver's read time-out only decides how soon the reader gives up on the stream.
    ASSERT_EQ(PlatformConnection().GetLink().SetTimeouts(100, 300), usb::Status::Ok);
    Choose(500, 1, 10000, TGdaqForm::AllSensorsView);
    Window().Widgets().StartBitBtn->click();
    ASSERT_TRUE(gda->Running());
    ASSERT_TRUE(RunWhile([&] { return gda->LastElapsed() < 1000; }));
    platform->ChangeFaults([](simulator::Faults& f) { f.stallAfterBlocks = 0u; });
    Responder().Answer(classlib::MessageButton::Ok);
    int stalledTicks = 0;
    for (; stalledTicks < 400 && gda->Running(); ++stalledTicks)
        Tick();
    EXPECT_FALSE(gda->Running());
    EXPECT_LE(stalledTicks, CGDACtrl::StallTicks + 20);
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{CGDACtrl::StalledDuringRecordingText(true)});
    EXPECT_TRUE(Window().Widgets().StartBitBtn->isEnabled());
    EXPECT_FALSE(Window().Widgets().StopBitBtn->isEnabled());
    EXPECT_TRUE(Window().Widgets().SaveBitBtn->isEnabled());
    const uint32_t shown = gda->LastElapsed();
    EXPECT_GE(shown, 1000u);
    EXPECT_LT(shown, 10000u);
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(gda->RawSamples()[size_t(s)].size(), size_t(shown) * 500 / 1000) << s;

    platform->ChangeFaults([](simulator::Faults& f) { f.stallAfterBlocks.reset(); });
    Choose(500, 1, 10000, TGdaqForm::SumView);
    ASSERT_TRUE(Save("stalled"));
    EXPECT_NEAR(StoredSumMean(file, "stalled"), Mass * G, 0.01 * Mass * G);
    EXPECT_EQ(Responder().Shown().size(), 1u);
}

// Another program removed the person while she was recorded. Nothing is stored under her ID; No
// keeps the recording in the window, and Yes saves it, with each channel once, for a person who
// exists.
TEST_F(GdaTest, AnAcquisitionOfAPersonRemovedElsewhereIsSavedForAnotherPerson) {
    CKyvPerson second = dmtest::MakePerson(storedGroup, "Dahl", "Bo");
    const CKyvPerson* bo = manager->AddPerson(second);
    ASSERT_NE(bo, nullptr);
    const int boID = bo->ID();
    MakeController();
    Choose(500, 1, 200, TGdaqForm::AllSensorsView);
    Record();
    const size_t samples = gda->RawSamples()[0].size();
    ASSERT_GT(samples, 0u);
    {
        auto other = file.Manager();
        CKyvBDataManager::RecordFinder find(*other);
        ASSERT_TRUE(other->RemovePerson(*find.Person(person->ID())));
    }

    Responder().Answer(classlib::MessageButton::Ok);
    Responder().Answer(classlib::MessageButton::No);
    EXPECT_FALSE(Save("kept"));
    ASSERT_EQ(Responder().Shown().size(), 2u);
    EXPECT_EQ(Responder().Shown()[0].kind, classlib::MessageKind::Error);
    EXPECT_NE(Responder().Shown()[0].text.find("removed by another program"), std::string::npos);
    EXPECT_EQ(Responder().Shown()[1].kind, classlib::MessageKind::Question);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(gda->RawSamples()[0].size(), samples);

    Responder().Answer(classlib::MessageButton::Ok);
    Responder().Answer(classlib::MessageButton::Yes);
    WhenPickerShownChoose("Dahl");
    EXPECT_TRUE(Save("for Bo"));
    EXPECT_EQ(Responder().Shown().size(), 4u);
    EXPECT_EQ(host.calls.size(), 1u);
    auto fresh = file.Manager();
    std::vector<int> owners;
    for (CKyvGroup* g = fresh->FirstGroup(); g; g = fresh->NextGroup())
        for (CKyvPerson* p = g->FirstPerson(); p; p = g->NextPerson())
            for (CKyvFGDATest* t = fresh->FirstGDATest(p); t; t = fresh->NextGDATest()) {
                owners.push_back(p->ID());
                ASSERT_TRUE(fresh->LoadGDATestPerformances(*t));
                ASSERT_EQ(t->Performances().size(), 4u);
                for (int s = 0; s < 4; ++s) {
                    EXPECT_EQ(t->Performances()[size_t(s)].ExecuteNumber(), s);
                    EXPECT_EQ(t->Performances()[size_t(s)].Data().size(), samples);
                }
            }
    EXPECT_EQ(owners, std::vector<int>{boID});
}

} // namespace
