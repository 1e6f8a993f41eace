#pragma once

#include "common/SimulatedPlatformFixture.h"
#include "simulator/ManualTime.h"
#include "simulator/SimulatedLink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace simulator_testing {

using testing_support::Bytes;
using namespace std::chrono_literals;

// A simulated platform on an injected clock behind an open link: nothing moves until the test
// advances time, so every byte and every block can be checked exactly.
class SimulatorFixture : public testing::Test, public testing_support::SimulatedPlatformFixture {
protected:
    explicit SimulatorFixture(int sensors = 4) {
        Options options;
        options.sensorCount = sensors;
        options.timeSource = time.Source();
        options.seed = 11;
        Create(options);
        link = std::make_unique<simulator::SimulatedLink>(platform);
        EXPECT_EQ(link->Open(0), usb::Status::Ok);
        EXPECT_EQ(link->SetEventNotification(usb::Link::EventRxChar, [this] { ++notified; }),
                  usb::Status::Ok);
    }

    void Advance(std::chrono::nanoseconds d) {
        time.Advance(d);
        platform->Pump();
    }

    void Write(const Bytes& bytes) {
        uint32_t written = 0;
        ASSERT_EQ(link->Write(bytes.data(), uint32_t(bytes.size()), written), usb::Status::Ok);
        ASSERT_EQ(written, bytes.size());
    }

    uint32_t Queued() {
        uint32_t rx = 0, tx = 0, events = 0;
        EXPECT_EQ(link->GetQueueStatus(rx, tx, events), usb::Status::Ok);
        return rx;
    }

    // Everything queued now. A queue that a long recording filled has dropped what came after
    // and tells it once, on the first read.
    Bytes ReadAll() {
        Bytes bytes(Queued());
        uint32_t read = 0;
        if (bytes.size() == usb::HostQueue::Capacity)
            link->Read(bytes.data(), uint32_t(bytes.size()), read);
        EXPECT_EQ(link->Read(bytes.data(), uint32_t(bytes.size()), read), usb::Status::Ok);
        bytes.resize(read);
        return bytes;
    }

    // Writes a command and returns what the device answered at once.
    Bytes Ask(const Bytes& command) {
        Write(command);
        return ReadAll();
    }

    // Sets up sampling (rate, mask, no divisor, mode 0) and starts streaming; returns the
    // start reply.
    Bytes StartStreaming(uint16_t rate, uint8_t mask, uint8_t mode = 0) {
        const uint8_t p0 = uint8_t(((rate >> 8) & 0x0F) | (mask << 4));
        const uint8_t p1 = uint8_t(rate);
        const uint8_t p2 = uint8_t(mode << 4);
        Ask({0x7F, 0x03, p0, p1, p2, 0x00, uint8_t(p0 ^ p1 ^ p2), 0xFE});
        return Ask({0x7F, 0x04, 0xFE});
    }

    simulator::ManualTime time;
    std::unique_ptr<simulator::SimulatedLink> link;
    std::atomic<int> notified{0};
};

} // namespace simulator_testing
