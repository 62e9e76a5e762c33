// The inner loops of the software GF1: a voice's samples interpolated from
// card memory, and the voices added to the host's stereo mix.
#pragma once
#include <cstdint>

#include "platform/types.h"

// A byte of card memory as the interpolation uses it: its value s and the
// difference to the next byte over 2^32. Scaling by a power of two is exact,
// so d x F rounds to the same float as (s1 - s0) x (F / 2^32): a sample
// between this byte and the next is s + d x F, F the position's fraction
// (32 bits) as a float.
struct Gf1Tap {
    float s, d;
};
inline Gf1Tap gf1_tap(sbyte value, sbyte next) {
    const float s = value;
    return {s, (static_cast<float>(next) - s) * (1.0f / 4294967296.0f)};
}

// taps[a] = gf1_tap(mem[a], mem[a + 1]) for a from `first` up to `last`
// (mem[last + 1] is read too).
void gf1_make_taps(const sbyte* mem, Gf1Tap* taps, std::uint32_t first, std::uint32_t last);

// `count` samples from `pos` on by `step` (positions with 32 fraction bits):
// sample j lies between bytes i = (pos + j x step) >> 32 and i + 1 and is
// s0 + (s1 - s0) x f in float, f = the position's fraction as a float over
// 2^32, from taps[i]. The caller keeps every i + 1 inside memory.
void gf1_interpolate(const Gf1Tap* taps, std::uint64_t pos, std::uint64_t step, float* out, int count);

// Adds voices to interleaved stereo frames, one after another in voice
// order: frame j becomes out + v0[j] x left0 + v1[j] x left1 + ... on the
// left (right likewise), each sum rounded in turn. Voice k takes part in its
// first made[k] frames only.
void gf1_mix(float* out, int frames, const float* const* voices, const int* made, const float* left, const float* right,
             int count);

// On processors with AVX-512 the interpolation converts fractions with a
// single instruction (the same bits). Tests and benchmarks turn that off to
// check the plain code as well.
void gf1_allow_wide_vectors(bool allowed);
