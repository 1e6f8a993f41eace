/*
 * Evaluates a linear or square-root formula of jump height and body mass, in one case of each
 * method also the person's height, or passes the curve's own power through. The same number picks
 * different formulas in the two methods.
 */
#include "analysis/PowerFormulas.h"

#include "classlib/Units.h"

#include <cmath>

double PowerFormulas::PeakPower(int formula, double curvePeak, double jumpHeight, double mass,
                                int personHeight) {
    switch (formula) {
    case 1:
        return 61.9 * jumpHeight + 36.0 * mass + 1822;
    case 2:
        return 78.6 * jumpHeight + 60.3 * mass - 15.3 * personHeight - 1308;
    case 3:
        // 30 cm and 70 kg give 1821 + 3171 - 2055 = 2937 W.
        return 60.7 * jumpHeight + 45.3 * mass - 2055;
    default:
        return curvePeak;
    }
}

double PowerFormulas::AveragePower(int formula, double curveAverage, double jumpHeight, double mass,
                                   int personHeight) {
    switch (formula) {
    case 1:
        // Lewis takes the jump height in metres.
        return std::sqrt(4.9) * mass * std::sqrt(jumpHeight * 0.01) * classlib::Gravity;
    case 2:
        return 21.2 * jumpHeight + 23.0 * mass - 1393;
    case 3:
        return 43.8 * jumpHeight + 32.7 * mass - 16.8 * personHeight + 431;
    default:
        return curveAverage;
    }
}
