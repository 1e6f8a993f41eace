#pragma once

#include "simulator/Movement.h"

#include <vector>

namespace testing_support {

// `count` samples of the movement's total force at `rate` per second, from t = 0; by default
// the five seconds of a jump recording at the jump sampling.
inline std::vector<float> Sample(const simulator::Movement& movement, int count = 6000,
                                 double rate = 1200) {
    std::vector<float> f(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        f[size_t(k)] = static_cast<float>(movement.Force(k / rate));
    return f;
}

} // namespace testing_support
