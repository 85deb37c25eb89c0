#include "import/sha1.h"

#include <cstring>

namespace disc {
namespace {

std::uint32_t rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

void Sha1::compress(const unsigned char* p) {
    std::uint32_t w[80];
    for (int t = 0; t < 16; ++t) {
        w[t] = (std::uint32_t{p[4 * t]} << 24) | (std::uint32_t{p[4 * t + 1]} << 16) |
               (std::uint32_t{p[4 * t + 2]} << 8) | std::uint32_t{p[4 * t + 3]};
    }
    for (int t = 16; t < 80; ++t) w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int t = 0; t < 80; ++t) {
        std::uint32_t f, k;
        if (t < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        const std::uint32_t temp = rotl(a, 5) + f + e + k + w[t];
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = temp;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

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
        compress(block.data());
    }
    // Whole blocks straight from the caller's memory: only the tail is copied.
    while (count >= 64) {
        compress(in);
        in += 64;
        count -= 64;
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

std::string sha1(const void* bytes, std::uint64_t length) {
    Sha1 s;
    s.update(bytes, length);
    return s.finish();
}

}  // namespace disc
