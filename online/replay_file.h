#pragma once
// The replay file (".vkr"), shared with the game program: little-endian,
// versions 1 to 6, ended by an FNV-1a-32 checksum of every byte before it.
//
//   0  "VKRP"        4  version       5  flags (bit 0 arcade ... bit 7 automated)
//   6  duration (4)  10 options (versions 2-6)   11 difficulty (versions 5-6)
//   then 9-byte records: frame (4), input1 (2), input2 (2), flag (1)
//
// Functions only; no state. Safe on any thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace vosca_replay {

struct Change {
    std::uint32_t frame = 0;
    std::uint16_t input1 = 0;  // low 3 bits zero
    std::uint16_t input2 = 0;  // low 3 bits zero
    bool flag = false;
};

struct Tape {
    bool arcade = false;  // flag bit 0; clear: the Saturn edition
    bool imra = false;    // flag bit 1: played with the extra ship
    bool bit2 = false;    // flag bits 2, 3 and 5 are kept and written back
    bool bit3 = false;
    std::uint32_t duration = 0;     // frames, 1 to 1,296,000
    std::vector<Change> changes{};  // frames strictly increasing
    bool needs_ship_files = false;  // flag bit 4
    bool bit5 = false;
    bool ostrevan = false;        // flag bit 6 in versions 5 and 6; implied by version 2
    std::uint8_t options = 0;     // bits 0-2 scoring fixes, bit 3 kept, bit 4 Saturn bullets
    bool automated = false;       // flag bit 7: never uploaded
    std::uint8_t difficulty = 0;  // 1 to 8; 0 when the file has none
    // Not stored: a Saturn tape read from a version 1 to 5 file, which keeps
    // a tape with a difficulty at version 5 when written back.
    bool legacy_saturn = false;
};

inline constexpr std::uint32_t longest_duration = 1296000;
// 12-byte header, a record on every frame 0..longest_duration, checksum.
inline constexpr std::uint64_t largest_file = 12 + 9ull * (longest_duration + 1) + 4;

// Reads and checks a replay file; throws std::runtime_error with one of the
// eight sentences for the player.
Tape read(const std::filesystem::path& path);

// The bytes write() puts in a file for this tape (the version it chooses,
// the records, the checksum). Does not validate the tape.
std::vector<std::uint8_t> encode(const Tape& tape);

// Writes the tape through a staging folder beside the target
// ("<target>.tmp-N", the first free N of 0..100), replacing the target whole.
// Throws std::runtime_error "Cannot save the replay. Check available space."
// or "Cannot stage the replay export."; other file-system failures leave as
// std::filesystem::filesystem_error.
// The staging folder is held (base/scratch.h) while it lives; one beside a
// library replay that a killed launcher left is removed at the next start,
// and before staging, a write removes those of its own target that a killed
// writer left (an export stages outside the data folder, where no start
// looks): held by no writer, with the writer's marked lock file and nothing
// else but perhaps the start of a recording. Any other folder of a staging
// name, the player's own, stays and its name is taken.
// The recording is flushed before the rename and the target's folder after.
void write(const std::filesystem::path& path, const Tape& tape);

namespace detail {

// The steps by which a written recording becomes the target, as a seam:
// write() goes through these alone, so tests can record their order.
struct Commit {
    // Puts a file's bytes on the storage device; false when it cannot.
    std::function<bool(const std::filesystem::path&)> flush_file;
    // Puts a folder's entries on the storage device; false when it cannot.
    std::function<bool(const std::filesystem::path&)> flush_folder;
    // Renames `from` to `to`, replacing `to`; a failure leaves as
    // std::filesystem::filesystem_error.
    std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)> move;
};

// The real file system's steps (import/file_sync.h).
const Commit& system_commit();

void write(const std::filesystem::path& path, const Tape& tape, const Commit& commit);

}  // namespace detail

// The ship (1-4) and difficulty (1-8) that the name of the replay's folder in
// the score queue reports ("score-<points>-ship<N>-level<D>-..."), or 0.
int reported_ship(const std::filesystem::path& path);
int reported_difficulty(const std::filesystem::path& path);

}  // namespace vosca_replay
