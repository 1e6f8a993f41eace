#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace usb {

// Result of every link operation. The numbers are those the connection reports to the user
// (a failed queue query becomes reply status e + 4), so they never change.
enum class Status : int {
    Ok = 0,
    InvalidHandle = 1,  // the link is not open (never opened, closed, or closed by a port cycle)
    DeviceNotFound = 2, // no platform device (vendor 0x0403, product 0xF358) at that index
    DeviceNotOpened = 3,
    IoError = 4, // the transfer failed (device unplugged, USB error)
    InsufficientResources = 5,
    InvalidParameter = 6,
    InvalidBaudRate = 7,
    EepromReadFailed = 11,
    NotSupported = 17,
    OtherError = 18,
};

// A short English text for a status, for logs and error messages.
std::string StatusText(Status status);

// The USB chip's EEPROM strings as the platform's maker programmed them. Lengths never exceed
// 31, 15, 63 and 15 characters, so they fit fixed character fields with their NUL.
struct EepromStrings {
    std::string manufacturer;
    std::string manufacturerId;
    std::string description;
    std::string serialNumber;
};

// The USB link to the platform's electronics: the driver operations the platform connection
// uses, and nothing else. One object is one device channel; it is created closed, opened with
// Open and closed with Close or by a port cycle. Two back-ends implement it: the libftdi1
// back-end for the real plate (usb::FtdiLink) and the simulated platform (src/simulator).
//
// Threads: every operation may be called from any thread. Read may block on one thread (the
// connection's reader thread) while another thread (the user-interface thread) purges, writes
// or queries the queues; Close wakes a blocked Read, which then returns what it has.
//
// Every operation except Open, CyclePort and Close returns InvalidHandle while the link is not
// open, and changes nothing.
class Link {
public:
    // Bits of SetEventNotification's mask.
    static constexpr uint32_t EventRxChar = 1; // characters have arrived in the receive queue
    // Bits of Purge's mask.
    static constexpr uint32_t PurgeRx = 1;
    static constexpr uint32_t PurgeTx = 2;
    // Flow-control modes of SetFlowControl.
    static constexpr uint16_t FlowNone = 0x0000;
    static constexpr uint16_t FlowRtsCts = 0x0100;
    static constexpr uint16_t FlowDtrDsr = 0x0200;
    static constexpr uint16_t FlowXonXoff = 0x0400;
    // Stop-bit codes of SetDataCharacteristics.
    static constexpr uint8_t StopBits1 = 0;
    static constexpr uint8_t StopBits2 = 2;
    // Bits of GetModemStatus.
    static constexpr uint32_t ModemCts = 0x10;
    static constexpr uint32_t ModemDsr = 0x20;
    static constexpr uint32_t ModemRi = 0x40;
    static constexpr uint32_t ModemDcd = 0x80;

    // Called when characters arrive, from whatever thread delivers them (the link's own
    // thread, or the caller of Write when the device answers at once). It must only signal
    // (set an event) and must not call back into the link.
    using Notify = std::function<void()>;

    virtual ~Link() = default;

    // Opens the index-th platform device (vendor 0x0403, product 0xF358; no other USB device is
    // ever opened), closing this link first when it is open. The receive queue starts empty;
    // settings start at the device's defaults, read and write time-outs at 0, no notification.
    // DeviceNotFound when there is no such device.
    virtual Status Open(int index) = 0;

    // Closes the link and forgets its handle, so a second Close does nothing (InvalidHandle).
    // The device itself keeps whatever state it is in.
    virtual Status Close() = 0;

    // Resets the USB chip (its buffers; the platform's own electronics are not affected).
    virtual Status ResetDevice() = 0;

    // Sets the serial rate between the USB chip and the platform's electronics, in baud.
    virtual Status SetBaudRate(uint32_t baud) = 0;

    // Sets word length (7 or 8 bits), stop bits (StopBits1 or StopBits2) and parity
    // (0 none, 1 odd, 2 even, 3 mark, 4 space). InvalidParameter for any other value.
    virtual Status SetDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity) = 0;

    // Sets flow control (one of the Flow* modes); xon and xoff matter for FlowXonXoff only.
    virtual Status SetFlowControl(uint16_t mode, uint8_t xon, uint8_t xoff) = 0;

    // Sets the event and error characters and whether each is enabled.
    virtual Status SetChars(uint8_t eventChar, bool eventCharEnabled, uint8_t errorChar,
                            bool errorCharEnabled) = 0;

    // Drive the DTR and RTS lines on or off.
    virtual Status SetDtr() = 0;
    virtual Status ClearDtr() = 0;
    virtual Status SetRts() = 0;
    virtual Status ClearRts() = 0;

    // The modem lines as Modem* bits.
    virtual Status GetModemStatus(uint32_t& bits) = 0;

    // Read and write time-outs in milliseconds. Read waits at most readMs for the count it was
    // asked for (0: it returns at once with what is queued); a write gives up after writeMs
    // (0: the back-end's own default).
    virtual Status SetTimeouts(uint32_t readMs, uint32_t writeMs) = 0;

    // Empties the receive queue (PurgeRx) and/or the transmit queue (PurgeTx), host side and
    // in the USB chip.
    virtual Status Purge(uint32_t mask) = 0;

    // With mask EventRxChar, notify is called whenever characters arrive; with mask 0 the link
    // notifies nobody. Replaces any earlier registration.
    virtual Status SetEventNotification(uint32_t mask, Notify notify) = 0;

    // Bytes waiting in the receive queue; bytes not yet sent (always 0: writes complete before
    // Write returns); and the events since the last query (EventRxChar when characters arrived
    // while that notification was registered).
    virtual Status GetQueueStatus(uint32_t& rxBytes, uint32_t& txBytes, uint32_t& events) = 0;

    // Takes up to count bytes from the receive queue into buffer, waiting until count bytes
    // are queued or the read time-out has passed. Ok with read < count on a time-out.
    virtual Status Read(uint8_t* buffer, uint32_t count, uint32_t& read) = 0;

    // Sends count bytes. Ok with written < count when the write timed out part-way.
    virtual Status Write(const uint8_t* buffer, uint32_t count, uint32_t& written) = 0;

    // Reads the USB chip's EEPROM strings. EepromReadFailed when the EEPROM cannot be read.
    virtual Status ReadEeprom(EepromStrings& strings) = 0;

    // Makes the device leave and re-join the USB bus, as if it had been unplugged and plugged
    // in again; the platform's electronics restart idle. Works on an open link (which is
    // closed afterwards: the caller waits and opens again) and on a closed one (the first
    // platform device is cycled). DeviceNotFound when there is no device to cycle.
    virtual Status CyclePort() = 0;

    // The recovery step after configuring a newly opened device failed: the device is opened
    // afresh on this link, after which the caller tries the configuration once more.
    virtual Status Recover() = 0;
};

} // namespace usb
