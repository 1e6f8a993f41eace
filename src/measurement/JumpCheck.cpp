/*
 * Judges jumps and weights by simple comparisons. JumpToBeRepeated lets the ignore flag decide
 * first, then IsProperJump, then the repeat setting, and asks the user only when none of these has
 * settled it.
 */
#include "measurement/JumpCheck.h"

#include "classlib/Messages.h"
#include "classlib/NumberText.h"
#include "data/CKyvParameterCtrl.h"
#include "data/Settings.h"

#include <string>

namespace {

std::string Fixed2(double value) {
    return classlib::FloatToStrF(value, classlib::FloatFormat::Fixed, 10, 2);
}

} // namespace

bool IsProperJump(float byTakeoffVelocity, float byFlightTime) {
    // Also keeps a zero divisor out of the quotient.
    if (byTakeoffVelocity == 0 || byFlightTime == 0)
        return false;
    const long double quotient =
        static_cast<long double>(byTakeoffVelocity) / static_cast<long double>(byFlightTime);
    // 40 cm against 32 cm is exactly 1.25 and passes; 41 against 32 is about 1.28 and fails.
    return !(quotient > 1.25L || quotient < static_cast<long double>(0.8));
}

bool JumpToBeRepeated(const JumpHeights& heights, bool recordingEmpty) {
    if (CKyvParameterCtrl::Instance().IgnoreFlag)
        return recordingEmpty || heights.failed;
    if (IsProperJump(heights.byTakeoffVelocity, heights.byFlightTime))
        return false;
    if (Settings::Instance().VududRepeatJump)
        return true;
    return classlib::AskYesNo(
        "The jump doesn't seem to be a proper jump.\n\nJump Height by Takeoff Velocity and by "
        "Jump Time:\n" +
        Fixed2(heights.byTakeoffVelocity) + "cm and " + Fixed2(heights.byFlightTime) +
        "cm\n\nWould you like to repeat the jump?");
}

bool WeightChanged(float current, float reference, int checkGrams) {
    // Integer division: 250 g gives 2 N, so 698 to 702 N count as unchanged from 700.
    const int tolerance = checkGrams / 100;
    return double(current) < double(reference) - tolerance ||
           double(current) > double(reference) + tolerance;
}
