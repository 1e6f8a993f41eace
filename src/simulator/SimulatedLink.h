#pragma once

#include "simulator/SimulatedPlatform.h"
#include "usb/Link.h"

#include <memory>

namespace simulator {

// The usb::Link back-end of the simulated platform: every driver operation goes to the
// platform's bridge model. Created by the link factory (or a test) with the platform it talks
// to, which it keeps alive; closes itself when destroyed. Thread-safe like the platform.
class SimulatedLink : public usb::Link {
public:
    explicit SimulatedLink(std::shared_ptr<SimulatedPlatform> platform);
    ~SimulatedLink() override;

    SimulatedPlatform& Platform() { return *platform_; }

    usb::Status Open(int index) override;
    usb::Status Close() override;
    usb::Status ResetDevice() override;
    usb::Status SetBaudRate(uint32_t baud) override;
    usb::Status SetDataCharacteristics(uint8_t wordLength, uint8_t stopBits,
                                       uint8_t parity) override;
    usb::Status SetFlowControl(uint16_t mode, uint8_t xon, uint8_t xoff) override;
    usb::Status SetChars(uint8_t eventChar, bool eventCharEnabled, uint8_t errorChar,
                         bool errorCharEnabled) override;
    usb::Status SetDtr() override;
    usb::Status ClearDtr() override;
    usb::Status SetRts() override;
    usb::Status ClearRts() override;
    usb::Status GetModemStatus(uint32_t& bits) override;
    usb::Status SetTimeouts(uint32_t readMs, uint32_t writeMs) override;
    usb::Status Purge(uint32_t mask) override;
    usb::Status SetEventNotification(uint32_t mask, Notify notify) override;
    usb::Status GetQueueStatus(uint32_t& rxBytes, uint32_t& txBytes, uint32_t& events) override;
    usb::Status Read(uint8_t* buffer, uint32_t count, uint32_t& read) override;
    usb::Status Write(const uint8_t* buffer, uint32_t count, uint32_t& written) override;
    usb::Status ReadEeprom(usb::EepromStrings& strings) override;
    usb::Status CyclePort() override;
    usb::Status Recover() override;

private:
    std::shared_ptr<SimulatedPlatform> platform_;
};

} // namespace simulator
