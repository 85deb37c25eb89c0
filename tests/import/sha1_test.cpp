/*
 * Checks SHA-1 digests three ways: against fixed known digests, against a reference digest of the
 * same bytes, and between the compressions. The same message goes through the one-call form and
 * through a state that takes update calls and then one finish, so buffering between calls is
 * compared as well as the compression. The random test takes the portable result as its expected
 * value, which rests on the earlier tests having compared that path with the known and reference
 * digests. The last test feeds a message long enough to need more than 32 bits for its length in
 * bits.
 */
#include "import/sha1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "support/reference_sha1.h"
#include "support/temp_dir.h"

namespace {

// The shift term makes each run of 256 bytes differ from the one before: byte 0 is 17, and byte
// 256 is 0 + 7 + 17 = 24, because 256 * 131 is a multiple of 256. Blocks swapped or hashed twice
// therefore change the digest.
std::string patterned(std::size_t length) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 131 + (i >> 8) * 7 + 17) & 0xFF);
    return bytes;
}

// Every compression: the processor's best, what it runs with the SHA
// instructions masked off (the vector schedule, when it has one) and the
// portable one, which must run here too.
constexpr disc::Sha1Path all_paths[] = {disc::Sha1Path::best, disc::Sha1Path::without_sha_instructions,
                                        disc::Sha1Path::portable};

const char* path_name(disc::Sha1Path path) {
    switch (path) {
    case disc::Sha1Path::best: return "best";
    case disc::Sha1Path::without_sha_instructions: return "without SHA instructions";
    case disc::Sha1Path::portable: break;
    }
    return "portable";
}

// The piece size must not be zero, or the loop never advances. The last piece is cut to what is
// left: 200003 bytes in pieces of 65536 give three full updates and one of 3395. An empty message
// gets no update at all, only finish.
std::string in_pieces(const std::string& bytes, std::size_t piece, disc::Sha1Path path = disc::Sha1Path::best) {
    disc::Sha1 state(path);
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        state.update(bytes.data() + at, std::min(piece, bytes.size() - at));
    }
    return state.finish();
}

// A digest is five words of eight digits, hence 40. The tests apply this to the reference first,
// so a helper that returned an error text or nothing fails there and not as a digest mismatch.
bool is_lower_hex(const std::string& digest) {
    return digest.size() == 40 && std::all_of(digest.begin(), digest.end(),
                                              [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The 56-byte message needs a second block for its padding: 56 bytes, one marker byte and the
// eight-byte length make 65, one more than a block holds.
TEST(Sha1, StandardExampleMessages) {
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
         "nopqrstu",
         "a49b2446a02c645bf419f995b67091253a04a259"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const disc::Sha1Path path : all_paths) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.message.size());
            SCOPED_TRACE(path_name(path));
            EXPECT_EQ(disc::sha1(c.message.data(), c.message.size(), path), c.digest);
            // One byte per update fills the block buffer a step at a time; pieces of 65536 hand
            // over many whole blocks in one call.
            EXPECT_EQ(in_pieces(c.message, 1, path), c.digest);
            EXPECT_EQ(in_pieces(c.message, 65536, path), c.digest);
        }
    }
    // A new state finished at once is the empty message; a null pointer with
    // no bytes is a valid empty buffer.
    EXPECT_EQ(disc::Sha1{}.finish(), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(disc::sha1(nullptr, 0), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST(Sha1, MatchesSha1sumAroundBlockBoundariesWholeOrInPieces) {
    testing_support::TempDir dir;
    // Padding takes at least nine bytes, so 55 is the longest message that fits one block and 56
    // spills into a second; 119 and 120, and 183 and 184, are the same edge one and two blocks
    // later. The lengths around 65536 straddle the largest piece size used below.
    const std::size_t lengths[] = {0,   1,   55,  56,  57,  63,   64,    65,    119,   120,
                                   127, 128, 129, 183, 184, 1000, 65535, 65536, 65537, 200003};
    bool saw_leading_zero = false;
    for (std::size_t length : lengths) {
        SCOPED_TRACE(length);
        const std::string bytes = patterned(length);
        const auto file = dir / ("data-" + std::to_string(length));
        testing_support::write_file(file, bytes);
        const std::string expected = testing_support::reference_sha1(file);
        ASSERT_TRUE(is_lower_hex(expected)) << expected;

        const std::string whole = disc::sha1(bytes.data(), bytes.size());
        EXPECT_EQ(whole, expected);
        EXPECT_EQ(disc::sha1(bytes.data(), bytes.size(), disc::Sha1Path::portable), expected);
        for (std::size_t piece :
             {std::size_t{1}, std::size_t{7}, std::size_t{63}, std::size_t{64}, std::size_t{65}, std::size_t{65536}}) {
            EXPECT_EQ(in_pieces(bytes, piece), expected) << "pieces of " << piece;
            EXPECT_EQ(in_pieces(bytes, piece, disc::Sha1Path::portable), expected) << "portable, pieces of " << piece;
        }
        // Empty updates between pieces change nothing.
        disc::Sha1 state;
        // At length 1 the first half is empty and the second holds the byte; at length 0 all three
        // updates are empty.
        state.update(bytes.data(), bytes.size() / 2);
        state.update(bytes.data(), 0);
        state.update(bytes.data() + bytes.size() / 2, bytes.size() - bytes.size() / 2);
        EXPECT_EQ(state.finish(), expected);

        // Characters 0, 8, 16, 24 and 32 are the leading digits of the five words.
        for (std::size_t word = 0; word < 5; ++word) saw_leading_zero |= whole[word * 8] == '0';
    }
    // Some word of these digests begins with a zero digit, so the fixed
    // eight-digit width of every word has been compared too.
    EXPECT_TRUE(saw_leading_zero);
}

TEST(Sha1, AllCompressionsAgreeOnRandomDataInRandomPieces) {
    // The fixed seed gives the same data and cuts on each run, so a reported round can be
    // repeated.
    std::mt19937_64 random(20261217);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(static_cast<std::size_t>(random() % 20000), '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        disc::Sha1 fast;
        disc::Sha1 without_sha(disc::Sha1Path::without_sha_instructions);
        disc::Sha1 portable(disc::Sha1Path::portable);
        for (std::size_t at = 0; at < bytes.size();) {
            // Pieces run from 0 to 299 bytes. A zero leaves the position where it was and the loop
            // draws again, which mixes in empty updates. All three states get the same cuts.
            const std::size_t piece = std::min<std::size_t>(bytes.size() - at, random() % 300);
            fast.update(bytes.data() + at, piece);
            without_sha.update(bytes.data() + at, piece);
            portable.update(bytes.data() + at, piece);
            at += piece;
        }
        const std::string expected = portable.finish();
        ASSERT_EQ(fast.finish(), expected) << "round " << round << ", " << bytes.size() << " bytes";
        ASSERT_EQ(without_sha.finish(), expected) << "round " << round << ", " << bytes.size() << " bytes";
    }
}

// Over 2^32 bits the high half of the length field is in use: a length kept
// in 32 bits, or bits counted in 32 bits, would give another digest.
TEST(Sha1, MessageOverFourGibibitsHasItsFullLengthEncoded) {
    const std::uint64_t length = (std::uint64_t{1} << 29) + 1000;  // bytes: 2^32 + 8000 bits
    const std::string expected = testing_support::reference_sha1_of_zeros(length);
    ASSERT_TRUE(is_lower_hex(expected)) << expected;
    // One buffer of 1 MiB is fed again and again: 512 full pieces and a last one of 1000 bytes, so
    // the long message is never held in memory.
    const std::vector<char> zeros(1 << 20, '\0');
    for (const disc::Sha1Path path : all_paths) {
        disc::Sha1 state(path);
        for (std::uint64_t left = length; left > 0;) {
            const std::uint64_t piece = std::min<std::uint64_t>(left, zeros.size());
            state.update(zeros.data(), piece);
            left -= piece;
        }
        EXPECT_EQ(state.finish(), expected) << path_name(path);
    }
}

}  // namespace
