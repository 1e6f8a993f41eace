#include "analysis/FatigueAnalysis.h"

#include "analysis/CurveSearch.h"
#include "analysis/ReboundSearch.h"
#include "analysis/SamplePairs.h"
#include "classlib/Units.h"
#include "data/CKyvFTestPerformance.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace CurveSearch;

FatigueAnalysis::FatigueAnalysis(CKyvFTestPerformance* performance,
                                 const FatigueCarryOver& carryOver)
    : ReboundAnalysis(performance), carryOver_(carryOver) {
    Analyse();
}

namespace {

// The last sample holding the largest force among from ... to: what a scan down from `to`
// keeps when an earlier sample replaces the running peak only if strictly larger (NaN samples
// never do).
inline int LastMaximum(const Curve& f, int from, int to) {
    from = Clamp(from, int(f.size()));
    to = Clamp(to, int(f.size()));
    if (to <= from || std::isnan(f[to]))
        return to;
    const float value = detail::RangeExtreme<false>(f.data(), from, to - 1, f[to]);
    return ReboundSearch::LastAtLeast(f, to, value);
}

// The fall of the flight before each contact.
using classlib::Gravity;

// Where the force reaches 0 around the take-off sample t (the first at or below S), in samples:
// the push-off's last edge, a straight line through the two samples before 0 is met, extended to
// 0. An edge that is no such line puts the take-off half a sample before t, its mean place.
double TakeoffInstant(const std::vector<float>& f, int t) {
    if (t < 1)
        return t;
    const double before = f[t - 1], at = f[t];
    if (at > 0 && before > at)
        return std::min(t + at / (before - at), t + 1.0); // still on the edge at t
    if (at <= 0 && t >= 2 && f[t - 2] > before) {
        const double instant = (t - 1) + before / (f[t - 2] - before);
        if (instant <= t)
            return instant;
    }
    return t - 0.5;
}

// The velocity at the previous jump's last sample, one sample before this performance's first,
// from the previous flight: it lands at -g T / 2. T runs from the take-off, on average half a
// sample before the previous take-off sample, to the touchdown, where this performance's first
// edge, a straight line through its first two samples, meets 0 (half a sample before the first
// sample when the edge is no such line); the last sample lies that far before the touchdown.
double LandingVelocity(const std::vector<float>& f, const FatigueCarryOver& previous, double dt) {
    double touchdown = -0.5; // samples, from the first one
    if (previous.FinalForce <= 0 && f.size() > 1 && f[1] > f[0]) {
        const double instant = -f[0] / (double(f[1]) - f[0]);
        if (instant >= -1)
            touchdown = instant;
    }
    const double sinceLast = (touchdown + 1) * dt;
    const double flight = previous.FlightTime * 0.001 + dt / 2 + sinceLast;
    return -Gravity * flight / 2 + Gravity * sinceLast;
}

using namespace SamplePairs;

// The pass over a hop's samples, two steps at a time: each step k integrates as
// a pass a step at a time does with its weight offset, to the last bit, and the largest net
// impulse and displacement are kept per lane as the pass goes; over the steps of the push-off it
// also sums the magnitudes of the power F[k] A[k] / m and keeps its largest value.
struct HopPass {
    const float* f;
    double* a;
    double* b;
    double halfStep;     // dt / 2
    double weightStep;   // W dt
    double step;         // dt / m
    double perMass;      // 1 / m
    double weightOffset; // the weight's impulse before step 1 that the net impulse leaves out
    double impulse;      // the force's impulse so far
    double displacement; // b of the step before
    Double2 forces;      // lane 1: F[k - 1], before step k
    Double2 index;       // lane 1: k - 1, before step k (exact in a double)
    Double2 maxNet = {0, 0};
    Double2 maxDisplacement = {0, 0};
    Double2 maxPower = {0, 0};
    double powerSum = 0;

    // Steps from ... to - 1; Power for the steps of the push-off. A pair's displacement is
    // added two pairs after its net impulses, and its power one pair after: each running sum
    // then waits on its own additions only, not on those of the impulse it is taken from, and
    // the processor works on three pairs at once; every sum still adds its steps one by one in
    // the samples' order. What the later stages take from the pairs before is kept in
    // registers.
    template <bool Power> void Steps(int from, int to) {
        const int pairs = (to - from) / 2;
        Double2 net1 = {0, 0}, net2 = {0, 0}; // the net impulses of the last two pairs
        Double2 force1 = {0, 0};              // the last pair's forces
        auto move = [&](Double2 net, int at) {
            const Double2 places = AddInTurn(displacement, net * step);
            Store(b + at, places);
            maxDisplacement = Larger(places, maxDisplacement);
        };
        auto push = [&](Double2 force, Double2 net) {
            const Double2 power = force * net * perMass;
            AddInTurn(powerSum, Magnitude(power));
            maxPower = Larger(power, maxPower);
        };
        int k = from;
        for (int i = 0; i < pairs; ++i, k += 2) {
            const Double2 force = Load(f + k);
            const Double2 trap = Trapezoids(forces, force, halfStep);
            index += 2;
            const Double2 net = AddInTurn(impulse, trap) - (weightOffset + index * weightStep);
            Store(a + k, net);
            maxNet = Larger(net, maxNet);
            if constexpr (Power)
                if (i >= 1)
                    push(force1, net1);
            if (i >= 2)
                move(net2, k - 4);
            net2 = net1;
            net1 = net;
            force1 = force;
        }
        if (pairs >= 2)
            move(net2, k - 4);
        if (pairs >= 1) {
            move(net1, k - 2);
            if constexpr (Power)
                push(force1, net1);
        }
        if (k < to) {
            const double force = f[k];
            const double trap = (forces[1] + force) * halfStep;
            forces = Both(force);
            index += 1;
            impulse += trap;
            const double net = impulse - (weightOffset + index[1] * weightStep);
            a[k] = net;
            displacement += net * step;
            b[k] = displacement;
            maxNet = Larger(Both(net), maxNet);
            maxDisplacement = Larger(Both(displacement), maxDisplacement);
            if constexpr (Power) {
                const double power = force * net * perMass;
                powerSum += std::abs(power);
                maxPower = Larger(Both(power), maxPower);
            }
        }
    }
};

} // namespace

bool FatigueAnalysis::HoldsJump() const {
    const Curve& f = Samples();
    const int pushOffEnd = ReboundSearch::LastAtLeast(f, int(f.size()) - 1, Results().BodyWeight);
    foundTakeoff_ = pushOffEnd >= 0 ? FirstBelow(f, pushOffEnd, GetStartFlightThreshold(), -1) : -1;
    return foundTakeoff_ >= 0;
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
    // sample when the performance never leaves the ground). The check for a jump has just found
    // it when the analysis runs its steps.
    if (foundTakeoff_ >= 0) {
        r.EndFlag = std::exchange(foundTakeoff_, -1);
    } else {
        const int k = std::max(ReboundSearch::LastAtLeast(f, n - 1, w), 0);
        r.EndFlag = FirstBelow(f, k, GetStartFlightThreshold(), n - 1);
    }

    // Back over the descent toward take-off, in which the force may still rise by less than 1 N
    // from sample to sample, to the end of the last rise.
    const int p = ReboundSearch::BackWhileRisingBelow(f, r.EndFlag, 1);
    pushOffPeakSample_ = p;
    const double pushOffForce = f[p];

    // The largest force before it, from sample 1; on ties the later sample stays.
    peakSample_ = LastMaximum(f, 1, p);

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
    return Samples().empty() ? 0 : FlightHeightFrom(FindTakeoffSample());
}

double FatigueAnalysis::FlightHeightFrom(int takeoff) {
    const int n = int(Samples().size());
    TestResults& r = Results();
    takeoffSample_ = takeoff;
    landingSample_ = n - 1; // the next performance begins with the landing
    r.FlightTime = (n - 1 - takeoffSample_) * r.SampleTime * 1000;
    return HeightByFlight(n - 1 - takeoffSample_, r.SampleTime);
}

void FatigueAnalysis::ComputeResults() {
    const Curve& f = Samples();
    const int n = int(f.size());
    TestResults& r = Results();
    if (n == 0 || !r.Analysed)
        return;
    const double w = r.BodyWeight;
    const double dt = r.SampleTime;
    const double m = Mass();
    const int s = Clamp(r.StartFlag, n);
    const int e = Clamp(r.EndFlag, n);

    double impulse = carryOver_.TotalImpulse;
    const int n0 = carryOver_.TotalSampleCount;
    ResultCurve& a = impulseScratch_;
    ResultCurve& b = displacementScratch_;
    a.resize(size_t(n));
    b.resize(size_t(n));

    // Sample 0 continues the previous jump. Its net impulse is taken against (n0 + k) W dt and
    // then moved so that the previous jump's last sample, one interval before sample 0, holds the
    // velocity at which its flight lands (-g t / 2): the weighing's error over the earlier jumps
    // would otherwise pile up in every later take-off velocity. A carry-over of zeros starts at
    // rest and needs no move.
    const double landing = n0 > 0 ? m * LandingVelocity(f, carryOver_, dt) -
                                        (carryOver_.TotalImpulse - (double(n0) - 1) * w * dt)
                                  : 0.0;
    impulse += (carryOver_.FinalForce + f[0]) / 2 * dt;
    a[0] = impulse - n0 * w * dt + landing;
    b[0] = Divide(a[0] * dt, m) + carryOver_.FinalDisplacement;
    // dt / m and 1 / m once: a division per sample would set the pace of the pass. A zero mass
    // has stopped the analysis at sample 0 already, so the pass takes 1 / m without a test.
    const double weightStep = w * dt;
    // The weight's impulse up to sample k, less the move: n0 W dt + k W dt - landing.
    const double carried = double(n0) * weightStep - landing;
    HopPass pass{f.data(), a.data(), b.data(), dt / 2, weightStep, dt / m,
                 1 / m,    carried,  impulse,  b[0],   Both(f[0]), Double2{-1, 0}};
    // The power is summed for s <= k <= e.
    const int powerFirst = std::min(std::max(s, 1), n);
    const int powerEnd = std::max(std::min(e + 1, n), powerFirst);
    pass.Steps<false>(1, powerFirst);
    pass.Steps<true>(powerFirst, powerEnd);
    pass.Steps<false>(powerEnd, n);
    // Every sample entered the impulse, which the carry-over starts finite.
    RequireFinite(std::isfinite(pass.impulse));
    impulse = pass.impulse;
    const double maxNet = Largest(pass.maxNet);
    const double maxDisplacement = Largest(pass.maxDisplacement);
    const double powerSum = pass.powerSum;
    const double maxPower = Largest(pass.maxPower);
    const double meanCurvePower = e > s ? powerSum / (e - s) : NotAvailable;

    // The velocity at the take-off: that of the take-off sample corrected by the fall (or the
    // last rise) between the take-off instant and that sample. (The largest net impulse lies in
    // the push-off, before the force falls to body weight, and overstates the take-off
    // velocity.)
    const int takeoff = FindTakeoffSample();
    r.TakeoffVelocity = a[takeoff] / m + Gravity * dt * (takeoff - TakeoffInstant(f, takeoff));
    r.HeightByTakeoffVelocity = HeightByVelocity(r.TakeoffVelocity);
    r.HeightByFlightTime = FlightHeightFrom(takeoff);
    r.MaxVelocity = m == 0 ? 0 : maxNet / m;

    const PushOffPeak peak = FindPushOff(s, e);

    double peakPower = 0, meanPower = 0;
    SelectPower(maxPower, meanCurvePower, peakPower, meanPower);
    r.ImpulseCurve.swap(impulseScratch_);
    r.DisplacementCurve.swap(displacementScratch_);
    // A series keeps hundreds of analyses, each computed again by its view: the old curves go
    // now rather than double every analysis until the next computation.
    impulseScratch_ = ResultCurve();
    displacementScratch_ = ResultCurve();
    r.MaxDisplacement = maxDisplacement;
    r.MaxCurveImpulse = maxNet;
    r.LastSampleForce = WholeNewtons(f[n - 1]);
    r.FirstSampleForce = WholeNewtons(f[0]);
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

FatigueCarryOver FatigueAnalysis::CarryOverAfter(const Analysis& previous) {
    const TestResults& r = previous.Results();
    if (r.TotalSampleCount > 0)
        return FatigueCarryOver::From(r);
    const auto* hop = dynamic_cast<const FatigueAnalysis*>(&previous);
    FatigueCarryOver next = hop ? hop->carryOver_ : FatigueCarryOver{};
    const CKyvFTestPerformance* performance = previous.Performance();
    if (!performance || r.SampleTime <= 0)
        return next;
    const Curve& f = performance->Data();
    const int n = int(f.size());
    const double dt = r.SampleTime;
    // The impulse of the finite samples (the carried total is kept for the record only: each
    // contact starts from its landing velocity).
    double impulse = 0;
    double last = next.FinalForce;
    for (float force : f) {
        const double value = std::isfinite(force) ? double(force) : 0.0;
        impulse += (last + value) / 2 * dt;
        last = value;
    }
    const int pushOffEnd =
        r.BodyWeight > 0 ? ReboundSearch::LastAtLeast(f, n - 1, r.BodyWeight) : -1;
    const int takeoff =
        pushOffEnd >= 0 ? FirstBelow(f, pushOffEnd, previous.GetStartFlightThreshold(), -1) : -1;
    next.TotalImpulse += impulse;
    next.TotalSampleCount += n;
    next.FinalForce = last;
    next.FlightTime =
        takeoff >= 0 ? (n - 1 - takeoff) * dt * 1000 : next.FlightTime + n * dt * 1000;
    return next;
}

void FatigueAnalysis::ComputeContactTime() {
    if (Samples().empty())
        return;
    // The contact by the start-flight threshold: the performance begins with the landing.
    Results().PhaseTime = static_cast<int>(MeasureContact(GetStartFlightThreshold()));
}
