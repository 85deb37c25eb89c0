#pragma once
#include <filesystem>

namespace setup {

// Result of a replay service task (download, save of a leaderboard run,
// share, queued upload). The fields beyond `downloaded` arrive with the
// online client.
struct ReplayTransfer {
    // A downloaded replay inside a temporary folder of its own in the data
    // folder; empty when nothing was downloaded.
    std::filesystem::path downloaded;
};

}  // namespace setup
