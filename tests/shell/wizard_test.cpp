// The launcher state object built on a temporary data folder: what it reads
// at construction, how pages switch, and how page choices load and save.
#include "shell/wizard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/arcade_zips.h"
#include "fixtures/saturn_disc.h"
#include "support/scratch_child.h"
#include "support/temp_dir.h"

namespace {

using setup::Game;
using setup::Page;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Each test gets its own temporary folder, and the launcher reads it when it is built. A test
// therefore writes its ini files first and calls make() afterwards, unless a change made behind
// the launcher's back is the very thing under test.
class WizardTest : public testing::Test {
protected:
    TempDir dir;
    // Built from dir, so it has to stay declared after it: members are initialised in declaration
    // order.
    std::filesystem::path data = dir / "data";

    void SetUp() override { std::filesystem::create_directories(data); }

    // Every call builds a new launcher over the same folder, so a test can rewrite an ini file and
    // call this again to see it read afresh. In make()->field the object lives until the end of
    // the full expression, long enough for the check to read it.
    std::unique_ptr<setup::Wizard> make() {
        setup::Paths paths{data, dir / "install" / "Game" / "VoscaKelpa", dir / "install" / "Inter-Regular.ttf"};
        return std::make_unique<setup::Wizard>(nullptr, paths);
    }
    void launcher_ini(const std::string& text) { write_file(data / "launcher.ini", text); }
    void settings_ini(const std::string& text) { write_file(data / "settings.ini", text); }
};

TEST_F(WizardTest, FreshDataFolderGivesEnglishFilesPageAndDefaultPractise) {
    auto w = make();
    EXPECT_FALSE(w->japanese);
    EXPECT_FALSE(w->remembered_edition);
    EXPECT_FALSE(w->play_edition);
    EXPECT_EQ(w->page, Page::files);
    const auto& p = w->practise_setup;
    // Comparing the encoded form checks all the fields it carries in one go, so a changed default
    // in any of them fails here.
    EXPECT_EQ(practise::encode(p), "1 24 0 3 3 stage repeat 1");
    EXPECT_FALSE(std::filesystem::exists(data / "launcher.ini")) << "construction writes nothing to launcher.ini";
}

TEST_F(WizardTest, StartSettlesAKilledResetThenRemovesLeftoversBeforeReading) {
    settings_ini("[display]\nvsync = 1\n");
    // The renderer line is what the reset has yet to take out; the language line must outlive it.
    launcher_ini("[interface]\nlanguage = ja\n[display]\nrenderer = gl\n");
    {
        // The child runs a reset on the same folder and is killed once it has reported ready,
        // which leaves the reset half done. The inner block ends the child object before the
        // launcher is built.
        testing_support::ScratchChild reset("reset", data, dir / "reset-marker");
        ASSERT_EQ(reset.wait_ready().size(), 1u);
        ASSERT_TRUE(reset.kill());
    }
    // Two kinds of leftover from interrupted work: a partly filled import folder and a temporary
    // copy of an ini file. The folder listing below proves both are gone.
    write_file(data / "import-3" / "track01.bin", "partial track");
    write_file(data / "launcher.ini.77.new", "partial");

    auto w = make();
    // launcher.ini was the half still to be replaced: finished, not lost.
    EXPECT_EQ(read_file(data / "launcher.ini"), "[interface]\nlanguage = ja\n[display]\n");
    EXPECT_TRUE(w->japanese);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(data))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives entries in no fixed order, so the names are sorted before
    // comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"launcher.ini", "settings.ini"}));
}

TEST_F(WizardTest, OnlyTheExactWordJaSelectsJapanese) {
    for (const auto& [word, japanese] : std::vector<std::pair<std::string, bool>>{
             {"ja", true}, {"JA", false}, {"ja-JP", false}, {"en", false}, {"", false}}) {
        // The last case leaves the key present with nothing after the equals sign, which must read
        // as English too.
        launcher_ini("[interface]\nlanguage = " + word + "\n");
        EXPECT_EQ(make()->japanese, japanese) << word;
    }
}

TEST_F(WizardTest, OldPractiseSetupWithRankZeroGetsTheStageDefault) {
    // The second number is the rank. Without setup_version a 0 there counts as not chosen, so
    // stage 3 gets its own default of 97; with setup_version = 2 the same line keeps the 0.
    launcher_ini("[practise]\nsetup = 3 0 1 2 3 boss repeat 2\n");
    EXPECT_EQ(make()->practise_setup.rank, 97);
    launcher_ini("[practise]\nsetup = 3 0 1 2 3 boss repeat 2\nsetup_version = 2\n");
    EXPECT_EQ(make()->practise_setup.rank, 0) << "a versioned set-up keeps 0 as a chosen rank";
    // Stage 9 is refused, and the whole set-up falls back to the default, not just the stage
    // number.
    launcher_ini("[practise]\nsetup = 9 0 1 2 3 boss repeat 2\n");
    EXPECT_EQ(practise::encode(make()->practise_setup), "1 24 0 3 3 stage repeat 1");
}

TEST_F(WizardTest, FirstRunWritesTheOnlineDefaults) {
    settings_ini("[replays]\npilot = Ace\n");
    auto w = make();
    // The whole file is compared, so this also holds the existing section in place and fixes the
    // order of the new keys. The board name is taken from the pilot name, Ace.
    EXPECT_EQ(read_file(data / "settings.ini"),
              "[replays]\npilot = Ace\n\n[online]\nautomatic_scores = off\nboard_name = Ace\n"
              "leaderboard_onboarding = offer\nreplay_uploads = false\nscore_uploads = false\n");
    EXPECT_TRUE(w->pilot_message.empty());
    EXPECT_FALSE(w->include_score);
}

TEST_F(WizardTest, FailedOnlineDefaultsOnlyFillThePilotMessage) {
    // A folder in the way of the temporary file's rename target.
    std::filesystem::create_directories(data / "settings.ini");
    auto w = make();
    EXPECT_FALSE(w->pilot_message.empty());
    EXPECT_TRUE(w->settings_ini.pending.empty()) << "the live store keeps no change of the failed attempt";
    EXPECT_TRUE(std::filesystem::is_directory(data / "settings.ini"));
}

TEST_F(WizardTest, InstalledEditionsChooseThePlayPageAndEdition) {
    struct Case {
        bool arcade, saturn;
        const char* remembered;
        std::optional<Game> edition;
    };
    // The remembered edition counts only if it is installed. With both present "saturn" wins; with
    // arcade alone "saturn" gives way to arcade, and the last case is the reverse.
    const Case cases[] = {
        {true, false, "", Game::arcade},
        {true, true, "saturn", Game::saturn},
        {true, false, "saturn", Game::arcade},
        {false, true, "arcade", Game::saturn},
    };
    for (const auto& c : cases) {
        // The cases share one temporary folder, so it is emptied each time; otherwise the arcade
        // images of an earlier case would still count as installed in the last one.
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        if (c.arcade) fixtures::write_arcade_images(data / "stv");
        if (c.saturn) fixtures::install_saturn_disc(data / "disc");
        launcher_ini(std::string("[interface]\nlast_play_edition = ") + c.remembered + "\n");
        auto w = make();
        EXPECT_EQ(w->arcade_installed, c.arcade);
        EXPECT_EQ(w->saturn_installed, c.saturn);
        EXPECT_EQ(w->page, Page::ready);
        EXPECT_EQ(w->play_edition, c.edition) << c.remembered;
    }
}

TEST_F(WizardTest, PickedEditionStaysWhenDataArrives) {
    fixtures::install_saturn_disc(data / "disc");
    auto w = make();
    w->play_edition = Game::saturn;
    // Marks the edition as the player's own choice, which sync_play_edition must then leave alone.
    w->edition_picked = true;
    fixtures::write_arcade_images(data / "stv");
    // The images were written after construction, so the launcher has to look at the folder again
    // before the edition is settled.
    w->refresh_games();
    w->sync_play_edition();
    EXPECT_EQ(w->play_edition, Game::saturn);
}

TEST_F(WizardTest, PilotPageRemembersWhereItWasOpenedFromOnce) {
    auto w = make();
    w->show_page(Page::leaderboards);
    w->show_page(Page::pilot);
    // Opening the page a second time from itself must not make the pilot page its own way back.
    w->show_page(Page::pilot);
    EXPECT_EQ(w->return_page, Page::leaderboards);
}

TEST_F(WizardTest, ShowPageClearsMessagesAndEndsCaptures) {
    auto w = make();
    // Each field is moved off its resting value first, so the checks below can only pass if
    // show_page reset it. With an empty data folder the files page is already the current one, so
    // the reset must happen even when the page stays the same.
    w->error_text = "e";
    w->info_text = "i";
    w->capture_control = 3;
    w->quick_setup.step = 2;
    w->focus_request = false;
    w->show_page(Page::files);
    EXPECT_TRUE(w->error_text.empty());
    EXPECT_TRUE(w->info_text.empty());
    EXPECT_EQ(w->capture_control, -1);
    EXPECT_EQ(w->quick_setup.step, -1);
    EXPECT_TRUE(w->focus_request);
}

TEST_F(WizardTest, PractisePageClampsShipAndBombsToWhatIsInstalled) {
    // Nothing is installed here, so ship 4 comes down to 1 and bombs 12 to 7.
    auto w = make();
    w->practise_setup.ship = 4;
    w->practise_setup.bombs = 12;
    w->show_page(Page::practise);
    EXPECT_EQ(w->practise_setup.ship, 1);
    EXPECT_EQ(w->practise_setup.bombs, 7);
}

// ---- page choices -------------------------------------------------------

TEST_F(WizardTest, ChoicesReadTheirDefaultsAndRefuseOddWords) {
    settings_ini(
        "[display]\nvsync = On\ncrt_filter = Royale\nrank_hud = graph\nrank_hud_location = bottom-right\n"
        "next_extend = true\n[audio]\nvolume = 101\nmenu_volume = 7x\neffects_volume = 040\n");
    launcher_ini("[display]\noutput_resolution = 1920X1080\nrenderer = opengl\n");
    auto w = make();
    // Set by hand so that "left as it was" can be told apart from a value read or defaulted at
    // construction.
    w->vsync = 2;
    w->show_page(Page::graphics);
    EXPECT_EQ(w->vsync, 2) << "an unknown vsync word leaves the choice as it was";
    EXPECT_EQ(w->crt_filter, 0);
    EXPECT_EQ(w->picture_scale, 0);
    EXPECT_EQ(w->output_resolution, (vosca_output::ModeSize{0, 0}));
    EXPECT_EQ(w->renderer, 2);
    // A volume of 101 is refused rather than cut to 100, so the default 85 stands. The 040 of the
    // effects is read as decimal 40, not as octal 32.
    EXPECT_EQ(w->volume, 85);
    EXPECT_EQ(w->channel_volumes[0], 100);
    EXPECT_EQ(w->channel_volumes[1], 40);
    EXPECT_EQ(w->channel_volumes[2], 75);
    EXPECT_EQ(w->next_extend_position, vosca_extend::Position::bottom_left) << "kept clear of the rank display";
    EXPECT_EQ(w->credits_position, vosca_extend::Position::bottom_center);
    EXPECT_EQ(w->fps_position, vosca_extend::Position::off);
    EXPECT_EQ(w->p2_prompt_position, vosca_extend::Position::top_right);
}

TEST_F(WizardTest, OutputResolutionWords) {
    // Only a full, positive, lower-case WxH or a known short word such as 1080p gives a size. A
    // zero or missing side, a sign, a capital X or a number too large for an int all give {0, 0}.
    const std::pair<const char*, vosca_output::ModeSize> cases[] = {
        {"1080p", {1920, 1080}},   {"2560x1440", {2560, 1440}}, {"0x1080", {0, 0}},    {"x1080", {0, 0}},
        {"1920x", {0, 0}},         {"native", {0, 0}},          {"1920X1080", {0, 0}}, {"-5x3", {0, 0}},
        {"99999999999x3", {0, 0}},
    };
    for (const auto& [word, size] : cases) {
        launcher_ini(std::string("[display]\noutput_resolution = ") + word + "\n");
        EXPECT_EQ(make()->output_resolution, size) << word;
    }
}

TEST_F(WizardTest, ReduceInputDelayFollowsTheOlderKeys) {
    // With no key at all the choice is on, and either older key set to false turns it off. The
    // newer key overrides early_sprites, but preview_sprites = false turns the choice off even
    // when the newer key is true.
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {"early_sprites = false\n", false},
        {"arcade_early_sprites = false\n", false},
        {"reduce_input_delay = true\nearly_sprites = false\n", true},
        {"reduce_input_delay = true\npreview_sprites = false\n", false},
        {"reduce_input_delay = false\n", false},
    };
    for (const auto& [keys, on] : cases) {
        settings_ini(std::string("[display]\n") + keys);
        EXPECT_EQ(make()->reduce_input_delay, on) << keys;
    }
}

TEST_F(WizardTest, NextExtendLocationWinsOverTheOlderSwitch) {
    settings_ini("[display]\nnext_extend = true\nnext_extend_location = top-right\nrank_hud_location = bottom-right\n");
    EXPECT_EQ(make()->next_extend_position, vosca_extend::Position::top_right);
    // With the rank display off there is nothing to keep clear of, so the older switch takes the
    // rank display's own corner, bottom right.
    settings_ini("[display]\nnext_extend = true\nrank_hud = off\nrank_hud_location = bottom-right\n");
    EXPECT_EQ(make()->next_extend_position, vosca_extend::Position::bottom_right);
}

TEST_F(WizardTest, LeavingTheHudPageWritesOnlyWhatChanged) {
    settings_ini("[display]\n# mine\nrank_units = absolute\n");
    auto w = make();
    w->show_page(Page::hud);
    // Read after construction, because building the launcher adds the online defaults to the file.
    // The text given above would not match.
    const auto before = read_file(data / "settings.ini");
    ASSERT_TRUE(w->save_options());
    EXPECT_EQ(read_file(data / "settings.ini"), before) << "no change, no write";

    w->rank_units = 1;
    ASSERT_TRUE(w->save_options());
    auto after = before;
    // The 21 is the length of "rank_units = absolute". Replacing just that stretch means the
    // player's "# mine" line and everything else must come through byte for byte.
    after.replace(after.find("rank_units = absolute"), 21, "rank_units = percentage");
    EXPECT_EQ(read_file(data / "settings.ini"), after);
}

TEST_F(WizardTest, LeavingGraphicsWindowedKeepsExclusiveFullscreen) {
    settings_ini("[display]\nexclusive_fullscreen = true\n");
    auto w = make();
    w->show_page(Page::graphics);
    // Mode 0 is windowed. Saving it turns fullscreen off but must leave exclusive_fullscreen
    // alone.
    w->window_mode = 0;
    ASSERT_TRUE(w->save_options());
    // Read back from disk by a separate store, so the check does not lean on what the launcher
    // holds in memory.
    const setup::Preferences saved(data / "settings.ini");
    EXPECT_EQ(saved.get("display", "fullscreen", ""), "false");
    EXPECT_EQ(saved.get("display", "exclusive_fullscreen", ""), "true");
    EXPECT_EQ(saved.get("display", "vsync", ""), "off");
    EXPECT_EQ(saved.get("display", "reduce_input_delay", "absent"), "absent") << "written only when changed";
}

TEST_F(WizardTest, FailedSaveKeepsThePageWithTheErrorAndSavesLater) {
    auto w = make();
    w->show_page(Page::graphics);
    w->window_mode = 1;
    // A file where the data folder's temporary files would go makes the write fail.
    const auto settings = data / "settings.ini";
    // Construction has already written the file, and a folder cannot be created while a file has
    // its name.
    std::filesystem::remove(settings);
    std::filesystem::create_directories(settings);
    EXPECT_FALSE(w->save_options());
    EXPECT_FALSE(w->error_text.empty());
    EXPECT_EQ(w->page, Page::graphics);
    std::filesystem::remove(settings);
    // The window mode is not set again: the second save must still carry the choice that the
    // failed one could not write.
    ASSERT_TRUE(w->save_options());
    EXPECT_EQ(setup::Preferences(settings).get("display", "fullscreen", ""), "true");
}

TEST_F(WizardTest, EnteringGraphicsShowsChangesMadeByTheGame) {
    auto w = make();
    // Written after construction, so the launcher still holds the old values. Mode 2 can only come
    // from show_page reading the file again, with both keys true.
    settings_ini("[display]\nfullscreen = true\nexclusive_fullscreen = true\n");
    w->show_page(Page::graphics);
    EXPECT_EQ(w->window_mode, 2);
}

}  // namespace
