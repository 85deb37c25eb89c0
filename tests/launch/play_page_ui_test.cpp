// The Play page in real frames: its sizes in a tall and a low window, the
// edition and scoring choices, the record toggle (also when its save fails),
// the way to the Files page and the start of a game.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <filesystem>
#include <string>

#include "launch/page_layouts.h"
#include "shell/wizard.h"
#include "support/page_harness.h"
#include "support/settings_pages.h"

namespace {

namespace fs = std::filesystem;
using setup::Game;
using setup::Page;
using testing_support::online_defaults;
using testing_support::page_content;
using testing_support::PageHarness;
using testing_support::read_file;
using testing_support::with_saturn_disc;

// The minimum is lowered first because SDL holds a window to its minimum size, which could keep
// the low layouts out of reach. The frames after it let the page settle before its rectangles are
// read.
void resize(PageHarness& ui, int width, int height) {
    SDL_SetWindowMinimumSize(ui.window(), 100, 100);
    SDL_SetWindowSize(ui.window(), width, height);
    ui.frame(3);
}

TEST(PlayPageUi, TallRegionHasTheHeadingAndButtonsThatGrowWithIt) {
    PageHarness ui(with_saturn_disc());
    ui.frame(2);
    ASSERT_EQ(ui.wizard().page, Page::ready);
    const auto region = page_content(ui);
    ASSERT_TRUE(region) << ui.describe();
    ASSERT_GE(region->rect.h, 300.0f) << "the launcher's own window size gives the tall layout";
    // The zeros for spacing, font and frame are enough here: the two heights compared below depend
    // on the region's height alone.
    const auto layout = setup::play_layout(setup::PlayMetrics{region->rect.w, region->rect.h, 0, 0, 0, 0});

    const auto arcade = ui.find("Arcade (ST-V)");
    const auto saturn = ui.find("Sega Saturn###edition-saturn");
    const auto fixed = ui.find("Fixed");
    const auto play = ui.find("Play (Saturn)");
    ASSERT_TRUE(arcade && saturn && fixed && play && ui.find("Original") && ui.find("Record replay")) << ui.describe();
    EXPECT_FLOAT_EQ(arcade->rect.h, layout.choice_height);
    // The scoring buttons share the height of the edition buttons, which is why the layout counts
    // that height twice.
    EXPECT_FLOAT_EQ(fixed->rect.h, layout.choice_height);
    EXPECT_FLOAT_EQ(play->rect.h, layout.play_height);
    EXPECT_FLOAT_EQ(play->rect.w, region->rect.w) << "the Play button spans the page";
    EXPECT_FLOAT_EQ(saturn->rect.y, arcade->rect.y) << "both editions on one line";
    EXPECT_GT(arcade->rect.y, region->rect.y + 16) << "the heading stands above the edition buttons";
    // The disc of this edition is in place, so its setup button must not show beside the Play
    // button.
    EXPECT_FALSE(ui.find("Set up Sega Saturn"));
}

TEST(PlayPageUi, LowRegionUsesTheSmallestSizesWithoutHeading) {
    PageHarness ui(with_saturn_disc());
    resize(ui, 700, 420);
    const auto region = page_content(ui);
    ASSERT_TRUE(region);
    // Confirms that the window really gave a region below the first border, or the sizes checked
    // next would belong to another layout.
    ASSERT_LT(region->rect.h, 210.0f);
    const auto arcade = ui.find("Arcade (ST-V)");
    const auto play = ui.find("Play (Saturn)");
    ASSERT_TRUE(arcade && play) << ui.describe();
    EXPECT_FLOAT_EQ(arcade->rect.h, 30);
    EXPECT_FLOAT_EQ(play->rect.h, 36);
    EXPECT_FLOAT_EQ(arcade->rect.y, region->rect.y) << "no heading above the edition buttons";
}

TEST(PlayPageUi, MiddleRegionUsesTheMiddleSizes) {
    PageHarness ui(with_saturn_disc());
    resize(ui, 960, 500);
    const auto region = page_content(ui);
    ASSERT_TRUE(region);
    // The middle sizes hold from 210 up to but not including 300, so both ends are checked before
    // the buttons.
    ASSERT_GE(region->rect.h, 210.0f);
    ASSERT_LT(region->rect.h, 300.0f);
    EXPECT_FLOAT_EQ(ui.find("Arcade (ST-V)")->rect.h, 36);
    EXPECT_FLOAT_EQ(ui.find("Play (Saturn)")->rect.h, 46);
}

// Starts from a file with one older key set to false, which is a mixed rule but not a fixed one.
// Original therefore counts as already chosen, and clicking it must not tidy up the older key.
TEST(PlayPageUi, ScoringButtonsWriteOnlyAChangeOfTheRule) {
    const std::string scoring = "[game]\nostrevan_bonus_cap = false\n";
    const std::string before = online_defaults + scoring;
    PageHarness ui(with_saturn_disc(scoring));
    ui.frame(2);
    const fs::path settings = ui.data_folder() / "settings.ini";

    ASSERT_TRUE(ui.click("Original"));
    EXPECT_EQ(read_file(settings), before) << "Original is already in force";
    ASSERT_TRUE(ui.click("Fixed"));
    // The new key is added at the end of the section and the older one stays. Clicking Fixed again
    // finds the rule in force and leaves the text alone.
    EXPECT_EQ(read_file(settings), before + "scoring_fixes = true\n");
    EXPECT_TRUE(setup::scoring_fixed(ui.wizard().settings_ini));
    ASSERT_TRUE(ui.click("Fixed"));
    EXPECT_EQ(read_file(settings), before + "scoring_fixes = true\n");
    ASSERT_TRUE(ui.click("Original"));
    // Going back writes an explicit false instead of removing the key, so the file does not return
    // to its first text.
    EXPECT_EQ(read_file(settings), before + "scoring_fixes = false\n");
}

TEST(PlayPageUi, RecordToggleWritesTheOppositeAndAFailedSaveKeepsIt) {
    PageHarness ui(with_saturn_disc());
    ui.frame(2);
    const fs::path settings = ui.data_folder() / "settings.ini";
    ASSERT_FALSE(ui.wizard().record_run()) << "no pilot and no leaderboard name: plain runs are not recorded";

    ASSERT_TRUE(ui.click("Record replay"));
    EXPECT_TRUE(ui.wizard().record_run());
    // Searches for the section instead of comparing the whole file, because the default lines are
    // still there too.
    EXPECT_NE(read_file(settings).find("[replays]\nrecord_run = true\n"), std::string::npos);

    // A folder in the way of settings.ini: the toggle stays on, the error line tells why.
    fs::remove(settings);
    fs::create_directory(settings);
    ASSERT_TRUE(ui.click("Record replay"));
    // The click tried to store false. Since that failed, the toggle must go on showing what was
    // last stored, not what was asked for.
    EXPECT_TRUE(ui.wizard().record_run());
    EXPECT_EQ(ui.wizard().error_text, "Could not save your choices. The settings file cannot be written.");
    EXPECT_TRUE(fs::is_directory(settings));

    fs::remove(settings);
    ASSERT_TRUE(ui.click("Record replay"));
    EXPECT_FALSE(ui.wizard().record_run());
    EXPECT_TRUE(ui.wizard().error_text.empty());
    // The file was gone, so the new one holds this section alone. The default lines do not come
    // back, which shows that the save builds on what is on disk and not on a copy kept from the
    // start.
    EXPECT_EQ(read_file(settings), "\n[replays]\nrecord_run = false\n");
}

TEST(PlayPageUi, MissingEditionLeadsToItsCardOnTheFilesPage) {
    PageHarness ui(with_saturn_disc());
    ui.frame(2);
    ASSERT_TRUE(ui.click("Arcade (ST-V)"));
    // The edition counts as chosen although its data is missing. The page then offers the setup
    // button where the Play button would be.
    EXPECT_EQ(ui.wizard().play_edition, Game::arcade);
    EXPECT_TRUE(ui.wizard().edition_picked);
    EXPECT_FALSE(ui.find("Play (Arcade)")) << "no Play button without the edition's data";

    // Another frame draws the page for the newly chosen edition before its setup button is looked
    // up.
    ui.frame();
    ASSERT_TRUE(ui.find("Set up Arcade")) << ui.describe();
    ASSERT_TRUE(ui.click("Set up Arcade"));
    EXPECT_EQ(ui.wizard().page, Page::files);
    // The chosen edition goes along to the Files page, which can tell from it whose card is meant.
    EXPECT_EQ(ui.wizard().files_focus, Game::arcade);
}

TEST(PlayPageUi, PlayStartsTheChosenEditionAndTheLauncherComesBack) {
    PageHarness ui(with_saturn_disc());
    ui.frame(2);
    ASSERT_TRUE(ui.click("Play (Saturn)"));
    EXPECT_TRUE(ui.wizard().error_text.empty()) << ui.wizard().error_text;
    EXPECT_NE(read_file(ui.data_folder() / "launcher.ini").find("last_play_edition = saturn"), std::string::npos)
        << "a started game remembers its edition";
    // The launcher notices the end of the game while drawing frames, so waiting alone would not
    // do. With 500 passes of at least 10 ms the wait lasts about five seconds or more, then the
    // check below fails instead of the test hanging.
    for (int pass = 0; pass < 500 && ui.wizard().game_process != nullptr; ++pass) {
        ui.frame();
        SDL_Delay(10);
    }
    EXPECT_EQ(ui.wizard().game_process, nullptr) << "the stand-in game ends at once";
    EXPECT_EQ(ui.wizard().page, Page::ready);
}

}  // namespace
