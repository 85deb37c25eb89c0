/*
 * Checks how a block of game art is read from a cartridge or disc image, decoded and accepted by
 * checksum, and how saved settings decide two practise limits. The art tests share one synthetic
 * block with glyphs and an icon at fixed offsets. For the cartridge it is encoded as a stream and
 * must come back through the decoder; for the disc it is spread raw over four sectors. Either way
 * the result must equal the block and then pass accept_art, whose table holds the checksums of
 * this very art. Image files are built in a temporary folder.
 */
#include "shell/game_art.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using setup::ArtBlock;

// The first two offsets count from the start of the decoded block, the third from the start of the
// cartridge file, where the encoded stream begins.
constexpr std::size_t glyph_offset = 0x400;
constexpr std::size_t icon_offset = 0x18A0;
constexpr std::streamoff cartridge_offset = 0x60050C;

// The synthetic art whose CRCs the test table holds, inside a block whose
// unused bytes are filled too, so that a decoder or reader that misplaces
// bytes is caught.
ArtBlock synthetic_block() {
    ArtBlock block{};
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(0x5A ^ (i * 13));
    for (std::size_t i = 0; i < setup::glyph_table_size; ++i) {
        // 7 * i alone would repeat every 256 bytes, that is every eight glyphs. Adding the glyph's
        // number keeps them apart: byte 256 is 8, not 0 again.
        block[glyph_offset + i] = static_cast<std::uint8_t>(7 * i + i / 32);
    }
    for (std::size_t k = 0; k < setup::icon_tile_size; ++k) {
        block[icon_offset + k] = static_cast<std::uint8_t>(0xF0 ^ (5 * k));
    }
    return block;
}

// A stream of literal runs only: the simplest valid encoding of any block.
std::string literal_stream(const ArtBlock& block) {
    std::string stream;
    // A code from 0x01 to 0x7F announces that many plain bytes, so 127 is the longest run. The
    // 8192 bytes of a block become 64 runs of 127 and a last one of 64.
    for (std::size_t p = 0; p < block.size(); p += 0x7F) {
        const std::size_t n = std::min<std::size_t>(0x7F, block.size() - p);
        stream += static_cast<char>(n);
        stream.append(reinterpret_cast<const char*>(block.data() + p), n);
    }
    return stream;
}

// Writes `bytes` at `offset` of a new file; the gap before stays a hole.
void write_at(const fs::path& path, std::streamoff offset, const std::string& bytes) {
    // Opening in append mode creates a missing file and keeps an existing one, so several calls
    // can fill the same file. It is then reopened without that mode, which would send each write
    // to the end whatever the seek position.
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out | std::ios::app);
    out.close();
    out.open(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(offset);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(out.good());
}

// Builds the string byte by byte, so zero bytes stay in it; a plain literal would end at the first
// one.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(GameArt, DecoderFollowsItsCodes) {
    struct Case {
        const char* name;
        std::string stream;
        std::function<std::uint8_t(std::size_t)> expected;  // null: decoding fails
        int next = -1;                                      // first byte left unread, -1 for none
    };
    const std::string literal_127(127, '\x11');
    // Fills a whole block by itself: one literal, then 32 copies of 256 bytes, the last one
    // clipped. Put after a bad code, it ensures that the failure comes from that code and not from
    // a stream that is too short.
    const std::string fill = bytes({0x01, 0x33}) + repeat(bytes({0x80, 0x00}), 32);
    // Besides literal runs there are two copies, each followed by a distance byte d and reading
    // from d + 1 bytes back. 0x80 copies 256 bytes, and 0x81 to 0xFF copy the code less 0x80. So
    // 0x82 0x03 after the bytes 1 2 3 4 appends 1 2. The distance must stay within the bytes
    // already produced, and whatever passes the block's end is dropped.
    const Case cases[] = {
        {"empty stream", "", nullptr},
        {"code byte 0", bytes({0x01, 0x22, 0x00}), nullptr},
        {"stream ends before the block is full", bytes({0x02, 0x22, 0x23}), nullptr},
        {"literal run cut short", bytes({0x05, 0x01, 0x02}), nullptr},
        // The bad copies are followed by codes that would fill the block.
        {"short copy as the first code", bytes({0x81, 0x00}) + fill, nullptr},
        {"long copy as the first code", bytes({0x80, 0x00}) + fill, nullptr},
        {"distance equal to the bytes produced", bytes({0x02, 0x01, 0x02, 0x81, 0x02}) + fill, nullptr},
        {"distance byte missing", bytes({0x01, 0x01, 0x85}), nullptr},
        {"long copy distance missing", bytes({0x01, 0x01, 0x80}), nullptr},
        {"long copies of the last byte, the last one clipped",
         bytes({0x01, 0xAB}) + repeat(bytes({0x80, 0x00}), 32) + bytes({0x01, 0x99}),
         [](std::size_t) -> std::uint8_t { return 0xAB; }, 0x01},
        {"overlapping copies repeat the last d + 1 bytes",
         bytes({0x03, 1, 2, 3}) + repeat(bytes({0x80, 0x02}), 31) + repeat(bytes({0xFF, 0x02}), 2),
         [](std::size_t i) { return static_cast<std::uint8_t>(i % 3 + 1); }},
        {"a literal run longer than the room fills only the room",
         bytes({0x01, 0x07}) + repeat(bytes({0x80, 0x00}), 31) + bytes({0x7F}) + literal_127 + bytes({0x7F}) +
             literal_127 + bytes({0x7F, 0x42, 0x43}),
         [](std::size_t i) -> std::uint8_t { return i < 7937   ? 0x07
                                                    : i < 8191 ? 0x11
                                                               : 0x42; }, 0x43},
        {"a distant copy takes bytes from further back",
         bytes({0x04, 1, 2, 3, 4, 0x82, 0x03}) + repeat(bytes({0x80, 0x05}), 32),
         [](std::size_t i) -> std::uint8_t {
             // Four literals and the short copy make these six bytes, and distance byte 5 then
             // repeats all six.
             const std::uint8_t head[] = {1, 2, 3, 4, 1, 2};
             return head[i % 6];
         }},
    };
    for (const auto& c : cases) {
        std::istringstream stream(c.stream);
        const auto block = setup::decode_art(stream);
        if (!c.expected) {
            EXPECT_FALSE(block.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(block.has_value()) << c.name;
        // Mismatches are counted so that a broken decoder gives one failure per case and not
        // thousands.
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < block->size(); ++i) {
            if ((*block)[i] != c.expected(i)) ++wrong;
        }
        EXPECT_EQ(wrong, 0u) << c.name;
        // The decoder must stop reading as soon as the block is full, so the next byte in the
        // stream shows where it stopped.
        EXPECT_EQ(stream.get(), c.next < 0 ? std::char_traits<char>::eof() : c.next) << c.name;
    }
}

TEST(GameArt, CartridgeArtIsDecodedFromItsOffsetAndAccepted) {
    testing_support::TempDir data;
    const ArtBlock block = synthetic_block();
    const fs::path cartridge = data / "cartridge.bin";
    // The zeros just before the offset are invalid codes, so a reader that starts too early fails.
    // The tail must be left alone once the block is full.
    write_at(cartridge, cartridge_offset - 3, bytes({0x00, 0x00, 0x00}) + literal_stream(block) + "tail");

    const auto decoded = setup::cartridge_art_block(cartridge);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, block);
    const auto art = setup::accept_art(*decoded);
    ASSERT_TRUE(art.has_value());
    EXPECT_TRUE(std::equal(art->glyphs.begin(), art->glyphs.end(), block.begin() + glyph_offset));
    EXPECT_TRUE(std::equal(art->icon.begin(), art->icon.end(), block.begin() + icon_offset));

    EXPECT_FALSE(setup::cartridge_art_block(data / "missing.bin").has_value());
    const fs::path short_file = data / "short.bin";
    // 4000 bytes hold 31 whole runs of 128 bytes with their codes, then a run that has only 31 of
    // its 127 bytes.
    write_at(short_file, cartridge_offset, literal_stream(block).substr(0, 4000));
    EXPECT_FALSE(setup::cartridge_art_block(short_file).has_value());
}

TEST(GameArt, DiscArtIsTheUserDataOfFourSectors) {
    testing_support::TempDir data;
    const ArtBlock block = synthetic_block();
    const fs::path track = data / "track01.bin";
    // Each raw sector: 16 bytes of sync and header, 2048 of data, 288 of
    // error correction; the header and tail bytes must not reach the block.
    for (std::size_t s = 0; s < 4; ++s) {
        std::string sector(16, '\xEE');
        sector.append(reinterpret_cast<const char*>(block.data() + s * 2048), 2048);
        sector.append(288, '\xDD');
        // Sectors 2632 to 2635 land at their number times 2352, so the first begins at byte
        // 6190464.
        write_at(track, static_cast<std::streamoff>(2632 + s) * 2352, sector);
    }
    const auto read = setup::disc_art_block(track);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, block);
    EXPECT_TRUE(setup::accept_art(*read).has_value());

    // A track that ends inside the last sector's user data.
    fs::resize_file(track, 2635 * 2352 + 16 + 2047);
    // Sector 2635 now has 2047 of its 2048 data bytes. One missing byte must refuse the block, not
    // return it partly filled.
    EXPECT_FALSE(setup::disc_art_block(track).has_value());
    EXPECT_FALSE(setup::disc_art_block(data / "missing.bin").has_value());
}

TEST(GameArt, TestTableHoldsTheCrcsOfTheSyntheticArt) {
    // Other tests build this same art to stand for the supported release.
    const ArtBlock block = synthetic_block();
    // A change to synthetic_block changes these checksums, so the table must be changed with it.
    EXPECT_EQ(setup::game_art_table::glyph_crc, SDL_crc32(0, block.data() + glyph_offset, setup::glyph_table_size));
    EXPECT_EQ(setup::game_art_table::icon_crc, SDL_crc32(0, block.data() + icon_offset, setup::icon_tile_size));
}

TEST(GameArt, BlockIsAcceptedOnlyWhenGlyphsAndIconBothMatch) {
    const ArtBlock good = synthetic_block();
    EXPECT_TRUE(setup::accept_art(good).has_value());
    EXPECT_TRUE(setup::glyph_table_accepted(good.data() + glyph_offset));

    ArtBlock unused_changed = good;
    // Flips a bit at the start of the block and in the bytes on either side of the icon, which
    // shows that the checked range does not reach past the icon.
    unused_changed[0] ^= 1;
    unused_changed[icon_offset - 1] ^= 1;
    unused_changed[icon_offset + setup::icon_tile_size] ^= 1;
    EXPECT_TRUE(setup::accept_art(unused_changed).has_value());

    ArtBlock icon_changed = good;
    // The glyph check looks at the glyph table alone, so it still passes when only the icon is
    // damaged.
    icon_changed[icon_offset + 31] ^= 1;
    EXPECT_FALSE(setup::accept_art(icon_changed).has_value());
    EXPECT_TRUE(setup::glyph_table_accepted(icon_changed.data() + glyph_offset));

    ArtBlock glyph_changed = good;
    // The table's last byte is changed, so a checksum that stopped short of the end would be
    // caught.
    glyph_changed[glyph_offset + setup::glyph_table_size - 1] ^= 1;
    EXPECT_FALSE(setup::accept_art(glyph_changed).has_value());
    EXPECT_FALSE(setup::glyph_table_accepted(glyph_changed.data() + glyph_offset));

    EXPECT_FALSE(setup::accept_art(ArtBlock{}).has_value());
}

TEST(GameArt, PractiseShipCountFollowsTheExtraShipSwitch) {
    struct Case {
        const char* name;
        bool installed;
        std::vector<std::pair<std::string, std::string>> game;  // keys of section "game"
        int ships;
    };
    // Without the files the count is 3. Otherwise enable_imra decides if it is exactly "true" or
    // "false"; "True" or "yes" counts as unset. Then the older keys are asked: a "false" in one of
    // them outweighs a "true" in another, and with neither word the count is 3.
    const Case cases[] = {
        {"files absent", false, {{"enable_imra", "true"}}, 3},
        {"nothing set", true, {}, 3},
        {"switched on", true, {{"enable_imra", "true"}}, 4},
        {"switched off wins over an older key", true, {{"enable_imra", "false"}, {"arcade_imra", "true"}}, 3},
        {"older key on", true, {{"enable_imra", "True"}, {"arcade_imra", "true"}}, 4},
        {"older key off wins", true, {{"enable_imra", "True"}, {"arcade_imra", "true"}, {"ostrevan_imra", "false"}}, 3},
        {"an older key off wins over a later one on", true, {{"saturn_imra", "false"}, {"arcade_imra", "true"}}, 3},
        {"neither word anywhere", true, {{"enable_imra", "yes"}, {"saturn_imra", "1"}}, 3},
    };
    testing_support::TempDir data;
    for (const auto& c : cases) {
        setup::Preferences settings(data / "settings.ini");
        for (const auto& [key, value] : c.game) settings.set("game", key, value);
        // The section name differs only in its capital letter and must not be read, or "nothing
        // set" would give 4.
        settings.set("Game", "enable_imra", "true");
        EXPECT_EQ(setup::practise_ship_count(c.installed, settings), c.ships) << c.name;
    }
}

TEST(GameArt, PractiseBombLimitFollowsTheScoringFixes) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        int limit;
    };
    // The limit is 99 only for the exact word "true" under scoring_fixes in section "game". Other
    // spellings, keys and sections leave it at 7.
    const Case cases[] = {
        {"game", "scoring_fixes", "true", 99},  {"game", "scoring_fixes", "True", 7},
        {"game", "scoring_fixes", "false", 7},  {"game", "ostrevan_bomb_stock", "true", 7},
        {"online", "scoring_fixes", "true", 7},
    };
    testing_support::TempDir data;
    EXPECT_EQ(setup::practise_bomb_limit(setup::Preferences(data / "settings.ini")), 7);
    for (const auto& c : cases) {
        setup::Preferences settings(data / "settings.ini");
        settings.set(c.section, c.key, c.value);
        EXPECT_EQ(setup::practise_bomb_limit(settings), c.limit) << c.key << " = " << c.value;
    }
}

}  // namespace
