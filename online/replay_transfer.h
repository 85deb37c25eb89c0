#pragma once
// What a replay service task hands back to the interface thread: the
// download, save, share or queued upload it did, or why it failed.
#include <filesystem>
#include <memory>
#include <string>

namespace setup {

class ScratchFolder;

// Result of a replay service task (download, save of a leaderboard run,
// share, queued upload). Value-initialised, then on success at most one of
// link, downloaded and saved is set; on failure only message (and, for
// uploads, retry).
struct ReplayTransfer {
    // Share link of a replay just uploaded: the share-link prefix and its id.
    std::string link{};
    // The failure sentence for the player (English); empty on success.
    std::string message{};
    // A downloaded, checked replay inside a temporary folder of its own in
    // the data folder; its receiver owns that folder and removes it.
    std::filesystem::path downloaded{};
    // The library file of an online run.
    std::filesystem::path saved{};
    // The failure may pass (keep the work and try later); uploads only.
    bool retry = false;
    // Holds the folder of `downloaded` (base/scratch.h) while a copy of the
    // record lives, so that a launcher starting meanwhile leaves it; the
    // last copy to go removes it.
    std::shared_ptr<ScratchFolder> download_folder{};
};

}  // namespace setup
