// The leak check of the address-sanitizer run (scripts/sanitize, with its options) beside
// threads that hold dynamic TLS blocks, as a test program's threads do when Qt's plugins are
// loaded: the check's tracer must come through it, and a leak must still be reported.

#include <sanitizer/lsan_interface.h>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr std::uintptr_t kHidden = 0x5a5a5a5a5a5a5a5a;

// A block that nothing points to: its address is kept only scrambled, in a frame below the
// caller's that is gone when the check scans the stack.
__attribute__((noinline)) std::uintptr_t LeakABlock() {
    char* block = new char[77];
    block[0] = 1;
    return reinterpret_cast<std::uintptr_t>(block) ^ kHidden;
}

TEST(LeakCheck, RunsBesideThreadsWithDynamicThreadLocalDataAndFindsALeak) {
    void* module = dlopen(PEXIL_THREAD_DATA_MODULE, RTLD_NOW);
    ASSERT_NE(module, nullptr) << dlerror();
    auto touch = reinterpret_cast<char* (*)()>(dlsym(module, "pexil_touch_thread_data"));
    ASSERT_NE(touch, nullptr);

    // Threads that touch the module's data and stay until the checks are done, as threads still
    // running at exit do. Many of their blocks start 16 bytes into a page.
    std::mutex mutex;
    std::condition_variable changed;
    int touched = 0;
    bool done = false;
    std::vector<std::thread> threads;
    for (int i = 0; i < 64; ++i) {
        threads.emplace_back([&] {
            touch();
            std::unique_lock lock(mutex);
            ++touched;
            changed.notify_all();
            changed.wait(lock, [&] { return done; });
        });
    }
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return touched == 64; });
    }

    const std::uintptr_t leaked = LeakABlock();
    std::cerr << "LeakCheck: the leak of 77 bytes reported next is this test's own\n";
    EXPECT_NE(__lsan_do_recoverable_leak_check(), 0) << "the leak check found no leak";
    delete[] reinterpret_cast<char*>(leaked ^ kHidden);

    {
        std::lock_guard lock(mutex);
        done = true;
    }
    changed.notify_all();
    for (auto& thread : threads)
        thread.join();
}

} // namespace
