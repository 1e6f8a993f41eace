#pragma once

#include "simulator/Clock.h"
#include "simulator/DeviceMemory.h"
#include "simulator/Director.h"
#include "simulator/Faults.h"
#include "simulator/FirmwareLoader.h"
#include "simulator/PersonModel.h"
#include "simulator/SignalSource.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace simulator {

enum class DeviceMode { Idle, Streaming, Firmware };

// The sampling set-up of command 03.
struct SamplingSetup {
    uint16_t rate = 1200; // 12 bits, samples per second
    uint8_t mask = 15;    // sensors 0..3 by bits 0..3
    uint8_t divisor = 0;
    uint8_t mode = 0;
    uint32_t EffectiveRate() const { return rate / (divisor + 1u); }
    int Channels() const;
};

// What the identify command reports.
struct DeviceIdentity {
    uint8_t kind = 0xC1; // high nibble: the hardware kind
    uint16_t hardwareVersion = 0x0110;
    uint16_t softwareVersion = 0x2035;
};

// Where the device's bytes go: the bridge's receive queue.
class DeviceSink {
public:
    virtual ~DeviceSink() = default;
    // bytes the device sends at simulated time `time`.
    virtual void Deliver(Clock::Duration time, const std::vector<uint8_t>& bytes) = 0;
};

// The platform's electronics, written from the device's side of the wire protocol: parses
// command frames (7F code parameters XOR FE), answers them, streams sample blocks paced by the
// simulated clock (block k at t0 + (k + 1) S / effective rate), runs the firmware loader, and
// spoils what the faults ask for. A bad frame or unknown code is answered 7F (code OR 80) FE.
// Owned by the simulated platform, which serialises every call.
class DeviceModel {
public:
    static constexpr int MaxSamplesPerBlock = 39;

    DeviceModel(SignalSource& source, DeviceMemory& memory, Director& director,
                const PersonModel& person, Faults& faults, const DeviceIdentity& identity,
                DeviceSink& sink);

    // Bytes from the host arriving at `now`.
    void Receive(const uint8_t* bytes, size_t count, Clock::Duration now);
    // Sends everything due up to `now`.
    void Pump(Clock::Duration now);
    // When the next output is due, if any.
    std::optional<Clock::Duration> NextDue() const;
    // Power cycle (USB port cycle, re-plug): idle, default set-up, nothing pending.
    void Restart();

    DeviceMode Mode() const { return mode_; }
    const SamplingSetup& Setup() const { return setup_; }
    // The samples per block the set-up command picks (1..39; default 10).
    int SamplesPerBlock() const { return samplesPerBlock_; }
    void SetSamplesPerBlock(int samples);
    // Whether a command while streaming stops the stream (default: answered between blocks).
    void SetCommandsStopStreaming(bool stop) { commandsStopStreaming_ = stop; }
    const FirmwareLoader::Report& FirmwareReport() const { return loader_.GetReport(); }
    // Blocks sent by the current (or last) stream, and when it started.
    uint32_t BlocksSent() const { return stream_.blocksSent; }
    Clock::Duration StreamStart() const { return stream_.start; }
    const DeviceIdentity& Identity() const { return identity_; }

private:
    struct Stream {
        SamplingSetup setup;
        int samplesPerBlock = 10;
        Clock::Duration start{};
        uint32_t blocksSent = 0;
        bool stopPending = false;
        std::optional<ReplyFault> stopFault;
    };
    // What the device does when a queued reply goes out.
    enum class OnDelivery { Nothing, ZeroOffsets };
    struct Pending {
        Clock::Duration due{};
        std::vector<uint8_t> bytes;
        OnDelivery onDelivery = OnDelivery::Nothing;
    };

    void HandleCommands(Clock::Duration now);
    void HandleFirmware(Clock::Duration now);
    // One whole, well-formed command frame: refused when a fault says so, else its handler.
    void Execute(const std::vector<uint8_t>& frame, Clock::Duration now);
    // The commands, one handler each: act, then queue the reply (spoilt as the fault says).
    void OnIdentify(Clock::Duration now, const std::optional<ReplyFault>& fault);
    void OnFirmwareMode(Clock::Duration now, const std::optional<ReplyFault>& fault);
    void OnSetupSampling(const std::vector<uint8_t>& frame, Clock::Duration now,
                         const std::optional<ReplyFault>& fault);
    void OnStartStreaming(Clock::Duration now, const std::optional<ReplyFault>& fault);
    void OnStopStreaming(Clock::Duration now, const std::optional<ReplyFault>& fault);
    void OnAdcStatus(const std::vector<uint8_t>& frame, Clock::Duration now,
                     const std::optional<ReplyFault>& fault);
    void OnWriteMemory(const std::vector<uint8_t>& frame, Clock::Duration now,
                       const std::optional<ReplyFault>& fault);
    void OnReadMemory(const std::vector<uint8_t>& frame, Clock::Duration now,
                      const std::optional<ReplyFault>& fault);
    void OnZeroCalibrate(Clock::Duration now, const std::optional<ReplyFault>& fault);
    void Start(Clock::Duration now);
    void EndStream(Clock::Duration at);
    std::optional<ReplyFault> TakeFault(uint8_t code);
    // Queues a reply for `at`, spoilt as the fault says (a refusal is handled by the caller).
    void Reply(std::vector<uint8_t> bytes, Clock::Duration at, const std::optional<ReplyFault>& f,
               OnDelivery onDelivery = OnDelivery::Nothing);
    void Nak(uint8_t code, Clock::Duration now);
    bool Stalled() const;
    Clock::Duration BlockDue(uint32_t block) const;
    void SendBlock();
    void Emit(Clock::Duration at, const std::vector<uint8_t>& bytes);

    SignalSource& source_;
    DeviceMemory& memory_;
    Director& director_;
    const PersonModel& person_;
    Faults& faults_;
    DeviceIdentity identity_;
    DeviceSink& sink_;

    DeviceMode mode_ = DeviceMode::Idle;
    SamplingSetup setup_;
    int samplesPerBlock_ = 10;
    bool commandsStopStreaming_ = false;
    Stream stream_;
    std::vector<Pending> pending_; // in the order queued; delivered by due time
    std::vector<uint8_t> input_;
    Clock::Duration lastInput_{};
    FirmwareLoader loader_;
    bool loaderSilent_ = false;
};

} // namespace simulator
