/*
 * Walks the total force with a ground/air flag to find the landings, then turns neighbouring
 * landings into spans, the first from sample 0.
 */
#include "analysis/FatigueSplit.h"

namespace FatigueSplit {

std::vector<size_t> Landings(const std::vector<float>& totals) {
    std::vector<size_t> landings;
    bool inAir = false;
    size_t last = 0;
    for (size_t k = 0; k < totals.size(); ++k) {
        const float total = totals[k];
        if (!inAir && total < Threshold) {
            inAir = true;
        } else if (inAir && total > Threshold && k - last > Gap) {
            // A rise within Gap leaves inAir set, so the first landing is sample 61 at the
            // earliest.
            inAir = false;
            last = k;
            landings.push_back(k);
        }
    }
    return landings;
}

std::vector<Span> Jumps(const std::vector<float>& totals) {
    std::vector<Span> jumps;
    size_t start = 0;
    for (const size_t landing : Landings(totals)) {
        jumps.push_back({start, landing});
        start = landing;
    }
    return jumps;
}

} // namespace FatigueSplit
