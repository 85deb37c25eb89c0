// The window frame in real launcher frames: the look chosen on every frame,
// page changes from tabs, shoulder buttons and Back only after the page's
// choices were saved, everything but the current tab held while busy, the
// language row, and the score card.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>  // the header's combos report no label: they are found by their IDs

#include <array>
#include <cstdint>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "base/types.h"
#include "fixtures/saturn_disc.h"
#include "online/score_card.h"
#include "shell/wizard.h"
#include "support/page_harness.h"
#include "support/temp_dir.h"

namespace {

using setup::Page;
using testing_support::DrawnItem;
using testing_support::HarnessOptions;
using testing_support::PageHarness;
using testing_support::read_file;

// English labels in tab order. Tests that switch to Japanese cannot use this list and look up
// their labels directly.
const std::vector<std::string> all_tabs = {"Play",  "Practise", "Game",    "Controls",     "Graphics",
                                           "Sound", "HUD",      "Replays", "Leaderboards", "Files"};

// The item whose whole label is `label`: a tab, not the header's "Play###quick-play".
std::optional<DrawnItem> exact(const PageHarness& ui, const std::string& label) {
    // Window entries and items scrolled or clipped out of view are skipped, so a result means that
    // the tab was really on screen.
    for (const DrawnItem& item : ui.items()) {
        if (!item.window && item.visible && item.label == label) return item;
    }
    return std::nullopt;
}

// The result is in the order of the list above, not in the order drawn, so comparisons with it
// tell which tabs are shown and not where they stand.
std::vector<std::string> shown_tabs(const PageHarness& ui) {
    std::vector<std::string> shown;
    for (const std::string& label : all_tabs) {
        if (exact(ui, label)) shown.push_back(label);
    }
    return shown;
}

// A false result means that no such tab is shown. A disabled tab is clicked all the same and gives
// true, which the busy test relies on.
bool click_exact(PageHarness& ui, const std::string& label) {
    const auto item = exact(ui, label);
    if (!item) return false;
    ui.click_at(item->rect.centre_x(), item->rect.centre_y());
    return true;
}

// The item with the ID `name` has in the launcher's window.
std::optional<DrawnItem> combo(const PageHarness& ui, const char* name) {
    // ImGui hashes a name only from its ### on, so this finds the launcher's window whatever title
    // stands in front.
    ImGuiWindow* window = ImGui::FindWindowByName("###setup");
    if (window == nullptr) return std::nullopt;
    // The ID is computed from the window's own seed. It matches only while the combo is drawn
    // without an extra pushed ID around it.
    const ImGuiID id = window->GetID(name);
    for (const DrawnItem& item : ui.items()) {
        if (item.id == id && item.visible) return item;
    }
    return std::nullopt;
}

// Tests that start in the menu look use these options. The callback gets the launcher's data
// folder and puts the disc where the launcher looks for it.
HarnessOptions saturn_installed() {
    HarnessOptions options;
    options.prepare = [](const std::filesystem::path& data) { fixtures::install_saturn_disc(data / "disc"); };
    return options;
}

// A folder where a settings file belongs makes its save fail.
void block_file(const std::filesystem::path& file) {
    // A settings file may already be there, and a directory cannot be created over it. Removing
    // the directory again makes the file writable once more.
    std::filesystem::remove_all(file);
    std::filesystem::create_directories(file);
}

// Without game files the launcher opens on Files, which is also its home page in this look. The
// quick-play controls are drawn but disabled.
TEST(WindowFrame, SetupLookWhileNothingIsInstalled) {
    PageHarness ui;
    ui.frame(2);
    EXPECT_EQ(ui.wizard().page, Page::files);
    EXPECT_EQ(shown_tabs(ui), (std::vector<std::string>{"Leaderboards", "Files"})) << ui.describe();
    const auto editions = combo(ui, "##quick-edition");
    ASSERT_TRUE(editions) << ui.describe();
    EXPECT_FALSE(editions->enabled) << "the set-up look has no edition to choose";
    const auto play = ui.find("Play###quick-play");
    ASSERT_TRUE(play);
    EXPECT_FALSE(play->enabled);

    // Back on the set-up Files page goes nowhere.
    ui.press(SDLK_ESCAPE);
    ui.frame();
    EXPECT_EQ(ui.wizard().page, Page::files);

    // The current page joins the two tabs.
    ASSERT_TRUE(click_exact(ui, "Leaderboards"));
    ui.frame();
    EXPECT_EQ(ui.wizard().page, Page::leaderboards);
    EXPECT_EQ(shown_tabs(ui), (std::vector<std::string>{"Leaderboards", "Files"}));
    // Changing the page directly reaches one that has no tab here, which a click could not do.
    ui.wizard().show_page(Page::sound);
    ui.frame();
    EXPECT_EQ(shown_tabs(ui), (std::vector<std::string>{"Sound", "Leaderboards", "Files"}));
    // Back from another page leads home, to Files.
    ui.press(SDLK_ESCAPE);
    ui.frame();
    EXPECT_EQ(ui.wizard().page, Page::files);
}

// The look is not fixed at start: data is added and removed under a running launcher, and each
// refresh must show in the next frames without leaving the page.
TEST(WindowFrame, LookFollowsTheInstalledDataOnEveryFrame) {
    PageHarness ui;
    ui.frame(2);
    ASSERT_EQ(shown_tabs(ui).size(), 2u);

    fixtures::install_saturn_disc(ui.data_folder() / "disc");
    // Files on disk are noticed through this call; the frames after it then draw the other look.
    ui.wizard().refresh_games();
    ui.frame(2);
    EXPECT_EQ(ui.wizard().page, Page::files);
    EXPECT_EQ(shown_tabs(ui), all_tabs) << ui.describe();
    EXPECT_TRUE(combo(ui, "##quick-edition")->enabled);
    EXPECT_TRUE(ui.find("Play###quick-play")->enabled);
    EXPECT_EQ(ui.wizard().play_edition, setup::Game::saturn) << "the play edition follows the installed data";

    // The Files page verifies the disc meanwhile; on Windows a track the
    // check still holds open cannot be removed.
    ASSERT_TRUE(frames_until(ui, [&] { return !ui.wizard().saturn_check.valid(); }));
    std::filesystem::remove_all(ui.data_folder() / "disc");
    ui.wizard().refresh_games();
    ui.frame(2);
    EXPECT_EQ(shown_tabs(ui), (std::vector<std::string>{"Leaderboards", "Files"}));
}

TEST(WindowFrame, MenuLookTabsShouldersAndBack) {
    PageHarness ui(saturn_installed());
    ui.attach_gamepad();
    ui.frame(2);
    ASSERT_EQ(ui.wizard().page, Page::ready);
    EXPECT_EQ(shown_tabs(ui), all_tabs);

    ASSERT_TRUE(click_exact(ui, "Sound"));
    ui.frame();
    EXPECT_EQ(ui.wizard().page, Page::sound);

    ui.gamepad_button(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER);
    ui.frame();
    EXPECT_EQ(ui.wizard().page, Page::hud);
    // Two presses before the next explicit frame must both count: from HUD over Sound to Graphics.
    ui.gamepad_button(SDL_GAMEPAD_BUTTON_LEFT_SHOULDER);
    ui.gamepad_button(SDL_GAMEPAD_BUTTON_LEFT_SHOULDER);
    ui.frame();
    EXPECT_EQ(ui.wizard().page, Page::graphics);

    // Back leads home to Play: by Escape, the gamepad's east face button or its Back button.
    ui.press(SDLK_ESCAPE);
    ui.frame();
    EXPECT_EQ(ui.wizard().page, Page::ready);
    // Each way of going back starts from a page other than Play; on Play itself its effect could
    // not be seen.
    ui.wizard().show_page(Page::hud);
    ui.frame();
    ui.gamepad_button(SDL_GAMEPAD_BUTTON_EAST);
    ui.frame();
    EXPECT_EQ(ui.wizard().page, Page::ready);
    ui.wizard().show_page(Page::files);
    ui.frame();
    ui.gamepad_button(SDL_GAMEPAD_BUTTON_BACK);
    ui.frame();
    EXPECT_EQ(ui.wizard().page, Page::ready);

    // Going left from Play wraps to Files.
    ui.gamepad_button(SDL_GAMEPAD_BUTTON_LEFT_SHOULDER);
    ui.frame();
    EXPECT_EQ(ui.wizard().page, Page::files);
}

TEST(WindowFrame, PilotPageBelongsToLeaderboards) {
    // A pilot this device cannot verify: the page then has no name field,
    // which would take the keys while focused.
    HarnessOptions options = saturn_installed();
    // This replaces the callback set by saturn_installed, so the disc has to be installed here
    // again.
    options.prepare = [](const std::filesystem::path& data) {
        fixtures::install_saturn_disc(data / "disc");
        testing_support::write_file(data / "pilot.ini",
                                    "[pilot]\nid = fedcba9876543210fedcba9876543210\ndevice = ABCD2345\n");
    };
    PageHarness ui(options);
    ui.attach_gamepad();
    ui.frame();
    // Opening Leaderboards first makes it the page that Pilot records as its return page.
    ui.wizard().show_page(Page::leaderboards);
    ui.wizard().show_page(Page::pilot);
    ui.frame(2);
    EXPECT_EQ(ui.wizard().return_page, Page::leaderboards);
    ASSERT_TRUE(ui.find("Back")) << ui.describe();

    ui.press(SDLK_ESCAPE);
    ui.frame();
    EXPECT_EQ(ui.wizard().page, Page::leaderboards) << "Back returns where the Pilot page was opened from";

    ui.wizard().show_page(Page::pilot);
    ui.frame();
    // Pilot has no tab of its own, so the step is taken from Leaderboards, whose right neighbour
    // is Files.
    ui.gamepad_button(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER);
    ui.frame();
    EXPECT_EQ(ui.wizard().page, Page::files) << "the shoulders cycle as from Leaderboards";

    // A second origin shows that the return page is recorded on each opening and is not simply
    // Leaderboards.
    ui.wizard().show_page(Page::replays);
    ui.wizard().show_page(Page::pilot);
    ui.frame(2);
    ASSERT_TRUE(ui.click("Back"));
    ui.frame();
    EXPECT_EQ(ui.wizard().page, Page::replays) << "the page's own Back button";
}

// Leaving a page saves its choices first, and a failed save cancels the change. The three attempts
// cover the three ways out: a tab, a shoulder button and Back.
TEST(WindowFrame, PageStaysWhenItsChoicesCannotBeSaved) {
    PageHarness ui(saturn_installed());
    ui.attach_gamepad();
    ui.frame();
    ui.wizard().show_page(Page::graphics);
    ui.frame(2);
    // Blocked only after Graphics is open, since leaving the previous page also has to save.
    block_file(ui.data_folder() / "settings.ini");

    for (int attempt = 0; attempt < 3; ++attempt) {
        // Cleared on each pass, so the message checked below belongs to this attempt.
        ui.wizard().error_text.clear();
        if (attempt == 0) {
            ASSERT_TRUE(click_exact(ui, "Sound"));
        } else if (attempt == 1) {
            ui.gamepad_button(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER);
        } else {
            ui.press(SDLK_ESCAPE);
        }
        ui.frame();
        EXPECT_EQ(ui.wizard().page, Page::graphics) << "attempt " << attempt;
        EXPECT_EQ(ui.wizard().error_text, "Could not save your choices. The settings file cannot be written.")
            << "attempt " << attempt;
    }
    // The quick play does not start the game either.
    ASSERT_TRUE(ui.click("Play###quick-play"));
    ui.frame();
    EXPECT_EQ(ui.wizard().game_process, nullptr);
    EXPECT_FALSE(ui.wizard().error_text.empty());

    // Once the file can be written, the same tab goes through and the choices are on disk.
    std::filesystem::remove_all(ui.data_folder() / "settings.ini");
    ASSERT_TRUE(click_exact(ui, "Sound"));
    ui.frame();
    EXPECT_EQ(ui.wizard().page, Page::sound);
    EXPECT_NE(read_file(ui.data_folder() / "settings.ini").find("[display]"), std::string::npos);
}

// While a background task runs, leaving the page is held back by every route, but the current tab
// stays enabled so that it does not look greyed out.
TEST(WindowFrame, BusyHoldsEveryTabButTheCurrentOne) {
    PageHarness ui(saturn_installed());
    ui.frame();
    ui.wizard().show_page(Page::sound);
    std::promise<setup::ReplayTransfer> transfer;
    // A future whose promise is not fulfilled stays valid and unfinished, which keeps the launcher
    // busy for as long as the test wants, without a real transfer.
    ui.wizard().transfer_task = transfer.get_future();
    ui.frame(2);

    for (const std::string& label : all_tabs) {
        const auto tab = exact(ui, label);
        ASSERT_TRUE(tab) << label;
        EXPECT_EQ(tab->enabled, label == "Sound") << label;
    }
    EXPECT_FALSE(ui.find("Play###quick-play")->enabled);
    EXPECT_FALSE(combo(ui, "##quick-edition")->enabled);
    EXPECT_FALSE(combo(ui, "##launcher-language")->enabled);
    // The click is made, since the tab is drawn, but being disabled it must have no effect.
    ASSERT_TRUE(click_exact(ui, "Files"));
    ui.press(SDLK_ESCAPE);
    ui.frame();
    EXPECT_EQ(ui.wizard().page, Page::sound) << "neither a tab nor Back leaves the page";

    transfer.set_value({});
    // The test drops the future itself before the next frame, so the launcher does not handle the
    // empty result and simply is no longer busy.
    ui.wizard().transfer_task = {};
    ui.frame(2);
    EXPECT_TRUE(exact(ui, "Files")->enabled);
    EXPECT_TRUE(ui.find("Play###quick-play")->enabled);
}

// Stricter than a running task: during the download even the tab of the current page is disabled.
TEST(WindowFrame, UpdateDownloadHoldsTheWholeTabBar) {
    PageHarness ui(saturn_installed());
    ui.frame();
    ui.wizard().update.state = setup::LauncherUpdate::downloading;
    ui.frame(2);
    for (const std::string& label : all_tabs) {
        const auto tab = exact(ui, label);
        ASSERT_TRUE(tab) << label;
        EXPECT_FALSE(tab->enabled) << label;
    }
    ui.wizard().update.state = setup::LauncherUpdate::idle;
    ui.frame(2);
    EXPECT_TRUE(exact(ui, "Files")->enabled);
}

// Chooses entry `entry` of the language combo.
void choose_language(PageHarness& ui, const std::string& entry) {
    const auto languages = combo(ui, "##launcher-language");
    ASSERT_TRUE(languages) << ui.describe();
    ui.click_at(languages->rect.centre_x(), languages->rect.centre_y());
    ui.frame();
    ASSERT_TRUE(ui.click(entry)) << ui.describe();
    ui.frame();
}

std::string stored_language(const PageHarness& ui) {
    // The file is read anew on each call, so this shows what is on disk and not what the launcher
    // holds. The fallback tells a missing entry from a stored one.
    return setup::Preferences(ui.data_folder() / "launcher.ini").get("interface", "language", "(none)");
}

TEST(WindowFrame, LanguageIsStoredBeforeTheTextsChange) {
    PageHarness ui(saturn_installed());
    ui.frame(2);
    ASSERT_FALSE(ui.wizard().japanese);
    // Set beforehand so that the check below proves that a successful save clears an old message.
    ui.wizard().error_text = "an earlier error";

    choose_language(ui, "日本語");
    EXPECT_TRUE(ui.wizard().japanese);
    EXPECT_TRUE(ui.wizard().error_text.empty());
    EXPECT_EQ(stored_language(ui), "ja");
    ui.frame();
    EXPECT_TRUE(exact(ui, "プレイ")) << ui.describe();
    EXPECT_TRUE(exact(ui, "ファイル"));
    EXPECT_FALSE(exact(ui, "Files"));
    // The visible text changes with the language, but the part from ### on stays, and with it the
    // button's ID.
    EXPECT_TRUE(ui.find("プレイ###quick-play"));

    choose_language(ui, "English");
    EXPECT_FALSE(ui.wizard().japanese);
    EXPECT_EQ(stored_language(ui), "en");
    ui.frame();
    EXPECT_TRUE(exact(ui, "Files"));
}

// The language is switched only after it has been stored. When the save fails, the old language
// stays, and the message is in that old language too.
TEST(WindowFrame, FailedLanguageSaveKeepsTheLanguage) {
    {
        PageHarness ui(saturn_installed());
        ui.frame(2);
        block_file(ui.data_folder() / "launcher.ini");
        choose_language(ui, "日本語");
        EXPECT_FALSE(ui.wizard().japanese);
        EXPECT_EQ(ui.wizard().error_text, "Could not save your choices. The settings file cannot be written.");
        ui.frame();
        EXPECT_TRUE(exact(ui, "Files"));
    }

    // In Japanese the failure reads in Japanese.
    HarnessOptions options = saturn_installed();
    // The whole callback is replaced, so the disc is installed here as well; the stored entry
    // makes the launcher start in Japanese.
    options.prepare = [](const std::filesystem::path& data) {
        fixtures::install_saturn_disc(data / "disc");
        testing_support::write_file(data / "launcher.ini", "[interface]\nlanguage = ja\n");
    };
    PageHarness ja(options);
    ja.frame(2);
    ASSERT_TRUE(ja.wizard().japanese);
    block_file(ja.data_folder() / "launcher.ini");
    choose_language(ja, "English");
    EXPECT_TRUE(ja.wizard().japanese);
    EXPECT_EQ(ja.wizard().error_text, "表示言語の設定を保存できませんでした。");
}

TEST(WindowFrame, QuickPlaySavesThePageThenStartsTheGame) {
    PageHarness ui(saturn_installed());
    ui.frame();
    ui.wizard().show_page(Page::sound);
    // Set in memory only. It reaches settings.ini when the page is saved, which the start must do
    // first.
    ui.wizard().volume = 42;
    ui.frame(2);

    // Only installed editions can be chosen.
    const auto editions = combo(ui, "##quick-edition");
    ASSERT_TRUE(editions);
    ui.click_at(editions->rect.centre_x(), editions->rect.centre_y());
    ui.frame();
    const auto arcade = ui.find("Arcade (ST-V)");
    ASSERT_TRUE(arcade) << ui.describe();
    // An edition without files is still listed, but its entry is disabled.
    EXPECT_FALSE(arcade->enabled);
    ASSERT_TRUE(ui.click("Sega Saturn"));
    EXPECT_TRUE(ui.wizard().edition_picked);
    ui.frame();

    ASSERT_TRUE(ui.click("Play###quick-play"));
    // Checked first, with the message printed, so that a refused start explains the failures after
    // it.
    EXPECT_TRUE(ui.wizard().error_text.empty()) << ui.wizard().error_text;
    EXPECT_EQ(setup::Preferences(ui.data_folder() / "settings.ini").get("audio", "volume", ""), "42")
        << "the page's choices were saved before the start";
    EXPECT_EQ(setup::Preferences(ui.data_folder() / "launcher.ini").get("interface", "last_play_edition", ""), "saturn")
        << "the game was started";
    // The launcher notices the end of the process while drawing frames, so frames must go on. The
    // limit of 500 passes with 10 ms each waits at least 5 seconds before the test gives up.
    for (int pass = 0; pass < 500 && ui.wizard().game_process != nullptr; ++pass) {
        ui.frame();
        SDL_Delay(10);
    }
    EXPECT_EQ(ui.wizard().game_process, nullptr) << "the stand-in game ends at once";
}

// The launch's own page change (to Files, with its reason) is not undone by
// the tab bar's target of the same frame.
TEST(WindowFrame, QuickPlayOfRemovedDataShowsFilesWithTheReason) {
    PageHarness ui(saturn_installed());
    ui.frame(2);
    ASSERT_EQ(ui.wizard().page, Page::ready);
    // The Files page verifies the disc meanwhile; on Windows a track the
    // check still holds open cannot be removed.
    ASSERT_TRUE(frames_until(ui, [&] { return !ui.wizard().saturn_check.valid(); }));
    // No refresh follows, so the launcher still takes the disc as installed and keeps Play
    // enabled. The loss is found only when the start is tried.
    std::filesystem::remove_all(ui.data_folder() / "disc");

    ASSERT_TRUE(ui.click("Play###quick-play"));
    ui.frame();
    EXPECT_EQ(ui.wizard().game_process, nullptr);
    EXPECT_EQ(ui.wizard().page, Page::files);
    EXPECT_EQ(ui.wizard().error_text, "Game files missing. Run setup again.");
}

TEST(WindowFrame, WhatsNewListsTheInstalledNotes) {
    PageHarness ui(saturn_installed());
    ui.frame(2);
    // The two escaped bytes are the UTF-8 form of the middle dot. The label also serves as the
    // popup's ID below, so it must match exactly.
    const std::string label = std::string("What's new \xC2\xB7 ") + setup::vosca_version;
    EXPECT_FALSE(ui.find(label)) << "no notes, no button";
    // The second note holds printf conversions: drawn as a format string, it would read arguments
    // that do not exist.
    ui.wizard().update.installed_notes = {"Faster imports.", "%s %n is shown as it is."};
    // Any page but Play will do: from there a wrongly handled Escape would change the page and be
    // noticed.
    ui.wizard().show_page(Page::sound);
    ui.frame(2);
    ASSERT_TRUE(ui.click(label)) << ui.describe();
    ui.frame();
    EXPECT_TRUE(ImGui::IsPopupOpen(ImGui::FindWindowByName("###setup")->GetID(label.c_str()), 0)) << "the notes popup";
    ui.press(SDLK_ESCAPE);
    ui.frame();
    // With the any-popup flag the name is ignored, so this also works outside a frame, with no
    // current window.
    EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopup));
    EXPECT_EQ(ui.wizard().page, Page::sound) << "the Escape that closed the popup is no Back";

    ui.wizard().picker_open = true;
    ui.frame();
    EXPECT_FALSE(ui.find(label)) << "hidden while the file chooser is open";
    ui.press(SDLK_ESCAPE);
    EXPECT_FALSE(ui.wizard().picker_open) << "Back closes the chooser";
    EXPECT_EQ(ui.wizard().page, Page::sound) << "and only the chooser";
}

// The score card's corner in window pixels and the size of one card unit.
struct Card {
    int x, y, unit;
};

Card card_corner(const testing_support::Image& image, int card_width) {
    // The image is in real pixels while ImGui counts logical units, and the two differ on a
    // high-density display. An image 1320 high for a display height of 660 gives 2.
    const float pixels_per_unit = static_cast<float>(image.height) / ImGui::GetIO().DisplaySize.y;
    const int scale = score_notice::card_scale(ImGui::GetIO().DisplaySize.y);
    const int unit = static_cast<int>(static_cast<float>(scale) * pixels_per_unit);
    // The card's left edge is its width plus 6 units from the right, its top 52 units from the
    // bottom. With a unit of 2 and a width of 120, that is 252 and 104 pixels.
    return {image.width - (card_width + 6) * unit, image.height - 52 * unit, unit};
}

// Alpha is left out, as only the visible colour matters.
bool same(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST(WindowFrame, ScoreCardShowsUntilItsTimeAndFallsBackToTheHeadingFont) {
    PageHarness ui;  // the set-up look, whose background differs from the card's
    ui.frame();
    ui.wizard().current_notice = {'P', "900 points\n#12"};
    // A minute ahead, far longer than the test needs, so the card cannot run out between the
    // screenshots.
    ui.wizard().notice_until = SDL_GetTicks() + 60000;
    auto image = ui.screenshot();
    const Card card = card_corner(image, 120);
    // The unit is cut to a whole number and could become 0, and then all the sample points below
    // would fall together.
    ASSERT_GE(card.unit, 1);
    const SDL_Color navy{0, 8, 24, 255};
    EXPECT_TRUE(same(image.at(card.x + card.unit, card.y + card.unit), navy)) << "the card without game glyphs";
    // Two pixels outside the card must have the same colour as a point well away from it, so the
    // card does not reach further left than computed.
    EXPECT_TRUE(same(image.at(card.x - 2, card.y + card.unit), image.at(card.x - 40, card.y + card.unit)))
        << "nothing left of the card";

    // With the game's glyphs the card gets its framed pixel look.
    ui.wizard().game_font = std::array<std::uint8_t, 3040>{};
    image = ui.screenshot();
    // Three points on one line, 20 units down, go from the outside in: the black edge, the blue
    // line and the navy inside.
    EXPECT_TRUE(same(image.at(card.x, card.y + 20 * card.unit), SDL_Color{0, 0, 0, 255}));
    EXPECT_TRUE(same(image.at(card.x + card.unit, card.y + 20 * card.unit), SDL_Color{0, 32, 96, 255}));
    EXPECT_TRUE(same(image.at(card.x + 3 * card.unit, card.y + 20 * card.unit), navy));

    // Its time is up.
    ui.wizard().notice_until = SDL_GetTicks();
    // The end time is now, so it has been reached when the next frame is drawn, and the frame and
    // inside colours must be gone.
    image = ui.screenshot();
    EXPECT_FALSE(same(image.at(card.x + card.unit, card.y + 20 * card.unit), SDL_Color{0, 32, 96, 255}));
    EXPECT_FALSE(same(image.at(card.x + 3 * card.unit, card.y + 20 * card.unit), navy));
}

}  // namespace
