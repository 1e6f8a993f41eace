/*
 * Keeps raw ADC samples and the gate that decides when a reader may fetch the next block, shared
 * between two threads under one mutex. BeginAcquisition numbers a run and SetReadEvent opens the
 * gate; the reader then alternates WaitForRead and FinishRead, which checks the ticket before it
 * stores samples and closes the gate on failure or at the set duration. The mutex is a plain
 * std::mutex, so code that already holds it must call the Locked variants, as FinishRead does.
 */
#include "platform/HDConnectionData.h"

#include <cmath>

bool HDConnectionData::ParseBlock(const uint8_t* block) {
    std::lock_guard lock(CriticalSection());
    return ParseBlockLocked(block);
}

bool HDConnectionData::ParseBlockLocked(const uint8_t* block) {
    LastBlockType = block[1];
    if (LastBlockType != SampleBlockType)
        return false;
    const size_t length = ChannelCount > 0 ? EnabledChannels[0].Buffer->size() : Channels[0].size();
    if (length == 0)
        return true; // no buffers sized: nothing to store into
    // Samples start at byte 3, interleaved by channel and high byte first. With two channels,
    // sample 1 of channel 1 lies at offset 2 × (1 × 2 + 1) = 6, which is bytes 9 and 10 of the
    // block.
    const uint8_t* samples = block + 3;
    const size_t count = ChannelCount;
    for (size_t s = 0; s < SamplesPerBlock; ++s) {
        // SampleIndex starts at −1, so the first sample goes to slot 0. In a ring of 100 slots,
        // index 99 gives 100 >= 100 and wraps to 0.
        if (size_t(SampleIndex + 1) >= length) {
            // With a duration the buffers are sized to hold the whole acquisition: never wrap
            // over its first samples.
            if (Duration != 0)
                return true;
            SampleIndex = 0;
        } else {
            ++SampleIndex;
        }
        for (size_t k = 0; k < count; ++k) {
            const uint8_t* value = samples + 2 * (s * count + k);
            (*EnabledChannels[k].Buffer)[size_t(SampleIndex)] =
                uint16_t((value[0] << 8) | value[1]);
        }
    }
    return true;
}

bool HDConnectionData::GetLatestSample(int32_t& elapsedMs,
                                       std::array<uint16_t, MaxChannels>& values) const {
    std::lock_guard lock(CriticalSection());
    // The negative test comes first because −1 cast to size_t would be a huge number.
    if (SampleIndex < 0 || size_t(SampleIndex) >= Channels[0].size())
        return false;
    elapsedMs = ElapsedMsLocked(SampleIndex);
    for (int s = 0; s < MaxChannels; ++s)
        values[size_t(s)] = Channels[size_t(s)][size_t(SampleIndex)];
    return true;
}

bool HDConnectionData::SetDuration(uint32_t ms) {
    std::lock_guard lock(CriticalSection());
    Duration = ms;
    return true;
}

void HDConnectionData::SetFirstBlockSeen(bool seen) {
    std::lock_guard lock(CriticalSection());
    FirstBlockSeen = seen;
}

int32_t HDConnectionData::ElapsedMs(int32_t index) const {
    std::lock_guard lock(CriticalSection());
    return ElapsedMsLocked(index);
}

int32_t HDConnectionData::ElapsedMsLocked(int32_t index) const {
    if (SampleRate == 0)
        return 0;
    return int32_t(std::trunc(double(index) * 1000.0 / double(SampleRate)));
}

void HDConnectionData::SetReadEvent() {
    std::lock_guard lock(CriticalSection());
    readEvent_ = true;
    gateChanged_.notify_all();
}

void HDConnectionData::ResetReadEvent() {
    std::unique_lock lock(CriticalSection());
    // The gate closes before the wait so that the reader cannot begin another block. The wait
    // releases the mutex, which FinishRead needs to clear inRead_.
    readEvent_ = false;
    gateChanged_.wait(lock, [this] { return !inRead_; });
}

bool HDConnectionData::ReadEventSet() const {
    std::lock_guard lock(CriticalSection());
    return readEvent_;
}

uint64_t HDConnectionData::BeginAcquisition() {
    std::lock_guard lock(CriticalSection());
    // FirstBlockSeen is not touched here; SetFirstBlockSeen(false) rearms the first-block notice.
    SampleIndex = -1;
    BlockLength = 2u * SamplesPerBlock * ChannelCount + 5u;
    return ++acquisition_;
}

std::optional<HDConnectionData::ReadTicket> HDConnectionData::WaitForRead() {
    std::unique_lock lock(CriticalSection());
    gateChanged_.wait(lock, [this] { return readerStop_ || readEvent_; });
    if (readerStop_)
        return std::nullopt;
    // Set under the same lock as the gate test, so ResetReadEvent sees either a reader that has
    // not started or one it must wait for.
    inRead_ = true;
    return ReadTicket{BlockLength, acquisition_};
}

HDConnectionData::BlockOutcome HDConnectionData::FinishRead(const ReadTicket& ticket,
                                                            const uint8_t* block, bool readOk,
                                                            uint32_t bytesRead) {
    std::lock_guard lock(CriticalSection());
    // Cleared ahead of every return, otherwise ResetReadEvent would wait forever after a discarded
    // block.
    inRead_ = false;
    gateChanged_.notify_all();
    BlockOutcome outcome;
    if (readerStop_ || !readEvent_ || ticket.acquisition != acquisition_)
        return outcome;
    // The parse stands last because it stores: a failed read or one of the wrong length never
    // reaches the buffers.
    if (!readOk || bytesRead != ticket.length || !ParseBlockLocked(block)) {
        readEvent_ = false;
        outcome.result = BlockResult::Halted;
        return outcome;
    }
    outcome.result = BlockResult::Stored;
    outcome.first = !FirstBlockSeen;
    FirstBlockSeen = true;
    // At 1000 samples per second a duration of 500 ms is reached at index 500, the 501st sample.
    // The index can still be −1 here when the buffers have no size.
    if (Duration != 0 && SampleIndex >= 0 && uint32_t(ElapsedMsLocked(SampleIndex)) >= Duration) {
        readEvent_ = false;
        outcome.done = true;
    }
    return outcome;
}

void HDConnectionData::HaltReading(uint64_t acquisition) {
    std::lock_guard lock(CriticalSection());
    // A failure reported late must not close the gate of an acquisition begun since.
    if (acquisition == acquisition_)
        readEvent_ = false;
}

void HDConnectionData::PrepareReader() {
    std::lock_guard lock(CriticalSection());
    readerStop_ = false;
    readEvent_ = false;
    inRead_ = false;
}

void HDConnectionData::StopReader() {
    std::lock_guard lock(CriticalSection());
    // readEvent_ stays as it is; FinishRead tests readerStop_ as well and discards a block still
    // being read.
    readerStop_ = true;
    gateChanged_.notify_all();
}
