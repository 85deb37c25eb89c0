// CRC-32 values of the synthetic art the tests build, not of any game data:
// glyph table byte i = (7 * i + i / 32) mod 256 for i in 0..3039, icon tile
// byte k = (0xF0 xor 5k) mod 256 for k in 0..31.
#include "shell/game_art.h"

namespace setup::game_art_table {

const std::optional<std::uint32_t> glyph_crc = 0x2767A5D7u;
const std::optional<std::uint32_t> icon_crc = 0x5883B05Cu;

}  // namespace setup::game_art_table
