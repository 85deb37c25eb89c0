/*
 * Splits a notice's text into views, then lays them out in card units and paints them as filled
 * rectangles. The views cut by present decide the card's width and its third line. draw_card stays
 * in unscaled units from the card's corner, leaving the caller's fill to apply card_scale, while
 * font_line serves a scalable font and returns pixels already scaled.
 */
#include "online/score_card.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace score_notice {

namespace {

// The newline belongs to the mark, so a score is recognised only where "points" ends its line.
constexpr std::string_view points_end = " points\n";
constexpr std::string_view separator = " \xC2\xB7 ";  // blank, middle dot, blank

bool narrow(char c) { return c == ' ' || c == ',' || c == '.'; }

bool plus_number(std::string_view text) {
    return text.size() >= 2 && text[0] == '+' &&
           std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One line of glyphs centred on the card at centre row y.
void draw_line(std::string_view text, int y, int scale, bool highlight, int width,
               const std::array<std::uint8_t, 3040>& glyphs, const Fill& fill) {
    const int units = text_units(text);
    // At scale 2 a text of 60 units needs 120, too much for the 113 limit of a 120-unit card, so
    // it drops to scale 1 and starts at x = 30.
    if (scale * units >= width - 7) scale = 1;
    if (units >= width - 7) return;
    int x = (width - scale * units) / 2;
    const int top = y - 4 * scale;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c > 126) break;
        // A glyph is 8 rows of 4 bytes, two pixels to a byte with the left one in the high half.
        // 'A' (65) starts at 33 * 32 = 1056.
        const std::size_t glyph = static_cast<std::size_t>(c - 32) * 32;
        // Narrow characters use just their left 4 columns; this must agree with text_units or the
        // centring drifts.
        const int columns = narrow(ch) ? 4 : 8;
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < columns; ++column) {
                const std::uint8_t pair = glyphs[glyph + static_cast<std::size_t>(4 * row + column / 2)];
                const int value = column % 2 == 0 ? pair >> 4 : pair & 0x0F;
                // Value 0 is transparent and leaves the card's background showing.
                if (value == 0) continue;
                const std::uint32_t colour = highlight && value >= 8 && value <= 13
                                                 ? warm[static_cast<std::size_t>(value - 8)]
                                                 : hud_ink[static_cast<std::size_t>(value)];
                fill(x + column * scale, top + row * scale, scale, scale, colour);
            }
        }
        x += scale * columns;
    }
}

}  // namespace

Presentation present(Icon icon, std::string_view text) {
    Presentation p;
    const auto end = text.find(points_end);
    // Without a score the whole text goes into `change`, and the empty score later selects the
    // 120-unit card.
    if (end == std::string_view::npos || (icon != 'G' && icon != 'P')) {
        p.title = "HI-SCORE";
        p.change = text;
        return p;
    }
    // For icon 'G', "12,300 points\n#4 · +2\nmore" gives score "12,300", placement "#4", change
    // "+2", rest "more" and the title "NEW BEST!".
    p.score = text.substr(0, end);
    std::string_view line = text.substr(end + points_end.size());
    const auto newline = line.find('\n');
    if (newline != std::string_view::npos) {
        p.rest = line.substr(newline + 1);
        line = line.substr(0, newline);
    }
    if (line.size() >= 7 && line.starts_with("STILL #")) {
        p.title = "LEADERBOARD";
        p.placement = line;
    } else if (line.starts_with("#")) {
        p.title = icon == 'G' ? "NEW BEST!" : "LEADERBOARD";
        const auto sep = line.size() >= 4 ? line.find(separator) : std::string_view::npos;
        if (sep == std::string_view::npos) {
            p.placement = line;
        } else {
            p.placement = line.substr(0, sep);
            const auto gain = line.substr(sep + separator.size());
            // A gain that is not a plus sign and digits is dropped, while the placement before it
            // is kept.
            if (plus_number(gain)) p.change = gain;
        }
    } else {
        p.title = "YOUR SCORE";
        p.placement = "RANK N/A";
    }
    return p;
}

std::string placement_line(const Presentation& p) {
    std::string line = p.placement.starts_with("#") ? "EST. " : "";
    line += p.placement;
    // "EST. #4" and "+2" make 10 characters and are joined; "EST. #1234" and "+250" would make 15,
    // so the change is left out.
    if (!p.change.empty() && p.change.size() + line.size() + 1 <= 13) {
        line += ' ';
        line += p.change;
    }
    return line;
}

int text_units(std::string_view text) {
    int units = 0;
    for (const char c : text) units += narrow(c) ? 4 : 8;
    return units;
}

int card_width(const Presentation& p) {
    if (p.score.empty()) return 120;
    // "1,234,567" is 7 * 8 + 2 * 4 = 64 units, giving a width of 144.
    return std::clamp(2 * text_units(p.score) + 16, 120, 160);
}

int card_scale(float viewport_height) {
    // A height of 900 gives 2.5, which rounds away from zero to 3. The lower bound keeps a tiny
    // viewport from scaling the card to nothing.
    const long scale = std::lround(viewport_height / 360.0f);
    return static_cast<int>(std::clamp(scale, 1L, 4L));
}

void draw_card(const Presentation& p, const std::array<std::uint8_t, 3040>& glyphs, const Fill& fill) {
    const int w = card_width(p);
    // Each rectangle covers all but a one-unit rim of the one before, so the order of these three
    // fills makes the borders.
    fill(0, 0, w, card_height, 0x000000);
    fill(1, 1, w - 2, card_height - 2, 0x002060);
    fill(2, 2, w - 4, card_height - 4, 0x000818);
    for (const auto& [x, y] : {std::pair{1, 1}, std::pair{1, 44}, std::pair{w - 9, 1}, std::pair{w - 9, 44}}) {
        fill(x, y, 8, 1, 0x88B0F8);
    }
    draw_line(p.title, 8, 1, true, w, glyphs, fill);
    draw_line(p.score, 23, 2 * text_units(p.score) < w - 7 ? 2 : 1, false, w, glyphs, fill);
    draw_line(placement_line(p), 37, 1, true, w, glyphs, fill);
}

FontLine font_line(float base_size, float measured_width, float centre_row, int card_width_units, int scale) {
    const float room = static_cast<float>(card_width_units - 8);
    // A width of 1 or less would make the quotient huge or undefined; using the room itself avoids
    // the division.
    const float fit = measured_width > 1.0f ? room / measured_width : room;
    const float s = static_cast<float>(scale);
    // A text 224 wide on a 120-unit card has room 112, so fit is 0.5; at scale 2 the factor is 1
    // and left is (240 - 224) / 2 = 8.
    const float factor = fit < 1.0f ? s * fit : s;
    FontLine line;
    line.size = base_size * factor;
    line.left = (static_cast<float>(card_width_units) * s - measured_width * factor) / 2.0f;
    line.top = centre_row * s - line.size / 2.0f;
    return line;
}

}  // namespace score_notice
