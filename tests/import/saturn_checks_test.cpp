/*
 * Puts an installed Saturn disc into known states and asks three questions of the folder, each
 * stricter than the one before. installed_stamp wants the tracks at their right sizes and lists
 * size and time of each file, installed also wants the sheet's exact text, and verified hashes the
 * tracks as well. In the table of states a true from verified comes with a true from the other
 * two. Progress is shared with file_sha1, which adds the bytes it reads and watches for cancel.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "fixtures/saturn_disc.h"
#include "import/saturn_disc.h"
#include "import/saturn_tracks.h"
#include "import/sha1.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

// The sheet is not in the sum: verified counts only track bytes in `done`.
std::uint64_t disc_bytes() {
    std::uint64_t sum = 0;
    for (int n = 1; n <= 52; ++n) sum += fixtures::saturn_track_size(n);
    return sum;
}

struct Damage {
    const char* what;
    std::function<void(const fs::path& disc)> apply;
    bool installed;
    // A stamp is given whenever the files are there and the tracks have their sizes; the sheet's
    // text does not matter.
    bool stamp;
    bool verified;
};

TEST(SaturnChecks, AnswerForEachStateOfTheFolder) {
    const Damage cases[] = {
        {"intact", [](const fs::path&) {}, true, true, true},
        {"an extra file", [](const fs::path& disc) { write_file(disc / "notes.txt", "mine"); }, true, true, true},
        {"a track one byte short",
         [](const fs::path& disc) {
             std::string track = read_file(disc / "track09.bin");
             track.pop_back();
             write_file(disc / "track09.bin", track);
         },
         false, false, false},
        {"a changed byte in a track",
         [](const fs::path& disc) {
             std::string track = read_file(disc / "track52.bin");
             track[track.size() - 1] = static_cast<char>(track.back() ^ 1);  // in the last, partial chunk
             write_file(disc / "track52.bin", track);
         },
         true, true, false},
        {"a changed byte in the sheet",
         [](const fs::path& disc) {
             std::string cue = read_file(disc / "game.cue");
             // Index 7 is the r of track01.bin, so the length stays and only the text differs.
             cue[7] = 'T';
             write_file(disc / "game.cue", cue);
         },
         false, true, false},
        {"the sheet with carriage returns",
         [](const fs::path& disc) {
             std::string cue;
             // Line ends count: CR LF makes it another sheet, although it reads the same.
             for (char c : read_file(disc / "game.cue")) cue += c == '\n' ? std::string("\r\n") : std::string(1, c);
             write_file(disc / "game.cue", cue);
         },
         false, true, false},
        {"the sheet missing", [](const fs::path& disc) { fs::remove(disc / "game.cue"); }, false, false, false},
        {"a track missing", [](const fs::path& disc) { fs::remove(disc / "track01.bin"); }, false, false, false},
        {"a folder in a track's place",
         [](const fs::path& disc) {
             fs::remove(disc / "track30.bin");
             fs::create_directories(disc / "track30.bin");
         },
         false, false, false},
        {"a folder in the sheet's place",
         [](const fs::path& disc) {
             fs::remove(disc / "game.cue");
             fs::create_directories(disc / "game.cue");
         },
         false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path disc = dir / "disc";
        fixtures::install_saturn_disc(disc);
        c.apply(disc);
        EXPECT_EQ(disc::installed(disc), c.installed);
        const auto stamp = disc::installed_stamp(disc);
        EXPECT_EQ(stamp.has_value(), c.stamp);
        if (stamp) {
            // 52 tracks in order, then the sheet. The indexing below relies on this count.
            ASSERT_EQ(stamp->size(), 53u);
            for (int n = 1; n <= 52; ++n) EXPECT_EQ((*stamp)[n - 1].first, fixtures::saturn_track_size(n));
            // Compared with the file and not the expected text, since one case changes the sheet's
            // length.
            EXPECT_EQ(stamp->back().first, fs::file_size(disc / "game.cue"));
        }
        disc::Progress progress;
        EXPECT_EQ(disc::verified(disc, progress), c.verified);
        // The check leaves step and total at 0; only `done` moves, so it gives no percentage by
        // itself.
        EXPECT_EQ(progress.step.load(), 0);
        EXPECT_EQ(progress.total.load(), 0u);
        // A check that fails may have stopped early, so the byte count is fixed only for a pass.
        if (c.verified) {
            EXPECT_EQ(progress.done.load(), disc_bytes());
        }
    }
    // No folder at all.
    TempDir dir;
    disc::Progress progress;
    EXPECT_FALSE(disc::installed(dir / "disc"));
    EXPECT_FALSE(disc::installed_stamp(dir / "disc"));
    EXPECT_FALSE(disc::verified(dir / "disc", progress));
}

TEST(SaturnChecks, TouchingATrackChangesTheStamp) {
    TempDir dir;
    fixtures::install_saturn_disc(dir / "disc");
    const auto before = disc::installed_stamp(dir / "disc");
    ASSERT_TRUE(before);
    EXPECT_TRUE(disc::same_stamp(before, disc::installed_stamp(dir / "disc")));

    const auto file = dir / "disc" / "track20.bin";
    // Adds 5 seconds to the file's own time, enough to show even where the file system keeps
    // coarse times.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    const auto after = disc::installed_stamp(dir / "disc");
    ASSERT_TRUE(after);
    EXPECT_FALSE(disc::same_stamp(before, after));
    // Index 19 is track 20: its size is the same, so the time alone gives the change away.
    EXPECT_EQ((*before)[19].first, (*after)[19].first);
    EXPECT_NE((*before)[19].second, (*after)[19].second);

    // Two missing stamps never count as the same files.
    EXPECT_FALSE(disc::same_stamp(std::nullopt, std::nullopt));
    EXPECT_FALSE(disc::same_stamp(before, std::nullopt));
}

TEST(SaturnChecks, CancelledVerificationIsFalse) {
    TempDir dir;
    fixtures::install_saturn_disc(dir / "disc");
    disc::Progress progress;
    progress.cancel = true;
    // Cancel makes file_sha1 throw, while verified turns it into false. A false therefore does not
    // by itself mean a damaged disc; `cancel` tells the two apart.
    EXPECT_FALSE(disc::verified(dir / "disc", progress));
    EXPECT_EQ(progress.done.load(), 0u);

    // Cancel seen between chunks of a file.
    EXPECT_THROW(disc::file_sha1(dir / "disc" / "track01.bin", progress), std::runtime_error);
}

TEST(SaturnChecks, FileSha1ReadsTheWholeFile) {
    TempDir dir;
    fixtures::install_saturn_disc(dir / "disc");
    disc::Progress progress;
    for (int n : {1, 52}) {
        const auto& row = disc::detail::tracks()[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(disc::file_sha1(dir / "disc" / disc::detail::name(n), progress), row.sha1);
    }
    // file_sha1 adds to `done` and does not reset it, so two calls on one Progress sum up.
    EXPECT_EQ(progress.done.load(), fixtures::saturn_track_size(1) + fixtures::saturn_track_size(52));
    // A file of exactly one chunk ends with an empty read, not a short one.
    const std::string chunk(65536, 'c');
    write_file(dir / "chunk", chunk);
    disc::Progress fresh;
    EXPECT_EQ(disc::file_sha1(dir / "chunk", fresh), disc::sha1(chunk.data(), chunk.size()));
    EXPECT_EQ(fresh.done.load(), chunk.size());
    EXPECT_THROW(disc::file_sha1(dir / "missing", progress), std::runtime_error);
    EXPECT_THROW(disc::file_sha1(dir / "disc", progress), std::runtime_error);
}

// The shipped table before the release's data is filled in: empty files
// under the track names with the sheet must not count as an installed disc.
TEST(SaturnChecks, UnfilledTableInstallsNothing) {
    TempDir dir;
    for (int n = 1; n <= 52; ++n) write_file(dir / "disc" / disc::detail::name(n), "");
    write_file(dir / "disc" / "game.cue", disc::detail::cue_text());
    // Each row has size 0, which the empty files match, and the sheet is right. The refusal can
    // only come from the rows not being usable.
    const auto unfilled = disc::detail::make_table({});
    disc::Progress progress;
    EXPECT_FALSE(disc::detail::installed(dir / "disc", unfilled));
    EXPECT_FALSE(disc::detail::installed_stamp(dir / "disc", unfilled));
    EXPECT_FALSE(disc::detail::verified(dir / "disc", unfilled, progress));
}

}  // namespace
