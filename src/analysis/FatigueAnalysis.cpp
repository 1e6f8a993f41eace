#include "analysis/FatigueAnalysis.h"

#include "analysis/CurveSearch.h"

#include <algorithm>
#include <cmath>

using namespace CurveSearch;

FatigueAnalysis::FatigueAnalysis(CKyvFTestPerformance* performance,
                                 const FatigueCarryOver& carryOver)
    : ReboundAnalysis(performance), carryOver_(carryOver) {
    Analyse();
}

void FatigueAnalysis::FindPhases() {
    const Curve& f = Samples();
    const int n = int(f.size());
    if (n == 0)
        return;
    TestResults& r = Results();
    const double w = r.BodyWeight;
    r.StartFlag = 0;
    r.EndFlag = n - 1;

    // Take-off: after the last sample at or above body weight, the first one below S (the last
    // sample when the performance never leaves the ground).
    int k = n - 1;
    while (k > 0 && f[k] < w)
        --k;
    r.EndFlag = FirstBelow(f, k, GetStartFlightThreshold(), n - 1);

    // Back over the descent toward take-off, in which the force may still rise by less than 1 N
    // from sample to sample, to the end of the last rise.
    int p = r.EndFlag;
    while (p > 0 && f[p - 1] + 1 > f[p])
        --p;
    pushOffPeakSample_ = p;
    const double pushOffForce = f[p];

    // The largest force before it; on ties the later sample stays.
    peakSample_ = p;
    float peakForce = f[p];
    for (int j = p - 1; j >= 1; --j) {
        if (f[j] > peakForce) {
            peakForce = f[j];
            peakSample_ = j;
        }
    }

    // The analysed phase starts where the force has come down to the push-off peak's level.
    r.StartFlag = FirstAtMost(f, peakSample_, pushOffForce, p);
    r.AutoStartFlag = r.StartFlag;
    r.AutoEndFlag = r.EndFlag;
}

int FatigueAnalysis::FindTakeoffSample() const {
    const Curve& f = Samples();
    const int n = int(f.size());
    return FirstAtMost(f, std::max(Results().AutoEndFlag, 0), GetStartFlightThreshold(), n - 1);
}

double FatigueAnalysis::ComputeFlightHeight() {
    const int n = int(Samples().size());
    if (n == 0)
        return 0;
    TestResults& r = Results();
    takeoffSample_ = FindTakeoffSample();
    landingSample_ = n - 1; // the next performance begins with the landing
    r.FlightTime = (n - 1 - takeoffSample_) * r.SampleTime * 1000;
    return HeightByFlight(n - 1 - takeoffSample_, r.SampleTime);
}

void FatigueAnalysis::ComputeResults() {
    const Curve& f = Samples();
    const int n = int(f.size());
    if (n == 0)
        return;
    TestResults& r = Results();
    const double w = r.BodyWeight;
    const double dt = r.SampleTime;
    const double m = Mass();
    const int s = Clamp(r.StartFlag, n);
    const int e = Clamp(r.EndFlag, n);

    double impulse = carryOver_.TotalImpulse;
    const int n0 = carryOver_.TotalSampleCount;
    std::vector<double>& a = impulseScratch_;
    std::vector<double>& b = displacementScratch_;
    a.resize(n);
    b.resize(n);

    // Sample 0 continues the previous jump.
    impulse += (carryOver_.FinalForce + f[0]) / 2 * dt;
    a[0] = impulse - n0 * w * dt;
    b[0] = Divide(a[0] * dt, m) + carryOver_.FinalDisplacement;
    // The running values stay in registers. A zero mass has stopped the analysis at sample 0
    // already, so the loop divides by m without a test. The power is summed for s <= k <= e.
    double maxNet = 0, maxDisplacement = 0, powerSum = 0, maxPower = 0;
    double displacement = b[0];
    double* pa = a.data();
    double* pb = b.data();
    auto record = [&](int k) {
        impulse += (double(f[k - 1]) + double(f[k])) / 2 * dt;
        const double net = impulse - (double(n0) + k) * w * dt;
        pa[k] = net;
        maxNet = std::max(maxNet, net);
        displacement += net * dt / m;
        pb[k] = displacement;
        maxDisplacement = std::max(maxDisplacement, displacement);
        return net;
    };
    const int powerFirst = std::max(s, 1);
    int k = 1;
    for (; k < powerFirst && k < n; ++k)
        record(k);
    for (; k <= e && k < n; ++k) {
        const double power = f[k] * record(k) / m;
        powerSum += std::abs(power);
        maxPower = std::max(maxPower, power);
    }
    for (; k < n; ++k)
        record(k);
    const double meanCurvePower = Divide(powerSum, e - s);

    // The velocity at the take-off sample. (The largest net impulse lies in the push-off, before
    // the force falls to body weight, and overstates the take-off velocity.)
    const int takeoff = FindTakeoffSample();
    r.TakeoffVelocity = m == 0 ? 0 : a[takeoff] / m;
    r.HeightByTakeoffVelocity = HeightByVelocity(r.TakeoffVelocity);
    r.HeightByFlightTime = ComputeFlightHeight();
    r.MaxVelocity = m == 0 ? 0 : maxNet / m;

    const PushOffPeak peak = FindPushOff(s, e);

    double peakPower = 0, meanPower = 0;
    SelectPower(maxPower, meanCurvePower, peakPower, meanPower);
    r.ImpulseCurve.swap(impulseScratch_);
    r.DisplacementCurve.swap(displacementScratch_);
    r.MaxDisplacement = maxDisplacement;
    r.MaxCurveImpulse = maxNet;
    r.LastSampleForce = static_cast<int>(f[n - 1]);
    r.FirstSampleForce = static_cast<int>(f[0]);
    r.MaxImpulse = maxNet;
    r.MaxForce = peak.force;
    r.MaxPower = peakPower;
    r.MeanPower = meanPower;
    r.RelativeMaxPower = Divide(peakPower, m);
    r.MeanForce = 0;
    r.TotalImpulse = impulse;
    r.StartingStrength = StartingStrength(peak);
    r.TotalSampleCount = n0 + n;
    r.FinalForce = f[n - 1];
    r.FinalDisplacement = r.DisplacementCurve[n - 1];
}

void FatigueAnalysis::ComputeContactTime() {
    if (Samples().empty())
        return;
    // The contact by the start-flight threshold: the performance begins with the landing.
    Results().PhaseTime = static_cast<int>(MeasureContact(GetStartFlightThreshold()));
}
