#include "analysis/DropAnalysis.h"

#include "analysis/CurveSearch.h"
#include "analysis/SamplePairs.h"
#include "classlib/Units.h"
#include "data/CKyvFTest.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace CurveSearch;

namespace {

// The falls before the landing are analysed from this many samples ahead of it.
constexpr int FallSamples = 200;
// The rebound's take-off is searched from this many samples after the landing.
constexpr int ReboundSearchDelay = 210;

using namespace SamplePairs;

// Fills b[first ... end - 1] with `value` and tells whether the samples f[first ... end - 1] are
// all numbers, eight samples at a time as a caller asks (so that the fill can run beside a loop
// that waits on its own sums) and the rest at Finish. A sample less itself is +0 for a number
// and NaN otherwise, whose bits the lanes gather by or: two instructions per four samples
// besides the stores.
struct FillWhereFinite {
    double* b;
    const float* f;
    int k;
    int end;
    double value;
    CurveSearch::detail::Mask4 noNumber = {0, 0, 0, 0};

    bool More() const { return k + 8 <= end; }

    void Eight() {
        using namespace CurveSearch::detail;
        const Float4 x = Load4(f + k), y = Load4(f + k + 4);
        noNumber |= reinterpret_cast<Mask4>(x - x) | reinterpret_cast<Mask4>(y - y);
        const Double2 values = Both(value);
        Store(b + k, values);
        Store(b + k + 2, values);
        Store(b + k + 4, values);
        Store(b + k + 6, values);
        k += 8;
    }

    bool Finish() {
        while (More())
            Eight();
        bool finite = !CurveSearch::detail::AnyLane(noNumber);
        for (; k < end; ++k) {
            b[k] = value;
            finite = std::isfinite(f[k]) && finite;
        }
        return finite;
    }
};

// The pass over the analysed window, two steps at a time: step i (the window's sample i)
// integrates the net impulse from 0 at the window's first sample, writes it to w[i], keeps its
// largest value and that of the power F A / m per lane, and sums the power's magnitudes and the
// forces; over the ground contact (Contact) it sums the net impulses, over the take-off's steps
// (Takeoff) their trapezoids. Every value is that of a step at a time, to the last bit.
struct WindowPass {
    const float* f; // the window's samples
    double* w;      // the window's net impulses
    // dt / 2: (F[k - 1] + F[k]) / 2 * dt is (F[k - 1] + F[k]) * (dt / 2), halving being exact.
    double halfStep;
    double weightStep; // W dt
    double perMass;    // 1 / m (0 without a mass)
    double impulse = 0;
    double powerSum = 0;
    double forceSum = 0;
    double contactSum = 0;
    double takeoffImpulse = 0;
    Double2 forces = Both(f[0]); // lane 1: F of the step before
    Double2 index = {-1, 0};     // lane 1: the step before's number (exact in a double)
    Double2 maxNet = {0, 0};
    Double2 maxPower = {0, 0};

    template <bool Contact, bool Takeoff> void Steps(int from, int to) {
        int i = from;
        for (; i + 2 <= to; i += 2) {
            const Double2 force = Load(f + i);
            const Double2 trap = Trapezoids(forces, force, halfStep);
            index += 2;
            const Double2 net = AddInTurn(impulse, trap) - index * weightStep;
            Store(w + i, net);
            const Double2 power = force * net * perMass;
            AddInTurn(powerSum, Magnitude(power));
            AddInTurn(forceSum, force);
            maxPower = Larger(power, maxPower);
            maxNet = Larger(net, maxNet);
            if constexpr (Contact)
                AddInTurn(contactSum, net);
            if constexpr (Takeoff)
                AddInTurn(takeoffImpulse, trap);
        }
        if (i < to) {
            const double force = f[i];
            const double trap = (forces[1] + force) * halfStep;
            forces = Both(force);
            index += 1;
            impulse += trap;
            const double net = impulse - index[1] * weightStep;
            w[i] = net;
            const double power = force * net * perMass;
            powerSum += std::abs(power);
            forceSum += force;
            maxPower = Larger(Both(power), maxPower);
            maxNet = Larger(Both(net), maxNet);
            if constexpr (Contact)
                contactSum += net;
            if constexpr (Takeoff)
                takeoffImpulse += trap;
        }
    }
};

} // namespace

DropAnalysis::DropAnalysis(CKyvFTestPerformance* performance) : ReboundAnalysis(performance) {
    const int dropHeight = static_cast<const CKyvFTest&>(*performance->Test()).DropHeight();
    Results().DropHeight = dropHeight;
    touchdownSpeed_ = dropHeight > 0 ? std::sqrt(2 * classlib::Gravity * dropHeight * 0.001) : 0.0;
    Analyse();
    foundLanding_ = foundContact_ = -1; // what the steps have not taken goes with them
}

bool DropAnalysis::HoldsJump() const {
    const Curve& f = Samples();
    const int n = int(f.size());
    const double w = Results().BodyWeight;
    const int endFlight = GetEndFlightThreshold();
    // The same landing and rebound searches as FindPhases. When E is no higher than W the
    // first sample at or above E comes first: the search for W goes on from there, and the
    // contact's measure takes it.
    int contact = -1, c = -1;
    if (endFlight <= w) {
        contact = FirstAtLeast(f, 0, endFlight, -1);
        c = contact < 0 ? -1 : FirstAtLeast(f, contact, w, -1);
    } else {
        c = FirstAtLeast(f, 0, w, -1);
    }
    if (c < 0)
        return false; // nobody ever stood on the plate
    while (c > 0 && f[c] > endFlight)
        --c;
    if (c < 1)
        return false; // on the plate from the start: no fall
    const int rebound = FirstBelow(f, c + ReboundSearchDelay, GetStartFlightThreshold(), n);
    if (rebound == n)
        return false;
    foundLanding_ = c;
    foundRebound_ = rebound;
    foundContact_ = contact;
    return true;
}

void DropAnalysis::FindPhases() {
    const Curve& f = Samples();
    const int n = int(f.size());
    if (n == 0)
        return;
    TestResults& r = Results();
    const double w = r.BodyWeight;
    const int startFlight = GetStartFlightThreshold();
    const int endFlight = GetEndFlightThreshold();

    // Landing: back from the first sample at body weight to the last one at or below E. The
    // check for a jump has just found it, and the rebound's first sample in the air, when the
    // analysis runs its steps.
    const bool found = foundLanding_ >= 0;
    int c = std::exchange(foundLanding_, -1);
    if (!found) {
        c = FirstAtLeast(f, 0, w, n - 1);
        while (c > 0 && f[c] > endFlight)
            --c;
        if (c < 1)
            c = n - 1;
    }
    // The fall ends at the last sample below S up to there: on a soft touchdown the force
    // passes S a sample or more before it passes E.
    int fallEnd = c;
    while (fallEnd > 0 && !(f[fallEnd] < startFlight))
        --fallEnd;
    fallEndSample_ = fallEnd;
    // A landing within the first 200 samples is analysed from the first sample.
    r.StartFlag = std::max(c - FallSamples, 0);

    // The rebound's take-off: back from the first sample in the air after the contact to the last
    // one at or above body weight, then on to the first sample below S.
    const int p = found ? foundRebound_ : FirstBelow(f, c + ReboundSearchDelay, startFlight, n);
    int q = std::min(p, n - 1);
    while (q > 0 && f[q] < w)
        --q;
    const int t = FirstBelow(f, q, startFlight, n - 1);
    r.TakeoffIndex = t;
    r.EndFlag = t;
    r.AutoStartFlag = r.StartFlag;
    r.AutoEndFlag = r.EndFlag;
}

double DropAnalysis::ComputeFlightHeight() {
    const Curve& f = Samples();
    const int n = int(f.size());
    if (n == 0)
        return 0;
    TestResults& r = Results();
    const double w = r.BodyWeight;
    const int endFlight = GetEndFlightThreshold();
    takeoffSample_ = FirstAtMost(f, r.AutoEndFlag, GetStartFlightThreshold(), n - 1);
    // The first sample above body weight after it, the last one when there is none (on the
    // finite samples ComputeResults has checked).
    int k = detail::FirstAgainst<false>(f, takeoffSample_, w, n - 1,
                                        [](auto v, auto l) { return v > l; });
    // No sample above body weight after the take-off: the recording stops in the air.
    r.EndsInFlight = k >= n - 1 && !(f[n - 1] > w);
    if (k >= n - 1) {
        landingSample_ = n - 1;
    } else {
        while (k > 0 && f[k] > endFlight)
            --k;
        landingSample_ = k;
    }
    r.FlightTime = (landingSample_ - takeoffSample_) * r.SampleTime * 1000;
    return HeightByFlight(landingSample_ - takeoffSample_, r.SampleTime);
}

void DropAnalysis::ComputeResults() {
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
    const int endFlight = GetEndFlightThreshold();

    // One pass over the window integrates the net impulse from 0 at s, i = 1 while i < e - s
    // with sample k = s + i, keeps its largest net impulse and power, sums the powers and forces,
    // and sums the net impulses over the ground contact (from the contact's first sample u, up to e
    // - 1) for the mean the curve is shifted by. A window that holds no contact sample (it ends
    // where the contact begins, or before) has no mean to shift by: the curve stays unshifted and
    // its largest value is not available.
    const int u = FirstAtLeast(f, s, endFlight, n);
    const int size = std::max(1, e - s);
    ResultCurve& window = impulseScratch_;
    window.resize(size_t(size));
    double* pw = window.data();
    pw[0] = 0;
    // Multiplications by constants computed once.
    WindowPass pass{f.data() + s, pw, dt / 2, w * dt, m == 0 ? 0 : 1 / m};
    // The take-off velocity takes the impulse of the steps c + 1 ... t, c the fall's end and t
    // the take-off sample. When they lie in the window (up to its end, the take-off as found),
    // the same trapezoids are summed in this pass, the step at t after it.
    const int c = fallEndSample_;
    const int t = Clamp(r.TakeoffIndex, n);
    const bool takeoffInWindow = s <= c && c < t && t == e;
    const int contactFirst = std::clamp(u - s, 1, size); // the first step summed for the shift
    const int takeoffFirst = takeoffInWindow ? std::clamp(c + 1 - s, 1, size) : size;
    const int split = std::min(contactFirst, takeoffFirst),
              rest = std::max(contactFirst, takeoffFirst);
    pass.Steps<false, false>(1, split);
    if (contactFirst <= takeoffFirst)
        pass.Steps<true, false>(split, rest);
    else
        pass.Steps<false, true>(split, rest);
    pass.Steps<true, true>(rest, size);
    const double lastNet = size > 1 ? pw[size - 1] : 0;
    const double takeoffImpulse = pass.takeoffImpulse;
    const int i = size;
    const bool hasStep = e - s > 1;
    const double meanCurvePower = pass.powerSum / i;
    const double meanForce = pass.forceSum / i;
    const double maxPower = Largest(pass.maxPower);
    const bool contact = u < e && hasStep;
    const double shift = contact ? pass.contactSum / (e - u) : 0;
    // The largest values of the curves, kept as their passes go, count when the results are
    // kept: then they are finite.
    const double maxNet = contact ? Largest(pass.maxNet) - shift : NotAvailable;

    // Displacement: the box height before s, integrated over the window, constant after it.
    ResultCurve& b = displacementScratch_;
    b.resize(n);
    const double boxHeight = r.DropHeight * 0.001;
    const double step = m == 0 ? 0 : dt / m; // computed once, not a division per sample
    double displacement = boxHeight;
    double* pb = b.data();
    double* shifted = pw - s; // shifted[k] is the window value of sample k
    pb[0] = boxHeight;
    const int windowFirst = std::clamp(s, 1, n);
    const int windowEnd = std::clamp(e, windowFirst, n);
    // The window's values are shifted where the displacement reads them, the others (its first,
    // when s is 0, and any after the last sample) apart.
    for (int j = 0; j < windowFirst - s; ++j)
        pw[j] -= shift;
    for (int j = windowEnd - s; j < size; ++j)
        pw[j] -= shift;
    // The window's impulse took in the samples s ... e - 1; the others are checked where the
    // curve is filled before and after the window, before any value of them is used. The box
    // height before the window is filled beside the displacement's pass, which waits on each of
    // its additions.
    FillWhereFinite before{pb, f.data(), 1, windowFirst, boxHeight};
    int k = windowFirst;
    // Two samples at a time, each value that of a sample at a time to the last bit.
    Double2 largestNet = {0, 0}, largestPlace = {0, 0};
    for (; k + 2 <= windowEnd; k += 2) {
        if (before.More())
            before.Eight();
        const Double2 net = Load(shifted + k) - shift;
        Store(shifted + k, net);
        const Double2 move = net * step;
        const double moved = displacement + move[0];
        displacement = moved + move[1];
        const Double2 places = {moved, displacement};
        Store(pb + k, places);
        largestNet = Larger(net, largestNet);
        largestPlace = Larger(places, largestPlace);
    }
    if (k < windowEnd) {
        const double net = shifted[k] -= shift;
        displacement += net * step;
        pb[k] = displacement;
        largestNet = Larger(Both(net), largestNet);
        largestPlace = Larger(Both(displacement), largestPlace);
        ++k;
    }
    const bool beforeFinite = before.Finish();
    const bool afterFinite = FillWhereFinite{pb, f.data(), k, n, displacement}.Finish();
    const bool finite = std::isfinite(f[0]) && beforeFinite && afterFinite;
    RequireFinite(hasStep && windowEnd == e ? finite && std::isfinite(lastNet)
                                            : SamplesFinite(0, n));
    const double maxDisplacement = Largest(largestPlace);
    const double maxWindowNet = Largest(largestNet);

    // Take-off velocity: the touchdown velocity of the fall applies where the fall ends, then
    // the contact's net impulse from there up to the take-off sample, where the flight begins.
    double impulse = takeoffImpulse;
    if (takeoffInWindow)
        impulse += (double(f[t - 1]) + double(f[t])) / 2 * dt;
    else
        for (int j = c + 1; j <= t; ++j)
            impulse += (double(f[j - 1]) + double(f[j])) / 2 * dt;
    const double net = impulse - (t - c) * w * dt;
    r.TakeoffVelocity = (m == 0 || t <= c) ? 0 : net / m - touchdownSpeed_;
    r.HeightByTakeoffVelocity = HeightByVelocity(r.TakeoffVelocity);
    r.HeightByFlightTime = ComputeFlightHeight();
    r.MaxVelocity = m == 0 ? 0 : maxNet / m;

    const PushOffPeak peak = FindPushOff(s, e);
    // Without a step in the window nothing of the contact was measured.
    const double pushOffForce = hasStep ? peak.force : NotAvailable;
    if (!hasStep)
        r.RelativeMaxForce = NotAvailable;

    double peakPower = 0, meanPower = 0;
    SelectPower(hasStep ? maxPower : NotAvailable, hasStep ? meanCurvePower : NotAvailable,
                peakPower, meanPower);
    r.ImpulseCurve.swap(impulseScratch_);
    r.DisplacementCurve.swap(displacementScratch_);
    r.MaxDisplacement = maxDisplacement;
    r.MaxCurveImpulse = maxWindowNet;
    r.LastSampleForce = WholeNewtons(f[n - 1]);
    r.FirstSampleForce = WholeNewtons(f[0]);
    r.MaxImpulse = maxNet;
    r.MaxForce = pushOffForce;
    r.MaxPower = peakPower;
    r.MeanPower = meanPower;
    r.MeanForce = hasStep ? meanForce : NotAvailable;
    r.StartingStrength = StartingStrength(peak);
}

void DropAnalysis::ComputeContactTime() {
    if (Samples().empty())
        return;
    MeasureContact(GetEndFlightThreshold(), std::exchange(foundContact_, -1));
}
