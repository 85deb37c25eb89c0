// The Graphics page in real frames: what leaving it writes, the input-delay
// flag, a refused save, the TV filter's menu order, the window-size list and
// what it stores, the fullscreen size list's refresh by the clock and the
// display, the missing saved size, and the renderer written at once.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/preferences.h"
#include "shell/wizard.h"
#include "support/page_harness.h"
#include "support/settings_pages.h"

namespace {

namespace fs = std::filesystem;
using setup::Page;
using testing_support::open_combo;
using testing_support::PageHarness;
using testing_support::read_file;
using testing_support::stored;
using testing_support::with_settings;
using testing_support::write_file;

// A test that changes the wizard first, such as its installed flag or its clock, does so between
// building the harness and this call, so the page opens with those values.
void open_graphics(PageHarness& ui) { testing_support::open_page(ui, Page::graphics); }

// Visits the page twice. The first visit touches nothing, yet leaving it stores the current value
// of the checked display keys, including those the file lacked. The second changes the input
// delay, the one choice here that needs its dirty flag before it is stored.
TEST(GraphicsPageUi, LeavingWritesEveryChoiceAndTheInputDelayOnlyWhenTicked) {
    PageHarness ui(with_settings("[display]\nvsync = adaptive\nexclusive_fullscreen = true\n"));
    ui.wizard().saturn_installed = true;  // the input-delay row shows with an edition
    open_graphics(ui);
    ASSERT_TRUE(ui.click("Files")) << ui.describe();
    EXPECT_EQ(ui.wizard().page, Page::files);
    EXPECT_EQ(stored(ui, "display", "vsync", "settings.ini"), "adaptive");
    EXPECT_EQ(stored(ui, "display", "crt_filter", "settings.ini"), "off");
    EXPECT_EQ(stored(ui, "display", "reflex", "settings.ini"), "off");
    EXPECT_EQ(stored(ui, "display", "picture_scale", "settings.ini"), "tv");
    EXPECT_EQ(stored(ui, "display", "fullscreen", "settings.ini"), "false");
    EXPECT_EQ(stored(ui, "display", "exclusive_fullscreen", "settings.ini"), "true") << "windowed leaves it";
    // The key must stay out of the file until somebody touches the row, so a plain visit does not
    // turn a default into a stored choice.
    EXPECT_EQ(stored(ui, "display", "reduce_input_delay", "settings.ini"), "<absent>") << "untouched";

    // The wizard changes page directly here, so frames have to run before the click, which can
    // only find what the Graphics page has drawn.
    ui.wizard().show_page(Page::graphics);
    ui.frame(2);
    ASSERT_TRUE(ui.click("Reduce input delay")) << ui.describe();
    // The click only raises the flag. The file is written when the next click leaves the page. The
    // stored word is then false, because the row stood ticked while the key was absent.
    EXPECT_TRUE(ui.wizard().reduce_input_delay_dirty);
    ASSERT_TRUE(ui.click("Files"));
    EXPECT_EQ(stored(ui, "display", "reduce_input_delay", "settings.ini"), "false");
    EXPECT_EQ(stored(ui, "display", "preview_sprites", "settings.ini"), "false");
}

TEST(GraphicsPageUi, ARefusedSaveKeepsThePageWithItsReasonUntilTheFileCanBeWritten) {
    PageHarness ui(with_settings(""));
    open_graphics(ui);
    ASSERT_TRUE(ui.click("Square Pixels (Fit)")) << ui.describe();
    // The file has to go first, since a directory cannot be created under the name of an existing
    // file.
    fs::remove(ui.data_folder() / "settings.ini");
    fs::create_directory(ui.data_folder() / "settings.ini");  // in the way of the rename
    ASSERT_TRUE(ui.click("Files"));
    // The click itself succeeds, as the tab was there to press. The refusal shows in the page that
    // stays and in the error text.
    EXPECT_EQ(ui.wizard().page, Page::graphics);
    EXPECT_FALSE(ui.wizard().error_text.empty());

    // The directory is empty, so a plain remove clears it. The choice was held in the wizard all
    // along: the second try stores square-fit without the row being clicked again.
    fs::remove(ui.data_folder() / "settings.ini");
    ASSERT_TRUE(ui.click("Files"));
    EXPECT_EQ(ui.wizard().page, Page::files);
    EXPECT_EQ(stored(ui, "display", "picture_scale", "settings.ini"), "square-fit");
}

// The wizard holds the filter as a menu index and the file holds it as a word: lottes is 1, royale
// is 2 and pvm is 4. Both sides are checked, because a changed menu order would move the numbers
// while the stored words must still select the same filters.
TEST(GraphicsPageUi, TvFilterRowFollowsTheMenuOrder) {
    PageHarness ui(with_settings("[display]\ncrt_filter = royale\n"));
    open_graphics(ui);
    EXPECT_EQ(ui.wizard().crt_filter, 2);
    ASSERT_TRUE(ui.click("Lottes")) << ui.describe();
    EXPECT_EQ(ui.wizard().crt_filter, 1);
    ASSERT_TRUE(ui.click("PVM"));
    EXPECT_EQ(ui.wizard().crt_filter, 4);
    ASSERT_TRUE(ui.click("Files"));
    EXPECT_EQ(stored(ui, "display", "crt_filter", "settings.ini"), "pvm");
}

TEST(GraphicsPageUi, WindowSizeListMarksTheCurrentChoiceAndDisablesSizesThatDoNotFit) {
    PageHarness ui(with_settings(""));
    open_graphics(ui);
    open_combo(ui, "##game-window-size");
    // Labels carry the multiple and the size it gives from 320 by 240, so 3x reads 960x720. The
    // entries can be looked up only once the list is open.
    const auto three = ui.find("3x (960x720)");
    const auto one = ui.find("1x (320x240)");
    const auto ten = ui.find("10x (3200x2400)");
    ASSERT_TRUE(three && one && ten && ui.find("Custom")) << ui.describe();
    EXPECT_TRUE(one->enabled);
    EXPECT_FALSE(ten->enabled) << "no test display has room for 3200 by 2400";
    // Whether 3x fits depends on the display the test runs on, so its mark is checked only when
    // the entry can be chosen.
    if (three->enabled) {
        EXPECT_TRUE(three->focused) << "nothing stored reads as the multiple 3";
    }
    // The first disabled entry within the list's visible part.
    std::optional<testing_support::DrawnItem> too_big;
    // Stops at the smallest multiple that is both disabled and in view. An entry scrolled out of
    // the list could not be hovered, so being disabled is not enough.
    for (int m = 2; m <= 10 && !too_big; ++m) {
        const auto entry =
            ui.find(std::to_string(m) + "x (" + std::to_string(320 * m) + "x" + std::to_string(240 * m) + ")");
        if (entry && entry->visible && !entry->enabled) too_big = entry;
    }
    ASSERT_TRUE(too_big) << ui.describe();
    ui.move_mouse(too_big->rect.centre_x(), too_big->rect.centre_y());
    ui.frame(40);  // the tooltip waits for a still pointer
    // The tooltip is recognised by the start of its window name. Its wording is not checked.
    bool tooltip = false;
    for (const auto& item : ui.items())
        tooltip = tooltip || (item.window && item.visible && item.label.starts_with("##Tooltip"));
    EXPECT_TRUE(tooltip) << "a size that does not fit says so";
}

TEST(GraphicsPageUi, ChoosingWindowSizesStoresOnlyAChange) {
    PageHarness ui(with_settings("[display]\nwindow_size = custom:1280x960\nscale = 2\n"));
    open_graphics(ui);
    open_combo(ui, "##game-window-size");
    const auto custom = ui.find("Custom (1280x960)");
    ASSERT_TRUE(custom) << ui.describe();
    // The file also holds scale = 2, so this shows that window_size decides the marked entry when
    // both keys are present.
    EXPECT_TRUE(custom->focused);
    // The whole text is compared, not one key, so even a rewrite that leaves window_size alone but
    // touches another line would fail.
    const std::string before = read_file(ui.data_folder() / "settings.ini");
    ASSERT_TRUE(ui.click("Custom (1280x960)"));
    EXPECT_EQ(read_file(ui.data_folder() / "settings.ini"), before) << "the custom size stays stored";

    // Replaces the file behind the wizard's back and shows the page again to have it read. The
    // default lines are repeated because the whole file is overwritten. The entry is then plain
    // Custom, as the old 1280x960 is gone.
    write_file(ui.data_folder() / "settings.ini", testing_support::online_defaults + "[display]\nwindow_size = 4x\n");
    ui.wizard().show_page(Page::graphics);
    ui.frame(2);
    open_combo(ui, "##game-window-size");
    ASSERT_TRUE(ui.click("Custom")) << ui.describe();
    EXPECT_EQ(stored(ui, "display", "window_size", "settings.ini"), "custom");
    // A choice closes the list, so it is opened again before each further one.
    open_combo(ui, "##game-window-size");
    ASSERT_TRUE(ui.click("2x (640x480)")) << ui.describe();
    EXPECT_EQ(stored(ui, "display", "window_size", "settings.ini"), "2x");
    const std::string now = read_file(ui.data_folder() / "settings.ini");
    open_combo(ui, "##game-window-size");
    ASSERT_TRUE(ui.click("2x (640x480)"));
    EXPECT_EQ(read_file(ui.data_folder() / "settings.ini"), now) << "the current size again writes nothing";
}

// The wizard's clock is pointed at the function below, so the time it returns lives in a global
// that the test can move. Set it before opening the page, since the first listing already uses it.
std::uint64_t fake_now = 0;
std::uint64_t fake_ticks() { return fake_now; }

TEST(GraphicsPageUi, FullscreenSizesAreReadAgainAfterASecondOrOnAnotherDisplay) {
    PageHarness ui(with_settings("[display]\nfullscreen = true\n"));
    auto& w = ui.wizard();
    w.ticks = &fake_ticks;
    fake_now = 5000;
    open_graphics(ui);
    ASSERT_NE(w.display_modes.display, 0u);
    // The list read at 5000 stays good for 1000 ticks, which gives 6000.
    EXPECT_EQ(w.display_modes_until, 6000u);
    const vosca_output::ModeSize marker{17, 13};  // no display offers this
    const auto listed = w.display_modes.display;

    // The marker replaces the real list, so a fresh read is visible as its disappearance. At 5999
    // it must survive. At 6000 the limit is reached, the list is read and the next limit becomes
    // 7000.
    w.display_modes.modes = {marker};
    fake_now = 5999;
    ui.frame();
    EXPECT_EQ(w.display_modes.modes, std::vector{marker}) << "read again before its second is up";
    fake_now = 6000;
    ui.frame();
    EXPECT_NE(w.display_modes.modes, std::vector{marker});
    EXPECT_EQ(w.display_modes_until, 7000u);

    w.display_modes.modes = {marker};
    // The clock still stands at 6000 and the limit at 7000, so only the changed display can cause
    // this read.
    w.display_modes.display = listed + 100;  // as if listed while on another display
    ui.frame();
    EXPECT_EQ(w.display_modes.display, listed);
    EXPECT_NE(w.display_modes.modes, std::vector{marker}) << "a new display is read at once";
}

TEST(GraphicsPageUi, AMissingSavedFullscreenSizeShowsNativeAndChoosingNativeStoresIt) {
    PageHarness ui(with_settings("[display]\nfullscreen = true\n", "[display]\noutput_resolution = 2560x1440\n"));
    open_graphics(ui);
    // The wizard keeps the saved size although the list falls back to Native. That is why the
    // first click on Native counts as a change and is written, even though the entry was already
    // marked.
    EXPECT_EQ(ui.wizard().output_resolution, (vosca_output::ModeSize{2560, 1440}));
    open_combo(ui, "##output-resolution");
    const auto native = ui.find("Native");
    ASSERT_TRUE(native) << ui.describe();
    EXPECT_TRUE(native->focused);
    ASSERT_TRUE(ui.click("Native"));
    EXPECT_EQ(stored(ui, "display", "output_resolution", "launcher.ini"), "native");
    // Native is held as 0 by 0. From here the held value and the marked entry agree, so the second
    // click has nothing to store.
    EXPECT_EQ(ui.wizard().output_resolution, (vosca_output::ModeSize{0, 0}));

    const std::string before = read_file(ui.data_folder() / "launcher.ini");
    open_combo(ui, "##output-resolution");
    ASSERT_TRUE(ui.click("Native"));
    EXPECT_EQ(read_file(ui.data_folder() / "launcher.ini"), before) << "the current size again writes nothing";
}

TEST(GraphicsPageUi, RendererIsWrittenAtOnceAndAFailedWriteKeepsTheOldChoice) {
    PageHarness ui(with_settings(""));
    open_graphics(ui);
    // A folder under the file's name makes the write fail. Unlike the choices stored on leaving,
    // the renderer is written by the click itself, so no tab is pressed in this test.
    fs::create_directory(ui.data_folder() / "launcher.ini");
    ASSERT_TRUE(ui.click("OpenGL")) << ui.describe();
    EXPECT_FALSE(ui.wizard().error_text.empty());
    EXPECT_EQ(ui.wizard().renderer, 0) << "the row shows the old choice again";

    fs::remove(ui.data_folder() / "launcher.ini");
    ASSERT_TRUE(ui.click("OpenGL"));
    // The successful write also clears the message left by the failed one.
    EXPECT_TRUE(ui.wizard().error_text.empty());
    EXPECT_EQ(ui.wizard().renderer, 2);
    EXPECT_EQ(stored(ui, "display", "renderer", "launcher.ini"), "opengl");
}

// The counterpart of the first test, which marks an edition as installed before it opens the page.
// Here that step is left out.
TEST(GraphicsPageUi, InputDelayRowNeedsAnInstalledEdition) {
    PageHarness ui(with_settings(""));
    open_graphics(ui);
    ASSERT_TRUE(ui.find("Adaptive")) << "the page is drawn: " << ui.describe();
    EXPECT_FALSE(ui.find("Reduce input delay"));
}

}  // namespace
