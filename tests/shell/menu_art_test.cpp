// Pixel-art legends: how a label is measured and fitted into its box, how the
// glyphs become squares, and the start-up font built from SDL's debug font.
#include "shell/menu_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "online/score_notice.h"

namespace {

using setup::menu::layout_legend;
using setup::menu::LegendLayout;

// A stand-in ImGui font: every byte is half as wide as the font size.
float half_size_per_byte(std::string_view text, float size) { return 0.5f * size * static_cast<float>(text.size()); }

LegendLayout fit(std::string_view label, float width, int scale, bool centred = true, bool icon = false,
                 bool have_icon = false) {
    return layout_legend(ImVec2(10, 20), ImVec2(10 + width, 40), label, scale, centred, icon, have_icon,
                         half_size_per_byte);
}

TEST(LegendLayout, CountsHalfWidthPunctuationAndHidesTheIdPart) {
    EXPECT_EQ(setup::menu::legend_units("ABCDEF, 1."), 68);
    EXPECT_EQ(setup::menu::legend_text("Play###quick-play"), "Play");
    EXPECT_EQ(setup::menu::legend_text("##hidden"), "");
    EXPECT_EQ(setup::menu::legend_text("No id"), "No id");
    EXPECT_EQ(fit("Play###quick-play", 200, 2).text_width, 64.0f);
}

TEST(LegendLayout, ScaleDropsUntilThePixelFontFits) {
    struct Case {
        float width;
        int scale;
        bool pixel;
        int scale_used;
        float text_width;
    };
    for (const Case& c : std::vector<Case>{
             {204, 3, true, 3, 204},  // exactly fits at the asked scale
             {203, 3, true, 2, 136},
             {150, 3, true, 2, 136},  // the worked case: 204 pixels needed, 150 given
             {150, 5, true, 2, 136},  // lowered one step at a time, down to 2
             {136, 2, true, 2, 136},
             {60, 1, false, 1, 60},  // never raised, and 1 stays 1
         }) {
        const LegendLayout out = fit("ABCDEF, 1.", c.width, c.scale);
        EXPECT_EQ(out.pixel_font, c.pixel) << c.width << " at " << c.scale;
        EXPECT_EQ(out.scale, c.scale_used) << c.width << " at " << c.scale;
        EXPECT_FLOAT_EQ(out.text_width, c.text_width) << c.width << " at " << c.scale;
    }
    // Centred in a 150-pixel box at x 10: (150 - 136) / 2 = 7; 8 x 2 above the middle (30).
    const LegendLayout out = fit("ABCDEF, 1.", 150, 3);
    EXPECT_FLOAT_EQ(out.text_pos.x, 17);
    EXPECT_FLOAT_EQ(out.text_pos.y, 22);
}

TEST(LegendLayout, TooWideForScaleTwoFallsBackToTheImGuiFontShrunkToTheBox) {
    // 10 bytes at 21 pixels measure 105 > 100: the size shrinks by 100 / 105.
    const LegendLayout out = fit("ABCDEF, 1.", 100, 3);
    EXPECT_FALSE(out.pixel_font);
    EXPECT_EQ(out.scale, 2);
    EXPECT_FLOAT_EQ(out.font_size, 20.0f);
    EXPECT_FLOAT_EQ(out.text_width, 100.0f);
    EXPECT_FLOAT_EQ(out.text_pos.x, 10.0f);
    EXPECT_FLOAT_EQ(out.text_pos.y, 20.0f);  // floor(30 - 20 / 2)
}

TEST(LegendLayout, NonAsciiAlwaysUsesTheImGuiFontAtTheScalesSize) {
    const std::string japanese = "\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4";  // three kana, 9 bytes
    for (const auto& [scale, size] : std::vector<std::pair<int, float>>{{1, 21}, {2, 21}, {3, 34}, {4, 34}}) {
        const LegendLayout out = fit(japanese, 400, scale);
        EXPECT_FALSE(out.pixel_font) << scale;
        EXPECT_EQ(out.scale, scale) << "not lowered for the ImGui font";
        EXPECT_FLOAT_EQ(out.font_size, size) << scale;
    }
    // A single control byte is enough to leave the pixel font.
    EXPECT_FALSE(fit("A\tB", 400, 2).pixel_font);
}

TEST(LegendLayout, IconGoesBeforeACentredTextThatLeavesRoomForIt) {
    // "AB" is 16 units, 32 pixels at scale 2; 14 x 2 + 32 = 60 fits in 100.
    const LegendLayout with = fit("AB", 100, 2, true, true, true);
    EXPECT_TRUE(with.icon);
    EXPECT_FLOAT_EQ(with.text_pos.x, 56);  // floor(10 + 34 + 12)
    EXPECT_FLOAT_EQ(with.icon_pos.x, 46);  // 5 x 2 left of the text
    EXPECT_FLOAT_EQ(with.icon_pos.y, 22);

    EXPECT_FALSE(fit("AB", 59, 2, true, true, true).icon) << "14 x scale + text must fit";
    EXPECT_FALSE(fit("AB", 100, 2, false, true, true).icon) << "only when centred";
    EXPECT_FALSE(fit("AB", 100, 2, true, false, true).icon) << "only when asked for";
    EXPECT_FALSE(fit("AB", 100, 2, true, true, false).icon) << "only with the game's icon";
    EXPECT_FLOAT_EQ(fit("AB", 100, 2, true, true, false).text_pos.x, 44) << "no icon, no shift";

    // With the ImGui font the measured width counts: 3 bytes at 21 = 31.5 pixels.
    const LegendLayout jp = fit("\xE3\x83\x97", 100, 2, true, true, true);
    EXPECT_TRUE(jp.icon);
    EXPECT_FLOAT_EQ(jp.text_pos.x, std::floor(10 + (100 - 31.5f) / 2 + 12));
}

TEST(LegendLayout, EmptyOrHiddenLabelDrawsOnlyTheIcon) {
    for (const char* label : {"", "##play"}) {
        const LegendLayout out = fit(label, 28, 2, true, true, true);
        EXPECT_TRUE(out.text.empty()) << label;
        EXPECT_TRUE(out.pixel_font) << label;
        EXPECT_TRUE(out.icon) << "14 x 2 <= 28: " << label;
        EXPECT_FALSE(fit(label, 27, 2, true, true, true).icon) << label;
    }
}

TEST(LegendLayout, PositionsRoundTowardsMinusInfinity) {
    const LegendLayout out =
        layout_legend(ImVec2(-10.5f, 0.5f), ImVec2(100, 21.0f), "A", 2, false, false, false, half_size_per_byte);
    EXPECT_FLOAT_EQ(out.text_pos.x, -11.0f);
    EXPECT_FLOAT_EQ(out.text_pos.y, 10.0f - 8.0f);  // floor(10.75) - 4 x 2
}

struct Square {
    float x, y, size;
    std::uint32_t rgb;
};

std::vector<Square> collect(const auto& draw) {
    std::vector<Square> squares;
    draw([&](float x, float y, float size, std::uint32_t rgb) { squares.push_back({x, y, size, rgb}); });
    return squares;
}

// 'A' is solid index 9; ',' solid 12; ' ' solid 9 (never drawn); '.' has one
// pixel of index 14 at the top left and one of index 7 beside it.
std::array<std::uint8_t, 3040> synthetic_glyphs() {
    std::array<std::uint8_t, 3040> table{};
    const auto glyph = [&](char c) { return table.data() + (c - 32) * 32; };
    std::fill_n(glyph('A'), 32, 0x99);
    std::fill_n(glyph(','), 32, 0xCC);
    std::fill_n(glyph(' '), 32, 0x99);
    glyph('.')[0] = 0xE7;
    return table;
}

TEST(PixelText, GlyphsBecomeSquaresWithHalfWidthPunctuation) {
    const auto table = synthetic_glyphs();
    const auto squares = collect(
        [&](const auto& fill) { setup::menu::draw_pixel_text(100, 50, "A, A.", 2, table.data(), false, fill); });
    // A: 64, comma: its left 4 columns (32), space: nothing, A: 64, '.': 2.
    ASSERT_EQ(squares.size(), 64u + 32u + 64u + 2u);
    EXPECT_FLOAT_EQ(squares[0].x, 100);
    EXPECT_FLOAT_EQ(squares[0].y, 50);
    EXPECT_FLOAT_EQ(squares[0].size, 2);
    EXPECT_EQ(squares[0].rgb, score_notice::hud_ink[9]);
    EXPECT_FLOAT_EQ(squares[63].x, 114);  // column 7
    EXPECT_FLOAT_EQ(squares[63].y, 64);   // row 7
    float comma_right = 0;
    for (std::size_t i = 64; i < 96; ++i) comma_right = std::max(comma_right, squares[i].x);
    EXPECT_FLOAT_EQ(comma_right, 116 + 3 * 2) << "comma starts at 116 and draws 4 columns";
    EXPECT_FLOAT_EQ(squares[96].x, 132) << "A after comma (8) and space (8)";
    EXPECT_FLOAT_EQ(squares[160].x, 148) << "full stop after the second A";
    EXPECT_EQ(squares[160].rgb, score_notice::hud_ink[14]) << "high nibble is the left pixel";
    EXPECT_FLOAT_EQ(squares[161].x, 150);
    EXPECT_EQ(squares[161].rgb, score_notice::hud_ink[7]);
}

TEST(PixelText, HighlightWarmsOnlyIndicesEightToThirteen) {
    const auto table = synthetic_glyphs();
    const auto squares =
        collect([&](const auto& fill) { setup::menu::draw_pixel_text(0, 0, "A,.", 1, table.data(), true, fill); });
    ASSERT_EQ(squares.size(), 64u + 32u + 2u);
    EXPECT_EQ(squares[0].rgb, score_notice::warm[1]);
    EXPECT_EQ(squares[64].rgb, score_notice::warm[4]);
    EXPECT_EQ(squares[96].rgb, score_notice::hud_ink[14]);
    EXPECT_EQ(squares[97].rgb, score_notice::hud_ink[7]);
}

TEST(PixelText, IconTileAlwaysWarm) {
    std::array<std::uint8_t, 32> tile{};
    tile[0] = 0x8E;   // row 0: column 0 index 8, column 1 index 14
    tile[31] = 0x0D;  // row 7: column 7 index 13
    const auto squares = collect([&](const auto& fill) { setup::menu::draw_icon_tile(5, 6, 3, tile.data(), fill); });
    ASSERT_EQ(squares.size(), 3u);
    EXPECT_EQ(squares[0].rgb, score_notice::warm[0]);
    EXPECT_EQ(squares[1].rgb, score_notice::hud_ink[14]);
    EXPECT_FLOAT_EQ(squares[1].x, 8);
    EXPECT_EQ(squares[2].rgb, score_notice::warm[5]);
    EXPECT_FLOAT_EQ(squares[2].x, 5 + 21);
    EXPECT_FLOAT_EQ(squares[2].y, 6 + 21);
    EXPECT_FLOAT_EQ(squares[2].size, 3);
}

TEST(StartupFont, BuiltFromSdlsDebugFontBrightAtTheTop) {
    const auto& font = menu_tiles::startup_font();
    EXPECT_EQ(&font, &menu_tiles::startup_font()) << "built once";
    const auto lit = [&](char c) {
        int n = 0;
        for (int i = 0; i < 32; ++i) {
            const std::uint8_t byte = font[(c - 32) * 32 + i];
            n += (byte >> 4 != 0) + ((byte & 0x0F) != 0);
        }
        return n;
    };
    EXPECT_EQ(lit(' '), 0);
    for (char c : {'A', 'Z', '0', '~'}) EXPECT_GT(lit(c), 3) << c;
    EXPECT_NE(lit('O'), lit('I')) << "glyphs differ from each other";
    // Every lit pixel of row r carries 13 - floor(5r / 7): 13 13 12 11 11 10 9 8.
    const std::array<int, 8> expected = {13, 13, 12, 11, 11, 10, 9, 8};
    for (std::size_t g = 0; g < 95; ++g) {
        for (int r = 0; r < 8; ++r) {
            for (int b = 0; b < 4; ++b) {
                const std::uint8_t byte = font[g * 32 + 4 * r + b];
                for (int nibble : {byte >> 4, byte & 0x0F}) {
                    if (nibble != 0) {
                        ASSERT_EQ(nibble, expected[r]) << "glyph " << g << " row " << r;
                    }
                }
            }
        }
    }
}

}  // namespace
