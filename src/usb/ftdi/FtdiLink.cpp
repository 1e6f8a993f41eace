/*
 * Drives the chip through libftdi, with one background thread moving received bytes into queue_
 * and callers taking them from there. Open and Recover publish context_ before starting ReadLoop,
 * and CloseOpen joins that thread before freeing the context. Settings and writes go through
 * WithContext, which holds usb_ for the whole call so the context cannot vanish under it. Locks
 * nest as life_, then usb_, then notifyMutex_ or errorMutex_. When ReadLoop meets a USB error it
 * sets broken_ and ends, and transfers fail until the device is opened again.
 */
#include "usb/ftdi/FtdiLink.h"

#include <ftdi.h>
#include <libusb.h>

#include <chrono>

namespace usb {

namespace {

constexpr int LatencyMs = 2; // the chip holds short replies this long before sending them
constexpr int DefaultWriteTimeoutMs = 5000;
constexpr int ChunkBytes = 4096;

// libftdi's open results: these mean there was no platform device to open.
Status OpenStatus(int result) {
    switch (result) {
    case -1: // usb_find_busses() failed
    case -2: // usb_find_devices() failed
    case -3: // usb device not found
    case -11:
    case -12:
        return Status::DeviceNotFound;
    default:
        return Status::DeviceNotOpened;
    }
}

} // namespace

FtdiLink::~FtdiLink() {
    std::lock_guard life(life_);
    CloseOpen();
}

std::string FtdiLink::LastError() const {
    std::lock_guard lock(errorMutex_);
    return lastError_;
}

// The separate mutex lets LastError answer while a transfer holds usb_. The text is copied so that
// it outlives the context, which is why OpenContext calls this before ftdi_free.
void FtdiLink::Fail(ftdi_context* context) {
    std::lock_guard lock(errorMutex_);
    const char* text = context ? ftdi_get_error_string(context) : nullptr;
    lastError_ = text ? text : "";
}

template <typename Call> Status FtdiLink::WithContext(Call call) {
    std::lock_guard lock(usb_);
    if (!context_)
        return Status::InvalidHandle;
    // Checked after the handle, so a closed link answers InvalidHandle even when broken_ is still
    // set from the last device.
    if (broken_)
        return Status::IoError;
    const Status s = call(context_);
    if (s != Status::Ok)
        Fail(context_);
    return s;
}

// On success the caller owns the context; on failure it is freed here and left null.
Status FtdiLink::OpenContext(int index, ftdi_context*& context) {
    context = ftdi_new();
    if (!context) {
        std::lock_guard lock(errorMutex_);
        lastError_ = "USB is not available";
        return Status::DeviceNotFound;
    }
    const int result =
        ftdi_usb_open_desc_index(context, VendorId, ProductId, nullptr, nullptr, unsigned(index));
    if (result < 0) {
        Fail(context);
        ftdi_free(context);
        context = nullptr;
        return OpenStatus(result);
    }
    ftdi_set_latency_timer(context, LatencyMs);
    context->usb_write_timeout = DefaultWriteTimeoutMs;
    return Status::Ok;
}

Status FtdiLink::Open(int index) {
    std::lock_guard life(life_);
    // The old device is closed before the index is checked, so even Open(-1) leaves the link
    // closed.
    CloseOpen();
    if (index < 0)
        return Status::DeviceNotFound;
    ftdi_context* context = nullptr;
    const Status s = OpenContext(index, context);
    if (s != Status::Ok)
        return s;
    {
        // This must be in place before StartReading, because ReadLoop uses context_ without a null
        // check.
        std::lock_guard lock(usb_);
        context_ = context;
        index_ = index;
        broken_ = false;
    }
    readTimeoutMs_ = 0;
    queue_.Clear();
    {
        std::lock_guard lock(notifyMutex_);
        notify_ = {};
        events_ = 0;
    }
    StartReading();
    return Status::Ok;
}

// reading_ goes up before the thread exists, or its first loop test could end it at once. An
// earlier thread must already be joined: assigning over a joinable std::thread terminates the
// program.
void FtdiLink::StartReading() {
    reading_ = true;
    reader_ = std::thread([this] { ReadLoop(); });
}

// Joins before taking usb_: ReadLoop needs that mutex for its next read, so joining while holding
// it would deadlock. On a closed link there is nothing to join or free, so Open can call this
// unconditionally.
void FtdiLink::CloseOpen() {
    reading_ = false;
    if (reader_.joinable())
        reader_.join();
    std::lock_guard lock(usb_);
    if (context_) {
        ftdi_usb_close(context_);
        ftdi_free(context_);
        context_ = nullptr; // never closed twice
    }
    // Cleared first, so a Read released by Interrupt finds no bytes of the closed device.
    queue_.Clear();
    queue_.Interrupt();
}

Status FtdiLink::Close() {
    std::lock_guard life(life_);
    {
        // usb_ is released before CloseOpen, which locks it itself; life_ keeps another open or
        // close from slipping in between.
        std::lock_guard lock(usb_);
        if (!context_)
            return Status::InvalidHandle;
    }
    CloseOpen();
    std::lock_guard lock(notifyMutex_);
    notify_ = {};
    return Status::Ok;
}

// Each round reads one chunk under usb_, then lets go so that other calls get their turn. Bytes
// are queued before notify_ runs, so whoever it signals finds them there. A time-out just starts
// the next round.
void FtdiLink::ReadLoop() {
    std::vector<uint8_t> chunk(ChunkBytes);
    while (reading_) {
        int n = 0;
        {
            std::lock_guard lock(usb_);
            n = ftdi_read_data(context_, chunk.data(), int(chunk.size()));
            // Queued under the same lock as purges, so a purge never lets older bytes through.
            if (n > 0)
                queue_.Append(chunk.data(), size_t(n));
            else if (n < 0 && n != LIBUSB_ERROR_TIMEOUT)
                Fail(context_);
        }
        if (n > 0) {
            std::lock_guard lock(notifyMutex_);
            if (notify_) {
                events_ |= EventRxChar;
                notify_();
            }
        } else if (n < 0 && n != LIBUSB_ERROR_TIMEOUT) {
            broken_ = true; // unplugged or a USB error: every transfer fails from now on
            // broken_ is set first, so a Read woken with nothing taken sees it and returns
            // IoError. The ended thread stays joinable until CloseOpen.
            queue_.Interrupt();
            return;
        } else if (n == 0) {
            // The pause, taken without usb_, keeps an idle link from spinning and leaves the mutex
            // free for other threads.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

Status FtdiLink::ResetDevice() {
    return WithContext([this](ftdi_context* c) {
        if (ftdi_usb_reset(c) < 0)
            return Status::IoError;
        queue_.Clear();
        return Status::Ok;
    });
}

Status FtdiLink::SetBaudRate(uint32_t baud) {
    return WithContext([baud](ftdi_context* c) {
        const int r = ftdi_set_baudrate(c, int(baud));
        return r == 0 ? Status::Ok : r == -1 ? Status::InvalidBaudRate : Status::IoError;
    });
}

Status FtdiLink::SetDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity) {
    // Even bad values pass through WithContext, so a closed link answers InvalidHandle before
    // InvalidParameter.
    if ((wordLength != 7 && wordLength != 8) || stopBits > 2 || parity > 4)
        return WithContext([](ftdi_context*) { return Status::InvalidParameter; });
    return WithContext([=](ftdi_context* c) {
        const auto bits = wordLength == 7 ? BITS_7 : BITS_8;
        const auto stop = stopBits == 0 ? STOP_BIT_1 : stopBits == 1 ? STOP_BIT_15 : STOP_BIT_2;
        return ftdi_set_line_property(c, bits, stop, ftdi_parity_type(parity)) < 0 ? Status::IoError
                                                                                   : Status::Ok;
    });
}

Status FtdiLink::SetFlowControl(uint16_t mode, uint8_t xon, uint8_t xoff) {
    return WithContext([=](ftdi_context* c) {
        int r = 0;
        switch (mode) {
        case FlowNone:
            r = ftdi_setflowctrl(c, SIO_DISABLE_FLOW_CTRL);
            break;
        case FlowRtsCts:
            r = ftdi_setflowctrl(c, SIO_RTS_CTS_HS);
            break;
        case FlowDtrDsr:
            r = ftdi_setflowctrl(c, SIO_DTR_DSR_HS);
            break;
        case FlowXonXoff:
            r = ftdi_setflowctrl_xonxoff(c, xon, xoff);
            break;
        default:
            return Status::InvalidParameter;
        }
        return r < 0 ? Status::IoError : Status::Ok;
    });
}

Status FtdiLink::SetChars(uint8_t eventChar, bool eventCharEnabled, uint8_t errorChar,
                          bool errorCharEnabled) {
    return WithContext([=](ftdi_context* c) {
        if (ftdi_set_event_char(c, eventChar, eventCharEnabled) < 0 ||
            ftdi_set_error_char(c, errorChar, errorCharEnabled) < 0)
            return Status::IoError;
        return Status::Ok;
    });
}

Status FtdiLink::SetDtr() {
    return WithContext(
        [](ftdi_context* c) { return ftdi_setdtr(c, 1) < 0 ? Status::IoError : Status::Ok; });
}

Status FtdiLink::ClearDtr() {
    return WithContext(
        [](ftdi_context* c) { return ftdi_setdtr(c, 0) < 0 ? Status::IoError : Status::Ok; });
}

Status FtdiLink::SetRts() {
    return WithContext(
        [](ftdi_context* c) { return ftdi_setrts(c, 1) < 0 ? Status::IoError : Status::Ok; });
}

Status FtdiLink::ClearRts() {
    return WithContext(
        [](ftdi_context* c) { return ftdi_setrts(c, 0) < 0 ? Status::IoError : Status::Ok; });
}

Status FtdiLink::GetModemStatus(uint32_t& bits) {
    bits = 0;
    return WithContext([&bits](ftdi_context* c) {
        unsigned short status = 0;
        if (ftdi_poll_modem_status(c, &status) < 0)
            return Status::IoError;
        // A status of 0x6031 gives 0x30, which is ModemCts and ModemDsr.
        bits = status & 0xF0; // CTS, DSR, RI, DCD; the second byte is the line status
        return Status::Ok;
    });
}

Status FtdiLink::SetTimeouts(uint32_t readMs, uint32_t writeMs) {
    return WithContext([=, this](ftdi_context* c) {
        readTimeoutMs_ = readMs;
        // libusb takes a time-out of 0 as no limit, so 0 becomes 5000 ms rather than being passed
        // on.
        c->usb_write_timeout = writeMs ? int(writeMs) : DefaultWriteTimeoutMs;
        return Status::Ok;
    });
}

// The chip is flushed before queue_ is cleared, both under usb_, so ReadLoop cannot refill the
// queue in between. Mask 3 does receive, then transmit; a failed receive flush returns before the
// host queue or the transmit side is touched.
Status FtdiLink::Purge(uint32_t mask) {
    return WithContext([=, this](ftdi_context* c) {
        if ((mask & PurgeRx) && ftdi_tciflush(c) < 0)
            return Status::IoError;
        if (mask & PurgeRx)
            queue_.Clear();
        if ((mask & PurgeTx) && ftdi_tcoflush(c) < 0)
            return Status::IoError;
        return Status::Ok;
    });
}

Status FtdiLink::SetEventNotification(uint32_t mask, Notify notify) {
    return WithContext([&, this](ftdi_context*) {
        // ReadLoop calls notify_ under this mutex, so once this returns the earlier callback is
        // neither running nor called again.
        std::lock_guard lock(notifyMutex_);
        notify_ = (mask & EventRxChar) ? std::move(notify) : Notify();
        return Status::Ok;
    });
}

Status FtdiLink::GetQueueStatus(uint32_t& rxBytes, uint32_t& txBytes, uint32_t& events) {
    rxBytes = txBytes = events = 0;
    return WithContext([&, this](ftdi_context*) {
        rxBytes = uint32_t(queue_.Size());
        std::lock_guard lock(notifyMutex_);
        events = events_;
        events_ = 0;
        return Status::Ok;
    });
}

Status FtdiLink::Read(uint8_t* buffer, uint32_t count, uint32_t& read) {
    read = 0;
    {
        // usb_ covers just these checks: holding it during the wait below would keep ReadLoop from
        // delivering the bytes waited for.
        std::lock_guard lock(usb_);
        if (!context_)
            return Status::InvalidHandle;
        // Bytes queued before the device failed are still handed out first.
        if (broken_ && queue_.Size() == 0)
            return Status::IoError;
    }
    // Bytes lost to a full queue leave a gap in the stream: a failed read, not a silent one.
    if (queue_.TakeOverrun())
        return Status::IoError;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(readTimeoutMs_.load());
    read = uint32_t(queue_.Take(buffer, count, deadline));
    // Asked for 10 with 4 queued at the deadline, this is Ok with read 4. broken_ is tested again
    // because the device may have failed during the wait.
    return broken_ && read == 0 ? Status::IoError : Status::Ok;
}

Status FtdiLink::Write(const uint8_t* buffer, uint32_t count, uint32_t& written) {
    written = 0;
    return WithContext([&](ftdi_context* c) {
        const int r = ftdi_write_data(c, buffer, int(count));
        if (r < 0)
            return Status::IoError;
        written = uint32_t(r);
        return Status::Ok;
    });
}

EepromStrings CompleteStrings(EepromStrings eeprom, const EepromStrings& descriptors) {
    // Each field is filled on its own through a pointer to member; one blank in both sources stays
    // blank, as manufacturerId does for ReadEeprom.
    for (auto field : {&EepromStrings::manufacturer, &EepromStrings::manufacturerId,
                       &EepromStrings::description, &EepromStrings::serialNumber})
        if ((eeprom.*field).empty())
            eeprom.*field = descriptors.*field;
    return eeprom;
}

Status FtdiLink::ReadEeprom(EepromStrings& strings) {
    return WithContext([&strings](ftdi_context* c) {
        // One byte of each buffer is kept for the NUL, hence at most 31, 63 and 15 characters. The
        // caller's strings are assigned at the end, so a failed read leaves them as they were.
        char manufacturer[32] = {}, description[64] = {}, serial[16] = {};
        if (ftdi_read_eeprom(c) < 0 || ftdi_eeprom_decode(c, 0) < 0 ||
            ftdi_eeprom_get_strings(c, manufacturer, sizeof manufacturer, description,
                                    sizeof description, serial, sizeof serial) < 0)
            return Status::EepromReadFailed;
        manufacturer[31] = description[63] = serial[15] = 0;
        EepromStrings eeprom;
        eeprom.manufacturer = manufacturer;
        eeprom.description = description;
        eeprom.serialNumber = serial;
        // The device's USB string descriptors, read on the open handle, which stays open.
        EepromStrings descriptors;
        char usbManufacturer[32] = {}, usbDescription[64] = {}, usbSerial[16] = {};
        // The descriptors are a best effort: if they cannot be read they stay blank, and the call
        // still succeeds with the EEPROM's strings.
        if (c->usb_dev &&
            ftdi_usb_get_strings2(c, libusb_get_device(c->usb_dev), usbManufacturer,
                                  sizeof usbManufacturer, usbDescription, sizeof usbDescription,
                                  usbSerial, sizeof usbSerial) == 0) {
            usbManufacturer[31] = usbDescription[63] = usbSerial[15] = 0;
            descriptors.manufacturer = usbManufacturer;
            descriptors.description = usbDescription;
            descriptors.serialNumber = usbSerial;
        }
        // libftdi keeps no separate manufacturer id.
        strings = CompleteStrings(eeprom, descriptors);
        return Status::Ok;
    });
}

Status FtdiLink::CyclePort() {
    std::lock_guard life(life_);
    ftdi_context* context = nullptr;
    bool own = false;
    {
        std::lock_guard lock(usb_);
        context = context_;
    }
    if (!context) {
        // A closed link cycles the first platform device, when there is one.
        const Status s = OpenContext(0, context);
        if (s != Status::Ok)
            return s;
        own = true;
    }
    // The link thread must stop before the reset, so that it is not reading from a device that is
    // restarting.
    reading_ = false;
    if (reader_.joinable())
        reader_.join();
    int result = 0;
    {
        std::lock_guard lock(usb_);
        result = libusb_reset_device(context->usb_dev);
    }
    // After a reset the device enumerates again; the handle is given up either way.
    if (own) {
        // This context was never stored in context_, so CloseOpen would not free it.
        ftdi_usb_close(context);
        ftdi_free(context);
    } else {
        CloseOpen();
    }
    // libusb returns NOT_FOUND when the device has to be found again after the reset, which is the
    // aim here, so it counts as success.
    if (result != 0 && result != LIBUSB_ERROR_NOT_FOUND) {
        std::lock_guard lock(errorMutex_);
        lastError_ = libusb_error_name(result);
        return Status::IoError;
    }
    return Status::Ok;
}

// Reopens the same index. Unlike Open, it keeps the read time-out, the notification and pending
// events, while the write time-out returns to 5000 ms with the new context. If reopening fails the
// link stays closed, and another Recover gives InvalidHandle.
Status FtdiLink::Recover() {
    std::lock_guard life(life_);
    int index = 0;
    {
        std::lock_guard lock(usb_);
        if (!context_)
            return Status::InvalidHandle;
        index = index_;
    }
    CloseOpen();
    ftdi_context* context = nullptr;
    const Status s = OpenContext(index, context);
    if (s != Status::Ok)
        return s;
    {
        std::lock_guard lock(usb_);
        context_ = context;
        broken_ = false;
    }
    StartReading();
    return Status::Ok;
}

} // namespace usb
