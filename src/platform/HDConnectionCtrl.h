#pragma once

#include "platform/CPlatformRecord.h"
#include "platform/HDConnectionData.h"
#include "platform/HDConnectionThread.h"

#include "classlib/Event.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace usb {
class Link;
}

// The command-and-response layer of the link to the platform's electronics: opens and
// configures the device, frames every command and judges every reply, sizes the sample buffers
// and starts, waits for and stops acquisitions. With -debug every command frame and reply
// (sample blocks excepted) is dumped to the debug log.
//
// One process-wide instance (PlatformConnection) is created by main and destroyed before the
// application object; tests make their own. It owns the link, the connection data and the
// reader thread (replaced by every Open, stopped by the destructor). Every member function runs
// on the user-interface thread.
class HDConnectionCtrl {
public:
    using BlockCallback = HDConnectionThread::BlockCallback;
    using FirstBlockCallback = HDConnectionThread::FirstBlockCallback;
    using DoneCallbackType = std::function<void(HDConnectionData&)>;

    // Time-outs of the replies, ms.
    static constexpr uint32_t ReplyTimeout = 2000;
    static constexpr uint32_t ZeroReplyTimeout = 4000;
    static constexpr uint32_t StopReplyTimeout = 1000;
    // What an acquisition waits beyond its duration.
    static constexpr uint32_t AcquisitionGrace = 5000;
    // Buffer length of an acquisition without a duration.
    static constexpr uint32_t UnboundedSamples = 50000;

    // What the command line says about the connection.
    struct Options {
        // -debug: every command frame and reply goes to the debug log.
        bool debug = false;
        // -early: 0 waits for an acquisition without processing window messages.
        int early = 10;
    };

    // The link is owned. With debug set the debug log (standard error unless a test gives
    // another stream) starts with the console's title line.
    HDConnectionCtrl(std::unique_ptr<usb::Link> link, Options options);
    HDConnectionCtrl(std::unique_ptr<usb::Link> link, Options options, std::ostream& log);
    HDConnectionCtrl(const HDConnectionCtrl&) = delete;
    HDConnectionCtrl& operator=(const HDConnectionCtrl&) = delete;
    ~HDConnectionCtrl();

    // The link it talks through (owned, for the connection's life).
    usb::Link& GetLink() { return *link_; }

    // Status code of the last reply wait (HDProtocol::ReplyCode; e + 4 for a failed queue query
    // with driver status e).
    uint8_t Status = 0;
    // The bytes of the last reply, "XX " each.
    std::string ReplyText;
    HDConnectionData Data;
    std::unique_ptr<HDConnectionThread> Thread;
    DoneCallbackType DoneCallback;
    // Auto-reset; the link signals it when characters arrive.
    classlib::Event RxEvent{false};
    const bool Debug;
    const int Early;

    // --- Opening and device information ---
    // Stops the reader thread, opens and configures device 0, registers the receive event and
    // starts a new reader thread.
    bool Open();
    int OpenPort(int deviceIndex, TFtDevice& device);
    int ConfigurePort(TFtDevice& device);
    // Cycles the USB port and waits 5000 ms; false when the driver refuses.
    bool CyclePort();
    bool ReadDeviceInfo();

    // --- Commands: each resets "ReadEvent" and "ReadDoneEvent" first ---
    bool Identify();
    bool SetupSampling(uint16_t rate, uint8_t channelMask, uint8_t divisor, uint8_t mode);
    bool StartAcquisition();
    bool StopAcquisition();
    bool PrecalibrateZero();
    bool EnterFirmwareMode();
    bool ReadAdcStatus();
    std::optional<HDAdcStatus> GetAdcStatus(int adc) const;
    bool ReadMemory(uint8_t address, uint8_t count, uint8_t* out);
    bool WriteMemory(uint8_t address, uint8_t count, const uint8_t* bytes);
    // Waits for a reply of the expected length; the status code (also kept in Status).
    uint8_t ReadResponse(uint32_t expectedLength, uint32_t timeoutMs);

    // --- The platform record, moved in pieces of at most 8 bytes ---
    bool ReadPlatformRecord(CPlatformRecord::Bytes& record);
    bool ReadPlatformRecord(CPlatformRecord& record);
    // Writes every piece, reads the record back and compares; when a piece fails or the record
    // read back differs, writes the previous record back once and returns false.
    bool WritePlatformRecord(const CPlatformRecord::Bytes& record);
    bool WritePlatformRecord(const CPlatformRecord& record);
    // The same; after a failure `previousKept` says whether the platform holds its previous
    // record (nothing was written, or the previous record was written back whole).
    bool WritePlatformRecord(const CPlatformRecord::Bytes& record, bool& previousKept);

    // --- Firmware upgrade (the loader's own framing: HDConnectionFirmware.cpp) ---
    // Enters the firmware mode (command 02) and sends the image in 112 data frames of 128 bytes
    // between two "Code" marker frames. Every marker and frame must be answered with a reply of
    // 7 bytes within ReplyTimeout (its content is the loader's business); the first one missing
    // ends the upload with false, as does an image not of FirmwareImageSize bytes (nothing is
    // sent then) or a refused command 02 (no frame is sent). With -debug each data frame is
    // dumped under "Frame Number: " and its number.
    bool UploadFirmware(const std::vector<uint8_t>& image);
    // Builds, sends and logs one marker frame and awaits its 7-byte reply; false when none came.
    bool SendLoaderMarker(const std::string& name);
    // Sets the frame's last byte to the XOR of all bytes before it.
    static void SetChecksum(uint8_t* frame, size_t length);

    // --- Acquisition ---
    // Starts an acquisition of ms milliseconds (0: unbounded) and returns at once.
    bool Acquire(uint32_t ms);
    // Acquires ms milliseconds and returns the data once the stop command has been sent and the
    // done callback has run; none when the start fails, the stream breaks, a callback throws
    // (its message is shown) or the acquisition does not end within ms + 5000 ms. Every failed
    // acquisition is stopped, so the next command meets an idle platform.
    HDConnectionData* AcquireAndWait(uint32_t ms);
    // How an acquisition that was waited for ended.
    enum class WaitEnd {
        Done,           // it ran its duration
        NotStarted,     // the start command failed
        Broken,         // its stream broke off or stalled
        CallbackFailed, // a callback threw (AcquisitionFailure says what)
        TimedOut,       // it did not end within ms + 5000 ms
    };
    // AcquireAndWait without a message: the caller, which knows what the recording is for and
    // whether the link was lost, tells the user once. `end` says how it ended.
    HDConnectionData* AcquireAndWaitQuietly(uint32_t ms, WaitEnd& end);
    bool ResizeChannelBuffers(uint32_t samples);
    // Stop command, then the caller's done callback; also the way to abort an acquisition.
    void FinishAcquisition();
    bool GetLatestSample(int32_t& elapsedMs,
                         std::array<uint16_t, HDConnectionData::MaxChannels>& values) const;
    // Refused while "ReadEvent" is set or when there is no reader thread.
    bool SetBlockCallback(BlockCallback callback);
    bool SetFirstBlockCallback(FirstBlockCallback callback);
    // Refused when there is no reader thread; allowed while reading.
    bool SetDoneCallback(DoneCallbackType callback);
    // The message of the callback failure that ended the last acquisition; empty when none did.
    const std::string& AcquisitionFailure() const { return failure_; }

    // --- Debug log ---
    void LogFrame(const std::string& caption, const uint8_t* bytes, size_t length);
    void DebugWrite(const std::string& text);

    // Buffer length for an acquisition of ms at the current set-up.
    uint32_t SamplesFor(uint32_t ms) const;

private:
    void ResetEvents();
    // What a reply wait takes from the queue: all of it, or (a sample stream follows the
    // reply) the reply's own bytes only, leaving what follows queued.
    enum class ReplyTail { TakeAll, StreamFollows };
    uint8_t ReadResponse(uint32_t expectedLength, uint32_t timeoutMs, ReplyTail tail);
    // Polls for the reply and reads it into RxBuffer (got: the bytes read); its status code.
    uint8_t AwaitReply(uint32_t expectedLength, uint32_t timeoutMs, ReplyTail tail, uint32_t& got);
    bool WriteFrame(const std::vector<uint8_t>& frame);
    void StopThread();
    // The reader thread's notice that the acquisition has reached its duration.
    void ReaderDone(uint64_t acquisition);
    // Stop command and done callback for the acquisition, unless it has been finished already
    // or another one has started since.
    void FinishAcquisitionOf(uint64_t acquisition);
    // The reader's notice that the acquisition broke off (a failed stream, a callback's
    // exception): the stop command, and the failure kept for the caller.
    void ReaderBroken(uint64_t acquisition, std::exception_ptr failure);
    // Sends the stop command, drains and purges, unless the acquisition was finished already.
    void StopFailedAcquisition();
    using Clock = std::chrono::steady_clock;
    enum class RecordMove { Read, Write };
    bool MoveRecord(CPlatformRecord::Bytes& record, RecordMove move);

    std::ostream& log_;
    std::unique_ptr<usb::Link> link_;
    uint64_t acquisition_ = 0;
    bool finished_ = true;
    uint64_t doneNoticed_ = 0;
    uint64_t brokenNoticed_ = 0;
    // The acquisition AcquireAndWait is waiting for; 0 while none.
    uint64_t waitingFor_ = 0;
    std::string failure_;
};
