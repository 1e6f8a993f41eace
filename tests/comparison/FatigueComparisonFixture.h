#pragma once

// Fatigue tests for the fatigue comparison: hop series of the simulator's person model, split
// into jumps at their landings as the store splits them.

#include "ComparisonFixture.h"

#include "common/FatigueJumps.h"

#include <string>
#include <vector>

namespace comparison_testing {

using testing_support::SplitAtLandings;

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
        auto jumps = SplitAtLandings(Sample(m, int((series.duration + 1.5) * Rate)));
        EXPECT_GE(int(jumps.size()), n) << name;
        jumps.resize(size_t(n));
        return StoreCurves(TestKind::Fatigue, name, jumps, owner, day);
    }
};

} // namespace comparison_testing
