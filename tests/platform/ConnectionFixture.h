#pragma once

#include "platform/HDConnectionCtrl.h"

#include "classlib/Event.h"
#include "common/SimulatedPlatformFixture.h"
#include "simulator/SimulatedLink.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

namespace platform_testing {

using testing_support::Bytes;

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

// A simulated platform paced by the steady clock at a raised speed, and a connection of the
// test's own on it. The fixed pauses (the wait after a port cycle) go through the replaced sleep
// and are only recorded.
class SimulatedPlatformSetup : public testing_support::SimulatedPlatformFixture {
public:
    static constexpr double Speed = 10;

    // What a test changes of the defaults, named: Setup().Sensors(3).Early(0).
    struct Setup {
        int sensors = 4;
        bool debug = false;
        int early = 10; // the -early value: 0 waits without processing window messages
        simulator::DeviceIdentity identity = {};
        double speed = Speed;

        Setup& Sensors(int n) { return sensors = n, *this; }
        Setup& Debug() { return debug = true, *this; }
        Setup& Early(int value) { return early = value, *this; }
        Setup& Identity(simulator::DeviceIdentity value) { return identity = value, *this; }
        Setup& RealSpeed() { return speed = 1, *this; }
    };

    SimulatedPlatformSetup() : SimulatedPlatformSetup(Setup()) {}
    explicit SimulatedPlatformSetup(const Setup& setup)
        : SimulatedPlatformFixture(Platform(setup)) {
        platform->SetNoise(0);
        auto simulated = std::make_unique<simulator::SimulatedLink>(platform);
        link = simulated.get();
        connection = std::make_unique<HDConnectionCtrl>(
            std::move(simulated),
            HDConnectionCtrl::Options{.debug = setup.debug, .early = setup.early}, log);
        classlib::SetSleepFunction([this](int ms) { sleeps.push_back(ms); });
    }
    ~SimulatedPlatformSetup() {
        connection.reset();
        classlib::SetSleepFunction({});
    }

    std::ostringstream log;
    simulator::SimulatedLink* link = nullptr; // owned by the connection
    std::unique_ptr<HDConnectionCtrl> connection;
    std::vector<int> sleeps;

private:
    static Options Platform(const Setup& setup) {
        Options options;
        options.sensorCount = setup.sensors;
        options.speed = setup.speed;
        options.seed = 7;
        options.identity = setup.identity;
        return options;
    }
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
