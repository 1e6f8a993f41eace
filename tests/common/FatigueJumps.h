#pragma once

#include "analysis/FatigueSplit.h"

#include <vector>

namespace testing_support {

// A fatigue recording cut into its jumps as the fatigue test stores them (FatigueSplit).
inline std::vector<std::vector<float>> SplitAtLandings(const std::vector<float>& f) {
    std::vector<std::vector<float>> jumps;
    for (const FatigueSplit::Span& jump : FatigueSplit::Jumps(f))
        jumps.emplace_back(f.begin() + long(jump.begin), f.begin() + long(jump.end));
    return jumps;
}

} // namespace testing_support
