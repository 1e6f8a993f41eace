#pragma once

#include "classlib/Event.h"
#include "platform/Mutex.h"
#include "platform/TFtDevice.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The ADC status of one converter, as the ADC status command reports it.
struct HDAdcStatus {
    uint8_t Flags = 0; // bit 3 NOREF, bit 2 SSHRT, bit 1 SOPEN
    int32_t Offset = 0;
    int32_t Gain = 0;
};

// An enabled channel: entry k of HDConnectionData::EnabledChannels feeds the k-th value of every
// sample into this sensor's buffer.
struct HDEnabledChannel {
    std::vector<uint16_t>* Buffer = nullptr;
    uint8_t Sensor = 0;
};

// The state the user-interface thread and the reader thread share: port settings, channel
// buffers of raw samples, the acquisition parameters and the reader's gate ("ReadEvent").
// Embedded in HDConnectionCtrl, which creates and destroys it with itself; acquisitions hand
// callers a pointer to it.
//
// Threads: the reader thread (HDConnectionThread) stores blocks; everything else runs on the
// user-interface thread. The buffers, SampleIndex, EnabledChannels, ChannelCount, SampleRate,
// SamplesPerBlock, BlockLength, Duration, FirstBlockSeen and the gate are changed under the
// critical section. Callers read the buffers of a finished acquisition without it (the reader
// stores nothing once the acquisition has ended); a live display uses GetLatestSample.
class HDConnectionData : public Mutex {
public:
    static constexpr size_t RxBufferSize = 2050;
    static constexpr int MaxChannels = 4;
    static constexpr uint8_t SampleBlockType = 6;

    TFtDevice Device;
    // Never set: the stop command's short pause waits on it.
    classlib::Event ConnectionEvent{true};
    // Auto-reset; set when an acquisition with a duration has reached it.
    classlib::Event ReadDoneEvent{false};
    // Raw samples of sensors 0..3; all four always have the same length.
    std::array<std::vector<uint16_t>, MaxChannels> Channels;
    std::array<HDAdcStatus, MaxChannels> AdcStatus{};
    std::array<HDEnabledChannel, MaxChannels> EnabledChannels{};
    uint8_t ChannelCount = 0;
    int32_t SampleIndex = -1; // newest stored sample; −1 before the first of an acquisition
    uint32_t Duration = 0;    // ms; 0 means unbounded (the buffers are then rings)
    bool FirstBlockSeen = false;
    uint8_t LastBlockType = 0;
    uint32_t BlockLength = 0; // 5 + 2 × SamplesPerBlock × ChannelCount
    uint32_t SampleRate = 0;  // effective samples per second of each channel
    uint8_t SamplesPerBlock = 0;
    // Command replies of the user-interface thread. The reader thread reads blocks into a
    // buffer of its own.
    std::array<uint8_t, RxBufferSize> RxBuffer{};

    // Stores the samples of a sample block into the channel buffers; false (nothing stored)
    // when its type byte is not 6.
    bool ParseBlock(const uint8_t* block);
    // The newest sample of all four buffers and its elapsed time; false before the first.
    bool GetLatestSample(int32_t& elapsedMs, std::array<uint16_t, MaxChannels>& values) const;
    bool SetDuration(uint32_t ms);
    void SetFirstBlockSeen(bool seen);
    // trunc(index × 1000 / SampleRate) ms; 0 while no rate is set.
    int32_t ElapsedMs(int32_t index) const;

    // "ReadEvent": set, the reader thread reads blocks. Reset also waits until a block read the
    // reader has begun has ended (with its block or the link's read time-out), so that the
    // command that follows cannot lose its reply to the reader.
    void SetReadEvent();
    void ResetReadEvent();
    bool ReadEventSet() const;

    // Starts a new acquisition: no sample yet, the block length of the current set-up. Its
    // number tells a late block or a late done notice of an earlier acquisition apart.
    uint64_t BeginAcquisition();

    // --- The reader thread's side ---
    struct ReadTicket {
        uint32_t length = 0;      // bytes of one block
        uint64_t acquisition = 0; // which acquisition the block belongs to
    };
    enum class BlockResult { Stored, Halted, Discarded };
    struct BlockOutcome {
        BlockResult result = BlockResult::Discarded;
        bool first = false; // the acquisition's first block
        bool done = false;  // the block reached the acquisition's duration
    };
    // Waits until "ReadEvent" is set or the reader is told to stop (then none).
    std::optional<ReadTicket> WaitForRead();
    // After the read: stores the block when it is a whole sample block of the running
    // acquisition. A failed, short or long read or a block of another type halts reading
    // (Halted); a block for an acquisition ended meanwhile is dropped (Discarded). Reaching the
    // duration resets "ReadEvent".
    BlockOutcome FinishRead(const ReadTicket& ticket, const uint8_t* block, bool readOk,
                            uint32_t bytesRead);
    // Stops the reading of the acquisition (resets "ReadEvent") unless another has started.
    void HaltReading(uint64_t acquisition);
    // A reader about to start, and telling it to end.
    void PrepareReader();
    void StopReader();

private:
    bool ParseBlockLocked(const uint8_t* block);
    int32_t ElapsedMsLocked(int32_t index) const;

    std::condition_variable gateChanged_;
    bool readEvent_ = false;
    bool inRead_ = false;
    bool readerStop_ = false;
    uint64_t acquisition_ = 0;
};
