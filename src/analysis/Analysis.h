#pragma once

#include "analysis/AnalysisSeries.h"
#include "analysis/TestResults.h"
#include "classlib/Exception.h"

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class CKyvFTest;
class CKyvFTestPerformance;

// The analysis of one recorded jump: a subclass per jump kind finds the phases of the force
// curve and fills the results, all inside its constructor. A step that fails with a
// classlib::Exception (every division by zero counts) stops the remaining steps and shows
// "An error occured ..." in a message box; the object still completes, and StepFailed says so.
// Afterwards callers move the flags, run steps again (AnalysisFactory.h names which) and ask
// for force-recruitment values on demand, which read the performance's samples: the
// performance must outlive the analysis.
//
// Created and used on the user-interface thread by the test windows, views and comparisons;
// destroyed through an Analysis pointer. It owns its results, not the performance and not the
// series a view hands it (see AnalysisSeries).
class Analysis {
public:
    virtual ~Analysis();
    Analysis(const Analysis&) = delete;
    Analysis& operator=(const Analysis&) = delete;

    virtual void FindPhases() = 0;
    virtual void ComputeResults() = 0;
    virtual void ComputeContractionTime() = 0;
    virtual void FindForceExtremes() = 0;
    // The force-recruitment operations (rate of force development), on demand; they read the
    // performance's samples.
    virtual int GetTimeBetweenForces(int fromN, int toN) = 0;
    virtual int GetRateOfForce(int fromN, int toN) = 0;
    virtual int GetTimeBetweenPercents(int fromPercent, int toPercent) = 0;
    virtual int GetRateBetweenPercents(int fromPercent, int toPercent) = 0;
    virtual int GetMaxRateOfForce(int intervalMs) = 0;

    void SetStartFlag(int index);
    void SetEndFlag(int index);
    void SetSyncOffset(int ms);
    void SetPerformance(CKyvFTestPerformance* performance);

    void SetLineSeries1(const std::shared_ptr<AnalysisSeries>& series);
    void SetLineSeries2(const std::shared_ptr<AnalysisSeries>& series);
    void SetLineSeries3(const std::shared_ptr<AnalysisSeries>& series);
    void SetLineSeries4(const std::shared_ptr<AnalysisSeries>& series);
    void SetStartPointSeries(const std::shared_ptr<AnalysisSeries>& series);
    void SetEndPointSeries(const std::shared_ptr<AnalysisSeries>& series);
    // Sets every series handed over so far (and still alive) active or not.
    void SetSeriesVisible(bool visible);

    // The series handed over, or null when none was or its chart is gone.
    std::shared_ptr<AnalysisSeries> LineSeries1() const { return series_[0].lock(); }
    std::shared_ptr<AnalysisSeries> LineSeries2() const { return series_[1].lock(); }
    std::shared_ptr<AnalysisSeries> LineSeries3() const { return series_[2].lock(); }
    std::shared_ptr<AnalysisSeries> LineSeries4() const { return series_[3].lock(); }
    std::shared_ptr<AnalysisSeries> StartPointSeries() const { return series_[4].lock(); }
    std::shared_ptr<AnalysisSeries> EndPointSeries() const { return series_[5].lock(); }

    // [Analysis] "Start Flight Threshold" and "End Flight Threshold", N.
    int GetStartFlightThreshold() const;
    int GetEndFlightThreshold() const;

    CKyvFTestPerformance* Performance() const { return performance_; }
    // Milliseconds views add when they plot this jump; the analysis never uses it.
    int SyncOffset() const { return syncOffset_; }
    bool SeriesVisible() const { return seriesVisible_; }
    TestResults& Results() { return results_; }
    const TestResults& Results() const { return results_; }
    // Whether a step of the constructor failed, after its message: the results hold what the
    // steps before it stored. False when every step ran, and for a recording left not analysed
    // (no jump, a sample that is no number, no body weight), which shows no message.
    bool StepFailed() const { return stepFailed_; }

    // Row of this jump among the analyses a view shows; the views keep it, the analysis never
    // reads it.
    int JumpIndex = 0;

protected:
    // Takes the sample time, body weight and centre-of-pressure series from the performance and
    // its test (a CKyvFTest). Throws classlib::Exception without a performance or test, or when
    // the test's sampling rate is 0.
    explicit Analysis(CKyvFTestPerformance* performance);

    // Marks the results analysed and runs the steps; a classlib::Exception from them is reported
    // in the message box and swallowed, anything else passes. A recording without a jump
    // (HoldsJump), one holding a sample that is no number (NaN or infinite: a damaged recording
    // of an old database) and a body weight of 0 leave the results not analysed: nothing is shown,
    // since no value could stand for anything. The integration of each kind finds a damaged
    // sample in its sums (RequireFinite); a step that fails before it is checked against the
    // samples, so that a damaged recording never shows the message or lets an error through.
    template <class Steps> void RunGuarded(Steps&& steps) {
        stepFailed_ = false;
        results_.Analysed = results_.BodyWeight > 0 && HoldsJump();
        if (!results_.Analysed)
            return;
        try {
            steps();
        } catch (const DamagedRecording&) {
            ForgetResults();
        } catch (const classlib::Exception&) {
            if (SamplesFinite(0, int(Samples().size()))) {
                stepFailed_ = true;
                ReportStepFailure();
            } else
                ForgetResults();
        } catch (...) {
            if (SamplesFinite(0, int(Samples().size())))
                throw;
            ForgetResults();
        }
    }

    // Raised by a step that finds a sample that is no number; the guard then leaves the results
    // not analysed.
    struct DamagedRecording {};
    // Throws DamagedRecording unless `finite`. The integrations take every sample they visit into
    // their sums, which stay finite exactly when those samples are (no sum of this platform's
    // forces overflows a double).
    static void RequireFinite(bool finite);

    // Whether the recording holds a jump of the kind: the person on the plate and a flight
    // (called with a body weight above 0).
    virtual bool HoldsJump() const = 0;

    // The force samples (empty when there is no performance).
    const std::vector<float>& Samples() const;
    // Whether the force samples first ... end - 1 are finite numbers (bounds clamped to the
    // recording).
    bool SamplesFinite(int first, int end) const;
    // 1 when the force is no number (NaN or infinite), else 0: all its exponent bits are set, so
    // its bits without the sign exceed those of the largest finite float. Gathered by or in a
    // loop, it vectorises with no chain of additions to wait on.
    static std::int32_t NoNumber(float force) {
        return (std::bit_cast<std::int32_t>(force) & 0x7fffffff) > 0x7f7fffff;
    }
    // The same in the sign bit: its bits without the sign plus the lowest exponent bit carry into
    // the sign exactly when all exponent bits are set. Gathered by or (the sign tested once at
    // the end), a loop spends one instruction less per four samples on it.
    static std::uint32_t NoNumberSign(float force) {
        return (std::bit_cast<std::uint32_t>(force) & 0x7fffffffu) + 0x00800000u;
    }
    // Body mass in kg from the body weight.
    double Mass() const;
    // The owning test's sampling rate, as it was at construction.
    int SamplingRate() const { return samplingRate_; }
    // The tested person's height, cm; throws classlib::Exception when there is no person.
    int PersonHeight() const;

    // A value the analysed window (or the recording) is too short to give: the views read it as
    // NA. Flags the user moves onto each other give it, never a fault.
    static constexpr double NotAvailable = std::numeric_limits<double>::quiet_NaN();

    // a / b, or the arithmetic fault the analysis guard reports when b is 0.
    static double Divide(double a, double b) {
        if (b == 0)
            ArithmeticFault();
        return a / b;
    }
    [[noreturn]] static void ArithmeticFault();

    // Peak and average power by the selected formulas, or the curve's own values.
    void SelectPower(double curvePeak, double curveAverage, double& peak, double& average) const;

    // The sums of one pass over the analysed phase s ... e: impulse and net impulse from 0 at s,
    // for i = 1 while i < e - s with sample k = s + i.
    struct PhaseWindow {
        double lastNet = 0;   // net impulse of the step ending at e - 1
        bool hasStep = false; // whether the window held any step
        double maxNet = 0;    // largest net impulse (from 0)
        double peakForce = 0; // largest force (from 0)
        double maxPower = 0;  // largest instantaneous power (from 0)
        double meanPower = 0; // power magnitudes summed, over the final loop counter
        double meanForce = 0; // forces summed, over the final loop counter
    };

    // The net impulse curve A and displacement curve B over the whole record from 0 at sample 0.
    struct RecordCurves {
        double impulse = 0;         // the whole record's impulse
        double maxNet = 0;          // largest A (from 0), when finite
        double maxDisplacement = 0; // largest B (from 0), when finite
        bool finite = true;         // whether every sample of the record is a finite number
    };
    // In the same pass, the window's sums (s and e within the record).
    RecordCurves IntegrateRecord(int s, int e, ResultCurve& a, ResultCurve& b,
                                 PhaseWindow& window) const;

    // Reused storage for the curves, swapped into the results when they are stored.
    ResultCurve impulseScratch_;
    ResultCurve displacementScratch_;

private:
    static void ReportStepFailure();
    // The results as construction left them before the steps: not analysed.
    void ForgetResults();
    void SetSeries(int slot, const std::shared_ptr<AnalysisSeries>& series);

    std::array<std::weak_ptr<AnalysisSeries>, 6> series_;
    CKyvFTestPerformance* performance_ = nullptr;
    int samplingRate_ = 0;
    int syncOffset_ = 0;
    bool seriesVisible_ = false;
    bool stepFailed_ = false;
    TestResults results_;
};
