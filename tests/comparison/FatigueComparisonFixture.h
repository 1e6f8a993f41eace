#pragma once

// Fatigue tests for the fatigue comparison: hop series of the simulator's person model, split
// into jumps at their landings as the store splits them.

#include "ComparisonFixture.h"

#include <string>
#include <vector>

namespace comparison_testing {

// The store's split of a recording into jumps: each runs from one landing (the first from
// sample 0) up to the next.
inline std::vector<std::vector<float>> SplitAtLandings(const std::vector<float>& f) {
    std::vector<std::vector<float>> jumps;
    bool inAir = false;
    size_t last = 0;
    for (size_t k = 0; k < f.size(); ++k) {
        if (!inAir && f[k] < 20.0f) {
            inAir = true;
        } else if (inAir && f[k] > 20.0f && k - last > 60) {
            inAir = false;
            jumps.emplace_back(f.begin() + long(last), f.begin() + long(k));
            last = k;
        }
    }
    return jumps;
}

class FatigueComparisonFixture : public ComparisonFixture {
protected:
    // A fatigue test of the first n hops of a series at the take-off velocity (falling when
    // fatiguing), created on 5 March 2024 plus `day` days, of the fixture's person unless an
    // owner is given.
    CKyvFTest* Fatigue(const std::string& name, int n, int day = 0, double velocity = 1.7,
                       bool fatiguing = false, CKyvPerson* owner = nullptr) {
        simulator::PersonModel::HopSeries series;
        series.fatiguing = fatiguing;
        series.takeOffVelocity = velocity;
        series.duration = n * 0.8 + 2;
        const simulator::Movement m = model.Hops(series, 1.0);
        std::vector<float> f(size_t((series.duration + 1.5) * Rate));
        for (size_t k = 0; k < f.size(); ++k)
            f[k] = float(m.Force(double(k) / Rate));
        auto jumps = SplitAtLandings(f);
        EXPECT_GE(int(jumps.size()), n) << name;
        jumps.resize(size_t(n));
        return StoreCurves(TestKind::Fatigue, name, jumps, owner, day);
    }
};

} // namespace comparison_testing
