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

// What an open file chooser is for; the import poll dispatches the answer by it.
enum class FileDialog : int {
    game_folder = 0,       // a folder or file whose kind is detected
    saturn_folder = 1,     // the Saturn disc folder
    bios_zip = 2,          // "stvbios.zip"
    game_zip = 3,          // "brannoch.zip"
    playstation_disc = 4,  // the extra ship's PlayStation disc image
    replay_open = 5,       // a replay file to import into the library
    replay_save = 6,       // where to save a copy of the selected replay
};

// The file chooser's answer box. The system dialog's callback fills it on
// SDL's dialog thread (or on the interface thread, before SDL's call has even
// returned), the in-launcher chooser on the interface thread, and the import
// poll empties it once per frame: every field is read and written under
// `mutex` only, and the mutex is never held across a call into SDL.
struct Selection {
    std::mutex mutex;
    bool open = false;               // a system dialog is showing
    std::vector<std::string> paths;  // chosen paths (UTF-8) waiting for the poll, in the chooser's order
    std::string error;               // why the last dialog could not be shown, until the poll takes it
};

}  // namespace setup
