#pragma once
// Where the launcher keeps its data and finds the game and its font, fixed
// for the run from what SDL reports at start-up.
#include <filesystem>

namespace setup {

// The launcher's three fixed folders and files, found once at start-up.
struct Paths {
    std::filesystem::path data_folder;      // per-user root of every file the launcher writes
    std::filesystem::path game_executable;  // <installation>/Game/VoscaKelpa.exe (no extension on POSIX)
    std::filesystem::path font_file;        // <installation>/Inter-Regular.ttf, optional
};

// Throws a runtime error with the player's sentence when SDL gives no base
// folder or no per-user folder. Needs SDL's video subsystem started.
Paths setup_paths();

}  // namespace setup
