#include "platform/windows/TZeroMeasurementForm.h"
#include "ui_TZeroMeasurementForm.h"

#include "common/MessageScreenshot.h"
#include "common/ProcessPlatform.h"
#include "common/ScriptedResponder.h"
#include "simulator/PersonModel.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using classlib::MessageButton;
using simulator::ReplyFault;
using testing_support::Bytes;

constexpr uint8_t SetupCode = 0x03, StartCode = 0x04, WriteMemoryCode = 0x08,
                  PrecalibrateCode = 0x0A;
const char* const SetupFailed =
    "Unable to Setup DAQ Device.\n\nPlease make sure that the platform is connected to the PC.";
const char* const PrecalibrationFailed = "Hardware Precalibration of zero failed!";
const char* const MeasurementFailed = "Failed to measure Zero Values!";
const char* const PreviousKept =
    "Failed to measure Zero Values!\n\nThe platform keeps its previous values.";
const char* const PreviousLost =
    "Failed to measure Zero Values!\n\nThe platform's record could not be put back as it was: "
    "connect the platform and measure the zero values again.";

// The process-wide connection on a simulated platform, connected as at program start, whose
// memory holds zero values that have drifted away from the sensors' true ones.
class ZeroWindowTest : public testing_support::ProcessPlatformTest {
protected:
    ZeroWindowTest() : ProcessPlatformTest(5, 10) {}

    // Connects, stores the record with zeros `drift` below the true ones (changed further by
    // `change`) and forgets the frames sent so far.
    void StoreStaleRecord(const std::function<void(CPlatformRecord&)>& change = {}) {
        ASSERT_TRUE(InitializePlatform());
        stale = PlatformRecord();
        for (auto& sensor : stale.Sensors)
            sensor.Zero = uint16_t(sensor.Zero - 400);
        if (change)
            change(stale);
        ASSERT_TRUE(PlatformConnection().WritePlatformRecord(stale));
        platform->Recorder().Clear();
        sleeps.clear();
    }
    CPlatformRecord Stored() const {
        const auto memory = platform->Memory();
        CPlatformRecord::Bytes bytes{};
        std::copy_n(memory.begin(), bytes.size(), bytes.begin());
        return CPlatformRecord::FromBytes(bytes);
    }
    // Runs the window as the modal loop would, without painting it (Qt's painting threads are
    // not instrumented for the thread sanitizer): the action, then events until it closes.
    static int RunWith(TZeroMeasurementForm& form, const std::function<void()>& action) {
        QEventLoop loop;
        QObject::connect(&form, &QDialog::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(0, &form, action);
        loop.exec();
        return form.result();
    }
    // Presses Start.
    static int Run(TZeroMeasurementForm& form) {
        return RunWith(form, [&form] { form.Widgets().OKButton->click(); });
    }
    std::vector<std::string> Shown() const { return testing_support::Responder().ShownTexts(); }

    CPlatformRecord stale;
};

TEST_F(ZeroWindowTest, OpensWaitingForStart) {
    ASSERT_TRUE(ConnectPlatform());
    TZeroMeasurementForm form;
    EXPECT_EQ(form.windowTitle(), "Zero Values Measurement");
    EXPECT_EQ(form.Widgets().StaticText1->text(), "Instructions:");
    EXPECT_TRUE(
        form.Widgets().StaticText2->text().startsWith("Before proceeding to measurements, it is "
                                                      "adviced to measure the zero values."));
    EXPECT_EQ(form.Widgets().OKButton->text(), "Start");
    EXPECT_EQ(form.Widgets().CancelButton->text(), "Cancel");
    EXPECT_EQ(form.Widgets().ProgressBar->minimum(), 0);
    EXPECT_EQ(form.Widgets().ProgressBar->maximum(), 1900);
    EXPECT_EQ(form.ZeroTimer->interval(), 100);
    EXPECT_FALSE(form.ZeroTimer->isActive());
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    // The progress moves by 100 a tick and stops at 1900.
    for (int i = 0; i < 25; ++i)
        form.ZeroTimerTimer();
    EXPECT_EQ(form.Widgets().ProgressBar->value(), 1900);
}

struct SensorCase {
    int sensors;
    Bytes setup;
};

class ZeroWindowSensorsTest : public ZeroWindowTest,
                              public testing::WithParamInterface<SensorCase> {
protected:
    void SetUp() override { CreatePlatform(GetParam().sensors); }
};

TEST_P(ZeroWindowSensorsTest, MeasuresTheUnloadedPlatformAndWritesItsZeros) {
    const SensorCase c = GetParam();
    StoreStaleRecord([](CPlatformRecord& r) { r.Sensors[3].Zero = 12345; });
    TZeroMeasurementForm form;
    EXPECT_EQ(Run(form), QDialog::Accepted);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    const auto frames = Sent();
    EXPECT_NE(std::find(frames.begin(), frames.end(), c.setup), frames.end());
    EXPECT_EQ(FramesWithCode(PrecalibrateCode), 1);
    EXPECT_EQ(FramesWithCode(StartCode), 1);
    EXPECT_TRUE(sleeps.empty());

    // Every sensor of the platform has its true unloaded reading again; nothing else changed.
    CPlatformRecord expected = stale;
    const CPlatformRecord stored = Stored();
    for (int i = 0; i < c.sensors; ++i) {
        EXPECT_NEAR(stored.Sensors[i].Zero, platform->SensorAt(i).zero, 1) << i;
        expected.Sensors[i].Zero = stored.Sensors[i].Zero;
    }
    if (c.sensors == 3) {
        EXPECT_EQ(stored.Sensors[3].Zero, 12345);
    }
    EXPECT_TRUE(stored == expected);
    EXPECT_TRUE(form.Record() == stored);
}

INSTANTIATE_TEST_SUITE_P(
    TZeroMeasurementForm, ZeroWindowSensorsTest,
    testing::Values(SensorCase{4, {0x7F, 0x03, 0xF4, 0xB0, 0x00, 0x00, 0x44, 0xFE}},
                    SensorCase{3, {0x7F, 0x03, 0x74, 0xB0, 0x00, 0x00, 0xC4, 0xFE}}));

TEST_F(ZeroWindowTest, ARecordWithAnUnplacedSensorIsMeasuredButNotWritten) {
    StoreStaleRecord([](CPlatformRecord& r) { r.Sensors[2].X = r.Sensors[2].Y = 0; });
    TZeroMeasurementForm form;
    EXPECT_EQ(Run(form), QDialog::Accepted);
    EXPECT_EQ(FramesWithCode(WriteMemoryCode), 0);
    EXPECT_TRUE(Stored() == stale);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(form.Record().Sensors[i].Zero, platform->SensorAt(i).zero, 1) << i;
}

TEST_F(ZeroWindowTest, NoDeviceGivesOneMessageAndSendsNothing) {
    platform->SetUnplugged(true);
    TZeroMeasurementForm form;
    testing_support::Responder().Answer(MessageButton::Ok);
    EXPECT_EQ(Run(form), QDialog::Rejected);
    EXPECT_EQ(Shown(), std::vector<std::string>{SetupFailed});
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Shown modally, as before every test, the window owns its failure message, which therefore
// stands above it instead of behind it.
TEST_F(ZeroWindowTest, TheFailureMessageBelongsToTheWindow) {
    platform->SetUnplugged(true);
    TZeroMeasurementForm form;
    testing_support::Responder().Answer(MessageButton::Ok);
    QTimer::singleShot(0, &form, [&form] { form.Widgets().OKButton->click(); });
    EXPECT_EQ(form.ShowModal(), QDialog::Rejected);
    ASSERT_EQ(Shown(), std::vector<std::string>{SetupFailed});
    EXPECT_EQ(testing_support::Responder().Shown()[0].parent, &form);
}

TEST_F(ZeroWindowTest, CancelEndsWithoutAWordToThePlatform) {
    StoreStaleRecord();
    TZeroMeasurementForm form;
    EXPECT_TRUE(PlatformConnection().DoneCallback);
    EXPECT_EQ(RunWith(form, [&form] { form.Widgets().CancelButton->click(); }), QDialog::Rejected);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(PlatformConnection().DoneCallback);
}

TEST_F(ZeroWindowTest, EscapeDuringTheMeasurementDoesNotEndIt) {
    StoreStaleRecord();
    TZeroMeasurementForm form;
    EXPECT_EQ(RunWith(form,
                      [&form] {
                          form.Widgets().OKButton->click();
                          QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                          QCoreApplication::sendEvent(&form, &escape);
                      }),
              QDialog::Accepted);
}

TEST_F(ZeroWindowTest, TheWindowTakesItsCallbacksAlongWhenItGoes) {
    ASSERT_TRUE(ConnectPlatform());
    {
        TZeroMeasurementForm form;
        EXPECT_TRUE(PlatformConnection().DoneCallback);
    }
    EXPECT_FALSE(PlatformConnection().DoneCallback);
}

// Each link of the chain: a failure that a reconnection mends goes on to one measurement, one
// that stays ends with its message, the result Cancel and the platform's record untouched.
using Fault = std::function<void(simulator::Faults&)>;

// The platform refuses the command `times` times.
Fault Nak(uint8_t code, int times) {
    return [=](simulator::Faults& f) {
        ReplyFault r;
        r.kind = ReplyFault::Kind::Nak;
        r.code = code;
        r.times = times;
        f.replies.push_back(r);
    };
}

struct ChainCase {
    const char* name;
    Fault fault;
    int result;
    const char* message; // nullptr: none
    int starts;          // start commands sent
    int pauses;          // reconnections that got as far as their 1000 ms pause
};

class ZeroWindowChainTest : public ZeroWindowTest, public testing::WithParamInterface<ChainCase> {};

TEST_P(ZeroWindowChainTest, EndsAsItsFailureDemands) {
    const ChainCase c = GetParam();
    StoreStaleRecord();
    platform->ChangeFaults(c.fault);
    TZeroMeasurementForm form;
    form.MeasurementTimer->setInterval(1500);
    if (c.message)
        testing_support::Responder().Answer(MessageButton::Ok);
    EXPECT_EQ(Run(form), c.result);
    EXPECT_EQ(Shown(),
              c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    EXPECT_EQ(FramesWithCode(StartCode), c.starts);
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 1000), c.pauses);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    if (c.result == QDialog::Rejected) {
        EXPECT_TRUE(Stored() == stale);
    } else {
        EXPECT_NEAR(Stored().Sensors[0].Zero, platform->SensorAt(0).zero, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    TZeroMeasurementForm, ZeroWindowChainTest,
    testing::Values(
        ChainCase{"SetUpRefusedOnce", Nak(SetupCode, 1), QDialog::Accepted, nullptr, 1, 1},
        ChainCase{"SetUpAlwaysRefused", Nak(SetupCode, ReplyFault::Always), QDialog::Rejected,
                  SetupFailed, 0, 1},
        // Pre-calibration failing once: exactly one measurement after the reconnection.
        ChainCase{"PrecalibrationRefusedOnce", Nak(PrecalibrateCode, 1), QDialog::Accepted, nullptr,
                  1, 1},
        ChainCase{"PrecalibrationAlwaysRefused", Nak(PrecalibrateCode, ReplyFault::Always),
                  QDialog::Rejected, PrecalibrationFailed, 0, 1},
        ChainCase{"StartRefusedOnce", Nak(StartCode, 1), QDialog::Accepted, nullptr, 2, 1},
        ChainCase{"StartAlwaysRefused", Nak(StartCode, ReplyFault::Always), QDialog::Rejected,
                  MeasurementFailed, 2, 1},
        ChainCase{"WritingTheZerosRefused", Nak(WriteMemoryCode, ReplyFault::Always),
                  QDialog::Rejected, PreviousKept, 1, 0},
        ChainCase{"NoAnswerDuringTheMeasurement",
                  [](simulator::Faults& f) { f.stallAfterBlocks = 0; }, QDialog::Rejected,
                  MeasurementFailed, 1, 0}),
    [](const testing::TestParamInfo<ChainCase>& tested) { return tested.param.name; });

// A zero value far from the one it would replace is no zero of this platform (here a load lies
// on sensor 2): nothing is written, the window says which sensor and why and waits for Start.
TEST_F(ZeroWindowTest, AZeroFarFromThePresentOneIsRefusedAndMeasuredAgain) {
    StoreStaleRecord();
    platform->QueueMovement(simulator::PersonModel::CalibrationWeight(64000, 1));
    TZeroMeasurementForm form;
    testing_support::Responder().Answer(MessageButton::Ok);
    bool waitedAgain = false;
    QTimer again;
    QObject::connect(&again, &QTimer::timeout, &form, [&] {
        if (waitedAgain || Shown().empty() || !form.Widgets().OKButton->isEnabled())
            return;
        waitedAgain = true;
        EXPECT_TRUE(form.Widgets().CancelButton->isEnabled());
        EXPECT_EQ(form.Widgets().ProgressBar->value(), 0);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(FramesWithCode(WriteMemoryCode), 0);
        EXPECT_TRUE(Stored() == stale);
        form.Widgets().OKButton->click();
    });
    again.start(1);
    EXPECT_EQ(Run(form), QDialog::Accepted);
    ASSERT_TRUE(waitedAgain);
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    const std::string prefix = "Sensor 2 reads ";
    const std::string far = " unloaded, far from its zero value " +
                            std::to_string(stale.Sensors[1].Zero) +
                            ": something may lie on the platform, or the measurement was "
                            "disturbed.\nThe platform keeps its previous zero values. Make sure "
                            "that nothing is on the platform and click 'Start' to measure again.";
    ASSERT_EQ(shown[0].rfind(prefix, 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find(far), std::string::npos) << shown[0];
    EXPECT_GT(std::stoi(shown[0].substr(prefix.size())), 30000);
    // Measured again on the unloaded platform, the true zeros are written.
    EXPECT_EQ(FramesWithCode(StartCode), 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(Stored().Sensors[i].Zero, platform->SensorAt(i).zero, 1) << i;
#if !defined(__SANITIZE_THREAD__)
    testing_support::MessageScreenshot(testing_support::Responder().Shown()[0],
                                       "zero-measurement-refused.png");
#endif
}

// The link is lost while the zeros are written, right after the piece that holds the low byte
// of sensor 2's zero: the previous record goes back once the platform is there again, and the
// message says what the platform holds.
struct TornCase {
    const char* name;
    bool back; // the platform returns during the pause before the record is put back
    const char* message;
};

class ZeroWindowTornTest : public ZeroWindowTest, public testing::WithParamInterface<TornCase> {};

TEST_P(ZeroWindowTornTest, AWriteCutOffPartWayPutsThePreviousRecordBack) {
    const TornCase c = GetParam();
    StoreStaleRecord();
    // Before the record's write: 16 pieces read, the set-up, the pre-calibration, start and
    // stop; the write reads the record (16) and then writes its pieces: the 12th is at 88.
    platform->ChangeFaults([](simulator::Faults& f) { f.unplugAfterWrites = 20 + 16 + 12; });
    classlib::SetSleepFunction([this, back = c.back](int ms) {
        sleeps.push_back(ms);
        if (back)
            platform->SetUnplugged(false);
    });
    TZeroMeasurementForm form;
    testing_support::Responder().Answer(MessageButton::Ok);
    EXPECT_EQ(Run(form), QDialog::Rejected);
    EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(form.Record() == stale);
    if (c.back) {
        EXPECT_TRUE(Stored() == stale);
        EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 1000), 1);
    } else {
        platform->SetUnplugged(false);
        EXPECT_FALSE(Stored() == stale);
    }
#if !defined(__SANITIZE_THREAD__)
    testing_support::MessageScreenshot(testing_support::Responder().Shown()[0],
                                       c.back ? "zero-measurement-write-failed.png"
                                              : "zero-measurement-record-lost.png");
#endif
}

INSTANTIATE_TEST_SUITE_P(TZeroMeasurementForm, ZeroWindowTornTest,
                         testing::Values(TornCase{"PlatformBack", true, PreviousKept},
                                         TornCase{"PlatformGone", false, PreviousLost}),
                         [](const testing::TestParamInfo<TornCase>& tested) {
                             return tested.param.name;
                         });

TEST_F(ZeroWindowTest, Screenshot) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "Qt's painting threads are not instrumented for the thread sanitizer";
#endif
    ASSERT_TRUE(ConnectPlatform());
    TZeroMeasurementForm form;
    form.Widgets().ProgressBar->setValue(800);
    form.show();
    const QImage image = form.grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), form.size());
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        EXPECT_TRUE(image.save(QDir(folder).filePath("zero-measurement-window.png")));
    }
}

} // namespace
