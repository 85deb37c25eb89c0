#pragma once
// The Saturn image with the extra ship, Imra, prepared in the data folder's
// "saturn-imra" before a Saturn start with the extra ship.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "import/progress.h"

namespace disc {
struct Commit;
}

namespace imra {

// Makes sure "saturn-imra" holds the image, "tables.txt" (its first line is
// the patch line passed to the game after "--cheat") and "game.cue", built
// from the installed Saturn disc and "ps1-imra" when missing or out of date.
// "inputs.txt" beside them holds the size and time of each file they were
// made from, so that a re-imported track or ship file rebuilds them. A set
// it builds is on the storage device, names included, before it returns.
// Honours `progress.cancel` (read once per sector and once before the files
// are moved in; nothing is written to the record); throws a
// std::runtime_error with the player's sentence on failure, or lets a
// std::filesystem::filesystem_error of a size query, folder creation or
// rename pass. Runs on the calling thread (the interface thread, inside the
// game launch); the first call copies the whole Saturn data track.
void prepare_saturn(const std::filesystem::path& data_folder, disc::Progress& progress);

namespace detail {

// Size of "imra.iso" for a data track of `track_bytes`: its whole 2352-byte
// sectors as 2048 bytes each. Throws "Cannot copy the Saturn data track."
// when the image would end before the last patch does.
std::uint64_t image_size(std::uint64_t track_bytes);

// Whether "saturn-imra" (`out`) holds an image of `image_size` bytes, a
// non-empty "game.cue" and "tables.txt", and an "inputs.txt" of exactly
// `stamps`.
bool up_to_date(const std::filesystem::path& out, std::uint64_t image_size, const std::string& stamps);

// Writes "tables.txt" (the patch line with the shot patterns and the web
// ship) and "game.cue" (the installed disc's sheet pointed at the image and
// at the disc's own audio tracks) into `staging`. Throws "Could not save the
// Saturn ship layout." when either cannot be written whole.
void write_layout(const std::filesystem::path& data, const std::filesystem::path& staging,
                  const std::array<char, 32>& shots, const std::vector<char>& web);

// `prepare_saturn` with the staging folder's number drawn from `draw`, and
// the finished files made durable and moved in through `commit`: each file is
// flushed before any is moved, "saturn-imra" and the data folder after the
// moves, all before the return that lets the game start with them.
void prepare_saturn(const std::filesystem::path& data_folder, disc::Progress& progress,
                    const std::function<std::uint32_t()>& draw);
void prepare_saturn(const std::filesystem::path& data_folder, disc::Progress& progress,
                    const std::function<std::uint32_t()>& draw, const disc::Commit& commit);

}  // namespace detail

}  // namespace imra
