#pragma once

#include <stdexcept>

// Raised when a counter movement or squat jump has no sample below the start-flight threshold.
// Deliberately not a classlib::Exception: the analysis guard lets it through, so construction
// fails and the caller decides (the jump test window treats the jump as improper).
class ContractionTimeError : public std::runtime_error {
public:
    ContractionTimeError()
        : std::runtime_error("Failed to detect end point for contraction time") {}
};
