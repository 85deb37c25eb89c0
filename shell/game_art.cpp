/*
 * Builds an 8192-byte art block from either of two sources, then cuts the glyph table and icon
 * tile out of it. One source is a packed stream that decode_art expands, the other is plain sector
 * data joined end to end; both give the same layout, so accept_art serves either. The readers
 * check only that the bytes could be read; accept_art's checksums decide whether they are the
 * expected art. The practise limits at the end depend only on their arguments.
 */
#include "shell/game_art.h"

#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "base/vocabularies.h"

namespace setup {
namespace {

constexpr std::streamoff cartridge_art_offset = 0x60050C;

constexpr std::streamoff sector_size = 2352;
constexpr std::streamoff sector_user_data = 16;  // sync and header before the 2048 data bytes
constexpr std::size_t sector_data_size = 2048;
constexpr std::streamoff first_art_sector = 2632;
constexpr std::size_t art_sectors = art_block_size / sector_data_size;

constexpr std::size_t glyph_offset = 0x400;
constexpr std::size_t icon_offset = 0x18A0;

bool crc_matches(const std::optional<std::uint32_t>& expected, const std::uint8_t* data, std::size_t size) {
    // The value test comes first because dereferencing an empty optional is undefined.
    return expected.has_value() && SDL_crc32(0, data, size) == *expected;
}

}  // namespace

std::optional<ArtBlock> decode_art(std::istream& stream) {
    ArtBlock block{};
    std::size_t p = 0;
    while (p < block.size()) {
        const int code = stream.get();
        if (code == std::char_traits<char>::eof() || code == 0) return std::nullopt;
        const std::size_t room = block.size() - p;
        std::size_t n = 0;
        if (code < 0x80) {
            // A literal run; bytes clipped by the room stay unread.
            n = std::min<std::size_t>(static_cast<std::size_t>(code), room);
            stream.read(reinterpret_cast<char*>(block.data() + p), static_cast<std::streamsize>(n));
            if (static_cast<std::size_t>(stream.gcount()) != n) return std::nullopt;
        } else {
            // The room limit cuts a run that would pass the block's end: code 0x90 asks for 16
            // bytes, but with 5 left it writes 5.
            n = std::min<std::size_t>(code == 0x80 ? 256 : static_cast<std::size_t>(code - 0x80), room);
            const int distance = stream.get();
            // Also keeps the subtraction below from wrapping. At p = 5 a distance of 4 reaches
            // byte 0 and 5 is refused; at p = 0 every distance is, so a stream must open with a
            // literal run.
            if (distance == std::char_traits<char>::eof() || static_cast<std::size_t>(distance) >= p) {
                return std::nullopt;
            }
            // Byte by byte on purpose: a copy longer than its distance repeats
            // the bytes it has just written.
            const std::size_t from = p - static_cast<std::size_t>(distance) - 1;
            for (std::size_t k = 0; k < n; ++k) block[p + k] = block[from + k];
        }
        // n is at least 1 here, since code 0 has returned and room is above zero, so the loop
        // ends.
        p += n;
    }
    return block;
}

std::optional<ArtBlock> cartridge_art_block(const std::filesystem::path& cartridge_bin) {
    std::ifstream in(cartridge_bin, std::ios::binary);
    if (!in || !in.seekg(cartridge_art_offset)) return std::nullopt;
    return decode_art(in);
}

std::optional<ArtBlock> disc_art_block(const std::filesystem::path& track01_bin) {
    std::ifstream in(track01_bin, std::ios::binary);
    if (!in) return std::nullopt;
    ArtBlock block{};
    for (std::size_t i = 0; i < art_sectors; ++i) {
        const std::streamoff sector = first_art_sector + static_cast<std::streamoff>(i);
        // Sector 2632 starts at byte 6190464 and its data at 6190480. The file advances 2352 bytes
        // a sector but the block only 2048, so the data joins without gaps.
        if (!in.seekg(sector * sector_size + sector_user_data)) return std::nullopt;
        in.read(reinterpret_cast<char*>(block.data() + i * sector_data_size),
                static_cast<std::streamsize>(sector_data_size));
        if (static_cast<std::size_t>(in.gcount()) != sector_data_size) return std::nullopt;
    }
    return block;
}

bool glyph_table_accepted(const std::uint8_t* table3040) {
    return crc_matches(game_art_table::glyph_crc, table3040, glyph_table_size);
}

std::optional<GameArt> accept_art(const ArtBlock& block) {
    if (!glyph_table_accepted(block.data() + glyph_offset)) return std::nullopt;
    if (!crc_matches(game_art_table::icon_crc, block.data() + icon_offset, icon_tile_size)) return std::nullopt;
    GameArt art{};
    std::copy_n(block.begin() + glyph_offset, glyph_table_size, art.glyphs.begin());
    std::copy_n(block.begin() + icon_offset, icon_tile_size, art.icon.begin());
    return art;
}

int practise_ship_count(bool imra_installed, const Preferences& settings) {
    return imra_installed && imra_enabled(settings) ? 4 : 3;
}

int practise_bomb_limit(const Preferences& settings) {
    // Only the exact text "true" gives 99.
    return settings.get("game", "scoring_fixes", "") == "true" ? 99 : 7;
}

}  // namespace setup
