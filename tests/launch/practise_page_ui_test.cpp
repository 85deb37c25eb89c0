// The Practise page in real frames: its two layouts, the choice rows and the
// start rank that follows them, when the start is held back, the start
// itself, and the way to the Files page when there is nothing to practise.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <future>
#include <string>
#include <vector>

#include "launch/page_layouts.h"
#include "shell/wizard.h"
#include "support/page_harness.h"
#include "support/settings_pages.h"

namespace {

using setup::Page;
using testing_support::DrawnItem;
using testing_support::HarnessOptions;
using testing_support::page_content;
using testing_support::PageHarness;
using testing_support::read_file;
using testing_support::with_saturn_disc;
using testing_support::with_settings;

// Opens the page through the shared helper, so a test that needs the wizard changed while the page
// is open makes the change after this call.
void open_practise(PageHarness& ui) { testing_support::open_page(ui, Page::practise); }

TEST(PractisePageUi, TallRegionPutsTheStartButtonBelowTheNoteAcrossThePage) {
    PageHarness ui(with_saturn_disc());
    open_practise(ui);
    // The content region is measured from the live window and passed to the same layout function
    // the page answers to. The expected positions therefore follow the window instead of fixed
    // pixels.
    const auto region = page_content(ui);
    ASSERT_TRUE(region);
    const auto layout = setup::practise_layout(region->rect.w, region->rect.h, 19, 3);
    // Guards the rest of the test: the checks below describe the tall layout and would mean
    // nothing if the default window gave a short region.
    ASSERT_TRUE(layout.tall) << region->rect.h;

    const auto stage1 = ui.find("1");
    const auto stage6 = ui.find("6");
    const auto start = ui.find("Start practise");
    ASSERT_TRUE(stage1 && stage6 && start && ui.find("Boss") && ui.find("Continue")) << ui.describe();
    // The stage buttons begin after the label column, so the first one stands label_width to the
    // right of the region's edge.
    EXPECT_FLOAT_EQ(stage1->rect.x, region->rect.x + layout.label_width);
    EXPECT_FLOAT_EQ(stage1->rect.w, layout.stage_width);
    EXPECT_FLOAT_EQ(stage1->rect.h, layout.row_height);
    // Equal tops for the first and the last stage show that the row has not wrapped.
    EXPECT_FLOAT_EQ(stage6->rect.y, stage1->rect.y);
    EXPECT_FLOAT_EQ(start->rect.h, 56);
    EXPECT_FLOAT_EQ(start->rect.x, region->rect.x);
    EXPECT_FLOAT_EQ(start->rect.w, region->rect.w);
    // The top of "Continue" plus one row height is the bottom of that row. The start button has to
    // lie strictly lower, which leaves room for the note.
    EXPECT_GT(start->rect.y, ui.find("Continue")->rect.y + layout.row_height) << "the note lies between";
}

TEST(PractisePageUi, ShortRegionPutsTheStartButtonOnTheNoteLine) {
    PageHarness ui(with_saturn_disc());
    // The minimum is lowered first because SDL keeps a window at or above its minimum size, and a
    // larger minimum would stop the shrink to 960x540.
    SDL_SetWindowMinimumSize(ui.window(), 100, 100);
    SDL_SetWindowSize(ui.window(), 960, 540);
    open_practise(ui);
    const auto region = page_content(ui);
    ASSERT_TRUE(region);
    const auto layout = setup::practise_layout(region->rect.w, region->rect.h, 19, 3);
    ASSERT_FALSE(layout.tall) << region->rect.h;
    EXPECT_FLOAT_EQ(layout.row_height, 32) << region->rect.h;

    const auto stage1 = ui.find("1");
    const auto stage2 = ui.find("2");
    const auto start = ui.find("Start practise");
    ASSERT_TRUE(stage1 && stage2 && start) << ui.describe();
    EXPECT_FLOAT_EQ(stage1->rect.h, 32);
    EXPECT_FLOAT_EQ(stage2->rect.x - (stage1->rect.x + stage1->rect.w), 3) << "item spacing 3";
    EXPECT_FLOAT_EQ(start->rect.h, 32);
    // The button is 180 wide and starts 180 before the region's right edge, so it ends exactly on
    // that edge.
    EXPECT_FLOAT_EQ(start->rect.x, region->rect.x + region->rect.w - 180);
    EXPECT_FLOAT_EQ(start->rect.w, 180);
}

TEST(PractisePageUi, StageAndStartPointSetTheRankOnlyWhenTheyChange) {
    PageHarness ui(with_saturn_disc());
    open_practise(ui);
    // A reference to the live set-up: each check below reads what the click before it left behind.
    auto& setup = ui.wizard().practise_setup;

    // A fresh set-up is stage 1 from the stage start with rank 24. Choosing the boss gives 36,
    // stage 4 with the boss still chosen gives 131, and going back to the stage start gives 120.
    ASSERT_TRUE(ui.click("Boss"));
    EXPECT_TRUE(setup.start_at_boss);
    EXPECT_EQ(setup.rank, 36);
    ASSERT_TRUE(ui.click("4"));
    EXPECT_EQ(setup.stage, 4);
    EXPECT_EQ(setup.rank, 131);
    ASSERT_TRUE(ui.click("Stage start"));
    EXPECT_FALSE(setup.start_at_boss);
    EXPECT_EQ(setup.rank, 120);

    setup.rank = 200;  // moved by hand
    // Stage 4 and the stage start are already the current choices, so neither click is a change
    // and the hand-set 200 has to survive both.
    ASSERT_TRUE(ui.click("4"));
    ASSERT_TRUE(ui.click("Stage start"));
    EXPECT_EQ(setup.rank, 200);

    ASSERT_TRUE(ui.click("Continue"));
    EXPECT_FALSE(setup.repeat);
    ASSERT_TRUE(ui.click("Repeat"));
    EXPECT_TRUE(setup.repeat);
}

TEST(PractisePageUi, ShipRowOffersOnlyTheShipsThatCanStart) {
    PageHarness ui(with_saturn_disc());
    ui.frame();
    // The value has to be set before the page is shown, because it is the entry to the page that
    // puts an unusable ship back to 1.
    ui.wizard().practise_setup.ship = 4;  // the extra ship, not installed
    ui.wizard().show_page(Page::practise);
    ui.frame(2);
    EXPECT_EQ(ui.wizard().practise_setup.ship, 1) << "entering the page resets a ship that cannot start";
    EXPECT_TRUE(ui.find("Morrig") && ui.find("Vantor") && ui.find("Ilsen")) << ui.describe();
    EXPECT_FALSE(ui.find("Imra"));
    ASSERT_TRUE(ui.click("Vantor"));
    // Ships are counted from 1 in the set-up, so the second name in the row is stored as 2.
    EXPECT_EQ(ui.wizard().practise_setup.ship, 2);
}

// Typed into the bombs slider (Ctrl+click turns a slider into a text field):
// the value is clamped to the bomb limit of the scoring rules.
int typed_bombs(const char* text) {
    HarnessOptions options = with_saturn_disc();
    PageHarness ui(options);
    open_practise(ui);
    std::vector<DrawnItem> sliders;
    for (const DrawnItem& item : ui.items()) {
        // The sliders share one label and can be told apart only by the order they are drawn in.
        // Bombs is the fourth, so a slider added or moved on the page needs a new index below.
        if (item.label == "##value") sliders.push_back(item);
    }
    EXPECT_EQ(sliders.size(), 4u) << ui.describe();
    // ASSERT macros need a void function, so the helper records the failure and returns -1. No
    // caller expects that value, and the index 3 below is never read from a shorter list.
    if (sliders.size() != 4) return -1;
    const DrawnItem& bombs = sliders[3];
    // Ctrl is held around the click and released before the typing, so the digits and Return
    // arrive without the modifier.
    ui.key(SDLK_LCTRL, true, SDL_KMOD_LCTRL);
    ui.click_at(bombs.rect.centre_x(), bombs.rect.centre_y());
    ui.key(SDLK_LCTRL, false);
    ui.type_text(text);
    ui.press(SDLK_RETURN);
    ui.frame();
    return ui.wizard().practise_setup.bombs;
}

TEST(PractisePageUi, BombsStayWithinTheBombLimit) {
    // The saved text form accepts as many as 99 bombs, so the limit of 7 has to come from the
    // page. 50 is cut to 7, while 5 lies inside the range and stays.
    EXPECT_EQ(typed_bombs("50"), 7) << "the released scoring rules allow seven bombs";
    EXPECT_EQ(typed_bombs("5"), 5);
}

TEST(PractisePageUi, StartWaitsForAWatchLinkAndThenStartsThePractiseRun) {
    PageHarness ui(with_saturn_disc());
    open_practise(ui);
    // A link waits while an import runs, and the start waits for the link.
    ui.wizard().import_task = std::async(std::launch::deferred, [] { return setup::ImportResult{}; });
    // The deferred task above runs only when somebody waits for its result. The import therefore
    // counts as unfinished for as long as the test needs, with no thread and no timing involved.
    ui.wizard().pending_watch = "0123456789abcdef0123456789abcdef";
    ui.frame();
    ASSERT_TRUE(ui.find("Start practise"));
    EXPECT_FALSE(ui.find("Start practise")->enabled);
    // Both are cleared before the next frame, so that frame sees neither a link nor an import.
    // Replacing a deferred future drops its work without running it.
    ui.wizard().pending_watch.clear();
    ui.wizard().import_task = {};
    ui.frame();
    EXPECT_TRUE(ui.find("Start practise")->enabled);

    // Stage 3 brings its own start rank, which is why the saved line below begins with 3 and 88
    // while the other values are the defaults.
    ASSERT_TRUE(ui.click("3"));
    ASSERT_TRUE(ui.click("Start practise"));
    EXPECT_TRUE(ui.wizard().error_text.empty()) << ui.wizard().error_text;
    const std::string launcher_ini = read_file(ui.data_folder() / "launcher.ini");
    // The line break in the searched text pins the end of the value, so extra words after the ship
    // number would fail the check.
    EXPECT_NE(launcher_ini.find("setup = 3 88 0 3 3 stage repeat 1\n"), std::string::npos) << launcher_ini;
    EXPECT_NE(launcher_ini.find("setup_version = 2\n"), std::string::npos) << launcher_ini;
    // Frames have to keep running for the wizard to notice that the process has ended. 500 passes
    // of 10 ms give it at least five seconds, and the loop stops as soon as the process is gone.
    for (int pass = 0; pass < 500 && ui.wizard().game_process != nullptr; ++pass) {
        ui.frame();
        SDL_Delay(10);
    }
    EXPECT_EQ(ui.wizard().game_process, nullptr) << "the stand-in game ends at once";
    EXPECT_EQ(ui.wizard().page, Page::practise) << "a practise run returns to its page";
}

TEST(PractisePageUi, NothingToPractiseLeadsToTheFilesPage) {
    // These settings come without the disc that the other tests use, so the page has no run to
    // offer and shows the way to the files instead.
    PageHarness ui(with_settings(""));
    open_practise(ui);
    EXPECT_FALSE(ui.find("Start practise"));
    ASSERT_TRUE(ui.click("Add game files")) << ui.describe();
    EXPECT_EQ(ui.wizard().page, Page::files);
}

}  // namespace
