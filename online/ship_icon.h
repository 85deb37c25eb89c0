#pragma once
// The four ships as small pixel pictures, for a leaderboard row's tooltip:
// 13 rows of 14 cells each. "." is left empty, "1" takes the ship's colour,
// "2" the outline colour and any other character the highlight colour.
#include <array>
#include <cstdint>

namespace ship_icon {

inline constexpr std::uint32_t outline = 0x293746;    // RGB (41, 55, 70)
inline constexpr std::uint32_t highlight = 0xEFF2D5;  // RGB (239, 242, 213)

struct Icon {
    std::uint32_t colour;  // 0xRRGGBB
    std::array<const char*, 13> rows;
};

// Ships 1 to 4, in that order.
inline constexpr std::array<Icon, 4> fleet = {{
    {0xDB623E,
     {"......22......", ".....2112.....", ".....2112.....", ".....2332.....", "....213312....", "..2.211112.2..",
      ".212211112212.", "21122111122112", "21112211221112", ".222211112222.", "....211112....", "....212212....",
      ".....2..2....."}},
    {0x498CD9,
     {"......22......", ".....2332.....", "...2.2332.2...", "..2122112212..", "..2122112212..", ".211221122112.",
      ".211211112112.", "21112111121112", "21112111121112", "2112.2112.2112", ".22..2112..22.", ".....2..2.....",
      ".............."}},
    {0x71A773,
     {"...22....22...", "..2332..2332..", "..2132..2312..", ".21112..21112.", ".211122221112.", ".211111111112.",
      "21111233211112", "21112233221112", "21112.22.21112", "21112....21112", ".2112....2112.", ".2222....2222.",
      "..22......22.."}},
    {0xDFA938,
     {"......22......", "......11......", ".....2112.....", "....213312....", "...21133112...", "..2111111112..",
      ".211211112112.", "21122111122112", "212.211112.212", "22.21122112.22", "..2112..2112..", "..222....222..",
      ".............."}},
}};

// The colour of one cell, or 0 for an empty one (black is never painted).
// `ship` is 1 to 4.
constexpr std::uint32_t cell_colour(int ship, int row, int column) {
    const Icon& icon = fleet[static_cast<std::size_t>(ship - 1)];
    const char c = icon.rows[static_cast<std::size_t>(row)][column];
    if (c == '.') return 0;
    if (c == '1') return icon.colour;
    if (c == '2') return outline;
    return highlight;
}

}  // namespace ship_icon
