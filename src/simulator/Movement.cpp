/*
 * Stores a force curve as consecutive segments and answers queries about it. Append keeps starts_
 * parallel to segments_ and in time order, which the binary search in SegmentAt relies on; Force
 * and Impulse use that search to turn a recording time into a segment and a time within it.
 */
#include "simulator/Movement.h"

#include <algorithm>
#include <cmath>

namespace simulator {

std::string Movement::KindName(Kind kind) {
    switch (kind) {
    case Kind::Unloaded:
        return "unloaded";
    case Kind::Standing:
        return "standing";
    case Kind::SteppingOff:
        return "stepping off";
    case Kind::CounterMovementJump:
        return "counter movement jump";
    case Kind::SquatJump:
        return "squat jump";
    case Kind::DropJump:
        return "drop jump";
    case Kind::Hops:
        return "hops";
    case Kind::CalibrationWeight:
        return "calibration weight";
    case Kind::ForceTable:
        return "force table";
    }
    return {};
}

void Movement::Append(const ForceSegment& segment) {
    const double start = segments_.empty() ? 0.0 : starts_.back() + segments_.back().duration;
    segments_.push_back(segment);
    starts_.push_back(start);
}

double Movement::LastSegmentStart() const {
    return starts_.empty() ? 0.0 : starts_.back();
}

size_t Movement::SegmentAt(double t) const {
    // The last segment whose start is not after t.
    auto it = std::upper_bound(starts_.begin(), starts_.end(), t);
    // A time on a boundary belongs to the later segment: with starts 0, 0.2 and 0.3, t = 0.2 gives
    // index 1.
    return it == starts_.begin() ? 0 : size_t(it - starts_.begin()) - 1;
}

double Movement::Force(double t) const {
    if (segments_.empty())
        return 0;
    t = std::max(t, 0.0);
    const size_t i = SegmentAt(t);
    return segments_[i].ForceAt(t - starts_[i]);
}

double Movement::Impulse(double from, double to) const {
    if (segments_.empty() || to <= from)
        return 0;
    auto cumulative = [this](double t) {
        t = std::max(t, 0.0);
        const size_t last = SegmentAt(t);
        double sum = 0;
        // Only segments before the one reached count whole, so an endless final segment adds just
        // its elapsed part. With 700 N throughout, Impulse(1, 3) is 2100 - 700 = 1400 N s.
        for (size_t i = 0; i < last; ++i)
            sum += segments_[i].Impulse();
        return sum + segments_[last].ImpulseUntil(t - starts_[last]);
    };
    return cumulative(to) - cumulative(from);
}

} // namespace simulator
