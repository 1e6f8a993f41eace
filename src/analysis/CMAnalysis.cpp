#include "analysis/CMAnalysis.h"

#include "analysis/ContractionTimeError.h"
#include "analysis/CurveSearch.h"

#include <algorithm>

using namespace CurveSearch;

CMAnalysis::CMAnalysis(CKyvFTestPerformance* performance) : Analysis(performance) {
    Analyse();
}

void CMAnalysis::Analyse() {
    RunGuarded([this] {
        FindPhases();
        ComputeContractionTime();
        ComputeResults();
        FindForceExtremes();
    });
}

void CMAnalysis::FindPhases() {
    const Curve& f = Samples();
    const int n = int(f.size());
    if (n == 0)
        return;
    TestResults& r = Results();
    const double w = r.BodyWeight;
    const int s = GetStartFlightThreshold();

    // Take-off, then back to the last sample at or above body weight before it.
    const int takeoff = FirstAtMost(f, 0, s, -1);
    if (takeoff < 0) {
        r.EndFlag = n - 1;
    } else {
        int k = takeoff;
        while (k > 0 && f[k] < w)
            --k;
        r.EndFlag = k > 1 ? k : n - 1;
    }
    const int peak = FirstMaximum(f, 0, r.EndFlag);
    startingStrengthIndex_ = FirstMinimum(f, 0, peak);

    // Movement onset: the last sample at or above W - 5 N before the unloading minimum.
    int onset = startingStrengthIndex_;
    while (onset >= 0 && f[onset] < w - 5)
        --onset;
    r.StartFlag = (onset < 1 || onset > r.EndFlag - 15) ? 1 : onset;
    if (r.EndFlag == n - 1)
        r.StartFlag = 0;
    r.AutoStartFlag = r.StartFlag;
    r.AutoEndFlag = r.EndFlag;
}

void CMAnalysis::ComputeContractionTime() {
    const Curve& f = Samples();
    TestResults& r = Results();
    const int t = FirstBelow(f, 0, GetStartFlightThreshold(), -1);
    if (t < 0)
        throw ContractionTimeError();
    const int p = FirstMaximum(f, 0, t);
    const int q = FirstMinimum(f, 0, p);
    const double level = 0.95 * r.BodyWeight;
    int c = q;
    while (c >= 0 && f[c] < level)
        --c;
    r.ContractionTime = (t - c) / (1 / r.SampleTime) * 1000;
    r.ContractionStart = c;
    r.TakeoffIndex = t;
    // The analysed phase now ends at the first sample in the air; StartFlag keeps the onset.
    r.EndFlag = t;
    r.AutoEndFlag = t;
}

void CMAnalysis::FindForceExtremes() {
    const Curve& f = Samples();
    const int n = int(f.size());
    if (n == 0)
        return;
    TestResults& r = Results();
    const int end = Clamp(r.EndFlag, n);

    // The peak before take-off, scanned backwards on whole newtons: a later-scanned sample that
    // beats the truncated running value moves the index.
    int maximum = 0, maxIndex = 0;
    ScanDown<false>(
        f, end - 1, [&](float v) { return v > maximum; },
        [&](int k) {
            maximum = static_cast<int>(f[k]);
            maxIndex = k;
        });
    // The minimum is the unloading minimum before that peak, the start of the force rise. (Taken
    // over the samples up to take-off it would be the take-off force itself, after the peak, and
    // every force-recruitment value would come out 0.)
    const ForceAt minimum = MinimumBefore(f, maxIndex);
    r.MinForce = minimum.force;
    r.MinForceIndex = minimum.index;
    r.MaxForceIndex = maxIndex;
}

double CMAnalysis::ComputeFlightHeight() {
    const Curve& f = Samples();
    const int n = int(f.size());
    if (n == 0)
        return 0;
    TestResults& r = Results();
    const double w = r.BodyWeight;
    const int s = GetStartFlightThreshold();
    const int e = GetEndFlightThreshold();

    int i = Clamp(r.AutoStartFlag, n);
    while (i < n - 1 && f[i] > s)
        ++i;
    if (i == 0)
        return 0;
    const int takeoff = i - 1; // the last sample above S
    int landing = i;
    while (landing < n - 1 && f[landing] < w)
        ++landing;
    while (landing > 0 && f[landing] >= e)
        --landing;
    if (landing == 0)
        return 0;
    r.FlightTime = (landing - takeoff) * r.SampleTime * 1000;
    r.PhaseTime = static_cast<int>((r.EndFlag - r.StartFlag) * r.SampleTime * 1000);
    r.FlightTimeRatio = Divide(r.FlightTime, r.PhaseTime);
    return HeightByFlight(landing - takeoff, r.SampleTime);
}

void CMAnalysis::ComputeResults() {
    const Curve& f = Samples();
    const int n = int(f.size());
    if (n == 0)
        return;
    TestResults& r = Results();
    const double m = Mass();
    const PhaseWindow window = IntegrateWindow(Clamp(r.StartFlag, n), Clamp(r.EndFlag, n), nullptr);
    r.TakeoffVelocity = window.hasStep && m != 0 ? window.lastNet / m : 0;
    const RecordCurves curves = IntegrateRecord(impulseScratch_, displacementScratch_);
    r.MaxVelocity = m == 0 ? 0 : window.maxNet / m;
    r.RelativeMaxForce = m == 0 ? 0 : window.peakForce / m;
    r.HeightByTakeoffVelocity = HeightByVelocity(r.TakeoffVelocity);
    r.HeightByFlightTime = ComputeFlightHeight();
    double peakPower = 0, meanPower = 0;
    SelectPower(window.maxPower, window.meanPower, peakPower, meanPower);
    r.TotalImpulse = curves.impulse;
    r.ImpulseCurve.swap(impulseScratch_);
    r.DisplacementCurve.swap(displacementScratch_);
    r.MaxDisplacement = curves.maxDisplacement;
    r.MaxCurveImpulse = curves.maxNet;
    r.LastSampleForce = static_cast<int>(f[n - 1]);
    r.FirstSampleForce = static_cast<int>(f[0]);
    r.MaxImpulse = window.maxNet;
    r.MaxForce = window.peakForce;
    r.MaxPower = peakPower;
    r.MeanPower = meanPower;
    r.RelativeMaxPower = Divide(peakPower, m);
    r.MeanForce = window.meanForce;
    r.StartingStrength = At(f, startingStrengthIndex_ + 30) - At(f, startingStrengthIndex_);
    r.TotalSampleCount = n;
    r.FinalForce = f[n - 1];
    r.FinalDisplacement = r.DisplacementCurve[n - 1];
}
