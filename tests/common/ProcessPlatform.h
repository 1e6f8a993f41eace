#pragma once

#include "common/SimulatedPlatformFixture.h"

#include "classlib/Event.h"
#include "platform/PlatformConnection.h"
#include "simulator/SimulatedLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace testing_support {

// The process-wide platform connection on a simulated platform paced by the steady clock at a
// raised speed. The program's fixed pauses go through the replaced sleep and are only recorded
// in `sleeps`. SetUp makes a four-sensor platform; CreatePlatform makes another in its place.
class ProcessPlatformTest : public testing::Test, public SimulatedPlatformFixture {
protected:
    // The seed and the speed of every platform the test makes.
    ProcessPlatformTest(uint64_t seed, double speed) {
        options_.seed = seed;
        options_.speed = speed;
    }

    void CreatePlatform(int sensors) {
        Options options = options_;
        options.sensorCount = sensors;
        Create(options);
        CreatePlatformConnection(std::make_unique<simulator::SimulatedLink>(platform));
        classlib::SetSleepFunction([this](int ms) { sleeps.push_back(ms); });
    }
    void SetUp() override { CreatePlatform(options_.sensorCount); }
    void TearDown() override {
        DestroyPlatformConnection();
        classlib::SetSleepFunction({});
    }

    std::vector<int> sleeps;

private:
    Options options_;
};

} // namespace testing_support
