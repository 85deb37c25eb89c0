/*
 * Checks the fixed description of the Saturn disc: track names, the exact CUE text, the 52-row
 * table, and the choice of a row for a loose file by its size. A row is usable only with a size
 * and a 40-digit lowercase digest, and unusable rows must match nothing. The later tests build
 * their own tables through make_table to reach states the normal table lacks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fixtures/saturn_disc.h"
#include "import/saturn_tracks.h"
#include "import/sha1.h"

namespace {

using disc::detail::name;

TEST(SaturnTracks, NamesAreTwoDigitLowercase) {
    EXPECT_EQ(name(1), "track01.bin");
    EXPECT_EQ(name(9), "track09.bin");
    EXPECT_EQ(name(10), "track10.bin");
    EXPECT_EQ(name(52), "track52.bin");
}

TEST(SaturnTracks, CueSheetIsExact) {
    const std::string expected = fixtures::expected_saturn_cue();
    // Checks the fixture first, so a cut-off expectation is not blamed on cue_text.
    ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), 207);

    const std::string text = disc::detail::cue_text();
    EXPECT_EQ(text, expected);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text, disc::detail::cue_text());
    // The extra-ship image rewrites these two lines by their exact form.
    EXPECT_EQ(text.rfind("FILE \"track01.bin\" BINARY\n  TRACK 01 MODE1/2352\n", 0), 0u);
}

TEST(SaturnTracks, TableHasTheDiscLayout) {
    const auto& table = disc::detail::tracks();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& row = table[i];
        SCOPED_TRACE(row.number);
        EXPECT_EQ(row.number, static_cast<int>(i) + 1);
        EXPECT_EQ(row.mode, i == 0 ? "MODE1/2352" : "AUDIO");
        // With 75 frames to the second, 150 is 00:02:00 and 149 is 00:01:74; only track 2 has the
        // full two seconds.
        EXPECT_EQ(row.index01, i == 0 ? 0 : (i == 1 ? 150 : 149));
        EXPECT_TRUE(disc::detail::usable(row));
        EXPECT_EQ(row.size % 2352, 0u);
        // Distinct sizes mean that a loose file can be only one track, even before it is hashed.
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(table[j].size, row.size) << "shares a size with track " << j + 1;
    }
}

// The test table and the fixture generator must describe the same disc, or
// every import test fails for the wrong reason.
TEST(SaturnTracks, TestTableDescribesTheFixtureDisc) {
    for (const auto& row : disc::detail::tracks()) {
        SCOPED_TRACE(row.number);
        const std::string content = fixtures::saturn_track(row.number);
        EXPECT_EQ(row.size, fixtures::saturn_track_size(row.number));
        EXPECT_EQ(row.sha1, disc::sha1(content.data(), content.size()));
    }
}

// Gives the first rows the listed sizes, at most 52. The rest get sizes from a range of their own,
// such as 2352 × 103 = 242256 for index 3, so they do not answer for the small sizes under test.
// The digest only has to be well formed.
disc::detail::Table table_of_sizes(std::initializer_list<std::uint64_t> sizes) {
    std::array<disc::TrackData, 52> data{};
    std::size_t i = 0;
    for (std::uint64_t size : sizes) data[i++] = {size, "0123456789abcdef0123456789abcdef01234567"};
    for (; i < data.size(); ++i) data[i] = {2352 * (100 + i), "0123456789abcdef0123456789abcdef01234567"};
    return disc::detail::make_table(data);
}

TEST(SaturnTracks, LooseFileTakesFirstFreeRowOfItsSize) {
    // Rows 1 and 3 share a size: files of that size fill them in track order.
    const auto table = table_of_sizes({2352, 4704, 2352});
    // The bits are track numbers, 1 to 52, while match_loose returns a row index from 0. Taking
    // row 0 therefore sets bit 1, and the next 2352-byte file goes to index 2, track 3.
    std::bitset<53> found;
    EXPECT_EQ(disc::detail::match_loose(table, 2352, found), 0u);
    found.set(1);
    EXPECT_EQ(disc::detail::match_loose(table, 2352, found), 2u);
    found.set(3);
    EXPECT_EQ(disc::detail::match_loose(table, 2352, found), std::nullopt);
    EXPECT_EQ(disc::detail::match_loose(table, 4704, found), 1u);
    EXPECT_EQ(disc::detail::match_loose(table, 7056, found), std::nullopt);
}

TEST(SaturnTracks, UnfilledRowsMatchNothing) {
    // The shipped table's form before the release's data is filled in.
    const auto unfilled = disc::detail::make_table({});
    EXPECT_FALSE(disc::detail::usable(unfilled[0]));
    EXPECT_EQ(disc::detail::match_loose(unfilled, 0, {}), std::nullopt);
    EXPECT_EQ(disc::detail::image_size(unfilled), 0u);

    // A size without a digest, or a digest without a size, is still unfilled.
    std::array<disc::TrackData, 52> half{};
    half[0] = {2352, ""};
    half[1] = {0, "0123456789abcdef0123456789abcdef01234567"};
    // Right length, but uppercase digits do not count as a digest.
    half[2] = {4704, "0123456789ABCDEF0123456789ABCDEF01234567"};
    const auto table = disc::detail::make_table(half);
    EXPECT_EQ(disc::detail::match_loose(table, 2352, {}), std::nullopt);
    EXPECT_EQ(disc::detail::match_loose(table, 0, {}), std::nullopt);
    EXPECT_EQ(disc::detail::match_loose(table, 4704, {}), std::nullopt);

    // Equality is not enough: both strings must be whole digests, so "abc" does not match itself.
    EXPECT_FALSE(disc::detail::digest_matches("", ""));
    EXPECT_FALSE(disc::detail::digest_matches("abc", "abc"));
    EXPECT_TRUE(disc::detail::digest_matches("0123456789abcdef0123456789abcdef01234567",
                                             "0123456789abcdef0123456789abcdef01234567"));
}

}  // namespace
