#pragma once
// Inside of the extra-ship import: the supported disc's data (the donors read
// from the PlayStation disc, the three ship files made from them and the
// select block), the decoder of the disc's compressed pictures and the three
// converters. Only import/ps_disc*.cpp, import/imra*.cpp, import/saturn_imra*,
// the table files and their tests include this.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/progress.h"

namespace disc {
struct Commit;
}

namespace ps_disc {

// Expected size in bytes and SHA-1 (40 lowercase hexadecimal digits) of one
// file. A row with size 0 or a digest that is not 40 lowercase hexadecimal
// digits is unfilled and accepts nothing.
struct FileData {
    std::uint64_t size;
    std::string_view sha1;
};

// Only the supported release can give these values, so they live in a data
// table linked as a choice: the shipped launcher links
// tables/shipped/imra_files.cpp (unfilled), tests link tables/test/imra_files.cpp
// (made from the synthetic fixture disc).
struct ShipTable {
    std::array<FileData, 3> donors;         // see `donor_paths`
    std::array<FileData, 3> files;          // see `file_names`
    std::span<const unsigned char> select;  // 23,792 bytes of program data
};
extern const ShipTable ship_table;

namespace detail {

inline constexpr std::array<const char*, 3> file_names{"imra.bin", "imra-web.bin", "imra-select.bin"};
inline const std::array<std::vector<std::string>, 3> donor_paths{{
    {"K_04", "VEMO_06.PK"},
    {"BIN", "RW.BIN"},
    {"MOLA", "PICDIR", "MNU_P.BIN"},
}};
inline constexpr std::size_t select_block_size = 23792;
// "imra.bin": 80 cells of 40 x 40 pixels, then 15 colours.
inline constexpr std::size_t cell_bytes = 1600;
inline constexpr std::size_t cell_count = 80;
inline constexpr std::size_t pixel_bytes = cell_bytes * cell_count;
inline constexpr std::size_t imra_bin_size = pixel_bytes + 30;
inline constexpr std::size_t web_size = 160;
// A donor whose expected values are unfilled is still read, so that an
// import with the shipped table ends at the check of the ship files; its
// recorded length is held to this.
inline constexpr std::uint32_t unfilled_donor_limit = 16u << 20;

using Bytes = std::vector<unsigned char>;

// True only when the row is filled and `actual` is its digest.
bool filled(const FileData& row);
bool digest_matches(std::string_view actual, std::string_view expected);

// The decoder of the disc's picture blocks: decodes from `position` until the
// output holds at least `wanted` bytes (it may hold more).
Bytes texture(std::span<const unsigned char> data, std::size_t position, std::size_t wanted);

// A stored little-endian 16-bit colour as the game's two bytes: big-endian
// with the top bit set.
void append_colour(Bytes& out, std::span<const unsigned char> data, std::size_t offset);

// The three ship files from their donors. Any position outside a donor
// throws the player's sentence.
Bytes build_imra(std::span<const unsigned char> donor1);
Bytes build_web(std::span<const unsigned char> donor2);
Bytes build_select(std::span<const unsigned char> donor3, std::span<const unsigned char> select_block);

// The public functions of import/ps_disc.h, against a given table and a
// given source of staging numbers. The import's files are made durable and
// moved in through `commit`: each staged file is flushed before any rename,
// the ship folder and its parent after the renames, all before the return
// that lets the ship count as installed. `staged` is called with each staging
// folder right after its creation, before the import claims it (a test's
// look at the moment a clean-up can take it).
void import(const std::filesystem::path& source, const std::filesystem::path& destination, const ShipTable& table,
            disc::Progress& progress, const std::function<std::uint32_t()>& draw);
void import(const std::filesystem::path& source, const std::filesystem::path& destination, const ShipTable& table,
            disc::Progress& progress, const std::function<std::uint32_t()>& draw, const disc::Commit& commit,
            const std::function<void(const std::filesystem::path&)>& staged = {});
bool installed(const std::filesystem::path& folder, const ShipTable& table);

}  // namespace detail
}  // namespace ps_disc
