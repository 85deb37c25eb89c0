#pragma once
// The Saturn disc as the launcher sees it: the import of the player's own
// disc into the "disc" folder of the data folder, and the three checks of
// what that folder holds.
//
// The installed disc is the 52 track files "track01.bin" to "track52.bin" and
// the CUE sheet "game.cue" that the game program is started with. Every track
// is recognised by its size and proven by its SHA-1 digest.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "import/file_stamp.h"
#include "import/progress.h"

namespace disc {

// Size in bytes and last-write time (nanoseconds of the file clock) of each
// installed file: tracks 1 to 52, then "game.cue".
using Stamp = std::vector<FileStamp>;

// Two stamps are equal only when both exist and match pair by pair: two
// missing stamps say nothing about the files being unchanged.
bool same_stamp(const std::optional<Stamp>& a, const std::optional<Stamp>& b);

// Imports the disc found at `source` (a folder of track files, one track or
// CUE sheet inside that folder, or one combined image of the whole disc) into
// `dest` as the 52 tracks and "game.cue". The player's files are only read;
// everything is built in a staging folder beside `dest`, which is touched only
// once all 52 tracks are accepted and the sheet is written.
//
// Progress: `total` is the sum of the track sizes, `done` the bytes copied
// (never above `total`), `step` the number of tracks accepted. `cancel` is
// read before every 64 KiB chunk and once after the last track.
// Failures the player can act on are std::runtime_error whose what() is the
// final English sentence; other file-system failures leave as
// std::filesystem::filesystem_error. Runs on the import task's thread.
void import(const std::filesystem::path& source, const std::filesystem::path& dest, Progress& progress);

// The 52 tracks are there with their sizes and "game.cue" is the exact sheet.
// Reads no track data. Never throws; cheap enough for the interface thread.
bool installed(const std::filesystem::path& folder);

// The 53 pairs of the installed files, or none when a file is missing, is not
// a regular file, cannot be asked, or a track has the wrong size. Reads no
// file content. Never throws; cheap enough for the interface thread.
std::optional<Stamp> installed_stamp(const std::filesystem::path& folder);

// `installed`, and every track's SHA-1 is the supported track's. Reads the
// whole disc: runs on a task. False as soon as anything fails or differs, or
// when `cancel` is seen (before each chunk and at the end). Adds the bytes
// read to `done`; leaves `step` and `total` alone. Never throws.
bool verified(const std::filesystem::path& folder, Progress& progress);

// SHA-1 of a whole file read in 64 KiB chunks, with `cancel` read before each
// chunk and each chunk added to `done`. Throws std::runtime_error when the
// file cannot be opened or read to its end, or on a cancel.
std::string file_sha1(const std::filesystem::path& path, Progress& progress);

}  // namespace disc
