// The launcher's side of the whole-process figures of `make bench`, started
// afresh for every round so that each one pays what a player pays once: the
// program's start, a heap not yet grown, files read cold by this process.
//
//   vosca-bench-child sha1 FILE
//       prints the file's SHA-1 by disc::file_sha1, the read and hash of the
//       Files page's check of an installed disc
//   vosca-bench-child arcade ZIP DATA_FOLDER
//       the arcade import task for the chosen BIOS ZIP (the game ZIP beside
//       it is taken too), then the marker the launcher writes on success;
//       prints the seconds this took inside the process
//
// Exit status 0 only when the work succeeded.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "base/preferences.h"
#include "import/arcade.h"
#include "import/import_task.h"
#include "import/saturn_disc.h"

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    try {
        if (what == "sha1" && argc == 3) {
            disc::Progress progress;
            std::printf("%s\n", disc::file_sha1(argv[2], progress).c_str());
            return 0;
        }
        if (what == "arcade" && argc == 4) {
            setup::ImportOrder order;
            order.source = argv[2];
            order.kind = setup::Game::arcade;
            order.zip_kind = arcade::ZipKind::bios;
            order.data_folder = argv[3];
            disc::Progress progress;
            const auto began = std::chrono::steady_clock::now();
            const setup::ImportResult result = setup::run_import(order, progress);
            if (!result.imported || !arcade::installed(order.data_folder / "stv")) {
                std::fprintf(stderr, "arcade import failed: %s\n", result.error.c_str());
                return 1;
            }
            setup::write_settings_file(order.data_folder / "stv-setup-complete", "1\n");
            std::printf("%.6f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
            return 0;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: vosca-bench-child sha1 FILE | arcade ZIP DATA_FOLDER\n");
    return 2;
}
