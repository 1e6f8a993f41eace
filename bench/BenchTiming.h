#pragma once

// Small measuring helpers the benchmarks share.

#include <time.h>

#include <algorithm>
#include <vector>

// Processor time of the calling thread, s.
inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The median of the times (the upper one of an even count); 0 for none.
inline double Median(std::vector<double> t) {
    if (t.empty())
        return 0;
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}
