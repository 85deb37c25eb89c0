#pragma once
// Sending replays to the online service: a share of a library replay (its
// link goes on the clipboard) and the upload of a queued score.
//
// Contract: both block while curl runs (up to 90 seconds) and run on tasks
// only, never on the interface thread. They read "settings.ini", "pilot.ini"
// and the device grant file from disk afresh and write nothing, except that
// a queued run is deleted once its upload ends without `retry`. They never
// throw: every failure is the record's message, with `retry` set when it may
// pass (keep the work and try later).
#include <filesystem>
#include <functional>
#include <string>

#include "import/file_sync.h"
#include "online/replay_transfer.h"

namespace setup {

// Uploads a library replay: anonymously with an empty pilot name, else
// under the name, where it counts on the leaderboards (score uploads must
// be on, and a verified pilot must be linked on this device). The bearer
// token reaches curl in the device grant file, never on a command line.
// settings_file is the data folder's "settings.ini". The replay is never
// changed. On success `link` holds the share link.
ReplayTransfer share_online(std::filesystem::path replay, std::string pilot_name, std::filesystem::path settings_file);

// Where a test steps in to be killed at the worst moment. Not for the
// launcher's own use.
struct ScoreProbe {
    // Right after a finished run's file was deleted, before its entry folder.
    std::function<void(const std::filesystem::path& entry)> run_deleted;
};

// Uploads one queued run ("<queue>/<entry>/run.vkr") under the board name,
// reporting the points, ship and game version its entry name carries.
// Unless the failure may pass (`retry`), the run is over: its file, and its
// entry folder when that is then empty, are deleted (an entry folder a kill
// left empty goes at the next start, base/scratch.h), and the deletion is
// flushed before the outcome is returned, so that a power cut cannot bring
// an uploaded run back to be sent a second time. Only a run inside a queue
// folder of the launcher's ("pending-scores/<number>/<entry>/run.vkr" in the
// settings file's folder, the entry a real folder, not a link) is deleted:
// any other path is left alone whatever the outcome. The deletion and its
// flushes go through `files`; `probe` is for tests.
ReplayTransfer submit_pending_score(std::filesystem::path replay, std::filesystem::path settings_file,
                                    const disc::Commit& files, const ScoreProbe& probe = {});
ReplayTransfer submit_pending_score(std::filesystem::path replay, std::filesystem::path settings_file);

}  // namespace setup
