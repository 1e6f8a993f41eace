#include "analysis/StandingJumpAnalysis.h"

#include "analysis/ContractionTimeError.h"
#include "analysis/CurveSearch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

using namespace CurveSearch;

namespace {

// The starting strength is the force rise over this many samples from its base sample.
constexpr int StartingStrengthSamples = 30;

} // namespace

StandingJumpAnalysis::StandingJumpAnalysis(CKyvFTestPerformance* performance, Rules rules)
    : Analysis(performance), rules_(rules) {}

void StandingJumpAnalysis::Analyse() {
    analysing_ = true;
    foundTakeoff_ = phaseEnd_ = phasePeak_ = phaseContractionMinimum_ = -1;
    foundAtMost_ = Unsearched;
    // Steps run later search afresh, also after an exception that leaves this.
    struct Done {
        bool& analysing;
        ~Done() { analysing = false; }
    } done{analysing_};
    RunGuarded([this] {
        FindPhases();
        ComputeContractionTime();
        ComputeResults();
        FindForceExtremes();
    });
}

bool StandingJumpAnalysis::HoldsJump() const {
    const Curve& f = Samples();
    const int n = int(f.size());
    // The first sample below S lies at or after the first one at or below it, which the phases
    // and the flight search for as well.
    const int atMost = FirstAtMost(f, 0, GetStartFlightThreshold(), n);
    const int air = atMost < n && f[atMost] < GetStartFlightThreshold()
                        ? atMost
                        : FirstBelow(f, atMost, GetStartFlightThreshold(), n);
    if (analysing_) {
        foundTakeoff_ = air < n ? air : -1;
        foundAtMost_ = atMost < n ? atMost : -1;
    }
    return air == n || FirstAtLeast(f, 0, Results().BodyWeight, n) < air;
}

int StandingJumpAnalysis::FirstAtMostStart(int from, int none) const {
    // Within Analyse no sample before the one the check for a jump found lies at or below S.
    if (analysing_ && foundAtMost_ != Unsearched &&
        (foundAtMost_ < 0 || std::max(from, 0) <= foundAtMost_))
        return foundAtMost_ < 0 ? none : foundAtMost_;
    return FirstAtMost(Samples(), from, GetStartFlightThreshold(), none);
}

int StandingJumpAnalysis::PushOffEnd(int takeoff) const {
    const Curve& f = Samples();
    const double w = Results().BodyWeight;
    int k = takeoff;
    while (k > 0 && f[k] < w)
        --k;
    return k > 1 ? k : int(f.size()) - 1;
}

void StandingJumpAnalysis::KeepAutomaticFlags() {
    TestResults& r = Results();
    if (r.EndFlag == int(Samples().size()) - 1)
        r.StartFlag = 0;
    r.AutoStartFlag = r.StartFlag;
    r.AutoEndFlag = r.EndFlag;
}

void StandingJumpAnalysis::ComputeContractionTime() {
    const Curve& f = Samples();
    TestResults& r = Results();
    if (!r.Analysed)
        return;
    const bool found = analysing_ && foundTakeoff_ >= 0;
    const int takeoff = found ? foundTakeoff_ : FirstBelow(f, 0, GetStartFlightThreshold(), -1);
    if (takeoff < 0)
        throw ContractionTimeError();
    // The peak up to the take-off: that of the phases, unless a later sample up to the take-off
    // is higher (the first sample holding the largest force either way).
    int peak = -1;
    if (found && phasePeak_ >= 0 && phaseEnd_ <= takeoff) {
        peak = phasePeak_;
        if (phaseEnd_ < takeoff) {
            const int later = FirstMaximum(f, phaseEnd_ + 1, takeoff);
            if (f[later] > f[peak] || std::isnan(f[later]))
                peak = -1;
        }
    }
    const int start = FindContractionStart(peak >= 0 ? peak : FirstMaximum(f, 0, takeoff));
    r.ContractionTime = (takeoff - start) / (1 / r.SampleTime) * 1000;
    r.ContractionStart = start;
    r.TakeoffIndex = takeoff;
    // The analysed phase now ends at the first sample in the air; StartFlag keeps the onset.
    r.EndFlag = takeoff;
    r.AutoEndFlag = takeoff;
}

double StandingJumpAnalysis::ComputeFlightHeight() {
    const Curve& f = Samples();
    const int n = int(f.size());
    if (n == 0)
        return 0;
    TestResults& r = Results();
    const double w = r.BodyWeight;
    const int endFlight = GetEndFlightThreshold();
    r.EndsInFlight = false;

    // The first sample at or below S from the start flag on (the last one when there is none),
    // then the first at or above body weight (as the walks sample by sample find them on the
    // finite samples that ComputeResults has checked).
    const int i = FirstAtMostStart(Clamp(r.AutoStartFlag, n), n - 1);
    if (i == 0 || (rules_.flightNeedsLaterSample && i >= n - 1))
        return 0;
    const int takeoff = i - 1; // the last sample above S
    int landing = FirstAtLeast(f, i, w, n - 1);
    while (landing > 0 && f[landing] >= endFlight)
        --landing;
    if (landing == 0)
        return 0;
    // Still below the end-flight threshold at the last sample: the recording stops in the air.
    r.EndsInFlight = landing == n - 1;
    r.FlightTime = (landing - takeoff) * r.SampleTime * 1000;
    if (rules_.storesPhaseTime) {
        r.PhaseTime = static_cast<int>((r.EndFlag - r.StartFlag) * r.SampleTime * 1000);
        // Flags on one sample, or less than a millisecond apart: no ratio to give.
        r.FlightTimeRatio = r.PhaseTime > 0 ? r.FlightTime / r.PhaseTime : NotAvailable;
    }
    return HeightByFlight(landing - takeoff, r.SampleTime);
}

void StandingJumpAnalysis::ComputeResults() {
    const Curve& f = Samples();
    const int n = int(f.size());
    TestResults& r = Results();
    if (n == 0 || !r.Analysed)
        return;
    const double m = Mass();
    PhaseWindow window;
    const RecordCurves curves = IntegrateRecord(Clamp(r.StartFlag, n), Clamp(r.EndFlag, n),
                                                impulseScratch_, displacementScratch_, window);
    RequireFinite(curves.finite);
    // A window without a step (flags on one sample, or the end before the start) holds no
    // push-off: what is measured over it is not available.
    if (!window.hasStep)
        window.lastNet = window.maxNet = window.peakForce = window.maxPower = window.meanPower =
            window.meanForce = NotAvailable;
    r.TakeoffVelocity = m != 0 ? window.lastNet / m : 0;
    r.MaxVelocity = m == 0 ? 0 : window.maxNet / m;
    r.RelativeMaxForce = m == 0 ? 0 : window.peakForce / m;
    r.HeightByTakeoffVelocity = HeightByVelocity(r.TakeoffVelocity);
    r.HeightByFlightTime = ComputeFlightHeight();
    double peakPower = 0, meanPower = 0;
    SelectPower(window.maxPower, window.meanPower, peakPower, meanPower);
    if (rules_.carriesSeries)
        r.TotalImpulse = curves.impulse;
    r.ImpulseCurve.swap(impulseScratch_);
    r.DisplacementCurve.swap(displacementScratch_);
    r.MaxDisplacement = curves.maxDisplacement;
    r.MaxCurveImpulse = curves.maxNet;
    r.LastSampleForce = WholeNewtons(f[n - 1]);
    r.FirstSampleForce = WholeNewtons(f[0]);
    r.MaxImpulse = window.maxNet;
    r.MaxForce = window.peakForce;
    r.MaxPower = peakPower;
    r.MeanPower = meanPower;
    if (rules_.carriesSeries)
        r.RelativeMaxPower = Divide(peakPower, m);
    r.MeanForce = window.meanForce;
    const int base = StartingStrengthBase();
    r.StartingStrength = At(f, base + StartingStrengthSamples) - At(f, base);
    if (rules_.carriesSeries) {
        r.TotalSampleCount = n;
        r.FinalForce = f[n - 1];
        r.FinalDisplacement = r.DisplacementCurve[n - 1];
    }
}

namespace {

// A rate in N/s of a rise from fromN to toN (whole newtons, at most 2^40 apart) taking t ms;
// 0 without time, and a rate beyond the range of an int is its largest value.
int RiseRate(std::int64_t fromN, std::int64_t toN, int t) {
    if (t == 0)
        return 0;
    return static_cast<int>(
        std::min<std::int64_t>((toN - fromN) * 1000 / t, std::numeric_limits<int>::max()));
}

// The level at a percent of the span from a to b (integer arithmetic), in 64 bits and held
// within 2^40 N either way, where every percent an int holds leads.
std::int64_t Level(int a, int b, int percent) {
    constexpr std::int64_t Far = std::int64_t(1) << 40;
    return std::clamp((std::int64_t(b) - a) * percent / 100 + a, -Far, Far);
}

// Whether the force span of the percents has two whole-newton ends (a window without a step
// has no peak).
bool HasForceSpan(const TestResults& r) {
    return std::abs(r.MinForce) < 1e9 && std::abs(r.MaxForce) < 1e9;
}

} // namespace

int StandingJumpAnalysis::GetTimeBetweenForces(int fromN, int toN) {
    return TimeBetweenLevels(static_cast<float>(fromN), static_cast<float>(toN));
}

int StandingJumpAnalysis::TimeBetweenLevels(float from, float to) const {
    const std::vector<float>& f = Samples();
    const int last = std::min(Results().MaxForceIndex, int(f.size()));
    // The levels compared in floats, as F > fromN does; counted without a branch, so that the
    // loop runs on four samples at a time.
    int count = 0;
    for (int k = std::max(Results().MinForceIndex, 0); k < last; ++k)
        count += int(f[k] > from) & int(f[k] < to);
    // In a double: a count times 1000 may leave an int, the time in milliseconds does not.
    return static_cast<int>(double(count) * 1000 * Results().SampleTime);
}

int StandingJumpAnalysis::GetRateOfForce(int fromN, int toN) {
    return RiseRate(fromN, toN, StandingJumpAnalysis::GetTimeBetweenForces(fromN, toN));
}

int StandingJumpAnalysis::GetTimeBetweenPercents(int fromPercent, int toPercent) {
    if (!HasForceSpan(Results()))
        return 0;
    const int a = static_cast<int>(Results().MinForce);
    const int b = static_cast<int>(Results().MaxForce);
    return TimeBetweenLevels(static_cast<float>(Level(a, b, fromPercent)),
                             static_cast<float>(Level(a, b, toPercent)));
}

int StandingJumpAnalysis::GetRateBetweenPercents(int fromPercent, int toPercent) {
    if (!HasForceSpan(Results()))
        return 0;
    const int a = static_cast<int>(Results().MinForce);
    const int b = static_cast<int>(Results().MaxForce);
    const std::int64_t fromN = Level(a, b, fromPercent);
    const std::int64_t toN = Level(a, b, toPercent);
    return RiseRate(fromN, toN,
                    TimeBetweenLevels(static_cast<float>(fromN), static_cast<float>(toN)));
}

namespace {

// No force of this platform comes near a thousand million newtons: a rise that reaches beyond
// is no recording of it.
constexpr float WildForce = 0x1p30f;
// A pair's force at whole newtons, held within a range in which the rates of every pair are
// exact in 64 bits (the pairs' ends may lie outside the rise, where any value can stand).
constexpr float FarLevel = 0x1p40f;

std::int64_t PairLevel(float force) {
    return static_cast<std::int64_t>(std::clamp(force, -FarLevel, FarLevel));
}

using CurveSearch::detail::AnyLane;
using CurveSearch::detail::Better;
using CurveSearch::detail::Float4;
using CurveSearch::detail::Load4;
using CurveSearch::detail::LoadLanes;
using CurveSearch::detail::Mask4;
using CurveSearch::detail::Reduce;
using CurveSearch::detail::Splat4;
using CurveSearch::detail::StoreLanes;
using Int4 = Mask4;
using Double2 = double __attribute__((vector_size(16)));
using Int2 = int __attribute__((vector_size(8)));

// The lowest and highest of f[first ... end - 1] (NaN samples left out), and whether any sample
// is no number.
struct Extremes {
    float lowest = HUGE_VALF;
    float highest = -HUGE_VALF;
    bool anyNaN = false;
};

Extremes ExtremesOf(const float* f, int first, int end) {
    Float4 lo = Splat4(HUGE_VALF), hi = Splat4(-HUGE_VALF);
    Mask4 nan = {0, 0, 0, 0};
    int k = first;
    for (; k + 4 <= end; k += 4) {
        const Float4 v = Load4(f + k);
        lo = Better<true>(v, lo);
        hi = Better<false>(v, hi);
        nan |= v != v;
    }
    Extremes e{Reduce<true>(lo, lo), Reduce<false>(hi, hi), AnyLane(nan)};
    for (; k < end; ++k) {
        e.anyNaN = e.anyNaN || std::isnan(f[k]);
        e.lowest = f[k] < e.lowest ? f[k] : e.lowest;
        e.highest = f[k] > e.highest ? f[k] : e.highest;
    }
    return e;
}

// c[0 ... count - 1] replaced by their running sums, four at a time.
void RunningSums(int* c, int count) {
    Int4 carry = {0, 0, 0, 0};
    const Int4 zero = {0, 0, 0, 0};
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        Int4 x = LoadLanes<Int4>(c + j);
        x += __builtin_shufflevector(zero, x, 0, 4, 5, 6);
        x += __builtin_shufflevector(zero, x, 0, 1, 4, 5);
        x += carry;
        StoreLanes(c + j, x);
        carry = __builtin_shufflevector(x, x, 3, 3, 3, 3);
    }
    for (int sum = carry[0]; j < count; ++j) {
        sum += c[j];
        c[j] = sum;
    }
}

// The rates in floats of the four pairs of samples k -> k + window, p <= k < p + 4, of a
// stretch whose samples' whole newtons above `base` are level[k], the rise's samples below them
// under[k] and at or below them atMost[k] (the samples are numbers within the table); 0 for a
// pair without a rate. The time is taken as the exact division takes it, so that only the
// division's rounding separates the two.
Float4 FourRates(const int* level, const int* under, const int* atMost, int p, int window,
                 double dt) {
    const Int4 g = LoadLanes<Int4>(level + p), h = LoadLanes<Int4>(level + p + window);
    const Int4 samples = LoadLanes<Int4>(under + p + window) - LoadLanes<Int4>(atMost + p);
    const Int2 lowSamples = __builtin_shufflevector(samples, samples, 0, 1);
    const Int2 highSamples = __builtin_shufflevector(samples, samples, 2, 3);
    const Int2 tLow =
        __builtin_convertvector(__builtin_convertvector(lowSamples, Double2) * 1000 * dt, Int2);
    const Int2 tHigh =
        __builtin_convertvector(__builtin_convertvector(highSamples, Double2) * 1000 * dt, Int2);
    const Int4 t = __builtin_shufflevector(tLow, tHigh, 0, 1, 2, 3);
    const Mask4 rated = (g < h) & (t > 0);
    const Float4 time = rated ? __builtin_convertvector(t, Float4) : Splat4(1);
    const Float4 rise = __builtin_convertvector(h - g, Float4) * 1000.0f;
    return rated ? rise / time : Splat4(0);
}

// GetMaxRateOfForce's counts per force level, its samples' levels and counts and its pairs'
// rates in floats: one set per thread, kept for its next call by any analysis. A set that a
// long or wide rise made larger than a megabyte goes when the call ends.
struct MaxRateScratch {
    std::vector<int> counts;
    std::vector<int> levels;
    std::vector<float> rates;

    std::size_t Bytes() const {
        return (counts.capacity() + levels.capacity()) * sizeof(int) +
               rates.capacity() * sizeof(float);
    }
};

class ScratchInUse {
public:
    ScratchInUse() : scratch_(Set()) {}
    ~ScratchInUse() {
        if (scratch_.Bytes() > std::size_t(1) << 20)
            scratch_ = MaxRateScratch();
    }
    ScratchInUse(const ScratchInUse&) = delete;
    ScratchInUse& operator=(const ScratchInUse&) = delete;
    MaxRateScratch* operator->() const { return &scratch_; }

private:
    static MaxRateScratch& Set() {
        thread_local MaxRateScratch scratch;
        return scratch;
    }
    MaxRateScratch& scratch_;
};

} // namespace

int StandingJumpAnalysis::GetMaxRateOfForce(int intervalMs) {
    if (!Results().Analysed)
        return 0;
    const std::vector<float>& f = Samples();
    const int n = int(f.size());
    const int a = Results().MinForceIndex;
    const int b = Results().MaxForceIndex;
    const double dt = Results().SampleTime;
    // The window in samples; one shorter than a sample (or negative) has no rate, and one longer
    // than the recording reaches no pair.
    const double windowSamples = dt == 0 ? 0 : intervalMs / dt * 0.001;
    if (!(windowSamples >= 1))
        return 0;
    const int window = static_cast<int>(std::min(windowSamples, double(n)));
    // The pairs a + i -> a + window + i, from <= i < to, within the recording.
    const int from = std::max(0, -a);
    const int to = std::min((b - a) + window, n - a - window);

    // Every pair asks how long the rise spent strictly between two whole-newton levels g < h:
    // the rise's samples below h less those at or below g. A sample lies below h exactly when
    // its force rounded down does, and at or below g exactly when its force rounded down lies
    // below g or it is g itself; so the rise's samples are counted once by their forces rounded
    // down (cumulated) and by the whole forces they hit exactly, and each pair is answered by
    // three look-ups.
    const int first = std::max(a, 0), end = std::min(b, n);
    if (first >= end || from >= to)
        return 0; // no sample in the rise (every time is 0) or no pair
    auto sane = [](const Extremes& e) {
        return e.lowest <= e.highest && e.highest - e.lowest < 1 << 20 && e.lowest > -WildForce &&
               e.highest < WildForce;
    };
    // Where every pair's end is a number of this platform, the table spans them all (the rise
    // among them) and the pairs are rated four at a time without a check; elsewhere it spans the
    // rise, a pair's levels are held within it and each pair is checked.
    const Extremes ends = ExtremesOf(f.data(), a + from, a + to + window);
    const bool plain = !ends.anyNaN && sane(ends) && double(end - first) * 1000 * dt < 0x1p31;
    const Extremes spanned = plain ? ends : ExtremesOf(f.data(), first, end);
    if (!(spanned.lowest <= spanned.highest))
        return 0; // no number in the rise: every time is 0
    if (!sane(spanned))
        return 0; // no force spans a million newtons: not a recording of this platform
    const int base = static_cast<int>(std::floor(spanned.lowest)) - 1;
    const int span = static_cast<int>(std::ceil(spanned.highest)) + 1 - base + 1; // levels base ...
    // below[j], the samples with F < base + j, then exact[j], those with F == base + j.
    const ScratchInUse scratch;
    scratch->counts.assign(2 * (size_t(span) + 1), 0);
    int* below = scratch->counts.data();
    int* exact = below + span + 1;
    auto count = [&](float force) {
        // Rounded down from the truncation (|force| lies below 2^30).
        const int whole = static_cast<int>(force);
        const int down = whole - int(force < float(whole));
        ++below[down - base + 1];
        if (force == float(down))
            ++exact[down - base];
    };
    int k = first;
    if (plain) {
        // Four samples' levels at a time: no sample is NaN.
        for (; k + 4 <= end; k += 4) {
            const Float4 v = Load4(&f[k]);
            const Int4 whole = __builtin_convertvector(v, Int4);
            const Int4 down = whole + (v < __builtin_convertvector(whole, Float4));
            const Int4 hit = v == __builtin_convertvector(down, Float4);
            const Int4 j = down - base;
            for (int l = 0; l < 4; ++l)
                ++below[j[l] + 1];
            if (AnyLane(hit))
                for (int l = 0; l < 4; ++l)
                    exact[j[l]] -= hit[l];
        }
    }
    for (; k < end; ++k)
        if (!std::isnan(f[k]))
            count(f[k]);
    RunningSums(below, span + 1);
    auto level = [&](std::int64_t force) {
        return static_cast<int>(std::clamp<std::int64_t>(force - base, 0, span));
    };

    // A pair's rate is (h - g) * 1000 / t, t > 0, rounded down. The pairs' quotients are first
    // taken in floats from the same t, four roundings of 2^-24 off the exact ones; only the pairs
    // whose quotient lies within 2^-18 of the largest are divided exactly, the best among them
    // is the best of all. A pair with an end that is no number has no rate; a rate beyond the
    // range of an int is its largest value.
    scratch->rates.resize(size_t(to - from));
    float* rates = scratch->rates.data();
    auto riseAndTime = [&](int i, std::int64_t& rise, std::int64_t& t) {
        const float g0 = f[a + i], h0 = f[a + window + i];
        rise = 0;
        t = 0;
        if (std::isnan(g0) || std::isnan(h0))
            return;
        const std::int64_t g = PairLevel(g0), h = PairLevel(h0);
        if (g >= h)
            return;
        const int jg = level(g);
        const int samples = std::max(below[level(h)] - below[jg] - exact[jg], 0);
        t = static_cast<std::int64_t>(std::int64_t(samples) * 1000 * dt);
        rise = (h - g) * 1000;
    };
    int i = from;
    Float4 most4 = Splat4(0);
    if (plain) {
        // Per sample of the pairs' stretch, its whole newtons above base and the rise's samples
        // below and at or below them; then four pairs at a time.
        const int r0 = a + from, length = (to - from) + window;
        scratch->levels.resize(3 * size_t(length));
        int* levels = scratch->levels.data();
        int* under = levels + length;
        int* atMost = under + length;
        int j = 0;
        for (; j + 4 <= length; j += 4)
            StoreLanes(levels + j, __builtin_convertvector(Load4(&f[r0 + j]), Int4) - base);
        for (; j < length; ++j)
            levels[j] = static_cast<int>(f[r0 + j]) - base;
        for (j = 0; j < length; ++j) {
            const int l = levels[j];
            const int u = below[l];
            under[j] = u;
            atMost[j] = u + exact[l];
        }
        for (; i + 4 <= to; i += 4) {
            const Float4 r = FourRates(levels, under, atMost, i - from, window, dt);
            StoreLanes(rates + (i - from), r);
            most4 = r > most4 ? r : most4;
        }
    }
    float most = std::max(std::max(most4[0], most4[1]), std::max(most4[2], most4[3]));
    for (; i < to; ++i) {
        std::int64_t rise, t;
        riseAndTime(i, rise, t);
        const float rate = t > 0 ? float(rise) / float(t) : 0.0f;
        rates[i - from] = rate;
        most = std::max(most, rate);
    }
    if (!(most > 0))
        return 0;
    const float near = most * (1 - 0x1p-18f);
    std::int64_t best = 0;
    auto divide = [&](int j) {
        std::int64_t rise, t;
        riseAndTime(from + j, rise, t);
        if (t > 0)
            best = std::max(best, rise / t);
    };
    // Four rates at a time passed over where none comes near.
    const int pairs = to - from;
    int j = 0;
    for (; j + 4 <= pairs; j += 4) {
        const Mask4 near4 = Load4(rates + j) >= Splat4(near);
        if (AnyLane(near4))
            for (int l = 0; l < 4; ++l)
                if (near4[l])
                    divide(j + l);
    }
    for (; j < pairs; ++j)
        if (rates[j] >= near)
            divide(j);
    return static_cast<int>(std::min<std::int64_t>(best, std::numeric_limits<int>::max()));
}
