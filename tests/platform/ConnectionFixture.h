#pragma once

#include "platform/HDConnectionCtrl.h"

#include "classlib/Event.h"
#include "simulator/SimulatedLink.h"
#include "simulator/SimulatedPlatform.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

namespace platform_testing {

using Bytes = std::vector<uint8_t>;

// Processes the user-interface thread's events until the condition holds; a generous bound
// turns a hang into a failure.
template <typename Condition> bool Eventually(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Lets queued calls of the reader thread arrive: processes events for a short while.
inline void Settle() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A simulated platform paced by the steady clock at a raised speed, and a connection on it.
// The fixed pauses (the wait after a port cycle) go through the replaced sleep and are only
// recorded.
class SimulatedPlatformSetup {
public:
    static constexpr double Speed = 10;

    explicit SimulatedPlatformSetup(int sensors = 4, bool debug = false,
                                    simulator::DeviceIdentity identity = {}, double speed = Speed) {
        simulator::SimulatedPlatform::Options options;
        options.sensorCount = sensors;
        options.speed = speed;
        options.seed = 7;
        options.identity = identity;
        platform = std::make_shared<simulator::SimulatedPlatform>(options);
        platform->Recorder().SetEnabled(true);
        platform->SetNoise(0);
        auto simulated = std::make_unique<simulator::SimulatedLink>(platform);
        link = simulated.get();
        connection = std::make_unique<HDConnectionCtrl>(std::move(simulated), debug, log);
        classlib::SetSleepFunction([this](int ms) { sleeps.push_back(ms); });
    }
    ~SimulatedPlatformSetup() {
        connection.reset();
        classlib::SetSleepFunction({});
    }

    // The frames the host wrote since the recorder was last cleared.
    std::vector<Bytes> Sent() const {
        std::vector<Bytes> frames;
        for (const auto& f : platform->Recorder().Frames(simulator::WireFrame::Direction::ToDevice))
            frames.push_back(f.bytes);
        return frames;
    }

    void AddReplyFault(simulator::ReplyFault::Kind kind, uint8_t code, int bytes = 1,
                       int times = 1) {
        platform->ChangeFaults([=](simulator::Faults& f) {
            simulator::ReplyFault r;
            r.kind = kind;
            r.code = code;
            r.bytes = bytes;
            r.times = times;
            f.replies.push_back(r);
        });
    }

    std::ostringstream log;
    std::shared_ptr<simulator::SimulatedPlatform> platform;
    simulator::SimulatedLink* link = nullptr; // owned by the connection
    std::unique_ptr<HDConnectionCtrl> connection;
    std::vector<int> sleeps;
};

// The set-up as a test fixture, with the connection opened.
class ConnectionTest : public testing::Test, public SimulatedPlatformSetup {
protected:
    void SetUp() override {
        ASSERT_TRUE(connection->Open());
        platform->Recorder().Clear();
    }
};

} // namespace platform_testing
