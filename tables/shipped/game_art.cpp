// CRC-32 values of the supported release's pixel font and icon tile.
//
// UNFILLED: the values of the supported game release are not known to this
// build. Left empty, no installed data is accepted and the launcher draws
// with its own font and no icon. Fill both from the supported release's art
// block (SDL_crc32 from 0 over the 3040-byte glyph table and the 32-byte
// icon tile).
#include "shell/game_art.h"

namespace setup::game_art_table {

const std::optional<std::uint32_t> glyph_crc = std::nullopt;
const std::optional<std::uint32_t> icon_crc = std::nullopt;

}  // namespace setup::game_art_table
