// SHA-1 compressions with x86-64 vector instructions: the SHA instructions,
// and for processors without them the message schedule in SSSE3 or AVX2
// registers beside scalar rounds. Each function is built for its target
// alone and only ever called after cpuid said the processor has what it
// uses, so the rest of the launcher stays baseline x86-64. Other
// architectures get no such path and use the portable compression.
#include "import/sha1.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VK_SHA1_X86 1
#include <cpuid.h>
#include <immintrin.h>

#include <utility>
#endif

namespace disc::detail {

#if defined(VK_SHA1_X86)
namespace {

// Four rounds per group, 20 groups. Group g's four message words live in
// msg[g % 4]; from group 4 on they are computed from the four groups before
// it (msg1 and msg2 do the standard's schedule four words at a time).
// `e` carries E, added to the group's first word, into the four rounds.
template <int g>
__attribute__((target("sha,sse4.1"), always_inline)) inline void group(__m128i& abcd, __m128i& e, __m128i& previous,
                                                                       __m128i (&msg)[4]) {
    if constexpr (g >= 4) {
        msg[g % 4] = _mm_sha1msg2_epu32(
            _mm_xor_si128(_mm_sha1msg1_epu32(msg[g % 4], msg[(g + 1) % 4]), msg[(g + 2) % 4]), msg[(g + 3) % 4]);
    }
    const __m128i with_e = g == 0 ? _mm_add_epi32(e, msg[0]) : _mm_sha1nexte_epu32(previous, msg[g % 4]);
    previous = abcd;
    abcd = _mm_sha1rnds4_epu32(abcd, with_e, g / 5);
}

template <int... g>
__attribute__((target("sha,sse4.1"), always_inline)) inline void all_groups(__m128i& abcd, __m128i& e,
                                                                            __m128i& previous, __m128i (&msg)[4],
                                                                            std::integer_sequence<int, g...>) {
    (group<g>(abcd, e, previous, msg), ...);
}

__attribute__((target("sha,sse4.1"))) void compress_sha(std::uint32_t* state, const unsigned char* data,
                                                        std::size_t blocks) {
    // Message words are big-endian; reversing all 16 bytes also puts word 0
    // in the highest lane, where the instructions expect it.
    const __m128i reverse = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    __m128i e = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);

    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abcd_before = abcd;
        const __m128i e_before = e;
        __m128i msg[4];
        for (int i = 0; i < 4; ++i) {
            msg[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), reverse);
        }
        __m128i previous = abcd;
        all_groups(abcd, e, previous, msg, std::make_integer_sequence<int, 20>{});
        e = _mm_sha1nexte_epu32(previous, e_before);
        abcd = _mm_add_epi32(abcd, abcd_before);
    }

    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e, 3));
}

// Without the SHA instructions the rounds stay scalar, but the message
// schedule is worked out four words at a time in vector registers, each word
// with its round constant already added, for the next block while the rounds
// of this one run: the rounds then take one load instead of the four xors,
// rotation and constant of every word, and the two streams overlap.
//
// Words 16 to 31 follow W[t] = rotl1(W[t-3] ^ W[t-8] ^ W[t-14] ^ W[t-16]);
// in a vector of four the last word needs the first of the same vector, so
// it is patched in after the rotation. From word 32 on the equivalent
// W[t] = rotl2(W[t-6] ^ W[t-16] ^ W[t-28] ^ W[t-32]) has no such link.
constexpr std::uint32_t round_constants[4] = {0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xCA62C1D6u};

template <int n>
__attribute__((target("ssse3"), always_inline)) inline __m128i rotl_lanes(__m128i x) {
    return _mm_or_si128(_mm_slli_epi32(x, n), _mm_srli_epi32(x, 32 - n));
}

// Vector i (words 4i to 4i+3) of the block at `data` into w[i], and the same
// plus its round constant into wk[4i..4i+3].
template <int i>
__attribute__((target("ssse3"), always_inline)) inline void schedule(__m128i (&w)[20], const unsigned char* data,
                                                                     std::uint32_t* wk) {
    if constexpr (i < 4) {
        const __m128i swap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
        w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), swap);
    } else if constexpr (i < 8) {
        const __m128i w14 = _mm_alignr_epi8(w[i - 3], w[i - 4], 8);
        const __m128i w3 = _mm_srli_si128(w[i - 1], 4);  // W[t-3..t-1] and 0 where W[t] goes
        const __m128i sum = _mm_xor_si128(_mm_xor_si128(w[i - 4], w14), _mm_xor_si128(w[i - 2], w3));
        const __m128i rotated = rotl_lanes<1>(sum);
        w[i] = _mm_xor_si128(rotated, rotl_lanes<1>(_mm_slli_si128(rotated, 12)));
    } else {
        const __m128i w6 = _mm_alignr_epi8(w[i - 1], w[i - 2], 8);
        const __m128i sum = _mm_xor_si128(_mm_xor_si128(w6, w[i - 4]), _mm_xor_si128(w[i - 7], w[i - 8]));
        w[i] = rotl_lanes<2>(sum);
    }
    const __m128i k = _mm_set1_epi32(static_cast<int>(round_constants[i / 5]));
    _mm_store_si128(reinterpret_cast<__m128i*>(wk + 4 * i), _mm_add_epi32(w[i], k));
}

inline std::uint32_t rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Round t on (a, b, c, d, e), renamed by t modulo 5. The word, the round
// function and e are summed before rotl(a, 5), the one term that waits for
// the round before, so the chain from round to round is a rotation and an
// add. The choice is written as (b & c) + (d & ~b) and the majority as
// (b & c) + (d & (b ^ c)): their halves never share a set bit, so adds join
// them in any order, and BMI's andn does d & ~b in one step.
template <int t>
__attribute__((always_inline)) inline void scalar_round(std::uint32_t (&v)[5], const std::uint32_t* wk) {
    std::uint32_t& a = v[(5 - t % 5) % 5];
    std::uint32_t& b = v[(6 - t % 5) % 5];
    std::uint32_t& c = v[(7 - t % 5) % 5];
    std::uint32_t& d = v[(8 - t % 5) % 5];
    std::uint32_t& e = v[(9 - t % 5) % 5];
    e += wk[t];
    if constexpr (t < 20) {
        e += c & b;
        e += d & ~b;
    } else if constexpr (t < 40 || t >= 60) {
        e += b ^ c ^ d;
    } else {
        e += b & c;
        e += d & (b ^ c);
    }
    e += rotl(a, 5);
    b = rotl(b, 30);
}

// Four rounds of group g from the words of `wk`, then vector g of the next
// block's schedule.
template <int g>
__attribute__((target("ssse3"), always_inline)) inline void group_and_schedule(std::uint32_t (&v)[5],
                                                                               const std::uint32_t* wk,
                                                                               __m128i (&w)[20],
                                                                               const unsigned char* next,
                                                                               std::uint32_t* next_wk) {
    scalar_round<4 * g>(v, wk);
    scalar_round<4 * g + 1>(v, wk);
    scalar_round<4 * g + 2>(v, wk);
    scalar_round<4 * g + 3>(v, wk);
    schedule<g>(w, next, next_wk);
}

template <int... g>
__attribute__((target("ssse3"), always_inline)) inline void all_groups_scheduling(
    std::uint32_t (&v)[5], const std::uint32_t* wk, __m128i (&w)[20], const unsigned char* next, std::uint32_t* next_wk,
    std::integer_sequence<int, g...>) {
    (group_and_schedule<g>(v, wk, w, next, next_wk), ...);
}

template <int... i>
__attribute__((target("ssse3"), always_inline)) inline void whole_schedule(__m128i (&w)[20], const unsigned char* data,
                                                                           std::uint32_t* wk,
                                                                           std::integer_sequence<int, i...>) {
    (schedule<i>(w, data, wk), ...);
}

__attribute__((target("ssse3"), always_inline)) inline void compress_scheduled_body(std::uint32_t* state,
                                                                                    const unsigned char* data,
                                                                                    std::size_t blocks) {
    if (blocks == 0) return;
    alignas(16) std::uint32_t wk[2][80];
    __m128i w[20];
    whole_schedule(w, data, wk[0], std::make_integer_sequence<int, 20>{});
    for (std::size_t n = 0; n < blocks; ++n, data += 64) {
        // The last block schedules itself once more, unused, rather than
        // reading past the caller's bytes.
        const unsigned char* next = n + 1 < blocks ? data + 64 : data;
        std::uint32_t v[5] = {state[0], state[1], state[2], state[3], state[4]};
        all_groups_scheduling(v, wk[n & 1], w, next, wk[(n + 1) & 1], std::make_integer_sequence<int, 20>{});
        for (int j = 0; j < 5; ++j) state[j] += v[j];
    }
}

__attribute__((target("ssse3"))) void compress_ssse3(std::uint32_t* state, const unsigned char* data,
                                                     std::size_t blocks) {
    compress_scheduled_body(state, data, blocks);
}

// The same code with the VEX encodings and BMI2's rotations, which spare the
// register copies of the two-operand forms.
__attribute__((target("avx2,bmi,bmi2"))) void compress_avx2(std::uint32_t* state, const unsigned char* data,
                                                            std::size_t blocks) {
    compress_scheduled_body(state, data, blocks);
}

struct Features {
    bool sha = false;
    bool ssse3 = false;
    bool avx2_bmi = false;
};

Features processor_features() {
    Features f;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return f;
    f.ssse3 = (c & bit_SSSE3) != 0;
    const bool sse41 = (c & bit_SSE4_1) != 0;
    // AVX needs the system to save the vector registers too (OSXSAVE, XCR0).
    bool os_avx = (c & bit_OSXSAVE) != 0 && (c & bit_AVX) != 0;
    if (os_avx) {
        unsigned low = 0, high = 0;
        __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        os_avx = (low & 6) == 6;
    }
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return f;
    f.sha = f.ssse3 && sse41 && (b & bit_SHA) != 0;
    f.avx2_bmi = os_avx && (b & bit_AVX2) != 0 && (b & bit_BMI) != 0 && (b & bit_BMI2) != 0;
    return f;
}

}  // namespace

Sha1::Compress sha1_compress_cpu(bool sha_instructions) {
    const Features f = processor_features();
    if (sha_instructions && f.sha) return &compress_sha;
    if (f.avx2_bmi) return &compress_avx2;
    if (f.ssse3) return &compress_ssse3;
    return nullptr;
}

#else

Sha1::Compress sha1_compress_cpu(bool) { return nullptr; }

#endif

}  // namespace disc::detail
