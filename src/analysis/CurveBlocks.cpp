#include "analysis/CurveBlocks.h"

#include <array>
#include <new>
#include <vector>

namespace CurveBlocks {

namespace {

constexpr std::size_t Step = 1024;        // bytes
constexpr std::size_t Steps = 64;         // the largest kept block, in steps
constexpr std::size_t MostKept = 4 << 20; // bytes kept per thread

// The steps of a block for `bytes`; 0 for none to keep.
std::size_t StepsFor(std::size_t bytes) {
    const std::size_t steps = (bytes + Step - 1) / Step;
    return steps < Steps ? steps : 0;
}

// Whether this thread's blocks were given back (at its end): later frees go to the library.
thread_local bool ended = false;

struct Kept {
    std::array<std::vector<void*>, Steps> blocks; // by steps
    std::size_t bytes = 0;

    Kept() = default;
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;
    ~Kept() {
        for (const auto& list : blocks)
            for (void* block : list)
                ::operator delete(block);
        ended = true;
    }
};

Kept& ThisThread() {
    thread_local Kept kept;
    return kept;
}

} // namespace

void* Take(std::size_t bytes) {
    const std::size_t steps = StepsFor(bytes);
    if (steps == 0)
        return ::operator new(bytes);
    if (!ended) {
        Kept& kept = ThisThread();
        std::vector<void*>& list = kept.blocks[steps];
        if (!list.empty()) {
            void* block = list.back();
            list.pop_back();
            kept.bytes -= steps * Step;
            return block;
        }
    }
    return ::operator new(steps* Step);
}

void Give(void* block, std::size_t bytes) noexcept {
    if (!block)
        return;
    const std::size_t steps = StepsFor(bytes);
    if (steps != 0 && !ended) {
        Kept& kept = ThisThread();
        if (kept.bytes + steps * Step <= MostKept) {
            try {
                kept.blocks[steps].push_back(block);
                kept.bytes += steps * Step;
                return;
            } catch (const std::bad_alloc&) {
                // No room to note it: it goes back to the library.
            }
        }
    }
    ::operator delete(block);
}

} // namespace CurveBlocks
