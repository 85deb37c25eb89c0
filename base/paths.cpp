/*
 * Works out where the game program, its font and its writable data live from SDL's base and
 * preference folders, and throws a message for the player when SDL gives neither or only one.
 */
#include "base/paths.h"

#include "base/platform.h"
#include "base/utf8_text.h"

#include <SDL3/SDL.h>

#include <stdexcept>
#include <string>

namespace setup {

Paths setup_paths() {
    const char* base = SDL_GetBasePath();
    if (base == nullptr) {
        throw std::runtime_error("The game folder could not be opened. Extract the full download and try again.");
    }
    char* pref = SDL_GetPrefPath("Vosca Kelpa", "Vudodare");
    if (pref == nullptr) {
        throw std::runtime_error("Your computer could not create a folder for game saves.");
    }
    Paths paths;
    paths.data_folder = utf8_path(pref);
    // The preference path belongs to the caller; SDL keeps the base path.
    SDL_free(pref);
    const auto install = utf8_path(base);
    paths.game_executable = install / "Game" / (std::string("VoscaKelpa") + executable_suffix);
    paths.font_file = install / "Inter-Regular.ttf";
    return paths;
}

}  // namespace setup
