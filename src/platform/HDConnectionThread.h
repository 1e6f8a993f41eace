#pragma once

#include "platform/HDConnectionData.h"

#include "classlib/Synchronizer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

namespace usb {
class Link;
}

// The reader thread of an open platform connection: while "ReadEvent" is set it reads one sample
// block at a time from the link into a buffer of its own and stores its samples in the
// connection data's channel buffers; it ends an acquisition with a duration when that has
// elapsed.
//
// Created (running) and destroyed by HDConnectionCtrl on the user-interface thread, which
// stops it on every re-open and on its own destruction. Execute runs on the thread;
// OnFirstBlock is called on the thread, OnBlock, OnDone and OnBroken on the user-interface thread
// through a synchronised call (classlib::Synchronizer) while the thread waits. A stream that breaks
// and a callback that throws both stop the reading and are handed to OnBroken. Every other member
// function runs on the user-interface thread.
class HDConnectionThread {
public:
    using BlockCallback = std::function<void(HDConnectionData&)>;
    using FirstBlockCallback = std::function<void()>;
    // Told which acquisition has reached its duration.
    using DoneCallback = std::function<void(uint64_t acquisition)>;
    // Told which acquisition has broken off: its stream failed (no failure) or a callback threw
    // (the failure). Runs on the user-interface thread; reading has stopped by then.
    using BrokenCallback = std::function<void(uint64_t acquisition, std::exception_ptr failure)>;

    HDConnectionThread(HDConnectionData& data, usb::Link& link, DoneCallback onDone,
                       BrokenCallback onBroken);
    HDConnectionThread(const HDConnectionThread&) = delete;
    HDConnectionThread& operator=(const HDConnectionThread&) = delete;
    // Terminates and waits for the thread.
    ~HDConnectionThread();

    // Tells the thread to end: it leaves its wait at once, and a block read in progress ends
    // with its block, the read time-out or the closing of the link.
    void Terminate();
    // Waits until the thread has ended, serving the synchronised call it may be in.
    void WaitFor();
    // Serves the thread's synchronised calls until the condition holds (true) or the deadline
    // passes (false), without processing window messages.
    bool ServeCallsUntil(const std::function<bool()>& condition,
                         classlib::Synchronizer::Clock::time_point deadline);
    // The same, processing window messages meanwhile.
    bool WaitProcessingMessages(const std::function<bool()>& condition,
                                classlib::Synchronizer::Clock::time_point deadline);

    // Callbacks; empty ones are never called. Set under the connection data's lock.
    void SetOnBlock(BlockCallback callback);
    void SetOnFirstBlock(FirstBlockCallback callback);

    HDConnectionData& Data;
    // Bytes of the last read.
    uint32_t BytesRead() const { return bytesRead_.load(); }

private:
    void Execute();
    void Run();
    // Runs the function on the user-interface thread unless the thread has been terminated.
    void SynchronizeUnlessTerminated(const std::function<void()>& function);

    usb::Link& link_;
    std::shared_ptr<const BlockCallback> onBlock_;
    std::shared_ptr<const FirstBlockCallback> onFirstBlock_;
    // Ends the acquisition on the user-interface thread after its stream or a callback failed.
    void Broken(uint64_t acquisition, std::exception_ptr failure);

    const DoneCallback onDone_;
    const BrokenCallback onBroken_;
    std::array<uint8_t, HDConnectionData::RxBufferSize> block_{};
    std::atomic<uint32_t> bytesRead_{0};
    std::atomic<bool> terminated_{false};
    classlib::Synchronizer synchronizer_;
    std::thread thread_;
};
