#pragma once
// The game's own pixel font and icon tile, taken from the installed game
// data, and the practise limits that depend on installed data and settings.
//
// Glyph table: 3040 bytes, the 95 characters 32 (space) to 126 ("~") in code
// order, 32 bytes each. A glyph is 8 rows of 4 bytes, top row first; each
// byte holds two horizontally adjacent pixels, the left one in the high
// nibble. Pixel 0 is empty, 1 to 15 a colour of the game's HUD palette. The
// icon tile is one such 32-byte cell. Both are accepted only by CRC-32, so a
// different release of the game data gives no art rather than garbage.
//
// Nothing here throws or reports: a missing, short or unreadable file, a bad
// stream or a CRC mismatch gives an empty result. Interface thread.
#include <array>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>

#include "base/preferences.h"

namespace setup {

inline constexpr std::size_t art_block_size = 8192;
inline constexpr std::size_t glyph_table_size = 3040;
inline constexpr std::size_t icon_tile_size = 32;

using ArtBlock = std::array<std::uint8_t, art_block_size>;

struct GameArt {
    std::array<std::uint8_t, glyph_table_size> glyphs;
    std::array<std::uint8_t, icon_tile_size> icon;
};

// Decodes one compressed art stream from the stream's current position:
// code 0x01-0x7F copies that many literal bytes, 0x80 copies 256 bytes and
// 0x81-0xFF copies code - 0x80 bytes from distance byte d + 1 back (a copy
// may overlap what it writes). Reads only until 8192 bytes are produced.
// Empty on a code byte 0, a stream that ends early, or a distance reaching
// before the block's start.
std::optional<ArtBlock> decode_art(std::istream& stream);

// The art block decoded from the compressed stream at byte 0x60050C of the
// arcade cartridge image ("stv/cartridge.bin"). Empty when the stream ends
// early or is malformed.
std::optional<ArtBlock> cartridge_art_block(const std::filesystem::path& cartridge_bin);

// The art block read from the user data of sectors 2632 to 2635 of the
// Saturn disc's first track ("disc/track01.bin", raw 2352-byte sectors).
// Empty when any of the four sectors cannot be read whole.
std::optional<ArtBlock> disc_art_block(const std::filesystem::path& track01_bin);

// The glyph table (bytes 0x400 to 0xFDF) and icon tile (0x18A0 to 0x18BF) of
// a block, when both have the supported release's CRC-32; otherwise empty.
std::optional<GameArt> accept_art(const ArtBlock& block);

// Whether 3040 bytes at `table3040` are the supported release's glyph table;
// the glyph file the game writes beside a score notice passes the same test.
bool glyph_table_accepted(const std::uint8_t* table3040);

// Ships a practise set-up may choose (1 to the count): 4 only with the extra
// ship's files installed and the extra ship switched on in "settings.ini".
int practise_ship_count(bool imra_installed, const Preferences& settings);

// Largest bomb stock of a practise set-up: 99 with the scoring fixes on, else 7.
int practise_bomb_limit(const Preferences& settings);

// The supported release's CRC-32 values (SDL_crc32 from 0). Data of the
// game release, linked as a choice: the launcher links the shipped table,
// tests a table made from their synthetic art. An empty value accepts
// nothing.
namespace game_art_table {
extern const std::optional<std::uint32_t> glyph_crc;
extern const std::optional<std::uint32_t> icon_crc;
}  // namespace game_art_table

}  // namespace setup
