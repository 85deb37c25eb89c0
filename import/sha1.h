#pragma once
// The one SHA-1 (FIPS 180-4) of the launcher. Every imported or checked piece
// of game data is accepted only when its digest equals the expected digest of
// the importers' tables, compared as text: the result is always 40 lowercase
// hexadecimal digits.
//
// The compressions give the same digests: one with the processor's SHA
// instructions, chosen at run time when the processor has them, else one
// with the message schedule in vector registers (SSSE3 or AVX2), else a
// portable one for every other machine. A 700 MB disc is hashed at least
// twice per import and check, so the speed of this file is the speed of both.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace disc {

// Which compression a state uses. `best` is the fastest this processor has;
// `without_sha_instructions` is what `best` would be on this processor with
// its SHA instructions masked off, picked by the same check, which is what a
// processor without them runs; `portable` is the plain one every machine
// has. Tests and the benchmark ask for the others to compare them all on the
// same machine.
enum class Sha1Path { best, without_sha_instructions, portable };

// True when `best` means the processor's SHA instructions on this machine.
bool sha1_uses_cpu_instructions();

// Digest of a buffer in memory. Whole 64-byte blocks are hashed straight from
// `bytes`; nothing but the result text is allocated.
std::string sha1(const void* bytes, std::uint64_t length, Sha1Path path = Sha1Path::best);

// Incremental state for data read in chunks (tracks copied or read a chunk
// at a time). A small value for the caller's stack, one per file or buffer;
// the digest depends only on the concatenation of the bytes fed.
class Sha1 {
public:
    explicit Sha1(Sha1Path path = Sha1Path::best);

    // Feeds `count` bytes in order; a count of 0 changes nothing.
    void update(const void* bytes, std::uint64_t count);
    // Completes the message and returns its digest. The last call on a state.
    std::string finish();

    // Compresses `blocks` whole 64-byte blocks from `data` into `state`.
    using Compress = void (*)(std::uint32_t* state, const unsigned char* data, std::size_t blocks);

private:
    std::array<std::uint32_t, 5> state{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    std::array<unsigned char, 64> block{};
    std::uint64_t length = 0;  // bytes fed so far; modulo 64 the fill of `block`
    Compress compress;
};

namespace detail {

// The portable compression: every one of the 80 rounds written out, with the
// message schedule rolling through 16 words.
void sha1_compress_portable(std::uint32_t* state, const unsigned char* data, std::size_t blocks);

// The fastest compression of this processor's vector instructions, the SHA
// instructions only when `sha_instructions` allows them; none when this
// build or this processor has no such path.
Sha1::Compress sha1_compress_cpu(bool sha_instructions);

}  // namespace detail
}  // namespace disc
