// The freed curve storage a thread keeps for its next curves.

#include "analysis/CurveBlocks.h"
#include "analysis/TestResults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

// Runs `check` on a thread of its own, whose store starts empty.
template <class Check> void OnAFreshThread(Check check) {
    std::thread thread(check);
    thread.join();
}

// A block given back is taken again for a curve in the same kilobyte; one of another size gets
// a block of its own, and every block holds the bytes asked for (the sanitizer build checks the
// writes).
TEST(CurveBlocks, AFreedBlockServesTheNextCurveOfItsSize) {
    OnAFreshThread([] {
        void* first = CurveBlocks::Take(5000);
        std::memset(first, 1, 5000);
        CurveBlocks::Give(first, 5000);
        void* again = CurveBlocks::Take(4200); // the same five kilobytes
        EXPECT_EQ(again, first);
        std::memset(again, 2, 4200);
        void* other = CurveBlocks::Take(5000);
        EXPECT_NE(other, again);
        void* larger = CurveBlocks::Take(9000);
        EXPECT_NE(larger, again);
        std::memset(larger, 3, 9000);
        CurveBlocks::Give(other, 5000);
        CurveBlocks::Give(again, 4200);
        CurveBlocks::Give(larger, 9000);
        // Blocks beyond the largest kept and of nothing go to the library and come from it.
        void* big = CurveBlocks::Take(1 << 20);
        std::memset(big, 4, 1 << 20);
        CurveBlocks::Give(big, 1 << 20);
        CurveBlocks::Give(CurveBlocks::Take(0), 0);
    });
}

// The curves of the analyses take it: a curve freed and one of the same length made after it
// share their storage, the values of the new one its own.
TEST(CurveBlocks, ResultCurvesReuseTheStorageOfFreedOnes) {
    OnAFreshThread([] {
        const double* storage = nullptr;
        {
            ResultCurve curve(700, 1.5);
            storage = curve.data();
        }
        ResultCurve next(680, 2.5);
        EXPECT_EQ(next.data(), storage);
        EXPECT_EQ(next.front(), 2.5);
        EXPECT_EQ(next.back(), 2.5);
    });
}

// A thread keeps at most 4 MB: what it frees beyond goes back, and what it kept goes back when
// it ends (the leak check of the sanitizer build sees any block left).
TEST(CurveBlocks, AThreadKeepsLittleAndLeavesNothingBehind) {
    OnAFreshThread([] {
        std::vector<void*> blocks;
        for (int k = 0; k < 200; ++k) // 200 blocks of 32 KB: 6.4 MB
            blocks.push_back(CurveBlocks::Take(32 * 1024));
        for (void* block : blocks)
            CurveBlocks::Give(block, 32 * 1024);
        // The first 128 are kept and serve again, the most recently kept first.
        void* block = CurveBlocks::Take(32 * 1024);
        EXPECT_EQ(block, blocks[127]);
        CurveBlocks::Give(block, 32 * 1024);
    });
}

} // namespace
