// The extra ship's patch line and sheet are text files of the game program:
// on POSIX systems each of their lines ends in a line feed alone.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "fixtures/ps_disc.h"
#include "fixtures/saturn_disc.h"
#include "import/ps_disc.h"
#include "import/saturn_imra.h"
#include "support/temp_dir.h"

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

std::size_t count(const std::string& text, char c) {
    std::size_t found = 0;
    for (const char each : text) found += each == c;
    return found;
}

TEST(SaturnImraTextFiles, EndEveryLineInALineFeedAlone) {
    TempDir data;
    // Both inputs must be in place before prepare_saturn runs: with either the disc or the ship
    // files absent it throws instead of writing.
    fixtures::install_saturn_disc(data / "disc");
    write_file(data / "game.iso", fixtures::ps_iso());
    disc::Progress progress;
    ps_disc::import(data / "game.iso", data / "ps1-imra", progress);
    // The callback supplies the staging folder's number; a fixed 5 is free here because the data
    // folder is new.
    imra::detail::prepare_saturn(data.path(), progress, [] { return 5u; });

    const std::string tables = read_file(data / "saturn-imra" / "tables.txt");
    // 97 characters of fixed codes, 32 shot bytes as 64 hex digits, 14 for the next code's prefix,
    // 160 web bytes as 320 digits and one line feed: 496. A carriage return would make it 497.
    EXPECT_EQ(tables.size(), 97u + 64 + 14 + 2 * 160 + 1);
    EXPECT_EQ(tables.back(), '\n');
    EXPECT_EQ(count(tables, '\n'), 1u);
    EXPECT_EQ(count(tables, '\r'), 0u);

    const std::string cue = read_file(data / "saturn-imra" / "game.cue");
    const std::string head = "FILE \"imra.iso\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n";
    EXPECT_EQ(cue.substr(0, head.size()), head);
    // 3 lines for the image, 4 for track 2 and 4 for each of tracks 3 to 52: 3 + 4 + 200.
    EXPECT_EQ(count(cue, '\n'), 207u);
    EXPECT_EQ(count(cue, '\r'), 0u);
    EXPECT_EQ(cue.back(), '\n');
}

}  // namespace
