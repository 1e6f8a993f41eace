/*
 * Forwards driver calls to the shared platform, passing this as the key by which the platform
 * knows who holds the port. The link keeps no open flag of its own, so a call that needs the port
 * gets InvalidHandle when the platform has another owner or none. Setting changes go to LinkSet as
 * small functions that check their values and edit a copy, which is kept only if they return Ok.
 */
#include "simulator/SimulatedLink.h"

namespace simulator {

using usb::Status;

SimulatedLink::SimulatedLink(std::shared_ptr<SimulatedPlatform> platform)
    : platform_(std::move(platform)) {}

// The platform knows links by address, so it must forget this one before the memory is reused.
// Closing also waits for a receive notification still running on another thread. A link that is
// not open just gets InvalidHandle, which is ignored here.
SimulatedLink::~SimulatedLink() {
    platform_->LinkClose(this);
}

// Gives up any hold this link has first, so a failed LinkOpen leaves it closed rather than on its
// old settings.
Status SimulatedLink::Open(int index) {
    platform_->LinkClose(this);
    return platform_->LinkOpen(this, index);
}

Status SimulatedLink::Close() {
    return platform_->LinkClose(this);
}

Status SimulatedLink::ResetDevice() {
    return platform_->LinkReset(this);
}

Status SimulatedLink::SetBaudRate(uint32_t baud) {
    return platform_->LinkSet(this, [baud](LinkSettings& s) {
        // Zero is refused too. 3,000,000 passes; 3,000,001 does not, and the old rate stays.
        if (baud == 0 || baud > 3'000'000)
            return Status::InvalidBaudRate;
        s.baudRate = baud;
        return Status::Ok;
    });
}

Status SimulatedLink::SetDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity) {
    return platform_->LinkSet(this, [=](LinkSettings& s) {
        // Word length 8 with stopBits 2 and parity 4 is the highest set accepted; stopBits 3 is
        // refused.
        if ((wordLength != 7 && wordLength != 8) || stopBits > 2 || parity > 4)
            return Status::InvalidParameter;
        s.wordLength = wordLength;
        s.stopBits = stopBits;
        s.parity = parity;
        return Status::Ok;
    });
}

Status SimulatedLink::SetFlowControl(uint16_t mode, uint8_t xon, uint8_t xoff) {
    return platform_->LinkSet(this, [=](LinkSettings& s) {
        if (mode != FlowNone && mode != FlowRtsCts && mode != FlowDtrDsr && mode != FlowXonXoff)
            return Status::InvalidParameter;
        s.flowControl = mode;
        s.xon = xon;
        s.xoff = xoff;
        return Status::Ok;
    });
}

Status SimulatedLink::SetChars(uint8_t eventChar, bool eventCharEnabled, uint8_t errorChar,
                               bool errorCharEnabled) {
    return platform_->LinkSet(this, [=](LinkSettings& s) {
        s.eventChar = eventChar;
        s.eventCharEnabled = eventCharEnabled;
        s.errorChar = errorChar;
        s.errorCharEnabled = errorCharEnabled;
        return Status::Ok;
    });
}

Status SimulatedLink::SetDtr() {
    // The comma operator assigns first, then yields Status::Ok as the lambda's result.
    return platform_->LinkSet(this, [](LinkSettings& s) { return s.dtr = true, Status::Ok; });
}

Status SimulatedLink::ClearDtr() {
    return platform_->LinkSet(this, [](LinkSettings& s) { return s.dtr = false, Status::Ok; });
}

Status SimulatedLink::SetRts() {
    return platform_->LinkSet(this, [](LinkSettings& s) { return s.rts = true, Status::Ok; });
}

Status SimulatedLink::ClearRts() {
    return platform_->LinkSet(this, [](LinkSettings& s) { return s.rts = false, Status::Ok; });
}

Status SimulatedLink::GetModemStatus(uint32_t& bits) {
    return platform_->LinkModemStatus(this, bits);
}

Status SimulatedLink::SetTimeouts(uint32_t readMs, uint32_t writeMs) {
    return platform_->LinkSet(this, [=](LinkSettings& s) {
        s.readTimeoutMs = readMs;
        s.writeTimeoutMs = writeMs;
        return Status::Ok;
    });
}

Status SimulatedLink::Purge(uint32_t mask) {
    return platform_->LinkPurge(this, mask);
}

Status SimulatedLink::SetEventNotification(uint32_t mask, Notify notify) {
    return platform_->LinkNotification(this, mask, std::move(notify));
}

Status SimulatedLink::GetQueueStatus(uint32_t& rxBytes, uint32_t& txBytes, uint32_t& events) {
    return platform_->LinkQueueStatus(this, rxBytes, txBytes, events);
}

Status SimulatedLink::Read(uint8_t* buffer, uint32_t count, uint32_t& read) {
    return platform_->LinkRead(this, buffer, count, read);
}

Status SimulatedLink::Write(const uint8_t* buffer, uint32_t count, uint32_t& written) {
    return platform_->LinkWrite(this, buffer, count, written);
}

Status SimulatedLink::ReadEeprom(usb::EepromStrings& strings) {
    return platform_->LinkEeprom(this, strings);
}

// Success also ends the hold on the port, so Open is needed before further reads or writes.
Status SimulatedLink::CyclePort() {
    return platform_->LinkCycle(this);
}

Status SimulatedLink::Recover() {
    return platform_->LinkRecover(this);
}

} // namespace simulator
