// The HUD page in real frames: leaving it writes only what changed, the
// Next Extend flag, a refused save, positions held by another item, the
// rank display held by its location, and the overlays written at once.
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
using setup::Page;
using testing_support::online_defaults;
using testing_support::open_combo;
using testing_support::PageHarness;
using testing_support::read_file;
using testing_support::with_settings;

void open_hud(PageHarness& ui) { testing_support::open_page(ui, Page::hud); }

// Fixes the section to display and names no file, so the shared helper settles which one is read.
std::string stored(const PageHarness& ui, const char* key) { return testing_support::stored(ui, "display", key); }

// Looks for a visible window whose name starts with the tooltip prefix. It tells that some tooltip
// is up, not which one, so the pointer must already rest on the item in question.
bool tooltip_shown(const PageHarness& ui) {
    for (const auto& item : ui.items()) {
        if (item.window && item.visible && item.label.starts_with("##Tooltip")) return true;
    }
    return false;
}

// Compares the whole file byte for byte. Writing back the page's own spelling of an unchanged
// choice, such as graph for Graph, would fail here.
TEST(HudPageUi, LeavingWritesOnlyWhatChanged) {
    // Odd words stay as they are when nothing changed.
    const std::string settings = "[display]\nrank_hud = Graph\ncredits_position = bottom-center\n";
    PageHarness ui(with_settings(settings));
    open_hud(ui);
    ASSERT_TRUE(ui.click("Files"));
    EXPECT_EQ(ui.wizard().page, Page::files);
    EXPECT_EQ(read_file(ui.data_folder() / "settings.ini"), online_defaults + settings);

    ui.wizard().show_page(Page::hud);
    ui.frame(2);
    // One changed choice adds one line at the end of the section. The two odd words before it
    // still have to come through untouched.
    ASSERT_TRUE(ui.click("Percentage")) << ui.describe();
    ASSERT_TRUE(ui.click("Files"));
    EXPECT_EQ(
        read_file(ui.data_folder() / "settings.ini"),
        online_defaults + "[display]\nrank_hud = Graph\ncredits_position = bottom-center\nrank_units = percentage\n");
}

// One choice in the list sets two keys: the location, and next_extend, which becomes true because
// a shown position was picked. The FPS position was not changed, so its key stays absent.
TEST(HudPageUi, ANextExtendChangeIsWrittenWithItsOlderKey) {
    PageHarness ui(with_settings(""));
    open_hud(ui);
    open_combo(ui, "##extend-position");
    ASSERT_TRUE(ui.click("Top centre")) << ui.describe();
    EXPECT_TRUE(ui.wizard().next_extend_dirty);
    ASSERT_TRUE(ui.click("Files"));
    EXPECT_EQ(stored(ui, "next_extend_location"), "top-center");
    EXPECT_EQ(stored(ui, "next_extend"), "true");
    EXPECT_EQ(stored(ui, "fps_position"), "<absent>");
}

TEST(HudPageUi, ARefusedSaveKeepsThePageWithItsReason) {
    PageHarness ui(with_settings(""));
    open_hud(ui);
    ASSERT_TRUE(ui.click("Percentage")) << ui.describe();
    // The file makes way for a folder of the same name, which the save cannot replace.
    fs::remove(ui.data_folder() / "settings.ini");
    fs::create_directory(ui.data_folder() / "settings.ini");
    ASSERT_TRUE(ui.click("Files"));
    EXPECT_EQ(ui.wizard().page, Page::hud);
    EXPECT_FALSE(ui.wizard().error_text.empty());
    // Percentage is index 1. The refused save must not reset it to what the file holds.
    EXPECT_EQ(ui.wizard().rank_units, 1) << "the choice waits for the next try";
}

// Both items are stored at the bottom right and the rank wins. The Next Extend item loses its
// place, so its own list marks no entry and offers that corner as disabled.
TEST(HudPageUi, APositionTheBottomRightRankHoldsIsHiddenAndDisabledForOthers) {
    PageHarness ui(
        with_settings("[display]\nrank_hud = graph\nrank_hud_location = bottom-right\n"
                      "next_extend_location = bottom-right\n"));
    open_hud(ui);
    open_combo(ui, "##extend-position");
    const auto own = ui.find("Bottom right");
    ASSERT_TRUE(own) << ui.describe();
    EXPECT_FALSE(own->enabled);
    EXPECT_FALSE(own->focused) << "a hidden item marks no entry";
    // Closes the first list before the next one opens. Both have an entry called Bottom right, and
    // the lookup after this has to find the one in the FPS list.
    ui.press(SDLK_ESCAPE);
    open_combo(ui, "##fps-position");
    const auto held = ui.find("Bottom right");
    ASSERT_TRUE(held) << ui.describe();
    EXPECT_FALSE(held->enabled) << "held by the rank";
    ui.move_mouse(held->rect.centre_x(), held->rect.centre_y());
    ui.frame(40);  // the tooltip waits for a still pointer
    EXPECT_TRUE(tooltip_shown(ui)) << "the conflict is explained";
}

// Checks the same conflict from both sides. No prompt position is stored, so the prompt stands at
// its default, the top right, and the credits cannot have that corner although the file asks for
// it.
TEST(HudPageUi, ThePromptsCornerIsClosedToTheCreditsAndHeldCornersCloseItToThePrompt) {
    PageHarness ui(with_settings("[display]\ncredits_position = top-right\n"));
    open_hud(ui);
    open_combo(ui, "##credits-position");
    const auto corner = ui.find("Top right");
    ASSERT_TRUE(corner) << ui.describe();
    EXPECT_FALSE(corner->enabled);
    ui.press(SDLK_ESCAPE);

    // The prompt off: the credits show top-right, so the prompt cannot return there.
    ui.wizard().p2_prompt_position = vosca_extend::Position::off;
    // The field was set directly, so a frame is drawn with the new value before the other list is
    // opened.
    ui.frame();
    open_combo(ui, "##p2-position");
    const auto prompt_corner = ui.find("Top right");
    ASSERT_TRUE(prompt_corner) << ui.describe();
    EXPECT_FALSE(prompt_corner->enabled);
}

// The rank is off but its stored location is top centre, where the FPS display already stands.
// Every choice that would show the rank is therefore disabled, and only Off remains.
TEST(HudPageUi, RankDisplayChoicesWaitForAFreeLocation) {
    PageHarness ui(
        with_settings("[display]\nrank_hud = off\nrank_hud_location = top-center\nfps_position = top-center\n"));
    open_hud(ui);
    for (const char* label : {"Number", "Graph", "Both"}) {
        const auto choice = ui.find(label);
        ASSERT_TRUE(choice) << label << ": " << ui.describe();
        EXPECT_FALSE(choice->enabled) << label;
    }
    ASSERT_TRUE(ui.find("Off") && ui.find("Off")->enabled);
    ui.move_mouse(ui.find("Graph")->rect.centre_x(), ui.find("Graph")->rect.centre_y());
    ui.frame(40);  // the tooltip waits for a still pointer
    EXPECT_TRUE(tooltip_shown(ui));
    // The click finds its target and reports success even on a disabled choice, so the index in
    // the next check is what proves that nothing was chosen.
    ASSERT_TRUE(ui.click("Graph"));
    EXPECT_EQ(ui.wizard().rank_hud, 0) << "a disabled choice cannot be chosen";

    // Moving the FPS display away frees the location. The same click now takes effect and gives
    // index 2 for Graph, where Off was 0.
    ui.wizard().fps_position = vosca_extend::Position::bottom_left;
    ui.frame();
    ASSERT_TRUE(ui.click("Graph"));
    EXPECT_EQ(ui.wizard().rank_hud, 2);
}

TEST(HudPageUi, HitboxStyleShowsOnlyWithHitboxesAndReadsExactWords) {
    struct Case {
        const char* settings;
        const char* current;  // null: no Style row
    };
    // Only the exact lower-case words count. Filled with a capital falls back to Wireframe, and
    // True with a capital leaves the hitboxes off, so the last case has no Style row at all.
    const Case cases[] = {
        {"[display]\nhitboxes = true\nhitboxes_style = filled\n", "Filled"},
        {"[display]\nhitboxes = true\nhitboxes_style = Filled\n", "Wireframe"},
        {"[display]\nhitboxes = true\n", "Wireframe"},
        {"[display]\nhitboxes = True\nhitboxes_style = filled\n", nullptr},
    };
    for (const Case& c : cases) {
        PageHarness ui(with_settings(c.settings));
        open_hud(ui);
        if (c.current == nullptr) {
            EXPECT_FALSE(ui.find("Filled")) << c.settings;
            continue;
        }
        // The choice shown as current writes nothing when clicked.
        const std::string before = read_file(ui.data_folder() / "settings.ini");
        // The file stays the same only if the clicked style is the one in force, so this finds the
        // current style without reading the wizard. It also shows that the misspelt word is left
        // in place.
        ASSERT_TRUE(ui.click(c.current)) << c.settings << ui.describe();
        EXPECT_EQ(read_file(ui.data_folder() / "settings.ini"), before) << c.settings;
    }

    PageHarness ui(with_settings(""));
    // Resized before the page opens, so the lower rows are within reach of the clicks that follow.
    SDL_SetWindowSize(ui.window(), 960, 1100);  // room for the whole page
    open_hud(ui);
    ASSERT_TRUE(ui.click("Show hitboxes")) << ui.describe();
    EXPECT_EQ(stored(ui, "hitboxes"), "true");
    // The Style row appears only once hitboxes are on, so the page has to be drawn again before
    // one of its choices can be clicked. These rows are stored by the click, without leaving the
    // page.
    ui.frame();
    ASSERT_TRUE(ui.click("Thick outline")) << ui.describe();
    EXPECT_EQ(stored(ui, "hitboxes_style"), "thick-outline");
    ASSERT_TRUE(ui.click("Show enemy health bars"));
    EXPECT_EQ(stored(ui, "show_enemy_health"), "true");
}

}  // namespace
