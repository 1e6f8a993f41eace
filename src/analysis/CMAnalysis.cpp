#include "analysis/CMAnalysis.h"

#include "analysis/CurveSearch.h"

using namespace CurveSearch;

namespace {

// A movement onset closer than this many samples to the end of the phase is no onset.
constexpr int OnsetMargin = 15;
// The onset is the last sample at or above body weight less this many newtons.
constexpr double OnsetBelowWeight = 5;

} // namespace

CMAnalysis::CMAnalysis(CKyvFTestPerformance* performance)
    : StandingJumpAnalysis(
          performance,
          {.carriesSeries = true, .storesPhaseTime = true, .flightNeedsLaterSample = false}) {
    Analyse();
}

void CMAnalysis::FindPhases() {
    const Curve& f = Samples();
    const int n = int(f.size());
    if (n == 0)
        return;
    TestResults& r = Results();
    const double w = r.BodyWeight;

    // Take-off, then back to the last sample at or above body weight before it.
    const int takeoff = FirstAtMostStart(0, -1);
    r.EndFlag = takeoff < 0 ? n - 1 : PushOffEnd(takeoff);
    // Within Analyse the searches of the peak and of the minimum before it here, and those of
    // the force extremes on the same samples, read the blocks up to the end of the phase once.
    const detail::BlockSummary* blocks = nullptr;
    if (analysing_) {
        phaseBlocks_.Summarise(f.data(), Clamp(r.EndFlag, n) + 1);
        blocks = &phaseBlocks_;
    }
    const int peak = FirstMaximum(f, 0, r.EndFlag, blocks);
    startingStrengthIndex_ = FirstMinimum(f, 0, peak, blocks);
    if (analysing_) {
        phaseEnd_ = Clamp(r.EndFlag, n);
        phasePeak_ = peak;
        phaseContractionMinimum_ = startingStrengthIndex_;
    }

    // Movement onset: the last sample at or above W - 5 N before the unloading minimum.
    const int onset =
        detail::BackWhileBelow(f.data(), startingStrengthIndex_, w - OnsetBelowWeight);
    r.StartFlag = (onset < 1 || onset > r.EndFlag - OnsetMargin) ? 1 : onset;
    KeepAutomaticFlags();
}

int CMAnalysis::FindContractionStart(int peak) const {
    const Curve& f = Samples();
    const double level = 0.95 * Results().BodyWeight;
    // The unloading minimum before the peak of the phases is already known.
    const int c =
        analysing_ && peak == phasePeak_ ? phaseContractionMinimum_ : FirstMinimum(f, 0, peak);
    return detail::BackWhileBelow(f.data(), c, level);
}

void CMAnalysis::FindForceExtremes() {
    const Curve& f = Samples();
    const int n = int(f.size());
    TestResults& r = Results();
    if (n == 0 || !r.Analysed)
        return;
    const int end = Clamp(r.EndFlag, n);

    // The peak before take-off, scanned backwards on whole newtons: a later-scanned sample that
    // beats the truncated running value moves the index.
    // Within Analyse the blocks up to the end of the phases are summarised.
    const detail::BlockSummary* blocks = analysing_ ? &phaseBlocks_ : nullptr;
    const int maxIndex = PeakOnWholeNewtons(f, end, blocks).index;
    // The minimum is the unloading minimum before that peak, the start of the force rise. (Taken
    // over the samples up to take-off it would be the take-off force itself, after the peak, and
    // every force-recruitment value would come out 0.)
    const ForceAt minimum = MinimumBefore(f, maxIndex, blocks);
    r.MinForce = minimum.force;
    r.MinForceIndex = minimum.index;
    r.MaxForceIndex = maxIndex;
}
