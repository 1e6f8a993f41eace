/*
 * Setters return early on an equal value and otherwise store first, then notify, so the handler
 * already reads the new state.
 */
#include "charting/Axis.h"

#include <utility>

namespace charting {

void Axis::SetAutomatic(bool automatic) {
    if (automatic == automatic_)
        return;
    automatic_ = automatic;
    Changed();
}

void Axis::SetMinMax(double minimum, double maximum) {
    if (minimum > maximum)
        std::swap(minimum, maximum);
    // Compared after the swap, so (10, 2) on an axis fixed at 2 to 10 changes nothing; an
    // automatic axis goes on even with equal numbers, because it must become fixed.
    if (!automatic_ && minimum == minimum_ && maximum == maximum_)
        return;
    automatic_ = false;
    minimum_ = minimum;
    maximum_ = maximum;
    Changed();
}

void Axis::SetTitle(const std::string& title) {
    if (title == title_)
        return;
    title_ = title;
    Changed();
}

void Axis::SetAxisLineVisible(bool visible) {
    if (visible == axisLineVisible_)
        return;
    axisLineVisible_ = visible;
    Changed();
}

void Axis::SetVisible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    Changed();
}

void Axis::SetPointLabels(bool on) {
    if (on == pointLabels_)
        return;
    pointLabels_ = on;
    Changed();
}

void Axis::SetWholeNumbers(bool on) {
    if (on == wholeNumbers_)
        return;
    wholeNumbers_ = on;
    Changed();
}

void Axis::Changed() const {
    // Calling an empty std::function throws std::bad_function_call, so an axis without a handler
    // stays silent.
    if (changed_)
        changed_();
}

} // namespace charting
