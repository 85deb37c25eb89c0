#pragma once
// The replay service client, uploads aside: copied share links, downloads
// into a temporary folder, and leaderboard runs kept in the library under
// "replays/online/<id>/". The functions take the data folder, keep no state
// and run inside the wizard's replay-transfer task; failures come back in
// the record's message, never as exceptions.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "online/board_format.h"
#include "online/replay_transfer.h"

namespace setup {

// The library file of a leaderboard run: data/replays/online/<id>/
// "Online - <pilot>[ - <score>].vkr". Pure: looks at no disk, checks no id.
std::filesystem::path online_replay_path(const OnlineRun& run, const std::filesystem::path& data_folder);

// Downloads the replay a copied link names (a share link, with or without
// ".vkr", or "https://<digits and dots>/r/<id>", whose id alone is used;
// every download goes to the service's own address) into a new
// "replay-import-<counter>" folder under the data folder, checks it, and
// returns it in `downloaded`. On failure nothing is left behind.
ReplayTransfer fetch_online(std::string link, std::filesystem::path data_folder);

// Stores a leaderboard run in the library: reuses any readable ".vkr" of the
// run's edition already in its folder, otherwise downloads it and moves it
// into place. Returns the file in `saved`.
ReplayTransfer save_online_run(OnlineRun run, std::filesystem::path data_folder);

// The replay id a copied link names, checked against the share-link prefix:
// the id, or empty with the sentence for the player in `message`.
struct CopiedLink {
    std::string id{};
    std::string message{};
};
CopiedLink copied_link_id(const std::string& link, const std::string& prefix);

// Creates a new folder "replay-import-" + counter() directly under the data
// folder, asking the counter again while the name is taken, and holds it
// (base/scratch.h): it is removed with everything in it when the last
// owner lets go, and one a killed launcher left goes at the next start.
std::shared_ptr<ScratchFolder> create_import_folder(const std::filesystem::path& data_folder,
                                                    const std::function<std::uint64_t()>& counter);

}  // namespace setup
