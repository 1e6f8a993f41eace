#pragma once

#include "classlib/Event.h"
#include "platform/PlatformConnection.h"
#include "simulator/SimulatedLink.h"
#include "simulator/SimulatedPlatform.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace measurement_testing {

// The process-wide connection on a simulated platform paced by the steady clock at a raised
// speed; the program's fixed pauses go through the replaced sleep and are only recorded.
class ProcessPlatformTest : public testing::Test {
protected:
    static constexpr double Speed = 20;

    void CreatePlatform(int sensors) {
        simulator::SimulatedPlatform::Options options;
        options.sensorCount = sensors;
        options.speed = Speed;
        options.seed = 11;
        platform = std::make_shared<simulator::SimulatedPlatform>(options);
        platform->Recorder().SetEnabled(true);
        CreatePlatformConnection(std::make_unique<simulator::SimulatedLink>(platform));
        classlib::SetSleepFunction([this](int ms) { sleeps.push_back(ms); });
    }
    void SetUp() override { CreatePlatform(4); }
    void TearDown() override {
        DestroyPlatformConnection();
        classlib::SetSleepFunction({});
    }

    // The frames the program sent with the given command code.
    int FramesWithCode(uint8_t code) const {
        int n = 0;
        for (const auto& f : platform->Recorder().Frames(simulator::WireFrame::Direction::ToDevice))
            if (f.bytes.size() > 1 && f.bytes[1] == code)
                ++n;
        return n;
    }
    void AddReplyFault(simulator::ReplyFault::Kind kind, uint8_t code, int times = 1) {
        platform->ChangeFaults([=](simulator::Faults& f) {
            simulator::ReplyFault r;
            r.kind = kind;
            r.code = code;
            r.times = times;
            f.replies.push_back(r);
        });
    }

    std::shared_ptr<simulator::SimulatedPlatform> platform;
    std::vector<int> sleeps;
};

} // namespace measurement_testing
