#pragma once

// A console reporter that also keeps the real time of every repetition, so that a benchmark can
// print the median of each and their ratio at the end.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace bench {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
        ConsoleReporter::ReportRuns(runs);
    }

    // 0 when the benchmark of that name did not run.
    double Median(const std::string& name) const {
        const auto found = times_.find(name);
        if (found == times_.end() || found->second.empty())
            return 0;
        std::vector<double> t = found->second;
        std::sort(t.begin(), t.end());
        return t[t.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> times_;
};

} // namespace bench
