// The Play page's sizes by region height, and how it reads the bomb scoring
// choice, including the older per-rule keys.
#include <gtest/gtest.h>

#include <string>

#include "launch/page_layouts.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;
using testing_support::write_file;

// Sizes near the launcher's own: spacing 8 by 6, a 19-pixel font, 25-pixel frames.
setup::PlayMetrics metrics(float width, float height) { return setup::PlayMetrics{width, height, 8, 6, 19, 25}; }

// The heights straddle both borders: 209 and 210 for the tight spacing, 299 and 300 for the
// heading. Below 300 the button heights are fixed. From 300 up the edition buttons take 0.14 of
// the height and the Play button 0.21, so 400 gives 56 and 84, until the caps of 62 and 90 apply
// at 700.
TEST(PlayLayout, SizesFollowTheRegionHeight) {
    // In the formula below, H is height, e is choice, p is play and sy is the vertical spacing.
    // The 19 and 25 are the font and frame heights from the metrics above.
    struct Case {
        float height;
        bool tight;
        bool heading;
        float choice;
        float play;
        int scale;
        float gap;
        float toggle_padding;
        float setup_height;
    };
    // gap = floor((H - 2e - p - 2*19 - (25 + sy) - 4 sy) / 4), 0 to 45, sy = 4 below 210 else 6
    const Case cases[] = {
        {180, true, false, 30, 36, 3, 0, 4, 40},    // (180-60-36-38-29-16)/4 = 0.25
        {150, true, false, 30, 36, 3, 0, 4, 40},    // negative rest: no gap
        {209, true, false, 30, 36, 3, 7, 4, 40},    // 30/4
        {210, false, false, 36, 46, 3, 0, 6, 40},   // (210-72-46-38-31-24)/4 = -0.25
        {299, false, false, 36, 46, 3, 22, 6, 40},  // 88/4
        {300, false, true, 42, 63, 4, 15, 6, 46},   // 60/4
        {400, false, true, 56, 84, 4, 27, 6, 46},   // 111/4
        {700, false, true, 62, 90, 4, 45, 6, 46},   // 393/4, capped
    };
    for (const auto& c : cases) {
        // The width is odd on purpose: (871 - 8) / 2 is 431.5, so the width check also covers the
        // rounding down.
        const auto layout = setup::play_layout(metrics(871, c.height));
        EXPECT_EQ(layout.tight_spacing, c.tight) << c.height;
        EXPECT_FLOAT_EQ(layout.spacing_y, c.tight ? 4.0f : 6.0f) << c.height;
        EXPECT_EQ(layout.heading, c.heading) << c.height;
        EXPECT_FLOAT_EQ(layout.choice_height, c.choice) << c.height;
        EXPECT_FLOAT_EQ(layout.play_height, c.play) << c.height;
        EXPECT_EQ(layout.play_scale, c.scale) << c.height;
        EXPECT_FLOAT_EQ(layout.gap, c.gap) << c.height;
        EXPECT_FLOAT_EQ(layout.toggle_padding_y, c.toggle_padding) << c.height;
        EXPECT_FLOAT_EQ(layout.setup_button_height, c.setup_height) << c.height;
        EXPECT_FLOAT_EQ(layout.choice_width, 431) << "floor((871 - 8) / 2)";
    }
}

TEST(PlayLayout, ButtonsStopGrowingAtTheirCaps) {
    // At 443 the edition buttons have only just reached their cap, as 0.14 x 443 is 62.02. Greater
    // heights must change neither button.
    for (const float height : {443.0f, 600.0f, 1400.0f}) {
        const auto layout = setup::play_layout(metrics(500, height));
        EXPECT_FLOAT_EQ(layout.choice_height, 62) << height;
        EXPECT_FLOAT_EQ(layout.play_height, 90) << height;
    }
    EXPECT_FLOAT_EQ(setup::play_layout(metrics(500, 443)).gap, 34) << "(443-124-90-38-31-24)/4";
    // Once both buttons are capped the spare height goes into the gap, which has its own limit of
    // 45.
    EXPECT_FLOAT_EQ(setup::play_layout(metrics(500, 1400)).gap, 45);
    // Just below the edition buttons' cap both still grow with the region.
    const auto layout = setup::play_layout(metrics(500, 440));
    // This height is 61.6 and stays unrounded, while the gap is rounded down to whole pixels.
    EXPECT_FLOAT_EQ(layout.choice_height, 0.14f * 440);
    EXPECT_FLOAT_EQ(layout.play_height, 90) << "0.21 x 440 = 92.4, capped";
}

// An exact true or false in scoring_fixes settles the rule, and the older keys are then ignored.
// Without one, the rule is mixed when one or two of the three older keys are false. All three
// false, or none, is not mixed.
TEST(PlayScoring, FixedOnlyForTrueAndMixedOnlyForUndecidedPartialOlderKeys) {
    struct Case {
        const char* game_section;
        bool fixed;
        bool mixed;
    };
    // Case matters in both places. TRUE does not decide the rule, so the two older keys behind it
    // still make it mixed. False with a capital does not count as false, so that row is not mixed.
    const Case cases[] = {
        {"ostrevan_bonus_cap = false\n", false, true},
        {"ostrevan_bomb_stock = false\nostrevan_bonus_cap = false\nostrevan_bonus_step = false\n", false, false},
        {"scoring_fixes = false\nostrevan_bonus_cap = false\n", false, false},
        {"scoring_fixes = true\nostrevan_bonus_cap = false\n", true, false},
        {"scoring_fixes = TRUE\nostrevan_bomb_stock = false\nostrevan_bonus_step = false\n", false, true},
        {"ostrevan_bomb_stock = false\nostrevan_bonus_cap = true\n", false, true},
        {"ostrevan_bomb_stock = False\n", false, false},
        {"", false, false},
    };
    // Each row gets its own folder, and its file is in place before the settings are built from
    // it, so no row sees the keys of another.
    for (const auto& c : cases) {
        TempDir dir;
        write_file(dir / "settings.ini", std::string("[game]\n") + c.game_section);
        const setup::Preferences settings(dir / "settings.ini");
        EXPECT_EQ(setup::scoring_fixed(settings), c.fixed) << c.game_section;
        EXPECT_EQ(setup::scoring_mixed(settings), c.mixed) << c.game_section;
    }
}

}  // namespace
