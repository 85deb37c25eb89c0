#pragma once
// The game-data import task: what it is given when it starts, and the body
// that runs on its own thread. Only the import flow starts it.
#include <filesystem>

#include "base/types.h"
#include "import/arcade.h"
#include "import/import_result.h"
#include "import/progress.h"

namespace setup {

// Everything the task needs, by value: the task never reads the wizard.
struct ImportOrder {
    std::filesystem::path source;
    Game kind = Game::saturn;
    arcade::Files choice;  // the pending arcade choice the new path is added to
    arcade::ZipKind zip_kind = arcade::ZipKind::any;
    std::filesystem::path data_folder;
};

// Runs the importer of the order's kind. Every failure becomes the result's
// error text, so collecting the result never throws; a file-system error is
// replaced by one fixed sentence. Writes only `progress`, through the importer.
ImportResult run_import(ImportOrder order, disc::Progress& progress);

// Which importer a path the player gave without saying what it is belongs to:
// Imra for a PlayStation disc image, arcade for a set ZIP or a folder holding
// the set or one of its ZIPs, else Saturn (a missing path too). Throws
// std::filesystem::filesystem_error when the path or the folder's listing
// cannot be read for another reason than absence.
Game detect_kind(const std::filesystem::path& path);

}  // namespace setup
