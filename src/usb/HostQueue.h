#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace usb {

// The host driver's receive queue of a link: bytes arrive from the device side on one thread
// and are taken by Read on another. A full queue drops what does not fit, as a driver does on
// overrun, and remembers it until a purge clears the queue. Thread-safe; owned by the link
// back-end.
class HostQueue {
public:
    static constexpr size_t Capacity = 256 * 1024;

    HostQueue();

    // Appends bytes and wakes a waiting Take; returns how many were kept.
    size_t Append(const uint8_t* bytes, size_t count);

    // Waits until count bytes are queued, the deadline has passed or Interrupt is called, then
    // takes up to count bytes into out. Returns the number taken.
    size_t Take(uint8_t* out, size_t count, std::chrono::steady_clock::time_point deadline);

    size_t Size() const;
    void Clear();
    // Wakes every Take that is waiting now; it returns with what is queued.
    void Interrupt();
    // Bytes dropped because the queue was full.
    uint64_t Dropped() const;
    // Whether bytes have been dropped since the last Clear or the last call: the stream the
    // reader takes has a gap, which the link reports as a failed read.
    bool TakeOverrun();

private:
    size_t TakeLocked(uint8_t* out, size_t count);

    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<uint8_t> ring_;
    size_t head_ = 0;
    size_t size_ = 0;
    uint64_t interrupts_ = 0;
    uint64_t dropped_ = 0;
    bool overrun_ = false;
};

} // namespace usb
