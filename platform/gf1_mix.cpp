#include "platform/gf1_mix.h"

#include <algorithm>
#include <atomic>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VORN_GF1_WIDE 1
#endif

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The walk over memory: byte and fraction of each sample, on by `step`.
struct Walk {
    std::uint64_t index;
    std::uint32_t fraction, step_low;
    std::uint64_t step_high;
    Walk(std::uint64_t pos, std::uint64_t step)
        : index(pos >> 32),
          fraction(static_cast<std::uint32_t>(pos)),
          step_low(static_cast<std::uint32_t>(step)),
          step_high(step >> 32) {}
    void next() {
        const std::uint32_t moved = fraction + step_low;
        index += step_high + (moved < fraction ? 1u : 0u);
        fraction = moved;
    }
};

#ifdef __SSE2__
// Taps i and k side by side: s_i d_i s_k d_k.
inline __m128 two_taps(const Gf1Tap* taps, std::uint64_t i, std::uint64_t k) {
    const __m128 low = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(taps + i)));
    return _mm_loadh_pi(low, reinterpret_cast<const __m64*>(taps + k));
}
#endif

#ifdef VORN_GF1_WIDE
#define WIDE __attribute__((target("avx512f,avx512vl")))

// The first multiple of four of `count` samples as the loop in
// gf1_interpolate makes them, with the processor's own conversion of
// unsigned words to floats (AVX-512), which rounds as that loop's two
// conversions and sum do; returns how many it made.
WIDE int interpolate_wide(const Gf1Tap* taps, std::uint64_t pos, std::uint64_t step, float* out, int count) {
    int j = 0;
    Walk w0(pos, 4 * step), w1(pos + step, 4 * step), w2(pos + 2 * step, 4 * step), w3(pos + 3 * step, 4 * step);
    __m128i fractions = _mm_setr_epi32(static_cast<int>(w0.fraction), static_cast<int>(w1.fraction),
                                       static_cast<int>(w2.fraction), static_cast<int>(w3.fraction));
    const __m128i fraction_step = _mm_set1_epi32(static_cast<int>(w0.step_low));
    for (; j + 4 <= count; j += 4) {
        const __m128 a = two_taps(taps, w0.index, w1.index);
        const __m128 b = two_taps(taps, w2.index, w3.index);
        w0.next();
        w1.next();
        w2.next();
        w3.next();
        const __m128 values = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 deltas = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        _mm_storeu_ps(out + j, _mm_add_ps(values, _mm_mul_ps(deltas, _mm_cvtepu32_ps(fractions))));
        fractions = _mm_add_epi32(fractions, fraction_step);
    }
    return j;
}

bool cpu_is_wide() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
}
#endif

std::atomic<bool> wide_allowed{true};

bool wide() {
#ifdef VORN_GF1_WIDE
    static const bool has = cpu_is_wide();
    return has && wide_allowed.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

}  // namespace

void gf1_allow_wide_vectors(bool allowed) { wide_allowed.store(allowed, std::memory_order_relaxed); }

void gf1_make_taps(const sbyte* mem, Gf1Tap* taps, std::uint32_t first, std::uint32_t last) {
    std::uint32_t a = first;
#ifdef __SSE2__
    // Eight at a time: the bytes widened to words and words to integers by
    // shifts that keep the sign, then converted (exactly) to floats.
    const __m128 scale = _mm_set1_ps(1.0f / 4294967296.0f);
    auto floats = [](__m128i bytes, __m128* low, __m128* high) {
        const __m128i words = _mm_srai_epi16(_mm_unpacklo_epi8(bytes, bytes), 8);
        *low = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(words, words), 16));
        *high = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(words, words), 16));
    };
    for (; a + 7 <= last; a += 8) {
        __m128 s0, s1, n0, n1;
        floats(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(mem + a)), &s0, &s1);
        floats(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(mem + a + 1)), &n0, &n1);
        const __m128 d0 = _mm_mul_ps(_mm_sub_ps(n0, s0), scale), d1 = _mm_mul_ps(_mm_sub_ps(n1, s1), scale);
        float* t = &taps[a].s;
        _mm_storeu_ps(t, _mm_unpacklo_ps(s0, d0));
        _mm_storeu_ps(t + 4, _mm_unpackhi_ps(s0, d0));
        _mm_storeu_ps(t + 8, _mm_unpacklo_ps(s1, d1));
        _mm_storeu_ps(t + 12, _mm_unpackhi_ps(s1, d1));
    }
#endif
    for (; a <= last; ++a) taps[a] = gf1_tap(mem[a], mem[a + 1]);
}

void gf1_interpolate(const Gf1Tap* taps, std::uint64_t pos, std::uint64_t step, float* __restrict out, int count) {
#ifdef VORN_GF1_WIDE
    if (count >= 4 && wide()) {
        const int done = interpolate_wide(taps, pos, step, out, count);
        pos += static_cast<std::uint64_t>(done) * step;
        out += done;
        count -= done;
    }
#endif
    int j = 0;
#ifdef __SSE2__
    // Four at a time, each of the four from a walk of its own (they do not
    // wait on each other): the taps gathered as pairs, the fractions
    // converted exactly as a scalar conversion of an unsigned word rounds
    // (the high half scaled is exact, so the sum rounds once).
    if (count >= 4) {
        Walk w0(pos, 4 * step), w1(pos + step, 4 * step), w2(pos + 2 * step, 4 * step), w3(pos + 3 * step, 4 * step);
        __m128i fractions = _mm_setr_epi32(static_cast<int>(w0.fraction), static_cast<int>(w1.fraction),
                                           static_cast<int>(w2.fraction), static_cast<int>(w3.fraction));
        const __m128i fraction_step = _mm_set1_epi32(static_cast<int>(w0.step_low));
        const __m128i low_half = _mm_set1_epi32(0xFFFF);
        const __m128 two_pow_16 = _mm_set1_ps(65536.0f);
        for (; j + 4 <= count; j += 4) {
            const __m128 a = two_taps(taps, w0.index, w1.index);
            const __m128 b = two_taps(taps, w2.index, w3.index);
            w0.next();
            w1.next();
            w2.next();
            w3.next();
            const __m128 values = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 deltas = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
            const __m128 high = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(fractions, 16)), two_pow_16);
            const __m128 whole = _mm_add_ps(high, _mm_cvtepi32_ps(_mm_and_si128(fractions, low_half)));
            _mm_storeu_ps(out + j, _mm_add_ps(values, _mm_mul_ps(deltas, whole)));
            fractions = _mm_add_epi32(fractions, fraction_step);
        }
        pos += static_cast<std::uint64_t>(j) * step;
    }
#endif
    for (Walk w(pos, step); j < count; ++j, w.next()) {
        const Gf1Tap& t = taps[w.index];
        out[j] = t.s + t.d * static_cast<float>(w.fraction);
    }
}

void gf1_mix(float* __restrict out, int frames, const float* const* voices, const int* made, const float* left,
             const float* right, int count) {
    int j = 0;
#ifdef __SSE2__
    // Frames where every voice plays, sixteen at a time: left and right sums
    // kept apart in eight sums that do not wait on each other, the voices
    // added in order.
    int all = frames;
    for (int k = 0; k < count; ++k) all = std::min(all, made[k]);
    // Each voice's left and right gain in all four lanes (for as many voices
    // as a card has; more take the plain way below).
    constexpr int MAX_VOICES = 32;
    __m128 gains[2 * MAX_VOICES];
    if (count > MAX_VOICES) all = 0;
    for (int k = 0; k < std::min(count, MAX_VOICES); ++k) {
        gains[2 * k] = _mm_set1_ps(left[k]);
        gains[2 * k + 1] = _mm_set1_ps(right[k]);
    }
    for (; j + 16 <= all; j += 16) {
        float* o = out + 2 * j;
        __m128 l0 = _mm_shuffle_ps(_mm_loadu_ps(o), _mm_loadu_ps(o + 4), _MM_SHUFFLE(2, 0, 2, 0));
        __m128 r0 = _mm_shuffle_ps(_mm_loadu_ps(o), _mm_loadu_ps(o + 4), _MM_SHUFFLE(3, 1, 3, 1));
        __m128 l1 = _mm_shuffle_ps(_mm_loadu_ps(o + 8), _mm_loadu_ps(o + 12), _MM_SHUFFLE(2, 0, 2, 0));
        __m128 r1 = _mm_shuffle_ps(_mm_loadu_ps(o + 8), _mm_loadu_ps(o + 12), _MM_SHUFFLE(3, 1, 3, 1));
        __m128 l2 = _mm_shuffle_ps(_mm_loadu_ps(o + 16), _mm_loadu_ps(o + 20), _MM_SHUFFLE(2, 0, 2, 0));
        __m128 r2 = _mm_shuffle_ps(_mm_loadu_ps(o + 16), _mm_loadu_ps(o + 20), _MM_SHUFFLE(3, 1, 3, 1));
        __m128 l3 = _mm_shuffle_ps(_mm_loadu_ps(o + 24), _mm_loadu_ps(o + 28), _MM_SHUFFLE(2, 0, 2, 0));
        __m128 r3 = _mm_shuffle_ps(_mm_loadu_ps(o + 24), _mm_loadu_ps(o + 28), _MM_SHUFFLE(3, 1, 3, 1));
        for (int k = 0; k < count; ++k) {
            const __m128 gl = gains[2 * k], gr = gains[2 * k + 1];
            const float* v = voices[k] + j;
            const __m128 s0 = _mm_loadu_ps(v), s1 = _mm_loadu_ps(v + 4), s2 = _mm_loadu_ps(v + 8),
                         s3 = _mm_loadu_ps(v + 12);
            l0 = _mm_add_ps(l0, _mm_mul_ps(s0, gl));
            r0 = _mm_add_ps(r0, _mm_mul_ps(s0, gr));
            l1 = _mm_add_ps(l1, _mm_mul_ps(s1, gl));
            r1 = _mm_add_ps(r1, _mm_mul_ps(s1, gr));
            l2 = _mm_add_ps(l2, _mm_mul_ps(s2, gl));
            r2 = _mm_add_ps(r2, _mm_mul_ps(s2, gr));
            l3 = _mm_add_ps(l3, _mm_mul_ps(s3, gl));
            r3 = _mm_add_ps(r3, _mm_mul_ps(s3, gr));
        }
        _mm_storeu_ps(o, _mm_unpacklo_ps(l0, r0));
        _mm_storeu_ps(o + 4, _mm_unpackhi_ps(l0, r0));
        _mm_storeu_ps(o + 8, _mm_unpacklo_ps(l1, r1));
        _mm_storeu_ps(o + 12, _mm_unpackhi_ps(l1, r1));
        _mm_storeu_ps(o + 16, _mm_unpacklo_ps(l2, r2));
        _mm_storeu_ps(o + 20, _mm_unpackhi_ps(l2, r2));
        _mm_storeu_ps(o + 24, _mm_unpacklo_ps(l3, r3));
        _mm_storeu_ps(o + 28, _mm_unpackhi_ps(l3, r3));
    }
    // Then four at a time.
    for (; j + 4 <= all; j += 4) {
        float* o = out + 2 * j;
        __m128 l = _mm_shuffle_ps(_mm_loadu_ps(o), _mm_loadu_ps(o + 4), _MM_SHUFFLE(2, 0, 2, 0));
        __m128 r = _mm_shuffle_ps(_mm_loadu_ps(o), _mm_loadu_ps(o + 4), _MM_SHUFFLE(3, 1, 3, 1));
        for (int k = 0; k < count; ++k) {
            const __m128 s = _mm_loadu_ps(voices[k] + j);
            l = _mm_add_ps(l, _mm_mul_ps(s, gains[2 * k]));
            r = _mm_add_ps(r, _mm_mul_ps(s, gains[2 * k + 1]));
        }
        _mm_storeu_ps(o, _mm_unpacklo_ps(l, r));
        _mm_storeu_ps(o + 4, _mm_unpackhi_ps(l, r));
    }
#endif
    for (; j < frames; ++j) {
        float l = out[2 * j], r = out[2 * j + 1];
        for (int k = 0; k < count; ++k) {
            if (j >= made[k]) continue;
            l += voices[k][j] * left[k];
            r += voices[k][j] * right[k];
        }
        out[2 * j] = l;
        out[2 * j + 1] = r;
    }
}
