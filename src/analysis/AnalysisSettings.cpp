/*
 * Serves the settings through one shared pointer: while it is null, readers get the constant
 * defaults, otherwise the replacement.
 */
#include "analysis/AnalysisSettings.h"

namespace {

// The defaults of [Analysis] until the settings object is linked in.
class DefaultAnalysisSettings : public AnalysisSettings {
public:
    int StartFlightThreshold() const override { return 5; }
    int EndFlightThreshold() const override { return 50; }
    int MaxPowerFormula() const override { return 0; }
    int AveragePowerFormula() const override { return 0; }
};

const DefaultAnalysisSettings defaults;
// Not owned: call Replace(nullptr) before destroying the source, or Current returns a dangling
// reference.
const AnalysisSettings* replacement = nullptr;

} // namespace

const AnalysisSettings& AnalysisSettings::Current() {
    return replacement ? *replacement : defaults;
}

void AnalysisSettings::Replace(const AnalysisSettings* source) {
    replacement = source;
}
