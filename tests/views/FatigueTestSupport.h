#pragma once

#include "ViewTestSupport.h"

#include "common/FatigueJumps.h"
#include "views/FatigueViewTexts.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace views_testing {

using testing_support::SplitAtLandings;

class FatigueFixture : public ViewFixture {
protected:
    // A fatigue test of a hop series of the given seconds, its jumps as the store splits them,
    // the centre of pressure wandering along each jump, on a platform of the given sensors.
    std::unique_ptr<CKyvFTest> HopTest(double seconds, int maxJumps = 1000,
                                       std::vector<std::int32_t> sensors = {-200, -150, 200, -150,
                                                                            200, 150, -200, 150}) {
        simulator::PersonModel::HopSeries series;
        series.duration = seconds;
        const simulator::Movement m = model.Hops(series, 1.0);
        auto jumps = SplitAtLandings(Sample(m, int((seconds + 1.5) * Rate)));
        if (int(jumps.size()) > maxJumps)
            jumps.resize(size_t(maxJumps));
        auto test = MakeTest(TestKind::CounterMovement, jumps);
        test->SetType(TestKind::Fatigue);
        test->SetTypeName("Fatigue");
        test->SetName("Hops");
        test->SetCoordinates(std::move(sensors));
        int j = 0;
        for (CKyvFTestPerformance* p = test->FirstPerformance(); p; p = test->NextPerformance()) {
            const int n = int(p->Data().size());
            p->ResizeDataXY(n);
            for (int k = 0; k < n; ++k) {
                const bool loaded = p->Data()[size_t(k)] > 10;
                p->DataX()[size_t(k)] = loaded ? float(10 + j + k % 50) : 0.0f;
                p->DataY()[size_t(k)] = loaded ? float(-20 - j - k % 30) : 0.0f;
            }
            ++j;
        }
        return test;
    }
};

} // namespace views_testing
