#pragma once
// The PlayStation disc that carries the fourth ship, Imra: recognising it,
// importing the ship's three files into the data folder's "ps1-imra", and
// checking what that folder holds.
#include <filesystem>

#include "import/progress.h"

namespace ps_disc {

// True when the path names a PlayStation disc image the extra-ship import can
// take: any name ending in ".iso" (any letter case, the file is not read), or
// a ".cue" or ".bin" whose first data track is a PlayStation disc. False for
// everything else and on any failure; never throws. Runs on the calling
// thread (the interface thread, while a chosen or dropped path is classified).
bool recognizes(const std::filesystem::path& path);

// Reads the extra ship's files from the disc at `source` and puts them into
// `destination` (the data folder's "ps1-imra"). Sets `progress.step` to its
// stage and honours `progress.cancel` with "Import cancelled."; every failure
// the player can act on is a std::runtime_error with the final English
// sentence. Runs on the import task's thread.
void import(const std::filesystem::path& source, const std::filesystem::path& destination, disc::Progress& progress);

// True when `folder` holds "imra.bin", "imra-web.bin" and "imra-select.bin"
// with the supported sizes and SHA-1 digests. Reads and hashes all three on
// every call (a few hundred KiB); never throws. Safe on any thread.
bool installed(const std::filesystem::path& folder);

}  // namespace ps_disc
