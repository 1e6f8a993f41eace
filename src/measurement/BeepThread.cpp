/*
 * Runs one worker that takes requests from a queue; mutex_ guards the queue, and wake_ signals
 * both a new request and the end.
 */
#include "measurement/BeepThread.h"

#include <chrono>

BeepThread::BeepThread(std::shared_ptr<Beeper> beeper) : beeper_(std::move(beeper)) {
    thread_ = std::thread([this] { Execute(); });
}

BeepThread::~BeepThread() {
    {
        // Set under the lock, or the worker could check the flag, miss the notification and sleep
        // on.
        std::lock_guard lock(mutex_);
        terminated_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void BeepThread::Play(int frequencyHz, int durationMs, int delayMs) {
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(Request{frequencyHz, durationMs, delayMs});
    }
    wake_.notify_all();
}

void BeepThread::Execute() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return terminated_ || !requests_.empty(); });
        if (terminated_)
            return;
        const Request request = requests_.front();
        requests_.pop_front();
        const auto due =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(request.delay);
        // A Play during the delay wakes the worker, but the predicate keeps it waiting until due.
        if (wake_.wait_until(lock, due, [this] { return terminated_.load(); }))
            return;
        // Unlocked during the tone, so that Play does not wait for it.
        lock.unlock();
        if (beeper_)
            beeper_->Beep(request.frequency, request.duration, terminated_);
        lock.lock();
    }
}
