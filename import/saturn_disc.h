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

// A track's digest as the import computed it, with the stamp the file had
// once its bytes were flushed; the rename into place keeps both. While a
// track's stamp is unchanged its digest need not be computed again.
struct KnownDigest {
    FileStamp stamp;
    std::string sha1;
};
// Tracks 1 to 52 in order, or empty when nothing is known.
using KnownDigests = std::vector<KnownDigest>;

// Two stamps are equal only when both exist and match pair by pair: two
// missing stamps say nothing about the files being unchanged.
bool same_stamp(const std::optional<Stamp>& a, const std::optional<Stamp>& b);

// Imports the disc found at `source` (a folder of track files, one track or
// CUE sheet inside that folder, or one combined image of the whole disc) into
// `dest` as the 52 tracks and "game.cue". The player's files are only read;
// everything is built in a staging folder beside `dest`, which is touched only
// once all 52 tracks are accepted and the sheet is written.
//
// The tracks and the sheet are flushed to the storage device before they are
// moved into `dest`, and `dest` and its parent folder after the moves, so a
// marker written after the return never outlives the disc in a power cut.
// Returns the digests it verified, with the stamps of the installed tracks.
//
// Progress: `total` is the sum of the track sizes, `done` the bytes copied
// (never above `total`), `step` the number of tracks accepted. `cancel` is
// read before every 256 KiB chunk and once after the last track.
// Failures the player can act on are std::runtime_error whose what() is the
// final English sentence; other file-system failures leave as
// std::filesystem::filesystem_error. Runs on the import task's thread.
KnownDigests import(const std::filesystem::path& source, const std::filesystem::path& dest, Progress& progress);

// The 52 tracks are there with their sizes and "game.cue" is the exact sheet.
// Reads no track data. Never throws; cheap enough for the interface thread.
bool installed(const std::filesystem::path& folder);

// The 53 pairs of the installed files, or none when a file is missing, is not
// a regular file, cannot be asked, or a track has the wrong size. Reads no
// file content. Never throws; cheap enough for the interface thread.
std::optional<Stamp> installed_stamp(const std::filesystem::path& folder);

// `installed`, and every track's SHA-1 is the supported track's. A track
// whose stamp equals its entry in `known` counts with the digest known for
// it; every other track is read whole, so this runs on a task. False as soon
// as anything fails or differs, or when `cancel` is seen (before each chunk
// and at the end). Adds the bytes read to `done`; leaves `step` and `total`
// alone. Never throws.
bool verified(const std::filesystem::path& folder, Progress& progress, const KnownDigests& known = {});

// The same verdict as `verified`, given only by `known`: false unless every
// track's stamp still equals its entry. Reads no track: cheap enough for the
// interface thread. Never throws.
bool verified_by_known(const std::filesystem::path& folder, const KnownDigests& known);

// SHA-1 of a whole file read in chunks of 256 KiB, with `cancel` read before
// each chunk and each chunk added to `done`. Throws std::runtime_error when
// the file cannot be opened or read to its end, or on a cancel.
std::string file_sha1(const std::filesystem::path& path, Progress& progress);

}  // namespace disc
