/*
 * Turns calls on the user-interface thread into framed commands on the USB link and judges what
 * comes back. Most commands take the same path: clear the events, write a frame, wait in
 * ReadResponse, then take the values out of Data.RxBuffer, which the next reply overwrites. An
 * acquisition passes the reading of the link to the reader thread by setting ReadEvent, and
 * StopAcquisition takes it back. The reader's notices carry an acquisition number, so one that
 * belongs to an earlier acquisition is ignored. Open must succeed before callbacks can be set,
 * since they need a reader thread.
 */
#include "platform/HDConnectionCtrl.h"

#include "platform/HDProtocol.h"

#include "classlib/Messages.h"
#include "usb/Link.h"

#include <algorithm>
#include <chrono>
#include <iostream>

namespace {

constexpr const char* SentCaption = "[PC -> Platform]";
constexpr const char* ReceivedCaption = "[Platform -> PC]";

} // namespace

HDConnectionCtrl::HDConnectionCtrl(std::unique_ptr<usb::Link> link, Options options)
    : HDConnectionCtrl(std::move(link), options, std::cerr) {}

HDConnectionCtrl::HDConnectionCtrl(std::unique_ptr<usb::Link> link, Options options,
                                   std::ostream& log)
    : Debug(options.debug), Early(options.early), log_(log), link_(std::move(link)) {
    DebugWrite("Vudud Platform - Debugger\n");
}

HDConnectionCtrl::~HDConnectionCtrl() {
    // The reader holds a reference to the link, and link_, declared after Thread, is destroyed
    // before it. The thread therefore has to be gone before the members are.
    StopThread();
    // The receive handler captures this, so it is withdrawn while the object is still whole.
    link_->SetEventNotification(0, {});
}

void HDConnectionCtrl::StopThread() {
    if (!Thread)
        return;
    // The request to end comes before the link is closed, so that the reader, once woken, finds it
    // already made.
    Thread->Terminate();
    // Closing the link wakes a block read in progress, so the thread ends at once; every caller
    // opens the link afresh or is done with it.
    link_->Close();
    Thread->WaitFor();
    Thread.reset();
    Data.ResetReadEvent();
    // Marks any running acquisition as over: a later StopFailedAcquisition then sends no stop
    // command over the closed link.
    finished_ = true;
}

// --- Opening and device information ---

bool HDConnectionCtrl::Open() {
    StopThread();
    // When opening fails there is no reader thread left, and the callback setters return false
    // until a later Open succeeds.
    if (OpenPort(0, Data.Device) != 1)
        return false;
    // Signals left from an earlier session are cleared before the handler is registered and the
    // new reader starts.
    Data.ConnectionEvent.Reset();
    Data.ResetReadEvent();
    Data.ReadDoneEvent.Reset();
    RxEvent.Reset();
    // Has to follow OpenPort, because ConfigurePort removes the handler when the event mask is 0,
    // as it is there.
    if (link_->SetEventNotification(usb::Link::EventRxChar, [this] { RxEvent.Set(); }) !=
        usb::Status::Ok)
        return false;
    Thread = std::make_unique<HDConnectionThread>(
        Data, *link_, [this](uint64_t acquisition) { ReaderDone(acquisition); },
        [this](uint64_t acquisition, std::exception_ptr failure) {
            ReaderBroken(acquisition, failure);
        });
    // A done callback does not outlive Open, and the block callbacks went with the old thread: set
    // all of them again afterwards.
    DoneCallback = nullptr;
    return true;
}

// Returns 1 with the device open and configured, or 0 with the link closed again if configuring it
// or reading the modem lines failed. The settings are written into the caller's device record
// first, and ConfigurePort applies them from there.
int HDConnectionCtrl::OpenPort(int deviceIndex, TFtDevice& device) {
    link_->Close();
    if (link_->Open(deviceIndex) != usb::Status::Ok)
        return 0;
    device.BaudIndex = 13; // 921600 baud
    device.DataBits = 1;   // 8 bits
    device.StopBits = 0;
    device.Parity = 0;
    device.FlowControl = 0;
    device.XonChar = 0x11;
    device.XoffChar = 0x13;
    device.EventChar = 0;
    device.ErrorChar = 0;
    device.EventCharEnabled = 0;
    device.ErrorCharEnabled = 0;
    device.Rts = 1;
    device.Dtr = 1;
    device.Cts = 0;
    device.Dsr = 0;
    device.ReadTimeout = 3000;
    device.WriteTimeout = 300;
    device.EventMask = 0;
    // A first failure gets one recovery of the link and one more try with the same settings; a
    // second failure gives up.
    if (ConfigurePort(device) != 1) {
        link_->Recover();
        if (ConfigurePort(device) != 1) {
            link_->Close();
            return 0;
        }
    }
    uint32_t modem = 0;
    if (link_->GetModemStatus(modem) != usb::Status::Ok) {
        link_->Close();
        return 0;
    }
    // Replaces the zeros set above with the real state of the two input lines.
    device.Cts = (modem & usb::Link::ModemCts) ? 1 : 0;
    device.Dsr = (modem & usb::Link::ModemDsr) ? 1 : 0;
    return 1;
}

// Applies the record in driver order and returns 0 at the first refusal among reset, baud rate,
// data format, flow control and special characters. It keeps no state of its own, so OpenPort can
// simply call it again after a recovery.
int HDConnectionCtrl::ConfigurePort(TFtDevice& device) {
    using usb::Link;
    constexpr auto ok = usb::Status::Ok;
    if (link_->ResetDevice() != ok)
        return 0;
    if (link_->SetBaudRate(HDProtocol::BaudRate(device.BaudIndex)) != ok)
        return 0;
    // DataBits counts from 7, so the stored 1 gives 1 + 7 = 8 bits. A StopBits value other than 1
    // means one stop bit.
    if (link_->SetDataCharacteristics(uint8_t(device.DataBits + 7),
                                      device.StopBits == 1 ? Link::StopBits2 : Link::StopBits1,
                                      uint8_t(device.Parity & 0xFF)) != ok)
        return 0;
    uint16_t flow = Link::FlowNone;
    switch (device.FlowControl) {
    case 1:
        flow = Link::FlowRtsCts;
        break;
    case 2:
        flow = Link::FlowDtrDsr;
        break;
    case 3:
        flow = Link::FlowXonXoff;
        break;
    default:
        break;
    }
    // Without flow control both characters are passed as 0, whatever the record holds; OpenPort's
    // 0x11 and 0x13 take effect only with another FlowControl value.
    const uint8_t xon = flow == Link::FlowNone ? 0 : uint8_t(device.XonChar);
    const uint8_t xoff = flow == Link::FlowNone ? 0 : uint8_t(device.XoffChar);
    if (link_->SetFlowControl(flow, xon, xoff) != ok)
        return 0;
    if (link_->SetChars(uint8_t(device.EventChar), device.EventCharEnabled != 0,
                        uint8_t(device.ErrorChar), device.ErrorCharEnabled != 0) != ok)
        return 0;
    // The results of the rest are not looked at.
    if (device.EventMask == 0)
        link_->SetEventNotification(0, {});
    else
        link_->SetEventNotification(device.EventMask, [this] { RxEvent.Set(); });
    if (device.Dtr != 0)
        link_->SetDtr();
    else
        link_->ClearDtr();
    if (device.Rts != 0)
        link_->SetRts();
    else
        link_->ClearRts();
    link_->SetTimeouts(device.ReadTimeout, device.WriteTimeout);
    // Comes last, so that bytes which arrived before or during the set-up are not taken for the
    // first reply.
    link_->Purge(Link::PurgeRx | Link::PurgeTx);
    return 1;
}

bool HDConnectionCtrl::CyclePort() {
    if (link_->CyclePort() != usb::Status::Ok)
        return false;
    // A cycled device leaves the bus and has to be enumerated again; the pause gives it time
    // before the caller goes on. The user-interface thread is held meanwhile.
    classlib::Sleep(5000);
    return true;
}

// The strings are cut to 31, 15, 63 and 15 characters; shorter or empty ones are kept as they are.
// When the EEPROM cannot be read, the device record keeps its old texts.
bool HDConnectionCtrl::ReadDeviceInfo() {
    usb::EepromStrings strings;
    if (link_->ReadEeprom(strings) != usb::Status::Ok)
        return false;
    TFtDevice& device = Data.Device;
    device.Manufacturer = strings.manufacturer.substr(0, 31);
    device.ManufacturerId = strings.manufacturerId.substr(0, 15);
    device.Description = strings.description.substr(0, 63);
    device.SerialNumber = strings.serialNumber.substr(0, 15);
    return true;
}

// --- Writing commands and awaiting replies ---

void HDConnectionCtrl::ResetEvents() {
    Data.ResetReadEvent();
    Data.ReadDoneEvent.Reset();
}

// A frame the driver took only in part counts as failed. It is logged either way, so the dump also
// shows commands that did not get through.
bool HDConnectionCtrl::WriteFrame(const std::vector<uint8_t>& frame) {
    uint32_t written = 0;
    const usb::Status status = link_->Write(frame.data(), uint32_t(frame.size()), written);
    LogFrame(SentCaption, frame.data(), frame.size());
    return status == usb::Status::Ok && written == frame.size();
}

uint8_t HDConnectionCtrl::ReadResponse(uint32_t expectedLength, uint32_t timeoutMs) {
    return ReadResponse(expectedLength, timeoutMs, ReplyTail::TakeAll);
}

// Works in two stages: wait for the first characters, then let AwaitReply collect and judge the
// rest. Each stage has the full timeout, so with 2000 ms a slow reply can take nearly 4000 ms. The
// reply bytes stay in Data.RxBuffer for the caller.
uint8_t HDConnectionCtrl::ReadResponse(uint32_t expectedLength, uint32_t timeoutMs,
                                       ReplyTail tail) {
    ReplyText.clear();
    uint8_t code = HDProtocol::ReplyOk;
    uint32_t got = 0;
    // A signal left over from earlier characters only ends this wait early: AwaitReply goes by the
    // bytes really queued and keeps polling until its own deadline.
    if (RxEvent.Wait(int(timeoutMs)) == classlib::Event::WaitResult::Timeout) {
        code = HDProtocol::ReplyNoCharacter;
    } else {
        code = AwaitReply(expectedLength, timeoutMs, tail, got);
        // Also true for a reply that was cut short or refused, so ReplyText and the log show the
        // bytes that did come.
        if (got > 0) {
            ReplyText = HDProtocol::HexText(Data.RxBuffer.data(), got);
            LogFrame(ReceivedCaption, Data.RxBuffer.data(), got);
        }
    }
    if (code != HDProtocol::ReplyOk) {
        // Whatever is left of a bad reply would pass for the next command's reply.
        link_->Purge(usb::Link::PurgeRx);
        RxEvent.Reset();
    }
    return Status = code;
}

// Counts the queued bytes until the reply is complete, then reads and judges it. got keeps the
// number of bytes placed in RxBuffer even when the result is an error. For a reply of 9 bytes, the
// first 3 are read and judged early, and the loop then waits until 6 more are queued.
uint8_t HDConnectionCtrl::AwaitReply(uint32_t expectedLength, uint32_t timeoutMs, ReplyTail tail,
                                     uint32_t& got) {
    // The rest of the reply gets the same time again, as a deadline.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const uint32_t room = uint32_t(Data.RxBuffer.size());
    uint32_t queued = 0;
    for (;;) {
        uint32_t tx = 0, events = 0;
        const usb::Status status = link_->GetQueueStatus(queued, tx, events);
        if (status != usb::Status::Ok)
            return uint8_t(int(status) + 4);
        // Tested before the deadline, so a reply that is complete at the last moment is still
        // accepted. A reply of 3 bytes leaves here without the early look below.
        if (got + queued >= expectedLength)
            break;
        if (got == 0 && queued >= 3 && expectedLength > 3) {
            // The first three bytes tell a refusal (or no reply at all) at once: a longer reply
            // is not coming, so there is no point in waiting for it.
            uint32_t read = 0;
            if (link_->Read(Data.RxBuffer.data(), 3, read) != usb::Status::Ok)
                return HDProtocol::ReplyReadFailed;
            got = read;
            // The three bytes are judged against their own number, not against expectedLength. A
            // refusal found here is reported as ReplyIncomplete, whatever code the judgement gave.
            if (got >= 3 &&
                HDProtocol::JudgeReply(Data.RxBuffer.data(), got, got) != HDProtocol::ReplyOk)
                return HDProtocol::ReplyIncomplete;
            // The queue is now shorter by what was read, so it has to be queried afresh before
            // counting again.
            continue;
        }
        const auto now = Clock::now();
        if (now >= deadline)
            return HDProtocol::ReplyIncomplete;
        // Woken by the next characters; the bound keeps polling should a notice be missed.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        // The time left is rounded up and held to 1 … 10 ms: 0.4 ms left waits 1 ms, 250 ms left
        // waits 10.
        RxEvent.Wait(int(std::clamp<long long>(left, 1, 10)));
    }
    // Behind the start reply the first sample block may follow at once: it is the reader's.
    const uint32_t wanted = tail == ReplyTail::StreamFollows ? expectedLength - got : queued;
    // Keeps the read inside RxBuffer, behind the bytes already there.
    const uint32_t count = std::min<uint32_t>(wanted, room - got);
    uint32_t read = 0;
    if (link_->Read(Data.RxBuffer.data() + got, count, read) != usb::Status::Ok)
        return HDProtocol::ReplyReadFailed;
    got += read;
    return HDProtocol::JudgeReply(Data.RxBuffer.data(), got, expectedLength);
}

// --- Commands ---

bool HDConnectionCtrl::Identify() {
    ResetEvents();
    if (!WriteFrame(HDProtocol::Frame(HDProtocol::Identify)))
        return false;
    if (ReadResponse(9, ReplyTimeout) != HDProtocol::ReplyOk)
        return false;
    const auto& r = Data.RxBuffer;
    // Both versions come high byte first: 0x01, 0x02 gives 0x0102.
    const auto hw = uint16_t((r[3] << 8) | r[4]);
    const auto sw = uint16_t((r[5] << 8) | r[6]);
    // Taken only after the reply is in, so the reader is not locked out during the wait.
    std::lock_guard lock(Data.CriticalSection());
    Data.Device.SoftwareVersion = HDProtocol::VersionText(sw);
    Data.Device.HardwareVersion = HDProtocol::VersionText(hw);
    Data.Device.HardwareKind = HDProtocol::HardwareKind(r[2], Data.Device.HardwareKind);
    return true;
}

// Sends the set-up, records the channels and the sample rate, and takes the block size from the
// reply. SamplesFor builds on these values, so set up the sampling before sizing buffers or
// acquiring.
bool HDConnectionCtrl::SetupSampling(uint16_t rate, uint8_t channelMask, uint8_t divisor,
                                     uint8_t mode) {
    std::vector<uint8_t> parameters =
        HDProtocol::SamplingParameters(rate, channelMask, divisor, mode);
    parameters.push_back(0);
    ResetEvents();
    // Bytes still queued from before would otherwise be read as the reply to this command.
    link_->Purge(usb::Link::PurgeRx);
    if (!WriteFrame(HDProtocol::Frame(HDProtocol::SetupSampling, parameters)))
        return false;
    {
        // In force even when the reply fails.
        std::lock_guard lock(Data.CriticalSection());
        // Packs the enabled sensors to the front: mask 0x02 puts sensor 1 into entry 0 and gives a
        // count of 1. Entries from the count onwards keep old contents and must not be used.
        uint8_t count = 0;
        for (uint8_t sensor = 0; sensor < HDConnectionData::MaxChannels; ++sensor)
            if (channelMask & (1u << sensor))
                Data.EnabledChannels[count++] = {&Data.Channels[sensor], sensor};
        Data.ChannelCount = count;
        // The low four bits of the divisor plus one divide the rate, so it is never divided by
        // zero: rate 1000 with divisor 3 gives 1000 / 4 = 250, with divisor 0 the full 1000.
        Data.SampleRate = uint32_t(rate) / ((divisor & 0x0F) + 1u);
    }
    if (ReadResponse(5, ReplyTimeout) != HDProtocol::ReplyOk)
        return false;
    std::lock_guard lock(Data.CriticalSection());
    // The low six bits, 0 … 63: a reply byte of 0x4A gives 10.
    Data.SamplesPerBlock = Data.RxBuffer[2] & 0x3F;
    return true;
}

// Reads the acknowledgement itself and leaves any sample bytes behind it queued. The acquisition
// gets its number only after a good reply; after a failure acquisition_ and finished_ stay as they
// were.
bool HDConnectionCtrl::StartAcquisition() {
    ResetEvents();
    link_->Purge(usb::Link::PurgeRx);
    Data.SetFirstBlockSeen(false);
    // A failed write does not reach ReadResponse, so without this Status would still show the code
    // of an earlier command.
    Status = HDProtocol::ReplyOk;
    if (!WriteFrame(HDProtocol::Frame(HDProtocol::Start)))
        return false;
    if (ReadResponse(3, ReplyTimeout, ReplyTail::StreamFollows) != HDProtocol::ReplyOk)
        return false;
    acquisition_ = Data.BeginAcquisition();
    finished_ = false;
    // Comes last: this lets the reader start, and its notices are checked against the number and
    // finished_, which must be in place by then.
    Data.SetReadEvent();
    return true;
}

// Clears ReadEvent first, so that the incoming bytes are read here, then drops the queued samples
// and sends the command. It returns true only for an acknowledgement that was found. ReadResponse
// is not used, so Status and ReplyText keep what the previous reply left.
bool HDConnectionCtrl::StopAcquisition() {
    ResetEvents();
    link_->Purge(usb::Link::PurgeRx | usb::Link::PurgeTx);
    RxEvent.Reset();
    if (!WriteFrame(HDProtocol::Frame(HDProtocol::Stop)))
        return false;
    uint32_t blockLength = 0;
    {
        // Copied under a short lock, which is not held through the loop below.
        std::lock_guard lock(Data.CriticalSection());
        blockLength = Data.BlockLength;
    }
    // The platform finishes the block in progress before it acknowledges, and how soon either
    // comes is up to the platform: read whole blocks until the acknowledgement itself has come,
    // so that neither is left for the next command's reply.
    const auto deadline = Clock::now() + std::chrono::milliseconds(StopReplyTimeout);
    // Keeps the bytes across reads, so a block or an acknowledgement split between two of them is
    // put together again.
    HDProtocol::StopScan scan;
    for (;;) {
        uint32_t queued = 0, tx = 0, events = 0;
        if (link_->GetQueueStatus(queued, tx, events) != usb::Status::Ok)
            return false;
        // The deadline matters only with an empty queue: bytes that have already come are scanned
        // first.
        if (queued == 0) {
            const auto now = Clock::now();
            if (now >= deadline)
                return false;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
            // The cast above cuts fractions off, hence the 1 added: 0.6 ms left becomes 0 and
            // still waits 1 ms instead of spinning.
            RxEvent.Wait(int(std::min<long long>(left + 1, 10)));
            RxEvent.Reset();
            continue;
        }
        const uint32_t count = std::min<uint32_t>(queued, uint32_t(Data.RxBuffer.size()));
        uint32_t read = 0;
        if (link_->Read(Data.RxBuffer.data(), count, read) != usb::Status::Ok)
            return false;
        scan.pending.insert(scan.pending.end(), Data.RxBuffer.begin(),
                            Data.RxBuffer.begin() + read);
        const HDProtocol::StopReply reply =
            HDProtocol::ScanForStopAcknowledgement(scan, blockLength);
        if (reply != HDProtocol::StopReply::Pending) {
            link_->Purge(usb::Link::PurgeRx);
            // A notice of what was just read or purged must not pass for the next reply.
            RxEvent.Reset();
            return reply == HDProtocol::StopReply::Acknowledged;
        }
    }
}

bool HDConnectionCtrl::PrecalibrateZero() {
    ResetEvents();
    link_->Purge(usb::Link::PurgeRx);
    if (!WriteFrame(HDProtocol::Frame(HDProtocol::PrecalibrateZero))) {
        // Gives a failed write its own code; Identify, for one, leaves Status unchanged in that
        // case.
        Status = HDProtocol::ReplyZeroWriteFailed;
        return false;
    }
    return ReadResponse(3, ZeroReplyTimeout) == HDProtocol::ReplyOk;
}

bool HDConnectionCtrl::EnterFirmwareMode() {
    ResetEvents();
    if (!WriteFrame(HDProtocol::Frame(HDProtocol::FirmwareMode)))
        return false;
    return ReadResponse(3, ReplyTimeout) == HDProtocol::ReplyOk;
}

// Asks the converters one after another and stops at the first failure; those read before it keep
// their new values, the rest their old ones.
bool HDConnectionCtrl::ReadAdcStatus() {
    ResetEvents();
    link_->Purge(usb::Link::PurgeRx);
    for (uint8_t adc = 0; adc < HDConnectionData::MaxChannels; ++adc) {
        if (!WriteFrame(HDProtocol::Frame(HDProtocol::AdcStatus, {adc})))
            return false;
        if (ReadResponse(11, ReplyTimeout) != HDProtocol::ReplyOk)
            return false;
        const auto& r = Data.RxBuffer;
        std::lock_guard lock(Data.CriticalSection());
        HDAdcStatus& status = Data.AdcStatus[adc];
        status.Flags = r[2];
        // Three bytes, high byte first and without a sign: 1, 2, 3 gives 65536 + 512 + 3 = 66051.
        status.Offset = int32_t(r[3]) * 65536 + int32_t(r[4]) * 256 + int32_t(r[5]);
        status.Gain = int32_t(r[6]) * 65536 + int32_t(r[7]) * 256 + int32_t(r[8]);
    }
    return true;
}

// Sends nothing: it hands out a copy of what the last ReadAdcStatus stored, and none for an index
// out of range.
std::optional<HDAdcStatus> HDConnectionCtrl::GetAdcStatus(int adc) const {
    if (adc < 0 || adc >= HDConnectionData::MaxChannels)
        return std::nullopt;
    std::lock_guard lock(Data.CriticalSection());
    return Data.AdcStatus[size_t(adc)];
}

// The reply is four bytes longer than the data, which start at offset 2: for 8 bytes, 12 are
// awaited and 2 … 9 are copied. out must have room for count bytes and is not touched on failure.
bool HDConnectionCtrl::ReadMemory(uint8_t address, uint8_t count, uint8_t* out) {
    ResetEvents();
    if (!WriteFrame(HDProtocol::Frame(HDProtocol::ReadMemory, {address, count})))
        return false;
    if (ReadResponse(uint32_t(count) + 4, ReplyTimeout) != HDProtocol::ReplyOk)
        return false;
    std::copy_n(Data.RxBuffer.begin() + 2, count, out);
    return true;
}

// The parameters are the address, the count and then the data, so 8 bytes of data make 10
// parameters. bytes must hold at least count bytes.
bool HDConnectionCtrl::WriteMemory(uint8_t address, uint8_t count, const uint8_t* bytes) {
    std::vector<uint8_t> parameters(size_t(count) + 2);
    parameters[0] = address;
    parameters[1] = count;
    std::copy_n(bytes, count, parameters.begin() + 2);
    ResetEvents();
    if (!WriteFrame(HDProtocol::Frame(HDProtocol::WriteMemory, parameters)))
        return false;
    return ReadResponse(3, ReplyTimeout) == HDProtocol::ReplyOk;
}

// --- The platform record ---

bool HDConnectionCtrl::MoveRecord(CPlatformRecord::Bytes& record, RecordMove move) {
    // Addresses and counts travel as single bytes, so this layout holds for records of up to 256
    // bytes. A record of 20 bytes would go as pieces of 8, 8 and 4. The first failed piece ends
    // the move and leaves the earlier ones done.
    for (size_t address = 0; address < CPlatformRecord::Size; address += 8) {
        const auto count = uint8_t(std::min<size_t>(8, CPlatformRecord::Size - address));
        const bool ok = move == RecordMove::Write
                            ? WriteMemory(uint8_t(address), count, record.data() + address)
                            : ReadMemory(uint8_t(address), count, record.data() + address);
        if (!ok)
            return false;
    }
    return true;
}

bool HDConnectionCtrl::ReadPlatformRecord(CPlatformRecord::Bytes& record) {
    return MoveRecord(record, RecordMove::Read);
}

bool HDConnectionCtrl::ReadPlatformRecord(CPlatformRecord& record) {
    // The record changes only when the whole of it has been read: the pieces read before a
    // failure never land over its old values.
    CPlatformRecord::Bytes bytes = record.ToBytes();
    if (!ReadPlatformRecord(bytes))
        return false;
    record = CPlatformRecord::FromBytes(bytes);
    return true;
}

bool HDConnectionCtrl::WritePlatformRecord(const CPlatformRecord::Bytes& record) {
    bool previousKept = false;
    return WritePlatformRecord(record, previousKept);
}

bool HDConnectionCtrl::WritePlatformRecord(const CPlatformRecord::Bytes& record,
                                           bool& previousKept) {
    // True until something has been written: a failure to read the old record leaves the platform
    // as it was.
    previousKept = true;
    // Without the previous record a failed write could not be undone: write nothing.
    CPlatformRecord::Bytes previous{};
    if (!ReadPlatformRecord(previous))
        return false;
    // MoveRecord serves both directions and takes a changeable record, so the write works on a
    // copy.
    CPlatformRecord::Bytes wanted = record;
    bool ok = MoveRecord(wanted, RecordMove::Write);
    if (ok) {
        CPlatformRecord::Bytes stored{};
        // The comparison also catches pieces that were acknowledged but stored differently.
        ok = ReadPlatformRecord(stored) && stored == record;
    }
    if (!ok) {
        // Never leave a torn calibration behind: one attempt to restore what was there.
        CPlatformRecord::Bytes restored = previous;
        previousKept = MoveRecord(restored, RecordMove::Write);
        if (!previousKept) {
            // Refused pieces change nothing: what the platform holds now decides.
            CPlatformRecord::Bytes held{};
            previousKept = ReadPlatformRecord(held) && held == previous;
        }
        // Still a failure even when the old record is back: the wanted one was not stored.
        return false;
    }
    return true;
}

bool HDConnectionCtrl::WritePlatformRecord(const CPlatformRecord& record) {
    return WritePlatformRecord(record.ToBytes());
}

// --- Acquisition ---

uint32_t HDConnectionCtrl::SamplesFor(uint32_t ms) const {
    if (ms == 0)
        return UnboundedSamples;
    std::lock_guard lock(Data.CriticalSection());
    // The block that reaches the duration may end up to a block's length minus one beyond it:
    // room for one whole block more, so the buffers never wrap over the first samples.
    const uint32_t extra = std::max<uint32_t>(40, uint32_t(Data.SamplesPerBlock) + 1);
    // Multiplied in 64 bits, since 5,000,000 ms at 1000 samples per second would overflow 32. For
    // 1000 ms at 250 per second with blocks of 10 the result is 250 + 40 = 290.
    return uint32_t(uint64_t(ms) * Data.SampleRate / 1000) + extra;
}

bool HDConnectionCtrl::ResizeChannelBuffers(uint32_t samples) {
    // Resizes the disabled channels too. EnabledChannels points to the channel objects, not to
    // their storage, so it stays valid. Samples already there are kept and only added room is
    // filled with 0.
    std::lock_guard lock(Data.CriticalSection());
    for (auto& channel : Data.Channels)
        channel.resize(samples, 0);
    return true;
}

bool HDConnectionCtrl::Acquire(uint32_t ms) {
    // ReadEvent is cleared before the buffers are resized; the length and the duration must both
    // be set before the stream starts.
    ResetEvents();
    ResizeChannelBuffers(SamplesFor(ms));
    Data.SetDuration(ms);
    failure_.clear();
    if (StartAcquisition())
        return true;
    // A start whose reply went wrong may have started the stream all the same.
    StopAcquisition();
    return false;
}

HDConnectionData* HDConnectionCtrl::AcquireAndWait(uint32_t ms) {
    WaitEnd end = WaitEnd::Done;
    HDConnectionData* data = AcquireAndWaitQuietly(ms, end);
    // A start that failed brings no message here; the caller only gets null.
    if (end == WaitEnd::CallbackFailed)
        classlib::ShowMessage(failure_);
    else if (end == WaitEnd::Broken || end == WaitEnd::TimedOut)
        classlib::ShowMessage(Early != 0 ? "Timeout occured" : "Timeout occured!");
    return data;
}

// Waits for the notices of exactly the acquisition it started, then sorts the outcome into end.
// Null comes back for every end but Done.
HDConnectionData* HDConnectionCtrl::AcquireAndWaitQuietly(uint32_t ms, WaitEnd& end) {
    if (!Acquire(ms)) {
        end = WaitEnd::NotStarted;
        return nullptr;
    }
    // Kept as a copy, because a callback served during the wait may start another acquisition and
    // change acquisition_.
    const uint64_t acquisition = acquisition_;
    const auto deadline = Clock::now() + std::chrono::milliseconds(uint64_t(ms) + AcquisitionGrace);
    // Ended once the reader's notice of the end has been served: the stop command has gone out
    // and the done callback has run; or once the reader has reported the acquisition broken.
    auto ended = [&] { return doneNoticed_ == acquisition || brokenNoticed_ == acquisition; };
    // With -early 0 the wait processes no window messages.
    const bool processMessages = Early != 0;
    // Waits can nest when a message processed here leads to another one, so the outer number is
    // kept and put back afterwards.
    const uint64_t outerWait = std::exchange(waitingFor_, acquisition);
    bool done = false;
    if (processMessages && Thread)
        done = Thread->WaitProcessingMessages(ended, deadline);
    else if (Thread)
        done = Thread->ServeCallsUntil(ended, deadline);
    else
        Data.ConnectionEvent.Wait(
            int(std::min<uint64_t>(uint64_t(ms) + AcquisitionGrace, INT32_MAX)));
    waitingFor_ = outerWait;
    // After a normal end finished_ is already set and this does nothing; after a time-out it sends
    // the stop command. An acquisition started since then must not be stopped.
    if (acquisition == acquisition_)
        StopFailedAcquisition();
    if (!done) {
        end = WaitEnd::TimedOut;
        return nullptr;
    }
    // A broken acquisition also ends the wait with done set, so it has to be told apart here.
    if (brokenNoticed_ == acquisition) {
        end = failure_.empty() ? WaitEnd::Broken : WaitEnd::CallbackFailed;
        return nullptr;
    }
    end = WaitEnd::Done;
    return &Data;
}

void HDConnectionCtrl::StopFailedAcquisition() {
    if (finished_)
        return;
    // Set before the command goes out, so that a second call cannot send it again. The done
    // callback is not run on this path.
    finished_ = true;
    StopAcquisition();
}

void HDConnectionCtrl::ReaderDone(uint64_t acquisition) {
    FinishAcquisitionOf(acquisition);
    // Set only after the stop command and the callback, because the wait in AcquireAndWaitQuietly
    // ends on it.
    doneNoticed_ = acquisition;
}

void HDConnectionCtrl::ReaderBroken(uint64_t acquisition, std::exception_ptr failure) {
    if (acquisition != acquisition_)
        return;
    StopFailedAcquisition();
    if (failure) {
        try {
            // Rethrown only to get at the message; a null failure means that the stream itself
            // broke and leaves failure_ as it is.
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            failure_ = e.what();
        } catch (...) {
            failure_ = "Unknown error";
        }
        // An empty text would make AcquireAndWaitQuietly report a broken stream instead of a
        // failed callback.
        if (failure_.empty())
            failure_ = "Unknown error";
        // Nobody waits for an acquisition started by Acquire: its failure is shown here.
        if (waitingFor_ != acquisition)
            classlib::ShowMessage(failure_);
    }
    brokenNoticed_ = acquisition;
}

void HDConnectionCtrl::FinishAcquisitionOf(uint64_t acquisition) {
    if (acquisition != acquisition_ || finished_)
        return;
    FinishAcquisition();
}

// Unlike FinishAcquisitionOf, this does not look at finished_ first: each direct call sends the
// stop command and runs the callback.
void HDConnectionCtrl::FinishAcquisition() {
    finished_ = true;
    StopAcquisition();
    if (DoneCallback && Thread) {
        // Runs a copy, so a callback that sets another one, or calls Open, does not destroy the
        // function being executed.
        const DoneCallbackType callback = DoneCallback;
        callback(Data);
    }
}

bool HDConnectionCtrl::GetLatestSample(
    int32_t& elapsedMs, std::array<uint16_t, HDConnectionData::MaxChannels>& values) const {
    return Data.GetLatestSample(elapsedMs, values);
}

bool HDConnectionCtrl::SetBlockCallback(BlockCallback callback) {
    // The reader calls this callback, so it is exchanged only while ReadEvent is clear. It is kept
    // in the thread object and has to be set again after Open.
    if (!Thread || Data.ReadEventSet())
        return false;
    Thread->SetOnBlock(std::move(callback));
    return true;
}

bool HDConnectionCtrl::SetFirstBlockCallback(FirstBlockCallback callback) {
    if (!Thread || Data.ReadEventSet())
        return false;
    Thread->SetOnFirstBlock(std::move(callback));
    return true;
}

bool HDConnectionCtrl::SetDoneCallback(DoneCallbackType callback) {
    // This callback is kept here and run by FinishAcquisition, not by the reader's loop, so it may
    // change during an acquisition.
    if (!Thread)
        return false;
    DoneCallback = std::move(callback);
    return true;
}

// --- Debug log ---

void HDConnectionCtrl::LogFrame(const std::string& caption, const uint8_t* bytes, size_t length) {
    // Tested here as well, so that no dump text is built when nothing would be written.
    if (Debug)
        DebugWrite(HDProtocol::DumpFrame(caption, bytes, length));
}

void HDConnectionCtrl::DebugWrite(const std::string& text) {
    if (!Debug)
        return;
    log_ << text;
    // Flushed after every text, so the log is complete up to the last frame even if the program
    // ends abruptly.
    log_.flush();
}
