#include "ConnectionFixture.h"

#include "classlib/Exception.h"
#include "common/ScriptedResponder.h"
#include "platform/HDProtocol.h"
#include "simulator/PersonModel.h"

#include <functional>

namespace {

using namespace platform_testing;
using simulator::ReplyFault;

const Bytes StopFrame = {0x7F, 0x05, 0xFE};

// Every acquisition that fails is stopped by the host, so that the next command works.
TEST_F(ConnectionTest, AWaitOnABrokenStreamStopsItAndEndsEarly) {
    platform->ChangeFaults([](simulator::Faults& f) { f.stallAfterBlocks = 5u; });
    ASSERT_TRUE(connection->SetupSampling(1200, 15, 0, 0));
    // The driver's read time-out only decides how soon the stall is noticed.
    ASSERT_EQ(link->SetTimeouts(100, 300), usb::Status::Ok);
    testing_support::Responder().Answer(classlib::MessageButton::Ok);
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_EQ(connection->AcquireAndWait(2000), nullptr);
    // Well before the wait's own time-out of 7 s.
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(3));
    EXPECT_EQ(testing_support::Responder().ShownTexts(),
              std::vector<std::string>{"Timeout occured"});
    EXPECT_EQ(platform->Mode(), simulator::DeviceMode::Idle);
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(Sent().back(), StopFrame);
    EXPECT_TRUE(connection->Identify());
}

TEST_F(ConnectionTest, AStreamPutOutOfStepByTheStartReplyIsStopped) {
    // A byte too many behind the start reply: every block is read one byte out of step.
    AddReplyFault(ReplyFault::Kind::Trailing, HDProtocol::Start);
    ASSERT_TRUE(connection->SetupSampling(1200, 15, 0, 0));
    testing_support::Responder().Answer(classlib::MessageButton::Ok);
    EXPECT_EQ(connection->AcquireAndWait(1000), nullptr);
    EXPECT_EQ(platform->Mode(), simulator::DeviceMode::Idle);
    EXPECT_TRUE(connection->Identify());
}

// A firmware whose stop acknowledgement ends in another byte is still acknowledged; a refusal
// is not.
TEST_F(ConnectionTest, TheStopAcknowledgementIsJudgedByStartAndCode) {
    ASSERT_TRUE(connection->SetupSampling(1200, 15, 0, 0));
    platform->ChangeFaults([](simulator::Faults& f) {
        ReplyFault r;
        r.kind = ReplyFault::Kind::LastByte;
        r.code = HDProtocol::Stop;
        r.lastByte = 0x00;
        r.times = ReplyFault::Always;
        f.replies.push_back(r);
    });
    ASSERT_TRUE(connection->Acquire(0));
    int32_t elapsed = -1;
    std::array<uint16_t, 4> values{};
    ASSERT_TRUE(
        Eventually([&] { return connection->GetLatestSample(elapsed, values) && elapsed > 20; }));
    EXPECT_TRUE(connection->StopAcquisition());
    EXPECT_EQ(platform->Mode(), simulator::DeviceMode::Idle);
    // Also the stop of an idle platform, and the stop of a whole acquisition.
    EXPECT_TRUE(connection->StopAcquisition());
    EXPECT_NE(connection->AcquireAndWait(200), nullptr);
    EXPECT_TRUE(connection->Identify());

    platform->ChangeFaults([](simulator::Faults& f) { f.replies.clear(); });
    AddReplyFault(ReplyFault::Kind::Nak, HDProtocol::Stop);
    EXPECT_FALSE(connection->StopAcquisition());
    EXPECT_TRUE(connection->Identify());
}

// Real hardware still delivers the tail of the block that the stop's purge cut. A raw sample
// of sensor 4 in it that reads as a frame start is no stop reply, and the real reply behind it
// is not left over to spoil the next command's reply.
TEST_F(ConnectionTest, TheTailOfABlockCutByTheStopsPurgeIsNoStopReply) {
    for (const uint16_t raw : {uint16_t(0x7F05), uint16_t(0x7F85), uint16_t(0x7F06)}) {
        SCOPED_TRACE(raw);
        // A constant load that makes sensor 4 read `raw`.
        const auto sensor = platform->SensorAt(3);
        const double unloaded = double(sensor.zero) + sensor.drift - platform->HardwareOffset(3);
        platform->QueueMovement(simulator::PersonModel::CalibrationWeight(
            (raw - unloaded) * sensor.sensitivity / (0.001 * 9.8), 3));
        // The tail: sensor 3's low byte, sensor 4's value, the check byte and the end byte.
        platform->ChangeFaults([](simulator::Faults& f) { f.blockTailAfterPurge = 5u; });
        ASSERT_TRUE(connection->SetupSampling(1200, 15, 0, 0));
        HDConnectionData* data = connection->AcquireAndWait(100);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->Channels[3][0], raw);
        EXPECT_EQ(platform->Mode(), simulator::DeviceMode::Idle);
        // Whatever the platform sent after the drain has had time to arrive.
        Settle();
        std::array<uint8_t, 8> bytes{};
        EXPECT_TRUE(connection->ReadMemory(0, 8, bytes.data()));
        EXPECT_EQ(connection->Status, HDProtocol::ReplyOk);
        platform->ChangeFaults([](simulator::Faults& f) { f.blockTailAfterPurge.reset(); });
    }
}

TEST(StopAcknowledgement, IsJudgedAsEveryAcknowledgement) {
    struct Case {
        const char* name;
        Bytes bytes;
        HDProtocol::StopReply reply;
    } cases[] = {
        {"its own end byte", {0x7F, 0x05, 0xFE}, HDProtocol::StopReply::Acknowledged},
        {"another last byte", {0x7F, 0x05, 0x00}, HDProtocol::StopReply::Acknowledged},
        {"a refusal", {0x7F, 0x85, 0xFE}, HDProtocol::StopReply::Refused},
        {"a look-alike frame of another code first",
         {0x7F, 0x33, 0x12, 0x7F, 0x05, 0x01},
         HDProtocol::StopReply::Acknowledged},
        {"two bytes so far", {0x7F, 0x05}, HDProtocol::StopReply::Pending},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes pending = c.bytes;
        EXPECT_EQ(HDProtocol::ScanForStopAcknowledgement(pending, 9), c.reply);
    }
}

// After a reply judged bad nothing of it is left for the next command. A refusal where a longer
// reply is expected is known at once, so none of these waits for a time-out.
TEST_F(ConnectionTest, ABadReplyLeavesNothingForTheNextCommand) {
    uint8_t out[8] = {};
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::function<bool()> command;
        uint8_t status;
    } cases[] = {
        {"refused identify", [&] { AddReplyFault(ReplyFault::Kind::Nak, HDProtocol::Identify); },
         [&] { return connection->Identify(); }, HDProtocol::ReplyIncomplete},
        {"refused memory read",
         [&] { platform->ChangeFaults([](simulator::Faults& f) { f.failedMemoryAddress = 16; }); },
         [&] { return connection->ReadMemory(16, 8, out); }, HDProtocol::ReplyIncomplete},
        {"refused ADC status", [&] { AddReplyFault(ReplyFault::Kind::Nak, HDProtocol::AdcStatus); },
         [&] { return connection->ReadAdcStatus(); }, HDProtocol::ReplyIncomplete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        const auto begun = std::chrono::steady_clock::now();
        EXPECT_FALSE(c.command());
        EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(1500));
        EXPECT_EQ(connection->Status, c.status);
        platform->ChangeFaults([](simulator::Faults& f) { f.failedMemoryAddress.reset(); });
        // The next command reads its own reply, not the refusal.
        EXPECT_TRUE(connection->ReadMemory(0, 8, out));
        EXPECT_EQ(connection->ReplyText.size(), 12u * 3);
        EXPECT_TRUE(connection->Identify());
    }
}

// A callback that throws ends the acquisition; its message reaches the user-interface thread.
struct ThrowingCallback {
    const char* name;
    std::function<void(HDConnectionCtrl&)> attach;
};

class ThrowingCallbackTest : public ConnectionTest,
                             public testing::WithParamInterface<ThrowingCallback> {};

TEST_P(ThrowingCallbackTest, EndsTheAcquisitionAsAnErrorTheCallerSees) {
    ASSERT_TRUE(connection->SetupSampling(1200, 15, 0, 0));
    GetParam().attach(*connection);
    testing_support::Responder().Answer(classlib::MessageButton::Ok);
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_EQ(connection->AcquireAndWait(1000), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(3));
    EXPECT_EQ(testing_support::Responder().ShownTexts(),
              std::vector<std::string>{"sensor overload"});
    EXPECT_EQ(connection->AcquisitionFailure(), "sensor overload");
    EXPECT_FALSE(connection->Data.ReadEventSet());
    EXPECT_EQ(platform->Mode(), simulator::DeviceMode::Idle);
    EXPECT_TRUE(connection->Identify());
}

INSTANTIATE_TEST_SUITE_P(
    Callbacks, ThrowingCallbackTest,
    testing::Values(ThrowingCallback{"Block",
                                     [](HDConnectionCtrl& c) {
                                         ASSERT_TRUE(c.SetBlockCallback([](HDConnectionData& d) {
                                             if (d.SampleIndex >= 29)
                                                 throw classlib::Exception("sensor overload");
                                         }));
                                     }},
                    ThrowingCallback{"FirstBlock",
                                     [](HDConnectionCtrl& c) {
                                         ASSERT_TRUE(c.SetFirstBlockCallback(
                                             [] { throw std::runtime_error("sensor overload"); }));
                                     }},
                    ThrowingCallback{"Done",
                                     [](HDConnectionCtrl& c) {
                                         ASSERT_TRUE(c.SetDoneCallback([](HDConnectionData&) {
                                             throw classlib::Exception("sensor overload");
                                         }));
                                     }}),
    [](const testing::TestParamInfo<ThrowingCallback>& tested) { return tested.param.name; });

// Nobody waits for an acquisition started by Acquire: the failure is shown when it happens.
TEST_F(ConnectionTest, AThrowingCallbackOfAnAcquisitionWithoutWaitIsShown) {
    ASSERT_TRUE(connection->SetupSampling(1200, 15, 0, 0));
    int blocks = 0;
    ASSERT_TRUE(connection->SetBlockCallback([&](HDConnectionData&) {
        if (++blocks == 3)
            throw classlib::Exception("display failed");
    }));
    testing_support::Responder().Answer(classlib::MessageButton::Ok);
    ASSERT_TRUE(connection->Acquire(0));
    ASSERT_TRUE(Eventually([&] { return !testing_support::Responder().ShownTexts().empty(); }));
    EXPECT_EQ(testing_support::Responder().ShownTexts(),
              std::vector<std::string>{"display failed"});
    Settle();
    EXPECT_EQ(blocks, 3);
    EXPECT_EQ(platform->Mode(), simulator::DeviceMode::Idle);
    EXPECT_TRUE(connection->Identify());
}

} // namespace
