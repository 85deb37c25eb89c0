#pragma once
// The one SHA-1 (FIPS 180-4) of the launcher. Every imported or checked piece
// of game data is accepted only when its digest equals the expected digest of
// the importers' tables, compared as text: the result is always 40 lowercase
// hexadecimal digits.
#include <array>
#include <cstdint>
#include <string>

namespace disc {

// Digest of a buffer in memory. Whole 64-byte blocks are hashed straight from
// `bytes`; nothing but the result text is allocated.
std::string sha1(const void* bytes, std::uint64_t length);

// Incremental state for data read in chunks (tracks copied or read 64 KiB at a
// time). A small value for the caller's stack, one per file or buffer; the
// digest depends only on the concatenation of the bytes fed.
class Sha1 {
public:
    // Feeds `count` bytes in order; a count of 0 changes nothing.
    void update(const void* bytes, std::uint64_t count);
    // Completes the message and returns its digest. The last call on a state.
    std::string finish();

private:
    void compress(const unsigned char* block64);

    std::array<std::uint32_t, 5> state{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    std::array<unsigned char, 64> block{};
    std::uint64_t length = 0;  // bytes fed so far; modulo 64 the fill of `block`
};

}  // namespace disc
