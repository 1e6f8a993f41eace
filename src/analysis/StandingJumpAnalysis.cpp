#include "analysis/StandingJumpAnalysis.h"

#include "analysis/ContractionTimeError.h"
#include "analysis/CurveSearch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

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

    // Every pair asks how long the rise spent strictly between two whole-newton levels g < h:
    // the rise's samples below h less those at or below g. A sample is below h exactly when its
    // force rounded down is, and at or below g exactly when its force rounded up is; so the
    // rise's samples are counted once by those whole newtons, the counts cumulated, and each
    // pair is answered by two look-ups.
    const int first = std::max(a, 0), end = std::min(b, n);
    if (first >= end)
        return 0; // no sample in the rise: every time is 0
    const float lowest =
        CurveSearch::detail::RangeExtreme<true>(f.data(), first, end - 1, HUGE_VALF);
    const float highest =
        CurveSearch::detail::RangeExtreme<false>(f.data(), first, end - 1, -HUGE_VALF);
    if (!(lowest <= highest))
        return 0; // no number in the rise: every time is 0
    if (!(highest - lowest < 1 << 20) || !(lowest > -WildForce && highest < WildForce))
        return 0; // no force spans a million newtons: not a recording of this platform
    const int base = static_cast<int>(std::floor(lowest)) - 1;
    const int span = static_cast<int>(std::ceil(highest)) + 1 - base + 1; // levels base ...
    // Per level j the pair below[j], samples with F < base + j, and atMost[j], samples with
    // F <= base + j, side by side; kept between the calls.
    levelCounts_.assign(2 * (size_t(span) + 1), 0);
    int* counts = levelCounts_.data();
    for (int k = first; k < end; ++k) {
        const float force = f[k];
        if (std::isnan(force))
            continue;
        // Rounded down and up from the truncation (|force| lies below 2^30).
        const int whole = static_cast<int>(force);
        const int down = whole - int(force < float(whole));
        const int up = whole + int(force > float(whole));
        ++counts[2 * (down - base + 1)];
        ++counts[2 * (up - base) + 1];
    }
    int below = 0, atMost = 0;
    for (int j = 0; j <= span; ++j) {
        below += counts[2 * j];
        atMost += counts[2 * j + 1];
        counts[2 * j] = below;
        counts[2 * j + 1] = atMost;
    }
    auto count = [&](std::int64_t level, int side) {
        return counts[2 * std::clamp<std::int64_t>(level - base, 0, span) + side];
    };

    // A pair's rate (h - g) * 1000 / t (t > 0, rounded down) beats the best one exactly when
    // (h - g) * 1000 >= (best + 1) t: the division is made only for the pairs that do. A pair
    // with an end that is no number has no rate; a rate beyond the range of an int is its
    // largest value.
    std::int64_t best = 0;
    for (int i = 0; i < (b - a) + window; ++i) {
        if (a + window + i > n - 1)
            break; // every later pair lies beyond the last sample as well
        if (a + i < 0)
            continue;
        const float from = f[a + i], to = f[a + window + i];
        if (std::isnan(from) || std::isnan(to))
            continue;
        const std::int64_t g = PairLevel(from);
        const std::int64_t h = PairLevel(to);
        if (g < h) {
            const int samples = std::max(count(h, 0) - count(g, 1), 0);
            const auto t = static_cast<std::int64_t>(std::int64_t(samples) * 1000 * dt);
            const std::int64_t rise = (h - g) * 1000;
            if (t > 0 && rise >= (best + 1) * t)
                best = rise / t;
        }
    }
    return static_cast<int>(std::min<std::int64_t>(best, std::numeric_limits<int>::max()));
}
