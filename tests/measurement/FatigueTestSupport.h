#pragma once

#include "JumpTestSupport.h"
#include "measurement/CKyvFatigueTestCtrl.h"
#include "platform/PlatformConnection.h"
#include "simulator/ManualTime.h"
#include "simulator/SimulatedLink.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace measurement_testing {

// The fatigue test controller's window, recording what the controller asked of it.
class RecordingFatigueWindow : public FatigueTestWindow {
public:
    struct Update {
        std::vector<float> forces;
        int sensorCount = 0;
        int32_t elapsedMs = 0;
        float x = 0;
        float y = 0;
        bool landed = false;
    };

    void UpdateDisplay(const std::vector<float>& forces, int sensorCount, int32_t elapsedMs,
                       float x, float y, bool landed) override {
        updates.push_back({forces, sensorCount, elapsedMs, x, y, landed});
    }
    void SetupPosturogram(const CPlatformRecord& record) override {
        posturograms.push_back(record.SensorCount);
    }
    void SetBeginEnabled(bool enabled) override { beginEnabled = enabled; }
    void SetSaveEnabled(bool enabled) override { saveEnabled = enabled; }
    void SeriesEnded() override { ++seriesEnds; }
    void SeriesBroken() override { ++seriesBreaks; }
    int WeightSumAtBegin() const override { return weightSum; }

    std::vector<Update> updates;
    std::vector<int> posturograms;
    bool beginEnabled = false;
    bool saveEnabled = false;
    int seriesEnds = 0;
    int seriesBreaks = 0;
    int weightSum = 0;
};

// Moves the simulated time on in small steps from a thread of its own while the program waits
// for replies (opening, the zero command, the set-ups), which a lock-step test cannot step.
class TimeDriver {
public:
    TimeDriver(simulator::ManualTime time, std::shared_ptr<simulator::SimulatedPlatform> platform)
        : thread_([this, time, platform]() mutable {
              while (!stop_) {
                  time.Advance(std::chrono::milliseconds(1));
                  platform->Pump();
                  std::this_thread::sleep_for(std::chrono::microseconds(100));
              }
          }) {}
    ~TimeDriver() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The jump window fixture on a simulated platform whose time moves only when the test moves
// it: the test advances 10 ms, lets the sample blocks due by then reach the connection and
// ticks the controller, so every tick sees a known sample.
class LockStepTest : public JumpWindowTest {
protected:
    void SetUp() override {
        JumpWindowTest::SetUp();
        DestroyPlatformConnection();
        Options options;
        options.seed = 23;
        options.sensorCount = sensors;
        options.timeSource = time.Source();
        Create(options);
        platform->SetPersonMass(Mass);
        CreatePlatformConnection(std::make_unique<simulator::SimulatedLink>(platform));
        // The zero measurement that precedes every test: hardware zero, jump sampling.
        TimeDriver driver(time, platform);
        ASSERT_TRUE(InitializePlatform());
        ASSERT_TRUE(PlatformConnection().PrecalibrateZero());
        ASSERT_EQ(SetupJumpSampling(), 0);
    }

    // 10 ms on, and the blocks due by then read by the connection.
    void Step() {
        time.Advance(std::chrono::milliseconds(CKyvFatigueTestCtrl::TickMs));
        platform->Pump();
        WaitForReader();
    }
    void WaitForReader() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        const uint32_t blocks = platform->BlocksSent();
        const int perBlock = platform->SamplesPerBlock();
        if (blocks == 0)
            return;
        HDConnectionData& data = PlatformConnection().Data;
        const int32_t expected = data.ElapsedMs(int32_t(blocks) * perBlock - 1);
        int32_t elapsed = -1;
        std::array<uint16_t, HDConnectionData::MaxChannels> values{};
        while (std::chrono::steady_clock::now() < deadline) {
            if (platform->QueuedBytes() == 0 && data.GetLatestSample(elapsed, values) &&
                elapsed >= expected)
                return;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        ADD_FAILURE() << "the connection did not read the blocks due by now";
    }

    int sensors = 4;
    simulator::ManualTime time;
};

} // namespace measurement_testing
