#pragma once
// Small enumerations shared by every subsystem of the launcher.
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace setup {

inline constexpr const char* vosca_game_title = "Vosca Kelpa Ostrevan Edition";

// The launcher's pages; the numbers are stable because tests and tables use them.
enum class Page : int {
    files = 0,
    controls = 1,
    graphics = 2,
    sound = 3,
    ready = 4,  // the Play page
    replays = 5,
    leaderboards = 6,
    pilot = 7,
    game_settings = 8,
    hud = 9,
    practise = 10,
};

// The two playable editions; imra only names the extra-ship import kind.
// Stored in "launcher.ini" as "arcade" and "saturn".
enum class Game : int { arcade = 0, saturn = 1, imra = 2 };

// What an open file chooser is for.
enum class FileDialog : int {
    game_folder = 0,
    saturn_folder = 1,
    bios_zip = 2,
    game_zip = 3,
    ps_disc = 4,
    replay_open = 5,
    replay_save = 6,
};

// The file chooser's answer box. The system dialog's callback fills it on
// SDL's dialog thread, the import poll empties it on the interface thread:
// every field is read and written under `mutex` only.
struct Selection {
    std::mutex mutex;
    bool open = false;
    std::vector<std::string> paths;  // UTF-8
    std::string error;
};

}  // namespace setup
