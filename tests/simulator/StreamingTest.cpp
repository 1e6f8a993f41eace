/*
 * Checks how the simulated device streams: the layout and numbering of blocks, the moment each
 * falls due, and what commands, a stop, closing or cycling the port do to a running stream. Most
 * tests set up sampling, start, advance the manual clock and compare the bytes queued with the
 * blocks owed since the start. With ten samples of four channels at 1200 per second, a block has
 * 85 bytes and falls due every 8.33 ms; many expected counts rest on this. The last test runs in
 * real time instead.
 */
#include "SimulatorFixture.h"

#include "simulator/PersonModel.h"

#include <thread>

namespace {

using namespace simulator_testing;
using simulator::DeviceMode;
using simulator::PersonModel;

// One block as the wire carries it: 7F 06 q, S samples of C big-endian values, X FE.
struct Block {
    uint8_t sequence = 0;
    std::vector<std::vector<uint16_t>> samples; // [sample][channel]
};

// The caller must first make sure that 5 + 2 * s * c bytes follow from at, since the indexing is
// unchecked. The check byte covers the sequence number and the sample bytes, not the two leading
// bytes or the end byte.
Block ParseBlock(const Bytes& b, size_t at, int s, int c) {
    Block block;
    EXPECT_EQ(b[at], 0x7F);
    EXPECT_EQ(b[at + 1], 0x06);
    block.sequence = b[at + 2];
    uint8_t x = b[at + 2];
    for (int j = 0; j < s; ++j) {
        std::vector<uint16_t> values;
        for (int k = 0; k < c; ++k) {
            // Samples follow one another, channels within them: sample 1, channel 2 of four lies
            // at at + 3 + 2 * 6.
            const size_t p = at + 3 + 2 * size_t(j * c + k);
            values.push_back(uint16_t(b[p] << 8 | b[p + 1]));
            x ^= b[p] ^ b[p + 1];
        }
        block.samples.push_back(values);
    }
    const size_t end = at + 3 + 2 * size_t(s * c);
    EXPECT_EQ(b[end], x) << "check byte";
    EXPECT_EQ(b[end + 1], 0xFE) << "end byte";
    return block;
}

class StreamTest : public SimulatorFixture, public testing::WithParamInterface<int> {
protected:
    // GetParam is static in GoogleTest, so it can be called before the WithParamInterface base is
    // constructed.
    StreamTest() : SimulatorFixture(GetParam()) {}
};

TEST_P(StreamTest, StreamsBlocksAt1200SamplesPerSecond) {
    const int sensors = GetParam();
    // One bit per sensor: 7 selects sensors 0 to 2, 15 selects 0 to 3.
    const uint8_t mask = sensors == 3 ? 7 : 15;
    platform->SetNoise(0);
    platform->QueueMovement(PersonModel::Unloaded());
    EXPECT_EQ(StartStreaming(1200, mask), (Bytes{0x7F, 0x04, 0xFE}));
    EXPECT_EQ(platform->Mode(), DeviceMode::Streaming);

    // Nothing before one block period (10 samples at 1200 per second: 8333333.3 ns).
    Advance(8'333'333ns);
    EXPECT_EQ(Queued(), 0u);
    // Now at 8333334 ns, the first whole nanosecond past the due time.
    Advance(1ns);
    const size_t blockBytes = 5 + 2 * 10 * size_t(sensors);
    EXPECT_EQ(Queued(), blockBytes);

    // The clock reaches 1008333334 ns, just past the due time of the 121st block. The first block
    // is still queued, so it is counted too.
    Advance(1s);
    const Bytes bytes = ReadAll();
    ASSERT_EQ(bytes.size(), 121 * blockBytes); // 1.0083 s
    for (size_t k = 0; k < 121; ++k) {
        const Block block = ParseBlock(bytes, k * blockBytes, 10, sensors);
        EXPECT_EQ(block.sequence, uint8_t(k));
        // Unloaded and without noise, each channel reads its sensor's unloaded value in
        // ascending sensor order.
        for (const auto& sample : block.samples)
            for (int c = 0; c < sensors; ++c)
                EXPECT_EQ(sample[c], platform->SensorAt(c).zero + platform->SensorAt(c).drift)
                    << "block " << k << " channel " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Sensors, StreamTest, testing::Values(3, 4));

class StreamingTest : public SimulatorFixture {};

TEST_F(StreamingTest, MaskPicksTheChannelsInAscendingOrder) {
    platform->SetNoise(0);
    platform->QueueMovement(PersonModel::CalibrationWeight(20000, 3));
    StartStreaming(1200, 10); // sensors 1 and 3
    Advance(9ms);
    const Bytes bytes = ReadAll();
    ASSERT_EQ(bytes.size(), 5u + 2 * 10 * 2);
    const Block block = ParseBlock(bytes, 0, 10, 2);
    // No zero pre-calibration has run, so the drift is still part of each unloaded value.
    const auto s1 = platform->SensorAt(1), s3 = platform->SensorAt(3);
    EXPECT_EQ(block.samples[0][0], s1.zero + s1.drift);
    // The weight lies on sensor 3 alone: 196 N more than its unloaded value.
    EXPECT_NEAR((block.samples[0][1] - (s3.zero + s3.drift)) * s3.sensitivity, 196, 0.02);
}

TEST_F(StreamingTest, SamplesPerBlockCanBeChosenUpTo39) {
    for (int s : {1, 39, 40, 0}) {
        platform->SetSamplesPerBlock(s);
        const int expected = std::clamp(s, 1, 39);
        // F4 holds mask 15 in its high half and the top bits of the rate in its low half; with B0
        // that gives 0x4B0 = 1200. The check byte is F4 ^ B0 = 44.
        EXPECT_EQ(Ask({0x7F, 0x03, 0xF4, 0xB0, 0x00, 0x00, 0x44, 0xFE}),
                  (Bytes{0x7F, 0x03, uint8_t(expected), uint8_t(expected), 0xFE}));
    }
    // The loop's last value, 0, left one sample per block.
    platform->SetSamplesPerBlock(39);
    StartStreaming(1200, 15);
    Advance(65ms); // 39 samples take 32.5 ms
    EXPECT_EQ(Queued(), 2 * (5 + 2 * 39 * 4u));
}

TEST_F(StreamingTest, StopFinishesTheBlockInProgressThenAnswers) {
    StartStreaming(1200, 15);
    Advance(50ms); // 6 blocks
    EXPECT_EQ(ReadAll().size(), 6 * 85u);
    // At 52 ms block 6, begun at 50 ms, is only partly sampled.
    Advance(2ms);
    EXPECT_EQ(Ask({0x7F, 0x05, 0xFE}), Bytes{}); // block 6 is still being sampled
    EXPECT_EQ(platform->Mode(), DeviceMode::Streaming);
    Advance(7ms); // block 6 is due at 58.3 ms
    const Bytes tail = ReadAll();
    ASSERT_EQ(tail.size(), 85u + 3);
    EXPECT_EQ(tail[2], 6); // the block in progress
    EXPECT_EQ(Bytes(tail.end() - 3, tail.end()), (Bytes{0x7F, 0x05, 0xFE}));
    EXPECT_EQ(platform->Mode(), DeviceMode::Idle);
    Advance(2s);
    EXPECT_EQ(Queued(), 0u); // nothing after the reply
}

TEST_F(StreamingTest, CommandsAreAnsweredBetweenBlocksWhileStreamingGoesOn) {
    StartStreaming(1200, 15);
    Advance(20ms);
    EXPECT_EQ(ReadAll().size(), 2 * 85u);
    const Bytes identify = Ask({0x7F, 0x01, 0xFE});
    EXPECT_EQ(identify.size(), 9u);
    EXPECT_EQ(platform->Mode(), DeviceMode::Streaming);
    // At 30 ms only one more block is due; the next follows at 33.3 ms.
    Advance(10ms);
    EXPECT_EQ(ReadAll().size(), 85u); // block 2, due at 25 ms
}

TEST_F(StreamingTest, CommandsCanBeMadeToStopStreaming) {
    platform->SetCommandsStopStreaming(true);
    StartStreaming(1200, 15);
    Advance(20ms);
    ReadAll();
    // Unlike a stop command, this does not finish the block in progress: the nine-byte reply comes
    // alone.
    EXPECT_EQ(Ask({0x7F, 0x01, 0xFE}).size(), 9u);
    EXPECT_EQ(platform->Mode(), DeviceMode::Idle);
    Advance(1s);
    EXPECT_EQ(Queued(), 0u);
}

TEST_F(StreamingTest, StreamingGoesOnAcrossCloseAndReopen) {
    StartStreaming(1200, 15);
    Advance(20ms);
    ASSERT_EQ(link->Close(), usb::Status::Ok);
    // Blocks 2 and 3 fall due at 25 and 33.3 ms, while the port is closed. Blocks 0 and 1, never
    // read, are gone after reopening as well.
    Advance(20ms); // blocks sent while nobody holds the port are lost
    ASSERT_EQ(link->Open(0), usb::Status::Ok);
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(platform->Mode(), DeviceMode::Streaming);
    Advance(5ms);
    const Bytes bytes = ReadAll();
    ASSERT_EQ(bytes.size(), 85u);
    EXPECT_EQ(bytes[2], 4); // the stream kept counting
}

TEST_F(StreamingTest, CyclingThePortReturnsTheDeviceToIdle) {
    StartStreaming(1200, 15);
    Advance(20ms);
    ASSERT_EQ(link->CyclePort(), usb::Status::Ok);
    EXPECT_EQ(platform->Mode(), DeviceMode::Idle);
    // Queued() would fail here because it expects Ok, and the handle stays invalid until the port
    // is opened again.
    uint32_t rx, tx, events;
    EXPECT_EQ(link->GetQueueStatus(rx, tx, events), usb::Status::InvalidHandle);
    ASSERT_EQ(link->Open(0), usb::Status::Ok);
    Advance(1s);
    EXPECT_EQ(Queued(), 0u);
}

TEST_F(StreamingTest, StartWhileStreamingIsAnsweredAndTheStreamGoesOn) {
    StartStreaming(1200, 15);
    Advance(20ms);
    ReadAll();
    EXPECT_EQ(Ask({0x7F, 0x04, 0xFE}), (Bytes{0x7F, 0x04, 0xFE}));
    Advance(5ms);
    // Sequence 2 shows that the second start did not restart the numbering.
    EXPECT_EQ(ReadAll()[2], 2);
}

// Pacing with an injected clock: after t of simulated time exactly trunc(t * rate / S) blocks
// have been queued, whatever the speed factor and however time is cut up.
struct Pace {
    double speed;
    uint16_t rate;
    // The effective rate is rate / (divisor + 1): 2400 with divisor 2 gives 800.
    uint8_t divisor;
    int samples;
};

class PacingTest : public SimulatorFixture, public testing::WithParamInterface<Pace> {};

TEST_P(PacingTest, QueuesExactlyTheBlocksOwed) {
    const Pace p = GetParam();
    platform->SetSpeedFactor(p.speed);
    platform->SetSamplesPerBlock(p.samples);
    const uint8_t p0 = uint8_t(((p.rate >> 8) & 0x0F) | 0xF0), p1 = uint8_t(p.rate);
    Ask({0x7F, 0x03, p0, p1, p.divisor, 0x00, uint8_t(p0 ^ p1 ^ p.divisor), 0xFE});
    Write({0x7F, 0x04, 0xFE});
    const auto t0 = platform->StreamStart();
    const int64_t rate = p.rate / (p.divisor + 1);
    const size_t blockBytes = 5 + 2 * size_t(p.samples) * 4;
    // The setup reply was already read by Ask.
    size_t received = ReadAll().size() - 3; // the start reply
    // Uneven steps of simulated time, some of them landing exactly on a block's due time,
    // turned into real time by the speed factor (short enough for the receive queue).
    const int64_t steps[] = {1, 999, 4'166'666, 4'166'667, 12'345'678, 3, 250'000'000, 7};
    for (int round = 0; round < 40; ++round) {
        const double real = double(steps[round % 8] * (1 + round % 3)) / p.speed;
        // Short steps at high speed truncate to zero, such as 3 / 100, so the clock moves at least
        // 1 ns.
        time.Advance(std::chrono::nanoseconds(std::max(int64_t(real), int64_t(1))));
        // Simulated time is read back rather than summed from the steps, so their rounding cannot
        // skew the expected count.
        const int64_t t = (platform->Now() - t0).count();
        // Multiplying before dividing keeps the truncation exact: 250 ms at 800 per second with 7
        // samples owes 28 blocks, from 28.57.
        const int64_t owed = t * rate / (int64_t(p.samples) * 1'000'000'000);
        received += ReadAll().size(); // the link pumps before it answers
        ASSERT_EQ(received, size_t(owed) * blockBytes) << "after " << t << " ns";
    }
    EXPECT_GT(received, 0u);
}

INSTANTIATE_TEST_SUITE_P(Speeds, PacingTest,
                         testing::Values(Pace{1, 1200, 0, 10}, Pace{7.5, 1200, 0, 10},
                                         Pace{100, 1200, 0, 10}, Pace{1, 100, 0, 10},
                                         Pace{33, 2400, 2, 7}, Pace{1, 1000, 0, 39}),
                         [](const auto& tested) {
                             // Test names allow no dot, so 7.5 becomes speed7point5.
                             const Pace& p = tested.param;
                             return "speed" + std::to_string(int(p.speed)) + "point" +
                                    std::to_string(int(p.speed * 10) % 10) + "_rate" +
                                    std::to_string(p.rate / (p.divisor + 1)) + "_samples" +
                                    std::to_string(p.samples);
                         });

TEST(RealTimeTest, TwoSecondsOfBlocksNeverArriveEarly) {
    auto platform = std::make_shared<simulator::SimulatedPlatform>();
    simulator::SimulatedLink link(platform);
    ASSERT_EQ(link.Open(0), usb::Status::Ok);
    ASSERT_EQ(link.SetTimeouts(3000, 300), usb::Status::Ok);
    const Bytes setup = {0x7F, 0x03, 0xF4, 0xB0, 0x00, 0x00, 0x44, 0xFE};
    const Bytes start = {0x7F, 0x04, 0xFE};
    uint32_t n = 0;
    Bytes reply(5);
    ASSERT_EQ(link.Write(setup.data(), 8, n), usb::Status::Ok);
    ASSERT_EQ(link.Read(reply.data(), 5, n), usb::Status::Ok);
    // Taken before the start command is written, so the measured span cannot be shorter than the
    // stream's own.
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(link.Write(start.data(), 3, n), usb::Status::Ok);
    ASSERT_EQ(link.Read(reply.data(), 3, n), usb::Status::Ok);
    ASSERT_EQ(n, 3u);
    // 2 s at 1200 samples per second is 240 blocks of 10.
    Bytes block(85);
    for (int k = 0; k < 240; ++k) {
        ASSERT_EQ(link.Read(block.data(), 85, n), usb::Status::Ok);
        ASSERT_EQ(n, 85u) << "block " << k;
        ASSERT_EQ(block[2], uint8_t(k));
    }
    // Only the lower bound is checked, because a busy machine may deliver late.
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
}

} // namespace
