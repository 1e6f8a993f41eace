#pragma once

// The published peak and average power formulas the user can pick in place of the power of the
// force curve. Jump height in cm, body mass in kg, person's height in whole cm; results in W.
class PowerFormulas {
public:
    // Formula 1 Harman, 2 Johnson Bahamonde, 3 Sayers; any other value keeps curvePeak.
    static double PeakPower(int formula, double curvePeak, double jumpHeight, double mass,
                            int personHeight);
    // Formula 1 Lewis, 2 Harman, 3 Johnson Bahamonde; any other value keeps curveAverage.
    static double AveragePower(int formula, double curveAverage, double jumpHeight, double mass,
                               int personHeight);
    // Whether the formula (of either kind) is taken from the jump height by flight time.
    static bool UsesJumpHeight(int formula) { return formula >= 1 && formula <= 3; }
    // Whether the formula reads the person's height.
    static bool PeakNeedsHeight(int formula) { return formula == 2; }
    static bool AverageNeedsHeight(int formula) { return formula == 3; }
};
