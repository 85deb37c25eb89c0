// SHA-1 compression with the x86-64 SHA instructions. The function is built
// for that target alone and only ever called after cpuid said the processor
// has the instructions, so the rest of the launcher stays baseline x86-64.
// Other architectures get no such path and use the portable compression.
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

bool processor_has_sha() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const bool ssse3 = (c & bit_SSSE3) != 0;
    const bool sse41 = (c & bit_SSE4_1) != 0;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    const bool sha = (b & bit_SHA) != 0;
    return ssse3 && sse41 && sha;
}

}  // namespace

Sha1::Compress sha1_compress_cpu() { return processor_has_sha() ? &compress_sha : nullptr; }

#else

Sha1::Compress sha1_compress_cpu() { return nullptr; }

#endif

}  // namespace disc::detail
