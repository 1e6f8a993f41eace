#pragma once

#include "measurement/Beeper.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

// Plays the countdown beeps, so that the user-interface thread never waits for one. Requests
// queue up and are played in order: each waits its delay, then sounds its tone.
//
// Created and owned by the test window that beeps; its constructor starts the worker thread and
// its destructor ends it, dropping requests not yet played (a tone being played stops early).
// Play is called on the user-interface thread; the worker only waits and beeps.
class BeepThread {
public:
    explicit BeepThread(std::shared_ptr<Beeper> beeper = Beeper::Default());
    ~BeepThread();
    BeepThread(const BeepThread&) = delete;
    BeepThread& operator=(const BeepThread&) = delete;

    // Queues a tone of frequencyHz for durationMs that begins delayMs after its turn comes.
    void Play(int frequencyHz, int durationMs, int delayMs);

private:
    struct Request {
        int frequency = 0;
        int duration = 0;
        int delay = 0;
    };

    void Execute();

    std::shared_ptr<Beeper> beeper_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Request> requests_;
    std::atomic<bool> terminated_{false};
    std::thread thread_;
};
