#pragma once

#include "simulator/SimulatedPlatform.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace testing_support {

using Bytes = std::vector<uint8_t>;

// A simulated platform for one test, recording every frame that crosses the wire, with the
// questions tests ask about what the program sent and the reply faults they inject. Create
// replaces the platform (a test that wants another sensor count).
class SimulatedPlatformFixture {
public:
    using Options = simulator::SimulatedPlatform::Options;

    SimulatedPlatformFixture() = default;
    explicit SimulatedPlatformFixture(const Options& options) { Create(options); }

    void Create(const Options& options) {
        platform = std::make_shared<simulator::SimulatedPlatform>(options);
        platform->Recorder().SetEnabled(true);
    }

    // The frames the host wrote since the recorder was last cleared.
    std::vector<Bytes> Sent() const {
        std::vector<Bytes> frames;
        for (const auto& f : platform->Recorder().Frames(simulator::WireFrame::Direction::ToDevice))
            frames.push_back(f.bytes);
        return frames;
    }
    // How many of them carry the command code.
    int FramesWithCode(uint8_t code) const {
        const auto frames = Sent();
        return int(std::count_if(frames.begin(), frames.end(),
                                 [code](const Bytes& f) { return f.size() > 1 && f[1] == code; }));
    }

    void AddReplyFault(const simulator::ReplyFault& fault) {
        platform->ChangeFaults([&](simulator::Faults& f) { f.replies.push_back(fault); });
    }
    void AddReplyFault(simulator::ReplyFault::Kind kind, uint8_t code, int bytes = 1,
                       int times = 1) {
        simulator::ReplyFault r;
        r.kind = kind;
        r.code = code;
        r.bytes = bytes;
        r.times = times;
        AddReplyFault(r);
    }

    std::shared_ptr<simulator::SimulatedPlatform> platform;
};

} // namespace testing_support
