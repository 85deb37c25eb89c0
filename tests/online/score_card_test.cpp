// The score card: a notice split into the card's lines, its size and scale,
// and the pixel-font card drawn through the fill callback.
#include "online/score_card.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

using score_notice::Presentation;

const std::string dot = " \xC2\xB7 ";

struct Split {
    char icon;
    std::string text;
    std::string title, score, change, placement, rest, line;
};

TEST(ScoreCard, PresentSplitsEveryKindOfNotice) {
    const std::vector<Split> cases = {
        {'G', "12,345 points\n#2" + dot + "+1\nSega Saturn", "NEW BEST!", "12,345", "+1", "#2", "Sega Saturn",
         "EST. #2 +1"},
        {'G', "850 points\n#2", "NEW BEST!", "850", "", "#2", "", "EST. #2"},
        {'P', "800 points\nSTILL #1\nST-V Arcade", "LEADERBOARD", "800", "", "STILL #1", "ST-V Arcade", "STILL #1"},
        {'P', "900 points\n#251", "LEADERBOARD", "900", "", "#251", "", "EST. #251"},
        {'P', "900 points\nRank unavailable\nSega Saturn", "YOUR SCORE", "900", "", "RANK N/A", "Sega Saturn",
         "RANK N/A"},
        {'P', "900 points\n", "YOUR SCORE", "900", "", "RANK N/A", "", "RANK N/A"},
        // A gain that is not "+" and digits up to the line's end is no change.
        {'G', "5 points\n#3" + dot + "+1x", "NEW BEST!", "5", "", "#3", "", "EST. #3"},
        {'G', "5 points\n#3" + dot + "+", "NEW BEST!", "5", "", "#3", "", "EST. #3"},
        // Too short to hold a separator: the whole line is the placement.
        {'G', "5 points\n#1 ", "NEW BEST!", "5", "", "#1 ", "", "EST. #1 "},
        // "STILL #" alone is 7 bytes and counts.
        {'P', "5 points\nSTILL #", "LEADERBOARD", "5", "", "STILL #", "", "STILL #"},
        // No " points" line end, or another icon: the whole text is the change.
        {'P', "Hello", "HI-SCORE", "", "Hello", "", "", " Hello"},
        {'U', "900 points\n#1", "HI-SCORE", "", "900 points\n#1", "", "", ""},
    };
    for (const Split& c : cases) {
        const Presentation p = score_notice::present(c.icon, c.text);
        EXPECT_EQ(p.title, c.title) << c.text;
        EXPECT_EQ(p.score, c.score) << c.text;
        EXPECT_EQ(p.change, c.change) << c.text;
        EXPECT_EQ(p.placement, c.placement) << c.text;
        EXPECT_EQ(p.rest, c.rest) << c.text;
        EXPECT_EQ(score_notice::placement_line(p), c.line) << c.text;
    }
}

TEST(ScoreCard, PresentationViewsPointIntoTheNoticeText) {
    const std::string text = "1,000 points\n#4" + dot + "+2\nOstrevan Edition";
    const Presentation p = score_notice::present('G', text);
    EXPECT_EQ(p.score.data(), text.data());
    EXPECT_EQ(p.rest.data() + p.rest.size(), text.data() + text.size());
}

TEST(ScoreCard, PlacementLineKeepsTheChangeOnlyWithinThirteenCharacters) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"#12", "+3", "EST. #12 +3"}, {"#123", "+45", "EST. #123 +45"}, {"#123", "+456", "EST. #123"},
        {"STILL #5", "", "STILL #5"}, {"RANK N/A", "", "RANK N/A"},
    };
    for (const auto& [placement, change, line] : cases) {
        Presentation p;
        p.placement = placement;
        p.change = change;
        EXPECT_EQ(score_notice::placement_line(p), line) << placement << " " << change;
    }
}

TEST(ScoreCard, WidthFollowsTheScoreWithinItsLimits) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 120},             // no score
        {"900", 120},          // 24 units: 64, raised to 120
        {"1,000,000", 144},    // 64 units
        {"12,345,678", 160},   // 72 units: 160 exactly
        {"100,000,000", 160},  // 80 units: 176, held at 160
    };
    for (const auto& [score, width] : cases) {
        Presentation p;
        p.score = score;
        EXPECT_EQ(score_notice::card_width(p), width) << score;
    }
    EXPECT_EQ(score_notice::text_units("1,000,000"), 64);
    EXPECT_EQ(score_notice::text_units("A. b"), 24);
}

TEST(ScoreCard, ScaleFollowsTheViewportHeight) {
    const std::vector<std::pair<float, int>> cases = {
        {200, 1}, {100, 1}, {539, 1}, {540, 2}, {660, 2}, {1080, 3}, {1440, 4}, {1620, 4}, {2160, 4}, {0, 1},
    };
    for (const auto& [height, scale] : cases) EXPECT_EQ(score_notice::card_scale(height), scale) << height;
}

// Records what draw_card fills.
struct Rect {
    int x, y, w, h;
    std::uint32_t colour;
    bool operator==(const Rect&) const = default;
};

std::vector<Rect> draw(const Presentation& p, const std::array<std::uint8_t, 3040>& glyphs) {
    std::vector<Rect> rects;
    score_notice::draw_card(p, glyphs, [&](int x, int y, int w, int h, std::uint32_t c) {
        rects.push_back({x, y, w, h, c});
    });
    return rects;
}

TEST(ScoreCard, EmptyGlyphsDrawOnlyTheFrame) {
    const std::array<std::uint8_t, 3040> blank{};
    const std::string text = "1,000,000 points\n#2";
    const auto rects = draw(score_notice::present('G', text), blank);
    const std::vector<Rect> frame = {
        {0, 0, 144, 46, 0x000000}, {1, 1, 142, 44, 0x002060}, {2, 2, 140, 42, 0x000818}, {1, 1, 8, 1, 0x88B0F8},
        {1, 44, 8, 1, 0x88B0F8},   {135, 1, 8, 1, 0x88B0F8},  {135, 44, 8, 1, 0x88B0F8},
    };
    EXPECT_EQ(rects, frame);
}

// A glyph table where every character lights only its top-left pixel with
// value 12 (a highlighted value) and the full stop its pixel in column 5,
// which lies beyond the 4 columns a full stop draws.
std::array<std::uint8_t, 3040> marker_glyphs() {
    std::array<std::uint8_t, 3040> glyphs{};
    for (int c = 33; c <= 126; ++c) glyphs[static_cast<std::size_t>(c - 32) * 32] = 0xC0;
    const std::size_t stop = static_cast<std::size_t>('.' - 32) * 32;
    glyphs[stop] = 0;
    glyphs[stop + 2] = 0x0C;  // row 0, column 5
    return glyphs;
}

std::vector<Rect> glyph_pixels(const std::vector<Rect>& rects) { return {rects.begin() + 7, rects.end()}; }

TEST(ScoreCard, LinesAreCentredScaledAndInked) {
    const std::string text = "900 points\n#1";
    const auto pixels = glyph_pixels(draw(score_notice::present('P', text), marker_glyphs()));
    // Title "LEADERBOARD": 88 units on a 120-wide card, x from 16, row 8 - 4,
    // highlighted: value 12 takes warm[4].
    ASSERT_GE(pixels.size(), 11u);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(pixels[static_cast<std::size_t>(i)], (Rect{16 + 8 * i, 4, 1, 1, 0xF8F8B8}));
    // Score "900" at pixel size 2: 24 units, 48 pixels from x 36, top 23 - 8;
    // not highlighted: value 12 takes the HUD palette.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pixels[static_cast<std::size_t>(11 + i)], (Rect{36 + 16 * i, 15, 2, 2, 0xE0E8F8}));
    }
    // "EST. #1": 48 units from x 36, top 33; the full stop's column 5 is not
    // drawn and the blank draws nothing.
    const std::vector<Rect> line = {{36, 33, 1, 1, 0xF8F8B8},
                                    {44, 33, 1, 1, 0xF8F8B8},
                                    {52, 33, 1, 1, 0xF8F8B8},
                                    {68, 33, 1, 1, 0xF8F8B8},
                                    {76, 33, 1, 1, 0xF8F8B8}};
    EXPECT_EQ(std::vector<Rect>(pixels.begin() + 14, pixels.end()), line);
}

TEST(ScoreCard, WideScoreDropsToPixelSizeOneAndLinesStopAtNonAscii) {
    // 100,000,000: 80 units on the 160-wide card; 160 >= 153 so size 1.
    const std::string text = "100,000,000 points\n#1" + dot + "+9";
    const auto pixels = glyph_pixels(draw(score_notice::present('G', text), marker_glyphs()));
    int score_pixels = 0;
    for (const Rect& r : pixels) {
        if (r.y == 19) {
            EXPECT_EQ(r.w, 1);
            ++score_pixels;
        }
    }
    EXPECT_EQ(score_pixels, 11) << "nine digits and two commas";

    // A line with a byte outside printable ASCII is cut there.
    Presentation p;
    p.title = "AB\xC2Z";
    p.placement = "STILL #1";
    const auto cut = glyph_pixels(draw(p, marker_glyphs()));
    int title_pixels = 0;
    for (const Rect& r : cut) title_pixels += r.y == 4;
    EXPECT_EQ(title_pixels, 2);
}

TEST(ScoreCard, FontLineShrinksWideTextsOnly) {
    // Fits: drawn at base x scale, centred.
    auto line = score_notice::font_line(18, 50, 23, 120, 3);
    EXPECT_FLOAT_EQ(line.size, 54);
    EXPECT_FLOAT_EQ(line.left, (360 - 150) / 2.0f);
    EXPECT_FLOAT_EQ(line.top, 69 - 27);
    // Wider than the card less 8 units: shrunk to fit exactly.
    line = score_notice::font_line(11, 224, 9, 120, 2);
    EXPECT_FLOAT_EQ(line.size, 11 * 2 * 0.5f);
    EXPECT_FLOAT_EQ(line.left, 8.0f);
    EXPECT_FLOAT_EQ(line.top, 18 - 5.5f);
    // An empty text measures nothing and is drawn at full size.
    line = score_notice::font_line(11, 0, 37, 120, 1);
    EXPECT_FLOAT_EQ(line.size, 11);
    EXPECT_FLOAT_EQ(line.left, 60);
}

}  // namespace
