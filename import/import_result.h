#pragma once
// What the game-data import task hands back to the interface thread through
// its future. A plain record, so the task and its tests need nothing of the
// launcher's state object.
#include <optional>
#include <string>

#include "import/arcade.h"
#include "import/saturn_disc.h"

namespace setup {

struct ImportResult {
    std::string error;                    // player's text; empty on success or when nothing ran
    std::optional<arcade::Files> files;   // the accepted arcade choice (arcade kind only)
    bool imported = false;                // the importer returned normally
    disc::KnownDigests saturn_digests{};  // what a Saturn import verified, with the tracks' stamps
};

}  // namespace setup
