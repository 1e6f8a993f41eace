#include "analysis/ReboundAnalysis.h"

#include "analysis/ReboundSearch.h"

#include <algorithm>

using namespace CurveSearch;

namespace {

// The take-off is searched from this many samples after the contact begins.
constexpr int ContactSearchDelay = 5;
// The starting strength is the force rise over this many milliseconds after the valley.
constexpr double StartingStrengthMs = 30;

} // namespace

void ReboundAnalysis::Analyse() {
    RunGuarded([this] {
        FindPhases();
        ComputeResults();
        ComputeContactTime();
    });
}

PushOffPeak ReboundAnalysis::FindPushOff(int s, int e) {
    const PushOffPeak peak = ReboundSearch::FindFinitePushOffPeak(Samples(), e, s);
    const double m = Mass();
    Results().RelativeMaxForce = m == 0 ? 0 : peak.force / m;
    startingStrengthIndex_ = peak.valley;
    return peak;
}

double ReboundAnalysis::StartingStrength(const PushOffPeak& peak) const {
    const Curve& f = Samples();
    const double dt = Results().SampleTime;
    const int later = peak.valley + static_cast<int>(StartingStrengthMs / (dt * 1000));
    return At(f, later) - f[peak.valley];
}

double ReboundAnalysis::MeasureContact(int threshold, int found) {
    const Curve& f = Samples();
    const int n = int(f.size());
    TestResults& r = Results();
    const int first = found >= 0 ? found : FirstAtLeast(f, 0, threshold, n - 1);
    const int from = first < ContactSearchDelay ? 0 : std::min(first + ContactSearchDelay, n - 1);
    const int takeoff = FirstAtMost(f, from, threshold, n - 1);
    const double rate = SamplingRate();
    // Sample numbers times 1000 in doubles: past 2^31 / 1000 samples an int would overflow.
    const double contact = double(takeoff) * 1000 / rate - double(first) * 1000 / rate;
    r.ReactiveStrengthIndex = Divide(r.HeightByTakeoffVelocity * 10, contact);
    r.FlightTimeRatio = Divide(r.FlightTime, contact);
    return contact;
}
