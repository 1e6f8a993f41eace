/*
 * Keeps received bytes in a fixed ring between the thread that appends and the one that takes.
 * head_ is the oldest byte and size_ the number queued, so the next free slot is head_ + size_,
 * wrapped at Capacity. One mutex guards all of this state.
 */
#include "usb/HostQueue.h"

#include <algorithm>
#include <utility>

namespace usb {

HostQueue::HostQueue() : ring_(Capacity) {}

size_t HostQueue::Append(const uint8_t* bytes, size_t count) {
    size_t kept = 0;
    {
        std::lock_guard lock(mutex_);
        kept = std::min(count, Capacity - size_);
        // With Capacity 262144, head_ 262140 and size_ 2, i = 2 lands on slot 0.
        for (size_t i = 0; i < kept; ++i)
            ring_[(head_ + size_ + i) % Capacity] = bytes[i];
        size_ += kept;
        dropped_ += count - kept;
        overrun_ = overrun_ || kept < count;
    }
    if (kept > 0)
        arrived_.notify_all();
    return kept;
}

size_t HostQueue::Take(uint8_t* out, size_t count, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    // The count is noted before waiting, so an earlier Interrupt does not cut this wait short, and
    // one call releases every waiter without a flag to reset.
    const uint64_t interrupts = interrupts_;
    arrived_.wait_until(lock, deadline,
                        [&] { return size_ >= count || interrupts_ != interrupts; });
    return TakeLocked(out, count);
}

size_t HostQueue::TakeLocked(uint8_t* out, size_t count) {
    const size_t n = std::min(count, size_);
    for (size_t i = 0; i < n; ++i)
        out[i] = ring_[(head_ + i) % Capacity];
    head_ = (head_ + n) % Capacity;
    size_ -= n;
    return n;
}

size_t HostQueue::Size() const {
    std::lock_guard lock(mutex_);
    return size_;
}

// dropped_ keeps its total; only the gap mark goes with the bytes.
void HostQueue::Clear() {
    std::lock_guard lock(mutex_);
    head_ = 0;
    size_ = 0;
    overrun_ = false;
}

void HostQueue::Interrupt() {
    {
        std::lock_guard lock(mutex_);
        ++interrupts_;
    }
    arrived_.notify_all();
}

uint64_t HostQueue::Dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

bool HostQueue::TakeOverrun() {
    std::lock_guard lock(mutex_);
    return std::exchange(overrun_, false);
}

} // namespace usb
