#include "ConnectionFixture.h"

#include "classlib/Messages.h"
#include "common/ScriptedResponder.h"

#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

using namespace platform_testing;

bool OnUserInterfaceThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Counts the done callback's calls and checks where they run and what the platform does then.
struct DoneProbe {
    int calls = 0;
    bool onUiThread = true;
    HDConnectionData* data = nullptr;
    void Attach(HDConnectionCtrl& c) {
        ASSERT_TRUE(c.SetDoneCallback([this](HDConnectionData& d) {
            ++calls;
            onUiThread = onUiThread && OnUserInterfaceThread();
            data = &d;
        }));
    }
};

struct AcquisitionCase {
    const char* name;
    int sensors;
    uint16_t rate;
    uint8_t mask;
    uint8_t mode;
    int samplesPerBlock;
    uint32_t ms;
    int32_t lastIndex; // the last index of the block that first reaches the duration
    int early;         // the -early value: 0 waits without processing window messages
};

class AcquireAndWaitTest : public testing::TestWithParam<AcquisitionCase> {};

TEST_P(AcquireAndWaitTest, ReturnsTheWholeAcquisitionAfterStopAndDone) {
    const AcquisitionCase& c = GetParam();
    SimulatedPlatformSetup setup(SimulatedPlatformSetup::Setup().Sensors(c.sensors).Early(c.early));
    HDConnectionCtrl& connection = *setup.connection;
    setup.platform->SetSamplesPerBlock(c.samplesPerBlock);
    ASSERT_TRUE(connection.Open());
    ASSERT_TRUE(connection.SetupSampling(c.rate, c.mask, 0, c.mode));
    DoneProbe done;
    done.Attach(connection);
    setup.platform->Recorder().Clear();
    // Window messages are processed during the wait unless -early is 0.
    bool messageProcessed = false;
    QTimer::singleShot(0, [&] { messageProcessed = true; });

    HDConnectionData* data = connection.AcquireAndWait(c.ms);

    EXPECT_EQ(messageProcessed, c.early != 0);
    ASSERT_EQ(data, &connection.Data);
    // The stop command went out and the done callback ran before the data came back.
    EXPECT_EQ(done.calls, 1);
    EXPECT_TRUE(done.onUiThread);
    EXPECT_EQ(done.data, &connection.Data);
    EXPECT_EQ(setup.Sent().back(), (Bytes{0x7F, 0x05, 0xFE}));
    EXPECT_EQ(setup.platform->Mode(), simulator::DeviceMode::Idle);
    EXPECT_FALSE(connection.Data.ReadEventSet());
    EXPECT_EQ(data->SampleIndex, c.lastIndex);
    EXPECT_EQ(data->SampleRate, c.rate);
    // Every stored sample is a reading (the unloaded plate reads about 2000 counts, at least
    // 1400 also before the zero pre-calibration, where a sample never written is 0), none was
    // overwritten, and the buffers have room for the whole last block.
    const size_t length = data->Channels[0].size();
    EXPECT_GT(length, size_t(c.lastIndex));
    for (int s = 0; s < 4; ++s) {
        ASSERT_EQ(data->Channels[s].size(), length);
        if (!(c.mask & (1 << s)))
            continue;
        for (int32_t i = 0; i <= c.lastIndex; ++i)
            ASSERT_GT(data->Channels[s][size_t(i)], 1000) << "sensor " << s << " index " << i;
    }
    // The reader's own notice of the end arrives later and changes nothing.
    Settle();
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(setup.Sent().size(), 2u); // start and stop
    // The platform is idle for the next command.
    EXPECT_TRUE(connection.Identify());
}

INSTANTIATE_TEST_SUITE_P(
    Acquisitions, AcquireAndWaitTest,
    testing::Values(
        // 2000 ms at 1200/s: the block of 2400..2409 ends it.
        AcquisitionCase{"Jump4Sensors", 4, 1200, 15, 0, 10, 2000, 2409, 10},
        AcquisitionCase{"Jump3Sensors", 3, 1200, 7, 0, 10, 2000, 2409, 10},
        AcquisitionCase{"NoMessagesWithEarlyZero", 4, 1200, 15, 0, 10, 2000, 2409, 0},
        // Blocks of 39 samples: the block of 2379..2417 ends it.
        AcquisitionCase{"LargeBlocks", 4, 1200, 15, 0, 39, 2000, 2417, 10},
        AcquisitionCase{"Calibration", 4, 100, 15, 8, 10, 2000, 209, 10}),
    [](const testing::TestParamInfo<AcquisitionCase>& tested) { return tested.param.name; });

// A host that looks at the start reply only after the first block has arrived behind it.
class LateHostLink : public simulator::SimulatedLink {
public:
    using SimulatedLink::SimulatedLink;
    usb::Status Write(const uint8_t* buffer, uint32_t count, uint32_t& written) override {
        const usb::Status status = SimulatedLink::Write(buffer, count, written);
        if (count == 3 && buffer[1] == 0x04) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (Platform().QueuedBytes() <= 3 && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return status;
    }
};

TEST(StartReply, AFirstBlockRightBehindItIsLeftToTheReader) {
    simulator::SimulatedPlatform::Options options;
    options.speed = SimulatedPlatformSetup::Speed;
    auto platform = std::make_shared<simulator::SimulatedPlatform>(options);
    HDConnectionCtrl connection(std::make_unique<LateHostLink>(platform), {});
    ASSERT_TRUE(connection.Open());
    ASSERT_TRUE(connection.SetupSampling(1200, 15, 0, 0));
    HDConnectionData* data = connection.AcquireAndWait(100);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(connection.ReplyText, "7F 04 FE ");
    // 100 ms at 1200/s: the block of 120..129 ends it, the first block counted.
    EXPECT_EQ(data->SampleIndex, 129);
}

TEST_F(ConnectionTest, BufferSizes) {
    ASSERT_TRUE(connection->SetupSampling(1200, 15, 0, 0));
    EXPECT_EQ(connection->SamplesFor(2500), 3040u);
    EXPECT_EQ(connection->SamplesFor(0), 50000u);
    // A block of 63 samples may end 62 samples past the duration: room for it.
    connection->Data.SamplesPerBlock = 63;
    EXPECT_EQ(connection->SamplesFor(2000), 2400u + 64u);
    ASSERT_TRUE(connection->Acquire(0));
    EXPECT_EQ(connection->Data.Channels[3].size(), 50000u);
    connection->FinishAcquisition();
}

TEST_F(ConnectionTest, AcquireReturnsAtOnceAndTheDoneCallbackFollowsOnTheUiThread) {
    ASSERT_TRUE(connection->SetupSampling(1200, 15, 0, 0));
    DoneProbe done;
    done.Attach(*connection);
    std::atomic<int> firstBlocks{0};
    std::atomic<bool> firstOnUiThread{false};
    int blocks = 0;
    bool blocksOnUiThread = true;
    ASSERT_TRUE(connection->SetFirstBlockCallback([&] {
        ++firstBlocks;
        firstOnUiThread = OnUserInterfaceThread();
    }));
    ASSERT_TRUE(connection->SetBlockCallback([&](HDConnectionData& d) {
        ++blocks;
        blocksOnUiThread = blocksOnUiThread && OnUserInterfaceThread() && &d == &connection->Data;
    }));
    ASSERT_TRUE(connection->Acquire(1000));
    EXPECT_TRUE(Eventually([&] { return done.calls == 1; }));
    EXPECT_TRUE(done.onUiThread);
    EXPECT_EQ(connection->Data.SampleIndex, 1209);
    EXPECT_EQ(blocks, 121);
    EXPECT_TRUE(blocksOnUiThread);
    EXPECT_EQ(firstBlocks, 1);
    EXPECT_FALSE(firstOnUiThread);
    EXPECT_EQ(Sent().back(), (Bytes{0x7F, 0x05, 0xFE}));
    Settle();
    EXPECT_EQ(done.calls, 1);
}

TEST_F(ConnectionTest, FinishAcquisitionAbortsAnUnboundedAcquisition) {
    ASSERT_TRUE(connection->SetupSampling(1200, 15, 0, 0));
    DoneProbe done;
    done.Attach(*connection);
    ASSERT_TRUE(connection->Acquire(0));
    // While reading, the block callbacks stay as they are; the done callback may change.
    EXPECT_FALSE(connection->SetBlockCallback({}));
    EXPECT_FALSE(connection->SetFirstBlockCallback({}));
    done.Attach(*connection);
    int32_t elapsed = -1;
    std::array<uint16_t, 4> values{};
    ASSERT_TRUE(Eventually([&] { return connection->GetLatestSample(elapsed, values); }));
    EXPECT_GT(values[0], 1000);
    ASSERT_TRUE(
        Eventually([&] { return connection->GetLatestSample(elapsed, values) && elapsed > 100; }));
    connection->FinishAcquisition();
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(platform->Mode(), simulator::DeviceMode::Idle);
    EXPECT_FALSE(connection->Data.ReadEventSet());
    EXPECT_TRUE(connection->Identify());
}

// Slow blocks at real speed: the block in progress and the acknowledgement come well after the
// stop command, and must not be left for the next command's reply.
TEST(StopCommand, WaitsForTheBlockInProgress) {
    SimulatedPlatformSetup setup(SimulatedPlatformSetup::Setup().RealSpeed());
    HDConnectionCtrl& connection = *setup.connection;
    setup.platform->SetSamplesPerBlock(20); // a block each 200 ms
    ASSERT_TRUE(connection.Open());
    ASSERT_TRUE(connection.SetupSampling(100, 15, 0, 8));
    ASSERT_TRUE(connection.Acquire(0));
    int32_t elapsed = -1;
    std::array<uint16_t, 4> values{};
    ASSERT_TRUE(Eventually([&] { return connection.GetLatestSample(elapsed, values); }));
    EXPECT_TRUE(connection.StopAcquisition());
    EXPECT_EQ(setup.platform->Mode(), simulator::DeviceMode::Idle);
    uint8_t out[8] = {};
    EXPECT_TRUE(connection.ReadMemory(0, 8, out));
    EXPECT_EQ(connection.ReplyText.size(), 12u * 3);
}

// A stream that goes wrong stops the reading: no callback, no done event, and the next command
// meets a platform that answers.
struct BrokenStream {
    const char* name;
    std::function<void(simulator::Faults&)> fault;
    int32_t lastIndex;
};

class BrokenStreamTest : public ConnectionTest, public testing::WithParamInterface<BrokenStream> {};

TEST_P(BrokenStreamTest, EndsTheAcquisitionCleanly) {
    platform->ChangeFaults(GetParam().fault);
    ASSERT_TRUE(connection->SetupSampling(1200, 15, 0, 0));
    // The driver's read time-out only decides how soon a stall is noticed.
    ASSERT_EQ(link->SetTimeouts(100, 300), usb::Status::Ok);
    DoneProbe done;
    done.Attach(*connection);
    int blocks = 0;
    ASSERT_TRUE(connection->SetBlockCallback([&](HDConnectionData&) { ++blocks; }));
    ASSERT_TRUE(connection->Acquire(2000));
    ASSERT_TRUE(Eventually([&] { return !connection->Data.ReadEventSet(); }));
    Settle();
    EXPECT_EQ(connection->Data.SampleIndex, GetParam().lastIndex);
    EXPECT_EQ(blocks, (GetParam().lastIndex + 1) / 10);
    EXPECT_EQ(done.calls, 0);
    EXPECT_EQ(connection->Data.ReadDoneEvent.Wait(0), classlib::Event::WaitResult::Timeout);
    // The host stopped the broken stream by itself: the next command meets an idle platform.
    EXPECT_EQ(platform->Mode(), simulator::DeviceMode::Idle);
    EXPECT_EQ(Sent().back(), (Bytes{0x7F, 0x05, 0xFE}));
    EXPECT_TRUE(connection->Identify());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenStreamTest,
    testing::Values(
        BrokenStream{"Stall", [](simulator::Faults& f) { f.stallAfterBlocks = 5u; }, 49},
        BrokenStream{"WrongBlockType",
                     [](simulator::Faults& f) { f.wrongTypeBlock = simulator::BlockFault{3}; }, 29},
        // A short block, then nothing: the read falls short.
        BrokenStream{"ShortBlock",
                     [](simulator::Faults& f) {
                         f.shortBlock = simulator::BlockFault{2};
                         f.stallAfterBlocks = 3u;
                     },
                     19},
        // A short block in mid-stream: the next block's first byte makes it whole, the block
        // after it is read out of step and its type byte is wrong.
        BrokenStream{"ShortBlockMidStream",
                     [](simulator::Faults& f) { f.shortBlock = simulator::BlockFault{2}; }, 29}),
    [](const testing::TestParamInfo<BrokenStream>& tested) { return tested.param.name; });

TEST(AcquisitionTimeout, AcquisitionThatNeverEndsTimesOut) {
    struct Case {
        int early;
        const char* message;
    } cases[] = {{10, "Timeout occured"}, {0, "Timeout occured!"}};
    for (const Case& c : cases) {
        SimulatedPlatformSetup setup(SimulatedPlatformSetup::Setup().Early(c.early));
        ASSERT_TRUE(setup.connection->Open());
        setup.platform->ChangeFaults([](simulator::Faults& f) { f.stallAfterBlocks = 0u; });
        ASSERT_TRUE(setup.connection->SetupSampling(1200, 15, 0, 0));
        testing_support::Responder().Answer(classlib::MessageButton::Ok);
        EXPECT_EQ(setup.connection->AcquireAndWait(1), nullptr);
        EXPECT_EQ(testing_support::Responder().ShownTexts().back(), c.message);
    }
}

TEST_F(ConnectionTest, AFailedStartReturnsNoDataAndNoMessage) {
    AddReplyFault(simulator::ReplyFault::Kind::Nak, 0x04);
    ASSERT_TRUE(connection->SetupSampling(1200, 15, 0, 0));
    EXPECT_EQ(connection->AcquireAndWait(1000), nullptr);
    EXPECT_FALSE(connection->Data.ReadEventSet());
}

// Re-opening or destroying the connection while the reader reads or waits in a synchronised
// call neither hangs nor runs a callback of the old reader afterwards.
TEST_F(ConnectionTest, ReopeningWhileStreaming) {
    ASSERT_TRUE(connection->SetupSampling(1200, 15, 0, 0));
    int blocks = 0;
    ASSERT_TRUE(connection->SetBlockCallback([&](HDConnectionData&) { ++blocks; }));
    DoneProbe done;
    done.Attach(*connection);
    ASSERT_TRUE(connection->Acquire(0));
    ASSERT_TRUE(Eventually([&] { return blocks >= 3; }));
    ASSERT_TRUE(connection->Open());
    const int blocksAtReopen = blocks;
    Settle();
    EXPECT_EQ(blocks, blocksAtReopen);
    EXPECT_EQ(done.calls, 0);
    // The platform streams on across the re-open, as real firmware does; a stop ends it.
    EXPECT_TRUE(connection->StopAcquisition());
    ASSERT_TRUE(connection->SetupSampling(1200, 15, 0, 0));
    ASSERT_NE(connection->AcquireAndWait(300), nullptr);
}

TEST(ConnectionLifetime, DestroyingWhileStreamingEndsTheReader) {
    for (int round = 0; round < 3; ++round) {
        SimulatedPlatformSetup setup;
        ASSERT_TRUE(setup.connection->Open());
        ASSERT_TRUE(setup.connection->SetupSampling(1200, 15, 0, 0));
        int blocks = 0;
        ASSERT_TRUE(setup.connection->SetBlockCallback([&](HDConnectionData&) { ++blocks; }));
        ASSERT_TRUE(setup.connection->Acquire(0));
        ASSERT_TRUE(Eventually([&] { return blocks >= round; }));
        setup.connection.reset();
    }
}

} // namespace
