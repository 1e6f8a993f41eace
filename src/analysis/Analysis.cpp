#include "analysis/Analysis.h"

#include "analysis/CurveSearch.h"
#include "analysis/PowerFormulas.h"
#include "analysis/SamplePairs.h"
#include "analysis/VectorRegisters.h"
#include "classlib/Messages.h"
#include "classlib/Units.h"
#include "data/CKyvFTest.h"
#include "data/CKyvPerson.h"
#include "data/Settings.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const std::vector<float> noSamples;

} // namespace

Analysis::Analysis(CKyvFTestPerformance* performance) {
    ClearUpperVectorRegisters();
    SetPerformance(performance);
    if (!performance || !performance->Test())
        throw classlib::Exception("The recording to analyse belongs to no jump test.");
    // The analysed recordings belong to jump and fatigue tests only.
    const auto& test = static_cast<const CKyvFTest&>(*performance->Test());
    if (test.SamplingRate() == 0)
        ArithmeticFault();
    samplingRate_ = test.SamplingRate();
    results_.SampleTime = 1.0 / samplingRate_;
    results_.BodyWeight = static_cast<float>(test.PersonWeight());
    results_.DataX = performance->DataX();
    results_.DataY = performance->DataY();
}

Analysis::~Analysis() {
    for (auto& handle : series_)
        if (auto series = handle.lock())
            series->Release();
}

void Analysis::SetStartFlag(int index) {
    results_.StartFlag = index;
}

void Analysis::SetEndFlag(int index) {
    results_.EndFlag = index;
}

void Analysis::SetSyncOffset(int ms) {
    syncOffset_ = ms;
}

void Analysis::SetPerformance(CKyvFTestPerformance* performance) {
    performance_ = performance;
}

void Analysis::SetSeries(int slot, const std::shared_ptr<AnalysisSeries>& series) {
    series_[slot] = series;
}

void Analysis::SetLineSeries1(const std::shared_ptr<AnalysisSeries>& series) {
    SetSeries(0, series);
}
void Analysis::SetLineSeries2(const std::shared_ptr<AnalysisSeries>& series) {
    SetSeries(1, series);
}
void Analysis::SetLineSeries3(const std::shared_ptr<AnalysisSeries>& series) {
    SetSeries(2, series);
}
void Analysis::SetLineSeries4(const std::shared_ptr<AnalysisSeries>& series) {
    SetSeries(3, series);
}
void Analysis::SetStartPointSeries(const std::shared_ptr<AnalysisSeries>& series) {
    SetSeries(4, series);
}
void Analysis::SetEndPointSeries(const std::shared_ptr<AnalysisSeries>& series) {
    SetSeries(5, series);
}

void Analysis::SetSeriesVisible(bool visible) {
    seriesVisible_ = visible;
    for (auto& handle : series_)
        if (auto series = handle.lock())
            series->SetActive(visible);
}

int Analysis::GetStartFlightThreshold() const {
    return Settings::Instance().StartFlightThreshold;
}

int Analysis::GetEndFlightThreshold() const {
    return Settings::Instance().EndFlightThreshold;
}

const std::vector<float>& Analysis::Samples() const {
    return performance_ ? performance_->Data() : noSamples;
}

bool Analysis::SamplesFinite(int first, int end) const {
    const std::vector<float>& f = Samples();
    const int n = int(f.size());
    first = std::clamp(first, 0, n);
    end = std::clamp(end, first, n);
    std::int32_t damaged = 0;
    for (int k = first; k < end; ++k)
        damaged |= NoNumber(f[size_t(k)]);
    return damaged == 0;
}

void Analysis::RequireFinite(bool finite) {
    if (!finite)
        throw DamagedRecording{};
}

void Analysis::ForgetResults() {
    TestResults fresh;
    fresh.SampleTime = results_.SampleTime;
    fresh.BodyWeight = results_.BodyWeight;
    fresh.DropHeight = results_.DropHeight;
    fresh.DataX = std::move(results_.DataX);
    fresh.DataY = std::move(results_.DataY);
    results_ = std::move(fresh);
}

double Analysis::Mass() const {
    return results_.BodyWeight * classlib::KgPerNewton;
}

int Analysis::PersonHeight() const {
    const CKyvPerson* person =
        performance_ && performance_->Test() ? performance_->Test()->Person() : nullptr;
    if (!person)
        throw classlib::Exception("The test has no person.");
    return person->Height();
}

void Analysis::ArithmeticFault() {
    throw classlib::Exception("Floating point division by zero");
}

void Analysis::ReportStepFailure() {
    classlib::ShowError("An error occured when opening the test,\nplease try again.", "Exception");
}

void Analysis::SelectPower(double curvePeak, double curveAverage, double& peak,
                           double& average) const {
    const Settings& settings = Settings::Instance();
    const int peakFormula = settings.GetMaxPowerFormula();
    const int averageFormula = settings.GetAveragePowerFormula();
    const double jumpHeight = results_.HeightByFlightTime;
    const double m = Mass();
    peak =
        PowerFormulas::PeakPower(peakFormula, curvePeak, jumpHeight, m,
                                 PowerFormulas::PeakNeedsHeight(peakFormula) ? PersonHeight() : 0);
    average = PowerFormulas::AveragePower(
        averageFormula, curveAverage, jumpHeight, m,
        PowerFormulas::AverageNeedsHeight(averageFormula) ? PersonHeight() : 0);
}

using namespace SamplePairs;

Analysis::RecordCurves Analysis::IntegrateRecord(int s, int e, ResultCurve& a, ResultCurve& b,
                                                 PhaseWindow& window) const {
    const std::vector<float>& samples = Samples();
    const float* f = samples.data();
    const int n = int(samples.size());
    const double w = results_.BodyWeight;
    const double dt = results_.SampleTime;
    const double m = Mass();
    window = PhaseWindow{};
    a.resize(n);
    b.resize(n);
    RecordCurves curves;
    if (n == 0)
        return curves;
    a[0] = 0;
    b[0] = 0;
    // One pass over the record, two steps at a time: what each step computes on its own (the
    // trapezoid, the weight's impulse k W dt, the displacement's step) is computed for both in
    // one vector instruction, and only the running sums are added in turn, step by step as a
    // pass sample by sample adds them: the same values to the last bit, in fewer instructions.
    // The running values stay in registers; the largest values of the curves and the window's
    // are kept per lane as they go. Without a mass the displacement stays 0. The window's sums
    // take the same trapezoid of each of its steps, k = s + 1 ... e - 1, into their own impulse
    // from 0 at s, so they are those of a pass over the window alone to the last bit.
    // The constants dt / m and 1 / m are computed once: a division per sample would set the
    // pace of the whole pass.
    const bool moves = m != 0;
    const double step = moves ? dt / m : 0;
    const double perMass = moves ? 1 / m : 0;
    const double weightStep = w * dt;
    const double halfStep = dt / 2;
    const Double2 weights = Both(weightStep);
    const Double2 steps2 = Both(step);
    const Double2 perMass2 = Both(perMass);
    const int windowFirst = std::clamp(s + 1, 1, n);
    const int windowEnd = std::clamp(e, windowFirst, n); // one past the window's last step
    const double windowStart = s;
    const Double2 windowStarts = Both(windowStart);

    double* pa = a.data();
    double* pb = b.data();
    double impulse = 0, displacement = 0;
    Double2 last = {0, double(f[0])}; // F[k - 1] in the second lane
    Double2 index = {1, 2};           // k and k + 1, counted in doubles (exact)
    Double2 largestNet = {0, 0}, largestDisplacement = {0, 0};
    // The window's running values: its impulse from 0 at s, the sums of the power magnitudes
    // and forces, the last net impulse, and per lane the largest net impulse, power and force.
    double windowImpulse = 0, powerSum = 0, forceSum = 0, lastNet = 0;
    Double2 maxNet = {0, 0}, maxPower = {0, 0}, peak = {0, 0};

    // Steps k and k + 1 of the window.
    auto windowPair = [&](int k) {
        const Double2 force = Load(f + k);
        const Double2 trap = Trapezoids(last, force, halfStep);
        const Double2 net = AddInTurn(impulse, trap) - index * weights;
        const Double2 moved = AddInTurn(displacement, net * steps2);
        Store(pa + k, net);
        Store(pb + k, moved);
        largestNet = Larger(net, largestNet);
        largestDisplacement = Larger(moved, largestDisplacement);
        const Double2 windowNet = AddInTurn(windowImpulse, trap) - (index - windowStarts) * weights;
        lastNet = windowNet[1];
        const Double2 power = force * windowNet * perMass2;
        AddInTurn(powerSum, Magnitude(power));
        AddInTurn(forceSum, force);
        maxNet = Larger(windowNet, maxNet);
        maxPower = Larger(power, maxPower);
        peak = Larger(force, peak);
        index += Both(2);
    };
    // The displacement of the pair k, k + 1 from its net impulses.
    auto move = [&](Double2 net, int k) {
        const Double2 moved = AddInTurn(displacement, net * steps2);
        Store(pb + k, moved);
        largestDisplacement = Larger(moved, largestDisplacement);
    };
    // Step k alone, the same sums in the first lane.
    auto single = [&]<bool InWindow>(int k) {
        const double force = f[k];
        const double trap = (last[1] + force) * halfStep;
        last[1] = force;
        impulse += trap;
        const double net = impulse - index[0] * weightStep;
        pa[k] = net;
        displacement += net * step;
        pb[k] = displacement;
        largestNet = Larger(Double2{net, 0}, largestNet);
        largestDisplacement = Larger(Double2{displacement, 0}, largestDisplacement);
        if constexpr (InWindow) {
            windowImpulse += trap;
            lastNet = windowImpulse - (index[0] - windowStart) * weightStep;
            const double power = force * lastNet * perMass;
            powerSum += std::abs(power);
            forceSum += force;
            maxNet = Larger(Double2{lastNet, 0}, maxNet);
            maxPower = Larger(Double2{power, 0}, maxPower);
            peak = Larger(Double2{force, 0}, peak);
        }
        index += Both(1);
    };
    // Steps first ... end - 1, a pair at a time. Outside the window a pair's displacement is
    // added two pairs after its net impulses: the displacement then waits on its own additions
    // only, not on those of the impulse it is taken from, and the processor works on both sums
    // at once; each still adds its steps one by one in the samples' order. The two net impulses
    // it waits for are kept in registers.
    auto run = [&]<bool InWindow>(int first, int end) {
        int k = first;
        if constexpr (InWindow) {
            for (; k + 2 <= end; k += 2)
                windowPair(k);
        } else {
            const int pairs = (end - first) / 2;
            Double2 net1 = {0, 0}, net2 = {0, 0}; // the net impulses of the last two pairs
            for (int i = 0; i < pairs; ++i, k += 2) {
                const Double2 force = Load(f + k);
                const Double2 trap = Trapezoids(last, force, halfStep);
                const Double2 net = AddInTurn(impulse, trap) - index * weights;
                Store(pa + k, net);
                largestNet = Larger(net, largestNet);
                if (i >= 2)
                    move(net2, k - 4);
                index += Both(2);
                net2 = net1;
                net1 = net;
            }
            if (pairs >= 2)
                move(net2, k - 4);
            if (pairs >= 1)
                move(net1, k - 2);
        }
        if (k < end)
            single.template operator()<InWindow>(k);
    };
    run.template operator()<false>(1, windowFirst);
    run.template operator()<true>(windowFirst, windowEnd);
    run.template operator()<false>(windowEnd, n);

    const int windowSteps = std::max(1, e - s); // the window's final loop counter
    window.lastNet = lastNet;
    window.maxNet = Largest(maxNet);
    // The largest force of the window's steps (NaN samples left out, as std::max leaves them
    // out).
    window.peakForce = Largest(peak);
    window.maxPower = Largest(maxPower);
    window.hasStep = e - s > 1;
    window.meanPower = powerSum / windowSteps;
    window.meanForce = forceSum / windowSteps;
    curves.impulse = impulse;
    // Every sample but the first entered the impulse (a record of one sample has no step).
    curves.finite = std::isfinite(impulse + double(f[0]));
    if (curves.finite) {
        curves.maxNet = Largest(largestNet);
        curves.maxDisplacement = Largest(largestDisplacement);
    }
    return curves;
}
