#pragma once

#include <string>
#include <vector>

namespace views {

// The division of a fatigue series into parts, for its summary: by a number of jumps, or by
// windows of whole seconds of elapsed test time. Times are whole milliseconds computed from
// sample counts in integers only, so every caller (the view, its report and export, the
// comparisons) gets the same parts.

enum class FatiguePartMode { ByCount, BySeconds };

// The elapsed time at the end of each jump, ms from the start of the test: each jump adds its
// samples × 1000 div rate. All 0 for a rate of 0.
std::vector<long long> FatigueEndTimes(const std::vector<int>& sampleCounts, int rate);

// The largest "By Seconds" value a test offers: its whole length in seconds, plus 1.
int FatigueSecondsMaximum(long long totalSamples, int rate);

struct FatiguePart {
    int first = 0; // index of the part's first jump
    int count = 0; // its number of jumps
    std::string label;
    bool operator==(const FatiguePart&) const = default;
};

// The parts of a series whose jumps end at the given times, in time order; none when the
// value is not positive.
// - By count n: a part closes after every n-th jump and after the last; part q is labelled
//   "n·q + 1 - n·(q + 1)", the full span also when the last part holds fewer jumps.
// - By seconds s: a part closes after a jump when the next jump ends in a later s-second
//   window, and after the last jump; it is labelled by the window the closing jump ends in,
//   "w - w + s" in seconds. A window in which no jump ends gets no part.
std::vector<FatiguePart> FatiguePartWalk(const std::vector<long long>& endTimesMs,
                                         FatiguePartMode mode, int value);

} // namespace views
