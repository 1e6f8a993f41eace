/*
 * Cuts a series into consecutive parts in one pass: end times are accumulated from sample counts,
 * and each jump is then tested for closing the part that is open. The parts leave no gap and no
 * overlap, since each starts where the one before it closed.
 */
#include "views/FatiguePartWalk.h"

namespace views {

std::vector<long long> FatigueEndTimes(const std::vector<int>& sampleCounts, int rate) {
    std::vector<long long> times;
    times.reserve(sampleCounts.size());
    long long t = 0;
    for (int n : sampleCounts) {
        // Each jump's time is truncated before it is added: three jumps of 100 samples at 600 per
        // second end at 166, 332 and 498.
        if (rate > 0)
            t += static_cast<long long>(n) * 1000 / rate;
        times.push_back(t);
    }
    return times;
}

int FatigueSecondsMaximum(long long totalSamples, int rate) {
    if (rate <= 0)
        return 1;
    return static_cast<int>(totalSamples / rate + 1);
}

std::vector<FatiguePart> FatiguePartWalk(const std::vector<long long>& endTimesMs,
                                         FatiguePartMode mode, int value) {
    std::vector<FatiguePart> parts;
    if (value <= 0)
        return parts;
    // For v = 5, a time of 7300 ms becomes 7 s and then window 5.
    const long long v = value;
    // The start, in whole seconds, of the s-second window that holds t.
    auto window = [v](long long t) { return t / 1000 / v * v; };
    const int n = static_cast<int>(endTimesMs.size());
    int first = 0;
    for (int j = 0; j < n; ++j) {
        const int c = j + 1;
        const bool last = j == n - 1;
        bool closes = last;
        if (mode == FatiguePartMode::ByCount)
            closes = closes || c % value == 0;
        else if (!last)
            closes = window(endTimesMs[size_t(j)]) < window(endTimesMs[size_t(j) + 1]);
        if (!closes)
            continue;
        FatiguePart part;
        part.first = first;
        part.count = c - first;
        if (mode == FatiguePartMode::ByCount) {
            // The parts closed so far number this one, so it must be read before the push.
            const long long q = static_cast<long long>(parts.size());
            part.label = std::to_string(v * q + 1) + " - " + std::to_string(v * (q + 1));
        } else {
            const long long w = window(endTimesMs[size_t(j)]);
            part.label = std::to_string(w) + " - " + std::to_string(w + v);
        }
        parts.push_back(std::move(part));
        first = c;
    }
    return parts;
}

} // namespace views
