#pragma once
// The Saturn image with the extra ship, Imra, prepared in the data folder's
// "saturn-imra" before a Saturn start with the extra ship.
#include <filesystem>

#include "import/progress.h"

namespace imra {

// Makes sure "saturn-imra" holds the image, "tables.txt" (its first line is
// the patch line passed to the game after "--cheat") and "game.cue", built
// from the installed Saturn disc and "ps1-imra" when missing or out of date.
// Honours `progress.cancel`; throws a std::runtime_error with the player's
// sentence on failure. Runs on the calling thread (the interface thread,
// inside the game launch).
void prepare_saturn(const std::filesystem::path& data_folder, disc::Progress& progress);

}  // namespace imra
