#pragma once

// A console reporter that also keeps the time of every repetition (real time, or the processor
// time of the benchmark's thread), so that a benchmark can print the median of each and their
// ratio at the end.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace bench {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Processor time leaves out the time a shared machine gives to other work.
    enum class Time { Real, Processor };

    explicit MedianReporter(Time time = Time::Real) : time_(time) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const double t =
                time_ == Time::Real ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            times_[run.run_name.function_name].push_back(t);
            if (!run.run_name.args.empty())
                times_[run.run_name.function_name + "/" + run.run_name.args].push_back(t);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Of the benchmark of that name, or of that name and its arguments ("BM_Rebuild/50"): the
    // median and the fastest of the repetitions (the one least disturbed by other work); 0 when
    // it did not run.
    double Median(const std::string& name) const { return Pick(name, false); }
    double Best(const std::string& name) const { return Pick(name, true); }

private:
    double Pick(const std::string& name, bool best) const {
        const auto found = times_.find(name);
        if (found == times_.end() || found->second.empty())
            return 0;
        std::vector<double> t = found->second;
        std::sort(t.begin(), t.end());
        return best ? t.front() : t[t.size() / 2];
    }

    Time time_;
    std::map<std::string, std::vector<double>> times_;
};

} // namespace bench
