// The Game page in real frames: the difficulty buttons, the older-key
// switches, the language row, the rows that follow the installed data, the
// extra ship's row, and the reset with its confirmation.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <filesystem>
#include <string>

#include "base/preferences.h"
#include "shell/wizard.h"
#include "support/page_harness.h"
#include "support/settings_pages.h"

namespace {

namespace fs = std::filesystem;
using setup::Game;
using setup::Page;
using testing_support::HarnessOptions;
using testing_support::PageHarness;
using testing_support::read_file;
using testing_support::with_settings;
using testing_support::write_file;

// The Game page with the given editions' data counted as installed.
void open_game(PageHarness& ui, bool arcade, bool saturn) {
    // The flags are set by hand; no edition's data is put in the folder here.
    auto& w = ui.wizard();
    w.arcade_installed = arcade;
    w.saturn_installed = saturn;
    ui.frame();
    w.show_page(Page::game_settings);
    ui.frame(2);
}

std::string stored(const PageHarness& ui, const char* key) { return testing_support::stored(ui, "game", key); }

// Clicks a radio choice and tells whether "settings.ini" stayed as it was:
// the choice already shown as current writes nothing.
bool click_writes_nothing(PageHarness& ui, const char* label) {
    // The whole file is compared as text, so a change to another key or section counts as a write
    // too.
    const std::string before = read_file(ui.data_folder() / "settings.ini");
    EXPECT_TRUE(ui.click(label)) << label << ": " << ui.describe();
    return read_file(ui.data_folder() / "settings.ini") == before;
}

// A missing row, or one without a check state, adds a failure before false is returned.
// EXPECT_FALSE(checked(...)) therefore cannot pass just because the row is not there.
bool checked(const PageHarness& ui, const char* label) {
    const auto item = ui.find(label);
    EXPECT_TRUE(item && item->checked) << label << ": " << ui.describe();
    return item && item->checked && *item->checked;
}

TEST(GameSettingsPageUi, DifficultyButtonsSaveOnlyAnotherLevel) {
    PageHarness ui(with_settings("[game]\nsaturn_difficulty = 9\n"));
    open_game(ui, false, true);
    // The level is saved under the key of the edition being played, so with only Saturn data the
    // arcade key must stay absent below.
    ASSERT_EQ(ui.wizard().play_edition, Game::saturn);
    const std::string before = read_file(ui.data_folder() / "settings.ini");
    ASSERT_TRUE(ui.click("5")) << ui.describe();
    EXPECT_EQ(read_file(ui.data_folder() / "settings.ini"), before) << "9 shows the default 5, already current";
    ASSERT_TRUE(ui.click("6"));
    EXPECT_EQ(stored(ui, "saturn_difficulty"), "6");
    EXPECT_EQ(stored(ui, "arcade_difficulty"), "<absent>");
}

TEST(GameSettingsPageUi, SlowdownFollowsTheOlderKeysAndWritesOnlyItsOwn) {
    PageHarness ui(with_settings("[game]\nno_slowdown = true\nostrevan_no_slowdown = false\n"));
    open_game(ui, true, false);
    // The two older keys disagree: no_slowdown asks for None, ostrevan_no_slowdown for Original.
    // Original is already current, so the click leaves the file alone.
    EXPECT_TRUE(click_writes_nothing(ui, "Original")) << "an older false wins";
    ASSERT_TRUE(ui.click("None"));
    EXPECT_EQ(stored(ui, "prevent_arcade_slowdown"), "true");
    EXPECT_EQ(stored(ui, "no_slowdown"), "true") << "older keys are never rewritten";
    EXPECT_EQ(stored(ui, "ostrevan_no_slowdown"), "false");
}

TEST(GameSettingsPageUi, SlowdownWithAnotherWordFallsBackToTheOlderKeys) {
    PageHarness ui(with_settings("[game]\nprevent_arcade_slowdown = yes\nno_slowdown = true\n"));
    open_game(ui, true, false);
    // The word "yes" is neither true nor false, so no_slowdown = true decides and None is already
    // current. The next click replaces the word with a plain false.
    EXPECT_TRUE(click_writes_nothing(ui, "None"));
    ASSERT_TRUE(ui.click("Original"));
    EXPECT_EQ(stored(ui, "prevent_arcade_slowdown"), "false");
}

TEST(GameSettingsPageUi, LanguageShowsJapaneseForAnyOtherWord) {
    PageHarness ui(with_settings("[game]\nlanguage = English\n"));
    open_game(ui, false, true);
    // The stored word for full English is lower-case "english", so "English" matches no choice and
    // Japanese shows as current. Clicking Japanese then leaves the unknown word in the file.
    EXPECT_TRUE(click_writes_nothing(ui, "Japanese"));
    ASSERT_TRUE(ui.click("Corvath English"));
    EXPECT_EQ(stored(ui, "language"), "corvath");
}

TEST(GameSettingsPageUi, EditionRowsFollowTheInstalledData) {
    PageHarness ui(with_settings(""));
    open_game(ui, true, false);
    EXPECT_TRUE(checked(ui, "Fast ST-V startup")) << "on when absent";
    EXPECT_FALSE(ui.find("Fast Saturn loading"));
    EXPECT_FALSE(ui.find("Saturn bullet graphics")) << "needs the Saturn disc too";
    ASSERT_TRUE(ui.click("Fast ST-V startup"));
    EXPECT_EQ(stored(ui, "arcade_quick_boot"), "false");

    // The data arrives while the page is open; the new rows must appear on the next frame without
    // opening the page again.
    ui.wizard().saturn_installed = true;
    ui.frame();
    EXPECT_FALSE(checked(ui, "Fast Saturn loading"));
    // Both editions now count as installed, which is what this row waits for.
    ASSERT_TRUE(ui.click("Saturn bullet graphics")) << ui.describe();
    EXPECT_EQ(stored(ui, "arcade_saturn_bullets"), "true");
}

TEST(GameSettingsPageUi, ExtraShipRowReadsTheOlderKeysOnceItsFilesAreInstalled) {
    PageHarness ui(with_settings("[game]\nsaturn_imra = true\n"));
    open_game(ui, false, true);
    // Until the files are installed the row offers only the install button, even though an older
    // key already asks for the ship.
    EXPECT_FALSE(ui.find("Enable Imra"));
    ASSERT_TRUE(ui.find("Install Imra\u2026")) << ui.describe();

    ui.wizard().imra_installed = true;
    ui.frame();
    // enable_imra is absent, so the older saturn_imra = true decides. The click below writes the
    // newer key, and the number of ships to practise with drops from 4 to 3.
    EXPECT_TRUE(checked(ui, "Enable Imra"));
    EXPECT_EQ(ui.wizard().practise_ship_count(), 4);
    ASSERT_TRUE(ui.click("Enable Imra"));
    EXPECT_EQ(stored(ui, "enable_imra"), "false");
    EXPECT_EQ(ui.wizard().practise_ship_count(), 3);
}

TEST(GameSettingsPageUi, ExtraShipRowTakesAnOlderFalseOverAnOlderTrue) {
    PageHarness ui(with_settings("[game]\nsaturn_imra = true\narcade_imra = false\n"));
    ui.wizard().imra_installed = true;
    open_game(ui, false, true);
    // With enable_imra absent, one older false is enough to turn the ship off, whichever older key
    // holds it.
    EXPECT_FALSE(checked(ui, "Enable Imra"));
}

TEST(GameSettingsPageUi, InstallImraOpensTheFilesPage) {
    PageHarness ui(with_settings(""));
    open_game(ui, false, true);
    ASSERT_TRUE(ui.click("Install Imra\u2026")) << ui.describe();
    EXPECT_EQ(ui.wizard().page, Page::files);
}

// Leaves the dialog open for the caller. A failed ASSERT here ends only this helper; the calling
// test carries on.
void open_reset(PageHarness& ui) {
    ASSERT_TRUE(ui.click("Reset settings")) << ui.describe();
    ui.frame(2);
    ASSERT_TRUE(ui.find("Reset both editions")) << ui.describe();
}

TEST(GameSettingsPageUi, ResetConfirmationFocusesCancelAndEscapeOnlyClosesIt) {
    // The language is the witness in this test: a real reset removes the key, so "corvath" still
    // in the file shows that nothing was reset.
    PageHarness ui(with_settings("[game]\nlanguage = corvath\n"));
    open_game(ui, false, true);
    open_reset(ui);
    const auto cancel = ui.find("Cancel");
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(cancel->focused);
    ui.press(SDLK_ESCAPE);
    ui.frame();
    EXPECT_FALSE(ui.find("Reset both editions"));
    EXPECT_EQ(ui.wizard().page, Page::game_settings) << "Escape closed the dialog, not the page";
    EXPECT_EQ(stored(ui, "language"), "corvath");

    // The dialog must open a second time after Escape, and its Cancel button must close it just as
    // harmlessly.
    open_reset(ui);
    ASSERT_TRUE(ui.click("Cancel"));
    ui.frame();
    EXPECT_FALSE(ui.find("Reset both editions"));
    EXPECT_EQ(stored(ui, "language"), "corvath");
}

TEST(GameSettingsPageUi, ResetRereadsTheSettingsSoAnOldPendingChangeIsNeverWrittenBack) {
    PageHarness ui(with_settings("[game]\nlanguage = corvath\n[display]\nvsync = off\n"));
    open_game(ui, false, true);
    auto& w = ui.wizard();
    // What a failed Graphics save leaves pending on the live store.
    w.settings_ini.set("display", "vsync", "on");
    // Differs from the default 85, so the later check can tell that the choices were loaded again.
    w.volume = 12;
    open_reset(ui);
    ASSERT_TRUE(ui.click("Reset both editions"));
    ui.frame();
    EXPECT_EQ(w.info_text, "Game settings restored. Your next launch uses the defaults.");
    EXPECT_TRUE(w.error_text.empty());
    EXPECT_FALSE(ui.find("Reset both editions")) << "the dialog closed";
    EXPECT_EQ(stored(ui, "language"), "<absent>");
    EXPECT_EQ(w.volume, 85) << "the page choices were loaded again";

    // This save writes from the live store. Had the pending vsync = on survived the reset there,
    // it would reach the file now, along with the language.
    ASSERT_TRUE(ui.click("Full English"));  // the next immediate save
    EXPECT_EQ(stored(ui, "language"), "english");
    // A new Preferences object reads the file itself, not the wizard's store. The display key is
    // gone altogether: neither the old "off" nor the pending "on" remains.
    EXPECT_EQ(setup::Preferences(ui.data_folder() / "settings.ini").get("display", "vsync", "<absent>"), "<absent>");
}

TEST(GameSettingsPageUi, AFailedResetShowsItsReasonInBothLanguages) {
    for (const bool japanese : {false, true}) {
        PageHarness ui(with_settings(""));
        ui.wizard().japanese = japanese;
        open_game(ui, false, true);
        // An old success message must not stay on screen beside the new error.
        ui.wizard().info_text = "left from before";
        // A folder in the file's place makes the reset fail. It is swapped in only after the page
        // has opened, so the page itself was set up normally.
        fs::remove(ui.data_folder() / "settings.ini");
        fs::create_directory(ui.data_folder() / "settings.ini");
        ASSERT_TRUE(ui.click(japanese ? "設定をリセット" : "Reset settings")) << ui.describe();
        ui.frame(2);
        ASSERT_TRUE(ui.click(japanese ? "両方をリセット" : "Reset both editions")) << ui.describe();
        const std::string lead = japanese ? "設定をリセットできませんでした。" : "Could not reset settings. ";
        const std::string& error = ui.wizard().error_text;
        EXPECT_TRUE(error.starts_with(lead)) << error;
        // Only the lead is fixed text. The reason's wording is left open, so the test asks just
        // that something comes after the lead.
        EXPECT_GT(error.size(), lead.size()) << "the reason follows";
        EXPECT_TRUE(ui.wizard().info_text.empty());
    }
}

TEST(GameSettingsPageUi, ResetIsHeldWhileAControlIsBeingCaptured) {
    PageHarness ui(with_settings(""));
    open_game(ui, false, true);
    // 3 puts a control into capture and -1 ends it. The button must stay in place but disabled, so
    // find still returns it.
    ui.wizard().capture_control = 3;
    ui.frame();
    const auto reset = ui.find("Reset settings");
    ASSERT_TRUE(reset) << ui.describe();
    EXPECT_FALSE(reset->enabled);
    ui.wizard().capture_control = -1;
    // Capture has ended by now, so the quick setup step alone must keep the button disabled.
    ui.wizard().quick_setup.step = 0;
    ui.frame();
    EXPECT_FALSE(ui.find("Reset settings")->enabled);
}

}  // namespace
