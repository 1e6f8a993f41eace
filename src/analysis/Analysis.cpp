#include "analysis/Analysis.h"

#include "analysis/CurveSearch.h"
#include "analysis/NetIntegration.h"
#include "analysis/PowerFormulas.h"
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

double Analysis::Divide(double a, double b) {
    if (b == 0)
        ArithmeticFault();
    return a / b;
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
    // One pass over the record. The running values stay in registers: writing and re-reading
    // b[k - 1] would put a store and a load into every step of the displacement sum. Without a
    // mass the displacement stays 0. The window's sums take the same trapezoid of each of its
    // steps, k = s + 1 ... e - 1, into their own impulse from 0 at s, so they are those of a
    // pass over the window alone to the last bit.
    // The constants dt / m and 1 / m are computed once: a division per sample would set the
    // pace of the whole pass.
    const bool moves = m != 0;
    const double step = moves ? dt / m : 0;
    const double perMass = moves ? 1 / m : 0;
    const double weightStep = w * dt;
    NetIntegration pass{f, a.data(), b.data(), dt / 2, weightStep, step, 0, 0, 0, f[0]};
    const int windowFirst = std::clamp(s + 1, 1, n);
    const int windowEnd = std::clamp(e, windowFirst, n); // one past the window's last step
    int k = 1;
    for (; k < windowFirst; ++k)
        pass.Step<false>(k);
    // The window's running values are locals, written to `window` once after the loop: kept in
    // its fields they would go through memory in every step, since the curves' stores might
    // alias them. So that they all fit in the processor's registers, the window's step count is
    // the record's less s (both exact in a double), and its largest force is found apart.
    double windowImpulse = 0, powerSum = 0, forceSum = 0;
    double lastNet = 0, maxNet = 0, maxPower = 0;
    const double windowStart = s;
    for (; k < windowEnd; ++k) {
        pass.Step<false>(k);
        windowImpulse += pass.trap;
        const double net = windowImpulse - (pass.index - windowStart) * weightStep;
        const double force = pass.previous;
        lastNet = net;
        maxNet = std::max(maxNet, net);
        const double power = force * net * perMass;
        powerSum += std::abs(power);
        forceSum += force;
        maxPower = std::max(maxPower, power);
    }
    for (; k < n; ++k)
        pass.Step<false>(k);
    const int steps = std::max(1, e - s); // the window's final loop counter
    window.lastNet = lastNet;
    window.maxNet = maxNet;
    // The largest force of the window's steps, k = s + 1 ... e - 1 (NaN samples left out, as
    // std::max leaves them out).
    window.peakForce =
        windowEnd > windowFirst
            ? double(CurveSearch::detail::RangeExtreme<false>(f, windowFirst, windowEnd - 1, 0.0f))
            : 0.0;
    window.maxPower = maxPower;
    window.hasStep = e - s > 1;
    window.meanPower = powerSum / steps;
    window.meanForce = forceSum / steps;
    curves.impulse = pass.impulse;
    // Every sample but the first entered the impulse (a record of one sample has no step).
    curves.finite = std::isfinite(pass.impulse + double(f[0]));
    if (curves.finite) {
        curves.maxNet = LargestFromZero(a.data(), 1, n);
        curves.maxDisplacement = LargestFromZero(b.data(), 1, n);
    }
    return curves;
}
