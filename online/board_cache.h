#pragma once
// The offline copy of leaderboard pages: one file per board page under the
// data folder's "single-credit-boards", holding the service's body byte for
// byte, so the same reader serves fresh and saved pages alike.
//
// Layout: single-credit-boards/<edition>/<cache key>/<difficulty>/<page>.scores.stages
// where the cache key is the settings slug, with "/scoring-fixes-on" added
// for fixed scoring, and the difficulty is a number or "all". A file of the
// same name without ".stages" is an older copy: read, never written.
//
// Contract: called from the leaderboard task, never the interface thread.
// One board task runs at a time, and every write replaces the file whole, so
// a reader never sees half a body.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "online/board_format.h"

namespace setup {

// The most a board body may hold, fetched or stored.
inline constexpr std::uint64_t board_byte_limit = 131072;

// The difficulty as the service and the cache name it: "all" for any
// difficulty, else the number. On the board of all editions 0 is a real
// difficulty (Saturn level 1) and only a negative number means any; on a
// board of one edition anything below 1 means any.
std::string board_difficulty_text(std::string_view edition, std::int32_t difficulty);

// The older copy's path of one board page (".scores"); the copy this program
// writes is this path with ".stages" appended.
std::filesystem::path board_cache_path(std::uint32_t page, const std::filesystem::path& data_folder,
                                       std::string_view edition, std::string_view cache_key,
                                       std::string_view difficulty_text);

// Reads one stored body as the reader reads a fresh one. A file that is
// missing, empty, larger than board_byte_limit or cannot be read whole throws
// "Could not read the online leaderboard. Try refreshing it."; the reader's
// own failures pass through.
ReplayBoard read_score_file(const std::filesystem::path& path, std::int32_t difficulty, std::string_view edition);

// Creates the file's folder chain and replaces the file whole with `body`.
// False, with any old copy left as it was, when either step fails.
bool store_score_file(const std::filesystem::path& path, const std::string& body);

}  // namespace setup
