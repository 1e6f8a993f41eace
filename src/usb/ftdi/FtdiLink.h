#pragma once

#include "usb/HostQueue.h"
#include "usb/Link.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

struct ftdi_context;

namespace usb {

// The link to the real platform through libftdi1. It opens only devices with the platform's
// vendor and product ids (0x0403, 0xF358), never any other FTDI device. libftdi has no receive
// notification of its own, so one link thread owns every read from the chip: it reads
// continuously into the host queue and notifies. Read then takes from that queue.
//
// Ownership and threads: created and owned by whoever needs the link (the link factory for the
// process-wide connection). The link thread is started by Open and Recover and joined by
// Close, a port cycle, Recover and the destructor. libftdi calls are serialised by one mutex;
// the link thread holds it only for one chip read at a time (a few milliseconds).
// The strings ReadEeprom gives: the EEPROM's, each one it leaves blank taken from the device's
// USB string descriptors (libftdi's EEPROM decoding may leave the manufacturer out).
EepromStrings CompleteStrings(EepromStrings eeprom, const EepromStrings& descriptors);

class FtdiLink : public Link {
public:
    static constexpr int VendorId = 0x0403;
    static constexpr int ProductId = 0xF358;

    FtdiLink() = default;
    ~FtdiLink() override;
    FtdiLink(const FtdiLink&) = delete;
    FtdiLink& operator=(const FtdiLink&) = delete;

    // libftdi's text for the last failure, for the debug log.
    std::string LastError() const;

    Status Open(int index) override;
    Status Close() override;
    Status ResetDevice() override;
    Status SetBaudRate(uint32_t baud) override;
    Status SetDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity) override;
    Status SetFlowControl(uint16_t mode, uint8_t xon, uint8_t xoff) override;
    Status SetChars(uint8_t eventChar, bool eventCharEnabled, uint8_t errorChar,
                    bool errorCharEnabled) override;
    Status SetDtr() override;
    Status ClearDtr() override;
    Status SetRts() override;
    Status ClearRts() override;
    Status GetModemStatus(uint32_t& bits) override;
    Status SetTimeouts(uint32_t readMs, uint32_t writeMs) override;
    Status Purge(uint32_t mask) override;
    Status SetEventNotification(uint32_t mask, Notify notify) override;
    Status GetQueueStatus(uint32_t& rxBytes, uint32_t& txBytes, uint32_t& events) override;
    Status Read(uint8_t* buffer, uint32_t count, uint32_t& read) override;
    Status Write(const uint8_t* buffer, uint32_t count, uint32_t& written) override;
    Status ReadEeprom(EepromStrings& strings) override;
    Status CyclePort() override;
    Status Recover() override;

private:
    // Opens the index-th platform device into a new context (life_ held).
    Status OpenContext(int index, ftdi_context*& context);
    // Stops the link thread and closes the context (life_ held).
    void CloseOpen();
    void StartReading();
    void ReadLoop();
    // Runs a libftdi call on the open context; InvalidHandle when closed, IoError when the
    // link thread found the device gone, else the call's own status.
    template <typename Call> Status WithContext(Call call);
    void Fail(ftdi_context* context);

    std::mutex life_; // open, close, cycle and recover, one at a time
    mutable std::mutex usb_;
    ftdi_context* context_ = nullptr;
    int index_ = 0;
    std::thread reader_;
    std::atomic<bool> reading_{false};
    std::atomic<bool> broken_{false};
    std::atomic<uint32_t> readTimeoutMs_{0};
    HostQueue queue_;

    std::mutex notifyMutex_;
    Notify notify_;
    uint32_t events_ = 0;

    mutable std::mutex errorMutex_;
    std::string lastError_;
};

} // namespace usb
