#pragma once

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Two neighbouring samples' values at a time, in one vector register (the compiler's vector
// extensions), for the analyses' integrating passes: what one step does to a value that no other
// step reads (the trapezoid, the weight's impulse, the net impulse from the impulse, a power)
// is done for both samples by one instruction, the same operation on each lane, so every value
// is the one a step at a time gives to the last bit. The running sums stay one addition per
// sample in the samples' order.
namespace SamplePairs {

using Double2 = double __attribute__((vector_size(16)));
using Float2 = float __attribute__((vector_size(8)));
using Bits2 = long long __attribute__((vector_size(16)));

// p[0] and p[1] as doubles: one load and one conversion of both (the compiler's own conversion
// of two floats converts them one by one).
inline Double2 Load(const float* p) {
#if defined(__SSE2__)
    return Double2(
        _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)))));
#else
    Float2 v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_convertvector(v, Double2);
#endif
}

inline Double2 Load(const double* p) {
    Double2 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store(double* p, Double2 v) {
    std::memcpy(p, &v, sizeof v);
}

inline Double2 Both(double x) {
    return Double2{x, x};
}

// The second lane of `earlier` and the first of `later`: the pair one sample before `later`.
inline Double2 Before(Double2 earlier, Double2 later) {
    return __builtin_shufflevector(earlier, later, 1, 2);
}

// The trapezoids of two steps, (F[k - 1] + F[k]) * half and (F[k] + F[k + 1]) * half, from the
// pair F[k], F[k + 1] and `last`, the pair loaded before (F[k - 1] in its second lane), which
// becomes `force`.
inline Double2 Trapezoids(Double2& last, Double2 force, double half) {
    const Double2 trap = (Before(last, force) + force) * half;
    last = force;
    return trap;
}

// Both lanes added to the running sum in turn, one addition per sample in the samples' order;
// the sums after the first and after the second.
inline Double2 AddInTurn(double& sum, Double2 steps) {
    const double first = sum + steps[0];
    sum = first + steps[1];
    return Double2{first, sum};
}

// |v| per lane: the sign bit cleared, as std::abs does.
inline Double2 Magnitude(Double2 v) {
    const Bits2 noSign = {0x7fffffffffffffffLL, 0x7fffffffffffffffLL};
    return reinterpret_cast<Double2>(reinterpret_cast<Bits2>(v) & noSign);
}

// Per lane, v where it lies above the running value, else the running value: std::max(running,
// v) of each lane.
inline Double2 Larger(Double2 v, Double2 running) {
    return v > running ? v : running;
}

// The larger lane of lanes that each started from +0 and took only values above it: the value
// a running std::max from 0 over both lanes' values gives, to the last bit (no other value
// equals one of them but itself).
inline double Largest(Double2 lanes) {
    return lanes[1] > lanes[0] ? lanes[1] : lanes[0];
}

} // namespace SamplePairs
