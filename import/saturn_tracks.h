#pragma once
// Inside of the Saturn disc importer and its checks: the table of the
// supported disc's 52 tracks, the installed file names, the CUE sheet and the
// rule that gives a loose file its row. Only import/saturn_*.cpp, the table
// files and their tests include this; the rest of the launcher goes through
// import/saturn_disc.h.
#include <array>
#include <bitset>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "import/file_sync.h"
#include "import/progress.h"
#include "import/saturn_disc.h"

namespace disc {

// Expected size and SHA-1 (40 lowercase hexadecimal digits) of each track
// file, tracks 1 to 52 in order. Only the supported release can give them, so
// they live in a data table linked as a choice: the shipped launcher links
// tables/shipped/saturn_tracks.cpp, tests link tables/test/saturn_tracks.cpp
// (made from the synthetic fixture disc). A row with size 0 or a digest that
// is not 40 lowercase hexadecimal digits is unfilled and accepts nothing.
struct TrackData {
    std::uint64_t size;
    std::string_view sha1;
};
extern const std::array<TrackData, 52> track_data;

namespace detail {

inline constexpr int track_count = 52;
inline constexpr std::uint64_t sector_size = 2352;

struct Track {
    std::int32_t number;    // 1 to 52, the row's place
    std::uint64_t size;     // expected bytes; a whole number of 2352-byte sectors
    std::string_view mode;  // CUE track type
    std::int32_t index01;   // INDEX 01 position in CD frames (1/75 s)
    std::string_view sha1;  // expected digest
};
using Table = std::array<Track, track_count>;

// The supported disc's table: `track_data` with the fixed modes and INDEX 01
// positions of the disc's layout (a Mode 1 data track, then 51 audio tracks).
const Table& tracks();

// A table with the fixed layout and the given sizes and digests; tests build
// unfilled or damaged tables with it.
Table make_table(const std::array<TrackData, track_count>& data);

// "track01.bin" to "track52.bin".
std::string name(int number);

// The whole CUE sheet of the installed disc: 207 lines, each ended by a
// single line feed. The game program is started with it, the installed check
// compares "game.cue" with it byte for byte, and the extra-ship image parses
// its FILE and TRACK lines, so its bytes never change.
std::string cue_text();

// A row can accept a file only when its size and digest are filled in; this
// keeps an unfilled table from accepting empty files.
bool usable(const Track& row);

// True only when `expected` is a well-formed digest equal to `actual`.
bool digest_matches(std::string_view actual, std::string_view expected);

// Index of the first usable row, in table order, whose size equals `size` and
// whose track is not yet in `found` (bit n for track n); none otherwise.
std::optional<std::size_t> match_loose(const Table& table, std::uint64_t size, const std::bitset<53>& found);

// Sum of the 52 sizes.
std::uint64_t total_size(const Table& table);

// Size of a combined image of the whole disc: the sum of the sizes, or 0 when
// any row is unfilled (then no file is taken for a combined image).
std::uint64_t image_size(const Table& table);

// Copies `count` bytes of `from`, starting at byte `offset`, into `out`
// (created or emptied) and returns the SHA-1 of the bytes written, read back
// while the copy goes on; reads `progress.cancel` before each 256 KiB chunk
// hashed and adds each chunk to `progress.done`. Throws the player's sentence
// on a cancel, a short or failed read, a failed write or a failed close.
std::string copy_hash(const std::filesystem::path& from, std::uint64_t offset, std::uint64_t count,
                      const std::filesystem::path& out, Progress& progress);

// The steps by which a finished disc becomes the installed one
// (import/file_sync.h): the import goes through these alone, so tests can
// record their order and the benchmark can time the flushes.
using Commit = disc::Commit;

// The real file system's steps.
const Commit& system_commit();

// The public functions of import/saturn_disc.h, against a given table.
KnownDigests import(const std::filesystem::path& source, const std::filesystem::path& dest, const Table& table,
                    Progress& progress, const Commit& commit = system_commit());
bool installed(const std::filesystem::path& folder, const Table& table);
std::optional<Stamp> installed_stamp(const std::filesystem::path& folder, const Table& table);
bool verified(const std::filesystem::path& folder, const Table& table, Progress& progress,
              const KnownDigests& known = {});
bool verified_by_known(const std::filesystem::path& folder, const Table& table, const KnownDigests& known);

}  // namespace detail
}  // namespace disc
