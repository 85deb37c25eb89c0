#pragma once
// Score notices: what the launcher and the game show after a scored run.
#include <array>
#include <cstdint>
#include <string>

namespace score_notice {

// 'G' new personal best, 'P' placement; other letters are passed through.
using Icon = char;

struct Notice {
    Icon icon = 0;
    std::string text;
};

// "1,000,000 points": the score with a comma before every group of three
// digits from the right.
std::string score_line(std::uint32_t score);

// The two-line notice of a placement: the score line, then "Rank
// unavailable" for place 0, "#<place> · +<gain>" when the run climbs above
// the player's previous place, else "#<place>". Icon 'G' when the player had
// a place before, 'P' otherwise and for no rank.
Notice result(std::uint32_t score, std::uint32_t place, std::uint32_t previous_place);

// The game's 4-bit HUD palette (0xRRGGBB, drawn opaque); index 0 is never drawn.
inline constexpr std::array<std::uint32_t, 16> hud_ink = {
    0x282828, 0x000000, 0x000818, 0x001030, 0x001848, 0x002060, 0x0000F8, 0x00F800,
    0x88B0F8, 0x98B8F8, 0xB0C8F8, 0xC8D8F8, 0xE0E8F8, 0xF8F8F8, 0xE0E0F8, 0xF8F8F8,
};

// Replaces palette indices 8 to 13 in highlighted text.
inline constexpr std::array<std::uint32_t, 6> warm = {
    0xF87000, 0xF89800, 0xF8C000, 0xF8E040, 0xF8F8B8, 0xF8F8F8,
};

}  // namespace score_notice
