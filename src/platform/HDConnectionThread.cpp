/*
 * Runs the loop that fetches blocks from the link and reports progress to the user-interface
 * thread. Each pass takes a ticket from the connection data, reads without holding the lock, and
 * hands the bytes to FinishRead, whose outcome selects the callbacks. Failures go through Broken,
 * after which the loop returns to waiting at the gate, so one thread can serve several
 * acquisitions. Shutdown needs Terminate first and then WaitFor.
 */
#include "platform/HDConnectionThread.h"

#include "usb/Link.h"

#include <algorithm>

HDConnectionThread::HDConnectionThread(HDConnectionData& data, usb::Link& link, DoneCallback onDone,
                                       BrokenCallback onBroken)
    : Data(data), link_(link), onDone_(std::move(onDone)), onBroken_(std::move(onBroken)) {
    // Must precede the thread's start: it clears a stop flag left by an earlier reader, which
    // would end the new loop at once.
    Data.PrepareReader();
    thread_ = std::thread([this] { Execute(); });
}

HDConnectionThread::~HDConnectionThread() {
    Terminate();
    WaitFor();
}

void HDConnectionThread::Terminate() {
    // Set before the reader is woken, so that synchronised calls run from here on skip their
    // function.
    terminated_ = true;
    Data.StopReader();
}

void HDConnectionThread::WaitFor() {
    if (!thread_.joinable())
        return;
    // A bare join could deadlock, since the reader may be blocked in a synchronised call that this
    // thread has to serve. Execute signals ThreadEnded as its last step, and only then is the join
    // made.
    synchronizer_.WaitForThreadEnd();
    thread_.join();
}

bool HDConnectionThread::ServeCallsUntil(const std::function<bool()>& condition,
                                         classlib::Synchronizer::Clock::time_point deadline) {
    return synchronizer_.ServeUntil(condition, deadline);
}

bool HDConnectionThread::WaitProcessingMessages(
    const std::function<bool()>& condition, classlib::Synchronizer::Clock::time_point deadline) {
    return synchronizer_.WaitProcessingMessages(condition, deadline);
}

void HDConnectionThread::SetOnBlock(BlockCallback callback) {
    std::lock_guard lock(Data.CriticalSection());
    // Replacing the pointer leaves the old callback alive while the reader holds a copy, so the
    // old one may still run for a block already stored.
    onBlock_ = std::make_shared<const BlockCallback>(std::move(callback));
}

void HDConnectionThread::SetOnFirstBlock(FirstBlockCallback callback) {
    std::lock_guard lock(Data.CriticalSection());
    onFirstBlock_ = std::make_shared<const FirstBlockCallback>(std::move(callback));
}

void HDConnectionThread::SynchronizeUnlessTerminated(const std::function<void()>& function) {
    // The check runs on the user-interface thread: a call still queued when the connection
    // stops this thread does nothing.
    synchronizer_.Call([&] {
        if (!terminated_)
            function();
    });
}

void HDConnectionThread::Execute() {
    Run();
    synchronizer_.ThreadEnded();
}

void HDConnectionThread::Broken(uint64_t acquisition, std::exception_ptr failure) {
    // Reading stops before the handler runs. After a Halted outcome the gate is already closed and
    // this changes nothing.
    Data.HaltReading(acquisition);
    if (!onBroken_)
        return;
    try {
        SynchronizeUnlessTerminated([&] { onBroken_(acquisition, failure); });
    } catch (...) {
        // The handler's own failure must not end the process from this thread.
    }
}

void HDConnectionThread::Run() {
    while (auto ticket = Data.WaitForRead()) {
        uint32_t read = 0;
        // Four channels of 255 samples make 2 × 255 × 4 + 5 = 2045 bytes, which fits the 2050 of
        // the buffer. A longer ticket would be cut here, and FinishRead would then halt on the
        // length mismatch.
        const uint32_t length = std::min<uint32_t>(ticket->length, uint32_t(block_.size()));
        const bool ok = link_.Read(block_.data(), length, read) == usb::Status::Ok;
        bytesRead_ = read;
        const auto outcome = Data.FinishRead(*ticket, block_.data(), ok, read);
        if (outcome.result == HDConnectionData::BlockResult::Halted) {
            Broken(ticket->acquisition, nullptr);
            continue;
        }
        if (outcome.result != HDConnectionData::BlockResult::Stored)
            continue;
        // Shared copies: no allocation while reading.
        std::shared_ptr<const BlockCallback> onBlock;
        std::shared_ptr<const FirstBlockCallback> onFirstBlock;
        {
            std::lock_guard lock(Data.CriticalSection());
            onBlock = onBlock_;
            onFirstBlock = onFirstBlock_;
        }
        // A callback's exception ends the acquisition and reaches the user-interface thread; it
        // must never end the process from this thread.
        try {
            // Two tests are needed: the pointer is null until a setter is called, and a setter may
            // have stored an empty function.
            if (outcome.first && onFirstBlock && *onFirstBlock)
                (*onFirstBlock)();
            if (onBlock && *onBlock)
                SynchronizeUnlessTerminated([&] { (*onBlock)(Data); });
        } catch (...) {
            Broken(ticket->acquisition, std::current_exception());
            // Skips the done notice too: an acquisition whose callback throws on its final block
            // is reported as broken, not as done.
            continue;
        }
        if (outcome.done) {
            // Set before the synchronised call, so a thread waiting on the event is released even
            // with no done handler.
            Data.ReadDoneEvent.Set();
            try {
                if (onDone_)
                    SynchronizeUnlessTerminated([&] { onDone_(ticket->acquisition); });
            } catch (...) {
                Broken(ticket->acquisition, std::current_exception());
            }
        }
    }
}
