#include "analysis/SquatAnalysis.h"

#include "analysis/ContractionTimeError.h"
#include "analysis/CurveSearch.h"

using namespace CurveSearch;

SquatAnalysis::SquatAnalysis(CKyvFTestPerformance* performance) : Analysis(performance) {
    Analyse();
}

void SquatAnalysis::Analyse() {
    RunGuarded([this] {
        FindPhases();
        ComputeContractionTime();
        ComputeResults();
        FindForceExtremes();
    });
}

void SquatAnalysis::FindPhases() {
    const Curve& f = Samples();
    const int n = int(f.size());
    if (n == 0)
        return;
    TestResults& r = Results();
    const double w = r.BodyWeight;
    r.StartFlag = 0;
    int k = FirstAtMost(f, 0, GetStartFlightThreshold(), n - 1);
    while (k > 0 && f[k] < w)
        --k;
    r.EndFlag = k > 1 ? k : n - 1;

    // The push-off starts after the last sample below W + 5 N before the peak; when the force
    // never was that low the phase starts at the first sample.
    const int peak = FirstMaximum(f, 0, r.EndFlag);
    int start = peak - 1;
    while (start >= 0 && f[start] >= w + 5)
        --start;
    r.StartFlag = start < 0 ? 0 : start;
    if (r.EndFlag == n - 1)
        r.StartFlag = 0;
    r.AutoStartFlag = r.StartFlag;
    r.AutoEndFlag = r.EndFlag;
}

void SquatAnalysis::ComputeContractionTime() {
    const Curve& f = Samples();
    TestResults& r = Results();
    const int t = FirstBelow(f, 0, GetStartFlightThreshold(), -1);
    if (t < 0)
        throw ContractionTimeError();
    const int p = FirstMaximum(f, 0, t);
    const double level = 1.05 * r.BodyWeight;
    int c = p;
    while (c >= 0 && f[c] > level)
        --c;
    r.ContractionTime = (t - c) / (1 / r.SampleTime) * 1000;
    r.ContractionStart = c;
    r.TakeoffIndex = t;
    r.EndFlag = t;
    r.AutoEndFlag = t;
}

void SquatAnalysis::FindForceExtremes() {
    const Curve& f = Samples();
    const int n = int(f.size());
    if (n == 0)
        return;
    TestResults& r = Results();
    // Climb back from just before take-off to the last force peak, on whole newtons.
    int i = Clamp(r.EndFlag - 10, n);
    int v = static_cast<int>(f[i]);
    while (i > 0 && f[i - 1] > v) {
        --i;
        v = static_cast<int>(f[i]);
    }
    r.MaxForceIndex = i;
    const ForceAt minimum = MinimumBefore(f, i);
    r.MinForce = minimum.force;
    r.MinForceIndex = minimum.index;
}

double SquatAnalysis::ComputeFlightHeight() {
    const Curve& f = Samples();
    const int n = int(f.size());
    TestResults& r = Results();
    const double w = r.BodyWeight;
    const int s = GetStartFlightThreshold();
    const int e = GetEndFlightThreshold();

    int i = Clamp(r.AutoStartFlag, n);
    while (i < n - 1 && f[i] > s)
        ++i;
    // No take-off before the last sample: no flight.
    if (i == 0 || i >= n - 1)
        return 0;
    const int takeoff = i - 1;
    int landing = i;
    while (landing < n - 1 && f[landing] < w)
        ++landing;
    while (landing > 0 && f[landing] >= e)
        --landing;
    if (landing == 0)
        return 0;
    r.FlightTime = (landing - takeoff) * r.SampleTime * 1000;
    return HeightByFlight(landing - takeoff, r.SampleTime);
}

void SquatAnalysis::ComputeResults() {
    const Curve& f = Samples();
    const int n = int(f.size());
    if (n == 0)
        return;
    TestResults& r = Results();
    const double m = Mass();
    const PhaseWindow window = IntegrateWindow(Clamp(r.StartFlag, n), Clamp(r.EndFlag, n), nullptr);
    r.TakeoffVelocity = window.hasStep && m != 0 ? window.lastNet / m : 0;
    const RecordCurves curves = IntegrateRecord(impulseScratch_, displacementScratch_);
    r.HeightByTakeoffVelocity = HeightByVelocity(r.TakeoffVelocity);
    r.HeightByFlightTime = ComputeFlightHeight();
    r.MaxVelocity = m == 0 ? 0 : window.maxNet / m;
    r.RelativeMaxForce = m == 0 ? 0 : window.peakForce / m;
    double peakPower = 0, meanPower = 0;
    SelectPower(window.maxPower, window.meanPower, peakPower, meanPower);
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
    r.MeanForce = window.meanForce;
    const int start = Clamp(r.StartFlag, n);
    r.StartingStrength = At(f, start + 30) - At(f, start);
}
