// A launcher stand-in for the scratch tests: it takes scratch in a data folder
// the way the launcher does, says so through a marker file, and then waits to
// be killed (or runs until killed).
//
//   vosca-scratch-child hold <data> <marker>   a staging folder and a safe
//       write's temporary file, both held; marker lines name them
//   vosca-scratch-child save <data> <marker>   saves settings.ini in a loop
//   vosca-scratch-child import <data> <marker> imports a synthetic Saturn
//       disc (from "rip" beside the data folder) into the data folder, over
//       and over
//   vosca-scratch-child reset <data> <marker>  a settings reset that stops
//       for good between its two replacements
#include <SDL3/SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fixtures/saturn_disc.h"
#include "import/saturn_disc.h"
#include "shell/preferences.h"
#include "shell/scratch.h"
#include "shell/settings_reset.h"

namespace fs = std::filesystem;

namespace {

void mark(const fs::path& marker, const std::string& text) {
    const fs::path partial = fs::path(marker) += ".part";
    {
        std::ofstream out(partial, std::ios::binary);
        out << text;
    }
    fs::rename(partial, marker);
}

[[noreturn]] void wait_forever() {
    for (;;) SDL_Delay(1000);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vosca-scratch-child hold|save|import|reset <data folder> <marker file>\n");
        return 2;
    }
    const std::string mode = argv[1];
    const fs::path data = fs::u8path(argv[2]);
    const fs::path marker = fs::u8path(argv[3]);
    int counter = 0;
    if (mode == "hold") {
        setup::ScratchFolder staging(data, [&] { return "import-" + std::to_string(++counter); });
        setup::ScratchFile temporary(data / "settings.ini", "cannot create");
        if (!temporary.write_and_flush("[game]\n")) return 1;
        mark(marker, staging.path().filename().string() + "\n" + temporary.path().filename().string() + "\n");
        wait_forever();
    }
    if (mode == "save") {
        std::string text(64 * 1024, 'x');
        for (;;) {
            text[static_cast<std::size_t>(counter) % text.size()] = 'y';
            setup::write_settings_file(data / "settings.ini", text);
            if (counter++ == 0) mark(marker, "saving\n");
        }
    }
    if (mode == "import") {
        const fs::path rip = data.parent_path() / "rip";
        fixtures::write_saturn_tracks(rip);
        mark(marker, "importing\n");
        for (;;) {
            disc::Progress progress;
            disc::import(rip, data / "Saturn", progress);
        }
    }
    if (mode == "reset") {
        setup::ResetProbe probe;
        probe.before_commit = [&](const fs::path& folder, int file_index) {
            if (file_index != 1) return;
            mark(marker, folder.filename().string() + "\n");
            wait_forever();
        };
        setup::reset_game_settings(data, probe);
        return 1;  // the probe never returns
    }
    return 2;
}
