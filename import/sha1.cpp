#include "import/sha1.h"

#include <cstring>

namespace disc {
namespace detail {
namespace {

inline std::uint32_t rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

inline std::uint32_t load_big_endian(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

}  // namespace

// The rounds are written out so that each one's function, constant and
// message word are fixed at compile time, and the five working words rotate
// by renaming instead of by moves. The schedule keeps only the last 16
// words: w[t & 15] is overwritten in place with word t once t reaches 16.
// This file is built without auto-vectorisation (see CMakeLists.txt): GCC
// otherwise turns the schedule into overlapping vector stores that stall the
// next round's loads.
#define VK_SHA1_W(t) (w[(t)&15] = rotl(w[((t) + 13) & 15] ^ w[((t) + 8) & 15] ^ w[((t) + 2) & 15] ^ w[(t)&15], 1))
#define VK_SHA1_LOAD(t) (w[t] = load_big_endian(data + 4 * (t)))
#define VK_SHA1_CHOOSE(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define VK_SHA1_PARITY(b, c, d) ((b) ^ (c) ^ (d))
#define VK_SHA1_MAJORITY(b, c, d) (((b) & (c)) | ((d) & ((b) | (c))))
#define VK_SHA1_ROUND(a, b, c, d, e, f, k, word)     \
    do {                                             \
        e += rotl(a, 5) + f(b, c, d) + (k) + (word); \
        b = rotl(b, 30);                             \
    } while (0)
#define VK_SHA1_FIVE(t, f, k, word)                    \
    VK_SHA1_ROUND(a, b, c, d, e, f, k, word(t));       \
    VK_SHA1_ROUND(e, a, b, c, d, f, k, word((t) + 1)); \
    VK_SHA1_ROUND(d, e, a, b, c, f, k, word((t) + 2)); \
    VK_SHA1_ROUND(c, d, e, a, b, f, k, word((t) + 3)); \
    VK_SHA1_ROUND(b, c, d, e, a, f, k, word((t) + 4))

void sha1_compress_portable(std::uint32_t* state, const unsigned char* data, std::size_t blocks) {
    std::uint32_t w[16];
    for (; blocks > 0; --blocks, data += 64) {
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
        VK_SHA1_FIVE(0, VK_SHA1_CHOOSE, 0x5A827999u, VK_SHA1_LOAD);
        VK_SHA1_FIVE(5, VK_SHA1_CHOOSE, 0x5A827999u, VK_SHA1_LOAD);
        VK_SHA1_FIVE(10, VK_SHA1_CHOOSE, 0x5A827999u, VK_SHA1_LOAD);
        VK_SHA1_ROUND(a, b, c, d, e, VK_SHA1_CHOOSE, 0x5A827999u, VK_SHA1_LOAD(15));
        VK_SHA1_ROUND(e, a, b, c, d, VK_SHA1_CHOOSE, 0x5A827999u, VK_SHA1_W(16));
        VK_SHA1_ROUND(d, e, a, b, c, VK_SHA1_CHOOSE, 0x5A827999u, VK_SHA1_W(17));
        VK_SHA1_ROUND(c, d, e, a, b, VK_SHA1_CHOOSE, 0x5A827999u, VK_SHA1_W(18));
        VK_SHA1_ROUND(b, c, d, e, a, VK_SHA1_CHOOSE, 0x5A827999u, VK_SHA1_W(19));
        VK_SHA1_FIVE(20, VK_SHA1_PARITY, 0x6ED9EBA1u, VK_SHA1_W);
        VK_SHA1_FIVE(25, VK_SHA1_PARITY, 0x6ED9EBA1u, VK_SHA1_W);
        VK_SHA1_FIVE(30, VK_SHA1_PARITY, 0x6ED9EBA1u, VK_SHA1_W);
        VK_SHA1_FIVE(35, VK_SHA1_PARITY, 0x6ED9EBA1u, VK_SHA1_W);
        VK_SHA1_FIVE(40, VK_SHA1_MAJORITY, 0x8F1BBCDCu, VK_SHA1_W);
        VK_SHA1_FIVE(45, VK_SHA1_MAJORITY, 0x8F1BBCDCu, VK_SHA1_W);
        VK_SHA1_FIVE(50, VK_SHA1_MAJORITY, 0x8F1BBCDCu, VK_SHA1_W);
        VK_SHA1_FIVE(55, VK_SHA1_MAJORITY, 0x8F1BBCDCu, VK_SHA1_W);
        VK_SHA1_FIVE(60, VK_SHA1_PARITY, 0xCA62C1D6u, VK_SHA1_W);
        VK_SHA1_FIVE(65, VK_SHA1_PARITY, 0xCA62C1D6u, VK_SHA1_W);
        VK_SHA1_FIVE(70, VK_SHA1_PARITY, 0xCA62C1D6u, VK_SHA1_W);
        VK_SHA1_FIVE(75, VK_SHA1_PARITY, 0xCA62C1D6u, VK_SHA1_W);
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
    }
}

#undef VK_SHA1_W
#undef VK_SHA1_LOAD
#undef VK_SHA1_CHOOSE
#undef VK_SHA1_PARITY
#undef VK_SHA1_MAJORITY
#undef VK_SHA1_ROUND
#undef VK_SHA1_FIVE

}  // namespace detail

namespace {

Sha1::Compress chosen(Sha1Path path) {
    // Asked once: the processor does not change while the launcher runs.
    static const Sha1::Compress cpu = detail::sha1_compress_cpu(true);
    static const Sha1::Compress cpu_without_sha = detail::sha1_compress_cpu(false);
    const Sha1::Compress picked = path == Sha1Path::best                       ? cpu
                                  : path == Sha1Path::without_sha_instructions ? cpu_without_sha
                                                                               : nullptr;
    return picked != nullptr ? picked : &detail::sha1_compress_portable;
}

}  // namespace

bool sha1_uses_cpu_instructions() { return chosen(Sha1Path::best) != chosen(Sha1Path::without_sha_instructions); }

Sha1::Sha1(Sha1Path path) : compress(chosen(path)) {}

void Sha1::update(const void* bytes, std::uint64_t count) {
    if (count == 0) return;
    const auto* in = static_cast<const unsigned char*>(bytes);
    std::size_t fill = static_cast<std::size_t>(length % 64);
    length += count;
    if (fill != 0) {
        const std::size_t take = static_cast<std::size_t>(count < 64 - fill ? count : 64 - fill);
        std::memcpy(block.data() + fill, in, take);
        in += take;
        count -= take;
        fill += take;
        if (fill < 64) return;
        compress(state.data(), block.data(), 1);
    }
    // Whole blocks straight from the caller's memory, in one call so the
    // working state stays in registers: only the tail is copied.
    if (count >= 64) {
        const std::uint64_t whole = count / 64;
        compress(state.data(), in, static_cast<std::size_t>(whole));
        in += whole * 64;
        count -= whole * 64;
    }
    if (count > 0) std::memcpy(block.data(), in, static_cast<std::size_t>(count));
}

std::string Sha1::finish() {
    const std::uint64_t bits = length * 8;
    const std::size_t fill = static_cast<std::size_t>(length % 64);
    // 0x80, then zeros up to 56 bytes in the block (spilling into a second
    // block when 56 or more are already filled), then the bit length.
    unsigned char pad[72] = {0x80};
    const std::size_t zeros = (55 + 64 - fill) % 64;
    std::size_t n = 1 + zeros;
    for (int i = 7; i >= 0; --i) pad[n++] = static_cast<unsigned char>(bits >> (8 * i));
    update(pad, n);

    static constexpr char hex[] = "0123456789abcdef";
    std::string out(40, '0');
    for (std::size_t i = 0; i < 5; ++i) {
        for (std::size_t j = 0; j < 8; ++j) out[i * 8 + j] = hex[(state[i] >> (28 - 4 * j)) & 0xFu];
    }
    return out;
}

std::string sha1(const void* bytes, std::uint64_t length, Sha1Path path) {
    Sha1 s(path);
    s.update(bytes, length);
    return s.finish();
}

}  // namespace disc
