// The leaderboard name and score sharing keys of "settings.ini".
#include "base/preferences.h"

#include <SDL3/SDL.h>

#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace setup {

namespace {

constexpr std::size_t max_board_name = 20;
// Enough for any 64-bit counter value: the largest, 18446744073709551615, has 20 digits.
constexpr std::size_t max_queue_digits = 20;

bool board_name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '.' ||
           c == '_' || c == '-';
}

// Digits only, so "off", an empty text or one with path separators never becomes a folder name in
// score_queue.
bool queue_number(const std::string& text) {
    if (text.empty() || text.size() > max_queue_digits) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::filesystem::path queue_root(const std::filesystem::path& settings_file) {
    return settings_file.parent_path() / "pending-scores";
}

// A new, empty queue folder named by the performance counter; the game fills
// it with the runs of this sharing period only.
std::string create_queue_folder(const std::filesystem::path& settings_file) {
    const auto root = queue_root(settings_file);
    std::filesystem::create_directories(root);
    for (;;) {
        const std::string number = std::to_string(SDL_GetPerformanceCounter());
        std::error_code error;
        // True only when this call made the folder. One that already exists gives false, and the
        // loop tries again with a later counter value, so two sharing periods never share a queue.
        if (std::filesystem::create_directory(root / number, error)) return number;
        if (!error || error == std::errc::file_exists) continue;
        throw std::filesystem::filesystem_error("cannot create directory", root / number, error);
    }
}

}  // namespace

bool valid_board_name(const std::string& text) {
    if (text.empty() || text.size() > max_board_name) return false;
    // A name that trim would change is refused rather than corrected.
    if (trim(text) != text) return false;
    for (const char c : text) {
        if (!board_name_char(c)) return false;
    }
    return true;
}

std::string Preferences::leaderboard_name() const {
    const std::string board = get("online", "board_name", "");
    if (valid_board_name(board)) return board;
    const std::string pilot = get("replays", "pilot", "");
    if (valid_board_name(pilot)) return pilot;
    return "";
}

// An empty path means sharing is off: both switches, a valid name and a numeric queue are needed
// together. save_leaderboard_profile uses this as its test for the current state.
std::filesystem::path Preferences::score_queue() const {
    if (get("online", "score_uploads", "false") != "true") return {};
    if (get("online", "replay_uploads", "false") != "true") return {};
    if (!valid_board_name(get("online", "board_name", ""))) return {};
    const std::string number = get("online", "automatic_scores", "");
    if (!queue_number(number)) return {};
    return queue_root(file) / number;
}

void Preferences::save_leaderboard_profile(bool share, const std::string& name) {
    // An empty name passes only when sharing is off, which lets a player clear it.
    if ((share || !name.empty()) && !valid_board_name(name))
        throw std::runtime_error(
            "Enter a leaderboard name of up to 20 letters, numbers, spaces, dots, underscores or hyphens.");

    // Changes go to a copy so that a failed folder creation or save leaves
    // this store exactly as it was.
    Preferences next = *this;
    const std::string number = next.get("online", "automatic_scores", "");
    const bool sharing_now = !next.score_queue().empty();
    // A new queue is made only when sharing is turned on or off, or nothing was stored yet.
    // Renaming while sharing keeps the number, so waiting runs stay in the same folder; with
    // sharing already "off", the switches are left alone.
    if (sharing_now != share || number.empty()) {
        const std::string new_number = share ? create_queue_folder(file) : "off";
        const char* const switches = share ? "true" : "false";
        next.set("online", "automatic_scores", new_number);
        next.set("online", "replay_uploads", switches);
        next.set("online", "score_uploads", switches);
    }
    // Only a pending offer becomes "joined"; other values stay as they are.
    if (share && next.get("online", "leaderboard_onboarding", "") == "offer")
        next.set("online", "leaderboard_onboarding", "joined");
    next.set("online", "board_name", name);
    next.set("replays", "pilot", name);
    next.save();
    *this = std::move(next);
}

// Acts only while all three keys are empty. The save below stores "off" and "false" in them, so a
// later call returns at the first key and does not undo the player's choice.
void Preferences::initialize_leaderboard_defaults() {
    for (const char* key : {"automatic_scores", "score_uploads", "replay_uploads"}) {
        if (!get("online", key, "").empty()) return;
    }
    set("online", "leaderboard_onboarding", "offer");
    save_leaderboard_profile(false, leaderboard_name());
}

}  // namespace setup
