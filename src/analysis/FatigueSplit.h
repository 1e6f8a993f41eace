#pragma once

#include <cstddef>
#include <vector>

// How a fatigue recording is cut into the recordings of its jumps, one per complete jump: each
// holds a ground contact and the flight after it, and ends where the next landing begins.
namespace FatigueSplit {

// The force, N, below which the person is in the air and above which a flight has landed.
constexpr double Threshold = 20.0;
// Samples a landing lies at least beyond the previous one, exclusive.
constexpr size_t Gap = 60;

// The landings: sample indices of the total force, each the first sample above Threshold after
// one below it and more than Gap after the last landing (starting on the ground).
std::vector<size_t> Landings(const std::vector<float>& totals);

// The samples [begin, end) of one jump.
struct Span {
    size_t begin = 0;
    size_t end = 0;
};
// The jumps of the recording: each from one landing (the first from sample 0) up to the next.
// The samples after the last landing belong to no jump.
std::vector<Span> Jumps(const std::vector<float>& totals);

} // namespace FatigueSplit
