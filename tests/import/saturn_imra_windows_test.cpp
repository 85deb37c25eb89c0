// The extra ship's patch line and sheet are text files of the game program:
// on Windows each of their lines ends in a carriage return and a line feed.
#include <gtest/gtest.h>

#include <algorithm>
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

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++found;
    return found;
}

TEST(SaturnImraTextFiles, EndEveryLineInACarriageReturnAndALineFeed) {
    TempDir data;
    fixtures::install_saturn_disc(data / "disc");
    write_file(data / "game.iso", fixtures::ps_iso());
    disc::Progress progress;
    ps_disc::import(data / "game.iso", data / "ps1-imra", progress);
    imra::detail::prepare_saturn(data.path(), progress, [] { return 5u; });

    // One line: the patch entries, then CR LF.
    const std::string tables = read_file(data / "saturn-imra" / "tables.txt");
    EXPECT_EQ(tables.size(), 97u + 64 + 14 + 2 * 160 + 2);
    EXPECT_EQ(tables.rfind("ZEP:0606D0F0=", 0), 0u);
    EXPECT_EQ(tables.substr(tables.size() - 2), "\r\n");
    EXPECT_EQ(count(tables, "\r"), 1u);
    EXPECT_EQ(count(tables, "\n"), 1u);

    // The disc's sheet ends its 207 lines in a line feed alone; the copy in CR LF.
    EXPECT_EQ(count(read_file(data / "disc" / "game.cue"), "\r"), 0u);
    const std::string cue = read_file(data / "saturn-imra" / "game.cue");
    const std::string head = "FILE \"imra.iso\" BINARY\r\n  TRACK 01 MODE1/2048\r\n    INDEX 01 00:00:00\r\n";
    EXPECT_EQ(cue.substr(0, head.size()), head);
    EXPECT_EQ(count(cue, "\n"), 207u);
    EXPECT_EQ(count(cue, "\r\n"), 207u) << "a line feed without its carriage return";
    EXPECT_EQ(count(cue, "\r"), 207u) << "a carriage return of its own";
    EXPECT_EQ(cue.substr(cue.size() - 2), "\r\n");
}

}  // namespace
