#pragma once

#include <cstddef>

// Storage for the analyses' curves, kept per thread once freed for the next curve of about the
// same length. A fatigue series' analyses or a comparison's make and free such curves by the
// hundred, a few to a few tens of kilobytes each, and the C library's allocator files every freed
// one in its general lists, merging it with its neighbours, and splits it off again for the next.
// Blocks are taken in steps of a kilobyte up to 64 KB; a thread keeps at most 4 MB of them, and
// gives them back to the library when it ends. Larger curves go to the library as they are.
namespace CurveBlocks {

// A block of at least `bytes`.
void* Take(std::size_t bytes);
// A block Take gave for `bytes`, kept for a later Take of as many or handed back.
void Give(void* block, std::size_t bytes) noexcept;

} // namespace CurveBlocks
