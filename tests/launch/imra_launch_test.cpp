// A Saturn start with the extra ship, from the installed files to the
// stand-in game's command line: the launch prepares the ship image and passes
// its patch line.
#include <gtest/gtest.h>

#include "fixtures/ps_disc.h"
#include "fixtures/saturn_disc.h"
#include "import/ps_disc.h"
#include "launch/standin_harness.h"

namespace {

using setup::Game;
using testing_support::read_file;
using testing_support::write_file;

class ImraLaunch : public standin::Fixture {};

TEST_F(ImraLaunch, AWatchedReplayWithTheShipStartsFromThePreparedImage) {
    fixtures::install_saturn_disc(data / "disc");
    auto w = make();

    // Without the ship files the start is refused before anything is built.
    w->launch(Game::saturn, true, data / "watch.vkr", false, false);
    EXPECT_FALSE(w->game_process);
    EXPECT_EQ(w->error_text, "Install Imra on the Files tab.");
    EXPECT_FALSE(std::filesystem::exists(data / "saturn-imra"));

    write_file(dir / "game.iso", fixtures::ps_iso());
    disc::Progress progress;
    ps_disc::import(dir / "game.iso", data / "ps1-imra", progress);
    w->error_text.clear();
    w->launch(Game::saturn, true, data / "watch.vkr", false, false);
    ASSERT_TRUE(w->game_process) << w->error_text;
    EXPECT_TRUE(w->imra_installed);
    ASSERT_TRUE(standin::wait_for_game_end(*w));

    std::string line = read_file(data / "saturn-imra" / "tables.txt");
    ASSERT_FALSE(line.empty());
    line.erase(line.find_first_of("\r\n"));  // the line end, CR LF on Windows
    const auto args = report().args;
    ASSERT_GE(args.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(args.end() - 3, args.end()),
              (std::vector<std::string>{"--imra", "--cheat", line}));
    EXPECT_EQ(args[1], "--cue");
    EXPECT_EQ(args[2], "saturn-imra/game.cue");
    EXPECT_EQ(std::filesystem::file_size(data / "saturn-imra" / "imra.iso"), 3109u * 2048u);
}

}  // namespace
