#pragma once
// The card a finished run's score notice is shown on: the notice split into
// the card's lines, the card's size and scale, and the card drawn in the
// game's pixel font through a fill callback. Pure functions of the interface
// thread; the frame turns card units into screen pixels.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "online/score_notice.h"

namespace score_notice {

// A notice split for the card. Every view points into the notice's text or
// into constant texts: a presentation must not outlive the text it views.
struct Presentation {
    std::string_view title;
    std::string_view score;
    std::string_view change;
    std::string_view placement;
    std::string_view rest;
};

Presentation present(Icon icon, std::string_view text);

// The card's third line: "EST. " before a "#" placement, then the placement,
// then a blank and the change when the whole line stays within 13 characters.
std::string placement_line(const Presentation& presentation);

// Card units a text advances: 4 for a blank, comma or full stop, 8 for any
// other byte.
int text_units(std::string_view text);

// The card's width in card units: 120 without a score, else twice the
// score's units plus 16, within 120 to 160. The card is 46 units high.
int card_width(const Presentation& presentation);
inline constexpr int card_height = 46;

// Screen pixels per card unit for a viewport of that height: height / 360
// rounded to the nearest whole number, within 1 to 4.
int card_scale(float viewport_height);

// Fills one rectangle of the card: x, y, width, height in card units and an
// opaque colour 0xRRGGBB.
using Fill = std::function<void(int x, int y, int width, int height, std::uint32_t colour)>;

// Draws the whole card in the game's glyphs (95 glyphs of 32 bytes for the
// characters 32 to 126): the frame, the title, the score and the placement
// line. A line that does not fit drops to pixel size 1 or is left out; a
// line stops at its first byte outside 32 to 126.
void draw_card(const Presentation& presentation, const std::array<std::uint8_t, 3040>& glyphs, const Fill& fill);

// One line of the card drawn in a scalable font instead of the game's glyphs.
// measured_width is the text's width at the line's base size. The result is
// the font size to draw at and the text's top-left corner relative to the
// card's top-left corner, in screen pixels: centred horizontally, shrunk in
// proportion when wider than the card less 8 units.
struct FontLine {
    float size = 0;
    float left = 0;
    float top = 0;
};
FontLine font_line(float base_size, float measured_width, float centre_row, int card_width_units, int scale);

}  // namespace score_notice
