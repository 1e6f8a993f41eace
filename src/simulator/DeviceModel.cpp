/*
 * Plays a device that takes command frames as bytes and delivers replies and sample blocks to a
 * sink, each stamped with the moment it was due. Receive pumps out what is already due, buffers
 * the new bytes and hands them to the command parser or, in firmware mode, to the loader. Complete
 * commands reach Execute, whose handlers change the mode and queue replies in pending_. Pump
 * merges that queue with the running stream by due time, so it must be called as time passes;
 * NextDue tells when it next has something to send. Loader replies skip the queue.
 */
#include "simulator/DeviceModel.h"

#include <algorithm>
#include <bit>
#include <chrono>

namespace simulator {

namespace {

using namespace std::chrono_literals;

constexpr uint8_t FrameStart = 0x7F, End = 0xFE;
constexpr uint8_t Identify = 0x01, FirmwareMode = 0x02, SetupSampling = 0x03, StartStreaming = 0x04,
                  StopStreaming = 0x05, SampleBlock = 0x06, AdcStatus = 0x07, WriteMemory = 0x08,
                  ReadMemory = 0x09, ZeroCalibrate = 0x0A;
// A frame whose bytes stop coming is given up when more bytes arrive after this pause.
constexpr Clock::Duration FrameGap = 50ms;
constexpr Clock::Duration ZeroCalibrationTime = 1s;

uint8_t Xor(const uint8_t* bytes, size_t count) {
    uint8_t x = 0;
    for (size_t i = 0; i < count; ++i)
        x ^= bytes[i];
    return x;
}

// Length of the frame starting at input[0] (a 7F with its code behind it): 0 when more bytes
// are needed to know, -1 for an unknown code.
long FrameLength(const std::vector<uint8_t>& input) {
    switch (input[1]) {
    case Identify:
    case FirmwareMode:
    case StartStreaming:
    case StopStreaming:
    case ZeroCalibrate:
        // Start, code and end only: these frames carry no checksum.
        return 3;
    case SetupSampling:
        return 8;
    case AdcStatus:
        return 5;
    case ReadMemory:
        return 6;
    case WriteMemory:
        // The fourth byte is the number of data bytes; the other six are start, code, address,
        // count, checksum and end. A write of 16 bytes is thus 22 long.
        return input.size() < 4 ? 0 : long(input[3]) + 6;
    default:
        return -1;
    }
}

} // namespace

// Each of the low four bits selects one channel: mask 1011 gives 3.
int SamplingSetup::Channels() const {
    return std::popcount(unsigned(mask & 0x0F));
}

DeviceModel::DeviceModel(SignalSource& source, DeviceMemory& memory, Director& director,
                         const PersonModel& person, Faults& faults, const DeviceIdentity& identity,
                         DeviceSink& sink)
    : source_(source), memory_(memory), director_(director), person_(person), faults_(faults),
      identity_(identity), sink_(sink) {}

// A running stream keeps the size it copied in Start; the new one counts from the next start.
void DeviceModel::SetSamplesPerBlock(int samples) {
    samplesPerBlock_ = std::clamp(samples, 1, MaxSamplesPerBlock);
}

// Drops queued replies and half-received input and returns to the default set-up. This is where a
// silent loader is woken; the block size and the memory contents are kept.
void DeviceModel::Restart() {
    if (mode_ == DeviceMode::Streaming)
        stream_.stopPending = false;
    mode_ = DeviceMode::Idle;
    setup_ = SamplingSetup();
    pending_.clear();
    input_.clear();
    loaderSilent_ = false;
    source_.ResetOffsets();
}

void DeviceModel::Receive(const uint8_t* bytes, size_t count, Clock::Duration now) {
    Pump(now); // what was due before these bytes arrived goes first
    // Without this, the remains of a broken-off frame would swallow the start of the next command.
    // A pause of exactly 50 ms still continues the frame.
    if (!input_.empty() && now - lastInput_ > FrameGap)
        input_.clear();
    lastInput_ = now;
    input_.insert(input_.end(), bytes, bytes + count);
    if (mode_ == DeviceMode::Firmware)
        HandleFirmware(now);
    else
        HandleCommands(now);
    // Sends the replies just queued with due time `now` within the same call.
    Pump(now);
}

void DeviceModel::HandleCommands(Clock::Duration now) {
    while (mode_ != DeviceMode::Firmware) {
        // Drops everything before the next start byte, or the whole buffer when there is none.
        input_.erase(input_.begin(), std::find(input_.begin(), input_.end(), FrameStart));
        if (input_.size() < 2)
            return;
        const uint8_t code = input_[1];
        const long length = FrameLength(input_);
        if (length == 0 || (length > 0 && input_.size() < size_t(length)))
            return; // wait for the rest
        bool good = length > 0 && input_[length - 1] == End;
        // The checksum covers the bytes between the code and itself: in a frame of 8, bytes 2 to 5
        // are compared with byte 6.
        if (good && length > 3)
            good = Xor(&input_[2], size_t(length) - 4) == input_[length - 2];
        // Reached for an unknown code, a wrong end byte or a wrong checksum. The bytes after the
        // code stay in the buffer, so a start byte among them can begin a new frame.
        if (!good) {
            // Hunt again from the byte after the code.
            input_.erase(input_.begin(), input_.begin() + 2);
            Nak(code, now);
            continue;
        }
        // Taken out of the buffer before it is executed, so that after a switch to firmware mode
        // only the bytes behind the command are left for the loader.
        const std::vector<uint8_t> frame(input_.begin(), input_.begin() + length);
        input_.erase(input_.begin(), input_.begin() + length);
        Execute(frame, now);
    }
    if (mode_ == DeviceMode::Firmware && !input_.empty())
        HandleFirmware(now);
}

void DeviceModel::HandleFirmware(Clock::Duration now) {
    if (loaderSilent_) {
        input_.clear(); // a hung loader hears nothing until it is restarted
        return;
    }
    std::vector<uint8_t> reply;
    int frame = -1;
    bool done = false;
    while (mode_ == DeviceMode::Firmware && loader_.Next(input_, reply, frame, done)) {
        // Sent at once rather than through Reply, so the reply faults do not apply to the loader.
        Emit(now, reply);
        // The reply to this frame has already gone out; the silence starts after it.
        if (frame >= 0 && faults_.silentAfterFirmwareFrame &&
            frame >= *faults_.silentAfterFirmwareFrame) {
            loaderSilent_ = true;
            input_.clear();
            return;
        }
        if (done)
            mode_ = DeviceMode::Idle;
    }
    // Bytes behind the last loader frame are commands again.
    if (mode_ == DeviceMode::Idle && !input_.empty())
        HandleCommands(now);
}

std::optional<ReplyFault> DeviceModel::TakeFault(uint8_t code) {
    auto& list = faults_.replies;
    for (auto it = list.begin(); it != list.end(); ++it) {
        // A positive `times` counts down and the entry is erased at zero; a negative one never
        // runs out.
        if (it->code != code || it->times == 0)
            continue;
        // `spare` lets that many commands pass first: with spare 2 and times 1 the third command
        // gets the fault. A spared command ends the search, so later entries for the same code are
        // not consulted.
        if (it->spare > 0) {
            --it->spare;
            return std::nullopt;
        }
        // Copied because erasing the entry would invalidate the iterator.
        ReplyFault fault = *it;
        if (it->times > 0 && --it->times == 0)
            list.erase(it);
        return fault;
    }
    return std::nullopt;
}

void DeviceModel::Reply(std::vector<uint8_t> bytes, Clock::Duration at,
                        const std::optional<ReplyFault>& f, OnDelivery onDelivery) {
    if (f) {
        switch (f->kind) {
        case ReplyFault::Kind::NoReply:
            // The empty entry is still queued, so its delivery action runs on time; Emit then
            // sends nothing.
            bytes.clear();
            break;
        case ReplyFault::Kind::Late:
            at += std::chrono::milliseconds(f->delayMs);
            break;
        case ReplyFault::Kind::CutShort:
            // The minimum keeps the size from wrapping below zero: 9 bytes cut by 4 leave 5, cut
            // by 20 leave none.
            bytes.resize(bytes.size() - std::min(bytes.size(), size_t(std::max(f->bytes, 0))));
            break;
        case ReplyFault::Kind::Trailing:
            bytes.insert(bytes.end(), size_t(std::max(f->bytes, 0)), 0x00);
            break;
        case ReplyFault::Kind::LastByte:
            if (!bytes.empty())
                bytes.back() = f->lastByte;
            break;
        case ReplyFault::Kind::Nak:
            break;
        }
    }
    pending_.push_back({at, std::move(bytes), onDelivery});
}

// A refusal is the command's code with the top bit set: 7F 81 FE for Identify. It bypasses Reply,
// so no fault alters it.
void DeviceModel::Nak(uint8_t code, Clock::Duration now) {
    pending_.push_back({now, {FrameStart, uint8_t(code | 0x80), End}, OnDelivery::Nothing});
}

void DeviceModel::Execute(const std::vector<uint8_t>& frame, Clock::Duration now) {
    const uint8_t code = frame[1];
    // Stop and firmware mode are excepted because their handlers end the stream themselves. A
    // start command is not, so here it ends the running stream and begins a new one.
    if (mode_ == DeviceMode::Streaming && code != StopStreaming && code != FirmwareMode &&
        commandsStopStreaming_)
        EndStream(now);
    const std::optional<ReplyFault> fault = TakeFault(code);
    // A command refused by a fault never reaches its handler, so it changes no set-up, memory or
    // mode beyond the stream ended above.
    if (fault && fault->kind == ReplyFault::Kind::Nak) {
        Nak(code, now);
        return;
    }
    switch (code) {
    case Identify:
        return OnIdentify(now, fault);
    case FirmwareMode:
        return OnFirmwareMode(now, fault);
    case SetupSampling:
        return OnSetupSampling(frame, now, fault);
    case StartStreaming:
        return OnStartStreaming(now, fault);
    case StopStreaming:
        return OnStopStreaming(now, fault);
    case AdcStatus:
        return OnAdcStatus(frame, now, fault);
    case WriteMemory:
        return OnWriteMemory(frame, now, fault);
    case ReadMemory:
        return OnReadMemory(frame, now, fault);
    case ZeroCalibrate:
        return OnZeroCalibrate(now, fault);
    default:
        Nak(code, now);
    }
}

// Two-byte values go out high byte first, unlike the fields of the memory record: version 0x0102
// is sent as 01 02. The checksum covers the five bytes after the code.
void DeviceModel::OnIdentify(Clock::Duration now, const std::optional<ReplyFault>& fault) {
    std::vector<uint8_t> r = {FrameStart,
                              Identify,
                              identity_.kind,
                              uint8_t(identity_.hardwareVersion >> 8),
                              uint8_t(identity_.hardwareVersion),
                              uint8_t(identity_.softwareVersion >> 8),
                              uint8_t(identity_.softwareVersion)};
    r.push_back(Xor(&r[2], 5));
    r.push_back(End);
    Reply(r, now, fault);
}

void DeviceModel::OnFirmwareMode(Clock::Duration now, const std::optional<ReplyFault>& fault) {
    // The stream ends at once here; the block in progress is not finished as it is for a stop
    // command.
    if (mode_ == DeviceMode::Streaming)
        EndStream(now);
    mode_ = DeviceMode::Firmware;
    loader_.Begin();
    Reply({FrameStart, FirmwareMode, End}, now, fault);
}

void DeviceModel::OnSetupSampling(const std::vector<uint8_t>& frame, Clock::Duration now,
                                  const std::optional<ReplyFault>& fault) {
    SamplingSetup s;
    // The rate has 12 bits, the upper four in the low half of byte 2, whose high half is the
    // channel mask. F3 E8 means mask F and rate 0x3E8 = 1000.
    s.rate = uint16_t((frame[2] & 0x0F) << 8 | frame[3]);
    s.mask = uint8_t(frame[2] >> 4);
    s.divisor = uint8_t(frame[4] & 0x0F);
    s.mode = uint8_t(frame[4] >> 4);
    // A rate of zero must not get through, since BlockDue and SendBlock divide by it.
    if (s.mask == 0 || s.EffectiveRate() == 0) {
        Nak(SetupSampling, now);
        return;
    }
    setup_ = s; // a running stream keeps its own set-up until the next start
    const auto spb = uint8_t(samplesPerBlock_);
    // The second `spb` is the checksum: the XOR of a single byte is that byte.
    Reply({FrameStart, SetupSampling, spb, spb, End}, now, fault);
}

void DeviceModel::OnStartStreaming(Clock::Duration now, const std::optional<ReplyFault>& fault) {
    // A start during a stream is acknowledged, but the stream runs on with its block numbers and
    // set-up.
    if (mode_ != DeviceMode::Streaming)
        Start(now);
    Reply({FrameStart, StartStreaming, End}, now, fault);
}

void DeviceModel::OnStopStreaming(Clock::Duration now, const std::optional<ReplyFault>& fault) {
    // A stalled stream would never finish another block, so waiting for one would leave the stop
    // unanswered; it is ended below instead.
    if (mode_ == DeviceMode::Streaming && !Stalled()) {
        // The block in progress is finished first; the reply follows it.
        stream_.stopPending = true;
        // Kept for SendBlock, since TakeFault has already counted it as used.
        stream_.stopFault = fault;
        return;
    }
    if (mode_ == DeviceMode::Streaming)
        EndStream(now);
    Reply({FrameStart, StopStreaming, End}, now, fault);
}

void DeviceModel::OnAdcStatus(const std::vector<uint8_t>& frame, Clock::Duration now,
                              const std::optional<ReplyFault>& fault) {
    const uint8_t i = frame[2];
    if (i > 3) {
        Nak(AdcStatus, now);
        return;
    }
    // Sent as 24 bits in two's complement, so an offset of -1 becomes FF FF FF.
    const auto offset = uint32_t(source_.HardwareOffset(i)) & 0xFFFFFF;
    // Differs by channel: channel 2 reports 5A2222.
    const uint32_t gain = 0x5A0000u + 0x1111u * i;
    std::vector<uint8_t> r = {
        FrameStart,           AdcStatus,       faults_.adcFlags[i], uint8_t(offset >> 16),
        uint8_t(offset >> 8), uint8_t(offset), uint8_t(gain >> 16), uint8_t(gain >> 8),
        uint8_t(gain)};
    r.push_back(Xor(&r[2], 7));
    r.push_back(End);
    Reply(r, now, fault);
}

void DeviceModel::OnWriteMemory(const std::vector<uint8_t>& frame, Clock::Duration now,
                                const std::optional<ReplyFault>& fault) {
    const uint8_t address = frame[2];
    const uint8_t count = frame[3];
    // The fault is tested first and matches only the start address, so a write refused by it
    // leaves the memory unchanged. Write itself refuses a count of 0 or a range past the end.
    if (faults_.failedMemoryAddress == address || !memory_.Write(address, &frame[4], count)) {
        Nak(WriteMemory, now);
        return;
    }
    Reply({FrameStart, WriteMemory, End}, now, fault);
}

void DeviceModel::OnReadMemory(const std::vector<uint8_t>& frame, Clock::Duration now,
                               const std::optional<ReplyFault>& fault) {
    std::vector<uint8_t> data;
    if (faults_.failedMemoryAddress == frame[2] || !memory_.Read(frame[2], frame[3], data)) {
        Nak(ReadMemory, now);
        return;
    }
    // The reply does not repeat address or count; its length follows from the request.
    std::vector<uint8_t> r = {FrameStart, ReadMemory};
    r.insert(r.end(), data.begin(), data.end());
    r.push_back(Xor(data.data(), data.size()));
    r.push_back(End);
    Reply(r, now, fault);
}

// The director hears of the command at once, but the offsets are zeroed only when Pump delivers
// the reply a second later, or later still with a delay fault.
void DeviceModel::OnZeroCalibrate(Clock::Duration now, const std::optional<ReplyFault>& fault) {
    director_.OnZeroCommand();
    Reply({FrameStart, ZeroCalibrate, End}, now + ZeroCalibrationTime, fault,
          OnDelivery::ZeroOffsets);
}

void DeviceModel::Start(Clock::Duration now) {
    // A fresh Stream sets the block count back and holds its own copy of set-up and block size, so
    // later commands cannot shift the timing of blocks under way.
    stream_ = Stream();
    stream_.setup = setup_;
    stream_.samplesPerBlock = samplesPerBlock_;
    stream_.start = now;
    mode_ = DeviceMode::Streaming;
    source_.SetMovement(
        director_.OnStart(person_, source_.SensorCount(), setup_.EffectiveRate(), setup_.mode));
}

void DeviceModel::EndStream(Clock::Duration at) {
    mode_ = DeviceMode::Idle;
    stream_.stopPending = false;
    // The director gets the stream's length in seconds.
    director_.OnStop(std::chrono::duration<double>(at - stream_.start).count());
}

// The mode stays Streaming while stalled; only the blocks cease.
bool DeviceModel::Stalled() const {
    return faults_.stallAfterBlocks && stream_.blocksSent >= *faults_.stallAfterBlocks;
}

// Counted from the start rather than from the previous block, so rounding does not add up. Ten
// samples at 1000 per second make block 0 due after 10 ms; one sample at rate 3 is due after
// 333333334 ns, rounded up. The product needs 128 bits because a long stream could overflow 64.
Clock::Duration DeviceModel::BlockDue(uint32_t block) const {
    // The first moment at which (t - t0) * rate / S reaches block + 1, in whole nanoseconds.
    const __int128 numerator = __int128(block + 1) * stream_.samplesPerBlock * 1'000'000'000;
    const __int128 rate = stream_.setup.EffectiveRate();
    return stream_.start + Clock::Duration(int64_t((numerator + rate - 1) / rate));
}

// Empty when no stream is sending and no reply waits. The moment may already have passed if Pump
// has not run since.
std::optional<Clock::Duration> DeviceModel::NextDue() const {
    std::optional<Clock::Duration> next;
    if (mode_ == DeviceMode::Streaming && !Stalled())
        next = BlockDue(stream_.blocksSent);
    for (const auto& p : pending_)
        if (!next || p.due < *next)
            next = p.due;
    return next;
}

void DeviceModel::SendBlock() {
    const Clock::Duration due = BlockDue(stream_.blocksSent);
    // The count goes on in 32 bits, but the block carries only its low byte, so block 256 is
    // numbered 0 again.
    const uint32_t k = stream_.blocksSent++;
    const int s = stream_.samplesPerBlock;
    const uint8_t mask = stream_.setup.mask;
    const double rate = stream_.setup.EffectiveRate();
    std::vector<uint8_t> block = {FrameStart, SampleBlock, uint8_t(k)};
    // Five bytes frame the samples: start, type, number, checksum and end.
    block.reserve(size_t(5 + 2 * s * stream_.setup.Channels()));
    for (int j = 0; j < s; ++j) {
        // The sample's time follows from its place in the whole stream: block 2 of 10 samples, j =
        // 3, is sample 23, at 0.023 s for a rate of 1000.
        const auto raw = source_.Sample(double(uint64_t(k) * s + j) / rate);
        // All selected channels of one sample stand together, in rising order, high byte first.
        for (int channel = 0; channel < SignalSource::Channels; ++channel) {
            if (mask & (1 << channel)) {
                block.push_back(uint8_t(raw[channel] >> 8));
                block.push_back(uint8_t(raw[channel]));
            }
        }
    }
    block.push_back(Xor(&block[2], block.size() - 2));
    block.push_back(End);
    // The faults are applied after the checksum. It does not cover the type byte, so a block with
    // a wrong type still has a matching checksum.
    if (faults_.wrongTypeBlock && faults_.wrongTypeBlock->index == k)
        block[1] = faults_.wrongTypeBlock->type;
    if (faults_.shortBlock && faults_.shortBlock->index == k)
        block.resize(block.size() -
                     std::min(block.size(), size_t(std::max(faults_.shortBlock->missing, 0))));
    Emit(due, block);
    // Runs after the block has gone out, and the reply takes the same due time, so it follows the
    // last block.
    if (stream_.stopPending) {
        const std::optional<ReplyFault> fault = stream_.stopFault;
        EndStream(due);
        Reply({FrameStart, StopStreaming, End}, due, fault);
    }
}

void DeviceModel::Pump(Clock::Duration now) {
    for (;;) {
        std::optional<Clock::Duration> block;
        if (mode_ == DeviceMode::Streaming && !Stalled())
            block = BlockDue(stream_.blocksSent);
        auto next = pending_.end();
        // The strict comparison keeps replies with equal due times in the order they were queued.
        for (auto it = pending_.begin(); it != pending_.end(); ++it)
            if (next == pending_.end() || it->due < next->due)
                next = it;
        const bool pendingDue = next != pending_.end() && next->due <= now;
        // At equal times the block goes before the reply.
        if (block && *block <= now && (!pendingDue || *block <= next->due)) {
            SendBlock();
            continue;
        }
        if (!pendingDue)
            return;
        Pending p = std::move(*next);
        pending_.erase(next);
        // Blocks due up to this moment have been sent by now, so they were sampled with the old
        // offsets and later ones get the new.
        if (p.onDelivery == OnDelivery::ZeroOffsets)
            source_.ZeroOffsets();
        Emit(p.due, p.bytes);
    }
}

void DeviceModel::Emit(Clock::Duration at, const std::vector<uint8_t>& bytes) {
    // What is withheld here is dropped, not kept for later; block count and mode have moved on all
    // the same.
    if (!faults_.silent && !bytes.empty())
        sink_.Deliver(at, bytes);
}

} // namespace simulator
