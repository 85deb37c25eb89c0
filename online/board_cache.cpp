/*
 * Turns a board request into a file path and keeps page bodies there. The difficulty text comes
 * first because it names a folder in the path. Reading checks the saved body against the requested
 * edition and difficulty; writing reports failure as false instead of throwing.
 */
#include "online/board_cache.h"

#include <system_error>

#include "base/preferences.h"
#include "base/whole_file.h"

namespace setup {

std::string board_difficulty_text(std::string_view edition, std::int32_t difficulty) {
    // For "all", -1 gives "all" and 0 gives "0"; for "arcade", 0 gives "all" and 1 gives "1".
    const std::int32_t lowest = edition == "all" ? 0 : 1;
    return difficulty < lowest ? std::string("all") : std::to_string(difficulty);
}

std::filesystem::path board_cache_path(std::uint32_t page, const std::filesystem::path& data_folder,
                                       std::string_view edition, std::string_view cache_key,
                                       std::string_view difficulty_text) {
    // The key may hold a "/" (the fixed-scoring folder inside the slug's);
    // a path built from it splits there on every system.
    return data_folder / "single-credit-boards" / std::filesystem::path(edition) / std::filesystem::path(cache_key) /
           std::filesystem::path(difficulty_text) / (std::to_string(page) + ".scores");
}

ReplayBoard read_score_file(const std::filesystem::path& path, std::int32_t difficulty, std::string_view edition) {
    const WholeFile file = read_whole_file(path, board_byte_limit);
    if (!file || file.bytes.empty()) throw invalid_board_error();
    return parse_scoped_board(file.bytes, difficulty, edition);
}

bool store_score_file(const std::filesystem::path& path, const std::string& body) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // The error code is tested, not the call's result, which is also false when the folders
    // already exist.
    if (error) return false;
    try {
        write_settings_file(path, body);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace setup
