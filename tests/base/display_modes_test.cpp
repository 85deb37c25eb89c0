/*
 * Checks the text and number helpers behind the display settings and the list of screen modes
 * offered for output. The label tests are plain tables of input and expected result, including
 * input that must fall back to a default. The mode tests cover sorting and removing duplicates,
 * storing a choice in launcher.ini, and asking SDL for the modes of a display. SDL's video part is
 * process-wide state: one test needs it down and another starts it and shuts it down again.
 */
#include "base/display_modes.h"

#include "base/preferences.h"
#include "support/temp_dir.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using vosca_output::ModeSize;

// The two label functions treat odd sizes differently. An output size with either side at zero or
// below counts as no fixed mode and reads "Native", so 1920x0 does too, while size_label prints
// whatever numbers it gets, -5x3 included.
TEST(DisplayLabels, OutputAndWindowSizes) {
    const std::vector<std::pair<ModeSize, std::string>> outputs = {
        {{0, 0}, "Native"},
        {{-1, 1080}, "Native"},
        {{1920, 0}, "Native"},
        {{1920, 1080}, "1920x1080"},
        {{std::numeric_limits<std::int32_t>::max(), 1}, "2147483647x1"},
    };
    for (const auto& [size, text] : outputs) EXPECT_EQ(vosca_output::label(size), text);
    EXPECT_EQ(vosca_window_size::size_label({640, 480}), "640x480");
    EXPECT_EQ(vosca_window_size::size_label({-5, 3}), "-5x3");
    EXPECT_EQ(vosca_window_size::size_label({0, 0}), "0x0");
}

// Zero doubles as the answer for unusable text, so a caller cannot tell "0" from "3x". Only plain
// digits count: a sign or a space fails the whole text, leading zeros do not, and 2147483648, one
// past the int maximum, gives 0 rather than a wrapped or clamped value.
TEST(DisplayLabels, StrictSizeNumbers) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"3", 3},
        {"03", 3},
        {"007", 7},
        {"0", 0},
        {"2147483647", 2147483647},
        {"", 0},
        {"-", 0},
        {"-3", 0},
        {"-0", 0},
        {"3x", 0},
        {" 3", 0},
        {"3 ", 0},
        {"+3", 0},
        {"3.0", 0},
        {"--3", 0},
        {"2147483648", 0},
        {"99999999999999999999999", 0},
        {"x", 0},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(vosca_window_size::number(text), value) << text;
}

TEST(DisplayLabels, OverlayPositionKeywords) {
    using vosca_extend::Position;
    const std::vector<std::pair<std::string, Position>> known = {
        {"off", Position::off},
        {"top-center", Position::top_center},
        {"bottom-left", Position::bottom_left},
        {"bottom-right", Position::bottom_right},
        {"bottom-center", Position::bottom_center},
        {"top-right", Position::top_right},
    };
    for (const auto& [word, position] : known) {
        // The fallback passed in always differs from the expected position, so a keyword that is
        // not recognised cannot pass by accident. For "top-right" that means falling back to off.
        EXPECT_EQ(vosca_extend::configured(word, Position::top_right == position ? Position::off : Position::top_right),
                  position)
            << word;
        // position_values is indexed by the enum's numeric value, so its order must follow the
        // order of Position.
        EXPECT_EQ(vosca_extend::position_values[static_cast<std::size_t>(position)], word);
    }
    for (const char* word : {"Bottom-Right", " off", "off ", "", "top-centre", "1"})
        EXPECT_EQ(vosca_extend::configured(word, Position::bottom_center), Position::bottom_center) << word;
}

TEST(DisplayModes, DistinctModesLargestFirstEachOnce) {
    struct Case {
        std::vector<ModeSize> in;
        std::vector<ModeSize> out;
    };
    // Order is by area, not width: 1280x1024 has 1310720 pixels and comes before 1440x900 with
    // 1296000. With equal areas, as 1600x900 and 1200x1200 at 1440000 each, the wider one leads.
    // Sizes with a side of zero or less are dropped.
    const std::vector<Case> cases = {
        {{{1920, 1080}, {1280, 720}, {1920, 1080}, {1280, 1024}, {1440, 900}},
         {{1920, 1080}, {1280, 1024}, {1440, 900}, {1280, 720}}},
        {{{1200, 1200}, {1600, 900}}, {{1600, 900}, {1200, 1200}}},
        {{{0, 0}, {-1, 1080}, {800, 0}, {640, 480}, {640, 480}}, {{640, 480}}},
        // Areas beyond 32 bits still sort by their true size.
        {{{70000, 70000}, {65536, 65537}}, {{70000, 70000}, {65536, 65537}}},
        {{}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(vosca_output::distinct_modes(c.in), c.out);
}

TEST(DisplayModes, SaveModeWritesNativeOrTheLabel) {
    testing_support::TempDir dir;
    // The language entry is there to show that saving a mode leaves other sections alone. The
    // second pass also overwrites the first one's value in the same file.
    testing_support::write_file(dir / "launcher.ini", "[interface]\nlanguage = ja\n");
    const std::vector<std::pair<ModeSize, std::string>> cases = {{{0, 0}, "native"}, {{2560, 1440}, "2560x1440"}};
    for (const auto& [size, word] : cases) {
        setup::output_resolution::save_mode(dir.path(), size);
        const setup::Preferences launcher(dir / "launcher.ini");
        EXPECT_EQ(launcher.get("display", "output_resolution", ""), word);
        EXPECT_EQ(launcher.get("interface", "language", ""), "ja");
    }
}

TEST(DisplayModes, NoVideoGivesAnEmptyResult) {
    const auto result = setup::output_resolution::modes_for_window(nullptr);
    EXPECT_EQ(result.display, 0u);
    EXPECT_EQ(result.desktop, (ModeSize{0, 0}));
    EXPECT_TRUE(result.modes.empty());
}

TEST(DisplayModes, WithoutAWindowThePrimaryDisplayIsQueried) {
    // Headless: SDL's offscreen driver offers one display without a screen.
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    const auto result = setup::output_resolution::modes_for_window(nullptr);
    EXPECT_EQ(result.display, SDL_GetPrimaryDisplay());
    EXPECT_NE(result.display, 0u);
    const SDL_DisplayMode* desktop = SDL_GetDesktopDisplayMode(result.display);
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(result.desktop, (ModeSize{desktop->w, desktop->h}));
    // Running the filter over the result again must change nothing, which proves the list is
    // already sorted and free of duplicates and empty sizes.
    EXPECT_EQ(vosca_output::distinct_modes(result.modes), result.modes);
    // Takes video down again, because NoVideoGivesAnEmptyResult makes the same call and expects
    // display 0.
    SDL_Quit();
}

}  // namespace
