/*
 * Checks how a display's usable area and scale become the launcher's interface scale, its minimum
 * and start sizes and its position, and how a later window size is held within those limits.
 */
#include "shell/launcher_dpi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using setup::Bounds;
using setup::fit_display;

TEST(DpiFit, WorkedCases) {
    struct Case {
        Bounds bounds;
        float scale;
        float u;
        int min_w, min_h, start_w, start_h;
    };
    // Margins of 24 by 48 grow with the display's scale. In the second case 728 - 48 * 1.5 = 656
    // is less than the minimum height 470 * 1.5 = 705, so the scale drops to 656 / 470, and the
    // start size is capped at 1330 by 656.
    const Case cases[] = {
        {{0, 0, 1920, 1040}, 2.0f, 2.0f, 1120, 940, 1872, 944},
        {{0, 0, 1366, 728}, 1.5f, 656.0f / 470.0f, 782, 656, 1330, 656},
        {{0, 0, 2560, 1400}, 1.25f, 1.25f, 700, 588, 1200, 825},
    };
    for (const auto& c : cases) {
        const auto fit = fit_display(c.bounds, c.scale);
        EXPECT_NEAR(fit.scale, c.u, 1e-5) << c.bounds.w;
        EXPECT_EQ(fit.min_w, c.min_w) << c.bounds.w;
        EXPECT_EQ(fit.min_h, c.min_h) << c.bounds.w;
        EXPECT_EQ(fit.start_w, c.start_w) << c.bounds.w;
        EXPECT_EQ(fit.start_h, c.start_h) << c.bounds.w;
        EXPECT_TRUE(fit.centre);
    }
}

TEST(DpiFit, StartSizeIsCentredInTheUsableArea) {
    const auto fit = fit_display(Bounds{100, 50, 2560, 1400}, 1.25f);
    EXPECT_EQ(fit.x, 100 + (2560 - 1200) / 2);
    EXPECT_EQ(fit.y, 50 + (1400 - 825) / 2);
}

TEST(DpiFit, UnusableScaleCountsAsOne) {
    for (float scale : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        const auto fit = fit_display(Bounds{0, 0, 1920, 1080}, scale);
        EXPECT_EQ(fit.scale, 1.0f) << scale;
        EXPECT_EQ(fit.avail_w, 1920 - 24) << scale;
        EXPECT_EQ(fit.avail_h, 1080 - 48) << scale;
        EXPECT_EQ(fit.start_w, 960);
        EXPECT_EQ(fit.start_h, 660);
    }
}

TEST(DpiFit, MissingBoundsAssumeTheStartSizeAndDoNotCentre) {
    // The assumed 960 by 660 area less the margins gives 936 by 612.
    const auto fit = fit_display(std::nullopt, 1.0f);
    EXPECT_EQ(fit.scale, 1.0f);
    EXPECT_EQ(fit.start_w, 936);
    EXPECT_EQ(fit.start_h, 612);
    EXPECT_EQ(fit.min_w, 560);
    EXPECT_EQ(fit.min_h, 470);
    EXPECT_FALSE(fit.centre);
}

TEST(DpiFit, TinyAreaKeepsSizesPositiveAndWithinTheArea) {
    // The margins exceed this area, so sizes stop at 1 and do not turn negative.
    const auto fit = fit_display(Bounds{0, 0, 10, 20}, 1.0f);
    EXPECT_GT(fit.scale, 0.0f);
    EXPECT_EQ(fit.min_w, 1);
    EXPECT_EQ(fit.min_h, 1);
    EXPECT_EQ(fit.start_w, 1);
    EXPECT_EQ(fit.start_h, 1);
}

TEST(DpiFit, LaterFitsGrowToTheMinimumAndShrinkToTheWholeArea) {
    const auto fit = fit_display(Bounds{0, 0, 1920, 1040}, 2.0f);
    int w = 800, h = 600;
    setup::clamp_window_size(fit, w, h);
    EXPECT_EQ(w, 1120);
    EXPECT_EQ(h, 940);
    w = 3000, h = 2000;
    setup::clamp_window_size(fit, w, h);
    EXPECT_EQ(w, 1920) << "the limit is the usable area without margins";
    EXPECT_EQ(h, 1040);
}

}  // namespace
