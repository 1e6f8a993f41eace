#pragma once

// The [Analysis] settings the force-curve analysis reads, each time a step needs them. They
// come from the settings object; tests may put another source in its place.
class AnalysisSettings {
public:
    virtual ~AnalysisSettings() = default;

    virtual int StartFlightThreshold() const = 0; // N; below it the person is in the air
    virtual int EndFlightThreshold() const = 0;   // N; above it the person has landed
    virtual int MaxPowerFormula() const = 0;     // 0 curve, 1 Harman, 2 Johnson Bahamonde, 3 Sayers
    virtual int AveragePowerFormula() const = 0; // 0 curve, 1 Lewis, 2 Harman, 3 Johnson Bahamonde

    // The source the analyses read now.
    static const AnalysisSettings& Current();
    // Puts another source in place (the caller keeps it alive); null restores the settings.
    static void Replace(const AnalysisSettings* source);
};
