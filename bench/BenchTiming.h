#pragma once

// Small measuring helpers the benchmarks share.

#include <time.h>

#include <algorithm>
#include <functional>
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

// Processor-time medians of several pieces of work measured in interleaved rounds, so that a
// change in the machine's load meets them all alike: each round times every piece (`times`
// runs each, the mean kept), in the order given in even rounds and in the reverse order in odd
// ones. Returns the medians in the order given, s per run.
inline std::vector<double> InterleavedMedians(int rounds, int times,
                                              const std::vector<std::function<void()>>& work) {
    std::vector<std::vector<double>> seconds(work.size());
    for (int round = 0; round < rounds; ++round)
        for (size_t k = 0; k < work.size(); ++k) {
            const size_t index = round % 2 == 0 ? k : work.size() - 1 - k;
            const double start = ThreadSeconds();
            for (int i = 0; i < times; ++i)
                work[index]();
            seconds[index].push_back((ThreadSeconds() - start) / times);
        }
    std::vector<double> medians;
    for (const auto& s : seconds)
        medians.push_back(Median(s));
    return medians;
}
