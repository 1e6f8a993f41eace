#include "analysis/SquatAnalysis.h"

#include "analysis/CurveSearch.h"

using namespace CurveSearch;

namespace {

// The push-off starts after the last sample below body weight plus this many newtons.
constexpr double PushOffAboveWeight = 5;
// The climb to the last force peak starts this many samples before the end of the phase.
constexpr int PeakClimbFrom = 10;

} // namespace

SquatAnalysis::SquatAnalysis(CKyvFTestPerformance* performance)
    : StandingJumpAnalysis(
          performance,
          {.carriesSeries = false, .storesPhaseTime = false, .flightNeedsLaterSample = true}) {
    Analyse();
}

void SquatAnalysis::FindPhases() {
    const Curve& f = Samples();
    const int n = int(f.size());
    if (n == 0)
        return;
    TestResults& r = Results();
    const double w = r.BodyWeight;
    r.StartFlag = 0;
    r.EndFlag = PushOffEnd(FirstAtMostStart(0, n - 1));

    // The push-off starts after the last sample below W + 5 N before the peak; when the force
    // never was that low the phase starts at the first sample.
    const int peak = FirstMaximum(f, 0, r.EndFlag);
    if (analysing_) {
        phaseEnd_ = Clamp(r.EndFlag, n);
        phasePeak_ = peak;
    }
    int start = peak - 1;
    while (start >= 0 && f[start] >= w + PushOffAboveWeight)
        --start;
    r.StartFlag = start < 0 ? 0 : start;
    KeepAutomaticFlags();
}

int SquatAnalysis::FindContractionStart(int peak) const {
    const Curve& f = Samples();
    const double level = 1.05 * Results().BodyWeight;
    int c = peak;
    while (c >= 0 && f[c] > level)
        --c;
    return c;
}

int SquatAnalysis::StartingStrengthBase() const {
    return Clamp(Results().StartFlag, int(Samples().size()));
}

void SquatAnalysis::FindForceExtremes() {
    const Curve& f = Samples();
    const int n = int(f.size());
    TestResults& r = Results();
    if (n == 0 || !r.Analysed)
        return;
    // Climb back from just before take-off to the last force peak, on whole newtons.
    int i = Clamp(r.EndFlag - PeakClimbFrom, n);
    int v = WholeNewtons(f[i]);
    while (i > 0 && f[i - 1] > v) {
        --i;
        v = WholeNewtons(f[i]);
    }
    r.MaxForceIndex = i;
    const ForceAt minimum = MinimumBefore(f, i);
    r.MinForce = minimum.force;
    r.MinForceIndex = minimum.index;
}
