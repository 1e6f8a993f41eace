// A module loaded at run time with thread-local data of its own: glibc gives each thread that
// touches it a dynamic TLS block of 40 bytes, malloc'd, as it does for a Qt plugin's. The
// leak check's own test loads it.

#include <cstring>

namespace {

// Aligned as written: the compiler would align an array of this size to 32 bytes of its own accord,
// and glibc would then allocate the block differently.
alignas(8) thread_local char threadData[40];

} // namespace

extern "C" __attribute__((visibility("default"))) char* pexil_touch_thread_data() {
    std::memset(threadData, 1, sizeof threadData);
    return threadData;
}
